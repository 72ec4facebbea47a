// Writes screenshots of the editor's window over the example project to
// the folder given (default "navigator-shots"): the navigator with forms,
// components and user filters; the grid filtered by a search text with
// the filter panel of the status bar and the three tips; the add-language
// popup; a search box plain and hot. Runs in a home of its own.
//   xvfb-run -a -s '-screen 0 1280x900x24' build/tests/ui/navigator/ui_navigator_shots out/
#include "Main.h"
#include "MainWindowEditing.h"
#include "ProgramMain.h"

#include "controls/QvEditCtrls.h"
#include "controls/QvGraphUtils.h"
#include "controls/QvTabCollection.h"
#include "controls/QvTabCtrl.h"
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "core/StartUp.h"
#include "editing/ui/ItemsGrid.h"
#include "editing/ui/NavigatorView.h"
#include "editing/ui/NewLangsPopup.h"
#include "editing/ui/SearchBoxBinding.h"
#include "editing/ui/TipsPanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The whole screen, so that popups show too.
QPixmap Screen(QWidget &window)
{
    QPixmap pm;
    if (QScreen *s = window.screen())
        pm = s->grabWindow(0);
    return pm.isNull() ? window.grab() : pm;
}

bool Save(const QPixmap &pm, const QString &file)
{
    const bool ok = pm.save(file, "PNG");
    std::printf("%s %s\n", ok ? "saved" : "failed", qPrintable(file));
    return ok;
}

// The user's navigator filters, one or two under each parent.
const char *UserFilters = "[quorvel language library]\n"
                          "title=User navigator filters\n"
                          "description=User defined navigator filters\n\n"
                          "[navig.properties]\nCaptions=*.Caption\nHints=*.Hint\n\n"
                          "[navig.constants]\nNotes=SNote*\n\n"
                          "[navig.messages]\n\n"
                          "[navig.all]\nNot localized=?\nEmpty=_\nBookmarks=^\n";

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("navigator-shots");
    QDir().mkpath(out);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    InitGlobals({QStringLiteral(ZEL_EDITOR_DIR "/ZelSuite"), "ZelSuite", "ZelSuite", "1.0.0.0", {}});
    InstallTemplates();
    {
        QFile f(AppSettings.Folders.TemplatesFolder + "cnavig.zlb");
        if (!f.open(QIODevice::WriteOnly) || f.write(UserFilters) < 0)
            return 1;
    }
    const QString project = home.path() + "/Demo/";
    QDir().mkpath(project);
    for (const char *f : {"Demo.en.lng", "Demo.de.lng", "Demo.fr.lng", "Demo.zpj"})
        QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo/") + f, project + f);

    auto settings = std::make_unique<TSettingsFile>();
    settings->Load(AppSettings.Files.IniFile);
    InitUILanguage(*settings);
    TfrmZelSuite w(std::move(settings));
    w.CommandLine().ParseCommandLine({"ZelSuite", project + "Demo.zpj"});
    w.show();
    w.TimerStartTimer();
    Wait(300);
    w.setGeometry(0, 0, 1280, 860);
    Wait(300);
    // The navigator taller than at first, for its filters to show.
    if (auto *left = w.findChild<QSplitter *>(QStringLiteral("splLeft")))
        left->setSizes({1000, 1});
    Wait(200);
    TMainState &s = w.State();
    TMainWindowEditing &e = w.Editing();

    // Values still to translate: "translate" on a few French values.
    int n = 0;
    s.vstLangs.ForEachTop([&](TVTNode *node, TLangItem &item) {
        if (n++ % 5 == 0)
            s.SetItemTagByID(&item, TMainState::TagTranslate, false, 3);
        (void)node;
    });
    e.RefreshTips();

    // 1. The navigator: the forms open, a component chosen, the filters.
    TNavigatorModel &m = e.vstNavig->Model();
    const QModelIndex props = m.IndexOf(e.Navigator.FindNavigNodeByKind(nikProps));
    e.vstNavig->expand(props);
    QModelIndex component;
    for (int r = 0; r < m.rowCount(props); ++r) {
        const QModelIndex form = m.index(r, 0, props);
        if (form.data().toString() == "TfrmAbout") {
            e.vstNavig->expand(form);
            component = m.index(2, 0, form);
        }
    }
    if (component.isValid())
        e.vstNavig->setCurrentIndex(component);
    Wait(800);
    bool ok = Save(Screen(w), out + "/navigator.png");

    // 2. A search text over the whole project: the filter panel and the
    // three tips (values to translate, filtered, target file).
    e.vstNavig->setCurrentIndex(m.index(0, 0));
    Wait(500);
    s.vstLangFiles.SetFocusedNode(s.vstLangFiles.GetFirst());
    e.edSearch->setFocus();
    e.edSearch->setText(QStringLiteral("note"));
    Wait(800);
    e.RefreshTips();
    Wait(200);
    ok = Save(Screen(w), out + "/filtered.png") && ok;

    // 3. The add-language popup below the top bar's button, an entry
    // focused (its language in the status bar).
    e.agbAddLang->trigger();
    Wait(300);
    e.pumNewLangs->FocusEntry(30);
    Wait(300);
    ok = Save(Screen(w), out + "/addlanguage.png") && ok;
    e.pumNewLangs->hide();
    Wait(200);

    // 4. The navigator's search box plain, then hot (the pointer over it)
    // and focused with a text; side by side, twice the size.
    TQvButtonedEdit *box = e.edSearchNavig;
    w.vstLangs->setFocus();
    Wait(200);
    const QRect area = box->geometry().adjusted(-6, -6, 6, 6);
    const QPixmap plain = box->parentWidget()->grab(area);
    const TColor plainColor = box->CurrentFrameColor();
    const QPointF inside(box->width() / 2.0, box->height() / 2.0);
    QEnterEvent enter(inside, inside, box->mapToGlobal(inside));
    QApplication::sendEvent(box, &enter);
    Wait(100);
    const QPixmap hot = box->parentWidget()->grab(area);
    const TColor hotColor = box->CurrentFrameColor();
    box->setFocus();
    box->setText(QStringLiteral("Opt"));
    Wait(100);
    const QPixmap typed = box->parentWidget()->grab(area);
    std::printf("frame: plain %06x, hot %06x, focused %06x\n", unsigned(ColorToRGB(plainColor)),
                unsigned(ColorToRGB(hotColor)), unsigned(ColorToRGB(box->CurrentFrameColor())));
    QPixmap sheet(area.width() * 2, area.height() * 6 + 8);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        int y = 0;
        for (const QPixmap *pm : {&plain, &hot, &typed}) {
            p.drawPixmap(QRect(0, y, area.width() * 2, area.height() * 2), *pm);
            y += area.height() * 2 + 4;
        }
    }
    ok = Save(sheet, out + "/searchedit.png") && ok;
    w.CloseDiscarding();
    return ok ? 0 : 1;
}
