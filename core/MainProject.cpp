// The project lifecycle: opening, saving, closing and starting projects.
#include "core/GlobalUtils.h"
#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/ProjectCommands.h"
#include "core/ProjectFile.h"
#include "core/ProjectPrompts.h"
#include "core/UserPrompts.h"
#include "util/ErrorList.h"
#include "util/FileBckUtils.h"
#include "util/NameCompare.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QUrl>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <unordered_map>
#include <unordered_set>

using namespace projectfile;

namespace {

// The errors of an operation: the caller's list, or one shown when the
// operation ends.
class TErrorTarget
{
public:
    explicit TErrorTarget(TErrorList *given) : FGiven(given) {}
    // Shows the collected errors on every way out of the function that holds this object, early
    // returns included, but just when the caller passed no list; a given list is left for the
    // caller to show.
    ~TErrorTarget()
    {
        if (!FGiven && !FOwn.IsEmpty())
            TMainState::ShowErrorList(FOwn);
    }
    TErrorList &List() { return FGiven ? *FGiven : FOwn; }

private:
    TErrorList *FGiven;
    TErrorList FOwn;
};

// A path stored relative to the old project file, made relative to the
// new one (unchanged when there was no old one or nothing moved).
QString RebasePath(const QString &path, const QString &oldProject, const QString &newProject)
{
    // With no old project file there is no folder to resolve against, and within the same folder
    // the relative path still holds, so both cases return the path as stored. Otherwise, with the
    // project going from /p/a to /p/b/c, a path meaning /p/src/U.pas is resolved against /p/a and
    // written relative to /p/b/c.
    if (path.isEmpty() || oldProject.isEmpty() || QFileInfo(oldProject).absolutePath() ==
                                                      QFileInfo(newProject).absolutePath())
        return path;
    const QString absolute = LangFileAbsolutePath(path, oldProject);
    // Backslashes are turned round just for this test; an absolute path does not depend on the
    // project's folder and goes back exactly as written.
    if (QDir::isAbsolutePath(QString(path).replace(u'\\', u'/')))
        return path;
    return LangFileRelativePath(absolute, newProject);
}

QString NameWithExtension(const QString &path)
{
    // Stored paths may use either separator, and QFileInfo splits at a backslash only on Windows,
    // so the later of the two is searched by hand: src\Unit1.pas gives 3 and then Unit1.pas. With
    // no separator both searches give -1 and the whole path is the name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

QString TitleOf(const QString &fileName)
{
    // Cuts just the last suffix: /p/my.app.zpj becomes my.app.
    return QFileInfo(fileName).completeBaseName();
}

} // namespace

// ---------------------------------------------------------------- helpers

bool IProjectLink::OpenInEditor(const QString &fileName)
{
    // QDesktopServices needs a QGuiApplication. A headless run, or one without an application
    // object, reports that no editor was started.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void TMainState::ShowErrorList(const TErrorList &errors)
{
    if (errors.IsEmpty())
        return;
    MessageDlgEx(QString(), errors.Text(), errors.HasErrors() ? TMsgDlgType::mtError : TMsgDlgType::mtWarning);
}

void TMainState::SortItemsByID()
{
    // Within one kind, natural order puts Item2 before Item10, where a plain text comparison would
    // put Item10 first.
    vstLangs.SortChildren(NoNode, [](TVTNode *a, TVTNode *b) {
        const TLangItem &ia = TVirtualTree<TLangItem>::DataOf(a);
        const TLangItem &ib = TVirtualTree<TLangItem>::DataOf(b);
        if (ia.Kind != ib.Kind)
            return ia.Kind < ib.Kind;
        return CompareNatural(ia.ID, ib.ID) < 0;
    });
    vstLangs.Header().SortColumn = 0;
    vstLangs.Header().SortDirection = TSortDirection::sdAscending;
}

QStringList TMainState::ProjectFormIDs() const
{
    QStringList forms;
    if (Navigator().ListFormIDs(forms))
        return forms;
    std::unordered_set<QString, TNameHasher, TNameEqual> seen;
    for (TVTNode *n : vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        if (item.Kind != likProperty)
            continue;
        // The form is the text before the first dot: Form1.Panel.Caption gives Form1. With no dot
        // (-1) or a leading dot (0) there is no form name, and the item is passed over.
        const qsizetype dot = item.ID.indexOf(u'.');
        if (dot <= 0)
            continue;
        const QString form = item.ID.left(dot);
        if (seen.insert(form).second)
            forms << form;
    }
    return forms;
}

// ---------------------------------------------------------------- closing

bool TMainState::QuerySaveChanges()
{
    if (!CurrentProject.Modified)
        return true;
    const QString title = CurrentProject.Title.isEmpty() ? STR_UNTITLED : CurrentProject.Title;
    QString text = MSG_CLOSECONFIRM;
    text.replace(QStringLiteral("%s"), title);
    const int r = MessageDlgEx(QString(), text, TMsgDlgType::mtConfirmation,
                               MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
                                          TMsgDlgBtn::mbYes));
    if (r == mrNo)
        return true;
    // A project without a file name gets the save dialog here. Cancelling that dialog or a failed
    // write returns false, which also stops the close, so the changes stay in memory.
    if (r == mrYes)
        return SaveProject(false, QString());
    return false; // cancelled, or nobody to ask: nothing is lost
}

bool TMainState::CloseProject(bool refresh)
{
    Project().StopTimers();
    if (!QuerySaveChanges())
        return false;
    // Comes after the question, because SaveProject still needs the file name, paths and command
    // held here.
    ClearProjectInfo(&CurrentProject);
    {
        TVTUpdateGuard files(vstLangFiles), sources(vstVCL), grid(vstLangs);
        vstLangFiles.Clear();
        vstVCL.Clear();
        vstLangs.Clear();
        ClearItemCache();
        ClearBookmarks();
        Project().ResetATPanel();
        vstLangs.SetFocusedColumn(0);
        TVTHeader &header = vstLangs.Header();
        // Language columns go from the last to the first, so no index shifts under the loop;
        // column 0, the ID column, stays.
        while (header.Count() > 1)
            header.Delete(header.Count() - 1);
        header.SortColumn = 0;
        header.SortDirection = TSortDirection::sdAscending;
    }
    {
        TVTUpdateGuard navig(vstNavig);
        Project().ResetNavigator();
    }
    Window().ModifiedChanged(false);
    // Callers that go on to fill a project pass false and run these refreshes themselves once the
    // new content is in place.
    if (refresh) {
        Project().ApplyItemsFilter();
        Project().RefreshTips();
        Project().UpdateMainCaption();
    }
    return true;
}

bool TMainState::NewProject()
{
    if (!CloseProject(false))
        return false;
    CurrentProject.Version = QStringLiteral("1.0");
    Project().ApplyItemsFilter();
    Project().RefreshTips();
    Project().UpdateMainCaption();
    return true;
}

// ---------------------------------------------------------------- opening

struct TMainState::TProjectSteps
{
    // Fills the trees from a project file read whole.
    static void Apply(TMainState &s, const TProjectFileContent &content, const QString &file, TErrorList &errors);
    static void ApplyTags(TMainState &s, const TProjectFileContent &content);
    static void ApplyColumns(TMainState &s, const TProjectFileContent &content);
};

// Appends to the trees without clearing them, so CloseProject has to come first. The order inside
// matters: the files bring the rows, bookmarks and tags then look up those rows, and column widths
// and positions go last. An exception leaves what was loaded so far; OpenProject catches it.
void TMainState::TProjectSteps::Apply(TMainState &s, const TProjectFileContent &content, const QString &file,
                                      TErrorList &errors)
{
    s.Window().SetStatusText(pg_loading_project);
    s.Window().SetStatusProgress(0);
    TVTUpdateGuard files(s.vstLangFiles), sources(s.vstVCL), tags(s.vstTags), grid(s.vstLangs),
        navig(s.vstNavig);
    TItemCacheScope cache(s);
    FormParserBatchFlag = false;

    CurrentProject = content.Info;
    CurrentProject.FileName = file;
    CurrentProject.Title = TitleOf(file);
    CurrentProject.Modified = false;

    s.ReserveLangColumns(int(content.LangFiles.size()));
    // Language and source files share the first 80 percent: with three of one and one of the
    // other, the steps are 20, 40, 60 and 80.
    const double total = double(std::max<size_t>(1, content.LangFiles.size() + content.SourceFiles.size()));
    size_t done = 0;
    for (const TProjectFileEntry &e : content.LangFiles) {
        TNodeHandle row;
        TLangFileInfo *info = s.vstLangFiles.AddChild(NoNode, &row);
        s.vstLangFiles.SetCheckType(row, TCheckType::ctCheckBox);
        s.vstLangFiles.SetCheckState(row, e.Checked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
        SetLangFileInfoName(*info, LangFileAbsolutePath(e.Path, file), file);
        LoadLangFile(s, row, &errors);
        s.Window().SetStatusProgress(int(std::lround(double(++done) / total * 80)));
    }
    for (const TProjectFileEntry &e : content.SourceFiles) {
        TNodeHandle row;
        TVCLFileInfo *info = s.vstVCL.AddChild(NoNode, &row);
        s.vstVCL.SetCheckType(row, TCheckType::ctCheckBox);
        s.vstVCL.SetCheckState(row, e.Checked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
        // Kept as stored, relative or not, unlike the language files above; SaveProject rebases
        // these paths when the project moves to another folder.
        info->FileName = e.Path;
        info->DisplayName = NameWithExtension(e.Path);
        const qsizetype dot = info->DisplayName.lastIndexOf(u'.');
        info->FileExtension = dot >= 0 ? info->DisplayName.mid(dot).toLower() : QString();
        s.Project().LoadSourceFile(row, errors);
        s.Window().SetStatusProgress(int(std::lround(double(++done) / total * 80)));
    }

    // Bookmarks are stored as item IDs, so they can be turned into rows only now that the files
    // are loaded.
    ClearBookmarks();
    for (int slot = 0; slot < BookmarkCount; ++slot)
        if (!content.Bookmarks[size_t(slot)].isEmpty())
            Bookmarks[size_t(slot)] = s.CacheFindItem(content.Bookmarks[size_t(slot)]);

    ApplyTags(s, content);
    ApplyColumns(s, content);
}

// Walks the sections by column and form instead of parsing section names. Column 0 uses the plain
// names, a language column adds a dot and its code: for Form1 and a column with code de, key
// Caption in section Form1.de means item Form1.Caption. In each column the constants section comes
// first (f is -1), and its keys are whole item IDs.
void TMainState::TProjectSteps::ApplyTags(TMainState &s, const TProjectFileContent &content)
{
    // Tags met on the way, by ID.
    std::unordered_map<QString, TNodeHandle, TNameHasher, TNameEqual> known;
    auto tagOf = [&](const QString &id, bool isRow) {
        // The handle is checked again before reuse. An ID unknown to the tags list gets a new
        // non-system tag with the ID as its title and no library file, so a tag stored in the
        // project is kept even when no library supplied it.
        auto it = known.find(id);
        if (it != known.end() && s.vstTags.IsValid(it->second))
            return it->second;
        TNodeHandle tag = s.FindTagNode(id);
        if (!tag)
            tag = s.AddTagNode(id, clInfoBk, QString(), id, false, isRow);
        known[id] = tag;
        return tag;
    };
    const QStringList forms = s.ProjectFormIDs();
    const int columns = s.LangColumnCount();
    QString itemID;
    for (int k = 0; k <= columns; ++k) {
        const QString suffix = k == 0 ? QString() : u'.' + s.ColumnLangCode(k);
        for (int f = -1; f < int(forms.size()); ++f) {
            const QString prefix = f < 0 ? QString() : forms[f];
            const TProjectFileSection *section = content.Section((f < 0 ? kConstants : prefix) + suffix);
            if (!section)
                continue;
            for (const TProjectFileLine &line : section->Lines) {
                itemID = f < 0 ? line.Key : prefix + u'.' + line.Key;
                TLangItem *item = s.Item(s.CacheFindItem(itemID));
                if (!item)
                    continue; // stored for an item that is gone
                const QString &value = line.Value;
                qsizetype pos = 0;
                // The end test lets pos equal the size, so a trailing or lone empty token is met
                // and skipped. For a;;b the tokens are a at 0, an empty one at 2 and b at 3; pos
                // then becomes 5, past the size of 4.
                while (pos <= value.size()) {
                    qsizetype end = value.indexOf(u';', pos);
                    if (end < 0)
                        end = value.size();
                    const QStringView token = QStringView(value).mid(pos, end - pos);
                    if (NameStartsWith(token, kComment)) {
                        // The comment runs to the end of the value, ";" and all.
                        const TNodeHandle tag = tagOf(TMainState::TagComment, true);
                        item->RowTags.Add(tag);
                        item->Comment = UnescapeProjectComment(value.mid(pos + kComment.size()));
                        break;
                    }
                    if (!token.isEmpty()) {
                        const TNodeHandle tag = tagOf(token.toString(), k == 0);
                        const TLangTag *t = s.vstTags.Data(tag);
                        // The tag's own kind wins over the section: a row tag found under a
                        // language goes to the item. A tag created just above is a row tag only
                        // when it came from column 0.
                        if (k == 0 || (t && t->IsRowTag))
                            item->RowTags.Add(tag);
                        else {
                            // Column k has its value at index k - 1. A row may hold fewer values
                            // than there are columns and is grown just far enough: column 3 needs
                            // a size of 3.
                            if (item->Values.size() < size_t(k))
                                item->Values.resize(size_t(k));
                            item->Values[size_t(k - 1)].Tags.Add(tag);
                        }
                    }
                    pos = end + 1;
                }
            }
        }
    }
}

void TMainState::TProjectSteps::ApplyColumns(TMainState &s, const TProjectFileContent &content)
{
    TVTHeader &header = s.vstLangs.Header();
    if (header.Count() == 0)
        return;
    // Clamped to the column's own bounds, so a stored width of 50 for the ID column becomes its
    // minimum of 128.
    auto setWidth = [&](int column, int width) {
        header.Modify(column, [&](TVTColumn &c) { c.Width = std::clamp(width, c.MinWidth, c.MaxWidth); });
    };
    bool found = false;
    content.HeaderValue(kIDWidth, &found);
    if (found)
        setWidth(0, content.HeaderInt(kIDWidth, header.Column(0).Width));
    std::vector<std::pair<int, int>> positions; // position, column
    for (int c = 1; c < header.Count(); ++c) {
        const QString code = s.ColumnLangCode(c);
        setWidth(c, content.HeaderInt(ColumnWidthKey(code), header.Column(c).Width));
        // Position 0 belongs to the ID column, which stays first.
        positions.push_back({std::max(1, content.HeaderInt(ColumnPosKey(code), header.Column(c).Position)), c});
    }
    // Pairs compare by position and then by column, so equal positions keep column order. Stored
    // positions 3, 1, 2 for columns 1, 2, 3 are applied as column 2, column 3, column 1, from the
    // lowest position up.
    std::stable_sort(positions.begin(), positions.end());
    for (const auto &[position, column] : positions)
        header.SetPosition(column, position);
}

bool TMainState::OpenProject(const QString &fileName, TErrorList *errorList)
{
    TErrorTarget target(errorList);
    TErrorList &errors = target.List();
    // Made absolute so that the comparison with the open project's name does not depend on the
    // working directory. Asking for the project that is already open succeeds at once, with no
    // reload and no question.
    QString file = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    if (!file.isEmpty() && file == CurrentProject.FileName)
        return true;

    // A given file is read before anything is closed: one that is not a
    // project leaves the open project as it was.
    TProjectFileContent content;
    if (!file.isEmpty() && !ReadProjectFile(file, content, errors))
        return false;
    const QString previous = CurrentProject.FileName;
    if (!CloseProject(false))
        return false;
    if (file.isEmpty()) {
        QString folder = QFileInfo(previous).isFile() ? QFileInfo(previous).absolutePath()
                                                      : AppSettings.Folders.ExamplesFolder;
        if (!folder.isEmpty() && !QFileInfo(folder).isDir())
            folder.clear();
        IProjectPrompts *prompts = ProjectPrompts();
        // The old project is already closed here, so giving up cannot go back to it. Closing once
        // more with true runs the refreshes that CloseProject(false) left out.
        if (!prompts || !prompts->OpenProjectFile(folder, file) || file.isEmpty()) {
            CloseProject(true);
            return false;
        }
        file = QFileInfo(file).absoluteFilePath();
        if (!ReadProjectFile(file, content, errors)) {
            CloseProject(true);
            return false;
        }
    }
    if (!FireAppEvent(QStringLiteral("OnBeforeOpen"), file)) {
        CloseProject(true);
        return false;
    }
    // The command may rewrite the project file: it is read again after it.
    if (!content.Info.ExecBeforeOpen.trimmed().isEmpty() &&
        RunProjectCommand(content.Info.ExecBeforeOpen, file, true, errors) && !ReadProjectFile(file, content, errors)) {
        // Reached only when the command reported success and the file could not be read after it.
        // A command that fails does not stop the opening, which goes on with the content read
        // before.
        CloseProject(true);
        return false;
    }

    bool ok = true;
    try {
        TProjectSteps::Apply(*this, content, file, errors);
    } catch (const std::exception &e) {
        errors.AddError(file, QString::fromLocal8Bit(e.what()));
        ok = false;
    }
    // The filter decides which rows are visible, so it has to run before the first visible one is
    // looked for.
    Project().ApplyItemsFilter();
    vstLangs.ClearSelection();
    for (TVTNode *n : vstLangs.RootNode()->Children())
        if (n->IsVisible()) {
            vstLangs.SetFocusedNode(n->Handle());
            vstLangs.SetSelected(n->Handle(), true);
            break;
        }
    if (TNodeHandle first = vstLangFiles.GetFirst()) {
        vstLangFiles.SetFocusedNode(first);
        vstLangFiles.SetSelected(first, true);
    }
    if (TNodeHandle first = vstVCL.GetFirst()) {
        vstVCL.SetFocusedNode(first);
        vstVCL.SetSelected(first, true);
    }
    Window().SetStatusProgress(100);
    if (!ok) {
        Window().SetStatusText(QString());
        Window().SetStatusProgress(-1);
        return false;
    }
    Window().ModifiedChanged(false);
    Project().UpdateMainCaption();
    Project().AddRecentFile(file, false);
    Project().ShowFirstProjectTab();
    RecountTagUsage();
    Project().RefreshTips();
    Window().SetStatusText(QString());
    Window().SetStatusProgress(-1);
    Window().RepaintGrid();
    FireAppEvent(QStringLiteral("OnAfterOpen"), file);
    return true;
}

// ---------------------------------------------------------------- saving

bool TMainState::SaveProject(bool askForName, const QString &fileName, TErrorList *errorList)
{
    TErrorTarget errorTarget(errorList);
    TErrorList &errors = errorTarget.List();

    // A name given by the caller wins over askForName. Else the dialog comes up when asked for or
    // when the project has no file yet, and otherwise the save goes to the current file.
    QString target = fileName;
    if (target.isEmpty()) {
        if (askForName || CurrentProject.FileName.isEmpty()) {
            QString proposed = CurrentProject.FileName;
            if (proposed.isEmpty()) {
                // A title may hold characters that a file name cannot; those listed are taken out,
                // so App: v1/2 is proposed as App v12.
                proposed = CurrentProject.Title;
                for (QChar c : QStringLiteral("\\/:*?\"<>|;,"))
                    proposed.remove(c);
            } else if (!QFileInfo::exists(proposed) && !QFileInfo(proposed).absoluteDir().exists())
                proposed = QFileInfo(proposed).fileName();
            IProjectPrompts *prompts = ProjectPrompts();
            if (!prompts || !prompts->SaveProjectFile(proposed) || proposed.isEmpty())
                return false;
            target = proposed;
            // Only a name without any suffix gets the extension; my.app has one and stays as it
            // is.
            if (QFileInfo(target).suffix().isEmpty())
                target += QStringLiteral(".zpj");
        } else
            target = CurrentProject.FileName;
    }
    target = QFileInfo(target).absoluteFilePath();
    if (!FireAppEvent(QStringLiteral("OnBeforeSave"), target))
        return false;

    Window().SetStatusText(pg_saving_project);
    Window().SetStatusProgress(0);
    const QString previousFile = CurrentProject.FileName;
    const QString previousConsts = CurrentProject.ConstsFile;
    QStringList oldSources;
    bool sorted = false;
    bool ok = false;
    try {
        TVTUpdateGuard grid(vstLangs);
        if (SaveByIDs && vstLangs.Header().Count() > 0) {
            SortItemsByID();
            sorted = true;
        }
        // Paths kept relative to the project file follow it to a new folder
        // (and go back when the save fails).
        for (TVTNode *n : vstVCL.RootNode()->Children()) {
            TVCLFileInfo &f = TVirtualTree<TVCLFileInfo>::DataOf(n);
            // Noted before the change, so when an exception breaks the loop the list still covers
            // each row already rebased.
            oldSources.push_back(f.FileName);
            f.FileName = RebasePath(f.FileName, previousFile, target);
        }
        CurrentProject.ConstsFile = RebasePath(CurrentProject.ConstsFile, previousFile, target);

        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder))
            errors.AddError(target, QStringLiteral("cannot create the folder \"%1\"").arg(folder));
        else {
            // The threshold picks the kind of backup: none at 0, a single copy at 1, numbered
            // copies above that. A failed backup is only a warning, and the save goes on.
            if (AppSettings.BackupFiles && QFileInfo(target).isFile() && AppSettings.BackupTrashold > 0) {
                QString error;
                const bool backedUp = AppSettings.BackupTrashold > 1
                                          ? BackupFileNumbered(target, AppSettings.BackupTrashold, {}, &error)
                                          : BackupFileBak(target, {}, &error);
                if (!backedUp)
                    errors.AddWarning(target, QStringLiteral("no backup copy was made: %1").arg(error));
            }
            Window().SetStatusProgress(5);
            // The project file goes first; if it cannot be written, the language files and the
            // constants unit are left untouched.
            if (WriteProjectFileText(BuildProjectFileText(*this, target), target, SaveUtf8, errors)) {
                Window().SetStatusProgress(20);
                // Save locations and archive names are taken against the
                // file being written.
                CurrentProject.FileName = target;
                ok = SaveLangFiles(*this, TLangSaveOptions{SaveUtf8, SaveByIDs}, &errors);
                // The constants unit is attempted even after SaveLangFiles failed, so one save can
                // report the errors of both; either failure makes the whole save fail.
                if (!CurrentProject.ConstsFile.isEmpty() && FConstsUnitWriter &&
                    !FConstsUnitWriter->WriteConstsUnit(*this, errors))
                    ok = false;
                if (!ok)
                    CurrentProject.FileName = previousFile;
            }
        }
    } catch (const std::exception &e) {
        errors.AddError(target, QString::fromLocal8Bit(e.what()));
        CurrentProject.FileName = previousFile;
        ok = false;
    }
    Window().SetStatusProgress(100);
    if (!ok) {
        CurrentProject.ConstsFile = previousConsts;
        // Rows come in the same order as when oldSources was filled, so the index pairs them. The
        // size check covers a loop that was cut short, whose remaining rows were never changed.
        int i = 0;
        for (TVTNode *n : vstVCL.RootNode()->Children())
            if (i < oldSources.size())
                TVirtualTree<TVCLFileInfo>::DataOf(n).FileName = oldSources[i++];
    }

    if (ok) {
        if (!FindProjectNode(*this, target)) {
            TNodeHandle entry;
            TProjectInfo *p = vstProjects.AddChild(NoNode, &entry);
            p->Title = TitleOf(target);
            p->FileName = target;
            p->ImageIndex = 19;
            vstProjects.SetVisible(entry, true);
            vstProjects.ClearSelection();
            vstProjects.SetFocusedNode(entry);
            vstProjects.SetSelected(entry, true);
        }
        CurrentProject.FileName = target;
        CurrentProject.Title = TitleOf(target);
        SetModified(false);
        Project().AddRecentFile(target, false);
    }
    Project().UpdateMainCaption();
    Window().SetStatusText(QString());
    Window().SetStatusProgress(-1);
    Window().RepaintGrid();
    // Sorting may have moved the focused row out of view, and a failed save does not undo it.
    if (sorted)
        Project().ScrollToFocusedItem();
    if (!ok)
        return false;
    // The files are written by now, so neither the event's answer nor the command's outcome
    // changes the result; the command's errors still reach the list.
    FireAppEvent(QStringLiteral("OnAfterSave"), target);
    if (!CurrentProject.ExecAfterSave.trimmed().isEmpty())
        RunProjectCommand(CurrentProject.ExecAfterSave, target, false, errors);
    return true;
}
