#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

/// Runs the action on the modal dialog of that objectName as soon as it is open and shown.
/// A dialog's exec() blocks the test, so the dialog is driven from the event loop it runs.
/// The returned timer (owned by owner) can be stopped to end a watch for a dialog that must
/// not open.
inline QTimer* whenModal(QObject* owner, const QString& name, std::function<void(QDialog*)> action)
{
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, name, action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start(10);
    return timer;
}
