// The tags list: user tags and their file, adding, renaming, re-colouring
// and deleting tags, the check commands and the jump to the next item
// carrying a tag.
#include "core/GlobalUtils.h"
#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "core/ProjectPrompts.h"
#include "core/UserPrompts.h"
#include "util/NameCompare.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

void ShowError(const QString &text)
{
    MessageDlgEx(QString(), text, TMsgDlgType::mtError);
}

void ShowIDExists(const QString &id)
{
    // The placeholder is replaced in a copy, so the loaded text keeps its "%s" for the next
    // message.
    QString text = str_idexists;
    text.replace(QStringLiteral("%s"), id);
    MessageDlgEx(QString(), text, TMsgDlgType::mtInformation);
}

// Calls f for every tag row (the visible ones only when asked).
template <typename F> void ForEachTagNode(TVirtualTree<TLangTag> &tags, bool visibleOnly, F f)
{
    // Walks the root's children directly, so f may change the state of a row but must not add or
    // delete rows.
    for (TVTNode *n : tags.RootNode()->Children())
        if (!visibleOnly || n->IsVisible())
            f(n);
}

} // namespace

QString TMainState::UserTagsFile()
{
    return QDir(AppSettings.Folders.TemplatesFolder).filePath(libraryfile::kUserTagsFile);
}

// Returns the message for the first rule the identifier breaks, or an empty text when it can be
// used. Adding and renaming both ask here before they change anything. The empty identifier has to
// be ruled out first, because front() and back() below need at least one character.
QString TMainState::TagIDProblem(const QString &id)
{
    if (id.isEmpty())
        return QStringLiteral("A tag needs an identifier.");
    if (id.contains(u']'))
        return QStringLiteral("The tag identifier \"%1\" cannot hold \"]\".").arg(id);
    if (id.contains(u';'))
        return QStringLiteral("The tag identifier \"%1\" cannot hold \";\": project files separate tags with it.")
            .arg(id);
    // The message shows a "?" for each control character, so a line break in the identifier cannot
    // split the text: "a", tab, "b" is shown as "a?b".
    for (QChar c : id)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The tag identifier \"%1\" cannot hold control characters such as line breaks "
                                  "or tabs.")
                .arg(QString(id).replace(QRegularExpression(QStringLiteral("\\p{Cc}")), QStringLiteral("?")));
    if (id.front().isSpace() || id.back().isSpace())
        return QStringLiteral("The tag identifier \"%1\" cannot begin or end with a blank.").arg(id);
    if (NameStartsWith(id, QStringLiteral("comment=")))
        return QStringLiteral("The tag identifier \"%1\" cannot begin with \"comment=\".").arg(id);
    return {};
}

// The tag enters the tree first and is written to its library file afterwards. A failed write
// leaves it in the tree and only fills errorText, so a caller can get a valid node and an error
// together. With an empty libFile nothing is written.
TNodeHandle TMainState::AddUserTag(const QString &id, TColor color, const QString &libFile, const QString &title,
                                   bool isSystem, bool isRow, QString *errorText)
{
    const TNodeHandle node = AddTagNode(id, color, libFile, title, isSystem, isRow);
    if (node && !libFile.isEmpty()) {
        QString error;
        // The empty text stands where RenameTag passes the old identifier: nothing is being
        // renamed here.
        if (!WriteLibraryTag(libFile, *vstTags.Data(node), QString(), &error)) {
            if (errorText)
                *errorText = error;
        } else if (!FindLibraryNode(*this, libFile) &&
                   QFileInfo(libFile).absolutePath() == QDir(AppSettings.Folders.TemplatesFolder).absolutePath()) {
            // A library file just created joins the list, so that the next
            // loading of the libraries keeps its tags.
            TNodeHandle lib;
            TLibraryInfo *info = vstLib.AddChild(NoNode, &lib);
            info->FileName = QFileInfo(libFile).absoluteFilePath();
            // Only the user tags file has a fixed title and description; a row for any other file
            // in the folder gets just its file name here.
            if (SameName(QFileInfo(libFile).fileName(), libraryfile::kUserTagsFile)) {
                info->Title = libraryfile::kUserTagsTitle;
                info->Description = libraryfile::kUserTagsDescription;
            }
            vstLib.SetCheckType(lib, TCheckType::ctCheckBox);
            vstLib.SetCheckState(lib, TCheckState::csCheckedNormal);
        }
    }
    return node;
}

void TMainState::acAddTagExecute()
{
    QString id;
    if (!InputQueryEx(acAddTagHint, QString(), id))
        return;
    const QString problem = TagIDProblem(id);
    if (!problem.isEmpty()) {
        MessageDlgEx(QString(), problem, TMsgDlgType::mtWarning);
        return;
    }
    // Identifiers have to be unique, since the library and project files tell tags apart by them.
    if (FindTagNode(id)) {
        ShowIDExists(id);
        return;
    }
    QString error;
    // A new tag takes its identifier as its title too, and RenameTag keeps the two equal. A write
    // error is shown below but does not end the method: the tag exists and is selected all the
    // same.
    const TNodeHandle node = AddUserTag(id, clInfoBk, UserTagsFile(), id, false, false, &error);
    if (!error.isEmpty())
        ShowError(error);
    vstTags.ClearSelection();
    vstTags.SetFocusedNode(node);
    vstTags.SetSelected(node, true);
    Window().RepaintTags();
}

bool TMainState::acDelTagEnabled() const
{
    const TLangTag *t = vstTags.Data(vstTags.FocusedNode());
    return t && !t->IsSystemTag;
}

bool TMainState::DeleteUserTag(TNodeHandle tag, QString *errorText)
{
    const TLangTag *t = vstTags.Data(tag);
    if (!t)
        return false;
    // A failed erase does not stop the deletion. The tag still leaves the list and the items, and
    // the false result with errorText concerns the library file alone.
    bool ok = true;
    if (!t->LibFile.isEmpty())
        ok = EraseLibraryTag(t->LibFile, t->ID, errorText);
    // Has to be asked before DeleteTag takes the tag off the items; the answer decides whether the
    // project counts as modified. The data behind t must not be used after that call.
    const bool used = IsTagUsed(tag);
    DeleteTag(tag); // off every item and value first
    if (used) {
        RecountTagUsage();
        SetModified(true);
        Window().RepaintGrid();
    }
    Window().RepaintTags();
    return ok;
}

void TMainState::acDelTagExecute()
{
    const TNodeHandle tag = vstTags.FocusedNode();
    // This check also rules out a null pointer, so the data of the focused tag is used below
    // without another test.
    if (!acDelTagEnabled())
        return;
    const TLangTag *t = vstTags.Data(tag);
    QString text = msg_deletetag + QStringLiteral("\r\n\r\n") + t->Title;
    // The identifier is added only when it says more than the title: title "Checked" with
    // identifier "chk" reads "Checked (chk)", while equal texts appear once.
    if (t->Title != t->ID)
        text += QStringLiteral(" (") + t->ID + u')';
    if (MessageDlgEx(QString(), text, TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return;
    // Fetched while the row still exists, because a deleted row has no sibling to ask for.
    TNodeHandle next = vstTags.GetNextSibling(tag);
    QString error;
    if (!DeleteUserTag(tag, &error))
        ShowError(error);
    // After the last row was deleted there is no next one and the focus goes to the first. With
    // the list empty, nothing is selected.
    if (!vstTags.IsValid(next))
        next = vstTags.GetFirst();
    vstTags.ClearSelection();
    if (next) {
        vstTags.SetFocusedNode(next);
        vstTags.SetSelected(next, true);
    }
}

bool TMainState::RenameTag(TNodeHandle tag, const QString &text)
{
    TLangTag *t = vstTags.Data(tag);
    // Unchanged text also returns false, without a message: true means that the tag has a new
    // identifier.
    if (!t || t->IsSystemTag || text.isEmpty() || text == t->ID)
        return false;
    if (FindTagNode(text, tag)) {
        ShowIDExists(text);
        return false;
    }
    const QString problem = TagIDProblem(text);
    if (!problem.isEmpty()) {
        MessageDlgEx(QString(), problem, TMsgDlgType::mtWarning);
        return false;
    }
    // Kept for WriteLibraryTag, which needs the old identifier as well as the new one. The title
    // is replaced along with the identifier, even when the two differed before.
    const QString oldID = t->ID;
    t->ID = text;
    t->Title = text;
    if (!t->LibFile.isEmpty()) {
        // A failed write is only shown. The new identifier stays in the list and the method still
        // returns true.
        QString error;
        if (!WriteLibraryTag(t->LibFile, *t, oldID, &error))
            ShowError(error);
    }
    if (IsTagUsed(tag))
        SetModified(true); // the project file names tags by ID
    vstTags.InvalidateNode(tag);
    Window().RepaintGrid();
    return true;
}

// Unlike a rename, a new colour does not mark the project as modified; it is written to the tag's
// library file. False can mean that there was no tag to change, with errorText untouched, or that
// the write failed, in which case the colour is already set in memory. A tag without a library
// file changes in memory only.
bool TMainState::SetTagColor(TNodeHandle tag, TColor color, QString *errorText)
{
    TLangTag *t = vstTags.Data(tag);
    if (!t || t->IsSystemTag)
        return false;
    t->Color = color;
    bool ok = true;
    if (!t->LibFile.isEmpty())
        ok = WriteLibraryTag(t->LibFile, *t, QString(), errorText);
    Window().RepaintTags();
    Window().RepaintGrid();
    return ok;
}

void TMainState::EditTagColor(TNodeHandle tag)
{
    const TLangTag *t = vstTags.Data(tag);
    IProjectPrompts *prompts = ProjectPrompts();
    if (!t || t->IsSystemTag || !prompts)
        return;
    // The picker works on a copy, so a cancelled choice leaves the tag as it was.
    TColor color = t->Color;
    if (!prompts->PickColor(color))
        return;
    QString error;
    // The missing and the system tag were ruled out above, so false can only come from the write
    // here and the error has a text to show.
    if (!SetTagColor(tag, color, &error))
        ShowError(error);
}

bool TMainState::GotoNextTaggedItem(TNodeHandle tag)
{
    const TLangTag *t = vstTags.Data(tag);
    if (!t)
        return false;
    const int columns = LangColumnCount();
    const TVTHeader &header = vstLangs.Header();
    // Rows that are not visible are left out from the start, so the jump cannot land on one of
    // them.
    std::vector<TVTNode *> rows;
    rows.reserve(size_t(vstLangs.RootNodeCount()));
    for (TVTNode *n : vstLangs.RootNode()->Children())
        if (n->IsVisible())
            rows.push_back(n);
    if (rows.empty())
        return false;

    // The column of a hit on row from column first on, -1 for none.
    auto hitColumn = [&](TVTNode *row, int first) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(row);
        // A row tag belongs to the whole row: a hit is reported as column 0, whatever column the
        // search was to begin at.
        if (t->IsRowTag)
            return item.RowTags.Contains(tag) ? 0 : -1;
        // Grid column c shows Values[c - 1], as column 0 holds no value. The size test covers an
        // item with fewer values than there are columns, and a value in a hidden column is no hit.
        for (int c = first; c <= columns && size_t(c) <= item.Values.size(); ++c)
            if (header.Column(c).Visible && item.Values[size_t(c - 1)].Tags.Contains(tag))
                return c;
        return -1;
    };

    size_t start = 0;
    // These starting values hold when no row is focused. With a focused row but the focused column
    // at -1 or 0, a value tag also begins at column 1.
    int startColumn = 1;
    const TVTNode *focused = vstLangs.Node(vstLangs.FocusedNode());
    if (focused) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == focused) {
                start = i;
                break;
            }
        // A row tag moves on from the focused row; a value tag looks at the
        // focused row's later columns first.
        if (t->IsRowTag)
            ++start;
        else
            startColumn = std::max(1, vstLangs.FocusedColumn() + 1);
    }
    TVTNode *hit = nullptr;
    int column = -1;
    // The second round makes the search wrap. With five rows and the focus on row 3, column 2, a
    // value tag is looked for in row 3 from column 3 and in row 4, then in all rows from the top
    // and from column 1. The focused cell is thus reached again when it is the only hit. For a row
    // tag with the last row focused the first round is empty.
    for (int round = 0; round < 2 && !hit; ++round) {
        const size_t from = round == 0 ? start : 0;
        for (size_t i = from; i < rows.size(); ++i) {
            column = hitColumn(rows[i], i == from && round == 0 ? startColumn : 1);
            if (column >= 0) {
                hit = rows[i];
                break;
            }
        }
    }
    if (!hit)
        return false;
    vstLangs.ClearSelection();
    vstLangs.SetFocusedNode(hit->Handle());
    vstLangs.SetSelected(hit->Handle(), true);
    vstLangs.SetFocusedColumn(column);
    Project().ScrollToFocusedItem();
    return true;
}

void TMainState::vstTagsChecked(TNodeHandle tag, bool shift)
{
    // With shift the clicked tag ends up as the only checked one, even if the click had just
    // unchecked it. Hidden rows are unchecked as well, in contrast to the menu commands below,
    // which change the visible rows.
    if (shift && vstTags.IsValid(tag)) {
        TVTUpdateGuard update(vstTags);
        ForEachTagNode(vstTags, false, [&](TVTNode *n) {
            vstTags.SetCheckState(n->Handle(), n->Handle() == tag ? TCheckState::csCheckedNormal
                                                                  : TCheckState::csUncheckedNormal);
        });
    }
    Project().ApplyItemsFilter();
}

void TMainState::miCheckAllTagsClick()
{
    {
        // The guard's block ends before the filter is applied, so all check states are final by
        // then. Tags that are not visible keep theirs.
        TVTUpdateGuard update(vstTags);
        ForEachTagNode(vstTags, true,
                       [&](TVTNode *n) { vstTags.SetCheckState(n->Handle(), TCheckState::csCheckedNormal); });
    }
    Project().ApplyItemsFilter();
}

void TMainState::miInvCheckTagsClick()
{
    {
        TVTUpdateGuard update(vstTags);
        ForEachTagNode(vstTags, true, [&](TVTNode *n) {
            // Whatever is not plainly unchecked becomes unchecked, so a mixed state counts as
            // checked here.
            vstTags.SetCheckState(n->Handle(), n->CheckState() == TCheckState::csUncheckedNormal
                                                   ? TCheckState::csCheckedNormal
                                                   : TCheckState::csUncheckedNormal);
        });
    }
    Project().ApplyItemsFilter();
}

void TMainState::miUncheckOtherTagsClick()
{
    const TNodeHandle focused = vstTags.FocusedNode();
    {
        TVTUpdateGuard update(vstTags);
        int checked = 0;
        ForEachTagNode(vstTags, true, [&](TVTNode *n) {
            if (n->CheckState() != TCheckState::csUncheckedNormal)
                ++checked;
        });
        const bool focusedChecked = vstTags.IsValid(focused) &&
                                    vstTags.CheckState(focused) != TCheckState::csUncheckedNormal;
        // The command works as a switch. With A, B and C checked and A focused, the count is 3 and
        // only A stays checked; called again, the count is 1 and all visible tags are checked.
        const bool checkAll = focusedChecked && checked <= 1;
        ForEachTagNode(vstTags, true, [&](TVTNode *n) {
            vstTags.SetCheckState(n->Handle(), checkAll ? TCheckState::csCheckedNormal
                                                        : TCheckState::csUncheckedNormal);
        });
        // Items without tags are shown together with all tags and hidden when one tag is singled
        // out.
        ShowItemsWithoutTags = checkAll;
        // The loop has unchecked the focused tag too, so it is checked again here. Without a valid
        // focused row no visible tag remains checked.
        if (!checkAll && vstTags.IsValid(focused))
            vstTags.SetCheckState(focused, TCheckState::csCheckedNormal);
    }
    Project().ApplyItemsFilter();
}

void TMainState::SetTagDrawStyle(int style)
{
    // A style out of range is moved to the nearest end, 5 to 2 and -1 to 0. Grid and tags list are
    // both repainted, as the setting is shared.
    AppSettings.Options.TagDrawStyle = std::clamp(style, 0, 2);
    Window().RepaintGrid();
    Window().RepaintTags();
}
