/*
 * Recalculation runs in two stages within one call: the currencies of the goods priced in currency
 * in the chosen warehouses are gathered and checked for a rate on the stored date, then a stored
 * procedure does the work on the server. SetParams has to come first, because the date it keeps
 * feeds both stages.
 */
#include "tvrx_cs/dialogs/model/RecalcPrices.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Procedure.h"

namespace tvrx {

// The first argument is ignored and m_where is left empty, so SWHERE goes to the procedure as an
// empty QVariant.
void TDm_vArtc::SetParams(const QString &, const QDate &date)
{
    m_date = date;
    m_where.clear();
}

void TDm_vArtc::RecalcPrices(mrl::db::Database db, const QList<int> &warehouses)
{
    m_checked.clear();
    QStringList ids, marks;
    for (int i = 0; i < warehouses.size(); ++i) {
        ids << QString::number(warehouses[i]);
        // Marks follow the position in the list: two warehouses give ":w0,:w1", and the binding
        // loop below must use the same names.
        marks << QStringLiteral(":w%1").arg(i);
    }
    try {
        // Without warehouses the condition would read "IN ()", which is not valid SQL, so the rate
        // check is skipped; the procedure is still called, with an empty list.
        if (!marks.isEmpty()) {
            mrl::data::SqlDataSet currencies(
                db, QStringLiteral("SELECT DISTINCT COD_VALT FROM SCL_ARTC WHERE PRIZN_VALT = :valt AND CENA_VALT <> 0"
                                   " AND ID_SCLAD IN (%1) ORDER BY COD_VALT")
                        .arg(marks.join(u',')));
            currencies.setParam(QStringLiteral("valt"), true);
            for (int i = 0; i < warehouses.size(); ++i)
                currencies.setParam(QStringLiteral("w%1").arg(i), warehouses[i]);
            currencies.open();
            currencies.first();
            if (!currencies.eof() && !currencies.fieldByName(QStringLiteral("cod_valt")).isNull()) {
                for (; !currencies.eof(); currencies.next())
                    m_checked << currencies.fieldByName(QStringLiteral("cod_valt")).asString().trimmed();
                CheckQueryCurrencyRates(db, currencies, m_date);
            }
            currencies.close();
        }
        mrl::db::callProcedure(db, QStringLiteral("dbo.B_ARTC_PRIC"),
                               {{"date_rc", m_date.startOfDay()},
                                {"sID_SCLAD", ids.join(u',')},
                                {"SWHERE", m_where.isEmpty() ? QVariant() : QVariant(m_where)}});
    } catch (const mrl::Abort &) {
        // An Abort passes on unchanged, without the prefix the other handlers add.
        throw;
    } catch (const mrl::Error &e) {
        throw mrl::Error(QStringLiteral("ОШИБКА ПРИ ПЕРЕРАСЧЁТЕ СПРАВОЧНИКА  ТОВАРОВ :") + e.message());
    } catch (const std::exception &e) {
        throw mrl::Error(QStringLiteral("ОШИБКА ПРИ ПЕРЕРАСЧЁТЕ СПРАВОЧНИКА  ТОВАРОВ :") + QString::fromUtf8(e.what()));
    }
}

} // namespace tvrx
