#pragma once
// Version information of a file. Programs here carry no version resource:
// each program registers the values compiled into it (SetCompiledVersionInfo,
// called from main()), and TVersionInfo answers them for the running
// program (its own executable, or an empty file name). Any other file has
// no version information: not Valid, every text empty.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>

struct TCompiledVersionInfo
{
    QString productName;    // ZEL_PRODUCT_NAME
    QString internalName;   // ZEL_INTERNAL_NAME
    QString fileVersion;    // ZEL_FILE_VERSION, "major.minor.release.build"
    QString copyright;      // ZEL_COPYRIGHT, the legal notice
    QString productVersion; // empty: the file version
    QString companyName;
    QString fileDescription; // empty: the product name
};

void SetCompiledVersionInfo(const TCompiledVersionInfo &info);
// Registration from the compile definitions of a program, for main().
#define ZEL_REGISTER_VERSION_INFO()                                                        \
    SetCompiledVersionInfo(TCompiledVersionInfo{QStringLiteral(ZEL_PRODUCT_NAME),          \
                                                QStringLiteral(ZEL_INTERNAL_NAME),         \
                                                QStringLiteral(ZEL_FILE_VERSION),          \
                                                QStringLiteral(ZEL_COPYRIGHT), {}, {}, {}})

// The two 32-bit words of a fixed version: major << 16 | minor, then
// release << 16 | build.
struct TFixedVersion
{
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
};

class TVersionInfo
{
public:
    explicit TVersionInfo(const QString &fileName);

    QString GetFileName() const { return FFileName; }
    bool Valid() const { return FValid; }
    // Language and code page as 8 hexadecimal digits ("040904B0": English,
    // Unicode); empty when not Valid.
    QString GetTranslation() const;
    // The value of a standard name ("ProductName", "InternalName",
    // "FileVersion", "ProductVersion", "LegalCopyright", "CompanyName",
    // "FileDescription", "OriginalFilename"); empty when missing.
    QString GetVersionString(const QString &name) const;
    // "FileVersion", else the fixed version as "%d.%d.%d.%d".
    QString GetFileVersion() const;
    QString GetProductVersion() const;
    QString GetInternalName() const;
    QString GetProductName() const;
    TFixedVersion GetFixedFileVersion() const { return FFixedFile; }
    TFixedVersion GetFixedProductVersion() const { return FFixedProduct; }
    // The file's modification time; invalid when the file does not exist.
    QDateTime GetFileDate() const;

    // "1.2.3.4" -> fixed words; missing or unreadable parts count as 0.
    static TFixedVersion ParseFixedVersion(const QString &text);
    static QString FormatFixedVersion(const TFixedVersion &v);

private:
    QString FFileName;
    bool FValid = false;
    QHash<QString, QString> FStrings; // upper-cased name -> value
    TFixedVersion FFixedFile;
    TFixedVersion FFixedProduct;
};
