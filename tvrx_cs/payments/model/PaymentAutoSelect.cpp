/*
 * Turns a payment's uncovered sum into payment lines. AutoSelectGoods checks the header, works out
 * the amount still open, decodes the mode into a request and has the server choose unpaid rows.
 * DistributeOverUnpaidLines then appends those rows through the line chain, subtracting what each
 * covers, and cuts the last one to fit. When splitting by supplier is on, a document that
 * overshoots is taken back and added again with the factors TPartNakl computes. The page's line
 * dataset is shared by these steps, and its current record is the line just added.
 */
#include "tvrx_cs/payments/model/PaymentAutoSelect.h"

#include "tvrx_cs/payments/model/AutoChoice.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <cmath>
#include <map>

namespace tvrx {

namespace {

// Spaces and commas are dropped as group separators and the point is the decimal sign: "1 234.50"
// and "1,234.50" both give 1234.5. Text that is no number gives 0, which the header check refuses
// as a missing sum.
double headerNumber(const QString &text)
{
    return QLocale::c().toDouble(QString(text).trimmed().remove(u' ').remove(u','));
}

// Names the payment line field that is counted against the amount; it must be in the same unit as
// the amount, or the remainder means nothing.
QString grossField(bool byQuantity, bool inRoubles)
{
    if (byQuantity)
        return QStringLiteral("KOLC_PREDM");
    return inRoubles ? QStringLiteral("SUM_PREDM") : QStringLiteral("sumvaltovar");
}

// The basis item of a document paid by automatic selection.
void addDocToBasis(mrl::db::Database &db, TPaymentPage &page, const TPaymentLoadSettings &settings, int key)
{
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, NUMSCHETPL"
                                        " FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    q.bind(QStringLiteral("u"), key);
    q.exec();
    if (q.next())
        AppendDocToBasis(page, settings, q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
                         q.value(3).toDate(), q.value(4).toString());
}

// Whether the row's tax is the filter's rate of its sum less its taxes,
// in roubles or in currency as the payment is calculated.
bool taxAgrees(const TGoodsSelectRequest &r, const mrl::db::ResultTable &t, int row)
{
    auto figure = [&](const char *rouble, const char *currency) {
        return t.value(row, QString::fromLatin1(r.inRoubles ? rouble : currency)).toDouble();
    };
    const double gross = figure("SUM_PREDM", "SUM_VALUT"), salesTax = std::abs(figure("NAL_PR_RUB", "NAL_PR_VAL"));
    const double tax = std::abs(figure("NALOGMONEY", "NALOGVALUT"));
    // The rate applies to the net sum: gross 120 with tax 20 and no sales tax gives 20% of 100, so
    // a 20% filter accepts the row.
    const double expected = std::abs(r.taxRate) * (gross - salesTax - tax) / 100;
    const double scale = std::pow(10.0, r.decimals);
    // The difference is rounded, not the two taxes: at 2 decimals a gap of 0.004 agrees and one of
    // 0.006 does not.
    return std::abs(std::round((expected - tax) * scale) / scale) < 1e-6;
}

} // namespace

TAutoSelectMode DecodeAutoSelectMode(int mode)
{
    // The hundreds name the kinds: the methods are read from the rest only.
    const int m = mode % 100;
    // The rest is read as base-4 digits. Mode 225 leaves 25 = 1 + 2*4 + 1*16, so the rouble method
    // is 1, the currency method 2 and the other method 1.
    return {mode, m % 4, (m % 16) / 4, (m % 64) / 16};
}

QStringList AutoSelectKinds(int mode, int page)
{
    // Pages that are not receipts have a single kind, whatever the hundreds of the mode say.
    if (!PaymentPageIsReceipt(page))
        return {QStringLiteral("П")};
    QStringList kinds;
    if (mode < 200)
        kinds << QStringLiteral("Р");
    if (mode > 99)
        kinds << QStringLiteral("С");
    return kinds;
}

QString SupplierOfLot(const QString &lot)
{
    // "12=AB+7" gives "AB". A lot with "=" but no "+" after it names no supplier either.
    const qsizetype from = lot.indexOf(u'=');
    if (from < 0)
        return {};
    const qsizetype to = lot.indexOf(u'+', from + 1);
    return to < 0 ? QString() : lot.mid(from + 1, to - from - 1);
}

TAutoChoiceAsk AutoChoiceAskOf(const TGoodsSelectRequest &r)
{
    // maxSum and bdate keep their defaults: the amount to cover is not passed to the server but
    // applied when the lines are distributed, and rates are taken for the request's date.
    TAutoChoiceAsk a;
    a.orgCode = r.orgCode;
    a.docKinds = r.kinds.join(QString());
    a.inRoubles = r.inRoubles;
    a.currency = r.currency;
    // The list places of the methods less one; a group off passes 0.
    a.brubl = r.mode.roubleMethod > 0;
    // Method 1 switches the group on with price method 0, and method 3 passes 2. The group's own
    // flag tells method 1 from a group that is off, since both pass 0 here.
    a.rubl_calc = std::max(0, r.mode.roubleMethod - 1);
    a.bvalut = r.mode.currencyMethod > 0;
    a.val_calc = std::max(0, r.mode.currencyMethod - 1);
    a.bvalut_dop = !r.inRoubles && r.mode.otherMethod > 0;
    a.date = r.date;
    a.warehouses = r.warehouses;
    a.operation = r.operation;
    a.source = r.source;
    a.account = r.account;
    return a;
}

std::vector<TUnpaidRow> SelectGoodsForPayment(mrl::db::Database db, const TGoodsSelectRequest &r)
{
    TDm_auto choice(db);
    // The table belongs to the local choice object, so the rows are copied out before it goes. The
    // tax filter runs here, on the rows already chosen.
    const mrl::db::ResultTable &t = choice.SelectGoodsForPayment(AutoChoiceAskOf(r));
    std::vector<TUnpaidRow> rows;
    for (int i = 0; i < t.rowCount(); ++i)
        if (!r.byTax || taxAgrees(r, t, i))
            rows.push_back({t.value(i, QStringLiteral("RECNO")).toInt(), t.value(i, QStringLiteral("UNICUM_NUM")).toInt(),
                            t.value(i, QStringLiteral("KOLC_PREDM")).toDouble()});
    return rows;
}

double DistributeOverUnpaidLines(mrl::db::Database db, TPaymentLineChain &chain, const TPaymentLoadSettings &settings,
                                 const std::vector<TUnpaidRow> &rows, double amount, bool byQuantity, bool bySupplier)
{
    // Rows of one document must stand together: a change of docKey is taken as a new document,
    // which adds its basis item and loads its lines again.
    TPaymentPage &page = chain.page();
    mrl::data::DataSet &t = page.lines();
    const QString measure = grossField(byQuantity, page.header.inRoubles);
    int number = 0;
    if (!t.isEmpty()) {
        t.last();
        number = t.fieldByName(QStringLiteral("NUM_PREDM")).asInteger();
    }
    const int before = t.isActive() ? t.recordCount() : 0;
    // Switched off while lines are added and scaled, and put back to the caller's value before the
    // totals are refreshed.
    const bool wasDocLoad = std::exchange(chain.docLoadMode, false);
    mrl::data::Field &quantity = t.fieldByName(QStringLiteral("KOLC_PREDM"));
    // Writes the quantity only. The supplier split reads the line's sum right after this, so it
    // relies on the sums following the quantity when the field changes or the record is posted.
    auto scaleLast = [&](double factor) {
        t.last();
        t.edit();
        quantity.setValue(quantity.asFloat() * factor);
        t.post();
    };
    double left = amount;
    double lastCovered = 0;
    // splitDoc marks a document already divided among suppliers; its remaining rows are skipped,
    // because the split has added them.
    int doc = -1, splitDoc = -1;
    int docFirstLine = 0;
    double leftAtDoc = 0;
    mrl::db::ProcResult docLines;
    TLoadWarnings warnings;
    // The line of Row appended; false when the document has no such line.
    auto addLine = [&](const TUnpaidRow &row) {
        const mrl::db::ResultTable &lines = docLines.resultSet();
        for (int i = 0; i < lines.rowCount(); ++i)
            if (lines.value(i, QStringLiteral("RECNO")).toInt() == row.recNo) {
                AddDocLineToPayment(chain, lines, i, ++number, warnings);
                // The document line arrives with its full quantity and is reduced to the unpaid
                // part: 4 unpaid of 10 scales it by 0.4.
                if (row.unpaidQuantity > 0 && std::abs(quantity.asFloat() - row.unpaidQuantity) > 1e-12)
                    scaleLast(row.unpaidQuantity / quantity.asFloat());
                return true;
            }
        ErrorEntry(QStringLiteral("Ошибка автоподбора!"));
        return false;
    };
    bool failed = false;
    for (std::size_t r = 0; r < rows.size() && !failed; ++r) {
        const TUnpaidRow &row = rows[r];
        // Sums are doubles, so a remainder this small counts as covered and does not open another
        // document.
        if (left <= 1e-9)
            break;
        if (row.docKey == splitDoc)
            continue;
        if (row.docKey != doc) {
            doc = row.docKey;
            addDocToBasis(db, page, settings, doc);
            docLines = mrl::db::callProcedure(db, QStringLiteral("I_ZAGR_MOVE2PLAT"), {{"unicum_num", doc}});
            // The record number the document's first line will get, and the amount open before it,
            // are what a supplier split needs to undo the document and start again.
            docFirstLine = t.recordCount() + 1;
            leftAtDoc = left;
        }
        if (!addLine(row))
            break;
        lastCovered = t.fieldByName(measure).asFloat();
        left -= lastCovered;
        // Without the supplier split an overshoot is left negative here; the loop then stops on
        // its next check and the cut after it repairs the last line.
        if (!bySupplier || left >= 0)
            continue;
        // The document that overshoots is paid by its suppliers' shares of what was left for it.
        while (t.recordCount() >= docFirstLine) {
            t.last();
            t.deleteRecord();
            // The counter steps back with each deleted line, so the lines added again carry on the
            // numbering without a gap.
            --number;
        }
        TPartNakl split(db, doc);
        if (page.header.inRoubles)
            split.DistributeRoubles(leftAtDoc);
        else
            split.DistributeCurrency(leftAtDoc);
        left = leftAtDoc;
        // The split lines already carry their shares, so the cut of the last line must not act on
        // them.
        lastCovered = 0;
        splitDoc = doc;
        // Starts from the first row again, because rows of this document that were already added
        // have just been deleted too.
        for (const TUnpaidRow &same : rows) {
            if (same.docKey != doc)
                continue;
            const double factor = split.FactorOf(same.recNo);
            // A line that gets nothing is left out rather than added with a zero quantity.
            if (factor <= 0)
                continue;
            if (!addLine(same)) {
                failed = true;
                break;
            }
            scaleLast(factor);
            left -= t.fieldByName(measure).asFloat();
        }
    }
    if (left < 0 && lastCovered != 0) {
        // left is negative here. If the last line covered 100 and left is -30, it is scaled by 0.7
        // and covers 70; if the whole line was in excess it is deleted.
        t.last();
        if (std::abs(lastCovered + left) < 1e-11)
            t.deleteRecord();
        else
            scaleLast(1 + left / lastCovered);
        left = 0;
    }
    chain.docLoadMode = wasDocLoad;
    page.markChanged();
    if (t.recordCount() == before)
        InformEntry(QStringLiteral("Неоплаченные документы по организации не найдены"));
    if (chain.refreshTotals)
        chain.refreshTotals();
    return left;
}

bool CheckAutoSelectHeader(const TPaymentPage &page)
{
    const TPaymentHeader &h = page.header;
    // Only the sum in the payment's own kind of money is tested; the other one may be blank.
    const double sum = h.inRoubles ? headerNumber(h.sum) : headerNumber(h.currencySum);
    if (sum <= 0) {
        WarnEntry(QStringLiteral("Не задана сумма!"));
        return false;
    }
    if (!h.inRoubles && h.currency.trimmed().isEmpty()) {
        WarnEntry(QStringLiteral("Не задан код валюты!"));
        return false;
    }
    if (h.counterparty.trimmed().isEmpty()) {
        WarnEntry(QStringLiteral("Не задана организация!"));
        return false;
    }
    return true;
}

bool AutoSelectGoods(mrl::db::Database db, TPaymentLineChain &chain, const TPaymentLoadSettings &settings, int mode,
                     const TAutoSelectContext &context, double *left)
{
    TPaymentPage &page = chain.page();
    const TPaymentHeader &h = page.header;
    if (!CheckAutoSelectHeader(page))
        return false;
    const double sum = h.inRoubles ? headerNumber(h.sum) : headerNumber(h.currencySum);
    const int digits = h.inRoubles ? page.roubleDecimals : page.currencyDecimals;
    const TPaymentTotals totals = ComputePaymentTotals(page, 0, 0);
    const double present = h.inRoubles ? totals.goods : totals.currencyGoods;
    // Lines already on the page count towards the sum: 1000 with 400 of goods present leaves 600
    // to select. Rounding removes the binary remainder of the subtraction. If nothing is left, no
    // selection runs and the result is still true with a rest of 0.
    const double amount = std::round((sum - present) * std::pow(10.0, digits)) / std::pow(10.0, digits);
    auto run = [&](int m) {
        TGoodsSelectRequest r;
        r.orgCode = page.orgCode;
        r.kinds = AutoSelectKinds(m, page.index());
        r.account = context.account;
        r.source = context.source;
        r.operation = context.operation;
        r.warehouses = context.warehouses;
        // A header date in another form gives an invalid date, which the choice passes on as NULL.
        r.date = QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy"));
        r.mode = DecodeAutoSelectMode(m);
        r.currency = h.currency;
        r.inRoubles = h.inRoubles;
        r.byTax = context.byTax;
        r.taxRate = context.taxRate;
        r.decimals = digits;
        return SelectGoodsForPayment(db, r);
    };
    double rest = 0;
    try {
        rest = amount > 0 ? DistributeOverUnpaidLines(db, chain, settings, run(mode), amount, false, context.bySupplier) : 0;
        // Modes under 10 look at invoices only, so bills are still untried. Adding 200 changes
        // just the kinds: mode 5 becomes 205 with the same price methods, and only the rest of the
        // first pass is distributed.
        if (mode < 10 && page.isReceipt() && std::abs(rest) > 1e-9) {
            const QString text = QStringLiteral("Подобрать на оставшуюся сумму (") + FormatSum(20, digits, rest).trimmed() +
                                 QStringLiteral(") товары из неоплаченных счетов?");
            if (AskEntry({text, TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes)
                rest = DistributeOverUnpaidLines(db, chain, settings, run(mode + 200), rest, false, context.bySupplier);
        }
    } catch (const mrl::Abort &) {
        // A cancelled currency entry ends quietly, without a message; as with a refusal, the
        // caller's rest is not written.
        return false;
    } catch (const mrl::Error &e) {
        // The choice refused what was asked: the lines taken so far stay.
        ErrorEntry(e.message());
        return false;
    }
    if (left)
        *left = rest;
    return true;
}

TPartNakl::TPartNakl(mrl::db::Database db, int docKey)
{
    // What this document's lines were paid already, by the line's goods, warehouse, expiry and lot.
    struct PaidKey {
        QString article, expiry, lot;
        int warehouse;
        bool operator<(const PaidKey &o) const
        {
            // Covers all four parts of the key; a part left out would merge payments of different
            // goods lines.
            return std::tie(article, warehouse, expiry, lot) < std::tie(o.article, o.warehouse, o.expiry, o.lot);
        }
    };
    // Reads columns by position, so both queries below must begin with goods, warehouse, expiry
    // and lot in that order. A NULL expiry becomes an empty text and so matches another NULL.
    auto keyOf = [](mrl::db::Query &q) {
        return PaidKey{q.value(0).toString(), q.value(2).isNull() ? QString() : q.value(2).toDate().toString(Qt::ISODate),
                       q.value(3).toString(), q.value(1).toInt()};
    };
    std::map<PaidKey, std::pair<double, double>> paid;
    mrl::db::Query p(db, QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, SROK, PARTIA, SUM_PREDM, SUM_VALUT"
                                        " FROM SCL_PMOV WHERE UNICUM_NUM = :u"));
    p.bind(QStringLiteral("u"), docKey);
    p.exec();
    while (p.next()) {
        // Several payments of the same goods add up under one key, roubles first and currency
        // second.
        auto &sums = paid[keyOf(p)];
        sums.first += p.value(4).toDouble();
        sums.second += p.value(5).toDouble();
    }
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, SROK, PARTIA, SUM_PREDM, SUM_VALUT, RECNO"
                                        " FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT, RECNO"));
    q.bind(QStringLiteral("u"), docKey);
    q.exec();
    while (q.next()) {
        // Suppliers are read from the lot texts here: no pattern match can tell "A" from "AB".
        const QString code = SupplierOfLot(q.value(3).toString());
        // Suppliers are kept in the order their first line appears. Lines whose lot names none are
        // gathered under the empty code and share like any other supplier.
        auto org = std::find_if(m_orgs.begin(), m_orgs.end(), [&code](const Org &o) { return o.code == code; });
        if (org == m_orgs.end())
            org = m_orgs.insert(m_orgs.end(), Org{code, {}, 0, 0});
        const auto it = paid.find(keyOf(q));
        Move m;
        m.recNo = q.value(6).toInt();
        m.unpaid = q.value(4).toDouble() - (it == paid.end() ? 0 : it->second.first);
        m.unpaidCurrency = q.value(5).toDouble() - (it == paid.end() ? 0 : it->second.second);
        org->moves.push_back(m);
        org->total += m.unpaid;
        org->totalCurrency += m.unpaidCurrency;
        m_total += m.unpaid;
        m_totalCurrency += m.unpaidCurrency;
    }
}

void TPartNakl::distribute(double amount, bool currency)
{
    const double total = currency ? m_totalCurrency : m_total;
    for (Org &o : m_orgs) {
        // With 300 unpaid, of which one supplier has 200, an amount of 150 gives that supplier
        // 100. Its lines of 75 and 125 then take 75 and 25, factors 1 and 0.2. A zero total gives
        // every supplier nothing.
        const double share = total != 0 ? (currency ? o.totalCurrency : o.total) / total : 0;
        double left = share * amount;
        for (Move &m : o.moves) {
            const double unpaid = currency ? m.unpaidCurrency : m.unpaid;
            // Keeps a line from taking more than is unpaid, and a line with a negative unpaid sum
            // from giving money back to the share.
            m.given = std::max(0.0, std::min(unpaid, left));
            left -= m.given;
            m.factor = unpaid != 0 ? m.given / unpaid : 0;
        }
    }
}

// Factors are 0 until one of the distribute calls has run, and each such call overwrites them.
double TPartNakl::FactorOf(int recNo) const
{
    for (const Org &o : m_orgs)
        for (const Move &m : o.moves)
            if (m.recNo == recNo)
                return m.factor;
    return 0;
}

} // namespace tvrx
