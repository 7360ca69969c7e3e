#pragma once
// "Карточка товара": the product of the current record of a data set (one of
// the catalogue's product lists, the record in edit or insert), its fields
// edited in place. The caller posts the record when the card returns OK and
// cancels it otherwise; EditProduct does both and shows the card again while
// the post is refused.

#include "client/ProductAnalogs.h"
#include "client/ProductCatalog.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TProductCard : public QDialog {
    Q_OBJECT

public:
    TProductCard(mrl::data::DataSet &product, const TProductBooks &books, QWidget *parent = nullptr);

    // The editors into the record's fields (OK does it before closing).
    void WriteFields();

    QLineEdit *Editor(const QString &field) const;
    QComboBox *Choice(const QString &field) const;

    // The product's analogues below its fields (a stored product only):
    // "Добавить" picks one in the catalogue ("Выбор аналога для <name>"),
    // "Удалить" takes the current one off.
    void ShowAnalogs(mrl::db::Database db);
    TProductAnalogs *Analogs() const { return m_analogs.get(); }
    void AddAnalog(int product, const QString &name);
    void RemoveAnalog();

private:
    mrl::data::DataSet &m_product;
    QList<QPair<QString, QLineEdit *>> m_edits;
    QList<QPair<QString, QComboBox *>> m_choices;
    QCheckBox *m_currency = nullptr;
    std::unique_ptr<TProductAnalogs> m_analogs;
};

// Shows the card on the current record (in edit or insert): OK posts it, the
// card coming back while the post is refused; anything else cancels it.
// True when the record was posted.
// With Analogs the card lists the product's analogues too.
bool EditProduct(mrl::data::DataSet &product, const TProductBooks &books, QWidget *parent = nullptr,
                 const mrl::db::Database *analogs = nullptr);

} // namespace tvrx
