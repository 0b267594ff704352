/*
 * Turns each image resource a document names into one numbered PNG entry. The entry is encoded the
 * first time a format asks for it and found by name afterwards.
 */
#include "platform/office/documentpictures.h"

#include "platform/office/writeerror.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

DocumentPictures::DocumentPictures(const QTextDocument& document, const QString& path)
    : m_document(document), m_path(path)
{
}

std::optional<DocumentPictures::Use> DocumentPictures::use(const QTextImageFormat& format)
{
    // A name seen before reuses its entry, so a picture used repeatedly is encoded and numbered
    // once.
    auto stored = m_byName.constFind(format.name());
    if (stored == m_byName.cend()) {
        const QImage image =
            m_document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
        // A name with no image yields nothing and is not recorded, so a later use of that name
        // tries the lookup again.
        if (image.isNull())
            return std::nullopt;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            throw WriteError::saving(m_path, QStringLiteral("рисунок не удалось записать"));
        // Numbers start at 1, so the first picture is image1.png. A deque keeps the Picture
        // references handed out in Use valid as more are appended.
        const int number = int(m_pictures.size()) + 1;
        m_pictures.push_back(
            {number, QStringLiteral("image%1.png").arg(number), png, image.width(), image.height()});
        stored = m_byName.insert(format.name(), int(m_pictures.size()) - 1);
    }
    const Picture& picture = m_pictures.at(*stored);
    // A format width or height of zero or less falls back to the picture's own size: a 0 width on
    // a 32-pixel image shows 32.
    return Use{picture, format.width() > 0 ? format.width() : picture.width,
               format.height() > 0 ? format.height() : picture.height};
}
