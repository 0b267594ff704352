/*
 * Builds the editor's main window: a question field and an answer grid in the centre, a status bar
 * of four panels, a menu bar made from one table of rows, and three toolbars that reuse the
 * table's actions by object name. While the table is read, actions and menus with a visibility
 * rule are sorted into lists that setTestOpen, setOpenTestType and showEvent later enable or show.
 * An event filter keeps command shortcuts working over the editing widgets and gives the grid its
 * right-click popup. Closing the window logs out instead of ending the program.
 */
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
#include <functional>

namespace {

// Wraps a key combination such as Qt::CTRL | Qt::Key_N as a sequence, so the table's rows can give
// shortcuts inline.
QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

QFont gridFont()
{
    // The question field and the grid share this font; the field's three-line height is measured
    // with it.
    return QFont(QStringLiteral("Arial"), 10);
}

/// A caption as read, without the mark of its mnemonic letter.
QString withoutMnemonic(QString caption)
{
    // Removes every ampersand: "&Закрыть" reads "Закрыть".
    return caption.remove(u'&');
}

/// What a command does when chosen (a check item: when toggled, with its new state), or what a menu
/// does before it opens.
using Handler = std::function<void(bool)>;

/// When a command is enabled or a menu shown.
enum class Rule {
    Always,
    TestOpen,      ///< a command that works on the open test
    ScoredTest,    ///< a menu for a scored test only
    Administrator, ///< a menu for administrators only
};

/// One row of the menu bar's table. A Menu row opens a menu and its End row closes it; the rows
/// between are its items, in order.
struct MenuRow
{
    // Menu opens a submenu and End closes the innermost one; Check and Checked both give a
    // checkable action, Checked starting it ticked; Command gives a plain one.
    enum Kind { Menu, End, Separator, Command, Check, Checked };
    Kind kind;
    const char* name = nullptr;
    // Views over the table's string literals, turned into QString when the action or menu is made.
    QStringView caption = {};
    QStringView icon = {};
    QKeySequence shortcut = {};
    /// Tooltip and status tip; the caption without its mnemonic when empty.
    QStringView hint = {};
    // Empty for rows whose actions are connected elsewhere; then no connection is made here.
    Handler handler = {};
    // Only TestOpen on an action row and ScoredTest or Administrator on a menu row are acted on.
    Rule rule = Rule::Always;
    // Also puts the action into the grid's right-click popup; it is the same QAction, so its
    // enabled state is shared.
    bool inGridPopup = false;
};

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

    // The order matters: the grid is built on the editor, the toolbars and connectEditor look up
    // actions that createMenus has made, and setTestOpen below walks the list of test actions that
    // the menu table filled.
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

    // The window starts as if no test were open: test commands and fields disabled and the
    // scored-test menu hidden.
    setTestOpen(false);
    setOpenTestType(std::nullopt);
    // Administrators get their menu when the window is shown after their login.
    for (QMenu* menu : std::as_const(m_administratorMenus))
        menu->menuAction()->setVisible(false);
}

QAction* AdminForm::action(const QString& objectName) const
{
    // Looks the action up by object name among the window's children; null when none has that
    // name.
    return findChild<QAction*>(objectName);
}

void AdminForm::setTestOpen(bool open)
{
    // m_testOpen is the state that setQuestionLocked and updateScalesAction read later.
    m_testOpen = open;
    for (QAction* a : std::as_const(m_testActions))
        a->setEnabled(open);
    m_questionEdit->setEnabled(open);
    m_grid->setEnabled(open);
}

void AdminForm::setQuestionLocked(bool locked)
{
    // Unlocking never enables the fields while no test is open.
    m_questionEdit->setEnabled(m_testOpen && !locked);
    m_grid->setEnabled(m_testOpen && !locked);
}

void AdminForm::setOpenTestType(std::optional<TestType> type)
{
    m_testType = type;
    // Only a scored test shows these menus; std::nullopt, no test, hides them.
    for (QMenu* menu : std::as_const(m_scoredTestMenus))
        menu->menuAction()->setVisible(type == TestType::Scored);
}

void AdminForm::setAdministrator(bool administrator)
{
    // Read in showEvent, so the change shows the next time the window is shown.
    m_administrator = administrator;
}

bool AdminForm::leave()
{
    // The open test is closed first, which saves its question; the user may choose to stay.
    if (m_editor->isTestOpen() && !closeTest())
        return false;
    // The window is hidden before the exit is logged and loggedOut is emitted, which Windows
    // connects to showing the login window.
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
    for (QMenu* menu : std::as_const(m_administratorMenus))
        menu->menuAction()->setVisible(m_administrator);
    // Centred on the available area of its screen only on the first show; later shows keep the
    // position the window had.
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
    // Rows are fitted to the new height only while a test is open.
    if (m_editor && m_editor->isTestOpen())
        m_grid->fitRows();
}

void AdminForm::closeEvent(QCloseEvent* event)
{
    // The system close button logs out like "Выйти"; the program itself keeps running.
    event->ignore();
    // leave keeps the window open when the user chooses to stay on the test; a hidden window does
    // nothing here.
    if (isVisible())
        leave();
}

bool AdminForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_questionEdit || watched == m_grid) && event->type() == QEvent::ShortcutOverride) {
        // The question and answer commands keep their keys (Ctrl+A, Ctrl+Z, Insert...) even
        // where the field would take them for itself.
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps the field from seeing the override request, so it cannot claim the
        // key and the enabled command's shortcut runs instead: Ctrl+A in the question field goes
        // to the first question rather than selecting all the text.
        const QKeySequence pressed(key->keyCombination());
        for (QAction* a : std::as_const(m_testActions))
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed)
                return true;
    }
    // The grid's viewport receives the mouse and wheel events, which is why the filter is
    // installed there as well as on the grid.
    if (watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel:
            // The wheel does not scroll the answers, so a stray turn does not move the edited row away.
            return true;
        // A right press selects the cell under the cursor and is swallowed, even off any cell, so
        // the view's own press handling does not run.
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                break;
            const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
            if (index.isValid())
                m_grid->setCurrentCell(index.row(), index.column());
            return true;
        }
        // The popup opens at the release point, matching the PreventContextMenu policy set on the
        // grid.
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

// Returning null means right-clicking the toolbars or the menu bar opens no menu.
QMenu* AdminForm::createPopupMenu()
{
    // Toolbars are shown and hidden from "Вид" only.
    return nullptr;
}

QAction* AdminForm::newAction(const char* objectName, const QString& caption, const QString& iconName,
                              const QKeySequence& shortcut, const QString& hint)
{
    // Parented to the window, so action can find it by name later.
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(objectName));
    // An empty icon name leaves the action without an icon; otherwise the icon comes from the
    // desktop theme.
    if (!iconName.isEmpty())
        a->setIcon(QIcon::fromTheme(iconName));
    a->setShortcut(shortcut);
    // The hint or, when it is empty, the caption without its mnemonic serves as both tips:
    // "&Закрыть" with no hint gives "Закрыть".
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
    // The menu's tooltip and status tip are its title without the mnemonic.
    menu->menuAction()->setToolTip(withoutMnemonic(title));
    menu->menuAction()->setStatusTip(withoutMnemonic(title));
    return menu;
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
    // Height is three lines plus frame and document margin on both sides: with a line spacing of
    // 16, a frame of 1 and a margin of 4, it comes to 3*16 + 2*(1+4) = 58 pixels.
    const QFontMetrics metrics(m_questionEdit->font());
    const int margins = 2 * (m_questionEdit->frameWidth() +
                             static_cast<int>(std::ceil(m_questionEdit->document()->documentMargin())));
    m_questionEdit->setFixedHeight(3 * metrics.lineSpacing() + margins);

    m_grid = new AnswerGrid(m_editor, central);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setFont(gridFont());
    // Three columns: 0 without a caption, 1 the answer text, 2 the answer's ID.
    m_grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Варианты ответов"), QStringLiteral("ID ответа")});
    m_grid->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    // Column 2 keeps the stored answer's ID out of sight.
    m_grid->setColumnHidden(2, true);
    QHeaderView* header = m_grid->horizontalHeader();
    // The answer column takes all the width the others leave.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // Sections cannot be dragged to new places, and the header does not light up with the
    // selection.
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    m_grid->verticalHeader()->hide();
    // A minimum section size of 0 is what lets the row below be given a height of 0; other rows
    // start at 21 pixels.
    m_grid->verticalHeader()->setMinimumSectionSize(0);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    // With no test open the single answer row is there but not shown.
    m_grid->setRowHeight(0, 0);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the vertical scroll bar always shown, the stretched answer column keeps the same width
    // whether or not the rows overflow.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(true);
    // Any key pressed on a cell starts editing it, as do a double click and the platform's edit
    // key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The answer popup opens on the button's release, not on the press.
    m_grid->setContextMenuPolicy(Qt::PreventContextMenu);
    // Alternating rows, when "Цветовое различие строк" is ticked, use a pale green.
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::AlternateBase, QColor(245, 254, 247));
    m_grid->setPalette(palette);
    // The viewport's filter handles the wheel and the right button; the grid's and the field's
    // filters handle shortcut overrides.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_questionEdit->installEventFilter(this);
    // Matches the "Активная строка" check, which the table starts ticked.
    showActiveRow(true);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(caption);
    layout->addWidget(m_questionEdit);
    // The grid alone takes the height the layout has to spare.
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);
}

void AdminForm::createStatusBar()
{
    // Panels 1 and 2 get fixed widths; panels 0 and 3 get these as minimums.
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
        // Kept by index: 0 for the mode and maintenance results, 1 for the question count, 2 for
        // the current question, 3 for the test type.
        m_statusPanels.append(panel);
    }
    // The current question's panel is drawn bold in a dark grey.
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
    using Row = MenuRow;
    using Signal = void (AdminForm::*)();
    // Turns a signal with no arguments into a Handler that ignores the checked state.
    const auto emits = [this](Signal signal) -> Handler {
        return [this, signal](bool) { (this->*signal)(); };
    };
    // Binds a number to a signal that takes one: importRequested gets 0, 1 or 2 for the text, Word
    // and Excel rows; exportRequested gets 0 for the key, 1 for the blank and 2 for the service
    // export, as Windows maps them.
    const auto emitsKind = [this](void (AdminForm::*signal)(int), int kind) -> Handler {
        return [this, signal, kind](bool) { (this->*signal)(kind); };
    };
    const auto opens = [](const char* url) -> Handler {
        return [url](bool) { Opener::open(QUrl(QLatin1String(url))); };
    };
    const QStringView noIcon;
    const QKeySequence noKeys;
    const QStringView noHint;
    // An empty Handler: rows given it get no connection here, and connectEditor binds their
    // actions by name.
    const Handler wiredElsewhere;
    const bool alsoInGridPopup = true;

    QMenuBar* bar = menuBar();
    // A global menu would lose the exit command in the bar's corner.
    bar->setNativeMenuBar(false);
    bar->setWindowTitle(QStringLiteral("Главное меню"));
    // F10 opens the first menu, as desktop users expect; Alt and a letter opens any of them.
    auto* openMenuBar = new QAction(this);
    openMenuBar->setObjectName(QStringLiteral("OpenMenuBarAction"));
    openMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
    // F10 activates the first top-level menu that is visible and enabled, so a hidden "Ключи" or
    // "Администрирование" menu is passed over.
    connect(openMenuBar, &QAction::triggered, this, [bar] {
        for (QAction* a : bar->actions()) {
            if (a->menu() && a->isVisible() && a->isEnabled()) {
                bar->setActiveAction(a);
                return;
            }
        }
    });
    // Added to the window so the F10 shortcut works even though the action sits in no menu.
    addAction(openMenuBar);

    // The whole menu bar in order. The step and answer commands have no handler here: they belong
    // to the editing of questions and are wired there, as are the toolbar check items.
    const MenuRow rows[] = {
        {Row::Menu, "TestMenu", u"&Тест"},
        {Row::Command, "CreateTestAction", u"&Создать...", u"document-new", keys(Qt::CTRL | Qt::Key_N),
         u"Создать", emits(&AdminForm::createTestRequested)},
        {Row::Command, "OpenTestAction", u"&Открыть...", u"document-open", keys(Qt::CTRL | Qt::Key_O),
         u"Открыть", emits(&AdminForm::openTestRequested)},
        {Row::Command, "CloseTestAction", u"&Закрыть", u"document-close", keys(Qt::CTRL | Qt::Key_W), noHint,
         emits(&AdminForm::closeTestRequested), Rule::TestOpen},
        {Row::Command, "TestPropertiesAction", u"Сво&йства", u"document-properties", keys(Qt::Key_F8), noHint,
         emits(&AdminForm::testPropertiesRequested), Rule::TestOpen},
        {Row::Command, "RenameTestAction", u"&Переименовать", u"edit-rename", noKeys, noHint,
         emits(&AdminForm::renameTestRequested), Rule::TestOpen},
        {Row::Command, "DeleteTestAction", u"&Удалить...", u"edit-delete", noKeys, u"Удалить",
         emits(&AdminForm::deleteTestRequested)},
        {Row::Separator},
        {Row::Menu, "ImportMenu", u"&Импортировать", u"document-import"},
        {Row::Command, "ImportTextAction", u"&Текстовый документ", u"text-plain", noKeys, noHint,
         emitsKind(&AdminForm::importRequested, 0)},
        {Row::Command, "ImportWordAction", u"&Документ Microsoft Word", u"x-office-document", noKeys, noHint,
         emitsKind(&AdminForm::importRequested, 1)},
        {Row::Command, "ImportExcelAction", u"&Лист Microsoft Excel", u"x-office-spreadsheet", noKeys, noHint,
         emitsKind(&AdminForm::importRequested, 2)},
        {Row::End},
        {Row::Menu, "ExportMenu", u"&Экспортировать", u"document-export"},
        // The caption has always begun with a Latin "C"; users and documents know it so.
        {Row::Command, "ExportWithAnswersAction", u"C &указанием правильных ответов", noIcon, noKeys, noHint,
         emitsKind(&AdminForm::exportRequested, 0), Rule::TestOpen},
        {Row::Command, "ExportWithoutAnswersAction", u"&Без указания правильных ответов", noIcon, noKeys,
         noHint, emitsKind(&AdminForm::exportRequested, 1), Rule::TestOpen},
        {Row::Separator},
        {Row::Command, "ExportServiceAction", u"&Со служебными символами (для импорта)", noIcon, noKeys,
         noHint, emitsKind(&AdminForm::exportRequested, 2), Rule::TestOpen},
        {Row::End},
        {Row::Separator},
        {Row::Command, "ExitAction", u"&Выйти", u"application-exit", noKeys, u"Выйти из профиля",
         [this](bool) { leave(); }},
        {Row::End},

        {Row::Menu, "ViewMenu", u"&Вид", noIcon, noKeys, noHint, [this](bool) { syncToolBarChecks(); }},
        {Row::Menu, "ToolBarsMenu", u"&Панели инструментов"},
        {Row::Checked, "ShowTestToolBarAction", u"&Тест"},
        {Row::Checked, "ShowNavigationToolBarAction", u"&Навигация"},
        {Row::Checked, "ShowEditToolBarAction", u"&Редактирование"},
        {Row::End},
        {Row::Checked, "ActiveRowAction", u"&Активная строка", noIcon, noKeys, noHint,
         [this](bool on) { showActiveRow(on); }},
        {Row::Check, "BandsAction", u"&Цветовое различие строк", noIcon, noKeys, noHint,
         [this](bool on) { m_grid->setAlternatingRowColors(on); }},
        {Row::End},

        {Row::Menu, "QuestionMenu", u"Во&прос"},
        {Row::Command, "PreviousQuestionAction", u"Пре&дыдущий вопрос", u"go-previous",
         keys(Qt::CTRL | Qt::Key_D), noHint, wiredElsewhere, Rule::TestOpen},
        {Row::Command, "NextQuestionAction", u"&Следующий вопрос", u"go-next", keys(Qt::CTRL | Qt::Key_F),
         noHint, wiredElsewhere, Rule::TestOpen},
        {Row::Command, "FirstQuestionAction", u"Пе&рвый вопрос", u"go-first", keys(Qt::CTRL | Qt::Key_A),
         noHint, wiredElsewhere, Rule::TestOpen},
        {Row::Command, "LastQuestionAction", u"П&оследний вопрос", u"go-last", keys(Qt::CTRL | Qt::Key_Z),
         noHint, wiredElsewhere, Rule::TestOpen},
        {Row::Command, "GoToQuestionAction", u"&Перейти...", u"go-jump", keys(Qt::CTRL | Qt::Key_G),
         u"Перейти", wiredElsewhere, Rule::TestOpen},
        {Row::Separator},
        {Row::Command, "CreateQuestionAction", u"Со&здать вопрос", u"list-add",
         keys(Qt::CTRL | Qt::ALT | Qt::Key_V), noHint, wiredElsewhere, Rule::TestOpen},
        {Row::Command, "DeleteQuestionAction", u"&Удалить вопрос", u"list-remove",
         keys(Qt::SHIFT | Qt::Key_Delete), noHint, wiredElsewhere, Rule::TestOpen},
        {Row::End},

        {Row::Menu, "AnswersMenu", u"&Ответы"},
        {Row::Command, "AddAnswerAction", u"&Добавить вариант ответа", u"edit-table-insert-row-below",
         keys(Qt::CTRL | Qt::ALT | Qt::Key_A), noHint, wiredElsewhere, Rule::TestOpen, alsoInGridPopup},
        {Row::Command, "InsertAnswerAction", u"&Вставить вариант ответа", u"edit-table-insert-row-above",
         keys(Qt::Key_Insert), noHint, wiredElsewhere, Rule::TestOpen, alsoInGridPopup},
        {Row::Command, "EditAnswerAction", u"&Редактировать вариант ответа", u"document-edit",
         keys(Qt::Key_F2), noHint, wiredElsewhere, Rule::TestOpen, alsoInGridPopup},
        {Row::Command, "DeleteAnswerAction", u"&Удалить вариант ответа", u"edit-table-delete-row",
         keys(Qt::SHIFT | Qt::Key_Backspace), noHint, wiredElsewhere, Rule::TestOpen, alsoInGridPopup},
        {Row::Separator},
        {Row::Command, "ClearAnswersAction", u"&Очистить поля", u"edit-clear", noKeys, noHint, wiredElsewhere,
         Rule::TestOpen},
        {Row::End},

        // Interpretation scales exist for scored tests only.
        {Row::Menu, "KeysMenu", u"&Ключи", noIcon, noKeys, noHint, [this](bool) { updateScalesAction(); },
         Rule::ScoredTest},
        {Row::Command, "ScalesAction", u"&Шкалы интерпретации", noIcon, noKeys, noHint,
         emits(&AdminForm::scalesRequested)},
        {Row::End},

        {Row::Menu, "AdministrationMenu", u"&Администрирование", noIcon, noKeys, noHint, Handler(),
         Rule::Administrator},
        {Row::Command, "UserManagerAction", u"Управление &пользователями", u"system-users", noKeys, noHint,
         emits(&AdminForm::userManagerRequested)},
        {Row::Command, "TasksManagerAction", u"Управление &заданиями", u"view-calendar-tasks", noKeys, noHint,
         emits(&AdminForm::tasksManagerRequested)},
        {Row::Separator},
        {Row::Menu, "DatabaseMenu", u"&База данных", u"server-database"},
        {Row::Command, "DatabaseLocationAction", u"&Расположение базы данных...", u"document-open-folder",
         noKeys, u"Расположение базы данных", emits(&AdminForm::databaseLocationRequested)},
        {Row::Command, "CompactDatabaseAction", u"&Сжать и восстановить базу данных...", u"archive-insert",
         noKeys, u"Сжать и восстановить базу данных", emits(&AdminForm::compactRequested)},
        {Row::Command, "BackupDatabaseAction", u"Резервная &копия базы данных...", u"edit-copy", noKeys,
         u"Резервная копия базы данных", emits(&AdminForm::backupRequested)},
        {Row::End},
        {Row::End},

        {Row::Menu, "ReportsMenu", u"От&четы"},
        {Row::Command, "ResultsAction", u"&Результаты тестирования", u"view-list-details", noKeys, noHint,
         emits(&AdminForm::resultsRequested)},
        {Row::Command, "SummaryTableAction", u"&Сводная таблица результатов", u"table", noKeys, noHint,
         emits(&AdminForm::summaryTableRequested)},
        {Row::Command, "AnswerStatisticsAction", u"Статистика &ответов", u"view-statistics", noKeys, noHint,
         emits(&AdminForm::answerStatisticsRequested)},
        {Row::End},

        {Row::Menu, "ServiceMenu", u"С&ервис"},
        {Row::Command, "CheckTestAction", u"&Проверка теста", u"checkmark", keys(Qt::Key_F7), noHint,
         emits(&AdminForm::checkTestRequested), Rule::TestOpen},
        {Row::Command, "AnalysisAction", u"&Мастер анализа результатов", u"tools-wizard", noKeys, noHint,
         emits(&AdminForm::analysisRequested)},
        {Row::Command, "MonitoringAction", u"Мо&ниторинг действий", u"view-history", noKeys, noHint,
         emits(&AdminForm::monitoringRequested)},
        {Row::Separator},
        {Row::Menu, "ExtrasMenu", u"&Дополнительно"},
        {Row::Command, "OrderTestAction", u"&Тест на заказ...", noIcon, noKeys, noHint,
         opens(ProductInfo::orderUrl)},
        {Row::Command, "NewsAction", u"&Новые возможности ПО...", noIcon, noKeys, noHint,
         opens(ProductInfo::newsUrl)},
        {Row::End},
        {Row::End},

        {Row::Menu, "HelpMenu", u"&Справка"},
        {Row::Command, "HelpAction", u"&Инструкция", u"help-contents", keys(Qt::Key_F1), noHint,
         [](bool) { Opener::openBesideExecutable(QStringLiteral("help/admin_help/index.htm")); }},
        {Row::Separator},
        {Row::Command, "CheckUpdateAction", u"&Проверить обновление", u"system-software-update", noKeys,
         noHint, opens(ProductInfo::updateUrl)},
        {Row::Command, "SupportAction", u"&Техническая поддержка", u"mail-send", noKeys, noHint,
         opens(ProductInfo::supportMail)},
        {Row::Command, "HomePageAction", u"&Домашняя страница продукта", u"go-home", noKeys, noHint,
         opens(ProductInfo::siteUrl)},
        {Row::Separator},
        {Row::Command, "AboutAction", u"&О программе", u"help-about", noKeys, noHint,
         emits(&AdminForm::aboutRequested)},
        {Row::End},
    };

    // The popup holds the answer commands marked for it; the loop below adds them in table order.
    m_gridPopup = new QMenu(this);
    m_gridPopup->setObjectName(QStringLiteral("BarPopupMenu"));
    // The menus being filled, innermost last; a finished menu goes into the one around it or the bar.
    QList<QMenu*> open;
    // Each row is read in order, and the table must balance: every Menu row has its End row, and
    // separators and items sit inside an open menu, as open.last() needs.
    for (const MenuRow& row : rows) {
        if (row.kind == Row::Separator) {
            open.last()->addSeparator();
        } else if (row.kind == Row::Menu) {
            QMenu* menu = newMenu(row.name, row.caption.toString(), row.icon.toString());
            // A menu's handler runs each time the menu is about to show, with false as its
            // argument: "Вид" then syncs its toolbar ticks and "Ключи" enables or disables its
            // scales command.
            if (row.handler)
                connect(menu, &QMenu::aboutToShow, this, [handler = row.handler] { handler(false); });
            if (row.rule == Rule::ScoredTest)
                m_scoredTestMenus.append(menu);
            else if (row.rule == Rule::Administrator)
                m_administratorMenus.append(menu);
            // The new menu becomes the innermost open one until its End.
            open.append(menu);
        } else if (row.kind == Row::End) {
            // A submenu is added to its parent only when its End is read, so it lands after the
            // items already there: "Импортировать" follows the first separator of "Тест", before
            // "Экспортировать".
            QMenu* menu = open.takeLast();
            if (open.isEmpty())
                bar->addMenu(menu);
            else
                open.last()->addMenu(menu);
        } else {
            QAction* a = newAction(row.name, row.caption.toString(), row.icon.toString(), row.shortcut,
                                   row.hint.toString());
            // Check items connect to toggled, so their handler gets the new state; commands
            // connect to triggered.
            const bool check = row.kind != Row::Command;
            if (check) {
                a->setCheckable(true);
                a->setChecked(row.kind == Row::Checked);
            }
            if (row.handler)
                connect(a, check ? &QAction::toggled : &QAction::triggered, this, row.handler);
            // setTestOpen enables these, and the event filter lets their shortcuts win over the
            // editing widgets.
            if (row.rule == Rule::TestOpen)
                m_testActions.append(a);
            if (row.inGridPopup)
                m_gridPopup->addAction(a);
            // Every item also goes into the innermost open menu, so a popup item appears in both
            // places.
            open.last()->addAction(a);
        }
    }
    // Kept for updateScalesAction, which runs each time "Ключи" opens.
    m_scalesAction = action(QStringLiteral("ScalesAction"));

    // "Выйти" also stands on its own at the right end of the bar.
    auto* exitButton = new QToolButton(bar);
    exitButton->setObjectName(QStringLiteral("ExitButton"));
    // The button shares ExitAction, so it has the same caption, icon and handler as the menu item.
    exitButton->setDefaultAction(action(QStringLiteral("ExitAction")));
    exitButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exitButton->setAutoRaise(true);
    // Like the menus beside it, it never holds the keyboard: one Space would log out.
    exitButton->setFocusPolicy(Qt::NoFocus);
    bar->setCornerWidget(exitButton, Qt::TopRightCorner);
}

void AdminForm::createToolBars()
{
    // Toolbars are fixed in place; each needs its check action, made by createMenus.
    const auto newToolBar = [this](const char* objectName, const QString& title, const char* toggle) {
        QToolBar* bar = addToolBar(title);
        bar->setObjectName(QLatin1String(objectName));
        bar->setMovable(false);
        bar->setFloatable(false);
        QAction* check = action(QLatin1String(toggle));
        // Only triggered, a user's click, shows or hides the bar; syncToolBarChecks sets the tick
        // with setChecked, which does not emit triggered, so syncing never changes a bar.
        connect(check, &QAction::triggered, bar, &QToolBar::setVisible);
        // Each bar is paired with its check for syncToolBarChecks.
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
    // The label between the step buttons shows "Вопрос N" while a test is open and "Навигация"
    // otherwise.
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
    // Only an open scored test enables the scales command.
    m_scalesAction->setEnabled(m_testOpen && m_testType == TestType::Scored);
}

void AdminForm::showActiveRow(bool on)
{
    // Off, the selected row looks like any other row.
    QPalette palette = m_grid->palette();
    // The highlight borrows the tooltip colours when on, and the plain base and text colours when
    // off.
    palette.setColor(QPalette::Highlight, palette.color(on ? QPalette::ToolTipBase : QPalette::Base));
    palette.setColor(QPalette::HighlightedText, palette.color(on ? QPalette::ToolTipText : QPalette::Text));
    m_grid->setPalette(palette);
}

void AdminForm::showGridPopup(const QPoint& globalPos)
{
    // The popup's actions are the grid-popup rows of the table, so they are enabled and disabled
    // with the test just like the menu items.
    m_gridPopup->popup(globalPos);
}
