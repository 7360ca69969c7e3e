#pragma once
// The rate commands of the entry window: the rouble prices of the lines
// recomputed from their currency prices at the rate of the document date
// (or the currency prices from the rouble ones), for the current line or
// all lines, optionally dividing the currency prices by a coefficient
// first; a new quote; the suffix of the non-cash rate series; the
// currency code of the lines; the default-rate information.
//
//   TRateCommands rates(entry, engine);
//   if (rates.BeginRateMenu()) { ... the menu ... rates.RecalcAll(0, 0); }

#include <QString>

namespace tvrx {

class TDocEntryModel;
class TDocLineEngine;

class TRateCommands {
public:
    TRateCommands(TDocEntryModel &entry, TDocLineEngine &engine);

    // The rate button: false after "Не задан код валюты" when the current
    // line has no currency code; otherwise the next rate is asked anew and
    // the menu may open.
    bool BeginRateMenu();
    // One line: Tag 0 the rouble price from the currency side (by ValNac),
    // Tag 1 the currency price from the rouble price. False when the line
    // has no code or no rate (said).
    bool RecalcLine(int tag);
    // Every line as RecalcLine; a Coefficient above 0 first divides the
    // currency prices by it. The totals once at the end.
    void RecalcAll(int tag, double coefficient);
    // "Новая котировка": the next rate is asked anew, at once when the rate
    // button opened the menu.
    void NewQuote(bool fromButton);
    // The suffix of the non-cash rate series (Dop_bnV).
    QString NonCashSuffix() const;
    void SetNonCashSuffix(const QString &suffix);
    // A new currency code goes to every line (Curs4All) or the current one.
    bool CodeForAll() const;
    void SetCodeForAll(bool all);
    // The chosen code (first 8 characters) given to the lines; false when
    // nothing was given.
    bool SetCurrencyCode(const QString &code);
    // "Курс по умолчанию: " and the rate accepted last, or "отсутствует".
    QString DefaultRateText() const;

private:
    TDocEntryModel &m_entry;
    TDocLineEngine &m_engine;
};

} // namespace tvrx
