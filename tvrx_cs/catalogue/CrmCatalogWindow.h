#pragma once
// TFormSTCatal "Поиск в каталоге": the products of the customer-relations
// catalogue found by a search, one of which the goods list takes into the
// warehouse catalogue ("в Каталоге").

#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <memory>

class QComboBox;
class QPushButton;

namespace mrl::data {
class DataSet;
class Field;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFormSTCatal : public TMarelSaveDialog {
    Q_OBJECT

public:
    explicit TFormSTCatal(mrl::db::Database db, QWidget *parent = nullptr);
    ~TFormSTCatal() override;

    // Asks for the value, column and mode (starting from Value and the
    // remembered column and mode) and lists what matches. False when the
    // question was cancelled or, with "Не найдено", nothing was found.
    bool SearchCrmCatalog(QString value);
    // PR_ID of the current row; 0 when the list is empty.
    int currentProductId() const;

    mrl::data::SqlDataSet &products() { return *m_products; }
    mrl::ui::DataGrid *grid() const { return m_grid; }

private:
    mrl::db::Database m_db;
    std::unique_ptr<mrl::data::SqlDataSet> m_products;
    mrl::ui::DataGrid *m_grid = nullptr;
    QComboBox *m_columns = nullptr; // the question's column list
    QString m_value;
};

// The goods list's "в Каталоге": searches the catalogue for Text, takes the
// chosen product into the warehouse catalogue on Db (crmPRODtoARTC with
// AllScladMode) and appends the new article to Goods, ShowStock (when
// given) set. True when an article was made and appended.
bool TakeFromCrmCatalog(mrl::db::Database db, const QString &text, int allScladMode, mrl::data::DataSet &goods,
                        mrl::data::Field *showStock, QWidget *parent = nullptr);

} // namespace tvrx
