/*
 * Holds the field table of the bank payment order and moves text through it in two stages. An
 * organisation is first written into the form's values by key, with long names split or cut to the
 * lengths in the table. The finished form is then copied into the slots of a printable document,
 * which have capacities of their own. The keys tie the stages together: they are repeated as
 * literals in the filling functions, and a key missing from the form reads as an empty string
 * without any error.
 */
#include "tvrx_cs/dialogs/model/PaymentOrder.h"

#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include "client/RunFormats.h"

namespace tvrx {

// With limits 10 and 20, "Alpha Beta Gamma" has its last usable space at index 10, so the parts
// are "Alpha Beta " and "Gamma"; a first capacity of 10 then drops the trailing space. With a
// first limit of 5, "Alphabetical" has no space to use and becomes "Alph-" and "abetical".
TTextSplit SplitShortTextAtSpace(const QString &source, int firstLimit, int secondLimit, int firstCapacity,
                                 int secondCapacity)
{
    // Whatever stands beyond 255 characters is dropped before the limits are looked at.
    const QString text = source.left(255);
    TTextSplit r{text, {}};
    if (text.size() > firstLimit) {
        // Positions of the old routine count from 1: the space may stand right after the limit.
        const qsizetype space = text.left(firstLimit + 1).lastIndexOf(u' ');
        // A space at index 0 does not count, as it would leave the first line blank. The rest is
        // measured before trimming. If it is too long for the second line, the hyphen branch is
        // taken even though a space was found.
        if (space > 0 && text.size() - space - 1 <= secondLimit) {
            r.first = text.left(space + 1);
            r.second = text.mid(space + 1).trimmed();
        } else {
            // The hyphen takes one of the allowed characters, hence the limit minus 1. Without
            // std::max a limit of 0 would pass -1 to left(), which returns the whole string; with
            // it the first line is just "-" and the second gets the full text.
            r.first = text.left(std::max(firstLimit - 1, 0)) + u'-';
            r.second = text.mid(std::max(firstLimit - 1, 0));
        }
    }
    // The capacities are applied last and cut silently, whichever branch produced the parts.
    r.first = r.first.left(firstCapacity);
    r.second = r.second.left(secondCapacity);
    return r;
}

const QList<TOrderField> &PaymentOrderFields()
{
    using B = TOrderBlock;
    // Built on the first call and never changed, so references to the list and pointers to its
    // entries stay valid. The halves of a two-line field must keep the endings _1 and _2, because
    // setSplit() builds its keys from them.
    static const QList<TOrderField> fields{
        {"PLATEL_POR_1", "Плательщик", B::Payer, 60},
        {"PLATEL_POR_2", "", B::Payer, 50},
        {"L_POST_POR", "ИНН", B::Payer, 12},
        {"KPP_PLAT", "КПП", B::Payer, 20},
        {"L_DEB_POR", "Сч.N", B::Payer, 30},
        {"L_BANK_POR_1", "Банк плательщика", B::Payer, 65},
        {"L_BANK_POR_2", "", B::Payer, 35},
        {"L_TOWN_POR", "в г.", B::Payer, 28},
        {"L_COD_POR", "БИК", B::Payer, 20},
        {"L_DEB2_POR", "Сч.N", B::Payer, 30},
        {"POLCH_POR_1", "Получатель", B::Recipient, 60},
        {"POLCH_POR_2", "", B::Recipient, 50},
        {"C_POST_POR", "ИНН", B::Recipient, 12},
        {"KPP_POLC", "КПП", B::Recipient, 20},
        {"C_BANK_POR_1", "Банк получателя", B::Recipient, 65},
        {"C_BANK_POR_2", "", B::Recipient, 35},
        {"C_TOWN_POR", "в г.", B::Recipient, 28},
        {"C_COD_POR", "БИК", B::Recipient, 20},
        {"C_CR1_POR", "Сч.N", B::Recipient, 30},
        {"C_CR2_POR", "Сч.N", B::Recipient, 30},
        {"VIDOPER_POR", "Вид оп.", B::Details, 14},
        {"NAZNPL_POR", "Наз.пл.", B::Details, 14},
        {"SROKPL_POR", "Срок плат.", B::Details, 14},
        {"OCHERPL_POR", "Очер.плат", B::Details, 14},
        {"N_GRBANK_POR", "Код", B::Details, 14},
        {"REZ_POLE", "Рез.поле", B::Details, 0},
        {"KBK_POR", "КБК", B::Budget, 20},
        {"OKATO_POR", "ОКАТО", B::Budget, 20},
        {"POP_POR", "Показатель основания платежа", B::Budget, 20},
        {"PNP_POR", "Показатель налогового периода", B::Budget, 20},
        {"PND_POR", "Показатель номера документа", B::Budget, 20},
        {"PDD_POR", "Показатель даты документа", B::Budget, 20},
        {"PTP_POR", "Показатель типа платежа", B::Budget, 20},
        {"STAT_POR", "Статус", B::Budget, 20},
        {"L_UCHAST_POR", "", B::Hidden, 4},
        {"C_UCHAST_POR", "", B::Hidden, 4},
        {"DTPOL_POR", "", B::Hidden, 10},
        {"DTBNK_POR", "", B::Hidden, 10},
        {"PENYDN_POR", "Пеня за", B::Hidden, 10},
        {"PENYPR_POR", "%P.", B::Hidden, 0},
    };
    return fields;
}

const TOrderField *PaymentOrderField(const QString &key)
{
    // The search ignores letter case, but TPaymentOrderForm::values does not: a key in another
    // case finds its field here and still misses its value there.
    for (const TOrderField &f : PaymentOrderFields())
        if (key.compare(QLatin1String(f.key), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const QStringList &PaymentOrderKinds()
{
    // The order is part of the contract, since the form stores the index. Index 0 becomes the mail
    // flag in FillPaymentOrderDocument, and the form's default of 3 is the blank entry.
    static const QStringList kinds{"почтой", "телеграфом", "электронно", ""};
    return kinds;
}

const QStringList &PaymentBasisIndicators()
{
    static const QStringList list{"ТП", "ЗД", "ТР", "РС", "ОТ", "РТ", "ВУ", "ПР", "АП", "АР", "0"};
    return list;
}

const QStringList &PaymentTypeIndicators()
{
    static const QStringList list{"НС", "АВ", "ПЕ", "ПЦ", "СА", "АШ", "ИШ", "0"};
    return list;
}

void TPaymentOrderForm::setSplit(const QString &key, const QString &text)
{
    const TOrderField *first = PaymentOrderField(key + QStringLiteral("_1"));
    const TOrderField *second = PaymentOrderField(key + QStringLiteral("_2"));
    // A key without a table entry falls back to 255 characters a line.
    const int firstLimit = first ? first->maxLength : 255, secondLimit = second ? second->maxLength : 255;
    // The limits serve as capacities too, so a kept trailing space cannot make the first line
    // longer than its field: PLATEL_POR gets at most 60 and 50 characters.
    const TTextSplit parts = SplitShortTextAtSpace(text, firstLimit, secondLimit, firstLimit, secondLimit);
    values.insert(key + QStringLiteral("_1"), parts.first);
    // Written even when empty, so a short name clears the second line left by a longer one.
    values.insert(key + QStringLiteral("_2"), parts.second);
}

void FillPaymentOrderParty(TPaymentOrderForm &form, int code, const TOrderParty &party)
{
    // Any code other than 201 overwrites the payer's side.
    const bool recipient = code == PaymentOrderRecipientCode;
    const auto put = [&form](const char *key, const QString &value) {
        const TOrderField *f = PaymentOrderField(QLatin1String(key));
        // A field of length 0 or one absent from the table takes the value uncut. Empty values are
        // stored as well, so nothing of a previously chosen organisation remains among the fields
        // set here.
        form.values.insert(QLatin1String(key), f && f->maxLength > 0 ? value.left(f->maxLength) : value);
    };
    form.setSplit(QLatin1String(recipient ? "POLCH_POR" : "PLATEL_POR"), party.name);
    form.setSplit(QLatin1String(recipient ? "C_BANK_POR" : "L_BANK_POR"), party.bank);
    put(recipient ? "C_POST_POR" : "L_POST_POR", party.inn);
    put(recipient ? "C_TOWN_POR" : "L_TOWN_POR", party.town);
    put(recipient ? "C_COD_POR" : "L_COD_POR", party.bik);
    put(recipient ? "C_CR1_POR" : "L_DEB_POR", party.account);
    put(recipient ? "C_CR2_POR" : "L_DEB2_POR", party.account2);
    put(recipient ? "KPP_POLC" : "KPP_PLAT", party.kpp);
}

void FillPaymentOrderDocument(TNacladnay &doc, const TPaymentOrderForm &form, const TOrderPrintExtras &extras)
{
    // The capacity belongs to the document slot and is separate from the field's maxLength:
    // PLATEL_POR_1 is limited to 60 in the form, while its slot takes 150.
    const auto v = [&form](const char *key, int capacity) { return form.value(key).left(capacity); };
    doc.DocNumber = form.number.trimmed().left(13);
    // A valid date combined with a null time gives midnight of that day.
    doc.DocDate = QDateTime(ParseDate(form.date), QTime());
    doc.InnOrAmount = form.sum.trimmed().left(24);
    // Several slots carry something other than their names say: the payer's name goes into Basis,
    // its second line into Accountant, and the payee's second line into Director. Follow the keys,
    // not the slot names, when changing this mapping.
    doc.Basis = v("PLATEL_POR_1", 150);
    doc.Accountant = v("PLATEL_POR_2", 75);
    doc.PayerInn = v("L_POST_POR", 30);
    doc.Sender = v("L_UCHAST_POR", 50);
    doc.PayerAddress = v("L_BANK_POR_1", 100);
    doc.PayerBank = v("L_BANK_POR_2", 100);
    doc.PayerBankCity = v("L_TOWN_POR", 28);
    doc.PayerBankCode = v("L_COD_POR", 30);
    doc.PayerAccount = v("L_DEB_POR", 30);
    doc.PayerAccount2 = v("L_DEB2_POR", 30);
    doc.PayeeName = v("POLCH_POR_1", 110);
    doc.Director = v("POLCH_POR_2", 75);
    doc.ConsigneeInn = v("C_POST_POR", 30);
    doc.Recipient = v("C_UCHAST_POR", 50);
    doc.PayeeAddress = v("C_BANK_POR_1", 100);
    doc.PayeeBank = v("C_BANK_POR_2", 100);
    doc.PayeeBankCity = v("C_TOWN_POR", 28);
    doc.PayeeBankCode = v("C_COD_POR", 30);
    doc.PayeeAccount = v("C_CR1_POR", 30);
    doc.PayeeAccount2 = v("C_CR2_POR", 30);
    doc.Tax1Text = form.sumWords1.left(80);
    doc.Tax2Text = form.sumWords2.left(80);
    // The form reads the mail flag where goods documents keep their rouble flag.
    doc.RoubleDocument = form.kind == 0;
    doc.AssignValues(form.purpose);
    doc.ShipDate = v("PENYDN_POR", 10);
    doc.Consignee = v("PENYPR_POR", 150);
    doc.OperationKind = v("VIDOPER_POR", 10);
    doc.StockDate = v("NAZNPL_POR", 10);
    doc.City = v("SROKPL_POR", 30);
    doc.Station = v("OCHERPL_POR", 30);
    doc.RailwayBill = v("N_GRBANK_POR", 30);
    // An empty date stays empty rather than a lone " г.".
    const QString hiddenDate = form.value("DTPOL_POR");
    // Dots, underscores and spaces are removed only for the test, so an unfilled mask such as
    // "__.__.____" counts as empty too. "05.03.2024" is printed as "05.03.2024 г.".
    QString digits = hiddenDate;
    digits.remove(u'.').remove(u'_').remove(u' ');
    doc.ControlDate = digits.isEmpty() ? QString() : (hiddenDate.trimmed() + QStringLiteral(" г.")).left(50);
    doc.InvoiceDate = v("DTBNK_POR", 10);
    doc.DirectorName = extras.director;
    doc.ChiefAccountantName = extras.accountant;
    doc.CashierName = extras.cashier;
    doc.HeadPosition = extras.directorTitle;
    doc.UniqueId = extras.paymentNumber;
    doc.Info = extras.pageCode.left(8);
    // From here on the fields are copied at full length, without the cut that v() makes.
    doc.PayerKpp = form.value("KPP_PLAT");
    doc.PayeeKpp = form.value("KPP_POLC");
    doc.BudgetClassCode = form.value("KBK_POR");
    doc.OkatoCode = form.value("OKATO_POR");
    doc.TaxPaymentBasis = form.value("POP_POR");
    doc.TaxPeriod = form.value("PNP_POR");
    doc.TaxDocNumber = form.value("PND_POR");
    doc.TaxDocDate = form.value("PDD_POR");
    doc.TaxPaymentType = form.value("PTP_POR");
    doc.PayerStatus = form.value("STAT_POR");
    doc.LinesDataSet = nullptr;
}

} // namespace tvrx
