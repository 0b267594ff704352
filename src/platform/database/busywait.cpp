/*
 * Tracks one statement's lock wait: Statement marks its start, the engine's retries call pause()
 * until the timeout runs out, and the destructor ends any wait the observer was shown. tell()
 * flags observer calls so a statement begun inside one fails as busy.
 */
#include "platform/database/busywait.h"

#include "platform/database/databaseerror.h"

#include <QtGlobal>

#include <chrono>
#include <thread>

BusyWait::Statement::Statement(BusyWait& wait) : m_wait(wait)
{
    if (wait.m_inObserver)
        throw DatabaseError(QStringLiteral("database is locked"), DatabaseError::Kind::Busy);
    wait.m_since.invalidate();
}

bool BusyWait::pause(int count)
{
    // One wait for the whole statement, however often it is run again.
    if (!m_since.isValid())
        m_since.start();
    const qint64 waited = m_since.elapsed();
    if (waited >= m_timeoutMs)
        return false;
    // Short locks are the everyday case: say nothing about them.
    constexpr qint64 quietMs = 250;
    if (m_observer && !m_shown && waited >= quietMs) {
        m_shown = true;
        tell(&BusyObserver::waitStarted);
    }
    // Backs off as retries add up: 1 ms for count 0–2, 5 ms for 3–7, then 25 ms, never past the
    // time left.
    const int pauseMs = count < 3 ? 1 : count < 8 ? 5 : 25;
    std::this_thread::sleep_for(std::chrono::milliseconds(qMin<qint64>(pauseMs, m_timeoutMs - waited)));
    if (m_shown && m_observer)
        tell(&BusyObserver::stillWaiting);
    return true;
}

void BusyWait::end()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_observer)
        tell(&BusyObserver::waitEnded);
}

void BusyWait::tell(void (BusyObserver::*call)())
{
    m_inObserver = true;
    (m_observer->*call)();
    m_inObserver = false;
}
