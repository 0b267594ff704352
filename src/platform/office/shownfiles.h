#pragma once

#include <QString>

#include <functional>

class DocumentViewer;

/// Showing a document or a table the way the user reads it on a desktop: written to a file that
/// the desktop's application for its kind opens, or, where no application opens that kind, shown
/// in the program's own viewer.
///
/// The files live in a folder of the user's own under the temporary folder and outlast the
/// program, since the application still reads them after we end; files older than a day are
/// removed there whenever another one is shown.
namespace ShownFiles {

/// "<temporary folder>/veskora-<user id>".
QString folder();

/// The name made fit for a file, with the suffix: "Протокол тестирования.docx". Slashes and
/// control characters become "_", dots and spaces around it go, a long name is cut; an empty
/// result takes the fallback.
QString fileName(const QString& name, const QString& suffix, const QString& fallback);

/// Shows the content named name. When an application opens files of the suffix, a new file is
/// made in folder() (never one shown before), write(path) fills it and the application is asked
/// to open it; otherwise, or when the application could not be started at all, preview() is
/// called with the installed viewer. Failures throw WriteError: write's own, a folder that cannot
/// be made, or neither an application nor a viewer to show it with.
void show(const QString& name, const QString& suffix, const QString& fallback,
          const std::function<void(const QString& path)>& write,
          const std::function<void(DocumentViewer& viewer)>& preview);

} // namespace ShownFiles
