/*
 * Implements the database busy observer. waitStarted sets a wait cursor and puts a notice label on
 * the window most likely to be in front, and stillWaiting keeps the windows painting. waitEnded
 * undoes both, and the destructor also calls it, so an unfinished wait leaves nothing behind.
 */
#include "app/busyindicator.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

void repaintOnly()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

QWidget* windowToMark()
{
    // Prefers a modal dialog, then the active window, then the first visible top-level window; a
    // null result leaves only the cursor to show the wait.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w->isVisible() && w->isWindow())
            return w;
    return nullptr;
}

} // namespace

BusyIndicator::~BusyIndicator()
{
    waitEnded();
}

QString BusyIndicator::waitingText()
{
    return QStringLiteral("База данных занята другим рабочим местом, ожидание…");
}

void BusyIndicator::waitStarted()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    if (QWidget* window = windowToMark()) {
        m_label = new QLabel(waitingText(), window);
        m_label->setObjectName(QStringLiteral("BusyLabel"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setAutoFillBackground(true);
        m_label->setStyleSheet(QStringLiteral("QLabel { background: #FFF8D0; color: #303030; border: 1px solid #C8B860;"
                                              " padding: 6px 12px; }"));
        m_label->adjustSize();
        // The label is no wider than the window, is centred, and sits 8 pixels above the window's
        // bottom edge, clamped to the top when the window is shorter than the label.
        const int width = qMin(m_label->width(), window->width());
        m_label->resize(width, m_label->height());
        m_label->move((window->width() - width) / 2, qMax(0, window->height() - m_label->height() - 8));
        m_label->raise();
        m_label->show();
    }
    repaintOnly();
}

void BusyIndicator::stillWaiting()
{
    repaintOnly();
}

void BusyIndicator::waitEnded()
{
    // The flag keeps the override cursor stack balanced when waitEnded runs twice, as it does when
    // the destructor follows an ended wait.
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    // The QPointer is null if the window has already deleted the label, and deleting a null
    // pointer does nothing.
    delete m_label.data();
}
