#pragma once
// The items grid's commands in the main window: the item commands with
// their actions, the item dialog, the system clipboard, the find dialog,
// the form text import of Paste, the constants unit written on save and
// the question about unknown properties of an imported form.
#include "editing/Clipboard.h"
#include "editing/FindText.h"
#include "editing/ItemCommands.h"
#include "editing/ui/ItemDialogForm.h"
#include "editing/ui/QtClipboard.h"
#include "importexport/ConstsUnit.h"
#include "importexport/ui/ClassLibMan.h"

class TfrmZelSuite;
class TItemCommandActions;
class QMenu;

// Paste of a form's text: the importer parses the whole text before it
// changes a row, so a text it cannot read changes nothing.
class TFormTextImporter : public IFormTextImporter
{
public:
    explicit TFormTextImporter(TfrmZelSuite &window) : W(window) {}
    TNodeHandle ImportFormText(TMainState &state, const QString &formClass, const QStringList &lines,
                               bool markImported, TErrorList &errors) override;

private:
    TfrmZelSuite &W;
};

class TMainWindowItems : public IItemCommandsLink
{
public:
    explicit TMainWindowItems(TfrmZelSuite &window);
    ~TMainWindowItems() override;

    TItemCommands Commands;
    TQtClipboard SystemClipboard;
    TClipboardCommands Clipboard;
    TFindText Find;
    TQtItemDialog Dialog;
    TFormTextImporter FormImporter;
    TConstsUnitWriter ConstsWriter;
    TClassLibManPrompt UnknownProps;
    TItemCommandActions *Actions = nullptr;

    // IItemCommandsLink
    bool EditRunning() const override;
    void ScrollIntoView(TNodeHandle row, bool centre) override;
    void FocusGrid() override;
    void SetItemCountText(const QString &text) override;

private:
    TfrmZelSuite &W;
    IUnknownPropsPrompt *FPreviousPrompt = nullptr;
};
