// Builds and shows a script form of 500 controls (labels, edits, buttons,
// check boxes, combo boxes in panels, anchored and aligned) from form text.
// Prints the best of five runs. Run offscreen: QT_QPA_PLATFORM=offscreen.
#include "platform/forms/FormBuilder.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

namespace {

// Writes the form as text, in panels of up to 20 controls each.
QByteArray FormText(int controls)
{
    QByteArray t = "object BenchForm: TForm\n  Caption = 'Bench'\n  ClientWidth = 1000\n  ClientHeight = 800\n"
                   "  Font.Name = 'Tahoma'\n  Font.Height = -11\n"
                   "  object StatusBar1: TStatusBar\n    Panels = <\n      item\n        Width = 100\n      end>\n  end\n";
    const char *const classes[] = {"TLabel", "TEdit", "TButton", "TCheckBox", "TComboBox"};
    // Starts at 1 because the status bar is already there. Panels count too: for 500 controls that
    // makes 23 full panels of 21 (the panel and its 20 children), then one with 15 children, 499
    // and the status bar.
    int n = 1;
    const int perPanel = 20;
    for (int p = 0; n < controls; ++p) {
        // Five panels to a row: panel 7 stands at Left 400, Top 160. Panel 23, the last, ends at
        // 800, the client height.
        t += "  object Panel" + QByteArray::number(p) + ": TPanel\n    Left = " + QByteArray::number((p % 5) * 200)
             + "\n    Top = " + QByteArray::number((p / 5) * 160) + "\n    Width = 200\n    Height = 160\n";
        ++n;
        for (int i = 0; i < perPanel && n < controls; ++i, ++n) {
            const char *cls = classes[i % 5];
            // Two columns of ten rows: i = 7 gives Left 104, Top 49. The name uses n, which runs
            // on across the panels and so stays unique in the form.
            t += QByteArray("    object C") + QByteArray::number(n) + ": " + cls + "\n      Left = "
                 + QByteArray::number(4 + (i % 2) * 100) + "\n      Top = " + QByteArray::number(4 + (i / 2) * 15)
                 + "\n      Width = 90\n      Height = 14\n      Caption = 'Item " + QByteArray::number(n)
                 + "'\n      Hint = 'h'\n";
            // Index 0 of the class list is TLabel, which has no TabOrder.
            if (i % 5 != 0)
                t += "      TabOrder = " + QByteArray::number(i) + "\n";
            if (i % 3 == 0)
                t += "      Anchors = [akLeft, akTop, akRight]\n";
            if (i % 5 == 4)
                t += "      Items.Strings = (\n        'a'\n        'b')\n";
            t += "    end\n";
        }
        t += "  end\n";
    }
    return t + "end\n";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray text = FormText(500);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        forms::TFormBuildResult r = forms::BuildFormFromData(text, nullptr);
        if (!r.Form) {
            std::fprintf(stderr, "build failed: %s\n", qPrintable(r.Errors.join(QLatin1Char('\n'))));
            return 1;
        }
        // Show alone leaves work in the event queue; processing the events brings the first
        // painting into the measured time.
        r.Form->Show();
        QApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        // The caller owns the form. It is deleted after the time was taken, and the events left
        // over are handled here so that they do not burden the next run.
        delete r.Form;
        QApplication::processEvents();
    }
    std::printf("form: %.1f ms\n", best);
    return 0;
}
