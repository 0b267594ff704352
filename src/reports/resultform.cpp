/*
 * Lists the ordinary users on the left and, for the one clicked or reached with the keys, their
 * sessions in a sortable grid on the right; the buttons open the protocol or the information
 * window of the selected row. The sessions live in a QStandardItemModel with a hidden ID column,
 * seen through a proxy that sorts titles by TextOrder and dates by the QDate kept under kSortRole.
 * activate() resets everything to a bare user list on every non-spontaneous show and after the
 * information window closes. m_currentUser, set by showSessionsOf(), names the user in the
 * protocol and in the log events.
 */
#include "reports/resultform.h"
#include "foundation/statusbarlayout.h"

#include "foundation/eventlog.h"
#include "foundation/listselection.h"
#include "foundation/textorder.h"
#include "reports/displayformats.h"
#include "reports/protocol.h"
#include "reports/resultinfoform.h"
#include "reports/results.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace {

// These are column positions in the source model; the proxy keeps them, so selectedRows(kIdColumn)
// reads the ID of the visible row.
constexpr int kTitleColumn = 0;
constexpr int kDateColumn = 1;
constexpr int kIdColumn = 2;
// The date column keeps this much of the grid; the title takes the rest.
constexpr int kDateWidth = 100;
// The date item holds the QDate under this role while its text is the locale's short date, so
// sorting does not depend on the displayed format.
constexpr int kSortRole = Qt::UserRole;

QFont listFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    return font;
}

/// Moving through the users with the keys counts as clicking the user reached.
class UserListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;
    std::function<void(QListWidgetItem*)> onKeyMove;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The item before the key is compared with the one after it, so a key that does not move
        // the current row, such as Up on the first row, reloads nothing.
        QListWidgetItem* before = currentItem();
        QListWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before && onKeyMove)
            onKeyMove(currentItem());
    }
};

/// Titles in the database's order of names, dates by the day; equal ones keep the list's order
/// (newest first), and a third click on a title brings that order back.
class SessionSortModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        // Only the title column is compared as text. Every other column compares the QDate stored
        // under kSortRole, and the hidden ID column has no such date, so all its rows compare
        // equal.
        if (left.column() == kTitleColumn)
            return TextOrder::compare(left.data().toString(), right.data().toString()) < 0;
        return left.data(kSortRole).toDate() < right.data(kSortRole).toDate();
    }
};

} // namespace

ResultForm::ResultForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResultForm"));
    setWindowTitle(QStringLiteral("Результаты тестирования"));
    setModal(true);
    setSizeGripEnabled(true);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint);

    auto* users = new UserListBox(this);
    m_users = users;
    m_users->setObjectName(QStringLiteral("UserListBox"));
    m_users->setFont(listFont());
    m_users->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSelection::keepCurrentSelected(m_users, ListSelection::OnFocus::KeepNone);
    connect(m_users, &QListWidget::itemClicked, this, &ResultForm::showSessionsOf);
    // Keys reach showSessionsOf through onKeyMove and clicks reach it through itemClicked, so both
    // paths load the sessions the same way.
    users->onKeyMove = [this](QListWidgetItem* item) { showSessionsOf(item); };
    auto* usersLabel = new QLabel(QStringLiteral("Выберите пользователя:"), this);
    usersLabel->setBuddy(m_users);

    m_sessions = new QStandardItemModel(0, 3, this);
    m_sessions->setHorizontalHeaderLabels(
        {QStringLiteral("Наименование"), QStringLiteral("Дата"), QStringLiteral("ID")});
    m_sorted = new SessionSortModel(this);
    m_sorted->setSourceModel(m_sessions);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("ResultListBox"));
    m_grid->setFont(listFont());
    m_grid->setModel(m_sorted);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setColumnHidden(kIdColumn, true);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // A click on a title sorts up, the next one down, a third brings the list's own order back.
    header->setSortIndicatorClearable(true);
    // Column -1 means no sort, so the rows show in the order Results::sessions gave them.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->setSortingEnabled(true);
    // Resizes of the viewport go to eventFilter, which refits the title column.
    m_grid->viewport()->installEventFilter(this);

    m_gridLabel = new QLabel(QStringLiteral("Укажите сеанс тестирования:"), this);
    m_gridLabel->setObjectName(QStringLiteral("Label4"));
    m_gridLabel->setBuddy(m_grid);
    m_gridLabel->setContentsMargins(2, 0, 0, 0);

    auto panel = [this](QLabel* label, QWidget* content) {
        auto* widget = new QWidget(this);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label);
        layout->addWidget(content, 1);
        return widget;
    };
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(panel(usersLabel, m_users));
    splitter->addWidget(panel(m_gridLabel, m_grid));
    splitter->setStretchFactor(1, 1);
    // These are the starting widths of the two panes; stretch factor 1 makes the grid pane take
    // any growth.
    splitter->setSizes({200, 420});
    connect(splitter, &QSplitter::splitterMoved, this, &ResultForm::fitColumns);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    auto* protocol = button("GetProtocolBtn", QStringLiteral("Получить отчет"));
    QFont bold = protocol->font();
    bold.setBold(true);
    protocol->setFont(bold);
    // The protocol button is the default, so Enter in the window gets the report; the other
    // buttons turn auto-default off to keep it that way.
    protocol->setDefault(true);
    auto* information = button("GetResultBtn", QStringLiteral("Информация"));
    auto* close = button("CancelBtn", QStringLiteral("Закрыть"));
    connect(protocol, &QPushButton::clicked, this, &ResultForm::getProtocolClicked);
    connect(information, &QPushButton::clicked, this, &ResultForm::getResultClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject); // also Esc

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(protocol);
    buttons->addWidget(information);
    buttons->addWidget(close);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("StatusPanel"));
    statusBar->addWidget(m_status, 1);

    QVBoxLayout* content = contentAboveStatusBar(this, statusBar);
    content->addWidget(splitter, 1);
    content->addLayout(buttons);
    setMinimumSize(625, 202);
    resize(700, 420);

    // The information window is created once and reused for every session.
    m_infoForm = new ResultInfoForm(this);
}

int ResultForm::selectedSession() const
{
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows(kIdColumn);
    // The ID is read from the hidden column's text; text that is not a number gives 0, the same as
    // no selection.
    return rows.isEmpty() ? 0 : rows.first().data().toInt();
}

QString ResultForm::selectedTitle() const
{
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows(kTitleColumn);
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

void ResultForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a minimised state is no new opening.
    if (!event->spontaneous())
        activate();
}

bool ResultForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

void ResultForm::activate()
{
    m_currentUser.clear();
    // Rows and the sort indicator are cleared before the users are refilled, so the grid stays
    // empty until a user is chosen.
    m_sessions->removeRows(0, m_sessions->rowCount());
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_status->clear();
    m_users->clear();
    m_users->addItems(Results::ordinaryUsers());
    // No row is current, so no sessions are shown until a user is picked.
    m_users->setCurrentRow(-1);
    m_users->setFocus();
}

void ResultForm::showSessionsOf(QListWidgetItem* user)
{
    // A null item leaves the grid and the status as they were.
    if (!user)
        return;
    // The loading text is set before the query, and repainting of the grid is held off until all
    // rows are appended.
    m_status->setText(Results::loadingText());
    m_currentUser = user->text();
    m_grid->setUpdatesEnabled(false);
    m_sessions->removeRows(0, m_sessions->rowCount());
    // A new list comes in its own order, newest first.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    const QList<SessionEntry> sessions = Results::sessions(m_currentUser);
    for (const SessionEntry& session : sessions) {
        auto* title = new QStandardItem(session.title);
        auto* date = new QStandardItem(DisplayFormats::shortDate(session.date));
        date->setData(session.date, kSortRole);
        date->setTextAlignment(Qt::AlignCenter);
        auto* id = new QStandardItem(QString::number(session.id));
        m_sessions->appendRow({title, date, id});
    }
    // The title column is refitted while updates are still off, so the grid repaints once with its
    // final widths.
    fitColumns();
    m_grid->setUpdatesEnabled(true);
    m_status->setText(sessions.isEmpty() ? Results::noSessionsText()
                                         : Results::countText(int(sessions.size())));
}

void ResultForm::fitColumns()
{
    // Example: a 520-pixel viewport gives the title 420 pixels and leaves 100 for the date; a
    // narrow viewport stops at the header's minimum section size.
    m_grid->setColumnWidth(kTitleColumn, qMax(m_grid->viewport()->width() - kDateWidth,
                                              m_grid->horizontalHeader()->minimumSectionSize()));
}

void ResultForm::getProtocolClicked()
{
    const int session = selectedSession();
    // Without a selected row the button does nothing; otherwise the protocol is shown for
    // m_currentUser and the title of the selected row.
    if (session <= 0)
        return;
    SessionProtocol::show(session, m_currentUser, selectedTitle());
}

void ResultForm::getResultClicked()
{
    const int session = selectedSession();
    if (session <= 0)
        return;
    m_infoForm->setLines(Results::informationLines(Results::session(session)));
    m_grid->setFocus();
    // The information event is logged before the window opens, so it is written even if the window
    // is closed at once.
    saveToLog(Results::informationEvent(m_currentUser, selectedTitle()));
    m_infoForm->exec();
    // Back from the information the window opens afresh, as on its first showing.
    activate();
}
