/*
 * Puts the main state into a usable condition before any window exists: do-nothing links, a grid
 * with just the ID column, and hooks that drop references to freed rows. The setters swap a link
 * or, given null, put the default back, so the link accessors can return references. Links are
 * borrowed and never deleted here. Events go to an optional receiver, and without one the
 * operation may go on.
 */
#include "core/MainState.h"

namespace {

INavigatorLink DefaultNavigator;
ILangFileListLink DefaultLangFileList;
IMainWindowLink DefaultWindow;
IProjectLink DefaultProject;

} // namespace

const QString TMainState::TagTranslate = QStringLiteral("translate");
const QString TMainState::TagAutoTranslated = QStringLiteral("autotranslated");
const QString TMainState::TagImported = QStringLiteral("imported");
const QString TMainState::TagDoNotLocalize = QStringLiteral("donotlocalize");
const QString TMainState::TagNoConsts = QStringLiteral("noconsts");
const QString TMainState::TagDoNotSave = QStringLiteral("donotsave");
const QString TMainState::TagComment = QStringLiteral("comment");

TMainState::TMainState()
    : FNavigator(&DefaultNavigator), FLangFileList(&DefaultLangFileList), FWindow(&DefaultWindow),
      FProject(&DefaultProject)
{
    vstLangs.Header().Add(IDColumn());
    // A deleted row leaves no bookmark behind.
    vstLangs.OnFreeNode = [](TVTNode *n) { ForgetBookmark(n->Handle()); };
    vstTags.OnFreeNode = [](TVTNode *n) {
        // DoNotSaveTag lives outside this object, so it is reset when its row goes and never keeps
        // the handle of a freed tag.
        if (DoNotSaveTag == n->Handle())
            DoNotSaveTag = NoNode;
    };
}

TVTColumn TMainState::IDColumn()
{
    // Fixed first; its width bounds also bound the language columns.
    TVTColumn id;
    id.Text = QStringLiteral("ID");
    id.Width = 192;
    id.MinWidth = 128;
    id.MaxWidth = 400;
    id.Fixed = true;
    return id;
}

TMainState::~TMainState()
{
    // Freed here, while the hooks above still run.
    vstLangs.Clear();
    vstTags.Clear();
}

void TMainState::SetNavigatorLink(INavigatorLink *link)
{
    FNavigator = link ? link : &DefaultNavigator;
}

void TMainState::SetLangFileListLink(ILangFileListLink *link)
{
    FLangFileList = link ? link : &DefaultLangFileList;
}

void TMainState::SetProjectLink(IProjectLink *link)
{
    FProject = link ? link : &DefaultProject;
}

void TMainState::SetAppEvents(IAppEvents *events)
{
    // Null is kept as it is, unlike in the link setters; FireAppEvent tests for it.
    FAppEvents = events;
}

void TMainState::SetWindowLink(IMainWindowLink *link)
{
    FWindow = link ? link : &DefaultWindow;
}

bool TMainState::FireAppEvent(const QString &eventID, const QString &param, TNodeHandle node)
{
    return !FAppEvents || FAppEvents->FireAppEvent(eventID, param, node);
}

bool TMainState::FireAppEvent(const QString &eventID, const QString &param, TNodeHandle node, QString &text)
{
    return !FAppEvents || FAppEvents->FireAppEventText(eventID, param, node, text);
}

void TMainState::SetModified(bool value)
{
    // Stored before the window is told, so a handler that reads CurrentProject sees the new value.
    CurrentProject.Modified = value;
    FWindow->ModifiedChanged(value);
}
