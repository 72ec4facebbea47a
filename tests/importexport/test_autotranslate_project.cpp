// End to end: "Save as dictionary" of one project, then another project's
// rows translated from that copy and saved.
#include "autotranslate_fixture.h"

#include "core/LangFileList.h"
#include "util/ErrorList.h"

namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a missing output
// shows up as a text difference from the expected file.
QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lies in the test data folder and is both read and, on request, rewritten by the test below.
const QString kGolden = QStringLiteral(ZEL_TEST_DATA "/importexport/autotranslate/expected.de.lng");

} // namespace

using TAutoTranslateProject = TAutoTranslateFixture;

TEST_F(TAutoTranslateProject, SaveAsDictionaryThenTranslateFromIt)
{
    AppSettings.BackupFiles = false;
    TLangFileListLink files(S);
    S.SetLangFileListLink(&files);
    // Clears the state's pointer to the local link. Declared after the link, it is destroyed
    // first, and its destructor also runs when a failed ASSERT returns early, so the fixture's
    // state is not left pointing at a dead object.
    struct TUnlink
    {
        TMainState &S;
        ~TUnlink() { S.SetLangFileListLink(nullptr); }
    } unlink{S};
    const QString a = Dir.filePath("a/app.zpj");
    WriteTestFile(a, "[quorvel language project]\r\nfileversion=1.0\r\ndeflc=en\r\n\r\n[Files]\r\n0=1;app.en.lng\r\n"
                     "1=1;app.de.lng\r\n");
    WriteTestFile(Dir.filePath("a/app.en.lng"), "[quorvel language file]\r\nlangcode=en\r\n\r\n[constants]\r\n"
                                                "SFile=File\r\nSSave=Save\r\nSL1=First line\r\nSL2=Second line\r\n\r\n"
                                                "[TMain]\r\nbtnOpen.Caption=Open\r\n");
    // The literal is split before "ffnen" because a hex escape takes every hex digit that follows:
    // unsplit, both f's would be read as part of the \x96 escape.
    WriteTestFile(Dir.filePath("a/app.de.lng"), "\xef\xbb\xbf[quorvel language file]\r\nlangcode=de\r\n\r\n[constants]\r\n"
                                                "SFile=Datei\r\nSSave=Speichern\r\nSL1=Erste Zeile\r\nSL2=Zweite Zeile\r\n"
                                                "\r\n[TMain]\r\nbtnOpen.Caption=\xc3\x96" "ffnen\r\n");
    TErrorList errors;
    ASSERT_TRUE(S.OpenProject(a, &errors)) << errors.Text().toStdString();
    ASSERT_TRUE(Sources.miSaveAsDictionaryClick(S));
    const QString copy = QDir(TTranslationSources::DictionariesFolder()).filePath("app/app.zpj");
    ASSERT_TRUE(QFileInfo(copy).isFile());
    ASSERT_EQ(Sources.Rows.size(), 1u);
    EXPECT_EQ(Sources.Rows[0].SubItems[0], copy);
    EXPECT_FALSE(Sources.Rows[0].Checked) << "found in the folder: unchecked";
    // The batch works from checked sources, so the new row has to be ticked by hand here.
    Sources.Rows[0].Checked = true;

    const QString b = Dir.filePath("b/other.zpj");
    WriteTestFile(b, "[quorvel language project]\r\nfileversion=1.0\r\ndeflc=en\r\n\r\n[Files]\r\n0=1;other.en.lng\r\n"
                     "1=1;other.de.lng\r\n");
    // Matching goes by text, not by ID: SNew finds the entry of SSave. STwo is looked up line by
    // line and joins the translations of SL1 and SL2, while the second line of SHalf has no entry
    // anywhere.
    WriteTestFile(Dir.filePath("b/other.en.lng"), "[quorvel language file]\r\nlangcode=en\r\n\r\n[constants]\r\n"
                                                  "SFile=File\r\nSTwo=First line\\nSecond line\r\n"
                                                  "SHalf=Save\\nNowhere\r\nSNew=Save\r\n\r\n"
                                                  "[TOther]\r\nbtnGo.Caption=Open\r\n");
    WriteTestFile(Dir.filePath("b/other.de.lng"), "[quorvel language file]\r\nlangcode=de\r\n\r\n[constants]\r\n"
                                                  "SHalf=alt\r\n");
    ASSERT_TRUE(S.OpenProject(b, &errors)) << errors.Text().toStdString();
    // Column 0 holds the IDs, so a language column has to be greater than 0. The focused column is
    // the target of the translation.
    const int de = S.ColumnOfLangCode("de");
    ASSERT_GT(de, 0);
    S.vstLangs.SetFocusedColumn(de);
    for (TNodeHandle h = S.vstLangs.GetFirst(); h; h = S.vstLangs.GetNext(h))
        S.vstLangs.SetSelected(h, true);
    Translator.acTranslateExecute();
    // SHalf is the only row to fail. Half a translation is not stored, so it keeps its old value
    // "alt" in the saved file.
    ASSERT_EQ(Translator.Errors.size(), 1u);
    EXPECT_EQ(Translator.Errors[0].ID, QStringLiteral("SHalf"));
    ASSERT_TRUE(S.SaveProject(false, QString(), &errors)) << errors.Text().toStdString();

    const QByteArray saved = ReadAll(Dir.filePath("b/other.de.lng"));
    // With the variable set, the expected file is replaced before the comparison, so such a run
    // compares the output with itself.
    if (qEnvironmentVariableIsSet("ZEL_WRITE_GOLDEN"))
        WriteTestFile(kGolden, saved);
    EXPECT_EQ(QString::fromUtf8(saved).toStdString(), QString::fromUtf8(ReadAll(kGolden)).toStdString());
}
