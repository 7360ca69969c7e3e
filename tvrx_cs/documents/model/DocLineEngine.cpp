/*
 * Runs the line work of the goods entry pages, turning a change of quantity, price, payment form
 * or document sum into recalculated line sums and page totals. The constructor joins the goods,
 * pricing and stock helpers through callbacks, and Bind attaches the quantity handlers to the
 * pages' datasets. A typed quantity passes typeQuantity and is written to KOLC_PREDM, whose change
 * handler tests stock, fills the derived fields, and recalculates the line and then the page. Two
 * flags on the shared document steer this: UpdatingLine holds back the line's sums while several
 * fields are written together, and TotalsEnabled holds back the page totals during passes over
 * many rows.
 */
#include "tvrx_cs/documents/model/DocLineEngine.h"

#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/documents/model/SaveMenu.h"
#include "tvrx_cs/documents/model/SpecialOperations.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"

#include "client/ProgramSettings.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <cmath>

namespace tvrx {

using mrl::data::DataSet;

// Members initialise in their declaration order, so m_db must be declared after lines, pricing and
// stock, which would otherwise be given a handle already moved from. The callbacks capture this,
// so the engine has to stay at one address for as long as they can be called.
TDocLineEngine::TDocLineEngine(TDocEntryModel &entry, mrl::db::Database db)
    : lines(entry, db), pricing(entry, db), stock(entry, db), m_entry(entry), m_db(std::move(db))
{
    pricing.rate = [](const QString &code, const QString &date) { return GetCurrencyRate(code, date); };
    pricing.priceWithMarkupChanged = [this](DataSet &t) {
        if (m_entry.doc.UpdatingLine)
            return;
        RecalcLineSums(taxContext(m_entry.currentPage()), t);
        RecalcTotals(m_entry.currentPage());
    };
    // Answers -1 when the price was refused, 1 when an extra price was applied and 0 otherwise.
    lines.hooks.applyPrice = [this](DataSet &t, const TGoodsRow &row) {
        const int page = m_entry.currentPage();
        const TPriceOutcome o = pricing.ApplyLinePrice(t, row, !m_entry.header(page).cash,
                                                       page == PageIncoming || page == PageAssembly, false);
        if (o == TPriceOutcome::Refused)
            return -1;
        // The line's prices with mark-up follow from what was applied.
        TScopedFlag own(m_entry.doc.UpdatingLine, false);
        // UpdatingLine is lowered so that priceWithMarkupChanged does compute the line's sums,
        // while TotalsEnabled makes its RecalcTotals return at once; the page is left to the
        // recalcTotals hook.
        TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
        pricing.PriceChanged(t, t.fieldByName("Cena_PREDM"));
        return o == TPriceOutcome::ExtraPrice ? 1 : 0;
    };
    lines.hooks.recalcTotals = [this](int page) { RecalcTotals(page); };
    lines.hooks.specialOperation = [this](DataSet &t) {
        ApplySpecialOperationToLine(m_entry, m_entry.currentPage(), t, pricing);
    };
    // A field's handler does not run again for its own write: the test's
    // new quantity is handled here.
    stock.writeQuantity = [this](DataSet &t, double q) {
        WriteLineField(t, "KOLC_PREDM", q);
        if (m_quantityDepth > 0)
            QuantityChanged(t);
    };
    lines.hooks.releaseLine = [this](int page, DataSet &t) { stock.ReleaseLine(page, t); };
    stock.options.allowMinus = ProgramSettings().common.AllowMinus;
    stock.options.allowSchetMinus = ProgramSettings().common.AllowSchetMinus;
}

// The callback is asked twice right here, so it must not be empty. Rights can only take the two
// minus options away: both must be allowed by the program settings and not denied, and a further
// call starts from the values already narrowed.
void TDocLineEngine::setDenied(std::function<bool(const QString &code)> denied)
{
    lines.hooks.denied = denied;
    pricing.denied = denied;
    stock.denied = denied;
    stock.options.allowMinus = stock.options.allowMinus && !denied(QStringLiteral("AllowMinus"));
    stock.options.allowSchetMinus = stock.options.allowSchetMinus && !denied(QStringLiteral("AllowSchetMinus"));
}

void TDocLineEngine::Bind()
{
    for (int page = 0; page < DocPageCount; ++page) {
        DataSet &t = m_entry.doc.lines(page);
        pricing.Bind(t);
        // The handlers keep references to the datasets, which therefore have to outlive them.
        t.fieldByName("KOLC_PREDM").setOnChange([this, &t](mrl::data::Field &) { QuantityChanged(t); });
        // Typed into the grid, a quantity passes the same rights and rules as typed anywhere.
        t.fieldByName("KOLC_PREDM").setOnSetText([this, &t](mrl::data::Field &, const QString &text) { typeQuantity(t, text); });
    }
}

// A snapshot by value: after a change of SalesTaxOn or the digits a new one must be taken, as
// PaymentFormChanged does.
TTaxContext TDocLineEngine::taxContext(int page) const
{
    const TDocValues &v = m_entry.doc.values(page);
    TTaxContext c;
    c.page = page;
    c.rubDigits = v.RubDigits;
    c.valDigits = v.ValDigits;
    c.salesTaxOn = v.SalesTaxOn;
    c.tradeVatMode = v.TradeVatMode;
    c.drs = m_entry.settings.windowBool(QStringLiteral("DRS"));
    return c;
}

// The stock test comes first because it may put another quantity in the line. That write goes
// through stock.writeQuantity, which sees m_quantityDepth above zero and runs this method again
// for the new value; the outer run then stops, or it would overwrite the derived fields from the
// old q.
void TDocLineEngine::QuantityChanged(DataSet &t)
{
    const int page = m_entry.currentPage();
    const double q = LineNumber(t, "KOLC_PREDM");
    ++m_quantityDepth;
    const bool replaced = q != 0 && !m_writingPacks && stock.TestLineStock(t);
    --m_quantityDepth;
    if (replaced)
        return;
    // The requested quantity is filled only while it is zero, so later changes of the quantity
    // leave it alone.
    if (LineNumber(t, "TREB_PREDM") == 0)
        WriteLineField(t, "TREB_PREDM", q);
    {
        // If writing the pack count leads back into QuantityChanged, m_writingPacks makes that run
        // skip the stock test. With 24 pieces and a factor of 12 the count is 2.
        TScopedFlag packs(m_writingPacks, true);
        WriteLineField(t, "KOLC_PREDM_FAS", q / pricing.GetFasovka(t));
    }
    const double ball5 = LineNumber(t, "BALL5");
    WriteLineField(t, "BALLS5", ball5 != 0 ? QVariant(q / ball5) : QVariant());
    const double f = LineNumber(t, "FactOstatok");
    // Pages up to PageBill take goods out and the later ones bring them in: with 10 on hand and a
    // quantity of 3 the new balance is 7 or 13.
    WriteLineField(t, "NEW_OST", page <= PageBill ? f - q : f + q);
    // Whoever set UpdatingLine recalculates the sums after its last write; only the fields above
    // follow at once.
    if (m_entry.doc.UpdatingLine)
        return;
    const QString kind = m_entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind);
    const QString list = m_entry.settings.windowText(QStringLiteral("PriceByFasov"));
    // Commas on both sides make the match whole: kind 1 is not found in "11,12". The list must
    // have no spaces, since in "1, 2" kind 2 does not match.
    const bool listed = !list.trimmed().isEmpty() &&
                        (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + kind + QLatin1Char(','));
    RecalcLineSums(taxContext(page), t, !listed);
    m_entry.doc.state(page).Saved = false;
    RecalcTotals(page);
    if (page == PageAssembly)
        m_entry.Reference.CheckLine(t);
}

bool TDocLineEngine::TypeQuantity(const QString &text)
{
    return typeQuantity(m_entry.currentLines(), text);
}

// True means the value was written, not that it stayed: the stock test started by the field's
// handler may have replaced it. On false the line keeps its quantity.
bool TDocLineEngine::typeQuantity(DataSet &t, const QString &text)
{
    if (!stock.QtyChangeAllowed(true) || !CostsIncludedGuard(m_entry, m_entry.currentPage()))
        return false;
    // A flag left raised would make QuantityChanged stop before the sums.
    m_entry.doc.UpdatingLine = false;
    const QString clean = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
    double v = ParseTypedNumber(clean);
    const int digits = qtyDigits ? qtyDigits() : ProgramSettings().common.Colc_drb;
    const int dot = clean.indexOf(QLatin1Char('.'));
    const int page = m_entry.currentPage();
    const double pack = LineNumber(t, "FASOVKA");
    // Extra decimals are cut, not rounded: with 3 digits "1.2345" gives 1.234.
    if (dot >= 0 && clean.size() - dot - 1 > digits) {
        v = clean.left(dot + 1 + digits).toDouble();
    } else if (m_entry.settings.windowBool(QStringLiteral("FR"))) {
        // Whole packs only.
        const double k = pricing.GetFasovka(t);
        // Rounds to the nearest whole pack: 7 with a factor of 3 is 2.33 packs, so 6. The tiny
        // addition lifts a quotient that floating point left just under a half.
        v = std::round(v / k + 1e-12) * k;
    } else if (pack > 0 && ((page == PageBill && m_entry.env.tmpInterface == -3) ||
                            (page == PageIncoming && m_entry.env.tmpInterface == -2)) &&
               std::abs(v / pack - std::round(v / pack)) > 1e-9) {
        // For 10 with a pack of 4 the quotient is 2.5, so the warning appears. The quantity is
        // still accepted unless the right DrbFasSclZakz is denied.
        WarnEntry(QStringLiteral("Заказанное количество не кратно упаковке (%1)").arg(pack));
        if (stock.denied(QStringLiteral("DrbFasSclZakz")))
            return false;
    }
    if (!t.isEditing())
        t.edit();
    // A shortage the user cancels gives the line this quantity back.
    const mrl::data::Field &quantity = t.fieldByName(QStringLiteral("KOLC_PREDM"));
    // The destructor clears the remembered quantity on every way out, exceptions included, so that
    // it cannot serve a later change. It must be read before setValue below; a null quantity
    // leaves it empty.
    struct Before {
        std::optional<double> &value;
        ~Before() { value.reset(); }
    } before{stock.QuantityBefore};
    if (!quantity.isNull())
        before.value = quantity.asFloat();
    t.fieldByName("KOLC_PREDM").setValue(v);
    return true;
}

// Three panel codes in the order left, middle, right. The key is built from the page and the side,
// so page 0 reads StatRL, StatRM and StatRR, with defaults 2, 1 and 0. The page indexes the
// letters directly and must be 0 to 3.
QList<int> TDocLineEngine::statusCodes(int page) const
{
    const char letter[] = {'R', 'S', 'P', 'B'};
    const int defaults[] = {2, 1, 0};
    QList<int> codes;
    int i = 0;
    for (const char side : {'L', 'M', 'R'}) {
        const QString key = QStringLiteral("Stat") + QLatin1Char(letter[page]) + QLatin1Char(side);
        int code = defaults[i++];
        try {
            code = m_entry.settings.windowInt(key);
        } catch (const mrl::Error &) {
            // A key the settings do not know keeps its default panel.
        }
        codes << code;
    }
    return codes;
}

void TDocLineEngine::RecalcTotals(int page)
{
    if (!m_entry.doc.TotalsEnabled)
        return;
    const TDocValues &v = m_entry.doc.values(page);
    // Only what the panels show is added up: the totals run after every
    // line change of a long document.
    const unsigned parts = TotalsPartsFor(statusCodes(page)) | TotalsCurrencies;
    const double before = m_totals.at(std::size_t(page)).quantity;
    m_totals.at(std::size_t(page)) = m_runningTotals.at(std::size_t(page))
                                          .Sum(m_entry.doc.lines(page), double(v.Tax1Rate), double(v.Tax2Rate),
                                               v.RubDigits, parts);
    const TDocTotals &t = m_totals.at(std::size_t(page));
    // One set of document sums serves the evaluator, so it holds those of the page recalculated
    // last.
    mrl::eval::DocumentSums() = PageDocumentSums(t);
    // A correction's quantity changed without the right is said at once, not only at the save.
    if (!m_entry.doc.Loading && std::abs(t.quantity - before) > 1e-11)
        QtyChangedWithoutRight(m_entry, page);
    if (totalsChanged)
        totalsChanged(page);
}

// Formats the totals left by the last RecalcTotals without adding anything up. After a change of
// panel settings RecalcTotals has to run first, because it sums only the parts the panels then
// asked for.
QStringList TDocLineEngine::StatusTexts(int page) const
{
    QStringList texts;
    const TTaxContext c = taxContext(page);
    for (int code : statusCodes(page))
        texts << StatusPanelText(code, totals(page), c, ProgramSettings().common.Colc_drb);
    return texts;
}

// Returns true only when SalesTaxOn really changed. Going to cash, an empty page takes the
// NalProdDef default, while a page with lines asks only if that default is on. Going to non-cash,
// an empty page with the default on drops the tax unasked, and otherwise the user is asked.
bool TDocLineEngine::PaymentFormChanged(int page, bool nonCash)
{
    TDocValues &v = m_entry.doc.values(page);
    const bool old = v.SalesTaxOn;
    if (nonCash != old)
        return false; // cash with sales tax, or non-cash without: nothing to decide
    const bool def = m_entry.settings.pageBool(QStringLiteral("NalProdDef"), page);
    const bool hasLines = !m_entry.doc.isEmpty(page);
    auto ask = [] {
        return AskEntry({QStringLiteral("Учесть налог с продаж?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) ==
               AnswerYes;
    };
    if (!nonCash) {
        if (!hasLines)
            v.SalesTaxOn = def;
        else if (def)
            v.SalesTaxOn = ask();
    } else if (!hasLines && def) {
        v.SalesTaxOn = false;
    } else {
        v.SalesTaxOn = ask();
    }
    if (v.SalesTaxOn == old)
        return false;
    DataSet &t = m_entry.doc.lines(page);
    if (hasLines) {
        PostIfEditing(t);
        const int current = t.currentRow();
        {
            TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
            // Taken after the flag has changed, so the lines are computed under the new mode. Both
            // taxes come before LineSumsFromTaxes, which builds on them.
            const TTaxContext c = taxContext(page);
            for (int row = 0; row < t.rowCount(); ++row) {
                t.setCurrentRow(row);
                t.edit();
                RecomputeLineTax(c, t, 1);
                RecomputeLineTax(c, t, 2);
                LineSumsFromTaxes(c, t);
                t.post();
            }
        }
        t.setCurrentRow(current);
        RecalcTotals(page);
    }
    return true;
}

// Scales one line by what is still to be distributed over what the remaining lines still sum to.
// All four amounts shrink as lines are done, so a line's rounding error passes to the next ones.
// For lines of 100 and 200 and a target of 330 the factor is 1.1; if the first line comes out at
// 110, 220 over 200 remains.
void TDocLineEngine::distributeLineSum(DataSet &t, double &rub, double &val, double &oldRub, double &oldVal)
{
    const bool byRub = rub != 0, byVal = val != 0;
    double kR = 1, kV = 1;
    if (oldRub != 0)
        kR = rub / oldRub;
    else if (!byVal)
        return;
    if (oldVal != 0)
        kV = val / oldVal;
    else if (!byRub)
        return;
    oldRub -= LineNumber(t, "Sum_PREDM");
    oldVal -= LineNumber(t, "sumvaltovar");
    t.edit();
    const double markup = LineNumber(t, "Nacenka");
    if (byRub && !byVal) {
        // The factor applies to the price with mark-up: a mark-up of 10 and a factor of 1.1 give
        // 1.1 * 1.1 = 1.21, a mark-up of 21.
        t.fieldByName("Nacenka").setValue((kR * (markup / 100 + 1) - 1) * 100);
    } else if (byVal && !byRub) {
        t.fieldByName("Nacenka").setValue((kV * (markup / 100 + 1) - 1) * 100);
    } else {
        {
            // With both sums given, one mark-up cannot meet two factors, so the two prices are
            // scaled apart and the mark-up is zeroed. That last write is made with UpdatingLine
            // off, so that priceWithMarkupChanged is not held back.
            TScopedFlag updating(m_entry.doc.UpdatingLine, true);
            WriteLineField(t, "Cena_PREDM", LineNumber(t, "Cena_PREDM") * kR);
            WriteLineField(t, "CENA_VALUT", LineNumber(t, "CENA_VALUT") * kV);
        }
        t.fieldByName("Nacenka").setValue(0.0);
    }
    t.post();
    rub -= LineNumber(t, "Sum_PREDM");
    val -= LineNumber(t, "sumvaltovar");
}

bool TDocLineEngine::DistributeSum(int page, double rub, double val)
{
    if (PageRightDenied(TPageRight::RasprSum, page)) {
        WarnEntry(QStringLiteral("Данная функция Вам запрещена"));
        return false;
    }
    if (rub == 0 && val == 0)
        return false;
    DataSet &t = m_entry.doc.lines(page);
    if (t.isEmpty())
        return false;
    PostIfEditing(t);
    RecalcTotals(page);
    // Copies, because the distribution counts them down.
    double oldRub = totals(page).sum, oldVal = totals(page).valSum;
    const bool byRub = rub != 0, byVal = val != 0;
    {
        TScopedFlag noConversion(pricing.autoCurs(page), false);
        TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
        int reference = 0;
        for (int row = 1; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            const double q = std::abs(LineNumber(t, "KOLC_PREDM"));
            t.setCurrentRow(reference);
            // Finds the line with the smallest absolute quantity, the earlier one on a tie. A
            // price step moves its sum least: 0.01 on 2 pieces is 0.02, on 100 pieces a whole
            // 1.00.
            if (q < std::abs(LineNumber(t, "KOLC_PREDM")))
                reference = row;
        }
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            distributeLineSum(t, rub, val, oldRub, oldVal);
        }
        const TDocValues &v = m_entry.doc.values(page);
        auto rest = [&] {
            return (byRub && RoundDecimals(v.RubDigits, rub) != 0) || (byVal && RoundDecimals(v.ValDigits, val) != 0);
        };
        if (rest()) {
            t.setCurrentRow(reference);
            oldRub = LineNumber(t, "Sum_PREDM");
            oldVal = LineNumber(t, "sumvaltovar");
            // The target becomes the line's present sum plus the rest: with 100 in the line and
            // 0.05 left the factor is 100.05 / 100. What the call leaves in rub and val is again
            // the undistributed rest.
            rub += oldRub;
            val += oldVal;
            distributeLineSum(t, rub, val, oldRub, oldVal);
            if (rest())
                WarnEntry(QStringLiteral("Сумма распределена не точно"));
        }
    }
    // Has to stand outside the block above, where TotalsEnabled is off and the call would do
    // nothing.
    RecalcTotals(page);
    return true;
}

// Prices the current line so that the page sums to about zero, up to price rounding. The line's
// own sum is first taken out of the total: a total of -300 with 200 in the line leaves -500, and
// for 5 pieces the price is 100. An empty page or a zero quantity changes nothing.
void TDocLineEngine::PriceAtComponentCost(int page)
{
    DataSet &t = m_entry.doc.lines(page);
    PostIfEditing(t);
    const double q = LineNumber(t, "KOLC_PREDM");
    if (t.isEmpty() || q == 0)
        return;
    RecalcTotals(page);
    const TDocTotals &all = totals(page);
    const int rubDigits = ProgramSettings().common.Znak_drb, valDigits = ProgramSettings().common.Valt_drb;
    t.edit();
    {
        // The flag keeps the line's sums from being recalculated between the two writes, as both
        // formulas need them as they were when the totals were taken.
        TScopedFlag updating(m_entry.doc.UpdatingLine, true);
        if (!t.fieldByName("codvalut").asString().trimmed().isEmpty())
            WriteLineField(t, "CENA_VALUT", pricing.RoundLinePrice(valDigits, -(all.valSum - LineNumber(t, "sumvaltovar")) / q));
        WriteLineField(t, "Cena_PREDM", pricing.RoundLinePrice(rubDigits, -(all.sum - LineNumber(t, "Sum_PREDM")) / q));
    }
    t.fieldByName("Nacenka").setValue(0.0);
    t.post();
    RecalcTotals(page);
}

bool TDocLineEngine::InputGoodsByCode(const QString &article, int idSclad)
{
    int warehouse = idSclad;
    // Without a warehouse the lowest ID_SCLAD that has the article is used. If none has it, MIN
    // gives null and the goods reference goes on with warehouse 0.
    if (warehouse <= 0)
        warehouse = m_db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCL_ARTC WHERE COD_ARTIC = :a"), {{"a", article.trimmed()}})
                        .toInt();
    TGoodsRef ref;
    ref.article = article.trimmed();
    ref.idSclad = warehouse;
    TAddLineFlags flags;
    flags.usePresetQty = true;
    return lines.AddGoodsLine(flags, ref);
}

} // namespace tvrx
