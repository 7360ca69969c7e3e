#include "tvrx_cs/catalogue/model/BooksDataRoutines.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QAbstractItemModel>
#include <QCryptographicHash>

namespace tvrx {

namespace {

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

// The counter row of a key: table, column and the program's condition with
// its values; a long condition is kept as its digest so the name fits the
// column.
QString booksCounterName(const QString &table, const QString &column, const QString &condition,
                         const QVariantMap &params)
{
    QString name = table.toUpper() + u'.' + column.toUpper();
    QString cond = condition.simplified();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        cond += u' ' + it.key().toLower() + u'=' + it.value().toString();
    if (cond.isEmpty())
        return name;
    const QString withCondition = name + u'|' + cond;
    if (withCondition.size() <= 250)
        return withCondition;
    return name + u'|' + QString::fromLatin1(QCryptographicHash::hash(cond.toUtf8(), QCryptographicHash::Sha1).toHex());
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

int NextMaxValue(mrl::db::Database db, const QString &table, const QString &column, const QString &condition,
                 const QVariantMap &params)
{
    if (!db.inTransaction())
        throw mrl::InternalError(QStringLiteral("NextMaxValue(%1.%2) вне транзакции вставки").arg(table, column));
    const mrl::db::Dialect &d = db.dialect();
    const QString name = booksCounterName(table, column, condition, params);
    QString stored = QStringLiteral("(SELECT COALESCE(MAX(%1), 0) FROM %2")
                         .arg(SqlColumnName(d, column), SqlColumnName(d, table));
    if (!condition.trimmed().isEmpty())
        stored += QStringLiteral(" WHERE ") + condition;
    stored += u')';

    db.exec(d.upsert(QStringLiteral("MRL_COUNTERS"), {QStringLiteral("CNT_NAME")}, {}), {{"CNT_NAME", name}});
    // The update locks the counter row until the caller's transaction ends.
    mrl::db::Query up(db, QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = CASE WHEN CNT_VALUE >= %1"
                                         " THEN CNT_VALUE + 1 ELSE %1 + 1 END WHERE CNT_NAME = :mrl_cnt_name")
                              .arg(stored));
    up.bindAll(params);
    up.bind(QStringLiteral("mrl_cnt_name"), name);
    up.exec();
    return db.scalar(QStringLiteral("SELECT CNT_VALUE FROM MRL_COUNTERS WHERE CNT_NAME = :n"), {{"n", name}}).toInt();
}

void SetNextIdIfNull(mrl::data::Field &field, mrl::db::Database db, const QString &table, const QString &condition,
                     const QVariantMap &params)
{
    if (field.isNull())
        field.setValue(NextMaxValue(db, table, field.name(), condition, params));
}

QString BuildForbiddenDocsFilter(const QString &column, bool withLeadingAnd, const QStringList &lines,
                                 QVariantMap &params)
{
    QStringList tests;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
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
