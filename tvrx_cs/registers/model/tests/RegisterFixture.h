#pragma once
// A company with goods documents that tell the register's filter cases
// apart: dates at the day's edges, documents without a header warehouse,
// numbers that share a beginning, marks, rights-sensitive kinds, contract
// links and archived lines. The documents are written directly.

#include "testing/CompanyDb.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace tvrx::testing {

struct TDocRow {
    int id;
    int number;
    const char *dop;
    QDateTime date;
    const char *kind;
    const char *org;
    QVariant warehouse; // null: none in the header
    bool accounted;
    bool marked;
    bool paid;
    bool partlyPaid;
    const char *article;
    QList<int> lineWarehouses;
};

class RegisterDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override;

    void insertDocument(const TDocRow &row);
    // A line of Table ("SCL_MOVE", "SCL_ARCM").
    void insertLine(const QString &table, int doc, int lineNo, const QString &article, int warehouse,
                    const QString &kind, const QVariantMap &figures = {});
    // The optional contract-link table, with its rows.
    void createContractLinks();
    // The register's filter over warehouses 1 and 2 with Menu and Values.
    TDocFilterInputs warehouseFilter(const IFilterMenu &menu, const TOtborValues &values);
};

QDateTime at(int month, int day, int h = 10, int m = 0, int s = 0, int ms = 0);

} // namespace tvrx::testing
