#include "platform/office/textdecoding.h"

#include "platform/office/readerror.h"
#include "platform/office/textceiling.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace {

// Windows-1251 from 0x80 up; 0x98 has no character. A table of our own rather than a converter
// name, which depends on how the Qt at hand was built.
// clang-format off
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // А..я follow in alphabetical order.
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

QString fromCp1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b < 0x80 ? QChar(char16_t(b)) : QChar(kCp1251High[b - 0x80]);
    }
    return text;
}

constexpr qint64 kPiece = 1024 * 1024;

// A file this long cannot fit the ceiling in any of the encodings: every character takes at most
// three bytes (four for two UTF-16 units) and every line break at most four (CR LF in UTF-16).
constexpr qint64 kMaxTextFileSize = 3 * TextCeiling::kMaxCharacters + 4 * TextCeiling::kMaxLines + 4;

// What a first pass over bytes without a byte-order mark finds out about them as UTF-8.
class Utf8Survey
{
public:
    // Surveys the bytes a piece at a time; the bytes of a sequence cut by the piece's end are
    // given back to be surveyed again in front of the next piece.
    qsizetype survey(QByteArrayView bytes, bool last);

    bool hasNul() const { return m_nul; }
    bool isUtf8() const { return m_invalid == 0; }
    bool isMostlyUtf8() const
    {
        return m_invalid * 100 <= (m_valid + m_invalid) * (100 - TextDecoding::kMinUtf8Share);
    }
    const QList<int>& invalidLines() const { return m_invalidLines; }

private:
    void invalidAt();

    qint64 m_valid = 0;
    qint64 m_invalid = 0;
    QList<int> m_invalidLines;
    int m_line = 1;
    bool m_afterCr = false;
    bool m_nul = false;
};

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

qsizetype Utf8Survey::survey(QByteArrayView bytes, bool last)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            if (b == 0) {
                m_nul = true;
                return bytes.size();
            }
            if (b == '\r' || (b == '\n' && !m_afterCr))
                ++m_line;
            m_afterCr = b == '\r';
            ++i;
            continue;
        }
        m_afterCr = false;
        // The length of the sequence the lead byte starts and the range its second byte must be in
        // (which rules out overlong forms, surrogates and values past U+10FFFF).
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        if (length == 0) {
            invalidAt();
            ++i;
            continue;
        }
        if (i + length > bytes.size() && !last)
            return i; // cut by the piece's end
        bool valid = i + length <= bytes.size() && at(i + 1) >= low && at(i + 1) <= high;
        for (int k = 2; valid && k < length; ++k)
            valid = isContinuation(at(i + k));
        if (!valid) {
            invalidAt();
            ++i;
            continue;
        }
        ++m_valid;
        i += length;
    }
    return i;
}

void Utf8Survey::invalidAt()
{
    ++m_invalid;
    // More line numbers than a readable file has lines are not worth keeping.
    if ((m_invalidLines.isEmpty() || m_invalidLines.constLast() != m_line) &&
        m_invalidLines.size() <= TextCeiling::kMaxLines)
        m_invalidLines.append(m_line);
}

// The bytes up to a UTF-8 sequence cut by their end (all of them when none is).
qsizetype completeUtf8Size(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (isContinuation(b))
            continue;
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp1251 };

} // namespace

void TextDecoding::LineSplitter::add(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0)
            throw ReadError::notText(m_lines.ceiling().path());
        if (c != u'\r' && c != u'\n')
            continue;
        const bool secondHalfOfCrLf = c == u'\n' && m_afterCr && i == start;
        m_afterCr = c == u'\r';
        if (!secondHalfOfCrLf) {
            m_line.append(text.sliced(start, i - start));
            m_lines.add(std::exchange(m_line, QString()));
        }
        start = i + 1;
    }
    if (start < text.size()) {
        m_afterCr = false;
        m_line.append(text.sliced(start));
        m_lines.ceiling().check(m_line.size());
    }
}

void TextDecoding::LineSplitter::finish()
{
    if (!m_line.isEmpty())
        m_lines.add(std::exchange(m_line, QString()));
}

QStringList TextDecoding::fileLines(const QString& path, QList<int>* undecodedLines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError::about(path, QStringLiteral("файл не найден или недоступен"));
    if (file.size() > kMaxTextFileSize)
        throw ReadError::tooMuchText(path);

    const QByteArray head = file.peek(3);
    Encoding encoding = Encoding::Cp1251;
    qint64 start = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8;
        start = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        encoding = Encoding::Utf16LE;
        start = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16BE;
        start = 2;
    } else {
        // Russian text in Windows-1251 is practically never UTF-8, so a survey of the bytes tells
        // the two apart; what Linux editors write by default is read as written, and one damaged
        // byte does not turn the rest of the file into other letters.
        Utf8Survey survey;
        QByteArray carried;
        while (!survey.hasNul()) {
            const QByteArray piece = carried + file.read(kPiece);
            const bool last = file.atEnd();
            carried = piece.sliced(survey.survey(piece, last));
            if (last)
                break;
        }
        if (survey.hasNul())
            throw ReadError::notText(path);
        if (survey.isUtf8() || survey.isMostlyUtf8()) {
            encoding = Encoding::Utf8;
            if (undecodedLines)
                *undecodedLines = survey.invalidLines();
        }
    }

    LineCollector lines(path);
    LineSplitter splitter(lines);
    if (!file.seek(start))
        throw ReadError::about(path, QStringLiteral("файл не найден или недоступен"));
    std::optional<QStringDecoder> utf16;
    if (encoding == Encoding::Utf16LE)
        utf16.emplace(QStringConverter::Utf16LE);
    else if (encoding == Encoding::Utf16BE)
        utf16.emplace(QStringConverter::Utf16BE);
    QByteArray carried;
    for (;;) {
        const QByteArray piece = carried + file.read(kPiece);
        const bool last = file.atEnd();
        carried.clear();
        if (encoding == Encoding::Utf8) {
            // Each piece whole, so that a sequence cut by the end of the file reads as U+FFFD, as
            // the survey counted it, instead of vanishing into a decoder's state.
            const qsizetype whole = last ? piece.size() : completeUtf8Size(piece);
            carried = piece.sliced(whole);
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                            QStringConverter::Flag::ConvertInitialBom);
            splitter.add(QString(utf8.decode(piece.first(whole))));
        } else if (utf16) {
            splitter.add(QString(utf16->decode(piece)));
        } else {
            splitter.add(fromCp1251(piece));
        }
        if (last)
            break;
    }
    splitter.finish();
    return lines.take();
}
