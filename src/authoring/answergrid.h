#pragma once

#include <QPointer>
#include <QTableWidget>

class Editor;

/// The editor's answer grid: column 0 by test type (a right-answer box, a score, or nothing),
/// column 1 the option text, column 2 the hidden stored ID. It shows the editor's rows and
/// hands every edit back to the editor.
class AnswerGrid : public QTableWidget
{
    Q_OBJECT
public:
    AnswerGrid(Editor* editor, QWidget* parent = nullptr);

    /// Rebuilds the grid from the editor's rows for the open test's type.
    void refresh();
    /// The grid with no test open: one row that is not shown.
    void showNoTest();
    /// Ends an edit in progress so that the typed text reaches the editor.
    void commitEdit();
    /// Selects the row and starts editing its option text.
    void editRow(int row);
    /// The selected answer row, or -1.
    int selectedRow() const;
    void fitRows();

    static QString scoreHeader();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void editEnded(int row, int column);

    Editor* m_editor;
    bool m_refreshing = false;
    QPersistentModelIndex m_editing;
    friend class AnswerDelegate;
    QPointer<QWidget> m_openEditor;
};
