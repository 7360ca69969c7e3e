#pragma once
// The four-digit calculation code of a warehouse's accounting prices
// (SCLAD_R.N_2), as the warehouse settings list shows it. Digits from 1:
// 2 taxes and the sliding method, 3 the revaluation period, 4 the method.

#include <QString>
#include <QVariant>

namespace tvrx {

struct TAccountingCode {
    QString code;      // "1103" for a value below 1000 or null
    QString method;    // "Метод", at most 14 characters
    QString period;    // "Период"
    bool taxes = false; // "Налоги"
    bool sliding = false;
};

TAccountingCode DecodeAccountingCode(const QVariant &n2);

} // namespace tvrx
