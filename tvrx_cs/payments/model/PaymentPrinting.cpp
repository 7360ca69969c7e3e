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

#include <cmath>

namespace tvrx {

namespace {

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
    const QString v = page.order.value(QLatin1String(column));
    return v.trimmed().isEmpty() ? fallback : v;
}

// A orderRequisite kept in two parts (NAME_1, NAME_2) or whole.
QString orderRequisiteWhole(const TPaymentPage &page, const char *column, const QString &fallback = {})
{
    const QString name = QLatin1String(column);
    const QString whole = page.order.value(name, page.order.value(name + QStringLiteral("_1")) +
                                                     page.order.value(name + QStringLiteral("_2")));
    return whole.trimmed().isEmpty() ? fallback : whole;
}

} // namespace

QString PaymentOrderSumFigure(double sum, int decimals, bool alwaysKopecks)
{
    const QString text = printFixed(sum, decimals).trimmed();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text + (alwaysKopecks ? QStringLiteral("-00") : QStringLiteral("="));
    const QString roubles = text.left(point), kopecks = text.mid(point + 1);
    const bool zero = kopecks.count(u'0') == kopecks.size();
    if (alwaysKopecks || !zero)
        return roubles + u'-' + kopecks;
    return roubles + u'=';
}

QString PaymentOrderSumWords(double sum, int decimals, bool alwaysKopecks)
{
    QString words = mrl::words::FormatMoneyInWords((long double)(printFixed(sum, decimals).toDouble()));
    const qsizetype at = words.indexOf(QStringLiteral("00 коп"));
    if (at >= 0 && !alwaysKopecks)
        words = words.left(at) + u'=';
    return words;
}

QString RoublesKopecksText(const QString &amount)
{
    const qsizetype point = amount.indexOf(u'.');
    if (point < 0)
        return amount + QStringLiteral(" руб.");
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
    const TPaymentTotals t = ComputePaymentTotals(page, PaymentSumOf(page.header.sum), PaymentSumOf(page.header.currencySum));
    QStringList lines{page.header.basis};
    auto taxLine = [&](const QString &name, double amount) {
        if (name.isEmpty())
            return;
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
    doc.AssignValues(h.note.isEmpty() ? QStringList() : h.note.split(u'\n'));

    // The goods lines' taxes and the tax contained in what the goods leave of the sum.
    const double remainder = PaymentSumOf(h.sum) - printLinesTotal(page.lines(), "SUM_PREDM");
    const double tax1 = printLinesTotal(page.lines(), "NALOG1_SUM") +
                        CalcIncludedTax(page.roubleDecimals, remainder, page.tax1Rate, page.tax2Rate);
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
    doc.PayerAddress.clear();
    doc.PayerInn.clear();
    doc.PayerKpp.clear();
    if (!page.orgCode.trimmed().isEmpty()) {
        mrl::db::Query q(db, QStringLiteral("SELECT NAMEP_USER, ADRES_USER, PST_B_USER, KPP FROM _PARTNER WHERE N_USER = :code"));
        q.bind("code", page.orgCode.trimmed());
        q.exec();
        if (q.next()) {
            if (!q.value(0).toString().trimmed().isEmpty())
                doc.PayerName = q.value(0).toString();
            doc.PayerAddress = q.value(1).toString();
            doc.PayerInn = q.value(2).toString();
            doc.PayerKpp = q.value(3).toString();
        }
    }
    doc.DocNumber = h.taxInvoice.trimmed().left(13);
    doc.DocDate = QDateTime(ParseDate(h.taxInvoiceDate), QTime());
    doc.InvoiceRef = h.number.trimmed().left(13);
    doc.AccountRef = h.date.left(10);
    // The invoice's table sums the tax as a figure, not as a text line.
    const double remainder = PaymentSumOf(h.sum) - printLinesTotal(page.lines(), "SUM_PREDM");
    const double tax = printLinesTotal(page.lines(), "NALOG1_SUM") + printLinesTotal(page.lines(), "NALOG2_SUM") +
                       CalcIncludedTax(page.roubleDecimals, remainder, page.tax1Rate, page.tax2Rate) +
                       CalcIncludedTax(page.roubleDecimals, remainder, page.tax2Rate, page.tax1Rate);
    doc.Tax1Text = printFixed(tax, s.printedTaxDecimals);
}

void FillPaymentOrder(TNacladnay &doc, TPaymentPage &page, const TInpPlatSettings &s)
{
    const TOwnFirm &own = OwnFirm();
    const TPaymentHeader &h = page.header;
    const double sum = PaymentSumOf(h.sum);
    const QString payer = orderRequisiteWhole(page, "PLATEL_POR", own.NameP_User.isEmpty() ? own.Name_User : own.NameP_User);
    doc.Basis = payer.left(60);
    doc.Accountant = payer.mid(60).left(50);
    doc.PayerInn = orderRequisite(page, "L_POST_POR", own.PST_B_USER);
    doc.PayerAddress = orderRequisiteWhole(page, "L_BANK_POR", own.Bank_User);
    doc.PayerBankCity = orderRequisite(page, "L_TOWN_POR", own.TOWNB_USER);
    doc.PayerBankCode = orderRequisite(page, "L_COD_POR", own.COD_B_USER);
    doc.PayerAccount = orderRequisite(page, "L_DEB_POR", own.SCT_B_USER);
    doc.PayerAccount2 = orderRequisite(page, "L_DEB2_POR", own.SCT_2_USER);
    doc.PayerKpp = orderRequisite(page, "KPP_PLAT", own.KPP);
    const QString payee = orderRequisiteWhole(page, "POLCH_POR", h.counterparty);
    doc.PayeeName = payee.left(60);
    doc.Director = payee.mid(60).left(50);
    doc.Recipient = doc.PayeeName;
    doc.ConsigneeInn = orderRequisite(page, "C_POST_POR");
    doc.PayeeKpp = orderRequisite(page, "KPP_POLC");
    doc.PayeeAddress = orderRequisiteWhole(page, "C_BANK_POR", h.attachment);
    doc.PayeeBankCity = orderRequisite(page, "C_TOWN_POR");
    doc.PayeeBankCode = orderRequisite(page, "C_COD_POR");
    doc.PayeeAccount = orderRequisite(page, "C_CR1_POR");
    doc.PayeeAccount2 = orderRequisite(page, "C_CR2_POR");
    doc.OperationKind = orderRequisite(page, "VIDOPER_POR", h.purposeCode).left(6);
    doc.Station = orderRequisite(page, "OCHERPL_POR", h.account).left(6);
    doc.StockDate = orderRequisite(page, "NAZNPL_POR");
    doc.City = orderRequisite(page, "SROKPL_POR");
    doc.ControlDate = orderRequisite(page, "DTPOL_POR");
    doc.InvoiceDate = orderRequisite(page, "DTBNK_POR");
    doc.RailwayBill = orderRequisite(page, "N_GRBANK_POR");
    doc.PayerStatus = orderRequisite(page, "STAT_POR");
    doc.BudgetClassCode = orderRequisite(page, "KBK_POR");
    doc.OkatoCode = orderRequisite(page, "OKATO_POR");
    doc.TaxPaymentBasis = orderRequisite(page, "POP_POR");
    doc.TaxPeriod = orderRequisite(page, "PNP_POR");
    doc.TaxDocNumber = orderRequisite(page, "PND_POR");
    doc.TaxDocDate = orderRequisite(page, "PDD_POR");
    doc.TaxPaymentType = orderRequisite(page, "PTP_POR");
    // The sum in words over the two lines of the form.
    const QString words = PaymentOrderSumWords(sum, page.roubleDecimals, s.alwaysKopecks);
    doc.Tax1Text = words;
    doc.Tax2Text.clear();
    doc.InnOrAmount = printFixed(sum, page.roubleDecimals);
    doc.AssignValues(page.purposeLines.isEmpty() ? PaymentPurposeLines(page) : page.purposeLines);
}

} // namespace tvrx
