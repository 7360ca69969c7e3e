#pragma once
// The analogues of one catalogue product (crm_product_analog) without
// widgets: listed by priority with the analogue's article, name and ОКДП
// code, added, re-prioritised and removed one row at a time.
//
//   TProductAnalogs analogs(db);
//   analogs.Open(productId);
//   analogs.Add(chosenId, chosenName);   // refused: mrl::Error with the message

#include "platform/data/SqlDataSet.h"

namespace tvrx {

class TProductAnalogs {
public:
    explicit TProductAnalogs(mrl::db::Database db);

    // The list of Product again (cpa_pr_id_analog, pr_articul, pr_name,
    // pr_okdp_artic, pr_an_date, cpa_an_priority).
    void Open(int product);
    int Product() const { return m_product; }
    mrl::data::SqlDataSet &List() { return m_list; }

    // Analogue at priority 1; "Товар <Name> уже выбран как аналог" when it
    // is one already. Any other failure raises as it came; the list then
    // shows what the database holds.
    void Add(int analog, const QString &name);
    void SetPriority(int analog, int priority, const QString &date);
    void Remove(int analog);

private:
    mrl::db::Database m_db;
    mrl::data::SqlDataSet m_list;
    int m_product = 0;
};

} // namespace tvrx
