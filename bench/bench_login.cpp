// One login: finding the account, verifying its password's hash and logging the profile's event,
// beside the floor: the same statements through plain SQLite calls and the same verification by
// libsodium. Nearly all of it is the hash, which is meant to be slow.
#include "floor.h"
#include "ratioreporter.h"

#include "access/login.h"
#include "foundation/databasecreation.h"
#include "foundation/passwordhash.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sodium.h>

namespace {

// Answers Ok to every message, so no message shown during login waits for input.
class SilentMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString&, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

// The one account both benchmarks log in as; main stores it with the hash of this password.
const QString g_login = QStringLiteral("ivanov");
const QString g_password = QStringLiteral("Пароль 1");
QString g_path;

void loginProgram(benchmark::State& state)
{
    for (auto _ : state) {
        if (Login::logIn(g_login, g_password) != LoginRoute::User) {
            state.SkipWithError("the login was refused");
            break;
        }
    }
}

// Each iteration looks up the account, checks the stored hash with crypto_pwhash_str_verify (0
// means a match), then inserts the profile's log event.
void loginFloor(benchmark::State& state)
{
    FloorConnection floor(g_path);
    sqlite3_stmt* account = floor.prepare("SELECT * FROM Users WHERE Login=?1");
    sqlite3_stmt* event = floor.prepare("INSERT INTO Log (Event, Login) VALUES (?1, ?2)");
    const QByteArray login = g_login.toUtf8();
    const QByteArray password = g_password.toUtf8();
    const QByteArray text = QStringLiteral("Вход в профиль обычного пользователя").toUtf8();
    // The statement selects all columns, so the Parole column's index is found by name once,
    // before timing.
    int parole = 0;
    while (parole < sqlite3_column_count(account) &&
           qstrcmp(sqlite3_column_name(account, parole), "Parole") != 0)
        ++parole;
    for (auto _ : state) {
        bindText(account, 1, login);
        bool verified = false;
        // Every returned row is stepped through but only one is verified; with no row, verified
        // stays false and the benchmark is skipped.
        while (floor.step(account)) {
            if (!verified)
                verified = crypto_pwhash_str_verify(
                               reinterpret_cast<const char*>(sqlite3_column_text(account, parole)),
                               password.constData(), quint64(password.size())) == 0;
        }
        if (!verified) {
            state.SkipWithError("the floor's password was refused");
            break;
        }
        bindText(event, 1, text);
        bindText(event, 2, login);
        floor.exec(event);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SilentMessages messages;
    Messages::setService(&messages);
    // libsodium must be initialised before any verification; a failure ends the process with exit
    // code 1.
    if (sodium_init() < 0)
        return 1;
    QTemporaryDir dir;
    g_path = QDir(dir.path()).filePath(QStringLiteral("Veskora.mdb"));
    createDatabase(g_path, false);
    // The account with Status 'U' is the one loginProgram expects to reach LoginRoute::User.
    Database::instance().execute(
        QStringLiteral("INSERT INTO Users (Username, Login, Parole, Status) "
                       "VALUES ('Иванов Иван', :Login, :Parole, 'U')"),
        {{QStringLiteral("Login"), g_login}, {QStringLiteral("Parole"), PasswordHash::hash(g_password)}});

    // Both run on the wall clock in milliseconds for at least two seconds each, since one hash
    // verification takes most of an iteration.
    for (auto* login : {benchmark::RegisterBenchmark("Login/program", loginProgram),
                        benchmark::RegisterBenchmark("Login/floor", loginFloor)})
        login->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
    runWithFloors(argc, argv);
    Database::instance().disconnect();
    return 0;
}
