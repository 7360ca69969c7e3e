/*
 * Looks up one bill and turns its number, add-number, date and firm into a bound condition plus a
 * caption. The date is normalised first, since both results are text built from it. The archive
 * flag picks the table the bill is read from; the condition names scl_nakl in either case.
 */
#include "tvrx_cs/registers/model/LinkedBill.h"

#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>

namespace tvrx {

namespace {

QString linkedBillDate(const QVariant &v)
{
    // Text dates are read from their first ten characters: 2024-03-05 00:00:00 gives 05.03.2024. A
    // null or unreadable date gives an empty string.
    const QDate d = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                        ? v.toDate()
                        : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

std::optional<TLinkedBillView> LinkedBillView(mrl::db::Database db, int billId, bool archive)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, DATE_P_POR, MY_ORGANIZ FROM %1"
                                        " WHERE UNICUM_NUM = :u AND TYPE_DOC = :s")
                             .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
    q.bindAll({{QStringLiteral("u"), billId}, {QStringLiteral("s"), QStringLiteral("С")}});
    q.exec();
    if (!q.next())
        return std::nullopt;
    const QString number = QString::number(qRound64(q.value(0).toDouble()));
    const QString dop = q.value(1).toString().trimmed();
    const QString date = linkedBillDate(q.value(2));
    TLinkedBillView view;
    // The firm is compared whole: a LIKE would let "_" and "%" of a name
    // match other firms.
    view.filter = mrl::db::SqlCondition::text(
        QStringLiteral("scl_nakl.OSNOVANIE = :bill_basis AND COALESCE(scl_nakl.MY_ORGANIZ, '') = :bill_org"),
        {{QStringLiteral("bill_basis"), number + dop + QLatin1Char(' ') + date},
         {QStringLiteral("bill_org"), q.value(3).toString()}});
    // The caption has a blank between number and add-number; the ground compared above has none,
    // as in "125a 05.03.2024", and must equal OSNOVANIE exactly.
    view.text = number + QLatin1Char(' ') + dop + QStringLiteral(" от ") + date;
    view.docId = billId;
    view.archive = archive;
    return view;
}

} // namespace tvrx
