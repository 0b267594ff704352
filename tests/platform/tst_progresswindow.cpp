// The window that shows how far long work has come.
#include "platform/system/progresswindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

// Each slot installs a stack-local ProgressWindow as the Progress service, works with Progress
// objects in an inner scope and clears the service with setService(nullptr) before returning, so
// no later slot reports to a window that no longer exists.
class TestProgressWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsStepsOnceTheDelayHasPassed();
    void standsOverTheMainWindowWhenNoneIsActive();
    void quickWorkShowsNothing();
    void innerWorkKeepsTheOuterWindow();
    void leavingByAnExceptionClosesTheWindow();
};

void TestProgressWindow::showsStepsOnceTheDelayHasPassed()
{
    // With a delay of 0 the window is expected to appear at the first step.
    ProgressWindow window(0);
    Progress::setService(&window);
    {
        Progress progress;
        QVERIFY(!window.window()); // nothing to show before the first step
        // Setting the maximum is the first step here: the window is created, shown and given a bar
        // whose range is checked just below.
        progress.setMaximum(3);
        QVERIFY(window.window());
        QVERIFY(window.window()->isVisible());
        QCOMPARE(window.window()->windowTitle(), QStringLiteral("Подождите, пожалуйста..."));
        QCOMPARE(window.window()->findChild<QLabel*>()->text(), QStringLiteral("Процесс выполнения операции"));
        QVERIFY(window.window()->windowFlags() & Qt::WindowStaysOnTopHint);
        auto* bar = window.window()->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        // The bar's range is expected to start at 1, not 0, so a maximum of 3 gives the range 1 to
        // 3.
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 3);
        progress.setValue(2);
        QCOMPARE(bar->value(), 2);
    }
    // Destroying the last Progress closes the window, leaving window() null again.
    QVERIFY(!window.window());
    Progress::setService(nullptr);
}

void TestProgressWindow::standsOverTheMainWindowWhenNoneIsActive()
{
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // As after a file dialog has closed.
    QApplication::setActiveWindow(nullptr);
    // No window is active, so the progress window cannot take the active one as its parent.
    ProgressWindow window(0);
    Progress::setService(&window);
    {
        Progress progress(1);
        progress.setValue(1);
        QVERIFY(window.window());
        // The only shown top-level widget is expected to become the parent, which keeps the
        // progress window over it.
        QCOMPARE(window.window()->parentWidget(), &main);
    }
    Progress::setService(nullptr);
}

void TestProgressWindow::quickWorkShowsNothing()
{
    // A delay of 60'000: all hundred steps end before it passes, so the window is never created.
    ProgressWindow window(60'000);
    Progress::setService(&window);
    {
        Progress progress(100);
        for (int i = 1; i <= 100; ++i)
            progress.setValue(i);
        QVERIFY(!window.window());
    }
    Progress::setService(nullptr);
}

void TestProgressWindow::innerWorkKeepsTheOuterWindow()
{
    ProgressWindow window(0);
    Progress::setService(&window);
    {
        Progress outer(2);
        outer.setValue(1);
        {
            // The inner Progress runs to its end inside the outer one; its destruction must not
            // close the window the outer one still uses.
            Progress inner(5);
            inner.setValue(5);
        }
        QVERIFY(window.window());
    }
    // Only leaving the outer scope closes the window.
    QVERIFY(!window.window());
    Progress::setService(nullptr);
}

void TestProgressWindow::leavingByAnExceptionClosesTheWindow()
{
    ProgressWindow window(0);
    Progress::setService(&window);
    try {
        Progress progress(2);
        progress.setValue(1);
        QVERIFY(window.window());
        // Stack unwinding destroys progress before the catch block runs, which is what the check
        // after the catch relies on.
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!window.window());
    Progress::setService(nullptr);
}

// QTEST_MAIN creates a QApplication, which the widgets shown by these tests need.
QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
