#pragma once

#include <QString>

/// Fills a new database with a realistic amount of data: an organisation of a few hundred
/// people after some years of use. Returns the ID of a large attestation test to answer.
struct BenchData
{
    int userId = 0;
    int bigTestId = 0;
};

BenchData fillRealisticDatabase(const QString& path);
