#pragma once

#include <cstdint>
#include <random>

/// A uniform random generator. reseed() starts a new sequence (the program reseeds before each
/// shuffle); tests install a seeded or scripted one.
class RandomService
{
public:
    virtual ~RandomService() = default;
    virtual void reseed() = 0;
    /// A uniformly distributed integer from 0 to bound - 1 (bound >= 1).
    virtual int bounded(int bound) = 0;
};

/// A repeatable generator: one seed gives the same draws on every run and every machine with the
/// same library. Each reseed() moves on to the next sequence of a series the seed starts, so the
/// shuffles of one run still differ from each other.
class RepeatableRandom : public RandomService
{
public:
    explicit RepeatableRandom(std::uint32_t seed);
    void reseed() override;
    int bounded(int bound) override;

private:
    std::uint32_t m_seed;
    std::uint32_t m_sequence = 0;
    std::mt19937 m_engine;
};

namespace Random {
/// nullptr restores the system generator.
void setService(RandomService* service);
void reseed();
int bounded(int bound);
} // namespace Random
