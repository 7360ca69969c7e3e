/*
 * The list of operation kinds lives in the workstation's configuration and is read anew on each
 * call, with no copy kept in memory. Reading gives the named entries; those checked are then
 * described in words or turned into one SQL condition. Saving replaces the whole section, and both
 * directions build their keys from the same patterns and the position in the list. The filter
 * builder extends the caller's query text, parameters and connector together, so one set of them
 * can pass through several builders in turn.
 */
#include "tvrx_cs/catalogue/model/FilterVidOper.h"

#include "server/period/SettlementItems.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlCondition.h"
#include "client/SaveConfig.h"

#include <QRegularExpression>

namespace tvrx {

const QString VidOperSection = QStringLiteral("VodOprList");

namespace {

QString vidOperKey(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

QString vidOperDescription(const QList<TVidOperItem> &items, bool quoted)
{
    QStringList parts;
    for (const TVidOperItem &item : items) {
        // Exclusion hides the full match mark: an entry with both flags shows only "кроме ". A
        // whole-value A and an excluded B give ='A',кроме 'B' when quoted.
        const QString prefix = item.Exclude ? QStringLiteral("кроме ") : item.FullMatch ? QStringLiteral("=") : QString();
        parts << prefix + (quoted ? u'\'' + item.Name + u'\'' : item.Name);
    }
    return parts.join(u',');
}

} // namespace

QString VidOperLimitText()
{
    return QStringLiteral("В списке типов операций может быть не более %1 строки").arg(MaxVidOperItems);
}

QList<TVidOperItem> ReadVidOperList()
{
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, VidOperSection);
    QList<TVidOperItem> list;
    for (int n = 0; n < MaxVidOperItems; ++n) {
        TVidOperItem item;
        item.Name = cfg.ReadString(vidOperKey("sl_vidoper%1", n), QString());
        // A gap does not end the list: later positions are still read, and the next save closes it
        // up.
        if (item.Name.isEmpty())
            continue;
        item.FullMatch = cfg.ReadBool(vidOperKey("AccuranceSel_Vidoper%1", n), false);
        item.Exclude = cfg.ReadBool(vidOperKey("BesideSel_Vidoper%1", n), false);
        // Unlike the two flags above, a missing key counts as true, so an entry stored without it
        // is in force.
        item.Checked = cfg.ReadBool(vidOperKey("ListView.Items[%1].Checked", n), true);
        list << item;
    }
    return list;
}

void SaveVidOperList(const QList<TVidOperItem> &list)
{
    // Checked before the section is erased, so a refused list leaves the stored one intact.
    if (list.size() > MaxVidOperItems)
        throw mrl::Error(VidOperLimitText());
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, VidOperSection);
    // Without this a shorter list would leave old entries behind: saving 3 over 5 would keep
    // positions 3 and 4, and they would be read back.
    cfg.EraseSection();
    for (int n = 0; n < list.size(); ++n) {
        const TVidOperItem &item = list[n];
        cfg.WriteString(vidOperKey("sl_vidoper%1", n), item.Name);
        cfg.WriteBool(vidOperKey("AccuranceSel_Vidoper%1", n), item.FullMatch);
        cfg.WriteBool(vidOperKey("BesideSel_Vidoper%1", n), item.Exclude);
        cfg.WriteBool(vidOperKey("ListView.Items[%1].Checked", n), item.Checked);
    }
}

QList<TVidOperItem> LoadVidOperItems(QString &description, bool quoted)
{
    QList<TVidOperItem> inForce;
    for (const TVidOperItem &item : ReadVidOperList())
        if (item.Checked)
            inForce << item;
    description = vidOperDescription(inForce, quoted);
    return inForce;
}

QString LoadVidOperSelection()
{
    QString description;
    LoadVidOperItems(description, false);
    return description;
}

void BuildVidOperFilter(const mrl::db::Dialect &dialect, QString &sql, mrl::db::Params &params, const QString &alias,
                        QString &connector, QString &description, int mode)
{
    description.clear();
    const QList<TVidOperItem> items = LoadVidOperItems(description, true);
    // With nothing in force the query, parameters and connector stay untouched and the description
    // is empty.
    if (items.isEmpty())
        return;
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The alias is pasted into the SQL text and cannot be bound as a value, so it must look like
    // an identifier. Mode 252 does not use it and accepts any.
    if (mode != 252 && !plainName.match(alias).hasMatch())
        throw mrl::InternalError(QStringLiteral("Недопустимый псевдоним таблицы: %1").arg(alias));
    // A comparison with NULL is neither true nor false in SQL, so without COALESCE an excluding
    // entry would also drop documents that have no operation kind.
    const QString column = QStringLiteral("COALESCE(%1, '')")
                               .arg(mode == 252 ? QStringLiteral("VID_DOC") : alias + QStringLiteral(".VID_DOC"));
    QList<srv::OperationKind> kinds;
    for (const TVidOperItem &item : items)
        kinds << srv::OperationKind{item.Name, item.FullMatch, item.Exclude};
    const QString condition = srv::OperationKindsText(dialect, column, kinds, params);
    sql += u'\n' + connector + QStringLiteral("\r\n") + condition;
    // The next condition appended with this connector is joined to the one just added.
    connector = QStringLiteral(" and ");
}

} // namespace tvrx
