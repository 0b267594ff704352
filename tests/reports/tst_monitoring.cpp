// Action monitoring: the event log's selection, the filter dialog and the Russian calendar.
#include "platform/database/database.h"
#include "reports/actionlog.h"
#include "reports/actionlogmodel.h"
#include "reports/actionskeeperform.h"
#include "reports/filterform.h"
#include "reports/russiancalendar.h"
#include "support/child.h"
#include "support/fakeclock.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <functional>

namespace {

// Parses only the "yyyy-MM-dd HH:mm:ss" form that every event time in these tests uses; text in
// any other form gives an invalid QDateTime.
QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Writes one row straight into the Log table without going through ActionLog, so each test sets up
// exactly the events it then reads back. The time is bound as the QDateTime that at() parses, not
// as raw text.
void addEvent(const QString& when, const QString& login, const QString& event)
{
    Database::instance().execute(
        QStringLiteral("INSERT INTO Log (EventTime, Login, Event) VALUES (:EventTime, :Login, :Event)"),
        {{QStringLiteral("EventTime"), at(when)}, {QStringLiteral("Login"), login}, {QStringLiteral("Event"), event}});
}

// Events "Событие 0", "Событие 1", ... a minute apart from 07:00, in one transaction.
void addMinuteEvents(int count)
{
    // Every insert below runs under this one transaction and is committed together at the end.
    Transaction transaction(Database::instance());
    // Event i is stamped 07:00 plus i minutes on 6 May 2026, so i = 75 gives 08:15:00. The event
    // number rises with time, so a newest-first read starts from the highest number.
    const QDateTime start(QDate(2026, 5, 6), QTime(7, 0));
    for (int i = 0; i < count; ++i)
        addEvent(start.addSecs(60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("admin"),
                 QStringLiteral("Событие %1").arg(i));
    transaction.commit();
}

// The log's current selection read to its end, pageSize rows at a time: "time login event" each.
QStringList readAll(const ActionLog& log, int pageSize = 1000)
{
    // A default Position means the start of the selection. nextPage moves it on, and the loop
    // relies on that to reach atEnd.
    QStringList result;
    ActionLog::Position position;
    // A reader that never reaches the end shows as too many rows, not as a hang.
    while (!position.atEnd && result.size() <= 10000) {
        // A page can hold fewer rows than pageSize, and the last one often does, so the loop goes
        // by page.size() rather than by pageSize.
        const ActionLog::Page page = log.nextPage(position, pageSize);
        // The time text has a space between date and time, so in the joined line the login is
        // section 2 and the event starts at section 3. events() and logins() depend on that
        // layout.
        for (int r = 0; r < page.size(); ++r)
            result << page.eventTime(r) + QLatin1Char(' ') + page.login(r) + QLatin1Char(' ') + page.event(r);
    }
    return result;
}

// Takes section 3 to the end, so events that contain spaces stay whole: "2026-05-06 12:00:00 admin
// 6 12:00" gives "6 12:00".
QStringList events(const ActionLog& log)
{
    QStringList result;
    for (const QString& row : readAll(log))
        result << row.section(QLatin1Char(' '), 3);
    return result;
}

// The logins are sorted by UTF-16 code unit, so expected lists must be in that order: digits, then
// capitals, then lower case, then Cyrillic after Latin. "100%" comes before "1000" because '%'
// sorts below '0'.
QStringList logins(const ActionLog& log)
{
    QStringList result;
    for (const QString& row : readAll(log))
        result << row.section(QLatin1Char(' '), 2, 2);
    result.sort();
    return result;
}

// One column of the grid, top to bottom.
QStringList column(const QTableView* grid, int col)
{
    QStringList result;
    const QAbstractItemModel* model = grid->model();
    // Goes through the model, not the view, so rows scrolled out of sight still count. Rows the
    // model has not fetched yet do not count, and gridFetchesAsTheUserScrolls relies on that.
    for (int r = 0; r < model->rowCount(); ++r)
        result << model->index(r, col).data().toString();
    return result;
}

} // namespace

// Qt Test runs these slots in declaration order and wraps each one in init() and cleanup(). A
// function with a _data partner runs once for each row added there, with init() and cleanup()
// around every row.
class TestMonitoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void loginFilter_data();
    void loginFilter();
    void periodFilter_data();
    void periodFilter();
    void periodFilterIsAnIndexRange();
    void pagesFollowOneAnother_data();
    void pagesFollowOneAnother();
    void eventsWrittenMeanwhileDoNotShiftPages();
    void modelReadsPageByPage();
    void filterStartingPoint_data();
    void filterStartingPoint();
    void calendarNames();
    void calendarNavigation();
    void monitoringWindow();
    void loginDropDownSelectsWhatItMarks();
    void gridFetchesAsTheUserScrolls();
    void eventColumnFitsItsLongestEvent();

private:
    // Created afresh in init() and destroyed in cleanup(), so events written by one test or data
    // row never reach the next.
    std::unique_ptr<TestDatabase> m_db;
};

// Runs once before any test. The expected texts below, such as "Пн"…"Вс", the month menu and
// "06.05.2026 07:00:00", assume this default locale.
void TestMonitoring::initTestCase()
{
    // The program runs with the Russian formats whatever the workstation's language.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestMonitoring::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void TestMonitoring::cleanup()
{
    m_db.reset();
}

// Each row pairs the typed text with the logins it should select, already in the sorted order that
// logins() returns.
void TestMonitoring::loginFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("matched");
    // Sorted by code unit: "ADMIN" comes before "admin", which comes before "sysadm".
    const QStringList adms{"ADMIN", "admin", "sysadm"};
    QTest::addRow("part of the login, any case") << "adm" << adms;
    QTest::addRow("typed in capitals") << "ADM" << adms;
    // Capitals match the lower-case "петров", so case folding has to cover Cyrillic and not only
    // ASCII.
    QTest::addRow("Cyrillic, any case") << "ПЕТ" << QStringList{"петров"};
    QTest::addRow("whole login") << "sysadm" << QStringList{"sysadm"};
    // All eleven logins written by loginFilter(), in sorted order.
    QTest::addRow("empty text: every login")
        << "" << QStringList{"100%", "1000",   "ADMIN",  "a\\b", "a_b",   "admin",
                             "axb",  "ivanov", "sysadm", "йод",  "петров"};
    QTest::addRow("nothing matches") << "nobody" << QStringList{};
    // What the user types is matched as it is: no wildcards of the engine's.
    QTest::addRow("percent sign") << "0%" << QStringList{"100%"};
    // If _ were a wildcard, "a_" would also match "admin", "ADMIN", "axb", "a\\b" and "sysadm".
    QTest::addRow("underscore") << "a_" << QStringList{"a_b"};
    // A single literal backslash in the text matches the one login that contains it.
    QTest::addRow("backslash") << "a\\" << QStringList{"a\\b"};
    // No login contains a backslash followed by an underscore. If the backslash escaped the
    // underscore, the text would become a literal "_" and match "a_b".
    QTest::addRow("backslash before a wildcard") << "\\_" << QStringList{};
    // Logins are stored composed; a decomposed й (и + combining breve) is the same letter.
    QTest::addRow("decomposed letter") << QString::fromUtf8("И\u0306О") << QStringList{"йод"};
}

void TestMonitoring::loginFilter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, matched);
    const QStringList all{"admin", "ADMIN", "sysadm", "ivanov", "петров", "100%",
                          "1000",  "a_b",   "axb",    "a\\b",   "йод"};
    // Each login gets its own minute on 6 May: with two-digit padding, i = 3 gives 10:03:00. All
    // eleven fall inside the one-day period set below, so only the login text decides what is
    // shown.
    for (int i = 0; i < all.size(); ++i)
        addEvent(QStringLiteral("2026-05-06 10:%1:00").arg(i, 2, 10, QLatin1Char('0')), all.at(i),
                 QStringLiteral("Событие %1").arg(i));

    ActionLog log;
    log.setFilter(QDate(2026, 5, 6), QDate(2026, 5, 6), text);
    QCOMPARE(logins(log), matched);
}

void TestMonitoring::periodFilter_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("shown"); // newest first
    // Both ends of the 6th, 00:00:00 and 23:59:59, are included. The neighbouring 5th 23:59:59 and
    // 7th 00:00:00 are excluded.
    QTest::addRow("one day, midnight to midnight")
        << QDate(2026, 5, 6) << QDate(2026, 5, 6) << QStringList{"6 23:59:59", "6 12:00", "6 00:00:00"};
    QTest::addRow("three days")
        << QDate(2026, 5, 5) << QDate(2026, 5, 7)
        << QStringList{"7 00:00:00", "6 23:59:59", "6 12:00", "6 00:00:00", "5 23:59:59"};
    QTest::addRow("a day without events") << QDate(2026, 5, 10) << QDate(2026, 5, 10) << QStringList{};
    // A reversed period selects nothing; it is not swapped into 5–7 May.
    QTest::addRow("first day after the last") << QDate(2026, 5, 7) << QDate(2026, 5, 5) << QStringList{};
}

void TestMonitoring::periodFilter()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, shown);
    // Written out of order: the log is read newest first, not in the order of writing.
    addEvent(QStringLiteral("2026-05-06 12:00:00"), QStringLiteral("admin"), QStringLiteral("6 12:00"));
    addEvent(QStringLiteral("2026-05-07 00:00:00"), QStringLiteral("admin"), QStringLiteral("7 00:00:00"));
    addEvent(QStringLiteral("2026-05-05 23:59:59"), QStringLiteral("admin"), QStringLiteral("5 23:59:59"));
    addEvent(QStringLiteral("2026-05-06 23:59:59"), QStringLiteral("admin"), QStringLiteral("6 23:59:59"));
    addEvent(QStringLiteral("2026-05-06 00:00:00"), QStringLiteral("admin"), QStringLiteral("6 00:00:00"));

    ActionLog log;
    log.setFilter(first, last, QString());
    // The filter counts as set even with empty login text, because the period alone restricts the
    // log.
    QVERIFY(log.isFiltered());
    QCOMPARE(events(log), shown);

    // The same rows as comparing whole days.
    Query days = Database::instance().open(
        QStringLiteral("SELECT Event FROM Log WHERE DateValue(EventTime)>=DateValue(:BeginDate) AND "
                       "DateValue(EventTime)<=DateValue(:EndDate) ORDER BY EventTime DESC"),
        {{QStringLiteral("BeginDate"), first}, {QStringLiteral("EndDate"), last}});
    // The rows must also match a query that compares whole dates with DateValue, including the
    // reversed period, where both queries give nothing.
    QStringList byDays;
    for (; !days.eof(); days.next())
        byDays << days.text(QStringLiteral("Event"));
    QCOMPARE(events(log), byDays);

    // Removing the filter brings back all five events, still newest first.
    log.removeFilter();
    QVERIFY(!log.isFiltered());
    QCOMPARE(events(log), (QStringList{"7 00:00:00", "6 23:59:59", "6 12:00", "6 00:00:00", "5 23:59:59"}));
}

void TestMonitoring::periodFilterIsAnIndexRange()
{
    VESKORA_FILE_ENGINE_ONLY();
    // The index on EventTime finds the period itself, not only its order: a month of a large log
    // is read without looking at the rest.
    ActionLog log;
    // The period is the whole of May, and the login text is "adm".
    log.setFilter(QDate(2026, 5, 1), QDate(2026, 5, 31), QStringLiteral("adm"));
    // The parameters are bound by hand: the month as the half-open range from 1 May 00:00:00 to 1
    // June 00:00:00, and the login as %adm%. SQLite's EXPLAIN QUERY PLAN gives one row per step,
    // with the step's text in the detail column.
    Query plan = Database::instance().open(
        QStringLiteral("EXPLAIN QUERY PLAN ") + log.statement() + QStringLiteral(" ORDER BY EventTime DESC"),
        {{QStringLiteral("BeginTime"), QStringLiteral("2026-05-01 00:00:00")},
         {QStringLiteral("EndTime"), QStringLiteral("2026-06-01 00:00:00")},
         {QStringLiteral("Login"), QStringLiteral("%adm%")}});
    QStringList steps;
    for (; !plan.eof(); plan.next())
        steps << plan.text(QStringLiteral("detail"));
    // The check requires the LogTime index to be used with both bounds on EventTime. If the index
    // only gave the order, no range would appear. On failure, every plan step is printed.
    QVERIFY2(steps.join(QLatin1Char('\n'))
                 .contains(QStringLiteral("USING INDEX LogTime (EventTime>? AND EventTime<?)")),
             qPrintable(steps.join(QLatin1Char('\n'))));
}

void TestMonitoring::pagesFollowOneAnother_data()
{
    QTest::addColumn<int>("pageSize");
    // Sizes from one row up to seven against nine events, so page boundaries fall in many places,
    // including inside runs of equal times.
    for (int size : {1, 2, 3, 4, 7})
        QTest::addRow("%d rows a page", size) << size;
}

void TestMonitoring::pagesFollowOneAnother()
{
    QFETCH(int, pageSize);
    // Several events in one second, so that pages end in the middle of them.
    const QList<std::pair<const char*, const char*>> written{
        {"2026-05-06 12:00:00", "a"}, {"2026-05-06 23:59:59", "b"}, {"2026-05-05 23:59:59", "c"},
        {"2026-05-06 23:59:59", "d"}, {"2026-05-07 00:00:00", "e"}, {"2026-05-06 00:00:00", "f"},
        {"2026-05-06 23:59:59", "g"}, {"2026-05-06 00:00:00", "h"}, {"2026-05-06 23:59:59", "i"}};
    // Four events share 2026-05-06 23:59:59 (b, d, g, i) and two share 00:00:00 on the 6th (f, h).
    for (const auto& [time, event] : written)
        addEvent(QLatin1String(time), QStringLiteral("admin"), QLatin1String(event));

    ActionLog log;
    // With the default page of 1000, all nine events come in one page.
    const QStringList whole = readAll(log);
    QCOMPARE(whole.size(), written.size());
    QStringList times = whole;
    // Each line starts with its time, so a descending sort checks newest first. For equal times
    // the event letter decides, so the tied events must come in reverse order of writing: i, g, d,
    // b.
    std::sort(times.begin(), times.end(), std::greater<>());
    QCOMPARE(whole, times); // newest first
    // Smaller pages must give the same lines in the same order. With two rows a page the pages are
    // e i | g d | b a | h f | c, and the first boundary falls between two events at 23:59:59.
    QCOMPARE(readAll(log, pageSize), whole);

    log.setFilter(QDate(2026, 5, 6), QDate(2026, 5, 6), QStringLiteral("adm"));
    const QStringList day = readAll(log);
    // Seven events fall on the 6th: i, g, d, b, a, h, f. e (the 7th) and c (the 5th) are outside,
    // and every login is "admin", which contains "adm".
    QCOMPARE(day.size(), 7);
    QCOMPARE(readAll(log, pageSize), day);
}

void TestMonitoring::eventsWrittenMeanwhileDoNotShiftPages()
{
    // Events "1" to "5" at 10:01 to 10:05, so the newest is "5".
    for (int i = 1; i <= 5; ++i)
        addEvent(QStringLiteral("2026-05-06 10:0%1:00").arg(i), QStringLiteral("admin"), QString::number(i));
    ActionLog log;
    ActionLog::Position position;
    QStringList read;
    const auto readPage = [&] {
        const ActionLog::Page page = log.nextPage(position, 2);
        for (int r = 0; r < page.size(); ++r)
            read << page.event(r);
    };
    // The first page holds "5" and "4".
    readPage();
    // Another workstation logs in while the first page is on screen.
    addEvent(QStringLiteral("2026-05-06 10:06:00"), QStringLiteral("ivanov"), QStringLiteral("6"));
    // "5 again" has the same time as "5", which has already been read. A reader that counted rows
    // would start its second page at the third-newest row, now "5", and read "5" and "4" a second
    // time. A reader that resumes after "4" shows neither "6" nor "5 again".
    addEvent(QStringLiteral("2026-05-06 10:05:00"), QStringLiteral("ivanov"), QStringLiteral("5 again"));
    // The cap turns a reader that never ends into a failed comparison instead of a hang.
    while (!position.atEnd && read.size() <= 100)
        readPage();
    QCOMPARE(read, (QStringList{"5", "4", "3", "2", "1"}));
}

void TestMonitoring::modelReadsPageByPage()
{
    // With a page size of P, total is 2P + 50, so the two fetches bring P rows and then 50.
    const int total = 2 * ActionLogModel::pageSize + 50;
    addMinuteEvents(total);

    ActionLogModel model;
    QCOMPARE(model.columnCount(), 3);
    QStringList headers;
    for (int c = 0; c < 3; ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Дата/время", "Логин", "Действие"}));

    ActionLog log;
    // load() reads only the first page.
    model.load(log);
    QCOMPARE(model.rowCount(), ActionLogModel::pageSize);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // rowsInserted passes (parent, first, last), and mid(1) drops the parent. The first fetch
    // inserts rows P to 2P − 1, and the second inserts rows 2P to 2P + 49, since total − 50 = 2P.
    for (int expected : {2 * ActionLogModel::pageSize, total}) {
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), expected);
        QCOMPARE(
            inserted.takeFirst().mid(1),
            (QVariantList{expected - (expected == total ? 50 : ActionLogModel::pageSize), expected - 1}));
    }
    QVERIFY(!model.canFetchMore({}));
    // Newest first across the pages, each row whole.
    for (int r = 0; r < total; ++r)
        QCOMPARE(model.index(r, 2).data().toString(), QStringLiteral("Событие %1").arg(total - 1 - r));
    // Row r holds event total − 1 − r, so the last row is event 0 at 07:00, shown in
    // day.month.year form.
    QCOMPARE(model.index(total - 1, 0).data().toString(), QStringLiteral("06.05.2026 07:00:00"));
    QCOMPARE(model.index(total - 1, 1).data().toString(), QStringLiteral("admin"));

    // Nothing selected: one empty row under the header, and nothing more to read.
    log.setFilter(QDate(2026, 5, 7), QDate(2026, 5, 7), QString());
    model.load(log);
    // The blank row is counted by rowCount, yet canFetchMore stays false.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data().toString() + model.index(0, 1).data().toString() +
                 model.index(0, 2).data().toString(),
             QString());
    QVERIFY(!model.canFetchMore({}));
}

void TestMonitoring::filterStartingPoint_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    const QDate today(2026, 5, 6); // the fake clock's day
    QTest::addRow("empty log: today") << QStringList{} << today << today;
    // The times are written out of order. The period runs from the day of the oldest event to the
    // day of the newest, ignoring the time of day: 29 Feb 2024 to 31 Dec 2025.
    QTest::addRow("first and last day of the log")
        << QStringList{"2025-12-31 23:59:59", "2024-02-29 08:00:00", "2025-01-01 00:00:00"} << QDate(2024, 2, 29)
        << QDate(2025, 12, 31);
}

void TestMonitoring::filterStartingPoint()
{
    QFETCH(QStringList, times);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    FakeClock clock;
    for (const QString& time : times)
        addEvent(time, QStringLiteral("admin"), QStringLiteral("Вход в режим администрирования"));
    // period() is given today's date. The first row expects it to be used for both ends when the
    // log is empty.
    const ActionLog::Period period = ActionLog::period(clock.currentDate());
    QCOMPARE(period.first, first);
    QCOMPARE(period.last, last);
}

void TestMonitoring::calendarNames()
{
    RussianCalendar calendar;
    calendar.setSelectedDate(QDate(2026, 5, 6));
    QCOMPARE(calendar.firstDayOfWeek(), Qt::Monday);
    // The day grid is a QTableView child. Row 0 holds the weekday names, and rows 1 onward hold
    // the weeks.
    auto* view = calendar.findChild<QTableView*>();
    QVERIFY(view);
    const QAbstractItemModel* model = view->model();
    const QColor red(Qt::red);

    QStringList header;
    for (int col = 0; col < model->columnCount(); ++col) {
        header << calendar.headerText(col);
        // With Monday first, Saturday and Sunday are columns 5 and 6.
        const bool weekend = col >= 5;
        QCOMPARE(model->index(0, col).data(Qt::ForegroundRole).value<QBrush>().color() == red, weekend);
        // Days of the shown month in that column (days of other months are greyed).
        for (int row = 1; row < model->rowCount(); ++row) {
            const int day = model->index(row, col).data(Qt::DisplayRole).toInt();
            // Skips cells from neighbouring months: in row 1 a day above 7 belongs to the previous
            // month, and from row 5 on a day below 15 belongs to the next. For May 2026, row 1
            // starts with 27–30 April.
            if ((row == 1 && day > 7) || (row >= 5 && day < 15))
                continue;
            QCOMPARE(model->index(row, col).data(Qt::ForegroundRole).value<QBrush>().color() == red, weekend);
        }
    }
    QCOMPARE(header, (QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"}));
    // 1 May 2026 is a Friday: the fifth column of the first week.
    QCOMPARE(model->index(1, 4).data(Qt::DisplayRole).toInt(), 1);

    auto* month = child<QToolButton>(calendar, QStringLiteral("MonthBtn"));
    QVERIFY(month && month->isVisibleTo(&calendar));
    QCOMPARE(month->text(), QStringLiteral("май"));
    QStringList menu;
    for (QAction* action : month->menu()->actions())
        menu << action->text();
    QCOMPARE(menu, (QStringList{"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"}));
    // Entry 9 is the tenth, October, and monthShown counts months from 1.
    month->menu()->actions().at(9)->trigger();
    QCOMPARE(calendar.monthShown(), 10);
    QCOMPARE(month->text(), QStringLiteral("окт"));
}

void TestMonitoring::calendarNavigation()
{
    FakeClock clock;
    // Today is set far from the May 2026 shown below, so the "Сегодня" button is seen to move the
    // view.
    clock.date = QDate(2027, 3, 15);
    RussianCalendar calendar;
    // The calendar is shown so that the buttons' isVisible checks can pass.
    calendar.show();
    calendar.setSelectedDate(QDate(2026, 5, 6));
    auto* year = child<QSpinBox>(calendar, QStringLiteral("YearEdit"));
    QVERIFY(year);

    struct Step
    {
        const char* button;
        QString hint;
        int year;
        int month;
    };
    // Each step starts where the last one left off: May 2026, May 2025, April 2025, May 2025, May
    // 2026. The year spin box must follow every step.
    const QList<Step> steps{{"PrevYearBtn", QStringLiteral("Предыдущий год"), 2025, 5},
                            {"PrevMonthBtn", QStringLiteral("Предыдущий месяц"), 2025, 4},
                            {"NextMonthBtn", QStringLiteral("Следующий месяц"), 2025, 5},
                            {"NextYearBtn", QStringLiteral("Следующий год"), 2026, 5}};
    for (const Step& step : steps) {
        auto* button = child<QToolButton>(calendar, QLatin1String(step.button));
        QVERIFY2(button && button->isVisible(), step.button);
        QCOMPARE(button->toolTip(), step.hint);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(calendar.yearShown(), step.year);
        QCOMPARE(calendar.monthShown(), step.month);
        QCOMPARE(year->value(), step.year);
    }

    auto* today = child<QPushButton>(calendar, QStringLiteral("TodayBtn"));
    QVERIFY(today && today->isVisible());
    QCOMPARE(today->text(), QStringLiteral("Сегодня"));
    QTest::mouseClick(today, Qt::LeftButton);
    // The selected date is the clock's date, and the view jumps to March 2027.
    QCOMPARE(calendar.selectedDate(), clock.date);
    QCOMPARE(calendar.yearShown(), 2027);
    QCOMPARE(calendar.monthShown(), 3);
}

void TestMonitoring::monitoringWindow()
{
    // The filter's drop-down is expected to list the users' logins. User 1 is renamed to admin
    // below, so the list holds петров, admin and sysadm.
    m_db->addUser(QStringLiteral("Петров Пётр"), QStringLiteral("петров"), QStringLiteral("1"));
    m_db->addUser(QStringLiteral("Системный"), QStringLiteral("sysadm"), QStringLiteral("1"), QStringLiteral("A"));
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='admin' WHERE ID=1"));
    addEvent(QStringLiteral("2026-05-04 09:00:00"), QStringLiteral("петров"), QStringLiteral("Выход из профиля"));
    // The event is logged under "ADMIN" in capitals, and the grid shows the login exactly as
    // logged.
    addEvent(QStringLiteral("2026-05-06 07:08:09"), QStringLiteral("ADMIN"),
             QStringLiteral("Вход в режим администрирования"));
    addEvent(QStringLiteral("2026-05-05 18:30:00"), QStringLiteral("sysadm"), QStringLiteral("Создание теста Т"));
    // Newest first: 6 May, then 5 May, then 4 May.
    const QStringList wholeLog{"Вход в режим администрирования", "Создание теста Т", "Выход из профиля"};

    ActionsKeeperForm form;
    form.show();
    QVERIFY(form.isModal());
    QCOMPARE(form.windowTitle(), QStringLiteral("Мониторинг действий"));
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(child<QLabel>(form, QStringLiteral("GridLabel"))->text(),
             QStringLiteral("Журнал действий пользователей:"));
    auto* grid = child<QTableView>(form, QStringLiteral("Grid"));
    QVERIFY(grid);
    QCOMPARE(form.focusWidget(), grid);
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Дата/время", "Логин", "Действие"}));
    // The time column is at least 125 pixels and wider than its first text. The login column is
    // fixed at 125.
    QVERIFY(grid->columnWidth(0) >= 125);
    QVERIFY(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(column(grid, 0).constFirst()));
    QCOMPARE(grid->columnWidth(1), 125);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(grid->rowHeight(0), 21);
    QCOMPARE(column(grid, 2), wholeLog);
    QCOMPARE(column(grid, 0).first(), QStringLiteral("06.05.2026 07:08:09"));
    // The logins in the same newest-first order as wholeLog.
    QCOMPARE(column(grid, 1), (QStringList{"ADMIN", "sysadm", "петров"}));

    QCOMPARE(child<QPushButton>(form, "SetFilterBtn")->text(), QStringLiteral("Задать фильтр"));
    QCOMPARE(child<QPushButton>(form, "DeleteFilterBtn")->text(), QStringLiteral("Удалить фильтр"));
    QCOMPARE(child<QPushButton>(form, "CloseBtn")->text(), QStringLiteral("Закрыть"));

    // What the dialog starts from, then a login filter applied.
    QString title;
    QDate first, last;
    QStringList items;
    // A marker value, so that an empty start text proves the dialog was actually read.
    QString startText = QStringLiteral("<unseen>");
    bool calendarFocused = false;
    // The callback receives the filter dialog when the SetFilterBtn click below opens it. Values
    // are copied out and checked after the click, because a QCOMPARE inside the lambda would only
    // return from the lambda.
    whenModal(&form, QStringLiteral("FilterForm"), [&](QDialog* dialog) {
        auto* filter = qobject_cast<FilterForm*>(dialog);
        title = filter->windowTitle();
        first = filter->firstDay();
        last = filter->lastDay();
        auto* combo = child<QComboBox>(filter, QStringLiteral("LoginComboBox"));
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        startText = combo->currentText();
        auto* begin = child<RussianCalendar>(filter, QStringLiteral("BeginDate"));
        calendarFocused = filter->focusWidget() && begin->isAncestorOf(filter->focusWidget());
        // Over 4–6 May, "adm" matches ADMIN and sysadm without regard to case.
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("adm"));
        QTest::mouseClick(child<QPushButton>(filter, QStringLiteral("ApplyBtn")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(form, "SetFilterBtn"), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Задание фильтра"));
    // The dialog starts from the log's own period, the days of its oldest and newest events.
    QCOMPARE(first, QDate(2026, 5, 4));
    QCOMPARE(last, QDate(2026, 5, 6));
    QCOMPARE(items, (QStringList{"петров", "admin", "sysadm"})); // Russian alphabet first
    // The login text starts empty.
    QCOMPARE(startText, QString());
    QVERIFY(calendarFocused);
    // The dialog kept by the window is hidden once Apply has been clicked.
    QVERIFY(!form.filterForm()->isVisible());
    // Only ADMIN's and sysadm's events remain.
    QCOMPARE(column(grid, 2), (QStringList{"Вход в режим администрирования", "Создание теста Т"}));
    QCOMPARE(form.focusWidget(), grid);

    // "Закрыть" in the dialog leaves the filter in force.
    whenModal(&form, QStringLiteral("FilterForm"), [](QDialog* filter) {
        child<QComboBox>(filter, QStringLiteral("LoginComboBox"))->setEditText(QStringLiteral("nobody"));
        QTest::mouseClick(child<QPushButton>(filter, QStringLiteral("CloseBtn")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(form, "SetFilterBtn"), Qt::LeftButton);
    // "nobody" was typed but not applied, so the grid still shows the "adm" selection.
    QCOMPARE(column(grid, 2), (QStringList{"Вход в режим администрирования", "Создание теста Т"}));

    // A filter that matches nothing leaves the header and one empty row.
    whenModal(&form, QStringLiteral("FilterForm"), [](QDialog* filter) {
        child<RussianCalendar>(filter, QStringLiteral("BeginDate"))->setSelectedDate(QDate(2026, 5, 5));
        // The 5th's only event is sysadm's, so "петр" matches nothing on that day.
        child<RussianCalendar>(filter, QStringLiteral("EndDate"))->setSelectedDate(QDate(2026, 5, 5));
        child<QComboBox>(filter, QStringLiteral("LoginComboBox"))->setEditText(QStringLiteral("петр"));
        QTest::mouseClick(child<QPushButton>(filter, QStringLiteral("ApplyBtn")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(form, "SetFilterBtn"), Qt::LeftButton);
    QCOMPARE(grid->model()->rowCount(), 1);
    // One row of three empty cells, under a header that stays visible.
    QCOMPARE(column(grid, 0) + column(grid, 1) + column(grid, 2), (QStringList{"", "", ""}));
    QVERIFY(grid->horizontalHeader()->isVisible());
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Действие"));

    // Removing the filter brings back the whole log and puts focus back on the grid.
    QTest::mouseClick(child<QPushButton>(form, "DeleteFilterBtn"), Qt::LeftButton);
    QCOMPARE(column(grid, 2), wholeLog);
    QCOMPARE(form.focusWidget(), grid);

    // A filter does not outlive the window: the next showing reads the whole log.
    whenModal(&form, QStringLiteral("FilterForm"), [](QDialog* filter) {
        child<QComboBox>(filter, QStringLiteral("LoginComboBox"))->setEditText(QStringLiteral("sys"));
        QTest::mouseClick(child<QPushButton>(filter, QStringLiteral("ApplyBtn")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(form, "SetFilterBtn"), Qt::LeftButton);
    QCOMPARE(column(grid, 2), QStringList{"Создание теста Т"});
    QTest::mouseClick(child<QPushButton>(form, "CloseBtn"), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    addEvent(QStringLiteral("2026-05-06 07:30:00"), QStringLiteral("admin"),
             QStringLiteral("Выход из режима администрирования"));
    form.show();
    // The event written while the window was closed, at 07:30 on the 6th, is newest and comes
    // first. The "sys" filter is gone.
    QCOMPARE(column(grid, 2), QStringList{"Выход из режима администрирования"} + wholeLog);
}

void TestMonitoring::loginDropDownSelectsWhatItMarks()
{
    FilterForm form;
    // prepare() takes the period and the logins for the drop-down list.
    form.prepare(QDate(2024, 1, 1), QDate(2024, 1, 31),
                 {QStringLiteral("admin"), QStringLiteral("ivanov"), QStringLiteral("petrova")});
    form.show();
    // The test waits until the window is active so the popup and the key presses reach it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* login = child<QComboBox>(form, QStringLiteral("LoginComboBox"));
    login->showPopup();
    QAbstractItemView* list = login->view();
    QTRY_VERIFY(list->isVisible());
    // The marked login is the selected one; the arrows go on from it.
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{list->currentIndex()});
    QCOMPARE(list->currentIndex().row(), 0);
    // Down moves both the current index and the selection to ivanov, and Return puts it in the
    // login text.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{list->model()->index(1, 0)});
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(form.loginText(), QStringLiteral("ivanov"));
}

void TestMonitoring::gridFetchesAsTheUserScrolls()
{
    // One page and thirty rows more.
    const int total = ActionLogModel::pageSize + 30;
    addMinuteEvents(total);
    ActionsKeeperForm form;
    form.show();
    auto* grid = child<QTableView>(form, QStringLiteral("Grid"));
    // Opening reads one page, not the whole log.
    QCOMPARE(grid->model()->rowCount(), ActionLogModel::pageSize);
    // The first row is the newest event, number total − 1.
    QCOMPARE(column(grid, 2).constFirst(), QStringLiteral("Событие %1").arg(total - 1));
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Scrolling to the end makes the view fetch the rest. QTRY_COMPARE keeps waiting while that
    // happens through the event loop.
    QTRY_COMPARE(grid->model()->rowCount(), total);
    QCOMPARE(column(grid, 2).constLast(), QStringLiteral("Событие 0"));
}

void TestMonitoring::eventColumnFitsItsLongestEvent()
{
    // The longest event is the oldest one: it comes in a page read only when the user scrolls.
    addMinuteEvents(ActionLogModel::pageSize + 10);
    // 120 repeats of one letter make this event far longer than any other.
    const QString longEvent = QStringLiteral("Переименование теста ") + QString(120, QChar(0x416)) +
                              QStringLiteral(" в Новое название");
    // Dated 2020, this is the oldest event, so it is the last row, index P + 10, and arrives only
    // with the second page.
    addEvent(QStringLiteral("2020-01-01 07:08:09"), QStringLiteral("admin"), longEvent);

    ActionsKeeperForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* grid = child<QTableView>(form, QStringLiteral("Grid"));
    QHeaderView* header = grid->horizontalHeader();
    // Every column can be dragged by the user.
    for (int c : {0, 1, 2})
        QCOMPARE(header->sectionResizeMode(c), QHeaderView::Interactive);
    // The column fits a row when its width is at least the size hint of that row's event cell.
    const auto fitsWhole = [grid](int row) {
        const QModelIndex index = grid->model()->index(row, 2);
        return grid->columnWidth(2) >= grid->sizeHintForIndex(index).width();
    };

    for (int width : {0, 640, 1600}) {
        form.resize(width, 480); // the smallest the window allows, its first size, wide
        // A width of 0 is raised to the window's minimum size hint.
        QTRY_COMPARE(form.width(), qMax(width, form.minimumSizeHint().width()));
        // Short events only so far: the column takes what is left, and no less than its caption.
        QTRY_COMPARE(header->length(), grid->viewport()->width());
        QCOMPARE(grid->columnWidth(1), 125);
        QVERIFY(grid->columnWidth(0) >= 125);
        QVERIFY(fitsWhole(0));
    }

    // Read further, the long event widens the column; the grid scrolls sideways to it.
    form.resize(640, 480);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // The second fetch adds the ten remaining minute events and the long one.
    QTRY_COMPARE(grid->model()->rowCount(), ActionLogModel::pageSize + 11);
    QCOMPARE(grid->model()->index(ActionLogModel::pageSize + 10, 2).data().toString(), longEvent);
    QVERIFY(fitsWhole(ActionLogModel::pageSize + 10));
    // The widened column no longer fits the viewport, so a horizontal scroll range appears.
    QTRY_VERIFY(grid->horizontalScrollBar()->maximum() > 0);
    // Loading anew starts from the events it reads.
    QTest::mouseClick(child<QPushButton>(form, "DeleteFilterBtn"), Qt::LeftButton);
    // After reloading, only the first page is read, which lacks the long event, so the columns
    // again fill exactly the viewport.
    QTRY_COMPARE(header->length(), grid->viewport()->width());
}

QTEST_MAIN(TestMonitoring)
#include "tst_monitoring.moc"
