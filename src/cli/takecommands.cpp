// An ordinary user takes an assigned test without a window: the session engine of the test
// window, driven by a list of answers given beforehand.
#include "cli/command.h"

#include "access/currentuser.h"
#include "foundation/textorder.h"
#include "platform/system/random.h"
#include "testtaking/session.h"
#include "testtaking/tasklist.h"

#include <algorithm>
#include <optional>

namespace {

const QString kAnswers = QStringLiteral("answers");
const QString kSeed = QStringLiteral("seed");

/// One entry of the list: a skip, or the option numbers (Answers.Num) to check.
struct Entry
{
    bool skip = false;
    QList<int> nums;
};

/// The list as written, or a message saying which entry is wrong.
std::optional<QList<Entry>> parseAnswers(const QString& text, QString* error)
{
    if (text.trimmed().isEmpty()) {
        *error = QStringLiteral("Список ответов пуст.");
        return std::nullopt;
    }
    QList<Entry> entries;
    const QStringList items = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items.at(i).trimmed();
        const QString where = QStringLiteral("Ответ %1 (\"%2\"): ").arg(i + 1).arg(item);
        Entry entry;
        if (item.compare(QStringLiteral("skip"), Qt::CaseInsensitive) == 0) {
            entry.skip = true;
            entries << entry;
            continue;
        }
        for (const QString& part : item.split(QLatin1Char(';'))) {
            bool ok = false;
            const int num = part.trimmed().toInt(&ok);
            if (!ok || num < 1) {
                *error = where + QStringLiteral("ожидаются номера вариантов через \";\" или skip.");
                return std::nullopt;
            }
            if (entry.nums.contains(num)) {
                *error = where + QStringLiteral("вариант %1 указан дважды.").arg(num);
                return std::nullopt;
            }
            entry.nums << num;
        }
        entries << entry;
    }
    return entries;
}

/// What can be checked against the test before the session starts: option numbers no question
/// has, several options where one is allowed, and entries after the answer that ends the session.
QString checkAgainstTest(const QList<Entry>& entries, const Session::Plan& plan)
{
    int answers = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        if (answers == plan.questionCount)
            return QStringLiteral(
                       "Сеанс закончится после %1-го ответа, а в списке есть записи дальше (с %2-й).")
                .arg(plan.questionCount)
                .arg(i + 1);
        if (entry.skip)
            continue;
        for (const int num : entry.nums) {
            if (num > plan.highestOptionNum)
                return QStringLiteral("Ответ %1: ни у одного вопроса теста нет варианта %2.")
                    .arg(i + 1)
                    .arg(num);
        }
        if (entry.nums.size() > 1 && !plan.multiAnswer)
            return QStringLiteral("Ответ %1: в этом тесте выбирают только один вариант ответа.").arg(i + 1);
        ++answers;
    }
    return QString();
}

QString optionOrder(const QList<AnswerRow>& rows)
{
    QStringList nums;
    for (const AnswerRow& row : rows)
        nums << QString::number(row.num);
    return nums.join(QLatin1Char(';'));
}

int takeCommand(CommandContext& c)
{
    const QString title = c.arguments.at(0);
    if (!c.isSet(kAnswers)) {
        c.err << "Команда take: нужен список ответов --answers LIST.\n";
        return kUsage;
    }
    QString error;
    const std::optional<QList<Entry>> entries = parseAnswers(c.value(kAnswers), &error);
    if (!entries) {
        c.err << error << "\n";
        return kUsage;
    }
    std::optional<RepeatableRandom> seeded;
    if (c.isSet(kSeed)) {
        bool ok = false;
        const uint seed = c.value(kSeed).trimmed().toUInt(&ok);
        if (!ok) {
            c.err << "Зерно --seed должно быть целым числом от 0 до 4294967295.\n";
            return kUsage;
        }
        seeded.emplace(seed);
    }

    // Only what the task window would offer this account: an open assignment of the test.
    const CurrentUser& user = currentUser();
    const QStringList open = TaskList::openTitles(user.username);
    const auto listed = std::find_if(open.cbegin(), open.cend(),
                                     [&title](const QString& t) { return TextOrder::equal(t, title); });
    if (listed == open.cend()) {
        c.err << "Тест \"" << title << "\" не назначен учетной записи " << user.login
              << " или уже пройден.\n";
        return kFailed;
    }
    const TaskList::Description test = TaskList::describe(*listed);
    if (!test.found) {
        c.err << TaskList::vanishedMessage(*listed) << "\n";
        return kFailed;
    }
    const QString mistake = checkAgainstTest(*entries, Session::plan(test.testId));
    if (!mistake.isEmpty()) {
        c.err << mistake << "\n";
        return kUsage;
    }

    // The shuffles draw from the seeded generator for this run only.
    struct RandomScope
    {
        explicit RandomScope(RandomService* service)
        {
            if (service)
                Random::setService(service);
        }
        ~RandomScope() { Random::setService(nullptr); }
    } randomScope(seeded ? &*seeded : nullptr);

    Session session;
    // The first question is shown while the session starts, before its ID is printed.
    QStringList shown;
    bool started = false;
    QObject::connect(&session, &Session::questionShown, [&] {
        shown << QString::number(session.position()) + QLatin1Char('\t') +
                     QString::number(session.questionNum()) + QLatin1Char('\t') + optionOrder(session.rows());
        if (started) {
            c.out << shown.takeFirst() << "\n";
            c.out.flush();
        }
    });
    std::optional<Session::EndReason> endReason;
    QObject::connect(&session, &Session::ending,
                     [&endReason](Session::EndReason reason) { endReason = reason; });

    if (!session.start(test.testId, *listed, user.id, user.login))
        return kFailed; // the engine's message is out; nothing was written
    started = true;
    c.out << session.sessionId() << "\n";
    for (const QString& line : std::as_const(shown))
        c.out << line << "\n";
    shown.clear();
    c.out.flush();
    // Without a window there is no waiting panel: the time runs from the start, and the answers
    // come at once.
    session.startCountdown();

    qsizetype next = 0;
    for (; next < entries->size() && session.isRunning(); ++next) {
        const Entry& entry = entries->at(next);
        if (entry.skip) {
            session.skip();
            continue;
        }
        const QList<AnswerRow> rows = session.rows();
        for (const int num : entry.nums) {
            const bool offered = std::any_of(rows.cbegin(), rows.cend(),
                                             [num](const AnswerRow& row) { return row.num == num; });
            if (!offered) {
                session.leaveUnfinished();
                c.err << "Ответ " << next + 1 << ": у вопроса " << session.questionNum() << " нет варианта "
                      << num << "; сеанс " << session.sessionId() << " оставлен незавершенным.\n";
                return kFailed;
            }
        }
        for (int r = 0; r < rows.size(); ++r) {
            if (entry.nums.contains(rows.at(r).num))
                session.toggle(r);
        }
        if (!session.answer()) {
            if (!session.isRunning())
                break; // the time ran out: the engine has closed the session
            // The engine has said why; as in the window, the session can only be left.
            session.leaveUnfinished();
            c.err << "Ответ " << next + 1 << " не удалось записать; сеанс " << session.sessionId()
                  << " оставлен незавершенным, записанные ответы (" << session.answeredCount() << ") сохранены.\n";
            return kFailed;
        }
    }

    if (session.isRunning()) {
        session.leaveUnfinished();
        c.err << "Список ответов кончился: сеанс " << session.sessionId() << " оставлен незавершенным.\n";
        return kDone;
    }
    if (!session.isClosed()) {
        // The engine has said why the end could not be written; nothing may read as saved.
        c.err << "Сеанс " << session.sessionId() << " не завершен: его окончание не записано; ответов записано: "
              << session.answeredCount() << ".\n";
        return kFailed;
    }
    if (endReason == Session::EndReason::Completed)
        return kDone;
    // Timed out, or a question could not be asked: the engine ended the session with what was
    // answered and said why.
    c.err << "Сеанс " << session.sessionId()
          << " завершен досрочно; ответов записано: " << session.answeredCount()
          << ", из списка не использовано: " << entries->size() - next << ".\n";
    return kFailed;
}

} // namespace

QList<Command> takeCommands()
{
    return {
        {QStringLiteral("take"),
         QStringLiteral("TITLE --answers LIST [--seed N]"),
         QStringLiteral(
             "Пройти назначенный тест без окна, отвечая по списку. Выводит номер сеанса, затем по строке на "
             "каждый показ вопроса: позиция, номер вопроса (Num) и порядок вариантов (их Num через \";\")."),
         Access::OrdinaryUser,
         1,
         1,
         {QCommandLineOption(
              kAnswers,
              QStringLiteral("Ответы по порядку показов через запятую: номера вариантов (Answers.Num, "
                             "несколько — через \";\") или skip, чтобы пропустить вопрос. Если список "
                             "кончится раньше, сеанс останется незавершенным."),
              QStringLiteral("LIST")),
          QCommandLineOption(
              kSeed,
              QStringLiteral("Зерно случайного порядка вопросов и вариантов (0–4294967295): с одним "
                             "зерном порядок повторяется."),
              QStringLiteral("N"))},
         takeCommand},
    };
}
