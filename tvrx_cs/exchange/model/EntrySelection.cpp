/*
 * Turns the filter state of the registers into SELECT texts for goods documents, their lines and
 * payments. The mode decides whether the document and line statements, the payment statement or
 * both are built; group mode builds both with page 0. Each whereClause call is handed the same
 * s.params, so the statements of one selection share a single parameter set.
 */
#include "tvrx_cs/exchange/model/EntrySelection.h"

#include "tvrx_cs/core/model/FilterMenu.h"

#include "platform/db/Dialect.h"

namespace tvrx::exchange {

bool EntryGoodsFilterOn(const IFilterMenu &menu)
{
    for (const char *item : {"N44", "NPostav", "notbnazntov"})
        if (menu.IsChecked(QLatin1String(item)))
            return true;
    return false;
}

TEntrySelection BuildEntrySelection(const TEntrySelectionInputs &in, TEntryMode mode, int page)
{
    TEntrySelection s;
    // A missing menu counts as no goods filter.
    s.goodsFilterOn = in.documents.menu && EntryGoodsFilterOn(*in.documents.menu);
    const bool group = mode == EntryModeGroup;
    if (group || mode == EntryModeDocRegister) {
        const int docPage = group ? 0 : page;
        const mrl::db::SqlFilter docs = BuildDocRegisterFilterSQL(in.documents, docPage, 10);
        const QString from = QStringLiteral(" FROM SCL_NAKL scl_nakl") + docs.joinText()
                             + docs.whereClause(*in.documents.dialect, s.params);
        s.documents = QStringLiteral("SELECT scl_nakl.*") + from + docs.orderClause();
        const QString order = QStringLiteral(" ORDER BY scl_move.NAME_PREDM, scl_move.RECNO");
        if (docPage == 4) {
            // The journal has no kind of assembly lines: the lines of the
            // assemblies selected.
            s.lines = QStringLiteral("SELECT scl_move.* FROM SCL_MOVE scl_move WHERE scl_move.UNICUM_NUM IN"
                                     " (SELECT scl_nakl.UNICUM_NUM")
                      + from + QLatin1Char(')') + order;
        } else {
            // Maps register pages to journal kinds, which differ in order: page 2 takes kind 3 and
            // page 3 takes kind 2. Page 4 never gets here, so the page must lie between 0 and 3.
            static const int journalKind[] = {0, 1, 3, 2};
            TJournalFilterOptions o;
            o.docKind = journalKind[docPage];
            const TJournalFilter lines = BuildJournalFilterSQL(in.journal, o);
            s.lines = QStringLiteral("SELECT scl_move.* FROM SCL_MOVE scl_move") + lines.sql.joinText()
                      + lines.sql.whereClause(*in.journal.dialect, s.params) + order;
        }
    }
    if (group || mode == EntryModePayRegister) {
        const int payPage = group ? 0 : page;
        // The page's kind: receipt or expense, cash or bank.
        SqlCondition kind;
        // Pages 1 to 3 require NOT_NAL false, 4 to 6 true; 3 and 6 leave TYPE_POR open. Page 5
        // gives TYPE_POR false with NOT_NAL true, page 0 adds no condition.
        if (payPage >= 1 && payPage <= 6) {
            const bool bank = payPage >= 4;
            if (payPage != 3 && payPage != 6)
                kind.add(SqlCondition::equals(QStringLiteral("scl_plat.TYPE_POR"), payPage == 1 || payPage == 4,
                                              QStringLiteral("Sl_Kass")));
            kind.add(SqlCondition::equals(QStringLiteral("scl_plat.NOT_NAL"), bank, QStringLiteral("Sl_Nal")));
        }
        const mrl::db::SqlFilter pays =
            BuildPaymentRegisterFilterSQL(in.payments, payPage, 255, TPaymentPeriod::Period, kind);
        s.payments = QStringLiteral("SELECT scl_plat.* FROM SCL_PLAT scl_plat") + pays.joinText()
                     + pays.whereClause(*in.payments.dialect, s.params);
    }
    return s;
}

} // namespace tvrx::exchange
