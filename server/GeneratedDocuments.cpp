/*
 * Fills SCL_NAKL and SCL_MOVE with synthetic documents whose every property follows from the
 * document number by remainders, not from random numbers. Two queries are built once and bound
 * anew for each header and each line, all inside one write transaction. The same starting number,
 * warehouses and day therefore give the same rows.
 */
#include "server/GeneratedDocuments.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace srv {

void AddGeneratedDocuments(mrl::db::Database &db, int count)
{
    // The block ends the reading query before the write transaction begins.
    QList<int> warehouses;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            warehouses << q.value(0).toInt();
    }
    // Checked before anything is written; the list's size is also the divisor that picks a
    // warehouse below.
    if (warehouses.isEmpty())
        throw mrl::Error(QStringLiteral("В базе данных нет складов"));
    const mrl::db::InProcessProcedures setUp(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // A database of its own: the numbers simply follow the documents it holds.
    const int first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt() + 1;
    mrl::db::Query head(db, QStringLiteral(
        "INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL, ID_SCLAD, SUM_POR,"
        " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, SCH_DATE)"
        " VALUES (:id, :num, :date, :kind, :org, :name, :sclad, :sum, :t, :f, :t, :f, :f, :f, :f, :sch)"));
    mrl::db::Query line(db, QStringLiteral(
        "INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, CENA_PREDM,"
        " SUM_PREDM, SUM_UCHET, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
        " VALUES (:id, :no, :art, :sclad, :kind, :qty, :price, :sum, :cost, :t, :f, :t, :f, :f, :f)"));
    static const char *const kinds[] = {"Р", "П", "С", "Б"};
    // The day offset runs from 0 to 364, so the latest document is dated the day before the
    // current one.
    const QDate start = QDate::currentDate().addDays(-365);
    // A count of zero or less adds nothing.
    for (int n = 0; n < count; ++n) {
        const int i = first + n;
        // With three warehouses, document 23 gets kind 3 (\"Б\"), the third warehouse and 1 + 23 %
        // 20 = 4 lines, with a header sum of 400.
        const QString kind = QString::fromUtf8(kinds[i % 4]);
        const int sclad = warehouses.at(i % warehouses.size());
        const int lines = 1 + i % 20;
        for (const auto &[k, v] : {std::pair{"id", QVariant(i)}, {"num", QVariant(i)},
                                   {"date", QVariant(QDateTime(start.addDays(i % 365), QTime(10, 0)))},
                                   {"kind", QVariant(kind)}, {"org", QVariant(QStringLiteral("ORG%1").arg(i % 500))},
                                   {"sch", QVariant(QDateTime(start.addDays(i % 365), QTime(0, 0)))},
                                   {"name", QVariant(QStringLiteral("ООО «Покупатель %1»").arg(i % 500))},
                                   {"sclad", QVariant(sclad)}, {"sum", QVariant(lines * 100.0)},
                                   {"t", QVariant(true)}, {"f", QVariant(false)}})
            head.bind(QLatin1String(k), v);
        head.exec();
        // Each line is one piece at 100, which keeps the header's lines * 100 equal to the sum of
        // its lines. Articles run from A1 up to A20 at most, so low numbers occur in far more
        // documents than high ones.
        for (int l = 1; l <= lines; ++l) {
            for (const auto &[k, v] : {std::pair{"id", QVariant(i)}, {"no", QVariant(l)},
                                       {"art", QVariant(QStringLiteral("A%1").arg(l))}, {"sclad", QVariant(sclad)},
                                       {"kind", QVariant(kind)}, {"qty", QVariant(1.0)}, {"price", QVariant(100.0)},
                                       {"sum", QVariant(100.0)}, {"cost", QVariant(80.0)}, {"t", QVariant(true)},
                                       {"f", QVariant(false)}})
                line.bind(QLatin1String(k), v);
            line.exec();
        }
    }
    // Reached only when every insert has succeeded, as an exception leaves the function before it.
    tx.commit();
}

} // namespace srv
