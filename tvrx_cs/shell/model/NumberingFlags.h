#pragma once
// Document numbering flags of a warehouse (SCLAD_R.N_5):
//   bits 0..3  separate numbering of non-accounted assembly invoices (1),
//              bills (2), outgoing (4) and incoming invoices (8)
//   bit 4      separate numbering per own organisation (16)
//   bits 5..9  with bit 10: the five flags above, common to all warehouses
//   bit 10     one numbering for all warehouses (1024)
//   bit 11     numbering by counter (2048), and any higher bits: kept as
//              they are whenever the flags are rewritten.

#include <QList>
#include <QString>

namespace tvrx {

inline constexpr int NumberingCommon = 1024;
inline constexpr int NumberingByCounter = 2048;

struct TNumberingFlags {
    bool incoming = false; // "Приходных накл."
    bool outgoing = false; // "Расходных накл."
    bool bills = false;    // "Счетов"
    bool assembly = false; // "Накладных сборки"
    bool byOrganisation = false; // "Раздельная нумерация по организациям"
    bool common = false;         // "Общая нумерация по всем складам"
    bool operator==(const TNumberingFlags &) const = default;
};

// What the numbering dialog shows for N_5.
TNumberingFlags DecodeNumberingFlags(int n5);
// The value the numbering dialog produces (bits 0..10).
int EncodeNumberingFlags(const TNumberingFlags &flags);

// The list's columns: "Нумер.неучит" (letters П, Р, С, Б), "По орг.", "Счетчик".
QString NonAccountedLetters(int n5);
bool SeparateByOrganisation(int n5);
bool NumbersByCounter(int n5);

struct TNumberingRow {
    int warehouse = 0;
    int n5 = 0;
    bool marked = false;
};
struct TNumberingWrite {
    int warehouse = 0;
    int n5 = 0;
    bool operator==(const TNumberingWrite &) const = default;
};
// The writes that give Rows the new value of the dialog: with common
// numbering every row keeps its own five low flags under the common ones;
// otherwise the marked rows and the rows still numbered in common take the
// value. Each row keeps its bits 11 and up.
QList<TNumberingWrite> PlanNumberingWrites(const QList<TNumberingRow> &rows, int newValue);

} // namespace tvrx
