#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGTERM, SIGHUP and SIGINT into a signal on the event loop, so that the program ends
/// in order (the editing session saved and logged) instead of being cut off. The handler only
/// writes the signal's number into a pipe; the event loop reads it. One instance at a time;
/// the default handling comes back when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    static QList<int> handled();

Q_SIGNALS:
    /// One of the handled signals arrived.
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
