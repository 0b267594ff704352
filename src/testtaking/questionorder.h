#pragma once

#include <QList>

/// The shuffle used for the order of questions and of answer options.
namespace QuestionOrder {

inline constexpr int questionPasses = 1000;
inline constexpr int answerPasses = 100;

/// Reseeds the generator, then runs the given number of passes over the n entries: for each
/// entry j (1-based) draws k from 0 to n - 1, takes 1 for 0 and j + 1 for j, and swaps
/// entries j and k. Fewer than two entries are left as they are.
void shuffle(QList<int>& entries, int passes);

/// 1, 2, ..., n.
QList<int> identity(int n);

} // namespace QuestionOrder
