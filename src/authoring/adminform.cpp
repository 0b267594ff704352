#include "authoring/adminform.h"
#include "authoring/checktestresultform.h"

#include "authoring/answergrid.h"
#include "authoring/deletetestform.h"
#include "authoring/editor.h"
#include "authoring/edittitleform.h"
#include "authoring/opentestform.h"
#include "authoring/propertiesform.h"
#include "foundation/eventlog.h"
#include "foundation/logowidget.h"
#include "foundation/productinfo.h"
#include "platform/system/opener.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

QFont gridFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

/// A caption as read, without the mark of its mnemonic letter.
QString withoutMnemonic(QString caption)
{
    return caption.remove(u'&');
}

} // namespace

AdminForm::AdminForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("AdminForm"));
    setWindowTitle(QStringLiteral("Вескора — Администрирование"));
    setWindowIcon(QIcon(LogoWidget::pixmap(64)));
    // Leaving the editor returns to the login window; only that window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(792, 573);
    resize(minimumSize());

    m_editor = new Editor(this);
    createCentralWidgets();
    createStatusBar();
    createMenus();
    createToolBars();
    m_titleForm = new EditTitleForm(this);
    m_propertiesForm = new PropertiesForm(this);
    m_openForm = new OpenTestForm(this);
    m_deleteForm = new DeleteTestForm(this);
    m_checkForm = new CheckTestResultForm(this);
    connect(m_checkForm, &CheckTestResultForm::goToEditRequested, this, &AdminForm::goToEdit);
    connectEditor();

    setTestOpen(false);
    setOpenTestType(std::nullopt);
    // Administrators get their menu when the window is shown after their login.
    m_administrationMenu->menuAction()->setVisible(false);
}

QAction* AdminForm::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void AdminForm::setTestOpen(bool open)
{
    m_testOpen = open;
    for (QAction* a : std::as_const(m_testActions))
        a->setEnabled(open);
    m_questionEdit->setEnabled(open);
    m_grid->setEnabled(open);
}

void AdminForm::setQuestionLocked(bool locked)
{
    m_questionEdit->setEnabled(m_testOpen && !locked);
    m_grid->setEnabled(m_testOpen && !locked);
}

void AdminForm::setOpenTestType(std::optional<TestType> type)
{
    m_testType = type;
    // Interpretation scales exist for scored tests only.
    m_keysMenu->menuAction()->setVisible(type == TestType::Scored);
}

void AdminForm::setAdministrator(bool administrator)
{
    m_administrator = administrator;
}

bool AdminForm::leave()
{
    // The open test is closed first, which saves its question; the user may choose to stay.
    if (m_editor->isTestOpen() && !closeTest())
        return false;
    hide();
    Editor::logExit();
    Q_EMIT loggedOut();
    return true;
}

void AdminForm::endWithoutUser()
{
    // Only a session in progress ends: the window is hidden while nobody is logged in to it.
    if (!isVisible())
        return;
    m_editor->endWithoutUser();
    hide();
    // A logout the desktop then cancels finds the login window, as after "Выйти".
    Q_EMIT loggedOut();
}

void AdminForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The same window serves advanced users and administrators, one login after another.
    m_administrationMenu->menuAction()->setVisible(m_administrator);
    if (!m_centred) {
        m_centred = true;
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void AdminForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_editor && m_editor->isTestOpen())
        m_grid->fitRows();
}

void AdminForm::closeEvent(QCloseEvent* event)
{
    // The system close button logs out like "Выйти"; the program itself keeps running.
    event->ignore();
    if (isVisible())
        leave();
}

bool AdminForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_questionEdit || watched == m_grid) && event->type() == QEvent::ShortcutOverride) {
        // The question and answer commands keep their keys (Ctrl+A, Ctrl+Z, Insert...) even
        // where the field would take them for itself.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* a : std::as_const(m_testActions))
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed)
                return true;
    }
    if (watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel:
            // The wheel does not scroll the answers, so a stray turn does not move the edited row away.
            return true;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                break;
            const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
            if (index.isValid())
                m_grid->setCurrentCell(index.row(), index.column());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                break;
            showGridPopup(mouse->globalPosition().toPoint());
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QMenu* AdminForm::createPopupMenu()
{
    // Toolbars are shown and hidden from "Вид" only.
    return nullptr;
}

QAction* AdminForm::newAction(const char* objectName, const QString& caption, const QString& iconName,
                              const QKeySequence& shortcut, const QString& hint)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(objectName));
    if (!iconName.isEmpty())
        a->setIcon(QIcon::fromTheme(iconName));
    a->setShortcut(shortcut);
    const QString tip = hint.isEmpty() ? withoutMnemonic(caption) : hint;
    a->setToolTip(tip);
    a->setStatusTip(tip);
    return a;
}

QMenu* AdminForm::newMenu(const char* objectName, const QString& title, const QString& iconName)
{
    auto* menu = new QMenu(title, this);
    menu->setObjectName(QLatin1String(objectName));
    if (!iconName.isEmpty())
        menu->setIcon(QIcon::fromTheme(iconName));
    menu->menuAction()->setToolTip(withoutMnemonic(title));
    menu->menuAction()->setStatusTip(withoutMnemonic(title));
    return menu;
}

QAction* AdminForm::needsTest(QAction* action)
{
    m_testActions.append(action);
    return action;
}

void AdminForm::createCentralWidgets()
{
    auto* central = new QWidget(this);
    auto* caption = new QLabel(QStringLiteral("Формулировка вопроса:"), central);
    caption->setObjectName(QStringLiteral("QuestionCaption"));

    m_questionEdit = new QPlainTextEdit(central);
    m_questionEdit->setObjectName(QStringLiteral("QuestionEdit"));
    m_questionEdit->setFont(gridFont());
    m_questionEdit->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Three lines fit; a scroll bar appears only for a longer text.
    m_questionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QFontMetrics metrics(m_questionEdit->font());
    const int margins = 2 * (m_questionEdit->frameWidth() +
                             static_cast<int>(std::ceil(m_questionEdit->document()->documentMargin())));
    m_questionEdit->setFixedHeight(3 * metrics.lineSpacing() + margins);

    m_grid = new AnswerGrid(m_editor, central);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setFont(gridFont());
    m_grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Варианты ответов"), QStringLiteral("ID ответа")});
    m_grid->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    // Column 2 keeps the stored answer's ID out of sight.
    m_grid->setColumnHidden(2, true);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(0);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    // With no test open the single answer row is there but not shown.
    m_grid->setRowHeight(0, 0);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(true);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The answer popup opens on the button's release, not on the press.
    m_grid->setContextMenuPolicy(Qt::PreventContextMenu);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::AlternateBase, QColor(245, 254, 247));
    m_grid->setPalette(palette);
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_questionEdit->installEventFilter(this);
    showActiveRow(true);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(caption);
    layout->addWidget(m_questionEdit);
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);
}

void AdminForm::createStatusBar()
{
    const int widths[] = {230, 150, 150, 50};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i == 1 || i == 2)
            panel->setFixedWidth(widths[i]);
        else
            panel->setMinimumWidth(widths[i]); // "Начисление баллов" needs more than 50 pixels
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The mode and maintenance results take the room the other panels leave, so that
        // "База данных сжата и восстановлена." is read whole.
        statusBar()->addWidget(panel, i == 0 ? 1 : 0);
        m_statusPanels.append(panel);
    }
    QLabel* current = m_statusPanels.at(2);
    QFont bold = current->font();
    bold.setBold(true);
    current->setFont(bold);
    QPalette palette = current->palette();
    palette.setColor(QPalette::WindowText, QColor(78, 78, 78));
    current->setPalette(palette);
    // The test type's panel appears with a test.
    m_statusPanels.at(3)->hide();
}

void AdminForm::createMenus()
{
    using Signal = void (AdminForm::*)();
    const auto emits = [this](QAction* a, Signal signal) {
        connect(a, &QAction::triggered, this, signal);
        return a;
    };
    const auto emitsKind = [this](QAction* a, void (AdminForm::*signal)(int), int kind) {
        connect(a, &QAction::triggered, this, [this, signal, kind] { (this->*signal)(kind); });
        return a;
    };
    const auto opens = [this](QAction* a, const char* url) {
        connect(a, &QAction::triggered, this, [url] { Opener::open(QUrl(QLatin1String(url))); });
        return a;
    };

    QMenuBar* bar = menuBar();
    // A global menu would lose the exit command in the bar's corner.
    bar->setNativeMenuBar(false);
    bar->setWindowTitle(QStringLiteral("Главное меню"));
    // F10 opens the first menu, as desktop users expect; Alt and a letter opens any of them.
    auto* openMenuBar = new QAction(this);
    openMenuBar->setObjectName(QStringLiteral("OpenMenuBarAction"));
    openMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
    connect(openMenuBar, &QAction::triggered, this, [bar] {
        for (QAction* a : bar->actions()) {
            if (a->menu() && a->isVisible() && a->isEnabled()) {
                bar->setActiveAction(a);
                return;
            }
        }
    });
    addAction(openMenuBar);

    QMenu* test = newMenu("TestMenu", QStringLiteral("&Тест"));
    test->addAction(
        emits(newAction("CreateTestAction", QStringLiteral("&Создать..."), QStringLiteral("document-new"),
                        keys(Qt::CTRL | Qt::Key_N), QStringLiteral("Создать")),
              &AdminForm::createTestRequested));
    test->addAction(
        emits(newAction("OpenTestAction", QStringLiteral("&Открыть..."), QStringLiteral("document-open"),
                        keys(Qt::CTRL | Qt::Key_O), QStringLiteral("Открыть")),
              &AdminForm::openTestRequested));
    test->addAction(needsTest(emits(newAction("CloseTestAction", QStringLiteral("&Закрыть"),
                                              QStringLiteral("document-close"), keys(Qt::CTRL | Qt::Key_W)),
                                    &AdminForm::closeTestRequested)));
    test->addAction(
        needsTest(emits(newAction("TestPropertiesAction", QStringLiteral("Сво&йства"),
                                  QStringLiteral("document-properties"), QKeySequence(Qt::Key_F8)),
                        &AdminForm::testPropertiesRequested)));
    test->addAction(needsTest(
        emits(newAction("RenameTestAction", QStringLiteral("&Переименовать"), QStringLiteral("edit-rename")),
              &AdminForm::renameTestRequested)));
    test->addAction(emits(newAction("DeleteTestAction", QStringLiteral("&Удалить..."),
                                    QStringLiteral("edit-delete"), {}, QStringLiteral("Удалить")),
                          &AdminForm::deleteTestRequested));
    test->addSeparator();

    QMenu* importMenu =
        newMenu("ImportMenu", QStringLiteral("&Импортировать"), QStringLiteral("document-import"));
    importMenu->addAction(emitsKind(
        newAction("ImportTextAction", QStringLiteral("&Текстовый документ"), QStringLiteral("text-plain")),
        &AdminForm::importRequested, 0));
    importMenu->addAction(emitsKind(newAction("ImportWordAction", QStringLiteral("&Документ Microsoft Word"),
                                              QStringLiteral("x-office-document")),
                                    &AdminForm::importRequested, 1));
    importMenu->addAction(emitsKind(newAction("ImportExcelAction", QStringLiteral("&Лист Microsoft Excel"),
                                              QStringLiteral("x-office-spreadsheet")),
                                    &AdminForm::importRequested, 2));
    test->addMenu(importMenu);

    QMenu* exportMenu =
        newMenu("ExportMenu", QStringLiteral("&Экспортировать"), QStringLiteral("document-export"));
    // The caption has always begun with a Latin "C"; users and documents know it so.
    exportMenu->addAction(needsTest(
        emitsKind(newAction("ExportWithAnswersAction", QStringLiteral("C &указанием правильных ответов")),
                  &AdminForm::exportRequested, 0)));
    exportMenu->addAction(needsTest(
        emitsKind(newAction("ExportWithoutAnswersAction", QStringLiteral("&Без указания правильных ответов")),
                  &AdminForm::exportRequested, 1)));
    exportMenu->addSeparator();
    exportMenu->addAction(needsTest(
        emitsKind(newAction("ExportServiceAction", QStringLiteral("&Со служебными символами (для импорта)")),
                  &AdminForm::exportRequested, 2)));
    test->addMenu(exportMenu);
    test->addSeparator();

    QAction* exit = newAction("ExitAction", QStringLiteral("&Выйти"), QStringLiteral("application-exit"), {},
                              QStringLiteral("Выйти из профиля"));
    connect(exit, &QAction::triggered, this, [this] { leave(); });
    test->addAction(exit);
    bar->addMenu(test);

    m_viewMenu = newMenu("ViewMenu", QStringLiteral("&Вид"));
    QMenu* toolBars = newMenu("ToolBarsMenu", QStringLiteral("&Панели инструментов"));
    for (const auto& [name, caption] :
         {std::pair{"ShowTestToolBarAction", QStringLiteral("&Тест")},
          std::pair{"ShowNavigationToolBarAction", QStringLiteral("&Навигация")},
          std::pair{"ShowEditToolBarAction", QStringLiteral("&Редактирование")}}) {
        QAction* toggle = newAction(name, caption);
        toggle->setCheckable(true);
        toggle->setChecked(true);
        toolBars->addAction(toggle);
    }
    m_viewMenu->addMenu(toolBars);
    m_activeRowAction = newAction("ActiveRowAction", QStringLiteral("&Активная строка"));
    m_activeRowAction->setCheckable(true);
    m_activeRowAction->setChecked(true);
    connect(m_activeRowAction, &QAction::toggled, this, &AdminForm::showActiveRow);
    m_viewMenu->addAction(m_activeRowAction);
    m_bandsAction = newAction("BandsAction", QStringLiteral("&Цветовое различие строк"));
    m_bandsAction->setCheckable(true);
    m_bandsAction->setChecked(false);
    connect(m_bandsAction, &QAction::toggled, m_grid, &QTableWidget::setAlternatingRowColors);
    m_viewMenu->addAction(m_bandsAction);
    connect(m_viewMenu, &QMenu::aboutToShow, this, &AdminForm::syncToolBarChecks);
    bar->addMenu(m_viewMenu);

    // The step and answer commands belong to the editing of questions and are wired there.
    QMenu* question = newMenu("QuestionMenu", QStringLiteral("Во&прос"));
    question->addAction(needsTest(newAction("PreviousQuestionAction", QStringLiteral("Пре&дыдущий вопрос"),
                                            QStringLiteral("go-previous"), keys(Qt::CTRL | Qt::Key_D))));
    question->addAction(needsTest(newAction("NextQuestionAction", QStringLiteral("&Следующий вопрос"),
                                            QStringLiteral("go-next"), keys(Qt::CTRL | Qt::Key_F))));
    question->addAction(needsTest(newAction("FirstQuestionAction", QStringLiteral("Пе&рвый вопрос"),
                                            QStringLiteral("go-first"), keys(Qt::CTRL | Qt::Key_A))));
    question->addAction(needsTest(newAction("LastQuestionAction", QStringLiteral("П&оследний вопрос"),
                                            QStringLiteral("go-last"), keys(Qt::CTRL | Qt::Key_Z))));
    question->addAction(
        needsTest(newAction("GoToQuestionAction", QStringLiteral("&Перейти..."), QStringLiteral("go-jump"),
                            keys(Qt::CTRL | Qt::Key_G), QStringLiteral("Перейти"))));
    question->addSeparator();
    question->addAction(
        needsTest(newAction("CreateQuestionAction", QStringLiteral("Со&здать вопрос"),
                            QStringLiteral("list-add"), keys(Qt::CTRL | Qt::ALT | Qt::Key_V))));
    question->addAction(
        needsTest(newAction("DeleteQuestionAction", QStringLiteral("&Удалить вопрос"),
                            QStringLiteral("list-remove"), keys(Qt::SHIFT | Qt::Key_Delete))));
    bar->addMenu(question);

    QMenu* answers = newMenu("AnswersMenu", QStringLiteral("&Ответы"));
    const QList<QAction*> answerCommands = {
        needsTest(newAction("AddAnswerAction", QStringLiteral("&Добавить вариант ответа"),
                            QStringLiteral("edit-table-insert-row-below"),
                            keys(Qt::CTRL | Qt::ALT | Qt::Key_A))),
        needsTest(newAction("InsertAnswerAction", QStringLiteral("&Вставить вариант ответа"),
                            QStringLiteral("edit-table-insert-row-above"), QKeySequence(Qt::Key_Insert))),
        needsTest(newAction("EditAnswerAction", QStringLiteral("&Редактировать вариант ответа"),
                            QStringLiteral("document-edit"), QKeySequence(Qt::Key_F2))),
        needsTest(newAction("DeleteAnswerAction", QStringLiteral("&Удалить вариант ответа"),
                            QStringLiteral("edit-table-delete-row"), keys(Qt::SHIFT | Qt::Key_Backspace))),
    };
    answers->addActions(answerCommands);
    answers->addSeparator();
    answers->addAction(needsTest(
        newAction("ClearAnswersAction", QStringLiteral("&Очистить поля"), QStringLiteral("edit-clear"))));
    bar->addMenu(answers);

    m_gridPopup = new QMenu(this);
    m_gridPopup->setObjectName(QStringLiteral("BarPopupMenu"));
    m_gridPopup->addActions(answerCommands);

    m_keysMenu = newMenu("KeysMenu", QStringLiteral("&Ключи"));
    m_scalesAction =
        emits(newAction("ScalesAction", QStringLiteral("&Шкалы интерпретации")), &AdminForm::scalesRequested);
    m_keysMenu->addAction(m_scalesAction);
    connect(m_keysMenu, &QMenu::aboutToShow, this, &AdminForm::updateScalesAction);
    bar->addMenu(m_keysMenu);

    m_administrationMenu = newMenu("AdministrationMenu", QStringLiteral("&Администрирование"));
    m_administrationMenu->addAction(
        emits(newAction("UserManagerAction", QStringLiteral("Управление &пользователями"),
                        QStringLiteral("system-users")),
              &AdminForm::userManagerRequested));
    m_administrationMenu->addAction(
        emits(newAction("TasksManagerAction", QStringLiteral("Управление &заданиями"),
                        QStringLiteral("view-calendar-tasks")),
              &AdminForm::tasksManagerRequested));
    m_administrationMenu->addSeparator();
    QMenu* database =
        newMenu("DatabaseMenu", QStringLiteral("&База данных"), QStringLiteral("server-database"));
    database->addAction(emits(
        newAction("DatabaseLocationAction", QStringLiteral("&Расположение базы данных..."),
                  QStringLiteral("document-open-folder"), {}, QStringLiteral("Расположение базы данных")),
        &AdminForm::databaseLocationRequested));
    database->addAction(emits(
        newAction("CompactDatabaseAction", QStringLiteral("&Сжать и восстановить базу данных..."),
                  QStringLiteral("archive-insert"), {}, QStringLiteral("Сжать и восстановить базу данных")),
        &AdminForm::compactRequested));
    database->addAction(
        emits(newAction("BackupDatabaseAction", QStringLiteral("Резервная &копия базы данных..."),
                        QStringLiteral("edit-copy"), {}, QStringLiteral("Резервная копия базы данных")),
              &AdminForm::backupRequested));
    m_administrationMenu->addMenu(database);
    bar->addMenu(m_administrationMenu);

    QMenu* reports = newMenu("ReportsMenu", QStringLiteral("От&четы"));
    reports->addAction(emits(newAction("ResultsAction", QStringLiteral("&Результаты тестирования"),
                                       QStringLiteral("view-list-details")),
                             &AdminForm::resultsRequested));
    reports->addAction(emits(newAction("SummaryTableAction", QStringLiteral("&Сводная таблица результатов"),
                                       QStringLiteral("table")),
                             &AdminForm::summaryTableRequested));
    reports->addAction(emits(newAction("AnswerStatisticsAction", QStringLiteral("Статистика &ответов"),
                                       QStringLiteral("view-statistics")),
                             &AdminForm::answerStatisticsRequested));
    bar->addMenu(reports);

    QMenu* service = newMenu("ServiceMenu", QStringLiteral("С&ервис"));
    service->addAction(needsTest(emits(newAction("CheckTestAction", QStringLiteral("&Проверка теста"),
                                                 QStringLiteral("checkmark"), QKeySequence(Qt::Key_F7)),
                                       &AdminForm::checkTestRequested)));
    service->addAction(emits(newAction("AnalysisAction", QStringLiteral("&Мастер анализа результатов"),
                                       QStringLiteral("tools-wizard")),
                             &AdminForm::analysisRequested));
    service->addAction(emits(
        newAction("MonitoringAction", QStringLiteral("Мо&ниторинг действий"), QStringLiteral("view-history")),
        &AdminForm::monitoringRequested));
    service->addSeparator();
    QMenu* extras = newMenu("ExtrasMenu", QStringLiteral("&Дополнительно"));
    extras->addAction(
        opens(newAction("OrderTestAction", QStringLiteral("&Тест на заказ...")), ProductInfo::orderUrl));
    extras->addAction(
        opens(newAction("NewsAction", QStringLiteral("&Новые возможности ПО...")), ProductInfo::newsUrl));
    service->addMenu(extras);
    bar->addMenu(service);

    QMenu* help = newMenu("HelpMenu", QStringLiteral("&Справка"));
    QAction* manual = newAction("HelpAction", QStringLiteral("&Инструкция"), QStringLiteral("help-contents"),
                                QKeySequence(Qt::Key_F1));
    connect(manual, &QAction::triggered, this,
            [] { Opener::openBesideExecutable(QStringLiteral("help/admin_help/index.htm")); });
    help->addAction(manual);
    help->addSeparator();
    help->addAction(opens(newAction("CheckUpdateAction", QStringLiteral("&Проверить обновление"),
                                    QStringLiteral("system-software-update")),
                          ProductInfo::updateUrl));
    help->addAction(opens(
        newAction("SupportAction", QStringLiteral("&Техническая поддержка"), QStringLiteral("mail-send")),
        ProductInfo::supportMail));
    help->addAction(opens(
        newAction("HomePageAction", QStringLiteral("&Домашняя страница продукта"), QStringLiteral("go-home")),
        ProductInfo::siteUrl));
    help->addSeparator();
    help->addAction(
        emits(newAction("AboutAction", QStringLiteral("&О программе"), QStringLiteral("help-about")),
              &AdminForm::aboutRequested));
    bar->addMenu(help);

    // "Выйти" also stands on its own at the right end of the bar.
    auto* exitButton = new QToolButton(bar);
    exitButton->setObjectName(QStringLiteral("ExitButton"));
    exitButton->setDefaultAction(exit);
    exitButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exitButton->setAutoRaise(true);
    // Like the menus beside it, it never holds the keyboard: one Space would log out.
    exitButton->setFocusPolicy(Qt::NoFocus);
    bar->setCornerWidget(exitButton, Qt::TopRightCorner);
}

void AdminForm::createToolBars()
{
    const auto newToolBar = [this](const char* objectName, const QString& title, const char* toggle) {
        QToolBar* bar = addToolBar(title);
        bar->setObjectName(QLatin1String(objectName));
        bar->setMovable(false);
        bar->setFloatable(false);
        QAction* check = action(QLatin1String(toggle));
        connect(check, &QAction::triggered, bar, &QToolBar::setVisible);
        m_toolBarToggles.append({bar, check});
        return bar;
    };
    const auto newText = [](const QString& text, QWidget* parent) {
        auto* label = new QLabel(text, parent);
        label->setContentsMargins(4, 0, 4, 0);
        return label;
    };

    QToolBar* test = newToolBar("TestToolBar", QStringLiteral("Тест"), "ShowTestToolBarAction");
    test->addAction(action(QStringLiteral("CreateTestAction")));
    test->addAction(action(QStringLiteral("OpenTestAction")));
    test->addSeparator();
    test->addAction(action(QStringLiteral("TestPropertiesAction")));

    QToolBar* navigation =
        newToolBar("NavigationToolBar", QStringLiteral("Навигация"), "ShowNavigationToolBarAction");
    navigation->addAction(action(QStringLiteral("FirstQuestionAction")));
    navigation->addAction(action(QStringLiteral("PreviousQuestionAction")));
    m_navBar = newText(QStringLiteral("Навигация"), navigation);
    m_navBar->setObjectName(QStringLiteral("NavBar"));
    // 60 pixels at the editor's small font; wide enough for "Навигация" at any font.
    m_navBar->setMinimumWidth(60);
    m_navBar->setContentsMargins(0, 0, 0, 0);
    m_navBar->setAlignment(Qt::AlignCenter);
    navigation->addWidget(m_navBar);
    navigation->addAction(action(QStringLiteral("NextQuestionAction")));
    navigation->addAction(action(QStringLiteral("LastQuestionAction")));

    QToolBar* edit = newToolBar("EditToolBar", QStringLiteral("Редактирование"), "ShowEditToolBarAction");
    edit->addAction(action(QStringLiteral("CreateQuestionAction")));
    edit->addWidget(newText(QStringLiteral("Вопрос"), edit));
    edit->addSeparator();
    edit->addWidget(newText(QStringLiteral("Ответ"), edit));
    edit->addAction(action(QStringLiteral("AddAnswerAction")));
    edit->addAction(action(QStringLiteral("InsertAnswerAction")));
}

void AdminForm::syncToolBarChecks()
{
    for (const auto& [bar, check] : std::as_const(m_toolBarToggles))
        check->setChecked(!bar->isHidden());
}

void AdminForm::updateScalesAction()
{
    m_scalesAction->setEnabled(m_testOpen && m_testType == TestType::Scored);
}

void AdminForm::showActiveRow(bool on)
{
    // Off, the selected row looks like any other row.
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Highlight, palette.color(on ? QPalette::ToolTipBase : QPalette::Base));
    palette.setColor(QPalette::HighlightedText, palette.color(on ? QPalette::ToolTipText : QPalette::Text));
    m_grid->setPalette(palette);
}

void AdminForm::showGridPopup(const QPoint& globalPos)
{
    m_gridPopup->popup(globalPos);
}
