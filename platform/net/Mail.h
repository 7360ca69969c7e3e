#pragma once
// Outgoing mail in place of the workstation's MAPI client: an RFC 5322
// message (UTF-8, attachments as MIME parts) sent through an SMTP server,
// or handed to the desktop mail client (xdg-email) for editing.
//
//   MailMessage m; m.from = "office@firm.ru"; m.to = {"buyer@shop.ru"};
//   m.subject = "Прайс"; m.body = "..."; m.attachments = {"/home/u/price.xlsx"};
//   SendSmtp({"mail.firm.ru", 25}, m);          // mrl::Error with the reason
//   QProcess::startDetached("xdg-email", XdgEmailArguments(m));

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace mrl::net {

struct MailMessage {
    QString from;
    QStringList to;
    QStringList bcc; // envelope recipients only, never a header
    QString subject;
    QString body;
    QStringList attachments; // file paths
};

// An address we put into a header or an SMTP command: a plain
// local@domain of printable ASCII without blanks, angle brackets or line breaks.
bool IsPlainMailAddress(const QString &address);

// The message text with CRLF line ends. Date and Boundary are for tests;
// by default the present moment and a random boundary. Raises mrl::Error
// when an attachment cannot be read or an address is not plain.
QByteArray BuildMailMessage(const MailMessage &message, const QDateTime &date = QDateTime(),
                            const QByteArray &boundary = QByteArray());

struct SmtpSettings {
    QString host;
    quint16 port = 25;
    QString heloName = QStringLiteral("localhost");
    int timeoutMs = 15000;
};

// One SMTP session: every address of To and Bcc is a recipient. Raises
// mrl::Error with a Russian message when the server is absent, silent or
// refuses; nothing is sent then (the session ends before DATA).
void SendSmtp(const SmtpSettings &settings, const MailMessage &message);

// The argument list of xdg-email for the message (never a shell string).
QStringList XdgEmailArguments(const MailMessage &message);

} // namespace mrl::net
