#include "tvrx_cs/dialogs/model/OrgDebt.h"

#include "platform/db/Procedure.h"

namespace tvrx {

mrl::db::Params DebtOnlyParams(const TOrgDebtQuery &q)
{
    // The debt at the end of the day is the debt before the next one.
    const QString day = q.date.addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
    mrl::db::Params p{{"@S_ID", QVariant()},
                      {"@ids", QVariant()},
                      {"@date1", day},
                      {"@date2", day},
                      {"@org", q.orgCode},
                      {"@dolg_only", true},
                      {"@mode_multi", q.modeMulti},
                      {"@show_zv", q.showOffsets}};
    if (!q.allWarehouses) {
        if (q.warehouses.size() == 1) {
            p.insert(QStringLiteral("@S_ID"), q.warehouses.first());
        } else {
            QVariantList ids;
            for (int id : q.warehouses)
                ids << id;
            p.insert(QStringLiteral("@ids"), ids);
        }
    }
    return p;
}

TOrgDebt2 GetOrgDebt(mrl::db::Database db, const TOrgDebtQuery &query)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_DOLG_HIS"), DebtOnlyParams(query));
    auto out = [&r](const char *name) { return r.output(QString::fromLatin1(name)); };
    TOrgDebt2 d;
    d.rub = out("@dolg_rub").toDouble();
    d.val = out("@dolg_val").toDouble();
    d.currency = out("@cod_dolg").toString().left(4);
    d.credit = out("@credit").toDouble();
    d.bank = out("@bank").toDouble();
    return d;
}

TOrgDebtDialogModel::TOrgDebtDialogModel(const TOrgDebtArgs &args, std::function<TOrgDebt2(bool)> debt, bool orderForms)
    : m_args(args), m_source(std::move(debt))
{
    m_caption = QStringLiteral("Долг орг.") + args.name;
    m_date = QDate::fromString(args.dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!m_date.isValid())
        m_date = QDate::currentDate();
    m_debt = m_source(orderForms);
    m_creditEnabled = args.marksEditable && (args.creditMarked || m_debt.credit > 0);
    m_bankEnabled = args.marksEditable && m_debt.bank > 0;
}

void TOrgDebtDialogModel::Summary()
{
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
    const qsizetype cr = debtText.indexOf(u'\r');
    return cr < 0 ? QString() : debtText.left(cr);
}

} // namespace tvrx
