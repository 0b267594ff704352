#pragma once

#include <QDate>
#include <QString>

/// The database the benchmarks run on: an organisation after some years of use — 100,000 sessions
/// with 3 M answers (Protocol and Statistic rows each), 200,000 logged events from 2021 to 2025,
/// and a large attestation test of 5,000 questions to answer.
struct BenchData
{
    QString path;
    int userId = 0;
    QString userLogin; // the login of userId
    int bigTestId = 0;
    int bigTestQuestions = 0;
};

/// Connects the process's database to a fresh copy of the benchmark database in folder. The
/// database is generated once and kept under the build folder (it takes a while): later runs
/// only copy it.
BenchData openBenchDatabase(const QString& folder);

/// A month in the middle of the generated log.
inline constexpr int benchMonthYear = 2024;
inline constexpr int benchMonth = 3;
