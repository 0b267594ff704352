/*
 * Writes a session's test protocol into a TextDocument: a centred header, the session facts from
 * Results::session, one block per Protocol row in Num order, then the test's scales with their
 * values and interpretations. The answer loop collects each answer's points for a scored test
 * (type 2) and passes them to typeScales, so the scales have to come after the answers. show() and
 * saveAs() both build through write() and log the event only after the document was shown or
 * saved. show() turns a WriteError into a message, while saveAs() lets it propagate.
 */
#include "reports/protocol.h"

#include "foundation/eventlog.h"
#include "foundation/scoreword.h"
#include "platform/database/database.h"
#include "platform/office/textdocument.h"
#include "platform/office/writeerror.h"
#include "platform/system/messages.h"
#include "platform/system/progress.h"
#include "reports/results.h"
#include "scales/scales.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace {

const QString kBreak = QStringLiteral("\r\n");

// Bold is set before typing, so the weight stays in effect for text typed afterwards with
// document.typeText directly.
void typeText(TextDocument& document, const QString& text, bool bold)
{
    document.setBold(bold);
    document.typeText(text);
}

// A caption in bold and its value after it.
void typeFact(TextDocument& document, const QString& caption, const QString& value)
{
    typeText(document, caption, true);
    typeText(document, value, false);
}

// Test types other than 1, 2 or 3 give an empty name, so the caption stands with no value.
QString typeName(int testType)
{
    switch (testType) {
    case 1:
        return QStringLiteral("Аттестация");
    case 2:
        return QStringLiteral("Начисление баллов");
    case 3:
        return QStringLiteral("Опрос");
    default:
        return {};
    }
}

// The share of right answers in whole percent, truncated. A session that asked nothing has none.
qint64 percentage(qint64 right, qint64 asked)
{
    // Example: 7 right of 9 asked gives 700 / 9 = 77 percent.
    return asked > 0 ? right * 100 / asked : 0;
}

void typeScales(TextDocument& document, const SessionFacts& session, const QList<qint64>& points)
{
    Database& db = Database::instance();
    // The heading is typed only before the first scale, so a test without scales adds nothing
    // after the answers.
    bool headed = false;
    db.forEach(
        QStringLiteral("SELECT ID, Name, Formula FROM ScaleList WHERE Test_ID=:Test_ID ORDER BY Name, ID"),
        {{QStringLiteral("Test_ID"), session.testId}}, [&](const Query& scale) {
            if (!headed) {
                typeText(document, kBreak + kBreak, false);
                typeText(document, QStringLiteral("Обработка и интерпретация результатов теста"), true);
                typeText(document, kBreak + kBreak, false);
                headed = true;
            }
            const std::optional<qint64> value = Scales::sessionValue(scale.text(QStringLiteral("Formula")),
                                                                     points, session.questionsCountValue);
            typeText(document, scale.text(QStringLiteral("Name")) + QStringLiteral(" — "), true);
            // A formula that cannot be evaluated has no value to show and no range to fall into.
            if (!value) {
                typeText(document, kBreak, false);
                return;
            }
            // The value is followed by the matching score word and a line break before the
            // interpretation.
            typeText(document, QString::number(*value) + u' ' + scoreWord(*value) + kBreak, false);
            // Both ends belong to a range; of overlapping ranges the one starting first counts.
            db.forEach(
                QStringLiteral("SELECT ResultText FROM Scale WHERE ScaleList_ID=:ScaleList_ID "
                               "AND ToValue>=:Value AND FromValue<=:Value ORDER BY FromValue, ID LIMIT 1"),
                {{QStringLiteral("ScaleList_ID"), scale.integer(QStringLiteral("ID"))},
                 {QStringLiteral("Value"), qlonglong(*value)}},
                [&document](const Query& range) {
                    // At most one row arrives here; a value that falls in no range types no
                    // interpretation.
                    document.typeText(range.text(QStringLiteral("ResultText")) + kBreak + kBreak);
                });
        });
}

} // namespace

void SessionProtocol::write(TextDocument& document, int sessionId)
{
    const SessionFacts session = Results::session(sessionId);

    document.setSpaceAfter(0);
    document.setFontName(QStringLiteral("Times New Roman"));
    document.setFontSize(18);
    document.setColor(255);
    document.setAlignment(1);
    typeText(document, QStringLiteral("Протокол тестирования"), true);
    document.setFontSize(12);
    document.setColor(0);
    // A session that was not found keeps the "№ " caption with no number.
    typeText(document,
             kBreak + QStringLiteral("№ ") + (session.found ? QString::number(session.id) : QString()),
             false);
    typeText(document, kBreak, false);
    document.setAlignment(0);
    typeFact(document, kBreak + QStringLiteral("Пользователь: "), session.username);
    typeFact(document, kBreak + QStringLiteral("Наименование теста: "), session.title);
    typeFact(document, kBreak + QStringLiteral("Вид тестирования: "), typeName(session.testType));
    typeText(document, kBreak, false);
    typeFact(document, kBreak + QStringLiteral("Дата прохождения: "), session.date);
    typeFact(document, kBreak + QStringLiteral("Время начала тестирования: "), session.startTime);
    typeFact(document, kBreak + QStringLiteral("Время завершения тестирования: "), session.endTime);
    typeFact(document, kBreak + QStringLiteral("Имя учетной записи пользователя: "), session.windowsUsername);
    typeText(document, kBreak, false);
    typeFact(document, kBreak + QStringLiteral("Всего вопросов: "), session.questionsCount);
    // A time limit of 0 means none, and the bold line then takes the place of the limit fact.
    if (session.timeLimit != 0)
        typeFact(document, kBreak + QStringLiteral("Ограничение по времени: "),
                 QString::number(session.timeLimit) + QStringLiteral(" мин."));
    else
        typeText(document, kBreak + QStringLiteral("Без ограничений по времени"), true);
    typeFact(document, kBreak + QStringLiteral("Всего ответов: "), session.answeredQuestions);
    // Only an attestation (type 1) shows right answers and a percentage, and only a type-2 test
    // shows points; type 3 shows neither.
    if (session.testType == 1) {
        typeText(document, QStringLiteral(" (из них правильных: ") + session.rightAnswers + u')', false);
        typeFact(document, kBreak + QStringLiteral("Процент правильных ответов: "),
                 QString::number(percentage(session.rightAnswersValue, session.questionsCountValue)) + u'%');
    } else if (session.testType == 2) {
        typeFact(document, kBreak + QStringLiteral("Количество начисленных баллов: "), session.score);
    }
    typeText(document, kBreak, false);
    typeText(document, kBreak + QStringLiteral("ПРОТОКОЛ ОТВЕТОВ"), true);
    typeText(document, kBreak, true);

    // The points of the i-th answer in the order shown, for the scales' formulas; only a scored
    // test has any.
    QList<qint64> points;
    // The progress range is the question count, clamped at 0 so that a negative count cannot make
    // the range negative.
    Progress progress(qMax(session.questionsCountValue, 0));
    int answers = 0;
    Database::instance().forEach(
        QStringLiteral(
            "SELECT Num, Question, Answer, Plus, Score FROM Protocol WHERE Attestation_ID=:Attestation_ID "
            "ORDER BY Num"),
        {{QStringLiteral("Attestation_ID"), sessionId}}, [&](const Query& answer) {
            // Bold is still on when the question text is typed, so the question appears bold; the
            // answer caption switches bold off.
            typeText(document, kBreak + answer.text(QStringLiteral("Num")) + QStringLiteral(". "), true);
            document.typeText(answer.text(QStringLiteral("Question")));
            typeText(document, kBreak + QStringLiteral("Ответ: "), false);
            document.typeText(answer.text(QStringLiteral("Answer")));
            // The verdict colour is set just before the word, and the colour is reset to 0 after
            // every answer.
            if (session.testType == 1) {
                document.typeText(QStringLiteral(" / "));
                const bool right = answer.boolean(QStringLiteral("Plus"));
                document.setColor(right ? 16711680 : 255);
                document.typeText(right ? QStringLiteral("правильно") : QStringLiteral("неправильно"));
                document.typeText(kBreak);
            } else if (session.testType == 2) {
                // The score is read as an integer for the points and the score word, while the
                // stored text is typed as it stands.
                const int score = answer.integer(QStringLiteral("Score"));
                document.typeText(QStringLiteral(" / ") + answer.text(QStringLiteral("Score")) + u' ');
                // Points are gathered in the query's Num order, which is the order the scales'
                // formulas receive them in.
                points.append(score);
                document.typeText(scoreWord(score) + kBreak);
            }
            document.setColor(0);
            ++answers;
            // More answers than questions asked: a session written by another program.
            if (answers > session.questionsCountValue)
                progress.setMaximum(answers);
            progress.setValue(answers);
        });

    typeScales(document, session, points);
    document.setRangeStart();
}

bool SessionProtocol::show(int sessionId, const QString& username, const QString& title)
{
    // Only a WriteError is caught here; any other exception leaves show() without a message or a
    // log entry.
    try {
        TextDocument document;
        write(document, sessionId);
        document.show(QStringLiteral("Протокол тестирования"));
    } catch (const WriteError& e) {
        Messages::error(e.message());
        return false;
    }
    saveToLog(event(username, title));
    return true;
}

void SessionProtocol::saveAs(int sessionId, const QString& username, const QString& title,
                             const QString& path)
{
    TextDocument document;
    write(document, sessionId);
    document.saveAs(path);
    saveToLog(event(username, title));
}

QString SessionProtocol::event(const QString& username, const QString& title)
{
    // The event reads "Получение протокола тестирования пользователя " + user + " по тесту " +
    // title, with no quotes around either part.
    return QStringLiteral("Получение протокола тестирования пользователя ") + username +
           QStringLiteral(" по тесту ") + title;
}
