#include "platform/db/Query.h"

#include "platform/db/DbInternal.h"
#include "platform/db/Dialect.h"

#include "platform/base/Errors.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

namespace mrl::db {

namespace {

// Rows between two looks at the answers still coming (a power of two less one):
// 256 rows of a wide result are some 30 kB, well within a socket's buffer.
constexpr int kTakeArrivingEvery = 255;

// A name as the text spells it in lower case (the usual way) is its own
// normal form: no copy, no case mapping.
bool plainLowerName(const QString &name)
{
    for (QChar ch : name)
        if (!((ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'_'))
            return false;
    return !name.isEmpty();
}

QString normalName(const QString &name)
{
    if (plainLowerName(name))
        return name;
    QString n = name.trimmed();
    if (n.startsWith(u':') || n.startsWith(u'@'))
        n.remove(0, 1);
    return n.toLower();
}

} // namespace

struct Query::Impl {
    QString sql;
    // Shared with the connection's copy when the text is kept for the transaction.
    std::shared_ptr<const detail::ParsedSql> parsed = noText();
    QString rendered; // the text for the engine, when kept for the transaction
    std::vector<QVariant> values;
    std::vector<bool> bound;
    qsizetype nextName = 0; // the name after the one bound last
    QString returnColumn;
    QHash<QString, QMetaType::Type> typeByName; // lower-case column name

    detail::RawResult result;
    // Columns found by a name as the caller spells it: rows read by name ask
    // the same few names again on every row.
    mutable QHash<QString, int> columnByName;
    // Dates and stamps kept as text (SQLite) repeat within a result: each
    // text is converted once, its local time worked out once.
    mutable QHash<QString, QVariant> dateByText, stampByText;
    bool executed = false;
    int current = -1;
    int rowCount = 0;
    // Counted as an open result set of this state.
    std::shared_ptr<Database::State> openOn;
    // The connection whose slot of a kept text (keptSerial) lent Values.
    std::shared_ptr<Database::State> valuesOf;
    quint64 keptSerial = 0;

    ~Impl() { giveBackValues(); }
    // The values go back to their text's slot for the next query of it.
    void giveBackValues()
    {
        if (!valuesOf)
            return;
        const auto slot = valuesOf->keptBySerial.find(keptSerial);
        if (slot != valuesOf->keptBySerial.end() && slot->second.values.empty() && slot->second.kept &&
            std::size_t(slot->second.kept->parsed.names.size()) == values.size())
            slot->second.values = std::move(values);
        valuesOf.reset();
        keptSerial = 0;
    }

    void release()
    {
        if (openOn) {
            --openOn->openResults;
            openOn.reset();
        }
    }
    // A new text, parsed (and rendered, when kept): no result, no bindings.
    static std::shared_ptr<const detail::ParsedSql> noText()
    {
        static const auto none = std::make_shared<const detail::ParsedSql>();
        return none;
    }
    void setText(const QString &text, std::shared_ptr<const detail::ParsedSql> parsedText, QString renderedText,
                 std::vector<QVariant> *lent = nullptr)
    {
        clearResult();
        giveBackValues();
        parsed = std::move(parsedText);
        rendered = std::move(renderedText);
        sql = text;
        // Values lent by a kept text's slot stay as its last query bound
        // them: none counts as bound, so each must be bound again.
        if (lent && lent->size() == std::size_t(parsed->names.size()))
            values = std::move(*lent);
        else
            values.assign(std::size_t(parsed->names.size()), QVariant());
        bound.assign(std::size_t(parsed->names.size()), false);
        nextName = 0;
        returnColumn.clear();
    }
    // The index of a parameter by its normal name, -1 when none. A statement
    // run again and again is bound in the order its text uses the names:
    // the name after the one bound last is tried before the index.
    qsizetype indexOfName(const QString &key)
    {
        const QStringList &names = parsed->names;
        if (nextName < names.size() && names.at(nextName) == key)
            return nextName++;
        const qsizetype i = parsed->nameIndex.value(key, -1);
        if (i >= 0)
            nextName = i + 1;
        return i;
    }
    // The cells of the current row, Column checked; InternalError off a row
    // or for a column the result lacks.
    const detail::ResultCells &cellsAt(int column) const;
    void clearResult()
    {
        release();
        result = detail::RawResult();
        columnByName.clear();
        dateByText.clear();
        stampByText.clear();
        executed = false;
        current = -1;
        rowCount = 0;
    }
};

Query::Query(Database db) : m_db(std::move(db)), d(std::make_unique<Impl>()) {}

Query::Query(Database db, const QString &sql) : Query(std::move(db))
{
    prepare(sql);
}

Query::~Query()
{
    if (d)
        d->release();
}

Query::Query(Query &&other) noexcept : m_db(std::move(other.m_db)), d(std::move(other.d)) {}

Query &Query::operator=(Query &&other) noexcept
{
    if (this != &other) {
        if (d)
            d->release();
        m_db = std::move(other.m_db);
        d = std::move(other.d);
    }
    return *this;
}

void Query::prepare(const QString &sql)
{
    d->clearResult();
    d->setText(sql, std::make_shared<const detail::ParsedSql>(detail::parseSql(sql)), QString());
}

void Query::prepareForTransaction(const QString &sql)
{
    Database::State &s = m_db.state();
    if (s.depth == 0) {
        prepare(sql);
        return;
    }
    if (!detail::sameTextData(s.txLastText, sql)) {
        std::shared_ptr<const detail::KeptSql> &kept = s.txStatements[sql];
        if (!kept) {
            auto made = std::make_shared<detail::KeptSql>();
            made->parsed = detail::parseSql(sql);
            made->rendered = detail::renderSql(made->parsed, s.params.engine);
            kept = std::move(made);
        }
        s.txLastText = sql;
        s.txLastStatement = kept;
    }
    const std::shared_ptr<const detail::KeptSql> &kept = s.txLastStatement;
    d->setText(sql, std::shared_ptr<const detail::ParsedSql>(kept, &kept->parsed), kept->rendered);
}

namespace {

// Enough for the shapes of the multi-row statements a connection runs
// (a full run and the rest of each table); all go when it is full.
constexpr std::size_t kKeptTexts = 64;

// The connection's parse of Sql, made at its first use.
const std::shared_ptr<const detail::KeptSql> &keptText(Database::State &s, const QString &sql)
{
    // The text kept last again (a lookup run call after call) is known by
    // its data, without hashing it.
    if (!detail::sameTextData(s.keptLastText, sql) || !s.keptLastStatement) {
        auto found = s.keptStatements.constFind(sql);
        if (found == s.keptStatements.cend()) {
            if (std::size_t(s.keptStatements.size()) >= kKeptTexts)
                s.keptStatements.clear();
            auto made = std::make_shared<detail::KeptSql>();
            made->parsed = detail::parseSql(sql);
            made->rendered = detail::renderSql(made->parsed, s.params.engine);
            found = s.keptStatements.insert(sql, std::move(made));
        }
        s.keptLastText = sql;
        s.keptLastStatement = found.value();
    }
    return s.keptLastStatement;
}

} // namespace

StatementText::StatementText(QString sql) : m_sql(std::move(sql))
{
    static std::atomic<quint64> serials{0};
    m_serial = ++serials;
}

void Query::prepareKept(const QString &sql)
{
    const std::shared_ptr<const detail::KeptSql> &kept = keptText(m_db.state(), sql);
    d->setText(sql, std::shared_ptr<const detail::ParsedSql>(kept, &kept->parsed), kept->rendered);
}

void Query::prepareKept(const StatementText &text)
{
    Database::State &s = m_db.state();
    auto slot = s.keptBySerial.find(text.serial());
    if (slot == s.keptBySerial.end()) {
        if (s.keptBySerial.size() >= kKeptTexts)
            s.keptBySerial.clear();
        slot = s.keptBySerial.emplace(text.serial(), Database::State::KeptSlot{keptText(s, text.sql()), {}}).first;
    }
    const std::shared_ptr<const detail::KeptSql> kept = slot->second.kept;
    d->setText(text.sql(), std::shared_ptr<const detail::ParsedSql>(kept, &kept->parsed), kept->rendered,
               &slot->second.values);
    d->valuesOf = m_db.m_state;
    d->keptSerial = text.serial();
}

const QString &Query::sql() const
{
    return d->sql;
}

QStringList Query::parameterNames() const
{
    return d->parsed->spelled;
}

bool Query::hasParameter(const QString &name) const
{
    return d->parsed->nameIndex.contains(normalName(name));
}

void Query::bind(const QString &name, const QVariant &value)
{
    const qsizetype i = d->indexOfName(normalName(name));
    if (i < 0)
        throw InternalError(QStringLiteral("В запросе нет параметра :%1\n%2").arg(name, d->sql));
    d->values[std::size_t(i)] = value;
    d->bound[std::size_t(i)] = true;
}

void Query::bindAt(qsizetype position, const QVariant &value)
{
    bindAt(position, QVariant(value));
}

void Query::bindAt(qsizetype position, QVariant &&value)
{
    if (position < 0 || position >= qsizetype(d->values.size()))
        throw InternalError(QStringLiteral("В запросе нет параметра номер %1\n%2").arg(position + 1).arg(d->sql));
    d->values[std::size_t(position)] = std::move(value);
    d->bound[std::size_t(position)] = true;
}

std::optional<QVariant> Query::boundValue(const QString &name) const
{
    const qsizetype i = d->parsed->nameIndex.value(normalName(name), -1);
    if (i < 0 || !d->bound[std::size_t(i)])
        return std::nullopt;
    return d->values[std::size_t(i)];
}

void Query::bindAll(const Params &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const qsizetype i = d->indexOfName(normalName(it.key()));
        if (i >= 0) {
            d->values[std::size_t(i)] = it.value();
            d->bound[std::size_t(i)] = true;
        }
    }
}

void Query::clearBindings()
{
    std::fill(d->values.begin(), d->values.end(), QVariant());
    std::fill(d->bound.begin(), d->bound.end(), false);
}

void Query::returnId(const QString &column)
{
    if (!Dialect::isValidIdentifier(column))
        throw InternalError(QStringLiteral("Недопустимое имя поля «%1»").arg(column));
    d->returnColumn = column;
}

QString Query::textToRun(bool &wantsId)
{
    d->clearResult();
    Database::State &s = m_db.state();
    for (std::size_t i = 0; i < d->bound.size(); ++i)
        if (!d->bound[i])
            throw InternalError(QStringLiteral("Не задано значение параметра :%1\n%2")
                                    .arg(d->parsed->spelled.at(qsizetype(i)), d->sql));
    s.ensureOpen();

    QString text = d->rendered.isEmpty() ? detail::renderSql(*d->parsed, s.params.engine) : d->rendered;
    wantsId = !d->returnColumn.isEmpty() && d->sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive);
    // SQLite reports the rowid of every insert itself (RawResult::insertId).
    if (wantsId && s.params.engine == Engine::SQLite && detail::sqliteRowidReturn(s, text, d->returnColumn))
        wantsId = false;
    if (wantsId) {
        while (text.endsWith(u';') || (!text.isEmpty() && text.back().isSpace()))
            text.chop(1);
        text += Dialect::forEngine(s.params.engine).returning(d->returnColumn);
    }
    return text;
}

void Query::takeResult(detail::RawResult &&raw, bool wantsId)
{
    Database::State &s = m_db.state();
    d->result = std::move(raw);
    d->columnByName.clear();
    d->dateByText.clear();
    d->stampByText.clear();
    d->executed = true;
    if (wantsId) {
        // The RETURNING row is the id, not a result for the caller.
        if (d->result.columns > 0 && d->result.rows > 0 && d->result.cells)
            d->result.insertId = d->result.cells->raw(0, 0);
        else
            d->result.insertId = QVariant();
        d->result.cells.reset();
        d->result.rows = 0;
        d->result.fields.clear();
        d->columnByName.clear();
        d->result.columns = 0;
        d->result.isSelect = false;
        if (d->result.rowsAffected < 0)
            d->result.rowsAffected = 0;
    }
    d->rowCount = d->result.columns > 0 && d->result.cells ? d->result.rows : 0;
    for (auto it = d->typeByName.cbegin(); it != d->typeByName.cend(); ++it) {
        const int c = indexOf(it.key());
        if (c >= 0)
            d->result.fields[c].type = it.value();
    }
    if (d->rowCount > 0) {
        d->openOn = m_db.m_state;
        ++s.openResults;
    }
}

void Query::exec()
{
    if (!m_db.state().held.empty())
        runWithHeld(m_db.state(), {}, false);
    bool wantsId = false;
    const QString text = textToRun(wantsId);
    Database::State &s = m_db.state();
    takeResult(s.params.engine == Engine::SQLite ? detail::execSqlite(s, text, d->values, d->sql)
                                                 : detail::execPostgres(s, text, d->values, d->sql),
               wantsId);
}

Database::State &Query::connectionOf(const std::vector<Query *> &queries)
{
    Database::State &s = queries.front()->m_db.state();
    for (Query *q : queries)
        if (&q->m_db.state() != &s)
            throw InternalError(QStringLiteral("Запросы одного прохода идут по разным соединениям"));
    return s;
}

std::vector<detail::StatementToRun> Query::statementsOf(const std::vector<Query *> &queries, std::vector<bool> &wantsIds)
{
    std::vector<detail::StatementToRun> statements;
    wantsIds.assign(queries.size(), false);
    for (std::size_t i = 0; i < queries.size(); ++i) {
        bool wantsId = false;
        QString text = queries[i]->textToRun(wantsId);
        wantsIds[i] = wantsId;
        statements.push_back({std::move(text), &queries[i]->d->values, queries[i]->d->sql});
    }
    return statements;
}

void Query::execTogether(const std::vector<Query *> &queries)
{
    if (queries.empty())
        return;
    Database::State &s = connectionOf(queries);
    // Outside a transaction each statement is its own: they go one by one.
    if (s.params.engine == Engine::SQLite || s.depth == 0 || (queries.size() == 1 && s.held.empty())) {
        for (Query *q : queries)
            q->exec();
        return;
    }
    runWithHeld(s, queries, false);
}

void Query::execWithCommit(const std::vector<std::shared_ptr<Query>> &queries)
{
    if (queries.empty())
        return;
    Database::State &s = queries.front()->m_db.state();
    std::vector<Query *> plain;
    for (const std::shared_ptr<Query> &q : queries) {
        if (&q->m_db.state() != &s)
            throw InternalError(QStringLiteral("Запросы одного прохода идут по разным соединениям"));
        plain.push_back(q.get());
    }
    if (s.depth == 0) {
        execTogether(plain);
        return;
    }
    // The texts are made now: an unbound parameter is told here, not at the commit.
    for (const std::shared_ptr<Query> &q : queries) {
        bool wantsId = false;
        QString text = q->textToRun(wantsId);
        s.held.push_back({q, std::move(text), wantsId});
    }
}

void Query::runHeld(const Database &db)
{
    Database::State &s = db.state();
    if (!s.held.empty())
        runWithHeld(s, {}, false);
}

detail::RawResult Query::runWithHeld(Database::State &s, const std::vector<Query *> &queries, bool commit)
{
    // Taken out first: a failure leaves nothing held, and the queries kept alive until their answers are in.
    const std::vector<Database::State::Held> held = std::exchange(s.held, {});
    std::vector<Query *> all;
    std::vector<bool> wantsIds;
    std::vector<detail::StatementToRun> statements;
    for (const Database::State::Held &h : held) {
        all.push_back(h.query.get());
        wantsIds.push_back(h.wantsId);
        statements.push_back({h.text, &h.query->d->values, h.query->d->sql});
    }
    std::vector<bool> queryIds;
    std::vector<detail::StatementToRun> ofQueries = statementsOf(queries, queryIds);
    all.insert(all.end(), queries.begin(), queries.end());
    wantsIds.insert(wantsIds.end(), queryIds.begin(), queryIds.end());
    std::move(ofQueries.begin(), ofQueries.end(), std::back_inserter(statements));
    if (s.params.engine == Engine::SQLite) {
        // One by one: the file is the transaction's alone, nobody waits on a round trip.
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->takeResult(detail::execSqlite(s, statements[i].text, *statements[i].values, statements[i].originalSql),
                               wantsIds[i]);
        return commit ? detail::execDirect(s, QStringLiteral("COMMIT")) : detail::RawResult();
    }
    static const std::vector<QVariant> none;
    if (commit)
        statements.push_back({QStringLiteral("COMMIT"), &none, QStringLiteral("COMMIT")});
    std::vector<detail::RawResult> results = detail::execPostgresTogether(s, statements);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->takeResult(std::move(results[i]), wantsIds[i]);
    return commit ? std::move(results.back()) : detail::RawResult();
}

bool Query::isHeld() const
{
    const std::shared_ptr<Database::State> &s = m_db.m_state;
    return s && !s->removed && std::any_of(s->held.cbegin(), s->held.cend(), [this](const Database::State::Held &h) {
               return h.query.get() == this;
           });
}

void Query::execEach(const std::vector<Query *> &queries, const std::function<void(Query &)> &read)
{
    if (queries.empty())
        return;
    Database::State &s = connectionOf(queries);
    if (s.params.engine == Engine::SQLite || queries.size() == 1) {
        for (Query *q : queries) {
            q->exec();
            read(*q);
        }
        return;
    }
    // What is held for the commit runs before them.
    if (!s.held.empty())
        runWithHeld(s, {}, false);
    std::vector<bool> wantsIds;
    detail::execPostgresEach(s, statementsOf(queries, wantsIds), [&](std::size_t i, detail::RawResult &&raw) {
        queries[i]->takeResult(std::move(raw), wantsIds[i]);
        read(*queries[i]);
    });
}

void Query::exec(const QString &sql, const Params &params)
{
    prepare(sql);
    bindAll(params);
    exec();
}

bool Query::isSelect() const
{
    return d->executed && d->result.isSelect;
}

bool Query::next()
{
    Impl &q = *d;
    // A query held for the commit is run by reading it.
    if (!q.executed && isHeld())
        runWithHeld(m_db.state(), {}, false);
    if (!q.executed || q.current >= q.rowCount)
        return false;
    if (++q.current >= q.rowCount) {
        q.release();
        return false;
    }
    // Read as one result of several: the next ones' rows are taken in as
    // they come while this one is read.
    if ((q.current & kTakeArrivingEvery) == kTakeArrivingEvery) {
        if (const std::shared_ptr<Database::State> &s = m_db.m_state; s && !s->removed)
            detail::takeArrivingAnswers(*s);
    }
    return true;
}

QVariant Query::scalar() const
{
    if (!d->executed || d->rowCount == 0 || d->result.columns == 0)
        return QVariant();
    return detail::convertValue(d->result.cells->raw(0, 0), d->result.fields.front().type);
}

QVariantMap Query::rowMap() const
{
    QVariantMap row;
    for (int i = 0; i < fieldCount(); ++i)
        row.insert(fields().at(i).name.toUpper(), value(i));
    return row;
}

const detail::ResultCells &Query::Impl::cellsAt(int column) const
{
    if (!executed || current < 0 || current >= rowCount)
        throw InternalError(QStringLiteral("Запрос не стоит на строке результата\n%1").arg(sql));
    if (column < 0 || column >= result.columns)
        throw InternalError(QStringLiteral("В результате запроса нет столбца %1\n%2").arg(column).arg(sql));
    return *result.cells;
}

QVariant Query::value(int column) const
{
    // Reports read every value of large results through here: the state is
    // reached once, not through the owning pointer at every test.
    Impl &q = *d;
    const detail::ResultCells &cells = q.cellsAt(column);
    const QMetaType::Type type = q.result.fields.at(column).type;
    const bool dated = type == QMetaType::QDate || type == QMetaType::QDateTime;
    // A day in its usual form is read without a text made for it.
    if (QDate day; dated && cells.date(std::size_t(q.current), column, type, day)) {
        if (!day.isValid())
            return QVariant();
        return type == QMetaType::QDate ? QVariant(day) : QVariant(QDateTime(day, QTime(0, 0)));
    }
    QVariant raw = cells.raw(std::size_t(q.current), column);
    if (!raw.isValid() || raw.typeId() == type)
        return raw;
    if (dated && raw.typeId() == QMetaType::QString) {
        QHash<QString, QVariant> &known = type == QMetaType::QDate ? q.dateByText : q.stampByText;
        const QString text = raw.toString();
        if (const auto found = known.constFind(text); found != known.cend())
            return *found;
        // A result of many distinct stamps keeps a bounded memo.
        if (known.size() >= 8192)
            known.clear();
        return *known.insert(text, detail::convertValue(raw, type));
    }
    return detail::convertValue(raw, type);
}

namespace {

// A typed read of the current row's Column: the engine's cell read in the
// type asked, or else value() converted (Convert).
template <class T, class Convert>
T readTyped(const Query &query, const Query::Impl &q, int column,
            bool (detail::ResultCells::*read)(std::size_t, int, QMetaType::Type, T &) const, Convert convert)
{
    T out{};
    if ((q.cellsAt(column).*read)(std::size_t(q.current), column, q.result.fields.at(column).type, out))
        return out;
    return convert(query.value(column));
}

} // namespace

double Query::number(int column) const
{
    return readTyped(*this, *d, column, &detail::ResultCells::number, [](const QVariant &v) { return v.toDouble(); });
}

qint64 Query::integer(int column) const
{
    return readTyped(*this, *d, column, &detail::ResultCells::integer, [](const QVariant &v) { return v.toLongLong(); });
}

QString Query::text(int column) const
{
    return readTyped(*this, *d, column, &detail::ResultCells::text, [](const QVariant &v) { return v.toString(); });
}

QDate Query::date(int column) const
{
    // A date-time column is asked for a day: the cells answer for a midnight.
    const Impl &q = *d;
    QMetaType::Type type = q.result.fields.at(column).type;
    if (type == QMetaType::QDateTime)
        type = QMetaType::QDate;
    if (QDate out; q.cellsAt(column).date(std::size_t(q.current), column, type, out))
        return out;
    return value(column).toDate();
}

bool Query::boolean(int column) const
{
    return readTyped(*this, *d, column, &detail::ResultCells::boolean, [](const QVariant &v) { return v.toBool(); });
}

QVariant Query::value(const QString &column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw InternalError(QStringLiteral("В результате запроса нет поля %1\n%2").arg(column, d->sql));
    return value(i);
}

bool Query::isNull(int column) const
{
    const Impl &q = *d;
    return q.cellsAt(column).isNull(std::size_t(q.current), column);
}

bool Query::sameAsRowBefore(int column) const
{
    const Impl &q = *d;
    const detail::ResultCells &cells = q.cellsAt(column);
    return q.current > 0 && cells.sameCell(std::size_t(q.current), std::size_t(q.current - 1), column);
}

bool Query::sameAsRowBefore(int first, int count) const
{
    const Impl &q = *d;
    if (count < 1)
        throw InternalError(QStringLiteral("Нет столбцов для сравнения со строкой перед текущей\n%1").arg(q.sql));
    const detail::ResultCells &cells = q.cellsAt(first);
    q.cellsAt(first + count - 1);
    return q.current > 0 && cells.sameCells(std::size_t(q.current), std::size_t(q.current - 1), first, count);
}

bool Query::isNull(const QString &column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw InternalError(QStringLiteral("В результате запроса нет поля %1\n%2").arg(column, d->sql));
    return isNull(i);
}

const QList<FieldInfo> &Query::fields() const
{
    return d->result.fields;
}

int Query::fieldCount() const
{
    return int(d->result.fields.size());
}

int Query::indexOf(const QString &name) const
{
    const auto known = d->columnByName.constFind(name);
    if (known != d->columnByName.cend())
        return *known;
    for (int i = 0; i < d->result.fields.size(); ++i)
        if (d->result.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            d->columnByName.insert(name, i);
            return i;
        }
    return -1;
}

void Query::setColumnType(int column, QMetaType::Type type)
{
    if (column < 0 || column >= d->result.fields.size())
        throw InternalError(QStringLiteral("В результате запроса нет столбца %1\n%2").arg(column).arg(d->sql));
    d->result.fields[column].type = type;
}

void Query::setColumnType(const QString &column, QMetaType::Type type)
{
    d->typeByName.insert(column.toLower(), type);
    const int i = indexOf(column);
    if (i >= 0)
        d->result.fields[i].type = type;
}

int Query::size() const
{
    return d->executed ? d->rowCount : 0;
}

int Query::numRowsAffected() const
{
    if (!d->executed)
        return -1;
    return d->result.isSelect ? -1 : d->result.rowsAffected;
}

QVariant Query::lastInsertId() const
{
    return d->executed ? d->result.insertId : QVariant();
}

void Query::finish()
{
    d->clearResult();
}

} // namespace mrl::db
