/*
 * Fetches the closing debt of an organisation and keeps the state of the dialog that shows it.
 * DebtOnlyParams and GetOrgDebt fill their arguments through the same helper, so both start from
 * identical input. The dialog model never touches the database: it calls the given source in the
 * constructor and once more on the first Summary(), and Close() merges the latest answer into a
 * copy of the arguments.
 */
#include "tvrx_cs/dialogs/model/OrgDebt.h"

#include "tvrx_cs/dialogs/model/DebtHistory.h"

namespace tvrx {

namespace {

void debtOnlyCall(const TOrgDebtQuery &q, TDebtHistoryArgs &args, TDebtHistoryContext &context)
{
    args.orgCode = q.orgCode;
    args.date1 = q.date;
    args.debtOnly = true;
    args.allWarehouses = q.allWarehouses;
    args.showOffsets = q.showOffsets;
    // The warehouse flag goes into the arguments and the context alike; the two must agree.
    context.allChosen = q.allWarehouses;
    context.chosen = q.warehouses;
    context.manyDoc = q.manyDoc;
}

} // namespace

mrl::db::Params DebtOnlyParams(const TOrgDebtQuery &q)
{
    TDebtHistoryArgs args;
    TDebtHistoryContext context;
    debtOnlyCall(q, args, context);
    return DebtHistoryParams(args, context);
}

TOrgDebt2 GetOrgDebt(mrl::db::Database db, const TOrgDebtQuery &query)
{
    TDebtHistoryArgs args;
    TDebtHistoryContext context;
    debtOnlyCall(query, args, context);
    const TDebtOnlyAnswer a = LoadDebtOnly(db, args, context);
    TOrgDebt2 d;
    d.rub = a.rub;
    d.val = a.val;
    d.currency = a.currency;
    d.credit = a.credit.toDouble();
    d.bank = a.bank.toDouble();
    return d;
}

TOrgDebtDialogModel::TOrgDebtDialogModel(const TOrgDebtArgs &args, std::function<TOrgDebt2(bool)> debt, bool orderForms)
    : m_args(args), m_source(std::move(debt))
{
    m_caption = QStringLiteral("Долг орг.") + args.name;
    m_date = QDate::fromString(args.dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!m_date.isValid())
        m_date = QDate::currentDate();
    // The source receives only the warehouse flag, so the date parsed above is not passed to it.
    m_debt = m_source(orderForms);
    // Set once from the first answer; Summary() replaces m_debt but leaves both flags. An existing
    // credit mark keeps its box enabled even at credit 0, so it can be taken off.
    m_creditEnabled = args.marksEditable && (args.creditMarked || m_debt.credit > 0);
    m_bankEnabled = args.marksEditable && m_debt.bank > 0;
}

void TOrgDebtDialogModel::Summary()
{
    // A second call would put the prefix before the caption twice and ask the source again.
    if (m_summary)
        return;
    m_caption = QStringLiteral("Сводный ") + m_caption;
    m_debt = m_source(true);
    m_summary = true;
}

TOrgDebtArgs TOrgDebtDialogModel::Close(bool creditMarked, bool bankMarked, bool showOverdue,
                                        const QString &overdueCurrency) const
{
    TOrgDebtArgs a = m_args;
    a.creditMarked = creditMarked;
    a.bankMarked = bankMarked;
    a.credit = m_debt.credit;
    a.showOverdue = showOverdue;
    a.overdueCurrency = overdueCurrency;
    a.bankAmount = m_debt.bank;
    a.summary = m_summary;
    return a;
}

QString OverdueLine(const QString &debtText)
{
    // "A\rB" gives "A"; a text that begins with the return gives an empty line.
    const qsizetype cr = debtText.indexOf(u'\r');
    return cr < 0 ? QString() : debtText.left(cr);
}

} // namespace tvrx
