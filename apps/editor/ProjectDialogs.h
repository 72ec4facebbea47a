#pragma once
// The file and colour dialogs of the project commands, and the dialogs
// of the language-file commands.
#include "core/LangFilePrompts.h"
#include "core/ProjectPrompts.h"

class QWidget;

class TQtProjectPrompts : public IProjectPrompts
{
public:
    QWidget *Owner = nullptr;
    bool OpenProjectFile(const QString &folder, QString &fileName) override;
    bool SaveProjectFile(QString &fileName) override;
    bool OpenFiles(const QString &title, const QString &filter, QStringList &fileNames) override;
    bool PickColor(TColor &color) override;
};

// The folder the next OpenFiles dialog starts in (once).
void SetProjectDialogsFolder(const QString &folder);
// "Project files (*.zpj)|*.zpj|" and all files.
QString ProjectFilesFilter();
// A filter of "description|mask" pairs as the Qt dialogs take it.
QString QtFileFilter(const QString &filter);

// The language-file commands' dialogs: file dialogs, the language-file
// and the project properties dialogs.
class TQtLangFilePrompts : public ILangFilePrompts
{
public:
    QWidget *Owner = nullptr;
    bool OpenLangFiles(const QString &title, const QString &folder, QStringList &fileNames) override;
    bool SaveLangFile(const QString &title, const QString &folder, QString &fileName) override;
    bool EditLangFileInfo(TLangFileInfo &info, bool isNew) override;
    bool EditProjectInfo(TProjectInfo &project, TStringList &langList) override;
};

// "Language files (*.lng;*.lngu)|*.lng;*.lngu|" and all files.
QString LangFilesFilter();
