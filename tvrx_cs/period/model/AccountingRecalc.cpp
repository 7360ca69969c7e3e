/*
 * Drives I_UCHET_TOVAR batch by batch, passing each call's new_art back as the next call's art
 * until none is returned. Between batches the hooks can cancel the run, answer a question about a
 * problem article and receive progress. The shared presets are a single static object, but a run
 * uses only the settings passed to it.
 */
#include "tvrx_cs/period/model/AccountingRecalc.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <cmath>

namespace tvrx {

TAccountingPresets &AccountingPresets()
{
    static TAccountingPresets presets;
    return presets;
}

// Methods 3 and 4 allow only the group; method 5 allows taxes but no group.
TMethodRules MethodRules(int method)
{
    TMethodRules r;
    r.period = method == 1 || method == 2;
    r.taxes = method == 0 || method == 1 || method == 2 || method == 5;
    r.group = method != 5;
    return r;
}

QString RecalcProblemText(int method, const QString &article, const QString &problemDate)
{
    QString reason;
    // Only month and year are compared: "00.00.0000" yields ".00.0000" from position 2, whatever
    // the day.
    if (method == 5)
        reason = problemDate.mid(2, 8) == QStringLiteral(".00.0000")
            ? QStringLiteral(": несоответствие начальных данных по партиям справочнику товаров")
            : QStringLiteral(": не указана партия в приходе от ") + problemDate;
    else
        reason = QStringLiteral(": отрицательный остаток на ") + problemDate;
    return QStringLiteral("Арт.") + article + reason + QStringLiteral(". Прервать расчет?");
}

TRecalcOutcome RunAccountingRecalc(mrl::db::Database db, const TAccountingPresets &presets, const TRecalcHooks &hooks)
{
    const QVariant noText(QMetaType(QMetaType::QString));
    mrl::db::Params params{
        {"id_sclad", presets.warehouse},
        {"n_group", presets.group > 0 ? QVariant(presets.group) : QVariant()},
        {"uchet_rsc", presets.method},
        {"period_rsc", presets.period},
        {"uch_nal", presets.taxes},
        {"usredn", false},
        {"Slide", presets.sliding},
        {"art", noText},
    };
    TRecalcOutcome out;
    mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_UCHET_TOVAR"), params);
    ++out.calls;
    out.total = r.output(QStringLiteral("n_tot")).toInt();
    bool askAll = false;
    // Holds r by reference, so it checks the latest batch each time. Without an ask hook the run
    // goes on.
    const auto goOn = [&] {
        const QVariant problem = r.output(QStringLiteral("otr_date"));
        if (problem.isNull() || problem.toString().isEmpty() || askAll)
            return true;
        const TProblemAnswer a =
            hooks.ask ? hooks.ask(RecalcProblemText(presets.method, r.output(QStringLiteral("art")).toString(),
                                                    problem.toString()))
                      : TProblemAnswer::GoOn;
        if (a == TProblemAnswer::All)
            askAll = true;
        return a != TProblemAnswer::Stop;
    };
    for (;;) {
        // Counted before the exits below, so the last or a cancelled batch is still included.
        out.processed += r.output(QStringLiteral("n_cur")).toInt();
        const QVariant next = r.output(QStringLiteral("new_art"));
        if (next.isNull() || next.toString().isEmpty())
            break;
        if (hooks.running && !hooks.running()) {
            out.stopped = true;
            break;
        }
        if (!goOn()) {
            out.stopped = true;
            break;
        }
        // With a total of 300, processed counts of 100 and 200 give 33 and 67 per cent, so the
        // second advance is 34. It is never negative.
        const int percent = out.total > 0 ? int(std::lround(out.processed * 100.0 / out.total)) : 0;
        const int advance = percent > out.percent ? percent - out.percent : 0;
        out.percent += advance;
        if (hooks.progress)
            hooks.progress(r.output(QStringLiteral("art")).toString(), r.output(QStringLiteral("n_cur")).toInt(),
                           out.processed, advance);
        params.insert(QStringLiteral("art"), next);
        r = mrl::db::callProcedure(db, QStringLiteral("I_UCHET_TOVAR"), params);
        ++out.calls;
    }
    return out;
}

} // namespace tvrx
