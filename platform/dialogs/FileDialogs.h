#pragma once
// Open and save dialogs behind one replaceable interface: a program
// installs the Qt dialogs of platform/dialogs/ui, tests a scripted answer.
// A dialog is described by a TFileDialog record (the shared dialogs of the
// editor's data module are such records); running it fills FileName and
// Files. Filters are written as pairs "description|masks|description|masks"
// (masks separated by ";").
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

struct TFileDialog
{
    bool Save = false;
    QString Title;
    QString Filter;
    int FilterIndex = 0; // 0-based: the preset filter, the chosen one after
    QString DefaultExt;  // without the dot; added to a name without one
    QString InitialDir;  // empty: the folder of FileName
    QString FileName;    // the start file; the (first) chosen file after
    QStringList Files;   // every chosen file after
    bool MultiSelect = false;
    bool OverwritePrompt = false;
    bool PathMustExist = false;
    bool FileMustExist = false;
};

class IFileDialogs
{
public:
    virtual ~IFileDialogs() = default;
    // Shows the dialog; false when it was cancelled. On success
    // dialog.FileName, dialog.Files and dialog.FilterIndex hold the choice.
    virtual bool Execute(TFileDialog &dialog) = 0;
};

// The dialogs in use (none at start: every dialog is then cancelled).
// Returns the previous one; the caller keeps ownership.
IFileDialogs *SetFileDialogs(IFileDialogs *dialogs);
IFileDialogs *FileDialogs();
// Runs dialog through the dialogs in use.
bool ExecuteFileDialog(TFileDialog &dialog);

// The name with DefaultExt added when it has no extension of its own.
QString WithDefaultExt(const QString &fileName, const QString &defaultExt);

// "Forms|*.dfm;*.lfm|All files|*.*" -> {"Forms (*.dfm *.lfm)", "All files (*)"}.
QStringList DialogFilterToNameFilters(const QString &filter);
// The descriptions and the masks of the pairs of a filter.
QStringList DialogFilterDescriptions(const QString &filter);
QStringList DialogFilterMasks(const QString &filter);
// The masks of the pair whose description is description (exact), else empty.
QString GetFilterMask(const QString &filter, const QString &description);

// Answers from a queue, for tests: an empty queue cancels. Each dialog
// shown is kept in Shown as it was on entry.
class TScriptedFileDialogs : public IFileDialogs
{
public:
    struct TAnswer
    {
        bool Ok = false;
        QStringList Files;
        int FilterIndex = 0;
    };
    std::deque<TAnswer> Answers;
    std::vector<TFileDialog> Shown;

    void Answer(bool ok, const QStringList &files = {}, int filterIndex = 0)
    {
        Answers.push_back({ok, files, filterIndex});
    }
    bool Execute(TFileDialog &dialog) override;
};

// Installs dialogs for the lifetime of the object.
class TFileDialogsScope
{
public:
    explicit TFileDialogsScope(IFileDialogs *dialogs) : FPrevious(SetFileDialogs(dialogs)) {}
    ~TFileDialogsScope() { SetFileDialogs(FPrevious); }
    TFileDialogsScope(const TFileDialogsScope &) = delete;
    TFileDialogsScope &operator=(const TFileDialogsScope &) = delete;

private:
    IFileDialogs *FPrevious;
};
