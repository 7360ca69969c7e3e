/*
 * Decides whether a document may be saved and in which mode. SaveMenuStateFor works out which rows
 * of the save menu a page shows and enables, and ChooseDefaultSave turns the default from the
 * settings into a click, the popup or a cancel. SaveButtonChecks walks through rights, header
 * values, the closed period and the lines, and ends at the first refusal. Menu rows are addressed
 * by their position in kSaveMenu, both in the state arrays and in the stored defaults. The checks
 * move the cursor of the page's own line set, and a line that fails stays current so that the user
 * sees it.
 */
#include "tvrx_cs/documents/model/SaveMenu.h"
#include "tvrx_cs/documents/model/DocDates.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDate>

#include <cmath>

namespace tvrx {

namespace {

// The order of the rows is part of the settings format: ChooseDefaultSave computes positions in
// this table from stored numbers, so a row inserted in the middle would redirect existing
// defaults. Tag 0 marks the row that saves nothing.
constexpr TSaveMenuItemDef kSaveMenu[SaveMenuItemCount] = {
    {"N1", SaveTagOrdinary, "Сохранить и зарегистрировать документ"},
    {"N2", 0, "Не сохранять"},
    {"N4", SaveTagArchive, "Сохранить накладную как архивную (вторичную)"},
    {"N32", SaveTagReturn, "Сохранить накладную как возвратную"},
    {"N3", SaveTagTransfer, "Переместить товар на другой склад моей организации"},
    {"N42", SaveTagFillInvoice, "Сохранить с заполнением расходной накладной"},
    {"N49", SaveTagTransferReturn, "Переместить как возвратную"},
    {"N50", SaveTagTransferConsume, "Переместить и израсходовать"},
    {"N62", SaveTagNoAccountingPrices, "Сохранить без расчета учетных цен"},
    {"N75", SaveTagFreeAccounted, "Сохранить как учитываемый с учетом свободного остатка"},
    {"N76", SaveTagFreeAccountedArchive, "То же с архивацией исходного документа"},
};

// Index of the tag 0 row in kSaveMenu; it has to move together with that row.
constexpr int kPositionNotSaving = 1;

bool saveDenied(const char *code)
{
    return EntryFunctionDenied(QString::fromLatin1(code));
}

QString operationKind(const TDocEntryModel &entry, int page)
{
    return entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed();
}

QString contractText(const TDocEntryModel &entry, int page)
{
    return entry.doc.comboText(page, TGoodsDocument::ComboText::Contract).trimmed();
}

// Returns false so that a failed check can warn and leave in one statement.
bool refuse(const QString &text)
{
    WarnEntry(text);
    return false;
}

// The closed date and what it refuses: a document that is not a bill, an
// accounted one, or every document when both are refused.
struct TSaveClosedPeriod {
    QDate date;
    bool refuseNotBill = false, refuseAccounted = false;

    // With only refuseAccounted set, an accounted bill is refused and an unaccounted invoice
    // passes. With both set even an unaccounted bill is refused, which the two separate conditions
    // would let through.
    bool refuses(bool notBill, bool accounted) const
    {
        return (refuseNotBill && refuseAccounted) || (refuseNotBill && notBill) || (refuseAccounted && accounted);
    }
};

// CORR_CLOSE switches on both refusals, the other two codes one each. An invalid date in the
// result means that the closed period does not apply.
TSaveClosedPeriod closedPeriodFor(const TDocEntryModel &entry)
{
    TSaveClosedPeriod c;
    const bool all = saveDenied("CORR_CLOSE");
    c.refuseNotBill = all || saveDenied("CORR_CLOSE_NOTSCHET");
    c.refuseAccounted = all || saveDenied("CORRDEL_CLOSE_UCH");
    // A login with neither refusal leaves before the date is asked for.
    if (!c.refuseNotBill && !c.refuseAccounted)
        return {};
    c.date = entry.env.closedPeriodDate ? entry.env.closedPeriodDate() : QDate();
    return c;
}

// The first line that misses a required value, with its fragment.
QString missingLineValue(const TDocEntryModel &entry, int page, mrl::data::DataSet &lines)
{
    // Quantity is required whatever the rights say. Each fragment returned here starts with the
    // word ending that agrees with its noun ("о", "а"), because it is passed on to
    // DocFieldMissingText; an empty result means the line is complete.
    if (LineFieldNumber(lines, "KOLC_PREDM") == 0)
        return QStringLiteral("о количество товара");
    const bool autoParty = ProgramEntryValues().value(QStringLiteral("AutoSaveParty")).toBool();
    const QString batch = LineFieldText(lines, "PARTIA").trimmed();
    // The placeholder kEmptyBatch counts as no batch, just like blank text.
    const bool noBatch = batch.isEmpty() || batch == kEmptyBatch;
    const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
    // A line set without the expiry field is treated like one where the date is null.
    const bool noExpiry = !expiry || expiry->isNull();
    const bool partyRequired = (page == PageOutgoing && !autoParty && saveDenied("SaveWithoutParty")) ||
                               (page == PageIncoming && entry.settings.windowBool(QStringLiteral("PScan")) &&
                                saveDenied("SaveWithoutParty")) ||
                               (page == PageBill && saveDenied("SaveWithoutPartySch"));
    // Either a batch or an expiry date is enough here; the incoming check below wants both.
    if (partyRequired && noBatch && noExpiry)
        return QStringLiteral("а партия товара");
    const bool autoGen = ProgramEntryValues().value(QStringLiteral("AutoGenParty")).toBool();
    if (page == PageIncoming && !autoGen && (noBatch || noExpiry) && saveDenied("SaveWithoutPartyPrh"))
        return QStringLiteral("а партия или срок годности товара");
    // The currency price matters only on a line with a currency code: CENA_NACEN 100 with an empty
    // codvalut is priced, while the same line with a code and CENA_NACEN_VALT 0 counts as having
    // no price.
    const bool zeroPrice = LineFieldNumber(lines, "CENA_NACEN") == 0 ||
                           (!LineFieldText(lines, "codvalut").trimmed().isEmpty() && LineFieldNumber(lines, "CENA_NACEN_VALT") == 0);
    if (zeroPrice && ((page == PageOutgoing && saveDenied("SavRsh0Price")) ||
                      (page == PageIncoming && saveDenied("SavPrh0Price"))))
        return QStringLiteral("а цена товара");
    // Here a field absent from the line set is not demanded, unlike the expiry date above.
    const mrl::data::Field *s75 = lines.findField(QStringLiteral("S75P"));
    if (page == PageIncoming && s75 && s75->asString().trimmed().isEmpty() && saveDenied("SavePrhWithoutS75P"))
        return QStringLiteral("о значение поля ") + s75->displayLabel();
    // Field BALLS1 goes with right NVball1 and so on up to 4. Only null is missing; a 0 that was
    // entered is a value.
    for (int n = 1; n <= 4; ++n) {
        const mrl::data::Field *balls = lines.findField(QStringLiteral("BALLS%1").arg(n));
        if (balls && balls->isNull() && saveDenied(QStringLiteral("NVball%1").arg(n).toLatin1().constData()))
            return QStringLiteral("о значение ") + balls->displayLabel();
    }
    return {};
}

} // namespace

std::span<const TSaveMenuItemDef> SaveMenuItems()
{
    return kSaveMenu;
}

// Tag 0 gives -1 like an unknown tag, so the row that saves nothing is never found as a save mode.
int SaveMenuPosition(int tag)
{
    for (int i = 0; i < SaveMenuItemCount; ++i)
        if (kSaveMenu[i].tag == tag && tag != 0)
            return i;
    return -1;
}

TSaveMenuState SaveMenuStateFor(const TDocEntryModel &entry, int page)
{
    TSaveMenuState m;
    const bool outgoing = page == PageOutgoing;
    const TPageHeader &h = entry.header(page);
    const bool unaccountedBill = page == PageBill && !h.accounted;
    // Saving against the free stock is offered for a bill that is not accounted, and only while
    // SchAllUch does not make all bills count as accounted.
    const bool splitBill = unaccountedBill && entry.settings.windowBool(QStringLiteral("RazbNUSch")) &&
                           !entry.settings.windowBool(QStringLiteral("SchAllUch"));
    for (int i = 0; i < SaveMenuItemCount; ++i) {
        const int tag = kSaveMenu[i].tag;
        bool visible = true;
        switch (tag) {
        case SaveTagTransfer:
        case SaveTagTransferReturn:
        case SaveTagTransferConsume:
            visible = outgoing;
            break;
        case SaveTagReturn:
        case SaveTagArchive:
            visible = page != PageBill;
            break;
        case SaveTagFillInvoice:
            visible = page == PageAssembly;
            break;
        // Hidden on every page, yet the row keeps its place in the table and is counted in the
        // positions.
        case SaveTagNoAccountingPrices:
            visible = false;
            break;
        case SaveTagFreeAccounted:
        case SaveTagFreeAccountedArchive:
            visible = splitBill;
            break;
        default:
            break;
        }
        m.visible[std::size_t(i)] = visible;
        // A hidden row is never enabled; the row that saves nothing needs no right.
        m.enabled[std::size_t(i)] = visible && (tag == 0 || SaveModeAllowed(page, tag));
    }
    return m;
}

// True only for an outgoing invoice whose operation kind equals the VidPerem setting, with a mode
// text to go with it; the two defaults below then come from that text instead of the page
// settings.
bool TransferSaveModeSet(const TDocEntryModel &entry, int page, const QString &saveModePerem)
{
    const QString vidPerem = entry.settings.windowText(QStringLiteral("VidPerem")).trimmed();
    return page == PageOutgoing && !vidPerem.isEmpty() && operationKind(entry, page) == vidPerem &&
           !saveModePerem.isEmpty();
}

// The first character of the transfer mode is the item, the second the payment kind: "25" gives
// item 2 and payment 5. A first character that is not a digit converts to 0, the ordinary save.
int DefaultSaveItem(const TDocEntryModel &entry, int page, const QString &saveModePerem)
{
    if (TransferSaveModeSet(entry, page, saveModePerem))
        return saveModePerem.left(1).toInt();
    return entry.settings.pageInt(QStringLiteral("SMD"), page);
}

// A mode text of one character carries no payment kind, and the page's own setting is used.
int DefaultPaymentKind(const TDocEntryModel &entry, int page, const QString &saveModePerem)
{
    if (TransferSaveModeSet(entry, page, saveModePerem) && saveModePerem.size() >= 2)
        return saveModePerem.mid(1, 1).toInt();
    return entry.settings.pageInt(QStringLiteral("OplD"), page);
}

TSaveChoice ChooseDefaultSave(const TDocEntryModel &entry, int page, const TSaveMenuState &menu,
                              const QString &saveModePerem)
{
    int i = DefaultSaveItem(entry, page, saveModePerem);
    const bool accounted = entry.header(page).accounted || entry.settings.windowBool(QStringLiteral("SchAllUch"));
    // A negative default asks for the popup. So does a default above 1 on an accounted bill, since
    // it leads to the free stock rows, which are hidden for such a bill.
    if (i < 0 || (page == PageBill && accounted && i > 1))
        return {TSaveChoice::Popup, 0};
    // The stored number leaves out rows the page does not offer, so it is shifted to a table
    // position. On an outgoing invoice 5 becomes 6, stepping over the assembly row; on an assembly
    // 4 becomes 5; on a bill 2 becomes 9 and 3 becomes 10.
    if (page == PageOutgoing && i >= 5)
        ++i;
    else if (page == PageAssembly && i == 4)
        i = 5;
    else if (page == PageBill && i > 0)
        i += 7;
    // Guards the table access below against a setting larger than the menu.
    if (i >= SaveMenuItemCount)
        return {TSaveChoice::Popup, 0};
    const TSaveMenuItemDef &item = kSaveMenu[i];
    auto click = [&]() -> TSaveChoice {
        if (item.tag == 0)
            return {TSaveChoice::Cancelled, 0};
        // Tested before the enabled flag, which is also off for a denied mode: in this order the
        // user is told of the denial, while a row that is merely hidden ends without a message.
        if (!SaveModeAllowed(page, item.tag)) {
            WarnEntry(QString::fromUtf8(kSaveModeDeniedText));
            return {};
        }
        if (!menu.enabled[std::size_t(i)])
            return {};
        return {TSaveChoice::Click, item.tag};
    };
    if (entry.settings.pageBool(QStringLiteral("CBS"), page)) {
        // "No" leads to the full menu, so a login denied SaveUstn is offered only the default or a
        // cancel.
        QList<int> buttons{AnswerYes, AnswerCancel};
        if (!saveDenied("SaveUstn"))
            buttons = {AnswerYes, AnswerNo, AnswerCancel};
        const int answer =
            AskEntry({QString::fromUtf8(item.caption) + QLatin1Char('?'), TPromptKind::Confirmation, buttons});
        if (answer == AnswerYes)
            return click();
        if (answer == AnswerNo)
            return {TSaveChoice::Popup, 0};
        return {};
    }
    if (i == kPositionNotSaving)
        return {TSaveChoice::Cancelled, 0};
    return click();
}

// Applies only to a stored document under correction that had a quantity when loaded; true stops
// the save, and the warning has then been shown.
bool QtyChangedWithoutRight(TDocEntryModel &entry, int page)
{
    const TPageState &state = entry.doc.state(page);
    if (state.DocId <= 0 || state.LoadedTotalQty == 0 || !saveDenied("CorrKolic"))
        return false;
    // Totals are compared, not lines: 4 and 6 changed to 5 and 5 pass, 4 and 7 do not. The
    // tolerance absorbs the rounding error of summing doubles.
    if (std::abs(PageTotalQuantity(entry.doc.lines(page)) - state.LoadedTotalQty) <= 1e-11)
        return false;
    WarnEntry(QStringLiteral("Изменено количество! Документ не будет сохранен"));
    return true;
}

double PageTotalQuantity(mrl::data::DataSet &lines)
{
    // The walk uses the page's live cursor, so the row is remembered and put back; on an empty set
    // there is no valid row to return to.
    const int keep = lines.currentRow();
    double total = 0;
    for (lines.first(); !lines.eof(); lines.next())
        total += LineFieldNumber(lines, "KOLC_PREDM");
    if (keep >= 0 && keep < lines.rowCount())
        lines.setCurrentRow(keep);
    return total;
}

// Without PodborNovok this concerns a new bill that is accounted or counted as such; with it, an
// outgoing invoice, new or stored. Both need PodborNakl.
bool BatchesByWarehousesBeforeSave(const TDocEntryModel &entry, int page)
{
    const TInpDocSettings &set = entry.settings;
    const bool novok = set.windowBool(QStringLiteral("PodborNovok"));
    if (!set.windowBool(QStringLiteral("PodborNakl")) || (!novok && entry.doc.state(page).DocId > 0))
        return false;
    if (page == PageBill)
        return !novok && (entry.header(page).accounted || set.windowBool(QStringLiteral("SchAllUch")));
    return page == PageOutgoing && novok;
}

void WarnEntryFieldMissing(const QString &fragment)
{
    WarnEntry(DocFieldMissingText(fragment));
}

// False stops the save. The steps run in order of cost to the user: rights come first, then the
// header, and the lines near the end.
bool SaveButtonChecks(TDocEntryModel &entry, int page)
{
    TPageHeader &h = entry.header(page);
    const TPageState &state = entry.doc.state(page);
    const bool correcting = state.DocId > 0;
    const bool special = entry.env.specialMode;

    // Saving again the stored document the page still shows, out of
    // correction, would store it a second time and move its goods twice.
    if (state.DocId < 0 && state.LastSavedId != 0)
        return refuse(StoredDocumentOnPageText);
    if (correcting) {
        // The order of the conditions matters: AskFunctionAllowed is reached only for a document
        // that was marked and that nothing before has refused, and the second right only for a
        // bill after the first was granted.
        const bool refused =
            CorrReestrDenied() || (state.CorrWasPaid && (saveDenied("CorrOplDoc") || saveDenied("CorrOplDocZagr"))) ||
            (special && page == PageBill && !entry.doc.values(page).AdditionalInfo.N_ZD_NAKL.trimmed().isEmpty()) ||
            (state.CorrWasMarked && (!AskFunctionAllowed(QStringLiteral("CORR_OTMSCLDOC")) ||
                                     (page == PageBill && !AskFunctionAllowed(QStringLiteral("CORR_OTM_SCH"))))) ||
            PageRightDenied(TPageRight::ICorr, page) || (page == PageBill && state.BillInfoAccounted && saveDenied("CorrSchInf"));
        if (refused)
            return refuse(QStringLiteral("Коррекция запрещена"));
        if (CorrectionDayRefused(entry, page))
            return refuse(QString::fromUtf8(kPeriodClosedText));
    }
    if (special && page == PageBill) {
        if (!h.accounted && !h.info.trimmed().isEmpty())
            return refuse(QStringLiteral("Заполнено поле Инф.! Ввод запрещен"));
        if (h.director.trimmed().isEmpty())
            return refuse(QStringLiteral("Не заполнено поле Директор! Ввод запрещен"));
        // An account of "0" counts as not filled in.
        const QString account = h.account.trimmed();
        if (entry.settings.windowBool(QStringLiteral("ShowBuhSch")) && (account.isEmpty() || account == QLatin1String("0")))
            return refuse(QStringLiteral("Не указана сумма для поля Директор! Ввод запрещен"));
    }
    if (h.accounted && CorrUchDocDenied(true))
        return false;
    if (!correcting && PageRightDenied(TPageRight::New, page))
        return refuse(QStringLiteral("Ввод запрещен"));
    if (page == PageOutgoing) {
        // Static, so the same two objects serve every save in the process, one for each function
        // code.
        static TCanAccess creNu, creNotBill;
        if ((!h.accounted && DeniedWithOpMessage(creNu, QStringLiteral("CreNuRsh"))) ||
            (state.SourceBillId <= 0 && DeniedWithOpMessage(creNotBill, QStringLiteral("CreRshNotSch"))))
            return false;
    }
    // The hooks differ in sense: debtCheck and contractCheck stop the save with true,
    // packagingBeforeSave and discountsBeforeSave with false. A hook that is not set is skipped.
    if (entry.debtCheck && entry.debtCheck(page))
        return false;

    // The control term of a new document.
    const int srokDay = entry.settings.windowInt(QStringLiteral("SrokDay"));
    const bool noTerm = !QDate::fromString(h.controlTerm.trimmed(), QStringLiteral("dd.MM.yyyy")).isValid();
    // SrokDay 0 or 1 ignores a missing term, 2 asks whether to continue, 3 and above refuses. A
    // text that is not a date in this format counts as missing.
    if (!correcting && srokDay > 1 && noTerm) {
        if (srokDay > 2) {
            ErrorEntry(QStringLiteral("Не заполнен контрольный срок!"));
            return false;
        }
        if (AskEntry({QStringLiteral("Не заполнен контрольный срок! Продолжить?"), TPromptKind::Warning,
                      {AnswerOk, AnswerNo}}) != AnswerOk)
            return false;
    }
    const QDate date = QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    // An invoice dated other than the workstation's day needs this right; a date that cannot be
    // parsed skips the question.
    if (page == PageOutgoing && date.isValid() && date != entry.env.workstationDate() &&
        !AskFunctionAllowed(QStringLiteral("RIK_RSNK_DAY")))
        return false;

    // Required values.
    mrl::data::DataSet &lines = entry.doc.lines(page);
    if (lines.isEmpty()) {
        WarnEntryFieldMissing(QStringLiteral(" товар"));
        return false;
    }
    // Only a correction must have a number; a new document passes here without one.
    if (correcting && h.number.trimmed().isEmpty()) {
        WarnEntryFieldMissing(QStringLiteral(" номер документа"));
        return false;
    }
    // An assembly is checked for its sender like an incoming invoice, but is excused from the
    // counterparty code.
    const bool incoming = page == PageIncoming || page == PageAssembly;
    // A counterparty is one of the register: a text without its code (typed
    // over, or a look-up that found nothing) is none.
    const bool noCode = page != PageAssembly && entry.doc.values(page).OrgCode.trimmed().isEmpty();
    if (!incoming && (h.recipient.trimmed().isEmpty() || noCode)) {
        WarnEntryFieldMissing(QStringLiteral("а организация-получатель"));
        return false;
    }
    if (incoming && (h.sender.trimmed().isEmpty() || noCode)) {
        WarnEntryFieldMissing(QStringLiteral("а организация-поставщик"));
        return false;
    }
    const bool maxFas = entry.settings.windowBool(QStringLiteral("MaxFas"));
    // IdNoContr demands a contract on every page, RshNoContr on outgoing invoices only, and MaxFas
    // on bills whatever the rights.
    if (contractText(entry, page).isEmpty() &&
        ((maxFas && page == PageBill) || saveDenied("IdNoContr") || (page == PageOutgoing && saveDenied("RshNoContr")))) {
        WarnEntryFieldMissing(QStringLiteral(" контракт"));
        return false;
    }
    if (operationKind(entry, page).isEmpty() && (special || saveDenied("IdNoVidOp"))) {
        WarnEntryFieldMissing(QStringLiteral(" тип операции"));
        return false;
    }
    if (h.info.trimmed().isEmpty() &&
        (saveDenied("IdNoInfo") || ((page == PageOutgoing || page == PageBill) && saveDenied("IdNoInfoRS")))) {
        WarnEntryFieldMissing(QStringLiteral("а доп.информация"));
        return false;
    }
    // Used twice: an incoming invoice may get a question that can be answered with "OK", while the
    // later check refuses outright.
    const bool noLearned = entry.doc.comboText(page, TGoodsDocument::ComboText::WhereLearned).trimmed().isEmpty();
    if (page == PageIncoming && noLearned && entry.settings.windowBool(QStringLiteral("CheckOU")) &&
        ProgramEntryValues().value(QStringLiteral("AutoGenParty")).toBool() &&
        AskEntry({QStringLiteral("Не заполнено <Откуда узнал>! Продолжать сохранение?"), TPromptKind::Confirmation,
                  {AnswerOk, AnswerNo}}) != AnswerOk)
        return false;
    if (h.account.trimmed().isEmpty() &&
        ((page == PageIncoming && saveDenied("IdNoBuhSch")) ||
         (page == PageBill && entry.settings.windowBool(QStringLiteral("ShowBuhSch"))))) {
        WarnEntryFieldMissing(QStringLiteral(" бух. счет"));
        return false;
    }
    if (noLearned && (special || (page == PageBill && saveDenied("IdNoRecl_S")) ||
                      (page == PageOutgoing && saveDenied("IdNoRecl_R")))) {
        WarnEntryFieldMissing(QStringLiteral("о \"Откуда узнал\""));
        return false;
    }

    // The closed period.
    const TSaveClosedPeriod closed = closedPeriodFor(entry);
    if (closed.date.isValid()) {
        // The comparison is strict, so a document dated on the closed date itself passes.
        bool refused = date.isValid() && date < closed.date && closed.refuses(page != PageBill, h.accounted);
        // The date stored before the correction is tested too, otherwise moving a document to a
        // later day would take it out of the closed period. Its former state counts as well, and a
        // bill that was paid is treated here as not being a bill.
        if (!refused && correcting && state.CorrDocDate.isValid() && state.CorrDocDate < closed.date)
            refused = closed.refuses(page != PageBill || state.CorrWasPaid, state.CorrWasAccounted);
        if (refused)
            return refuse(PeriodClosedText);
    }

    if (QtyChangedWithoutRight(entry, page))
        return false;
    // A bill of the order interface names whom to call.
    if (page == PageBill && entry.env.tmpInterface == -3) {
        const TRequisites &rq = entry.doc.values(page).requisites;
        // Joins two fields so that either telephone is enough; one is needed from each of the two
        // pairs.
        const auto both = [&rq](const char *a, const char *b) {
            return (rq.text(QString::fromLatin1(a)) + rq.text(QString::fromLatin1(b))).trimmed();
        };
        QString fragment;
        if (h.director.trimmed().isEmpty() || h.accountant.trimmed().isEmpty())
            fragment = QStringLiteral("о контактное лицо");
        else if (both("C_TEL1_POR", "C_TEL2_POR").isEmpty() || both("L_TEL1_PLA", "L_TEL2_PLA").isEmpty())
            fragment = QStringLiteral(" телефон");
        else if (rq.text(QStringLiteral("C_FAX_POR")).trimmed().isEmpty() || rq.text(QStringLiteral("L_FAX_PLAT")).trimmed().isEmpty())
            fragment = QStringLiteral(" номер факса");
        if (!fragment.isEmpty()) {
            WarnEntryFieldMissing(fragment);
            return false;
        }
    }
    // The shipment dates a login must give.
    {
        const TDocAdditionalInfo &info = entry.doc.values(page).AdditionalInfo;
        // Only the first ten characters are parsed, so a time after the date does no harm.
        const auto noDate = [](const QString &text) {
            return !QDate::fromString(text.trimmed().left(10), QStringLiteral("dd.MM.yyyy")).isValid();
        };
        const bool missing = (page == PageBill && !h.accounted && noDate(info.OTDELDATE) && saveDenied("IdNoDateOtd")) ||
                             (page == PageBill && noDate(info.OTGRDATE) && saveDenied("IdNoOtgrDate")) ||
                             (page == PageOutgoing && noDate(info.OTGRDATE) && saveDenied("IdNoOtgrDateR"));
        if (missing) {
            WarnEntryFieldMissing(QStringLiteral("а контрольная дата отгрузки"));
            return false;
        }
    }
    // These hooks run before the lines are walked, so the line checks see the lines as the hooks
    // leave them. The quantity comparison has already been made by then.
    if (entry.packagingBeforeSave && !entry.packagingBeforeSave(page))
        return false;
    if (entry.discountsBeforeSave && !entry.discountsBeforeSave(page))
        return false;
    if (entry.contractCheck && entry.contractCheck(page))
        return false;
    // Invoices only from document templates: a new one needs its page's template.
    if (!correcting && entry.InvoiceTemplateMissing(page))
        return refuse(QStringLiteral("Не задан шаблон!"));

    // The lines, from the first; a failing one keeps the cursor.
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString fragment = missingLineValue(entry, page, lines);
        if (!fragment.isEmpty()) {
            WarnEntryFieldMissing(fragment);
            return false;
        }
    }
    // A complete walk ends past the last line; this gives the caller a current line again.
    lines.first();

    // Asked last, so the user confirms saving again only for a document that has passed everything
    // else.
    if (state.Saved && AskEntry({SaveDocumentAgainQuestion,
                                 TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    return true;
}

} // namespace tvrx
