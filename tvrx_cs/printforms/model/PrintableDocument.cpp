/*
 * Builds the documents that print forms read: a TNacladnay header plus an open data set of lines.
 * NewPrintableDocument gives an empty one; FillPrintHeader then fills the header from register
 * columns and FillPrintLines adds rows and totals, in that order, since the tax total depends on
 * the header's RoubleDocument flag. The rows reach the data set through a provider, and the header
 * only borrows the data set. FindDocumentByNumber turns a typed number into a document id, and two
 * fixtures make sample payments without a database.
 */
#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include "client/NumberWords.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tvrx {

namespace {

using mrl::data::FieldType;

// The line columns the forms read, in the order of the lines query.
const QList<mrl::data::ColumnInfo> &lineColumns()
{
    // FillPrintLines passes its row values by position, so these 18 columns and the addRow call
    // there must keep the same order and count.
    static const QList<mrl::data::ColumnInfo> columns = {
        {QStringLiteral("NUM_PREDMT"), FieldType::Integer},  {QStringLiteral("NAME_PREDM"), FieldType::String, 20},
        {QStringLiteral("NAME_ARTIC"), FieldType::String, 100}, {QStringLiteral("EDIN_IZMER"), FieldType::String, 10},
        {QStringLiteral("KOLC_PREDM"), FieldType::Float},    {QStringLiteral("CENA_PREDM"), FieldType::Float},
        {QStringLiteral("SUM_PREDM"), FieldType::Float},     {QStringLiteral("NALOGMONEY"), FieldType::Float},
        {QStringLiteral("NDS_ARTIC"), FieldType::Float},     {QStringLiteral("SUM_NDS"), FieldType::Float},
        {QStringLiteral("VALUT_CENA"), FieldType::Float},    {QStringLiteral("SUM_VALUT"), FieldType::Float},
        {QStringLiteral("NALOGVALUT"), FieldType::Float},    {QStringLiteral("SUMVAL_NDS"), FieldType::Float},
        {QStringLiteral("COD_VALUT"), FieldType::String, 4},  {QStringLiteral("NAL_PR_RUB"), FieldType::Float},
        {QStringLiteral("SUM_ALL"), FieldType::Float},        {QStringLiteral("OKEI"), FieldType::String, 4},
    };
    return columns;
}

void openLinesOf(PrintableDocument &p)
{
    p.lines->setObjectName(QStringLiteral("Lines"));
    p.lines->setProvider(p.rows);
    p.lines->open();
    // A plain pointer into p: it is valid only while the PrintableDocument lives, so a copy of the
    // header must not outlast it.
    p.document.LinesDataSet = p.lines.get();
}

std::unique_ptr<PrintableDocument> openLines(std::unique_ptr<PrintableDocument> p)
{
    openLinesOf(*p);
    return p;
}

// OKEI codes by unit name; compared in upper case here, as SQLite's UPPER
// leaves Cyrillic letters alone.
QHash<QString, QString> unitCodes(mrl::db::Database db)
{
    QHash<QString, QString> codes;
    mrl::db::Query q(db, QStringLiteral("SELECT SIGNIFIC, CODE FROM EDIN_IZM"));
    q.exec();
    // Both parts are trimmed, and the key is upper case, so FillPrintLines must look a unit up in
    // the same form. Of two names that differ only in case or outer blanks, the one read last
    // wins.
    while (q.next())
        codes.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toString().trimmed());
    return codes;
}

QString dateText(const QVariant &v)
{
    return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString moneyText(double v)
{
    // The C locale gives a decimal point and no group separators whatever the workstation's
    // language: 12000.5 becomes "12000.50".
    return QLocale::c().toString(v, 'f', 2);
}

} // namespace

PrintableDocument::PrintableDocument() : rows(std::make_shared<mrl::data::MemoryProvider>(lineColumns())),
                                         lines(std::make_unique<mrl::data::DataSet>())
{
}

// Defined where DataSet is a complete type, which the unique_ptr needs to delete the lines.
PrintableDocument::~PrintableDocument() = default;

namespace {

struct DocKindName {
    const char *letter;
    const char *tab;  // as the register's tab and the entry window's page show it
    const char *name; // in full
    const char *other;
};
// The letter is the value compared with TYPE_DOC in the query; the tab text goes into messages.
// All four spellings are accepted as input, so a spelling must not occur under two kinds, or the
// earlier row would take it.
const DocKindName docKindNames[] = {
    {"Р", "Расх.Накл.", "Расходная накладная", "Расход.Накл."},
    {"С", "Счет", "Счет", "Счета"},
    {"П", "Прих.Накл.", "Приходная накладная", "Приход.Накл."},
    {"Б", "Сборка", "Сборка", "Сборки"},
};

// Ignores case and outer blanks, so " счета " finds the row of Счет. The result points into the
// static table and needs no freeing; null means the text names no known kind.
const DocKindName *docKindOf(const QString &text)
{
    const QString wanted = text.trimmed();
    for (const DocKindName &k : docKindNames)
        for (const char *name : {k.letter, k.tab, k.name, k.other})
            if (wanted.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
                return &k;
    return nullptr;
}

} // namespace

// Returns an id only when exactly one document fits. A malformed number, an unknown kind, no match
// and several matches each throw an mrl::Error with a text for the user. An empty kind searches
// all kinds.
int FindDocumentByNumber(mrl::db::Database db, const QString &number, const QString &kind)
{
    // At most nine digits, so the later toInt() cannot overflow. The suffix has up to five
    // characters and starts with a non-digit: "15 а" splits into 15 and "а", "15/2" into 15 and
    // "/2", while "15 2" and a number of ten digits are refused.
    static const QRegularExpression numberForm(QStringLiteral("^\\s*([0-9]{1,9})\\s*((?:[^\\s0-9]\\S{0,4})?)\\s*$"));
    const QRegularExpressionMatch m = numberForm.match(number);
    if (!m.hasMatch())
        throw mrl::Error(QStringLiteral("Документ \"%1\": номер документа - число, за ним может идти добавка (15, 15а)")
                             .arg(number));
    const DocKindName *k = nullptr;
    if (!kind.trimmed().isEmpty()) {
        k = docKindOf(kind);
        if (!k) {
            QStringList known;
            for (const DocKindName &n : docKindNames)
                known << QString::fromUtf8(n.letter) + QStringLiteral(" (") + QString::fromUtf8(n.tab) + u')';
            throw mrl::Error(QStringLiteral("Вид документа \"%1\" неизвестен; виды: %2").arg(kind, known.join(QStringLiteral(", "))));
        }
    }
    // Empty for a plain number, and then only rows with an empty DOPN_SCHET fit: 15 does not find
    // 15а.
    const QString suffix = m.captured(2);
    mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, TYPE_DOC, DATE_P_POR, DOPN_SCHET FROM SCL_NAKL "
                                        "WHERE N_PLAT_POR = :number") +
                             (k ? QStringLiteral(" AND TYPE_DOC = :kind") : QString()) +
                             QStringLiteral(" ORDER BY DATE_P_POR, UNICUM_NUM"));
    q.bind(QStringLiteral("number"), m.captured(1).toInt());
    // The :kind placeholder is in the statement only when a kind was given, so the bind follows
    // the same condition.
    if (k)
        q.bind(QStringLiteral("kind"), QString::fromUtf8(k->letter));
    q.exec();
    QList<int> ids;
    QStringList found;
    while (q.next()) {
        // The suffix is compared here and not in the query because Qt folds the case of Cyrillic
        // letters as well: 15А finds 15а.
        if (q.value(3).toString().trimmed().compare(suffix, Qt::CaseInsensitive) != 0)
            continue;
        ids << q.value(0).toInt();
        const DocKindName *of = docKindOf(q.value(1).toString());
        // The three texts go into one arg() call, which replaces them in a single pass; a percent
        // sign inside a stored type cannot be taken for a placeholder. A type missing from the
        // table is shown as stored.
        found << QStringLiteral("%1 от %2 (--id %3)")
                     .arg(of ? QString::fromUtf8(of->tab) : q.value(1).toString().trimmed(),
                          q.value(2).toDate().toString(QStringLiteral("dd.MM.yyyy")), q.value(0).toString());
    }
    const QString named = k ? QString::fromUtf8(k->tab) + u' ' + number.trimmed() : number.trimmed();
    if (ids.isEmpty())
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(named));
    // The message lists each match with its kind, date and id, so the user can tell them apart and
    // choose one by id.
    if (ids.size() > 1)
        throw mrl::Error(QStringLiteral("Документов %1 несколько: %2").arg(named, found.join(QStringLiteral(", "))));
    return ids.first();
}

namespace {

// Takes a real date or a text in the form dd.MM.yyyy and gives the text form. Anything else
// becomes an empty string, including an impossible date such as 31.02.2026, so a form shows a
// blank and not a wrong day.
QString dateOrText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return dateText(v);
    const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Accepts the same two sources as dateOrText but keeps the date; a text that cannot be read gives
// an invalid QDate.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// A number stored as an integer or typed as a text, as the register shows it.
QString numberText(const QVariant &v)
{
    if (v.isNull())
        return {};
    bool whole = false;
    // The flag only tells that the text was a number; the comparison with qint64 is what tests for
    // a fraction. So "15.0" becomes "15", while "12.5" and "15а" come back trimmed but otherwise
    // unchanged.
    const double n = v.toString().trimmed().toDouble(&whole);
    return whole && n == double(qint64(n)) ? QString::number(qint64(n)) : v.toString().trimmed();
}

// What FillPrintLines remembers of one article in one warehouse. Left at its defaults when the
// article is not found, so the line still prints, with an empty name, unit and VAT rate.
struct PrintGoods {
    QString name, unit;
    QVariant vat;
};

} // namespace

// Copies register columns into the header, then derives further fields from those already set. The
// derived ones read from d, not from values, so they must stay below the assignments they copy.
void FillPrintHeader(TNacladnay &d, const TPrintHeaderValues &values)
{
    const auto s = [&values](const char *column) { return values.value(QLatin1String(column)).toString().trimmed(); };
    const auto b = [&values](const char *column) { return values.value(QLatin1String(column)).toBool(); };
    // Number 15 with suffix "а" gives "15а", a form that FindDocumentByNumber can split again.
    d.DocNumber = numberText(values.value(QStringLiteral("N_PLAT_POR"))) + s("DOPN_SCHET");
    // The column holds a day only; with an invalid QTime and a valid date, QDateTime takes
    // midnight.
    d.DocDate = QDateTime(dateOf(values.value(QStringLiteral("DATE_P_POR"))), QTime());
    d.Recipient = s("ORGANIZNKL");
    d.Sender = s("MY_ORGANIZ");
    d.RoubleDocument = b("VALUTROUBL"); // set: calculated in roubles
    // The column has the opposite sense: NOT_NAL set means the document is not paid in cash.
    d.CashPayment = !b("NOT_NAL");
    d.UniqueId = values.value(QStringLiteral("UNICUM_NUM")).toLongLong();
    d.Basis = s("OSNOVANIE");
    d.Tax1Name = s("NALOG_POR");
    d.Tax2Name = s("NALG2_POR");
    d.Via = s("CHERZ_KOGO");
    d.InvoiceRef = s("NUMSCHETPL");
    d.Contract = s("CONTR_POR");
    d.AccountRef = s("BUHSCHETPL");
    d.OperationKind = s("VID_DOC");
    d.Info = s("L_CP2_PLAT");
    d.ShipDate = dateOrText(values.value(QStringLiteral("OTGRDATE")));
    d.InvoiceDate = dateOrText(values.value(QStringLiteral("SCH_DATE")));
    d.ControlDate = dateOrText(values.value(QStringLiteral("CONTRLDATE")));
    d.StockDate = dateOrText(values.value(QStringLiteral("SCLADDATE")));
    d.City = s("TOWN_OTPR");
    d.Station = s("STATION_OTPR");
    d.RailwayBill = s("N_ZD_NAKL");
    // the customer pays, the own firm is paid
    d.PayerName = s("PLATEL_POR");
    d.PayerBank = s("L_BANK_POR");
    d.PayerBankCode = s("L_COD_POR");
    d.PayerBankCity = s("L_TOWN_POR");
    d.PayerAccount = s("L_DEB_POR");
    d.PayerAccount2 = s("L_DEB2_POR");
    d.PayerAddress = s("L_ADRESS_P");
    d.PayerInn = s("L_INN_POR");
    d.PayerKpp = s("L_KPP");
    d.PayerOkonh = s("L_OKONH");
    d.PayerOkpo = s("L_OKPO_POR");
    d.Phone = s("L_TEL1_PLA");
    // This field has two uses: goods documents and bills filled here carry the payer's INN in it,
    // while the payment fixtures below put the amount there.
    d.InnOrAmount = d.PayerInn;
    d.PayeeName = s("POLCH_POR");
    d.PayeeBank = s("C_BANK_POR");
    d.PayeeBankCode = s("C_COD_POR");
    d.PayeeBankCity = s("C_TOWN_POR");
    d.PayeeAccount = s("C_CR1_POR");
    d.PayeeAccount2 = s("C_CR2_POR");
    d.PayeeAddress = s("C_ADRESS_P");
    d.PayeeKpp = s("C_KPP");
    d.PayeeOkonh = s("C_OKONH");
    d.PayeeOkpo = s("C_OKPO_POR");
    d.Shipper = s("G_OTPR_POR");
    d.Consignee = s("G_POL_POR");
    d.Director = s("DIRCT_POR");
    d.Accountant = s("FINDIR_POR");
    d.DirectorName = d.Director;
    d.ChiefAccountantName = d.Accountant;
    d.HeadPosition = QStringLiteral("Генеральный директор");
    // Only the name is the consignee's own column; address, bank, accounts and codes repeat the
    // payer's. The consignor below is built the same way from the shipper's name and the payee's
    // details.
    d.ConsigneeName = d.Consignee;
    d.ConsigneeAddress = d.PayerAddress;
    d.ConsigneeBank = d.PayerBank;
    d.ConsigneeAccount1 = d.PayerAccount;
    d.ConsigneeAccount2 = d.PayerAccount2;
    d.ConsigneeCity = d.PayerBankCity;
    d.ConsigneeBankCode = d.PayerBankCode;
    d.ConsigneePhone = d.Phone;
    d.ConsigneeInn = d.PayerInn;
    d.ConsigneeOkpo = d.PayerOkpo;
    d.ConsigneeOkonh = d.PayerOkonh;
    d.ConsigneeKpp = d.PayerKpp;
    d.ConsignorName = d.Shipper;
    d.ConsignorAddress = d.PayeeAddress;
    d.ConsignorBank = d.PayeeBank;
    d.ConsignorAccount1 = d.PayeeAccount;
    d.ConsignorAccount2 = d.PayeeAccount2;
    d.ConsignorCity = d.PayeeBankCity;
    d.ConsignorBankCode = d.PayeeBankCode;
    // Read straight from its column, as TNacladnay has no payee INN to copy from; the phone below
    // is read directly for the same reason.
    d.ConsignorInn = s("C_INN_POR");
    d.ConsignorOkpo = d.PayeeOkpo;
    d.ConsignorOkonh = d.PayeeOkonh;
    d.ConsignorKpp = d.PayeeKpp;
    d.ConsignorPhone = s("C_TEL1_POR");
}

std::unique_ptr<PrintableDocument> NewPrintableDocument()
{
    // The data set is opened even without rows, so LinesDataSet is set from the start and a form
    // can be run on an empty document.
    return openLines(std::make_unique<PrintableDocument>());
}

// Needs the header filled first: RoubleDocument decides which tax is summed, and its default is
// true. Looks up names and units, adds one row for each line, then sets the tax total and the
// count in words.
void FillPrintLines(PrintableDocument &p, mrl::db::Database db, const QList<TPrintLineValues> &lines)
{
    TNacladnay &d = p.document;
    // Closed before rows are added and opened again at the end, so the data set picks up the new
    // rows.
    if (p.lines->isActive())
        p.lines->close();
    const QHash<QString, QString> okei = unitCodes(db);
    // Lines often repeat an article, so each pair of article and warehouse is queried once. A pair
    // that was not found is remembered too and is not queried again.
    QHash<QPair<QString, int>, PrintGoods> goods;
    mrl::db::Query g(db, QStringLiteral("SELECT NAME_ARTIC, EDIN_IZMER, NDS_ARTIC FROM SCL_ARTC "
                                        "WHERE COD_ARTIC = :a AND ID_SCLAD = :w"));
    double tax = 0;
    for (const TPrintLineValues &l : lines) {
        const QPair<QString, int> key{l.article, l.warehouse};
        auto found = goods.find(key);
        if (found == goods.end()) {
            PrintGoods one;
            g.bind(QStringLiteral("a"), l.article);
            g.bind(QStringLiteral("w"), l.warehouse);
            g.exec();
            if (g.next())
                one = {g.value(0).toString(), g.value(1).toString(), g.value(2)};
            // Ends the result so that the prepared query can be bound and run again for the next
            // new pair.
            g.finish();
            found = goods.insert(key, one);
        }
        // The forms print prices and sums without the taxes, with the VAT
        // (SUM_NDS, SUMVAL_NDS) and with all taxes (SUM_ALL). A stored price
        // and sum hold their taxes whether added on top or included (those
        // stored negative), so the taxes come off by their size.
        const double rubTax = std::abs(l.tax), salesTax = std::abs(l.salesTax);
        const double valTax = std::abs(l.currencyTax), valSalesTax = std::abs(l.currencySalesTax);
        const double taxes = rubTax + salesTax, currencyTaxes = valTax + valSalesTax;
        const double q = l.quantity;
        // Quantity 10, price 126, sum 1260, tax 200 and sales tax 60 give taxes of 260: the price
        // is 126 - 26 = 100, SUM_PREDM 1000, SUM_NDS 1200 and SUM_ALL 1260. With quantity 0 there
        // is nothing to spread the taxes over, so the price is kept as stored and no division by
        // zero occurs. The values follow the order of lineColumns.
        p.rows->addRow({l.number, l.article, found->name, found->unit, q, q != 0 ? l.price - taxes / q : l.price,
                        l.sum - taxes, rubTax, found->vat, l.sum - salesTax,
                        q != 0 ? l.currencyPrice - currencyTaxes / q : l.currencyPrice, l.currencySum - currencyTaxes,
                        valTax, l.currencySum - valSalesTax, l.currency, salesTax, l.sum,
                        okei.value(found->unit.trimmed().toUpper())});
        // Adds up l.tax or its currency counterpart by size; the sales tax is not part of the
        // total.
        tax += d.RoubleDocument ? rubTax : valTax;
    }
    d.Tax1Text = moneyText(tax);
    // The three Russian noun forms, as used after 1, 2 and 5.
    static const mrl::words::NounForms items{QStringLiteral("наименование"), QStringLiteral("наименования"),
                                             QStringLiteral("наименований")};
    // Counts lines, not distinct goods or quantities: two lines of one article count as two.
    d.ItemCountInWords = mrl::words::FormatCountInWords(lines.size(), items);
    openLinesOf(p);
}

// A cash payment without lines, made up in code. The amounts agree with each other: 12000
// including VAT at 20/120 holds 2000 of tax. InnOrAmount carries the amount here, and the INN has
// its own field, PayerInn.
std::unique_ptr<PrintableDocument> CashOrderFixture()
{
    // the customer's man pays in advance in cash; the same payment prints as
    // the tax invoice for a payment (VAT 20/120)
    auto p = std::make_unique<PrintableDocument>();
    TNacladnay &d = p->document;
    d.DocNumber = QStringLiteral("48");
    d.DocDate = QDateTime(QDate(2026, 12, 17), QTime());
    d.Recipient = QStringLiteral("Иванов Петр Сергеевич");
    d.Sender = QStringLiteral("ООО «Вектор»");
    d.InnOrAmount = QStringLiteral("12000.00");
    d.Tax1Name = QStringLiteral("НДС");
    d.Tax1Text = QStringLiteral("НДС  2000 руб.00 коп.");
    d.AccountRef = QStringLiteral("62.01");
    d.Via = QStringLiteral("договор поставки № 12-П от 10.01.2026");
    d.Basis = QStringLiteral("Предоплата по договору поставки № 12-П от 10.01.2026");
    d.PayerName = QStringLiteral("Общество с ограниченной ответственностью «Гастроном на Садовой»");
    d.PayerAddress = QStringLiteral("190031, г. Санкт-Петербург, ул. Садовая, д. 48");
    d.PayerInn = QStringLiteral("7805032199");
    d.PayerKpp = QStringLiteral("780501001");
    d.PayerOkpo = QStringLiteral("45127733");
    d.CashierName = QStringLiteral("Морозова Е.А.");
    d.DirectorName = QStringLiteral("Соколов А.В.");
    d.ChiefAccountantName = QStringLiteral("Лебедева Н.И.");
    d.HeadPosition = QStringLiteral("Генеральный директор");
    d.Director = d.DirectorName;
    d.Accountant = d.ChiefAccountantName;
    d.Notes = {QStringLiteral("НДС 20% 2 000,00 руб.")};
    return openLines(std::move(p));
}

// Some values sit in fields with other names: PayerAddress and PayeeAddress hold the banks, Basis
// holds the payer's name, and ConsigneeInn holds the payee's INN, for which there is no field of
// its own. The data set of lines is open but empty.
std::unique_ptr<PrintableDocument> PaymentOrderFixture()
{
    // the own firm pays its taxes: a budget payment with fields 101, 104-110
    auto p = std::make_unique<PrintableDocument>();
    TNacladnay &d = p->document;
    d.DocNumber = QStringLiteral("214");
    d.DocDate = QDateTime(QDate(2026, 12, 15), QTime());
    d.InnOrAmount = QStringLiteral("48500.00");
    d.Sender = QStringLiteral("ООО «Вектор»");
    d.Basis = QStringLiteral("ООО «Вектор»");
    d.PayerInn = QStringLiteral("7714529610");
    d.PayerKpp = QStringLiteral("771401001");
    d.PayerAccount = QStringLiteral("40702810900000012345");
    d.PayerAddress = QStringLiteral("АО «Столичный коммерческий банк»");
    d.PayerBankCity = QStringLiteral("г. Москва");
    d.PayerBankCode = QStringLiteral("044525101");
    d.PayerAccount2 = QStringLiteral("30101810000000000101");
    d.Recipient = QStringLiteral("Казначейство России (ФНС России)");
    d.PayeeName = d.Recipient;
    d.ConsigneeInn = QStringLiteral("7727406020");
    d.PayeeKpp = QStringLiteral("770801001");
    d.PayeeAccount = QStringLiteral("03100643000000018500");
    d.PayeeAccount2 = QStringLiteral("40102810445370000059");
    d.PayeeAddress = QStringLiteral("ОКЦ № 7 ГУ Банка России по ЦФО//УФК по г. Москве");
    d.PayeeBankCity = QStringLiteral("г. Москва");
    d.PayeeBankCode = QStringLiteral("004525987");
    d.OperationKind = QStringLiteral("01");
    d.Station = QStringLiteral("5");
    d.PayerStatus = QStringLiteral("01");
    d.BudgetClassCode = QStringLiteral("18201061201010000510");
    d.OkatoCode = QStringLiteral("45380000");
    // These zeros are texts to be printed; an empty string would leave the field blank.
    d.TaxPaymentBasis = QStringLiteral("0");
    d.TaxPeriod = QStringLiteral("0");
    d.TaxDocNumber = QStringLiteral("0");
    d.TaxDocDate = QStringLiteral("0");
    d.TaxPaymentType = QStringLiteral("0");
    d.Notes = {QStringLiteral("Единый налоговый платеж за декабрь 2026 г."), QStringLiteral("НДС не облагается")};
    return openLines(std::move(p));
}

QString DemoPriceListFilter(mrl::db::Database db)
{
    // MIN over an empty table yields null, which becomes -1 below. With warehouse 3 on 17.12.2026
    // the result is "3//17.12.2026//0//0//0//0//1//0", so the text changes from day to day.
    const QVariant warehouse = db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R"));
    return QStringLiteral("%1//%2//0//0//0//0//1//0")
        .arg(warehouse.isNull() ? -1 : warehouse.toInt())
        .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace tvrx
