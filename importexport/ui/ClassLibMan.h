#pragma once
// The class library dialog: the rules of the checked libraries for one
// platform in four trees (known properties, ignored properties, ignored
// classes, form classes), and, in its second mode, the unknown properties
// of one imported form beside them to be sorted into the trees.
#include "importexport/ClassLibrary.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QDialog>
#include <QElapsedTimer>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;
class TMainState;

// A node of the dialog's trees: the class and property index in the
// manager (property -1 for a class node).
struct TClassLibRef
{
    int Class = -1;
    int Prop = -1;
};

// A tree view whose incremental search reports its text.
class TClassLibTreeView : public TVirtualTreeView
{
    Q_OBJECT
public:
    using TVirtualTreeView::TVirtualTreeView;
    void keyboardSearch(const QString &search) override;
    QString SearchText() const { return FSearch; }
    std::function<void(const QString &)> OnSearchText;

private:
    QString FSearch;
    QElapsedTimer FLastKey;
};

class TfrmClassLibMan : public QDialog
{
    Q_OBJECT
public:
    // Manager mode when unknownMode is false. The manager is the caller's.
    TfrmClassLibMan(TMainState &state, TClassLibManager &manager, bool unknownMode, QWidget *parent = nullptr);
    ~TfrmClassLibMan() override;

    // The tabs in order: TClassLibrary category of each.
    static constexpr std::array<int, 4> TabCategory{1, 2, 0, 3};
    int CurrentCategory() const;
    TClassLibTreeView *TreeOf(int category) const;

    // The dialog's operations.
    void LoadLibraries(int platform);
    // Shows the manager's trees as they stand (already loaded and filled).
    void LoadTreesOnly();
    // Saves the rules; a failure is shown with the file name and the
    // dialog stays as it is. True when saved.
    bool SaveLibraries();
    void SetUnknownCaption(const QString &formClass, const QString &fileName);

    // The editing commands on the current tree's focused node.
    void acAddClass();
    void acAddProperty();
    void acRemove();
    void acMoveIntoIgnored();
    void acIgnoreClassWhere();
    void acMoveIntoKnown();
    void acAddFromUnknown();
    void acAddAll();
    // The search runs 300 ms after the last change; ApplySearch at once.
    void ApplySearch();

    QTabWidget *pcLibs;
    std::array<TClassLibTreeView *, 4> vstTabs{}; // by tab
    TClassLibTreeView *vstUnknown;
    QWidget *pnlUnknown;
    QLabel *lbTitle, *lbForm, *lbStatus;
    QComboBox *cbPlatform;
    QLineEdit *edSearch;
    QPushButton *btnAddClass, *btnAddProperty, *btnRemove, *btnMoveIgnored, *btnIgnoreClass, *btnMoveKnown;
    QPushButton *btnAddFromUnknown, *btnAddAll;
    QPushButton *btnSave, *btnIgnoreAll, *btnOK, *btnCancel;
    QTimer *tmSearch, *tmSort;

    // The last message shown (tests read it).
    QString LastMessage;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    using TRefTree = TVirtualTree<TClassLibRef>;
    void BuildTrees();
    void BuildTree(int category);
    void BuildUnknown();
    TClassLibRef Focused(int category) const;
    void FocusRef(int category, int cls, int prop, bool edit = false);
    TNodeHandle FindRef(int category, int cls, int prop) const;
    void ShowTab(int category);
    void Changed(int category);
    void UpdateActions();
    void PlatformChanged(int index);
    void ShowMessage(const QString &text);
    void LinkUnknownFocus();
    QString CellText(int category, TVTNode *node, int column) const;
    TClassLibManager::TField FieldOf(int category, int column) const;
    bool HandleKey(QObject *watched, class QKeyEvent *key);

    TMainState &S;
    TClassLibManager &M;
    bool FUnknownMode;
    std::array<std::unique_ptr<TRefTree>, 4> FTrees; // by category
    std::unique_ptr<TRefTree> FUnknownTree;
    int FPlatform = 0;
    bool FLoading = false;
    TClassLibRef FSortRef;
    int FSortCategory = -1;
};

// Manager mode for the platform of the open project; on OK with changes
// the rules are saved. True when the dialog closed with OK.
bool ShowClassLibManager(TMainState &state, QWidget *parent = nullptr);

// Answers the unknown-properties question with the dialog in its second
// mode (install with SetUnknownPropsPrompt): 1 saved (import again), 9
// ignore all, 2 otherwise.
class TClassLibManPrompt : public IUnknownPropsPrompt
{
public:
    TClassLibManPrompt(TMainState &state, QWidget *parent = nullptr) : S(state), FParent(parent) {}
    int Ask(TClassLibManager &manager, const QString &formClass, const QString &fileName) override;

private:
    TMainState &S;
    QWidget *FParent;
};
