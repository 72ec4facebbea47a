/*
 * Keeps the process-wide host settings and fills them from the program path and the system locale.
 * Reading an embedded text takes three steps: find the resource by name, take its bytes through
 * the cipher, then decode them as script text. The key and the resources come from the shared
 * record, so that record must be filled before the first lookup.
 */
#include "platform/pshost/PSHostGlobals.h"

#include "util/CodePageUtils.h"
#include "util/HCUtilsEx.h"

#include <QFileInfo>
#include <QLocale>

namespace pshost {

TPSHostGlobals &HostGlobals()
{
    static TPSHostGlobals globals;
    return globals;
}

namespace {

// Qt's date pattern in the script run time's notation (m for months).
QString ScriptDateFormat(const QString &qtFormat)
{
    // Only the capital M changes: "dd.MM.yyyy" becomes "dd.mm.yyyy".
    QString s = qtFormat;
    s.replace(QLatin1Char('M'), QLatin1Char('m'));
    return s;
}

QChar FirstNonLetter(const QString &format, QChar fallback)
{
    // "dd.MM.yyyy" gives "."; an empty or letters-only pattern gives the fallback.
    for (QChar c : format)
        if (!c.isLetter())
            return c;
    return fallback;
}

} // namespace

void InitHostGlobals(const QString &programPath)
{
    // Fields not assigned below, such as KeyText, LibraryFolders and TimeSeparator, keep their
    // values over a repeated call.
    TPSHostGlobals &g = HostGlobals();
    g.ProgramPath = programPath;
    // Cleared even for an empty path, so entries of an earlier program cannot stay behind.
    g.Resources.Clear();
    if (!programPath.isEmpty())
        g.Resources.LoadFromFile(programPath);
    const QLocale locale = QLocale::system();
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    g.Format.DecimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    g.Format.ThousandSeparator = locale.groupSeparator().isEmpty() ? QLatin1Char(',') : locale.groupSeparator().at(0);
    g.Format.ShortDateFormat = dateFormat;
    g.Format.DateSeparator = FirstNonLetter(dateFormat, QLatin1Char('-'));
    const QString optDate = ScriptDateFormat(dateFormat);
    g.OptDateFormat = pscript::TPSValue::Str(optDate);
    g.OptTimeFormat = pscript::TPSValue::Str(QStringLiteral("H:mm"));
    g.OptDateTimeFormat = pscript::TPSValue::Str(optDate + QStringLiteral(" H:mm"));
    g.OptFloatFormat = pscript::TPSValue::Str(QStringLiteral("#0.00"));
}

const QStringList &IncludeExtensions()
{
    static const QStringList list = {QString(), QStringLiteral(".dpas"), QStringLiteral(".inc"),
                                     QStringLiteral(".pas"), QStringLiteral(".rops"), QStringLiteral(".dpr")};
    return list;
}

const TResourceEntry *FindRawResource(const QString &name)
{
    // Folders are dropped before the lookup: "lib/tools.pas" is sought as "TOOLS.PAS".
    return HostGlobals().Resources.Find(RT_RCDATA_TYPE, QFileInfo(name).fileName().toUpper());
}

QByteArray DecipherEmbedded(const QByteArray &data)
{
    const QByteArray &key = HostGlobals().KeyText;
    if (key.isEmpty() || data.isEmpty())
        return data;
    try {
        TCipherManager m;
        m.SetMode(cmCBC);
        m.InitKey(key);
        return m.DecodeBuffer(data);
    } catch (const std::exception &) {
        // A failed decode ends as empty bytes, which callers cannot tell from an empty text.
        return {};
    }
}

QByteArray EncipherEmbedded(const QByteArray &data, const QByteArray &keyText)
{
    // Mode and key setup must match DecipherEmbedded, or the bytes cannot be read back.
    TCipherManager m;
    m.SetMode(cmCBC);
    m.InitKey(keyText);
    return m.EncodeBuffer(data);
}

QByteArray ReadRawResource(const TResourceEntry &entry)
{
    return DecipherEmbedded(entry.Data);
}

QString DecodeScriptBytes(const QByteArray &bytes)
{
    return DecodeText(bytes, TTextEncoding());
}

} // namespace pshost
