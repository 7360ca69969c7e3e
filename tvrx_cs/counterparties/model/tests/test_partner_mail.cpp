// Mailing from the counterparty register: the address test, the default
// mail parameters in the client folder and the messages as a local SMTP
// server receives them.

#include "tvrx_cs/counterparties/model/PartnerMail.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "testing/SmtpSink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

TEST(PartnerMail, AddressTest)
{
    // One semicolon may end the list, but an empty entry in the middle fails it, and so does a
    // single bad address among good ones. The domain needs a dot, and letters outside the Latin
    // alphabet are refused on both sides of the @.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"buyer@shop.ru", true},
        {" buyer@shop.ru ; boss@shop.ru; ", true},
        {"a_b-c.d@x-y.com", true},
        {"иван@почта.рф", false},
        {"ivan@shop.ru;петр@shop.ru", false},
        {"ivan petrov@shop.ru", false},
        {"ivan@shop", false},
        {"a@b", false},
        {"a@b.ru;;c@d.ru", false},
        {"a@b.ru;x.y", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidEmailList(QString::fromUtf8(c.text)), c.valid) << c.text;
    // Splitting trims each address and drops the empty piece after the last semicolon, so no mail
    // is planned for an empty recipient.
    EXPECT_EQ(SplitEmailList(QStringLiteral(" a@b.ru ; c@d.ru;")), (QStringList{"a@b.ru", "c@d.ru"}));
}

TEST(PartnerMail, ParametersInTheClientFolder)
{
    QTemporaryDir dir;
    // Files of the Windows program: other letter case, cp1251, CRLF.
    QFile body(dir.filePath(QStringLiteral("!body.TXT")));
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    body.write(mrl::codepage::toCp1251(QStringLiteral("Добрый день!\r\nПрайс во вложении.\r\n")));
    body.close();
    QFile attach(dir.filePath(QStringLiteral("!ATTACH.txt")));
    ASSERT_TRUE(attach.open(QIODevice::WriteOnly));
    // The blank line between the two paths must not become an empty attachment name.
    attach.write("/tmp/price.xlsx\r\n\r\n/tmp/terms.pdf\r\n");
    attach.close();
    TMailParams params = LoadMailParams(dir.path(), QStringLiteral("Прайс"));
    EXPECT_EQ(params.subject, QStringLiteral("Прайс"));
    // Windows line ends become single line feeds, and the last line break of the file is not part
    // of the body.
    EXPECT_EQ(params.body, QStringLiteral("Добрый день!\nПрайс во вложении."));
    EXPECT_EQ(params.attachments, (QStringList{"/tmp/price.xlsx", "/tmp/terms.pdf"}));

    // A cleared body keeps the stored file; the list is rewritten in place.
    params.body = QStringLiteral("   ");
    params.attachments = QStringList{QStringLiteral("/tmp/new.pdf")};
    SaveMailParams(dir.path(), params);
    // Still two files: saving found the stored ones despite their letter case. A second pair spelt
    // differently would leave it open which one the next load reads.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    const TMailParams again = LoadMailParams(dir.path(), QString());
    EXPECT_EQ(again.body, QStringLiteral("Добрый день!\nПрайс во вложении."));
    EXPECT_EQ(again.attachments, QStringList{"/tmp/new.pdf"});
}

class PartnerMailSink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No listening port is a fault of the machine, not of the mailing code, so the tests are
        // skipped with the reason.
        if (!m_sink.start())
            GTEST_SKIP() << m_sink.error().toStdString();
        QFile file(m_dir.filePath(QStringLiteral("Прайс-лист.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_attachment);
        file.close();
        // The line break followed by a header name would add a real Bcc header if the subject were
        // written out as it stands.
        m_params.subject = QStringLiteral("Новый прайс\r\nBcc: spy@evil.ru");
        // A line with a single dot ends the data in SMTP, so the sender has to escape it or the
        // text after it would be lost.
        m_params.body = QStringLiteral("Добрый день!\n.\nПрайс во вложении.");
        // The second file does not exist: the message must still go out with the one that does.
        m_params.attachments = QStringList{file.fileName(), m_dir.filePath(QStringLiteral("удалён.txt"))};
    }
    // The port is known only after the sink has started, so the settings are built at each call.
    mrl::net::SmtpSettings server() const { return {QStringLiteral("127.0.0.1"), m_sink.port()}; }

    marel::testing::SmtpSink m_sink;
    QTemporaryDir m_dir;
    TMailParams m_params;
    // The explicit length of 16 is needed because the data holds a zero byte, at which a plain C
    // string would end. The dot line and the 0xFF byte test that binary content arrives unchanged.
    const QByteArray m_attachment = QByteArray("code;name\r\n.\r\n\x00\xff", 16);
};

// Sends the same three addresses both ways: as three messages with one recipient each, then as one
// message whose recipients are named to the server but not in its headers.
TEST_F(PartnerMailSink, OneMessagePerAddressOrOneWithBlindCopies)
{
    const QStringList addresses{QStringLiteral("a@shop.ru"), QStringLiteral("b@shop.ru"), QStringLiteral("c@shop.ru")};
    for (bool many : {true, false}) {
        SCOPED_TRACE(many ? "many" : "one");
        // The sink keeps the messages of the first round, so the second has to look past them.
        const auto before = m_sink.messages().size();
        for (const mrl::net::MailMessage &m : PlanMailing(m_params, addresses, many, QStringLiteral("office@firm.ru")))
            mrl::net::SendSmtp(server(), m);
        const QList<marel::testing::SmtpSink::Message> got = m_sink.messages().mid(before);
        ASSERT_EQ(got.size(), many ? 3 : 1);
        for (int i = 0; i < got.size(); ++i) {
            const auto &m = got.at(i);
            // These are the recipients given to the server, not the header: in the single message
            // all three must be here although the To line names nobody.
            EXPECT_EQ(m.recipients, many ? QStringList{addresses.at(i)} : addresses);
            EXPECT_EQ(m.to, many ? addresses.at(i) : QStringLiteral("undisclosed-recipients:;"));
            EXPECT_FALSE(m.bccHeader); // neither the blind copies nor the subject's line break make one
            EXPECT_EQ(m.from, QStringLiteral("office@firm.ru"));
            // The carriage return and the line feed each become a space, hence the two spaces
            // before "Bcc:".
            EXPECT_EQ(m.subject, QStringLiteral("Новый прайс  Bcc: spy@evil.ru"));
            EXPECT_EQ(m.body.toStdString(), m_params.body.toStdString());
            // The deleted file is missing from the list, and the Cyrillic file name survives its
            // encoding in the header.
            EXPECT_EQ(m.attachmentNames, QStringList{QStringLiteral("Прайс-лист.csv")});
            ASSERT_EQ(m.attachments.size(), 1);
            EXPECT_EQ(m.attachments.first(), m_attachment);
            EXPECT_EQ(m.defects, 0);
        }
    }
}

TEST_F(PartnerMailSink, ARefusingOrAbsentServerSendsNothingAndSaysWhy)
{
    // Passing false puts both addresses into one message, so the refusal of the second decides for
    // the first as well.
    mrl::net::MailMessage refused = PlanMailing(m_params, {QStringLiteral("ok@shop.ru"), QStringLiteral("refuse@shop.ru")},
                                                false, QStringLiteral("office@firm.ru"))
                                        .first();
    try {
        mrl::net::SendSmtp(server(), refused);
        // Reached only if sending returned normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "sent";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Почтовый сервер отказал: 550"))) << e.message().toStdString();
    }
    EXPECT_TRUE(m_sink.messages().isEmpty());

    // Listening without a given port lets the system pick a free one. Closing it again leaves a
    // port number where nobody answers, so the connection fails.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    try {
        mrl::net::SendSmtp({QStringLiteral("127.0.0.1"), port, QStringLiteral("localhost"), 3000}, refused);
        ADD_FAILURE() << "sent";
    } catch (const mrl::Error &e) {
        // The text names host and port, so that a user can tell a wrong server setting from a
        // refusal by the server.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Нет связи с почтовым сервером 127.0.0.1:%1").arg(port)))
            << e.message().toStdString();
    }
    // An address that could carry a command never reaches the server.
    refused.bcc = QStringList{QStringLiteral("x@y.ru>\r\nRCPT TO:<spy@evil.ru")};
    EXPECT_THROW(mrl::net::SendSmtp(server(), refused), mrl::Error);
    // The sink is still empty after all three attempts, which shows that the exception came before
    // any message was accepted.
    EXPECT_TRUE(m_sink.messages().isEmpty());
}

} // namespace
