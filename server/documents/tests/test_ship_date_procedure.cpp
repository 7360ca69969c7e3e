// The shipment date of one document written by the server: the login's own
// rights and the closed period of the document's warehouse decide, and a
// refusal writes nothing.

#include "server/documents/HeaderProcedures.h"

#include "server/documents/tests/DocumentsDb.h"
#include "testing/QStringPrinter.h"

#include "platform/base/Errors.h"

namespace {

using namespace docs_testing;

// Checks I_CORR_OTGRDATE by creating a real invoice through INSERT_NAKL2, calling the procedure
// and reading OTGRDATE back from the header. One test changes the clerk's denied function and the
// warehouse's closing date between calls made under the clerk's login. The other uses the
// fixture's own connection to set a date, clear it and address a document that does not exist.
class ShipDateProcedureTest : public DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ORG1', 'ООО Ромашка')");
    }
    // Stages one goods line, hands the staging number to INSERT_NAKL2 and returns the number of
    // the stored document. Its date, 15 March 2026, is what the closing date is measured against.
    int invoice()
    {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db(), "INSERT_NAKL2",
            {{"unicum_tmp", stage(db(), {goodsLine(1, "A1", 1, sclad[0], srv::KindBill)})},
             {"type_doc", srv::KindBill}, {"date_p_por", "15.03.2026"}, {"stnd_uchet", false},
             {"brieforg", "ORG1"}, {"n_plat_por", QVariant()}});
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_num").toInt();
    }
    // The tests take an empty string to mean that no date is stored.
    QString shipDate(int id)
    {
        return rowsOf("SELECT OTGRDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}});
    }
};

TEST_P(ShipDateProcedureTest, TheLoginsRightsAndTheClosedPeriodDecide)
{
    const struct {
        const char *denied;  // the clerk's refused function
        bool closed;         // the warehouse closed after the document's date
        const char *refusal; // empty: written
    } cases[] = {
        {"CORR_OTGR", false, "Коррекция запрещена"},
        {"InpDatOtgr", false, "Коррекция запрещена"},
        {"CORR_CLOSE", true, "Период закрыт! Ввод и коррекция запрещены"},
        {"CORR_CLOSE", false, ""},
    };
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addClerkDenied("CorrDopInf", "Доп. информация", password);
    const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP").toInt();
    const int id = invoice();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.denied);
        // Clearing the date first keeps a value written by one case from being mistaken for the
        // result of the next.
        db().exec("UPDATE SCL_NAKL SET OTGRDATE = NULL");
        // Removes the denial left by addClerkDenied or the previous case, so exactly one function
        // is denied at a time.
        db().exec("DELETE FROM SEC_ITEMS");
        // The code may already be present, as CORR_CLOSE is used by two cases, so it is deleted
        // before being inserted again.
        db().exec("DELETE FROM SECURITY WHERE COD_ID = :c", {{"c", c.denied}});
        db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, '', 'Право', 1)", {{"c", c.denied}});
        db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)", {{"c", c.denied}, {"g", group}});
        db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s",
                  {{"d", c.closed ? QVariant(QDate(2026, 3, 31)) : QVariant()}, {"s", sclad[0]}});
        QString refusal;
        try {
            // The call goes through the clerk's connection, opened after the rights were changed;
            // db() only prepares and reads the data.
            mrl::db::callProcedure(connectAs(clerk, password), "I_CORR_OTGRDATE",
                                   {{"unicum_num", id}, {"is_arhiv", false},
                                    {"otgrdate", QDateTime(QDate(2026, 3, 16), QTime(10, 20, 30))}});
        } catch (const mrl::Error &e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refusal);
        // Checks both directions at once: a refusal must leave the date empty, and a success must
        // store one.
        EXPECT_EQ(shipDate(id).isEmpty(), !refusal.isEmpty()) << shipDate(id).toStdString();
    }
}

TEST_P(ShipDateProcedureTest, ANullDateClearsAndAMissingDocumentIsSaid)
{
    const int id = invoice();
    const auto write = [&](int doc, const QVariant &at) {
        return mrl::db::callProcedure(db(), "I_CORR_OTGRDATE", {{"unicum_num", doc}, {"is_arhiv", false}, {"otgrdate", at}});
    };
    EXPECT_EQ(write(id, QDateTime(QDate(2026, 3, 16), QTime(8, 0))).returnValue, 0);
    EXPECT_FALSE(shipDate(id).isEmpty());
    // A null that still has the QDateTime type. It follows a successful write, so the empty result
    // shows a stored date being cleared.
    EXPECT_EQ(write(id, QVariant(QMetaType(QMetaType::QDateTime))).returnValue, 0);
    EXPECT_TRUE(shipDate(id).isEmpty()) << shipDate(id).toStdString();
    // An unknown document is reported through return value 7, not by an exception.
    EXPECT_EQ(write(id + 100, QDateTime(QDate(2026, 3, 16), QTime(8, 0))).returnValue, 7);
}

MAREL_DB_ENGINES(ShipDateProcedureTest);

} // namespace
