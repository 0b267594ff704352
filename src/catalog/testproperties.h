#pragma once

#include <QString>

/// The session rules of a test, as the properties dialog shows and gives them.
struct TestProperties
{
    QString description;
    bool randomQuestions = false;
    bool randomAnswers = false;
    bool multiAnswer = false;
    int timeLimit = 0;     ///< minutes, 0 = no limit
    int needQuestions = 0; ///< questions per session, 0 = all
};
