// The results browser and its information window, driven as an administrator would.
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "reports/protocol.h"
#include "reports/resultform.h"
#include "reports/resultinfoform.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Inserts one finished session for the user and test on the given date, with fixed start and end
// times and two questions of which one was answered right. It returns the new row's id from
// lastInsertId, which the tests compare with selectedSession() and with the grid's hidden id
// column.
int addSession(int userId, int testId, const QDate& date)
{
    Database& db = Database::instance();
    db.execute(QStringLiteral(
                   "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, EndTime, "
                   "WindowsUsername, QuestionsCount, TimeLimit, AnsweredQuestions, RightAnswers, Score) "
                   "VALUES (:User_ID, :Test_ID, :AttestationDate, '10:00:00', '10:20:00', 'ivanov', 2, 0, "
                   "2, 1, 0)"),
               {{QStringLiteral("User_ID"), userId},
                {QStringLiteral("Test_ID"), testId},
                {QStringLiteral("AttestationDate"), date}});
    return db.lastInsertId();
}

// Reads the shown text of one column in the model's current row order, so after a click on a
// column title it returns the sorted order and not the order of insertion.
QStringList column(const QTableView* grid, int col)
{
    QStringList result;
    const QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r)
        result << model->index(r, col).data().toString();
    return result;
}

// Returns the item texts in display order. The tests compare this with the exact list of ordinary
// users.
QStringList texts(const QListWidget* list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

// Exactly one item must carry the text. On zero or several matches QVERIFY2 records the failure
// and returns from this helper without clicking. The click lands at the item's centre in viewport
// coordinates, which is where QListWidget takes mouse input.
void click(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Clicks the centre of the row's first cell. With row selection this selects the whole row. The
// row must be visible for visualRect to give a usable point.
void clickRow(QTableView* grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

// Clicks 10 pixels inside the section's left edge at half the header's height.
// sectionViewportPosition follows any horizontal scroll, and keeping away from the edge avoids the
// section's resize handle.
void clickTitle(QTableView* grid, int section)
{
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
}

// Returns the logged events in the order they were written, because rowid grows with each insert.
QStringList events()
{
    QStringList result;
    Database::instance().forEach(
        QStringLiteral("SELECT Event FROM Log ORDER BY rowid"), {},
        [&result](const Query& row) { result << row.text(QStringLiteral("Event")); });
    return result;
}

} // namespace

// Each test slot gets a fresh database, message catcher, login and the three rows below from
// init(), and loses them in cleanup().
class TestResultForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void browser();
    void sortingByColumnTitles();
    void titleColumnFollowsTheWidth();

private:
    // The database is created anew for each test, so every test sees only its own users, tests and
    // sessions.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    // Row ids from init(), used by the tests to add sessions for the ordinary user on either test.
    int m_ivanov = 0;
    int m_safety = 0;
    int m_market = 0;
};

void TestResultForm::initTestCase()
{
    // The Russian locale decides the day.month.year form of the dates checked in browser().
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestResultForm::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    // Events written by the forms are logged under this login.
    EventLog::setLogin(QStringLiteral("admin"));
    m_ivanov = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    // The two tests differ in title and in type (1 and 2). Their titles start with different
    // letters, which sortingByColumnTitles orders.
    m_safety = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    m_market = m_db->addTest(QStringLiteral("Ёмкость рынка"), 2);
}

void TestResultForm::cleanup()
{
    // Released in the reverse order of creation.
    m_messages.reset();
    m_db.reset();
}

void TestResultForm::browser()
{
    // An ordinary user with no sessions, used to check the empty-list status text.
    m_db->addUser(QStringLiteral("Петрова Мария"), QStringLiteral("petrova"), QStringLiteral("1"));
    // The user added with the extra "S" argument must be left out of the user list, as the check
    // further down shows.
    const int author = m_db->addUser(QStringLiteral("Автор"), QStringLiteral("author"), QStringLiteral("1"),
                                     QStringLiteral("S"));
    // This session is newer than any of the ordinary user's sessions but belongs to the excluded
    // user, so it must never appear in that user's grid.
    addSession(author, m_safety, QDate(2026, 5, 1));
    addSession(m_ivanov, m_safety, QDate(2026, 3, 1));
    const int newest = addSession(m_ivanov, m_market, QDate(2026, 4, 2));
    // The opener records what the form asks to open. The protocol check reads its opened list.
    FakeOpener opener;
    opener.hasApplication = true;

    ResultForm form;
    auto* users = child<QListWidget>(form, "UserListBox");
    auto* grid = child<QTableView>(form, "ResultListBox");
    auto* status = child<QLabel>(form, "StatusPanel");
    auto* protocol = child<QPushButton>(form, "GetProtocolBtn");
    auto* information = child<QPushButton>(form, "GetResultBtn");
    auto* close = child<QPushButton>(form, "CancelBtn");
    QCOMPARE(form.windowTitle(), QStringLiteral("Результаты тестирования"));
    QCOMPARE(form.minimumSize(), QSize(625, 202));
    QCOMPARE(protocol->text(), QStringLiteral("Получить отчет"));
    QVERIFY(protocol->font().bold() && protocol->isDefault());
    QCOMPARE(information->text(), QStringLiteral("Информация"));
    QCOMPARE(close->text(), QStringLiteral("Закрыть"));
    QCOMPARE(child<QLabel>(form, "Label4")->text(), QStringLiteral("Укажите сеанс тестирования:"));
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);

    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // At the smallest size the buttons stand apart, below the grid, and the last one inside.
    form.resize(form.minimumSize());
    // A resize reaches the window asynchronously, so the size is polled until it settles.
    QTRY_COMPARE(form.size(), form.minimumSize());
    // Adding 1 before comparing with "<" demands at least one free pixel between neighbouring
    // buttons, not just edges that touch.
    QVERIFY(protocol->geometry().right() + 1 < information->geometry().left());
    QVERIFY(information->geometry().right() + 1 < close->geometry().left());
    QVERIFY(close->geometry().right() < form.width());
    // The grid's corner is mapped into form coordinates because the grid may sit inside a nested
    // parent widget.
    QVERIFY(grid->parentWidget()->mapTo(&form, grid->geometry().bottomLeft()).y() + 1 < protocol->geometry().top());
    // Ordinary users only, a user without sessions too; nothing chosen yet.
    QCOMPARE(texts(users), (QStringList{QStringLiteral("Иванов Иван"), QStringLiteral("Петрова Мария")}));
    QVERIFY(users->selectedItems().isEmpty());
    QCOMPARE(QApplication::focusWidget(), users);
    QCOMPARE(grid->model()->rowCount(), 0);
    const auto* label = child<QLabel>(form, "Label4");
    // The label's text starts two pixels to the right of the grid's left edge.
    QCOMPARE(label->geometry().left() + label->contentsMargins().left(), grid->geometry().left() + 2);

    // Without a session row neither button does anything.
    bool opened = false;
    // Any modal dialog opened while the guard lives is rejected at once, so an unexpected dialog
    // cannot block the test. The flag records that one appeared.
    QTimer* guard = whenModal(this, [&opened](QDialog* dialog) {
        opened = true;
        dialog->reject();
    });
    QTest::mouseClick(information, Qt::LeftButton);
    QTest::mouseClick(protocol, Qt::LeftButton);
    QVERIFY(!opened);
    QVERIFY(opener.opened.isEmpty());
    // Deleting the guard stops it from catching the information window that is opened on purpose
    // further down.
    delete guard;

    click(users, QStringLiteral("Петрова Мария"));
    // A user without sessions gets an empty grid and the status text for an empty list.
    QCOMPARE(status->text(), QStringLiteral("Нет элементов для отображения"));
    QCOMPARE(grid->model()->rowCount(), 0);

    click(users, QStringLiteral("Иванов Иван"));
    // The count is 2 because the excluded user's session is not counted.
    QCOMPARE(status->text(), QStringLiteral("Количество сеансов тестирования у выбранного пользователя: 2"));
    // Rows come newest first: the later session of the market test comes before the earlier safety
    // session.
    QCOMPARE(column(grid, 0), (QStringList{QStringLiteral("Ёмкость рынка"), QStringLiteral("Охрана труда")}));
    QCOMPARE(column(grid, 1), (QStringList{QStringLiteral("02.04.2026"), QStringLiteral("01.03.2026")}));
    // Column 2 holds the session id. It is hidden from view but readable through the model, which
    // is how sortingByColumnTitles identifies rows.
    QVERIFY(grid->isColumnHidden(2));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Дата"));
    QCOMPARE(grid->rowHeight(0), 21);
    QCOMPARE(Qt::Alignment(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt()), Qt::AlignCenter);

    // "Информация" on the newest session: the information window, then the event; back from it
    // the window starts again from the user list.
    clickRow(grid, 0);
    // Row 0 is the newest session because of the newest-first order checked above.
    QCOMPARE(form.selectedSession(), newest);
    QString shown;
    QString caption;
    QStringList eventsWhileShown;
    // The handler runs while the dialog is open, so the events read there are the ones logged
    // before the window appeared. Escape closes the dialog so the click below returns.
    whenModal(this, QStringLiteral("ResultInfoForm"), [&](QDialog* dialog) {
        shown = child<QLabel>(dialog, "Info")->text();
        caption = dialog->windowTitle();
        eventsWhileShown = events();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(information, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Информация о тестировании"));
    // Exactly one event already exists while the window is showing, which proves the event is
    // logged before the window is shown.
    QCOMPARE(eventsWhileShown.size(), 1); // written before the window shows
    QVERIFY2(
        shown.startsWith(QStringLiteral("<FONT color=\"#0000FF\">Иванов Иван</FONT><br><b>Тест:</b> Ёмкость "
                                        "рынка<br><b>Вид:</b> Начисление баллов<br>")),
        qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("<b>Всего вопросов:</b> 2<br><b>Количество баллов:</b> 0<br>")),
             qPrintable(shown));
    QCOMPARE(events(),
             QStringList{QStringLiteral(
                 "Просмотр результатов тестирования пользователя Иванов Иван по тесту Ёмкость рынка")});
    // After the information window closes, the form clears both the user selection and the grid,
    // and currentUser() becomes empty.
    QVERIFY(!form.infoForm()->isVisible());
    QVERIFY(users->selectedItems().isEmpty());
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(form.currentUser(), QString());

    // Enter on a chosen session makes its protocol.
    click(users, QStringLiteral("Иванов Иван"));
    clickRow(grid, 1);
    // Return on a selected row asks for the protocol, like the default button.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(opener.opened.size(), 1);
    // The opened URL must point to a file that exists on disk. The test then removes it so nothing
    // is left behind.
    QVERIFY(QFile::exists(opener.opened.first().toLocalFile()));
    QFile::remove(opener.opened.first().toLocalFile());
    QCOMPARE(
        events().last(),
        QStringLiteral("Получение протокола тестирования пользователя Иванов Иван по тесту Охрана труда"));
    QVERIFY(m_messages->shown.isEmpty());

    // Escape on the grid closes the whole form.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void TestResultForm::sortingByColumnTitles()
{
    // Sessions are inserted out of date order, so the ids follow insertion order (a, b, c, d)
    // while the newest-first order is b, d, a, c.
    const int a = addSession(m_ivanov, m_safety, QDate(2026, 1, 10));
    const int b = addSession(m_ivanov, m_market, QDate(2026, 3, 5));
    const int c = addSession(m_ivanov, m_safety, QDate(2025, 12, 31));
    const int d = addSession(m_ivanov, m_market, QDate(2026, 2, 1));
    ResultForm form;
    auto* users = child<QListWidget>(form, "UserListBox");
    auto* grid = child<QTableView>(form, "ResultListBox");
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    click(users, QStringLiteral("Иванов Иван"));

    // Reads the hidden id column, so rows are identified whatever text they show.
    auto ids = [grid] {
        QList<int> result;
        for (const QString& id : column(grid, 2))
            result << id.toInt();
        return result;
    };
    QCOMPARE(ids(), (QList<int>{b, d, a, c}));
    // Titles in the Russian order (Ё before О), equal titles keeping the list's order.
    clickTitle(grid, 0);
    // Ascending by title puts both market sessions first. A stable sort keeps b before d and a
    // before c, which here matches the original order.
    QCOMPARE(ids(), (QList<int>{b, d, a, c}));
    QCOMPARE(column(grid, 0).first(), QStringLiteral("Ёмкость рынка"));
    clickTitle(grid, 0);
    // Descending by title puts the safety sessions first, each pair still in its original relative
    // order.
    QCOMPARE(ids(), (QList<int>{a, c, b, d}));
    // A third click brings the newest-first order back.
    clickTitle(grid, 0);
    QCOMPARE(ids(), (QList<int>{b, d, a, c}));
    // Dates by the day, not by the text (31.12.2025 before 01.01.2026).
    clickTitle(grid, 1);
    QCOMPARE(ids(), (QList<int>{c, a, d, b}));
    clickTitle(grid, 1);
    QCOMPARE(ids(), (QList<int>{b, d, a, c}));

    // The selected session stays the one acted on whatever the order.
    clickRow(grid, 3);
    QCOMPARE(form.selectedSession(), c);
    // Re-sorting moves session c from the last row to the first, yet the selection follows the
    // session and not the row number.
    clickTitle(grid, 1);
    QCOMPARE(form.selectedSession(), c);

    // A list loaded again comes in its own order.
    clickTitle(grid, 0);
    clickTitle(grid, 0);
    QCOMPARE(ids(), (QList<int>{a, c, b, d}));
    click(users, QStringLiteral("Иванов Иван"));
    QCOMPARE(ids(), (QList<int>{b, d, a, c}));
}

void TestResultForm::titleColumnFollowsTheWidth()
{
    // One session is enough to fill the grid so the columns have widths.
    addSession(m_ivanov, m_safety, QDate(2026, 1, 10));
    ResultForm form;
    auto* grid = child<QTableView>(form, "ResultListBox");
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    click(child<QListWidget>(form, "UserListBox"), QStringLiteral("Иванов Иван"));
    // The last size is the minimum, so the loop ends with the form back at its smallest size.
    for (const QSize& size : {QSize(700, 400), QSize(1000, 600), QSize(625, 202)}) {
        form.resize(size);
        // The title column is always the viewport width minus 100 pixels. Polling is needed
        // because the width is recalculated only after the resize is processed.
        QTRY_COMPARE(grid->columnWidth(0), grid->viewport()->width() - 100);
        // The date column takes what is left.
        QCOMPARE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
    }
    // The form accepted the minimum size and did not grow past it.
    QCOMPARE(form.size(), QSize(625, 202));
}

QTEST_MAIN(TestResultForm)
#include "tst_resultform.moc"
