// Web translation-service definitions and their enciphered key files.
#include "importexport/zelTranslate.h"

#include "util/CodePageUtils.h"
#include "util/FileUtilsEx.h"
#include "util/HCUtilsEx.h"
#include "util/IniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A missing or unreadable key file gives an empty text, the same as no key. The text is still
// enciphered; it is decoded with the code page WriteApiKeyFile encodes with.
QString ReadKeyFileText(const QString &fileName)
{
    QByteArray bytes;
    if (!QFileInfo(fileName).isFile() || !LoadBytesFromFile(bytes, fileName))
        return {};
    return DecodeText(bytes, TTextEncoding::ansi());
}

// A caption names a file in the definition's own folder: no separators,
// no "." or "..".
bool IsPlainFileBase(const QString &caption)
{
    return !caption.isEmpty() && caption != u"." && caption != u".." && !caption.contains(u'/') &&
           !caption.contains(u'\\') && !caption.contains(QChar(0));
}

} // namespace

// The name comes from the caption, not from the definition file: "Web.Dictionary.ini" with caption
// "Web" gives "Web.apikey" beside it.
QString ApiKeyFileName(const QString &definitionFile, const QString &caption)
{
    return QDir(QFileInfo(definitionFile).absolutePath()).filePath(caption + QStringLiteral(".apikey"));
}

// Fills the URL and the enciphered credentials of the row. Caption must be set before the call,
// since it names the key file.
void LoadTranslationService(const QString &definitionFile, TranslationSource &row)
{
    QString url;
    if (QFileInfo(definitionFile).isFile())
        url = ReadIniString(definitionFile, TranslationServiceSection, TranslationServiceUrlKey);
    row.SubItems[1] = url;
    // The row reflects the key file as it is now (a settings script may
    // have removed it).
    row.SubItems[2].clear();
    row.SubItems[3].clear();
    // The API key marker takes precedence: a URL with both markers is treated as a single-key
    // service.
    const bool apiKey = url.toLower().contains(QStringLiteral("$apikey$"));
    const bool oauth = !apiKey && url.contains(MsTranslatorMarker());
    if ((!apiKey && !oauth) || !IsPlainFileBase(row.Caption))
        return;
    const QString text = ReadKeyFileText(ApiKeyFileName(definitionFile, row.Caption));
    const qsizetype crlf = oauth ? text.indexOf(QStringLiteral("\r\n")) : -1;
    // Only the two-part form is split, at the first CR LF. Without one, the whole text is the
    // client ID and the secret stays empty.
    if (crlf >= 0) {
        row.SubItems[2] = text.left(crlf);
        row.SubItems[3] = text.mid(crlf + 2);
    } else {
        row.SubItems[2] = text;
    }
}

// Returns false with the reason in errorText, which may be null. The data goes to a temporary file
// first, so a failure before the commit leaves an existing key file as it was.
bool WriteApiKeyFile(const QString &definitionFile, const QString &caption, const QString &key,
                     const QString &secret, QString *errorText)
{
    auto fail = [&](const QString &text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (!IsPlainFileBase(caption))
        return fail(QStringLiteral("\"%1\" cannot name a key file").arg(caption));
    const QString fileName = ApiKeyFileName(definitionFile, caption);
    const TTextEncoding ansi = TTextEncoding::ansi();
    QByteArray bytes = EncryptWithDefaultKey(EncodeText(key, ansi));
    // Key and secret are enciphered separately, with the line break in plain form between them,
    // because LoadTranslationService splits the text before anything is deciphered.
    if (!secret.isEmpty())
        bytes += "\r\n" + EncryptWithDefaultKey(EncodeText(secret, ansi));
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, f.errorString()));
    // The temporary file takes the permissions of a file it replaces:
    // narrow them before anything is written.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return fail(QStringLiteral("Cannot make \"%1\" private: %2").arg(fileName, f.errorString()));
    }
    // A short write counts as a failure, and the flush brings out write errors while the old file
    // is still in place.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, why));
    }
    // Only the commit replaces the old key file with the new one.
    if (!f.commit())
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, f.errorString()));
    return true;
}
