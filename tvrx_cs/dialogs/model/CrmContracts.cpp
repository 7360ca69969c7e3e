#include "tvrx_cs/dialogs/model/CrmContracts.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

namespace tvrx {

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

// The columns the editor writes; the first thirteen of the window's.
constexpr int kCrmEditedColumns = 13;

QString crmColumnList(const TCrmColumn *columns, int count, const QString &alias)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << alias + QLatin1String(columns[i].field);
    return names.join(QStringLiteral(", "));
}

QStringList crmValues(mrl::db::Database &db, const QString &sql)
{
    QStringList values;
    mrl::db::Query q(db, sql);
    q.exec();
    while (q.next())
        values << q.value(0).toString();
    return values;
}

QString crmText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QVariant crmTextOrNull(const QVariant &v)
{
    const QString text = crmText(v);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool crmExists(mrl::db::Database &db, const QString &sql, const QVariant &value)
{
    return db.scalar(sql, {{"v", value}}).isValid();
}

[[noreturn]] void crmRefuse(const char *text)
{
    throw mrl::Error(QString::fromUtf8(text));
}

// What a constraint the checks could not see coming (a second user at the
// same moment) says, in the words of the checks.
[[noreturn]] void crmExplainWrite(const mrl::db::SqlError &e)
{
    const QString name = (e.constraint() + QLatin1Char(' ') + e.engineMessage()).toUpper();
    if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
        crmRefuse("<Номер> и <ДопНомер> должны быть уникальны.");
    if (e.kind() == mrl::db::SqlError::Kind::ForeignKey) {
        if (name.contains(QLatin1String("FK_CRM_SPR_STATUS_DOGOVORA")))
            crmRefuse("Поле <Статус> должно быть из справочника!");
        if (name.contains(QLatin1String("FK_CRM_SPR_TYPE_DOGOVORA")))
            crmRefuse("Поле <Тип> должно быть из справочника!");
        if (name.contains(QLatin1String("FK_VALUTCOD")))
            crmRefuse("Поле <Валюта> должно быть из справочника!");
    }
    throw mrl::Error(QStringLiteral("Ошибка сохранения договора.\n\r") + e.message());
}

void crmEnsureOrgLinks(mrl::db::Database &db, int id, const QString &org)
{
    const mrl::db::Params p{{"c", org}, {"id", id}};
    db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) SELECT CAST(:c AS varchar(8)) WHERE NOT EXISTS"
                           " (SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c)"),
            p);
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) SELECT CAST(:id AS int), CAST(:c AS varchar(8))"
                           " WHERE NOT EXISTS (SELECT 1 FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id AND DL_PL_N_USER = :c)"),
            p);
}

// The document links of the number pair of contract :id.
const char *const kCrmLinksOfContract =
    " FROM CRM_DOGOVOR_SCLDOC WHERE EXISTS (SELECT 1 FROM CRM_DOGOVORS D WHERE D.DG_ID = :id"
    " AND COALESCE(DS_DG_NUMBER, 0) = COALESCE(D.DG_NUMBER, 0)"
    " AND COALESCE(DS_DG_DOPNUMBER, '') = COALESCE(D.DG_DOPNUMBER, ''))";

} // namespace

bool HasCrmContracts(mrl::db::Database db, bool tell)
{
    bool installed = false;
    if (!db.isNull() && db.catalogue().tableExists(QStringLiteral("CRM_DOGOVOR_SCLDOC"))
        && db.catalogue().tableExists(QStringLiteral("CRM_DOGOVORS")))
        installed = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_DOGOVORS")).toLongLong() > 0;
    if (!installed && tell)
        InformEntry(QString::fromUtf8(kCrmMissingText));
    return installed;
}

QString CrmContractsSql()
{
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
    if (m_user == 0) {
        const QVariant first = m_db.scalar(QStringLiteral("SELECT MIN(US_ID) FROM CRM_USERS"));
        if (first.isNull() || !first.isValid())
            crmRefuse("Используйте модуль CRM для заведения договоров.");
        m_user = first.toInt();
    }
    return m_user;
}

QVariantMap TCrmContractStore::NewContractValues()
{
    const QStringList statuses = CrmStatusValues(m_db), types = CrmTypeValues(m_db);
    return {{"DG_DATE", QDate::currentDate()},
            {"DG_SD_VALUE", statuses.value(0)},
            {"DG_TD_VALUE", types.value(0)},
            {"DG_DOPNUMBER", QString()}};
}

QVariantMap TCrmContractStore::checked(const QVariantMap &values, int id)
{
    QVariantMap v;
    for (int i = 0; i < kCrmEditedColumns; ++i) {
        const QString column = QLatin1String(kCrmContractColumns[i].field);
        v.insert(column, values.value(column));
    }
    // A later rule wins, as the server's messages would: the empty
    // directory values, the number pair, then the references.
    if (crmText(v.value("DG_SD_VALUE")).isEmpty())
        crmRefuse("Не указан статус договора");
    if (crmText(v.value("DG_TD_VALUE")).isEmpty())
        crmRefuse("Не указан тип договора");
    const QString numberText = crmText(v.value("DG_NUMBER"));
    if (numberText.isEmpty())
        crmRefuse("Не указан номер договора");
    bool whole = false;
    const int number = numberText.toInt(&whole);
    if (!whole)
        throw mrl::Error(QStringLiteral("Номер договора должен быть целым числом: «%1»").arg(numberText));
    v["DG_NUMBER"] = number;
    v["DG_DOPNUMBER"] = crmText(v.value("DG_DOPNUMBER"));
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_DOGOVORS WHERE DG_NUMBER = :n AND COALESCE(DG_DOPNUMBER, '') = :x"
                                   " AND DG_ID <> :id"),
                    {{"n", number}, {"x", v.value("DG_DOPNUMBER")}, {"id", id}})
            .isValid())
        crmRefuse("<Номер> и <ДопНомер> должны быть уникальны.");
    v["DG_SD_VALUE"] = crmText(v.value("DG_SD_VALUE"));
    v["DG_TD_VALUE"] = crmText(v.value("DG_TD_VALUE"));
    v["DG_CODVALUT"] = crmTextOrNull(v.value("DG_CODVALUT"));
    if (!crmExists(m_db, QStringLiteral("SELECT 1 FROM CRM_SPR_STATUS_DOGOVORA WHERE SD_VALUE = :v"), v.value("DG_SD_VALUE")))
        crmRefuse("Поле <Статус> должно быть из справочника!");
    if (!crmExists(m_db, QStringLiteral("SELECT 1 FROM CRM_SPR_TYPE_DOGOVORA WHERE TD_VALUE = :v"), v.value("DG_TD_VALUE")))
        crmRefuse("Поле <Тип> должно быть из справочника!");
    if (v.value("DG_CODVALUT").isValid()
        && !crmExists(m_db, QStringLiteral("SELECT 1 FROM VALUTCOD WHERE CODVALUT = :v"), v.value("DG_CODVALUT")))
        crmRefuse("Поле <Валюта> должно быть из справочника!");
    for (const char *text : {"DG_DESCR", "DG_NOTE", "DG_SPECIAL_MARKS"})
        v[QLatin1String(text)] = crmTextOrNull(v.value(QLatin1String(text)));
    for (const char *sum : {"DG_SUM_RUB", "DG_SUM_VALUT"}) {
        const QVariant s = v.value(QLatin1String(sum));
        bool ok = false;
        const double d = s.toDouble(&ok);
        v[QLatin1String(sum)] = s.isNull() || !ok ? QVariant() : QVariant(d);
    }
    for (const char *date : {"DG_DATE", "DG_DATE_BEGIN", "DG_DATE_END"}) {
        const QVariant d = v.value(QLatin1String(date));
        v[QLatin1String(date)] = d.isNull() ? QVariant() : QVariant(d.toDate());
    }
    return v;
}

int TCrmContractStore::Insert(const QVariantMap &values)
{
    const int user = UserId();
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    QVariantMap v = checked(values, -1);
    const QDateTime now = QDateTime::currentDateTime();
    v.insert(QStringLiteral("DG_DATE_CREATE"), now);
    v.insert(QStringLiteral("DG_DATE_CORR"), now);
    v.insert(QStringLiteral("DG_CREATE_US_ID"), user);
    v.insert(QStringLiteral("DG_CORR_US_ID"), user);
    QStringList columns, placeholders;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        columns << it.key();
        placeholders << QLatin1Char(':') + it.key();
    }
    int id = 0;
    try {
        mrl::db::Query ins(m_db, QStringLiteral("INSERT INTO CRM_DOGOVORS (%1) VALUES (%2)")
                                     .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
        ins.returnId(QStringLiteral("DG_ID"));
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            ins.bind(it.key(), it.value());
        ins.exec();
        id = ins.lastInsertId().toInt();
        crmEnsureOrgLinks(m_db, id, m_org);
    } catch (const mrl::db::SqlError &e) {
        crmExplainWrite(e);
    }
    tx.commit();
    return id;
}

void TCrmContractStore::Update(int id, const QVariantMap &values)
{
    const int user = UserId();
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    // The contract is held until the end, so a second editor waits here.
    m_db.scalar(QStringLiteral("SELECT DG_ID FROM CRM_DOGOVORS WHERE DG_ID = :id") + m_db.dialect().forUpdate(), {{"id", id}});
    QVariantMap v = checked(values, id);
    try {
        m_db.exec(QStringLiteral("UPDATE CRM_DOGOVOR_SCLDOC SET DS_DG_NUMBER = :n, DS_DG_DOPNUMBER = :x WHERE DS_ID IN"
                                 " (SELECT DS_ID") + QLatin1String(kCrmLinksOfContract) + QLatin1Char(')'),
                  {{"n", v.value("DG_NUMBER")}, {"x", v.value("DG_DOPNUMBER")}, {"id", id}});
        v.insert(QStringLiteral("DG_DATE_CORR"), QDateTime::currentDateTime());
        v.insert(QStringLiteral("DG_CORR_US_ID"), user);
        QStringList set;
        mrl::db::Params p{{"id", id}};
        for (auto it = v.cbegin(); it != v.cend(); ++it) {
            set << it.key() + QStringLiteral(" = :") + it.key();
            p.insert(it.key(), it.value());
        }
        if (m_db.exec(QStringLiteral("UPDATE CRM_DOGOVORS SET %1 WHERE DG_ID = :id").arg(set.join(QStringLiteral(", "))), p) != 1)
            crmRefuse("Договор уже удалён. Обновите список договоров.");
    } catch (const mrl::db::SqlError &e) {
        crmExplainWrite(e);
    }
    tx.commit();
}

int TCrmContractStore::LinkedRecords(int id)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*)") + QLatin1String(kCrmLinksOfContract), {{"id", id}}).toInt();
}

void TCrmContractStore::Remove(int id)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    m_db.scalar(QStringLiteral("SELECT DG_ID FROM CRM_DOGOVORS WHERE DG_ID = :id") + m_db.dialect().forUpdate(), {{"id", id}});
    // Stages, their goods and payments are the CRM's to remove.
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_STAGE WHERE ST_DG_ID = :id"), {{"id", id}}).isValid())
        crmRefuse("Нельзя удалить договор.Попробуйте это сделать в CRM модуле.");
    try {
        m_db.exec(QStringLiteral("DELETE") + QLatin1String(kCrmLinksOfContract), {{"id", id}});
        m_db.exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id"), {{"id", id}});
        m_db.exec(QStringLiteral("DELETE FROM CRM_DOGOVORS WHERE DG_ID = :id"), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        throw mrl::Error(QStringLiteral("Ошибка удаления договора.\n\r") + e.message());
    }
    tx.commit();
}

} // namespace tvrx
