#pragma once
// INI files for scripts: TMemIniFile keeps the file in memory until
// UpdateFile; TIniFile writes every change at once. Both read only a
// regular file and write through a temporary file renamed into place.
#include "platform/forms/Component.h"
#include "util/IniFiles.h"

namespace forms {

class TCustomIniFile : public TPersistent
{
    FORMS_CLASS_INFO(TCustomIniFile)

public:
    explicit TCustomIniFile(const QString &fileName);
    QString FileName() const { return FIni.FileName(); }
    ::TMemIniFile &Ini() { return FIni; }
    // Writes the file; false with the reason when that failed.
    bool UpdateFile(QString &error);
    // Called after every change: TIniFile writes at once.
    virtual bool Changed(QString &error) { (void)error; return true; }

protected:
    ::TMemIniFile FIni;
    // Why an existing file could not be read: writing it would lose its
    // content, so UpdateFile refuses.
    QString FReadError;
};

class TMemIniFile : public TCustomIniFile
{
    FORMS_CLASS_INFO(TMemIniFile)

public:
    using TCustomIniFile::TCustomIniFile;
};

class TIniFile : public TCustomIniFile
{
    FORMS_CLASS_INFO(TIniFile)

public:
    using TCustomIniFile::TCustomIniFile;
    bool Changed(QString &error) override { return UpdateFile(error); }
};

} // namespace forms
