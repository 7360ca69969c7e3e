// What a plain login may write on the server, whatever program it connects
// with: the tables of its own work (documents, lines, payments, staging,
// reservations, reference books), the warehouse columns of that work and
// its own rows of the settings; never what configures the other users. The
// grants come from the schema's declarations whenever it is applied.

#include "server/payments/tests/PaymentsDb.h"

#include "Schema/SchemaCreate.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace pay_testing;
using mrl::db::Database;
using mrl::db::SqlError;

// Holds two plain logins and a connection opened as the first. db() stays the fixture's own
// connection: tests prepare and read data through it and try the rights through sellerDb.
class LoginRightsTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        installLogins();
        // addLogin returns the name to use from here on; queries take it from the member and do
        // not spell out "seller".
        seller = addLogin(QStringLiteral("seller"), password);
        other = addLogin(QStringLiteral("supervisor"), password);
        // Connecting as the seller makes the server itself judge his statements by his own rights.
        sellerDb = connectAs(seller, password);
    }

    // Runs Sql as the seller: the server must refuse it, or (where a login
    // sees rows it may not write) change no row; Check reads the same before
    // and after.
    void expectRefused(const char *what, const QString &sql, const QString &check, const mrl::db::Params &params = {})
    {
        SCOPED_TRACE(what);
        const QString before = rowsOf(check);
        try {
            // exec returns the number of changed rows. PostgreSQL refuses in two ways: a missing
            // privilege raises an error, while a row policy hides the rows from UPDATE and DELETE,
            // which then succeed with 0 rows.
            EXPECT_EQ(sellerDb.exec(sql, params), 0) << "a plain login wrote it";
        } catch (const SqlError &e) {
            // Only a denial counts as a refusal; a misspelt column or a broken constraint must not
            // pass for one.
            EXPECT_EQ(e.kind(), SqlError::Kind::AccessDenied) << e.engineMessage().toStdString();
            EXPECT_TRUE(e.message().startsWith("Недостаточно прав")) << e.message().toStdString();
        }
        // Read through the fixture's connection, which does not depend on what the seller is
        // allowed to see.
        EXPECT_EQ(rowsOf(check), before);
    }

    // Shared by the logins the tests make, so that connectAs can be called for each of them.
    const QString password = QStringLiteral("Пароль-1");
    QString seller, other;
    Database sellerDb;
};

// The rows are set up first through the fixture's connection, then the seller tries to change them
// one statement at a time. The rows matter: an UPDATE that finds nothing to change also reports 0
// rows and would look like a refusal. At the end a login made later is first refused, then made an
// administrator, and carries out two of the same changes.
TEST_P(LoginRightsTest, TheServerRefusesAPlainLoginWhatConfiguresOtherUsers)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps no rights of its own: whoever writes the file bypasses them";
    // What the administrators set up: a pushed default, the configured
    // add-ins, a common section, another login's own rows, a counter.
    db().exec("INSERT INTO nastr_values (defaultconf, INFO) VALUES (1, '[Common]')");
    db().exec("INSERT INTO nastr_item (sect, keyini) VALUES ('Common', 'x')");
    // SCL_CONFIG holds shared rows and personal ones together: the first two name no login, the
    // third belongs to the other login. Rights on the table as a whole cannot tell them apart, so
    // the refusals below depend on the row.
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES"
              " (22, 'Настроенные модули расширения', 'admins', NULL), (1, 'NEW_SECUR', 'A=1', NULL),"
              " (1, 'GRID', 'W=1', :other)",
              {{"other", other}});
    db().exec("INSERT INTO scl_tabscl (username, tablename, fieldname, displaywidth) VALUES (:o, 'T', 'F', 10)",
              {{"o", other}});
    // Goes through the procedure so that the counter row has the form the program itself gives it.
    mrl::db::callProcedure(db(), "I_SET_LAST_NUMBER", {{"type_doc", "Р"}, {"neuch", "U"}, {"my_org", ""},
                                                       {"id_sclad", sclad[0]}, {"mode", 1}, {"number", 500}});
    // The three queries used repeatedly as checks are ordered, so that the same rows give the same
    // text before and after an attempt.
    const QString config = "SELECT CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME FROM SCL_CONFIG ORDER BY CF_ID";
    const QString warehouse = "SELECT ID_SCLAD, D_1, N_5, ptrScladGroup FROM SCLAD_R ORDER BY ID_SCLAD";
    const QString counters = "SELECT TYPE_DOC, NEUCH, ID_SCLAD, NEXT_NUMBER FROM SCL_NUMCOUNTER ORDER BY 1, 2, 3";
    const mrl::db::Params addInFolder{{"info", "[AddIns]\r\nFolder=/tmp/x\r\n"}};

    expectRefused("a pushed default", "INSERT INTO nastr_values (defaultconf, INFO) VALUES (1, :info)",
                  "SELECT defaultconf, INFO FROM nastr_values", addInFolder);
    // Changing an existing row needs another right than adding one, so both are tried.
    expectRefused("the pushed default changed", "UPDATE nastr_values SET INFO = :info",
                  "SELECT defaultconf, INFO FROM nastr_values", addInFolder);
    expectRefused("a managed key", "INSERT INTO nastr_item (sect, keyini) VALUES ('AddIns', 'Folder')",
                  "SELECT sect, keyini FROM nastr_item");
    // The seller may update rows of this table that carry his name, but this one carries none.
    expectRefused("the configured add-ins", "UPDATE SCL_CONFIG SET CF_UST = 'mine' WHERE CF_TYPE = 22", config);
    expectRefused("add-ins configured anew",
                  "INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME)"
                  " VALUES (22, 'Настроенные модули расширения', 'mine', NULL)",
                  config);
    expectRefused("a common section", "DELETE FROM SCL_CONFIG WHERE CF_DESCR = 'NEW_SECUR'", config);
    // An empty name is not NULL, so a rule that looked for NULL alone would let this row in as
    // somebody's own.
    expectRefused("a common section that names nobody",
                  "INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'DOP_RASH', 'A=1', '')",
                  config);
    expectRefused("a row in another login's name",
                  "INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'GRID', 'W=2', :o)",
                  config, {{"o", other}});
    // The changed row would carry the seller's name and so look like his own. The old owner has to
    // be checked as well as the new one.
    expectRefused("another login's row given away", "UPDATE SCL_CONFIG SET CF_USERNAME = :me WHERE CF_USERNAME = :o",
                  config, {{"me", seller}, {"o", other}});
    // Has no WHERE on purpose: the table holds only the other login's row, and it has to keep its
    // width.
    expectRefused("another login's grid layout", "UPDATE scl_tabscl SET displaywidth = 1",
                  "SELECT username, displaywidth FROM scl_tabscl");
    // Refused by column, not by table: the same login may change a warehouse's name and some other
    // columns, as APlainLoginsOwnWorkRuns shows.
    expectRefused("the closed period reopened", "UPDATE SCLAD_R SET D_1 = NULL", warehouse);
    expectRefused("the numbering of a warehouse", "UPDATE SCLAD_R SET N_5 = 0", warehouse);
    // A plain login adds a warehouse through B_CHECK_SCLAD; an INSERT of his own that also fills
    // N_2 and D_2 is refused.
    expectRefused("a warehouse begun with its own settings", "INSERT INTO SCLAD_R (NAME_SCLAD, N_2, D_2) VALUES ('Новый', 1103, :d)",
                  warehouse, {{"d", QDate(2026, 12, 1)}});
    expectRefused("a warehouse marked as closing", "UPDATE SCLAD_R SET PERIOD_RUN = 'x'", warehouse);
    // A second counter row beside the existing one would be another way to change the numbering
    // without touching the row already there.
    expectRefused("a counter set anew", "INSERT INTO SCL_NUMCOUNTER (TYPE_DOC, NEUCH, MY_ORG, ID_SCLAD, NEXT_NUMBER)"
                                        " VALUES ('С', 'U', '', 0, 1)",
                  counters);
    expectRefused("a counter dropped", "DELETE FROM SCL_NUMCOUNTER", counters);
    expectRefused("a warehouse dropped", "DELETE FROM SCLAD_R", warehouse);
    expectRefused("a warehouse group", "INSERT INTO ScladGroup (grpDescr) VALUES ('Мои')",
                  "SELECT COUNT(*) FROM ScladGroup");
    expectRefused("the report catalogue", "DELETE FROM FR_REPORTS", "SELECT COUNT(*) FROM FR_REPORTS");
    expectRefused("the report menus", "INSERT INTO FR_MENU (IDITEM, IDPLACE) VALUES (1, 1)", "SELECT COUNT(*) FROM FR_MENU");
    expectRefused("the document templates", "DELETE FROM Inn_Templ", "SELECT COUNT(*) FROM Inn_Templ");
    expectRefused("the rights", "DELETE FROM SEC_ITEMS", "SELECT COUNT(*) FROM SEC_ITEMS");
    // This table and the next hold the rights themselves; whoever could write them could widen his
    // own.
    expectRefused("who writes which table", "DELETE FROM MRL_TABLE_ACCESS", "SELECT COUNT(*) FROM MRL_TABLE_ACCESS");
    // The statement would mark every listed login as an administrator, the seller included.
    expectRefused("the logins' list", "UPDATE MRL_ROLES SET ADMINS = TRUE", "SELECT NAME, ADMINS FROM MRL_ROLES ORDER BY 1");

    // A login made later is just as plain.
    const QString late = addLogin(QStringLiteral("late"), password);
    // Shows that the limits do not depend on the login having existed when the rights were set up.
    EXPECT_THROW(connectAs(late, password).exec("UPDATE SCLAD_R SET D_1 = NULL"), SqlError);
    // An administrator writes them: his group is a member of the administrators' role.
    const QString admins = addRole(QStringLiteral("admins"), {late});
    mrl::db::LoginCatalogue(db()).setRoleAdministrators(admins, true);
    // Connects anew after the change of role. Exactly one row of type 22 is there: the one set up
    // above, the seller's attempt to add a second having been refused.
    EXPECT_EQ(connectAs(late, password).exec("UPDATE SCL_CONFIG SET CF_UST = 'new' WHERE CF_TYPE = 22"), 1);
    // Limited to one warehouse, so one changed row is expected.
    EXPECT_EQ(connectAs(late, password).exec("UPDATE SCLAD_R SET D_1 = NULL WHERE ID_SCLAD = :s", {{"s", sclad[0]}}), 1);
}

// What the procedures decide a plain login cannot write with any SQL tool:
// balances, prices, the stock test and credit switches, documents and their
// lines, payments, counters, reservations, the period's and the exchange's
// state. The same changes made by the procedures (on the procedure server)
// are stored, and a procedure's write that the login's rights do not reach
// is refused there too; an administrator's call makes it.
TEST_P(LoginRightsTest, WhatTheProceduresDecideOnlyTheProcedureServerWrites)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps no rights of its own";
    // Gives the statements below a document and its line to act on. It is saved through the
    // fixture's connection, so it is not the seller's own.
    const mrl::db::ProcResult saved = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])});
    ASSERT_EQ(saved.returnValue, 0);
    const int doc = saved.output("unicum_num").toInt();
    const QString goods = "SELECT COD_ARTIC, KON_KOLCH, CENA_ARTIC FROM SCL_ARTC ORDER BY 1, ID_SCLAD";
    // Taken after the save, so the text already includes its effect on the balance.
    const QString before = rowsOf(goods);
    const struct {
        const char *what;
        const char *sql;
    } writes[] = {
        {"a balance", "UPDATE SCL_ARTC SET KON_KOLCH = KON_KOLCH + 1000"},
        {"a price", "UPDATE SCL_ARTC SET CENA_ARTIC = 1"},
        {"the stock test of an article", "UPDATE SCL_ARTC SET CHECK_SAVE = FALSE"},
        {"the accounting price", "UPDATE SCL_ARTC SET UCHET_CENA = 0"},
        {"the stock test of a kind", "UPDATE TIP_TOVR SET CHECK_SAVE = FALSE"},
        {"a credit", "UPDATE _PARTNER SET KREDIT = 1e12"},
        {"a new partner's credit", "INSERT INTO _PARTNER (N_USER, NAME_USER, KREDIT) VALUES (99999, 'x', 1e12)"},
        {"an extra price", "UPDATE SCL_PRIC SET RUB_PRICE = 1"},
        {"a lot's balance", "UPDATE SCL_SROK SET OSTATOK = OSTATOK + 1000"},
        {"a lot's accounting price", "UPDATE SCL_SROK SET N3 = 0"},
        {"a payment", "INSERT INTO SCL_PLAT (UNICUM_PLT, SUM_POR) VALUES (99999, 1e9)"},
        {"a payment line", "INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT) VALUES (99999, 99999)"},
        {"a document's sum", "UPDATE SCL_NAKL SET SUM_POR = 0"},
        {"a document paid", "UPDATE SCL_NAKL SET OPLATA_SCH = TRUE"},
        {"a document's date", "UPDATE SCL_NAKL SET DATE_P_POR = CURRENT_DATE - 400"},
        {"another's document taken over", "UPDATE SCL_NAKL SET FAMILY = CAST(session_user AS VARCHAR)"},
        {"a line paid whole", "UPDATE SCL_MOVE SET KOLC_OPL = KOLC_PREDM"},
        {"another's lines", "DELETE FROM SCL_MOVE"},
        {"a document", "DELETE FROM SCL_NAKL"},
        {"the correction record", "DELETE FROM SCL_NAKL_CORR"},
        {"an id counter", "UPDATE MRL_COUNTERS SET CNT_VALUE = 0"},
        {"a payment counter", "DELETE FROM NSF_ORG"},
        {"a number counter", "DELETE FROM SCL_NUMCOUNTER"},
        {"archived lines", "DELETE FROM SCL_ARCM"},
        {"an archived document", "DELETE FROM SCL_ARCN"},
        {"a document's requisites", "DELETE FROM SCL_ADDN"},
        {"a payment order's requisites", "DELETE FROM SCL_ADDP"},
        {"staged lines", "DELETE FROM TMP_MOVE"},
        {"an expense invoice's link", "DELETE FROM SCL_LINK"},
        {"a reservation", "DELETE FROM SCL_NR"},
        {"a bill's reservation", "DELETE FROM SCL_NS"},
        {"a period carried", "DELETE FROM PERIOD_CARRY"},
        {"a period closed", "DELETE FROM PERIOD_CLOSE"},
        {"a cash register's sales", "DELETE FROM SCL_ECR_SALE"},
        {"a received document's origin", "DELETE FROM EXCH_ORIGIN"},
        {"a receipt taken", "DELETE FROM EXCH_POS_TAKEN"},
    };
    // Stricter than expectRefused: each statement has to raise an error, and 0 changed rows is a
    // failure. PostgreSQL checks the privileges of a statement before it looks for rows, so a
    // DELETE on an empty table is refused as well.
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        try {
            sellerDb.exec(QString::fromUtf8(w.sql));
            ADD_FAILURE() << "a plain login wrote it";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::AccessDenied) << e.engineMessage().toStdString();
        }
    }
    EXPECT_EQ(rowsOf(goods), before);
    // The document saved above is still there after the attempts to delete it and its lines.
    EXPECT_EQ(count("SCL_NAKL"), 1);
    // What stays the logins': the rest of an article, a partner, a kind.
    EXPECT_EQ(sellerDb.exec("UPDATE SCL_ARTC SET NAME_ARTIC = NAME_ARTIC || '' WHERE COD_ARTIC = 'A1'"), 2);
    // Assigning a column to itself still counts as a change of each row, so the result equals the
    // size of the table while the data stays as it was.
    EXPECT_EQ(sellerDb.exec("UPDATE TIP_TOVR SET SHOW_OSTATOK = SHOW_OSTATOK"), count("TIP_TOVR"));

    // Through the procedures the seller's save, payment and deletion are stored.
    const mrl::db::ProcResult his = save(sellerDb, srv::KindOutgoing, {goodsLine(1, "A1", 3, sclad[0])});
    ASSERT_EQ(his.returnValue, 0);
    // The stock begins at 100 in both figures: the first save took 2 and this one 3, which leaves
    // 95.
    EXPECT_EQ(stock("A1"), "95 95");
    // The payment has to name the goods line it pays, and RECNO is given out during the save, so
    // it is read back here.
    const qint64 line =
        db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", his.output("unicum_num")}}).toLongLong();
    // Pays the whole quantity of 3.
    EXPECT_EQ(pay(sellerDb, {paidLine(1, line, "A1", 3, sclad[0])}).returnValue, 0);
    expectPaidEqualsPayments();
    // Deletes the first document, the one the seller did not save, by the same login whose plain
    // DELETE was refused above.
    EXPECT_EQ(mrl::db::callProcedure(sellerDb, "I_DELETE_NAKL", {{"unicum_num", doc}}).returnValue, 0);
    // Two documents less the deleted one: the seller's paid document remains.
    EXPECT_EQ(count("SCL_NAKL"), 1);
    // Run after the deletion, so the quantity it gives back is part of the comparison.
    expectLedgerEqualsBalances();

    // A procedure that writes what only administrators write.
    const QString counters = "SELECT TYPE_DOC, NEUCH, NEXT_NUMBER FROM SCL_NUMCOUNTER ORDER BY 1, 2";
    // The seller and the administrator call with the same arguments, so that the different outcome
    // can come only from the login.
    const mrl::db::Params counter{{"type_doc", "Р"}, {"neuch", "U"}, {"my_org", ""},
                                  {"id_sclad", sclad[0]}, {"mode", 1}, {"number", 700}};
    const QString rights = "SELECT ptrCOD, ptrGROUP FROM SEC_ITEMS ORDER BY 1, 2";
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('InpOldDate', '', 'Прошлой датой', 1)");
    // Makes a role and a SEC_GROUP row of the same name, and reads back the GROUP_ID by which
    // SEC_ITEMS refers to the group.
    const auto group = [this](const QString &base) {
        const QString role = addRole(base);
        db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
        return db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
    };
    const int source = group(QStringLiteral("sellers")), copied = group(QStringLiteral("cashiers"));
    // Only the source group has the right; the other begins with none, so a successful copy has to
    // change SEC_ITEMS.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES ('InpOldDate', :g)", {{"g", source}});
    const mrl::db::Params copy{{"sourgroup", source}, {"destgroup", copied}, {"flagdel", 1}};
    const QString countersBefore = rowsOf(counters), rightsBefore = rowsOf(rights);
    // Both procedures exist for the seller and he may call them; what stops them is that the
    // tables they write are closed to him. The texts taken just before show that nothing was left
    // half written.
    EXPECT_THROW(mrl::db::callProcedure(sellerDb, "I_SET_LAST_NUMBER", counter), SqlError);
    EXPECT_THROW(mrl::db::callProcedure(sellerDb, "COPYFUNCGROUP", copy), SqlError);
    EXPECT_EQ(rowsOf(counters), countersBefore);
    EXPECT_EQ(rowsOf(rights), rightsBefore);
    const QString admin = addLogin(QStringLiteral("boss"), password);
    mrl::db::LoginCatalogue(db()).setRoleAdministrators(addRole(QStringLiteral("bosses"), {admin}), true);
    // Opened after the role became the administrators', so that the connection works with the new
    // membership.
    Database adminDb = connectAs(admin, password);
    mrl::db::callProcedure(adminDb, "I_SET_LAST_NUMBER", counter);
    // The counter is the only row: neither the refused call nor the seller's save left another.
    EXPECT_EQ(rowsOf(counters), "Р U 700");
    mrl::db::callProcedure(adminDb, "COPYFUNCGROUP", copy);
    // Only asks that the copy changed something; which rows it wrote is not examined here.
    EXPECT_NE(rowsOf(rights), rightsBefore);
}

// The seller's day: a document saved with the warehouse's counter, paid,
// reserved against, corrected in the warehouse list, a unit added to the
// reference book, the document deleted; his own settings rows (the
// settings sections have their own test).
TEST_P(LoginRightsTest, APlainLoginsOwnWorkRuns)
{
    // The warehouse numbers its non-accounted invoices with the others: series " ".
    mrl::db::callProcedure(db(), "I_SET_LAST_NUMBER", {{"type_doc", "Р"}, {"neuch", " "}, {"my_org", ""},
                                                       {"id_sclad", sclad[0]}, {"mode", 1}, {"number", 500}});
    // There is no skip in this test: the seller's ordinary work has to run on SQLite too, although
    // the rights themselves are tested on PostgreSQL alone.
    const mrl::db::ProcResult saved =
        save(sellerDb, srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])}, {{"sclad", sclad[0]}});
    ASSERT_EQ(saved.returnValue, 0);
    const int doc = saved.output("unicum_num").toInt();
    // 100 less the 2 sold.
    EXPECT_EQ(stock("A1"), "98 98");
    // The counter holds the next number to give out: it was set to 500, the document took that,
    // and 501 is left.
    EXPECT_EQ(rowsOf("SELECT NEXT_NUMBER FROM SCL_NUMCOUNTER"), "501") << "the save took no number of the counter";
    EXPECT_EQ(rowsOf("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}), "500");

    // Read through the seller's own connection, which also shows that he can see the lines of his
    // document.
    const qint64 line = sellerDb.scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}}).toLongLong();
    EXPECT_EQ(pay(sellerDb, {paidLine(1, line, "A1", 2, sclad[0])}).returnValue, 0);
    expectPaidEqualsPayments();

    // The procedure returns an id for the computer's name, and the reservation below is kept under
    // that id, not under the login.
    const int workstation =
        mrl::db::callProcedure(sellerDb, "A_TR_GET_USERID", {{"CompName", "seller-pc"}}).output("UserID").toInt();
    mrl::db::callProcedure(sellerDb, "A_TR_GET_NR", {{"UserID", workstation}, {"ID_SCLAD", sclad[0]}, {"Artic", "A1"},
                                                     {"Amount", 3.0}, {"CriticalValue", 10.0}});
    // The reservation has its own row with the 3 asked for, apart from the quantity already sold.
    EXPECT_EQ(rowsOf("SELECT RN_Artic, RN_Amount FROM SCL_NR WHERE UserID = :u", {{"u", workstation}}), "A1 3");

    // These columns of SCLAD_R are open to a plain login, while D_1, N_5 and PERIOD_RUN in the
    // same table are refused in the first test.
    EXPECT_EQ(sellerDb.exec("UPDATE SCLAD_R SET NAME_SCLAD = 'Главный', N_8 = 2, C_1 = 'Иванов' WHERE ID_SCLAD = :s",
                            {{"s", sclad[0]}}),
              1);
    // The way a plain login adds a warehouse: by name, through the procedure.
    mrl::db::callProcedure(sellerDb, "B_CHECK_SCLAD", {{"NAME_SCLAD", "Новый"}, {"BNEW", true}});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCLAD_R WHERE NAME_SCLAD = 'Новый'"), "1");
    // Needs no check of its own: a refusal would throw and fail the test.
    sellerDb.exec("INSERT INTO EDIN_IZM (SIGNIFIC) VALUES ('упак')");

    // Allowed because the row carries the seller's own name; the same insert in another login's
    // name is refused in the first test.
    sellerDb.exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'GRID', 'W=1', :me)",
                  {{"me", seller}});
    EXPECT_EQ(sellerDb.exec("UPDATE SCL_CONFIG SET CF_UST = 'W=2' WHERE CF_USERNAME = :me", {{"me", seller}}), 1);

    // By now the document is paid and its article reserved against, and the deletion still has to
    // go through.
    EXPECT_EQ(mrl::db::callProcedure(sellerDb, "I_DELETE_NAKL", {{"unicum_num", doc}}).returnValue, 0);
    EXPECT_EQ(count("SCL_NAKL"), 0);
    expectLedgerEqualsBalances();
}

// Applying the schema again (an upgrade) grants by its declarations as they
// are now: a table that became the administrators' is no longer the
// logins', a new table gets its rights, and the logins made before follow.
TEST_P(LoginRightsTest, GrantsFollowTheSchemaWhenItIsAppliedAgain)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps no rights of its own";
    // Proves that the table was open before the schema changed; otherwise the refusal further down
    // would show nothing.
    EXPECT_EQ(sellerDb.exec("INSERT INTO GOROD (SIGNIFIC) VALUES ('Тверь')"), 1);

    // The changes are made to copies in a temporary folder, so the schema in the source tree stays
    // untouched.
    QTemporaryDir folder;
    for (const QString &file : schema::CompanySchemaFiles(marel::testing::CompanySchemaDir()))
        ASSERT_TRUE(QFile::copy(file, folder.filePath(QFileInfo(file).fileName())));
    {
        QFile books(folder.filePath("books.scm"));
        ASSERT_TRUE(books.open(QIODevice::ReadWrite));
        QByteArray text = books.readAll();
        const qsizetype gorod = text.indexOf("DisplayName = 'GOROD'");
        // Takes the first such line after the table's name, so GOROD has to declare its writers
        // itself. The line ends are part of the search text: the schema files use CR LF.
        const qsizetype writers = text.indexOf("      Writers = wrLogins\r\n", gorod);
        ASSERT_TRUE(gorod > 0 && writers > gorod);
        // Without the declaration the table is no longer one that logins write.
        text.remove(writers, qstrlen("      Writers = wrLogins\r\n"));
        // Reading left the position at the end of the file. The file is emptied because the new
        // text is shorter and would leave an old tail, and the position is set back because
        // writing from the old one would leave a gap of zero bytes at the start.
        books.resize(0);
        books.seek(0);
        books.write(text);
    }
    {
        QFile added(folder.filePath("added.scm"));
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
        // The smallest schema file with one new table; its Writers line is the same as the one
        // taken from GOROD.
        added.write("object TDataBaseInfo\r\n  Tables = <\r\n"
                    "    item\r\n      DisplayName = 'MRL_TEST_NOTES'\r\n      Columns = <\r\n"
                    "        item\r\n          DisplayName = 'NOTE'\r\n          PhisicalType = 'varchar'\r\n"
                    "          DataLength = 20\r\n          AllowNull = True\r\n          Identity = False\r\n"
                    "          State = suUnmodified\r\n        end>\r\n"
                    "      SKeys = <>\r\n      FKeys = <>\r\n      Hide = False\r\n      MaxColNum = 0\r\n"
                    "      Writers = wrLogins\r\n    end>\r\n"
                    "  Procedures = <>\r\n  Triggers = <>\r\n  Commands = <>\r\n  MaxOUType = 0\r\nend\r\n");
    }
    // Runs on the database already in use, with its rows and logins, while the seller's connection
    // stays open.
    schema::CreateCompanyDatabase(db(), folder.path());

    // The same kind of insert that succeeded at the start of the test, over the same connection.
    EXPECT_THROW(sellerDb.exec("INSERT INTO GOROD (SIGNIFIC) VALUES ('Тула')"), SqlError);
    // The row from before the change is kept: applying the schema again withdraws the right, not
    // the data.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM GOROD"), "1");
    // The seller was made before this table existed and still receives the right to write it.
    EXPECT_EQ(sellerDb.exec("INSERT INTO MRL_TEST_NOTES (NOTE) VALUES ('x')"), 1);
    // What did not change stays: his own rows, his documents.
    sellerDb.exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'GRID', 'W=1', :me)",
                  {{"me", seller}});
    // The limits by row have to survive too: his own row goes in, a shared one does not.
    EXPECT_THROW(sellerDb.exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (22, 'x', 'y', NULL)"),
                 SqlError);
    // Saving through the procedures still works after the grants were made anew.
    EXPECT_EQ(save(sellerDb, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}).returnValue, 0);
}

// Runs the suite on the database engines; the tests about refusals skip themselves where the
// engine is not PostgreSQL.
MAREL_DB_ENGINES(LoginRightsTest);

} // namespace
