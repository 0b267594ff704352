#pragma once

#include <QString>

class TextDocument;

/// The printable protocol of one test session: its facts, every recorded answer with its verdict
/// or points, and the value and interpretation of each scale of the test.
namespace SessionProtocol {

/// Types the protocol of the session into the document and moves the insertion point back to
/// its start. The answers are read one at a time; progress is reported per answer.
void write(TextDocument& document, int sessionId);

/// Builds the protocol and shows it in front of the user, unsaved, then writes the event naming
/// the user and the test as the window shows them. A document that cannot be shown is
/// reported and logs nothing; gives false then.
bool show(int sessionId, const QString& username, const QString& title);

/// Builds the protocol and writes it to the file (.docx, .odt or .pdf by the extension), then
/// writes the same event as show(). A file that cannot be written throws WriteError and logs
/// nothing.
void saveAs(int sessionId, const QString& username, const QString& title, const QString& path);

/// The event of producing a protocol.
QString event(const QString& username, const QString& title);

} // namespace SessionProtocol
