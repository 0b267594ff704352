// The desktop's message box shows what it is given as text, never as markup.
#include "platform/system/desktopservices.h"
#include "support/child.h"
#include "support/modal.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class TestDesktopMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataInAMessageStaysText();
};

void TestDesktopMessages::dataInAMessageStaysText()
{
    // A picture far taller than two lines of text, named by a test title and by a user name.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("a.png"));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    // The text carries real markup: a link to the saved picture's file URL and an img tag with its
    // path. A label that read rich text would hide both tags and lay out the 400×300 image.
    const QString text = QStringLiteral("Тест \"<a href=\"%1\">Охрана труда</a>\" удалён.\n"
                                        "Пользователь <img src=\"%2\"> вышел.")
                             .arg(QUrl::fromLocalFile(picture).toString(), picture);

    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    int height = -1, lineSpacing = 0;
    // The callback runs while the box is modal, before show returns. It copies what the label
    // holds into variables captured by reference, then clicks a button so show can return.
    whenModal(this, QString(), [&](QDialog* box) {
        auto* label = child<QLabel>(box, QStringLiteral("qt_msgbox_label"));
        // If the label is not found, format stays AutoText and height stays -1, so the checks
        // below fail instead of this code crashing.
        if (label) {
            format = label->textFormat();
            shown = label->text();
            height = label->sizeHint().height();
            lineSpacing = label->fontMetrics().lineSpacing();
        }
        box->findChild<QDialogButtonBox*>()->buttons().first()->click();
    });
    DesktopMessages messages;
    // The caption holds tags too.
    QCOMPARE(messages.show(QStringLiteral("<b>Вескора</b>"), text, MessageIcon::Information, MessageButtons::Ok),
             MessageAnswer::Ok);

    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
    // A plain-text label counts the newline as a line break, so its size hint spans at least two
    // line spacings.
    QVERIFY2(height >= 2 * lineSpacing, "the line break is kept");
    // The picture is 300 pixels tall, so a label that loaded it would be at least that high.
    QVERIFY2(height < 300, "the picture is not loaded");
}

QTEST_MAIN(TestDesktopMessages)
#include "tst_desktopmessages.moc"
