#pragma once

#include <QStringView>

/// A built-in function of one argument. A result that is not finite means the argument lies outside the
/// function's domain (or the value overflows); the evaluator then reports a failed run.
using UserFunction = long double (*)(long double);

/// The built-in function of this name, or null. Names are compared exactly, letter case included:
/// the evaluator upper-cases a name before looking it up.
UserFunction findUserFunction(QStringView name);
