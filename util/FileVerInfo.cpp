/*
 * Answers version queries about the running program from one record registered at run time.
 * SetCompiledVersionInfo stores that record under a mutex; the TVersionInfo constructor copies it
 * and, when the given name resolves to the running executable, fills its own string table and
 * fixed version words. Registration must therefore come before construction, as an object built
 * earlier stays not valid. Afterwards the getters read the object's own members, except
 * GetFileDate, which asks the file system at each call.
 */
#include "util/FileVerInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <optional>

namespace {

QMutex InfoLock;
// A function-local static exists from its first use on, so registering does not depend on the
// order of static initialisation. Callers hold InfoLock while they use the reference.
std::optional<TCompiledVersionInfo> &Registered()
{
    static std::optional<TCompiledVersionInfo> info;
    return info;
}

// The running program's executable, also before the application object
// exists.
QString SelfPath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool IsRunningProgram(const QString &fileName)
{
    if (fileName.isEmpty())
        return true;
    const QString self = SelfPath();
    if (self.isEmpty())
        return false;
    const QFileInfo a(fileName), b(self);
    const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
    // Canonical paths resolve links and relative parts, so another route to the executable still
    // matches. A file that does not exist yields an empty path, which must not count as a match.
    return !ca.isEmpty() && ca == cb;
}

} // namespace

void SetCompiledVersionInfo(const TCompiledVersionInfo &info)
{
    QMutexLocker lock(&InfoLock);
    Registered() = info;
}

TVersionInfo::TVersionInfo(const QString &fileName) : FFileName(fileName)
{
    std::optional<TCompiledVersionInfo> info;
    {
        // The lock covers just the copy; the path lookups below run without it.
        QMutexLocker lock(&InfoLock);
        info = Registered();
    }
    if (!info || !IsRunningProgram(fileName))
        return;
    FValid = true;
    const QString productVersion = info->productVersion.isEmpty() ? info->fileVersion : info->productVersion;
    const QString description = info->fileDescription.isEmpty() ? info->productName : info->fileDescription;
    const QString original = fileName.isEmpty() ? QFileInfo(SelfPath()).fileName()
                                                : QFileInfo(fileName).fileName();
    const std::pair<const char *, QString> values[] = {
        {"ProductName", info->productName},       {"InternalName", info->internalName},
        {"FileVersion", info->fileVersion},       {"ProductVersion", productVersion},
        {"LegalCopyright", info->copyright},      {"CompanyName", info->companyName},
        {"FileDescription", description},         {"OriginalFilename", original},
    };
    for (const auto &[name, value] : values) {
        if (!value.isEmpty())
            FStrings.insert(QString::fromLatin1(name).toUpper(), value);
    }
    FFixedFile = ParseFixedVersion(info->fileVersion);
    FFixedProduct = ParseFixedVersion(productVersion);
}

QString TVersionInfo::GetTranslation() const
{
    return FValid ? QStringLiteral("040904B0") : QString();
}

QString TVersionInfo::GetVersionString(const QString &name) const
{
    if (!FValid)
        return {};
    return FStrings.value(name.toUpper());
}

QString TVersionInfo::GetFileVersion() const
{
    const QString s = GetVersionString(QStringLiteral("FileVersion"));
    if (!s.isEmpty() || !FValid)
        return s;
    return FormatFixedVersion(FFixedFile);
}

QString TVersionInfo::GetProductVersion() const
{
    const QString s = GetVersionString(QStringLiteral("ProductVersion"));
    if (!s.isEmpty() || !FValid)
        return s;
    return FormatFixedVersion(FFixedProduct);
}

QString TVersionInfo::GetInternalName() const
{
    return GetVersionString(QStringLiteral("InternalName"));
}

QString TVersionInfo::GetProductName() const
{
    return GetVersionString(QStringLiteral("ProductName"));
}

QDateTime TVersionInfo::GetFileDate() const
{
    const QString name = FFileName.isEmpty() ? SelfPath() : FFileName;
    const QFileInfo info(name);
    if (name.isEmpty() || !info.exists())
        return {};
    return info.lastModified();
}

TFixedVersion TVersionInfo::ParseFixedVersion(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    std::uint32_t w[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        w[i] = ok ? (v & 0xFFFF) : 0;
    }
    return {(w[0] << 16) | w[1], (w[2] << 16) | w[3]};
}

QString TVersionInfo::FormatFixedVersion(const TFixedVersion &v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v.ms >> 16).arg(v.ms & 0xFFFF).arg(v.ls >> 16).arg(v.ls & 0xFFFF);
}
