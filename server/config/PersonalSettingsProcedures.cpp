/*
 * Saves and reads one named setting of the current login, splitting long text into numbered
 * blocks. Saving takes a lock on the name, replaces or inserts the main row, then writes the
 * blocks under that row's id. Reading uses the stored type and length to choose between the main
 * row's value and the joined blocks. Both directions therefore have to agree on the block size,
 * the text type and the dots around each piece.
 */
#include "server/config/PersonalSettingsProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

QString dotted(QStringView text)
{
    return u'.' + text.toString() + u'.';
}

// Reverses dotted(): ".ab ." gives "ab " with its blank, and ".." gives an empty text. A null or a
// value shorter than two characters cannot hold both dots and also gives an empty text.
QString undotted(const QVariant &stored)
{
    const QString s = stored.toString();
    return s.size() >= 2 ? s.mid(1, s.size() - 2) : QString();
}

// Trimming serves only the test for a blank name. The name is returned as it was given, edge
// blanks included, so saving and reading must pass the same spelling.
QString paramName(ProcContext &c)
{
    const QString name = c.param(QStringLiteral("name")).toString();
    if (name.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не задано имя параметра"));
    return name;
}

ProcResult saveParam(ProcContext &c)
{
    Database &db = c.db();
    const QString owner = mrl::db::LoginCatalogue(db).currentLogin();
    const QString name = paramName(c);
    const QString value = c.param(QStringLiteral("value")).toString();
    const int type = c.param(QStringLiteral("type")).toInt();
    // Two workstations storing one new name: the second waits here for the
    // first one's end and then finds its row.
    const QString lock = db.dialect().transactionLock(QStringLiteral(":k"));
    // A dialect may have no such lock and return an empty statement, which is skipped. The key
    // holds both owner and name, so saves of different settings do not wait for each other on
    // purpose.
    if (!lock.isEmpty())
        db.scalar(lock, {{"k", QStringLiteral("SCL_Personal_Settings:") + owner + u':' + name}});

    const mrl::db::Params key{{"o", owner}, {"n", name}};
    const QVariant found = db.scalar(QStringLiteral("SELECT Rec_ID FROM SCL_Personal_Settings WHERE Owner = :o AND ParamName = :n"), key);
    // ParamLength is the length of the whole text, not of the piece kept in ParamValue: 10000
    // characters store 10000 beside the first 7998. readParam relies on this to know that blocks
    // exist. Other types store 0.
    const mrl::db::Params row{{"o", owner},
                              {"n", name},
                              {"t", type},
                              {"l", type == kPersonalTextType ? int(value.size()) : 0},
                              {"v", dotted(QStringView(value).left(kPersonalBlock))}};
    qint64 id = 0;
    if (found.isValid() && !found.isNull()) {
        id = found.toLongLong();
        // The old blocks go first, even when the new value is short. Otherwise a text shrinking
        // from three blocks to two would keep its old third block, and reading would append it.
        db.exec(QStringLiteral("DELETE FROM SCL_Personal_Settings_Extention WHERE SCL_PS_ID = :id"), {{"id", id}});
        db.exec(QStringLiteral("UPDATE SCL_Personal_Settings SET ParamType = :t, ParamLength = :l, ParamValue = :v"
                               " WHERE Owner = :o AND ParamName = :n"),
                row);
    } else {
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO SCL_Personal_Settings (Owner, ParamName, ParamCode, ParamType, ParamLength,"
                                              " ParamValue) VALUES (:o, :n, 0, :t, :l, :v)"));
        ins.returnId(QStringLiteral("Rec_ID"));
        ins.bindAll(row);
        ins.exec();
        id = ins.lastInsertId().toLongLong();
    }
    // Exactly 7998 characters still fit the main row and make no block; the test in readParam uses
    // the same limit.
    if (type == kPersonalTextType && value.size() > kPersonalBlock) {
        mrl::db::Query block(db, QStringLiteral("INSERT INTO SCL_Personal_Settings_Extention (SCL_PS_ID, Rec_Count, BlockValue)"
                                                " VALUES (:id, :n, :v)"));
        int n = 0;
        // The blocks repeat the text from its start, including the piece already in ParamValue.
        // For 10000 characters, block 1 holds 7998 and block 2 the remaining 2002, since mid()
        // stops at the end.
        for (qsizetype from = 0; from < value.size(); from += kPersonalBlock) {
            block.bindAll({{"id", id}, {"n", ++n}, {"v", dotted(QStringView(value).mid(from, kPersonalBlock))}});
            block.exec();
        }
    }
    ProcResult r;
    r.setOutput(QStringLiteral("rec_id"), id);
    return r;
}

ProcResult readParam(ProcContext &c)
{
    Database &db = c.db();
    const QString owner = mrl::db::LoginCatalogue(db).currentLogin();
    mrl::db::Query q(db, QStringLiteral("SELECT Rec_ID, ParamType, ParamValue, ParamLength FROM SCL_Personal_Settings"
                                        " WHERE Owner = :o AND ParamName = :n"));
    q.bindAll({{"o", owner}, {"n", paramName(c)}});
    q.exec();
    ProcResult r;
    mrl::db::ResultTable &t = r.resultSets.emplace_back();
    t.fields = QStringList{QStringLiteral("ParamType"), QStringLiteral("Value")};
    // The field names are set before this return, so an unknown name still gives a result table
    // with its columns and no rows.
    if (!q.next() || q.value(0).toLongLong() == 0)
        return r;
    const qint64 id = q.value(0).toLongLong();
    const int type = q.value(1).toInt();
    QString value = type == kPersonalTextType ? undotted(q.value(2)) : q.value(2).toString();
    if (type == kPersonalTextType && q.value(3).toInt() > kPersonalBlock) {
        // The first piece is dropped because block 1 holds it again; keeping it would double the
        // start of the text.
        value.clear();
        mrl::db::Query blocks(db, QStringLiteral("SELECT BlockValue FROM SCL_Personal_Settings_Extention WHERE SCL_PS_ID = :id"
                                                 " ORDER BY Rec_Count"));
        // Rec_Count starts at 1 and grows with each block, so ordering by it restores the text.
        blocks.bind(QStringLiteral("id"), id);
        blocks.exec();
        while (blocks.next())
            value += undotted(blocks.value(0));
    }
    t.rows.push_back({type, value});
    return r;
}

} // namespace

void RegisterPersonalSettingsProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("SCL_PERSONAL_PARAM_SAVE"), &saveParam);
    registry.registerProcedure(QStringLiteral("SCL_PERSONAL_PARAM_READ"), &readParam);
}

} // namespace srv
