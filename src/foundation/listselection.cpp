#include "foundation/listselection.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

namespace {

class CurrentSelection : public QObject
{
public:
    CurrentSelection(QAbstractItemView* view, ListSelection::OnFocus onFocus)
        : QObject(view), m_view(view), m_onFocus(onFocus)
    {
        view->installEventFilter(this);
        QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CurrentSelection::afterRemoval);
        connect(model, &QAbstractItemModel::rowsInserted, this, &CurrentSelection::afterInsertion);
        connect(model, &QAbstractItemModel::modelReset, this, &CurrentSelection::afterInsertion);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_view)
            return false;
        if (event->type() == QEvent::FocusIn) {
            // The view's own handler runs first, from here (filters installed before this one
            // do not see the event): it makes the first item current when none is.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            static_cast<QObject*>(m_view)->event(event);
            if (!hasSelection()) {
                if (m_onFocus == ListSelection::OnFocus::KeepNone)
                    m_view->selectionModel()->clearCurrentIndex();
                else if (reason != Qt::MouseFocusReason) // the click selects what it hits
                    selectCurrent();
            }
            return true;
        }
        if (event->type() == QEvent::KeyPress && isMove(static_cast<QKeyEvent*>(event)->key()) &&
            !hasSelection() && m_view->currentIndex().isValid()) {
            // A current item nobody selected: the move starts from it as a selected one, so that
            // even Home on the first item selects it.
            selectCurrent();
        }
        return false;
    }

private:
    static bool isMove(int key)
    {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }

    bool hasSelection() const { return m_view->selectionModel()->hasSelection(); }

    QModelIndex firstIndex() const
    {
        const QAbstractItemModel* model = m_view->model();
        const QModelIndex root = m_view->rootIndex();
        if (model->rowCount(root) == 0)
            return {};
        int column = 0;
        if (const auto* table = qobject_cast<QTableView*>(m_view)) {
            while (column < model->columnCount(root) && table->isColumnHidden(column))
                ++column;
        }
        return model->index(0, column, root);
    }

    void selectCurrent()
    {
        QModelIndex index = m_view->currentIndex();
        if (!index.isValid())
            index = firstIndex();
        if (!index.isValid())
            return;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        m_view->selectionModel()->setCurrentIndex(index, flags);
    }

    void afterRemoval()
    {
        // The selected item went away and another one became current.
        if (hasSelection() || !m_view->currentIndex().isValid())
            return;
        if (m_onFocus == ListSelection::OnFocus::KeepNone)
            m_view->selectionModel()->clearCurrentIndex();
        else
            selectCurrent();
    }

    void afterInsertion()
    {
        // Filled anew while it has the focus: no focus event will come to select.
        if (m_onFocus == ListSelection::OnFocus::SelectCurrent && m_view->hasFocus() && !hasSelection())
            selectCurrent();
    }

    QAbstractItemView* m_view;
    ListSelection::OnFocus m_onFocus;
};

} // namespace

void ListSelection::keepCurrentSelected(QAbstractItemView* view, OnFocus onFocus)
{
    new CurrentSelection(view, onFocus);
}
