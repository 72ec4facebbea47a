#pragma once
// The file dialogs and property dialogs that the language-file commands
// need. The program installs dialogs of core/ui; tests answer from a
// script. Message boxes and input queries go through core/UserPrompts.h.
#include "core/GlobalDefs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class ILangFilePrompts
{
public:
    virtual ~ILangFilePrompts() = default;
    // An open dialog with multiple selection; false when cancelled.
    virtual bool OpenLangFiles(const QString &title, const QString &folder, QStringList &fileNames) = 0;
    // A save dialog proposing fileName (a bare name, or a full path) in
    // folder; false when cancelled, else fileName holds the chosen path.
    virtual bool SaveLangFile(const QString &title, const QString &folder, QString &fileName) = 0;
    // The language-file properties dialog; true when OK was pressed.
    virtual bool EditLangFileInfo(TLangFileInfo &info, bool isNew) = 0;
    // The project properties dialog with the project's code=name list; for
    // a new project (no file name) langList gets the chosen languages.
    virtual bool EditProjectInfo(TProjectInfo &project, TStringList &langList) = 0;
};

// The prompts in use (none at start: every dialog is then cancelled).
// Returns the previous one; the caller keeps ownership.
ILangFilePrompts *SetLangFilePrompts(ILangFilePrompts *prompts);
ILangFilePrompts *LangFilePrompts();

// Answers from queues, for tests. Each dialog logs what it was shown.
class TScriptedLangFilePrompts : public ILangFilePrompts
{
public:
    // An empty optional-like answer: Ok false cancels.
    struct TFileAnswer
    {
        bool Ok = false;
        QStringList FileNames;
    };
    std::deque<TFileAnswer> OpenAnswers;
    std::deque<TFileAnswer> SaveAnswers;
    // Each edits the record and returns whether OK was pressed.
    std::deque<std::function<bool(TLangFileInfo &, bool)>> LangFileAnswers;
    std::deque<std::function<bool(TProjectInfo &, TStringList &)>> ProjectAnswers;
    QStringList Asked; // "open|title|folder", "save|title|folder|name", "file|new", "project"

    bool OpenLangFiles(const QString &title, const QString &folder, QStringList &fileNames) override
    {
        Asked << QStringLiteral("open|%1|%2").arg(title, folder);
        if (OpenAnswers.empty())
            return false;
        TFileAnswer a = OpenAnswers.front();
        OpenAnswers.pop_front();
        if (a.Ok)
            fileNames = a.FileNames;
        return a.Ok;
    }
    bool SaveLangFile(const QString &title, const QString &folder, QString &fileName) override
    {
        Asked << QStringLiteral("save|%1|%2|%3").arg(title, folder, fileName);
        if (SaveAnswers.empty())
            return false;
        TFileAnswer a = SaveAnswers.front();
        SaveAnswers.pop_front();
        if (a.Ok && !a.FileNames.isEmpty())
            fileName = a.FileNames.front();
        return a.Ok;
    }
    bool EditLangFileInfo(TLangFileInfo &info, bool isNew) override
    {
        Asked << (isNew ? QStringLiteral("file|new") : QStringLiteral("file|edit"));
        if (LangFileAnswers.empty())
            return false;
        auto f = LangFileAnswers.front();
        LangFileAnswers.pop_front();
        return f(info, isNew);
    }
    bool EditProjectInfo(TProjectInfo &project, TStringList &langList) override
    {
        Asked << QStringLiteral("project");
        if (ProjectAnswers.empty())
            return false;
        auto f = ProjectAnswers.front();
        ProjectAnswers.pop_front();
        return f(project, langList);
    }
};

// Installs prompts for the lifetime of the object.
class TLangFilePromptsScope
{
public:
    explicit TLangFilePromptsScope(ILangFilePrompts *prompts) : FPrevious(SetLangFilePrompts(prompts)) {}
    ~TLangFilePromptsScope() { SetLangFilePrompts(FPrevious); }
    TLangFilePromptsScope(const TLangFilePromptsScope &) = delete;
    TLangFilePromptsScope &operator=(const TLangFilePromptsScope &) = delete;

private:
    ILangFilePrompts *FPrevious;
};
