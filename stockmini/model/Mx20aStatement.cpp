#include "stockmini/model/Mx20aStatement.h"

#include "platform/db/DayRange.h"
#include "platform/db/Query.h"

#include <QHash>


namespace stockmini {

namespace {

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The bound values every statement of the reading shares.
mrl::db::Params baseParams(const Mx20aRequest &r)
{
    return {{"w", r.warehouse},
            {"org", r.organisation.trimmed()},
            {"from", mrl::db::StartOfDay(r.from)},
            {"after", mrl::db::StartOfDay(r.to.addDays(1))},
            {"in", QStringLiteral("П")},
            {"out", QStringLiteral("Р")},
            {"goods", QStringLiteral("ТОВАР")}};
}

const char *const kOrgCondition = " AND (:org = '' OR M.ORG_PREDM = :org)";

QString firmLine(mrl::db::Database &db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_USER, ADRES_USER, TEL1_USER, TEL2_USER, FAX_USER FROM _PARTNER"
                                        " WHERE INDEX_USER = N_USER ORDER BY N_USER"));
    q.exec();
    if (!q.next())
        return {};
    QString line = text(q.value(0)) + QStringLiteral(", ") + text(q.value(1)) + QStringLiteral(", тел/факс: ") + text(q.value(2));
    for (int i : {3, 4})
        if (!text(q.value(i)).isEmpty())
            line += QStringLiteral(", ") + text(q.value(i));
    return line;
}

QList<Mx20aArticle> articles(mrl::db::Database &db, const mrl::db::Params &p)
{
    // A balance at the end of the period, or a movement in it; the unit's
    // code where the units book knows the unit.
    const QString signedQty = QStringLiteral("CASE WHEN M.TYPDOCM_PR = :in THEN M.KOLC_PREDM WHEN M.TYPDOCM_PR = :out"
                                             " THEN -M.KOLC_PREDM ELSE 0 END");
    mrl::db::Query q(db, QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, A.EDIN_IZMER,"
                                        " (SELECT MAX(U.CODE) FROM EDIN_IZM U WHERE COALESCE(U.SIGNIFIC, '') = COALESCE(A.EDIN_IZMER, ''))"
                                        " FROM SCL_ARTC A WHERE A.ID_SCLAD = :w AND A.TIP_TOVR = :goods AND ("
                                        " ABS(COALESCE(A.NACH_KOLCH, 0) + COALESCE((SELECT SUM(%1) FROM SCL_MOVE M"
                                        " WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD AND M.DATE_PREDM < :after%2), 0))"
                                        " > 0.0000000001"
                                        " OR EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.NAME_PREDM = A.COD_ARTIC AND M.ID_SCLAD = A.ID_SCLAD"
                                        " AND M.DATE_PREDM >= :from AND M.DATE_PREDM < :after%2))"
                                        " ORDER BY A.NAME_ARTIC, A.COD_ARTIC")
                             .arg(signedQty, QLatin1String(kOrgCondition)));
    q.bindAll(p);
    q.exec();
    QList<Mx20aArticle> list;
    while (q.next())
        list.push_back({text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))});
    return list;
}

// One grouped reading of the page's lines: by article, movement letter and
// whether before or in the period, and in the period by document.
void readPage(mrl::db::Database &db, const mrl::db::Params &base, Mx20aPage &page)
{
    mrl::db::Params p = base;
    QStringList codes;
    QHash<QString, int> slotOf;
    for (int i = 0; i < page.articles.size(); ++i) {
        const QString name = QStringLiteral("a%1").arg(i);
        codes << QLatin1Char(':') + name;
        p.insert(name, page.articles[i].code);
        slotOf.insert(page.articles[i].code, i);
    }
    const QString where = QStringLiteral(" WHERE M.ID_SCLAD = :w AND M.NAME_PREDM IN (%1)"
                                         " AND M.TYPDOCM_PR IN (:in, :out)%2")
                              .arg(codes.join(QStringLiteral(", ")), QLatin1String(kOrgCondition));
    {
        mrl::db::Query q(db, QStringLiteral("SELECT M.NAME_PREDM, M.TYPDOCM_PR, SUM(M.KOLC_PREDM), SUM(M.SUM_PREDM) FROM SCL_MOVE M") + where
                                 + QStringLiteral(" AND M.DATE_PREDM < :from GROUP BY M.NAME_PREDM, M.TYPDOCM_PR"));
        q.bindAll(p);
        q.exec();
        while (q.next()) {
            Mx20aFigures &f = page.opening[size_t(slotOf.value(text(q.value(0))))];
            const double sign = text(q.value(1)) == QStringLiteral("П") ? 1 : -1;
            f.quantity += sign * q.value(2).toDouble();
            f.sum += sign * q.value(3).toDouble();
        }
    }
    mrl::db::Query q(db, QStringLiteral("SELECT M.TYPDOCM_PR, M.DATE_PREDM, N.N_PLAT_POR, N.ORGANIZNKL, M.UNICUM_NUM, M.NAME_PREDM,"
                                        " SUM(M.KOLC_PREDM), SUM(M.SUM_PREDM)")
                             + QStringLiteral(" FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM") + where
                             + QStringLiteral(" AND M.DATE_PREDM >= :from AND M.DATE_PREDM < :after"
                                              " GROUP BY M.TYPDOCM_PR, M.DATE_PREDM, N.N_PLAT_POR, N.ORGANIZNKL, M.UNICUM_NUM, M.NAME_PREDM"
                                              " ORDER BY M.DATE_PREDM, N.N_PLAT_POR, N.ORGANIZNKL, M.UNICUM_NUM"));
    q.bindAll(p);
    q.exec();
    while (q.next()) {
        const bool incoming = text(q.value(0)) == QStringLiteral("П");
        QList<Mx20aDocument> &docs = incoming ? page.incomingDocuments : page.outgoingDocuments;
        const QDate date = q.value(1).toDateTime().date();
        const QString number = text(q.value(2)), counterparty = text(q.value(3));
        const int unicum = q.value(4).toInt();
        if (docs.isEmpty() || docs.last().unicum != unicum || docs.last().date != date || docs.last().number != number
            || docs.last().counterparty != counterparty)
            docs.push_back({unicum, number, counterparty, date, {}});
        const size_t slot = size_t(slotOf.value(text(q.value(5))));
        Mx20aFigures &f = docs.last().figures[slot];
        f.quantity += q.value(6).toDouble();
        f.sum += q.value(7).toDouble();
        Mx20aFigures &total = (incoming ? page.incoming : page.outgoing)[slot];
        total.quantity += q.value(6).toDouble();
        total.sum += q.value(7).toDouble();
    }
    for (size_t i = 0; i < size_t(kMx20aSlots); ++i) {
        page.closing[i].quantity = page.opening[i].quantity + page.incoming[i].quantity - page.outgoing[i].quantity;
        page.closing[i].sum = page.opening[i].sum + page.incoming[i].sum - page.outgoing[i].sum;
    }
}

} // namespace

QString Mx20aRefusal(const QDate &from, const QDate &to)
{
    return from.isValid() && to.isValid() ? QString() : QStringLiteral("Установите отбор по дате.");
}

QString Mx20aNothingText()
{
    return QStringLiteral("Нет записей за указанный период.");
}

Mx20aStatement ReadMx20a(mrl::db::Database db, const Mx20aRequest &request)
{
    Mx20aStatement s;
    s.firmLine = firmLine(db);
    s.warehouse = text(db.scalar(QStringLiteral("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :w"), {{"w", request.warehouse}}));
    const mrl::db::Params p = baseParams(request);
    const QList<Mx20aArticle> list = articles(db, p);
    for (qsizetype first = 0; first < list.size(); first += kMx20aSlots) {
        Mx20aPage page;
        page.articles = list.mid(first, kMx20aSlots);
        readPage(db, p, page);
        s.pages.push_back(page);
    }
    return s;
}

} // namespace stockmini
