#include "stockmini/model/Organisations.h"

#include "stockmini/model/CommonRoutines.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace stockmini {

const QList<OrgTab> &OrgTabs()
{
    static const QList<OrgTab> tabs{{QStringLiteral("Все"), {}},
                                    {QStringLiteral("Партнеры"), QStringLiteral("П")},
                                    {QStringLiteral("Дилеры"), QStringLiteral("Д")},
                                    {QStringLiteral("Поклажедатели"), QStringLiteral("Т")},
                                    {QStringLiteral("Покупатели "), QStringLiteral("К")},
                                    {QStringLiteral("Мои фирмы"), QStringLiteral("Я")}};
    return tabs;
}

const QList<OrgTab> &OrgCardTypes()
{
    static const QList<OrgTab> types{{QStringLiteral("Партнеры"), QStringLiteral("П")},
                                     {QStringLiteral("Дилеры"), QStringLiteral("Д")},
                                     {QStringLiteral("Поставщики"), QStringLiteral("Т")},
                                     {QStringLiteral("Покупатели"), QStringLiteral("К")},
                                     {QStringLiteral("Мои фирмы"), QStringLiteral("Я")},
                                     {QStringLiteral("Отсутствует"), QStringLiteral("Н")}};
    return types;
}

GoodsQuery OrganisationsQuery(int tab)
{
    GoodsQuery q;
    q.columns = QStringList{"N_USER",    "NAME_USER",  "ADRES_USER", "TEL1_USER", "TEL2_USER",
                            "FAX_USER",  "PST_B_USER", "KPP",        "MY_ORGANIZ", "INDEX_USER"};
    q.sql = QStringLiteral("SELECT %1 FROM _PARTNER").arg(q.columns.join(QStringLiteral(", ")));
    const QString letter = OrgTabs().value(tab).letter;
    if (!letter.isEmpty()) {
        q.sql += QStringLiteral(" WHERE MY_ORGANIZ = :t");
        q.params.insert(QStringLiteral("t"), letter);
    }
    q.sql += QStringLiteral(" ORDER BY N_USER");
    return q;
}

void DeleteOrganisation(mrl::db::Database db, const QString &code)
{
    mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_DELETE"), {{"@N_USER", code}, {"@REFUSE_USED", true}});
}

void SetOwnFirm(mrl::db::Database db, const QString &code)
{
    mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_SET_OWN_FIRM"), {{"@N_USER", code}});
}

MainContract FindMainContract(mrl::db::Database db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT D.DG_NUMBER, D.DG_DOPNUMBER, D.DG_DATE FROM CRM_DOGOVORS D"
                                        " WHERE D.DG_SPECIAL_MARKS = :main AND EXISTS (SELECT 1 FROM CRM_DOGOVOR_LINKS L"
                                        " WHERE L.DL_DG_ID = D.DG_ID AND L.DL_PL_N_USER = :code) ORDER BY D.DG_ID"));
    q.bindAll({{"main", QStringLiteral("Основной")}, {"code", code}});
    q.exec();
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed() + q.value(1).toString().trimmed(), DateText(q.value(2).toDate())};
}

} // namespace stockmini
