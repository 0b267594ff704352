#pragma once

#include "platform/system/progress.h"

#include <QList>
#include <utility>

/// A progress service that keeps what it is told: how often work started and finished, and each
/// step as {value, maximum}.
class RecordingProgress : public ProgressService
{
public:
    void started() override { ++starts; }
    void advanced(int value, int maximum) override { steps.append({value, maximum}); }
    void finished() override { ++finishes; }
    int starts = 0;
    int finishes = 0;
    QList<std::pair<int, int>> steps;
};
