#pragma once

#include <QDate>
#include <QString>
#include <QTime>

/// Dates and times as the workstation writes them in reports and windows.
namespace DisplayFormats {

/// The workstation's short date format; empty for no date.
QString shortDate(const QDate& date);
/// The workstation's long time format without a time zone (times of day are kept without
/// one); no time reads as midnight, the way a time never written shows.
QString longTime(const QTime& time);

} // namespace DisplayFormats
