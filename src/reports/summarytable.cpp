#include "reports/summarytable.h"
#include "reports/displayformats.h"

#include "catalog/catalog.h"
#include "foundation/eventlog.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/writeerror.h"
#include "platform/system/messages.h"
#include "platform/system/progress.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <cstdlib>

namespace {

constexpr int kTitleRow = 1;
constexpr int kHeaderRow = 2;
constexpr int kFirstTestColumn = 3;
constexpr int kRed = 255;
constexpr int kBlack = 0;
constexpr int kDarkBlue = 8388608;
// Printed widths in characters: a name on one line, a test title over a few.
constexpr double kMaxNameWidth = 40;
constexpr double kMaxTestWidth = 20;

const QString kEvent = QStringLiteral("Получение сводной таблицы результатов");

// The latest counted session of a user on a test.
struct Result
{
    QString date; // as the workstation writes dates
    qint64 value = 0;
};

qint64 pairKey(int userId, int testId)
{
    return (qint64(userId) << 32) | quint32(testId);
}

QString momentText(const QDateTime& now)
{
    return DisplayFormats::shortDate(now.date()) + QStringLiteral(" - ") + DisplayFormats::longTime(now.time());
}

// Hundredths in whole numbers as the shortest decimal text: 6650 → "66,5", 6666 → "66,66".
QString hundredthsText(qint64 hundredths)
{
    const qint64 whole = std::llabs(hundredths) / 100;
    const int fraction = int(std::llabs(hundredths) % 100);
    QString text = (hundredths < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (fraction != 0) {
        text += QLocale().decimalPoint();
        text += fraction % 10 == 0 ? QString::number(fraction / 10)
                                   : QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QHash<QString, int> namedIds(const QString& sql, const Params& params, const QString& nameColumn)
{
    QHash<QString, int> ids;
    for (Query query = Database::instance().open(sql, params); !query.eof(); query.next())
        ids.insert(query.text(nameColumn), query.integer(QStringLiteral("ID")));
    return ids;
}

QList<int> idsOf(const QStringList& names, const QHash<QString, int>& ids)
{
    QList<int> result;
    result.reserve(names.size());
    // A name that is not there has no sessions: 0 is no row's ID.
    for (const QString& name : names)
        result.append(ids.value(name, 0));
    return result;
}

// The latest session that asked anything, of every user and test of the type in the period; only
// those of the wanted users and tests are kept. One statement for the whole table:
// a statement per cell costs a round trip each on a database server.
QHash<qint64, Result> latestResults(const SummaryTable::Request& request, const QList<int>& userIds,
                                    const QList<int>& testIds)
{
    // The grouping reads the index on the user, the test, the day and the question count alone;
    // only the newest rows are then fetched, and the type is checked on those.
    QString newest = QStringLiteral("SELECT max(ID) FROM Attestation WHERE QuestionsCount<>0");
    Params params{{QStringLiteral("TestType"), toStored(request.type)}};
    if (request.period) {
        // A range on the stored day, up to the start of the day after the last one.
        newest += QStringLiteral(" AND AttestationDate>=:BeginDate AND AttestationDate<:AfterEndDate");
        params.append({QStringLiteral("BeginDate"), request.period->first});
        params.append({QStringLiteral("AfterEndDate"), request.period->last.addDays(1)});
    }
    newest += QStringLiteral(" GROUP BY User_ID, Test_ID");
    const QString sql = QStringLiteral("SELECT User_ID, Test_ID, AttestationDate, QuestionsCount, RightAnswers, "
                                       "Score FROM Attestation WHERE ID IN (") +
                        newest +
                        QStringLiteral(") AND Test_ID IN (SELECT ID FROM Tests WHERE TestType=:TestType)");

    const QSet<int> users(userIds.cbegin(), userIds.cend());
    const QSet<int> tests(testIds.cbegin(), testIds.cend());
    QHash<qint64, Result> results;
    // A few years of sessions fall on a few hundred days: each day is written out once.
    QHash<qint64, QString> shownDays;
    const QString userColumn = QStringLiteral("User_ID");
    const QString testColumn = QStringLiteral("Test_ID");
    const QString dateColumn = QStringLiteral("AttestationDate");
    Database::instance().forEach(sql, params, [&](const Query& row) {
        const int userId = row.integer(userColumn);
        const int testId = row.integer(testColumn);
        if (!users.contains(userId) || !tests.contains(testId))
            return;
        Result result;
        const QDate date = row.date(dateColumn);
        if (date.isValid()) {
            auto shown = shownDays.constFind(date.toJulianDay());
            if (shown == shownDays.cend())
                shown = shownDays.insert(date.toJulianDay(), DisplayFormats::shortDate(date));
            result.date = *shown;
        } else {
            result.date = row.text(dateColumn);
        }
        if (request.type == TestType::Attestation) {
            // A session never finished has no right answers: 0%.
            result.value = qint64(row.integer(QStringLiteral("RightAnswers"))) * 100 /
                           row.integer(QStringLiteral("QuestionsCount"));
        } else {
            result.value = row.integer(QStringLiteral("Score"));
        }
        results.insert(pairKey(userId, testId), result);
    });
    return results;
}

void writeTitle(Spreadsheet& sheet, const SummaryTable::Request& request)
{
    sheet.setFont(Spreadsheet::cells(), Spreadsheet::Font().withName(QStringLiteral("Arial")).withSize(10));
    sheet.setFont(
        Spreadsheet::rows(kTitleRow),
        Spreadsheet::Font().withBold(true).withSize(16).withName(QStringLiteral("Arial")).withColor(kRed));
    const QString kind = request.type == TestType::Attestation
                             ? QStringLiteral("Проценты правильных ответов")
                             : QStringLiteral("Количественные значения начисленных баллов");
    const QString firstLine = QStringLiteral("Сводная таблица результатов тестирования\n");
    sheet.setText(kTitleRow, 1,
                  firstLine + kind + QStringLiteral(" по состоянию на ") + momentText(request.now));
    // The whole second line, from the character after the line feed.
    sheet.setCharactersFont(kTitleRow, 1, int(firstLine.size()) + 1, 100,
                            Spreadsheet::Font().withSize(10).withColor(kBlack).withBold(false));
    sheet.setRowHeight(kTitleRow, 36);
    sheet.setVerticalAlignment(Spreadsheet::rows(kTitleRow), Spreadsheet::Top);
    sheet.merge({kTitleRow, 1, kTitleRow, 26}); // A1:Z1
}

void writeHeader(Spreadsheet& sheet, const QStringList& tests)
{
    sheet.setText(kHeaderRow, 1, QStringLiteral("№"));
    sheet.setText(kHeaderRow, 2, QStringLiteral("Пользователь"));
    for (int i = 0; i < tests.size(); ++i)
        sheet.setText(kHeaderRow, kFirstTestColumn + i, tests.at(i));
    sheet.setFont(Spreadsheet::rows(kHeaderRow), Spreadsheet::Font().withBold(true));
    sheet.setRowHeight(kHeaderRow, 20);
    sheet.setVerticalAlignment(Spreadsheet::rows(kHeaderRow), Spreadsheet::VCentre);
    sheet.setFont(Spreadsheet::columns(2), Spreadsheet::Font().withColor(kDarkBlue).withBold(true));
    sheet.setFont(Spreadsheet::cell(kHeaderRow, 2), Spreadsheet::Font().withColor(kBlack));
}

} // namespace

QStringList SummaryTable::users()
{
    QStringList names;
    // One look into the index per user and test below, not a reading of all of it.
    for (Query query = Database::instance().open(QStringLiteral(
             "SELECT Username FROM Users WHERE Status='U' AND EXISTS (SELECT 1 FROM Attestation "
             "WHERE Attestation.User_ID=Users.ID)"));
         !query.eof(); query.next())
        names.append(query.text(QStringLiteral("Username")));
    TextOrder::sort(names);
    return names;
}

QStringList SummaryTable::tests(TestType type)
{
    QStringList titles;
    for (Query query =
             Database::instance().open(QStringLiteral("SELECT Title FROM Tests WHERE EXISTS (SELECT 1 FROM "
                                                      "Attestation WHERE Attestation.Test_ID=Tests.ID) AND "
                                                      "TestType=:TestType"),
                                       {{QStringLiteral("TestType"), toStored(type)}});
         !query.eof(); query.next())
        titles.append(query.text(QStringLiteral("Title")));
    TextOrder::sort(titles);
    return titles;
}

SummaryTable::Period SummaryTable::sessionDays(const QDate& today)
{
    auto& db = Database::instance();
    const QDate first =
        db.open(QStringLiteral("SELECT Min(AttestationDate) AS AttestationDate FROM Attestation"))
            .date(QStringLiteral("AttestationDate"));
    const QDate last =
        db.open(QStringLiteral("SELECT Max(AttestationDate) AS AttestationDate FROM Attestation"))
            .date(QStringLiteral("AttestationDate"));
    return {first.isValid() ? first : today, last.isValid() ? last : today};
}

QString SummaryTable::validationMessage(int checkedUsers, int checkedTests,
                                        const std::optional<Period>& period)
{
    if (checkedUsers == 0 || checkedTests == 0)
        return QStringLiteral("Для получения сводной таблицы результатов необходимо\nуказать по крайней мере "
                              "одного пользователя и один тест.");
    if (period && period->last < period->first)
        return QStringLiteral("Временной период тестирования задан неверно.");
    return {};
}

QString SummaryTable::sheetName(TestType type)
{
    return type == TestType::Attestation ? QStringLiteral("Аттестация") : QStringLiteral("Начисление баллов");
}

void SummaryTable::build(Spreadsheet& sheet, const Request& request)
{
    const bool percent = request.type == TestType::Attestation;
    Progress progress(int(request.users.size()) + 1);

    const QList<int> userIds =
        idsOf(request.users, namedIds(QStringLiteral("SELECT ID, Username FROM Users WHERE Status='U'"), {},
                                      QStringLiteral("Username")));
    const QList<int> testIds =
        idsOf(request.tests, Catalog::idsOfType(request.type));
    const QHash<qint64, Result> results = latestResults(request, userIds, testIds);
    progress.setValue(1);

    sheet.setName(sheetName(request.type));
    writeTitle(sheet, request);
    writeHeader(sheet, request.tests);

    const QString missing =
        request.period
            ? QString(QStringLiteral("Нет результата в период с ") + DisplayFormats::shortDate(request.period->first) +
                      QStringLiteral(" по ") + DisplayFormats::shortDate(request.period->last))
            : QString(QStringLiteral("Нет результата по состоянию на ") + momentText(request.now));
    const int testCount = int(request.tests.size());
    QList<qint64> sums(testCount, 0);
    QList<qint64> counts(testCount, 0);
    int row = kHeaderRow;
    for (int u = 0; u < request.users.size(); ++u) {
        ++row;
        sheet.setNumber(row, 1, row - kHeaderRow);
        sheet.setText(row, 2, request.users.at(u));
        for (int t = 0; t < testCount; ++t) {
            const int column = kFirstTestColumn + t;
            const auto found = results.constFind(pairKey(userIds.at(u), testIds.at(t)));
            if (found == results.cend()) {
                sheet.addComment(row, column, missing);
                continue;
            }
            if (percent)
                sheet.setText(row, column, QString::number(found->value) + QLatin1Char('%'));
            else
                sheet.setNumber(row, column, found->value);
            sheet.addComment(row, column, QStringLiteral("Дата тестирования: ") + found->date);
            sums[t] += found->value;
            ++counts[t];
        }
        progress.setValue(u + 2);
    }
    const int lastColumn = kFirstTestColumn + testCount - 1;
    for (int column = kFirstTestColumn; column <= lastColumn; ++column)
        sheet.setHorizontalAlignment(Spreadsheet::columns(column), Spreadsheet::HCentre);

    // Two empty rows below the last user.
    const int averages = row + 3;
    sheet.setText(averages, 2, percent ? QStringLiteral("Средний %") : QStringLiteral("Средний балл"));
    sheet.setFont(Spreadsheet::cell(averages, 2), Spreadsheet::Font().withColor(kBlack));
    // The chart reads the tests' names and their averages as numbers from the chart data: a
    // percentage is text on the sheet.
    bool anyAverage = false;
    for (int t = 0; t < testCount; ++t) {
        sheet.setChartLabel(1, t + 1, request.tests.at(t));
        if (counts[t] == 0)
            continue;
        anyAverage = true;
        const int column = kFirstTestColumn + t;
        if (percent) {
            // Whole hundredths, truncated as the two decimals shown: 66 and 67 give 66,5.
            const qint64 hundredths = sums[t] * 100 / counts[t];
            sheet.setText(averages, column, hundredthsText(hundredths) + QLatin1Char('%'));
            sheet.setChartNumber(2, t + 1, double(hundredths) / 100);
        } else {
            sheet.setNumber(averages, column, sums[t] / counts[t]);
            sheet.setChartNumber(2, t + 1, double(sums[t] / counts[t]));
        }
    }
    if (anyAverage) {
        Spreadsheet::ColumnChart chart;
        chart.title = percent ? QStringLiteral("Средний %") : QStringLiteral("Средний балл");
        chart.categories = {1, 1, 1, testCount};
        chart.values = {2, 1, 2, testCount};
        chart.row = averages + 2;
        chart.column = 2;
        sheet.addColumnChart(chart);
    }

    // One page wide, turned when the tests make it wide; names keep a line of their own, test
    // titles wrap in narrower columns.
    sheet.setPageSetup({Spreadsheet::PageSetup::Orientation::ByWidth, 1, kHeaderRow});
    sheet.setMaxColumnWidth(2, kMaxNameWidth);
    for (int column = kFirstTestColumn; column <= lastColumn; ++column)
        sheet.setMaxColumnWidth(column, kMaxTestWidth);
    sheet.autoFitColumns();
    sheet.autoFitRows();
    sheet.select(averages, 5);
}

bool SummaryTable::show(const Request& request)
{
    try {
        Spreadsheet sheet;
        build(sheet, request);
        sheet.show(QStringLiteral("Сводная таблица результатов"));
    } catch (const WriteError& e) {
        Messages::error(e.message());
        return false;
    }
    saveToLog(kEvent);
    return true;
}

void SummaryTable::saveAs(const Request& request, const QString& path)
{
    Spreadsheet sheet;
    build(sheet, request);
    sheet.saveAs(path);
    saveToLog(kEvent);
}
