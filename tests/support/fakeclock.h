#pragma once

#include "platform/system/clock.h"
#include "platform/system/random.h"

#include <QList>
#include <random>

/// A clock that stands still until a test moves it. Installs itself for its lifetime.
class FakeClock : public ClockService
{
public:
    FakeClock() { Clock::setService(this); }
    ~FakeClock() override { Clock::setService(nullptr); }

    QDate currentDate() override { return date; }
    QTime currentTime() override { return time; }
    qint64 monotonicMs() override { return monotonic; }

    /// Moves both clocks on.
    void advance(int ms)
    {
        monotonic += ms;
        time = time.addMSecs(ms);
    }

    QDate date{2026, 5, 6};
    QTime time{10, 0, 0};
    qint64 monotonic = 1'000'000;
};

/// A seeded generator: the same sequence on every run. reseed() moves to the next of a fixed
/// series of seeds; scripted draws, when given, are returned first.
class SeededRandom : public RandomService
{
public:
    explicit SeededRandom(unsigned seed = 7) : m_seed(seed) { Random::setService(this); }
    ~SeededRandom() override { Random::setService(nullptr); }

    void reseed() override
    {
        m_engine.seed(m_seed++);
        ++reseeds;
    }
    int bounded(int bound) override
    {
        ++draws;
        if (!script.isEmpty())
            return script.takeFirst();
        return std::uniform_int_distribution<int>(0, bound - 1)(m_engine);
    }

    QList<int> script;
    int reseeds = 0;
    int draws = 0;

private:
    unsigned m_seed;
    std::mt19937 m_engine;
};
