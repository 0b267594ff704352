#pragma once

#include <QMainWindow>

class QLabel;

/// The test window. For now it only shows which test was started and hands the screen back
/// to the task window.
class TestForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TestForm(QWidget* parent = nullptr);

    void setTaskWindow(QWidget* window) { m_taskWindow = window; }
    void startTest(int testId, const QString& title);
    int testId() const { return m_testId; }

public Q_SLOTS:
    /// Shows the task window again with this window's size, position and maximised state.
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_taskWindow = nullptr;
    QLabel* m_title;
    int m_testId = 0;
};
