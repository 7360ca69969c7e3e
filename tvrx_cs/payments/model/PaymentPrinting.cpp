/*
 * Turns a payment page into the data of its printed forms: the order or voucher document, the tax
 * invoice and the bank payment order. Amounts are taken from the header texts, while taxes combine
 * those stored in the goods lines with the tax contained in the part of the sum the lines do not
 * cover. The bank order form is a round trip: it is built from the page's saved requisites with
 * defaults from the own firm and the header, and after editing it is stored back, where saved
 * values take precedence next time.
 */
#include "tvrx_cs/payments/model/PaymentPrinting.h"

#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/payments/model/PaymentLines.h"
#include "tvrx_cs/payments/model/PaymentSave.h"
#include "tvrx_cs/payments/model/PaymentSettings.h"

#include "client/NumberWords.h"
#include "client/RunFormats.h"
#include "client/TextRoutines.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

// Sums one field by walking the data set's own cursor, so the current record is remembered and
// restored for whoever else uses it. A closed or empty set gives 0.
double printLinesTotal(mrl::data::DataSet &lines, const char *field)
{
    double total = 0;
    if (!lines.isActive() || lines.isEmpty())
        return total;
    const int position = lines.recNo();
    mrl::data::Field &f = lines.fieldByName(QLatin1String(field));
    for (lines.first(); !lines.eof(); lines.next())
        total += f.asFloat();
    if (position > 0)
        lines.setRecNo(position);
    return total;
}

QString printFixed(double value, int decimals) { return QString::number(value, 'f', std::max(decimals, 0)); }

// A orderRequisite of the page, or Fallback when the page has none.
QString orderRequisite(const TPaymentPage &page, const char *column, const QString &fallback = {})
{
    // The capitalised key is tried first; if it yields nothing, keys in other letter case are
    // searched for a value that is not empty.
    QString v = page.order.value(QString::fromLatin1(column).toUpper());
    if (v.isEmpty())
        for (auto it = page.order.cbegin(); it != page.order.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0 && !it.value().isEmpty())
                v = it.value();
    // A value of spaces counts as absent and gives the fallback; any other value is returned with
    // its spaces kept.
    return v.trimmed().isEmpty() ? fallback : v;
}

} // namespace

QString PaymentOrderSumFigure(double sum, int decimals, bool alwaysKopecks)
{
    const QString text = printFixed(sum, decimals).trimmed();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text + (alwaysKopecks ? QStringLiteral("-00") : QStringLiteral("="));
    const QString roubles = text.left(point), kopecks = text.mid(point + 1);
    // True when the fraction is all zeros. With two decimals 1500 prints as "1500=", or "1500-00"
    // when kopecks are always wanted, and 1500.5 prints as "1500-50".
    const bool zero = kopecks.count(u'0') == kopecks.size();
    if (alwaysKopecks || !zero)
        return roubles + u'-' + kopecks;
    return roubles + u'=';
}

QString PaymentOrderSumWords(double sum, int decimals, bool alwaysKopecks)
{
    // The sum is rounded through its printed text first, so the words describe the same amount as
    // the figure.
    QString words = mrl::words::FormatMoneyInWords((long double)(printFixed(sum, decimals).toDouble()));
    const qsizetype at = words.indexOf(QStringLiteral("00 коп"));
    // Zero kopecks are cut off together with the rest of the text and replaced by "=", as in the
    // figure.
    if (at >= 0 && !alwaysKopecks)
        words = words.left(at) + u'=';
    return words;
}

QString RoublesKopecksText(const QString &amount)
{
    const qsizetype point = amount.indexOf(u'.');
    if (point < 0)
        return amount + QStringLiteral(" руб.");
    // The decimal point stays in the text and ends the abbreviation: "12.50" becomes "12 руб.50
    // коп."
    return amount.left(point) + QStringLiteral(" руб") + amount.mid(point) + QStringLiteral(" коп.");
}

QString PrintedTaxLine(const QString &name, double amount, int decimals)
{
    QString line = name.left(80);
    if (amount != 0)
        line += QStringLiteral("  ") + RoublesKopecksText(printFixed(amount, decimals));
    return line;
}

QStringList PaymentPurposeLines(TPaymentPage &page)
{
    // Totals are computed afresh from the header sums and the page. The first tax is the total tax
    // less the second, so the two lines add up to the whole.
    const TPaymentTotals t = ComputePaymentTotals(page, PaymentSumOf(page.header.sum), PaymentSumOf(page.header.currencySum));
    QStringList lines{page.header.basis};
    auto taxLine = [&](const QString &name, double amount) {
        if (name.isEmpty())
            return;
        // A tax that is named but not positive still gets its line, without an amount; 120.5 at
        // two decimals prints as "120-50".
        QString line = name;
        if (amount > 0)
            line += u' ' + ReplaceChar(printFixed(amount, page.roubleDecimals), u'.', u'-').trimmed();
        lines << line;
    };
    taxLine(page.tax1Name, t.tax - t.tax2);
    taxLine(page.tax2Name, t.tax2);
    return lines;
}

QString PaymentOwnOrgName(mrl::db::Database db, const QString &code)
{
    const TOwnFirm &own = OwnFirm();
    // An empty code means the own firm, which is answered from memory without a query.
    if (code.trimmed().isEmpty() || code.trimmed() == own.OwnFirmCode.trimmed())
        return own.Name_User;
    return db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :code"), {{"code", code.trimmed()}})
        .toString();
}

void FillPaymentPrintDocument(TNacladnay &doc, TPaymentPage &page, const TInpPlatSettings &s, mrl::db::Database db,
                              int paymentKey)
{
    const TPaymentHeader &h = page.header;
    doc.DocNumber = h.number.trimmed().left(13);
    doc.DocDate = QDateTime(ParseDate(h.date), QTime());
    doc.Recipient = h.counterparty.left(50);
    doc.Sender = PaymentOwnOrgName(db, h.ownOrg).left(50);
    doc.RoubleDocument = h.inRoubles;
    // The document holds a pointer to the page's buffer, not a copy, so the page must outlive the
    // printing.
    doc.LinesDataSet = &page.lines();
    doc.InnOrAmount = h.sum.trimmed().left(24);
    doc.AccountRef = h.account.left(10);
    doc.InvoiceRef = h.purposeCode.left(13);
    doc.Basis = h.basis.left(150);
    doc.Via = h.attachment.left(50);
    doc.Tax1Name = page.tax1Name.left(30);
    doc.Tax2Name = page.tax2Name.left(30);
    doc.Contract = h.contract.left(10);
    doc.Advert = h.infoSource.left(30);
    doc.OperationType = h.operationType.left(20);
    doc.DirectorName = s.director;
    doc.ChiefAccountantName = s.accountant;
    doc.CashierName = s.cashier;
    doc.HeadPosition = s.directorTitle;
    doc.Director = s.director;
    doc.Accountant = s.accountant;
    doc.PayerBankCode = OwnFirm().COD_B_USER.left(20);
    doc.PayerAccount2 = OwnFirm().SCT_2_USER.left(20);
    doc.UniqueId = paymentKey;
    doc.Info = page.orgCode.left(8);
    // Splitting an empty note would give one empty line, so it is passed as an empty list instead.
    doc.AssignValues(h.note.isEmpty() ? QStringList() : h.note.split(u'\n'));

    // The goods lines' taxes and the tax contained in what the goods leave of the sum.
    const double remainder = PaymentSumOf(h.sum) - printLinesTotal(page.lines(), "SUM_PREDM");
    const double tax1 = printLinesTotal(page.lines(), "NALOG1_SUM") +
                        CalcIncludedTax(page.roubleDecimals, remainder, page.tax1Rate, page.tax2Rate);
    // The rates change places: the tax being calculated comes first, the other one second.
    const double tax2 = printLinesTotal(page.lines(), "NALOG2_SUM") +
                        CalcIncludedTax(page.roubleDecimals, remainder, page.tax2Rate, page.tax1Rate);
    doc.Tax1Text = PrintedTaxLine(page.tax1Name, tax1, s.printedTaxDecimals);
    doc.Tax2Text = PrintedTaxLine(page.tax2Name, tax2, s.printedTaxDecimals);
}

void FillPaymentTaxInvoice(TNacladnay &doc, TPaymentPage &page, const TInpPlatSettings &s, mrl::db::Database db)
{
    const TPaymentHeader &h = page.header;
    // The buyer of an invoice is the payer: its requisites when it is a
    // counterparty of the register, else the name typed.
    doc.PayerName = h.counterparty;
    // Cleared before the lookup, so a payer outside the register does not inherit the requisites
    // already in the document.
    doc.PayerAddress.clear();
    doc.PayerInn.clear();
    doc.PayerKpp.clear();
    if (!page.orgCode.trimmed().isEmpty()) {
        mrl::db::Query q(db, QStringLiteral("SELECT NAMEP_USER, ADRES_USER, PST_B_USER, KPP FROM _PARTNER WHERE N_USER = :code"));
        q.bind("code", page.orgCode.trimmed());
        q.exec();
        if (q.next()) {
            // A register row with a blank full name leaves the typed counterparty as the payer,
            // but its address and codes are still taken.
            if (!q.value(0).toString().trimmed().isEmpty())
                doc.PayerName = q.value(0).toString();
            doc.PayerAddress = q.value(1).toString();
            doc.PayerInn = q.value(2).toString();
            doc.PayerKpp = q.value(3).toString();
        }
    }
    // Number and date now become those of the tax invoice, and the payment's own move to
    // InvoiceRef and AccountRef. On a document already filled by FillPaymentPrintDocument this
    // replaces the earlier values, while Tax2Text stays as it was.
    doc.DocNumber = h.taxInvoice.trimmed().left(13);
    doc.DocDate = QDateTime(ParseDate(h.taxInvoiceDate), QTime());
    doc.InvoiceRef = h.number.trimmed().left(13);
    doc.AccountRef = h.date.left(10);
    // The invoice's table sums the tax as a figure, not as a text line.
    const double remainder = PaymentSumOf(h.sum) - printLinesTotal(page.lines(), "SUM_PREDM");
    const double tax = printLinesTotal(page.lines(), "NALOG1_SUM") + printLinesTotal(page.lines(), "NALOG2_SUM") +
                       CalcIncludedTax(page.roubleDecimals, remainder, page.tax1Rate, page.tax2Rate) +
                       CalcIncludedTax(page.roubleDecimals, remainder, page.tax2Rate, page.tax1Rate);
    // Both taxes go into this one figure.
    doc.Tax1Text = printFixed(tax, s.printedTaxDecimals);
}

TPaymentOrderForm PaymentOrderFormOf(TPaymentPage &page, const TInpPlatSettings &s)
{
    const TOwnFirm &own = OwnFirm();
    const TPaymentHeader &h = page.header;
    TPaymentOrderForm form;
    form.number = h.number.trimmed();
    form.date = h.date;
    // Kinds outside 0..3 are pulled to the nearest end.
    form.kind = std::clamp(page.transferKind, 0, 3);
    const double sum = PaymentSumOf(h.sum);
    form.sum = printFixed(sum, page.roubleDecimals);
    const TTextSplit words = SplitShortTextAtSpace(PaymentOrderSumWords(sum, page.roubleDecimals, s.alwaysKopecks), 80, 80);
    form.sumWords1 = words.first;
    form.sumWords2 = words.second;
    // Stored purpose lines win; the basis and taxes are composed only when there are none.
    form.purpose = page.purposeLines.isEmpty() ? PaymentPurposeLines(page) : page.purposeLines;
    // Two-line fields kept in parts stay as they were typed; whole ones are split.
    const auto split = [&](const char *column, const QString &fallback) {
        const QString name = QLatin1String(column);
        const QString first = orderRequisite(page, (name + QStringLiteral("_1")).toLatin1().constData());
        const QString second = orderRequisite(page, (name + QStringLiteral("_2")).toLatin1().constData());
        // One filled part is enough to keep the pair as it is, the other staying empty; the whole
        // value and its default are then ignored.
        if (!first.isEmpty() || !second.isEmpty()) {
            form.values.insert(name + QStringLiteral("_1"), first);
            form.values.insert(name + QStringLiteral("_2"), second);
        } else
            form.setSplit(name, orderRequisite(page, column, fallback));
    };
    split("PLATEL_POR", own.NameP_User.isEmpty() ? own.Name_User : own.NameP_User);
    split("L_BANK_POR", own.Bank_User);
    split("POLCH_POR", h.counterparty);
    split("C_BANK_POR", h.attachment);
    const std::pair<const char *, QString> plain[] = {
        {"L_POST_POR", own.PST_B_USER}, {"KPP_PLAT", own.KPP},         {"L_DEB_POR", own.SCT_B_USER},
        {"L_TOWN_POR", own.TOWNB_USER}, {"L_COD_POR", own.COD_B_USER}, {"L_DEB2_POR", own.SCT_2_USER},
        {"VIDOPER_POR", h.purposeCode}, {"OCHERPL_POR", h.account}};
    for (const auto &[column, fallback] : plain)
        form.values.insert(QLatin1String(column), orderRequisite(page, column, fallback));
    // Adds the form's remaining fields without a default. Fields already set above are skipped, or
    // their defaults would be overwritten with empty text.
    for (const TOrderField &f : PaymentOrderFields())
        if (!form.values.contains(QLatin1String(f.key)))
            form.values.insert(QLatin1String(f.key), orderRequisite(page, f.key));
    // Cutting comes last so that it also covers defaults and split parts; a field with no positive
    // maxLength keeps its full text.
    for (auto it = form.values.begin(); it != form.values.end(); ++it)
        if (const TOrderField *f = PaymentOrderField(it.key()); f && f->maxLength > 0)
            it.value() = it.value().left(f->maxLength);
    return form;
}

void StorePaymentOrderForm(TPaymentPage &page, const TPaymentOrderForm &form)
{
    for (auto it = form.values.cbegin(); it != form.values.cend(); ++it) {
        const QString key = it.key().toUpper();
        // Removes spellings that differ only in case, leaving one capitalised key per requisite.
        // keys() returns a separate list, so removing from the map does not disturb the loop.
        for (const QString &old : page.order.keys())
            if (old.compare(key, Qt::CaseInsensitive) == 0)
                page.order.remove(old);
        page.order.insert(key, it.value());
    }
    // The form keeps these four in _1 and _2 parts. A whole value left behind would be split into
    // the form again once both parts were cleared.
    for (const char *whole : {"PLATEL_POR", "POLCH_POR", "L_BANK_POR", "C_BANK_POR"})
        page.order.remove(QLatin1String(whole));
    page.purposeLines = form.purpose;
    page.transferKind = form.kind;
    page.markChanged();
}

} // namespace tvrx
