#pragma once
// Values of one language through the clipboard: copy with IDs (the text
// format "zel_data"), copy as bare texts, cut, and paste by IDs or row by
// row; the text of a form pastes as items of a chosen form.
#include "editing/ItemCommands.h"

#include <QString>
#include <QStringList>

class TErrorList;

// The system clipboard, text only (QClipboard in the program, a string in
// tests).
class IClipboard
{
public:
    virtual ~IClipboard() = default;
    virtual bool HasText() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &text) = 0;
};

// The form text import of the importer layer. The lines are a whole form
// ("object Name: TClass" ... "end"); the importer reads all of them before
// it changes a row, so a text it cannot read changes nothing and only
// fills errors ("<message> on line N").
class IFormTextImporter
{
public:
    virtual ~IFormTextImporter() = default;
    // The first row added or changed, or none.
    virtual TNodeHandle ImportFormText(TMainState &state, const QString &formClass, const QStringList &lines,
                                       bool markImported, TErrorList &errors) = 0;
};

class TClipboardCommands
{
public:
    TClipboardCommands(TItemCommands &commands, IClipboard *clipboard);

    void SetClipboard(IClipboard *clipboard) { FClipboard = clipboard; }
    void SetFormTextImporter(IFormTextImporter *importer) { FImporter = importer; }

    // The first line of the format with IDs.
    static const QString ZelDataMarker;
    // The caption of the form-class question (the Paste action's hint).
    QString acPasteHint = QStringLiteral("Paste");
    // The menu option that marks imported items with "imported".
    bool SetImportedTag = false;

    // The texts Copy and Copy as text put on the clipboard.
    QString ZelDataText() const;
    QString PlainText() const;

    bool acCopyEnabled() const;
    // False when nothing was copied (no rows, refused).
    bool acCopyExecute() { return Copy(true); }
    bool acCopyAsTextExecute();
    bool acCutExecute();

    bool acPasteEnabled() const;
    // 0 by IDs, 1 by rows; every paste sets it back to 0.
    int PasteMode = 0;
    // The row pasted into or imported first, or none.
    TNodeHandle acPasteExecute();
    TNodeHandle acPasteByIDsExecute();
    TNodeHandle acPasteByRowsExecute();

    // A text's lines the way Paste splits it (CR LF, LF or CR).
    static QStringList SplitLines(const QString &text);

private:
    bool Copy(bool withEvents);
    TNodeHandle PasteValues(const QStringList &lines, bool zelData, bool byIDs);
    TNodeHandle PasteFormText(const QStringList &lines);
    void StoreValue(TNodeHandle row, int column, const QString &text);

    TItemCommands &FCommands;
    TMainState &FState;
    IClipboard *FClipboard;
    IFormTextImporter *FImporter = nullptr;
};
