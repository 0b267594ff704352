#pragma once

#include <QString>

/// The description of a test shown before it is started or opened (simple HTML): its type,
/// its own description, the number of questions and the time limit.
struct TestDescription
{
    bool found = false; ///< false when no test has that title
    int testId = 0;
    QString html;
};

TestDescription describeTest(const QString& title);
