// The translation source list: loading from the settings and the
// dictionaries folder, order, rules, removal, key files and the
// dictionary copy.
#include "autotranslate_fixture.h"

#include "core/LangConsts.h"
#include "importexport/zelTranslate.h"
#include "util/CodePageUtils.h"
#include "util/HCUtilsEx.h"
#include "util/IniFiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exercises the translation source list against real files in a temporary tree. The usual path is
// to write dictionaries, service definitions and scripts below the dictionaries folder, have
// LoadDictionaries turn settings entries and folder contents into Rows, then act on the row that
// Selected points to and check rows, files and recorded prompts. Menu actions read that shared
// selection, so a test sets it first, and answers must be queued in Prompts before the click that
// asks. The tests also cover rule slots in AppSettings, encrypted key files and the copying of a
// project into the dictionaries folder.
struct TSources : TAutoTranslateFixture
{
    // Holds no entries, so loading from it leaves just what the folder scan finds.
    TMemIniFile Empty;
    QString DictFolder() const { return TTranslationSources::DictionariesFolder(); }
    QString InDict(const QString &name) const { return QDir(DictFolder()).filePath(name); }
    // Puts path and check state in one string, "+" meaning checked, so a single list comparison
    // covers order, checks and duplicates.
    QStringList Files() const
    {
        QStringList r;
        for (const TranslationSource &row : Sources.Rows)
            r << QDir(DictFolder()).relativeFilePath(row.SubItems[0]) + (row.Checked ? QStringLiteral("+") : QString());
        return r;
    }
    void Select(const QString &fileName)
    {
        // Cleared first so that an unknown name fails below instead of leaving the previous row
        // selected. The assertion ends only this helper; the calling test runs on.
        Sources.Selected = -1;
        for (size_t i = 0; i < Sources.Rows.size(); ++i)
            if (Sources.Rows[i].SubItems[0] == fileName)
                Sources.Selected = int(i);
        ASSERT_GE(Sources.Selected, 0) << fileName;
    }
};

QString Decipher(const QString &stored)
{
    // Stored keys are encrypted bytes held as text. The same code page must turn the text into
    // bytes and the decrypted bytes back into text, or the result is garbled.
    const TTextEncoding ansi = TTextEncoding::ansi();
    return DecodeText(DecryptWithDefaultKey(EncodeText(stored, ansi)), ansi);
}

} // namespace

// [Dictionaries] first, in its order and with its checks; then the usable
// files of the folder, sorted, unchecked; a file in both is listed once.
TEST_F(TSources, LoadingOrderAndRules)
{
    // Mixed case tests the sort: the expected list has c/deep before Svc and Tr, whereas plain
    // byte order over the paths would put capitals first.
    WriteTestDictionary(InDict("b"), "b");
    WriteTestDictionary(InDict("A"), "a");
    WriteTestDictionary(InDict("c/deep"), "c");
    WriteTestFile(InDict("Svc.Dictionary.ini"), "[quorvel language translation]\r\nurl=https://x/?k=$apikey$\r\n");
    WriteTestFile(InDict("Svc.Dictionary16.png"), "png");
    WriteTestFile(InDict("Tr.Dictionary.js"), "1");
    WriteTestFile(InDict("Tr.Dictionary.dpas"), "1");
    WriteTestFile(InDict("Tr.Dictionary.vbs"), "1");
    // Not usable: backups, icons, key files, forms, other scripts.
    for (const char *name : {"Tr.Dictionary.dpas~", "Tr.Dictionary.bak", "Tr.Dictionary.png", "Svc.apikey",
                             "Tr.Dictionary.apikey", "Form.Dictionary.dfm", "Tr.Dictionary.py", "Tr.Settings.dpas"})
        WriteTestFile(InDict(QString::fromLatin1(name)), "x");
    const QString outside = WriteTestDictionary(Dir.filePath("elsewhere"), "out");

    TMemIniFile ini;
    // Entries read "check;path", with paths relative to the bin folder. Entry 1 has no check part
    // and still loads as checked. Entry 2 is dropped because its file does not exist, entry 4
    // although its file does. Entry 3 stays: a backup file the folder scan would skip is accepted
    // when the settings list it.
    ini.SetText(QStringLiteral("[Dictionaries]\n0=0;../Templates/Dictionaries/b/b.zpj\n1=") +
                QDir(Dir.filePath("bin")).relativeFilePath(outside) +
                QStringLiteral("\n2=1;../missing.zpj\n3=1;../Templates/Dictionaries/Tr.Dictionary.bak\n"
                               "4=1;../Templates/Dictionaries/Form.Dictionary.dfm\n"));
    ASSERT_TRUE(Sources.LoadDictionaries(&ini));
    // Three rows come from the settings and six from the scan. b/b.zpj was found by both, yet
    // appears once, at its settings position and unchecked as its 0 says.
    EXPECT_EQ(Files(), QStringList({"b/b.zpj", "../../elsewhere/out.zpj+", "Tr.Dictionary.bak+", "A/a.zpj",
                                    "c/deep/c.zpj", "Svc.Dictionary.ini", "Tr.Dictionary.dpas", "Tr.Dictionary.js",
                                    "Tr.Dictionary.vbs"}));
    EXPECT_EQ(Sources.Selected, 0);
    // Row 5 is the service definition. Its caption is the file name up to ".Dictionary.ini", and
    // the address keeps its key placeholder unreplaced.
    const TranslationSource &svc = Sources.Rows[5];
    EXPECT_EQ(svc.Caption, QStringLiteral("Svc"));
    EXPECT_EQ(svc.SubItems[1], QStringLiteral("https://x/?k=$apikey$"));
    // Index 0 is the dictionary icon and 1 the one for other sources, so the first entry of
    // IconFiles gets 2. The script in row 6 has no picture of its own and falls back to 1.
    EXPECT_EQ(svc.ImageIndex, 2);
    EXPECT_EQ(Sources.IconFiles, QStringList({InDict("Svc.Dictionary16.png")}));
    // The caption follows the project a.zpj, not its folder "A".
    EXPECT_EQ(Sources.Rows[3].Caption, QStringLiteral("a"));
    EXPECT_EQ(Sources.Rows[3].ImageIndex, 0);
    EXPECT_EQ(Sources.Rows[6].ImageIndex, 1);

    // Written back in list order, relative to the program file.
    TMemIniFile out;
    Sources.SaveDictionaryList(out);
    EXPECT_EQ(out.ReadString("Dictionaries", "0"), QStringLiteral("0;../Templates/Dictionaries/b/b.zpj"));
    // This entry was read without a check part; saving writes the "1;" out.
    EXPECT_EQ(out.ReadString("Dictionaries", "1"), QStringLiteral("1;../elsewhere/out.zpj"));
    EXPECT_EQ(out.ReadSection("Dictionaries").size(), 9);
    // The saved list already names all nine files, so the second load must add nothing from the
    // folder. A path that failed to match its scanned file would show up as an extra row.
    TTranslationSources again;
    ASSERT_TRUE(again.LoadDictionaries(&out));
    ASSERT_EQ(again.Rows.size(), Sources.Rows.size());
    for (size_t i = 0; i < again.Rows.size(); ++i) {
        EXPECT_EQ(again.Rows[i].SubItems[0], Sources.Rows[i].SubItems[0]);
        EXPECT_EQ(again.Rows[i].Checked, Sources.Rows[i].Checked);
    }
}

TEST_F(TSources, MenuVisibilityAndOrder)
{
    WriteTestDictionary(InDict("a"), "a");
    // The placeholder is in capitals here and in small letters in the other tests; both must be
    // recognised.
    WriteTestFile(InDict("Key.Dictionary.ini"), "[quorvel language translation]\r\nurl=https://x/?k=$APIKEY$\r\n");
    // This address has no key placeholder. The marker alone has to make the key entry available.
    WriteTestFile(InDict("Ms.Dictionary.ini"), ("[quorvel language translation]\r\nurl=https://x" +
                                                MsTranslatorMarker() + "Translate\r\n").toUtf8());
    WriteTestFile(InDict("Tr.Dictionary.js"), "1");
    // The settings script gets no row of its own, which is why four rows are expected below. It
    // belongs to row 3, the one case that expects ConfigDlg.
    WriteTestFile(InDict("Tr.Settings.dpas"), "1");
    ASSERT_TRUE(Sources.LoadDictionaries(&Empty));
    ASSERT_EQ(Sources.Rows.size(), 4u);
    struct TCase
    {
        int Row;
        bool Dict, Key, Config;
    };
    // The scan sorts the rows as a, Key, Ms, Tr, and the row numbers here rely on that order.
    for (const TCase c : {TCase{0, true, false, false}, TCase{1, false, true, false}, TCase{2, false, true, false},
                          TCase{3, false, false, true}}) {
        Sources.Selected = c.Row;
        const TATOptMenuState m = Sources.pumATOptPopup();
        EXPECT_EQ(m.OpenDict, c.Dict) << c.Row;
        EXPECT_EQ(m.DictRules, c.Dict) << c.Row;
        EXPECT_EQ(m.RemoveDict, c.Dict) << c.Row;
        EXPECT_EQ(m.APIKey, c.Key) << c.Row;
        EXPECT_EQ(m.ConfigDlg, c.Config) << c.Row;
    }

    // Up and down: nothing at the ends, else the rows swap.
    const QString first = Sources.Rows[0].SubItems[0], last = Sources.Rows[3].SubItems[0];
    Sources.Selected = 0;
    EXPECT_FALSE(Sources.acATUpExecute());
    // The refused move down must leave the selection at 3, because the move up that follows starts
    // from there.
    Sources.Selected = 3;
    EXPECT_FALSE(Sources.acATDnExecute());
    EXPECT_TRUE(Sources.acATUpExecute());
    // The selection travels with the moved row. The order is now a, Key, Tr, Ms, and after the
    // move down from row 0 it is Key, a, Tr, Ms.
    EXPECT_EQ(Sources.Selected, 2);
    EXPECT_EQ(Sources.Rows[2].SubItems[0], last);
    Sources.Selected = 0;
    EXPECT_TRUE(Sources.acATDnExecute());
    EXPECT_EQ(Sources.Rows[1].SubItems[0], first);
    // With four rows the last valid index is 3, so a target of 4 is refused.
    EXPECT_FALSE(MoveATSourceItem(Sources.Rows, 0, 4));
    EXPECT_TRUE(AnyATSourceChecked(Sources.Rows) == false);
    Sources.Rows[2].Checked = true;
    EXPECT_TRUE(AnyATSourceChecked(Sources.Rows));

    // While a batch runs the list stays as it is.
    TBatchRunScope batch;
    EXPECT_FALSE(Sources.acATUpEnabled());
    EXPECT_FALSE(Sources.acATUpExecute());
    EXPECT_FALSE(Sources.LoadDictionaries(&Empty));
    Sources.Selected = 1; // the dictionary "a", moved down
    ASSERT_TRUE(Sources.IsDictionaryRow(1));
    // A Yes is queued on purpose: if the click did ask, the removal would go ahead and the checks
    // below would fail.
    Prompts.Answer(mrYes);
    EXPECT_FALSE(Sources.miRemoveDictClick());
    EXPECT_TRUE(Prompts.Asked.empty()) << "not even asked";
    EXPECT_TRUE(QFileInfo(InDict("a/a.zpj")).isFile());
    EXPECT_EQ(Sources.Rows.size(), 4u);
}

// A rebuild of the list drops what the old rows had read: a dictionary
// changed on disk is read again, and fetched tokens are gone.
TEST_F(TSources, ARebuildReadsTheDictionariesAgain)
{
    const QString project = WriteTestDictionary(InDict("d"), "d");
    TMemIniFile ini;
    ini.SetText(QStringLiteral("[Dictionaries]\n0=1;../Templates/Dictionaries/d/d.zpj\n"));
    ASSERT_TRUE(Sources.LoadDictionaries(&ini));
    QString result;
    // Passes the current Sources.Rows on each call, so the same lambda works before and after the
    // rebuild and uses whatever those rows have cached.
    auto translate = [&] {
        return TranslateText(QStringLiteral("File"), QStringLiteral("en"), QStringLiteral("de"), nullptr, nullptr,
                             Sources.Rows, nullptr, nullptr, result);
    };
    ASSERT_EQ(translate(), 1);
    EXPECT_EQ(result, QStringLiteral("Datei"));
    // Stands in for a token fetched during an earlier run; the reload below must leave this field
    // empty.
    Sources.Rows[0].SubItems[4] = QStringLiteral("Bearer old");
    // Same constant, new translation: "Datei" becomes "Akte", so the result tells which version of
    // the file was used.
    WriteTestFile(QDir(InDict("d")).filePath("d.de.lng"),
                  "[quorvel language file]\r\n\r\n[constants]\r\nSFile=Akte\r\n");
    ASSERT_EQ(translate(), 1);
    EXPECT_EQ(result, QStringLiteral("Datei")) << "read once per cache";
    ASSERT_TRUE(Sources.LoadDictionaries(&ini));
    ASSERT_EQ(translate(), 1);
    EXPECT_EQ(result, QStringLiteral("Akte"));
    EXPECT_TRUE(Sources.Rows[0].SubItems[4].isEmpty());
    EXPECT_EQ(Sources.Rows[0].SubItems[0], project);
}

// The menu item's name selects slot and element.
TEST_F(TSources, RuleMenuEntries)
{
    struct TCase
    {
        const char *Name;
        int Slot;
        TDictRule Element;
    };
    // A trailing digit is the slot and no digit means slot 0. "miDRuleFullID2" gives slot 2 and
    // drFullID, so the "ID" inside "FullID" must not be taken for drItemID.
    const TCase cases[] = {
        {"miDRuleFullID", 0, drFullID}, {"miDRuleID", 0, drItemID},   {"miDRuleText", 0, drText},
        {"miDRuleText1", 1, drText},    {"miDRuleFullID2", 2, drFullID}, {"miDRuleText2", 2, drText},
        {"miDRuleID3", 3, drItemID},
    };
    for (const TCase &c : cases) {
        int slot;
        TDictRule element;
        DictRuleOfMenuName(QString::fromLatin1(c.Name), slot, element);
        EXPECT_EQ(slot, c.Slot) << c.Name;
        EXPECT_EQ(element, c.Element) << c.Name;
    }
    // Each slot is a set of bits. The clicks below show text as 1 and item ID as 4, so the 5 in
    // slot 0 has both switched on.
    AppSettings.TransDictRules = {5, 1, 0, 0};
    bool checked = TTranslationSources::DictRuleChecked("miDRuleText2");
    EXPECT_FALSE(checked);
    // The click takes the check state by reference and writes the new state back, here false to
    // true, while slot 2 goes from 0 to 1.
    TTranslationSources::miDRuleTextClick("miDRuleText2", checked);
    EXPECT_TRUE(checked);
    EXPECT_EQ(AppSettings.TransDictRules, (std::array<uint8_t, 4>{5, 1, 1, 0}));
    checked = TTranslationSources::DictRuleChecked("miDRuleID");
    TTranslationSources::miDRuleTextClick("miDRuleID", checked);
    // Switching off the item ID takes 4 from slot 0, so 5 becomes 1 and the text rule stays on.
    EXPECT_EQ(AppSettings.TransDictRules, (std::array<uint8_t, 4>{1, 1, 1, 0}));
}

// Remove deletes only a real folder strictly below the dictionaries
// folder, never through a link; otherwise the row goes and the folder is
// named as kept.
TEST_F(TSources, RemoveDeletesOnlyItsOwnFolder)
{
    const QString outsideDir = Dir.filePath("outside");
    const QString outsideProject = WriteTestDictionary(outsideDir, "o");
    WriteTestFile(QDir(outsideDir).filePath("keep.txt"), "keep");
    const QString own = WriteTestDictionary(InDict("own"), "own");
    // A link inside the folder to be deleted: the deletion has to remove the link itself.
    // Following it would destroy keep.txt, which is checked after each case.
    ASSERT_EQ(::symlink(outsideDir.toLocal8Bit().constData(), InDict("own/lnk").toLocal8Bit().constData()), 0);
    // The folder of this project is the dictionaries folder itself, so deleting it would take the
    // other dictionaries along.
    const QString direct = WriteTestDictionary(DictFolder(), "direct");
    // By its path this folder lies below the dictionaries folder, but it really leads outside.
    // Comparing path text alone would not notice.
    ASSERT_EQ(::symlink(outsideDir.toLocal8Bit().constData(), InDict("linked").toLocal8Bit().constData()), 0);
    const QString throughLink = InDict("linked/o.zpj");

    struct TCase
    {
        const char *Name;
        QString Project;
        QString Folder;
        bool Deleted;
    };
    const TCase cases[] = {
        {"a sub-folder of its own, a link inside removed", own, InDict("own"), true},
        {"directly in the folder", direct, DictFolder(), false},
        {"behind a symlink", throughLink, InDict("linked"), false},
        {"listed from elsewhere", outsideProject, outsideDir, false},
    };
    for (const TCase &c : cases) {
        Sources.Rows.clear();
        AddDictRow(c.Project);
        Select(c.Project);
        // Prompts are reset for each case so that index 0 is the question and index 1 the notice
        // about the kept folder.
        Prompts.Asked.clear();
        Prompts.Answers.clear();
        Prompts.Answer(mrYes);
        // True means the row was removed, also in the cases where the folder stays on disk.
        ASSERT_TRUE(Sources.miRemoveDictClick()) << c.Name;
        EXPECT_TRUE(Sources.Rows.empty()) << c.Name;
        EXPECT_EQ(QFileInfo::exists(c.Folder), !c.Deleted) << c.Name;
        ASSERT_GE(Prompts.Asked.size(), 1u) << c.Name;
        EXPECT_EQ(Prompts.Asked[0].text, QStringLiteral("Do you really want remove the selected dictionary?\r\n\r\n\"") +
                                             QFileInfo(c.Project).completeBaseName() + u'"')
            << c.Name;
        if (!c.Deleted) {
            ASSERT_EQ(Prompts.Asked.size(), 2u) << c.Name;
            EXPECT_TRUE(Prompts.Asked[1].text.contains(QDir::toNativeSeparators(c.Folder))) << c.Name;
        }
        // Nothing outside is ever touched.
        EXPECT_TRUE(QFileInfo(QDir(outsideDir).filePath("keep.txt")).isFile()) << c.Name;
        EXPECT_TRUE(QFileInfo(outsideProject).isFile()) << c.Name;
        EXPECT_TRUE(QFileInfo(DictFolder()).isDir()) << c.Name;
    }
    EXPECT_TRUE(QFileInfo(direct).isFile()) << "a dictionary directly in the folder keeps its files";

    // No: nothing happens.
    AddDictRow(direct);
    Select(direct);
    Prompts.Answer(mrNo);
    EXPECT_FALSE(Sources.miRemoveDictClick());
    EXPECT_EQ(Sources.Rows.size(), 1u);
}

// Key files: written 0600, deciphered back when the definition is read; a
// file that cannot be written is reported with its path.
TEST_F(TSources, KeyFiles)
{
    const QString keyDef = InDict("Key.Dictionary.ini");
    const QString msDef = InDict("Ms.Dictionary.ini");
    WriteTestFile(keyDef, "[quorvel language translation]\r\nurl=https://x/?k=$apikey$&q=$TEXT$\r\n");
    WriteTestFile(msDef, ("[quorvel language translation]\r\nurl=https://x" + MsTranslatorMarker() +
                          "Translate?q=$TEXT$\r\n").toUtf8());
    ASSERT_TRUE(Sources.LoadDictionaries(&Empty));
    ASSERT_EQ(Sources.Rows.size(), 2u);

    Select(keyDef);
    Prompts.Answer(mrOk, QStringLiteral("secret-key-1"));
    ASSERT_TRUE(Sources.miATAPIKeyClick(QStringLiteral("API key:")));
    EXPECT_EQ(Prompts.Asked.back().kind, QStringLiteral("input"));
    struct stat st{};
    ASSERT_EQ(::stat(InDict("Key.apikey").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A fresh row shows that the key comes back from the disk. The selected row is checked
    // separately, since the click must update it without a reload.
    TranslationSource reread;
    reread.Caption = QStringLiteral("Key");
    LoadTranslationService(keyDef, reread);
    EXPECT_EQ(Decipher(reread.SubItems[2]), QStringLiteral("secret-key-1"));
    EXPECT_EQ(Decipher(Sources.SelectedRow()->SubItems[2]), QStringLiteral("secret-key-1"));

    Select(msDef);
    // The secret itself contains an equals sign, so a line has to be split at the first one only:
    // "my=secret" must come back whole.
    Prompts.Answer(mrOk, QStringLiteral("Client_ID=my-id\r\nClient_Secret=my=secret"));
    ASSERT_TRUE(Sources.miATAPIKeyClick(QStringLiteral("Credentials:")));
    EXPECT_EQ(Prompts.Asked.back().kind, QStringLiteral("memo"));
    EXPECT_EQ(Prompts.Asked.back().text, QStringLiteral("Credentials:"));
    reread.Caption = QStringLiteral("Ms");
    LoadTranslationService(msDef, reread);
    // The client ID lands in field 2, where a plain key goes, and the secret in field 3.
    EXPECT_EQ(Decipher(reread.SubItems[2]), QStringLiteral("my-id"));
    EXPECT_EQ(Decipher(reread.SubItems[3]), QStringLiteral("my=secret"));
    ASSERT_EQ(::stat(InDict("Ms.apikey").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A folder where the key file should be: the path is named.
    QFile::remove(InDict("Key.apikey"));
    // A folder in that place makes opening the file for writing fail even for root, which
    // withdrawn permissions would not. The old key file must be removed first, or the folder could
    // not be created.
    QDir().mkpath(InDict("Key.apikey"));
    Select(keyDef);
    Prompts.Asked.clear();
    Prompts.Answer(mrOk, QStringLiteral("other"));
    EXPECT_FALSE(Sources.miATAPIKeyClick(QStringLiteral("API key:")));
    ASSERT_EQ(Prompts.Asked.size(), 2u);
    EXPECT_EQ(Prompts.Asked[1].dialogType, TMsgDlgType::mtError);
    EXPECT_TRUE(Prompts.Asked[1].text.contains(InDict("Key.apikey"))) << Prompts.Asked[1].text;
}

// The copy of a project: language files of the same bare name from two
// folders get free names, [Files] names the copies with their checks.
TEST_F(TSources, DictionaryCopyNameClash)
{
    const QString projectDir = Dir.filePath("proj");
    const QString project = QDir(projectDir).filePath("app.zpj");
    WriteTestFile(project, "[quorvel language project]\r\nfileversion=1.0\r\n\r\n[Files]\r\n0=1;app.de.lng\r\n"
                           "1=1;other/app.de.lng\r\n2=0;app.fr.lng\r\n");
    const QStringList langFiles = {QDir(projectDir).filePath("app.de.lng"), QDir(projectDir).filePath("other/app.de.lng"),
                                   QDir(projectDir).filePath("app.fr.lng")};
    // Each file carries its own full path as a comment, so a copy can be traced to its source even
    // after renaming.
    for (const QString &f : langFiles)
        WriteTestFile(f, ("[quorvel language file]\r\n; " + f + "\r\n").toUtf8());
    CurrentProject.FileName = project;
    // Fills the language file list to match [Files] in the project: two checked German files and
    // an unchecked French one.
    for (int i = 0; i < 3; ++i) {
        TNodeHandle h;
        TLangFileInfo *info = S.vstLangFiles.AddChild(NoNode, &h);
        info->FileName = langFiles[i];
        info->FileID = QStringLiteral("app");
        info->LangCode = i == 2 ? QStringLiteral("fr") : QStringLiteral("de");
        S.vstLangFiles.SetCheckType(h, TCheckType::ctCheckBox);
        S.vstLangFiles.SetCheckState(h, i == 2 ? TCheckState::csUncheckedNormal : TCheckState::csCheckedNormal);
    }
    QString error;
    ASSERT_TRUE(Sources.WriteDictionaryCopy(S, QString(), QString(), &error)) << error;
    const QString copy = InDict("app");
    TMemIniFile ini(QDir(copy).filePath("app.zpj"));
    // The second app.de.lng becomes app_1.de.lng: the number goes before the language code, so the
    // ending ".de.lng" survives.
    EXPECT_EQ(ini.ReadSectionValues("Files"), QStringList({"0=1;app.de.lng", "1=1;app_1.de.lng", "2=0;app.fr.lng"}));
    for (const auto &[name, from] : {std::pair{"app.de.lng", 0}, std::pair{"app_1.de.lng", 1}, std::pair{"app.fr.lng", 2}}) {
        QFile f(QDir(copy).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(f.readAll().contains(langFiles[from].toUtf8())) << name;
    }

    // The copy of the copy is nothing.
    CurrentProject.FileName = QDir(copy).filePath("app.zpj");
    // With the copy as the current project, source and target would be the same folder, so the
    // call has to refuse.
    EXPECT_FALSE(Sources.WriteDictionaryCopy(S, QString(), QString(), &error));
    CurrentProject.FileName = project;

    // A language file that cannot be copied fails the copy with its name.
    QFile::remove(langFiles[2]);
    // The removed file is still in the language file list, so the copy runs into it and reports
    // its full path.
    EXPECT_FALSE(Sources.WriteDictionaryCopy(S, QString(), QString(), &error));
    EXPECT_TRUE(error.contains(langFiles[2])) << error;

    // A folder that cannot be made: the templates folder is a file.
    CurrentProject.FileName = project;
    WriteTestFile(Dir.filePath("Templates2"), "file");
    AppSettings.Folders.TemplatesFolder = Dir.filePath("Templates2");
    EXPECT_FALSE(Sources.WriteDictionaryCopy(S, QString(), QString(), &error));
    // The French file is still missing here, yet the folder error is expected: creating the folder
    // comes before copying language files.
    EXPECT_EQ(error, QStringLiteral("Cannot create folder \"%1\".").arg(Dir.filePath("Templates2/Dictionaries/app")));
}
