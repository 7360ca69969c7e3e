#pragma once
// TSelectMiniForm "Выбор": the small modal chooser over the result of any
// query, and the routines built on it: SelectFromQuery (countries of the
// address editor) and ChooseGoodsName.

#include "platform/data/SqlDataSet.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QPushButton;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TSelectMiniForm : public QDialog {
    Q_OBJECT
public:
    // The query runs on a free pooled connection taken now.
    explicit TSelectMiniForm(QWidget *parent = nullptr);

    mrl::data::SqlDataSet &query() { return m_query; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *searchButton() const { return m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mrl::data::SqlDataSet m_query;
    mrl::ui::DataGrid *m_grid;
    QPushButton *m_ok;
    QPushButton *m_search;
};

// Shows the rows of Sql; the first columns take Captions and Widths (in
// characters). Starts on the row whose KeyColumn equals Value. On OK Value
// becomes that column of the chosen row and List (when given) the texts of
// all its columns. An empty result says "Данные отсутствуют" and chooses
// nothing; Cancel changes nothing.
bool SelectFromQuery(const QString &caption, const QString &sql, const QString &keyColumn, const QStringList &captions,
                     const QList<int> &widths, QString &value, QStringList *list = nullptr, QWidget *parent = nullptr);

// "Выбор товара": one of the distinct goods names; Condition is program
// code (an SQL condition on SCL_ARTC) or empty.
bool ChooseGoodsName(const QString &condition, QString &name, QWidget *parent = nullptr);

} // namespace tvrx
