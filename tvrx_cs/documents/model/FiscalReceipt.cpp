/*
 * Prints one cash receipt on the fiscal registrar and tells the user how it ended. The printing
 * routine settles the total and the cash first, then opens the check, adds positions and closes
 * it; an exception at any step ends in a warning and a false result. Document lines pass through a
 * splitter, because the printer is given price and quantity and their product has to meet the
 * line's sum to the kopeck. The cash question goes through a replaceable callback shared by the
 * whole program, which has to be set before printing if the user is to be asked.
 */
#include "tvrx_cs/documents/model/FiscalReceipt.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QLocale>

#include <cmath>
#include <utility>

namespace tvrx {

namespace {

// Function-local static, so it exists from the first call on, whichever of the setter or the
// printing comes first. It stays empty until SetFiscalCashInput fills it.
TFiscalCashInput &receiptCashInput()
{
    static TFiscalCashInput input;
    return input;
}

// Rounds rather than truncates: 1.15 * 100 is slightly below 115 in binary, and a plain cast would
// give 114.
qint64 receiptKopecks(double value)
{
    return std::llround(value * 100);
}

// An empty name or an absent field reads as 0. For the quantity this means the line is skipped,
// for a tax that none is reported.
double receiptNumber(const mrl::data::DataSet &lines, const QString &name)
{
    const mrl::data::Field *f = name.isEmpty() ? nullptr : lines.findField(name);
    return f ? f->asFloat() : 0.0;
}

QString receiptText(const mrl::data::DataSet &lines, const char *name)
{
    const mrl::data::Field *f = lines.findField(QString::fromLatin1(name));
    return f ? f->asString() : QString();
}

// The lines' controls frozen and their position kept for the receipt, and
// given back whatever happens.
class TReceiptLinesGuard {
public:
    // A null or inactive set is kept as null, which turns both the constructor and the destructor
    // into no-ops.
    explicit TReceiptLinesGuard(mrl::data::DataSet *lines) : m_lines(lines && lines->isActive() ? lines : nullptr)
    {
        if (!m_lines)
            return;
        m_lines->disableControls();
        m_mark = m_lines->bookmark();
    }
    ~TReceiptLinesGuard()
    {
        if (!m_lines)
            return;
        // The position goes back while the controls are still frozen, so they wake on the row the
        // user left and not on the end of the set.
        if (!m_mark.isNull() && m_lines->bookmarkValid(m_mark))
            m_lines->gotoBookmark(m_mark);
        m_lines->enableControls();
    }
    TReceiptLinesGuard(const TReceiptLinesGuard &) = delete;
    TReceiptLinesGuard &operator=(const TReceiptLinesGuard &) = delete;

private:
    mrl::data::DataSet *m_lines;
    mrl::data::Bookmark m_mark;
};

// Spreads Total over the parts in proportion to their sums, the last part
// taking what rounding left.
void spreadTax(QList<TReceiptPart> &parts, double sum, double total, double TReceiptPart::*slot)
{
    // Example: tax 16.67 on 100.00 split as 2 x 33.33 and 1 x 33.34 gives 11.11 to the first part
    // and the remaining 5.56 to the last. A zero sum would divide by zero, so there the first part
    // takes everything and the rest get 0.
    double left = total;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const double share = i + 1 == parts.size() || sum == 0
                                 ? left
                                 : std::round(total * parts[i].price * parts[i].quantity / sum * 100) / 100;
        parts[i].*slot = share;
        left -= share;
    }
}

} // namespace

void SetFiscalCashInput(TFiscalCashInput input)
{
    receiptCashInput() = std::move(input);
}

// Writes only the band that matches and leaves the other as it was, so callers zero both before
// the first call. The sign of the rate is ignored; 18 and 20 share one band, and other rates, 0
// included, write nothing.
void SetTaxBand(double rate, double taxSum, double &nds10, double &ndsStandard)
{
    const double r = std::fabs(rate);
    if (std::fabs(r - 10) < 0.001)
        nds10 = taxSum;
    else if (std::fabs(r - 18) < 0.001 || std::fabs(r - 20) < 0.001)
        ndsStandard = taxSum;
}

// Quantity must not be 0, as the sum is divided by it; the caller skips such lines. At least one
// part is returned.
QList<TReceiptPart> SplitReceiptLine(double sum, double quantity, double nds10, double ndsStandard, double salesTax)
{
    const qint64 total = receiptKopecks(sum);
    QList<TReceiptPart> parts;
    // The sum's own price when it gives the sum back to the kopeck, else
    // a neighbouring price; a product half a kopeck off is a tie the
    // printer may round either way, so it never counts.
    const qint64 exact = receiptKopecks(sum / quantity);
    for (const qint64 price : {exact, exact - 1, exact + 1}) {
        // Example of a tie: 1.00 for 1.5 units gives price 67, and 67 * 1.5 = 100.5 is half a
        // kopeck off; 66 and 68 miss by more, so no single price is taken.
        if (std::fabs(double(price) * quantity - double(total)) < 0.499) {
            parts = {{double(price) / 100, quantity, 0, 0, 0}};
            break;
        }
    }
    const double units = std::fabs(quantity);
    // Needs a whole count of at least 2, since one unit is set apart. The upper bound keeps the
    // count well within the integer type.
    if (parts.isEmpty() && units >= 2 && units == std::floor(units) && units < 1e9) {
        // All units but one at the lower price, the last one at the rest.
        const qint64 n = qint64(units);
        const qint64 whole = std::llabs(total);
        const qint64 unit = whole / n;
        // Example: 100.00 for 3 units gives unit 3333 and last 10000 - 2 * 3333 = 3334. Working on
        // absolute values keeps the division rounding down; the signs return below, the price
        // being negative only when sum and quantity differ in sign.
        const qint64 last = whole - unit * (n - 1);
        const double sign = (total < 0) != (quantity < 0) ? -1.0 : 1.0;
        const double qsign = quantity < 0 ? -1.0 : 1.0;
        parts = {{sign * double(unit) / 100, qsign * double(n - 1), 0, 0, 0},
                 {sign * double(last) / 100, qsign, 0, 0, 0}};
    }
    // A fractional quantity that no price fits goes out as one unit at the full sum: the quantity
    // is given up to keep the money exact.
    if (parts.isEmpty())
        parts = {{double(total) / 100, 1, 0, 0, 0}};
    spreadTax(parts, sum, nds10, &TReceiptPart::nds10);
    spreadTax(parts, sum, ndsStandard, &TReceiptPart::ndsStandard);
    spreadTax(parts, sum, salesTax, &TReceiptPart::salesTax);
    return parts;
}

bool PrintFiscalReceipt(const TFiscalReceiptRequest &r)
{
    const QString formText = r.receiptForm ? QStringLiteral("чек ") : QStringLiteral("подкладной документ ");
    const QString operationText = r.refund ? QStringLiteral("о возврате ") : QStringLiteral("об оплате ");
    // Built outside the try block, so it outlives the handlers and restores the lines on every
    // return.
    TReceiptLinesGuard guard(r.lines);
    // An active but empty set counts as no lines, and the receipt then gets a single position for
    // the whole sum.
    mrl::data::DataSet *lines = r.lines && r.lines->isActive() && !r.lines->isEmpty() ? r.lines : nullptr;
    IFiscalRegistr *fr = nullptr;
    bool opened = false;
    int number = 0;
    try {
        fr = GetFiscalRegistr();
        if (!fr)
            throw mrl::Error(QStringLiteral("ФР не задан"));
        // Comes before the question below, so a shift opened here stays open even if the user then
        // declines to print.
        if (!fr->ShiftOpen())
            fr->OpenNewShift();
        const TFiscalReceiptOptions options = fr->ReceiptOptions();
        if (options.promptOnPrint &&
            AskEntry({QStringLiteral("Вы действительно хотите отпечатать %1 %2 наличными?").arg(formText, operationText),
                      TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerNo)
            return false;

        double sum = r.sum;
        // With lines present the total is summed from them, and the request's own sum is not used.
        if (lines) {
            sum = 0;
            for (lines->first(); !lines->eof(); lines->next())
                sum += receiptNumber(*lines, QStringLiteral("SUM_PREDM"));
        }
        double cash = r.cash;
        // Cash of 0 means not given. If the callback is unset, declined or returns a malformed
        // number, it stays 0 and a positive total leads to the shortage question next.
        if (!r.refund && cash == 0) {
            QString text = QString::number(sum, 'f', 2);
            if (receiptCashInput() && receiptCashInput()(QStringLiteral("Оплата ") + QStringLiteral("наличными"),
                                           QStringLiteral("Укажите сумму наличными, руб."), text)) {
                bool ok = false;
                const double typed = QLocale::c().toDouble(text.trimmed(), &ok);
                if (ok)
                    cash = typed;
                else
                    ErrorEntry(QStringLiteral("Ошибка в формате введенной суммы!"));
            }
        }
        // Compared in whole kopecks, so that binary residue from adding up the lines does not look
        // like a shortage.
        if (!r.refund && receiptKopecks(cash) < receiptKopecks(sum) &&
            AskEntry({QStringLiteral("Указанная сумма НЕДОСТАТОЧНА для оплаты!\r\rПродолжить печать?"),
                      TPromptKind::Warning, {AnswerOk, AnswerNo}}) == AnswerNo)
            return false;

        const int place = r.receiptForm ? 0 : 1;
        number = fr->BeginCheck(place, r.refund ? 1 : 0, options.addBefore, options.invoice);
        // Set only once BeginCheck has returned; the handler relies on it to choose between a
        // plain warning and cancelling the check.
        opened = true;

        if (lines) {
            for (lines->first(); !lines->eof(); lines->next()) {
                const double quantity = receiptNumber(*lines, r.quantityField);
                if (quantity == 0)
                    continue;
                const QString section = r.sectionField.isEmpty()
                                            ? QStringLiteral("1")
                                            : QString::number(qint64(receiptNumber(*lines, r.sectionField)));
                double nds10 = 0, ndsStandard = 0;
                SetTaxBand(receiptNumber(*lines, QStringLiteral("NALOG1_PROC")), receiptNumber(*lines, QStringLiteral("NALOG1_SUM")),
                           nds10, ndsStandard);
                SetTaxBand(receiptNumber(*lines, QStringLiteral("NALOG2_PROC")), receiptNumber(*lines, QStringLiteral("NALOG2_SUM")),
                           nds10, ndsStandard);
                const QList<TReceiptPart> parts =
                    SplitReceiptLine(receiptNumber(*lines, r.sumField), quantity, nds10, ndsStandard,
                                     receiptNumber(*lines, QStringLiteral("NAL_PR_RUB")));
                // Each part becomes a position of its own, so one document line may appear twice
                // on the receipt under the same name.
                for (const TReceiptPart &p : parts)
                    fr->AddGoodToCheck(section, receiptText(*lines, "NAME_PREDM"), receiptText(*lines, "nametovar"),
                                       receiptText(*lines, "EDIN_IZMER"), p.price, p.quantity, p.nds10, p.ndsStandard,
                                       p.salesTax, options.artcAdd);
            }
        } else {
            // The sum includes the tax, hence rate / (rate + 100): 120.00 at 20 percent holds
            // 20.00. A rate of 0 yields 0 and matches no band.
            const double r1 = std::fabs(r.tax1Rate), r2 = std::fabs(r.tax2Rate);
            double nds10 = 0, ndsStandard = 0;
            SetTaxBand(r1, std::round(sum * r1 / (r1 + 100) * 100) / 100, nds10, ndsStandard);
            SetTaxBand(r2, std::round(sum * r2 / (r2 + 100) * 100) / 100, nds10, ndsStandard);
            const QString title = r.refund ? QStringLiteral("Возврат") : QStringLiteral("Оплата");
            fr->AddGoodToCheck(QStringLiteral("0"), title, title, QStringLiteral("   "), sum, 1, nds10, ndsStandard, 0,
                               options.artcAdd);
        }
        // A refund is closed with exactly its total, whatever cash the request carried.
        if (r.refund)
            cash = sum;
        fr->CloseCheck(r.payType ? 1 : 0, options.addAfter, cash);
    } catch (...) {
        if (!opened) {
            WarnEntry(QStringLiteral("Из-за ошибки ФР печать %1 отменена!").arg(formText));
            return false;
        }
        // Cancelling talks to the device too and may throw in turn, so it has its own handlers,
        // and the message with the number is reached only after it succeeds.
        try {
            fr->CancelCheck();
        } catch (const mrl::Error &e) {
            // Never "cancelled" for a receipt the printer still holds open.
            WarnEntry(e.message());
            return false;
        } catch (...) {
            WarnEntry(QStringLiteral("ФР: Ошибка при аннулировании чека"));
            return false;
        }
        WarnEntry(QStringLiteral("Ошибка ФР при печати, %1 №%2 аннулирован!").arg(formText).arg(number));
        return false;
    }
    InformEntry(QStringLiteral("Отпечатан %1 №%3 %2 наличными.").arg(formText, operationText).arg(number));
    return true;
}

// Fields not set here keep the request's defaults. The lines are passed by pointer and stay owned
// by the entry, which must outlive the call.
bool PrintPageReceipt(TDocEntryModel &entry, int page)
{
    TFiscalReceiptRequest r;
    r.refund = page == PageIncoming;
    r.lines = &entry.doc.lines(page);
    r.payType = !entry.header(page).cash;
    return PrintFiscalReceipt(r);
}

} // namespace tvrx
