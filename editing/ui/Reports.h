#pragma once
// The report viewer: an HTML report (or any text file) that a script wrote
// or named, shown in a browser view with print, print preview, save and
// page setup.
#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QStatusBar;
class QTextBrowser;
class QTimer;

class TfrmReports : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReports(QWidget *parent = nullptr);
    ~TfrmReports() override;

    // The address shown once the window is up (a file name or a file URL).
    QString Address;
    // Loads Address into the browser now (what the start timer does).
    void Navigate();
    // The document shown is an HTML document: printing, preview and saving
    // act only then.
    bool IsHtmlDocument() const { return FIsHtml; }

    QTextBrowser *wbReport;
    QStatusBar *sbMain;
    QLabel *lbStatus;
    QAction *acClose, *acSave, *acSettings, *acPreview, *acPrint;
    QTimer *TimerStart;

    void acSaveExecute();
    void acPrintExecute();
    void acPreviewExecute();
    void acSettingsExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TitleChanged();
    void StatusTextChange(const QString &text);
    QPrinter &Printer();
    std::unique_ptr<QPrinter> FPrinter;
    QString FFileName;
    QByteArray FBytes;
    bool FIsHtml = false;
};

// True when the bytes of fileName are an HTML document: an .htm, .html or
// .xhtml file, or a text that begins (after blanks) with a document type
// or an html tag.
bool IsHtmlReport(const QString &fileName, const QByteArray &bytes);
// Shows the viewer modally for address, maximized when the main window
// is, else over it.
void ShowReport(const QString &address);
