#pragma once

#include "platform/database/database.h"

#include <QPointer>

class QLabel;

/// Shows that the database is held by another workstation: a busy cursor and a line over the
/// active window, and the windows keep painting while the statement waits. Input and timers
/// wait too, so that nothing starts another statement in the middle of this one.
class BusyIndicator : public BusyObserver
{
public:
    BusyIndicator() = default;
    ~BusyIndicator() override;

    static QString waitingText();

    void waitStarted() override;
    void stillWaiting() override;
    void waitEnded() override;

    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

private:
    QPointer<QLabel> m_label;
    bool m_cursorSet = false;
};
