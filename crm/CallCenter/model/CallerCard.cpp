#include "crm/CallCenter/model/CallerCard.h"

#include "server/partners/PartnerDebt.h"

#include "platform/db/Procedure.h"
#include "platform/db/DayRange.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace crm {

QStringList FindOrganizationsByPhone(mrl::db::Database db, const QString &phone)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("CRM_FIND_BY_PHONE"), {{"@PHONE", phone}});
    QStringList codes;
    const mrl::db::ResultTable &t = r.resultSet();
    for (int i = 0; i < t.rowCount(); ++i)
        codes << t.value(i, QStringLiteral("N_USER")).toString();
    return codes;
}

QString OrganizationTypeText(const QString &myOrganiz)
{
    static const struct {
        char16_t code;
        const char *text;
    } kinds[] = {{u'Я', "Моя организация"}, {u'П', "Партнер"}, {u'Д', "Дилер"}, {u'К', "Покупатель"}, {u'Т', "Поставщик"}};
    const QString c = myOrganiz.trimmed();
    for (const auto &k : kinds)
        if (c.size() == 1 && c[0] == QChar(k.code))
            return QString::fromUtf8(k.text);
    return QStringLiteral("Неопределен");
}

TCallerHeader ReadCallerHeader(mrl::db::Database db, const QString &code, const QDate &today)
{
    TCallerHeader h;
    h.code = code;
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_USER, ADRES_USER, EMAIL_USER, MY_ORGANIZ, TEL1_USER, TEL2_USER"
                                        " FROM _PARTNER WHERE N_USER = :code"));
    q.bindAll({{"code", code}});
    q.exec();
    if (!q.next())
        return h;
    h.found = true;
    h.name = q.value(0).toString();
    h.address = q.value(1).toString();
    h.email = q.value(2).toString();
    h.type = OrganizationTypeText(q.value(3).toString());
    h.tel1 = q.value(4).toString();
    h.tel2 = q.value(5).toString();
    h.debt = srv::ReadPartnerDebt(db, code, {}, today.addDays(1)).current();
    return h;
}

QString CallerCaption(const QString &code, const QString &phone)
{
    QString caption = QStringLiteral("Организация \"%1\"").arg(code);
    if (!phone.isEmpty())
        caption += QStringLiteral(" вызов с номера ") + phone;
    return caption;
}

TBillQuery BillsQuery(const QString &code, bool archive, const TBillPeriod &period)
{
    const QString head = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    const QString lines = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    TBillQuery q;
    q.params = {{QStringLiteral("code"), code}, {QStringLiteral("bill"), QStringLiteral("С")}};
    q.sql = QStringLiteral("SELECT CASE WHEN N.STND_UCHET = '0' THEN 'Н' ELSE 'У' END AS uchet, N.UNICUM_NUM, N.N_PLAT_POR,"
                           " N.DOPN_SCHET, N.SUM_POR, S.ssum_opl, coalesce(N.SUM_POR, 0) - S.ssum_opl AS razn, N.CREATEDATE, N.FAMILY,"
                           " N.NOT_NAL, N.CONTRLDATE FROM %1 N"
                           " JOIN (SELECT UNICUM_NUM, sum(coalesce(SUM_OPL, 0)) AS ssum_opl FROM %2 GROUP BY UNICUM_NUM) S"
                           " ON S.UNICUM_NUM = N.UNICUM_NUM WHERE N.TYPE_DOC = :bill AND N.BRIEFORG = :code")
                .arg(head, lines);
    if (period.year > 0) {
        const QDate from(period.year, period.month > 0 ? period.month : 1, 1);
        const QDate to = period.month > 0 ? from.addMonths(1) : from.addYears(1);
        q.sql += QStringLiteral(" AND N.CREATEDATE >= :from AND N.CREATEDATE < :to");
        q.params.insert(QStringLiteral("from"), mrl::db::StartOfDay(from));
        q.params.insert(QStringLiteral("to"), mrl::db::StartOfDay(to));
    }
    q.sql += QStringLiteral(" ORDER BY N.CREATEDATE, N.UNICUM_NUM");
    return q;
}

TBillQuery BillLinesQuery(int unicum, bool archive)
{
    TBillQuery q;
    q.params = {{QStringLiteral("unicum"), unicum}};
    q.sql = QStringLiteral("SELECT M.NUM_PREDMT, M.NAME_PREDM, A.NAME_ARTIC AS NameArticul, M.CENA_PREDM, M.KOLC_PREDM, M.SUM_PREDM,"
                           " M.SUM_OPL, M.KOLC_OPL FROM %1 M LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                           " WHERE M.UNICUM_NUM = :unicum ORDER BY M.NUM_PREDMT")
                .arg(archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE"));
    return q;
}

QList<TBillMonth> BillMonths(mrl::db::Database db, const QString &code, bool archive)
{
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT CREATEDATE FROM %1 WHERE TYPE_DOC = :bill AND BRIEFORG = :code")
                             .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
    q.bindAll({{"bill", QStringLiteral("С")}, {"code", code}});
    q.exec();
    QList<TBillMonth> months;
    while (q.next()) {
        const QDate d = q.value(0).toDateTime().date();
        if (!d.isValid())
            continue;
        if (std::none_of(months.begin(), months.end(), [&](const TBillMonth &m) { return m.year == d.year() && m.month == d.month(); }))
            months.append({d.year(), d.month()});
    }
    std::sort(months.begin(), months.end(),
              [](const TBillMonth &a, const TBillMonth &b) { return a.year != b.year ? a.year > b.year : a.month > b.month; });
    return months;
}

QString MonthName(int month)
{
    static const char *names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

bool ContactShown(const QString &kind, bool showHistory, bool showPlanned)
{
    return kind == QStringLiteral("И") ? showHistory : showPlanned;
}

bool BillShown(const QString &uchet, bool showAccounted, bool showUnaccounted)
{
    return uchet == QStringLiteral("У") ? showAccounted : showUnaccounted;
}

bool GoodsShown(const TGoodsNode &node, const QStringList &rowGroups)
{
    const QString first = rowGroups.value(0);
    switch (node.kind) {
    case TGoodsNode::All: return true;
    case TGoodsNode::Ungrouped: return first.isEmpty();
    case TGoodsNode::Grouped: return !first.isEmpty();
    case TGoodsNode::Group: break;
    }
    for (int i = 0; i < node.path.size(); ++i)
        if (rowGroups.value(i) != node.path[i])
            return false;
    return true;
}

} // namespace crm
