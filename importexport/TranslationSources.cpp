// The translation source list: loading, order, menu rules, credentials,
// removal of dictionary copies.
#include "importexport/TranslationSources.h"

#include "core/BatchRun.h"
#include "core/LangConsts.h"
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "importexport/zelTranslate.h"
#include "util/CodePageUtils.h"
#include "util/FileUtilsEx.h"
#include "util/HCUtilsEx.h"
#include "util/IniFiles.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString Unescaped(const QString &text)
{
    QString r = text;
    UnescapeLangText(r);
    return r;
}

// The format is unescaped before the folder goes in; the other way round, backslashes of a native
// path would be taken for escapes.
QString WithFolder(const QString &format, const QString &folder)
{
    QString text = Unescaped(format);
    text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(folder));
    return text;
}

void ShowError(const QString &text)
{
    MessageDlgEx(QString(), text, TMsgDlgType::mtError, MsgOptions({TMsgDlgBtn::mbOK}));
}

// Text that cannot be deciphered gives an empty string instead of an exception, so the credentials
// dialog can still open and take new input.
QString Decipher(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    const TTextEncoding ansi = TTextEncoding::ansi();
    try {
        return DecodeText(DecryptWithDefaultKey(EncodeText(stored, ansi)), ansi);
    } catch (const ECipherError &) {
        return {};
    }
}

// The counterpart of Decipher. The result has the form LoadTranslationService reads from a key
// file, so rows hold the same kind of text whichever way they were filled.
QString Encipher(const QString &plain)
{
    const TTextEncoding ansi = TTextEncoding::ansi();
    return DecodeText(EncryptWithDefaultKey(EncodeText(plain, ansi)), ansi);
}

// The text after the first "=" (all of it when there is none).
QString AfterEquals(const QString &line)
{
    // Only the first "=" separates: "Client_Secret=a=b" gives "a=b".
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.mid(eq + 1);
}

// The file name without its last two extensions ("Name.Dictionary.ini"
// gives "Name"), without the folder.
QString BaseWithoutTwoExtensions(const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    for (int i = 0; i < 2; ++i) {
        const qsizetype dot = name.lastIndexOf(u'.');
        // A dot at the very start is kept, so a name such as ".ini" does not become empty. A name
        // with a single extension loses just that one.
        if (dot > 0)
            name.truncate(dot);
    }
    return name;
}

bool IsWebServiceRow(const TranslationSource &row)
{
    return QFileInfo(row.SubItems[0]).suffix().compare(u"ini", Qt::CaseInsensitive) == 0;
}

// A canonical path strictly below folder's canonical path.
bool LiesStrictlyBelow(const QString &path, const QString &folder)
{
    // Canonical paths have links and ".." resolved. They are empty for a path that does not exist,
    // which then counts as not below.
    const QString p = QFileInfo(path).canonicalFilePath();
    const QString f = QFileInfo(folder).canonicalFilePath();
    if (p.isEmpty() || f.isEmpty() || p == f)
        return false;
    // The slash makes the comparison stop at a folder boundary: "/t/DictionariesOld" does not lie
    // below "/t/Dictionaries". A root folder already ends with one.
    return p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}

} // namespace

// ---------------------------------------------------------------- free routines

bool AnyATSourceChecked(const std::vector<TranslationSource> &list)
{
    return std::any_of(list.begin(), list.end(), [](const TranslationSource &r) { return r.Checked; });
}

// Exchanges two rows, it does not shift those between them. False means an index out of range;
// equal indexes succeed without a change.
bool MoveATSourceItem(std::vector<TranslationSource> &list, int a, int b)
{
    if (a < 0 || b < 0 || a >= int(list.size()) || b >= int(list.size()))
        return false;
    if (a != b) {
        TranslationSource temp = std::move(list[size_t(a)]);
        list[size_t(a)] = std::move(list[size_t(b)]);
        list[size_t(b)] = std::move(temp);
    }
    return true;
}

bool IsUsableDictionaryFile(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Names ending in "~" are refused whatever comes before.
    if (name.endsWith(u'~'))
        return false;
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == u"zpj")
        return true;
    // "*.Dictionary.*": the part before the last extension ends in ".Dictionary".
    const QString rest = name.left(name.size() - ext.size() - 1);
    // For "Web.Dictionary.ini" the extension is "ini" and rest is "Web.Dictionary", which passes;
    // "Web.ini" fails because rest is just "Web".
    if (ext.isEmpty() || !rest.endsWith(QStringLiteral(".Dictionary"), Qt::CaseInsensitive))
        return false;
    return ext == u"ini" || ext == u"dpas" || ext == u"js" || ext == u"vbs";
}

// Reads a rule slot and a rule bit out of a menu item's name, ignoring case: a name with "Text"
// and "2" gives slot 2 and drText. A name with neither "fullid" nor "text" means drItemID, and one
// without the digits 1 to 3 means slot 0.
void DictRuleOfMenuName(const QString &name, int &slot, TDictRule &element)
{
    const QString lower = name.toLower();
    if (lower.contains(QStringLiteral("fullid")))
        element = drFullID;
    else if (lower.contains(QStringLiteral("text")))
        element = drText;
    else
        element = drItemID;
    slot = 0;
    for (const int digit : {3, 2, 1})
        if (lower.contains(QChar(u'0' + digit))) {
            slot = digit;
            break;
        }
}

// ---------------------------------------------------------------- the list

TTranslationSources::~TTranslationSources()
{
    ClearRows();
}

QString TTranslationSources::DictionariesFolder()
{
    return QDir(AppSettings.Folders.TemplatesFolder).filePath(QStringLiteral("Dictionaries"));
}

// ReleaseRow, when set, sees each row before it is destroyed. FListed has to be emptied along with
// Rows, or AddATSource would refuse the same files as duplicates on the next load.
void TTranslationSources::ClearRows()
{
    if (ReleaseRow)
        for (TranslationSource &r : Rows)
            ReleaseRow(r);
    Rows.clear();
    FListed.clear();
    IconFiles.clear();
    Selected = -1;
}

// Rebuilds the list: first the files saved in the settings, in their saved order and state, then
// those found in the dictionaries folder. Refused during a batch run, leaving the list untouched.
// A null ini means the program's own settings file.
bool TTranslationSources::LoadDictionaries(const TMemIniFile *ini)
{
    if (IsBatchRunning())
        return false;
    // The cached dictionaries and the fetched tokens (held by the rows) go.
    FreeDictCaches();
    ClearRows();

    TMemIniFile own;
    if (!ini) {
        if (!AppSettings.Files.IniFile.isEmpty() && QFileInfo(AppSettings.Files.IniFile).isFile())
            own.LoadFromFile(AppSettings.Files.IniFile);
        ini = &own;
    }
    if (const TMemIniFile::TSectionLines *lines = ini->SectionLines(DictionariesSection)) {
        for (size_t i = 0; i < lines->size(); ++i) {
            if (lines->IsRaw(i))
                continue;
            QString value = lines->Value(i).toString();
            bool checked = true;
            const qsizetype semi = value.indexOf(u';');
            // "0;Dict/a.zpj" is an unchecked row and "1;Dict/a.zpj" a checked one. A value without
            // ";" is a path alone and counts as checked; so does any prefix other than "0".
            if (semi >= 0) {
                checked = value.left(semi) != u"0";
                value.remove(0, semi + 1);
            }
            if (!value.isEmpty())
                AddATSource(GetRealFilePath(AppInfo.ExeFileName, value), checked);
        }
    }

    QStringList found;
    const QString folder = DictionariesFolder();
    if (QFileInfo(folder).isDir())
        GetFilesByMaskTree(folder, found, QStringLiteral("*.zpj;*.Dictionary.*"));
    // The mask "*.Dictionary.*" also lets in files of other types and backups, which are dropped
    // here.
    found.removeIf([](const QString &f) { return !IsUsableDictionaryFile(f); });
    std::stable_sort(found.begin(), found.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Files already listed from the settings are refused as duplicates, so their position and
    // check mark survive; new ones are appended unchecked.
    for (const QString &f : found)
        AddATSource(f, false);
    Selected = Rows.empty() ? -1 : 0;
    return true;
}

// Appends a row and returns true, or returns false without a change for a missing file, a form
// file or one already listed. It doesn't touch Selected.
bool TTranslationSources::AddATSource(const QString &fileName, bool checked)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    const QFileInfo info(fileName);
    if (IsFormFileExt(info.suffix()))
        return false;
    for (const QString &f : FListed)
        if (SameName(f, fileName))
            return false;

    TranslationSource row;
    row.Checked = checked;
    row.SubItems[0] = fileName;
    FListed << fileName;
    if (info.suffix().compare(u"zpj", Qt::CaseInsensitive) == 0) {
        // Image 0 marks a dictionary project, 1 a source without an icon of its own, and 2 onwards
        // the entries of IconFiles.
        row.ImageIndex = 0;
        row.Caption = info.completeBaseName();
    } else {
        row.Caption = BaseWithoutTwoExtensions(fileName);
        // SubItems[0] and Caption must be set by now: the first tells the file type, the second
        // names the key file that is read.
        if (IsWebServiceRow(row))
            LoadTranslationService(fileName, row);
        // "Web.Dictionary.ini" looks for "Web.Dictionary16.png" in the same folder.
        const QString icon = fileName.left(fileName.size() - info.suffix().size() - 1) + QStringLiteral("16.png");
        if (QFileInfo(icon).isFile()) {
            IconFiles << icon;
            // Counted after the append: the first icon gets image 2, the second 3.
            row.ImageIndex = 1 + int(IconFiles.size());
        } else {
            row.ImageIndex = 1;
        }
    }
    Rows.push_back(std::move(row));
    return true;
}

void TTranslationSources::SaveDictionaryList(TMemIniFile &ini) const
{
    // Erased first, so that lines of removed rows do not stay behind.
    ini.EraseSection(DictionariesSection);
    for (size_t i = 0; i < Rows.size(); ++i) {
        const TranslationSource &r = Rows[i];
        const QString path = ExeRelativePath(r.SubItems[0]).replace(u'\\', u'/');
        // The row number is the key and the value has the form LoadDictionaries reads, such as
        // "1;Dict/a.zpj". Appending in list order is what preserves the order of the rows.
        ini.AppendValue(DictionariesSection, QString::number(i), QString(r.Checked ? QStringLiteral("1;") : QStringLiteral("0;")) + path);
    }
}

// The pointer leads into Rows and is invalid once rows are added or removed. Null when nothing is
// selected.
TranslationSource *TTranslationSources::SelectedRow()
{
    return Selected >= 0 && Selected < int(Rows.size()) ? &Rows[size_t(Selected)] : nullptr;
}

const TranslationSource *TTranslationSources::SelectedRow() const
{
    return const_cast<TTranslationSources *>(this)->SelectedRow();
}

bool TTranslationSources::IsDictionaryRow(int index) const
{
    return index >= 0 && index < int(Rows.size()) &&
           QFileInfo(Rows[size_t(index)].SubItems[0]).suffix().compare(u"zpj", Qt::CaseInsensitive) == 0;
}

// Works out which menu entries apply to the selected row; without a selection the default state is
// returned. Dictionary projects and other sources have separate sets of entries.
TATOptMenuState TTranslationSources::pumATOptPopup() const
{
    TATOptMenuState m;
    const TranslationSource *row = SelectedRow();
    if (!row)
        return m;
    const bool dict = IsDictionaryRow(Selected);
    m.OpenDict = m.DictRules = m.RemoveDict = dict;
    if (!dict) {
        const QString &url = row->SubItems[1];
        m.APIKey = url.contains(QStringLiteral("$apikey$"), Qt::CaseInsensitive) || url.contains(MsTranslatorMarker());
        const QString file = row->SubItems[0];
        // "Web.Dictionary.ini" offers its settings dialog when "Web.Settings.dpas" exists beside
        // it.
        const QString settings = QDir(QFileInfo(file).absolutePath())
                                     .filePath(BaseWithoutTwoExtensions(file) + QStringLiteral(".Settings.dpas"));
        m.ConfigDlg = QFileInfo(settings).isFile();
    }
    return m;
}

// Also true for the topmost row; acATUpExecute then returns false without moving anything.
bool TTranslationSources::acATUpEnabled() const
{
    return !IsBatchRunning() && SelectedRow() != nullptr;
}

bool TTranslationSources::acATUpExecute()
{
    if (!acATUpEnabled() || Selected == 0)
        return false;
    MoveATSourceItem(Rows, Selected, Selected - 1);
    // The selection moves along, so repeated calls keep moving the same row.
    --Selected;
    return true;
}

bool TTranslationSources::acATDnExecute()
{
    if (!acATDnEnabled() || Selected + 1 >= int(Rows.size()))
        return false;
    MoveATSourceItem(Rows, Selected, Selected + 1);
    ++Selected;
    return true;
}

// Flips the check mark, then sets or clears the matching bit. One slot can hold several bits: with
// drText and drFullID both set, a dictionary lookup demands that ID and text agree.
void TTranslationSources::miDRuleTextClick(const QString &name, bool &checked)
{
    checked = !checked;
    int slot;
    TDictRule element;
    DictRuleOfMenuName(name, slot, element);
    uint8_t &bits = AppSettings.TransDictRules[size_t(slot)];
    if (checked)
        bits |= element;
    else
        bits &= uint8_t(~element);
}

bool TTranslationSources::DictRuleChecked(const QString &name)
{
    int slot;
    TDictRule element;
    DictRuleOfMenuName(name, slot, element);
    return (AppSettings.TransDictRules[size_t(slot)] & element) != 0;
}

bool TTranslationSources::miRemoveDictClick()
{
    if (IsBatchRunning() || !IsDictionaryRow(Selected))
        return false;
    // A copy, since the row it comes from is erased below while the path is still needed.
    const QString file = Rows[size_t(Selected)].SubItems[0];
    const QString question = Unescaped(msg_removedict) + QStringLiteral("\r\n\r\n\"") +
                             QFileInfo(file).completeBaseName() + u'"';
    if (MessageDlgEx(QString(), question, TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return false;

    // The dictionary's own folder: the one holding its project file, when
    // that is a real folder strictly below the dictionaries folder. A link
    // is never deleted through, nor is anything outside.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isSymLink() && LiesStrictlyBelow(folder, DictionariesFolder())) {
        // The cached dictionaries are dropped before their files are deleted.
        FreeDictCaches();
        if (!DeleteDir(folder))
            ShowError(WithFolder(msg_cannotdeletefolder, folder));
    } else {
        MessageDlgEx(QString(), WithFolder(msg_dictfolderkept, folder), TMsgDlgType::mtInformation,
                     MsgOptions({TMsgDlgBtn::mbOK}));
    }
    // The row leaves the list even when the folder was kept or could not be deleted. A project
    // file still present below the dictionaries folder is found again by the next
    // LoadDictionaries.
    TranslationSource &row = Rows[size_t(Selected)];
    if (ReleaseRow)
        ReleaseRow(row);
    // Without this, AddATSource would go on refusing the file as already listed.
    FListed.removeIf([&](const QString &f) { return SameName(f, file); });
    DictCaches().erase(file);
    Rows.erase(Rows.begin() + Selected);
    // The selection keeps its index and so lands on the row that followed. After removing the last
    // row it goes one up, and to -1 when the list is empty.
    if (Selected >= int(Rows.size()))
        Selected = int(Rows.size()) - 1;
    return true;
}

// Lets the user edit the credentials of a web service, writes the key file and then updates the
// row. Returns true only when both are done; cancelling or a failed write leaves the row as it
// was.
bool TTranslationSources::miATAPIKeyClick(const QString &hint)
{
    TranslationSource *row = SelectedRow();
    if (IsBatchRunning() || !row || IsDictionaryRow(Selected))
        return false;
    const QString &url = row->SubItems[1];
    // The same precedence as in LoadTranslationService, so that the dialog edits the fields that
    // were loaded.
    const bool oauth = !url.contains(QStringLiteral("$apikey$"), Qt::CaseInsensitive) &&
                       url.contains(MsTranslatorMarker());
    if (!oauth && !url.contains(QStringLiteral("$apikey$"), Qt::CaseInsensitive))
        return false;

    QString key, secret;
    if (!oauth) {
        QString value = Decipher(row->SubItems[2]);
        if (!InputQueryEx(row->Caption, hint, value))
            return false;
        key = value;
    } else {
        QString value = QStringLiteral("Client_ID=") + Decipher(row->SubItems[2]) +
                        QStringLiteral("\r\nClient_Secret=") + Decipher(row->SubItems[3]);
        if (!InputQueryMemo(row->Caption, hint, value, 0, 160, 300))
            return false;
        // With line ends unified, "Client_ID=abc" and "Client_Secret=x=y" on two lines give the
        // key "abc" and the secret "x=y". The names before "=" are not checked; only the order of
        // the lines counts.
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const qsizetype lf = value.indexOf(u'\n');
        key = AfterEquals(lf < 0 ? value : value.left(lf));
        // Without a second line the secret stays as it was.
        secret = lf < 0 ? Decipher(row->SubItems[3]) : AfterEquals(value.mid(lf + 1));
        // Line breaks left at the end of the input would otherwise become part of the secret.
        while (secret.endsWith(u'\n') || secret.endsWith(u'\r'))
            secret.chop(1);
    }

    const QString definition = row->SubItems[0];
    const QString folder = QFileInfo(definition).absolutePath();
    if (!QDir().mkpath(folder)) {
        ShowError(WithFolder(msg_CannotCreateFolder, folder));
        return false;
    }
    QString error;
    // The file is written before the row changes, so a failure cannot leave the row with
    // credentials that were not saved.
    if (!WriteApiKeyFile(definition, row->Caption, key, oauth ? secret : QString(), &error)) {
        ShowError(error.isEmpty() ? ApiKeyFileName(definition, row->Caption) : error);
        return false;
    }
    row->SubItems[2] = Encipher(key);
    // An empty secret is stored as empty, not enciphered, matching the key file, which then has no
    // second part.
    if (oauth)
        row->SubItems[3] = secret.isEmpty() ? QString() : Encipher(secret);
    // A token fetched with the old credentials is no longer theirs.
    row->SubItems[4].clear();
    return true;
}

bool TTranslationSources::miOpenDictClick(TMainState &state)
{
    if (IsBatchRunning() || !IsDictionaryRow(Selected))
        return false;
    return state.OpenProject(Rows[size_t(Selected)].SubItems[0]);
}
