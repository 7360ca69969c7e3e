#pragma once
// The goods list's calculated columns that need data of other tables:
// the points balances of the movement totals, the not yet shipped balance,
// the actual balance on all the user's warehouses, the warehouse price, the
// quantity in the document being entered and who made and corrected the
// article when. Each is read only while its
// column is shown, by one grouped query over all rows of the goods query,
// and then looked up per row.

#include "tvrx_cs/catalogue/model/GoodsPanes.h"
#include "tvrx_cs/catalogue/model/GoodsQuery.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>

namespace tvrx {

struct GoodsRowValuesOptions {
    QList<int> userWarehouses; // GetUserScladList, for ALL_FACT
    QString showDpName;        // "ShowDPName": the price kind of PRICE_SCL, empty for the warehouse's own
    bool inDocument = false;   // GoodsRequestMode 1: IN_DOC asks the document being entered
};

class GoodsRowValues {
public:
    // Reads what the shown columns of Visible need for the rows of Query.
    void prepare(const mrl::db::Database &db, const GoodsQuery &query, const QSet<QString> &visible,
                 const GoodsRowValuesOptions &options);
    void clear();
    // Sets the columns of the current row of Goods (inside its calculation).
    void fill(mrl::data::DataSet &goods) const;

private:
    QSet<QString> m_visible;
    bool m_inDocument = false;
    bool m_balls = false;
    QHash<QString, MovementSums> m_totals;
    QHash<QString, double> m_notShipped;
    QHash<QString, double> m_allFact; // by article
    struct Certificate {
        QString number;
        QVariant end;
    };
    QHash<QString, Certificate> m_certificates; // the latest by article
    QHash<QString, double> m_price;
    struct Audit {
        QString created, corrected, whoCreated, whoCorrected;
    };
    QHash<QString, Audit> m_audit;
};

} // namespace tvrx
