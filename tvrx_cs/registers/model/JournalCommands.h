#pragma once
// What the movement journal's commands work out without a window: the mark
// of a line, the ordering by a column, the right a correction needs, the
// header of the printed journal, and the stock card's opening balance and
// rows.
//
//   sql = ReplaceOrderBy(sql, JournalOrderClause(3, " desc "));
//   if (!SetJournalMark(db, recNo, true)) ... // the line is gone
//   QList<TStockCardRow> rows = StockCardRows(lines, opening);

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// SQL with its last top-level ORDER BY (any letter case, any blanks between
// the words) cut off and Clause appended; without one Clause is appended.
// An ORDER BY in brackets, a string, a quoted name or a comment is left alone.
QString ReplaceOrderBy(const QString &sql, const QString &clause);
// " order by " + Ordinal + CRLF + Direction.
QString JournalOrderClause(int ordinal, const QString &direction);

// Writes the mark of the movement line RecNo in one statement. False when
// no line changed (the document was deleted meanwhile).
bool SetJournalMark(mrl::db::Database db, int recNo, bool mark);

// The right a correction of a document of Kind needs ("С" "CORR_SHET_DAY",
// "П" "CORR_PRIH_DAY", "Б" "CORR_SBOR_DAY", "Р" "CORR_RASH_DAY"); empty
// for other kinds.
QString JournalCorrectionRight(const QString &kind);

// Rows of the settlement and movement reports: the organisation row carries
// "!_" in characters 199-200 of its name; an article row is not a total
// ("ИТОГО" in the name or the code, "_____" in the code) and has a code.
bool IsReportOrgRow(const QString &name);
bool IsReportArticleRow(const QString &name, const QString &code);

// What the header of the printed journal is made of.
struct TJournalPrintHeader {
    bool card = false;        // tab 6
    bool cardFound = false;   // the card totals of the article were found
    QString name, article, unit;
    double opening = 0, closing = 0, accountingPrice = 0;
    QString mainCaption;      // other tabs: the filter text
    bool statusShown = false; // "Показывать итоговые значения или статус", tab below 6
    QStringList labels;       // Label1-Label4
};
QStringList JournalPrintHeaderLines(const TJournalPrintHeader &header);

// The parameters of the opening balance, from the main window's filter.
struct TOpeningBalanceInputs {
    QString article;
    QDate date;              // the period's start
    bool dateFilter = false; // "&Снять отбор по дате" enabled
    bool allWarehouses = false;
    QList<int> warehouses;   // the chosen ones
    bool byBatch = false;
    QString batch;
    bool byExpiry = false;
    QDate expiryFrom, expiryTo;
};
// One warehouse goes as S_ID, several as str_id ",3,7,12,", all as neither.
mrl::db::Params OpeningBalanceParams(const TOpeningBalanceInputs &in);
double GetOpeningBalance(mrl::db::Database db, const TOpeningBalanceInputs &in);

// "dd.mm.yy".
QString StockCardDate(const QDate &date);

// One printed row of the stock card.
struct TStockCardRow {
    int number = 0;
    QString date, document, organisation;
    QString receipt, issue, balance;
};
// The rows over the movement lines (DATE_PREDM, NUMDOCM_PR, NUMDCM_DOP,
// KOLC_PREDM, TYPDOCM_PR, ORGANIZNKL) from the opening balance: a receipt
// "П" adds, a bill "С" moves nothing and prints no quantity, every other
// kind is an issue. The data set is walked from the first row and left on
// the row it was on.
QList<TStockCardRow> StockCardRows(mrl::data::DataSet &lines, double opening);

} // namespace tvrx
