// Texts that share blocks behave as texts of their own: they outlive their
// maker and the other texts, read terminated, and a change to one (also
// when it holds its block alone) leaves the others as they were.
#include "util/SharedTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(SharedTexts, BehaveAsTextsOfTheirOwn)
{
    std::vector<QString> texts, expected;
    {
        auto maker = std::make_unique<TSharedTexts>();
        // Enough to fill several blocks, with empty and long texts between.
        for (int i = 0; i < 20000; ++i) {
            QString t = i % 1000 == 0 ? QString(TSharedTexts::BlockUnits / 4, u'x') + QString::number(i)
                        : i % 97 == 0 ? QString()
                                      : QStringLiteral("text %1 \u00E4\u65E5").arg(i);
            texts.push_back(maker->Make(t));
            expected.push_back(t);
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(texts[i], expected[i]) << i;
        EXPECT_FALSE(texts[i].isNull()) << i;
        const ushort *u = texts[i].utf16();
        EXPECT_EQ(u[texts[i].size()], 0) << i;
    }
    // Changed in every way a caller may: each change stays its own.
    texts[1] += QStringLiteral(" more");
    texts[2].replace(0, 4, QStringLiteral("TEXT"));
    texts[3].data()[0] = u'T';
    texts[4].truncate(2);
    texts[5].clear();
    expected[1] += QStringLiteral(" more");
    expected[2].replace(0, 4, QStringLiteral("TEXT"));
    expected[3][0] = u'T';
    expected[4].truncate(2);
    expected[5].clear();
    // A text that holds its block alone grows in place over the room of
    // the texts gone before it.
    QString alone;
    {
        TSharedTexts maker;
        const QString first = maker.Make(u"first");
        alone = maker.Make(u"second");
        const QString third = maker.Make(u"third");
    }
    alone += QString(300, u'y');
    EXPECT_EQ(alone, QStringLiteral("second") + QString(300, u'y'));
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(texts[i], expected[i]) << i;
}
