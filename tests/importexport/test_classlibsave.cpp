// Saving the class rules: deleted rules stay deleted, and a failed write
// names the file and leaves the rules in memory as they were.
#include "test_formimport_fixture.h"

#include "util/IniFiles.h"

TEST_F(TFormImportFixture, RulesDeletedFromALibraryStayDeleted)
{
    Library("mine.zlb", "[quorvel language library]\ntitle=Mine\n"
                        "[VCL.class.properties]\nTLabel=Caption\n[VCL.skip.properties]\nTEdit=Text\n"
                        "[FMX.class.properties]\nTLabel=Text\n");
    Library("cprops.zlb", "[VCL.class.properties]\nTButton=Caption\n");
    // The second round starts from files that have already lost their rules, so saving and loading
    // must also work when there is nothing left to delete.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TClassLibManager m;
        m.LoadLibraries(S, 0);
        // Every rule of the platform deleted, in both libraries.
        for (auto &tree : m.Trees)
            tree.clear();
        // Clearing the trees directly does not touch the flag, so it is set by hand.
        m.Modified = true;
        ASSERT_TRUE(m.SaveLibraries(S, Errors)) << Errors.Text().toStdString();
        TClassLibManager again;
        again.LoadLibraries(S, 0);
        for (const auto &tree : again.Trees)
            EXPECT_TRUE(tree.empty());
        EXPECT_TRUE(ClassLibraryVCL.List(1).IsEmpty());
        TMemIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(Templates.filePath("mine.zlb")));
        // The section itself must be gone, not just its keys, while the title and the FMX section
        // of the same file survive.
        EXPECT_FALSE(ini.SectionExists("VCL.class.properties"));
        EXPECT_FALSE(ini.SectionExists("VCL.skip.properties"));
        EXPECT_EQ(ini.ReadString("FMX.class.properties", "TLabel"), "Text") << "the other platform stays";
        EXPECT_EQ(ini.ReadString("quorvel language library", "title"), "Mine");
    }
}

TEST_F(TFormImportFixture, FailedSaveNamesTheFileAndKeepsTheRules)
{
    Library("mine.zlb", "[VCL.class.properties]\nTLabel=Caption\n");
    Library("other.zlb", "[VCL.class.properties]\nTEdit=Text\n");
    // The list is global and may hold rules from before, so it is emptied and given one known
    // rule.
    ClassLibraryVCL.Clear();
    ClassLibraryVCL.AddEntries(nullptr, 1, "Caption", "TLabel");
    // A folder where one of the libraries belongs: it cannot be replaced.
    ASSERT_TRUE(QFile::remove(Templates.filePath("other.zlb")));
    ASSERT_TRUE(QDir(Templates.path()).mkdir("other.zlb"));
    TClassLibManager m;
    m.LoadLibraries(S, 0);
    // The added rule belongs to the library whose file is now a folder. mine.zlb can still be
    // written, so a rebuild made after the first file would show up as a TEdit entry in the list.
    m.Trees[1].push_back({"TEdit", "other", QString(), false, QString(), {{"Hint", {}, {}, false, {}, {}}}});
    EXPECT_FALSE(m.SaveLibraries(S, Errors));
    EXPECT_TRUE(Errors.Text().contains(Templates.filePath("other.zlb"))) << Errors.Text().toStdString();
    EXPECT_EQ(ClassLibraryVCL.List(1).Values("TLabel"), "Caption");
    EXPECT_TRUE(ClassLibraryVCL.List(1).Values("TEdit").isEmpty()) << "no rebuild before every file is written";
}
