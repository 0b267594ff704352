#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// Tasks: which tests ordinary users are to take. The statements, questions and events behind
/// the task management window and its add dialog.
namespace Tasks {

/// Every ordinary user's Username, in the order the list shows them.
QStringList ordinaryUsers();
/// Titles of the tests the user holds an open task of, once each, in list order.
QStringList openTitles(const QString& username);
/// Titles the add dialog offers: every test that is not hidden and not among heldTitles (the
/// current user's open tasks), in list order.
QStringList offeredTitles(const QStringList& heldTitles);

/// The status bar's text for the given number of listed tasks.
QString countText(int count);
/// The question asked before a test the user has already taken is assigned again.
QString repeatQuestion(const QString& username, const QString& title);

/// Called after a task row has been written for the user and the test.
using Added = std::function<void(const QString& username, const QString& title)>;

/// Assigns every test to every user: users in the order given, and for each user the tests in
/// the order given. A test the user has already taken is assigned only after the repeat question
/// is answered Yes. Every pair is logged, also a declined one.
void assign(const QStringList& usernames, const QStringList& titles, const Added& added = {});

/// Asks, then removes every task row of the user for the test, open and taken alike. True when
/// removed.
bool remove(const QString& username, const QString& title);

} // namespace Tasks
