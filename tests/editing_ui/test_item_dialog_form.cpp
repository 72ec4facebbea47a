// The item dialog driven through its widgets.
#include "editing/ui/ItemDialogForm.h"
#include "tests/core/test_items_fixture.h"
#include "tests/core_ui/test_app.h"

#include "core/UserPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Scope takes the address of Prompts and must therefore be declared after it: members are built in
// this order and destroyed in reverse.
struct TItemFormTest : TGridFixture
{
    TScriptedUserPrompts Prompts;
    TUserPromptsScope Scope{&Prompts};
    TNodeHandle En;

    void SetUp() override
    {
        TestApp();
        TGridFixture::SetUp();
        Langs({"en"});
        En = AddFile("Main", "en");
    }
    // Builds the arguments for language column 1 with En as the proposed file. The tag states are
    // read at the time of the call, so a test must finish setting up the item first.
    TItemDialogArgs Args(TNodeHandle row)
    {
        TItemDialogArgs a;
        a.Row = row;
        a.Column = 1;
        a.ProposedFile = En;
        a.Tags = S.ListItemTagStates(S.Item(row), 1);
        return a;
    }
};

TEST_F(TItemFormTest, CtrlEnterBreaksTheLineAndEnterPressesOK)
{
    TNodeHandle row;
    TLangItem *item = NewItem("zel_a", likConstant, &row);
    // Values[0] belongs to grid column 1, since column 0 holds the ID.
    item->Values[0] = {"a", En, {}};
    TItemDialogArgs args = Args(row);
    TItemDialogModel model(S, args);
    TfrmLngItem form(model);
    form.show();
    EXPECT_EQ(form.lbTitle->text(), "zel_a");
    EXPECT_TRUE(form.lbTitle->font().bold());
    EXPECT_EQ(form.cbLFile->currentText(), "Main.en");
    EXPECT_FALSE(form.sbTranslate->isEnabled()) << "no translation callback";
    form.mValue->setFocus();
    form.mValue->moveCursor(QTextCursor::End);
    QTest::keyClick(form.mValue, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(form.mValue, "b");
    EXPECT_EQ(form.mValue->toPlainText(), "a\nb");
    EXPECT_TRUE(form.isVisible());
    // Without Ctrl, the same key in the same memo accepts the dialog instead of adding a line.
    QTest::keyClick(form.mValue, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The item is checked after Apply. The line break typed in the memo ends up as the two
    // characters backslash and n.
    ASSERT_TRUE(model.Apply(args));
    EXPECT_EQ(item->Values[0].Text, "a\\nb") << "stored escaped";
}

TEST_F(TItemFormTest, ACloseCheckKeepsTheDialogOpenOnTheOffendingControl)
{
    TNodeHandle row;
    NewItem("zel_", likConstant, &row);
    TItemDialogArgs args = Args(row);
    TItemDialogModel model(S, args);
    TfrmLngItem form(model);
    form.show();
    EXPECT_EQ(form.focusWidget(), form.edID) << "a proposed prefix: the ID first";
    // "zel_" has four characters, so position 4 is behind the last one.
    EXPECT_EQ(form.edID->cursorPosition(), 4) << "caret at the end";
    form.edID->selectAll();
    QTest::keyClick(form.edID, Qt::Key_Delete);
    form.btnOK->click();
    EXPECT_EQ(form.result(), 0) << "still open";
    EXPECT_EQ(form.focusWidget(), form.edID);

    // A property with one dot: the warning, the ID again.
    S.Item(row)->Kind = likProperty;
    // The first model was built while the row was still a constant, so the changed kind gets a new
    // model and form.
    TItemDialogModel prop(S, Args(row));
    TfrmLngItem form2(prop);
    form2.show();
    // The typed text contributes the single dot. The proposed "zel_" has none, so the ID has one
    // dot wherever the caret stands.
    QTest::keyClicks(form2.edID, "Form1.Caption");
    // Focus leaves the ID first; otherwise the check after the click could not show that OK
    // brought it back.
    form2.mValue->setFocus();
    form2.btnOK->click();
    EXPECT_EQ(form2.result(), 0);
    EXPECT_EQ(form2.focusWidget(), form2.edID);
    // A count of one also shows that the empty ID above was turned down without a prompt.
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.startsWith("VCL property must have"));
}

TEST_F(TItemFormTest, TagChecksAndSourceValue)
{
    TNodeHandle src;
    S.vstVCL.AddChild(NoNode, &src)->DisplayName = "Main.dfm";
    TNodeHandle row;
    TLangItem *item = NewItem("Form1.Label1.Caption", likProperty, &row);
    item->SourceFile = src;
    item->SourceValue = "Source";
    TItemDialogArgs args = Args(row);
    TItemDialogModel model(S, args);
    TfrmLngItem form(model);
    form.show();
    // The item has no value of its own for this language, so the memo shows the source value.
    // Typing a character ends the italics.
    EXPECT_TRUE(form.mValue->font().italic()) << "the source value in italics";
    EXPECT_EQ(form.edVCLFile->text(), "Main.dfm");
    ASSERT_GT(form.clbTags->count(), 0);
    // The list row and the model's tag share an index: checking row 0 switches on Tags[0].
    form.clbTags->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(model.TagsClicked);
    EXPECT_TRUE(model.Tags[0].On);
    QTest::keyClicks(form.mValue, "x");
    EXPECT_FALSE(form.mValue->font().italic());
    form.btnOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(model.Apply(args));
    EXPECT_EQ(args.Tags.size(), model.Tags.size());
    EXPECT_TRUE(item->Values[0].Text.contains("x"));
}

} // namespace
