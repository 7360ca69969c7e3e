/*
 * Supplies the contract window with its columns, its list queries and the directory values, and
 * passes its edits on to the CRM's contract writer. The column tables drive both the SELECT lists
 * and the set of values that an edit may carry. TCrmContractStore cuts the editor's values to
 * those columns, finds the CRM user to write as and makes a writer for each operation.
 * HasCrmContracts is the check to make first, since the queries and the store read the CRM tables
 * without testing for them.
 */
#include "tvrx_cs/dialogs/model/CrmContracts.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace tvrx {

// The order is part of the contract: edited() takes the leading kCrmEditedColumns entries as the
// writable ones, so a new read-only column belongs after DG_CODVALUT. The entries behind it are
// selected but not visible. The array size is repeated in the header's declaration and must change
// with it.
const TCrmColumn kCrmContractColumns[18] = {
    {"DG_NUMBER", "Номер", true, 7},
    {"DG_DOPNUMBER", "ДопНомер", true, 9},
    {"DG_DATE", "Дата", true, 10},
    {"DG_SD_VALUE", "Статус", true, 12},
    {"DG_TD_VALUE", "Тип", false, 12},
    {"DG_DATE_BEGIN", "Дата начала", true, 11},
    {"DG_DATE_END", "Дата окончания", true, 13},
    {"DG_DESCR", "Описание", true, 24},
    {"DG_NOTE", "Примечание", true, 16},
    {"DG_SPECIAL_MARKS", "Особые отметки", true, 16},
    {"DG_SUM_RUB", "Сумма(руб)", true, 11},
    {"DG_SUM_VALUT", "Сумма(вал)", true, 11},
    {"DG_CODVALUT", "КодВалюты", true, 9},
    {"DG_ID", "DG_ID", false},
    {"DG_CREATE_US_ID", "Создал", false},
    {"DG_CORR_US_ID", "Правил", false},
    {"DG_DATE_CREATE", "DG_DATE_CREATE", false},
    {"DG_DATE_CORR", "DG_DATE_CORR", false},
};

const TCrmColumn kCrmStageColumns[12] = {
    {"ST_NUMBER", "Номер этапа", true, 11},    {"ST_CODE", "Код", true, 7},
    {"ST_SD_VALUE", "Статус этапа", true, 12}, {"ST_DATE_BEGIN", "Дата начала", true, 11},
    {"ST_DATE_END", "Дата окончания", true, 13}, {"ST_DESCR", "Описание", true, 24},
    {"ST_NOTE", "Примечание", true, 14},       {"ST_COND", "Условие", true, 10},
    {"ST_SUM_RUB", "Сумма руб.", true, 11},     {"ST_SUM_VALUT", "Сумма вал.", true, 11},
    {"ST_CODVALUT", "Валюта", true, 7},        {"ST_ID", "Идент.", true, 6},
};

namespace {

// Puts the alias, dot included, before each field: "D." gives "D.DG_NUMBER, D.DG_DOPNUMBER" and so
// on. The names go into the SQL as they are, so they must come from the constant tables and not
// from input.
QString crmColumnList(const TCrmColumn *columns, int count, const QString &alias)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << alias + QLatin1String(columns[i].field);
    return names.join(QStringLiteral(", "));
}

// Keeps the first column of each row in the query's order; an empty directory gives an empty list.
QStringList crmValues(mrl::db::Database &db, const QString &sql)
{
    QStringList values;
    mrl::db::Query q(db, sql);
    q.exec();
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// The words of this window's refusals; the checks are the CRM's.
srv::ContractTexts crmWindowTexts()
{
    // Starting from the CRM's own set keeps its wording for each text that is not replaced below.
    srv::ContractTexts t = srv::CrmContractTexts();
    t.duplicatePair = QStringLiteral("<Номер> и <ДопНомер> должны быть уникальны.");
    t.noNumber = QStringLiteral("Не указан номер договора");
    t.noStatus = QStringLiteral("Не указан статус договора");
    t.noType = QStringLiteral("Не указан тип договора");
    t.statusUnknown = QStringLiteral("Поле <Статус> должно быть из справочника!");
    t.typeUnknown = QStringLiteral("Поле <Тип> должно быть из справочника!");
    t.currencyUnknown = QStringLiteral("Поле <Валюта> должно быть из справочника!");
    // Stages, their goods and payments are the CRM's to remove.
    t.withStages = QStringLiteral("Нельзя удалить договор.Попробуйте это сделать в CRM модуле.");
    t.saveFailed = QStringLiteral("Ошибка сохранения договора.");
    t.deleteFailed = QStringLiteral("Ошибка удаления договора.");
    return t;
}

// The columns the editor writes; the first thirteen of the window's.
constexpr int kCrmEditedColumns = 13;

} // namespace

bool HasCrmContracts(mrl::db::Database db, bool tell)
{
    bool installed = false;
    // Both tables are looked up before the count, because counting in a table that is not there
    // would fail. A CRM with its tables but no contracts gives false as well.
    if (!db.isNull() && db.catalogue().tableExists(QStringLiteral("CRM_DOGOVOR_SCLDOC"))
        && db.catalogue().tableExists(QStringLiteral("CRM_DOGOVORS")))
        installed = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_DOGOVORS")).toLongLong() > 0;
    if (!installed && tell)
        InformEntry(QString::fromUtf8(kCrmMissingText));
    return installed;
}

QString CrmContractsSql()
{
    // The links are tested with IN rather than joined, so a contract linked twice to the same
    // organisation is listed once. DG_ID settles the order of contracts with the same date.
    return QStringLiteral("SELECT %1 FROM CRM_DOGOVORS D WHERE D.DG_ID IN"
                          " (SELECT L.DL_DG_ID FROM CRM_DOGOVOR_LINKS L WHERE L.DL_PL_N_USER = :pUser)"
                          " ORDER BY D.DG_DATE, D.DG_ID")
        .arg(crmColumnList(kCrmContractColumns, std::size(kCrmContractColumns), QStringLiteral("D.")));
}

QString CrmStagesSql()
{
    return QStringLiteral("SELECT %1 FROM CRM_STAGE S WHERE S.ST_DG_ID = :DG_ID"
                          " ORDER BY S.ST_NUMBER, S.ST_DATE_BEGIN, S.ST_DATE_END, S.ST_ID")
        .arg(crmColumnList(kCrmStageColumns, std::size(kCrmStageColumns), QStringLiteral("S.")));
}

QStringList CrmStatusValues(mrl::db::Database db)
{
    return crmValues(db, QStringLiteral("SELECT SD_VALUE FROM CRM_SPR_STATUS_DOGOVORA ORDER BY SD_ORDER, SD_VALUE"));
}

QStringList CrmTypeValues(mrl::db::Database db)
{
    return crmValues(db, QStringLiteral("SELECT TD_VALUE FROM CRM_SPR_TYPE_DOGOVORA ORDER BY TD_ORDER, TD_VALUE"));
}

QStringList CrmCurrencyValues(mrl::db::Database db)
{
    return crmValues(db, QStringLiteral("SELECT CODVALUT FROM VALUTCOD ORDER BY CODVALUT"));
}

TCrmContractStore::TCrmContractStore(mrl::db::Database db, QString orgCode) : m_db(std::move(db)), m_org(orgCode.trimmed()) {}

int TCrmContractStore::UserId()
{
    // Zero means not looked up yet; the id found is kept for the life of the store. MIN over an
    // empty CRM_USERS gives NULL, which becomes the error.
    if (m_user == 0) {
        const QVariant first = m_db.scalar(QStringLiteral("SELECT MIN(US_ID) FROM CRM_USERS"));
        if (first.isNull() || !first.isValid())
            throw mrl::Error(QStringLiteral("Используйте модуль CRM для заведения договоров."));
        m_user = first.toInt();
    }
    return m_user;
}

QVariantMap TCrmContractStore::NewContractValues()
{
    // value(0) of an empty directory is an empty string, so the new contract then starts without a
    // status or type.
    const QStringList statuses = CrmStatusValues(m_db), types = CrmTypeValues(m_db);
    return {{"DG_DATE", QDate::currentDate()},
            {"DG_SD_VALUE", statuses.value(0)},
            {"DG_TD_VALUE", types.value(0)},
            {"DG_DOPNUMBER", QString()}};
}

srv::ContractWriter TCrmContractStore::writer()
{
    // UserId() runs for each operation, so even LinkedRecords and Remove throw when the CRM has no
    // users.
    return srv::ContractWriter(m_db, UserId(), crmWindowTexts());
}

// Passes on the writable columns and drops the rest, such as DG_ID or DG_DATE_CREATE. A column
// that the caller left out goes in as an invalid QVariant, so callers should give the full set and
// not just the changed values.
QVariantMap TCrmContractStore::edited(const QVariantMap &values)
{
    QVariantMap v;
    for (int i = 0; i < kCrmEditedColumns; ++i) {
        const QString column = QLatin1String(kCrmContractColumns[i].field);
        v.insert(column, values.value(column));
    }
    return v;
}

int TCrmContractStore::Insert(const QVariantMap &values)
{
    // Id 0 stands for a contract that does not exist yet; Update passes the real id through the
    // same call.
    return writer().Post(0, edited(values), m_org).id;
}

void TCrmContractStore::Update(int id, const QVariantMap &values)
{
    writer().Post(id, edited(values), m_org);
}

int TCrmContractStore::LinkedRecords(int id)
{
    return writer().LinkedRecords(id);
}

void TCrmContractStore::Remove(int id)
{
    writer().Delete(id);
}

} // namespace tvrx
