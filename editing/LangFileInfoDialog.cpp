/*
 * Copies a language file's properties into editable fields, keeps them consistent while they are
 * edited and copies them back. The constructor fills the fields, SetFileID and CodeSelected change
 * them under rules, and OkEnabled tells whether the required ones hold more than blanks. Nothing
 * reaches the caller's record before Apply.
 */
#include "editing/LangFileInfoDialog.h"

#include "editing/ProjectInfoDialog.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

TLangFileInfoModel::TLangFileInfoModel(const TLangFileInfo &info, bool isNew, const TStringList &allLanguages)
    : FAll(allLanguages), FIsNew(isNew)
{
    for (int i = 0; i < allLanguages.Count(); ++i)
        Codes << allLanguages.Names(i);
    FHasFileHeading = !info.FileName.isEmpty() && !info.FileRelativePath.isEmpty();
    if (FHasFileHeading) {
        Title = info.FileID;
        TitleHint = info.FileRelativePath;
    }
    FileID = info.FileID;
    LangCode = info.LangCode;
    LangName = info.LangName;
    BiDiRTL = info.BiDiRTL;
    IsUserFile = info.IsUserFile;
    Author = info.Author;
    Version = info.Version;
    Description = info.Description;
}

bool TLangFileInfoModel::OkEnabled() const
{
    return !FileID.trimmed().isEmpty() && !LangCode.trimmed().isEmpty() && !LangName.trimmed().isEmpty();
}

bool TLangFileInfoModel::SetFileID(const QString &text)
{
    FileID = StripInvalidFileNameChars(text);
    return FileID != text;
}

bool TLangFileInfoModel::CodeSelected(int index, const QString &text)
{
    LangCode = index >= 0 && index < Codes.size() ? Codes[index] : text;
    // A valid list index is used directly; typed text is looked up without its outer blanks,
    // though LangCode keeps them. An unknown code or one without a name leaves LangName and
    // BiDiRTL unchanged.
    int found = index >= 0 && index < FAll.Count() ? index : FAll.IndexOfName(LangCode.trimmed());
    if (found < 0)
        return false;
    const QString name = FAll.ValueFromIndex(found);
    if (name.isEmpty())
        return false;
    const QString code = FAll.Names(found);
    BiDiRTL = SameName(code, u"fa") || SameName(code, u"ar") || SameName(code, u"he");
    const bool changed = name != LangName;
    LangName = name;
    return changed;
}

void TLangFileInfoModel::Apply(TLangFileInfo &info) const
{
    info.FileID = FileID;
    info.LangCode = LangCode;
    info.IsUserFile = IsUserFile;
    info.LangName = LangName;
    // The description is written back as one line, so line breaks typed in the dialog don't
    // survive.
    info.Description = LineBreaksToBlanks(Description);
    info.Version = Version;
    info.Author = Author;
    info.BiDiRTL = BiDiRTL;
}
