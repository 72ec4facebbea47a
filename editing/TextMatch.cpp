/*
 * Replaces "%s" and "%d" alike with ready-made strings from left to right; once the arguments run
 * out, further placeholders stay in the text as written.
 */
#include "editing/TextMatch.h"

QString FormatText(const QString &format, std::initializer_list<QString> args)
{
    QString r;
    r.reserve(format.size() + 16);
    auto arg = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u's' || format[i + 1] == u'd') &&
            arg != args.end()) {
            r += *arg++;
            ++i;
        } else
            r += format[i];
    }
    return r;
}
