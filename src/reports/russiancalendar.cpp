/*
 * Builds a month calendar that draws its own day names, month names and navigation, so the Russian
 * text does not depend on the workstation's language. The constructor swaps the grid's item
 * delegate for a DayNameDelegate, which asks headerText for row 0 and hands every other cell to
 * the delegate it replaced. It then hides the built-in navigation bar and puts its own bar above
 * the grid and a "Сегодня" button below it. The bar's buttons, month menu and year box all move
 * the shown page; currentPageChanged then runs updateNavigation, which writes the month and year
 * back into the bar. sizeHint and minimumSizeHint add the height of these two parts to the base
 * size.
 */
#include "reports/russiancalendar.h"

#include "platform/system/clock.h"

#include <QHBoxLayout>
#include <QItemDelegate>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Paints the day-name row with our own names and leaves every other cell to the calendar's
// delegate: the widget would otherwise take the names from the workstation's language.
class DayNameDelegate : public QItemDelegate
{
public:
    // The calendar becomes the delegate's parent; original is the delegate being replaced, kept so
    // that cells other than day names are drawn exactly as before.
    DayNameDelegate(RussianCalendar* calendar, QAbstractItemDelegate* original)
        : QItemDelegate(calendar), m_calendar(calendar), m_original(original)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!isDayName(index)) {
            m_original->paint(painter, option, index);
            return;
        }
        // setOptions puts the font, alignment and colours that the calendar's model gives this
        // cell into the option; only the text differs from the base drawing.
        const QStyleOptionViewItem opt = setOptions(index, option);
        drawBackground(painter, opt, index);
        drawDisplay(painter, opt, opt.rect, m_calendar->headerText(index.column()));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Sizes stay the original delegate's, so rows and columns keep their size after the swap.
        return m_original->sizeHint(option, index);
    }

private:
    bool isDayName(const QModelIndex& index) const
    {
        // Row 0 holds day names only while a horizontal header is shown; with NoHorizontalHeader
        // it is the first week of dates and belongs to the original delegate.
        return index.row() == 0 && m_calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
    }

    RussianCalendar* m_calendar;
    QAbstractItemDelegate* m_original;
};

// A doubled button shows « or » as text, since a tool button's arrow types are single arrows; a
// single button uses the arrow type.
QToolButton* navigationButton(QWidget* parent, const char* name, Qt::ArrowType arrow, bool doubled,
                              const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    if (doubled)
        button->setText(arrow == Qt::LeftArrow ? QStringLiteral("«") : QStringLiteral("»"));
    else
        button->setArrowType(arrow);
    return button;
}

} // namespace

RussianCalendar::RussianCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setFirstDayOfWeek(Qt::Monday);
    // ShortDayNames must stay on: with no horizontal header, row 0 holds dates and the delegate
    // draws nothing of its own.
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);

    QTextCharFormat weekend;
    weekend.setForeground(QColor(Qt::red));
    // Qt::Monday is 1 and Qt::Sunday is 7, so each weekday is visited once; Saturday (6) and
    // Sunday (7) get red text, the rest a default format.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), day >= Qt::Saturday ? weekend : QTextCharFormat());

    // With no table view among the children, the day names stay as the base class draws them.
    if (auto* view = findChild<QTableView*>())
        view->setItemDelegate(new DayNameDelegate(this, view->itemDelegate()));

    // Our own navigation bar: the built-in one has no year buttons and names months in the
    // workstation's language.
    setNavigationBarVisible(false);
    auto* bar = m_bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("NavigationBar"));
    auto* prevYear = navigationButton(bar, "PrevYearBtn", Qt::LeftArrow, true, QStringLiteral("Предыдущий год"));
    auto* prevMonth =
        navigationButton(bar, "PrevMonthBtn", Qt::LeftArrow, false, QStringLiteral("Предыдущий месяц"));
    auto* nextMonth =
        navigationButton(bar, "NextMonthBtn", Qt::RightArrow, false, QStringLiteral("Следующий месяц"));
    auto* nextYear = navigationButton(bar, "NextYearBtn", Qt::RightArrow, true, QStringLiteral("Следующий год"));
    connect(prevYear, &QToolButton::clicked, this, &QCalendarWidget::showPreviousYear);
    connect(prevMonth, &QToolButton::clicked, this, &QCalendarWidget::showPreviousMonth);
    connect(nextMonth, &QToolButton::clicked, this, &QCalendarWidget::showNextMonth);
    connect(nextYear, &QToolButton::clicked, this, &QCalendarWidget::showNextYear);

    m_monthButton = new QToolButton(bar);
    m_monthButton->setObjectName(QStringLiteral("MonthBtn"));
    m_monthButton->setAutoRaise(true);
    m_monthButton->setPopupMode(QToolButton::InstantPopup);
    auto* months = new QMenu(m_monthButton);
    const QStringList monthList = monthNames();
    for (int month = 1; month <= 12; ++month)
        months->addAction(monthList.at(month - 1), this, [this, month] { setCurrentPage(yearShown(), month); });
    m_monthButton->setMenu(months);

    m_yearEdit = new QSpinBox(bar);
    m_yearEdit->setObjectName(QStringLiteral("YearEdit"));
    m_yearEdit->setRange(minimumDate().year(), maximumDate().year());
    m_yearEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_yearEdit->setAlignment(Qt::AlignCenter);
    // Without keyboard tracking the page moves only when typing ends, on Enter or on leaving the
    // box; typing 2024 would otherwise jump through years 2, 20 and 202.
    m_yearEdit->setKeyboardTracking(false);
    connect(m_yearEdit, &QSpinBox::valueChanged, this, [this](int year) { setCurrentPage(year, monthShown()); });

    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(prevYear);
    barLayout->addWidget(prevMonth);
    barLayout->addStretch();
    barLayout->addWidget(m_monthButton);
    barLayout->addWidget(m_yearEdit);
    barLayout->addStretch();
    barLayout->addWidget(nextMonth);
    barLayout->addWidget(nextYear);

    auto* today = new QPushButton(QStringLiteral("Сегодня"), this);
    m_today = today;
    today->setObjectName(QStringLiteral("TodayBtn"));
    today->setFlat(true);
    today->setAutoDefault(false);
    today->setCursor(Qt::PointingHandCursor);
    connect(today, &QPushButton::clicked, this, &RussianCalendar::selectToday);

    // The bar goes above the month grid and the button below it, centred; both are placed only
    // when the calendar's layout is a QVBoxLayout.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout())) {
        column->insertWidget(0, bar);
        column->addWidget(today, 0, Qt::AlignHCenter);
    }

    connect(this, &QCalendarWidget::currentPageChanged, this, &RussianCalendar::updateNavigation);
    // The starting page is written in by hand, since the slot otherwise runs only on a later page
    // change.
    updateNavigation(yearShown(), monthShown());
}

QStringList RussianCalendar::dayNames()
{
    return {QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"), QStringLiteral("Чт"),
            QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс")};
}

QStringList RussianCalendar::monthNames()
{
    return {QStringLiteral("янв"), QStringLiteral("фев"), QStringLiteral("мар"), QStringLiteral("апр"),
            QStringLiteral("май"), QStringLiteral("июн"), QStringLiteral("июл"), QStringLiteral("авг"),
            QStringLiteral("сен"), QStringLiteral("окт"), QStringLiteral("ноя"), QStringLiteral("дек")};
}

QString RussianCalendar::headerText(int column) const
{
    // Week numbers, when shown, take the first column.
    const int dayColumn = verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? column : column - 1;
    if (dayColumn < 0 || dayColumn > 6)
        return {};
    // Qt::Monday is 1, so with Monday first column 0 gives index 0, "Пн"; with Sunday (7) first,
    // column 0 gives 6, "Вс", and column 1 gives "Пн".
    const int day = (int(firstDayOfWeek()) - 1 + dayColumn) % 7;
    return dayNames().at(day);
}

QSize RussianCalendar::sizeHint() const
{
    return withOwnParts(QCalendarWidget::sizeHint());
}

QSize RussianCalendar::minimumSizeHint() const
{
    return withOwnParts(QCalendarWidget::minimumSizeHint());
}

// The calendar measures only its month grid once its own navigation bar is hidden.
QSize RussianCalendar::withOwnParts(QSize calendar) const
{
    // Until the constructor has made both parts, the base size is returned unchanged.
    if (!m_bar || !m_today)
        return calendar;
    const int spacing = layout() ? qMax(0, layout()->spacing()) : 0;
    // Example: a base hint 180 high, a bar 24 high, a button 28 high and spacing 6 give 180 + 24 +
    // 28 + 12 = 244.
    calendar.rheight() += m_bar->sizeHint().height() + m_today->sizeHint().height() + 2 * spacing;
    calendar.rwidth() = qMax(calendar.width(), m_bar->sizeHint().width());
    return calendar;
}

void RussianCalendar::selectToday()
{
    const QDate today = Clock::currentDate();
    setSelectedDate(today);
    // The page is set as well as the selection, so that today's month is on screen.
    setCurrentPage(today.year(), today.month());
}

void RussianCalendar::updateNavigation(int year, int month)
{
    // month runs from 1 to 12, as the page signal gives it, so month - 1 indexes monthNames.
    m_monthButton->setText(monthNames().at(month - 1));
    // The blocker stops valueChanged, which would otherwise call setCurrentPage again for the year
    // already shown.
    const QSignalBlocker blocker(m_yearEdit);
    m_yearEdit->setValue(year);
}
