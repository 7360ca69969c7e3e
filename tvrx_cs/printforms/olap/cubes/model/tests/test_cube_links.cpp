// Cube providers live while links use them; the stored layouts fit the
// data modules' fields.

#include "tvrx_cs/printforms/olap/cubes/model/tests/CubeFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;
using namespace tvrx::cubefixtures;

TEST(CubeLinks, LinksOfOneDataSetShareOneProviderWhileAnyIsLeft)
{
    // Declared ahead of the links and so destroyed after them, which keeps the logs alive while
    // the last modules count themselves out.
    FixtureModules modules;
    std::unique_ptr<ACubeLink> orgs = CreateCubeLink("TLink1ToPlatCube");
    std::unique_ptr<ACubeLink> taxes = CreateCubeLink("TLink3ToPlatCube");
    ASSERT_TRUE(orgs && taxes);
    EXPECT_EQ(orgs->provider(), taxes->provider());
    ASSERT_EQ(CubeProviders().size(), 1u);
    // Payments open when first needed, once for both.
    EXPECT_EQ(modules.plat.opened, 0);
    EXPECT_EQ(orgs->GetCube(), taxes->GetCube());
    EXPECT_EQ(modules.plat.opened, 1);
    EXPECT_EQ(orgs->GetCube()->rowCount(), 3);

    // Goods documents open with their provider.
    std::unique_ptr<ACubeLink> debts = CreateCubeLink("TLink2ToMoveCube");
    EXPECT_EQ(modules.move.opened, 1);
    EXPECT_EQ(CubeProviders().size(), 2u);

    // The taxes link still holds the payments provider, so two providers remain and its rows stay
    // readable. Resetting taxes as well is what frees the payments module.
    orgs.reset();
    EXPECT_EQ(CubeProviders().size(), 2u);
    EXPECT_EQ(taxes->GetCube()->rowCount(), 3);
    taxes.reset();
    EXPECT_EQ(modules.plat.alive, 0);
    debts.reset();
    EXPECT_TRUE(CubeProviders().empty());
    EXPECT_EQ(modules.move.alive, 0);
    // The name matches no row of the kinds table, so the result is null rather than an exception.
    EXPECT_EQ(CreateCubeLink("TLink9ToPlatCube"), nullptr);
}

TEST(CubeLinks, AModuleThatFailsToOpenLeavesTheProvidersAsTheyWere)
{
    FixtureModules modules;
    // Opened before the error text is set, so its provider already holds rows and later links can
    // share it.
    std::unique_ptr<ACubeLink> kept = CreateCubeLink("TLink1ToMoveCube");
    modules.move.failWith = "Сервер недоступен";
    modules.plat.failWith = "Нет таблицы";
    // A second goods link reuses the open provider: nothing is fetched.
    EXPECT_NO_THROW(CreateCubeLink("TLink3ToMoveCube"));
    // While kept lived, the next link would find its open provider and never reach the failing
    // Open.
    kept.reset();
    try {
        CreateCubeLink("TLink3ToMoveCube");
        FAIL() << "opened";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Сервер недоступен");
    }
    EXPECT_TRUE(CubeProviders().empty());
    {
        // Creating the link succeeds despite the error text, because a payments provider opens at
        // GetCube. The provider is therefore listed even though its fetch fails, and the link's
        // end of scope removes it.
        std::unique_ptr<ACubeLink> plat = CreateCubeLink("TLink2ToPlatCube");
        EXPECT_THROW(plat->GetCube(), mrl::Error);
    }
    EXPECT_TRUE(CubeProviders().empty());
    EXPECT_EQ(modules.plat.alive, 0);
    EXPECT_EQ(modules.move.alive, 0);

    // The error now comes from the missing factory, before any module exists. The fixture's
    // destructor removes the name once more, which does nothing to a QHash without it.
    UnregisterCubeDataModule("TdmMoveRpt");
    try {
        CreateCubeLink("TLink1ToMoveCube");
        FAIL() << "opened";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains("TdmMoveRpt"));
    }
    EXPECT_TRUE(CubeProviders().empty());
}

TEST(CubeLinks, AReloadFetchesAnewAndAFailedOneKeepsTheRows)
{
    FixtureModules modules;
    std::unique_ptr<ACubeLink> link = CreateCubeLink("TLink1ToPlatCube");
    mrl::pivot::PivotCube *cube = link->GetCube();
    int resets = 0;
    // Connected after the first GetCube, so the initial filling is not counted and the reload
    // alone must bring the count to 1.
    QObject::connect(cube, &mrl::pivot::PivotCube::reset, [&] { ++resets; });
    modules.plat.scale = 2;
    link->provider()->Reload();
    EXPECT_EQ(resets, 1);
    // The first payment is 1000 and the scale 2, so 2000 shows that the rows were fetched again.
    EXPECT_EQ(cube->rows().value(0, "SUM_POR").toDouble(), 2000.0);
    modules.plat.failWith = "Обрыв связи";
    // The module raises before Reload touches the cube, hence no second reset and still three
    // rows.
    EXPECT_THROW(link->provider()->Reload(), mrl::Error);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cube->rowCount(), 3);
}

TEST(CubeLinks, EveryStoredLayoutShowsOnlyFieldsItsDataSetHas)
{
    FixtureModules modules;
    struct Case {
        const char *link, *caption;
        // How many measures compute returns for the layout. The quarterly report expects 0, yet
        // its rows must still have lines.
        int visibleMeasures;
    };
    const Case cases[] = {
        {"TLink1ToPlatCube", "Платежи по организациям", 2}, {"TLink2ToPlatCube", "Платежи по способу оплаты", 2},
        {"TLink3ToPlatCube", "Налоги в платежах", 3},       {"TLink4ToPlatCube", "Платежи по типам операции", 2},
        {"TLink1ToMoveCube", "Оплата товаров по кварталам", 0}, {"TLink2ToMoveCube", "Текущие долги покупателей", 3},
        {"TLink3ToMoveCube", "Текущие долги поставщикам", 2},
    };
    // A kind added to the table without a case here fails the test at this point.
    ASSERT_EQ(CubeLinkKinds().size(), std::size(cases));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        // The link dies at the end of each pass, so the next kind starts with a new provider and a
        // new fetch.
        std::unique_ptr<ACubeLink> link = CreateCubeLink(c.link);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->GetCaption(), QString::fromUtf8(c.caption));
        mrl::pivot::PivotSlice slice;
        link->SetupSlice(slice);
        const mrl::pivot::PivotResult r = slice.compute(*link->GetCube());
        EXPECT_TRUE(r.skippedFields.isEmpty()) << r.skippedFields.join(',').toStdString();
        EXPECT_EQ(r.measures.size(), c.visibleMeasures);
        EXPECT_FALSE(r.rows.lines.empty());
    }
    // The stored layouts end at Olaprpt7, so this name has no resource and must raise.
    EXPECT_THROW(StoredCubeLayout("Olaprpt8"), mrl::Error);
}

} // namespace
