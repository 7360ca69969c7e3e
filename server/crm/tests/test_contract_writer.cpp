// The CRM contract writer on both engines: refusals that write nothing, the
// links of a number pair following their own contract only, the delete of
// everything hung on a contract or of nothing, one main contract per
// organisation, stages and the follow-up questions after the commit.

#include "server/crm/ContractWriter.h"
#include "server/crm/DemoCrm.h"
#include "server/crm/MainContract.h"
#include "server/documents/CrmDocLinks.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Drives srv::ContractWriter on a company database of each engine and reads the results back with
// plain SQL. SetUp seeds organisations, a currency, a user and a product; contract() supplies a
// valid set of values that a test then changes field by field. fullContract() and docLink() hang
// dependent rows on a contract, while counts() and links() flatten tables into one string, so that
// a refused write is checked by its message from refusal() and by an unchanged string. Steps
// inside a test build on the rows and counters left by earlier ones, so their order matters.
const char *const kTables[] = {"CRM_DOGOVORS",    "CRM_DOGOVOR_LINKS",  "CRM_STAGE",      "CRM_STAGE_FILES",
                               "CRM_EVENTS",      "CRM_TVR",            "CRM_OPLATA",     "CRM_DOGOVOR_FILES",
                               "TOVR_PROP_LINK",  "CRM_DOGOVOR_SCLDOC", "CRM_CONTACTS"};

class ContractWriterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // A skip or a fatal assertion inside the base SetUp only returns from that call, so the
        // state is asked for explicitly before any seeding statement uses db().
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Post takes an organisation by this code, and most tests use ПОКУП as the buyer and
        // ДРУГОЙ as the outsider. USD is the one currency added here, and XYZ and XXX serve as
        // unknown ones later.
        for (const char *code : {"ПОКУП", "ДРУГОЙ"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        user = srv::EnsureCrmDirectories(db());
        product = srv::EnsureCrmProduct(db(), "А-1", "Товар", 10);
    }
    // Each call builds a fresh writer, so nothing passes from one post to the next except through
    // the database. The user id handed over here comes back as DG_CREATE_US_ID and ST_CREATE_US_ID
    // in the stage and save tests.
    srv::ContractWriter writer() { return srv::ContractWriter(db(), user); }
    // The number is a QVariant so that a test can pass text such as 12а or a null. Status, type
    // and currency have to exist in their directories or Post refuses the whole set. The sum is
    // text with a decimal comma, "1500,5", and is stored as 1500.5.
    static QVariantMap contract(const QVariant &number, const QString &extra = {})
    {
        return {{"DG_NUMBER", number},           {"DG_DOPNUMBER", extra},       {"DG_DATE", QDate(2026, 2, 1)},
                {"DG_SD_VALUE", "Действует"},     {"DG_TD_VALUE", "Поставка"},    {"DG_SUM_RUB", "1500,5"},
                {"DG_CODVALUT", "USD"}};
    }
    // A warehouse-document link of the pair, to a document of its own.
    void docLink(int number, const QVariant &extra)
    {
        // The running count becomes the minute of DS_CREATEDATE, 10:01, 10:02 and so on, because
        // the family is the same 'tester' for every link and the time is what tells the documents
        // apart. It has to stay below 60 to give a valid QTime.
        ++docs;
        db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER, DS_DG_DOPNUMBER)"
                  " VALUES (1, :d, 'tester', :n, :x)",
                  {{"d", QDateTime(QDate(2026, 3, 1), QTime(10, docs, 0))}, {"n", number}, {"x", extra}});
    }
    // A contract with two stages, each with a file, an event, goods and a
    // payment, a file of its own, a machinery link and a document link.
    int fullContract(int number, const QString &extra, const QString &org)
    {
        // Id 0 makes Post insert a new contract; a non-zero id updates that row.
        const int dg = writer().Post(0, contract(number, extra), org).id;
        // Two rounds give each contract 2 rows in every stage-level table, against 1 in the tables
        // hung directly on the contract. Two full contracts therefore count CRM_STAGE=4 but
        // CRM_DOGOVOR_FILES=2. No contact is added, since a contact would block the deletes.
        for (int n = 1; n <= 2; ++n) {
            const int st = srv::AddCrmStage(db(), dg, n, QStringLiteral("Э%1").arg(n));
            const mrl::db::Params s{{"s", st}};
            db().exec("INSERT INTO CRM_STAGE_FILES (SF_ST_ID, SF_FILENAME) VALUES (:s, 'a.txt')", s);
            db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR) VALUES (:s, 'Звонок')", s);
            db().exec("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_SUM_RUB) VALUES (:s, 100)", s);
            srv::AddCrmGoods(db(), st, product, 2, 10, false);
        }
        db().exec("INSERT INTO CRM_DOGOVOR_FILES (DF_DG_ID, DF_FILENAME) VALUES (:d, 'd.txt')", {{"d", dg}});
        // ID_V holds the contract id as text, and TableLink says which table that id belongs to,
        // so both are needed to find the contract's machinery links.
        db().exec("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:d, 'VIN', 'DOGOVORS')", {{"d", QString::number(dg)}});
        docLink(number, extra);
        return dg;
    }
    QString counts()
    {
        // The string follows the order of kTables. Adding, removing or moving a table there
        // changes the result, and the literal strings in the delete and stage tests have to change
        // with it.
        QStringList c;
        for (const char *t : kTables)
            c << QLatin1String(t) + QLatin1Char('=') + rowsOf(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
        return c.join(QLatin1Char(' '));
    }
    // A NULL additional number prints as '-', whereas an empty string prints as nothing, so the
    // two stay distinguishable. Ordering by DS_ID keeps links in the order they were created,
    // whatever they are renumbered to.
    QString links() { return rowsOf("SELECT DS_DG_NUMBER, COALESCE(DS_DG_DOPNUMBER, '-') FROM CRM_DOGOVOR_SCLDOC ORDER BY DS_ID"); }
    // Returns the message of the mrl::Error the write throws, or an empty string when it goes
    // through, which lets a table of steps use "" for an accepted write. Exceptions of other types
    // pass on and fail the test.
    static QString refusal(const std::function<void()> &write)
    {
        try {
            write();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }

    int user = 0;
    int product = 0;
    int docs = 0;
};

TEST_P(ContractWriterTest, ARefusedPostSaysWhyAndWritesNothing)
{
    const int id = writer().Post(0, contract(5), "ПОКУП").id;
    writer().Post(0, contract(6, "Б"), "ПОКУП");
    db().exec("INSERT INTO _KONTRCT (SIGNIFIC) VALUES ('К1')");
    // Each case replaces one column of an otherwise valid 7/Б. That pair is free, so the first
    // case turns it into 6/Б, which the second contract above already holds, and the remaining
    // cases can fail only on their own column.
    const struct {
        const char *what;
        const char *column;
        QVariant value;
        const char *message;
    } cases[] = {
        {"pair taken", "DG_NUMBER", 6, "Пара полей <Номер> и <ДопНомер> должна содержать уникальную комбинацию значений."},
        {"number no integer", "DG_NUMBER", "12а", "Номер договора должен быть целым числом: «12а»"},
        {"status unknown", "DG_SD_VALUE", "Черновик", "Поле < Статус договора > должно содержать значение существующее в справочнике."},
        {"type unknown", "DG_TD_VALUE", "Аренда", "Поле < Тип договора > должно содержать значение существующее в справочнике."},
        {"currency unknown", "DG_CODVALUT", "XYZ", "Поле < Код валюты > должно содержать значение существующее в справочнике."},
        {"contract code unknown", "DG_CODE_KONTRACT", "К2", "Поле < Контракт > должно содержать значение существующее в справочнике."},
        {"no status", "DG_SD_VALUE", " ", "Поле < Статус договора > должно быть не пустым."},
        {"no number", "DG_NUMBER", QVariant(), "Поле < Номер > должно быть не пустым."},
        {"sum no number", "DG_SUM_RUB", "сто", "Сумма(руб) «сто» не число"},
    };
    // Row counts alone would miss a refused update that had already changed a column, so the full
    // contents of CRM_DOGOVORS are part of the snapshot.
    const QString before = counts() + rowsOf("SELECT * FROM CRM_DOGOVORS ORDER BY DG_ID");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap values = contract(7, "Б");
        values[QLatin1String(c.column)] = c.value;
        // The same values go through both paths, first as an insert with id 0 and then as an
        // update of contract 5. Neither may write, so the single snapshot comparison after the
        // loop covers both.
        EXPECT_EQ(refusal([&] { writer().Post(0, values, "ДРУГОЙ"); }), QString::fromUtf8(c.message));
        EXPECT_EQ(refusal([&] { writer().Post(id, values, "ПОКУП"); }), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(counts() + rowsOf("SELECT * FROM CRM_DOGOVORS ORDER BY DG_ID"), before);
    // An id that matches no row is neither inserted nor ignored: the post is refused as one for a
    // contract already deleted.
    EXPECT_EQ(refusal([&] { writer().Post(id + 100, contract(9), "ПОКУП"); }), "Договор уже удалён. Обновите список договоров.");

    // The own pair is no clash; an empty currency is NULL.
    QVariantMap same = contract(5);
    // The contract is saved again under its own number 5, so the uniqueness check has to leave out
    // the row being written. The empty text must be stored as NULL, because an empty code would
    // not be found in the currency directory.
    same["DG_CODVALUT"] = "";
    same["DG_CODE_KONTRACT"] = "К1";
    writer().Post(id, same, "ПОКУП");
    EXPECT_EQ(rowsOf("SELECT COALESCE(DG_CODVALUT, 'NULL'), DG_CODE_KONTRACT, DG_SUM_RUB FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", id}}),
              "NULL К1 1500.5");
}

TEST_P(ContractWriterTest, RenumberingAndDeletingTouchOnlyTheOwnPairsLinks)
{
    // Contracts a and b share the number 7 and differ only in the additional number, so matching
    // links by number alone would move or delete the neighbour's link too.
    const int a = writer().Post(0, contract(7, "А"), "ПОКУП").id;
    const int b = writer().Post(0, contract(7, "Б"), "ДРУГОЙ").id;
    const int none = writer().Post(0, contract(0, ""), "ДРУГОЙ").id;
    docLink(7, "А");
    docLink(7, "Б");
    docLink(0, QVariant()); // an empty additional number is NULL or ''
    // Both the contract and its link now hold NULL. SQL equality never matches NULL with NULL, so
    // the count of 1 for this contract shows that the pair comparison treats an empty additional
    // number separately.
    db().exec("UPDATE CRM_DOGOVORS SET DG_DOPNUMBER = NULL WHERE DG_ID = :id", {{"id", none}});
    EXPECT_EQ(writer().LinkedRecords(a), 1);
    EXPECT_EQ(writer().LinkedRecords(none), 1);

    // Only the number is passed, and the columns left out keep their values: the contract becomes
    // 8/А, and its link moves from 7 А to 8 А while 7 Б stays.
    writer().Post(a, {{"DG_NUMBER", 8}}, "ПОКУП");
    EXPECT_EQ(links(), "8 А | 7 Б | 0 -");
    writer().Post(none, {{"DG_NUMBER", 9}, {"DG_DOPNUMBER", "В"}}, "ДРУГОЙ");
    EXPECT_EQ(links(), "8 А | 7 Б | 9 В");
    // Both halves change at once, from 7/Б to 6/А. The link has to be found by the old pair and
    // written with the new one; 8 А has the same additional number but belongs to another
    // contract.
    writer().Post(b, {{"DG_DOPNUMBER", "А"}, {"DG_NUMBER", 6}}, "ДРУГОЙ");
    EXPECT_EQ(links(), "8 А | 6 А | 9 В");
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS ORDER BY DG_ID"), "8 А | 6 А | 9 В");

    // The delete removes the link under the current pair 6/А and the contract's row in
    // CRM_DOGOVOR_LINKS, and leaves 8 А alone.
    writer().Delete(b);
    EXPECT_EQ(links(), "8 А | 9 В");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id", {{"id", b}}), "0");
}

TEST_P(ContractWriterTest, ADeleteTakesEverythingHungOnTheContractOrNothing)
{
    // Both contracts have number 7, so the later check that "7 Б" survives also covers the choice
    // of document links by the full pair.
    const int own = fullContract(7, "А", "ПОКУП");
    const int other = fullContract(7, "Б", "ДРУГОЙ");
    const QString both = counts();
    EXPECT_EQ(both, "CRM_DOGOVORS=2 CRM_DOGOVOR_LINKS=2 CRM_STAGE=4 CRM_STAGE_FILES=4 CRM_EVENTS=4 CRM_TVR=4 CRM_OPLATA=4"
                    " CRM_DOGOVOR_FILES=2 TOVR_PROP_LINK=2 CRM_DOGOVOR_SCLDOC=2 CRM_CONTACTS=0");

    // A contact on a stage stops the delete before anything goes.
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_ST_ID, CN_DESCR) SELECT 'ПОКУП', MAX(ST_ID), 'Встреча' FROM CRM_STAGE"
              " WHERE ST_DG_ID = :d",
              {{"d", own}});
    // The contact sits on the stage with the highest id, the second one. Removing stages one after
    // another without undoing it would lose the first stage's rows before the refusal, and the
    // counts would differ.
    const QString blocked = counts();
    EXPECT_EQ(refusal([&] { writer().Delete(own); }), "Нельзя удалить этап договора.\n\rОн используется в контактах или истории.");
    EXPECT_EQ(counts(), blocked);

    db().exec("DELETE FROM CRM_CONTACTS");
    writer().Delete(own);
    // Every count is half of the earlier one, which shows that the other contract lost nothing.
    EXPECT_EQ(counts(), "CRM_DOGOVORS=1 CRM_DOGOVOR_LINKS=1 CRM_STAGE=2 CRM_STAGE_FILES=2 CRM_EVENTS=2 CRM_TVR=2 CRM_OPLATA=2"
                        " CRM_DOGOVOR_FILES=1 TOVR_PROP_LINK=1 CRM_DOGOVOR_SCLDOC=1 CRM_CONTACTS=0");
    EXPECT_EQ(rowsOf("SELECT DG_ID FROM CRM_DOGOVORS"), QString::number(other));
    EXPECT_EQ(links(), "7 Б");

    // A program that leaves stages to the CRM refuses them with its words.
    srv::ContractTexts texts = srv::CrmContractTexts();
    // The refusal texts are passed to the writer, and a filled withStages turns any stage into a
    // reason to refuse. The contract still has its two stages and no contacts, so this text is the
    // only obstacle.
    texts.withStages = "Нельзя удалить договор.Попробуйте это сделать в CRM модуле.";
    EXPECT_EQ(refusal([&] { srv::ContractWriter(db(), user, texts).Delete(other); }), texts.withStages);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_STAGE"), "2");
}

TEST_P(ContractWriterTest, AnOrganisationKeepsOneMainContract)
{
    const auto mainOf = [&](const char *org) { return srv::FindMainContract(db(), QString::fromUtf8(org)).number; };
    const auto marked = [](QVariantMap values) {
        values["DG_SPECIAL_MARKS"] = srv::kMainContractMark;
        return values;
    };
    const int first = writer().Post(0, marked(contract(1)), "ПОКУП").id;
    const int second = writer().Post(0, contract(2), "ПОКУП").id;
    writer().Post(0, marked(contract(3)), "ДРУГОЙ");
    EXPECT_EQ(mainOf("ПОКУП") + "/" + mainOf("ДРУГОЙ"), "1/3");

    // The steps run in order on the same data. Each states which contract carries the mark for the
    // buyer and for the other organisation after it, so "2/3" means contract 2 for ПОКУП and
    // contract 3 for ДРУГОЙ.
    const struct {
        const char *what;
        int id;
        QVariantMap values;
        const char *refusal;
        const char *main; // the buyer's main contract, the other's
    } steps[] = {
        {"a refused save keeps the old mark", second, marked(contract(3)),
         "Пара полей <Номер> и <ДопНомер> должна содержать уникальную комбинацию значений.", "1/3"},
        {"marking the second moves the mark", second, marked(contract(2)), "", "2/3"},
        {"a new main contract takes it again", 0, marked(contract(4)), "", "4/3"},
        {"an unmarked new one leaves the mark", 0, contract(5), "", "4/3"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // In the first step contract 2 asks for number 3, which the other organisation's contract
        // holds, so the pair is unique across organisations. The mark must still be on contract 1
        // afterwards: taking it from the old holder and saving the new one succeed or fail
        // together.
        EXPECT_EQ(refusal([&] { writer().Post(s.id, s.values, "ПОКУП"); }), QString::fromUtf8(s.refusal));
        EXPECT_EQ(mainOf("ПОКУП") + "/" + mainOf("ДРУГОЙ"), QString::fromUtf8(s.main));
        // FindMainContract returns one contract even if several were marked, so the marked rows
        // are counted directly.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                         " WHERE L.DL_PL_N_USER = 'ПОКУП' AND D.DG_SPECIAL_MARKS = 'Основной'"),
                  "1");
    }
    // Losing the mark sets the column to NULL, not to an empty string.
    EXPECT_EQ(rowsOf("SELECT COALESCE(DG_SPECIAL_MARKS, 'NULL') FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", first}}), "NULL");
}

TEST_P(ContractWriterTest, AFailingQuestionAfterTheCommitLeavesOneSavedContract)
{
    srv::ContractPost post = writer().Post(0, contract(5), "ПОКУП");
    EXPECT_TRUE(post.justInserted);
    // AfterSave runs the follow-up and hands the error back as text instead of letting it escape.
    // The contract is already saved by then, and an exception would look like a failed save.
    const QString message = srv::ContractWriter::AfterSave([] { throw mrl::Error("Карточка организации занята."); });
    EXPECT_EQ(message, "Карточка организации занята.");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "1");
    // "Сохранить" again posts the same row.
    post = writer().Post(post.id, contract(5), "ПОКУП");
    // Posting with the id returned by the first save updates that row. Posting with 0 again would
    // meet the pair check, because 5 is now taken.
    EXPECT_FALSE(post.justInserted);
    EXPECT_EQ(rowsOf("SELECT COUNT(*), MIN(DG_CREATE_US_ID) FROM CRM_DOGOVORS"), QStringLiteral("1 %1").arg(user));
    // An empty function is accepted and counts as a follow-up without a message.
    EXPECT_EQ(srv::ContractWriter::AfterSave({}), "");
}

TEST_P(ContractWriterTest, StagesAreWrittenAndDeletedWithTheirRowsUnlessContactsUseThem)
{
    // Stages 1 and 2 come with dependent rows; the third, posted below, has none, which explains
    // the uneven counts at the end.
    const int dg = fullContract(7, "", "ПОКУП");
    const QVariantMap values{{"ST_NUMBER", 3},         {"ST_SD_VALUE", "Действует"}, {"ST_DATE_BEGIN", QDate(2026, 1, 1)},
                             {"ST_DATE_END", QDate(2026, 12, 31)}, {"ST_CODE", "Э3"},   {"ST_DESCR", "Монтаж"},
                             {"ST_SUM_RUB", "250.25"}, {"ST_CODVALUT", ""}};
    const int st = writer().PostStage(0, dg, values);
    EXPECT_EQ(rowsOf("SELECT ST_DG_ID, ST_NUMBER, ST_CODE, ST_SUM_RUB, COALESCE(ST_CODVALUT, 'NULL'), ST_CREATE_US_ID FROM CRM_STAGE"
                     " WHERE ST_ID = :s",
                     {{"s", st}}),
              QStringLiteral("%1 3 Э3 250.25 NULL %2").arg(dg).arg(user));
    QVariantMap changed = values;
    // The quote and the statement inside the code must come back letter for letter, which holds
    // only if the value is bound as a parameter and not pasted into the SQL text.
    changed["ST_CODE"] = "Э3'; DELETE FROM CRM_STAGE; --";
    writer().PostStage(st, dg, changed);
    EXPECT_EQ(rowsOf("SELECT ST_CODE FROM CRM_STAGE WHERE ST_ID = :s", {{"s", st}}), "Э3'; DELETE FROM CRM_STAGE; --");
    changed["ST_CODVALUT"] = "XYZ";
    EXPECT_EQ(refusal([&] { writer().PostStage(st, dg, changed); }),
              "Поле < Код валюты > должно содержать значение существующее в справочнике.");
    EXPECT_EQ(refusal([&] { writer().PostStage(0, dg + 100, values); }), "Договор уже удалён. Обновите список договоров.");

    const int first = rowsOf("SELECT MIN(ST_ID) FROM CRM_STAGE").toInt();
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_ST_ID) VALUES ('ПОКУП', :s)", {{"s", first}});
    const QString before = counts();
    EXPECT_EQ(refusal([&] { writer().DeleteStage(first); }), "Нельзя удалить этап договора.\n\rОн используется в контактах или истории.");
    EXPECT_EQ(counts(), before);
    // An event goes alone: its payment stays, tied to no event.
    const int event = rowsOf("SELECT MIN(EV_ID) FROM CRM_EVENTS WHERE EV_ST_ID = :s", {{"s", first}}).toInt();
    // Ties each payment to the event of its own stage, so deleting one event has to clear exactly
    // one of the two references.
    db().exec("UPDATE CRM_OPLATA SET OP_EV_ID = (SELECT MIN(EV_ID) FROM CRM_EVENTS WHERE EV_ST_ID = OP_ST_ID)");
    writer().DeleteEvent(event);
    // Subtracting the first stage's id makes the result independent of the actual ids: 0 is the
    // first stage, 1 the next. The first payment has lost its event, the second still has one.
    EXPECT_EQ(rowsOf("SELECT OP_ST_ID - :s, CASE WHEN OP_EV_ID IS NULL THEN 'нет' ELSE 'есть' END FROM CRM_OPLATA ORDER BY OP_ID",
                     {{"s", first}}),
              "0 нет | 1 есть");
    // Puts an event back on the stage, so that the stage delete below again has a row of every
    // kind to remove.
    db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR) VALUES (:s, 'Звонок')", {{"s", first}});

    db().exec("DELETE FROM CRM_CONTACTS");
    writer().DeleteStage(first);
    // Of three stages two remain, and only one of them has dependent rows, hence CRM_STAGE=2
    // beside 1 in the tables below it. The rows hung on the contract itself are untouched.
    EXPECT_EQ(counts(), "CRM_DOGOVORS=1 CRM_DOGOVOR_LINKS=1 CRM_STAGE=2 CRM_STAGE_FILES=1 CRM_EVENTS=1 CRM_TVR=1 CRM_OPLATA=1"
                        " CRM_DOGOVOR_FILES=1 TOVR_PROP_LINK=1 CRM_DOGOVOR_SCLDOC=1 CRM_CONTACTS=0");
}

TEST_P(ContractWriterTest, TheKeysRefuseACodeOrCurrencyTheDirectoriesLackWhoeverWrites)
{
    const int dg = writer().Post(0, contract(5), "ПОКУП").id;
    const int st = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
    // These statements go past the writer straight to the tables, so the foreign keys alone
    // decide. NULL passes, since a foreign key does not check an empty reference.
    const struct {
        const char *sql;
        bool refused;
    } cases[] = {
        {"UPDATE CRM_DOGOVORS SET DG_CODE_KONTRACT = 'НЕТ-ТАКОГО' WHERE DG_ID = :id", true},
        {"UPDATE CRM_STAGE SET ST_CODVALUT = 'XXX' WHERE ST_ID = :st", true},
        {"UPDATE CRM_STAGE SET ST_CODVALUT = 'USD' WHERE ST_ID = :st", false},
        {"UPDATE CRM_STAGE SET ST_CODVALUT = NULL WHERE ST_ID = :st", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        bool refused = false;
        try {
            db().exec(QString::fromUtf8(c.sql), {{"id", dg}, {"st", st}});
        } catch (const mrl::db::SqlError &e) {
            // Only an error of the foreign-key kind counts as the expected refusal; a statement
            // failing for another reason does not satisfy the first two cases.
            refused = e.kind() == mrl::db::SqlError::Kind::ForeignKey;
        }
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_P(ContractWriterTest, NumbersComeFromTheCounterOfTheirYearAndOwnOrganisation)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('МОЯ', 'Моя фирма', 'Я')");
    // Stored contracts at the edges of 2026, with their own organisations.
    const struct {
        // The dates sit on the first and last second of a year to test its bounds. For own
        // organisation МОЯ in 2026 the highest number is 9/М at 23:59:59 on 31 December, while 70
        // at midnight on 1 January 2027 already belongs to the next year.
        int number;
        const char *extra;
        QDateTime date;
        const char *myOrg;
    } stored[] = {
        {40, "", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), nullptr},
        {5, "", QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "МОЯ"},
        {9, "М", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "МОЯ"},
        {12, "", QDateTime(QDate(2026, 7, 1), QTime(12, 0)), nullptr},
        {70, "", QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "МОЯ"},
    };
    for (const auto &c : stored)
        db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_DOPNUMBER, DG_DATE, DG_SD_VALUE, DG_TD_VALUE, DG_MYORG_N_USER)"
                  " VALUES (:n, :x, :d, 'Действует', 'Поставка', :o)",
                  {{"n", c.number}, {"x", QString::fromUtf8(c.extra)}, {"d", c.date},
                   {"o", c.myOrg ? QVariant(QString::fromUtf8(c.myOrg)) : QVariant()}});
    using N = srv::ContractNumbering;
    // The cases depend on their order, because each post advances a counter. Yearly 2026 starts
    // after the stored 12, giving 13 and then 14, and 2025 continues from 40 to 41. МОЯ goes from
    // 9/М to 10/М, keeping the additional number. Without an own organisation the count starts at
    // 1, although 12 is stored without one.
    const struct {
        const char *what;
        N numbering;
        QDate date;
        const char *myOrg;
        const char *taken; // number/additional number
    } cases[] = {
        {"yearly on 1 January", N::Yearly, QDate(2026, 1, 1), "", "13/"},
        {"yearly on 31 December", N::Yearly, QDate(2026, 12, 31), "", "14/"},
        {"yearly, the year before", N::Yearly, QDate(2025, 12, 31), "", "41/"},
        {"own organisation", N::ByOwnOrganisation, QDate(2026, 6, 1), "МОЯ", "10/М"},
        {"no own organisation", N::ByOwnOrganisation, QDate(2026, 6, 1), "", "1/"},
        {"no own organisation again: the counter is ahead", N::ByOwnOrganisation, QDate(2026, 6, 1), "", "2/"},
        {"own organisation, next year", N::ByOwnOrganisation, QDate(2027, 3, 1), "МОЯ", "71/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The typed 999 must not survive: with a numbering given, Post replaces it by the
        // counter's number.
        QVariantMap values = contract(999);
        values["DG_DATE"] = c.date;
        values["DG_MYORG_N_USER"] = QString::fromUtf8(c.myOrg);
        // Proposing a number only shows it and does not use it up, since the post that follows
        // must receive the same one.
        const srv::ContractNumber shown = srv::ProposeContractNumber(db(), c.numbering, c.date, QString::fromUtf8(c.myOrg));
        EXPECT_EQ(QStringLiteral("%1/%2").arg(shown.number).arg(shown.extra), QString::fromUtf8(c.taken));
        const int id = writer().Post(0, values, "ПОКУП", c.numbering).id;
        // The columns are joined by a space, so 13 with an empty additional number reads "13 " and
        // becomes "13/", the form used in the table of cases.
        EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", id}}).replace(' ', '/'),
                  QString::fromUtf8(c.taken));
    }
    // A second workstation posting while the first holds its number waits
    // for the commit and takes the next.
    QVariantMap values = contract(0);
    values["DG_DATE"] = QDate(2026, 5, 5);
    int mine = 0;
    QString theirs;
    {
        // The outer transaction keeps the first post uncommitted while the second one starts. Post
        // works inside a transaction that is already open, and its number 15 becomes final only
        // with the commit below.
        mrl::db::Transaction hold(db(), mrl::db::TxMode::Write);
        mine = writer().Post(0, values, "ПОКУП", N::Yearly).number.toInt();
        // The thread opens a connection of its own, as another workstation would. An exception
        // leaving a std::thread ends the whole program, so an error is stored in the result and
        // shows up in the comparison with "16".
        std::thread workstation([&] {
            mrl::db::ScopedConnection other(params(), QStringLiteral("CRM_SECOND"));
            try {
                theirs = srv::ContractWriter(other.db(), user).Post(0, values, "ПОКУП", N::Yearly).number.toString();
            } catch (const mrl::Error &e) {
                theirs = e.message();
            }
        });
        QThread::msleep(200); // lets the second post reach the counter
        // The commit has to come before the join: the second post waits for this transaction, and
        // joining first would leave both waiting for each other. After the join the result can be
        // read without a lock.
        hold.commit();
        workstation.join();
    }
    EXPECT_EQ(mine, 15);
    EXPECT_EQ(theirs, "16");
    // A typed number meets the pair check.
    values["DG_NUMBER"] = 16;
    // Without a numbering argument the number is taken as typed, and 16 with an empty additional
    // number was just used by the second workstation.
    EXPECT_EQ(refusal([&] { writer().Post(0, values, "ПОКУП"); }),
              "Пара полей <Номер> и <ДопНомер> должна содержать уникальную комбинацию значений.");
}

MAREL_DB_ENGINES(ContractWriterTest);

} // namespace
