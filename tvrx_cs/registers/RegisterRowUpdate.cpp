/*
 * Turns the values of a correction into a map from column name to value, then writes that map into
 * the current row of the list. CorrHeadRowValues and DopFarmRowValues only build maps and touch no
 * data set; SetRegisterFieldValues does the writing. Date texts pass through rowDateValue on the
 * way, so their columns receive a date-time or no value, not the raw text. A column left out of
 * the map keeps what the row shows.
 */
#include "tvrx_cs/registers/RegisterRowUpdate.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDateTime>

namespace tvrx {

namespace {

// The first ten characters must be the date and the rest may be a time: "05.03.2024 14:30:00"
// keeps both, "05.03.2024" gets midnight. An empty or unparsable date gives an invalid QVariant.
QVariant rowDateValue(const QString &text)
{
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        return {};
    const QTime time = QTime::fromString(text.mid(10).trimmed(), QStringLiteral("HH:mm:ss"));
    return QDateTime(day, time.isValid() ? time : QTime(0, 0));
}

} // namespace

void SetRegisterFieldValues(mrl::data::DataSet &d, const QVariantMap &values)
{
    if (!d.isActive() || d.isEmpty() || d.currentRow() < 0)
        return;
    const bool readOnly = d.isReadOnly();
    // The set's own read-only state is lifted before edit() and put back only after post(), so the
    // whole map goes in as one edit.
    d.setReadOnly(false);
    d.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        mrl::data::Field *f = d.findField(it.key());
        if (!f || !f->isVisible() || f->isCalculated() || TRegisterList::IsCalculated(it.key()))
            continue;
        const bool fieldReadOnly = f->isReadOnly();
        f->setReadOnly(false);
        QVariant v = it.value();
        // With 0 or 1 in the column, true is written as 1; a column that holds a bool, or is null
        // now, gets the bool itself.
        if (v.typeId() == QMetaType::Bool && f->value().isValid() && !f->value().isNull()
            && f->value().typeId() != QMetaType::Bool)
            v = v.toBool() ? 1 : 0;
        if (v.typeId() == QMetaType::QString && f->size() > 0 && v.toString().size() > f->size())
            v = QVariant();
        f->setValue(v);
        f->setReadOnly(fieldReadOnly);
    }
    d.post();
    d.setReadOnly(readOnly);
}

QVariantMap CorrHeadRowValues(const TCorrHeadValues &v)
{
    return {{QStringLiteral("MY_ORGANIZ"), v.myOrg},
            {QStringLiteral("CONTR_POR"), v.contract},
            {QStringLiteral("VID_DOC"), v.operation},
            {QStringLiteral("L_CP1_PLAT"), v.source},
            {QStringLiteral("L_CP2_PLAT"), v.info},
            {QStringLiteral("CONTRLDATE"), rowDateValue(v.controlDate)},
            {QStringLiteral("CHERZ_KOGO"), v.throughWhom},
            {QStringLiteral("OSNOVANIE"), v.ground},
            {QStringLiteral("NUMSCHETPL"), v.invoiceNo},
            {QStringLiteral("BUHSCHETPL"), v.account},
            {QStringLiteral("NOT_NAL"), v.cash},
            {QStringLiteral("VALUTROUBL"), v.roubles},
            {QStringLiteral("STND_UCHET"), v.accounted}};
}

QVariantMap DopFarmRowValues(const TDocAdditionalInfo &info, const QString &invoiceNo, const TDopFarmRow &dates)
{
    QVariantMap m{{QStringLiteral("OTGRDATE"), rowDateValue(info.OTGRDATE)},
                  {QStringLiteral("TOWN_OTPR"), info.TOWN_OTPR},
                  {QStringLiteral("STATION_OTPR"), info.STATION_OTPR},
                  {QStringLiteral("N_ZD_NAKL"), info.N_ZD_NAKL},
                  {QStringLiteral("SCH_DATE"), rowDateValue(info.SCH_DATE)},
                  {QStringLiteral("OPLTDATE"), rowDateValue(info.OPLTDATE)},
                  {QStringLiteral("NAME_TVR"), info.NAME_TVR},
                  {QStringLiteral("NUMSCHETPL"), invoiceNo}};
    // The names stand in the order of the entries of dates. For "-", "", "05.03.2024" the map has
    // no OTDELDATE, an empty VOZVRDATE that clears the field, and SCLADDATE at midnight of that
    // day.
    const char *const columns[] = {"OTDELDATE", "VOZVRDATE", "SCLADDATE"};
    for (int k = 0; k < 3; ++k)
        if (dates[k] != QLatin1String("-"))
            m.insert(QLatin1String(columns[k]), rowDateValue(dates[k]));
    return m;
}

} // namespace tvrx
