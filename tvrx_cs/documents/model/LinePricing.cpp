/*
 * Fills the price fields of a goods line and keeps them in step. ApplyLinePrice sets the first
 * prices from a catalogue row while recalculation is held off. After that the handlers set by Bind
 * take over: typed text goes to a typing method, which assigns a base field, and that assignment
 * raises PriceChanged, which derives the marked-up, pack and VAT prices. Two flags steer this
 * chain: UpdatingLine stops the derivation, and m_mirroring stops a converted price from being
 * converted back. PriceChanged takes digits, rates and rights from the current page, not from the
 * table passed in, so the line's page must be current.
 */
#include "tvrx_cs/documents/model/LinePricing.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;

namespace {

// "," + Item + "," inside the list bracketed by commas.
bool listed(const QString &list, const QString &item)
{
    // Without this test an empty list would list an empty item, because ",," contains ",,".
    if (list.trimmed().isEmpty())
        return false;
    // The commas on both sides force whole items to match: in "1,12" the item "2" is not found.
    // Spaces are not trimmed, so "1, 2" does not list "2" either.
    return (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + item + QLatin1Char(','));
}

// The page whose line table Lines is; -1 for another table.
int pageOf(const TDocEntryModel &entry, const DataSet &lines)
{
    // Tables are told apart by address, so a copy of a page's table belongs to no page.
    for (int page = 0; page < DocPageCount; ++page)
        if (&entry.doc.lines(page) == &lines)
            return page;
    return -1;
}

} // namespace

bool KindPricesUnrounded(const TDocEntryModel &entry, int page)
{
    // Asked several times a line: the operation is read only when kinds are listed.
    const QString kinds = entry.settings.windowText(QStringLiteral("PriceByFasov"));
    return !kinds.trimmed().isEmpty() && listed(kinds, entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind));
}

TLinePricing::TLinePricing(TDocEntryModel &entry, mrl::db::Database db) : m_entry(entry), m_db(std::move(db))
{
    // The cache lives inside the closure and so lasts from one call to the next. TypePrice tests
    // this function before calling it, so it may also be left unset.
    roundSellPriceWoTax = [cache = kUnsetText]() mutable {
        return ReadInpDocStrCached(QStringLiteral("roundSellPriceWoTax"), QString(), cache);
    };
    // The setting is read once per page here; ApplyLinePrice switches the stored flag off for the
    // length of its own work.
    for (int page = 0; page < DocPageCount; ++page)
        m_autoCurs[std::size_t(page)] = entry.settings.pageBool(QStringLiteral("AutoCurs"), page);
}

double TLinePricing::GetFasovka(const DataSet &lines) const
{
    // TypePackPrice divides by this factor, so it must not be zero.
    return double(PackFactor(LineNumber(lines, "FASOVKA")));
}

double TLinePricing::RoundLinePrice(int digits, double x) const
{
    // Operation kinds listed in PriceByFasov keep every decimal of the price. Code that must round
    // in any case, such as the currency conversion in PriceChanged, calls RoundDecimals directly.
    if (KindPricesUnrounded(m_entry, m_entry.currentPage()))
        return x;
    return double(RoundDecimals(digits, x));
}

bool TLinePricing::CanChangePriceOfLine(const DataSet &lines) const
{
    // Incoming and assembly lines are free of this rule. On the other pages a line whose TIP_TOVR
    // is "*" keeps its price when the CorrMarkedPrNkl right is denied.
    const int page = m_entry.currentPage();
    if (page == PageIncoming || page == PageAssembly)
        return true;
    return !(lines.fieldByName("TIP_TOVR").asString() == QLatin1String("*") && denied(QStringLiteral("CorrMarkedPrNkl")));
}

double TLinePricing::RateForDocDate(const QString &code) const
{
    const int page = m_entry.currentPage();
    const TPageHeader &h = m_entry.header(page);
    // Non-cash documents look up their own rate: the text of Dop_bnV is appended to the currency
    // code, so one currency can have two rates on the same date.
    const QString c = h.cash ? code : code + m_entry.settings.windowText(QStringLiteral("Dop_bnV"));
    return rate(c, h.date);
}

// Tries three price sources in turn and stops at the first that has a price: the extra price
// carried by the row, the customer's price in SCL_PRIC, then the base price of the goods. The
// result is then converted between currencies and, for some goods types, negated. ExtraPrice tells
// the caller that one of the first two was used.
TPriceOutcome TLinePricing::ApplyLinePrice(DataSet &lines, const TGoodsRow &row, bool useNonCash, bool isReceipt,
                                           bool onlyWithExtraPrice)
{
    // Leaves before anything is written, so a line without an extra price keeps the prices it has.
    if (onlyWithExtraPrice && row.isNull(QStringLiteral("DOP_PR_NAME")))
        return TPriceOutcome::BasePrice;
    const int page = m_entry.currentPage();
    const TPageHeader &h = m_entry.header(page);
    double valPrice = row.number(QStringLiteral("CENA_VALT"));
    // Must be read before the next line clears the flag; the conversion further down still depends
    // on the page's real setting.
    const bool savedAutoCurs = autoCurs(page);
    // Both guards restore their flags on every way out, the refusal included. With UpdatingLine
    // set, PriceChanged stops after its cost check and derives nothing from half-written prices.
    TScopedFlag noConversion(autoCurs(page), false);
    TScopedFlag updating(m_entry.doc.UpdatingLine, true);
    TPriceOutcome outcome = TPriceOutcome::BasePrice;
    const QString orgPriceWarehouse = specials(QStringLiteral("IdSForOrgDopPrice"));
    const int roznSpec = m_entry.settings.windowInt(QStringLiteral("RoznSpec"));

    bool priced = false;
    if (row.flag(QStringLiteral("BY_ORG")) || orgPriceWarehouse.isEmpty()) {
        // A price normally has to be above zero to count. In special mode a RUB_PRICE that is
        // filled in counts even when it is zero.
        const bool has = row.number(QStringLiteral("RUB_PRICE")) > 0 || row.number(QStringLiteral("VALT_PRICE")) > 0 ||
                         (m_entry.env.specialMode && !row.isNull(QStringLiteral("RUB_PRICE")));
        if (has) {
            WriteLineField(lines, "Nacenka", QVariant());
            WriteLineField(lines, "SKID_TXT", QString());
            WriteLineField(lines, "Cena_PREDM", row.number(QStringLiteral("RUB_PRICE")));
            WriteLineField(lines, "CENA_VALUT", row.number(QStringLiteral("VALT_PRICE")));
            outcome = TPriceOutcome::ExtraPrice;
            priced = true;
        }
    }
    const QString org = m_entry.doc.values(page).OrgCode;
    // Needs both a customer and a price warehouse. Only prices not tied to a contract are looked
    // up, and a row with both prices at zero falls through to the base price.
    if (!priced && !org.isEmpty() && !orgPriceWarehouse.isEmpty()) {
        mrl::db::Query q(m_db, QStringLiteral("SELECT RUB_PRICE, VALT_PRICE FROM SCL_PRIC WHERE COD_ARTIC = :a AND ID_SCLAD = :w"
                                              " AND N_USER = :o AND (CONTRACT IS NULL OR CONTRACT = '')"));
        q.bindAll({{"a", lines.fieldByName("NAME_PREDM").asString()}, {"w", orgPriceWarehouse.toInt()}, {"o", org}});
        q.exec();
        if (q.next() && (q.value(0).toDouble() > 0 || q.value(1).toDouble() > 0)) {
            WriteLineField(lines, "Nacenka", QVariant());
            WriteLineField(lines, "Cena_PREDM", q.value(0).toDouble());
            WriteLineField(lines, "CENA_VALUT", q.value(1).toDouble());
            valPrice = q.value(1).toDouble();
            outcome = TPriceOutcome::ExtraPrice;
            priced = true;
        }
    }
    if (!priced) {
        // Receipts take the columns named by defPrhRubPrice and defPrhValPrice, or the accounting
        // prices when these are empty. Other documents take the non-cash price if asked for, but a
        // zero there means none is set and the ordinary price is used.
        if (isReceipt) {
            const QString rub = specials(QStringLiteral("defPrhRubPrice")), val = specials(QStringLiteral("defPrhValPrice"));
            WriteLineField(lines, "Cena_PREDM", row.number(rub.isEmpty() ? QStringLiteral("UCHET_CENA") : rub));
            WriteLineField(lines, "CENA_VALUT", row.number(val.isEmpty() ? QStringLiteral("UCHET_VALT") : val));
        } else {
            const double nonCash = row.number(QStringLiteral("CENA_BZNAL")), nonCashVal = row.number(QStringLiteral("CENA_V_BZN"));
            WriteLineField(lines, "Cena_PREDM", useNonCash && nonCash != 0 ? nonCash : row.number(QStringLiteral("CENA_ARTIC")));
            WriteLineField(lines, "CENA_VALUT", useNonCash && nonCashVal != 0 ? nonCashVal : valPrice);
        }
    }
    // Bit 0 of RoznSpec takes the retail price from RUB_NO_CURS and, below, also keeps it from
    // being replaced by the converted currency price.
    WriteLineField(lines, "CENA_ROZN", row.number((roznSpec & 1) ? QStringLiteral("RUB_NO_CURS") : QStringLiteral("CENA_ARTIC")));

    const bool currencyGoods = row.flag(QStringLiteral("PRIZN_VALT"));
    // Conversion runs for currency goods in a rouble document, or for any goods when AutoCurs was
    // on, but not for rows flagged IS_COTIR or lines with no price at all.
    if (((h.inRoubles && currencyGoods) || savedAutoCurs) && !row.flag(QStringLiteral("IS_COTIR")) &&
        (valPrice > 0 || LineNumber(lines, "Cena_PREDM") > 0)) {
        const QString code = row.text(QStringLiteral("COD_VALT")).left(8);
        const double r = code.trimmed().isEmpty() ? 0 : rate(code, h.date);
        if (r > 0) {
            // For currency goods the currency price leads: 10 at a rate of 90 gives 900 roubles.
            // For other goods the rouble price leads: 900 gives 10. Neither result is rounded
            // here.
            if (currencyGoods) {
                if (LineNumber(lines, "CENA_VALUT") != 0)
                    WriteLineField(lines, "Cena_PREDM", LineNumber(lines, "CENA_VALUT") * r);
                if (h.inRoubles && !(roznSpec & 1))
                    WriteLineField(lines, "CENA_ROZN", valPrice * r);
            } else {
                WriteLineField(lines, "CENA_VALUT", LineNumber(lines, "Cena_PREDM") / r);
            }
        } else if (currencyGoods && h.inRoubles && LineNumber(lines, "CENA_VALUT") != 0) {
            // The rouble price of these goods is their currency price times
            // the rate: without a rate the line would be sold at a wrong price.
            WarnEntry(QString::fromUtf8(kNoRateText));
            // The price fields have already been overwritten at this point and are not put back,
            // so the caller must not go on with the line as if it were untouched.
            return TPriceOutcome::Refused;
        }
    }
    // Comes after the conversion so that both currencies change sign together: 900 and 10 become
    // -900 and -10. The retail price keeps its sign.
    const QString negTypes = specials(QStringLiteral("NegPriceGTypes"));
    if (!negTypes.isEmpty() && listed(negTypes.toUpper(), row.text(QStringLiteral("TIP_TOVR")).toUpper())) {
        WriteLineField(lines, "Cena_PREDM", -LineNumber(lines, "Cena_PREDM"));
        WriteLineField(lines, "CENA_VALUT", -LineNumber(lines, "CENA_VALUT"));
    }
    return outcome;
}

// The write raises PriceChanged again. The flag makes that inner call skip the conversion and
// derive the other prices; without it the two currencies would keep rewriting each other.
void TLinePricing::writeMirror(DataSet &lines, const char *field, double v)
{
    TScopedFlag mirror(m_mirroring, true);
    WriteLineField(lines, field, v);
}

bool TLinePricing::isCurrencyGoods(const DataSet &lines)
{
    // Runs a query on each call, which is why PriceChanged asks it last, after the cheap
    // conditions.
    return m_db.scalar(QStringLiteral("SELECT PRIZN_VALT FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC = :a"),
                       {{"w", lines.fieldByName("ID_SCLAD").asInteger()}, {"a", lines.fieldByName("NAME_PREDM").asString()}})
        .toBool();
}

// Runs on each change of Cena_PREDM, CENA_VALUT or Nacenka. A changed price is first converted to
// the other currency if AutoCurs is on; then the prices with mark-up, per pack and with VAT are
// derived from the two base prices and the mark-up.
void TLinePricing::PriceChanged(DataSet &lines, Field &sender)
{
    const int page = m_entry.currentPage();
    // The cost-price ban says so at once; the save refuses the line.
    CheckPriceBelowCost(m_entry, page, lines, denied(QStringLiteral("CenaGrUch")), m_entry.doc.state(page).DocId > 0);
    // Whoever sets UpdatingLine gets the cost check above but no derived prices, and has to bring
    // those about with a later change.
    if (m_entry.doc.UpdatingLine)
        return;
    const TDocValues &dv = m_entry.doc.values(page);
    const bool isMarkup = sender.name().compare(QLatin1String("Nacenka"), Qt::CaseInsensitive) == 0;
    // A mark-up change has no other currency side, and a mirrored write has just been converted,
    // so neither is converted here. With a rate of 90, Cena_PREDM 900 sets CENA_VALUT to 10, and
    // CENA_VALUT 10 sets Cena_PREDM to 900.
    if (autoCurs(page) && !isMarkup && !m_mirroring) {
        const QString code = lines.fieldByName("codvalut").asString().trimmed();
        if (!code.isEmpty()) {
            const double r = RateForDocDate(code);
            if (r > 0) {
                if (sender.name().toUpper() == QLatin1String("CENA_PREDM"))
                    writeMirror(lines, "CENA_VALUT", double(RoundDecimals(dv.ValDigits, LineNumber(lines, "Cena_PREDM") / r)));
                else
                    writeMirror(lines, "Cena_PREDM", double(RoundDecimals(dv.RubDigits, LineNumber(lines, "CENA_VALUT") * r)));
                // The mirrored write has already run this handler for the other field and derived
                // everything. Without a currency code or a rate the code falls through and derives
                // from the prices as they stand.
                return;
            }
        }
    }
    const double n = LineNumber(lines, "Nacenka");
    // A mark-up of 20 gives 1.2, so a price of 10 becomes 12, and 120 for a pack of 10. The base
    // is rounded before the multiplication as well as after it.
    const double k = 1 + n / 100;
    const double pack = GetFasovka(lines);
    WriteLineField(lines, "CENA_NACEN_VALT", RoundLinePrice(dv.ValDigits, RoundLinePrice(dv.ValDigits, LineNumber(lines, "CENA_VALUT")) * k));
    WriteLineField(lines, "CENA_NAC_VAL_FAS", LineNumber(lines, "CENA_NACEN_VALT") * pack);
    const bool keepMarkup = m_entry.settings.windowInt(QStringLiteral("KeepNacOrg")) & 1;
    // With MaxFas, a mark-up on currency goods recomputes the rouble base from the rounded
    // marked-up currency price. With price 10, mark-up 20 and rate 90, this gives 12 * 90 / 1.2 =
    // 900, and the rouble price with mark-up becomes 1080.
    if (isMarkup && m_entry.settings.windowBool(QStringLiteral("MaxFas")) && n != 0 && isCurrencyGoods(lines)) {
        const double r = RateForDocDate(lines.fieldByName("codvalut").asString());
        if (r > 0) {
            if (!keepMarkup)
                m_entry.doc.state(page).LineMarkup = n;
            writeMirror(lines, "Cena_PREDM",
                        RoundLinePrice(dv.RubDigits, RoundLinePrice(dv.ValDigits, LineNumber(lines, "CENA_NACEN_VALT")) * r / k));
            // The write above is a mirror: the rouble side is derived here.
            WriteLineField(lines, "CENA_NACEN", RoundLinePrice(dv.RubDigits, RoundLinePrice(dv.RubDigits, LineNumber(lines, "Cena_PREDM")) * k));
            WriteLineField(lines, "CENA_NACEN_FAS", double(RoundDecimals(dv.RubDigits, LineNumber(lines, "CENA_NACEN") * pack)));
            CalcPricesWithVat(lines);
            UpdateRetailMarkupField(lines);
            if (priceWithMarkupChanged)
                priceWithMarkupChanged(lines);
            return;
        }
    }
    WriteLineField(lines, "CENA_NACEN", RoundLinePrice(dv.RubDigits, RoundLinePrice(dv.RubDigits, LineNumber(lines, "Cena_PREDM")) * k));
    WriteLineField(lines, "CENA_NACEN_FAS", double(RoundDecimals(dv.RubDigits, LineNumber(lines, "CENA_NACEN") * pack)));
    // Unless bit 0 of KeepNacOrg is set, the page remembers the last mark-up entered.
    if (isMarkup && !keepMarkup)
        m_entry.doc.state(page).LineMarkup = n;
    // CENA_NACEN must be written before these two calls, as both read it; the hook comes last so
    // that it sees the finished line.
    CalcPricesWithVat(lines);
    UpdateRetailMarkupField(lines);
    if (priceWithMarkupChanged)
        priceWithMarkupChanged(lines);
}

// Two kinds of handler are set: text typed into a field goes to a typing method, while any change
// of value, typed or assigned by code, goes to the change handler. The handlers hold references to
// this object and to the table, so both must outlive their use.
void TLinePricing::Bind(DataSet &lines)
{
    const int page = pageOf(m_entry, lines);
    auto typed = [&lines](const char *name, std::function<void(const QString &)> handler) {
        lines.fieldByName(QLatin1String(name)).setOnSetText([handler](Field &, const QString &text) { handler(text); });
    };
    for (const char *name : {"Cena_PREDM", "CENA_VALUT", "Nacenka"}) {
        lines.fieldByName(QLatin1String(name)).setOnChange([this, &lines](Field &f) { PriceChanged(lines, f); });
        typed(name, [this, &lines, name](const QString &text) { TypePrice(lines, QLatin1String(name), text); });
    }
    typed("CENA_PREDM_FAS", [this, &lines](const QString &text) { TypePackPrice(lines, false, text); });
    typed("CENA_VALUT_FAS", [this, &lines](const QString &text) { TypePackPrice(lines, true, text); });
    for (const char *name : {"UCH_CENA", "UCH_VALT"})
        typed(name, [this, &lines, name](const QString &text) { TypeAccountingPrice(lines, QLatin1String(name), text); });
    lines.fieldByName(QStringLiteral("CENA_ROZN")).setOnChange([this, &lines](Field &) { RetailPriceChanged(lines); });
    // On the bill page typed retail prices are not routed through TypeRetailPrice, and a change of
    // PP4 does not reach the retail price.
    if (page != PageBill) {
        typed("CENA_ROZN", [this, &lines](const QString &text) { TypeRetailPrice(lines, text); });
        lines.fieldByName(QStringLiteral("PP4")).setOnChange([this, &lines](Field &) { SeriesPrice4Changed(lines); });
    }
    // The prices with mark-up take typing where the settings let them.
    const bool onSale = m_entry.settings.windowBool(QStringLiteral("SetC_NAC_Sale"));
    for (const auto &[name, currency] : {std::pair{"CENA_NACEN", false}, std::pair{"CENA_NACEN_VALT", true}}) {
        // On a bill the currency price can always be typed and the rouble one only with
        // SetC_NAC_Sale; on an outgoing document both need that setting. Elsewhere the fields are
        // left as they were.
        const bool writable = (page == PageBill && (currency || onSale)) || (page == PageOutgoing && onSale);
        if (!writable)
            continue;
        lines.fieldByName(QLatin1String(name)).setReadOnly(false);
        typed(name, [this, &lines, currency](const QString &text) { TypePriceWithMarkup(lines, currency, text); });
    }
    if (page == PageIncoming) {
        const QString retailMarkup = m_entry.settings.windowText(QStringLiteral("FRoznNacen")).trimmed();
        // The setting names the field that holds the retail mark-up; a name the table does not
        // have is ignored.
        if (!retailMarkup.isEmpty() && lines.findField(retailMarkup))
            lines.findField(retailMarkup)->setOnSetText([this, &lines, retailMarkup](Field &, const QString &text) {
                TypeRetailMarkup(lines, retailMarkup, text);
            });
    }
}

bool TLinePricing::typingAllowed(const DataSet &lines, bool markup) const
{
    TPriceContext rights;
    rights.page = m_entry.currentPage();
    rights.operationKind = m_entry.doc.comboText(rights.page, TGoodsDocument::ComboText::OperationKind);
    // Typing a price needs the mark-up right as well as the price right, while typing a mark-up
    // needs only the price right. Both also need the line itself to be open to price changes.
    return PriceCorrectionAllowed(rights) && (markup || MarkupCorrectionAllowed(rights)) && CanChangePriceOfLine(lines);
}

bool TLinePricing::TypePrice(DataSet &lines, const QString &field, const QString &text)
{
    // A flag left set would make PriceChanged skip the derivation for the value typed here.
    m_entry.doc.UpdatingLine = false;
    const bool isMarkup = field.compare(QLatin1String("Nacenka"), Qt::CaseInsensitive) == 0;
    if (!typingAllowed(lines, isMarkup))
        return false;
    // A text that is no number changes nothing, the price included.
    const double v = ParseTypedNumber(text);
    if (!lines.isEditing())
        lines.edit();
    const int page = m_entry.currentPage();
    const double taxes = LineNumber(lines, "NALOG1_PROC") + LineNumber(lines, "NALOG2_PROC");
    // Taxes below zero are those already included in the price. With taxes -20, price 100 and a
    // typed mark-up of 15, the price is 115; 115 / 1.2 = 95.83 is rounded to 96, which gives
    // 115.20 with tax, and 115.20 / 1.15 is stored as the new base price.
    if (isMarkup && page <= PageBill && taxes < 0 && roundSellPriceWoTax && roundSellPriceWoTax().trimmed() == u"1") {
        // The price with the new mark-up, less the included taxes, becomes whole.
        const int d = m_entry.doc.values(page).RubDigits;
        const long double t = 1 - taxes / 100.0L;
        const long double m = 1 + v / 100.0L;
        if (t != 0 && m != 0) {
            const long double p = LineNumber(lines, "Cena_PREDM");
            // Holds PriceChanged back while the base changes under the old mark-up. The flag is
            // released before the mark-up is assigned, and that one assignment derives from both
            // new values.
            TScopedFlag updating(m_entry.doc.UpdatingLine, true);
            WriteLineField(lines, "Cena_PREDM", double(RoundDecimals(d, RoundDecimals(0, RoundDecimals(d, p * m) / t) * t) / m));
        }
    }
    lines.fieldByName(field).setValue(v);
    if (isMarkup)
        WriteLineField(lines, "SKID_TXT", QStringLiteral("Ручной ввод"));
    return true;
}

// The typed price is not stored itself but turned into a mark-up: 115 on a base of 100 gives 15.
// PriceChanged then computes the price again from it, so rounding may make it differ slightly from
// the text. With a zero base there is no such mark-up and the line stays unchanged.
void TLinePricing::TypePriceWithMarkup(DataSet &lines, bool currency, const QString &text)
{
    const double base = LineNumber(lines, currency ? "CENA_VALUT" : "Cena_PREDM");
    const double v = ParseTypedNumber(text);
    if (base == 0)
        return;
    if (!lines.isEditing())
        lines.edit();
    lines.fieldByName("Nacenka").setValue((v / base - 1) * 100);
    WriteLineField(lines, "SKID_TXT", QStringLiteral("Ввод цены"));
}

// Keeps the typed pack price and sets the unit price from it. 100 for a pack of 3 gives 33.33 with
// two digits, and the pack field stays at 100 because PriceChanged does not write it. While
// UpdatingLine is set only the pack field is stored.
bool TLinePricing::TypePackPrice(DataSet &lines, bool currency, const QString &text)
{
    // A pack price sets the price: the same rights as typing the price.
    if (!typingAllowed(lines, false))
        return false;
    const double v = ParseTypedNumber(text);
    if (!lines.isEditing())
        lines.edit();
    WriteLineField(lines, currency ? "CENA_VALUT_FAS" : "CENA_PREDM_FAS", v);
    if (m_entry.doc.UpdatingLine)
        return true;
    const TDocValues &dv = m_entry.doc.values(m_entry.currentPage());
    const double pack = GetFasovka(lines);
    if (currency)
        lines.fieldByName("CENA_VALUT").setValue(RoundLinePrice(dv.ValDigits, v / pack));
    else
        lines.fieldByName("Cena_PREDM").setValue(RoundLinePrice(dv.RubDigits, v / pack));
    return true;
}

// Does not look at UpdatingLine, so the sum and the retail mark-up also follow the retail price
// that ApplyLinePrice writes.
void TLinePricing::RetailPriceChanged(DataSet &lines)
{
    if (!lines.isEditing())
        lines.edit();
    const int digits = m_entry.doc.values(m_entry.currentPage()).RubDigits;
    WriteLineField(lines, "SUM_ROZN", double(RoundDecimals(digits, LineNumber(lines, "CENA_ROZN") * LineNumber(lines, "KOLC_PREDM"))));
    UpdateRetailMarkupField(lines);
}

void TLinePricing::TypeRetailPrice(DataSet &lines, const QString &text)
{
    const double v = ParseTypedNumber(text);
    if (!lines.isEditing())
        lines.edit();
    // With DefContr the retail column edits series price 4.
    lines.fieldByName(m_entry.settings.windowBool(QStringLiteral("DefContr")) ? "PP4" : "CENA_ROZN").setValue(v);
}

void TLinePricing::SeriesPrice4Changed(DataSet &lines)
{
    // An empty PP4 leaves the retail price alone, whereas a zero is copied.
    if (m_entry.settings.windowBool(QStringLiteral("DefContr")) && !lines.fieldByName("PP4").isNull())
        lines.fieldByName("CENA_ROZN").setValue(LineNumber(lines, "PP4"));
}

void TLinePricing::TypeRetailMarkup(DataSet &lines, const QString &field, const QString &text)
{
    const double v = ParseTypedNumber(text);
    if (!lines.isEditing())
        lines.edit();
    WriteLineField(lines, field.toLatin1().constData(), v);
    // The retail price is built on the price with mark-up: 120 with 25 gives 150. Assigning it
    // raises RetailPriceChanged, which works the mark-up back out as 25.
    if (m_entry.currentPage() == PageIncoming)
        lines.fieldByName("CENA_ROZN").setValue(LineNumber(lines, "CENA_NACEN") * (1 + v / 100));
}

void TLinePricing::UpdateRetailMarkupField(DataSet &lines)
{
    // The table is checked as well as the page, because another table may be priced while the
    // incoming page is current.
    if (m_entry.currentPage() != PageIncoming || &lines != &m_entry.doc.lines(PageIncoming))
        return;
    const QString name = m_entry.settings.windowText(QStringLiteral("FRoznNacen")).trimmed();
    const double withMarkup = LineNumber(lines, "CENA_NACEN");
    // A zero price with mark-up cannot be divided by, so the field keeps its last value.
    if (name.isEmpty() || !lines.findField(name) || withMarkup == 0)
        return;
    WriteLineField(lines, name.toLatin1().constData(), (LineNumber(lines, "CENA_ROZN") / withMarkup - 1) * 100);
}

bool TLinePricing::TypeAccountingPrice(DataSet &lines, const QString &field, const QString &text)
{
    const int page = m_entry.currentPage();
    // Either of the two low bits of TVR_ACT marks the line as tested: 4 does not, 5 does.
    const bool tested = (lines.fieldByName("TVR_ACT").asInteger() & 3) != 0;
    const TPageState &state = m_entry.doc.state(page);
    // An untested line of an outgoing document is open at once. Any other line needs a saved
    // document, a page other than the bill, that page's letter in EnableCorrUC and a warehouse
    // whose GetScladN2 number ends in 4.
    if (!(page == PageOutgoing && !tested)) {
        if (state.DocId <= 0 || page == PageBill || !specials(QStringLiteral("EnableCorrUC")).contains(PageLetter(page)) ||
            GetScladN2(m_db, lines.fieldByName("ID_SCLAD").asInteger()) % 10 != 4)
            return false;
    }
    const double v = ParseTypedNumber(text);
    if (!lines.isEditing())
        lines.edit();
    lines.fieldByName(field).setValue(v);
    m_entry.doc.state(page).TypedUchPricesDocId = state.DocId;
    return true;
}

// Picks one of three price columns by the line's amount and reaches that price through the
// mark-up, so the base price stays as it is. Returns true only if the mark-up was set; LoadedAsNew
// is cleared in either case.
bool TLinePricing::RecommendedPrice(DataSet &lines)
{
    const int page = PageBill;
    m_entry.doc.state(page).LoadedAsNew = false;
    if (lines.fieldByName("NAME_PREDM").isNull())
        return false;
    const bool partPriceSum = m_entry.settings.windowBool(QStringLiteral("PartPriceSum"));
    const bool priceSum = m_entry.settings.windowBool(QStringLiteral("PriceSum"));
    // Without PartPriceSum only warehouses of priority -5 have recommended prices.
    if (!partPriceSum && GetScladPriority(m_db, lines.fieldByName("ID_SCLAD").asInteger()) != -5)
        return false;
    const double amount = LineNumber(lines, priceSum ? "CENA_VALUT" : "PP4") * LineNumber(lines, "KOLC_PREDM");
    if (!(amount > 0))
        return false;
    // A setting that is empty or no number gives way to the fallback.
    auto bound = [this](const char *key, const char *fallback) {
        bool ok = false;
        const double v = m_entry.settings.windowText(QLatin1String(key)).trimmed().toDouble(&ok);
        return ok ? v : QString::fromLatin1(fallback).toDouble();
    };
    // With bounds of 1000 and 5000, an amount of 800 is tier 1, 1000 is tier 2 and 5000 is tier 3.
    // With the fallbacks tier 1 is never reached, since the amount is above zero here.
    const int tier = amount >= bound("PartSum2", "10000000") ? 3 : amount < bound("PartSum1", "0") ? 1 : 2;
    const char *const byPriceSum[] = {"DLINA_ARTIC", "SHIRIN_ART", "VYSOTA_ART"};
    const char *const bySeries[] = {"PP1", "PP2", "PP3"};
    const double valPrice = LineNumber(lines, "CENA_VALUT");
    if (valPrice == 0)
        return false;
    double p = LineNumber(lines, (priceSum ? byPriceSum : bySeries)[tier - 1]);
    // A line without taxes gets five sixths of the listed price: 120 becomes 100.
    if (LineNumber(lines, "NALOG1_PROC") + LineNumber(lines, "NALOG2_PROC") == 0)
        p = double(RoundDecimals(m_entry.doc.values(page).ValDigits, p * 5 / 6.0L));
    // A bill made from another document already has its prices, so the user is asked first, unless
    // the recommended price is already there.
    if (m_entry.doc.state(page).SourceDocId > 0) {
        if (p == LineNumber(lines, "CENA_NACEN_VALT"))
            return false;
        if (AskEntry({QStringLiteral("Подставить рекомендованную цену?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) !=
            AnswerYes)
            return false;
    }
    if (!lines.isEditing())
        lines.edit();
    // A recommended price of 100 on a currency price of 80 gives a mark-up of 25; PriceChanged
    // derives the rest.
    lines.fieldByName("Nacenka").setValue((p / valPrice - 1) * 100);
    WriteLineField(lines, "SKID_TXT", QStringLiteral("Рекоменд.цена ") + QString::number(tier));
    return true;
}

// Trade VAT is charged only on the part above the accounting price: at 20, a price of 120 over an
// accounting price of 100 becomes 124, and without trade VAT 144. A rate of zero or below adds
// nothing, as taxes below zero are already in the price.
std::pair<double, double> PricesWithVat(double rate, bool tradeVat, double withMarkup, double withMarkupVal,
                                        double accountPrice, double accountPriceVal)
{
    if (rate <= 0)
        return {withMarkup, withMarkupVal};
    const double a = tradeVat ? accountPrice : 0, av = tradeVat ? accountPriceVal : 0;
    return {withMarkup + (withMarkup - a) * rate / 100, withMarkupVal + (withMarkupVal - av) * rate / 100};
}

void CalcPricesWithVat(DataSet &lines)
{
    const auto [target, targetVal] =
        PricesWithVat(LineNumber(lines, "NALOG1_PROC"), lines.fieldByName("NDS_TORGN").asBoolean(),
                      LineNumber(lines, "CENA_NACEN"), LineNumber(lines, "CENA_NACEN_VALT"),
                      LineNumber(lines, "UCH_CENA"), LineNumber(lines, "UCH_VALT"));
    // Equal values are not written again. The null test is needed because an empty field may
    // compare equal to a target of zero, and it should then hold a real zero.
    if (LineNumber(lines, "CENA_NDS") != target || lines.fieldByName("CENA_NDS").isNull())
        WriteLineField(lines, "CENA_NDS", target);
    if (LineNumber(lines, "CENA_VAL_NDS") != targetVal || lines.fieldByName("CENA_VAL_NDS").isNull())
        WriteLineField(lines, "CENA_VAL_NDS", targetVal);
}

} // namespace tvrx
