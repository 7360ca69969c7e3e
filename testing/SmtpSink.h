#pragma once
// A local SMTP server for mail tests: python3's aiosmtpd on 127.0.0.1 that
// keeps every message it accepts (envelope and the message as Python's
// email package reads it) and refuses recipients whose address holds
// "refuse".
//
//   SmtpSink sink;
//   if (!sink.start()) GTEST_SKIP() << sink.error();
//   SendSmtp({"127.0.0.1", sink.port()}, message);
//   sink.messages()

#include <QByteArrayList>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace marel::testing {

class SmtpSink {
public:
    struct Message {
        QString from;
        QStringList recipients; // the envelope's
        QString to;             // the header
        bool bccHeader = false;
        QString subject;
        QString body; // line ends as "\n"
        QStringList attachmentNames;
        QByteArrayList attachments;
        int defects = 0; // what the reader found wrong with the message
    };

    SmtpSink() = default;
    ~SmtpSink();
    // False (see error()) when no python3 with aiosmtpd is installed.
    bool start();
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QList<Message> messages() const;

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace marel::testing
