#pragma once
// What the items grid shows, without widgets: the text of a cell (a value
// only when its language file is checked, else the source value when the
// source file is checked, else nothing), the visible marks of line breaks
// and tabs, the cell hint, the source-sync state of a row and the sort
// order of the rows.
#include "core/MainState.h"

#include <QString>

#include <functional>
#include <vector>

// The visible marks of the escapes "\n" and "\t".
extern const QString GridLineBreakMark; // "¶ "
extern const QString GridTabMark;       // "¬ "

// "\n" -> "¶ ", "\t" -> "¬ " (the stored text stays escaped otherwise).
QString LangTextToMarks(const QString &escaped);
// The edited text back to real characters: "¶ " and a lone "¶" become
// CR LF, "¬ " and a lone "¬" TAB.
QString MarksToPlainText(const QString &text);

// Which text a language cell shows.
enum class TCellSource : uint8_t { csNothing, csValue, csSource };

class TGridDisplay
{
public:
    explicit TGridDisplay(TMainState &state) : FState(state) {}
    TMainState &State() const { return FState; }

    // The navigator filter is on: property IDs are shown without the
    // focused form (and component) in front.
    bool NavigFilterOn = false;

    TCellSource CellSource(const TLangItem &item, int column) const;
    // The stored (escaped) text a language cell shows; the ID for column 0.
    // source, when given, receives which text it is.
    QString RawText(const TLangItem &item, int column, TCellSource *source = nullptr) const;
    // The text as the grid paints it: marks instead of escapes (unless the
    // grid is inside an update), IDs shortened by the navigator filter.
    QString CellText(const TLangItem &item, int column, TCellSource *source = nullptr) const;
    // The ID as column 0 shows it.
    QString ShownID(const TLangItem &item) const;
    // What to put in front of an edited property ID so that it is whole
    // again when the ID column shows it shortened.
    QString IDPrefix(const TLangItem &item) const;

    // The hint of a cell; idTooWide tells whether the ID's text does not
    // fit the column (only then the ID itself is part of the hint).
    QString CellHint(const TLangItem &item, int column, bool idTooWide) const;

    // Tags to paint at the cell's right edge, from the first (leftmost) to
    // the last (rightmost): value tags for a language column, row tags for
    // the ID column.
    std::vector<TNodeHandle> CellTags(const TLangItem &item, int column) const;

    // Source-sync display: the project option is set and it has source files.
    bool SrcSyncDisplayOn() const;
    TSrcSyncState ComputeSrcSyncState(const TLangItem &item) const;
    // Sets the global DoNotSaveTag before a paint.
    void BeforePaint() const;

    // Three-way comparison of two rows under the sort rules: kinds first
    // (properties, constants, messages), then the IDs in natural order or
    // the shown texts ignoring case. Ascending.
    int CompareRows(const TLangItem &a, const TLangItem &b, int column) const;
    // Sorts the rows by column (a stable sort; the direction applies to the
    // whole order) and records column and direction in the header.
    void Sort(int column, TSortDirection direction);
    // Sorts again by the header's sort column (none: nothing).
    void Resort();

private:
    TMainState &FState;
};

// The languages menu: one entry per language column in display order.
struct TLangMenuEntry
{
    int Column = 0;
    QString Caption;
    QString Code;
    bool Visible = true;
    bool IsDefault = false;
};
std::vector<TLangMenuEntry> BuildLanguagesMenu(const TMainState &state, bool *allVisible = nullptr);

// The empty-grid message: empty when the grid has something to show.
struct TEmptyGridTexts
{
    QString ProgressText;   // the status text while a progress is shown
    QString TipsHeading;    // caption of the tips panel's heading
    QString NewActionHint;  // hint of the action New
    QString AddLangCaption; // caption of the menu entry that adds a language
};
// visibleRows: the rows the view shows.
QString EmptyGridMessage(const TMainState &state, const TEmptyGridTexts &texts, int visibleRows);
