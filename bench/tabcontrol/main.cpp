// Times the tab control offscreen: the layout of 500 tabs in several rows
// on each side (the slowest side is printed), a full paint of an 800 x 600
// control with 20 tabs in each style, and the strip-only repaint that hot
// tracking does.
#include "controls/QvGraphUtils.h"
#include "controls/QvTabCollection.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

void AddTabs(TQvTabControl &c, int count)
{
    c.Tabs().BeginUpdate();
    for (int i = 0; i < count; ++i)
        c.Tabs().Add().SetCaption(QStringLiteral("Tab number %1").arg(i + 1));
    c.Tabs().EndUpdate();
}

// Milliseconds per run, the best of a few rounds.
template <class F> double Time(int runs, F &&f)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < runs; ++i)
            f();
        best = std::min(best, t.nsecsElapsed() / 1e6 / runs);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ForceFullColorDisplay(true);

    double layout = 0;
    for (int side = 0; side < 4; ++side) {
        TQvTabControl c;
        c.resize(800, 600);
        AddTabs(c, 500);
        c.SetMultiLine(true);
        c.SetTabOrientation(TQvTabOrientation(side));
        c.SetTabIndex(250);
        layout = std::max(layout, Time(20, [&] {
            c.SetTabsChanged(true);
            c.EnsureLayout();
        }));
    }
    std::printf("layout: %.2f ms\n", layout);

    const char *names[] = {"tsSingleSlant", "tsDoubleSlant", "tsCutCorner", "tsRoundCorners", "tsBackSlant",
                           "tsModern",      "tsModernRounded", "tsSmooth",  "tsButton"};
    for (int s = 0; s < 9; ++s) {
        TQvTabControl c;
        c.resize(800, 600);
        AddTabs(c, 20);
        c.SetTabStyle(TQvTabStyle(s));
        c.SetTabIndex(3);
        c.PaintToBuffer();
        std::printf("paint %s: %.2f ms\n", names[s], Time(20, [&] { c.PaintToBuffer(); }));
    }

    TQvTabControl c;
    c.resize(800, 600);
    AddTabs(c, 20);
    c.SetTabIndex(3);
    c.PaintToBuffer();
    std::printf("strip: %.2f ms\n", Time(50, [&] { c.PaintToBuffer(true); }));
    return 0;
}
