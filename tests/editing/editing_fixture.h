#pragma once
// A main state with language columns, files and the fakes the editing
// commands talk to: a recording event sink (with in/out texts), a scripted
// item dialog, scripted prompts and a clipboard in a string.
#include "core/UserPrompts.h"
#include "editing/Clipboard.h"
#include "editing/ItemCommands.h"
#include "tests/core/test_items_fixture.h"

#include <functional>

// Records every event as "ID:param"; refuses the IDs in Refuse; OnEvent
// runs inside the dispatch (an extension at work).
class TRecordingEvents : public IAppEvents, public IAppEventValues
{
public:
    bool FireAppEvent(const QString &id, const QString &param, TNodeHandle node) override
    {
        QString none;
        return Dispatch(id, param, node, none);
    }
    bool DispatchAppEvent(const QString &id, const QString &param, TNodeHandle node, QString &value) override
    {
        return Dispatch(id, param, node, value);
    }
    QStringList Fired;
    QStringList Refuse;
    std::function<void(const QString &id, TNodeHandle node, QString &value)> OnEvent;

private:
    bool Dispatch(const QString &id, const QString &param, TNodeHandle node, QString &value)
    {
        Fired << id + u':' + param;
        if (OnEvent)
            OnEvent(id, node, value);
        return !Refuse.contains(id);
    }
};

class TScriptedItemDialog : public IItemDialog
{
public:
    std::function<bool(TMainState &, TItemDialogArgs &)> Run;
    int Runs = 0;
    TItemDialogArgs Last;
    bool EditLangItem(TMainState &state, TItemDialogArgs &args) override
    {
        ++Runs;
        Last = args;
        const bool ok = Run ? Run(state, args) : false;
        return ok;
    }
};

class TStringClipboard : public IClipboard
{
public:
    QString Content;
    bool HasText() const override { return !Content.isEmpty(); }
    QString Text() const override { return Content; }
    void SetText(const QString &text) override { Content = text; }
};

struct TEditingFixture : TGridFixture
{
    TRecordingEvents Recorder;
    TScriptedUserPrompts Prompts;
    TUserPromptsScope PromptsScope{&Prompts};
    TItemCommands Commands{S};
    TScriptedItemDialog Dialog;

    void SetUp() override
    {
        TGridFixture::SetUp();
        S.SetAppEvents(&Recorder);
        Commands.SetEventValues(&Recorder);
        Commands.SetItemDialog(&Dialog);
        ClearBookmarks();
    }
    // Rows with these IDs (constants), one value per column "<id>-<code>".
    std::vector<TNodeHandle> Rows(std::initializer_list<const char *> ids, TLangItemKind kind = likConstant)
    {
        std::vector<TNodeHandle> rows;
        for (const char *id : ids) {
            TNodeHandle h;
            TLangItem *item = NewItem(id, kind, &h);
            for (size_t c = 0; c < item->Values.size(); ++c)
                item->Values[c].Text = QString(id) + u'-' + S.ColumnLangCode(int(c) + 1);
            rows.push_back(h);
        }
        return rows;
    }
    void Select(const std::vector<TNodeHandle> &rows)
    {
        S.vstLangs.ClearSelection();
        for (TNodeHandle h : rows)
            S.vstLangs.SetSelected(h, true);
    }
    QStringList IDs() const
    {
        QStringList ids;
        S.vstLangs.ForEachTop([&](TVTNode *, const TLangItem &item) { ids << item.ID; });
        return ids;
    }
    TNodeHandle NavigNode(TNavigItemKind kind, const QString &formID = {}, TNodeHandle parent = NoNode)
    {
        TNodeHandle h;
        TNavigItem *n = S.vstNavig.AddChild(parent, &h);
        n->Kind = kind;
        n->FormID = formID;
        return h;
    }
    // A snapshot of the grid (IDs, values with files and tags, selection)
    // to show that a refused or cancelled command changed nothing.
    QString Snapshot() const
    {
        QString s;
        S.vstLangs.ForEachTop([&](TVTNode *n, const TLangItem &item) {
            s += item.ID + (n->IsSelected() ? u'*' : u' ');
            for (const TLangItemTextValue &v : item.Values) {
                s += u'|' + v.Text + u'@' + QString::number(v.LangFile.Value);
                for (TNodeHandle t : v.Tags)
                    s += u'#' + QString::number(t.Value);
            }
            s += u'\n';
        });
        return s;
    }
};
