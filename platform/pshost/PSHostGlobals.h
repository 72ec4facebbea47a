#pragma once
// State shared by every script wrapper of the process: the library
// folders, the embedded flag and key, the program's resources and the
// format settings scripts see.
#include "platform/pascalscript/PSValue.h"
#include "platform/pshost/PSResources.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace pshost {

// The user's number and date settings as the host routines read them.
struct THostFormatSettings
{
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('-');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("yyyy-MM-dd"); // Qt date format
};

struct TPSHostGlobals
{
    QStringList LibraryFolders;   // each with a trailing "/"
    bool Embedded = false;        // the program runs its embedded script
    QByteArray KeyText;           // key of enciphered embedded texts; empty: plain
    bool IgnoreBlockSwitch = true;
    QString ProgramPath;          // argument 0 of the process
    QString AppTitle;             // caption of the host's boxes
    TResourcePayload Resources;   // the program's own resources
    THostFormatSettings Format;
    // Cells of optDateTimeFormat, optDateFormat, optTimeFormat, optFloatFormat.
    pscript::TPSValue OptDateTimeFormat, OptDateFormat, OptTimeFormat, OptFloatFormat;
};

TPSHostGlobals &HostGlobals();

// Sets the program path and reads its resources; the format settings and
// option texts come from the system locale. Safe to call again.
void InitHostGlobals(const QString &programPath);

// The include extensions, tried in this order ("" is the name as written).
const QStringList &IncludeExtensions();

// The raw data resource of that name (upper-cased file part), or null.
const TResourceEntry *FindRawResource(const QString &name);
// Its bytes, deciphered when the key text is set.
QByteArray ReadRawResource(const TResourceEntry &entry);
// Deciphers bytes with the key text (as they are when no key is set).
QByteArray DecipherEmbedded(const QByteArray &data);
QByteArray EncipherEmbedded(const QByteArray &data, const QByteArray &keyText);

// Decodes script text: byte-order mark, else the ANSI code page.
QString DecodeScriptBytes(const QByteArray &bytes);

} // namespace pshost
