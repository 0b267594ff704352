#pragma once

#include <QDate>
#include <QTime>

/// The wall clock and a monotonic clock; tests install a fake they can move.
class ClockService
{
public:
    virtual ~ClockService() = default;
    virtual QDate currentDate() = 0;
    virtual QTime currentTime() = 0;
    /// Milliseconds on a clock that never goes back (not the time of day).
    virtual qint64 monotonicMs() = 0;
};

namespace Clock {
/// nullptr restores the system clock.
void setService(ClockService* service);
QDate currentDate();
QTime currentTime();
qint64 monotonicMs();
} // namespace Clock
