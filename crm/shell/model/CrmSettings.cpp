/*
 * Reads and writes the program's settings in section "Common" of the value store and works out the
 * defaults for new records. The fixed list from CrmDefaults drives loading and saving alike, so
 * the defaults of a TCrmSettings match it by position. A default that was never stored is taken
 * from its book in the database, which is why loading needs a connection and saving does not.
 */
#include "crm/shell/model/CrmSettings.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace crm {

namespace {

const QString kCommon = QStringLiteral("Common");

} // namespace

// The position of an entry is its index in TCrmSettings::defaults, so code that indexes that list
// depends on this order. The store goes by key and is not affected by it.
const QList<TCrmDefault> &CrmDefaults()
{
    static const QList<TCrmDefault> defaults{
        {QStringLiteral("defVid"), QStringLiteral("Вид контакта"), QStringLiteral("CRM_SPR_CONTACT_VID"), QStringLiteral("CV_VALUE"), false},
        {QStringLiteral("defPrior"), QStringLiteral("Приоритет"), QStringLiteral("CRM_SPR_PRIOR"), QStringLiteral("PR_VALUE"), false},
        {QStringLiteral("defInitiator"), QStringLiteral("Инициатор"), QStringLiteral("CRM_SPR_INITIATOR"), QStringLiteral("IN_VALUE"), false},
        // A new contract takes the book's first status and type as the
        // book orders them ("ДЕЙСТВУЕТ", not the alphabetically first
        // "ВЫПОЛНЕННЫЙ").
        {QStringLiteral("defStDogovora"), QStringLiteral("Статус договора"), QStringLiteral("CRM_SPR_STATUS_DOGOVORA"),
         QStringLiteral("SD_VALUE"), false, QStringLiteral("SD_ORDER")},
        {QStringLiteral("defTpDogovora"), QStringLiteral("Тип договора"), QStringLiteral("CRM_SPR_TYPE_DOGOVORA"),
         QStringLiteral("TD_VALUE"), false, QStringLiteral("TD_ORDER")},
        {QStringLiteral("defValuta"), QStringLiteral("Валюта"), QStringLiteral("VALUTCOD"), QStringLiteral("CODVALUT"), true},
    };
    return defaults;
}

QStringList CrmDefaultChoices(mrl::db::Database db, const TCrmDefault &d)
{
    // Table and column are the list's own.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %1").arg(d.column, d.table));
    q.exec();
    QStringList values;
    // The extra blank entry lets the user choose no value at all.
    if (d.emptyFirst)
        values << QString();
    while (q.next())
        values << q.value(0).toString();
    return values;
}

QString CrmDefaultValue(mrl::db::Database db, tvrx::TValueStore &store, const TCrmDefault &d)
{
    // An empty default makes a missing key and a key stored empty look the same, and both lead to
    // the fallback.
    const QString stored = tvrx::TIniStorage(store, kCommon).ReadString(d.key, QString());
    // An entry with emptyFirst set returns here even when nothing is stored, so it never queries
    // its book.
    if (!stored.isEmpty() || d.emptyFirst)
        return stored;
    QVariant first;
    if (d.order.isEmpty()) {
        // MIN over a table without rows gives NULL, which the check below turns into the error.
        first = db.scalar(QStringLiteral("SELECT MIN(%1) FROM %2").arg(d.column, d.table));
    } else {
        // Table and columns are the list's own; a value without an order comes last.
        mrl::db::Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL AND %1 <> ''"
                                            " ORDER BY CASE WHEN %3 IS NULL THEN 1 ELSE 0 END, %3, %1")
                                 .arg(d.column, d.table, d.order));
        // Only the first row is used. The CASE puts NULL orders last on every engine, since SQLite
        // sorts NULL first and PostgreSQL last. Of A with order 2, B with none and C with order 1,
        // C is taken.
        q.exec();
        if (q.next())
            first = q.value(0);
    }
    if (first.isNull() || first.toString().isEmpty())
        throw mrl::Error(QStringLiteral("Справочник \"%1\" пуст: заполните его.").arg(d.caption));
    return first.toString();
}

// Needs only the store, so the alarm's settings can be read without a database or filled books.
TAlarmSettings TAlarmSettings::Load(tvrx::TValueStore &store)
{
    const tvrx::TIniStorage ini(store, kCommon);
    TAlarmSettings a;
    a.on = ini.ReadBool(QStringLiteral("bBudAct"), true);
    a.onlyMine = ini.ReadBool(QStringLiteral("bBudShowMy"), true);
    // A stored 250 is read as 100 and a stored -3 as 0.
    a.interval = std::clamp(ini.ReadInteger(QStringLiteral("iBudPouse"), 5), 0, 100);
    a.ahead = std::clamp(ini.ReadInteger(QStringLiteral("iBudDelta"), 0), 0, 10);
    return a;
}

TCrmSettings TCrmSettings::Load(mrl::db::Database db, tvrx::TValueStore &store)
{
    const tvrx::TIniStorage ini(store, kCommon);
    TCrmSettings s;
    s.sortByOrder = ini.ReadBool(QStringLiteral("bSortByOrder"), false);
    // Goes through the alarm's own loader so that both readers apply the same defaults and ranges.
    const TAlarmSettings alarm = TAlarmSettings::Load(store);
    s.alarmOn = alarm.on;
    s.alarmOnlyMine = alarm.onlyMine;
    s.alarmInterval = alarm.interval;
    s.alarmAhead = alarm.ahead;
    s.saveGridColumns = tvrx::TIniSettings(store).GetSaveDBGridColumn();
    // One book without a usable value throws and fails the whole load, not just its own entry.
    for (const TCrmDefault &d : CrmDefaults())
        s.defaults << CrmDefaultValue(db, store, d);
    return s;
}

// Numbers are written as they stand and held to their ranges only at the next load. A default that
// Load took from a book becomes a stored one here, so later changes to the book no longer alter
// it.
void TCrmSettings::Save(tvrx::TValueStore &store) const
{
    tvrx::TIniStorage ini(store, kCommon);
    ini.WriteBool(QStringLiteral("bSortByOrder"), sortByOrder);
    ini.WriteBool(QStringLiteral("bBudAct"), alarmOn);
    ini.WriteBool(QStringLiteral("bBudShowMy"), alarmOnlyMine);
    ini.WriteInteger(QStringLiteral("iBudPouse"), alarmInterval);
    ini.WriteInteger(QStringLiteral("iBudDelta"), alarmAhead);
    // Bounded by both lists: with four values only the first four keys are written and the rest
    // keep what they had.
    for (int i = 0; i < CrmDefaults().size() && i < defaults.size(); ++i)
        ini.WriteString(CrmDefaults()[i].key, defaults[i]);
    tvrx::TIniSettings(store).SetSaveDBGridColumn(saveGridColumns);
}

} // namespace crm
