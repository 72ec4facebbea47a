#pragma once
// The file and colour dialogs of the project, library and tag commands.
// The program installs dialogs of core/ui; tests answer from a script.
// Message boxes and input queries go through core/UserPrompts.h.
#include "core/GlobalDefs.h"

#include <QString>
#include <QStringList>

#include <deque>

class IProjectPrompts
{
public:
    virtual ~IProjectPrompts() = default;
    // The project open dialog starting in folder (none when empty); false
    // when cancelled, else fileName holds the chosen file.
    virtual bool OpenProjectFile(const QString &folder, QString &fileName) = 0;
    // The project save dialog (default extension "zpj", overwrite prompt,
    // the path must exist) proposing fileName; false when cancelled.
    virtual bool SaveProjectFile(QString &fileName) = 0;
    // An open dialog with multiple selection; false when cancelled.
    virtual bool OpenFiles(const QString &title, const QString &filter, QStringList &fileNames) = 0;
    // The colour dialog; false when cancelled.
    virtual bool PickColor(TColor &color) = 0;
};

// The prompts in use (none at start: every dialog is then cancelled).
// Returns the previous one; the caller keeps ownership.
IProjectPrompts *SetProjectPrompts(IProjectPrompts *prompts);
IProjectPrompts *ProjectPrompts();

// Answers from queues, for tests. Each dialog logs what it was shown.
class TScriptedProjectPrompts : public IProjectPrompts
{
public:
    struct TAnswer
    {
        bool Ok = false;
        QStringList FileNames;
        TColor Color = clNone;
    };
    std::deque<TAnswer> Answers; // empty: cancelled
    QStringList Asked; // "open|folder", "save|name", "files|title", "color"

    void Answer(bool ok, const QStringList &fileNames = {}, TColor color = clNone)
    {
        Answers.push_back({ok, fileNames, color});
    }
    bool OpenProjectFile(const QString &folder, QString &fileName) override;
    bool SaveProjectFile(QString &fileName) override;
    bool OpenFiles(const QString &title, const QString &filter, QStringList &fileNames) override;
    bool PickColor(TColor &color) override;

private:
    TAnswer Next();
};

class TProjectPromptsScope
{
public:
    explicit TProjectPromptsScope(IProjectPrompts *prompts) : FPrevious(SetProjectPrompts(prompts)) {}
    ~TProjectPromptsScope() { SetProjectPrompts(FPrevious); }
    TProjectPromptsScope(const TProjectPromptsScope &) = delete;
    TProjectPromptsScope &operator=(const TProjectPromptsScope &) = delete;

private:
    IProjectPrompts *FPrevious;
};
