/*
 * Stores one bank payment order as a row of SCL_PLAT and a row of SCL_ADDP, unless the same order
 * is stored already. The parameters are first checked and cut into one set of values keyed by
 * column name; that set feeds both the search for a stored payment and the two inserts, so what is
 * compared is what would be written. The search runs before a new id is taken. Both rows get that
 * id, by which a later search joins them again.
 */
#include "server/payments/BankImportProcedures.h"
#include "server/documents/SaveProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// The text parameters with the width of their column.
const struct {
    // Parameter name, key in the value set and SQL placeholder at once: a name changed here has to
    // change in the statements below too.
    const char *name;
    int width;
} kTexts[] = {
    {"L_NAME_POR", 70}, {"OSNOVANIE", 136}, {"ORG_PREDM", 8},  {"PLATEL_POR", 110}, {"L_POST_POR", 12},
    {"L_BANK_POR", 100}, {"L_COD_POR", 20},  {"L_DEB_POR", 40}, {"L_DEB2_POR", 40},  {"POLCH_POR", 110},
    {"C_POST_POR", 12},  {"C_BANK_POR", 100}, {"C_COD_POR", 20}, {"C_CR1_POR", 40},   {"C_CR2_POR", 40},
    {"KPP_PLAT", 20},    {"KPP_POLC", 20},
};

// The keys must cover the placeholders of the search and of both inserts, except those added there
// (SUM_LOW, SUM_HIGH, UNICUM_PLT, NO, YES). A missing number or date raises an error before any
// row is read or written.
Params orderValues(const ProcContext &c)
{
    Params v;
    for (const auto &t : kTexts) {
        const QString name = QString::fromLatin1(t.name);
        // Cut before the search, not at the insert: a purpose of 150 characters is stored as its
        // first 136, and when the order comes again the same 136 are compared.
        v.insert(name, c.param(name).toString().left(t.width));
    }
    bool ok = false;
    // A null or non-numeric value clears ok; a given 0 passes.
    v.insert(QStringLiteral("N_PLAT_POR"), c.param(QStringLiteral("N_PLAT_POR")).toInt(&ok));
    if (!ok)
        throw mrl::Error(QStringLiteral("Процедуре %1 не передан номер платёжного поручения").arg(c.name()));
    const QDateTime date = c.param(QStringLiteral("DATE_P_POR")).toDateTime();
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Процедуре %1 не передана дата платёжного поручения").arg(c.name()));
    v.insert(QStringLiteral("DATE_P_POR"), date);
    v.insert(QStringLiteral("SUM_POR"), mrl::db::RequiredMoney(c.param(QStringLiteral("SUM_POR")), mrl::db::Sign::Positive,
                                                               QStringLiteral("Сумма платёжного поручения")));
    v.insert(QStringLiteral("TYPE_POR"), c.param(QStringLiteral("TYPE_POR")).toBool());
    v.insert(QStringLiteral("PSTEL_POR"), c.param(QStringLiteral("PSTEL_POR")).toBool());
    const QVariant warehouse = c.param(QStringLiteral("ID_SCLAD"));
    // toInt() would turn null into 0, so null is kept apart and reaches the column as NULL.
    v.insert(QStringLiteral("ID_SCLAD"), warehouse.isNull() ? QVariant() : QVariant(warehouse.toInt()));
    return v;
}

// The stored payment the order was imported as before; 0 when none.
int storedPayment(Database &db, const Params &v, bool matchPurpose)
{
    // An inner join: a payment without its SCL_ADDP row is not matched. COALESCE makes a NULL
    // column compare as an empty text.
    QString sql = QStringLiteral(
        "SELECT P.UNICUM_PLT FROM SCL_PLAT P JOIN SCL_ADDP A ON A.UNICUM_PLT = P.UNICUM_PLT"
        " WHERE P.N_PLAT_POR = :N_PLAT_POR AND P.DATE_P_POR = :DATE_P_POR"
        " AND P.SUM_POR > :SUM_LOW AND P.SUM_POR < :SUM_HIGH"
        " AND COALESCE(A.L_COD_POR, '') = :L_COD_POR AND COALESCE(A.L_DEB_POR, '') = :L_DEB_POR"
        " AND COALESCE(A.C_CR1_POR, '') = :C_CR1_POR");
    if (matchPurpose)
        sql += QStringLiteral(" AND COALESCE(P.OSNOVANIE, '') = :OSNOVANIE");
    mrl::db::Query q(db, sql + QStringLiteral(" ORDER BY P.UNICUM_PLT"));
    const double sum = v.value(QStringLiteral("SUM_POR")).toDouble();
    for (const char *name : {"N_PLAT_POR", "DATE_P_POR", "L_COD_POR", "L_DEB_POR", "C_CR1_POR"})
        q.bind(QString::fromLatin1(name), v.value(QString::fromLatin1(name)));
    if (matchPurpose)
        q.bind(QStringLiteral("OSNOVANIE"), v.value(QStringLiteral("OSNOVANIE")));
    // Sums are kept to four decimals: anything within half of the last one is the same sum.
    q.bind(QStringLiteral("SUM_LOW"), sum - 0.00005);
    // For 1250.50 the open range is 1250.49995 to 1250.50005: a stored 1250.5001 is another sum.
    q.bind(QStringLiteral("SUM_HIGH"), sum + 0.00005);
    q.exec();
    // The lowest id is returned when several payments match.
    return q.next() ? q.value(0).toInt() : 0;
}

ProcResult bankPaymentInsert(ProcContext &c)
{
    Database &db = c.db();
    Params v = orderValues(c);
    ProcResult result;
    if (const int stored = storedPayment(db, v, c.param(QStringLiteral("MATCH_PURPOSE")).toBool())) {
        result.setOutput(QStringLiteral("DUPLICATE"), true);
        result.setOutput(QStringLiteral("UNICUM_PLT"), stored);
        return result;
    }
    // Taken after the search, so an order that is stored already uses up no number.
    const int number = TakeNewPaymentId(db);
    v.insert(QStringLiteral("UNICUM_PLT"), number);
    // NOTOVAROST takes the whole :SUM_POR, since the order is tied to no goods here. The current
    // time is SQL text of the dialect, so it is joined into the statement and not bound.
    db.exec(QStringLiteral(
                "INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, DATE_P_POR, SUM_POR, NOTOVAROST, L_NAME_POR,"
                " OSNOVANIE, NACLAD_POR, OTMETKA, STND_UCHET, NOT_NAL, UCHET_MOVE, VALUTROUBL, ORG_PREDM, ID_SCLAD,"
                " CREATEDATE) VALUES (:UNICUM_PLT, :N_PLAT_POR, :TYPE_POR, :DATE_P_POR, :SUM_POR, :SUM_POR,"
                " :L_NAME_POR, :OSNOVANIE, 0, :NO, :YES, :YES, :YES, :YES, :ORG_PREDM, :ID_SCLAD, ")
                + db.dialect().currentDateTime() + u')',
            [&] {
                Params p = v;
                p.insert(QStringLiteral("NO"), false);
                p.insert(QStringLiteral("YES"), true);
                return p;
            }());
    // ORG_PREDM is written to SOKR_ORG here; number, date and sum repeat those of SCL_PLAT and
    // must stay equal to them.
    db.exec(QStringLiteral(
                "INSERT INTO SCL_ADDP (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, SUM_POR, SOKR_ORG, PSTEL_POR, PLATEL_POR,"
                " L_POST_POR, L_BANK_POR, L_COD_POR, L_DEB_POR, L_DEB2_POR, POLCH_POR, C_POST_POR, C_BANK_POR,"
                " C_COD_POR, C_CR1_POR, C_CR2_POR, KPP_Plat, KPP_Polc) VALUES (:UNICUM_PLT, :N_PLAT_POR,"
                " :DATE_P_POR, :SUM_POR, :ORG_PREDM, :PSTEL_POR, :PLATEL_POR, :L_POST_POR, :L_BANK_POR, :L_COD_POR,"
                " :L_DEB_POR, :L_DEB2_POR, :POLCH_POR, :C_POST_POR, :C_BANK_POR, :C_COD_POR, :C_CR1_POR, :C_CR2_POR,"
                " :KPP_PLAT, :KPP_POLC)"),
            v);
    result.setOutput(QStringLiteral("DUPLICATE"), false);
    result.setOutput(QStringLiteral("UNICUM_PLT"), number);
    return result;
}

} // namespace

void RegisterBankImportProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_BANK_PAYMENT_INSERT"), &bankPaymentInsert);
}

} // namespace srv
