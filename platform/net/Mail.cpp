/*
 * Builds a mail message as text and either delivers it over a blocking SMTP session or turns it
 * into arguments for the desktop mail client. Both ways check the addresses first, since these go
 * unescaped into headers, SMTP commands and the argument list. SendSmtp() finishes the text before
 * it connects, then walks SmtpSession through greeting, HELO, sender, recipients, data and QUIT,
 * each step but the last waiting for its reply code. Failures are thrown as mrl::Error, and the
 * socket closes as the session is destroyed.
 */
#include "platform/net/Mail.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUuid>

namespace mrl::net {

namespace {

bool mailIsAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 128)
            return false;
    return true;
}

// An unstructured header value: RFC 2047 encoded words when not plain
// ASCII; line breaks never reach the header.
QByteArray mailHeaderText(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (mailIsAscii(text))
        return text.toLatin1();
    QByteArray out;
    // Encoded words of at most 75 characters, split between characters.
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // A long value is folded: the line break and blank separate two encoded words, and a
        // reader drops them when it joins the words again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character; half of it would not convert to valid UTF-8.
        QString next = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
        if (next.size() == 2)
            ++i;
        // 45 bytes give 60 base64 characters, and with the 12 of the wrapper a word has 72.
        // Cyrillic letters take 2 bytes each, so 22 fit (44) and the 23rd starts a new word.
        if ((chunk + next).toUtf8().size() > 45)
            flush();
        chunk += next;
    }
    flush();
    return out;
}

QByteArray mailBase64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // 76 characters hold 57 bytes of data. Empty data gives no line at all.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

void mailCheckAddresses(const QStringList &addresses)
{
    for (const QString &a : addresses)
        if (!IsPlainMailAddress(a))
            throw mrl::Error(QStringLiteral("Неверный адрес электронной почты \"%1\"").arg(a));
}

// One conversation with the server, in lockstep: a command goes out and its reply is read before
// the next. timeoutMs limits each single wait, not the session as a whole.
class SmtpSession {
public:
    explicit SmtpSession(const SmtpSettings &s) : m_settings(s) {}

    void connect()
    {
        m_socket.connectToHost(m_settings.host, m_settings.port);
        if (!m_socket.waitForConnected(m_settings.timeoutMs))
            throw mrl::Error(QStringLiteral("Нет связи с почтовым сервером %1:%2 (%3)")
                                 .arg(m_settings.host)
                                 .arg(m_settings.port)
                                 .arg(m_socket.errorString()));
        // The server speaks first; its greeting must be read here or it would be taken for the
        // reply to HELO.
        expect(220);
    }

    void command(const QByteArray &line, int code)
    {
        m_socket.write(line + "\r\n");
        expect(code);
    }

    void data(const QByteArray &text)
    {
        command("DATA", 354);
        // A line holding a single dot ends the message, so a line that begins with a dot gets a
        // second one, which the server removes: ".x" travels as "..x".
        QByteArray stuffed;
        for (const QByteArray &line : text.split('\n')) {
            if (line.startsWith('.'))
                stuffed += '.';
            stuffed += line + '\n';
        }
        // split() gives one piece more than there are line feeds, so the loop adds one too many:
        // "a\r\n" becomes "a\r\n\n" until this chop.
        stuffed.chop(1);
        if (!stuffed.endsWith("\r\n"))
            stuffed += "\r\n";
        m_socket.write(stuffed + ".\r\n");
        expect(250);
    }

    void quit()
    {
        // The message was already accepted with 250, so the reply to QUIT is not awaited and a
        // failure here is not reported.
        m_socket.write("QUIT\r\n");
        m_socket.waitForBytesWritten(m_settings.timeoutMs);
        m_socket.disconnectFromHost();
    }

private:
    // Reads one reply (continuation lines "250-...") and checks its code.
    void expect(int code)
    {
        QByteArray reply;
        for (;;) {
            while (!m_socket.canReadLine()) {
                // The wait also sends what write() has queued, so the session works without an
                // event loop.
                if (!m_socket.waitForReadyRead(m_settings.timeoutMs))
                    throw mrl::Error(QStringLiteral("Почтовый сервер %1 не отвечает").arg(m_settings.host));
            }
            const QByteArray line = m_socket.readLine().trimmed();
            reply += line + ' ';
            // A hyphen after the code announces another line. A bare "250" is shorter than 4
            // characters and ends the reply.
            if (line.size() < 4 || line.at(3) != '-')
                break;
        }
        // The code is taken from the first line. A reply that does not begin with a number gives 0
        // and fails as well.
        if (reply.left(3).toInt() != code)
            throw mrl::Error(QStringLiteral("Почтовый сервер отказал: %1").arg(QString::fromUtf8(reply.trimmed())));
    }

    SmtpSettings m_settings;
    QTcpSocket m_socket;
};

} // namespace

bool IsPlainMailAddress(const QString &address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Position -1 means no "@" and 0 an empty local part; an empty address fails here too.
    if (at <= 0 || address.startsWith(QLatin1Char('-')) || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    // Line breaks would start a new header or command, and a comma would split the To list. What
    // passes is ASCII, so toLatin1() loses nothing.
    for (QChar c : address)
        if (c.unicode() <= 32 || c.unicode() >= 127 || QStringLiteral("<>()[],;:\\\"").contains(c))
            return false;
    return true;
}

QByteArray BuildMailMessage(const MailMessage &message, const QDateTime &date, const QByteArray &boundary)
{
    mailCheckAddresses(message.to);
    // Bcc addresses are checked here although they do not appear in the text.
    mailCheckAddresses(message.bcc);
    if (!message.from.isEmpty())
        mailCheckAddresses({message.from});
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTime();
    QByteArray out;
    if (!message.from.isEmpty())
        out += "From: " + message.from.toLatin1() + "\r\n";
    if (!message.to.isEmpty())
        out += "To: " + message.to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    else
        out += "To: undisclosed-recipients:;\r\n";
    out += "Subject: " + mailHeaderText(message.subject) + "\r\n";
    // Minutes east of UTC, with the sign written apart: 19800 s is 330 and gives +0530, while
    // -1800 s is -30 and gives -0030, where the hours alone would lose the minus.
    const int offset = when.offsetFromUtc() / 60;
    // The C locale keeps day and month names English whatever the user's language.
    out += "Date: " + QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60, qAbs(offset) % 60).toLatin1() + "\r\n";
    const QString domain = message.from.isEmpty() ? QStringLiteral("localhost") : message.from.section(QLatin1Char('@'), 1);
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain.toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    QByteArray text = message.body.toUtf8();
    // Everything is brought to "\n" first; otherwise an existing "\r\n" would become "\r\r\n".
    text.replace("\r\n", "\n").replace('\n', "\r\n");
    // Begins with its own headers, so it can either complete the message header or stand as the
    // first part of a multipart body.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                mailBase64Lines(text);
    if (message.attachments.isEmpty())
        return out + textPart;
    const QByteArray mark =
        boundary.isEmpty() ? "=_marel_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) : boundary;
    out += "Content-Type: multipart/mixed; boundary=\"" + mark + "\"\r\n\r\n";
    out += "--" + mark + "\r\n" + textPart;
    for (const QString &path : message.attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw mrl::Error(QStringLiteral("Не удалось прочитать вложение \"%1\"").arg(path));
        const QString name = QFileInfo(path).fileName();
        // A name with a quote or a non-ASCII letter takes the percent-encoded form: a"b becomes
        // a%22b.
        const QByteArray encodedName = mailIsAscii(name) && !name.contains(QLatin1Char('"'))
                                           ? "filename=\"" + name.toLatin1() + "\""
                                           : "filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
        out += "--" + mark + "\r\n";
        out += "Content-Type: application/octet-stream\r\n";
        out += "Content-Disposition: attachment; " + encodedName + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += mailBase64Lines(file.readAll());
    }
    out += "--" + mark + "--\r\n";
    return out;
}

void SendSmtp(const SmtpSettings &settings, const MailMessage &message)
{
    // Built before connecting, so a bad address or an unreadable attachment fails without contact
    // with the server.
    const QByteArray text = BuildMailMessage(message);
    const QStringList recipients = message.to + message.bcc;
    if (recipients.isEmpty())
        throw mrl::Error(QStringLiteral("У письма нет получателей"));
    SmtpSession session(settings);
    session.connect();
    session.command("HELO " + settings.heloName.toLatin1(), 250);
    // An empty From gives "<>", the null sender of SMTP.
    session.command("MAIL FROM:<" + message.from.toLatin1() + ">", 250);
    for (const QString &r : recipients)
        session.command("RCPT TO:<" + r.toLatin1() + ">", 250);
    session.data(text);
    session.quit();
}

// The sender is not passed on. Each value is an argument of its own, so blanks and quotes in it
// need no escaping.
QStringList XdgEmailArguments(const MailMessage &message)
{
    mailCheckAddresses(message.to);
    mailCheckAddresses(message.bcc);
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        args << QStringLiteral("--body") << message.body;
    for (const QString &b : message.bcc)
        args << QStringLiteral("--bcc") << b;
    // Made absolute, because the program that opens the file may run in another directory.
    for (const QString &a : message.attachments)
        args << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
    // Addresses never start with "-", so none passes for an option.
    args << message.to;
    return args;
}

} // namespace mrl::net
