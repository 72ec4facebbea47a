#pragma once
// The add-language menu: a popup with a grid of checkable entries, a new
// column every 23 entries (a QMenu cannot wrap into columns). Arrow keys
// move through the grid, Enter or Space chooses, Esc closes; the entry
// under the focus or the pointer sends its hint for the status bar.
#include "editing/Tips.h"

#include <QFrame>

#include <vector>

class QToolButton;

class TNewLangsPopup : public QFrame
{
    Q_OBJECT

public:
    explicit TNewLangsPopup(QWidget *parent = nullptr);
    void SetEntries(const std::vector<TNewLangEntry> &entries);
    const std::vector<TNewLangEntry> &Entries() const { return FEntries; }
    QToolButton *Button(int index) const { return FButtons[size_t(index)]; }
    int ColumnCount() const { return FColumns; }
    // The entry with the keyboard focus, -1 for none.
    int FocusedEntry() const;
    void FocusEntry(int index);
    // Shows the popup with its top left at a point (moved to stay on the
    // screen), the first entry focused.
    void Popup(const QPoint &globalPos);

signals:
    void Chosen(int index);
    // The long part of the entry's hint (after "|").
    void HintChanged(const QString &hint);
    // Closed, chosen or not (the status bar's hint is to go).
    void Hidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Choose(int index);
    std::vector<TNewLangEntry> FEntries;
    std::vector<QToolButton *> FButtons;
    int FColumns = 0;
};
