/*
 * Converts test types and account statuses between their enum values and the forms the tables
 * store. Test types are stored as the enum's own numbers; statuses go through one small table of
 * letter codes that serves both directions.
 */
#include "foundation/codes.h"

std::optional<TestType> testTypeFromStored(int value)
{
    // Only 1, 2 and 3 name a type; any other number, such as 0 or 4, gives nullopt.
    switch (value) {
    case int(TestType::Attestation): return TestType::Attestation;
    case int(TestType::Scored): return TestType::Scored;
    case int(TestType::Survey): return TestType::Survey;
    default: return std::nullopt;
    }
}

int toStored(TestType type)
{
    return int(type);
}

QString testTypeName(std::optional<TestType> type)
{
    if (!type)
        return {};
    switch (*type) {
    case TestType::Attestation: return QStringLiteral("Аттестация");
    case TestType::Scored: return QStringLiteral("Начисление баллов");
    case TestType::Survey: return QStringLiteral("Опрос");
    }
    // Reached only for a value outside the enum's three named types.
    return {};
}

namespace {

struct StatusCode
{
    AccountStatus status;
    QLatin1String code;
};

// Each status appears once, and both lookups walk this table in order, so the two directions
// agree.
constexpr StatusCode statusCodes[] = {
    {AccountStatus::User, QLatin1String("U")},
    {AccountStatus::Advanced, QLatin1String("S")},
    {AccountStatus::Administrator, QLatin1String("A")},
};

} // namespace

std::optional<AccountStatus> accountStatusFromStored(const QString& code)
{
    for (const StatusCode& s : statusCodes) {
        // Exact, case-sensitive comparison: "u" or "U " matches nothing.
        if (code == s.code)
            return s.status;
    }
    return std::nullopt;
}

QString toStored(AccountStatus status)
{
    for (const StatusCode& s : statusCodes) {
        if (s.status == status)
            return QString(s.code);
    }
    return {};
}
