#pragma once
// Where a request line's quantity stands in the later stages, as the
// requests register's tabs show it: "Этап заказа" (its links to supplier
// orders), "Этап подтверждения" (its shares of the suppliers'
// confirmations) and "Отправленные" (its shipments on parcels not arrived
// yet). Holders of the right to edit the registers correct them row by
// row through SCM_DISTRIBUTION_EDIT, which checks that right itself.
//
//   for (const TStageRow &r : ReadOfferStage(db, TOfferStage::Ordered, request, product)) ... r.cells ...
//   EditOfferStage(db, OfferStageUpdate(TOfferStage::Ordered, row, {"2"}));

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orders {

enum class TOfferStage { Ordered, Accepted, Shipped };

struct TStageColumn {
    enum Kind { Amount, Number, Date, Text };
    QString caption;
    const char *field; // the procedure's name for it; nullptr: shown only
    Kind kind;
    bool entered;      // typed for a new row
};

// Whether a new row types the grid's Column, over Columns kept for as long as
// the test is used (the stage lists are).
std::function<bool(int column)> EnteredStageColumn(const QList<TStageColumn> &columns);

// The tab's caption and columns as shown.
QString OfferStageCaption(TOfferStage stage);
const QList<TStageColumn> &OfferStageColumns(TOfferStage stage);
// The column a change of an existing row writes.
int OfferStageAmountColumn(TOfferStage stage);

struct TStageRow {
    QStringList cells;    // as shown
    mrl::db::Params keys; // the row's key, by column name
};

QList<TStageRow> ReadOfferStage(mrl::db::Database db, TOfferStage stage, qint64 request, qint64 product);

// Any distribution grid's rows from Sql: the first Keys columns of each
// result row are its key, then one column per shown Column.
QList<TStageRow> ReadDistributionRows(mrl::db::Database db, const QString &sql, const mrl::db::Params &params,
                                      const QList<const char *> &keys, const QList<TStageColumn> &columns);
// A typed cell as SCM_DISTRIBUTION_EDIT takes Column, refused as below.
QVariant DistributionValueOf(const TStageColumn &column, const QString &text);

// SCM_DISTRIBUTION_EDIT's parameters. A new row of the line's request and
// product from Texts (the shown columns, those not entered ignored); an
// existing row's amount from Texts; a delete by Row's key. A text that is
// no number or date is refused ("«…» не число", "«…» не дата"), so is a
// negative quantity ("«…» меньше нуля") and an entered column left empty
// ("Не заполнено поле «…»").
mrl::db::Params OfferStageInsert(TOfferStage stage, qint64 request, qint64 product, const QStringList &texts);
// A new row of Grid from Texts, before the grid's own keys are added.
mrl::db::Params DistributionInsert(const char *grid, const QList<TStageColumn> &columns, const QStringList &texts);
mrl::db::Params OfferStageUpdate(TOfferStage stage, const TStageRow &row, const QStringList &texts);
mrl::db::Params OfferStageDelete(TOfferStage stage, const TStageRow &row);
void EditOfferStage(mrl::db::Database db, const mrl::db::Params &edit);

} // namespace orders
