/*
 * Takes additional costs back out of a page's line prices and, after a save, settles the cost
 * settings and cost documents of the stored receipt. The page's TIncludedCosts carries the state
 * between calls: savedMarkups and the included flag decide whether the guard asks, and
 * accountingState 2 lets the save offer the invoices. The pending settings key is shared by the
 * whole program instead.
 */
#include "tvrx_cs/documents/model/IncludedCosts.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "tvrx_cs/core/model/ProgramFlags.h"

#include "server/documents/AdditionalCosts.h"

#include "platform/data/DataSet.h"
#include "platform/db/Procedure.h"

namespace tvrx {

mrl::db::Params TCostInvoiceCall::ParamsFor(int doc) const
{
    // Names and amounts are numbered from 1, name1 to name7. Rows beyond the end of a list go in
    // as empty text or 0, so the call has its full set of parameters.
    mrl::db::Params p{{"unicum_num", doc}};
    for (int k = 0; k < 7; ++k) {
        p.insert(QStringLiteral("name%1").arg(k + 1), names.value(k));
        p.insert(QStringLiteral("rub%1").arg(k + 1), rub.value(k));
        p.insert(QStringLiteral("val%1").arg(k + 1), val.value(k));
    }
    return p;
}

void RestoreInitialMarkups(TDocEntryModel &entry, int page, bool clearPP3)
{
    TIncludedCosts &costs = entry.doc.state(page).Costs;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    costs.included = false;
    const bool keepPP3 = !entry.settings.windowText(QStringLiteral("ContrPar3")).trimmed().isEmpty();
    {
        TScopedFlag noTotals(entry.doc.TotalsEnabled, false);
        TScopedFlag own(entry.doc.UpdatingLine, false);
        int i = 0;
        // Mark-ups are matched to lines by position alone, so lines must not be added, removed or
        // reordered while they are kept. With three lines and two saved values the third line is
        // left untouched.
        for (lines.first(); !lines.eof() && i < costs.savedMarkups.size(); lines.next(), ++i) {
            lines.edit();
            lines.fieldByName("Nacenka").setValue(costs.savedMarkups.at(i));
            if (clearPP3 && !keepPP3)
                WriteLineFieldIfAny(lines, "PP3", 0.0);
            lines.post();
        }
        lines.first();
    }
    // Called after the block above, once its scoped flags have ended, so the totals are computed
    // once for all the lines.
    if (entry.recalcTotals)
        entry.recalcTotals(page);
}

void RestoreInitialPrices(TDocEntryModel &entry, int page, bool clearPP3)
{
    // The mark-ups must be written back before the list is cleared, as they are read from it.
    RestoreInitialMarkups(entry, page, clearPP3);
    entry.doc.state(page).Costs.savedMarkups.clear();
}

int AskRestoreInitialPrices(TDocEntryModel &entry, int page)
{
    const int a = AskEntry({QString::fromUtf8(kRestorePricesText), TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
    if (a == AnswerYes)
        RestoreInitialPrices(entry, page, true);
    // An answer other than Yes or No counts as Cancel.
    return a == AnswerYes || a == AnswerNo ? a : AnswerCancel;
}

bool CostsIncludedGuard(TDocEntryModel &entry, int page)
{
    TIncludedCosts &costs = entry.doc.state(page).Costs;
    if (costs.savedMarkups.isEmpty() || !costs.included)
        return true;
    const int a = AskRestoreInitialPrices(entry, page);
    // The saved mark-ups stay in the list, but with the flag down later edits pass without the
    // question.
    if (a == AnswerNo)
        costs.included = false;
    return a != AnswerCancel;
}

QString &PendingCostSettingsKey()
{
    static QString key;
    return key;
}

void CheckAdditionalCostsSetup(mrl::db::Database db, int doc, bool quiet)
{
    QString &pending = PendingCostSettingsKey();
    if (pending.isEmpty()) {
        if (!quiet)
            InformEntry(QString::fromUtf8(kCheckCostSetupText));
        return;
    }
    // The pending key is kept for a later save that has a document number.
    if (doc <= 0)
        return;
    if (const std::optional<QString> key = srv::DocCreateDateKey(db, doc); key && *key != pending)
        srv::ChangeDocCostSettingsKey(db, pending, *key);
    // Dropped even when no rename was needed; an error in the rename leaves it pending.
    pending.clear();
}

void MakeCostInvoicesAfterSave(mrl::db::Database &db, TDocEntryModel &entry, int page, int doc)
{
    TIncludedCosts &c = entry.doc.state(page).Costs;
    if (page != PageIncoming || c.accountingState != 2 || doc <= 0) {
        CheckAdditionalCostsSetup(db, doc, true);
        return;
    }
    // With DR2Nakl off the question is not asked. Off or refused, the state drops from 2 to 1, so
    // the next save does not offer the invoices again.
    if (!entry.settings.windowBool(QStringLiteral("DR2Nakl")) ||
        AskEntry({QStringLiteral("Создать накладные по дополнительным расходам?"), TPromptKind::Confirmation,
                  {AnswerYes, AnswerNo}}) != AnswerYes) {
        c.accountingState = 1;
        CheckAdditionalCostsSetup(db, doc, true);
        return;
    }
    CheckAdditionalCostsSetup(db, doc, !ProgramFlags().additionalCosts);
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_DOP_RASH"), c.invoices.ParamsFor(doc));
    // Set only after the call has returned, so an error leaves the state at 2.
    c.accountingState = 1;
    if (const int deleted = r.output(QStringLiteral("deleted")).toInt(); deleted > 0)
        InformEntry(QStringLiteral("Удалено старых документов доп.расходов: %1").arg(deleted));
    // Counts the rows whose first column is positive: 120, 0 and 121 make 2.
    int made = 0;
    if (!r.resultSets.empty())
        for (const QVariantList &row : r.resultSet().rows)
            made += row.value(0).toInt() > 0 ? 1 : 0;
    InformEntry(made > 0 ? QStringLiteral("Создано новых документов доп. расходов: %1").arg(made)
                         : QStringLiteral("Дополнительных накладных нет"));
}

} // namespace tvrx
