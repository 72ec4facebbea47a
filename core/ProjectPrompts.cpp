#include "core/ProjectPrompts.h"

namespace {

IProjectPrompts *Prompts = nullptr;

} // namespace

IProjectPrompts *SetProjectPrompts(IProjectPrompts *prompts)
{
    IProjectPrompts *previous = Prompts;
    Prompts = prompts;
    return previous;
}

IProjectPrompts *ProjectPrompts()
{
    return Prompts;
}

TScriptedProjectPrompts::TAnswer TScriptedProjectPrompts::Next()
{
    if (Answers.empty())
        return {};
    TAnswer a = Answers.front();
    Answers.pop_front();
    return a;
}

bool TScriptedProjectPrompts::OpenProjectFile(const QString &folder, QString &fileName)
{
    Asked << QStringLiteral("open|") + folder;
    const TAnswer a = Next();
    // An accepted answer without names leaves fileName as the caller passed it and still returns
    // true, like confirming the proposed name.
    if (a.Ok && !a.FileNames.isEmpty())
        fileName = a.FileNames.front();
    return a.Ok;
}

bool TScriptedProjectPrompts::SaveProjectFile(QString &fileName)
{
    Asked << QStringLiteral("save|") + fileName;
    const TAnswer a = Next();
    if (a.Ok && !a.FileNames.isEmpty())
        fileName = a.FileNames.front();
    return a.Ok;
}

bool TScriptedProjectPrompts::OpenFiles(const QString &title, const QString &, QStringList &fileNames)
{
    Asked << QStringLiteral("files|") + title;
    const TAnswer a = Next();
    if (a.Ok)
        fileNames = a.FileNames;
    return a.Ok;
}

bool TScriptedProjectPrompts::PickColor(TColor &color)
{
    Asked << QStringLiteral("color");
    const TAnswer a = Next();
    if (a.Ok)
        color = a.Color;
    return a.Ok;
}
