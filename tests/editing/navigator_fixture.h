/*
 * Builds a small translation project in memory and reads the navigator tree and the grid back as
 * short strings that a test can compare at once. SetUp empties the shared mask lists, fills the
 * state with tags, languages and files, and then resets the navigator; tests add rows with Add and
 * check them through the dump helpers. The current project, the bookmarks and the mask lists are
 * global, so TearDown restores or clears them for the next test.
 */
#pragma once
// A small project over a main state with the navigator and the filter:
// two language columns (de, fr) with one file each, one source file, the
// built-in tags, and helpers to add items and read the tree back.
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "tests/common/MainStateTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>

struct TNavigatorFixture : ::testing::Test
{
    // The order of these members matters: the navigator is built on S and the filter on both, so S
    // must be constructed first and destroyed last.
    TMainState S;
    TNavigator N{S};
    TItemsFilter F{S, N};
    TScriptedUserPrompts Prompts;
    // Declared after Prompts, so the scope ends before the object it points to is destroyed.
    TUserPromptsScope PromptsScope{&Prompts};
    TNodeHandle Translate, DoNotSave;
    TNodeHandle De, Fr, Src;
    TProjectInfo SavedProject;

    void SetUp() override
    {
        // Kept so that a test may change the global project freely; TearDown writes it back.
        SavedProject = CurrentProject;
        ClearBookmarks();
        for (TStringList *l : {&NavigPropertyMasks, &NavigConstantMasks, &NavigMessageMasks, &NavigAllMasks})
            l->Clear();
        Translate = S.AddTagNode("translate", 0xFF, {}, "To translate", false, false);
        DoNotSave = S.AddTagNode("donotsave", 0xFF00, {}, "Do not save", false, true);
        // The order fixes the columns: "de" is Values[0] and "fr" is Values[1], which Add relies
        // on.
        AddTestLangs(S, {"de", "fr"});
        De = AddTestLangFile(S, "main", "de");
        Fr = AddTestLangFile(S, "main", "fr");
        for (TNodeHandle h : {De, Fr}) {
            S.vstLangFiles.SetCheckType(h, TCheckType::ctCheckBox);
            S.vstLangFiles.SetCheckState(h, TCheckState::csCheckedNormal);
        }
        S.vstVCL.AddChild(NoNode, &Src)->FileName = "Unit1.dfm";
        S.vstVCL.SetCheckState(Src, TCheckState::csCheckedNormal);
        // Comes last, when the tags, languages and files are all in place.
        N.ResetNavigator();
    }
    void TearDown() override
    {
        CurrentProject = SavedProject;
        ClearBookmarks();
        for (TStringList *l : {&NavigPropertyMasks, &NavigConstantMasks, &NavigMessageMasks, &NavigAllMasks})
            l->Clear();
    }

    // An item with values "de"/"fr" bound to the files when not empty.
    TNodeHandle Add(const QString &id, TLangItemKind kind = likProperty, const QString &de = {},
                    const QString &fr = {})
    {
        const TNodeHandle row = S.AddItemNode(kind, id);
        TLangItem *item = S.Item(row);
        item->Values[0].Text = de;
        // An empty text is left without a file, so Add("X") gives a row with both columns unbound.
        item->Values[0].LangFile = de.isEmpty() ? NoNode : De;
        item->Values[1].Text = fr;
        item->Values[1].LangFile = fr.isEmpty() ? NoNode : Fr;
        return row;
    }
    TNodeHandle Row(const QString &id) const { return S.FindItemByID(id); }
    TLangItem *Item(const QString &id) const { return S.Item(Row(id)); }

    // The components subtree as "Form(count)[Comp(count) ...] ...".
    QString PropsDump() const
    {
        // Two captions under one form read "TForm1(2)[Label1(1) Label2(1)]", if the nodes carry
        // these names and counts. Forms and components keep their tree order.
        QStringList forms;
        const TNodeHandle props = N.FindNavigNodeByKind(nikProps);
        for (TNodeHandle f = S.vstNavig.GetFirstChild(props); f; f = S.vstNavig.GetNextSibling(f)) {
            const TNavigItem *r = S.vstNavig.Data(f);
            // Other kinds of node directly under the components node are left out of the dump.
            if (r->Kind != nikForm)
                continue;
            QStringList comps;
            for (TNodeHandle c = S.vstNavig.GetFirstChild(f); c; c = S.vstNavig.GetNextSibling(c))
                comps << QStringLiteral("%1(%2)").arg(N.NodeText(c)).arg(S.vstNavig.Data(c)->Count);
            forms << QStringLiteral("%1(%2)[%3]").arg(N.NodeText(f)).arg(r->Count).arg(comps.join(u' '));
        }
        return forms.join(u' ');
    }
    // IDs of the visible rows, in grid order.
    QString VisibleIDs() const
    {
        QStringList ids;
        S.vstLangs.ForEachTop([&](TVTNode *n, const TLangItem &item) {
            if (n->IsVisible())
                ids << item.ID;
        });
        return ids.join(u' ');
    }
    QString AllIDs() const
    {
        QStringList ids;
        S.vstLangs.ForEachTop([&](TVTNode *, const TLangItem &item) { ids << item.ID; });
        return ids.join(u' ');
    }
    QString LastMessage() const
    {
        // Searches from the newest prompt back and passes over input prompts; the result is empty
        // when no message was shown.
        for (auto it = Prompts.Asked.rbegin(); it != Prompts.Asked.rend(); ++it)
            if (it->kind == QLatin1String("message"))
                return it->text;
        return {};
    }
};
