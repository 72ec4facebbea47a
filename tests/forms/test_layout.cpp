// Align in VCL's order and Anchors applied when the parent is resized.
#include "forms_test_app.h"

#include "platform/forms/PropertyPath.h"

#include <gtest/gtest.h>

namespace {

// Body is placed in a form with a 400x300 client area. The rectangles are relative to the direct
// parent, so a nested control is not given in form coordinates.
struct TGeometryCase {
    const char *Name;
    const char *Body;
    int NewWidth, NewHeight; // client size after the resize (0: none)
    std::vector<std::pair<const char *, QRect>> Expected;
};

// Top bands stack by their Top value and not by declaration: Top1 (0) precedes Top2 (50), using 30
// + 20 = 50 pixels. Bottom1 takes 25, leaving 225 for the sides, and the client gets 400 - 40 - 60
// = 300. In the anchors case the form grows by 200x100: RightBottom moves from 315 to 515, Stretch
// widens from 380 to 580. Centre has no anchors and keeps its relative midpoint: 200 of 400
// becomes 300 of 600, so Left is 250; vertically 125 * 400 / 300 - 25 is 141 after truncation.
const TGeometryCase GeometryCases[] = {
    {"bands in order",
     "object Top2: TPanel\n Top = 50\n Height = 20\n Align = alTop\n end\n"
     "object Top1: TPanel\n Top = 0\n Height = 30\n Align = alTop\n end\n"
     "object Bottom1: TPanel\n Top = 250\n Height = 25\n Align = alBottom\n end\n"
     "object Left1: TPanel\n Width = 40\n Align = alLeft\n end\n"
     "object Right1: TPanel\n Left = 300\n Width = 60\n Align = alRight\n end\n"
     "object Client1: TPanel\n Align = alClient\n end\n",
     0, 0,
     {{"Top1", QRect(0, 0, 400, 30)}, {"Top2", QRect(0, 30, 400, 20)}, {"Bottom1", QRect(0, 275, 400, 25)},
      {"Left1", QRect(0, 50, 40, 225)}, {"Right1", QRect(340, 50, 60, 225)}, {"Client1", QRect(40, 50, 300, 225)}}},
    {"bands follow the resize",
     "object Top1: TPanel\n Height = 30\n Align = alTop\n end\n"
     "object Client1: TPanel\n Align = alClient\n end\n",
     500, 400, {{"Top1", QRect(0, 0, 500, 30)}, {"Client1", QRect(0, 30, 500, 370)}}},
    {"anchors",
     "object Fixed: TButton\n Left = 10\n Top = 10\n Width = 75\n Height = 25\n end\n"
     "object RightBottom: TButton\n Left = 315\n Top = 265\n Width = 75\n Height = 25\n Anchors = [akRight, akBottom]\n end\n"
     "object Stretch: TEdit\n Left = 10\n Top = 50\n Width = 380\n Height = 21\n Anchors = [akLeft, akTop, akRight]\n end\n"
     "object Tall: TMemo\n Left = 10\n Top = 80\n Width = 100\n Height = 170\n Anchors = [akLeft, akTop, akBottom]\n end\n"
     "object Centre: TPanel\n Left = 150\n Top = 100\n Width = 100\n Height = 50\n Anchors = []\n end\n",
     600, 400,
     {{"Fixed", QRect(10, 10, 75, 25)}, {"RightBottom", QRect(515, 365, 75, 25)}, {"Stretch", QRect(10, 50, 580, 21)},
      {"Tall", QRect(10, 80, 100, 270)}, {"Centre", QRect(250, 141, 100, 50)}}},
    {"aligned inside a group box",
     "object GroupBox1: TGroupBox\n Left = 0\n Top = 0\n Width = 200\n Height = 100\n"
     " object Inner: TPanel\n Align = alClient\n end\n end\n",
     0, 0, {{"Inner", QRect(2, 15, 196, 83)}}},
    {"anchored inside an aligned panel",
     "object Panel1: TPanel\n Left = 0\n Top = 0\n Width = 400\n Height = 300\n Align = alClient\n"
     " object Ok: TButton\n Left = 320\n Top = 270\n Width = 75\n Height = 25\n Anchors = [akRight, akBottom]\n end\n end\n",
     480, 360, {{"Panel1", QRect(0, 0, 480, 360)}, {"Ok", QRect(400, 330, 75, 25)}}},
};

TEST(FormLayout, AlignAndAnchors)
{
    for (const TGeometryCase &c : GeometryCases) {
        SCOPED_TRACE(c.Name);
        const std::string text =
            std::string("object Form1: TForm\n ClientWidth = 400\n ClientHeight = 300\n") + c.Body + "end\n";
        TBuiltForm b = BuildText(text.c_str());
        ASSERT_TRUE(b.Form) << b.Result.Errors.join(QLatin1Char('\n')).toStdString();
        // Cases without a new size are checked straight after the build, so alignment must already
        // be done before the form is shown. For the others, processEvents lets the resize reach
        // the layout before anything is compared.
        if (c.NewWidth > 0) {
            b.Form->Show();
            b.Form->Widget()->resize(c.NewWidth, c.NewHeight);
            QApplication::processEvents();
            // Checking the client size first separates a resize that did not take effect from an
            // error in the alignment or anchors.
            EXPECT_EQ(b.Form->ClientWidth(), c.NewWidth);
            EXPECT_EQ(b.Form->ClientHeight(), c.NewHeight);
        }
        for (const auto &[name, rect] : c.Expected) {
            auto *ctl = dynamic_cast<forms::TControl *>(b.Form->FindComponent(QString::fromLatin1(name)));
            ASSERT_TRUE(ctl) << name;
            // The control's own bounds and the geometry of its Qt widget are separate values and
            // must agree after a layout pass.
            EXPECT_EQ(ctl->BoundsRect(), rect) << name;
            EXPECT_EQ(ctl->Widget()->geometry(), rect) << name;
        }
    }
}

TEST(FormLayout, FormSizesIncludeTheFrame)
{
    // Width and Height cover the window frame as well: a sizeable border takes 16 pixels across
    // and 39 down, so 416x339 leaves a client area of 400x300.
    TBuiltForm b = BuildText("object Form1: TForm\n Width = 416\n Height = 339\n BorderStyle = bsSizeable\nend\n");
    ASSERT_TRUE(b.Form);
    EXPECT_EQ(b.Form->ClientWidth(), 400);
    EXPECT_EQ(b.Form->ClientHeight(), 300);
    EXPECT_EQ(forms::ReadPropertyStr(b.Form.get(), QStringLiteral("ClientWidth")), QStringLiteral("400"));
    // Changing the border keeps the client area and adjusts the outer size: without a frame, Width
    // falls from 416 to 400.
    forms::WritePropertyStr(b.Form.get(), QStringLiteral("BorderStyle"), QStringLiteral("bsNone"));
    EXPECT_EQ(b.Form->Width(), 400);
    EXPECT_EQ(b.Form->ClientWidth(), 400);
}

} // namespace

namespace {

TEST(FormLayout, FormsDesignedAtAnotherResolutionAreScaledTo96Ppi)
{
    struct TCase {
        const char *Tail;
        QRect Button;
        int ClientWidth;
    };
    // Coordinates are multiplied by 96 / PPI and rounded to the nearest pixel. At 120 the factor
    // is 0.8, so Left 120 becomes 96 and the client width 400. At 144 it is two thirds: Top 20
    // gives 13.3, so 13, and Height 25 gives 16.7, so 17. Scaled = False, or a design at 96,
    // leaves the numbers alone.
    const TCase cases[] = {
        {"  PixelsPerInch = 120\n", QRect(96, 16, 60, 20), 400},
        {"  PixelsPerInch = 120\n  Scaled = False\n", QRect(120, 20, 75, 25), 500},
        {"  DesignTimePPI = 144\n", QRect(80, 13, 50, 17), 333},
        {"  PixelsPerInch = 96\n", QRect(120, 20, 75, 25), 500},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Tail);
        // The resolution follows the client size in the text, so sizes that were already read have
        // to be scaled as well.
        const std::string text = std::string("object Form1: TForm\n  ClientWidth = 500\n  ClientHeight = 300\n") + c.Tail
                                 + "  object Button1: TButton\n    Left = 120\n    Top = 20\n    Width = 75\n"
                                   "    Height = 25\n  end\nend\n";
        TBuiltForm b = BuildText(text.c_str());
        ASSERT_TRUE(b.Form);
        EXPECT_EQ(dynamic_cast<forms::TControl *>(b.Form->FindComponent(QStringLiteral("Button1")))->BoundsRect(),
                  c.Button);
        EXPECT_EQ(b.Form->ClientWidth(), c.ClientWidth);
    }
}

} // namespace
