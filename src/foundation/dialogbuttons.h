#pragma once

#include <QDialogButtonBox>
#include <QPushButton>

/// A dialog's confirm/cancel row: the confirming button, then the cancelling one, on the right.
/// The desktop would otherwise pick the order (GNOME puts cancelling first); the windows keep
/// the one order their users know. Enter and Esc stay with the dialog: its default button and
/// reject().
inline QDialogButtonBox* confirmCancelRow(QWidget* parent, QPushButton* confirm, QPushButton* cancel)
{
    auto* row = new QDialogButtonBox(parent);
    row->setStyleSheet(
        QStringLiteral("QDialogButtonBox { button-layout: %1 }").arg(int(QDialogButtonBox::WinLayout)));
    row->addButton(confirm, QDialogButtonBox::AcceptRole);
    row->addButton(cancel, QDialogButtonBox::RejectRole);
    return row;
}
