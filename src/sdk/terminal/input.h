#pragma once
// Reading one answer from the user: a line byte by byte, or a password without echo.

#include <istream>
#include <string>

#include "base/error.h"

namespace sdk::terminal {

/// True when the process's standard input is an interactive terminal.
bool StdinIsConsole();

/// Reads up to a line feed (or a read of nothing) one byte at a time, so nothing after the line
/// is consumed, and trims surrounding white space. End of input is an error ("EOF") even when
/// some bytes came before it.
base::Result<std::string> ReadLine(std::istream& in);

/// Reads one line from `in` with the echo of the terminal `fd` turned off, without trimming (a
/// password may start or end with blanks). While it waits, an interrupt or termination signal
/// restores the terminal and ends the process with status 2. Only for a console input.
base::Result<std::string> ReadPassword(std::istream& in, int fd);

}  // namespace sdk::terminal
