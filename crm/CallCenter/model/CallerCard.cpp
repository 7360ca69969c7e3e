/*
 * Turns a caller's phone number into organisation codes and supplies what a card shows for one of
 * them. FindOrganizationsByPhone gives the codes, and a code then keys the header, the caption,
 * the bills and the pages. The bill and page functions only build SQL text, with values left as
 * named parameters for the caller to bind, while the lookup, header and month readers run their
 * own statements. The archive flag switches table names, so bills, their lines and their months
 * must be asked for with the same flag. Letters computed in the SQL (И/П, У/Н) are those the Shown
 * predicates compare, so both sides have to change together.
 */
#include "crm/CallCenter/model/CallerCard.h"

#include "server/partners/PartnerDebt.h"

#include "platform/db/Procedure.h"
#include "platform/db/DayRange.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QSet>

#include <algorithm>

namespace crm {

// The phone goes to the procedure as given. The codes come back in the order of its rows, without
// removing duplicates, and the list is empty when there are no rows.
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
    // The codes are UTF-16 units because a Cyrillic letter takes two bytes in UTF-8 and would not
    // fit a char; the texts stay UTF-8 and are converted on return.
    static const struct {
        char16_t code;
        const char *text;
    } kinds[] = {{u'Я', "Моя организация"}, {u'П', "Партнер"}, {u'Д', "Дилер"}, {u'К', "Покупатель"}, {u'Т', "Поставщик"}};
    // Padding around the stored letter is ignored, but exactly one character must remain: " П "
    // gives "Партнер", while "ПД", a lower-case "п" or an empty value falls through to
    // "Неопределен".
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
    // For an unknown code the result still carries the code, with found false and every other
    // field at its default, and no debt is read. Callers have to test found before showing the
    // rest.
    if (!q.next())
        return h;
    h.found = true;
    h.name = q.value(0).toString();
    h.address = q.value(1).toString();
    h.email = q.value(2).toString();
    h.type = OrganizationTypeText(q.value(3).toString());
    h.tel1 = q.value(4).toString();
    h.tel2 = q.value(5).toString();
    // The debt is asked for with the day after today, the same date ReadCampaignOrganizations
    // passes, so the card and the campaign list work from the same day.
    h.debt = srv::ReadPartnerDebt(db, code, {}, today.addDays(1)).current();
    return h;
}

// Code "A1" with phone "84951234567" gives: Организация "A1" вызов с номера 84951234567. With an
// empty phone the text ends after the closing quote.
QString CallerCaption(const QString &code, const QString &phone)
{
    QString caption = QStringLiteral("Организация \"%1\"").arg(code);
    if (!phone.isEmpty())
        caption += QStringLiteral(" вызов с номера ") + phone;
    return caption;
}

// Returns the statement together with its parameters, and the two must stay in step: :from and :to
// are added to the map only when the text mentions them.
TBillQuery BillsQuery(const QString &code, bool archive, const TBillPeriod &period)
{
    const QString head = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    const QString lines = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    TBillQuery q;
    q.params = {{QStringLiteral("code"), code}, {QStringLiteral("bill"), QStringLiteral("С")}};
    // The payments of a bill are summed from its lines in the subquery before the join, so each
    // bill stays one row however many lines it has. Null amounts count as 0, both in the sum and
    // in razn: SUM_POR 1000 with lines paid 300 and null gives ssum_opl 300 and razn 700. The join
    // is an inner one, so a bill without lines is not listed. Only %1 and %2 are replaced in the
    // text; the organisation and the type letter are bound.
    q.sql = QStringLiteral("SELECT CASE WHEN N.STND_UCHET = '0' THEN 'Н' ELSE 'У' END AS uchet, N.UNICUM_NUM, N.N_PLAT_POR,"
                           " N.DOPN_SCHET, N.SUM_POR, S.ssum_opl, coalesce(N.SUM_POR, 0) - S.ssum_opl AS razn, N.CREATEDATE, N.FAMILY,"
                           " N.NOT_NAL, N.CONTRLDATE FROM %1 N"
                           " JOIN (SELECT UNICUM_NUM, sum(coalesce(SUM_OPL, 0)) AS ssum_opl FROM %2 GROUP BY UNICUM_NUM) S"
                           " ON S.UNICUM_NUM = N.UNICUM_NUM WHERE N.TYPE_DOC = :bill AND N.BRIEFORG = :code")
                .arg(head, lines);
    // A month counts only together with a year; with year 0 no date condition is added.
    if (period.year > 0) {
        const QDate from(period.year, period.month > 0 ? period.month : 1, 1);
        // The range is half-open, so a bill made at any time on the last day is included and one
        // made at the next midnight is not. Year 2024 with month 12 runs from 2024-12-01 up to
        // 2025-01-01; year 2024 with month 0 runs from 2024-01-01 up to 2025-01-01.
        const QDate to = period.month > 0 ? from.addMonths(1) : from.addYears(1);
        q.sql += QStringLiteral(" AND N.CREATEDATE >= :from AND N.CREATEDATE < :to");
        q.params.insert(QStringLiteral("from"), mrl::db::StartOfDay(from));
        q.params.insert(QStringLiteral("to"), mrl::db::StartOfDay(to));
    }
    // UNICUM_NUM settles the order of bills with the same creation time, so the list does not
    // shuffle between two reads.
    q.sql += QStringLiteral(" ORDER BY N.CREATEDATE, N.UNICUM_NUM");
    return q;
}

TBillQuery BillLinesQuery(int unicum, bool archive)
{
    TBillQuery q;
    q.params = {{QStringLiteral("unicum"), unicum}};
    // The left join keeps a line whose article is missing, with a null NameArticul. The article is
    // matched on ID_SCLAD as well as on its code, because a code present under several ID_SCLAD
    // values would otherwise repeat the line.
    q.sql = QStringLiteral("SELECT M.NUM_PREDMT, M.NAME_PREDM, A.NAME_ARTIC AS NameArticul, M.CENA_PREDM, M.KOLC_PREDM, M.SUM_PREDM,"
                           " M.SUM_OPL, M.KOLC_OPL FROM %1 M LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                           " WHERE M.UNICUM_NUM = :unicum ORDER BY M.NUM_PREDMT")
                .arg(archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE"));
    return q;
}

// Uses the same table choice, document type and organisation as BillsQuery, so that a month from
// this list can be passed to it as a period.
QList<TBillMonth> BillMonths(mrl::db::Database db, const QString &code, bool archive)
{
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT CREATEDATE FROM %1 WHERE TYPE_DOC = :bill AND BRIEFORG = :code")
                             .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
    q.bindAll({{"bill", QStringLiteral("С")}, {"code", code}});
    q.exec();
    QList<TBillMonth> months;
    while (q.next()) {
        const QDate d = q.value(0).toDateTime().date();
        // A null creation time gives an invalid date, which belongs to no month and is skipped.
        if (!d.isValid())
            continue;
        // DISTINCT works on full timestamps, so bills of 5 March 10:00 and 20 March 12:00 arrive
        // as two rows; this test folds them into one entry for the month.
        if (std::none_of(months.begin(), months.end(), [&](const TBillMonth &m) { return m.year == d.year() && m.month == d.month(); }))
            months.append({d.year(), d.month()});
    }
    std::sort(months.begin(), months.end(),
              [](const TBillMonth &a, const TBillMonth &b) { return a.year != b.year ? a.year > b.year : a.month > b.month; });
    return months;
}

// Months count from 1: 1 gives "Январь", 12 gives "Декабрь". Anything outside, including the 0
// that means a whole year in TBillPeriod, gives a null string instead of reading past the table.
QString MonthName(int month)
{
    static const char *names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString CardContactsSql(const mrl::db::Dialect &d)
{
    // Each name part is coalesced because in standard SQL one null would make the whole
    // concatenation null and lose the parts that are filled in.
    const QString person = d.concat({QStringLiteral("coalesce(CP.CP_NAME, '')"), QStringLiteral("' '"), QStringLiteral("coalesce(CP.CP_NAME1, '')"),
                                     QStringLiteral("' '"), QStringLiteral("coalesce(CP.CP_NAME2, '')")});
    // The subquery picks the link with the lowest CL_ID, so a contact with several people still
    // gives one row. The links and people are left-joined, which keeps contacts without a person,
    // but the two user joins are inner, so both the creator and the corrector must exist in
    // CRM_USERS. Boolean literals come from the dialect, since databases write them differently.
    // The CN_HISTORY alias is a letter, П for false and И otherwise, and that letter is what
    // ContactShown expects.
    return QStringLiteral("SELECT C.CN_DATE, UC.US_LOGIN AS CREATE_US, UR.US_LOGIN AS CORR_US, C.CN_PR_VALUE, C.CN_CV_VALUE,"
                          " C.CN_IN_VALUE, C.CN_DATE_CREATE, C.CN_DATE_CORR, C.CN_DESCR,"
                          " CASE WHEN C.CN_ALERT = %1 THEN 'Вкл' ELSE 'Выкл' END AS CN_Alert, C.CN_PURPOSE, C.CN_NOTE, C.CN_RESULT,"
                          " C.CN_SPECIAL_MARKS, %2 AS CONTACTING, CASE WHEN C.CN_HISTORY = %3 THEN 'П' ELSE 'И' END AS CN_HISTORY,"
                          " C.CN_CREATE_US_ID, C.CN_CORR_US_ID, C.CN_ID FROM CRM_CONTACTS C"
                          " JOIN CRM_USERS UC ON UC.US_ID = C.CN_CREATE_US_ID JOIN CRM_USERS UR ON UR.US_ID = C.CN_CORR_US_ID"
                          " LEFT JOIN CRM_CONTACT_LINKS L ON L.CL_ID = (SELECT min(L2.CL_ID) FROM CRM_CONTACT_LINKS L2 WHERE L2.CL_CN_ID = C.CN_ID)"
                          " LEFT JOIN CRM_CONTACT_PEOPLE CP ON CP.CP_ID = L.CL_CP_ID"
                          " WHERE C.CN_PL_N_USER = :code ORDER BY C.CN_DATE, C.CN_ID")
        .arg(d.boolLiteral(true), person, d.boolLiteral(false));
}

QString CardGoodsSql()
{
    // Quantities are added up over all the shipments of the organisation. Name and groups are part
    // of the grouping, so one article code with differing names or groups under different ID_SCLAD
    // values gives several rows. Lines without a matching article are dropped by the inner join.
    return QStringLiteral("SELECT M.NAME_PREDM AS Articul, sum(M.KOLTREB_PR) AS Quantity, A.NAME_ARTIC AS NameArticul,"
                          " coalesce(A.NGROUP_TVR, '') AS NGroup_tv1, coalesce(A.NGROUP_TV2, '') AS NGroup_tv2,"
                          " coalesce(A.NGROUP_TV3, '') AS NGroup_tv3, coalesce(A.NGROUP_TV4, '') AS NGroup_tv4,"
                          " coalesce(A.NGROUP_TV5, '') AS NGroup_tv5, coalesce(A.NGROUP_TV6, '') AS NGroup_tv6"
                          " FROM SCL_NAKL N JOIN SCL_MOVE M ON M.UNICUM_NUM = N.UNICUM_NUM"
                          " JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                          " WHERE N.TYPE_DOC = 'Р' AND N.BRIEFORG = :code"
                          " GROUP BY M.NAME_PREDM, A.NAME_ARTIC, A.NGROUP_TVR, A.NGROUP_TV2, A.NGROUP_TV3, A.NGROUP_TV4, A.NGROUP_TV5,"
                          " A.NGROUP_TV6 ORDER BY M.NAME_PREDM");
}

QString CardPaymentsSql()
{
    // Needs two parameters bound, :income besides :code; the other pages take :code alone.
    return QStringLiteral("SELECT N_PLAT_POR, DATE_P_POR, SUM_POR, L_NAME_POR, NALOG_POR, CONTR_POR, VID_DOC, N_SF_POR, CREATEDATE,"
                          " CORRDATE, FAMILY, NDS_TORGN, MY_ORG, IST_INF, BUHSCHETPL, UNICUM_PLT FROM SCL_PLAT WHERE TYPE_POR = :income AND ORG_PREDM = :code"
                          " ORDER BY DATE_P_POR, UNICUM_PLT");
}

QString CardShipmentsSql()
{
    return QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, DATE_P_POR, SUM_POR, ORGANIZNKL, CONTR_POR, MY_ORGANIZ, CONTRLDATE, FAMILY,"
                          " OTGRDATE, OPLTDATE, SCH_DATE, VID_DOC, BRIEFORG, CREATEDATE, UNICUM_NUM FROM SCL_NAKL"
                          " WHERE TYPE_DOC = 'Р' AND BRIEFORG = :code ORDER BY DATE_P_POR, UNICUM_NUM");
}

const QHash<QString, QString> &CardColumnLabels()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for the
    // life of the program.
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> h;
        // The keys are case-sensitive and must match the field names and aliases of the queries
        // above: "ssum_opl" and "SUM_OPL" are separate entries. Identifiers such as UNICUM_NUM and
        // CN_ID have no label, so a lookup has to allow for a missing key.
        const char *pairs[][2] = {
            {"CN_DATE", "Дата контакта"}, {"CREATE_US", "Кто создал"}, {"CORR_US", "Кто корректировал"},
            {"CN_PR_VALUE", "Приоритет контакта"}, {"CN_CV_VALUE", "Вид контакта"}, {"CN_IN_VALUE", "Инициатор контакта"},
            {"CN_DATE_CREATE", "Дата создания"}, {"CN_DATE_CORR", "Дата коррекции"}, {"CN_DESCR", "Описание"},
            {"CN_Alert", "Будильник"}, {"CN_PURPOSE", "Цель контакта"}, {"CN_NOTE", "Примечание"},
            {"CN_RESULT", "Результат контакта"}, {"CN_SPECIAL_MARKS", "Особые отметки"}, {"CONTACTING", "Контактные лица"},
            {"CN_HISTORY", "Тип контакта"}, {"Articul", "Артикул"}, {"Quantity", "Количество"}, {"NameArticul", "Наименование"},
            {"NGroup_tv1", "Группа"}, {"NGroup_tv2", "Подгруппа 1"}, {"NGroup_tv3", "Подгруппа 2"}, {"NGroup_tv4", "Подгруппа 3"},
            {"NGroup_tv5", "Подгруппа 4"}, {"NGroup_tv6", "Подгруппа 5"}, {"uchet", "УН"}, {"N_PLAT_POR", "№ документа"},
            {"DOPN_SCHET", "Доп номер"}, {"SUM_POR", "Сумма"}, {"ssum_opl", "Оплачено"}, {"razn", "Оплатить"},
            {"CREATEDATE", "Дата создания"}, {"FAMILY", "Кто создал"}, {"NUM_PREDMT", "№ в док"}, {"NAME_PREDM", "Артикул"},
            {"CENA_PREDM", "Цена"}, {"KOLC_PREDM", "Кол-во"}, {"SUM_PREDM", "Сумма"}, {"SUM_OPL", "Оплачено"},
            {"KOLC_OPL", "Кол опл"}, {"DATE_P_POR", "Дата документа"}, {"L_NAME_POR", "Организация"},
            {"NALOG_POR", "Сумма налогов"}, {"CONTR_POR", "Контракт"}, {"VID_DOC", "Тип операции"},
            {"N_SF_POR", "Номер счета-фактуры"}, {"CORRDATE", "Дата последней коррекции"}, {"WHO_CORR", "Кто корректировал"},
            {"ORGANIZNKL", "Организация"}, {"MY_ORGANIZ", "Собств организация"}, {"CONTRLDATE", "Контрольный срок оплаты"},
            {"OTGRDATE", "Дата отгрузки"}, {"OPLTDATE", "Дата оплаты"}, {"SCH_DATE", "Дата счета"},
            {"BRIEFORG", "Внеш орг кратко"}, {"NDS_TORGN", "Способ расчета НДС"}, {"MY_ORG", "Внутр орг кратко"},
            {"IST_INF", "Источник информации"}, {"BUHSCHETPL", "Бух счет"}};
        for (const auto &p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromUtf8(p[1]));
        return h;
    }();
    return labels;
}

bool IsCardMoneyColumn(const QString &field)
{
    static const QSet<QString> money{QStringLiteral("SUM_POR"),   QStringLiteral("NALOG_POR"),  QStringLiteral("SSUM_OPL"),
                                     QStringLiteral("RAZN"),      QStringLiteral("CENA_PREDM"), QStringLiteral("SUM_PREDM"),
                                     QStringLiteral("SUM_OPL")};
    // Upper-casing lets the lower-case aliases ssum_opl and razn match, so new entries in the set
    // must be written in capitals.
    return money.contains(field.toUpper());
}

bool ContactShown(const QString &kind, bool showHistory, bool showPlanned)
{
    // Only "И" counts as history; any other value, an empty one included, follows showPlanned.
    return kind == QStringLiteral("И") ? showHistory : showPlanned;
}

bool BillShown(const QString &uchet, bool showAccounted, bool showUnaccounted)
{
    // "У" is what BillsQuery gives for every STND_UCHET other than '0', null included; everything
    // but "У" follows showUnaccounted.
    return uchet == QStringLiteral("У") ? showAccounted : showUnaccounted;
}

} // namespace crm
