#pragma once
// The supplier articles of the goods list's current article in an editable
// grid: each changed cell is written at once, a new row is inserted for a
// supplier code with the provisional terms, a row is removed by its keys.

#include "tvrx_cs/catalogue/model/SupplierArticles.h"

#include "platform/db/Database.h"

#include <QTableWidget>

namespace tvrx {

class TSupplierArticlesGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit TSupplierArticlesGrid(mrl::db::Database db, QWidget *parent = nullptr);

    void setDatabase(mrl::db::Database db) { m_db = std::move(db); }
    // Follows the current article (:cod_artic).
    void setArticle(const QString &article);
    void reload();
    // A new row of the supplier Code; false when refused (message shown).
    bool addSupplier(const QString &code);
    bool deleteCurrent();
    const QList<SupplierArticle> &rows() const { return m_rows; }

private:
    void cellEdited(int row, int column);

    mrl::db::Database m_db;
    QString m_article;
    QList<SupplierArticle> m_rows;
    bool m_filling = false;
};

} // namespace tvrx
