// Opening addresses and help pages: the message when nothing opens them, at once or later.
#include "platform/system/desktopservices.h"
#include "platform/system/opener.h"
#include "support/fakemessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedAtOnce_data();
    void refusedAtOnce();
    void desktopOpener_data();
    void desktopOpener();
    void quittingLetsTheOpenerGo();
    void applicationForAKindOfFile_data();
    void applicationForAKindOfFile();

private:
    /// An opener command that notes its argument beside itself and ends with the given status
    /// (or sleeps, for one that is still running).
    QString script(const QString& body)
    {
        // Each call rewrites the same opener.sh, so only the latest script exists. An empty path
        // comes back if the file cannot be written.
        const QString path = m_dir.filePath(QStringLiteral("opener.sh"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // The script saves its first argument, exactly as given, to the argument file, then runs
        // the body line. The body "exit 3", for example, ends it with status 3. The quotes around
        // %1 keep a path with spaces whole.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n")
                    .arg(m_dir.filePath(QStringLiteral("argument")), body)
                    .toUtf8());
        f.close();
        // Without the owner's execute bit the command could not be started.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QString argument() const
    {
        QFile f(m_dir.filePath(QStringLiteral("argument")));
        // This is empty when the file is absent, as when the command never started.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The tests count these direct children of the application as the opener's running commands.
    static QList<QProcess*> running() { return qApp->findChildren<QProcess*>(Qt::FindDirectChildrenOnly); }

    QTemporaryDir m_dir;
};

void TestOpener::refusedAtOnce_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("address");
    // The page need not exist, since the fake opener only records the address.
    const QString page = QDir::temp().filePath(QStringLiteral("help/admin_help/index.htm"));
    QTest::addRow("web site") << QUrl(QStringLiteral("https://veskora.ru/news")) << "https://veskora.ru/news";
    QTest::addRow("mail") << QUrl(QStringLiteral("mailto:support@veskora.ru")) << "mailto:support@veskora.ru";
    // For a local file, the message shows the native path, not the file URL.
    QTest::addRow("help page, by its own path")
        << QUrl::fromLocalFile(page) << QDir::toNativeSeparators(page);
}

void TestOpener::refusedAtOnce()
{
    QFETCH(QUrl, url);
    QFETCH(QString, address);
    FakeMessages messages;
    FakeOpener opener;
    // While the fake opens everything, open succeeds and no message appears.
    QVERIFY(Opener::open(url));
    QVERIFY(messages.shown.isEmpty());

    opener.opens = false;
    QVERIFY(!Opener::open(url));
    // Both calls reached the fake, so the address is listed twice. Only the failing one produced a
    // warning.
    QCOMPARE(opener.opened, (QList<QUrl>{url, url}));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.last().text, QStringLiteral("Не удалось открыть ") + address);
    QCOMPARE(messages.last().icon, MessageIcon::Warning);
}

void TestOpener::desktopOpener_data()
{
    QTest::addColumn<QString>("program"); // "script:" followed by the script's last line
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("passed"); // the argument the command got
    QTest::addColumn<bool>("failed");
    const QUrl page = QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("help/user_help/index.htm")));
    // The space shows how addresses are passed: a web address goes percent-encoded, with %20,
    // while a local page goes as its plain path.
    const QUrl site(QStringLiteral("https://veskora.ru/?q=a b"));
    QTest::addRow("opened") << "script:exit 0" << site << "https://veskora.ru/?q=a%20b" << false;
    QTest::addRow("help page opened, given as a path")
        << "script:exit 0" << page << page.toLocalFile() << false;
    QTest::addRow("nothing to open it") << "script:exit 3" << site << "https://veskora.ru/?q=a%20b" << true;
    // kill -9 $$ kills the script's own shell, so the command ends by a crash, not an exit status.
    // This must count as a failure too.
    QTest::addRow("the opener crashes") << "script:kill -9 $$" << page << page.toLocalFile() << true;
    // The program path does not exist, so nothing starts, no argument is written, and passed is
    // empty.
    QTest::addRow("no opener installed")
        << m_dir.filePath(QStringLiteral("missing/xdg-open")) << site << "" << true;
}

void TestOpener::desktopOpener()
{
    QFETCH(QString, program);
    QFETCH(QUrl, url);
    QFETCH(QString, passed);
    QFETCH(bool, failed);
    // Removing the file left by an earlier row keeps a stale argument from passing the comparison.
    QFile::remove(m_dir.filePath(QStringLiteral("argument")));
    FakeMessages messages;
    // mid(7) drops "script:", so "script:exit 3" gives the body "exit 3".
    DesktopOpener opener(program.startsWith(u"script:") ? script(program.mid(7)) : program);
    Opener::setService(&opener);

    // The window goes on at once; the answer comes when the command has ended.
    QVERIFY(Opener::open(url));
    // The command runs on its own, so no message can be shown yet.
    QVERIFY(messages.shown.isEmpty());
    // QTRY_VERIFY runs the event loop until no process is left, so the command's end is handled
    // inside this wait.
    QTRY_VERIFY(running().isEmpty());
    // The service is reset before the opener on the stack goes away.
    Opener::setService(nullptr);
    QCOMPARE(argument(), passed);
    QCOMPARE(messages.texts(),
             failed ? QStringList{QStringLiteral("Не удалось открыть ") + Opener::addressText(url)}
                    : QStringList());
}

void TestOpener::quittingLetsTheOpenerGo()
{
    FakeMessages messages;
    // exec replaces the shell with sleep, so the command keeps running for far longer than the
    // test.
    DesktopOpener opener(script(QStringLiteral("exec sleep 30")));
    Opener::setService(&opener);
    QVERIFY(Opener::open(QUrl(QStringLiteral("https://veskora.ru"))));
    // Waiting for the argument shows that the script has started.
    QTRY_COMPARE(argument(), QStringLiteral("https://veskora.ru"));
    QCOMPARE(running().size(), 1);
    QProcess* process = running().first();
    QTRY_COMPARE(process->state(), QProcess::Running); // the script may write before the start is reported

    // The program ends: the opener is not waited for, and its end is no failure to report.
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    // The process must already be stopped when the signal returns.
    QCOMPARE(process->state(), QProcess::NotRunning);
    // This delivers any events left by the stop, so a report of the command's end would appear now
    // if one were made.
    QCoreApplication::processEvents();
    Opener::setService(nullptr);
    QVERIFY(messages.shown.isEmpty());
}

void TestOpener::applicationForAKindOfFile_data()
{
    QTest::addColumn<QString>("program"); // "script:" followed by the script's last line
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("asked"); // the arguments the command got
    QTest::addColumn<bool>("known");
    // The script records all its arguments joined by spaces: the query, its word and the file's
    // MIME type.
    const QString word = QStringLiteral(
        "query default application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    QTest::addRow("document with an application")
        << "script:echo libreoffice-writer.desktop"
        << "/tmp/veskora-1/Протокол тестирования.docx" << word << true;
    QTest::addRow("sheet with an application")
        << "script:echo libreoffice-calc.desktop"
        << "/tmp/Сводная.XLSX"
        << "query default application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" << true;
    QTest::addRow("no application named") << "script:exit 0"
                                          << "/tmp/Протокол.docx" << word << false;
    // A reply of only spaces names no application.
    QTest::addRow("blank answer") << "script:echo '   '"
                                  << "/tmp/Протокол.docx" << word << false;
    // A name printed by a command that then fails does not count.
    QTest::addRow("the command fails") << "script:echo x.desktop; exit 4"
                                       << "/tmp/Протокол.docx" << word << false;
    // A missing program never runs, so no arguments file is written and asked is empty.
    QTest::addRow("no such command") << m_dir.filePath(QStringLiteral("missing/xdg-mime"))
                                     << "/tmp/Протокол.docx"
                                     << "" << false;
}

void TestOpener::applicationForAKindOfFile()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(QString, asked);
    QFETCH(bool, known);
    const QString arguments = m_dir.filePath(QStringLiteral("mime-arguments"));
    QFile::remove(arguments);
    QString mimeProgram = program;
    if (program.startsWith(u"script:")) {
        mimeProgram = m_dir.filePath(QStringLiteral("xdg-mime"));
        QFile f(mimeProgram);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "$*" records every argument, where the opener script saves only "$1".
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$*\" > '%1'\n%2\n")
                    .arg(arguments, program.mid(7))
                    .toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    FakeMessages messages;
    // Only the second program is run here, to ask which application handles the file's type.
    DesktopOpener opener(QStringLiteral("xdg-open"), mimeProgram);
    Opener::setService(&opener);
    QCOMPARE(Opener::hasApplicationFor(file), known);
    Opener::setService(nullptr);
    QFile f(arguments);
    // An empty string stands for a command that never ran.
    QCOMPARE(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString(), asked);
    // The answer is all: nothing is said.
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TestOpener)
#include "tst_opener.moc"
