// Library files and the libraries list.
#include "core/LibraryFiles.h"

#include "core/GlobalUtils.h"
#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "core/ProjectPrompts.h"
#include "core/UserPrompts.h"
#include "util/ErrorList.h"
#include "util/FileBckUtils.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

using namespace libraryfile;

namespace {

// Reads and writes library files (INI text) and keeps the list of installed ones in the templates
// folder. The writing functions share one path: LoadLibraryIni, a change in memory,
// SaveLibraryIni. The checked rows of vstLib decide what LoadLibraries merges into the shared name
// lists, class rules and tags, which it rebuilds from nothing each time. Installing, deleting and
// checking a library therefore end in a reload. LoadExcludedLibraries has to fill the list before
// a load can find anything in it.
QString TemplatesFolder()
{
    return AppSettings.Folders.TemplatesFolder;
}

// Appends without clearing, which lets the sections of several libraries add up in one list; the
// caller clears it beforehand.
void AddSectionLines(const TMemIniFile &ini, const QString &section, TStringList &list)
{
    for (const QString &line : ini.ReadSectionValues(section))
        list.Add(line);
}

// A BackupTrashold above 1 is the count handed to the numbered backup, 1 makes a single .bak copy,
// and 0 or less makes none.
void BackupConfigFile(const QString &fileName)
{
    if (!AppSettings.BackupConfigFile || !QFileInfo(fileName).isFile())
        return;
    if (AppSettings.BackupTrashold > 1)
        BackupFileNumbered(fileName, AppSettings.BackupTrashold);
    else if (AppSettings.BackupTrashold == 1)
        BackupFileBak(fileName);
}

void ShowError(const QString &text)
{
    MessageDlgEx(QString(), text, TMsgDlgType::mtError);
}

} // namespace

// ---------------------------------------------------------------- files

bool LoadLibraryIni(const QString &fileName, TMemIniFile &ini, QString *errorText)
{
    const QFileInfo info(fileName);
    // A missing file counts as success: the INI gets its name and UTF-8, so a writer can fill it
    // and create the file on saving. Callers that must not create a file check for it first.
    if (!info.exists()) {
        ini.SetFileName(fileName);
        ini.SetEncoding(TTextEncoding::utf8());
        return true;
    }
    if (!info.isFile()) {
        if (errorText)
            *errorText = QStringLiteral("%1: not a regular file").arg(fileName);
        return false;
    }
    QString error;
    if (!ini.LoadFromFile(fileName, &error)) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(fileName, error);
        return false;
    }
    // Text for which no encoding was recorded is treated as ANSI from here on, so a later save
    // does not turn an existing library into another encoding.
    if (ini.Encoding().kind == TTextEncoding::None)
        ini.SetEncoding(TTextEncoding::ansi());
    return true;
}

bool SaveLibraryIni(const TMemIniFile &ini, QString *errorText)
{
    // A new library may be the first file in its folder, so the folder is created before the
    // write.
    QDir().mkpath(QFileInfo(ini.FileName()).absolutePath());
    QString error;
    if (!ini.UpdateFile(&error)) {
        if (errorText)
            *errorText = QStringLiteral("%1: %2").arg(ini.FileName(), error);
        return false;
    }
    return true;
}

QString ClassRuleSection(int platform, int category)
{
    // The order of the endings is the category number used by TClassLibrary; moving one would load
    // rules into the wrong category.
    static const QString endings[TClassLibrary::CategoryCount] = {kSkipClasses, kClassProperties, kSkipProperties,
                                                                 kFormClassesMasks};
    if (category < 0 || category >= TClassLibrary::CategoryCount)
        return QString();
    // Any platform other than 1 uses the first platform name. Category 0 on platform 1 gives
    // PlatformNames[1] followed by kSkipClasses.
    return QString::fromLatin1(PlatformNames[platform == 1 ? 1 : 0]) + endings[category];
}


// Gives the form in which excluded libraries are listed: with the program in C:/App,
// C:/App/Templates/a.zlb becomes Templates/a.zlb. Without a known program folder the path stays as
// it is.
QString ExeRelativePath(const QString &fileName)
{
    if (AppInfo.ExeFolder.isEmpty())
        return fileName;
    return QDir(AppInfo.ExeFolder).relativeFilePath(fileName);
}

// Adds, changes or renames a tag. For a rename, eraseID is the old ID, whose section goes in the
// same save that writes the new one.
bool WriteLibraryTag(const QString &libFile, const TLangTag &tag, const QString &eraseID, QString *errorText)
{
    TMemIniFile ini;
    if (!LoadLibraryIni(libFile, ini, errorText))
        return false;
    // A file without a header gets one from its name: "my.lib.zlb" is titled "my.lib", while the
    // user tags file has a title and description of its own. An existing header is left alone.
    if (!ini.SectionExists(kHeader)) {
        const bool userTags = SameName(QFileInfo(libFile).fileName(), kUserTagsFile);
        ini.WriteString(kHeader, kTitle, userTags ? kUserTagsTitle : QFileInfo(libFile).completeBaseName());
        ini.WriteString(kHeader, kDescription, userTags ? kUserTagsDescription : QString());
    }
    // Erasing comes before writing; the other way round, an eraseID equal to tag.ID would remove
    // the values just written.
    if (!eraseID.isEmpty())
        ini.EraseSection(kTagPrefix + eraseID);
    const QString section = kTagPrefix + tag.ID;
    ini.WriteString(section, kColor, ColorToHtml(tag.Color));
    ini.WriteString(section, kSystem, tag.IsSystemTag ? QStringLiteral("1") : QStringLiteral("0"));
    ini.WriteString(section, kRow, tag.IsRowTag ? QStringLiteral("1") : QStringLiteral("0"));
    return SaveLibraryIni(ini, errorText);
}

// A missing file or section is a success and writes nothing, so erasing an unknown tag neither
// creates a library nor touches one.
bool EraseLibraryTag(const QString &libFile, const QString &id, QString *errorText)
{
    if (!QFileInfo::exists(libFile))
        return true;
    TMemIniFile ini;
    if (!LoadLibraryIni(libFile, ini, errorText))
        return false;
    if (!ini.SectionExists(kTagPrefix + id))
        return true;
    ini.EraseSection(kTagPrefix + id);
    return SaveLibraryIni(ini, errorText);
}

// Sets one key and leaves the rest of the library as loaded. The title and description are used
// just when the file has no header yet.
bool WriteLibraryValue(const QString &libFile, const QString &title, const QString &description,
                       const QString &section, const QString &key, const QString &value, QString *errorText)
{
    TMemIniFile ini;
    if (!LoadLibraryIni(libFile, ini, errorText))
        return false;
    if (!ini.SectionExists(kHeader)) {
        ini.WriteString(kHeader, kTitle, title);
        ini.WriteString(kHeader, kDescription, description);
    }
    ini.WriteString(section, key, value);
    return SaveLibraryIni(ini, errorText);
}

QStringList SystemLibraryNames()
{
    QString text;
    QStringList names;
    const QString file = QDir(TemplatesFolder()).filePath(kSystemLibList);
    if (!QFileInfo(file).isFile() || !LoadTextFromFile(text, file))
        return names;
    // Splitting at runs of CR and LF takes both line-end styles; lines holding nothing but blanks
    // are dropped. A list that is missing or unreadable gives no names.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (!line.trimmed().isEmpty())
            names << line.trimmed();
    return names;
}

// ---------------------------------------------------------------- list

void TMainState::LoadExcludedLibraries(const QStringList &excluded)
{
    QStringList lower;
    // Both sides are compared in lower case with "/", so an entry "Templates\My.zlb" matches the
    // file Templates/my.zlb.
    for (const QString &e : excluded)
        lower << QString(e).replace(u'\\', u'/').toLower();
    // Fills the list from the *.zlb files in the templates folder, sorted by name. That order
    // matters later, as LoadLibraries goes through the rows from top to bottom. The libraries
    // themselves are not read here, so titles stay empty until a load.
    TVTUpdateGuard update(vstLib);
    vstLib.Clear();
    const QDir folder(TemplatesFolder());
    const QStringList names = folder.entryList({QStringLiteral("*.zlb")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString file = folder.absoluteFilePath(name.trimmed());
        if (!QFileInfo(file).isFile())
            continue;
        TNodeHandle node;
        TLibraryInfo *info = vstLib.AddChild(NoNode, &node);
        info->FileName = file;
        vstLib.SetCheckType(node, TCheckType::ctCheckBox);
        const bool off = lower.contains(ExeRelativePath(file).toLower());
        vstLib.SetCheckState(node, off ? TCheckState::csUncheckedNormal : TCheckState::csCheckedNormal);
    }
}

// The counterpart of LoadExcludedLibraries: the unchecked rows as paths relative to the program,
// ready to be handed back to it.
QStringList TMainState::ExcludedLibraries() const
{
    QStringList r;
    for (TVTNode *n : vstLib.RootNode()->Children())
        if (n->CheckState() == TCheckState::csUncheckedNormal)
            r << ExeRelativePath(TVirtualTree<TLibraryInfo>::DataOf(n).FileName);
    return r;
}

// Rebuilds everything the checked libraries provide. Problems go to errorList for the caller to
// show; without one they are collected here and shown at the end. A library that cannot be read is
// reported and skipped, and the others still load.
void TMainState::LoadLibraries(bool withProgress, TErrorList *errorList)
{
    TErrorList own;
    TErrorList &errors = errorList ? *errorList : own;
    Window().SetStatusText(PG_LOADING_SETTINGS);
    if (withProgress)
        Window().SetStatusProgress(0);
    {
        TVTUpdateGuard tagsUpdate(vstTags), libUpdate(vstLib);
        // The lists and rules are emptied first, as each library only appends; otherwise a reload
        // would double the entries and keep those of libraries now unchecked.
        for (TStringList *list : {&LCNames, &LibConstants, &LibMessages, &NavigPropertyMasks, &NavigConstantMasks,
                                  &NavigMessageMasks, &NavigAllMasks})
            list->Clear();
        ClassLibraryVCL.Clear();
        ClassLibraryFMX.Clear();
        // Tags are marked instead of deleted, so that the nodes of tags still defined survive the
        // reload. Each library sets the mark again on its tags, and what stays unmarked is looked
        // at after the loop.
        vstTags.ForEachTop([](TVTNode *, TLangTag &t) { t.LibraryMark = false; });

        const int count = vstLib.RootNodeCount();
        int index = 0;
        for (TVTNode *n : vstLib.RootNode()->Children()) {
            // Counted before the checks below, so skipped libraries still take up their share of
            // the progress: after the second of three rows it shows 67.
            ++index;
            TLibraryInfo &lib = TVirtualTree<TLibraryInfo>::DataOf(n);
            if (!QFileInfo::exists(lib.FileName))
                continue;
            TMemIniFile ini;
            QString error;
            if (!LoadLibraryIni(lib.FileName, ini, &error)) {
                errors.AddError(error);
                continue;
            }
            // Read for unchecked libraries too, so that the list can show their titles.
            lib.Title = ini.ReadString(kHeader, kTitle);
            lib.Description = ini.ReadString(kHeader, kDescription);
            if (n->CheckState() != TCheckState::csUncheckedNormal) {
                AddSectionLines(ini, kLCNames, LCNames);
                AddSectionLines(ini, kConstants, LibConstants);
                AddSectionLines(ini, kMessages, LibMessages);
                for (int platform : {0, 1}) {
                    TClassLibrary &rules = platform == 1 ? ClassLibraryFMX : ClassLibraryVCL;
                    for (int category = 0; category < TClassLibrary::CategoryCount; ++category) {
                        TStringList lines;
                        AddSectionLines(ini, ClassRuleSection(platform, category), lines);
                        // The lines of one section become rules of one platform and category,
                        // added to those of the libraries before.
                        rules.AddEntries(&lines, category, QString(), QString());
                    }
                }
                for (const QString &section : ini.Sections()) {
                    if (!NameStartsWith(section, kTagPrefix))
                        continue;
                    const QString id = section.mid(kTagPrefix.size());
                    // A section named with the bare prefix has no ID to file a tag under.
                    if (id.isEmpty())
                        continue;
                    // An existing node is reused, whether it comes from an earlier load or from a
                    // library higher in the list. When two libraries define one tag, the later one
                    // sets its colour, flags and LibFile.
                    TNodeHandle tagNode = FindTagNode(id);
                    if (!tagNode) {
                        vstTags.AddChild(NoNode, &tagNode);
                        vstTags.SetCheckType(tagNode, TCheckType::ctCheckBox);
                    }
                    TLangTag &tag = *vstTags.Data(tagNode);
                    tag.LibraryMark = true;
                    tag.ID = id;
                    const QString title = TagTitles.Values(id);
                    // Titles and notes come from TagTitles and TagNotes, not from the library; a
                    // tag without a title shows its ID.
                    tag.Title = title.isEmpty() ? id : title;
                    tag.Description = TagNotes.Values(id);
                    tag.Color = StrToColorEx(ini.ReadString(section, kColor, kDefaultTagColor));
                    tag.IsSystemTag = ini.ReadInteger(section, kSystem, 0) != 0;
                    tag.IsRowTag = ini.ReadInteger(section, kRow, 0) != 0;
                    tag.LibFile = lib.FileName;
                    vstTags.SetCheckType(tagNode, TCheckType::ctCheckBox);
                    // Reloading checks the tag again, even if it was unchecked before.
                    vstTags.SetCheckState(tagNode, TCheckState::csCheckedNormal);
                }
                AddSectionLines(ini, kNavigProperties, NavigPropertyMasks);
                AddSectionLines(ini, kNavigConstants, NavigConstantMasks);
                AddSectionLines(ini, kNavigMessages, NavigMessageMasks);
                AddSectionLines(ini, kNavigAll, NavigAllMasks);
            }
            if (withProgress)
                Window().SetStatusProgress(int(std::lround(double(index) / double(count) * 100)));
        }

        // Tags that no library defines go unless an item still uses them.
        std::vector<TNodeHandle> unused;
        // Nodes are gathered first and deleted afterwards, because deleting would change the
        // children this loop walks. A tag still used by an item stays although no library defines
        // it any more.
        for (TVTNode *n : vstTags.RootNode()->Children())
            if (!TVirtualTree<TLangTag>::DataOf(n).LibraryMark && !IsTagUsed(n->Handle()))
                unused.push_back(n->Handle());
        vstTags.DeleteNodes(unused);
    }
    Window().SetStatusText(QString());
    Project().ResetNavigator();
    // Focuses and selects the first visible tag, since the node focused before may have just been
    // deleted. The items filter is applied after that.
    for (TVTNode *n : vstTags.RootNode()->Children())
        if (n->IsVisible()) {
            vstTags.ClearSelection();
            vstTags.SetFocusedNode(n->Handle());
            vstTags.SetSelected(n->Handle(), true);
            break;
        }
    Project().ApplyItemsFilter();
    Window().RepaintTags();
    if (!errorList)
        ShowErrorList(own);
}

// The change of one check box reloads all libraries: the merged lists do not record which library
// an entry came from, so one library's share cannot be taken out.
void TMainState::vstLibChecked(TNodeHandle)
{
    LoadLibraries(true);
}

// Removes one row and, with deleteFile, its file. Returns false when the node has no data or
// "OnBeforeDeleteLibrary" refuses. What the library provided stays loaded until the caller runs
// LoadLibraries. Pass withUpdate as false when an update of vstLib is already open, as
// acDelLibExecute does.
bool TMainState::DeleteLibrary(TNodeHandle node, bool withUpdate, bool deleteFile)
{
    const TLibraryInfo *lib = vstLib.Data(node);
    if (!lib)
        return false;
    // Copied because lib points into the node deleted below, while the event after the deletion
    // still needs the name.
    const QString file = lib->FileName;
    if (!FireAppEvent(QStringLiteral("OnBeforeDeleteLibrary"), file, node))
        return false;
    if (withUpdate)
        vstLib.BeginUpdate();
    if (deleteFile && QFileInfo(file).isFile()) {
        // The backup has to be made while the file still exists.
        BackupConfigFile(file);
        QFile::remove(file);
    }
    vstLib.DeleteNode(node);
    if (withUpdate)
        vstLib.EndUpdate();
    FireAppEvent(QStringLiteral("OnAfterDeleteLibrary"), file);
    return true;
}

void TMainState::acDelLibExecute()
{
    const std::vector<TNodeHandle> selected = vstLib.GetSelectedNodes();
    if (selected.empty())
        return;
    QStringList shown, files;
    for (size_t i = 0; i < selected.size(); ++i) {
        const TLibraryInfo *lib = vstLib.Data(selected[i]);
        files << lib->FileName;
        // Names at most 16 libraries to keep the question short: with 20 selected, 16 names and
        // one "... " are shown, while files still holds all 20.
        if (i < 16)
            shown << (lib->Title.isEmpty() ? QFileInfo(lib->FileName).fileName() : lib->Title);
        else if (i == 16)
            shown << QStringLiteral("... ");
    }
    QString text = msg_removeitems;
    // The text is kept in escaped form, so its \n must become a real line break before it is
    // shown.
    UnescapeLangText(text);
    text += QStringLiteral("\r\n\r\n(") + shown.join(QStringLiteral(",\r\n")) + u')';
    if (MessageDlgEx(QString(), text, TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return;
    // One event covers the whole selection and can stop it; DeleteLibrary then asks again for each
    // library, so single ones may still be refused.
    if (!FireAppEvent(QStringLiteral("OnBeforeDelLibraries"), files.join(u';')))
        return;
    // The row to focus afterwards is chosen while the selected nodes still exist: the one after
    // the last, or else the one before the first.
    TNodeHandle focus = vstLib.GetNextSibling(selected.back());
    if (!focus)
        focus = vstLib.GetPreviousSibling(selected.front());
    QStringList deleted;
    {
        TVTUpdateGuard update(vstLib);
        // Deletes from the last to the first; prepend puts the names back into list order for the
        // closing event.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            const QString file = vstLib.Data(*it)->FileName;
            if (DeleteLibrary(*it, false, true))
                deleted.prepend(file);
        }
    }
    // When every deletion was refused nothing has changed, so neither the reload nor the closing
    // event is needed.
    if (deleted.isEmpty())
        return;
    // The handle is none when no neighbour was left, and then the focus is not set.
    if (vstLib.IsValid(focus)) {
        vstLib.ClearSelection();
        vstLib.SetFocusedNode(focus);
        vstLib.SetSelected(focus, true);
    }
    LoadLibraries(true);
    FireAppEvent(QStringLiteral("OnAfterDelLibraries"), deleted.join(u';'));
}

// Copies the chosen files into the templates folder, adds rows for new ones and reloads once at
// the end. A file that fails or is declined is skipped without stopping the others.
void TMainState::acInstLibExecute()
{
    IProjectPrompts *prompts = ProjectPrompts();
    QStringList files;
    if (!prompts || !prompts->OpenFiles(acInstLibHint, ff_zlb_files + u'|' + FF_ALL_FILES, files))
        return;
    TErrorList errors;
    TNodeHandle first;
    {
        TVTUpdateGuard update(vstLib);
        for (const QString &source : files) {
            const QFileInfo sourceInfo(source);
            if (!sourceInfo.isFile()) {
                errors.AddError(source, QStringLiteral("not installed: not a regular file"));
                continue;
            }
            const QString target = QDir(TemplatesFolder()).absoluteFilePath(sourceInfo.fileName());
            // True when the chosen file is the installed one itself, compared by canonical path so
            // that links and differently written paths match. It is then neither asked about nor
            // copied onto itself, but still gets a row if it has none.
            const bool same = QFileInfo(target).exists() &&
                              QFileInfo(target).canonicalFilePath() == sourceInfo.canonicalFilePath();
            if (!same) {
                if (QFileInfo::exists(target)) {
                    const QString question =
                        QStringLiteral("The library \"%1\" is installed already. Replace it with \"%2\"?")
                            .arg(QFileInfo(target).fileName(), QDir::toNativeSeparators(source));
                    if (MessageDlgEx(QString(), question, TMsgDlgType::mtConfirmation,
                                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo)) != mrYes)
                        continue;
                }
                QByteArray bytes;
                QString error;
                QDir().mkpath(TemplatesFolder());
                // The source is read completely before the target is written, so a source that
                // cannot be read leaves an installed library untouched.
                if (!LoadBytesFromFile(bytes, source, &error) || !SaveBytesToFile(bytes, target, &error)) {
                    errors.AddError(source, QStringLiteral("not installed: %1").arg(error));
                    continue;
                }
            }
            // A replaced library keeps its row and check state, so one that was unchecked stays
            // out of the load; a new row starts checked.
            TNodeHandle node = FindLibraryNode(*this, target);
            if (!node) {
                vstLib.AddChild(NoNode, &node)->FileName = target;
                vstLib.SetCheckType(node, TCheckType::ctCheckBox);
                vstLib.SetCheckState(node, TCheckState::csCheckedNormal);
            }
            if (!first)
                first = node;
        }
    }
    // A first node means at least one file was installed or already in place. The reload adds its
    // errors to the same list, so copying and loading problems appear together in one message.
    if (first)
        LoadLibraries(true, &errors);
    ShowErrorList(errors);
}

void TMainState::acEditLibFileExecute()
{
    // With no row focused there is no library data and nothing happens, the same as for a row
    // whose file is gone.
    const TLibraryInfo *lib = vstLib.Data(vstLib.FocusedNode());
    if (!lib || !QFileInfo(lib->FileName).isFile())
        return;
    if (!Project().OpenInEditor(lib->FileName))
        ShowError(QStringLiteral("No editor could be started for the file.\r\n") + lib->FileName);
}
