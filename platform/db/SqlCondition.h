#pragma once
// Conditions that windows build from the user's filters, as a tree that is
// rendered into SQL text plus bound parameters. A value never becomes part
// of the text.
//
//   SqlCondition where;
//   where.add(SqlCondition::equals(SqlCondition::nullAsEmpty("O.N_USER"), code, "sl_org"));
//   where.add(SqlCondition::negate(SqlCondition::contains("D.VID_OPER", kind, "sl_vidoper")));
//   where.add(SqlCondition::in("D.ID_SCLAD", warehouseIds, "sclad"));
//
//   mrl::db::Params params;
//   QString sql = "SELECT ... FROM DOCS D JOIN ORG O ON ... WHERE D.DATE_DOC >= :from";
//   params.insert("from", from);
//   sql += where.andClause(db.dialect(), params);   // "" when there is no condition
//   mrl::db::Query q(db, sql);
//   q.bindAll(params);
//
// Field expressions (the first argument of the leaf builders) are SQL text
// written by the program itself: a column ("O.N_USER"), a fixed expression,
// or a name checked against the schema. They are never text a user typed or
// a settings file supplied; such text goes in as a value.
//
// Parameter names are the ones asked for; a name already used in the
// parameters passed to render() or earlier in the same tree gets a suffix
// ("sl_org_2"), compared without regard to case as queries match them.
//
// NULL: a test of a NULL expression is neither true nor false, and neither
// is its negation, so a negated test drops the rows where the expression is
// NULL. Wrap the expression in nullAsEmpty() where a missing text counts as
// empty (the reference-book filters do).
//
// An empty condition (default-constructed, or a group with nothing in it)
// means "no condition": groups leave it out, negate() of it stays empty and
// render() gives empty text.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace mrl::db {

class Dialect;

class SqlCondition {
public:
    // No condition.
    SqlCondition() = default;

    // --- expressions ------------------------------------------------------
    // "COALESCE(expr, '')": NULL taken as the empty string.
    static QString nullAsEmpty(const QString &expr);

    // --- tests (Param is the preferred parameter name) ---------------------
    // expr = :param
    static SqlCondition equals(const QString &expr, const QVariant &value,
                               const QString &param = QStringLiteral("p"));
    // The first n characters of expr equal the value, n being the value's
    // length in characters: substr(expr, 1, n) = :param.
    static SqlCondition prefix(const QString &expr, const QString &value,
                               const QString &param = QStringLiteral("p"));
    // expr holds the value anywhere, without regard to letter case. The
    // value's own % and _ match only themselves: the parameter is
    // "%" + value + "%" with them escaped. AnyOne, when given, is a
    // character of the value that stands for any one character (a filter
    // value's typed quote).
    static SqlCondition contains(const QString &expr, const QString &value,
                                 const QString &param = QStringLiteral("p"), QChar anyOne = QChar());
    // expr IN (:param, :param_2, ...), one bound parameter per value. An
    // empty list matches no row.
    static SqlCondition in(const QString &expr, const QVariantList &values,
                           const QString &param = QStringLiteral("p"));
    // A condition written by the program with its own ":name" placeholders
    // and their values. A name already taken when rendered is renamed in the
    // text as any other parameter. Every placeholder of the text must have
    // a value, and every value a placeholder (mrl::InternalError otherwise).
    static SqlCondition text(const QString &sql, const QVariantMap &params = {});

    // expr <op> :param, the operator from a fixed set.
    enum class Comparison { Less, LessOrEqual, Equal, GreaterOrEqual, Greater, NotEqual };
    static SqlCondition compare(const QString &expr, Comparison op, const QVariant &value,
                                const QString &param = QStringLiteral("p"));
    // The comparison written "<", "<=", "=", ">=", ">" or "<>"; mrl::Error for any other text.
    static Comparison comparisonOf(const QString &text);

    // --- combinations -----------------------------------------------------
    static SqlCondition negate(const SqlCondition &condition);
    static SqlCondition allOf(const std::vector<SqlCondition> &conditions); // AND
    static SqlCondition anyOf(const std::vector<SqlCondition> &conditions); // OR
    // This condition AND Condition (this one becomes an AND group).
    SqlCondition &add(const SqlCondition &condition);

    bool isEmpty() const;

    // The condition's text for Dialect; its parameters are added to Params
    // under names not used there yet. Empty text for an empty condition.
    QString render(const mrl::db::Dialect &dialect, QVariantMap &params) const;
    // "\r\n and " + render(), or empty text for an empty condition: for
    // appending to a WHERE clause the text already has.
    QString andClause(const mrl::db::Dialect &dialect, QVariantMap &params) const;

    // The LIKE pattern text for Value with %, _ and the escape character
    // escaped (the escape character is "!", see likeEscape()).
    // AnyOne, when given, becomes "_" unescaped.
    static QString escapeLike(const QString &value, QChar anyOne = QChar());
    // " ESCAPE '!'": follows every LIKE whose pattern came from escapeLike().
    static QString likeEscape();

private:
    struct Node;
    // A test of one field expression against one bound value or list.
    static std::shared_ptr<Node> leaf(int kind, const QString &expr, const QString &param);
    explicit SqlCondition(std::shared_ptr<const Node> node);
    struct Renderer;

    std::shared_ptr<const Node> m_node; // null: no condition
};

// A filter that needs tables beyond the caller's FROM: the joins it asks
// for, its condition and an order. Callers put the parts where their
// statement wants them: a list as SELECT ... FROM t + joinText() +
// whereClause() + orderClause(), totals with their own GROUP BY in place of
// the order, a sub-query without the order.
struct SqlFilter {
    QStringList joins;     // " JOIN ... ON ..." texts of the program
    SqlCondition where;
    QStringList orderBy;   // expressions; empty: no ORDER BY

    // Adds Join unless the same text is there already.
    void addJoin(const QString &join);
    QString joinText() const;
    // " WHERE " + the condition, or empty text.
    QString whereClause(const mrl::db::Dialect &dialect, QVariantMap &params) const;
    // " ORDER BY " + the list, NULLs first on every engine; empty without one.
    QString orderClause() const;
};

} // namespace mrl::db
