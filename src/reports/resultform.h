#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class ResultInfoForm;

/// "Результаты тестирования": an ordinary user's test sessions, newest first, with the
/// information and the protocol of the selected one. Run it with exec(); every opening, and the
/// return from the information window, starts again from the user list.
class ResultForm : public QDialog
{
    Q_OBJECT
public:
    explicit ResultForm(QWidget* parent = nullptr);

    ResultInfoForm* infoForm() const { return m_infoForm; }
    /// The user whose sessions are listed; empty before a user is chosen.
    QString currentUser() const { return m_currentUser; }
    /// The session of the selected row; 0 when no row is selected.
    int selectedSession() const;

public Q_SLOTS:
    /// The protocol document of the selected session.
    void getProtocolClicked();
    /// The information window of the selected session.
    void getResultClicked();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void showSessionsOf(QListWidgetItem* user);
    void fitColumns();
    QString selectedTitle() const;

    QListWidget* m_users;
    QLabel* m_gridLabel;
    QTableView* m_grid;
    QStandardItemModel* m_sessions;
    QSortFilterProxyModel* m_sorted;
    QLabel* m_status;
    ResultInfoForm* m_infoForm;
    QString m_currentUser;
};
