#pragma once
// The filter menu (the drop-down of the filtered tip and of the status
// bar's filter panel), headed "Filtered by:": one entry per active filter,
// the languages entries when a language column is hidden, the filter-off
// action last. Each entry reports its choice; the window moves to the
// list or box behind it.
#include <QMenu>

#include <functional>

class TItemsFilter;

class TFilterMenu : public QMenu
{
    Q_OBJECT

public:
    TFilterMenu(TItemsFilter &filter, QAction *filterOff, QWidget *parent = nullptr);
    // Shows the entries of the active filters (run when the menu opens).
    void Rebuild();
    // Fills the languages sub-menu (the grid's show/hide entries).
    std::function<void(QMenu *)> BuildLanguages;

    QMenu *miFltLanguages;
    QAction *miFltrNavig, *miFltText, *miFltLangFiles, *miFltVcl, *miFltTags;

signals:
    void NavigatorChosen();
    void TextChosen();
    void LangFilesChosen();
    void SourceFilesChosen();
    void TagsChosen();

private:
    TItemsFilter &FFilter;
};
