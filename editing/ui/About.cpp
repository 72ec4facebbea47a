/*
 * Builds one frameless window that serves either as a modal about box or as a start-up splash,
 * chosen by a flag fixed at construction. The constructor stacks the labels and the button over a
 * painted picture, translates the texts and then places the window. Build line, notice and
 * progress text start hidden and appear when the methods that fill them are called. Clicks and
 * keys that may close the window all lead to one function, which does nothing for a splash.
 */
#include "editing/ui/About.h"

#include "core/GlobalDefs.h"
#include "core/LangConsts.h"
#include "core/ui/LangQtAdapter.h"
#include "editing/ui/MainWindowTexts.h"
#include "editing/AboutInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 440, kHeight = 240;
const QColor kTextColor(0xE8, 0xE8, 0xE8);

// The background is painted here, a vertical gradient from a lighter to a darker blue, so no image
// has to be loaded.
QPixmap AboutPicture()
{
    QPixmap pm(kWidth, kHeight);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0, QColor(0x2b, 0x57, 0x9a));
    g.setColorAt(1, QColor(0x14, 0x2c, 0x52));
    p.fillRect(pm.rect(), g);
    return pm;
}

} // namespace

TfrmRAAbout::TfrmRAAbout(bool splash, QWidget *parent) : QDialog(parent), FSplash(splash)
{
    setObjectName(QStringLiteral("frmRAAbout"));
    setWindowFlags(splash ? Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          : Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, kTextColor);
    setPalette(pal);
    QMainWindow *main = AppMainWindow();
    // Without a main window, as can be the case early in start-up, the font comes from the
    // application, with the family from the settings if one is given.
    QFont f = main ? main->font() : QApplication::font();
    if (!main && !AppSettings.Options.UIFontName.isEmpty())
        f.setFamily(AppSettings.Options.UIFontName);
    f.setPointSize(8);
    setFont(f);

    imgAbout = new QLabel(this);
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setPixmap(AboutPicture());
    imgAbout->setFixedSize(kWidth, kHeight);
    // The layout belongs to the picture label, which puts the texts and the button on top of the
    // picture rather than below it.
    auto *over = new QVBoxLayout(imgAbout);
    over->setContentsMargins(24, 24, 24, 16);
    lbProduct = new QLabel(APP_TITLE.isEmpty() ? AppInfo.ProductName : APP_TITLE, imgAbout);
    lbProduct->setObjectName(QStringLiteral("lbProduct"));
    QFont big = f;
    big.setPointSize(22);
    big.setBold(true);
    lbProduct->setFont(big);
    lbBuild = new QLabel(imgAbout);
    lbBuild->setObjectName(QStringLiteral("lbBuild"));
    lbBuild->hide();
    lbNotice = new QLabel(imgAbout);
    lbNotice->setObjectName(QStringLiteral("lbNotice"));
    lbNotice->hide();
    lbMessage = new QLabel(imgAbout);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->hide();
    sbOK = new QPushButton(QStringLiteral("OK"), imgAbout);
    sbOK->setObjectName(QStringLiteral("sbOK"));
    QPalette buttonPal = sbOK->palette();
    buttonPal.setColor(QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));
    sbOK->setPalette(buttonPal);
    sbOK->setVisible(!splash);
    over->addWidget(lbProduct);
    over->addWidget(lbBuild);
    over->addStretch();
    over->addWidget(lbNotice);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lbMessage, 1);
    bottom->addStretch();
    bottom->addWidget(sbOK);
    sbOK->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    over->addLayout(bottom);
    for (QLabel *l : {lbProduct, lbBuild, lbNotice, lbMessage}) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, kTextColor);
        l->setPalette(lp);
    }
    // The picture and labels cover nearly the whole dialog, so their mouse presses are watched
    // too. The button is left out and reports through its clicked signal.
    for (QWidget *w : std::initializer_list<QWidget *>{imgAbout, lbProduct, lbBuild, lbNotice, lbMessage})
        w->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(imgAbout);
    connect(sbOK, &QPushButton::clicked, this, [this] { CloseBox(); });

    TranslateFormWithMessage(this);
    // Set after the translation pass, so that this caption is the one that stays.
    setWindowTitle(AboutCaption());
    // The final size must be known before the window is centred, since the rectangle below is
    // built from it.
    adjustSize();
    // Over the main window when it shows, else in the middle of the screen.
    QRect area;
    if (main && main->isVisible() && !main->isMinimized())
        area = main->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect r(QPoint(), size());
        r.moveCenter(area.center());
        move(r.topLeft());
    }
}

// Fills the build line for both uses, but the notice shows only in the about box.
void TfrmRAAbout::ShowBuildInfo()
{
    lbBuild->setText(AboutBuildLine(FSplash));
    lbBuild->show();
    lbNotice->setText(AboutNoticeLine());
    lbNotice->setVisible(!FSplash);
    QCoreApplication::processEvents();
}

void TfrmRAAbout::ShowProgressMessage(const QString &text)
{
    lbMessage->setText(text);
    lbMessage->setVisible(!text.isEmpty());
    // Handles pending events at once, so the new text can be painted while the caller is still
    // busy and no event loop runs.
    QCoreApplication::processEvents();
}

// The single way out for clicks and keys. A splash ignores it and stays until the program closes
// it.
void TfrmRAAbout::CloseBox()
{
    if (!FSplash)
        accept();
}

void TfrmRAAbout::mousePressEvent(QMouseEvent *event)
{
    CloseBox();
    event->accept();
}

void TfrmRAAbout::keyPressEvent(QKeyEvent *event)
{
    // These keys are consumed even by a splash, so Esc does not reach QDialog, which would reject
    // the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        CloseBox();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TfrmRAAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched != sbOK) {
        CloseBox();
        // The press is swallowed, so it does not travel on to the dialog and ask for closing a
        // second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox()
{
    // The box lives on the stack: exec blocks until it is closed, and it is destroyed on return.
    TfrmRAAbout box(false, QApplication::activeWindow());
    box.ShowBuildInfo();
    box.exec();
}
