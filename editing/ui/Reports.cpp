/*
 * Shows a report file in a text browser and lets the user save or print it. ShowReport sets
 * Address and runs the dialog; showEvent starts a one-shot timer, and its timeout calls Navigate,
 * which reads the file, decides between HTML and plain text and fills the browser. Navigate leaves
 * the path in FFileName, the raw bytes in FBytes and the verdict in FIsHtml, on which saving,
 * printing and preview depend. Page setup, preview and printing share one printer object, so
 * settings chosen in one carry over to the others.
 */
#include "editing/ui/Reports.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/ui/LangQtAdapter.h"
#include "editing/ui/MainWindowTexts.h"
#include "editing/DataModule.h"
#include "util/FileUtilsEx.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// An empty hint falls back to the caption. The action is also added to the owner widget itself, so
// that its shortcut works wherever the focus is in that window, not only through a tool button.
QAction *MakeAction(QWidget *owner, const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &key = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint.isEmpty() ? caption : hint);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    return a;
}

} // namespace

// The suffix decides first, in any letter case; the content is looked at only when the suffix says
// nothing. A file report.txt that starts with two line breaks and <HTML> therefore counts as HTML,
// while one that starts with other text does not.
bool IsHtmlReport(const QString &fileName, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("xhtml"))
        return true;
    QByteArray head = bytes.left(512);
    // The UTF-8 byte order mark has to go before the trimming: trimmed removes only white space
    // and would stop at the mark, leaving the blanks behind it in place.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed().toLower();
    return head.startsWith("<!doctype html") || head.startsWith("<html");
}

TfrmReports::TfrmReports(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Report"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("tbMain"));
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acClose = MakeAction(this, "acClose", QStringLiteral("Close"), QStringLiteral("Close report"),
                         QKeySequence(Qt::Key_Escape));
    acSave = MakeAction(this, "acSave", QStringLiteral("Save"), QStringLiteral("Save current report as ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_S));
    acSettings = MakeAction(this, "acSettings", QStringLiteral("Printer settings"), {});
    acPreview = MakeAction(this, "acPreview", QStringLiteral("Print preview"), {},
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    acPrint = MakeAction(this, "acPrint", QStringLiteral("Print"), QStringLiteral("Print current report"),
                         QKeySequence(Qt::CTRL | Qt::Key_P));
    for (QAction *a : {acClose, acSave, acSettings, acPreview, acPrint})
        tb->addAction(a);
    layout->addWidget(tb);
    wbReport = new QTextBrowser(this);
    wbReport->setObjectName(QStringLiteral("wbReport"));
    wbReport->setOpenExternalLinks(true);
    layout->addWidget(wbReport, 1);
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(true);
    lbStatus = new QLabel(sbMain);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    sbMain->addWidget(lbStatus, 1);
    layout->addWidget(sbMain);
    TimerStart = new QTimer(this);
    TimerStart->setObjectName(QStringLiteral("TimerStart"));
    TimerStart->setSingleShot(true);
    // The short delay lets the dialog come up before Navigate reads and lays out the file on the
    // same thread.
    TimerStart->setInterval(50);
    resize(800, 600);

    connect(acClose, &QAction::triggered, this, &QDialog::reject);
    connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
    connect(acSettings, &QAction::triggered, this, [this] { acSettingsExecute(); });
    connect(acPreview, &QAction::triggered, this, [this] { acPreviewExecute(); });
    connect(acPrint, &QAction::triggered, this, [this] { acPrintExecute(); });
    connect(TimerStart, &QTimer::timeout, this, [this] {
        TimerStart->stop();
        Navigate();
    });
    // The browser sends an empty address when the mouse leaves a link, which clears the status
    // text again.
    connect(wbReport, &QTextBrowser::highlighted, this,
            [this](const QUrl &url) { StatusTextChange(url.isEmpty() ? QString() : url.toDisplayString()); });
    connect(wbReport, &QTextBrowser::sourceChanged, this, [this] { TitleChanged(); });
    TranslateFormWithMessage(this);
}

TfrmReports::~TfrmReports() = default;

// FFileName is filled by Navigate, so a dialog that is hidden and shown again, or one that was
// navigated before it was shown, does not load its report a second time.
void TfrmReports::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!Address.isEmpty() && FFileName.isEmpty())
        TimerStart->start();
}

void TfrmReports::Navigate()
{
    const QUrl url(Address);
    FFileName = url.isLocalFile() ? url.toLocalFile() : Address;
    // A path such as C:\out\a.htm parses as an address with the one-letter scheme c, so only
    // schemes of two or more letters, such as http, count as web addresses; a drive path goes on
    // to be loaded as a file.
    if (!url.isLocalFile() && url.scheme().size() > 1) {
        // Only files are shown here; web addresses go to the desktop's browser.
        StatusTextChange(Address);
        FIsHtml = false;
        return;
    }
    QString error;
    FBytes.clear();
    // On failure the browser is emptied, the error goes to the status bar and FIsHtml is false, so
    // save, print and preview do nothing.
    if (!LoadBytesFromFile(FBytes, FFileName, &error)) {
        FIsHtml = false;
        wbReport->clear();
        StatusTextChange(error);
        return;
    }
    FIsHtml = IsHtmlReport(FFileName, FBytes);
    // Relative names in the report, such as a picture beside it, are looked up in the report's own
    // folder.
    wbReport->setSearchPaths({QFileInfo(FFileName).absolutePath()});
    if (FIsHtml) {
        // The decoder follows a byte order mark or the charset named in the HTML head; when it
        // names an encoding Qt cannot decode, the bytes are read as UTF-8.
        auto decoder = QStringDecoder::decoderForHtml(FBytes);
        const QString html = decoder.isValid() ? decoder.decode(FBytes) : QString::fromUtf8(FBytes);
        wbReport->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(FFileName).absoluteFilePath()));
        wbReport->setHtml(html);
    } else {
        QString text;
        LoadTextFromFile(text, FFileName);
        wbReport->setPlainText(text);
    }
    // setHtml and setPlainText do not emit sourceChanged, so the title is taken over here by hand.
    TitleChanged();
}

// A document without a title, plain text for instance, leaves the window title as it was.
void TfrmReports::TitleChanged()
{
    const QString title = wbReport->documentTitle();
    if (!title.isEmpty() && title != windowTitle())
        setWindowTitle(title);
}

void TfrmReports::StatusTextChange(const QString &text)
{
    lbStatus->setText(u' ' + text);
    // Paints at once instead of waiting for the event loop.
    lbStatus->repaint();
}

// The printer is created on first use and then kept as long as the dialog, so the pointers handed
// to the print dialogs stay valid and the page setup is remembered between calls.
QPrinter &TfrmReports::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
}

// Writes FBytes exactly as Navigate read them, not the browser's own rendering of the HTML, so the
// encoding and the markup of the report are preserved.
void TfrmReports::acSaveExecute()
{
    if (!FIsHtml)
        return;
    // The settings below are made on a local copy, not on the data module's ODTmp.
    TFileDialog dialog = frmDM().ODTmp;
    dialog.Save = true;
    dialog.Title = acSave->toolTip();
    dialog.Filter = QStringLiteral("HTML files (*.htm, *.html)|*.htm;*.html|") + FF_ALL_FILES;
    dialog.DefaultExt = QStringLiteral("html");
    dialog.OverwritePrompt = true;
    dialog.PathMustExist = true;
    dialog.FileName = QFileInfo(FFileName).fileName();
    dialog.InitialDir = QFileInfo(FFileName).absolutePath();
    if (!ExecuteFileDialog(dialog))
        return;
    QString error;
    if (!SaveBytesToFile(FBytes, dialog.FileName, &error))
        MessageDlgEx(QString(), error, TMsgDlgType::mtError);
}

void TfrmReports::acPrintExecute()
{
    if (!FIsHtml)
        return;
    QPrintDialog dialog(&Printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        wbReport->document()->print(&Printer());
}

void TfrmReports::acPreviewExecute()
{
    if (!FIsHtml)
        return;
    QPrintPreviewDialog preview(&Printer(), this);
    // The preview asks for the pages again whenever its layout changes, so the document is printed
    // to the printer it passes in each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { wbReport->document()->print(printer); });
    preview.exec();
}

// Unlike the other printer commands this one needs no HTML document, since it only changes the
// shared printer.
void TfrmReports::acSettingsExecute()
{
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

// Address must be set before exec, because showEvent reads it. Without a main window the viewer
// keeps the 800 by 600 size from its constructor.
void ShowReport(const QString &address)
{
    QMainWindow *main = AppMainWindow();
    TfrmReports viewer(main);
    viewer.Address = address;
    if (main && main->isMaximized())
        viewer.setWindowState(viewer.windowState() | Qt::WindowMaximized);
    else if (main)
        viewer.setGeometry(main->geometry());
    viewer.exec();
}
