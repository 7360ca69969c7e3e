/*
 * Carries a shipment invoice into a receipt and, once that is saved, ties its lines back to their
 * sources. ReadShipmentReceipt turns the data sets into a TShipmentReceipt,
 * FillReceiptFromShipment writes it to the incoming page and collects the sources in
 * entry.ShipmentLinks, and ShipmentLinkCall builds the linking call from such a list. The thread
 * between them is the lot note: it is made once from the product row, stored in PPRIM and compared
 * again when linking. The reservation is a separate step that needs the saved document's number.
 */
#include "tvrx_cs/documents/model/ShipmentReceipt.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"

namespace tvrx {

namespace {

// Limits only the list of order numbers, counted in characters; the parcel and invoice text before
// it is not included.
constexpr int kBasisOrdersLength = 90;

// Gives 0 for a missing field, a null or text that is not an integer, so callers can treat 0 as
// "none". It serves product rows as well as the invoice.
int invoiceInt(const mrl::data::DataSet &rows, const char *field)
{
    return FieldTextOrEmpty(rows, QLatin1String(field)).toInt();
}

// Unlike FieldTextOrEmpty this keeps the field's own type, and an absent value stays an invalid
// QVariant instead of becoming an empty text.
QVariant invoiceValue(const mrl::data::DataSet &rows, const char *field)
{
    const mrl::data::Field *f = rows.findField(QLatin1String(field));
    return f && !f->isNull() ? f->value() : QVariant();
}

TLinfSCMFields linkOf(const mrl::data::DataSet &p, const QString &note)
{
    TLinfSCMFields l;
    l.sdp_sde_id = FieldTextOrEmpty(p, QStringLiteral("sdp_sde_id"));
    l.sdp_pr_id = FieldTextOrEmpty(p, QStringLiteral("sdp_pr_id"));
    l.sdp_swb_id = FieldTextOrEmpty(p, QStringLiteral("sdp_swb_id"));
    l.soi_bof_id = FieldTextOrEmpty(p, QStringLiteral("soi_bof_id"));
    l.soi_suo_id = FieldTextOrEmpty(p, QStringLiteral("soi_suo_id"));
    l.soi_pr_id = FieldTextOrEmpty(p, QStringLiteral("soi_pr_id"));
    l.deliveryDate = FieldTextOrEmpty(p, QStringLiteral("soi_soa_deliverydate"));
    l.article = FieldTextOrEmpty(p, QStringLiteral("PR_ARTICUL"));
    l.dop1 = FieldTextOrEmpty(p, QStringLiteral("PR_DOP1"));
    l.dop2 = FieldTextOrEmpty(p, QStringLiteral("PR_DOP2"));
    l.dop3 = FieldTextOrEmpty(p, QStringLiteral("PR_DOP3"));
    l.note = note;
    return l;
}

// The keys are the names the procedure's link rows use, so they differ from the struct's: the note
// goes as pprim and the date as soi_soa_deliverydate. The three dop texts are not sent; they serve
// only to find the goods.
QVariantMap linkParams(const TLinfSCMFields &l)
{
    return {{"sdp_sde_id", l.sdp_sde_id}, {"sdp_pr_id", l.sdp_pr_id},   {"sdp_swb_id", l.sdp_swb_id},
            {"soi_bof_id", l.soi_bof_id}, {"soi_suo_id", l.soi_suo_id}, {"soi_pr_id", l.soi_pr_id},
            {"soi_soa_deliverydate", l.deliveryDate}, {"articul", l.article}, {"pprim", l.note}};
}

} // namespace

QString FieldTextOrEmpty(const mrl::data::DataSet &rows, const QString &field)
{
    const mrl::data::Field *f = rows.findField(field);
    return !f || f->isNull() ? QString() : f->asString();
}

// The result is also a matching key, so a change of its format must reach the notes on the lines
// and in the links alike. Request 12 of organisation A1 with order 7 gives "12#A1/7-" and the
// delivery date; with no request but a nonzero soi_suo_id it is "/7-" and the date.
QString ShipmentBatchNote(const mrl::data::DataSet &p)
{
    const QString order = FieldTextOrEmpty(p, QStringLiteral("NUMORD"));
    const QString date = FieldTextOrEmpty(p, QStringLiteral("soi_soa_deliverydate"));
    if (invoiceInt(p, "bof_id") != 0)
        return QStringLiteral("%1#%2/%3-%4")
            .arg(FieldTextOrEmpty(p, QStringLiteral("bof_id")), FieldTextOrEmpty(p, QStringLiteral("N_USER")), order,
                 date);
    if (invoiceInt(p, "soi_suo_id") != 0)
        return QStringLiteral("/%1-%2").arg(order, date);
    return QStringLiteral("Без заявки");
}

TShipmentReceipt ReadShipmentReceipt(const mrl::data::DataSet &invoice, mrl::data::DataSet &products)
{
    TShipmentReceipt r;
    // The empty receipt keeps warehouse 0, which FillReceiptFromShipment later refuses.
    if (!invoice.isActive() || invoice.isEmpty())
        return r;
    r.warehouse = invoiceInt(invoice, "sde_id_sclad");
    r.currency = FieldTextOrEmpty(invoice, QStringLiteral("sde_currency"));
    r.orgCode = FieldTextOrEmpty(invoice, QStringLiteral("N_USER")).left(8);
    r.orgName = FieldTextOrEmpty(invoice, QStringLiteral("NAME_USER"));
    const int invoiceNo = invoiceInt(invoice, "sde_id");
    r.parcel = invoiceInt(invoice, "swb_id");
    r.taxRegime = invoiceNo;
    r.basis = QStringLiteral("Посылка №%1 / Инвойс №%2").arg(r.parcel).arg(invoiceNo);
    r.contractNumber = invoiceValue(invoice, "dg_number");
    r.contractExtra = invoiceValue(invoice, "dg_dopnumber");
    r.contractStage = invoiceValue(invoice, "sde_stage_id");
    // The invoice's header values are already set here, so a receipt without a warehouse still
    // carries its organisation and basis, but no lines.
    if (r.warehouse <= 0 || !products.isActive())
        return r;
    QString orders;
    for (products.first(); !products.eof(); products.next()) {
        const double rest = products.fieldByName(QStringLiteral("amount_rest")).asFloat();
        if (rest <= 0)
            continue;
        TShipmentLine line;
        line.article = FieldTextOrEmpty(products, QStringLiteral("PR_ARTICUL"));
        line.quantity = rest;
        line.price = products.fieldByName(QStringLiteral("PRICE")).asFloat();
        line.priceCurrency = products.fieldByName(QStringLiteral("PRICE_val")).asFloat();
        line.link = linkOf(products, ShipmentBatchNote(products));
        const QString order = FieldTextOrEmpty(products, QStringLiteral("NUMORD"));
        // Commas on both sides make whole numbers match: with ",112" collected, order 12 is
        // searched as ",12," in ",112,", is not found and gets added. The list starts with a
        // comma, which mid(1) drops below.
        if (!order.isEmpty() && !(orders + u',').contains(u',' + order + u','))
            orders += u',' + order;
        r.lines << line;
    }
    if (!orders.isEmpty())
        r.basis += QStringLiteral("; Заказы ") + orders.mid(1).left(kBasisOrdersLength);
    return r;
}

// With lines given, a line whose article and note match no source adds no row, so editing PPRIM on
// the page loses that line's link. Article case is ignored, while the note must be equal apart
// from outer spaces. Two lines with the same article and note both get the first source, told
// apart by num_predmt, which is sent only in this mode.
mrl::db::ProcCall ShipmentLinkCall(const QVariant &docId, const QList<TLinfSCMFields> &links,
                                   const mrl::data::DataSet *lines)
{
    QVariantList rows;
    if (!lines) {
        for (const TLinfSCMFields &l : links)
            rows << linkParams(l);
    }
    for (int r = 0; lines && r < lines->rowCount(); ++r) {
        const mrl::data::RowView row = lines->rowView(r);
        const QString article = row.value(QStringLiteral("NAME_PREDM")).toString().trimmed();
        const QString note = row.value(QStringLiteral("PPRIM")).toString().trimmed();
        for (const TLinfSCMFields &l : links)
            if (l.article.compare(article, Qt::CaseInsensitive) == 0 && l.note.trimmed() == note) {
                QVariantMap p = linkParams(l);
                p.insert(QStringLiteral("num_predmt"), row.value(QStringLiteral("NUM_PREDM")).toInt());
                rows << p;
                break;
            }
    }
    mrl::db::ProcCall call{QStringLiteral("I_LINK_SCM_TOMOVE"), {{"unicum_num", docId}, {"links", rows}}};
    call.failureText = ShipmentLinkFailureText;
    return call;
}

// Returns the procedure's "written" output. The error is shown and then rethrown, so a caller
// holding the transaction learns of the failure and can roll back.
int LinkReceiptToShipment(mrl::db::Database db, int docId, const QList<TLinfSCMFields> &links,
                          const mrl::data::DataSet *lines)
{
    const mrl::db::ProcCall call = ShipmentLinkCall(docId, links, lines);
    try {
        return mrl::db::callProcedure(db, call.name, call.params).output(QStringLiteral("written")).toInt();
    } catch (const mrl::Error &) {
        ErrorEntry(ShipmentLinkFailureText);
        throw;
    }
}

void ReserveByShipmentInvoice(mrl::db::Database db, int docId, int warehouse, const QString &linkWithoutSclad,
                              const QString &linkAdd)
{
    QString without = linkWithoutSclad;
    without.remove(QLatin1Char(' '));
    // Both the list and the number are wrapped in commas, so that warehouse 5 is found in "15, 5"
    // but not in "15, 25". Spaces were removed first because they would break the match.
    if ((u',' + without + u',').contains(u',' + QString::number(warehouse) + u','))
        return;
    const QString name = QStringLiteral("I_ReserveByInvoice_SCM");
    // An absent procedure is a normal case and ends quietly, without a message.
    const mrl::db::ProcedureLibrary *library = mrl::db::installedProcedureLibrary();
    if (!library || !library->find(name))
        return;
    mrl::db::Params params{{"unicum_num", docId}};
    if (linkAdd.trimmed() == QLatin1String("1"))
        params.insert(QStringLiteral("add"), 1);
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, name, params);
    if (r.resultSets.empty() || r.resultSets.front().rows.empty())
        return;
    // Only the first row of the first result set is read. The information in the second column is
    // shown before the warning in the first, and empty texts show nothing.
    const QVariantList &row = r.resultSets.front().rows.front();
    if (row.size() > 1 && !row[1].toString().isEmpty())
        InformEntry(row[1].toString());
    if (!row.isEmpty() && !row[0].toString().isEmpty())
        WarnEntry(row[0].toString());
}

// A page without lines gives warehouse 0, and the reservation is still called unless the list
// names 0.
void ReserveShipmentAfterSave(TDocEntryModel &entry, int page, int docId, mrl::db::Database db)
{
    const mrl::data::DataSet &lines = entry.doc.lines(page);
    const int warehouse = lines.isEmpty() ? 0 : lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    ReserveByShipmentInvoice(db, docId, warehouse,
                             ReadInpDocStrCached(QStringLiteral("LinkSCMwoSch"), {}, EntryCaches().linkScmWithoutSclad),
                             ReadInpDocStrCached(QStringLiteral("LinkSCMSchAdd"), {}, EntryCaches().linkScmAdd));
}

bool FillReceiptFromShipment(TDocEntryModel &entry, TLineEntry &lineEntry, const TShipmentReceipt &receipt)
{
    const int page = PageIncoming;
    if (entry.currentPage() != page)
        return false;
    TPageHeader &h = entry.header(page);
    entry.doc.values(page).OrgCode = receipt.orgCode;
    h.sender = receipt.orgName;
    h.basis = receipt.basis;
    entry.doc.values(page).TaxRegime = receipt.taxRegime;
    // The header fields above are already written when this refuses, whereas the lines and
    // ShipmentLinks are still untouched.
    if (receipt.warehouse <= 0) {
        WarnEntry(QStringLiteral("Нет склада"));
        return false;
    }
    entry.ShipmentLinks.clear();
    // No quantity dialog and the lines in the order of the products while they are added;
    // each product row its own line, even when an earlier row brought the same article.
    const bool showKolc = entry.settings.pageBool(QStringLiteral("Show_Kolc"), page);
    const int order = entry.settings.pageInt(QStringLiteral("Order"), page);
    const bool autoAdd = entry.settings.pageBool(QStringLiteral("AutoAddKol"), page);
    entry.settings.setPageValue(QStringLiteral("Show_Kolc"), page, false);
    entry.settings.setPageValue(QStringLiteral("Order"), page, 1);
    entry.settings.setPageValue(QStringLiteral("AutoAddKol"), page, false);
    // The three settings belong to the user's page, so they are put back both after the loop and
    // when an error leaves it.
    const auto restore = [&] {
        entry.settings.setPageValue(QStringLiteral("Show_Kolc"), page, showKolc);
        entry.settings.setPageValue(QStringLiteral("Order"), page, order);
        entry.settings.setPageValue(QStringLiteral("AutoAddKol"), page, autoAdd);
    };
    try {
        mrl::data::DataSet &lines = entry.doc.lines(page);
        for (const TShipmentLine &l : receipt.lines) {
            TGoodsRef ref;
            ref.article = l.article;
            ref.idSclad = receipt.warehouse;
            ref.s50 = l.link.dop1;
            ref.s75 = l.link.dop2;
            ref.s100 = l.link.dop3;
            TAddLineFlags flags;
            flags.silent = true;
            flags.noNotFoundMsg = entry.settings.windowBool(QStringLiteral("AskDBF"));
            lineEntry.AddGoodsLine(flags, ref);
            // Whether the goods were found is judged from the article on the current line. A
            // skipped product leaves no entry in ShipmentLinks.
            if (lines.isEmpty()
                || lines.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed().compare(l.article, Qt::CaseInsensitive)
                       != 0)
                continue; // not in the warehouse's catalogue
            // The field handlers react to these writes (sums, stock tests).
            const bool updating = entry.doc.UpdatingLine;
            entry.doc.UpdatingLine = false;
            lines.edit();
            lines.fieldByName(QStringLiteral("PARTIA")).clear();
            lines.fieldByName(QStringLiteral("Cena_PREDM")).setValue(l.price);
            lines.fieldByName(QStringLiteral("CENA_VALUT")).setValue(l.priceCurrency);
            lines.fieldByName(QStringLiteral("codvalut")).setValue(receipt.currency);
            lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(l.quantity);
            WriteLineField(lines, "OLD_KOL", l.quantity);
            // This note is what ShipmentLinkCall later compares with the link's own note to find
            // the line's source.
            lines.fieldByName(QStringLiteral("PPRIM")).setValue(l.link.note);
            lines.post();
            entry.doc.UpdatingLine = updating;
            entry.ShipmentLinks << l.link;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // Set only once the whole loop has succeeded, so a failed fill does not mark the page with
    // this parcel.
    entry.doc.state(page).ShipmentSourceId = receipt.parcel;
    return true;
}

} // namespace tvrx
