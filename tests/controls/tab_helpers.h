/*
 * Fills tab controls with numbered tabs and replaces real timers by ones a test steps by hand.
 * After Install, timers from the factory are TFakeTimer objects listed in All, and Advance fires
 * them on the caller's thread. They share one clock that is not set back between tests.
 */
#pragma once
#include "controls/QvGraphUtils.h"
#include "controls/QvTabCollection.h"
#include "test_app.h"

#include <QString>

// A tab control with count tabs "Tab 1", "Tab 2", ...
inline void AddTabs(TQvTabControl &c, int count, const QString &prefix = QStringLiteral("Tab "))
{
    c.Tabs().BeginUpdate();
    for (int i = 0; i < count; ++i)
        c.Tabs().Add().SetCaption(prefix + QString::number(i + 1));
    c.Tabs().EndUpdate();
}

// A stepped clock for the controls' timers.
class TFakeTimer : public IQvTimer
{
public:
    void Start(int ms) override
    {
        FInterval = ms;
        FActive = true;
        FDue = Now() + ms;
    }
    void SetInterval(int ms) override
    {
        FInterval = ms;
        if (FActive)
            FDue = Now() + ms;
    }
    void Stop() override { FActive = false; }
    bool Active() const override { return FActive; }
    int Interval() const override { return FInterval; }
    static long &Now()
    {
        static long now = 0;
        return now;
    }
    static std::vector<TFakeTimer *> &All()
    {
        static std::vector<TFakeTimer *> all;
        return all;
    }
    // Leaves the list, so that Advance does not reach a destroyed timer.
    ~TFakeTimer() override { std::erase(All(), this); }
    // Moves the clock on, firing timers when due.
    static void Advance(long ms)
    {
        const long end = Now() + ms;
        for (;;) {
            TFakeTimer *next = nullptr;
            // Searched afresh after each firing, since a handler may start or stop timers. On
            // equal due times the earlier created goes first.
            for (TFakeTimer *t : All())
                if (t->FActive && t->FDue <= end && (!next || t->FDue < next->FDue))
                    next = t;
            if (!next)
                break;
            Now() = next->FDue;
            // Rearmed before the handler runs, so the handler's own Stop or Start holds. At
            // interval 10, Advance(25) fires at 10 and 20.
            next->FDue = Now() + next->FInterval;
            if (next->OnTimer)
                next->OnTimer();
        }
        Now() = end;
    }
    static void Install()
    {
        SetQvTimerFactory([] {
            auto t = std::make_unique<TFakeTimer>();
            All().push_back(t.get());
            return std::unique_ptr<IQvTimer>(std::move(t));
        });
    }

private:
    int FInterval = 0;
    bool FActive = false;
    long FDue = 0;
};
