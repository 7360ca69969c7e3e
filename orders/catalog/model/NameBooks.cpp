/*
 * Serves both name books with one class, driven by a table of captions, tables and columns. The
 * constructor builds the select from that table and installs hooks that write each inserted,
 * changed or deleted row with statements of their own. Inserts and changes share one name check;
 * deletes first look through the tables that use the row. A refusal is thrown as mrl::Error before
 * the write.
 */
#include "orders/catalog/model/NameBooks.h"

#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

namespace orders {

namespace {

// The identifiers go straight into SQL text, so they must stay fixed strings from this code. The
// caption holds Cyrillic and is read as UTF-8, the others as Latin-1.
struct TBookTable {
    const char *caption, *table, *id, *name;
    // Who uses a row: table and column.
    std::initializer_list<std::pair<const char *, const char *>> users;
};

const TBookTable &tableOf(TNameBook book)
{
    static const TBookTable priceNames{"Условия поставки (Виды цен)", "SCM_PRICENAME", "PRN_ID", "PRN_NAME",
                                       {{"CRM_FOREIGNPRICE", "FP_PRN_ID"}, {"CRM_OURDOPPRICE", "ODC_PRN_ID"}}};
    static const TBookTable makers{"Производители", "CRM_MANUFACTURE", "MN_ID", "MN_NAME", {{"CRM_PRODUCT", "PR_MN_ID"}}};
    return book == TNameBook::PriceNames ? priceNames : makers;
}

} // namespace

TNameBookDM::TNameBookDM(mrl::db::Database db, TNameBook book) : m_db(std::move(db)), m_book(book)
{
    const TBookTable &t = tableOf(book);
    const QString table = QLatin1String(t.table), id = QLatin1String(t.id), name = QLatin1String(t.name);
    m_rows = std::make_unique<tvrx::TUpdatedADOQuery>(
        m_db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 <> '' ORDER BY %1").arg(name, id, table));
    // Returns the trimmed name for the caller to store: " Опт " is checked and written as "Опт".
    // The hooks run long after the constructor ends, so the strings are captured by value.
    const auto checkName = [this, name, id, table](const mrl::data::RowUpdate &u) {
        const QString text = u.newValue(name).toString().trimmed();
        if (text.isEmpty())
            throw mrl::Error(QStringLiteral("Поле < Наименование > должно быть не пустым."));
        // The row's own id is left out, so saving a row under its old name is no duplicate. A new
        // row has no id yet and uses -1: comparing with NULL would match no row and let duplicates
        // through.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :n AND %3 <> :i").arg(table, name, id),
                        {{"n", text}, {"i", u.oldValue(id).isNull() ? QVariant(-1) : u.oldValue(id)}})
                .toInt())
            throw mrl::Error(QStringLiteral("Наименование «%1» уже есть").arg(text));
        return text;
    };
    m_rows->Hooks().onInsert = [this, checkName, name, id, table](mrl::data::RowUpdate &u) {
        const QString text = checkName(u);
        mrl::db::Query q(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (:n)").arg(table, name));
        q.returnId(id);
        q.bind(QStringLiteral("n"), text);
        q.exec();
        // Later changes and deletes find the row by this id, so it has to be put into the row
        // right after the insert.
        u.setNewValue(id, q.lastInsertId());
        u.setNewValue(name, text);
    };
    m_rows->Hooks().onModify = [this, checkName, name, id, table](mrl::data::RowUpdate &u) {
        const QString text = checkName(u);
        tvrx::ExecSQLCmd(m_db, QStringLiteral("UPDATE %1 SET %2 = :n WHERE %3 = :i").arg(table, name, id), {{"n", text}, {"i", u.oldValue(id)}});
        u.setNewValue(name, text);
    };
    m_rows->Hooks().onDelete = [this, book, id, table](mrl::data::RowUpdate &u) {
        // The lookups and the delete share one write transaction, so no use of the row can slip in
        // between them. A throw leaves before the commit.
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // Looked up first: SQLite names no constraint it trips.
        for (const auto &[user, column] : tableOf(book).users)
            if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :i").arg(QLatin1String(user), QLatin1String(column)),
                            {{"i", u.oldValue(id)}})
                    .toInt())
                throw mrl::Error(QStringLiteral("«%1» используется, удалить нельзя").arg(u.oldValue(QLatin1String(tableOf(book).name)).toString()));
        tvrx::ExecSQLCmd(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :i").arg(table, id), {{"i", u.oldValue(id)}});
        tx.commit();
    };
    // Opened after the hooks are set; the fields used below exist only once the set is open.
    m_rows->open();
    m_rows->fieldByName(name).setDisplayLabel(QStringLiteral("Наименование"));
    m_rows->fieldByName(name).setDisplayWidth(50);
    m_rows->fieldByName(id).setVisible(false);
}

QString TNameBookDM::Caption() const
{
    return QString::fromUtf8(tableOf(m_book).caption);
}

} // namespace orders
