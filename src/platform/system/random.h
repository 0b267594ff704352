#pragma once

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

namespace Random {
/// nullptr restores the system generator.
void setService(RandomService* service);
void reseed();
int bounded(int bound);
} // namespace Random
