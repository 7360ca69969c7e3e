// The configured price imports kept as one component stream: what is
// written reads back the same, and a damaged stream is refused by name.

#include "client/PriceImportSettings.h"

#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

TEST(PriceImportSettingsTest, ImportsReadBackAsTheyWereWritten)
{
    const TFPPrice chem{"ХИМБЫТ", "libcsvprice.so", "cp1251|Опт", "Прайс-лист CSV (Windows-1251)", "/home/user/Химбыт.csv",
                        {{0, "АРТИКУЛ_ПОСТАВЩИКА"}, {1, "ИМЯ_ТОВАРА"}, {2, "ЦЕНА"}, {300, "ДОП8"}}};
    const TFPPrice bare{"ПОСТ", "libother.so", {}, {}, {}, {}};
    for (const QList<TFPPrice> &prices : {QList<TFPPrice>{}, QList<TFPPrice>{chem}, QList<TFPPrice>{chem, bare}}) {
        SCOPED_TRACE(prices.size());
        EXPECT_EQ(ReadPriceImports(WritePriceImports(prices)), prices);
    }
    EXPECT_TRUE(ReadPriceImports({}).isEmpty());
    EXPECT_EQ(PriceColumnNames().size(), 16);
}

TEST(PriceImportSettingsTest, ADamagedStreamIsRefused)
{
    const QByteArray good = WritePriceImports({{"ХИМБЫТ", "libcsvprice.so", "utf-8", "", "a.csv", {{0, "ЦЕНА"}}}});
    for (const QByteArray &bad : {good.left(good.size() / 2), QByteArray("TPF0\xff\xff"), QByteArray("не поток")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(ReadPriceImports(bad), mrl::Error);
    }
}

} // namespace
} // namespace tvrx
