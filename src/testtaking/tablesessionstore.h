#pragma once

#include "testtaking/sessionstore.h"

/// The session's rows written straight into the database's tables by the program's statements.
class TableSessionStore : public SessionStore
{
public:
    TestRules testRules(int testId) override;
    int highestOptionNum(int testId) override;
    std::optional<int> open(const Opening& opening) override;
    std::optional<Question> question(int testId, int num) override;
    void record(const Answer& answer) override;
    void close(const Closing& closing) override;
    void leave(int sessionId) override;
};
