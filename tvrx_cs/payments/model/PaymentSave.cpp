/*
 * Checks a payment page, turns it into one batch of procedure calls and writes it to the database.
 * CheckPaymentBeforeSave validates the fields and asks for confirmation; SavePayment then stages
 * the lines, settles the number, counterparty and warehouse, and runs the batch in a loop that
 * repeats after a transaction conflict or a confirmed question. The calls refer to each other's
 * outputs by position, so their order in the batch matters. Accounting, the site's action, the
 * page state and the notices follow once the batch has succeeded.
 */
#include "tvrx_cs/payments/model/PaymentSave.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/payments/model/PaymentContract.h"
#include "tvrx_cs/payments/model/PaymentLines.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include "client/AccountingLink.h"
#include "server/payments/PaymentProcedures.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <cmath>
#include <set>

namespace tvrx {

using mrl::data::DataSet;

namespace {

// Counts all passes of the save loop, so a pass repeated after an answered question uses up one of
// the five as well.
constexpr int kSaveAttempts = 5;
// Serves both as the failure text of the requisites call and as the value its exception is
// recognised by, so the two uses must stay the same string.
const QString kRequisitesError = QStringLiteral("Ошибка доступа к реестру платежных поручений (SCL_ADDP)!");

double lineNumber(DataSet &t, const char *name)
{
    return t.fieldByName(QString::fromLatin1(name)).asFloat();
}

QString lineString(DataSet &t, const char *name)
{
    return t.fieldByName(QString::fromLatin1(name)).asString();
}

// A typed sum: blanks and thousands separators dropped, "," taken as the point.
double sumOf(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    // The non-breaking space, which can arrive as a thousands separator in formatted sums.
    t.remove(QChar(160));
    // With a point present the commas are separators: "1,234.50" gives 1234.5. Without one the
    // comma is the decimal sign: "152,54" gives 152.54.
    if (t.contains(u'.'))
        t.remove(u',');
    else
        t.replace(u',', u'.');
    // The C locale keeps the result independent of the user's settings; text that is no number
    // gives 0, like empty text.
    return t.isEmpty() ? 0.0 : QLocale::c().toDouble(t);
}

QDate dateOf(const QString &text)
{
    // Empty or differently written text gives an invalid date, which callers detect with isValid.
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// The counterparty code: the chosen one, else the one organisation whose
// code or name is the text typed.
bool counterpartyCode(mrl::db::Database &db, TPaymentPage &page, QString &code)
{
    code = page.orgCode;
    if (!code.isEmpty())
        return true;
    const QString text = page.header.counterparty.trimmed();
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE N_USER = :t OR NAME_USER = :t"));
    q.bind("t", text);
    q.exec();
    QStringList found;
    // Two rows are enough to show that the text is ambiguous, so reading stops there.
    while (q.next() && found.size() < 2)
        found << q.value(0).toString();
    if (found.size() == 1) {
        code = found.front();
        return true;
    }
    // Without a unique match the code stays empty, which is accepted just for a payment that has
    // no lines and is not counted in debts.
    return !page.hasLines() && !page.header.countInDebts;
}

// The decisions made before the batch is built. They outlive a failed pass, and the answers to
// server refusals change skipTest and corr for the next one.
struct SaveValues {
    TPaymentStaging staging;
    QVariant number;
    bool skipTest = false;
    int corr = 0;
    int warehouse = 0;
    int offsetCode = 0;
    QString org;
};

mrl::db::Params platParams(TPaymentPage &page, const SaveValues &v, const QVariant &stagingKey, const TPaymentSaveContext &ctx)
{
    const TPaymentHeader &h = page.header;
    const double sum = sumOf(h.sum), currencySum = sumOf(h.currencySum);
    // The part of the payment its lines do not cover: a sum of 1000 with lines of 800 leaves 200.
    // Tax on this rest is computed at the page's rates and added to the tax of the lines.
    const double rest = sum - double(RoundDecimals(page.roubleDecimals, v.staging.sum));
    const double restVal = currencySum - double(RoundDecimals(page.currencyDecimals, v.staging.currencySum));
    // Both rates together; the second is also sent by itself, so the first is the difference of
    // the two.
    const double rates = page.tax1Rate + page.tax2Rate;
    return {{"unicum_tmp", stagingKey},
            {"sclad", v.warehouse >= 1 ? QVariant(v.warehouse) : QVariant()},
            {"type_por", page.isReceipt()},
            {"n_plat_por", v.number},
            {"date_p_por", dateOf(h.date)},
            {"buhschetpl", h.account},
            {"codcel_por", h.purposeCode},
            {"n_sf_por", h.taxInvoice},
            {"sum_por", sum},
            {"sumval_por", currencySum},
            {"l_name_por", h.counterparty},
            {"osnovanie", h.basis.left(136)},
            {"prilog_por", h.attachment},
            {"documn_por", h.note},
            {"stnd_uchet", h.accounted},
            {"not_nal", page.isBank()},
            {"uchet_move", h.countInDebts},
            {"valutroubl", h.inRoubles},
            {"cod_valut", h.currency},
            {"contr_por", h.contract},
            {"ist_inf", h.infoSource},
            {"vid_doc", h.operationType},
            {"org_predm", v.org},
            {"notovarost", rest},
            {"notovarval", restVal},
            {"nalog1_por", page.tax1Name},
            {"nalog2_por", page.tax2Name},
            {"nalg2prcnt", page.tax2Rate},
            {"nalogprcnt", rates},
            {"nalog_por", CalcIncludedTax(page.roubleDecimals, rest, rates, 0) + v.staging.tax},
            {"nalogvalut", CalcIncludedTax(page.currencyDecimals, restVal, rates, 0) + v.staging.currencyTax},
            {"skip_test", v.skipTest},
            {"family", ctx.family},
            {"my_org", h.ownOrg},
            {"is_nalprod", PackIsNalprod(page.salesTax, page.roubleDecimals, page.currencyDecimals, v.offsetCode)},
            {"nds_torgn", page.marginMode == -1 ? QVariant() : QVariant(page.marginMode)},
            {"naclad_por", page.taxCondition},
            {"corr_unicum", v.corr}};
}

// Two parts of a requisite joined: a trailing "-" of the first part is dropped.
QString joinedParts(const TPaymentPage &page, const char *column)
{
    const QString name = QString::fromLatin1(column);
    // A requisite may be held in two parts or undivided; the bare column name is the fallback for
    // the first part.
    QString first = page.order.value(name + QStringLiteral("_1"), page.order.value(name));
    const QString second = page.order.value(name + QStringLiteral("_2"));
    if (second.isEmpty())
        return first;
    // The dash marks a word broken between the parts: "Моск-" and "ва" give "Москва". Otherwise a
    // blank separates them, unless the first part is empty.
    if (first.endsWith(u'-'))
        first.chop(1);
    else if (!first.isEmpty())
        first += u' ';
    return first + second;
}

// The key and number are references to the outputs of INSERT_PLAT in the same batch, so the order
// gets the number the payment was actually given.
mrl::db::Params orderParams(const TPaymentPage &page, const QVariant &key, const QVariant &number, const SaveValues &v)
{
    mrl::db::Params p{{"unicum_plt", key},
                      {"n_plat_por", number},
                      {"date_p_por", dateOf(page.header.date)},
                      {"sum_por", sumOf(page.header.sum)},
                      {"sokr_org", v.org},
                      {"pstel_por", page.transferKind == 0},
                      {"nalog_por", page.tax1Name},
                      {"prcnt_por", page.tax1Rate + page.tax2Rate},
                      {"nalog1_por", page.tax2Name},
                      {"prcnt1_por", page.tax2Rate},
                      {"penydn_por", int(sumOf(page.order.value(QStringLiteral("PENYDN_POR"))))},
                      {"penypr_por", sumOf(page.order.value(QStringLiteral("PENYPR_POR")))}};
    for (const char *joined : {"PLATEL_POR", "POLCH_POR", "L_BANK_POR", "C_BANK_POR"})
        p.insert(QString::fromLatin1(joined).toLower(), joinedParts(page, joined));
    // The page keeps these values under upper-case names while the parameters are lower case:
    // "KPP_Plat" is read as KPP_PLAT and sent as kpp_plat.
    for (const char *plain : {"L_POST_POR", "L_TOWN_POR", "L_COD_POR", "L_DEB_POR", "L_DEB2_POR", "C_POST_POR",
                              "C_TOWN_POR", "C_COD_POR", "C_CR1_POR", "C_CR2_POR", "DTPOL_POR", "DTBNK_POR",
                              "L_UCHAST_POR", "C_UCHAST_POR", "VIDOPER_POR", "NAZNPL_POR", "SROKPL_POR", "OCHERPL_POR",
                              "N_GRBANK_POR", "KPP_Plat", "KPP_Polc", "KBK_Por", "OKATO_Por", "POP_Por", "PNP_Por",
                              "PND_Por", "PDD_Por", "PTP_Por", "STAT_Por"})
        p.insert(QString::fromLatin1(plain).toLower(), page.order.value(QString::fromLatin1(plain).toUpper()));
    return p;
}

bool retryable(const mrl::db::SqlError &e)
{
    // Conflicts with other transactions, where the same batch may succeed when run again.
    return e.kind() == mrl::db::SqlError::Kind::Serialization || e.kind() == mrl::db::SqlError::Kind::Deadlock;
}

quint32 paymentFlags(const TPaymentPage &page)
{
    // One bit from 20 upwards names the page; each pair below has exactly one bit set. An
    // accounted cash payment in roubles has 0x0F + 0x10 + 0x40 + 0x100 = 0x15F in its low bits.
    quint32 flags = (1u << (20 + page.index())) | 0x0F;
    flags |= page.header.accounted ? 0x10 : 0x20;
    flags |= page.isBank() ? 0x80 : 0x40;
    flags |= page.header.inRoubles ? 0x100 : 0x200;
    return flags;
}

void notifySaved(mrl::db::Database &db, TPaymentPage &page, const SaveValues &v, const TPaymentSaveContext &ctx)
{
    if (!ctx.notify)
        return;
    // The notice carries a list of 32 entries padded with zeros; PaymentStagingOf stops collecting
    // at the same 32, so the two limits belong together.
    QList<int> ids = v.staging.warehouses;
    while (ids.size() < 32)
        ids << 0;
    const QDate date = dateOf(page.header.date);
    const quint32 flags = paymentFlags(page);
    ctx.notify(21, ids, date, date, flags);
    if (v.staging.lines.isEmpty())
        return;
    // The registers of the paid documents' dates hear of it too.
    QDate low = date, high = date;
    // A set, so that several lines paying for one document cost one query.
    std::set<int> docs;
    DataSet &t = page.lines();
    for (t.first(); !t.eof(); t.next())
        docs.insert(int(lineNumber(t, "UNICUM_NUM")));
    for (int doc : docs) {
        const QDate d = db.scalar(QStringLiteral("SELECT DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", doc}}).toDate();
        // A document that is not found or has no date does not widen the range.
        if (d.isValid()) {
            low = std::min(low, d);
            high = std::max(high, d);
        }
    }
    // The low 20 bits are kept and the page bit is replaced by document bits: 21 and 22 for a
    // receipt, 20 for a payment.
    const quint32 docFlags = (flags & 0xFFFFF) | (page.isReceipt() ? (1u << 21) | (1u << 22) : (1u << 20));
    ctx.notify(19, ids, low, high, docFlags);
}

} // namespace

// Walks the page's lines once, building the staging rows and their totals together. The walk moves
// the cursor of the page's own data set and does not put it back.
TPaymentStaging PaymentStagingOf(TPaymentPage &page)
{
    TPaymentStaging s;
    DataSet &t = page.lines();
    bool first = true;
    for (t.first(); !t.eof(); t.next()) {
        srv::TStagingLine l;
        l.kind = srv::KindPaymentLine;
        l.number = int(lineNumber(t, "NUM_PREDM"));
        l.article = lineString(t, "NAME_PREDM");
        l.currency = lineString(t, "codvalut").toUpper();
        l.lot = lineString(t, "PARTIA");
        const mrl::data::Field &expiry = t.fieldByName(QStringLiteral("SROK_GODN"));
        // Without an expiry date the text stays empty.
        if (!expiry.isNull())
            l.expiry = expiry.asDate().toString(QStringLiteral("dd.MM.yyyy"));
        l.requested = lineNumber(t, "RecNo_MOVE");
        const double q = lineNumber(t, "KOLC_PREDM");
        l.quantity = q;
        const double m = 1 + lineNumber(t, "Nacenka") / 100;
        const double tax = lineNumber(t, "nalogMONEY"), taxVal = lineNumber(t, "NALOGVALUT");
        const double rates = lineNumber(t, "NALOG1_PROC") + lineNumber(t, "NALOG2_PROC");
        // The staged price is per unit with markup and taxes included. Price 100, markup 10 %,
        // quantity 2 and tax 44 give 110 + 44 / 2 = 132.
        double p = lineNumber(t, "CENA_PREDM") * m, v = lineNumber(t, "CENA_VALUT") * m;
        // The line's taxes are spread over its quantity, so a zero quantity keeps the price at its
        // marked-up value and avoids the division.
        if (q != 0) {
            if (rates > 0) {
                p += tax / q;
                v += taxVal / q;
            }
            const double salesRate = lineNumber(t, "NAL_PROD");
            if (page.salesTax) {
                if (salesRate > 0) {
                    p += lineNumber(t, "NAL_PR_RUB") / q;
                    v += lineNumber(t, "NAL_PR_VAL") / q;
                } else if (rates > 0) {
                    // Reached when the sales tax rate is zero or negative. Zero makes the factor 0
                    // and changes nothing; a rate of -20 with tax 40 and quantity 2 gives (100 /
                    // 80 - 1) / 2 = 0.125 and adds 5 to the price.
                    const double f = (100 / (salesRate + 100) - 1) / q;
                    p += tax * f;
                    v += taxVal * f;
                }
            }
        }
        l.price = p;
        l.currencyPrice = v;
        l.sum = lineNumber(t, "SUM_PREDM");
        l.currencySum = lineNumber(t, "sumvaltovar");
        l.markup = lineNumber(t, "Nacenka");
        // The staged tax takes its sign from the combined rate: an amount of 40 under -20 is
        // staged as -40. The totals below add the amount as the line holds it.
        const double sign = rates < 0 ? -1 : 1;
        l.tax = std::abs(tax) * sign;
        l.currencyTax = std::abs(taxVal) * sign;
        const double salesSign = lineNumber(t, "NAL_PROD") < 0 ? -1 : 1;
        l.salesTax = std::abs(lineNumber(t, "NAL_PR_RUB")) * salesSign;
        l.currencySalesTax = std::abs(lineNumber(t, "NAL_PR_VAL")) * salesSign;
        l.warehouse = int(lineNumber(t, "ID_SCLAD"));
        s.sum += l.sum;
        s.currencySum += l.currencySum;
        s.tax += tax;
        s.currencyTax += taxVal;
        if (!s.warehouses.contains(l.warehouse) && s.warehouses.size() < 32)
            s.warehouses << l.warehouse;
        // Holds the warehouse shared by the lines and drops to 0 at the first difference, where it
        // stays; platParams then sends a null warehouse.
        if (first)
            s.single = l.warehouse;
        else if (s.single != l.warehouse)
            s.single = 0;
        first = false;
        s.lines << l;
    }
    return s;
}

int PackIsNalprod(bool salesTax, int roubleDecimals, int currencyDecimals, int offsetCode)
{
    // Fields at bits 0, 2, 6 and 10, with bit 1 set in every value. Sales tax on, two decimals on
    // both sides and offset 1 give 3 + 8 + 128 + 1024 = 1163.
    return (salesTax ? 3 : 2) + (roubleDecimals & 15) * 4 + (currencyDecimals & 15) * 64 + (offsetCode & 31) * 1024;
}

TIsNalprod UnpackIsNalprod(int value)
{
    // The shifts mirror PackIsNalprod, so both change together: 1163 gives back true, true, 2, 2
    // and 1. The values fill TIsNalprod by position.
    return {bool(value & 1), bool(value & 2), (value >> 2) & 15, (value >> 6) & 15, (value >> 10) & 31};
}

// Stops at the first failed check after showing its warning. The document date and the line
// quantities are tested here and not again in SavePayment, so this has to run first.
bool CheckPaymentBeforeSave(TPaymentPage &page, const TPaymentSaveContext &ctx)
{
    const TPaymentHeader &h = page.header;
    // The texts passed in begin with a grammatical ending or a blank, as in "а сумма" and "
    // получатель"; a new one has to follow that pattern. The false result lets callers return the
    // call directly.
    auto missing = [](const QString &what) {
        WarnEntry(DocFieldMissingText(what));
        return false;
    };
    // Just a correction needs a number; a new payment may leave it empty, and SavePayment then
    // sends none.
    if (page.corrKey >= 1 && h.number.trimmed().isEmpty())
        return missing(QStringLiteral(" номер документа"));
    if (h.inRoubles && sumOf(h.sum) == 0)
        return missing(QStringLiteral("а сумма"));
    if (!h.inRoubles && sumOf(h.currencySum) == 0)
        return missing(QStringLiteral("а сумма в валюте"));
    if (h.counterparty.trimmed().isEmpty())
        return missing(page.isReceipt() ? QStringLiteral(" плательщик") : QStringLiteral(" получатель"));
    if (page.checkTaxCondition && page.taxCondition == 0) {
        WarnEntry(QStringLiteral("Не задано условие поступления/выбытия для налогового учета"));
        return false;
    }
    if (!dateOf(h.date).isValid()) {
        WarnEntry(QStringLiteral("Неверная дата документа!"));
        return false;
    }
    // A cash receipt of another day needs its own right. Where no denied callback is set, rights
    // are not tested.
    if (page.index() == PageCashReceipt && dateOf(h.date) != ctx.today && ctx.denied && ctx.denied(QStringLiteral("RIK_PRKS_DAY"))) {
        WarnEntry(QStringLiteral("Вам не разрешается доступ к данной функции программы!"));
        return false;
    }
    // A quantity cleared by its warning counts as none.
    DataSet &t = page.lines();
    // Returning from inside the loop leaves the cursor on the line that lacks a quantity.
    for (t.first(); !t.eof(); t.next())
        if (lineNumber(t, "KOLC_PREDM") == 0)
            return missing(QStringLiteral("о количество товара"));
    if (h.accounted && ctx.denied && ctx.denied(QStringLiteral("CorrUchDoc"))) {
        WarnEntry(QStringLiteral("Документ учитываемый. Операция запрещена"));
        return false;
    }
    // The last step is the user's consent, so true means both valid and confirmed.
    if (page.saved)
        return AskEntry({SaveDocumentAgainQuestion, TPromptKind::Confirmation,
                         {AnswerYes, AnswerNo}}) == AnswerYes;
    return AskEntry({QStringLiteral("Сохранить текущий документ?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) ==
        AnswerYes;
}

TPaymentSaveResult SavePayment(mrl::db::Database db, TPaymentPage &page, const TPaymentSaveContext &ctx)
{
    TPaymentSaveResult result;
    // Saving a partly loaded page would store the payment without the part that did not load.
    if (page.halfLoaded) {
        ErrorEntry(QStringLiteral("Платеж загружен не полностью. Загрузите его еще раз."));
        return result;
    }
    TPaymentHeader &h = page.header;
    SaveValues v;
    v.staging = PaymentStagingOf(page);
    // Both codes are compared in upper case. A line with an empty code also counts as different
    // when the header has one.
    if (!h.inRoubles)
        for (const srv::TStagingLine &l : v.staging.lines)
            if (l.currency != h.currency.trimmed().toUpper()) {
                ErrorEntry(QStringLiteral("Разные валюты!"));
                return result;
            }
    const double sum = sumOf(h.sum), currencySum = sumOf(h.currencySum);
    // True means the lines exceed the total and the user did not accept it. The tolerance absorbs
    // floating-point noise, so lines of 500.01 against 500 raise the question and equal sums do
    // not.
    const auto exceeds = [](double lines, double total, double eps, const QString &text) {
        return lines - total > eps &&
            AskEntry({text, TPromptKind::Warning, {AnswerOk, AnswerCancel}}) != AnswerOk;
    };
    if (exceeds(double(RoundDecimals(page.roubleDecimals, v.staging.sum)), sum, 0.001,
                QStringLiteral("Сумма оплаченных товаров превышает общую сумму по документу")) ||
        exceeds(double(RoundDecimals(page.currencyDecimals, v.staging.currencySum)), currencySum, 0.0001,
                QStringLiteral("Валютная сумма оплаченных товаров превышает общую сумму по документу"))) {
        result.focus = QStringLiteral("sum");
        return result;
    }
    const QDate date = dateOf(h.date);
    if (!h.taxInvoiceDate.trimmed().isEmpty()) {
        const QDate sf = dateOf(h.taxInvoiceDate);
        if (!sf.isValid()) {
            WarnEntry(QStringLiteral("Недопустимый формат даты счета-фактуры!"));
            result.focus = QStringLiteral("taxInvoiceDate");
            return result;
        }
        const qint64 days = date.daysTo(sf);
        if (days < 0 || days > 30) {
            WarnEntry(QStringLiteral("Дата счета-фактуры не соответствует установленному законом сроку!"));
            result.focus = QStringLiteral("taxInvoiceDate");
            return result;
        }
        // Zero is kept for a payment without a tax invoice date. The allowed 0 to 30 days become 1
        // to 31, which just fits the five bits PackIsNalprod gives this value.
        v.offsetCode = int(days) + 1;
    }
    if (page.corrKey > 0) {
        // Yes replaces the old version, No saves a new payment beside it with corr left at 0, and
        // Cancel ends the save without a message.
        const int answer = ctx.skipQCopy ? int(AnswerYes)
                                         : AskEntry({QStringLiteral("Удалить старую версию документа?"),
                                                     TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
        if (answer == AnswerCancel)
            return result;
        if (answer == AnswerYes) {
            // Indexed by page.index(), so the order of the rights must follow the numbering of the
            // pages.
            static const char *const pageRights[] = {"CORR_PO", "CORR_RO", "CORR_PB", "CORR_RB"};
            if (ctx.denied && (ctx.denied(QStringLiteral("CORR_PLAT")) ||
                               ctx.denied(QString::fromLatin1(pageRights[page.index()])))) {
                WarnEntry(QStringLiteral("Коррекция запрещена!"));
                return result;
            }
            v.corr = page.corrKey;
        }
    }
    if (!counterpartyCode(db, page, v.org)) {
        WarnEntry(QStringLiteral("Не задана организация!"));
        if (ctx.openOrganisations)
            ctx.openOrganisations(h.counterparty.trimmed());
        return result;
    }
    const QString numberText = h.number.trimmed();
    const int typed = int(numberText.toDouble());
    // A positive number is used as typed. "0" is passed on for a cash receipt or a correction; in
    // the remaining cases the number stays null.
    if (typed > 0)
        v.number = typed;
    else if (numberText == QLatin1String("0") && (page.index() == PageCashReceipt || v.corr > 0))
        v.number = 0;
    // The replaced version may hold the same number, so a correction skips the test, as does an
    // entered "0".
    v.skipTest = v.corr > 0 || numberText == QLatin1String("0");
    // Lines bring their own warehouse. Without them it comes from the login or, failing that, from
    // the user, and choosing none ends the save.
    if (v.staging.lines.isEmpty()) {
        v.warehouse = ctx.loginWarehouse;
        if (v.warehouse <= 0 && ctx.chooseWarehouse)
            v.warehouse = ctx.chooseWarehouse(v.corr > 0 ? page.warehouse : 0);
        if (v.warehouse <= 0)
            return result;
    } else {
        v.warehouse = v.staging.single;
    }

    // The batch is rebuilt on every pass because an answer to a refusal changes its parameters.
    for (int attempt = 1;; ++attempt) {
        try {
            // Staging, the payment, its requisites and its contract link: one batch, one transaction.
            QList<mrl::db::ProcCall> calls = srv::StagingCalls(v.staging.lines);
            const int staged = int(calls.size());
            // The staging calls take positions 0 to staged - 1 and the payment takes position
            // staged. The key comes from the last staging call, or is 0 when there are no lines.
            const QVariant staging =
                staged == 0 ? QVariant(0) : mrl::db::EarlierOutput(staged - 1, QStringLiteral("unicum_num"));
            mrl::db::ProcCall insert{QStringLiteral("INSERT_PLAT"), platParams(page, v, staging, ctx)};
            // The calls after this one need the key it returns, so the batch must not go on past a
            // refusal.
            insert.stopUnlessZero = true;
            calls << insert;
            const QVariant newKey = mrl::db::EarlierOutput(staged, QStringLiteral("unicum_plt"));
            if (page.index() == PageBankPayment) {
                mrl::db::ProcCall order{QStringLiteral("INSERT_PLPOR"),
                                        orderParams(page, newKey, mrl::db::EarlierOutput(staged, QStringLiteral("n_plat_por")), v)};
                if (!page.purposeLines.isEmpty())
                    order.params.insert(QStringLiteral("name_por"), page.purposeLines.join(QStringLiteral("\r\n")));
                order.failureText = kRequisitesError;
                calls << order;
            }
            // Built from the key reference, so the link is written in the batch that creates the
            // payment; the page learns of it after success.
            const std::optional<mrl::db::ProcCall> link = ContractLinkCall(db, page, newKey);
            if (link)
                calls << *link;
            std::vector<mrl::db::ProcResult> results;
            try {
                results = mrl::db::callProcedures(db, calls);
            } catch (const mrl::db::SqlError &) {
                // Database errors go to the outer handler, which decides on a retry. This clause
                // has to precede the general one, which would otherwise take them.
                throw;
            } catch (const mrl::Error &e) {
                // Other errors leave SavePayment as exceptions, since the outer handler takes just
                // SqlError.
                if (e.message() != kRequisitesError)
                    throw;
                ErrorEntry(kRequisitesError);
                result.outcome = TPaymentSaveResult::Failed;
                return result;
            }
            // Staging results are examined before the payment's own, because a failed line
            // explains why the payment was not written. Code 2 names the article first, then the
            // general message follows.
            for (int i = 0; i < staged; ++i) {
                const mrl::db::ProcResult &one = results[std::size_t(i)];
                if (one.returnValue == 0)
                    continue;
                if (one.returnValue == 2)
                    ErrorEntry(ArticleNotInCatalogText(one.output(QStringLiteral("cod_artic")).toString()));
                ErrorEntry(QStringLiteral("Ошибка записи в журнал платежей (SCL_PMOV)!"));
                result.outcome = TPaymentSaveResult::Failed;
                return result;
            }
            const mrl::db::ProcResult &r = results[std::size_t(staged)];
            switch (r.returnValue) {
            case srv::PaymentOk:
                break;
            case srv::PaymentNumberExists: {
                // Repeating a number takes both the right and the user's consent; the next pass
                // then runs with the number test off.
                const bool may = srv::PaymentNumberMayRepeat([&ctx](const QString &code) { return !(ctx.denied && ctx.denied(code)); });
                if (may && AskEntry({DuplicateDocNumberQuestion, TPromptKind::Confirmation,
                                     {AnswerYes, AnswerCancel}}) == AnswerYes) {
                    v.skipTest = true;
                    continue;
                }
                if (!may)
                    WarnEntry(DuplicateDocNumberText);
                result.focus = QStringLiteral("number");
                return result;
            }
            case srv::PaymentArticleUnknown:
                ErrorEntry(ArticleNotInCatalogText(r.output(QStringLiteral("name_predm")).toString()));
                return result;
            case srv::PaymentOverpaid:
                // The server names the refused line by NUM_PREDM, and the cursor moves to it
                // before the warning appears.
                result.focusLine = r.output(QStringLiteral("num_predmt")).toInt();
                page.lines().locate(QStringLiteral("NUM_PREDM"), result.focusLine);
                WarnEntry(QStringLiteral("Оплачиваемое количество превышает неоплаченный остаток!"));
                return result;
            case srv::PaymentOldMissing:
                if (AskEntry({OldDocumentMissingQuestion, TPromptKind::Confirmation, {AnswerYes, AnswerCancel}}) != AnswerYes)
                    return result;
                // Cleared on the page too, so the payment counts as a new one from here on, even
                // if a later pass fails.
                v.corr = 0;
                page.corrKey = 0;
                continue;
            default: {
                // A refused line comes with the server's words and its number.
                const QString message = r.output(QStringLiteral("message")).toString();
                result.focusLine = r.output(QStringLiteral("num_predmt")).toInt();
                if (result.focusLine > 0)
                    page.lines().locate(QStringLiteral("NUM_PREDM"), result.focusLine);
                ErrorEntry(message.isEmpty() ? QStringLiteral("Платеж не сохранен: код ответа сервера %1").arg(r.returnValue)
                                             : message);
                // A message from the server means the payment was refused for a stated reason; a
                // bare code is treated as a failure.
                result.outcome = message.isEmpty() ? TPaymentSaveResult::Failed : TPaymentSaveResult::Refused;
                return result;
            }
            }
            const int key = r.output(QStringLiteral("unicum_plt")).toInt();
            const int number = r.output(QStringLiteral("n_plat_por")).toInt();
            if (link)
                ContractLinkSaved(page);
            result.outcome = TPaymentSaveResult::Saved;
            result.key = key;
            result.number = number;
            // Outside the switch, so this leaves the retry loop.
            break;
        } catch (const mrl::db::SqlError &e) {
            // Only transaction conflicts are repeated, and the fifth pass reports its error
            // instead.
            if (retryable(e) && attempt < kSaveAttempts)
                continue;
            ErrorEntry(e.message());
            result.outcome = TPaymentSaveResult::Failed;
            return result;
        }
    }

    // After the commit: the accounting program, the site's action, the page
    // state, the notices, the report. Only an old version the save replaced
    // leaves the accounting program.
    SyncDocWithAccounting(v.corr, result.key, AccountingPayment);
    // An empty action skips the procedure and "NO" runs it without asking; other text is itself
    // the question shown.
    if (!ctx.actionAfterSave.isEmpty() &&
        (ctx.actionAfterSave.toUpper() == QLatin1String("NO") ||
         AskEntry({ctx.actionAfterSave, TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerOk)) {
        try {
            const mrl::db::ProcResult after = mrl::db::callProcedure(
                db, QStringLiteral("AFTER_SAVE_PLAT"), {{"unicum_plt", result.key}, {"page", page.index()}});
            // The first cell of the first row, when filled, is a message for the user.
            if (!after.resultSets.empty() && after.resultSet().rowCount() > 0 &&
                !after.resultSet().rows.front().value(0).toString().isEmpty())
                InformEntry(after.resultSet().rows.front().value(0).toString());
        } catch (const mrl::Error &e) {
            // The payment is already stored, so an error here is shown and the outcome stays
            // Saved.
            ErrorEntry(QString::fromUtf8(e.what()));
        }
    }
    // With the new key the next save replaces this payment; -1 fails the corrKey tests, so the
    // next save creates another one.
    page.corrKey = ctx.corrAfterSave ? result.key : -1;
    page.saved = true;
    page.header.number = QString::number(result.number);
    page.lastSavedKey = result.key;
    // Reads the date, flags and lines from the page, which must therefore still hold the saved
    // payment.
    notifySaved(db, page, v, ctx);
    InformEntry(QStringLiteral("Документ сохранен и зарегистрирован.") +
                (ctx.corrAfterSave ? QStringLiteral(" Вы находитесь в режиме коррекции.") : QString()));
    return result;
}

// Opens the parser used for saving to other callers; PrintPaymentReceipt takes its sum from here.
double PaymentSumOf(const QString &text)
{
    return sumOf(text);
}

} // namespace tvrx
