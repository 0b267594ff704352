// Reading a file's lines from text, word-processor documents and spreadsheets, and refusing broken
// files with a message the user can act on.
#include "platform/office/filereader.h"
#include "support/files.h"
#include "support/hostilefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Directory of the sample files, fixed at build time by the VESKORA_IMPORT_FIXTURES macro; init
// checks that it exists before each row.
const QString kFixtures = QStringLiteral(VESKORA_IMPORT_FIXTURES);

// Expected texts of the attestation fixtures' first lines, shared by the text, document and
// spreadsheet rows.
const QString kHeading = "Тест по охране труда (импорт)";
const QString kNote = "Строки без служебного символа пропускаются.";
const QString kQuestion =
    "Какой огнетушитель применяют для тушения электроустановок под напряжением до 1000 В?";

// Joins with '/', which Qt accepts on every platform.
QString fixture(const QString& name)
{
    return kFixtures + u'/' + name;
}

// Reads a whole fixture into memory; a missing or unreadable one stops the whole run with qFatal,
// since the rows built from it could not be made.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Members as name, content, name, content…
using Members = QList<QPair<QString, QByteArray>>;

// Writes a zip holding the members, in order, at path; rows use it to build documents and sheets
// by hand.
void writeZip(const QString& path, const Members& members)
{
    HostileFiles::writeZip(path, members);
}

// Namespace declarations spliced into each handmade document's root element so that its w: and mc:
// prefixes resolve.
const QByteArray kWordNs = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                           R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";
// The ODF prefixes used by the odt and ods rows and by the broken odt rows.
const QByteArray kOdfNs = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                          R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                          R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                          R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")";
// The default SpreadsheetML namespace plus r:, which the workbook's sheet r:id attributes need.
const QByteArray kSheetNs =
    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

} // namespace

// Each test slot takes its rows from the matching _data slot; init runs before every row, so every
// row gets its own temporary directory.
class TestReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fixtures_data();
    void fixtures();
    void sameLinesInEveryFormat_data();
    void sameLinesInEveryFormat();
    void textEncodingsAndLineBreaks_data();
    void textEncodingsAndLineBreaks();
    void documentAndSheetMarkup_data();
    void documentAndSheetMarkup();
    void brokenFiles_data();
    void brokenFiles();
    void hostileFiles_data();
    void hostileFiles();
    void textCeilingIsReachable_data();
    void textCeilingIsReachable();
    void notTextFiles_data();
    void notTextFiles();
    void undecodedNote_data();
    void undecodedNote();
    void legacyWordWithoutCatdoc();

private:
    // Replaced by init before each row, so files one row writes never meet those of another;
    // resetting the pointer destroys the previous directory object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestReaders::init()
{
    QVERIFY2(QFileInfo(kFixtures).isDir(), qPrintable("the import fixtures are missing: " + kFixtures));
    // Written files go here, never into the fixture directory.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestReaders::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("last");

    // Text files keep the empty line after the note, so their count is 21; the documents below
    // drop it and have 18.
    const QStringList textStart{kHeading, kNote, "", "#" + kQuestion, "+Углекислотный"};
    QTest::newRow("UTF-8 without mark") << "attestation.txt" << 21 << textStart << "+Нет";
    QTest::newRow("Windows-1251, CR LF") << "attestation_cp1251.txt" << 21 << textStart << "+Нет";
    // The other fixtures use other markers: "*" for survey answers and "[n]" for scored ones.
    QTest::newRow("UTF-8 with mark") << "survey_utf8bom.txt" << 10
                                     << QStringList{"#Какой формат обучения вам удобнее?", "* Очные занятия"}
                                     << "* Первая помощь";
    QTest::newRow("UTF-16 LE with mark")
        << "scored_utf16.txt" << 17
        << QStringList{"#Как часто вы испытываете усталость в конце рабочего дня?", "[0] Никогда"}
        << "[3] Более 10 часов";

    // Runs split by formatting come back joined ("#" + bold "Как" + "ой …").
    const QStringList documentStart{kHeading,  kNote,     "#" + kQuestion,   "+Углекислотный",
                                    "-Пенный", "-Водный", "-Воздушно-пенный"};
    // The three document formats must give the same 18 lines.
    for (const char* file : {"attestation.docx", "attestation.odt", "attestation.doc"})
        QTest::newRow(file) << file << 18 << documentStart << "+Нет";

    // In the sheets the marker and the text sit in separate cells, joined by a tab, yet the line
    // count stays that of the text files: 21 for attestation.
    const QStringList attestationRows{kHeading, kNote, "", "#\t" + kQuestion, "+\tУглекислотный"};
    const QStringList surveyRows{"#\tКакой формат обучения вам удобнее?", "*\tОчные занятия"};
    const QStringList scoredRows{"#\tКак часто вы испытываете усталость в конце рабочего дня?",
                                 "[0]\tНикогда"};
    // Nine rows in all: each of three tests in each of three sheet formats.
    for (const char* kind : {"xlsx", "ods", "xls"}) {
        const QString suffix = QString::fromLatin1(kind);
        QTest::addRow("attestation.%s", kind)
            << "attestation_cols." + suffix << 21 << attestationRows << "+\tНет";
        QTest::addRow("survey.%s", kind) << "survey_cols." + suffix << 10 << surveyRows << "*\tПервая помощь";
        QTest::addRow("scored.%s", kind)
            << "scored_cols." + suffix << 17 << scoredRows << "[3]\tБолее 10 часов";
    }
}

void TestReaders::fixtures()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(QStringList, first);
    QFETCH(QString, last);
    // FileReader::lines is called statically with the path; the prefix, the count and the last
    // line are checked.
    const QStringList lines = FileReader::lines(fixture(file));
    // mid() returns fewer lines when the result is short, so a short read fails as a readable
    // mismatch instead of an out-of-range access.
    QCOMPARE(lines.mid(0, first.size()), first);
    QCOMPARE(lines.size(), count);
    // Reached only when the count matched, and every count is above zero, so constLast() never
    // sees an empty list.
    QCOMPARE(lines.constLast(), last);
}

void TestReaders::sameLinesInEveryFormat_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("text encodings") << QStringList{"attestation.txt", "attestation_cp1251.txt"};
    QTest::newRow("documents") << QStringList{"attestation.docx", "attestation.odt", "attestation.doc"};
    // Sheets are compared only within one test, since each test's columns differ.
    for (const char* test : {"attestation", "survey", "scored"}) {
        const QString base = QString::fromLatin1(test) + "_cols.";
        QTest::addRow("%s sheets", test) << QStringList{base + "xlsx", base + "ods", base + "xls"};
    }
}

// Every line, not only the first ones: one format read right is the reference for the others.
void TestReaders::sameLinesInEveryFormat()
{
    QFETCH(QStringList, files);
    // The first file of the row is the reference; each other file must give the same list, line
    // for line.
    const QStringList reference = FileReader::lines(fixture(files.first()));
    for (const QString& file : files.mid(1))
        QCOMPARE(FileReader::lines(fixture(file)), reference);
}

void TestReaders::textEncodingsAndLineBreaks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("undecoded"); // lines read as UTF-8 despite bytes that are not

    // Cyrillic letters, an em dash, the number sign and a CR LF, so each encoding row has to
    // decode non-ASCII characters as well as the break.
    const QString text = "Ёлка\r\nщука — №1";
    const QStringList textLines{"Ёлка", "щука — №1"};
    QTest::newRow("UTF-8 without mark") << text.toUtf8() << textLines << QList<int>{};
    QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + text.toUtf8() << textLines << QList<int>{};
    // UTF-16 is built by hand from the text's code units behind the two-byte mark; every character
    // here fits in one unit.
    QByteArray little("\xFF\xFE", 2);
    QByteArray big("\xFE\xFF", 2);
    for (const QChar c : text) {
        // Each unit is split into its low and high byte, written low first for little-endian and
        // high first for big-endian.
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        little.append(low).append(high);
        big.append(high).append(low);
    }
    QTest::newRow("UTF-16 LE with mark") << little << textLines << QList<int>{};
    QTest::newRow("UTF-16 BE with mark") << big << textLines << QList<int>{};
    // Ё, space, the upper half's letters at both ends, a dash, a number sign.
    QTest::newRow("Windows-1251") << QByteArray("\xA8\xEB\xEA\xE0\r\n\xF9\xF3\xEA\xE0 \x97 \xB9"
                                                "1 \xC0\xDF\xE0\xFF")
                                  << QStringList{"Ёлка", "щука — №1 АЯая"} << QList<int>{};
    // "d\n\re": the LF ends "d" and the following CR ends an empty line, because a CR after an LF
    // is not a pair; "e" then ends the file.
    QTest::newRow("CR, LF and CR LF mixed")
        << QByteArray("a\rb\nc\r\nd\n\re") << QStringList{"a", "b", "c", "d", "", "e"} << QList<int>{};
    QTest::newRow("no final line break") << QByteArray("a\nb") << QStringList{"a", "b"} << QList<int>{};
    // "\na\n\n" gives "", "a", "": the final LF ends the third line without starting a fourth.
    QTest::newRow("empty lines kept, final break ends a line")
        << QByteArray("\na\n\n") << QStringList{"", "a", ""} << QList<int>{};
    // An empty file gives no lines at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QList<int>{};
    // A stray UTF-8 sequence in otherwise Windows-1251 bytes does not make the file UTF-8.
    QTest::newRow("cut UTF-8 sequence means Windows-1251")
        << QByteArray("\xD0\xE0") << QStringList{"Ра"} << QList<int>{};

    // One damaged byte in UTF-8 text is one damaged character, not a file of other letters.
    QTest::newRow("UTF-8 with a damaged byte")
        << QByteArray("#\xD0\x9A\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xB9 \xD1\x86\xD0\xB2\xD0\xB5\xD1\x82?\r\n"
                      "+\xD0\x93\xD0\xBE\xD0\xBB\xD1\x83\xD0\xB1\xD0\xBE\xD0\xB9\r\n"
                      "-\xD0\x97\xD0\xB5\xD0\xBB\xFF\xD1\x91\xD0\xBD\xD1\x8B\xD0\xB9\r\n")
        << QStringList{"#Какой цвет?", "+Голубой", "-Зел\uFFFDёный"} << QList<int>{3};
    // Lines are counted as the text is cut: CR, LF and CR LF each end one.
    QTest::newRow("damaged bytes on several lines")
        << QByteArray("\xFE\rЖ\r\n\xC0Ж\nЖ\n\n\xE2\x80\n") + QString("Ж").repeated(40).toUtf8()
        << QStringList{"\uFFFD", "Ж", "\uFFFDЖ", "Ж", "", "\uFFFD\uFFFD", QString("Ж").repeated(40)}
        << QList<int>{1, 3, 6};
    // The share of UTF-8 among the multi-byte sequences decides: 9 of 10 is enough, 8 of 9 is not.
    QTest::newRow("90% UTF-8 reads as UTF-8")
        << QString("Ж").repeated(9).toUtf8() + "\xC0" << QStringList{QString("Ж").repeated(9) + "\uFFFD"}
        << QList<int>{1};
    QTest::newRow("UTF-8 cut at the end")
        << QString("Ж").repeated(9).toUtf8() + "\xD0" << QStringList{QString("Ж").repeated(9) + "\uFFFD"}
        << QList<int>{1};
    // 8 good of 9 is under 90%, so the whole file is read as Windows-1251: each two-byte Ж becomes
    // two letters, the stray byte one more, and no line is listed as undecoded.
    QTest::newRow("less than 90% UTF-8 reads as Windows-1251")
        << QString("Ж").repeated(8).toUtf8() + "\xC0" << QStringList{QString("Р–").repeated(8) + "А"}
        << QList<int>{};
    // The file is read a megabyte at a time; a character or a CR LF cut by a piece's end is whole.
    const QByteArray piece(1024 * 1024 - 1, 'a');
    // The piece is 1024 × 1024 − 1 bytes, so Ж's first byte is the last of the first megabyte and
    // its second byte opens the next one.
    QTest::newRow("character across pieces")
        << piece + "Ж" << QStringList{QString::fromLatin1(piece) + "Ж"} << QList<int>{};
    // In the same way the CR is the last byte of the first piece and the LF the first of the next;
    // together they must end one line, not two.
    QTest::newRow("CR LF across pieces")
        << piece + "\r\nb" << QStringList{QString::fromLatin1(piece), "b"} << QList<int>{};
}

// The bytes go into test.txt in the row's temporary directory through writeFile.
void TestReaders::textEncodingsAndLineBreaks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, undecoded);
    const QString path = m_dir->filePath("test.txt");
    writeFile(path, bytes);
    // The list starts with −1 and no expected list holds −1, so the reader has to replace the
    // list's contents, not append to them.
    QList<int> undecodedLines{-1};
    // Undecoded lines are numbered from 1, as counted when the text is cut into lines.
    QCOMPARE(FileReader::lines(path, &undecodedLines), lines);
    QCOMPARE(undecodedLines, undecoded);
}

void TestReaders::documentAndSheetMarkup_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Members>("members");
    QTest::addColumn<QStringList>("lines");

    // Expected: a tab stop in the properties gives nothing, w:tab gives a tab, w:br of either kind
    // starts a new line, an empty paragraph between others gives "", the text box in both its
    // forms and the deleted text give nothing, and the trailing empty paragraphs add no lines.
    QTest::newRow("docx")
        << "test.docx"
        << Members{{"word/document.xml",
                    "<w:document " + kWordNs +
                        "><w:body>"
                        // A tab stop in the paragraph's properties is no tab in the text.
                        R"(<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr>)"
                        R"(<w:r><w:t>+</w:t></w:r><w:r><w:rPr><w:b/></w:rPr>)"
                        R"(<w:t xml:space="preserve">Да </w:t></w:r><w:r><w:tab/><w:t>верно</w:t></w:r></w:p>)"
                        R"(<w:p><w:r><w:t>первая</w:t><w:br/><w:t>вторая</w:t><w:br w:type="page"/>)"
                        R"(<w:t xml:space="preserve"> на новой странице</w:t></w:r></w:p>)"
                        "<w:p/>"
                        // A text box, given twice for old readers; deleted text.
                        R"(<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing>)"
                        "<w:txbxContent><w:p><w:r><w:t>рамка</w:t></w:r></w:p></w:txbxContent>"
                        "</w:drawing></mc:Choice><mc:Fallback><w:pict><w:t>рамка</w:t></w:pict>"
                        "</mc:Fallback></mc:AlternateContent><w:t>#Вопрос</w:t></w:r>"
                        "<w:del><w:r><w:delText>удалено</w:delText></w:r></w:del></w:p>"
                        "<w:p/><w:p><w:r><w:t></w:t></w:r></w:p></w:body></w:document>"}}
        << QStringList{"+Да \tверно", "первая", "вторая на новой странице", "", "#Вопрос"};

    // Expected: the tracked deletion, the note and the annotation are dropped; the heading and the
    // list item are lines; whitespace in the markup collapses to one space while text:s with c="2"
    // gives two spaces; the frame-only paragraph gives "" but the trailing empty paragraph gives
    // nothing.
    QTest::newRow("odt")
        << "test.odt"
        << Members{{"content.xml",
                    "<office:document-content " + kOdfNs +
                        "><office:body><office:text>\n"
                        "<text:tracked-changes><text:changed-region><text:deletion><text:p>удалено"
                        "</text:p></text:deletion></text:changed-region></text:tracked-changes>\n"
                        "<text:h>Заголовок</text:h>\n"
                        // Markup whitespace collapses; text:s and text:tab are real.
                        "<text:p>+Да\n   <text:span>верно</text:span><text:tab/>x<text:s "
                        "text:c=\"2\"/>y</text:p>\n"
                        "<text:p>первая<text:line-break/>вторая<text:note><text:note-body><text:p>"
                        "сноска</text:p></text:note-body></text:note></text:p>\n"
                        "<text:list><text:list-item><text:p>#Вопрос<office:annotation><text:p>"
                        "замечание</text:p></office:annotation></text:p></text:list-item></text:list>\n"
                        "<text:p><draw:frame><draw:text-box><text:p>рамка</text:p></draw:text-box>"
                        "</draw:frame></text:p><text:p>конец</text:p><text:p/>\n"
                        "</office:text></office:body></office:document-content>"}}
        << QStringList{"Заголовок", "+Да верно\tx  y", "первая", "вторая", "#Вопрос", "", "конец"};

    // The first tab is sheet2.xml; sheet1.xml is the second one.
    const QByteArray sheet2 =
        "<worksheet " + kSheetNs +
        "><sheetData>"
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><r><t>Во</t></r><r><t>прос</t></r>)"
        R"(<rPh><t>x</t></rPh></is></c></row>)"
        R"(<row r="3"><c r="B3"><v>1.5</v></c><c r="C3" t="inlineStr"><is><t></t></is></c><c r="D3" s="1"/></row>)"
        R"(<row r="4"><c r="A4" t="b"><v>1</v></c><c r="B4" t="n"><v>1000</v></c><c r="C4" t="str"><f>B4</f>)"
        R"(<v>итог</v></c></row>)"
        R"(<row r="5"><c r="A5" t="s"><v>1</v></c></row>)"
        R"(<row r="6"><c r="A6" s="1"/></row>)"
        "</sheetData></worksheet>";
    // The workbook lists "Тест" first; its rId7 points at the absolute target
    // /xl/worksheets/sheet2.xml, so that sheet is read and sheet1's text never appears. Row 1
    // gives shared string 0, an empty B1 and C1's runs joined without the phonetic rPh; missing
    // row 2 gives ""; row 3 gives "1,5" with the trailing empty and style-only cells dropped; row
    // 4 gives the boolean as ИСТИНА and the formula's cached value; row 5's newline becomes a
    // space; row 6's style-only cell adds no line.
    QTest::newRow("xlsx")
        << "test.xlsx"
        << Members{{"xl/workbook.xml",
                    "<workbook " + kSheetNs +
                        "><sheets>"
                        R"(<sheet name="Тест" sheetId="2" r:id="rId7"/>)"
                        R"(<sheet name="Другой" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
                   {"xl/_rels/workbook.xml.rels",
                    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                    R"(<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>)"
                    R"(<Relationship Id="rId7" Type="worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
                    "</Relationships>"},
                   {"xl/worksheets/sheet1.xml",
                    "<worksheet " + kSheetNs +
                        R"(><sheetData><row r="1"><c r="A1" t="inlineStr">)"
                        "<is><t>не тот лист</t></is></c></row></sheetData></worksheet>"},
                   {"xl/worksheets/sheet2.xml", sheet2},
                   {"xl/sharedStrings.xml", "<sst " + kSheetNs +
                                                "><si><t>#</t></si>"
                                                "<si><t>две\nстроки</t></si></sst>"}}
        << QStringList{"#\t\tВопрос", "", "\t1,5", "ИСТИНА\t1000\tитог", "две строки"};

    // Expected: the header row is read and the second table is not; a row repeated twice gives two
    // lines; the float cell gives its shown text "50%", not 0.5; a cell repeated twice gives
    // "-\t-"; two paragraphs in one cell join with a space and the annotation is dropped; three
    // repeated empty rows give three ""; the spanned cell and its covered part give
    // "объединено\t\tC"; the trailing empty cells and the 1,048,000 empty rows add nothing.
    QTest::newRow("ods")
        << "test.ods"
        << Members{{"content.xml",
                    "<office:document-content " + kOdfNs +
                        R"(><office:body><office:spreadsheet><table:table table:name="Первый">)"
                        R"(<table:table-column table:number-columns-repeated="3"/>)"
                        "<table:table-header-rows><table:table-row><table:table-cell><text:p>Заголовок</"
                        "text:p>"
                        "</table:table-cell></table:table-row></table:table-header-rows>"
                        // The shown text of a number, repeated rows and cells, a merged cell's covered part.
                        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell )"
                        R"(table:number-columns-repeated="2"/><table:table-cell office:value-type="float" )"
                        R"(office:value="0.5"><text:p>50%</text:p></table:table-cell></table:table-row>)"
                        R"(<table:table-row><table:table-cell table:number-columns-repeated="2"><text:p>-</text:p>)"
                        "</table:table-cell><table:table-cell><text:p>две</text:p><text:p>строки</text:p>"
                        "<office:annotation><text:p>примечание</text:p></office:annotation></"
                        "table:table-cell>"
                        "</table:table-row>"
                        R"(<table:table-row table:number-rows-repeated="3"><table:table-cell/></table:table-row>)"
                        R"(<table:table-row><table:table-cell table:number-columns-spanned="2"><text:p>объединено)"
                        "</text:p></table:table-cell><table:covered-table-cell/><table:table-cell><text:p>C"
                        R"(</text:p></table:table-cell><table:table-cell table:number-columns-repeated="16380"/>)"
                        "</table:table-row>"
                        // The million empty rows a sheet ends with cost nothing.
                        R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell )"
                        R"(table:number-columns-repeated="16384"/></table:table-row></table:table>)"
                        R"(<table:table table:name="Второй"><table:table-row><table:table-cell><text:p>не тот )"
                        "лист</text:p></table:table-cell></table:table-row></table:table>"
                        "</office:spreadsheet></office:body></office:document-content>"}}
        << QStringList{"Заголовок", "\t\t50%", "\t\t50%", "-\t-\tдве строки", "", "", "", "объединено\t\tC"};
}

// The zip is written under the row's file name, so each row has its own suffix.
void TestReaders::documentAndSheetMarkup()
{
    QFETCH(QString, file);
    QFETCH(Members, members);
    QFETCH(QStringList, lines);
    const QString path = m_dir->filePath(file);
    writeZip(path, members);
    QCOMPARE(FileReader::lines(path), lines);
}

void TestReaders::brokenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Members>("members"); // when given, the file is a zip of these; "absent.*" is not written
    QTest::addColumn<QString>("message");

    // The message for a damaged file or one in another format, built around the file's name only.
    const auto damaged = [](const QString& file) -> QString {
        return "Не удалось прочитать файл «" + file + "»: файл поврежден или имеет другой формат.";
    };
    // The message for a password-protected file, which tells the user what to do.
    const auto locked = [](const QString& file) -> QString {
        return "Не удалось прочитать файл «" + file +
               "»: файл защищен паролем. Снимите пароль в офисной программе и сохраните файл заново.";
    };
    // The first half of a real fixture, cut off partway through its content.
    const auto half = [](const QString& name) {
        const QByteArray bytes = fixtureBytes(name);
        return bytes.left(bytes.size() / 2);
    };
    // Plain text repeated 20 times, given a document's suffix.
    const QByteArray garbage = QByteArray("Это не документ, а просто текст.\n").repeated(20);
    // A zip with no members: the 4-byte marker and 18 zero bytes, 22 bytes in all.
    const QByteArray emptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    // An encrypted Office Open XML file is a compound file with an EncryptionInfo stream.
    QByteArray encrypted = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0');
    // The stream name is appended as two bytes per character, the ASCII code then a zero, after
    // the first 512 bytes.
    for (const QChar c : QStringLiteral("EncryptionInfo"))
        encrypted.append(char(c.unicode())).append('\0');
    // Zero padding after the name.
    encrypted.append(QByteArray(1024, '\0'));

    // The "absent." prefix makes brokenFiles write nothing, so this file does not exist.
    QTest::newRow("missing") << "absent.docx" << QByteArray() << Members{}
                             << "Не удалось прочитать файл «absent.docx»: файл не найден или недоступен.";
    // Garbage and an empty zip for each of the four zip-based suffixes: eight rows.
    for (const char* kind : {"docx", "xlsx", "odt", "ods"}) {
        const QString file = "broken." + QString::fromLatin1(kind);
        QTest::addRow("garbage %s", kind) << file << garbage << Members{} << damaged(file);
        QTest::addRow("empty zip %s", kind) << file << emptyZip << Members{} << damaged(file);
    }
    QTest::newRow("truncated docx") << "broken.docx" << half("attestation.docx") << Members{}
                                    << damaged("broken.docx");
    QTest::newRow("truncated odt") << "broken.odt" << half("attestation.odt") << Members{}
                                   << damaged("broken.odt");
    QTest::newRow("truncated xlsx") << "broken.xlsx" << half("attestation_cols.xlsx") << Members{}
                                    << damaged("broken.xlsx");
    QTest::newRow("truncated ods") << "broken.ods" << half("attestation_cols.ods") << Members{}
                                   << damaged("broken.ods");
    QTest::newRow("truncated xls") << "broken.xls" << half("attestation_cols.xls") << Members{}
                                   << damaged("broken.xls");
    QTest::newRow("garbage xls") << "broken.xls" << garbage << Members{} << damaged("broken.xls");
    QTest::newRow("garbage doc") << "broken.doc" << garbage << Members{} << damaged("broken.doc");
    QTest::newRow("truncated doc") << "broken.doc" << half("attestation.doc") << Members{}
                                   << damaged("broken.doc");
    // An empty file is damaged, not a document without lines.
    QTest::newRow("empty doc") << "broken.doc" << QByteArray() << Members{} << damaged("broken.doc");
    QTest::newRow("empty xlsx") << "broken.xlsx" << QByteArray() << Members{} << damaged("broken.xlsx");
    // The markup stops partway through the text, so the file is refused even though "#Вопрос"
    // could be read.
    QTest::newRow("unfinished markup docx")
        << "broken.docx" << QByteArray()
        << Members{{"word/document.xml", "<w:document " + kWordNs + "><w:body><w:p><w:r><w:t>#Вопрос"}}
        << damaged("broken.docx");
    // A root element with no body at all.
    QTest::newRow("no document body odt")
        << "broken.odt" << QByteArray()
        << Members{{"content.xml", "<office:document-content " + kOdfNs + "/>"}} << damaged("broken.odt");
    // The cell asks for shared string 5 and the zip has no shared strings, so the file is refused
    // rather than read with an empty cell.
    QTest::newRow("shared string out of range xlsx")
        << "broken.xlsx" << QByteArray()
        << Members{{"xl/worksheets/sheet1.xml",
                    "<worksheet " + kSheetNs +
                        R"(><sheetData><row r="1"><c r="A1" t="s"><v>5</v></c></row>)"
                        "</sheetData></worksheet>"}}
        << damaged("broken.xlsx");
    // The same compound-file bytes under either suffix give the password message.
    QTest::newRow("encrypted docx") << "locked.docx" << encrypted << Members{} << locked("locked.docx");
    QTest::newRow("encrypted xlsx") << "locked.xlsx" << encrypted << Members{} << locked("locked.xlsx");
    // The manifest marks content.xml as encrypted, and the password message is expected, not the
    // damaged one, though content.xml is not XML.
    QTest::newRow("encrypted odt")
        << "locked.odt" << QByteArray()
        << Members{{"content.xml", "\x8F\x12 encrypted bytes"},
                   {"META-INF/manifest.xml",
                    "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
                    "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"}}
        << locked("locked.odt");
}

void TestReaders::brokenFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(Members, members);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(file);
    // Members take precedence; every row that has them leaves bytes empty.
    if (!members.isEmpty())
        writeZip(path, members);
    else if (!file.startsWith("absent."))
        writeFile(path, bytes);
    try {
        // A read that returns is a failure, and the joined lines show what was read.
        const QStringList lines = FileReader::lines(path);
        QFAIL(qPrintable("read as " + lines.join(u'|')));
    } catch (const ReadError& error) {
        QCOMPARE(error.message(), message);
    }
}

void TestReaders::hostileFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // One row per file from HostileFiles::all(), named after it and carrying the reason its
    // message must give.
    for (const HostileFiles::File& hostile : HostileFiles::all())
        QTest::newRow(qPrintable(hostile.name)) << hostile.name << hostile.reason;
}

// Files of a few kilobytes that nest markup sixty thousand deep or promise gigabytes of text are
// refused with a message, without the stack or the memory running out first.
void TestReaders::hostileFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(file);
    // HostileFiles::write builds the file of that name at path.
    HostileFiles::write(file, path);
    try {
        const QStringList lines = FileReader::lines(path);
        QFAIL(qPrintable(QStringLiteral("read %1 lines").arg(lines.size())));
    } catch (const ReadError& error) {
        // The message is the fixed prefix with the file's name followed by the row's reason.
        QCOMPARE(error.message(), "Не удалось прочитать файл «" + file + "»: " + reason);
    }
}

void TestReaders::textCeilingIsReachable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Members>("members"); // a zip of these, else text of the bytes
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    // One more line or character than these is too much (see hostileFiles).
    QTest::newRow("a million lines") << "lines.txt" << Members{} << "#Вопрос" + QByteArray(1000000, '\n')
                                     << 1000000 << "#Вопрос"
                                     << "";
    // In the row above, "#Вопрос" plus 1,000,000 LFs gives exactly 1,000,000 lines: the first LF
    // ends "#Вопрос", the next 999,999 end empty lines, and the final LF starts no new one. Here 1
    // + 31,999,999 gives 32,000,000 characters on one line, so the first line and the last are the
    // same.
    const QString longest = "#" + QString(31999999, u'x');
    QTest::newRow("32 million characters")
        << "long.txt" << Members{} << longest.toLatin1() << 1 << longest << longest;
    // Markup nested deep, within reason, is still read, and paragraphs in a span still part lines.
    const QByteArray odfNs = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                             R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")";
    // 900 nested spans are expected to be read. "один", in the first inner paragraph, joins
    // "#Вопрос" on the first line, and the second inner paragraph makes "два" a line of its own: 2
    // lines in all.
    QTest::newRow("nested 900 deep")
        << "deep.odt"
        << Members{{"content.xml", "<office:document-content " + odfNs +
                                       "><office:body><office:text><text:p>#" +
                                       QByteArray("<text:span>").repeated(900) +
                                       "Вопрос<text:p>один</text:p><text:p>два</text:p>" +
                                       QByteArray("</text:span>").repeated(900) +
                                       "</text:p></office:text></office:body></office:document-content>"}}
        << QByteArray() << 2 << "#Вопросодин"
        << "два";
}

void TestReaders::textCeilingIsReachable()
{
    QFETCH(QString, file);
    QFETCH(Members, members);
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QString path = m_dir->filePath(file);
    // Rows with no members are plain text files.
    if (members.isEmpty())
        writeFile(path, bytes);
    else
        writeZip(path, members);
    const QStringList lines = FileReader::lines(path);
    QCOMPARE(lines.size(), count);
    // Compared whole, not printed whole.
    QVERIFY2(lines.constFirst() == first, qPrintable(lines.constFirst().left(40)));
    QVERIFY2(lines.constLast() == last, qPrintable(lines.constLast().left(40)));
}

void TestReaders::notTextFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");

    // A NUL after valid UTF-8 text.
    QTest::newRow("NUL in UTF-8") << QByteArray(QByteArray("#Вопрос\n+Да") + '\0' + "\n-Нет\n") << "test.txt";
    // A NUL after bytes that are not UTF-8, so the check does not depend on the encoding chosen.
    QTest::newRow("NUL in Windows-1251")
        << QByteArray(QByteArray("#\xC2\xEE\xEF\xF0\xEE\xF1") + '\0') << "test.txt";
    // A NUL right after either byte-order mark is refused too.
    QTest::newRow("NUL in UTF-8 with mark") << QByteArray("\xEF\xBB\xBF#\0", 5) << "test.txt";
    QTest::newRow("NUL in UTF-16 with mark") << QByteArray("\xFF\xFE#\0\0\0", 6) << "test.txt";
    // UTF-16 is known by its mark; without one, its bytes are not text in any encoding read here.
    QTest::newRow("UTF-16 without mark") << QByteArray("#\0A\0", 4) << "test.csv";
    // A picture under a .txt name: it is refused by its content, not by its suffix.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "picture.txt";
}

// A NUL is in no text a test or a list of names is written in; the file is refused before
// anything reaches a database (where one engine refuses the text and the other cuts it).
void TestReaders::notTextFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    const QString path = m_dir->filePath(file);
    // Every row expects the same message, with the row's file name in it.
    writeFile(path, bytes);
    try {
        const QStringList lines = FileReader::lines(path);
        QFAIL(qPrintable("read as " + lines.join(u'|')));
    } catch (const ReadError& error) {
        QCOMPARE(error.message(), "Не удалось прочитать файл «" + file + "»: это не текстовый файл.");
    }
}

void TestReaders::undecodedNote_data()
{
    // FileReader::undecodedNote builds the user's note from the path and the list of line numbers.
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("where");

    // Up to ten lines are all listed after the singular or plural word for line.
    QTest::newRow("one line") << QList<int>{3} << "в строке 3";
    QTest::newRow("ten lines") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                               << "в строках 1, 2, 3, 4, 5, 6, 7, 8, 9, 10";
    QList<int> many;
    // 2, 4, … 44: 22 numbers.
    for (int line = 2; line <= 44; line += 2)
        many << line;
    // Over ten lines, the note gives the count and the first ten numbers only.
    QTest::newRow("more than ten") << many
                                   << "в 22 строках (первые из них: 2, 4, 6, 8, 10, 12, 14, 16, 18, 20)";
    // Dropping 44 leaves 21, whose count takes the singular noun form that 22 and 11 do not.
    many.removeLast();
    QTest::newRow("twenty-one") << many << "в 21 строке (первые из них: 2, 4, 6, 8, 10, 12, 14, 16, 18, 20)";
    // Keeps 2 … 22: 11 numbers, the first count over ten.
    many.resize(11);
    QTest::newRow("eleven") << many << "в 11 строках (первые из них: 2, 4, 6, 8, 10, 12, 14, 16, 18, 20)";
}

void TestReaders::undecodedNote()
{
    QFETCH(QList<int>, lines);
    QFETCH(QString, where);
    // Only the file's name, not its directory, appears in the note.
    QCOMPARE(FileReader::undecodedNote("/tmp/тест.txt", lines),
             "Файл «тест.txt» прочитан в кодировке UTF-8, но " + where +
                 " есть недопустимые для неё байты: они заменены знаком «\uFFFD».");
}

// Without catdoc a .doc cannot be read; the message names the package to install.
void TestReaders::legacyWordWithoutCatdoc()
{
    const QByteArray path = qgetenv("PATH");
    // PATH becomes only the empty temporary directory, so no catdoc program can be found.
    qputenv("PATH", QFile::encodeName(m_dir->path()));
    // The guard restores PATH on every exit from the slot, including QFAIL's early return and the
    // exception path.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    try {
        // The fixture reads fine elsewhere, so only the missing program can make this read fail.
        FileReader::lines(fixture("attestation.doc"));
        QFAIL("read without catdoc");
    } catch (const ReadError& error) {
        QCOMPARE(error.message(),
                 "Не удалось прочитать файл «attestation.doc»: для документов Word 97–2003 (.doc) "
                 "нужна программа catdoc. Установите пакет «catdoc» (sudo apt install catdoc) или "
                 "сохраните документ в формате .docx.");
    }
}

// QTEST_GUILESS_MAIN runs with a QCoreApplication; reading files needs no widgets.
QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
