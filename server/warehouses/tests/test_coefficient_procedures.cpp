// The warehouses' distribution coefficients: stored by the procedure for a
// login allowed CorrStCoef, refused for one denied it whatever the client
// shows, and refused for a warehouse that is not there.

#include "server/documents/tests/DocumentsDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/QStringPrinter.h"

namespace {

class CoefficientProceduresTest : public docs_testing::DocumentsDbTest {
protected:
    mrl::db::Params coefficients(int warehouse, const QVariant &n6, const QVariant &n10)
    {
        // The fixed values cover a fraction, a null and a whole number; the null must be stored as
        // null, not as 0.
        return {{"id_sclad", warehouse}, {"n_6", n6}, {"n_7", 0.25}, {"n_8", QVariant()}, {"n_9", 1}, {"n_10", n10}};
    }
    QString stored(int warehouse)
    {
        // The columns come joined by single spaces with a null as empty text, so five nulls read
        // as four spaces.
        return rowsOf("SELECT N_6, N_7, N_8, N_9, N_10 FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", warehouse}});
    }
};

TEST_P(CoefficientProceduresTest, StoredForTheWarehouseOnly)
{
    mrl::db::callProcedure(db(), "I_SET_SCLAD_COEFF", coefficients(sclad[0], 0.5, QVariant()));
    // The double space is the null N_8 and the trailing one comes before the null N_10.
    EXPECT_EQ(stored(sclad[0]), "0.5 0.25  1 ");
    EXPECT_EQ(stored(sclad[1]), "    ");
    EXPECT_THROW(mrl::db::callProcedure(db(), "I_SET_SCLAD_COEFF", coefficients(999999, 1, 1)), mrl::Error);
}

TEST_P(CoefficientProceduresTest, RefusedToALoginDeniedTheRight)
{
    const QString clerk = addClerkDenied(QStringLiteral("CorrStCoef"), QStringLiteral("Таблица распределения"), "pc-1");
    // The right belongs to the login, so the call must go through the clerk's own connection and
    // not through db().
    mrl::db::Database conn = connectAs(clerk, "pc-1");
    // Caught by hand because the text of the refusal is compared as well as its type.
    try {
        mrl::db::callProcedure(conn, "I_SET_SCLAD_COEFF", coefficients(sclad[0], 0.5, 2));
        ADD_FAILURE() << "stored for a denied login";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Изменение коэффициентов распределения Вам запрещено");
    }
    EXPECT_EQ(stored(sclad[0]), "    ");
}

MAREL_DB_ENGINES(CoefficientProceduresTest);

} // namespace
