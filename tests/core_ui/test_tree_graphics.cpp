// Gradients, the header background and the combo cell editor of the trees.
#include "core/ui/GraphicsUtils.h"
#include "core/ui/VTEdits.h"
#include "test_app.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drops the alpha byte, so two pixels are compared by red, green and blue alone.
QRgb Pixel(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

TEST(TreeGraphics, GradientFillBandsEndOnTheEndColour)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        // With zero bands no step can be worked out, so the call reports false.
        EXPECT_FALSE(GradientFill(p, QRect(0, 0, 8, 4), 0, 0, clWhite, clBlack));
        EXPECT_TRUE(GradientFill(p, QRect(0, 0, 8, 4), 4, 0, clWhite, clBlack));
    }
    // Step 63.75: the first band is one step from the start colour.
    const int expected[] = {64, 128, 191, 255};
    // The colour given first is the end and the second the start, so the bands run from black to
    // white. 255 / 4 = 63.75 gives 63.75, 127.5, 191.25 and 255, rounded to 64, 128, 191 and 255,
    // one pixel row each.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(qRed(image.pixel(0, y)), expected[y]) << y;
        EXPECT_EQ(Pixel(image, 0, y), Pixel(image, 7, y));
    }
    {
        QPainter p(&image);
        // Left to right, two bands over eight pixels, in 0x00BBGGRR colours.
        EXPECT_TRUE(GradientFill(p, QRect(0, 0, 8, 4), 2, 1, clBlue, clRed));
    }
    // Each band is four pixels wide. From red to blue, the first band has red 255 - 128 = 127 and
    // blue 0 + 128 = 128; the second is pure blue.
    EXPECT_EQ(Pixel(image, 0, 0), Pixel(image, 3, 0));
    EXPECT_EQ(image.pixelColor(0, 2), QColor(127, 0, 128)); // -127.5 rounds to -128
    EXPECT_EQ(image.pixelColor(7, 2), QColor(0, 0, 255));
}

TEST(TreeGraphics, HeaderBackgroundHasASeparatorAndASunkenPressedCell)
{
    TestApp();
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    TVTHeaderPaintInfo info;
    info.Rect = QRect(0, 0, 20, 10);
    info.TreeColor = clWhite;
    info.HeaderColor = clBlack;
    QRect caption;
    {
        QPainter p(&image);
        caption = VTAdvancedHeaderDrawEx(p, info, clRed);
    }
    EXPECT_EQ(image.pixelColor(19, 5), QColor(255, 0, 0));
    // The separator takes the last pixel column, x = 19, which leaves 19 of the 20 pixels for the
    // caption.
    EXPECT_EQ(caption, QRect(0, 0, 19, 10));
    EXPECT_EQ(image.pixelColor(5, 9), QColor(0, 0, 0)); // the bottom band has the header colour

    info.Pressed = true;
    {
        QPainter p(&image);
        caption = VTAdvancedHeaderDrawEx(p, info, clRed);
    }
    EXPECT_EQ(image.pixelColor(5, 0), QColor(255, 0, 0)); // shadow top-left
    EXPECT_EQ(image.pixelColor(0, 5), QColor(255, 0, 0));
    // The pressed cell loses one pixel on each side to its edge: 19 by 10 becomes 17 by 8,
    // starting at (1, 1).
    EXPECT_EQ(caption, QRect(1, 1, 17, 8));
}

struct TRow
{
    QString Text[2];
};
using TTree = TVirtualTree<TRow>;

// Runs real edits in a shown tree with two columns and three rows. Stored collects each text that
// an edit writes back. Style and AutoAccept are read when an editor is created, so a test must set
// them before it calls Start.
struct TComboEditor : ::testing::Test
{
    TTree Tree;
    // Declared after Tree, so the view is destroyed before the tree it points to.
    std::unique_ptr<TVirtualTreeView> View;
    TComboEditDelegate *Delegate = nullptr;
    TComboEditStyle Style = TComboEditStyle::csDropDownList;
    bool AutoAccept = true;
    QStringList Stored;

    void SetUp() override
    {
        TestApp();
        TVTColumn c;
        c.Text = "Class";
        Tree.Header().Add(c);
        c.Text = "Value";
        Tree.Header().Add(c);
        for (const char *name : {"TButton", "TLabel", "TEdit"})
            Tree.AddChild()->Text[0] = name;
        View = std::make_unique<TVirtualTreeView>(&Tree);
        // A negative column is read as the first one, since it would otherwise index outside Text.
        View->TreeModel()->OnGetText = [](TVTNode *n, int col) { return TTree::DataOf(n).Text[std::max(0, col)]; };
        View->TreeModel()->OnNewText = [this](TVTNode *n, int col, const QString &text) {
            TTree::DataOf(n).Text[col] = text;
            Stored << text;
        };
        Delegate = new TComboEditDelegate(View.get());
        Delegate->OnCreateEditLink = [this](TVTNode *, int) {
            auto *link = new TComboEditLinkEx(clWindow, 5, -1, QString(), {"Caption", "Hint", "Text"}, Style);
            link->AutoAccept = AutoAccept;
            return link;
        };
        View->setItemDelegate(Delegate);
        View->resize(400, 200);
        View->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
    }
    // The combo of the running edit (ended ones wait for their deletion).
    TVTComboEx *Combo() const
    {
        for (TVTComboEx *c : View->viewport()->findChildren<TVTComboEx *>())
            if (c->Link)
                return c;
        return nullptr;
    }
    // The ASSERT macros need a function that returns void. A failure leaves only this helper, not
    // the test that called it.
    void Start(int row, int column)
    {
        const QModelIndex index = View->TreeModel()->index(row, column);
        View->setCurrentIndex(index);
        View->edit(index);
        ASSERT_NE(Combo(), nullptr);
        ASSERT_TRUE(Combo()->isVisible());
    }
    void Closed()
    {
        // The editor may close only after further events, so this waits for it and then handles
        // what is still queued.
        QTRY_VERIFY(!Combo());
        QCoreApplication::processEvents();
    }
};

TEST_F(TComboEditor, EnterWritesAChangedChoiceAndEscapeCancels)
{
    Start(0, 1);
    // Entry 1 differs from the empty cell, so an accepted edit would have stored "Hint". Escape
    // has to drop it.
    Combo()->setCurrentIndex(1);
    QTest::keyClick(Combo(), Qt::Key_Escape);
    Closed();
    EXPECT_TRUE(Stored.isEmpty());

    Start(0, 1);
    Combo()->setCurrentIndex(2);
    QTest::keyClick(Combo(), Qt::Key_Return);
    Closed();
    EXPECT_EQ(Stored, QStringList({"Text"}));
    EXPECT_EQ(Tree.DataOf(Tree.Node(Tree.GetFirst())).Text[1], "Text");
}

TEST_F(TComboEditor, ArrowsEndTheEditAndMoveTheFocus)
{
    // Row 1 is the middle one of three, so there is a row to move to. The combo must not use the
    // arrow key to change its own choice.
    Start(1, 1);
    QTest::keyClick(Combo(), Qt::Key_Down);
    Closed();
    EXPECT_EQ(View->currentIndex().row(), 2);
    EXPECT_EQ(View->currentIndex().column(), 1);

    Start(2, 1);
    QTest::keyClick(Combo(), Qt::Key_Up);
    Closed();
    EXPECT_EQ(View->currentIndex().row(), 1);

    // Left and right move the column in a drop-down list.
    Start(1, 1);
    QTest::keyClick(Combo(), Qt::Key_Left);
    Closed();
    EXPECT_EQ(View->currentIndex().column(), 0);
    EXPECT_TRUE(Stored.isEmpty()); // nothing chosen, nothing written
}

TEST_F(TComboEditor, AnEditableComboWritesTheTypedText)
{
    Style = TComboEditStyle::csDropDown;
    Start(0, 1);
    // Selecting everything first makes the typed text replace the old text instead of adding to
    // it.
    Combo()->lineEdit()->selectAll();
    QTest::keyClicks(Combo()->lineEdit(), "Glyph");
    QTest::keyClick(Combo()->lineEdit(), Qt::Key_Return);
    Closed();
    EXPECT_EQ(Stored, QStringList({"Glyph"}));
}

TEST_F(TComboEditor, LeavingTheComboAcceptsOrCancelsAsTheTreeDoes)
{
    QLineEdit elsewhere;
    elsewhere.show();
    for (bool accept : {false, true}) {
        AutoAccept = accept;
        Stored.clear();
        // The first pass leaves the other window active, so the tree's window has to be activated
        // again for the second.
        QApplication::setActiveWindow(View.get());
        Start(0, 1);
        // The combo must have the focus before it can lose it; without this wait the switch below
        // might not end the edit.
        QTRY_VERIFY(Combo()->hasFocus());
        Combo()->setCurrentIndex(1);
        QApplication::setActiveWindow(&elsewhere);
        elsewhere.setFocus();
        Closed();
        EXPECT_EQ(Stored, accept ? QStringList({"Hint"}) : QStringList()) << accept;
    }
}

} // namespace
