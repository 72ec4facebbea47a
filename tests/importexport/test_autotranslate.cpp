// The automatic translation commands on a main state: the batch over the
// selection, the focused cell with its review, and the panel's data.
#include "autotranslate_fixture.h"

#include "core/LangConsts.h"

using TAutoTranslate = TAutoTranslateFixture;

// Every outcome of one batch from a dictionary: stored values with their
// tag, skipped rows, whole items only, line structure, equal values.
TEST_F(TAutoTranslate, BatchOutcomes)
{
    TwoLanguages();
    AddDictRow(DictProject);
    struct TCase
    {
        const char *ID;
        const char *Text;
        const char *Before;
        const char *After;
        const char *Error; // the error list's message, or none
    };
    const TCase cases[] = {
        {"SFile", "File", "", "Datei", nullptr},
        {"SEmpty", "", "x", "x", nullptr},                               // skipped
        {"SLink", "see https://example.org", "", "", nullptr},           // skipped
        {"SNone", "Unknown text", "keep", "keep", "Not found"},
        {"STwo", "File\\nSave As", "", "Datei\\nSpeichern unter", nullptr},
        {"SMiddle", "File\\n\\nOpen", "", "Datei\\n\\n\u00d6ffnen", nullptr},
        {"SPartial", "File\\nUnknown text", "old", "old", "Not found"}, // half a translation is none
        {"SOnlyEn", "Only English", "", "", "Not found"},                // no target value in the dictionary
        {"SSame", "Save As", "SPEICHERN UNTER", "SPEICHERN UNTER", nullptr}, // equal apart from case
    };
    std::vector<TNodeHandle> rows;
    for (const TCase &c : cases) {
        rows.push_back(AddItem(QString::fromUtf8(c.ID), QString::fromUtf8(c.Text), QString::fromUtf8(c.Before)));
        S.SetItemTag(S.Item(rows.back()), Translate, false, 2);
    }
    S.vstLangs.SetFocusedNode(rows.front());

    Translator.acTranslateExecute();

    QStringList errorIDs;
    for (const TATError &e : Translator.Errors) {
        errorIDs << e.ID;
        EXPECT_TRUE(S.vstLangs.IsValid(e.Node));
    }
    QStringList expectedErrors;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase &c = cases[i];
        EXPECT_EQ(Value(rows[i]), QString::fromUtf8(c.After)) << c.ID;
        const bool stored = QString::fromUtf8(c.After) != QString::fromUtf8(c.Before);
        EXPECT_EQ(HasTag(rows[i], AutoTranslated), stored) << c.ID;
        EXPECT_EQ(HasTag(rows[i], Translate), !stored) << c.ID << ": autotranslated replaces translate";
        if (c.Error) {
            expectedErrors << QString::fromUtf8(c.ID);
            const auto it = std::find_if(Translator.Errors.begin(), Translator.Errors.end(),
                                         [&](const TATError &e) { return e.ID == QString::fromUtf8(c.ID); });
            ASSERT_NE(it, Translator.Errors.end()) << c.ID;
            EXPECT_EQ(it->Message, QString::fromUtf8(c.Error));
            EXPECT_EQ(it->Node, rows[i]);
        }
    }
    EXPECT_EQ(errorIDs, expectedErrors);
    // Two rows skipped; three stored and one equal value counted.
    EXPECT_EQ(Translator.TranslatedInfo, QStringLiteral("Translated items: 4 / 7"));
    EXPECT_EQ(Translator.StatusCaption, QStringLiteral("Lang en (en) -> Lang de (de)"));
    EXPECT_EQ(Translator.Status, QStringLiteral("Done"));
    EXPECT_EQ(Translator.StopCaption, QStringLiteral("Close"));
    EXPECT_FALSE(Translator.Running());
    EXPECT_FALSE(IsBatchRunning());
    EXPECT_FALSE(AppSettings.TranslateWebSrvWait) << "the pause between requests ends with the run";
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_EQ(View.Shown.front(), QStringLiteral("info"));
    EXPECT_TRUE(Prompts.Asked.empty());
}

TEST_F(TAutoTranslate, AnEqualValueLeavesTheProjectUnmodified)
{
    TwoLanguages();
    AddDictRow(DictProject);
    const TNodeHandle row = AddItem("SFile", "File", "DATEI");
    Translator.acTranslateExecute();
    EXPECT_EQ(Value(row), QStringLiteral("DATEI"));
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(Translator.TranslatedInfo, QStringLiteral("Translated items: 1 / 1"));
}

// Exits before the loop: the options page without a checked source; the
// idle state after every other early way out.
TEST_F(TAutoTranslate, EarlyExitsLeaveTheIdleState)
{
    TwoLanguages();
    AddItem("SFile", "File");
    AddDictRow(DictProject, false);
    Translator.acTranslateExecute();
    EXPECT_EQ(View.Shown, QStringList({"options", "focus sources"}));
    EXPECT_TRUE(Translator.Status.isEmpty());
    EXPECT_EQ(View.Ended, 0) << "not started";

    Sources.Rows.front().Checked = true;
    struct TCase
    {
        const char *Name;
        int Focused;
        const char *SenderCode;
    };
    const TCase cases[] = {
        {"the ID column focused", 0, nullptr},
        {"a source language without a column", 2, "fr"},
    };
    for (const TCase &c : cases) {
        S.vstLangs.SetFocusedColumn(c.Focused);
        TTransMenuEntry sender{QStringLiteral("French"), QString::fromLatin1(c.SenderCode ? c.SenderCode : ""), 1};
        Translator.acTranslateExecute(c.SenderCode ? &sender : nullptr);
        EXPECT_FALSE(Translator.Running()) << c.Name;
        EXPECT_FALSE(IsBatchRunning()) << c.Name;
        EXPECT_EQ(Translator.StopCaption, QStringLiteral("Close")) << c.Name;
        EXPECT_EQ(Value(S.vstLangs.GetFirst()), QString()) << c.Name;
    }
    EXPECT_EQ(View.Ended, 2);
    S.vstLangs.SetFocusedColumn(2);
    S.vstLangs.ClearSelection();
    Translator.acTranslateExecute();
    EXPECT_FALSE(IsBatchRunning()) << "no rows selected";
}

// The drop-down: the default language first, the others by display
// position, never the focused column; the button alone takes the first.
TEST_F(TAutoTranslate, SourceLanguageEntries)
{
    AddTestLangs(S, {"en", "de", "fr", "it"});
    CurrentProject.DefaultLangCode = QStringLiteral("it");
    S.vstLangs.Header().SetPosition(3, 1); // fr shown before en and de
    S.vstLangs.SetFocusedColumn(2);
    QStringList codes;
    for (const TTransMenuEntry &e : Translator.pumTransPopup())
        codes << e.Code + (e.Default ? QStringLiteral("*") : QString());
    EXPECT_EQ(codes, QStringList({"it*", "fr", "en"}));

    S.vstLangs.SetFocusedColumn(4);
    codes.clear();
    for (const TTransMenuEntry &e : Translator.pumTransPopup())
        codes << e.Code;
    EXPECT_EQ(codes, QStringList({"fr", "en", "de"})) << "the default language is the target";
}

TEST_F(TAutoTranslate, TheButtonAloneUsesTheDefaultLanguage)
{
    AddTestLangs(S, {"de", "en"});
    CurrentProject.DefaultLangCode = QStringLiteral("en");
    S.vstLangs.SetFocusedColumn(1);
    AddDictRow(DictProject);
    const TNodeHandle row = S.AddItemNode(likConstant, QStringLiteral("SFile"));
    S.Item(row)->Values[1].Text = QStringLiteral("File");
    S.vstLangs.SetSelected(row, true);
    const std::vector<TTransMenuEntry> entries = Translator.pumTransPopup();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Code, QStringLiteral("en"));
    EXPECT_TRUE(entries[0].Default);
    Translator.acTranslateExecute();
    EXPECT_EQ(Value(row, 1), QStringLiteral("Datei"));
}

// Script rows through the callback: -1 asks whether to go on (No ends the
// run), -1 on the last row only tells, -2 stops and selects the source.
TEST_F(TAutoTranslate, FailingSources)
{
    TwoLanguages();
    AddScriptRow(QStringLiteral("Svc"), [](const QString &, const QString &, TranslationSource *, const QString &,
                                          QString &result, const QString &text) {
        if (text == u"Boom") {
            result = QStringLiteral("service failed");
            return 1;
        }
        if (text == u"Key") {
            result = QStringLiteral("svc");
            return 3;
        }
        result = text + u'!';
        return 0;
    });
    struct TCase
    {
        const char *Name;
        QStringList Texts;
        int Answer;           // to the first question
        const char *Values;   // the values afterwards, joined by "|"
        const char *Prompt;   // the start of the text shown
        bool Question;
    };
    const TCase cases[] = {
        {"go on after a failure", {"a", "Boom", "c"}, mrYes, "a!||c!", "An unexpected translation result.", true},
        {"stop after a failure", {"a", "Boom", "c"}, mrNo, "a!||", "An unexpected translation result.", true},
        {"a failure on the last row", {"a", "Boom"}, mrOk, "a!|", "An unexpected translation result.", false},
        {"a missing key", {"a", "Key", "c"}, mrOk, "a!||", "An API Key is required for this translation service: \"svc\"",
         false},
    };
    for (const TCase &c : cases) {
        S.vstLangs.Clear();
        Prompts.Asked.clear();
        Prompts.Answers.clear();
        Prompts.Answer(c.Answer);
        Sources.Selected = -1;
        std::vector<TNodeHandle> rows;
        for (const QString &t : c.Texts)
            rows.push_back(AddItem(QStringLiteral("S") + t, t));
        Translator.acTranslateExecute();
        QStringList values;
        for (TNodeHandle r : rows)
            values << Value(r);
        EXPECT_EQ(values.join(u'|'), QString::fromUtf8(c.Values)) << c.Name;
        ASSERT_EQ(Prompts.Asked.size(), 1u) << c.Name;
        const TScriptedUserPrompts::TAsked &asked = Prompts.Asked.front();
        EXPECT_TRUE(asked.text.startsWith(QString::fromUtf8(c.Prompt))) << c.Name << asked.text;
        EXPECT_EQ(asked.text.contains(QStringLiteral("Do you want to translate the rest")), c.Question) << c.Name;
        EXPECT_EQ(asked.options.Buttons.Contains(TMsgDlgBtn::mbNo), c.Question) << c.Name;
        ASSERT_FALSE(Translator.Errors.empty());
        EXPECT_EQ(Translator.Errors.front().ID, QStringLiteral("S") + c.Texts[1]) << c.Name;
        EXPECT_FALSE(IsBatchRunning());
        EXPECT_EQ(Translator.StopCaption, QStringLiteral("Close"));
    }
    EXPECT_EQ(Sources.Selected, 0) << "the source asking for a key is selected";
    EXPECT_EQ(View.Shown.back(), QStringLiteral("focus sources"));
}

// Rows deleted while events are processed (by the user between items, or
// by an extension during the engine's call) are skipped; the batch flag
// holds meanwhile, so list changes are refused.
TEST_F(TAutoTranslate, RowsDeletedMidRun)
{
    TwoLanguages();
    std::vector<TNodeHandle> rows;
    bool flagSeen = false, reloadRefused = false;
    AddScriptRow(QStringLiteral("Svc"), [&](const QString &, const QString &, TranslationSource *, const QString &,
                                            QString &result, const QString &text) {
        flagSeen = IsBatchRunning();
        QString one;
        Sources.Selected = 0;
        reloadRefused = !Sources.LoadDictionaries() && !Translator.acTranslateEnabled() &&
                        !Translator.AutoTranslateItem(false, true, one, false) && !Sources.acATDnEnabled() &&
                        !Sources.miATAPIKeyClick(QString()) && !Sources.WriteDictionaryCopy(S, {}, {}) &&
                        !Sources.miSaveAsDictionaryClick(S);
        if (text == u"b")
            S.vstLangs.DeleteNode(rows[1]); // the row being translated
        result = text + u'!';
        return 0;
    });
    for (const char *t : {"a", "b", "c", "d"})
        rows.push_back(AddItem(QStringLiteral("S") + QString::fromLatin1(t), QString::fromLatin1(t)));
    View.OnProcessEvents = [&](int n) {
        if (n == 3)
            S.vstLangs.DeleteNode(rows[3]); // between items
    };
    Translator.acTranslateExecute();
    EXPECT_TRUE(flagSeen);
    EXPECT_TRUE(reloadRefused);
    EXPECT_EQ(Value(rows[0]), QStringLiteral("a!"));
    EXPECT_FALSE(S.vstLangs.IsValid(rows[1]));
    EXPECT_EQ(Value(rows[2]), QStringLiteral("c!"));
    EXPECT_FALSE(S.vstLangs.IsValid(rows[3]));
    EXPECT_EQ(Translator.TranslatedInfo, QStringLiteral("Translated items: 2 / 2"));
    EXPECT_FALSE(IsBatchRunning());
}

// A web service on the loopback: during the engine's pause before a
// request, rows are deleted through the model, as an extension could: the
// row whose request is about to go, and a later one. Both are skipped and
// never stored into; the other rows are translated.
TEST_F(TAutoTranslate, RowsDeletedDuringTheWebPause)
{
    TwoLanguages();
    TLoopbackHttpServer server(EchoTranslation);
    ASSERT_TRUE(server.Ok());
    AddWebRow(server.Url("/get?q=$TEXT$"));
    std::vector<TNodeHandle> rows;
    for (const char *t : {"a", "b", "c", "d", "e"})
        rows.push_back(AddItem(QStringLiteral("S") + QString::fromLatin1(t), QString::fromLatin1(t)));
    // Two pauses of 100 ms before each request from the second row on;
    // the pump only counts them.
    AppSettings.TranslateWebSrvWaitInterval = 100;
    int pauses = 0;
    SetTranslatePump({[](int) {}, [&] {
                          ++pauses;
                          if (pauses == 1)
                              S.DeleteItemNodes({rows[1]}); // "b": its own pause
                          if (pauses == 3)
                              S.DeleteItemNodes({rows[3]}); // "d": during the pause of "c"
                      }});

    Translator.acTranslateExecute();

    EXPECT_EQ(Value(rows[0]), QStringLiteral("a!"));
    EXPECT_FALSE(S.vstLangs.IsValid(rows[1]));
    EXPECT_EQ(Value(rows[2]), QStringLiteral("c!"));
    EXPECT_FALSE(S.vstLangs.IsValid(rows[3]));
    EXPECT_EQ(Value(rows[4]), QStringLiteral("e!"));
    EXPECT_TRUE(Translator.Errors.empty());
    EXPECT_EQ(Translator.TranslatedInfo, QStringLiteral("Translated items: 3 / 3"));
    EXPECT_EQ(Translator.Status, QStringLiteral("Done"));
    EXPECT_EQ(pauses, 6) << "b, c and e paused; d never reached the engine";
    std::vector<std::string> asked;
    for (const TRecordedRequest &r : server.Requests())
        asked.push_back(r.Target);
    EXPECT_EQ(asked, (std::vector<std::string>{"/get?q=a", "/get?q=b", "/get?q=c", "/get?q=e"}));
    EXPECT_FALSE(IsBatchRunning());
    EXPECT_FALSE(Translator.Running());
    EXPECT_FALSE(AppSettings.TranslateWebSrvWait);
}

// The stop button during a run ends it before the next item; the status
// keeps that item's ID.
TEST_F(TAutoTranslate, AbortBeforeTheNextItem)
{
    TwoLanguages();
    AddDictRow(DictProject);
    const TNodeHandle first = AddItem("SFile", "File");
    const TNodeHandle second = AddItem("SOpen", "Open");
    bool stopHides = true;
    View.OnProcessEvents = [&](int n) {
        if (n == 2)
            stopHides = Translator.sbStopAutoTransClick();
    };
    Translator.acTranslateExecute();
    EXPECT_FALSE(stopHides) << "during a run the button only asks to stop";
    EXPECT_EQ(Value(first), QStringLiteral("Datei"));
    EXPECT_EQ(Value(second), QString());
    EXPECT_EQ(Translator.Status, QStringLiteral("SOpen ..."));
    EXPECT_EQ(Translator.StopCaption, QStringLiteral("Close"));
    EXPECT_TRUE(Translator.sbStopAutoTransClick()) << "after the run it hides the panel";
}

// The focused cell: the choice of source column, the review (Cancel
// discards, OK stores the edited text without the two tags), and the
// messages of the outcome table.
TEST_F(TAutoTranslate, TranslateOneCell)
{
    AddTestLangs(S, {"fr", "en", "de"});
    CurrentProject.DefaultLangCode = QStringLiteral("en");
    AddDictRow(DictProject);
    Sources.Selected = 0;
    const TNodeHandle row = S.AddItemNode(likConstant, QStringLiteral("SX"));
    S.Item(row)->Values[0].Text = QStringLiteral("Fichier");
    S.Item(row)->Values[1].Text = QStringLiteral("File");
    S.SetItemTag(S.Item(row), AutoTranslated, false, 3);
    S.SetItemTag(S.Item(row), Translate, false, 3);
    S.vstLangs.SetFocusedNode(row);
    S.vstLangs.SetFocusedColumn(3);
    S.vstLangs.SetSelected(row, true);
    ASSERT_TRUE(Translator.acTranslateOneEnabled());

    Prompts.Answer(mrCancel);
    QString result;
    EXPECT_FALSE(Translator.AutoTranslateItem(true, true, result, true));
    EXPECT_EQ(Value(row, 3), QString());
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].kind, QStringLiteral("memo"));
    EXPECT_EQ(Prompts.Asked[0].caption, QStringLiteral("dict"));
    EXPECT_EQ(Prompts.Asked[0].text, QStringLiteral("File\r\n\r\nLang en (en) -> Lang de (de):"));

    Prompts.Answer(mrOk, QStringLiteral("Die Datei\r\nzwei"));
    Translator.acTranslateOneExecute();
    EXPECT_EQ(Value(row, 3), QStringLiteral("Die Datei\\nzwei"));
    EXPECT_FALSE(HasTag(row, AutoTranslated, 3));
    EXPECT_FALSE(HasTag(row, Translate, 3));
    EXPECT_TRUE(CurrentProject.Modified);

    // Not interactive, not stored: the item dialog's way.
    EXPECT_TRUE(Translator.AutoTranslateItem(false, false, result, false));
    EXPECT_EQ(result, QStringLiteral("Datei"));
    EXPECT_EQ(Value(row, 3), QStringLiteral("Die Datei\\nzwei"));

    // Half a translation: nothing, and the user is told.
    S.Item(row)->Values[1].Text = QStringLiteral("File\\nnowhere");
    Prompts.Asked.clear();
    EXPECT_FALSE(Translator.AutoTranslateItem(false, true, result, true));
    EXPECT_TRUE(result.isEmpty());
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.endsWith(QStringLiteral("\r\n\r\nNot found")));
    EXPECT_EQ(Value(row, 3), QStringLiteral("Die Datei\\nzwei"));

    // Without the default language's text the first other column is taken.
    S.Item(row)->Values[1].Text.clear();
    EXPECT_FALSE(Translator.AutoTranslateItem(false, false, result, false)) << "fr is not in the dictionary";
}

TEST_F(TAutoTranslate, ErrorListAndReset)
{
    TwoLanguages();
    const TNodeHandle a = AddItem("SA", "a", {}, likConstant, false);
    const TNodeHandle b = AddItem("SB", "b", {}, likConstant, true);
    Translator.AddATError(QStringLiteral("SA"), str_notfound, a);
    Translator.AddATError(QStringLiteral("SB"), str_notfound, b);
    EXPECT_TRUE(Translator.FocusErrorRow(0));
    EXPECT_EQ(S.vstLangs.FocusedNode(), a);
    EXPECT_EQ(S.vstLangs.GetSelectedNodes(), std::vector<TNodeHandle>{a});
    S.vstLangs.DeleteNode(b);
    EXPECT_FALSE(Translator.FocusErrorRow(1)) << "a deleted row is not focused";
    EXPECT_EQ(S.vstLangs.FocusedNode(), a);

    Translator.ResetATPanel();
    EXPECT_TRUE(Translator.Errors.empty());
    EXPECT_EQ(Translator.StatusCaption, QStringLiteral("No items found for this view"));
    EXPECT_TRUE(Translator.Status.isEmpty());
    EXPECT_TRUE(Translator.TranslatedInfo.isEmpty());
}

TEST(FormatLangText, FillsInOrder)
{
    EXPECT_EQ(FormatLangText(QStringLiteral("%s -> %s (%d)\\n"), {"a%s", "b", "3"}), QStringLiteral("a%s -> b (3)\r\n"));
}
