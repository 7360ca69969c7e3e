/*
 * Reads one document's shipment date, tells whether an edit changes it, and writes it back.
 * LoadShipDateDoc picks the live or the archive table and fills a TShipDateDoc, from which the
 * caption, the comparison and the write all work. The write goes through the procedure
 * I_CORR_OTGRDATE, which is told by the archive flag which kind of document it gets.
 */
#include "tvrx_cs/registers/model/ShipDate.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

// Accepts a date column delivered as a date type or as text; null or unreadable text gives an
// invalid QDateTime.
QDateTime shipDateValue(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDateTime();
    // "2026-12-05T10:30:00.250" is cut to "2026-12-05 10:30:00" and parsed whole. "2026-12-05"
    // fails that pattern and is read as midnight of the day.
    QString text = v.toString();
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    QDateTime at = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        at = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return at;
}

} // namespace

std::optional<TShipDateDoc> LoadShipDateDoc(mrl::db::Database db, int id, bool archive)
{
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, OTGRDATE, OPLATA_SCH,"
                                        " CHAST_OPLT, STND_UCHET FROM %1 WHERE UNICUM_NUM = :u")
                             .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
    q.bind(QStringLiteral("u"), id);
    q.exec();
    if (!q.next())
        return std::nullopt;
    TShipDateDoc d;
    d.id = id;
    d.archive = archive;
    d.kind = q.value(0).toString().trimmed();
    // Rounded instead of truncated, so a value held as 14.9999999 still gives 15.
    d.number = int(qRound64(q.value(1).toDouble()));
    d.dop = q.value(2).toString().trimmed();
    d.date = shipDateValue(q.value(3)).date();
    d.shipDate = shipDateValue(q.value(4));
    d.paid = q.value(5).toBool() || q.value(6).toBool();
    d.accounted = q.value(7).toBool();
    return d;
}

QString ShipDateCaption(const TShipDateDoc &doc)
{
    static const struct {
        const char *kind, *title;
    } titles[] = {{"П", "Приходная накладная № "}, {"Р", "Расходная накладная № "},
                  {"Б", "Накладная сборки № "},   {"С", "Счет № "}};
    // Stays as the title when the kind matches none of the four.
    QString title = QStringLiteral("Документ № ");
    for (const auto &t : titles)
        if (doc.kind == QString::fromUtf8(t.kind))
            title = QString::fromUtf8(t.title);
    return title + QString::number(doc.number) + QLatin1Char(' ') + doc.dop + QStringLiteral(" от ")
           + doc.date.toString(QStringLiteral("dd.MM.yyyy"));
}

// With nothing stored, clearing changes nothing, while any typed value counts as a change. Only
// the stored side loses its milliseconds: 10:15:30.250 equals a typed 10:15:30, so typed has to
// come in whole seconds.
bool ShipDateChanged(const TShipDateDoc &doc, bool empty, const QDateTime &typed)
{
    if (empty)
        return doc.shipDate.isValid();
    // Compared to the second: the pickers show no milliseconds.
    const QDateTime stored = doc.shipDate.isValid()
                                 ? QDateTime(doc.shipDate.date(), QTime(doc.shipDate.time().hour(),
                                                                        doc.shipDate.time().minute(),
                                                                        doc.shipDate.time().second()))
                                 : QDateTime();
    return !stored.isValid() || stored != typed;
}

void WriteShipDate(mrl::db::Database db, const TShipDateDoc &doc, const QDateTime &typed)
{
    // An invalid date goes as a null that still has the QDateTime type, not as an untyped null.
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_CORR_OTGRDATE"),
        {{"unicum_num", doc.id},
         {"is_arhiv", doc.archive},
         {"otgrdate", typed.isValid() ? QVariant(typed) : QVariant(QMetaType(QMetaType::QDateTime))}});
    // Any nonzero return value is reported with this one text.
    if (r.returnValue != 0)
        throw mrl::Error(QStringLiteral("Документ не найден"));
}

} // namespace tvrx
