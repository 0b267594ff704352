/*
 * Builds the modal "О программе" dialog, all in its constructor. The logo at 96 pixels stands on
 * the left; on the right are the product name, enlarged and bold, the version, a wrapped
 * description and a label with two links. A Close button sits under them, and the width is fixed
 * at 440. Activating a link, by mouse or keyboard, hands its URL to Opener.
 */
#include "foundation/aboutform.h"
#include "foundation/logowidget.h"
#include "foundation/productinfo.h"
#include "platform/system/opener.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutForm::AboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    setModal(true);

    auto* logo = new QLabel(this);
    logo->setPixmap(LogoWidget::pixmap(96));

    auto* name = new QLabel(QString::fromUtf8(ProductInfo::name), this);
    name->setObjectName(QStringLiteral("NameLabel"));
    QFont f = name->font();
    // The size grows relative to the label's own font, e.g. a 9-point default becomes 17 points.
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    name->setFont(f);

    auto* version = new QLabel(QString::fromUtf8(ProductInfo::version), this);
    version->setObjectName(QStringLiteral("VersionLabel"));

    auto* description = new QLabel(
        QStringLiteral("Программа компьютерного тестирования персонала: аттестационные тесты, "
                       "тесты с начислением баллов и опросы, назначение заданий сотрудникам, "
                       "протоколы, сводные таблицы и анализ результатов."),
        this);
    description->setWordWrap(true);

    auto* links = new QLabel(this);
    links->setObjectName(QStringLiteral("LinksLabel"));
    // The four placeholders are filled in one arg call with the site's URL and label and the
    // developer's URL and label; only the developer label is read as UTF-8, the rest as Latin-1.
    links->setText(QStringLiteral("Сайт программы: <a href=\"%1\">%2</a><br>Сайт разработчика: <a href=\"%3\">%4</a>")
                       .arg(QLatin1String(ProductInfo::siteUrl), QLatin1String(ProductInfo::siteLabel),
                            QLatin1String(ProductInfo::developerUrl), QString::fromUtf8(ProductInfo::developerLabel)));
    // Links are not opened by the label itself; activation only emits linkActivated, which the
    // next line sends to Opener.
    links->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(links, &QLabel::linkActivated, this, [](const QString& url) { Opener::open(QUrl(url)); });

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(description);
    text->addSpacing(8);
    text->addWidget(links);
    text->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its rejected signal closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setFixedWidth(440);
}
