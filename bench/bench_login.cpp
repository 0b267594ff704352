// One login: finding the account and verifying its password's hash, with the profile's event.
#include "access/login.h"
#include "foundation/databasecreation.h"
#include "foundation/passwordhash.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class SilentMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString&, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

const QString g_login = QStringLiteral("ivanov");
const QString g_password = QStringLiteral("Пароль 1");

void logIn(benchmark::State& state)
{
    for (auto _ : state) {
        if (Login::logIn(g_login, g_password) != LoginRoute::User) {
            state.SkipWithError("the login was refused");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SilentMessages messages;
    Messages::setService(&messages);
    QTemporaryDir dir;
    createDatabase(QDir(dir.path()).filePath(QStringLiteral("Veskora.mdb")), false);
    Database::instance().execute(
        QStringLiteral("INSERT INTO Users (Username, Login, Parole, Status) "
                       "VALUES ('Иванов Иван', :Login, :Parole, 'U')"),
        {{QStringLiteral("Login"), g_login}, {QStringLiteral("Parole"), PasswordHash::hash(g_password)}});

    benchmark::RegisterBenchmark("Login/verify", logIn)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::instance().disconnect();
    return 0;
}
