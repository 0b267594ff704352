#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

/// "Расположение базы данных": points the program at another database file, or at a database
/// on a PostgreSQL server.
class DataBasePathForm : public QDialog
{
    Q_OBJECT
public:
    explicit DataBasePathForm(QWidget* parent = nullptr);

    /// Run after the new database has passed its checks and before the connection switches;
    /// returning false keeps the old database (e.g. the user chose to stay in editing).
    void setBeforeSwitch(std::function<bool()> beforeSwitch) { m_beforeSwitch = std::move(beforeSwitch); }

    static QString browseCaption();
    static QString browseFilter();

public Q_SLOTS:
    void browse();
    void useDefault();
    void checkServer();
    void applyPath();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showChoice();

    QRadioButton* m_fileChoice;
    QRadioButton* m_serverChoice;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QPushButton* m_default;
    QLineEdit* m_server;
    QPushButton* m_check;
    QPushButton* m_apply;
    std::function<bool()> m_beforeSwitch;
};
