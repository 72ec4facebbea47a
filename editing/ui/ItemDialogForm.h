#pragma once
// The item dialog: one item of the grid edited in full (ID, the value of
// one language with real line breaks, comment, storage file, tags). Its
// data and checks live in TItemDialogModel; this form binds controls to it.
#include "editing/ItemDialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmLngItem : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLngItem(TItemDialogModel &model, QWidget *parent = nullptr);

    QLabel *lbTitle;
    QLabel *lbTitleHint;
    QLabel *imgD;
    QLineEdit *edID;
    QPlainTextEdit *mValue;
    QPlainTextEdit *mComment;
    QLineEdit *edLanguage;
    QComboBox *cbLFile;
    QLineEdit *edVCLFile;
    QListWidget *clbTags;
    QPushButton *sbTranslate;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // OK: the close checks; the dialog closes only when they pass.
    void OkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ShowValue(const QString &text, bool sourceValue);
    void FocusControl(TItemDialogModel::TControl control);
    TItemDialogModel &FModel;
    bool FFilling = false;
};

// The item dialog for the commands: the form, run modally.
class TQtItemDialog : public IItemDialog
{
public:
    bool EditLangItem(TMainState &state, TItemDialogArgs &args) override;
};
