/*
 * Keeps one dialog in step with a TFindText. ShowMode loads the controls from that object, and
 * sbOKClick writes them back before it starts the search. Instance must have run before the search
 * object can open the dialog, because it installs the OnShowDialog callback that leads to
 * ShowMode.
 */
#include "editing/ui/FindTextDialog.h"

#include "core/ui/LangQtAdapter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>

namespace {

// Turns null by itself if the dialog is destroyed; Instance then builds a new one, and the
// callback does nothing in between.
QPointer<TfrmFindText> GDialog;

} // namespace

// The argument counts only in the call that creates the dialog. Later calls return the same
// dialog, still bound to the first TFindText, which has to outlive it because FFind is a
// reference.
TfrmFindText *TfrmFindText::Instance(TFindText &find)
{
    if (!GDialog) {
        find.ShowFindDialog();
        GDialog = new TfrmFindText(find);
        TranslateFormWithMessage(GDialog);
        find.OnShowDialog = [](bool replaceMode) {
            if (GDialog)
                GDialog->ShowMode(replaceMode);
        };
    }
    return GDialog;
}

TfrmFindText::TfrmFindText(TFindText &find) : QDialog(nullptr), FFind(find)
{
    setObjectName(QStringLiteral("frmFindText"));
    setModal(false);
    auto *grid = new QGridLayout(this);
    auto *lbFind = new QLabel(QStringLiteral("Text to &find:"), this);
    lbFind->setObjectName(QStringLiteral("lbFind"));
    cbFind = new QComboBox(this);
    cbFind->setObjectName(QStringLiteral("cbFind"));
    cbFind->setEditable(true);
    // Without this, Enter would add the typed text to the list; the entries are meant to come from
    // the histories in FFind.
    cbFind->setInsertPolicy(QComboBox::NoInsert);
    lbFind->setBuddy(cbFind);
    lbReplace = new QLabel(QStringLiteral("&Replace with:"), this);
    lbReplace->setObjectName(QStringLiteral("lbReplace"));
    cbReplace = new QComboBox(this);
    cbReplace->setObjectName(QStringLiteral("cbReplace"));
    cbReplace->setEditable(true);
    cbReplace->setInsertPolicy(QComboBox::NoInsert);
    lbReplace->setBuddy(cbReplace);
    cbAsk = new QCheckBox(QStringLiteral("&Ask before replacing"), this);
    cbAsk->setObjectName(QStringLiteral("cbAsk"));
    cbSearchInIDs = new QCheckBox(QStringLiteral("Search in &IDs"), this);
    cbSearchInIDs->setObjectName(QStringLiteral("cbSearchInIDs"));
    sbOK = new QPushButton(QStringLiteral("&Find"), this);
    sbOK->setObjectName(QStringLiteral("sbOK"));
    sbOK->setDefault(true);
    sbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    sbCancel->setObjectName(QStringLiteral("sbCancel"));
    grid->addWidget(lbFind, 0, 0);
    grid->addWidget(cbFind, 0, 1);
    grid->addWidget(lbReplace, 1, 0);
    grid->addWidget(cbReplace, 1, 1);
    grid->addWidget(cbAsk, 2, 1);
    grid->addWidget(cbSearchInIDs, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOK);
    buttons->addWidget(sbCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(380);

    connect(sbOK, &QPushButton::clicked, this, [this] { sbOKClick(); });
    connect(sbCancel, &QPushButton::clicked, this, &QDialog::hide);
    cbAsk->setChecked(FFind.Ask);
    cbSearchInIDs->setChecked(FFind.SearchInIDs);
}

// The text goes in last because filling an empty combo box selects its first entry. With the
// history "abc", "xy" and the text "q", the edit line would otherwise show "abc".
void TfrmFindText::FillHistory(QComboBox *box, const QStringList &history, const QString &text)
{
    box->clear();
    box->addItems(history);
    box->setEditText(text);
}

// Reloads every input from FFind, so text typed earlier but not confirmed is dropped. The captions
// are read here too and must be set before the call.
void TfrmFindText::ShowMode(bool replaceMode)
{
    FFind.ReplaceMode = replaceMode;
    setWindowTitle(replaceMode ? ReplaceCaption : FindCaption);
    sbOK->setText(replaceMode ? ReplaceOkCaption : FindOkCaption);
    lbReplace->setEnabled(replaceMode);
    cbReplace->setEnabled(replaceMode);
    cbAsk->setEnabled(replaceMode);
    cbAsk->setChecked(FFind.Ask);
    cbSearchInIDs->setChecked(FFind.SearchInIDs);
    FillHistory(cbFind, FFind.FindHistory, FFind.FindText);
    FillHistory(cbReplace, FFind.ReplaceHistory, FFind.ReplaceText);
    show();
    raise();
    activateWindow();
    cbFind->setFocus();
    cbFind->lineEdit()->selectAll();
}

// Ok takes no arguments, so the inputs have to be in FFind before it runs. The boxes are refilled
// afterwards to pick up whatever the search left in the histories and texts.
void TfrmFindText::sbOKClick()
{
    FFind.FindText = cbFind->currentText();
    FFind.ReplaceText = cbReplace->currentText();
    FFind.Ask = cbAsk->isChecked();
    FFind.SearchInIDs = cbSearchInIDs->isChecked();
    hide();
    FFind.Ok();
    FillHistory(cbFind, FFind.FindHistory, FFind.FindText);
    FillHistory(cbReplace, FFind.ReplaceHistory, FFind.ReplaceText);
}

void TfrmFindText::keyPressEvent(QKeyEvent *event)
{
    // Find next works from the dialog too.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        // Takes over the find text alone; the replace text and the check boxes reach FFind through
        // OK.
        FFind.FindText = cbFind->currentText();
        FFind.acSearchNextExecute();
        return;
    }
    QDialog::keyPressEvent(event);
}
