/*
 * Hands out repeating timers, from an installed factory or else backed by QTimer, and routes
 * failures in their ticks to one replaceable handler. Factory and handler are process-wide
 * statics, so installing a factory affects later creations only.
 */
#include "controls/QvTimer.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <exception>

namespace {

class TQtTimer : public IQvTimer
{
public:
    TQtTimer()
    {
        // OnTimer is read at each timeout, so it may be set or cleared after construction.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void Start(int intervalMs) override { FTimer.start(intervalMs); }
    void SetInterval(int intervalMs) override { FTimer.setInterval(intervalMs); }
    void Stop() override { FTimer.stop(); }
    bool Active() const override { return FTimer.isActive(); }
    int Interval() const override { return FTimer.interval(); }

private:
    QTimer FTimer;
};

TQvTimerFactory &Factory()
{
    static TQvTimerFactory factory;
    return factory;
}

std::function<void(const QString &)> &ErrorHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

} // namespace

std::unique_ptr<IQvTimer> CreateQvTimer()
{
    if (Factory())
        return Factory()();
    return std::make_unique<TQtTimer>();
}

void SetQvTimerFactory(TQvTimerFactory factory)
{
    Factory() = std::move(factory);
}

void RunQvTimerTick(IQvTimer &timer, const std::function<void()> &tick)
{
    try {
        tick();
    } catch (const std::exception &e) {
        // Stop comes before the report: a message box runs its own event loop, where a timer still
        // active could tick and fail again.
        timer.Stop();
        ShowQvControlError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        timer.Stop();
        ShowQvControlError(QStringLiteral("Unknown error"));
    }
}

void ShowQvControlError(const QString &text)
{
    if (ErrorHandler()) {
        ErrorHandler()(text);
        return;
    }
    // Widgets need a QApplication; without one the text goes to the log.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::critical(QApplication::activeWindow(), QString(), text);
    else
        qWarning("%s", qPrintable(text));
}

void SetQvControlErrorHandler(std::function<void(const QString &)> handler)
{
    ErrorHandler() = std::move(handler);
}
