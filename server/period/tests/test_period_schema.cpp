// The exchange tables of period closing against the tables they copy.

#include "Schema/DbStore.h"
#include "Schema/ScmFile.h"
#include "testing/CompanyDb.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const schema::TTableInfo *periodSchemaTable(const schema::TDataBaseInfo &root, const QString &name)
{
    for (const schema::TTableInfo *t : root.Tables())
        if (t->DisplayName().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

// A row of a document table copied into its exchange table must fit column
// for column: same names in the same order, types, lengths and nulls, and
// the same key, so that a duplicate fails the copy instead of passing.
TEST(PeriodSchema, ExchangeTablesCopyTheDocumentTablesColumnForColumn)
{
    const QDir dir(marel::testing::CompanySchemaDir());
    const auto docs = schema::ReadScmFile(dir.filePath(QStringLiteral("documents/documents.scm")));
    const auto period = schema::ReadScmFile(dir.filePath(QStringLiteral("period/period.scm")));
    const QList<std::pair<QString, QString>> pairs{{"SCL_NAKL", "EXP_NAKL"}, {"SCL_ADDN", "EXP_ADDN"},
                                                   {"SCL_MOVE", "EXP_MOVE"}, {"SCL_PLAT", "EXP_PLAT"},
                                                   {"SCL_ADDP", "EXP_ADDP"}, {"SCL_PMOV", "EXP_PMOV"}};
    for (const auto &[from, to] : pairs) {
        SCOPED_TRACE(to.toStdString());
        const schema::TTableInfo *source = periodSchemaTable(*docs, from);
        const schema::TTableInfo *copy = periodSchemaTable(*period, to);
        ASSERT_TRUE(source && copy) << "run scripts/gen-period-schema.py";
        ASSERT_EQ(copy->Columns().count(), source->Columns().count()) << "run scripts/gen-period-schema.py";
        for (int i = 0; i < source->Columns().count(); ++i) {
            const schema::TColumnInfo *a = source->Columns().at(i);
            const schema::TColumnInfo *b = copy->Columns().at(i);
            EXPECT_EQ(b->DisplayName(), a->DisplayName());
            EXPECT_EQ(b->PhisicalType(), a->PhisicalType()) << a->DisplayName().toStdString();
            EXPECT_EQ(b->DataLength(), a->DataLength()) << a->DisplayName().toStdString();
            EXPECT_EQ(b->AllowNull(), a->AllowNull()) << a->DisplayName().toStdString();
            EXPECT_FALSE(b->Identity()) << "the copy keeps the source's ids";
        }
        EXPECT_EQ(copy->PrimaryKeyFields().toUpper(), source->PrimaryKeyFields().toUpper());
    }
}

} // namespace
