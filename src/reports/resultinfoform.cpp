/*
 * Shows pre-built lines of rich text in a framed, selectable label with a single "Закрыть" button.
 * setLines() joins the lines with nothing between them, so any line breaks must already be in the
 * lines' own markup.
 */
#include "reports/resultinfoform.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ResultInfoForm::ResultInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResultInfoForm"));
    setWindowTitle(QStringLiteral("Информация о тестировании"));
    setModal(true);
    setSizeGripEnabled(true);
    // A title bar without buttons: "Закрыть" and Esc close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setStyleSheet(
        QStringLiteral("QFrame#Panel { background-color: #F2F0EE; border: 1px solid #A0A0A0; }"));

    m_info = new QLabel(panel);
    m_info->setObjectName(QStringLiteral("Info"));
    // The lines are shown as rich-text markup, not as plain characters.
    m_info->setTextFormat(Qt::RichText);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Long lines wrap to the panel width instead of widening the window.
    m_info->setWordWrap(true);
    // The text can be selected with the mouse but cannot be edited, and its links are not
    // followed.
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    m_info->setFont(font);
    m_info->setStyleSheet(QStringLiteral("color: #4E4E4E;"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    panelLayout->addWidget(m_info, 1);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject); // also Esc

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    // This is the starting size; the size grip lets the user resize the window.
    resize(420, 320);
}

void ResultInfoForm::setLines(const QStringList& lines)
{
    m_info->setText(lines.join(QString()));
}
