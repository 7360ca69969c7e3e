/*
 * Runs a Python SMTP server as a child process and reads back the mail it accepted. start() picks
 * an interpreter, hands it the script and takes the port from its first line of output. The script
 * and messages() share only mail.jsonl in the temporary folder, one JSON object a line, parsed
 * anew on each call. Closing the child's standard input tells it to stop.
 */
#include "testing/SmtpSink.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace marel::testing {

namespace {
// Port 0 lets the system pick a free port, which is printed once the server runs. Each record is
// written and its file closed before "250 OK" is answered, so a sender that saw the acceptance
// finds the message in messages(). Attachments are decoded as latin-1, one character for each
// byte, to pass through JSON unchanged. Reading standard input keeps the script alive until that
// channel closes.
const char kSinkScript[] = R"(
import sys, json, socket, email, email.policy
from aiosmtpd.controller import Controller
out = sys.argv[1]
class Sink:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if 'refuse' in address:
            return '550 5.1.1 mailbox refused'
        envelope.rcpt_tos.append(address)
        return '250 OK'
    async def handle_DATA(self, server, session, envelope):
        m = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        body, atts, defects = '', [], len(m.defects)
        for part in m.walk():
            defects += len(part.defects)
            if part.is_multipart():
                continue
            if part.get_filename():
                atts.append({'name': part.get_filename(), 'data': part.get_payload(decode=True).decode('latin-1')})
            elif part.get_content_type() == 'text/plain':
                body = part.get_content()
        rec = {'from': envelope.mail_from, 'rcpt': envelope.rcpt_tos, 'to': str(m['to'] or ''),
               'bcc': m['bcc'] is not None, 'subject': str(m['subject'] or ''), 'body': body,
               'attachments': atts, 'defects': defects}
        with open(out, 'a', encoding='utf-8') as f:
            f.write(json.dumps(rec, ensure_ascii=False) + '\n')
        return '250 OK'
s = socket.socket()
s.bind(('127.0.0.1', 0))
port = s.getsockname()[1]
s.close()
c = Controller(Sink(), hostname='127.0.0.1', port=port)
c.start()
print(port, flush=True)
sys.stdin.read()
c.stop()
)";
} // namespace

SmtpSink::~SmtpSink()
{
    // The wait matters for order: m_dir is declared after m_process and so is destroyed first, and
    // the child should have ended before its folder goes. Killing is left for a child that has not
    // stopped within five seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool SmtpSink::start()
{
    // Debian's python3 carries python3-aiosmtpd; another python3 on PATH may not.
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        // The import is tried in a short process of its own, so a missing interpreter or module
        // moves on to the next candidate. Once a probe succeeds that python is final: if the sink
        // then fails, start() returns false without trying another.
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            continue;
        m_process.start(python, {QStringLiteral("-c"), QString::fromUtf8(kSinkScript), m_dir.filePath(QStringLiteral("mail.jsonl"))});
        // Output may arrive in pieces, so the loop waits for a whole line; it also ends when the
        // child exits or stays silent for 20 seconds.
        while (m_process.waitForReadyRead(20000))
            if (m_process.canReadLine())
                break;
        // toUInt gives 0 for an empty or non-numeric line, so 0 means no port was announced;
        // "40123" gives 40123.
        m_port = quint16(m_process.readLine().trimmed().toUInt());
        if (m_port != 0)
            return true;
        m_error = QStringLiteral("the SMTP sink did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    m_error = QStringLiteral("no python3 with aiosmtpd (apt-get install python3-aiosmtpd)");
    return false;
}

QList<SmtpSink::Message> SmtpSink::messages() const
{
    QList<Message> out;
    QFile file(m_dir.filePath(QStringLiteral("mail.jsonl")));
    // The script creates the file with the first accepted message, so until then the list is
    // empty.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    while (!file.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
        Message m;
        m.from = o.value(QStringLiteral("from")).toString();
        for (const auto &r : o.value(QStringLiteral("rcpt")).toArray())
            m.recipients << r.toString();
        m.to = o.value(QStringLiteral("to")).toString();
        m.bccHeader = o.value(QStringLiteral("bcc")).toBool();
        m.subject = o.value(QStringLiteral("subject")).toString();
        m.body = o.value(QStringLiteral("body")).toString().remove(QLatin1Char('\r'));
        for (const auto &a : o.value(QStringLiteral("attachments")).toArray()) {
            m.attachmentNames << a.toObject().value(QStringLiteral("name")).toString();
            // Undoes the script's latin-1 decoding: byte 0xE9 travelled as U+00E9 and becomes 0xE9
            // again.
            m.attachments << a.toObject().value(QStringLiteral("data")).toString().toLatin1();
        }
        m.defects = o.value(QStringLiteral("defects")).toInt();
        out << m;
    }
    return out;
}

} // namespace marel::testing
