#pragma once
// TFormGetPost: the grid chooser over any open query, and its wrappers for
// plain values, articles, lots and own firms. Each chooser is built when
// called, shown modally and dropped before it returns; the chosen row's
// first column comes back as the code, its second (when the list has one)
// as the name. True when the user chose (OK or a double click on a row).

#include "platform/db/Database.h"

#include <QDialog>

class QPushButton;

namespace mrl::data {
class DataSet;
class SqlDataSet;
} // namespace mrl::data

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFormGetPost : public QDialog {
    Q_OBJECT

public:
    explicit TFormGetPost(QWidget *parent = nullptr);

    void SetDataSet(mrl::data::DataSet *dataSet);
    mrl::ui::DataGrid *DBGrid1() const { return m_grid; }
    QPushButton *BitBtn1() const { return m_ok; }
    QPushButton *BitBtn2() const { return m_cancel; }
    QPushButton *BitBtn3() const { return m_search; }

private:
    mrl::ui::DataGrid *m_grid;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_search;
};

// The core of every grid chooser: opens Query (when closed), stands on the
// first row whose first column is Name exactly, shows the list. On OK Code
// is the first column and, with two or more columns, Name the second; on
// Cancel Code is empty and Name stays. Query stays open.
bool ChooseFromQuery(const QString &caption, int reserved, mrl::data::DataSet &query, QString &name, QString &code,
                     QWidget *parent = nullptr);

// "Выберите значение" over a one- or two-column query; closed afterwards.
bool ChooseValue(mrl::data::DataSet &query, QString &name, QString &value, QWidget *parent = nullptr);
// "Выберите товар": every article code once with its largest name; Condition
// (program code, its values parameters of Query) restricts the goods rows.
// The text of Query is replaced; Query is closed afterwards.
bool ChooseArticle(mrl::data::SqlDataSet &query, QString &name, const QString &condition, QString &code,
                   QWidget *parent = nullptr);
bool ChooseArticleAll(mrl::data::SqlDataSet &query, QString &name, QString &code, QWidget *parent = nullptr);
// "Выберите партию": the lot numbers in use.
bool ChooseLot(mrl::data::SqlDataSet &query, QString &name, QString &code, QWidget *parent = nullptr);
// "Выберите значение": the values the articles have of property PropCode;
// Value the chosen one as text (dates and numbers in the program's formats).
// Read on Db, a pooled connection when none is given.
bool ChoosePropValue(int propCode, const QString &valueType, QString &value, QWidget *parent = nullptr,
                     mrl::db::Database db = {});
// "Выбор из справочника организаций": the counterparties of kind letter Kind
// on a pooled connection.
bool ChooseOwnOrg(const QString &kind, QString &name, QString &code, QWidget *parent = nullptr);

} // namespace tvrx
