#pragma once

#include <QDialog>

class QListWidget;

/// "Мастер анализа результатов": the user picks a test that has answers and gets the analysis
/// of its questions as a document.
class AnalyseForm : public QDialog
{
    Q_OBJECT
public:
    explicit AnalyseForm(QWidget* parent = nullptr);

    /// The selected title, empty when none is selected.
    QString selectedTitle() const;

public Q_SLOTS:
    /// Shows the analysis of the selected test; nothing without a selection.
    void analyse();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();

    QListWidget* m_titles;
};
