/*
 * Maps upper-case function names, Cyrillic and Latin, to one-argument long double functions
 * through a fixed table that findUserFunction scans in order, returning the first exact match or
 * null. Most entries wrap a <cmath> call directly; cotangent turns a zero tangent into infinity,
 * and the zero and pi entries ignore their argument.
 */
#include "scales/formula/userfunctions.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

long double sine(long double x)
{
    return std::sin(x);
}

long double cosine(long double x)
{
    return std::cos(x);
}

long double tangent(long double x)
{
    return std::tan(x);
}

long double cotangent(long double x)
{
    // Dividing by a zero tangent is left to no floating-point trap: say "no value" outright.
    const long double t = std::tan(x);
    // For x = 0, tan gives 0, so the result is infinity rather than 1/0; any other tangent is
    // inverted as usual.
    return t == 0 ? std::numeric_limits<long double>::infinity() : 1 / t;
}

long double decimalLogarithm(long double x)
{
    return std::log10(x);
}

long double naturalLogarithm(long double x)
{
    return std::log(x);
}

long double squareRoot(long double x)
{
    return std::sqrt(x);
}

long double exponent(long double x)
{
    return std::exp(x);
}

// The argument is unnamed because the result never depends on it; the parameter exists only to fit
// the UserFunction pointer type.
long double zero(long double)
{
    return 0;
}

long double pi(long double)
{
    return std::numbers::pi_v<long double>;
}

struct Entry
{
    QStringView name;
    UserFunction function;
};

// Several names share one function, such as "SIN" and "СИНУС". No name appears twice, so the order
// of the entries does not change what a lookup finds.
constexpr Entry entries[] = {
    {u"СИНУС", sine},        {u"SIN", sine},        {u"КОСИНУС", cosine},       {u"COS", cosine},
    {u"TG", tangent},        {u"CTG", cotangent},   {u"LOG", decimalLogarithm}, {u"LN", naturalLogarithm},
    {u"КОРЕНЬ", squareRoot}, {u"SQRT", squareRoot}, {u"ЭКСП", exponent},        {u"EXP", exponent},
    {u"NULL", zero},         {u"ПИ", pi},
};

} // namespace

UserFunction findUserFunction(QStringView name)
{
    for (const Entry& entry : entries) {
        if (entry.name == name)
            return entry.function;
    }
    return nullptr;
}
