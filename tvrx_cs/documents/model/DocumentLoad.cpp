#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "tvrx_cs/documents/model/DocAdditionalInfo.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/LineColumns.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"

#include <QDate>
#include <QScopeGuard>

#include <cmath>
#include <functional>

#include <tuple>

namespace tvrx {

namespace {

// A load given up after its message: the page's lines are gone.
struct TLoadAborted {};

// Line field <- column of the lines procedure, copied as stored.
const std::pair<const char *, const char *> kCopiedColumns[] = {
    {"NAME_PREDM", "NAME_PREDM"}, {"nametovar", "NAME_ARTIC"},  {"EDIN_IZMER", "EDIN_IZMER"},
    {"codvalut", "COD_VALUT"},    {"ID_SCLAD", "ID_SCLAD"},     {"NAME_SCLAD", "NAME_SCLAD"},
    {"Sum_PREDM", "SUM_PREDM"},   {"sumvaltovar", "SUM_VALUT"}, {"nalogMONEY", "NALOGMONEY"},
    {"NALOGVALUT", "NALOGVALUT"}, {"NAL_PROD", "NAL_PROD"},     {"NAL_PR_RUB", "NAL_PR_RUB"},
    {"NAL_PR_VAL", "NAL_PR_VAL"}, {"SUM_ROZN", "SUM_ROZN"},     {"Nacenka", "NACENKA"},
    {"SUM_UCHET", "SUM_UCHET"},
    {"SUM_UCVAL", "SUM_UCVAL"},   {"PARTIA", "PARTIA"},         {"SROK_GODN", "SROK"},
};

// The line's sums that shrink with its quantity to the unpaid part.
const std::pair<const char *, const char *> kUnpaidScaled[] = {
    {"Sum_PREDM", "SUM_PREDM"},   {"sumvaltovar", "SUM_VALUT"}, {"nalogMONEY", "NALOGMONEY"}, {"NALOGVALUT", "NALOGVALUT"},
    {"NAL_PR_RUB", "NAL_PR_RUB"}, {"NAL_PR_VAL", "NAL_PR_VAL"}, {"SUM_ROZN", "SUM_ROZN"},
};

// Loaded values go in even where the user may not type (balances, the mark-up basis).
void setField(mrl::data::DataSet &lines, const char *field, const QVariant &value)
{
    mrl::data::Field *f = lines.findField(QString::fromLatin1(field));
    if (!f)
        return;
    struct Restore {
        mrl::data::Field *field;
        bool readOnly;
        ~Restore() { field->setReadOnly(readOnly); }
    } restore{f, f->isReadOnly()};
    f->setReadOnly(false);
    f->setValue(value);
}

QString dateText(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The number text of a loaded document, and its base text: the number, a
// blank and its date.
QString numberText(const std::function<QVariant(const char *)> &col)
{
    return col("N_PLAT_POR").toString().trimmed() + col("DOPN_SCHET").toString().trimmed();
}

// The number, suffix, date and references a document brings to a page of
// another kind, by the settings.
void patternRules(TDocEntryModel &entry, int page, const std::function<QVariant(const char *)> &col,
                  const TLoadRequest &request)
{
    TPageHeader &h = entry.header(page);
    const TInpDocSettings &set = entry.settings;
    const QString kind = col("TYPE_DOC").toString().trimmed();
    const bool bill = kind == QStringLiteral("С");
    const QString number = numberText(col);
    const QString baseText = number + u' ' + dateText(col("DATE_P_POR")).left(10);
    if (page != PageBill && bill && set.windowBool(QStringLiteral("NSch2Dop")))
        h.suffix = QLatin1Char('/') + number;
    if (page != PageBill && !bill && set.windowBool(QStringLiteral("Num2OsnVzvr")) &&
        ((page == PageOutgoing && kind == QStringLiteral("П")) || (page == PageIncoming && kind == QStringLiteral("Р"))))
        h.basis = baseText + h.basis;
    if (page == PageOutgoing && bill && !request.fromArchive) {
        // An invoice drawn from a bill is dated today, numbered as the bill when the setting says so.
        h.date = entry.env.workstationDate().toString(QStringLiteral("dd.MM.yyyy"));
        const int fromBill = set.windowInt(QStringLiteral("NumRNfromSch"));
        if (fromBill > 0) {
            h.number = col("N_PLAT_POR").toString();
            h.suffix = col("DOPN_SCHET").toString();
        }
        if (fromBill == 2)
            h.byBill = number;
    }
    if (set.windowBool(QStringLiteral("ZagrDopN")))
        h.suffix = col("DOPN_SCHET").toString();
    if (set.windowBool(QStringLiteral("MaxFas")) || (set.windowBool(QStringLiteral("FRS")) && bill && request.correction))
        h.byBill = col("NUMSCHETPL").toString();
    if (page == PageIncoming && kind == QStringLiteral("Р") && !request.fromArchive && entry.env.specialMode) {
        // The receipt of an own shop's invoice: its number a million on, the sender's code in six places.
        h.number = QString::number(col("N_PLAT_POR").toLongLong() + 1000000);
        h.throughWhom = PaddedThroughWhom(col("CHERZ_KOGO").toString());
        entry.doc.setComboText(page, TGoodsDocument::ComboText::OperationKind, QString());
        h.byBill.clear();
    }
}

// What a document brings to a page of another kind, and the kind of a bill
// drawn into the bill page.
void fillHeaderRules(TDocEntryModel &entry, int page, const std::function<QVariant(const char *)> &col,
                     const TLoadRequest &request)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    const QString kind = col("TYPE_DOC").toString().trimmed();
    const bool bill = kind == QStringLiteral("С");
    using Combo = TGoodsDocument::ComboText;
    entry.doc.setComboText(page, Combo::Contract, col("CONTR_POR").toString());
    entry.doc.setComboText(page, Combo::OperationKind, col("VID_DOC").toString());
    entry.doc.setComboText(page, Combo::WhereLearned, col("L_CP1_PLAT").toString());
    if (page != PageBill)
        h.basisEditable = true;
    if (page != PageBill && bill) {
        h.throughWhom = entry.env.specialMode ? col("CHERZ_KOGO").toString() : QString();
        h.basis.clear();
        if (!request.fromArchive) {
            int basisFrom = entry.settings.windowInt(QStringLiteral("OsnSchNacl"));
            if (page == PageOutgoing && EntryFunctionDenied(QStringLiteral("Sch2NaklOsn"))) {
                basisFrom = 2;
                h.basisEditable = false;
            }
            const QString number = numberText(col);
            if (basisFrom == 1)
                h.basis = col("OSNOVANIE").toString();
            else if (basisFrom == 2)
                h.basis = number + u' ' + dateText(col("DATE_P_POR")).left(10);
            if (entry.settings.windowBool(QStringLiteral("FRS")))
                h.byBill = col("NUMSCHETPL").toString().trimmed();
            else if (basisFrom != 2)
                h.byBill = number;
        }
    }
    patternRules(entry, page, col, request);
    if (page != PageBill && !h.basis.trimmed().isEmpty() && EntryFunctionDenied(QStringLiteral("Sch2NaklOsn")))
        h.basisEditable = false;
    if (page == PageIncoming && !request.fromArchive && kind == QStringLiteral("Р")) {
        // an unpaid invoice comes back as its return; a mark-down names the invoice marked down
        if (!col("OPLATA_SCH").toBool())
            state.ReturnInvoiceId = request.id;
        if (request.markdown)
            state.MarkdownSourceId = request.id;
    }
    // Client bills: a bill not yet accounted is the client's or a project.
    if (page == PageBill && !entry.env.billCaption.isEmpty() && !col("STND_UCHET").toBool()) {
        const QString operation = entry.doc.comboText(page, Combo::OperationKind);
        if (!operation.contains(QStringLiteral("Счет")) && !request.correction)
            entry.doc.setComboText(page, Combo::OperationKind,
                                   operation.toUpper().contains(QStringLiteral("ПРОЕКТ")) ? QStringLiteral("Счет-Проект")
                                                                                          : QStringLiteral("Счет-Клиент"));
    }
    // A paid non-accounted bill becomes an accounted bill under its own number and date.
    if (page == PageBill && state.PaidBillAccounting) {
        h.accounted = true;
        h.number = col("N_PLAT_POR").toString();
        h.suffix = col("DOPN_SCHET").toString();
        h.date = dateText(col("DATE_P_POR"));
    }
}

void fillHeader(TDocEntryModel &entry, int page, const mrl::db::ResultTable &head, const TLoadRequest &request)
{
    TPageHeader &h = entry.header(page);
    TDocValues &v = entry.doc.values(page);
    auto col = [&head](const char *name) { return head.value(0, QString::fromLatin1(name)); };
    const bool incoming = page == PageIncoming || page == PageAssembly;
    if (!request.appendLines) {
        // A correction keeps the document's number; a pattern of a new
        // document is numbered as a new one is.
        if (request.correction) {
            h.number = col("N_PLAT_POR").toString();
            h.suffix = col("DOPN_SCHET").toString();
        } else {
            h.number.clear();
            h.suffix = NewDocSuffix(entry.settings, page, entry.env.workstationDate());
        }
        h.date = dateText(col("DATE_P_POR"));
        (incoming ? h.sender : h.recipient) = col("ORGANIZNKL").toString();
        (incoming ? h.recipient : h.sender) = col("MY_ORGANIZ").toString();
        h.throughWhom = col("CHERZ_KOGO").toString();
        h.basis = col("OSNOVANIE").toString();
        h.byBill = col("NUMSCHETPL").toString();
        h.account = col("BUHSCHETPL").toString();
        h.info = col("L_CP2_PLAT").toString();
        // The whole note; older documents kept only its first line.
        const QString note = col("PRIMECH_PO").toString();
        h.note = note.isEmpty() ? col("PRIMECH_NC").toString() : note;
        // Whether the bill's info was loaded while the page showed "accounted".
        entry.doc.state(page).BillInfoAccounted = page == PageBill && request.correction && h.accounted &&
                                                  !h.info.trimmed().isEmpty();
        h.accounted = LoadedAccounted(entry, page, col("TYPE_DOC").toString().trimmed() == QStringLiteral("С"),
                                      col("STND_UCHET").toBool(), request.correction);
        if (page == PageBill)
            h.accountedEnabled = entry.BillAccountedEnabledAtCreation() && !EntryFunctionDenied(QStringLiteral("CreNUSch")) &&
                                 (!request.correction || h.accounted || !EntryFunctionDenied(QStringLiteral("ChngNoUch")));
        h.cash = col("NOT_NAL").toBool();
        h.inRoubles = col("VALUTROUBL").toBool();
        const QString control = dateText(col("CONTRLDATE"));
        h.controlTerm = control.isEmpty() ? QStringLiteral("00.00.0000") : control;
        v.OrgCode = col("BRIEFORG").toString();
        v.Tax1Name = col("NALOG_POR").toString();
        v.Tax2Name = col("NALG2_POR").toString();
        v.Tax2Rate = col("PRCN2_POR").toDouble();
        v.Tax1Rate = col("PRCNT_POR").toDouble() - v.Tax2Rate;
        const int packed = col("IS_NALPROD").toInt();
        v.SalesTaxOn = packed & 1;
        // The document's own decimals where it carries them and the settings keep them.
        const int keepPrec = entry.settings.windowInt(QStringLiteral("KeepPrec"));
        if ((packed & 2) && (keepPrec == 2 || (keepPrec > 0 && request.correction))) {
            v.RubDigits = (packed >> 2) & 0xF;
            v.ValDigits = (packed >> 6) & 0xF;
        }
        const QVariant tradeVat = col("NDS_TORGN");
        v.TradeVatMode = !tradeVat.isNull() && tradeVat.isValid() ? tradeVat.toInt()
                         : request.correction                     ? -1
                                                                  : entry.settings.pageInt(QStringLiteral("NDS_TNDef"), page);
        if (page != PageBill || entry.settings.windowBool(QStringLiteral("ZagrDopSch"))) {
            TAdditionalInfoLoad load;
            load.dates = entry.settings.pageBool(QStringLiteral("CopyDO"), page) || request.correction;
            load.invoiceDate = page == PageOutgoing && entry.env.specialMode;
            load.paidDate = request.correction && col("OPLATA_SCH").toBool();
            load.docDate = h.date;
            if (!entry.env.specialMode && page != PageBill && col("TYPE_DOC").toString() == QStringLiteral("С"))
                load.billDate = dateText(col("DATE_P_POR"));
            LoadAdditionalInfo(v.AdditionalInfo, col, load);
        }
    }
    v.DocLetter = col("TYPE_DOC").toString();
    TPageState &state = entry.doc.state(page);
    if (!request.appendLines)
        fillHeaderRules(entry, page, col, request);
    if (request.correction && !request.appendLines) {
        state.CorrVersion = col("ROW_VERSION").toInt();
        state.CorrDocDate = col("DATE_P_POR").toDate();
        state.CorrWasPaid = col("OPLATA_SCH").toBool();
        state.CorrWasAccounted = col("STND_UCHET").toBool();
        state.CorrWasMarked = col("OTMETKA").toBool();
        state.CorrWasReturn = col("VOZVRAT_PR").toBool();
        // Said, not refused: the save refuses the correction of that day.
        if (CorrectionDayRefused(entry, page))
            WarnEntry(QString::fromUtf8(kPeriodClosedText));
    } else if (!request.appendLines) {
        state.CorrVersion = 0;
        state.CorrDocDate = QDate();
        state.CorrWasPaid = state.CorrWasAccounted = state.CorrWasMarked = state.CorrWasReturn = false;
        state.BillInfoAccounted = false;
    }
    if (!request.appendLines) {
        // An outgoing invoice made from a bill: the save asks what becomes of the bill's reserve.
        const bool fromBill = page == PageOutgoing && !request.correction && !request.fromArchive &&
                              v.DocLetter == QStringLiteral("С");
        state.SourceBillId = fromBill ? request.id : 0;
        state.SourceBillPaid = fromBill && col("OPLATA_SCH").toBool();
    }
}

// The stored requisites back into the page's record (none stored: the
// record is emptied), with the bill's signatories and the tax regime.
void fillRequisites(TDocEntryModel &entry, int page, const mrl::db::ResultTable &rows)
{
    TDocValues &v = entry.doc.values(page);
    v.requisites.clear();
    v.PayDocNo.clear();
    v.PayDocDate = QDate();
    v.ReceiptDate = QDate();
    if (rows.rowCount() == 0)
        return;
    for (const TRequisiteColumn &c : RequisiteColumns()) {
        const QVariant value = rows.value(0, QString::fromLatin1(c.column));
        if (value.isValid() && !value.isNull())
            v.requisites.setText(QString::fromLatin1(c.column), value.toString());
    }
    v.PayDocNo = v.requisites.text(QStringLiteral("N_PR_DOC"));
    // A stored date that is empty or no date loads as today.
    const auto storedOrToday = [&rows](const char *column) {
        const QDate d = rows.value(0, QString::fromLatin1(column)).toDate();
        return d.isValid() ? d : QDate::currentDate();
    };
    v.PayDocDate = storedOrToday("D_PR_DOC");
    v.ReceiptDate = storedOrToday("POLSC_DATE");
    if (page == PageBill && v.DocLetter == QStringLiteral("С")) {
        TPageHeader &h = entry.header(page);
        h.director = v.requisites.text(QStringLiteral("DIRCT_POR"));
        h.accountant = v.requisites.text(QStringLiteral("FINDIR_POR"));
    }
    if (page == PageOutgoing || page == PageIncoming)
        v.TaxRegime = rows.value(0, QStringLiteral("NLG_REG")).toInt();
}

// What a bill or an order brings that the database has to say: the
// counterparty's where-learned, the order warehouse's kind, and the term a
// bill drawn into an invoice gets.
void databaseRules(TDocEntryModel &entry, int page, mrl::db::Database &db, const mrl::db::ResultTable &head,
                   const TLoadRequest &request)
{
    const auto col = [&head](const char *name) { return head.value(0, QString::fromLatin1(name)); };
    TPageHeader &h = entry.header(page);
    const TInpDocSettings &set = entry.settings;
    const QString kind = col("TYPE_DOC").toString().trimmed();
    const bool bill = kind == QStringLiteral("С");
    using Combo = TGoodsDocument::ComboText;
    if (page == PageBill && bill &&
        (request.fromArchive || (set.windowBool(QStringLiteral("CopyNUSchNum")) && !col("STND_UCHET").toBool()))) {
        if (entry.env.specialMode) {
            h.info.clear();
        } else {
            h.number = col("N_PLAT_POR").toString();
            h.suffix = col("DOPN_SCHET").toString();
        }
        h.date = dateText(col("DATE_P_POR"));
    }
    if (page == PageOutgoing && bill && set.windowInt(QStringLiteral("TypCont2Inf")) >= 3 &&
        entry.doc.comboText(page, Combo::WhereLearned).trimmed().isEmpty()) {
        const QVariant contact = db.scalar(QStringLiteral("SELECT CP_2 FROM _PARTNER WHERE N_USER = :o"),
                                           {{"o", col("BRIEFORG").toString()}});
        if (contact.isValid() && !contact.isNull())
            entry.doc.setComboText(page, Combo::WhereLearned, contact.toString());
    }
    if (page == PageOutgoing && kind == QStringLiteral("П")) {
        // An order's receipt into an order warehouse goes out as its invoice.
        QString operation = entry.doc.comboText(page, Combo::OperationKind);
        if (operation.contains(QStringLiteral("ЗАКАЗ")) && GetScladPriority(db, col("ID_SCLAD").toInt()) == -5)
            entry.doc.setComboText(page, Combo::OperationKind, operation.replace(QStringLiteral("ЗАКАЗ"), QStringLiteral("Инвойс")));
    }
    if (page == PageOutgoing && bill && !set.windowBool(QStringLiteral("ContSrokFromSch")))
        CalcControlDate(entry, page, -1);
    h.controlDays.clear();
}

// The bill's own number and date as the invoice's payment document
// (PlatRDocSch), in place of the stored ones.
void billAsPayDocument(TDocEntryModel &entry, int page, const mrl::db::ResultTable &head, const TLoadRequest &request)
{
    const auto col = [&head](const char *name) { return head.value(0, QString::fromLatin1(name)); };
    if (page != PageOutgoing || request.fromArchive || col("TYPE_DOC").toString().trimmed() != QStringLiteral("С") ||
        !entry.settings.windowBool(QStringLiteral("PlatRDocSch")))
        return;
    TDocValues &v = entry.doc.values(page);
    SetRequisite(v.requisites, QStringLiteral("N_PR_DOC"), numberText(col));
    v.PayDocNo = v.requisites.text(QStringLiteral("N_PR_DOC"));
    v.PayDocDate = col("DATE_P_POR").toDate();
}

// Whether an unpaid bill drawn into the invoice has its prices looked up
// again: always with SprPriceSch 1, with 2 and more once its term is past
// (a bill without a term counts as past).
bool billRepricedOnLoad(const TDocEntryModel &entry, int page, const mrl::db::ResultTable &head)
{
    const auto col = [&head](const char *name) { return head.value(0, QString::fromLatin1(name)); };
    const int mode = entry.settings.windowInt(QStringLiteral("SprPriceSch"));
    if (page != PageOutgoing || entry.doc.state(page).SourceBillId <= 0 || mode <= 0 || col("OPLATA_SCH").toBool() ||
        col("CHAST_OPLT").toBool())
        return false;
    const QDate term = col("CONTRLDATE").toDate();
    return mode == 1 || !term.isValid() || entry.env.serverDate() > term;
}

// A page line of the same goods, warehouse, lot and expiry as the stored row, -1 for none.
int equalLine(mrl::data::DataSet &lines, const QString &article, int warehouse, const QString &lot, const QDate &expiry)
{
    for (int r = 0; r < lines.rowCount(); ++r) {
        lines.setCurrentRow(r);
        const QString l = lines.fieldByName(QStringLiteral("PARTIA")).asString().trimmed();
        const mrl::data::Field &e = lines.fieldByName(QStringLiteral("SROK_GODN"));
        if (lines.fieldByName(QStringLiteral("NAME_PREDM")).asString() == article &&
            lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger() == warehouse && (l == lot.trimmed()) &&
            (e.isNull() ? !expiry.isValid() : e.asDate() == expiry))
            return r;
    }
    return -1;
}

// The stored sum less its taxes, as the merged line's mark-up is made from.
double netOfTaxes(double sum, double t1, double t2)
{
    double x = sum;
    if (t2 > 0)
        x -= t2;
    if (t1 > 0) {
        if (t2 < 0 && x + t2 != 0)
            x += t1 * t2 / (x + t2);
        x -= t1;
    }
    return x;
}

// Merges a stored row of an appended document, its Share (the unpaid part)
// of it, into the equal page line: the quantities add up and the mark-up is
// made so the line's sum is both documents' sums. False when a correction
// would change the mark-up.
bool mergeIntoLine(TDocEntryModel &entry, int page, mrl::data::DataSet &lines,
                   const std::function<QVariant(const char *)> &col, bool issued, bool correction, double share)
{
    const bool roubles = entry.header(page).inRoubles;
    double q = col("KOLC_PREDM").toDouble() * share;
    if (issued)
        q = -q;
    lines.edit();
    setField(lines, "TREB_PREDM", lines.fieldByName(QStringLiteral("TREB_PREDM")).asFloat() + col("KOLTREB_PR").toDouble());
    const double quantity = lines.fieldByName(QStringLiteral("KOLC_PREDM")).asFloat() + q;
    double x = share * (roubles ? netOfTaxes(col("SUM_PREDM").toDouble(), col("NALOGMONEY").toDouble(), col("NAL_PR_RUB").toDouble())
                                : netOfTaxes(col("SUM_VALUT").toDouble(), col("NALOGVALUT").toDouble(), col("NAL_PR_VAL").toDouble()));
    if (issued)
        x = -x;
    const double price = lines.fieldByName(QString::fromLatin1(roubles ? "Cena_PREDM" : "CENA_VALUT")).asFloat();
    auto lineNumber = [&lines](const char *field) { return lines.fieldByName(QString::fromLatin1(field)).asFloat(); };
    // The page line's own sum without taxes, worked out as the stored one's.
    const double net = roubles ? netOfTaxes(lineNumber("Sum_PREDM"), lineNumber("nalogMONEY"), lineNumber("NAL_PR_RUB"))
                               : netOfTaxes(lineNumber("sumvaltovar"), lineNumber("NALOGVALUT"), lineNumber("NAL_PR_VAL"));
    if (price != 0)
        x = (net + x) / price;
    const double oldMarkup = lines.fieldByName(QStringLiteral("Nacenka")).asFloat();
    setField(lines, "KOLC_PREDM", quantity);
    // The sums and taxes of both documents, so the totals need no handler to follow.
    const double sign = issued ? -share : share;
    for (const auto &[field, column] : {std::pair{"Sum_PREDM", "SUM_PREDM"}, std::pair{"sumvaltovar", "SUM_VALUT"},
                                        std::pair{"nalogMONEY", "NALOGMONEY"}, std::pair{"NALOGVALUT", "NALOGVALUT"},
                                        std::pair{"NAL_PR_RUB", "NAL_PR_RUB"}, std::pair{"NAL_PR_VAL", "NAL_PR_VAL"},
                                        std::pair{"SUM_ROZN", "SUM_ROZN"}})
        setField(lines, field, lineNumber(field) + sign * col(column).toDouble());
    if (quantity != 0 && x != 0) {
        const double markup = double(RoundDecimals(4, (x / quantity - 1) * 100));
        if (correction && std::abs(markup - oldMarkup) > 1e-9) {
            lines.cancel();
            return false;
        }
        setField(lines, "Nacenka", markup);
        setField(lines, "SKID_TXT", QStringLiteral("Расчет при об") + QChar(96) + QStringLiteral("единении загруженных документов"));
    }
    lines.post();
    return true;
}

void fillLines(TDocEntryModel &entry, int page, const mrl::db::ResultTable &rows, const TLoadRequest &request)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    int lineNo = 0;
    if (request.appendLines && !lines.isEmpty()) {
        lines.last();
        lineNo = lines.fieldByName(QStringLiteral("NUM_PREDM")).asInteger();
    }
    const TDocValues &v = entry.doc.values(page);
    const bool wasUpdating = entry.doc.UpdatingLine;
    entry.doc.UpdatingLine = true;
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto col = [&rows, r](const char *name) { return rows.value(r, QString::fromLatin1(name)); };
        double q = col("KOLC_PREDM").toDouble();
        const double paid = col("KOLC_OPL").toDouble();
        // only what is still to pay: paid lines stay out, part-paid ones bring the rest
        if (request.onlyUnpaid && q <= paid + 1e-11)
            continue;
        const double unpaidShare = request.onlyUnpaid && paid > 0 && q != 0 ? (q - paid) / q : 1;
        const double markup = col("NACENKA").toDouble();
        const bool issued = page == PageAssembly && col("TYPDOCM_PR").toString() == QStringLiteral("Р");
        if (request.appendLines) {
            const int same = equalLine(lines, col("NAME_PREDM").toString(), col("ID_SCLAD").toInt(),
                                       col("PARTIA").toString(), col("SROK").toDate());
            if (same >= 0) {
                lines.setCurrentRow(same);
                if (!mergeIntoLine(entry, page, lines, col, issued, request.correction, unpaidShare)) {
                    WarnEntry(QStringLiteral("Арт.") + col("NAME_PREDM").toString() +
                              QStringLiteral(": Разные цены. Объединение невозможно"));
                    entry.doc.UpdatingLine = wasUpdating;
                    entry.doc.resetLines(page);
                    throw TLoadAborted();
                }
                continue;
            }
        }
        lines.append();
        setField(lines, "NUM_PREDM", ++lineNo);
        for (const auto &[field, column] : kCopiedColumns)
            setField(lines, field, col(column));
        setField(lines, "TREB_PREDM", col("KOLTREB_PR"));
        // The goods' own rates; a rate of 0 stands for the document's.
        for (const auto &[field, column, rate] : {std::tuple{"NALOG1_PROC", "NAL1_ART", double(v.Tax1Rate)},
                                                  std::tuple{"NALOG2_PROC", "NAL2_ART", double(v.Tax2Rate)}}) {
            const QVariant own = col(column);
            setField(lines, field, !own.isNull() && own.toDouble() == 0 ? rate : own.toDouble());
        }
        if (unpaidShare != 1)
            for (const auto &[field, column] : kUnpaidScaled)
                setField(lines, field, col(column).toDouble() * unpaidShare);
        setField(lines, "KOLC_PREDM", issued ? -q * unpaidShare : q * unpaidShare);
        const double r1 = lines.fieldByName(QStringLiteral("NALOG1_PROC")).asFloat();
        const double r2 = lines.fieldByName(QStringLiteral("NALOG2_PROC")).asFloat();
        const double rates = std::abs(r1) + std::abs(r2);
        const double rubTax = col("NALOGMONEY").toDouble(), valTax = col("NALOGVALUT").toDouble();
        // Taxes stored negative were saved from included rates; positive ones
        // may lie inside the price too.
        const bool inside =
            rubTax < 0 || valTax < 0 ||
            StoredTaxesInsidePrice(col("CENA_PREDM").toDouble(), col("SUM_PREDM").toDouble(), rubTax,
                                   col("NAL_PR_RUB").toDouble(), q, markup, rates, v.RubDigits) ||
            (rubTax == 0 && StoredTaxesInsidePrice(col("VALUT_CENA").toDouble(), col("SUM_VALUT").toDouble(), valTax,
                                                   col("NAL_PR_VAL").toDouble(), q, markup, rates, v.ValDigits));
        if (inside) {
            setField(lines, "NALOG1_PROC", -std::abs(r1));
            setField(lines, "NALOG2_PROC", -std::abs(r2));
        }
        // Taxes inside the price stay there: only taxes on top come off.
        setField(lines, "Cena_PREDM", LoadPriceFromSums(col("CENA_PREDM").toDouble(), inside ? 0 : rubTax,
                                                        col("NAL_PR_RUB").toDouble(), q, markup, v.RubDigits));
        setField(lines, "CENA_VALUT", LoadPriceFromSums(col("VALUT_CENA").toDouble(), inside ? 0 : valTax,
                                                        col("NAL_PR_VAL").toDouble(), q, markup, v.ValDigits));
        // The sums without taxes the line's tax and sum handlers start from:
        // the stored sums less the taxes on top.
        const auto lineNumber = [&lines](const char *field) { return lines.fieldByName(QString::fromLatin1(field)).asFloat(); };
        setField(lines, "sum_no_tax", netOfTaxes(lineNumber("Sum_PREDM"), inside ? 0 : lineNumber("nalogMONEY"),
                                                 lineNumber("NAL_PR_RUB")));
        setField(lines, "sumval_no_tax", netOfTaxes(lineNumber("sumvaltovar"), inside ? 0 : lineNumber("NALOGVALUT"),
                                                    lineNumber("NAL_PR_VAL")));
        setField(lines, "CENA_ROZN", q != 0 ? col("SUM_ROZN").toDouble() / q : 0.0);
        // The prices with mark-up, which the line's handlers would make were they not held for the load.
        const double k = 1 + markup / 100;
        setField(lines, "CENA_NACEN", double(RoundDecimals(v.RubDigits, lines.fieldByName(QStringLiteral("Cena_PREDM")).asFloat() * k)));
        setField(lines, "CENA_NACEN_VALT",
                 double(RoundDecimals(v.ValDigits, lines.fieldByName(QStringLiteral("CENA_VALUT")).asFloat() * k)));
        if (request.correction && q != 0) {
            setField(lines, "UCH_CENA", col("SUM_UCHET").toDouble() / q);
            setField(lines, "UCH_VALT", col("SUM_UCVAL").toDouble() / q);
        } else {
            setField(lines, "UCH_CENA", col("UCHET_CENA"));
            setField(lines, "UCH_VALT", col("UCHET_VALT"));
        }
        // The document's own quantity is not counted against it when corrected.
        double fact = col("KON_KOLCH").toDouble(), free = col("REZ_KOLCH").toDouble();
        if (request.correction) {
            const bool in = page == PageIncoming || (page == PageAssembly && !issued);
            fact += in ? -q : (page == PageBill ? 0 : q);
            free += in ? -q : q;
            if (!in)
                setField(lines, "OLD_KOL", q);
        }
        setField(lines, "FactOstatok", fact);
        setField(lines, "SvobOstatok", free);
        setField(lines, "TEST_FACT", true);
        setField(lines, "TEST_SVOB", true);
        setField(lines, "SKID_TXT", QStringLiteral("Загрузка"));
        lines.post();
    }
    entry.doc.UpdatingLine = wasUpdating;
    lines.first();
}

} // namespace

double LoadPriceFromSums(double price, double t1, double t2, double quantity, double markup, int digits)
{
    double p = price;
    const double sign = quantity * p < 0 ? -1 : 1;
    if (t2 > 0 && quantity != 0)
        p -= sign * t2 / quantity;
    if (t1 > 0 && quantity != 0) {
        if (t2 < 0)
            p -= sign * (-t2 * t1) / (t2 + quantity * p) / quantity;
        p -= sign * t1 / quantity;
    }
    if (markup == -100)
        return p;
    return double(RoundDecimals(digits, p / (1 + markup / 100)));
}

bool StoredTaxesInsidePrice(double price, double sum, double tax, double salesTax, double quantity, double markup,
                            double rates, int digits)
{
    if (tax <= 0 || salesTax != 0 || quantity == 0 || rates <= 0 || markup == -100)
        return false;
    const auto fits = [digits](double x) { return std::abs(x - double(RoundDecimals(digits, x))) < 1e-9; };
    const double unit = std::pow(10.0, -std::max(digits, 0));
    const double k = 1 + markup / 100;
    const double netPrice = (price - (quantity * price < 0 ? -tax : tax) / quantity) / k;
    return fits(price) && !fits(netPrice) && std::abs(tax - std::abs(sum) * rates / (100 + rates)) < unit + 1e-9;
}

QString BillPaidPercent(mrl::db::Database db, int id)
{
    const QVariant sum = db.scalar(QStringLiteral("SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM = :u"), {{"u", id}});
    if (sum.toDouble() <= 0)
        return QStringLiteral("0");
    const double paid =
        db.scalar(QStringLiteral("SELECT SUM(SUM_OPL) FROM SCL_MOVE WHERE UNICUM_NUM = :u"), {{"u", id}}).toDouble();
    return QString::number(qint64(std::nearbyint(paid * 100 / sum.toDouble())));
}

namespace {

// checkLoadNuSch: a non-accounted bill drawn into the bill page as a new
// document must be paid (a part-paid one after a question); a paid one is
// to become accounted. False: the load stops, the page as it was.
bool billMayLoad(TDocEntryModel &entry, int page, mrl::db::Database &db, const mrl::db::ResultTable &head,
                 const TLoadRequest &request)
{
    if (page != PageBill)
        return true;
    TPageState &state = entry.doc.state(page);
    state.PaidBillAccounting = false;
    const auto col = [&head](const char *name) { return head.value(0, QString::fromLatin1(name)); };
    QString cache = kUnsetText; // read anew: the setting may change while the window is open
    if (request.fromArchive || request.correction || col("TYPE_DOC").toString().trimmed() != QStringLiteral("С") ||
        col("STND_UCHET").toBool() || ReadInpDocStrCached(QStringLiteral("checkLoadNuSch"), QString(), cache).trimmed() != u'1')
        return true;
    if (col("OPLATA_SCH").toBool()) {
        state.PaidBillAccounting = true;
        return true;
    }
    if (col("CHAST_OPLT").toBool()) {
        if (AskEntry({QString::fromUtf8(kBillPaidPartlyText).arg(BillPaidPercent(db, request.id)), TPromptKind::Confirmation,
                      {AnswerOk, AnswerNo}}) != AnswerOk)
            return false;
        state.PaidBillAccounting = true;
        return true;
    }
    WarnEntry(QString::fromUtf8(kBillUnpaidText));
    return false;
}

// An unpaid bill drawn into an invoice is said; a user who works only with
// paid bills goes no further. False: the load stops.
bool unpaidBillAccepted(int page, const mrl::db::ResultTable &head, const TLoadRequest &request)
{
    const auto col = [&head](const char *name) { return head.value(0, QString::fromLatin1(name)); };
    if (page == PageBill || request.fromArchive || col("TYPE_DOC").toString().trimmed() != QStringLiteral("С") ||
        col("OPLATA_SCH").toBool())
        return true;
    InformEntry(QString::fromUtf8(kBillMayBeUnpaidText));
    return !EntryFunctionDenied(QStringLiteral("OplSchOnly"));
}

} // namespace

bool LoadDocumentInto(TDocEntryModel &entry, int page, mrl::db::Database db, const TLoadRequest &request)
{
    TScopedFlag loadingFlag(entry.doc.Loading, true);
    const mrl::db::Params id{{"unicum_num", request.id}};
    mrl::db::Params headParams = id;
    const bool credit = entry.creditAsked ? entry.creditAsked(page) : page == PageOutgoing;
    headParams.insert(QStringLiteral("credit"), credit ? QVariant(1) : QVariant());
    // A corrected document is no part of the debt its own credit is tested against.
    headParams.insert(QStringLiteral("exclude_own"), request.correction);
    const mrl::db::ProcResult head = mrl::db::callProcedure(
        db, request.fromArchive ? QStringLiteral("I_ZAGRUZ_ARCN") : QStringLiteral("I_ZAGRUZ_NAKL"), headParams);
    if (head.returnValue != 0 || head.resultSet().rowCount() == 0)
        return false;
    TPageState &loading = entry.doc.state(page);
    if (!request.appendLines && page == PageOutgoing && !request.correction &&
        head.resultSet().value(0, QStringLiteral("TYPE_DOC")).toString().trimmed() == QStringLiteral("С") &&
        !head.resultSet().value(0, QStringLiteral("STND_UCHET")).toBool()) {
        // A non-accounted bill becomes an invoice only with its own right.
        TCanAccess rec;
        if (DeniedWithMessage(rec, QStringLiteral("LoadNuSchToRsh")))
            return false;
    }
    if (!request.appendLines && !billMayLoad(entry, page, db, head.resultSet(), request))
        return false;
    if (!request.appendLines && page == PageIncoming) {
        loading.ReturnInvoiceId = 0;
        loading.MarkdownSourceId = 0;
    }
    const mrl::db::ProcResult requisites = mrl::db::callProcedure(
        db, request.fromArchive ? QStringLiteral("I_ZAGRUZ_ARCR") : QStringLiteral("I_ZAGRUZ_ADDN"), id);
    const mrl::db::ProcResult rows = mrl::db::callProcedure(
        db, request.fromArchive ? QStringLiteral("I_ZAGR_ARCM2NAKL") : QStringLiteral("I_ZAGR_MOVE2NAKL"), id);
    if (rows.returnValue != 0)
        return false;
    if (!request.appendLines)
        entry.doc.resetLines(page);
    fillHeader(entry, page, head.resultSet(), request);
    if (!request.appendLines && !unpaidBillAccepted(page, head.resultSet(), request))
        return false;
    if (!request.appendLines && credit && entry.creditLoaded) {
        const mrl::db::ResultTable &h = head.resultSet();
        entry.creditLoaded(page, h.value(0, QStringLiteral("CREDIT")), h.value(0, QStringLiteral("CRED_VAL")),
                           h.value(0, QStringLiteral("PRIMECH")).toString());
    }
    if (!request.appendLines) {
        databaseRules(entry, page, db, head.resultSet(), request);
        if (requisites.returnValue == 0 && !requisites.resultSets.empty())
            fillRequisites(entry, page, requisites.resultSet());
        billAsPayDocument(entry, page, head.resultSet(), request);
    }
    try {
        fillLines(entry, page, rows.resultSet(), request);
    } catch (const TLoadAborted &) {
        return false;
    }
    TPageState &state = entry.doc.state(page);
    if (!request.appendLines)
        state.LoadedDocIds.clear();
    if (request.appendLines || !request.correction)
        state.LoadedDocIds.append(request.id);
    state.SourceDocId = request.id;
    state.ShipmentSourceId = 0;
    state.DocId = request.correction ? request.id : 0;
    state.Saved = request.correction && !request.appendLines;
    if (!request.appendLines) {
        // What a correction may not change without its rights.
        state.CorrTaxRegime = request.correction ? entry.doc.values(page).TaxRegime : 0;
        double total = 0;
        mrl::data::DataSet &lines = entry.doc.lines(page);
        for (lines.first(); !lines.eof(); lines.next())
            total += lines.fieldByName(QStringLiteral("KOLC_PREDM")).asFloat();
        lines.first();
        state.LoadedTotalQty = request.correction ? total : 0;
    }
    if (!request.correction)
        state.LoadedAsNew = true;
    if (!request.appendLines) {
        if (billRepricedOnLoad(entry, page, head.resultSet()) && entry.contractReentered)
            entry.contractReentered(page);
        if (const int order = entry.settings.windowInt(QStringLiteral("Sch2NaklGr"));
            page == PageOutgoing && state.SourceBillId > 0 && order > 0) {
            // the lines move whole: none of their handlers is to run
            TScopedFlag writing(entry.doc.UpdatingLine, true);
            TScopedFlag noTotals(entry.doc.TotalsEnabled, false);
            SortLinesByChoice(entry.doc.lines(page), order - 1, entry.settings.pageText(QStringLiteral("StrAutoSrtSQL"), page));
        }
        if (request.headerCorrection)
            entry.header(page).accounted = true;
    }
    // the paid bill keeps only what its lots hold free
    if (!request.appendLines && page == PageBill && state.PaidBillAccounting && entry.paidBillLoaded)
        entry.paidBillLoaded(page);
    // the panels show the loaded lines' totals before any line changes; an
    // accounted bill keeps its prices while they are added up
    if (entry.recalcTotals) {
        const bool keepPrices = page == PageBill && entry.header(page).accounted &&
                                entry.settings.windowBool(QStringLiteral("PriceSum"));
        if (keepPrices)
            entry.settings.setWindowValue(QStringLiteral("PriceSum"), false);
        const auto restore = qScopeGuard([&] {
            if (keepPrices)
                entry.settings.setWindowValue(QStringLiteral("PriceSum"), true);
        });
        entry.recalcTotals(page);
    }
    return true;
}

QString PaddedThroughWhom(const QString &throughWhom)
{
    if (throughWhom.isEmpty() || throughWhom.startsWith(u'#'))
        return throughWhom;
    const qsizetype hash = throughWhom.indexOf(u'#');
    const qsizetype k = hash < 0 ? throughWhom.size() : hash;
    return QLatin1Char('1') + QString(std::max<qsizetype>(0, 6 - k), u'0') + throughWhom;
}

bool LoadedAccounted(const TDocEntryModel &entry, int page, bool bill, bool storedAccounted, bool correction)
{
    const TInpDocSettings &set = entry.settings;
    const int billsAs = set.windowInt(QStringLiteral("LoadSchUch"));
    if (!correction) {
        if (page == PageBill &&
            ((set.windowBool(QStringLiteral("LoadSchNeUch")) && !bill) || EntryFunctionDenied(QStringLiteral("CreNUSch"))))
            return false;
        if ((billsAs < 0 && bill) || set.pageInt(QStringLiteral("NotUchet"), page) > 1)
            return false;
    }
    return storedAccounted || (billsAs > 0 && bill && !correction);
}

} // namespace tvrx
