#pragma once

#include "administration/users.h"

#include <QDialog>
#include <QList>

class QTableWidget;

/// The accounts an import created, to be handed out: name, login, initial password and a note
/// where the login is not the initials. The rows can be copied or saved to a file.
class ImportedAccountsForm : public QDialog
{
    Q_OBJECT
public:
    explicit ImportedAccountsForm(const QList<ImportedAccount>& accounts, QWidget* parent = nullptr);

public Q_SLOTS:
    /// The selected rows (every row when none is selected) to the clipboard, with the header line.
    void copy();
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<ImportedAccount> m_accounts;
    QTableWidget* m_table;
};
