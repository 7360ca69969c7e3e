/*
 * Builds an SQL statement from a tree of blocks and writes it out through a command builder. A
 * query keeps its tables, joined sub-queries, WHERE marker and tail texts in one ordered block
 * list, so statement order is list order. Conditions hang on the table nodes and are written when
 * the marker is reached. The same tree can go to any ACommandBuilder; TSqlCommandBuilder collects
 * text lines and named parameter values, with one set of names for the whole statement,
 * sub-queries included. Tables and conditions must be added before BuildCommand, which walks the
 * list once.
 */
#include "client/QueryNodes.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace tvrx {

TDataBlock::~TDataBlock() = default;
ACommandBuilder::~ACommandBuilder() = default;

void TTextBlock::WriteTo(ACommandBuilder &builder, TQueryNodes &) const
{
    builder.AddText(m_text);
}

void TParamBlock::WriteTo(ACommandBuilder &builder, TQueryNodes &) const
{
    builder.AddParam(m_value, m_name, m_size, m_type);
}

void TConditionBlock::WriteTo(ACommandBuilder &builder, TQueryNodes &) const
{
    builder.AddCondition(m_condition);
}

void TMatchBlock::WriteTo(ACommandBuilder &builder, TQueryNodes &) const
{
    // The value is escaped before the wildcards are added, as the other order would escape these
    // too. The value ab becomes ab% as a prefix and %ab% anywhere; an empty value leaves just
    // wildcards.
    const QString pattern = SqlCondition::escapeLike(m_value) + QLatin1Char('%');
    builder.AddMatch(m_expr, m_anywhere ? QLatin1Char('%') + pattern : pattern);
}

void TQueryBlockList::WriteTo(ACommandBuilder &builder, TQueryNodes &query) const
{
    for (const auto &block : m_blocks)
        block->WriteTo(builder, query);
}

void TQueryBlockList::AddText(const QString &text)
{
    m_blocks.push_back(std::make_unique<TTextBlock>(text));
}

void TQueryBlockList::AddParam(const QVariant &value, const QString &name, int size, TParamType type)
{
    m_blocks.push_back(std::make_unique<TParamBlock>(value, name, size, type));
}

void TQueryBlockList::AddCondition(const SqlCondition &condition)
{
    m_blocks.push_back(std::make_unique<TConditionBlock>(condition));
}

void TQueryBlockList::AddMatch(const QString &expr, const QString &value, bool anywhere)
{
    m_blocks.push_back(std::make_unique<TMatchBlock>(expr, value, anywhere));
}

// The block holds no text of its own: it marks the place in the list, and the query being written
// supplies the conditions of its tables.
void TWhereMarker::WriteTo(ACommandBuilder &builder, TQueryNodes &query) const
{
    query.writeWhere(builder, query);
}

// ---- tables -------------------------------------------------------------------

TTableNode::TTableNode(QString tableName, QString alias) : m_tableName(std::move(tableName)), m_alias(std::move(alias))
{
}

void TTableNode::WriteTo(ACommandBuilder &builder, TQueryNodes &) const
{
    builder.AddText(JoinText);
    builder.AddText(QStringLiteral("%1 %2 ").arg(m_tableName, m_alias));
    builder.AddText(OnText);
}

// The node keeps the list, and the caller fills it through the returned pointer. It must get some
// text, because WHERE or AND is written in front of every list, even an empty one.
TQueryBlockList *TTableNode::AddCondition()
{
    m_conditions.push_back(std::make_unique<TQueryBlockList>());
    return m_conditions.back().get();
}

QString TableQualifiedName(const TTableNode &table, const QString &field)
{
    return table.Alias().isEmpty() ? field : table.Alias() + QLatin1Char('.') + field;
}

// An alias hides the table name here, so FindTable finds an aliased table by its alias alone.
QString TableReferenceName(const TTableNode &table)
{
    return table.Alias().isEmpty() ? table.TableName() : table.Alias();
}

// ---- queries ------------------------------------------------------------------

TQueryNodes::TQueryNodes(const QString &selectText, const QString &name, const QString &mainTable,
                         const QString &mainAlias)
    : TTableNode(name, name)
{
    // The text from SELECT on is stored as the join text of the main table, so it comes out first
    // and the main table needs no special case later. This call also creates the WHERE marker.
    TTableNode *main = AddTable(selectText, mainTable, mainAlias, QString());
    Q_UNUSED(main);
}

TQueryNodes::~TQueryNodes() = default;

// Keeps all tables in front of the WHERE marker: the first one is followed by a new marker, later
// ones are inserted just before it, even when tail texts already stand behind it. The block list
// owns the nodes; m_tables and m_where are plain pointers into it and stay valid because an
// insertion moves the unique_ptr, not the node.
void TQueryNodes::placeTable(TTableNode *table, std::unique_ptr<TDataBlock> owned)
{
    if (!m_where) {
        m_blocks.push_back(std::move(owned));
        ensureWhere();
    } else {
        const auto at = std::find_if(m_blocks.begin(), m_blocks.end(),
                                     [this](const std::unique_ptr<TDataBlock> &b) { return b.get() == m_where; });
        m_blocks.insert(at, std::move(owned));
    }
    m_tables.push_back(table);
}

TTableNode *TQueryNodes::AddTable(const QString &joinText, const QString &table, const QString &alias,
                                  const QString &onText)
{
    auto node = std::make_unique<TTableNode>(table, alias);
    node->JoinText = joinText;
    node->OnText = onText;
    TTableNode *raw = node.get();
    placeTable(raw, std::move(node));
    return raw;
}

// The query becomes a block of this one and must not be null. Conditions on the inner tables
// filter inside the brackets, while conditions added to the returned node itself filter the joined
// result in this query's WHERE part.
TQueryNodes *TQueryNodes::AddSubQuery(const QString &joinText, std::unique_ptr<TQueryNodes> query,
                                      const QString &onText)
{
    query->JoinText = joinText;
    query->OnText = onText;
    TQueryNodes *raw = query.get();
    placeTable(raw, std::move(query));
    return raw;
}

void TQueryNodes::ensureWhere()
{
    if (m_where)
        return;
    auto marker = std::make_unique<TWhereMarker>();
    m_where = marker.get();
    m_blocks.push_back(std::move(marker));
}

// Tail texts, such as a sort order, go behind the marker and so follow every condition, in the
// order they were added.
void TQueryNodes::AddTailText(const QString &text)
{
    ensureWhere();
    m_blocks.push_back(std::make_unique<TTextBlockWithFlushJoin>(text));
}

// Looks through this query's own tables in the order they were added and returns the first match;
// tables inside a sub-query are not searched.
TTableNode *TQueryNodes::FindTable(const QString &name) const
{
    for (TTableNode *t : m_tables)
        if (TableReferenceName(*t).compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

void TQueryNodes::writeBlocks(ACommandBuilder &builder, bool outermost) const
{
    // Reset on each pass, so the first condition gets WHERE again when the query is written a
    // second time.
    m_conditionWritten = false;
    auto &self = const_cast<TQueryNodes &>(*this);
    for (const auto &block : m_blocks) {
        block->WriteTo(builder, self);
        // The outermost query's own conditions (as a table node) follow its
        // WHERE part; a sub-query's belong to the query it is joined to.
        if (outermost && block.get() == m_where)
            for (const auto &c : Conditions()) {
                builder.AddText(m_conditionWritten ? QStringLiteral(" AND ") : QStringLiteral(" WHERE "));
                m_conditionWritten = true;
                c->WriteTo(builder, self);
                builder.AddText(QStringLiteral("\r\n"));
            }
    }
}

// Writes the conditions table by table. The flag is shared with writeBlocks: with one condition on
// each of two tables and one on the outermost query, the keywords come out as WHERE, AND, AND.
void TQueryNodes::writeWhere(ACommandBuilder &builder, TQueryNodes &outer) const
{
    for (TTableNode *table : m_tables) {
        // A sub-query's own conditions as a table of this query belong here;
        // the conditions on its tables went into its own WHERE part.
        for (const auto &c : table->Conditions()) {
            builder.AddText(outer.m_conditionWritten ? QStringLiteral(" AND ") : QStringLiteral(" WHERE "));
            outer.m_conditionWritten = true;
            c->WriteTo(builder, outer);
            builder.AddText(QStringLiteral("\r\n"));
        }
    }
}

void TQueryNodes::BuildCommand(ACommandBuilder &builder)
{
    writeBlocks(builder, true);
}

void TQueryNodes::WriteTo(ACommandBuilder &builder, TQueryNodes &) const
{
    // As a sub-query: the writing states are this query's own.
    builder.AddText(JoinText);
    builder.AddText(QStringLiteral(" ( "));
    writeBlocks(builder, false);
    builder.AddText(QStringLiteral(" ) ") + Alias() + QLatin1Char(' '));
    builder.AddText(OnText);
}

// ---- builders -----------------------------------------------------------------

void ACommandBuilder::AddParam(const QVariant &value, const QString &name, int, TParamType)
{
    // The marker carries a leading colon in the text, while the value is stored under the bare
    // name, hence mid(1).
    const QString marker = ParamMarker(name);
    AddText(marker);
    SetParamValue(marker.mid(1), value);
}

// A generated name is not reserved here; it counts as taken once SetParamValue has stored it. With
// the counter at 3 and P3 already present, the result is :p4.
QString TSqlCommandBuilder::ParamMarker(const QString &name)
{
    if (!name.isEmpty())
        return QLatin1Char(':') + name;
    // A name a filter helper took already is skipped.
    QString marker;
    for (int n = m_counter;; ++n) {
        marker = QStringLiteral("p%1").arg(n);
        const bool taken = std::any_of(m_params.keyBegin(), m_params.keyEnd(), [&](const QString &k) {
            return k.compare(marker, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            break;
    }
    return QLatin1Char(':') + marker;
}

void TSqlCommandBuilder::AddText(const QString &text)
{
    // The pair \r\n stands first in the pattern so that it counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList parts = text.split(breaks);
    // A text that ends with a line break ends its line.
    if (parts.size() > 1 && parts.back().isEmpty())
        parts.removeLast();
    m_lines << parts;
}

namespace {

// Converts a value to its declared type before binding. Null passes unchanged, so it does not turn
// into 0, false or an empty text.
QVariant queryNodesValue(const QVariant &value, TParamType type)
{
    if (!value.isValid() || value.isNull())
        return value;
    switch (type) {
    case TParamType::String: return value.toString();
    case TParamType::Boolean: return value.toBool();
    case TParamType::Integer: return value.toLongLong();
    case TParamType::Float: return value.toDouble();
    case TParamType::Date:
        // The day itself: the engines compare it with date-and-time columns
        // as the day's first moment.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        return value.toDate();
    case TParamType::DateTime: return value.toDateTime();
    case TParamType::Unknown: break;
    }
    return value;
}

} // namespace

void TSqlCommandBuilder::AddParam(const QVariant &value, const QString &name, int size, TParamType type)
{
    const QVariant bound = queryNodesValue(value, type);
    // Null is allowed as a date, but a value that does not convert, such as the text abc, stops
    // the build instead of being bound as an empty date.
    if ((type == TParamType::Date || type == TParamType::DateTime) && !bound.toDateTime().isValid()
        && !(value.isNull() || !value.isValid()))
        throw mrl::InternalError(QStringLiteral("Параметр запроса не является датой: %1").arg(value.toString()));
    ACommandBuilder::AddParam(bound, name, size, type);
    // The counter also moves for named parameters. That merely skips a number, as it is just where
    // the search for a free name starts.
    ++m_counter;
}

// Names are compared without case. One name may be set repeatedly with an equal value, so a
// parameter can occur in several places of the statement; a different value raises an error.
void TSqlCommandBuilder::SetParamValue(const QString &name, const QVariant &value)
{
    for (auto it = m_params.constBegin(); it != m_params.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            if (it.value() != value)
                throw mrl::InternalError(QStringLiteral("Параметр запроса %1 задан дважды").arg(name));
            return;
        }
    m_params.insert(name, value);
}

void TSqlCommandBuilder::AddCondition(const SqlCondition &condition)
{
    // WHERE or AND is already written at this point, so an empty condition needs a true expression
    // after it to keep the statement valid.
    AddText(condition.isEmpty() ? QStringLiteral("1=1") : condition.render(m_dialect, m_params));
}

void TSqlCommandBuilder::AddMatch(const QString &expr, const QString &pattern)
{
    const QString marker = ParamMarker(QString());
    // Stored before any further marker is requested, otherwise the next one could get the same
    // name.
    SetParamValue(marker.mid(1), pattern);
    ++m_counter;
    AddText(m_dialect.ilike(expr, marker) + SqlCondition::likeEscape());
}

// ---- conditions -------------------------------------------------------------

void AddDateCondition(TTableNode *table, const QString &field, TDateMode mode, const QDate &first, const QDate &second)
{
    // Without a table there is nothing to filter, so callers can pass the result of FindTable
    // unchecked.
    if (!table)
        return;
    TQueryBlockList *c = table->AddCondition();
    // Whole days as half-open ranges: a time of day never drops a row of
    // the last day.
    switch (mode) {
    case TDateMode::Between:
        c->AddText(field + QStringLiteral(" >= "));
        c->AddParam(first, {}, 0, TParamType::Date);
        c->AddText(QStringLiteral(" and ") + field + QStringLiteral(" < "));
        // For 1 to 3 March the range is >= 1 March and < 4 March, so 3 March 23:59 is included.
        c->AddParam(second.addDays(1), {}, 0, TParamType::Date);
        break;
    case TDateMode::Before:
        c->AddText(field + QStringLiteral(" < "));
        c->AddParam(first, {}, 0, TParamType::Date);
        break;
    case TDateMode::After:
        c->AddText(field + QStringLiteral(" >= "));
        // After starts on the day following second and ignores first; Before uses first alone.
        // After 3 March therefore means from 4 March on.
        c->AddParam(second.addDays(1), {}, 0, TParamType::Date);
        break;
    }
}

void AddTextCondition(TTableNode *table, const QString &field, TTextMode mode, const QString &text)
{
    if (!table)
        return;
    TQueryBlockList *c = table->AddCondition();
    // The field is qualified with the table's alias here, whereas AddDateCondition takes its field
    // as it is to appear in the statement.
    const QString column = TableQualifiedName(*table, field);
    switch (mode) {
    case TTextMode::Equal:
        c->AddText(column + QStringLiteral(" = "));
        c->AddParam(text, {}, int(text.size()), TParamType::String);
        break;
    case TTextMode::Contains: c->AddMatch(column, text, true); break;
    case TTextMode::Prefix: c->AddMatch(column, text, false); break;
    }
}

} // namespace tvrx
