/*
 * Brings the table SECURITY up to the program's list of function codes without altering captions
 * or parents already stored. The list is checked first; then one write transaction reads the codes
 * present, inserts the missing ones and recomputes LEAF over the whole table.
 */
#include "server/security/FunctionTree.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QSet>

namespace srv {

int FillFunctionTree(mrl::db::Database db, const QList<FunctionTreeRow> &rows)
{
    // All rows are checked before the transaction begins, so a bad code at the end of the list
    // leaves nothing written.
    for (const FunctionTreeRow &row : rows)
        if (row.code.trimmed().isEmpty() || row.code.size() > 20 || row.parent.size() > 20)
            throw mrl::Error(QStringLiteral("Недопустимый код функции «%1»").arg(row.code));

    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    QSet<QString> present;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ID FROM SECURITY"));
        q.exec();
        while (q.next())
            present.insert(q.value(0).toString().trimmed().toUpper());
    }
    int added = 0;
    // LEAF is 1 for a row with children. The 0 is provisional, since children may follow later in
    // the list; the UPDATE below settles it.
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF)"
                                             " VALUES (:code, :parent, :name, 0)"));
    for (const FunctionTreeRow &row : rows) {
        const QString key = row.code.trimmed().toUpper();
        if (present.contains(key))
            continue;
        // Makes a code repeated within the list count once: after "A1", a later " a1 " is skipped.
        present.insert(key);
        insert.bind(QStringLiteral("code"), row.code);
        insert.bind(QStringLiteral("parent"), row.parent);
        insert.bind(QStringLiteral("name"), row.name.left(120));
        insert.exec();
        ++added;
    }
    // Comparing trimmed upper-case codes, as the rights editor builds its tree.
    const QString hasChildren = QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM SECURITY C WHERE UPPER(TRIM(C.PARENT_ID))"
                                               " = UPPER(TRIM(SECURITY.COD_ID))) THEN 1 ELSE 0 END");
    // Only the rows that differ: an administrator's every login passes here.
    db.exec(QStringLiteral("UPDATE SECURITY SET LEAF = %1 WHERE LEAF <> %1").arg(hasChildren));
    tx.commit();
    return added;
}

} // namespace srv
