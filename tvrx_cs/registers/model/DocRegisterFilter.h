#pragma once
// The one filter of goods documents: the main window's filter menu, the
// register's quick filters, the user's rights (accounted-only views, the
// closed period) and the chosen warehouses, as joins, a condition with
// bound parameters and an order. The register's list and totals use it, and
// so do the reports that take the register's documents as a sub-query:
//
//   SqlFilter f = BuildDocRegisterFilterSQL(inputs, 10, 255, SqlCondition::text("1=1"));
//   QString sub = "SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl" + f.joinText()
//                 + f.whereClause(db.dialect(), params);
//
// The FROM part of the caller names the header table "scl_nakl" (the
// archive: SCL_ARCN scl_nakl). Joins the filter needs (_partner for the
// partner items, CRM_DOGOVOR_SCLDOC for the contract quick filter) come with
// it; line conditions are EXISTS sub-queries, so a document is listed once.

#include "client/SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

// The register's quick filters: one set for the whole program, so they
// restrict every user of the filter; a new register window resets them.
struct TRegisterQuickFilters {
    bool OtbNPlat0 = false;     // hide documents numbered 0
    QString OtbWhoCorr;         // WHO_CORR equals it; off when blank
    QString OtbBuhSchetPl;      // BUHSCHETPL equals it; off when blank
    QString OtbDgNumberText;    // contract as chosen; off when blank
    int OtbDgNumber = 0;
    QString OtbDgDopNumber;
    bool OtbDatOpl = false;     // payment dates
    QDate OtbDatOplFrom = QDate::currentDate();
    QDate OtbDatOplTo = QDate::currentDate();
    bool OtbNumDoc = false;     // number and add-number begin with the text
    QString OtbNumDocText;
};

// Process-wide values of the register module.
struct TDocRegisterState {
    TRegisterQuickFilters quick;
    // Set by a report that wants the documents before the filter period;
    // the filter clears it when it has acted on it.
    bool OtborBeforeStart = false;
    int RegisterSortOrder = 0;
    int CurrentRegisterDocId = 0;
};
TDocRegisterState &DocRegisterState();
void ResetRegisterQuickFilters();

// What the filter reads besides its arguments.
// What every register's filter reads of the session: the connection, the
// global filter and the login's warehouses.
struct TRegisterFilterSession {
    const mrl::db::Dialect *dialect = nullptr; // of the connection the statement runs on
    const IFilterMenu *menu = nullptr;
    const TOtborValues *values = nullptr;
    bool allWarehouses = false;
    QStringList warehouseIds;
    int manyDoc = 1; // a header without a warehouse: 0 hidden, 2 any line in the chosen ones, else all lines
};

struct TDocFilterInputs : TRegisterFilterSession {
    bool allBills = false;    // "NALLSCHET": bills whatever their date
    QDate closedPeriod;       // invalid: none
    std::function<bool(const QString &)> allowed; // rights; null: everything allowed
    bool oldGoodsMode = false; // "СтарыйРежимОтбораПоТовару": no goods condition
    SqlCondition templateCondition; // the document-template filter, when set
};

// Document kinds: 0 all, 1 "Р", 2 "С", 3 "П", 4 "Б", 10 no kind condition,
// 22 bills without the warehouse condition. Order: 0 to 5 the sort box, 10
// by organisation code, 11 by kind and date, 255 none, anything else by date.
// Archive: the list reads the archive (SCL_ARCN scl_nakl), and the filter's
// own sub-queries read its headers and lines (SCL_ARCN, SCL_ARCM). Extra: the
// caller's own condition (may be empty).
mrl::db::SqlFilter BuildDocRegisterFilterSQL(const TDocFilterInputs &inputs, int docKind, int order,
                                             const SqlCondition &extra = {}, bool archive = false);

// The kind letter of a register tab (1 to 4); empty for the others.
QString DocKindLetter(int docKind);

} // namespace tvrx
