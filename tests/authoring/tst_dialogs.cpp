/*
 * Drives the title, properties and open-test dialogs through simulated keys, clicks, wheel turns
 * and window events, and checks what each dialog shows, returns, and whether it closes accepted or
 * rejected. Widgets are found by object name through child. Data reaches the dialogs through
 * prepare calls, setProperties, or title, description and acceptor callbacks given as lambdas,
 * several of which capture locals by reference. valuesOf and shownValues write a property set and
 * the fields' display in one "description|checks|time|count" form, so both compare against one
 * expected string. CancelFirstStyle is installed only inside confirmBeforeCancel, where a scope
 * guard restores the desktop style.
 */
#include "authoring/edittitleform.h"
#include "authoring/opentestform.h"
#include "authoring/propertiesform.h"
#include "support/child.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

#include <memory>

namespace {

// Types any text, letter by letter, as the keyboard would (QTest::keyClicks knows Latin-1 only).
void typeText(QWidget* widget, const QString& text)
{
    // Sends one click per character. The key code is the upper-cased character, the form Qt uses
    // for letter keys, while the event text carries the character as typed, which is what the
    // field inserts.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// "description|checks|time|count", from the dialog's values and from what its fields show.
QString valuesOf(const TestProperties& p)
{
    // The flags follow the order questions, answers, several right answers. For example,
    // description "Описание" with only randomAnswers set, 1440 and 5000 gives
    // "Описание|010|1440|5000".
    return p.description + u'|' + flag(p.randomQuestions) + flag(p.randomAnswers) + flag(p.multiAnswer) +
           u'|' + QString::number(p.timeLimit) + u'|' + QString::number(p.needQuestions);
}

QString shownValues(QWidget& form)
{
    // Spin boxes are read through text(), the number as displayed, so a clamped value appears here
    // as the field shows it. A fresh form gives "|000|0|0".
    return child<QPlainTextEdit>(form, "DescriptionEdit")->toPlainText() + u'|' +
           flag(child<QCheckBox>(form, "RandomQuestionsCheck")->isChecked()) +
           flag(child<QCheckBox>(form, "RandomAnswersCheck")->isChecked()) +
           flag(child<QCheckBox>(form, "MultiAnswerCheck")->isChecked()) + u'|' +
           child<QSpinBox>(form, "TimeLimitEdit")->text() + u'|' +
           child<QSpinBox>(form, "NeedQuestionsEdit")->text();
}

// A description long enough to need the panel's scroll bar.
QString longDescription(const QString& title)
{
    // The 200 repeated lines make the text far taller than the description panel.
    return QStringLiteral("<b>Вид теста:</b> Опрос<br><br>") + title +
           QStringLiteral("<br>строка").repeated(200);
}

// A desktop that puts the cancelling button of a row first, as GNOME does.
class CancelFirstStyle : public QProxyStyle
{
public:
    // Starts from a style made from the current style's name, so everything except the button
    // layout follows the desktop.
    CancelFirstStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // Only the dialog button layout hint is changed. With GnomeLayout, a plain button box puts
        // Cancel before OK.
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

// Each slot builds its own dialog and finds its widgets by object name. Each _data slot fills the
// named columns that the slot of the same name fetches.
class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editTitlePrepared_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("title");
        QTest::addColumn<TestType>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("okCaption");

        // The create row expects an empty title and Attestation, whatever the dialog held before.
        QTest::addRow("create") << false << QString() << TestType::Attestation << QStringLiteral("Создание теста")
                                << QStringLiteral("Создать");
        const QString renaming = QStringLiteral("Переименование теста");
        const QString renameOk = QStringLiteral("Переименовать");
        QTest::addRow("rename attestation")
            << true << QStringLiteral("Охрана труда") << TestType::Attestation << renaming << renameOk;
        QTest::addRow("rename scored")
            << true << QStringLiteral("Профпригодность") << TestType::Scored << renaming << renameOk;
        QTest::addRow("rename survey")
            << true << QStringLiteral("Анкета «Климат»") << TestType::Survey << renaming << renameOk;
    }

    void editTitlePrepared()
    {
        QFETCH(bool, rename);
        QFETCH(QString, title);
        QFETCH(TestType, type);
        QFETCH(QString, caption);
        QFETCH(QString, okCaption);

        EditTitleForm form;
        auto* edit = child<QLineEdit>(form, "TitleEdit");
        const QList<QRadioButton*> radios = {child<QRadioButton>(form, "AttestationRadio"),
                                             child<QRadioButton>(form, "ScoredRadio"),
                                             child<QRadioButton>(form, "SurveyRadio")};
        // The dialog is reused: leave it in the other mode, with the user's traces, before preparing.
        rename ? form.prepareCreate() : form.prepareRename(QStringLiteral("Прежний"), TestType::Survey);
        form.show();
        typeText(edit, QStringLiteral("Набранное"));
        // The radios are enabled only in create mode, which is the leftover mode when the real
        // case is a rename. The Survey click there must not survive into the rename.
        if (rename)
            radios[2]->click();
        // Closed by rejecting, as a user cancelling would, so the next prepare runs on a dialog
        // that has been shown and dismissed.
        form.reject();

        rename ? form.prepareRename(title, type) : form.prepareCreate();
        form.show();

        QCOMPARE(form.mode(), rename ? EditTitleForm::Mode::Rename : EditTitleForm::Mode::Create);
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(child<QPushButton>(form, "OKBtn")->text(), okCaption);
        QCOMPARE(form.title(), title);
        QCOMPARE(form.testType(), type);
        for (int i = 0; i < radios.size(); ++i) {
            // When renaming, all three radios are disabled, so the type cannot change. When
            // creating, they are enabled.
            QCOMPARE(radios[i]->isEnabled(), !rename);
            // Radio index i stands for the stored value i + 1. Scored, at index 1, must be checked
            // exactly when toStored(type) is 2.
            QCOMPARE(radios[i]->isChecked(), i + 1 == toStored(type));
        }
        // The title edit has the focus, so typing can start at once.
        QCOMPARE(form.focusWidget(), edit);
        QVERIFY(form.isModal());
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QVERIFY(form.minimumSize() == form.maximumSize());
    }

    void editTitleAcceptor()
    {
        EditTitleForm form;
        QList<QPair<QString, TestType>> calls;
        bool answer = false;
        // The acceptor records each call and returns answer, which decides whether OK may close
        // the dialog.
        form.setAcceptor([&](const QString& title, TestType type) {
            calls.append({title, type});
            return answer;
        });
        auto* ok = child<QPushButton>(form, "OKBtn");

        form.prepareCreate();
        form.show();
        typeText(child<QLineEdit>(form, "TitleEdit"), QStringLiteral("Новый тест"));
        child<QRadioButton>(form, "ScoredRadio")->click();
        // answer is false, so OK passes the typed title and chosen type to the acceptor, but the
        // dialog stays open with the title kept.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(calls, (QList<QPair<QString, TestType>>{{QStringLiteral("Новый тест"), TestType::Scored}}));
        QVERIFY(form.isVisible());
        QCOMPARE(form.title(), QStringLiteral("Новый тест"));

        answer = true;
        // With answer true, the second OK calls the acceptor again and closes the dialog as
        // accepted.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(calls.size(), 2);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));

        // "Отмена" and Esc leave without asking.
        form.prepareCreate();
        form.show();
        QTest::mouseClick(child<QPushButton>(form, "CancelBtn"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        // Still two calls: neither Cancel nor Esc reached the acceptor.
        QCOMPARE(calls.size(), 2);
    }

    void propertiesRoundTrip_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("checks"); // questions, answers, several right answers
        QTest::addColumn<int>("timeLimit");
        QTest::addColumn<int>("needQuestions");
        QTest::addColumn<QString>("numbers"); // as shown and given back
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");

        const QString apply = QStringLiteral("ApplyBtn");
        const int applied = QDialog::Accepted;
        QTest::addRow("nothing set, applied")
            << QString() << QStringLiteral("000") << 0 << 0 << QStringLiteral("0|0") << apply << applied;
        // The description keeps its line break, and its tags stay as plain characters.
        QTest::addRow("questions shuffled, closed")
            << QStringLiteral("Первая строка\n<b>не разметка</b>") << QStringLiteral("100") << 45 << 20
            << QStringLiteral("45|20") << QStringLiteral("CloseBtn") << int(QDialog::Rejected);
        // The numbers come back clamped: 2000 becomes 1440 and 9000 becomes 5000. In the next row,
        // negative values become 0.
        QTest::addRow("answers shuffled, beyond the ranges")
            << QStringLiteral("Описание") << QStringLiteral("010") << 2000 << 9000
            << QStringLiteral("1440|5000") << apply << applied;
        QTest::addRow("several answers, below the ranges")
            << QString() << QStringLiteral("001") << -5 << -1 << QStringLiteral("0|0") << apply << applied;
    }

    void propertiesRoundTrip()
    {
        QFETCH(QString, description);
        QFETCH(QString, checks);
        QFETCH(int, timeLimit);
        QFETCH(int, needQuestions);
        QFETCH(QString, numbers);
        QFETCH(QString, button);
        QFETCH(int, result);

        PropertiesForm form;
        // A form never given values shows an empty description, no checks and zeros.
        QCOMPARE(shownValues(form), QStringLiteral("|000|0|0"));
        // The fields follow valuesOf's order: description, the three flags from checks, time
        // limit, question count.
        form.setProperties(
            {description, checks[0] == u'1', checks[1] == u'1', checks[2] == u'1', timeLimit, needQuestions});
        form.show();
        // The third row, for example, expects "Описание|010|1440|5000".
        const QString expected = description + u'|' + checks + u'|' + numbers;
        QCOMPARE(shownValues(form), expected);
        // properties() returns the clamped numbers the fields show, not the ones passed in.
        QCOMPARE(valuesOf(form.properties()), expected);
        // Apply holds the focus when the form opens.
        QCOMPARE(form.focusWidget(), child<QPushButton>(form, "ApplyBtn"));
        QVERIFY(form.minimumSize() == form.maximumSize());

        // ApplyBtn closes the form accepted and CloseBtn closes it rejected, as the result column
        // expects.
        QTest::mouseClick(child<QPushButton>(form, qPrintable(button)), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), result);
    }

    void propertiesNumberKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("shown");

        const QString time = QStringLiteral("TimeLimitEdit");
        const QString count = QStringLiteral("NeedQuestionsEdit");
        const QList<int> none;
        const QList<int> erasing = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_End, Qt::Key_Backspace};
        const QList<int> up = {Qt::Key_Up, Qt::Key_Up};

        // Letters never enter a number field, so 45 stays.
        QTest::addRow("letters") << time << 45 << QStringLiteral("абвxyz") << none << QStringLiteral("45");
        QTest::addRow("backspace and delete") << count << 20 << QString() << erasing << QStringLiteral("20");
        QTest::addRow("signs and spaces")
            << count << 20 << QStringLiteral("-+ .,") << none << QStringLiteral("20");
        // Digits are kept and the letters between them dropped, giving 12.
        QTest::addRow("digits among letters")
            << time << 0 << QStringLiteral("1а2b") << none << QStringLiteral("12");
        QTest::addRow("up to the limit")
            << time << 0 << QStringLiteral("1440") << none << QStringLiteral("1440");
        // Typing 1441 stops at 144, because the fourth digit would pass the time field's maximum
        // of 1440.
        QTest::addRow("past the limit")
            << time << 0 << QStringLiteral("1441") << none << QStringLiteral("144");
        // From 1439, the first Up reaches 1440 and the second is held at the maximum.
        QTest::addRow("arrows stop at the limit")
            << time << 1439 << QString() << up << QStringLiteral("1440");
    }

    void propertiesNumberKeys()
    {
        QFETCH(QString, field);
        QFETCH(int, start);
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, shown);

        PropertiesForm form;
        TestProperties values;
        // Both fields get the start value, so each row can name either field.
        values.timeLimit = values.needQuestions = start;
        form.setProperties(values);
        form.show();
        auto* spin = child<QSpinBox>(form, qPrintable(field));
        spin->setFocus();
        // Typing replaces the whole number, as after a click into a fresh field.
        spin->selectAll();
        typeText(spin, typed);
        for (int key : keys)
            QTest::keyClick(spin, Qt::Key(key));
        QCOMPARE(spin->text(), shown);
        const TestProperties out = form.properties();
        // properties() must agree with the text, for example 12 after typing "1а2b".
        QCOMPARE(field == QStringLiteral("TimeLimitEdit") ? out.timeLimit : out.needQuestions, shown.toInt());
    }

    void openTestRefilledOnShow()
    {
        OpenTestForm form;
        // These titles are not in alphabetical order, and the list must show them as given, so the
        // form keeps the provider's order.
        QStringList titles = {QStringLiteral("Охрана труда"), QStringLiteral("Ёлочные игрушки"),
                              QStringLiteral("Безопасность")};
        // The provider captures titles by reference, so each show below sees the list assigned
        // just before it.
        form.setTitlesProvider([&] { return titles; });
        form.setDescriptionProvider([](const QString& title) { return title; });
        auto* list = child<QListWidget>(form, "TitleList");
        auto* view = child<QTextBrowser>(form, "DescriptionView");
        auto* status = child<QLabel>(form, "StatusLine");

        // Three openings: three titles, then one, then none.
        for (const QStringList& next : {titles, QStringList{QStringLiteral("Анкета")}, QStringList()}) {
            titles = next;
            form.show();
            QStringList shown;
            for (int row = 0; row < list->count(); ++row)
                shown << list->item(row)->text();
            QCOMPARE(shown, titles);
            // The status line counts the titles, 0 on the empty pass.
            QCOMPARE(status->text(), QStringLiteral("Всего тестов: %1").arg(titles.size()));
            QCOMPARE(form.focusWidget(), list);
            // The focused list's current item is its selected one, described at once; the
            // selection and description of the last opening are gone.
            QCOMPARE(form.selectedTitle(), titles.value(0));
            // value(0) is an empty string on the empty pass, where no row is current.
            QCOMPARE(list->currentRow(), titles.isEmpty() ? -1 : 0);
            // The description provider echoes the title, so the panel shows the current row's
            // title.
            QCOMPARE(view->toPlainText(), titles.value(0));
            // Leave a selection and a description behind for the next opening to clear.
            if (titles.size() > 1) {
                // Row 1 is left current, so the next opening must move back to row 0 and replace
                // "Ёлочные игрушки" with its own first description.
                list->setCurrentRow(1);
                QCOMPARE(view->toPlainText(), titles.at(1));
            }
            // Rejected before the next show refills the dialog.
            form.reject();
        }
    }

    void openTestDescription()
    {
        OpenTestForm form;
        const QStringList titles = {QStringLiteral("Анкета"), QStringLiteral("Техника безопасности")};
        form.setTitlesProvider([&] { return titles; });
        QStringList asked;
        // Records each title asked for. The first title gets a short text and the second the long
        // one.
        form.setDescriptionProvider([&](const QString& title) {
            asked << title;
            return title == titles[0] ? QStringLiteral("<b>Вид теста:</b> Опрос<br>")
                                      : longDescription(title);
        });
        form.show();
        auto* list = child<QListWidget>(form, "TitleList");
        auto* view = child<QTextBrowser>(form, "DescriptionView");
        QScrollBar* bar = view->verticalScrollBar();

        // Clicks the centre of the first row, as a user would, rather than setting the current
        // row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // Showing the dialog and clicking its already current first row asked the provider only
        // once.
        QCOMPARE(asked, QStringList{titles[0]});
        QCOMPARE(form.selectedTitle(), titles[0]);
        // The HTML is rendered: the tags are gone and the line break tag becomes a newline.
        QCOMPARE(view->toPlainText(), QStringLiteral("Вид теста: Опрос\n"));
        QTextCursor cursor(view->document());
        // Position 1 falls inside the bold "Вид теста:" run.
        cursor.setPosition(1);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        // The panel's base colour is fixed at RGB 242, 241, 238.
        QCOMPARE(view->palette().color(QPalette::Base), QColor(242, 241, 238));
        // The short text wraps at 289. Once the long text overflows below, the wrap width is 273,
        // 16 less.
        QCOMPARE(view->lineWrapColumnOrWidth(), 289);
        QVERIFY(list->isEnabled());

        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        // Down moved to the second row and asked for its description once, so asked now equals
        // titles.
        QCOMPARE(asked, titles);
        QCOMPARE(form.selectedTitle(), titles[1]);
        QVERIFY(view->toPlainText().startsWith(QStringLiteral("Вид теста: Опрос")));
        // A maximum above 100 leaves room for the wheel steps below.
        QVERIFY(bar->maximum() > 100);
        QCOMPARE(view->lineWrapColumnOrWidth(), 273);
        // The arrows keep walking the list; pointing at the panel hands it the keyboard.
        QCOMPARE(form.focusWidget(), list);
        // Moving the pointer over the panel, without a click, hands it the focus.
        QTest::mouseMove(view->viewport(), view->viewport()->rect().center());
        QCOMPARE(form.focusWidget(), view);

        // One wheel notch is 50 pixels, down for a turn towards the user.
        auto turn = [&](int delta) {
            const QPointF at = view->viewport()->rect().center();
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent straight to the viewport, which is where the text browser receives wheel
            // events.
            QApplication::sendEvent(view->viewport(), &wheel);
        };
        turn(-120);
        turn(-120);
        // Two notches towards the user scroll 2 × 50 = 100.
        QCOMPARE(bar->value(), 100);
        turn(120);
        // One notch back gives 100 − 50 = 50.
        QCOMPARE(bar->value(), 50);

        // A new selection starts reading from the top.
        list->setCurrentRow(0);
        // Row 0 is chosen first, so choosing row 1 is a real change of the current row.
        list->setCurrentRow(1);
        QCOMPARE(bar->value(), 0);
    }

    void openTestKeepsTheKeyboardUnderARestingPointer()
    {
        // Ctrl+O with the pointer resting where the description will appear.
        OpenTestForm form;
        const QStringList titles = {QStringLiteral("Анкета"), QStringLiteral("Охрана труда")};
        form.setTitlesProvider([&] { return titles; });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* list = child<QListWidget>(form, "TitleList");
        auto* view = child<QTextBrowser>(form, "DescriptionView");
        // What the window system tells a window that appears under the pointer.
        const QPoint rest = QCursor::pos();
        const QPointF local = view->viewport()->mapFromGlobal(QPointF(rest));
        QEnterEvent enter(local, local, QPointF(rest));
        // An Enter and a Move with no motion by the user must leave the focus on the list, unlike
        // the real pointer move in openTestDescription.
        QApplication::sendEvent(view->viewport(), &enter);
        QMouseEvent move(QEvent::MouseMove, local, local, QPointF(rest), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QCOMPARE(form.focusWidget(), list);

        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // Down, then Return, opens the second title.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.selectedTitle(), titles.at(1));
    }

    void openTestDescriptionLoadsNoFiles()
    {
        // The temporary directory and the picture in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        // A real 400 × 300 picture on disk, referenced from the description by a file URL.
        const QString picture = dir.filePath(QStringLiteral("a.png"));
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        OpenTestForm form;
        form.setTitlesProvider([] { return QStringList{QStringLiteral("Схемы")}; });
        form.setDescriptionProvider([&](const QString&) {
            return QStringLiteral("Схема: <img src=\"%1\">").arg(QUrl::fromLocalFile(picture).toString());
        });
        form.show();
        child<QListWidget>(form, "TitleList")->setCurrentRow(0);
        auto* view = child<QTextBrowser>(form, "DescriptionView");
        QCOMPARE(view->toPlainText().left(6), QStringLiteral("Схема:"));
        // A document height under the picture's 300 pixels shows the image was not loaded from the
        // file.
        QVERIFY(view->document()->size().height() < 300);
    }

    void openTestOpening_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");

        // row -1 means no selection: setCurrentRow(-1) clears it before Open is clicked, and the
        // dialog must stay open.
        QTest::addRow("Открыть without a selection") << -1 << QStringLiteral("button") << false;
        QTest::addRow("Открыть with a selection") << 1 << QStringLiteral("button") << true;
        QTest::addRow("Enter with a selection") << 1 << QStringLiteral("enter") << true;
        QTest::addRow("double click on a title") << 2 << QStringLiteral("double click") << true;
        // The keyboard alone, straight after opening.
        QTest::addRow("Enter at once opens the first title") << 0 << QStringLiteral("keys:enter") << true;
        // After "keys:" comes a space-separated list of key names, looked up below.
        QTest::addRow("Down, Enter") << 1 << QStringLiteral("keys:down enter") << true;
    }

    void openTestOpening()
    {
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(bool, accepted);

        OpenTestForm form;
        const QStringList titles = {QStringLiteral("Анкета"), QStringLiteral("Охрана труда"),
                                    QStringLiteral("Пожарная безопасность")};
        form.setTitlesProvider([&] { return titles; });
        form.show();
        auto* list = child<QListWidget>(form, "TitleList");
        if (how == QStringLiteral("double click")) {
            const QPoint at = list->visualItemRect(list->item(row)).center();
            // As the system delivers it: a click, then the second press as a double click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else if (how.startsWith(QStringLiteral("keys:"))) {
            const QHash<QString, Qt::Key> keys = {{QStringLiteral("enter"), Qt::Key_Return},
                                                  {QStringLiteral("down"), Qt::Key_Down}};
            // Waits until the dialog is active, as it is straight after opening, before pressing
            // keys.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            // mid(5) drops the five characters of "keys:", so "keys:down enter" presses Down, then
            // Return.
            for (const QString& key : how.mid(5).split(u' '))
                QTest::keyClick(list, keys.value(key));
        } else {
            list->setCurrentRow(row);
            if (how == QStringLiteral("enter"))
                QTest::keyClick(list, Qt::Key_Return);
            else
                QTest::mouseClick(child<QPushButton>(form, "OpenBtn"), Qt::LeftButton);
        }
        // An accepted dialog closes. Open without a selection leaves it visible.
        QCOMPARE(form.isVisible(), !accepted);
        if (accepted) {
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // Read only when accepted, so row -1 never indexes titles.
            QCOMPARE(form.selectedTitle(), titles[row]);
        }
    }
    // The confirming button stays left of the cancelling one whatever order the desktop prefers.
    void confirmBeforeCancel_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("cancel");
        QTest::addRow("title") << "title"
                               << "OKBtn"
                               << "CancelBtn";
        QTest::addRow("properties") << "properties"
                                    << "ApplyBtn"
                                    << "CloseBtn";
    }
    void confirmBeforeCancel()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, confirm);
        QFETCH(QString, cancel);
        // The desktop style is saved by name, so it can be restored after setStyle replaces the
        // current style.
        const QString desktopStyle = QApplication::style()->name();
        QApplication::setStyle(new CancelFirstStyle);
        // The guard restores the desktop style on every exit, including the early return of a
        // failing check.
        const auto restore = qScopeGuard([&] { QApplication::setStyle(desktopStyle); });
        // The style is in force: a row left to the desktop puts cancelling first.
        QDialogButtonBox plain(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        plain.show();
        QVERIFY(plain.button(QDialogButtonBox::Cancel)->x() < plain.button(QDialogButtonBox::Ok)->x());

        std::unique_ptr<QDialog> form;
        if (dialog == QLatin1String("title"))
            form = std::make_unique<EditTitleForm>();
        else
            form = std::make_unique<PropertiesForm>();
        form->show();
        auto* confirmButton = child<QPushButton>(form, confirm);
        auto* cancelButton = child<QPushButton>(form, cancel);
        // Positions are mapped into the form, because the two buttons may sit in different parent
        // widgets.
        QVERIFY(confirmButton->mapTo(form.get(), QPoint()).x() <
                cancelButton->mapTo(form.get(), QPoint()).x());
        // The confirming button is the default and the cancelling one is not auto-default, so
        // Enter goes to the confirming button.
        QVERIFY(confirmButton->isDefault());
        QVERIFY(!cancelButton->autoDefault());
        // Esc still cancels.
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Rejected));
    }
};

// Builds a main that creates the QApplication these dialogs need and runs every private slot.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
