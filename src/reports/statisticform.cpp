/*
 * Lets the user pick one test title and ask for its answer statistics, with or without the
 * question texts. The list is reread from AnswerStatistics::testTitles on every showing that the
 * program asks for. A double-click or the report button runs getReport, which takes the selected
 * title and the check box state. When AnswerStatistics::show fails, the list is read again.
 */
#include "reports/statisticform.h"

#include "foundation/dialogbuttons.h"
#include "foundation/listselection.h"
#include "reports/answerstatistics.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Smallest row height of a title, in pixels.
constexpr int kLineHeight = 16;

// Titles stand 16 pixels apart, or further where the font needs it.
class LineHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), kLineHeight));
        return size;
    }
};

} // namespace

StatisticForm::StatisticForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StatisticForm"));
    setWindowTitle(QStringLiteral("Статистика ответов"));
    setModal(true);
    // The context-help button is dropped; a system menu and a maximize button are added, so the
    // list can be enlarged.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto* caption = new QLabel(QStringLiteral("Укажите тест для просмотра статистики ответов:"), this);
    m_titles = new QListWidget(this);
    m_titles->setObjectName(QStringLiteral("TestListBox"));
    m_titles->setSelectionMode(QAbstractItemView::SingleSelection);
    // With uniform sizes the view measures one row for all of them, so the delegate's minimum
    // holds for every title.
    m_titles->setUniformItemSizes(true);
    m_titles->setItemDelegate(new LineHeightDelegate(m_titles));
    caption->setBuddy(m_titles);
    // No test is taken for the user: the list opens without a selection.
    ListSelection::keepCurrentSelected(m_titles, ListSelection::OnFocus::KeepNone);
    // A double-click on a title works like the report button.
    connect(m_titles, &QListWidget::itemDoubleClicked, this, &StatisticForm::getReport);

    m_comments =
        new QCheckBox(QStringLiteral("Включить комментарии с формулировками вопросов и ответов"), this);
    m_comments->setObjectName(QStringLiteral("CommentsCheckBox"));

    auto* report = new QPushButton(QStringLiteral("Получить отчет"), this);
    report->setObjectName(QStringLiteral("GetReportBtn"));
    report->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // Enter presses the report button, not Закрыть.
    close->setAutoDefault(false);
    connect(report, &QPushButton::clicked, this, &StatisticForm::getReport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_titles, 1);
    layout->addWidget(m_comments);
    layout->addWidget(confirmCancelRow(this, report, close));
    resize(420, 360);
}

QString StatisticForm::selectedTitle() const
{
    const QList<QListWidgetItem*> selected = m_titles->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void StatisticForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from minimized; the list
    // and its selection are then kept.
    if (event->spontaneous())
        return;
    fillList();
}

void StatisticForm::fillList()
{
    // Sessions come and go between two openings: the list is read afresh every time.
    m_titles->clear();
    m_titles->addItems(AnswerStatistics::testTitles());
    m_titles->setFocus();
}

void StatisticForm::getReport()
{
    const QString title = selectedTitle();
    // Nothing selected: no report and no message.
    if (title.isEmpty())
        return;
    // A test deleted meanwhile at another workstation leaves the list.
    if (!AnswerStatistics::show(title, m_comments->isChecked()))
        fillList();
}
