/*
 * Narrows the goods list by attribute values picked level by level, and turns the picked branch
 * into query conditions. Expanding a field node asks a callback for the values and hangs them on
 * the node above; expanding a value node offers the next field. Node texts carry the values, so
 * they are stripped of any added caption and parsed back to the field's type whenever conditions
 * or a filter are made. A remembered path of field names takes the place of the user's choice of
 * the next field. The free functions supply the fields, the value lists and the filter text for
 * the database.
 */
#include "tvrx_cs/catalogue/model/CategoryExplorer.h"

#include "tvrx_cs/catalogue/model/GoodsColumns.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

namespace tvrx {

namespace {

// Stands between a node's value and the caption that ExpandCategoryNode appends to it, so
// StripValueMark can recover the value from the text.
constexpr QChar kValueMark = QChar(0xA0);

QString typeName(CategoryType t)
{
    switch (t) {
    case CategoryType::Integer: return QStringLiteral("целое число");
    case CategoryType::Float: return QStringLiteral("число");
    case CategoryType::Date: return QStringLiteral("дата");
    case CategoryType::Boolean: return QStringLiteral("да или нет");
    case CategoryType::Text: break;
    }
    return QStringLiteral("текст");
}

} // namespace

QString StripValueMark(const QString &text)
{
    const qsizetype at = text.indexOf(kValueMark);
    return at < 0 ? text : text.left(at);
}

// For "A;B;C" element 1 is "B" and element 3 is empty. An empty result matches no field, since the
// constructor refuses names that are not identifiers.
QString GetPathElement(const QString &path, int n)
{
    if (n < 0 || path.isEmpty())
        return {};
    const QStringList parts = path.split(u';');
    if (n >= parts.size())
        return {};
    // The last element runs to the end of the text.
    return n == parts.size() - 1 ? parts.mid(n).join(u';') : parts[n];
}

// The text made here is read back by CategoryValueOf, so a change of format in one needs the same
// change in the other.
QString CategoryValueText(const QVariant &value, CategoryType type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case CategoryType::Date: {
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    // Fifteen significant digits hide binary rounding noise: 0.30000000000000004 shows as 0.3.
    case CategoryType::Float: return QString::number(value.toDouble(), 'g', 15);
    case CategoryType::Boolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case CategoryType::Integer: return QString::number(value.toLongLong());
    case CategoryType::Text: break;
    }
    return value.toString();
}

// Spaces around a value are ignored except for a text field, which returns its text untouched,
// even when empty. For the other types empty text is an error. A number may use a decimal comma, a
// date may be 31.12.2024 or 2024-12-31, and a boolean must be exactly 0 or 1.
QVariant CategoryValueOf(const CategoryField &field, const QString &text)
{
    const QString t = text.trimmed();
    bool ok = true;
    QVariant v;
    switch (field.type) {
    case CategoryType::Text: return text;
    case CategoryType::Integer: v = t.toLongLong(&ok); break;
    case CategoryType::Float: v = QString(t).replace(u',', u'.').toDouble(&ok); break;
    case CategoryType::Date: {
        QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        ok = d.isValid();
        v = d;
        break;
    }
    case CategoryType::Boolean:
        ok = t == u'0' || t == u'1';
        v = t == u'1';
        break;
    }
    if (!ok || t.isEmpty())
        throw mrl::Error(QStringLiteral("Значение %1 не подходит к полю \"%2\": нужно %3")
                             .arg(mrl::quoteInput(text), field.label, typeName(field.type)));
    return v;
}

// The root is at level 0. Values directly under it are at level 1, which is also the index of the
// path element that comes after them.
int CategoryNode::level() const
{
    int n = 0;
    for (const CategoryNode *p = parent; p; p = p->parent)
        ++n;
    return n;
}

CategoryExplorer::CategoryExplorer(QList<CategoryField> fields) : m_fields(std::move(fields))
{
    // The loop reads m_fields because the parameter has already been moved from. Checking here
    // means a bad name fails at construction, before any query is built.
    for (const CategoryField &f : m_fields)
        if (!mrl::db::Dialect::isValidIdentifier(f.name))
            throw mrl::InternalError(QStringLiteral("Недопустимое имя поля категории %1").arg(mrl::quoteInput(f.name)));
}

int CategoryExplorer::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

CategoryNode *CategoryExplorer::addChild(CategoryNode *parent, CategoryNode::Kind kind, int field, const QString &text)
{
    auto node = std::make_unique<CategoryNode>();
    node->kind = kind;
    node->field = field;
    node->text = text;
    node->parent = parent;
    // The plain pointer is taken before ownership moves into the parent's list. It stays valid
    // while that list grows, and dies when the list is cleared.
    CategoryNode *raw = node.get();
    parent->children.push_back(std::move(node));
    return raw;
}

// Replaces the whole tree, so node pointers held from the previous one become invalid. With a
// remembered first field the root stands for that field itself and starts without children; they
// come when it is expanded. A path whose first name is unknown falls back to the bare root. A
// remembered field is used even if it is not visible.
CategoryNode *CategoryExplorer::BuildCategoryRoot()
{
    m_root = std::make_unique<CategoryNode>();
    m_root->kind = CategoryNode::Kind::Root;
    const int first = fieldIndex(GetPathElement(m_path, 0));
    if (first >= 0) {
        m_root->field = first;
        m_root->text = m_fields[first].label;
    } else {
        m_root->text = QStringLiteral("Категории");
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].visible)
                addChild(m_root.get(), CategoryNode::Kind::Field, i, m_fields[i].label);
    }
    return m_root.get();
}

// Value nodes never query: they get one field child from the path, which is returned for the
// caller to expand, or one child for each visible field still free. Field nodes query and hand
// their values to the parent, so they vanish from the tree. After such a call use the node given
// in received, not the one passed in.
CategoryNode *CategoryExplorer::ExpandCategoryNode(CategoryNode *node, const ValueLister &values,
                                                   CategoryNode **received)
{
    if (received)
        *received = nullptr;
    if (!node)
        return nullptr;
    if (node->isValue()) {
        node->children.clear();
        // With the path "NGROUP_TVR;EDIN_IZMER" a value of NGROUP_TVR at level 1 asks for element
        // 1 and gets EDIN_IZMER. At level 2 the path is used up and the user chooses again.
        const int next = fieldIndex(GetPathElement(m_path, node->level()));
        if (next >= 0)
            return addChild(node, CategoryNode::Kind::Field, next, m_fields[next].label);
        // Fields already fixed on this branch are not offered again; the loop starts at the node
        // itself, so its own field counts too.
        QList<int> used;
        for (const CategoryNode *p = node; p; p = p->parent)
            if (p->isValue())
                used << p->field;
        // An earlier expansion may have appended a field caption, which no longer holds once the
        // choice of field is open again.
        node->text = StripValueMark(node->text);
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].visible && !used.contains(i))
                addChild(node, CategoryNode::Kind::Field, i, m_fields[i].label);
        return nullptr;
    }
    // The bare root has no field to list, and a node that already has children was expanded
    // before.
    if (!node->isFieldLike() || !node->children.empty())
        return nullptr;
    // Index and caption are copied now because clearing the target's children below destroys the
    // node when the target is its parent.
    const int f = node->field;
    const QString label = m_fields[f].label;
    CategoryNode *p = node->parent;
    // A value node above takes the values itself, so does the root (which
    // takes the field over); Node is removed then.
    CategoryNode *target = p ? p : node;
    // The values are read before anything changes: a value that does not
    // fit its field leaves the tree as it was.
    QList<CategoryCondition> conditions;
    // Prepending while climbing puts the condition nearest the root first. A value node that is
    // the target counts as well, since the new values must lie under it.
    for (const CategoryNode *v = target; v; v = v->parent)
        if (v->isValue() && v->field >= 0)
            conditions.prepend({v->field, CategoryValueOf(m_fields[v->field], StripValueMark(v->text))});
    const QStringList listed = values(f, conditions);
    if (p && p->isValue()) {
        // The value "Tea" opened by a field captioned "Unit" reads "Tea", the mark, "/Unit".
        // Stripping first keeps captions from piling up when another field is opened.
        target->text = StripValueMark(target->text) + kValueMark + u'/' + label;
    } else if (p) {
        target->field = f;
        target->text = label;
    }
    target->children.clear();
    for (const QString &value : listed)
        addChild(target, CategoryNode::Kind::Value, f, value);
    if (received)
        *received = target;
    return nullptr;
}

// Selecting the root gives an empty record, that is, no restriction, while nullopt means there is
// nothing to filter by. A node text that does not fit its field raises an error.
std::optional<QMap<QString, QVariant>> CategoryExplorer::ApplyCategoryFilter(const CategoryNode *selected) const
{
    if (!selected || (selected->kind == CategoryNode::Kind::Field))
        return std::nullopt;
    QMap<QString, QVariant> record;
    for (const CategoryNode *v = selected; v; v = v->parent)
        if (v->isValue() && v->field >= 0)
            record.insert(m_fields[v->field].name, CategoryValueOf(m_fields[v->field], StripValueMark(v->text)));
    return record;
}

// Remembering stores the fields from the root down to the selected value and leaves the tree
// alone, hence false. A selected field node changes nothing. Forgetting rebuilds the tree, after
// which selected no longer points to a live node.
bool CategoryExplorer::CategoryTreeCommand(int tag, const CategoryNode *selected)
{
    if (tag == 6 && selected) {
        if (selected->kind == CategoryNode::Kind::Root) {
            m_path.clear();
        } else if (selected->isValue()) {
            QStringList names;
            for (const CategoryNode *v = selected; v; v = v->parent)
                if (v->isValue() && v->field >= 0)
                    names.prepend(m_fields[v->field].name);
            m_path = names.join(u';');
        }
        return false;
    }
    if (tag == 7) {
        m_path.clear();
        BuildCategoryRoot();
        return true;
    }
    return false;
}

QString CategoryValueSql(const mrl::db::Dialect &dialect, const CategorySource &source,
                         const QList<CategoryField> &fields, int field, const QList<CategoryCondition> &conditions)
{
    QStringList names;
    for (const CategoryField &f : fields)
        names << f.name;
    auto column = [&](int i) {
        if (i < 0 || i >= fields.size())
            throw mrl::InternalError(QStringLiteral("Нет поля категории %1").arg(i));
        return QStringLiteral("a.") + dialect.quoteAllowed(fields[i].name, names);
    };
    const QString f = column(field);
    QString sql = QStringLiteral("SELECT ") + f + u' ' + source.from;
    QStringList where;
    if (!source.where.trimmed().isEmpty())
        where << u'(' + source.where + u')';
    for (int i = 0; i < conditions.size(); ++i)
        where << column(conditions[i].field) + QStringLiteral(" = :cat_%1").arg(i);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" GROUP BY ") + f + QStringLiteral(" ORDER BY ") + f;
}

QStringList ListCategoryValues(mrl::db::Database db, const CategorySource &source, const QList<CategoryField> &fields,
                               int field, const QList<CategoryCondition> &conditions)
{
    mrl::db::Query q(db, CategoryValueSql(db.dialect(), source, fields, field, conditions));
    // The source may carry parameters that this statement does not mention; those are skipped. Its
    // names must stay clear of cat_0, cat_1 and so on.
    for (auto it = source.params.cbegin(); it != source.params.cend(); ++it)
        if (q.hasParameter(it.key()))
            q.bind(it.key(), it.value());
    // The numbering must follow the same order as in CategoryValueSql, because position is the
    // only link between a value and its column.
    for (int i = 0; i < conditions.size(); ++i)
        q.bind(QStringLiteral("cat_%1").arg(i), conditions[i].value);
    q.exec();
    QStringList values;
    while (q.next())
        if (!q.isNull(0))
            values << CategoryValueText(q.value(0), fields[field].type);
    return values;
}

// The order here is the order of the nodes under the bare root, as GoodsCategoryFields keeps it.
QStringList DefaultGoodsCategoryNames()
{
    return {QStringLiteral("NGROUP_TVR"), QStringLiteral("NGROUP_TV2"), QStringLiteral("NGROUP_TV3"),
            QStringLiteral("DOP2_ARTIC"), QStringLiteral("EDIN_IZMER"), QStringLiteral("DOP1_ARTIC"),
            QStringLiteral("TIP_TOVR"), QStringLiteral("OKDP_ARTIC"), QStringLiteral("PRICE_LIST")};
}

QList<CategoryField> GoodsCategoryFields(const QStringList &names)
{
    QList<CategoryField> fields;
    for (const QString &n : names) {
        const GoodsColumn *c = FindGoodsColumn(n);
        // Unknown names and columns of other sources drop out silently, so an index into the
        // result need not match one into names.
        if (!c || c->source != GoodsSource::Artc)
            continue;
        CategoryType type = CategoryType::Text;
        switch (c->type) {
        case mrl::data::FieldType::Integer:
        case mrl::data::FieldType::Int64: type = CategoryType::Integer; break;
        case mrl::data::FieldType::Float:
        case mrl::data::FieldType::Currency: type = CategoryType::Float; break;
        case mrl::data::FieldType::Bool: type = CategoryType::Boolean; break;
        case mrl::data::FieldType::Date:
        case mrl::data::FieldType::DateTime: type = CategoryType::Date; break;
        default: break;
        }
        fields << CategoryField{c->name, c->caption, type, true};
    }
    return fields;
}

// An empty record gives an empty string, which the caller must not join with AND. The first value
// is bound as catf_0, a prefix that keeps it apart from the cat_0 of the value lists. Conditions
// follow the sorted field names, and a name outside fields is left to quoteAllowed to judge.
QString CategoryFilterWhere(const mrl::db::Dialect &dialect, const QList<CategoryField> &fields,
                            const QMap<QString, QVariant> &record, mrl::db::Params &params)
{
    QStringList names;
    for (const CategoryField &f : fields)
        names << f.name;
    QStringList where;
    int i = 0;
    for (auto it = record.cbegin(); it != record.cend(); ++it, ++i) {
        const QString param = QStringLiteral("catf_%1").arg(i);
        where << QStringLiteral("a.") + dialect.quoteAllowed(it.key(), names) + QStringLiteral(" = :") + param;
        params.insert(param, it.value());
    }
    return where.join(QStringLiteral(" AND "));
}

} // namespace tvrx
