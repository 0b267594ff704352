#pragma once

#include <QString>

/// The form of "балл" that goes with the number: 1, 21, 101 → "балл"; 2–4, 22–24, 102 → "балла";
/// 0, 5–20, 25–30, 111 → "баллов". The rule holds for every number, negative ones by their size.
QString scoreWord(qint64 points);
