// Times the item commands on a large grid (100,000 items x 30 language
// columns, every value bound to a file): duplicating 10,000 selected rows,
// deleting 50,000, clearing a column, copying every row and pasting the
// copy by IDs into another column, and replacing a common word in every
// visible cell without asking.
#include "core/UserPrompts.h"
#include "editing/Clipboard.h"
#include "editing/FindText.h"
#include "editing/ItemCommands.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// The selections in main are written for this number: 10,000 rows at step 10 and 50,000 at step 2
// each span 100,000 rows.
constexpr int ItemCount = 100000;
constexpr int LangCount = 30;

// Keeps the copied text in memory, so copying and pasting are timed without the desktop's
// clipboard and need no window system.
class TStringClipboard : public IClipboard
{
public:
    QString Content;
    bool HasText() const override { return !Content.isEmpty(); }
    QString Text() const override { return Content; }
    void SetText(const QString &text) override { Content = text; }
};

// The language-file list's look-up by code, as a hash.
class TFileByCode : public ILangFileListLink
{
public:
    QHash<QString, TNodeHandle> Files;
    // The hash holds one file per code, so a search continued from a file already found ends at
    // once with NoNode. An unknown code gives a default handle.
    TNodeHandle FindLangFileByLangCode(const QString &code, TNodeHandle start, const QString &) override
    {
        return start ? NoNode : Files.value(code);
    }
};

void Print(const char *name, double seconds)
{
    std::printf("%s: %.3f s\n", name, seconds);
}

// Fills the grid and the list of language files. Both must be empty and the hash cleared, which is
// why main does so before calling this a second time.
void Build(TMainState &s, TFileByCode &byCode)
{
    TVTUpdateGuard update(s.vstLangs);
    s.ReserveLangColumns(LangCount);
    std::vector<TNodeHandle> files;
    for (int c = 0; c < LangCount; ++c) {
        s.AddLangColumn(QStringLiteral("l%1").arg(c), QStringLiteral("Language %1").arg(c), false, false);
        TNodeHandle h;
        TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
        f->FileID = QStringLiteral("Main");
        f->LangCode = QStringLiteral("l%1").arg(c);
        files.push_back(h);
        byCode.Files.insert(f->LangCode, h);
    }
    s.vstLangFiles.SetFocusedNode(files.front());
    for (int i = 0; i < ItemCount; ++i) {
        // Item 123 becomes Form2.Component123.Caption. The running number keeps the IDs distinct,
        // which pasting by IDs relies on.
        TLangItem *item = s.Item(s.AddItemNode(likProperty, QStringLiteral("Form%1.Component%2.Caption").arg(i / 50).arg(i)));
        for (int c = 0; c < LangCount; ++c) {
            item->Values[size_t(c)].Text = QStringLiteral("Text %1 in %2").arg(i).arg(c);
            item->Values[size_t(c)].LangFile = files[size_t(c)];
        }
    }
}

// Replaces the selection with up to count rows, step apart, and stops early at the end of the
// grid. From 0 with count 10000 and step 10 it picks rows 0, 10 and so on up to 99990.
void SelectRange(TMainState &s, int from, int count, int step)
{
    s.vstLangs.ClearSelection();
    for (int i = from, n = 0; n < count && i < s.vstLangs.RootNodeCount(); i += step, ++n)
        s.vstLangs.SetSelected(s.vstLangs.ChildAt(NoNode, i), true);
}

} // namespace

int main()
{
    TScriptedUserPrompts prompts;
    TUserPromptsScope promptsScope(&prompts);
    TMainState s;
    s.AddTagNode(QStringLiteral("translate"), 0xFF, {}, {}, false, false);
    TFileByCode byCode;
    s.SetLangFileListLink(&byCode);
    Build(s, byCode);
    TItemCommands commands(s);
    TStringClipboard clip;
    TClipboardCommands clipboard(commands, &clip);
    TFindText find(commands);
    QElapsedTimer t;

    SelectRange(s, 0, 10000, 10);
    t.start();
    const int copies = commands.acDuplicateExecute();
    Print("duplicate 10000", t.elapsed() / 1000.0);

    // The grid now has 110,000 rows with the copies, so 50,000 rows at step 2 fit, the last being
    // row 99998.
    SelectRange(s, 0, 50000, 2);
    // The answer has to be in place before the command runs, because the command asks for it while
    // it works.
    prompts.Answer(mrYes);
    t.restart();
    const int deleted = commands.acDeleteExecute();
    Print("delete 50000", t.elapsed() / 1000.0);

    // Back to 100,000 rows for the column commands.
    s.vstLangs.Clear();
    s.vstLangFiles.Clear();
    // The hash still holds handles of the nodes just cleared; they must not outlive them.
    byCode.Files.clear();
    Build(s, byCode);
    SelectRange(s, 0, ItemCount, 1);
    // Grid columns count one higher than the index into Values: column 5 is Values[4], and column
    // 7 below is Values[6].
    s.vstLangs.SetFocusedColumn(5);
    t.restart();
    const int cleared = commands.ClearValues(true);
    Print("clear column", t.elapsed() / 1000.0);

    s.vstLangs.SetFocusedColumn(7);
    t.restart();
    clipboard.acCopyExecute();
    Print("copy 100000", t.elapsed() / 1000.0);
    s.vstLangs.SetFocusedColumn(5);
    // With no row selected, the paste has only the copied IDs and the focused column to go by.
    s.vstLangs.ClearSelection();
    t.restart();
    const TNodeHandle pasted = clipboard.acPasteByIDsExecute();
    Print("paste by IDs 100000", t.elapsed() / 1000.0);

    find.ShowFindDialog();
    find.ReplaceMode = true;
    find.Ask = false;
    find.SearchInIDs = false;
    // Lower case, while the cells hold "Text": the expected count is reached only if the search
    // ignores case.
    find.FindText = QStringLiteral("text");
    find.ReplaceText = QStringLiteral("Word");
    prompts.Answer(mrOk);
    t.restart();
    const int replaced = find.FindNextItem(false);
    Print("replace in every cell", t.elapsed() / 1000.0);

    // Row 3 shows the whole chain in one cell: "Text 3 in 4" was cleared, "Text 3 in 6" was pasted
    // from column 7, and the replacement made it "Word 3 in 6". Each of the 3,000,000 cells
    // contains the word once, including the column refilled by the paste, so a smaller count means
    // that a step missed cells.
    const bool ok = copies == 10000 && deleted == 50000 && cleared == ItemCount && pasted &&
                    s.Item(s.vstLangs.ChildAt(NoNode, 3))->Values[4].Text == QStringLiteral("Word 3 in 6") &&
                    replaced == ItemCount * LangCount;
    if (!ok)
        std::printf("error: copies %d, deleted %d, cleared %d, replaced %d\n", copies, deleted, cleared, replaced);
    return ok ? 0 : 1;
}
