/*
 * Fills a payment page from the database: LoadPayment replaces the page with a stored payment,
 * LoadFromGoodsDoc adds the unpaid goods of a document to the payment being edited. The header,
 * where it is taken, comes first, because the lines use the tax rates, decimals and margin mode it
 * sets. Each row then goes through appendRow, which writes prices, rates and quantity, lets
 * TPaymentLineChain work out the sums, and has matchStoredAmounts bring them to the stored ones.
 * The chain's loading mode is switched on and off around these writes, and their order depends on
 * it.
 */
#include "tvrx_cs/payments/model/PaymentLoad.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/payments/model/PaymentContract.h"
#include "tvrx_cs/payments/model/PaymentSave.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"

#include <cmath>
#include <map>

namespace tvrx {

using mrl::data::DataSet;
using mrl::db::ResultTable;

namespace {

const QString kLinesReadError = QStringLiteral("Сбой при чтении журнала (SCL_MOVE)!");

// One row of a procedure's answer.
struct LoadRow {
    // Kept by reference, so the procedure's result must outlive the row. A null number reads as 0
    // and a null text as empty; code that has to tell null from 0 uses the QVariant form.
    const ResultTable &table;
    int row;
    QVariant operator()(const char *name) const { return table.value(row, QString::fromLatin1(name)); }
    double num(const char *name) const { return (*this)(name).toDouble(); }
    QString text(const char *name) const { return (*this)(name).toString(); }
};

// Loaders write the read-only fields too.
void put(DataSet &t, const char *field, const QVariant &v)
{
    // Writing goes through the field, so the chain's change handlers answer it; a null clears the
    // field instead of storing 0. The earlier read-only state comes back even when a write throws.
    mrl::data::Field &f = t.fieldByName(QString::fromLatin1(field));
    const bool readOnly = f.isReadOnly();
    f.setReadOnly(false);
    try {
        if (!v.isValid() || v.isNull())
            f.clear();
        else
            f.setValue(v);
    } catch (...) {
        f.setReadOnly(readOnly);
        throw;
    }
    f.setReadOnly(readOnly);
}

double roundLoad(int digits, double v)
{
    return double(RoundDecimals(digits, v));
}

// The sales-tax rate of a stored line, checked against its sums.
void salesTaxOfRow(TPaymentPage &page, DataSet &t, const LoadRow &r)
{
    // Stored sums win over the stored rate. The check grosses up the sum less its tax by the rate:
    // 100 with a tax of 5 at rate 5 gives 95 / 0.95 = 100 and the rate stays; at rate 4 it gives
    // 98.96, so the rate becomes 5 * 100 / 100 = 5.
    const double taxRub = r.num("NAL_PR_RUB"), taxVal = r.num("NAL_PR_VAL");
    double rate = r.num("NAL_PROD");
    if (taxRub != 0 || taxVal != 0) {
        // One line with a sales tax turns it on for the page; without the flag the chain would
        // write the line's sales tax as 0.
        page.salesTax = true;
        const auto off = [&rate](double sum, double tax, int digits) {
            return roundLoad(digits, (std::abs(sum) - std::abs(tax)) / (1 - std::abs(rate) / 100) - std::abs(sum)) != 0;
        };
        // Rouble sums are checked when the payment is in roubles or the line has no currency
        // price, provided a rouble price is there; otherwise the currency sums are. A zero sum
        // keeps the stored rate, as none can be derived from it.
        if ((page.header.inRoubles || r.num("VALUT_CENA") == 0) && r.num("CENA_PREDM") != 0) {
            if (off(r.num("SUM_PREDM"), taxRub, page.roubleDecimals) && r.num("SUM_PREDM") != 0)
                rate = taxRub * 100 / r.num("SUM_PREDM");
        } else if (r.num("VALUT_CENA") != 0) {
            if (off(r.num("SUM_VALUT"), taxVal, page.currencyDecimals) && r.num("SUM_VALUT") != 0)
                rate = taxVal * 100 / r.num("SUM_VALUT");
        }
        // The sign of the stored tax decides: negative means that the sales tax is contained, and
        // the chain reads that from the rate's sign.
        if ((taxRub < 0 || taxVal < 0) != (rate < 0))
            rate = -rate;
        put(t, "NAL_PROD", rate);
    } else if (page.salesTax) {
        // The page has a sales tax but this line does not, so the rate appendRow has just copied
        // is cleared.
        put(t, "NAL_PROD", QVariant());
    }
}

// The unit price without taxes and markup from a stored gross price.
double netPrice(double price, double q, double salesTax, double tax)
{
    // Undoes the chain's gross: 2 units at 120 with a tax of 40 give 120 - 40 / 2 = 100. Without a
    // quantity there is nothing to spread the taxes over, and the price is returned as it came.
    // The markup is still in the result; appendRow divides it out.
    if (q == 0)
        return price;
    auto step = [&](double t) { return q * price < 0 ? -t : t; };
    if (salesTax > 0)
        price -= step(salesTax / q);
    if (tax > 0) {
        // A negative sales tax stays in the net price, except for the part that lies on the added
        // tax. One unit at 120 with sales tax -6 and tax 19 loses 6 * 19 / 114 = 1 here and 19
        // below, leaving 100.
        if (salesTax < 0)
            price += step(salesTax * tax / (q * price + salesTax) / q);
        price -= step(tax / q);
    }
    return price;
}

// The line, at the row's own quantity, made to give the row's stored sums
// and taxes: a price one unit off is moved, a net sum no price in kopecks
// gives is taken as stored, and rates that do not give the stored taxes (a
// document's own rate of its goods) are replaced by ones that do, so a
// payment pays exactly what the document says.
void matchStoredAmounts(TPaymentLineChain &chain, const LoadRow &r, TLoadWarnings &warnings)
{
    TPaymentPage &page = chain.page();
    DataSet &t = page.lines();
    const auto recompute = [&chain] { chain.recalculate(); };
    const auto recomputeTaxes = [&chain] { chain.recalculateTaxes(); };
    // A price moved recomputes both net sums: one taken as stored is kept.
    std::map<const char *, double> takenNets;
    // Writes back every net taken so far and recalculates only taxes and gross; starting again
    // from the prices would overwrite the nets.
    const auto takeNets = [&chain, &t, &takenNets] {
        for (const auto &[field, net] : takenNets)
            SetFieldFloatForced(t.fieldByName(QString::fromLatin1(field)), net);
        chain.recalculateTaxes();
    };
    const auto setNet = [&takeNets, &takenNets](const char *field) {
        return [&takeNets, &takenNets, field](long double net) {
            takenNets[field] = double(net);
            takeNets();
        };
    };
    const bool tenDecimals = chain.settings().unroundedSalesGross;
    if (chain.settings().correctSumRounding) {
        // Roubles come first, then currency. If the second pass moves a price, both nets are
        // recalculated, and the final takeNets puts back a rouble net taken in the first.
        FixSumRoundingDiff({t, false, page.roubleDecimals, tenDecimals, r.num("SUM_PREDM"), r.num("NAL_PR_RUB"),
                            r.num("NALOGMONEY"), &warnings.sum, recompute, setNet("sum_no_tax")});
        FixSumRoundingDiff({t, true, page.currencyDecimals, tenDecimals, r.num("SUM_VALUT"), r.num("NAL_PR_VAL"),
                            r.num("NALOGVALUT"), &warnings.sum, recompute, setNet("sumval_no_tax")});
        if (!takenNets.empty())
            takeNets();
    }
    // The rates are tried on the net sums as they now stand: a price
    // recomputed here would undo a net sum taken as stored.
    FixTaxRoundingDiff({t, chain.settings().correctTaxRounding && !chain.isMarginTaxMode(), r.num("NALOGMONEY"),
                        r.num("NALOGVALUT"), r.num("SUM_PREDM"), r.num("NAL_PR_RUB"), r.num("SUM_VALUT"),
                        r.num("NAL_PR_VAL"), page.tax1Rate, page.tax2Rate, page.roubleDecimals, page.currencyDecimals,
                        &warnings.tax, recomputeTaxes});
}

// Appends the line of a stored row: payment (Paid: what this payment paid)
// or goods document (the unpaid rest).
void appendRow(TPaymentLineChain &chain, const LoadRow &r, int number, bool fromPayment, TLoadWarnings &warnings)
{
    // Runs in three stretches: raw fields are copied in loading mode, then markup and quantity are
    // written with the mode off so that the chain calculates, then the line is posted in loading
    // mode again.
    TPaymentPage &page = chain.page();
    DataSet &t = page.lines();
    const double q = r.num("KOLC_PREDM");
    chain.beginLinesLoading();
    // Outside loading mode the afterInsert hook would cancel this row.
    t.append();
    put(t, "RecNo_MOVE", r("RECNO"));
    put(t, "ID_SCLAD", r("ID_SCLAD"));
    put(t, "UNICUM_NUM", r("UNICUM_NUM"));
    put(t, "NUM_PREDM", number);
    put(t, "NAME_PREDM", r("NAME_PREDM"));
    put(t, "nametovar", r("NAME_ARTIC"));
    put(t, "BUH_SCHET", r("SCHET_ART"));
    put(t, "EDIN_IZMER", r("EDIN_IZMER"));
    put(t, "codvalut", r("COD_VALUT"));
    put(t, "MIN_PARTIA", r("MIN_PARTIA"));
    put(t, "NDS_TORGN", r("NDS_TORGN").isNull() ? QVariant() : QVariant(r("NDS_TORGN").toBool()));
    put(t, "PARTIA", r("PARTIA"));
    put(t, "SROK_GODN", r("SROK").isNull() ? QVariant() : QVariant(r("SROK").toDate()));
    put(t, "NAME_SCLAD", r("NAME_SCLAD"));
    put(t, "DEPARTAMENT", r("DEPARTAM"));
    put(t, "NAL_PROD", r("NAL_PROD"));
    salesTaxOfRow(page, t, r);
    // The cost sums of a payment's row are divided by the goods line's quantity KOLC_PREDM_1, not
    // by the quantity paid: a cost sum of 1000 for 10 units gives 100 a unit, even if 3 were paid.
    const double base = fromPayment ? r.num("KOLC_PREDM_1") : q;
    if (fromPayment && base == 0) {
        put(t, "UCH_CENA", r("UCHET_CENA"));
        put(t, "UCH_VALT", r("UCHET_VALT"));
    } else if (base != 0) {
        put(t, "UCH_CENA", r.num("SUM_UCHET") / base);
        put(t, "UCH_VALT", r.num("SUM_UCVAL") / base);
    }
    for (int tax : {1, 2}) {
        const QVariant own = r(tax == 1 ? "NAL1_ART" : "NAL2_ART");
        // A stored rate of exactly 0 stands for the page's own rate, while null stays null. The
        // page's rates must therefore be set before a line is appended.
        const bool primary = !own.isNull() && own.isValid() && own.toDouble() == 0;
        put(t, tax == 1 ? "primaryNal1" : "primaryNal2", primary);
        put(t, tax == 1 ? "NALOG1_PROC" : "NALOG2_PROC",
            primary ? QVariant(tax == 1 ? page.tax1Rate : page.tax2Rate) : own);
    }
    const double markup = r.num("NACENKA");
    // At -100 the divisor markup / 100 + 1 is 0, so the prices are not written. Otherwise a net
    // price of 120 at a markup of 20 is stored as 100, and the chain raises it to 120 again.
    if (markup != -100) {
        put(t, "CENA_VALUT", chain.roundLinePrice(page.currencyDecimals,
                                                  netPrice(r.num("VALUT_CENA"), q, r.num("NAL_PR_VAL"), r.num("NALOGVALUT")) /
                                                      (markup / 100 + 1)));
        put(t, "CENA_PREDM", chain.roundLinePrice(page.roubleDecimals,
                                                  netPrice(r.num("CENA_PREDM"), q, r.num("NAL_PR_RUB"), r.num("NALOGMONEY")) /
                                                      (markup / 100 + 1)));
    }
    mrl::data::Field &packing = t.fieldByName(QStringLiteral("FASOVKA"));
    packing.setTag(1); // the packing of the goods, not a typed one: the quantity stays
    put(t, "FASOVKA", r("EDN_V_UPAK"));
    // packingChanged clears the tag itself if it ran; this reset covers the case where it did not,
    // so a later typed packing is not swallowed.
    packing.setTag(0);
    const double paid = r.num("KOLC_OPL");
    // For a payment its own quantity is added back, as the paid quantity is taken to include it:
    // 10 units with 7 paid, 3 of them here, leave 6. For a document, 10 units with 7 paid leave 3.
    const double unpaid = fromPayment ? r.num("KOLC_PREDM_1") - paid + q : q - paid;
    // A payment's line whose goods line is gone keeps its quantity; the save answers it.
    put(t, "TREB_PREDM", !fromPayment || r("KOLC_PREDM_1").isNull() ? q : unpaid);
    // The chain rejects a quantity above TREB_PREDM, so a document's line carries the full
    // quantity there for now; the real rest is written after the matching.
    chain.endLinesLoading();
    // The chain turns prices and quantity into the line's sums and taxes,
    // first at the quantity the stored amounts are for.
    put(t, "Nacenka", markup);
    // The prices written earlier set nothing off, as loading was on; the markup has just turned
    // them into marked-up prices, and the quantity now multiplies those into the sums.
    put(t, "KOLC_PREDM", q);
    matchStoredAmounts(chain, r, warnings);
    // A document line of 10 units with 4 paid is matched at 10, where the stored sums apply, and
    // only then cut to 6.
    if (!fromPayment) {
        // The whole line keeps the sums just matched: the quantity written
        // again would recompute them from the price.
        if (unpaid != q)
            put(t, "KOLC_PREDM", unpaid);
        put(t, "TREB_PREDM", unpaid);
    }
    // Loading mode keeps afterPost from refreshing the totals for each row.
    chain.beginLinesLoading();
    t.post();
    chain.endLinesLoading();
}

// The page's two taxes from a stored total rate and the rate of tax 2.
void takeTaxes(TPaymentPage &page, const QString &name1, const QString &name2, double total, double rate2)
{
    // The stored total covers both taxes: 25 with 5 for tax 2 leaves 20 for tax 1.
    page.tax1Name = name1;
    page.tax2Name = name2;
    page.tax2Rate = rate2;
    page.tax1Rate = total - rate2;
}

QString basisKind(const QString &kind)
{
    // The number follows directly, so the space or dot is part of the text. An unlisted kind gives
    // no prefix.
    if (kind == QStringLiteral("С"))
        return QStringLiteral("счету ");
    if (kind == QStringLiteral("П"))
        return QStringLiteral("п/н ");
    if (kind == QStringLiteral("Р"))
        return QStringLiteral("р/н ");
    if (kind == QStringLiteral("Б"))
        return QStringLiteral("н.");
    return {};
}

} // namespace

bool LoadPayment(mrl::db::Database db, TPaymentLineChain &chain, int key, const TPaymentLoadSettings &settings)
{
    TPaymentPage &page = chain.page();
    // A missing payment is noticed before the page is touched, so what it showed stays.
    const mrl::db::ProcResult head = mrl::db::callProcedure(db, QStringLiteral("I_ZAGRUZ_PLAT"), {{"unicum_plt", key}});
    if (head.returnValue != 0 || head.resultSet().rowCount() == 0) {
        WarnEntry(QStringLiteral("Платеж не найден: он удален или изменен на другом рабочем месте."));
        return false;
    }
    const LoadRow h{head.resultSet(), 0};
    TPaymentHeader &hd = page.header;
    const QDate date = h("DATE_P_POR").toDate();
    hd.number = h("N_PLAT_POR").isNull() ? QString() : QString::number(h("N_PLAT_POR").toLongLong());
    hd.date = date.toString(QStringLiteral("dd.MM.yyyy"));
    hd.account = h.text("BUHSCHETPL");
    hd.purposeCode = h.text("CODCEL_POR");
    hd.taxInvoice = h.text("N_SF_POR");
    hd.counterparty = h.text("L_NAME_POR");
    hd.basis = h.text("OSNOVANIE");
    hd.attachment = h.text("PRILOG_POR");
    hd.note = h.text("DOCUMN_POR");
    hd.accounted = h("STND_UCHET").toBool();
    hd.countInDebts = h("UCHET_MOVE").toBool();
    hd.inRoubles = h("VALUTROUBL").toBool();
    takeTaxes(page, h.text("NALOG1_POR"), h.text("NALOG2_POR"), h.num("NALOGPRCNT"), h.num("NALG2PRCNT"));
    hd.currency = h.text("COD_VALUT");
    hd.contract = h.text("CONTR_POR");
    hd.operationType = h.text("VID_DOC");
    hd.infoSource = h.text("IST_INF");
    page.orgCode = h.text("ORG_PREDM");
    hd.ownOrg = h.text("MY_ORG");
    const TIsNalprod flags = UnpackIsNalprod(h("IS_NALPROD").toInt());
    page.salesTax = flags.salesTax;
    // The decimals have to be settled before the sums are formatted and the lines rounded. Stored
    // ones count only if keepPrecision is on and the flags carry them.
    if (settings.keepPrecision >= 1 && flags.packed) {
        page.roubleDecimals = flags.roubleDecimals;
        page.currencyDecimals = flags.currencyDecimals;
    } else {
        page.roubleDecimals = settings.settingsRoubleDecimals;
        page.currencyDecimals = settings.settingsCurrencyDecimals;
    }
    hd.sum = FormatSum(21, page.roubleDecimals, h.num("SUM_POR")).trimmed();
    hd.currencySum = FormatSum(14, page.currencyDecimals, h.num("SUMVAL_POR")).trimmed();
    // The code is one higher than the number of days, leaving 0 for no date: 1 is the payment's
    // own date, 4 is three days later.
    hd.taxInvoiceDate = flags.offsetCode > 0 ? date.addDays(flags.offsetCode - 1).toString(QStringLiteral("dd.MM.yyyy")) : QString();
    page.marginMode = h("NDS_TORGN").isNull() ? -1 : h("NDS_TORGN").toInt();
    page.taxCondition = h("NACLAD_POR").toInt();
    page.warehouse = h("ID_SCLAD").toInt();

    DataSet &t = page.lines();
    t.close();
    t.open();
    // From here the page is already overwritten, so a failure ends in startNew, not in a return to
    // the earlier payment. An exception inside appendRow can leave loading mode on, hence the
    // check before the reset.
    try {
        const mrl::db::ProcResult lines = mrl::db::callProcedure(db, QStringLiteral("I_ZAGR_PMOVE"), {{"unicum_plt", key}});
        if (lines.returnValue != 0)
            throw mrl::Error(kLinesReadError);
        TLoadWarnings warnings;
        for (int i = 0; i < lines.resultSet().rowCount(); ++i)
            appendRow(chain, LoadRow{lines.resultSet(), i}, i + 1, true, warnings);
        page.order.clear();
        page.purposeLines.clear();
        if (page.index() == PageBankPayment) {
            const mrl::db::ProcResult order = mrl::db::callProcedure(db, QStringLiteral("I_ZAGR_PLATPOR"), {{"unicum_plt", key}});
            if (!order.resultSets.empty() && order.resultSet().rowCount() > 0) {
                const ResultTable &o = order.resultSet();
                for (int c = 0; c < o.fields.size(); ++c) {
                    // Columns are matched by upper-cased name. Two go to page fields of their own
                    // and the others into page.order, where a null column leaves no entry.
                    const QString name = o.fields[c].toUpper();
                    const QVariant v = o.rows.front().value(c);
                    if (name == QLatin1String("NAME_POR"))
                        page.purposeLines = v.toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
                    else if (name == QLatin1String("PSTEL_POR"))
                        page.transferKind = v.toBool() ? 0 : 1;
                    else if (!v.isNull())
                        page.order.insert(name, v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                                                : v.toString());
                }
            }
        }
        LoadContractOf(db, page, key, ContractPayment);
    } catch (const std::exception &) {
        // Half a payment must not be saved as a new one: the page starts afresh.
        if (chain.lineFill())
            chain.endLinesLoading();
        page.startNew(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        ErrorEntry(kLinesReadError);
        return false;
    }
    t.first();
    // Set after the lines, since each post calls markChanged.
    page.corrKey = key;
    page.saved = true;
    page.halfLoaded = false;
    return true;
}

void AppendDocToBasis(TPaymentPage &page, const TPaymentLoadSettings &settings, const QString &kind, int number,
                      const QString &suffix, const QDate &date, const QString &taxInvoice)
{
    QString item = basisKind(kind) + QString::number(number) + suffix;
    if (!settings.taxInvoiceDelimiter.isEmpty() && !taxInvoice.isEmpty())
        item += settings.taxInvoiceDelimiter + taxInvoice;
    QString &basis = page.header.basis;
    // Whole items compare: "р/н 1" is not in "р/н 15".
    QStringList items;
    QString body = basis;
    if (body.startsWith(settings.basisPrefix + u' '))
        body = body.mid(settings.basisPrefix.size() + 1);
    for (const QString &part : body.split(QStringLiteral(", ")))
        items << part.trimmed();
    // Leaving here also keeps the date out of the attachment, so a document added twice is not
    // entered a second time in either field.
    if (items.contains(item))
        return;
    if (basis.isEmpty())
        basis = settings.basisPrefix + u' ' + item;
    else {
        basis += QStringLiteral(", ") + item;
        if (settings.datesToAttachment)
            page.header.attachment += u',';
    }
    if (settings.datesToAttachment)
        page.header.attachment += date.toString(QStringLiteral("dd.MM.yyyy"));
}

void AddDocLineToPayment(TPaymentLineChain &chain, const ResultTable &rows, int row, int number, TLoadWarnings &warnings)
{
    // Takes the row as given: the checks, the header and the skipping of paid rows are done in
    // LoadFromGoodsDoc, and here the caller supplies the line number.
    appendRow(chain, LoadRow{rows, row}, number, false, warnings);
}

bool LoadFromGoodsDoc(mrl::db::Database db, TPaymentLineChain &chain, int key, const TPaymentLoadSettings &settings)
{
    TPaymentPage &page = chain.page();
    TPaymentHeader &hd = page.header;
    const mrl::db::ProcResult head =
        mrl::db::callProcedure(db, QStringLiteral("I_ZAGRUZ_NAKL"), {{"unicum_num", key}, {"credit", 0}});
    if (head.returnValue != 0 || head.resultSet().rowCount() == 0) {
        WarnEntry(QStringLiteral("Документ не найден: он удален или изменен на другом рабочем месте."));
        return false;
    }
    const LoadRow h{head.resultSet(), 0};
    // When picked goods are added, the checks and the header are skipped. Otherwise the refusals
    // in this block come before its first write, so a refused document leaves the page as it was.
    if (!chain.goodsSelection) {
        if (h("OPLATA_SCH").toBool()) {
            WarnEntry(QStringLiteral("Документ уже оплачен! Загрузка невозможна"));
            return false;
        }
        const QString org = h.text("BRIEFORG");
        // Below 1 the organisations are not compared, 1 lets the user decide, a higher value
        // refuses. A page with no organisation yet accepts any.
        if (!page.orgCode.isEmpty() && settings.checkOrg >= 1 && org != page.orgCode) {
            if (settings.checkOrg == 1) {
                if (AskEntry({QStringLiteral("В платеже другая организация! Продолжить?"), TPromptKind::Confirmation,
                              {AnswerOk, AnswerNo}}) != AnswerOk)
                    return false;
            } else {
                ErrorEntry(QStringLiteral("В платеже другая организация!"));
                return false;
            }
        }
        if (h("NOT_NAL").toBool() == page.isBank() && !settings.keepPayType) {
            ErrorEntry(QStringLiteral("Несоответствие формы оплаты типу платежа!"));
            return false;
        }
        const QString kind = h.text("TYPE_DOC");
        if (kind == QStringLiteral("С") && h("STND_UCHET").toBool() && !settings.loadAccountedBills) {
            WarnEntry(QStringLiteral("Данная функция Вам запрещена"));
            return false;
        }
        page.lastSuffix = h.text("DOPN_SCHET");
        const QDate date = h("DATE_P_POR").toDate();
        if (page.index() == PageBankReceipt && kind == QStringLiteral("Р") && (settings.numberFromInvoice || settings.dateIntoBasis)) {
            if (settings.numberFromInvoice)
                hd.number = QString::number(h("N_PLAT_POR").toLongLong());
            if (settings.dateIntoBasis)
                hd.basis += (hd.basis.isEmpty() ? QString() : QStringLiteral(",")) + date.toString(QStringLiteral("dd.MM.yyyy"));
            else
                AppendDocToBasis(page, settings, kind, h("N_PLAT_POR").toInt(), h.text("DOPN_SCHET"), date, h.text("NUMSCHETPL"));
        } else {
            AppendDocToBasis(page, settings, kind, h("N_PLAT_POR").toInt(), h.text("DOPN_SCHET"), date, h.text("NUMSCHETPL"));
        }
        // Several documents can go into one payment. Contract, operation type, information source
        // and tax invoice are kept from the first that has them, while counterparty, taxes and
        // margin mode come from the latest.
        if (hd.contract.isEmpty())
            hd.contract = h.text("CONTR_POR");
        if (hd.operationType.isEmpty())
            hd.operationType = h.text("VID_DOC");
        if (hd.infoSource.isEmpty())
            hd.infoSource = h.text("L_CP1_PLAT");
        hd.accounted = h("STND_UCHET").toBool() || (kind == QStringLiteral("С") && settings.unaccountedBillAsAccounted);
        hd.inRoubles = h("VALUTROUBL").toBool();
        hd.counterparty = h.text("ORGANIZNKL");
        if (hd.taxInvoice.isEmpty())
            hd.taxInvoice = h.text("NUMSCHETPL");
        takeTaxes(page, h.text("NALOG_POR"), h.text("NALG2_POR"), h.num("PRCNT_POR"), h.num("PRCN2_POR"));
        page.marginMode = h("NDS_TORGN").isNull() ? -1 : h("NDS_TORGN").toInt();
        // Lines already present were rounded to the page's decimals, so only a page without lines
        // takes those of the document.
        if (!page.hasLines()) {
            const TIsNalprod flags = UnpackIsNalprod(h("IS_NALPROD").toInt());
            if (settings.keepPrecision >= 1 && flags.packed) {
                page.roubleDecimals = flags.roubleDecimals;
                page.currencyDecimals = flags.currencyDecimals;
            }
        }
        if (page.index() == PageBankPayment) {
            const mrl::db::ProcResult addn = mrl::db::callProcedure(db, QStringLiteral("I_ZAGRUZ_ADDN"), {{"unicum_num", key}});
            if (addn.returnValue == 0 && !addn.resultSets.empty() && addn.resultSet().rowCount() > 0) {
                const LoadRow a{addn.resultSet(), 0};
                // Each entry gives the source column, the key in page.order and the longest text
                // kept. Source and key differ twice: C_INN_POR goes to C_POST_POR and C_KPP to
                // KPP_POLC.
                const struct {
                    const char *from;
                    const char *to;
                    int width;
                } recipient[] = {{"POLCH_POR", "POLCH_POR", 110}, {"C_INN_POR", "C_POST_POR", 12}, {"C_KPP", "KPP_POLC", 20},
                                 {"C_BANK_POR", "C_BANK_POR", 100}, {"C_TOWN_POR", "C_TOWN_POR", 28},
                                 {"C_COD_POR", "C_COD_POR", 20}, {"C_CR1_POR", "C_CR1_POR", 40}, {"C_CR2_POR", "C_CR2_POR", 40}};
                for (const auto &r : recipient)
                    page.order.insert(QString::fromLatin1(r.to), a.text(r.from).left(r.width));
            }
        }
        LoadContractOf(db, page, key, ContractGoodsDocument);
    }

    mrl::db::ProcResult rows;
    try {
        rows = mrl::db::callProcedure(db, QStringLiteral("I_ZAGR_MOVE2PLAT"), {{"unicum_num", key}});
    } catch (const mrl::Error &) {
        ErrorEntry(kLinesReadError);
        return false;
    }
    DataSet &t = page.lines();
    int number = 0;
    // Numbering goes on from the last line, so the lines of several documents share one sequence.
    if (!t.isEmpty()) {
        t.last();
        number = t.fieldByName(QStringLiteral("NUM_PREDM")).asInteger();
    }
    double added = 0, addedVal = 0;
    int addedLines = 0;
    TLoadWarnings warnings;
    const ResultTable &lines = rows.resultSet();
    for (int i = 0; i < lines.rowCount(); ++i) {
        const LoadRow r{lines, i};
        if (i == 0 && !r.text("ORG_PREDM").isEmpty())
            page.orgCode = r.text("ORG_PREDM");
        // Rows paid in full are passed over before the number is raised, so they leave no gap.
        if (r.num("KOLC_PREDM") <= r.num("KOLC_OPL"))
            continue;
        appendRow(chain, r, ++number, false, warnings);
        ++addedLines;
        added += t.fieldByName(QStringLiteral("SUM_PREDM")).asFloat();
        addedVal += t.fieldByName(QStringLiteral("sumvaltovar")).asFloat();
        if (hd.currency.isEmpty())
            hd.currency = r.text("COD_VALUT");
    }
    // Still a success: the document was found, and header data taken above stays.
    if (addedLines == 0) {
        WarnEntry(QStringLiteral("Все товары в загружаемом документе оплачены!"));
        return true;
    }
    // Without a non-goods remainder the payment grows with its goods.
    const double goods = ComputePaymentTotals(page, 0, 0).goods;
    const double sum = QLocale::c().toDouble(hd.sum.trimmed().remove(u' ').remove(u','));
    const double sumVal = QLocale::c().toDouble(hd.currencySum.trimmed().remove(u' ').remove(u','));
    // The lines came to goods - added before this document. With a sum of 500 fully covered by 500
    // of goods, 200 more raise it to 700. With a sum of 1000 there was a free remainder of 500, so
    // the sum stays and the new goods draw on that.
    if (sum - (goods - added) <= 1e-10) {
        hd.sum = FormatSum(21, page.roubleDecimals, sum + added).trimmed();
        hd.currencySum = FormatSum(14, page.currencyDecimals, sumVal + addedVal).trimmed();
    }
    // ComputePaymentTotals left the cursor at the end.
    t.first();
    page.markChanged();
    return true;
}

} // namespace tvrx
