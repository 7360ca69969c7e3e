#include "crm/organizations/model/OrganizPages.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QVariant>

namespace crm {

const QString kManagerTaken = QStringLiteral("Такой менеджер уже есть у текущей организации.");

QString OrganizManagersSql()
{
    return QStringLiteral("SELECT M.MN_ID, M.MN_US_ID, M.MN_PL_N_USER, M.MN_KURATOR, U.US_LOGIN, U.US_NAME, U.US_DESCR"
                          " FROM CRM_MANAGERS M JOIN CRM_USERS U ON U.US_ID = M.MN_US_ID"
                          " WHERE M.MN_PL_N_USER = :pN_USER ORDER BY U.US_LOGIN, U.US_NAME");
}

void AddOrganizManager(mrl::db::Database db, const QString &code, int userId)
{
    const mrl::db::Params p{{"code", code}, {"user", userId}};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    if (db.scalar(QStringLiteral("SELECT 1 FROM CRM_MANAGERS WHERE MN_PL_N_USER = :code AND MN_US_ID = :user"), p).isValid())
        throw mrl::Error(kManagerTaken);
    srv::EnsureCrmPartnerLink(db, code);
    db.exec(QStringLiteral("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER) VALUES (:user, :code)"), p);
    tx.commit();
}

void RemoveOrganizManager(mrl::db::Database db, qint64 managerId)
{
    db.exec(QStringLiteral("DELETE FROM CRM_MANAGERS WHERE MN_ID = :id"), {{"id", managerId}});
}

void MakeOrganizCurator(mrl::db::Database db, qint64 managerId)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const QString code = db.scalar(QStringLiteral("SELECT MN_PL_N_USER FROM CRM_MANAGERS WHERE MN_ID = :id"), {{"id", managerId}}).toString();
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Менеджера уже нет у организации: его открепили с другого рабочего места"));
    db.exec(QStringLiteral("UPDATE CRM_MANAGERS SET MN_KURATOR = :no WHERE MN_PL_N_USER = :code"), {{"no", false}, {"code", code}});
    db.exec(QStringLiteral("UPDATE CRM_MANAGERS SET MN_KURATOR = :yes WHERE MN_ID = :id"), {{"yes", true}, {"id", managerId}});
    tx.commit();
}

namespace {

const struct {
    const char *column;
    const char *label;
} kPayerLabels[] = {
    {"RECNO_PARTPLAT", "Номер"},
    {"N_USERPLAT", "Доп.имя плат.реквизитов"},
    {"NAMEP_USER", "Имя организации для платежей"},
    {"BANK_USER", "Банк"},
    {"SCT_B_USER", "Расчетный счет"},
    {"COD_B_USER", "БИК"},
    {"TOWNB_USER", "Город банка"},
    {"PST_B_USER", "ИНН"},
    {"SCT_2_USER", "Кор.счет"},
    {"OKONH_USER", "ОКВЭД"},
    {"OKPO_USER", "ОКПО"},
    {"UR_ADRESS", "Юр.адрес"},
    {"DOST_ADRESS", "Адрес доставки"},
    {"TELEFON", "Телефоны"},
    {"MAIL", "Электронная почта"},
    {"IND_DOSTAV", "Индекс доставки"},
    {"GOROD", "Город"},
    {"KONTRAKT", "Контракт"},
    {"DOP1", "Дополнительно 1"},
    {"DOP2", "Дополнительно 2"},
    {"DOP3", "Дополнительно 3"},
    {"UNIC_CODE", "Уникальный код"},
    {"KPP", "КПП"},
    {"KNTRS_USER", "Контрольная дата"},
    {"REG_NUM", "Рег. номер"},
    {"N_USER", "Краткое имя"},
};

} // namespace

QString OrganizPayerLabel(const QString &column)
{
    for (const auto &l : kPayerLabels)
        if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(l.label);
    return {};
}

QString OrganizPayersSql(const QString &sortField)
{
    QString sort = QStringLiteral("RECNO_PARTPLAT");
    for (const auto &l : kPayerLabels)
        if (sortField.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            sort = QLatin1String(l.column);
    return QStringLiteral("SELECT * FROM _PARTNER_PL WHERE N_USER = :N_USER ORDER BY ") + sort;
}

} // namespace crm
