// Builds a large items grid and times the model's linear passes:
// 100,000 items x 30 language columns, tags on 20% of the values. The IDs
// and texts are made first ("generate"); "build" times only the model
// taking them in, the way a project reader hands over what it parsed.
#include "core/MainState.h"
#include "platform/vtree/VTreeUtils.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int ItemCount = 100000;
constexpr int LangCount = 30;

long VmRSSKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void Print(const char *name, double seconds)
{
    std::printf("%s: %.3f s\n", name, seconds);
}

// The input of the build, made before it is timed: what a project reader
// has in hand once it has parsed its files.
struct TInput
{
    QStringList IDs;
    QStringList Sources;
    std::vector<QString> Texts; // ItemCount x LangCount, row by row
    // Per value: 0 no tag, 1 "translate", 2 "translate" and "imported".
    std::vector<uint8_t> Tags;
};

TInput Generate()
{
    TInput in;
    in.IDs.reserve(ItemCount);
    in.Sources.reserve(ItemCount);
    in.Texts.reserve(size_t(ItemCount) * LangCount);
    in.Tags.reserve(size_t(ItemCount) * LangCount);
    uint32_t seed = 12345;
    for (int i = 0; i < ItemCount; ++i) {
        in.IDs.append(QStringLiteral("Form%1.Component%2.Caption").arg(i / 50).arg(i));
        in.Sources.append(QStringLiteral("Source text %1").arg(i));
        for (int c = 0; c < LangCount; ++c) {
            in.Texts.push_back(QStringLiteral("Text %1 in %2").arg(i).arg(c));
            seed = seed * 1103515245u + 12345u;
            uint8_t tags = 0;
            if ((seed >> 16) % 5 == 0)
                tags = (seed >> 8) % 4 == 0 ? 2 : 1;
            in.Tags.push_back(tags);
        }
    }
    return in;
}

} // namespace

int main()
{
    const long rssStart = VmRSSKiB();
    QElapsedTimer t;
    t.start();
    TInput in = Generate();
    Print("generate", t.elapsed() / 1000.0);

    TMainState s;
    const TNodeHandle translate = s.AddTagNode(QStringLiteral("translate"), 0xFF, {}, {}, false, false);
    const TNodeHandle imported = s.AddTagNode(QStringLiteral("imported"), 0xFF00, {}, {}, false, false);

    // The model's build alone: rows added through the grid's add path, the
    // ready texts moved into the values, tags set as a reader sets them.
    t.restart();
    {
        TVTUpdateGuard update(s.vstLangs);
        s.ReserveLangColumns(LangCount);
        for (int c = 0; c < LangCount; ++c)
            s.AddLangColumn(QStringLiteral("l%1").arg(c), QStringLiteral("Language %1").arg(c), false, false);
        size_t k = 0;
        for (int i = 0; i < ItemCount; ++i) {
            TLangItem *item = s.Item(s.AddItemNode(likProperty, in.IDs.at(i)));
            item->SourceValue = std::move(in.Sources[i]);
            for (int c = 0; c < LangCount; ++c, ++k) {
                item->Values[size_t(c)].Text = std::move(in.Texts[k]);
                if (in.Tags[k]) {
                    s.SetItemTag(item, translate, false, c + 1);
                    if (in.Tags[k] == 2)
                        s.SetItemTag(item, imported, false, c + 1);
                }
            }
        }
    }
    Print("build", t.elapsed() / 1000.0);
    // Only the (now empty) holders are left of the input, and the IDs,
    // which the rows share.
    in.Sources = QStringList();
    std::vector<QString>().swap(in.Texts);
    std::vector<uint8_t>().swap(in.Tags);
    const QStringList &ids = in.IDs;

    t.restart();
    int found = 0;
    {
        TItemCacheScope cache(s);
        std::printf("cache fill: %.3f s\n", t.elapsed() / 1000.0);
        QElapsedTimer look;
        look.start();
        for (const QString &id : ids)
            found += s.CacheFindItem(id) ? 1 : 0;
        Print("cache lookups", look.elapsed() / 1000.0);
    }
    if (found != ItemCount)
        std::printf("error: found %d of %d\n", found, ItemCount);

    t.restart();
    s.RecountTagUsage();
    std::printf("recount: %.1f ms\n", t.nsecsElapsed() / 1e6);
    std::printf("values to translate: %d\n", s.NotFilledTotal());

    t.restart();
    SetCheckStateAll(s.vstLangs, TCheckState::csCheckedNormal, false);
    std::printf("check all: %.1f ms\n", t.nsecsElapsed() / 1e6);

    t.restart();
    int tagged = 0;
    s.vstLangs.ForEachTop([&](TVTNode *, const TLangItem &item) {
        tagged += s.ItemHasTag(&item, 5, true, {}, translate) ? 1 : 0;
    });
    std::printf("column tag test: %.1f ms\n", t.nsecsElapsed() / 1e6);

    std::printf("memory: %.0f MB\n", (VmRSSKiB() - rssStart) / 1024.0);

    t.restart();
    std::vector<TNodeHandle> doomed;
    for (int i = 0; i < ItemCount; i += 2)
        doomed.push_back(s.vstLangs.ChildAt(NoNode, i));
    s.DeleteItemNodes(doomed);
    std::printf("delete half: %.1f ms\n", t.nsecsElapsed() / 1e6);
    return tagged >= 0 ? 0 : 1;
}
