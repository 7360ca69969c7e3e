#pragma once
// "Партнеры" without its window: the suppliers, buyers or carriers of the
// organisations table as one editable list, each posted row written by the
// counterparty procedures (a new party with its orders row, in the same
// transaction), a refused write leaving the list as the database is.

#include "client/UpdatedQuery.h"

#include <memory>

namespace orders {

class TPartnersList {
public:
    explicit TPartnersList(mrl::db::Database db);

    // 0 "Поставщики" ("Т"), 1 "Покупатели" ("К"), 2 "Перевозчики" ("Ъ").
    void ShowKind(int tab);
    QString Kind() const { return m_kind; }
    tvrx::TUpdatedADOQuery &List() { return *m_list; }

private:
    mrl::db::Database m_db;
    std::unique_ptr<tvrx::TUpdatedADOQuery> m_list;
    QString m_kind;
};

} // namespace orders
