#pragma once
// The additional menu "&Дополнительно": items read once at start-up from the
// menu file that the workstation's settings name (section PBMENU, keys
// Caption[i], Path[i], Wait[i], WinState[i]), each starting an outside
// program. A program gets its own arguments and then the login name; never
// the password, and never through a shell.

#include <QString>
#include <QStringList>

#include <vector>

namespace tvrx {

inline constexpr char kAdditionalMenuMarker[] = "#A1#D1#";
// The longest command an item may hold.
inline constexpr int kMaxAdditionalCommand = 200;

struct TAdditionalMenuEntry {
    QString name;    // "PBMenu" + i
    QString caption;
    QString command; // Path[i] with the marker and its two flag characters
};

// The file the setting names: "\" read as "/", a relative name or a Windows
// drive path ("W:\test.ini") taken in the client folder. Raises mrl::Error
// with the reason unless it is a regular file of the user that nobody else
// may write (it names programs the menu starts).
QString CheckAdditionalMenuFile(const QString &setting, const QString &clientFolder);

// The entries of the menu file Path, up to the first Caption[i] that is
// missing; none when the file is missing.
std::vector<TAdditionalMenuEntry> ReadAdditionalMenu(const QString &path);

struct TAdditionalCommand {
    QString program;
    QStringList arguments; // the item's own, then the login name
    bool wait = false;
    QChar state = u'0';    // 0 normal, 1 minimised, 2 maximised
};

// The program to start for Command with Login. Raises mrl::Error for a
// command longer than kMaxAdditionalCommand, without a program or with
// unbalanced quotes.
TAdditionalCommand ParseAdditionalCommand(const QString &command, const QString &login);

// The message of a start error code of the old program's table.
QString StartErrorText(int code);

} // namespace tvrx
