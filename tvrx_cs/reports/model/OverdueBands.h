#pragma once
// "Долги покупателей по периодам просрочки": organisations with a non-zero
// balance and overdue invoices, the overdue rest split into six bands by
// whole days past the control date, and the drill-down to the invoices of
// one organisation and band.
//
//   const QDateTime now = QDateTime::currentDateTime();  // one moment for both
//   QList<TOverdueBandRow> rows = LoadOverdueBands(db, inputs, now);
//   TOverdueBand band = OverdueBandOfField("OLD_DEBT_8_14");   // 8 .. 14
//   QList<TOverdueInvoice> invoices = LoadOverdueInvoices(db, inputs, "A1", band, now);
//
// A band's cell and its drill-down sum the same lines (issue lines of issue
// invoices in the chosen warehouses) with the same day count from the same
// moment, so they always agree. Values are bound, days go through the
// dialect.

#include <QDateTime>
#include "tvrx_cs/reports/model/ReportSql.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

// Days past the control date: Low .. High, -1 meaning no bound; both -1:
// any invoice whose control date has passed.
struct TOverdueBand {
    int low = -1, high = -1;
    bool valid = false; // the field is one of the seven overdue columns
};

// The seven overdue columns in order ("OLD_DEBT", "OLD_DEBT_1_7" ... "OLD_DEBT_365_UP").
QStringList OverdueBandFields();
QStringList OverdueBandCaptions();
// The band a column's name carries; valid false for any other column.
TOverdueBand OverdueBandOfField(const QString &field);

struct TOverdueBandRow {
    QString code, name;
    double current = 0;             // CUR_DEBT
    std::array<double, 7> overdue{}; // OLD_DEBT, then the six bands
};

using TOverdueSql = TReportSql;
TOverdueSql BuildOverdueBandsQuery(const TJournalFilterInputs &inputs, const QDateTime &now);
QList<TOverdueBandRow> LoadOverdueBands(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                        const QDateTime &now);

struct TOverdueInvoice {
    QString number, extra; // N_PLAT_POR, DOPN_SCHET
    QDateTime date;
    double sum = 0, unpaid = 0;
};
TOverdueSql BuildOverdueInvoicesQuery(const TJournalFilterInputs &inputs, const QString &org,
                                      const TOverdueBand &band, const QDateTime &now);
QList<TOverdueInvoice> LoadOverdueInvoices(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                           const QString &org, const TOverdueBand &band, const QDateTime &now);
// "Накладные", ", организ. " and the organisation in double quotes, ", " and the band's caption.
QString OverdueInvoicesCaption(const QString &org, const QString &bandCaption);

} // namespace tvrx
