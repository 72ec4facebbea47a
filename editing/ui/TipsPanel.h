#pragma once
// The tips panel below the side lists: up to three buttons of 23 pixels
// (values to translate, filtered grid, target file of new items), the last
// two with drop-downs. It shows what RefreshTips computed.
#include "editing/Tips.h"

#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

class TTipsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TTipsPanel(QWidget *parent = nullptr);
    int HeadingHeight() const;
    // Captions, visible buttons and the panel's height; hidden without tips.
    void Apply(const TTipsState &tips);
    // The target-file drop-down: one entry per language file, the focused
    // one checked and bold.
    void SetAddToEntries(const std::vector<TAddToEntry> &entries);
    QToolButton *NotFilledButton() const { return FNotFilled; }
    QToolButton *FilteredButton() const { return FFiltered; }
    QToolButton *AddToButton() const { return FAddTo; }
    QMenu *AddToMenu() const { return FAddToMenu; }

signals:
    void NotFilledClicked();
    // The drop-down of the filtered tip is the window's filter menu.
    void FilteredClicked();
    void AddToChosen(TNodeHandle file);
    // The target-file menu is about to open: SetAddToEntries anew.
    void AddToMenuAboutToShow();

private:
    QToolButton *NewButton();
    QLabel *FHeading;
    QToolButton *FNotFilled, *FFiltered, *FAddTo;
    QMenu *FAddToMenu;
};
