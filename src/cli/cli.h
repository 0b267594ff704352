#pragma once

#include <QStringList>
#include <QTextStream>

/// The command-line administration tool: parses the arguments, connects the database that
/// config.ini (or --database) names, checks the account for commands that need one, and runs the
/// command. Returns the process's exit status.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err);
