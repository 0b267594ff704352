#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <utility>

#include <memory>

/// A fresh database file from the schema in a temporary folder, connected as the process's
/// shared connection; the folder also serves as the executable's folder (config.ini), with the
/// application-data folder inside it. Removed with the object.
class TestDatabase
{
public:
    enum class Start {
        Empty,
        Demo,
        NoFile, // the folders only: path() names a file that is not there
    };

    explicit TestDatabase(bool demo = false);
    explicit TestDatabase(Start start);
    ~TestDatabase();

    /// The file's path, or on a server the database's address.
    QString path() const { return m_path; }
    /// True when the tests of this process run on the PostgreSQL server of the test scripts
    /// (VESKORA_TEST_ENGINE=postgresql, address in VESKORA_TEST_POSTGRESQL) instead of files.
    static bool onServer();
    static QString serverAddress();
    /// An empty database of this process on the test server, named after it and the suffix
    /// (made when missing, emptied when not), for tests that need a server whatever the engine
    /// they run on. Returns its address; the shared connection is left closed.
    static QString emptyServerDatabase(const QString& suffix);
    QString folder() const { return m_dir->path(); }

    /// A further empty database of the program at that path (relative to folder(), or absolute),
    /// folders made; the shared connection is left closed. Returns the file's full path.
    QString addDatabaseFile(const QString& path) const;
    /// config.ini where the program reads it, naming that database path, or holding exactly
    /// those bytes.
    static void writeConfig(const QString& databasePath);
    static void writeConfigText(const QByteArray& contents);
    /// Where the program takes its executable's and application-data folders from.
    static void useFolders(const QString& executable, const QString& appData);

    /// Inserts a row and returns its ID. Helpers for the common fixtures.
    int addUser(const QString& username, const QString& login, const QString& password,
                const QString& status = QStringLiteral("U"));
    int addTest(const QString& title, int type = 1, const QString& description = {}, int timeLimit = 0,
                int questionsCount = 0);
    void addTask(int userId, int testId);

    struct Option
    {
        QString text;
        bool plus = false;
        int score = 0;
    };
    /// A question with its options numbered 1, 2, ... in the order given; returns its ID.
    int addQuestion(int testId, int num, const QString& text, const QList<Option>& options);
    /// A test of the given type with questions numbered 1..count, each with the options given.
    int addTestWithQuestions(const QString& title, int type, int count, const QList<Option>& options);
    /// Sets columns of a test row, e.g. {{"NeedQuestions", 5}, {"RandomQuestions", true}}.
    static void setTest(int testId, const QList<std::pair<QString, QVariant>>& values);
    /// Makes every write the trigger timing names (e.g. "BEFORE INSERT ON Answers") fail with that
    /// message, on either engine, until removeFault().
    static void addFault(const QString& when, const QString& message);
    static void removeFault();
    /// Number of rows a statement returns.
    static int count(const QString& sql);
    /// Users.Parole as the tests compare it: a readable value, or a hash expected as it stands,
    /// unchanged; any other hash as "hash:" and the first password of the expected values (those
    /// written "hash:password") it verifies, or "hash:?" when none does. So an expectation says
    /// both that a password is hashed and which.
    static QString shownPassword(const QString& stored, const QStringList& expected);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

/// Skips a test of the database file itself (journal, locks, the file's identity) when the
/// tests run on the server.
#define VESKORA_FILE_ENGINE_ONLY()                                                                 \
    do {                                                                                           \
        if (TestDatabase::onServer())                                                              \
            QSKIP("a test of the database file");                                                  \
    } while (false)
