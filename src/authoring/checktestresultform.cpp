/*
 * Shows a check report as rich text in a dialog that stays on top, is not modal, and turns the
 * report's links into requests to edit a question instead of opening them elsewhere. setReport
 * keeps the original HTML in m_html. Hovering redraws the label from a recoloured copy of it, and
 * leaving the link draws the original again. report returns whatever the label shows at that
 * moment.
 */
#include "authoring/checktestresultform.h"
#include "authoring/testcheck.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CheckTestResultForm::CheckTestResultForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CheckTestResultForm"));
    setWindowTitle(TestCheck::caption());
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint);
    setModal(false);
    resize(560, 320);

    auto* heading = new QLabel(QStringLiteral("В тесте обнаружены следующие ошибки:"), this);
    m_report = new QLabel(this);
    m_report->setObjectName(QStringLiteral("ReportLabel"));
    m_report->setTextFormat(Qt::RichText);
    m_report->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_report->setOpenExternalLinks(false);
    m_report->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_report->setWordWrap(true);
    // A link is followed inside the program, never handed to the desktop.
    connect(m_report, &QLabel::linkActivated, this, [this](const QString& link) {
        // A link whose parsed question is 0 or below does nothing; only links naming a question
        // position reach the editor, with the answer position passed on as parsed.
        const TestCheck::Target t = TestCheck::parseTarget(link);
        if (t.question > 0)
            Q_EMIT goToEditRequested(t.question, t.answer);
    });
    // The link under the mouse turns navy.
    connect(m_report, &QLabel::linkHovered, this, &CheckTestResultForm::showHovered);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_report);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // Closing only hides the dialog, so the object and its last report are still there the next
    // time it is shown.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
}

void CheckTestResultForm::setReport(const QString& html)
{
    // The untouched HTML is kept because showHovered always works on a copy and needs the original
    // to colour from again.
    m_html = html;
    m_report->setText(html);
}

void CheckTestResultForm::showHovered(const QString& link)
{
    // An empty link means the mouse has left every link, so the plain report is drawn again.
    if (link.isEmpty()) {
        m_report->setText(m_html);
        return;
    }
    // The match is literal: only anchors written exactly as <A href="link"> are recoloured, and
    // replace changes every such anchor with that link.
    const QString anchor = QStringLiteral("<A href=\"") + link + QStringLiteral("\">");
    m_report->setText(QString(m_html).replace(anchor, QStringLiteral("<A href=\"") + link +
                                                          QStringLiteral("\" style=\"color:#000080\">")));
}

QString CheckTestResultForm::report() const
{
    // While a link is hovered, this text includes the injected colour style.
    return m_report->text();
}
