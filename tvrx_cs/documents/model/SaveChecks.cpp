#include "tvrx_cs/documents/model/SaveChecks.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/SaveLineFloors.h"
#include "tvrx_cs/documents/model/SaveMenu.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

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
    if (kind >= 2 && kind <= 4)
        answer = AnswerYes;
    else if (kind != 1)
        answer = AskPaymentQuestion(page == PageBill ? -1 : kind == -1 ? 0 : kind);
    if (page != PageBill && page != PageAssembly)
        r.fiscalReceiptPending = kind == 4;
    if (answer == AnswerCancel)
        return false;
    r.paymentMark = answer == AnswerYes ? 6 : 7;
    if (r.paymentMark != 6 || page == PageAssembly || tag == SaveTagArchive)
        return true;
    bool paymentEntered = false;
    if (page == PageBill) {
        const int cash = AskEntry({QStringLiteral("Оплата наличная?"), TPromptKind::Confirmation,
                                   {AnswerYes, AnswerNo, AnswerCancel}});
        if (cash == AnswerCancel)
            return false;
        h.cash = cash == AnswerYes;
        paymentEntered = true;
    } else if (kind == 3) {
        paymentEntered = true;
    } else if (kind != 2 && kind != 4) {
        const int enter = AskEntry({EnterPaymentDocQuestion, TPromptKind::Confirmation,
                                    {AnswerYes, AnswerNo, AnswerCancel}});
        if (enter == AnswerCancel)
            return false;
        paymentEntered = enter == AnswerYes;
    }
    if (paymentEntered) {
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
bool checkLines(TDocEntryModel &entry, int page, TSaveRequest &r, const TSaveCheckHooks &hooks)
{
    TPriceFloorState floors;
    const TPageHeader &h = entry.header(page);
    mrl::data::DataSet &lines = entry.doc.lines(page);
    QString currency;
    bool askPrice = entry.env.pricesOn;
    bool first = true;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString c = LineFieldText(lines, "codvalut").trimmed().toUpper();
        if (first)
            currency = c;
        if (!h.inRoubles && c != currency) {
            ErrorEntry(QStringLiteral("Разные валюты!"));
            return false;
        }
        const bool noPrice = h.inRoubles ? LineFieldNumber(lines, "CENA_NACEN") == 0 : LineFieldNumber(lines, "CENA_NACEN_VALT") == 0;
        if (askPrice && noPrice) {
            const int answer = AskEntry({QStringLiteral("Не введена цена. Продолжать сохранение документа?"),
                                         TPromptKind::Warning, {AnswerOk, AnswerCancel, AnswerAll}});
            if (answer == AnswerCancel)
                return false;
            if (answer == AnswerAll)
                askPrice = false;
        }
        if (hooks.priceFloors && !hooks.priceFloors(lines, floors))
            return false;
        r.sum += LineFieldNumber(lines, "SUM_PREDM");
        r.sumCurrency += LineFieldNumber(lines, "SUMvalTOVAR");
        r.tax += LineFieldNumber(lines, "NALOGMONEY");
        r.taxCurrency += LineFieldNumber(lines, "NALOGVALUT");
        r.sumRetail += LineFieldNumber(lines, "SUM_ROZN");
        const int rate = int(std::lround(LineFieldNumber(lines, "NALOG1_PROC") + LineFieldNumber(lines, "NALOG2_PROC")));
        const int warehouse = int(LineFieldNumber(lines, "ID_SCLAD"));
        if (first) {
            r.commonTaxRate = rate;
            r.commonWarehouse = warehouse;
        } else if (rate != r.commonTaxRate) {
            r.commonTaxRate = -1;
        }
        if (!r.warehouses.contains(warehouse) && r.warehouses.size() < kMaxNoticeWarehouses)
            r.warehouses.append(warehouse);
        if (!first && warehouse != r.commonWarehouse && r.commonWarehouse != 0) {
            if (checkDenied("InpMultiS")) {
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
    TScopedFlag fact(state.TestFact, false), free(state.TestFree, false);
    if (set.windowBool(QStringLiteral("CorrPodbor")) && correcting && page == PageOutgoing) {
        if (hooks.mergeAllLots)
            hooks.mergeAllLots(page);
        set.setWindowValue(QStringLiteral("ShowASP"), false);
    } else if (hooks.pickAllLots) {
        hooks.pickAllLots(page);
    }
    return true;
}

} // namespace

quint32 SaveNoticeFlags(int page, const TSaveRequest &request, bool accounted, bool cash, bool inRoubles)
{
    static constexpr quint32 kKindBit[DocPageCount] = {0x200000, 0x400000, 0x100000, 0x800000};
    quint32 flags = kKindBit[page] + 0x159;
    if (request.paymentMark != 6)
        flags ^= 0x3;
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

std::optional<TSaveRequest> PrepareSave(TDocEntryModel &entry, int page, int tag, const TSaveCheckHooks &hooks)
{
    TSaveRequest r;
    r.tag = tag;
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    const bool correcting = state.DocId > 0;
    const QString operationKind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed();
    const QString vidPerem = entry.settings.windowText(QStringLiteral("VidPerem")).trimmed();

    // A return against an unpaid invoice.
    if (page != PageBill) {
        if (tag == SaveTagReturn && state.ReturnInvoiceId > 0) {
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
                state.ReturnInvoiceId = 0;
            } else {
                r.paymentMark = 6;
                entry.doc.values(page).AdditionalInfo.OPLTDATE = h.date.trimmed();
                r.returnInvoiceId = state.ReturnInvoiceId;
            }
        } else {
            state.ReturnInvoiceId = 0;
        }
    }
    if (r.returnInvoiceId == 0 && !askPaymentMark(entry, page, tag, r))
        return std::nullopt;

    // A return offset by goods.
    if (r.paymentMark == 7 && !r.enterPayment && tag == SaveTagReturn && page != PageBill && r.returnInvoiceId == 0) {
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
    // The old version of a corrected document.
    if (correcting) {
        if (!CorrReeNoArcDenied())
            r.keepArchive = AskEntry({QStringLiteral("Сохранить старую версию документа в архиве?"),
                                      TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes
                                ? 1
                                : 0;
        else
            r.keepArchive = 1;
    }

    // The mark of a marked document under correction stays, or the user decides.
    if (correcting && state.CorrWasMarked && !entry.settings.windowBool(QStringLiteral("PulsM")))
        r.keepMark = !AskFunctionAllowed(QStringLiteral("OTMET_SCLDOC")) ||
                     AskEntry({QStringLiteral("Корректируемый документ был отмечен. Сохранить признак отметки?"),
                               TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes;

    // The modes.
    switch (tag) {
    case SaveTagOrdinary:
        if (!vidPerem.isEmpty() && operationKind == vidPerem &&
            AskEntry({QStringLiteral("Вы действительно хотите сохранить документ перемещения как обычный?"),
                      TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerNo)
            return std::nullopt;
        break;
    case SaveTagArchive:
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
    case SaveTagNoAccountingPrices:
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
            r.tag = SaveTagOrdinary;
            break;
        }
        r.transferTarget = hooks.selectTransferWarehouse ? hooks.selectTransferWarehouse() : 0;
        if (r.transferTarget <= 0)
            return std::nullopt;
        r.saveMode = 1;
        r.asReturn = tag == SaveTagTransferReturn;
        if (tag == SaveTagTransferConsume)
            r.consume = entry.settings.windowBool(QStringLiteral("RshPeremByPrice")) ? 2 : 1;
        if (!correcting && operationKind.isEmpty() && !vidPerem.isEmpty() && tag != SaveTagTransferReturn)
            entry.doc.setComboText(page, TGoodsDocument::ComboText::OperationKind, vidPerem);
        break;
    }
    default:
        break;
    }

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
        hooks.confirmDistribution) {
        const mrl::data::DataSet &lines = entry.doc.lines(page);
        const int free = hooks.freeWarehouseId();
        if (free > 0 && !lines.isEmpty() && LineFieldNumber(lines, "ID_SCLAD") == free)
            r.distribute = hooks.confirmDistribution(r.replenish);
    }
    // The goods book and the payer's rounding before the lines are checked.
    if (page == PageIncoming && r.saveMode == 0 && !r.asReturn && !correcting &&
        entry.settings.windowBool(QStringLiteral("SavUcPrh")) && hooks.writePricesToGoodsBook)
        hooks.writePricesToGoodsBook(page);
    if (page == PageOutgoing && correcting && entry.settings.windowBool(QStringLiteral("Dop3Floor0")) &&
        hooks.payerRoundsQuantities && hooks.roundQuantities && hooks.payerRoundsQuantities(page) &&
        AskEntry({QStringLiteral("Округлить количество для ") + h.recipient.trimmed() + QLatin1Char('?'),
                  TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes) {
        hooks.roundQuantities(page);
        r.resetTombeliPrices = true;
    }
    // Whatever goes wrong in the checks of the lines stops the save with its message.
    try {
        if (!pickLotsBeforeSave(entry, page, correcting, hooks))
            return std::nullopt;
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
