/*
 * Carries out the small writes that accompany a document save: linking a merged document, putting
 * a price into a goods row, restating accounting sums and marking source bills. Three of them are
 * procedures that the registry calls by name; they read their input from the call's named
 * parameters, and the price procedures refuse bad input by throwing mrl::Error.
 * ApplySavedDocumentMarks is a plain function, which takes the database and the save's own context
 * from its caller and runs on that connection.
 */
#include "server/documents/FollowUpProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/AdditionalCosts.h"
#include "server/documents/SaveProcedures.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"

#include <QStringList>

#include <cmath>

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

// The catalogue's columns a save may put a line's price into.
const QStringList kPriceColumns{QStringLiteral("CENA_ARTIC"), QStringLiteral("CENA_BZNAL"), QStringLiteral("CENA_VALT"),
                                QStringLiteral("CENA_V_BZN"), QStringLiteral("PRICE_LIST"), QStringLiteral("FIX_NACEN"),
                                QStringLiteral("BALL1"),      QStringLiteral("BALL2"),      QStringLiteral("BALL3"),
                                QStringLiteral("BALL4"),      QStringLiteral("BALL5")};

ProcResult saveZagr(ProcContext &c)
{
    const int merged = c.param(QStringLiteral("merged")).toInt();
    const int saved = c.param(QStringLiteral("saved")).toInt();
    // Zero ids, or a document merged into itself, make no link, and the call still succeeds.
    if (merged > 0 && saved > 0 && merged != saved)
        LinkDocuments(c.db(), merged, saved, false);
    return {};
}

ProcResult setRetailPrice(ProcContext &c)
{
    // The column name cannot be a bound parameter and goes into the SQL text, so it must equal a
    // list entry once trimmed and upper-cased: " cena_valt" passes as CENA_VALT.
    const QString field = c.param(QStringLiteral("field")).toString().trimmed().toUpper();
    if (!kPriceColumns.contains(field))
        throw mrl::Error(QStringLiteral("Поле %1 справочника товаров не является ценой").arg(field));
    // Without this flag a text such as "abc" would convert to 0 and overwrite the stored price.
    bool number = false;
    const double value = c.param(QStringLiteral("value")).toDouble(&number);
    if (!number)
        throw mrl::Error(QStringLiteral("Цена %1 не является числом").arg(c.param(QStringLiteral("value")).toString()));
    c.db().exec(QStringLiteral("UPDATE SCL_ARTC SET %1 = :v WHERE COD_ARTIC = :a AND ID_SCLAD = :s").arg(field),
                {{"v", value}, {"a", c.param(QStringLiteral("art"))}, {"s", c.param(QStringLiteral("id_sclad"))}});
    return {};
}

// The stored accounting sums of an outgoing invoice's lines of one article
// and warehouse at the accounting prices given, for a login that may
// correct invoices; only in a warehouse whose settings code (SCLAD_R.N_2)
// ends in 4, elsewhere nothing changes.
ProcResult setLineAccountingSums(ProcContext &c)
{
    mrl::db::Database &db = c.db();
    // The right is tested before anything is read or locked.
    RequireConnectionLoginRight(db, QStringLiteral("ICORR_RHNAKL"));
    bool priced = false, valued = false;
    const double price = c.param(QStringLiteral("uch_cena")).toDouble(&priced);
    const double currencyPrice = c.param(QStringLiteral("uch_valt")).toDouble(&valued);
    if (!priced || !valued)
        throw mrl::Error(QStringLiteral("Учетная цена не является числом"));
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    const int warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    // The header row stays locked while its lines are rewritten. An unknown id is refused, whereas
    // a document of another kind just ends the call below without a change.
    const QVariant kind = db.scalar(QStringLiteral("SELECT TYPE_DOC FROM SCL_NAKL WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(),
                                    {{"u", doc}});
    if (!kind.isValid())
        throw mrl::Error(QStringLiteral("Документ не найден"));
    const QVariant code = db.scalar(QStringLiteral("SELECT N_2 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", warehouse}});
    // The code is rounded and its last digit taken: 14 and 4 pass, 40 and 41 do not, and NULL
    // leaves the sums alone.
    if (kind.toString() != KindOutgoing || code.isNull() || qint64(std::llround(code.toDouble())) % 10 != 4)
        return {};
    // The database multiplies each line's own quantity, with no rounding here: 3 pieces at 12.5
    // store 37.5.
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_UCHET = KOLC_PREDM * :p, SUM_UCVAL = KOLC_PREDM * :v"
                           " WHERE UNICUM_NUM = :u AND NAME_PREDM = :a AND ID_SCLAD = :s"),
            {{"p", price}, {"v", currencyPrice}, {"u", doc}, {"a", c.param(QStringLiteral("name_predm"))}, {"s", warehouse}});
    return {};
}

} // namespace

void ApplySavedDocumentMarks(mrl::db::Database &db, const ProcContext &c, int saved)
{
    // A document that names itself as its source is skipped.
    if (const int source = c.param(QStringLiteral("author_bill")).toInt(); source > 0 && source != saved) {
        const mrl::db::Params p{{"src", source}, {"id", saved}, {"k", KindBill}};
        // EXISTS repeats the subquery's condition because without it a source that is no bill
        // would yield NULL and wipe the stored WHO_OTMET.
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET WHO_OTMET = (SELECT S.FAMILY FROM SCL_NAKL S WHERE S.UNICUM_NUM = :src"
                               " AND S.TYPE_DOC = :k) WHERE UNICUM_NUM = :id AND EXISTS (SELECT 1 FROM SCL_NAKL S"
                               " WHERE S.UNICUM_NUM = :src AND S.TYPE_DOC = :k)"),
                p);
    }
    const int bill = c.param(QStringLiteral("paid_arc_bill")).toInt();
    // The archived header must exist as a bill before it or its lines are marked.
    if (bill > 0 && db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARCN WHERE UNICUM_NUM = :b AND TYPE_DOC = :k"),
                              {{"b", bill}, {"k", KindBill}})
                        .isValid()) {
        db.exec(QStringLiteral("UPDATE SCL_ARCN SET OPLATA_SCH = :y WHERE UNICUM_NUM = :b"), {{"y", true}, {"b", bill}});
        db.exec(QStringLiteral("UPDATE SCL_ARCM SET OPLATA_SCH = :y WHERE UNICUM_NUM = :b"), {{"y", true}, {"b", bill}});
    }
}

void RegisterFollowUpProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SAVE_ZAGR"), &saveZagr);
    registry.registerProcedure(QStringLiteral("I_SET_ROZN_PRICE"), &setRetailPrice);
    registry.registerProcedure(QStringLiteral("I_SET_LINE_UCH_SUMS"), &setLineAccountingSums);
}

} // namespace srv
