#include "support/hostilefiles.h"

#include <QFile>
#include <QTest>
#include <zip.h>

namespace {

const QByteArray kWordNs = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";
const QByteArray kOdfNs = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                          R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                          R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")";
const QByteArray kSheetNs = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";

// Deeper than any document and than any stack of calls per level survives.
constexpr int kNesting = 60000;

const QString kDamaged = QStringLiteral("файл поврежден или имеет другой формат.");
const QString kTooMuchText =
    QStringLiteral("в файле больше текста, чем допускается: не более 1 000 000 строк и 32 000 000 знаков.");
const QString kTooBig = QStringLiteral("файл слишком велик: без сжатия его содержимое больше 64 МБ.");

QByteArray nested(const QByteArray& open, const QByteArray& close, const QByteArray& inside)
{
    return open.repeated(kNesting) + inside + close.repeated(kNesting);
}

QByteArray document(const QByteArray& body)
{
    return "<w:document " + kWordNs + "><w:body>" + body + "</w:body></w:document>";
}

QByteArray odfText(const QByteArray& body)
{
    return "<office:document-content " + kOdfNs + "><office:body><office:text>" + body +
           "</office:text></office:body></office:document-content>";
}

QByteArray odfSheet(const QByteArray& rows)
{
    return "<office:document-content " + kOdfNs + "><office:body><office:spreadsheet><table:table>" + rows +
           "</table:table></office:spreadsheet></office:body></office:document-content>";
}

QByteArray worksheet(const QByteArray& rows)
{
    return "<worksheet " + kSheetNs + "><sheetData>" + rows + "</sheetData></worksheet>";
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QFAIL(qPrintable("cannot write " + path));
}

} // namespace

QList<HostileFiles::File> HostileFiles::all()
{
    return {
        {"nested.odt", kDamaged},      {"nested.ods", kDamaged},       {"nested.docx", kDamaged},
        {"nested.xlsx", kDamaged},     {"repeated.ods", kTooMuchText}, {"rows.ods", kTooMuchText},
        {"shared.xlsx", kTooMuchText}, {"rows.xlsx", kTooMuchText},    {"spaces.odt", kTooMuchText},
        {"long.docx", kTooMuchText},   {"unpacked.docx", kTooBig},     {"lines.txt", kTooMuchText},
        {"long.txt", kTooMuchText},
    };
}

void HostileFiles::write(const QString& name, const QString& path)
{
    using Members = QList<QPair<QString, QByteArray>>;
    const QString odfContent = QStringLiteral("content.xml");
    const QString wordBody = QStringLiteral("word/document.xml");
    const QString firstSheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    const QByteArray cell = "<c t=\"s\"><v>0</v></c>";

    if (name == u"nested.odt") {
        writeZip(path,
                 Members{{odfContent, odfText("<text:p>#" + nested("<text:span>", "</text:span>", "Вопрос") +
                                              "</text:p>")}});
    } else if (name == u"nested.ods") {
        writeZip(path, Members{{odfContent, odfSheet("<table:table-row><table:table-cell><text:p>#" +
                                                     nested("<text:span>", "</text:span>", "Вопрос") +
                                                     "</text:p></table:table-cell></table:table-row>")}});
    } else if (name == u"nested.docx") {
        // In the paragraph's properties, a part the reader skips.
        writeZip(path, Members{{wordBody, document("<w:p><w:pPr>" + nested("<w:rPr>", "</w:rPr>", "") +
                                                   "</w:pPr><w:r><w:t>#Вопрос</w:t></w:r></w:p>")}});
    } else if (name == u"nested.xlsx") {
        writeZip(path, Members{{firstSheet, worksheet("<row r=\"1\">" + cell + "</row>")},
                               {sharedStrings, "<sst " + kSheetNs + "><si>" +
                                                   nested("<r>", "</r>", "<t>#Вопрос</t>") + "</si></sst>"}});
    } else if (name == u"repeated.ods") {
        // Four rows of 16384 cells, each row repeated 200,000 times: 200 bytes of markup.
        writeZip(path,
                 Members{{odfContent,
                          odfSheet(QByteArray("<table:table-row table:number-rows-repeated=\"200000\">"
                                              "<table:table-cell table:number-columns-repeated=\"16384\">"
                                              "<text:p>#</text:p></table:table-cell></table:table-row>")
                                       .repeated(4))}});
    } else if (name == u"rows.ods") {
        // A question below the millionth line.
        writeZip(
            path,
            Members{{odfContent,
                     odfSheet("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell/>"
                              "</table:table-row><table:table-row><table:table-cell><text:p>#Вопрос"
                              "</text:p></table:table-cell></table:table-row>")}});
    } else if (name == u"shared.xlsx") {
        // One string of a million letters shown by 2,000 cells in each of 50 rows.
        writeZip(path, Members{{firstSheet,
                                worksheet(QByteArray("<row>" + cell.repeated(2000) + "</row>").repeated(50))},
                               {sharedStrings, "<sst " + kSheetNs + "><si><t>#" + QByteArray(1000000, 'x') +
                                                   "</t></si></sst>"}});
    } else if (name == u"rows.xlsx") {
        writeZip(path, Members{{firstSheet,
                                worksheet("<row r=\"1000001\"><c t=\"inlineStr\"><is><t>#Вопрос</t></is>"
                                          "</c></row>")}});
    } else if (name == u"spaces.odt") {
        // Two million runs of a thousand spaces.
        writeZip(path,
                 Members{{odfContent,
                          odfText("<text:p>#" + QByteArray("<text:s text:c=\"1000\"/>").repeated(2000000) +
                                  "</text:p>")}});
    } else if (name == u"long.docx") {
        // Forty paragraphs of a million letters, well under the size a part may unpack to.
        writeZip(path, Members{{wordBody, document(QByteArray("<w:p><w:r><w:t>#" + QByteArray(1000000, 'x') +
                                                              "</w:t></w:r></w:p>")
                                                       .repeated(40))}});
    } else if (name == u"unpacked.docx") {
        writeZip(path, Members{{wordBody, document("<w:p><w:r><w:t>#Вопрос</w:t></w:r></w:p>" +
                                                   QByteArray(65 * 1024 * 1024, ' '))}});
    } else if (name == u"lines.txt") {
        writeBytes(path, "#Вопрос" + QByteArray(1000001, '\n'));
    } else if (name == u"long.txt") {
        writeBytes(path, "#" + QByteArray(32000000, 'x'));
    } else {
        QFAIL(qPrintable("no hostile file named " + name));
    }
}

void HostileFiles::writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& members)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    for (const auto& [name, content] : members) {
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        QVERIFY(source);
        QVERIFY(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);
}
