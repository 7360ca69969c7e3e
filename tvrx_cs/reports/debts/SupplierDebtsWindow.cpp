/*
 * Supplies the rows and columns of a table of supplier debts with a button that starts the build;
 * reading the figures is left to LoadSupplierDebts. The constructor wires the button to the
 * inherited BuildReport, and buildRows turns each loaded record into five values laid out in the
 * order columns() declares.
 */
#include "tvrx_cs/reports/debts/SupplierDebtsWindow.h"

#include "tvrx_cs/reports/model/SupplierDebts.h"

#include "client/DBPool.h"
#include "client/ProgramSettings.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tvrx {

TPostavDolgRealiz::TPostavDolgRealiz(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NPostavDolgRealiz"), parent)
{
    setWindowTitle(QStringLiteral("Задолженность перед поставщиками по реализованным товарам"));
    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("OKBtn"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    panel()->insertWidget(0, build);
}

QList<TFilteredReportWindow::Column> TPostavDolgRealiz::columns() const
{
    using mrl::data::FieldType;
    // The separator row's 50 underscores just fill this 50-character field.
    return {{{QStringLiteral("postav"), FieldType::String, 50}, QStringLiteral("Поставщик"), 0, true, 40},
            {{QStringLiteral("ostatkisum"), FieldType::Float}, QStringLiteral("Остатки"), 11},
            {{QStringLiteral("zadolgsum"), FieldType::Float}, QStringLiteral("Кредитор.задолженность"), 11},
            {{QStringLiteral("OplRealiz"), FieldType::Float}, QStringLiteral("Оплатить за реализованный"), 11},
            {{QStringLiteral("PEREPLACHENO"), FieldType::Float}, QStringLiteral("Переплачено"), 11}};
}

QList<QVariantList> TPostavDolgRealiz::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    // The filter session works on the same connection as the load below and has to exist before
    // it, since its inputs are passed on.
    const TReportFilterSession session(db);
    QList<QVariantList> out;
    // Keep the values in step with columns(): a swapped pair would put one sum under another's
    // heading.
    for (const TSupplierDebtRow &r : LoadSupplierDebts(db, session.inputs, ProgramSettings().common.ManyDoc))
        out.append({r.supplier, r.stock, r.debt, r.owedForSold, r.overpaid});
    return out;
}

} // namespace tvrx
