#pragma once
// The project properties dialog: General, Languages, Options and Advanced
// pages over a TProjectInfoModel. A new project chooses its file and its
// languages here; an open project shows them read-only.
#include "editing/ProjectInfoDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class TfrmPRJFile : public QDialog
{
    Q_OBJECT
public:
    // translatorEdition hides what the translator does not use.
    TfrmPRJFile(TProjectInfoModel &model, bool translatorEdition = false, QWidget *parent = nullptr);

    QLabel *lbTitle, *lbTitleHint;
    QTabWidget *ptMain;
    QLabel *lbName, *lbFile, *lbPlatform, *lbVersion, *lbAuthor, *lbDescr;
    QLineEdit *edName, *edFile, *edVersion, *edAuthor;
    QToolButton *sbFile;
    QComboBox *cbPlatform;
    QPlainTextEdit *mDescr;
    QLabel *lbLangsAvailTitle, *lbLangsTitle;
    QListWidget *lbLangsAvail, *lbLangs;
    QToolButton *sbLAdd, *sbLDel;
    QLabel *lbConstFile, *lbLC, *lbSaveLoc;
    QLineEdit *edConstFile;
    QToolButton *sbConstFile, *sbAddLoc;
    QCheckBox *cbLCode, *cbCUtf8, *cbZipOnSave;
    QComboBox *cbLC;
    QPlainTextEdit *mLocations;
    QLabel *lbBeforeOpen, *lbAfterSave;
    QLineEdit *edBeforeOpen, *edAfterSave;
    QCheckBox *cbShowSrcSyncInfos;
    QPushButton *btnOK, *btnCancel;

    // The handlers, callable by tests.
    void sbFileClick();
    void sbConstFileClick();
    void sbAddLocClick();
    void sbLAddClick();
    void sbLDelClick();
    void ptMainChange(int page);
    void OkClick();
    // Ctrl+Tab and Ctrl+Shift+Tab: the next and the previous page.
    void NextPage(int step);

private:
    void Validate();
    void FillLanguageLists();
    void FillDefaultLangs();
    void UpdateHeading();
    TProjectInfoModel &FModel;
    bool FFilling = false;
protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Runs the dialog for project; on OK the record is written back and, for
// a new project, languages gets the chosen code=name lines.
bool EditProjectInfo(TProjectInfo &project, TStringList &languages, bool translatorEdition = false);
