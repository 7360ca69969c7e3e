// The client-bank import against a company database: a statement read by the
// example add-in and imported twice, damaged statements, the matching of
// organisations and the making of codes, and a failure in the middle.

#include "tvrx_cs/bank/model/ClientBankImport.h"
#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "server/ProcedureRegistry.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// SetUp stores the first three accounts: kOwn and kOwn2 with the mark "Я" of an own organisation,
// kSupplier with an empty mark.
const QString kOwn = "40702810000000000001";
const QString kOwn2 = "40702810000000000009";
const QString kSupplier = "40702810000000000002";
const QString kNew = "40702810000000000003";

// The fixture is in Windows-1251.
QByteArray toUtf8(const QByteArray &cp1251)
{
    QByteArray out;
    for (const char ch : cp1251) {
        // char may be signed, and a Cyrillic byte would then be negative and pass the test for
        // ASCII below.
        const auto u = quint8(ch);
        // Windows-1251 keeps А to я at C0 to FF in Unicode order, so 0xC1 becomes 0x410 + 1, the
        // letter Б. Ё and ё lie outside that run and are mapped singly. Other characters from 80
        // to BF are not covered, so the statement may hold only ASCII and Russian letters.
        const ushort code = u < 0x80 ? u : u == 0xB8 ? 0x451 : u == 0xA8 ? 0x401 : ushort(0x410 + (u - 0xC0));
        out += QString(QChar(code)).toUtf8();
    }
    return out;
}

QByteArray toCp1251(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // The reverse of toUtf8 with the same limits: б, U+0431, becomes 0xC0 + 0x21 = 0xE1.
        out += u < 0x80 ? char(u) : u == 0x451 ? char(0xB8) : u == 0x401 ? char(0xA8) : char(0xC0 + (u - 0x410));
    }
    return out;
}

// Mark: the UTF-8 byte-order mark before the text.
void writeStatement(const QString &path, const QString &text, bool utf8, bool mark = false)
{
    QFile out(path);
    // A failed ASSERT leaves only this helper, not the test that called it; it also requires the
    // helper to return void.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text reaches the disk when out is destroyed at the end of the function, so callers can
    // read the file at once.
    out.write((mark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + (utf8 ? text.toUtf8() : toCp1251(text)));
}

QString fixture(const QString &name)
{
    return marel::testing::BuildTreePath(QStringLiteral(BANK_FIXTURES "/") + name);
}

// Gives each test a company database with three partners, two of them own, and the example add-in
// in the program's add-in folder. The expected orgs() count of 4 after an import is these three
// plus one new partner.
class ClientBankImportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked again
        // before the database is used.
        if (IsSkipped())
            return;
        srv::installProcedures();
        RegisterProgramAddInTypes();
        addOrg("МОЯ", "ООО Моя фирма", kOwn, "Я");
        addOrg("МОЯ2", "ООО Моя вторая фирма", kOwn2, "Я");
        addOrg("ПОСТ", "ООО Поставщик", kSupplier, "");
        QDir().mkpath(ProgramAddInFolder());
        const QString library = ProgramAddInFolder() + "libexample.so";
        // QFile::copy does not overwrite, so a copy left by an earlier test has to go first.
        QFile::remove(library);
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(EXAMPLE_ADDIN), library));
    }

    void addOrg(const QString &code, const QString &name, const QString &account, const QString &mark)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, SCT_B_USER, MY_ORGANIZ) VALUES (:c, :n, :a, :m)",
                  {{"c", code}, {"n", name}, {"a", account}, {"m", mark}});
    }

    // The orders of Statement as the example add-in reads them.
    std::vector<TMyRow> read(const QString &statement)
    {
        // The example add-in takes the statement's path as its init data, in UTF-8. Window 0 means
        // there is no parent.
        return ReadClientBankStatement(
            TAddInCollectionItem::Create(statement.toUtf8(), kClientBankAddInType, "Выписка", "libexample.so"),
            TAddInFolders(), 0);
    }

    TBankImportResult import(const std::vector<TMyRow> &rows, const QVariant &warehouse = {})
    {
        return ImportClientBankRows(db(), rows, warehouse, m_log.path() + "/myorgan.txt");
    }
    int payments() { return db().scalar("SELECT COUNT(*) FROM SCL_PLAT").toInt(); }
    int requisites() { return db().scalar("SELECT COUNT(*) FROM SCL_ADDP").toInt(); }
    int orgs() { return db().scalar("SELECT COUNT(*) FROM _PARTNER").toInt(); }

    QTemporaryDir m_log;
};

TEST_P(ClientBankImportTest, AStatementImportedTwiceIsWrittenOnce)
{
    const std::vector<TMyRow> rows = read(fixture("statement.txt"));
    // The seven orders account for all counts below: 4 incoming, 2 outgoing and 1 ignored.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].number, "101");
    EXPECT_EQ(rows[0].date, QDateTime(QDate(2005, 3, 1), QTime(0, 0)));
    // Sums are in units of 1/10000 rouble: 15005000 is the 1500.5 found in SUM_POR further down.
    EXPECT_EQ(rows[0].sum, 15005000);
    EXPECT_EQ(rows[2].sum, 3102500); // "310,25"
    // This is 12.3456, so all four decimals must survive the reading.
    EXPECT_EQ(rows[5].sum, 123456);
    EXPECT_EQ(rows[0].purpose, "Оплата по счёту 7");
    EXPECT_EQ(rows[0].payerKpp, "770101001");
    EXPECT_EQ(rows[0].receiverCorrAccount, "30101810200000000593");
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_EQ(rows[2].kind, 0);

    const TBankImportResult first = import(rows, 2);
    EXPECT_EQ(first.ignored, 1);
    EXPECT_EQ(first.added, 1); // the new partner once, though it is in two orders
    EXPECT_EQ(first.incoming, 4);
    EXPECT_EQ(first.outgoing, 2);
    EXPECT_TRUE(first.summary.contains("Строка 4 игнорируется - нет \"моих организаций\""));
    EXPECT_EQ(first.summary.last(), "  приходных платежных поручений -       4\r\n"
                                    "  расходных платежных поручений -       2");
    EXPECT_EQ(payments(), 6);
    EXPECT_EQ(requisites(), 6);
    EXPECT_EQ(orgs(), 4);
    // The code is the first 8 characters of the name in upper case, the blank included, while
    // NAMEP_USER keeps the name as written.
    EXPECT_EQ(db().scalar("SELECT NAMEP_USER FROM _PARTNER WHERE N_USER = 'ООО НОВЫ'").toString(), "ООО Новый партнёр");

    // Reads one column of the payment with the given number. The inner join makes a payment
    // without its SCL_ADDP row look missing, so each check also proves that the requisites were
    // written.
    const auto payment = [&](int number, const char *column) {
        return db().scalar(QStringLiteral("SELECT P.%1 FROM SCL_PLAT P JOIN SCL_ADDP A ON A.UNICUM_PLT = P.UNICUM_PLT"
                                          " WHERE P.N_PLAT_POR = :n ORDER BY P.UNICUM_PLT")
                               .arg(QString::fromLatin1(column)),
                           {{"n", number}});
    };
    EXPECT_EQ(payment(101, "TYPE_POR").toBool(), true);
    EXPECT_EQ(payment(101, "ORG_PREDM").toString(), "ПОСТ");
    EXPECT_DOUBLE_EQ(payment(101, "SUM_POR").toDouble(), 1500.5);
    EXPECT_EQ(payment(101, "ID_SCLAD").toInt(), 2);
    EXPECT_EQ(payment(102, "TYPE_POR").toBool(), false);
    EXPECT_EQ(payment(102, "ORG_PREDM").toString(), "ООО НОВЫ");
    // Between two own firms: outgoing in the count and in the row, the
    // receiver the counterparty.
    EXPECT_EQ(payment(105, "TYPE_POR").toBool(), false);
    EXPECT_EQ(payment(105, "ORG_PREDM").toString(), "МОЯ2");
    EXPECT_EQ(payment(105, "L_NAME_POR").toString(), "ООО Моя вторая фирма");
    // "А-15" is no whole number, so the payment is stored under number 1 and the real number moves
    // into the purpose.
    EXPECT_EQ(payment(1, "OSNOVANIE").toString(), "Правильный номер документа А-15 Оплата без номера");
    // A payer without a name: its account is its name and code, and it is not registered.
    EXPECT_EQ(payment(107, "ORG_PREDM").toString(), "40817810");
    EXPECT_EQ(payment(107, "L_NAME_POR").toString(), "40817810500000000077");
    EXPECT_EQ(db().scalar("SELECT PSTEL_POR FROM SCL_ADDP WHERE N_PLAT_POR = 101").toBool(), true);
    EXPECT_EQ(db().scalar("SELECT PSTEL_POR FROM SCL_ADDP WHERE N_PLAT_POR = 103").toBool(), false);
    EXPECT_EQ(db().scalar("SELECT KPP_Plat FROM SCL_ADDP WHERE N_PLAT_POR = 101").toString(), "770101001");
    EXPECT_TRUE(QFile(m_log.path() + "/myorgan.txt").size() > 0);

    const TBankImportResult second = import(read(fixture("statement.txt")), 2);
    // The six payments come back as duplicates, the order without a stored number among them. Row
    // 4 is ignored again and not counted here, and the new partner is now found in the register,
    // so nothing is added.
    EXPECT_EQ(second.repeated, 6);
    EXPECT_EQ(second.incoming + second.outgoing + second.added, 0);
    EXPECT_TRUE(second.summary.contains("Строка 6 уже импортирована ранее - пропущена"));
    EXPECT_EQ(payments(), 6);
    EXPECT_EQ(requisites(), 6);
    EXPECT_EQ(orgs(), 4);
}

TEST_P(ClientBankImportTest, ADamagedStatementIsRefusedWithTheAddInsTextAndWritesNothing)
{
    QFile f(fixture("statement.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Decoded to a QString so that the cases can replace Russian text. The file is opened without
    // the Text flag, which keeps the \r\n that some of the replaced strings contain.
    const QString good = QString::fromUtf8(toUtf8(f.readAll()));
    // 71680 bytes, above the 65536 a line may have.
    const QByteArray longLine(70 * 1024, 'x');
    // Each case replaces from with to in the good statement; an empty from leaves the text alone,
    // so that only the encoding written differs from the one declared. In message, %1 stands for
    // the statement's path. The line numbers depend on the fixture, so a line added to it shifts
    // them.
    const struct {
        const char *what;
        QString from, to;
        bool utf8; // the statement written in UTF-8 instead of Windows-1251
        const char *message;
    } cases[] = {
        {"missing sum", "Сумма=20000\r\n", "", false, "В документе 2 (строка 29) нет поля Сумма"},
        {"sum that does not parse", "Сумма=20000", "Сумма=20 000", false, "Неверная сумма \"20 000\" в документе 2 (строка 32)"},
        {"date that does not parse", "Дата=03.03.2005", "Дата=3 марта", false, "Неверная дата \"3 марта\" в документе 3 (строка 52)"},
        {"day the month lacks", "Дата=03.03.2005", "Дата=31.02.2024", false, "Неверная дата \"31.02.2024\" в документе 3 (строка 52)"},
        {"29 February of a common year", "Дата=02.03.2005", "Дата=29.02.2023", false, "Неверная дата \"29.02.2023\" в документе 2 (строка 31)"},
        {"31 April", "Дата=01.03.2005", "Дата=31.04.2005", false, "Неверная дата \"31.04.2005\" в документе 1 (строка 10)"},
        {"line without an end", "Отправитель=", "Отправитель=" + QString::fromLatin1(longLine), false,
         "Строка 4 файла %1 длиннее 65536 байт: это не выписка в формате 1CClientBankExchange"},
        {"UTF-8 with no word of its encoding", "Кодировка=Windows\r\n", "", true,
         "В выписке %1 не прочитано ни одного документа в кодировке Windows-1251, а в кодировке UTF-8 документы в "
         "ней есть: укажите в её заголовке строку \"Кодировка=UTF-8\""},
        {"UTF-8 that says it is Windows-1251", "", "", true,
         "В выписке %1 не прочитано ни одного документа в кодировке Windows-1251, а в кодировке UTF-8 документы в "
         "ней есть: укажите в её заголовке строку \"Кодировка=UTF-8\""},
        {"Windows-1251 that says it is UTF-8", "Кодировка=Windows", "Кодировка=UTF-8", false,
         "В выписке %1 не прочитано ни одного документа в кодировке UTF-8, а в кодировке Windows-1251 документы в "
         "ней есть: укажите в её заголовке строку \"Кодировка=Windows\""},
        {"not a statement", "1CClientBankExchange", "Выписка", false,
         "Файл %1 не является выпиской в формате 1CClientBankExchange"},
    };
    QTemporaryDir dir;
    const QString path = dir.path() + "/damaged.txt";
    for (const auto &c : cases) {
        QString damaged = good;
        if (!c.from.isEmpty())
            damaged.replace(c.from, c.to);
        writeStatement(path, damaged, c.utf8);
        try {
            read(path);
            // Reached only when read raised nothing, which is the failure here.
            ADD_FAILURE() << c.what;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message).replace("%1", path)) << c.what;
        }
    }
    EXPECT_EQ(payments(), 0);

    // Statements that read: UTF-8 saying so, with or without the mark, and
    // the last day of February in a leap year.
    const struct {
        const char *what;
        QString text;
        bool utf8, mark;
    } readable[] = {
        {"UTF-8 saying so", QString(good).replace("Кодировка=Windows", "Кодировка=UTF-8"), true, false},
        {"UTF-8 with its mark", QString(good).replace("Кодировка=Windows\r\n", ""), true, true},
        {"UTF-8 with its mark, saying Windows", good, true, true},
        {"29 February 2024", QString(good).replace("Дата=01.03.2005", "Дата=29.02.2024"), false, false},
        {"no line end after the last line", good.trimmed(), false, false},
    };
    for (const auto &c : readable) {
        // The byte-order mark outranks the header: with it a statement reads as UTF-8 even if its
        // header says Windows.
        writeStatement(path, c.text, c.utf8, c.mark);
        std::vector<TMyRow> rows;
        try {
            rows = read(path);
        } catch (const mrl::Error &e) {
            ADD_FAILURE() << c.what << ": " << e.what();
            continue;
        }
        ASSERT_EQ(rows.size(), 7u) << c.what;
        // Seven orders alone would not prove the right encoding, so a name with Russian letters, ё
        // included, is compared too.
        EXPECT_EQ(rows[1].receiverName, "ООО Новый партнёр") << c.what;
    }
    // The path still holds the last case, the statement without a final line end; its last order
    // must not be lost.
    EXPECT_EQ(read(path).back().number, "107");
    writeStatement(path, QString(good).replace("Дата=01.03.2005", "Дата=29.02.2024"), false);
    EXPECT_EQ(read(path).front().date, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST_P(ClientBankImportTest, AFailureInTheMiddleLeavesNothingAndAnUnwritableLogKeepsTheImport)
{
    // Every candidate code of the new partner is taken.
    for (int i = -1; i < 100; ++i)
        addOrg(i < 0 ? "ООО НОВЫ" : "ООО НО" + QString::asprintf("%02d", i), "x", "", "");
    // All 101 candidates are now stored: ООО НОВЫ from the turn with -1, then ООО НО00 to ООО
    // НО99.
    const int before = orgs();
    std::vector<TMyRow> rows = read(fixture("statement.txt"));
    try {
        import(rows);
        ADD_FAILURE() << "imported";
    } catch (const mrl::Error &e) {
        // The error arises while the rows are being collected, after the first order was already
        // prepared, yet it carries the same ending as a failure in the database.
        EXPECT_EQ(e.message(), "Нет возможности создать код для \"ООО Новый партнёр\"\nИзменения в базе отменены");
    }
    EXPECT_EQ(payments(), 0);
    EXPECT_EQ(orgs(), before);

    // Removes the second and third orders. Five remain, one of which is ignored, hence the 4
    // payments below.
    rows.erase(rows.begin() + 1, rows.begin() + 3); // the orders of the new partner
    // The folder does not exist, so the log cannot be opened, and this happens after the payments
    // were stored.
    const TBankImportResult r = ImportClientBankRows(db(), rows, {}, m_log.path() + "/no/such/folder/myorgan.txt");
    EXPECT_EQ(payments(), 4);
    ASSERT_GE(r.summary.size(), 2);
    EXPECT_TRUE(r.summary.join('\n').contains("Не удалось записать протокол поиска в файл")) << r.summary.join('\n').toStdString();
    // An empty warehouse must arrive as null, not as 0.
    EXPECT_TRUE(db().scalar("SELECT ID_SCLAD FROM SCL_PLAT WHERE N_PLAT_POR = 101").isNull());
}

TEST_P(ClientBankImportTest, NumbersComeFromTheCounterNotFromTheLargestStored)
{
    import(read(fixture("statement.txt")));
    const int largest = db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt();
    // The requisites go before the payment whose UNICUM_PLT they carry.
    db().exec("DELETE FROM SCL_ADDP WHERE UNICUM_PLT = :u", {{"u", largest}});
    db().exec("DELETE FROM SCL_PLAT WHERE UNICUM_PLT = :u", {{"u", largest}});
    // The deleted payment's number is not handed out again.
    import(read(fixture("statement.txt")));
    // The second import stores only the deleted payment, as the other five are duplicates.
    // Expecting exactly largest + 1 also checks that the skipped duplicates used up no numbers.
    EXPECT_EQ(db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt(), largest + 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_PLAT WHERE UNICUM_PLT = :u", {{"u", largest}}).toInt(), 0);
}

TEST_P(ClientBankImportTest, OrganisationsAreFoundByAccountAndCodesMadeFree)
{
    addOrg("Б1", "Банк один", "111", "");
    addOrg("Б2", "Банк два", "111", "");
    addOrg("А0", "Своя", "222", "Я");
    addOrg("Я9", "Чужая", "222", "");
    // For 222 the own А0 sorts before Я9, so the later row must not replace it; for 111 each row
    // replaces the one before.
    const struct {
        const char *account;
        bool found, own;
        const char *code;
    } cases[] = {
        {"111", true, false, "Б2"}, // none own: the last
        {"222", true, true, "А0"},  // the own one wins
        {"333", false, false, ""},
    };
    for (const auto &c : cases) {
        QStringList log;
        const TOrgFound f = FindOrgByAccount(db(), c.account, log);
        EXPECT_EQ(f.found, c.found) << c.account;
        EXPECT_EQ(f.own, c.own) << c.account;
        EXPECT_EQ(f.code, QString::fromUtf8(c.code)) << c.account;
        // The separator closes the log entry even when nothing was found.
        EXPECT_EQ(log.last(), "==============================");
    }

    addOrg("РОМАШКА", "", "", "");
    addOrg("РОМАШК00", "", "", "");
    // РОМАШКА and РОМАШК00 are taken, so the next code is РОМАШК01. The cut after 8 characters may
    // leave a blank at the end, as in "ЛЮТИК И ", and a shorter name is used whole.
    const struct {
        const char *name;
        const char *code;
    } codes[] = {{"ромашка", "РОМАШК01"}, {"Лютик и компания", "ЛЮТИК И "}, {"Ёж", "ЁЖ"}};
    for (const auto &c : codes)
        EXPECT_EQ(MakeOrgCode(db(), QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

MAREL_DB_ENGINES(ClientBankImportTest);

// Needs no company database: the empty list is answered before the default Database is queried,
// and the path "unused" is never opened.
TEST(ClientBankEmptyTest, AnEmptyStatementSaysSoAndWritesNothing)
{
    const TBankImportResult r = ImportClientBankRows(mrl::db::Database(), {}, {}, "unused");
    EXPECT_EQ(r.summary, QStringList{"Список пуст"});
}

} // namespace
} // namespace tvrx::test
