/*
 * Shows the tips as a column of flat buttons under a heading. The constructor creates the buttons
 * hidden; Apply then sets captions, visibility and the panel's height from a TTipsState computed
 * elsewhere. Clicks leave the panel as signals. The target-file menu is filled on demand:
 * AddToMenuAboutToShow tells the owner to call SetAddToEntries before the menu appears, and a
 * chosen entry comes back as AddToChosen with its file handle.
 */
#include "editing/ui/TipsPanel.h"

#include "core/LangConsts.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TTipsPanel::TTipsPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    FHeading = new QLabel(QStringLiteral("Tips"), this);
    FHeading->setObjectName(QStringLiteral("lbTips"));
    layout->addWidget(FHeading);
    FNotFilled = NewButton();
    FNotFilled->setObjectName(QStringLiteral("agbNotFilled"));
    FFiltered = NewButton();
    FFiltered->setObjectName(QStringLiteral("agbFiltered"));
    FFiltered->setPopupMode(QToolButton::MenuButtonPopup);
    FAddTo = NewButton();
    FAddTo->setObjectName(QStringLiteral("agbAddToFile"));
    FAddTo->setPopupMode(QToolButton::MenuButtonPopup);
    FAddToMenu = new QMenu(this);
    FAddTo->setMenu(FAddToMenu);
    for (QToolButton *b : {FNotFilled, FFiltered, FAddTo})
        layout->addWidget(b);
    // The stretch takes up spare height, so the visible buttons stay together at the top.
    layout->addStretch();
    connect(FNotFilled, &QToolButton::clicked, this, &TTipsPanel::NotFilledClicked);
    connect(FFiltered, &QToolButton::clicked, this, &TTipsPanel::FilteredClicked);
    // The button's face opens the same menu as its arrow, so a click alone never chooses a file.
    connect(FAddTo, &QToolButton::clicked, FAddTo, &QToolButton::showMenu);
    connect(FAddToMenu, &QMenu::aboutToShow, this, &TTipsPanel::AddToMenuAboutToShow);
}

QToolButton *TTipsPanel::NewButton()
{
    auto *b = new QToolButton(this);
    b->setFixedHeight(TipButtonHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->hide();
    return b;
}

// Uses the size hint, not the current height, so the answer is right even before the panel has
// been laid out.
int TTipsPanel::HeadingHeight() const
{
    return FHeading->sizeHint().height();
}

void TTipsPanel::Apply(const TTipsState &tips)
{
    FNotFilled->setText(tips.NotFilledCaption);
    FNotFilled->setVisible(tips.NotFilledVisible);
    FFiltered->setText(str_filtered);
    FFiltered->setVisible(tips.FilteredVisible);
    FAddTo->setText(tips.AddToCaption);
    FAddTo->setVisible(tips.AddToVisible);
    // The height comes from the computed layout and is fixed, so the surrounding layout cannot
    // stretch or squeeze the panel.
    setFixedHeight(tips.Layout.TipsHeight);
    setVisible(tips.Layout.TipsVisible);
}

void TTipsPanel::SetAddToEntries(const std::vector<TAddToEntry> &entries)
{
    // Clearing deletes the menu's old actions and their connections with them, so repeated calls
    // do not pile up entries or signals.
    FAddToMenu->clear();
    for (const TAddToEntry &e : entries) {
        QAction *a = FAddToMenu->addAction(e.Caption);
        a->setToolTip(e.Hint);
        a->setStatusTip(e.Hint);
        a->setCheckable(true);
        a->setChecked(e.Checked);
        QFont f = a->font();
        f.setBold(e.Checked);
        a->setFont(f);
        // The handle is copied into the lambda because the entry belongs to the caller's list,
        // which may be gone when the user clicks.
        const TNodeHandle file = e.File;
        connect(a, &QAction::triggered, this, [this, file] { emit AddToChosen(file); });
    }
}
