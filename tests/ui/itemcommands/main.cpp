// Writes screenshots of the item and find dialogs to the folder given
// (default "itemcommands-shots"): the item dialog for a property with
// tags, for a new item and without language columns; the find dialog in
// find and in replace mode.
//   xvfb-run -a build/tests/ui/itemcommands/ui_itemcommands_shots out/
#include "editing/ui/FindTextDialog.h"
#include "editing/ui/ItemDialogForm.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

// Prepares items in a TMainState and photographs the two dialogs that work on them. Shot wraps one
// row in arguments, model and item form, and hands the form to Save, which shows it, lets it
// paint, grabs it and hides it again. The find dialog goes to Save directly, once for each mode.
// Tags and language columns have to be in the state before the items that use them are tagged or
// shown.
bool Save(QWidget &w, const QString &file)
{
    w.show();
    QApplication::processEvents();
    const bool ok = w.grab().save(file);
    w.hide();
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return ok;
}

// Registers the tags by ID; main later sets "translate" and "imported" on an item through these
// IDs.
void AddTags(TMainState &s)
{
    s.AddTagNode(QStringLiteral("translate"), 0x0000FF, {}, QStringLiteral("Translate"), true, false);
    s.AddTagNode(QStringLiteral("autotranslated"), 0x00C000, {}, QStringLiteral("Translated automatically"), true,
                 false);
    s.AddTagNode(QStringLiteral("donotlocalize"), 0x808080, {}, QStringLiteral("Do not localize"), true, true);
    s.AddTagNode(QStringLiteral("imported"), 0xC08000, {}, QStringLiteral("Imported"), true, false);
}

// The tag states are read from the item at this moment for the given column, so tags must be set
// before the call. The form is declared after its model and is therefore destroyed before it.
bool Shot(TMainState &s, TNodeHandle row, int column, TNodeHandle proposal, const QString &file)
{
    TItemDialogArgs args;
    args.Row = row;
    args.Column = column;
    args.ProposedFile = proposal;
    args.Tags = s.ListItemTagStates(s.Item(row), column);
    TItemDialogModel model(s, args);
    TfrmLngItem form(model);
    return Save(form, file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("itemcommands-shots");
    QDir().mkpath(dir);
    bool ok = true;

    TMainState s;
    AddTags(s);
    // The order of these calls fixes the column numbers used below: English is 1 and German is 2.
    s.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    s.AddLangColumn(QStringLiteral("de"), QStringLiteral("German"), false, false);
    TNodeHandle en, de, src;
    TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &en);
    f->FileID = QStringLiteral("Main");
    f->LangCode = QStringLiteral("en");
    f = s.vstLangFiles.AddChild(NoNode, &de);
    f->FileID = QStringLiteral("Main");
    f->LangCode = QStringLiteral("de");
    s.vstVCL.AddChild(NoNode, &src)->DisplayName = QStringLiteral("Main.dfm");

    TNodeHandle prop;
    TLangItem *item = s.Item(prop = s.AddItemNode(likProperty, QStringLiteral("TfrmMain.btnOpen.Caption")));
    item->SourceFile = src;
    item->SourceValue = QStringLiteral("&Open...");
    // Values counts from 0 without the ID column, so index 1 is German, column 2. The English
    // value stays empty.
    item->Values[1] = {QStringLiteral("Ö&ffnen...\\nmit zwei Zeilen"), de, {}};
    item->Comment = QStringLiteral("The main toolbar button");
    // Both tags go on column 2, the column the next picture opens.
    s.SetItemTagByID(item, QStringLiteral("translate"), false, 2);
    s.SetItemTagByID(item, QStringLiteral("imported"), false, 2);
    // The &= operator evaluates Shot in every case, so a failed picture does not prevent the next
    // ones.
    ok &= Shot(s, prop, 2, NoNode, dir + QStringLiteral("/item-property-tags.png"));

    // A bare new row without values; the English file is passed as the proposed one for column 1.
    TNodeHandle fresh = s.AddItemNode(likConstant, QStringLiteral("zel_"));
    ok &= Shot(s, fresh, 1, en, dir + QStringLiteral("/item-new.png"));

    // A second state with no tags and no language columns, which leaves only column 0 to open.
    TMainState bare;
    TNodeHandle constant = bare.AddItemNode(likConstant, QStringLiteral("zel_msg_hello"));
    ok &= Shot(bare, constant, 0, NoNode, dir + QStringLiteral("/item-no-languages.png"));

    TItemCommands commands(s);
    TFindText find(commands);
    find.FindHistory = {QStringLiteral("Open"), QStringLiteral("Cancel")};
    find.FindText = QStringLiteral("Open");
    find.ReplaceText = QStringLiteral("Öffnen");
    TfrmFindText *dialog = TfrmFindText::Instance(find);
    dialog->ShowMode(false);
    ok &= Save(*dialog, dir + QStringLiteral("/find.png"));
    dialog->ShowMode(true);
    ok &= Save(*dialog, dir + QStringLiteral("/replace.png"));
    // Deleted by hand while find and commands, which it was built on, are still alive.
    delete dialog;
    return ok ? 0 : 1;
}
