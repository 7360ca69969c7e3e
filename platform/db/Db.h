#pragma once
// The company database on one page.
//
// 1. Open a connection (the login does this once; the pool clones it):
//      ConnectionParams p = ConnectionParams::fromServerName(
//          ini.server, ini.database, login, password, clientFolder);
//      Database db = Database::open(p, "MARELMAIN");   // SqlError on failure
//    "sqlite:/path/company.db" opens the embedded engine, "host[:port]" a
//    PostgreSQL server. Elsewhere: Database::find("MARELMAIN").
// 2. Write the SQL once, portable, with :name parameters. Values are always bound; never put a value into the text,
//    and never write a string constant in double quotes. Where the engines differ ask the dialect:
//      const Dialect &d = db.dialect();
//      Query q(db, "SELECT G.ID, G.NAME, G.PRICE FROM GOODS G JOIN GROUPS R ON R.ID = G.ID_GROUP"
//                  " WHERE G.DATE_IN >= " + d.addDays(":today", "-30", true)
//                + " AND " + d.ilike("G.NAME", ":mask") + " ORDER BY G.NAME " + d.limit(100));
//      q.bind("today", QDate::currentDate()); q.bind("mask", "%" + text + "%"); q.exec();
//      while (q.next()) add(q.value("ID").toInt(), q.value("NAME").toString(), q.value("PRICE").toDouble());
//    One-liners: db.exec("UPDATE ... WHERE ID = :id", {{"id", id}}) returns the rows changed;
//    db.scalar("SELECT COUNT(*) ...", {...}) the first value.
// 3. Insert and learn the new id:
//      Query ins(db, "INSERT INTO DOCS (NUM_DOC, DATE_DOC) VALUES (:num, :date)");
//      ins.returnId("ID_DOC"); ins.bind("num", num); ins.bind("date", date); ins.exec();
//      qint64 id = ins.lastInsertId().toLongLong();
// 4. Change several rows together:  Transaction tx(db, TxMode::Write); ... tx.commit();  // rolls back unless committed
// 5. Handle failures by kind: catch (const SqlError &e) { if (e.kind() == SqlError::Kind::UniqueKey) ... e.table(), e.column() }
//    e.message() is already the Russian text for the user.
// 6. Stored procedures: callProcedure(db, "B_PARENT", {{"cod", c}}) (Procedure.h).
// 7. Questions about the schema: db.catalogue().tableExists("SCL_CONFIG").

#include "platform/db/Catalogue.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
