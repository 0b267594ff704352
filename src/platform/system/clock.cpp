/*
 * The Clock functions forward to an installed ClockService, or to a built-in system clock when
 * none is installed. The system clock's monotonic milliseconds count from its construction.
 */
#include "platform/system/clock.h"

#include <QElapsedTimer>

namespace {

class SystemClock : public ClockService
{
public:
    SystemClock() { m_timer.start(); }
    QDate currentDate() override { return QDate::currentDate(); }
    QTime currentTime() override { return QTime::currentTime(); }
    qint64 monotonicMs() override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

ClockService* g_service = nullptr;

ClockService& service()
{
    // The static is built on the first call to service(), even when a service is installed.
    static SystemClock system;
    return g_service ? *g_service : system;
}

} // namespace

void Clock::setService(ClockService* s)
{
    g_service = s;
}

QDate Clock::currentDate()
{
    return service().currentDate();
}

QTime Clock::currentTime()
{
    return service().currentTime();
}

qint64 Clock::monotonicMs()
{
    return service().monotonicMs();
}
