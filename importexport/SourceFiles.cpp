// The project's source files.
#include "importexport/SourceFiles.h"

#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/LangFiles.h"
#include "core/UserPrompts.h"
#include "importexport/FilePrompts.h"
#include "importexport/ImportFormats.h"
#include "importexport/SourceStrings.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace {

// FireAppEvent is asked before each action, and a false result from a "Before" event cancels it.
// The results of the "After" events are ignored.
const QString EvBeforeAdd = QStringLiteral("OnBeforeAddSourceFile");
const QString EvAfterAdd = QStringLiteral("OnAfterAddSourceFile");
const QString EvBeforeLoad = QStringLiteral("OnBeforeLoadSourceFile");
const QString EvAfterLoad = QStringLiteral("OnAfterLoadSourceFile");
const QString EvBeforeDel = QStringLiteral("OnBeforeDelSourceFile");
const QString EvAfterDel = QStringLiteral("OnAfterDelSourceFile");
const QString EvBeforeDelMany = QStringLiteral("OnBeforeDelSourceFiles");
const QString EvAfterDelMany = QStringLiteral("OnAfterDelSourceFiles");

QString ExtensionOf(const QString &name)
{
    // The folder is cut off first, so a dot in a folder name is not taken for an extension:
    // "v1.2/readme" gives an empty string, "Unit1.Main.PAS" gives ".pas".
    const QString bare = QFileInfo(name).fileName();
    const qsizetype dot = bare.lastIndexOf(u'.');
    return dot >= 0 ? bare.mid(dot).toLower() : QString();
}

QString WithLineBreaks(const QString &text)
{
    // The language texts hold a line break as a backslash followed by "n"; message boxes need the
    // real character.
    QString t = text;
    return t.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

} // namespace

// One batch of loading: the form import's shared state and the known files
// by name, so that a long list of names is matched in one pass.
struct TSourceFiles::TBatch
{
    TBatch(TSourceFiles &files)
        : Forms(files.S, files.FormOptions)
    {
        // The keys are the names as stored in the rows, relative to the project file. When two
        // rows share a name, emplace keeps the first.
        for (TVTNode *n : files.S.vstVCL.RootNode()->Children())
            Known.emplace(TVirtualTree<TVCLFileInfo>::DataOf(n).FileName, n->Handle());
    }
    TFormImportBatch Forms;
    std::unordered_map<QString, TNodeHandle, TNameHasher, TNameEqual> Known;
};

TSourceFiles::TSourceFiles(TMainState &state) : S(state) {}

QString TSourceFiles::SourceFilesFilter()
{
    return ff_vcl_files + u'|' + ff_dfm_files + u'|' + ff_pas_files + u'|' + FF_ALL_FILES;
}

bool TSourceFiles::IsFormExt(const QString &ext)
{
    return ext == QLatin1String(".dfm") || ext == QLatin1String(".lfm") || ext == QLatin1String(".fmx");
}

bool TSourceFiles::IsPascalExt(const QString &ext)
{
    return ext == QLatin1String(".pas") || ext == QLatin1String(".inc") || ext == QLatin1String(".dpr")
           || ext == QLatin1String(".pp") || ext == QLatin1String(".lpr");
}

QString TSourceFiles::AbsolutePath(TNodeHandle node) const
{
    const TVCLFileInfo *info = S.vstVCL.Data(node);
    return info ? LangFileAbsolutePath(info->FileName, CurrentProject.FileName) : QString();
}

TNodeHandle TSourceFiles::FindKnown(const QString &absolutePath) const
{
    // Outside a batch the rows are searched directly. Inside one the path is first made relative,
    // as the keys of Known are, and the handle is checked because an event handler may have
    // deleted the row meanwhile.
    if (!FBatch)
        return FindSourceFileNode(S, absolutePath);
    const auto it = FBatch->Known.find(LangFileRelativePath(absolutePath, CurrentProject.FileName));
    return it != FBatch->Known.end() && S.vstVCL.IsValid(it->second) ? it->second : NoNode;
}

void TSourceFiles::Note(TNodeHandle node)
{
    // Keeps Known up to date during a batch, so a name given twice in one list finds the row added
    // for its first occurrence. Without a batch there is nothing to update.
    if (FBatch)
        if (const TVCLFileInfo *info = S.vstVCL.Data(node))
            FBatch->Known.emplace(info->FileName, node);
}

void TSourceFiles::ApplyFilter()
{
    if (Hooks.ApplyItemsFilter)
        Hooks.ApplyItemsFilter();
    else
        S.Project().ApplyItemsFilter();
}

QString TSourceFiles::LoadError(TNodeHandle node) const
{
    const auto it = FLoadErrors.find(node.Value);
    return it == FLoadErrors.end() ? QString() : it->second;
}

// ---------------------------------------------------------------- adding and loading

TNodeHandle TSourceFiles::AddSourceFile(const QString &fileName, TErrorList *errors)
{
    // A refusal leaves the list unchanged, and the caller sees it as an empty handle.
    if (!S.FireAppEvent(EvBeforeAdd, fileName))
        return NoNode;
    TNodeHandle node;
    TVCLFileInfo *info = S.vstVCL.AddChild(NoNode, &node);
    S.vstVCL.SetCheckType(node, TCheckType::ctCheckBox);
    S.vstVCL.SetCheckState(node, TCheckState::csCheckedNormal);
    info->FileName = LangFileRelativePath(fileName, CurrentProject.FileName);
    info->DisplayName = QFileInfo(fileName).fileName();
    info->FileExtension = ExtensionOf(fileName);
    info->NotFound = !QFileInfo(fileName).isFile();
    S.vstVCL.SetVisible(node, true);
    // The row is noted before loading, because loading fires events. From here on info is not used
    // again, since a handler may change the list and leave the pointer dangling.
    Note(node);
    // The result is not checked: a file that fails to load keeps its row, and its error can be
    // read through LoadError.
    LoadSourceFile(node, errors);
    S.FireAppEvent(EvAfterAdd, fileName, node);
    return node;
}

TNodeHandle TSourceFiles::AddSourceFiles(const QString &fileNames, TErrorList *errors)
{
    if (fileNames.isEmpty())
        return NoNode;
    QStringList names;
    // One separator is chosen for the whole text: line breaks before semicolons before commas. So
    // "a,b.dfm;c.dfm" gives "a,b.dfm" and "c.dfm". The add commands join with line feeds, which
    // keeps names containing a semicolon or comma whole.
    if (fileNames.contains(u'\n') || fileNames.contains(u'\r'))
        names = fileNames.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    else if (fileNames.contains(u';'))
        names = fileNames.split(u';');
    else
        names = fileNames.split(u',');

    TErrorList own;
    TErrorList &errs = errors ? *errors : own;
    TNodeHandle first;
    bool added = false;
    // The previous value is restored at the end and not simply cleared, so a caller that already
    // holds the check event keeps it held.
    const bool heldBefore = FCheckEventHeld;
    {
        TVTUpdateGuard g1(S.vstNavig), g2(S.vstLangs), g3(S.vstVCL);
        // Setting the check state of each new row must not run the items filter through
        // vstVCLChecked; ApplyFilter runs once after the loop instead.
        FCheckEventHeld = true;
        S.Window().SetStatusText(pg_loadingitems);
        S.Window().SetStatusProgress(0);
        TBatch batch(*this);
        // FBatch points to a local object, so the outer pointer has to be back in place before
        // this block ends. FindKnown, Note and LoadSourceFile use the batch through it.
        TBatch *outer = FBatch;
        FBatch = &batch;
        const int count = int(names.size());
        for (int i = 0; i < count; ++i) {
            const QString &name = names[i];
            if (!name.isEmpty()) {
                const QString path = LangFileAbsolutePath(name, CurrentProject.FileName);
                TNodeHandle node = FindKnown(path);
                // A file already in the list is not loaded again, though it can still become the
                // row that is focused at the end.
                if (!node) {
                    node = AddSourceFile(path, &errs);
                    added |= bool(node);
                }
                if (!first)
                    first = node;
            }
            // Empty names advance the progress too. Three names give 33, 67 and 100.
            S.Window().SetStatusProgress(int(std::lround(double(i + 1) / count * 100)));
        }
        FBatch = outer;
    }
    FCheckEventHeld = heldBefore;
    // The handle can be empty, or its row may have been removed by an event handler during the
    // loop.
    if (S.vstVCL.IsValid(first)) {
        S.vstVCL.ClearSelection();
        S.vstVCL.SetSelected(first, true);
        S.vstVCL.SetFocusedNode(first);
    }
    S.Window().SetStatusText(QString());
    S.Window().SetStatusProgress(0);
    // A list holding only known files changes nothing, so the project is not marked modified and
    // the filter is not run.
    if (added) {
        S.SetModified(true);
        S.RecountTagUsage();
        ApplyFilter();
    }
    // A caller that passed its own list shows the errors itself.
    if (!errors && !own.IsEmpty())
        TMainState::ShowErrorList(own);
    return first;
}

bool TSourceFiles::LoadSourceFile(TNodeHandle node, TErrorList *errors)
{
    TVCLFileInfo *info = S.vstVCL.Data(node);
    if (!info)
        return false;
    // The traces of an earlier load go first, so a file that has been repaired does not keep its
    // old error.
    FLoadErrors.erase(node.Value);
    info->FileAge = 0;
    const QString path = AbsolutePath(node);
    const QFileInfo fi(path);
    info->NotFound = !fi.isFile();
    // The event stands first in the condition, so it is fired for a missing file as well.
    if (!S.FireAppEvent(EvBeforeLoad, path, node) || info->NotFound)
        return false;
    info = S.vstVCL.Data(node); // an extension may have changed the list
    if (!info)
        return false;
    info->FileAge = int32_t(fi.lastModified().toSecsSinceEpoch());

    TErrorList local;
    const QString ext = ExtensionOf(path);
    // A file with any other extension is not read; it stays in the list and counts as loaded.
    if (IsFormExt(ext) || IsPascalExt(ext)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            local.AddError(path, file.errorString());
        } else if (IsFormExt(ext)) {
            const QByteArray form = file.readAll();
            // No form class means source mode, with the row as the source file of the items.
            // Inside a batch the forms share its item cache and index; otherwise each call is a
            // batch of its own.
            file.close();
            // ImportFormText reads text and binary forms alike.
            ImportFormText(S, form, node, path, NoNode, std::nullopt, local, FBatch ? &FBatch->Forms : nullptr);
        } else {
            // The file was opened only to report one that cannot be read; ExtractSourceStrings
            // gets the path and not the open file.
            file.close();
            ExtractSourceStrings(S, path, node);
        }
    }
    S.FireAppEvent(EvAfterLoad, path, node);
    // NotFound also marks a file that exists but failed to load, which greys its row, while the
    // stored text appears in its hint. The row is looked up again because the event before this
    // may have removed it.
    if (local.HasErrors()) {
        if (TVCLFileInfo *again = S.vstVCL.Data(node))
            again->NotFound = true;
        FLoadErrors[node.Value] = local.Errors().join(u'\n');
        if (errors)
            errors->Append(local);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- deleting

bool TSourceFiles::DeleteItemsOf(const std::vector<TNodeHandle> &sources, bool all, bool withUpdate)
{
    // Handles are compared by value through a set, so one pass over the items serves any number of
    // files.
    std::unordered_set<uint32_t> keys;
    for (TNodeHandle h : sources)
        keys.insert(h.Value);
    std::vector<TNodeHandle> rows;
    for (TVTNode *n : S.vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        // Items with a language file are kept even when their source file goes; only those
        // existing solely through the source are removed. Rows are gathered first, as deleting
        // would disturb the child list being walked.
        if ((all || keys.count(item.SourceFile.Value)) && !LangItemHasLangFile(&item))
            rows.push_back(n->Handle());
    }
    if (rows.empty())
        return false;
    // Without withUpdate the caller must hold the update guards and clear the item cache itself,
    // as acDelVCLExecute does.
    if (withUpdate) {
        TVTUpdateGuard g1(S.vstNavig), g2(S.vstLangs);
        S.DeleteItemNodes(rows);
        S.ClearItemCache();
    } else {
        S.DeleteItemNodes(rows);
    }
    return true;
}

bool TSourceFiles::DelVCLOnlyItems(TNodeHandle sourceNode, bool withUpdate)
{
    // An empty handle means the items of every source file, hence the check in DeleteSourceFile
    // before it calls this.
    return DeleteItemsOf({sourceNode}, !sourceNode, withUpdate);
}

bool TSourceFiles::DeleteSourceFile(TNodeHandle node, bool &itemsDeleted, bool withUpdate)
{
    itemsDeleted = false;
    const TVCLFileInfo *info = S.vstVCL.Data(node);
    // A row that no longer resolves must not reach DelVCLOnlyItems, where
    // none stands for every item.
    if (!info)
        return false;
    // The name is copied because info dies with the row, while the closing event still needs it.
    const QString name = info->FileName;
    if (!S.FireAppEvent(EvBeforeDel, name, node))
        return false;
    // The optional lets the guard last until the function returns, and only when it was asked for.
    std::optional<TVTUpdateGuard> update;
    if (withUpdate)
        update.emplace(S.vstVCL);
    // Items go before the row, while the handle they refer to still names an existing file.
    // itemsDeleted reports whether any were removed, separately from the result.
    itemsDeleted = DelVCLOnlyItems(node, withUpdate);
    S.vstVCL.DeleteNode(node);
    FLoadErrors.erase(node.Value);
    S.FireAppEvent(EvAfterDel, name);
    return true;
}

void TSourceFiles::acDelVCLExecute()
{
    const std::vector<TNodeHandle> rows = S.vstVCL.GetSelectedNodes();
    if (rows.empty())
        return;
    QStringList fileNames;
    QString listed;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TVCLFileInfo *f = S.vstVCL.Data(rows[i]);
        fileNames << f->FileName;
        // The question names at most 16 files. A seventeenth adds one "..." line, and further ones
        // add nothing.
        if (i < 16)
            listed += f->DisplayName + QStringLiteral(",\n");
        else if (i == 16)
            listed += QStringLiteral("... \n");
    }
    // Drops the last separator: two characters after a name, so "A,\nB,\n" becomes "A,\nB", but
    // just the line feed after the "..." line.
    listed.chop(listed.endsWith(QStringLiteral(",\n")) ? 2 : 1);
    const QString question = WithLineBreaks(msg_removeitems) + QStringLiteral("\n\n(") + listed + u')';
    if (MessageDlgEx(QString(), question, TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return;
    if (!S.FireAppEvent(EvBeforeDelMany, fileNames.join(u';')))
        return;

    // The row to focus is found before the deletion, as the deleted rows have no siblings to ask
    // afterwards: the one after the last selected row, else the one before the first.
    TNodeHandle focusAfter = S.vstVCL.GetNextSibling(rows.back());
    if (!focusAfter)
        focusAfter = S.vstVCL.GetPreviousSibling(rows.front());

    // Every accepted file goes, and their items in one pass over the grid.
    QStringList deleted;
    std::vector<TNodeHandle> accepted;
    {
        TVTUpdateGuard g1(S.vstVCL), g2(S.vstNavig), g3(S.vstLangs);
        // Each file can be refused separately, so only the accepted ones lose their items and
        // rows.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (const TVCLFileInfo *f = S.vstVCL.Data(*it); f && S.FireAppEvent(EvBeforeDel, f->FileName, *it))
                accepted.push_back(*it);
        // The "all" flag stays false, so when every file was refused the empty list matches
        // nothing and no item is deleted.
        DeleteItemsOf(accepted, false, false);
        for (TNodeHandle h : accepted) {
            const QString name = S.vstVCL.Data(h)->FileName;
            FLoadErrors.erase(h.Value);
            // The rows are walked backwards, so prepending puts the names in their original order
            // again. For A, B, C the accepted rows are C, B, A and deleted is A, B, C.
            deleted.prepend(name);
        }
        S.vstVCL.DeleteNodes(accepted);
        // Walking the list backwards fires these events in the same order as the ones asking for
        // permission.
        for (auto it = deleted.crbegin(); it != deleted.crend(); ++it)
            S.FireAppEvent(EvAfterDel, *it);
        // DeleteItemsOf was called without withUpdate, so clearing the cache is left to this
        // method; it must not keep rows that are gone.
        S.ClearItemCache();
    }
    if (deleted.isEmpty())
        return;
    // There is no such row when the whole list was deleted, and a handler may have removed it.
    if (S.vstVCL.IsValid(focusAfter)) {
        S.vstVCL.ClearSelection();
        S.vstVCL.SetFocusedNode(focusAfter);
        S.vstVCL.SetSelected(focusAfter, true);
    }
    S.SetModified(true);
    S.RecountTagUsage();
    if (Hooks.RefreshTips)
        Hooks.RefreshTips();
    else
        S.Project().RefreshTips();
    S.Window().ArrangeTipsPanel();
    if (Hooks.SetStatusPanelText)
        Hooks.SetStatusPanelText(2, ItemsCountText(S));
    if (Hooks.FocusNavigatorRoot)
        Hooks.FocusNavigatorRoot();
    S.FireAppEvent(EvAfterDelMany, deleted.join(u';'));
}

// ---------------------------------------------------------------- adding commands

void TSourceFiles::acAddVCLExecute()
{
    if (!Hooks.FilePrompts)
        return;
    QStringList files;
    int index = 0;
    // A cancelled dialog and an empty choice both end the command before anything changes.
    if (!Hooks.FilePrompts->OpenFiles(acAddVCLHint, DialogFilterToNameFilters(SourceFilesFilter()), index, files)
        || files.isEmpty())
        return;
    if (Hooks.ProcessMessages)
        Hooks.ProcessMessages();
    AddSourceFiles(files.join(u'\n'));
}

void TSourceFiles::acAddVCLFolderExecute()
{
    if (!Hooks.FilePrompts)
        return;
    // The dialog starts in the folder of the first selected file, else of the focused one, else of
    // the first in the list, and with an empty list in the folder of the project.
    TNodeHandle from;
    const std::vector<TNodeHandle> selected = S.vstVCL.GetSelectedNodes();
    if (!selected.empty())
        from = selected.front();
    else if (S.vstVCL.IsValid(S.vstVCL.FocusedNode()))
        from = S.vstVCL.FocusedNode();
    else
        from = S.vstVCL.GetFirst();
    QString folder;
    if (from)
        folder = QFileInfo(AbsolutePath(from)).absolutePath();
    else if (!CurrentProject.FileName.isEmpty())
        folder = QFileInfo(CurrentProject.FileName).absolutePath();
    if (!Hooks.FilePrompts->BrowseForFolder(acAddVCLFolderHint, folder) || folder.isEmpty())
        return;

    const QString filter = SourceFilesFilter();
    const QStringList descriptions = DialogFilterDescriptions(filter);
    QString kind = descriptions.value(0);
    if (!InputQueryEx(acAddVCLFolderHint, str_files_of_type, kind, false, false, &descriptions)
        || kind.trimmed().isEmpty())
        return;
    // The answer is either one of the offered descriptions, whose masks are looked up in the
    // filter, or masks typed by hand.
    QString masks = descriptions.contains(kind) ? GetFilterMask(filter, kind) : kind;
    // Typed masks may use commas and spaces: "*.pas, *.dfm" becomes "*.pas;*.dfm", and empty parts
    // are dropped.
    masks.replace(u',', u';');
    QStringList parts;
    for (const QString &m : masks.split(u';', Qt::SkipEmptyParts))
        if (!m.trimmed().isEmpty())
            parts << m.trimmed();
    QStringList files;
    GetFilesByMaskTree(folder, files, parts.join(u';'));
    if (files.isEmpty())
        return;
    if (Hooks.ProcessMessages)
        Hooks.ProcessMessages();
    AddSourceFiles(files.join(u'\n'));
}

// ---------------------------------------------------------------- opening

bool TSourceFiles::OpenSourceFile(const QString &absolutePath)
{
    if (!QFileInfo(absolutePath).isFile())
        return false;
    const QString ext = ExtensionOf(absolutePath);
    // The desktop's handler of anything else might run it.
    if (!IsFormExt(ext) && !IsPascalExt(ext)) {
        MessageDlgEx(QString(), QStringLiteral("Only form files and Pascal sources can be opened:\n\"%1\"")
                                    .arg(absolutePath),
                     TMsgDlgType::mtError);
        return false;
    }
    QString target = absolutePath;
    if (IsFormExt(ext)) {
        // A form is opened through the unit beside it: "Main.dfm" leads to "Main.pas", else
        // "Main.pp", else the form itself. ExtensionOf changes only the case, so cutting by its
        // length also works for "Main.DFM".
        const QString stem = absolutePath.left(absolutePath.size() - ext.size());
        for (const char *unitExt : {".pas", ".pp"})
            if (QFileInfo(stem + QLatin1String(unitExt)).isFile()) {
                target = stem + QLatin1String(unitExt);
                break;
            }
    }
    QString errorText;
    // Without the hook nothing can be opened, and the user gets the general message below.
    const bool ok = Hooks.OpenDocument ? Hooks.OpenDocument(target, errorText) : false;
    if (!ok) {
        if (errorText.isEmpty())
            errorText = QStringLiteral("No program is set to open this file.");
        MessageDlgEx(QString(), errorText + QStringLiteral("\n\"") + target + u'"', TMsgDlgType::mtError);
    }
    return ok;
}

bool TSourceFiles::acOpenVCLExecute()
{
    const TNodeHandle node = S.vstVCL.FocusedNode();
    return S.vstVCL.IsValid(node) && OpenSourceFile(AbsolutePath(node));
}

bool TSourceFiles::acOpenVCL2Enabled() const
{
    // This command works on the items grid: the file is the one the focused item came from, not
    // the focused row of the source list.
    const TLangItem *item = S.Item(S.vstLangs.FocusedNode());
    return item && S.vstVCL.IsValid(item->SourceFile);
}

bool TSourceFiles::acOpenVCL2Execute()
{
    const TLangItem *item = S.Item(S.vstLangs.FocusedNode());
    return item && S.vstVCL.IsValid(item->SourceFile) && OpenSourceFile(AbsolutePath(item->SourceFile));
}

// ---------------------------------------------------------------- checks and display

void TSourceFiles::acCheckAllVCLExecute()
{
    // While the flag is set, vstVCLChecked returns at once, so the filter runs once after the loop
    // and not for every row.
    FCheckEventHeld = true;
    for (TVTNode *n : S.vstVCL.RootNode()->Children())
        S.vstVCL.SetCheckState(n->Handle(), TCheckState::csCheckedNormal);
    FCheckEventHeld = false;
    ApplyFilter();
}

void TSourceFiles::acInvCheckVCLExecute()
{
    FCheckEventHeld = true;
    // Any state other than csCheckedNormal becomes checked, so a row always ends in one of the two
    // plain states.
    for (TVTNode *n : S.vstVCL.RootNode()->Children())
        S.vstVCL.SetCheckState(n->Handle(), n->CheckState() == TCheckState::csCheckedNormal
                                                ? TCheckState::csUncheckedNormal
                                                : TCheckState::csCheckedNormal);
    FCheckEventHeld = false;
    ApplyFilter();
}

void TSourceFiles::vstVCLChecked(TNodeHandle node, bool shift)
{
    if (FCheckEventHeld || !S.vstVCL.IsValid(node))
        return;
    // With Shift the clicked file becomes the only checked one, whatever its state was. The flag
    // keeps the state changes made here from calling back into this method.
    if (shift) {
        FCheckEventHeld = true;
        for (TVTNode *n : S.vstVCL.RootNode()->Children())
            S.vstVCL.SetCheckState(n->Handle(), n->Handle() == node ? TCheckState::csCheckedNormal
                                                                    : TCheckState::csUncheckedNormal);
        FCheckEventHeld = false;
    }
    ApplyFilter();
}

void TSourceFiles::SortSourceFiles()
{
    // Ordered by display name in the user's locale without regard to case; folders play no part,
    // so files of the same name from different folders compare equal.
    S.vstVCL.SortChildren(NoNode, [](TVTNode *a, TVTNode *b) {
        return QString::localeAwareCompare(TVirtualTree<TVCLFileInfo>::DataOf(a).DisplayName.toLower(),
                                           TVirtualTree<TVCLFileInfo>::DataOf(b).DisplayName.toLower())
               < 0;
    });
}

QString TSourceFiles::Text(TNodeHandle node) const
{
    const TVCLFileInfo *info = S.vstVCL.Data(node);
    return info ? info->DisplayName : QString();
}

QString TSourceFiles::Hint(TNodeHandle node) const
{
    const TVCLFileInfo *info = S.vstVCL.Data(node);
    if (!info)
        return {};
    QString hint = info->DisplayName + QStringLiteral("\r\n") + info->FileName;
    // The error line is added only when the last load left one behind.
    const QString error = LoadError(node);
    if (!error.isEmpty())
        hint += QStringLiteral("\r\n") + error;
    return hint;
}

int TSourceFiles::ImageIndex(TNodeHandle node) const
{
    const TVCLFileInfo *info = S.vstVCL.Data(node);
    // IsFormExt compares exactly, which works because AddSourceFile stores the extension in lower
    // case. A row that no longer resolves gets the index of the other files.
    return info && IsFormExt(info->FileExtension) ? 23 : 53;
}

bool TSourceFiles::IsGreyed(TNodeHandle node) const
{
    const TVCLFileInfo *info = S.vstVCL.Data(node);
    // A selected row is never greyed, even when its file is missing or failed to load.
    return info && info->NotFound && !S.vstVCL.IsSelected(node);
}

TNodeHandle TSourceFiles::IncrementalSearch(const QString &text, TNodeHandle start)
{
    if (Hooks.SetStatusPanelText)
        Hooks.SetStatusPanelText(0, QStringLiteral("Searching for: ") + text);
    const auto &children = S.vstVCL.RootNode()->Children();
    const int count = int(children.size());
    // The start row itself is tested first, and without a valid one the search begins at the top.
    const int from = S.vstVCL.IsValid(start) ? S.vstVCL.IndexOf(start) : 0;
    for (int i = 0; i < count; ++i) {
        // The remainder wraps the search around: with five rows and a start at 3 the order is 3,
        // 4, 0, 1, 2. An empty list never enters the loop, so the division by count is not
        // reached.
        TVTNode *n = children[size_t((from + i) % count)];
        if (NameStartsWith(TVirtualTree<TVCLFileInfo>::DataOf(n).DisplayName, text))
            return n->Handle();
    }
    return NoNode;
}
