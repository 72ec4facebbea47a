// The buttoned search edit: keys kept from dialogs, hint, frame colours.
#include "controls/QvEditCtrls.h"
#include "test_app.h"

#include <QDialog>
#include <QEnterEvent>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct TSearchDialog
{
    bool AppReady = (TestApp(), true);
    QDialog Dialog;
    TQvButtonedEdit *Edit;
    QPushButton *Ok;
    int Clicks = 0;
    TSearchDialog()
    {
        auto *layout = new QVBoxLayout(&Dialog);
        Edit = new TQvButtonedEdit(&Dialog);
        Ok = new QPushButton("OK", &Dialog);
        Ok->setDefault(true);
        layout->addWidget(Edit);
        layout->addWidget(Ok);
        QObject::connect(Ok, &QPushButton::clicked, [this] { ++Clicks; });
        QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
        Dialog.show();
        Dialog.activateWindow();
        Edit->setFocus();
        QApplication::processEvents();
    }
};

TEST(ButtonedEdit, EnterAndEscNeverReachTheDialog)
{
    TSearchDialog d;
    QSignalSpy keys(d.Edit, &TQvButtonedEdit::KeyDown);
    QTest::keyClicks(d.Edit, "ok");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(d.Edit, key);
        EXPECT_EQ(d.Clicks, 0) << key;
        EXPECT_TRUE(d.Dialog.isVisible()) << key;
        EXPECT_EQ(d.Dialog.result(), 0) << key;
    }
    EXPECT_EQ(d.Edit->text(), QString("ok"));
    // The handlers still see every key, Enter and Esc included.
    ASSERT_EQ(keys.count(), 5);
    EXPECT_EQ(keys.at(2).at(0).toInt(), int(Qt::Key_Return));
    EXPECT_EQ(keys.at(4).at(0).toInt(), int(Qt::Key_Escape));
    // Without the edit in between the default button does take Enter.
    d.Ok->setFocus();
    QTest::keyClick(d.Ok, Qt::Key_Return);
    EXPECT_EQ(d.Clicks, 1);
}

TEST(ButtonedEdit, HintButtonAndFrame)
{
    TSearchDialog d;
    TQvButtonedEdit &e = *d.Edit;
    EXPECT_EQ(e.TextHint(), QString("Search"));
    EXPECT_EQ(e.placeholderText(), QString("Search"));
    EXPECT_EQ(e.BorderColor(), TColor(0xE0B99B));
    EXPECT_EQ(e.BorderColorHot(), TColor(0x99CEDB));
    EXPECT_FALSE(e.hasFrame());

    QSignalSpy clicked(&e, &TQvButtonedEdit::RightButtonClicked);
    e.RightButton()->trigger();
    EXPECT_EQ(clicked.count(), 1);
    e.SetClearPicture(true);
    EXPECT_TRUE(e.ShowsClearPicture());

    // Focused: hot colour. Unfocused and the pointer away: plain colour.
    EXPECT_EQ(e.CurrentFrameColor(), e.BorderColorHot());
    d.Ok->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(e.CurrentFrameColor(), e.BorderColor());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&e, &enter);
    EXPECT_TRUE(e.IsHot());
    EXPECT_EQ(e.CurrentFrameColor(), e.BorderColorHot());
    // Focusing clears the hot flag, yet the focus keeps the hot colour.
    e.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(e.IsHot());
    EXPECT_EQ(e.CurrentFrameColor(), e.BorderColorHot());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&e, &leave);
    EXPECT_EQ(e.CurrentFrameColor(), e.BorderColorHot());

    // The outer ring is painted in the current colour.
    d.Ok->setFocus();
    QApplication::processEvents();
    const QImage plain = e.grab().toImage();
    EXPECT_EQ(plain.pixelColor(plain.width() / 2, 0), QColor(0x9B, 0xB9, 0xE0));
    e.setFocus();
    QApplication::processEvents();
    const QImage hot = e.grab().toImage();
    EXPECT_EQ(hot.pixelColor(hot.width() / 2, 0), QColor(0xDB, 0xCE, 0x99));

    // clNone gives the native frame back.
    e.SetBorderColor(clNone);
    EXPECT_TRUE(e.hasFrame());
    EXPECT_EQ(e.CurrentFrameColor(), clNone);
}

} // namespace
