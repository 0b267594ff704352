#pragma once

#include "platform/system/progress.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressBar;
class QWidget;

/// The small always-on-top window "Подождите, пожалуйста..." with a bar. It appears only when the
/// work is still going after the delay, so that quick work does not flash a window, and it keeps
/// itself painted while the work holds the event loop.
class ProgressWindow : public ProgressService
{
public:
    explicit ProgressWindow(int delayMs = 500);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void started() override;
    void advanced(int value, int maximum) override;
    void finished() override;

    /// The window while it is shown, for tests.
    QWidget* window() const;

private:
    int m_delayMs;
    int m_depth = 0;
    QElapsedTimer m_elapsed;
    QElapsedTimer m_sincePaint;
    QPointer<QWidget> m_window;
    QProgressBar* m_bar = nullptr;
};
