/*
 * Builds the four payment pages and gives each its own in-memory buffer of goods lines. A page's
 * index encodes its kind, bank or cash and receipt or payment, and the kind is worked out from
 * that index rather than stored. One table drives the buffer's fields, which must be defined
 * before the buffer is opened. Pages are created once and reused: a new payment resets the
 * existing page, and switching pages moves only the current index.
 */
#include "tvrx_cs/payments/model/PaymentPage.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"

namespace tvrx {

using mrl::data::FieldType;

namespace {

struct PaymentLineFieldDef {
    const char *name;
    FieldType type;
    int size;
    bool readOnly;
    const char *label;
};

// Row order is the field order of the buffer. Size matters to the text fields and is 0 elsewhere;
// the read-only flag marks fields such as sums and taxes, and an empty label means that no display
// label is set.
const PaymentLineFieldDef kPaymentLineFields[] = {
    {"NUM_PREDM", FieldType::Integer, 0, true, "NN"},
    {"NAME_PREDM", FieldType::String, 20, true, "Артикул"},
    {"nametovar", FieldType::String, 200, true, "Наименование"},
    {"TREB_PREDM", FieldType::Float, 0, true, "Кол.неопл."},
    {"KOLC_PREDM", FieldType::Float, 0, false, "Кол-во"},
    {"CENA_PREDM", FieldType::Float, 0, false, "Цена"},
    {"Nacenka", FieldType::Float, 0, false, "Нацен."},
    {"CENA_NACEN", FieldType::Float, 0, true, "Цена+нац"},
    {"sum_no_tax", FieldType::Float, 0, true, "Сумма"},
    {"nalogMONEY", FieldType::Float, 0, true, "Налог"},
    {"CENA_VALUT", FieldType::Float, 0, false, "Вал.цена"},
    {"SUM_PREDM", FieldType::Float, 0, false, "Сумма+Нлг"},
    {"sumvaltovar", FieldType::Float, 0, false, "Вал.сумма+Нлг"},
    {"codvalut", FieldType::String, 4, false, "Вал"},
    {"FactOstatok", FieldType::Float, 0, true, "Факт.Ост"},
    {"SvobOstatok", FieldType::Float, 0, true, "Св.Ост"},
    {"KOLC_PREDM_FAS", FieldType::Float, 0, false, "Фасовок"},
    {"CENA_PREDM_FAS", FieldType::Float, 0, false, "Цена фас."},
    {"CENA_VALUT_FAS", FieldType::Float, 0, false, "Вал.цена фас"},
    {"NALOGVALUT", FieldType::Float, 0, true, "Вал.Налог"},
    {"NALOG1_PROC", FieldType::Float, 0, false, "Нлг1,%"},
    {"NALOG2_PROC", FieldType::Float, 0, false, "Нлг2,%"},
    {"NALOG1_SUM", FieldType::Float, 0, true, "Налог1"},
    {"NALOG2_SUM", FieldType::Float, 0, true, "Налог2"},
    {"CENA_NACEN_VALT", FieldType::Float, 0, true, "Вал.цена+нац"},
    {"BUH_SCHET", FieldType::String, 6, false, "БухСчет"},
    {"FASOVKA", FieldType::Float, 0, false, "Фасовка"},
    {"sumval_no_tax", FieldType::Float, 0, true, "Вал.сумма"},
    {"primaryNal1", FieldType::Bool, 0, false, ""},
    {"primaryNal2", FieldType::Bool, 0, false, ""},
    {"EDIN_IZMER", FieldType::String, 10, false, "Ед.Изм."},
    {"NALOG1_VAL", FieldType::Float, 0, true, "Вал.Нлг1"},
    {"NALOG2_VAL", FieldType::Float, 0, true, "Вал.Нлг2"},
    {"MIN_PARTIA", FieldType::Float, 0, false, "Мин.партия"},
    {"SUM_UCHET", FieldType::Float, 0, false, ""},
    {"SUM_UCVAL", FieldType::Float, 0, false, ""},
    {"memo_name", FieldType::Memo, 200, false, ""},
    {"NAL_PROD", FieldType::Float, 0, false, "Налог с продаж,ставка"},
    {"NAL_PR_RUB", FieldType::Float, 0, true, "Налог с продаж,руб."},
    {"NAL_PR_VAL", FieldType::Float, 0, true, "налог с продаж,вал."},
    {"RecNo_MOVE", FieldType::Integer, 0, false, ""},
    {"UNICUM_NUM", FieldType::Integer, 0, false, ""},
    {"NDS_TORGN", FieldType::Bool, 0, false, "T"},
    {"UCH_CENA", FieldType::Float, 0, false, "Уч.цена,руб"},
    {"UCH_VALT", FieldType::Float, 0, false, "Вал.уч.цена"},
    {"PARTIA", FieldType::String, 20, false, "Партия"},
    {"SROK_GODN", FieldType::Date, 0, false, "Срок годн."},
    {"ID_SCLAD", FieldType::Integer, 0, false, ""},
    {"NAME_SCLAD", FieldType::String, 60, false, "Склад"},
    {"DEPARTAMENT", FieldType::Integer, 0, false, "Отдел"},
};

} // namespace

int PaymentPageOf(bool receipt, bool bank)
{
    // A bank receipt gives 2 * 1 + 0 = 2, a cash payment 0 + 1 = 1, matching TPaymentPageIndex.
    return 2 * (bank ? 1 : 0) + (receipt ? 0 : 1);
}

QString PaymentKindCode(int page)
{
    return QString(PaymentPageIsReceipt(page) ? QStringLiteral("П") : QStringLiteral("Р")) +
        (PaymentPageIsBank(page) ? QStringLiteral("Б") : QStringLiteral("К"));
}

void DefinePaymentLineFields(mrl::data::DataSet &lines)
{
    for (const PaymentLineFieldDef &def : kPaymentLineFields) {
        // Field names are plain Latin, but the labels are Cyrillic and must be decoded as UTF-8.
        mrl::data::Field &f = lines.addField(QString::fromLatin1(def.name), def.type, def.size);
        f.setReadOnly(def.readOnly);
        if (*def.label)
            f.setDisplayLabel(QString::fromUtf8(def.label));
    }
    // The tax fields say which of the two taxes they serve.
    lines.fieldByName(QStringLiteral("NALOG1_PROC")).setTag(11);
    lines.fieldByName(QStringLiteral("NALOG2_PROC")).setTag(12);
}

// The index picks the buffer name without a range check, so it must be 0..3; TPaymentPages passes
// only such values.
TPaymentPage::TPaymentPage(int index) : m_index(index), m_lines(std::make_unique<mrl::data::DataSet>())
{
    static const char *const names[] = {"kpr.db", "krs.db", "bpr.db", "brs.db"};
    m_lines->setObjectName(QString::fromLatin1(names[index]));
    DefinePaymentLineFields(*m_lines);
    m_lines->open();
}

void TPaymentPage::startNew(const QString &today)
{
    // The own organisation is saved before the header is replaced, so it carries over to the next
    // payment.
    const QString own = header.ownOrg;
    header = TPaymentHeader{};
    header.date = today;
    header.ownOrg = own;
    order.clear();
    purposeLines.clear();
    contract = {};
    orgCode.clear();
    // Key -1 marks the page as a new payment, so nothing of an earlier correction remains. Tax
    // names and rates, decimals, transferKind and lastSavedKey are not reset and keep their
    // values.
    corrKey = -1;
    saved = true;
    salesTax = false;
    marginMode = -1;
    taxCondition = 0;
    halfLoaded = false;
    // Closing and reopening drops the rows but keeps the field definitions made in the
    // constructor.
    m_lines->close();
    m_lines->open();
}

TPaymentPages::TPaymentPages()
{
    // Each page is a separate heap object that is never replaced, so a reference from page() stays
    // valid as long as the set of pages lives.
    for (int i = 0; i < PaymentPageCount; ++i)
        m_pages[std::size_t(i)] = std::make_unique<TPaymentPage>(i);
}

TPaymentPage &TPaymentPages::page(int index)
{
    if (index < 0 || index >= PaymentPageCount)
        throw mrl::InternalError(QStringLiteral("Нет страницы платежа %1").arg(index));
    return *m_pages[std::size_t(index)];
}

void TPaymentPages::setCurrent(int index)
{
    // Called for its range check alone: a bad index throws before m_current changes, so current()
    // keeps pointing at a real page.
    page(index);
    m_current = index;
}

} // namespace tvrx
