/*
 * Keeps registry-style keys and values in an INI file, and registers file types with an XDG
 * desktop. A registry call turns root and key into a section name, loads the whole store under a
 * lock, reads or changes it and, after a change, saves it; nothing is cached between calls. Stored
 * values carry a type prefix, and a getter asked for another type gives its default or false. The
 * second half writes a MIME package, a desktop entry and mimeapps.list, then runs the tools that
 * rebuild the databases made from them. Registering raises EFileAssociationError when a file
 * cannot be written; unregistering does not.
 */
#include "util/RegUtils.h"

#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"
#include "util/SHFolderUtilsEx.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <unordered_set>
#include <cstring>

// ---------------------------------------------------------------------------
// The registry store

namespace {

// Neither mutex is recursive. TStore holds StoreLock while RegistryStoreFile takes SettingLock, so
// taking them in the other order could deadlock, and a second TStore in a thread that already has
// one would wait for itself.
QMutex StoreLock;   // one load-change-save at a time
QMutex SettingLock; // the store file name
// The reference leads to the one shared string, so SettingLock must be held for as long as it is
// used; RegistryStoreFile copies the name out before it lets go of the lock.
QString &StoreFileSetting()
{
    static QString name;
    return name;
}

// %XX for the characters the INI format cannot hold in a name: "%", the
// characters in extra, control characters, blanks at either end, and at
// the start the characters in leading.
QString EncodeName(const QString &name, const char *extra, const char *leading)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool edgeBlank = c == QLatin1Char(' ') && (i == 0 || i == name.size() - 1);
        const bool special = c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('%') || edgeBlank
            || (c.unicode() < 0x80 && std::strchr(extra, char(c.unicode())) != nullptr)
            || (i == 0 && c.unicode() < 0x80 && std::strchr(leading, char(c.unicode())) != nullptr);
        if (!special) {
            out += c;
            continue;
        }
        // Only ASCII characters get here, so each gives one byte and one group: "a=b" with "=" in
        // extra becomes "a%3Db". "%" itself becomes "%25", which lets DecodeName tell an encoded
        // character from a literal one.
        const QByteArray bytes = QString(c).toUtf8();
        for (char b : bytes)
            out += QStringLiteral("%%1").arg(uint(static_cast<unsigned char>(b)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString DecodeName(const QString &stored)
{
    if (!stored.contains(QLatin1Char('%')))
        return stored;
    // Decodes on UTF-8 bytes, so that characters beyond ASCII, which EncodeName stores as they
    // are, come through along with the %XX groups.
    return DecodeUtf8Text(QByteArray::fromPercentEncoding(stored.toUtf8()));
}

// Value names: "=" splits a line; ";" and "[" would start a comment or a
// section; "@" alone is the default value.
QString StoredValueName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("@") : EncodeName(name, "=", ";[@");
}

QString ValueNameOf(const QString &stored)
{
    // The bare "@" is tested before decoding: a value truly named "@" is stored as "%40" and would
    // look like the default value afterwards.
    return stored == QLatin1String("@") ? QString() : DecodeName(stored);
}

// The key path in its stored form: parts split at "\" or "/", empty parts
// dropped, each part encoded.
QStringList KeyParts(const QString &key)
{
    QStringList parts;
    for (const QString &p : key.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts))
        parts << EncodeName(p, "=[]", ";");
    return parts;
}

// HKEY_CURRENT_USER with "Soft/App\" gives "HKEY_CURRENT_USER\Soft\App", so both separators and a
// trailing one lead to the same section. An unknown root gives an empty string, which the callers
// treat as a refusal.
QString SectionOf(THKey root, const QString &key)
{
    const QString rootName = RegistryRootName(root);
    if (rootName.isEmpty())
        return {};
    QStringList parts = KeyParts(key);
    parts.prepend(rootName);
    return parts.join(QLatin1Char('\\'));
}

// One load of the store file, with StoreLock held from construction to destruction, so that two
// threads cannot load the same state and overwrite each other's change. FLock must stay the first
// member: members are built in declared order and destroyed in reverse, so the lock is taken
// before the file is read and released last. Changes made through Ini() are lost unless Save is
// called.
class TStore
{
public:
    TStore() : FLock(&StoreLock), FFileName(RegistryStoreFile())
    {
        // A store that is there but cannot be read is never written over:
        // that would drop every value it holds.
        if (QFileInfo::exists(FFileName))
            FUnreadable = !FIni.LoadFromFile(FFileName);
    }
    TMemIniFile &Ini() { return FIni; }
    bool Save()
    {
        if (FUnreadable)
            return false;
        if (!QDir().mkpath(QFileInfo(FFileName).absolutePath()))
            return false;
        return FIni.SaveToFile(FFileName, TTextEncoding::utf8(), true);
    }
    // A key also counts as present when only a section below it exists, since writing a value to
    // "A\B\C" names that section alone and not "A\B". The backslash added to the prefix keeps
    // "A\Bx" from counting as a part of "A\B".
    bool KeyExists(const QString &section) const
    {
        if (FIni.SectionExists(section))
            return true;
        const QString below = section + QLatin1Char('\\');
        const QStringList sections = FIni.Sections();
        for (const QString &s : sections) {
            if (NameStartsWith(s, below))
                return true;
        }
        return false;
    }

private:
    QMutexLocker<QMutex> FLock;
    QString FFileName;
    TMemIniFile FIni;
    bool FUnreadable = false;
};

QString EncodeString(const QString &value)
{
    // A blank at the end or a control character might not survive in an INI line, so such a text
    // is stored as Base64 of its UTF-8: "a " becomes "sz64:YSA=". Blanks at the start need no such
    // care, because the "sz:" prefix stands before them.
    bool plain = !value.endsWith(QLatin1Char(' '));
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            plain = false;
    }
    if (plain)
        return QStringLiteral("sz:") + value;
    return QStringLiteral("sz64:") + QString::fromLatin1(value.toUtf8().toBase64());
}

enum class TValueType { Missing, String, DWord, Binary };

// Only the field that belongs to type has a meaning; the others keep their defaults. Missing also
// covers a stored number that cannot be parsed.
struct TValue
{
    TValueType type = TValueType::Missing;
    QString text;
    std::int32_t number = 0;
    QByteArray bytes;
};

TValue ReadValue(const TMemIniFile &ini, const QString &section, const QString &name)
{
    TValue v;
    const QString key = StoredValueName(name);
    // An empty section means an unknown root. The getters read without checking the root
    // themselves, so this test is what gives them their default in that case.
    if (section.isEmpty() || !ini.ValueExists(section, key))
        return v;
    const QString raw = ini.ReadString(section, key);
    if (raw.startsWith(QLatin1String("sz:"))) {
        v.type = TValueType::String;
        v.text = raw.mid(3);
    } else if (raw.startsWith(QLatin1String("sz64:"))) {
        v.type = TValueType::String;
        v.text = DecodeUtf8Text(QByteArray::fromBase64(raw.mid(5).toLatin1()));
    } else if (raw.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        // The number is decimal, and toInt refuses what does not fit in an int: "dword:2147483648"
        // leaves the type Missing instead of wrapping round to a negative value.
        const int n = raw.mid(6).trimmed().toInt(&ok);
        if (ok) {
            v.type = TValueType::DWord;
            v.number = n;
        }
    } else if (raw.startsWith(QLatin1String("hex:"))) {
        v.type = TValueType::Binary;
        v.bytes = QByteArray::fromHex(raw.mid(4).toLatin1());
    } else {
        v.type = TValueType::String; // a line written by hand
        v.text = raw;
    }
    return v;
}

// The CreateRegistryValue functions all end here with their text already prefixed by its type.
// Each call loads and saves the whole store for one value, and returns false for an unknown root,
// an unreadable store or a failed save.
bool WriteValue(THKey root, const QString &key, const QString &name, const QString &stored)
{
    const QString section = SectionOf(root, key);
    if (section.isEmpty())
        return false;
    TStore store;
    store.Ini().WriteString(section, StoredValueName(name), stored);
    return store.Save();
}

} // namespace

QString RegistryRootName(THKey root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    case HKEY_PERFORMANCE_DATA: return QStringLiteral("HKEY_PERFORMANCE_DATA");
    case HKEY_CURRENT_CONFIG: return QStringLiteral("HKEY_CURRENT_CONFIG");
    case HKEY_DYN_DATA: return QStringLiteral("HKEY_DYN_DATA");
    }
    return {};
}

// Takes effect with the next TStore, which reads the name once while it is built. An empty name
// brings back the default file.
void SetRegistryStoreFile(const QString &fileName)
{
    QMutexLocker lock(&SettingLock);
    StoreFileSetting() = fileName;
}

QString RegistryStoreFile()
{
    QMutexLocker lock(&SettingLock);
    const QString name = StoreFileSetting();
    if (!name.isEmpty())
        return name;
    return GetAppDataFolder() + QStringLiteral("Quorvel/registry.ini");
}

bool CreateRegistryValueStr(THKey root, const QString &key, const QString &name, const QString &value)
{
    return WriteValue(root, key, name, EncodeString(value));
}

bool CreateRegistryValueInt(THKey root, const QString &key, const QString &name, std::int32_t value)
{
    return WriteValue(root, key, name, QStringLiteral("dword:%1").arg(value));
}

bool CreateRegistryValueBool(THKey root, const QString &key, const QString &name, bool value)
{
    return CreateRegistryValueInt(root, key, name, value ? 1 : 0);
}

bool CreateRegistryValueBinary(THKey root, const QString &key, const QString &name, const QByteArray &value)
{
    return WriteValue(root, key, name, QStringLiteral("hex:") + QString::fromLatin1(value.toHex()));
}

QString GetRegistryValueStr(THKey root, const QString &key, const QString &name, const QString &def)
{
    TStore store;
    const TValue v = ReadValue(store.Ini(), SectionOf(root, key), name);
    return v.type == TValueType::String ? v.text : def;
}

std::int32_t GetRegistryValueInt(THKey root, const QString &key, const QString &name, std::int32_t def)
{
    TStore store;
    const TValue v = ReadValue(store.Ini(), SectionOf(root, key), name);
    return v.type == TValueType::DWord ? v.number : def;
}

bool GetRegistryValueBool(THKey root, const QString &key, const QString &name, bool def)
{
    TStore store;
    const TValue v = ReadValue(store.Ini(), SectionOf(root, key), name);
    // Bools are stored as the numbers 0 and 1, but any nonzero number reads as true. A string such
    // as "1" has the wrong type and gives def.
    return v.type == TValueType::DWord ? v.number != 0 : def;
}

bool GetRegistryValueBinary(THKey root, const QString &key, const QString &name, QByteArray &value)
{
    TStore store;
    const TValue v = ReadValue(store.Ini(), SectionOf(root, key), name);
    // The caller's value is left untouched unless a binary value was found.
    if (v.type != TValueType::Binary)
        return false;
    value = v.bytes;
    return true;
}

bool DeleteRegistryValue(THKey root, const QString &key, const QString &name)
{
    const QString section = SectionOf(root, key);
    if (section.isEmpty())
        return false;
    TStore store;
    const QString stored = StoredValueName(name);
    // Deleting a value that is not there returns false without rewriting the file.
    if (!store.Ini().ValueExists(section, stored))
        return false;
    store.Ini().DeleteKey(section, stored);
    return store.Save();
}

bool DeleteRegistryKey(THKey root, const QString &key)
{
    const QString section = SectionOf(root, key);
    // KeyParts drops empty parts, so a key of "\" is refused just like an empty one.
    if (section.isEmpty() || KeyParts(key).isEmpty())
        return false; // a root key itself is never deleted
    TStore store;
    if (!store.KeyExists(section))
        return false;
    const QString below = section + QLatin1Char('\\');
    const QStringList sections = store.Ini().Sections();
    for (const QString &s : sections) {
        // Takes the key together with all keys below it. The names come from a list made before
        // the loop, so erasing sections does not disturb the walk.
        if (SameName(s, section) || NameStartsWith(s, below))
            store.Ini().EraseSection(s);
    }
    return store.Save();
}

bool RegistryKeyExists(THKey root, const QString &key)
{
    const QString section = SectionOf(root, key);
    if (section.isEmpty())
        return false;
    TStore store;
    return store.KeyExists(section);
}

bool RegistryAttributeExists(THKey root, const QString &key, const QString &name)
{
    const QString section = SectionOf(root, key);
    if (section.isEmpty())
        return false;
    TStore store;
    return store.Ini().ValueExists(section, StoredValueName(name));
}

bool GetRegistrySubKeys(THKey root, const QString &key, QStringList &list)
{
    const QString section = SectionOf(root, key);
    if (section.isEmpty())
        return false;
    TStore store;
    if (!store.KeyExists(section))
        return false;
    const QString below = section + QLatin1Char('\\');
    QStringList names;
    std::unordered_set<QString, TNameHasher, TNameEqual> seen;
    const QStringList sections = store.Ini().Sections();
    for (const QString &s : sections) {
        if (!NameStartsWith(s, below))
            continue;
        // Keeps only the next level: below "R\Soft", the section "R\Soft\App\View" gives "App".
        // Several sections can share that part, so seen lets it through once, ignoring case, in
        // the spelling met first.
        const QString part = s.mid(below.size()).section(QLatin1Char('\\'), 0, 0);
        if (!part.isEmpty() && seen.insert(part).second)
            names << DecodeName(part);
    }
    // Assigned only at the end, so a call that returns false leaves the caller's list as it was. A
    // key without subkeys gives true and an empty list.
    list = names;
    return true;
}

bool GetRegistryValueNames(THKey root, const QString &key, QStringList &list)
{
    const QString section = SectionOf(root, key);
    if (section.isEmpty())
        return false;
    TStore store;
    if (!store.KeyExists(section))
        return false;
    QStringList names;
    const QStringList keys = store.Ini().ReadSection(section);
    for (const QString &k : keys)
        names << ValueNameOf(k);
    list = names;
    return true;
}

// ---------------------------------------------------------------------------
// File associations

namespace {

QString CleanSystemMessage(QString s)
{
    // Cuts line ends, blanks and full stops from the end, so that "Access denied.\r\n" fits into
    // the error text as "Access denied".
    while (!s.isEmpty() && (s.back().unicode() <= 32 || s.back() == QLatin1Char('.')))
        s.chop(1);
    return s;
}

[[noreturn]] void Fail(int code, const QString &message)
{
    throw EFileAssociationError(code, message);
}

struct TAssocPaths
{
    QString dataHome;   // mime/packages and applications below it
    QString configHome; // mimeapps.list in it
};

// Returns the first absolute folder of a colon-separated variable: "share:/opt/share" gives
// "/opt/share". The fallback serves when the variable is unset, empty or holds relative paths
// only.
QString FirstOf(const char *variable, const QString &fallback)
{
    const QStringList dirs = qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &d : dirs) {
        if (QDir::isAbsolutePath(d))
            return d;
    }
    return fallback;
}

// Registering and unregistering must be given the same perUser, or they work on different folders.
// Relative paths in the per-user variables are ignored in favour of the usual folders below the
// home directory.
TAssocPaths PathsFor(bool perUser)
{
    if (!perUser)
        return {FirstOf("XDG_DATA_DIRS", QStringLiteral("/usr/local/share")),
                FirstOf("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"))};
    const QString home = QDir::homePath();
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    return {QDir::isAbsolutePath(data) ? data : home + QStringLiteral("/.local/share"),
            QDir::isAbsolutePath(config) ? config : home + QStringLiteral("/.config")};
}

struct TAssocArgs
{
    QString icon;
    QString typeKey;     // as given
    QString simpleKey;   // lower case, letters, digits and "-"
    QString mimeType;
    QString verb;
    QString simpleVerb;
    QString description;
    QString extension;   // with its leading "."
};

// "My.Doc" becomes "my-doc". The result holds no dot or slash, so it can be part of a file name
// and of a MIME type, and DesktopId can use a dot as its separator.
QString Simple(const QString &s)
{
    QString out;
    for (QChar c : s.toLower())
        out += (c.isLetterOrNumber() && c.unicode() < 0x80) ? c : QLatin1Char('-');
    return out;
}

QString IconOf(QString icon)
{
    // A number after the last comma is taken as an icon index and cut off: "/a/x.png,0" gives
    // "/a/x.png". Any other text after a comma stays part of the name.
    const int comma = icon.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        bool ok = false;
        icon.mid(comma + 1).trimmed().toInt(&ok);
        if (ok)
            icon.truncate(comma);
    }
    icon = icon.trimmed();
    if (!icon.contains(QLatin1Char('/')))
        return icon; // a theme icon name
    static const char *const images[] = {".png", ".svg", ".svgz", ".xpm"};
    for (const char *ext : images) {
        if (icon.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return icon;
    }
    // A path to anything but these image types yields no icon, and PackageXml and DesktopEntry
    // then leave their icon line out.
    return {};
}

// Registering and unregistering both derive their names here, so equal arguments lead to the same
// files, MIME type and description. That matters because UnregisterFileType compares these with
// what it finds on disk.
TAssocArgs Prepare(const QString &icon, const QString &fileTypeKey, const QString &verb,
                   const QString &description, const QString &extension)
{
    TAssocArgs a;
    a.verb = verb.toLower();
    if (a.verb.isEmpty())
        a.verb = QStringLiteral("open");
    // An empty extension becomes ".", which RegisterFileType refuses as shorter than two
    // characters.
    a.extension = extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
    a.icon = IconOf(icon);
    a.typeKey = fileTypeKey;
    a.simpleKey = Simple(fileTypeKey);
    a.mimeType = QStringLiteral("application/x-") + a.simpleKey;
    a.simpleVerb = Simple(a.verb);
    a.description = description.isEmpty() ? fileTypeKey : description;
    return a;
}

// The open verb alone writes the MIME package and sets the default application; other verbs add a
// desktop entry and an added association.
bool IsOpen(const TAssocArgs &a)
{
    return a.verb == QLatin1String("open");
}

QString PackageFile(const TAssocPaths &p, const TAssocArgs &a)
{
    return p.dataHome + QStringLiteral("/mime/packages/quorvel-") + a.simpleKey + QStringLiteral(".xml");
}

// For the key "my-doc" the names end in "my-doc.desktop" for open and "my-doc.print.desktop" for
// print. UnregisterFileType relies on the dot after the key to find the verbs of this type and not
// those of "my-doc-2".
QString DesktopId(const TAssocArgs &a, const QString &simpleVerb)
{
    if (simpleVerb == QLatin1String("open"))
        return QStringLiteral("quorvel-") + a.simpleKey + QStringLiteral(".desktop");
    return QStringLiteral("quorvel-") + a.simpleKey + QLatin1Char('.') + simpleVerb + QStringLiteral(".desktop");
}

QString ApplicationsDir(const TAssocPaths &p)
{
    return p.dataHome + QStringLiteral("/applications");
}

QString MimeAppsFile(const TAssocPaths &p)
{
    return p.configHome + QStringLiteral("/mimeapps.list");
}

void MakeDir(const QString &dir)
{
    // Cleared first so that a code left by an earlier call is not reported; when mkpath fails
    // without setting one, EACCES stands in.
    errno = 0;
    if (!QDir().mkpath(dir)) {
        const int code = errno ? errno : EACCES;
        Fail(code, QString::fromLocal8Bit(std::strerror(code)));
    }
}

void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    MakeDir(QFileInfo(fileName).absolutePath());
    TCheckedFileWriter f(fileName);
    // Stops at the first step that fails and raises the writer's system code, or EIO when it has
    // none.
    if (!f.Open() || !f.Write(bytes) || !f.Commit())
        Fail(f.SystemError() ? f.SystemError() : EIO, f.Error());
}

// --- the MIME package

QByteArray PackageXml(const TAssocArgs &a)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeStartElement(QStringLiteral("mime-type"));
    w.writeAttribute(QStringLiteral("type"), a.mimeType);
    w.writeTextElement(QStringLiteral("comment"), a.description);
    if (!a.icon.isEmpty()) {
        w.writeEmptyElement(QStringLiteral("icon"));
        w.writeAttribute(QStringLiteral("name"), a.icon);
    }
    w.writeEmptyElement(QStringLiteral("glob"));
    // UnregisterFileType looks for this same pattern, such as "*.txt", before it removes the
    // package.
    w.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + a.extension);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

struct TPackage
{
    bool found = false;
    QString type;
    QString comment;
    QStringList globs;
};

TPackage ReadPackage(const QString &fileName)
{
    TPackage p;
    QFile f;
    if (!OpenRegularFile(f, fileName))
        return p;
    QXmlStreamReader r(&f);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("mime-type") && p.type.isEmpty()) {
            p.type = r.attributes().value(QLatin1String("type")).toString();
        } else if (r.name() == QLatin1String("comment") && r.attributes().value(QLatin1String("xml:lang")).isEmpty()
                   && p.comment.isEmpty()) {
            // Only the first comment without a language is kept. It is the description that
            // PackageXml wrote, and UnregisterFileType compares it with its own argument.
            p.comment = r.readElementText();
        } else if (r.name() == QLatin1String("glob")) {
            p.globs << r.attributes().value(QLatin1String("pattern")).toString();
        }
    }
    // Set only when the file was parsed to its end without an error. Fields read before an error
    // stay filled, so callers must test found before they use them.
    p.found = !r.hasError();
    return p;
}

// --- the .desktop file

// A string value of a desktop entry.
QString DesktopString(const QString &s)
{
    // Line breaks and tabs are written as escapes, because a raw newline would end the value and
    // start a new line of the entry. Other control characters are dropped.
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default:
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
    return out;
}

// The program as one quoted argument of the Exec key: inside the quotes
// '"', '`', '$' and '\' are escaped with '\', "%" is doubled, and the
// result is then escaped as any string value.
QString ExecProgram(const QString &program)
{
    // The two rounds of escaping add up. "/opt/a$b" is first quoted as "/opt/a\$b" and then stored
    // with two backslashes before the "$"; a single backslash in the path ends up as four.
    QString quoted = QStringLiteral("\"");
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return DesktopString(quoted);
}

QByteArray DesktopEntry(const TAssocArgs &a, const QString &programPath)
{
    QString name = a.description;
    if (!IsOpen(a))
        name += QStringLiteral(" (") + a.verb + QLatin1Char(')');
    QString out;
    out += QStringLiteral("[Desktop Entry]\n");
    out += QStringLiteral("Type=Application\n");
    out += QStringLiteral("Name=") + DesktopString(name) + QLatin1Char('\n');
    // "%f" is added outside ExecProgram so that its percent sign is not doubled; the launcher puts
    // the file to open in its place.
    out += QStringLiteral("Exec=") + ExecProgram(programPath) + QStringLiteral(" %f\n");
    out += QStringLiteral("MimeType=") + a.mimeType + QStringLiteral(";\n");
    if (!a.icon.isEmpty())
        out += QStringLiteral("Icon=") + DesktopString(a.icon) + QLatin1Char('\n');
    // Hides the entry from application menus but leaves it usable as a handler for its MIME type.
    out += QStringLiteral("NoDisplay=true\n");
    return out.toUtf8();
}

// --- mimeapps.list, edited line by line so that other entries stay as
// they are.

class TMimeApps
{
public:
    explicit TMimeApps(QString fileName) : FFileName(std::move(fileName))
    {
        QByteArray bytes;
        // A file that does not exist simply gives no lines. One that exists but cannot be loaded
        // sets FUnreadable, which callers have to check before they write Bytes back.
        if (LoadBytesFromFile(bytes, FFileName))
            FLines = DecodeText(bytes, TTextEncoding::utf8()).split(QLatin1Char('\n'));
        else if (QFileInfo::exists(FFileName))
            FUnreadable = true; // writing it would drop the other programs' entries
        // Splitting text that ends in a line end leaves an empty last line. Bytes adds one line
        // end itself, so without this trim the file would grow by a line at each save.
        while (!FLines.isEmpty() && FLines.last().trimmed().isEmpty())
            FLines.removeLast();
    }

    // Puts id first in the list of the key in section.
    void Add(const QString &section, const QString &mime, const QString &id, bool only)
    {
        const int at = FindKey(section, mime);
        if (at < 0) {
            Insert(section, mime + QLatin1Char('=') + id + QLatin1Char(';'));
            return;
        }
        QStringList ids = ValueOf(FLines[at]).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Removing id before putting it in front avoids a duplicate: adding "b" to "a;b;" gives
        // "b;a;". With only set, the other ids go as well and "b;" remains.
        ids.removeAll(id);
        if (only)
            ids.clear();
        ids.prepend(id);
        FLines[at] = mime + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
        FChanged = true;
    }

    // Removes id from every list; a key left without ids goes.
    void RemoveId(const QString &id)
    {
        // Runs backwards because removeAt moves the later lines up; going forwards, the line after
        // a removed one would be skipped. The search covers all sections, not just the two that
        // RegisterFileType fills.
        for (int i = FLines.size() - 1; i >= 0; --i) {
            const QString line = FLines[i].trimmed();
            const int eq = line.indexOf(QLatin1Char('='));
            if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('[')) || eq < 0)
                continue;
            QStringList ids = ValueOf(line).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (!ids.contains(id))
                continue;
            ids.removeAll(id);
            FChanged = true;
            if (ids.isEmpty())
                FLines.removeAt(i);
            else
                FLines[i] = line.left(eq).trimmed() + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
        }
    }

    // Removes the section when nothing but empty lines is left in it.
    void DropIfEmpty(const QString &section)
    {
        const int start = SectionStart(section);
        if (start < 0)
            return;
        const int end = SectionEnd(start);
        // A comment line counts as content and keeps the section.
        for (int i = start + 1; i < end; ++i) {
            if (!FLines[i].trimmed().isEmpty())
                return;
        }
        // Takes the blank lines before the header too. With "[A]", "x=1", an empty line and the
        // header at index 3, from moves back to 2, and only the first two lines remain.
        int from = start;
        while (from > 0 && FLines[from - 1].trimmed().isEmpty())
            --from;
        FLines.erase(FLines.begin() + from, FLines.begin() + end);
        while (!FLines.isEmpty() && FLines.last().trimmed().isEmpty())
            FLines.removeLast();
        FChanged = true;
    }

    bool Changed() const { return FChanged; }
    bool Unreadable() const { return FUnreadable; }
    QByteArray Bytes() const
    {
        return FLines.isEmpty() ? QByteArray() : (FLines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    }
    QString FileName() const { return FFileName; }

private:
    static QString ValueOf(const QString &line)
    {
        return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    int SectionStart(const QString &section) const
    {
        const QString header = QLatin1Char('[') + section + QLatin1Char(']');
        for (int i = 0; i < FLines.size(); ++i) {
            if (FLines[i].trimmed() == header)
                return i;
        }
        return -1;
    }

    // Gives the index one past the section's last line, which is the next header or the end of the
    // file. Blank lines before that header still belong to the section.
    int SectionEnd(int start) const
    {
        int i = start + 1;
        while (i < FLines.size() && !FLines[i].trimmed().startsWith(QLatin1Char('[')))
            ++i;
        return i;
    }

    int FindKey(const QString &section, const QString &key) const
    {
        const int start = SectionStart(section);
        if (start < 0)
            return -1;
        const int end = SectionEnd(start);
        for (int i = start + 1; i < end; ++i) {
            const QString line = FLines[i].trimmed();
            const int eq = line.indexOf(QLatin1Char('='));
            // Skips lines without "=" or with nothing before it. Blanks around the key are
            // ignored, but its case must match.
            if (eq > 0 && line.left(eq).trimmed() == key)
                return i;
        }
        return -1;
    }

    void Insert(const QString &section, const QString &line)
    {
        FChanged = true;
        const int start = SectionStart(section);
        if (start < 0) {
            if (!FLines.isEmpty())
                FLines << QString();
            FLines << QLatin1Char('[') + section + QLatin1Char(']') << line;
            return;
        }
        // In "[S]", "a=1", an empty line and "[T]", the section ends at 3 and end steps back to 2,
        // so the new line follows "a=1" and the blank line still separates the sections. The
        // header itself is never passed.
        int end = SectionEnd(start);
        while (end > start + 1 && FLines[end - 1].trimmed().isEmpty())
            --end; // before the empty lines that end the section
        FLines.insert(end, line);
    }

    QString FFileName;
    QStringList FLines;
    bool FChanged = false;
    bool FUnreadable = false;
};

const QString DefaultSection = QStringLiteral("Default Applications");
const QString AddedSection = QStringLiteral("Added Associations");

void RunTool(const char *tool, const QString &folder)
{
    // A missing tool or folder is passed over, and the tool's result is not looked at, so
    // rebuilding a database cannot make a registration fail.
    const QString exe = QStandardPaths::findExecutable(QLatin1String(tool));
    if (exe.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, {folder});
    // Blocks the caller for up to 60 seconds once the tool runs. A tool still running then is
    // killed when p is destroyed.
    if (p.waitForStarted())
        p.waitForFinished(60000);
}

} // namespace

// The number is filled in before the message, so a "%1" inside the message is not taken for a
// place to fill. FCode keeps the bare code beside the text.
EFileAssociationError::EFileAssociationError(int code, const QString &systemMessage)
    : std::runtime_error(QStringLiteral("Error creating file association:\r\n%1 - %2")
                             .arg(code)
                             .arg(CleanSystemMessage(systemMessage))
                             .toStdString()),
      FCode(code)
{
}

// Has to run after the files are in place or gone, because the tools build their databases from
// what the folders hold at that moment.
void NotifyFileAssociationsChanged(bool perUser)
{
    const TAssocPaths p = PathsFor(perUser);
    RunTool("update-mime-database", p.dataHome + QStringLiteral("/mime"));
    RunTool("update-desktop-database", ApplicationsDir(p));
}

void RegisterFileType(const QString &icon, const QString &fileTypeKey, const QString &programPath, bool perUser,
                      const QString &verb, const QString &description, const QString &extension)
{
    const TAssocArgs a = Prepare(icon, fileTypeKey, verb, description, extension);
    // simpleKey is empty only for an empty fileTypeKey, since Simple replaces characters and drops
    // none.
    if (a.simpleKey.isEmpty() || a.extension.size() < 2)
        Fail(EINVAL, QStringLiteral("Invalid argument"));
    // The path has to fit on the one Exec line, and the extension goes into XML, which cannot hold
    // most control characters. DesktopString would escape or drop them, and the entry would then
    // name another program.
    for (QChar c : programPath + a.extension) {
        if (c.unicode() < 0x20)
            Fail(EINVAL, QStringLiteral("Invalid argument"));
    }
    const TAssocPaths p = PathsFor(perUser);
    if (IsOpen(a))
        WriteFile(PackageFile(p, a), PackageXml(a));
    const QString id = DesktopId(a, a.simpleVerb);
    WriteFile(ApplicationsDir(p) + QLatin1Char('/') + id, DesktopEntry(a, programPath));

    TMimeApps apps(MimeAppsFile(p));
    if (apps.Unreadable())
        Fail(EACCES, QString::fromLocal8Bit(std::strerror(EACCES)));
    // Open becomes the only default, while every verb goes to the front of the added associations.
    // Registering open and then print leaves open as the default and lists print first among the
    // added ones.
    if (IsOpen(a))
        apps.Add(DefaultSection, a.mimeType, id, true);
    apps.Add(AddedSection, a.mimeType, id, false);
    WriteFile(apps.FileName(), apps.Bytes());
    NotifyFileAssociationsChanged(perUser);
}

void UnregisterFileType(const QString &icon, const QString &fileTypeKey, bool perUser, const QString &verb,
                        const QString &description, const QString &extension)
{
    const TAssocArgs a = Prepare(icon, fileTypeKey, verb, description, extension);
    if (a.simpleKey.isEmpty())
        return;
    const TAssocPaths p = PathsFor(perUser);
    bool changed = false;
    bool proceed = true;
    if (IsOpen(a)) {
        const QString package = PackageFile(p, a);
        // Read before the removal below, because the description in the package also decides
        // whether the rest goes.
        const TPackage pkg = ReadPackage(package);
        // Removes the package only when both its type and its pattern are the ones asked for, so a
        // package written for another extension of the same key stays.
        if (pkg.found && pkg.type == a.mimeType && pkg.globs.contains(QLatin1Char('*') + a.extension))
            changed |= QFile::remove(package);
        // With the open verb, a missing or damaged package or another description leaves the
        // desktop entries and mimeapps.list alone. Other verbs have no package and skip this test.
        proceed = pkg.found && pkg.comment == a.description;
    }
    const QDir apps(ApplicationsDir(p));
    // Removing the entry of the given verb is what lets the rest go: the open entry, those of all
    // other verbs and their ids in mimeapps.list. If that entry cannot be removed, none of this is
    // touched.
    if (proceed && QFile::remove(apps.filePath(DesktopId(a, a.simpleVerb)))) {
        changed = true;
        QStringList ids{DesktopId(a, a.simpleVerb), DesktopId(a, QStringLiteral("open"))};
        QFile::remove(apps.filePath(ids.last()));
        // The pattern needs a verb between two dots, so it finds "my-doc.print.desktop" but not
        // "my-doc.desktop", which is why the open entry is removed by name above.
        const QString prefix = QStringLiteral("quorvel-") + a.simpleKey + QLatin1Char('.');
        const QStringList entries = apps.entryList({prefix + QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString &e : entries) {
            QFile::remove(apps.filePath(e));
            ids << e;
        }
        TMimeApps list(MimeAppsFile(p));
        for (const QString &id : std::as_const(ids))
            list.RemoveId(id);
        // The file is rewritten only when an id was really taken out; the two sections are then
        // dropped if that left them empty.
        if (list.Changed() && !list.Unreadable()) {
            list.DropIfEmpty(DefaultSection);
            list.DropIfEmpty(AddedSection);
            try {
                WriteFile(list.FileName(), list.Bytes());
            } catch (const EFileAssociationError &) {
                // Only RegisterFileType raises; the stale entry names a
                // desktop file that no longer exists.
            }
        }
    }
    // Also true when only the package was removed, since the MIME database has to be rebuilt for
    // that as well.
    if (changed)
        NotifyFileAssociationsChanged(perUser);
}
