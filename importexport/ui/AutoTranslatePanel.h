#pragma once
// The automatic-translation panel below the items grid: the information
// page (run caption, current item, counter, stop button, error list) and
// the options page (the source list with its menu). The widgets are views
// over TAutoTranslator's panel data and TTranslationSources' rows; they
// hold no data of their own.
#include "importexport/AutoTranslate.h"
#include "importexport/TranslationSources.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

class TAutoTranslatePanel : public QWidget, public IAutoTranslateView
{
    Q_OBJECT
public:
    TAutoTranslatePanel(TMainState &state, TTranslationSources &sources, TAutoTranslator &translator,
                        QWidget *parent = nullptr);
    ~TAutoTranslatePanel() override;

    // The window's part: saving the settings before F5 rebuilds the list,
    // and the grid taking the focus after an error row was chosen.
    std::function<void()> SaveSettings;
    std::function<void()> FocusGrid;

    // Rebuilds the source list's items from the rows.
    void RefreshSources();
    // The menu of the translate button: the source languages, then "Options".
    QMenu *pumTrans;
    QMenu *pumATOpt;

    // IAutoTranslateView
    void ShowAutoTranslatePanel(bool infoPage, bool hide) override;
    void FocusSourceList() override;
    void PanelChanged() override;
    void ErrorAdded(int index) override;
    void ErrorsCleared() override;
    void FitErrorColumns() override;
    void SetWaitCursor(bool on) override;
    void ProcessEvents() override;
    QString PanelCaption() const override;

    QWidget *pAutoTransHead, *pATInfo, *pATOptions;
    QLabel *lbCaption, *lbATStatusCap, *lbATStatus, *lbATTranslated;
    QToolButton *agbATHide, *sbAutoTransOpt, *sbStopAutoTrans, *sbATInfo, *sbATRules, *sbATUp, *sbATDn,
        *agbTranslateOne;
    QTreeWidget *lvATErrors;
    QListWidget *lvATSrc;
    QStackedWidget *pages;
    QAction *miTranslateOne, *miATUp, *miATDn, *miATAPIKey, *miATConfigDlg, *miOpenDict, *miRemoveDict,
        *miTransOpt;
    QMenu *miDictRules;
    // The twelve rule entries, named after their slot and element.
    std::vector<QAction *> RuleActions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenus();
    void pumATOptPopup();
    void pumTransPopup();
    void SourceSelectionChanged();
    void SourceItemChanged(QListWidgetItem *item);
    void ErrorRowChosen();
    void SourceRowChosen();
    void UpdateSourceButtons();

    TMainState &FState;
    TTranslationSources &FSources;
    TAutoTranslator &FTranslator;
    bool FFilling = false;
    int FWaitDepth = 0;
};
