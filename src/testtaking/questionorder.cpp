/*
 * Shuffles a list of entries in place by repeated random swaps over 1-based positions, and builds
 * the unshuffled order 1 to n.
 */
#include "testtaking/questionorder.h"
#include "platform/system/random.h"

#include <utility>

void QuestionOrder::shuffle(QList<int>& entries, int passes)
{
    const int n = int(entries.size());
    if (n < 2)
        return;
    Random::reseed();
    for (int pass = 0; pass < passes; ++pass) {
        for (int j = 1; j <= n; ++j) {
            int k = Random::bounded(n);
            if (k == 0)
                k = 1;
            // k is at most n - 1, so it equals j only when j < n, and j + 1 stays a valid
            // position.
            if (k == j)
                k = j + 1;
            std::swap(entries[j - 1], entries[k - 1]);
        }
    }
}

QList<int> QuestionOrder::identity(int n)
{
    QList<int> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i)
        out << i;
    return out;
}
