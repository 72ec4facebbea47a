// Builds a large items grid and times the model's linear passes:
// 100,000 items x 30 language columns, tags on 20% of the values.
#include "core/MainState.h"
#include "platform/vtree/VTreeUtils.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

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

} // namespace

int main()
{
    const long rssStart = VmRSSKiB();
    TMainState s;
    const TNodeHandle translate = s.AddTagNode(QStringLiteral("translate"), 0xFF, {}, {}, false, false);
    const TNodeHandle imported = s.AddTagNode(QStringLiteral("imported"), 0xFF00, {}, {}, false, false);

    QElapsedTimer t;
    t.start();
    QStringList ids;
    ids.reserve(ItemCount);
    {
        TVTUpdateGuard update(s.vstLangs);
        for (int c = 0; c < LangCount; ++c)
            s.AddLangColumn(QStringLiteral("l%1").arg(c), QStringLiteral("Language %1").arg(c), false, false);
        uint32_t seed = 12345;
        for (int i = 0; i < ItemCount; ++i) {
            const QString id = QStringLiteral("Form%1.Component%2.Caption").arg(i / 50).arg(i);
            ids.append(id);
            TLangItem *item = s.Item(s.AddItemNode(likProperty, id));
            item->SourceValue = QStringLiteral("Source text %1").arg(i);
            for (int c = 0; c < LangCount; ++c) {
                TLangItemTextValue &v = item->Values[size_t(c)];
                v.Text = QStringLiteral("Text %1 in %2").arg(i).arg(c);
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % 5 == 0) {
                    v.Tags.Add(translate);
                    if ((seed >> 8) % 4 == 0)
                        v.Tags.Add(imported);
                }
            }
        }
    }
    Print("build", t.elapsed() / 1000.0);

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
    // The texts alone, made and dropped as the build made them: the
    // part of the build figure that is not the model's.
    t.restart();
    {
        qsizetype chars = 0;
        for (int i = 0; i < ItemCount; ++i) {
            chars += QStringLiteral("Form%1.Component%2.Caption").arg(i / 50).arg(i).size();
            chars += QStringLiteral("Source text %1").arg(i).size();
            for (int c = 0; c < LangCount; ++c)
                chars += QStringLiteral("Text %1 in %2").arg(i).arg(c).size();
        }
        std::printf("texts only: %.3f s (%lld characters)\n", t.elapsed() / 1000.0, static_cast<long long>(chars));
    }
    return tagged >= 0 ? 0 : 1;
}
