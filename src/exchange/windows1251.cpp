#include "exchange/windows1251.h"

#include <QHash>
#include <QStringDecoder>

namespace {

// The converter substitutes the control character SUB for what the code page lacks, which
// readers show as a box or drop; the file must carry "?" instead, so the upper half is mapped here.
const QHash<char32_t, char>& upperHalf()
{
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> out;
        QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char c = static_cast<char>(byte);
            const QString decoded = decoder.decode(QByteArrayView(&c, 1));
            // 0x98 is unassigned and decodes to the replacement character.
            if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
                out.insert(decoded.at(0).unicode(), c);
        }
        return out;
    }();
    return table;
}

} // namespace

QByteArray toWindows1251(const QString& text)
{
    const QHash<char32_t, char>& table = upperHalf();
    QByteArray out;
    out.reserve(text.size());
    for (const char32_t code : text.toUcs4()) {
        if (code < 0x80)
            out.append(static_cast<char>(code));
        else
            out.append(table.value(code, '?'));
    }
    return out;
}
