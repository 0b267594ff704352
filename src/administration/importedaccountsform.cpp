/*
 * Shows the accounts an import created in a read-only table, one row per account in the order
 * given, and lets them be handed out. copy() puts the selected rows, or all rows when none is
 * selected, on the clipboard as tab-separated text, and save() writes every account to a file the
 * user picks. Table rows and m_accounts share indices, so a row number from the selection picks
 * its account directly. The event filter sends the copy shortcut pressed on the table to copy().
 */
#include "administration/importedaccountsform.h"

#include "administration/accountlist.h"
#include "platform/system/filedialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

ImportedAccountsForm::ImportedAccountsForm(const QList<ImportedAccount>& accounts, QWidget* parent)
    : QDialog(parent), m_accounts(accounts)
{
    setObjectName(QStringLiteral("ImportedAccountsForm"));
    setWindowTitle(QStringLiteral("Созданные учётные записи"));
    setModal(true);
    setSizeGripEnabled(true);

    auto* caption = new QLabel(QStringLiteral("Сообщите каждому пользователю его логин и пароль:"), this);
    // There is one row per account and one column per header; row i is filled from accounts[i]
    // below, and copy() relies on this when it maps selected rows back to m_accounts.
    m_table = new QTableWidget(int(accounts.size()), int(AccountList::headers().size()), this);
    m_table->setObjectName(QStringLiteral("AccountsGrid"));
    m_table->setHorizontalHeaderLabels(AccountList::headers());
    m_table->verticalHeader()->hide();
    // The table is read-only and selects whole rows, with Shift and Ctrl extending the selection,
    // so several accounts can be picked for copying.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < accounts.size(); ++row) {
        const QStringList cells = AccountList::cells(accounts[row]);
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The second cell of an account whose login was changed is set in bold; every other
            // cell keeps the table's font.
            if (column == 1 && accounts[row].loginChanged()) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
    // Ctrl+C takes whole rows, not the one current cell a table copies by itself.
    m_table->installEventFilter(this);

    auto* copyBtn = new QPushButton(QStringLiteral("Копировать"), this);
    copyBtn->setObjectName(QStringLiteral("CopyBtn"));
    // Only the close button is the default, so Enter in the dialog closes it rather than copying
    // or opening the save dialog.
    copyBtn->setAutoDefault(false);
    auto* saveBtn = new QPushButton(QStringLiteral("Сохранить…"), this);
    saveBtn->setObjectName(QStringLiteral("SaveBtn"));
    saveBtn->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setDefault(true);
    connect(copyBtn, &QPushButton::clicked, this, &ImportedAccountsForm::copy);
    connect(saveBtn, &QPushButton::clicked, this, &ImportedAccountsForm::save);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copyBtn);
    buttons->addWidget(saveBtn);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(640, 360);
}

void ImportedAccountsForm::copy()
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows() lists rows in the order they were selected; sorting restores table order,
    // e.g. rows picked as 3 then 0 are copied as 0, 3.
    std::sort(rows.begin(), rows.end());
    QList<ImportedAccount> chosen;
    for (int row : std::as_const(rows))
        chosen << m_accounts[row];
    // An empty selection copies every account rather than nothing.
    QGuiApplication::clipboard()->setText(AccountList::tabSeparated(chosen.isEmpty() ? m_accounts : chosen));
}

void ImportedAccountsForm::save()
{
    const QString path = FileDialogs::saveFileName(QStringLiteral("Сохранить список учётных записей"),
                                                   QStringLiteral("Пользователи.txt"), AccountList::saveFilter(),
                                                   QStringLiteral("txt"));
    // An empty path means the file dialog was cancelled, and nothing is written; the file gets all
    // accounts, whatever is selected.
    if (!path.isEmpty())
        AccountList::save(path, m_accounts);
}

bool ImportedAccountsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copy();
        // Returning true stops the key press here, so the table does not also copy its current
        // cell over the rows just placed on the clipboard.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
