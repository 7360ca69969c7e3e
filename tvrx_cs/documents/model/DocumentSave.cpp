/*
 * Turns the document held in an entry page into stored documents, together with the dialogue that
 * goes with a refused save. SaveDocument picks a save variant and hands its tag to SaveDocum,
 * which runs the checks of PrepareSave and then chooses between a plain save, a save in parts and
 * a division by free stock. All three go through storeTogether, which builds staging and save
 * calls from what the page shows, sends them as one batch, and on a refusal lets the user's answer
 * change the page or the request before building the batch again. The page's lines, header and
 * TPageState are the shared state: they are read afresh on each attempt, so a part must be on the
 * page before its calls are built. afterStored then runs outside that batch, sending notices,
 * writing follow-up data and settling whether the page goes on correcting the stored document.
 */
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/ShipmentReceipt.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/SplitSave.h"
#include "tvrx_cs/documents/model/FreeStockSplit.h"

#include "tvrx_cs/documents/model/DocAdditionalInfo.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/SaveFollowUps.h"
#include "tvrx_cs/documents/model/SaveLineFloors.h"
#include "tvrx_cs/documents/model/StockTests.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include "client/AccountingEntries.h"
#include "client/AccountingLink.h"
#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Procedure.h"

#include <cmath>

namespace tvrx {

namespace {

// The base number of attempts in storeTogether, which adds one for each staged line of the batch.
// A document of three lines therefore gets up to eight attempts, enough to let every line through
// once and still answer other questions.
constexpr int kMaxRetries = 5;

// The policy (TstZapRshDenied) and the quantity format are passed in as arguments, so the wording
// itself stays with ShortageResultText and is the same wherever it is used with them.
QString shortageMessage(int code, const mrl::db::ProcResult &result, double quantity)
{
    return ShortageResultText(code, result, quantity, TstZapRshDenied(), DocQuantityText);
}

// Both the list and the kind are wrapped in commas, so only a whole entry matches: kind "5" is
// found in "1,5,7" but not in "15,25". Only the kind is trimmed, so an entry written with a space
// after its comma does not match. A blank list holds nothing.
bool kindInSaveList(const QString &list, const QString &kind)
{
    return !list.trimmed().isEmpty() &&
           (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + kind.trimmed() + QLatin1Char(','));
}

// @autopodbor: how the server picks batches and generates them; NULL for neither.
QVariant batchPickParam(const TDocEntryModel &entry, int page, const QString &operationKind)
{
    // An invalid QVariant stands for NULL here, so pick stays NULL unless a rule below sets it.
    // The batch picking of AutoSaveParty counts only while ShowASP is off, and an operation kind
    // listed in Podbor8 overrides the method chosen in MethodParty.
    const TInpDocSettings &set = entry.settings;
    QVariant pick;
    if (set.windowBool(QStringLiteral("AutoSaveParty")) && !set.windowBool(QStringLiteral("ShowASP")))
        pick = kindInSaveList(set.windowText(QStringLiteral("Podbor8")), operationKind)
                   ? 8
                   : BatchMethodCode(set.windowInt(QStringLiteral("MethodParty")));
    const int genPartSrv = set.windowInt(QStringLiteral("GenPartSrv"));
    const bool generate = set.windowBool(QStringLiteral("AutoGenParty"));
    // The incoming page drops whatever was picked above, since the value there says only whether
    // batches are generated: 1 or NULL. On the assembly page generation is added on top of the
    // method, so method setting 0, which is code 2, becomes 1002, and no method at all, whose
    // toInt is 0, becomes 1000.
    if (page == PageIncoming)
        pick = genPartSrv > 0 && generate ? QVariant(1) : QVariant();
    else if (page == PageAssembly && genPartSrv == 2 && generate)
        pick = pick.toInt() + 1000;
    return pick;
}

// @test_zap: the minimum-stock and on-date tests asked of the server.
int stockTestParam(const TDocEntryModel &entry, int page)
{
    // A sum of independent flags: 1 and 2 for the two stock tests, four times the absolute
    // CheckOstOnDate, and 16 for bills. With the first two set and CheckOstOnDate at -1 the result
    // is 1 + 2 + 4 = 7, and on a bill under TstZapSchDenied 23. The sign of the setting is dropped
    // here, though ShortageAnswerButtons is given it as it stands.
    int bits = 0;
    if (TstZapRshDenied())
        bits += 1;
    if (entry.settings.windowBool(QStringLiteral("NoPeremTvrZap")))
        bits += 2;
    bits += 4 * std::abs(entry.settings.windowInt(QStringLiteral("CheckOstOnDate")));
    if (page == PageBill && TstZapSchDenied())
        bits += 16;
    return bits;
}

// Builds the parameters of both save procedures from the page as it stands at the call, so a part
// of a divided document must be shown first. Staging is either a ready number or a reference to
// the output of an earlier call in the same batch. The lines' cursor is moved and ends behind the
// last line, so callers must position it again before using a current line.
mrl::db::Params saveParams(TDocEntryModel &entry, int page, const QVariant &staging, const TSaveRequest &request)
{
    const TPageHeader &h = entry.header(page);
    TDocValues &v = entry.doc.values(page);
    const TPageState &s = entry.doc.state(page);
    const TInpDocSettings &set = entry.settings;
    const bool incoming = page == PageIncoming || page == PageAssembly;
    const bool bill = page == PageBill;
    const QString number = h.number.trimmed();
    const QString operationKind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind);
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // The document's currency is that of its first line; with no lines it is an empty string. The
    // lines after the first are not compared with it.
    lines.first();
    const QString currency = lines.eof() ? QString() : LineFieldText(lines, "codvalut").trimmed().toUpper();
    // Several values are packed or derived. The number goes through double to int, so "12.7" is
    // sent as 12, and an empty one as NULL. prcnt_por holds both tax rates together and prcn2_por
    // the second alone: rates 10 and 5 give 15 and 5. is_nalprod joins the sales tax flag with the
    // digits: tax on with 2 and 2 digits is 3 + 8 + 128 = 139. Sender and recipient change places
    // on the incoming and assembly pages, so that my_organiz is always our side of the page.
    mrl::db::Params p{{"unicum_tmp", staging},
                      {"type_doc", PageLetter(page)},
                      {"date_p_por", h.date},
                      {"dopn_schet", h.suffix},
                      {"n_plat_por", number.isEmpty() ? QVariant() : QVariant(int(number.toDouble()))},
                      // The register's code, never a name: the save is refused without one.
                      {"brieforg", v.OrgCode.isEmpty() ? QVariant() : QVariant(v.OrgCode)},
                      {"organiznkl", incoming ? h.sender : h.recipient},
                      {"my_organiz", incoming ? h.recipient : h.sender},
                      {"stnd_uchet", h.accounted},
                      {"not_nal", h.cash},
                      {"valutroubl", h.inRoubles},
                      {"cod_valut", currency},
                      {"nalog_por", v.Tax1Name},
                      {"nalg2_por", v.Tax2Name},
                      {"prcnt_por", double(v.Tax1Rate + v.Tax2Rate)},
                      {"prcn2_por", double(v.Tax2Rate)},
                      {"is_nalprod", (v.SalesTaxOn ? 3 : 2) + 4 * v.RubDigits + 64 * v.ValDigits},
                      {"nds_torgn_n", v.TradeVatMode < 0 ? QVariant() : QVariant(v.TradeVatMode)},
                      {"family", Config().userName},
                      {"primech_nc", h.note.section(QLatin1Char('\n'), 0, 0)},
                      // The whole note goes with the document, in its transaction.
                      {"primech_po", h.note.trimmed().isEmpty() ? QVariant() : QVariant(h.note)},
                      {"contrldate", h.controlTerm},
                      {"skip_test", s.DocId > 0 || number.isEmpty()},
                      {"sclad", request.commonWarehouse > 0 ? QVariant(request.commonWarehouse) : QVariant()},
                      {"oplata_sch", request.paymentMark == 6},
                      {"vozvrat_pr", request.asReturn},
                      {"otmetka", request.keepMark},
                      {"vid_doc", operationKind},
                      {"contr_por", entry.doc.comboText(page, TGoodsDocument::ComboText::Contract)},
                      {"l_cp1_plat", entry.doc.comboText(page, TGoodsDocument::ComboText::WhereLearned)},
                      {"l_cp2_plat", h.info},
                      {"id_perem", request.transferTarget},
                      {"rash_perem", request.consume},
                      {"zach_vzv", request.returnInvoiceId > 0 ? QVariant(request.returnInvoiceId)
                                   : request.offsetByGoods ? QVariant(-1) : QVariant()},
                      {"autopodbor", batchPickParam(entry, page, operationKind)},
                      {"test_zap", stockTestParam(entry, page)},
                      {"multi_s", 0},
                      {"need_arc", s.DocId > 0 || request.billReplaced > 0 || request.keepArchive < 0 ? request.keepArchive : 0},
                      // An invoice made from a bill names the bill, whose reserve it releases.
                      {"corr_unicum", s.DocId > 0              ? QVariant(s.DocId)
                                      : request.billReplaced > 0 ? QVariant(request.billReplaced)
                                                                 : QVariant()},
                      {"corr_version", s.DocId > 0 && s.CorrVersion > 0 ? QVariant(s.CorrVersion) : QVariant()}};
    // An archived bill the document was made from is marked paid in the save's transaction.
    if (bill && ProgramSettings().registers.OplArc && s.ArcLoadState >= 1 && s.SourceDocId > 0 && request.saveMode != 2)
        p.insert(QStringLiteral("paid_arc_bill"), s.SourceDocId);
    // A new document loaded live from a bill takes the bill's author as its marker.
    if (!bill && s.DocId <= 0 && s.ArcLoadState < 0 && s.SourceDocId > 0 && set.windowBool(QStringLiteral("AutorSch2WhoOtmet")))
        p.insert(QStringLiteral("author_bill"), s.SourceDocId);
    // The requisites and the additional information go with the document, in its transaction.
    SetRequisiteProcParams(v, p);
    // The tax regime is put in after SetRequisiteProcParams; insert replaces a value already held
    // under the same key, so the page's TaxRegime is the one that counts.
    p.insert(QStringLiteral("NLG_REG"), v.TaxRegime);
    SetAdditionalInfoParams(v.AdditionalInfo, request.paymentMark == 6, h.date, p);
    if (request.saveMode == 2) {
        // This must come after the map is built, because it takes entries out again. The archive
        // save goes to INS_ARC_NAKL, without transfer, return offset, batch picking or stock
        // tests, and its need_arc is a plain yes or no: -1 and 1 both become true.
        for (const char *name : {"id_perem", "rash_perem", "zach_vzv", "autopodbor", "test_zap"})
            p.remove(QString::fromLatin1(name));
        p.insert(QStringLiteral("need_arc"), request.keepArchive != 0);
    }
    if (bill) {
        // A bill refers to itself by its own number and suffix, "15" and "/2" giving "15/2",
        // unless FRS or MaxFas is on, when the typed h.byBill is sent instead.
        p.insert(QStringLiteral("numschetpl"), set.windowBool(QStringLiteral("FRS")) || set.windowBool(QStringLiteral("MaxFas"))
                                                   ? h.byBill
                                                   : number + h.suffix);
        // The account goes with a bill only when ShowBuhSch is on, or in special mode when the
        // director field contains a plus sign. Otherwise NULL is sent and the text in h.account is
        // left out.
        const bool account = (entry.env.specialMode && h.director.contains(QLatin1Char('+'))) ||
                             set.windowBool(QStringLiteral("ShowBuhSch"));
        p.insert(QStringLiteral("buhschetpl"), account ? QVariant(h.account.trimmed()) : QVariant());
        p.insert(QStringLiteral("DIRCT_POR"), h.director);
        p.insert(QStringLiteral("FINDIR_POR"), h.accountant);
    } else {
        p.insert(QStringLiteral("cherz_kogo"), h.throughWhom);
        p.insert(QStringLiteral("osnovanie"), h.basis);
        p.insert(QStringLiteral("numschetpl"), h.byBill);
        p.insert(QStringLiteral("buhschetpl"), h.account);
    }
    // The totals are summed from the lines on the page at this moment, so each part of a divided
    // document carries its own totals and not those of the whole. An empty page gives three zeros.
    double sum = 0, sumVal = 0, sumRozn = 0;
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

// False, after saying why, when one of the first Count calls (the staging
// calls of a batch) was refused.
bool stagingStood(const std::vector<mrl::db::ProcResult> &results, int count)
{
    // Count bounds the check to the staging calls, so answers of later calls in the same vector
    // are not read as staging answers. The first non-zero answer ends it, and answer 2 is the one
    // that names an article missing from the catalogue.
    for (int i = 0; i < count; ++i) {
        const mrl::db::ProcResult &r = results[std::size_t(i)];
        if (r.returnValue == 2)
            ErrorEntry(ArticleNotInCatalogText(r.output(QStringLiteral("cod_artic")).toString()));
        if (r.returnValue != 0)
            return false;
    }
    return true;
}

// The staging id of Lines staged on their own (0: refused, and said).
int stageLines(mrl::db::Database &db, const QList<srv::TStagingLine> &lines)
{
    const QList<mrl::db::ProcCall> calls = srv::StagingCalls(lines);
    if (calls.isEmpty())
        return 0;
    // This batch holds staging calls alone, so every result is checked, and the staging id is the
    // output of the last one. The early return above keeps results.back() from being used on an
    // empty vector.
    const std::vector<mrl::db::ProcResult> results = mrl::db::callProcedures(db, calls);
    return stagingStood(results, int(results.size())) ? results.back().output(QStringLiteral("unicum_num")).toInt() : 0;
}

// How many documents a transfer stores beside its own: its receipt and
// what it spends there, under the ids just below it.
int transferCompanionCount(const TSaveRequest &request)
{
    // Only save mode 1 with a real target warehouse has companions. The plain transfer stores its
    // receipt beside itself, and the consuming one also the document that spends the goods there,
    // which makes two.
    if (request.saveMode != 1 || request.transferTarget <= 0)
        return 0;
    return request.tag == SaveTagTransferConsume ? 2 : 1;
}

// The documents a transfer stores beside Id.
QList<int> transferCompanions(int id, const TSaveRequest &request)
{
    QList<int> ids;
    // A consuming transfer stored as 500 gives 499 and 498, a plain one 499 alone. An id of 0 or
    // below gives an empty list, which matters because splitOnServer answers -1 when the document
    // was replaced by its parts.
    if (id > 0)
        for (int n = 1; n <= transferCompanionCount(request); ++n)
            ids << id - n;
    return ids;
}

// The points and marks of the page's lines that have any.
QVariantList linePointRows(TDocEntryModel &entry, int page)
{
    // A line is taken when at least one of BALLS1 to BALLS4 is not null or OS_OTM has text; the
    // other points of such a line go as NULL. A missing BALLS column reads the same as a null one,
    // so pages without these columns yield no rows. The cursor is put back on the first line at
    // the end.
    mrl::data::DataSet &lines = entry.doc.lines(page);
    QVariantList rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        QVariantMap row;
        bool any = false;
        for (int n = 1; n <= 4; ++n) {
            const mrl::data::Field *balls = lines.findField(QStringLiteral("BALLS%1").arg(n));
            const QVariant v = balls && !balls->isNull() ? balls->value() : QVariant();
            any = any || !v.isNull();
            row.insert(QStringLiteral("b%1").arg(n), v);
        }
        const QString mark = LineFieldText(lines, "OS_OTM");
        if (!any && mark.isEmpty())
            continue;
        row.insert(QStringLiteral("os_otm"), mark);
        row.insert(QStringLiteral("name_predm"), LineFieldText(lines, "NAME_PREDM"));
        row.insert(QStringLiteral("partia"), LineFieldText(lines, "PARTIA"));
        row.insert(QStringLiteral("id_sclad"), int(LineFieldNumber(lines, "ID_SCLAD")));
        const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
        // The key is left out, not sent empty, when the line has no expiry date, because asDate on
        // a null field would pass on a date nobody entered.
        if (expiry && !expiry->isNull())
            row.insert(QStringLiteral("srok"), expiry->asDate());
        rows << row;
    }
    lines.first();
    return rows;
}

// The counterpart of linePointsCall for a document already stored: here the id is a known number
// and the call runs on its own, outside the save's batch. With no marked lines the database is not
// called at all.
void writeLinePoints(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request)
{
    const QVariantList rows = linePointRows(entry, page);
    if (rows.isEmpty())
        return;
    mrl::db::callProcedure(db, QStringLiteral("I_SET_LINE_POINTS"),
                           {{"archive", request.saveMode == 2},
                            {"docs", QVariantList()},
                            {"unicum_num", id},
                            {"companions", transferCompanionCount(request)},
                            {"companion_sclad", request.transferTarget},
                            {"lines", rows}});
}

// The checks are ordered so that the user is asked only when the procedure would really run: not
// for archive saves, not without a setting, and not when a condition or the installation test
// fails.
void runAfterSave(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request)
{
    if (request.saveMode == 2)
        return;
    const QString action = entry.settings.pageText(QStringLiteral("ActionAfterSave"), page).trimmed();
    if (action.isEmpty())
        return;
    const TPageState &state = entry.doc.state(page);
    // The row version was recorded from the save's answer just before, so a version above 1 tells
    // that the stored document had been saved earlier. With ActionOnlyAfterCorr on, a first save
    // with version 1 ends here.
    const bool wasCorrection = state.CorrVersion > 1;
    if (!wasCorrection && entry.settings.pageBool(QStringLiteral("ActionOnlyAfterCorr"), page))
        return;
    if (request.saveMode != 1 && entry.settings.pageInt(QStringLiteral("ActionOnlyAfterPerem"), page) != 0)
        return;
    // Only a procedure of ours runs; a site name that is not one counts as absent.
    if (!mrl::db::procedureInstalled(QStringLiteral("AFTER_SAVE")))
        return;
    // The setting's text doubles as the question put to the user. The value NO, in either letter
    // case, means run without asking. The text never chooses the procedure, which is AFTER_SAVE in
    // each case.
    if (action.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0 &&
        AskEntry({action, TPromptKind::Confirmation, {AnswerOk, AnswerNo}}) == AnswerNo)
        return;
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("AFTER_SAVE"), {{"unicum_num", id}, {"type_doc", PageLetter(page)}});
    // The answer is the first cell of the first row. No result set, no rows or an empty row all
    // count as an empty text, and then nothing is said and no form is armed.
    const bool answered = !r.resultSets.empty() && r.resultSet().rowCount() > 0 && !r.resultSet().rows[0].isEmpty();
    const QString text = answered ? r.resultSet().rows[0].first().toString().trimmed() : QString();
    if (text == QLatin1String("*")) {
        // the site's procedure arms the second form for one print after this save
        const QString second = entry.settings.pageText(QStringLiteral("Path2Form"), page);
        // The first character of the setting is replaced by an exclamation mark and up to 50
        // characters after it are kept, so "-second" becomes "!second". An empty setting becomes a
        // lone "!".
        entry.settings.setPageValue(QStringLiteral("Path2Form"), page, QStringLiteral("!") + second.mid(1, 50));
    } else if (!text.isEmpty()) {
        InformEntry(text);
    }
}

} // namespace

// Gives other code the same header values a save would send, without storing anything. Staging id
// 0 and a default request stand in for the real ones, so the parameters that depend on the chosen
// save variant have their default values. The page's line cursor is moved, as in a save.
mrl::db::Params DocumentHeaderParams(TDocEntryModel &entry, int page)
{
    return saveParams(entry, page, 0, {});
}

// Stages the lines outside a save and returns the staging id, or 0 when the page has no lines or a
// staging call is refused. The lines are converted by the same StagingLinesOf as in a save, so
// both see equal prices and taxes.
int StageLinesForDiscount(mrl::db::Database &db, TDocEntryModel &entry, int page)
{
    const TPageState &state = entry.doc.state(page);
    return stageLines(db, StagingLinesOf(entry.doc.lines(page), page, state, entry.doc.values(page).SalesTaxOn));
}

// Converts each page line into the server's form: the page holds a price before mark-up and taxes,
// the server receives the full price per unit. The result depends on the page's test switches and
// on the request's payment mark and keepMark, so it has to be rebuilt after an answer changes any
// of them. The cursor ends behind the last line.
QList<srv::TStagingLine> StagingLinesOf(mrl::data::DataSet &lines, int page, const TPageState &state, bool salesTaxOn,
                                        const TSaveRequest &request)
{
    QList<srv::TStagingLine> staged;
    for (lines.first(); !lines.eof(); lines.next()) {
        srv::TStagingLine l;
        l.number = int(LineFieldNumber(lines, "NUM_PREDM"));
        l.article = LineFieldText(lines, "NAME_PREDM");
        l.requested = LineFieldNumber(lines, "TREB_PREDM");
        const double q = LineFieldNumber(lines, "KOLC_PREDM");
        // On the assembly page the sign of the quantity decides the direction: a negative line is
        // goods issued, any other is goods received. The quantity keeps its sign, while the sums
        // of an issued line are turned round below, so a sum of -440 is staged as 440.
        const bool issued = page == PageAssembly && q < 0;
        l.kind = page == PageAssembly ? (q < 0 ? QStringLiteral("Р") : QStringLiteral("П")) : PageLetter(page);
        l.quantity = q;
        const double markup = 1 + LineFieldNumber(lines, "Nacenka") / 100;
        const double tax = LineFieldNumber(lines, "nalogMONEY"), taxVal = LineFieldNumber(lines, "NALOGVALUT");
        const double rates = LineFieldNumber(lines, "NALOG1_PROC") + LineFieldNumber(lines, "NALOG2_PROC");
        double perUnit = 0, perUnitVal = 0;
        // The line's tax money is spread over its quantity only when the two rates together are
        // positive; otherwise nothing is added to the price. The test for a zero quantity protects
        // the division. As a worked case, price 100, mark-up 10, quantity 4 and tax 88 give 100 *
        // 1.1 + 88 / 4 = 132.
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
                // With a sales rate of 0 or below there is no sales tax money to spread, but the
                // other tax per unit is scaled by 100 / (100 + rate). At a rate of -5, tax 88 and
                // quantity 4, 22 grows by 22 * (100 / 95 - 1) = 1.158 to 23.158. At a rate of 0
                // the factor is 0 and nothing is added.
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
        // The sign of a staged tax does not come from its amount but from its rate, so the server
        // can tell a negative rate from the tax alone. Tax -88 from an issued line at 20 percent
        // is staged as 88, and at -20 percent as -88. The sales tax follows its own rate in the
        // same way.
        const double sign = rates < 0 ? -1 : 1;
        l.tax = std::abs(tax) * sign;
        l.currencyTax = std::abs(taxVal) * sign;
        const double salesSign = salesRate < 0 ? -1 : 1;
        l.salesTax = std::abs(LineFieldNumber(lines, "NAL_PR_RUB")) * salesSign;
        l.currencySalesTax = std::abs(LineFieldNumber(lines, "NAL_PR_VAL")) * salesSign;
        l.retailSum = std::abs(LineFieldNumber(lines, "SUM_ROZN"));
        l.lot = LineFieldText(lines, "PARTIA");
        const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
        // The expiry travels as text in day, month, year order. A null or missing field leaves the
        // text empty.
        if (expiry && !expiry->isNull())
            l.expiry = expiry->asDate().toString(QStringLiteral("dd.MM.yyyy"));
        l.warehouse = int(LineFieldNumber(lines, "ID_SCLAD"));
        const mrl::data::Field *fact = lines.findField(QStringLiteral("TEST_FACT"));
        const mrl::data::Field *free = lines.findField(QStringLiteral("TEST_SVOB"));
        // A test is asked for only when the page's switch and the line's own field both say so,
        // and a missing field means no test. These are the two levers a retry uses: letLineThrough
        // clears the field of one line, and an answer for the whole page clears the switch.
        l.testFact = state.TestFact && fact && fact->asBoolean();
        l.testFree = state.TestFree && free && free->asBoolean();
        l.paid = request.paymentMark == 6;
        l.keepMark = request.keepMark;
        staged << l;
    }
    return staged;
}

// Tells whether any stored movement of the document is still referred to by a storage cell record.
// Without the CellLogBook table the answer is false, even if TMP_Cells exists. Past that test the
// list of conditions cannot be empty, as CellLogBook either adds its own or throws, so the
// brackets in the query always hold something.
bool StorageCellsHeld(mrl::db::Database &db, int docId)
{
    const mrl::db::Catalogue catalogue = db.catalogue();
    if (!catalogue.tableExists(QStringLiteral("CellLogBook")))
        return false;
    QStringList held;
    for (const QString &table : {QStringLiteral("CellLogBook"), QStringLiteral("TMP_Cells")}) {
        if (!catalogue.tableExists(table))
            continue;
        // A table of the cell program without the record column is said, not read past.
        if (!catalogue.columnExists(table, QStringLiteral("RecNo")))
            throw mrl::Error(QStringLiteral("В таблице %1 нет поля RecNo: распределение по местам хранения не проверить").arg(table));
        held << QStringLiteral("EXISTS (SELECT 1 FROM %1 c WHERE c.RecNo = m.RECNO)").arg(table);
    }
    return db.scalar(QStringLiteral("SELECT 1 FROM SCL_MOVE m WHERE m.UNICUM_NUM = :u AND (%1)").arg(held.join(QStringLiteral(" OR "))),
                     {{"u", docId}})
        .isValid();
}

// Translates the MethodParty setting into the server's method code, which is numbered differently:
// 0 becomes 2, 6 becomes 5, and 1, 3, 7, 8 and 9 stay as they are. All other values, 2 and 5 among
// them, fall to 4, so an unknown setting still names a method.
int BatchMethodCode(int method)
{
    switch (method) {
    case 0:
        return 2;
    case 1:
    case 3:
    case 7:
    case 8:
    case 9:
        return method;
    case 6:
        return 5;
    default:
        return 4;
    }
}

// Offers to go on only when the policy and the user's rights allow this shortage to pass. A line
// already let through once and refused again gets the cancel button alone, as another yes would
// change nothing and only use up the attempts.
QList<int> ShortageAnswerButtons(int code, const TSaveAnswerContext &context)
{
    const srv::TShortagePolicy policy{context.allowMinus, context.allowSchetMinus, context.checkOstOnDate,
                                      context.page == PageBill};
    const bool mayPass = !context.lineLetThrough &&
                         srv::ShortageMayPass(code, policy, [](const QString &f) { return !EntryFunctionDenied(f); });
    if (mayPass)
        return {AnswerYes, AnswerCancel, AnswerAll};
    return {AnswerCancel};
}

// Turns one refused save into an instruction for storeTogether: says or asks what is needed and
// returns the action. It changes neither page nor database; the line number, factTest and
// focusNumber in the answer tell the caller where to act.
TSaveAnswer AnswerSaveResult(const mrl::db::ProcResult &result, const TSaveAnswerContext &context)
{
    const int code = result.returnValue;
    const int line = result.output(QStringLiteral("num_predmt")).toInt();
    TSaveAnswer stop;
    stop.line = line;
    if (IsShortageCode(code)) {
        const int answer = AskEntry({shortageMessage(code, result, context.quantity),
                                     IsFreeShortageCode(code) ? TPromptKind::Warning : TPromptKind::Error,
                                     ShortageAnswerButtons(code, context)});
        TSaveAnswer a;
        a.line = code == kRemovalNegativeOnDate ? 1 : line;
        a.factTest = IsFactShortageCode(code);
        a.action = answer == AnswerYes   ? TSaveAnswer::RetryLineUntested
                   : answer == AnswerAll ? TSaveAnswer::RetryPageUntested
                                         : TSaveAnswer::Stop;
        return a;
    }
    // These answers mean that the document was written and only its payment was not, so they are
    // reported as stored after a warning. storeTogether accepts that only from the last document
    // of a batch.
    if (code >= 43 && code <= 49) {
        WarnEntry(PaymentNotCreatedText);
        return {TSaveAnswer::Stored, 0};
    }
    switch (code) {
    case srv::SaveOk:
        return {TSaveAnswer::Stored, 0};
    case srv::SaveNumberExists: {
        // Which right is asked depends on the page: up to PageBill NumNotUnic, above it
        // NumNotUnicPrh. With the right, a yes repeats the save without the number test; without
        // it the user only reads the warning. Any other way out stops the save and asks for the
        // focus on the number field.
        const bool mayContinue =
            !EntryFunctionDenied(context.page <= PageBill ? QStringLiteral("NumNotUnic") : QStringLiteral("NumNotUnicPrh"));
        if (mayContinue) {
            if (AskEntry({DuplicateDocNumberQuestion, TPromptKind::Confirmation,
                          {AnswerYes, AnswerCancel}}) == AnswerYes)
                return {TSaveAnswer::RetrySkippingNumberTest, 0};
        } else {
            WarnEntry(DuplicateDocNumberText);
        }
        return {TSaveAnswer::Stop, 0, false, true};
    }
    case srv::SaveNumberRefused:
        // Only an empty number has a message here. In either case the save stops and the focus
        // goes to the number field.
        if (context.numberEmpty)
            WarnEntry(NoDocNumberText);
        return {TSaveAnswer::Stop, 0, false, true};
    case srv::SaveArticleUnknown:
        ErrorEntry(ArticleNotInCatalogText(result.output(QStringLiteral("name_predm")).toString()));
        return stop;
    case srv::SaveOtherSupplierInTarget:
        WarnEntry(OtherSupplierInTargetText(result));
        return stop;
    // Answer 20 is handled like a missing old document: on yes the page's content is stored as a
    // new document instead of a correction.
    case srv::SaveOldDocumentMissing:
    case 20:
        return AskEntry({OldDocumentMissingQuestion, TPromptKind::Warning,
                         {AnswerYes, AnswerCancel}}) == AnswerYes
            ? TSaveAnswer{TSaveAnswer::RetryAsNew, 0}
            : TSaveAnswer{};
    case srv::SaveChangedSinceLoaded:
        // Saving over it would lose the other workstation's correction.
        return AskEntry({ChangedSinceLoadedQuestion,
                         TPromptKind::Warning, {AnswerYes, AnswerCancel}}) == AnswerYes
            ? TSaveAnswer{TSaveAnswer::Reload, 0}
            : TSaveAnswer{};
    case srv::SaveBelowPaid:
        WarnEntry(BelowPaidText(result));
        return stop;
    case srv::SaveDuplicateGoods:
        WarnEntry(DuplicateGoodsText(result));
        // For this answer the line to show comes in the kolc_predm output, which otherwise carries
        // a quantity, and not in num_predmt.
        return {TSaveAnswer::Stop, result.output(QStringLiteral("kolc_predm")).toInt()};
    default:
        ErrorEntry(SaveFailedText(code));
        return {};
    }
}

// The path behind the save button. It runs the button's checks, then batch picking and printing,
// and only then chooses the variant, so what is printed already has the picked batches. True comes
// back only when SaveDocum stored the document.
bool TServerDocumentSaver::SaveDocument(TDocEntryModel &entry, int page)
{
    if (!SaveButtonChecks(entry, page))
        return false;
    if (hooks.pickBatchesByWarehouses && BatchesByWarehousesBeforeSave(entry, page))
        hooks.pickBatchesByWarehouses(page);
    // The print happens before any variant is chosen, so it has already been made even if the user
    // cancels the save afterwards.
    if (const QString file = entry.settings.pageText(QStringLiteral("PrnBeforeSave"), page).trimmed();
        !file.isEmpty() && hooks.printBeforeSave)
        hooks.printBeforeSave(page, file);
    const TSaveMenuState menu = SaveMenuStateFor(entry, page);
    const TSaveChoice choice = ChooseDefaultSave(entry, page, menu, entry.env.saveModePerem);
    int tag = 0;
    switch (choice.action) {
    case TSaveChoice::Click:
        tag = choice.tag;
        break;
    case TSaveChoice::Popup:
        tag = hooks.chooseFromMenu ? hooks.chooseFromMenu(menu) : 0;
        // The menu hook is not taken at its word: a tag with no position in the menu, or one whose
        // entry is disabled, ends the save. A tag of 0 means nothing was chosen and fails the
        // final test on the return line.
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

// Runs one save variant from the checks to the follow-up work. The return value is about storing:
// once the batch stands, trouble in the later steps is shown to the user but the answer stays
// true, so a caller does not take the document for unsaved.
bool TServerDocumentSaver::SaveDocum(TDocEntryModel &entry, int page, int tag)
{
    TPageHeader &h = entry.header(page);
    // The date must match the day, month and four-digit year pattern as a real calendar date, so
    // "31.02.2020" is refused. Later steps parse the same text again with the same pattern and
    // rely on this test.
    if (!QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy")).isValid()) {
        WarnEntry(QStringLiteral("Неверная дата документа"));
        return false;
    }
    // store appends the id a correction replaces, and afterStored both announces the list to the
    // accounting side and reads it as the sign of a correction. Ids left from the previous save
    // would make a new document look like one.
    entry.ReplacedIds.clear();
    TSaveCheckHooks checkHooks;
    checkHooks.selectTransferWarehouse = hooks.selectTransferWarehouse;
    checkHooks.setAccountingPrices = hooks.setAccountingPrices;
    checkHooks.writePricesToGoodsBook = hooks.writePricesToGoodsBook;
    checkHooks.roundQuantities = hooks.roundQuantities;
    checkHooks.pickAllLots = hooks.pickAllLots;
    checkHooks.mergeAllLots = hooks.mergeAllLots;
    mrl::db::Database db = m_database();
    if (db.isNull())
        throw mrl::Error(QStringLiteral("Нет соединения с базой данных"));
    checkHooks.confirmDistribution = hooks.confirmDistribution;
    checkHooks.openTaxes = hooks.openTaxes;
    checkHooks.openAdditionalCosts = hooks.openAdditionalCosts;
    checkHooks.generateLot = hooks.generateLot;
    checkHooks.askBillReserve = hooks.askBillReserve;
    checkHooks.siteProcedureInstalled = [](const QString &name) { return mrl::db::procedureInstalled(name); };
    checkHooks.saveCancelled = [this] { hooks.statusNotice(QString::fromUtf8(kSaveCancelledText), false); };
    // The connection is captured by value, and the lambda is mutable because StorageCellsHeld
    // takes a non-const reference. The hook thus works on its own handle and does not depend on
    // the local variable.
    checkHooks.storageCellsHeld = [db](int docId) mutable { return StorageCellsHeld(db, docId); };
    checkHooks.goodsBookHasColumn = [db](const QString &column) {
        return db.catalogue().columnExists(QStringLiteral("SCL_ARTC"), column);
    };
    // Returns -1 when there is no warehouse of that name or its id is null, so a caller can tell
    // absence from a real id.
    checkHooks.freeWarehouseId = [db]() mutable {
        const QVariant id = db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n"),
                                      {{"n", QStringLiteral("Свободный")}});
        return id.isValid() && !id.isNull() ? id.toInt() : -1;
    };
    // This context, like the page and the connection, is captured by reference in the hooks below.
    // They may be used only while SaveDocum is running, which covers saveByFreeStock too, as it is
    // called from here and runs the checks a second time.
    TPriceFloorContext floors;
    floors.denied = [](const QString &code) { return EntryFunctionDenied(code); };
    floors.accounted = h.accounted;
    floors.correcting = entry.doc.state(page).DocId > 0;
    checkHooks.priceFloors = [&](mrl::data::DataSet &lines, TPriceFloorState &state) {
        return CheckLinePriceFloors(entry, page, lines, db, state, floors);
    };
    checkHooks.payerRoundsQuantities = [&](int p) {
        return db.scalar(QStringLiteral("SELECT DOP3 FROM _PARTNER_PL WHERE N_USER = :u"),
                         {{"u", entry.doc.values(p).OrgCode}})
                   .toString()
                   .trimmed() == QLatin1String("1");
    };
    // An empty result means that the checks or the user stopped the save, and nothing has been
    // sent to the save procedures yet. PrepareSave may change the page through its hooks, so
    // everything that reads the lines for storing comes after it.
    std::optional<TSaveRequest> request = PrepareSave(entry, page, tag, checkHooks);
    if (!request)
        return false;
    entry.doc.state(page).SavedNumbers.clear();
    if (FreeStockSplitApplies(entry, page)) {
        // The snapshot is taken before the balances are refreshed and the lines divided, because
        // saveByFreeStock puts it back when nothing gets stored. If there turns out to be no first
        // part, the code goes on with the ordinary save.
        const TLinesSnapshot before = SnapshotLines(entry.doc.lines(page));
        RefreshFreeBalances(entry, page, db);
        if (PrepareFreeStockFirstPart(entry, page))
            return saveByFreeStock(entry, page, tag, *request, db, checkHooks, before);
    }
    // The result has several meanings: SplitSaveStop ends the save, 0 or more is the key of the
    // first part and sends all parts through saveParts, and SplitSaveShownPart stores just the
    // part on screen. Other values mean an undivided document.
    const int split = BeginSplitSave(entry, page);
    if (split == SplitSaveStop)
        return false;
    if (split >= 0)
        return saveParts(entry, page, *request, db, split);
    if (split == SplitSaveShownPart) // the notices name the part's warehouses alone
        request->warehouses = ShownWarehouses(entry, page, &request->commonWarehouse);
    entry.SavedIds.clear();
    int id = 0;
    // The server splits the stored document by warehouse in the save's transaction.
    const int multiMich = entry.settings.windowInt(QStringLiteral("MultiMich"));
    // MultiMich above 1 always hands the division to the server, while 1 does so only when
    // SplitNeeded finds a reason for it.
    const bool serverSplit = multiMich > 1 || (multiMich == 1 && SplitNeeded(entry, page));
    try {
        if (serverSplit) {
            // i_multi2mono in the save's batch, on the document it stores.
            TBatchTail tail;
            tail.add = [&entry](QList<mrl::db::ProcCall> &calls, int saveCall) {
                mrl::db::Params p{{"unicum_num", mrl::db::EarlierOutput(saveCall, QStringLiteral("unicum_num"))}};
                // The mode parameter is sent only for Shkol 1 and 2, as 0 and 2. For other
                // settings it is left out and the procedure's own default applies.
                const int shkol = entry.settings.windowInt(QStringLiteral("Shkol"));
                if (shkol == 1 || shkol == 2)
                    p.insert(QStringLiteral("mode"), shkol == 1 ? 0 : 2);
                calls << mrl::db::ProcCall{QStringLiteral("i_multi2mono"), p};
            };
            id = store(entry, page, *request, db, &tail);
            if (id > 0 && !tail.results.empty())
                id = splitOnServer(entry, page, id, tail.results.front());
        } else {
            id = store(entry, page, *request, db);
        }
    } catch (const mrl::Error &e) {
        // Whatever failed (a conflict that outlasted the retries, a lost
        // connection) is said, and nothing of the save stays open.
        if (db.inTransaction())
            db.rollback();
        ErrorEntry(QStringLiteral("Документ не сохранен: ") + e.message());
        return false;
    }
    // 0 means nothing was stored and the user already knows why. A result of -1 is not a failure:
    // the document was stored and then replaced by its parts, so the follow-up work still runs.
    if (id == 0)
        return false;
    afterStored(entry, page, *request, id, db);
    if (page == PageIncoming && entry.doc.state(page).ShipmentSourceId > 0) {
        // The document stands: a failed reservation is only said.
        try {
            ReserveShipmentAfterSave(entry, page, id, db);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
    }
    return true;
}

// Takes over the parts the server made of the document just stored. Each row gives the id in its
// first column and the number in its second. store has already put the undivided id into SavedIds,
// so a size of 1 after the loop means no parts came back and the document stands as it is.
int TServerDocumentSaver::splitOnServer(TDocEntryModel &entry, int page, int id, const mrl::db::ProcResult &r)
{
    QVariant lastNumber;
    if (!r.resultSets.empty())
        for (const QVariantList &row : r.resultSet().rows) {
            entry.SavedIds.append(row.value(0).toInt());
            lastNumber = row.value(1);
            // The numbers are padded to a fixed width and joined into one string, so a single
            // number can be cut out again by its position.
            entry.doc.state(page).SavedNumbers += lastNumber.toString().trimmed().leftJustified(kSavedNumberWidth);
        }
    if (entry.SavedIds.size() <= 1)
        return id;
    // The document as saved is gone into its parts: there is no one document now.
    entry.SavedIds.removeFirst();
    entry.header(page).number = lastNumber.toString();
    TPageState &state = entry.doc.state(page);
    state.DocId = -1;
    state.LastSavedId = -1;
    return -1;
}

namespace {

// The refused line under the cursor with the balances the server found
// (the answers on a date carry no balances).
void showRefusedLine(TDocEntryModel &entry, int page, const mrl::db::ProcResult &r)
{
    const int code = r.returnValue;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // This answer is about removing goods and not about one line, so the first line is shown and
    // no balances are written.
    if (code == kRemovalNegativeOnDate) {
        lines.first();
        return;
    }
    if (!lines.locate(QStringLiteral("NUM_PREDM"), r.output(QStringLiteral("num_predmt")).toInt()))
        return;
    if (code == kOnDateShortage || code == kNegativeOnDate)
        return;
    // The flag stays raised while the two balances are written and drops back when the scope ends,
    // marking the change as the program's own. kolc_predm brings the physical balance and
    // koltreb_pr the free one.
    TScopedFlag updating(entry.doc.UpdatingLine, true);
    lines.edit();
    WriteLineField(lines, "FactOstatok", r.output(QStringLiteral("kolc_predm")).toDouble());
    WriteLineField(lines, "SvobOstatok", r.output(QStringLiteral("koltreb_pr")).toDouble());
    lines.post();
}

// Switches off the tests of one line so that the next attempt stages it untested. The free balance
// test goes in either case, the physical one only if that was the test that failed. The fields
// stay off until afterStored turns them on again; an unknown line number changes nothing.
void letLineThrough(TDocEntryModel &entry, int page, int line, bool factTest)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    if (!lines.locate(QStringLiteral("NUM_PREDM"), line))
        return;
    TScopedFlag updating(entry.doc.UpdatingLine, true);
    lines.edit();
    if (factTest)
        WriteLineField(lines, "TEST_FACT", false);
    WriteLineField(lines, "TEST_SVOB", false);
    lines.post();
}

// One document of a save's batch: where its calls are and what its
// answers may change on the next attempt.
struct TBatchedDocument {
    // The rows are kept after staging because the answer needs the refused line's quantity and the
    // first attempt needs their count. The call positions below are overwritten on each attempt,
    // while skipNumberTest and letThrough carry the user's answers from one attempt to the next.
    QList<srv::TStagingLine> rows;
    int firstStaging = 0;
    int stagingCalls = 0;
    int saveCall = 0;
    bool linked = false;
    bool skipNumberTest = false;
    QList<int> letThrough; // lines the user let go below their balances
};

// The line points of the document the batch's call SaveCall stores, and of
// the documents a transfer stores beside it; none when no line has any.
std::optional<mrl::db::ProcCall> linePointsCall(TDocEntryModel &entry, int page, int saveCall, const TSaveRequest &request)
{
    // The id is not known while the batch is being built, so the call refers to the output of the
    // save at position saveCall. The save must therefore come earlier in the same batch.
    const QVariantList rows = linePointRows(entry, page);
    if (rows.isEmpty())
        return std::nullopt;
    return mrl::db::ProcCall{QStringLiteral("I_SET_LINE_POINTS"),
                             {{"archive", request.saveMode == 2},
                              {"docs", QVariantList()},
                              {"unicum_num", mrl::db::EarlierOutput(saveCall, QStringLiteral("unicum_num"))},
                              {"companions", transferCompanionCount(request)},
                              {"companion_sclad", request.transferTarget},
                              {"lines", rows}}};
}

} // namespace

// Stores the page as one document through storeTogether and returns its id, or 0 when nothing was
// stored. Line points are not part of this batch, since afterStored writes them for a single
// document.
int TServerDocumentSaver::store(TDocEntryModel &entry, int page, const TSaveRequest &request, mrl::db::Database &db,
                                TBatchTail *tail)
{
    TSaveWalk walk;
    walk.show = [&request](int part) { return part == 0 ? &request : nullptr; };
    const QList<TStoredPart> stored = storeTogether(entry, page, db, walk, false, tail);
    if (stored.isEmpty())
        return 0;
    TPageState &state = entry.doc.state(page);
    const TStoredPart &s = stored.front();
    // The replaced id has to be noted before DocId is overwritten. If the user chose to save as
    // new during the retries, DocId is already -1 and nothing counts as replaced.
    if (state.DocId > 0)
        entry.ReplacedIds.append(state.DocId);
    // Recorded first: whatever follows, Save again corrects this document.
    state.DocId = s.id;
    state.Saved = true;
    state.LastSavedId = s.id;
    state.CorrVersion = s.rowVersion;
    // The number comes from the server's answer, as it may have been assigned there when the field
    // was empty.
    entry.header(page).number = s.number;
    entry.SavedIds.append(s.id);
    return s.id;
}

// Stores every document the walk shows in one batch and returns them in the walk's order, or an
// empty list when none was stored. The walk's show function puts a part on the page and returns
// its request, or null past the last part. It is called again on each attempt and for a refused
// part, so it must be able to go back. Errors from the database are thrown on to the caller.
QList<TServerDocumentSaver::TStoredPart> TServerDocumentSaver::storeTogether(
    TDocEntryModel &entry, int page, mrl::db::Database &db, TSaveWalk &walk, bool withPoints, TBatchTail *tail)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // Declared outside the loop so that the answers survive from attempt to attempt; entries are
    // added on the first pass and reused afterwards.
    std::vector<TBatchedDocument> docs;
    int reservationUser = -1;
    // Each line may be let through once, besides the other retries.
    int attempts = kMaxRetries;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // The staged lines, the saves and a receipt's links to its shipment:
        // one batch, one transaction, every document or none.
        QList<mrl::db::ProcCall> calls;
        int firstSave = -1;
        for (int part = 0;; ++part) {
            // show has to run before anything is read, because the header, lines and state used
            // below are the page's and belong to the part on display. An abandoned walk is tested
            // before the null request, as it means that the parts could not all be shown, and then
            // none may be stored.
            const TSaveRequest *request = walk.show(part);
            if (walk.abandoned)
                return {};
            if (!request)
                break;
            if (std::size_t(part) >= docs.size())
                docs.emplace_back();
            TBatchedDocument &d = docs[std::size_t(part)];
            if (lines.isEmpty()) {
                WarnEntryFieldMissing(QStringLiteral(" товар"));
                return {};
            }
            d.rows = StagingLinesOf(lines, page, state, entry.doc.values(page).SalesTaxOn, *request);
            if (d.rows.isEmpty()) {
                WarnEntryFieldMissing(QStringLiteral(" товар"));
                return {};
            }
            // The user id is asked for once, at the first document, and -1 means not yet asked. An
            // archive save or a missing hook gives 0, which is later sent as NULL.
            if (reservationUser < 0)
                reservationUser = request->saveMode == 2 || !hooks.reservationUserId ? 0 : hooks.reservationUserId(db);
            // Positions in the batch are absolute, so StagingCalls is told how many calls stand
            // before its own. If the first document takes staging calls 0 to 2, its save is call
            // 3, and a second document's staging starts behind all calls of the first.
            const QList<mrl::db::ProcCall> staging = srv::StagingCalls(d.rows, int(calls.size()));
            d.firstStaging = int(calls.size());
            d.stagingCalls = int(staging.size());
            calls += staging;
            // The last staging call carries the staging id, so the save refers to the call just
            // before itself. Nothing may be put between the staging calls and these parameters.
            mrl::db::Params params =
                saveParams(entry, page, mrl::db::EarlierOutput(int(calls.size()) - 1, QStringLiteral("unicum_num")), *request);
            // The parts after the first go under the number the first one took.
            if (part > 0 && h.number.trimmed().isEmpty() && walk.sharedNumber) {
                // With an empty number field saveParams has sent NULL and switched the number test
                // off. Here the part takes the number the first save is given, so there is a
                // number to test and the test is switched on again.
                params.insert(QStringLiteral("n_plat_por"), mrl::db::EarlierOutput(firstSave, QStringLiteral("n_plat_por")));
                params.insert(QStringLiteral("skip_test"), false);
            }
            // Placed after the shared number so that the user's consent to a duplicate number has
            // the last word.
            if (d.skipNumberTest)
                params.insert(QStringLiteral("skip_test"), true);
            if (request->saveMode != 2)
                params.insert(QStringLiteral("reserv_user"), reservationUser > 0 ? QVariant(reservationUser) : QVariant());
            mrl::db::ProcCall save{request->saveMode == 2 ? QStringLiteral("INS_ARC_NAKL") : QStringLiteral("INSERT_NAKL2"),
                                   params};
            // A save that answers other than 0 ends the batch at once. Later calls refer to its
            // outputs, so they must not run on a refused document.
            save.stopUnlessZero = true;
            d.saveCall = int(calls.size());
            if (firstSave < 0)
                firstSave = d.saveCall;
            calls << save;
            d.linked = page == PageIncoming && state.ShipmentSourceId > 0 && !entry.ShipmentLinks.isEmpty();
            if (d.linked)
                calls << ShipmentLinkCall(mrl::db::EarlierOutput(d.saveCall, QStringLiteral("unicum_num")), entry.ShipmentLinks,
                                          &lines);
            if (withPoints)
                if (const std::optional<mrl::db::ProcCall> points = linePointsCall(entry, page, d.saveCall, *request))
                    calls << *points;
        }
        // No document at all comes out when the walk's first call already returns null. This also
        // protects the use of docs.back() below.
        if (docs.empty())
            return {};
        if (tail && tail->add)
            tail->add(calls, docs.back().saveCall);
        // Counted once, when the number of lines is first known. Two bills of 3 and 4 lines get 5
        // + 7 = 12 attempts.
        if (attempt == 0)
            for (const TBatchedDocument &d : docs)
                attempts += int(d.rows.size());
        std::vector<mrl::db::ProcResult> results;
        try {
            results = mrl::db::callProcedures(db, calls);
        } catch (const mrl::Error &e) {
            // A failed link between receipt and shipment gets its own message first. The error is
            // thrown on in every case, so the callers treat the document as not stored.
            if (e.message() == ShipmentLinkFailureText)
                ErrorEntry(ShipmentLinkFailureText);
            throw;
        }
        // The first document refused ended the batch: its answer decides.
        int refused = -1;
        // Documents are read in batch order and the loop stops at the first refusal, because the
        // calls after it have no answers to rely on. A refused staging call cannot be cured by a
        // question and ends the save at once.
        for (std::size_t i = 0; i < docs.size() && refused < 0; ++i) {
            const TBatchedDocument &d = docs[i];
            for (int s = d.firstStaging; s < d.firstStaging + d.stagingCalls; ++s)
                if (results[std::size_t(s)].returnValue != 0) {
                    if (results[std::size_t(s)].returnValue == 2)
                        ErrorEntry(ArticleNotInCatalogText(results[std::size_t(s)].output(QStringLiteral("cod_artic")).toString()));
                    return {};
                }
            if (results[std::size_t(d.saveCall)].returnValue != srv::SaveOk)
                refused = int(i);
        }
        // Kept as a lambda because the batch counts as stored in two places: when no document was
        // refused, and when the last one answered that only its payment failed.
        const auto storedParts = [&] {
            QList<TStoredPart> stored;
            for (const TBatchedDocument &d : docs) {
                const mrl::db::ProcResult &r = results[std::size_t(d.saveCall)];
                stored << TStoredPart{r.output(QStringLiteral("unicum_num")).toInt(),
                                      r.output(QStringLiteral("n_plat_por")).toString(),
                                      r.output(QStringLiteral("row_version")).toInt()};
            }
            return stored;
        };
        if (refused < 0) {
            // The caller's tail gets the answers of all calls that follow the last save. On the
            // way through the payment warnings the tail stays empty, so callers have to test it
            // before use.
            if (tail)
                tail->results.assign(results.begin() + docs.back().saveCall + 1, results.end());
            return storedParts();
        }
        // The refused document on the page for its answer.
        walk.show(refused);
        TBatchedDocument &d = docs[std::size_t(refused)];
        const mrl::db::ProcResult &r = results[std::size_t(d.saveCall)];
        TSaveAnswerContext context;
        context.page = page;
        context.numberEmpty = h.number.trimmed().isEmpty();
        context.allowMinus = ProgramSettings().common.AllowMinus;
        context.allowSchetMinus = ProgramSettings().common.AllowSchetMinus;
        context.checkOstOnDate = entry.settings.windowInt(QStringLiteral("CheckOstOnDate"));
        // The line number links three things: the earlier consents in letThrough, the staged
        // quantity for the message, and the line to show on the page.
        const int refusedLine = r.output(QStringLiteral("num_predmt")).toInt();
        context.lineLetThrough = d.letThrough.contains(refusedLine);
        for (const srv::TStagingLine &l : d.rows)
            if (l.number == refusedLine)
                context.quantity = l.quantity;
        // Done before the question, so that the user sees the refused line and its balances while
        // deciding.
        if (IsShortageCode(r.returnValue))
            showRefusedLine(entry, page, r);
        const TSaveAnswer answer = AnswerSaveResult(r, context);
        // Answers that allow another try change the page or the document's entry and leave the
        // switch with break, and the next attempt builds the whole batch anew. All others return
        // from the function.
        switch (answer.action) {
        case TSaveAnswer::Stored:
            // The last document's answer that counts as stored (its payment failed, said).
            if (std::size_t(refused) + 1 == docs.size())
                return storedParts();
            ErrorEntry(QStringLiteral("Документ не сохранен: сервер отказал (ответ %1)").arg(r.returnValue));
            return {};
        case TSaveAnswer::RetrySkippingNumberTest:
            d.skipNumberTest = true;
            break;
        case TSaveAnswer::RetryAsNew:
            // The old document is gone: the page holds a new one, not a stored one.
            state.DocId = -1;
            state.LastSavedId = 0;
            state.CorrVersion = 0;
            if (page == PageOutgoing)
                state.SourceBillId = 0;
            break;
        case TSaveAnswer::RetryLineUntested:
            letLineThrough(entry, page, answer.line, answer.factTest);
            d.letThrough << answer.line;
            break;
        case TSaveAnswer::RetryPageUntested:
            // The page's tests stay off for the retries and after, until a save turns them on.
            if (answer.factTest)
                state.TestFact = false;
            state.TestFree = false;
            // The line is noted as let through although the whole page is now untested. Should the
            // server refuse the same line again, ShortageAnswerButtons offers only cancel.
            d.letThrough << answer.line;
            break;
        case TSaveAnswer::Reload: {
            // A document another workstation replaced is loaded in its new version.
            const int newest = r.output(QStringLiteral("corr_unicum")).toInt();
            // The server may name the document that took the place of ours; without one the page's
            // own id is loaded again. The request asks for a correction, so the page then holds
            // the stored version, and the empty return leaves a new save to the user.
            const int id = newest > 0 ? newest : state.DocId;
            if (id > 0 && LoadDocumentInto(entry, page, db, {id, false, false, true}) && hooks.reloaded)
                hooks.reloaded(page);
            return {};
        }
        case TSaveAnswer::Stop:
            // Puts the cursor on the line at fault when the answer names one, so that it can be
            // corrected before the next save.
            if (answer.line > 0)
                lines.locate(QStringLiteral("NUM_PREDM"), answer.line);
            if (answer.focusNumber && hooks.focusNumber)
                hooks.focusNumber(page);
            return {};
        }
    }
    // Reached when each attempt ended in an answer that allowed another, until the count ran out.
    ErrorEntry(QStringLiteral("Документ не сохранен: сервер снова отказал. Попробуйте еще раз"));
    return {};
}

// Stores a bill divided by free stock as two: the first part non-accounted with its own suffix,
// the rest accounted under the typed suffix. It expects PrepareFreeStockFirstPart to have put the
// first part on the page. The parameter before holds the lines as they were, to be put back if
// nothing is stored.
bool TServerDocumentSaver::saveByFreeStock(TDocEntryModel &entry, int page, int tag, const TSaveRequest &request,
                                           mrl::db::Database &db, const TSaveCheckHooks &checkHooks,
                                           const TLinesSnapshot &before)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    const QString typedSuffix = h.suffix, typedNumber = h.number;
    const QString operationKind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind);
    entry.SavedIds.clear();
    QList<TStoredPart> stored;
    std::optional<TSaveRequest> rest;
    QString failure;
    try {
        // Both bills are prepared first, each of its lines, then stored in
        // one batch: both or neither.
        TLinesSnapshot firstLines = SnapshotLines(entry.doc.lines(page));
        TLinesSnapshot secondLines;
        const bool second = PrepareFreeStockSecondPart(entry, page);
        if (second) {
            // Every check again, on the rest, stored as the accounted bill.
            rest = PrepareSave(entry, page, tag, checkHooks);
            secondLines = SnapshotLines(entry.doc.lines(page));
        }
        // Goes on when there is no second part, or when its checks passed. If the checks on the
        // rest were refused, stored stays empty and the first bill is not stored either.
        if (!second || rest) {
            // Preparing the second part has left that part on the page, so it counts as the one
            // shown, and the first call for part 0 changes the page back.
            int shown = 1;
            TSaveWalk walk;
            walk.show = [&](int part) -> const TSaveRequest * {
                if (part > 1 || (part == 1 && !second))
                    return nullptr;
                if (part != shown) {
                    // The answers given on the bill shown stay with its lines.
                    (shown == 0 ? firstLines : secondLines) = SnapshotLines(entry.doc.lines(page));
                    RestoreLines(entry, page, part == 0 ? firstLines : secondLines);
                    if (part == 0)
                        ShowFreeStockFirstPart(entry, page);
                    shown = part;
                }
                // Set at each call and not only on a change of part, because saveParams reads both
                // fields from the header. With a typed suffix of "a" the first bill gets "a" plus
                // kFreeStockSuffix and the second "a".
                h.accounted = part == 1;
                h.suffix = part == 0 ? typedSuffix + QString::fromUtf8(kFreeStockSuffix) : typedSuffix;
                return part == 0 ? &request : &*rest;
            };
            stored = storeTogether(entry, page, db, walk, true);
        }
    } catch (const mrl::Error &e) {
        // The text is only kept here. It is shown after the page has been put back, so the user
        // reads the message over the page as it was typed.
        failure = QStringLiteral("Документ не сохранен: ") + e.message();
        stored.clear();
    }
    h.accounted = true;
    h.suffix = typedSuffix;
    if (stored.isEmpty()) {
        // Undoes everything the preparation changed, lines, operation kind and number, and marks
        // the page as not stored, so that the next save starts from the same point. An empty
        // failure text means the reason has already been said.
        RestoreLines(entry, page, before);
        entry.doc.setComboText(page, TGoodsDocument::ComboText::OperationKind, operationKind);
        h.number = typedNumber;
        state.DocId = 0;
        state.Saved = false;
        state.LastSavedId = 0;
        state.SavedNumbers.clear();
        entry.SavedIds.clear();
        if (!failure.isEmpty())
            ErrorEntry(failure);
        return false;
    }
    // The page goes on with the last bill stored, which is the accounted one when there are two.
    // Its request goes to afterStored as well, so the follow-ups belong to that bill.
    const TStoredPart &last = stored.last();
    state.DocId = last.id;
    state.Saved = true;
    state.LastSavedId = last.id;
    state.CorrVersion = last.rowVersion;
    h.number = last.number;
    for (const TStoredPart &s : stored)
        entry.SavedIds.append(s.id);
    afterStored(entry, page, rest ? *rest : request, last.id, db);
    return true;
}

// Stores all parts of a divided document, one document for each part, in a single batch. Key is
// that of the first part, as returned by BeginSplitSave, and that part must be on the page. On
// failure the header, id and lines are back as they were before the save.
bool TServerDocumentSaver::saveParts(TDocEntryModel &entry, int page, const TSaveRequest &request,
                                     mrl::db::Database &db, int key)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    const QString typedNumber = h.number, typedSuffix = h.suffix;
    const int docIdBefore = state.DocId;
    entry.SavedIds.clear();
    const bool numbered = entry.settings.windowInt(QStringLiteral("Shkol")) == 0;
    // The parts are one document to the user: all are stored in one batch or none.
    std::map<int, TSaveRequest> parts;
    int shown = 0;
    QString failure;
    TSaveWalk walk;
    // Each part a document of its own, under the first part's number.
    walk.sharedNumber = numbered;
    walk.show = [&](int part) -> const TSaveRequest * {
        // The parts can only be stepped through forwards, so going back means starting at the
        // first one again. To show part 1 after part 2 the walk resets to 0 and takes one step.
        if (part < shown) {
            key = SplitFirstPart(entry, page);
            shown = 0;
        }
        while (key >= 0 && shown < part) {
            key = SplitNextPart(entry, page, key);
            ++shown;
        }
        // A key of -1 is the ordinary end of the parts. Anything lower means a part could not be
        // shown, and then the whole save is given up, since storing the others would leave the
        // document incomplete.
        if (key < -1) {
            failure = QString::fromUtf8(kSplitNotAllSavedText);
            walk.abandoned = true;
        }
        if (key < 0)
            return nullptr;
        TSaveRequest &r = parts[part];
        // The request is copied afresh each time, then narrowed to the warehouses of the part on
        // display. With common numbering the suffix gets a slash and the key: suffix "a" and key 2
        // give "a/2".
        r = request;
        r.warehouses = ShownWarehouses(entry, page, &r.commonWarehouse);
        if (numbered)
            h.suffix = typedSuffix + QLatin1Char('/') + QString::number(key);
        // Each part is stored as a new document, so it must not carry the id of the one on the
        // page. The id is kept in docIdBefore and comes back if the save fails.
        state.DocId = 0;
        return &r;
    };
    QList<TStoredPart> stored;
    try {
        stored = storeTogether(entry, page, db, walk, true);
    } catch (const mrl::Error &e) {
        stored.clear();
        failure = QStringLiteral("Документ не сохранен: ") + e.message();
    }
    // The division is lifted and the typed header restored whether or not the save succeeded,
    // because the walk has changed both.
    SplitReset(entry, page);
    h.suffix = typedSuffix;
    h.number = typedNumber;
    if (stored.isEmpty()) {
        state.DocId = docIdBefore;
        state.Saved = false;
        state.LastSavedId = 0;
        state.SavedNumbers.clear();
        entry.SavedIds.clear();
        if (!failure.isEmpty())
            ErrorEntry(failure);
        return false;
    }
    QList<int> ids;
    for (const TStoredPart &s : stored) {
        ids << s.id;
        // each part numbered on its own, the numbers kept for the print
        if (!numbered)
            state.SavedNumbers += s.number.trimmed().leftJustified(kSavedNumberWidth);
    }
    state.Saved = true;
    state.LastSavedId = ids.last();
    state.CorrVersion = stored.last().rowVersion;
    // the page shows the first part's number, or the last part's own
    h.number = numbered ? stored.first().number : state.SavedNumbers.right(kSavedNumberWidth).trimmed();
    // afterStored may leave the last part's id in DocId as the document under correction, so the
    // -1 below has to be set after it.
    afterStored(entry, page, request, ids.last(), db);
    entry.SavedIds = ids;
    // A document saved in parts is no one document to correct.
    state.DocId = -1;
    return true;
}

// Everything that follows a stored document. It works outside the save's transaction, so no
// failure here can take the document back; errors are reported as additions that were not made.
// The order is notices first, then the page's state, the follow-up writes, and last what the user
// is told.
void TServerDocumentSaver::afterStored(TDocEntryModel &entry, int page, const TSaveRequest &request, int id,
                                       mrl::db::Database &db)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    const QDate date = QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const double day = ToOleDate(date);
    const quint32 flags = SaveNoticeFlags(page, request, h.accounted, h.cash, h.inRoubles);
    // Invoices and receipts always change the goods, while a bill does so only when it is
    // accounted or SchAllUch is on. The goods windows are notified accordingly.
    const bool affectsGoods = page != PageBill || h.accounted || entry.settings.windowBool(QStringLiteral("SchAllUch"));

    // The other windows and workstations hear of it before anything else can fail.
    if (request.saveMode == 2) {
        NotifyDataChanged(17, request.warehouses, 0, day, day, flags);
    } else {
        NotifyDataChanged(19, request.warehouses, 0, day, day, flags);
        if (affectsGoods)
            NotifyDataChanged(13, request.warehouses, 0, 0, 0, 0);
        NotifyDataChanged(18, request.warehouses, 0, day, day, page == PageAssembly ? flags | 0x300000 : flags);
        // The link to the return invoice is used up by this save. It is cleared so that another
        // save of the page does not send the notice again.
        if (page == PageIncoming && state.ReturnInvoiceId > 0) {
            state.ReturnInvoiceId = 0;
            NotifyDataChanged(21, request.warehouses, 0, day, day, 0x4003A0);
        }
    }
    if (affectsGoods)
        NotifyDataChanged(13, request.warehouses, 1, 0, 0, 0);
    // Archived documents are none of the accounting program's.
    if (request.saveMode != 2)
        AnnounceToAccounting(entry.ReplacedIds, entry.SavedIds + transferCompanions(id, request), AccountingGoodsDocument);
    if (request.saveMode == 1 && request.transferTarget > 0) {
        const QList<int> target{request.transferTarget};
        // The target warehouse sees the movement with its own flags: one bit is always added and
        // another is flipped for a plain transfer but left alone for a consuming one.
        const quint32 moved = (flags | 0x100000) ^ (request.tag == SaveTagTransferConsume ? 0 : 0x200000);
        NotifyDataChanged(19, target, 0, day, day, moved);
        NotifyDataChanged(13, target, 0, 0, 0, 0);
        NotifyDataChanged(18, target, 0, day, day, moved);
        NotifyDataChanged(13, target, 1, 0, 0, 0);
    }

    // The window's state: in correction of the stored document or ready for a new one.
    const int corrAfterSave = entry.settings.windowInt(QStringLiteral("CorrAfterSave"));
    // A setting of 1 keeps every page in correction, and 10 plus the page number just that page.
    // Archive saves never stay in correction.
    const bool stayInCorrection = (corrAfterSave == 1 || corrAfterSave == 10 + page) && request.saveMode != 2;
    // These fields remember the document as stored, for comparison when the page is saved again as
    // a correction.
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
            // Lines whose tests are already on are passed over, so only those let through during
            // the save are edited. Without this reset a consent given once would also hold for the
            // next save.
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
    QString reserved;
    // The steps run in this order and the first error skips the rest. The page then keeps the
    // stored id, so saving again corrects this document and does not store a second one. The
    // return also leaves out the entries, labels, receipt and saved message.
    try {
        writeLinePoints(db, entry, page, id, request);
        WriteLineFollowUps(db, entry, page, id, request, !entry.ReplacedIds.isEmpty());
        WriteDocumentFollowUps(db, entry, page, id, request);
        reserved = ReserveStoredBill(db, entry, id, request);
        if (request.saveMode != 2)
            MakeCostInvoicesAfterSave(db, entry, page, id);
        runAfterSave(db, entry, page, id, request);
        hooks.storeCrmLink(db, page, id);
    } catch (const mrl::Error &e) {
        state.DocId = id;
        ErrorEntry(QStringLiteral("Документ сохранен, но дополнительные данные не записаны: ") + e.message());
        return;
    }
    // The entries of the saved document, when the workstation transfers them
    // itself; a failed run shows its reason and leaves the document saved.
    if (request.saveMode != 2 && AutomaticEntriesOn())
        InformEntry(EntriesPreparedMessage(AccountingEntries()->MakeEntries(db, {}, 1, id)));
    // A bill taken into the accounting is no longer the one on the page: the
    // page starts a new document, and the goods it holds changed.
    state.DocId = stayInCorrection && !request.reserveFreeStock ? id : -1;
    if (request.reserveFreeStock) {
        // ReserveStoredBill has changed the balances after the first notices went out, so the
        // goods windows are told once more.
        NotifyDataChanged(13, request.warehouses, 0, 0, 0, 0);
        NotifyDataChanged(13, request.warehouses, 1, 0, 0, 0);
        if (!reserved.isEmpty())
            InformEntry(reserved);
    }
    hooks.deductFromScan(page);
    hooks.printLabels(page);
    // A transfer's receipt may go to the registers at once.
    if (request.saveMode == 1 && id != 0 && entry.settings.windowBool(QStringLiteral("AutoKatr"))
        && AskEntry({QStringLiteral("Документы сохранены. Подгрузить данные в кассы?"), TPromptKind::Confirmation,
                     {AnswerYes, AnswerNo}})
               == AnswerYes) {
        // The document is stored: a hall that fails is told and the save
        // goes on as saved, so that it is never saved a second time.
        try {
            // A transfer's receipt is stored under the id just below its own: for transfer 500 the
            // registers load 499.
            hooks.loadIntoRegisters(id - 1);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
    }

    // What the user is told or asked.
    if (request.enterPayment) {
        // The payment entry takes the place of the saved message. The function ends here even when
        // the right or the payment service is absent.
        if (AskFunctionAllowed(QStringLiteral("N116")) && EntryServices().payments)
            EntryServices().payments->EnterPaymentFor(entry, page, id);
        return;
    }
    QString message = QString::fromUtf8(kSavedText);
    if (stayInCorrection && !request.reserveFreeStock)
        message += QStringLiteral(" Вы находитесь в режиме коррекции.");
    // A key of 0 or more means the page shows one part of a divided document and others may
    // follow, so partSaved takes over the message and asks about the next one.
    if (SplitCurrentKey(entry, page) >= 0) {
        partSaved(entry, page, request, message);
        return;
    }
    // A cash sale paid at once: the receipt, then a new document, without
    // the saved message. A failed receipt stays stored: the receipt's own
    // warning is the one message the user gets.
    if (request.fiscalReceiptPending) {
        PrintPageReceipt(entry, page);
        hooks.newDocument(page);
        return;
    }
    // The CAS setting decides between a message to be confirmed and a notice in the status line.
    if (entry.settings.pageBool(QStringLiteral("CAS"), page))
        InformEntry(message);
    else
        hooks.statusNotice(message, true);
}

// Ends the save of one shown part and offers the next. The receipt comes before the question,
// because moving on replaces the lines it is printed from.
void TServerDocumentSaver::partSaved(TDocEntryModel &entry, int page, const TSaveRequest &request,
                                     const QString &message)
{
    TPageState &state = entry.doc.state(page);
    // The receipt covers the part just stored, the lines shown.
    if (request.fiscalReceiptPending)
        PrintPageReceipt(entry, page);
    const char *next = PageSplitBy(entry, page) == SplitBy::Warehouse ? kNextWarehousePartText : kNextRatePartText;
    if (AskEntry({message + QString::fromUtf8(next), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return; // the part stays on the screen
    // A key of 0 or more has put another part on the page, which is not stored yet. At -1 there
    // are no parts left, and ClrAfterMulti then starts a new document.
    const int key = SplitNextPart(entry, page, SplitCurrentKey(entry, page));
    if (key >= 0) {
        state.Saved = false;
    } else if (key == -1 && entry.settings.windowBool(QStringLiteral("ClrAfterMulti"))) {
        hooks.newDocument(page);
        return;
    }
    // With the id at 0 the next save stores a new document and does not overwrite the part just
    // stored.
    state.DocId = 0;
}

} // namespace tvrx
