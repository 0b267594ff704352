#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;

/// "Статистика ответов": the user picks a test that has sessions and gets its answer
/// statistics as a sheet, with the question and option texts as notes when asked for.
class StatisticForm : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticForm(QWidget* parent = nullptr);

    /// The selected title, empty when none is selected.
    QString selectedTitle() const;

public Q_SLOTS:
    /// Shows the statistics of the selected test; nothing without a selection.
    void getReport();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();

    QListWidget* m_titles;
    QCheckBox* m_comments;
};
