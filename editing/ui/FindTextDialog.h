#pragma once
// The find dialog: modeless, one per process, created on first use and
// kept (hidden between searches). It edits the state of a TFindText and
// runs its search on OK.
#include "editing/FindText.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QKeyEvent;
class QPushButton;

class TfrmFindText : public QDialog
{
    Q_OBJECT
public:
    // The process's dialog over find, created on the first call; it also
    // becomes find's OnShowDialog.
    static TfrmFindText *Instance(TFindText &find);

    // Captions of the two modes (the hint and the caption of the Find and
    // Replace actions).
    QString FindCaption = QStringLiteral("Find"), FindOkCaption = QStringLiteral("&Find");
    QString ReplaceCaption = QStringLiteral("Replace"), ReplaceOkCaption = QStringLiteral("&Replace");

    void ShowMode(bool replaceMode);

    QComboBox *cbFind;
    QComboBox *cbReplace;
    QLabel *lbReplace;
    QCheckBox *cbAsk;
    QCheckBox *cbSearchInIDs;
    QPushButton *sbOK;
    QPushButton *sbCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit TfrmFindText(TFindText &find);
    void sbOKClick();
    static void FillHistory(QComboBox *box, const QStringList &history, const QString &text);
    TFindText &FFind;
};
