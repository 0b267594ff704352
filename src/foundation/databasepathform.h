#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

/// "Расположение базы данных": points the program at another database file.
class DataBasePathForm : public QDialog
{
    Q_OBJECT
public:
    explicit DataBasePathForm(QWidget* parent = nullptr);

    /// Run after the new file has passed its checks and before the connection switches;
    /// returning false keeps the old database (e.g. the user chose to stay in editing).
    void setBeforeSwitch(std::function<bool()> beforeSwitch) { m_beforeSwitch = std::move(beforeSwitch); }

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
    std::function<bool()> m_beforeSwitch;
};
