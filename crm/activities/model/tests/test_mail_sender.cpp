// The mailing against a local SMTP sink: one letter per address, each
// filled from the row its address came from (a row without a valid address
// in the middle), one letter to all with the placeholder question, a
// refusing address that writes no history, a server that never answers,
// the desktop mail client's arguments, and the trace.

#include "crm/activities/model/MailSender.h"

#include "crm/printing/model/tests/WordFixtures.h"

#include "testing/QStringPrinter.h"
#include "testing/SmtpSink.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Drives SendOrganizMail end to end and checks what reaches the SMTP sink or the mail client
// callback, which questions are asked, which organisation codes go to the history and what the
// trace says. The fixture fills one request, template and setup, and its callbacks append to lists
// that the tests read afterwards. A test changes those members first and then sends, through
// Send() or through the overloads taking a list of letters or a function that chooses them. The
// source in the request is a plain pointer into the rows the fixture owns, so replacing the rows
// means setting the pointer again before sending. The last test stands apart and reads the mail
// setup from ini files.
std::unique_ptr<mrl::data::DataSet> Partners(const QList<QVariantList> &rows)
{
    return wordtest::Rows({"N_USER", "NAME_USER", "EMAIL_USER"}, rows);
}

// The lists told, asked, historyCodes and clientCalls are not cleared between two mailings of one
// test, so after a second one they hold the results of both.
class MailSenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows give one address, none, two in one text, and one the sink refuses. With a
        // letter per address that makes 1 + 0 + 2 + 1 = 4 letters to try, of which three arrive.
        partners = Partners({{"АЛЬФА", "ООО Альфа", "a@alfa.example.org"},
                             {"БЕТА", "ООО Бета", "нет адреса"},
                             {"ГАММА", "ООО Гамма", "c1@gamma.example.org; c2@gamma.example.org"},
                             {"ДЕЛЬТА", "ООО Дельта", "refuse@delta.example.org"}});
        // The request does not own the rows. Assigning a new set to partners destroys the old one
        // and leaves this pointer dangling until it is set again.
        request.source = partners.get();
        request.keyField = "N_USER";
        request.addressField = "EMAIL_USER";
        request.manyLetters = true;
        tpl.subject = "Прайс для <<ОРГ_КРАТКО>>";
        tpl.body = "Уважаемая <<ОРГ_ПОЛНОЕ>>!\nЦены во вложении.";
        files = {{"прайс 2027.pdf", "%PDF-1.4 x"}};
        setup.viaSmtp = true;
        setup.smtp.host = "127.0.0.1";
        setup.smtp.timeoutMs = 3000;
        setup.from = "office@firm.example.org";
        setup.addToHistory = true;
        // Both directories lie under the test's temporary directory, so a check that the
        // attachments are gone sees no files of another test.
        setup.logDir = dir.filePath("log");
        setup.attachDir = dir.filePath("files");
        // The recipient's organisation: a row of its own, found by code.
        sources.openOrganization = [this](const QString &code) -> std::unique_ptr<mrl::data::DataSet> {
            // Reads partners when called, not when set up, so it also finds rows that a test has
            // put in later. The caller owns the one-row set returned, its address is null, and an
            // unknown code gives no set at all.
            for (int row = 0; row < partners->rowCount(); ++row)
                if (partners->rowValue(row, 0).toString() == code)
                    return Partners({{code, partners->rowValue(row, 1), QVariant()}});
            return nullptr;
        };
        ui.inform = [this](const QString &m) { told << m; };
        ui.ask = [this](const QString &m) {
            asked << m;
            // Only the question about the number of addresses is exempt from answer. A test that
            // sets answer to false therefore gets past the count and says No to the placeholder
            // question.
            return m.startsWith("Подготовленно адресов") || answer; // the count is always agreed to
        };
        ui.going = [](int, int) { return true; };
        // No program is started; the argument list is kept for the test to compare.
        ui.startMailClient = [this](const QStringList &a) { clientCalls << a; };
        // The number returned stands for the rows written and ends up in the outcome's
        // historyRows. The codes pile up over the calls, while the note holds that of the last
        // call alone.
        history = [this](const QStringList &codes, const QString &note) {
            historyCodes << codes;
            historyNote = note;
            return int(codes.size());
        };
    }
    TMailOutcome Send() { return SendOrganizMail(request, tpl, files, setup, sources, ui, history); }

    QTemporaryDir dir;
    std::unique_ptr<mrl::data::DataSet> partners;
    TMailRequest request;
    TMailTemplate tpl;
    QList<std::pair<QString, QByteArray>> files;
    TMailSetup setup;
    TPrintSources sources;
    TMailUi ui;
    TMailHistory history;
    QStringList told, asked, historyCodes;
    QString historyNote;
    QList<QStringList> clientCalls;
    bool answer = true;
};

// "Послать группу": each template's letters with its own files, its own
// history rows and note; No at one template's question skips only its letters.
TEST_F(MailSenderTest, AGroupOfTemplatesSendsEachWithItsOwnFilesAndHistory)
{
    marel::testing::SmtpSink sink;
    if (!sink.start())
        GTEST_SKIP() << sink.error().toStdString();
    // The port is known only once the sink has started, so it is set here and not in SetUp.
    setup.smtp.port = sink.port();
    // Two rows with one valid address each, so that two templates sent in full make 2 x 2 = 4
    // letters.
    partners = Partners({{"АЛЬФА", "ООО Альфа", "a@alfa.example.org"}, {"ГАММА", "ООО Гамма", "c@gamma.example.org"}});
    request.source = partners.get();
    QList<std::pair<QString, QString>> notes;
    // Replaces the fixture's callback because that one keeps just the last note, and here codes
    // and note must be matched template by template.
    history = [&](const QStringList &codes, const QString &note) {
        notes.append({codes.join(","), note});
        return int(codes.size());
    };
    TMailTemplate reminder;
    reminder.subject = "Долг <<ОРГ_КРАТКО>>";
    reminder.body = "Напоминаем.";
    TMailTemplate unknown;
    // No data answers to this name, so the template raises the placeholder question, which answer
    // = false turns down.
    unknown.subject = "<<НЕТ_ТАКОЙ>>";
    answer = false;
    // The template turned down stands between the other two, which shows that a No skips its
    // letters and the mailing still goes on to the next template.
    const TMailOutcome o = SendOrganizMail(request, {{tpl, files}, {unknown, {}}, {reminder, {{"акт.pdf", "%PDF act"}}}}, setup, sources,
                                           ui, history);
    const auto got = sink.messages();
    ASSERT_EQ(got.size(), 4);
    const struct {
        const char *to, *subject, *file;
    } expected[] = {
        {"a@alfa.example.org", "Прайс для АЛЬФА", "прайс 2027.pdf"},
        {"c@gamma.example.org", "Прайс для ГАММА", "прайс 2027.pdf"},
        {"a@alfa.example.org", "Долг АЛЬФА", "акт.pdf"},
        {"c@gamma.example.org", "Долг ГАММА", "акт.pdf"},
    };
    // The order matters: all addresses of the first template come first, then all addresses of the
    // next, each with its own template's file.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].recipients, QStringList{QString::fromUtf8(expected[i].to)}) << i;
        EXPECT_EQ(got[i].subject, QString::fromUtf8(expected[i].subject)) << i;
        EXPECT_EQ(got[i].attachmentNames, QStringList{QString::fromUtf8(expected[i].file)}) << i;
    }
    EXPECT_EQ(o.letters, 4);
    // The note is the subject as the template has it, with the marker unfilled, because one note
    // serves all the organisations of that template.
    const QList<std::pair<QString, QString>> wanted{{"АЛЬФА,ГАММА", tpl.subject}, {"АЛЬФА,ГАММА", reminder.subject}};
    EXPECT_EQ(notes, wanted);
    EXPECT_EQ(o.historyRows, 4);
    EXPECT_EQ(asked.size(), 2) << "the count of addresses once, the unknown name once";
    EXPECT_TRUE(QDir(setup.attachDir).isEmpty());
}

TEST_F(MailSenderTest, EachLetterCarriesItsOwnRowAndARefusedOneWritesNoHistory)
{
    marel::testing::SmtpSink sink;
    if (!sink.start())
        GTEST_SKIP() << sink.error().toStdString();
    setup.smtp.port = sink.port();
    QStringList walked;
    // The row number counts from 0 and the total covers all rows, including the one without a
    // valid address.
    ui.walking = [&](int row, int total) { walked << QStringLiteral("%1/%2").arg(row).arg(total); };
    const TMailOutcome o = Send();
    EXPECT_EQ(walked, (QStringList{"0/4", "1/4", "2/4", "3/4"})) << "the walk over the rows shows each";
    const auto got = sink.messages();
    ASSERT_EQ(got.size(), 3);
    const struct {
        const char *to, *subject, *firstLine;
    } expected[] = {
        {"a@alfa.example.org", "Прайс для АЛЬФА", "Уважаемая ООО Альфа!"},
        {"c1@gamma.example.org", "Прайс для ГАММА", "Уважаемая ООО Гамма!"},
        {"c2@gamma.example.org", "Прайс для ГАММА", "Уважаемая ООО Гамма!"},
    };
    // The letters to c1 and c2 come from the same row, so they differ in recipient but share
    // subject and greeting.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].recipients, QStringList{QString::fromUtf8(expected[i].to)});
        EXPECT_EQ(got[i].subject, QString::fromUtf8(expected[i].subject));
        EXPECT_EQ(got[i].body.section('\n', 0, 0), QString::fromUtf8(expected[i].firstLine));
        EXPECT_EQ(got[i].attachmentNames, QStringList{"прайс 2027.pdf"});
        EXPECT_FALSE(got[i].bccHeader);
        EXPECT_EQ(got[i].defects, 0);
    }
    EXPECT_EQ(o.letters, 3);
    EXPECT_EQ(o.refused, QStringList{"refuse@delta.example.org"});
    // ГАММА received two letters yet stands here once: the history goes by organisation, not by
    // address. БЕТА had no letter at all and is missing too.
    EXPECT_EQ(historyCodes, (QStringList{"АЛЬФА", "ГАММА"})) << "no row for the refused letter";
    // Stops the test on an empty list, since calling back() on one is undefined behaviour.
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.back().contains("refuse@delta.example.org")) << told.back().toStdString();
    EXPECT_EQ(asked.size(), 1) << "the count of addresses only";
    EXPECT_TRUE(QDir(setup.attachDir).isEmpty()) << "sent files are removed";
    // The trace holds addresses, so neither the group nor others may read the file. The mask keeps
    // just those two permission bits, and both must be off.
    EXPECT_EQ(QFile::permissions(o.logPath) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());

    // The trace names the steps and the row without an address.
    const QStringList lines{"Нет верного адреса в строке 2: нет адреса", "Отправка в разных письмах",
                            "Подготовка письма a@alfa.example.org", "Подготовка письма c2@gamma.example.org",
                            "Не отправлено refuse@delta.example.org: "};
    // Lines are compared by their beginning, because the one for the refused address goes on with
    // a reason after the colon. The row number in the trace counts from 1, so БЕТА is row 2 here
    // but row 1 in the walk above.
    for (const QString &l : lines) {
        bool found = false;
        for (const QString &g : o.log)
            found = found || g.startsWith(l);
        EXPECT_TRUE(found) << l.toStdString();
    }
}

TEST_F(MailSenderTest, OneLetterToAllAsksAboutItsPlaceholdersAndGoesAsBlindCopies)
{
    marel::testing::SmtpSink sink;
    if (!sink.start())
        GTEST_SKIP() << sink.error().toStdString();
    setup.smtp.port = sink.port();
    // One letter now serves all rows and cannot be filled from any single one, which is why
    // markers in the text lead to a question.
    request.manyLetters = false;
    partners = Partners({{"АЛЬФА", "ООО Альфа", "a@alfa.example.org"}, {"ГАММА", "ООО Гамма", "c1@gamma.example.org"}});
    request.source = partners.get();
    answer = false;
    Send();
    EXPECT_TRUE(sink.messages().isEmpty()) << "No to the placeholder question sends nothing";
    // The first question is the count of addresses, the second the one about placeholders.
    ASSERT_EQ(asked.size(), 2);
    // The whole text is compared, including the order \n\r and the spaces around the names.
    // ОРГ_КРАТКО comes from the subject and ОРГ_ПОЛНОЕ from the body.
    EXPECT_EQ(asked[1], "В письме есть шаблоны, которые не были изменены:\n\r \"ОРГ_КРАТКО\" \n\r \"ОРГ_ПОЛНОЕ\" \n\r\n\rПродолжить отправку письма?");
    EXPECT_TRUE(historyCodes.isEmpty());

    answer = true;
    // With no markers left in subject or body there is nothing to ask about, and the same rows go
    // out as one letter.
    tpl.subject = "Новости";
    tpl.body = "Всем привет";
    Send();
    const auto got = sink.messages();
    ASSERT_EQ(got.size(), 1);
    // Both addresses are recipients of one message. The letter must have no Bcc header, or each
    // organisation could read the addresses of the others.
    EXPECT_EQ(got[0].recipients, (QStringList{"a@alfa.example.org", "c1@gamma.example.org"}));
    EXPECT_FALSE(got[0].bccHeader);
    EXPECT_EQ(historyCodes, (QStringList{"АЛЬФА", "ГАММА"}));
    EXPECT_EQ(historyNote, "Новости");
}

TEST_F(MailSenderTest, AServerThatNeverAnswersEndsTheMailingWithItsMessage)
{
    // Listening is enough for the connection to be made, but nothing ever writes the greeting an
    // SMTP server sends first, so the client has to run into its timeout.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    setup.smtp.port = silent.serverPort();
    // Shorter than the fixture's three seconds, since this test waits the timeout out in full.
    setup.smtp.timeoutMs = 300;
    const TMailOutcome o = Send();
    EXPECT_EQ(o.letters, 0);
    EXPECT_EQ(o.refused.size(), 1) << "the first letter; the rest are not tried";
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.back().contains("не отвечает")) << told.back().toStdString();
    // The history is written for letters that went, so a mailing that delivered none leaves no
    // codes.
    EXPECT_TRUE(historyCodes.isEmpty());
}

// The current row alone is one letter for its organisation, to every
// address of its text.
TEST_F(MailSenderTest, WithoutSendNowEachLetterGoesToTheDesktopMailClient)
{
    setup.viaSmtp = false;
    request.onlyCurrent = true;
    // Rows count from 0, so 2 is ГАММА, the row with two addresses. Although manyLetters is still
    // true, onlyCurrent makes this one call with both addresses and not two.
    partners->setCurrentRow(2);
    const TMailOutcome o = Send();
    ASSERT_EQ(clientCalls.size(), 1);
    EXPECT_TRUE(clientCalls[0].contains("--subject")) << clientCalls[0].join(' ').toStdString();
    EXPECT_TRUE(clientCalls[0].contains("Прайс для ГАММА"));
    // The addresses are the last arguments, after the options.
    EXPECT_EQ(clientCalls[0].mid(clientCalls[0].size() - 2), (QStringList{"c1@gamma.example.org", "c2@gamma.example.org"}));
    EXPECT_EQ(o.letters, 1);
    EXPECT_FALSE(QDir(setup.attachDir).isEmpty()) << "the mail client reads the files later";
    EXPECT_EQ(historyCodes, QStringList{"ГАММА"});
}

// The trace names the steps in the words of the way chosen ("MsOutlook"):
// per address and one letter, one template and a group.
TEST_F(MailSenderTest, TheTraceNamesTheStepsOfTheChosenWay)
{
    setup.viaSmtp = false;
    partners = Partners({{"АЛЬФА", "ООО Альфа", "a@alfa.example.org"}});
    request.source = partners.get();
    // Subject and body have no markers, so the placeholder question cannot add to the steps
    // compared below.
    tpl.subject = "Новости";
    tpl.body = "Текст";
    const struct {
        bool outlook, many, group;
        QStringList lines; // after the first, dated one
    } cases[] = {
        {false, true, false,
         {"Подготовка адресов", "Подготовка адресов законченна", "SelectMailTemplate", "Отправка одного письма", "Подготовка вложений",
          "InternalSend", "Отправка в разных письмах", "Подготовка письма a@alfa.example.org", "Подготовка шаблонов ",
          "Установка параметров письма", "Отправка письма"}},
        {false, false, true,
         {"Подготовка адресов", "Подготовка адресов законченна", "SelectMailTemplate", "Отправка группы писем", "Подготовка вложений",
          "InternalSend", "Установка адресов письма", "Установка темы и тела письма", "Обработка темы и тела письма", "Отправка письма",
          "Подготовка вложений", "InternalSend", "Установка адресов письма", "Установка темы и тела письма",
          "Обработка темы и тела письма", "Отправка письма"}},
        {true, true, false,
         {"Отправка через оутлук ", "Подготовка адресов ", "Подготовка адресов закончена", "SelectMailTemplate",
          "SelectMailTemplate конец", "GetNamespace('MAPI')", "Удаление вложений", "Удаление вложений законченно",
          "Сохранение вложений", "Отправка письма InternalSend", "Отправка всем в разных письмах", "Замена шаблонов a@alfa.example.org",
          "PrepareSubjectAndBodyShablon", "PrepareSubjectAndBodyShablon закончена", "Добавление вложений",
          "Отправка a@alfa.example.org", "Отправка через оутлук закончена"}},
        {true, false, false,
         {"Отправка через оутлук ", "Подготовка адресов ", "Подготовка адресов закончена", "SelectMailTemplate",
          "SelectMailTemplate конец", "GetNamespace('MAPI')", "Удаление вложений", "Удаление вложений законченно",
          "Сохранение вложений", "Отправка письма InternalSend", "Отправка всем в одном письме", "Заполнение адреса(ов)",
          "Заполнение параметров темы и тела письма", "Заполнение вложений", "Отправка", "Отправка через оутлук закончена"}},
    };
    // The lists are compared whole, trailing spaces and spelling included, and these differ
    // between the two ways. In the group case the steps from the attachments to the sending appear
    // twice, once for each of its two letters.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        setup.outlook = c.outlook;
        request.manyLetters = c.many;
        QList<TMailLetter> letters{{tpl, {}}};
        if (c.group)
            letters.append({tpl, {}});
        const TMailChoice choice{letters, c.group};
        const TMailOutcome o = SendOrganizMail(request, [&] { return choice; }, setup, sources, ui, history);
        ASSERT_FALSE(o.log.isEmpty());
        // The first line carries the time of the run, so only its beginning can be compared, and
        // mid(1) leaves it out of the list below.
        EXPECT_TRUE(o.log.front().startsWith("Начало протоколирования ... "));
        EXPECT_EQ(o.log.mid(1), c.lines);
    }
}

// The addresses are counted and agreed to before the template is chosen;
// No at the count chooses none.
TEST_F(MailSenderTest, TheAddressesAreCountedBeforeTheTemplateIsChosen)
{
    setup.viaSmtp = false;
    QStringList order;
    // Replaces the fixture's callback, so here answer also decides the count. Just the text before
    // the first colon is kept, which drops the number of addresses.
    ui.ask = [&](const QString &m) {
        order << m.section(':', 0, 0);
        return answer;
    };
    const TChooseLetters choose = [&] {
        order << "выбор шаблона";
        return TMailChoice{{{tpl, {}}}, false};
    };
    SendOrganizMail(request, choose, setup, sources, ui, history);
    // The template's markers are all filled from the rows, so no placeholder question shows up
    // between or after these two steps.
    EXPECT_EQ(order, (QStringList{"Подготовленно адресов ", "выбор шаблона"}));
    order.clear();
    answer = false;
    const TMailOutcome o = SendOrganizMail(request, choose, setup, sources, ui, history);
    EXPECT_EQ(order, QStringList{"Подготовленно адресов "});
    EXPECT_EQ(o.letters, 0);
    // The first mailing makes one call per address: a, c1, c2 and refuse, the last being an
    // address like the others when no server is there to refuse it. The second one adds none.
    EXPECT_TRUE(clientCalls.size() == 4) << "only the first mailing's letters";
}

// Sending at once needs both SMTP and From in the ini file. If either is missing, the reason comes
// back in the third argument; an empty reason means the setup can be used.
TEST(MailSetup, SendNowNeedsAHostAndASender)
{
    QTemporaryDir dir;
    const struct {
        const char *ini;
        bool ok;
    } cases[] = {
        {"[Mail]\r\nSMTP=mail.example.org\r\nPort=2525\r\nFrom=office@example.org\r\n", true},
        {"[Mail]\r\nFrom=office@example.org\r\n", false},
        {"[Mail]\r\nSMTP=mail.example.org\r\n", false},
        {"", false},
    };
    for (const auto &c : cases) {
        // The same file serves all cases. Truncate removes the text of the case before, and the
        // close below puts the bytes on disk before they are read.
        QFile f(dir.filePath("variraze.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.ini);
        f.close();
        QString why;
        const TMailSetup s = MailSetupFromIni(f.fileName(), true, why);
        EXPECT_EQ(why.isEmpty(), c.ok) << c.ini;
        if (c.ok) {
            EXPECT_EQ(s.smtp.host, "mail.example.org");
            EXPECT_EQ(s.smtp.port, 2525);
        }
        QString none;
        // When sending at once is not asked for, even an empty ini file is no error: the setup
        // just does not use SMTP, and no reason is given.
        EXPECT_FALSE(MailSetupFromIni(f.fileName(), false, none).viaSmtp);
        EXPECT_EQ(none, "");
    }
}

} // namespace
} // namespace crm
