// Arbitrary text must never crash the evaluator, and what it reports must stay within its contract.
#include "scales/formula/formula.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // One instance for all inputs, as on a form: every assignment starts from the previous one's state.
    static Formula formula;
    formula.setText(text);

    const quint8 code = formula.mistakeCode();
    const quint16 position = formula.mistakePosition();
    if (code > Formula::RunFailed)
        std::abort();
    if (code == Formula::NoMistake && position != 0)
        std::abort();
    if (position > text.size())
        std::abort();
    if (code == Formula::NoMistake && !formula.isBoolean() && !std::isfinite(formula.floatResult()))
        std::abort();
    return 0;
}
