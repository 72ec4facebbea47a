// The project and language-file properties dialogs without their widgets:
// validation, the language lists, the file choices and what OK writes back;
// the data module's picture lists; the about box's texts.
#include "core/GlobalDefs.h"
#include "core/LangConsts.h"
#include "editing/AboutInfo.h"
#include "editing/DataModule.h"
#include "editing/LangFileInfoDialog.h"
#include "editing/ProjectInfoDialog.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Turns "code=name" lines into the list form the dialogs take.
TStringList Lines(const QString &text)
{
    TStringList l;
    l.SetText(text);
    return l;
}

// Built on the first call and kept until the program ends, so returning a reference is fine. The
// entries are deliberately not in alphabetical order, and three of them are written from right to
// left.
const TStringList &AllLanguages()
{
    static const TStringList all = Lines("de=German\r\nen=English\r\nfr=French\r\nhe=Hebrew\r\nar=Arabic\r\nfa=Persian");
    return all;
}

// A project that already has a file, which the dialog treats as open and not as new. The default
// code is in capitals to test that it is matched without regard to case.
TProjectInfo Existing()
{
    TProjectInfo p;
    p.Title = "Demo";
    p.FileName = "/work/demo/Demo.zpj";
    p.DefaultLangCode = "DE";
    return p;
}

} // namespace

TEST(ProjectInfoModel, NameLosesCharactersNotAllowedInFileNames)
{
    const struct { const char *typed, *kept; } cases[] = {
        {"My:Project?", "MyProject"}, {"a/b\\c|d", "abcd"}, {"<x>*\"y\";,", "xy"}, {"Plain name", "Plain name"}};
    TProjectInfoModel m({}, {}, AllLanguages());
    for (const auto &c : cases) {
        // SetName returns true when it had to drop characters, so "Plain name" gives false.
        EXPECT_EQ(m.SetName(c.typed), QString(c.typed) != c.kept) << c.typed;
        EXPECT_EQ(m.Name, c.kept);
        EXPECT_EQ(m.Title(), c.kept) << "a new project's heading follows the name";
    }
    m.SetName("");
    EXPECT_EQ(m.Title(), STR_UNTITLED);
}

TEST(ProjectInfoModel, OkNeedsANameAndAFile)
{
    // Missing languages are reported but do not block OK: the fourth case has none and can still
    // be closed with OK. Blank names and files count as missing.
    const struct { const char *name, *file; bool withLanguage, ok, langsMissing; } cases[] = {
        {"P", "/x/p.zpj", true, true, false}, {"  ", "/x/p.zpj", true, false, false},
        {"P", " ", true, false, false},       {"P", "/x/p.zpj", false, true, true},
        {"", "", false, false, true}};
    for (const auto &c : cases) {
        TProjectInfoModel m({}, {}, AllLanguages());
        m.SetName(c.name);
        m.FileName = c.file;
        // Index 0 of the offered languages; which one it is does not matter here.
        if (c.withLanguage)
            m.MoveToProject({0});
        EXPECT_EQ(m.OkEnabled(), c.ok) << c.name << "|" << c.file;
        EXPECT_EQ(m.NameMissing(), QString(c.name).trimmed().isEmpty());
        EXPECT_EQ(m.FileMissing(), QString(c.file).trimmed().isEmpty());
        EXPECT_EQ(m.LanguagesMissing(), c.langsMissing);
    }
    // An open project never asks for languages.
    TProjectInfoModel open(Existing(), {}, AllLanguages());
    EXPECT_FALSE(open.LanguagesMissing());
    EXPECT_TRUE(open.OkEnabled());
}

TEST(ProjectInfoModel, LanguageListsMoveBothWays)
{
    // Indexes refer to the sorted lists, so 0 is Arabic and 3 is Hebrew, whatever the order in
    // AllLanguages.
    TProjectInfoModel m(Existing(), Lines("de=German"), AllLanguages());
    // Sorted by what they show; the project's language is not offered.
    EXPECT_EQ(m.Available, QStringList({"Arabic (ar)", "English (en)", "French (fr)", "Hebrew (he)", "Persian (fa)"}));
    EXPECT_EQ(m.Languages, QStringList({"German (de)"}));
    EXPECT_EQ(m.DefaultLang, 0) << "the default code is found without regard to case";

    // ">" walks the selection from the last to the first entry.
    m.MoveToProject({0, 3});
    EXPECT_EQ(m.Languages, QStringList({"German (de)", "Hebrew (he)", "Arabic (ar)"}));
    EXPECT_EQ(m.Available, QStringList({"English (en)", "French (fr)", "Persian (fa)"}));
    // "<" puts them back in their sorted places.
    m.MoveToAvailable({0, 1});
    EXPECT_EQ(m.Languages, QStringList({"Arabic (ar)"}));
    EXPECT_EQ(m.Available,
              QStringList({"English (en)", "French (fr)", "German (de)", "Hebrew (he)", "Persian (fa)"}));
    m.MoveToProject({-1, 99});
    EXPECT_EQ(m.Languages, QStringList({"Arabic (ar)"})) << "indexes outside the list move nothing";

    // The removed default language stays selected on the Options page.
    m.RefillDefaultLangs();
    EXPECT_EQ(m.DefaultLangs, QStringList({"Arabic (ar)", "German (de)"}));
    ASSERT_EQ(m.DefaultLang, 1);
    TStringList langs;
    TProjectInfo p = Existing();
    m.Apply(p, langs);
    // The code comes from the selected entry, so "DE" turns into the list's own spelling.
    EXPECT_EQ(p.DefaultLangCode, "de");
}

TEST(ProjectInfoModel, EntriesSplitIntoCodeAndName)
{
    // The code is taken from the last pair of brackets, which keeps "(Simplified)" in the name. An
    // entry without brackets is all name.
    const struct { const char *entry, *code, *name; } cases[] = {
        {"German (de)", "de", "German"},
        {"Chinese (Simplified) (zh-CN)", "zh-CN", "Chinese (Simplified)"},
        {"odd", "", "odd"}};
    for (const auto &c : cases) {
        EXPECT_EQ(LangListEntryCode(c.entry), c.code) << c.entry;
        EXPECT_EQ(LangListEntryName(c.entry), c.name) << c.entry;
    }
    EXPECT_EQ(LangListEntry("de", "German"), "German (de)");
}

TEST(ProjectInfoModel, ChosenFilesGetTheirExtensionAndNameTheProject)
{
    // The extension is added when it is not there yet, and dots in the name do no harm:
    // "app.v2.zpj" stays and gives "app.v2". An empty name is filled from the file and loses
    // forbidden characters, while the path keeps them; a name already typed is kept.
    const struct { const char *name, *chosen, *file, *nameAfter; } cases[] = {
        {"", "/work/demo", "/work/demo.zpj", "demo"},
        {"Kept", "/work/demo", "/work/demo.zpj", "Kept"},
        {"", "/work/app.v2.zpj", "/work/app.v2.zpj", "app.v2"},
        {"", "/work/my:odd", "/work/my:odd.zpj", "myodd"}};
    for (const auto &c : cases) {
        TProjectInfoModel m({}, {}, AllLanguages());
        m.Name = c.name;
        m.FileChosen(c.chosen);
        EXPECT_EQ(m.FileName, c.file) << c.chosen;
        EXPECT_EQ(m.Name, c.nameAfter) << c.chosen;
    }
    TProjectInfoModel m({}, {}, AllLanguages());
    m.ConstFileChosen("/src/Consts");
    // Here any extension is accepted; ".pas" is added only to a name without one.
    EXPECT_EQ(m.ConstsFile, "/src/Consts.pas");
    m.ConstFileChosen("/src/Consts.inc");
    EXPECT_EQ(m.ConstsFile, "/src/Consts.inc");
}

TEST(ProjectInfoModel, BrowseStartsWhereTheFieldsPoint)
{
    QTemporaryDir dir;
    TProjectInfoModel m({}, {}, AllLanguages());
    m.SetName("Demo");
    // Only the folder has to exist: p.zpj is never created, yet its full path is used. With the
    // folder gone the bare file name is left, and with no file the project name is proposed.
    const struct { QString file, start; } cases[] = {
        {"", "Demo"},
        {dir.path() + "/p.zpj", dir.path() + "/p.zpj"},
        {dir.path() + "/gone/p.zpj", "p.zpj"}};
    for (const auto &c : cases) {
        m.FileName = c.file;
        EXPECT_EQ(m.FileBrowseStart(), c.start) << c.file.toStdString();
    }
    // Unlike the project file, a constants file in a folder that is gone gives no proposal at all.
    m.ConstsFile = dir.path() + "/gone/c.pas";
    EXPECT_EQ(m.ConstFileBrowseStart(), "");
    m.ConstsFile = dir.path() + "/c.pas";
    EXPECT_EQ(m.ConstFileBrowseStart(), dir.path() + "/c.pas");
}

TEST(ProjectInfoModel, OkWritesTheFieldsBack)
{
    TProjectInfoModel m({}, {}, AllLanguages());
    m.SetName("New");
    m.FileName = " /work/new/New.zpj ";
    // All three kinds of line break become a single blank, so CR LF must be handled as one break
    // and not as two.
    m.Description = "two\nlines\r\nand CR\rend";
    // Empty lines at the start and end are dropped, and the rest is joined with CR LF.
    m.Locations = "\n/a\n/b\n\n";
    m.Platform = 2;
    // The order of the given indexes does not matter: the higher one moves first, so English (1)
    // comes before Arabic (0) in the result.
    m.MoveToProject({1, 0});
    m.RefillDefaultLangs();
    // Set after the refill, which chooses the selection itself.
    m.DefaultLang = -1;
    TProjectInfo p;
    p.DefaultLangCode = "xx";
    TStringList langs;
    // An entry that must vanish: for a new project the list is replaced and not added to.
    langs.Add("old=Old");
    m.Apply(p, langs);
    EXPECT_EQ(p.FileName, "/work/new/New.zpj");
    EXPECT_EQ(p.Title, "New");
    EXPECT_EQ(p.Description, "two lines and CR end");
    EXPECT_EQ(p.AdditionalSavePaths, "/a\r\n/b");
    EXPECT_EQ(p.APlatform, 2);
    EXPECT_EQ(p.DefaultLangCode, "") << "no selection clears the default language";
    EXPECT_EQ(langs.Text(), "en=English\r\nar=Arabic\r\n");

    // An open project keeps its file and its languages.
    TProjectInfo open = Existing();
    TProjectInfoModel e(open, Lines("de=German"), AllLanguages());
    // Apply ignores this for an open project, whereas the version set next is taken over.
    e.FileName = "/elsewhere.zpj";
    e.Version = "2.0";
    TStringList kept = Lines("de=German");
    e.Apply(open, kept);
    EXPECT_EQ(open.FileName, "/work/demo/Demo.zpj");
    EXPECT_EQ(open.Version, "2.0");
    EXPECT_EQ(kept.Text(), "de=German\r\n");
}

TEST(ProjectInfoModel, ClosingMakesTheNewProjectsFolder)
{
    QTemporaryDir dir;
    // A plain file stands where a folder would be needed. Creating "file/sub" fails, and
    // CloseCheck then returns false to keep the dialog open.
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct { QString file; bool closes; } cases[] = {
        {dir.path() + "/a/b/p.zpj", true}, {dir.path() + "/file/sub/p.zpj", false}};
    for (const auto &c : cases) {
        TProjectInfoModel m({}, {}, AllLanguages());
        m.FileName = c.file;
        EXPECT_EQ(m.CloseCheck(), c.closes) << c.file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.path() + "/a/b").isDir());
    TProjectInfoModel open(Existing(), {}, AllLanguages());
    EXPECT_TRUE(open.CloseCheck()) << "an open project's folder is not touched";
}

TEST(ProjectInfoModel, AddedLocationReplacesTheSelectionOrAddsALine)
{
    // Selected text is replaced, as with "/old" at 3 to 6 in the fourth case, but a selection of
    // blanks is not. Without a selection the location goes on a line of its own at the end
    // wherever the cursor stands, and a line break already there is reused.
    const struct { const char *memo; int start, length; const char *after; } cases[] = {
        {"", 0, 0, "/new"},
        {"/a", 0, 0, "/a\n/new"},
        {"/a\n", 3, 0, "/a\n/new"},
        {"/a\n/old\n/b", 3, 4, "/a\n/new\n/b"},
        {"/a\n  \n", 3, 2, "/a\n  \n/new"}};
    for (const auto &c : cases)
        EXPECT_EQ(AddSaveLocation(c.memo, c.start, c.length, "/new"), c.after) << c.memo;
    QTemporaryDir dir;
    // Blanks around the path are ignored; a folder that does not exist gives an empty start.
    EXPECT_EQ(SaveLocationStart(" " + dir.path() + " "), dir.path());
    EXPECT_EQ(SaveLocationStart(dir.path() + "/none"), "");
}

TEST(LangFileInfoModel, ChosenCodesFillTheNameAndTheReadingOrder)
{
    TLangFileInfo info;
    info.FileID = "Main";
    TLangFileInfoModel m(info, true, AllLanguages());
    EXPECT_TRUE(m.CodeEnabled());
    EXPECT_FALSE(m.OkEnabled());
    // Index -1 stands for a typed code, which is matched without regard to case. The steps share
    // one model and build on each other: the unknown "xx" leaves both the name and the reading
    // order from "FA", so OK stays possible.
    const struct { int index; const char *typed, *name; bool rtl, ok; } steps[] = {
        {int(m.Codes.indexOf("he")), "", "Hebrew", true, true},
        {int(m.Codes.indexOf("de")), "", "German", false, true},
        {-1, "FA", "Persian", true, true},
        {-1, "xx", "Persian", true, true}}; // an unknown code keeps the name
    for (const auto &s : steps) {
        m.CodeSelected(s.index, s.typed);
        EXPECT_EQ(m.LangName, s.name) << s.typed << s.index;
        EXPECT_EQ(m.BiDiRTL, s.rtl) << s.typed << s.index;
        EXPECT_EQ(m.OkEnabled(), s.ok);
    }
    EXPECT_EQ(m.LangCode, "xx");

    // A model of its own is needed, since the first one still carries the name Persian.
    TLangFileInfoModel fresh(info, true, AllLanguages());
    fresh.CodeSelected(-1, "xx");
    EXPECT_EQ(fresh.LangName, "");
    EXPECT_FALSE(fresh.OkEnabled()) << "no OK until a name is typed";
    fresh.LangName = " Klingon ";
    EXPECT_TRUE(fresh.OkEnabled());
    // True again means that characters were dropped.
    EXPECT_TRUE(fresh.SetFileID("a/b:c"));
    EXPECT_EQ(fresh.FileID, "abc");
    fresh.SetFileID("  ");
    EXPECT_FALSE(fresh.OkEnabled());
}

TEST(LangFileInfoModel, HeadingAndWriteBack)
{
    TLangFileInfo info;
    info.FileName = "/p/Main.de.lng";
    info.FileRelativePath = "Main.de.lng";
    info.FileID = "Main";
    info.LangCode = "de";
    // Differs from the list's "German" to show that opening the dialog does not overwrite a name
    // already stored.
    info.LangName = "Deutsch";
    info.IsUserFile = true;
    info.Author = "A";
    TLangFileInfoModel m(info, false, AllLanguages());
    EXPECT_FALSE(m.CodeEnabled());
    ASSERT_TRUE(m.HasFileHeading());
    EXPECT_EQ(m.Title, "Main");
    EXPECT_EQ(m.TitleHint, "Main.de.lng");
    m.Description = "first\r\nsecond";
    m.Version = "2";
    // A copy, so fields the dialog does not edit, such as IsUserFile, can be checked to survive
    // Apply.
    TLangFileInfo out = info;
    m.Apply(out);
    EXPECT_EQ(out.Description, "first second");
    EXPECT_EQ(out.Version, "2");
    EXPECT_EQ(out.LangName, "Deutsch");
    EXPECT_TRUE(out.IsUserFile);
    EXPECT_FALSE(TLangFileInfoModel(TLangFileInfo(), true, AllLanguages()).HasFileHeading());
}

TEST(DataModule, PngFilesJoinListsOfTheirSize)
{
    QTemporaryDir dir;
    // Writes a square picture and returns its path. It uses EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    auto png = [&](const char *name, int size) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString file = dir.path() + u'/' + QString::fromLatin1(name);
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    };
    const QString p16 = png("a16.png", 16), p24 = png("a24.png", 24);
    QFile text(dir.path() + "/text.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QDir().mkpath(dir.path() + "/folder.png");

    // The list already holds one picture, so the next accepted one gets index 1. The 7 is the
    // caller's fallback, returned when a file is not there, cannot be read as a picture or has the
    // wrong size.
    TPngImageList list(16, 16);
    list.Add(QImage(16, 16, QImage::Format_ARGB32));
    const struct { QString file; int result; } cases[] = {
        {p24, 7}, {dir.path() + "/missing.png", 7}, {dir.path() + "/folder.png", 7},
        {dir.path() + "/text.png", 7}, {p16, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(AddPngFileToImageList(list, c.file, 7), c.result) << c.file.toStdString();
    EXPECT_EQ(list.Count(), 2) << "only the 16-pixel picture joined";

    // A list without a size accepts any picture and takes the size of the first one: after the
    // 24-pixel picture, the 16-pixel one is refused.
    TPngImageList unsized;
    EXPECT_TRUE(ImageFitsList(unsized, QImage(24, 24, QImage::Format_ARGB32)));
    EXPECT_EQ(AddPngFileToImageList(unsized, p24, -1), 0);
    EXPECT_EQ(unsized.Width, 24);
    EXPECT_EQ(AddPngFileToImageList(unsized, p16, -1), -1);
}

TEST(AboutInfo, CaptionAndLinesFromTheTexts)
{
    // These texts are global, so they are saved here and put back at the end; otherwise later
    // tests would see the changed values.
    const TAppInfo savedInfo = AppInfo;
    const QString savedAbout = VER_ABOUT;
    AppInfo.ProductName = "ZelSuite";
    AppInfo.FileVersion = "1.2.3.4";
    AppInfo.LegalCopyright = "(C) Us";
    // The product name replaces "%s" where the text has one and is otherwise appended after a
    // blank.
    const struct { const char *about, *caption; } cases[] = {{"About", "About ZelSuite"}, {"Über %s", "Über ZelSuite"}};
    for (const auto &c : cases) {
        VER_ABOUT = QString::fromUtf8(c.about);
        EXPECT_EQ(AboutCaption(), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(AboutBuildLine(true), "1.2.3.4");
    EXPECT_EQ(AboutBuildLine(false), VER_BUILD + " 1.2.3.4");
    EXPECT_EQ(AboutNoticeLine(), "(C) Us\nAll rights reserved.");
    VER_ABOUT = savedAbout;
    AppInfo = savedInfo;
}
