/*
 * Builds the test window and drives it from a Session. startTest shows a covering waiting panel
 * and queues setUp on a zero timer; setUp starts the session, and after the waiting pause
 * endWaiting hides the panel and starts the countdown. From then on the session's signals lead:
 * questionShown fills the question and the option grid, ending freezes the counters, and ended
 * brings the task window back. The user's Answer, Skip, clicks and Space key go to the session,
 * and the grid is always repainted from the session's rows rather than changed locally. Two timers
 * share the time label: a single-shot countdown that ticks the session, and a 50 ms display timer
 * that only repaints. The question frame and the option rows are refitted whenever their width
 * changes.
 */
#include "testtaking/testform.h"
#include "access/currentuser.h"
#include "foundation/gradientpanel.h"
#include "foundation/logowidget.h"
#include "platform/system/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Background that refreshChecks gives columns 0 and 1 of a ticked row; an unticked row gets white.
const QColor checkedRowColor(0xF5, 0xFE, 0xF7);

/// Draws the check box of column 0 in the middle of its cell.
class CentredCheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class's paint is never called, so this draws only the background and the check
    // indicator: no text and no focus frame in column 0.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The item's own background brush is painted here, since nothing else paints it, so the
        // tint of a ticked row also covers the check column.
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        QStyleOptionViewItem box = opt;
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        // Only the size of the indicator rectangle the style computed for its usual place is kept;
        // the box is then centred on the whole cell.
        box.rect = QRect(QPoint(0, 0), indicator.size());
        box.rect.moveCenter(option.rect.center());
        // Both On and Off are cleared and exactly one is set from the item's check state; a
        // partially checked value would be drawn as unchecked.
        box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off)) |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }
};

} // namespace

// Builds every widget, layout and timer; the Session connections come last, so no question is
// shown into half-built widgets.
TestForm::TestForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TestForm"));
    setWindowIcon(LogoWidget::pixmap(64));

    m_positionLabel = new QLabel(this);
    m_positionLabel->setObjectName(QStringLiteral("PositionLabel"));
    QFont bold = m_positionLabel->font();
    bold.setBold(true);
    m_positionLabel->setFont(bold);

    // A long question scrolls inside its frame; the frame never takes the room of the options.
    m_questionFrame = new QFrame(this);
    m_questionFrame->setObjectName(QStringLiteral("QuestionFrame"));
    m_questionFrame->setStyleSheet(
        QStringLiteral("#QuestionFrame { background: white; border: 1px solid #9bb4d1; border-radius: 6px; }"));
    // Created without a parent; setWidget on the scroll area below takes it over.
    m_questionLabel = new QLabel;
    m_questionLabel->setObjectName(QStringLiteral("QuestionLabel"));
    m_questionLabel->setAlignment(Qt::AlignCenter);
    m_questionLabel->setWordWrap(true);
    // Plain text, so a question's text is never read as rich-text markup.
    m_questionLabel->setTextFormat(Qt::PlainText);
    m_questionLabel->setStyleSheet(QStringLiteral("background: white;"));
    QFont questionFont(QStringLiteral("Arial"));
    questionFont.setPixelSize(13);
    m_questionLabel->setFont(questionFont);
    m_questionArea = new QScrollArea(m_questionFrame);
    m_questionArea->setObjectName(QStringLiteral("QuestionArea"));
    m_questionArea->setFrameShape(QFrame::NoFrame);
    m_questionArea->setWidgetResizable(true);
    m_questionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_questionArea->setWidget(m_questionLabel);
    // Lets eventFilter refit the frame's height when the area's width changes.
    m_questionArea->installEventFilter(this);
    m_questionArea->viewport()->setStyleSheet(QStringLiteral("background: white;"));
    auto* frameLayout = new QVBoxLayout(m_questionFrame);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    frameLayout->addWidget(m_questionArea);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // Columns 2 to 4 hold each option's id, key and num as text and stay hidden; nothing in this
    // file reads them back.
    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Правильно"), QStringLiteral("Варианты ответов"),
                                       QString(), QString(), QString()});
    for (int c = 2; c <= 4; ++c)
        m_grid->setColumnHidden(c, true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    // 21 px is the default row height; the minimum height below and fitRows use the same number,
    // so change all three together.
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No selection colour over the light green of ticked rows; the focus frame marks the row.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setWordWrap(true);
    // An option taller than the list must still be reachable, its check box included.
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A header plus three default rows plus the frame on both sides: with a 25 px header and a 1
    // px frame, 25 + 63 + 2 = 90 px.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() + 3 * 21 + 2 * m_grid->frameWidth());
    m_grid->setItemDelegateForColumn(0, new CentredCheckDelegate(m_grid));
    // The grid itself is filtered so that Space on the check column can toggle an option (see
    // eventFilter).
    m_grid->installEventFilter(this);
    // Wrapped option texts need their rows refitted whenever the list changes width (also when
    // its scroll bar comes or goes).
    m_grid->viewport()->installEventFilter(this);
    // Only column 0 ticks; clicking an option's text does nothing. The grid row is used as the
    // index into m_session.rows(), which holds because showQuestion fills the rows in that order.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) {
            m_session.toggle(row);
            // The grid is repainted from the session's state, never flipped locally, so the two
            // cannot disagree.
            refreshChecks();
        }
    });

    auto* progressCaption = new QLabel(QStringLiteral("Процент завершенности:"), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #a0a0a0; background: white; height: 14px; }"
                                             "QProgressBar::chunk { background: #90ee90; }"));
    m_skippedLabel = new QLabel(this);
    m_skippedLabel->setObjectName(QStringLiteral("SkippedLabel"));
    m_skippedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("TimeLabel"));
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_answerButton = new QPushButton(QStringLiteral("Ответить (Enter)"), this);
    m_answerButton->setObjectName(QStringLiteral("AnswerBtn"));
    m_answerButton->setFont(bold);
    // Together with the two shortcuts below, both the main Return key and the keypad Enter call
    // answer(), which ignores them while the waiting panel is up.
    m_answerButton->setDefault(true);
    connect(m_answerButton, &QPushButton::clicked, this, &TestForm::answer);
    m_skipButton = new QPushButton(QStringLiteral("Пропустить, ответить позже"), this);
    m_skipButton->setObjectName(QStringLiteral("SkipBtn"));
    connect(m_skipButton, &QPushButton::clicked, this, &TestForm::skip);
    // The answer button is the window's default button: Enter answers from anywhere in it.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &TestForm::answer);
    }

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progressCaption);
    progressRow->addWidget(m_progress, 1);
    auto* infoRow = new QHBoxLayout;
    infoRow->addStretch();
    infoRow->addWidget(m_skippedLabel);
    infoRow->addSpacing(16);
    infoRow->addWidget(m_timeLabel);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_skipButton);
    buttonRow->addWidget(m_answerButton);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_positionLabel);
    layout->addWidget(m_questionFrame);
    layout->addWidget(m_grid, 1);
    layout->addLayout(progressRow);
    layout->addLayout(infoRow);
    layout->addLayout(buttonRow);
    setCentralWidget(central);

    m_statusCounts = new QLabel(this);
    m_statusCounts->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusCounts->setFont(bold);
    m_statusType = new QLabel(this);
    m_statusType->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(m_statusCounts);
    statusBar()->addWidget(m_statusType, 1);

    // The panel is a child of the window but outside the layout, so it can cover everything; it
    // stays hidden until startTest.
    m_waitingPanel = buildWaitingPanel();

    // Set-up and the end of the waiting pause are timers of their own, so that a session left
    // before they come never starts.
    m_setUpTimer = new QTimer(this);
    m_setUpTimer->setSingleShot(true);
    connect(m_setUpTimer, &QTimer::timeout, this, &TestForm::setUp);
    m_waitingTimer = new QTimer(this);
    m_waitingTimer->setSingleShot(true);
    connect(m_waitingTimer, &QTimer::timeout, this, &TestForm::endWaiting);

    // Each tick is timed afresh from the session's deadline, so a late one is not carried on.
    m_countdown = new QTimer(this);
    m_countdown->setObjectName(QStringLiteral("CountdownTimer"));
    // Single-shot and restarted with msToNextTick after each tick; the precise timer type keeps
    // those restarts close to the millisecond asked for.
    m_countdown->setSingleShot(true);
    m_countdown->setTimerType(Qt::PreciseTimer);
    connect(m_countdown, &QTimer::timeout, this, [this] {
        m_session.tick();
        if (m_session.isCounting()) {
            m_timeLabel->setText(m_session.timeLabel());
            m_countdown->start(int(m_session.msToNextTick()));
        }
    });
    // Repaints the time every 50 ms while the session counts, so the label moves smoothly between
    // countdown ticks; only stopSession stops it, and startTest starts it again.
    m_display = new QTimer(this);
    m_display->setObjectName(QStringLiteral("DisplayTimer"));
    m_display->setInterval(50);
    connect(m_display, &QTimer::timeout, this, [this] {
        if (m_session.isCounting())
            m_timeLabel->setText(m_session.timeLabel());
    });
    m_display->start();

    connect(&m_session, &Session::questionShown, this, &TestForm::showQuestion);
    // The session can stop the tick timer itself, e.g. when it stops counting, without going
    // through onEnding.
    connect(&m_session, &Session::countdownStopped, m_countdown, &QTimer::stop);
    connect(&m_session, &Session::ending, this, &TestForm::onEnding);
    connect(&m_session, &Session::ended, this, &TestForm::finish);

    setMinimumSize(560, 420);
    resize(800, 600);
}

// The panel is placed by setGeometry(rect()) in startTest and resizeEvent rather than by a layout,
// so it covers the status bar too.
QWidget* TestForm::buildWaitingPanel()
{
    auto* panel = new GradientPanel(this);
    panel->setObjectName(QStringLiteral("WaitingPanel"));
    auto* caption = new QLabel(QStringLiteral("Сеанс тестирования"), panel);
    QFont f = caption->font();
    f.setPixelSize(24);
    f.setBold(true);
    caption->setFont(f);
    caption->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(panel);
    layout->addStretch();
    layout->addWidget(caption);
    layout->addSpacing(16);
    layout->addWidget(new LogoWidget(96, panel), 0, Qt::AlignHCenter);
    layout->addStretch();
    panel->hide();
    return panel;
}

bool TestForm::isWaiting() const
{
    // Waiting is nothing but the panel's visibility; answer, skip and closeEvent all rely on it.
    return m_waitingPanel->isVisible();
}

void TestForm::startTest(int testId, const QString& title)
{
    m_testId = testId;
    m_title = title;
    // The geometry is set and the panel raised before the window shows, so the first frame on
    // screen is the panel.
    m_waitingPanel->setGeometry(rect());
    m_waitingPanel->raise();
    m_waitingPanel->show();
    show();
    // stopSession may have stopped the display timer during an earlier session.
    m_display->start();
    // Set up once the window is on screen, behind its waiting panel.
    m_setUpTimer->start(0);
}

void TestForm::setUp()
{
    // The test window takes the task window's maximised or normal state.
    if (m_taskWindow && m_taskWindow->isMaximized())
        showMaximized();
    else
        showNormal();

    // Range 0..1 at 0 shows an empty bar and clears what an earlier session left, before the
    // question count is known.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_skippedLabel->clear();
    // A false result means nothing started; a true one may still have ended at once, which the
    // next check handles.
    if (!m_session.start(m_testId, m_title, currentUser().id, currentUser().login)) {
        // Nothing was started: the task is still open in the task window.
        m_waitingPanel->hide();
        finish();
        return;
    }
    if (!m_session.isRunning())
        return; // ended already (nothing to ask); the task window is back
    // qMax keeps the range from being 0..0, which QProgressBar would draw as a busy indicator when
    // a test has no questions.
    m_progress->setRange(0, qMax(1, m_session.questionCount()));
    m_statusType->setText(m_session.typeName());
    m_statusCounts->setText(m_session.countsText());
    m_timeLabel->setText(m_session.timeLabel());
    // endWaiting runs when the pause ends; stopSession cancels it if the session is left first.
    m_waitingTimer->start(m_waitingPauseMs);
}

void TestForm::endWaiting()
{
    // The panel goes even if the session ended during the pause, so the window never stays
    // covered.
    m_waitingPanel->hide();
    if (!m_session.isRunning())
        return;
    m_session.startCountdown();
    // The tick timer starts only when the session is counting after startCountdown.
    if (m_session.isCounting())
        m_countdown->start(int(m_session.msToNextTick()));
    m_timeLabel->setText(m_session.timeLabel());
    // Focus on the grid so Space can tick the first option straight away.
    m_grid->setFocus();
}

// Runs on each questionShown: text first, then the frame is fitted to that text, then the grid is
// rebuilt from the session's rows.
void TestForm::showQuestion()
{
    m_positionLabel->setText(m_session.positionLabel());
    m_questionLabel->setText(m_session.questionText());
    fitQuestionArea();
    // A new question is always shown from its top, even if the previous one was scrolled.
    m_questionArea->verticalScrollBar()->setValue(0);
    const QList<AnswerRow>& rows = m_session.rows();
    m_grid->clearContents();
    m_grid->setRowCount(qMax(1, int(rows.size()))); // one empty row for a question without options
    for (int r = 0; r < rows.size(); ++r) {
        auto* check = new QTableWidgetItem;
        // Without ItemIsUserCheckable Qt never toggles the box by itself; ticking goes only
        // through cellClicked and the Space key into the session.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check->setData(Qt::CheckStateRole, Qt::Unchecked);
        m_grid->setItem(r, 0, check);
        auto* text = new QTableWidgetItem(rows[r].text);
        text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(r, 1, text);
        m_grid->setItem(r, 2, new QTableWidgetItem(QString::number(rows[r].id)));
        m_grid->setItem(r, 3, new QTableWidgetItem(rows[r].key));
        m_grid->setItem(r, 4, new QTableWidgetItem(QString::number(rows[r].num)));
    }
    refreshChecks();
    fitRows();
    // The current cell starts on the first check box so the focus frame and Space act on it; a
    // question without options keeps no current cell.
    if (!rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
    refreshCounters();
}

void TestForm::refreshChecks()
{
    const QList<AnswerRow>& rows = m_session.rows();
    // Bounded by both lengths, so the empty row shown for a question without options is left as it
    // is.
    for (int r = 0; r < rows.size() && r < m_grid->rowCount(); ++r) {
        const QBrush background = rows[r].checked ? QBrush(checkedRowColor) : QBrush(Qt::white);
        for (int c = 0; c < 2; ++c) {
            if (QTableWidgetItem* item = m_grid->item(r, c))
                item->setBackground(background);
        }
        if (QTableWidgetItem* item = m_grid->item(r, 0))
            item->setData(Qt::CheckStateRole, rows[r].checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TestForm::refreshCounters()
{
    // qMin keeps the value inside the range set in setUp, even if the session reports more answers
    // than questions.
    m_progress->setValue(qMin(m_session.answeredCount(), m_progress->maximum()));
    m_statusCounts->setText(m_session.countsText());
    m_skippedLabel->setText(m_session.skippedLabel());
}

void TestForm::answer()
{
    // Ignored during the waiting pause, including Enter from the shortcuts.
    if (isWaiting())
        return;
    m_session.answer();
}

void TestForm::skip()
{
    if (isWaiting())
        return;
    m_session.skip();
}

// Runs on the session's ending signal, before ended brings finish.
void TestForm::onEnding(Session::EndReason reason)
{
    m_countdown->stop();
    // Only a completed session fills the bar; any other reason leaves it at the answers counted so
    // far.
    if (reason == Session::EndReason::Completed)
        m_progress->setValue(m_progress->maximum());
    m_statusCounts->setText(m_session.countsText());
    m_skippedLabel->clear();
    m_timeLabel->setText(m_session.timeLabel());
}

void TestForm::finish()
{
    // Without a task window set, this only hides the test window.
    if (m_taskWindow) {
        if (isMaximized()) {
            m_taskWindow->showMaximized();
        } else {
            // A normal-sized task window takes the test window's exact size and position.
            m_taskWindow->setGeometry(geometry());
            m_taskWindow->showNormal();
        }
    }
    hide();
}

QString TestForm::leaveUnsavedQuestion()
{
    return QStringLiteral("Ответ не удалось сохранить. Закрыть окно тестирования?\n"
                          "Сеанс останется незавершенным.");
}

void TestForm::closeEvent(QCloseEvent* event)
{
    // A session ends by its last answer or its time limit, not by closing the window; but one
    // that cannot record answers may be left, unfinished, as if the program had been ended.
    if (m_session.isRunning() && !isWaiting() && m_session.recordFailed()) {
        // The confirmation is modal, and the session can end while it is open, hence the second
        // check below.
        const bool leave = Messages::confirm(QStringLiteral("Вескора"), leaveUnsavedQuestion());
        // The time limit may have ended the session while the question was on screen.
        if (leave && m_session.isRunning()) {
            stopSession();
            event->accept();
            finish();
            return;
        }
    }
    // Closing is refused while a session runs or the waiting panel is up, so a pending setUp or
    // endWaiting never fires for a closed window.
    if (m_session.isRunning() || isWaiting())
        event->ignore();
    else
        event->accept();
}

// Every timer is stopped first, so none of setUp, endWaiting or a tick reaches the session after
// it is left.
void TestForm::stopSession()
{
    m_setUpTimer->stop();
    m_waitingTimer->stop();
    m_countdown->stop();
    m_display->stop();
    m_session.leaveUnfinished();
    m_waitingPanel->hide();
}

void TestForm::abandonSession()
{
    stopSession();
    hide();
}

void TestForm::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so rect() and the layouts below see the new size.
    QMainWindow::resizeEvent(event);
    m_waitingPanel->setGeometry(rect());
    // The counts panel takes half the window's width; the type panel stretches over the rest.
    m_statusCounts->setFixedWidth(width() / 2);
    fitQuestionArea();
    fitRows();
}

void TestForm::fitRows()
{
    // Each option as tall as its wrapped text at the text column's present width, never less
    // than the default row.
    const int margin = m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
    // qMax keeps the wrap width at least 1 before the stretched column has been laid out.
    const int width = qMax(1, m_grid->columnWidth(1) - 2 * margin);
    const QFontMetrics metrics(m_grid->font());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem* item = m_grid->item(r, 1);
        const QString text = item ? item->text() : QString();
        // A practically unbounded height lets the bounding rectangle report the full wrapped
        // height: with a 394 px wrap width, two lines of 16 px give 32.
        const int height = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
        // 32 + 2 x 3 + 2 = 40 px for that example with a 3 px margin; short texts fall back to 21.
        m_grid->setRowHeight(r, qMax(21, height + 2 * margin + 2));
    }
}

void TestForm::fitQuestionArea()
{
    // As tall as the text needs, but at most a third of the window: the rest is for the options.
    const QMargins margins = m_questionFrame->layout()->contentsMargins();
    const int frame = margins.top() + margins.bottom() + 2 * m_questionFrame->frameWidth();
    const int lineHeight = m_questionLabel->fontMetrics().lineSpacing();
    // At least two lines, otherwise a third of the central widget minus the frame: a 600 px
    // central widget and a 14 px frame give 200 - 14 = 186.
    const int cap = qMax(2 * lineHeight, centralWidget()->height() / 3 - frame);
    const int width = m_questionArea->width();
    int needed = m_questionLabel->heightForWidth(width);
    if (needed > cap) // the scroll bar takes its width from the text
        needed = m_questionLabel->heightForWidth(width - m_questionArea->verticalScrollBar()->sizeHint().width());
    // At least one line even for an empty question, at most the cap, plus the frame's margins and
    // borders.
    m_questionFrame->setFixedHeight(qBound(lineHeight, needed, cap) + frame);
}

bool TestForm::eventFilter(QObject* watched, QEvent* event)
{
    // A new width wraps the question and the options anew.
    if (event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width()) {
        if (watched == m_questionArea)
            fitQuestionArea();
        else if (watched == m_grid->viewport())
            QTimer::singleShot(0, this, &TestForm::fitRows); // once the stretched column has its width
    }

    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space toggles only on the check column with a current row; returning true keeps the grid
        // from handling that Space itself.
        if (key->key() == Qt::Key_Space && m_grid->currentColumn() == 0 && m_grid->currentRow() >= 0) {
            m_session.toggle(m_grid->currentRow());
            refreshChecks();
            return true;
        }
    }
    // Every other event goes on to the base filter.
    return QMainWindow::eventFilter(watched, event);
}
