#pragma once
// The product property directories of MarelOrder: the goods types of the
// warehouse program ("Назначение товаров", TIP_TOVR through the shared book
// of kind 30), up to three value lists per type (CS_VALUES, named in
// allsclad.ini) and the equivalence groups of the catalogue
// (crm_product_equivalent, "Группы эквивалентов").
//
//   TAdditionalValues colours(db, "ТОВАР", 1);
//   colours.List().append(); colours.List().fieldByName("CS_VALUE").setValue("Красный"); colours.List().post();

#include "client/BooksSprav.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace orders {

// The names of the three value lists, lists 1 to 3: allsclad.ini of the
// client folder, section "Razmer_Global", keys "Razmer.0" to "Razmer.2"
// ("Цвет", "Размер", "Объем" by default). Read at every call.
QStringList PropertyListNames();

// Whether the connection's database has Table (the catalogue of the
// connection's own schema).
bool TableExistsInCurrentDb(mrl::db::Database db, const QString &table);

// "Свойства типа %s справочник %s".
QString AdditionalDirectoryCaption(const QString &type, const QString &listName);

// The text of the delete question of both property dialogs.
QString PropertyDeleteQuestion();

// The goods types' book as MarelOrder shows it (kind 30 of the shared
// books: a type goods still name is refused, its values go with it).
tvrx::SpravKindDef ProductPurposesDefinition();

// The values of list Number (1 to 3) of goods type Type; a new row takes
// the type and the number, the user types the value.
class TAdditionalValues {
public:
    TAdditionalValues(mrl::db::Database db, const QString &type, int number, const QString &listName = {});
    mrl::data::SqlDataSet &List() { return m_list; }
    const QString &Type() const { return m_type; }
    int Number() const { return m_number; }

private:
    QString m_type;
    int m_number;
    mrl::data::SqlDataSet m_list;
};

// The equivalence groups, written by the list itself; the key is hidden
// and the name shown as "Название". An empty name is refused.
class TProductEquivalentsList {
public:
    explicit TProductEquivalentsList(mrl::db::Database db);
    mrl::data::SqlDataSet &List() { return m_list; }

private:
    mrl::data::SqlDataSet m_list;
};

} // namespace orders
