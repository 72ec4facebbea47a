// Control properties that reach the widgets: pictures from form data,
// accelerators, tab order, hints, visibility and colours.
#include "forms_test_app.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/PropertyPath.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Form data of a picture: the class name with its length byte, then the file.
std::string PictureData(const char *className, const char *format, int w, int h)
{
    // Form data for a Picture starts with a class name and Glyph data does not, so a null
    // className yields the bare file bytes.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    QByteArray data;
    if (className) {
        // The length is one byte, so "TPngImage" (9 characters) starts the data with 09 54 50 6E
        // 67. A name longer than 255 would not fit the prefix.
        data += char(qstrlen(className));
        data += className;
    }
    data += bytes;
    return data.toHex().toUpper().toStdString();
}

TEST(ControlProps, PicturesAndGlyphsFromFormData)
{
    // The two good pictures have unequal sides (7x5 and 4x3), so a mix-up of width and height
    // would show. Image2 carries a well-formed class prefix, 09 and TPngImage, followed by two
    // bytes that are no PNG file. It tests a failed decode rather than an unknown class.
    const std::string text = "object Form1: TForm\n  object Image1: TImage\n    Picture.Data = {\n      "
                             + PictureData("TPngImage", "PNG", 7, 5) + "}\n  end\n"
                             + "  object SpeedButton1: TSpeedButton\n    Glyph.Data = {\n      "
                             + PictureData(nullptr, "BMP", 4, 3) + "}\n  end\n"
                             + "  object Image2: TImage\n    Picture.Data = {0954506E67496D616765FFFF}\n  end\nend\n";
    TBuiltForm b = BuildText(text.c_str());
    // The later checks dereference the form, so a failed build has to stop the test here and print
    // its errors.
    ASSERT_TRUE(b.Form) << b.Result.Errors.join(QLatin1Char('\n')).toStdString();
    forms::TComponent *f = b.Form.get();
    EXPECT_EQ(forms::ReadPropertyStr(f, QStringLiteral("Image1.Picture.Width")), QStringLiteral("7"));
    EXPECT_EQ(forms::ReadPropertyStr(f, QStringLiteral("Image1.Picture.Height")), QStringLiteral("5"));
    auto *button = dynamic_cast<forms::TSpeedButton *>(f->FindComponent(QStringLiteral("SpeedButton1")));
    EXPECT_EQ(button->Glyph()->Width(), 4);
    // Unreadable data leaves the picture empty.
    EXPECT_EQ(forms::ReadPropertyStr(f, QStringLiteral("Image2.Picture.Width")), QStringLiteral("0"));
}

TEST(ControlProps, WidgetsShowWhatTheFormSays)
{
    // TabOrder deliberately differs from the order of the objects: sorted by it, the edits come as
    // Edit2 (0), Edit3 (1), Edit1 (2), then Button1 (3). Label2 names Edit3 before that object
    // appears in the text, so the FocusControl reference can be resolved only after Edit3 exists.
    TBuiltForm b = BuildText("object Form1: TForm\n"
                             "  object Label1: TLabel\n    Caption = 'Save && E&xit'\n  end\n"
                             "  object Label2: TLabel\n    Caption = '&Name'\n    FocusControl = Edit3\n  end\n"
                             "  object Edit1: TEdit\n    TabOrder = 2\n    Hint = 'Short|Long text'\n    ShowHint = True\n  end\n"
                             "  object Edit2: TEdit\n    TabOrder = 0\n    Enabled = False\n  end\n"
                             "  object Edit3: TEdit\n    TabOrder = 1\n    Visible = False\n  end\n"
                             "  object Button1: TButton\n    Caption = '&Go'\n    TabOrder = 3\n  end\n"
                             "end\n");
    ASSERT_TRUE(b.Form);
    // The cast result is not checked: the name must belong to a control of the form, or the call
    // dereferences null.
    auto widget = [&](const char *name) {
        return dynamic_cast<forms::TControl *>(b.Form->FindComponent(QLatin1String(name)))->Widget();
    };
    // Label1 has no FocusControl, so its text arrives as plain text: && becomes one & and the
    // accelerator mark before x is dropped. Label2 has a buddy, and QLabel then reads the &
    // itself, so the mark must stay.
    EXPECT_EQ(static_cast<QLabel *>(widget("Label1"))->text(), QStringLiteral("Save & Exit"));
    EXPECT_EQ(static_cast<QLabel *>(widget("Label2"))->text(), QStringLiteral("&Name"));
    EXPECT_EQ(static_cast<QLabel *>(widget("Label2"))->buddy(), widget("Edit3"));
    EXPECT_EQ(static_cast<QPushButton *>(widget("Button1"))->text(), QStringLiteral("&Go"));
    // A hint holds a short and a long part separated by a bar; the tooltip takes the part before
    // it.
    EXPECT_EQ(widget("Edit1")->toolTip(), QStringLiteral("Short"));
    EXPECT_FALSE(widget("Edit2")->isEnabled());
    // isVisible() is true in Qt only when the parents are shown too, so before this call the check
    // on Edit3 would pass for the wrong reason and the one on Edit1 would fail.
    b.Form->Show();
    EXPECT_FALSE(widget("Edit3")->isVisible());
    EXPECT_TRUE(widget("Edit1")->isVisible());
    // The focus chain follows TabOrder.
    EXPECT_EQ(widget("Edit2")->nextInFocusChain(), widget("Edit3"));
    // The disabled Edit2 and the hidden Edit3 keep their places in the chain.
    EXPECT_EQ(widget("Edit3")->nextInFocusChain(), widget("Edit1"));
    EXPECT_EQ(widget("Edit1")->nextInFocusChain(), widget("Button1"));
}

TEST(ControlProps, ColoursResolveSystemColours)
{
    TBuiltForm b = BuildText("object Form1: TForm\n"
                             "  object Panel1: TPanel\n    Color = clBtnFace\n  end\n"
                             "  object Panel2: TPanel\n    Color = $00123456\n  end\n"
                             "  object Edit1: TEdit\n  end\nend\n");
    ASSERT_TRUE(b.Form);
    auto widget = [&](const char *name) {
        return dynamic_cast<forms::TControl *>(b.Form->FindComponent(QLatin1String(name)))->Widget();
    };
    EXPECT_EQ(widget("Panel1")->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
    // A numeric colour has red in its lowest byte: $00123456 is blue 12, green 34, red 56, the
    // reverse of QColor's argument order.
    EXPECT_EQ(widget("Panel2")->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
    // Edit1 sets no Color, so this reads the default, which comes back as the symbolic name and
    // not as a resolved number.
    EXPECT_EQ(forms::ReadPropertyStr(b.Form.get(), QStringLiteral("Edit1.Color")), QStringLiteral("clWindow"));
}

} // namespace

namespace {

TEST(ControlProps, OutlandishNumbersStayWithinLimits)
{
    // The numbers are the ends of the 32-bit range, and Top is the largest 64-bit value.
    // -2147483648 has no positive counterpart in 32 bits, so plain negation of such a height would
    // overflow. The form must still build.
    TBuiltForm b = BuildText("object Form1: TForm\n"
                             "  ClientWidth = 2147483647\n  ClientHeight = -2147483648\n"
                             "  Font.Height = -2147483648\n"
                             "  object Panel1: TPanel\n    Left = -2147483648\n    Top = 9223372036854775807\n"
                             "    Width = 2147483647\n    Height = 2147483647\n    Anchors = [akRight, akBottom]\n"
                             "    Font.Size = 2147483647\n  end\n"
                             "  object RadioGroup1: TRadioGroup\n    Columns = 2147483647\n"
                             "    Items.Strings = (\n      'a')\n  end\n"
                             "  object Timer1: TTimer\n    Interval = -5\n  end\n"
                             "end\n");
    ASSERT_TRUE(b.Form);
    auto *panel = dynamic_cast<forms::TControl *>(b.Form->FindComponent(QStringLiteral("Panel1")));
    EXPECT_LE(b.Form->ClientWidth(), forms::MaxCoordinate);
    EXPECT_GE(b.Form->ClientHeight(), 0);
    EXPECT_LE(panel->Width(), forms::MaxCoordinate);
    EXPECT_GE(panel->Left(), -forms::MaxCoordinate);
    b.Form->Show();
    // Panel1 is anchored right and bottom, so shrinking the form makes the anchor arithmetic run
    // on the clamped sizes.
    b.Form->Widget()->resize(300, 200);
    QApplication::processEvents();
    // The bound is doubled because Left may start at -MaxCoordinate and then move left by the lost
    // width, which is itself at most MaxCoordinate.
    EXPECT_LE(std::abs(panel->Left()), 2 * forms::MaxCoordinate);
}

} // namespace
