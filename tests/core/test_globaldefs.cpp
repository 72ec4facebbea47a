/*
 * Checks the shared data types and helper functions of the core: project and language items, the
 * compact tag and value lists, bookmarks, path and name parsing, the class library rules, and
 * colour and glyph drawing. Most tests run a table of inputs or compare a value before and after
 * an operation. The container tests hold their subject against a plain vector. Bookmarks and
 * AppSettings are global, so the tests that change them clear or restore them at the end.
 */
#include "core/GlobalDefs.h"
#include "core/GlobalUtils.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

void EnsureGuiApp()
{
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
    // The application is not deleted, and a second call finds it and does nothing.
    static int argc = 1;
    static char name[] = "test_core";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}

} // namespace

TEST(GlobalDefs, EnumerationOrdinalsAreFixed)
{
    // Code that stores or casts these numbers relies on them; a value inserted in the middle would
    // shift the later ones and fail here.
    EXPECT_EQ(int(likProperty), 0);
    EXPECT_EQ(int(likConstant), 1);
    EXPECT_EQ(int(likMessage), 2);
    EXPECT_EQ(int(nikAll), 0);
    EXPECT_EQ(int(nikComponent), 3);
    EXPECT_EQ(int(nikOthers), 6);
    EXPECT_EQ(int(nikUser), 7);
    EXPECT_EQ(int(sssNone), 0);
    EXPECT_EQ(int(sssNew), 1);
    EXPECT_EQ(int(sssRemoved), 2);
}

TEST(GlobalDefs, ClearProjectInfoSetsTheDefaults)
{
    TProjectInfo p;
    // The fields get values other than their defaults first, so that one left out by the clearing
    // is noticed.
    p.Title = "x";
    p.Modified = true;
    p.ConstsTexts = false;
    p.APlatform = 2;
    p.ShowSrcSyncInfos = false;
    p.ImageIndex = 19;
    ClearProjectInfo(&p);
    EXPECT_TRUE(p.Title.isEmpty());
    EXPECT_FALSE(p.Modified);
    EXPECT_EQ(p.ImageIndex, -1);
    EXPECT_TRUE(p.ConstsTexts);
    EXPECT_FALSE(p.ConstsUTF8);
    EXPECT_FALSE(p.ZipFiles);
    EXPECT_EQ(p.APlatform, 0);
    EXPECT_TRUE(p.ShowSrcSyncInfos);
    ClearProjectInfo(nullptr); // does nothing

    // A default-constructed object has its settings from the member initialisers or constructor
    // alone; no clearing function is called.
    const TAppSettings s;
    EXPECT_EQ(s.BackupTrashold, 32);
    EXPECT_EQ(s.Options.LanguageCode, "en");
    EXPECT_EQ(s.Options.TagDrawStyle, 2);
    EXPECT_EQ(s.Options.LastSuggest[2], "Default");
    EXPECT_EQ(s.ExternalExecVisibility, 5);
    EXPECT_EQ(s.TransDictRules, (std::array<uint8_t, 4>{5, 1, 0, 0}));
    EXPECT_EQ(s.TranslateWebSrvWaitInterval, 200);
    EXPECT_TRUE(s.SrchIDs);
    EXPECT_EQ(FormParserMaxStrLen, 65535);
    EXPECT_STREQ(PlatformNames[1], "FMX");
}

TEST(GlobalDefs, LangItemClearCopyAndFileBinding)
{
    TLangItem a;
    a.Kind = likProperty;
    a.ID = "Form1.Caption";
    a.Comment = "c";
    a.Values.resize(2);
    a.Values[1].Text = "Hallo";
    // One value with a file is enough for LangItemHasLangFile, even though the first value has
    // none.
    a.Values[1].LangFile = TNodeHandle(77);
    a.Values[1].Tags.Add(TNodeHandle(5));
    a.RowTags.Add(TNodeHandle(9));
    EXPECT_TRUE(LangItemHasLangFile(&a));
    EXPECT_FALSE(LangItemHasLangFile(nullptr));

    TLangItem b;
    CopyLangItem(&a, &b);
    EXPECT_EQ(b.ID, a.ID);
    EXPECT_EQ(b.Values[1].LangFile, TNodeHandle(77));
    // Changes the copy after copying: if both shared one list, the count in the original would
    // become 2.
    b.Values[1].Tags.Add(TNodeHandle(6));
    EXPECT_EQ(a.Values[1].Tags.Count(), 1) << "the copy has its own tag lists";
    EXPECT_TRUE(b.RowTags == a.RowTags);
    // A null target is accepted and ignored.
    CopyLangItem(&a, nullptr);

    // Clearing the original must not reach the copy, whose second value is still used further
    // down.
    ClearLangItem(&a);
    EXPECT_EQ(a.Kind, likConstant);
    EXPECT_TRUE(a.ID.isEmpty());
    EXPECT_TRUE(a.Values.empty());
    EXPECT_TRUE(a.RowTags.IsEmpty());
    EXPECT_FALSE(LangItemHasLangFile(&a));
    // Clears a single value in place; the row keeps its number of values.
    ClearLangItemTextValue(&b.Values[1]);
    EXPECT_TRUE(b.Values[1].Text.isEmpty());
    EXPECT_FALSE(b.Values[1].LangFile);
    EXPECT_TRUE(b.Values[1].Tags.IsEmpty());
}

TEST(GlobalDefs, TagRefsKeepOrderWithoutDuplicates)
{
    TTagRefs r;
    EXPECT_EQ(sizeof(TTagRefs), 8u) << "an untagged or singly tagged value costs 8 bytes";
    // Add reports whether the list changed: false for the second 3 and for NoNode.
    EXPECT_TRUE(r.Add(TNodeHandle(3)));
    EXPECT_TRUE(r.Add(TNodeHandle(1)));
    EXPECT_FALSE(r.Add(TNodeHandle(3)));
    EXPECT_FALSE(r.Add(NoNode));
    EXPECT_TRUE(r.Add(TNodeHandle(2)));
    // Takes out the middle of 3, 1, 2; the others close up in their order. A second removal finds
    // nothing and returns false.
    EXPECT_TRUE(r.Remove(TNodeHandle(1)));
    EXPECT_FALSE(r.Remove(TNodeHandle(1)));
    std::vector<uint32_t> seen;
    for (TNodeHandle h : r)
        seen.push_back(h.Value);
    EXPECT_EQ(seen, (std::vector<uint32_t>{3, 2}));
    TTagRefs copy = r;
    // The copy now holds 3, 2, 8 while the source stays at two.
    copy.Add(TNodeHandle(8));
    EXPECT_EQ(r.Count(), 2) << "copies own their blocks";
    EXPECT_EQ(copy[2], TNodeHandle(8));
    TTagRefs single;
    single.Add(TNodeHandle(4));
    TTagRefs singleCopy = single;
    EXPECT_TRUE(singleCopy == single);
    EXPECT_TRUE(singleCopy.Contains(TNodeHandle(4)));
    EXPECT_FALSE(singleCopy.Contains(NoNode));
    // Assigning over a list of three must replace it entirely, leaving one tag.
    copy = single;
    EXPECT_EQ(copy.Count(), 1);
    TTagRefs moved = std::move(r);
    // The standard promises little about moved-from objects, but this type promises an empty one,
    // and the test relies on it.
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(moved.Count(), 2);
    // Emptied one by one after the move, which shows that the new owner can shrink the list it
    // took over.
    moved.Remove(TNodeHandle(3));
    moved.Remove(TNodeHandle(2));
    EXPECT_TRUE(moved.IsEmpty());
}

TEST(GlobalDefs, TagRefsEveryFormAndEveryWayBack)
{
    // Lists pass through none, one, two and many tags, with handles that no
    // tree hands out (high bit set) mixed in, and must keep order and count.
    const uint32_t odd = 0xFFFFFFF0u, big = 0x80000001u;
    struct Case
    {
        std::vector<uint32_t> add, remove, expect;
    };
    // Each row reads as tags added, tags removed, tags left. For example 5, big, 6 without 5 must
    // leave big, 6, which shrinks the list from many to two with an unusual handle in front.
    const Case cases[] = {
        {{5, 6}, {}, {5, 6}},
        {{5, 6}, {5}, {6}},
        {{5, 6}, {6, 5}, {}},
        {{5, 6, 7}, {6}, {5, 7}},
        {{5, 6, 7, 8}, {5, 8}, {6, 7}},
        {{5, odd}, {}, {5, odd}},
        {{odd, 5}, {}, {odd, 5}},
        {{5, big, 6}, {5}, {big, 6}},
        {{5, big, 6}, {6}, {5, big}},
        {{5, big, 6}, {6, 5}, {big}},
        {{big, odd}, {big}, {odd}},
    };
    for (const Case &c : cases) {
        TTagRefs r;
        for (uint32_t v : c.add)
            EXPECT_TRUE(r.Add(TNodeHandle(v)));
        // A second pass over the same tags must be refused throughout; the count below then shows
        // that nothing was added.
        for (uint32_t v : c.add)
            EXPECT_FALSE(r.Add(TNodeHandle(v))) << "no duplicates";
        for (uint32_t v : c.remove)
            EXPECT_TRUE(r.Remove(TNodeHandle(v)));
        std::vector<uint32_t> seen;
        for (TNodeHandle h : r)
            seen.push_back(h.Value);
        EXPECT_EQ(seen, c.expect) << c.add.size() << " added, " << c.remove.size() << " removed";
        EXPECT_EQ(r.Count(), int(c.expect.size()));
        EXPECT_EQ(r.IsEmpty(), c.expect.empty());
        // IndexOf and the index operator must be inverse to each other: the tag at i is found at
        // i.
        for (size_t i = 0; i < c.expect.size(); ++i) {
            EXPECT_EQ(r.IndexOf(TNodeHandle(c.expect[i])), int(i));
            EXPECT_EQ(r[int(i)], TNodeHandle(c.expect[i]));
        }
        // Taken before the move, as it serves as the reference for the moved list once r is empty.
        const TTagRefs copy(r);
        EXPECT_TRUE(copy == r);
        TTagRefs moved(std::move(r));
        EXPECT_TRUE(moved == copy);
        EXPECT_TRUE(r.IsEmpty());
    }
}

// A row's values do what a vector of them does, across the move of the
// first value out of the row and back, and in copies and moves.
TEST(GlobalDefs, LangItemValuesActAsAVector)
{
    // The fixed seed gives the same steps on each run, so a failure reported at some step can be
    // repeated.
    QRandomGenerator rng(20261226);
    // Writes a list as text so that both containers can be compared and a failure is readable. The
    // value made at step 12 becomes 12/12/1: its text, its file handle and one tag, since 12 is
    // divisible by 3.
    const auto text = [](const auto &values) {
        QStringList r;
        for (const TLangItemTextValue &v : values)
            r << v.Text + u'/' + QString::number(v.LangFile.Value) + u'/' + QString::number(v.Tags.Count());
        return r.join(u'|').toStdString();
    };
    TLangItemValues values;
    std::vector<TLangItemTextValue> model;
    for (int step = 0; step < 3000; ++step) {
        TLangItemTextValue v{QString::number(step), TNodeHandle(uint32_t(step)), {}};
        if (step % 3 == 0)
            v.Tags.Add(TNodeHandle(7));
        const size_t n = model.size();
        // Draws 0 to 7, so the default branch stands for 7 alone. Each change is made to both
        // containers, unless it must leave the contents alone.
        switch (rng.bounded(8)) {
        case 0: {
            // Sizes 0 to 3 cut the row back again and again, so the changes between none, one and
            // several values come up often.
            const size_t size = rng.bounded(4);
            values.resize(size);
            model.resize(size);
            break;
        }
        case 1:
            values.push_back(v);
            model.push_back(v);
            break;
        case 2: {
            // The bound is n + 1 because inserting at the end, position n, is allowed too.
            const size_t at = rng.bounded(quint32(n + 1));
            values.insert(values.begin() + at, v);
            model.insert(model.begin() + long(at), v);
            break;
        }
        case 3:
            // An empty list has no element to erase; the position is drawn below n, since end()
            // cannot be erased.
            if (n) {
                const size_t at = rng.bounded(quint32(n));
                values.erase(values.begin() + at);
                model.erase(model.begin() + long(at));
            }
            break;
        case 4: {
            // The row is emptied and refilled from the copy. The model stays untouched, because
            // the contents must be the same afterwards.
            TLangItemValues copy(values);
            values = TLangItemValues(); // the copy stands alone
            values = copy;
            ASSERT_EQ(text(copy), text(model));
            break;
        }
        case 5: {
            // Moves the values out and back, so the row must accept an assignment after it was
            // moved from.
            TLangItemValues moved(std::move(values));
            values = std::move(moved);
            break;
        }
        case 6:
            // Reserving may change the capacity but not the contents, so the model needs no
            // counterpart.
            values.reserve(rng.bounded(6));
            break;
        default:
            if (n)
                values[n - 1].Text += u'+';
            if (n)
                model[n - 1].Text += u'+';
        }
        // Stops at the first difference, as the later steps would only carry the same one along.
        ASSERT_EQ(values.size(), model.size()) << step;
        ASSERT_GE(values.capacity(), values.size());
        ASSERT_EQ(text(values), text(model)) << step;
    }
    // The index equal to the size is the first invalid one and must throw, as with a vector.
    EXPECT_THROW(values.at(values.size()), std::out_of_range);
}

TEST(GlobalDefs, SrcSyncColoursAndBookmarks)
{
    EXPECT_EQ(SrcSyncStateColor(sssNew), 0x33CC33u);
    EXPECT_EQ(SrcSyncStateColor(sssRemoved), 0x3333FFu);
    EXPECT_EQ(SrcSyncStateColor(sssNone), clNone);

    // The bookmark table is global, so it is cleared before and after the test.
    ClearBookmarks();
    Bookmarks[3] = TNodeHandle(42);
    // Two slots hold the same node on purpose: the search gives the lower slot 3, and forgetting
    // the node has to clear both, or the last search would find 7.
    Bookmarks[7] = TNodeHandle(42);
    EXPECT_EQ(FindBookmark(TNodeHandle(42)), 3);
    EXPECT_EQ(FindBookmark(TNodeHandle(43)), -1);
    // Asking for NoNode must not report a free slot.
    EXPECT_EQ(FindBookmark(NoNode), -1);
    ForgetBookmark(TNodeHandle(42));
    EXPECT_EQ(FindBookmark(TNodeHandle(42)), -1);
    ClearBookmarks();
}

TEST(GlobalDefs, FileNameHelpers)
{
    EXPECT_EQ(GetRealFilePath("C:\\p\\q\\proj.zpj", ""), "");
    // Names with a drive letter or a leading double backslash are absolute already and come back
    // unchanged; an empty name stays empty.
    EXPECT_EQ(GetRealFilePath("C:\\p\\q\\proj.zpj", "D:\\x\\a.lng"), "D:\\x\\a.lng");
    EXPECT_EQ(GetRealFilePath("C:\\p\\q\\proj.zpj", "\\\\srv\\share\\a.lng"), "\\\\srv\\share\\a.lng");
    // The file name is dropped from the project path and the dots are resolved: from C:/p/q one
    // level up gives C:/p/a.lng. The replacement makes the check accept either kind of separator.
    EXPECT_EQ(QString(GetRealFilePath("C:\\p\\q\\proj.zpj", "..\\a.lng")).replace('\\', '/'), "C:/p/a.lng");
    EXPECT_EQ(GetRealFilePath("/home/u/p/proj.zpj", "../a.lng"), "/home/u/a.lng");
    // Both separators may be mixed in one relative name.
    EXPECT_EQ(GetRealFilePath("/home/u/p/proj.zpj", "./langs\\de.lng"), "/home/u/p/langs/de.lng");
    EXPECT_EQ(GetRealFilePath("/home/u/p/proj.zpj", "/abs/x.lng"), "/abs/x.lng");

    // Upper and lower case are not told apart, and the folder may be given with or without its
    // final separator.
    EXPECT_TRUE(IsFileInFolder("C:\\Proj\\Langs\\a.lng", "c:\\proj\\"));
    EXPECT_TRUE(IsFileInFolder("/home/u/Proj/a.lng", "/home/u/proj"));
    EXPECT_FALSE(IsFileInFolder("/home/u/other/a.lng", "/home/u/proj/"));
}

TEST(GlobalDefs, SplitIndexedName)
{
    struct Case { const char *name; int number; const char *prefix; };
    // The split is at the last underscore, so A_B_0 gives A_B and 0. A sign, a letter, no digits
    // or a number too large for an int give -1, as with 99999999999, which is above 2147483647.
    const Case cases[] = {{"Text_12", 12, "Text"}, {"A_B_0", 0, "A_B"}, {"Text_", -1, "keep"},
                          {"Text_x", -1, "keep"}, {"Text", -1, "keep"}, {"Text_-3", -1, "keep"},
                          {"Text_99999999999", -1, "keep"}};
    for (const Case &c : cases) {
        // Filled in beforehand to show that a name without a valid number leaves the caller's
        // prefix alone.
        QString prefix = "keep";
        EXPECT_EQ(SplitIndexedName(c.name, prefix), c.number) << c.name;
        EXPECT_EQ(prefix, c.prefix) << c.name;
    }
}

TEST(GlobalDefs, ExtractParenthesized)
{
    struct Case { const char *text; const char *inner; bool result; };
    // Text without a bracket is returned whole and still counts as success; a missing closing
    // bracket takes the rest; of two pairs the first wins. Only empty text gives false.
    const Case cases[] = {{"German (de)", "de", true}, {"German", "German", true}, {"German (de", "de", true},
                          {"", "", false}, {"a (b) (c)", "b", true}};
    for (const Case &c : cases) {
        QString whole, inner;
        EXPECT_EQ(ExtractParenthesized(c.text, whole, inner), c.result) << c.text;
        EXPECT_EQ(whole, c.text);
        EXPECT_EQ(inner, c.inner) << c.text;
    }
}

TEST(GlobalDefs, FormExtensionsAndPlatforms)
{
    // The dot is optional and case does not matter.
    EXPECT_TRUE(IsFormFileExt("DFM"));
    EXPECT_TRUE(IsFormFileExt(".lfm"));
    EXPECT_TRUE(IsFormFileExt(".Fmx"));
    EXPECT_FALSE(IsFormFileExt(""));
    EXPECT_FALSE(IsFormFileExt(".pas"));
    EXPECT_EQ(PlatformFromName("fmx"), 1);
    EXPECT_EQ(PlatformFromName("LCL"), 2);
    // An unknown name falls back to 0, so the result alone cannot tell it from the first platform.
    EXPECT_EQ(PlatformFromName("Qt"), 0);
    struct Case { const char *ext; int platform; bool ok; };
    for (const Case &c : {Case{".dfm", 0, true}, Case{"FMX", 1, true}, Case{".lfm", 2, true}, Case{".pas", 0, false}}) {
        // Starts at 9, which is no platform, to show that the output is written even on failure:
        // .pas returns false and sets 0.
        int platform = 9;
        EXPECT_EQ(PlatformFromFormExt(c.ext, platform), c.ok) << c.ext;
        EXPECT_EQ(platform, c.platform) << c.ext;
    }
}

TEST(GlobalDefs, SortedIndexOfName)
{
    // The entry TLabel1=x is the trap: by character code 1 comes before the equals sign, so it
    // sorts ahead of TLabel=Caption, and a search that compares only the beginning could stop at
    // it.
    TStringList sorted(true, false, TDuplicates::dupIgnore);
    for (const char *s : {"TLabel1=x", "TLabel=Caption", "TPanel=", "TButton=Caption,Hint"})
        sorted.Add(s);
    EXPECT_EQ(sorted.Strings(SortedIndexOfName(sorted, "tlabel", false)), "TLabel=Caption");
    EXPECT_EQ(sorted.Strings(SortedIndexOfName(sorted, "TPanel", false)), "TPanel=");
    // A name has to match up to the equals sign; being the start of one is not enough.
    EXPECT_EQ(SortedIndexOfName(sorted, "TLab", false), -1);
    EXPECT_EQ(SortedIndexOfName(sorted, "TZ", false), -1);
    // An unsorted list must work as well, with the index in order of insertion: a matches A=2 at
    // 1.
    TStringList plain(false, false, TDuplicates::dupAccept);
    plain.Add("b=1");
    plain.Add("A=2");
    EXPECT_EQ(SortedIndexOfName(plain, "a", false), 1);
    EXPECT_EQ(SortedIndexOfName(plain, "c", false), -1);
}

TEST(GlobalDefs, ClassLibraryMergesRules)
{
    TClassLibrary lib;
    // The second call for the same class extends the line that exists instead of adding another,
    // so one entry remains.
    lib.AddEntries(nullptr, 1, "Caption", "TLabel");
    lib.AddEntries(nullptr, 1, "Hint", "TLabel");
    ASSERT_EQ(lib.List(1).Count(), 1);
    EXPECT_EQ(lib.List(1).Strings(0), "TLabel=Caption,Hint");

    lib.AddEntries(nullptr, 0, "Caption", "TPanel");
    // In category 0 an empty value wipes the rule, and the wiped rule then refuses new properties.
    lib.AddEntries(nullptr, 0, "", "TPanel");
    EXPECT_EQ(lib.List(0).Values("TPanel"), "");
    EXPECT_EQ(lib.List(0).Strings(0), "TPanel=");
    lib.AddEntries(nullptr, 0, "Caption", "TPanel");
    EXPECT_EQ(lib.List(0).Strings(0), "TPanel=") << "an emptied skip rule stays empty";

    lib.AddEntries(nullptr, 2, "", "TEdit");
    // The first property of an empty rule goes in without a leading comma.
    lib.AddEntries(nullptr, 2, "Text", "TEdit");
    EXPECT_EQ(lib.List(2).Values("TEdit"), "Text");
    lib.AddEntries(nullptr, 2, "", "TEdit");
    EXPECT_EQ(lib.List(2).Values("TEdit"), "Text") << "outside category 0 an empty value keeps the rule";

    lib.AddEntries(nullptr, 1, "Items.Text", "TListBox");
    EXPECT_EQ(lib.List(1).Values("TListBox"), "Items.Strings,Items.Text");
    // For each name ending in .Text the matching .Strings is put in front. Items comes first and
    // Lines is then put before it, which gives the reversed order at the start.
    lib.AddEntries(nullptr, 1, "Items.Text,Lines.Text", "TMix");
    EXPECT_EQ(lib.List(1).Values("TMix"), "Lines.Strings,Items.Strings,Items.Text,Lines.Text");

    TStringList lines;
    lines.Add("TMemo=Lines.Text");
    lines.Add("TLabel=Caption");
    // With a list given, class and properties come from its lines, and the last two arguments may
    // be empty.
    lib.AddEntries(&lines, 1, "", "");
    EXPECT_EQ(lib.List(1).Values("TMemo"), "Lines.Strings,Lines.Text");
    EXPECT_EQ(lib.List(1).Values("TLabel"), "Caption,Hint,Caption") << "duplicates inside a value are kept";
    const int before = lib.List(1).Count();
    // Neither call may add a line: the first has no class name, and the second passes a list
    // without lines, which takes precedence over the class and property given.
    lib.AddEntries(nullptr, 1, "X", "");
    TStringList empty;
    lib.AddEntries(&empty, 1, "X", "TNew");
    EXPECT_EQ(lib.List(1).Count(), before);
    lib.Clear();
    EXPECT_EQ(lib.List(1).Count(), 0);
}

TEST(GlobalUtils, ColourTexts)
{
    EXPECT_EQ(BlendColors(clWhite, clBlack), 0x7F7F7Fu);
    EXPECT_EQ(ColorToHtml(clRed), "#ff0000");
    // The bytes turn round: a TColor holds blue, green, red from high to low, while HTML writes
    // red first.
    EXPECT_EQ(ColorToHtml(0x00563412), "#123456");
    EXPECT_EQ(HtmlToColor("#FF0000"), clRed);
    // The leading # is required; without it the result is clNone, as it is for a # alone.
    EXPECT_EQ(HtmlToColor("FF0000"), clNone);
    EXPECT_EQ(HtmlToColor("#"), clNone);
    // The pair zz gives red 0, the lone 1 gives green 01 and not 10, and blue is missing and
    // becomes 0.
    EXPECT_EQ(HtmlToColor("#zz1"), 0x000100u) << "bad digits read as 0, missing ones too";
    // Only hexadecimal digits count: a sign, a blank or "0x" reads as 0 and
    // never reaches the other channels.
    for (const char *text : {"#-1-1-1", "#+1+1+1", "# 1 1 1", "#0x0x0x"})
        EXPECT_EQ(HtmlToColor(text), 0u) << text;
    // Only the red pair is invalid here; ff and 00 are still read as green and blue.
    EXPECT_EQ(HtmlToColor("#-1ff00"), 0x00FF00u);
    EXPECT_EQ(HtmlToColor("#aBcDeF"), 0xEFCDABu);
    // The cl prefix may be left out and case is ignored.
    EXPECT_EQ(StrToColorEx("clInfoBk"), clInfoBk);
    EXPECT_EQ(StrToColorEx("InfoBk"), clInfoBk);
    EXPECT_EQ(StrToColorEx("infobk"), clInfoBk);
    EXPECT_EQ(StrToColorEx("Red"), clRed);
    EXPECT_EQ(StrToColorEx("12345"), 12345u);
    EXPECT_EQ(StrToColorEx(""), clNone);
    EXPECT_EQ(StrToColorEx("#00ff00"), clLime);
    // An unknown name gives black, unlike empty text, which gives clNone.
    EXPECT_EQ(StrToColorEx("NoSuchColour"), clBlack);
    EXPECT_EQ(ColorToRGB(clInfoBk), 0xE1FFFFu);
    // Each channel is halved before adding: E1 gives 112 and FF gives 127, together 239 or EF. For
    // the same reason FF with FF gives FE and not FF.
    EXPECT_EQ(BlendColors(clInfoBk, clWhite), 0xEFFEFEu) << "system colours are resolved first";
}

namespace {

QImage Canvas()
{
    // Larger than the marks drawn on it, so that stray pixels outside can be seen. It is filled
    // because a new image has undefined pixels.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

} // namespace

TEST(GlobalUtils, DrawTagMarkShapes)
{
    const QRect r(2, 2, 30, 14); // L 2, T 2, R 32, B 16, H 14
    // The style is a global setting. The checks below are the non-fatal kind, so the line that
    // restores it is reached even when one fails.
    const int saved = AppSettings.Options.TagDrawStyle;
    struct Case { int style; QPoint inside; QPoint outside; };
    const Case cases[] = {
        {0, QPoint(16, 9), QPoint(3, 3)},   // label: top-left corner cut off
        {1, QPoint(16, 9), QPoint(30, 9)},  // flag: notch in the right edge
        {2, QPoint(16, 9), QPoint(3, 3)},   // circle: corners empty
        {7, QPoint(16, 9), QPoint(3, 3)},   // unknown styles draw the label
    };
    for (const Case &c : cases) {
        AppSettings.Options.TagDrawStyle = c.style;
        QImage img = Canvas();
        {
            // The painter ends with this block, so the drawing is complete before the pixels are
            // read.
            QPainter p(&img);
            // clNone as the second colour means no outline, which leaves the fill alone to be
            // tested.
            DrawTagMark(p, r, clRed, clNone);
        }
        EXPECT_EQ(img.pixelColor(c.inside), QColor(Qt::red)) << c.style;
        EXPECT_EQ(img.pixelColor(c.outside), QColor(Qt::white)) << c.style;
        // Column 35 lies to the right of the rectangle, which ends at 32.
        EXPECT_EQ(img.pixelColor(35, 9), QColor(Qt::white)) << "nothing outside the rectangle";
    }
    // The flag has a straight left edge, so column 2 is sure to carry the outline.
    AppSettings.Options.TagDrawStyle = 1;
    QImage img = Canvas();
    {
        QPainter p(&img);
        DrawTagMark(p, r, clRed, clBlue);
    }
    EXPECT_EQ(img.pixelColor(2, 10), QColor(Qt::blue)) << "outline colour";
    EXPECT_EQ(img.pixelColor(16, 9), QColor(Qt::red));
    AppSettings.Options.TagDrawStyle = saved;
}

TEST(GlobalUtils, DrawBookmarkGlyph)
{
    // Drawing the digit needs fonts, and Qt offers those only once an application object exists.
    EnsureGuiApp();
    QImage img = Canvas();
    {
        QPainter p(&img);
        DrawBookmarkGlyph(p, QRect(0, 0, 12, 12), 1);
    }
    const QColor green(0, 128, 0);
    // The corners of the 12 by 12 area stay white because the box is drawn one pixel further in,
    // so green starts at 1, 1.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(11, 11), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(1, 1), green);
    EXPECT_EQ(img.pixelColor(20, 5), QColor(Qt::white)) << "nothing outside";
    // Smoothed glyph edges are neither white nor green, so both kinds are counted. One such pixel
    // is enough, which keeps the test independent of the font.
    int white = 0, other = 0;
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 11; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c == QColor(Qt::white))
                ++white;
            else if (c != green)
                ++other;
        }
    EXPECT_GT(white + other, 0) << "the digit is drawn inside the box";
}
