#pragma once

#include "administration/users.h"

#include <QDialog>

class QPlainTextEdit;

/// "Импорт пользователей": turns a pasted list of full names into ordinary accounts.
class UserImportForm : public QDialog
{
    Q_OBJECT
public:
    explicit UserImportForm(QWidget* parent = nullptr);

Q_SIGNALS:
    /// An account of this name has just been written.
    void userImported(const QString& username);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void importClicked();
    void showCreated(const QList<ImportedAccount>& accounts);

    QPlainTextEdit* m_names;
};
