#pragma once

#include <QString>

/// The event log: one row of Log per significant action.
namespace EventLog {

/// The login (as typed) that events are written under; set at every successful login.
void setLogin(const QString& login);
QString login();

} // namespace EventLog

/// Writes one event with the current login; EventTime is the database's own clock.
/// Engine errors reach the caller as DatabaseError.
void saveToLog(const QString& event);
