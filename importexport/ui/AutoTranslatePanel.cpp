/*
 * Shows an automatic-translation run and its list of sources in one panel, and turns clicks and
 * keys into calls on the translator and the sources object. The view methods bring in status
 * texts, errors and page changes, while RefreshSources copies the source rows into list items.
 * Edits go back through the list's signals, which FFilling silences during a rebuild. Buttons
 * trigger the actions of the options menu, so BuildMenus has to run before the constructor
 * connects them. Enabled states are asked from the translator and the sources again whenever a
 * menu opens or the selection changes.
 */
#include "importexport/ui/AutoTranslatePanel.h"

#include "core/BatchRun.h"
#include "core/MainState.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QToolButton *Button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QAction *Action(QMenu *menu, const QString &name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

} // namespace

TAutoTranslatePanel::TAutoTranslatePanel(TMainState &state, TTranslationSources &sources, TAutoTranslator &translator,
                                         QWidget *parent)
    : QWidget(parent), FState(state), FSources(sources), FTranslator(translator)
{
    setObjectName(QStringLiteral("pAutoTranslate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    pAutoTransHead = new QWidget(this);
    pAutoTransHead->setObjectName(QStringLiteral("pAutoTransHead"));
    auto *head = new QHBoxLayout(pAutoTransHead);
    head->setContentsMargins(4, 2, 2, 2);
    lbCaption = new QLabel(QStringLiteral("Automatic Translation"), pAutoTransHead);
    agbATHide = Button(QStringLiteral("agbATHide"), QStringLiteral("x"), pAutoTransHead);
    head->addWidget(lbCaption, 1);
    head->addWidget(agbATHide);
    layout->addWidget(pAutoTransHead);

    pages = new QStackedWidget(this);
    layout->addWidget(pages, 1);

    // The information page.
    pATInfo = new QWidget(pages);
    pATInfo->setObjectName(QStringLiteral("pATInfo"));
    auto *info = new QVBoxLayout(pATInfo);
    auto *infoTop = new QHBoxLayout;
    auto *labels = new QVBoxLayout;
    lbATStatusCap = new QLabel(pATInfo);
    lbATStatusCap->setObjectName(QStringLiteral("lbATStatusCap"));
    lbATStatus = new QLabel(pATInfo);
    lbATStatus->setObjectName(QStringLiteral("lbATStatus"));
    lbATTranslated = new QLabel(pATInfo);
    lbATTranslated->setObjectName(QStringLiteral("lbATTranslated"));
    labels->addWidget(lbATStatusCap);
    labels->addWidget(lbATStatus);
    labels->addWidget(lbATTranslated);
    sbAutoTransOpt = Button(QStringLiteral("sbAutoTransOpt"), QStringLiteral("Options"), pATInfo);
    sbStopAutoTrans = Button(QStringLiteral("sbStopAutoTrans"), FTranslator.StopCaption, pATInfo);
    infoTop->addLayout(labels, 1);
    infoTop->addWidget(sbAutoTransOpt);
    infoTop->addWidget(sbStopAutoTrans);
    info->addLayout(infoTop);
    lvATErrors = new QTreeWidget(pATInfo);
    lvATErrors->setObjectName(QStringLiteral("lvATErrors"));
    lvATErrors->setColumnCount(2);
    lvATErrors->setHeaderHidden(true);
    lvATErrors->setRootIsDecorated(false);
    // The two lists send their key presses to eventFilter, which gives Return, Escape and F5 their
    // meaning in this panel.
    lvATErrors->installEventFilter(this);
    info->addWidget(lvATErrors, 1);
    pages->addWidget(pATInfo);

    // The options page.
    pATOptions = new QWidget(pages);
    pATOptions->setObjectName(QStringLiteral("pATOptions"));
    auto *options = new QHBoxLayout(pATOptions);
    lvATSrc = new QListWidget(pATOptions);
    lvATSrc->setObjectName(QStringLiteral("lvATSrc"));
    lvATSrc->setContextMenuPolicy(Qt::CustomContextMenu);
    lvATSrc->setIconSize(QSize(16, 16));
    lvATSrc->installEventFilter(this);
    options->addWidget(lvATSrc, 1);
    auto *buttons = new QVBoxLayout;
    sbATInfo = Button(QStringLiteral("sbATInfo"), QStringLiteral("Information"), pATOptions);
    sbATRules = Button(QStringLiteral("sbATRules"), QStringLiteral("Rules"), pATOptions);
    sbATUp = Button(QStringLiteral("sbATUp"), QStringLiteral("Up"), pATOptions);
    sbATDn = Button(QStringLiteral("sbATDn"), QStringLiteral("Down"), pATOptions);
    agbTranslateOne = Button(QStringLiteral("agbTranslateOne"), QStringLiteral("Translate"), pATOptions);
    for (QToolButton *b : {sbATInfo, sbATRules, sbATUp, sbATDn, agbTranslateOne})
        buttons->addWidget(b);
    buttons->addStretch(1);
    options->addLayout(buttons);
    pages->addWidget(pATOptions);

    // Creates the actions that the connects below use as receivers; called later, those pointers
    // would not be set yet.
    BuildMenus();

    connect(agbATHide, &QToolButton::clicked, this, [this] { ShowAutoTranslatePanel(false, true); });
    connect(sbAutoTransOpt, &QToolButton::clicked, this, [this] {
        ShowAutoTranslatePanel(false, false);
        FocusSourceList();
    });
    connect(sbATInfo, &QToolButton::clicked, this, [this] { ShowAutoTranslatePanel(true, false); });
    connect(sbStopAutoTrans, &QToolButton::clicked, this, [this] {
        // The translator decides what the click means. A true result asks for the panel to be
        // hidden, otherwise it stays open.
        if (FTranslator.sbStopAutoTransClick())
            ShowAutoTranslatePanel(false, true);
    });
    connect(sbATRules, &QToolButton::clicked, this,
            [this] { pumATOpt->popup(sbATRules->mapToGlobal(QPoint(0, sbATRules->height()))); });
    // Up, Down and Translate go through the menu's actions, so button and menu entry share one
    // handler.
    connect(sbATUp, &QToolButton::clicked, miATUp, &QAction::trigger);
    connect(sbATDn, &QToolButton::clicked, miATDn, &QAction::trigger);
    connect(agbTranslateOne, &QToolButton::clicked, miTranslateOne, &QAction::trigger);
    connect(lvATSrc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pumATOpt->popup(lvATSrc->viewport()->mapToGlobal(at)); });
    connect(lvATSrc, &QListWidget::currentRowChanged, this, [this] { SourceSelectionChanged(); });
    connect(lvATSrc, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { SourceItemChanged(item); });
    connect(lvATSrc, &QListWidget::itemDoubleClicked, this, [this] { SourceRowChosen(); });
    connect(lvATErrors, &QTreeWidget::itemDoubleClicked, this, [this] { ErrorRowChosen(); });

    // Both calls fill the new widgets from the present state, so a panel created after the sources
    // were loaded doesn't start empty.
    RefreshSources();
    PanelChanged();
}

TAutoTranslatePanel::~TAutoTranslatePanel()
{
    // Detaches the view first, because the translator is held by reference and may outlive the
    // panel; it must not keep a pointer to a destroyed view.
    FTranslator.SetView(nullptr);
}

void TAutoTranslatePanel::BuildMenus()
{
    // The object names set here are more than labels: the rule entries are later looked up by
    // them, so renaming one changes which rule it stands for.
    pumATOpt = new QMenu(this);
    pumATOpt->setObjectName(QStringLiteral("pumATOpt"));
    miTranslateOne = Action(pumATOpt, QStringLiteral("miTranslateOne"), QStringLiteral("Translate"));
    miATUp = Action(pumATOpt, QStringLiteral("miATUp"), QStringLiteral("Move up"));
    miATDn = Action(pumATOpt, QStringLiteral("miATDn"), QStringLiteral("Move down"));
    pumATOpt->addSeparator();
    miATAPIKey = Action(pumATOpt, QStringLiteral("miATAPIKey"), QStringLiteral("API key ..."));
    miATAPIKey->setToolTip(QStringLiteral("Enter the API key:"));
    miATConfigDlg = Action(pumATOpt, QStringLiteral("miATConfigDlg"), QStringLiteral("Settings ..."));
    miATConfigDlg->setVisible(false); // no settings-script runner yet
    miOpenDict = Action(pumATOpt, QStringLiteral("miOpenDict"), QStringLiteral("Open for editing"));
    miDictRules = pumATOpt->addMenu(QStringLiteral("Rules"));
    miDictRules->setObjectName(QStringLiteral("miDictRules"));
    QMenu *level = miDictRules;
    // Four nested levels with three entries each make the twelve RuleActions. The first level has
    // no suffix, the others carry their number: slot 2 gives miDRuleFullID2, miDRuleID2 and
    // miDRuleText2.
    for (int slot = 0; slot < 4; ++slot) {
        const QString suffix = slot ? QString::number(slot) : QString();
        for (const auto &[name, text] : {std::pair{"miDRuleFullID", "Full ID (including forms)"},
                                         std::pair{"miDRuleID", "Item ID"}, std::pair{"miDRuleText", "Text"}}) {
            QAction *a = Action(level, QString::fromLatin1(name) + suffix, QString::fromLatin1(text));
            a->setCheckable(true);
            connect(a, &QAction::triggered, this, [a] {
                // Qt flips a checkable action before it emits triggered, so the negation recovers
                // the old state. The click handler starts from that, and the value held afterwards
                // is written back, replacing Qt's own toggle.
                bool checked = !a->isChecked(); // the state before Qt toggled it
                TTranslationSources::miDRuleTextClick(a->objectName(), checked);
                a->setChecked(checked);
            });
            RuleActions.push_back(a);
        }
        // The last level gets no submenu. The three created are miDRuleNext, miDRuleNext1 and
        // miDRuleNext2, each the parent of the following slot's entries.
        if (slot < 3) {
            level = level->addMenu(QStringLiteral("If not found, then ..."));
            level->setObjectName(QStringLiteral("miDRuleNext") + suffix);
        }
    }
    miRemoveDict = Action(pumATOpt, QStringLiteral("miRemoveDict"), QStringLiteral("Remove"));
    connect(pumATOpt, &QMenu::aboutToShow, this, [this] { pumATOptPopup(); });

    connect(miTranslateOne, &QAction::triggered, this, [this] {
        // Asked again at the moment of the trigger, since the action's enabled state dates from
        // the last time the menu was opened.
        if (FTranslator.acTranslateOneEnabled())
            FTranslator.acTranslateOneExecute();
    });
    connect(miATUp, &QAction::triggered, this, [this] {
        // The list is rebuilt only when the row really moved; the rebuild also brings the
        // selection to its new place through FSources.Selected.
        if (FSources.acATUpExecute())
            RefreshSources();
    });
    connect(miATDn, &QAction::triggered, this, [this] {
        if (FSources.acATDnExecute())
            RefreshSources();
    });
    // The tooltip doubles as the prompt text passed on, so changing it changes what the key
    // request says.
    connect(miATAPIKey, &QAction::triggered, this, [this] { FSources.miATAPIKeyClick(miATAPIKey->toolTip()); });
    connect(miOpenDict, &QAction::triggered, this, [this] { FSources.miOpenDictClick(FState); });
    connect(miRemoveDict, &QAction::triggered, this, [this] {
        FSources.miRemoveDictClick();
        RefreshSources();
    });

    pumTrans = new QMenu(this);
    pumTrans->setObjectName(QStringLiteral("pumTrans"));
    connect(pumTrans, &QMenu::aboutToShow, this, [this] { pumTransPopup(); });
}

void TAutoTranslatePanel::pumATOptPopup()
{
    // Runs just before the menu shows. What is visible depends on the state the sources report,
    // while what is enabled depends on the batch run and on the translator.
    const TATOptMenuState m = FSources.pumATOptPopup();
    miOpenDict->setVisible(m.OpenDict);
    miDictRules->menuAction()->setVisible(m.DictRules);
    miRemoveDict->setVisible(m.RemoveDict);
    miATAPIKey->setVisible(m.APIKey);
    const bool batch = IsBatchRunning();
    miATUp->setEnabled(FSources.acATUpEnabled());
    miATDn->setEnabled(FSources.acATDnEnabled());
    miRemoveDict->setEnabled(!batch);
    miATAPIKey->setEnabled(!batch);
    miTranslateOne->setEnabled(FTranslator.acTranslateOneEnabled());
    // The check marks are read again by object name, so they follow the current rules and not the
    // last click.
    for (QAction *a : RuleActions)
        a->setChecked(TTranslationSources::DictRuleChecked(a->objectName()));
}

void TAutoTranslatePanel::pumTransPopup()
{
    // The entries are built anew at each opening. Clearing deletes the actions the menu owns
    // together with their connections, so miTransOpt points to a new action afterwards and must
    // not be cached elsewhere.
    pumTrans->clear();
    for (const TTransMenuEntry &e : FTranslator.pumTransPopup()) {
        QAction *a = pumTrans->addAction(e.Caption);
        a->setToolTip(e.Code);
        if (e.Default) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        // The entry is captured by value: the handler runs long after the loop variable is gone,
        // and the pointer it passes on refers to the handler's own copy.
        connect(a, &QAction::triggered, this, [this, e] {
            if (FTranslator.acTranslateEnabled())
                FTranslator.acTranslateExecute(&e);
        });
    }
    pumTrans->addSeparator()->setObjectName(QStringLiteral("miNTransOpt"));
    miTransOpt = pumTrans->addAction(QStringLiteral("Options"));
    miTransOpt->setObjectName(QStringLiteral("miTransOpt"));
    connect(miTransOpt, &QAction::triggered, this, [this] {
        ShowAutoTranslatePanel(false, false);
        FocusSourceList();
    });
}

void TAutoTranslatePanel::RefreshSources()
{
    // Clearing and filling the list emits row and item signals. Without the flag, clear() alone
    // would write -1 into FSources.Selected, and the row to restore below would be lost.
    FFilling = true;
    lvATSrc->clear();
    for (const TranslationSource &r : FSources.Rows) {
        auto *item = new QListWidgetItem(r.Caption, lvATSrc);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(r.Checked ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(r.SubItems[0]);
        // Icons 0 (dictionaries) and 1 (the other sources) are fixed; the
        // rest are the sources' own.
        if (r.ImageIndex >= 2 && r.ImageIndex - 2 < FSources.IconFiles.size())
            item->setIcon(QIcon(FSources.IconFiles[r.ImageIndex - 2]));
        else if (r.ImageIndex == 0 || r.ImageIndex == 1)
            item->setIcon(style()->standardIcon(r.ImageIndex == 0 ? QStyle::SP_FileDialogDetailedView
                                                                   : QStyle::SP_DriveNetIcon));
    }
    lvATSrc->setCurrentRow(FSources.Selected);
    FFilling = false;
    // The row signal was silenced during the filling, so the buttons have to be updated by hand.
    UpdateSourceButtons();
}

void TAutoTranslatePanel::SourceSelectionChanged()
{
    if (FFilling)
        return;
    // The selected row is kept in the sources object, because the move, remove and translate
    // commands work from there and not from the list widget.
    FSources.Selected = lvATSrc->currentRow();
    UpdateSourceButtons();
}

void TAutoTranslatePanel::SourceItemChanged(QListWidgetItem *item)
{
    if (FFilling)
        return;
    // The signal comes for a change of any item data; only the check mark is copied back. List
    // rows and FSources.Rows share their order, so the row number serves as the index.
    const int row = lvATSrc->row(item);
    if (row >= 0 && row < int(FSources.Rows.size()))
        FSources.Rows[size_t(row)].Checked = item->checkState() == Qt::Checked;
}

void TAutoTranslatePanel::UpdateSourceButtons()
{
    sbATUp->setEnabled(FSources.acATUpEnabled());
    sbATDn->setEnabled(FSources.acATDnEnabled());
    agbTranslateOne->setEnabled(FTranslator.acTranslateOneEnabled());
}

void TAutoTranslatePanel::ShowAutoTranslatePanel(bool infoPage, bool hide)
{
    // Hiding wins over the page choice and hands the focus back to the grid when the window has
    // set a callback.
    if (hide) {
        setVisible(false);
        if (FocusGrid)
            FocusGrid();
        return;
    }
    // The information page is shown only if at least one source is checked. With none, a request
    // for it ends on the options page, where sources can be chosen.
    pages->setCurrentWidget(infoPage && AnyATSourceChecked(FSources.Rows) ? pATInfo : pATOptions);
    setVisible(true);
    // The panel sits below the items grid and takes height from it when it appears, so the focused
    // item is scrolled back into sight.
    FState.Project().ScrollToFocusedItem();
}

void TAutoTranslatePanel::FocusSourceList()
{
    lvATSrc->setCurrentRow(FSources.Selected);
    lvATSrc->setFocus();
}

void TAutoTranslatePanel::PanelChanged()
{
    // Copies all four texts at once; the translator changes its fields first and then calls this.
    lbATStatusCap->setText(FTranslator.StatusCaption);
    lbATStatus->setText(FTranslator.Status);
    lbATTranslated->setText(FTranslator.TranslatedInfo);
    sbStopAutoTrans->setText(FTranslator.StopCaption);
}

void TAutoTranslatePanel::ErrorAdded(int index)
{
    // An index outside the error list is ignored, so the error has to be in the list before this
    // call.
    if (index < 0 || index >= int(FTranslator.Errors.size()))
        return;
    const TATError &e = FTranslator.Errors[size_t(index)];
    auto *item = new QTreeWidgetItem(lvATErrors, {e.ID, e.Message});
    item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    // The row remembers its index in the translator's errors, and ErrorRowChosen uses that to find
    // the place. It stays valid as long as errors are only appended or the rows are cleared with
    // them.
    item->setData(0, Qt::UserRole, index);
    lvATErrors->setCurrentItem(item);
    lvATErrors->scrollToItem(item);
}

void TAutoTranslatePanel::ErrorsCleared()
{
    lvATErrors->clear();
    lvATErrors->setColumnWidth(0, 128);
    // The message column gets the rest of the width less a margin of 24, and never less than 24: a
    // viewport of 500 gives 500 - 128 - 24 = 348.
    lvATErrors->setColumnWidth(1, std::max(24, lvATErrors->viewport()->width() - 128 - 24));
}

void TAutoTranslatePanel::FitErrorColumns()
{
    // The first column has to be fitted before the second is computed from it: at a viewport of
    // 500 and a fitted width of 180, the message gets 320.
    lvATErrors->resizeColumnToContents(0);
    lvATErrors->setColumnWidth(1, std::max(24, lvATErrors->viewport()->width() - lvATErrors->columnWidth(0)));
}

void TAutoTranslatePanel::SetWaitCursor(bool on)
{
    if (on) {
        // Qt stacks override cursors, so only the outermost pair touches it. After on, on, off the
        // depth is 1 and the wait cursor stays; the next off restores it. A surplus off does
        // nothing.
        if (FWaitDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FWaitDepth > 0 && --FWaitDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void TAutoTranslatePanel::ProcessEvents()
{
    // Lets a click on the stop button arrive while a run is busy. Other handlers of this panel may
    // run inside the call too, so a caller can't assume that selection or sources are unchanged
    // afterwards.
    QCoreApplication::processEvents();
}

QString TAutoTranslatePanel::PanelCaption() const
{
    return lbCaption->text();
}

void TAutoTranslatePanel::ErrorRowChosen()
{
    QTreeWidgetItem *item = lvATErrors->currentItem();
    if (!item)
        return;
    // The grid takes the focus only if the translator could go to the item of the stored error
    // index.
    if (FTranslator.FocusErrorRow(item->data(0, Qt::UserRole).toInt()) && FocusGrid)
        FocusGrid();
}

void TAutoTranslatePanel::SourceRowChosen()
{
    // A double click and Return both end here, with the same test the menu action makes.
    if (FTranslator.acTranslateOneEnabled())
        FTranslator.acTranslateOneExecute();
}

bool TAutoTranslatePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == lvATErrors && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        ErrorRowChosen();
        // True stops the event, so the list widget doesn't handle the same key a second time.
        return true;
    }
    if (watched == lvATSrc) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SourceRowChosen();
            return true;
        case Qt::Key_Escape:
            ShowAutoTranslatePanel(false, true);
            return true;
        case Qt::Key_F5:
            // During a batch run the key is swallowed without reloading, so the source rows don't
            // change while the run is going on.
            if (IsBatchRunning())
                return true;
            if (SaveSettings)
                SaveSettings();
            // Settings are saved first, because the reload replaces the rows; the items are
            // rebuilt last, from the new rows.
            FSources.LoadDictionaries();
            RefreshSources();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
