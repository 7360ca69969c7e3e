/*
 * Runs the stored procedures that follow a saved document, using the id under which it was stored.
 * One entry point walks the page's lines and passes on accounting sums, barcodes and retail
 * prices. Another works on the document as a whole: merged sources, the site procedures and price
 * resets. The third reserves free stock for a bill and hands back the server's text instead of
 * showing it. All three make no calls when the id is not positive, and they take their choices
 * from the save request, the window settings and the page state.
 */
#include "tvrx_cs/documents/model/SaveFollowUps.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/SaveChecks.h"
#include "tvrx_cs/documents/model/SaveMenu.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDate>

namespace tvrx {

namespace {

// A site procedure's text answer, shown when it has one.
void runSite(mrl::db::Database &db, const QString &name, const mrl::db::Params &params, bool asError = false)
{
    // Site procedures are optional: where one is not installed the step is skipped silently, so
    // callers need not test for it.
    if (!mrl::db::procedureInstalled(name))
        return;
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, name, params);
    // The answer is the first column of the first row; a procedure may return no set, row or
    // column, and first() needs an element to exist.
    if (r.resultSets.empty() || r.resultSet().rowCount() == 0 || r.resultSet().rows[0].isEmpty())
        return;
    const QString text = r.resultSet().rows[0].first().toString().trimmed();
    if (text.isEmpty())
        return;
    if (asError)
        ErrorEntry(text);
    else
        InformEntry(text);
}

// A blank lot and the kEmptyBatch placeholder both become a null QVariant, so the placeholder is
// not passed on as a real lot.
QVariant lotOrNull(const mrl::data::DataSet &lines)
{
    const QString lot = LineFieldText(lines, "PARTIA").trimmed();
    return lot.isEmpty() || lot == kEmptyBatch ? QVariant() : QVariant(lot);
}

// Gives a null QVariant both when the lines have no SROK_GODN column and when the current line
// leaves it empty.
QVariant expiryOrNull(const mrl::data::DataSet &lines)
{
    const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
    return expiry && !expiry->isNull() ? QVariant(expiry->asDate()) : QVariant();
}

} // namespace

// Two independent parts: accounting sums for a corrected outgoing invoice, then barcodes and
// retail prices for a receipt. Both move the cursor of the page's lines and leave it on the first
// line, so a caller must not rely on the position it had before.
void WriteLineFollowUps(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request,
                        bool corrected)
{
    // Typed prices count only if the document they were typed in is among the ids this save
    // replaced; 0 means none. The shipping date is cut to ten characters, so a time after
    // dd.MM.yyyy does not make it invalid, while an empty date does.
    const int typedIn = entry.doc.state(page).TypedUchPricesDocId;
    const bool shippedCorrection =
        entry.env.sohrSprUC.compare(QLatin1String("DO"), Qt::CaseInsensitive) == 0 &&
        QDate::fromString(entry.doc.values(page).AdditionalInfo.OTGRDATE.trimmed().left(10), QStringLiteral("dd.MM.yyyy")).isValid();
    // Accounting prices typed in the correction just stored (its id before the save).
    const bool typedPrices = typedIn > 0 && entry.ReplacedIds.contains(typedIn);
    if (page == PageOutgoing && corrected && id > 0 && request.saveMode != 2 && (shippedCorrection || typedPrices)) {
        mrl::data::DataSet &lines = entry.doc.lines(page);
        for (lines.first(); !lines.eof(); lines.next())
            mrl::db::callProcedure(db, QStringLiteral("I_SET_LINE_UCH_SUMS"),
                                   {{"unicum_num", id}, {"name_predm", LineFieldText(lines, "NAME_PREDM")},
                                    {"id_sclad", int(LineFieldNumber(lines, "ID_SCLAD"))},
                                    {"uch_cena", LineFieldNumber(lines, "UCH_CENA")},
                                    {"uch_valt", LineFieldNumber(lines, "UCH_VALT")}});
        lines.first();
    }
    if (page != PageIncoming || id <= 0)
        return;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    const QString barcodeField = entry.env.barCodFromField.trimmed();
    // Either field may be null: no barcode column is configured or present, or the request does
    // not ask for retail prices. The loop then skips that half, and with both null there is no
    // loop. The pointers are taken once and read for the current line.
    const mrl::data::Field *barcode = barcodeField.isEmpty() ? nullptr : lines.findField(barcodeField);
    const QString retailField = entry.settings.windowText(QStringLiteral("FRoznNacen")).trimmed();
    const mrl::data::Field *retail = request.retailPricesToBook ? lines.findField(retailField) : nullptr;
    if (!barcode && !retail)
        return;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString article = LineFieldText(lines, "NAME_PREDM");
        const int warehouse = int(LineFieldNumber(lines, "ID_SCLAD"));
        if (barcode) {
            const QString code = barcode->asString().trimmed();
            if (!code.isEmpty() && code != kEmptyBatch)
                mrl::db::callProcedure(db, QStringLiteral("I_SAVE_BARCODE"),
                                       {{"barcode", code}, {"code", QVariant()}, {"cod_artic", article},
                                        {"id_sclad", warehouse}, {"skip_bar", 8}, {"partia", lotOrNull(lines)},
                                        {"srok", expiryOrNull(lines)}});
        }
        // Only a null price is skipped; a price of 0 is sent to the book like any other.
        if (retail && !retail->isNull())
            mrl::db::callProcedure(db, QStringLiteral("I_SET_ROZN_PRICE"),
                                   {{"art", article}, {"id_sclad", warehouse}, {"field", retailField},
                                    {"value", retail->asFloat()}});
    }
    lines.first();
}

void WriteDocumentFollowUps(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request)
{
    if (id <= 0 || request.saveMode == 2)
        return;
    const TPageState &state = entry.doc.state(page);
    // With DelManySch on and a source bill set, loaded ids 10, 11, 12 saved as 10 send 11 and 12
    // to I_DELETE_NAKL; the id test keeps the document just stored from being deleted. A single
    // loaded document is left alone.
    const QList<int> merged = state.LoadedDocIds;
    if (entry.settings.windowBool(QStringLiteral("SaveZagr")))
        for (int doc : merged)
            mrl::db::callProcedure(db, QStringLiteral("I_SAVE_ZAGR"), {{"merged", doc}, {"saved", id}});
    // An invoice made from several bills takes their place.
    if (entry.settings.windowBool(QStringLiteral("DelManySch")) && page == PageOutgoing && merged.size() > 1 &&
        state.SourceBillId > 0)
        for (int doc : merged)
            if (doc != id)
                mrl::db::callProcedure(db, QStringLiteral("I_DELETE_NAKL"),
                                       {{"unicum_num", doc}, {"test_move", 0}, {"need_arc", 1}, {"is_corr", 0}});

    const bool correcting = state.CorrVersion > 1;
    if (page == PageIncoming && entry.settings.windowBool(QStringLiteral("Inf2SclTov"))) {
        mrl::db::Params p{{"unicum_num", id}};
        if (correcting)
            p.insert(QStringLiteral("corr"), 1);
        if (request.replenish)
            p.insert(QStringLiteral("replenish"), 1);
        // Compared in upper case, so the spelling in the combo box may vary. A return of any other
        // kind runs neither procedure, and the split needs an ordinary save whose distribution was
        // confirmed.
        const QString kind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed().toUpper();
        if (request.asReturn && kind == QStringLiteral("ВОЗВРАТП"))
            runSite(db, QStringLiteral("r_direct_return"), p);
        else if (!request.asReturn && request.saveMode == 0 && request.distribute)
            runSite(db, QStringLiteral("r_smart_split2"), p);
    }
    const bool resetByTransfer = page == PageOutgoing &&
                                 ((entry.settings.windowBool(QStringLiteral("UpdOptPerem")) && request.tag == SaveTagTransferConsume) ||
                                  (entry.settings.windowBool(QStringLiteral("PeremWithSch")) && request.tag == SaveTagTransfer));
    if (resetByTransfer || request.resetTombeliPrices) {
        mrl::db::Params p{{"unicum_num", id}};
        // The source document goes along for a plain transfer under PeremWithSch, even when the
        // reset was caused by rounded quantities.
        if (entry.settings.windowBool(QStringLiteral("PeremWithSch")) && request.tag == SaveTagTransfer)
            p.insert(QStringLiteral("source"), state.SourceDocId);
        runSite(db, QStringLiteral("r_ResetTombeliPrices"), p);
    }
    if (entry.settings.windowBool(QStringLiteral("PeremWithSch")) && page == PageIncoming && correcting)
        runSite(db, QStringLiteral("i_CorrPO"), {{"unicum_num", id}});
}

QString ReserveStoredBill(mrl::db::Database &db, TDocEntryModel &entry, int id, const TSaveRequest &request)
{
    if (!request.reserveFreeStock || id <= 0)
        return {};
    // Two settings packed as bits: RzvParty adds 1 and FR adds 2, so both together give 3.
    const int mode = (entry.settings.windowBool(QStringLiteral("RzvParty")) ? 1 : 0) +
                     (entry.settings.windowBool(QStringLiteral("FR")) ? 2 : 0);
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_RZV_NEUCH"),
        {{"unicum_num", id},
         {"rub_digits", entry.RubDigits()},
         {"val_digits", entry.ValDigits()},
         {"nusch_dopn", entry.settings.windowInt(QStringLiteral("NUSchDopN"))},
         {"need_arc", request.reserveKeepsSource ? 1 : 0},
         {"mode", mode}});
    // An empty string means either that nothing was reserved because it was not asked for, or that
    // the procedure returned no text.
    if (r.resultSets.empty() || r.resultSet().rowCount() == 0 || r.resultSet().rows[0].isEmpty())
        return {};
    return r.resultSet().rows[0].first().toString().trimmed();
}

} // namespace tvrx
