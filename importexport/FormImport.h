#pragma once
// The form text import: the properties of a form become items under the
// class rules of its platform.
//
// Each property line of the form (see zelDFM.h) is, by the rules, skipped
// (its class or one of the object's properties is listed in skip.classes,
// or it is an identifier or an integer other than ShortCut), an item (its
// property is listed in class.properties for its class, the form's
// ancestor class, or "*"), ignored (skip.properties) or unknown. Unknown
// properties are put to the user once per form (ShowUnknownProperties);
// after new rules were saved the lines are decided again.
//
// Import mode (a form class is given, "?" for the one in the text) fills
// the language values of every column and binds them to the import
// language files; source mode (no form class: a project's form source is
// loaded) sets the items' source file. New items get the "translate" tag,
// imported values the imported tag when one is given.
#include "core/MainState.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class TErrorList;

struct TFormImportOptions
{
    bool SolveUnknownProps = true; // ask about unknown properties
    bool AddMissingProps = true;   // add the known properties a form leaves at their defaults
};

// The state shared by the forms of one batch (one import command, one
// paste, one loading of sources): the item ID cache, an index of the
// language files bound to property items by form prefix, and, when the
// batch owns it, FormParserBatchFlag (cleared at its start and end).
class TFormImportBatch
{
public:
    explicit TFormImportBatch(TMainState &state, TFormImportOptions options = {}, bool ownsBatchFlag = true);
    ~TFormImportBatch();
    TFormImportBatch(const TFormImportBatch &) = delete;
    TFormImportBatch &operator=(const TFormImportBatch &) = delete;

    TMainState &State() const { return FState; }
    TFormImportOptions Options;

    // What TMainState::FindValueLangFile proposes, without scanning every
    // row for the form prefix: the rows are indexed by the part of their ID
    // before the first "." once, and kept up to date through NoteBound.
    TNodeHandle ProposeLangFile(TNodeHandle row, int column, const QString &formPrefix);
    // A value of row in column was bound to a language file.
    void NoteBound(TNodeHandle row, int column);

private:
    struct TEntry
    {
        qint64 Ordinal; // grid order
        TNodeHandle Row;
        TNodeHandle File;
    };
    void BuildIndex();
    static QString Key(QStringView prefix, int column);
    qint64 OrdinalOf(TNodeHandle row);
    void Enter(const QString &key, const TEntry &entry);

    TMainState &FState;
    TItemCacheScope FCache;
    bool FOwnsBatchFlag;
    bool FIndexBuilt = false;
    qint64 FNextOrdinal = 0;
    QHash<quint32, qint64> FOrdinals;
    // The first two rows in grid order per form prefix and column.
    QHash<QString, std::vector<TEntry>> FIndex;
};

// Imports one form. formClass absent: source mode (sourceFile is the
// project's source file); else import mode with the form class to use,
// "?" for the one of the text (an empty result becomes "TForm1"). A form
// that cannot be parsed adds "<fileName>: <message> on line N" to errors
// and changes nothing. Returns the first item added or updated, or none.
// Without a batch the call is a batch of its own (FormParserBatchFlag is
// then left as it is).
TNodeHandle ImportFormText(TMainState &state, const QByteArray &form, TNodeHandle sourceFile,
                           const QString &fileName, TNodeHandle importedTag,
                           const std::optional<QString> &formClass, TErrorList &errors,
                           TFormImportBatch *batch = nullptr);
