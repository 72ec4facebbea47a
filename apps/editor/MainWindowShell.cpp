// The window's shell: caption, status bar, modified mark, option menus,
// placement, file associations, a second window and help.
#include "Main.h"
#include "MainWindowEditing.h"
#include "MainWindowLinks.h"
#include "MainWindowSources.h"
#include "MainWindowTranslate.h"

#include "controls/QvTabCollection.h"
#include "core/LangConsts.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "editing/ui/ItemsGrid.h"
#include "platform/dialogs/FolderDialogs.h"
#include "platform/vtree/ui/VirtualTreeView.h"
#include "util/RegUtils.h"
#include "util/StrUtilsEx.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QUrl>

#include <exception>

namespace {

// Keeps what the window shows in step with the project and the options: caption, status panels,
// progress, option menus and placement. Options live in FOptions; OptionsToMenu and MenuToOptions
// carry them to and from the menus and hand some on to the main state, and SaveSettingsNow
// collects them before writing. The file also changes the file associations, starts a second
// window and opens the help. At its end the main state's link calls are passed on to the window
// and its parts.
QString Unescaped(QString text)
{
    UnescapeLangText(text);
    return text;
}

// Lets the window repaint during long work; no input and no later start's
// hand-over is taken meanwhile.
void ProcessPendingPaints()
{
    // Excluded events stay queued and are delivered later. Timers and posted events still run
    // here, so code that reports its status must be ready for them to act in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

} // namespace

// ---------------------------------------------------------------- caption and status

void TfrmZelSuite::SetModified(bool value)
{
    // Compared before the value is stored; afterwards the change could no longer be seen. An
    // unchanged value leaves the caption alone.
    const bool changed = CurrentProject.Modified != value;
    CurrentProject.Modified = value;
    if (changed)
        UpdateMainCaption();
}

void TfrmZelSuite::UpdateMainCaption()
{
    // The title wins, then the bare file name, then the text for an untitled project. A modified
    // "Shop.zpj" without a title gives "Shop.zpj* - " followed by APP_TITLE. Panels 4 and 5 are
    // set here too, so this must run again whenever the title, file, modified mark or language
    // changes.
    QString name = CurrentProject.Title;
    if (name.isEmpty())
        name = QFileInfo(CurrentProject.FileName).fileName();
    if (name.isEmpty())
        name = STR_UNTITLED;
    if (CurrentProject.Modified) {
        name += u'*';
        FStatusPanels[4]->setText(STR_MODIFIED);
    } else
        FStatusPanels[4]->clear();
    setWindowTitle(name + QStringLiteral(" - ") + APP_TITLE);
    lbDetailCaption->setText(str_navigitem_all);
    FStatusPanels[5]->setText(CurrentProject.FileName);
}

void TfrmZelSuite::SetStatusText(const QString &text)
{
    // Repeating the same text costs no repaint, which matters to loops that report often. An empty
    // text goes through regardless.
    if (!text.isEmpty() && text == FStatusPanels[0]->text())
        return;
    FStatusPanels[0]->setText(text);
    // Before the window is shown there is nothing to repaint, so no events are processed during
    // start.
    if (isVisible())
        ProcessPendingPaints();
}

void TfrmZelSuite::SetStatusProgress(int value)
{
    // A negative value ends the progress: the bar returns to 0 and its number is hidden. The
    // visible number is also what marks progress as running.
    if (value < 0) {
        FProgress->setValue(0);
        FProgress->setTextVisible(false);
        return;
    }
    // Needed for a start at the value the bar already holds: after a reset it stands at 0, so a
    // first call with 0 changes no value, yet the number has just become visible and must be
    // painted.
    const bool firstShown = !FProgress->isTextVisible();
    FProgress->setTextVisible(true);
    // Values above 100 are capped, so 130 shows as 100.
    value = std::min(value, 100);
    if (value != FProgress->value()) {
        FProgress->setValue(value);
        if (isVisible())
            ProcessPendingPaints();
    } else if (firstShown && isVisible())
        ProcessPendingPaints();
}

bool TfrmZelSuite::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        // The long part of a hint ("short|long"), else the project's file.
        QString tip = static_cast<QStatusTipEvent *>(e)->tip();
        // "Save|Save the project" shows "Save the project"; a tip without a bar is shown whole. Qt
        // sends an empty tip when the pointer leaves an entry, and that brings the file name back.
        if (const qsizetype bar = tip.indexOf(u'|'); bar >= 0)
            tip = tip.mid(bar + 1);
        FStatusPanels[5]->setText(tip.isEmpty() ? CurrentProject.FileName : tip);
        // Handled here, so QMainWindow does not put the tip in its own status bar as well.
        return true;
    }
    return QMainWindow::event(e);
}

QString TfrmZelSuite::StatusPanelText(int panel) const
{
    // Panel 1 is the progress bar, which has no label to read. Its number counts as text just
    // while it is visible.
    if (panel == 1)
        return FProgress->isTextVisible() ? QString::number(FProgress->value()) : QString();
    // An index outside 0 to 5, or a panel not yet created, gives an empty text.
    return panel >= 0 && panel < 6 && FStatusPanels[panel] ? FStatusPanels[panel]->text() : QString();
}

void TfrmZelSuite::RefreshItemCounts()
{
    // The item filter counts what it shows.
    if (FEditing) {
        FEditing->ApplyItemsFilter();
        return;
    }
    // Without a filter every row is shown.
    const int total = FState->vstLangs.RootNodeCount();
    const int shown = FState->vstLangs.VisibleCount();
    QString text = str_items_count;
    // Each pass replaces the first "%d" still left, so shown must come before total: "%d of %d"
    // with 3 and 10 becomes "3 of 10". A translation with fewer marks loses the later number and
    // does no harm.
    for (int n : {shown, total})
        if (const qsizetype i = text.indexOf(QStringLiteral("%d")); i >= 0)
            text.replace(i, 2, QString::number(n));
    FStatusPanels[2]->setText(text);
}

// ---------------------------------------------------------------- options

void TfrmZelSuite::OptionsToMenu()
{
    // setChecked does not emit triggered, so filling the menu does not run the handlers that call
    // MenuToOptions, and half-filled options are not read back.
    const TMenuOptions &o = FOptions;
    miOpenLast->setChecked(o.OpenLast);
    miNavigFocusOnly->setChecked(o.NFocusOnly);
    miEditOnType->setChecked(o.EditOnType);
    miSaveUtf8->setChecked(o.SaveUtf8);
    miSaveByIDs->setChecked(o.SaveByIDs);
    miSetImportedTag->setChecked(o.SetImpTag);
    miImportOnlyToTranslate->setChecked(o.CondImport);
    miSolveUnknownProps->setChecked(o.SolveUnknownProps);
    miAddMissingProps->setChecked(o.AddMissingProps);
    miNotifySrcMods->setChecked(o.NotifySrcMods);
    const QList<QAction *> styles = FTagStyleGroup->actions();
    // The style is used as a position in the group, while MenuToOptions reads it from the action's
    // data, so the two must agree for each entry. A number out of range leaves the marks as they
    // are.
    if (o.TagStyle >= 0 && o.TagStyle < styles.size())
        styles[o.TagStyle]->setChecked(true);
    // The main state holds its own copies of these two, so both directions of the exchange have to
    // set them.
    FState->SaveUtf8 = o.SaveUtf8;
    FState->SaveByIDs = o.SaveByIDs;
    vstLangs->SetEditOnType(o.EditOnType);
}

void TfrmZelSuite::MenuToOptions()
{
    TMenuOptions &o = FOptions;
    o.OpenLast = miOpenLast->isChecked();
    o.NFocusOnly = miNavigFocusOnly->isChecked();
    o.EditOnType = miEditOnType->isChecked();
    o.SaveUtf8 = miSaveUtf8->isChecked();
    o.SaveByIDs = miSaveByIDs->isChecked();
    o.SetImpTag = miSetImportedTag->isChecked();
    o.CondImport = miImportOnlyToTranslate->isChecked();
    o.SolveUnknownProps = miSolveUnknownProps->isChecked();
    o.AddMissingProps = miAddMissingProps->isChecked();
    o.NotifySrcMods = miNotifySrcMods->isChecked();
    // With no style checked, the stored one is kept.
    if (QAction *a = FTagStyleGroup->checkedAction())
        o.TagStyle = a->data().toInt();
    FState->SaveUtf8 = o.SaveUtf8;
    FState->SaveByIDs = o.SaveByIDs;
}

// ---------------------------------------------------------------- placement

TMainFormPlacement TfrmZelSuite::CurrentPlacement() const
{
    TMainFormPlacement p;
    p.Found = true;
    // For a maximised window this is the size it returns to, so that the full-screen size is not
    // saved as the normal one.
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    p.Left = r.left();
    p.Top = r.top();
    // Right and Bottom lie one past the last pixel, unlike QRect::right(). Left 100 and width 800
    // give 900, and ReadPlacement subtracts back to 800; with QRect::right() the window would
    // shrink by one pixel at each start.
    p.Right = r.left() + r.width();
    p.Bottom = r.top() + r.height();
    p.State = GetWindowShowState(this);
    p.PrjWidth = splMain->sizes().value(0);
    p.NavWidth = -1;
    p.ATHeight = -1;
    return p;
}

void TfrmZelSuite::ReadPlacement()
{
    TMainFormPlacement p;
    const QRect g = geometry();
    // The present geometry goes in first, so a value that the settings do not supply keeps what
    // the window has now.
    p.Left = g.left();
    p.Top = g.top();
    p.Right = g.left() + g.width();
    p.Bottom = g.top() + g.height();
    p.PrjWidth = splMain->sizes().value(0);
    FSettings->ReadPlacement(p);
    if (!p.Found) {
        // First run: centred in the work area, 720 high.
        if (QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            // In a work area 1040 high starting at 0, h is 720 and the top is 520 - 360 = 160. In
            // one 600 high, h is 600 and the window fills the height. The width is kept unless the
            // area is narrower.
            const int h = std::min(720, area.height());
            const int w = std::min(width(), area.width());
            setGeometry(area.left() + (area.width() - w) / 2, area.top() + area.height() / 2 - h / 2, w, h);
        }
        return;
    }
    // An empty or reversed rectangle is ignored, and the window keeps its present geometry.
    if (p.Right > p.Left && p.Bottom > p.Top)
        setGeometry(p.Left, p.Top, p.Right - p.Left, p.Bottom - p.Top);
    if (p.PrjWidth > 0) {
        // Leaves the right side at least 100: with a splitter 350 wide and a saved width of 300,
        // the total becomes 400 and the sizes 300 and 100. QSplitter then scales them to the room
        // it has.
        const int total = std::max(splMain->width(), p.PrjWidth + 100);
        splMain->setSizes({p.PrjWidth, total - p.PrjWidth});
    }
    // Set after the geometry, so that restoring the window later leads back to the saved
    // rectangle.
    if (p.State == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (p.State == 1)
        setWindowState(windowState() | Qt::WindowMinimized);
}

bool TfrmZelSuite::SaveSettingsNow()
{
    // The menus are read first and the translation part adds its settings next, since
    // SaveAppSettings then writes both.
    MenuToOptions();
    FTranslate->SaveSettings(FSettings->Ini(), FOptions);
    QString backupError;
    const bool ok = SaveAppSettings(*FSettings, FOptions, CurrentPlacement(), *FState, &backupError);
    // A backup problem is reported on its own; the result tells whether saving succeeded, not
    // whether the backup did.
    if (!backupError.isEmpty())
        MessageDlgEx(QString(), backupError, TMsgDlgType::mtError);
    return ok;
}

// ---------------------------------------------------------------- associations, window, help

namespace {

// One file type with its registry key and the position of its icon in the program file. Adding and
// removing both read this table, so with a changed key the removal no longer names what was
// registered under the old one.
struct TFileType
{
    const char *ext, *key, *description;
    int icon;
};
const TFileType kFileTypes[] = {{"zpj", "ZelSuite", "Quorvel Language Suite Project", 2},
                                {"lng", "ZelSuiteF", "Quorvel Language Suite Language file", 1}};

void ChangeAssociations(bool add)
{
    // Anything but Yes, closing the dialog included, returns before the first change.
    if (MessageDlgEx(QString(), Unescaped(add ? msg_assocfileext : msg_unassocfileext), TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return;
    const QString exe = QCoreApplication::applicationFilePath();
    try {
        for (const TFileType &t : kFileTypes) {
            // The icon is named as program path, comma, number, for example the path followed by
            // ",2" for project files.
            const QString icon = exe + u',' + QString::number(t.icon);
            if (add)
                RegisterFileType(icon, QString::fromLatin1(t.key), exe, true, QStringLiteral("open"),
                                 QString::fromLatin1(t.description), QString::fromLatin1(t.ext));
            else
                UnregisterFileType(icon, QString::fromLatin1(t.key), true, QStringLiteral("open"),
                                   QString::fromLatin1(t.description), QString::fromLatin1(t.ext));
        }
        // Sent once after the loop rather than for each type. An exception skips it together with
        // the closing message and leads to the error text instead.
        NotifyFileAssociationsChanged(true);
        MessageDlgEx(QString(), PG_PROGRESS_DONE, TMsgDlgType::mtInformation);
    } catch (const std::exception &e) {
        MessageDlgEx(QString(), QString::fromLocal8Bit(e.what()), TMsgDlgType::mtError);
    }
}

} // namespace

void TfrmZelSuite::miAssocFilesClick()
{
    ChangeAssociations(true);
}

void TfrmZelSuite::miRemoveAssocClick()
{
    ChangeAssociations(false);
}

void TfrmZelSuite::miNewInstanceClick()
{
    QStringList args{QStringLiteral("-N")};
    // The new window receives the project's file name and nothing else, so changes not yet saved
    // do not appear in it.
    if (!CurrentProject.FileName.isEmpty())
        args << CurrentProject.FileName;
    // An argument list: no shell, no quoting.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), args))
        MessageDlgEx(QString(), tr("The program could not be started again."), TMsgDlgType::mtError);
}

void TfrmZelSuite::acHelpTOCExecute()
{
    const QString help = AppSettings.Files.HelpFile;
    // A folder of that name counts as missing too, because isFile() is false for it.
    if (help.isEmpty() || !QFileInfo(help).isFile()) {
        MessageDlgEx(QString(), tr("No help is installed: the help file \"%1\" was not found.").arg(help),
                     TMsgDlgType::mtInformation);
        return;
    }
    // False here means that the system could not hand the file over; the file itself was found
    // above.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        MessageDlgEx(QString(), tr("The help file \"%1\" could not be opened: no program is set up to show it.").arg(help),
                     TMsgDlgType::mtError);
}

// ---------------------------------------------------------------- links

void TMainWindowLinks::SetStatusText(const QString &text)
{
    W.SetStatusText(text);
}

void TMainWindowLinks::SetStatusProgress(int percent)
{
    W.SetStatusProgress(percent);
}

void TMainWindowLinks::ModifiedChanged(bool)
{
    // The parameter is not needed: the caption reads CurrentProject.Modified itself. The actions
    // follow because saving may have become possible or pointless.
    W.UpdateMainCaption();
    W.UpdateActions();
}

void TMainWindowLinks::RepaintGrid()
{
    // Asks for a repaint on return to the event loop, so many calls in a row end in one painting.
    W.vstLangs->viewport()->update();
}

void TMainWindowLinks::RepaintTags()
{
    W.vstTags->viewport()->update();
}

void TMainWindowLinks::StopTimers()
{
    W.Editing().StopTimers();
}

void TMainWindowLinks::ResetNavigator()
{
    W.Editing().ResetNavigator();
}

void TMainWindowLinks::RefreshTips()
{
    W.Editing().RefreshTips();
}

void TMainWindowLinks::ResetATPanel()
{
    W.Translate().ResetATPanel();
}

void TMainWindowLinks::ApplyItemsFilter()
{
    // RefreshItemCounts applies the filter when the editing part exists and otherwise just counts
    // the rows, so this call works in both cases.
    W.RefreshItemCounts();
}

void TMainWindowLinks::UpdateMainCaption()
{
    // A new caption usually means another project or file, so the actions are recomputed with it.
    W.UpdateMainCaption();
    W.UpdateActions();
}

void TMainWindowLinks::ShowFirstProjectTab()
{
    W.ptProject->SetTabIndex(0);
}

void TMainWindowLinks::AddRecentFile(const QString &fileName, bool remove)
{
    W.AddRecentFile(fileName, remove);
}

void TMainWindowLinks::LoadSourceFile(TNodeHandle row)
{
    W.Sources().Sources.LoadSourceFile(row);
}

void TMainWindowLinks::LoadSourceFile(TNodeHandle row, TErrorList &errors)
{
    // Differs from the call above in handing over the caller's list, so that errors are collected
    // there.
    W.Sources().Sources.LoadSourceFile(row, &errors);
}

void TMainWindowLinks::ScrollToFocusedItem()
{
    // The focus is taken from the main state's tree, which the grid merely displays.
    W.vstLangs->ScrollToNode(W.State().vstLangs.FocusedNode());
}
