#include "tvrx_cs/documents/model/DocumentSave.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"

#include <cmath>

namespace tvrx {

namespace {

constexpr int kMaxRetries = 5;

// The stock-shortage text of the old dialogs: the entered quantity against the limit.
QString shortageText(int code, double quantity, double limit)
{
    const QString what = code == srv::SaveFreeShortage ? QStringLiteral("превышает свободный остаток")
                                                        : QStringLiteral("превышает фактический остаток");
    return QStringLiteral("Введенное количество (%1) %2 (%3)!")
        .arg(QString::number(quantity, 'g', 15), what, QString::number(limit, 'g', 15));
}

QString articleNotInCatalogText(const QString &article)
{
    return QStringLiteral("Товар с артикулом ") + article + QStringLiteral(" отсутствует в справочнике товаров!");
}

mrl::db::Params saveParams(TDocEntryModel &entry, int page, int staging, const TSaveRequest &request)
{
    const TPageHeader &h = entry.header(page);
    const TDocValues &v = entry.doc.values(page);
    const TPageState &s = entry.doc.state(page);
    const bool incoming = page == PageIncoming || page == PageAssembly;
    QString brief = v.OrgCode;
    if (brief.isEmpty())
        brief = (incoming ? h.sender : h.recipient).toUpper().remove(QLatin1Char('"')).left(8);
    const QString number = h.number.trimmed();
    mrl::db::Params p{{"unicum_tmp", staging},
                      {"type_doc", PageLetter(page)},
                      {"date_p_por", h.date},
                      {"dopn_schet", h.suffix},
                      {"n_plat_por", number.isEmpty() ? QVariant() : QVariant(int(number.toDouble()))},
                      {"brieforg", brief},
                      {"organiznkl", incoming ? h.sender : h.recipient},
                      {"my_organiz", incoming ? h.recipient : h.sender},
                      {"stnd_uchet", h.accounted},
                      {"not_nal", h.cash},
                      {"valutroubl", h.inRoubles},
                      {"nalog_por", v.Tax1Name},
                      {"nalg2_por", v.Tax2Name},
                      {"prcnt_por", double(v.Tax1Rate + v.Tax2Rate)},
                      {"prcn2_por", double(v.Tax2Rate)},
                      {"primech_nc", h.note.section(QLatin1Char('\n'), 0, 0)},
                      // The whole note goes with the document, in its transaction.
                      {"primech_po", h.note.trimmed().isEmpty() ? QVariant() : QVariant(h.note)},
                      {"contrldate", h.controlTerm},
                      {"skip_test", s.DocId > 0 || number.isEmpty()},
                      {"sclad", request.commonWarehouse > 0 ? QVariant(request.commonWarehouse) : QVariant()},
                      {"oplata_sch", request.paymentMark == 6},
                      {"opltdate", request.paymentMark == 6 ? QVariant(request.paymentDate) : QVariant()},
                      {"vozvrat_pr", request.asReturn},
                      {"otmetka", request.keepMark},
                      {"vid_doc", entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind)},
                      {"contr_por", entry.doc.comboText(page, TGoodsDocument::ComboText::Contract)},
                      {"l_cp1_plat", entry.doc.comboText(page, TGoodsDocument::ComboText::WhereLearned)},
                      {"l_cp2_plat", h.info},
                      {"id_perem", request.transferTarget},
                      {"rash_perem", request.consume},
                      {"zach_vzv", request.returnInvoiceId > 0 ? QVariant(request.returnInvoiceId)
                                   : request.offsetByGoods ? QVariant(-1) : QVariant()},
                      {"need_arc", s.DocId > 0 ? request.keepArchive : 0},
                      {"corr_unicum", s.DocId > 0 ? QVariant(s.DocId) : QVariant()},
                      {"corr_version", s.DocId > 0 && s.CorrVersion > 0 ? QVariant(s.CorrVersion) : QVariant()}};
    // The requisites go with the document, in its transaction.
    SetRequisiteProcParams(v, p);
    if (request.saveMode == 2) {
        for (const char *name : {"id_perem", "rash_perem", "zach_vzv"})
            p.remove(QString::fromLatin1(name));
        p.insert(QStringLiteral("need_arc"), request.keepArchive != 0);
    }
    if (page != PageBill) {
        p.insert(QStringLiteral("cherz_kogo"), h.throughWhom);
        p.insert(QStringLiteral("osnovanie"), h.basis);
    }
    double sum = 0, sumVal = 0, sumRozn = 0;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    for (lines.first(); !lines.eof(); lines.next()) {
        sum += LineFieldNumber(lines, "SUM_PREDM");
        sumVal += LineFieldNumber(lines, "SUMvalTOVAR");
        sumRozn += LineFieldNumber(lines, "SUM_ROZN");
    }
    p.insert(QStringLiteral("sum_por"), sum);
    p.insert(QStringLiteral("sum_valut"), sumVal);
    p.insert(QStringLiteral("sum_rozn"), sumRozn);
    return p;
}

int stageLines(mrl::db::Database &db, const QList<srv::TStagingLine> &lines)
{
    int staging = 0;
    for (const QStringList &texts : srv::PackStagingCalls(lines)) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("INS_TMP_MOV3"),
            {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
        if (r.returnValue == 2) {
            ErrorEntry(articleNotInCatalogText(r.output(QStringLiteral("cod_artic")).toString()));
            return 0;
        }
        if (r.returnValue != 0)
            return 0;
        staging = r.output(QStringLiteral("unicum_num")).toInt();
    }
    return staging;
}

void writeLinePoints(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    const QString table = request.saveMode == 2 ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    QList<int> ids{id};
    if (request.saveMode == 1 && request.transferTarget > 0) {
        ids << id - 1;
        if (request.tag == SaveTagTransferConsume)
            ids << id - 2;
    }
    std::optional<mrl::db::Transaction> tx;
    for (lines.first(); !lines.eof(); lines.next()) {
        mrl::db::Params p;
        bool any = false;
        for (int n = 1; n <= 4; ++n) {
            const mrl::data::Field *balls = lines.findField(QStringLiteral("BALLS%1").arg(n));
            const QVariant v = balls && !balls->isNull() ? balls->value() : QVariant();
            any = any || !v.isNull();
            p.insert(QStringLiteral("b%1").arg(n), v);
        }
        const QString mark = LineFieldText(lines, "OS_OTM");
        if (!any && mark.isEmpty())
            continue;
        if (!tx)
            tx.emplace(db, mrl::db::TxMode::Write);
        p.insert(QStringLiteral("oo"), mark.isEmpty() ? QVariant() : QVariant(mark));
        p.insert(QStringLiteral("a"), LineFieldText(lines, "NAME_PREDM"));
        const QString lot = LineFieldText(lines, "PARTIA");
        p.insert(QStringLiteral("p"), lot.isEmpty() || lot == kEmptyBatch ? QVariant() : QVariant(lot));
        // A null expiry is matched by IS NULL: PostgreSQL cannot type a bare null parameter.
        const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
        const bool hasExpiry = expiry && !expiry->isNull();
        if (hasExpiry)
            p.insert(QStringLiteral("srok"), expiry->asDate());
        for (int k = 0; k < ids.size(); ++k) {
            p.insert(QStringLiteral("u"), ids[k]);
            p.insert(QStringLiteral("s"), k == 0 ? int(LineFieldNumber(lines, "ID_SCLAD")) : request.transferTarget);
            db.exec(QStringLiteral("UPDATE %1 SET BALL1 = COALESCE(:b1, BALL1), BALL2 = COALESCE(:b2, BALL2),"
                                   " BALL3 = COALESCE(:b3, BALL3), BALL4 = COALESCE(:b4, BALL4), OS_OTM = :oo"
                                   " WHERE UNICUM_NUM = :u AND NAME_PREDM = :a AND ID_SCLAD = :s"
                                   " AND COALESCE(PARTIA, '') = COALESCE(:p, '')"
                                   " AND %2")
                        .arg(table, hasExpiry ? QStringLiteral("SROK = :srok") : QStringLiteral("SROK IS NULL")),
                    p);
        }
    }
    if (tx)
        tx->commit();
    lines.first();
}

void runAfterSave(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request)
{
    if (request.saveMode == 2)
        return;
    const QString action = entry.settings.pageText(QStringLiteral("ActionAfterSave"), page).trimmed();
    if (action.isEmpty())
        return;
    const TPageState &state = entry.doc.state(page);
    const bool wasCorrection = state.CorrVersion > 1;
    if (!wasCorrection && entry.settings.pageBool(QStringLiteral("ActionOnlyAfterCorr"), page))
        return;
    if (request.saveMode != 1 && entry.settings.pageInt(QStringLiteral("ActionOnlyAfterPerem"), page) != 0)
        return;
    // Only a procedure of ours runs; a site name that is not one counts as absent.
    if (!mrl::db::installedProcedureLibrary() ||
        !mrl::db::installedProcedureLibrary()->find(QStringLiteral("AFTER_SAVE")))
        return;
    if (action.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0 &&
        AskEntry({action, TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerNo)
        return;
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("AFTER_SAVE"), {{"unicum_num", id}, {"type_doc", PageLetter(page)}});
    const bool answered = !r.resultSets.empty() && r.resultSet().rowCount() > 0 && !r.resultSet().rows[0].isEmpty();
    const QString text = answered ? r.resultSet().rows[0].first().toString().trimmed() : QString();
    if (!text.isEmpty() && text != QLatin1String("*"))
        InformEntry(text);
}

} // namespace

QList<srv::TStagingLine> StagingLinesOf(mrl::data::DataSet &lines, int page, const TPageState &state, bool salesTaxOn)
{
    QList<srv::TStagingLine> staged;
    for (lines.first(); !lines.eof(); lines.next()) {
        srv::TStagingLine l;
        l.number = int(LineFieldNumber(lines, "NUM_PREDM"));
        l.article = LineFieldText(lines, "NAME_PREDM");
        l.requested = LineFieldNumber(lines, "TREB_PREDM");
        const double q = LineFieldNumber(lines, "KOLC_PREDM");
        const bool issued = page == PageAssembly && q < 0;
        l.kind = page == PageAssembly ? (q < 0 ? QStringLiteral("Р") : QStringLiteral("П")) : PageLetter(page);
        l.quantity = q;
        const double markup = 1 + LineFieldNumber(lines, "Nacenka") / 100;
        const double tax = LineFieldNumber(lines, "nalogMONEY"), taxVal = LineFieldNumber(lines, "NALOGVALUT");
        const double rates = LineFieldNumber(lines, "NALOG1_PROC") + LineFieldNumber(lines, "NALOG2_PROC");
        double perUnit = 0, perUnitVal = 0;
        if (q != 0 && rates > 0) {
            perUnit = tax / q;
            perUnitVal = taxVal / q;
        }
        const double salesRate = LineFieldNumber(lines, "NAL_PROD");
        if (q != 0 && salesTaxOn) {
            if (salesRate > 0) {
                perUnit += LineFieldNumber(lines, "NAL_PR_RUB") / q;
                perUnitVal += LineFieldNumber(lines, "NAL_PR_VAL") / q;
            } else if (rates > 0) {
                const double f = (100 / (salesRate + 100) - 1) / q;
                perUnit += tax * f;
                perUnitVal += taxVal * f;
            }
        }
        l.price = LineFieldNumber(lines, "Cena_PREDM") * markup + perUnit;
        l.currencyPrice = LineFieldNumber(lines, "CENA_VALUT") * markup + perUnitVal;
        l.sum = LineFieldNumber(lines, "Sum_PREDM") * (issued ? -1 : 1);
        l.currencySum = LineFieldNumber(lines, "sumvaltovar") * (issued ? -1 : 1);
        l.currency = LineFieldText(lines, "codvalut").toUpper();
        l.markup = LineFieldNumber(lines, "Nacenka");
        const double sign = rates < 0 ? -1 : 1;
        l.tax = std::abs(tax) * sign;
        l.currencyTax = std::abs(taxVal) * sign;
        const double salesSign = salesRate < 0 ? -1 : 1;
        l.salesTax = std::abs(LineFieldNumber(lines, "NAL_PR_RUB")) * salesSign;
        l.currencySalesTax = std::abs(LineFieldNumber(lines, "NAL_PR_VAL")) * salesSign;
        l.retailSum = std::abs(LineFieldNumber(lines, "SUM_ROZN"));
        l.lot = LineFieldText(lines, "PARTIA");
        const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
        if (expiry && !expiry->isNull())
            l.expiry = expiry->asDate().toString(QStringLiteral("dd.MM.yyyy"));
        l.warehouse = int(LineFieldNumber(lines, "ID_SCLAD"));
        const mrl::data::Field *fact = lines.findField(QStringLiteral("TEST_FACT"));
        const mrl::data::Field *free = lines.findField(QStringLiteral("TEST_SVOB"));
        l.testFact = state.TestFact && fact && fact->asBoolean();
        l.testFree = state.TestFree && free && free->asBoolean();
        staged << l;
    }
    return staged;
}

TSaveAnswer AnswerSaveResult(const mrl::db::ProcResult &result, double quantity)
{
    const int code = result.returnValue;
    const int line = result.output(QStringLiteral("num_predmt")).toInt();
    switch (code) {
    case srv::SaveOk:
        return {TSaveAnswer::Stored, 0};
    case srv::SaveNumberExists:
        return AskEntry({QStringLiteral("Документ с таким номером уже существует. Продолжать сохранение?"),
                         TPromptKind::Confirmation, {AnswerYes, AnswerCancel}}) == AnswerYes
            ? TSaveAnswer{TSaveAnswer::RetrySkippingNumberTest, 0}
            : TSaveAnswer{};
    case srv::SaveNumberRefused:
        WarnEntry(QStringLiteral("Не введен номер документа"));
        return {};
    case srv::SaveArticleUnknown:
        ErrorEntry(articleNotInCatalogText(result.output(QStringLiteral("name_predm")).toString()));
        return {TSaveAnswer::Stop, line};
    case srv::SaveFactShortage:
    case srv::SaveFreeShortage:
    case srv::SaveMinimumStockShortage: {
        const bool free = code == srv::SaveFreeShortage;
        QString message = shortageText(code, quantity, result.output(free ? QStringLiteral("koltreb_pr")
                                                                          : QStringLiteral("kolc_predm")).toDouble());
        if (code == srv::SaveMinimumStockShortage)
            message.replace(QStringLiteral("остаток"), QStringLiteral("остаток с учетом минимального товарного запаса"));
        const int answer = AskEntry({message, free ? TPromptKind::Warning : TPromptKind::Error,
                                     {AnswerYes, AnswerCancel, AnswerAll}});
        if (answer == AnswerYes || answer == AnswerAll)
            return {TSaveAnswer::RetryWithoutTests, line};
        return {TSaveAnswer::Stop, line};
    }
    case srv::SaveOtherSupplierInTarget:
        WarnEntry(QStringLiteral("Арт.") + result.output(QStringLiteral("name_predm")).toString() +
                  QStringLiteral(": в складе ") + result.output(QStringLiteral("id_perem")).toString() +
                  QStringLiteral(" есть такой же артикул с другим поставщиком. Исправьте!"));
        return {TSaveAnswer::Stop, line};
    case srv::SaveOldDocumentMissing:
    case 20:
        return AskEntry({QStringLiteral("Не найден старый документ! Продолжать сохранение?"), TPromptKind::Warning,
                         {AnswerYes, AnswerCancel}}) == AnswerYes
            ? TSaveAnswer{TSaveAnswer::RetryAsNew, 0}
            : TSaveAnswer{};
    case srv::SaveDuplicateGoods:
        WarnEntry(QStringLiteral("Товар в строках %1 и %2 повторяется")
                      .arg(result.output(QStringLiteral("koltreb_pr")).toInt())
                      .arg(result.output(QStringLiteral("kolc_predm")).toInt()));
        return {TSaveAnswer::Stop, result.output(QStringLiteral("kolc_predm")).toInt()};
    default:
        ErrorEntry(QStringLiteral("Ошибка сохранения %1. Попробуйте еще раз").arg(code));
        return {};
    }
}

bool TServerDocumentSaver::SaveDocument(TDocEntryModel &entry, int page)
{
    if (!SaveButtonChecks(entry, page))
        return false;
    const TSaveMenuState menu = SaveMenuStateFor(entry, page);
    const TSaveChoice choice = ChooseDefaultSave(entry, page, menu, entry.env.saveModePerem);
    int tag = 0;
    switch (choice.action) {
    case TSaveChoice::Click:
        tag = choice.tag;
        break;
    case TSaveChoice::Popup:
        tag = hooks.chooseFromMenu ? hooks.chooseFromMenu(menu) : 0;
        if (tag > 0) {
            const int position = SaveMenuPosition(tag);
            if (position < 0 || !menu.enabled[std::size_t(position)])
                return false;
        }
        break;
    case TSaveChoice::Cancelled:
        hooks.statusNotice(QString::fromUtf8(kSaveCancelledText), false);
        return false;
    case TSaveChoice::Nothing:
        return false;
    }
    return tag > 0 && SaveDocum(entry, page, tag);
}

bool TServerDocumentSaver::SaveDocum(TDocEntryModel &entry, int page, int tag)
{
    TPageHeader &h = entry.header(page);
    if (!QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy")).isValid()) {
        WarnEntry(QStringLiteral("Неверная дата документа"));
        return false;
    }
    TSaveCheckHooks checkHooks;
    checkHooks.selectTransferWarehouse = hooks.selectTransferWarehouse;
    const std::optional<TSaveRequest> request = PrepareSave(entry, page, tag, checkHooks);
    if (!request)
        return false;
    mrl::db::Database db = m_database();
    if (db.isNull())
        throw mrl::Error(QStringLiteral("Нет соединения с базой данных"));
    entry.SavedIds.clear();
    const int id = store(entry, page, *request, db);
    if (id <= 0)
        return false;
    afterStored(entry, page, *request, id, db);
    return true;
}

int TServerDocumentSaver::store(TDocEntryModel &entry, int page, const TSaveRequest &request, mrl::db::Database &db)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    mrl::data::DataSet &lines = entry.doc.lines(page);
    if (lines.isEmpty()) {
        WarnEntryFieldMissing(QStringLiteral(" товар"));
        return 0;
    }
    bool skipNumberTest = false;
    const QString procedure = request.saveMode == 2 ? QStringLiteral("INS_ARC_NAKL") : QStringLiteral("INSERT_NAKL2");
    for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
        const QList<srv::TStagingLine> rows = StagingLinesOf(lines, page, state, entry.doc.values(page).SalesTaxOn);
        if (rows.isEmpty()) {
            WarnEntryFieldMissing(QStringLiteral(" товар"));
            return 0;
        }
        const int staging = stageLines(db, rows);
        if (staging == 0)
            return 0;
        mrl::db::Params params = saveParams(entry, page, staging, request);
        if (skipNumberTest)
            params.insert(QStringLiteral("skip_test"), true);
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, procedure, params);
        const int refusedLine = r.output(QStringLiteral("num_predmt")).toInt();
        double quantity = 0;
        for (const srv::TStagingLine &l : rows)
            if (l.number == refusedLine)
                quantity = l.quantity;
        const TSaveAnswer answer = AnswerSaveResult(r, quantity);
        switch (answer.action) {
        case TSaveAnswer::Stored: {
            // Recorded first: whatever follows, Save again corrects this document.
            const int id = r.output(QStringLiteral("unicum_num")).toInt();
            state.DocId = id;
            state.Saved = true;
            state.LastSavedId = id;
            state.CorrVersion = r.output(QStringLiteral("row_version")).toInt();
            h.number = r.output(QStringLiteral("n_plat_por")).toString();
            entry.SavedIds.append(id);
            return id;
        }
        case TSaveAnswer::RetrySkippingNumberTest:
            skipNumberTest = true;
            break;
        case TSaveAnswer::RetryAsNew:
            state.DocId = -1;
            state.CorrVersion = 0;
            break;
        case TSaveAnswer::RetryWithoutTests:
            // "All" or "Yes": the page's tests stay off for the retries and after.
            state.TestFact = state.TestFree = false;
            break;
        case TSaveAnswer::Stop:
            if (answer.line > 0)
                lines.locate(QStringLiteral("NUM_PREDM"), answer.line);
            return 0;
        }
    }
    return 0;
}

void TServerDocumentSaver::afterStored(TDocEntryModel &entry, int page, const TSaveRequest &request, int id,
                                       mrl::db::Database &db)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    const QDate date = QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const double day = ToOleDate(date);
    const quint32 flags = SaveNoticeFlags(page, request, h.accounted, h.cash, h.inRoubles);
    const bool affectsGoods = page != PageBill || h.accounted || entry.settings.windowBool(QStringLiteral("SchAllUch"));

    // The other windows and workstations hear of it before anything else can fail.
    if (request.saveMode == 2) {
        NotifyDataChanged(17, request.warehouses, 0, day, day, flags);
    } else {
        NotifyDataChanged(19, request.warehouses, 0, day, day, flags);
        if (affectsGoods)
            NotifyDataChanged(13, request.warehouses, 0, 0, 0, 0);
        NotifyDataChanged(18, request.warehouses, 0, day, day, page == PageAssembly ? flags | 0x300000 : flags);
        if (page == PageIncoming && state.ReturnInvoiceId > 0) {
            state.ReturnInvoiceId = 0;
            NotifyDataChanged(21, request.warehouses, 0, day, day, 0x4003A0);
        }
    }
    if (affectsGoods)
        NotifyDataChanged(13, request.warehouses, 1, 0, 0, 0);
    if (request.saveMode == 1 && request.transferTarget > 0) {
        const QList<int> target{request.transferTarget};
        const quint32 moved = (flags | 0x100000) ^ (request.tag == SaveTagTransferConsume ? 0 : 0x200000);
        NotifyDataChanged(19, target, 0, day, day, moved);
        NotifyDataChanged(13, target, 0, 0, 0, 0);
        NotifyDataChanged(18, target, 0, day, day, moved);
        NotifyDataChanged(13, target, 1, 0, 0, 0);
    }

    // The window's state: in correction of the stored document or ready for a new one.
    const int corrAfterSave = entry.settings.windowInt(QStringLiteral("CorrAfterSave"));
    const bool stayInCorrection = (corrAfterSave == 1 || corrAfterSave == 10 + page) && request.saveMode != 2;
    state.CorrWasReturn = request.asReturn;
    state.CorrDocDate = date;
    state.CorrWasAccounted = h.accounted;
    state.CorrWasPaid = request.paymentMark == 6;
    state.TestFact = state.TestFree = true;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    if (mrl::data::Field *fact = lines.findField(QStringLiteral("TEST_FACT"))) {
        mrl::data::Field *free = lines.findField(QStringLiteral("TEST_SVOB"));
        const bool wasUpdating = entry.doc.UpdatingLine;
        entry.doc.UpdatingLine = true;
        for (lines.first(); !lines.eof(); lines.next()) {
            if (fact->asBoolean() && (!free || free->asBoolean()))
                continue;
            lines.edit();
            fact->setValue(true);
            if (free)
                free->setValue(true);
            lines.post();
        }
        entry.doc.UpdatingLine = wasUpdating;
        lines.first();
    }
    state.Saved = true;

    // The writes the save procedure does not make; a failure leaves the page
    // correcting the stored document and says what was not done.
    try {
        writeLinePoints(db, entry, page, id, request);
        runAfterSave(db, entry, page, id, request);
    } catch (const mrl::Error &e) {
        state.DocId = id;
        ErrorEntry(QStringLiteral("Документ сохранен, но дополнительные данные не записаны: ") + e.message());
        return;
    }
    state.DocId = stayInCorrection ? id : -1;

    // What the user is told or asked.
    if (request.enterPayment) {
        if (AskFunctionAllowed(QStringLiteral("N116")) && EntryServices().payments)
            EntryServices().payments->EnterPaymentFor(entry, page, id);
        return;
    }
    QString message = QString::fromUtf8(kSavedText);
    if (stayInCorrection)
        message += QStringLiteral(" Вы находитесь в режиме коррекции.");
    if (entry.settings.pageBool(QStringLiteral("CAS"), page))
        InformEntry(message);
    else
        hooks.statusNotice(message, true);
}

} // namespace tvrx
