#pragma once

#include <QString>

/// The connected demo database made ready for workstations that take tests at once: users
/// load1..loadN ("Нагрузка N"), each holding an open task of every test.
namespace LoadFixture {

/// A copy of a test with its questions and answers under another title; returns its ID.
int copyTest(int testId, const QString& title);

/// The demo tests and as many copies of them as make `tests` tests, and `users` ordinary users
/// with the stored password value given (a hash, or a readable password as in an older database),
/// each with a task of every test. One transaction.
void addWorkstations(int users, int tests, const QString& storedPassword);

} // namespace LoadFixture
