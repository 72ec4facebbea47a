// The item dialog's data, close checks and write-back.
#include "editing/ItemDialog.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "util/StrUtilsEx.h"

namespace {

QString Unescaped(const QString &text)
{
    QString r = text;
    UnescapeLangText(r);
    return r;
}

} // namespace

// The column is settled first because the title hint, value, file list and tags all follow from
// it. The item is dereferenced unchecked, so args.Row must name an existing row.
TItemDialogModel::TItemDialogModel(TMainState &state, const TItemDialogArgs &args)
    : FState(state), FRow(args.Row), FEvents(args.Events), FTranslate(args.Translate)
{
    const TLangItem *item = state.Item(args.Row);
    const TVTHeader &header = state.vstLangs.Header();
    const int langColumns = state.LangColumnCount();

    int column = std::max(0, args.Column);
    if (column > langColumns)
        column = 0;
    // The ID column has no value to edit, so a language column replaces it: that of the proposed
    // file, else the first visible one in display order, else column 1. With columns shown as 0,
    // 3, 1 and 3 hidden, column 1 is taken. Column 0 remains only when there are no language
    // columns.
    if (column == 0 && langColumns > 0) {
        if (const TLangFileInfo *file = state.vstLangFiles.Data(args.ProposedFile))
            column = std::max(0, state.ColumnOfLangCode(file->LangCode));
        if (column == 0)
            for (int c : header.ColumnsInPositionOrder())
                if (c > 0 && header.Column(c).Visible) {
                    column = c;
                    break;
                }
        if (column == 0)
            column = 1;
    }
    FColumn = column;

    Kind = item->Kind;
    ID = item->ID;
    FStartID = item->ID;
    Title = ID.isEmpty() ? str_newitem : ID;
    Comment = item->Comment;
    if (column > 0)
        TitleHint = header.Column(column).Text;
    else {
        switch (item->Kind) {
        case likProperty:
            TitleHint = FormatMessage(str_navigitem_vcl,
                                      {QString::fromLatin1(PlatformNames[std::min<size_t>(CurrentProject.APlatform, 2)])});
            break;
        case likConstant:
            TitleHint = str_navigitem_const;
            break;
        case likMessage:
            TitleHint = str_navigitem_mess;
            break;
        }
        TitleHint = u'(' + TitleHint + u')';
    }

    if (column > 0) {
        // Values has no entry for the ID column, so grid column 1 is Values[0].
        const TLangItemTextValue &v = item->Values[size_t(column - 1)];
        // The file the value already belongs to wins over the proposed one.
        const TNodeHandle storage = v.LangFile ? v.LangFile : args.ProposedFile;
        if (storage && !v.Text.isEmpty())
            Value = Unescaped(v.Text);
        else if (item->SourceFile) {
            Value = Unescaped(item->SourceValue);
            ShowsSourceValue = true;
        }
        Language = header.Column(column).Text;
        const QString code = state.ColumnLangCode(column);
        state.vstLangFiles.ForEachTop([&](TVTNode *n, const TLangFileInfo &f) {
            // Only the file's code is lowered here, so the match relies on ColumnLangCode
            // returning lower case.
            if (f.LangCode.toLower() != code)
                return;
            // Read before the file is appended, so the size is the index it is about to get.
            // FileIndex stays -1 when storage is not among the listed files.
            if (n->Handle() == storage)
                FileIndex = int(Files.size());
            Files.emplace_back(f.FileID + u'.' + f.LangCode, n->Handle());
        });
        if (const TVCLFileInfo *source = state.vstVCL.Data(item->SourceFile))
            SourceFile = source->DisplayName;
    }
    // Apply compares against this to notice that another file was picked.
    FStartFileIndex = FileIndex;
    // Opened on the ID column, the dialog edits another column: the tag
    // states shown are that column's.
    Tags = column == args.Column ? args.Tags : state.ListItemTagStates(item, column);
}

void TItemDialogModel::ValueEdited(const QString &text)
{
    Value = text;
    ValueModified = true;
    ShowsSourceValue = false;
}

bool TItemDialogModel::Translate()
{
    // Value and its flags stay untouched on both failing paths; a translation that arrives counts
    // as an edit.
    if (!FTranslate || !HasLanguageColumn())
        return false;
    const QString text = FTranslate(FRow, FColumn);
    if (text.isEmpty())
        return false;
    ValueEdited(text);
    return true;
}

TItemDialogModel::TControl TItemDialogModel::FirstFocus() const
{
    // An ID ending in a dot or underscore, such as "Form1.", is treated as still to be completed,
    // so typing starts there.
    if (ID.isEmpty() || !HasLanguageColumn() || ID.endsWith(u'.') || ID.endsWith(u'_'))
        return ctID;
    return ctValue;
}

// The ID is settled before the text event runs, so a rejected ID never reaches OnChangeItemText.
// Each further attempt to close starts again from the first check and may raise the events again.
TItemDialogModel::TControl TItemDialogModel::CloseCheck()
{
    const QString id = ID.trimmed();
    if (id.isEmpty())
        return ctID;
    if (HasLanguageColumn() && FileIndex < 0)
        return ctFiles;
    // A property ID needs at least two dots: "Form1.Button1.Caption" passes, "Button1.Caption"
    // does not.
    if (Kind == likProperty && id.count(u'.') < 2) {
        MessageDlgEx(QString(), FormatMessage(msg_badform, {}), TMsgDlgType::mtWarning);
        return ctID;
    }
    if (FEvents && !SameName(id, FStartID.trimmed())) {
        QString changed = id;
        if (!FEvents->DispatchAppEvent(QStringLiteral("OnChangeItemID"), FStartID, FRow, changed))
            return ctID;
        if (changed != id) {
            // The flag makes Apply write the item even if the extension's ID is the only change.
            ID = changed;
            IDModified = true;
        }
    }
    // Trimmed again because the event may have replaced ID; uniqueness is tested on the form Apply
    // stores.
    const QString finalID = ID.trimmed();
    if (FState.ItemIDExists(finalID, FRow)) {
        MessageDlgEx(QString(), FormatMessage(str_idexists, {finalID}), TMsgDlgType::mtWarning);
        return ctID;
    }
    if (FEvents && HasLanguageColumn() && ValueModified) {
        QString text = Value;
        if (!FEvents->DispatchAppEvent(QStringLiteral("OnChangeItemText"), FState.ColumnLangCode(FColumn), FRow,
                                       text))
            return ctValue;
        Value = text;
    }
    return ctNone;
}

// Flags decide whether anything changed, not a comparison of texts. EditedColumn is filled even
// when the result is false.
bool TItemDialogModel::Apply(TItemDialogArgs &args)
{
    args.EditedColumn = FColumn;
    TLangItem *item = FState.Item(FRow);
    const bool changed =
        item && (IDModified || ValueModified || CommentModified || FileIndex != FStartFileIndex || TagsClicked);
    if (!changed) {
        args.Tags.clear();
        return false;
    }
    // Stored trimmed: the files' reader trims keys, so an ID with spaces
    // at its ends would come back as another ID.
    item->ID = ID.trimmed();
    item->Comment = Comment.trimmed();
    if (HasLanguageColumn()) {
        TLangItemTextValue &v = item->Values[size_t(FColumn - 1)];
        // Value holds real line breaks, so it is escaped again to reverse what the constructor
        // did.
        v.Text = EscapeLangText(Value);
        // With no file selected the value keeps the LangFile it had.
        if (FileIndex >= 0 && size_t(FileIndex) < Files.size())
            v.LangFile = Files[size_t(FileIndex)].second;
    }
    if (TagsClicked)
        args.Tags = Tags;
    else
        args.Tags.clear();
    return true;
}
