#include "platform/system/progresswindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The window the work was started from. A file dialog that has just closed leaves no active
// window, and then the program's main window stands in.
QWidget* owner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowType() == Qt::Window)
            return top;
    }
    return nullptr;
}

} // namespace

ProgressWindow::ProgressWindow(int delayMs) : m_delayMs(delayMs) {}

ProgressWindow::~ProgressWindow()
{
    delete m_window;
}

void ProgressWindow::started()
{
    // Work started inside other work belongs to the outer window.
    if (m_depth++ == 0)
        m_elapsed.start();
}

void ProgressWindow::advanced(int value, int maximum)
{
    if (!m_window) {
        if (m_elapsed.elapsed() < m_delayMs)
            return;
        m_window = new QWidget(owner(), Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                                                 Qt::WindowTitleHint);
        m_window->setObjectName(QStringLiteral("ProgressWindow"));
        m_window->setWindowTitle(QStringLiteral("Подождите, пожалуйста..."));
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(m_window);
        layout->addWidget(new QLabel(QStringLiteral("Процесс выполнения операции"), m_window));
        m_bar = new QProgressBar(m_window);
        m_bar->setObjectName(QStringLiteral("ProgressBar"));
        m_bar->setMinimumWidth(320);
        layout->addWidget(m_bar);
        m_window->adjustSize();
        if (QWidget* parent = m_window->parentWidget()) {
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(parent->frameGeometry().center());
            m_window->move(frame.topLeft());
        }
        m_window->show();
        m_sincePaint.invalidate();
    }
    // The bar counts steps from 1; with no count yet it shows that work goes on.
    m_bar->setRange(maximum > 0 ? 1 : 0, maximum);
    if (maximum > 0)
        m_bar->setValue(std::clamp(value, 1, maximum));
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= 40) {
        // The work holds the event loop: let the window paint, but take no input and start no
        // timer that could begin other work in the middle of this.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
        m_sincePaint.start();
    }
}

void ProgressWindow::finished()
{
    if (m_depth > 0 && --m_depth > 0)
        return;
    delete m_window;
    m_bar = nullptr;
}

QWidget* ProgressWindow::window() const
{
    return m_window;
}
