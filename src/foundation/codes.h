#pragma once

#include <QString>

#include <optional>

/// The kind of a test; the numbers are what Tests.TestType holds.
enum class TestType { Attestation = 1, Scored = 2, Survey = 3 };

/// The kind of an account; Users.Status holds it as "U", "S" or "A".
enum class AccountStatus { User, Advanced, Administrator };

/// The type a stored Tests.TestType stands for; nothing for a number no type has, which the
/// program shows without a name and counts neither right answers nor points for.
std::optional<TestType> testTypeFromStored(int value);
int toStored(TestType type);
/// The type's name as every window shows it; empty for no type.
QString testTypeName(std::optional<TestType> type);

/// The status a stored Users.Status stands for, taken exactly as written (letter case counts);
/// nothing for any other text.
std::optional<AccountStatus> accountStatusFromStored(const QString& code);
QString toStored(AccountStatus status);
