#pragma once
// "Выбор поставщика": one supplier among those that have supplier articles,
// over a grey grid that keeps the user's layout.

#include "orders/frame/GrayDBGrid.h"

#include "platform/data/SqlDataSet.h"

#include <QDialog>

namespace orders {

struct TChosenSupplier {
    QString name;
    qint64 id = 0; // scm_partner.par_id
};

class TselectSupplier : public QDialog {
public:
    explicit TselectSupplier(mrl::db::Database db, QWidget *parent = nullptr);
    mrl::data::SqlDataSet &List() { return m_list; }
    TGrayDBGrid &Grid() { return *m_grid; }
    // The current row (null id on an empty list).
    TChosenSupplier Current() const;

private:
    mrl::data::SqlDataSet m_list;
    TGrayDBGrid *m_grid;
};

// The chosen supplier; a cancel or an empty list ends the caller's command
// silently (mrl::Abort).
TChosenSupplier SelectSupplier(mrl::db::Database db, QWidget *parent = nullptr);

} // namespace orders
