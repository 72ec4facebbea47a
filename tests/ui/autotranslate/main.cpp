// Writes screenshots of the automatic-translation panel to the folder
// given (default "autotranslate-shots"): the information page after a run
// with errors, and the options page with the source list's menu and its
// rules submenu open. Run under Xvfb, as the menus are windows of their own
// and the picture is taken from the screen:
//   xvfb-run -a -s '-screen 0 1280x900x24' build/tests/ui/autotranslate/ui_autotranslate_shots out/
#include "core/MainState.h"
#include "importexport/ui/AutoTranslatePanel.h"
#include "platform/dialogs/UserPrompts.h"
#include "util/IniFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace {

// True means that the file was opened, all bytes were taken and the flush worked. QFile::write
// gives -1 on an error, which never equals the size. The parent folders are created first, as
// opening a file does not create them.
bool Write(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// A dictionary copy "<folder>/<name>/<name>.zpj", English to German.
void WriteDictionary(const QString &folder, const QString &name, const QByteArray &en, const QByteArray &de)
{
    const QString dir = QDir(folder).filePath(name);
    const QByteArray n = name.toUtf8();
    // The project lists its language files by name, without a folder, since they are written
    // beside it: 0 is English, 1 is German.
    Write(QDir(dir).filePath(name + QStringLiteral(".zpj")),
          "[quorvel language project]\r\nfileversion=1.0\r\n\r\n[Files]\r\n0=1;" + n + ".en.lng\r\n1=1;" + n +
              ".de.lng\r\n");
    Write(QDir(dir).filePath(name + QStringLiteral(".en.lng")), "[quorvel language file]\r\n\r\n[constants]\r\n" + en);
    // The German file begins with the UTF-8 byte order mark because its texts hold UTF-8 bytes
    // outside ASCII. The English texts are plain ASCII and have none.
    Write(QDir(dir).filePath(name + QStringLiteral(".de.lng")),
          "\xef\xbb\xbf[quorvel language file]\r\n\r\n[constants]\r\n" + de);
}

// Window 0 stands for the whole screen, so open menus, which are windows of their own, are in the
// picture too. The area is in screen coordinates.
QPixmap GrabScreen(const QRect &area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// A null picture, as a failed grab gives, counts as a failure like a failed save. The file name's
// ending selects the image format.
bool Save(const QPixmap &picture, const QString &file)
{
    const bool ok = !picture.isNull() && picture.save(file);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return ok;
}

// Showing, layout and painting take several passes of the event loop, so one pass is not enough
// before a grab. Five rounds of 20 ms give at least 100 ms.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("autotranslate-shots");
    QDir().mkpath(dir);
    // The files the panel reads are written below this folder, which is removed when main returns,
    // so the pictures do not depend on an installed copy of the program.
    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;
    // These paths are set before the dictionaries folder is asked for. The ini text further down
    // uses "../Templates", which leads from bin/ to this folder.
    AppSettings.Folders.TemplatesFolder = temp.filePath(QStringLiteral("Templates"));
    AppInfo.ExeFileName = temp.filePath(QStringLiteral("bin/zelsuite"));
    AppInfo.ExeFolder = temp.filePath(QStringLiteral("bin/"));
    AppSettings.TransDictRules = {5, 1, 0, 0};

    // The dictionaries folder: two dictionary copies, a web service with
    // its icon and a translator script.
    const QString dicts = TTranslationSources::DictionariesFolder();
    // The literals are split after the hex escapes because an escape takes in all hex digits that
    // follow: without the break, the f of "ffnen" would be read as part of \x96.
    WriteDictionary(dicts, QStringLiteral("Office"),
                    "SFile=File\r\nSOpen=Open\r\nSSaveAs=Save As\r\nSPrint=Print\r\nSClose=Close\r\n",
                    "SFile=Datei\r\nSOpen=\xc3\x96" "ffnen\r\nSSaveAs=Speichern unter\r\nSPrint=Drucken\r\n"
                    "SClose=Schlie\xc3\x9f" "en\r\n");
    WriteDictionary(dicts, QStringLiteral("Viewer"), "SZoom=Zoom\r\n", "SZoom=Vergr\xc3\xb6\xc3\x9f" "ern\r\n");
    // The host name ends in .invalid, which is reserved and resolves nowhere, so this service
    // cannot answer.
    Write(QDir(dicts).filePath(QStringLiteral("Glossary.Dictionary.ini")),
          "[quorvel language translation]\r\nurl=https://glossary.invalid/t?key=$apikey$&q=$TEXT$\r\n");
    QPixmap icon(16, 16);
    icon.fill(QColor(0x2a, 0x7a, 0xc8));
    icon.save(QDir(dicts).filePath(QStringLiteral("Glossary.Dictionary16.png")));
    Write(QDir(dicts).filePath(QStringLiteral("Terms.Dictionary.js")), "// a translator script\r\n");

    TMainState s;
    // English is added first, so Values[0] of an item is its English text, which is where the loop
    // below puts it.
    s.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    s.AddLangColumn(QStringLiteral("de"), QStringLiteral("German"), false, false);
    CurrentProject.DefaultLangCode = QStringLiteral("en");
    s.AddTagNode(QStringLiteral("autotranslated"), 0x00C000, {}, QStringLiteral("Translated automatically"), true,
                 false);

    TTranslationSources sources;
    TMemIniFile ini;
    // Two of the four sources are listed here: Office becomes number 0 and the Terms script number
    // 1. Viewer and Glossary just lie in the folder.
    ini.SetText(QStringLiteral("[Dictionaries]\n0=1;../Templates/Dictionaries/Office/Office.zpj\n"
                               "1=1;../Templates/Dictionaries/Terms.Dictionary.js\n"));
    sources.LoadDictionaries(&ini);
    TAutoTranslator translator(s, sources);
    // The script's answers: one text it fails on, the rest unknown to it.
    translator.SetCallback([](const QString &, const QString &, TranslationSource *, const QString &,
                              QString &result, const QString &text) {
        // Returning 1 reports a failure with result as its message. Returning 0 leaves result
        // alone and means that the script has no translation for the text.
        if (text == u"Export to spreadsheet") {
            result = QStringLiteral("The glossary server answered 503 Service Unavailable");
            return 1;
        }
        return 0;
    });
    // The run asks whether to continue after the failing item. The answer is put in place
    // beforehand, since no user is there to close a dialog.
    TScriptedUserPrompts prompts;
    prompts.Answer(mrYes); // go on after the failing item
    TUserPromptsScope promptsScope(&prompts);

    TAutoTranslatePanel panel(s, sources, translator);
    translator.SetView(&panel);
    panel.setWindowTitle(panel.PanelCaption());
    panel.setGeometry(40, 40, 640, 300);
    panel.show();
    Settle();

    const std::pair<const char *, const char *> items[] = {
        {"SFile", "File"},           {"SOpen", "Open"},   {"SExport", "Export to spreadsheet"},
        {"SSaveAs", "Save As"},      {"SRecent", "Recent files"}, {"SPrint", "Print"},
        {"SPageSetup", "Page setup"}, {"SClose", "Close"},
    };
    // All eight rows are selected before the run, so it meets texts that Office knows, texts that
    // no source knows and the one that fails.
    for (const auto &[id, en] : items) {
        const TNodeHandle row = s.AddItemNode(likConstant, QString::fromLatin1(id));
        s.Item(row)->Values[0].Text = QString::fromLatin1(en);
        s.vstLangs.SetSelected(row, true);
    }
    s.vstLangs.SetFocusedNode(s.vstLangs.GetFirst());
    s.vstLangs.SetFocusedColumn(2);
    translator.acTranslateExecute();
    Settle();
    // Office translates File, Open, Save As, Print and Close. The failing export text and the
    // unknown "Recent files" and "Page setup" make up the three errors.
    bool ok = panel.pages->currentWidget() == panel.pATInfo && translator.Errors.size() == 3;
    if (!ok)
        std::fprintf(stderr, "the run did not end on the information page with three errors\n");
    // With &= the picture is saved even if the check before it failed, so there is something to
    // look at, and the exit code still reports the failure.
    ok &= Save(GrabScreen(panel.frameGeometry()), QDir(dir).filePath(QStringLiteral("autotranslate-info.png")));

    // The options page: the menu opened by the rules button, then its
    // rules submenu through the keyboard.
    QTest::mouseClick(panel.sbAutoTransOpt, Qt::LeftButton);
    // The selection is set directly on the sources, so the panel has to be refreshed to show it.
    sources.Selected = 0;
    panel.RefreshSources();
    Settle();
    QTest::mouseClick(panel.sbATRules, Qt::LeftButton);
    Settle();
    // The Right key opens the submenu of the active action, so the rules entry is made active
    // first.
    panel.pumATOpt->setActiveAction(panel.miDictRules->menuAction());
    QTest::keyClick(panel.pumATOpt, Qt::Key_Right);
    Settle();
    if (!panel.miDictRules->isVisible()) {
        std::fprintf(stderr, "the rules submenu did not open\n");
        ok = false;
    }
    // The menus can reach beyond the panel's frame, so the area is the union of all three windows,
    // with 8 pixels added on each side.
    const QRect area = panel.frameGeometry()
                           .united(panel.pumATOpt->geometry())
                           .united(panel.miDictRules->geometry())
                           .adjusted(-8, -8, 8, 8);
    ok &= Save(GrabScreen(area), QDir(dir).filePath(QStringLiteral("autotranslate-options-rules.png")));
    panel.miDictRules->hide();
    panel.pumATOpt->hide();
    // The panel was declared after the translator and is destroyed before it, so the translator
    // must let go of its view while the panel still exists.
    translator.SetView(nullptr);
    FreeDictCaches();
    return ok ? 0 : 1;
}
