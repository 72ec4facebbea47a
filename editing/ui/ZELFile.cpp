/*
 * Edits the properties of a language file through a TLangFileInfoModel. The constructor builds the
 * widgets, fills them from the model and only then connects the handlers, which write each change
 * straight back to the model. Edits that affect whether OK is allowed also call Validate. FFilling
 * marks changes made by the code itself, so that the handlers testing it do not take them for
 * typing. EditLangFileInfo copies the model into the caller's record only after OK.
 */
#include "editing/ui/ZELFile.h"

#include "core/GlobalDefs.h"
#include "core/ui/LangQtAdapter.h"
#include "editing/ui/MainWindowTexts.h"
#include "editing/ui/TypedText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names a new widget and returns it with its own type, so creation, naming and assignment fit in
// one expression.
template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TfrmZELFile::TfrmZELFile(TLangFileInfoModel &model, QWidget *parent) : QDialog(parent), FModel(model)
{
    setObjectName(QStringLiteral("frmZELFile"));
    setWindowTitle(QStringLiteral("Language file properties"));
    auto *top = new QVBoxLayout(this);
    lbTitle = Named(new QLabel(this), "lbTitle");
    QFont bold = lbTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lbTitle->setFont(bold);
    lbTitleHint = Named(new QLabel(this), "lbTitleHint");
    top->addWidget(lbTitle);
    top->addWidget(lbTitleHint);

    auto *form = new QFormLayout;
    edName = Named(new QLineEdit(this), "edName");
    cbLC = Named(new QComboBox(this), "cbLC");
    cbLC->setEditable(true);
    // A typed code stays in the edit line and is not added to the list when Enter is pressed.
    cbLC->setInsertPolicy(QComboBox::NoInsert);
    edLName = Named(new QLineEdit(this), "edLName");
    cbRightToLeft = Named(new QCheckBox(QStringLiteral("Right to left"), this), "cbRightToLeft");
    cbIsUser = Named(new QCheckBox(QStringLiteral("User file"), this), "cbIsUser");
    edAuthor = Named(new QLineEdit(this), "edAuthor");
    edVersion = Named(new QLineEdit(this), "edVersion");
    mDescr = Named(new QPlainTextEdit(this), "mDescr");
    // Tab moves on to the next field instead of entering a tab character in the description.
    mDescr->setTabChangesFocus(true);
    mDescr->setMaximumHeight(80);
    auto row = [&](const char *name, const QString &text, QWidget *field) {
        auto *label = Named(new QLabel(text, this), name);
        // The buddy makes the label's Alt shortcut, such as Alt+A for the author, move the focus
        // to the field.
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("lbName", QStringLiteral("File &ID:"), edName);
    row("lbLC", QStringLiteral("Language &code:"), cbLC);
    row("lbLName", QStringLiteral("Language &name:"), edLName);
    auto *checks = new QHBoxLayout;
    checks->addWidget(cbRightToLeft);
    checks->addWidget(cbIsUser);
    checks->addStretch();
    form->addRow(QString(), checks);
    row("lbAuthor", QStringLiteral("&Author:"), edAuthor);
    row("lbVersion", QStringLiteral("&Version:"), edVersion);
    row("lbDescr", QStringLiteral("&Description:"), mDescr);
    top->addLayout(form, 1);

    auto *buttons = new QHBoxLayout;
    btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    top->addLayout(buttons);
    resize(440, 360);

    // Runs before the filling, so the headings and values set below are not replaced by translated
    // form texts.
    TranslateFormWithMessage(this);

    FFilling = true;
    cbLC->addItems(model.Codes);
    if (model.HasFileHeading()) {
        lbTitle->setText(model.Title);
        lbTitleHint->setText(model.TitleHint);
        lbTitleHint->setToolTip(model.TitleHint);
    } else {
        lbTitle->setText(MainWindowText(QStringLiteral("acNewFile.Caption"), QStringLiteral("New language file...")));
        lbTitleHint->setText(MainWindowText(QStringLiteral("acNewFile.Hint"), QStringLiteral("New language file")));
    }
    edName->setText(model.FileID);
    // indexOf gives -1 for a code that is not in the list, which selects nothing; setEditText then
    // shows that code all the same.
    cbLC->setCurrentIndex(int(model.Codes.indexOf(model.LangCode)));
    cbLC->setEditText(model.LangCode);
    edLName->setText(model.LangName);
    cbRightToLeft->setChecked(model.BiDiRTL);
    cbIsUser->setChecked(model.IsUserFile);
    edAuthor->setText(model.Author);
    edVersion->setText(model.Version);
    // The line ends are changed for display only. The handler for this field is not yet connected,
    // so an untouched description keeps its \r\n in the model, while an edited one is stored with
    // \n.
    mDescr->setPlainText(QString(model.Description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cbLC->setEnabled(model.CodeEnabled());
    cbIsUser->setEnabled(model.CodeEnabled());
    FFilling = false;

    connect(edName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (FFilling)
            return;
        // A true result means the model holds a different form of the ID than was typed, so the
        // edit is set to that form. The text change this causes comes back into this handler and
        // ends at the FFilling test, so Validate runs once per key.
        if (FModel.SetFileID(text))
            ReplaceTypedText(edName, text, FModel.FileID, FFilling);
        Validate();
    });
    connect(cbLC, &QComboBox::activated, this, [this](int index) { cbLCSelect(index); });
    connect(cbLC, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (FFilling)
            return;
        FModel.LangCode = text;
        Validate();
    });
    connect(edLName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (FFilling)
            return;
        FModel.LangName = text;
        Validate();
    });
    // This handler and those below do not test FFilling: they are connected after the filling, and
    // these fields do not call Validate.
    connect(cbRightToLeft, &QCheckBox::toggled, this, [this](bool on) { FModel.BiDiRTL = on; });
    connect(cbIsUser, &QCheckBox::toggled, this, [this](bool on) { FModel.IsUserFile = on; });
    connect(edAuthor, &QLineEdit::textChanged, this, [this](const QString &t) { FModel.Author = t; });
    connect(edVersion, &QLineEdit::textChanged, this, [this](const QString &t) { FModel.Version = t; });
    connect(mDescr, &QPlainTextEdit::textChanged, this, [this] { FModel.Description = mDescr->toPlainText(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // The model is asked again at the click, so the dialog closes with OK only in a state the
        // model accepts.
        if (FModel.OkEnabled())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the OK button for the initial values, since no handler has run yet.
    Validate();
}

void TfrmZELFile::cbLCSelect(int index)
{
    // The typed text counts when the index does not fit the list.
    const int known = index >= 0 && index < cbLC->count() && cbLC->itemText(index) == cbLC->currentText() ? index : -1;
    FModel.CodeSelected(known, cbLC->currentText());
    // CodeSelected may have changed the name and the direction, so both are shown anew. The guard
    // keeps the name from being written back as if typed; the check box writes back the value it
    // was just given, which changes nothing.
    FFilling = true;
    edLName->setText(FModel.LangName);
    cbRightToLeft->setChecked(FModel.BiDiRTL);
    FFilling = false;
    Validate();
}

void TfrmZELFile::Validate()
{
    btnOK->setEnabled(FModel.OkEnabled());
}

// The model is declared before the form, which holds a reference to it, so it is destroyed after
// the form. On Cancel the function returns before Apply, and the edits are discarded with the
// model.
bool EditLangFileInfo(TLangFileInfo &info, bool isNew)
{
    TLangFileInfoModel model(info, isNew, LCNames);
    TfrmZELFile form(model, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    model.Apply(info);
    return true;
}
