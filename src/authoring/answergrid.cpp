/*
 * The answer grid of the question on screen: it mirrors Editor::rows() and sends every finished
 * edit, tick and appended row back to the Editor. refresh() rebuilds the grid from the Editor, and
 * m_refreshing is held during rebuilds so that editEnded() does not write cleared cells back.
 * edit(), the delegate and closeEditor() track the cell and widget being edited in m_editing and
 * m_openEditor, so commitEdit() can finish a pending edit before a save or a tick click. Column 0
 * holds a tick, a score or nothing, depending on the test type; column 1 holds the option text and
 * column 2 the id.
 */
#include "authoring/answergrid.h"
#include "authoring/editor.h"
#include "foundation/spinboxdelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace {

QFont gridFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

} // namespace

/// Score cells are edited with a spin box; every editor is remembered so that a save can end
/// the edit in progress. The active cell is written in red.
class AnswerDelegate : public SpinBoxDelegate
{
public:
    // Wide enough to take what is typed; the editor clamps it to 0..100.
    AnswerDelegate(AnswerGrid* grid, Editor* editor) : SpinBoxDelegate(grid, -99999, 99999), m_grid(grid), m_editor(editor)
    {
    }

    // The new editor widget is recorded so that commitEdit() can find it; closeEditor() clears it
    // again.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = SpinBoxDelegate::createEditor(parent, option, index);
        m_grid->m_openEditor = w;
        return w;
    }

protected:
    // The red text is applied in both the normal and the selected state, so the current cell stays
    // red even when it is highlighted. A disabled grid shows no red cell.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_grid->currentIndex() == index && m_grid->isEnabled()) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    }

    // Only the first column of a scored test takes the spin box.
    bool usesSpinBox(const QModelIndex& index) const override
    {
        return index.column() == 0 && m_editor->testType() == TestType::Scored;
    }

private:
    AnswerGrid* m_grid;
    Editor* m_editor;
};

// Starts with one row and three columns: mark or score, option text, id.
AnswerGrid::AnswerGrid(Editor* editor, QWidget* parent) : QTableWidget(1, 3, parent), m_editor(editor)
{
    setFont(gridFont());
    setItemDelegate(new AnswerDelegate(this, editor));
    setMouseTracking(true);
    // The row under the mouse is lit up.
    setStyleSheet(QStringLiteral("QTableWidget::item:hover { background: #eef4fb; }"));
}

QString AnswerGrid::scoreHeader()
{
    return QStringLiteral("   Балл   ");
}

// Keeps a single row but gives it zero height, so the grid looks empty while rowCount() stays 1.
void AnswerGrid::showNoTest()
{
    m_refreshing = true;
    clearContents();
    setRowCount(1);
    setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    setRowHeight(0, 0);
    m_refreshing = false;
}

void AnswerGrid::refresh()
{
    m_refreshing = true;
    const std::optional<TestType> type = m_editor->testType();
    const auto& rows = m_editor->rows();
    // Read before the rows are rebuilt, so that the same row can be made current again, on its
    // text column, if it still exists.
    const int current = currentRow();
    clearContents();
    setRowCount(int(rows.size()));
    auto* header0 = new QTableWidgetItem(type == TestType::Attestation ? QStringLiteral("Правильно")
                                         : type == TestType::Scored    ? scoreHeader()
                                                                       : QString());
    header0->setTextAlignment(Qt::AlignCenter);
    setHorizontalHeaderItem(0, header0);
    QFont bold = gridFont();
    bold.setBold(true);
    for (int r = 0; r < rows.size(); ++r) {
        auto* first = new QTableWidgetItem;
        first->setTextAlignment(Qt::AlignCenter);
        if (type == TestType::Attestation) {
            // Without ItemIsEditable or ItemIsUserCheckable, Qt never toggles the box itself; only
            // Editor::clickTick(), reached by a mouse click or Space, changes it.
            first->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            first->setData(Qt::CheckStateRole, rows[r].plus ? Qt::Checked : Qt::Unchecked);
        } else if (type == TestType::Scored) {
            first->setText(QString::number(rows[r].score));
            first->setFont(bold);
        } else {
            first->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        setItem(r, 0, first);
        setItem(r, 1, new QTableWidgetItem(rows[r].text));
        // An id of 0 is shown as an empty cell.
        setItem(r, 2, new QTableWidgetItem(rows[r].id ? QString::number(rows[r].id) : QString()));
    }
    // A survey has nothing to mark: its first column takes no room at all.
    setColumnHidden(0, type == TestType::Survey);
    if (type == TestType::Survey) {
        // The minimum section size is lowered first, otherwise the header would not let the width
        // drop to 0.
        horizontalHeader()->setMinimumSectionSize(0);
        setColumnWidth(0, 0);
    } else {
        resizeColumnToContents(0);
        // At least the header's own size hint, so that a title such as "Правильно" is not cut off
        // by narrower cell contents.
        setColumnWidth(0, std::max(columnWidth(0), horizontalHeader()->sectionSizeHint(0)));
    }
    if (current >= 0 && current < rowCount())
        setCurrentCell(current, 1);
    fitRows();
    m_refreshing = false;
}

// Each row fits its text but is never lower than 21 pixels; editEnded() applies the same floor to
// a single row.
void AnswerGrid::fitRows()
{
    for (int r = 0; r < rowCount(); ++r) {
        resizeRowToContents(r);
        setRowHeight(r, std::max(rowHeight(r), 21));
    }
}

// Returns -1 when no row is current or when the current row has no Editor row behind it, such as
// showNoTest()'s placeholder row.
int AnswerGrid::selectedRow() const
{
    const int r = currentRow();
    return (r >= 0 && r < m_editor->rows().size()) ? r : -1;
}

// Commits the value and closes the editor; closeEditor() then calls editEnded(), which passes the
// value to the Editor.
void AnswerGrid::commitEdit()
{
    if (m_openEditor) {
        QWidget* w = m_openEditor;
        commitData(w);
        closeEditor(w, QAbstractItemDelegate::NoHint);
    }
}

void AnswerGrid::editRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setFocus();
    setCurrentCell(row, 1);
    editItem(item(row, 1));
}

// m_editing is set only when an edit really starts, so a refused edit leaves the previous tracking
// unchanged.
bool AnswerGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only option texts and scores are typed in; right-answer boxes are clicked.
    if (index.isValid() && index.column() == 0 && m_editor->testType() != TestType::Scored)
        return false;
    const bool started = QTableWidget::edit(index, trigger, event);
    if (started)
        m_editing = index;
    return started;
}

void AnswerGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The tracking is cleared before the base call, because a Tab hint can open the next cell's
    // editor inside that call, and edit() then records the new cell.
    const QPersistentModelIndex index = m_editing;
    m_editing = QPersistentModelIndex();
    m_openEditor = nullptr;
    // Tab goes on to the next cell unless the edit is about to remove a row under it.
    bool removes = false;
    // Example: with 3 rows, if row 1's text cell is empty then removes is true, and Tab stays put
    // instead of moving into a row that may be about to be removed. Escape's RevertModelCache hint
    // is passed on unchanged.
    if (index.isValid() && m_editor->rows().size() >= 2) {
        for (int r = 0; r < rowCount(); ++r) {
            const QTableWidgetItem* text = item(r, 1);
            if (!text || text->text().isEmpty())
                removes = true;
        }
    }
    QTableWidget::closeEditor(editor, removes && hint != QAbstractItemDelegate::RevertModelCache
                                          ? QAbstractItemDelegate::NoHint
                                          : hint);
    // Runs after the base call, so the item already holds the committed text.
    if (index.isValid())
        editEnded(index.row(), index.column());
}

void AnswerGrid::editEnded(int row, int column)
{
    if (m_refreshing || row < 0 || row >= m_editor->rows().size())
        return;
    // The score is set before endEdit(), so the row's text and score reach the Editor together.
    if (column == 0 && m_editor->testType() == TestType::Scored)
        m_editor->setScore(row, item(row, 0)->text().toInt());
    const QString text = item(row, 1) ? item(row, 1)->text() : QString();
    const int removed = m_editor->endEdit(row, text);
    // A negative result means no row was removed. The score cell is rewritten from the Editor, so
    // a value the Editor changed is shown as it was stored.
    if (removed < 0) {
        // Show the clamped score and fit the edited row.
        if (column == 0 && m_editor->testType() == TestType::Scored) {
            m_refreshing = true;
            item(row, 0)->setText(QString::number(m_editor->rows()[row].score));
            m_refreshing = false;
        }
        resizeRowToContents(row);
        setRowHeight(row, std::max(rowHeight(row), 21));
    }
}

void AnswerGrid::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow();
    switch (event->key()) {
    case Qt::Key_Down:
        if (row == rowCount() - 1 && event->modifiers() == Qt::NoModifier) {
            // The key is consumed even when nothing is appended (a negative result), so the base
            // class does not act on it.
            const int added = m_editor->appendRowByKey();
            if (added >= 0)
                editRow(added);
            return;
        }
        break;
    case Qt::Key_Home:
        // The row changes while the column is kept, or column 0 is used when no column is current.
        setCurrentCell(0, std::max(0, currentColumn()));
        return;
    case Qt::Key_End:
        setCurrentCell(rowCount() - 1, std::max(0, currentColumn()));
        return;
    case Qt::Key_Space:
        if (currentColumn() == 0 && m_editor->testType() == TestType::Attestation && row >= 0) {
            m_editor->clickTick(row);
            return;
        }
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

void AnswerGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base handler runs first so that the clicked cell becomes current. Any pending text edit
    // is then committed, so the Editor holds it before the tick is toggled.
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 0 &&
        m_editor->testType() == TestType::Attestation) {
        commitEdit();
        m_editor->clickTick(index.row());
    }
}
