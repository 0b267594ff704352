/*
 * Builds the shared frame of a read-only preview: a row of print and save buttons above content
 * that a subclass adds, with the actual printing and writing left to the subclass. The constructor
 * parents the window to whatever modal widget is active and watches that owner. When the program
 * hides the owner, leaveOwner detaches the preview so it outlives it. The subclass calls
 * setContent once, and showInFront then sizes, places and raises the window. A WriteError from
 * save ends as a message to the user rather than leaving the slot.
 */
#include "platform/office/previewwindow.h"

#include "platform/office/shownfiles.h"
#include "platform/office/writeerror.h"
#include "platform/system/filedialogs.h"
#include "platform/system/messages.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

PreviewWindow::PreviewWindow(const QString& name, const QString& filter, const QString& defaultSuffix,
                             const QString& fallback)
    // A modal window blocks every window but its own: the preview is made its own until it closes.
    : QWidget(QApplication::activeModalWidget(), Qt::Window), m_name(name), m_filter(filter),
      m_defaultSuffix(defaultSuffix), m_fallback(fallback)
{
    // Deleted when closed, so a caller need not keep or free the window, and several previews can
    // live at once.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Просмотр: ") + name);
    setMinimumSize(480, 360);

    m_print = new QPushButton(QStringLiteral("Печать..."), this);
    m_print->setObjectName(QStringLiteral("PrintButton"));
    m_save = new QPushButton(QStringLiteral("Сохранить как..."), this);
    m_save->setObjectName(QStringLiteral("SaveButton"));
    connect(m_print, &QPushButton::clicked, this, &PreviewWindow::printWithDialog);
    connect(m_save, &QPushButton::clicked, this, &PreviewWindow::saveWithDialog);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_save);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);

    // A window shortcut, so Escape closes the preview whichever child has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // There is a parent only when a modal widget was active. The filter lets eventFilter see that
    // owner being hidden before it may be deleted, which would otherwise take the preview with it
    // as a child.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

void PreviewWindow::setContent(QWidget* content)
{
    // layout() is the QVBoxLayout made in the constructor. Stretch 1 gives the content all extra
    // height, while the buttons keep theirs.
    static_cast<QVBoxLayout*>(layout())->addWidget(content, 1);
    setTabOrder(content, m_print);
    setTabOrder(m_print, m_save);
    content->setFocus();
}

void PreviewWindow::showInFront()
{
    // Over the window it was asked from: its owner, or else the window active now (the editor).
    const QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // With no owner, the active window may be this very preview when it is shown again; it is then
    // centred on the screen instead of on itself.
    if (owner == this)
        owner = nullptr;
    if (const QScreen* place = owner ? owner->screen() : screen()) {
        // The size the content asked for, as far as the screen has room; centred on the owner
        // and wholly on the screen.
        const QRect room = place->availableGeometry();
        // Example: an available room of 1920×1040 bounds the window to 1728×936, so a 2000×500
        // request becomes 1728×500. expandedTo still keeps at least 480×360.
        resize(size().boundedTo(room.size() * kScreenShare).expandedTo(minimumSize()));
        QRect frame(QPoint(), size());
        frame.moveCenter(owner ? owner->frameGeometry().center() : room.center());
        // The upper bound is the last left edge that keeps the frame inside the room. std::max
        // keeps it no less than room.left(), so clamp's bounds stay ordered when the frame is
        // wider than the room, which pins the frame to the left edge. Example: room 0..1919 and
        // width 1000 allow left edges 0..920.
        frame.moveLeft(
            std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())));
        frame.moveTop(
            std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The modal owner is done: hidden now, maybe deleted next.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous())
        leaveOwner();
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::leaveOwner()
{
    // The filter is removed while parentWidget() still names the owner; after setParent it no
    // longer does.
    parentWidget()->removeEventFilter(this);
    const QRect place = geometry();
    const bool visible = isVisible();
    // Keeping the flags keeps it a top-level window. Qt hides a widget whose parent changes, so
    // the geometry and visibility taken just before are put back.
    setParent(nullptr, windowFlags());
    setGeometry(place);
    if (visible)
        show();
}

void PreviewWindow::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_name);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // A cancelled dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(&printer);
}

void PreviewWindow::saveWithDialog()
{
    const QString path = FileDialogs::saveFileName(QStringLiteral("Сохранить как"),
                                                   ShownFiles::fileName(m_name, m_defaultSuffix, m_fallback),
                                                   m_filter, m_defaultSuffix);
    // With an empty path nothing is written.
    if (path.isEmpty())
        return;
    // Only WriteError is caught and shown by its message; any other exception leaves the slot.
    try {
        save(path);
    } catch (const WriteError& error) {
        Messages::error(error.message());
    }
}
