#pragma once
// The two small directories of the supplier price lists, one column
// "Наименование" each: "Условия поставки (Виды цен)" (scm_pricename) and
// "Производители" (crm_manufacture, without its row of the empty name). The
// data set writes its rows itself; a new row's id comes from its insert. A
// name that exists already, or one that prices or products still use, is
// refused with the user's message and nothing is written.

#include "client/UpdatedQuery.h"
#include "platform/db/Database.h"

#include <memory>

namespace orders {

enum class TNameBook { PriceNames, Manufacturers };

class TNameBookDM {
public:
    TNameBookDM(mrl::db::Database db, TNameBook book);
    // The caption of its window.
    QString Caption() const;
    tvrx::TUpdatedADOQuery &Rows() { return *m_rows; }

private:
    mrl::db::Database m_db;
    TNameBook m_book;
    std::unique_ptr<tvrx::TUpdatedADOQuery> m_rows;
};

} // namespace orders
