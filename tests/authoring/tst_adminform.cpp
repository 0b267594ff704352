/*
 * Qt Test suite that drives an AdminForm window and checks its menus, keyboard access, toolbars,
 * status panels, grid popup, exit path and help links. Each test function gets a fresh database,
 * message fake, opener fake and form from init, and cleanup destroys them in reverse order. The
 * helpers in the anonymous namespace turn action lists into compact strings (describe) and find
 * menu items by a caption path (item), so data rows can give expected menus as text. Many tests
 * flip setTestOpen, setOpenTestType or setAdministrator and then compare the enabled, visible or
 * checked state of the actions found this way.
 */
#include "authoring/adminform.h"
#include "foundation/eventlog.h"
#include "foundation/productinfo.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// An item's caption as read: the mark of the mnemonic letter left out.
QString caption(const QAction* a)
{
    // Removes every '&', so "Во&прос" reads "Вопрос"; path segments and hints are compared against
    // this form.
    return a->text().remove(u'&');
}

// Items as "a|b|-|c". In menus "~" marks a disabled visible item and "[x]"/"[ ]" a check item, followed by
// the shortcut and by the hint where it is not the caption. On toolbars, static texts are in brackets.
QString describe(const QList<QAction*>& actions, const QToolBar* toolBar = nullptr)
{
    // Separators become "-", so a menu with a separator between two items prints as "a|-|b".
    QStringList parts;
    for (QAction* a : actions) {
        if (a->isSeparator()) {
            parts << QStringLiteral("-");
        } else if (toolBar) {
            // widgetForAction gives the widget standing for the action; only labels match the
            // cast, so ordinary tool buttons fall back to their caption.
            auto* text = qobject_cast<QLabel*>(toolBar->widgetForAction(a));
            parts << (text ? QStringLiteral("[%1]").arg(text->text()) : caption(a));
        } else {
            // The "~" marks only items that are visible and disabled. A disabled item that is
            // hidden gets no mark, so hidden menu-bar entries such as "Ключи" print plainly.
            QString part = a->isEnabled() || !a->isVisible() ? QString() : QStringLiteral("~");
            if (a->isCheckable())
                part += a->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
            part += caption(a);
            if (!a->shortcut().isEmpty())
                part += QStringLiteral(" (%1)").arg(a->shortcut().toString());
            // Tool tip and status tip are joined with '/' only when they differ, so equal tips
            // print once.
            const QString hint =
                a->toolTip() == a->statusTip() ? a->toolTip() : a->toolTip() + u'/' + a->statusTip();
            // Braces appear only when the hint is not the caption. For example, "Создать..." with
            // hint "Создать" prints "Создать... (Ctrl+N) {Создать}", while an item whose hint
            // equals its caption prints no braces.
            if (hint != caption(a))
                part += QStringLiteral(" {%1}").arg(hint);
            parts << part;
        }
    }
    return parts.join(u'|');
}

// Follows a caption path such as "Тест/Импортировать/Текстовый документ" from the menu bar.
QAction* item(AdminForm& form, const QString& path)
{
    // Matching starts at the top level, so each path begins with a menu-bar caption.
    QList<QAction*> level = form.menuBar()->actions();
    QAction* found = nullptr;
    // The loop variable shadows the helper, which is why the lambda calls it as ::caption.
    for (const QString& caption : path.split(u'/')) {
        const auto it = std::find_if(level.cbegin(), level.cend(), [&](QAction* a) {
            return !a->isSeparator() && ::caption(a) == caption;
        });
        // An unknown segment gives nullptr, and callers compare or dereference the result
        // directly.
        if (it == level.cend())
            return nullptr;
        found = *it;
        // Once an item has no submenu, the next level is empty, so any further segment fails. The
        // last match is returned even when it opens a submenu.
        level = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return found;
}

} // namespace

// Each private slot is a test. A slot with a _data twin runs once per data row, and init and
// cleanup run around every run.
class TestAdminForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row, so no state from a previous row carries into the
    // form.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<FakeMessages>();
        m_opener = std::make_unique<FakeOpener>();
        m_form = std::make_unique<AdminForm>();
    }

    // Resets in the reverse order of init, so the form is destroyed before the fakes and database
    // created before it.
    void cleanup()
    {
        m_form.reset();
        m_opener.reset();
        m_messages.reset();
        m_db.reset();
    }

    // In "where", an empty string selects the menu bar, a QMenu objectName such as "BarPopupMenu"
    // selects that popup, and anything else is a caption path.
    void menus_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        QTest::newRow("menu bar") << ""
                                  << "Тест|Вид|Вопрос|Ответы|Ключи|Администрирование|Отчеты|Сервис|Справка";
        QTest::newRow("Тест")
            << "Тест"
            << "Создать... (Ctrl+N) {Создать}|Открыть... (Ctrl+O) {Открыть}|~Закрыть (Ctrl+W)|"
               "~Свойства (F8)|~Переименовать|Удалить... {Удалить}|-|Импортировать|"
               "Экспортировать|-|Выйти {Выйти из профиля}";
        QTest::newRow("Импортировать") << "Тест/Импортировать"
                                       << "Текстовый документ|Документ Microsoft Word|Лист Microsoft Excel";
        // The first letter of the first item is a Latin C.
        QTest::newRow("Экспортировать")
            << "Тест/Экспортировать"
            << "~C указанием правильных ответов|~Без указания правильных ответов|-|"
               "~Со служебными символами (для импорта)";
        QTest::newRow("Вид") << "Вид"
                             << "Панели инструментов|[x] Активная строка|[ ] Цветовое различие строк";
        QTest::newRow("Панели инструментов") << "Вид/Панели инструментов"
                                             << "[x] Тест|[x] Навигация|[x] Редактирование";
        QTest::newRow("Вопрос")
            << "Вопрос"
            << "~Предыдущий вопрос (Ctrl+D)|~Следующий вопрос (Ctrl+F)|~Первый вопрос (Ctrl+A)|"
               "~Последний вопрос (Ctrl+Z)|~Перейти... (Ctrl+G) {Перейти}|-|"
               "~Создать вопрос (Ctrl+Alt+V)|~Удалить вопрос (Shift+Del)";
        QTest::newRow("Ответы")
            << "Ответы"
            << "~Добавить вариант ответа (Ctrl+Alt+A)|~Вставить вариант ответа (Ins)|"
               "~Редактировать вариант ответа (F2)|~Удалить вариант ответа (Shift+Backspace)|-|"
               "~Очистить поля";
        QTest::newRow("Ключи") << "Ключи"
                               << "Шкалы интерпретации";
        QTest::newRow("Администрирование") << "Администрирование"
                                           << "Управление пользователями|Управление заданиями|-|База данных";
        QTest::newRow("База данных")
            << "Администрирование/База данных"
            << "Расположение базы данных... {Расположение базы данных}|"
               "Сжать и восстановить базу данных... {Сжать и восстановить базу данных}|"
               "Резервная копия базы данных... {Резервная копия базы данных}";
        QTest::newRow("Отчеты") << "Отчеты"
                                << "Результаты тестирования|Сводная таблица результатов|Статистика ответов";
        QTest::newRow("Сервис")
            << "Сервис"
            << "~Проверка теста (F7)|Мастер анализа результатов|Мониторинг действий|-|Дополнительно";
        QTest::newRow("Дополнительно") << "Сервис/Дополнительно"
                                       << "Тест на заказ...|Новые возможности ПО...";
        QTest::newRow("Справка") << "Справка"
                                 << "Инструкция (F1)|-|Проверить обновление|Техническая поддержка|"
                                    "Домашняя страница продукта|-|О программе";
        QTest::newRow("grid popup")
            << "BarPopupMenu"
            << "~Добавить вариант ответа (Ctrl+Alt+A)|~Вставить вариант ответа (Ins)|"
               "~Редактировать вариант ответа (F2)|~Удалить вариант ответа (Shift+Backspace)";
    }

    void menus()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QList<QAction*> actions;
        // Lookup tries the bar, then an objectName, then a caption path. If nothing is found, the
        // list stays empty and describe returns "", which fails the comparison.
        if (where.isEmpty())
            actions = m_form->menuBar()->actions();
        else if (auto* popup = m_form->findChild<QMenu*>(where))
            actions = popup->actions();
        else if (QAction* menu = item(*m_form, where); menu && menu->menu())
            actions = menu->menu()->actions();
        QCOMPARE(describe(actions), expected);

        // An open test enables exactly the items that need one.
        m_form->setTestOpen(true);
        // Removing every "~" requires each disabled visible item of the menu to become enabled.
        // For example, "~Закрыть (Ctrl+W)" must read "Закрыть (Ctrl+W)".
        QCOMPARE(describe(actions), QString(expected).remove(u'~'));
        // Closing the test again must restore the disabled items, so the states follow the flag
        // both ways.
        m_form->setTestOpen(false);
        QCOMPARE(describe(actions), expected);
    }

    // Every item of every menu has its letter, once in its menu.
    void mnemonics()
    {
        // Covers the bar and every QMenu child, including submenus and the grid popup, each
        // checked as its own level.
        QList<QList<QAction*>> levels = {m_form->menuBar()->actions()};
        for (QMenu* menu : m_form->findChildren<QMenu*>())
            levels << menu->actions();
        for (const QList<QAction*>& level : std::as_const(levels)) {
            QStringList seen;
            for (QAction* a : level) {
                if (a->isSeparator())
                    continue;
                // QKeySequence::mnemonic yields Alt plus the letter after '&', or an empty
                // sequence when there is none. That empty case is what the first check rejects.
                const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
                QVERIFY2(!mnemonic.isEmpty(), qPrintable(caption(a)));
                // Letters are compared as sequence strings such as "Alt+П", so a repeat within one
                // level fails and names the item.
                QVERIFY2(!seen.contains(mnemonic.toString()), qPrintable(caption(a)));
                seen << mnemonic.toString();
            }
        }
        // The bar, as the letters are underlined there.
        QStringList bar;
        for (QAction* a : m_form->menuBar()->actions())
            bar << a->text();
        // Pins which letter is marked in each bar caption. "Во&прос" gives the Alt+П used by
        // menusByKeyboard.
        QCOMPARE(bar.join(u'|'),
                 QStringLiteral("&Тест|&Вид|Во&прос|&Ответы|&Ключи|&Администрирование|От&четы|"
                                "С&ервис|&Справка"));
    }

    // Alt and a letter opens a menu, F10 the first one; in an open menu the letter alone
    // chooses the item.
    void menusByKeyboard_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("openMenu");  // objectName of the menu open at the end
        QTest::addColumn<QString>("triggered"); // objectName of the command chosen
        // F10 alone leaves the first menu open and chooses nothing.
        QTest::newRow("F10") << "F10"
                             << "TestMenu"
                             << "";
        QTest::newRow("Alt+В") << "Alt+В"
                               << "ViewMenu"
                               << "";
        QTest::newRow("Alt+П") << "Alt+П"
                               << "QuestionMenu"
                               << "";
        QTest::newRow("Alt+Ч") << "Alt+Ч"
                               << "ReportsMenu"
                               << "";
        // Alt+В opens the menu, and "А" then picks the item bound to that letter.
        QTest::newRow("letter in a menu") << "Alt+В А"
                                          << ""
                                          << "ActiveRowAction";
        QTest::newRow("letters down a submenu") << "Alt+Т И Т"
                                                << ""
                                                << "ImportTextAction";
        // The first letter of the item's caption is a Latin C, so the row reaches it with "У"
        // rather than that letter.
        QTest::newRow("the Latin-C item") << "Alt+Т Э У"
                                          << ""
                                          << "ExportWithAnswersAction";
        // After F10 the Тест popup is active and receives "В", so the letter chooses Выйти rather
        // than switching to the bar's Вид.
        QTest::newRow("after F10") << "F10 В"
                                   << ""
                                   << "ExitAction";
    }

    void menusByKeyboard()
    {
        QFETCH(QString, keys);
        QFETCH(QString, openMenu);
        QFETCH(QString, triggered);
        m_form->setTestOpen(true);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // When no command is expected, the spy watches AboutAction, whose count must stay zero
        // while a menu is only opened.
        QSignalSpy chosen(triggered.isEmpty() ? m_form->action(QStringLiteral("AboutAction"))
                                              : m_form->action(triggered),
                          &QAction::triggered);
        for (const QString& key : keys.split(u' ')) {
            // Each key goes to the open popup if there is one, otherwise to the focus widget or
            // the form, following where real key presses arrive.
            QWidget* target = QApplication::activePopupWidget();
            if (!target)
                target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get();
            // F10 is sent as a bare key with no text, because it has no letter.
            if (key == QLatin1String("F10")) {
                QTest::keyClick(target, Qt::Key_F10);
                continue;
            }
            const bool alt = key.startsWith(QLatin1String("Alt+"));
            // The letter is the last character of the token. For "Alt+В", the key code is the
            // upper-case letter's code point, the text is "в" and the modifier is Alt.
            const QChar letter = key.back();
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(letter.toUpper().unicode()),
                                QString(letter.toLower()), alt ? Qt::AltModifier : Qt::NoModifier);
        }
        if (!openMenu.isEmpty()) {
            auto* menu = child<QMenu>(m_form, openMenu);
            // Menus open through the event loop, so the check is retried until the popup is shown.
            QTRY_VERIFY(menu->isVisible());
            // The open menu must also be the bar's active entry, not just a visible popup.
            QCOMPARE(m_form->menuBar()->activeAction(), menu->menuAction());
            QCOMPARE(chosen.count(), 0);
            // Hidden here so that no popup stays active when the form is destroyed.
            menu->hide();
        } else {
            QCOMPARE(chosen.count(), 1);
            // Choosing a command must close every popup in the chain.
            QVERIFY(!QApplication::activePopupWidget());
        }
    }

    // Checks the form as built, before any test is opened.
    void noTestState()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Вескора — Администрирование"));
        QCOMPARE(m_form->minimumSize(), QSize(792, 573));
        QVERIFY(!m_form->windowIcon().isNull());
        auto* edit = child<QPlainTextEdit>(m_form, QStringLiteral("QuestionEdit"));
        auto* grid = child<QTableWidget>(m_form, QStringLiteral("Grid"));
        QVERIFY(edit && grid);
        QCOMPARE(child<QLabel>(m_form, QStringLiteral("QuestionCaption"))->text(),
                 QStringLiteral("Формулировка вопроса:"));
        QVERIFY(edit->toPlainText().isEmpty());
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(grid)}) {
            QCOMPARE(w->font().family(), QStringLiteral("Arial"));
            QCOMPARE(w->font().pointSize(), 10);
            QVERIFY(!w->isEnabled());
        }
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->rowCount(), 1);
        // The grid starts with one row of zero height, so it shows no visible rows.
        QCOMPARE(grid->rowHeight(0), 0);
        // Column 2 holds the answer ID and stays hidden.
        QVERIFY(grid->isColumnHidden(2));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Варианты ответов"));
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("ID ответа"));
        auto* navBar = child<QLabel>(m_form, QStringLiteral("NavBar"));
        QCOMPARE(navBar->text(), QStringLiteral("Навигация"));
        QVERIFY(navBar->width() >= 60);

        // Panels 0 to 2 have fixed widths. Panel 3 has only a minimum, because it grows with the
        // name shown.
        const int widths[] = {230, 150, 150, 50};
        for (int i = 0; i < 4; ++i) {
            auto* panel = child<QLabel>(m_form, QStringLiteral("StatusPanel%1").arg(i));
            QVERIFY(panel);
            QVERIFY(panel->text().isEmpty());
            // The type's panel is at least its width and grows to show the whole name.
            if (i == 3)
                QVERIFY(panel->minimumWidth() >= widths[i]);
            else
                QCOMPARE(panel->width(), widths[i]);
            // Only panel 3 starts hidden.
            QCOMPARE(panel->isHidden(), i == 3);
        }
        auto* current = child<QLabel>(m_form, QStringLiteral("StatusPanel2"));
        QVERIFY(current->font().bold());
        QCOMPARE(current->palette().color(QPalette::WindowText), QColor(78, 78, 78));

        // The exit button sits in the menu bar's top-right corner and shares the menu's Выйти
        // action, so both run the same command.
        auto* exitButton = qobject_cast<QToolButton*>(m_form->menuBar()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(exitButton);
        QCOMPARE(exitButton->defaultAction(), item(*m_form, QStringLiteral("Тест/Выйти")));
        QCOMPARE(exitButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

        m_form->setTestOpen(true);
        // Opening a test enables the question editor and the grid together.
        QVERIFY(edit->isEnabled() && grid->isEnabled());

        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // The window must sit centred on the screen's available area, within 2 pixels of Manhattan
        // distance to allow for rounding.
        const QPoint offset =
            m_form->frameGeometry().center() - m_form->screen()->availableGeometry().center();
        QVERIFY(offset.manhattanLength() <= 2);
    }

    void keysMenu_data()
    {
        QTest::addColumn<bool>("open");
        using Type = std::optional<TestType>;
        QTest::addColumn<Type>("type");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("scalesEnabled");
        // The "scored, none open" row shows that visibility follows the type alone, while enabling
        // Шкалы интерпретации also needs an open test.
        QTest::newRow("no test") << false << Type() << false << false;
        QTest::newRow("attestation") << true << Type(TestType::Attestation) << false << false;
        QTest::newRow("scored") << true << Type(TestType::Scored) << true << true;
        QTest::newRow("survey") << true << Type(TestType::Survey) << false << false;
        QTest::newRow("scored, none open") << false << Type(TestType::Scored) << true << false;
    }

    void keysMenu()
    {
        QFETCH(bool, open);
        QFETCH(std::optional<TestType>, type);
        QFETCH(bool, visible);
        QFETCH(bool, scalesEnabled);
        QAction* keys = item(*m_form, QStringLiteral("Ключи"));
        // The Ключи menu starts hidden for every row.
        QVERIFY(!keys->isVisible());
        m_form->setTestOpen(open);
        // From the other visibility first, so that the call under test has to change it.
        const bool scored = type == TestType::Scored;
        // Starts from the opposite visibility. For row "survey", it is first set to Scored, so the
        // menu shows, and then set to Survey, so it must hide.
        m_form->setOpenTestType(scored ? std::nullopt : std::optional(TestType::Scored));
        QCOMPARE(keys->isVisible(), !scored);
        m_form->setOpenTestType(type);
        QCOMPARE(keys->isVisible(), visible);

        // The menu is shown before its item is read, because states may be refreshed on opening,
        // as the Вид check marks are.
        keys->menu()->popup(QPoint());
        QCOMPARE(item(*m_form, QStringLiteral("Ключи/Шкалы интерпретации"))->isEnabled(), scalesEnabled);
        keys->menu()->hide();
    }

    void administrationMenu_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("administrator") << true;
        QTest::newRow("advanced user") << false;
    }

    void administrationMenu()
    {
        QFETCH(bool, administrator);
        QAction* menu = item(*m_form, QStringLiteral("Администрирование"));
        // The previous login was the other kind of account.
        m_form->setAdministrator(!administrator);
        m_form->show();
        QCOMPARE(menu->isVisible(), !administrator);
        m_form->hide();
        m_form->setAdministrator(administrator);
        m_form->show();
        QCOMPARE(menu->isVisible(), administrator);
    }

    void exit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu item") << "menu";
        QTest::newRow("menu-bar command") << "corner";
        QTest::newRow("system close") << "close";
    }

    void exit()
    {
        QFETCH(QString, how);
        // This login is the one the logged event must carry.
        EventLog::setLogin(QStringLiteral("editor"));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QSignalSpy loggedOut(m_form.get(), &AdminForm::loggedOut);
        if (how == u"menu")
            item(*m_form, QStringLiteral("Тест/Выйти"))->trigger();
        else if (how == u"corner")
            QTest::mouseClick(m_form->menuBar()->cornerWidget(Qt::TopRightCorner), Qt::LeftButton);
        else
            QVERIFY(!m_form->close());
        QVERIFY(m_form->isHidden());
        QCOMPARE(loggedOut.count(), 1);
        // Exactly one Log row in total, so exiting writes no other event.
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 1);
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Выход из режима "
                                                    "администрирования' AND Login='editor'")),
                 1);
    }

    void help_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("url");
        QTest::newRow("F1") << "" << QKeySequence(Qt::Key_F1) << "help/admin_help/index.htm";
        QTest::newRow("update") << "Справка/Проверить обновление" << QKeySequence() << ProductInfo::updateUrl;
        QTest::newRow("support") << "Справка/Техническая поддержка" << QKeySequence()
                                 << ProductInfo::supportMail;
        QTest::newRow("home") << "Справка/Домашняя страница продукта" << QKeySequence()
                              << ProductInfo::siteUrl;
        QTest::newRow("order") << "Сервис/Дополнительно/Тест на заказ..." << QKeySequence()
                               << ProductInfo::orderUrl;
        QTest::newRow("news") << "Сервис/Дополнительно/Новые возможности ПО..." << QKeySequence()
                              << ProductInfo::newsUrl;
    }

    void help()
    {
        QFETCH(QString, path);
        QFETCH(QKeySequence, key);
        QFETCH(QString, url);
        // Menu items are triggered directly. F1 is a shortcut and needs an active window to
        // receive it.
        if (key.isEmpty()) {
            item(*m_form, path)->trigger();
        } else {
            m_form->show();
            QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
            QTest::keySequence(m_form.get(), key);
        }
        // Help pages are relative to the database folder and expected as local file URLs. Other
        // values are compared as written.
        const QUrl expected =
            url.startsWith(u"help/") ? QUrl::fromLocalFile(QDir(m_db->folder()).filePath(url)) : QUrl(url);
        // The opener must have received exactly this one URL.
        QCOMPARE(m_opener->opened, QList<QUrl>{expected});
    }

    void toolBars_data()
    {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("toolBar");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Тест") << "Вид/Панели инструментов/Тест"
                              << "TestToolBar"
                              << "Создать...|Открыть...|-|Свойства";
        QTest::newRow("Навигация")
            << "Вид/Панели инструментов/Навигация"
            << "NavigationToolBar"
            << "Первый вопрос|Предыдущий вопрос|[Навигация]|Следующий вопрос|Последний вопрос";
        QTest::newRow("Редактирование")
            << "Вид/Панели инструментов/Редактирование"
            << "EditToolBar"
            << "Создать вопрос|[Вопрос]|-|[Ответ]|Добавить вариант ответа|Вставить вариант ответа";
    }

    void toolBars()
    {
        QFETCH(QString, toggle);
        QFETCH(QString, toolBar);
        QFETCH(QString, expected);
        m_form->show();
        auto* bar = child<QToolBar>(m_form, toolBar);
        QAction* check = item(*m_form, toggle);
        QVERIFY(bar && check);
        // The toolbar's title must match the last segment of its toggle path, for example
        // "Навигация".
        QCOMPARE(bar->windowTitle(), toggle.section(u'/', -1));
        // Passing the bar makes labels print in brackets, for example "[Навигация]" between the
        // navigation buttons.
        QCOMPARE(describe(bar->actions(), bar), expected);
        QVERIFY(!bar->isMovable() && !bar->isFloatable());

        QVERIFY(bar->isVisible());
        // The check item hides and shows the bar directly.
        check->trigger();
        QVERIFY(!bar->isVisible());
        check->trigger();
        QVERIFY(bar->isVisible());
        // Hidden some other way, the check mark catches up when "Вид" opens.
        bar->hide();
        QMenu* view = item(*m_form, QStringLiteral("Вид"))->menu();
        view->popup(QPoint());
        QVERIFY(!check->isChecked());
        view->hide();
    }

    void viewOptions()
    {
        auto* grid = child<QTableWidget>(m_form, QStringLiteral("Grid"));
        QAction* activeRow = item(*m_form, QStringLiteral("Вид/Активная строка"));
        QAction* bands = item(*m_form, QStringLiteral("Вид/Цветовое различие строк"));
        // The band colour is already set while banding is off, so turning it on changes only
        // alternatingRowColors.
        QCOMPARE(grid->palette().color(QPalette::AlternateBase), QColor(245, 254, 247));
        QVERIFY(!grid->alternatingRowColors());
        bands->trigger();
        QVERIFY(grid->alternatingRowColors());

        const auto selection = [grid] { return grid->palette().color(QPalette::Highlight); };
        // The two colours must differ, or the selection checks below could not tell the states
        // apart.
        QVERIFY(grid->palette().color(QPalette::ToolTipBase) != grid->palette().color(QPalette::Base));
        QCOMPARE(selection(), grid->palette().color(QPalette::ToolTipBase));
        // Turning the active row off makes the selection colour equal to the base colour. Turning
        // it back on restores the tooltip base colour.
        activeRow->trigger();
        QCOMPARE(selection(), grid->palette().color(QPalette::Base));
        activeRow->trigger();
        QCOMPARE(selection(), grid->palette().color(QPalette::ToolTipBase));
    }

    void gridPopup()
    {
        m_form->setTestOpen(true);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        auto* grid = child<QTableWidget>(m_form, QStringLiteral("Grid"));
        auto* popup = child<QMenu>(m_form, QStringLiteral("BarPopupMenu"));
        // Three 21-pixel rows give row 2 a real visual rect to click in.
        grid->setRowCount(3);
        for (int row = 0; row < 3; ++row)
            grid->setRowHeight(row, 21);
        // The target is the centre of row 2 in column 1, the visible answer text column.
        const QPoint cell = grid->visualRect(grid->model()->index(2, 1)).center();

        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cell);
        // The right-button press alone makes row 2 current but must not open the popup.
        QCOMPARE(grid->currentRow(), 2);
        QVERIFY(!popup->isVisible());
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, cell);
        // The popup appears only on release, through the event loop, so the check is retried.
        QTRY_VERIFY(popup->isVisible());
        popup->hide();
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    // Holds the URLs that help expects to be opened.
    std::unique_ptr<FakeOpener> m_opener;
    // Created last in init and reset first in cleanup.
    std::unique_ptr<AdminForm> m_form;
};

// Creates the QApplication the widgets need and runs every private slot, with its data rows, in
// order.
QTEST_MAIN(TestAdminForm)
#include "tst_adminform.moc"
