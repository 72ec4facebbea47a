#pragma once
// The about box, which also serves as the splash window at start-up: a
// picture with the product name, the build line, the notice and a
// progress line. The about box closes on OK, a click anywhere or Enter,
// Esc and Space; the splash only when the program closes it.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmRAAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRAAbout(bool splash = false, QWidget *parent = nullptr);

    bool SplashMode() const { return FSplash; }
    void ShowProgressMessage(const QString &text);
    void ShowBuildInfo();

    QLabel *imgAbout, *lbProduct, *lbBuild, *lbNotice, *lbMessage;
    QPushButton *sbOK;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CloseBox();
    bool FSplash;
};

// The about box, modal; released when closed.
void ShowAboutBox();
