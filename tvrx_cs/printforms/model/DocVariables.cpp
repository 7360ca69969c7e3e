/*
 * Resolves the names a print text may use into evaluator values and builds the digit strings for
 * document bar codes. A name is brought to upper case, looked up in a hash of known variables, and
 * answered first from program-wide values, then from the document through member pointers, then by
 * a few typed branches. Registers take another way: LoadPrintRegisters offers them to an
 * evaluation as local variables, and StorePrintRegisters must run afterwards to copy the results
 * back. The lookup tables are built once on first use, while the program values and the registers
 * are shared mutable state that outlives a single evaluation.
 */
#include "tvrx_cs/printforms/model/DocVariables.h"

#include "client/ConfigType.h"
#include "client/ClientSession.h"
#include "platform/base/CodePage.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include <QHash>
#include <QSet>

#include <array>

#include <cmath>
#include <cstdio>

namespace tvrx {

using namespace mrl::eval;

// ResolveDocVariable finds a name by its place in this list and then compares the spelling given
// here, all upper case, with its sources. A new variable therefore needs an entry here as well as
// a source for its value; a name missing here is refused before a source is tried.
const QStringList &DocVariableNames()
{
    static const QStringList names = {
        "НОМЕР", "ДАТА", "КОМУ", "УЧАСТ_ПОЛ_ПП", "ОТ_КОГО", "МОЯ_ОРГ_ОРД",
        "УЧАСТ_ПЛАТ_ПП", "РУБ_ВАЛ", "ПОЧТ_ТЕЛ_ПП", "ДИРЕКТОР", "ПОЛУЧ2_ПП", "БУХГАЛТЕР",
        "ПЛАТЕЛЬ2_ПП", "ПОЛУЧАТЕЛЬ", "ПОЛУЧ1_ПП", "АДРЕС_ПЛАТ", "БАНК1_ПЛАТ_ПП", "БАНК_ПЛАТ",
        "БАНК2_ПЛАТ_ПП", "ГОРОД_ПЛАТ", "ГОРОД_ПЛАТ_ПП", "КОД_ПЛАТ", "КОД_ПЛАТ_ПП", "СЧЕТ_ПЛАТ",
        "СЧЕТ_ПЛАТ_ПП", "СЧЕТ2_ПЛАТ", "СЧЕТ2_ПЛАТ_ПП", "АДРЕС_ПОЛУЧ", "БАНК1_ПОЛУЧ_ПП", "БАНК_ПОЛУЧ",
        "БАНК2_ПОЛУЧ_ПП", "ГОРОД_ПОЛУЧ", "ГОРОД_ПОЛУЧ_ПП", "КОД_ПОЛУЧ", "КОД_ПОЛУЧ_ПП", "СЧЕТ_ПОЛУЧ",
        "СЧЕТ_ПОЛУЧ_ПП", "СЧЕТ2", "СЧЕТ2_ПОЛУЧ", "ПО_СЧЕТУ", "КОД_НАЗНАЧ_ОРД", "БУХСЧЕТ",
        "ЧЕРЕЗ_КОГО", "ПРИЛОЖЕНИЕ_ОРД", "ОСНОВАНИЕ", "ПЛАТЕЛЬ1_ПП", "КОНТРАКТ", "РЕКЛАМА",
        "ИНФОРМАЦИЯ", "ЧИСЛО_ПРЕДМЕТ_ПРОПИСЬ", "НАЛОГ1", "СУММА1_ПРОПИСЬ_ПП", "НАЛОГ2", "СУММА2_ПРОПИСЬ_ПП",
        "ДАТА_ОТГРУЗКИ", "ПЕНИ_ДНЕЙ_ПП", "ПЕНИ_ПРОЦЕНТ_ПП", "ДАТА_НА_СКЛАД", "НАЗН_ПЛАТ_ПП", "ГОРОД",
        "СРОК_ПЛАТ_ПП", "СТАНЦИЯ", "ОЧЕР_ПЛАТ_ПП", "N_ЖД_НАКЛ", "N_ГР_БАНК_ПП", "КОНТР_СРОК",
        "ДАТА_ПОЛУЧ_ПП", "ДАТА_СЧЕТА", "ДАТА_БАНКА_ПП", "СУММА", "ПОЧТ_КОД_ПЛАТ_ПП", "ПОЧТ_КОД_ПОЛУЧ_ПП",
        "ИМЯ_СКЛАДА", "ОРГАНИЗАЦИЯ", "ТЕЛЕФОН", "ИНН_ПОЛУЧ", "ОКОНХ_ПОЛУЧ", "ОКПО_ПОЛУЧ",
        "ГРУЗООТПР", "ГРУЗОПОЛУЧ", "НОМ_ПЛАТ_РАСЧ", "ДАТА_ПЛАТ_РАСЧ", "ПЛАТЕЛЬЩИК", "ТЕЛЕФ_ПОЛУЧ",
        "ИНН_ПЛАТ", "ОКОНХ_ПЛАТ", "ОКПО_ПЛАТ", "НАЛОГ1_ТЕКСТ", "НАЛОГ2_ТЕКСТ", "ОПЛ_НАЛ",
        "ВИД_ОПЕР_ПП", "ТИП_ОПЕР", "N_СКЛАД", "Ф_КАССИР", "Ф_ДИРЕКТОР", "Ф_ГЛБУХ",
        "ДОЛЖН_РУК", "UNICUM", "ВЫБР_СКЛАДЫ", "UNICNAKL", "UNICPLAT", "UNICUM_FROM",
        "КРАТ_ОРГ", "КПП_ПЛАТ", "КПП_ПОЛУЧ", "КБК_ПП", "ОКАТО_ПП", "ПОП_ПП",
        "ПНП_ПП", "ПНД_ПП", "ПДД_ПП", "ПТП_ПП", "СТАТУС_ПП", "ГП_ИМЯ",
        "ГП_АДРЕС", "ГП_БАНК", "ГП_СЧЕТ1", "ГП_СЧЕТ2", "ГП_ГОРОД", "ГП_КОД_Б",
        "ГП_ТЕЛЕФ", "ГП_ФАКС", "ГП_ИНН", "ГП_ОКПО", "ГП_ОКОНХ", "ГО_ИМЯ",
        "ГО_АДРЕС", "ГО_БАНК", "ГО_СЧЕТ1", "ГО_СЧЕТ2", "ГО_ГОРОД", "ГО_КОД_Б",
        "ГО_ТЕЛЕФ", "ГО_ФАКС", "ГО_ИНН", "ГО_ОКПО", "ГО_ОКОНХ", "ГП_КПП",
        "ГО_КПП", "ДГ_НОМЕР", "ДГ_ДОПНОМЕР", "ДГ_ЭТАП", "DOC_BAR1", "DOC_BAR2",
    };
    return names;
}

void FillDocVariableList(QStringList &list)
{
    list.clear();
    list << DocVariableNames();
}

const QStringList &MultiLineNames()
{
    static const QStringList names = {"ПРИМ", "НАЗН_ПЛАТ", "ПРАЙС_ЗАГ", "ПРАЙС_НИЗ", "ДОЛГ_СТР"};
    return names;
}

int FindNameInList(const QString &name, const QStringList &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Hands out a reference to one object for the whole program, so what a caller writes here is seen
// by the next variable that reads it.
TPrintProgramValues &PrintProgramValues()
{
    static TPrintProgramValues values;
    return values;
}

namespace {

using TextField = QString TNacladnay::*;

// The text fields of the document by the variables that read them.
const QHash<QString, TextField> &textFields()
{
    // Names that share a field read the same text: ИНН_ПОЛУЧ and СУММА both give InnOrAmount,
    // whose meaning depends on the kind of document. A name should stand here once, since a second
    // insert would replace the first.
    static const QHash<QString, TextField> fields = [] {
        const std::pair<const char *, TextField> table[] = {
            {"НОМЕР", &TNacladnay::DocNumber},
            {"КОМУ", &TNacladnay::Recipient}, {"УЧАСТ_ПОЛ_ПП", &TNacladnay::Recipient},
            {"ОТ_КОГО", &TNacladnay::Sender}, {"МОЯ_ОРГ_ОРД", &TNacladnay::Sender},
            {"УЧАСТ_ПЛАТ_ПП", &TNacladnay::Sender},
            {"НАЛОГ1", &TNacladnay::Tax1Text}, {"СУММА1_ПРОПИСЬ_ПП", &TNacladnay::Tax1Text},
            {"НАЛОГ2", &TNacladnay::Tax2Text}, {"СУММА2_ПРОПИСЬ_ПП", &TNacladnay::Tax2Text},
            {"ЧИСЛО_ПРЕДМЕТ_ПРОПИСЬ", &TNacladnay::ItemCountInWords},
            {"ИНН_ПОЛУЧ", &TNacladnay::InnOrAmount}, {"СУММА", &TNacladnay::InnOrAmount},
            {"ПО_СЧЕТУ", &TNacladnay::InvoiceRef}, {"КОД_НАЗНАЧ_ОРД", &TNacladnay::InvoiceRef},
            {"НОМ_ПЛАТ_РАСЧ", &TNacladnay::InvoiceRef},
            {"БУХСЧЕТ", &TNacladnay::AccountRef}, {"ДАТА_ПЛАТ_РАСЧ", &TNacladnay::AccountRef},
            {"ЧЕРЕЗ_КОГО", &TNacladnay::Via}, {"ПРИЛОЖЕНИЕ_ОРД", &TNacladnay::Via},
            {"ТЕЛЕФ_ПОЛУЧ", &TNacladnay::Via},
            {"КОНТРАКТ", &TNacladnay::Contract},
            {"ОСНОВАНИЕ", &TNacladnay::Basis}, {"ПЛАТЕЛЬ1_ПП", &TNacladnay::Basis},
            {"РЕКЛАМА", &TNacladnay::Advert}, {"ИНФОРМАЦИЯ", &TNacladnay::Info},
            {"НАЛОГ1_ТЕКСТ", &TNacladnay::Tax1Name}, {"ПОЧТ_КОД_ПОЛУЧ_ПП", &TNacladnay::Tax1Name},
            {"НАЛОГ2_ТЕКСТ", &TNacladnay::Tax2Name}, {"ПОЧТ_КОД_ПЛАТ_ПП", &TNacladnay::Tax2Name},
            {"ДИРЕКТОР", &TNacladnay::Director}, {"ПОЛУЧ2_ПП", &TNacladnay::Director},
            {"БУХГАЛТЕР", &TNacladnay::Accountant}, {"ПЛАТЕЛЬ2_ПП", &TNacladnay::Accountant},
            {"ПОЛУЧАТЕЛЬ", &TNacladnay::PayeeName}, {"ПОЛУЧ1_ПП", &TNacladnay::PayeeName},
            {"ПЛАТЕЛЬЩИК", &TNacladnay::PayerName},
            {"АДРЕС_ПЛАТ", &TNacladnay::PayerAddress}, {"БАНК1_ПЛАТ_ПП", &TNacladnay::PayerAddress},
            {"БАНК_ПЛАТ", &TNacladnay::PayerBank}, {"БАНК2_ПЛАТ_ПП", &TNacladnay::PayerBank},
            {"ГОРОД_ПЛАТ", &TNacladnay::PayerBankCity}, {"ГОРОД_ПЛАТ_ПП", &TNacladnay::PayerBankCity},
            {"КОД_ПЛАТ", &TNacladnay::PayerBankCode}, {"КОД_ПЛАТ_ПП", &TNacladnay::PayerBankCode},
            {"СЧЕТ_ПЛАТ", &TNacladnay::PayerAccount}, {"СЧЕТ_ПЛАТ_ПП", &TNacladnay::PayerAccount},
            {"СЧЕТ2_ПЛАТ", &TNacladnay::PayerAccount2}, {"СЧЕТ2_ПЛАТ_ПП", &TNacladnay::PayerAccount2},
            {"СЧЕТ2", &TNacladnay::PayerAccount2},
            {"АДРЕС_ПОЛУЧ", &TNacladnay::PayeeAddress}, {"БАНК1_ПОЛУЧ_ПП", &TNacladnay::PayeeAddress},
            {"БАНК_ПОЛУЧ", &TNacladnay::PayeeBank}, {"БАНК2_ПОЛУЧ_ПП", &TNacladnay::PayeeBank},
            {"ГОРОД_ПОЛУЧ", &TNacladnay::PayeeBankCity}, {"ГОРОД_ПОЛУЧ_ПП", &TNacladnay::PayeeBankCity},
            {"КОД_ПОЛУЧ", &TNacladnay::PayeeBankCode}, {"КОД_ПОЛУЧ_ПП", &TNacladnay::PayeeBankCode},
            {"СЧЕТ_ПОЛУЧ", &TNacladnay::PayeeAccount}, {"СЧЕТ_ПОЛУЧ_ПП", &TNacladnay::PayeeAccount},
            {"СЧЕТ2_ПОЛУЧ", &TNacladnay::PayeeAccount2},
            {"ИНН_ПЛАТ", &TNacladnay::PayerInn}, {"ОКОНХ_ПЛАТ", &TNacladnay::PayerOkonh},
            {"ОКПО_ПЛАТ", &TNacladnay::PayerOkpo},
            {"ТЕЛЕФОН", &TNacladnay::Phone}, {"ТИП_ОПЕР", &TNacladnay::OperationType},
            {"ДАТА_ОТГРУЗКИ", &TNacladnay::ShipDate}, {"ПЕНИ_ДНЕЙ_ПП", &TNacladnay::ShipDate},
            {"ГРУЗОПОЛУЧ", &TNacladnay::Consignee}, {"ПЕНИ_ПРОЦЕНТ_ПП", &TNacladnay::Consignee},
            {"ВИД_ОПЕР_ПП", &TNacladnay::OperationKind},
            {"ДАТА_НА_СКЛАД", &TNacladnay::StockDate}, {"НАЗН_ПЛАТ_ПП", &TNacladnay::StockDate},
            {"ГОРОД", &TNacladnay::City}, {"СРОК_ПЛАТ_ПП", &TNacladnay::City},
            {"СТАНЦИЯ", &TNacladnay::Station}, {"ОЧЕР_ПЛАТ_ПП", &TNacladnay::Station},
            {"N_ЖД_НАКЛ", &TNacladnay::RailwayBill}, {"N_ГР_БАНК_ПП", &TNacladnay::RailwayBill},
            {"КОНТР_СРОК", &TNacladnay::ControlDate}, {"ДАТА_ПОЛУЧ_ПП", &TNacladnay::ControlDate},
            {"ДАТА_СЧЕТА", &TNacladnay::InvoiceDate}, {"ДАТА_БАНКА_ПП", &TNacladnay::InvoiceDate},
            {"Ф_КАССИР", &TNacladnay::CashierName}, {"Ф_ДИРЕКТОР", &TNacladnay::DirectorName},
            {"Ф_ГЛБУХ", &TNacladnay::ChiefAccountantName}, {"ДОЛЖН_РУК", &TNacladnay::HeadPosition},
            {"КРАТ_ОРГ", &TNacladnay::OrgShortName},
            {"КПП_ПЛАТ", &TNacladnay::PayerKpp}, {"КПП_ПОЛУЧ", &TNacladnay::PayeeKpp},
            {"КБК_ПП", &TNacladnay::BudgetClassCode}, {"ОКАТО_ПП", &TNacladnay::OkatoCode},
            {"ПОП_ПП", &TNacladnay::TaxPaymentBasis}, {"ПНП_ПП", &TNacladnay::TaxPeriod},
            {"ПНД_ПП", &TNacladnay::TaxDocNumber}, {"ПДД_ПП", &TNacladnay::TaxDocDate},
            {"ПТП_ПП", &TNacladnay::TaxPaymentType}, {"СТАТУС_ПП", &TNacladnay::PayerStatus},
            {"ГП_ИМЯ", &TNacladnay::ConsigneeName}, {"ГП_АДРЕС", &TNacladnay::ConsigneeAddress},
            {"ГП_БАНК", &TNacladnay::ConsigneeBank}, {"ГП_СЧЕТ1", &TNacladnay::ConsigneeAccount1},
            {"ГП_СЧЕТ2", &TNacladnay::ConsigneeAccount2}, {"ГП_ГОРОД", &TNacladnay::ConsigneeCity},
            {"ГП_КОД_Б", &TNacladnay::ConsigneeBankCode}, {"ГП_ТЕЛЕФ", &TNacladnay::ConsigneePhone},
            {"ГП_ФАКС", &TNacladnay::ConsigneeFax}, {"ГП_ИНН", &TNacladnay::ConsigneeInn},
            {"ГП_ОКПО", &TNacladnay::ConsigneeOkpo}, {"ГП_ОКОНХ", &TNacladnay::ConsigneeOkonh},
            {"ГП_КПП", &TNacladnay::ConsigneeKpp},
            {"ГО_ИМЯ", &TNacladnay::ConsignorName}, {"ГО_АДРЕС", &TNacladnay::ConsignorAddress},
            {"ГО_БАНК", &TNacladnay::ConsignorBank}, {"ГО_СЧЕТ1", &TNacladnay::ConsignorAccount1},
            {"ГО_СЧЕТ2", &TNacladnay::ConsignorAccount2}, {"ГО_ГОРОД", &TNacladnay::ConsignorCity},
            {"ГО_КОД_Б", &TNacladnay::ConsignorBankCode}, {"ГО_ТЕЛЕФ", &TNacladnay::ConsignorPhone},
            {"ГО_ФАКС", &TNacladnay::ConsignorFax}, {"ГО_ИНН", &TNacladnay::ConsignorInn},
            {"ГО_ОКПО", &TNacladnay::ConsignorOkpo}, {"ГО_ОКОНХ", &TNacladnay::ConsignorOkonh},
            {"ГО_КПП", &TNacladnay::ConsignorKpp},
            {"ОКОНХ_ПОЛУЧ", &TNacladnay::PayeeOkonh}, {"ОКПО_ПОЛУЧ", &TNacladnay::PayeeOkpo},
            {"ГРУЗООТПР", &TNacladnay::Shipper},
            {"ДГ_НОМЕР", &TNacladnay::ContractNumber}, {"ДГ_ДОПНОМЕР", &TNacladnay::ContractAddNumber},
            {"ДГ_ЭТАП", &TNacladnay::ContractStage},
        };
        QHash<QString, TextField> h;
        for (const auto &[name, field] : table)
            h.insert(QString::fromUtf8(name), field);
        return h;
    }();
    return fields;
}

// Compares names exactly, so the caller must pass the upper-case form. False leaves value
// untouched and tells ResolveDocVariable to go on to the document.
bool resolveProgramValue(const QString &name, TEvalValue &value)
{
    if (name == QStringLiteral("ИМЯ_СКЛАДА"))
        SetEvalString(value, PrintProgramValues().warehouseName);
    else if (name == QStringLiteral("ОРГАНИЗАЦИЯ"))
        SetEvalString(value, OwnFirm().Name_User.left(50));
    else if (name == QStringLiteral("N_СКЛАД"))
        SetEvalNumber(value, Config().GetWarehouseId(0));
    else if (name == QStringLiteral("ВЫБР_СКЛАДЫ")) {
        // The text starts and ends with a comma so that each id stands between two: ids 1 and 12
        // give ",1,12,", where a search for ",1," cannot match inside 12. With no warehouses the
        // result is two commas.
        QStringList ids;
        for (int i = 0; i < Config().WarehouseCount(); ++i)
            ids << QString::number(Config().GetWarehouseId(i));
        SetEvalString(value, u',' + ids.join(u',') + u',');
    } else if (name == QLatin1String("UNICNAKL"))
        SetEvalNumber(value, PrintProgramValues().goodsRegisterId);
    else if (name == QLatin1String("UNICPLAT"))
        SetEvalNumber(value, PrintProgramValues().paymentRegisterId);
    else
        return false;
    return true;
}

} // namespace

// Returns false for an unknown name, for a variable that needs a document when there is none, and
// for the two bar-code names; value then stays as it was. Program values are asked before the null
// check, so they work without a document.
bool ResolveDocVariable(const TNacladnay *document, const QString &name, TEvalValue &value)
{
    // Every marker's every name comes here: a hash, not a walk of the list.
    static const QHash<QString, int> places = [] {
        QHash<QString, int> h;
        for (int i = 0; i < DocVariableNames().size(); ++i)
            h.insert(DocVariableNames()[i], i);
        return h;
    }();
    // Names already in upper case skip the conversion. The default is -1 because 0 is a valid
    // place, that of НОМЕР.
    const int index = places.value(name.isUpper() ? name : name.toUpper(), -1);
    if (index < 0)
        return false;
    const QString &upper = DocVariableNames()[index];
    if (resolveProgramValue(upper, value))
        return true;
    if (!document)
        return false;
    const TNacladnay &d = *document;
    if (const auto it = textFields().constFind(upper); it != textFields().cend()) {
        SetEvalString(value, d.*(*it));
    } else if (upper == QStringLiteral("ДАТА")) {
        // The fields from here on are not text, so each gets the setter of its own type, date,
        // boolean or number, instead of a place in textFields.
        SetEvalDate(value, EvalDateOf(d.DocDate.date()));
    } else if (upper == QStringLiteral("РУБ_ВАЛ") || upper == QStringLiteral("ПОЧТ_ТЕЛ_ПП")) {
        SetEvalBoolean(value, d.RoubleDocument);
    } else if (upper == QStringLiteral("ОПЛ_НАЛ")) {
        SetEvalBoolean(value, d.CashPayment);
    } else if (upper == QLatin1String("UNICUM")) {
        SetEvalNumber(value, d.UniqueId);
    } else if (upper == QLatin1String("UNICUM_FROM")) {
        SetEvalNumber(value, d.UniqueIdFrom);
    } else {
        return false; // DOC_BAR1 and DOC_BAR2 are built with their messages by the print texts
    }
    return true;
}

namespace {

// The element codes that are numbers, upper case.
const QSet<QString> &elementNumberCodes()
{
    // The codes are written in mixed case and converted here, because ResolveElementCode and
    // MayBeProgramPrintName look them up by upper-case keys.
    static const QSet<QString> numbers = [] {
        QSet<QString> s;
        for (const char *n : {"КодЭлСтрукт", "КодНаклЗаказа", "КодНаклЗаказаУпак", "КодНаклЗаявкиПров",
                              "КодАктаИнвентаризации", "КодСкладаЭлСтрукт", "КодРезИнвентаризации",
                              "КодЗаданияИнвентаризации", "КодЗаданияПеремещения"})
            s.insert(QString::fromUtf8(n).toUpper());
        return s;
    }();
    return numbers;
}

const QString &elementTextCode()
{
    static const QString code = QStringLiteral("АРТИКУЛЭЛСТРУКТ");
    return code;
}

} // namespace

// A known code yields true with a fixed 0 or empty text, so an expression that uses it still gets
// a value of the right type.
bool ResolveElementCode(const QString &name, TEvalValue &value)
{
    const QString key = name.isUpper() ? name : name.toUpper();
    if (elementNumberCodes().contains(key)) {
        SetEvalNumber(value, 0); // no part of the program writes them
        return true;
    }
    if (key == elementTextCode()) {
        SetEvalString(value, QString());
        return true;
    }
    return false;
}

// True does not promise a value: DOC_BAR1 is in the set though ResolveDocVariable refuses it, and
// НОМЕР still needs a document. The registers are not in the set, so Reserv0 gives false.
bool MayBeProgramPrintName(const QString &name)
{
    static const QSet<QString> names = [] {
        QSet<QString> s = elementNumberCodes();
        s.insert(elementTextCode());
        for (const QString &n : DocVariableNames())
            s.insert(n.toUpper());
        for (const QString &n : MultiLineNames())
            s.insert(n.toUpper());
        return s;
    }();
    return names.contains(name.isUpper() ? name : name.toUpper());
}

// ---- registers

namespace {

// Indices 0 to 29 are Reserv0 to Reserv29 and the last, 30, is PRINTIT. Only the names are set
// here; the values start from the defaults of TPrintRegister.
std::array<TPrintRegister, PrintRegisterCount> &registers()
{
    static std::array<TPrintRegister, PrintRegisterCount> r = [] {
        std::array<TPrintRegister, PrintRegisterCount> a;
        for (int i = 0; i < PrintRegisterCount - 1; ++i)
            a[i].name = QStringLiteral("Reserv%1").arg(i);
        a[PrintRegisterCount - 1].name = QStringLiteral("PRINTIT");
        return a;
    }();
    return r;
}

} // namespace

// at throws std::out_of_range for an index outside 0 to 30; a negative one becomes a huge size_t
// and is caught the same way.
TPrintRegister &PrintRegister(int index) { return registers().at(std::size_t(index)); }
TPrintRegister &PrintItRegister() { return registers()[PrintRegisterCount - 1]; }

// Clears both the number and the flag of each register but keeps the names, since
// registerVariables is built from them.
void InitPrintRegisters()
{
    for (TPrintRegister &r : registers()) {
        r.number = 0;
        r.flag = false;
    }
}

namespace {

// The registers by their names as variables know them.
const QHash<QString, int> &registerVariables()
{
    static const QHash<QString, int> names = [] {
        QHash<QString, int> n;
        for (int i = 0; i < PrintRegisterCount; ++i)
            n.insert(EvalName(registers()[std::size_t(i)].name), i);
        return n;
    }();
    return names;
}

} // namespace

// Every evaluation sees the registers as local variables; each is made when
// an expression first names it, with the kept value.
void LoadPrintRegisters(CLocalVars &vars)
{
    vars.AddSupplier([](const QString &name, TEvalValue &value) {
        const int i = registerVariables().value(name, -1);
        if (i < 0)
            return false;
        // PRINTIT is carried by its flag, the others by their number. StorePrintRegisters must
        // make the same split, or a result would go into the member that is not read back.
        if (i == PrintRegisterCount - 1)
            SetEvalBoolean(value, PrintItRegister().flag);
        else
            SetEvalNumber(value, registers()[std::size_t(i)].number);
        return true;
    });
}

// Only registers the evaluation made can have changed.
void StorePrintRegisters(CLocalVars &vars)
{
    for (const std::unique_ptr<TEvalVariable> &v : vars.Variables()) {
        const int i = registerVariables().value(v->name, -1);
        // PRINTIT has to be tested first, as its index also passes the i >= 0 test and would then
        // be stored as a number. Variables that are not registers have -1 and are passed over.
        if (i == PrintRegisterCount - 1)
            PrintItRegister().flag = GetEvalBoolean(v->value);
        else if (i >= 0)
            registers()[std::size_t(i)].number = GetEvalNumber(v->value);
    }
}

// ---- bar codes

QString PadLeftZeros(const QString &text, int length) { return text.rightJustified(length, u'0'); }

// Gives the character's first byte in code page 1251 as three decimal digits: a space is 032, the
// Cyrillic А is 192. A character that converts to nothing counts as 63, the question mark.
QString CharCode3(QChar character)
{
    const QByteArray code = mrl::codepage::toCp1251(QString(character));
    return QStringLiteral("%1").arg(code.isEmpty() ? 63 : int(quint8(code[0])), 3, 10, QChar(u'0'));
}

// For 1234 the sum is 1 + 6 + 3 + 12 = 22, so the digit is 8 and the text 12348. Empty text has
// the sum 0 and becomes "0".
CheckDigitResult WithCheckDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const QChar c = digits[i];
        // Stops at the first such character and returns the text without a check digit, so a
        // caller must look at badChar before using the text. The range test takes only ASCII
        // digits, where QChar::isDigit would accept those of other scripts too.
        if (c < u'0' || c > u'9')
            return {digits, c};
        sum += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer % 10 covers a sum that ends in 0: 10 - 0 is 10, which has to become the digit 0.
    return {digits + QChar(u'0' + (10 - sum % 10) % 10), QChar()};
}

namespace {

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// Kind 0 joins two INNs, the amount and the date at the widths 12 + 12 + 11 + 6 = 41; any other
// kind codes the document number as 10 x 3 digits followed by nine fixed ones, 39 in all. PayerInn
// goes in unchecked, and a character in it that is not a digit shows up only in WithCheckDigit.
QString DocBarcodeDigits(const TNacladnay &document, int kind, long double documentSum)
{
    if (kind == 0) {
        // Payment documents keep the amount in this field: only digits make an INN.
        const QString inn = allDigits(document.InnOrAmount) ? document.InnOrAmount : QString();
        char cents[64];
        // The amount goes in as whole hundredths without a decimal point: 1234.56 becomes 123456
        // and, padded, 00000123456. The format rounds rather than cuts, so a product that lands
        // just below a whole number still gives that number.
        std::snprintf(cents, sizeof cents, "%.0Lf", documentSum * 100);
        const QDate date = document.DocDate.date();
        // PadLeftZeros lengthens but never cuts, so the widths hold for INNs of up to 12
        // characters and amounts of up to 11 digits. An empty INN becomes twelve zeros.
        return PadLeftZeros(inn, 12) + PadLeftZeros(document.PayerInn, 12)
               + PadLeftZeros(QString::fromLatin1(cents).trimmed(), 11) + date.toString(QStringLiteral("ddMMyy"));
    }
    QString digits;
    // Exactly ten characters are coded, which keeps the length fixed: a shorter number is filled
    // up with spaces, 032 each, and characters past the tenth are left out.
    for (int i = 0; i < 10; ++i)
        digits += CharCode3(i < document.DocNumber.size() ? document.DocNumber[i] : QChar(u' '));
    return digits + QStringLiteral("056049048");
}

} // namespace tvrx
