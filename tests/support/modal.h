#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace modal_detail {

inline QTimer* watch(QObject* owner, std::function<bool(const QDialog*)> wanted,
                     std::function<void(QDialog*)> action)
{
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, wanted, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !wanted(dialog) || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start(10);
    return timer;
}

} // namespace modal_detail

/// Runs the action on the modal dialog of that objectName as soon as it is open, shown and active.
/// A dialog's exec() blocks the test, so the dialog is driven from the event loop it runs. Acting
/// before the activation has come would leave it to arrive after the dialog closed, making the
/// closed dialog the active window.
/// The returned timer (owned by owner) can be stopped to end a watch for a dialog that must
/// not open.
inline QTimer* whenModal(QObject* owner, const QString& name, std::function<void(QDialog*)> action)
{
    return modal_detail::watch(
        owner, [name](const QDialog* dialog) { return dialog->objectName() == name; }, std::move(action));
}

/// The same for whichever modal dialog opens first, for a test that asks which one it is.
inline QTimer* whenModal(QObject* owner, std::function<void(QDialog*)> action)
{
    return modal_detail::watch(
        owner, [](const QDialog*) { return true; }, std::move(action));
}
