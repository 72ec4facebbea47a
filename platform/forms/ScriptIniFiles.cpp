/*
 * Opens a script's INI file and writes it back; a failed read is kept in FReadError and reported
 * by the later UpdateFile, since the constructor has no way to return an error.
 */
#include "platform/forms/ScriptIniFiles.h"

#include "platform/forms/Streams.h"

#include <QFileInfo>

namespace forms {

TCustomIniFile::TCustomIniFile(const QString &fileName)
{
    QString why;
    // An empty path means the name was refused. The name is then kept as given, so that UpdateFile
    // can refuse it again and quote it in its error.
    const QString path = RegularFilePath(fileName, true, why);
    FIni.SetFileName(path.isEmpty() ? fileName : path);
    if (!path.isEmpty() && QFileInfo::exists(path))
        FIni.LoadFromFile(path, &FReadError);
}

bool TCustomIniFile::UpdateFile(QString &error)
{
    QString why;
    if (!FReadError.isEmpty()) {
        error = FReadError;
        return false;
    }
    // Checked again because the disk may have changed since construction.
    if (RegularFilePath(FIni.FileName(), true, why).isEmpty()) {
        error = QStringLiteral("Cannot create file \"%1\". %2").arg(FIni.FileName(), why);
        return false;
    }
    QString text;
    if (!FIni.UpdateFile(&text)) {
        error = text;
        return false;
    }
    return true;
}

void TCustomIniFile::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TCustomIniFile"), QString());
    AddProp<TCustomIniFile>(ci, QStringLiteral("FileName"), TPropType::String,
                            [](TCustomIniFile *f) { return QVariant(f->FileName()); });
}

void TMemIniFile::RegisterClass()
{
    TClassRegistry::Instance().Add(QStringLiteral("TMemIniFile"), QStringLiteral("TCustomIniFile"));
}

void TIniFile::RegisterClass()
{
    TClassRegistry::Instance().Add(QStringLiteral("TIniFile"), QStringLiteral("TCustomIniFile"));
}

} // namespace forms
