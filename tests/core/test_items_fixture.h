/*
 * Builds a TMainState for the grid tests and connects it to small fakes for the language-file
 * search, the navigator and the application events. SetUp hands the fakes to the state and then
 * adds the tag nodes, whose handles are kept for the tests to compare with. The navigator fake
 * counts its calls and the event fake records them, so a test can check what the state told its
 * surroundings.
 */
#pragma once
// A main state with the grid's ID column, the built-in tags and a
// language-file list finder, for the items and tags tests.
#include "core/MainState.h"
#include "tests/common/MainStateTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>

class TFakeLangFiles : public ILangFileListLink
{
public:
    explicit TFakeLangFiles(TMainState &s) : S(s) {}
    TNodeHandle FindLangFileByLangCode(const QString &code, TNodeHandle start, const QString &fileID) override
    {
        // The search begins behind start, or with the first file when start is empty, and doesn't
        // wrap around: with files A, B and C and start at B only C is looked at. A start that
        // isn't in the list gives NoNode.
        bool started = !start;
        for (TNodeHandle h = S.vstLangFiles.GetFirst(); h; h = S.vstLangFiles.GetNext(h)) {
            if (!started) {
                started = h == start;
                continue;
            }
            const TLangFileInfo *f = S.vstLangFiles.Data(h);
            // An empty fileID accepts a file of any ID.
            if (f->LangCode.compare(code, Qt::CaseInsensitive) == 0 &&
                (fileID.isEmpty() || f->FileID.compare(fileID, Qt::CaseInsensitive) == 0))
                return h;
        }
        return NoNode;
    }
    TMainState &S;
};

class TFakeNavigator : public INavigatorLink
{
public:
    void UpdateItemNavigNodes(TNodeHandle) override { ++Updated; }
    void ReleaseItemNavigNodes(TNodeHandle) override { ++Released; }
    int Updated = 0, Released = 0;
};

class TFakeEvents : public IAppEvents
{
public:
    bool FireAppEvent(const QString &id, const QString &param, TNodeHandle) override
    {
        // The event is recorded before the answer is worked out, so refused events show up in
        // Fired too.
        Fired << id + u':' + param;
        return !Refuse.contains(id);
    }
    QStringList Fired;
    QStringList Refuse;
};

struct TGridFixture : ::testing::Test
{
    TMainState S;
    TFakeLangFiles Files{S};
    TFakeNavigator Navigator;
    TFakeEvents Events;
    TNodeHandle Translate, AutoTranslated, DoNotLocalize, NoConsts, Comment, Imported;

    void SetUp() override
    {
        S.SetLangFileListLink(&Files);
        S.SetNavigatorLink(&Navigator);
        S.SetAppEvents(&Events);
        Translate = S.AddTagNode("translate", 0xFF, {}, "To translate", false, false);
        AutoTranslated = S.AddTagNode("autotranslated", 0xFF00, {}, "Auto", false, false);
        DoNotLocalize = S.AddTagNode("donotlocalize", 0xFF0000, {}, "Do not localize", false, true);
        NoConsts = S.AddTagNode("noconsts", 0xFF0000, {}, "No consts", false, true);
        Imported = S.AddTagNode("imported", 0xFF0000, {}, "Imported", false, false);
        Comment = S.AddTagNode("comment", 0xC0C0C0, {}, "comment", true, true);
    }
    void Langs(std::initializer_list<const char *> codes) { AddTestLangs(S, codes); }
    TNodeHandle AddFile(const QString &fileID, const QString &code) { return AddTestLangFile(S, fileID, code); }
    TLangItem *NewItem(const QString &id, TLangItemKind kind = likConstant, TNodeHandle *row = nullptr)
    {
        const TNodeHandle h = S.AddItemNode(kind, id);
        // The handle is passed out only on request; many tests need just the item.
        if (row)
            *row = h;
        return S.Item(h);
    }
    static bool Has(const TLangItem *item, int column, TNodeHandle tag)
    {
        // Column 2 reads Values[1]. The index isn't checked, so column must lie between 1 and the
        // number of values.
        return item->Values[size_t(column - 1)].Tags.Contains(tag);
    }
};
