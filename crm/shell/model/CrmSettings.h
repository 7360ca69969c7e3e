#pragma once
// "Настройки программы" without its window: the values of the three pages,
// read from and written to the value store, and the default values new
// records take, each from a book of the fixed list.

#include "client/IniStorage.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace crm {

// A default of section "Common" and the book whose values it takes.
struct TCrmDefault {
    QString key;     // "defVid" ...
    QString caption; // the drop-down's caption
    QString table;
    QString column;
    bool emptyFirst; // the currency may be left empty
    // The book's own order column: its first value there is the fallback
    // (else the least value).
    QString order = {};
};
const QList<TCrmDefault> &CrmDefaults();

// The stored default, or when none the book's first value (by its order
// column where it has one, ties and unordered values after by name); a book without
// values raises mrl::Error (the currency has no fallback: its key alone).
QString CrmDefaultValue(mrl::db::Database db, tvrx::TValueStore &store, const TCrmDefault &d);
// The drop-down's entries: the book's distinct values, ordered.
QStringList CrmDefaultChoices(mrl::db::Database db, const TCrmDefault &d);

// The alarm clock's settings of section "Common": a stored interval or
// look-ahead that is no number keeps its default, one out of range is held
// to 0-100 minutes and 0-10 hours.
struct TAlarmSettings {
    bool on = true;        // bBudAct
    bool onlyMine = true;  // bBudShowMy
    int interval = 5;      // iBudPouse, minutes; 0 stops the ticks
    int ahead = 0;         // iBudDelta, hours
    static TAlarmSettings Load(tvrx::TValueStore &store);
};

struct TCrmSettings {
    bool sortByOrder = false;
    bool alarmOn = true;
    bool alarmOnlyMine = true;
    int alarmInterval = 5; // minutes, from 0
    int alarmAhead = 0;    // hours, 0 to 10
    bool saveGridColumns = false;
    QStringList defaults; // by CrmDefaults()

    static TCrmSettings Load(mrl::db::Database db, tvrx::TValueStore &store);
    void Save(tvrx::TValueStore &store) const;
};

} // namespace crm
