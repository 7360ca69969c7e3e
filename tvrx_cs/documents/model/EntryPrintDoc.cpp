/*
 * Builds the document that the print forms read, either from the register's active print module or
 * from the live page. For a live page the header is filled first, then the staged lines are copied
 * across. The finishing step comes last because it takes the printed line count and the tax
 * totals. The saved ids come from the page state and from the entry's list of split parts.
 */
#include "tvrx_cs/documents/model/EntryPrintDoc.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocForPrint.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

namespace tvrx {

int GetSavedDocId(const TDocEntryModel &entry, int page)
{
    const TPageState &s = entry.doc.state(page);
    if (!s.Saved)
        return 0;
    // Split printing sets LastSavedId for each part, so while DocId is 0 this gives the id of the
    // part being printed; a DocId above 0 hides that.
    return s.DocId > 0 ? s.DocId : s.LastSavedId;
}

TSavedDocIds SavedDocIdsOf(const TDocEntryModel &entry, int page)
{
    TSavedDocIds ids;
    ids.id = GetSavedDocId(entry, page);
    // Ids 41, 42 and 43 give count 3 and "41,42,43", while id stays the page's own. With one id or
    // none, the list is just that id, "0" for an unsaved page.
    if (entry.SavedIds.size() > 1) {
        ids.count = int(entry.SavedIds.size());
        QStringList list;
        for (int id : entry.SavedIds)
            list << QString::number(id);
        ids.list = list.join(QLatin1Char(','));
    } else {
        ids.list = QString::number(ids.id);
    }
    return ids;
}

int PrintObjectKind(int page)
{
    return page == PageBill ? 2 : 0;
}

std::unique_ptr<PrintableDocument> FillPrintDocFromForm(TDocEntryModel &entry, int page, mrl::db::Database db)
{
    // The register prints its documents through the forms of the entry page.
    if (TDataModuleReePrn *module = ActiveReePrnModule()) {
        // With a register module active, the page's own header and lines are not read.
        auto loaded = NewPrintableDocument();
        if (!LoadDocForPrint(*module, 0, *loaded))
            throw mrl::Error(QStringLiteral("Ошибка заполнения накладной !"));
        return loaded;
    }
    auto p = std::make_unique<PrintableDocument>();
    // The header as the save sends it: the register's map reads it as it reads a stored one.
    TPrintHeaderValues header;
    const mrl::db::Params params = DocumentHeaderParams(entry, page);
    for (auto it = params.begin(); it != params.end(); ++it)
        header.insert(it.key().toUpper(), it.value());
    header.insert(QStringLiteral("UNICUM_NUM"), GetSavedDocId(entry, page));
    FillPrintDocHeader(db, p->document, header, true, false);

    mrl::data::DataSet &lines = entry.doc.lines(page);
    // This is the page's own data set, and the tax loop below moves its cursor, so the row is
    // remembered and put back if it is still within range.
    const int current = lines.currentRow();
    QList<TPrintLineValues> printed;
    for (const srv::TStagingLine &staged : StagingLinesOf(lines, page, entry.doc.state(page), entry.doc.values(page).SalesTaxOn)) {
        const srv::TStagingLine l = srv::StoredFormOf(staged);
        TPrintLineValues v;
        v.number = l.number;
        v.article = l.article;
        v.warehouse = l.warehouse;
        v.quantity = l.quantity;
        v.price = l.price;
        v.sum = l.sum;
        v.tax = l.tax;
        v.salesTax = l.salesTax;
        v.currencyPrice = l.currencyPrice;
        v.currencySum = l.currencySum;
        v.currencyTax = l.currencyTax;
        v.currencySalesTax = l.currencySalesTax;
        v.currency = l.currency;
        printed << v;
    }
    TPrintTaxTotals taxes;
    for (lines.first(); !lines.eof(); lines.next()) {
        taxes.tax1 += LineFieldNumber(lines, "NALOG1_SUM");
        taxes.tax2 += LineFieldNumber(lines, "NALOG2_SUM");
        taxes.tax1Val += LineFieldNumber(lines, "NALOG1_VAL");
        taxes.tax2Val += LineFieldNumber(lines, "NALOG2_VAL");
    }
    if (current >= 0 && current < lines.rowCount())
        lines.setCurrentRow(current);
    FillPrintLines(*p, db, printed);
    FinishPrintDocHeader(p->document, int(printed.size()), taxes);
    return p;
}

} // namespace tvrx
