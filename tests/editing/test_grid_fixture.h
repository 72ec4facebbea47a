/*
 * Sets up a TGridDisplay and a TGridEdit on the shared state S, ready for tests to edit rows.
 * Tests steer TTextEvents through Refuse and Replace and read what happened from Fired and Texts.
 * CurrentProject and DoNotSaveTag outlive a test, so they are reset both before and after it.
 */
#pragma once
// The items fixture of the core tests with checked language and source
// files and an event sink that can change the in/out text of an edit.
#include "tests/core/test_items_fixture.h"

#include "core/UserPrompts.h"
#include "editing/GridDisplay.h"
#include "editing/GridEdit.h"

class TTextEvents : public IAppEvents
{
public:
    bool FireAppEvent(const QString &id, const QString &param, TNodeHandle) override
    {
        // Recorded before the answer is worked out, so refused events appear in Fired too.
        Fired << id + u':' + param;
        return !Refuse.contains(id);
    }
    bool FireAppEventText(const QString &id, const QString &param, TNodeHandle node, QString &text) override
    {
        // Keeps the text as it came in, before Replace can overwrite it.
        Texts << text;
        if (Replace.contains(id))
            text = Replace.value(id);
        // A replaced text can still be refused, as both lists are looked up under the same event
        // name.
        return FireAppEvent(id, param, node);
    }
    QStringList Fired, Texts, Refuse;
    QHash<QString, QString> Replace;
};

struct TDisplayFixture : TGridFixture
{
    TTextEvents TextEvents;
    // Members are built in the order declared, so Display must come before Edit and Prompts before
    // PromptsScope.
    TGridDisplay Display{S};
    TGridEdit Edit{Display};
    TScriptedUserPrompts Prompts;
    TUserPromptsScope PromptsScope{&Prompts};
    TNodeHandle FileEN, FileDE, Source;

    void SetUp() override
    {
        TGridFixture::SetUp();
        S.SetAppEvents(&TextEvents);
        CurrentProject = TProjectInfo();
        CurrentProject.FileName = "/p/test.zpj";
        DoNotSaveTag = NoNode;
        Langs({"en", "de"});
        FileEN = AddFile("main", "en");
        FileDE = AddFile("main", "de");
        S.vstLangFiles.SetCheckState(FileEN, TCheckState::csCheckedNormal);
        S.vstLangFiles.SetCheckState(FileDE, TCheckState::csCheckedNormal);
        TVCLFileInfo *src = S.vstVCL.AddChild(NoNode, &Source);
        src->FileName = "Unit1.dfm";
        S.vstVCL.SetCheckState(Source, TCheckState::csCheckedNormal);
    }
    void TearDown() override
    {
        CurrentProject = TProjectInfo();
        DoNotSaveTag = NoNode;
    }
    // A row with values en/de bound to the checked files.
    TNodeHandle Row(const QString &id, const QString &en, const QString &de = {}, TLangItemKind kind = likConstant)
    {
        TNodeHandle h;
        TLangItem *item = NewItem(id, kind, &h);
        // A value without text gets no file, so Row("Item", "Hello") leaves German unbound.
        item->Values[0] = {en, en.isEmpty() ? NoNode : FileEN, {}};
        item->Values[1] = {de, de.isEmpty() ? NoNode : FileDE, {}};
        return h;
    }
    QStringList IDs() const
    {
        QStringList ids;
        S.vstLangs.ForEachTop([&](TVTNode *, const TLangItem &item) { ids << item.ID; });
        return ids;
    }
};
