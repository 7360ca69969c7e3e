#include "server/documents/RowBatches.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace srv {

namespace {

std::shared_ptr<const mrl::db::StatementText> cachedStatement(const QString &key, const std::function<QString()> &build)
{
    static std::mutex guard;
    static QHash<QString, std::shared_ptr<const mrl::db::StatementText>> texts;
    {
        const std::lock_guard<std::mutex> lock(guard);
        const auto found = texts.constFind(key);
        if (found != texts.cend())
            return found.value();
    }
    auto text = std::make_shared<const mrl::db::StatementText>(build());
    const std::lock_guard<std::mutex> lock(guard);
    // Column sets of single rows vary with the parameters a caller sends:
    // a long-running server starts the texts anew now and then.
    if (texts.size() >= 2048)
        texts.clear();
    texts.insert(key, text);
    return text;
}

} // namespace

QString CachedStatementText(const QString &key, const std::function<QString()> &build)
{
    return cachedStatement(key, build)->sql();
}

mrl::db::Query KeptStatement(mrl::db::Database &db, const QString &key, const std::function<QString()> &build)
{
    mrl::db::Query q(db);
    q.prepareKept(*cachedStatement(key, build));
    return q;
}

mrl::db::Query CountedStatements::query(mrl::db::Database &db, int count) const
{
    if (count < 1 || count > kKeysPerStatement)
        throw mrl::InternalError(QStringLiteral("CountedStatements: %1 ключей").arg(count));
    std::shared_ptr<const mrl::db::StatementText> text;
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        std::shared_ptr<const mrl::db::StatementText> &kept = m_texts[std::size_t(count)];
        if (!kept)
            kept = std::make_shared<const mrl::db::StatementText>(m_build(count));
        text = kept;
    }
    mrl::db::Query q(db);
    q.prepareKept(*text);
    return q;
}

QString KeyList(int count)
{
    QString list;
    for (int i = 0; i < count; ++i)
        list += (i ? QStringLiteral(", :k") : QStringLiteral(":k")) + QString::number(i);
    return list;
}

QString KeyPlace(const QString &expression, int count)
{
    QString text = QStringLiteral("CASE ") + expression;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" WHEN :k%1 THEN %1").arg(i);
    return text + QStringLiteral(" END");
}

QString ValueOfKey(const QString &expression, const QString &prefix, int count, const QString &type)
{
    QString text = QStringLiteral("CASE ") + expression;
    for (int i = 0; i < count; ++i) {
        const QString value = QLatin1Char(':') + prefix + QString::number(i);
        text += QStringLiteral(" WHEN :k") + QString::number(i) + QStringLiteral(" THEN ") +
                (type.isEmpty() ? value : QStringLiteral("CAST(") + value + QStringLiteral(" AS ") + type + u')');
    }
    return text + QStringLiteral(" END");
}

namespace {

// The texts of the multi-row INSERTs of one table and its columns, one a
// count of rows, made once for the process: a caller that stages lines
// call after call finds them without spelling its column names into a key.
struct InsertShape {
    QString table;
    QStringList shared, columns;
    std::array<std::shared_ptr<const mrl::db::StatementText>, kRowsPerInsert> texts;

    QString text(int count) const
    {
        const QString names = (shared + columns).join(QStringLiteral(", "));
        QStringList common;
        for (qsizetype i = 0; i < shared.size(); ++i)
            common << QStringLiteral(":s%1").arg(i);
        QStringList tuples;
        for (int r = 0; r < count; ++r) {
            QStringList places = common;
            for (qsizetype i = 0; i < columns.size(); ++i)
                places << QStringLiteral(":r%1v%2").arg(r).arg(i);
            tuples << QLatin1Char('(') + places.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, names, tuples.join(QStringLiteral(", ")));
    }
};

std::shared_ptr<const mrl::db::StatementText> insertText(const QString &table, const QStringList &shared,
                                                         const QStringList &columns, int count)
{
    static std::mutex guard;
    static std::vector<std::unique_ptr<InsertShape>> shapes;
    const std::lock_guard<std::mutex> lock(guard);
    // Lists compare by their data first: a caller's fixed list of columns is found at once.
    auto it = std::find_if(shapes.begin(), shapes.end(), [&](const std::unique_ptr<InsertShape> &s) {
        return s->columns == columns && s->shared == shared && s->table == table;
    });
    if (it == shapes.end()) {
        // Column sets of single rows vary with the parameters a caller sends:
        // a long-running server starts the shapes anew now and then.
        if (shapes.size() >= 256)
            shapes.clear();
        shapes.push_back(std::make_unique<InsertShape>(InsertShape{table, shared, columns, {}}));
        it = shapes.end() - 1;
    }
    std::shared_ptr<const mrl::db::StatementText> &text = (*it)->texts[std::size_t(count - 1)];
    if (!text)
        text = std::make_shared<const mrl::db::StatementText>((*it)->text(count));
    return text;
}

// The INSERT a run of rows uses, with the text it was prepared from.
struct InsertQuery {
    std::optional<mrl::db::Query> q;
    std::shared_ptr<const mrl::db::StatementText> text;
};

// The multi-row INSERT of Count rows of Shared and Columns, parsed once per
// connection: the values of Shared are one parameter each for every row.
mrl::db::Query &insertStatement(InsertQuery &insert, mrl::db::Database &db, const QString &table,
                                const QStringList &shared, const QStringList &columns, int count)
{
    std::shared_ptr<const mrl::db::StatementText> text = insertText(table, shared, columns, count);
    if (!insert.q || insert.text != text) {
        insert.q.emplace(db);
        insert.q->prepareKept(*text);
        insert.text = std::move(text);
    }
    return *insert.q;
}

} // namespace

void InsertRows(mrl::db::Database &db, const QString &table, const std::vector<mrl::db::Params> &rows)
{
    InsertQuery q;
    for (std::size_t first = 0; first < rows.size();) {
        const QStringList keys = rows[first].keys();
        std::size_t last = first + 1;
        while (last < rows.size() && last - first < std::size_t(kRowsPerInsert) && rows[last].keys() == keys)
            ++last;
        mrl::db::Query &insert = insertStatement(q, db, table, {}, keys, int(last - first));
        // The names go row by row, column by column: their places are the values' order.
        qsizetype place = 0;
        for (std::size_t r = first; r < last; ++r)
            for (auto it = rows[r].cbegin(); it != rows[r].cend(); ++it)
                insert.bindAt(place++, it.value());
        insert.exec();
        first = last;
    }
}

void InsertRows(mrl::db::Database &db, const QString &table, const QStringList &columns,
                std::vector<QVariantList> &&rows, const mrl::db::Params &shared)
{
    const QStringList sharedColumns = shared.keys();
    InsertQuery q;
    for (std::size_t first = 0; first < rows.size();) {
        const std::size_t last = std::min(rows.size(), first + std::size_t(kRowsPerInsert));
        mrl::db::Query &insert = insertStatement(q, db, table, sharedColumns, columns, int(last - first));
        // The shared values' places come first, then each row's.
        qsizetype place = 0;
        for (const QVariant &value : shared)
            insert.bindAt(place++, value);
        for (std::size_t r = first; r < last; ++r) {
            if (rows[r].size() != columns.size())
                throw mrl::InternalError(QStringLiteral("InsertRows: %1 значений для %2 столбцов")
                                             .arg(rows[r].size())
                                             .arg(columns.size()));
            for (QVariant &value : rows[r])
                insert.bindAt(place++, std::move(value));
        }
        insert.exec();
        first = last;
    }
}

qsizetype FirstUnknownGoods(mrl::db::Database &db, const std::vector<std::pair<int, QString>> &goods)
{
    // A call names a few goods: a sorted list of them, not a tree.
    std::vector<std::pair<int, QString>> keys(goods);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<char> known(keys.size(), 0);
    bool all = true;
    ForEachWarehouseRun(keys, [](const auto &k) { return k.first; }, [&](std::size_t first, std::size_t last) {
        const int count = int(last - first);
        // By place: :s, then :k0 .. :k<count - 1>.
        const int warehouse = keys[first].first;
        const auto run = [&](mrl::db::Query &q) {
            q.bindAt(0, warehouse);
            for (int i = 0; i < count; ++i)
                q.bindAt(i + 1, keys[first + std::size_t(i)].second);
            q.exec();
        };
        // The keys are distinct and the catalogue's key is (article,
        // warehouse): as many rows as keys means all of them are known, the
        // usual answer, given without a row read for each; a few keys are
        // counted each by itself where the engine does that faster.
        static const CountedStatements counts([](int n) {
            return QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC IN (%1)").arg(KeyList(n));
        });
        static const CountedStatements countsApart([](int n) {
            QStringList each;
            for (int i = 0; i < n; ++i)
                each << QStringLiteral("(SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :k%1)").arg(i);
            return QStringLiteral("SELECT ") + each.join(QStringLiteral(" + "));
        });
        mrl::db::Query counted = (count <= db.dialect().keysCountedApart() ? countsApart : counts).query(db, count);
        run(counted);
        if (counted.next() && int(counted.number(0)) == count) {
            std::fill(known.begin() + std::ptrdiff_t(first), known.begin() + std::ptrdiff_t(last), 1);
            return;
        }
        all = false;
        // The article itself comes back: both engines compare COD_ARTIC as
        // exact text, so it is one of the keys (a CASE naming every key,
        // evaluated on each row found, cost a fifth of the engine's work).
        static const CountedStatements articles([](int n) {
            return QStringLiteral("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC IN (%1)").arg(KeyList(n));
        });
        mrl::db::Query q = articles.query(db, count);
        run(q);
        const auto begin = keys.begin() + std::ptrdiff_t(first);
        const auto end = keys.begin() + std::ptrdiff_t(last);
        while (q.next()) {
            const QString article = q.value(0).toString();
            const auto it = std::lower_bound(begin, end, article, [](const auto &k, const QString &a) { return k.second < a; });
            if (it != end && it->second == article)
                known[std::size_t(it - keys.begin())] = 1;
        }
    });
    if (all)
        return -1;
    for (std::size_t i = 0; i < goods.size(); ++i) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), goods[i]);
        if (!known[std::size_t(it - keys.begin())])
            return qsizetype(i);
    }
    return -1;
}

} // namespace srv
