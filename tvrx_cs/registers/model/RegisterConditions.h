#pragma once
// The register's own filters beside the global one: date-time filters on
// the transfer dates, the accounted quick filter, the archive view and the
// control-date conditions of the bills and outgoing-invoices tabs.

#include "client/SqlCondition.h"

#include <QDateTime>
#include <QString>

namespace mrl::db {
class Database;
class Dialect;
}

namespace tvrx {

struct TDateTimeFilter {
    bool on = false;
    bool notSet = false; // documents whose date is not filled in
    QDateTime from, to;
};

struct TRegisterWindowFilters {
    TDateTimeFilter deptDate;  // OTDELDATE "Передано в отдел"
    TDateTimeFilter storeDate; // SCLADDATE "Передано на склад"
    bool accountedStrip = false; // NUCH: the strip "Все,Учитываемые,Неучитываемые"
    int accountedQuick = 0;      // 0 all, 1 accounted, 2 unaccounted
    int archiveView = 0;         // 1 deleted and corrected, 2 received bills and secondary invoices
    bool billsShipControl = false;    // NschContr
    bool invoicesShipControl = false; // NRNCONTR
};

// The next working day after the server's Now (a Friday or a Saturday looks
// ahead to Monday), at the same time of day.
QDateTime NextWorkingDay(const QDateTime &now);

// The register's extra condition for Page; Now is the server's clock.
SqlCondition RegisterExtraCondition(const mrl::db::Dialect &dialect, const TRegisterWindowFilters &f, int page,
                                    bool archive, const QDateTime &now);

// "7/Б": contract 7, add-number "Б"; without "/" all is the number. A
// number that is no integer raises mrl::Error and sets nothing.
void SplitContractNumber(const QString &text, int &number, QString &addNumber);

// The server's date and time.
QDateTime ServerNow(const mrl::db::Database &db);

} // namespace tvrx
