// The register's print-form document: its two data sources read the listed
// documents with the filter's values bound, stand on the current one and
// give its lines; the designer neither shows nor saves them.

#include "tvrx_cs/printforms/CellNaklDocument.h"

#include "platform/data/DataSet.h"
#include "platform/print/FormElements.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

class CellNaklDocumentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int id : {4, 5, 6})
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, BRIEFORG)"
                                     " VALUES (:id, :id, 'Р', :d, :o)"),
                      {{"id", id}, {"d", QDate(2026, 3, 2)}, {"o", id == 5 ? QStringLiteral("LUT") : QStringLiteral("a'b")}});
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM) VALUES (6, 1, 'X'), (6, 2, 'Y'), (4, 1, 'Z')"));
    }
    static QStringList column(mrl::data::DataSet *rows, const char *name)
    {
        QStringList out;
        for (int r = 0; rows && r < rows->rowCount(); ++r)
            out << rows->rowValue(r, rows->fieldByName(QLatin1String(name)).slot()).toString();
        return out;
    }
};

TEST_P(CellNaklDocumentTest, TheDataSourcesStandOnTheCurrentDocumentAndItsLines)
{
    TCellNaklSource source;
    source.connection = db().name();
    source.headerSql = QStringLiteral("SELECT scl_nakl.* FROM SCL_NAKL scl_nakl WHERE scl_nakl.BRIEFORG = :org ORDER BY UNICUM_NUM");
    source.params = {{"org", QStringLiteral("a'b")}};
    source.linesSql = QStringLiteral("SELECT * FROM SCL_MOVE WHERE UNICUM_NUM = :unicum_num ORDER BY NUM_PREDMT");
    source.current = 6;
    SetCellNaklSource(source);
    const auto doc = CreateCellNaklDocument(1);
    auto *cell = dynamic_cast<TCellNaklDocument *>(doc.get());
    ASSERT_NE(cell, nullptr);
    mrl::data::DataSet *header = cell->NaklDataSource->rows();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(column(header, "UNICUM_NUM"), QStringList({"4", "6"}));
    EXPECT_EQ(header->fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt(), 6);
    EXPECT_EQ(column(cell->MoveDataSource->rows(), "NAME_PREDM"), QStringList({"X", "Y"}));
    const QList<mrl::print::FormElement *> shown = cell->GetDesignComponents();
    for (mrl::print::FormElement *own : std::initializer_list<mrl::print::FormElement *>{
             cell->NaklDataSource, cell->MoveDataSource, cell->QueryNakl, cell->QueryMove})
        EXPECT_FALSE(shown.contains(own));
    EXPECT_EQ(CreateCellNaklDocument(2), nullptr);
}

MAREL_DB_ENGINES(CellNaklDocumentTest);

} // namespace
