#pragma once
// What the item dialog shows and edits, its close checks and what it
// writes back, apart from its widgets: the dialog widget binds its
// controls to a TItemDialogModel, and tests drive the model directly.
#include "editing/ItemCommands.h"

#include <QString>

#include <utility>
#include <vector>

class TItemDialogModel
{
public:
    // The controls a close check or the first focus can point at.
    enum TControl { ctNone, ctID, ctValue, ctFiles };

    // Fills everything from the row (the Part's fill steps). The row must
    // exist.
    TItemDialogModel(TMainState &state, const TItemDialogArgs &args);

    TMainState &State() const { return FState; }
    TNodeHandle Row() const { return FRow; }
    // The language column edited, 0 when the grid has none.
    int Column() const { return FColumn; }
    bool HasLanguageColumn() const { return FColumn > 0; }

    QString Title;     // the ID, or "New item"
    QString TitleHint; // the column caption, or the kind in parentheses
    TLangItemKind Kind = likConstant;
    QString ID;
    QString Comment;
    // The value with real line breaks; the source value while
    // ShowsSourceValue (shown in italics).
    QString Value;
    bool ShowsSourceValue = false;
    QString Language; // the column caption
    // The language files of the column's language: "FileID.code" and row.
    std::vector<std::pair<QString, TNodeHandle>> Files;
    int FileIndex = -1; // -1: nothing selected
    QString SourceFile;
    std::vector<TItemTagState> Tags;
    bool TagsEnabled() const { return !Tags.empty(); }
    bool TagsClicked = false;
    bool IDModified = false, ValueModified = false, CommentModified = false;
    bool CanTranslate() const { return bool(FTranslate); }

    // The memo was edited by the user.
    void ValueEdited(const QString &text);
    // The Translate button: true when a text came and replaced the value.
    bool Translate();

    TControl FirstFocus() const;
    // The checks of closing with OK, in order: the control to stay on, or
    // ctNone when the dialog may close. Messages and events happen here;
    // an extension's changed texts are written back into ID and Value.
    TControl CloseCheck();
    // OK closed the dialog: writes the changes into the item and fills
    // args (tags, edited column). True when the item was changed.
    bool Apply(TItemDialogArgs &args);

private:
    TMainState &FState;
    TNodeHandle FRow;
    int FColumn = 0;
    QString FStartID;
    int FStartFileIndex = -1;
    IAppEventValues *FEvents = nullptr;
    std::function<QString(TNodeHandle, int)> FTranslate;
};
