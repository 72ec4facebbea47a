/*
 * Shows the class library's rules in a dialog with one tree per category, and in unknown mode an
 * extra tree of properties waiting for a category. The manager owns the data; tree nodes hold just
 * a class and a property index into it. A command therefore changes the manager first, then
 * rebuilds the trees, reapplies the search and sets the focus again. Names changed in place are
 * sorted by a short timer once the editor has closed. Two functions at the end run the dialog,
 * either with a manager of their own or with one the caller has filled.
 */
#include "importexport/ui/ClassLibMan.h"

#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "core/ui/VTEdits.h"
#include "core/zelLangMan.h"
#include "platform/vtree/VTreeUtils.h"
#include "util/ErrorList.h"
#include "util/NameCompare.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// ---------------------------------------------------------------- views

void TClassLibTreeView::keyboardSearch(const QString &search)
{
    // A pause longer than Qt's keyboard input interval begins a new search text; a quicker key
    // extends the old one.
    if (!FLastKey.isValid() || FLastKey.elapsed() > QApplication::keyboardInputInterval())
        FSearch.clear();
    FLastKey.start();
    FSearch += search;
    TVirtualTreeView::keyboardSearch(search);
    if (OnSearchText)
        OnSearchText(FSearch);
    // The text goes when the search ends.
    QTimer::singleShot(QApplication::keyboardInputInterval() + 50, this, [this] {
        // Each key starts its own timer, and only one that sees no newer key clears the text. With
        // an interval of 400 ms and keys at 0 and 300, the timer at 450 finds 150 ms elapsed and
        // does nothing; the one at 750 finds 450 and clears.
        if (FLastKey.elapsed() >= QApplication::keyboardInputInterval()) {
            FSearch.clear();
            if (OnSearchText)
                OnSearchText(QString());
        }
    });
}

// ---------------------------------------------------------------- dialog

namespace {

QString Text(const QString &key, const QString &def)
{
    return LanguageManager.LangText(QStringLiteral("TfrmClassLibMan.") + key, def);
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without this, a focused button in a QDialog would become the default one, and Return would
    // press it instead of OK.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmClassLibMan::TfrmClassLibMan(TMainState &state, TClassLibManager &manager, bool unknownMode, QWidget *parent)
    : QDialog(parent), S(state), M(manager), FUnknownMode(unknownMode)
{
    setObjectName(QStringLiteral("frmClassLibMan"));
    setWindowTitle(Text(QStringLiteral("Caption"), QStringLiteral("Class Library Manager")));
    // The trees must exist before the views, which take plain pointers to them.
    for (auto &t : FTrees)
        t = std::make_unique<TRefTree>();
    FUnknownTree = std::make_unique<TRefTree>();

    auto *layout = new QVBoxLayout(this);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setToolTip(Text(QStringLiteral("lbTitle.Hint"), QStringLiteral("Unknown properties of the form")));
    lbForm = new QLabel(this);
    lbForm->setObjectName(QStringLiteral("lbForm"));
    layout->addWidget(lbTitle);
    layout->addWidget(lbForm);

    auto *top = new QHBoxLayout;
    cbPlatform = new QComboBox(this);
    cbPlatform->setObjectName(QStringLiteral("cbPlatform"));
    QString platforms = LanguageManager.LangText(QStringLiteral("TfrmPRJFile.cbPlatform.Items.Text"),
                                                 QStringLiteral("VCL\r\nFMX\r\nLCL"));
    // The items may come with any kind of line end. Their order matters, as the item index is used
    // as the platform number: the built-in text gives 0 for VCL, 1 for FMX and 2 for LCL.
    for (const QString &p : platforms.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts))
        cbPlatform->addItem(p);
    QString hint = LanguageManager.LangText(QStringLiteral("TfrmPRJFile.lbPlatform.Caption"), QStringLiteral("Platform:"));
    hint.remove(u':');
    cbPlatform->setToolTip(hint);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(Text(QStringLiteral("edSearch.TextHint"), QStringLiteral("Search")));
    QAction *clear = edSearch->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    connect(clear, &QAction::triggered, this, [this] {
        // The clear icon sends an Escape key through HandleKey, so it behaves like the key: it
        // clears the text and filters at once, or leaves the field if it is already empty.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        HandleKey(edSearch, &esc);
    });
    top->addWidget(cbPlatform);
    top->addWidget(edSearch, 1);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    pnlUnknown = new QWidget(this);
    pnlUnknown->setObjectName(QStringLiteral("pnlUnknown"));
    auto *unknownLayout = new QVBoxLayout(pnlUnknown);
    unknownLayout->setContentsMargins(0, 0, 0, 0);
    unknownLayout->addWidget(new QLabel(Text(QStringLiteral("lbUnknown.Caption"), QStringLiteral("Unknown properties")),
                                        pnlUnknown));
    FUnknownTree->Header().Add(TVTColumn{QStringLiteral("Identifier")});
    vstUnknown = new TClassLibTreeView(FUnknownTree.get(), pnlUnknown);
    vstUnknown->setObjectName(QStringLiteral("vstUnknown"));
    unknownLayout->addWidget(vstUnknown, 1);
    auto *unknownButtons = new QHBoxLayout;
    btnAddFromUnknown = Button(pnlUnknown, "btnAddFromUnknown", QStringLiteral("→"));
    btnAddFromUnknown->setToolTip(Text(QStringLiteral("acAddFromUnknown.Hint"), QStringLiteral("Add into the current tab")));
    btnAddAll = Button(pnlUnknown, "btnAddAll", Text(QStringLiteral("acAddAll.Caption"), QStringLiteral("Add all")));
    unknownButtons->addWidget(btnAddFromUnknown);
    unknownButtons->addWidget(btnAddAll);
    unknownLayout->addLayout(unknownButtons);
    middle->addWidget(pnlUnknown, 2);

    pcLibs = new QTabWidget(this);
    pcLibs->setObjectName(QStringLiteral("pcLibs"));
    const QString tabNames[4] = {Text(QStringLiteral("tsKnown.Caption"), QStringLiteral("Known properties")),
                                 Text(QStringLiteral("tsIgnored.Caption"), QStringLiteral("Ignored properties")),
                                 Text(QStringLiteral("tsSkipClasses.Caption"), QStringLiteral("Ignored classes")),
                                 Text(QStringLiteral("tsFormClasses.Caption"), QStringLiteral("Form classes"))};
    for (int tab = 0; tab < 4; ++tab) {
        // Tabs and categories are numbered differently. FTrees and the manager go by category,
        // vstTabs and pcLibs by tab, and TabCategory translates between them.
        const int category = TabCategory[size_t(tab)];
        TRefTree &tree = *FTrees[size_t(category)];
        tree.Header().Add(TVTColumn{QStringLiteral("Identifier")});
        // Only category 0 has a Value column. FieldOf relies on this layout, so a column added
        // here needs a matching change there.
        if (category == 0)
            tree.Header().Add(TVTColumn{QStringLiteral("Value")});
        tree.Header().Add(TVTColumn{QStringLiteral("Library")});
        auto *view = new TClassLibTreeView(&tree, pcLibs);
        view->setObjectName(QStringLiteral("vstTab%1").arg(tab));
        view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        vstTabs[size_t(tab)] = view;
        pcLibs->addTab(view, tabNames[tab]);
        TVirtualTreeModel *model = view->TreeModel();
        model->OnGetText = [this, category](TVTNode *n, int column) { return CellText(category, n, column); };
        model->OnGetHint = [this, category](TVTNode *n, int column) { return CellText(category, n, column); };
        model->OnEditing = [this, category](TVTNode *n, int column) {
            const TClassLibRef &r = TRefTree::DataOf(n);
            return M.CanEdit(category, r.Class, r.Prop, FieldOf(category, column));
        };
        model->OnNewText = [this, category](TVTNode *n, int column, const QString &text) {
            // Copied, because the reference is still needed when the sort timer fires, and the
            // node it comes from may be gone by then.
            const TClassLibRef r = TRefTree::DataOf(n);
            QString error;
            // A refused change schedules no sorting, and a message appears only if the manager
            // supplied a text.
            if (!M.Rename(category, r.Class, r.Prop, FieldOf(category, column), text, error)) {
                if (!error.isEmpty())
                    ShowMessage(error);
                return;
            }
            // The siblings are sorted a moment later, after the editor closed.
            FSortCategory = category;
            FSortRef = r;
            tmSort->start();
            UpdateActions();
        };
        // System nodes on the information background colour.
        const auto paintSystem = [this, category](QPainter *painter, const QStyleOptionViewItem &option, TVTNode *n,
                                                  int) {
            const TClassLibRef &r = TRefTree::DataOf(n);
            if (M.IsSystemNode(category, r.Class, r.Prop))
                painter->fillRect(option.rect, QApplication::palette().toolTipBase());
            return false;
        };
        view->TreeDelegate()->OnPaintCell = paintSystem;
        // The Library column edits in a combo of the offered names, sorted.
        auto *libraryEditor = new TComboEditDelegate(view);
        libraryEditor->OnPaintCell = paintSystem;
        libraryEditor->OnCreateEditLink = [this, category](TVTNode *n, int column) -> TComboEditLinkEx * {
            if (FieldOf(category, column) != TClassLibManager::fLibrary)
                return nullptr;
            QStringList names = M.OfferedNames;
            names.removeDuplicates();
            std::sort(names.begin(), names.end(),
                      [](const QString &a, const QString &b) { return CompareNames(a, b) < 0; });
            // The index is looked up after removing duplicates and sorting, or it would point to
            // another name. It is -1 when the current library isn't among the offered names.
            const QString current = CellText(category, n, column);
            return new TComboEditLinkExProp(clWindow, 16, names.indexOf(current), current, names,
                                            TComboEditStyle::csDropDown);
        };
        // Library is the last column in every category, at index 2 where there is a Value column
        // and at index 1 elsewhere.
        view->setItemDelegateForColumn(tree.Header().Count() - 1, libraryEditor);
        tree.Header().Modify(0, [](TVTColumn &col) { col.Width = 200; });
        view->OnSearchText = [this](const QString &t) {
            lbStatus->setText(t.isEmpty() ? QString() : QStringLiteral("Searching for: ") + t);
        };
        connect(view->TreeModel(), &TVirtualTreeModel::treeSelectionChanged, this, [this] { UpdateActions(); });
    }
    vstUnknown->TreeModel()->OnGetText = [this](TVTNode *n, int) {
        const TClassLibRef &r = TRefTree::DataOf(n);
        // The manager's unknown list can shrink before the tree is rebuilt, so a node may briefly
        // hold a class index past its end; it then shows nothing.
        if (r.Class < 0 || size_t(r.Class) >= M.Unknown.size())
            return QString();
        const TClassLibItem &c = M.Unknown[size_t(r.Class)];
        return r.Prop < 0 ? c.Name : c.Children[size_t(r.Prop)].Name;
    };
    vstUnknown->TreeModel()->OnGetHint = [this](TVTNode *n, int) {
        const TClassLibRef &r = TRefTree::DataOf(n);
        if (r.Class < 0 || size_t(r.Class) >= M.Unknown.size() || r.Prop < 0)
            return QString();
        // The hint lists the samples of a property; class nodes have none and returned an empty
        // text above.
        return M.Unknown[size_t(r.Class)].Children[size_t(r.Prop)].Samples;
    };
    vstUnknown->TreeDelegate()->OnPaintCell = [](QPainter *painter, const QStyleOptionViewItem &option, TVTNode *,
                                                 int) {
        painter->fillRect(option.rect, QApplication::palette().toolTipBase());
        return false;
    };
    FUnknownTree->Header().Modify(0, [](TVTColumn &col) { col.Width = 220; });
    vstUnknown->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Takes a copy of the first tab's callback, so it has to stand after the loop that sets it.
    vstUnknown->OnSearchText = vstTabs[0]->OnSearchText;
    connect(vstUnknown->TreeModel(), &TVirtualTreeModel::treeSelectionChanged, this, [this] {
        // Moving through the unknown properties also moves the focus in the rule trees to the
        // class of the same name.
        LinkUnknownFocus();
        UpdateActions();
    });
    connect(vstUnknown, &QTreeView::doubleClicked, this, [this] { acAddFromUnknown(); });
    middle->addWidget(pcLibs, 3);

    auto *side = new QVBoxLayout;
    btnAddClass = Button(this, "btnAddClass", Text(QStringLiteral("acAddClass.Caption"), QStringLiteral("Add class")));
    btnAddProperty = Button(this, "btnAddProperty", Text(QStringLiteral("acAddProp.Caption"), QStringLiteral("Add property")));
    btnRemove = Button(this, "btnRemove", Text(QStringLiteral("acRemove.Caption"), QStringLiteral("Remove")));
    btnMoveIgnored = Button(this, "btnMoveIgnored", Text(QStringLiteral("acMoveIgnored.Caption"), QStringLiteral("Move into ignored")));
    btnIgnoreClass = Button(this, "btnIgnoreClass", Text(QStringLiteral("acIgnoreClass.Caption"), QStringLiteral("Ignore class where ...")));
    btnMoveKnown = Button(this, "btnMoveKnown", Text(QStringLiteral("acMoveKnown.Caption"), QStringLiteral("Move into known")));
    for (QPushButton *b : {btnAddClass, btnAddProperty, btnRemove, btnMoveIgnored, btnIgnoreClass, btnMoveKnown})
        side->addWidget(b);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    bottom->addWidget(lbStatus, 1);
    btnSave = Button(this, "btnSave", Text(QStringLiteral("btnSave.Caption"), QStringLiteral("Save")));
    btnIgnoreAll = Button(this, "btnIgnoreAll", Text(QStringLiteral("btnIgnoreAll.Caption"), QStringLiteral("Ignore all")));
    btnOK = Button(this, "btnOK", MsgDlgButtonText(TMsgDlgBtn::mbOK));
    // In unknown mode the button reads Ignore, but it still ends in reject() like Cancel.
    btnCancel = Button(this, "btnCancel", unknownMode ? MsgDlgButtonText(TMsgDlgBtn::mbIgnore)
                                                       : MsgDlgButtonText(TMsgDlgBtn::mbCancel));
    btnOK->setDefault(true);
    // Save stands where Ignore all stands in the other mode.
    bottom->addWidget(unknownMode ? btnIgnoreAll : btnSave);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    (unknownMode ? btnSave : btnIgnoreAll)->hide();
    layout->addLayout(bottom);

    // The search waits until 300 ms have passed without a change, as each change of the text
    // restarts the timer. The sort timer's 50 ms let the in-place editor close first.
    tmSearch = new QTimer(this);
    tmSearch->setSingleShot(true);
    tmSearch->setInterval(300);
    tmSort = new QTimer(this);
    tmSort->setSingleShot(true);
    tmSort->setInterval(50);
    connect(tmSearch, &QTimer::timeout, this, [this] { ApplySearch(); });
    connect(tmSort, &QTimer::timeout, this, [this] {
        // -1 means that no sort is waiting.
        if (FSortCategory < 0)
            return;
        M.SortSiblings(FSortCategory, FSortRef.Class, FSortRef.Prop);
        // The category is kept in a local and the pending mark reset before Changed runs, so the
        // request counts as done by the time the tree is rebuilt.
        const int category = FSortCategory;
        FSortCategory = -1;
        Changed(category);
    });
    connect(edSearch, &QLineEdit::textChanged, this, [this] { tmSearch->start(); });
    connect(pcLibs, &QTabWidget::currentChanged, this, [this] {
        // The search filters just the current tab, so a change of tab has to filter the new one
        // and show the old one in full again.
        ApplySearch();
        UpdateActions();
    });
    connect(cbPlatform, &QComboBox::currentIndexChanged, this, [this](int i) { PlatformChanged(i); });
    connect(btnAddClass, &QPushButton::clicked, this, [this] { acAddClass(); });
    connect(btnAddProperty, &QPushButton::clicked, this, [this] { acAddProperty(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { acRemove(); });
    connect(btnMoveIgnored, &QPushButton::clicked, this, [this] { acMoveIntoIgnored(); });
    connect(btnIgnoreClass, &QPushButton::clicked, this, [this] { acIgnoreClassWhere(); });
    connect(btnMoveKnown, &QPushButton::clicked, this, [this] { acMoveIntoKnown(); });
    connect(btnAddFromUnknown, &QPushButton::clicked, this, [this] { acAddFromUnknown(); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { acAddAll(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveLibraries(); });
    connect(btnIgnoreAll, &QPushButton::clicked, this, [this] { done(kUnknownPropsIgnoreAll); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // In unknown mode OK saves even if nothing was marked as modified. This lets Ask report an
        // accepted dialog as saved.
        if ((M.Modified || FUnknownMode) && !SaveLibraries())
            return; // the dialog stays open with the changes
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

    pnlUnknown->setVisible(unknownMode);
    cbPlatform->setEnabled(!unknownMode);
    if (!unknownMode)
        lbTitle->setText(windowTitle());
    // Has to come after all widgets are made: findChildren returns those that exist now, and a
    // child created later would not send its keys through eventFilter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    resize(unknownMode ? 980 : 700, 480);
}

TfrmClassLibMan::~TfrmClassLibMan()
{
    // The views go before the trees they show.
    for (TClassLibTreeView *v : vstTabs)
        delete v;
    delete vstUnknown;
}

int TfrmClassLibMan::CurrentCategory() const
{
    // QTabWidget reports -1 when it has no current tab; that is treated as the first tab.
    return TabCategory[size_t(std::max(0, pcLibs->currentIndex()))];
}

TClassLibTreeView *TfrmClassLibMan::TreeOf(int category) const
{
    for (size_t tab = 0; tab < TabCategory.size(); ++tab)
        if (TabCategory[tab] == category)
            return vstTabs[tab];
    // A category without a tab gives null, which FocusRef and LinkUnknownFocus don't test for.
    return nullptr;
}

TClassLibManager::TField TfrmClassLibMan::FieldOf(int category, int column) const
{
    // Column 1 is the value in category 0 and the library in the others; column 2 of category 0
    // falls through to the library.
    if (column == 0)
        return TClassLibManager::fName;
    if (category == 0 && column == 1)
        return TClassLibManager::fValue;
    return TClassLibManager::fLibrary;
}

QString TfrmClassLibMan::CellText(int category, TVTNode *node, int column) const
{
    const TClassLibRef &r = TRefTree::DataOf(node);
    const auto &tree = M.Trees[size_t(category)];
    // The indices are checked, because a command changes the manager before it rebuilds the tree,
    // and a repaint in between may meet a node whose entry is gone.
    if (r.Class < 0 || size_t(r.Class) >= tree.size())
        return QString();
    const TClassLibItem &c = tree[size_t(r.Class)];
    if (r.Prop >= 0 && size_t(r.Prop) >= c.Children.size())
        return QString();
    switch (FieldOf(category, column)) {
    case TClassLibManager::fName:
        return r.Prop < 0 ? c.Name : c.Children[size_t(r.Prop)].Name;
    case TClassLibManager::fValue:
        // Class rows have no value and property rows no library, so those cells stay empty.
        return r.Prop < 0 ? QString() : c.Children[size_t(r.Prop)].Value;
    case TClassLibManager::fLibrary:
        return r.Prop < 0 ? c.Library : QString();
    }
    return QString();
}

void TfrmClassLibMan::SetUnknownCaption(const QString &formClass, const QString &fileName)
{
    // The constructor stored the heading for unknown mode as the label's tooltip, and it is taken
    // from there. The form line reads, for example, "TForm1 (Unit1.dfm)", or just the class when
    // there is no file name.
    lbTitle->setText(lbTitle->toolTip());
    lbForm->setText(fileName.isEmpty() ? formClass : formClass + QStringLiteral(" (") + fileName + u')');
}

void TfrmClassLibMan::LoadLibraries(int platform)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FPlatform = platform;
    M.LoadLibraries(S, platform);
    // Setting the combo fires PlatformChanged, and the flag makes it ignore this change, which
    // doesn't come from the user.
    FLoading = true;
    // A platform number beyond the items selects the last one, so 5 with three items shows item 2,
    // while FPlatform keeps 5.
    cbPlatform->setCurrentIndex(std::min(platform, cbPlatform->count() - 1));
    FLoading = false;
    BuildTrees();
    QApplication::restoreOverrideCursor();
}

void TfrmClassLibMan::LoadTreesOnly()
{
    // Takes the platform from the manager and doesn't load anything, so the unknown properties
    // already collected in it are kept.
    FPlatform = M.Platform;
    FLoading = true;
    cbPlatform->setCurrentIndex(std::min(FPlatform, cbPlatform->count() - 1));
    FLoading = false;
    BuildTrees();
}

bool TfrmClassLibMan::SaveLibraries()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TErrorList errors;
    const bool ok = M.SaveLibraries(S, errors);
    // The cursor is restored before the message box opens, which would otherwise show the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // After a failure the changes still count as unsaved, so OK or a change of platform tries
        // to save them again.
        M.Modified = true;
        ShowMessage(errors.Text());
    }
    return ok;
}

void TfrmClassLibMan::ShowMessage(const QString &text)
{
    LastMessage = text;
    MessageDlgEx(windowTitle(), text, TMsgDlgType::mtError);
}

void TfrmClassLibMan::BuildTree(int category)
{
    TRefTree &tree = *FTrees[size_t(category)];
    // Holds back the tree's updates until the function returns, so that the rebuild counts as one
    // change.
    TVTUpdateGuard update(tree);
    tree.Clear();
    const auto &rules = M.Trees[size_t(category)];
    for (size_t c = 0; c < rules.size(); ++c) {
        TNodeHandle cls;
        *tree.AddChild(NoNode, &cls) = {int(c), -1};
        for (size_t p = 0; p < rules[c].Children.size(); ++p)
            *tree.AddChild(cls, nullptr) = {int(c), int(p)};
        tree.SetExpanded(cls, true);
    }
}

void TfrmClassLibMan::BuildUnknown()
{
    TRefTree &tree = *FUnknownTree;
    TVTUpdateGuard update(tree);
    tree.Clear();
    for (size_t c = 0; c < M.Unknown.size(); ++c) {
        TNodeHandle cls;
        *tree.AddChild(NoNode, &cls) = {int(c), -1};
        for (size_t p = 0; p < M.Unknown[c].Children.size(); ++p)
            *tree.AddChild(cls, nullptr) = {int(c), int(p)};
        tree.SetExpanded(cls, true);
    }
    // The focus starts on the first property of the first class, ready to be added, or on the
    // class itself if it has no properties.
    if (TNodeHandle first = tree.GetFirst())
        tree.SetFocusedNode(tree.GetFirstChild(first) ? tree.GetFirstChild(first) : first);
}

void TfrmClassLibMan::BuildTrees()
{
    for (int category = 0; category < TClassLibrary::CategoryCount; ++category) {
        BuildTree(category);
        FTrees[size_t(category)]->SetFocusedNode(FTrees[size_t(category)]->GetFirst());
    }
    BuildUnknown();
    // The rebuilt nodes know nothing of the earlier filter, so it has to be applied again before
    // the buttons are updated.
    ApplySearch();
    UpdateActions();
}

TNodeHandle TfrmClassLibMan::FindRef(int category, int cls, int prop) const
{
    const TRefTree &tree = *FTrees[size_t(category)];
    TNodeHandle found;
    tree.ForEach([&](TVTNode *n, const TClassLibRef &r) {
        // A prop of -1 finds the class node itself. The walk can't be stopped early, so the test
        // on found keeps the first match; without a match the handle stays empty.
        if (!found && r.Class == cls && r.Prop == prop)
            found = n->Handle();
    });
    return found;
}

TClassLibRef TfrmClassLibMan::Focused(int category) const
{
    const TRefTree &tree = *FTrees[size_t(category)];
    const TClassLibRef *r = tree.Data(tree.FocusedNode());
    // Without a focused node the result is a default reference, which the callers recognise by its
    // negative class index.
    return r ? *r : TClassLibRef{};
}

void TfrmClassLibMan::FocusRef(int category, int cls, int prop, bool edit)
{
    TRefTree &tree = *FTrees[size_t(category)];
    const TNodeHandle h = FindRef(category, cls, prop);
    if (!h)
        return;
    // A node hidden by the filter can't take the focus in view, so the search is dropped. clear()
    // restarts the search timer, and the direct ApplySearch call filters now and stops it.
    if (!tree.IsFullyVisible(h)) {
        edSearch->clear();
        ApplySearch();
    }
    tree.ClearSelection();
    tree.SetFocusedNode(h);
    tree.SetSelected(h, true);
    TClassLibTreeView *view = TreeOf(category);
    view->ScrollToNode(h);
    if (edit) {
        // The view needs the keyboard focus before the name in column 0 opens for editing.
        view->setFocus();
        view->edit(view->TreeModel()->IndexOf(h, 0));
    }
}

void TfrmClassLibMan::Changed(int category)
{
    // Read before the rebuild, because the focused node is destroyed with the old tree; the
    // indices are enough to find its successor.
    const TClassLibRef keep = Focused(category);
    BuildTree(category);
    ApplySearch();
    if (FindRef(category, keep.Class, keep.Prop))
        FocusRef(category, keep.Class, keep.Prop);
    UpdateActions();
}

void TfrmClassLibMan::ShowTab(int category)
{
    for (size_t tab = 0; tab < TabCategory.size(); ++tab)
        if (TabCategory[tab] == category)
            pcLibs->setCurrentIndex(int(tab));
}

void TfrmClassLibMan::UpdateActions()
{
    const int category = CurrentCategory();
    const TClassLibRef r = Focused(category);
    // A negative class index means that the tab has no focused node.
    const bool any = r.Class >= 0;
    const bool system = M.IsSystemNode(category, r.Class, r.Prop);
    btnAddProperty->setEnabled(any);
    btnRemove->setEnabled(any && !system);
    // Moving into ignored starts from category 1 and moving into known from category 2. Category 3
    // takes nothing from the unknown list, hence the tests on 3 below.
    btnMoveIgnored->setEnabled(category == 1 && any);
    btnIgnoreClass->setEnabled(category == 1 && any && r.Prop >= 0);
    btnMoveKnown->setEnabled(category == 2 && any && !system);
    const bool unknown = FUnknownTree->FocusedNode() && category != 3;
    btnAddFromUnknown->setEnabled(unknown);
    btnAddAll->setEnabled(!M.Unknown.empty() && category != 3);
}

// ---------------------------------------------------------------- commands

void TfrmClassLibMan::acAddClass()
{
    const int category = CurrentCategory();
    const TClassLibRef r = Focused(category);
    // A focused property node turns the command into adding a property to its class.
    if (r.Prop >= 0) { // on a property node it adds a property
        acAddProperty();
        return;
    }
    const int cls = M.AddClass(category, r.Class);
    // The tree must hold the new entry before FocusRef can look it up by index and open its name
    // for editing.
    BuildTree(category);
    ApplySearch();
    FocusRef(category, cls, -1, true);
    UpdateActions();
}

void TfrmClassLibMan::acAddProperty()
{
    const int category = CurrentCategory();
    int cls = -1, prop = -1;
    // The manager returns false when there is nothing to add to; the tree is then left alone.
    if (!M.AddProperty(category, Focused(category).Class, cls, prop))
        return;
    BuildTree(category);
    ApplySearch();
    FocusRef(category, cls, prop, true);
    UpdateActions();
}

void TfrmClassLibMan::acRemove()
{
    const int category = CurrentCategory();
    TRefTree &tree = *FTrees[size_t(category)];
    const TNodeHandle focused = tree.FocusedNode();
    const TClassLibRef r = Focused(category);
    // The manager's entry goes first, but the tree still has its old nodes until BuildTree, so the
    // neighbours can be read below.
    if (!focused || !M.Remove(category, r.Class, r.Prop))
        return;
    // The focus goes to the next node, else the previous, else the parent.
    TNodeHandle next = tree.GetNextSibling(focused);
    if (!next)
        next = tree.GetPreviousSibling(focused);
    if (!next)
        next = tree.GetParent(focused);
    TClassLibRef target = next ? *tree.Data(next) : TClassLibRef{};
    const bool sibling = next && tree.GetParent(next) == tree.GetParent(focused);
    // Worked out before the rebuild: with class 2 removed, the next class had index 3 and becomes
    // 2, while a previous class 1 keeps its number. A parent needs no shift, as its property index
    // is -1.
    if (sibling) {
        // The indices after the removed one shift down by one.
        if (r.Prop < 0 && target.Class > r.Class)
            --target.Class;
        if (r.Prop >= 0 && target.Prop > r.Prop)
            --target.Prop;
    }
    BuildTree(category);
    ApplySearch();
    // If nothing is left, the default reference matches no node and the call does nothing.
    FocusRef(category, target.Class, target.Prop);
    UpdateActions();
}

void TfrmClassLibMan::acMoveIntoIgnored()
{
    if (CurrentCategory() != 1)
        return;
    const TClassLibRef r = Focused(1);
    bool moved = false;
    // The result is the category to show afterwards, and a negative one keeps the current tab. All
    // trees are rebuilt, since the move touches more than one category.
    const int show = M.MoveIntoIgnored(r.Class, r.Prop, moved);
    BuildTrees();
    if (show >= 0)
        ShowTab(show);
}

void TfrmClassLibMan::acIgnoreClassWhere()
{
    if (CurrentCategory() != 1)
        return;
    const TClassLibRef r = Focused(1);
    // Needs a focused property, which supplies the condition; the button is enabled only then. The
    // outcome is shown in category 0, the one with values.
    if (!M.IgnoreClassWhere(r.Class, r.Prop))
        return;
    BuildTrees();
    ShowTab(0);
}

void TfrmClassLibMan::acMoveIntoKnown()
{
    if (CurrentCategory() != 2)
        return;
    const TClassLibRef r = Focused(2);
    bool moved = false;
    // The counterpart of acMoveIntoIgnored, with the same meaning of the result.
    const int show = M.MoveIntoKnown(r.Class, r.Prop, moved);
    BuildTrees();
    if (show >= 0)
        ShowTab(show);
}

void TfrmClassLibMan::acAddFromUnknown()
{
    const int category = CurrentCategory();
    const TClassLibRef *r = FUnknownTree->Data(FUnknownTree->FocusedNode());
    if (!r || category == 3 || !M.AddFromUnknown(r->Class, r->Prop, category))
        return;
    // A copy is needed, because r points into a node that BuildUnknown is about to destroy.
    const TClassLibRef from = *r;
    BuildTree(category);
    BuildUnknown();
    // The next unknown node takes the place of the one that went.
    TNodeHandle next;
    FUnknownTree->ForEach([&](TVTNode *n, const TClassLibRef &x) {
        // After property 2 was taken, the former property 3 has index 2 and gets the focus. After
        // a whole class went, the first node with its old index is the class that moved up. If
        // nothing matches, the focus set by BuildUnknown stays.
        if (!next && x.Class == from.Class && (x.Prop == std::max(from.Prop, 0) || from.Prop < 0))
            next = n->Handle();
    });
    if (next)
        FUnknownTree->SetFocusedNode(next);
    ApplySearch();
    UpdateActions();
}

void TfrmClassLibMan::acAddAll()
{
    const int category = CurrentCategory();
    // Does nothing when the manager took no entry, which leaves both trees and their focus as they
    // are.
    if (!M.AddAllFromUnknown(category))
        return;
    BuildTree(category);
    BuildUnknown();
    ApplySearch();
    UpdateActions();
}

void TfrmClassLibMan::LinkUnknownFocus()
{
    const TClassLibRef *r = FUnknownTree->Data(FUnknownTree->FocusedNode());
    if (!r || r->Class < 0 || size_t(r->Class) >= M.Unknown.size())
        return;
    // Class names link the two sides, as an index in the unknown list means nothing in the rule
    // trees.
    const QString name = M.Unknown[size_t(r->Class)].Name;
    // The focus is set in the tree of each of these categories, whichever tab is open, so it is
    // already there when the user changes tabs. A class hidden by the search is passed over and
    // the filter kept.
    for (int category : {1, 2, 0}) {
        const auto &rules = M.Trees[size_t(category)];
        for (size_t c = 0; c < rules.size(); ++c)
            if (SameName(rules[c].Name, name)) {
                TRefTree &tree = *FTrees[size_t(category)];
                if (TNodeHandle h = FindRef(category, int(c), -1); h && tree.IsFullyVisible(h)) {
                    tree.SetFocusedNode(h);
                    TreeOf(category)->ScrollToNode(h);
                }
                // Only the first class of that name in a category is considered, even if it is
                // hidden.
                break;
            }
    }
}

void TfrmClassLibMan::ApplySearch()
{
    // A search still waiting would just repeat this one.
    tmSearch->stop();
    const int category = CurrentCategory();
    for (int c = 0; c < TClassLibrary::CategoryCount; ++c) {
        TRefTree &tree = *FTrees[size_t(c)];
        // Tabs that aren't current get an empty text, which removes any filter left from an
        // earlier visit.
        const QString text = c == category ? edSearch->text().trimmed() : QString();
        int column = 0, count = 0;
        // The search reads the cells through CellText, so it compares the same text the user sees.
        const TVTTextFunc getText = [this, c](TVTNode *n, int col) { return CellText(c, n, col); };
        TVTUpdateGuard update(tree);
        FindNodeByText(tree, text, column, true, false, false, count, getText);
        if (text.isEmpty())
            continue;
        if (count > 0) {
            // A matching class shows all its rules.
            for (TVTNode *cls : tree.RootNode()->Children())
                if (cls->IsVisible())
                    for (TVTNode *child : cls->Children())
                        tree.SetVisible(child->Handle(), true);
        } else {
            // Nothing matches: the rules for every class.
            for (TVTNode *cls : tree.RootNode()->Children()) {
                // Only classes named "*" stay visible, with their rules and expanded, as these
                // apply when no class of the searched name has an entry.
                const bool all = CellText(c, cls, 0) == QStringLiteral("*");
                tree.SetVisible(cls->Handle(), all);
                for (TVTNode *child : cls->Children())
                    tree.SetVisible(child->Handle(), all);
                if (all)
                    tree.SetExpanded(cls->Handle(), true);
            }
        }
    }
}

void TfrmClassLibMan::PlatformChanged(int index)
{
    // Leaves out changes made by the code itself, the empty selection, the platform already loaded
    // and the unknown mode, whose manager belongs to the caller.
    if (FLoading || FUnknownMode || index < 0 || index == FPlatform)
        return;
    // Pending changes of the old platform are saved without asking.
    if (M.Modified && !SaveLibraries()) {
        // After a failed save the new platform isn't loaded, since that would replace the unsaved
        // changes. The combo goes back to the platform they belong to.
        FLoading = true;
        cbPlatform->setCurrentIndex(FPlatform);
        FLoading = false;
        return;
    }
    LoadLibraries(index);
}

// ---------------------------------------------------------------- keys

bool TfrmClassLibMan::HandleKey(QObject *watched, QKeyEvent *key)
{
    // A true result means the key was used and must not reach the widget; false lets it pass on.
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        const int count = pcLibs->count();
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        // Adding count - 1 steps back without a negative number: with four tabs, going back from 0
        // gives (0 + 3) % 4 = 3, and going forward from 3 gives (3 + 1) % 4 = 0.
        pcLibs->setCurrentIndex((pcLibs->currentIndex() + (back ? count - 1 : 1)) % count);
        // In the unknown list the focus stays put, so the user can pick the target tab and go on
        // adding from there.
        if (watched != vstUnknown)
            vstTabs[size_t(pcLibs->currentIndex())]->setFocus();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_F) {
        edSearch->setFocus();
        edSearch->selectAll();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_S) {
        // Save is hidden in unknown mode, where the shortcut presses OK and so also closes the
        // dialog after a successful save.
        if (btnSave->isVisible())
            btnSave->click();
        else
            btnOK->click();
        return true;
    }
    if (watched == edSearch && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Return doesn't wait for the search timer; the list is filtered before it gets the focus.
        ApplySearch();
        vstTabs[size_t(pcLibs->currentIndex())]->setFocus();
        return true;
    }
    if (watched == edSearch && key->key() == Qt::Key_Escape) {
        // The first Escape clears the text and the second leaves the field. Neither reaches the
        // dialog, which would close on it.
        if (!edSearch->text().isEmpty()) {
            edSearch->clear();
            ApplySearch();
        } else {
            vstTabs[size_t(pcLibs->currentIndex())]->setFocus();
        }
        return true;
    }
    if (watched == cbPlatform && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return ||
                                  key->key() == Qt::Key_Enter))
        return true; // no default or cancel button while the combo has the focus
    return false;
}

bool TfrmClassLibMan::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrlTab = (key->modifiers() & Qt::ControlModifier) &&
                             (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
        if (event->type() == QEvent::ShortcutOverride) {
            if (ctrlTab || ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_F || key->key() == Qt::Key_S))) {
                // Qt asks with ShortcutOverride before it looks for a matching shortcut. Accepting
                // it makes the key arrive as a normal KeyPress, which then goes to HandleKey.
                event->accept();
                return false;
            }
            return false;
        }
        // The open in-place editor keeps its own keys.
        if (qobject_cast<QLineEdit *>(watched) && watched != edSearch)
            return false;
        return HandleKey(watched, key);
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmClassLibMan::reject()
{
    // Cancel with a search text clears the search first.
    if (!edSearch->text().isEmpty()) {
        edSearch->clear();
        ApplySearch();
        return;
    }
    // The caller in unknown mode reads its own result codes, so closing there doesn't return the
    // plain dialog code.
    done(FUnknownMode ? kUnknownPropsCancel : QDialog::Rejected);
}

// ---------------------------------------------------------------- entry points

bool ShowClassLibManager(TMainState &state, QWidget *parent)
{
    // Declared before the dialog, which keeps a reference to it, so it is destroyed after the
    // dialog.
    TClassLibManager manager;
    TfrmClassLibMan dialog(state, manager, false, parent);
    dialog.LoadLibraries(CurrentProject.APlatform);
    // Modal; true means that the user left with OK and that any pending changes were saved.
    return dialog.exec() == QDialog::Accepted;
}

int TClassLibManPrompt::Ask(TClassLibManager &manager, const QString &formClass, const QString &fileName)
{
    TfrmClassLibMan dialog(S, manager, true, FParent);
    // The manager arrives loaded and filled by the caller.
    dialog.SetUnknownCaption(formClass, fileName);
    dialog.LoadTreesOnly();
    const int result = dialog.exec();
    // OK closes the dialog only after a successful save, so accepted can be reported as saved.
    // Every result other than that and ignoring all counts as a cancel.
    if (result == QDialog::Accepted)
        return kUnknownPropsSaved;
    return result == kUnknownPropsIgnoreAll ? kUnknownPropsIgnoreAll : kUnknownPropsCancel;
}
