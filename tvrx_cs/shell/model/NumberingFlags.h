#pragma once
// Document numbering flags of a warehouse (SCLAD_R.N_5):
//   bits 0..3  separate numbering of non-accounted assembly invoices (1),
//              bills (2), outgoing (4) and incoming invoices (8)
//   bit 4      separate numbering per own organisation (16)
//   bits 5..9  with bit 10: the five flags above, common to all warehouses
//   bit 10     one numbering for all warehouses (1024)
//   bit 11     numbering by counter (2048), and any higher bits: kept as
//              they are whenever the flags are rewritten.

#include "server/warehouses/NumberingPlan.h"

#include <QList>
#include <QString>

namespace tvrx {

inline constexpr int NumberingCommon = srv::NumberingCommonFlag;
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

// The plan of the writes is the procedure's (I_SET_NUMBERING).
using srv::PlanNumberingWrites;
using srv::TNumberingRow;
using srv::TNumberingWrite;

} // namespace tvrx
