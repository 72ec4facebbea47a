/*
 * Keeps the project's list of language files: finding, sorting, adding, creating, renaming and
 * deleting rows, together with the files behind them. The commands of TLangFileActions ask the
 * user through the installed prompts and then call the free operations or change the row
 * themselves. Rows live in state.vstLangFiles and are named by handles, which the item values in
 * vstLangs also hold, so a row must be unbound there before it goes. Events and dialogs run
 * foreign code, so row pointers are fetched again after many of them. Changes end with the
 * modified flag, a new sort or banding, and optional hooks into the window.
 */
#include "core/LangFileList.h"

#include "core/LangConsts.h"
#include "core/LangFilePrompts.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "platform/vtree/VTreeUtils.h"
#include "util/FileBckUtils.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Not owned: the code here never deletes it, so whoever installs it must keep it alive until it is
// replaced. Null means there are no dialogs, and the commands that need one then give up.
ILangFilePrompts *GLangFilePrompts = nullptr;

// The characters Windows forbids in file names, plus ";" and ",", which AddLangFiles takes as
// separators between names.
const QString kInvalidFileNameChars = QStringLiteral("\\/:*?\"<>|;,");

// Returns the first match in tree order. The skip handle leaves one row out, so that a row's new
// name can be tested against the others without the row finding itself.
template <typename T, typename F>
TNodeHandle FindRow(const TVirtualTree<T> &tree, TNodeHandle skip, F match)
{
    for (TVTNode *n = tree.FirstNode(); n; n = tree.NextNode(n))
        if (n->Handle() != skip && match(TVirtualTree<T>::DataOf(n)))
            return n->Handle();
    return NoNode;
}

// Hooks are optional, and calling an empty std::function would throw std::bad_function_call.
void Call(const std::function<void()> &f)
{
    if (f)
        f();
}

// "Items: %d / %d" with the two numbers.
QString FormatCounts(const QString &format, int a, int b)
{
    // The second search starts only after the first number is in place, and digits can never form
    // a new "%d". With 5 and 120 the text becomes "Items: 5 / %d" and then "Items: 5 / 120". A
    // format with fewer placeholders just drops the numbers left over.
    QString r = format;
    const qsizetype first = r.indexOf(QLatin1String("%d"));
    if (first >= 0)
        r.replace(first, 2, QString::number(a));
    const qsizetype second = r.indexOf(QLatin1String("%d"));
    if (second >= 0)
        r.replace(second, 2, QString::number(b));
    return r;
}

// Works on a copy, because the global texts must stay in their escaped form.
QString Unescaped(const QString &text)
{
    QString r = text;
    UnescapeLangText(r);
    return r;
}

void ShowError(const QString &text)
{
    MessageDlgEx(QString(), text, TMsgDlgType::mtError);
}

} // namespace

// Hands back the previous prompts so that a caller, such as a test, can put them back afterwards.
ILangFilePrompts *SetLangFilePrompts(ILangFilePrompts *prompts)
{
    ILangFilePrompts *previous = GLangFilePrompts;
    GLangFilePrompts = prompts;
    return previous;
}

ILangFilePrompts *LangFilePrompts()
{
    return GLangFilePrompts;
}

// The reference is writable: the window fills in the hooks it supports and the others stay empty.
// Users of a hook therefore test it first, by Call or by hand.
TLangFileListHooks &LangFileListHooks()
{
    static TLangFileListHooks hooks;
    return hooks;
}

// ---------------------------------------------------------------- finders

TNodeHandle FindProjectNode(const TMainState &state, const QString &fileName, TNodeHandle skip)
{
    // An empty name finds nothing, even where a row has no file name yet. The other finders by
    // name keep the same rule.
    if (fileName.isEmpty())
        return NoNode;
    return FindRow(state.vstProjects, skip, [&](const TProjectInfo &p) { return SameName(p.FileName, fileName); });
}

TNodeHandle FindLangFileNode(const TMainState &state, const QString &fileName, TNodeHandle skip)
{
    if (fileName.isEmpty())
        return NoNode;
    return FindRow(state.vstLangFiles, skip, [&](const TLangFileInfo &f) { return SameName(f.FileName, fileName); });
}

// The search begins after start, so passing the last hit back in steps through the files of one
// language. A start that is no longer in the tree ends the search instead of beginning again at
// the top. An empty fileID accepts any ID.
TNodeHandle FindLangFileByLangCode(const TMainState &state, const QString &code, TNodeHandle start,
                                   const QString &fileID)
{
    const TVirtualTree<TLangFileInfo> &tree = state.vstLangFiles;
    TVTNode *n = start ? tree.Node(start) : tree.FirstNode();
    if (start) {
        if (!n)
            return NoNode;
        n = tree.NextNode(n);
    }
    for (; n; n = tree.NextNode(n)) {
        const TLangFileInfo &f = TVirtualTree<TLangFileInfo>::DataOf(n);
        if (SameName(f.LangCode, code) && (fileID.isEmpty() || SameName(f.FileID, fileID)))
            return n->Handle();
    }
    return NoNode;
}

// A source file may be stored relative to the project or with its full path, and with either
// slash. The name is therefore compared in three forms: as given, made absolute and made relative.
// Without a project file there is no base folder, and the three are the same.
TNodeHandle FindSourceFileNode(const TMainState &state, const QString &name, TNodeHandle skip)
{
    if (name.isEmpty())
        return NoNode;
    const QString project = CurrentProject.FileName;
    const QString absolute = project.isEmpty() ? name : GetRealFilePath(project, name);
    const QString relative = project.isEmpty() ? name : LangFileRelativePath(name, project);
    return FindRow(state.vstVCL, skip, [&](const TVCLFileInfo &f) {
        const QString stored = QString(f.FileName).replace(u'\\', u'/');
        return SameName(stored, QString(name).replace(u'\\', u'/')) || SameName(stored, absolute) ||
               SameName(stored, relative);
    });
}

TNodeHandle FindLibraryNode(const TMainState &state, const QString &fileName, TNodeHandle skip)
{
    if (fileName.isEmpty())
        return NoNode;
    return FindRow(state.vstLib, skip, [&](const TLibraryInfo &l) { return SameName(l.FileName, fileName); });
}

TNodeHandle TLangFileListLink::FindLangFileByLangCode(const QString &code, TNodeHandle start, const QString &fileID)
{
    // The leading "::" picks the free function; otherwise the name would resolve to this member,
    // which takes no state.
    return ::FindLangFileByLangCode(FState, code, start, fileID);
}

// ---------------------------------------------------------------- display

int LangFileSortColumn(const TMainState &state)
{
    // Anything but column 1 counts as column 0, including the negative value of a header without a
    // sort column. Sorting and banding both ask here and so agree on the column.
    return state.vstLangFiles.Header().SortColumn == 1 ? 1 : 0;
}

// The other column breaks ties, so the files of one language are ordered by ID and the files of
// one ID by language.
int CompareLangFileRows(const TLangFileInfo &a, const TLangFileInfo &b, int column)
{
    int r;
    if (column == 1) {
        r = CompareNames(a.LangCode, b.LangCode);
        if (r == 0)
            r = CompareNames(a.FileID, b.FileID);
    } else {
        r = CompareNames(a.FileID, b.FileID);
        if (r == 0)
            r = CompareNames(a.LangCode, b.LangCode);
    }
    return r;
}

QString LangFileRowText(const TLangFileInfo &info, int column)
{
    return column == 1 ? info.LangCode : info.FileID;
}

QString LangFileRowHint(const TLangFileInfo &info)
{
    QString hint = info.FileID + QStringLiteral(" (") + info.LangCode + u')';
    if (!info.FileName.isEmpty())
        hint += u'\n' + info.FileRelativePath;
    return hint;
}

// The order of the tests decides: a user file that is also NotNative gets the user file image.
int LangFileRowImageIndex(const TLangFileInfo &info)
{
    if (info.IsUserFile)
        return 34;
    if (info.NotNative)
        return 54;
    return 18;
}

// Descending uses r > 0, not the negation of r < 0, so equal rows are "not before" each other in
// both directions, as a sort comparison requires.
void SortLangFiles(TMainState &state)
{
    const int column = LangFileSortColumn(state);
    const bool descending = state.vstLangFiles.Header().SortDirection == TSortDirection::sdDescending;
    state.vstLangFiles.SortChildren(NoNode, [column, descending](TVTNode *a, TVTNode *b) {
        const int r = CompareLangFileRows(TVirtualTree<TLangFileInfo>::DataOf(a),
                                          TVirtualTree<TLangFileInfo>::DataOf(b), column);
        return descending ? r > 0 : r < 0;
    });
}

// Only neighbours are compared, so the rows must already be sorted by the same column. The band
// starts at 1 and flips on the first row, so the codes cs, cs, de, en get the bands 0, 0, 1, 0.
// The separate first flag makes that flip happen even when the first text is empty and so equals
// the initial previous.
void MarkLangFileGroups(TMainState &state)
{
    const int column = LangFileSortColumn(state);
    uint8_t band = 1;
    bool first = true;
    QString previous;
    for (TVTNode *n = state.vstLangFiles.FirstNode(); n; n = state.vstLangFiles.NextNode(n)) {
        TLangFileInfo &f = TVirtualTree<TLangFileInfo>::DataOf(n);
        const QString text = LangFileRowText(f, column);
        if (first || text != previous)
            band ^= 1;
        first = false;
        previous = text;
        f.GroupBand = band;
    }
    state.vstLangFiles.Invalidate();
}

void RefreshLangFileList(TMainState &state)
{
    SortLangFiles(state);
    MarkLangFileGroups(state);
}

// Allows just ASCII letters, digits, "-" and "_": "pt-BR" and "zh_CN" pass, while "pt.BR", "../x"
// and an empty code do not. LangFilePathWithID needs this because the code becomes part of a file
// name.
bool IsFileNameLangCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QString CleanLangFileID(const QString &fileID)
{
    return StripChars(fileID, kInvalidFileNameChars);
}

// Renaming "/p/app.de.lng" to the ID "main" gives "/p/main.de.lng". An ID that cleaning would
// alter is refused with an empty result rather than silently changed, so the ID in the row and the
// name on disk cannot drift apart. Callers pass the empty path on to MoveLangFileTo, which turns
// it into an error.
QString LangFilePathWithID(const TLangFileInfo &info, const QString &fileID)
{
    // The new name must stay a bare name inside the row's folder.
    if (fileID.isEmpty() || CleanLangFileID(fileID) != fileID)
        return {};
    if (!info.LangCode.isEmpty() && !IsFileNameLangCode(info.LangCode))
        return {};
    QString ext = QStringLiteral(".lng");
    // A file of a foreign format keeps its own ending, in lower case: "Texts.JSON" gives ".json",
    // and a name without a dot gives none.
    if (info.NotNative) {
        const QString name = QFileInfo(info.FileName).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        ext = dot >= 0 ? name.mid(dot).toLower() : QString();
    } else if (info.IsUserFile) {
        ext = QStringLiteral(".lngu");
    }
    const QString folder = QFileInfo(info.FileName).absolutePath();
    const QString code = info.LangCode.isEmpty() ? QString() : u'.' + info.LangCode;
    return folder + u'/' + fileID + code + ext;
}

namespace {

// Moves a row's file to newPath (when the file exists) without ever
// replacing a file, and points no row at a file that is already there or
// in the project. False with why when refused or failed; the row and the
// disk are then unchanged.
bool MoveLangFileTo(const TMainState &state, TNodeHandle row, const QString &newPath, QString &why)
{
    // The checks run from cheap to costly and the rename comes last, so a refusal has changed
    // nothing. The caller updates the row only after true.
    const TLangFileInfo *info = state.vstLangFiles.Data(row);
    if (!info)
        return false;
    if (newPath.isEmpty()) {
        why = QStringLiteral("not a valid file name");
        return false;
    }
    if (FindLangFileNode(state, newPath, row)) {
        why = QStringLiteral("\"%1\" is already a file of the project").arg(newPath);
        return false;
    }
    const QFileInfo target(newPath);
    // exists() follows a symbolic link and is false when its target is gone, so the link itself is
    // tested too.
    if (target.exists() || target.isSymLink()) {
        why = QStringLiteral("\"%1\" exists already").arg(newPath);
        return false;
    }
    // A row whose file is missing may still be renamed; then there is nothing to move and only the
    // row changes. QFile::rename refuses an existing target, which also covers a file that
    // appeared after the check above.
    if (QFileInfo(info->FileName).isFile()) {
        QFile file(info->FileName);
        if (!file.rename(newPath)) {
            why = file.errorString();
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- operations

TNodeHandle AddLangFiles(TMainState &state, const QString &names, TErrorList *errors)
{
    if (names.trimmed().isEmpty())
        return NoNode;
    // The strongest separator present wins: line breaks, then ";", then ",". The text
    // "a,b.lng;c.lng" gives "a,b.lng" and "c.lng", so joining names with line breaks keeps commas
    // and semicolons inside them intact.
    QStringList list;
    if (names.contains(u'\r') || names.contains(u'\n'))
        list = names.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    else if (names.contains(u';'))
        list = names.split(u';', Qt::SkipEmptyParts);
    else
        list = names.split(u',', Qt::SkipEmptyParts);

    IMainWindowLink &window = state.Window();
    window.SetStatusText(pg_loadingitems);
    window.SetStatusProgress(0);
    TNodeHandle result;
    bool added = false;
    {
        // The guard and the cache scope end with this block, before the list is sorted and
        // selected below.
        TVTUpdateGuard update(state.vstLangFiles);
        TItemCacheScope cache(state);
        int done = 0;
        for (const QString &raw : std::as_const(list)) {
            const QString name = LangFileAbsolutePath(raw.trimmed(), QString());
            ++done;
            if (name.isEmpty())
                continue;
            // A file already in the list is not loaded twice, but it can still become the row that
            // is selected and returned. A false answer from the event skips the name, and row
            // stays NoNode.
            TNodeHandle row = FindLangFileNode(state, name);
            if (!row && state.FireAppEvent(QStringLiteral("OnBeforeAddLangFile"), name)) {
                TLangFileInfo *info = state.vstLangFiles.AddChild(NoNode, &row);
                state.vstLangFiles.SetCheckType(row, TCheckType::ctCheckBox);
                state.vstLangFiles.SetCheckState(row, TCheckState::csCheckedNormal);
                // The name must be in the row before LoadLangFile, which gets only the handle. A
                // file missing on disk still gets its row, marked NotFound.
                SetLangFileInfoName(*info, name, CurrentProject.FileName);
                info->NotFound = !QFileInfo(name).isFile();
                LoadLangFile(state, row, errors);
                state.FireAppEvent(QStringLiteral("OnAfterAddLangFile"), name, row);
                added = true;
            }
            // The first valid row wins. The check is needed because a handler of
            // OnAfterAddLangFile may have removed the row again.
            if (!result && state.vstLangFiles.IsValid(row))
                result = row;
            // Skipped names count as done too, so the last of three gives 100 and the first gives
            // 33.
            window.SetStatusProgress(int(std::lround(double(done) / list.size() * 100)));
        }
    }
    RefreshLangFileList(state);
    if (result) {
        state.vstLangFiles.ClearSelection();
        state.vstLangFiles.SetSelected(result, true);
        state.vstLangFiles.SetFocusedNode(result);
    }
    window.SetStatusText(QString());
    Call(LangFileListHooks().HideStatusProgress);
    if (added) {
        state.SetModified(true);
        state.RecountTagUsage();
        Call(LangFileListHooks().ApplyItemsFilter);
    }
    return result;
}

// False means the row is gone or the event refused, and the file, the items and the row have not
// been touched. With refreshItself false the caller holds the update guards, clears the item cache
// and renews the bands, as acDelFileExecute does once for many rows. Setting the modified flag is
// left to the caller in either case.
bool DeleteLangFile(TMainState &state, TNodeHandle row, bool &itemsRemoved, bool deleteFile, bool refreshItself)
{
    itemsRemoved = false;
    const TLangFileInfo *info = state.vstLangFiles.Data(row);
    if (!info)
        return false;
    const QString fileName = info->FileName;
    if (!state.FireAppEvent(QStringLiteral("OnBeforeDelLangFile"), fileName, row))
        return false;
    // The event handler may have deleted the row, so the old pointer must not be used further. The
    // file name and the code are copied because they are needed after the row has gone.
    info = state.vstLangFiles.Data(row);
    if (!info)
        return false;
    const QString code = info->LangCode;
    {
        std::unique_ptr<TVTUpdateGuard> g1, g2, g3;
        if (refreshItself) {
            g1 = std::make_unique<TVTUpdateGuard>(state.vstNavig);
            g2 = std::make_unique<TVTUpdateGuard>(state.vstLangFiles);
            g3 = std::make_unique<TVTUpdateGuard>(state.vstLangs);
        }
        if (deleteFile && QFileInfo(fileName).isFile()) {
            bool backedUp = false;
            // A threshold above 1 keeps numbered copies, exactly 1 keeps a single backup, and 0 or
            // less makes none.
            if (AppSettings.BackupFiles) {
                if (AppSettings.BackupTrashold > 1)
                    backedUp = BackupFileNumbered(fileName, AppSettings.BackupTrashold);
                else if (AppSettings.BackupTrashold == 1)
                    backedUp = BackupFileBak(fileName);
            }
            // Into the trash (a symlink goes itself, its target stays);
            // without a trash only a file whose backup copy was written is
            // removed outright.
            const auto &trash = LangFileListHooks().MoveToTrash;
            const bool trashed = trash ? trash(fileName) : QFile::moveToTrash(fileName);
            if (!trashed && backedUp)
                QFile::remove(fileName);
        }

        // Unbinds the values of this file and notes the items left with nothing: no value in
        // another file and no source file. An item with a German text here and an English one
        // elsewhere only loses the German text. Nodes are deleted after the walk, because removing
        // them during it would disturb the iteration.
        std::vector<TNodeHandle> doomed;
        state.vstLangs.ForEachTop([&](TVTNode *n, TLangItem &item) {
            bool touched = false;
            bool bound = false;
            for (TLangItemTextValue &v : item.Values) {
                if (v.LangFile == row) {
                    v.LangFile = NoNode;
                    v.Text.clear();
                    touched = true;
                } else if (v.LangFile) {
                    bound = true;
                }
            }
            if (touched && !bound && !item.SourceFile)
                doomed.push_back(n->Handle());
        });
        if (!doomed.empty()) {
            state.DeleteItemNodes(doomed);
            itemsRemoved = true;
        }

        // The row must go before the search: otherwise it would find itself and the language
        // column would never be removed. The column stays while another file has the same code.
        state.vstLangFiles.DeleteNode(row);
        if (!FindLangFileByLangCode(state, code, NoNode, QString()))
            state.RemoveLangColumn(state.ColumnOfLangCode(code));
        if (refreshItself && itemsRemoved)
            state.ClearItemCache();
    }
    if (refreshItself)
        MarkLangFileGroups(state);
    state.FireAppEvent(QStringLiteral("OnAfterDelLangFile"), fileName);
    return true;
}

// Takes either a full file name or a bare ID. An unchanged name counts as success without marking
// the project as modified. False without errorText means that the row is gone or the text gave no
// usable name.
bool RenameLangFile(TMainState &state, TNodeHandle row, const QString &text, bool asFileName, QString *errorText)
{
    TLangFileInfo *info = state.vstLangFiles.Data(row);
    if (!info)
        return false;
    QString newPath, newID;
    if (asFileName) {
        newPath = LangFileAbsolutePath(text.trimmed(), CurrentProject.FileName);
        if (newPath.isEmpty())
            return false;
        if (SameName(newPath, info->FileName))
            return true;
        newID = ParseLangFileName(newPath).FileID;
    } else {
        newID = CleanLangFileID(text);
        if (newID.isEmpty())
            return false;
        if (newID == info->FileID)
            return true;
        newPath = LangFilePathWithID(*info, newID);
    }
    QString why;
    // The disk comes first: only when the move has worked are path, relative path and ID changed,
    // so a failure leaves row and file matching.
    if (!MoveLangFileTo(state, row, newPath, why)) {
        if (errorText)
            *errorText = why;
        return false;
    }
    info->FileName = newPath;
    info->FileRelativePath = LangFileRelativePath(newPath, CurrentProject.FileName);
    info->FileID = newID;
    state.SetModified(true);
    RefreshLangFileList(state);
    return true;
}

// Gives sorted entries such as "de=German". Files of one language with the same name share an
// entry, but two different names for one code give two.
void GetLangFileList(const TMainState &state, TStringList &list)
{
    list.Clear();
    list.SetCaseSensitive(false);
    list.SetDuplicates(TDuplicates::dupIgnore);
    list.SetSorted(true);
    state.vstLangFiles.ForEach(
        [&](TVTNode *, const TLangFileInfo &f) { list.Add(f.LangCode + u'=' + f.LangName); });
}

// Overwrites the three header values in each row that differs, whatever it held before;
// acPropsPRJExecute is more careful. The caller learns from the result whether to mark the project
// as modified.
bool SyncLangFilesInfo(TMainState &state)
{
    bool changed = false;
    state.vstLangFiles.ForEach([&](TVTNode *n, TLangFileInfo &f) {
        if (f.Version != CurrentProject.Version || f.Author != CurrentProject.Author ||
            f.Description != CurrentProject.Description) {
            f.Version = CurrentProject.Version;
            f.Author = CurrentProject.Author;
            f.Description = CurrentProject.Description;
            state.vstLangFiles.InvalidateNode(n->Handle());
            changed = true;
        }
    });
    return changed;
}

// ---------------------------------------------------------------- commands

void TLangFileActions::acAddFileExecute()
{
    ILangFilePrompts *prompts = LangFilePrompts();
    QStringList names;
    QString folder;
    // The dialog opens beside the focused file, or beside the project when no row is focused.
    if (const TLangFileInfo *f = S.vstLangFiles.Data(S.vstLangFiles.FocusedNode()))
        folder = QFileInfo(f->FileName).absolutePath();
    else if (!CurrentProject.FileName.isEmpty())
        folder = QFileInfo(CurrentProject.FileName).absolutePath();
    if (!prompts || !prompts->OpenLangFiles(AddFileHint, folder, names) || names.isEmpty())
        return;
    TErrorList errors;
    // Joined by line breaks, since file names may contain the other two separators.
    AddLangFiles(S, names.join(u'\n'), &errors);
    if (!errors.IsEmpty())
        ShowError(errors.Text());
}

// Adds a provisional row first, with language, author and ID taken from the focused file. Each way
// out before the row gets its final name has to delete it again, or an entry without a file would
// stay in the list.
void TLangFileActions::acNewFileExecute()
{
    ILangFilePrompts *prompts = LangFilePrompts();
    TLangFileInfo start;
    QString folder;
    if (const TLangFileInfo *f = S.vstLangFiles.Data(S.vstLangFiles.FocusedNode())) {
        start.LangCode = f->LangCode;
        start.LangName = f->LangName;
        start.Author = f->Author;
        start.BiDiRTL = f->BiDiRTL;
        start.FileID = f->FileID;
        if (QFileInfo(f->FileName).absoluteDir().exists())
            folder = QFileInfo(f->FileName).absolutePath();
    }
    if (folder.isEmpty() && !CurrentProject.FileName.isEmpty() &&
        QFileInfo(CurrentProject.FileName).absoluteDir().exists())
        folder = QFileInfo(CurrentProject.FileName).absolutePath();

    TNodeHandle row;
    TLangFileInfo *info = S.vstLangFiles.AddChild(NoNode, &row);
    S.vstLangFiles.SetCheckType(row, TCheckType::ctCheckBox);
    S.vstLangFiles.SetCheckState(row, TCheckState::csCheckedNormal);
    info->FileID = start.FileID;
    info->LangCode = start.LangCode;
    info->LangName = start.LangName;
    info->Version = QStringLiteral("1.0");
    info->Author = start.Author;
    info->BiDiRTL = start.BiDiRTL || IsRtlLangCode(start.LangCode);

    TLangFileInfo edited = *info;
    if (!prompts || !prompts->EditLangFileInfo(edited, true)) {
        S.vstLangFiles.DeleteNode(row);
        return;
    }
    // The suggestion for ID "app" and code "de" is "app.de.lng", or "app.de.lngu" for a user file.
    QString chosen = CleanLangFileID(edited.FileID) + u'.' + CleanLangFileID(edited.LangCode) + u'.' +
                     (edited.IsUserFile ? QStringLiteral("lngu") : QStringLiteral("lng"));
    if (!prompts->SaveLangFile(NewFileHint, folder, chosen) || chosen.isEmpty()) {
        S.vstLangFiles.DeleteNode(row);
        return;
    }
    // The second argument is the path of a file whose folder serves as the base, so a dummy name
    // "x" is added to the folder.
    chosen = LangFileAbsolutePath(chosen, folder.isEmpty() ? QString() : folder + QStringLiteral("/x"));
    if (FindLangFileNode(S, chosen, row) || !S.FireAppEvent(QStringLiteral("OnBeforeNewLangFile"), chosen)) {
        S.vstLangFiles.DeleteNode(row);
        return;
    }
    // Dialogs and the event have run since the row was made, so its pointer is fetched again.
    info = S.vstLangFiles.Data(row);
    *info = edited;
    info->SaveIni = nullptr;
    SetLangFileInfoName(*info, chosen, CurrentProject.FileName);
    // A chosen name without a code keeps the dialog's code.
    if (info->LangCode.isEmpty())
        info->LangCode = edited.LangCode.trimmed().toLower();
    TErrorList errors;
    // A failed write is reported but does not take the row back. The check on disk below then sets
    // NotFound, and a language column is added only when the file is really there.
    if (!WriteLangFileHeader(*info, &errors))
        ShowError(errors.Text());
    info = S.vstLangFiles.Data(row);
    info->NotFound = !QFileInfo(chosen).isFile();
    if (!info->NotFound)
        S.AddLangColumn(info->LangCode, info->LangName, info->BiDiRTL, true);

    S.SetModified(true);
    S.RecountTagUsage();
    S.vstLangFiles.SetVisible(row, true);
    RefreshLangFileList(S);
    S.vstLangFiles.ClearSelection();
    S.vstLangFiles.SetSelected(row, true);
    S.vstLangFiles.SetFocusedNode(row);
    S.FireAppEvent(QStringLiteral("OnAfterNewLangFile"), chosen, row);
}

bool TLangFileActions::acDelFileEnabled() const
{
    return S.vstLangFiles.SelectedCount() > 0;
}

void TLangFileActions::acDelFileExecute()
{
    const std::vector<TNodeHandle> rows = S.vstLangFiles.GetSelectedNodes();
    if (rows.empty())
        return;
    QStringList fileNames;
    QString listed;
    // Lists at most 16 files; the 17th adds a single "..." and later ones add nothing, so the
    // question stays readable. The names for the event are collected in full.
    for (size_t i = 0; i < rows.size(); ++i) {
        const TLangFileInfo *f = S.vstLangFiles.Data(rows[i]);
        fileNames << f->FileName;
        if (i < 16)
            listed += f->FileID + u'.' + f->LangCode + QStringLiteral(",\n");
        else if (i == 16)
            listed += QStringLiteral("... \n");
    }
    // Removes the trailing separator: two characters after a file, or just the line break after
    // "... ".
    listed.chop(listed.endsWith(QStringLiteral(",\n")) ? 2 : 1);
    const QString question = Unescaped(msg_removeitems) + QStringLiteral("\n\n(") + listed + u')';
    if (MessageDlgEx(QString(), question, TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return;
    if (!S.FireAppEvent(QStringLiteral("OnBeforeDelLangFiles"), fileNames.join(u';')))
        return;
    // A single file that is not on disk needs no question. The preset answer is No, so confirming
    // without reading removes rows but keeps the files.
    bool deleteFiles = false;
    if (rows.size() > 1 || QFileInfo(fileNames.front()).isFile())
        deleteFiles = MessageDlgEx(QString(), Unescaped(msg_dellangfile), TMsgDlgType::mtConfirmation,
                                   MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo)) == mrYes;

    // The next focus is chosen before deleting, while the siblings can still be asked. It is the
    // first unselected row after the last selected one, or else the nearest unselected row before
    // the first. With A, B, C, D and B and C selected it is D, and without D it is A.
    TNodeHandle focusAfter = S.vstLangFiles.GetNextSibling(rows.back());
    while (focusAfter && S.vstLangFiles.IsSelected(focusAfter))
        focusAfter = S.vstLangFiles.GetNextSibling(focusAfter);
    if (!focusAfter) {
        focusAfter = S.vstLangFiles.GetPreviousSibling(rows.front());
        while (focusAfter && S.vstLangFiles.IsSelected(focusAfter))
            focusAfter = S.vstLangFiles.GetPreviousSibling(focusAfter);
    }

    QStringList deleted;
    bool anyRemoved = false;
    {
        // One set of guards spans the whole batch, hence refreshItself is false in the calls
        // below.
        TVTUpdateGuard g1(S.vstNavig), g2(S.vstLangFiles), g3(S.vstLangs);
        // Runs from last to first, and prepend restores the list order for the closing event. A
        // row may have been removed by a handler meanwhile, so each one is looked up again.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            const TLangFileInfo *f = S.vstLangFiles.Data(*it);
            if (!f)
                continue;
            const QString name = f->FileName;
            bool removed = false;
            if (DeleteLangFile(S, *it, removed, deleteFiles, false))
                deleted.prepend(name);
            anyRemoved |= removed;
        }
        if (anyRemoved)
            S.ClearItemCache();
    }
    MarkLangFileGroups(S);
    // When the event refused each row nothing has changed, so the project is not marked as
    // modified.
    if (deleted.isEmpty())
        return;
    if (S.vstLangFiles.IsValid(focusAfter)) {
        S.vstLangFiles.ClearSelection();
        S.vstLangFiles.SetSelected(focusAfter, true);
        S.vstLangFiles.SetFocusedNode(focusAfter);
    }
    S.SetModified(true);
    S.RecountTagUsage();
    S.Window().ArrangeTipsPanel();
    if (LangFileListHooks().SetStatusPanelText)
        LangFileListHooks().SetStatusPanelText(
            2, FormatCounts(str_items_count, S.vstLangs.VisibleCount(), S.vstLangs.RootNodeCount()));
    Call(LangFileListHooks().FocusNavigatorRoot);
    S.FireAppEvent(QStringLiteral("OnAfterDelLangFiles"), deleted.join(u';'));
}

bool TLangFileActions::acPropsLFEnabled() const
{
    return S.vstLangFiles.IsValid(S.vstLangFiles.FocusedNode());
}

// Edits a copy, so Cancel leaves the row alone. What the dialog does not own, such as path, code
// and check results, is taken back from the row before the copy is stored.
void TLangFileActions::acPropsLFExecute()
{
    const TNodeHandle row = S.vstLangFiles.FocusedNode();
    TLangFileInfo *info = S.vstLangFiles.Data(row);
    ILangFilePrompts *prompts = LangFilePrompts();
    if (!info || !prompts)
        return;
    const QString oldID = info->FileID, oldName = info->LangName;
    const bool oldRtl = info->BiDiRTL;
    TLangFileInfo edited = *info;
    if (!prompts->EditLangFileInfo(edited, false))
        return;
    info = S.vstLangFiles.Data(row);
    if (!info)
        return;
    edited.SaveIni = nullptr;
    // The dialog edits the header; the file's place follows the ID below.
    edited.FileName = info->FileName;
    edited.FileRelativePath = info->FileRelativePath;
    edited.LangCode = info->LangCode;
    edited.IsUserFile = info->IsUserFile;
    edited.NotNative = info->NotNative;
    edited.NotFound = info->NotFound;
    edited.GroupBand = info->GroupBand;
    edited.FileID = CleanLangFileID(edited.FileID);
    if (edited.FileID.isEmpty())
        edited.FileID = oldID;
    *info = edited;
    S.SetModified(true);

    // info still has the old path here, which supplies the folder and the ending for the new one.
    // If the move fails only the ID goes back; the other edits stay.
    if (info->FileID != oldID) {
        const QString oldPath = info->FileName;
        const QString newPath = LangFilePathWithID(*info, info->FileID);
        QString why;
        if (!MoveLangFileTo(S, row, newPath, why)) {
            ShowError(QStringLiteral("Cannot rename file!\n\n") + oldPath + QStringLiteral("\n->\n") + newPath);
            info->FileID = oldID;
        } else {
            info->FileName = newPath;
            info->FileRelativePath = LangFileRelativePath(newPath, CurrentProject.FileName);
            RefreshLangFileList(S);
        }
    }
    const int column = S.ColumnOfLangCode(info->LangCode);
    // Column 0 is not a language column, so only a positive result is used. The caption reads like
    // "German (de)".
    if (column > 0 && info->LangName != oldName) {
        const QString caption = info->LangName + QStringLiteral(" (") + info->LangCode + u')';
        S.vstLangs.Header().Modify(column, [&](TVTColumn &c) { c.Text = caption; });
    }
    if (column > 0 && info->BiDiRTL != oldRtl) {
        const bool rtl = info->BiDiRTL;
        S.vstLangs.Header().Modify(column, [rtl](TVTColumn &c) {
            c.BiDiMode = rtl ? TBiDiMode::bdRightToLeft : TBiDiMode::bdLeftToRight;
        });
    }
    S.vstLangFiles.InvalidateNode(row);
}

// Takes the text typed into the row as a new ID. The reason is added to the message only if there
// is one: a text that cleans to nothing fails without it.
void TLangFileActions::vstLangFilesNewText(TNodeHandle row, const QString &text)
{
    const TLangFileInfo *info = S.vstLangFiles.Data(row);
    if (!info || text.isEmpty())
        return;
    const QString oldID = info->FileID;
    QString why;
    if (!RenameLangFile(S, row, text, false, &why))
        ShowError(QStringLiteral("Cannot rename file!\n\n") + oldID + QStringLiteral("\n -> \n") + text +
                  (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
}

void TLangFileActions::acPropsPRJExecute()
{
    ILangFilePrompts *prompts = LangFilePrompts();
    if (!prompts)
        return;
    // The old values are needed after the dialog, because only rows that still hold them follow
    // the project. When the version goes from 1.0 to 1.1, a file at 1.0 moves along while one at
    // 2.0 keeps its own.
    const QString oldVersion = CurrentProject.Version, oldAuthor = CurrentProject.Author,
                  oldDescription = CurrentProject.Description;
    const uint8_t oldPlatform = CurrentProject.APlatform;
    const bool oldSync = CurrentProject.ShowSrcSyncInfos;
    TStringList langs;
    GetLangFileList(S, langs);
    TProjectInfo edited = CurrentProject;
    if (!prompts->EditProjectInfo(edited, langs))
        return;
    CurrentProject = edited;
    S.SetModified(true);
    S.vstLangFiles.ForEach([&](TVTNode *, TLangFileInfo &f) {
        if (CurrentProject.Version != oldVersion && f.Version == oldVersion)
            f.Version = CurrentProject.Version;
        if (CurrentProject.Author != oldAuthor && f.Author == oldAuthor)
            f.Author = CurrentProject.Author;
        if (CurrentProject.Description != oldDescription && f.Description == oldDescription)
            f.Description = CurrentProject.Description;
    });
    Call(LangFileListHooks().RepaintGridHeader);
    if (CurrentProject.APlatform != oldPlatform)
        Call(LangFileListHooks().RepaintNavigator);
    if (CurrentProject.ShowSrcSyncInfos != oldSync)
        S.Window().RepaintGrid();
}

// Lets the user edit the project and its list of languages, then creates a file for each listed
// code without a column. False means no prompts or Cancel, with the project unchanged. Errors from
// creating files are shown at the end, and the result is still true because the properties have
// been accepted.
bool TLangFileActions::NewProjectProperties()
{
    ILangFilePrompts *prompts = LangFilePrompts();
    if (!prompts)
        return false;
    TStringList langs;
    GetLangFileList(S, langs);
    TProjectInfo edited = CurrentProject;
    if (!prompts->EditProjectInfo(edited, langs))
        return false;
    CurrentProject = edited;
    TErrorList errors;
    for (int i = 0; i < langs.Count(); ++i)
        if (S.ColumnOfLangCode(langs.Names(i)) <= 0)
            CreateLanguageFile(S, langs.Names(i), langs.ValueFromIndex(i), false, false, &errors);
    S.SetModified(true);
    S.RecountTagUsage();
    MarkLangFileGroups(S);
    if (!S.vstLangFiles.IsValid(S.vstLangFiles.FocusedNode())) {
        // Without a focused row the first visible one is taken, or the first of all when none is
        // visible.
        TNodeHandle first = S.vstLangFiles.GetFirst();
        for (TNodeHandle n = first; n; n = S.vstLangFiles.GetNextSibling(n))
            if (S.vstLangFiles.IsVisible(n)) {
                first = n;
                break;
            }
        if (first) {
            S.vstLangFiles.ClearSelection();
            S.vstLangFiles.SetSelected(first, true);
            S.vstLangFiles.SetFocusedNode(first);
        }
    }
    if (!errors.IsEmpty())
        ShowError(errors.Text());
    return true;
}

bool TLangFileActions::acCheckAllLFEnabled() const
{
    return S.vstLangFiles.VisibleCount() > 0;
}

void TLangFileActions::acCheckAllLFExecute()
{
    SetCheckStateAll(S.vstLangFiles, TCheckState::csCheckedNormal, false);
    Call(LangFileListHooks().ApplyItemsFilter);
}

void TLangFileActions::acInvCheckLFExecute()
{
    InvertCheckStateAll(S.vstLangFiles, false);
    Call(LangFileListHooks().ApplyItemsFilter);
}

// Shift while checking a row leaves it as the only checked one; Shift while unchecking does not
// touch the others. The filter runs once, after the loop.
void TLangFileActions::vstLangFilesChecked(TNodeHandle row, bool shift)
{
    if (shift && S.vstLangFiles.CheckState(row) == TCheckState::csCheckedNormal) {
        TVTUpdateGuard update(S.vstLangFiles);
        S.vstLangFiles.ForEach([&](TVTNode *n, TLangFileInfo &) {
            if (n->Handle() != row)
                S.vstLangFiles.SetCheckState(n->Handle(), TCheckState::csUncheckedNormal);
        });
    }
    Call(LangFileListHooks().ApplyItemsFilter);
}

// A click on the current column turns the direction round; a click on the other one switches to it
// and keeps the direction.
void TLangFileActions::vstLangFilesHeaderClick(int column)
{
    TVTHeader &h = S.vstLangFiles.Header();
    const int current = LangFileSortColumn(S);
    if (column == current)
        h.SortDirection = h.SortDirection == TSortDirection::sdAscending ? TSortDirection::sdDescending
                                                                          : TSortDirection::sdAscending;
    else
        h.SortColumn = column == 1 ? 1 : 0;
    // With no column set, a click on column 0 takes the first branch, which leaves SortColumn
    // negative; it is made 0 here.
    if (h.SortColumn < 0)
        h.SortColumn = 0;
    RefreshLangFileList(S);
}
