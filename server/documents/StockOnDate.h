#pragma once
// The save's stock test on dates: a back-dated document is tested against
// the balance of its own date and of every later date, so that no sale
// dated into the past leaves stock negative on a day after it.
//
// The balance of goods on a day is the opening plus every movement dated up
// to that day; it is taken here as the balance now less what moved after
// the day, the corrected document's old version left out. One grouped
// query of SCL_MOVE from the earliest date the save touches gives every day.
//
//   if (StockOnDateTested(db, testZap))
//       if (auto refusal = FindStockOnDateShortage(db, input)) ...
//
// Codes (INSERT_NAKL2's answers): 9 a line above the fact balance of the
// document's date (@kolc_predm that balance); 10 the balance falls below
// zero on a later date (@kolc_predm the first such date, "dd.mm.yyyy");
// 11 a correction removing or lowering incoming goods makes a balance
// negative on a date (@kolc_predm that date); 18 a line above the free
// balance of the document's date (fact then, less accounted bills dated up
// to it; @koltreb_pr that free balance).

#include <QDate>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace mrl::db {
class Database;
}

namespace srv {

// Result codes of the tests on dates.
enum StockOnDateCode : int {
    StockOnDateFactShortage = 9,
    StockOnDateNegativeLater = 10,
    StockOnDateIncomingRemoved = 11,
    StockOnDateFreeShortage = 18,
};

struct TDatedLine {
    int number = 0;
    int warehouse = 0;
    QString article;
    QString kind;        // SCL_MOVE.TYPDOCM_PR
    double quantity = 0; // never negative
    bool testFact = false;
    bool testFree = false;
};

struct TStockOnDateInput {
    QDate date;          // the document's
    bool accounted = true;
    int oldDocument = 0; // the corrected document, left out of the ledger; 0 none
    QDate oldDate;
    std::vector<TDatedLine> lines;    // the new version's
    std::vector<TDatedLine> oldLines; // the corrected version's (their test flags unused)
    // The goods' fact and free balances now, the old version's lines taken
    // out, by warehouse and article.
    std::map<std::pair<int, QString>, std::pair<double, double>> now;
    // What the save takes out of a bill's holds (an invoice made from the
    // bill), by goods, and the bill's date; `now` already counts it.
    std::map<std::pair<int, QString>, double> released;
    QDate releasedOn;
};

struct TStockOnDateRefusal {
    int code = 0;
    int line = 0;
    QString article;
    QVariant limit; // a balance, or a date as "dd.mm.yyyy"
    double free = 0;
};

// Whether the save tests on dates: the InpDoc key CheckOstOnDate of the
// settings administrators push (the default row and the login's own row of
// nastr_values) or of the login's SCL_CONFIG row, the stricter winning;
// @test_zap may ask for it (4 x CheckOstOnDate), never drop it.
bool StockOnDateTested(mrl::db::Database &db, int testZap);
// CheckOstOnDate as the stricter of those settings: 0 off, a negative value
// also takes AllowMinus as off.
int StockOnDateSetting(mrl::db::Database &db);

// The first line the dates refuse, by the order of the lines.
std::optional<TStockOnDateRefusal> FindStockOnDateShortage(mrl::db::Database &db, const TStockOnDateInput &input);

} // namespace srv
