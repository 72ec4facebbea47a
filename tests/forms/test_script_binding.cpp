// A script reads and writes the properties of a form's controls, and its
// routines answer the form's events.
#include "forms_test_app.h"

#include "platform/forms/PropertyPath.h"
#include "platform/forms/ScriptBinding.h"
#include "platform/forms/StdCtrls.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The tests depend on the layout of this text. It holds eight components, with Edit1 first, and
// the OnClick of Button1 is on its 19th line; both counts appear in expected results. Adding an
// object or a line before Button1 means updating those.
const char *const FormText =
    "object Form1: TForm\n"
    "  ClientWidth = 300\n"
    "  ClientHeight = 200\n"
    "  object Edit1: TEdit\n    Text = 'designed'\n  end\n"
    "  object Label1: TLabel\n    Caption = 'L'\n  end\n"
    "  object Memo1: TMemo\n    Lines.Strings = (\n      'one'\n      'two')\n  end\n"
    "  object Panel1: TPanel\n  end\n"
    "  object Button1: TButton\n    Caption = 'Go'\n    OnClick = Button1Click\n  end\n"
    "  object Button2: TButton\n    Caption = 'Two'\n  end\n"
    "  object ADOQuery1: TADOQuery\n  end\n"
    "  object StatusBar1: TStatusBar\n  end\n"
    "end\n";

// Members are destroyed in reverse order, so the binding goes before the script it was built on,
// and the form goes last. Keep the declarations in this order. Once Compile has run, the object
// must also stay where it is, because the output callback captures this.
struct TScriptForm {
    TBuiltForm Built;
    pscript::TPSScript Script;
    std::unique_ptr<forms::TScriptBinding> Binding;
    QString Out;

    // Builds the form, binds it and compiles the text, but does not run it. False can mean a
    // failed form or a failed script; the script's messages explain just the second. Assignments
    // in the main block take effect when the test calls Run.
    bool Compile(const char *text)
    {
        Built = BuildText(FormText);
        if (!Built.Form)
            return false;
        Binding = std::make_unique<forms::TScriptBinding>(Script);
        // The components must be declared before compiling, since the script uses names such as
        // Edit1 without declaring them.
        Binding->DeclareFormComponents(Built.Form.get());
        Script.SetOnWrite([this](const QString &s) { Out += s; });
        return Script.Compile(QString::fromUtf8(text));
    }
    // Usable after Compile has built the form; before that the form pointer is null.
    forms::TComponent *Find(const char *name) { return Built.Form->FindComponent(QLatin1String(name)); }
};

TEST(ScriptBinding, ScriptReadsAndWritesControlProperties)
{
    TScriptForm f;
    // The order of the statements matters for the results. Label1.Caption is put together before
    // the third line is added, so it becomes '2 two', and Edit1 is written before it is read again
    // through FindComponent. That last read goes through a cast, which tests a component found at
    // run time and not by its declared name.
    ASSERT_TRUE(f.Compile("begin\n"
                          "  Writeln(Edit1.Text);\n"
                          "  Edit1.Text := 'from script';\n"
                          "  Label1.Caption := IntToStr(Memo1.Lines.Count) + ' ' + Memo1.Lines[1];\n"
                          "  Memo1.Lines.Add('three');\n"
                          "  Panel1.Align := alClient;\n"
                          "  Panel1.Color := clRed;\n"
                          "  Button1.Anchors := [akRight, akBottom];\n"
                          "  if akRight in Button1.Anchors then Writeln('right');\n"
                          "  Self.Caption := 'Titled';\n"
                          "  Label1.Font.Style := [fsBold];\n"
                          "  Writeln(IntToStr(Self.ComponentCount));\n"
                          "  Writeln(TEdit(Self.FindComponent('Edit1')).Text);\n"
                          "end.\n"))
        << f.Script.MessagesText().toStdString();
    ASSERT_TRUE(f.Script.Run()) << f.Script.ErrorText().toStdString();
    // Writeln ends a line with CR LF. The 8 is the number of components in the form text, and
    // 'right' shows that the set written to Anchors can be read back and tested with in.
    EXPECT_EQ(f.Out, QStringLiteral("designed\r\nright\r\n8\r\nfrom script\r\n"));
    forms::TComponent *form = f.Built.Form.get();
    // The values are read back through property paths from the C++ side, which shows that the
    // script changed the controls themselves and not copies of its own.
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Edit1.Text")), QStringLiteral("from script"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Label1.Caption")), QStringLiteral("2 two"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Memo1.Lines.CommaText")), QStringLiteral("one,two,three"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Panel1.Align")), QStringLiteral("alClient"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Panel1.Color")), QStringLiteral("clRed"));
    // Sets and enumerations are read as their names, and the members of a set are separated by
    // commas without spaces.
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Button1.Anchors")), QStringLiteral("[akRight,akBottom]"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Caption")), QStringLiteral("Titled"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Label1.Font.Style")), QStringLiteral("[fsBold]"));
}

TEST(ScriptBinding, EventsCallScriptRoutines)
{
    TScriptForm f;
    // The two buttons get their handlers in different ways. Button1Click is found by the name
    // stored in the form text, while Other is assigned to Button2 by the main block.
    ASSERT_TRUE(f.Compile("procedure Button1Click(Sender: TObject);\n"
                          "begin\n"
                          "  Edit1.Text := 'clicked ' + TButton(Sender).Caption;\n"
                          "end;\n"
                          "procedure Other(Sender: TObject);\n"
                          "begin\n"
                          "  Edit1.Text := 'other';\n"
                          "end;\n"
                          "begin\n"
                          "  Button2.OnClick := @Other;\n"
                          "end.\n"))
        << f.Script.MessagesText().toStdString();
    // Button2 has no handler until the main block has run, so this must come before the clicks.
    ASSERT_TRUE(f.Script.Run()) << f.Script.ErrorText().toStdString();
    // The records come from the form text, so Button1Click is the one name looked up here; the
    // handler assigned by the script is not among them.
    EXPECT_TRUE(forms::CheckEventHandlers(f.Built.Result.Events,
                                          [&](const QString &n) { return f.Script.HasFunction(n); })
                    .isEmpty());
    f.Built.Form->Show();
    auto *edit = dynamic_cast<forms::TEdit *>(f.Find("Edit1"));
    QTest::mouseClick(dynamic_cast<forms::TButton *>(f.Find("Button1"))->Widget(), Qt::LeftButton);
    // Sender arrives as the clicked button: the cast to TButton gives its caption, 'Go'.
    EXPECT_EQ(edit->Text(), QStringLiteral("clicked Go"));
    QTest::mouseClick(dynamic_cast<forms::TButton *>(f.Find("Button2"))->Widget(), Qt::LeftButton);
    EXPECT_EQ(edit->Text(), QStringLiteral("other"));
}

TEST(ScriptBinding, MissingHandlersAndDestroyedComponents)
{
    TScriptForm f;
    // The script has no main block and is not run; its procedures are called one by one from C++
    // below. It also leaves out Button1Click on purpose.
    ASSERT_TRUE(f.Compile("procedure Unrelated(Sender: TObject);\nbegin\nend;\n"
                          "procedure Poke;\nbegin\n  Edit1.Text := 'x';\nend;\n"
                          "procedure OpenIt;\nbegin\n  ADOQuery1.Open;\nend;\n"));
    // A handler missing from the script does not stop it from compiling. It is this separate check
    // that reports it, with the line of the event in the form text.
    EXPECT_EQ(forms::CheckEventHandlers(f.Built.Result.Events, [&](const QString &n) { return f.Script.HasFunction(n); }),
              QStringList{QStringLiteral("Button1.OnClick: Method Button1Click not found (line 19)")});
    std::vector<pscript::TPSValue> none;
    // TADOQuery can be placed on a form, but opening it raises an exception. CallFunction reports
    // an exception that the script did not catch by returning false, with its class and text left
    // in the script object.
    EXPECT_FALSE(f.Script.CallFunction(QStringLiteral("OpenIt"), none));
    EXPECT_EQ(f.Script.ErrorClass(), QStringLiteral("EDatabaseError"));
    EXPECT_EQ(f.Script.ErrorText(), QStringLiteral("Data access is not available on this platform"));
    // The component is destroyed from C++ while the compiled script still refers to Edit1 by name.
    // The binding has to notice this and raise an exception instead of reaching into freed memory.
    delete f.Find("Edit1");
    EXPECT_FALSE(f.Script.CallFunction(QStringLiteral("Poke"), none));
    EXPECT_EQ(f.Script.ErrorClass(), QStringLiteral("EAccessViolation"));
}

} // namespace

namespace {

TEST(ScriptBinding, CloseEventsGetTheirVarParameters)
{
    TScriptForm f;
    // Asked is a global of the script and keeps its value between events, long after Run has
    // returned. CanClose is Asked > 1, so the first attempt is refused and later ones pass.
    // OnClose then picks caNone on the second attempt and caHide on the third.
    ASSERT_TRUE(f.Compile("var Asked: Integer;\n"
                          "procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);\n"
                          "begin\n"
                          "  Asked := Asked + 1;\n"
                          "  CanClose := Asked > 1;\n"
                          "end;\n"
                          "procedure FormClose(Sender: TObject; var Action: TCloseAction);\n"
                          "begin\n"
                          "  if Asked = 2 then Action := caNone else Action := caHide;\n"
                          "  Edit1.Text := IntToStr(Asked);\n"
                          "end;\n"
                          "begin\n"
                          "  Self.OnCloseQuery := @FormCloseQuery;\n"
                          "  Self.OnClose := @FormClose;\n"
                          "end.\n"))
        << f.Script.MessagesText().toStdString();
    ASSERT_TRUE(f.Script.Run()) << f.Script.ErrorText().toStdString();
    forms::TForm *form = f.Built.Form.get();
    form->Show();
    auto *edit = dynamic_cast<forms::TEdit *>(f.Find("Edit1"));
    form->Close(); // refused by OnCloseQuery
    EXPECT_TRUE(form->Visible());
    // The text is unchanged because a refused close query ends the attempt before OnClose, which
    // is where Edit1 is written.
    EXPECT_EQ(edit->Text(), QStringLiteral("designed"));
    form->Close(); // OnClose answers caNone
    EXPECT_TRUE(form->Visible());
    // This time OnClose did run and wrote the count. The form is still open because of the action
    // it chose, not because of the query.
    EXPECT_EQ(edit->Text(), QStringLiteral("2"));
    form->Close(); // caHide
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(edit->Text(), QStringLiteral("3"));
}

} // namespace

namespace {

TEST(ScriptBinding, KeyEventsCanSwallowKeys)
{
    TScriptForm f;
    // Both handlers get Key as a var parameter and swallow the key by clearing it: #0 for a
    // character in OnKeyPress, 0 for a key code in OnKeyDown. Code 46 is the Delete key. Downs
    // grows by 1 for a plain key and by 100 with Ctrl, so one number tells both counts.
    ASSERT_TRUE(f.Compile("var Downs: Integer;\n"
                          "procedure EditKeyPress(Sender: TObject; var Key: Char);\n"
                          "begin\n"
                          "  if Key = 'x' then Key := #0;\n"
                          "end;\n"
                          "procedure EditKeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);\n"
                          "begin\n"
                          "  if ssCtrl in Shift then Downs := Downs + 100 else Downs := Downs + 1;\n"
                          "  if Key = 46 then Key := 0;\n"
                          "  Label1.Caption := IntToStr(Downs);\n"
                          "end;\n"
                          "begin\n"
                          "  Edit1.OnKeyPress := @EditKeyPress;\n"
                          "  Edit1.OnKeyDown := @EditKeyDown;\n"
                          "end.\n"))
        << f.Script.MessagesText().toStdString();
    ASSERT_TRUE(f.Script.Run()) << f.Script.ErrorText().toStdString();
    f.Built.Form->Show();
    auto *edit = dynamic_cast<forms::TEdit *>(f.Find("Edit1"));
    // The designed text is removed so that the comparisons below see just the typed characters.
    edit->SetText(QString());
    edit->SetFocus();
    // The x is dropped in OnKeyPress, but its OnKeyDown has run by then, so it still counts as one
    // of the key downs.
    QTest::keyClicks(edit->Widget(), QStringLiteral("axb"));
    EXPECT_EQ(edit->Text(), QStringLiteral("ab"));
    // Home puts the caret before the a. Without it the caret would be at the end, where Delete
    // removes nothing, and the test could not tell whether the key was swallowed.
    QTest::keyClick(edit->Widget(), Qt::Key_Home);
    QTest::keyClick(edit->Widget(), Qt::Key_Delete); // swallowed by OnKeyDown
    EXPECT_EQ(edit->Text(), QStringLiteral("ab"));
    // Five plain keys so far; then Ctrl itself and Ctrl+A, both with ssCtrl.
    QTest::keyClick(edit->Widget(), Qt::Key_A, Qt::ControlModifier);
    // The label is rewritten on each key down, so it holds the final total: 5 + 100 + 100 = 205.
    EXPECT_EQ(forms::ReadPropertyStr(f.Built.Form.get(), QStringLiteral("Label1.Caption")), QStringLiteral("205"));
}

} // namespace

namespace {

TEST(ScriptBinding, CollectionItemsAreTyped)
{
    TScriptForm f;
    // Panels.Add returns a status panel, so the script can keep the result in a typed variable or
    // set a property on it directly. P still refers to the first panel when Clear frees the items,
    // and the assignment after that must fail.
    ASSERT_TRUE(f.Compile("var P: TStatusPanel;\n"
                          "begin\n"
                          "  P := StatusBar1.Panels.Add;\n"
                          "  P.Text := 'first';\n"
                          "  StatusBar1.Panels.Add.Text := 'second';\n"
                          "  StatusBar1.Panels[1].Width := 80;\n"
                          "  Writeln(IntToStr(StatusBar1.Panels.Count) + ' ' + StatusBar1.Panels[0].Text);\n"
                          "  StatusBar1.Panels.Clear;\n"
                          "  P.Text := 'gone';\n"
                          "end.\n"))
        << f.Script.MessagesText().toStdString();
    // The final assignment raises an exception that the script does not catch, so Run returns
    // false.
    EXPECT_FALSE(f.Script.Run());
    // Output written before the exception is kept: two panels, the first reading 'first'.
    EXPECT_EQ(f.Out, QStringLiteral("2 first\r\n"));
    // The item the script kept was freed with the collection's items.
    EXPECT_EQ(f.Script.ErrorClass(), QStringLiteral("EAccessViolation"));
}

} // namespace

namespace {

TEST(ScriptBinding, MouseAndFocusEvents)
{
    TScriptForm f;
    // The handlers append to one log, so the test checks their order as well as their calls.
    // FormClick is there to reveal a click that passes through the label to the form. The
    // procedure Show copies the log into the label's caption, where C++ can read it.
    ASSERT_TRUE(f.Compile("var Log: string;\n"
                          "procedure LabelClick(Sender: TObject);\nbegin\n  Log := Log + 'click;';\nend;\n"
                          "procedure FormClick(Sender: TObject);\nbegin\n  Log := Log + 'form;';\nend;\n"
                          "procedure LabelDown(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);\n"
                          "begin\n"
                          "  if (Button = mbRight) and (ssRight in Shift) then Log := Log + 'right;';\n"
                          "  Log := Log + 'down ' + IntToStr(X) + ',' + IntToStr(Y) + ';';\n"
                          "end;\n"
                          "procedure EditEnter(Sender: TObject);\nbegin\n  Log := Log + 'enter;';\nend;\n"
                          "procedure EditExit(Sender: TObject);\nbegin\n  Log := Log + 'exit;';\nend;\n"
                          "procedure Show;\nbegin\n  Label1.Caption := Log;\nend;\n"
                          "begin\n"
                          "  Label1.OnClick := @LabelClick;\n"
                          "  Label1.OnMouseDown := @LabelDown;\n"
                          "  Self.OnClick := @FormClick;\n"
                          "  Edit1.OnEnter := @EditEnter;\n"
                          "  Edit1.OnExit := @EditExit;\n"
                          "end.\n"))
        << f.Script.MessagesText().toStdString();
    ASSERT_TRUE(f.Script.Run()) << f.Script.ErrorText().toStdString();
    forms::TForm *form = f.Built.Form.get();
    auto *edit = dynamic_cast<forms::TWinControl *>(f.Find("Edit1"));
    auto *memo = dynamic_cast<forms::TWinControl *>(f.Find("Memo1"));
    // Memo1 takes the focus before the window opens. Otherwise Edit1 could receive it and put an
    // early 'enter;' into the log.
    memo->SetFocus(); // the first focus of the window
    form->Show();
    // Qt delivers focus changes to the active window, so without this wait the enter and exit
    // events could be missing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget()));
    auto *label = dynamic_cast<forms::TControl *>(f.Find("Label1"));
    // The label gets a known size, so that both click points lie inside it. Its position also
    // shows which coordinates the handler gets: 5,6 is relative to the label, where the form would
    // see 15,106.
    label->SetBounds(10, 100, 80, 20);
    QTest::mouseClick(label->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mouseClick(label->Widget(), Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    // Moving the focus to Edit1 and back to Memo1 gives one enter and one exit.
    edit->SetFocus();
    memo->SetFocus();
    std::vector<pscript::TPSValue> none;
    // This calls the script's own Show procedure, not the form's method.
    ASSERT_TRUE(f.Script.CallFunction(QStringLiteral("Show"), none));
    // The label's clicks do not reach the form.
    EXPECT_EQ(label->Caption(), QStringLiteral("down 5,6;click;right;down 7,8;enter;exit;"));
}

} // namespace

namespace {

// An index outside a list raises the list's error, which the script can catch.
TEST(ScriptBinding, ListIndexesOutOfRangeRaiseListErrors)
{
    TScriptForm f;
    ASSERT_TRUE(f.Compile("procedure Probe(n: Integer);\n"
                          "begin\n"
                          "  try\n"
                          "    case n of\n"
                          "      0: Writeln(Self.Components[Self.ComponentCount].Name);\n"
                          "      1: Writeln(Self.Components[-1].Name);\n"
                          "      2: Writeln(Memo1.Lines[2]);\n"
                          "      3: Memo1.Lines[5] := 'x';\n"
                          "      4: Writeln(StatusBar1.Panels[0].Text);\n"
                          "    end;\n"
                          "  except\n"
                          "    on E: Exception do Writeln(E.ClassName + ': ' + E.Message);\n"
                          "  end;\n"
                          "end;\n"
                          "var n: Integer;\n"
                          "begin\n"
                          "  for n := 0 to 4 do Probe(n);\n"
                          "  Writeln(Self.Components[0].Name + ' ' + Memo1.Lines[1]);\n"
                          "end.\n"))
        << f.Script.MessagesText().toStdString();
    // Run succeeds because the five exceptions were caught inside the script.
    ASSERT_TRUE(f.Script.Run()) << f.Script.ErrorText().toStdString();
    // The class depends on the kind of list: Components and Panels raise EListError, the lines of
    // a memo raise EStringListError, for writing as well as reading. The number in brackets is the
    // index that was asked for, so the first 8 is ComponentCount itself.
    EXPECT_EQ(f.Out, QStringLiteral("EListError: List index out of bounds (8)\r\n"
                                    "EListError: List index out of bounds (-1)\r\n"
                                    "EStringListError: List index out of bounds (2)\r\n"
                                    "EStringListError: List index out of bounds (5)\r\n"
                                    "EListError: List index out of bounds (0)\r\n"
                                    "Edit1 two\r\n"));
}

} // namespace
