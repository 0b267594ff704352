/*
 * Serves random draws from an installed RandomService or, when none is, from a process-wide
 * Mersenne Twister; RepeatableRandom derives each sequence from its seed and a reseed counter.
 */
#include "platform/system/random.h"

#include <chrono>
#include <random>

namespace {

class SystemRandom : public RandomService
{
public:
    void reseed() override
    {
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        // Mixes two device draws with both 32-bit halves of the clock count into the seed.
        std::seed_seq seq{device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
        m_engine.seed(seq);
    }
    int bounded(int bound) override { return std::uniform_int_distribution<int>(0, bound - 1)(m_engine); }

private:
    std::mt19937 m_engine{std::random_device{}()};
};

RandomService* g_service = nullptr;

RandomService& service()
{
    static SystemRandom system;
    return g_service ? *g_service : system;
}

} // namespace

RepeatableRandom::RepeatableRandom(std::uint32_t seed) : m_seed(seed)
{
    // Seed and sequence number 0 start the series; reseed bumps the number, e.g. seed 7 gives
    // sequences {7,0}, then {7,1}, and so on.
    std::seed_seq seq{m_seed, m_sequence};
    m_engine.seed(seq);
}

void RepeatableRandom::reseed()
{
    ++m_sequence;
    std::seed_seq seq{m_seed, m_sequence};
    m_engine.seed(seq);
}

int RepeatableRandom::bounded(int bound)
{
    return std::uniform_int_distribution<int>(0, bound - 1)(m_engine);
}

void Random::setService(RandomService* s)
{
    g_service = s;
}

void Random::reseed()
{
    service().reseed();
}

int Random::bounded(int bound)
{
    return service().bounded(bound);
}
