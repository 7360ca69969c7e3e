// MarelCRM's mailing of 1,000 per-address letters (three placeholders, one
// attachment, history on) to a local SMTP sink, beside the same 1,000
// message texts sent by a bare client: a QTcpSocket loop, one session per
// letter as the mailing holds. Also: a template's "##" table of 1,000 rows.
//
//   bench_crm_mail     (needs python3 with aiosmtpd)

#include "bench/BenchCompany.h"

#include "crm/activities/model/MailSender.h"
#include "crm/printing/model/WordTemplate.h"
#include "crm/printing/model/tests/WordFixtures.h"

#include "platform/net/Mail.h"
#include "testing/SmtpSink.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Both the number of letters and the number of goods rows in the "##" table, so changing it
// resizes the two measurements together.
constexpr int kLetters = 1000;

// Each inner list must follow the field order given here: code, name, address. The same three
// fields serve the whole recipient list and the one-row sets handed out per organisation.
std::unique_ptr<mrl::data::DataSet> rows(const QList<QVariantList> &values)
{
    return crm::wordtest::Rows({QStringLiteral("N_USER"), QStringLiteral("NAME_USER"), QStringLiteral("EMAIL_USER")}, values);
}

// A document with a "##" table filled from 1,000 goods rows.
void goodsTable()
{
    QList<QVariantList> goods;
    // TV_SUM_RUB runs from 10.5 to 1009.5, so the column adds up to 510,000.
    for (int i = 0; i < kLetters; ++i)
        goods.append({QStringLiteral("А-%1").arg(i), QStringLiteral("Товар номер %1").arg(i), 10.5 + i});
    const auto ds = crm::wordtest::Rows({QStringLiteral("PR_ARTICUL"), QStringLiteral("PR_NAME"), QStringLiteral("TV_SUM_RUB")}, goods);
    // Three rows: the heading, the pattern row that begins with "##", and a total row whose
    // formula names the pattern's sum column. The XML is built once, so making it stays out of the
    // timing.
    const QByteArray xml = crm::wordtest::DocumentXml(
        crm::wordtest::Table({{QStringLiteral("№"), QStringLiteral("Товар"), QStringLiteral("Сумма")},
                         {QStringLiteral("##НПП"), QStringLiteral("ТВР_НАЗВАНИЕ"), QStringLiteral("ТВР_СУММАРУБ")},
                         {QStringLiteral("Итого"), QString(), QStringLiteral("=СУММА(ТВР_СУММАРУБ,*,1)")}}));
    qsizetype size = 0;
    // messages is new in each run, so no run appends to another's list; size keeps the length from
    // the last run.
    const double seconds = bench::BestSeconds([&] {
        QStringList messages;
        size = crm::FillWordDocumentXml(xml, {ds.get()}, crm::TPrintSources{}, messages).size();
    });
    std::printf("\"##\" table      %8d rows  filled %8.2f ms  (%lld bytes of document.xml)\n", kLetters, seconds * 1000,
                static_cast<long long>(size));
}

// One session of the bare client: false when the server refused a step.
bool bareSession(quint16 port, const QString &from, const QString &to, const QByteArray &message)
{
    // The socket is used through blocking waits, without an event loop, and each wait gives up
    // after 5 seconds. Being local, it is closed on every return path.
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(5000))
        return false;
    // Reads one whole reply, which may span several lines: "250-SIZE" has '-' as its fourth
    // character and is followed by more, "250 OK" ends the reply. The last line's first digit
    // decides: 2 for done, 3 for go on, as in the 354 that answers DATA.
    const auto reply = [&s] {
        QByteArray line;
        do {
            while (!s.canReadLine())
                if (!s.waitForReadyRead(5000))
                    return false;
            line = s.readLine();
        } while (line.size() > 3 && line[3] == '-');
        return line.startsWith('2') || line.startsWith('3');
    };
    const auto say = [&](const QByteArray &command) {
        s.write(command + "\r\n");
        return reply();
    };
    // The first reply() takes the server's greeting, which comes before any command. The && chain
    // stops at the first refusal. "\r\n." here and the "\r\n" added by say form the line with a
    // single dot that ends DATA.
    return reply() && say("EHLO localhost") && say("MAIL FROM:<" + from.toUtf8() + ">") && say("RCPT TO:<" + to.toUtf8() + ">")
        && say("DATA") && say(message + "\r\n.") && say("QUIT");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    marel::testing::SmtpSink sink;
    if (!sink.start()) {
        std::fprintf(stderr, "no local SMTP sink: %s\n", qPrintable(sink.error()));
        return 1;
    }
    QList<QVariantList> values;
    // i = 7 gives the code "К00007" and the name "ООО Клиент 7". The codes are all different,
    // which byCode relies on to map each one to a single index.
    for (int i = 0; i < kLetters; ++i)
        values.append({QStringLiteral("К%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("ООО Клиент %1").arg(i),
                       QStringLiteral("buyer%1@shop.example.org").arg(i)});
    const std::unique_ptr<mrl::data::DataSet> partners = rows(values);
    QHash<QString, int> byCode;
    for (int i = 0; i < kLetters; ++i)
        byCode.insert(values[i][0].toString(), i);

    // Holds the mailing's log and attachment folders and the bare client's file; it is deleted
    // with its contents when main returns.
    QTemporaryDir dir;
    crm::TMailRequest request;
    // A plain pointer: partners keeps ownership and has to outlive the mailing.
    request.source = partners.get();
    request.keyField = QStringLiteral("N_USER");
    request.addressField = QStringLiteral("EMAIL_USER");
    request.manyLetters = true;
    crm::TMailTemplate tpl;
    tpl.subject = QStringLiteral("Прайс для <<ОРГ_КРАТКО>>");
    tpl.body = QStringLiteral("Уважаемая <<ОРГ_ПОЛНОЕ>>!\r\nЦены для <<ОРГ_КРАТКО>> во вложении.\r\n");
    const QList<std::pair<QString, QByteArray>> files{{QStringLiteral("прайс.pdf"), QByteArray(20 * 1024, 'p')}};
    crm::TMailSetup setup;
    setup.viaSmtp = true;
    setup.smtp.host = QStringLiteral("127.0.0.1");
    setup.smtp.port = sink.port();
    setup.from = QStringLiteral("office@firm.example.org");
    setup.addToHistory = true;
    setup.logDir = dir.filePath(QStringLiteral("log"));
    setup.attachDir = dir.filePath(QStringLiteral("files"));
    crm::TPrintSources sources;
    // Hands out a fresh one-row set per call, found through the hash instead of a scan of 1,000
    // rows. It captures values and byCode by reference, so both must stay alive and unchanged
    // while letters are sent.
    sources.openOrganization = [&](const QString &code) {
        const QVariantList &r = values[byCode.value(code)];
        return rows({{r[0], r[1], QVariant()}});
    };
    crm::TMailUi ui;
    // The callbacks answer at once, so no time is spent waiting for a person.
    ui.inform = [](const QString &) {};
    ui.ask = [](const QString &) { return true; };
    ui.going = [](int, int) { return true; };
    int historyRows = 0;
    // The count is assigned, not added up, so after repeated runs it still describes one call and
    // can be compared with kLetters.
    const crm::TMailHistory history = [&](const QStringList &codes, const QString &) { return historyRows = int(codes.size()); };

    int letters = 0;
    const double mailing = bench::BestSeconds(
        [&] { letters = crm::SendOrganizMail(request, tpl, files, setup, sources, ui, history).letters; }, 3);
    if (letters != kLetters || historyRows != kLetters)
        std::fprintf(stderr, "the mailing sent %d letters, wrote %d history rows\n", letters, historyRows);

    // The same texts, filled and built once outside the timing.
    QFile attachment(dir.filePath(QStringLiteral("прайс.pdf")));
    // The bare client's message takes its attachment by file name, so the bytes must be on disk,
    // and the file closed, before the messages are built.
    attachment.open(QIODevice::WriteOnly);
    attachment.write(files[0].second);
    attachment.close();
    QList<QByteArray> texts;
    for (int i = 0; i < kLetters; ++i) {
        mrl::net::MailMessage m;
        m.from = setup.from;
        m.to = {values[i][2].toString()};
        m.subject = QStringLiteral("Прайс для ") + values[i][0].toString();
        // Both values go in with one arg call, so text from the name is not searched for
        // placeholders.
        m.body = QStringLiteral("Уважаемая %1!\r\nЦены для %2 во вложении.\r\n").arg(values[i][1].toString(), values[i][0].toString());
        m.attachments = {attachment.fileName()};
        texts << mrl::net::BuildMailMessage(m);
    }
    int bareSent = 0;
    const double bare = bench::BestSeconds(
        [&] {
            // Reset in each run because the loop adds to it; otherwise the check below would see
            // the sum of all runs.
            bareSent = 0;
            for (int i = 0; i < kLetters; ++i)
                bareSent += bareSession(sink.port(), setup.from, values[i][2].toString(), texts[i]) ? 1 : 0;
        },
        3);
    if (bareSent != kLetters)
        std::fprintf(stderr, "the bare client sent %d letters\n", bareSent);
    bench::ReportAgainstBare("per-address letters", mailing, bare, kLetters, 2.0);
    goodsTable();
    return 0;
}
