#pragma once
// The modal property dialogs of MarelOrder: "Назначение товаров" over the
// goods types with its pop-up of the three value lists, the value list
// "Свойства типа … справочник …" and "Группы эквивалентов". Each has a
// grid and the toolbar "Добавить", "Сохранить", "Удалить", "Выход".

#include "orders/catalog/model/PropertyDirectories.h"

#include <QDialog>

#include <memory>

class QMenu;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace orders {

// What the three dialogs share: the toolbar over one list.
class TPropertyDialog : public QDialog {
    Q_OBJECT

public:
    mrl::ui::DataGrid &Grid() { return *m_grid; }
    void Add();
    void Save();
    // Asks "Удалить запись ?" when Ask, anything but Yes keeps the row.
    void Delete();

protected:
    TPropertyDialog(QWidget *parent, bool askBeforeDelete);
    void Attach(mrl::data::DataSet &list);
    void done(int result) override;

private:
    mrl::data::DataSet *m_list = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    bool m_ask;
};

class TedNaznTov : public TPropertyDialog {
    Q_OBJECT

public:
    explicit TedNaznTov(mrl::db::Database db, QWidget *parent = nullptr);
    ~TedNaznTov() override;
    tvrx::TSpravBook &Book() { return *m_book; }
    // The grid's pop-up of the value lists; nullptr on a database without CS_VALUES.
    QMenu *ListsMenu() const { return m_menu; }
    // The value list Number (1 to 3) of the current type, modally.
    void OpenList(int number);

private:
    mrl::db::Database m_db;
    std::unique_ptr<tvrx::TSpravBook> m_book;
    QStringList m_names;
    QMenu *m_menu = nullptr;
};

class TedAddSpr : public TPropertyDialog {
    Q_OBJECT

public:
    TedAddSpr(mrl::db::Database db, const QString &type, const QString &listName, int number, QWidget *parent = nullptr);
    TAdditionalValues &Values() { return m_values; }

private:
    TAdditionalValues m_values;
};

class TfProductEquivalents : public TPropertyDialog {
    Q_OBJECT

public:
    explicit TfProductEquivalents(mrl::db::Database db, QWidget *parent = nullptr);
    TProductEquivalentsList &Groups() { return m_groups; }

private:
    TProductEquivalentsList m_groups;
};

void ShowProductPurposes(mrl::db::Database db, QWidget *parent = nullptr);
void ShowAdditionalDirectory(mrl::db::Database db, const QString &type, const QString &listName, int number,
                             QWidget *parent = nullptr);
void ShowProductEquivalents(mrl::db::Database db, QWidget *parent = nullptr);

} // namespace orders
