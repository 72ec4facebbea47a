#pragma once
// What the language-file properties dialog shows and edits and what it
// writes back, apart from its widgets: the dialog binds its controls to a
// TLangFileInfoModel, and tests drive the model directly.
#include "core/GlobalDefs.h"

#include <QString>
#include <QStringList>

class TLangFileInfoModel
{
public:
    // allLanguages: every known language as code=name lines.
    TLangFileInfoModel(const TLangFileInfo &info, bool isNew, const TStringList &allLanguages);

    bool IsNew() const { return FIsNew; }
    // The code list and the heading.
    QStringList Codes;
    QString Title, TitleHint;
    // The heading of an existing file (file ID and relative path); a new
    // file's heading comes from the main window's texts.
    bool HasFileHeading() const { return FHasFileHeading; }

    QString FileID;
    QString LangCode;
    QString LangName;
    bool BiDiRTL = false;
    bool IsUserFile = false;
    QString Author;
    QString Version;
    QString Description;

    // The code and the user-file box can change only for a new file.
    bool CodeEnabled() const { return FIsNew; }
    bool OkEnabled() const;

    // The file ID as typed, cleaned of characters not allowed in file
    // names; true when something was removed.
    bool SetFileID(const QString &text);
    // A code chosen from the list (index into Codes, or -1 with the typed
    // text): the language name taken from the list when known, right to
    // left set exactly for "fa", "ar" and "he". True when the name changed.
    bool CodeSelected(int index, const QString &text);

    // OK: the fields written back.
    void Apply(TLangFileInfo &info) const;

private:
    const TStringList &FAll;
    bool FIsNew;
    bool FHasFileHeading = false;
};
