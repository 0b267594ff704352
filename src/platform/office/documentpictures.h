#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <optional>

class QTextDocument;
class QTextImageFormat;

/// The pictures of a document as a writer packs them: each of the document's image resources once,
/// as PNG, numbered in the order of first use. A picture used many times (a check box before every
/// option) is stored once.
class DocumentPictures
{
public:
    struct Picture
    {
        int number = 0;   ///< 1, 2, ... in the order of first use
        QString partName; ///< "image<number>.png"
        QByteArray png;
        int width = 0; ///< in document pixels, as the resource holds it
        int height = 0;
    };
    /// Where one use of a picture goes and how large it is shown.
    struct Use
    {
        const Picture& picture;
        double width;  ///< document pixels: the format's size where it gives one, else the picture's
        double height;
    };

    /// path names the file being written, for the message when a picture cannot be encoded.
    DocumentPictures(const QTextDocument& document, const QString& path);

    /// The picture the format shows, stored at its first use. Nothing when the document holds no
    /// such image. Throws WriteError when it cannot be encoded.
    std::optional<Use> use(const QTextImageFormat& format);

    const std::deque<Picture>& all() const { return m_pictures; }

private:
    const QTextDocument& m_document;
    QString m_path;
    std::deque<Picture> m_pictures;
    QHash<QString, int> m_byName; // resource name → its entry in m_pictures
};
