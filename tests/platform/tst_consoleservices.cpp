// The services of a tool without a display: everything said goes to a stream, nothing waits for a user.
#include "platform/system/consoleservices.h"

#include <QBuffer>
#include <QTest>

class TestConsoleServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messagesAreLines_data();
    void messagesAreLines();
    void nothingWaitsForAUser();
};

void TestConsoleServices::messagesAreLines_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("information") << int(MessageButtons::Ok) << int(MessageAnswer::No) << int(MessageAnswer::Ok)
                                 << "Вескора: Протокол сохранен. Спасибо!\n";
    QTest::newRow("question answered yes") << int(MessageButtons::YesNo) << int(MessageAnswer::Yes)
                                           << int(MessageAnswer::Yes) << "Вескора: Протокол сохранен. Спасибо! — да\n";
    QTest::newRow("question answered no") << int(MessageButtons::YesNo) << int(MessageAnswer::No)
                                          << int(MessageAnswer::No) << "Вескора: Протокол сохранен. Спасибо! — нет\n";
}

void TestConsoleServices::messagesAreLines()
{
    QFETCH(int, buttons);
    QFETCH(int, preset);
    QFETCH(int, answer);
    QFETCH(QString, line);
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    ConsoleMessages messages(MessageAnswer(preset), &out);
    Messages::setService(&messages);
    const MessageAnswer given = Messages::show(QStringLiteral("Вескора"), QStringLiteral("Протокол сохранен.\nСпасибо!"),
                                               MessageIcon::Information, MessageButtons(buttons));
    Messages::setService(nullptr);
    QCOMPARE(int(given), answer);
    QCOMPARE(QString::fromUtf8(out.data()), line);
}

void TestConsoleServices::nothingWaitsForAUser()
{
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    ConsoleMessages messages(MessageAnswer::No, &out);
    ConsoleFileDialogs dialogs;
    ConsoleInputBox input;
    ConsoleOpener opener;
    Messages::setService(&messages);
    FileDialogs::setService(&dialogs);
    InputBox::setService(&input);
    Opener::setService(&opener);

    QVERIFY(FileDialogs::openFileName(QStringLiteral("Открыть"), {}, QStringLiteral("Все (*)")).isEmpty());
    QVERIFY(FileDialogs::saveFileName(QStringLiteral("Сохранить"), {}, QStringLiteral("Все (*)")).isEmpty());
    QVERIFY(InputBox::ask(QStringLiteral("Перейти..."), QStringLiteral("Номер вопроса:"), QStringLiteral("1")).isNull());
    // Opening has no desktop to go to: the failure is said, as on a desktop without a viewer.
    QVERIFY(!Opener::open(QUrl(QStringLiteral("https://veskora.ru"))));
    QVERIFY2(QString::fromUtf8(out.data()).contains(QStringLiteral("https://veskora.ru")), out.data().constData());
    // Nor any application for a file made to be shown: the program shows it itself, or says so.
    QVERIFY(!Opener::hasApplicationFor(QStringLiteral("/tmp/Протокол.docx")));

    Opener::setService(nullptr);
    InputBox::setService(nullptr);
    FileDialogs::setService(nullptr);
    Messages::setService(nullptr);
}

QTEST_GUILESS_MAIN(TestConsoleServices)
#include "tst_consoleservices.moc"
