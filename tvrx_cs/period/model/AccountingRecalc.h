#pragma once
// The accounting-price recalculation of a warehouse: the settings the
// caller hands over (and gets back after the dialog), which choices each
// method allows, and the run of I_UCHET_TOVAR batch after batch with its
// questions about problem articles.

#include <QString>

#include <functional>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TAccountingPresets {
    int warehouse = 0;
    int method = 3;     // 0 average … 5 direct by lots
    int period = 0;     // 0 none, 1 year, 2 month, 3 quarter
    bool taxes = false;
    bool sliding = false;
    int group = -1;     // accounting group, -1 for none
};

// The values kept from one call to the next.
TAccountingPresets &AccountingPresets();

struct TMethodRules {
    bool period = false; // the revaluation period may be chosen
    bool taxes = false;
    bool group = true;   // false: the group is emptied and cannot be typed
};
TMethodRules MethodRules(int method);

// The question about a problem article (@art, @otr_date of the procedure).
QString RecalcProblemText(int method, const QString &article, const QString &problemDate);

enum class TProblemAnswer { Stop, GoOn, All };

struct TRecalcHooks {
    // False once the user has cancelled: the run ends after the current batch.
    std::function<bool()> running;
    std::function<TProblemAnswer(const QString &text)> ask;
    // After each batch: the article it began with, its count, the processed
    // count and the per cent the gauge advances by (0 when it stays).
    std::function<void(const QString &article, int batch, int processed, int advance)> progress;
};

struct TRecalcOutcome {
    int total = 0;
    int processed = 0;
    int calls = 0;
    int percent = 0;      // the gauge at the end
    bool stopped = false; // by a question or the cancel button
};

// Runs the recalculation for Presets on Db, one procedure call (and
// transaction) per batch; a failing call raises its error, the batches
// before it stay.
TRecalcOutcome RunAccountingRecalc(mrl::db::Database db, const TAccountingPresets &presets,
                                   const TRecalcHooks &hooks);

} // namespace tvrx
