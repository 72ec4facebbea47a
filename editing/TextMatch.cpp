#include "editing/TextMatch.h"

#include "util/NameCompare.h"

namespace {

inline char32_t PointAt(QStringView s, qsizetype &i)
{
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i++]);
    return c.unicode();
}

} // namespace

TFoldedText::TFoldedText(QStringView text)
{
    FText.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();)
        FText.push_back(FoldNameChar(PointAt(text, i)));
}

bool TFoldedText::FoundIn(QStringView text) const
{
    if (FText.empty())
        return true;
    const char32_t first = FText[0];
    const size_t len = FText.size();
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        if (n - start < qsizetype(len))
            return false; // every code point takes at least one unit
        qsizetype i = start;
        const char32_t c = FoldNameChar(PointAt(text, i));
        const qsizetype next = i;
        if (c == first) {
            size_t k = 1;
            while (k < len && i < n && FoldNameChar(PointAt(text, i)) == FText[k])
                ++k;
            if (k == len)
                return true;
        }
        start = next;
    }
    return false;
}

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
