#pragma once
// The requisites dialog of an entry page without its widgets: what the
// dialog shows when it opens on one side of the page's requisites record,
// what OK writes back to the page (and, for a saved document, straight into
// its row), the organisation chosen in the register, and writing the typed
// requisites into the register through MRL_PARTNER_SAVE.
//
//   TRequisitesEdit edit = OpenRequisitesEdit(entry, PageOutgoing, 0, context);
//   edit.fields.ADRES_USER = "...";
//   if (ApplyRequisitesEdit(entry, edit, context)) ... closed with OK ...

#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

class TDocEntryModel;
struct TNacladnay;
struct PrintableDocument;

// The party block of the dialog, one text per edit.
struct TRequisiteFields {
    QString NAMEP_USER, NAME_USER, ADRES_USER, BANK_USER, TOWNB_USER, CODB_USER, CRD1_USER, Crd2_USER, TEL1_USER,
        TEL2_USER, FAX_USER, INN, OKONH, OKPO, KPP;
};

// The built-in tax-invoice forms and the outside file (FormaPrintSF).
inline constexpr int kTaxInvoice2006 = 4;
inline constexpr int kTaxInvoice2004 = 5;
inline constexpr int kTaxInvoiceFile = -1;

struct TRequisitesEdit {
    int page = 0;
    int tag = 0; // 0 the buyer view, any other value the supplier view
    bool supplierView() const { return tag != 0; }

    QString caption, partyLabel;
    TNsfEdit number;       // "Счет-фактура N"
    QString date;          // "от", dd.mm.yyyy
    QString receivedDate;  // "Получен"
    TRequisiteFields fields;
    bool fullNameModified = false;
    QString shipper, consignee, payDocNo, payDocDate; // the supplier view
    QString memo;                                     // "Дополнение", the buyer view

    bool nameReadOnly = false;
    bool saveVisible = false;        // "Сохранить"
    bool organisationEnabled = true; // "Организац."
    bool panelsEnabled = true;
    bool numberMenuAuto = false;     // the number menu pops up by itself

    int formaPrintSF = kTaxInvoice2006;
    bool datSF = false;      // counts on the outgoing-invoice page only
    bool ownTaxNumber = true; // the page keeps its own tax-invoice number and date
    QString keptCode;        // the organisation chosen for the counterparty
    int chooseMode = 0;      // 0 counterparty, 1 consignee, 2 consignor
    int payerRecNo = 0;
};

// What the dialog needs of the run.
struct TRequisitesContext {
    mrl::db::Database db;
    // A program function denied to the login (OplSchOnly, OtmSchOnly).
    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    // The warehouse the tax-invoice numbers count in.
    int warehouse = 0;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    QString reportFolder; // the outside forms' folder
};

// The numbering method of the tax invoices (0 by warehouse, 1 through all
// warehouses, 2 by warehouse and organisation, 3 through and by
// organisation), asked without drawing a number.
int CurrentNsfMethod(mrl::db::Database db, int warehouse, const QString &ownOrganisation);

// The document's counterparty is on this side of the page: the buyer on an
// outgoing invoice or bill, the supplier on an incoming invoice or assembly.
bool IsCounterpartyView(int page, int tag);

// Opening: the page's values into the dialog; a new tax-invoice number is
// drawn when the number is empty (outgoing invoices and bills, not in the
// SLCTSPRKTK mode, not on the bill page while FRS is on). A numbering
// failure is said and leaves the number empty.
TRequisitesEdit OpenRequisitesEdit(TDocEntryModel &entry, int page, int tag, const TRequisitesContext &context);

// The outgoing invoice, other than DocId, that already carries the
// tax-invoice Number; 0 when none.
int TaxInvoiceNumberHolder(mrl::db::Database db, const QString &number, int docId);

// OK: false, with the message said, when the typed number is another
// invoice's; the dialog stays open and nothing is written. Otherwise the
// number is registered, the values go back to the page, FormaPrintSF to
// the settings and, with DatSF on a saved document, the number and date
// straight into its row.
bool ApplyRequisitesEdit(TDocEntryModel &entry, TRequisitesEdit &edit, const TRequisitesContext &context);

// The code of the organisation the register opens on for Mode: the
// consignee (1) or consignor (2) field's reference or code, or, when the
// field is empty or "Он же", the page's counterparty (1) or the sender's
// register row (2); empty for the counterparty choice (0).
// With the page's counterparty the payer row named like the page's recipient,
// with "#code#n" the payer row n.
struct TRequisiteOrgPlace {
    QString code;
    QString payerColumn; // N_USERPLAT or RECNO_PARTPLAT; empty for none
    QVariant payerValue;
};
TRequisiteOrgPlace RequisiteOrganisationPlace(const TDocEntryModel &entry, const TRequisitesEdit &edit, mrl::db::Database db);

// "Подставить реквизиты" of the organisation chosen in the register.
void FillFromChosenOrganisation(TRequisitesEdit &edit, const TChosenOrg &org, TDocValues &values);

// "Сохранить": writes the party block into the register under the kept
// code, else the page's organisation code, else the code the user types
// (AskCode; empty or cancelled stops). True when a row was written.
struct TRegisterSaveHooks {
    std::function<QString()> askCode;
    // "Организация с сокращением ... уже есть: ... Отредактировать?"
    std::function<bool(const QString &question)> confirmEdit;
    // "Добавить организацию ...?": 1 yes (with the group), 0 no, -1 cancel.
    std::function<int(const QString &question)> askAdd;
};
bool SaveRequisitesToRegister(TDocEntryModel &entry, TRequisitesEdit &edit, mrl::db::Database db,
                              const TRegisterSaveHooks &hooks);

// The tax invoice of the page as the dialog shows it, on the print object.
void FillTaxInvoicePrintObject(TDocEntryModel &entry, const TRequisitesEdit &edit, PrintableDocument &printable,
                               mrl::db::Database db);

// "Печать" of the print menu: the number asked for with PulsM, the debt
// check, a typed number registered, then Print with kind 2, FormaPrintSF,
// the page's preview setting and, for -1, the outside file. False when
// nothing was printed; a failure is said.
using TTaxInvoicePrint = std::function<void(PrintableDocument &printable, const TPrintRequest &request)>;
bool PrintTaxInvoice(TDocEntryModel &entry, TRequisitesEdit &edit, const TRequisitesContext &context,
                     const TTaxInvoicePrint &print);

// The outside tax-invoice form: "PathSF" of section ReportDoc in the
// reports folder; a file that lies outside that folder raises mrl::Error.
QString TaxInvoiceFormPath(const QString &pathSF, const QString &reportFolder);

inline constexpr const char *kNumberUsedText = "Счет-фактура с номером %1 уже выписан (документ %2). Введите другой номер";
inline constexpr const char *kOutsideReportsText = "Файл формы %1 должен лежать в папке отчетов %2";
inline constexpr const char *kAskCodeText = "Введите краткое имя организации (до 8 символов)";

} // namespace tvrx
