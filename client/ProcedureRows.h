#pragma once
// The first result set of a stored procedure as the rows of a data set,
// called on a free pooled connection at every open:
//
//   auto rows = std::make_shared<TProcedureRows>("I_GET_UCHET", columns);
//   rows->params = {{"order", 0}};
//   list.setProvider(rows); list.open();

#include "platform/data/DataProvider.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace tvrx {

class TProcedureRows : public mrl::data::DataProvider {
public:
    TProcedureRows(QString name, QList<mrl::data::ColumnInfo> columns);
    mrl::db::Params params;

    void load(const QVariantMap &, mrl::data::RowLoader &loader) override;

private:
    QString m_name;
    QList<mrl::data::ColumnInfo> m_columns;
};

} // namespace tvrx
