#pragma once

#include "foundation/codes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Spreadsheet;

/// The summary table of results: ordinary users down, tests of one type across, each cell the
/// user's latest result on the test (percentage of right answers, or points), with its date in a
/// note, and the column averages at the bottom with a column chart of them.
namespace SummaryTable {

/// A span of whole days, both ends included.
struct Period
{
    QDate first;
    QDate last;
};

/// What the table is built from: the type (attestation or scored), the users and tests in the
/// order of their rows and columns, the period the sessions are taken from (none: every
/// session), and the moment the table is made.
struct Request
{
    TestType type = TestType::Attestation;
    QStringList users;
    QStringList tests;
    std::optional<Period> period;
    QDateTime now;
};

/// Ordinary users who have taken any test, in alphabetical order.
QStringList users();
/// Tests of the type that anyone has taken, in alphabetical order.
QStringList tests(TestType type);
/// The first and the last day of any session of any type; today for both when there is none.
Period sessionDays(const QDate& today);

/// Why the choices make no table (the text of the message box), or empty when they do.
QString validationMessage(int checkedUsers, int checkedTests, const std::optional<Period>& period);

/// "Аттестация" or "Начисление баллов": the sheet's name.
QString sheetName(TestType type);

/// Fills an empty sheet with the table. The sessions are read with one statement; memory grows
/// with the table, not with the sessions read.
void build(Spreadsheet& sheet, const Request& request);

/// Builds the table, shows it to the user and logs it. A table that cannot be written or shown is
/// reported in a message box and gives false, with nothing logged.
bool show(const Request& request);

/// Builds the table and writes it to the .xlsx file, then logs it as show() does. A file that
/// cannot be written throws WriteError and logs nothing.
void saveAs(const Request& request, const QString& path);

} // namespace SummaryTable
