#include "tvrx_cs/counterparties/model/PartnerMail.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace tvrx {

namespace {

bool mailPartIsValid(const QString &part)
{
    if (part.size() < 4 || !part.contains(QLatin1Char('@')) || !part.contains(QLatin1Char('.')))
        return false;
    for (QChar c : part) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '@' || u == '.' ||
                        u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

// The file of that name in the folder in whatever letter case it exists, else the name as given.
QString mailParamsFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}

// Files of the Windows program are cp1251; ours are UTF-8.
QString mailParamsText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QStringDecoder("windows-1251")(bytes);
    return text.remove(QLatin1Char('\r'));
}

void mailParamsWrite(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
}

} // namespace

bool IsValidEmailList(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= 3 || !trimmed.contains(QLatin1Char('@')) || !trimmed.contains(QLatin1Char('.')))
        return false;
    QStringList parts = trimmed.split(QLatin1Char(';'));
    if (parts.size() > 1 && parts.last().trimmed().isEmpty())
        parts.removeLast();
    for (const QString &p : parts)
        if (!mailPartIsValid(p.trimmed()))
            return false;
    return true;
}

QStringList SplitEmailList(const QString &text)
{
    QStringList parts = text.trimmed().split(QLatin1Char(';'));
    if (!parts.isEmpty() && parts.last().trimmed().isEmpty())
        parts.removeLast();
    for (QString &p : parts)
        p = p.trimmed();
    return parts;
}

TMailParams LoadMailParams(const QString &clientFolder, const QString &subject)
{
    TMailParams params;
    params.subject = subject;
    params.body = mailParamsText(mailParamsFile(clientFolder, QStringLiteral("!Body.txt")));
    if (params.body.endsWith(QLatin1Char('\n')))
        params.body.chop(1);
    for (const QString &line : mailParamsText(mailParamsFile(clientFolder, QStringLiteral("!Attach.txt"))).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            params.attachments << line.trimmed();
    return params;
}

void SaveMailParams(const QString &clientFolder, const TMailParams &params)
{
    if (!params.body.trimmed().isEmpty())
        mailParamsWrite(mailParamsFile(clientFolder, QStringLiteral("!Body.txt")), params.body + QLatin1Char('\n'));
    const QString list = params.attachments.join(QLatin1Char('\n'));
    if (!list.trimmed().isEmpty())
        mailParamsWrite(mailParamsFile(clientFolder, QStringLiteral("!Attach.txt")), list + QLatin1Char('\n'));
}

QList<mrl::net::MailMessage> PlanMailing(const TMailParams &params, const QStringList &addresses, bool manyMails,
                                         const QString &from)
{
    mrl::net::MailMessage base;
    base.from = from;
    base.subject = params.subject;
    base.body = params.body;
    for (const QString &a : params.attachments)
        if (QFileInfo(a).isFile())
            base.attachments << a;
    QList<mrl::net::MailMessage> out;
    if (addresses.isEmpty())
        return out;
    if (manyMails) {
        for (const QString &a : addresses) {
            mrl::net::MailMessage m = base;
            m.to = QStringList{a};
            out << m;
        }
    } else {
        base.bcc = addresses;
        out << base;
    }
    return out;
}

} // namespace tvrx
