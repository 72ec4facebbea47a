/*
 * Gives each automatic translation test a fresh main state, source list and translator, wired to a
 * recording view, scripted prompts and an HTTP client. SetUp saves the global settings, points
 * them into a temporary folder and writes a small en/de dictionary there; TearDown puts the
 * globals back. A test first adds its languages, then items and source rows, runs the translator,
 * and reads values, tags and the view's record. The free functions write the files and play the
 * web service.
 */
#pragma once
// A main state with language columns and the built-in tags, a templates
// folder of its own with a dictionary project (en/de), and scripted
// prompts, for the automatic translation tests.
#include "core/BatchRun.h"
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "importexport/AutoTranslate.h"
#include "importexport/TranslationSources.h"
#include "importexport/zelTranslate.h"
#include "platform/http/HttpClient.h"
#include "tests/common/LoopbackHttpServer.h"
#include "tests/common/MainStateTestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Makes the parent folders first and replaces an existing file. The result is true only if every
// byte was written and flushed.
inline bool WriteTestFile(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// A dictionary project "<folder>/<name>.zpj" with <name>.en.lng and
// <name>.de.lng.
inline QString WriteTestDictionary(const QString &folder, const QString &name)
{
    const QString project = QDir(folder).filePath(name + QStringLiteral(".zpj"));
    const QByteArray n = name.toUtf8();
    WriteTestFile(project, "[quorvel language project]\r\nfileversion=1.0\r\n\r\n[Files]\r\n0=1;" + n +
                               ".en.lng\r\n1=1;" + n + ".de.lng\r\n");
    // SOnlyEn has no partner in the German file, which gives tests an entry without a translation.
    // This file is plain ASCII and has no byte-order mark.
    WriteTestFile(QDir(folder).filePath(name + QStringLiteral(".en.lng")),
                  "[quorvel language file]\r\n\r\n[constants]\r\nSFile=File\r\nSSaveAs=Save As\r\nSOpen=Open\r\n"
                  "SOnlyEn=Only English\r\n\r\n[TForm1]\r\nButton1.Caption=Print\r\n");
    // The byte-order mark marks the file as UTF-8, needed for the non-ASCII letter in SOpen. That
    // literal is split after \x96 because the "ff" that follows would otherwise be read as part of
    // the hex escape.
    WriteTestFile(QDir(folder).filePath(name + QStringLiteral(".de.lng")),
                  "\xef\xbb\xbf[quorvel language file]\r\n\r\n[constants]\r\nSFile=Datei\r\nSSaveAs=Speichern unter\r\n"
                  "SOpen=\xc3\x96" "ffnen\r\n\r\n[TForm1]\r\nButton1.Caption=Drucken\r\n");
    return project;
}

// The answer of a web service that translates the text of "q=<text>"
// (letters only) into "<text>!".
inline TCannedAnswer EchoTranslation(const TRecordedRequest &request)
{
    // Everything behind the first "q=" is taken, up to the end of the target, so q must be the
    // last parameter: "/get?q=Print" gives "Print!". Without "q=" the answer is just "!".
    const size_t at = request.Target.find("q=");
    const std::string text = at == std::string::npos ? std::string() : request.Target.substr(at + 2);
    TCannedAnswer a;
    a.Headers.push_back({"Content-Type", "application/json; charset=utf-8"});
    a.Body = "{\"responseData\": {\"translatedText\":\"" + text + "!\"}, \"responseDetails\": null}";
    return a;
}

// Records what the panel was told.
class TRecordingView : public IAutoTranslateView
{
public:
    void ShowAutoTranslatePanel(bool infoPage, bool hide) override
    {
        // hide wins over infoPage, so a hidden panel is recorded as "hide" whichever page was
        // asked for.
        Shown << QString::fromLatin1(hide ? "hide" : infoPage ? "info" : "options");
    }
    void FocusSourceList() override { Shown << QStringLiteral("focus sources"); }
    void ProcessEvents() override
    {
        // The count is raised before the hook is called, so the hook sees 1 on the first call. A
        // test can use it to step in at a chosen point of a run.
        ++Processed;
        if (OnProcessEvents)
            OnProcessEvents(Processed);
    }
    void RunEnded() override { ++Ended; }
    QStringList Shown;
    int Processed = 0;
    int Ended = 0;
    std::function<void(int)> OnProcessEvents;
};

// The order of the members matters: Translator is built from S and Sources, and PromptsScope from
// Prompts, so those must be declared before them.
struct TAutoTranslateFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TMainState S;
    TTranslationSources Sources;
    TAutoTranslator Translator{S, Sources};
    TRecordingView View;
    TScriptedUserPrompts Prompts;
    TUserPromptsScope PromptsScope{&Prompts};
    THttpClient Http;
    TNodeHandle Translate, AutoTranslated;
    QString DictProject;

    void SetUp() override
    {
        // The globals are saved before anything is changed. A setting that SetUp or a test changes
        // in addition needs a saved copy here and its return in TearDown.
        FSavedFolders = AppSettings.Folders;
        FSavedRules = AppSettings.TransDictRules;
        FSavedExe = AppInfo.ExeFileName;
        FSavedExeFolder = AppInfo.ExeFolder;
        FSavedProject = CurrentProject;
        FSavedWaitInterval = AppSettings.TranslateWebSrvWaitInterval;
        AppSettings.TransDictRules = {5, 1, 0, 0};
        AppSettings.Folders.TemplatesFolder = Dir.filePath(QStringLiteral("Templates"));
        AppInfo.ExeFileName = Dir.filePath(QStringLiteral("bin/zelsuite"));
        AppInfo.ExeFolder = Dir.filePath(QStringLiteral("bin/"));
        QDir().mkpath(Dir.filePath(QStringLiteral("bin")));
        CurrentProject = TProjectInfo();
        // Dictionaries cached by an earlier test would otherwise be found again; TearDown frees
        // them for the same reason.
        FreeDictCaches();
        Translator.SetView(&View);
        Translator.SetHttpClient(&Http);
        Http.Settings().TotalTimeoutMs = 5000;
        Translate = S.AddTagNode("translate", 0xFF, {}, "To translate", false, false);
        AutoTranslated = S.AddTagNode("autotranslated", 0xFF00, {}, "Auto", false, false);
        // The dictionary lies outside the templates folder and is not yet a source; a test passes
        // DictProject to AddDictRow to use it.
        DictProject = WriteTestDictionary(Dir.filePath(QStringLiteral("dict")), QStringLiteral("dict"));
    }
    void TearDown() override
    {
        FreeDictCaches();
        AppSettings.Folders = FSavedFolders;
        AppSettings.TransDictRules = FSavedRules;
        AppInfo.ExeFileName = FSavedExe;
        AppInfo.ExeFolder = FSavedExeFolder;
        CurrentProject = FSavedProject;
        AppSettings.TranslateWebSrvWaitInterval = FSavedWaitInterval;
        SetTranslatePump({});
    }

    // Columns en (1) and de (2); the target de focused.
    void TwoLanguages()
    {
        AddTestLangs(S, {"en", "de"});
        CurrentProject.DefaultLangCode = QStringLiteral("en");
        // Columns count from 1 while Values counts from 0: column 2 is Values[1], the German text.
        S.vstLangs.SetFocusedColumn(2);
    }
    TNodeHandle AddItem(const QString &id, const QString &en, const QString &de = {},
                        TLangItemKind kind = likConstant, bool select = true)
    {
        // Values[0] is set without a check, so at least one language column has to exist before an
        // item is added. With a single language, de is ignored.
        const TNodeHandle row = S.AddItemNode(kind, id);
        TLangItem *item = S.Item(row);
        item->Values[0].Text = en;
        if (item->Values.size() > 1)
            item->Values[1].Text = de;
        if (select)
            S.vstLangs.SetSelected(row, true);
        return row;
    }
    QString Value(TNodeHandle row, int column = 2) const
    {
        const TLangItem *item = S.Item(row);
        // "<gone>" tells a deleted row from one whose text is empty. HasTag has no such check and
        // needs a row that still exists.
        return item ? item->Values[size_t(column - 1)].Text : QStringLiteral("<gone>");
    }
    bool HasTag(TNodeHandle row, TNodeHandle tag, int column = 2) const
    {
        return S.Item(row)->Values[size_t(column - 1)].Tags.Contains(tag);
    }
    TranslationSource &AddDictRow(const QString &project, bool checked = true)
    {
        TranslationSource row;
        row.Caption = QFileInfo(project).completeBaseName();
        row.Checked = checked;
        row.SubItems[0] = project;
        Sources.Rows.push_back(row);
        // Use the reference before the next row is added, since growing the list may move its
        // rows.
        return Sources.Rows.back();
    }
    // A web-service row "Svc" (checked) whose definition asks url, a
    // template with $TEXT$.
    TranslationSource &AddWebRow(const std::string &url)
    {
        // The file name is fixed, so a second call overwrites the definition of the first.
        const QString file = Dir.filePath(QStringLiteral("Svc.Dictionary.ini"));
        WriteTestFile(file, "[Quorvel Language Translation]\r\nURL=" + QByteArray::fromStdString(url) + "\r\n");
        TranslationSource row;
        row.Caption = QStringLiteral("Svc");
        row.Checked = true;
        row.SubItems[0] = file;
        LoadTranslationService(file, row);
        Sources.Rows.push_back(row);
        return Sources.Rows.back();
    }
    // A translator-script row answered by callback.
    void AddScriptRow(const QString &caption, TTranslateCallback callback)
    {
        TranslationSource row;
        row.Caption = caption;
        // No script is written under this name; the callback gives the answers. It is set on the
        // translator and not on the row, so it is not tied to this caption.
        row.SubItems[0] = Dir.filePath(caption + QStringLiteral(".Dictionary.js"));
        Sources.Rows.push_back(row);
        Translator.SetCallback(std::move(callback));
    }

private:
    TAppFolders FSavedFolders;
    std::array<uint8_t, 4> FSavedRules{};
    QString FSavedExe, FSavedExeFolder;
    TProjectInfo FSavedProject;
    int FSavedWaitInterval = 200;
};
