#pragma once

#include <QString>

/// The database the report benchmarks run on: 2,000 ordinary users, 53 tests of 30 questions
/// (50 attestation, 2 scored with two scales each, 1 survey) that ask 10 random questions a
/// session, and 200,000 finished sessions from 2021 to 2025 — 2,000,000 Statistic rows and as many
/// Protocol rows.
struct ReportData
{
    QString path;
    int attestationTestId = 0; // a test of each type to report on
    int scoredTestId = 0;
    int surveyTestId = 0;
    int scoredSessionId = 0; // a session of the scored test, for the protocol
};

inline constexpr int reportUsers = 2000;
inline constexpr int reportTests = 53;
inline constexpr int reportQuestions = 30;
inline constexpr int reportAsked = 10;
inline constexpr int reportSessions = 200'000;

/// Connects the process's database to a fresh copy of the report benchmark database in folder.
/// It is generated once and kept beside the benchmark; later runs only copy it.
ReportData openReportDatabase(const QString& folder);

/// Peak resident memory since the last reset, in MiB, and the reset (Linux).
double peakMemoryMiB();
void resetPeakMemory();
