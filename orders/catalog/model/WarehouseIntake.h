#pragma once
// Warehouse goods taken into the catalogue ("Импорт из справочника товаров
// склада в наш каталог товаров"): the chosen warehouses' articles are
// read, refused when one article comes twice, and handed to the server's
// SCM_CATALOG_INTAKE in their group order. With "TR" the whole run is one
// transaction; without it each product (its groups, prices and supplier)
// is one, and the products before a failure stay.
//
//   TWarehouseIntake intake(db, {1, 3}, false, switches);
//   const int rows = intake.Prepare();          // refuses duplicates, writes nothing
//   const TIntakeResult r = intake.Run([](int done, int of) { ... });

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace tvrx {
class TValueStore;
}

namespace orders {

// The dialog's switches: section "ImportFromSCL_To_CRM" of the per-user store.
struct TIntakeSwitches {
    bool isManuf = false; // "isManuf": the manufacturer from DOP1_ARTIC
    bool PL = false;      // only goods marked for the price list
    bool AP = false;      // the supplier from DOP2_ARTIC
    bool TR = false;      // the whole run one transaction
};
TIntakeSwitches LoadIntakeSwitches(tvrx::TValueStore &store);
void SaveIntakeSwitches(tvrx::TValueStore &store, const TIntakeSwitches &switches);

struct TIntakeWarehouse {
    int id = 0;
    QString name;
};
// SCLAD_R by NAME_SCLAD.
QList<TIntakeWarehouse> IntakeWarehouses(mrl::db::Database db);

QString NoWarehouseChosenText();   // "Не выбран(ы) склад(ы)"
QString DuplicateArticlesText();   // "Есть товары с одинаковыми артикулами !!! …"
QString IntakeQuestionText(int rows); // "Подготовленно к импорту товаров : …"
QString IntakeResultText(int rows, int added, int updated);

struct TIntakeResult {
    int rows = 0, added = 0, updated = 0;
};

class TWarehouseIntake {
public:
    // AllChosen: every warehouse of the list is chosen, so none is named
    // and warehouses added later count too.
    TWarehouseIntake(mrl::db::Database db, QList<int> warehouses, bool allChosen, TIntakeSwitches switches);

    // Reads the rows to take; raises DuplicateArticlesText() when an
    // article comes twice (nothing is written). Gives the row count.
    int Prepare();
    // Takes the prepared rows; Progress(done, of) after each product (with
    // "TR" once, at the end).
    TIntakeResult Run(const std::function<void(int, int)> &progress = {});

private:
    struct Row {
        QString article;
        int warehouse;
    };
    QString condition(mrl::db::Params &params) const;

    mrl::db::Database m_db;
    QList<int> m_warehouses;
    bool m_all;
    TIntakeSwitches m_switches;
    QList<Row> m_rows;
};

} // namespace orders
