/*
 * A modal dialog that creates or edits a scale: its name, a formula of question numbers, and a
 * grid of range rows (from, to, text). The ScaleEditor in m_model owns the data. prepareCreate or
 * prepareEdit loads it and copies it into the widgets, so one of them must run before the dialog
 * is shown. Every action first copies the grid back into m_model.rows with takeRowsFromGrid, then
 * asks the model to add, remove or save. Afterwards showRows rebuilds the grid from the model,
 * with m_showing keeping the resulting itemChanged signals from feeding back.
 */
#include "scales/scaleeditform.h"
#include "foundation/dialogbuttons.h"
#include "foundation/listselection.h"
#include "foundation/spinboxdelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

/// Bounds are edited with an integer spin box; the text column with a plain line.
class RangeDelegate : public SpinBoxDelegate
{
public:
    explicit RangeDelegate(QObject* parent) : SpinBoxDelegate(parent, -1'000'000, 1'000'000) {}

protected:
    // Columns 1 and 2 are "От" and "До"; the hidden id column 0 and the text column 3 get false
    // here.
    bool usesSpinBox(const QModelIndex& index) const override { return index.column() == 1 || index.column() == 2; }
};

} // namespace

ScaleEditForm::ScaleEditForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScaleEditForm"));
    setModal(true);
    setSizeGripEnabled(true);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NameEdit"));
    m_name->setMaxLength(255);
    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("FormulaEdit"));
    m_formula->setMaxLength(255);
    // Only question numbers joined by "+" can be typed.
    m_formula->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), m_formula));
    // Needed for the Backspace handling in eventFilter.
    m_formula->installEventFilter(this);
    auto* hint = new QLabel(QStringLiteral("Пример: 3+5+7+10+16+21+29+34"), this);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("От"), QStringLiteral("До"), QStringLiteral("Текст")});
    // Column 0 holds the row id and is never copied back into the model; it stays empty for rows
    // without an id.
    m_grid->setColumnHidden(0, true);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(true);
    m_grid->setItemDelegate(new RangeDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSelection::keepCurrentSelected(m_grid);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_grid->setColumnWidth(1, 70);
    m_grid->setColumnWidth(2, 70);
    // Right clicks are handled by the viewport filter below instead of a context-menu event.
    m_grid->setContextMenuPolicy(Qt::PreventContextMenu);
    m_grid->viewport()->installEventFilter(this);
    // Queued, so editFinished runs later from the event loop, after the view has finished closing
    // the editor, and not while that is still in progress.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, &ScaleEditForm::editFinished,
            Qt::QueuedConnection);
    // setItem in showRows emits itemChanged for every cell; without the m_showing check a
    // half-built grid would be copied into the model.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_showing)
            takeRowsFromGrid();
    });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("GridPopupMenu"));
    m_popup->addAction(QStringLiteral("Добавить строку"), this, &ScaleEditForm::addRow);
    m_popup->addAction(QStringLiteral("Редактировать"), this, &ScaleEditForm::editRow);
    m_popup->addAction(QStringLiteral("Удалить"), this, &ScaleEditForm::deleteRow);

    m_pointsBand = new QLabel(QStringLiteral("Количество набранных баллов"), this);
    m_pointsBand->setAlignment(Qt::AlignCenter);
    m_pointsBand->setWordWrap(true);
    m_pointsBand->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_resultBand = new QLabel(QStringLiteral("Результат тестирования\n(интерпретация результатов тестируемого)"), this);
    m_resultBand->setAlignment(Qt::AlignCenter);
    m_resultBand->setFrameStyle(QFrame::Panel | QFrame::Raised);

    // Its text is set by prepareCreate or prepareEdit.
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("ConfirmBtn"));
    m_confirm->setDefault(true);
    QFont bold = m_confirm->font();
    bold.setBold(true);
    m_confirm->setFont(bold);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(m_confirm, &QPushButton::clicked, this, &ScaleEditForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* formulaRow = new QHBoxLayout;
    formulaRow->addWidget(m_formula, 1);
    formulaRow->addWidget(hint);
    auto* band = new QHBoxLayout;
    band->setSpacing(0);
    band->addWidget(m_pointsBand);
    band->addWidget(m_resultBand, 1);
    auto* buttons = confirmCancelRow(this, m_confirm, cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Наименование шкалы:"), this));
    layout->addWidget(m_name);
    layout->addWidget(new QLabel(QStringLiteral("Сумма номеров вопросов:"), this));
    layout->addLayout(formulaRow);
    layout->addWidget(new QLabel(QStringLiteral("Баллы и результаты:"), this));
    layout->addLayout(band);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(620, 440);
}

void ScaleEditForm::prepareCreate(int testId)
{
    m_model.prepareCreate(testId);
    setWindowTitle(QStringLiteral("Создание шкалы"));
    m_confirm->setText(QStringLiteral("Создать"));
    m_name->setText(m_model.name);
    m_formula->setText(m_model.formula);
    showRows();
}

void ScaleEditForm::prepareEdit(int testId, int scaleListId)
{
    m_model.prepareEdit(testId, scaleListId);
    setWindowTitle(QStringLiteral("Редактирование шкалы"));
    m_confirm->setText(QStringLiteral("Сохранить"));
    m_name->setText(m_model.name);
    m_formula->setText(m_model.formula);
    showRows();
}

void ScaleEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeHeaderBand();
    if (m_model.mode() == ScaleEditor::Mode::Edit) {
        m_grid->setFocus();
        m_grid->setCurrentCell(0, 3);
    } else {
        m_name->setFocus();
    }
}

void ScaleEditForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeHeaderBand();
    m_grid->resizeRowsToContents();
}

void ScaleEditForm::placeHeaderBand()
{
    // Keeps the "points" band over the two fixed-width bound columns; it is recomputed on show and
    // resize because the frame width can change.
    m_pointsBand->setFixedWidth(m_grid->columnWidth(1) + m_grid->columnWidth(2) + m_grid->frameWidth());
}

void ScaleEditForm::showRows()
{
    m_showing = true;
    m_grid->setRowCount(int(m_model.rows.size()));
    for (int r = 0; r < m_model.rows.size(); ++r) {
        const RangeRow& row = m_model.rows[r];
        // An id of 0 shows as an empty cell.
        const QStringList cells{row.id ? QString::number(row.id) : QString(), row.from, row.to, row.text};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 3 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeRowsToContents();
    m_showing = false;
}

void ScaleEditForm::takeRowsFromGrid()
{
    // Bounded by both counts, so a grid and model of different lengths never index past either; a
    // missing item reads as an empty string.
    for (int r = 0; r < m_grid->rowCount() && r < m_model.rows.size(); ++r) {
        RangeRow& row = m_model.rows[r];
        row.from = m_grid->item(r, 1) ? m_grid->item(r, 1)->text() : QString();
        row.to = m_grid->item(r, 2) ? m_grid->item(r, 2)->text() : QString();
        row.text = m_grid->item(r, 3) ? m_grid->item(r, 3)->text() : QString();
    }
}

void ScaleEditForm::editFinished()
{
    takeRowsFromGrid();
    // The current row is taken before the model may append a row and the grid is rebuilt. It is
    // restored afterwards with the column raised to at least 1, so the hidden id column never
    // becomes current (column 0 becomes 1).
    const int current = m_grid->currentRow();
    // The result is ignored here: the grid is rebuilt whether or not a row was added.
    m_model.addRowIfComplete();
    showRows();
    if (current >= 0 && current < m_grid->rowCount())
        m_grid->setCurrentCell(current, std::max(1, m_grid->currentColumn()));
}

void ScaleEditForm::addRow()
{
    takeRowsFromGrid();
    // The grid is redrawn only when the model reports that it changed.
    if (m_model.addRowIfComplete())
        showRows();
}

void ScaleEditForm::editRow()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // Column 0 is hidden, so editing starts at "От" at the earliest.
    const int column = std::max(1, m_grid->currentColumn());
    m_grid->setCurrentCell(row, column);
    m_grid->editItem(m_grid->item(row, column));
}

void ScaleEditForm::deleteRow()
{
    takeRowsFromGrid();
    // currentRow() may be -1 when nothing is current; the model's answer decides whether the grid
    // is redrawn.
    if (m_model.removeRow(m_grid->currentRow()))
        showRows();
}

void ScaleEditForm::confirm()
{
    takeRowsFromGrid();
    m_model.name = m_name->text();
    m_model.formula = m_formula->text();
    // The name and formula are copied in just before saving, so the model never holds them before
    // confirm.
    const bool saved = m_model.save();
    showRows(); // rows dropped by the save stay dropped
    // On a failed save the dialog stays open with the model's rows shown.
    if (saved)
        accept();
}

bool ScaleEditForm::eventFilter(QObject* watched, QEvent* event)
{
    // The formula field takes digits and "+" only; like every other key that types, Backspace is
    // discarded there (Delete still removes characters).
    if (watched == m_formula && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace)
        return true;
    if (watched == m_grid->viewport()) {
        // A right press moves the current cell to the clicked cell and is swallowed, so the view
        // does not act on it; a press outside any cell leaves the current cell as it was.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            const QModelIndex index = m_grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index.isValid())
                m_grid->setCurrentCell(index.row(), index.column());
            return true;
        }
        // The menu opens on release at the cursor, and its actions work on the row that the press
        // made current.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_popup->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
    }
    // Every other event goes to the base class.
    return QDialog::eventFilter(watched, event);
}
