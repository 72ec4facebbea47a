// Menu shortcut values as text and back.
#include "util/ShortCutText.h"

#include <gtest/gtest.h>

using namespace menukeys;

TEST(ShortCutText, Table)
{
    struct TCase
    {
        int Value;
        const char *Text;
    };
    // Modifiers are bits above the key code: 16467 is 0x4053, which is 0x4000 for Ctrl plus 0x53
    // for S.
    const TCase cases[] = {
        {16467, "Ctrl+S"},           {scCtrl | scShift | 0x74, "Shift+Ctrl+F5"}, {0x2E, "Del"},
        {scAlt | 0x0D, "Alt+Enter"}, {0x70, "F1"},                              {0x87, "F24"},
        {scCtrl | 0x30, "Ctrl+0"},   {0x1B, "Esc"},                             {scCtrl | 0x21, "Ctrl+PgUp"},
        {scCtrl | 0xBB, "Ctrl+="},   {scMeta | 0x41, "Meta+A"},                 {scCtrl | 0x6B, "Ctrl+Num +"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(ShortCutToText(c.Value).toStdString(), c.Text) << c.Value;
        EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text)), c.Value) << c.Text;
    }
}

TEST(ShortCutText, NoKeyNoText)
{
    EXPECT_EQ(ShortCutToText(0), "");
    EXPECT_EQ(ShortCutToText(scCtrl), "") << "a modifier alone";
    EXPECT_EQ(ShortCutToText(0xFF), "");
    // One way only: the text "0" belongs to 0x30, as "Ctrl+0" in the table shows, so 0x60 cannot
    // round-trip.
    EXPECT_EQ(ShortCutToText(0x60), "0") << "the number pad's digits";
    // A modifier before an unknown key is dropped too: the result is 0, not the modifier alone.
    for (const char *text : {"", "Ctrl+", "Ctrl+Nothing", "F0", "F25", "F01"})
        EXPECT_EQ(TextToShortCut(QString::fromLatin1(text)), 0) << text;
    // Reading ignores case and takes the modifiers in another order than the written one.
    EXPECT_EQ(TextToShortCut("ctrl+shift+s"), scCtrl | scShift | 0x53);
}
