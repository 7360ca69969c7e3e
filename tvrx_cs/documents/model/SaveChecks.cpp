/*
 * Decides whether an entry page may be saved and collects in a TSaveRequest how it is to be saved.
 * PrepareSave runs the checks and questions in a fixed order: page conditions, payment, archive or
 * bill reserve, the mode that belongs to the save tag, and finally the lines. A refusal or a
 * cancelled question ends it with an empty result. The line checks read the mode and the return
 * flag and add up the totals, so they run after the mode is set and after prices or quantities are
 * changed. Those changes are made on the page itself, and a later refusal does not take them back.
 */
#include "tvrx_cs/documents/model/SaveChecks.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/SaveLineFloors.h"
#include "tvrx_cs/documents/model/SaveMenu.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <cmath>

namespace tvrx {

namespace {

constexpr int kMaxNoticeWarehouses = 32;

bool checkDenied(const char *code)
{
    return EntryFunctionDenied(QString::fromLatin1(code));
}

// The payment mark and whether a payment is entered after saving; false stops.
bool askPaymentMark(TDocEntryModel &entry, int page, int tag, TSaveRequest &r)
{
    TPageHeader &h = entry.header(page);
    // A bill is asked about payment only when AskOplSchet is on or the function SchNoAskOpl is
    // denied to the login; otherwise it gets mark 7, not paid.
    if (page == PageBill && !entry.settings.windowBool(QStringLiteral("AskOplSchet")) && !checkDenied("SchNoAskOpl")) {
        r.paymentMark = 7;
        return true;
    }
    const int kind = DefaultPaymentKind(entry, page, entry.env.saveModePerem);
    if ((entry.settings.windowBool(QStringLiteral("SkipOplPerem")) && tag == SaveTagTransfer) || !entry.env.pricesOn) {
        r.paymentMark = 7;
        return true;
    }
    // Kind 1 answers no and kinds 2 to 4 yes without asking.
    int answer = AnswerNo;
    // Of the remaining kinds, -1 is passed on as 0 and others as they are, while a bill passes -1
    // whatever its kind.
    if (kind >= 2 && kind <= 4)
        answer = AnswerYes;
    else if (kind != 1)
        answer = AskPaymentQuestion(page == PageBill ? -1 : kind == -1 ? 0 : kind);
    // Set before the answer is looked at. Bills and assemblies leave the field as it was.
    if (page != PageBill && page != PageAssembly)
        r.fiscalReceiptPending = kind == 4;
    if (answer == AnswerCancel)
        return false;
    r.paymentMark = answer == AnswerYes ? 6 : 7;
    // Mark 7 needs no more questions, and an assembly or an archive save keeps mark 6 without
    // asking about a payment document.
    if (r.paymentMark != 6 || page == PageAssembly || tag == SaveTagArchive)
        return true;
    bool paymentEntered = false;
    if (page == PageBill) {
        const int cash = AskEntry({QStringLiteral("Оплата наличная?"), TPromptKind::Confirmation,
                                   {AnswerYes, AnswerNo, AnswerCancel}});
        if (cash == AnswerCancel)
            return false;
        // The answer goes into the page header, so it stays there even if a later check stops the
        // save. A bill that is said to be paid always goes on to entering the payment.
        h.cash = cash == AnswerYes;
        paymentEntered = true;
    } else if (kind == 3) {
        // Kind 3 enters a payment without asking, kinds 2 and 4 keep the bare mark, and the rest
        // leave it to the user.
        paymentEntered = true;
    } else if (kind != 2 && kind != 4) {
        const int enter = AskEntry({EnterPaymentDocQuestion, TPromptKind::Confirmation,
                                    {AnswerYes, AnswerNo, AnswerCancel}});
        if (enter == AnswerCancel)
            return false;
        paymentEntered = enter == AnswerYes;
    }
    if (paymentEntered) {
        // When a payment is to be entered, the request carries mark 7 together with enterPayment
        // instead of mark 6. The right to set the mark itself is therefore tested only in the
        // other branch.
        r.paymentMark = 7;
        r.enterPayment = true;
    } else if (OplatReestrDenied()) {
        WarnEntry(QStringLiteral("Отметка оплаты запрещена! Документ не будет оплачен"));
        r.paymentMark = 7;
    }
    return true;
}

// The line checks: currencies, prices, warehouses and the totals. False stops
// with the cursor on the line.
// A line's batch, empty when none.
QString lotOf(const mrl::data::DataSet &lines)
{
    const QString lot = LineFieldText(lines, "PARTIA").trimmed();
    // The kEmptyBatch text in PARTIA counts as no batch, so callers only need to test for an empty
    // string.
    return lot == kEmptyBatch ? QString() : lot;
}

bool lineHasExpiry(const mrl::data::DataSet &lines)
{
    // A table without the field is treated like an empty expiry date.
    const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
    return expiry && !expiry->isNull();
}

// The questions of step by step line checks that are asked once per save
// or until the user answers All.
struct TLineAskState {
    // True means the question may still be put. The exception is gtdGenerate, which turns true
    // after a Yes and makes the following lines get batches without asking.
    bool price = true, onePrice = true, tradeVat = true, gtd = true, gtdGenerate = false;
};

// The checks of one line besides the currency and the totals; false stops.
bool checkLineValues(TDocEntryModel &entry, int page, const TSaveRequest &r, mrl::data::DataSet &lines,
                     TLineAskState &ask, TPriceFloorState &floors, const TSaveCheckHooks &hooks)
{
    const TPageHeader &h = entry.header(page);
    const TInpDocSettings &set = entry.settings;
    const TDocValues &v = entry.doc.values(page);
    const double price = LineFieldNumber(lines, "CENA_NACEN"), priceVal = LineFieldNumber(lines, "CENA_NACEN_VALT");
    // OK goes on but lets the question return at the next such line; All goes on and silences it
    // for the rest of this save. Only Cancel stops.
    const auto okCancelAll = [](const QString &text, bool &askAgain) {
        const int answer = AskEntry({text, TPromptKind::Warning, {AnswerOk, AnswerCancel, AnswerAll}});
        if (answer == AnswerAll)
            askAgain = false;
        return answer != AnswerCancel;
    };
    // Only the price in the document's own currency is tested: a rouble document with an empty
    // currency price passes here and may be caught by the next check.
    if (ask.price && entry.env.pricesOn && (h.inRoubles ? price == 0 : priceVal == 0) &&
        !okCancelAll(QStringLiteral("Не введена цена. Продолжать сохранение документа?"), ask.price))
        return false;
    // Exactly one of the two prices is zero; two empty prices are left to the check above.
    if (ask.onePrice && set.windowBool(QStringLiteral("CheckCena2")) && set.pageBool(QStringLiteral("AutoCurs"), page) &&
        (price == 0) != (priceVal == 0) &&
        !okCancelAll(QStringLiteral("Не введена одна из цен. Продолжать сохранение документа?"), ask.onePrice))
        return false;
    if (ask.tradeVat) {
        QString question;
        if ((page == PageIncoming || page == PageAssembly) && v.TradeVatMode == 1)
            question = QStringLiteral("Налоги рассчитаны с торговой наценки. Продолжать?");
        else if ((page == PageOutgoing || page == PageBill) && v.TradeVatMode == 0 &&
                 LineFieldText(lines, "NDS_TORGN") == QLatin1String("true"))
            question = QStringLiteral("Не задан налог с торговой наценки. Продолжать?");
        if (!question.isEmpty()) {
            // Cleared before the answer is known, so the first line that raises the question
            // settles it for the whole document.
            ask.tradeVat = false;
            if (AskEntry({question, TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) != AnswerOk)
                return false;
        }
    }
    // The same floors object is passed for each line, so the hook can carry its state from one
    // line to the next within a save.
    if (hooks.priceFloors && !hooks.priceFloors(lines, floors))
        return false;
    const QString lot = lotOf(lines);
    // Read again for each line: once All has set AutoGenParty below, the remaining lines skip this
    // check.
    const bool autoGen = ProgramEntryValues().value(QStringLiteral("AutoGenParty")).toBool();
    if (page == PageIncoming && !autoGen && !LineFieldText(lines, "N_GTD").trimmed().isEmpty() && lot.isEmpty() &&
        !lineHasExpiry(lines)) {
        // This default applies when the question is no longer put: Yes after an earlier Yes, No
        // after an earlier No.
        int answer = ask.gtdGenerate ? AnswerYes : AnswerNo;
        if (ask.gtd && !ask.gtdGenerate)
            answer = AskEntry({QStringLiteral("Задан номер ГТД, но нет партии! Сгенерировать партии для документа?"),
                               TPromptKind::Warning, {AnswerYes, AnswerNo, AnswerCancel, AnswerAll}});
        if (answer == AnswerCancel)
            return false;
        if (answer == AnswerYes) {
            if (hooks.generateLot)
                hooks.generateLot(lines);
            ask.gtdGenerate = true;
        } else if (answer == AnswerAll) {
            // Generated on every later save of this run, for customs goods only.
            ProgramEntryValues().insert(QStringLiteral("AutoGenParty"), true);
            ProgramEntryValues().insert(QStringLiteral("AGonlyGTD"), true);
            // Batches are then chosen by hand where they were not used.
            if (entry.settings.windowInt(QStringLiteral("MethodParty")) == 5)
                entry.settings.setWindowValue(QStringLiteral("MethodParty"), 4);
            ask.gtd = false;
        } else {
            ask.gtd = false;
        }
    }
    // Asked only for a bill in interface -3 with PodbSchOrg on, and only when the line has a batch
    // that does not start with the department's prefix.
    const QString prefix = entry.env.departmentLotPrefix;
    if (page == PageBill && !prefix.isEmpty() && entry.env.tmpInterface == -3 && set.windowBool(QStringLiteral("PodbSchOrg")) &&
        !lot.isEmpty() && !lot.startsWith(prefix) &&
        AskEntry({QStringLiteral("Товар не Вашего отдела! Партия: ") + lot + QStringLiteral(". Продолжать сохранение?"),
                  TPromptKind::Warning, {AnswerOk, AnswerNo}}) != AnswerOk)
        return false;
    // Compares the line's net sums with quantity times price, both rounded to the same digits so
    // that they can be compared exactly. With quantity 3, price 33.333 and two digits, 99.999
    // rounds to 100.00, so a stored 99.99 raises the question.
    if (set.windowBool(QStringLiteral("MaxFas"))) {
        const double q = LineFieldNumber(lines, "KOLC_PREDM");
        const double sumVal = double(RoundDecimals(v.ValDigits, LineFieldNumber(lines, "sumval_no_tax")));
        const double sumRub = double(RoundDecimals(v.RubDigits, LineFieldNumber(lines, "sum_no_tax")));
        const double calcVal = double(RoundDecimals(v.ValDigits, q * priceVal));
        const double calcRub = double(RoundDecimals(v.RubDigits, q * price));
        const auto g = [](double x) { return QString::number(x, 'g', 15); };
        if ((sumVal != calcVal || sumRub != calcRub) &&
            AskEntry({QStringLiteral("Сумма вал.=") + g(sumVal) + QStringLiteral(", расчетная=") + g(calcVal) +
                          QStringLiteral(", Сумма руб.=") + g(sumRub) + QStringLiteral(", расчетная=") + g(calcRub) +
                          QStringLiteral(". Неправильно рассчитана сумма! Продолжать сохранение документа?"),
                      TPromptKind::Warning, {AnswerOk, AnswerNo}}) != AnswerOk)
            return false;
    }
    // In mode 2 the accounting sums are written from quantity and accounting price here. The line
    // is posted at once, so the loop can move on.
    if (r.saveMode == 2) {
        const double q = LineFieldNumber(lines, "KOLC_PREDM");
        lines.edit();
        WriteLineField(lines, "SUM_UCHET", q * LineFieldNumber(lines, "UCH_CENA"));
        WriteLineField(lines, "SUM_UCVAL", q * LineFieldNumber(lines, "UCH_VALT"));
        lines.post();
    }
    // A receipt's batch cards filled before saving (Specials FillBeforeSave).
    const QString fill = entry.env.fillBeforeSave;
    // On an assembly only lines with a positive quantity count as received; the others get no
    // batch card values.
    const bool received = page == PageIncoming || (page == PageAssembly && LineFieldNumber(lines, "KOLC_PREDM") > 0);
    if (received && !r.asReturn && !lot.isEmpty() && !fill.isEmpty()) {
        if (fill.contains(QLatin1String("D2S75P"))) {
            const QString dated = QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy")).toString(QStringLiteral("yyyy-MM-dd"));
            const QString held = LineFieldText(lines, "S75P").trimmed();
            bool replace = true;
            // An empty field or one that already holds this date needs no question. The comparison
            // is made in the stored form, so "05.03.2024" is compared as "2024-03-05".
            if (!held.isEmpty() && held != dated) {
                const mrl::data::Field *f = lines.findField(QStringLiteral("S75P"));
                const int answer = AskEntry({QStringLiteral("Поле ") + (f ? f->displayLabel() : QStringLiteral("S75P")) +
                                                 QStringLiteral(" уже заполнено. Заменить его значение датой документа?"),
                                             TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
                if (answer == AnswerCancel)
                    return false;
                replace = answer == AnswerYes;
            }
            if (replace) {
                lines.edit();
                WriteLineField(lines, "S75P", dated);
                lines.post();
            }
        }
        if (fill.contains(QLatin1String("P2PP4"))) {
            lines.edit();
            WriteLineField(lines, "PP4", price);
            lines.post();
        }
    }
    return true;
}

// Checks line by line and adds the totals to the request as it goes, so the request must come in
// with zero sums. A refusal leaves the cursor on the offending line, while success returns it to
// the first one.
bool checkLines(TDocEntryModel &entry, int page, TSaveRequest &r, const TSaveCheckHooks &hooks)
{
    TPriceFloorState floors;
    TLineAskState ask;
    const TPageHeader &h = entry.header(page);
    mrl::data::DataSet &lines = entry.doc.lines(page);
    QString currency;
    bool first = true;
    // A transfer of goods taken from another document moves them from one warehouse.
    const bool peremWithSch = entry.settings.windowBool(QStringLiteral("PeremWithSch")) && r.saveMode == 1 &&
                              entry.doc.state(page).SourceDocId > 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString c = LineFieldText(lines, "codvalut").trimmed().toUpper();
        if (first)
            currency = c;
        // Lines of a rouble document may name different currencies; otherwise each must match the
        // first line.
        if (!h.inRoubles && c != currency) {
            ErrorEntry(QStringLiteral("Разные валюты!"));
            return false;
        }
        if (!checkLineValues(entry, page, r, lines, ask, floors, hooks))
            return false;
        r.sum += LineFieldNumber(lines, "SUM_PREDM");
        r.sumCurrency += LineFieldNumber(lines, "SUMvalTOVAR");
        r.tax += LineFieldNumber(lines, "NALOGMONEY");
        r.taxCurrency += LineFieldNumber(lines, "NALOGVALUT");
        r.sumRetail += LineFieldNumber(lines, "SUM_ROZN");
        // Both rates are added and rounded to a whole percent, so 10 and 5 count as 15. Once a
        // line differs from the first, commonTaxRate becomes -1 to say there is no common rate.
        const int rate = int(std::lround(LineFieldNumber(lines, "NALOG1_PROC") + LineFieldNumber(lines, "NALOG2_PROC")));
        const int warehouse = int(LineFieldNumber(lines, "ID_SCLAD"));
        if (first) {
            r.commonTaxRate = rate;
            r.commonWarehouse = warehouse;
        } else if (rate != r.commonTaxRate) {
            r.commonTaxRate = -1;
        }
        // The list holds each warehouse once and stops growing at the limit; lines from further
        // warehouses are still checked and totalled.
        if (!r.warehouses.contains(warehouse) && r.warehouses.size() < kMaxNoticeWarehouses)
            r.warehouses.append(warehouse);
        // With warehouses 3, 3, 5 the third line finds the mix: it either stops the save or sets
        // commonWarehouse to 0. The test against 0 then keeps later lines from repeating the
        // check.
        if (!first && warehouse != r.commonWarehouse && r.commonWarehouse != 0) {
            if (checkDenied("InpMultiS") || peremWithSch) {
                WarnEntry(QStringLiteral("Товары из разных складов!"));
                return false;
            }
            r.commonWarehouse = 0;
        }
        first = false;
    }
    lines.first();
    return true;
}

// Lots chosen (or merged, for a corrected invoice with CorrPodbor) before
// saving, with the page's stock tests off meanwhile.
bool pickLotsBeforeSave(TDocEntryModel &entry, int page, bool correcting, const TSaveCheckHooks &hooks)
{
    TInpDocSettings &set = entry.settings;
    if (!set.windowBool(QStringLiteral("AutoSaveParty")) || !set.windowBool(QStringLiteral("ShowASP")))
        return true;
    const bool billToo = page == PageBill && set.windowBool(QStringLiteral("PodbSchOrg")) && entry.env.tmpInterface == -3;
    if (page != PageOutgoing && page != PageAssembly && !billToo)
        return true;
    TPageState &state = entry.doc.state(page);
    // Both guards are named variables that live until the function returns, so they cover the hook
    // calls below.
    TScopedFlag fact(state.TestFact, false), free(state.TestFree, false);
    if (set.windowBool(QStringLiteral("CorrPodbor")) && correcting && page == PageOutgoing) {
        if (hooks.mergeAllLots)
            hooks.mergeAllLots(page);
        // With ShowASP off, the test at the top of this function lets later saves through without
        // merging the batches again.
        set.setWindowValue(QStringLiteral("ShowASP"), false);
    } else if (hooks.pickAllLots) {
        hooks.pickAllLots(page);
    }
    return true;
}

// The tax-accounting condition of the page: missing or not of the
// document's type opens the taxes dialog and stops.
bool checkTaxRegime(TDocEntryModel &entry, int page, int tag, const TSaveCheckHooks &hooks)
{
    const int regime = entry.doc.values(page).TaxRegime;
    const TPageState &state = entry.doc.state(page);
    QString refusal;
    // A missing condition is refused only where CheckNlgReg asks for one. One that does not fit
    // the document is let through when the page has a shipment source, or when a correction keeps
    // the condition the document already had.
    if (entry.settings.pageBool(QStringLiteral("CheckNlgReg"), page) && regime == 0)
        refusal = QStringLiteral("Не задано условие поступления/выбытия для налогового учета");
    else if (regime > 0 && state.ShipmentSourceId <= 0 && !(state.DocId > 0 && regime == state.CorrTaxRegime) &&
             !TaxRegimeFitsDocument(regime, page, tag == SaveTagReturn))
        refusal = QStringLiteral("Условие поступления/выбытия для налогового учета не соответствует типу документа");
    if (refusal.isEmpty())
        return true;
    WarnEntry(refusal);
    // Opening the dialog does not resume the save: it stops in either case and has to be started
    // again.
    if (hooks.openTaxes)
        hooks.openTaxes(page);
    return false;
}

// The additional costs of a receipt: required by CheckUchDop, and a
// correction of a receipt with costs may go to them first.
bool checkReceiptCosts(TDocEntryModel &entry, int page, bool correcting, const TSaveCheckHooks &hooks)
{
    if (page != PageIncoming)
        return true;
    const int costs = entry.doc.state(page).Costs.accountingState;
    if (entry.settings.windowBool(QStringLiteral("CheckUchDop")) && costs == 0) {
        WarnEntry(QStringLiteral("Нет дополнительных расходов!"));
        return false;
    }
    if (correcting && costs == 1 &&
        AskEntry({QStringLiteral("Нужна коррекция дополнительных расходов?"), TPromptKind::Confirmation,
                  {AnswerYes, AnswerNo}}) == AnswerYes) {
        if (hooks.openAdditionalCosts)
            hooks.openAdditionalCosts(page);
        // Going to the costs ends this save attempt; only the answer No lets the correction
        // continue.
        return false;
    }
    return true;
}

// The bill an outgoing invoice was made from and its reserve; false stops.
bool askBillReserve(TDocEntryModel &entry, int page, TSaveRequest &r, const TSaveCheckHooks &hooks)
{
    // Applies to a new outgoing invoice made from a bill. A correction never gets here with its
    // question, whatever bill it came from.
    const TPageState &state = entry.doc.state(page);
    if (page != PageOutgoing || state.SourceBillId <= 0 || state.DocId > 0)
        return true;
    // OplD1 answers in the user's place: 1 to 3 a button, any other positive value cancels.
    static constexpr int kButtons[] = {AnswerOk, AnswerYes, AnswerNo};
    const int preset = entry.settings.windowInt(QStringLiteral("OplD1"));
    // This starting value is what makes a preset above 3 cancel, as neither branch below changes
    // it.
    int answer = AnswerCancel;
    if (preset >= 1 && preset <= 3)
        answer = kButtons[preset - 1];
    else if (preset <= 0)
        answer = hooks.askBillReserve
                     ? hooks.askBillReserve()
                     : AskEntry({QStringLiteral("Накладная выполнена на основании счета.\nДолжен ли быть списан товар, "
                                                "зарезервированный по счету?"),
                                 TPromptKind::Confirmation, {AnswerOk, AnswerYes, AnswerNo, AnswerCancel}});
    const int keep = BillReserveChoice(answer);
    if (keep < 0) {
        // Only a cancel that came from the setting is reported through the hook; in that case the
        // user has seen no question.
        if (preset > 3 && hooks.saveCancelled)
            hooks.saveCancelled();
        return false;
    }
    if (keep > 0) {
        // For a new invoice keepArchive carries the way the bill's reserve is released, not the
        // archive answer it holds for a correction. With 0 both fields stay untouched.
        r.keepArchive = keep;
        r.billReplaced = state.SourceBillId;
    }
    return true;
}

// Prices of a transfer receipt by its requested quantities (SumTreb): each
// line keeps its sums at the requested quantity.
void priceByRequestedQuantity(TDocEntryModel &entry, int page)
{
    // Runs before the line checks so that their totals use the new values. It applies only when
    // the receipt's operation kind is a transfer and the page's info text equals SumTreb, ignoring
    // case.
    const QString sumTreb = entry.settings.windowText(QStringLiteral("SumTreb")).trimmed().toUpper();
    if (page != PageIncoming || sumTreb.isEmpty())
        return;
    const QString kind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed().toUpper();
    if (kind != QStringLiteral("ПЕРЕМЕЩЕНИЕ") || entry.header(page).info.trimmed().toUpper() != sumTreb)
        return;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    for (lines.first(); !lines.eof(); lines.next()) {
        const double q = LineFieldNumber(lines, "KOLC_PREDM"), requested = LineFieldNumber(lines, "TREB_PREDM");
        // A requested quantity of zero would be a division by zero, and an equal one changes
        // nothing.
        if (requested == 0 || requested == q)
            continue;
        // With 8 received, 10 requested and a price of 50, k is 0.8: the price becomes 40 and the
        // quantity 10, so the sum stays 400.
        const double k = q / requested;
        lines.edit();
        WriteLineField(lines, "Cena_PREDM", LineFieldNumber(lines, "Cena_PREDM") * k);
        WriteLineField(lines, "CENA_VALUT", LineFieldNumber(lines, "CENA_VALUT") * k);
        WriteLineField(lines, "KOLC_PREDM", requested);
        lines.post();
    }
    lines.first();
    if (entry.recalcTotals)
        entry.recalcTotals(page);
}

} // namespace

// Conditions 1 to 99 belong to receipts and 100 to 1000 to disposals. A return swaps the sides:
// 120 fits an outgoing invoice and a return on the incoming page, but not a return on the outgoing
// page.
bool TaxRegimeFitsDocument(int regime, int page, bool asReturn)
{
    if (regime > 1000 || regime <= 0)
        return false;
    // An invoice disposes of goods, a return takes them back: one or the other.
    const bool disposal = (page == PageOutgoing) != asReturn;
    return disposal ? regime >= 100 : regime <= 99;
}

// A negative result means the save is cancelled, 0 means the bill is left alone, and the release
// codes must stay positive because askBillReserve tells the cases apart by sign. An unknown answer
// counts as a cancel.
int BillReserveChoice(int answer)
{
    switch (answer) {
    case AnswerOk:
        return srv::BillReleaseInvoiced;
    case AnswerYes:
        return srv::BillReleaseWhole;
    case AnswerNo:
        return 0;
    default:
        return -1;
    }
}

// Uses the same pairs of bits as DocFlagsMask. The base 0x159 stands for paid, not a return,
// accounted, not cash and in roubles; each XOR swaps the two bits of one pair, so a mark other
// than 6 turns 0x159 into 0x15A.
quint32 SaveNoticeFlags(int page, const TSaveRequest &request, bool accounted, bool cash, bool inRoubles)
{
    // Indexed by page, so the entries must keep the order of the page numbers, and a new page
    // needs an entry of its own.
    static constexpr quint32 kKindBit[DocPageCount] = {0x200000, 0x400000, 0x100000, 0x800000};
    quint32 flags = kKindBit[page] + 0x159;
    if (request.paymentMark != 6)
        flags ^= 0x3;
    // Applied after the swap above, so mark 1 leaves both bits of the payment pair set, 0x15B
    // instead of 0x15A.
    if (request.paymentMark == 1)
        flags |= 0x1;
    if (request.asReturn)
        flags ^= 0xC;
    if (!accounted)
        flags ^= 0x30;
    if (cash)
        flags ^= 0xC0;
    if (!inRoubles)
        flags ^= 0x300;
    return flags;
}

// Returns the filled request, or nothing when a check or the user stopped the save. The tag
// chooses the mode, but many questions before that depend on the tag as well, so the order of the
// steps is also the order in which the user sees them.
std::optional<TSaveRequest> PrepareSave(TDocEntryModel &entry, int page, int tag, const TSaveCheckHooks &hooks)
{
    TSaveRequest r;
    r.tag = tag;
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    const bool correcting = state.DocId > 0;
    const QString operationKind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed();
    const QString vidPerem = entry.settings.windowText(QStringLiteral("VidPerem")).trimmed();

    // A correction whose goods have places in the storage cells is the cell program's.
    if (correcting && hooks.storageCellsHeld) {
        // If the query itself fails, the save is refused too: without an answer it is not known
        // whether the goods have places in the cells.
        bool held = false;
        try {
            held = hooks.storageCellsHeld(state.DocId);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
            return std::nullopt;
        }
        if (held) {
            WarnEntry(QString::fromUtf8(kStorageCellsText));
            return std::nullopt;
        }
    }
    if (!checkTaxRegime(entry, page, tag, hooks))
        return std::nullopt;

    // A return against an unpaid invoice.
    if (page != PageBill) {
        if (tag == SaveTagReturn && state.ReturnInvoiceId > 0) {
            // In special mode the return is offset against the invoice without asking.
            int answer = AnswerYes;
            if (!entry.env.specialMode) {
                if (!entry.env.pricesOn) {
                    // Without prices the return cannot be offset; say so rather than stop silently.
                    WarnEntry(QStringLiteral("Возврат по неоплаченной накладной не сохранен: цены не используются"));
                    return std::nullopt;
                }
                answer = AskEntry({QStringLiteral("Зачесть возврат в оплату по накладной?"), TPromptKind::Confirmation,
                                   {AnswerYes, AnswerNo, AnswerCancel}});
            }
            if (answer == AnswerCancel)
                return std::nullopt;
            if (answer == AnswerNo) {
                // Dropping the link leaves returnInvoiceId at 0, so the payment question and the
                // offer to offset by goods both follow below.
                state.ReturnInvoiceId = 0;
            } else {
                // The offset counts as payment: mark 6, with the document's own date as the
                // payment date.
                r.paymentMark = 6;
                entry.doc.values(page).AdditionalInfo.OPLTDATE = h.date.trimmed();
                r.returnInvoiceId = state.ReturnInvoiceId;
            }
        } else {
            // A link left from an earlier choice must not reach a save that is not a return.
            state.ReturnInvoiceId = 0;
        }
    }
    if (!checkReceiptCosts(entry, page, correcting, hooks))
        return std::nullopt;
    // A return offset against its invoice already has its mark, so the payment questions are
    // skipped.
    if (r.returnInvoiceId == 0 && !askPaymentMark(entry, page, tag, r))
        return std::nullopt;

    // A return offset by goods.
    if (r.paymentMark == 7 && !r.enterPayment && tag == SaveTagReturn && page != PageBill && r.returnInvoiceId == 0) {
        // Without prices the answer stays No and nothing is asked, unless special mode on the
        // incoming page has already made it Yes.
        int answer = AnswerNo;
        if (entry.env.specialMode && page == PageIncoming)
            answer = AnswerYes;
        else if (entry.env.pricesOn)
            answer = AskEntry({QStringLiteral("Зачесть возврат в оплату по товарам?"), TPromptKind::Confirmation,
                               {AnswerYes, AnswerNo, AnswerCancel}});
        if (answer == AnswerCancel)
            return std::nullopt;
        r.offsetByGoods = answer == AnswerYes;
    }
    if (entry.settings.windowBool(QStringLiteral("uMarel")) && page == PageOutgoing) {
        const bool accounted = AskEntry({QStringLiteral("Документ учитываемый?"), TPromptKind::Confirmation,
                                         {AnswerYes, AnswerNo}}) == AnswerYes;
        // The answer does not change the header; it must agree with it, or the save stops for the
        // user to correct the page.
        if (accounted != h.accounted) {
            WarnEntry(QStringLiteral("Исправьте!"));
            return std::nullopt;
        }
    }

    // The archive procedure stores a secondary document.
    if (tag == SaveTagArchive && page != PageBill && h.number.trimmed().isEmpty()) {
        WarnEntry(QStringLiteral("Не введен номер!"));
        return std::nullopt;
    }
    // The old version of a corrected document: kept when the login may not
    // drop it, except a bill in packing mode 1 without Sch2Arc2.
    if (correcting) {
        // MaxFas counts 2 and FR counts 1, so mode 1 is FR on with MaxFas off.
        const int fasMode = (entry.settings.windowBool(QStringLiteral("MaxFas")) ? 2 : 0) +
                            (entry.settings.windowBool(QStringLiteral("FR")) ? 1 : 0);
        const bool ask = !CorrReeNoArcDenied() ||
                         (page == PageBill && fasMode == 1 && !entry.settings.windowBool(QStringLiteral("Sch2Arc2")));
        // The condition before the question mark covers the whole "or": the old version is kept
        // without a question when asking is not allowed, and otherwise only after a Yes.
        r.keepArchive = !ask || AskEntry({QStringLiteral("Сохранить старую версию документа в архиве?"),
                                          TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes
                            ? 1
                            : 0;
    } else if (!askBillReserve(entry, page, r, hooks)) {
        return std::nullopt;
    }

    // The mark of a marked document under correction stays, or the user decides.
    if (correcting && state.CorrWasMarked && !entry.settings.windowBool(QStringLiteral("PulsM")))
        r.keepMark = !AskFunctionAllowed(QStringLiteral("OTMET_SCLDOC")) ||
                     AskEntry({QStringLiteral("Корректируемый документ был отмечен. Сохранить признак отметки?"),
                               TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes;

    // The modes.
    switch (tag) {
    case SaveTagOrdinary:
        // A bill of the order interface loaded from the archive goes back there.
        if (page == PageBill && entry.env.tmpInterface == -3 &&
            (entry.settings.windowBool(QStringLiteral("BZonlyArc")) || (state.ArcLoadState > 0 && state.SourceDocId > 0)))
            r.saveMode = 2;
        // The operation kind says transfer while the tag says ordinary save, so the user has to
        // confirm it.
        if (!vidPerem.isEmpty() && operationKind == vidPerem &&
            AskEntry({QStringLiteral("Вы действительно хотите сохранить документ перемещения как обычный?"),
                      TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerNo)
            return std::nullopt;
        break;
    case SaveTagArchive:
        // Only a bill can fail here, as the other pages were already stopped for an empty number
        // above.
        if (h.number.trimmed().isEmpty()) {
            WarnEntry(QStringLiteral("Не введен номер документа"));
            return std::nullopt;
        }
        r.saveMode = 2;
        break;
    case SaveTagReturn:
        r.asReturn = true;
        if (page == PageOutgoing && entry.env.pricesOn && hooks.setAccountingPrices &&
            AskEntry({QStringLiteral("Подставить учетные цены?"), TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) ==
                AnswerOk)
            hooks.setAccountingPrices(page);
        break;
    case SaveTagFillInvoice:
        r.saveMode = 4;
        break;
    case SaveTagFreeAccounted:
    case SaveTagFreeAccountedArchive:
        r.saveMode = 0;
        r.reserveFreeStock = true;
        // The two tags differ only in this flag.
        r.reserveKeepsSource = tag == SaveTagFreeAccountedArchive;
        break;
    case SaveTagNoAccountingPrices:
        // Replaces whatever the archive question or the bill reserve put into keepArchive above.
        r.keepArchive = -1;
        r.transferTarget = -1;
        break;
    case SaveTagTransfer:
    case SaveTagTransferReturn:
    case SaveTagTransferConsume: {
        if (correcting && entry.env.specialMode &&
            AskEntry({QStringLiteral("Вы действительно хотите переместить товар?"), TPromptKind::Confirmation,
                      {AnswerOk, AnswerNo}}) == AnswerNo) {
            if (tag != SaveTagTransferConsume)
                return std::nullopt;
            // Declining the transfer turns a consuming transfer into an ordinary save instead of
            // stopping it. Only r.tag changes; the tests below that read tag still see the
            // original value.
            r.tag = SaveTagOrdinary;
            break;
        }
        // No hook and no chosen warehouse both give 0, which stops the save, so a transfer always
        // leaves here with a positive target.
        r.transferTarget = hooks.selectTransferWarehouse ? hooks.selectTransferWarehouse() : 0;
        if (r.transferTarget <= 0)
            return std::nullopt;
        r.saveMode = 1;
        r.asReturn = tag == SaveTagTransferReturn;
        if (tag == SaveTagTransferConsume)
            r.consume = entry.settings.windowBool(QStringLiteral("RshPeremByPrice")) ? 2 : 1;
        // Fills in the kind only for a new document where the user left it empty; a transfer
        // return is not labelled this way.
        if (!correcting && operationKind.isEmpty() && !vidPerem.isEmpty() && tag != SaveTagTransferReturn)
            entry.doc.setComboText(page, TGoodsDocument::ComboText::OperationKind, vidPerem);
        break;
    }
    default:
        break;
    }

    // Stands after the modes because transfers, mode 1, need no contract.
    if (r.saveMode != 1 && entry.doc.comboText(page, TGoodsDocument::ComboText::Contract).trimmed().isEmpty() &&
        checkDenied("SavWoDgv")) {
        WarnEntry(QStringLiteral("Не введен договор. Сохранение невозможно"));
        return std::nullopt;
    }
    if (correcting && state.CorrWasReturn && !r.asReturn &&
        AskEntry({QStringLiteral("Корректируемый документ был возвратным! Продолжать?"), TPromptKind::Warning,
                  {AnswerOk, AnswerNo}}) == AnswerNo)
        return std::nullopt;
    if (page == PageIncoming && tag == SaveTagOrdinary && entry.settings.windowBool(QStringLiteral("Inf2SclTov")) &&
        hooks.confirmDistribution && hooks.siteProcedureInstalled &&
        hooks.siteProcedureInstalled(QStringLiteral("r_smart_split2"))) {
        const mrl::data::DataSet &lines = entry.doc.lines(page);
        const int free = hooks.freeWarehouseId();
        // Looks only at the line the cursor stands on, not at the whole document.
        if (free > 0 && !lines.isEmpty() && LineFieldNumber(lines, "ID_SCLAD") == free)
            r.distribute = hooks.confirmDistribution(r.replenish);
    }
    // The goods book and the payer's rounding before the lines are checked.
    if (page == PageIncoming && r.saveMode == 0 && !r.asReturn && !correcting &&
        entry.settings.windowBool(QStringLiteral("SavUcPrh")) && hooks.writePricesToGoodsBook)
        hooks.writePricesToGoodsBook(page);
    // The receipt's retail prices go into the goods book after saving, in the column FRoznNacen names.
    const QString retailColumn = entry.settings.windowText(QStringLiteral("FRoznNacen")).trimmed();
    if (page == PageIncoming && r.saveMode == 0 && !retailColumn.isEmpty()) {
        // The column must exist both in the line table and, when the hook can tell, in the goods
        // book; a wrong setting is reported now rather than after the document is saved.
        if (!entry.doc.lines(page).findField(retailColumn) ||
            (hooks.goodsBookHasColumn && !hooks.goodsBookHasColumn(retailColumn))) {
            WarnEntry(QStringLiteral("Поле ") + retailColumn + QStringLiteral(" настройки FRoznNacen отсутствует в справочнике товаров"));
            return std::nullopt;
        }
        // A new receipt passes its retail prices on without a question; a correction or a return
        // needs the user's OK.
        r.retailPricesToBook = (!correcting && !r.asReturn) ||
                               AskEntry({QStringLiteral("Подставить розничные цены в Справочник?"),
                                         TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerOk;
    }
    if (page == PageOutgoing && correcting && entry.settings.windowBool(QStringLiteral("Dop3Floor0")) &&
        hooks.payerRoundsQuantities && hooks.roundQuantities && hooks.payerRoundsQuantities(page) &&
        AskEntry({QStringLiteral("Округлить количество для ") + h.recipient.trimmed() + QLatin1Char('?'),
                  TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes) {
        // Quantities are rounded before the lines are checked, so the totals in the request match
        // the rounded lines.
        hooks.roundQuantities(page);
        r.resetTombeliPrices = true;
    }
    // Whatever goes wrong in the checks of the lines stops the save with its message.
    try {
        // Choosing batches may change the lines and repricing changes their quantities, so both
        // come before checkLines adds up the totals. The credit check comes last.
        if (!pickLotsBeforeSave(entry, page, correcting, hooks))
            return std::nullopt;
        priceByRequestedQuantity(entry, page);
        if (!checkLines(entry, page, r, hooks))
            return std::nullopt;
        // Who may not exceed the credit cannot save past it.
        if (entry.creditCheck && RshOverCredDenied(page == PageBill) && entry.creditCheck(page))
            return std::nullopt;
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        ErrorEntry(QStringLiteral("Ошибка при проверке"));
        return std::nullopt;
    }
    return r;
}

} // namespace tvrx
