/*
 * Keeps the analogue list of one product in step with crm_product_analog. Open remembers the
 * product and the other methods work on it, so Open comes first. Add, SetPriority and Remove
 * change the table directly and then open the list again, in place of editing the data set.
 */
#include "client/ProductAnalogs.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/SqlError.h"

namespace tvrx {

TProductAnalogs::TProductAnalogs(mrl::db::Database db)
    : m_db(db),
      m_list(db, QStringLiteral("SELECT a.cpa_pr_id_analog, p.pr_articul, p.pr_name, p.pr_okdp_artic, a.pr_an_date, a.cpa_an_priority"
                                " FROM crm_product_analog a JOIN CRM_PRODUCT p ON p.pr_id = a.cpa_pr_id_analog"
                                " WHERE a.cpa_pr_id = :product ORDER BY a.cpa_an_priority, p.pr_articul"))
{
}

void TProductAnalogs::Open(int product)
{
    // Stored before the query runs because Add, SetPriority and Remove pass m_product back to Open
    // to refresh the list.
    m_product = product;
    m_list.close();
    m_list.setParam(QStringLiteral("product"), product);
    m_list.open();
    const struct {
        const char *field, *caption;
    } captions[] = {{"pr_articul", "Артикул"}, {"pr_name", "Наименование"}, {"pr_okdp_artic", "ОКДП"},
                    {"pr_an_date", "Дата ввода замены"}, {"cpa_an_priority", "Приоритет"}};
    for (const auto &c : captions)
        m_list.fieldByName(QLatin1String(c.field)).setDisplayLabel(QString::fromUtf8(c.caption));
    m_list.fieldByName(QStringLiteral("cpa_pr_id_analog")).setVisible(false);
}

void TProductAnalogs::Add(int analog, const QString &name)
{
    const auto reopen = [this] { Open(m_product); };
    try {
        m_db.exec(QStringLiteral("INSERT INTO crm_product_analog (cpa_pr_id, cpa_pr_id_analog, cpa_an_priority) VALUES (:p, :a, 1)"),
                  {{"p", m_product}, {"a", analog}});
    } catch (const mrl::db::SqlError &e) {
        // The list is opened again before either throw, so it shows the table's state even after a
        // refused insert. The bare throw then passes on the original SqlError with its type
        // intact.
        reopen();
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(QStringLiteral("Товар %1 уже выбран как аналог").arg(name));
        throw;
    }
    reopen();
    m_list.locate(QStringLiteral("cpa_pr_id_analog"), analog);
}

void TProductAnalogs::SetPriority(int analog, int priority, const QString &date)
{
    m_db.exec(QStringLiteral("UPDATE crm_product_analog SET cpa_an_priority = :n, pr_an_date = :d WHERE cpa_pr_id = :p AND cpa_pr_id_analog = :a"),
              {{"n", priority}, {"d", date}, {"p", m_product}, {"a", analog}});
    Open(m_product);
    // A new priority can move the row, since the list is ordered by it; locate finds it again by
    // the analogue's id.
    m_list.locate(QStringLiteral("cpa_pr_id_analog"), analog);
}

void TProductAnalogs::Remove(int analog)
{
    m_db.exec(QStringLiteral("DELETE FROM crm_product_analog WHERE cpa_pr_id = :p AND cpa_pr_id_analog = :a"),
              {{"p", m_product}, {"a", analog}});
    Open(m_product);
}

} // namespace tvrx
