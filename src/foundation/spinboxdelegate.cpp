/*
 * Spin-box delegate whose subclass picks the cells through usesSpinBox(); the range is fixed at
 * construction, and values pass between the model's text and the editor's integer.
 */
#include "foundation/spinboxdelegate.h"

#include <QSpinBox>

SpinBoxDelegate::SpinBoxDelegate(QObject* parent, int minimum, int maximum)
    : QStyledItemDelegate(parent), m_minimum(minimum), m_maximum(maximum)
{
}

QWidget* SpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    if (!usesSpinBox(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* spin = new QSpinBox(parent);
    spin->setRange(m_minimum, m_maximum);
    spin->setAlignment(Qt::AlignCenter);
    return spin;
}

void SpinBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Text that is not an integer reads as 0, which setValue then clamps into the range.
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(index.data().toString().toInt());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void SpinBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Takes in text still being typed, so value() holds what the user sees.
        spin->interpretText();
        model->setData(index, QString::number(spin->value()));
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}
