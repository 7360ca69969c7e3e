/*
 * Turns the entries of a checked menu file into actions and starts the external program behind a
 * clicked one. BuildAdditionalMenu stops after reporting if the check fails; otherwise each action
 * carries its own command text, which RunAdditionalProgram parses, resolves to an executable and
 * starts.
 */
#include "tvrx_cs/shell/AdditionalMenuItems.h"

#include "tvrx_cs/shell/model/AdditionalMenu.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>

namespace tvrx {

void BuildAdditionalMenu(QMenu *menu, const QString &setting, const std::function<void(const QString &)> &report)
{
    if (!menu)
        return;
    QString path;
    try {
        path = CheckAdditionalMenuFile(setting, Config().clientFolder);
    } catch (const mrl::Error &e) {
        if (report)
            report(e.message());
        return;
    }
    for (const TAdditionalMenuEntry &entry : ReadAdditionalMenu(path)) {
        QAction *item = menu->addAction(entry.caption);
        item->setObjectName(entry.name);
        // Copied because the entry belongs to the loop and is gone by the time of the click.
        const QString command = entry.command;
        QObject::connect(item, &QAction::triggered, menu, [command, menu] {
            try {
                RunAdditionalProgram(command, menu);
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        });
    }
}

void RunAdditionalProgram(const QString &command, QObject *owner)
{
    // The login name goes to the program; the password never does.
    const TAdditionalCommand c = ParseAdditionalCommand(command, Config().loginName);
    // A name with a slash is taken as a path, relative to the current folder if not absolute; a
    // bare name is searched for in PATH. So "tools/calc" is looked for under the current folder,
    // while "calc" may be found in any PATH folder.
    const QString program = c.program.contains(u'/') ? QFileInfo(c.program).absoluteFilePath()
                                                     : QStandardPaths::findExecutable(c.program);
    if (program.isEmpty() || !QFileInfo(program).isFile())
        throw mrl::Error(QStringLiteral("Программа %1 не найдена (%2)").arg(c.program, StartErrorText(2)));
    if (!QFileInfo(program).isExecutable())
        throw mrl::Error(QStringLiteral("Файл %1 не является программой (%2)").arg(program, StartErrorText(11)));
    if (!c.wait) {
        if (!QProcess::startDetached(program, c.arguments))
            throw mrl::Error(QStringLiteral("Не удалось запустить %1").arg(program));
        return;
    }
    // Waited for without blocking the window: the process lives until it ends.
    auto *process = new QProcess(owner);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A program that fails to start never emits finished, so the object is also released here.
    // Both signals may come after a crash; a repeated deleteLater is harmless.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError) {
        process->deleteLater();
    });
    process->start(program, c.arguments);
}

} // namespace tvrx
