#include "foundation/descriptionbrowser.h"
#include "platform/system/opener.h"

#include <QImage>

namespace {

/// Answers every resource the markup asks for with nothing. A picture gets a blank pixel: given
/// no picture at all, the document would read the file by itself.
class ClosedDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl&) override
    {
        if (type != QTextDocument::ImageResource)
            return QVariant();
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};

} // namespace

DescriptionBrowser::DescriptionBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setDocument(new ClosedDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (mayOpen(url))
            Opener::open(url);
    });
}

QVariant DescriptionBrowser::loadResource(int, const QUrl&)
{
    return QVariant();
}

bool DescriptionBrowser::mayOpen(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}
