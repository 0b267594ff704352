#include "foundation/databasepathform.h"
#include "foundation/databaselocation.h"
#include "foundation/dialogbuttons.h"
#include "platform/system/filedialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DataBasePathForm::DataBasePathForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataBasePathForm"));
    setWindowTitle(QStringLiteral("Расположение базы данных"));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Путь к базе данных:"), this);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("PathEdit"));
    m_path->setMinimumWidth(420);
    label->setBuddy(m_path);

    auto* browseBtn = new QPushButton(QStringLiteral("Обзор"), this);
    browseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    browseBtn->setAutoDefault(false);
    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    m_apply->setObjectName(QStringLiteral("ApplyBtn"));
    m_apply->setDefault(true);
    auto* closeBtn = new QPushButton(QStringLiteral("Закрыть"), this);
    closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    closeBtn->setAutoDefault(false);
    auto* defaultBtn = new QPushButton(QStringLiteral("По умолчанию"), this);
    defaultBtn->setObjectName(QStringLiteral("DefaultBtn"));
    defaultBtn->setAutoDefault(false);

    connect(m_path, &QLineEdit::textChanged, this, [this] { m_apply->setEnabled(true); });
    connect(browseBtn, &QPushButton::clicked, this, &DataBasePathForm::browse);
    connect(defaultBtn, &QPushButton::clicked, this, &DataBasePathForm::useDefault);
    connect(m_apply, &QPushButton::clicked, this, &DataBasePathForm::applyPath);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseBtn);

    auto* buttons = confirmCancelRow(this, m_apply, closeBtn);
    buttons->addButton(defaultBtn, QDialogButtonBox::ResetRole); // on the left, apart from the two

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(pathRow);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString DataBasePathForm::browseCaption()
{
    return QStringLiteral("Укажите файл базы данных...");
}

QString DataBasePathForm::browseFilter()
{
    return QStringLiteral("База данных Вескора (*.mdb)");
}

void DataBasePathForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_path->setText(DatabaseLocation::initialPath());
    m_apply->setEnabled(false);
    m_path->setFocus();
}

void DataBasePathForm::browse()
{
    const QString folder = QFileInfo(m_path->text()).absolutePath();
    const QString chosen = FileDialogs::openFileName(browseCaption(), folder, browseFilter());
    if (!chosen.isEmpty())
        m_path->setText(QFileInfo(chosen).absoluteFilePath());
}

void DataBasePathForm::useDefault()
{
    m_path->setText(DatabaseLocation::defaultPath());
}

void DataBasePathForm::applyPath()
{
    if (DatabaseLocation::apply(m_path->text(), m_beforeSwitch))
        accept();
}
