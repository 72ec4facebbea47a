// Writes screenshots of the items grid to the folder given (default
// "grid-shots"): a small project with tag marks, the source-sync bars, a
// bookmark, grey italic source values, the bold default language, a
// multi-line value, and the empty-grid box in its three texts.
//   xvfb-run -a build/tests/ui/grid/ui_grid_shots out/
#include "editing/ui/ItemsGrid.h"

#include "core/GlobalUtils.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

// Fills a main state in memory with a small translation project, shows the items grid over it and
// saves five pictures as the state or the project changes. Build writes not only to State but also
// to the globals CurrentProject and Bookmarks, so the blocks in main depend on resetting these
// between pictures. In each block the state is filled first, then the grid is made on it and
// events are processed, and only then does Save grab the widget.
struct TProject
{
    TMainState State;
    TNodeHandle Files[3];
    TNodeHandle Source;
    TNodeHandle Translate, Auto, Comment, Imported, DoNotSave;

    // Works in a fixed order because later steps use the handles of earlier ones: tags first, then
    // language columns with their files, the source file, the rows, and at last the tags, comment
    // and bookmark on chosen rows.
    void Build()
    {
        // Starts from a fresh record, since the global may still hold what an earlier block left
        // in it.
        CurrentProject = TProjectInfo();
        CurrentProject.FileName = QStringLiteral("/demo/demo.zpj");
        CurrentProject.DefaultLangCode = QStringLiteral("de");
        CurrentProject.ShowSrcSyncInfos = true;
        Translate = State.AddTagNode(QStringLiteral("translate"), RGB(230, 40, 40), {}, QStringLiteral("To translate"),
                                     true, false);
        Auto = State.AddTagNode(QStringLiteral("autotranslated"), RGB(250, 160, 20), {},
                                QStringLiteral("Translated automatically"), true, false);
        Imported = State.AddTagNode(QStringLiteral("imported"), RGB(40, 120, 230), {}, QStringLiteral("Imported"),
                                    true, false);
        Comment = State.AddTagNode(QStringLiteral("comment"), RGB(150, 150, 150), {}, QStringLiteral("Comment"), true,
                                   true);
        DoNotSave = State.AddTagNode(QStringLiteral("donotsave"), RGB(120, 60, 160), {}, QStringLiteral("Do not save"),
                                     true, true);
        const char *codes[] = {"en", "de", "fr"};
        const char *names[] = {"English", "German", "French"};
        // Column, file and value go in step: language i gets header column i + 1, Files[i] and
        // Values[i]. German, for example, is i = 1, so column 2, Files[1] and Values[1].
        for (int i = 0; i < 3; ++i) {
            State.AddLangColumn(codes[i], names[i], false, false);
            TLangFileInfo *f = State.vstLangFiles.AddChild(NoNode, &Files[i]);
            f->LangCode = codes[i];
            f->FileID = QStringLiteral("demo");
            // The French file is not checked: its cells show the source text.
            State.vstLangFiles.SetCheckState(Files[i], i == 2 ? TCheckState::csUncheckedNormal
                                                              : TCheckState::csCheckedNormal);
        }
        // Column 0 holds the item IDs. 190 plus three times 170 makes 700, which fits the 760
        // pixel wide grid of the pictures.
        State.vstLangs.Header().Modify(0, [](TVTColumn &c) { c.Width = 190; });
        for (int i = 1; i <= 3; ++i)
            State.vstLangs.Header().Modify(i, [](TVTColumn &c) { c.Width = 170; });
        TVCLFileInfo *src = State.vstVCL.AddChild(NoNode, &Source);
        src->FileName = QStringLiteral("Unit1.dfm");
        State.vstVCL.SetCheckState(Source, TCheckState::csCheckedNormal);

        // Lives until Build returns, so it spans the adding of the rows and the tagging after it.
        TVTUpdateGuard update(State.vstLangs);
        // Adds one row and returns its handle. A text that is empty gets NoNode as its file, so
        // "Item2" has an English value tied to Files[0] and a German one tied to no file. French
        // is not filled for any row.
        auto row = [&](TLangItemKind kind, const char *id, const char *en, const char *de, const char *source,
                       bool fromSource) {
            const TNodeHandle h = State.AddItemNode(kind, QString::fromUtf8(id));
            TLangItem *item = State.Item(h);
            item->Values[0] = {QString::fromUtf8(en), *en ? Files[0] : NoNode, {}};
            item->Values[1] = {QString::fromUtf8(de), *de ? Files[1] : NoNode, {}};
            item->SourceValue = QString::fromUtf8(source);
            item->SourceFile = fromSource ? Source : NoNode;
            return h;
        };
        row(likProperty, "TForm1.Caption", "Main window", "Hauptfenster", "Main window", true);
        const TNodeHandle button = row(likProperty, "TForm1.btnOK.Caption", "&OK", "&OK", "&OK", true);
        const TNodeHandle fresh = row(likProperty, "TForm1.btnNew.Caption", "", "", "New button", true);
        // The reverse of the row above: it has both texts, but neither a source value nor a source
        // file.
        const TNodeHandle gone = row(likProperty, "TForm1.lblOld.Caption", "Old label", "Altes Etikett", "", false);
        // The doubled backslash stores a backslash and the letter n, not a real line break.
        const TNodeHandle multi = row(likConstant, "SHelloLines", "Hello\\nWorld", "Hallo\\nWelt", "", false);
        const TNodeHandle tagged = row(likConstant, "SConfirm", "Are you sure?", "Sind Sie sicher?", "", false);
        row(likConstant, "Item2", "Second", "", "", false);
        row(likConstant, "Item10", "Tenth", "Zehnter", "", false);
        const TNodeHandle msg = row(likMessage, "MSG_SAVED", "Saved.", "Gespeichert.", "", false);
        (void)fresh;
        (void)gone;
        (void)multi;
        // The last argument is the header column, one more than the index into Values: 2 marks the
        // German text and 1 the English one.
        State.SetItemTag(State.Item(tagged), Translate, false, 2);
        State.SetItemTag(State.Item(tagged), Auto, false, 1);
        State.SetItemTag(State.Item(tagged), Imported, false, 1);
        State.SetItemComment(State.Item(tagged), QStringLiteral("Asked before deleting"));
        State.SetItemTag(State.Item(button), Translate, false, 1);
        // This tag goes into the tag list of the row itself and belongs to no single language.
        State.Item(msg)->RowTags.Add(DoNotSave);
        // Bookmarks is global and now holds a handle of this State, so main calls ClearBookmarks
        // before the project goes out of scope.
        Bookmarks[3] = button;
    }
};

// Grabs the widget as it is, without processing events, so the caller has to do that after its
// last change.
bool Save(QWidget &w, const QString &folder, const char *name)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(name));
    if (!w.grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("grid-shots");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    bool ok = true;
    {
        // Declared before the grid, so the grid is destroyed first and its state outlives it.
        TProject p;
        p.Build();
        TItemsGrid grid(p.State);
        grid.resize(760, 260);
        grid.show();
        grid.HeaderClick(0, Qt::NoModifier);
        // Puts the focus on the German cell of the first row, after the header click has had its
        // effect on the row order.
        grid.setCurrentIndex(grid.TreeModel()->IndexOf(p.State.vstLangs.GetFirst(), 2));
        QApplication::processEvents();
        // Save stands left of && so that it runs even when ok is already false; one failure does
        // not stop the later pictures.
        ok = Save(grid, folder, "grid-project.png") && ok;

        // Tag marks as labels, and the in-place editor open on a value.
        AppSettings.Options.TagDrawStyle = 0;
        // EditFocusedCell works on the current cell, so the English text of SConfirm is made
        // current first.
        grid.setCurrentIndex(grid.TreeModel()->IndexOf(p.State.FindItemByID(QStringLiteral("SConfirm")), 1));
        grid.EditFocusedCell();
        QApplication::processEvents();
        ok = Save(grid, folder, "grid-labels-editing.png") && ok;
        // AppSettings is global, so the style is changed back from labels for the pictures that
        // follow.
        AppSettings.Options.TagDrawStyle = 2;

        // Every row hidden: the empty box says no items were found.
        for (TVTNode *n : p.State.vstLangs.RootNode()->Children())
            p.State.vstLangs.SetVisible(n->Handle(), false);
        QApplication::processEvents();
        ok = Save(grid, folder, "grid-empty-filter.png") && ok;
        ClearBookmarks();
    }
    {
        TProject p;
        p.Build();
        // Cleared after Build, which sets the name. The rows and columns stay, so only the missing
        // project file differs from the first block.
        CurrentProject.FileName.clear();
        TItemsGrid grid(p.State);
        grid.resize(760, 200);
        grid.show();
        QApplication::processEvents();
        ok = Save(grid, folder, "grid-no-project.png") && ok;
        ClearBookmarks();
    }
    {
        // This state gets no language columns, while the project below does have a file name; that
        // sets this picture apart from the previous one.
        TMainState state;
        CurrentProject = TProjectInfo();
        CurrentProject.FileName = QStringLiteral("/demo/empty.zpj");
        TItemsGrid grid(state);
        grid.resize(760, 200);
        grid.show();
        QApplication::processEvents();
        ok = Save(grid, folder, "grid-no-languages.png") && ok;
    }
    return ok ? 0 : 1;
}
