#pragma once
// Rows of a sales hall for the register tests: the hall, its products lists
// (each of one warehouse) and its registers, written straight into a company
// database; each function answers the new row's id.

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ecr_testing {

inline int InsertReturningId(mrl::db::Database db, const QString &sql, const mrl::db::Params &p, const QString &key)
{
    mrl::db::Query q(db, sql);
    q.returnId(key);
    q.bindAll(p);
    q.exec();
    return q.lastInsertId().toInt();
}

struct TEcrHallRow {
    QString machine = QStringLiteral("here");
    QString name = QStringLiteral("Зал");
    int section = 1;
    int type = 1; // bit 0: taken by the automatic pass
    QVariant driver; // the class id text, or none
    QByteArray settings;
};

inline int AddHall(mrl::db::Database db, const TEcrHallRow &h)
{
    return InsertReturningId(db,
                             QStringLiteral("INSERT INTO SCL_KLIST (KTRN_MACHINE_NAME, KTRN_DESCRIPTION, KTRN_SECDEF,"
                                            " KTRN_TYPE, DEVICE_GUID, DEVICE_DATA_STREAM) VALUES (:m, :n, :s, :t, :g, :b)"),
                             {{"m", h.machine},
                              {"n", h.name},
                              {"s", h.section},
                              {"t", h.type},
                              {"g", h.driver},
                              {"b", h.settings.isEmpty() ? QVariant() : QVariant(h.settings)}},
                             QStringLiteral("KTRN_ID"));
}

// A products list of Hall; of Warehouse unless it is 0.
inline int AddProductsList(mrl::db::Database db, int hall, int number, const QString &name, int warehouse)
{
    const int list = InsertReturningId(db, QStringLiteral("INSERT INTO SCL_KPROD (KTRN_ID, PR_NUM, PR_DESCR) VALUES (:k, :n, :d)"),
                                       {{"k", hall}, {"n", number}, {"d", name}}, QStringLiteral("ID_ECRD"));
    if (warehouse)
        db.exec(QStringLiteral("INSERT INTO SCL_ESCL (KTRN_ID, ID_ECRD, ID_SCLAD) VALUES (:k, :l, :s)"),
                {{"k", hall}, {"l", list}, {"s", warehouse}});
    return list;
}

// A register of Hall selling from List (none for a null one).
inline int AddRegister(mrl::db::Database db, int hall, int code, const QString &name, const QVariant &list)
{
    return InsertReturningId(db,
                             QStringLiteral("INSERT INTO SCL_ECRD (ECR_CODE, KTRN_ID, ECR_DESCRIPTION, ECR_PRODUCTS)"
                                            " VALUES (:c, :k, :d, :l)"),
                             {{"c", code}, {"k", hall}, {"d", name}, {"l", list}}, QStringLiteral("ID_ECRD"));
}

} // namespace ecr_testing
