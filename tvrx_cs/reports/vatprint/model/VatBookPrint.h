#pragma once
// What the printed VAT books and their exports make of a finished book,
// without windows: the firm's placeholders, the period texts, the line a
// detail band prints, the report totals, the export's header lines and the
// numbering of pages and rows.
//
//   const TVatFirm firm{name, inn, kpp};
//   const QString line = ExpandFirmPlaceholders(settings.INN_KPP, firm);  // "7701…  7701…"
//   const TVatBookPrintLine line = VatBookPrintLine(row, false);
//
// The print never changes the book: total rows are skipped while it prints,
// never taken out and put back, and a row prints the figures the grid shows.

#include "tvrx_cs/reports/vatbook/model/VatBook.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tvrx {

// The own firm's requisites that the placeholders stand for.
struct TVatFirm {
    QString name, inn, kpp;
};

// "<<ОРГАНИЗАЦИЯ>>", "<<ИНН>>" and "<<КПП>>" (any letter case) replaced by
// the firm's name, INN and KPP in one pass: a name that itself holds a
// placeholder is put in as it is.
QString ExpandFirmPlaceholders(const QString &text, const TVatFirm &firm);

// The period of the print and the export: the dates in words with a date
// filter, else "начала учета" and "конец учета".
struct TVatBookPeriod {
    QString start, end;
};
TVatBookPeriod VatBookPeriod(bool dateFilter, const QDate &from, const QDate &to);

// The printed columns with an amount, left to right on neither book but in
// the order of the report totals.
enum TVatPrintAmount : int {
    VpSum, VpBez20, VpNds20, VpBez10, VpNds10, VpBez18, VpNds18, VpNoNds, VpNds0, VpAmountCount
};
// Each column's value of a row (the grid's figures, never rewritten).
std::array<double, VpAmountCount> VatPrintAmounts(const TVatBookRow &row);

// What a detail band prints for one row.
struct TVatBookPrintLine {
    QString date;          // DATE_P_POR "dd.mm.yy"
    QString number;        // N_SF_POR
    int numberFontSize = 7;
    QString paymentDate;   // OPLDATE (sales) / OPLTDATE (purchase), "dd.mm.yy"
    QString postedDate;    // OPRIHDATE, purchase
    std::array<QString, VpAmountCount> amounts; // blank when zero
    int sumFontSize = 7;   // SUM_POR, sales book
};
TVatBookPrintLine VatBookPrintLine(const TVatBookRow &row, bool purchase);

// The report totals: each printed amount rounded to Digits.
struct TVatPrintTotals {
    std::array<double, VpAmountCount> values{};
    void add(const TVatBookRow &row, int digits);
    // Blank when zero; the sum's font size (6 when its text is longer than
    // 11 characters, else 0: the template's).
    QString text(int column) const;
    int sumFontSize() const;
};

// Whether a row prints as a line of the book: entries always; total rows
// only in the sales book with DayByDay (its daily totals belong to the
// book then), and even then they add nothing to the report totals.
bool VatBookRowPrints(const TVatBookRow &row, bool purchase, bool dayByDay);

// The export's header lines (each date text at most 20 characters, the
// period line at most 64).
QStringList VatBookExportHeader(bool purchase, const TVatBookSettings &settings, const TVatFirm &firm,
                                const TVatBookPeriod &period);
// The print key of the grid export: "Print:SaleBook" or "Print:BuyBook".
QString VatBookPrintKey(bool purchase);

// A page or row number typed by the user; anything but a whole number
// raises mrl::Error "Недопустимое значение".
int ParseVatBookNumber(const QString &text);

// Numbers the purchase book's entries From, From + 1, ... in order; the
// total rows keep no number. A numbering that would end below zero raises
// "Недопустимое значение" and changes nothing.
void NumberVatBookRows(QList<TVatBookRow> &rows, int from);

// "Нумерац.": asks (title, prompt, offered text) -> the text, none on
// Cancel. The page numbering, then in the purchase book the row
// numbering, offering the first entry's number or "1". A bad text raises
// "Недопустимое значение" after the answers before it took effect.
using TVatBookAsk = std::function<std::optional<QString>(const QString &title, const QString &prompt,
                                                         const QString &offered)>;
void NumberVatBook(TVatBook &book, const TVatBookAsk &ask);

} // namespace tvrx
