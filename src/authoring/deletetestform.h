#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

/// "Удаление теста": hides, restores or deletes tests. The check box and the button caption
/// keep their state between openings.
class DeleteTestForm : public QDialog
{
    Q_OBJECT
public:
    explicit DeleteTestForm(QWidget* parent = nullptr);

    /// The selected title as plain text, empty when none.
    QString selectedTitle() const;

public Q_SLOTS:
    void fillList();
    void hideOrDelete();
    void restore();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* m_list;
    QCheckBox* m_fullDeletion;
    QPushButton* m_hide;
};
