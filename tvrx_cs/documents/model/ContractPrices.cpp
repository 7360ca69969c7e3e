/*
 * Works out what the lines of a page cost under its contract, then either writes these prices or
 * compares them with the ones entered. ContractPriceOfLine computes the price of one line from the
 * line, an optional goods row and a settings record, and writes nothing; walk runs it over the
 * page and is reached through ContractChanged. ComboTextOnEnter steers that path: it holds the
 * combo's old text or a marker and must be set before ContractChanged is called. The check hands
 * its result back through BelowContractFound.
 */
#include "tvrx_cs/documents/model/ContractPrices.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LinePricing.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/DataSet.h"

namespace tvrx {

using mrl::data::DataSet;

// Names 1 to 3 are tried in order, so a contract entered twice takes the lower number. Empty names
// are passed over, otherwise a page without a contract would match an unused slot. With DefContr
// even an empty contract ends at 4.
int SeriesPriceForContract(const TSeriesContracts &series, const QString &contract)
{
    for (int n = 0; n < 3; ++n)
        if (!series.names[std::size_t(n)].isEmpty() && series.names[std::size_t(n)] == contract)
            return n + 1;
    if (series.DefContr || (!series.names[3].isEmpty() && series.names[3] == contract))
        return 4;
    return 0;
}

TContractLinePrice ContractPriceOfLine(const TSeriesContracts &series, const QString &contract, const DataSet &lines,
                                       const TGoodsRow *row, const TContractPriceContext &c)
{
    TContractLinePrice r;
    static const char *const kSeries[] = {"PP1", "PP2", "PP3", "PP4"};
    const int n = SeriesPriceForContract(series, contract);
    if (n > 0) {
        const double v = LineNumber(lines, kSeries[n - 1]);
        // A zero series price counts as not set, and the goods row gets its turn.
        if (v != 0) {
            r.changes = true;
            r.rub = r.rubInRoubles = double(RoundDecimals(c.rubDigits, v));
            return r;
        }
    }
    if (!row)
        return r;
    const double rubPrice = row->number(QStringLiteral("RUB_PRICE"));
    const double valPrice = row->number(QStringLiteral("VALT_PRICE"));
    // In special mode a RUB_PRICE of 0 is a price too, as long as it is not null; otherwise one of
    // the two prices must be above zero.
    const bool extra = rubPrice > 0 || valPrice > 0 || (c.specialMode && !row->isNull(QStringLiteral("RUB_PRICE")));
    if (!extra || (c.onlyNamedExtraPrice && row->isNull(QStringLiteral("DOP_PR_NAME"))))
        return r;
    QString code = row->text(QStringLiteral("COD_VALT")).trimmed();
    if (code.isEmpty())
        code = LineFieldText(lines, "codvalut").trimmed();
    // The row's own code is asked for here, not the line's code that may have stood in for it
    // above.
    const bool currencyGoods = row->flag(QStringLiteral("PRIZN_VALT")) && valPrice != 0 &&
                               !row->text(QStringLiteral("COD_VALT")).trimmed().isEmpty();
    // A currency price is worth the rate at the document date; without one
    // the line keeps what it has rather than become free.
    auto byRate = [&](double currencyPrice) -> std::optional<double> {
        // A price of 12.5 at a rate of 80 gives 1000 roubles. Without a rate the caller returns
        // with changes still false, so walk skips the line.
        const double rate = c.rate ? c.rate(code) : 0;
        if (rate <= 0) {
            r.rateMissing = true;
            return std::nullopt;
        }
        return double(RoundDecimals(c.rubDigits, currencyPrice * rate));
    };
    if (row->flag(QStringLiteral("IS_COTIR")) || (!currencyGoods && !c.autoCurs)) {
        r.rub = r.rubInRoubles = rubPrice;
        r.val = valPrice;
    } else if (c.autoCurs) {
        // On this path rub stays empty: the line gets its currency price, and the rouble amount
        // serves the comparison alone.
        if (valPrice != 0 && (row->flag(QStringLiteral("PRIZN_VALT")) || c.inCurrency)) {
            const std::optional<double> rub = byRate(valPrice);
            if (!rub)
                return r;
            r.val = valPrice;
            r.rubInRoubles = *rub;
        } else {
            r.rub = r.rubInRoubles = rubPrice;
        }
    } else {
        const std::optional<double> rub = byRate(valPrice);
        if (!rub)
            return r;
        r.val = valPrice;
        r.rub = r.rubInRoubles = *rub;
    }
    r.changes = true;
    return r;
}

// The default fetchRow holds this, so a copy of the object would still fetch through the first
// one. Both references must outlive the object.
TContractRepricing::TContractRepricing(TDocEntryModel &entry, TDocLineEngine &engine) : m_entry(entry), m_engine(engine)
{
    fetchRow = [this](const TGoodsRef &ref, TGoodsRow &row) { return m_engine.lines.FetchGoodsRow(ref, true, row); };
}

bool TContractRepricing::AskChangePrices(int page)
{
    // A missing contract takes the combo back to its former text, and the False keeps
    // ContractChanged from repricing.
    if (contractMissing()) {
        m_entry.doc.setComboText(page, TGoodsDocument::ComboText::Contract, ComboTextOnEnter);
        return false;
    }
    if (m_entry.settings.windowBool(QStringLiteral("AlwCalcContr")))
        return true;
    return AskEntry({QStringLiteral("Изменить цены?"), TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerOk;
}

void TContractRepricing::ContractChanged(int page)
{
    const QString text = m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract);
    if (text == ComboTextOnEnter)
        return;
    // The check must leave no trace, so it neither marks the page unsaved nor refreshes the panel.
    // The silent marker differs from a real change in one point: no question is asked.
    const bool check = ComboTextOnEnter == kContractCheckMarker;
    if (!check)
        m_entry.doc.state(page).Saved = false;
    if (!m_entry.doc.isEmpty(page)) {
        const bool ask = !check && ComboTextOnEnter != kContractSilentMarker;
        if (!ask || AskChangePrices(page))
            walk(page, check);
    }
    if (!check && refreshDiscountPanel)
        refreshDiscountPanel();
}

void TContractRepricing::walk(int page, bool check)
{
    DataSet &lines = m_entry.doc.lines(page);
    PostIfEditing(lines);
    const TPageHeader &h = m_entry.header(page);
    const QString contract = m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract);
    TContractPriceContext c;
    c.specialMode = m_entry.env.specialMode;
    c.onlyNamedExtraPrice = m_engine.pricing.specials(QStringLiteral("useDopPrOnlyCurContr")).trimmed() == u"1";
    c.autoCurs = m_engine.pricing.autoCurs(page);
    c.inCurrency = !h.inRoubles;
    c.rubDigits = m_entry.doc.values(page).RubDigits;
    c.rate = [this](const QString &code) { return m_engine.pricing.RateForDocDate(code); };
    const int current = lines.currentRow();
    bool rateWarned = false;
    {
        // Totals are held off while the rows change and are computed once by RecalcTotals after
        // the loop.
        TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            // First without a goods row: when the series price settles the line, fetchRow need not
            // be called.
            TContractLinePrice price = ContractPriceOfLine(series, contract, lines, nullptr, c);
            if (!price.changes) {
                TGoodsRef ref;
                ref.article = LineFieldText(lines, "NAME_PREDM");
                ref.idSclad = int(LineNumber(lines, "ID_SCLAD"));
                TGoodsRow goods;
                if (fetchRow && fetchRow(ref, goods))
                    price = ContractPriceOfLine(series, contract, lines, &goods, c);
            }
            // One warning per walk, however many lines lack a rate.
            if (price.rateMissing && !rateWarned) {
                WarnEntry(QString::fromUtf8(kNoRateText));
                rateWarned = true;
            }
            if (!price.changes)
                continue;
            if (check) {
                // Compared, never written: the lines stay as the user left them.
                if (LineNumber(lines, "CENA_NACEN") - price.rubInRoubles < -1e-10) {
                    // One line below the contract price settles the answer, so the walk stops.
                    // With a contract price of 100, a line at 99.99 gets here; the 1e-10 margin
                    // absorbs floating-point noise.
                    BelowContractFound = true;
                    break;
                }
                continue;
            }
            lines.edit();
            {
                // When both prices are written, autoCurs is off for the two writes; with a single
                // price the flag is set to the value it already has.
                TScopedFlag noConversion(m_engine.pricing.autoCurs(page),
                                         price.rub && price.val ? false : m_engine.pricing.autoCurs(page));
                if (price.rub)
                    WriteLineField(lines, "Cena_PREDM", *price.rub);
                if (price.val)
                    WriteLineField(lines, "CENA_VALUT", *price.val);
            }
            lines.post();
        }
    }
    if (current >= 0 && current < lines.rowCount())
        lines.setCurrentRow(current);
    if (check)
        return;
    // Discounts come before the totals, so that RecalcTotals sees the final lines.
    if (m_entry.settings.windowBool(QStringLiteral("AlwCalcContr")) && denied(QStringLiteral("CalcSkid")) && calcDiscounts)
        calcDiscounts();
    m_engine.RecalcTotals(page);
}

bool TContractRepricing::CheckContractPrices(int page)
{
    if (page != PageBill && !(page == PageOutgoing && m_entry.doc.state(page).SourceBillId > 0))
        return false;
    const int need = m_entry.settings.windowInt(QStringLiteral("NeedCheckContrPr"));
    if (need <= 0)
        return false;
    // walk can set this flag but does not clear it, so a result of an earlier check would
    // otherwise linger.
    BelowContractFound = false;
    ComboTextOnEnter = kContractCheckMarker;
    ContractChanged(page);
    if (!BelowContractFound)
        return false;
    // A setting of 1 leaves the decision to the user, a higher one refuses to save outright.
    if (need > 1) {
        WarnEntry(QStringLiteral("Цена ниже контрактной!"));
        return true;
    }
    return AskEntry({QStringLiteral("Цена ниже контрактной! Продолжать сохранение?"), TPromptKind::Confirmation,
                     {AnswerOk, AnswerNo}}) == AnswerNo;
}

bool TContractRepricing::PaymentFormChanged(int page)
{
    if (m_entry.env.specialMode || (page != PageOutgoing && page != PageBill) || m_entry.doc.isEmpty(page))
        return false;
    // Goes on when the prices may not be corrected and CorrMarkedPrNkl is denied as well.
    if (PriceCorrectionAllowed(PagePriceContext(m_entry, page)) || !denied(QStringLiteral("CorrMarkedPrNkl")))
        return false;
    ComboTextOnEnter = kContractSilentMarker;
    ContractChanged(page);
    WarnEntry(QStringLiteral("Цены изменены в соответствии с формой оплаты!"));
    return true;
}

} // namespace tvrx
