#pragma once

#include "testtaking/session.h"

#include <QMainWindow>

class QLabel;
class QProgressBar;
class QFrame;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTimer;

/// The test window: shows the session's question, options, progress and time, and forwards
/// the user's clicks to the session. It cannot be closed while a session runs, unless an answer
/// could not be recorded.
class TestForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TestForm(QWidget* parent = nullptr);

    /// The window the screen goes back to when a session ends.
    void setTaskWindow(QWidget* window) { m_taskWindow = window; }
    /// Shows the window with its waiting panel; the session is set up once it is on screen.
    void startTest(int testId, const QString& title);
    /// The pause with the waiting panel after set-up (2 seconds).
    void setWaitingPause(int ms) { m_waitingPauseMs = ms; }

    /// Stops the session where it is, unfinished and without writing anything, and hides the
    /// window; the task window is not brought back (the database is gone from under it).
    void abandonSession();

    /// The question before the window is closed after an answer could not be recorded.
    static QString leaveUnsavedQuestion();

    Session* session() { return &m_session; }
    int testId() const { return m_testId; }
    bool isWaiting() const;

public Q_SLOTS:
    void answer();
    void skip();
    /// Shows the task window again with this window's size, position and maximised state.
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp();
    /// Stops every timer and leaves the session unfinished.
    void stopSession();
    void endWaiting();
    void showQuestion();
    void fitQuestionArea();
    void fitRows();
    void refreshChecks();
    void refreshCounters();
    void onEnding(Session::EndReason reason);
    QWidget* buildWaitingPanel();

    Session m_session;
    QWidget* m_taskWindow = nullptr;
    int m_testId = 0;
    QString m_title;
    int m_waitingPauseMs = 2000;

    QWidget* m_waitingPanel;
    QLabel* m_positionLabel;
    QFrame* m_questionFrame;
    QScrollArea* m_questionArea;
    QLabel* m_questionLabel;
    QTableWidget* m_grid;
    QProgressBar* m_progress;
    QLabel* m_skippedLabel;
    QLabel* m_timeLabel;
    QPushButton* m_answerButton;
    QPushButton* m_skipButton;
    QLabel* m_statusCounts;
    QLabel* m_statusType;
    QTimer* m_countdown;
    QTimer* m_display;
    QTimer* m_setUpTimer;
    QTimer* m_waitingTimer;
};
