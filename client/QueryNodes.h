#pragma once
// One SELECT assembled from fragments: a select text, a main table, joined
// tables or sub-queries with their join and ON texts, conditions attached
// to tables, and tail texts (GROUP BY) after the WHERE part. Values are
// blocks of their own and leave as bound parameters, never as text.
//
//   TQueryNodes q("select ... from ", "q", "scl_plat");
//   TTableNode *plat = q.FindTable("scl_plat");
//   AddDateCondition(plat, "date_p_por", TDateMode::Before, from, {});
//   AddTextCondition(plat, "MY_ORG", TTextMode::Equal, code);
//   plat->AddCondition()->AddCondition(TypedTextCondition(...));   // a filter helper's condition
//   q.AddTailText("group by ...");
//   TSqlCommandBuilder b(db.dialect());
//   q.BuildCommand(b);
//   Query query(db, b.CommandText()); query.bindAll(b.Params());
//
// Unnamed parameters get the markers ":p0", ":p1"... in the order written
// (a bare number is no parameter name on our engines); a named one keeps
// its name and still advances the count. A table owns its conditions, a
// query everything added to it; a query is a table node itself, so a whole
// query can be joined to another as a sub-query.

#include "client/SqlCondition.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

class ACommandBuilder;
class TQueryNodes;

// The kind a parameter block binds its value as.
enum class TParamType { Unknown, String, Boolean, Integer, Float, Date, DateTime };

class TDataBlock {
public:
    virtual ~TDataBlock();
    // Writes the block into Builder as a part of Query.
    virtual void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const = 0;
};

class TTextBlock : public TDataBlock {
public:
    explicit TTextBlock(QString text) : m_text(std::move(text)) {}
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A tail text of a query (GROUP BY): after the WHERE part.
class TTextBlockWithFlushJoin : public TTextBlock {
public:
    using TTextBlock::TTextBlock;
};

class TParamBlock : public TDataBlock {
public:
    TParamBlock(QVariant value, QString name, int size, TParamType type)
        : m_value(std::move(value)), m_name(std::move(name)), m_size(size), m_type(type)
    {
    }
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;

private:
    QVariant m_value;
    QString m_name;
    int m_size;
    TParamType m_type;
};

// A condition of a filter helper (SqlCondition): rendered with the
// builder's dialect, its parameters named apart from the others.
class TConditionBlock : public TDataBlock {
public:
    explicit TConditionBlock(SqlCondition condition) : m_condition(std::move(condition)) {}
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;

private:
    SqlCondition m_condition;
};

// Expr holds the value anywhere (Anywhere) or begins with it, without
// regard to letter case; the value's own "%", "_" and the escape character
// match only themselves.
class TMatchBlock : public TDataBlock {
public:
    TMatchBlock(QString expr, QString value, bool anywhere)
        : m_expr(std::move(expr)), m_value(std::move(value)), m_anywhere(anywhere)
    {
    }
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;

private:
    QString m_expr, m_value;
    bool m_anywhere;
};

// One condition: its blocks in order.
class TQueryBlockList : public TDataBlock {
public:
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;
    void AddText(const QString &text);
    void AddParam(const QVariant &value, const QString &name = {}, int size = 0,
                  TParamType type = TParamType::Unknown);
    void AddCondition(const SqlCondition &condition);
    void AddMatch(const QString &expr, const QString &value, bool anywhere);
    bool IsEmpty() const { return m_blocks.empty(); }

private:
    std::vector<std::unique_ptr<TDataBlock>> m_blocks;
};

// The WHERE part of its query.
class TWhereMarker : public TDataBlock {
public:
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;
};

class TTableNode : public TDataBlock {
public:
    TTableNode(QString tableName, QString alias);
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;

    // A new empty condition of the table, after the ones it has.
    TQueryBlockList *AddCondition();

    const QString &TableName() const { return m_tableName; }
    const QString &Alias() const { return m_alias; }
    QString JoinText, OnText;
    const std::vector<std::unique_ptr<TQueryBlockList>> &Conditions() const { return m_conditions; }

private:
    QString m_tableName, m_alias;
    std::vector<std::unique_ptr<TQueryBlockList>> m_conditions;
};

// "alias.field" for a table with an alias, else the field alone.
QString TableQualifiedName(const TTableNode &table, const QString &field);
// The alias, or the table name when there is none.
QString TableReferenceName(const TTableNode &table);

class TQueryNodes : public TTableNode {
public:
    // Name is the query's own table name and alias (as a sub-query); the
    // main table is added with the select text as its join text.
    TQueryNodes(const QString &selectText, const QString &name, const QString &mainTable,
                const QString &mainAlias = {});
    ~TQueryNodes() override;

    // Table joined by JoinText ... OnText; written before the WHERE part
    // whenever it is added. Returns the table (owned by the query).
    TTableNode *AddTable(const QString &joinText, const QString &table, const QString &alias, const QString &onText);
    // A whole query joined as a sub-query; its alias is its name.
    TQueryNodes *AddSubQuery(const QString &joinText, std::unique_ptr<TQueryNodes> query, const QString &onText);
    // Text after the WHERE part, where it stands among the other tails.
    void AddTailText(const QString &text);
    // The first table, in the order added, whose reference name equals
    // Name without regard to case; null when none.
    TTableNode *FindTable(const QString &name) const;
    TTableNode *MainTable() const { return m_tables.front(); }

    // Writes the query as the outermost one.
    void BuildCommand(ACommandBuilder &builder);
    void WriteTo(ACommandBuilder &builder, TQueryNodes &query) const override;

private:
    friend class TWhereMarker;
    void placeTable(TTableNode *table, std::unique_ptr<TDataBlock> owned);
    void writeBlocks(ACommandBuilder &builder, bool outermost) const;
    void writeWhere(ACommandBuilder &builder, TQueryNodes &outer) const;
    void ensureWhere();

    std::vector<std::unique_ptr<TDataBlock>> m_blocks; // output order
    std::vector<TTableNode *> m_tables;               // in the order added
    TWhereMarker *m_where = nullptr;
    mutable bool m_conditionWritten = false;
};

class ACommandBuilder {
public:
    virtual ~ACommandBuilder();
    virtual QString ParamMarker(const QString &name) = 0;
    virtual void AddText(const QString &text) = 0;
    virtual void AddParam(const QVariant &value, const QString &name, int size, TParamType type);
    // A condition of a filter helper, in the builder's dialect.
    virtual void AddCondition(const SqlCondition &condition) = 0;
    // A case-free LIKE of Expr and the (escaped) pattern Value.
    virtual void AddMatch(const QString &expr, const QString &pattern) = 0;

protected:
    // Stores the value of the parameter just marked.
    virtual void SetParamValue(const QString &name, const QVariant &value) = 0;
};

// Writes into command text and bound parameters for a connection's dialect.
class TSqlCommandBuilder : public ACommandBuilder {
public:
    explicit TSqlCommandBuilder(const mrl::db::Dialect &dialect) : m_dialect(dialect) {}

    QString ParamMarker(const QString &name) override;
    void AddText(const QString &text) override;
    void AddParam(const QVariant &value, const QString &name, int size, TParamType type) override;
    void AddCondition(const SqlCondition &condition) override;
    void AddMatch(const QString &expr, const QString &pattern) override;

    // The fragments, one a line.
    const QStringList &Lines() const { return m_lines; }
    QString CommandText() const { return m_lines.join(QLatin1Char('\n')); }
    const mrl::db::Params &Params() const { return m_params; }

protected:
    void SetParamValue(const QString &name, const QVariant &value) override;

private:
    const mrl::db::Dialect &m_dialect;
    QStringList m_lines;
    mrl::db::Params m_params;
    int m_counter = 0;
    QString m_pending; // the name ParamMarker gave last
};

// ---- conditions -------------------------------------------------------------

enum class TDateMode { Between = 0, Before = 1, After = 2 };

// Field (unqualified) of Table by whole days: Between: from the first day
// to the end of the second; Before: before the first day; After: after the
// second day. Nothing when Table is null.
void AddDateCondition(TTableNode *table, const QString &field, TDateMode mode, const QDate &first, const QDate &second);

enum class TTextMode { Equal = 0, Contains = 1, Prefix = 2 };

// The qualified field equal to Text, holding it anywhere or beginning with
// it (the last two without regard to case). Nothing when Table is null.
void AddTextCondition(TTableNode *table, const QString &field, TTextMode mode, const QString &text);

} // namespace tvrx
