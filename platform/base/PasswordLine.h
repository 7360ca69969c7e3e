#pragma once
// A password read from one line of standard input (the tools that open or
// make a company database): the line as typed but for its end, "\n" or
// "\r\n", as the login window takes what is typed into it. Blanks at either
// end are part of the password. A NUL byte, or bytes that are no UTF-8,
// refuse the line: cutting it there or replacing them would try another
// password than the one written.
//
//   const std::optional<QString> password = mrl::ReadPasswordLine(stdin);

#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <optional>

namespace mrl {

// The password of one line's bytes, its end already taken off or still on.
// Raises mrl::Error for a NUL byte or text that is no UTF-8.
QString PasswordFromLine(QByteArrayView line);

// Reads one line of In (up to and with its "\n") and returns its password;
// nullopt when the input ends before any byte. Raises as PasswordFromLine;
// the rest of a refused line is read all the same.
std::optional<QString> ReadPasswordLine(std::FILE *in);

// Prompt on standard error, then ReadPasswordLine(stdin) with the
// terminal's echo off when standard input is a terminal.
std::optional<QString> ReadHiddenPasswordLine(const char *prompt);

} // namespace mrl
