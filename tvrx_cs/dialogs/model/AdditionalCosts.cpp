/*
 * Computes up to seven cost rows from percentage rates, spreads their amounts over the lines of a
 * goods document and writes the result into an entry page as mark-ups or prices. Rows are loaded
 * from settings, recomputed top to bottom because a later row may take earlier ones as its base,
 * and handed over in a TCostApplication. ApplyAdditionalCosts then reads the lines with
 * CostLinesOf, gets one share per line from DistributeCosts and writes the shares back by
 * position, so line order must not change in between. Roubles and document currency run side by
 * side throughout, but only one of them sets the new prices.
 */
#include "tvrx_cs/dialogs/model/AdditionalCosts.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "tvrx_cs/core/model/ProgramFlags.h"

#include "server/documents/AdditionalCosts.h"

#include "client/SaveConfig.h"

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

#include <cmath>

namespace tvrx {

namespace {

double rounded(int digits, double v)
{
    return double(RoundDecimals(digits, v));
}

// A number of the settings; text that is none keeps the default.
double settingNumber(const QString &text, double fallback)
{
    // Both "1,5" and "1.5" give 1.5. Text that does not parse, as well as "inf" or "nan", gives
    // the fallback, so no non-finite rate reaches the sums.
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

// One entry per row, in row order. The literals are UTF-8 and need QString::fromUtf8 when read.
const char *const kDefaultNames[kCostRows] = {"За упаковку", "Транспорт", "", "", "", "", ""};

} // namespace

// The position in this list is what TCostRow::base stores and what recalcRow switches on, so new
// entries may not be put between the old ones. Later rows get longer lists because they have more
// earlier rows to build on.
QStringList CostBaseNames(int row)
{
    QStringList names{QStringLiteral("Сумма по документу")};
    if (row >= 2)
        names << QStringLiteral("Накладные расходы") << QStringLiteral("Сумма с накл.расходами");
    if (row >= 5)
        names << QStringLiteral("Сборы и пошлины") << QStringLiteral("Сумма со сборами");
    names << QStringLiteral("Не считать");
    return names;
}

int CostNoBaseIndex(int row)
{
    // Must stay equal to the last index of CostBaseNames for the same row: row 1 has two entries
    // and gives 1, rows 2 to 4 have four and give 3, rows 5 to 7 have six and give 5.
    return row <= 1 ? 1 : row <= 4 ? 3 : 5;
}

// The order has to match TCostMethod, since the index chosen is the method number: the length
// entry is 6, "Не распределять" is 7, area is 8 and the weight field is 9. Labels are cut to 20
// characters.
QStringList CostMethodNames(const QString &lengthLabel, const QString &areaLabel, const QString &weightLabel)
{
    QStringList names{QStringLiteral("по руб.сумме"), QStringLiteral("по вал.сумме"), QStringLiteral("по весу"),
                      QStringLiteral("по кол-ву"),    QStringLiteral("по фасовкам"),  QStringLiteral("Балл3*сумма")};
    names << (lengthLabel + QStringLiteral("*фас")).left(20) << QStringLiteral("Не распределять");
    if (!areaLabel.isEmpty())
        names << (areaLabel + QStringLiteral("*площадь")).left(20);
    if (!weightLabel.isEmpty()) {
        // Without an area field a second "Не распределять" fills position 8, so that the weight
        // entry still lands on 9.
        if (areaLabel.isEmpty())
            names << QStringLiteral("Не распределять");
        names << (weightLabel + QStringLiteral("*вес")).left(20);
    }
    return names;
}

double TCostRows::sum(int from, int to, bool currency) const
{
    // The range is half-open and 0-based: sum(0, 3) adds rows 1 to 3, the overheads, and sum(3, 7)
    // adds rows 4 to 7, the fees.
    double s = 0;
    for (int k = from; k < to; ++k)
        s += currency ? rows[std::size_t(k)].val : rows[std::size_t(k)].rub;
    return s;
}

double TCostRows::ExchangeRate()
{
    // A rate of 0 or less is not kept, so the source is asked again on the next call. Without a
    // source the result stays 0.
    if (m_rate <= 0 && rateSource)
        m_rate = rateSource();
    return m_rate;
}

// Recomputes one row from its rate and base, reading only the document sums and the rows above it.
// With a document sum of 1000 and a first row of 5% (50), a second row of 10% on base 2 gives
// (1000 + 50) * 10 / 100 = 105.
void TCostRows::recalcRow(int k)
{
    TCostRow &r = rows[std::size_t(k)];
    const int row = k + 1;
    // An unset base (-1) and "Не считать" both leave the row's amounts alone. This is what keeps a
    // typed amount from being overwritten by a later recalculation.
    if (r.base < 0 || r.base >= CostNoBaseIndex(row))
        return;
    double rubBase = docRub, valBase = docVal;
    // Overheads stop at the row itself or after the third row, whichever comes first, and fees
    // count from the fourth row up to this one. A row therefore never enters its own base.
    const double overRub = sum(0, std::min(k, 3), false), overVal = sum(0, std::min(k, 3), true);
    const double feeRub = k > 3 ? sum(3, k, false) : 0, feeVal = k > 3 ? sum(3, k, true) : 0;
    switch (r.base) {
    case 1:
        rubBase = overRub;
        valBase = overVal;
        break;
    case 2:
        rubBase = docRub + overRub;
        valBase = docVal + overVal;
        break;
    case 3:
        rubBase = feeRub;
        valBase = feeVal;
        break;
    case 4:
        rubBase = feeRub + docRub + overheadRub();
        valBase = feeVal + docVal + overheadVal();
        break;
    default:
        break;
    }
    // In a currency document the currency amount comes first, because with byRate the rouble
    // amount is that already rounded value times the exchange rate. In a rouble document val is
    // left untouched.
    if (currencyDoc) {
        r.val = rounded(valDigits, r.rate * valBase / 100);
        r.rub = r.byRate ? rounded(rubDigits, ExchangeRate() * r.val) : rounded(rubDigits, r.rate * rubBase / 100);
    } else {
        r.rub = rounded(rubDigits, r.rate * rubBase / 100);
    }
}

void TCostRows::RecalcRowsFrom(int row)
{
    // The rows go in ascending order since each may use the fresh amounts of those above. A
    // negative start means the first row, and a start past the last row does nothing, which
    // AmountEdited relies on for row 7.
    for (int k = std::max(row, 0); k < kCostRows; ++k)
        recalcRow(k);
}

// Row is 0-based and not range-checked, so the caller must pass 0 to 6.
void TCostRows::AmountEdited(int row, bool currency, double value)
{
    TCostRow &r = rows[std::size_t(row)];
    r.base = CostNoBaseIndex(row + 1);
    if (currency)
        r.val = value;
    else
        r.rub = value;
    // With a rate of 90, typing 10 in currency gives 900 roubles and typing 450 roubles gives 5 in
    // currency. A rate that is not above 0 would make the division meaningless, so the currency
    // amount becomes 0.
    if (r.byRate && currencyDoc) {
        const double rate = ExchangeRate();
        if (currency)
            r.rub = rounded(rubDigits, value * rate);
        else
            r.val = rate > 0 ? rounded(valDigits, value / rate) : 0;
    }
    // The edited row itself is skipped; the rows below may have it in their base and must follow.
    RecalcRowsFrom(row + 1);
}

// Reads only the settings of each row. The amounts val and rub are not stored, and nothing is
// recalculated here, so the caller has to do that once the document sums are known.
void TCostRows::Load(TSectionIni &s)
{
    for (int k = 0; k < kCostRows; ++k) {
        TCostRow &r = rows[std::size_t(k)];
        const QString n = QString::number(k + 1);
        r.name = s.ReadString(QStringLiteral("Name") + n, QString::fromUtf8(kDefaultNames[k]));
        r.rate = settingNumber(s.ReadString(QStringLiteral("Proc") + n, QStringLiteral("0")), 0);
        r.base = s.ReadInteger(QStringLiteral("Base") + n, -1);
        // The upper limit depends on the row: a stored base of 4 is valid for row 5 but turns into
        // -1 (unset) for row 2, whose list ends at 3.
        if (r.base < -1 || r.base > CostNoBaseIndex(k + 1))
            r.base = -1;
        r.byRate = s.ReadBool(QStringLiteral("Val") + n, false);
        r.method = s.ReadInteger(QStringLiteral("Spos") + n, 0);
        if (r.method < 0 || r.method >= kCostMethodCount)
            r.method = 0;
        r.tax = s.ReadBool(QStringLiteral("NU") + n, false);
    }
}

void LoadDocCostRows(mrl::db::Database db, int doc, TCostRows &costs, TSectionIni &ini)
{
    if (!ProgramFlags().additionalCosts) {
        costs.Load(ini);
        return;
    }
    const srv::DocCostSettings found = srv::FindDocCostSettings(db, doc);
    QString section;
    // A stored section is read under its own key, and the pending key serves only a document that
    // has no key yet. Once the document has a key, the pending one is cleared so that it cannot
    // pass to the next new document.
    if (found.stored)
        section = found.key;
    else if (found.key.isEmpty())
        section = PendingCostSettingsKey();
    if (!found.key.isEmpty())
        PendingCostSettingsKey().clear();
    TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, section, db);
    costs.Load(s);
    // Only the first two rows have default names to fall back on, so a name stored as blanks is
    // replaced for them alone.
    for (int k = 0; k < 2; ++k)
        if (costs.rows[std::size_t(k)].name.trimmed().isEmpty())
            costs.rows[std::size_t(k)].name = QString::fromUtf8(kDefaultNames[k]);
}

void SaveDocCostRows(mrl::db::Database db, int doc, const TCostRows &costs, TSectionIni &ini)
{
    if (!ProgramFlags().additionalCosts) {
        costs.Save(ini);
        return;
    }
    const srv::DocCostSettings found = srv::FindDocCostSettings(db, doc);
    // A reference, so the key chosen below stays behind as the pending key and a later load or
    // save of the same unsaved document finds the same section.
    QString &pending = PendingCostSettingsKey();
    // A document not stored yet keeps the section it was given first, so
    // a second OK leaves no stray row behind.
    if (!found.key.isEmpty())
        pending = found.key;
    else if (pending.isEmpty())
        pending = srv::ServerTimeKey(db);
    TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, pending, db);
    costs.Save(s);
    s.Flush();
}

void TCostRows::Save(TSectionIni &s) const
{
    for (int k = 0; k < kCostRows; ++k) {
        const TCostRow &r = rows[std::size_t(k)];
        const QString n = QString::number(k + 1);
        s.WriteString(QStringLiteral("Name") + n, r.name);
        s.WriteString(QStringLiteral("Proc") + n, QString::number(r.rate, 'g', 15));
        s.WriteInteger(QStringLiteral("Base") + n, r.base);
        s.WriteBool(QStringLiteral("Val") + n, r.byRate);
        s.WriteInteger(QStringLiteral("Spos") + n, r.method);
        s.WriteBool(QStringLiteral("NU") + n, r.tax);
    }
}

// Works in four passes: gather the row amounts by method, total the lines' weights for each
// method, ask about lines lacking data, then hand out the shares. Returns one share per input line
// in the same order. An empty optional means the user refused, which differs from shares that are
// all unchanged.
std::optional<std::vector<TLineCostShare>> DistributeCosts(const std::array<TCostRow, kCostRows> &rows,
                                                           const std::vector<TCostLine> &lines, const TSpreadOptions &o,
                                                           const TMissingQuestion &ask)
{
    // Rows with the same method are pooled and rounded together: two rows by weight of 5 and 3 are
    // spread as a single 8.
    std::array<double, kCostMethodCount> rub{}, val{};
    for (const TCostRow &r : rows) {
        if (r.method < 0 || r.method >= kCostMethodCount || r.method == CostNotSpread)
            continue;
        // Without its field the entry is a second "Не распределять".
        if ((r.method == CostByArea && !o.hasArea) || (r.method == CostByWeightField && !o.hasWeightField))
            continue;
        rub[std::size_t(r.method)] += r.rub;
        val[std::size_t(r.method)] += r.val;
    }
    const auto has = [&](int m) { return rub[std::size_t(m)] != 0 || val[std::size_t(m)] != 0; };
    // Ball3 acts as a percentage of the line's sum: a sum of 200 with 5 points weighs 10.
    const auto weighted = [](const TCostLine &l, bool currency) { return (currency ? l.valSum : l.sum) * l.ball3 / 100; };

    // The totals from the lines' numbers; a zero one counts as 1.
    std::array<double, kCostMethodCount> total{};
    double pointsRub = 0, pointsVal = 0;
    int last = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TCostLine &l = lines[i];
        // Lines without a quantity stay out of the totals because they receive no share; counting
        // them would push part of the cost onto the last line.
        if (l.quantity == 0)
            continue;
        last = int(i);
        total[CostByRubSum] += l.sum;
        total[CostByValSum] += l.valSum;
        total[CostByWeight] += l.quantity * l.weight;
        total[CostByQuantity] += l.quantity;
        total[CostByPacks] += l.packs;
        total[CostByLengthPacks] += l.packs * l.length;
        total[CostByArea] += l.quantity * l.length * l.width * l.area;
        total[CostByWeightField] += l.quantity * l.weight * l.weightField;
        pointsRub += weighted(l, false);
        pointsVal += weighted(l, true);
    }
    // Avoids a division by zero. If, say, no line has a weight, every part is 0 as well and the
    // whole weight pool ends up on the last line.
    for (double &t : total)
        if (t == 0)
            t = 1;
    std::vector<TLineCostShare> shares(lines.size());
    // With no line to carry the costs there is nothing to ask either, and the shares come back
    // with changed unset.
    if (last < 0)
        return shares;

    // Every question first: a No leaves all lines as they are.
    bool allWeight = false, allPoints = false;
    for (const TCostLine &l : lines) {
        if (l.quantity == 0)
            continue;
        const QString head = QStringLiteral("Внимание! Для артикула \"") + l.article + QStringLiteral("\" не указан ");
        // Each line can raise two separate questions, and "All" silences only the kind it was
        // given for. A question is asked only if its method has an amount to spread. Without a
        // callback the answer counts as Yes.
        for (const auto &[asked, all, what] : {std::tuple{has(CostByWeight) && l.weight == 0, &allWeight, "вес"},
                                               std::tuple{has(CostByPointsSum) && weighted(l, false) == 0, &allPoints, "Балл3"}}) {
            if (!asked || *all)
                continue;
            const int a = ask ? ask(head + QString::fromUtf8(what) + QStringLiteral(". Продолжать начисление?")) : AnswerYes;
            if (a == AnswerNo || a == AnswerCancel)
                return std::nullopt;
            if (a == AnswerAll)
                *all = true;
        }
    }

    // What is still undistributed in each pool. Every rounded share is taken off, and the last
    // line gets the rest, so the shares add up to the pool: 10.00 over three equal lines gives
    // 3.33, 3.33 and 3.34.
    std::array<double, kCostMethodCount> leftRub = rub, leftVal = val;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TCostLine &l = lines[i];
        TLineCostShare &s = shares[i];
        if (l.quantity == 0)
            continue;
        if (int(i) == last) {
            for (std::size_t m = 0; m < kCostMethodCount; ++m) {
                s.rub += leftRub[m];
                s.val += leftVal[m];
            }
        } else {
            // Indexed by TCostMethod, so the order matters. The two zeros hold the places of the
            // points method, which is handled separately below, and of "not spread".
            const double part[kCostMethodCount] = {l.sum,
                                                   l.valSum,
                                                   l.quantity * l.weight,
                                                   l.quantity,
                                                   l.packs,
                                                   0,
                                                   l.packs * l.length,
                                                   0,
                                                   l.quantity * l.length * l.width * l.area,
                                                   l.quantity * l.weight * l.weightField};
            for (std::size_t m = 0; m < kCostMethodCount; ++m) {
                if (m == CostByPointsSum || m == CostNotSpread)
                    continue;
                const double r = rounded(o.rubDigits, rub[m] * part[m] / total[m]);
                const double v = rounded(o.valDigits, val[m] * part[m] / total[m]);
                leftRub[m] -= r;
                leftVal[m] -= v;
                s.rub += r;
                s.val += v;
            }
            // Points are shared out of what is left, against the weight of the lines still to
            // come. A pool of 10 with weights 30, 20 and 50 gives 10 * 30 / 100 = 3, then 7 * 20 /
            // 70 = 2, and the last line takes 5. If no weight remains, the current line takes the
            // whole rest.
            if (leftRub[CostByPointsSum] != 0 || leftVal[CostByPointsSum] != 0) {
                const double wr = weighted(l, false), wv = weighted(l, true);
                const double r = pointsRub > 0 ? rounded(o.rubDigits, leftRub[CostByPointsSum] * wr / pointsRub)
                                               : leftRub[CostByPointsSum];
                const double v = pointsVal > 0 ? rounded(o.valDigits, leftVal[CostByPointsSum] * wv / pointsVal)
                                               : leftVal[CostByPointsSum];
                leftRub[CostByPointsSum] -= r;
                leftVal[CostByPointsSum] -= v;
                pointsRub -= wr;
                pointsVal -= wv;
                s.rub += r;
                s.val += v;
            }
        }
        s.changed = true;
        // Only the chosen currency sets the price, though both shares are reported. The line's sum
        // already contains its present mark-up, so the result replaces that mark-up: price 100,
        // quantity 2, sum 210 (5%) and cost 20 give 230 / 2 / 100, that is 15%.
        const double base = o.inCurrency ? l.valPrice : l.price;
        const double sum = o.inCurrency ? l.valSum : l.sum;
        const double cost = o.inCurrency ? s.val : s.rub;
        if (base != 0) {
            s.markup = ((sum + cost) / l.quantity / base - 1) * 100;
        } else {
            // A mark-up on a zero price would have no effect, so the cost per unit becomes the
            // price: 15 over 4 pieces gives 3.75.
            s.setsPrice = true;
            s.price = rounded(o.inCurrency ? o.valDigits : o.rubDigits, cost / l.quantity);
        }
    }
    return shares;
}

// A 5% row named "Транспорт" reads "Транспорт (5%): 50.00" in a rouble document. The document's
// own currency comes first, and the other amount follows in brackets if it is not zero.
QStringList CostNoteLines(const TCostRows &costs, const QString &currencyCode)
{
    QStringList out;
    const auto num = [](double v, int digits) { return QString::number(v, 'f', digits); };
    for (const TCostRow &r : costs.rows) {
        if (r.rub == 0 && r.val == 0)
            continue;
        QString line = r.name;
        if (r.rate != 0)
            line += QStringLiteral(" (") + QString::number(r.rate, 'g', 15) + QStringLiteral("%)");
        if (costs.currencyDoc) {
            line += QStringLiteral(": ") + num(r.val, costs.valDigits);
            if (r.rub != 0)
                line += QStringLiteral(" (") + num(r.rub, costs.rubDigits) + QStringLiteral(" руб.)");
        } else {
            line += QStringLiteral(": ") + num(r.rub, costs.rubDigits);
            if (r.val != 0)
                line += QStringLiteral(" (") + currencyCode + QStringLiteral(" ") + num(r.val, costs.valDigits) + QLatin1Char(')');
        }
        out << line;
    }
    return out;
}

// Returns an entry for every line, even those without a quantity, because applyCostShares matches
// shares to lines by position. Moves the data set's cursor and leaves it on the first line.
std::vector<TCostLine> CostLinesOf(TDocEntryModel &entry, int page, const TCostApplication &app, mrl::db::Database db)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    const bool points = std::any_of(app.costs.rows.begin(), app.costs.rows.end(),
                                    [](const TCostRow &r) { return r.method == CostByPointsSum && (r.rub != 0 || r.val != 0); });
    std::optional<mrl::db::Query> ball3;
    // The points are looked up only if a row spread by points has an amount. Otherwise, or with
    // the database closed, ball3 stays 0.
    if (points && db.isOpen())
        ball3.emplace(db, QStringLiteral("SELECT BALL3 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"));
    std::vector<TCostLine> out;
    for (lines.first(); !lines.eof(); lines.next()) {
        TCostLine l;
        l.article = LineFieldText(lines, "NAME_PREDM");
        l.quantity = LineFieldNumber(lines, "KOLC_PREDM");
        l.packs = LineFieldNumber(lines, "KOLC_PREDM_FAS");
        l.weight = LineFieldNumber(lines, "VES_EDINIC");
        l.length = LineFieldNumber(lines, "DLINA_ARTIC");
        l.width = LineFieldNumber(lines, "SHIRIN_ART");
        l.area = app.areaField.isEmpty() ? 1 : LineFieldNumber(lines, app.areaField.toLatin1().constData());
        l.weightField = app.weightField.isEmpty() ? 1 : LineFieldNumber(lines, app.weightField.toLatin1().constData());
        l.price = LineFieldNumber(lines, "Cena_PREDM");
        l.valPrice = LineFieldNumber(lines, "CENA_VALUT");
        // The sums without tax from the prices: a line just loaded has not had them computed.
        const double markup = 1 + LineFieldNumber(lines, "Nacenka") / 100;
        // Nacenka is a percentage: price 100, mark-up 5 and quantity 2 give 210. The stored sum is
        // used only when there is no price.
        l.sum = l.price != 0 ? l.price * markup * l.quantity : LineFieldNumber(lines, "SUM_NO_TAX");
        l.valSum = l.valPrice != 0 ? l.valPrice * markup * l.quantity : LineFieldNumber(lines, "SUMVAL_NO_TAX");
        if (ball3) {
            ball3->bind("a", l.article);
            ball3->bind("s", int(LineFieldNumber(lines, "ID_SCLAD")));
            ball3->exec();
            l.ball3 = ball3->next() ? ball3->value(0).toDouble() : 0;
        }
        out.push_back(l);
    }
    lines.first();
    return out;
}

void PutBackLastAmounts(TCostRows &costs, const TCostInvoiceCall &last)
{
    for (int k = 0; k < kCostRows; ++k) {
        TCostRow &r = costs.rows[std::size_t(k)];
        // value(k) gives 0 past the end of the list, so an empty or shorter record leaves the
        // remaining rows as they are.
        if (const double rub = last.rub.value(k); rub != 0)
            r.rub = rub;
        if (const double val = last.val.value(k); val != 0)
            r.val = val;
    }
}

namespace {

// Writes the shares into the lines: a new mark-up or, without a base price, that price.
void applyCostShares(TDocEntryModel &entry, int page, const std::vector<TLineCostShare> &shares, bool inCurrency)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // Totals stay off while the lines are posted one by one; ApplyAdditionalCosts calls
    // recalcTotals once at the end.
    TScopedFlag noTotals(entry.doc.TotalsEnabled, false);
    TScopedFlag own(entry.doc.UpdatingLine, false);
    std::size_t i = 0;
    for (lines.first(); !lines.eof() && i < shares.size(); lines.next(), ++i) {
        const TLineCostShare &s = shares.at(i);
        if (!s.changed)
            continue;
        lines.edit();
        if (s.setsPrice)
            lines.fieldByName(inCurrency ? "CENA_VALUT" : "Cena_PREDM").setValue(s.price);
        else
            lines.fieldByName("Nacenka").setValue(s.markup);
        lines.post();
    }
}

// The tax-accounting price: the lines' prices with only the rows marked
// for tax accounting, kept in PP3; then the initial mark-ups return.
void setTaxAccountingPrices(TDocEntryModel &entry, int page, const TCostApplication &app, const TSpreadOptions &o,
                            mrl::db::Database db)
{
    // Works on a copy, as the caller still needs the full amounts for its own spread. The initial
    // mark-ups must already be in savedMarkups, because they are restored at the end. The
    // questions are answered Yes here, the user having been asked already.
    TCostApplication tax = app;
    // Both amounts of an unmarked row go: a spread in currency must not take them either.
    for (TCostRow &row : tax.costs.rows)
        if (!row.tax)
            row.rub = row.val = 0;
    const auto shares = DistributeCosts(tax.costs.rows, CostLinesOf(entry, page, tax, db), o, [](const QString &) { return int(AnswerYes); });
    if (shares)
        applyCostShares(entry, page, *shares, o.inCurrency);
    mrl::data::DataSet &lines = entry.doc.lines(page);
    {
        // CENA_NACEN has to be copied after the shares are written and before the mark-ups are
        // restored, otherwise PP3 would miss the costs.
        TScopedFlag updating(entry.doc.UpdatingLine, true);
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            WriteLineFieldIfAny(lines, "PP3", LineFieldNumber(lines, "CENA_NACEN"));
            lines.post();
        }
    }
    RestoreInitialMarkups(entry, page, false);
}

} // namespace

bool PrepareCostSpread(TDocEntryModel &entry, int page)
{
    // No saved mark-ups means that no costs are in the prices yet, so there is nothing to ask.
    return entry.doc.state(page).Costs.savedMarkups.isEmpty() || AskRestoreInitialPrices(entry, page) != AnswerCancel;
}

bool ApplyAdditionalCosts(TDocEntryModel &entry, int page, const TCostApplication &app, mrl::db::Database db)
{
    TPageState &state = entry.doc.state(page);
    TIncludedCosts &c = state.Costs;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    const TCostRows &r = app.costs;
    QString word;
    if (app.accountingOnly) {
        word = QStringLiteral(" УЧЕТНУЮ");
        // The state moves from -1 (begun) to 1 once the accounting prices are written and to 2
        // when the invoice data is recorded. It stays at -1 if the function returns false.
        c.accountingState = -1;
    }
    // The totals of the rows themselves, never the texts shown.
    TSpreadOptions o;
    o.inCurrency = r.currencyDoc;
    // Falls back to the other currency when the document's own has no costs: a rouble document
    // with amounts only in currency changes the currency prices.
    if (!r.currencyDoc && r.overheadRub() + r.feesRub() == 0)
        o.inCurrency = true;
    else if (r.currencyDoc && r.overheadVal() + r.feesVal() == 0)
        o.inCurrency = false;
    o.rubDigits = r.rubDigits;
    o.valDigits = r.valDigits;
    o.hasArea = !app.areaField.isEmpty();
    o.hasWeightField = !app.weightField.isEmpty();
    // Adds roubles to currency, so it serves as a test for zero and sign and not as an amount. A
    // negative total is accepted except for accounting prices.
    const double total = r.overheadRub() + r.feesRub() + r.overheadVal() + r.feesVal();
    if (total == 0 || (total < 0 && app.accountingOnly) || lines.isEmpty())
        return false;
    if (AskEntry({QStringLiteral("Включить рассчитанные суммы в") + word + QStringLiteral(" цену товаров?"),
                  TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    // The questions about lines without weight or points come once, before anything changes.
    std::optional<std::vector<TLineCostShare>> shares =
        DistributeCosts(r.rows, CostLinesOf(entry, page, app, db), o,
                        [](const QString &text) { return AskEntry({text, TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerAll}}); });
    if (!shares)
        return false;
    // Filled only on the first application. On a second one the current mark-ups may already
    // include costs, and saving them would lose the initial ones.
    if (c.savedMarkups.isEmpty())
        for (lines.first(); !lines.eof(); lines.next())
            c.savedMarkups << LineFieldNumber(lines, "Nacenka");
    // This step ends by restoring the initial mark-ups, so the shares computed above may no longer
    // fit the prices and are worked out again.
    if (app.taxAccounting) {
        setTaxAccountingPrices(entry, page, app, o, db);
        // All the rows now spread over the initial prices.
        shares = DistributeCosts(r.rows, CostLinesOf(entry, page, app, db), o, [](const QString &) { return int(AnswerYes); });
    }
    applyCostShares(entry, page, *shares, o.inCurrency);
    c.included = true;
    if (app.accountingOnly) {
        // The raised sums are copied to the accounting fields before RestoreInitialPrices takes
        // the costs out of the selling prices again. A sum of 220 for 2 pieces gives an accounting
        // price of 110; a line with no quantity gets the sums only.
        TScopedFlag updating(entry.doc.UpdatingLine, true);
        for (lines.first(); !lines.eof(); lines.next()) {
            const double q = LineFieldNumber(lines, "KOLC_PREDM");
            lines.edit();
            WriteLineFieldIfAny(lines, "SUM_UCHET", LineFieldNumber(lines, "Sum_PREDM"));
            WriteLineFieldIfAny(lines, "SUM_UCVAL", LineFieldNumber(lines, "SUMvalTOVAR"));
            if (q != 0) {
                WriteLineFieldIfAny(lines, "UCH_CENA", LineFieldNumber(lines, "SUM_UCHET") / q);
                WriteLineFieldIfAny(lines, "UCH_VALT", LineFieldNumber(lines, "SUM_UCVAL") / q);
            }
            lines.post();
        }
        RestoreInitialPrices(entry, page, false);
        c.accountingState = 1;
    }
    // Back to the first line, whose CodValut is read for the note below.
    lines.first();
    if (entry.recalcTotals)
        entry.recalcTotals(page);
    if (app.addToNote) {
        QString &note = entry.header(page).note;
        if (!note.trimmed().isEmpty() &&
            AskEntry({QStringLiteral("Стереть текущее примечание:\r\n") + note, TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerOk)
            note.clear();
        // A line break goes in only between texts, not into an empty note or after an existing
        // break.
        for (const QString &line : CostNoteLines(r, LineFieldText(lines, "CodValut").trimmed()))
            note += (note.isEmpty() || note.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\r\n")) + line;
    }
    if (c.accountingState == 1) {
        c.accountingState = 2;
        // Reset first, so the three lists hold exactly one entry per row, zero amounts included,
        // and the index matches the row as PutBackLastAmounts expects.
        c.invoices = {};
        for (const TCostRow &row : r.rows) {
            c.invoices.names << row.name;
            c.invoices.rub << row.rub;
            c.invoices.val << row.val;
        }
    }
    state.Saved = false;
    return true;
}

} // namespace tvrx
