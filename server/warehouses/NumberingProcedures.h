#pragma once
// Document numbering by warehouse: the counters from which numbering goes
// on (table SCL_NUMCOUNTER) and the list of accounting and numbering
// settings of the warehouses.
//
//   I_SET_LAST_NUMBER (@type_doc, @neuch, @my_org, @number, @id_sclad, @mode)
//     mode 1: numbering goes on from @number (the counter's next number);
//     2: the counter goes, numbering by the largest number again; 0: the
//     counter's next number as the first column of one row (no row when
//     there is none). Bit 11 of N_5 (2048) of the warehouse (every warehouse
//     for @id_sclad 0) tells whether it has a counter.
//   I_GET_UCHET (@order): one row per warehouse (0) or per accounting group
//     (1, a warehouse without a group on its own row): ID_SCLAD, NAME_SCLAD,
//     N_4, N_2, N_5, N_5_ALL.
//
// A counter is named by the document kind letter ("Р", "С", "П", "Б"), the
// series ("U" accounted, "N" non-accounted, " " none), the own organisation
// ("" when numbering is not separate by organisation) and the warehouse (0
// for the common numbering of all warehouses).

#include <QString>

#include <functional>
#include <optional>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

struct NumberCounterKey {
    QString typeDoc;
    QString neuch;
    QString myOrg;
    int warehouse = 0;
};

// The counter a new document of Kind in Warehouse draws its number from, as
// the warehouse's numbering flags (SCLAD_R.N_5) name it: series " " for a
// kind without separate numbering of non-accounted documents, else "U" or
// "N" by Accounted; the own organisation MyOrg when numbering is separate by
// organisation; warehouse 0 under the common numbering of all warehouses.
NumberCounterKey NumberingScope(mrl::db::Database db, const QString &kind, int warehouse, bool accounted,
                                const QString &myOrg);
// The scope as one text, for the unique key of issued numbers and for the
// lock of a scope numbered by its largest number.
QString NumberingScopeText(const NumberCounterKey &key);

// Numbers of a counter already held by documents that are skipped before
// the counter is refused.
inline constexpr int kMaxSkippedNumbers = 1000;

// The next number of the counter, taken inside the caller's transaction
// (the document save): a number Taken says is held is skipped (at most
// kMaxSkippedNumbers, else mrl::Error), the counter goes on after the number
// given and its row stays locked until that transaction ends. None when the
// scope is not numbered by counter.
std::optional<int> TakeCounterNumber(mrl::db::Database db, const NumberCounterKey &key,
                                     const std::function<bool(int)> &taken = {});
// Whether the scope has a counter row (read without a lock: a save asks it
// before it takes the scope's numbers, and a counter set up meanwhile
// serves the saves after it).
bool HasNumberCounter(mrl::db::Database db, const NumberCounterKey &key);

// Also I_SET_NUMBERING (NumberingPlan.h).
void RegisterNumberingProcedures(ProcedureRegistry &registry);

} // namespace srv
