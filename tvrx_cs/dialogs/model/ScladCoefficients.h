#pragma once
// The five distribution coefficients of every warehouse (one per
// department) and their column totals, read and changed for the window
// "распределение по складам".

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace tvrx {

inline constexpr int kScladCoeffCount = 5;

struct TScladCoeffRow {
    int id = 0;
    QString name;
    std::array<QVariant, kScladCoeffCount> coeff; // N_6 .. N_10, NULL kept
};

struct TScladCoefficients {
    QList<TScladCoeffRow> rows;
    std::array<double, kScladCoeffCount> totals{}; // NULL counts as 0
};

TScladCoefficients ReadScladCoefficients(mrl::db::Database db);
// Through I_SET_SCLAD_COEFF: the server refuses a login denied CorrStCoef.
void SaveScladCoefficients(mrl::db::Database db, const TScladCoeffRow &row);
// A coefficient typed in a cell: empty clears it; false for a text that is
// no number (comma or point as the decimal separator).
bool ParseScladCoefficient(const QString &text, QVariant &value);

} // namespace tvrx
