/*
 * Gathers the document's values into the shared record returned by LabelDocumentValues, maps the
 * label fields to the columns of the line set, and passes that set with its cursor to
 * PrintGoodsLabels. The record has to be filled before printing, since it is not passed as an
 * argument. OfferStoredLabels adds the question after a store and prints through the same
 * function.
 */
#include "tvrx_cs/documents/EntryLabels.h"

#include "tvrx_cs/dialogs/model/GoodsLabels.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntrySettings.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

namespace tvrx {

bool PrintEntryLabels(TDocEntryModel &entry, mrl::db::Database db, int mode, int page, bool oneLabel)
{
    if (page < 0)
        page = entry.currentPage();
    const TPageHeader &header = entry.header(page);
    TLabelDocumentValues &doc = LabelDocumentValues();
    // All five values are replaced at once. If the fill below fails or returns nothing, city and
    // taxpayer stay empty instead of keeping those of the previous document.
    doc = {header.number + header.suffix, header.date, QString(), QString(), QString()};
    try {
        if (const auto printable = FillPrintDocFromForm(entry, page, db)) {
            doc.city = printable->document.City;
            doc.taxpayer = printable->document.PayerInn;
        }
    } catch (const mrl::Error &) {
        // The number and date still go onto the labels.
    }
    TLabelLineFields fields;
    fields.article = QStringLiteral("NAME_PREDM");
    fields.warehouse = QStringLiteral("ID_SCLAD");
    fields.name = QStringLiteral("nametovar");
    fields.price = QStringLiteral("CENA_ROZN");
    fields.currencyPrice = QStringLiteral("CENA_VALUT");
    fields.currencyCode = QStringLiteral("codvalut");
    fields.weight = QStringLiteral("VES_EDINIC");
    fields.lot = QStringLiteral("PARTIA");
    fields.expiry = QStringLiteral("SROK_GODN");
    fields.note = QStringLiteral("PPRIM");
    fields.quantity = QStringLiteral("KOLC_PREDM");
    fields.packs = QStringLiteral("KOLC_PREDM_FAS");
    fields.special = {QStringLiteral("BALLS1"), QStringLiteral("BALLS2"), QStringLiteral("BALLS3"),
                      QStringLiteral("BALLS4")};
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // A trial label is for the current line, so the cursor stays where it is. Otherwise it moves
    // to the first line.
    if (!oneLabel)
        lines.first();
    const bool allowed = PrintGoodsLabels(db, mode, &lines, fields, QString(), oneLabel ? 1 : 0);
    // The window's box may have changed the setting; the entry writes its
    // own value back when it closes, so it takes the stored one.
    const bool autoPrint = LabelAutoPrint();
    entry.settings.setWindowValue(QStringLiteral("AutoPrint"), autoPrint);
    ProgramEntryValues().insert(QStringLiteral("AutoPrint"), autoPrint);
    return allowed;
}

// Other pages, a switched-off setting and any answer but yes end it quietly. Errors are shown here
// and not passed on, so a failed print does not look like a failed store to the caller.
void OfferStoredLabels(TDocEntryModel &entry, int page, mrl::db::Database db)
{
    if (page != PageIncoming || !LabelAutoPrint())
        return;
    if (AskEntry({QStringLiteral("Документ сохранен. Печатать этикетки?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return;
    try {
        PrintEntryLabels(entry, db, 1, page);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
}

} // namespace tvrx
