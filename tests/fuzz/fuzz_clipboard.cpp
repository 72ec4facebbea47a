// Paste of arbitrary clipboard text (zel_data, plain lines, form text
// without an importer) by IDs and by rows: it must never crash, never add
// or remove a row, and only ever change the focused column.
#include "core/UserPrompts.h"
#include "editing/Clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TFuzzClipboard : public IClipboard
{
public:
    QString Content;
    bool HasText() const override { return !Content.isEmpty(); }
    QString Text() const override { return Content; }
    void SetText(const QString &text) override { Content = text; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TScriptedUserPrompts prompts; // every question cancelled
    TUserPromptsScope scope(&prompts);
    TMainState s;
    s.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    s.AddLangColumn(QStringLiteral("de"), QStringLiteral("German"), false, false);
    for (const char *id : {"A", "b", "Form1.Label1.Caption", "zel_1"}) {
        TLangItem *item = s.Item(s.AddItemNode(likConstant, QString::fromLatin1(id)));
        item->Values[0].Text = QStringLiteral("keep");
    }
    s.vstLangs.SetVisible(s.vstLangs.ChildAt(NoNode, 1), false);
    s.vstLangs.SetFocusedColumn(2);
    s.vstLangs.SetFocusedNode(s.vstLangs.ChildAt(NoNode, 2));
    TItemCommands commands(s);
    TFuzzClipboard clip;
    TClipboardCommands clipboard(commands, &clip);
    clip.Content = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    clipboard.acPasteByIDsExecute();
    clipboard.acPasteByRowsExecute();
    if (s.vstLangs.RootNodeCount() != 4)
        std::abort();
    s.vstLangs.ForEachTop([](TVTNode *, const TLangItem &item) {
        if (item.Values[0].Text != QStringLiteral("keep"))
            std::abort();
    });
    return 0;
}
