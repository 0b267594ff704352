#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

/// "Расположение базы данных": points the program at another database file.
class DataBasePathForm : public QDialog
{
    Q_OBJECT
public:
    explicit DataBasePathForm(QWidget* parent = nullptr);

    static QString browseCaption();
    static QString browseFilter();

public Q_SLOTS:
    void browse();
    void useDefault();
    void applyPath();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_path;
    QPushButton* m_apply;
};
