/*
 * Reads bytes up to a line break, strips the line end and decodes the rest strictly as UTF-8. The
 * hidden variant wraps the same read in a change of terminal settings, undone by a destructor so
 * that an exception restores the echo too.
 */
#include "platform/base/PasswordLine.h"

#include "platform/base/Errors.h"

#include <QStringDecoder>

#include <algorithm>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace mrl {

QString PasswordFromLine(QByteArrayView line)
{
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (line.contains('\0'))
        throw Error(QStringLiteral("Пароль не принят: в строке есть нулевой байт"));
    // Stateless makes a sequence cut off at the end of the line an error instead of a state kept
    // for further input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (utf8.hasError())
        throw Error(QStringLiteral("Пароль не принят: строка не в кодировке UTF-8"));
    return text;
}

std::optional<QString> ReadPasswordLine(std::FILE *in)
{
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        line.push_back(char(c));
        if (c == '\n')
            break;
    }
    // the bytes of a password do not stay behind in freed memory
    struct Wipe {
        std::string &s;
        ~Wipe() { std::fill(s.begin(), s.end(), '\0'); }
    } wipe{line};
    if (line.empty())
        return std::nullopt;
    return PasswordFromLine(QByteArrayView(line.data(), qsizetype(line.size())));
}

std::optional<QString> ReadHiddenPasswordLine(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios saved{};
    // Fails when standard input is a pipe or a file; the settings are then left alone and the line
    // is read as it comes.
    const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    struct Restore {
        bool tty;
        const termios &saved;
        ~Restore()
        {
            if (tty)
                tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
            // The Enter typed by the user was not echoed, so the line break is written here.
            std::fputc('\n', stderr);
        }
    } restore{tty, saved};
    return ReadPasswordLine(stdin);
}

} // namespace mrl
