// The production windows on the demo company of 17 December 2026, offscreen:
// the remainders of components with and without the retail chain's
// warehouses, by sub-groups, and a kit of two products stopping the report;
// the production report's table with its components and their deviations,
// its master-detail workbook read back as its golden; the materials inside
// the finished goods.

#include "tvrx_cs/reports/stock/KitMaterialsWindow.h"
#include "tvrx_cs/reports/stock/ProductionWindows.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "server/goods/DemoProduction.h"

#include "platform/data/DataSet.h"
#include "platform/office/testing/DataSetWorkbook.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace tvrx;
using tvrx::test::ReportWindowsTest;

namespace {

// The furniture rows of a table: code and figures of Fields.
QStringList productionRows(mrl::data::DataSet &t, const QString &codeField, const QStringList &fields)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        const QString code = t.fieldByName(codeField).asString();
        if (!code.startsWith(QStringLiteral("ПР-")) && !code.isEmpty())
            continue;
        QStringList line{code.isEmpty() ? t.fieldByName(QStringLiteral("name_artic")).asString() : code};
        for (const QString &f : fields)
            line << (t.fieldByName(f).isNull() ? QStringLiteral("-") : QString::number(t.fieldByName(f).asFloat()));
        out << line.join(u' ');
    }
    return out;
}

void chooseGroups(TKastorOtch &w)
{
    w.finishedEdit()->setText(QString::fromUtf8(srv::DemoFinishedGoodsGroup));
    w.semiFinishedEdit()->setText(QStringLiteral("  ") + QString::fromUtf8(srv::DemoSemiFinishedGroup));
    w.materialsEdit()->setText(QString::fromUtf8(srv::DemoMaterialsGroup));
}

} // namespace

TEST_P(ReportWindowsTest, ComponentRemaindersCountTheFurnitureAndSubtractTheRetailChain)
{
    auto w = open<TKastorOtch>();
    // No materials group yet: the refusal, no report.
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(KitMaterialsNoGroupText)});
    messages.clear();
    chooseGroups(*w);
    QPushButton *build = w->findChild<QPushButton *>(QStringLiteral("OKBtn"));
    build->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(w->semiFinishedEdit()->text(), QString::fromUtf8(srv::DemoSemiFinishedGroup));
    // Tables 4, shields 1 (8 more inside the tables); planks 34 + 5 in the
    // shop, nails 482, varnish 5 + 2 in the shop + 4 on the tables, glue in no kit 3.
    const QStringList fields{QStringLiteral("kolich")};
    EXPECT_EQ(productionRows(w->table(), QStringLiteral("cod_artic"), fields),
              QStringList({"ПР-ГВОЗДЬ 550", "ПР-ДОСКА 66", "ПР-КЛЕЙ 3", "ПР-ЛАК 11"}));
    EXPECT_EQ(w->table().fieldByName(QStringLiteral("name_artic")).displayLabel(), QStringLiteral("Имя материала"));
    expectGoldenAndWorkbook(*w, "component_remainders");
    shot(*w, "component-remainders");

    w->subtractGroup()->setCurrentText(QStringLiteral("розничная СЕТЬ"));
    w->bySubgroup()->setChecked(true);
    build->click();
    EXPECT_EQ(productionRows(w->table(), QStringLiteral("cod_artic"), fields),
              QStringList({"Подгруппа 1\"Дерево\" -", "ПР-ДОСКА 61", "  -", "Подгруппа 1\"Метизы\" -", "ПР-ГВОЗДЬ 550", "  -",
                           "Подгруппа 1\"Химия\" -", "ПР-КЛЕЙ 3", "ПР-ЛАК 9"}));
    EXPECT_EQ(w->table().fieldByName(QStringLiteral("name_artic")).displayLabel(), QStringLiteral("Имя товара"));
    EXPECT_TRUE(w->printHeader().last().endsWith(QStringLiteral("\"розничная СЕТЬ\"")));

    // A kit that makes two products: the warning and the kit, no figures.
    db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ID_SCLAD, ARTICTOVAR, KOLCHTOVAR)"
              " SELECT 'Гарнитур', ID_SCLAD, COD_ARTIC, 1 FROM SCL_ARTC WHERE COD_ARTIC IN ('ПР-СТОЛ', 'ПР-ЩИТ')"
              " AND ID_SCLAD = (SELECT MIN(ID_SCLAD) FROM SCL_CMPL WHERE ARTICTOVAR = 'ПР-СТОЛ')");
    build->click();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(KitMaterialsMultiProductText)});
    EXPECT_TRUE(w->showsKits());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Комплекты в которых имеется по несколько товаров готовой продукции"));
    ASSERT_EQ(w->table().recordCount(), 1);
    w->table().first();
    EXPECT_EQ(w->table().fieldByName(QStringLiteral("name_artic")).asString(), QStringLiteral("Гарнитур"));
}

TEST_P(ReportWindowsTest, ProductionReportListsEveryGoodsComponentsAndTheirDeviations)
{
    auto w = open<Tproduce_otc_>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &goods = w->goods();
    const QStringList goodsFields{QStringLiteral("kolvo"), QStringLiteral("sumu"), QStringLiteral("summ")};
    // Two tables: nails 10 of 16, varnish 1 can of 2, glue outside the kits.
    EXPECT_EQ(productionRows(goods, QStringLiteral("name_predm"), goodsFields),
              QStringList({"ПР-СТОЛ 2 14000 -36", "ПР-ЩИТ 2 1800 0"}));
    ASSERT_TRUE(goods.locate(QStringLiteral("name_predm"), QStringLiteral("ПР-СТОЛ")));
    EXPECT_EQ(productionRows(w->components(), QStringLiteral("name_predm"),
                             {QStringLiteral("kolvo"), QStringLiteral("norm"), QStringLiteral("otkl")}),
              QStringList({"ПР-ГВОЗДЬ 10 16 -6", "ПР-КЛЕЙ 1 - 220", "ПР-ЛАК 1 2 -250", "ПР-ЩИТ 4 4 0"}));

    // The workbook: each good followed by its components.
    if (mrl::officetest::HaveOpenpyxl()) {
        const QString file = m_folder.filePath(QStringLiteral("production.xlsx"));
        WriteMasterDetailWorkbook(file, w->windowTitle(), {}, ExportSource(goods), ExportSource(w->components()), false);
        const QJsonArray sheet = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in r] for r in ws.iter_rows()], ensure_ascii=False, default=str))
)"),
                                                            {file})
                                     .array();
        QByteArray text;
        for (const QJsonValue &row : sheet) {
            QStringList cells;
            for (const QJsonValue &c : row.toArray())
                cells << (c.isNull() ? QString() : c.isDouble() ? QString::number(c.toDouble()) : c.toString());
            text += cells.join(u'|').toUtf8() + '\n';
        }
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("production_deviation"), QStringLiteral("report.txt"), text));
    }
}

TEST_P(ReportWindowsTest, MaterialMovementCountsTheMaterialsInsideTheFurniture)
{
    auto w = open<Tmaterial_move_>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    // Tables: 2 at the start, 2 made in December; shields 3, 2 made, 4 used.
    EXPECT_EQ(productionRows(w->materials(), QStringLiteral("artictovar"),
                             {QStringLiteral("total_bef"), QStringLiteral("income"), QStringLiteral("outcome"),
                              QStringLiteral("total")}),
              QStringList({"ПР-ГВОЗДЬ 28 24 16 36", "ПР-ДОСКА 9 6 12 3", "ПР-ЛАК 2 2 0 4", "ПР-ЩИТ 4 4 0 8"}));
    const QString file = m_folder.filePath(QStringLiteral("materials.xlsx"));
    WriteDataSetWorkbook(file, w->windowTitle(), {}, ExportSource(w->materials()), false);
    mrl::officetest::ExpectWorkbookHoldsDataSet(file, w->materials());
}

// "Печать" offers the grid print menu; its "Печать" prints to the PDF: the
// production report each good followed by its components (the current good
// kept), the materials their grid. Read back as their goldens.
TEST_P(ReportWindowsTest, ProductionWindowsPrintThroughTheGridPrintMenu)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    {
        auto w = open<Tproduce_otc_>();
        ASSERT_TRUE(w->goods().locate(QStringLiteral("name_predm"), QStringLiteral("ПР-ЩИТ")));
        bool menu = false;
        const QByteArray text = printed([&w] { w->printButton()->click(); }, &menu);
        EXPECT_TRUE(menu);
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("production_deviation"), QStringLiteral("print.txt"), text));
        EXPECT_EQ(w->goods().fieldByName(QStringLiteral("name_predm")).asString(), QStringLiteral("ПР-ЩИТ"));
        // the components' list still follows the good
        EXPECT_EQ(productionRows(w->components(), QStringLiteral("name_predm"), {QStringLiteral("kolvo")}),
                  QStringList({"ПР-ГВОЗДЬ 8", "ПР-ДОСКА 6"}));
    }
    {
        auto w = open<Tmaterial_move_>();
        bool menu = false;
        const QByteArray text = printed([&w] { w->printButton()->click(); }, &menu);
        EXPECT_TRUE(menu);
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("material_movement"), QStringLiteral("print.txt"), text));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}
