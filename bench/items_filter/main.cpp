// Times the navigator and the item filter over a large grid: 100,000
// property items x 30 language columns over 2,000 forms of 50 components,
// every value bound to its column's language file, "translate" on 20% of
// the values.
#include "core/MainState.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/SyncStates.h"

#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int ItemCount = 100000;
constexpr int LangCount = 30;
// With 100,000 items this gives the forms TForm0 to TForm1999.
constexpr int ComponentsPerForm = 50;

// Reads the timer while it runs, so it must be called directly after the step being measured.
void PrintMs(const char *name, const QElapsedTimer &t)
{
    std::printf("%s: %.1f ms\n", name, double(t.nsecsElapsed()) / 1e6);
}

} // namespace

int main()
{
    TMainState s;
    const TNodeHandle translate = s.AddTagNode(QStringLiteral("translate"), 0xFF, {}, {}, false, false);
    std::vector<TNodeHandle> files;
    {
        // The guard ends with this block, so the grid is complete and released before the
        // navigator reads it.
        TVTUpdateGuard update(s.vstLangs);
        s.ReserveLangColumns(LangCount);
        for (int c = 0; c < LangCount; ++c) {
            s.AddLangColumn(QStringLiteral("l%1").arg(c), QStringLiteral("Language %1").arg(c), false, false);
            TNodeHandle f;
            TLangFileInfo *info = s.vstLangFiles.AddChild(NoNode, &f);
            info->FileID = QStringLiteral("main");
            info->LangCode = QStringLiteral("l%1").arg(c);
            // All files start checked, so the later run that unchecks one of them has something to
            // filter out.
            s.vstLangFiles.SetCheckState(f, TCheckState::csCheckedNormal);
            files.push_back(f);
        }
        TNodeHandle src;
        s.vstVCL.AddChild(NoNode, &src)->FileName = QStringLiteral("Unit1.dfm");
        s.vstVCL.SetCheckState(src, TCheckState::csCheckedNormal);
        // A fixed seed tags the same values in each run, which keeps the printed row counts
        // comparable.
        uint32_t seed = 12345;
        for (int i = 0; i < ItemCount; ++i) {
            const QString id = QStringLiteral("TForm%1.Component%2.Caption").arg(i / ComponentsPerForm).arg(i);
            TLangItem *item = s.Item(s.AddItemNode(likProperty, id));
            item->SourceValue = QStringLiteral("Source text %1").arg(i);
            item->SourceFile = src;
            for (int c = 0; c < LangCount; ++c) {
                // A linear congruential generator; unsigned arithmetic wraps around by definition,
                // so the overflow is intended.
                seed = seed * 1103515245u + 12345u;
                // The upper bits are used because the lowest bits of such a generator repeat after
                // short periods. One remainder in five gives the 20%.
                const bool tagged = (seed >> 16) % 5 == 0;
                TLangItemTextValue &v = item->Values[size_t(c)];
                // The first column's tagged values are still empty: the
                // commit fills them.
                if (!(tagged && c == 0))
                    v.Text = QStringLiteral("Text %1 in %2").arg(i).arg(c);
                v.LangFile = files[size_t(c)];
                // Grid columns count from 1 for the languages, so the tag for Values[c] goes to
                // column c + 1.
                if (tagged)
                    s.SetItemTag(item, translate, false, c + 1);
            }
        }
    }

    TNavigator navigator(s);
    TItemsFilter filter(s, navigator);
    QElapsedTimer t;
    t.start();
    {
        TVTUpdateGuard update(s.vstNavig);
        navigator.ResetNavigator();
        navigator.AttachAllItems();
    }
    std::printf("attach: %.3f s\n", double(t.nsecsElapsed()) / 1e9);
    QStringList forms;
    navigator.ListFormIDs(forms);
    std::printf("forms: %lld\n", (long long)forms.size());

    // Counting the visible rows comes after the time is printed, so it does not add to the figure.
    auto run = [&](const char *name) {
        t.restart();
        filter.ApplyItemsFilter(false);
        PrintMs(name, t);
        std::printf("%s rows: %d\n", name, s.vstLangs.VisibleCount());
    };
    // Undoes the search text and the form focus by itself; anything else is left to
    // ApplyItemsFilter(true). Not timed, as the next run restarts the timer.
    auto clear = [&] {
        filter.SearchText.clear();
        navigator.FocusNode(s.vstNavig.GetFirst());
        filter.ApplyItemsFilter(true);
    };

    // Occurs inside values such as "Text 199 in 2" and "Text 199 in 25".
    filter.SearchText = QStringLiteral("99 in 2");
    run("filter text");
    clear();
    // As a mask this fits "Text 199 in 25" but not "Text 199 in 2", because the question mark
    // needs one more character.
    filter.SearchText = QStringLiteral("*99 in 2?");
    run("filter mask");
    clear();
    // Form 1234 owns the components 61700 to 61749, so 50 items belong to it.
    navigator.FocusNode(navigator.FindNavigForm(QStringLiteral("TForm1234")));
    run("filter form");
    clear();
    s.vstTags.SetCheckState(translate, TCheckState::csUncheckedNormal);
    run("filter tags");
    clear();
    s.vstLangFiles.SetCheckState(files[3], TCheckState::csUncheckedNormal);
    run("filter files");

    // There is no clear() after the last run, so that this call starts from a filtered grid and
    // has real work to do.
    t.restart();
    filter.ApplyItemsFilter(true);
    PrintMs("reset", t);

    {
        TVTUpdateGuard update(s.vstLangs);
        s.vstLangs.ForEachNode([&](TVTNode *n) { s.vstLangs.SetSelected(n->Handle(), true); });
    }
    // Column 1 is Values[0], the one whose tagged values were left empty above.
    s.vstLangs.SetFocusedColumn(1);
    t.restart();
    const int set = acCommitSrcValuesExecute(s);
    PrintMs("commit", t);
    std::printf("commit values: %d\n", set);
    return 0;
}
