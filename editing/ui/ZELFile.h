#pragma once
// The language-file properties dialog over a TLangFileInfoModel: file ID,
// language code and name, right to left, user file, author, version and
// description of one language file.
#include "editing/LangFileInfoDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmZELFile : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZELFile(TLangFileInfoModel &model, QWidget *parent = nullptr);

    QLabel *lbTitle, *lbTitleHint;
    QLineEdit *edName;
    QComboBox *cbLC;
    QLineEdit *edLName;
    QCheckBox *cbRightToLeft, *cbIsUser;
    QLineEdit *edAuthor, *edVersion;
    QPlainTextEdit *mDescr;
    QPushButton *btnOK, *btnCancel;

    // A code chosen from the list or typed.
    void cbLCSelect(int index);

private:
    void Validate();
    TLangFileInfoModel &FModel;
    bool FFilling = false;
};

// Runs the dialog for info; true (info written back) when OK was pressed.
bool EditLangFileInfo(TLangFileInfo &info, bool isNew);
