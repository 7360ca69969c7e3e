/*
 * Carries one side's requisites between the document being entered and a dialog's working copy,
 * TRequisitesEdit, and from there to the organisation register or a printed tax invoice.
 * OpenRequisitesEdit fills the copy from the page's header, values and requisites;
 * ApplyRequisitesEdit checks the number, writes the copy back and clears Saved when something
 * changed. FillFromChosenOrganisation puts a register entry into the copy and may set keptCode,
 * which both ApplyRequisitesEdit and SaveRequisitesToRegister read. PrintTaxInvoice lays the copy
 * over the document's data without applying it first. Dates in the copy are text and become QDate
 * only on the way out.
 */
#include "tvrx_cs/documents/model/RequisitesEdit.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/ShipperRequisites.h"

#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tvrx {

namespace {

// Shared by parsed and dateText, so a date written by one reads back through the other.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// The party block and the requisites columns of each side.
struct SideField {
    // A member pointer lets one loop read or write the same requisite whichever side is shown.
    QString TRequisiteFields::*field;
    const char *payee; // the supplier view
    const char *payer; // the buyer view
    // Sent with a leading '@' as a parameter of MRL_PARTNER_SAVE; it can differ from the field's
    // name, as INN goes out as @PST_B_USER.
    const char *partner; // the register's column
};
// Opening, applying, saving to the register and printing all loop over this table, so a row added
// here takes part in all four. FillFromChosenOrganisation assigns its fields one by one and needs
// its own line for a new row. NAME_USER and NAMEP_USER are left out because their place depends on
// the side and they are handled by hand.
const SideField kSideFields[] = {
    {&TRequisiteFields::ADRES_USER, "C_ADRESS_P", "L_ADRESS_P", "ADRES_USER"},
    {&TRequisiteFields::BANK_USER, "C_BANK_POR", "L_BANK_POR", "BANK_USER"},
    {&TRequisiteFields::TOWNB_USER, "C_TOWN_POR", "L_TOWN_POR", "TOWNB_USER"},
    {&TRequisiteFields::CODB_USER, "C_COD_POR", "L_COD_POR", "COD_B_USER"},
    {&TRequisiteFields::CRD1_USER, "C_CR1_POR", "L_DEB_POR", "SCT_B_USER"},
    {&TRequisiteFields::Crd2_USER, "C_CR2_POR", "L_DEB2_POR", "SCT_2_USER"},
    {&TRequisiteFields::TEL1_USER, "C_TEL1_POR", "L_TEL1_PLA", "TEL1_USER"},
    {&TRequisiteFields::TEL2_USER, "C_TEL2_POR", "L_TEL2_PLA", "TEL2_USER"},
    {&TRequisiteFields::FAX_USER, "C_FAX_POR", "L_FAX_PLAT", "FAX_USER"},
    {&TRequisiteFields::INN, "C_INN_POR", "L_INN_POR", "PST_B_USER"},
    {&TRequisiteFields::OKONH, "C_OKONH", "L_OKONH", "OKONH_USER"},
    {&TRequisiteFields::OKPO, "C_OKPO_POR", "L_OKPO_POR", "OKPO_USER"},
    {&TRequisiteFields::KPP, "C_KPP", "L_KPP", "KPP"},
};

QString column(const SideField &f, bool supplier)
{
    return QLatin1String(supplier ? f.payee : f.payer);
}

TSaveConfig inpDoc()
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"));
}

// Blank or unreadable text gives an invalid date, which callers must test with isValid.
QDate parsed(const QString &text)
{
    return QDate::fromString(text.trimmed(), kDateFormat);
}

QString dateText(const QDate &date)
{
    // An invalid date becomes empty text rather than a placeholder, so "no date" survives the trip
    // through the dialog.
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

// An absent requisite is an empty one.
bool sameRequisites(const QHash<QString, QString> &a, const QHash<QString, QString> &b)
{
    // Both directions are needed: with a empty and b holding KPP = "77" this loop finds nothing
    // and the second one finds the difference. An absent key yields a null string, which equals an
    // empty one.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key()) != it.value())
            return false;
    for (auto it = b.begin(); it != b.end(); ++it)
        if (a.value(it.key()) != it.value())
            return false;
    return true;
}

// On these pages a blank number is drawn when the dialog opens, and a changed one is tested
// against other documents before it is applied or printed.
bool numbersTaxInvoices(int page)
{
    return page == PageOutgoing || page == PageBill;
}

// A numbering failure is said; the number stays as it was.
void drawNumber(TRequisitesEdit &edit, TDocEntryModel &entry, const TRequisitesContext &context, int mode)
{
    try {
        // An error here is shown and ends the function before the dating step, so the dialog still
        // opens with its number and date as they were.
        GetNewNsfNumber(context.db, edit.number, mode, context.warehouse, entry.header(edit.page).sender,
                        entry.env.ownFirmName);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return;
    }
    // A tax invoice numbered without a date is dated as the register dates
    // the one it numbers: by the control shipment date, else today.
    if (mode == 0 && !parsed(edit.date).isValid()) {
        // Only the first ten characters are the date: "05.03.2024 14:30" is cut to "05.03.2024",
        // as the format would reject the rest.
        const QDate shipment = parsed(entry.doc.values(edit.page).AdditionalInfo.OTDELDATE.left(10));
        edit.date = dateText(shipment.isValid() ? shipment : context.today());
    }
}

} // namespace

int CurrentNsfMethod(mrl::db::Database db, int warehouse, const QString &ownOrganisation)
{
    // A typed number of none registers nothing and answers the method.
    TNsfEdit none;
    // The number goes into a throwaway edit and only the returned method is used. Errors pass on
    // to the caller, unlike in drawNumber.
    return GetNewNsfNumber(db, none, 2, warehouse, {}, ownOrganisation);
}

// Tag 0 is the counterparty on the outgoing and bill pages, a non-zero tag on the others. Opening,
// choosing and applying all ask this function, so that the document's OrgCode changes only from
// the counterparty's view.
bool IsCounterpartyView(int page, int tag)
{
    return (page == PageOutgoing || page == PageBill) ? tag == 0 : tag != 0;
}

// The order matters: number and date are set first, a missing number is drawn next, then the
// side's fields are filled, and the enabling flags come last.
TRequisitesEdit OpenRequisitesEdit(TDocEntryModel &entry, int page, int tag, const TRequisitesContext &context)
{
    TRequisitesEdit e;
    e.page = page;
    e.tag = tag;
    e.numberMenuAuto = numbersTaxInvoices(page);
    const TSaveConfig cfg = inpDoc();
    e.formaPrintSF = cfg.ReadInteger(QStringLiteral("FormaPrintSF"), kTaxInvoice2006);
    // Beyond the date taken below, this flag makes ApplyRequisitesEdit send number and date to the
    // database at once for a saved document.
    e.datSF = page == PageOutgoing && cfg.ReadBool(QStringLiteral("DatSF"), false);

    const TPageHeader &h = entry.header(page);
    const TDocValues &v = entry.doc.values(page);
    const TRequisites &r = v.requisites;
    const TInpDocSettings &set = entry.settings;
    const bool frs = set.windowBool(QStringLiteral("FRS"));
    // Pages other than the bill keep a separate tax-invoice number and date; the bill does so only
    // with MaxFas or FRS. Otherwise the dialog edits the document's own number, shown joined with
    // its suffix, and ApplyRequisitesEdit splits it again by this same flag.
    e.ownTaxNumber = page != PageBill || set.windowBool(QStringLiteral("MaxFas")) || frs;
    if (e.ownTaxNumber) {
        e.number.text = h.byBill;
        e.date = v.AdditionalInfo.SCH_DATE;
    } else {
        e.number.text = h.number.trimmed() + h.suffix;
        e.date = h.date;
    }
    // A document made from a bill takes the document's date here, replacing the SCH_DATE read
    // above.
    if (e.datSF && entry.doc.state(page).SourceBillId > 0)
        e.date = h.date;
    e.receivedDate = dateText(v.ReceiptDate);
    // Narrower than IsCounterpartyView: on pages other than incoming, outgoing and bill saving to
    // the register is not offered.
    e.saveVisible = (tag == 1 && page == PageIncoming) || (tag == 0 && (page == PageOutgoing || page == PageBill));
    // Only a blank number is drawn, so an existing one survives reopening. This must follow the
    // date assignments, because drawNumber supplies a date only where none is readable.
    if (e.number.text.trimmed().isEmpty() && !entry.env.specialMode && numbersTaxInvoices(page) &&
        !(page == PageBill && frs))
        drawNumber(e, entry, context, 0);

    const bool supplier = e.supplierView();
    TRequisiteFields &f = e.fields;
    if (supplier) {
        e.caption = QStringLiteral("Реквизиты поставщика");
        e.partyLabel = QStringLiteral("Поставщик");
        f.NAME_USER = h.sender;
        f.NAMEP_USER = r.text(QStringLiteral("POLCH_POR"));
        e.shipper = r.text(QStringLiteral("G_OTPR_POR"));
        // RequisiteOrganisationPlace recognises this exact text and treats it like a blank
        // shipper, looking up the sender; change both together.
        if (e.shipper.isEmpty())
            e.shipper = QStringLiteral("Он же");
        e.consignee = r.text(QStringLiteral("G_POL_POR"));
        // Only a document not yet saved gets the recipient as its consignee; a saved one with a
        // blank consignee keeps it blank.
        if (set.windowBool(QStringLiteral("GruzoPol")) && (page == PageOutgoing || page == PageBill) &&
            e.consignee.isEmpty() && entry.doc.state(page).DocId <= 0)
            e.consignee = h.recipient;
        e.payDocNo = r.text(QStringLiteral("N_PR_DOC"));
        e.payDocDate = dateText(v.PayDocDate);
    } else {
        e.caption = QStringLiteral("Реквизиты покупателя");
        e.partyLabel = QStringLiteral("Покупатель");
        f.NAME_USER = h.recipient;
        f.NAMEP_USER = r.text(QStringLiteral("PLATEL_POR"));
        e.memo = h.note;
    }
    if (f.NAMEP_USER.isEmpty())
        f.NAMEP_USER = f.NAME_USER;
    for (const SideField &s : kSideFields)
        f.*s.field = r.text(column(s, supplier));
    e.fullNameModified = false;
    // Either right being denied locks the panels and the organisation. The next test can only lock
    // the organisation further, never unlock it.
    if (context.denied(QStringLiteral("OplSchOnly")) || context.denied(QStringLiteral("OtmSchOnly"))) {
        e.panelsEnabled = false;
        e.organisationEnabled = false;
    }
    if (IsCounterpartyView(page, tag))
        e.organisationEnabled = false;
    return e;
}

// Answers 0 when the number is blank or free, otherwise the N_PLAT_POR of the document using it,
// for the warning text.
int TaxInvoiceNumberHolder(mrl::db::Database db, const QString &number, int docId)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return 0;
    // The search covers documents of the outgoing type even when asked from the bill page. The
    // document itself is excluded, so confirming its own number again is no clash.
    mrl::db::Query q(db, QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET FROM SCL_NAKL WHERE TYPE_DOC = :k AND "
                                        "NUMSCHETPL = :n AND UNICUM_NUM <> :id ORDER BY UNICUM_NUM"));
    q.bind(QStringLiteral("k"), PageLetter(PageOutgoing));
    q.bind(QStringLiteral("n"), n);
    q.bind(QStringLiteral("id"), docId);
    q.exec();
    // A holder whose N_PLAT_POR is null or zero is still reported as 1, because callers read 0 as
    // "free".
    return q.next() ? std::max(1, q.value(0).toInt()) : 0;
}

// The number is tested before the first write to the model, so a false result, or an error of
// CheckNsfNumber, leaves the document untouched.
bool ApplyRequisitesEdit(TDocEntryModel &entry, TRequisitesEdit &e, const TRequisitesContext &context)
{
    const int page = e.page;
    TPageHeader &h = entry.header(page);
    TDocValues &v = entry.doc.values(page);
    TRequisites &r = v.requisites;
    const int docId = GetSavedDocId(entry, page);
    // What the document keeps of the dialog, to tell whether OK changed it.
    const auto kept = [&h, &v] {
        // Captures by reference, so the second call sees the values written in between. A newly
        // edited header or value field must be added here, or changing it alone would not clear
        // Saved; PayDocNo is covered through the requisite N_PR_DOC.
        return QStringList{h.byBill, h.number, h.suffix, h.date, h.sender, h.recipient, h.note, v.OrgCode,
                           v.AdditionalInfo.SCH_DATE, v.ReceiptDate.toString(Qt::ISODate),
                           v.PayDocDate.toString(Qt::ISODate)};
    };
    const QStringList before = kept();
    // A copy taken before the writes; the party columns are compared through it rather than
    // through kept.
    const QHash<QString, QString> requisitesBefore = r.texts;
    if (numbersTaxInvoices(page) && e.number.modified && !e.number.text.trimmed().isEmpty()) {
        if (const int holder = TaxInvoiceNumberHolder(context.db, e.number.text, docId)) {
            WarnEntry(QString::fromUtf8(kNumberUsedText).arg(e.number.text.trimmed()).arg(holder));
            return false;
        }
        CheckNsfNumber(context.db, e.number, context.warehouse, h.sender, entry.env.ownFirmName);
    }
    if (e.ownTaxNumber) {
        h.byBill = e.number.text;
        v.AdditionalInfo.SCH_DATE = e.date.left(20);
    } else {
        const QString text = e.number.text.trimmed();
        // Leading digits are the number and the rest is the suffix: "123A/2" gives "123" and
        // "A/2", while "A12" gives an empty number and the suffix "A12".
        qsizetype n = 0;
        while (n < text.size() && text.at(n).isDigit())
            ++n;
        h.number = text.left(n);
        h.suffix = text.mid(n);
        h.date = e.date;
    }
    const QDate received = parsed(e.receivedDate);
    // A blank or unreadable receipt date becomes today, not the earlier value.
    v.ReceiptDate = received.isValid() ? received : context.today();

    const bool supplier = e.supplierView();
    const TRequisiteFields &f = e.fields;
    // Only the shown side is written; the other side's names and columns stay as they were.
    if (supplier) {
        h.sender = f.NAME_USER;
        SetRequisite(r, QStringLiteral("POLCH_POR"), f.NAMEP_USER);
        SetRequisite(r, QStringLiteral("G_OTPR_POR"), e.shipper);
        SetRequisite(r, QStringLiteral("G_POL_POR"), e.consignee);
        SetRequisite(r, QStringLiteral("N_PR_DOC"), e.payDocNo);
        // Read back from the requisites, so that the field and N_PR_DOC hold the same text.
        v.PayDocNo = r.text(QStringLiteral("N_PR_DOC"));
        v.PayDocDate = parsed(e.payDocDate);
    } else {
        SetRequisite(r, QStringLiteral("PLATEL_POR"), f.NAMEP_USER);
        h.recipient = f.NAME_USER;
        h.note = e.memo;
    }
    for (const SideField &s : kSideFields)
        SetRequisite(r, column(s, supplier), f.*s.field);
    // An empty keptCode means no code was picked up and OrgCode stays. The view is tested again
    // because SaveRequisitesToRegister sets keptCode without looking at it.
    if (!e.keptCode.isEmpty() && IsCounterpartyView(page, e.tag))
        v.OrgCode = e.keptCode;
    // The form number is a workstation setting that the next opening reads back; it does not count
    // as a change of the document.
    inpDoc().WriteInteger(QStringLiteral("FormaPrintSF"), e.formaPrintSF);
    // Saved is only ever cleared here: a document already unsaved stays so when nothing changed.
    if (kept() != before || !sameRequisites(r.texts, requisitesBefore))
        entry.doc.state(page).Saved = false;

    // A saved document takes its tax-invoice number and date at once.
    const QDate date = parsed(e.date);
    // Runs even when nothing changed above, but an unreadable date sends neither number nor date.
    if (e.datSF && docId > 0 && date.isValid()) {
        mrl::db::callProcedure(context.db, QStringLiteral("I_SET_NSF_DOC"),
                               {{"unicum_num", docId}, {"nsf", e.number.text}, {"sch_date", date}});
    }
    return true;
}

namespace {

// The register's code of the organisation whose Column equals Value in any
// letter case (the register locates names and codes so); Value itself when
// there is none, so that the register still looks for what was written.
QString codeIgnoringCase(mrl::db::Database db, const char *column, const QString &value)
{
    // Both sides are upper-cased in the database's own dialect. MIN yields a single code, the
    // smallest, when several rows match.
    const mrl::db::Dialect &d = db.dialect();
    const QString code = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE %1 = %2")
                                       .arg(d.upper(QLatin1String(column)), d.upper(QStringLiteral(":v"))),
                                   {{"v", value}})
                             .toString()
                             .trimmed();
    // Only a search by code falls back to the text itself: an unknown "Abc" comes back as "Abc",
    // while an unknown name gives an empty string, as a name is no code.
    return code.isEmpty() && QLatin1String(column) == QLatin1String("N_USER") ? value : code;
}

} // namespace

// Tells where the register should open when a consignee (mode 1) or shipper (mode 2) is being
// chosen: the organisation's code, then the column and value that locate its payer. In other modes
// everything is empty.
TRequisiteOrgPlace RequisiteOrganisationPlace(const TDocEntryModel &entry, const TRequisitesEdit &e, mrl::db::Database db)
{
    if (e.chooseMode != 1 && e.chooseMode != 2)
        return {};
    const QString text = (e.chooseMode == 2 ? e.shipper : e.consignee).trimmed();
    if (text.isEmpty() || text == QStringLiteral("Он же")) {
        // With no consignee written, the place is the document's own counterparty, its payer found
        // by the recipient's name; for the shipper it is the organisation named as sender.
        if (e.chooseMode == 1)
            return {entry.doc.values(e.page).OrgCode.trimmed(), QStringLiteral("N_USERPLAT"), entry.header(e.page).recipient};
        return {codeIgnoringCase(db, "NAME_USER", entry.header(e.page).sender.trimmed()), {}, {}};
    }
    if (!text.startsWith(QLatin1Char('#')))
        return {codeIgnoringCase(db, "N_USER", text), {}, {}};
    // Reads the form FillFromChosenOrganisation writes: "#ABC#15" gives code ABC and payer 15, and
    // "#ABC" has no second part, so toInt fails and only the code is returned.
    const QString code = codeIgnoringCase(db, "N_USER", text.mid(1).section(QLatin1Char('#'), 0, 0).trimmed());
    bool numbered = false;
    const int payer = text.mid(1).section(QLatin1Char('#'), 1, 1).trimmed().toInt(&numbered);
    if (!numbered)
        return {code, {}, {}};
    return {code, QStringLiteral("RECNO_PARTPLAT"), payer};
}

void FillFromChosenOrganisation(TRequisitesEdit &e, const TChosenOrg &org, TDocValues &values)
{
    // Here only a reference such as "#ABC#15" is written to the consignee or shipper, and the
    // party's own fields stay untouched. The payer part is added only when a payer was chosen and
    // its number is positive.
    if (e.chooseMode == 1 || e.chooseMode == 2) {
        QString text = QLatin1Char('#') + org.N_USER.trimmed();
        if (org.PayerChosen && org.PayerRecNo > 0)
            text += QLatin1Char('#') + QString::number(org.PayerRecNo);
        (e.chooseMode == 1 ? e.consignee : e.shipper) = text;
        return;
    }
    // On the other view the choice fills the fields but leaves the code alone, so the document's
    // counterparty is kept.
    if (IsCounterpartyView(e.page, e.tag))
        e.keptCode = org.N_USER.trimmed();
    TRequisiteFields &f = e.fields;
    f.NAME_USER = org.NAME_USER;
    // Without a full name the short one stands in, as in OpenRequisitesEdit.
    f.NAMEP_USER = org.NAMEP_USER.isEmpty() ? org.NAME_USER : org.NAMEP_USER;
    f.ADRES_USER = org.ADRES_USER;
    f.BANK_USER = org.BANK_USER;
    f.TOWNB_USER = org.TOWNB_USER;
    // The register's names differ from the dialog's here; the pairs must agree with the last
    // column of kSideFields, through which the same values are saved.
    f.CODB_USER = org.COD_B_USER;
    f.CRD1_USER = org.SCT_B_USER;
    f.Crd2_USER = org.SCT_2_USER;
    f.TEL1_USER = org.TEL1_USER;
    f.TEL2_USER = org.TEL2_USER;
    f.FAX_USER = org.FAX_USER;
    f.INN = org.PST_B_USER;
    f.OKONH = org.OKONH_USER;
    f.OKPO = org.OKPO_USER;
    f.KPP = org.KPP;
    e.fullNameModified = false;
    if (!org.DOST_ADRESS.trimmed().isEmpty()) {
        if (e.supplierView())
            e.consignee = org.DOST_ADRESS;
        else
            SetRequisite(values.requisites, QStringLiteral("G_POL_POR"), org.DOST_ADRESS);
    }
}

bool SaveRequisitesToRegister(TDocEntryModel &entry, TRequisitesEdit &e, mrl::db::Database db,
                              const TRegisterSaveHooks &hooks)
{
    TDocValues &values = entry.doc.values(e.page);
    // The code is the user's: never made up of the full name.
    QString code = !e.keptCode.trimmed().isEmpty() ? e.keptCode.trimmed() : values.OrgCode.trimmed();
    if (code.isEmpty() && hooks.askCode)
        code = hooks.askCode().trimmed();
    code = code.toUpper();
    if (code.isEmpty())
        return false;
    if (code.size() > 8) {
        WarnEntry(QStringLiteral("Краткое имя организации длиннее 8 символов: %1").arg(code));
        return false;
    }
    const QVariant existing = db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code}});
    mrl::db::Params params;
    if (existing.isValid()) {
        if (!hooks.confirmEdit(QStringLiteral("Организация с сокращением ") + code + QStringLiteral(" уже есть: ") +
                               existing.toString().trimmed() + QStringLiteral(". Отредактировать?")))
            return false;
        params.insert(QStringLiteral("@OLD_N_USER"), code);
    } else {
        const QString group = e.page == PageIncoming ? QStringLiteral("Поставщики") : QStringLiteral("Покупатели");
        const int answer = hooks.askAdd(QStringLiteral("Добавить организацию ") + code + QStringLiteral(" на страницу ") +
                                        group + QStringLiteral("? (При ответе НЕТ - добавится на страницу ВСЕ)"));
        if (answer < 0)
            return false;
        params.insert(QStringLiteral("@OLD_N_USER"), QString());
        params.insert(QStringLiteral("@NAME_USER"), CutToCharacters(e.fields.NAMEP_USER, 50));
        if (answer > 0)
            params.insert(QStringLiteral("@MY_ORGANIZ"), e.page == PageIncoming ? QStringLiteral("Т") : QStringLiteral("К"));
    }
    params.insert(QStringLiteral("@N_USER"), code);
    params.insert(QStringLiteral("@NAMEP_USER"), CutToCharacters(e.fields.NAMEP_USER, 110));
    for (const SideField &s : kSideFields)
        params.insert(QLatin1Char('@') + QLatin1String(s.partner), e.fields.*s.field);
    try {
        mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_SAVE"), params);
    } catch (const mrl::Error &err) {
        ErrorEntry(err.message());
        return false;
    }
    if (!existing.isValid()) {
        e.keptCode = code;
        values.OrgCode = code;
    }
    NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
    return true;
}

void FillTaxInvoicePrintObject(TDocEntryModel &entry, const TRequisitesEdit &e, PrintableDocument &printable,
                               mrl::db::Database db)
{
    const int page = e.page;
    const TPageHeader &h = entry.header(page);
    const TRequisites &r = entry.doc.values(page).requisites;
    TPrintHeaderValues header;
    const mrl::db::Params params = DocumentHeaderParams(entry, page);
    for (auto it = params.begin(); it != params.end(); ++it)
        header.insert(it.key().toUpper(), it.value());
    header.insert(QStringLiteral("UNICUM_NUM"), GetSavedDocId(entry, page));
    // The dialog's side over the record's.
    const bool supplier = e.supplierView();
    const TRequisiteFields &f = e.fields;
    for (const SideField &s : kSideFields)
        header.insert(column(s, supplier), f.*s.field);
    header.insert(supplier ? QStringLiteral("POLCH_POR") : QStringLiteral("PLATEL_POR"), f.NAMEP_USER);
    if (supplier) {
        header.insert(QStringLiteral("MY_ORGANIZ"), f.NAME_USER);
        header.insert(QStringLiteral("G_OTPR_POR"), e.shipper);
        header.insert(QStringLiteral("G_POL_POR"), e.consignee);
    } else {
        header.insert(QStringLiteral("ORGANIZNKL"), f.NAME_USER);
    }
    TNacladnay &d = printable.document;
    FillPrintHeader(d, header);
    d.DocNumber = CutToCharacters(e.number.text.trimmed(), 13);
    const QDate date = parsed(e.date);
    d.DocDate = date.isValid() ? date.startOfDay() : QDateTime();
    d.InvoiceRef = d.DocNumber;
    d.InvoiceDate = dateText(date);
    if (d.PayerName.isEmpty())
        d.PayerName = d.Recipient;
    if (d.PayeeName.isEmpty())
        d.PayeeName = d.Sender;
    const QString phone1 = supplier ? r.text(QStringLiteral("L_TEL1_PLA")) : f.TEL1_USER;
    const QString phone2 = supplier ? r.text(QStringLiteral("L_TEL2_PLA")) : f.TEL2_USER;
    d.Phone = CutToCharacters((phone1.trimmed() + QStringLiteral("  ") + phone2.trimmed()).trimmed(), 50);
    d.OrgShortName = CutToCharacters(entry.doc.values(page).OrgCode, 8);
    // The signatories are the bill page's, whatever page prints.
    const TPageHeader &bill = entry.header(PageBill);
    d.Director = d.DirectorName = CutToCharacters(bill.director, 75);
    d.Accountant = d.ChiefAccountantName = CutToCharacters(bill.accountant, 75);
    const QString memo = supplier ? h.note : e.memo;
    d.AssignValues(memo.isEmpty() ? QStringList() : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
    LoadShipperRequisites(db, header.value(QStringLiteral("G_POL_POR")).toString(), d, true);
    LoadShipperRequisites(db, header.value(QStringLiteral("G_OTPR_POR")).toString(), d, false);
}

bool PrintTaxInvoice(TDocEntryModel &entry, TRequisitesEdit &e, const TRequisitesContext &context,
                     const TTaxInvoicePrint &print)
{
    const int page = e.page;
    if (entry.settings.windowBool(QStringLiteral("PulsM")) && e.number.text.trimmed().isEmpty()) {
        WarnEntry(QString::fromUtf8(kNoDocNumberText));
        return false;
    }
    if (entry.debtCheck && entry.debtCheck(page))
        return false;
    try {
        if (numbersTaxInvoices(page) && e.number.modified && !e.number.text.trimmed().isEmpty()) {
            if (const int holder = TaxInvoiceNumberHolder(context.db, e.number.text, GetSavedDocId(entry, page))) {
                WarnEntry(QString::fromUtf8(kNumberUsedText).arg(e.number.text.trimmed()).arg(holder));
                return false;
            }
            CheckNsfNumber(context.db, e.number, context.warehouse, entry.header(page).sender, entry.env.ownFirmName);
        }
        TPrintRequest request;
        request.kind = int(PrintKind::Bill);
        request.index = e.formaPrintSF < 1 ? kTaxInvoiceFile : e.formaPrintSF;
        request.preview = entry.settings.pageBool(QStringLiteral("PrnPreview"), page);
        if (request.index == kTaxInvoiceFile)
            request.path = TaxInvoiceFormPath(
                TSaveConfig::Create(DestWorkstation, QStringLiteral("ReportDoc")).ReadString(QStringLiteral("PathSF"), {}),
                context.reportFolder);
        std::unique_ptr<PrintableDocument> printable = FillPrintDocFromForm(entry, page, context.db);
        FillTaxInvoicePrintObject(entry, e, *printable, context.db);
        print(*printable, request);
        return true;
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &err) {
        ErrorEntry(err.message());
        return false;
    }
}

QString TaxInvoiceFormPath(const QString &pathSF, const QString &reportFolder)
{
    const QString text = QString(pathSF).replace(QLatin1Char('\\'), QLatin1Char('/')).trimmed();
    const QDir reports(reportFolder);
    const QString full = QDir::cleanPath(QFileInfo(text).isAbsolute() ? text : reports.filePath(text));
    const QString root = QDir::cleanPath(reports.absolutePath());
    // Links are followed where the files exist, so none leads outside.
    const QString real = QFileInfo(full).exists() ? QFileInfo(full).canonicalFilePath() : full;
    const QString realRoot = QFileInfo(root).exists() ? QFileInfo(root).canonicalFilePath() : root;
    if (text.isEmpty() || !(real.startsWith(realRoot + QLatin1Char('/'))))
        throw mrl::Error(QString::fromUtf8(kOutsideReportsText).arg(pathSF, reportFolder));
    return full;
}

} // namespace tvrx
