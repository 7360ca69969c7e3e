/*
 * Finds proformas with an unpaid rest and keeps one payment with its proforma links in memory
 * until a save. Edits change the payment data and the link list and set the modified flag; removed
 * links are just marked, so a save can still tell the database about them. WriteChanges compares
 * each link with its stored state and sends the differences with the payment in one procedure
 * call. AfterSave then makes the saved links the new baseline, so it has to follow a successful
 * write.
 */
#include "orders/logistics/model/PaymentDocument.h"

#include "orders/logistics/model/ProformaFigures.h"
#include "orders/logistics/model/ProformaRegister.h"
#include "server/ParamDates.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace orders {

using mrl::Fixed4;

QList<TPayableProforma> PayableProformas(mrl::db::Database db, qint64 supplier, const QString &currency)
{
    mrl::db::Query q(db);
    // The LEFT JOIN keeps proformas without payments, whose paid sum COALESCE turns into 0. The
    // surcharge counts as part of the debt: with a sum of 500 and a surcharge of 20, 519 paid
    // still lists the proforma and 520 drops it.
    q.exec(QStringLiteral("SELECT pf_id, pf_sum + pf_surcharge, COALESCE(SUM(spp_sum), 0), pf_snomer, pf_dopnomer, pf_date"
                          " FROM scm_proforma LEFT JOIN scm_pfpayment ON pf_id = spp_pf_id"
                          " WHERE pf_supplier = :s AND pf_cod_valut = :v"
                          " GROUP BY pf_id, pf_sum, pf_surcharge, pf_snomer, pf_dopnomer, pf_date"
                          " HAVING COALESCE(SUM(spp_sum), 0) < pf_sum + pf_surcharge ORDER BY pf_id"),
           {{"s", supplier}, {"v", currency.trimmed()}});
    QList<TPayableProforma> list;
    while (q.next())
        list << TPayableProforma{q.value(0).toLongLong(), q.value(4).toLongLong(), q.value(3).toString(), srv::DateOfValue(q.value(5)),
                                 FixedOfColumn(q.value(1)), FixedOfColumn(q.value(2))};
    return list;
}

TdmEditPayment::TdmEditPayment(mrl::db::Database db) : TDefferedDataModule(std::move(db))
{
    SaveInOneProcedure = true;
}

void TdmEditPayment::NewPayment(bool defaultPayer)
{
    m_data = TPaymentData();
    m_data.date = QDate::currentDate();
    m_links.clear();
    if (defaultPayer) {
        auto setting = [&](const char *name) {
            return Db().scalar(QStringLiteral("SELECT VALUE_NASTR FROM scm_parametrs WHERE INSIDE_NAME_NASTR = :i"),
                               {{"i", QString::fromLatin1(name)}})
                .toString()
                .trimmed();
        };
        const QString own = setting("MyOrgCons");
        if (setting("USE_MYORG_PLAT") == QLatin1String("True") && !own.isEmpty()) {
            // A code without a partner row gives 0 here. The code itself is then kept in
            // payerCode, which WriteChanges accepts in place of a payer id and passes to the
            // procedure.
            m_data.payer = Db().scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", own}}).toLongLong();
            if (m_data.payer == 0)
                m_data.payerCode = own;
        }
    }
    SetModified(true);
}

void TdmEditPayment::EditPayment(const TPaymentListRow &row)
{
    // Filled by position, so the order must match the fields of TPaymentData; the empty braces
    // leave payerCode blank because the row already has a payer id.
    m_data = TPaymentData{row.id, row.payer, row.recipient, {}, row.date, row.sum, row.sum2, row.codValut, row.codValut2, row.snum,
                          row.inum, row.nal};
    m_links.clear();
    mrl::db::Query q(Db());
    q.exec(QStringLiteral("SELECT spp_pf_id, spp_sum FROM scm_pfpayment WHERE spp_spm_id = :m ORDER BY spp_pf_id"), {{"m", row.id}});
    while (q.next()) {
        const Fixed4 s = FixedOfColumn(q.value(1));
        // The sum is stored twice, as current and as saved, so a link nobody edits yields no
        // action on save.
        m_links << TPaymentLink{q.value(0).toLongLong(), s, s, true, false};
    }
    TDefferedDataModule::AfterSave();
}

void TdmEditPayment::SetSum(Fixed4 sum)
{
    // The comparison must come before sum is overwritten. With 500 and 500, a new sum of 600
    // changes both; with 500 and 450, the 450 stays.
    if (m_data.sum2 == m_data.sum)
        m_data.sum2 = sum;
    m_data.sum = sum;
    SetModified(true);
}

void TdmEditPayment::SetCodValut(const QString &code)
{
    if (m_data.codValut2 == m_data.codValut)
        m_data.codValut2 = code;
    m_data.codValut = code;
    SetModified(true);
}

// Returns positions in m_links, the ones SetLinkSum and DeleteLink take. They stay valid while
// links are marked deleted, but AfterSave removes those links and shifts the rest.
QList<int> TdmEditPayment::VisibleLinks() const
{
    QList<int> rows;
    for (int i = 0; i < m_links.size(); ++i)
        if (!m_links[i].deleted)
            rows << i;
    return rows;
}

Fixed4 TdmEditPayment::Linked() const
{
    Fixed4 total;
    for (const TPaymentLink &l : m_links)
        if (!l.deleted)
            total += l.sum;
    return total;
}

bool TdmEditPayment::AddLink(qint64 proforma, Fixed4 fullSum, Fixed4 paid)
{
    // A payment whose sum2 is still 0 is refused here too, since 0 linked already covers it.
    if (Linked() >= m_data.sum2) {
        if (OnMessage)
            OnMessage(QStringLiteral("Вся сумма израсходована"));
        return false;
    }
    for (TPaymentLink &l : m_links)
        if (l.proforma == proforma && !l.deleted) {
            if (OnMessage)
                OnMessage(QStringLiteral("Счет %1 уже привязан к платежу").arg(proforma));
            return false;
        }
    // For example, with sum2 500, 300 already linked, and a proforma of 350 with 100 paid, the
    // link gets the smaller of 200 and 250, which is 200.
    const Fixed4 sum = std::min(m_data.sum2 - Linked(), fullSum - paid);
    // The loop above has returned for a live link, so a match here is a deleted one. Reviving it
    // keeps its stored flag and saved sum, so a link already in the database is sent as an update,
    // or not at all if the sum is unchanged, and not as a second insert.
    auto deleted = std::find_if(m_links.begin(), m_links.end(), [&](const TPaymentLink &l) { return l.proforma == proforma; });
    if (deleted != m_links.end()) {
        deleted->deleted = false;
        deleted->sum = sum;
    } else {
        m_links << TPaymentLink{proforma, sum, Fixed4(), false, false};
    }
    SetModified(true);
    return true;
}

void TdmEditPayment::SetLinkSum(int link, Fixed4 sum)
{
    m_links[link].sum = sum;
    SetModified(true);
}

void TdmEditPayment::DeleteLink(int link)
{
    // The link stays in the list so that WriteChanges can send its deletion; Linked and
    // VisibleLinks skip it from now on.
    m_links[link].deleted = true;
    SetModified(true);
}

void TdmEditPayment::WriteChanges()
{
    const struct {
        bool empty;
        const char *label;
    } required[] = {{m_data.payer == 0 && m_data.payerCode.isEmpty(), "От кого"}, {m_data.recipient == 0, "Кому"},
                    {!m_data.date.isValid(), "Дата"}, {m_data.inum == 0, "Номер"}, {m_data.snum.trimmed().isEmpty(), "Доп номер"}};
    for (const auto &r : required)
        if (r.empty)
            throw EDDMSaveError(QStringLiteral("Поле «%1» должно иметь значение").arg(QString::fromUtf8(r.label)));
    QVariantList links;
    for (const TPaymentLink &l : m_links) {
        // Deletion is decided first: a stored link is deleted, one added and removed before any
        // save sends nothing. A new link is inserted, and a stored one changed from 200 to 150 is
        // updated.
        const char *action = l.deleted ? (l.stored ? "delete" : nullptr) : !l.stored ? "insert" : l.sum != l.saved ? "update" : nullptr;
        if (action)
            links << QVariantMap{{"action", action}, {"pf_id", l.proforma}, {"sum", l.sum.units()}};
    }
    const TPaymentData &d = m_data;
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            Db(), "scm_save_payment",
            {{"spm_id", d.id}, {"payer", d.payer}, {"payer_n_user", d.payerCode}, {"recipient", d.recipient},
             {"date", d.date.isValid() ? QVariant(QDateTime(d.date, QTime(0, 0))) : QVariant()}, {"sum", d.sum.units()},
             {"cod_valut", d.codValut}, {"sum2", d.sum2.units()}, {"cod_valut2", d.codValut2}, {"inum", d.inum}, {"snum", d.snum},
             {"nal", d.nal}, {"links", links}});
        m_data.id = r.output(QStringLiteral("spm_id")).toLongLong();
    } catch (const mrl::Abort &) {
        // Passed on unchanged, so that the handler below does not turn it into a save error.
        throw;
    } catch (const mrl::Error &e) {
        throw EDDMSaveError(e.message());
    }
}

void TdmEditPayment::AfterSave()
{
    m_links.removeIf([](const TPaymentLink &l) { return l.deleted; });
    for (TPaymentLink &l : m_links) {
        l.saved = l.sum;
        l.stored = true;
    }
    TDefferedDataModule::AfterSave();
}

} // namespace orders
