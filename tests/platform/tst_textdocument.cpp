// Building a word-processor document as a caller types it, and writing it as .docx (our own
// writer, checked by unpacking it), .odt and .pdf.
#include "platform/office/filereader.h"
#include "platform/office/readerror.h"
#include "platform/office/textdocument.h"
#include "platform/office/writeerror.h"
#include "platform/office/ziparchive.h"
#include "support/officesuite.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QXmlStreamReader>

namespace {

// WordprocessingML main namespace; attributes such as w:val, w:after and w:ascii are only found
// when looked up under it, and only run elements in it are counted as runs.
const QString kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// One run of word/document.xml as it was read back: its text and the direct formatting found
// inside it. A field keeps its default when the run has no element for it.
struct Run
{
    QString text;
    // Taken from the ascii attribute of rFonts, so only the font for basic Latin text is compared.
    QString font;
    // The size in half-points, as sz stores it: 12 pt is written as 24 and 14 pt as 28.
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    // Six hex digits in red, green, blue order as written in the file, for example "FF0000" for
    // red.
    QString color;
};

// One w:p element with its justification, spacing, text runs and pictures, collected in document
// order.
struct Paragraph
{
    QString justification;
    // Stays -1 when no spacing element was met inside the paragraph's properties, which tells "not
    // written" apart from an explicit 0.
    int spaceAfter = -1; // twentieths of a point
    QList<Run> runs;
    QStringList pictureRelations;
    // Values are EMUs: 9525 per pixel at 96 dpi, so a 40-pixel-wide picture is written with cx
    // 381000.
    QList<qint64> pictureExtent; // cx, cy of each picture in turn

    // Joins the text of every run; pictures add no characters, so text around a picture reads "До
    // после" with both blanks kept.
    QString text() const
    {
        QString all;
        for (const Run& run : runs)
            all += run.text;
        return all;
    }
};

// Reads an on/off property such as b or i: a missing or empty val means on, as in <w:b/>; "1" and
// "true" also mean on, and any other value means off.
bool isOn(const QXmlStreamReader& xml)
{
    const QStringView value = xml.attributes().value(kW, "val");
    return value.isEmpty() || value == u"1" || value == u"true";
}

// The paragraphs of word/document.xml as Word reads them: text and direct formatting per run.
QList<Paragraph> parseDocument(const QByteArray& bytes)
{
    // A single forward pass with a little state: the run being filled, and whether the reader is
    // inside a run or inside paragraph properties. Elements such as jc, extent and blip are added
    // to the last paragraph, so they must come after a p start has been seen.
    QList<Paragraph> paragraphs;
    QXmlStreamReader xml(bytes);
    // Reset at each w:r start and copied into the paragraph at its end, so formatting never
    // carries from one run to the next.
    Run run;
    bool inRun = false;
    // Limits spacing to the paragraph's own pPr, so spacing elements found elsewhere cannot
    // overwrite spaceAfter.
    bool inParagraphProperties = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isEndElement()) {
            if (name == u"r" && xml.namespaceUri() == kW && inRun) {
                inRun = false;
                // A run without text, such as one that holds only a drawing, is dropped, so
                // runs.size() counts text runs only.
                if (!run.text.isEmpty())
                    paragraphs.last().runs.append(run);
            } else if (name == u"pPr") {
                inParagraphProperties = false;
            }
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // Any element named p, whatever its namespace, opens a new paragraph.
        if (name == u"p") {
            paragraphs.append(Paragraph());
        } else if (name == u"pPr") {
            inParagraphProperties = true;
        } else if (name == u"jc") {
            paragraphs.last().justification = xml.attributes().value(kW, "val").toString();
        } else if (name == u"spacing" && inParagraphProperties) {
            paragraphs.last().spaceAfter = xml.attributes().value(kW, "after").toInt();
        } else if (name == u"r" && xml.namespaceUri() == kW) {
            run = Run();
            inRun = true;
        } else if (inRun && name == u"rFonts") {
            run.font = xml.attributes().value(kW, "ascii").toString();
        } else if (inRun && name == u"sz") {
            run.halfPoints = xml.attributes().value(kW, "val").toInt();
        } else if (inRun && name == u"b") {
            run.bold = isOn(xml);
        } else if (inRun && name == u"i") {
            run.italic = isOn(xml);
        } else if (inRun && name == u"color") {
            run.color = xml.attributes().value(kW, "val").toString();
        } else if (inRun && name == u"t") {
            // readElementText consumes the whole t element, end tag included; text from several t
            // elements in one run is joined.
            run.text += xml.readElementText();
        } else if (name == u"extent") {
            // Two values are appended for each extent in turn, cx then cy, so picture n occupies
            // indexes 2n and 2n+1.
            paragraphs.last().pictureExtent << xml.attributes().value("cx").toLongLong()
                                            << xml.attributes().value("cy").toLongLong();
        } else if (name == u"blip") {
            // The relationship id of the embedded image; parseRelations maps it to a part path.
            paragraphs.last().pictureRelations
                << xml.attributes()
                       .value("http://schemas.openxmlformats.org/officeDocument/2006/relationships", "embed")
                       .toString();
        }
    }
    // A malformed document only logs a warning; the paragraphs parsed so far are returned, and the
    // later comparisons report the mismatch.
    if (xml.hasError())
        qWarning() << "document.xml:" << xml.errorString();
    return paragraphs;
}

// Relationship id -> target of word/_rels/document.xml.rels.
QMap<QString, QString> parseRelations(const QByteArray& bytes)
{
    // A later Relationship with the same Id replaces an earlier one, because QMap::insert
    // overwrites.
    QMap<QString, QString> targets;
    QXmlStreamReader xml(bytes);
    // readNextStartElement returns false when it reaches an end element, yet the loop continues
    // until the end of input; the readNext below then steps past that end element, so every
    // Relationship is visited wherever it is nested.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == u"Relationship")
            targets.insert(xml.attributes().value("Id").toString(),
                           xml.attributes().value("Target").toString());
        if (!xml.isStartElement())
            xml.readNext();
    }
    return targets;
}

// A QTextDocument always holds at least one block, so empty input gives {""}, not an empty list.
QStringList blockTexts(const QTextDocument* document)
{
    QStringList texts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

// The format of the first fragment in the block, which is enough here because every checked block
// begins with formatted text.
QTextCharFormat formatAt(const QTextDocument* document, int blockNumber)
{
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    // For an empty block begin() is already at the end, so this returns a default, empty char
    // format.
    return block.begin().fragment().charFormat();
}

} // namespace

// Each test builds a TextDocument through the same calls a caller makes, then checks the Qt text
// model, the written files, or both.
class TestTextDocument : public QObject
{
    Q_OBJECT

private:
    // Every file lives in the temporary folder that init() creates for each test, so names can
    // repeat between tests.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Writes a solid PNG whose physical size comes from its resolution: 3780 dots per metre is
    // about 96 dpi, and 7559 is about 192 dpi.
    QString writePicture(const QString& name, int width, int height, int dotsPerMeter)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A colour that is not black or white, so the pixel check in docxPackage shows the image
        // bytes went into the package unchanged.
        image.fill(QColor(10, 200, 30));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        const QString file = path(name);
        // qFatal ends the whole run, because no test here can go on without its picture.
        if (!image.save(file, "PNG"))
            qFatal("cannot write picture");
        return file;
    }

    // What a key document does: a centred bold heading, justified numbered questions, an italic
    // red score line, a picture.
    void typeSample(TextDocument& document)
    {
        // Every setter changes only what is typed afterwards; paragraph settings apply to the
        // paragraph that the next CR LF opens.
        document.setFontName("Arial");
        document.setFontSize(14);
        document.setBold(true);
        // 1 means centred and 3 justified, as alignments_data shows.
        document.setAlignment(1);
        document.setSpaceAfter(12);
        // Points are converted when written: 14 pt becomes sz 28, and a space after of 12 pt
        // becomes 240 twentieths.
        document.typeText("Ключ к тесту «Охрана труда»\r\n");
        document.setFontName("Times New Roman");
        document.setFontSize(12);
        document.setBold(false);
        document.setAlignment(3);
        document.setSpaceAfter(0);
        document.typeText("01. Первый вопрос\r\nОтвет первый\r\n");
        document.setItalic(true);
        // A Windows colour value in 0x00BBGGRR order, so 255 is red and 0 below is black.
        document.setColor(255);
        document.typeText("Оценка: 5 баллов\r\n");
        document.setItalic(false);
        document.setColor(0);
        // The picture starts the fifth paragraph; the text after it has no closing CR LF, so no
        // empty paragraph follows.
        document.addPicture(writePicture("box.png", 24, 12, 3780));
        document.typeText(" Вариант с рисунком");
    }

    // Saves as .docx, unpacks word/document.xml with ZipArchive and parses it; every call
    // overwrites out.docx in the test's folder.
    QList<Paragraph> savedParagraphs(const TextDocument& document)
    {
        const QString file = path("out.docx");
        document.saveAs(file);
        const ZipArchive archive(file);
        return parseDocument(archive.read("word/document.xml"));
    }

    // Replaced in init() before each test function and each data row; the old QTemporaryDir
    // removes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The office suite's profile is made once: starting with a new one costs seconds.
    QTemporaryDir m_suite;

private Q_SLOTS:
    // Qt Test calls init() before every test function, so each one starts in a new, empty folder;
    // failedSaveLeavesNoFile relies on that.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // "paragraphs" is the model's blocks after typing; "written" is the paragraphs found in the
    // saved .docx, where trailing empty ones are gone but empty ones between text stay.
    void typedTextSplitsIntoParagraphs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QStringList>("written");
        QTest::addRow("one line") << "Вопрос" << QStringList{"Вопрос"} << QStringList{"Вопрос"};
        QTest::addRow("CR LF between") << "Вопрос\r\nОтвет" << QStringList{"Вопрос", "Ответ"}
                                       << QStringList{"Вопрос", "Ответ"};
        // Empty paragraphs at the end print nothing but could start a page of their own.
        QTest::addRow("CR LF at the end opens an empty paragraph")
            << "Вопрос\r\n" << QStringList{"Вопрос", ""} << QStringList{"Вопрос"};
        // CR and LF each end a paragraph on their own; only the pair CR LF counts as a single
        // break.
        QTest::addRow("lone CR and LF") << "а\rб\nв" << QStringList{"а", "б", "в"} << QStringList{"а", "б", "в"};
        // Two trailing CR LFs leave two empty blocks at the end, and both are dropped when
        // written; the empty one between "а" and "б" is kept.
        QTest::addRow("blank lines between stay") << "а\r\n\r\nб\r\n\r\n"
                                                  << QStringList{"а", "", "б", "", ""}
                                                  << QStringList{"а", "", "б"};
        // Three empty blocks become a single empty paragraph: a written document keeps at least
        // one paragraph.
        QTest::addRow("blank lines") << "\r\n\r\n" << QStringList{"", "", ""} << QStringList{""};
        QTest::addRow("nothing") << "" << QStringList{""} << QStringList{""};
    }

    // Checks the same typed text twice: first the Qt model's blocks, then the paragraphs read back
    // from the .docx.
    void typedTextSplitsIntoParagraphs()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, paragraphs);
        QFETCH(QStringList, written);
        TextDocument document;
        document.typeText(typed);
        QCOMPARE(blockTexts(document.document()), paragraphs);
        QStringList saved;
        for (const Paragraph& paragraph : savedParagraphs(document))
            saved << paragraph.text();
        QCOMPARE(saved, written);
    }

    void formattingAppliesFromTheInsertionPointOn()
    {
        TextDocument document;
        typeSample(document);
        const QTextDocument* model = document.document();
        // A picture takes one U+FFFC character in its block, followed by the text typed after it.
        QCOMPARE(blockTexts(model),
                 (QStringList{"Ключ к тесту «Охрана труда»", "01. Первый вопрос", "Ответ первый",
                              "Оценка: 5 баллов",
                              QString(QChar::ObjectReplacementCharacter) + " Вариант с рисунком"}));

        // The heading keeps its own formatting after the later changes.
        const QTextCharFormat heading = formatAt(model, 0);
        // These settings were changed later in typeSample, so these values show the heading's
        // format was fixed when it was typed.
        QCOMPARE(heading.fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(heading.fontPointSize(), 14.0);
        QCOMPARE(heading.fontWeight(), int(QFont::Bold));
        QCOMPARE(model->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(model->findBlockByNumber(0).blockFormat().bottomMargin(), 12.0);

        // A paragraph opened by CR LF carries the paragraph formatting current when it was opened.
        for (int block : {1, 2, 3}) {
            // The CR LF after the heading opened paragraph 1 with the justified, no-spacing
            // settings, and the paragraphs after it keep them.
            QCOMPARE(model->findBlockByNumber(block).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                     Qt::AlignJustify);
            QCOMPARE(model->findBlockByNumber(block).blockFormat().bottomMargin(), 0.0);
            QCOMPARE(formatAt(model, block).fontPointSize(), 12.0);
        }
        QCOMPARE(formatAt(model, 1).fontWeight(), int(QFont::Normal));
        QVERIFY(!formatAt(model, 1).fontItalic());
        QVERIFY(formatAt(model, 3).fontItalic());
        QCOMPARE(formatAt(model, 3).foreground().color(), QColor(Qt::red));
        // Text typed before setColor(255) is still black: the red applies only from paragraph 3
        // on.
        QCOMPARE(formatAt(model, 1).foreground().color(), QColor(Qt::black));
    }

    // The int is a Windows colour value in 0x00BBGGRR order; "hex" is the same colour as written
    // to the docx, RRGGBB in upper case.
    void windowsColours_data()
    {
        QTest::addColumn<int>("windowsColor");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::addRow("black") << 0 << QColor(0, 0, 0) << "000000";
        QTest::addRow("red") << 255 << QColor(255, 0, 0) << "FF0000";
        QTest::addRow("blue") << 16711680 << QColor(0, 0, 255) << "0000FF";
        QTest::addRow("green") << 0x00FF00 << QColor(0, 255, 0) << "00FF00";
        // 0x123456 has red 0x56, green 0x34 and blue 0x12, so a reader that kept the bytes in
        // order would fail this row.
        QTest::addRow("mixed bytes reversed") << 0x123456 << QColor(0x56, 0x34, 0x12) << "563412";
    }

    void windowsColours()
    {
        QFETCH(int, windowsColor);
        QFETCH(QColor, color);
        QFETCH(QString, hex);
        TextDocument document;
        // The colour is set before any text is typed, so the only run carries it.
        document.setColor(windowsColor);
        document.typeText("цвет");
        QCOMPARE(formatAt(document.document(), 0).foreground().color(), color);
        const QList<Paragraph> written = savedParagraphs(document);
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0].runs.size(), 1);
        // The single run shows the text was not split, and that the colour was written even in the
        // black row.
        QCOMPARE(written[0].runs[0].color, hex);
    }

    // Maps the caller's numbers to a Qt alignment and to the w:jc value in the file: 0 left, 1
    // center, 2 right, 3 both; any other value falls back to left.
    void alignments_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<QString>("justification");
        QTest::addRow("left") << 0 << Qt::Alignment(Qt::AlignLeft) << "left";
        QTest::addRow("centre") << 1 << Qt::Alignment(Qt::AlignHCenter) << "center";
        QTest::addRow("right") << 2 << Qt::Alignment(Qt::AlignRight) << "right";
        QTest::addRow("justified") << 3 << Qt::Alignment(Qt::AlignJustify) << "both";
        QTest::addRow("unknown is left") << 7 << Qt::Alignment(Qt::AlignLeft) << "left";
    }

    // Checks the alignment of the first block, then the written justification of the first
    // paragraph.
    void alignments()
    {
        QFETCH(int, value);
        QFETCH(Qt::Alignment, alignment);
        QFETCH(QString, justification);
        TextDocument document;
        document.setAlignment(3); // a different value first: the later one wins
        document.setAlignment(value);
        document.typeText("абзац");
        QCOMPARE(document.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 alignment);
        // value(0) gives a default Paragraph when nothing was written, so the check fails with a
        // message instead of reading out of range.
        QCOMPARE(savedParagraphs(document).value(0).justification, justification);
    }

    // After setRangeStart, typed text goes to the start of the document, and the cursor stays
    // after the inserted text.
    void rangeStartInsertsBeforeTheText()
    {
        TextDocument document;
        document.typeText("Конец");
        // Text typed next lands before "Конец"; "Середина " then joins the same block as "Конец".
        document.setRangeStart();
        document.typeText("Начало\r\nСередина ");
        QCOMPARE(blockTexts(document.document()), (QStringList{"Начало", "Середина Конец"}));
    }

    // The same 40×20-pixel image is shown at 96 / (image dpi) of its pixel size, so at 192 dpi it
    // takes 20×10 document pixels.
    void pictureIsInlineWithItsSize_data()
    {
        QTest::addColumn<int>("dotsPerMeter");
        QTest::addColumn<double>("width"); // in document pixels at 96 per inch
        QTest::addColumn<double>("height");
        QTest::addRow("96 dpi") << 3780 << 40.0 << 20.0;
        QTest::addRow("192 dpi is half as large") << 7559 << 20.0 << 10.0;
    }

    // Checks the picture three ways: inline in the text, sized by its resolution, and written to
    // the docx with a matching extent.
    void pictureIsInlineWithItsSize()
    {
        QFETCH(int, dotsPerMeter);
        QFETCH(double, width);
        QFETCH(double, height);
        TextDocument document;
        document.typeText("До ");
        document.addPicture(writePicture("picture.png", 40, 20, dotsPerMeter));
        document.typeText(" после");

        const QTextBlock block = document.document()->begin();
        QCOMPARE(block.text(), "До " + QString(QChar::ObjectReplacementCharacter) + " после");
        QTextImageFormat image;
        // Steps through the block's fragments and keeps the image format; only one picture is
        // inserted here.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                image = it.fragment().charFormat().toImageFormat();
        }
        QVERIFY(image.isValid());
        // Rounded, because 7559 dots per metre is not exactly 192 dpi.
        QCOMPARE(qRound(image.width()), qRound(width));
        QCOMPARE(qRound(image.height()), qRound(height));
        // The image is stored whole as a document resource under the format's name; only the
        // displayed size shrinks.
        QCOMPARE(document.document()
                     ->resource(QTextDocument::ImageResource, QUrl(image.name()))
                     .value<QImage>()
                     .size(),
                 QSize(40, 20));

        const QList<Paragraph> written = savedParagraphs(document);
        QCOMPARE(written.size(), 1);
        // Two blanks, one from each side of the picture, since the picture adds no text.
        QCOMPARE(written[0].text(), "До  после");
        QCOMPARE(written[0].pictureExtent.size(), 2);
        // EMUs divided by 9525 give pixels at 96 dpi: 381000 / 9525 = 40.
        QCOMPARE(qRound(written[0].pictureExtent[0] / 9525.0), qRound(width));
        QCOMPARE(qRound(written[0].pictureExtent[1] / 9525.0), qRound(height));
    }

    // Both kinds of failure must be reported, whether the file is missing or holds something that
    // is not a readable image.
    void badPictureIsAnError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        // No content means the file is never created.
        QTest::addRow("missing") << "нет.png" << QByteArray();
        QTest::addRow("not a picture") << "текст.png" << QByteArray("просто текст");
    }

    void badPictureIsAnError()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // Only the "not a picture" row writes a file; the QFile closes when it goes out of scope,
        // before addPicture reads it.
        if (!content.isEmpty()) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TextDocument document;
        document.typeText("Текст");
        // addPicture must throw WriteError, and the message has to name the file in «» quotes.
        try {
            document.addPicture(path(name));
            QFAIL("a bad picture was inserted");
        } catch (const WriteError& error) {
            QVERIFY2(error.message().contains("«" + name + "»"), qPrintable(error.message()));
        }
        // After the failure the model still holds only the typed text, with no U+FFFC and no new
        // paragraph.
        QCOMPARE(blockTexts(document.document()), QStringList{"Текст"});
    }

    // Unpacks the saved package and checks its parts, content types and relationships, then the
    // formatting of every paragraph of the sample.
    void docxPackage()
    {
        TextDocument document;
        typeSample(document);
        const QString file = path("Ключ.docx");
        document.saveAs(file);
        // The temporary name is gone: only the document is left.
        QCOMPARE(QDir(m_dir->path()).entryList({"*.docx*"}, QDir::Files), QStringList{"Ключ.docx"});

        // Each listed part must exist, among them the PNG copied into word/media under a name of
        // its own.
        const ZipArchive archive(file);
        for (const QString& part : QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                               "word/_rels/document.xml.rels", "word/media/image1.png"})
            QVERIFY2(archive.contains(part), qPrintable(part));
        const QByteArray types = archive.read("[Content_Types].xml");
        // PNGs are declared by extension in [Content_Types].xml, while the main part gets an
        // override by part name.
        QVERIFY(types.contains("Extension=\"png\" ContentType=\"image/png\""));
        QVERIFY(types.contains("PartName=\"/word/document.xml\""));
        QVERIFY(archive.read("_rels/.rels").contains("Target=\"word/document.xml\""));

        const QList<Paragraph> written = parseDocument(archive.read("word/document.xml"));
        QCOMPARE(written.size(), 5);
        QCOMPARE(written[0].justification, "center");
        // 12 pt of space after × 20 = 240 twentieths of a point.
        QCOMPARE(written[0].spaceAfter, 240);
        QCOMPARE(written[0].runs.size(), 1);
        const Run& title = written[0].runs[0];
        QCOMPARE(title.text, "Ключ к тесту «Охрана труда»");
        QCOMPARE(title.font, "Arial");
        // 14 pt × 2 = 28 half-points.
        QCOMPARE(title.halfPoints, 28);
        QVERIFY(title.bold);
        QVERIFY(!title.italic);
        for (int i : {1, 2, 3}) {
            QCOMPARE(written[i].justification, "both");
            QCOMPARE(written[i].spaceAfter, 0);
            QCOMPARE(written[i].runs.value(0).font, "Times New Roman");
            QCOMPARE(written[i].runs.value(0).halfPoints, 24);
            QVERIFY(!written[i].runs.value(0).bold);
        }
        QCOMPARE(written[1].text(), "01. Первый вопрос");
        QCOMPARE(written[2].text(), "Ответ первый");
        QCOMPARE(written[3].text(), "Оценка: 5 баллов");
        // Paragraph 3 was typed after setItalic(true) and setColor(255).
        QVERIFY(written[3].runs[0].italic);
        QCOMPARE(written[3].runs[0].color, "FF0000");
        QVERIFY(!written[2].runs[0].italic);
        // Black is written as an explicit colour too.
        QCOMPARE(written[2].runs[0].color, "000000");

        QCOMPARE(written[4].text(), " Вариант с рисунком");
        QCOMPARE(written[4].pictureRelations.size(), 1);
        const QMap<QString, QString> relations = parseRelations(archive.read("word/_rels/document.xml.rels"));
        // The target is relative to word/, so "media/image1.png" names the part
        // word/media/image1.png checked above.
        QCOMPARE(relations.value(written[4].pictureRelations[0]), "media/image1.png");
        const QImage picture = QImage::fromData(archive.read("word/media/image1.png"), "PNG");
        QCOMPARE(picture.size(), QSize(24, 12));
        // The fill colour from writePicture, read at a pixel inside the 24×12 image.
        QCOMPARE(picture.pixelColor(3, 3), QColor(10, 200, 30));
    }

    // The writer is chosen by file extension, matched without regard to case, so an upper-case
    // .DOCX still gives a docx that reads back.
    void writtenDocumentsReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("docx") << "документ.docx";
        QTest::addRow("odt") << "документ.odt";
        QTest::addRow("upper-case extension") << "ДОКУМЕНТ.DOCX";
    }

    // Reads the saved file back with FileReader and checks the sample's text line by line.
    void writtenDocumentsReadBack()
    {
        QFETCH(QString, name);
        TextDocument document;
        typeSample(document);
        document.saveAs(path(name));
        // The first four lines must match exactly; the picture line is trimmed because the picture
        // adds no text, only a leading blank.
        const QStringList lines = FileReader::lines(path(name));
        QCOMPARE(lines.mid(0, 4), (QStringList{"Ключ к тесту «Охрана труда»", "01. Первый вопрос",
                                               "Ответ первый", "Оценка: 5 баллов"}));
        // value(4) gives an empty string when fewer lines came back, and the failure message then
        // shows every line joined by "|".
        QVERIFY2(lines.value(4).trimmed() == "Вариант с рисунком", qPrintable(lines.join('|')));
    }

    // Only the header and a size over 1000 bytes are checked here; the fonts and page breaks of
    // the PDF are checked by the office suite tests below.
    void pdfIsWritten()
    {
        TextDocument document;
        typeSample(document);
        const QString file = path("документ.pdf");
        document.saveAs(file);
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.size() > 1000);
        // Every PDF file begins with "%PDF-".
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    }

    // "reason" is a word the error message must contain: "папка" (folder) for a missing folder,
    // "неизвестный формат" (unknown format) for an extension no writer handles.
    void failedSaveLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::addRow("docx into a missing folder") << "нет/файл.docx"
                                                    << "папка";
        QTest::addRow("odt into a missing folder") << "нет/файл.odt"
                                                   << "папка";
        QTest::addRow("pdf into a missing folder") << "нет/файл.pdf"
                                                   << "папка";
        // .txt has no writer, so saving fails before anything is written.
        QTest::addRow("unknown kind") << "файл.txt"
                                      << "неизвестный формат";
    }

    // A failed save must throw WriteError with a message that names the file and the reason, and
    // must leave the test's folder empty.
    void failedSaveLeavesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TextDocument document;
        document.typeText("Текст");
        try {
            document.saveAs(path(name));
            QFAIL("saving did not fail");
        } catch (const WriteError& error) {
            // The message names the file by its bare name, without the missing folder "нет".
            QVERIFY2(
                error.message().startsWith("Не удалось сохранить файл «" + QFileInfo(name).fileName() + "»"),
                qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        // The folder must stay empty: no part-written file, no temporary file, and no "нет" folder
        // created along the way.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A paragraph may begin with a blank: the scored protocol's " / 3 балла" after an answer of
    // several lines. The format folds blanks at a paragraph's start and runs of them.
    void blanksAreKept_data()
    {
        // Each row saves with a different extension, which selects the writer.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("docx") << "docx";
        QTest::newRow("odt") << "odt";
    }

    // Reads the saved file back with FileReader to show the blanks survived writing.
    void blanksAreKept()
    {
        QFETCH(QString, suffix);
        TextDocument document;
        // The third paragraph starts with a blank, as " / 3 балла" does when it follows an answer
        // of several lines.
        document.typeText("Ответ: Первый\r\nВторой\r\n / 3 балла\r\n");
        document.setBold(true);
        // A bold run with a leading blank, two blanks inside it, and a trailing blank.
        document.typeText(" два  пробела, ");
        document.setBold(false);
        // The plain run starts with a blank right after the bold run's trailing one, so the
        // read-back line holds two blanks at the run boundary.
        document.typeText(" и после смены шрифта");
        const QString file = path("пробелы." + suffix);
        document.saveAs(file);
        // The trailing empty paragraph is absent from the expected lines, because the written file
        // has no trailing empty paragraph.
        QCOMPARE(FileReader::lines(file), (QStringList{"Ответ: Первый", "Второй", " / 3 балла",
                                                       " два  пробела,  и после смены шрифта"}));
    }

    // Checks that the .odt names exactly the fonts the caller set, and no others.
    void odtNamesTheFontsGiven()
    {
        TextDocument document;
        typeSample(document);
        const QString file = path("шрифты.odt");
        document.saveAs(file);
        const ZipArchive archive(file);
        // An ODF package stores its media type, uncompressed, in a part named "mimetype".
        QCOMPARE(archive.read("mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
        QSet<QString> families;
        // Fonts can be set in the automatic styles of content.xml or in styles.xml, so both parts
        // are searched.
        for (const QString& part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
            QXmlStreamReader xml(archive.read(part));
            while (!xml.atEnd()) {
                // Every text-properties element adds its fo:font-family; an element without that
                // attribute adds an empty string, which the final comparison rejects.
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text-properties")
                    families << xml.attributes()
                                    .value("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
                                           "font-family")
                                    .toString();
            }
            QVERIFY2(!xml.hasError(), qPrintable(part + ": " + xml.errorString()));
        }
        // Family names are written in single quotes, as these names contain blanks.
        QCOMPARE(families, (QSet<QString>{"'Arial'", "'Times New Roman'"}));
    }

    // The same document printed from each kind of file uses the same typefaces.
    void officeSuitePrintsEveryKindInTheSameFonts()
    {
        // Skipped rather than failed when the office suite tools are not installed.
        if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
            QSKIP(qPrintable("not installed: " + missing));
        TextDocument document;
        document.setFontName("Times New Roman");
        document.setBold(true);
        document.typeText("Протокол тестирования\r\n");
        document.setBold(false);
        document.typeText("Ответ: верно");
        // Keyed by file suffix; each value is the list of fonts found when that file is printed.
        QMap<QString, QStringList> fonts;
        for (const QString& suffix : QStringList{"docx", "odt", "pdf"}) {
            const QString file = path("шрифты." + suffix);
            document.saveAs(file);
            QString error;
            // m_suite's profile folder is shared by every test, so the office suite sets it up
            // only once per run.
            fonts[suffix] = OfficeSuite::printedFonts(file, m_suite.path(), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Two fonts, one regular and one bold, as the comment says; a third would mean one
            // face was replaced by another font.
            QCOMPARE(fonts[suffix].size(), 2); // regular and bold
        }
        // odt and pdf are each compared with docx, so all three kinds must print the same fonts.
        QCOMPARE(fonts["odt"], fonts["docx"]);
        QCOMPARE(fonts["pdf"], fonts["docx"]);
    }

    // Empty paragraphs at the end of a full page would print a page of their own.
    void trailingEmptyParagraphsStartNoPage_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("docx") << "docx";
        QTest::newRow("odt") << "odt";
        QTest::newRow("pdf") << "pdf";
    }

    void trailingEmptyParagraphsStartNoPage()
    {
        QFETCH(QString, suffix);
        // Each data row has to check for the tools on its own, because each row runs as a separate
        // test.
        if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
            QSKIP(qPrintable("not installed: " + missing));
        // Lines are numbered with three digits, "Строка 001" to "Строка 150", so a number found in
        // the printed text names one line only.
        const auto lines = [](int count) {
            QString text;
            for (int i = 1; i <= count; ++i)
                text += QString("Строка %1\r\n").arg(i, 3, 10, QChar('0'));
            return text;
        };
        QString error;
        // How many lines the first page holds, as this kind of file prints.
        TextDocument probe;
        // The probe, 150 lines, always runs past one page; its first page shows how many lines
        // this kind of file fits on a page.
        probe.typeText(lines(150));
        const QString probeFile = path("проба." + suffix);
        probe.saveAs(probeFile);
        // The printed text of the first page is everything before the first form feed.
        const QString firstPage = OfficeSuite::printedText(probeFile, m_suite.path(), &error).section('\f', 0, 0);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        static const QRegularExpression number("Строка (\\d+)");
        int full = 0;
        // The last match is the last line that fits: if the first page ends at "Строка 047", full
        // is 47.
        for (auto match = number.globalMatch(firstPage); match.hasNext();)
            full = match.next().captured(1).toInt();
        // The bounds reject a parse that found nothing, and a probe that never spilled onto a
        // second page.
        QVERIFY2(full > 20 && full < 150, qPrintable(firstPage));

        TextDocument document;
        // lines(full) already ends in CR LF; the two more add further empty paragraphs after a
        // page that is already full.
        document.typeText(lines(full) + "\r\n\r\n");
        const QString file = path("полная." + suffix);
        document.saveAs(file);
        const QString printed = OfficeSuite::printedText(file, m_suite.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // One form feed, and the last numbered line still printed, show that the trailing empty
        // paragraphs opened no second page.
        QCOMPARE(printed.count('\f'), 1);
        QVERIFY(printed.contains(QString("Строка %1").arg(full, 3, 10, QChar('0'))));
    }

    // Our reader proving our writer is not enough: an office suite must open the file too.
    void officeSuiteOpensTheFile_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("docx") << "docx";
        QTest::newRow("odt") << "odt";
    }

    // printFailure prints the saved file and returns an empty string when the listed lines are
    // found in the printed text.
    void officeSuiteOpensTheFile()
    {
        QFETCH(QString, suffix);
        if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
            QSKIP(qPrintable("not installed: " + missing));
        TextDocument document;
        typeSample(document);
        const QString file = path("suite." + suffix);
        document.saveAs(file);

        // Unlike the tests above, this one passes the per-test folder, not m_suite's profile.
        const QString failure =
            OfficeSuite::printFailure(file, m_dir->path(),
                                      QStringList{"Ключ к тесту «Охрана труда»", "01. Первый вопрос",
                                                  "Ответ первый", "Оценка: 5 баллов", "Вариант с рисунком"});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Generates main() for the test; the .moc include is needed because a class with Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TestTextDocument)
#include "tst_textdocument.moc"
