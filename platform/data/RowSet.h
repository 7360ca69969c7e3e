#pragma once
// Local rows that remember what happened to them: each row is new,
// modified, deleted or unchanged and keeps its original values until the
// changes are accepted (they become final) or cancelled (the originals come
// back). Nothing here writes to a database: the owner reads the pending
// rows and writes them with its own statements.
//
//   RowSet lines;
//   lines.fill(query);                       // a forward read, all unchanged
//   lines.append(); ...; lines.post();      // pending: New
//   auto pending = lines.clone();           // the same rows, own cursor
//   pending->setPendingOnly(true);          // new, modified and deleted rows
//   for (pending->first(); !pending->eof(); pending->next())
//       write(pending->status(), *pending); // originalValue() for the old key
//   lines.acceptAll();                      // once the writes are committed
//
// Clones share the rows: a change posted through one is seen by the others
// (they reload while browsing). Each clone has its own cursor, filter, sort
// ("f DESC" through setSortText) and pending switch. The row's identity is
// the hidden read-only field RowSet::RowIdField.
//
// In batch mode posts and deletes stay pending. Otherwise a post first
// calls OnInternalPost (a delete OnInternalDelete), whose exception cancels
// it, and is then final at once.

#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <functional>
#include <memory>
#include <optional>

namespace mrl::db {
class Query;
}

namespace mrl::data {

enum class RowStatus { Unchanged, New, Modified, Deleted };

class RowStore;

class RowSet : public DataSet {
    Q_OBJECT

public:
    static const QString RowIdField;

    explicit RowSet(QObject *parent = nullptr);
    ~RowSet() override;

    // Replaces the rows by those of an executed select, read forward once;
    // opens the data set. Other clones reopen on the new rows.
    void fill(mrl::db::Query &query);
    // An executed select for the data set's parameters.
    using Source = std::function<std::unique_ptr<mrl::db::Query>(const QVariantMap &params)>;
    // From now on every open and refresh of this data set (not of its
    // clones) fills the rows again from the source: what was pending is
    // dropped.
    void setSource(Source source) { m_source = std::move(source); }
    // The select of Source as its text and values, when it is plain SQL (no
    // answer otherwise): a row set alone on its rows then reads it straight
    // from the engine into its own storage, as a SQL data set does, rather
    // than through an executed query.
    struct SqlText {
        mrl::db::Database db;
        QString sql;
        QVariantMap params;
    };
    using SqlSource = std::function<std::optional<SqlText>(const QVariantMap &params)>;
    void setSqlSource(SqlSource source) { m_sqlSource = std::move(source); }
    // An empty row set of Columns (a new document's lines); opens it.
    void create(const QList<ColumnInfo> &columns);

    // A data set over the same rows, open, unfiltered and unsorted.
    std::unique_ptr<RowSet> clone(QObject *parent = nullptr) const;

    // Only while closed (mrl::InternalError otherwise).
    void setBatchMode(bool batch);
    bool batchMode() const { return m_batch; }
    std::function<void(RowUpdate &)> OnInternalPost;
    std::function<void(RowUpdate &)> OnInternalDelete;

    // Of the current record; New for one being inserted.
    RowStatus status() const;
    // The value the current record had when it was read or last accepted;
    // null for a new row.
    QVariant originalValue(const QString &field) const;

    // Shows only the rows that are not unchanged, deleted ones included.
    void setPendingOnly(bool pending);
    bool pendingOnly() const { return m_pendingOnly; }
    // Rows of the store that are not unchanged.
    int pendingCount() const;

    // "f", "f DESC", "f, g DESC"; empty for the order of the rows.
    void setSortText(const QString &text);

    // Moves to the first visible row from the current one on that matches
    // a filter text ("suo_id_link=5"); false (and no move) when none does.
    bool find(const QString &filterText);
    // Removes every row of the store matching the filter text for good: it
    // is not pending afterwards either.
    void removeWhere(const QString &filterText);

    void acceptAll();
    void cancelAll();

protected:
    void aboutToClose() override;

private:
    friend class RowStore;
    class Provider;
    class Poster;

    explicit RowSet(std::shared_ptr<RowStore> store, QObject *parent);
    void attach();
    void reopen();
    void storeChanged();
    // Into the store, and into Loader when given: the values of a row set
    // without clones then stay in its own storage alone until another view
    // of the rows needs them (they are read once, not twice).
    void readRows(mrl::db::Query &query, RowLoader *loader = nullptr);
    // The same for a row set alone on its rows, from the engine's fast
    // reader; false (nothing read) where it cannot run.
    bool readFast(const SqlText &text, RowLoader &loader);
    void reopenOthers();
    bool alone() const;
    qint64 currentRowId() const;

    std::shared_ptr<RowStore> m_store;
    bool m_batch = false;
    bool m_pendingOnly = false;
    Source m_source;
    SqlSource m_sqlSource;
    int m_fromStore = 0; // reloads of the rows kept, not of the source
    mrl::db::Query *m_filling = nullptr; // the select fill() reads
};

} // namespace mrl::data
