#pragma once
// The recalculation of the rouble prices of currency-priced goods at the
// rates of a day, for the chosen warehouses (the data module TDm_vArtc).

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tvrx {

class TDm_vArtc {
public:
    // Where: an extra condition, never given by this program (emptied).
    void SetParams(const QString &where, const QDate &date);
    // Makes sure every currency of the goods priced in currency in
    // Warehouses has a rate on the day (asking for a missing one), then runs
    // B_ARTC_PRIC. A failure raises mrl::Error with "ОШИБКА ПРИ ПЕРЕРАСЧЁТЕ
    // СПРАВОЧНИКА  ТОВАРОВ :" and its text.
    void RecalcPrices(mrl::db::Database db, const QList<int> &warehouses);
    // The currencies that needed a rate on the last run.
    const QStringList &CheckedCurrencies() const { return m_checked; }

private:
    QDate m_date;
    QString m_where;
    QStringList m_checked;
};

} // namespace tvrx
