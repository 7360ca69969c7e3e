/*
 * Supplies the book calculation with rows from a separate accounting database. The factory returns
 * a callable that checks the database name, opens a connection of its own for each call, runs
 * L_book_buy inside a read-only wrapper and converts the first result set to TVatAccountingRow.
 * The connection is removed on success and on failure alike, and a failure reaches the caller as
 * TVatBookError with one fixed text.
 */
#include "tvrx_cs/reports/vatbook/model/VatBookAccounting.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/Procedure.h"

#include <QDateTime>

#include <atomic>
#include <exception>

namespace tvrx {

namespace {

const QString kAccountingError = QStringLiteral("Ошибка обращения к данным бухгалтерии");

QString accountingConnectionName()
{
    // The atomic increment gives each call its own name, MARELBUH_1 and then MARELBUH_2, so
    // connections open at the same time do not share one.
    static std::atomic<int> counter{0};
    return QStringLiteral("MARELBUH_%1").arg(++counter);
}

QList<TVatAccountingRow> accountingRowsOf(const mrl::db::ResultTable &t)
{
    QList<TVatAccountingRow> rows;
    for (int i = 0; i < t.rowCount(); ++i) {
        // Cells are looked up by column name, so column order does not matter; a NULL cell becomes
        // an empty string, 0 or a null date.
        const auto text = [&](const char *name) { return t.value(i, QString::fromLatin1(name)).toString(); };
        const auto number = [&](const char *name) { return t.value(i, QString::fromLatin1(name)).toDouble(); };
        const auto date = [&](const char *name) {
            const QVariant v = t.value(i, QString::fromLatin1(name));
            return v.isNull() ? QDate() : v.toDate();
        };
        TVatAccountingRow r;
        r.DATE_SHET = date("DATE_SHET");
        r.DATE_OPL_SHET = date("DATE_OPL_SHET");
        r.DATE_PRIH_SHET = date("DATE_PRIH_SHET");
        r.NUM_SHET = text("NUM_SHET");
        r.CHAST_OPL = text("CHAST_OPL");
        r.BRIEFORG = text("BRIEFORG");
        r.ORGANIZNKL = text("ORGANIZNKL");
        r.INN = text("INN");
        r.KPP = text("KPP");
        r.COUNTRY_GTD_NUM = text("COUNTRY_GTD_NUM");
        r.AMOUNT_20 = number("AMOUNT_20");
        r.NDS_20 = number("NDS_20");
        r.AMOUNT_10 = number("AMOUNT_10");
        r.NDS_10 = number("NDS_10");
        r.AMOUNT_0 = number("AMOUNT_0");
        r.SUM_POR = number("SUM_POR");
        r.AMOUNT_18 = number("AMOUNT_18");
        r.NDS_18 = number("NDS_18");
        r.CONTR_POR = text("CONTR_POR");
        r.MY_ORG = text("MY_ORG");
        r.NOT_NAL = t.value(i, QStringLiteral("NOT_NAL")).toBool();
        rows << r;
    }
    return rows;
}

} // namespace

TVatAccountingSource VatBookAccountingSource(const mrl::db::Database &company)
{
    // The database object is captured by value because the callable can outlive the reference
    // passed in.
    return [company](const QString &buhBase, int bookCode, const QDate &from, const QDate &to) {
        mrl::db::Database accounting;
        try {
            // Only a database of the server: the setting can name nothing else.
            if (!company.catalogue().serverDatabases().contains(buhBase))
                throw TVatBookError(kAccountingError);
            mrl::db::ConnectionParams params = company.params().withDatabase(buhBase);
            // These edits change a local copy, so the company's own parameters stay as they were.
            params.createIfMissing = false;
            params.requiredTable.clear();
            accounting = mrl::db::Database::open(params, accountingConnectionName());
            // Each missing bound is replaced on its own: a start of 01.04.2024 without an end
            // gives 01.04.2024 to 01.01.9999.
            const QDate d0 = from.isValid() ? from : QDate(1899, 12, 30);
            const QDate d1 = to.isValid() ? to : QDate(9999, 1, 1);
            mrl::db::ProcResult r;
            mrl::db::runReadOnly(accounting, [&] {
                r = mrl::db::callProcedure(accounting, QStringLiteral("L_book_buy"),
                                           {{QStringLiteral("d0"), QDateTime(d0, QTime(0, 0))},
                                            {QStringLiteral("d1"), QDateTime(d1, QTime(0, 0))},
                                            {QStringLiteral("book"), bookCode}});
            });
            // Rows are copied out before the connection goes; no result set means an empty list,
            // not an error.
            QList<TVatAccountingRow> rows = r.resultSets.empty() ? QList<TVatAccountingRow>{} : accountingRowsOf(r.resultSet());
            accounting.remove();
            return rows;
        } catch (...) {
            // Still null when the name check or the opening itself threw.
            if (!accounting.isNull())
                accounting.remove();
            throw TVatBookError(kAccountingError);
        }
    };
}

} // namespace tvrx
