#pragma once

#include "foundation/codes.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class RussianCalendar;

/// "Формирование сводной таблицы результатов": the tests of one type, the users and an optional
/// period for the summary table. Every showing lists the users and tests with sessions again, all
/// of them ticked.
class ResultTableForm : public QDialog
{
    Q_OBJECT
public:
    explicit ResultTableForm(QWidget* parent = nullptr);

    /// The ticked items of a check list, in list order.
    static QStringList checkedItems(const QListWidget* list);

public Q_SLOTS:
    /// Checks the choices and, when they make a table, builds and shows it.
    void getTableClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillChoices();
    TestType chosenType() const;
    QListWidget* makeCheckList(const QString& name, QWidget* parent);
    static void fillCheckList(QListWidget* list, const QStringList& items);
    static void setAllChecked(QListWidget* list, bool checked);

    QRadioButton* m_attestation;
    QRadioButton* m_scored;
    QListWidget* m_tests;
    QListWidget* m_users;
    QCheckBox* m_periodUse;
    QWidget* m_periodPanel;
    RussianCalendar* m_begin;
    RussianCalendar* m_end;
    QPushButton* m_getTable;
    QMenu* m_listMenu;
    QListWidget* m_menuList = nullptr; // the list the context menu was opened on
};
