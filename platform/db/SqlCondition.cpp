/*
 * Builds SQL conditions as a tree of nodes and renders them to text with named parameters. The
 * factory functions check their input and make the nodes; the Renderer walks the tree, binds each
 * value under a free name in the caller's map and adds parentheses where AND and OR mix. Values
 * reach the SQL only as placeholders, while expressions and free text are inserted as given. An
 * empty condition renders to nothing, and the clause functions then leave out their keyword as
 * well. SqlFilter puts joins, a condition and an order together into the clauses of a query.
 */
#include "platform/db/SqlCondition.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace mrl::db {

// One node of the tree; which fields count depends on the kind. Conditions hold it through a
// pointer to const, so copies of a condition share nodes and a change has to build a new one.
struct SqlCondition::Node {
    enum class Kind { Equals, Prefix, Contains, In, Text, Not, And, Or, Compare };
    Kind kind = Kind::And;
    Comparison op = Comparison::Equal; // Compare
    QString expr;
    QVariant value;       // Equals; the text of Prefix and Contains
    QVariantList values;  // In
    QVariantMap textParams; // Text
    QString param;        // preferred parameter name
    QChar anyOne;         // Contains: the value's any-one-character mark
    std::vector<SqlCondition> children; // Not: one; And, Or: any
};

namespace {

// The same character is written out in likeEscape, and the two must stay equal.
const QChar EscapeChar = QLatin1Char('!');

// By SqlCondition::Comparison.
const char *const kComparisonTexts[] = {"<", "<=", "=", ">=", ">", "<>"};

void checkParamName(const QString &name)
{
    // What the query layer recognises as a :name placeholder.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!re.match(name).hasMatch())
        throw mrl::InternalError(QStringLiteral("Недопустимое имя параметра условия: %1").arg(name));
}

// A ":name" placeholder, not a "::" cast nor a time's "12:30".
const QRegularExpression &placeholderPattern()
{
    // In "X::text" the first colon is followed by no letter and the second is preceded by a colon,
    // so neither matches.
    static const QRegularExpression re(QStringLiteral("(?<![:\\w]):([A-Za-z_][A-Za-z0-9_]*)"));
    return re;
}

void checkExpr(const QString &expr)
{
    if (expr.trimmed().isEmpty())
        throw mrl::InternalError(QStringLiteral("Условию не задано выражение поля"));
}

} // namespace

// State of one rendering pass. The names already in the caller's map count as taken, so several
// conditions can be rendered into one map for the same statement without overwriting each other's
// values.
struct SqlCondition::Renderer {
    const mrl::db::Dialect &dialect;
    QVariantMap &params;
    QSet<QString> used; // lower case
    QHash<QString, int> next; // lower-case base: the number to try next

    Renderer(const mrl::db::Dialect &d, QVariantMap &p) : dialect(d), params(p)
    {
        // Keys may come with or without the leading colon; they are compared without it.
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            QString key = it.key();
            if (key.startsWith(QLatin1Char(':')))
                key.remove(0, 1);
            used.insert(key.toLower());
        }
    }

    // A new parameter holding Value; returns its placeholder.
    QString bind(const QString &base, const QVariant &value)
    {
        QString name = base;
        // Three binds of P give P, P_2 and P_3. After the second, the counter stands at 3, so the
        // third does not try P_2 again. A P_2 the caller already has is skipped. Names differing
        // only in case count as the same.
        if (used.contains(name.toLower())) {
            // Numbered on from the last number this base got: the numbers
            // below it are all taken, and a long IN list stays linear.
            int &n = next[base.toLower()];
            for (n = std::max(n, 2); used.contains(name.toLower()); ++n)
                name = base + QLatin1Char('_') + QString::number(n);
        }
        used.insert(name.toLower());
        params.insert(name, value);
        return QLatin1Char(':') + name;
    }

    // The text's placeholders renamed where their names are taken.
    QString renderText(const Node &n)
    {
        QString text = n.expr;
        QHash<QString, QString> renamed;
        // Each parameter is bound once, before the text is scanned, so a placeholder that occurs
        // twice gets the same new name in both places.
        for (const QString &name : n.textParams.keys())
            renamed.insert(name, bind(name, n.textParams.value(name)));
        const QRegularExpression &placeholder = placeholderPattern();
        QString out;
        qsizetype last = 0;
        auto it = placeholder.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            // The lookup finds a name for every placeholder, because text() accepts only
            // parameters that match the text exactly.
            out += renamed.value(m.captured(1));
            last = m.capturedEnd();
        }
        out += text.mid(last);
        // The text may hold an OR of its own that is not visible here, so it is always enclosed
        // and reports no join.
        return QLatin1Char('(') + out + QLatin1Char(')');
    }

    // Join: how the text's top level is joined (several parts by AND or OR).
    enum class Join { None, And, Or };

    // Returns the node's SQL, or an empty string when it sets no condition. Join tells the caller
    // whether the text needs parentheses beside another operator.
    QString render(const SqlCondition &c, Join &join)
    {
        join = Join::None;
        if (!c.m_node)
            return {};
        const Node &n = *c.m_node;
        switch (n.kind) {
        case Node::Kind::Equals:
            return n.expr + QStringLiteral(" = ") + bind(n.param, n.value);
        case Node::Kind::Compare:
            return n.expr + QLatin1Char(' ') + QLatin1String(kComparisonTexts[int(n.op)]) + QLatin1Char(' ')
                + bind(n.param, n.value);
        case Node::Kind::Prefix: {
            const QString text = n.value.toString();
            // Counted in code points, not in QChars: a character outside the basic plane takes two
            // QChars but is one character to the SQL substring. Comparing a substring also leaves
            // % and _ in the value without special meaning.
            const QString length = QString::number(text.toUcs4().size());
            return dialect.substring(n.expr, QStringLiteral("1"), length) + QStringLiteral(" = ")
                + bind(n.param, text);
        }
        case Node::Kind::Contains: {
            // The value 50% becomes the pattern %50!%%, where only the outer marks are wildcards.
            const QString pattern = QLatin1Char('%') + escapeLike(n.value.toString(), n.anyOne) + QLatin1Char('%');
            return dialect.ilike(n.expr, bind(n.param, pattern)) + likeEscape();
        }
        case Node::Kind::In: {
            // An empty list matches no row, and IN () is a syntax error in PostgreSQL. This
            // differs from an empty condition, which does not restrict at all.
            if (n.values.isEmpty())
                return QStringLiteral("1 = 0");
            QStringList names;
            for (const QVariant &v : n.values)
                names << bind(n.param, v);
            return n.expr + QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        case Node::Kind::Text:
            return renderText(n);
        case Node::Kind::Not: {
            Join inner = Join::None;
            const QString text = n.children.empty() ? QString() : render(n.children.front(), inner);
            if (text.isEmpty())
                return {};
            return QStringLiteral("NOT (") + text + QLatin1Char(')');
        }
        case Node::Kind::And:
        case Node::Kind::Or: {
            const Join own = n.kind == Node::Kind::And ? Join::And : Join::Or;
            std::vector<std::pair<QString, Join>> parts;
            for (const SqlCondition &child : n.children) {
                Join inner = Join::None;
                QString text = render(child, inner);
                if (!text.isEmpty())
                    parts.emplace_back(std::move(text), inner);
            }
            // An OR without parts is left out too, so an empty anyOf lets every row through rather
            // than none.
            if (parts.empty())
                return {};
            // A single part is passed up unchanged with its own join, so an outer operator still
            // knows whether to enclose it.
            if (parts.size() == 1) {
                join = parts.front().second;
                return parts.front().first;
            }
            QStringList texts;
            // A and (B or C) gives "A AND (B OR C)", while A and (B and C) gives "A AND B AND C".
            for (const auto &[text, inner] : parts)
                texts << (inner != Join::None && inner != own ? QLatin1Char('(') + text + QLatin1Char(')') : text);
            join = own;
            return texts.join(own == Join::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        }
        }
        return {};
    }
};

// Makes NULL compare as an empty string, so rows without a value can satisfy a comparison with ''.
QString SqlCondition::nullAsEmpty(const QString &expr)
{
    checkExpr(expr);
    return QStringLiteral("COALESCE(") + expr + QStringLiteral(", '')");
}

SqlCondition::SqlCondition(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

// Common start of the kinds that have one expression and one parameter name. The node is returned
// non-const so that the factory can fill in the value before the condition takes it.
std::shared_ptr<SqlCondition::Node> SqlCondition::leaf(int kind, const QString &expr, const QString &param)
{
    checkExpr(expr);
    checkParamName(param);
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind(kind);
    n->expr = expr;
    n->param = param;
    return n;
}

SqlCondition SqlCondition::equals(const QString &expr, const QVariant &value, const QString &param)
{
    auto n = leaf(int(Node::Kind::Equals), expr, param);
    n->value = value;
    return SqlCondition(std::move(n));
}

SqlCondition SqlCondition::compare(const QString &expr, Comparison op, const QVariant &value, const QString &param)
{
    auto n = leaf(int(Node::Kind::Compare), expr, param);
    n->op = op;
    n->value = value;
    return SqlCondition(std::move(n));
}

SqlCondition::Comparison SqlCondition::comparisonOf(const QString &text)
{
    // The position in the table is the enum value, so both must keep the same order. The match is
    // exact after trimming: "<>" is accepted, "!=" is refused.
    for (int i = 0; i < int(std::size(kComparisonTexts)); ++i)
        if (text.trimmed() == QLatin1String(kComparisonTexts[i]))
            return Comparison(i);
    throw mrl::Error(QStringLiteral("Недопустимая операция сравнения: %1").arg(text));
}

SqlCondition SqlCondition::prefix(const QString &expr, const QString &value, const QString &param)
{
    auto n = leaf(int(Node::Kind::Prefix), expr, param);
    n->value = value;
    return SqlCondition(std::move(n));
}

SqlCondition SqlCondition::contains(const QString &expr, const QString &value, const QString &param, QChar anyOne)
{
    auto n = leaf(int(Node::Kind::Contains), expr, param);
    n->value = value;
    n->anyOne = anyOne;
    return SqlCondition(std::move(n));
}

SqlCondition SqlCondition::in(const QString &expr, const QVariantList &values, const QString &param)
{
    auto n = leaf(int(Node::Kind::In), expr, param);
    n->values = values;
    return SqlCondition(std::move(n));
}

SqlCondition SqlCondition::text(const QString &sql, const QVariantMap &params)
{
    checkExpr(sql);
    const QRegularExpression &placeholder = placeholderPattern();
    QSet<QString> named;
    auto it = placeholder.globalMatch(sql);
    while (it.hasNext())
        named.insert(it.next().captured(1));
    const QStringList keys = params.keys();
    // Checked both ways and with case: a placeholder without a value and a value without a
    // placeholder are both refused.
    if (named != QSet<QString>(keys.cbegin(), keys.cend()))
        throw mrl::InternalError(QStringLiteral("Параметры условия не совпадают с его текстом: %1").arg(sql));
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Text;
    n->expr = sql;
    n->textParams = params;
    return SqlCondition(std::move(n));
}

SqlCondition SqlCondition::negate(const SqlCondition &condition)
{
    // Negating nothing stays nothing; it does not turn into a condition that is always false.
    if (condition.isEmpty())
        return {};
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Not;
    n->children.push_back(condition);
    return SqlCondition(std::move(n));
}

// Empty conditions may be among the children; rendering skips them.
SqlCondition SqlCondition::allOf(const std::vector<SqlCondition> &conditions)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::And;
    n->children = conditions;
    return SqlCondition(std::move(n));
}

SqlCondition SqlCondition::anyOf(const std::vector<SqlCondition> &conditions)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Or;
    n->children = conditions;
    return SqlCondition(std::move(n));
}

// Joins a further condition by AND. Other copies that share the old node keep their meaning, since
// a new node is built.
SqlCondition &SqlCondition::add(const SqlCondition &condition)
{
    if (condition.isEmpty())
        return *this;
    if (isEmpty()) {
        *this = condition;
        return *this;
    }
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::And;
    // An AND node is extended instead of nested: (A and B) plus C becomes one node with three
    // children. Any other kind, an OR for instance, becomes the first child whole.
    if (m_node->kind == Node::Kind::And)
        n->children = m_node->children;
    else
        n->children.push_back(*this);
    n->children.push_back(condition);
    m_node = std::move(n);
    return *this;
}

// Must agree with render, because callers rely on it to decide whether any text will come. An IN
// with no values is therefore not empty: it renders as 1 = 0.
bool SqlCondition::isEmpty() const
{
    if (!m_node)
        return true;
    switch (m_node->kind) {
    case Node::Kind::Not:
    case Node::Kind::And:
    case Node::Kind::Or:
        for (const SqlCondition &c : m_node->children)
            if (!c.isEmpty())
                return false;
        return true;
    default:
        return false;
    }
}

// Adds its values to params and keeps what is there; the caller binds the whole map to the
// statement.
QString SqlCondition::render(const mrl::db::Dialect &dialect, QVariantMap &params) const
{
    Renderer r(dialect, params);
    Renderer::Join join = Renderer::Join::None;
    return r.render(*this, join);
}

QString SqlCondition::andClause(const mrl::db::Dialect &dialect, QVariantMap &params) const
{
    if (isEmpty())
        return {};
    Renderer r(dialect, params);
    Renderer::Join join = Renderer::Join::None;
    const QString text = r.render(*this, join);
    // An OR must not bind looser than the AND before it.
    return QStringLiteral("\r\n and ")
        + (join == Renderer::Join::Or ? QLatin1Char('(') + text + QLatin1Char(')') : text);
}

QString SqlCondition::escapeLike(const QString &value, QChar anyOne)
{
    QString out;
    out.reserve(value.size() + 4);
    for (const QChar c : value) {
        // Tested before the escaping, so the mark works as a wildcard even if it is % or _ itself.
        // With ? as the mark, "A?_" becomes "A_!_". A null mark turns this off.
        if (!anyOne.isNull() && c == anyOne) {
            out += QLatin1Char('_');
            continue;
        }
        if (c == EscapeChar || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += EscapeChar;
        out += c;
    }
    return out;
}

QString SqlCondition::likeEscape()
{
    return QStringLiteral(" ESCAPE '!'");
}

void SqlFilter::addJoin(const QString &join)
{
    // Duplicates are found by exact text, and the order of first adding is kept, so a join can
    // refer to a table joined earlier.
    if (!joins.contains(join))
        joins << join;
}

QString SqlFilter::joinText() const
{
    // No separator is put between the joins, so each text must bring its own leading space or line
    // break.
    return joins.join(QString());
}

QString SqlFilter::whereClause(const mrl::db::Dialect &dialect, QVariantMap &params) const
{
    const QString text = where.render(dialect, params);
    return text.isEmpty() ? QString() : QStringLiteral("\r\nWHERE ") + text;
}

QString SqlFilter::orderClause() const
{
    if (orderBy.isEmpty())
        return {};
    QStringList items;
    // PostgreSQL sorts NULL last in ascending order and SQLite first; stating it makes both agree.
    // An item may carry its direction: "A DESC" gives "A DESC NULLS FIRST".
    for (const QString &e : orderBy)
        items << e + QStringLiteral(" NULLS FIRST");
    return QStringLiteral("\r\nORDER BY ") + items.join(QLatin1Char(','));
}

} // namespace mrl::db
