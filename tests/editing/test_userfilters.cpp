// Saving the search text as a user filter: masks, refused labels and
// texts, the user filter file and its write errors.
#include "navigator_fixture.h"

#include "core/LibraryFiles.h"
#include "util/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/common/FileTestUtil.h"

namespace {

struct UserFilters : TNavigatorFixture
{
    QTemporaryDir Dir;
    TAppSettings SavedSettings;
    void SetUp() override
    {
        TNavigatorFixture::SetUp();
        SavedSettings = AppSettings;
        AppSettings.Folders.TemplatesFolder = Dir.path() + "/templates";
        QDir().mkpath(AppSettings.Folders.TemplatesFolder);
    }
    void TearDown() override
    {
        AppSettings = SavedSettings;
        TNavigatorFixture::TearDown();
    }
    // Saves text under label with the navigator focused on node.
    bool Save(TNodeHandle node, const QString &text, const QString &label)
    {
        N.FocusNode(node);
        F.SearchText = text;
        Prompts.Answer(mrOk, label);
        return F.acSaveTextFilterExecute();
    }
};

TEST_F(UserFilters, SearchTextMasks)
{
    const struct
    {
        const char *text, *mask;
    } cases[] = {
        {"ok", "*ok*"}, {"a[1]", "*a[[]1]*"}, {"o*k", "o*k"}, {"b?d", "b?d"}, {"[x", "*[[]x*"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TNavigator::SearchTextMask(c.text), QString(c.mask)) << c.text;
}

TEST_F(UserFilters, RefusedLabelsAndTexts)
{
    const struct
    {
        const char *label, *text, *message;
    } cases[] = {
        {"a=b", "ok", "must not contain \"=\""},
        {";note", "ok", "must not contain \"=\""},
        {"[section]", "ok", "must not contain \"=\""},
        {"Fine", "a,b", "must not contain \",\""},
    };
    for (const auto &c : cases) {
        Prompts.Asked.clear();
        EXPECT_FALSE(Save(S.vstNavig.GetFirst(), c.text, c.label)) << c.label;
        EXPECT_TRUE(LastMessage().contains(QString(c.message))) << c.label << LastMessage();
        EXPECT_EQ(NavigAllMasks.Count(), 0) << c.label;
        EXPECT_FALSE(QFileInfo::exists(TNavigator::UserFilterFile())) << c.label;
        EXPECT_EQ(F.SearchText, QString(c.text)) << c.label;
    }
    // Cancelled or empty: nothing, and no question without a search text.
    F.SearchText = "ok";
    Prompts.Answer(mrCancel);
    EXPECT_FALSE(F.acSaveTextFilterExecute());
    Prompts.Answer(mrOk, "  ");
    EXPECT_FALSE(F.acSaveTextFilterExecute());
    F.SearchText.clear();
    EXPECT_FALSE(F.acSaveTextFilterEnabled());
    const size_t asked = Prompts.Asked.size();
    EXPECT_FALSE(F.acSaveTextFilterExecute());
    EXPECT_EQ(Prompts.Asked.size(), asked);
}

TEST_F(UserFilters, GoldenFileUnderEachParent)
{
    Add("TForm1.Button1.Caption");
    const TNodeHandle form = N.FindNavigForm(u"TForm1");
    // Form and component nodes pass the filter up to the components node.
    ASSERT_TRUE(Save(S.vstNavig.GetFirstChild(form), "Button", "Buttons"));
    ASSERT_TRUE(Save(N.FindNavigNodeByKind(nikConstants), "zel_", "Zel"));
    ASSERT_TRUE(Save(N.FindNavigNodeByKind(nikMessages), "a[1]", "Firsts"));
    ASSERT_TRUE(Save(S.vstNavig.GetFirst(), "o*k", "Oks"));
    EXPECT_EQ(ReadBytes(TNavigator::UserFilterFile()),
              ReadBytes(QStringLiteral(ZEL_TEST_DATA "/editing/cnavig/expected.zlb")));
    EXPECT_EQ(NavigPropertyMasks.Text().trimmed(), QString("Buttons=*Button*"));
    EXPECT_EQ(NavigConstantMasks.Text().trimmed(), QString("Zel=*zel_*"));
    EXPECT_EQ(NavigMessageMasks.Text().trimmed(), QString("Firsts=*a[[]1]*"));
    EXPECT_EQ(NavigAllMasks.Text().trimmed(), QString("Oks=o*k"));
    // The new node is focused, the search text emptied.
    const TNodeHandle oks = N.FindUserNavigNode("o*k");
    EXPECT_EQ(S.vstNavig.FocusedNode(), oks);
    EXPECT_EQ(S.vstNavig.GetParent(oks), S.vstNavig.GetFirst());
    EXPECT_EQ(S.vstNavig.GetParent(N.FindUserNavigNode("*Button*")), N.FindNavigNodeByKind(nikProps));
    EXPECT_TRUE(F.SearchText.isEmpty());
    // The saved filters come back from the file as the libraries loader reads it.
    for (TStringList *l : {&NavigPropertyMasks, &NavigConstantMasks, &NavigMessageMasks, &NavigAllMasks})
        l->Clear();
    TMemIniFile ini(TNavigator::UserFilterFile());
    for (const QString &line : ini.ReadSectionValues(libraryfile::kNavigMessages))
        NavigMessageMasks.Add(line);
    N.LoadUserNavigatorNodes();
    EXPECT_EQ(N.NodeText(N.FindUserNavigNode("*a[[]1]*")), QString("Firsts"));
}

TEST_F(UserFilters, UnwritableTemplatesFolderNamesTheFile)
{
    // The templates "folder" is a regular file: nothing can be made in it.
    const QString blocker = Dir.path() + "/blocker";
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    AppSettings.Folders.TemplatesFolder = blocker + "/templates";
    ASSERT_TRUE(Save(S.vstNavig.GetFirst(), "ok", "Oks"));
    EXPECT_TRUE(LastMessage().contains(TNavigator::UserFilterFile())) << LastMessage();
    // The node and the list entry are there all the same.
    EXPECT_TRUE(N.FindUserNavigNode("*ok*"));
    EXPECT_EQ(NavigAllMasks.Count(), 1);
}

} // namespace
