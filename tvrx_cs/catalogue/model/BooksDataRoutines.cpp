/*
 * Checks names before they go into SQL text, looks up a table's columns, builds a condition that
 * hides listed kinds, and searches a tree model by caption. SqlColumnName raises unless
 * IsPlainIdentifier accepts the name, and TableHasField passes its table name through it. The
 * filter builder returns text and adds the matching values to the caller's map, so both must reach
 * the same query.
 */
#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QAbstractItemModel>

namespace tvrx {

namespace {

// The range 0x0400 to 0x04FF is the Unicode Cyrillic block; letters of other scripts fail. Digits
// are absent here, so "1A" is refused at its first character while "A1" passes.
bool booksIdentifierStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || (u >= 0x0400 && u <= 0x04FF);
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

bool IsPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 63 || !booksIdentifierStart(name.at(0)))
        return false;
    for (QChar c : name)
        if (!booksIdentifierStart(c) && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

QString SqlColumnName(const mrl::db::Dialect &dialect, const QString &name)
{
    if (!IsPlainIdentifier(name))
        throw mrl::Error(QStringLiteral("Недопустимое имя колонки: \"%1\"").arg(name));
    // A Cyrillic name enters the statement unquoted, so the check above has to come first.
    return isAscii(name) ? dialect.quoteIdentifier(name) : name;
}

bool TableHasField(const mrl::db::Database &db, const QString &table, const QString &column)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(SqlColumnName(db.dialect(), table)));
    q.exec();
    for (const mrl::db::FieldInfo &f : q.fields())
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// For column KIND and lines "a=5", "b=7" the text is " (KIND is NULL or KIND<>:fd_1 and
// KIND<>:fd_2) ". AND binds tighter than OR, and the NULL test is needed because NULL<>5 is not
// true in SQL.
QString BuildForbiddenDocsFilter(const QString &column, bool withLeadingAnd, const QStringList &lines,
                                 QVariantMap &params)
{
    QStringList tests;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // A name already in the map gets underscores, fd_1 becoming fd_1_, so the caller's earlier
        // values survive.
        QString param = QStringLiteral("fd_%1").arg(tests.size() + 1);
        while (params.contains(param))
            param += QStringLiteral("_");
        params.insert(param, line.mid(eq + 1));
        tests << column + QStringLiteral("<>:") + param;
    }
    if (tests.isEmpty())
        return {};
    return (withLeadingAnd ? QStringLiteral(" and") : QString()) + QStringLiteral(" (") + column
           + QStringLiteral(" is NULL or ") + tests.join(QStringLiteral(" and ")) + QStringLiteral(") ");
}

namespace {

// A node is tested before its descendants, and its whole subtree before its next sibling.
QModelIndex booksFindNodeBelow(const QAbstractItemModel &tree, const QModelIndex &parent, const QString &text)
{
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex node = tree.index(row, 0, parent);
        if (tree.data(node, Qt::DisplayRole).toString() == text)
            return node;
        const QModelIndex below = booksFindNodeBelow(tree, node, text);
        if (below.isValid())
            return below;
    }
    return {};
}

} // namespace

QModelIndex FindTreeNodeByText(const QAbstractItemModel &tree, const QModelIndex &parent, const QString &text)
{
    if (!parent.isValid())
        return booksFindNodeBelow(tree, QModelIndex(), text);
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex node = tree.index(row, 0, parent);
        if (tree.data(node, Qt::DisplayRole).toString() == text)
            return node;
    }
    return {};
}

} // namespace tvrx
