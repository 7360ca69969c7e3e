/*
 * Keeps one query of main products and rebuilds its SQL whenever the shown list or the order
 * changes. Hooks set in the constructor decide what a posted row does: an insert goes to
 * SaveCatalogProduct, an edit is accepted without being written and a delete is aborted. ShowGroup
 * opens the query; while it is closed, Search answers false and Current nothing.
 */
#include "client/ProductPicker.h"

#include "client/ProductGroups.h"
#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"

namespace tvrx {

TProductPickList::TProductPickList(mrl::db::Database db)
    : m_db(db), m_products(std::make_unique<TUpdatedADOQuery>(db, ProductListSql(kAllProducts, false, m_order))),
      m_books(TProductBooks::Read(db))
{
    // The hooks capture this, so the object must stay at its address as long as the query can call
    // them.
    m_products->Hooks().onInsert = [this](mrl::data::RowUpdate &u) {
        try {
            SaveCatalogProduct(m_db, u);
        } catch (const EServerError &e) {
            // Both kinds of duplicate key get the one message; other server errors go on
            // unchanged.
            if (e.Kind() == mrl::db::ServerErrorKind::UniqueViolation || e.Kind() == mrl::db::ServerErrorKind::PkViolation)
                throw mrl::Error(QStringLiteral("Такой артикул уже существует"));
            throw;
        }
    };
    // Changes of listed products stay here; nothing is deleted.
    m_products->Hooks().onModify = [](mrl::data::RowUpdate &) {};
    m_products->Hooks().onDelete = [](mrl::data::RowUpdate &) { throw mrl::Abort(); };
    // The list id is read when the row is appended, so a new product belongs to the list shown at
    // that moment.
    m_products->hooks.onNewRecord = [this](mrl::data::DataSet &ds) { SetNewProductDefaults(ds, m_listId); };
}

void TProductPickList::ShowGroup(int listId)
{
    mrl::data::DisabledControls frozen(*m_products);
    m_products->close();
    m_listId = listId;
    // Groups below the chosen one are left out (false).
    m_products->SetSql(ProductListSql(listId, false, m_order));
    m_products->open();
    for (const char *hidden : {"PR_ID", "PR_GROUPID", "PR_MN_ID", "OP_PR_ID", "pr_dop1", "pr_dop2", "pr_dop3"})
        m_products->fieldByName(QLatin1String(hidden)).setVisible(false);
    m_products->fieldByName(QStringLiteral("PR_ARTICUL")).setDisplayLabel(QStringLiteral("Артикул"));
    m_products->fieldByName(QStringLiteral("PR_NAME")).setDisplayLabel(QStringLiteral("Наименование"));
    m_products->fieldByName(QStringLiteral("PR_NAME")).setDisplayWidth(40);
}

void TProductPickList::SetOrder(const QString &column)
{
    // The order is part of the statement, so the list is read again.
    m_order = column;
    ShowGroup(m_listId);
}

bool TProductPickList::Search(const QString &column, const QString &text)
{
    if (text.isEmpty() || !m_products->isActive())
        return false;
    const int slot = m_products->fieldByName(column).slot();
    for (int row = 0; row < m_products->rowCount(); ++row)
        if (m_products->rowValue(row, slot).toString().startsWith(text, Qt::CaseInsensitive)) {
            m_products->setCurrentRow(row);
            return true;
        }
    return false;
}

void TProductPickList::NewProduct(const QString &article, const QString &name)
{
    m_products->append();
    // An empty text is stored as null, not as an empty string. The row stays unposted here;
    // posting it runs the insert hook.
    m_products->fieldByName(QStringLiteral("PR_ARTICUL")).setValue(article.isEmpty() ? QVariant() : QVariant(article));
    m_products->fieldByName(QStringLiteral("PR_NAME")).setValue(name.isEmpty() ? QVariant() : QVariant(name));
}

std::optional<TFTovarSelection> TProductPickList::Current() const
{
    if (!m_products->isActive() || m_products->rowCount() == 0)
        return std::nullopt;
    return TFTovarSelection(m_products->fieldByName(QStringLiteral("PR_ARTICUL")).asString(), QString(), mrl::Fixed4(),
                            m_products->fieldByName(QStringLiteral("PR_ID")).value().toInt(),
                            m_products->fieldByName(QStringLiteral("PR_NAME")).asString());
}

} // namespace tvrx
