/*
 * Converts a document's additional information between the text fields of a record and typed
 * database values. Tables of member pointers drive both directions: the name beside a field is the
 * save parameter as it stands and, in upper case, the column read on loading. Dates live in the
 * record as dd.MM.yyyy text, some with a time of day, and text that is no date is saved as NULL. A
 * new document fills the same record from its document date.
 */
#include "tvrx_cs/documents/model/DocAdditionalInfo.h"

#include <QDateTime>

namespace tvrx {

namespace {

// The record's texts and the widths of the columns they are stored in.
struct InfoText {
    // A pointer to a member, so one loop can serve any record through info.*field. A new text
    // column needs one row in the table below and no other code.
    QString TDocAdditionalInfo::*field;
    const char *param;
    int width;
};
const InfoText kInfoTexts[] = {
    {&TDocAdditionalInfo::TOWN_OTPR, "town_otpr", 20},
    {&TDocAdditionalInfo::STATION_OTPR, "station_otpr", 28},
    {&TDocAdditionalInfo::N_ZD_NAKL, "n_zd_nakl", 13},
    {&TDocAdditionalInfo::NAME_TVR, "name_tvr", 20},
};
// The dates with a time of day.
const std::pair<QString TDocAdditionalInfo::*, const char *> kInfoDateTimes[] = {
    {&TDocAdditionalInfo::OTGRDATE, "otgrdate"},
    {&TDocAdditionalInfo::OTDELDATE, "otdeldate"},
    {&TDocAdditionalInfo::VOZVRDATE, "vozvrdate"},
    {&TDocAdditionalInfo::SCLADDATE, "scladdate"},
};

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// A text whose first ten characters are a date, with the time that follows.
QVariant dateTimeOrNull(const QString &text)
{
    // "05.03.2024 14:30:00" splits into the ten characters of the date and the trimmed rest. A
    // missing or malformed time becomes midnight, while a bad date discards the time as well.
    const QDate date = QDate::fromString(text.left(10), kDateFormat);
    // The null carries its type, so the parameter stays a date-time one even without a value.
    if (!date.isValid())
        return QVariant(QMetaType(QMetaType::QDateTime));
    const QTime time = QTime::fromString(text.mid(10).trimmed(), QStringLiteral("HH:mm:ss"));
    return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

QVariant dateOrNull(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), kDateFormat);
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

QString dateText(const QVariant &value, bool withTime)
{
    const QDateTime at = value.toDateTime();
    if (!at.isValid())
        return {};
    QString text = at.date().toString(kDateFormat);
    // Midnight stands for "no time given": "05.03.2024" is saved as midnight and comes back as the
    // same ten characters.
    if (withTime && at.time().isValid() && at.time() != QTime(0, 0))
        text += at.time().toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

} // namespace

void SetAdditionalInfoParams(TDocAdditionalInfo &info, bool paid, const QString &docDate, mrl::db::Params &params)
{
    for (const auto &[field, param] : kInfoDateTimes)
        params.insert(QLatin1String(param), dateTimeOrNull(info.*field));
    params.insert(QStringLiteral("sch_date"), dateOrNull(info.SCH_DATE));
    for (const InfoText &t : kInfoTexts)
        params.insert(QLatin1String(t.param), (info.*t.field).left(t.width));
    if (!paid) {
        params.insert(QStringLiteral("opltdate"), QVariant(QMetaType(QMetaType::QDate)));
        return;
    }
    // 30.12.1899 is day zero of Delphi and OLE dates, hence an unset date. The replacement goes
    // into the record itself, so the caller sees the payment date that was saved.
    if (info.OPLTDATE.trimmed().isEmpty() || info.OPLTDATE.startsWith(QLatin1String("30.12.1899")))
        info.OPLTDATE = docDate;
    params.insert(QStringLiteral("opltdate"), dateOrNull(info.OPLTDATE));
}

void LoadAdditionalInfo(TDocAdditionalInfo &info, const std::function<QVariant(const char *)> &column,
                        const TAdditionalInfoLoad &load)
{
    // The full set includes SCH_DATE, so invoiceDate matters only without it. With neither flag
    // the shipment and department dates keep what the record held.
    if (load.dates) {
        for (const auto &[field, name] : kInfoDateTimes)
            info.*field = dateText(column(QByteArray(name).toUpper().constData()), true);
        info.SCH_DATE = dateText(column("SCH_DATE"), false);
    } else if (load.invoiceDate) {
        info.SCH_DATE = dateText(column("SCH_DATE"), false);
    }
    for (const InfoText &t : kInfoTexts)
        info.*t.field = column(QByteArray(t.param).toUpper().constData()).toString().left(t.width);
    info.OPLTDATE = load.paidDate ? dateText(column("OPLTDATE"), false) : load.docDate;
    // Comes last so that the bill's date wins over whatever SCH_DATE was loaded above.
    if (!load.billDate.isEmpty())
        info.SCH_DATE = load.billDate;
}

void ResetAdditionalInfo(TDocAdditionalInfo &info, const QString &docDate, bool clear, bool packing, bool billDate)
{
    info = {};
    info.OTGRDATE = clear ? QString() : docDate;
    // Every date copies OTGRDATE, which is already empty when clear is set. The two exceptions
    // below must therefore follow this line.
    info.OPLTDATE = info.OTDELDATE = info.VOZVRDATE = info.SCLADDATE = info.SCH_DATE = info.OTGRDATE;
    if (billDate)
        info.SCH_DATE = docDate;
    if (packing)
        info.OTDELDATE = info.VOZVRDATE = QString();
}

} // namespace tvrx
