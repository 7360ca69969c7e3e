/*
 * Builds one predicate from the checked menu items, and a row must pass every test that applies to
 * it: the first failing test rejects it. The text tests compare through one helper that ignores
 * case and outer blanks. The kind argument is 0 for documents, 1 for payments and 2 for accounting
 * rows, and decides which tests are skipped.
 */
#include "tvrx_cs/reports/vatbook/model/VatBookFilter.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include <array>

namespace tvrx {

namespace {

QString vatFilterText(const QString &s)
{
    return s.trimmed().toUpper();
}

// Exact wins when both flags are set. With neither, the filter may stand anywhere in the value, so
// an empty one matches every row.
bool vatFilterMatch(const QString &value, const QString &filter, bool exact, bool prefix = false)
{
    const QString v = vatFilterText(value), f = vatFilterText(filter);
    if (exact)
        return v == f;
    if (prefix)
        return v.startsWith(f);
    return v.contains(f);
}

} // namespace

std::function<bool(int kind, const TVatBookFilterRow &row)> VatBookDocumentFilter(const IFilterMenu &menu,
                                                                                const TOtborValues &values)
{
    const auto on = [&menu](const char *name) { return menu.IsChecked(QString::fromLatin1(name)); };
    // The flag pairs: first item, second item, whether payments and
    // accounting rows are tested too.
    struct Pair {
        const char *first, *second;
        bool payments, accounting;
        bool TVatBookFilterRow::*flag;
    };
    static const std::array<Pair, 6> pairs{{{"N80", "N81", false, false, &TVatBookFilterRow::paid},
                                            {"N83", "N84", false, false, &TVatBookFilterRow::returned},
                                            {"N86", "N87", true, false, &TVatBookFilterRow::counted},
                                            {"NOtm", "NotOtm", true, false, &TVatBookFilterRow::marked},
                                            {"N89", "N90", true, true, &TVatBookFilterRow::cashless},
                                            {"N92", "N93", true, false, &TVatBookFilterRow::currency}}};
    // Each item tested below must be listed here or in the pairs: checked alone, an unlisted one
    // would give the empty function and filter nothing.
    bool any = false;
    for (const char *item : {"N38", "N39", "Nvidoper", "N40", "N41", "nmyorg"})
        any = any || on(item);
    for (const Pair &p : pairs)
        any = any || on(p.first) || on(p.second);
    if (!any)
        return {};
    // The menu and the values are held by reference and read again for each row, so later changes
    // in them reach an existing filter.
    return [&values, on](int kind, const TVatBookFilterRow &r) {
        if (on("N38")) {
            bool ok;
            // A blank name or code is left out here because it would match every row; with both
            // blank, no row passes.
            if (!values.OrgExact) {
                ok = (!values.OrgName.trimmed().isEmpty() && vatFilterMatch(r.name, values.OrgName, false))
                     || (!values.OrgCode.trimmed().isEmpty() && vatFilterMatch(r.code, values.OrgCode, false));
            } else {
                const QString name = vatFilterText(values.OrgName);
                // A name longer than 15 characters is sought by its first 15 anywhere in the row's
                // name; a shorter one must be equal. An equal code is enough by itself.
                ok = (name.size() > 15 ? vatFilterText(r.name).contains(name.left(15)) : vatFilterText(r.name) == name)
                     || vatFilterText(r.code) == vatFilterText(values.OrgCode);
            }
            if (!ok)
                return false;
        }
        if (on("N39") && !vatFilterMatch(r.contract, values.Contract, values.ContractExact, values.ContractPrefix))
            return false;
        // OpKindExcept reverses the test: when false, rows that do not match are dropped; when
        // true, those that match.
        if (kind != 2 && on("Nvidoper")
            && vatFilterMatch(r.operation, values.OpKind, values.OpKindExact) == values.OpKindExcept)
            return false;
        if (on("N40") && (r.sum < values.SumFrom || r.sum > values.SumTo))
            return false;
        if (kind != 2 && on("N41") && !vatFilterMatch(r.source, values.InfoSource, values.InfoSourceExact))
            return false;
        if (on("nmyorg") && vatFilterText(r.myOrg) != vatFilterText(values.MyOrgCode))
            return false;
        for (const Pair &p : pairs) {
            if (!(on(p.first) || on(p.second)))
                continue;
            if ((kind == 1 && !p.payments) || (kind == 2 && !p.accounting))
                continue;
            // With both items checked the second decides. For a document N89 wants cashless true
            // and N90 false; for a payment N89 wants false and N90 true.
            const bool second = on(p.second);
            bool want = !second;
            // Cash and cashless: payments and accounting rows have the
            // opposite sense.
            if (p.flag == &TVatBookFilterRow::cashless && kind != 0)
                want = second;
            if (r.*(p.flag) != want)
                return false;
        }
        return true;
    };
}

} // namespace tvrx
