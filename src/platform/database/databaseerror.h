#pragma once

#include <QString>
#include <stdexcept>

/// An error reported by the database engine. message() is what users read: for the failures a
/// user can act on (a busy, full, read-only, foreign, damaged or vanished file) a Russian
/// explanation with the engine's own text as a detail line; the engine's text for anything else.
class DatabaseError : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        Busy,         // another workstation held the file past the wait
        Full,         // no room left on the disk
        ReadOnly,     // the file or its folder cannot be written
        NotADatabase, // the file is not a database at all
        Corrupt,      // the file is damaged
        CantOpen,     // the file cannot be opened
        IoError,      // the disk or the network failed mid-way
        FileReplaced, // the connected file was deleted or replaced under the program
        ConnectionLost, // the line to the server dropped, or the server went away
    };

    explicit DatabaseError(const QString& engineText, Kind kind = Kind::Other, int engineCode = 0);

    QString message() const;
    QString engineText() const { return m_engineText; }
    Kind kind() const { return m_kind; }
    /// The engine's own result code where it gave one, else 0.
    int engineCode() const { return m_engineCode; }

private:
    QString m_engineText;
    Kind m_kind;
    int m_engineCode;
};
