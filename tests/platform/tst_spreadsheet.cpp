// A one-sheet table as a report fills it: formatting in the order given, values, notes, merges,
// fitted columns; written as .xlsx and checked by unpacking it, reading it back and printing it
// through an office suite.
#include "platform/office/filereader.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/writeerror.h"
#include "platform/office/ziparchive.h"
#include "support/officesuite.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Colours are passed as numbers. 255 is written as rgb FFFF0000, and 8388608 as FF000080, as
// xlsxPackage checks.
constexpr int kRed = 255;
constexpr int kDarkBlue = 8388608;

using Sheet = Spreadsheet;

// The summary table of two users and two tests, built in the order a report builds it.
void fillSample(Sheet& sheet)
{
    sheet.setName("Аттестация");
    sheet.setFont(Sheet::cells(), Sheet::Font().withName("Arial").withSize(10));
    sheet.setFont(Sheet::rows(1),
                  Sheet::Font().withName("Arial").withSize(16).withBold(true).withColor(kRed));
    sheet.setText(1, 1, "Сводная таблица\nПо состоянию на 01.02.2026");
    // Positions count from 1, and "Сводная таблица\n" is 16 characters, so position 17 starts the
    // date line. The length of 100 is cut at the end of the text.
    sheet.setCharactersFont(1, 1, 17, 100, Sheet::Font().withSize(10).withBold(false).withColor(0));
    sheet.setRowHeight(1, 36);
    sheet.setVerticalAlignment(Sheet::rows(1), 1);
    sheet.merge({1, 1, 1, 5});

    sheet.setFont(Sheet::rows(2), Sheet::Font().withBold(true));
    sheet.setText(2, 1, "№");
    sheet.setText(2, 2, "Пользователь");
    sheet.setText(2, 3, "Охрана труда");
    sheet.setText(2, 4, "Пожарная безопасность");
    sheet.setRowHeight(2, 20);
    sheet.setVerticalAlignment(Sheet::rows(2), 2);
    // Column B becomes bold dark blue. B2 is then set back to colour 0 but stays bold, and B3 and
    // B4 keep the dark blue.
    sheet.setFont(Sheet::columns(2), Sheet::Font().withBold(true).withColor(kDarkBlue));
    sheet.setFont(Sheet::cell(2, 2), Sheet::Font().withColor(0));

    sheet.setNumber(3, 1, 1);
    sheet.setText(3, 2, "Иванов И. И.");
    sheet.setText(3, 3, "75%");
    sheet.addComment(3, 3, "Дата тестирования: 01.02.2026");
    sheet.setNumber(4, 1, 2);
    sheet.setText(4, 2, "Петров П. П.");
    // A note on a cell that has no value; the value there stays invalid.
    sheet.addComment(4, 3, "Нет результата по состоянию на 01.02.2026");
    sheet.setHorizontalAlignment(Sheet::columns(3), 3);
    sheet.setHorizontalAlignment(Sheet::columns(4), 3);

    sheet.setText(7, 2, "Средний %");
    sheet.setFont(Sheet::cell(7, 2), Sheet::Font().withColor(0));
    sheet.setText(7, 3, "75%");
    // A fraction is written as a number, with a dot in the file.
    sheet.setReal(7, 4, 66.5);
    // Chart data goes to the hidden second sheet, labels in row 1 and numbers in row 2. None of it
    // shows on the main sheet.
    sheet.setChartLabel(1, 1, "Охрана труда");
    sheet.setChartLabel(1, 2, "Пожарная безопасность");
    sheet.setChartNumber(2, 1, 75);
    sheet.setChartNumber(2, 2, 66.5);
    // A column chart titled "Средний %", reading the label range and the number range, placed at
    // B9 as the drawing's zero-based col 1 and row 8 show.
    sheet.addColumnChart({"Средний %", {1, 1, 1, 2}, {2, 1, 2, 2}, 9, 2});
    // In the written file this gives a fit to one page wide and row 2 repeated as the title row on
    // every page.
    sheet.setPageSetup({Sheet::PageSetup::Orientation::Portrait, 1, 2});
    sheet.autoFitColumns();
    sheet.autoFitRows();
    // E7 becomes the active cell of the written sheet.
    sheet.select(7, 5);
}

// "A", "B", … for columns 1, 2, …
QString columnName(int column)
{
    QString name;
    // Worked example for 28: (27 % 26) gives 'B'. rest becomes 27 / 26 = 1, which gives 'A', so
    // the result is "AB". The -1 is what makes 26 map to "Z" rather than to "A@".
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        name.prepend(QChar(u'A' + (rest - 1) % 26));
    return name;
}

// Column number -> width of the <col> elements of a worksheet.
QMap<int, double> columnWidths(const QByteArray& worksheet)
{
    QMap<int, double> widths;
    QXmlStreamReader xml(worksheet);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"col") {
            const auto attributes = xml.attributes();
            // A <col> covering min..max gives the same width to each column in the range. A
            // missing min or max reads as 0, and then nothing is added.
            for (int column = attributes.value("min").toInt(); column <= attributes.value("max").toInt();
                 ++column)
                widths.insert(column, attributes.value("width").toDouble());
        }
    }
    return widths;
}

} // namespace

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Recreated for each test in init, so saved files never meet across tests.
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Each row is the style expected at one cell after fillSample. The last-applied of the sheet,
    // row, column and cell settings wins, and only for the attributes each of them sets.
    void laterChangesWinWhereTheyOverlap_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::addRow("title row over the sheet") << 1 << 1 << 16.0 << true << kRed << 1 << 0;
        QTest::addRow("header cell set back after its column") << 2 << 2 << 10.0 << true << 0 << 2 << 0;
        QTest::addRow("header under a centred column") << 2 << 3 << 10.0 << true << 0 << 2 << 3;
        // B3 has no font of its own, so column 2's bold dark blue applies.
        QTest::addRow("user name takes its column") << 3 << 2 << 10.0 << true << kDarkBlue << 0 << 0;
        QTest::addRow("result keeps the sheet font") << 3 << 3 << 10.0 << false << 0 << 0 << 3;
        QTest::addRow("average label set back to black") << 7 << 2 << 10.0 << true << 0 << 0 << 0;
        // An empty cell still reports the sheet-wide Arial 10.
        QTest::addRow("empty cell") << 5 << 1 << 10.0 << false << 0 << 0 << 0;
    }

    void laterChangesWinWhereTheyOverlap()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(int, color);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        Sheet sheet;
        fillSample(sheet);
        // style resolves every layered setting for the cell.
        const Sheet::Style style = sheet.style(row, column);
        QCOMPARE(style.fontName, "Arial");
        QCOMPARE(style.fontSize, size);
        QCOMPARE(style.bold, bold);
        QCOMPARE(style.color, color);
        QCOMPARE(style.vertical, vertical);
        QCOMPARE(style.horizontal, horizontal);
    }

    void modelKeepsWhatWasSet()
    {
        Sheet sheet;
        fillSample(sheet);
        QCOMPARE(sheet.name(), "Аттестация");
        // setNumber stores a qint64, not a double.
        QCOMPARE(sheet.value(3, 1), QVariant(qint64(1)));
        QCOMPARE(sheet.value(3, 2), QVariant(QString("Иванов И. И.")));
        // A note alone gives no value.
        QVERIFY(!sheet.value(4, 3).isValid());
        QCOMPARE(sheet.comment(4, 3), "Нет результата по состоянию на 01.02.2026");
        QCOMPARE(sheet.comment(3, 2), QString());
        QCOMPARE(sheet.merges(), (QList<Sheet::Range>{{1, 1, 1, 5}}));
        QCOMPARE(sheet.selected(), (Sheet::Range{7, 5, 7, 5}));
        QCOMPARE(sheet.rowHeight(1), 36.0);
        QCOMPARE(sheet.rowHeight(2), 20.0);
        // rowHeight is empty for a row given no height, rather than a default.
        QVERIFY(!sheet.rowHeight(3).has_value());
    }

    // start counts from 1. A range past the text is cut at its end, and a start past the end or a
    // length of 0 leaves one unchanged piece. For example, "абвгд" with start 2 and length 2 gives
    // "а", "бв", "гд".
    void characterFonts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QList<bool>>("changed");
        QTest::addRow("second line of a title")
            << "Итоги\nна 01.02" << 7 << 200 << QStringList{"Итоги\n", "на 01.02"}
            << QList<bool>{false, true};
        QTest::addRow("start") << "абвгд" << 1 << 3 << QStringList{"абв", "гд"} << QList<bool>{true, false};
        QTest::addRow("middle") << "абвгд" << 2 << 2 << QStringList{"а", "бв", "гд"}
                                << QList<bool>{false, true, false};
        QTest::addRow("whole text") << "абв" << 1 << 3 << QStringList{"абв"} << QList<bool>{true};
        QTest::addRow("past the end") << "абв" << 5 << 2 << QStringList{"абв"} << QList<bool>{false};
        QTest::addRow("nothing long") << "абв" << 2 << 0 << QStringList{"абв"} << QList<bool>{false};
    }

    void characterFonts()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, pieces);
        QFETCH(QList<bool>, changed);
        Sheet sheet;
        sheet.setFont(Sheet::rows(1),
                      Sheet::Font().withName("Arial").withSize(16).withBold(true).withColor(kRed));
        sheet.setText(1, 1, text);
        sheet.setCharactersFont(1, 1, start, length, Sheet::Font().withSize(10).withBold(false).withColor(0));
        const QList<Sheet::Fragment> fragments = sheet.fragments(1, 1);
        QStringList texts;
        QList<bool> small;
        for (const Sheet::Fragment& fragment : fragments) {
            texts << fragment.text;
            // A fragment counts as changed when it is at 10 points. Those must be plain black, and
            // the others must keep bold red; Arial stays everywhere, since the partial font names
            // none.
            small << (fragment.style.fontSize == 10);
            QCOMPARE(fragment.style.fontName, "Arial");
            QCOMPARE(fragment.style.bold, fragment.style.fontSize != 10);
            QCOMPARE(fragment.style.color, fragment.style.fontSize == 10 ? 0 : kRed);
        }
        QCOMPARE(texts, pieces);
        QCOMPARE(small, changed);
    }

    void columnsFitTheirContents_data()
    {
        // Column 2 against column 1 holding "Охрана труда" in Arial 10.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("merged");
        // 2 means column 2 gets no width at all.
        QTest::addColumn<int>("relation"); // -1 narrower, 0 same, 1 wider, 2 not fitted
        QTest::addRow("same text") << "Охрана труда" << 10.0 << false << false << 0;
        QTest::addRow("shorter") << "75%" << 10.0 << false << false << -1;
        QTest::addRow("longer") << "Пожарная безопасность" << 10.0 << false << false << 1;
        QTest::addRow("bold") << "Охрана труда" << 10.0 << true << false << 1;
        QTest::addRow("larger font") << "Охрана труда" << 16.0 << false << false << 1;
        // Only the longest line is measured, so "Охрана\nтруда" is narrower than the same words on
        // one line.
        QTest::addRow("longest line counts") << "Охрана\nтруда" << 10.0 << false << false << -1;
        // A merged cell counts toward no column's width, so column 2, filled only through the
        // merge, is left unfitted.
        QTest::addRow("merged cells are left out") << "Пожарная безопасность" << 10.0 << false << true << 2;
    }

    void columnsFitTheirContents()
    {
        QFETCH(QString, text);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(bool, merged);
        QFETCH(int, relation);
        Sheet sheet;
        sheet.setFont(Sheet::cells(), Sheet::Font().withName("Arial").withSize(10));
        sheet.setText(1, 1, "Охрана труда");
        sheet.setText(2, 2, text);
        sheet.setFont(Sheet::cell(2, 2), Sheet::Font().withSize(size).withBold(bold));
        if (merged)
            sheet.merge({2, 2, 2, 3});
        sheet.autoFitColumns();
        const double reference = sheet.columnWidth(1).value_or(0);
        // "Охрана труда" is 12 characters. Its width must come out near 12 units, within loose
        // bounds.
        QVERIFY(reference > 12 * 0.8 && reference < 12 * 1.5 + 2);
        const std::optional<double> width = sheet.columnWidth(2);
        // Column 4 never held anything, so it gets no width.
        QVERIFY(!sheet.columnWidth(4).has_value());
        if (relation == 2) {
            QVERIFY(!width.has_value());
            return;
        }
        QVERIFY(width.has_value());
        // Maps the comparison to -1, 0 or 1 to match relation.
        QCOMPARE(*width < reference ? -1 : *width > reference ? 1 : 0, relation);
    }

    // A fitted column stops at its cap and its longer texts wrap, their rows as tall as the lines.
    void widthIsCappedAndTextWraps_data()
    {
        // A cap past the format's limit is clamped to kMaxColumnWidth.
        QTest::addColumn<double>("cap"); // 0: the default
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wraps");
        QTest::addRow("short text") << 0.0 << 10 << 10.6 << false;
        QTest::addRow("default cap") << 0.0 << 400 << Sheet::kDefaultMaxColumnWidth << true;
        QTest::addRow("own cap") << 20.0 << 40 << 20.0 << true;
        QTest::addRow("cap past the format's limit") << 1000.0 << 400 << double(Sheet::kMaxColumnWidth) << true;
    }

    void widthIsCappedAndTextWraps()
    {
        QFETCH(double, cap);
        QFETCH(int, length);
        QFETCH(double, width);
        QFETCH(bool, wraps);
        Sheet sheet;
        sheet.setFont(Sheet::cells(), Sheet::Font().withName("Arial").withSize(10));
        // Words of four letters and a blank: 0.85 of a line wraps into so many lines.
        QString text;
        // Repeats "слов " and cuts the result to exactly length characters.
        while (text.size() < length)
            text += "слов ";
        text.truncate(length);
        sheet.setText(2, 1, text);
        // A short text in another row must neither wrap nor get a row height of its own.
        sheet.setText(3, 1, "коротко");
        if (cap > 0)
            sheet.setMaxColumnWidth(1, cap);
        sheet.autoFitColumns();
        sheet.autoFitRows();
        // Exact widths: the fitted value, or the cap in force.
        QCOMPARE(sheet.columnWidth(1).value(), width);
        QCOMPARE(sheet.wraps(2, 1), wraps);
        QVERIFY(!sheet.wraps(3, 1));
        QVERIFY(!sheet.rowHeight(3).has_value());
        if (!wraps) {
            QVERIFY(!sheet.rowHeight(2).has_value());
            return;
        }
        // As many lines of 12 points as the text needs at 85% of the column, and a little.
        const double lines = std::ceil(length * 0.91 / ((width - 1.5) * 0.85));
        QVERIFY2(qAbs(sheet.rowHeight(2).value() - (lines * 12 + 2)) <= 12,
                 qPrintable(QString::number(sheet.rowHeight(2).value()) + " for " + QString::number(lines)));
    }

    // A title merged over many columns: its row fits its lines (a 16-point first line, a 10-point
    // second one), never lower than the height set; the text wraps over the range's width.
    void mergedTitleRowFitsItsLines_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taller");
        QTest::addRow("short title keeps its 36 points") << 40 << false;
        QTest::addRow("long title grows") << 600 << true;
    }

    void mergedTitleRowFitsItsLines()
    {
        QFETCH(int, length);
        QFETCH(bool, taller);
        Sheet sheet;
        sheet.setFont(Sheet::rows(1), Sheet::Font().withName("Arial").withSize(16).withBold(true));
        // length/5 repetitions of "тест ": 8 for the short title and 120 for the long one.
        const QString title = "Статистика ответов\n" + QString("тест ").repeated(length / 5);
        sheet.setText(1, 1, title);
        // "Статистика ответов\n" is 19 characters, so the 10-point font starts at the line break.
        // 1000 runs past the end and is cut.
        sheet.setCharactersFont(1, 1, 19, 1000, Sheet::Font().withSize(10).withBold(false));
        sheet.setRowHeight(1, 36);
        // The merge spans A1:Q1, and the wrap is measured over the width of all seventeen columns.
        sheet.merge({1, 1, 1, 17});
        sheet.autoFitColumns();
        sheet.autoFitRows();
        QVERIFY(sheet.wraps(1, 1));
        QCOMPARE(sheet.rowHeight(1).value() > 36, taller);
        // The height set by hand is a floor that fitting never goes below.
        QVERIFY(sheet.rowHeight(1).value() >= 36);
    }

    // The chart reads a hidden second sheet; long names are cut there with an ellipsis.
    void chartDataIsApart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addRow("short") << "Охрана труда" << "Охрана труда";
        QTest::addRow("just fits") << QString(Sheet::kMaxChartLabelLength, u'ж') << QString(Sheet::kMaxChartLabelLength, u'ж');
        // The ellipsis counts toward kMaxChartLabelLength, as the size check below requires.
        QTest::addRow("cut") << "Охрана труда и пожарная безопасность на предприятии"
                             << "Охрана труда и пожарная безопасность на…";
        QTest::addRow("line breaks fold") << "Охрана\nтруда" << "Охрана труда";
    }

    void chartDataIsApart()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        Sheet sheet;
        sheet.setChartLabel(1, 1, name);
        sheet.setChartNumber(2, 1, 66.5);
        QCOMPARE(sheet.chartValue(1, 1), QVariant(label));
        QVERIFY(sheet.chartValue(1, 1).toString().size() <= Sheet::kMaxChartLabelLength);
        QCOMPARE(sheet.chartValue(2, 1), QVariant(66.5));
        // The chart data stays off the main sheet: no value there, and lastRow stays 0.
        QVERIFY(!sheet.value(1, 1).isValid());
        QCOMPARE(sheet.lastRow(), 0);
    }

    // What prints: the values and the chart, and a merged title as far as its text reaches.
    void printArea()
    {
        Sheet sheet;
        fillSample(sheet);
        // The title is merged to E but its text ends before; the chart, at B9, reaches past D.
        const Sheet::Range area = sheet.printArea();
        QCOMPARE(area.firstRow, 1);
        QCOMPARE(area.firstColumn, 1);
        // 288 / 17 is 16 in integer arithmetic, so the last row must be between 24 and 26.
        QVERIFY2(area.lastRow >= 9 + 288 / 17 - 1 && area.lastRow <= 9 + 288 / 17 + 1,
                 qPrintable(QString::number(area.lastRow)));
        QVERIFY2(area.lastColumn >= 5, qPrintable(QString::number(area.lastColumn)));

        Sheet wide;
        wide.setFont(Sheet::cells(), Sheet::Font().withName("Arial").withSize(10));
        wide.setText(1, 1, "Заголовок");
        wide.merge({1, 1, 1, 26});
        wide.setText(2, 1, "№");
        wide.setText(2, 2, "Имя");
        // The merge reaches Z, but the short title ends within A. The area stops at the last
        // filled column, B.
        QCOMPARE(wide.printArea(), (Sheet::Range{1, 1, 2, 2}));
        wide.setText(1, 1, QString(100, u'ж'));
        // 12 columns of 8.43 hold 101.16 characters, just short of 101.5, so the text reaches into
        // column 13.
        QCOMPARE(wide.printArea().lastColumn, 13); // 101.5 characters over columns of 8.43
        QVERIFY(!wide.landscape());
        // ByWidth turns landscape while the area is wide, and landscape is worked out again from
        // the current content each time.
        wide.setPageSetup({Sheet::PageSetup::Orientation::ByWidth, 1, 0});
        QVERIFY(wide.landscape());
        wide.setText(1, 1, "Заголовок");
        QVERIFY(!wide.landscape());
    }

    void xlsxPackage()
    {
        Sheet sheet;
        fillSample(sheet);
        const QString file = path("Сводная.xlsx");
        // saveAs writes under another name first and moves the result over the target.
        sheet.saveAs(file);
        // The temporary name is gone: only the table is left.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Сводная.xlsx"});

        const ZipArchive archive(file);
        QVERIFY(archive.read("xl/workbook.xml").contains("<sheet name=\"Аттестация\""));

        const QByteArray strings = archive.read("xl/sharedStrings.xml");
        for (const char* text : {"Пользователь", "Охрана труда", "Иванов И. И.", "Средний %"})
            QVERIFY2(strings.contains(QByteArray("<t>").append(text).append("</t>")), text);
        // The title is one rich string: a bold 16-point first line, a 10-point second one.
        static const QRegularExpression rich(
            "<si><r><rPr><b/><sz val=\"16\"/><color rgb=\"FFFF0000\"/><rFont val=\"Arial\"/>.*?"
            "<t xml:space=\"preserve\">Сводная таблица\n</t></r><r><rPr><sz val=\"10\"/>.*?"
            "<t>По состоянию на 01.02.2026</t></r></si>");
        QVERIFY2(rich.match(QString::fromUtf8(strings)).hasMatch(), strings.constData());

        const QByteArray worksheet = archive.read("xl/worksheets/sheet1.xml");
        QVERIFY2(worksheet.contains("<mergeCell ref=\"A1:E1\"/>"), worksheet.constData());
        QVERIFY2(worksheet.contains("<selection activeCell=\"E7\" sqref=\"E7\"/>"), worksheet.constData());
        const QString sheetXml = QString::fromUtf8(worksheet);
        // Rows 1 and 2 carry their set heights as custom ones, while row 3 has only spans.
        for (const char* pattern : {"<row r=\"1\"[^>]* ht=\"36\" customHeight=\"1\">",
                                    "<row r=\"2\"[^>]* ht=\"20\" customHeight=\"1\">",
                                    "<row r=\"3\" spans=\"[0-9:]+\">", // no height of its own
                                    // Ordinals are numbers, not text.
                                    "<c r=\"A3\" s=\"\\d+\"><v>1</v></c>"})
            QVERIFY2(QRegularExpression(QString::fromUtf8(pattern)).match(sheetXml).hasMatch(), pattern);

        const QMap<int, double> widths = columnWidths(worksheet);
        // Column E holds only part of the merge, so no <col> is written for it.
        QCOMPARE(widths.keys(), (QList<int>{1, 2, 3, 4}));
        for (int column = 1; column <= 4; ++column)
            QVERIFY2(qAbs(widths[column] - sheet.columnWidth(column).value()) < 1,
                     qPrintable(QString::number(column)));
        QVERIFY(widths[4] > widths[3] && widths[3] > widths[1]);

        // A fraction stays a number; the reader's settings show its decimal sign.
        QVERIFY2(QRegularExpression("<c r=\"D7\" s=\"\\d+\"><v>66.5</v></c>").match(sheetXml).hasMatch(),
                 worksheet.constData());
        // The chart stands at B9 and reads the second sheet, hidden, by its (quoted) name.
        QVERIFY(worksheet.contains("<drawing r:id="));
        const QString workbook = QString::fromUtf8(archive.read("xl/workbook.xml"));
        QVERIFY2(workbook.contains("<sheet name=\"Данные диаграммы\" sheetId=\"2\" state=\"hidden\""),
                 qPrintable(workbook));
        const QString chart = QString::fromUtf8(archive.read("xl/charts/chart1.xml"));
        QVERIFY2(chart.contains("<c:barDir val=\"col\"/>"), qPrintable(chart));
        QVERIFY2(chart.contains("<c:f>'Данные диаграммы'!$A$1:$B$1</c:f>"), qPrintable(chart));
        QVERIFY2(chart.contains("<c:f>'Данные диаграммы'!$A$2:$B$2</c:f>"), qPrintable(chart));
        QVERIFY(chart.contains("Средний %"));
        const QString data = QString::fromUtf8(archive.read("xl/worksheets/sheet2.xml"));
        QVERIFY2(QRegularExpression("<c r=\"B2\"[^>]*><v>66.5</v></c>").match(data).hasMatch(), qPrintable(data));
        const QString drawing = QString::fromUtf8(archive.read("xl/drawings/drawing1.xml"));
        QVERIFY2(drawing.contains("<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>8</xdr:row>"),
                 qPrintable(drawing));

        // One page wide on A4, the header row on every page, the printed range named.
        QVERIFY2(worksheet.contains("<pageSetUpPr fitToPage=\"1\"/>"), worksheet.constData());
        QVERIFY2(worksheet.contains("<pageSetup paperSize=\"9\" fitToHeight=\"0\" orientation=\"portrait\"/>"),
                 worksheet.constData());
        const Sheet::Range area = sheet.printArea();
        // The print area is written as a defined name over the area's last cell, with the letters
        // from columnName.
        QVERIFY2(workbook.contains(QString("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">'Аттестация'!$A$1:$%1$%2</definedName>")
                                       .arg(columnName(area.lastColumn))
                                       .arg(area.lastRow)),
                 qPrintable(workbook));
        QVERIFY2(workbook.contains("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'Аттестация'!$2:$2</definedName>"),
                 qPrintable(workbook));

        QVERIFY(archive.contains("xl/comments1.xml"));
        const QByteArray comments = archive.read("xl/comments1.xml");
        QVERIFY(comments.contains("<comment ref=\"C3\""));
        QVERIFY(comments.contains("Дата тестирования: 01.02.2026"));
        QVERIFY(comments.contains("<comment ref=\"C4\""));

        const QByteArray styles = archive.read("xl/styles.xml");
        // The workbook's own font, that of every cell never written, is the sheet's.
        QVERIFY2(QRegularExpression("<fonts count=\"\\d+\"><font><sz val=\"10\"/><color theme=\"1\"/><name val=\"Arial\"/>").match(QString::fromUtf8(styles)).hasMatch(),
                 styles.constData());
        QVERIFY(!styles.contains("Calibri"));
        // Column B's bold dark blue font, with kDarkBlue written as FF000080.
        QVERIFY(styles.contains("<b/><sz val=\"10\"/><color rgb=\"FF000080\"/><name val=\"Arial\"/>"));
        QVERIFY(styles.contains("<b/><sz val=\"16\"/><color rgb=\"FFFF0000\"/><name val=\"Arial\"/>"));
        QVERIFY(styles.contains("<alignment horizontal=\"center\"/>"));
        QVERIFY(styles.contains("vertical=\"top\""));
    }

    void writtenTableReadsBack()
    {
        Sheet sheet;
        fillSample(sheet);
        // The upper-case extension must still be taken as .xlsx.
        const QString file = path("таблица.XLSX");
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("прежнее");
        }
        sheet.saveAs(file); // replaces the old file
        // With the rights any new file of the user gets, not those of a private temporary file.
        const QString reference = path("reference");
        {
            QFile made(reference);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        // A file created normally gets its rights from the umask, and the saved table must end up
        // with the same.
        QCOMPARE(QFile::permissions(file), QFile::permissions(reference));
        // Cells are separated by tabs, and the merged title's two lines are joined by a blank.
        // Empty rows 5 and 6 give empty lines, and empty A7 gives a leading tab. The reader shows
        // 66.5 as "66,5", and the hidden chart data does not appear.
        QCOMPARE(FileReader::lines(file),
                 (QStringList{"Сводная таблица По состоянию на 01.02.2026",
                              "№\tПользователь\tОхрана труда\tПожарная безопасность", "1\tИванов И. И.\t75%",
                              "2\tПетров П. П.", "", "", "\tСредний %\t75%\t66,5"}));
    }

    // Each row is one way saving can fail. The error must begin with the file's own name and
    // contain the reason.
    void failedSaveLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing folder") << "нет/таблица.xlsx"
                                        << "Лист" << 1 << "папка";
        QTest::addRow("unknown kind") << "таблица.xls"
                                      << "Лист" << 1 << "неизвестный формат";
        QTest::addRow("colon in the sheet name") << "таблица.xlsx"
                                                 << "Итоги: 2026" << 1 << "имя листа";
        QTest::addRow("sheet name too long") << "таблица.xlsx" << QString(32, u'я') << 1 << "имя листа";
        // One past the sheet's last row, 1048576.
        QTest::addRow("row past the sheet") << "таблица.xlsx"
                                            << "Лист" << 1048577 << "нет строки 1048577";
    }

    void failedSaveLeavesTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, sheetName);
        QFETCH(int, row);
        QFETCH(QString, reason);
        const bool folderExists = QFileInfo(path(name)).absoluteDir().exists();
        // The old file can be planted only where the folder exists.
        if (folderExists) {
            QFile old(path(name));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("прежнее");
        }
        Sheet sheet;
        sheet.setName(sheetName);
        sheet.setText(row, 1, "Текст");
        try {
            sheet.saveAs(path(name));
            QFAIL("saving did not fail");
        } catch (const WriteError& error) {
            QVERIFY2(
                error.message().startsWith("Не удалось сохранить файл «" + QFileInfo(name).fileName() + "»"),
                qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        const QStringList left =
            QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!folderExists) {
            // With no folder, nothing at all may be created, not even the folder.
            QCOMPARE(left, QStringList());
            return;
        }
        QCOMPARE(left, QStringList{name});
        QFile old(path(name));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("прежнее"));
    }

    // Our reader proving our writer is not enough: an office suite must open and print the table,
    // its columns wide enough for the texts beside filled neighbours.
    void officeSuitePrintsTheTable()
    {
        // Skipped when the office suite tools are not found, since printing cannot be checked
        // without them.
        if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
            QSKIP(qPrintable("not installed: " + missing));
        Sheet sheet;
        fillSample(sheet);
        const QString file = path("suite.xlsx");
        sheet.saveAs(file);
        // Returns an empty string when every listed text is found in the printed output, and a
        // description of the failure otherwise.
        const QString failure = OfficeSuite::printFailure(
            file, m_dir->path(),
            QStringList{"Сводная таблица", "По состоянию на 01.02.2026", "Пользователь", "Охрана труда",
                        "Пожарная безопасность", "Иванов И. И.", "75%", "Петров П. П.", "Средний %", "75%"});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // On one page with its chart; the chart data is not printed.
        const QString printed = OfficeSuite::printedText(file, m_dir->path(), nullptr);
        QCOMPARE(printed.count(u'\f'), 1);
    }
};

QTEST_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
