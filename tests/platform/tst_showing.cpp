// Showing a document or a table to the user: a new temporary file opened by the desktop's
// application for its kind, or, where none opens it, the program's own preview window with
// printing and saving.
#include "platform/office/desktopviewer.h"
#include "platform/office/documentpreview.h"
#include "platform/office/filereader.h"
#include "platform/office/sheetpreview.h"
#include "platform/office/shownfiles.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/textdocument.h"
#include "platform/office/writeerror.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/officesuite.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>

#include <memory>

#include <unistd.h>

namespace {

// This number is passed to the office layer as a colour. It comes out as the red of the title:
// Qt::red in the preview, FFFF0000 in the written styles.
constexpr int kRed = 255;

// The names are sorted so comparisons do not depend on directory order. Hidden files are listed
// too, so a dot-named temporary file left behind by a write is caught.
QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Each top-level PreviewWindow alive at the moment. Tests count them to tell whether showing fell
// back to the program's own window, and cleanup deletes them.
QList<PreviewWindow*> previews()
{
    QList<PreviewWindow*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<PreviewWindow*>(window))
            found << preview;
    }
    return found;
}

// Cells without an item are skipped, so a merged title is read once, from its top-left cell,
// followed by the other filled cells row by row.
QStringList cellTexts(const QTableWidget* table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (const QTableWidgetItem* item = table->item(row, column))
                texts << item->text();
        }
    }
    return texts;
}

// The title goes in A1 in red bold 16 points, merged over A1:C1 with a 36-point row. Below it come
// headings and one result with a note, then the widths are fitted after all texts are in.
void fillSheet(Spreadsheet& sheet, const QString& user)
{
    using Sheet = Spreadsheet;
    sheet.setName("Аттестация");
    sheet.setFont(Sheet::rows(1), Sheet::Font().withSize(16).withBold(true).withColor(kRed));
    sheet.setText(1, 1, "Сводная таблица\nна 01.02.2026");
    // Positions count from 1. "Сводная таблица" is 15 characters, so position 16 is the line
    // break, and the break and the date line get 10-point plain black. The length of 100 runs past
    // the text and is cut at its end.
    sheet.setCharactersFont(1, 1, 16, 100, Sheet::Font().withSize(10).withBold(false).withColor(0));
    // The range is first row, first column, last row, last column, so this covers A1:C1.
    // sheetLooksAsInTheSpreadsheet expects a column span of 3.
    sheet.merge({1, 1, 1, 3});
    // Heights are in points. The preview converts them at logicalDpiY/72, so at 96 dpi this row is
    // 48 pixels.
    sheet.setRowHeight(1, 36);
    sheet.setVerticalAlignment(Sheet::rows(1), Sheet::Top);
    sheet.setText(2, 1, "Пользователь");
    sheet.setText(2, 2, "Охрана труда");
    sheet.setText(2, 3, "Пожарная безопасность");
    sheet.setText(3, 1, user);
    sheet.setNumber(3, 2, 75);
    // In the preview this note becomes the cell's tooltip.
    sheet.addComment(3, 2, "Дата тестирования: 01.02.2026");
    sheet.setHorizontalAlignment(Sheet::columns(3), Sheet::HCentre);
    // Widths are measured from the contents, so fitting has to come after every setText.
    sheet.autoFitColumns();
}

// The text a PDF file holds, a table's rows as lines.
QString pdfText(const QString& pdf)
{
    QProcess text;
    // -layout keeps a table row on one output line, and "-" sends the text to standard output.
    // When pdftotext is not found, start fails and the result is empty; printsToPdf skips before
    // that can happen.
    text.start(QStandardPaths::findExecutable("pdftotext"), {"-layout", pdf, "-"});
    // -1 waits with no timeout.
    text.waitForFinished(-1);
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

class TestShowing : public QObject
{
    Q_OBJECT

private:
    // A fresh folder is made for each test in init. The previous one is deleted with its contents
    // when the pointer is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds TMPDIR as it was before the test, so cleanup can put it back.
    QByteArray m_oldTemp;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Writes a plain 40×20 image into the test folder and returns its path. The preview test
    // checks that the 40×20 size survives into the shown copy.
    QString picture()
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString file = path("галочка.png");
        image.save(file);
        return file;
    }

    // "\r\n" separates paragraphs: the preview shows them as the lines "Протокол тестирования",
    // "Пользователь: …" and "Результат: 75%". The bold centred title is switched back before the
    // body is typed.
    std::unique_ptr<TextDocument> document(const QString& user, bool withPicture = false)
    {
        auto made = std::make_unique<TextDocument>();
        made->setAlignment(1);
        made->setBold(true);
        made->typeText("Протокол тестирования\r\n");
        made->setAlignment(0);
        made->setBold(false);
        made->typeText("Пользователь: " + user + "\r\nРезультат: 75%");
        if (withPicture)
            made->addPicture(picture());
        return made;
    }

    // Shows a sample of the kind ("document" or "sheet") for the user under the name.
    void showSample(const QString& kind, const QString& user, const QString& name)
    {
        if (kind == "document") {
            document(user)->show(name);
            return;
        }
        Spreadsheet sheet;
        fillSheet(sheet, user);
        sheet.show(name);
    }

private Q_SLOTS:
    void init()
    {
        // A new QTemporaryDir per test, so files shown by one test never appear in another's
        // folder listing.
        m_dir = std::make_unique<QTemporaryDir>();
        // The shown files go under the temporary folder: a private one for each test.
        m_oldTemp = qgetenv("TMPDIR");
        // The folder has to exist before TMPDIR points at it. ShownFiles::folder is built under
        // TMPDIR, as shownInTheApplication checks.
        QVERIFY(QDir().mkpath(path("tmp")));
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
    }

    void cleanup()
    {
        // Leftover previews would raise the window counts of the next test.
        qDeleteAll(previews());
        // Each test's DesktopViewer is a local. Resetting to null keeps a later test from reaching
        // a destroyed viewer.
        DocumentViewing::setViewer(nullptr);
        qputenv("TMPDIR", m_oldTemp);
    }

    // The slash in the shown name becomes "_" in the file name. A second show under the same name
    // gets " (2)" before the extension.
    void shownInTheApplication_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addRow("document") << "document"
                                  << "Протокол: Иванов_Петров.docx"
                                  << "Протокол: Иванов_Петров (2).docx";
        QTest::addRow("sheet") << "sheet"
                               << "Протокол: Иванов_Петров.xlsx"
                               << "Протокол: Иванов_Петров (2).xlsx";
    }

    // Both shows use the same name, so the second must not overwrite the first. The two files
    // opened must be exactly the ones written, in order, and their contents must not mix. Any
    // share of the folder with group or other users fails, as does any preview window or message.
    void shownInTheApplication()
    {
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        FakeMessages messages;
        FakeOpener opener;
        DesktopViewer viewer;
        DocumentViewing::setViewer(&viewer);

        // Files a day old go when the next is shown; newer ones stay open in their application.
        const QString folder = ShownFiles::folder();
        // One folder per user, named by the numeric uid under TMPDIR.
        QCOMPARE(folder, path("tmp/veskora-%1").arg(::getuid()));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : QStringList{"старый.docx", ".старый.xlsx.tmp", "вчерашний.docx"}) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The name starting with "в" is dated 20 hours back and the other two 25 hours back.
            // Only the 20-hour file is expected to survive the next show, and the hidden ".tmp"
            // file is removed as well.
            const QDateTime age =
                QDateTime::currentDateTime().addSecs(name.startsWith(u'в') ? -20 * 3600 : -25 * 3600);
            QVERIFY(file.setFileTime(age, QFileDevice::FileModificationTime));
        }

        showSample(kind, "Иванов И. И.", "Протокол: Иванов/Петров");
        showSample(kind, "Петров П. П.", "Протокол: Иванов/Петров");

        QStringList kept{first, second, "вчерашний.docx"};
        kept.sort();
        QCOMPARE(filesIn(folder), kept);
        // FakeOpener records every URL it was asked to open.
        QCOMPARE(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(first)),
                                             QUrl::fromLocalFile(QDir(folder).filePath(second))}));
        QCOMPARE(opener.askedFor, QStringList(2, QDir(folder).filePath(first)));
        // Each file holds what was shown in it: the second did not replace the first.
        const QString firstText = FileReader::lines(QDir(folder).filePath(first)).join('\n');
        const QString secondText = FileReader::lines(QDir(folder).filePath(second)).join('\n');
        QVERIFY2(firstText.contains("Иванов И. И.") && !firstText.contains("Петров"), qPrintable(firstText));
        QVERIFY2(secondText.contains("Петров П. П.") && !secondText.contains("Иванов"),
                 qPrintable(secondText));
        QVERIFY(firstText.contains(kind == "document" ? "Протокол тестирования" : "Пожарная безопасность"));
        // Only the user reads them.
        QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        // The application path opens no preview and says nothing.
        QVERIFY(previews().isEmpty());
        QVERIFY(messages.shown.isEmpty());
    }

    // Slash, backslash, carriage return and line feed each become "_". Leading dots and trailing
    // dots and blanks are stripped. A name reduced to nothing, or one that is only dots, falls
    // back to the default. 150 letters are cut to 100 before the extension.
    void fileNamesForShowing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addRow("plain") << "Протокол тестирования"
                               << "Протокол тестирования.docx";
        // "Тест 1/2\\3\r\nитог" becomes "Тест 1_2_3__итог", with one "_" for each of \r and \n.
        QTest::addRow("slashes and line breaks") << "Тест 1/2\\3\r\nитог"
                                                 << "Тест 1_2_3__итог.docx";
        QTest::addRow("hidden name, dots around") << "..Отчет. "
                                                  << "Отчет.docx";
        // The blanks around the slash are dropped and the slash itself becomes "_".
        QTest::addRow("nothing left") << " / "
                                      << "_.docx";
        QTest::addRow("empty") << ""
                               << "Документ.docx";
        QTest::addRow("only dots") << "..."
                                   << "Документ.docx";
        QTest::addRow("long") << QString(150, u'Я') << QString(100, u'Я') + ".docx";
    }

    void fileNamesForShowing()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        // The arguments are the shown name, the extension and the name used when nothing usable is
        // left.
        QCOMPARE(ShownFiles::fileName(name, "docx", "Документ"), file);
    }

    // Each row describes a setup and what is expected. A failed start still counts in opened, and
    // it leaves the file. The preview is the fallback when no application opens the file. An error
    // is thrown only when nothing at all can show the document.
    void whatShowsIt_data()
    {
        QTest::addColumn<bool>("application"); // the desktop names one for .docx
        QTest::addColumn<bool>("starts");      // and it can be started
        QTest::addColumn<bool>("viewer");      // the program's own viewer is installed
        QTest::addColumn<int>("opened");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("reported"); // the failure to open was said
        QTest::addColumn<QString>("error");
        const QString nothing =
            "Не удалось показать «Протокол»: не найдена программа, открывающая файлы .docx.";
        QTest::addRow("application") << true << true << true << 1 << false << false << "";
        QTest::addRow("application, no viewer") << true << true << false << 1 << false << false << "";
        // The start fails but the own viewer is there: the failure is reported and the preview
        // still appears.
        QTest::addRow("application does not start") << true << false << true << 1 << true << true << "";
        // The start fails and there is no viewer: the failure is reported and WriteError is thrown
        // as well.
        QTest::addRow("application does not start, no viewer")
            << true << false << false << 1 << false << true << nothing;
        // With no application nothing is tried, so no file is made and nothing is reported; the
        // preview shows the document.
        QTest::addRow("no application") << false << true << true << 0 << true << false << "";
        QTest::addRow("neither") << false << true << false << 0 << false << false << nothing;
    }

    void whatShowsIt()
    {
        QFETCH(bool, application);
        QFETCH(bool, starts);
        QFETCH(bool, viewer);
        QFETCH(int, opened);
        QFETCH(bool, preview);
        QFETCH(bool, reported);
        QFETCH(QString, error);
        FakeMessages messages;
        FakeOpener opener;
        opener.hasApplication = application;
        opener.opens = starts;
        DesktopViewer desktop;
        // A null viewer stands for the program's own viewer not being installed.
        DocumentViewing::setViewer(viewer ? &desktop : nullptr);

        // Stays empty when show returns normally, which matches the rows whose error is "".
        QString thrown;
        try {
            document("Иванов И. И.")->show("Протокол");
        } catch (const WriteError& e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, error);
        QCOMPARE(opener.opened.size(), opened);
        QCOMPARE(previews().size(), int(preview));
        // The file is made only for an application to open.
        QCOMPARE(filesIn(ShownFiles::folder()), opened ? QStringList{"Протокол.docx"} : QStringList());
        // The message names the full path of the file that failed to open.
        QCOMPARE(messages.texts(), reported
                                       ? QStringList{"Не удалось открыть " +
                                                     QDir(ShownFiles::folder()).filePath("Протокол.docx")}
                                       : QStringList());
    }

    // A sheet name with a colon and a slash is rejected while writing. The error must name the
    // target file, nothing is opened, and no partial or temporary file remains in the folder.
    void failedWriteLeavesNoFile()
    {
        FakeOpener opener;
        Spreadsheet sheet;
        sheet.setName("Итоги: 1/2"); // no sheet may be named so
        sheet.setText(1, 1, "Итог");
        try {
            sheet.show("Итоги");
            QFAIL("a sheet that cannot be written was shown");
        } catch (const WriteError& error) {
            QVERIFY2(error.message().contains("Итоги.xlsx"), qPrintable(error.message()));
        }
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(filesIn(ShownFiles::folder()), QStringList());
    }

    // A symbolic link stands where the per-user folder belongs. Showing must refuse with the
    // "belongs to another user" message and write nothing into the link's target.
    void folderTakenByALink()
    {
        // Somebody's link put where our folder goes is not written through.
        FakeOpener opener;
        QVERIFY(QDir().mkpath(path("elsewhere")));
        QVERIFY(QFile::link(path("elsewhere"), ShownFiles::folder()));
        try {
            document("Иванов И. И.")->show("Протокол");
            QFAIL("the document was written through a link");
        } catch (const WriteError& error) {
            QVERIFY2(error.message().contains("принадлежит другому пользователю"),
                     qPrintable(error.message()));
        }
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(filesIn(path("elsewhere")), QStringList());
    }

    // The filter string the Save As dialog is expected to receive. A document offers .docx, .odt
    // and .pdf; a table offers only .xlsx.
    void previewWithoutAnApplication_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("saveAs");
        QTest::addColumn<QString>("filter");
        // The saved format follows the extension of the chosen path, so the .docx and .odt rows
        // share this filter.
        const QString documents =
            "Документ Word (*.docx);;Документ OpenDocument (*.odt);;Документ PDF (*.pdf)";
        QTest::addRow("document as .docx") << "document"
                                           << "Сохранено.docx" << documents;
        QTest::addRow("document as .odt") << "document"
                                          << "Сохранено.odt" << documents;
        QTest::addRow("sheet") << "sheet"
                               << "Сохранено.xlsx"
                               << "Книга Excel (*.xlsx)";
    }

    void previewWithoutAnApplication()
    {
        QFETCH(QString, kind);
        QFETCH(QString, saveAs);
        QFETCH(QString, filter);
        FakeMessages messages;
        FakeFileDialogs dialogs;
        FakeOpener opener;
        opener.hasApplication = false;
        DesktopViewer viewer;
        DocumentViewing::setViewer(&viewer);

        // The caller's document or table goes right after it is shown.
        if (kind == "document") {
            auto shown = document("Иванов И. И.", true);
            shown->show("Протокол: Иванов");
        } else {
            auto shown = std::make_unique<Spreadsheet>();
            fillSheet(*shown, "Иванов И. И.");
            shown->show("Протокол: Иванов");
        }
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(previews().size(), 1);
        // A QPointer turns null when the window is deleted, which the Esc step relies on.
        QPointer<PreviewWindow> window = previews().first();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), "Просмотр: Протокол: Иванов");

        if (kind == "document") {
            // child looks the widget up inside the window by its object name.
            const auto* text = child<QTextEdit>(window, "DocumentView");
            QVERIFY(text->isReadOnly());
            // startsWith, because the picture follows the three lines.
            QVERIFY2(text->toPlainText().startsWith(
                         "Протокол тестирования\nПользователь: Иванов И. И.\nРезультат: 75%"),
                     qPrintable(text->toPlainText()));
            // The picture lives in the copy.
            QTextImageFormat image;
            // Walks every fragment of every block and keeps the last image format found. A default
            // QTextImageFormat stays invalid when there is none.
            for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    if (it.fragment().charFormat().isImageFormat())
                        image = it.fragment().charFormat().toImageFormat();
                }
            }
            QVERIFY(image.isValid());
            // The image must be a resource of the preview's own document and keep its 40×20 size.
            QCOMPARE(text->document()
                         ->resource(QTextDocument::ImageResource, QUrl(image.name()))
                         .value<QImage>()
                         .size(),
                     QSize(40, 20));
            // A null grab would mean the window cannot be rendered.
            QVERIFY(!window->grab().isNull());
        } else {
            const auto* table = child<QTableWidget>(window, "SheetView");
            // The merged title appears once, with its line break kept.
            QCOMPARE(cellTexts(table),
                     (QStringList{"Сводная таблица\nна 01.02.2026", "Пользователь", "Охрана труда",
                                  "Пожарная безопасность", "Иванов И. И.", "75"}));
        }

        // Save As writes the copy, by the extension chosen.
        dialogs.paths << path(saveAs);
        QTest::mouseClick(child<QPushButton>(window, "SaveButton"), Qt::LeftButton);
        QCOMPARE(dialogs.filters, QStringList{filter});
        QVERIFY(messages.shown.isEmpty());
        const QString saved = FileReader::lines(path(saveAs)).join('\n');
        QVERIFY2(saved.contains("Иванов И. И.") &&
                     saved.contains(kind == "document" ? "Результат: 75%" : "Охрана труда"),
                 qPrintable(saved));

        // A folder that is not there: the error is said and the window stays for another try.
        dialogs.paths << path("нет/" + saveAs);
        QTest::mouseClick(child<QPushButton>(window, "SaveButton"), Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.last().caption, "Ошибка");
        // The message names the file by its own name, without the folder.
        QCOMPARE(messages.last().text, "Не удалось сохранить файл «" + saveAs +
                                           "»: папка не существует или недоступна для записи.");
        QVERIFY(window && window->isVisible());

        // Esc closes it, and it goes.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        // QTRY_VERIFY keeps the event loop running until the window has been deleted after
        // closing.
        QTRY_VERIFY(window.isNull());
    }

    // A preview opens over the window it was asked from, at a size that shows its content, wholly
    // on the screen; a sheet opens at A1 whatever cell is selected.
    void previewOpensOverItsOwner_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inTheCorner"); // the owner in the screen's corner
        QTest::addRow("document") << "document" << false;
        QTest::addRow("sheet") << "sheet" << false;
        QTest::addRow("document, owner in the corner") << "document" << true;
        QTest::addRow("sheet, owner in the corner") << "sheet" << true;
    }

    void previewOpensOverItsOwner()
    {
        QFETCH(QString, kind);
        QFETCH(bool, inTheCorner);
        FakeOpener opener;
        opener.hasApplication = false;
        DesktopViewer viewer;
        DocumentViewing::setViewer(&viewer);
        // availableGeometry leaves out panels and docks, so "on the screen" means inside that
        // area.
        const QRect room = QApplication::primaryScreen()->availableGeometry();
        QWidget editor;
        editor.setWindowTitle("Редактор");
        editor.resize(room.size() / 2);
        // The editor is half the room's size, either centred or pushed into the top-left corner.
        editor.move(inTheCorner ? room.topLeft() : room.center() - editor.rect().center());
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));

        if (kind == "document") {
            document("Иванов И. И.")->show("Протокол");
        } else {
            // Wider and longer than a screen, the selected cell far from A1.
            Spreadsheet sheet;
            fillSheet(sheet, "Иванов И. И.");
            // Headings in D through AN and a text in row 90 make the table wider and longer than
            // any preview.
            for (int column = 4; column <= 40; ++column)
                sheet.setText(2, column, QString("Тест номер %1").arg(column));
            sheet.setText(90, 2, "Средний %");
            sheet.autoFitColumns();
            // 1-based, so the selected cell is AD90. The preview has to make it current without
            // scrolling to it.
            sheet.select(90, 30);
            sheet.show("Сводная");
        }
        QCOMPARE(previews().size(), 1);
        PreviewWindow* window = previews().first();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // frameGeometry includes the window decoration, so the containment check covers the whole
        // window.
        const QRect placed = window->frameGeometry();
        QVERIFY2(room.contains(placed), qPrintable(QString("%1,%2 %3x%4")
                                                       .arg(placed.x())
                                                       .arg(placed.y())
                                                       .arg(placed.width())
                                                       .arg(placed.height())));
        // The window's frame is drawn around the size asked for: it may shift the centre by as much.
        const int frame = placed.width() - window->width();
        // Centring over the corner editor would push the preview past the room, so here it must
        // sit exactly at the room's corner.
        if (inTheCorner)
            QCOMPARE(placed.topLeft(), room.topLeft());
        else
            QVERIFY2((placed.center() - editor.frameGeometry().center()).manhattanLength() <= frame,
                     qPrintable(QString("%1,%2").arg(placed.center().x()).arg(placed.center().y())));
        // Most of the screen, as the content asks: a page's width, or a useful piece of a sheet.
        const QSize size = window->size();
        // The +1 absorbs rounding of the fractional share.
        QVERIFY(size.width() <= room.width() * PreviewWindow::kScreenShare + 1);
        QVERIFY(size.height() <= room.height() * PreviewWindow::kScreenShare + 1);
        // At least 720×480, or the whole share when the screen is too small for that.
        QVERIFY(size.width() >= std::min(720, int(room.width() * PreviewWindow::kScreenShare)));
        QVERIFY(size.height() >= std::min(480, int(room.height() * PreviewWindow::kScreenShare)));
        if (kind == "sheet") {
            const auto* table = child<QTableWidget>(window, "SheetView");
            // Row 90 and column 30, counted from 0.
            QCOMPARE(table->currentRow(), 89);
            QCOMPARE(table->currentColumn(), 29);
            // Both scroll bars at 0 keep A1 in view. A horizontal maximum above 0 proves that the
            // table really is wider than the window.
            QCOMPARE(table->horizontalScrollBar()->value(), 0);
            QCOMPARE(table->verticalScrollBar()->value(), 0);
            QVERIFY(table->horizontalScrollBar()->maximum() > 0);
        }
    }

    void usableOverAModalWindow()
    {
        // Shown while a modal window runs (a report's dialog), it works at once and outlives it.
        FakeMessages messages;
        FakeFileDialogs dialogs;
        FakeOpener opener;
        opener.hasApplication = false;
        DesktopViewer viewer;
        DocumentViewing::setViewer(&viewer);
        QPointer<PreviewWindow> window;
        // Made on the heap and deleted by hand only after exec has returned.
        auto* dialog = new QDialog;
        dialog->setObjectName("ReportDialog");
        QStringList captionsWhileModal;
        // The callback is given the dialog while its exec is running and must end it, with accept
        // or reject, or exec would not return.
        whenModal(this, "ReportDialog", [&](QDialog* shownOver) {
            document("Иванов И. И.")->show("Протокол");
            window = previews().value(0);
            // Both failures reject the dialog at once, so exec returns and the checks after it
            // fail instead of the test hanging.
            if (!window)
                return shownOver->reject();
            if (!QTest::qWaitForWindowExposed(window))
                return shownOver->reject();
            // Clicked through the window system, which holds back what a modal window blocks.
            const QPushButton* save = child<QPushButton>(window, "SaveButton");
            // Clicked through the window handle, so if the modal dialog blocked the preview, the
            // click would be dropped and no Save As caption would be recorded.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              save->mapTo(window, save->rect().center()));
            // Copied before accept, to prove the dialog opened while the report dialog was still
            // modal.
            captionsWhileModal = dialogs.captions;
            shownOver->accept();
        });
        dialog->exec();
        delete dialog;
        QCOMPARE(captionsWhileModal, QStringList{"Сохранить как"});
        // The window must outlive the dialog, so it has no parent that could take it along.
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->parentWidget(), nullptr);
    }

    void printsToPdf_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("document") << "document"
                                  << QStringList{"Протокол тестирования", "Пользователь: Иванов И. И.",
                                                 "Результат: 75%"};
        QTest::addRow("sheet") << "sheet" << QStringList{"Сводная таблица",
                                                         "на 01.02.2026",
                                                         "Пользователь",
                                                         "Охрана труда",
                                                         "Пожарная",
                                                         "Иванов И. И.",
                                                         "75"};
    }

    void printsToPdf()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, texts);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed (package poppler-utils): the printed PDF cannot be read back");
        const QString pdf = path("печать.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            if (kind == "document") {
                // The temporary document lives until the end of the full statement, long enough
                // for print to use it.
                DocumentPreview::print(*document("Иванов И. И.", true)->document(), &printer);
            } else {
                Spreadsheet sheet;
                fillSheet(sheet, "Иванов И. И.");
                SheetPreview::print(sheet, &printer);
            }
        }
        const QString printed = pdfText(pdf);
        // Returns the first expected text not found in order after the one before it, or an empty
        // string when all are found.
        const QString missing = OfficeSuite::firstMissingInOrder(printed, texts);
        QVERIFY2(missing.isEmpty(), qPrintable("missing «" + missing + "» in:\n" + printed));
    }

    void sheetLooksAsInTheSpreadsheet()
    {
        Spreadsheet sheet;
        fillSheet(sheet, "Иванов И. И.");
        sheet.select(3, 2);
        // Built directly, without the desktop viewer or the opener.
        SheetPreview window(sheet, "Сводная");
        const auto* table = child<QTableWidget>(&window, "SheetView");
        // The content reaches C3, so the preview has exactly three rows and three columns.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->model()->headerData(2, Qt::Horizontal).toString(), "C");
        // The A1:C1 merge becomes a column span of 3 in the first row. The heading row below it is
        // not spanned.
        QCOMPARE(table->columnSpan(0, 0), 3);
        QCOMPARE(table->rowSpan(0, 0), 1);
        QCOMPARE(table->columnSpan(1, 0), 1);

        const QTableWidgetItem* title = table->item(0, 0);
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pointSizeF(), 16.0);
        QCOMPARE(title->foreground().color(), QColor(Qt::red));
        QCOMPARE(title->textAlignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
        // 36 points in pixels at the table's DPI; at 96 dpi that is qRound(48.0) = 48.
        QCOMPARE(table->rowHeight(0), qRound(36 * table->logicalDpiY() / 72.0));
        // The second line of the title has its own font: the cell is laid out as rich text.
        const QString rich = title->data(Qt::UserRole + 1).toString();
        QVERIFY2(
            rich.contains("font-size:16pt; font-weight:700; color:#ff0000\">Сводная таблица</span>") &&
                rich.contains("font-size:10pt; font-weight:400; color:#000000\"><br>на 01.02.2026</span>"),
            qPrintable(rich));

        const QTableWidgetItem* user = table->item(2, 0);
        QVERIFY(!user->font().bold());
        QCOMPARE(user->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // A number aligns right with no alignment of its own, while text aligns left.
        QCOMPARE(table->item(2, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight); // a number
        QCOMPARE(table->item(2, 1)->toolTip(), "Дата тестирования: 01.02.2026");
        // C2 takes the centring set on column 3.
        QCOMPARE(table->item(1, 2)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Fitted widths: the longest heading's column is the widest.
        QVERIFY2(table->columnWidth(2) > table->columnWidth(0) * 3 / 2,
                 qPrintable(QString("%1 %2").arg(table->columnWidth(2)).arg(table->columnWidth(0))));
        // B3, selected on the sheet, becomes the current cell, but nothing is drawn as selected.
        QCOMPARE(table->currentRow(), 2);
        QCOMPARE(table->currentColumn(), 1);
        QVERIFY(table->selectedItems().isEmpty()); // a highlight would hide the colours
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Printed, the title spans the three columns as well.
        const auto printable = SheetPreview::printable(sheet);
        const QTextTable* printed = nullptr;
        // printed ends up as the cast of the last child frame, so the table must be the document's
        // last frame.
        for (QTextFrame* frame : printable->rootFrame()->childFrames())
            printed = qobject_cast<QTextTable*>(frame);
        QVERIFY(printed);
        QCOMPARE(printed->cellAt(0, 0).columnSpan(), 3);
        // The date line is in a later block, so the first block holds only the first line of the
        // title.
        QCOMPARE(printed->cellAt(0, 0).firstCursorPosition().block().text(), "Сводная таблица");
        QCOMPARE(printed->cellAt(0, 0)
                     .firstCursorPosition()
                     .block()
                     .begin()
                     .fragment()
                     .charFormat()
                     .fontPointSize(),
                 16.0);
    }

    // Columns are named in base 26 with no zero digit: 26 is Z, 27 is AA, 52 is AZ, 702 is ZZ, 703
    // is AAA.
    void columnNames_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::addRow("first") << 1 << "A";
        QTest::addRow("last single") << 26 << "Z";
        QTest::addRow("first double") << 27 << "AA";
        QTest::addRow("AZ") << 52 << "AZ";
        QTest::addRow("BA") << 53 << "BA";
        QTest::addRow("ZZ") << 702 << "ZZ";
        QTest::addRow("AAA") << 703 << "AAA";
    }

    void columnNames()
    {
        QFETCH(int, column);
        QFETCH(QString, name);
        QCOMPARE(SheetPreview::columnName(column), name);
    }
};

QTEST_MAIN(TestShowing)
#include "tst_showing.moc"
