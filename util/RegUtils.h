#pragma once
// A stand-in for the registry that script host functions read and write,
// and the registration of file types with the desktop.
//
// The registry store is an INI file (UTF-8) shared by the suite's programs,
// by default "Quorvel/registry.ini" in the user's configuration folder.
// A key is the section "<root name>\<path>" (for example
// "[HKEY_CURRENT_USER\Software\Quorvel]"); a key exists when its section
// exists or a key below it does. Each value is one line "name=type:data"
// with the types "sz" (a text; "sz64" when the text is held in Base64),
// "dword" (a signed 32-bit decimal) and "hex" (binary). The default value
// of a key has the name "@". Characters that the file format cannot hold
// in names are written as %XX (UTF-8 bytes). Names compare without regard
// to case. Reading a value of another type gives the default, as reading a
// missing one does.
//
// File types are registered the freedesktop way: a shared-mime-info package
// (the MIME type "application/x-<type key>" with the extension's glob),
// a .desktop file that opens files with the program, and the default
// application in mimeapps.list. Per user under XDG_DATA_HOME and
// XDG_CONFIG_HOME, for all users under the first folders of XDG_DATA_DIRS
// and XDG_CONFIG_DIRS.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

enum THKey : std::uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
    HKEY_PERFORMANCE_DATA = 0x80000004u,
    HKEY_CURRENT_CONFIG = 0x80000005u,
    HKEY_DYN_DATA = 0x80000006u,
};

// "HKEY_CURRENT_USER" etc.; empty for a value that is no root key.
QString RegistryRootName(THKey root);

// The store file; an empty name restores the default.
void SetRegistryStoreFile(const QString &fileName);
QString RegistryStoreFile();

// Writers create the key when missing; false when the store cannot be
// written (or the root is unknown).
bool CreateRegistryValueStr(THKey root, const QString &key, const QString &name, const QString &value);
bool CreateRegistryValueInt(THKey root, const QString &key, const QString &name, std::int32_t value);
bool CreateRegistryValueBool(THKey root, const QString &key, const QString &name, bool value); // dword 0/1
bool CreateRegistryValueBinary(THKey root, const QString &key, const QString &name, const QByteArray &value);

QString GetRegistryValueStr(THKey root, const QString &key, const QString &name, const QString &def);
std::int32_t GetRegistryValueInt(THKey root, const QString &key, const QString &name, std::int32_t def);
bool GetRegistryValueBool(THKey root, const QString &key, const QString &name, bool def);
// False (value untouched) when the key or the value is missing or not binary.
bool GetRegistryValueBinary(THKey root, const QString &key, const QString &name, QByteArray &value);

// True when the value was there and is deleted; the key stays.
bool DeleteRegistryValue(THKey root, const QString &key, const QString &name);
// Deletes the key with everything below it; false when it did not exist.
bool DeleteRegistryKey(THKey root, const QString &key);
bool RegistryKeyExists(THKey root, const QString &key);
bool RegistryAttributeExists(THKey root, const QString &key, const QString &name);
// When the key exists, list is replaced by the names of its direct sub-keys
// (or of its values; the default value is "") and the result is true.
bool GetRegistrySubKeys(THKey root, const QString &key, QStringList &list);
bool GetRegistryValueNames(THKey root, const QString &key, QStringList &list);

// Raised by RegisterFileType: "Error creating file association:" CR LF
// "<code> - <system message>".
class EFileAssociationError : public std::runtime_error
{
public:
    EFileAssociationError(int code, const QString &systemMessage);
    int Code() const { return FCode; }

private:
    int FCode;
};

// Verb: lower-cased, "open" when empty. Extension: a leading "." added when
// missing. Description: the type key when empty. Icon: an icon name or an
// image file (a trailing ",<index>" is dropped; a path that is no image,
// such as the program itself, gives no icon).
// The verb "open" writes the MIME package (glob, description, icon), the
// .desktop file "quorvel-<key>.desktop" and the default application; any
// other verb writes only "quorvel-<key>.<verb>.desktop", added as an
// association. The program is started as "<ProgramPath>" with the file.
// Raises EFileAssociationError when something cannot be written. Then runs
// update-mime-database and update-desktop-database where they are installed.
void RegisterFileType(const QString &icon, const QString &fileTypeKey, const QString &programPath, bool perUser,
                      const QString &verb, const QString &description, const QString &extension);
// Removes what RegisterFileType wrote. For "open": the MIME package when it
// names this type and extension; the rest only when its description is
// Description. Then, when the verb's .desktop file was there, it and every
// other .desktop file of the type go, with their entries in mimeapps.list.
void UnregisterFileType(const QString &icon, const QString &fileTypeKey, bool perUser, const QString &verb,
                        const QString &description, const QString &extension);
// Tells the desktop that associations changed (the two database tools).
void NotifyFileAssociationsChanged(bool perUser);
