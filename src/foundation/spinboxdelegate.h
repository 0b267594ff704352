#pragma once

#include <QStyledItemDelegate>

/// Edits the chosen cells of a grid with an integer spin box (text stays text in the model);
/// every other cell gets the usual editor.
class SpinBoxDelegate : public QStyledItemDelegate
{
public:
    SpinBoxDelegate(QObject* parent, int minimum, int maximum);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    virtual bool usesSpinBox(const QModelIndex& index) const = 0;

private:
    int m_minimum;
    int m_maximum;
};
