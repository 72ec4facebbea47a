// Times the items grid widget over 100,000 items x 30 languages on the
// offscreen platform: the first page, sorting by the ID and by a language
// column, hiding a column, and scrolling from the top to the bottom page
// by page (each page painted at once).
//   QT_QPA_PLATFORM=offscreen build/bench/grid_view/bench_grid_view
#include "editing/ui/ItemsGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ItemCount = 100000;
constexpr int LangCount = 30;

// Capitals and small letters are mixed so that sorting meets both. Fill picks with % 16, which has
// to match the number of words.
const char *const Words[] = {"alpha", "Bravo", "charlie", "Delta", "echo", "Foxtrot", "golf", "Hotel",
                             "india", "Juliet", "kilo", "Lima", "mike", "November", "oscar", "Papa"};

// A linear congruential generator, wrapping at 32 bits. The lowest 8 bits are dropped because they
// repeat after short periods. With the fixed seed in Fill each run gets the same grid.
uint32_t Next(uint32_t &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

void Fill(TMainState &s)
{
    // One file node per language, in column order, so files[l] belongs to Values[l].
    std::vector<TNodeHandle> files;
    for (int l = 0; l < LangCount; ++l) {
        const QString code = QStringLiteral("l%1").arg(l);
        s.AddLangColumn(code, QStringLiteral("Language %1").arg(l), false, false);
        TNodeHandle f;
        TLangFileInfo *info = s.vstLangFiles.AddChild(NoNode, &f);
        info->LangCode = code;
        info->FileID = QStringLiteral("main");
        s.vstLangFiles.SetCheckState(f, TCheckState::csCheckedNormal);
        files.push_back(f);
    }
    const TNodeHandle tag = s.AddTagNode(QStringLiteral("translate"), clRed, {}, QStringLiteral("To translate"),
                                         false, false);
    uint32_t seed = 12345;
    TVTUpdateGuard update(s.vstLangs);
    s.ReserveLangColumns(LangCount);
    for (int i = 0; i < ItemCount; ++i) {
        const TLangItemKind kind = TLangItemKind(Next(seed) % 3);
        // Drawn from a million numbers, so the IDs are unsorted and some may repeat; the sort by
        // ID has to cope with equal keys.
        const TNodeHandle row = s.AddItemNode(kind, QStringLiteral("Item%1").arg(Next(seed) % 1000000));
        TLangItem *item = s.Item(row);
        for (int l = 0; l < LangCount; ++l) {
            TLangItemTextValue &v = item->Values[size_t(l)];
            if (Next(seed) % 10 == 0)
                continue; // an empty value now and then
            v.Text = QString::fromLatin1(Words[Next(seed) % 16]) + u' ' + QString::number(Next(seed) % 1000);
            v.LangFile = files[size_t(l)];
            // A fifth of the filled values, so about 18% of all, since a tenth stays empty.
            if (Next(seed) % 5 == 0)
                v.Tags.Add(tag);
        }
    }
}

// Reads the timer without restarting it; each measurement below restarts it first.
double Ms(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform when constructed. A platform
    // chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TMainState state;
    CurrentProject.FileName = QStringLiteral("/bench/grid.zpj");
    // The model is full before the grid widget is created, so filling it is not part of the first
    // page.
    Fill(state);

    QElapsedTimer t;
    t.start();
    TItemsGrid grid(state);
    grid.resize(1280, 900);
    grid.show();
    QCoreApplication::processEvents();
    // repaint paints at once, where update would just queue it; so the painting falls into the
    // measured time here and in the steps below.
    grid.viewport()->repaint();
    std::printf("first page: %.1f ms\n", Ms(t));

    t.restart();
    grid.HeaderClick(0, Qt::NoModifier);
    grid.viewport()->repaint();
    std::printf("sort by ID: %.3f s\n", Ms(t) / 1000);

    t.restart();
    grid.HeaderClick(5, Qt::NoModifier);
    grid.viewport()->repaint();
    std::printf("sort by language: %.3f s\n", Ms(t) / 1000);

    t.restart();
    grid.HideLangColumn(3);
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
    std::printf("hide column: %.3f s\n", Ms(t) / 1000);

    QScrollBar *bar = grid.verticalScrollBar();
    bar->setValue(0);
    grid.viewport()->repaint();
    // At least 1, since a page step of 0 would keep the loop below from ever ending.
    const int step = std::max(1, bar->pageStep());
    double total = 0, worst = 0;
    int pages = 0;
    // The last step is cut to the bottom: with a maximum of 100 and a step of 30 the pages are at
    // 30, 60, 90 and 100. The top page was painted before and is not counted.
    for (int v = 0; v < bar->maximum(); v += step) {
        t.restart();
        bar->setValue(std::min(bar->maximum(), v + step));
        grid.viewport()->repaint();
        const double ms = Ms(t);
        total += ms;
        worst = std::max(worst, ms);
        ++pages;
    }
    std::printf("pages: %d\n", pages);
    // No pages are counted when everything fits into the window, and the mean is then 0 instead of
    // a division by zero.
    std::printf("page mean: %.2f ms\n", pages ? total / pages : 0.0);
    std::printf("page max: %.2f ms\n", worst);
    return 0;
}
