#pragma once
// The goods movement statement МХ-20а of the current warehouse over the
// period filter, five goods to a page, filled into "forma_mx20a.xlt".
//
//   const Mx20aOutcome o = PrintMx20a(db, warehouse, filter, settings);
//   if (!o.message.isEmpty()) tell(o.message); else open(o.written);

#include "stockmini/model/PeriodFilter.h"
#include "stockmini/model/PrintedForms.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace stockmini {

struct Mx20aArticle {
    QString code, name, unit, unitCode;
};

// The goods of the statement, by name: of kind "ТОВАР", with a balance
// before the period's end (their unit code empty when the unit is not in
// EDIN_IZM) or moved within the period (units known to EDIN_IZM only).
// Only the lines of Organisation count when it is not empty.
QList<Mx20aArticle> Mx20aGoods(mrl::db::Database db, int warehouse, const QDate &from, const QDate &to,
                               const QString &organisation);

struct Mx20aOutcome {
    QString written; // the book, empty when nothing was written
    QString message; // "Установите отбор по дате.", "Нет записей за указанный период."
};
Mx20aOutcome PrintMx20a(mrl::db::Database db, int warehouse, const PeriodFilter &filter, const PrintSettings &s,
                        const QDate &today = QDate::currentDate());

} // namespace stockmini
