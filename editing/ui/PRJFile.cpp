/*
 * Shows and edits a project's properties in a dialog of four pages: General, Languages, Options
 * and Advanced. The constructor fills the fields from a TProjectInfoModel, and from then on each
 * change in a field is stored in that model, which also decides what is missing and whether OK is
 * enabled. FFilling marks the times when code, not the user, changes the name, the file or the
 * default language. EditProjectInfo runs the whole course: it builds the model, shows the dialog
 * and applies the model to the caller's project after OK.
 */
#include "editing/ui/PRJFile.h"

#include "core/GlobalUtils.h"
#include "core/LangConsts.h"
#include "core/ui/LangQtAdapter.h"
#include "editing/DataModule.h"
#include "editing/ui/MainWindowTexts.h"
#include "editing/ui/TypedText.h"
#include "platform/dialogs/ui/FolderDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The buddy gets the focus when the label's & shortcut is pressed, so the field has to be created
// before its label.
QLabel *Label(QWidget *parent, const char *name, const QString &text, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Hands the widget back with its own type, so that it can be created, named and assigned in one
// expression.
template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QToolButton *BrowseButton(QWidget *parent, const char *name)
{
    auto *b = Named(new QToolButton(parent), name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(BTN_BROWSE);
    return b;
}

// A label's caption as a plain text (no accelerator marks).
QString Caption(const QLabel *label)
{
    QString t = label->text();
    // Just the marks go, the colon stays: "&File:" becomes "File:".
    t.remove(u'&');
    return t;
}

// Missing fields are shown in the tool-tip background colour.
void MarkMissing(QWidget *w, bool missing)
{
    QPalette p = w->palette();
    // A field that is no longer missing takes the application's base colour, not a colour it had
    // before.
    p.setColor(QPalette::Base, missing ? ColorToQColor(clInfoBk) : QApplication::palette().color(QPalette::Base));
    w->setPalette(p);
}

// Turns CRLF line ends into single line feeds, the form QPlainTextEdit::toPlainText gives back:
// "a\r\nb" becomes "a\nb". The caller's string is left as it was.
QString MemoText(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The order of the steps matters. Widgets are created first, then translated, then filled from the
// model, then adapted to a new or existing project and to the edition, and connected last. Since
// the signals are connected after the fill, showing the model's values does not write them back to
// it.
TfrmPRJFile::TfrmPRJFile(TProjectInfoModel &model, bool translatorEdition, QWidget *parent)
    : QDialog(parent), FModel(model)
{
    setObjectName(QStringLiteral("frmPRJFile"));
    setWindowTitle(QStringLiteral("Project properties"));
    auto *top = new QVBoxLayout(this);
    lbTitle = Label(this, "lbTitle", QString());
    QFont bold = lbTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lbTitle->setFont(bold);
    lbTitleHint = Label(this, "lbTitleHint", QString());
    top->addWidget(lbTitle);
    top->addWidget(lbTitleHint);

    ptMain = Named(new QTabWidget(this), "ptMain");
    top->addWidget(ptMain, 1);

    // ---- General
    auto *general = Named(new QWidget(ptMain), "tsGeneral");
    auto *g = new QGridLayout(general);
    edName = Named(new QLineEdit(general), "edName");
    edFile = Named(new QLineEdit(general), "edFile");
    sbFile = BrowseButton(general, "sbFile");
    cbPlatform = Named(new QComboBox(general), "cbPlatform");
    edVersion = Named(new QLineEdit(general), "edVersion");
    edAuthor = Named(new QLineEdit(general), "edAuthor");
    mDescr = Named(new QPlainTextEdit(general), "mDescr");
    // Tab moves on to the next field instead of typing a tab character.
    mDescr->setTabChangesFocus(true);
    lbName = Label(general, "lbName", QStringLiteral("&Name:"), edName);
    lbFile = Label(general, "lbFile", QStringLiteral("&File:"), edFile);
    lbPlatform = Label(general, "lbPlatform", QStringLiteral("&Platform:"), cbPlatform);
    lbVersion = Label(general, "lbVersion", QStringLiteral("&Version:"), edVersion);
    lbAuthor = Label(general, "lbAuthor", QStringLiteral("&Author:"), edAuthor);
    lbDescr = Label(general, "lbDescr", QStringLiteral("&Description:"), mDescr);
    g->addWidget(lbName, 0, 0);
    g->addWidget(edName, 0, 1, 1, 2);
    g->addWidget(lbFile, 1, 0);
    g->addWidget(edFile, 1, 1);
    g->addWidget(sbFile, 1, 2);
    g->addWidget(lbPlatform, 2, 0);
    g->addWidget(cbPlatform, 2, 1, 1, 2);
    g->addWidget(lbVersion, 3, 0);
    g->addWidget(edVersion, 3, 1, 1, 2);
    g->addWidget(lbAuthor, 4, 0);
    g->addWidget(edAuthor, 4, 1, 1, 2);
    g->addWidget(lbDescr, 5, 0, Qt::AlignTop);
    g->addWidget(mDescr, 5, 1, 1, 2);
    g->setColumnStretch(1, 1);
    ptMain->addTab(general, QStringLiteral("General"));

    // ---- Languages
    auto *languages = Named(new QWidget(ptMain), "tsLanguages");
    auto *l = new QGridLayout(languages);
    lbLangsAvail = Named(new QListWidget(languages), "lbLangsAvail");
    lbLangs = Named(new QListWidget(languages), "lbLangs");
    for (QListWidget *list : {lbLangsAvail, lbLangs}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The dialog sees the lists' keys first, for Ctrl+Enter in eventFilter.
        list->installEventFilter(this);
    }
    lbLangsAvailTitle = Label(languages, "lbLangsAvailTitle", QStringLiteral("A&vailable languages:"), lbLangsAvail);
    lbLangsTitle = Label(languages, "lbLangsTitle", QStringLiteral("Project &languages:"), lbLangs);
    sbLAdd = Named(new QToolButton(languages), "sbLAdd");
    sbLAdd->setText(QStringLiteral(">"));
    sbLDel = Named(new QToolButton(languages), "sbLDel");
    sbLDel->setText(QStringLiteral("<"));
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(sbLAdd);
    moves->addWidget(sbLDel);
    moves->addStretch();
    l->addWidget(lbLangsAvailTitle, 0, 0);
    l->addWidget(lbLangsTitle, 0, 2);
    l->addWidget(lbLangsAvail, 1, 0);
    l->addLayout(moves, 1, 1);
    l->addWidget(lbLangs, 1, 2);
    ptMain->addTab(languages, QStringLiteral("Languages"));

    // ---- Options
    auto *options = Named(new QWidget(ptMain), "tsOptions");
    auto *o = new QGridLayout(options);
    edConstFile = Named(new QLineEdit(options), "edConstFile");
    sbConstFile = BrowseButton(options, "sbConstFile");
    cbLCode = Named(new QCheckBox(QStringLiteral("Constants with their texts"), options), "cbLCode");
    cbCUtf8 = Named(new QCheckBox(QStringLiteral("Constants unit in UTF-8"), options), "cbCUtf8");
    cbLC = Named(new QComboBox(options), "cbLC");
    mLocations = Named(new QPlainTextEdit(options), "mLocations");
    mLocations->setTabChangesFocus(true);
    mLocations->setLineWrapMode(QPlainTextEdit::NoWrap);
    sbAddLoc = Named(new QToolButton(options), "sbAddLoc");
    sbAddLoc->setText(QStringLiteral("+"));
    cbZipOnSave = Named(new QCheckBox(QStringLiteral("Make ZIP copies of the language files on saving"), options),
                        "cbZipOnSave");
    lbConstFile = Label(options, "lbConstFile", QStringLiteral("&Constants unit:"), edConstFile);
    lbLC = Label(options, "lbLC", QStringLiteral("&Default language:"), cbLC);
    lbSaveLoc = Label(options, "lbSaveLoc", QStringLiteral("Additional &save locations:"), mLocations);
    o->addWidget(lbConstFile, 0, 0);
    o->addWidget(edConstFile, 0, 1);
    o->addWidget(sbConstFile, 0, 2);
    o->addWidget(cbLCode, 1, 1, 1, 2);
    o->addWidget(cbCUtf8, 2, 1, 1, 2);
    o->addWidget(lbLC, 3, 0);
    o->addWidget(cbLC, 3, 1, 1, 2);
    o->addWidget(lbSaveLoc, 4, 0, Qt::AlignTop);
    o->addWidget(mLocations, 4, 1);
    o->addWidget(sbAddLoc, 4, 2, Qt::AlignTop);
    o->addWidget(cbZipOnSave, 5, 1, 1, 2);
    ptMain->addTab(options, QStringLiteral("Options"));

    // ---- Advanced
    auto *advanced = Named(new QWidget(ptMain), "tsAdvanced");
    auto *a = new QGridLayout(advanced);
    edBeforeOpen = Named(new QLineEdit(advanced), "edBeforeOpen");
    edAfterSave = Named(new QLineEdit(advanced), "edAfterSave");
    cbShowSrcSyncInfos =
        Named(new QCheckBox(QStringLiteral("Indicate changes in source files"), advanced), "cbShowSrcSyncInfos");
    lbBeforeOpen = Label(advanced, "lbBeforeOpen", QStringLiteral("Run &before opening:"), edBeforeOpen);
    lbAfterSave = Label(advanced, "lbAfterSave", QStringLiteral("Run &after saving:"), edAfterSave);
    a->addWidget(lbBeforeOpen, 0, 0);
    a->addWidget(edBeforeOpen, 0, 1);
    a->addWidget(lbAfterSave, 1, 0);
    a->addWidget(edAfterSave, 1, 1);
    a->addWidget(cbShowSrcSyncInfos, 2, 1);
    a->setRowStretch(3, 1);
    ptMain->addTab(advanced, QStringLiteral("Advanced"));

    auto *buttons = new QHBoxLayout;
    btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    resize(560, 440);

    // ---- texts of the language, then the fill
    TranslateFormWithMessage(this);
    // The combo was created empty; it is filled here unless the translation step has already given
    // it items, which are then kept.
    if (cbPlatform->count() == 0)
        cbPlatform->addItems(TProjectInfoModel::PlatformNames());
    // Set again after the translation step, so that the tips are BTN_BROWSE whatever that step did
    // to them.
    sbFile->setToolTip(BTN_BROWSE);
    sbConstFile->setToolTip(BTN_BROWSE);
    // These tips repeat the label captions, so they are taken after the translation and follow its
    // language.
    for (const auto &[edit, label] : {std::pair<QWidget *, QLabel *>{edConstFile, lbConstFile}, {cbLC, lbLC},
                                      {mLocations, lbSaveLoc}, {edBeforeOpen, lbBeforeOpen},
                                      {edAfterSave, lbAfterSave}})
        edit->setToolTip(Caption(label));
    ptMain->setCurrentIndex(0);

    FFilling = true;
    edName->setText(model.Name);
    edFile->setText(model.FileName);
    // A platform number outside the list leaves the combo alone, and the model keeps that number
    // until the user picks an entry.
    if (model.Platform >= 0 && model.Platform < cbPlatform->count())
        cbPlatform->setCurrentIndex(model.Platform);
    edVersion->setText(model.Version);
    edAuthor->setText(model.Author);
    mDescr->setPlainText(MemoText(model.Description));
    edConstFile->setText(model.ConstsFile);
    cbLCode->setChecked(model.ConstsTexts);
    cbCUtf8->setChecked(model.ConstsUTF8);
    mLocations->setPlainText(model.Locations);
    cbZipOnSave->setChecked(model.ZipFiles);
    edBeforeOpen->setText(model.ExecBeforeOpen);
    edAfterSave->setText(model.ExecAfterSave);
    cbShowSrcSyncInfos->setChecked(model.ShowSrcSyncInfos);
    FillLanguageLists();
    FillDefaultLangs();
    FFilling = false;

    // For an existing project the name and file can be read but not changed, and the controls that
    // move languages are hidden. The matching double clicks and keys are limited to new projects
    // further down, so the language list is for display here.
    if (!model.IsNew()) {
        edName->setReadOnly(true);
        edFile->setReadOnly(true);
        for (QWidget *w : {static_cast<QWidget *>(sbFile), static_cast<QWidget *>(sbLAdd),
                           static_cast<QWidget *>(sbLDel), static_cast<QWidget *>(lbLangsAvail),
                           static_cast<QWidget *>(lbLangsAvailTitle)})
            w->hide();
        // The hidden browse button leaves column 2 free, so the file field is added again across
        // columns 1 and 2. It has to be removed first, or the layout would hold it twice.
        g->removeWidget(edFile);
        g->addWidget(edFile, 1, 1, 1, 2);
        // The project's list takes the available list's place.
        l->removeWidget(lbLangs);
        l->removeWidget(lbLangsTitle);
        l->addWidget(lbLangsTitle, 0, 0, 1, 3);
        l->addWidget(lbLangs, 1, 0, 1, 3);
    } else {
        // The model gets the translated "Project properties" title before the next line replaces
        // it in the window. UpdateHeading has to run after this, as it reads its texts from the
        // model.
        model.NewTitleHint = windowTitle();
        setWindowTitle(MainWindowText(QStringLiteral("acNew.Hint"), QStringLiteral("Create a new project")));
    }
    // This edition leaves the default language as the one setting on the Options page, drops the
    // Advanced page and offers the platform for new projects alone. The hidden fields were still
    // filled, and the model keeps their values.
    if (translatorEdition) {
        for (QWidget *w : std::initializer_list<QWidget *>{lbConstFile, edConstFile, sbConstFile, cbLCode, cbCUtf8,
                                                           lbSaveLoc, mLocations, sbAddLoc, cbZipOnSave})
            w->hide();
        // Page 3 is Advanced. A hidden tab keeps its index, so the page numbers used in
        // ptMainChange and OkClick do not shift.
        ptMain->setTabVisible(3, false);
        lbPlatform->setVisible(model.IsNew());
        cbPlatform->setVisible(model.IsNew());
    }
    UpdateHeading();

    // ---- changes
    connect(edName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (FFilling)
            return;
        // A true result means that the field has to show the model's Name in place of the typed
        // text. FFilling is passed along because changing the field emits textChanged again.
        if (FModel.SetName(text))
            ReplaceTypedText(edName, text, FModel.Name, FFilling);
        if (FModel.IsNew())
            UpdateHeading();
        Validate();
    });
    connect(edFile, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (FFilling)
            return;
        FModel.FileName = text;
        Validate();
    });
    // After construction no code here sets the platform, version, author or description, so their
    // handlers store every change without testing FFilling.
    connect(cbPlatform, &QComboBox::currentIndexChanged, this, [this](int i) { FModel.Platform = i; });
    connect(edVersion, &QLineEdit::textChanged, this, [this](const QString &t) { FModel.Version = t; });
    connect(edAuthor, &QLineEdit::textChanged, this, [this](const QString &t) { FModel.Author = t; });
    connect(mDescr, &QPlainTextEdit::textChanged, this, [this] { FModel.Description = mDescr->toPlainText(); });
    connect(edConstFile, &QLineEdit::textChanged, this, [this](const QString &t) { FModel.ConstsFile = t; });
    connect(cbLCode, &QCheckBox::toggled, this, [this](bool on) { FModel.ConstsTexts = on; });
    connect(cbCUtf8, &QCheckBox::toggled, this, [this](bool on) { FModel.ConstsUTF8 = on; });
    connect(cbLC, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing and refilling the combo moves its index by itself, and those moves must not
        // replace the user's choice in the model.
        if (!FFilling)
            FModel.DefaultLang = i;
    });
    connect(mLocations, &QPlainTextEdit::textChanged, this, [this] { FModel.Locations = mLocations->toPlainText(); });
    connect(cbZipOnSave, &QCheckBox::toggled, this, [this](bool on) { FModel.ZipFiles = on; });
    connect(edBeforeOpen, &QLineEdit::textChanged, this, [this](const QString &t) { FModel.ExecBeforeOpen = t; });
    connect(edAfterSave, &QLineEdit::textChanged, this, [this](const QString &t) { FModel.ExecAfterSave = t; });
    connect(cbShowSrcSyncInfos, &QCheckBox::toggled, this, [this](bool on) { FModel.ShowSrcSyncInfos = on; });
    connect(sbFile, &QToolButton::clicked, this, [this] { sbFileClick(); });
    connect(sbConstFile, &QToolButton::clicked, this, [this] { sbConstFileClick(); });
    connect(sbAddLoc, &QToolButton::clicked, this, [this] { sbAddLocClick(); });
    connect(sbLAdd, &QToolButton::clicked, this, [this] { sbLAddClick(); });
    connect(sbLDel, &QToolButton::clicked, this, [this] { sbLDelClick(); });
    if (model.IsNew()) {
        connect(lbLangsAvail, &QListWidget::itemDoubleClicked, this, [this] { sbLAddClick(); });
        connect(lbLangs, &QListWidget::itemDoubleClicked, this, [this] { sbLDelClick(); });
    }
    connect(ptMain, &QTabWidget::currentChanged, this, [this](int page) { ptMainChange(page); });
    // The page keys reach the tab widget before its own handling.
    ptMain->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the first state of the OK button and of the marked fields, since the fill above ran
    // without handlers.
    Validate();
}

void TfrmPRJFile::UpdateHeading()
{
    lbTitle->setText(FModel.Title());
    lbTitleHint->setText(FModel.TitleHint());
}

// Brings the marks and the OK button in line with the model. It reads the model and not the
// fields, so a handler has to store its change before calling this.
void TfrmPRJFile::Validate()
{
    MarkMissing(edName, FModel.NameMissing());
    MarkMissing(edFile, FModel.FileMissing());
    // The language list is marked for new projects only, the ones whose languages can be chosen
    // here.
    if (FModel.IsNew())
        MarkMissing(lbLangs, FModel.LanguagesMissing());
    btnOK->setEnabled(FModel.OkEnabled());
}

void TfrmPRJFile::FillLanguageLists()
{
    // Both lists are rebuilt in the model's order and not sorted, so a row number is also an index
    // into Available or Languages. The selection is lost with the old items.
    lbLangsAvail->clear();
    lbLangsAvail->addItems(FModel.Available);
    lbLangs->clear();
    lbLangs->addItems(FModel.Languages);
}

void TfrmPRJFile::FillDefaultLangs()
{
    // The constructor calls this with FFilling already on and ptMainChange with it off; restoring
    // the earlier value suits both.
    const bool filling = FFilling;
    FFilling = true;
    // Clearing sets the combo's index to -1 and adding items to an empty combo sets it to 0.
    // Without FFilling the handler would store these in DefaultLang before the line below reads
    // it.
    cbLC->clear();
    cbLC->addItems(FModel.DefaultLangs);
    cbLC->setCurrentIndex(FModel.DefaultLang);
    FFilling = filling;
}

namespace {

// Gives the row numbers of the selected items in the order the list returns them, without sorting.
// With nothing selected the result is empty.
std::vector<int> SelectedRows(const QListWidget *list)
{
    std::vector<int> rows;
    for (const QListWidgetItem *item : list->selectedItems())
        rows.push_back(list->row(item));
    return rows;
}

} // namespace

void TfrmPRJFile::sbLAddClick()
{
    // The rows are collected before the lists are refilled, as the refill deletes the items they
    // come from. The default language combo is not touched here; it follows when the Options page
    // is opened.
    FModel.MoveToProject(SelectedRows(lbLangsAvail));
    FillLanguageLists();
    Validate();
}

void TfrmPRJFile::sbLDelClick()
{
    FModel.MoveToAvailable(SelectedRows(lbLangs));
    FillLanguageLists();
    Validate();
}

void TfrmPRJFile::ptMainChange(int page)
{
    // Page 2 is Options, the page with the default language. Its choices depend on the project's
    // languages, which may have changed on page 1, so the model works them out again before the
    // combo shows them.
    if (page != 2)
        return;
    FModel.RefillDefaultLangs();
    FillDefaultLangs();
}

void TfrmPRJFile::NextPage(int step)
{
    // Page keys do nothing while the description has the focus. Both callers count the key as
    // handled even then.
    if (focusWidget() == mDescr)
        return;
    QList<int> pages;
    for (int i = 0; i < ptMain->count(); ++i)
        if (ptMain->isTabVisible(i))
            pages << i;
    if (pages.isEmpty())
        return;
    // indexOf gives -1 if the current page is not among the visible ones; the first visible page
    // is then the starting point.
    const qsizetype at = std::max<qsizetype>(0, pages.indexOf(ptMain->currentIndex()));
    // Adding the size before the remainder keeps step -1 from going negative: with three visible
    // pages, going back from position 0 gives (0 - 1 + 3) % 3 = 2, the last page. Forward from 2
    // gives 3 % 3 = 0.
    ptMain->setCurrentIndex(pages[(at + step + pages.size()) % pages.size()]);
}

void TfrmPRJFile::sbFileClick()
{
    // The changes to filter, title and start file are made to a local dialog object, so the data
    // module's sdPrj keeps its own settings.
    TFileDialog dialog = frmDM().sdPrj;
    dialog.Filter = ProjectFileFilter();
    dialog.Title = windowTitle() + QStringLiteral(" - ") + Caption(lbFile);
    dialog.FileName = FModel.FileBrowseStart();
    dialog.InitialDir.clear();
    if (!ExecuteFileDialog(dialog))
        return;
    FModel.FileChosen(dialog.FileName);
    // FileChosen may have set the name as well as the file, so both fields are shown again from
    // the model. Without the guard their handlers would run and pass the name through SetName as
    // if it had been typed.
    FFilling = true;
    edFile->setText(FModel.FileName);
    edName->setText(FModel.Name);
    FFilling = false;
    // The handler that normally updates the heading was held back above, so it is done here.
    if (FModel.IsNew())
        UpdateHeading();
    Validate();
}

void TfrmPRJFile::sbConstFileClick()
{
    // Works on a local object like sbFileClick. MultiSelect is turned off because a single name is
    // passed on to the model.
    TFileDialog dialog = frmDM().ODTmp;
    dialog.Title = Caption(lbConstFile);
    dialog.Filter = ff_pas_files + u'|' + FF_ALL_FILES;
    dialog.MultiSelect = false;
    dialog.FileName = FModel.ConstFileBrowseStart();
    if (!ExecuteFileDialog(dialog))
        return;
    FModel.ConstFileChosen(dialog.FileName);
    // No guard is needed: the handler just stores the same text in the model again.
    edConstFile->setText(FModel.ConstsFile);
}

void TfrmPRJFile::sbAddLocClick()
{
    // The cursor is taken before the folder dialog opens. Its selection gives the folder to start
    // from and, afterwards, the range handed to AddSaveLocation.
    const QTextCursor cursor = mLocations->textCursor();
    const QString start = SaveLocationStart(cursor.selectedText());
    QString folder;
    if (!BrowseForFolderEx(this, Caption(lbSaveLoc), start, bfNewDialogStyle, QPoint(-1, -1), folder))
        return;
    const int from = cursor.selectionStart();
    // The range is passed as start and length: a selection from 10 to 25 gives 10 and 15, and a
    // bare cursor gives length 0. Setting the text runs the textChanged handler, which stores the
    // new list in the model.
    mLocations->setPlainText(AddSaveLocation(mLocations->toPlainText(), from, cursor.selectionEnd() - from, folder));
}

void TfrmPRJFile::OkClick()
{
    // Repeats the button's condition, so that the dialog is not accepted on the state of the
    // button alone.
    if (!FModel.OkEnabled())
        return;
    // When the model's closing check fails, the dialog stays open and goes to the file field,
    // which is on page 0 and may be out of sight at that moment.
    if (!FModel.CloseCheck()) {
        ptMain->setCurrentIndex(0);
        edFile->setFocus();
        return;
    }
    accept();
}

namespace {

// Ctrl+Tab 1, Ctrl+Shift+Tab -1, else 0.
int PageStep(const QKeyEvent *key)
{
    if (!(key->modifiers() & Qt::ControlModifier))
        return 0;
    // Qt usually reports Shift+Tab as Key_Backtab, but Tab with the Shift modifier is accepted
    // too.
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return -1;
    return key->key() == Qt::Key_Tab ? 1 : 0;
}

} // namespace

void TfrmPRJFile::keyPressEvent(QKeyEvent *event)
{
    // Serves page keys that reach the dialog itself; those that arrive at the tab widget are taken
    // in eventFilter.
    if (const int step = PageStep(event)) {
        NextPage(step);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmPRJFile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ptMain && event->type() == QEvent::KeyPress) {
        // Returning true keeps QTabWidget from handling Ctrl+Tab as well, which would change the
        // page a second time and could do so with the description focused.
        if (const int step = PageStep(static_cast<QKeyEvent *>(event))) {
            NextPage(step);
            return true;
        }
    }
    // Ctrl+Enter does the same as a double click: in the available list it adds the selected
    // languages, in the project's list it takes them out. Existing projects are left out, as their
    // languages cannot be changed here.
    if (event->type() == QEvent::KeyPress && FModel.IsNew() && (watched == lbLangsAvail || watched == lbLangs)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            if (watched == lbLangsAvail)
                sbLAddClick();
            else
                sbLDelClick();
            return true;
        }
    }
    // Other events, plain Enter in the lists among them, go the usual way.
    return QDialog::eventFilter(watched, event);
}

bool EditProjectInfo(TProjectInfo &project, TStringList &languages, bool translatorEdition)
{
    // The model is declared before the form that works on it, so it is also destroyed after it.
    TProjectInfoModel model(project, languages, LCNames);
    TfrmPRJFile form(model, translatorEdition, QApplication::activeWindow());
    // Cancel and Esc end here, before Apply, and the false result tells the caller that nothing
    // was applied.
    if (form.exec() != QDialog::Accepted)
        return false;
    model.Apply(project, languages);
    return true;
}
