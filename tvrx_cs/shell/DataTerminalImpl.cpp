/*
 * Carries out data-terminal requests through the open main window, by triggering its menu items
 * and running operations registered by name. Each request first passes through mainForm, which
 * brings the window to the front or raises an error when there is none. NewDataTerminalObject
 * wraps the implementation in a TUnitechServ together with the function that writes its log lines.
 */
#include "tvrx_cs/shell/DataTerminalImpl.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QFile>

namespace tvrx {

namespace {

TForm512 &mainForm()
{
    TForm512 *form = MainForm();
    if (!form)
        throw mrl::Error(QStringLiteral("Главное окно программы ещё не открыто"));
    form->raise();
    form->activateWindow();
    return *form;
}

} // namespace

bool TIUnitechImpl::NewIncomingInvoice(const QString &filePath)
{
    TForm512 &form = mainForm();
    QAction *item = form.menuItem(QStringLiteral("N9"));
    if (!item)
        throw mrl::Error(QStringLiteral("В меню нет пункта приходной накладной"));
    // The item's command is triggered first and the import of the lines follows it, so the import
    // comes after whatever the command opened.
    item->trigger();
    RunMenuOperation(QStringLiteral("ImportDocLinesFromText"), {&form, item, {filePath}});
    return true;
}

bool TIUnitechImpl::FixRealPlacement(const QString &, const QString &)
{
    mainForm();
    return true;
}

bool TIUnitechImpl::FixInternalMove(const QString &)
{
    mainForm();
    return true;
}

void TIUnitechImpl::PrintDocument(int unicumNum, bool isInvoice)
{
    TForm512 &form = mainForm();
    mrl::db::Query q(GetFreeDatabase(), QStringLiteral("SELECT BRIEFORG, ORGANIZNKL FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    q.bind(QStringLiteral("u"), unicumNum);
    q.exec();
    // A number without a row in SCL_NAKL ends the call with nothing printed and no error.
    if (!q.next())
        return;
    const TCommonSettings &common = ProgramSettings().common;
    // The operation reads its arguments by position: ORGANIZNKL goes before BRIEFORG, the reverse
    // of the SELECT, and the second argument is 1 for an invoice and 2 otherwise.
    RunMenuOperation(QStringLiteral("AutoPrintDocument"),
                     {&form, nullptr,
                      {unicumNum, isInvoice ? 1 : 2, isInvoice ? common.Fileprintr_p : common.Fileprintsch,
                       q.value(1), q.value(0)}});
}

std::unique_ptr<IDataTerminalAutomation> NewDataTerminalObject()
{
    return std::make_unique<TUnitechServ>(std::make_unique<TIUnitechImpl>(), [](const QString &line) {
        // The folder is worked out for each line, so the log moves as soon as the client folder is
        // set. A log that can't be opened drops the line.
        const QString folder = Config().clientFolder.isEmpty() ? mrl::folders::windowsFolder()
                                                               : mrl::folders::withSlash(Config().clientFolder);
        QFile log(folder + QStringLiteral("dataterminal.log"));
        if (log.open(QIODevice::Append | QIODevice::Text))
            log.write(line.toUtf8() + '\n');
    });
}

} // namespace tvrx
