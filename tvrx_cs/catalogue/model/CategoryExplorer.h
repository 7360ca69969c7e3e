#pragma once
// The category explorer of the goods list, without its tree view: the user
// drills down through the values of goods attributes, one attribute after
// another, and the path picked becomes the values of a filter record.
//
// The attributes are the fields of the category table; their names are
// the only names that reach SQL text (as quoted identifiers), and every
// value goes back as a parameter of its field's type. A value that does not
// fit its type is refused with a message.

#include "platform/db/Database.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tvrx {

enum class CategoryType { Text, Integer, Float, Date, Boolean };

struct CategoryField {
    QString name;  // column of the goods query (a.<name>)
    QString label; // caption of its nodes
    CategoryType type = CategoryType::Text;
    bool visible = true;
};

// A node's value: its text up to the first character 160.
QString StripValueMark(const QString &text);
// Element N (from 0) of a ";"-separated path; empty when there are fewer.
QString GetPathElement(const QString &path, int n);

// The text of a value as its node shows it, and the typed value of a node's
// text for its field (mrl::Error when it does not fit).
QString CategoryValueText(const QVariant &value, CategoryType type);
QVariant CategoryValueOf(const CategoryField &field, const QString &text);

struct CategoryNode {
    enum class Kind { Root, Field, Value };
    Kind kind = Kind::Value;
    int field = -1; // index into the explorer's fields; -1 for the bare root
    QString text;
    CategoryNode *parent = nullptr;
    std::vector<std::unique_ptr<CategoryNode>> children;

    int level() const;
    // Image index of the tree: 0 for values, 1 otherwise.
    bool isValue() const { return kind == Kind::Value; }
    bool isFieldLike() const { return !isValue() && field >= 0; }
};

// One condition of a value list: a field and its typed value.
struct CategoryCondition {
    int field = -1;
    QVariant value;
};

class CategoryExplorer {
public:
    // The distinct non-NULL values of Field among the goods that meet the
    // conditions, ordered, as node texts.
    using ValueLister = std::function<QStringList(int field, const QList<CategoryCondition> &conditions)>;

    explicit CategoryExplorer(QList<CategoryField> fields);

    const QList<CategoryField> &fields() const { return m_fields; }
    // The remembered order of opening: field names joined by ";". Lives for
    // the run only.
    const QString &categoryPath() const { return m_path; }
    void setCategoryPath(const QString &path) { m_path = path; }

    CategoryNode *root() const { return m_root.get(); }
    // A new root: the remembered first field, or "Категории" with a field
    // node per visible field.
    CategoryNode *BuildCategoryRoot();
    // Expands Node; returns a field node the caller expands in turn, or null.
    // The node that received values is given in Received (may be null).
    CategoryNode *ExpandCategoryNode(CategoryNode *node, const ValueLister &values,
                                     CategoryNode **received = nullptr);
    // The filter record of Selected: field name -> typed value for each
    // value node up to the root; nullopt when Selected cannot serve as a
    // filter (null, or a field node below the root).
    std::optional<QMap<QString, QVariant>> ApplyCategoryFilter(const CategoryNode *selected) const;
    // "Запомнить порядок открытия" (6) and "Забыть порядок открытия" (7);
    // true when the tree was rebuilt.
    bool CategoryTreeCommand(int tag, const CategoryNode *selected);

private:
    int fieldIndex(const QString &name) const;
    CategoryNode *addChild(CategoryNode *parent, CategoryNode::Kind kind, int field, const QString &text);

    QList<CategoryField> m_fields;
    QString m_path;
    std::unique_ptr<CategoryNode> m_root;
};

// Lists the values of a field on the database: SELECT a.<field> over From
// and Where (program code of the goods list, with its own Params), the
// conditions appended with their values bound by type, grouped and ordered
// by the field.
struct CategorySource {
    QString from;  // "FROM SCL_ARTC a ..."
    QString where; // conditions without "WHERE", may be empty
    mrl::db::Params params;
};
QString CategoryValueSql(const mrl::db::Dialect &dialect, const CategorySource &source,
                         const QList<CategoryField> &fields, int field, const QList<CategoryCondition> &conditions);
QStringList ListCategoryValues(mrl::db::Database db, const CategorySource &source, const QList<CategoryField> &fields,
                               int field, const QList<CategoryCondition> &conditions);

// The categories the goods list offers: the goods columns named, with the
// goods list's captions and types (only columns of SCL_ARTC).
QList<CategoryField> GoodsCategoryFields(const QStringList &names);
QStringList DefaultGoodsCategoryNames();
// The condition the filter record puts on the goods query over SCL_ARTC a:
// one "a.<field> = :<parameter>" per value, the values added to Params.
QString CategoryFilterWhere(const mrl::db::Dialect &dialect, const QList<CategoryField> &fields,
                            const QMap<QString, QVariant> &record, mrl::db::Params &params);

} // namespace tvrx
