/*
 * Drives a live tab control with simulated mouse and key input and checks what a user would
 * notice: the current tab, the visible page, the events raised and the tab order. A shared fixture
 * shows and activates a control with five tabs and the first one current, so each test starts from
 * the same state. Tests hook lambdas into the event members to count, record or refuse actions.
 * Time in the scroller tests passes through TFakeTimer::Advance, which makes repeat counts exact.
 * Where a test depends on button placement or tab widths, it paints or calls EnsureLayout first.
 */
#include "controls/QvTabButtons.h"
#include "tab_helpers.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Integer midpoint, in the same coordinates as the rectangle: (2, 3, 48, 22) gives (25, 12), the
// odd half pixel being dropped.
QPoint Centre(const TRect &r)
{
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

class TabInteraction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any widget is made, because Qt needs its application object by then.
        TestApp();
        ResetSystemColors();
        TFakeTimer::Install();
        C = std::make_unique<TQvTabControl>();
        // Tests use (200, 100) as a point inside the control but below the tabs, so a new size
        // must keep that true.
        C->resize(400, 120);
        AddTabs(*C, 5);
        C->show();
        C->activateWindow();
        // Focus and key tests need an active window. A failure here leaves SetUp at once, and
        // GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(C.get()));
        C->SetTabIndex(0);
    }
    void TearDown() override
    {
        // The control goes first, while the timer factory and error handler are still installed.
        // Both are global, so they are cleared afterwards to keep them out of the next test.
        C.reset();
        SetQvTimerFactory(nullptr);
        SetQvControlErrorHandler(nullptr);
    }
    void Click(int tab)
    {
        // The rectangle is read at each call, so the click follows tabs that have moved or
        // scrolled.
        QTest::mouseClick(C.get(), Qt::LeftButton, Qt::NoModifier, Centre(C->GetTabRect(tab)));
    }
    void Key(Qt::Key key) { QTest::keyClick(C.get(), key); }

    std::unique_ptr<TQvTabControl> C;
};

TEST_F(TabInteraction, VetoKeepsEverything)
{
    // Children on the stack are destroyed when the test body ends, before TearDown deletes their
    // parent, so the parent does not delete them a second time.
    QWidget page0(C.get()), page1(C.get());
    C->Tabs().Items(0).SetControl(&page0);
    C->Tabs().Items(1).SetControl(&page1);
    int changes = 0;
    C->OnChange = [&](TQvCustomTabControl *) { ++changes; };
    C->OnChanging = [](TQvCustomTabControl *, int, bool &allow) { allow = false; };
    Click(1);
    EXPECT_EQ(C->TabIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(page0.isVisible());
    EXPECT_FALSE(page1.isVisible());
    // With no handler installed a change is allowed, so the same click now goes through and raises
    // OnChange once.
    C->OnChanging = nullptr;
    Click(1);
    EXPECT_EQ(C->TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(page0.isVisible());
    EXPECT_TRUE(page1.isVisible());
    EXPECT_EQ(page1.geometry(), C->GetChildAreaRect().ToQRect());
}

TEST_F(TabInteraction, ArrowsHomeEnd)
{
    C->setFocus();
    // Leaves 0, 3 and 4 as the tabs the keys can reach.
    C->Tabs().Items(1).SetEnabled(false);
    C->Tabs().Items(2).SetVisible(false);
    int clicks = 0;
    C->OnTabClick = [&](TQvCustomTabControl *) { ++clicks; };
    Key(Qt::Key_Right); // skips the disabled and the hidden tab
    EXPECT_EQ(C->TabIndex(), 3);
    Key(Qt::Key_Down);
    EXPECT_EQ(C->TabIndex(), 4);
    Key(Qt::Key_Right); // wraps
    EXPECT_EQ(C->TabIndex(), 0);
    Key(Qt::Key_Left);
    EXPECT_EQ(C->TabIndex(), 4);
    Key(Qt::Key_Home);
    EXPECT_EQ(C->TabIndex(), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(C->TabIndex(), 4);
    // Six keys, six selections (3, 4, 0, 4, 0, 4): a selection by key raises OnTabClick just as a
    // mouse click does.
    EXPECT_EQ(clicks, 6);
    // A left strip in standard sequence runs the other way.
    C->SetTabOrientation(toLeft);
    Key(Qt::Key_Up); // "next" there
    EXPECT_EQ(C->TabIndex(), 0);
    // Home goes to the visual start of the strip, which is the last tab here because the order
    // runs upwards.
    Key(Qt::Key_Home);
    EXPECT_EQ(C->TabIndex(), 4);
    // Every other tab disabled: the selection stays.
    for (int i = 0; i < 5; ++i)
        C->Tabs().Items(i).SetEnabled(i == 4);
    // The search passes the disabled tabs and the hidden one and comes back to tab 4, where it has
    // to end.
    Key(Qt::Key_Up);
    EXPECT_EQ(C->TabIndex(), 4);
}

TEST_F(TabInteraction, ArrowsStopWithNoTabToSelect)
{
    C->setFocus();
    // With no current tab there is no start index to come back to, so a search that ended only on
    // meeting its start would loop forever.
    C->SetTabIndex(-1);
    for (int i = 0; i < 5; ++i)
        C->Tabs().Items(i).SetEnabled(false);
    Key(Qt::Key_Right); // must return: no tab can become current
    Key(Qt::Key_Left);
    EXPECT_EQ(C->TabIndex(), -1);
}

TEST_F(TabInteraction, ClickWithTabStopOnAndOff)
{
    QWidget other(C.get());
    // Gives the focus somewhere else to be, so that hasFocus() on the tab control shows whether
    // the click took it.
    other.setFocusPolicy(Qt::StrongFocus);
    other.setGeometry(0, 100, 10, 10);
    other.show();
    other.setFocus();
    int clicks = 0;
    C->OnTabClick = [&](TQvCustomTabControl *) { ++clicks; };
    Click(0); // already current, TabStop on: focus and the click event
    EXPECT_TRUE(C->hasFocus());
    EXPECT_EQ(clicks, 1);
    other.setFocus();
    C->SetTabStop(false);
    Click(0);
    EXPECT_FALSE(C->hasFocus());
    EXPECT_EQ(clicks, 2);
    // A click that changes the tab raises OnTabClick once, not once for the click and again for
    // the selection.
    Click(2);
    EXPECT_EQ(C->TabIndex(), 2);
    EXPECT_EQ(clicks, 3);
}

TEST_F(TabInteraction, CloseButton)
{
    // With hot tracking on, the close button sits on the hot tab or is not shown; turning it off
    // gives the button a fixed place.
    C->SetHotTrack(false);
    C->SetShowCloseButton(true);
    C->SetTabIndex(2);
    C->PaintToBuffer();
    ASSERT_NE(C->CloseButton(), nullptr);
    ASSERT_TRUE(C->CloseButton()->isVisible());
    auto clickClose = [&] {
        QTest::mouseClick(C->CloseButton(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    };
    clickClose(); // no OnClose handler: nothing closes
    EXPECT_EQ(C->Tabs().Count(), 5);
    int asked = -1, changes = 0;
    C->OnClose = [&](TQvCustomTabControl *, int index, bool &allow) {
        asked = index;
        allow = true;
    };
    C->OnChange = [&](TQvCustomTabControl *) { ++changes; };
    clickClose();
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(C->Tabs().Count(), 4);
    // Removing index 2 ("Tab 3") shifts "Tab 4" down into its place.
    EXPECT_EQ(C->Tabs().Items(2).Caption(), QStringLiteral("Tab 4"));
    EXPECT_EQ(C->TabIndex(), 1); // the previous tab
    EXPECT_EQ(changes, 1);
}

TEST_F(TabInteraction, ScrollerRepeatTiming)
{
    C->Tabs().Clear();
    AddTabs(*C, 20);
    C->SetTabIndex(0);
    C->PaintToBuffer();
    TQvTabScroller *s = C->Scroller();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    int fired = 0;
    s->OnUpRightClick = [&] { ++fired; };
    // Three pixels from the right edge, in the scroller's own coordinates, lies in the half that
    // raises OnUpRightClick.
    const QPoint right(s->width() - 3, s->height() / 2);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, right);
    TFakeTimer::Advance(399);
    EXPECT_EQ(fired, 0);
    TFakeTimer::Advance(1); // 400
    EXPECT_EQ(fired, 1);
    // One call per 100 ms after the first: 500, 600, 700, 800, 900 and 1000 add six to the one at
    // 400.
    TFakeTimer::Advance(600); // 500 ... 1000
    EXPECT_EQ(fired, 7);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_EQ(fired, 8); // once more on release inside
    TFakeTimer::Advance(1000);
    EXPECT_EQ(fired, 8);
    // Released outside the half: nothing more.
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, right);
    QTest::mouseMove(s, QPoint(1, s->height() / 2));
    // Built by hand so that it reports the left button as held while no button changed, which is
    // how Qt describes a move during a press.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, s->height() / 2), s->mapToGlobal(QPointF(1, 1)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    // Longer than the 400 ms first delay, so a press still counted as inside would have fired
    // here.
    TFakeTimer::Advance(500);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(1, s->height() / 2));
    EXPECT_EQ(fired, 8);
}

TEST_F(TabInteraction, ScrollerScrollsAndCurrentTabIsShown)
{
    C->Tabs().Clear();
    AddTabs(*C, 20);
    C->SetTabIndex(0);
    C->PaintToBuffer();
    ASSERT_NE(C->Scroller(), nullptr);
    const QPoint right(C->Scroller()->width() - 3, C->Scroller()->height() / 2);
    // No fake time passes between press and release, so only the release counts and the strip
    // moves by exactly one tab.
    QTest::mouseClick(C->Scroller(), Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_EQ(C->FirstShownTab(), 1);
    C->SetTabIndex(19);
    EXPECT_TRUE(C->IsTabShown(19));
    C->SetTabIndex(0);
    EXPECT_EQ(C->FirstShownTab(), 0);
    // A current tab wider than the strip: selecting it must come back.
    C->Tabs().Items(10).SetCaption(QString(200, u'W'));
    // Brings the new caption width into the layout before the selection has to scroll to it.
    C->EnsureLayout();
    // This tab can never fit completely, so scrolling until it is fully shown would not end; the
    // first shown tab must not pass it either.
    C->SetTabIndex(10);
    EXPECT_EQ(C->TabIndex(), 10);
    EXPECT_LE(C->FirstShownTab(), 10);
}

TEST_F(TabInteraction, MenuButton)
{
    C->SetShowMenuButton(true);
    C->Tabs().Items(3).SetVisible(false);
    C->Tabs().Items(1).SetEnabled(false);
    C->SetTabIndex(2);
    C->PaintToBuffer();
    QMenu *shown = nullptr;
    // The hook receives the menu in place of a real popup. The actions are read after the click
    // returns, so the menu has to outlive the hook call.
    TQvTabMenuButton::PopupHook() = [&](QMenu *m, QPoint) { shown = m; };
    QTest::mouseClick(C->MenuButton(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The hook is shared by the whole class and its lambda refers to a local, so it must not stay
    // installed after this test.
    TQvTabMenuButton::PopupHook() = nullptr;
    ASSERT_NE(shown, nullptr);
    const auto actions = shown->actions();
    // Tabs 0, 1, 2 and 4 remain, so action 3 stands for tab 4: action positions are not tab
    // indexes once a tab is hidden.
    ASSERT_EQ(actions.size(), 4); // visible tabs only
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Tab 3"));
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Tab 5"));
    // A click selects through the usual veto.
    bool asked = false;
    // Leaves allow untouched, so the selection below also shows that it arrives as true.
    C->OnChanging = [&](TQvCustomTabControl *, int, bool &) { asked = true; };
    actions[3]->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(C->TabIndex(), 4);
}

TEST_F(TabInteraction, DragAndDrop)
{
    C->SetAllowTabDragging(true);
    C->SetTabIndex(1);
    std::vector<std::pair<int, int>> moves;
    C->OnTabOrderChange = [&](TQvCustomTabControl *, int from, int to) { moves.push_back({from, to}); };
    const QPoint from = Centre(C->GetTabRect(1)), to = Centre(C->GetTabRect(3));
    QTest::mousePress(C.get(), Qt::LeftButton, Qt::NoModifier, from);
    auto moveWithButton = [&](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), C->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(C.get(), &e);
    };
    // One pixel beyond Qt's drag threshold, so the press turns into a drag.
    moveWithButton(from + QPoint(QApplication::startDragDistance() + 1, 0));
    EXPECT_TRUE(C->Dragging());
    moveWithButton(to);
    EXPECT_TRUE(C->DropMarkerShown());
    QTest::mouseRelease(C.get(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], std::make_pair(1, 3));
    // The order is now Tab 1, 3, 4, 2, 5, and the selection has travelled with the dragged tab
    // from index 1 to 3.
    EXPECT_EQ(C->TabIndex(), 3);
    EXPECT_EQ(C->Tabs().Items(3).Caption(), QStringLiteral("Tab 2"));
    EXPECT_FALSE(C->DropMarkerShown());

    // Dropped on itself or beside the strip: nothing moves.
    for (QPoint target : {Centre(C->GetTabRect(3)), QPoint(200, 100)}) {
        const QPoint start = Centre(C->GetTabRect(3));
        QTest::mousePress(C.get(), Qt::LeftButton, Qt::NoModifier, start);
        // Passes the threshold downwards, so a drag may start across the strip as well as along
        // it.
        moveWithButton(start + QPoint(0, QApplication::startDragDistance() + 1));
        moveWithButton(target);
        QTest::mouseRelease(C.get(), Qt::LeftButton, Qt::NoModifier, target);
    }
    EXPECT_EQ(moves.size(), 1u);

    // A press the veto refused drags nothing (not the current tab either).
    C->OnChanging = [](TQvCustomTabControl *, int, bool &allow) { allow = false; };
    const QPoint refused = Centre(C->GetTabRect(0));
    QTest::mousePress(C.get(), Qt::LeftButton, Qt::NoModifier, refused);
    moveWithButton(refused + QPoint(QApplication::startDragDistance() + 1, 0));
    EXPECT_FALSE(C->Dragging());
    moveWithButton(Centre(C->GetTabRect(4)));
    QTest::mouseRelease(C.get(), Qt::LeftButton, Qt::NoModifier, Centre(C->GetTabRect(4)));
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(TabInteraction, AcceleratorSelectsTheTab)
{
    C->Tabs().Items(2).SetCaption(QStringLiteral("&Options"));
    C->Tabs().Items(3).SetCaption(QStringLiteral("Sa&&ve")); // no accelerator
    int clicks = 0;
    C->OnTabClick = [&](TQvCustomTabControl *) { ++clicks; };
    EXPECT_TRUE(C->DialogChar(u'o'));
    EXPECT_EQ(C->TabIndex(), 2);
    EXPECT_EQ(clicks, 1);
    // "&&" stands for a literal ampersand; reading its second half as a mark would wrongly make
    // "v" an accelerator.
    EXPECT_FALSE(C->DialogChar(u'v'));
    // Moves the selection away, so the Alt+O key event has to bring it back to 2 by itself.
    C->SetTabIndex(0);
    C->EnsureLayout();
    QTest::keyClick(C.get(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(C->TabIndex(), 2);
}

TEST_F(TabInteraction, HotTrackingAndHints)
{
    C->SetTabHints(true);
    C->SetHint(QStringLiteral("control"));
    C->Tabs().Items(1).SetHint(QStringLiteral("second tab"));
    QTest::mouseMove(C.get(), Centre(C->GetTabRect(1)));
    EXPECT_EQ(C->HotTab(), 1);
    EXPECT_EQ(C->toolTip(), QStringLiteral("second tab"));
    QTest::mouseMove(C.get(), QPoint(200, 100)); // off the tabs, below the strip
    EXPECT_EQ(C->HotTab(), -1);
    EXPECT_EQ(C->toolTip(), QStringLiteral("control"));
}

TEST_F(TabInteraction, TimerFailureStopsTheTimerAndIsShown)
{
    QString shown;
    SetQvControlErrorHandler([&](const QString &text) { shown = text; });
    C->Tabs().Clear();
    AddTabs(*C, 20);
    C->PaintToBuffer();
    TQvTabScroller *s = C->Scroller();
    ASSERT_NE(s, nullptr);
    s->OnUpRightClick = [] { throw EQvTabControlError(QStringLiteral("scroll failed")); };
    const QPoint right(s->width() - 3, s->height() / 2);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, right);
    // The exception thrown in the timer call must end up as text in the error handler; if it
    // escaped from Advance the test would fail.
    TFakeTimer::Advance(1000);
    EXPECT_EQ(shown, QStringLiteral("scroll failed"));
    // Cleared before the release, which also lands outside the scroller, so nothing can throw from
    // the mouse event.
    s->OnUpRightClick = nullptr;
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
}

// ---- collection and pages -------------------------------------------------------------

TEST_F(TabInteraction, DeletingTabs)
{
    QWidget pages[5];
    for (int i = 0; i < 5; ++i) {
        pages[i].setParent(C.get());
        C->Tabs().Items(i).SetControl(&pages[i]);
    }
    C->SetTabIndex(3);
    C->Tabs().Delete(3); // the previous tab becomes current, its page shows
    EXPECT_EQ(C->TabIndex(), 2);
    EXPECT_TRUE(pages[2].isVisible());
    EXPECT_FALSE(pages[3].isVisible());
    C->SetTabIndex(0);
    // The current index stays 0 although the tab behind it changes, so comparing indexes alone
    // would miss that the page must be switched.
    C->Tabs().Delete(0); // index 0 stays: the former second tab
    EXPECT_EQ(C->TabIndex(), 0);
    EXPECT_EQ(C->Tabs().Items(0).Caption(), QStringLiteral("Tab 2"));
    EXPECT_TRUE(pages[1].isVisible());
    EXPECT_FALSE(pages[0].isVisible());
    while (C->Tabs().Count() > 0)
        C->Tabs().Delete(0);
    EXPECT_EQ(C->TabIndex(), -1); // no tab left, no current tab
    C->PaintToBuffer();           // and nothing reads past the end
    EXPECT_EQ(C->TabAtPos(10, 10), -1);
}

TEST_F(TabInteraction, MoveCurrentTab)
{
    C->SetTabIndex(1);
    std::vector<std::pair<int, int>> moves;
    C->OnTabOrderChange = [&](TQvCustomTabControl *, int a, int b) { moves.push_back({a, b}); };
    bool vetoed = false;
    C->OnChanging = [&](TQvCustomTabControl *, int, bool &allow) {
        vetoed = true;
        allow = false;
    };
    C->MoveCurrentTab(4);
    ASSERT_EQ(moves.size(), 1u);
    // The move is reported and kept even though the handler refuses the selection that follows it.
    EXPECT_EQ(moves[0], std::make_pair(1, 4));
    EXPECT_TRUE(vetoed); // the usual veto applies to the selection
    EXPECT_EQ(C->Tabs().Items(4).Caption(), QStringLiteral("Tab 2"));
}

TEST_F(TabInteraction, PagesFollowTheirTabs)
{
    auto *page = new QWidget(C.get());
    page->show();
    C->SetTabIndex(0);
    C->Tabs().Items(2).SetControl(page); // another tab is current: hidden at once
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(C->Tabs().IndexOfControl(page), 2);
    // Tabs without a page hold a null control, yet looking up null must not match them.
    EXPECT_EQ(C->Tabs().IndexOfControl(nullptr), -1);
    // Two tabs now share one page, so its deletion has to clear both references, not just the
    // first one found.
    C->Tabs().Items(4).SetControl(page);
    delete page; // its tabs forget it
    EXPECT_EQ(C->Tabs().Items(2).Control(), nullptr);
    EXPECT_EQ(C->Tabs().Items(4).Control(), nullptr);
    C->SetTabIndex(2);
    EXPECT_EQ(C->TabIndex(), 2);

    C->HideAllTabs();
    C->EnsureLayout();
    EXPECT_EQ(C->TabAtPos(10, 10), -1);
    C->ShowAllTabs();
    C->EnsureLayout();
    // The current tab survives hiding every tab and laying out in between.
    EXPECT_EQ(C->TabIndex(), 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(C->Tabs().Items(i).Visible());
}

TEST_F(TabInteraction, UpdateBracketDelaysTheRebuild)
{
    C->EnsureLayout();
    C->Tabs().BeginUpdate();
    C->Tabs().Add().SetCaption(QStringLiteral("late"));
    // The collection already holds the sixth tab, but the control's own count stays at 5 until the
    // bracket closes.
    EXPECT_EQ(C->TabCount(), 5);
    C->Tabs().EndUpdate();
    EXPECT_EQ(C->TabCount(), 6);
    EXPECT_EQ(C->TabData()[5].Caption, QStringLiteral("late"));
}

} // namespace
