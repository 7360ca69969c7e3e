#pragma once
// Currency rates in documents: the one rate cache of the run, asked by
// the entry window, payment entry, the goods card and the side dialogs;
// the rate of a line's currency at the document date (with the suffix of
// the non-cash series); the rouble price recomputed from the currency side.

#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>

namespace tvrx {

// What the rate book answers: the code and date of the rate chosen, 0 when
// the user closed it without a choice.
struct TBookRate {
    QString code;
    QDate date;
    double rate = 0;
};
using TRateBook = std::function<TBookRate(const QString &code, const QDate &date)>;

struct TRateCache {
    double AcceptedRate = 0;
    QString AcceptedCode;
    QDate AcceptedDate;
    QString FoundCode;
    QHash<QString, double> RatesByCode; // other codes at AcceptedDate
};
TRateCache &RateCache();

// The rate book asked when the cache has no answer; returns the one it
// replaces. Without one every rate is 0.
TRateBook SetRateBook(TRateBook book);
// The rate book over the rates of the company database: the rouble rate of
// the day, asked for when missing.
TRateBook DatabaseRateBook(mrl::db::Database db);

// With PaintCurs 1 the line grids are coloured while the rate in use is not
// an exact one: accepted for another code or date, or asked under another
// code than the book's.
bool RateWarningShown();
// The window's painter of that colour, run after every look-up in the
// rate book; empty removes it.
void SetRateWarningPainter(std::function<void()> painter);
void PaintRateWarning();

// The rate of Code at DateText ("dd.mm.yyyy"; another text is today).
// With PaintCurs 1 an announced change of today's rate drops the accepted
// rate, with a warning to reprice open documents.
// "DCC.Free" frees the remembered rates of other codes and returns 0.
double GetCurrencyRate(const QString &code, const QString &dateText);
// The rate of a line's currency in a document: with the non-cash suffix
// appended to the code for non-cash payment.
double GetRateForDocDate(const QString &code, bool nonCash, const QString &suffix, const QString &dateText);

// The rouble price from the currency side (modes 1, 2, -2; others the
// plain conversion).
struct TRubByRate {
    int mode = 0;
    double rate = 0, markup = 0, quantity = 0, currencySum = 0, currencyPriceWithMarkup = 0;
    double tax1Rate = 0, tax2Rate = 0, currencyPrice = 0;
    int rubDigits = 2, valDigits = 2;
};
double RecalcRubPriceByRate(const TRubByRate &in);

} // namespace tvrx
