// The register's correction and deletion checks as a matrix: document kind x
// the rights the login lacks x the document's state -> allowed or the exact
// refusal, on the fixture's documents, on both engines.

#include "tvrx_cs/registers/model/RegisterChecks.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

using namespace tvrx;
using tvrx::testing::RegisterDbTest;

namespace {

using Setup = std::function<void(mrl::db::Database, TRegisterDocRow &, TRegisterCheckEnv &)>;

// One row of the matrix: the document, the rights taken away, an optional change of state and the
// exact refusal expected. Rights not named in denied are granted, and a null setup leaves the
// document as the fixture made it.
struct CheckCase {
    const char *what;
    int doc;
    QStringList denied;
    // Runs after the row and the environment are filled, so it can override either of them as well
    // as change the tables.
    Setup setup;
    TRegisterRefusal refusal;
};

// A default-constructed refusal means that the action is allowed.
const TRegisterRefusal kAllowed;
const TRegisterRefusal kNotLast = TRegisterRefusal::text(QStringLiteral("Документ не с последней датой!"));

// A refusal that names the right it failed on. It compares unequal to TRegisterRefusal::denied(),
// so the cases below also fix which of the two forms a check returns.
TRegisterRefusal fn(const char *code)
{
    return TRegisterRefusal::ofFunction(QString::fromLatin1(code));
}

// Puts the three parts of a refusal into one text for the failure message.
std::string describe(const TRegisterRefusal &r)
{
    return QStringLiteral("[%1|%2|%3]").arg(r.function).arg(r.accessDenied).arg(r.message).toStdString();
}

// Shared by the correction and deletion matrices: rowOf builds the row as the register would hand
// it over, and run adds a matching environment, applies the case's setup and compares the answer.
class RegisterChecksTest : public RegisterDbTest {
protected:
    // The row as the register shows it: the check columns shown and empty.
    TRegisterDocRow rowOf(int doc)
    {
        mrl::db::Query q(db(), "SELECT TYPE_DOC, DATE_P_POR, OTMETKA FROM SCL_NAKL WHERE UNICUM_NUM = :u");
        q.bind("u", doc);
        q.exec();
        // The check is non-fatal because the function returns a value, and GoogleTest's ASSERT
        // macros work just in functions returning void.
        EXPECT_TRUE(q.next());
        TRegisterDocRow row;
        row.id = doc;
        row.kind = q.value(0).toString();
        row.date = q.value(1).toDate();
        // If the value does not convert to a date directly, the first ten characters of its text
        // are read as an ISO date, so that a time part after them does no harm.
        if (!row.date.isValid())
            row.date = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
        row.marked = q.value(2).toBool();
        // A column present with an empty value means "shown and blank"; a column absent from the
        // map means "hidden". The checks treat the two differently, so cases remove a key to hide
        // a column instead of blanking it.
        for (const char *c : {"OTGRDATE", "OTDELDATE", "STATION_OTPR", "N_ZD_NAKL"})
            row.shown.insert(QString::fromLatin1(c), QVariant());
        // The seller has the same form as the user that run sets, "user4" for document 4, so each
        // document belongs to the current user unless a case changes one side.
        row.shown.insert("FAMILY", QStringLiteral("user%1").arg(doc));
        return row;
    }
    // The check is passed in so that one loop serves functions with different signatures. A row is
    // read anew for each case, after whatever earlier cases did to the tables.
    void run(const CheckCase *cases, std::size_t n,
             const std::function<TRegisterRefusal(const TRegisterCheckEnv &, const TRegisterDocRow &)> &check)
    {
        for (std::size_t i = 0; i < n; ++i) {
            const CheckCase &c = cases[i];
            SCOPED_TRACE(c.what);
            TRegisterDocRow row = rowOf(c.doc);
            TRegisterCheckEnv env;
            env.db = db();
            const QStringList denied = c.denied;
            env.allowed = [denied](const QString &code) { return !denied.contains(code); };
            env.user = QStringLiteral("user%1").arg(c.doc);
            // A fixed server time keeps the day limits independent of the clock. Document 3 of 11
            // December is nine days old at this moment, inside the ten days that the CSSD 322 case
            // speaks of.
            env.serverNow = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
            if (c.setup)
                c.setup(db(), row, env);
            const TRegisterRefusal r = check(env, row);
            EXPECT_TRUE(r == c.refusal) << describe(r) << " expected " << describe(c.refusal);
        }
    }
};

// Documents of the fixture: 3 "П" of 11 December is the last non-bill one; 1 "Р", 4 "С", 14 "Р" marked, 13 "Р".
TEST_P(RegisterChecksTest, CorrectionIsDecidedByKindRightsAndState)
{
    // Puts partner BBB on the stop list, on which the cases for document 13 depend.
    db().exec("UPDATE _PARTNER SET DOPRG_USER = 'СТОП' WHERE N_USER = 'BBB'");
    // Builds a setup that takes one column out of the row, as if the user had hidden it.
    auto hide = [](const char *column) {
        return [column](mrl::db::Database, TRegisterDocRow &row, TRegisterCheckEnv &) { row.shown.remove(QString::fromLatin1(column)); };
    };
    // Builds a setup that changes the document in the database and hides the station and rail
    // waybill columns. Without the hiding, the blank values copied into the row would be used and
    // the change would go unseen. The pointer is kept, not the text, so pass string literals.
    auto set = [](const char *sql) {
        return [sql](mrl::db::Database d, TRegisterDocRow &row, TRegisterCheckEnv &) {
            d.exec(QString::fromUtf8(sql), {{"u", row.id}});
            row.shown.remove("STATION_OTPR");
            row.shown.remove("N_ZD_NAKL");
        };
    };
    // These cases share one database without a rollback, so their order matters. The station
    // "Тула" set for document 1 stays until the blank station case overwrites it, and the rail
    // waybill number stays to the end; neither disturbs the other cases, because those do not take
    // away the right concerned. A new case should deny just the rights it is about.
    const CheckCase cases[] = {
        {"last date, every right", 3, {}, nullptr, kAllowed},
        {"not the last date without the day right", 1, {"CORR_RASH_DAY"}, nullptr, kNotLast},
        {"not the last date with it", 1, {"CORR_PRIH_DAY"}, nullptr, kAllowed},
        {"a later bill locks nothing", 3, {"CORR_PRIH_DAY"},
         [](mrl::db::Database d, TRegisterDocRow &, TRegisterCheckEnv &) {
             // Moves bill 4 to 25 December, two weeks after document 3. Document 3 still counts as
             // the last one, because bills are not looked at when locking other kinds.
             d.exec("UPDATE SCL_NAKL SET DATE_P_POR = :d WHERE UNICUM_NUM = 4", {{"d", QDateTime(QDate(2026, 12, 25), QTime(9, 0))}});
         },
         kAllowed},
        {"a bill before later documents is locked", 15, {"CORR_SHET_DAY"}, nullptr, kNotLast},
        {"CSSD 312 locks today's documents too", 3, {"CORR_PRIH_DAY"},
         [](mrl::db::Database, TRegisterDocRow &, TRegisterCheckEnv &e) { e.cssd = 312; }, kNotLast},
        {"CSSD 322 leaves ten days open", 3, {"CORR_PRIH_DAY"},
         [](mrl::db::Database, TRegisterDocRow &, TRegisterCheckEnv &e) { e.cssd = 322; }, kAllowed},
        {"no correction right of the kind", 1, {"CORR_RHNAKL"}, nullptr, TRegisterRefusal::denied()},
        {"another kind's right does not matter", 1, {"CORR_SCHET"}, nullptr, kAllowed},
        {"marked without the marked right", 14, {"CORR_OTMSCLDOC"}, nullptr, TRegisterRefusal::denied()},
        {"shipment date hidden counts as set", 1, {"CORR_OTGR"}, hide("OTGRDATE"), fn("CORR_OTGR")},
        {"shipment date shown empty", 1, {"CORR_OTGR"}, nullptr, kAllowed},
        {"another seller's bill", 4, {"CORR_OTHER_S"},
         [](mrl::db::Database, TRegisterDocRow &, TRegisterCheckEnv &e) { e.user = "someone"; }, fn("CORR_OTHER_S")},
        {"another seller's bill, seller hidden: the database's", 4, {"CORR_OTHER_S"},
         [](mrl::db::Database, TRegisterDocRow &row, TRegisterCheckEnv &) { row.shown.remove("FAMILY"); }, kAllowed},
        {"a bill handed to a department, column hidden", 4, {"CORR_OTDEL_S"}, hide("OTDELDATE"), fn("CORR_OTDEL_S")},
        {"dispatch station read from the database", 1, {"CORR_STATION"},
         set("UPDATE SCL_NAKL SET STATION_OTPR = 'Тула' WHERE UNICUM_NUM = :u"), fn("CORR_STATION")},
        {"rail waybill", 1, {"CORR_with_NZDNAKL"}, set("UPDATE SCL_NAKL SET N_ZD_NAKL = '77' WHERE UNICUM_NUM = :u"),
         fn("CORR_with_NZDNAKL")},
        {"blank station is none", 1, {"CORR_STATION"}, set("UPDATE SCL_NAKL SET STATION_OTPR = '  ' WHERE UNICUM_NUM = :u"),
         kAllowed},
        {"stop-listed organisation", 13, {"CORR_StopListOrg"}, nullptr, fn("CORR_StopListOrg")},
        {"stop-listed organisation with the right", 13, {}, nullptr, kAllowed},
        {"empty organisation code", 13, {"CORR_StopListOrg"},
         set("UPDATE SCL_NAKL SET BRIEFORG = '' WHERE UNICUM_NUM = :u"), kAllowed},
    };
    // The lambda fixes the scope to the whole document, giving CorrectionRefusal the two-argument
    // form that run expects.
    run(cases, std::size(cases), [](const TRegisterCheckEnv &e, const TRegisterDocRow &r) {
        return CorrectionRefusal(e, r, TRegisterCorrection::Document);
    });

    // The header of a marked document with CorrOtmtHead.
    TRegisterDocRow marked = rowOf(14);
    TRegisterCheckEnv env;
    env.db = db();
    // The login has every right but the one for marked documents, so the following three results
    // differ only by what is being corrected and by the flag.
    env.allowed = [](const QString &code) { return code != QLatin1String("CORR_OTMSCLDOC"); };
    env.serverNow = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    // With the last argument true the header of a marked document may be corrected without the
    // marked right; with false the same call is refused.
    EXPECT_TRUE(CorrectionRefusal(env, marked, TRegisterCorrection::Header, true) == kAllowed);
    EXPECT_TRUE(CorrectionRefusal(env, marked, TRegisterCorrection::Header, false) == TRegisterRefusal::denied());
    // For the same missing right this function names the code, while CorrectionRefusal returned
    // the plain denial above.
    EXPECT_TRUE(MarkedDocEditable(env, marked) == fn("CORR_OTMSCLDOC"));

    // Only the checks' own fields are read.
    EXPECT_THROW(GetHeaderValue(env, marked, "SUM_POR"), mrl::InternalError);
}

// A bill and its invoice are tied by the number and date written in the invoice's OSNOVANIE and by
// a common own firm. Either side blocks deletion of the other unless the login has DelNaklWithSCh.
TEST_P(RegisterChecksTest, DeletionKeepsBillsAndTheirInvoicesTogether)
{
    // Invoice 6 ("Р") issued on bill 4 (number 15 of 5 December), of the same own firm.
    db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'ФИРМА' WHERE UNICUM_NUM IN (4, 6, 7)");
    db().exec("UPDATE SCL_NAKL SET OSNOVANIE = '15 05.12.2026' WHERE UNICUM_NUM IN (6, 7)");
    // Invoice 7 keeps the same OSNOVANIE as invoice 6 and differs in the own firm, so its case
    // shows that the text alone does not make a link.
    db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'ФИРМА-2' WHERE UNICUM_NUM = 7");
    // The message names the document on the other side of the link, so deleting bill 4 reports
    // invoice 6 and deleting invoice 6 reports bill 4.
    const QString invoiceOfBill = QStringLiteral("Есть накладная ном-150, дата-06.12.2026 (уник.ном.-6) по счёту. Удаление запрещено!!!");
    const QString billOfInvoice = QStringLiteral("Есть счёт ном-15, дата-05.12.2026 (уник.ном.-4) по накладной. Удаление запрещено!!!");
    // Moves bill 4 to the archive. The copy has to come first, since it selects from the live row
    // that is then deleted. The invoice must stay blocked with the same message.
    auto archiveBill = [](mrl::db::Database d, TRegisterDocRow &, TRegisterCheckEnv &) {
        d.exec("INSERT INTO SCL_ARCN (UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, TYPE_DOC, MY_ORGANIZ)"
               " SELECT UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, TYPE_DOC, MY_ORGANIZ FROM SCL_NAKL WHERE UNICUM_NUM = 4");
        d.exec("DELETE FROM SCL_MOVE WHERE UNICUM_NUM = 4");
        d.exec("DELETE FROM SCL_NAKL WHERE UNICUM_NUM = 4");
    };
    auto archived = [](mrl::db::Database, TRegisterDocRow &row, TRegisterCheckEnv &) { row.archive = true; };
    // Some setups keep another check from answering first. The DELETE_SCHET case clears OSNOVANIE
    // everywhere, because DelNaklWithSCh is denied as well and the linked invoice would otherwise
    // be reported. For a marked document deletion names CORR_OTMSCLDOC, where correction gives a
    // plain denial.
    const CheckCase cases[] = {
        {"bill with an invoice", 4, {"DelNaklWithSCh"}, nullptr, TRegisterRefusal::text(invoiceOfBill)},
        {"bill with an invoice, linked right", 4, {}, nullptr, kAllowed},
        {"invoice of a bill", 6, {"DelNaklWithSCh"}, nullptr, TRegisterRefusal::text(billOfInvoice)},
        {"invoice of another own firm's bill is not linked", 7, {"DelNaklWithSCh"}, nullptr, kAllowed},
        {"invoice of an archived bill", 6, {"DelNaklWithSCh"}, archiveBill, TRegisterRefusal::text(billOfInvoice)},
        {"no delete right of the kind", 3, {"IDELETE_PRNAKL"}, nullptr, TRegisterRefusal::denied()},
        {"archive register: its own delete right", 3, {"IARCDELETE_PRNAKL"}, archived, TRegisterRefusal::denied()},
        {"archive register ignores the live right", 3, {"IDELETE_PRNAKL"},
         [](mrl::db::Database d, TRegisterDocRow &row, TRegisterCheckEnv &) {
             // Both steps are needed to stand for an archived document: the flag selects the
             // archive's rights and tables, and the inserted copy gives those tables a document 3
             // with the same date.
             row.archive = true;
             d.exec("INSERT INTO SCL_ARCN (UNICUM_NUM, DATE_P_POR, TYPE_DOC) VALUES (3, :d, 'П')", {{"d", row.date}});
         },
         kAllowed},
        {"no DELETE_NAKL", 3, {"DELETE_NAKL"}, nullptr, TRegisterRefusal::denied()},
        {"bill needs DELETE_SCHET", 4, {"DELETE_SCHET", "DelNaklWithSCh"},
         [](mrl::db::Database d, TRegisterDocRow &, TRegisterCheckEnv &) { d.exec("UPDATE SCL_NAKL SET OSNOVANIE = NULL"); },
         TRegisterRefusal::denied()},
        {"not the last date with the day right but without DEL_SCLDOC_DAY", 1, {"DEL_SCLDOC_DAY"}, nullptr,
         TRegisterRefusal::denied()},
        {"a bill with later documents without DEL_SCLDOC_DAY", 4, {"DEL_SCLDOC_DAY"}, nullptr, kAllowed},
        {"marked without the marked right", 14, {"CORR_OTMSCLDOC"}, nullptr, fn("CORR_OTMSCLDOC")},
        {"state checks come last", 3, {"CORR_OTGR"}, [](mrl::db::Database, TRegisterDocRow &row, TRegisterCheckEnv &) {
             // Hiding the shipment date makes it count as set, so the refusal comes from the state
             // checks, after the delete rights have passed.
             row.shown.remove("OTGRDATE");
         },
         fn("CORR_OTGR")},
    };
    // Each case on the fixture as it is: the setups that change tables are undone by a fresh row set.
    for (const CheckCase &c : cases) {
        // The updates made before the loop lie outside this transaction and stay for all cases;
        // what a setup changes is rolled back. The row is read inside it too, on the same
        // connection.
        mrl::db::Transaction t(db(), mrl::db::TxMode::Write);
        run(&c, 1, &DeletionRefusal);
        t.rollback();
    }

    TRegisterDocRow row;
    row.kind = QStringLiteral("С");
    // Deletion kinds depend on both document kind and archive flag: a live bill is 2, an archived
    // bill 4 and an archived assembly 3.
    EXPECT_EQ(RegisterDeleteKind(row), 2);
    row.archive = true;
    EXPECT_EQ(RegisterDeleteKind(row), 4);
    row.kind = QStringLiteral("Б");
    EXPECT_EQ(RegisterDeleteKind(row), 3);
}

// Days are compared, and the last day itself stays open: with the last non-bill document on 11
// December, the 11th and the 30th are not locked and the 10th is. The archive is measured against
// its own last day, 7 December, so a date locked in the live register can be open there.
TEST_P(RegisterChecksTest, TheLastDateIsTheLastDayOfAnyNonBillDocument)
{
    const struct {
        const char *what;
        QDate date;
        bool archive;
        bool locked;
    } cases[] = {
        {"the day of the last document", QDate(2026, 12, 11), false, false},
        {"the day before", QDate(2026, 12, 10), false, true},
        {"after every document", QDate(2026, 12, 30), false, false},
        {"the archive has only 8 and 9 of 7 December", QDate(2026, 12, 7), true, false},
        {"in the archive, the day before them", QDate(2026, 12, 6), true, true},
    };
    // Copies just the columns the date check needs; the live rows stay, so the live cases are not
    // affected.
    db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, DATE_P_POR, TYPE_DOC) SELECT UNICUM_NUM, DATE_P_POR, TYPE_DOC FROM SCL_NAKL"
              " WHERE UNICUM_NUM IN (8, 9)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsNotLastDocDate(db(), c.archive, c.date, 0, {}), c.locked);
    }
}

MAREL_DB_ENGINES(RegisterChecksTest);

} // namespace
