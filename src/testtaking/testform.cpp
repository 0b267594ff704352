#include "testtaking/testform.h"
#include "foundation/logowidget.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TestForm::TestForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TestForm"));
    setWindowIcon(LogoWidget::pixmap(64));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("TitleLabel"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    auto* back = new QPushButton(QStringLiteral("Вернуться к заданиям"), this);
    back->setObjectName(QStringLiteral("BackBtn"));
    connect(back, &QPushButton::clicked, this, &TestForm::finish);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addStretch();
    layout->addWidget(m_title);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch();
    setCentralWidget(central);
    resize(640, 480);
}

void TestForm::startTest(int testId, const QString& title)
{
    m_testId = testId;
    m_title->setText(title);
    show();
}

void TestForm::finish()
{
    if (m_taskWindow) {
        if (isMaximized()) {
            m_taskWindow->showMaximized();
        } else {
            m_taskWindow->setGeometry(geometry());
            m_taskWindow->showNormal();
        }
    }
    hide();
}

void TestForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    finish();
}
