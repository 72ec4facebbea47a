/*
 * Holds the editable copy of a project's properties: the constructor loads it from the project
 * record and the language lists, the dialog's actions change it, and Apply writes it back.
 * Languages are handled throughout as display entries that carry name and code in one string, and
 * are split apart again when codes are compared or stored. Moving entries between the two language
 * lists leaves the default-language list alone until RefillDefaultLangs runs. A project without a
 * file name counts as new, and only then do the file name and the languages reach the project.
 */
#include "editing/ProjectInfoDialog.h"

#include "core/LangConsts.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kProjectExt = QStringLiteral("zpj");

// The list must already be in CompareNames order, as the constructor leaves Available; the binary
// search would otherwise pick a wrong position. An entry equal to an existing one goes in front of
// it.
void InsertSorted(QStringList &list, const QString &entry)
{
    auto it = std::lower_bound(list.begin(), list.end(), entry,
                               [](const QString &a, const QString &b) { return CompareNames(a, b) < 0; });
    list.insert(it, entry);
}

} // namespace

QString LineBreaksToBlanks(const QString &text)
{
    QString r = text;
    // The pair has to go first: replaced one character at a time, CR LF would become two blanks.
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    r.replace(u'\r', u' ');
    r.replace(u'\n', u' ');
    return r;
}

QString LangListEntry(const QString &code, const QString &name)
{
    return name + QStringLiteral(" (") + code + u')';
}

// For "German (de)" the last "(" is at 7 and the size is 11, so the 2 characters from 8 are taken:
// "de". An entry without "(", or ending in it, gives an empty code.
QString LangListEntryCode(const QString &entry)
{
    const qsizetype open = entry.lastIndexOf(u'(');
    if (open < 0 || entry.size() - open < 2)
        return {};
    return entry.mid(open + 1, entry.size() - open - 2);
}

QString LangListEntryName(const QString &entry)
{
    // Searching from the end keeps brackets that belong to the name: "Chinese (Simplified) (zh)"
    // gives "Chinese (Simplified)".
    const qsizetype open = entry.lastIndexOf(QStringLiteral(" ("));
    return open < 0 ? entry : entry.left(open);
}

TProjectInfoModel::TProjectInfoModel(const TProjectInfo &project, const TStringList &languages,
                                     const TStringList &allLanguages)
    : FIsNew(project.FileName.isEmpty())
{
    Name = project.Title;
    FileName = project.FileName;
    // A stored value beyond the known platforms shows as no selection, and Apply then leaves that
    // value in the project untouched.
    Platform = project.APlatform < PlatformNames().size() ? project.APlatform : -1;
    Version = project.Version;
    Author = project.Author;
    Description = project.Description;
    ConstsFile = project.ConstsFile;
    ConstsTexts = project.ConstsTexts;
    ConstsUTF8 = project.ConstsUTF8;
    Locations = QString(project.AdditionalSavePaths).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ZipFiles = project.ZipFiles;
    ExecBeforeOpen = project.ExecBeforeOpen;
    ExecAfterSave = project.ExecAfterSave;
    ShowSrcSyncInfos = project.ShowSrcSyncInfos;

    for (int i = 0; i < allLanguages.Count(); ++i)
        Available << LangListEntry(allLanguages.Names(i), allLanguages.ValueFromIndex(i));
    // InsertSorted relies on this order when entries come back later.
    std::sort(Available.begin(), Available.end(),
              [](const QString &a, const QString &b) { return CompareNames(a, b) < 0; });
    for (int i = 0; i < languages.Count(); ++i) {
        const QString entry = LangListEntry(languages.Names(i), languages.ValueFromIndex(i));
        Languages << entry;
        Available.removeAll(entry);
    }
    DefaultLangs = Languages;
    // The first entry with the project's default code is selected; with no code stored, or none
    // matching, DefaultLang stays -1.
    for (int i = 0; i < DefaultLangs.size(); ++i)
        if (!project.DefaultLangCode.isEmpty() && SameName(LangListEntryCode(DefaultLangs[i]), project.DefaultLangCode)) {
            DefaultLang = i;
            break;
        }
}

QStringList TProjectInfoModel::PlatformNames()
{
    return {QStringLiteral("VCL"), QStringLiteral("FMX"), QStringLiteral("LCL")};
}

QString TProjectInfoModel::Title() const
{
    return Name.isEmpty() ? STR_UNTITLED : Name;
}

QString TProjectInfoModel::TitleHint() const
{
    if (FIsNew)
        return NewTitleHint;
    return Description.isEmpty() ? FileName : LineBreaksToBlanks(Description);
}

bool TProjectInfoModel::SetName(const QString &text)
{
    Name = StripInvalidFileNameChars(text);
    return Name != text;
}

// Duplicate indexes are dropped, since a second take at the same index would move the neighbour
// too. Going from the highest index down keeps the remaining ones valid: 1 and 3 selected from A,
// B, C, D appends D, then B.
void TProjectInfoModel::MoveToProject(std::vector<int> selected)
{
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it < 0 || *it >= Available.size())
            continue;
        Languages << Available.takeAt(*it);
    }
}

void TProjectInfoModel::MoveToAvailable(std::vector<int> selected)
{
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // The entries are copied out before anything is removed, because each removal would shift the
    // indexes still to be read.
    QStringList moved;
    for (int index : selected)
        if (index >= 0 && index < Languages.size())
            moved << Languages[index];
    for (const QString &entry : moved) {
        Languages.removeOne(entry);
        InsertSorted(Available, entry);
    }
}

void TProjectInfoModel::RefillDefaultLangs()
{
    // The selection is remembered by its text, as its index may differ in the new list. With C
    // selected, a project list of C, A gives index 0, while A, B gets C appended and gives index
    // 2.
    const QString current = DefaultLang >= 0 && DefaultLang < DefaultLangs.size() ? DefaultLangs[DefaultLang] : QString();
    DefaultLangs = Languages;
    DefaultLang = -1;
    if (current.isEmpty())
        return;
    DefaultLang = int(DefaultLangs.indexOf(current));
    if (DefaultLang < 0) {
        DefaultLangs << current;
        DefaultLang = int(DefaultLangs.size()) - 1;
    }
}

QString TProjectInfoModel::FileBrowseStart() const
{
    QString start = FileName.trimmed();
    if (start.isEmpty())
        return StripInvalidFileNameChars(Name.trimmed());
    // When the folder does not exist, only the bare file name is kept as the suggestion.
    if (!QFileInfo(QFileInfo(start).absolutePath()).isDir())
        start = QFileInfo(start).fileName();
    return start;
}

void TProjectInfoModel::FileChosen(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    // Any extension counts, not just the project's: "app" becomes "app.zpj", but "app.v2" stays as
    // it is.
    FileName = QFileInfo(fileName).suffix().isEmpty() ? fileName + u'.' + kProjectExt : fileName;
    // A name already typed is kept. The suggested one passes through SetName, so it is cleaned
    // like typed text.
    if (Name.trimmed().isEmpty())
        SetName(QFileInfo(FileName).completeBaseName());
}

QString TProjectInfoModel::ConstFileBrowseStart() const
{
    const QFileInfo f(ConstsFile.trimmed());
    if (ConstsFile.trimmed().isEmpty())
        return {};
    if (f.isFile() || QFileInfo(f.absolutePath()).isDir())
        return f.absoluteFilePath();
    return {};
}

void TProjectInfoModel::ConstFileChosen(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    ConstsFile = QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".pas") : fileName;
}

// Despite being const, this can create folders on disk. An existing project passes without any
// check of its path.
bool TProjectInfoModel::CloseCheck() const
{
    if (!FIsNew)
        return true;
    const QString folder = QFileInfo(FileName.trimmed()).absolutePath();
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

void TProjectInfoModel::Apply(TProjectInfo &project, TStringList &languages) const
{
    // For an existing project, changes to FileName and Languages in the model are not written
    // back.
    if (FIsNew) {
        project.FileName = FileName.trimmed();
        languages.Clear();
        for (const QString &entry : Languages)
            languages.Add(LangListEntryCode(entry) + u'=' + LangListEntryName(entry));
    }
    project.Title = Name;
    project.Description = LineBreaksToBlanks(Description);
    project.Version = Version;
    project.Author = Author;
    project.ConstsFile = ConstsFile;
    project.ConstsTexts = ConstsTexts;
    project.ConstsUTF8 = ConstsUTF8;
    // Breaks are first reduced to LF so that a CR LF already present does not turn into CR CR LF.
    // The final trim also drops blank lines at either end.
    project.AdditionalSavePaths = QString(Locations).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                      .replace(u'\n', QStringLiteral("\r\n"))
                                      .trimmed();
    project.ZipFiles = ZipFiles;
    project.ExecBeforeOpen = ExecBeforeOpen;
    project.ExecAfterSave = ExecAfterSave;
    if (Platform >= 0)
        project.APlatform = uint8_t(Platform);
    project.ShowSrcSyncInfos = ShowSrcSyncInfos;
    // Without a valid selection the stored default code is cleared.
    project.DefaultLangCode =
        DefaultLang >= 0 && DefaultLang < DefaultLangs.size() ? LangListEntryCode(DefaultLangs[DefaultLang]) : QString();
}

QString SaveLocationStart(const QString &selectedText)
{
    const QString s = selectedText.trimmed();
    return !s.isEmpty() && QFileInfo(s).isDir() ? s : QString();
}

// Replaces the selection if it lies within the memo and is not just blanks; the disk is not
// consulted here. Otherwise the folder is appended, with a line feed added first only if the memo
// has text not already ending in one.
QString AddSaveLocation(const QString &memo, int selStart, int selLength, const QString &folder)
{
    if (selStart >= 0 && selLength > 0 && selStart + selLength <= memo.size() &&
        !memo.mid(selStart, selLength).trimmed().isEmpty())
        return memo.left(selStart) + folder + memo.mid(selStart + selLength);
    QString r = memo;
    if (!r.isEmpty() && !r.endsWith(u'\n'))
        r += u'\n';
    return r + folder;
}
