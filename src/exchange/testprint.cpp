/*
 * Turns one test from the catalog into a printable document and saves it. exportTest first asks
 * allowed whether the form may be made, then builds a TextDocument, lets write type the heading
 * and every question with its options, and saves it to the given path. The export is logged only
 * when no WriteError was thrown on the way. write reads all options in one query, keyed by
 * question id, and chooses for each option an empty box, a ticked box with bold text for a right
 * attestation answer, or the option's points in italics. proposedName gives the file name offered
 * for either form.
 */
#include "exchange/testprint.h"
#include "catalog/questions.h"
#include "foundation/eventlog.h"
#include "foundation/scoreword.h"
#include "platform/office/textdocument.h"
#include "platform/office/writeerror.h"
#include "platform/system/messages.h"
#include "platform/system/paths.h"
#include "platform/system/progress.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>

namespace {

const QString kIndent = QStringLiteral("      ");
// Carriage return plus line feed, typed at the end of every line and as the empty line after each
// question.
const QString kBreak = QStringLiteral("\r\n");

// A missing picture arrives as an empty path; then nothing is typed, not even the space that
// otherwise separates the box from the option text.
void typeBox(TextDocument& document, const QString& picture)
{
    if (picture.isEmpty())
        return;
    document.addPicture(picture);
    document.typeText(QStringLiteral(" "));
}

} // namespace

bool TestPrint::allowed(TestType type, Form form)
{
    // Only the key of a survey is refused; a blank survey and both forms of the other types pass.
    if (form == Form::Key && type == TestType::Survey) {
        Messages::show(QStringLiteral("Пояснение"), QStringLiteral("Опрос не может содержать правильных ответов."),
                       MessageIcon::Warning);
        return false;
    }
    return true;
}

QString TestPrint::proposedName(const QString& title, Form form)
{
    // Example: title "Safety" gives "Safety.docx" for the key and "Safety_blank.docx" for the
    // blank.
    QString name = title + (form == Form::Key ? QStringLiteral(".docx") : QStringLiteral("_blank.docx"));
    name.replace(QLatin1Char('/'), QLatin1Char('_')); // a title is no folder path
    return name;
}

void TestPrint::write(TextDocument& document, int testId, TestType type, Form form, const QString& imagesFolder)
{
    const QDir images(imagesFolder);
    // Gives the full path only when a regular file is there, else an empty string, which typeBox
    // takes as no box.
    auto picture = [&images](const QString& name) {
        const QString path = images.filePath(name);
        return QFileInfo(path).isFile() ? path : QString();
    };
    const QString checked = picture(QStringLiteral("checked.PNG"));
    const QString unchecked = picture(QStringLiteral("unchecked.PNG"));

    // The heading says "Опрос" only for a blank survey; every other combination, including a
    // survey key passed straight to write, is headed "Тест".
    const QString word =
        form == Form::Blank && type == TestType::Survey ? QStringLiteral("Опрос") : QStringLiteral("Тест");
    document.setFontSize(18);
    document.setBold(true);
    document.setColor(255);
    document.setAlignment(1);
    document.typeText(word + QStringLiteral(" \"") + Catalog::title(testId) + QStringLiteral("\"") + kBreak);
    // Alignment, size and colour return to the body values before the empty line under the
    // heading; bold is set again for each question and option below.
    document.setAlignment(0);
    document.setFontSize(12);
    document.setColor(0);
    document.typeText(kBreak);

    // Every option of the test at once: one statement instead of one per question.
    const QHash<int, QList<Catalog::Option>> options = Catalog::optionsByQuestion(testId);
    const QList<Catalog::QuestionRow> questions = Catalog::questions(testId);
    Progress progress(int(questions.size()));
    int position = 0;
    for (const Catalog::QuestionRow& question : questions) {
        ++position;
        document.setBold(true);
        // The leading zero depends on the position: the first nine questions get "0" before their
        // number, so position 3 with num 3 prints "03. " and position 10 prints "10. ".
        document.typeText((position <= 9 ? QStringLiteral("0") : QString()) + QString::number(question.num) +
                          QStringLiteral(". ") + question.text + kBreak);
        // A question id with no options gives an empty list, so the question is typed alone.
        for (const Catalog::Option& option : options.value(question.id)) {
            // The blank form and every survey: an empty box and plain text, so a survey key comes
            // out as the blank.
            if (form == Form::Blank || type == TestType::Survey) {
                document.setBold(false);
                document.typeText(kIndent);
                typeBox(document, unchecked);
                document.typeText(option.text + kBreak);
            } else if (type == TestType::Attestation) {
                document.setBold(option.plus);
                document.typeText(kIndent);
                typeBox(document, option.plus ? checked : unchecked);
                document.typeText(option.text + kBreak);
            } else {
                document.setBold(false);
                document.typeText(kIndent + option.text);
                document.setItalic(true);
                document.typeText(QStringLiteral(" (") + QString::number(option.score) + u' ' + scoreWord(option.score));
                document.setItalic(false);
                document.typeText(QStringLiteral(")") + kBreak);
            }
        }
        document.typeText(kBreak);
        // The progress range is the question count, so the value reaches it on the last question.
        progress.setValue(position);
    }
}

bool TestPrint::exportTest(int testId, TestType type, Form form, const QString& path)
{
    if (!allowed(type, form))
        return false;
    try {
        TextDocument document;
        // The box pictures are taken from the "images" folder beside the executable.
        write(document, testId, type, form, QDir(Paths::executableFolder()).filePath(QStringLiteral("images")));
        document.setRangeStart();
        document.saveAs(path);
    } catch (const WriteError& e) {
        Messages::error(e.message());
        return false;
    }
    // The log entry says whether the key or the blank was exported.
    saveToLog(QStringLiteral("Экспорт теста ") + Catalog::title(testId) +
              (form == Form::Key ? QStringLiteral(" с указанием правильных ответов")
                                 : QStringLiteral(" без указания правильных ответов")));
    return true;
}
