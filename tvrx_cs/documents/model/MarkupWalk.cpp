/*
 * Applies one chosen mark-up operation to the lines of a document page, and holds the related
 * price steps: sending prices to the goods book, blanking price texts and refusing a sale at or
 * under cost. A walk goes from ApplyMarkupToAllLines through visitLine to a branch for the mode,
 * which writes the current line, so the cursor must stand on that line first. Totals are switched
 * off during the walk and recalculated once after it. The modes that need a goods row fetch it by
 * article and warehouse through goodsRowOf. Hooks, where set, take the place of the database calls
 * and of the default reason text.
 */
#include "tvrx_cs/documents/model/MarkupWalk.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LinePricing.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"

#include <cmath>
#include <tuple>

namespace tvrx {

using mrl::data::DataSet;

namespace {

// Allows for binary noise in a difference that has already been rounded to the rouble digits.
constexpr long double kBasePriceTolerance = 1e-10L;

long double num(const DataSet &lines, const char *name)
{
    return static_cast<long double>(LineFieldNumber(lines, name));
}

// Restores the controls, the totals switch and the edit state of the page
// after a walk, also when a line's procedure failed.
class TWalkGuard {
public:
    // The old switch value is copied before the switch goes off, so a walk started with totals
    // already off leaves them off.
    TWalkGuard(DataSet &lines, bool &totals) : m_lines(lines), m_totals(totals), m_old(totals)
    {
        m_totals = false;
        m_lines.disableControls();
    }
    ~TWalkGuard()
    {
        m_totals = m_old;
        m_lines.enableControls();
    }
    // A copy would restore the switch and enable the controls a second time.
    TWalkGuard(const TWalkGuard &) = delete;
    TWalkGuard &operator=(const TWalkGuard &) = delete;

private:
    DataSet &m_lines;
    bool &m_totals;
    bool m_old;
};

bool noBatchText(const QString &batch)
{
    return BlankBatchAsEmpty(batch).trimmed().isEmpty();
}

} // namespace

TMarkupWalk::TMarkupWalk(TDocEntryModel &entry, TLinePricing &pricing, mrl::db::Database db)
    : m_entry(entry), m_pricing(pricing), m_db(std::move(db))
{
}

// An empty result means the text was not a number and the user has been told; a typed 0 comes back
// as a real value, so callers must test for the empty case and not for zero.
std::optional<long double> TMarkupWalk::ParseMarkupText(const QString &text)
{
    try {
        return static_cast<long double>(ParseTypedNumber(text));
    } catch (const mrl::Error &) {
        ErrorEntry(QStringLiteral("Наценка %1 не является числом: цены не изменены").arg(mrl::quoteInput(text)));
        return std::nullopt;
    }
}

// Finds the mark-up that makes the marked-up price a whole number, rounding up. Price 7 at 10
// percent gives 7.7, which becomes 8, so the mark-up returned is about 14.29; price 10 at 10
// percent gives 11 and stays at 10. A zero price has no ratio to work from and returns the percent
// unchanged.
long double TMarkupWalk::MarkupRoundedUp(long double price, long double percent)
{
    if (price == 0)
        return percent;
    // A product a hair above a whole number stays at that number.
    const long double w = std::round(price * (1 + percent / 100) + 0.499999999999L);
    return (w / price - 1) * 100;
}

// Cuts a quantity to one decimal: 2.37 is 23.7 tenths, too far from 24 to be snapped, so the floor
// gives 23 and the result is 2.3.
long double TMarkupWalk::TruncateToTenths(long double qty)
{
    long double scaled = qty * 10;
    const long double whole = std::round(scaled);
    // 2.3 is 22.999... tenths in binary: it keeps its decimal.
    if (std::fabs(scaled - whole) < 0.001L)
        scaled = whole;
    return std::floor(scaled) / 10;
}

// The hook replaces the write to SKID_TXT; it is not called in addition to it.
void TMarkupWalk::reason(DataSet &lines, const QString &text)
{
    if (hooks.setReason)
        hooks.setReason(lines, text);
    else
        WriteLineFieldIfAny(lines, "SKID_TXT", text);
}

void TMarkupWalk::ApplyMarkupToAllLines(int page, int mode, long double percent)
{
    TGoodsDocument &doc = m_entry.doc;
    DataSet &lines = doc.lines(page);
    // Zero means the question about clearing mark-ups has not been asked in this walk. Without the
    // reset, an answer from an earlier walk would be reused.
    m_zeroAnswer = 0;
    {
        // The inner block ends the guard before the totals hook runs; inside it TotalsEnabled
        // would still be false.
        TWalkGuard guard(lines, doc.TotalsEnabled);
        PostIfEditing(lines);
        // The positions as they stand now: a line that the walk moves in
        // the sort order is still visited once, and every line is.
        QList<mrl::data::Bookmark> order;
        const int count = lines.rowCount();
        const int start = std::max(0, lines.currentRow());
        for (int i = 0; i < count; ++i)
            order << lines.rowBookmark((start + i) % count);
        for (const mrl::data::Bookmark &mark : order) {
            if (!lines.gotoBookmark(mark))
                continue;
            visitLine(page, mode, percent, lines);
            // The edit is posted before the cursor moves on, so the next line starts with no edit
            // pending.
            PostIfEditing(lines);
        }
        if (!order.isEmpty())
            lines.gotoBookmark(order.first());
    }
    if (hooks.recalcTotals)
        hooks.recalcTotals(page);
}

void TMarkupWalk::visitLine(int page, int mode, long double percent, DataSet &lines)
{
    switch (mode) {
    case MarkupOverall:
        overallMarkup(page, percent, lines);
        return;
    case MarkupIntoBasePrice:
        lines.edit();
        WriteLineFieldIfAny(lines, "Cena_PREDM", LineFieldNumber(lines, "CENA_NACEN"));
        WriteLineFieldIfAny(lines, "CENA_VALUT", LineFieldNumber(lines, "CENA_NACEN_VALT"));
        // The mark-up is now inside the price. Left at 10 on a price raised from 100 to 110, it
        // would be counted twice.
        WriteLineFieldIfAny(lines, "Nacenka", QVariant());
        reason(lines, QStringLiteral("Наценка включена в цену"));
        return;
    case MarkupRoundQuantities:
        lines.edit();
        // The full quantity is kept in TREB_PREDM first, because the next write cuts KOLC_PREDM.
        WriteLineFieldIfAny(lines, "TREB_PREDM", LineFieldNumber(lines, "KOLC_PREDM"));
        WriteLineFieldIfAny(lines, "KOLC_PREDM", double(TruncateToTenths(num(lines, "KOLC_PREDM"))));
        return;
    // Takes the tax out of both prices. The share comes from the line's own sums where there are
    // any: tax 20 in a sum of 120 gives 1 - 20/120, so a price of 120 becomes 100. A zero sum
    // falls back to the rates, where 20 percent gives the same 100/120. Roubles and currency are
    // judged separately, since one sum may be zero while the other is not.
    case MarkupTaxesOut: {
        const long double t = std::fabs(num(lines, "NALOG1_PROC")) + std::fabs(num(lines, "NALOG2_PROC"));
        const long double g = 1 - t / (t + 100);
        lines.edit();
        const long double sum = num(lines, "SUM_PREDM"), sumVal = num(lines, "SUMvalTovar");
        const long double u = sum != 0 ? 1 - std::fabs(num(lines, "NALOGMONEY")) / sum : g;
        const long double v = sumVal != 0 ? 1 - std::fabs(num(lines, "NALOGVALUT")) / sumVal : g;
        // The currency price is read before the rouble price's handlers run.
        const long double price = num(lines, "Cena_PREDM"), priceVal = num(lines, "CENA_VALUT");
        WriteLineFieldIfAny(lines, "Cena_PREDM", double(price * u));
        WriteLineFieldIfAny(lines, "CENA_VALUT", double(priceVal * v));
        return;
    }
    case MarkupAccountingPrices:
    case MarkupBookPrices:
    case MarkupClearForExtraPrice:
        fromGoodsRow(page, mode, lines);
        return;
    default:
        return;
    }
}

void TMarkupWalk::overallMarkup(int page, long double x, DataSet &lines)
{
    const TInpDocSettings &set = m_entry.settings;
    const QString skipGroup = set.windowText(QStringLiteral("NoNacGroup"));
    // The test for an empty setting matters: without it, lines that have no group would match and
    // be skipped.
    if ((page == PageOutgoing || page == PageBill) && !skipGroup.isEmpty() &&
        LineFieldText(lines, "NGROUP_TVR") == skipGroup)
        return;
    if (!m_pricing.CanChangePriceOfLine(lines))
        return;
    // Read before Nacenka is overwritten, because the PP4 step below has to take the old mark-up
    // out.
    const long double old = num(lines, "Nacenka");
    // With NacBaseSch a bill line is marked up only while its price still equals CENA_ROZN at the
    // rouble digits. With 2 digits, 100.004 against 100 counts as equal, and 100.01 does not.
    if (page == PageBill && set.windowBool(QStringLiteral("NacBaseSch")) &&
        !(RoundDecimals(m_entry.RubDigits(), std::fabs(num(lines, "Cena_PREDM") - num(lines, "CENA_ROZN"))) <
          kBasePriceTolerance))
        return;
    lines.edit();
    const long double price = num(lines, "Cena_PREDM");
    const long double markup =
        set.pageInt(QStringLiteral("RoundFromNac"), page) == 1 && price != 0 ? MarkupRoundedUp(price, x) : x;
    WriteLineFieldIfAny(lines, "Nacenka", double(markup));
    reason(lines, QStringLiteral("Наценка на все товары"));
    if (page == PageIncoming && MarkdownSourceId > 0) {
        const int d = m_entry.RubDigits();
        // PP4 swaps the old mark-up for the new one: 110 with an old 10 percent goes back to 100,
        // and at 20 percent becomes 120. The inner rounding settles the base before the new
        // percent is applied.
        WriteLineFieldIfAny(lines, "PP4", double(RoundDecimals(d, RoundDecimals(d, num(lines, "PP4") / (1 + old / 100)) * (1 + x / 100))));
    }
}

// Returns nothing when the procedure finds no row. The counterparty and contract are passed only
// in the extra price mode; the other modes send them empty.
std::optional<TGoodsRow> TMarkupWalk::goodsRowOf(int page, int mode, const DataSet &lines)
{
    const QString article = LineFieldText(lines, "NAME_PREDM");
    const int idSclad = int(LineFieldNumber(lines, "ID_SCLAD"));
    if (hooks.goodsRow)
        return hooks.goodsRow(mode, article, idSclad);
    const bool extraPrices = mode == MarkupClearForExtraPrice;
    const TPageHeader &h = m_entry.header(page);
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        m_db, QStringLiteral("I_GET_FROM_ARTC_TO_NAKL"),
        {{"@cod_artic", article},
         {"@id_sclad", idSclad},
         {"@org", extraPrices ? m_entry.doc.values(page).OrgCode : QString()},
         {"@contr", extraPrices ? m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract) : QString()},
         {"@date", QStringLiteral("01.01.1998")},
         {"@beznal", !h.cash},
         {"@valutroubl", true},
         {"@contr0", QVariant()},
         {"@prihod", mode == MarkupAccountingPrices},
         {"@partia", QVariant()},
         {"@srok", QVariant()},
         {"@val_bn", m_entry.settings.windowText(QStringLiteral("Dop_bnV"))}});
    const mrl::db::ResultTable &t = r.resultSet();
    if (t.rowCount() < 1)
        return std::nullopt;
    return TGoodsRow::FromResult(t, 0);
}

// Without a goods row the line is left as it was, with no message.
void TMarkupWalk::fromGoodsRow(int page, int mode, DataSet &lines)
{
    const std::optional<TGoodsRow> row = goodsRowOf(page, mode, lines);
    if (!row)
        return;
    const TInpDocSettings &set = m_entry.settings;
    bool &autoCurs = m_pricing.autoCurs(page);
    if (mode == MarkupAccountingPrices) {
        // Both prices are written from stored values, so the ratio upkeep is off here; otherwise
        // writing one could recalculate the other.
        TScopedFlag noConversion(autoCurs, false);
        lines.edit();
        const QString batch = LineFieldText(lines, "PARTIA");
        const mrl::data::Field *expiryField = lines.findField(QStringLiteral("SROK_GODN"));
        const bool noExpiry = !expiryField || expiryField->isNull() || !expiryField->asDate().isValid();
        const bool onDate = set.windowBool(QStringLiteral("UConDate"));
        // The goods row's own accounting prices serve only a line with no batch and no expiry
        // date, and only when UConDate is off. Any other line asks for the price of its batch.
        if (noBatchText(batch) && noExpiry && !onDate) {
            WriteLineFieldIfAny(lines, "CENA_VALUT", row->number(QStringLiteral("UCHET_VALT")));
            WriteLineFieldIfAny(lines, "Cena_PREDM", row->number(QStringLiteral("UCHET_CENA")));
        } else {
            QVariant party = noBatchText(batch) ? QVariant() : QVariant(batch);
            // The document date is joined to the batch by a no-break space. With no batch the text
            // is just that space and the date.
            if (onDate)
                party = party.toString() + QChar(0xA0) + m_entry.header(page).date.trimmed();
            const QString article = LineFieldText(lines, "NAME_PREDM");
            const int idSclad = int(LineFieldNumber(lines, "ID_SCLAD"));
            // noExpiry is true when the field does not exist, so the pointer is used only when
            // there is a field.
            const QVariant expiry = noExpiry ? QVariant() : QVariant(expiryField->asDate());
            double rub = 0, val = 0;
            if (hooks.batchPrice) {
                std::tie(rub, val) = hooks.batchPrice(article, idSclad, party, expiry);
            } else {
                const mrl::db::ProcResult r = mrl::db::callProcedure(
                    m_db, QStringLiteral("I_GET_PARTY_UC"),
                    {{"@Art", article}, {"@id_Sclad", idSclad}, {"@Party", party}, {"@Srok", expiry},
                     {"@Uch_Price", QVariant()}, {"@Uch_Valut", QVariant()}});
                rub = r.output(QStringLiteral("@Uch_Price")).toDouble();
                val = r.output(QStringLiteral("@Uch_Valut")).toDouble();
            }
            WriteLineFieldIfAny(lines, "CENA_VALUT", val);
            WriteLineFieldIfAny(lines, "Cena_PREDM", rub);
        }
        if (num(lines, "Nacenka") != 0) {
            // Asked at the first line that has a mark-up; the answer then holds for the rest of
            // the walk.
            if (m_zeroAnswer == 0)
                m_zeroAnswer = AskEntry({QStringLiteral("Обнулять наценку?"), TPromptKind::Confirmation,
                                         {AnswerYes, AnswerNo}});
            if (m_zeroAnswer == AnswerYes) {
                WriteLineFieldIfAny(lines, "Nacenka", QVariant());
                reason(lines, QStringLiteral("Обнулена при подстановке уч.цен"));
            }
        }
        return;
    }
    if (mode == MarkupBookPrices) {
        lines.edit();
        if (set.windowBool(QStringLiteral("DefContr"))) {
            const double pp4 = LineFieldNumber(lines, "PP4");
            WriteLineFieldIfAny(lines, "Cena_PREDM", pp4);
            // PP4 is written back after the price, so it ends at the value read above even if the
            // price's handlers changed it.
            WriteLineFieldIfAny(lines, "PP4", pp4);
        } else {
            m_pricing.ApplyLinePrice(lines, *row, !m_entry.header(page).cash, false, false);
        }
        if (set.windowInt(QStringLiteral("RoznSpec")) & 1) {
            // RUB_NO_CURS overrides the rouble price set by either branch above. Conversion is off
            // so that this write does not carry over to the currency price.
            TScopedFlag noConversion(autoCurs, false);
            WriteLineFieldIfAny(lines, "Cena_PREDM", row->number(QStringLiteral("RUB_NO_CURS")));
        }
        return;
    }
    // The mark-up gives way to an extra price of the counterparty.
    if (row->has(QStringLiteral("DOP_PR_NAME")) && !row->isNull(QStringLiteral("DOP_PR_NAME"))) {
        lines.edit();
        WriteLineFieldIfAny(lines, "Nacenka", QVariant());
        reason(lines, QStringLiteral("Имеется доп.цена (") + row->text(QStringLiteral("DOP_PR_NAME")) + QLatin1Char(')'));
    }
}

// False means the user declined and nothing was sent; a database failure is thrown instead. The
// prices sent are those with mark-up.
bool TMarkupWalk::WritePricesToGoodsBook(int page)
{
    if (AskEntry({QStringLiteral("Подставить цены из накладной в справочник товаров (только для метода По справочнику)?"),
                  TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    DataSet &lines = m_entry.doc.lines(page);
    PostIfEditing(lines);
    const mrl::data::Bookmark here = lines.bookmark();
    lines.disableControls();
    try {
        // Every line's price or none: one batch of procedure calls.
        QList<mrl::db::ProcCall> calls;
        // Rows are read by index, so the cursor need not move. Two lines of one article give two
        // calls, in row order.
        for (int row = 0; row < lines.rowCount(); ++row) {
            const mrl::data::RowView v = lines.rowView(row);
            calls.append({QStringLiteral("I_SET_UCH_PRICE"),
                          {{"@art", v.value(QStringLiteral("NAME_PREDM"))},
                           {"@id_sclad", v.value(QStringLiteral("ID_SCLAD"))},
                           {"@uch_price", v.value(QStringLiteral("CENA_NACEN")).toDouble()},
                           {"@uch_valut", v.value(QStringLiteral("CENA_NACEN_VALT")).toDouble()}}});
        }
        mrl::db::callProcedures(m_db, calls);
    } catch (...) {
        // The controls must come back on before the error goes further, or the grid would stay
        // frozen.
        lines.enableControls();
        throw;
    }
    lines.enableControls();
    if (!here.isNull())
        lines.gotoBookmark(here);
    return true;
}

const QStringList &MaskedPriceFields()
{
    static const QStringList fields = {
        QStringLiteral("UCH_CENA"),       QStringLiteral("UCH_VALT"),       QStringLiteral("Cena_PREDM"),
        QStringLiteral("CENA_VALUT"),     QStringLiteral("Sum_no_tax"),     QStringLiteral("SUMval_no_TAX"),
        QStringLiteral("CENA_NACEN"),     QStringLiteral("CENA_NACEN_VALT"), QStringLiteral("nalogMONEY"),
        QStringLiteral("nalogVALUT"),     QStringLiteral("SUM_PREDM"),      QStringLiteral("SUMvalTOVAR"),
        QStringLiteral("CENA_PREDM_FAS"), QStringLiteral("CENA_VALUT_FAS"), QStringLiteral("NALOG1_SUM"),
        QStringLiteral("NALOG2_SUM"),     QStringLiteral("NALOG1_VAL"),     QStringLiteral("NALOG2_VAL"),
        QStringLiteral("SUM_UCHET"),      QStringLiteral("SUM_UCVAL"),      QStringLiteral("NAL_PR_RUB"),
        QStringLiteral("NAL_PR_VAL"),     QStringLiteral("CENA_NACEN_FAS"), QStringLiteral("CENA_NAC_VAL_FAS"),
        QStringLiteral("CENA_NDS"),       QStringLiteral("CENA_VAL_NDS"),   QStringLiteral("TNP_VAL")};
    return fields;
}

// The caller's flag holds the state actually in force, so hiding prices from a login with canSee
// leaves it true and the texts visible. A request equal to the current state does nothing.
void SetPricesShown(DataSet &lines, bool &shown, bool show, bool canSee)
{
    if (show == shown)
        return;
    shown = show || canSee;
    for (const QString &name : MaskedPriceFields()) {
        mrl::data::Field *f = lines.findField(name);
        if (!f)
            continue;
        if (shown) {
            f->setOnGetText({});
            continue;
        }
        // A field that already has a text handler is reported, and its handler is then replaced.
        // Showing prices again clears the handler and does not bring the earlier one back.
        if (f->hasGetText())
            InformEntry(QStringLiteral("Problem with showing: ") + f->name());
        f->setOnGetText([](const mrl::data::Field &, const QVariant &, bool) { return QString(); });
    }
}

// True means the line must be refused, and the user has been told why. Prices are compared in the
// document's own currency.
bool CheckPriceBelowCost(TDocEntryModel &entry, int page, const DataSet &lines, bool cenaGrUchDenied, bool correcting)
{
    if (page != PageOutgoing || !cenaGrUchDenied)
        return false;
    if (entry.doc.UpdatingLine && correcting)
        return false;
    const bool roubles = entry.header(page).inRoubles;
    const long double price = num(lines, roubles ? "Cena_PREDM" : "CENA_VALUT");
    const long double cost = num(lines, roubles ? "UCH_CENA" : "UCH_VALT");
    // A line without a price is not judged here; this must come first, since a zero price would
    // fail against any cost of zero or more.
    if (price == 0)
        return false;
    // Either the base price or the price with mark-up at or under cost.
    const bool below = cost >= price || price * (1 + num(lines, "Nacenka") / 100) <= cost;
    if (!below)
        return false;
    ErrorEntry(QStringLiteral("Цена ниже себестоимости! Отпуск запрещен"));
    return true;
}

} // namespace tvrx
