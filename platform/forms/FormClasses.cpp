// The registration of every class of the library, ancestors first.
#include "platform/forms/Canvas.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menus.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/ScriptIniFiles.h"
#include "platform/forms/Streams.h"

namespace forms {

// Fills the class registry that forms and scripts look classes up in. A class names its parent by
// text, so a parent has to be registered before its descendants: TBasicAction comes before
// TAction, and TOpenDialog before TSaveDialog. Put a new class after its ancestor. Repeated calls
// do nothing, so a caller need not know whether registration has already run.
void RegisterFormClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations rather than after them, so a nested call made while they run
    // returns at once instead of adding the classes twice.
    done = true;
    TComponent::RegisterClass();
    TFont::RegisterClass();
    TPicture::RegisterClass();
    TPen::RegisterClass();
    TBrush::RegisterClass();
    TCanvas::RegisterClass();
    TBitmap::RegisterClass();
    TStream::RegisterClass();
    TFileStream::RegisterClass();
    TMemoryStream::RegisterClass();
    TStringStream::RegisterClass();
    TResourceStream::RegisterClass();
    TCustomIniFile::RegisterClass();
    TMemIniFile::RegisterClass();
    TIniFile::RegisterClass();
    TClipboard::RegisterClass();
    TStrings::RegisterClass();
    TCollection::RegisterClass();
    TSizeConstraints::RegisterClass();
    TControl::RegisterClass();
    TWinControl::RegisterClass();
    TForm::RegisterClass();
    TApplication::RegisterClass();
    TScreen::RegisterClass();
    TLabel::RegisterClass();
    TButton::RegisterClass();
    TEdit::RegisterClass();
    TMemo::RegisterClass();
    TRichEdit::RegisterClass();
    TCheckBox::RegisterClass();
    TRadioButton::RegisterClass();
    TGroupBox::RegisterClass();
    TRadioGroup::RegisterClass();
    TPanel::RegisterClass();
    TBevel::RegisterClass();
    TScrollBox::RegisterClass();
    TListBox::RegisterClass();
    TCheckListBox::RegisterClass();
    TComboBox::RegisterClass();
    RegisterComCtrlsClasses();
    TPaintBox::RegisterClass();
    TMenuItem::RegisterClass();
    TMainMenu::RegisterClass();
    TPopupMenu::RegisterClass();
    TBasicAction::RegisterClass();
    TAction::RegisterClass();
    TActionList::RegisterClass();
    TTimer::RegisterClass();
    TImageList::RegisterClass();
    TOpenDialog::RegisterClass();
    TSaveDialog::RegisterClass();
    // Registers a whole table of class names, TDataSet ahead of its descendants, that share one
    // C++ class, which is why no single RegisterClass call stands here.
    RegisterDataAccessClasses();
}

} // namespace forms
