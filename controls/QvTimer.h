#pragma once
// The repeating timers of the owner-drawn controls behind one small
// interface, so tests can step time instead of waiting.
#include <QString>

#include <functional>
#include <memory>

class IQvTimer
{
public:
    virtual ~IQvTimer() = default;
    virtual void Start(int intervalMs) = 0; // (re)starts with this interval
    virtual void SetInterval(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    virtual int Interval() const = 0;
    std::function<void()> OnTimer;
};

using TQvTimerFactory = std::function<std::unique_ptr<IQvTimer>()>;

// QTimer-backed timers unless a test installs its own factory (an empty
// one puts the QTimer one back).
std::unique_ptr<IQvTimer> CreateQvTimer();
void SetQvTimerFactory(TQvTimerFactory factory);

// Runs one tick: a failure stops the timer and is shown through the error
// handler, never thrown out of the event loop.
void RunQvTimerTick(IQvTimer &timer, const std::function<void()> &tick);
// Shows a failure of a control (a message box unless replaced).
void ShowQvControlError(const QString &text);
void SetQvControlErrorHandler(std::function<void(const QString &)> handler);
