/*
 * This file builds the results analysis dialog: a list of test titles from
 * ResultsAnalysis::testTitles() with "Анализировать" and "Закрыть" buttons. Clicking the analyse
 * button, pressing Enter through the default button, or double-clicking an item calls analyse().
 * analyse() passes the selected title to ResultsAnalysis::show(). A false result from show()
 * refills the list.
 */
#include "reports/analyseform.h"

#include "foundation/dialogbuttons.h"
#include "foundation/listselection.h"
#include "reports/resultsanalysis.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

AnalyseForm::AnalyseForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AnalyseForm"));
    setWindowTitle(QStringLiteral("Мастер анализа результатов"));
    setModal(true);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto* caption = new QLabel(QStringLiteral("Укажите тест для анализа:"), this);
    m_titles = new QListWidget(this);
    m_titles->setObjectName(QStringLiteral("TestListBox"));
    m_titles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_titles->setUniformItemSizes(true);
    caption->setBuddy(m_titles);
    // No test is taken for the user: the list opens without a selection.
    ListSelection::keepCurrentSelected(m_titles, ListSelection::OnFocus::KeepNone);
    connect(m_titles, &QListWidget::itemDoubleClicked, this, &AnalyseForm::analyse);

    auto* analyse = new QPushButton(QStringLiteral("Анализировать"), this);
    analyse->setObjectName(QStringLiteral("AnalyseBtn"));
    // As the default button it takes Enter; Close has autoDefault off so it never becomes the
    // default while focused.
    analyse->setDefault(true);
    QFont bold = analyse->font();
    bold.setBold(true);
    analyse->setFont(bold);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    connect(analyse, &QPushButton::clicked, this, &AnalyseForm::analyse);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_titles, 1);
    layout->addWidget(confirmCancelRow(this, analyse, close));
    resize(420, 340);
}

QString AnalyseForm::selectedTitle() const
{
    const QList<QListWidgetItem*> selected = m_titles->selectedItems();
    // Single selection leaves at most one item selected.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void AnalyseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimized window, keep the list and its selection.
    if (event->spontaneous())
        return;
    fillList();
}

void AnalyseForm::fillList()
{
    // Answers come between two openings: the list is read afresh every time.
    m_titles->clear();
    // Clearing drops the selection too, so after a refill the user must pick a test again.
    m_titles->addItems(ResultsAnalysis::testTitles());
    m_titles->setFocus();
}

void AnalyseForm::analyse()
{
    const QString title = selectedTitle();
    if (title.isEmpty())
        return;
    // A test deleted meanwhile at another workstation leaves the list.
    if (!ResultsAnalysis::show(title))
        fillList();
}
