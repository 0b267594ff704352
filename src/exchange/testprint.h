#pragma once

#include "foundation/codes.h"

#include <QString>

class TextDocument;

/// The open test as a document for printing: the key shows the right answers (ticked boxes, or
/// each option's points), the blank only the questions and empty boxes.
namespace TestPrint {

enum class Form { Key, Blank };

/// A survey has no key: for it says "Опрос не может содержать правильных ответов." and gives false.
bool allowed(TestType type, Form form);
/// The file name offered: "<title>.docx" for the key, "<title>_blank.docx" for the blank.
QString proposedName(const QString& title, Form form);

/// Types the test into the document. The box pictures are "checked.PNG" and "unchecked.PNG" in
/// `imagesFolder`; a missing one is left out. A survey has no key: it is typed as the blank.
/// Reports its progress per question.
void write(TextDocument& document, int testId, TestType type, Form form, const QString& imagesFolder);

/// Writes the test's document (.docx, .odt or .pdf by the extension) with the pictures beside the
/// program and logs the export. The key of a survey is refused with its message, a file that
/// cannot be written is reported; both give false with nothing logged.
bool exportTest(int testId, TestType type, Form form, const QString& path);

} // namespace TestPrint
