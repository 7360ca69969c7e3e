/*
 * Starts the CRM program detached and returns an empty text, or the message for the user when the
 * file is missing or does not start.
 */
#include "tvrx_cs/counterparties/model/CrmLaunch.h"

#include "platform/base/DetachedProgram.h"

#include <QFileInfo>

namespace tvrx {

QStringList CrmArguments(const TCrmLogin &login, int tab, const QString &code)
{
    return {login.server, login.database, login.user, QString::number(tab), code, QStringLiteral("-")};
}

QString OpenCrm(const QString &path, const TCrmLogin &login, int tab, const QString &code)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile())
        return QStringLiteral("Программа CRM не найдена");
    // The password goes in as input with a closing line feed, so it does not stand among the
    // arguments.
    if (!mrl::base::StartDetachedWithInput(info.absoluteFilePath(), CrmArguments(login, tab, code), info.absolutePath(),
                                           login.password.toUtf8() + '\n'))
        return QStringLiteral("Ошибка выполнения программы CRM. Обратитесь к разработчику.");
    return {};
}

} // namespace tvrx
