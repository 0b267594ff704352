#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

/// "Информация о тестировании": the facts of one session on a light panel.
class ResultInfoForm : public QDialog
{
    Q_OBJECT
public:
    explicit ResultInfoForm(QWidget* parent = nullptr);

    /// The session's lines of simple HTML, shown one after another.
    void setLines(const QStringList& lines);

private:
    QLabel* m_info;
};
