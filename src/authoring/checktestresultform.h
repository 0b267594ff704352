#pragma once

#include <QDialog>

class QLabel;

/// "Проверка теста": the report of the last check, kept open beside the editor so that its
/// links can be followed one after another.
class CheckTestResultForm : public QDialog
{
    Q_OBJECT
public:
    explicit CheckTestResultForm(QWidget* parent = nullptr);

    void setReport(const QString& html);
    QString report() const;

Q_SIGNALS:
    /// A link was clicked: the question and answer positions it names.
    void goToEditRequested(int question, int answer);

private:
    void showHovered(const QString& link);

    QLabel* m_report;
    QString m_html;
};
