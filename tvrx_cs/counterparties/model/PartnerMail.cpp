/*
 * Keeps the default body and attachment list of a mailing in two text files of a folder, and turns
 * them with a list of addresses into message objects. Loading and saving find each file through
 * the same lookup without regard to case, so a save overwrites the file that a load would read.
 * Nothing is sent here: the planned messages go back to the caller.
 */
#include "tvrx_cs/counterparties/model/PartnerMail.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace tvrx {

namespace {

// The file of that name in the folder in whatever letter case it exists, else the name as given.
QString mailParamsFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // Where file names are case-sensitive, a plain lookup would miss "!body.txt" when asked for
    // "!Body.txt". The first match wins.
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
    // Stateless makes a sequence cut off at the end of the file count as an error too, so a cp1251
    // text whose last byte looks like the start of a UTF-8 character still falls back.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QStringDecoder("windows-1251")(bytes);
    // Callers split and trim at "\n" alone, so CRLF files must lose their "\r" here.
    return text.remove(QLatin1Char('\r'));
}

void mailParamsWrite(const QString &path, const QString &text)
{
    // The text goes to a temporary file that replaces the old one only at commit, so a failed
    // write leaves the previous file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
}

} // namespace

TMailParams LoadMailParams(const QString &clientFolder, const QString &subject)
{
    TMailParams params;
    params.subject = subject;
    params.body = mailParamsText(mailParamsFile(clientFolder, QStringLiteral("!Body.txt")));
    // Takes off the one newline that SaveMailParams adds; a body "Hi\n" is stored as "Hi\n\n" and
    // comes back as "Hi\n".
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
    // Without this, the blind copy branch would produce a message that has no recipient.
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
