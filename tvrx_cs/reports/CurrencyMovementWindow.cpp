/*
 * Shows the currency movement of goods as a filtered report. A build takes a free database
 * connection, opens a filter session on it, loads the data for the session's inputs and flattens
 * the folded rows into cells. The cells go in the order of the columns: name, code, then the
 * figures, so both methods must change together.
 */
#include "tvrx_cs/reports/CurrencyMovementWindow.h"

#include "tvrx_cs/reports/model/CurrencyMovement.h"

#include "client/DBPool.h"

#include "platform/db/Database.h"
#include "clientui/HelpTopics.h"

namespace tvrx {

TOtc_premium::TOtc_premium(QWidget *parent) : TFilteredReportWindow(QStringLiteral("npremium"), parent)
{
    InstallHelpKey(this, 10117);
    setWindowTitle(QStringLiteral("Детализация движения поставленных и отпущенных товаров в валюте"));
}

TOtc_premium::~TOtc_premium() = default;

QList<TFilteredReportWindow::Column> TOtc_premium::columns() const
{
    using mrl::data::FieldType;
    const QStringList names = CurrencyMovementFieldNames(), labels = CurrencyMovementFieldLabels();
    QList<Column> out;
    out.append({{names[0], FieldType::String, 100}, labels[0], 0, true, 50});
    out.append({{names[1], FieldType::String, 20}, labels[1], 0, true});
    for (int i = 2; i < names.size(); ++i) {
        // Quantities and sums alternate; the accounting price is a sum.
        const bool quantity = names[i].startsWith(QStringLiteral("kol"), Qt::CaseInsensitive)
            || names[i] == QStringLiteral("Nach_kolch");
        out.append({{names[i], FieldType::Float}, labels[i], quantity ? 10 : 12, true});
    }
    return out;
}

QList<QVariantList> TOtc_premium::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    QList<QVariantList> rows;
    for (const TCurrencyRow &r : BuildCurrencyMovementRows(LoadCurrencyMovement(db, session.inputs))) {
        QVariantList row{r.name, r.code};
        // A null cell is left where a row has no figures, and in total rows for the accounting
        // price, since a sum of prices has no meaning.
        for (int i = 0; i < CurrencyValueCount; ++i)
            row.append(r.hasValues && !(r.total && i == CurrencyUchCena) ? QVariant(r.values[i]) : QVariant());
        rows.append(row);
    }
    return rows;
}

} // namespace tvrx
