#pragma once
// The open-file and folder dialogs of the source-file and import commands,
// behind one replaceable interface: the program installs Qt dialogs, tests
// a scripted answer. Dialog filters are written as pairs
// "description|masks|description|masks" (masks separated by ";").
#include "platform/dialogs/FileDialogs.h"

#include <QString>
#include <QStringList>

class IFileDialogPrompts
{
public:
    virtual ~IFileDialogPrompts() = default;
    // Several files may be chosen. nameFilters are Qt name filters made
    // with DialogFilterToNameFilters; filterIndex (0-based) is the preset
    // filter on entry and the chosen one on return. False when cancelled.
    virtual bool OpenFiles(const QString &title, const QStringList &nameFilters, int &filterIndex,
                           QStringList &files) = 0;
    // folder holds the start folder on entry. False when cancelled.
    virtual bool BrowseForFolder(const QString &title, QString &folder) = 0;
};

// The filter helpers (DialogFilterToNameFilters, ...) come with
// platform/dialogs/FileDialogs.h.

// Answers from fields, for tests.
class TScriptedFileDialogPrompts : public IFileDialogPrompts
{
public:
    bool Accept = true;
    QStringList Files;
    int ChosenFilter = 0;
    QString Folder;
    // What was shown last.
    QString LastTitle;
    QStringList LastFilters;
    QString LastStartFolder;
    bool OpenFiles(const QString &title, const QStringList &nameFilters, int &filterIndex,
                   QStringList &files) override
    {
        LastTitle = title;
        LastFilters = nameFilters;
        if (!Accept)
            return false;
        filterIndex = ChosenFilter;
        files = Files;
        return true;
    }
    bool BrowseForFolder(const QString &title, QString &folder) override
    {
        LastTitle = title;
        LastStartFolder = folder;
        if (!Accept)
            return false;
        folder = Folder;
        return true;
    }
};
