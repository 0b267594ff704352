#pragma once

#include <QElapsedTimer>

/// Told when a statement has to wait for another workstation's lock, so that the windows can show
/// the wait and keep painting. stillWaiting() comes every few dozen milliseconds; the database may
/// not be used from inside these calls (such a statement fails as busy at once).
class BusyObserver
{
public:
    virtual ~BusyObserver() = default;
    virtual void waitStarted() = 0;
    virtual void stillWaiting() = 0;
    virtual void waitEnded() = 0;
};

/// The wait of the statement under way for another workstation's lock, whichever engine meets
/// it: one timeout for the whole statement, however often it is run again, and the observer told
/// once the wait is long enough to show.
class BusyWait
{
public:
    void setTimeout(int ms) { m_timeoutMs = ms; }
    /// Not owned; nullptr for none.
    void setObserver(BusyObserver* observer) { m_observer = observer; }

    /// Pauses a little, count being the how-manieth time the statement found the lock. False,
    /// without a pause, once the timeout is over: the statement then fails as busy.
    bool pause(int count);

    /// A statement's stay on the connection: refuses one started from inside the observer (the
    /// engine cannot take a statement from its own busy handler) and tells the observer when a
    /// wait is over.
    class Statement
    {
    public:
        explicit Statement(BusyWait& wait);
        ~Statement() { m_wait.end(); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

    private:
        BusyWait& m_wait;
    };

private:
    void end();
    void tell(void (BusyObserver::*call)());

    BusyObserver* m_observer = nullptr;
    int m_timeoutMs = 30000;
    QElapsedTimer m_since; // invalid until the statement under way first meets a lock
    bool m_shown = false;
    bool m_inObserver = false;
};
