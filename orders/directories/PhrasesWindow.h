#pragma once
// "Справочник этапов": the names of the stages a parcel goes through, kept
// in scm_phrases (catalogue 1) and written by the list itself.

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QDialog>

namespace mrl::ui {
class DataGrid;
}

namespace orders {

// The catalogue of scm_phrases that holds the stages.
inline constexpr int kStagesCatalog = 1;

class TedPhrases : public QDialog {
    Q_OBJECT

public:
    explicit TedPhrases(mrl::db::Database db, QWidget *parent = nullptr);

    mrl::data::SqlDataSet &List() { return m_list; }
    mrl::ui::DataGrid &Grid() { return *m_grid; }
    void Add();    // "Добавить"
    void Save();   // "Сохранить"
    void Delete(); // "Удалить"

private:
    mrl::data::SqlDataSet m_list;
    mrl::ui::DataGrid *m_grid;
};

// The stages directory, modally.
void ShowPhrases(mrl::db::Database db, QWidget *parent = nullptr);

} // namespace orders
