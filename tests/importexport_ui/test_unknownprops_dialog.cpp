// The unknown-properties dialog, driven through its widgets.
#include "importexport/ui/UnknownPropsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Checks the unknown-properties dialog: its buttons sort the selected node into one of the
// manager's rule trees, or end the dialog with a result code. The fixture fills a manager with
// three unknown properties, and the tests read the outcome from both the tree widget and the
// manager. In the sorting test the order of clicks matters, since each one removes a node and
// moves the selection to the next property.
QApplication &TestApp()
{
    // QApplication keeps references to argc and argv for its whole life, so both are static.
    static int argc = 1;
    static char name[] = "test_importexport_ui";
    static char *argv[] = {name, nullptr};
    // A process may hold only one application object, so one that already exists is reused.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *app;
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

struct TUnknownPropsDialog : ::testing::Test
{
    TClassLibManager Manager;
    void SetUp() override
    {
        TestApp();
        // Gives two class nodes: the TfrmMain line is listed under its base class TForm, and the
        // two TFoo lines share a node.
        TFormLines lines{
            {"TfrmMain|Self.Note=first note", dpkString},
            {"TFoo|Foo1.Remark=r", dpkString},
            {"TFoo|Foo1.Label=l", dpkString},
        };
        Manager.FillUnknownProperties(lines, "TfrmMain", "TForm");
    }
    static QStringList Shown(const QTreeWidget *tree)
    {
        QStringList list;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            list << tree->topLevelItem(i)->text(0);
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                list << "  " + tree->topLevelItem(i)->child(j)->text(0);
        }
        return list;
    }
};

} // namespace

TEST_F(TUnknownPropsDialog, SortsTheSelectedNodeIntoTheRules)
{
    TfrmUnknownProps dialog(Manager, "TfrmMain", "/src/Main.lfm");
    dialog.show();
    EXPECT_EQ(dialog.lbForm->text(), "TfrmMain (Main.lfm)");
    EXPECT_EQ(Shown(dialog.tvUnknown), (QStringList{"TForm", "  Note", "TFoo", "  Remark", "  Label"}));
    // The first property is selected, not the class row above it.
    EXPECT_EQ(dialog.tvUnknown->currentItem()->text(0), "Note");
    EXPECT_EQ(dialog.tvUnknown->currentItem()->toolTip(0), "TfrmMain.Self.Note = first note");

    QTest::mouseClick(dialog.btnKnown, Qt::LeftButton);
    ASSERT_EQ(Manager.Trees[1].size(), 1u);
    EXPECT_EQ(Manager.Trees[1][0].Name, "TForm");
    EXPECT_EQ(Manager.Trees[1][0].Children[0].Name, "Note");
    // TForm goes too, as Note was its only property.
    EXPECT_EQ(Shown(dialog.tvUnknown), (QStringList{"TFoo", "  Remark", "  Label"}));

    // The focus moved to the next unknown property: ignore it.
    EXPECT_EQ(dialog.tvUnknown->currentItem()->text(0), "Remark");
    QTest::mouseClick(dialog.btnIgnored, Qt::LeftButton);
    ASSERT_EQ(Manager.Trees[2].size(), 1u);
    EXPECT_EQ(Manager.Trees[2][0].Children[0].Name, "Remark");

    // A class node skips the whole class.
    dialog.tvUnknown->setCurrentItem(dialog.tvUnknown->topLevelItem(0));
    QTest::mouseClick(dialog.btnSkipClass, Qt::LeftButton);
    ASSERT_EQ(Manager.Trees[0].size(), 1u);
    EXPECT_EQ(Manager.Trees[0][0].Name, "TFoo");
    // A rule without children covers the whole class.
    EXPECT_TRUE(Manager.Trees[0][0].Children.empty());
    EXPECT_EQ(dialog.tvUnknown->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.btnKnown->isEnabled());
    EXPECT_TRUE(Manager.Modified);
}

TEST_F(TUnknownPropsDialog, ThreeWaysOut)
{
    struct TCase
    {
        // A pointer to member, because each case opens a new dialog and needs the button of that
        // one.
        QPushButton *TfrmUnknownProps::*Button;
        int Result;
    };
    for (const TCase &c : {TCase{&TfrmUnknownProps::btnSave, kUnknownPropsSaved},
                           TCase{&TfrmUnknownProps::btnIgnoreAll, kUnknownPropsIgnoreAll},
                           TCase{&TfrmUnknownProps::btnIgnore, kUnknownPropsCancel}}) {
        TfrmUnknownProps dialog(Manager, "TfrmMain", QString());
        dialog.show();
        QTest::mouseClick(dialog.*c.Button, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), c.Result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(TUnknownPropsDialog, PromptReturnsTheButtonsResult)
{
    TUnknownPropsDialogPrompt prompt;
    for (const auto &[button, expected] :
         std::vector<std::pair<QString, int>>{{"Ignore all", kUnknownPropsIgnoreAll}, {"", kUnknownPropsCancel}}) {
        // Queued before Ask() blocks in the modal dialog. The copy in the capture is needed
        // because a structured binding cannot be captured by name before C++20.
        QTimer::singleShot(0, [button = button] {
            auto *dialog = qobject_cast<TfrmUnknownProps *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            if (button.isEmpty())
                dialog->reject(); // closed with Escape or the title bar
            else
                QTest::mouseClick(dialog->btnIgnoreAll, Qt::LeftButton);
        });
        EXPECT_EQ(prompt.Ask(Manager, "TfrmMain", QString()), expected) << button.toStdString();
    }
}
