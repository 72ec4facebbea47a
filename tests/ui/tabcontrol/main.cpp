// Writes screenshots of the tab control to the folder given (default
// "tabcontrol-shots"): every style on every side and in both sequences,
// with captions, images and vertical text on the side strips, the look of
// the dialogs and the two looks of the main window's panels.
//   xvfb-run -a build/tests/ui/tabcontrol/ui_tabcontrol_shots out/
#include "controls/QvGraphUtils.h"
#include "controls/QvTabCollection.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace {

// Draws one disc per colour, so the list holds five images, with indices 0 to 4 that Fill hands
// out in turn.
TQvImageList *MakeImages(QObject *owner)
{
    auto *images = new TQvImageList(QSize(16, 16), owner);
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 80, 200), QColor(200, 160, 20),
                              QColor(120, 40, 160)};
    for (const QColor &c : colours) {
        QPixmap pm(16, 16);
        // A new pixmap has undefined contents, so without this fill the corners round the disc
        // could show rubbish.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setBrush(c);
        p.setPen(c.darker());
        p.drawEllipse(1, 1, 13, 13);
        // Painting ends before the pixmap is passed on; otherwise p would stay active on pm until
        // the end of the loop body.
        p.end();
        images->Add(pm);
    }
    return images;
}

// Appends one tab per caption and removes nothing, so a control that is filled again must have its
// tabs cleared first, as main does for the detail panel. A null images gives tabs without a
// picture; a list that is given must not be empty, since its count is the divisor below.
void Fill(TQvTabControl &c, const QStringList &captions, TQvImageList *images)
{
    c.Tabs().BeginUpdate();
    for (int i = 0; i < captions.size(); ++i) {
        auto &item = c.Tabs().Add();
        item.SetCaption(captions[i]);
        // The index wraps round: with five images a sixth tab would get 0 again.
        item.SetImageIndex(images ? i % images->Count() : -1);
    }
    c.Tabs().EndUpdate();
    c.SetImages(images);
}

bool Save(QWidget &w, const QString &file)
{
    w.show();
    QApplication::processEvents();
    const bool ok = w.grab().save(file);
    w.hide();
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LoadSystemColors(app.palette());
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tabcontrol-shots");
    // Creates missing parent folders too. If the folder cannot be made, the saving below fails and
    // the exit code becomes 1.
    QDir().mkpath(out);
    TQvImageList *images = MakeImages(&app);
    // The position in this list is cast to TQvTabStyle and the name goes into the file name, so
    // the list must stay in the order of the enumeration or the files get the wrong names.
    const char *styles[] = {"single_slant", "double_slant", "cut_corner", "round_corners", "back_slant",
                            "modern",       "modern_rounded", "smooth",   "button"};
    const char *sides[] = {"top", "left", "bottom", "right"};
    bool ok = true;
    for (int s = 0; s < 9; ++s)
        for (int o = 0; o < 4; ++o)
            for (int q = 0; q < 2; ++q) {
                // Each combination gets a new frame and control, so no setting carries over. The
                // control is declared after its parent and is therefore destroyed first; in the
                // other order the frame would delete a child that lives on the stack.
                QWidget frame;
                frame.resize(360, 200);
                TQvTabControl c(&frame);
                c.setGeometry(10, 10, 340, 180);
                Fill(c, {QStringLiteral("&File"), QStringLiteral("Edit"), QStringLiteral("A && B"),
                         QStringLiteral("Disabled"), QStringLiteral("Two\r\nlines")},
                     images);
                c.Tabs().Items(3).SetEnabled(false);
                c.SetTabStyle(TQvTabStyle(s));
                c.SetTabOrientation(TQvTabOrientation(o));
                c.SetTabSequence(q ? tsReverse : tsStandard);
                if (o == toLeft || o == toRight) {
                    c.SetTextOrientation(orVertical);
                    c.SetImagePosition(ipTop);
                }
                c.SetTabIndex(1);
                // The result is gathered with &=, so a failed file does not stop the other
                // pictures. With s 0, o 1 and q 1 the name is single_slant_left_reverse.png.
                ok &= Save(frame, QStringLiteral("%1/%2_%3%4.png")
                                      .arg(out, QLatin1String(styles[s]), QLatin1String(sides[o]),
                                           q ? QStringLiteral("_reverse") : QString()));
            }

    // The dialogs' look.
    {
        QWidget frame;
        frame.resize(420, 260);
        TQvTabControl c(&frame);
        c.setGeometry(8, 8, 404, 244);
        Fill(c, {QStringLiteral("General"), QStringLiteral("Languages"), QStringLiteral("Options")}, nullptr);
        c.SetBackgroundColor(clWindow);
        c.SetFlatColor(clAppWorkSpace);
        c.SetHotTrackColor(clHotLight);
        c.SetHotTrackStyle(htsText);
        c.SetShowShadow(false);
        c.TabColors().SetShadow(clWindow);
        c.SetTabHeight(24);
        c.SetTabStop(false);
        c.SetTabStyle(tsModernRounded);
        c.SetTabIndex(0);
        auto *page = new QLabel(QStringLiteral("Page of the first tab"), &c);
        c.Tabs().Items(0).SetControl(page);
        ok &= Save(frame, out + QStringLiteral("/dialog.png"));
    }
    // The main window's project panel (right strip) and detail panel
    // (bottom strip).
    {
        QWidget frame;
        frame.resize(300, 320);
        TQvTabControl c(&frame);
        c.setGeometry(0, 0, 300, 320);
        Fill(c, {QStringLiteral("Project"), QStringLiteral("Languages"), QStringLiteral("Libraries"),
                 QStringLiteral("Tags"), QStringLiteral("Sources")},
             images);
        c.SetTabOrientation(toRight);
        c.SetTextOrientation(orVertical);
        c.SetImagePosition(ipTop);
        c.SetImageMargin(1);
        c.SetTabWidth(24);
        c.SetMarginStart(25);
        c.SetTabHints(true);
        c.SetHotTrackColor(clHighlight);
        c.SetEnlargeCurrentTab(false);
        c.SetShowFullFrame(false);
        c.SetShowShadow(false);
        c.SetUseGradients(false);
        c.SetColor(clWindow);
        c.SetBackgroundColor(clBtnFace);
        c.TabColors().SetUnselected(clBtnFace);
        c.SetTabStyle(tsModernRounded);
        c.SetTabIndex(0);
        ok &= Save(frame, out + QStringLiteral("/project_panel.png"));

        // The same control goes on as the detail panel. Without this the three new tabs would
        // follow the five old ones. Whatever is not set again below, such as the colours, the
        // style and the missing frame, stays as the project panel had it.
        c.Tabs().Clear();
        Fill(c, {QStringLiteral("Details"), QStringLiteral("Translation"), QStringLiteral("Messages")}, nullptr);
        c.SetTabOrientation(toBottom);
        c.SetTextOrientation(orHorizontal);
        c.SetTabWidth(0);
        c.SetTabHeight(19);
        c.SetMarginStart(4);
        c.SetTabHints(false);
        c.SetImages(nullptr);
        c.setGeometry(0, 0, 300, 160);
        frame.resize(300, 160);
        c.SetTabIndex(0);
        ok &= Save(frame, out + QStringLiteral("/detail_panel.png"));
    }
    std::printf("screenshots written to %s\n", qPrintable(out));
    return ok ? 0 : 1;
}
