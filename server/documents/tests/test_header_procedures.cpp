// Corrections of a saved header: the additional information with the
// server's time of day, and the header's texts and accounted flag with the
// ask of the bills' stock, contract prices and credit.

#include "server/crm/DemoCrm.h"
#include "server/documents/HeaderProcedures.h"

#include "platform/db/Logins.h"

#include "server/documents/tests/DocumentsDb.h"
#include "testing/QStringPrinter.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Catalogue.h"

namespace {

using namespace docs_testing;

// A stored date-time as "dd.MM.yyyy HH:mm:ss" on both engines; empty for NULL.
QString storedAt(const QVariant &v)
{
    // NULL and an invalid value both give an empty string, so a cleared date is compared with "".
    if (v.isNull() || !v.isValid())
        return {};
    // A value may arrive as a QDateTime or as text. Both are brought to the same ISO form, with a
    // space in place of the T, before parsing.
    QString text = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    // The first 19 characters are "yyyy-MM-dd HH:mm:ss"; cutting there drops fractions of a
    // second, which the format would not accept.
    const QDateTime at = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text that does not parse is returned as it is, so a failed comparison shows what was stored.
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : text;
}

// Gives the counterparty ORG1 a credit of 1000 and the article A1 a stock of 200 in the first
// warehouse. The limits that the cases run into are counted from these two numbers.
class HeaderProceduresTest : public DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from there, so without this test the
        // inserts would run on a half-filled database.
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT) VALUES ('ORG1', 'ООО Ромашка', 1000)");
        // Opening, closing and free quantities are set alike, so stock and ledger agree at the
        // start and freeA1() begins at "200 200".
        db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 200, KON_KOLCH = 200, REZ_KOLCH = 200 WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :s",
                  {{"s", sclad[0]}});
    }
    void TearDown() override
    {
        // The clock is shared by the process, and the one a test sets captures its loop variable
        // by reference. It must be dropped here, before another test could call it after that
        // variable is gone.
        srv::SetHeaderServerClock({});
        DocumentsDbTest::TearDown();
    }
    // A bill of Quantity of A1 (10 a unit, 200 in stock) for ORG1, accounted or not.
    int bill(double quantity, bool accounted, const QString &procedure = "INSERT_NAKL2")
    {
        // The lines are staged first and the procedure picks them up by the id stage() returns.
        // The procedure's name decides whether the same parameters make a live bill or an archived
        // one.
        mrl::db::Params p{{"unicum_tmp", stage(db(), {goodsLine(1, "A1", quantity, sclad[0], srv::KindBill)})},
                          {"type_doc", srv::KindBill}, {"date_p_por", "15.03.2026"}, {"stnd_uchet", accounted},
                          {"brieforg", "ORG1"}, {"n_plat_por", QVariant()}, {"contr_por", "K1"}};
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), procedure, p);
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_num").toInt();
    }
    // The same date is sent for OTDELDATE and SCLADDATE, so a difference between the two after
    // saving can come only from the bits in serverTime. An empty opltdate and a NULL vozvrdate
    // must both read back as no date.
    mrl::db::Params dopFarm(int id, bool archive, const QString &date, int serverTime)
    {
        return {{"unicum_num", id}, {"is_arhiv", archive},   {"otgrdate", "16.03.2026 10:20:30"},
                {"town_otpr", "Тула"}, {"station_otpr", "Тула-1"}, {"n_zd_nakl", "ЖД7"},
                {"sch_date", "17.03.2026"}, {"opltdate", ""},   {"name_tvr", "Обувь"},
                {"otdeldate", date},   {"vozvrdate", QVariant()}, {"scladdate", date},
                {"numschetpl", "СФ-1"}, {"server_time", serverTime}};
    }
    // Holds a full set of header values, since a correction sends them all; tests overwrite the
    // one they are about. In stnd, 0 means unaccounted, 1 accounted without asking, and 3
    // accounted only if stock, price and credit raise no question.
    mrl::db::Params header(int id, int stnd, const QString &contract = "K1")
    {
        return {{"unicum_num", id},  {"is_arc", false},     {"my_organiz", "Моя"},   {"l_cp1_plat", ""},
                {"l_cp2_plat", "И"}, {"cherz_kogo", "Петров"}, {"osnovanie", "Договор"}, {"numschetpl", ""},
                {"buhschetpl", ""},  {"contr_por", contract}, {"not_nal", false},     {"valutroubl", true},
                {"contrldate", "нет"}, {"vid_doc", ""},       {"stnd_uchet", stnd}};
    }
    // A saved correction answers code 0 with no text, which gives "0 " with the space at the end.
    QString answer(const mrl::db::ProcResult &r)
    {
        const mrl::db::ResultTable &t = r.resultSet();
        return t.value(0, "ANSWER_CODE").toString() + " " + t.value(0, "ANSWER_TEXT").toString();
    }
    // The text holds the balance and then the free quantity, so "200 170" means 30 of the 200 are
    // held.
    QString freeA1() { return stock("A1"); }
};

TEST_P(HeaderProceduresTest, DepartmentDatesTakeTheServersTimeOfDayOnTheTypedDay)
{
    // The clock set below is this process's.
    const mrl::db::InProcessProcedures inProcess(db());
    const struct {
        const char *clock;
        bool archive;
        // A set of bits: 1 asks for the server's time in OTDELDATE, 4 in SCLADDATE. With 4 alone
        // the first stays at midnight while the second gets 09:00:00.
        int serverTime;
        const char *otdel, *sclad;
    } cases[] = {
        // Before noon the day must not move on.
        {"09:00:00", false, 1 | 4, "20.03.2026 09:00:00", "20.03.2026 09:00:00"},
        {"15:00:00", false, 1 | 4, "20.03.2026 15:00:00", "20.03.2026 15:00:00"},
        {"09:00:00", true, 4, "20.03.2026 00:00:00", "20.03.2026 09:00:00"},
        {"15:00:00", false, 0, "20.03.2026 00:00:00", "20.03.2026 00:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 archive %2 bits %3").arg(c.clock).arg(c.archive).arg(c.serverTime).toStdString());
        const int id = bill(2, true, c.archive ? "INS_ARC_NAKL" : "INSERT_NAKL2");
        // The clock stands on 18 March and the typed day is the 20th, so the expected "20.03.2026
        // 09:00:00" needs the day from the user and only the time from the server.
        srv::SetHeaderServerClock([&] { return QDateTime(QDate(2026, 3, 18), QTime::fromString(c.clock)); });
        const mrl::db::ProcResult w = mrl::db::callProcedure(db(), "I_CORR_DOP_FARM", dopFarm(id, c.archive, "20.03.2026", c.serverTime));
        ASSERT_EQ(w.returnValue, 0);
        // The correction answers with the stored date itself. The reading procedure is then asked
        // separately, so answer and table are checked apart.
        EXPECT_EQ(storedAt(w.resultSet().value(0, "OTDELDATE")), c.otdel);
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_GET_DOP_FARM", {{"unicum_num", id}, {"is_arhiv", c.archive}});
        ASSERT_EQ(r.returnValue, 0);
        const mrl::db::ResultTable &t = r.resultSet();
        EXPECT_EQ(storedAt(t.value(0, "OTDELDATE")), c.otdel);
        EXPECT_EQ(storedAt(t.value(0, "SCLADDATE")), c.sclad);
        EXPECT_EQ(storedAt(t.value(0, "VOZVRDATE")), "");
        // A time that was typed is kept to the second, since no bit covers this field; SCH_DATE
        // below was typed without one and gets midnight.
        EXPECT_EQ(storedAt(t.value(0, "OTGRDATE")), "16.03.2026 10:20:30");
        EXPECT_EQ(storedAt(t.value(0, "SCH_DATE")), "17.03.2026 00:00:00");
        EXPECT_EQ(storedAt(t.value(0, "OPLTDATE")), "");
        EXPECT_EQ(t.value(0, "TYPE_DOC").toString(), srv::KindBill);
        EXPECT_EQ(t.value(0, "NUMSCHETPL").toString() + t.value(0, "TOWN_OTPR").toString() + t.value(0, "NAME_TVR").toString(),
                  "СФ-1ТулаОбувь");
        // The other table is not touched.
        EXPECT_EQ(mrl::db::callProcedure(db(), "I_GET_DOP_FARM", {{"unicum_num", id}, {"is_arhiv", !c.archive}}).returnValue, 7);
    }
}

TEST_P(HeaderProceduresTest, AdditionalInformationKeepsToTheLoginsRights)
{
    const int id = bill(2, true);
    // No bill has this id, and the correction answers 7 instead of raising an error.
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_CORR_DOP_FARM", dopFarm(id + 100, false, "20.03.2026", 0)).returnValue, 7);
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addClerkDenied("CorrDopInf", "Доп. информация", password);
    const QString before = rowsOf("SELECT OTDELDATE, TOWN_OTPR, NUMSCHETPL FROM SCL_NAKL");
    // The message is compared, so the exception is caught by hand. ADD_FAILURE does not throw, so
    // a call that goes through is reported and the comparison after it still runs.
    try {
        mrl::db::callProcedure(connectAs(clerk, password), "I_CORR_DOP_FARM", dopFarm(id, false, "20.03.2026", 1));
        ADD_FAILURE() << "a clerk denied CorrDopInf corrected the additional information";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Коррекция запрещена");
    }
    EXPECT_EQ(rowsOf("SELECT OTDELDATE, TOWN_OTPR, NUMSCHETPL FROM SCL_NAKL"), before);
}

TEST_P(HeaderProceduresTest, AnUnaccountedBillBecomingAccountedIsAskedAboutThenHoldsItsGoods)
{
    // A1 costs 10 a unit: 20 units make 200, within the credit, while 150 make 1500, which is 500
    // over. 250 units exceed both the free 200 and the credit, and the answer "1 A1" shows that
    // stock is asked about before credit. A contract price of 12 against the bill's 10 gives "2
    // A1".
    const struct {
        const char *name;
        double quantity;
        double contractPrice; // 0: none
        const char *answer;   // of the ask; "0 " saved
    } cases[] = {
        {"within credit and stock", 20, 0, "0 "},
        {"over the credit of 1000", 150, 0, "3 500,00"},
        {"over the free stock", 250, 0, "1 A1"},
        {"off the contract's price", 20, 12, "2 A1"},
        {"at the contract's price", 20, 10, "0 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Contract prices are cleared in each pass, otherwise the 12 of one case would also
        // question the next.
        db().exec("DELETE FROM SCL_PRIC");
        if (c.contractPrice > 0)
            db().exec("INSERT INTO SCL_PRIC (ID, COD_ARTIC, ID_SCLAD, CONTRACT, N_USER, RUB_PRICE) VALUES (1, 'A1', :s, 'K1', 'ORG1', :p)",
                      {{"s", sclad[0]}, {"p", c.contractPrice}});
        const int id = bill(c.quantity, false);
        const QString free = freeA1();
        // The 3 asks first: with a question open nothing is stored and the answer names it.
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_CORR_HEAD", header(id, 3));
        EXPECT_EQ(answer(r), c.answer);
        const bool saved = QString(c.answer) == "0 ";
        // A question holds back the whole correction. Neither the flag nor the through-whom text,
        // which raises no question itself, may be found in the table.
        EXPECT_EQ(db().scalar("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).toBool(), saved);
        EXPECT_EQ(db().scalar("SELECT CHERZ_KOGO FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).toString(),
                  saved ? "Петров" : "");
        // Only the unsaved cases must leave the free stock alone; a saved bill now holds its
        // goods.
        if (!saved) {
            EXPECT_EQ(freeA1(), free);
        }
        // Deleting the rows directly does not give back what the bill held, so the free stock is
        // set to the balance by hand. Otherwise the next case would start with less than 200.
        db().exec("DELETE FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}});
        db().exec("DELETE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}});
        db().exec("UPDATE SCL_ARTC SET REZ_KOLCH = KON_KOLCH");
    }
}

TEST_P(HeaderProceduresTest, TheAccountedFlagMovesTheFreeStockBothWays)
{
    // An unaccounted bill of 30 holds nothing, so both numbers stay at 200.
    const int id = bill(30, false);
    EXPECT_EQ(freeA1(), "200 200");
    // Confirmed over the credit (the plain call): held; freed again when unaccounted.
    db().exec("UPDATE _PARTNER SET KREDIT = 10");
    // The bill's 300 is far over the credit of 10, yet flag value 1 stores it without a question.
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_CORR_HEAD", header(id, 1)).returnValue, 0);
    // Only the free quantity falls, 200 - 30 = 170; the balance does not move, as a bill ships
    // nothing.
    EXPECT_EQ(freeA1(), "200 170");
    // The flag is kept in the header and in the lines. DISTINCT makes the two texts equal only if
    // all lines agree with the header.
    EXPECT_EQ(rowsOf("SELECT DISTINCT STND_UCHET FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}}),
              rowsOf("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}));
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_CORR_HEAD", header(id, 0)).returnValue, 0);
    EXPECT_EQ(freeA1(), "200 200");
    expectLedgerEqualsBalances();
    // A control date that is no date is stored as NULL.
    EXPECT_TRUE(db().scalar("SELECT CONTRLDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).isNull());
}

TEST_P(HeaderProceduresTest, HeaderRightsOfTheLogin)
{
    // Each row denies the clerk one right and changes one column, so a refusal can be traced to
    // that pair. Rows come in twos where it matters: the same right with a column it does not
    // guard, or a bill in another state, must be saved.
    const struct {
        const char *denied;
        const char *change;  // the column changed, or "" none
        bool paid, closed;   // the bill paid; its period closed
        const char *refusal; // empty: saved
        // The default lets rows leave this out; only the cases about accounted bills set it.
        bool accounted = false;
    } cases[] = {
        {"CORR_SCHET", "CHERZ_KOGO", false, false, "Коррекция запрещена"},
        {"CorrHeadNkl", "MY_ORGANIZ", false, false, "Коррекция запрещена"},
        {"CorrHeadNkl", "CHERZ_KOGO", false, false, ""},
        {"RshOverCred", "STND_UCHET", false, false, "Превышение кредита на 500,00 руб.!"},
        {"ChngUchNo", "STND_UCHET", false, false, "Коррекция запрещена"},
        {"Corr_CntrlSrok", "CONTRLDATE", false, false, "Коррекция запрещена"},
        {"CorrOplDoc", "OSNOVANIE", true, false, "Коррекция запрещена"},
        {"CorrOplDoc", "OSNOVANIE", false, false, ""},
        {"CORR_CLOSE", "MY_ORGANIZ", false, true, "Период закрыт! Ввод и коррекция запрещены"},
        {"CORR_CLOSE", "CHERZ_KOGO", false, true, ""},
        // A paid bill counts as any document for the closed period.
        {"CORR_CLOSE_NOTSCHET", "MY_ORGANIZ", true, true, "Период закрыт! Ввод и коррекция запрещены"},
        {"CORR_CLOSE_NOTSCHET", "MY_ORGANIZ", false, true, ""},
        {"CorrUchDoc", "MY_ORGANIZ", false, false, "Документ учитываемый. Операция запрещена", true},
        {"CorrUchDoc", "MY_ORGANIZ", false, false, ""},
        // An accounted bill with its information mark needs CorrSchInf, but for "Через кого" alone.
        {"CorrSchInf", "MY_ORGANIZ", false, false, "Коррекция запрещена", true},
        {"CorrSchInf", "CHERZ_KOGO", false, false, "", true},
        {"CorrSchInf", "MY_ORGANIZ", false, false, ""},
    };
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addClerkDenied("CorrDopInf", "Доп. информация", password);
    // Reads the first group found, so it relies on the one the clerk was put in being the only
    // group.
    const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP").toInt();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.denied) + " " + c.change);
        // An entry in SEC_ITEMS denies a right to a group. Clearing them all lifts the denial of
        // the previous pass, so only this row's right is missing.
        db().exec("DELETE FROM SEC_ITEMS");
        // Several rows use the same code, so it is removed before being inserted again.
        db().exec("DELETE FROM SECURITY WHERE COD_ID = :c", {{"c", c.denied}});
        db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, '', 'Право', 1)", {{"c", c.denied}});
        db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)", {{"c", c.denied}, {"g", group}});
        // 150 units make 1500, over the credit by the 500 that the RshOverCred case expects in its
        // message. The bill is saved unaccounted in every pass, and the next statement sets the
        // flag where a case needs it.
        const int id = bill(150, false);
        // The stored header is given the values header() sends. Whatever the case does not touch
        // then counts as unchanged and cannot set off another right's check.
        db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'Моя', L_CP2_PLAT = 'И', OSNOVANIE = 'Договор', VALUTROUBL = :t,"
                  " NOT_NAL = :f, CONTR_POR = 'K1', OPLATA_SCH = :p, STND_UCHET = :a WHERE UNICUM_NUM = :u",
                  {{"t", true}, {"f", false}, {"p", c.paid}, {"a", c.accounted}, {"u", id}});
        // Paid as the register marks it: its lines paid whole.
        if (c.paid)
            db().exec("UPDATE SCL_MOVE SET KOLC_OPL = KOLC_PREDM, SUM_OPL = SUM_PREDM WHERE UNICUM_NUM = :u", {{"u", id}});
        // Closing the warehouse up to 31 March takes in the bill's 15 March. NULL opens it again
        // for the cases that follow.
        db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s",
                  {{"d", c.closed ? QVariant(QDate(2026, 3, 31)) : QVariant()}, {"s", sclad[0]}});
        // The flag is sent as it is stored, so for an accounted bill it is no change and asks for
        // no right.
        mrl::db::Params p = header(id, c.accounted ? 1 : 0);
        // The fresh bill has no through-whom text, so the one header() sends would count as a
        // second change.
        p.insert("cherz_kogo", "");
        const QString change = c.change;
        if (change == "CHERZ_KOGO")
            p.insert("cherz_kogo", "Сидоров");
        else if (change == "MY_ORGANIZ")
            p.insert("my_organiz", "Другая");
        else if (change == "STND_UCHET")
            p.insert("stnd_uchet", 1);
        else if (change == "CONTRLDATE")
            p.insert("contrldate", "01.04.2026");
        else if (change == "OSNOVANIE")
            p.insert("osnovanie", "Счет 9");
        // CONTRLDATE is not among the columns compared. Its only case is a refusal; a saved one
        // would show no difference and would need the column added here.
        const QString before =
            rowsOf("SELECT CHERZ_KOGO, MY_ORGANIZ, STND_UCHET, OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}});
        QString refusal;
        try {
            // The clerk connects anew in each pass, after the rights were exchanged.
            mrl::db::callProcedure(connectAs(clerk, password), "I_CORR_HEAD", p);
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        // An empty text stands for a correction that was saved, so both outcomes are covered by
        // the one comparison.
        EXPECT_EQ(refusal, c.refusal);
        const QString after =
            rowsOf("SELECT CHERZ_KOGO, MY_ORGANIZ, STND_UCHET, OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}});
        if (!refusal.isEmpty())
            EXPECT_EQ(after, before);
        else
            EXPECT_NE(after, before);
    }
}

TEST_P(HeaderProceduresTest, WhereUsersKeepTheirOwnContactTypeAMarkedUnaccountedBillIsNotCorrected)
{
    // The settings row is found by login, so it has to be written for the login this test's own
    // connection uses.
    const QString login = mrl::db::LoginCatalogue(db()).currentUser();
    const struct {
        const char *what;
        // The rule applies only with SLCTSPRKTK=1 in this text. The value 0 and a missing row both
        // leave it off.
        const char *common;  // the login's section Common kept in the database
        bool accounted;
        // The mark counts whether it is already stored or only sent with this correction: "marked
        // now" has none in the table and is refused all the same.
        const char *storedInfo, *sentInfo;
        const char *change;  // the column changed besides the information mark
        const char *refusal;
    } cases[] = {
        {"marked, another firm", "SLCTSPRKTK=1", false, "И", "И", "MY_ORGANIZ", "Коррекция запрещена"},
        {"marked now", "SLCTSPRKTK=1", false, "", "И", "OSNOVANIE", "Коррекция запрещена"},
        {"through whom alone", "SLCTSPRKTK=1", false, "И", "И", "CHERZ_KOGO", ""},
        {"no mark", "SLCTSPRKTK=1", false, "", "", "MY_ORGANIZ", ""},
        {"accounted", "SLCTSPRKTK=1", true, "И", "И", "MY_ORGANIZ", ""},
        {"setting off", "SLCTSPRKTK=0\r\nAllowMinus=1", false, "И", "И", "MY_ORGANIZ", ""},
        {"no settings row", "", false, "И", "И", "MY_ORGANIZ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM SCL_CONFIG WHERE CF_USERNAME = :u", {{"u", login}});
        // An empty text inserts nothing, which makes the case of a login without settings.
        if (*c.common)
            db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'Common', :t, :u)",
                      {{"t", QString::fromUtf8(c.common)}, {"u", login}});
        const int id = bill(20, c.accounted);
        // The stored values match those header() sends, so apart from the mark only the column
        // named by the case differs.
        db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'Моя', L_CP2_PLAT = :i, OSNOVANIE = 'Договор', CHERZ_KOGO = 'Петров',"
                  " VALUTROUBL = :t, NOT_NAL = :f WHERE UNICUM_NUM = :u",
                  {{"i", QString::fromUtf8(c.storedInfo)}, {"t", true}, {"f", false}, {"u", id}});
        mrl::db::Params p = header(id, c.accounted ? 1 : 0);
        p.insert("l_cp2_plat", QString::fromUtf8(c.sentInfo));
        const QString change = c.change;
        if (change == "CHERZ_KOGO")
            p.insert("cherz_kogo", "Сидоров");
        else if (change == "MY_ORGANIZ")
            p.insert("my_organiz", "Другая");
        else
            p.insert("osnovanie", "Счет 9");
        const QString columns = "SELECT CHERZ_KOGO, MY_ORGANIZ, OSNOVANIE, L_CP2_PLAT FROM SCL_NAKL WHERE UNICUM_NUM = :u";
        const QString before = rowsOf(columns, {{"u", id}});
        QString refusal;
        try {
            mrl::db::callProcedure(db(), "I_CORR_HEAD", p);
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        if (!refusal.isEmpty())
            EXPECT_EQ(rowsOf(columns, {{"u", id}}), before);
        else
            EXPECT_NE(rowsOf(columns, {{"u", id}}), before);
        // The accounted case holds 20 units, so its rows are deleted and the free stock restored
        // before the next bill.
        db().exec("DELETE FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}});
        db().exec("DELETE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}});
        db().exec("UPDATE SCL_ARTC SET REZ_KOLCH = KON_KOLCH");
    }
}

TEST_P(HeaderProceduresTest, ALoginDeniedTheRegisterCorrectionChangesTheGroundOnly)
{
    const int id = bill(20, false);
    db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'Моя', OSNOVANIE = 'Договор' WHERE UNICUM_NUM = :u", {{"u", id}});
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addClerkDenied("CorrReestr", "Коррекция из реестра", password);
    // The correction asks for another firm and for the accounted flag besides the ground, to show
    // that both are dropped.
    mrl::db::Params p = header(id, 1);
    p.insert("my_organiz", "Другая");
    p.insert("osnovanie", "Счет 9");
    // The call succeeds: what the login may not change is passed over without an error, so the
    // caller learns of it only by reading the bill again.
    EXPECT_EQ(mrl::db::callProcedure(connectAs(clerk, password), "I_CORR_HEAD", p).returnValue, 0);
    // The through-whom text sent ("Петров") is not taken either.
    EXPECT_EQ(rowsOf("SELECT MY_ORGANIZ, OSNOVANIE, CHERZ_KOGO FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}), "Моя Счет 9 ");
    // The flag 1 that was sent is ignored as well, so no goods are held and the free stock stays
    // at 200.
    EXPECT_FALSE(db().scalar("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).toBool());
    EXPECT_EQ(freeA1(), "200 200");

    // The ground may change in the closed period too, even for a login denied it.
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('CORR_CLOSE', '', 'Право', 1)");
    // The group is copied from the existing denial, so the same clerk now lacks both rights.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'CORR_CLOSE', ptrGROUP FROM SEC_ITEMS WHERE ptrCOD = 'CorrReestr'");
    // The closed period reaches to 31 March and the bill is of the 15th, so a correction of the
    // firm would be refused here for lack of CORR_CLOSE.
    db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate(2026, 3, 31)}, {"s", sclad[0]}});
    p.insert("osnovanie", "Счет 10");
    EXPECT_EQ(mrl::db::callProcedure(connectAs(clerk, password), "I_CORR_HEAD", p).returnValue, 0);
    EXPECT_EQ(rowsOf("SELECT OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}), "Счет 10");
}

TEST_P(HeaderProceduresTest, TheCrmLinkGoesWithTheHeaderWhereTheLinkTableIs)
{
    const int id = bill(10, false);
    // The link takes its DS_FAMILY from the bill, which is why "tester" is set here and expected
    // in each link below.
    db().exec("UPDATE SCL_NAKL SET FAMILY = 'tester', MY_ORGANIZ = 'Моя' WHERE UNICUM_NUM = :u", {{"u", id}});
    // Sends a header together with a link and returns the refusal's text, empty when saved. The
    // firm is passed in so that a test can see whether the header went through with the link.
    const auto correct = [&](int crm, const char *number, bool archiveCopy, const char *org) {
        mrl::db::Params p = header(id, 0);
        p.insert("my_organiz", org);
        p.insert("crm_link", crm);
        p.insert("ds_dg_number", number);
        p.insert("ds_dg_dopnumber", "А");
        p.insert("ds_st_id", "7");
        p.insert("crm_arc_copy", archiveCopy);
        QString refusal;
        try {
            mrl::db::callProcedure(db(), "I_CORR_HEAD", p);
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        return refusal;
    };
    const auto org = [&] { return rowsOf("SELECT MY_ORGANIZ FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}); };
    const auto links = [&] {
        return rowsOf("SELECT DS_TYPE, DS_DG_NUMBER, DS_DG_DOPNUMBER, DS_ST_ID, DS_FAMILY FROM CRM_DOGOVOR_SCLDOC ORDER BY 1");
    };

    // Without the table the header is corrected all the same.
    db().exec("DROP TABLE CRM_DOGOVOR_SCLDOC");
    // With no table to write to, the link is dropped without a word and the header is saved. The
    // table must not be created on the way.
    EXPECT_EQ(correct(srv::CorrHeadCrmWrite, "12", false, "Другая"), "");
    EXPECT_EQ(org(), "Другая");
    EXPECT_FALSE(db().catalogue().tableExists("CRM_DOGOVOR_SCLDOC"));

    db().exec("CREATE TABLE CRM_DOGOVOR_SCLDOC (DS_ID int, DS_TYPE int, DS_CREATEDATE timestamp, DS_FAMILY varchar(20),"
              " DS_DG_NUMBER int, DS_DG_DOPNUMBER varchar(10), DS_ST_ID varchar(20))");
    // The links below are sent with stage 7, so that stage must exist and belong to a contract.
    db().exec("INSERT INTO CRM_STAGE (ST_ID, ST_DG_ID, ST_NUMBER) VALUES (7, :dg, 1)",
              {{"dg", srv::AddCrmContract(db(), {"ORG1", 12, "А", QDate(2026, 1, 10)})}});
    // The cases build on each other and must keep their order, each starting from the links the
    // one before it left. Writing replaces the row of type 1 instead of adding one, the archive
    // copy adds a row of type 2, and deleting takes away type 1 only.
    const struct {
        const char *name;
        int crm;
        const char *number;
        bool archiveCopy;
        const char *refusal;
        const char *links; // afterwards
    } cases[] = {
        {"written", srv::CorrHeadCrmWrite, "12", false, "", "1 12 А 7 tester"},
        {"written over", srv::CorrHeadCrmWrite, "13", false, "", "1 13 А 7 tester"},
        {"left", srv::CorrHeadCrmLeave, "99", false, "", "1 13 А 7 tester"},
        {"with the archived row", srv::CorrHeadCrmWrite, "14", true, "", "1 14 А 7 tester | 2 14 А 7 tester"},
        {"no number", srv::CorrHeadCrmWrite, "abc/1", false, "Номер договора должен быть числом: «abc/1»",
         "1 14 А 7 tester | 2 14 А 7 tester"},
        {"deleted", srv::CorrHeadCrmDelete, "", false, "", "2 14 А 7 tester"},
    };
    int step = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new firm name in each pass makes a saved header differ from the one before, so a
        // refusal that stored it anyway would be seen.
        const QString typed = QStringLiteral("Орг %1").arg(++step);
        const QString before = org();
        // The temporary QByteArray lives until the end of the full expression, so the pointer
        // stays valid throughout the call.
        EXPECT_EQ(correct(c.crm, c.number, c.archiveCopy, typed.toUtf8().constData()), c.refusal);
        EXPECT_EQ(links(), QString(c.links));
        // A refused link leaves the header as it was.
        EXPECT_EQ(org(), QString(c.refusal).isEmpty() ? typed : before);
    }

    // A link that fails to be written takes the header's correction back.
    if (isPostgres()) {
        // PostgreSQL needs a function for its trigger, while the other branch can raise the error
        // in the trigger's body. Both make the next insert of a link fail.
        db().exec("CREATE OR REPLACE FUNCTION mrl_crm_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END $$"
                  " LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER mrl_crm_fail BEFORE INSERT ON CRM_DOGOVOR_SCLDOC FOR EACH ROW EXECUTE FUNCTION mrl_crm_fail()");
    } else {
        db().exec("CREATE TRIGGER mrl_crm_fail BEFORE INSERT ON CRM_DOGOVOR_SCLDOC BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }
    const QString before = org();
    // The last case deleted the link of type 1, so this write has to insert a row and meets the
    // trigger. The message comes from the database and differs by engine, so only its presence is
    // tested.
    EXPECT_NE(correct(srv::CorrHeadCrmWrite, "15", false, "Сбой"), "");
    // Header and link are stored together or not at all: the new firm name must be gone although
    // the header itself had nothing wrong with it.
    EXPECT_EQ(org(), before);
    EXPECT_EQ(links(), "2 14 А 7 tester");
}

// An unaccounted bill taken into the accounting as far as the free stock
// covers it (A1: 200 free, A2: 10 free): whole, in part, or not at all.
TEST_P(HeaderProceduresTest, AnUnaccountedBillIsTakenIntoTheAccountingAsFarAsTheFreeStockCovers)
{
    // With 16 of A2 on the bill and 10 free, 10 go to the accounted bill for 100 and 6 stay for
    // 60, while the 30 of A1 go over whole. In the last case only 10 of 25 are covered and 15
    // stay.
    const struct {
        const char *name;
        double a1, a2;          // the bill's lines
        // Only the start is compared because the document's number follows it.
        const char *answer;     // the start of RESULT_TEXT
        const char *accounted;  // the accounted bill's lines: article quantity sum
        const char *left;       // what stays unaccounted
        const char *free;       // A1 and A2 free afterwards
    } cases[] = {
        {"covered whole", 30, 5, "Счет переведен в учитываемые: № ", "A1 30 300 | A2 5 50", "", "170 | 5"},
        {"covered in part", 30, 16, "Сформирован учитываемый счет № ", "A1 30 300 | A2 10 100", "A2 6 60", "170 | 0"},
        {"A2 alone beyond its stock", 0, 25, "Сформирован учитываемый счет № ", "A2 10 100", "A2 15 150", "200 | 0"},
    };
    const auto linesOf = [this](int id) {
        return rowsOf("SELECT NAME_PREDM, KOLC_PREDM, SUM_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT",
                      {{"u", id}});
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<srv::TStagingLine> lines;
        if (c.a1 > 0)
            lines << goodsLine(1, "A1", c.a1, sclad[0], srv::KindBill);
        lines << goodsLine(int(lines.size()) + 1, "A2", c.a2, sclad[0], srv::KindBill);
        const mrl::db::ProcResult saved = save(db(), srv::KindBill, lines, {{"stnd_uchet", false}, {"contr_por", "K1"}});
        ASSERT_EQ(saved.returnValue, 0);
        const int id = saved.output("unicum_num").toInt();
        // Taken before the split, as the two resulting bills are later required to add up to it.
        const double total = db().scalar("SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", id}}).toDouble();

        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_RZV_NEUCH", {{"unicum_num", id}});
        const QString text = r.resultSet().value(0, "RESULT_TEXT").toString();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.answer))) << text.toStdString();
        const int accounted = r.resultSet().value(0, "UNICUM_NUM").toInt();
        ASSERT_GT(accounted, 0);
        // A bill covered whole keeps its id and only changes its flag. A split returns the id of a
        // new accounted bill, and the old id keeps the remainder.
        EXPECT_EQ(accounted == id, QString(c.left).isEmpty());
        EXPECT_EQ(linesOf(accounted), c.accounted);
        EXPECT_EQ(rowsOf("SELECT DISTINCT STND_UCHET FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", accounted}}),
                  rowsOf("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", accounted}}));
        EXPECT_TRUE(db().scalar("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", accounted}}).toBool());
        if (accounted != id) {
            EXPECT_EQ(linesOf(id), c.left);
            EXPECT_FALSE(db().scalar("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).toBool());
            // Both headers add up to their lines, and together to the bill as it was.
            EXPECT_EQ(rowsOf("SELECT SUM_POR FROM SCL_NAKL WHERE UNICUM_NUM IN (:a, :b) ORDER BY UNICUM_NUM",
                             {{"a", id}, {"b", accounted}}),
                      rowsOf("SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM IN (:a, :b) GROUP BY UNICUM_NUM"
                             " ORDER BY UNICUM_NUM",
                             {{"a", id}, {"b", accounted}}));
            EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(SUM_POR) FROM SCL_NAKL WHERE UNICUM_NUM IN (:a, :b)",
                                         {{"a", id}, {"b", accounted}})
                                 .toDouble(),
                             total);
        }
        // The accounted bill is numbered in the accounted scope, its lines too.
        EXPECT_EQ(rowsOf("SELECT DISTINCT NUMDOCM_PR FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", accounted}}),
                  rowsOf("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", accounted}}));
        // The part after the first space is the free quantity: 200 - 30 = 170 for A1, and 0 for A2
        // once its 10 are taken.
        EXPECT_EQ(stock("A1").section(' ', 1) + " | " + stock("A2").section(' ', 1), c.free);
        expectLedgerEqualsBalances();
        // A split leaves two bills, so the tables are emptied whole rather than by one id, and the
        // free stock is then set back for the next case.
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        db().exec("UPDATE SCL_ARTC SET REZ_KOLCH = KON_KOLCH");
    }
}

TEST_P(HeaderProceduresTest, ABillTheFreeStockDoesNotCoverOrThatIsNoUnaccountedBillIsLeftAsItIs)
{
    // An accounted bill holds all of A2.
    ASSERT_EQ(save(db(), srv::KindBill, {goodsLine(1, "A2", 10, sclad[0], srv::KindBill)}).returnValue, 0);
    // All 10 of A2 are held by the bill above, so these 3 find nothing free and there is no part
    // to split off.
    const int short2 = save(db(), srv::KindBill, {goodsLine(1, "A2", 3, sclad[0], srv::KindBill)}, {{"stnd_uchet", false}})
                           .output("unicum_num")
                           .toInt();
    const int accounted = bill(5, true);
    // Paid and covered only in part: its payment lines keep it whole.
    const int paid = save(db(), srv::KindBill,
                          {goodsLine(1, "A1", 5, sclad[0], srv::KindBill), goodsLine(2, "A2", 3, sclad[0], srv::KindBill)},
                          {{"stnd_uchet", false}})
                         .output("unicum_num")
                         .toInt();
    // Payment is read from the lines, so marking them paid in quantity and sum makes the bill a
    // paid one.
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = KOLC_PREDM, SUM_OPL = SUM_PREDM WHERE UNICUM_NUM = :u", {{"u", paid}});
    const struct {
        int id;
        const char *answer;
    } cases[] = {
        {short2, "Нет свободного остатка. Счет остался неучитываемым"},
        {accounted, "Счет уже учитываемый"},
        {paid, "Счет оплачен: его можно перевести в учитываемые только целиком"},
        {987654, "Счет не найден"},
    };
    // Takes down flags, numbers, sums, lines and stock of all bills at once, so a change to any of
    // them by a refused call shows up in one comparison after the loop.
    const QString before = rowsOf("SELECT UNICUM_NUM, STND_UCHET, N_PLAT_POR, SUM_POR FROM SCL_NAKL ORDER BY 1") + " / "
                           + rowsOf("SELECT UNICUM_NUM, NAME_PREDM, KOLC_PREDM, STND_UCHET FROM SCL_MOVE ORDER BY 1, 2")
                           + " / " + stock("A1") + " " + stock("A2");
    for (const auto &c : cases) {
        // These refusals are answers and not errors: the text gives the reason and the id 0 says
        // that no accounted bill came of it. A missing right, further down, throws instead.
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "I_RZV_NEUCH", {{"unicum_num", c.id}});
        EXPECT_EQ(r.resultSet().value(0, "RESULT_TEXT").toString(), c.answer);
        EXPECT_EQ(r.resultSet().value(0, "UNICUM_NUM").toInt(), 0);
    }
    EXPECT_EQ(rowsOf("SELECT UNICUM_NUM, STND_UCHET, N_PLAT_POR, SUM_POR FROM SCL_NAKL ORDER BY 1") + " / "
                  + rowsOf("SELECT UNICUM_NUM, NAME_PREDM, KOLC_PREDM, STND_UCHET FROM SCL_MOVE ORDER BY 1, 2") + " / "
                  + stock("A1") + " " + stock("A2"),
              before);

    // A login denied the change of the flag is refused, the bill unchanged.
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addClerkDenied("ChngUchNo", "Перевод в учитываемые", password);
    // Five units of A1 are well within the free stock, so the bill would be taken over if the
    // login were allowed to do it.
    const int open = bill(5, false);
    QString refusal;
    try {
        mrl::db::callProcedure(connectAs(clerk, password), "I_RZV_NEUCH", {{"unicum_num", open}});
    } catch (const mrl::Error &e) {
        refusal = e.message();
    }
    EXPECT_EQ(refusal, "Коррекция запрещена");
    EXPECT_FALSE(db().scalar("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", open}}).toBool());
}

// Kept in the archive as it was, the accounted part drops the unaccounted
// mark of its suffix and keeps the bill's header texts.
TEST_P(HeaderProceduresTest, TheBillAsItWasGoesToTheArchiveAndTheAccountedPartLosesTheUnaccountedMark)
{
    // An accounted bill holds 8 of A2: 2 are free.
    ASSERT_EQ(save(db(), srv::KindBill, {goodsLine(1, "A2", 8, sclad[0], srv::KindBill)}).returnValue, 0);
    // With 2 of A2 free, the bill splits: 4 of A1 and 2 of A2 become accounted, and 1 of A2 stays
    // behind.
    const int id = save(db(), srv::KindBill,
                        {goodsLine(1, "A1", 4, sclad[0], srv::KindBill), goodsLine(2, "A2", 3, sclad[0], srv::KindBill)},
                        {{"stnd_uchet", false}, {"osnovanie", "Заказ 7"}})
                       .output("unicum_num")
                       .toInt();
    const QString mark = QStringLiteral("-1/%1").arg(sclad[0]);
    // The suffix is written after the save, directly into the table, so the procedure meets a bill
    // that already carries the mark.
    db().exec("UPDATE SCL_NAKL SET DOPN_SCHET = :x WHERE UNICUM_NUM = :u", {{"x", mark}, {"u", id}});
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db(), "I_RZV_NEUCH", {{"unicum_num", id}, {"nusch_dopn", 1}, {"need_arc", 1}, {"rub_digits", 2}, {"val_digits", 2}});
    const int accounted = r.resultSet().value(0, "UNICUM_NUM").toInt();
    ASSERT_GT(accounted, 0);
    // Equal ids would mean the bill was taken over whole, and the checks of two separate parts
    // below would not hold.
    ASSERT_NE(accounted, id);
    // The archive keeps the bill under its own id with the quantities from before the split, 4 and
    // 3, so the copy has to be made before the lines are divided.
    EXPECT_EQ(rowsOf("SELECT NAME_PREDM, KOLC_PREDM FROM SCL_ARCM WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT", {{"u", id}}),
              "A1 4 | A2 3");
    // COALESCE lets the dropped suffix be NULL or empty. An empty first column leaves the space at
    // the start of the expected text.
    EXPECT_EQ(rowsOf("SELECT COALESCE(DOPN_SCHET, ''), OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", accounted}}),
              " Заказ 7");
    // The part left behind is still unaccounted and keeps the mark.
    EXPECT_EQ(rowsOf("SELECT DOPN_SCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}), mark);
    // The columns are article, quantity and line number: the remaining line was number 2 and moves
    // up to 1 once the line of A1 has gone.
    EXPECT_EQ(rowsOf("SELECT NAME_PREDM, KOLC_PREDM, NUM_PREDMT FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT",
                     {{"u", id}}),
              "A2 1 1");
    expectLedgerEqualsBalances();
}

MAREL_DB_ENGINES(HeaderProceduresTest);

} // namespace
