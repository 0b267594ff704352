#pragma once

#include <QString>
#include <QStringList>

/// The ordinary user's open tasks: listing and describing them (a session starts them).
namespace TaskList {

/// Titles of the tests the user holds an open assignment of, once each, in alphabetical order.
QStringList openTitles(const QString& username);

struct Description
{
    bool found = false; ///< false when the test no longer exists
    int testId = 0;
    QString html;
};

/// The description shown for a listed test (simple HTML).
Description describe(const QString& title);

QString noSelectionMessage();
QString vanishedMessage(const QString& title);

} // namespace TaskList
