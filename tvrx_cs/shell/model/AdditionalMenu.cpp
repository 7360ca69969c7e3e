/*
 * Turns the menu file named in the settings into commands that are ready to start.
 * CheckAdditionalMenuFile gives a checked absolute path, ReadAdditionalMenu makes one entry per
 * numbered item, and ParseAdditionalCommand splits an entry's command into program, arguments and
 * start options. The last two are tied by the command string itself: the reader packs the wait and
 * window flags behind the marker, and the parser takes them out again. Nothing here starts a
 * program.
 */
#include "tvrx_cs/shell/model/AdditionalMenu.h"

#include "platform/base/Errors.h"
#include "platform/base/FileTrust.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace tvrx {

QString CheckAdditionalMenuFile(const QString &setting, const QString &clientFolder)
{
    QString name = setting.trimmed();
    name.replace(u'\\', u'/');
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    // A drive path keeps just its last part: "W:\menus\test.ini" becomes "test.ini". The
    // backslashes must be turned first or the pattern would not match. "W:\" leaves an empty name,
    // which the next test refuses.
    if (name.contains(drive))
        name = QFileInfo(name).fileName();
    if (name.isEmpty())
        throw mrl::Error(QStringLiteral("Не указан файл дополнительного меню"));
    const QString path = QFileInfo(mrl::folders::resolveIn(mrl::folders::withSlash(clientFolder), name)).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.exists())
        throw mrl::Error(QStringLiteral("Файл дополнительного меню %1 не найден").arg(path));
    if (!info.isFile())
        throw mrl::Error(QStringLiteral("%1 не является файлом дополнительного меню").arg(path));
    // The file names programs to start: only its owner may change it.
    mrl::requireTrusted(path, QStringLiteral("Файл дополнительного меню %1 принадлежит другому пользователю"),
                        QStringLiteral("Файл дополнительного меню %1 могут изменять другие пользователи"));
    return path;
}

std::vector<TAdditionalMenuEntry> ReadAdditionalMenu(const QString &path)
{
    std::vector<TAdditionalMenuEntry> entries;
    if (!QFileInfo(path).isFile())
        return entries;
    const mrl::IniFile ini(path);
    const QString section = QStringLiteral("PBMENU");
    const QString error = QStringLiteral("ERROR");
    for (int i = 0;; ++i) {
        const QString n = QString::number(i);
        const QString caption = ini.readString(section, "Caption[" + n + "]", error);
        // The default for a missing key is also the end mark, so numbering must run from 0 without
        // gaps: with Caption[0] and Caption[2] just item 0 is read.
        if (caption == error)
            break;
        QString command = ini.readString(section, "Path[" + n + "]", error);
        // A path that already carries the marker keeps its own flags; Wait[i] and WinState[i] are
        // then not read.
        if (!command.contains(QLatin1String(kAdditionalMenuMarker))) {
            const QString wait = ini.readString(section, "Wait[" + n + "]", QStringLiteral("Yes"));
            QString state = ini.readString(section, "WinState[" + n + "]", QStringLiteral("Normal"));
            if (state == QLatin1String("Min"))
                state = QStringLiteral("1");
            else if (state == QLatin1String("Max"))
                state = QStringLiteral("2");
            else if (state == QLatin1String("Normal"))
                state = QStringLiteral("0");
            // Path "calc.exe" without Wait and with WinState "Max" becomes "calc.exe#A1#D1#12".
            // When Path, Wait and WinState are all missing the result is "ERROR#A1#D1#10", which
            // ParseAdditionalCommand refuses.
            command += QLatin1String(kAdditionalMenuMarker) + (wait == QLatin1String("Yes") ? u'1' : u'0') + state.left(1);
        }
        entries.push_back({QStringLiteral("PBMenu") + n, caption, command});
    }
    return entries;
}

TAdditionalCommand ParseAdditionalCommand(const QString &command, const QString &login)
{
    const QString marker = QLatin1String(kAdditionalMenuMarker);
    const qsizetype p = command.indexOf(marker);
    // Cuts out the marker and its two flags but keeps text behind them, so the length limit counts
    // just the command proper.
    const QString line = p < 0 ? command : command.left(p) + command.mid(p + marker.size() + 2);
    if (line.size() > kMaxAdditionalCommand)
        throw mrl::Error(QStringLiteral("Команда пункта дополнительного меню длиннее %1 символов: %2")
                             .arg(kMaxAdditionalCommand)
                             .arg(line.left(60) + QStringLiteral("...")));
    TAdditionalCommand c;
    if (p >= 0) {
        c.wait = command.mid(p + marker.size(), 1) == QLatin1String("1");
        const qsizetype at = p + marker.size() + 1;
        // A command that ends right after the wait flag gets the normal window state.
        c.state = at < command.size() ? command.at(at) : u'0';
    }
    // splitCommand does not report an open quote, so the count is tested before it runs.
    if (line.count(u'"') % 2)
        throw mrl::Error(QStringLiteral("В команде пункта дополнительного меню не закрыты кавычки: %1").arg(line));
    QStringList words = QProcess::splitCommand(line);
    if (words.isEmpty() || words.first() == QLatin1String("ERROR"))
        throw mrl::Error(QStringLiteral("У пункта дополнительного меню не указана программа"));
    // With login "ivan", "C:\My Tools\a.exe" in quotes followed by /x gives program "C:/My
    // Tools/a.exe" and arguments "/x", "ivan". Backslashes in arguments stay as they are.
    c.program = words.takeFirst().replace(u'\\', u'/');
    c.arguments = words;
    c.arguments << login;
    return c;
}

QString StartErrorText(int code)
{
    static const std::pair<int, const char *> texts[] = {
        {0, "System was out of memory, executable file was corrupt, or relocations were invalid"},
        {2, "File was not found"},
        {3, "Path was not found"},
        {5, "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error"},
        {6, "Library required separate data segments for each task"},
        {8, "There was insufficient memory to start the application"},
        {10, "Windows version was incorrect"},
        {11, "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE image"},
        {12, "Application was designed for a different operating system"},
        {13, "Application was designed for MS-DOS 4.0"},
        {14, "Type of executable file was unknown"},
        {15, "Attempt was made to load a real-mode application (developed for an earlier version of Windows)"},
        {16, "Attempt to load second instance of an executable containing multiple data segments not marked read-only"},
        {19, "Attempt was made to load a compressed executable file. The file must be decompressed before it can be loaded"},
        {20, "Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this application was corrupt"},
        {21, "Application requires 32-bit extensions"},
    };
    // Values from 32 up mean a successful start, as with WinExec on Windows. Lower codes without a
    // row, such as 1 or 4, give a null string.
    if (code >= 32)
        return QStringLiteral("No error");
    for (const auto &[c, text] : texts)
        if (c == code)
            return QString::fromLatin1(text);
    return {};
}

} // namespace tvrx
