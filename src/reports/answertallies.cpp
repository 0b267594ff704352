#include "reports/answertallies.h"
#include "foundation/textorder.h"

#include "platform/database/database.h"
#include "platform/system/progress.h"

#include <algorithm>
#include <limits>

namespace {

// The progress window hears of the reading this often: often enough to keep it painted,
// seldom enough to cost nothing beside the rows.
constexpr qint64 kRowsPerStep = 4096;

} // namespace

AnswerTallies::Question::Popular AnswerTallies::Question::popular() const
{
    Popular best;
    // Options come in their order: a later one wins only with more choices.
    for (const auto& [option, count] : choices) {
        if (count > best.count)
            best = {option, count};
    }
    return best;
}

QList<int> AnswerTallies::Question::mostChosen() const
{
    const qint64 most = popular().count;
    QList<int> options;
    if (most == 0)
        return options;
    for (const auto& [option, count] : choices) {
        if (count == most)
            options.append(option);
    }
    return options;
}

const AnswerTallies::Question& AnswerTallies::question(int num) const
{
    static const Question none;
    const auto found = m_questions.find(num);
    return found == m_questions.end() ? none : found->second;
}

qint64 AnswerTallies::runs() const
{
    qint64 most = 0;
    for (const auto& entry : m_questions)
        most = std::max(most, entry.second.answers);
    return most;
}

QList<int> AnswerTallies::optionNumbers(const QString& answerNum)
{
    QList<int> numbers;
    const QChar* c = answerNum.constData();
    const QChar* const end = c + answerNum.size();
    while (c < end) {
        while (c < end && *c == u' ')
            ++c;
        qint64 number = 0;
        bool any = false;
        while (c < end && *c >= u'0' && *c <= u'9') {
            number = std::min<qint64>(number * 10 + (c->unicode() - u'0'),
                                      qint64(std::numeric_limits<int>::max()) + 1);
            any = true;
            ++c;
        }
        if (any && number > 0 && number <= std::numeric_limits<int>::max())
            numbers.append(int(number));
        // Whatever follows the number up to the next ";" is not read.
        while (c < end && *c != u';')
            ++c;
        if (c < end)
            ++c;
    }
    return numbers;
}

int AnswerTallies::secondsOf(const QString& storedTime)
{
    // "HH:MM:SS" as the program stores a time of day; a date before it is passed over.
    const qsizetype space = storedTime.lastIndexOf(u' ');
    const QChar* c = storedTime.constData() + space + 1;
    const QChar* const end = storedTime.constData() + storedTime.size();
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (; c < end; ++c) {
        if (*c >= u'0' && *c <= u'9' && digits < 2) {
            parts[part] = parts[part] * 10 + (c->unicode() - u'0');
            ++digits;
        } else if (*c == u':' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else if (*c == u'.' && part == 2 && digits > 0) {
            break; // fractions of a second are not counted
        } else {
            return 0;
        }
    }
    if (part != 2 || digits == 0 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return 0;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

AnswerTallies AnswerTallies::read(int testId)
{
    AnswerTallies tallies;
    Progress progress;
    // Rows come by question number (the index serves the statement), so the question in hand
    // is mostly the one of the row before.
    Question* current = nullptr;
    int currentNum = 0;
    Database::instance().forEach(
        QStringLiteral("SELECT * FROM Statistic WHERE Test_ID=:Test_ID"),
        {{QStringLiteral("Test_ID"), testId}}, [&](const Query& row) {
            const int num = row.integer(QStringLiteral("Question_Num"));
            const int seconds = secondsOf(row.text(QStringLiteral("AnswerTime")));
            ++tallies.m_rows;
            tallies.m_seconds += seconds;
            if (tallies.m_rows % kRowsPerStep == 0)
                progress.setValue(int(std::min<qint64>(tallies.m_rows, std::numeric_limits<int>::max())));
            if (num < 1)
                return; // no question of the test
            if (!current || num != currentNum) {
                current = &tallies.m_questions[num];
                currentNum = num;
            }
            Question& q = *current;
            ++q.answers;
            q.seconds += seconds;
            if (row.boolean(QStringLiteral("Plus")))
                ++q.right;
            const qint64 score = row.integer(QStringLiteral("Score"));
            q.scoreSum += score;
            q.bestScore = q.bestScore ? std::max(*q.bestScore, score) : score;
            for (const int option : optionNumbers(row.text(QStringLiteral("Answer_Num"))))
                ++q.choices[option];
        });
    return tallies;
}

QStringList AnswerTallies::sortedTitles(const QString& sql)
{
    QStringList titles;
    for (Query query = Database::instance().open(sql); !query.eof(); query.next())
        titles.append(query.text(QStringLiteral("Title")));
    TextOrder::sort(titles);
    return titles;
}
