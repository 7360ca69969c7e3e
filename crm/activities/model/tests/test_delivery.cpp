// Delivery tariffs on both engines: the cost of a weight as a table of
// ranges, factors, discount and cash; ranges that would overlap refused
// naming the other, old overlapping ones refusing the cost; the editors'
// refusals writing nothing; deletes of rows others rest on; the factors'
// two decimal marks and a factor that is missing or no number.

#include "crm/activities/model/Delivery.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crm {
namespace {

class DeliveryTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        EnsureDeliverySettings(db());
        TDeliveryZone z{0, "1", "Центр"};
        ASSERT_EQ(SaveDeliveryZone(db(), z), "");
        zone = z.id;
        TDeliveryWeight light{0, "0", "10"}, heavy{0, "10", "20"};
        ASSERT_EQ(SaveDeliveryWeight(db(), light), "");
        ASSERT_EQ(SaveDeliveryWeight(db(), heavy), "");
        TDeliveryTariff t1{0, zone, light.id, "300", "25"}, t2{0, zone, heavy.id, "600", "0"};
        ASSERT_EQ(SaveDeliveryTariff(db(), t1), "");
        ASSERT_EQ(SaveDeliveryTariff(db(), t2), "");
        lightId = light.id;
    }
    void setFactor(const char *ident, const char *value)
    {
        ASSERT_EQ(SaveDeliveryFactor(db(), QString::fromLatin1(ident), QString::fromUtf8(value)), "");
    }
    QString count(const char *table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toString();
    }

    int zone = 0, lightId = 0;
};

TEST_P(DeliveryTest, CostOfAWeight)
{
    setFactor(srv::kIntraRegionalFactor, "1,5");
    setFactor(srv::kExpressFactor, "2");
    const TDeliveryFactors factors = ReadDeliveryFactors(db());
    ASSERT_EQ(factors.refusal, "");
    const struct {
        double weight;
        bool intra, express;
        double discount;
        bool cash;
        double cost; // -1: no tariff
    } cases[] = {
        {0, false, false, 0, false, 0},          // nothing asked of the tables
        {7.2, false, false, 0, false, 500},      // 300 + 25 × 8 started kilograms
        {10, false, false, 0, false, 550},       // 10 is the light range's upper bound
        {0.001, false, false, 0, false, 325},    // the first started kilogram
        {10.5, false, false, 0, false, 600},     // heavy range, no price per kilogram
        {20, false, false, 0, false, 600},
        {20.001, false, false, 0, false, -1},    // above every range
        {7.2, true, true, 10, true, 500 * 1.5 * 2 * 0.9 * 1.03},
        {7.2, false, true, 100, false, 0},
        {7.2, false, false, 12.5, false, 437.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weight);
        const TDeliveryQuote q = DeliveryCost(db(), zone, c.weight, {c.intra, c.express, c.discount, c.cash}, factors);
        if (c.cost < 0) {
            EXPECT_EQ(q.refusal, "Не хватает данных для расчета стоимости доставки.\r\nПричина: отсутствует тариф доставки");
        } else {
            EXPECT_EQ(q.refusal, "");
            EXPECT_NEAR(q.cost, c.cost, 1e-9);
        }
    }
    // Another zone without tariffs.
    TDeliveryZone north{0, "2", "Север"};
    ASSERT_EQ(SaveDeliveryZone(db(), north), "");
    EXPECT_FALSE(DeliveryCost(db(), north.id, 5, {}, factors).refusal.isEmpty());
}

TEST_P(DeliveryTest, RangesMayMeetButNeverOverlap)
{
    const struct {
        const char *from, *to, *refusal;
    } cases[] = {
        {"20", "50", ""}, // meets the heavy range at 20
        {"5", "8", "Диапазон масс 5,0 - 8,0 кг пересекается с диапазоном 0,0 - 10,0 кг."},
        {"15", "60", "Диапазон масс 15,0 - 60,0 кг пересекается с диапазоном 10,0 - 20,0 кг."},
        {"60", "60", "Масса ДО должна быть больше массы ОТ."},
        {"70", "65", "Масса ДО должна быть больше массы ОТ."},
        {"", "5", "Поле \"Масса ОТ\" не может быть пустым!\r\n Необходимо ввести значение."},
        {"1", " ", "Поле \"Масса ДО\" не может быть пустым!\r\n Необходимо ввести значение."},
        {"-1", "5", "Поле \"Масса ОТ\" должно содержать число не меньше нуля."},
        {"пять", "5", "Поле \"Масса ОТ\" должно содержать число не меньше нуля."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        const QString before = count("CRM_Delivery_Weight");
        TDeliveryWeight w{0, QString::fromUtf8(c.from), QString::fromUtf8(c.to)};
        EXPECT_EQ(SaveDeliveryWeight(db(), w), QString::fromUtf8(c.refusal));
        if (*c.refusal) {
            EXPECT_EQ(count("CRM_Delivery_Weight"), before);
        }
    }
    // A range edited onto itself is no overlap; moved onto another it is.
    TDeliveryWeight self{lightId, "0", "9,5"};
    EXPECT_EQ(SaveDeliveryWeight(db(), self), "");
    TDeliveryWeight onto{lightId, "0", "12"};
    EXPECT_EQ(SaveDeliveryWeight(db(), onto), "Диапазон масс 0,0 - 12,0 кг пересекается с диапазоном 10,0 - 20,0 кг.");

    // Ranges stored before the check that both hold a weight refuse the cost.
    db().exec("INSERT INTO CRM_Delivery_Weight (mFrom, mTo) VALUES (5, 15)");
    const int old = db().scalar("SELECT ID FROM CRM_Delivery_Weight WHERE mFrom = 5").toInt();
    TDeliveryTariff t{0, zone, old, "100", "0"};
    ASSERT_EQ(SaveDeliveryTariff(db(), t), "");
    EXPECT_EQ(DeliveryCost(db(), zone, 9, {}, ReadDeliveryFactors(db())).refusal,
              "Диапазоны масс 0,0 - 9,5 и 5,0 - 15,0 кг пересекаются: стоимость доставки не определена.");
}

TEST_P(DeliveryTest, EditorsRefuseBeforeWriting)
{
    TDeliveryZone noNumber{0, " ", "Юг"}, noName{0, "3", ""}, wordNumber{0, "три", "Юг"};
    EXPECT_EQ(SaveDeliveryZone(db(), noNumber), "Поле \"№\" не может быть пустым!\r\n Необходимо ввести значение.");
    EXPECT_EQ(SaveDeliveryZone(db(), noName), "Поле \"Название зоны\" не может быть пустым!\r\n Необходимо ввести значение.");
    EXPECT_EQ(SaveDeliveryZone(db(), wordNumber), "Поле \"№\" должно содержать целое число.");
    EXPECT_EQ(count("CRM_Delivery_Zone"), "1");

    TDeliveryZone south{0, "3", "Юг"};
    ASSERT_EQ(SaveDeliveryZone(db(), south), "");
    TDeliverySubject tver{0, zone, "Тверь", "Тверская область"};
    ASSERT_EQ(SaveDeliverySubject(db(), tver), "");
    const struct {
        int zone;
        const char *center, *subject, *refusal;
    } subjects[] = {
        {zone, "Тверь", "Тверская область", "Такой субъкт уже прикреплен к зоне."},
        {south.id, "Тверь", "Тверская область", "Введенный субъект уже прикреплен к другой зоне."},
        {zone, "", "Рязанская область", "Поле \"Областной центр\" не может быть пустым!\r\n Необходимо ввести значение."},
        {zone, "Рязань", "", "Поле \"Субъект\" не может быть пустым!\r\n Необходимо ввести значение."},
        {9999, "Рязань", "Рязанская область", "Для создания или редактирования субъекта необходимо создать зону."},
    };
    for (const auto &c : subjects) {
        SCOPED_TRACE(c.refusal);
        TDeliverySubject s{0, c.zone, QString::fromUtf8(c.center), QString::fromUtf8(c.subject)};
        EXPECT_EQ(SaveDeliverySubject(db(), s), QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(count("CRM_Delivery_Subject"), "1");
    // Moved to another zone, a subject keeps its own name without a clash.
    tver.zoneId = south.id;
    EXPECT_EQ(SaveDeliverySubject(db(), tver), "");

    const struct {
        int zone, weight;
        const char *base, *perKg, *refusal;
    } tariffs[] = {
        {zone, lightId, "1", "1", "Связка \"Зона-Диапазон масс\" должна быть уникальной."},
        {0, lightId, "1", "1", "Поле \"Название зоны\" не может быть пустым!\r\n Необходимо выбрать значение."},
        {south.id, 0, "1", "1", "Поле \"Диапазон масс\" не может быть пустым!\r\n Необходимо выбрать значение."},
        {south.id, lightId, "", "1", "Поле \"Базовая стоимость\" не может быть пустым!\r\n Необходимо ввести значение."},
        {south.id, lightId, "1", "", "Поле \"Стоимость за каждый кг свыше\" не может быть пустым!\r\n Необходимо ввести значение."},
        {south.id, lightId, "1e400", "1", "Поле \"Базовая стоимость\" должно содержать сумму не меньше нуля."},
        {south.id, 9999, "1", "1", "Для создания или редактирования записи тарифа необходимо создать зону или весовой диапазон."},
    };
    for (const auto &c : tariffs) {
        SCOPED_TRACE(c.refusal);
        TDeliveryTariff t{0, c.zone, c.weight, QString::fromUtf8(c.base), QString::fromUtf8(c.perKg)};
        EXPECT_EQ(SaveDeliveryTariff(db(), t), QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(count("CRM_Delivery_Tariff"), "2");
}

TEST_P(DeliveryTest, DeletesKeepWhatRestsOnARow)
{
    const QString dependent = "Ошибка удаления.\r\nЕсть информация зависящая от данной записи.";
    EXPECT_EQ(DeleteDeliveryRow(db(), TDeliveryTable::Zone, zone), dependent);
    EXPECT_EQ(DeleteDeliveryRow(db(), TDeliveryTable::Weight, lightId), dependent);
    EXPECT_EQ(count("CRM_Delivery_Zone"), "1");
    const int tariff = db().scalar("SELECT ID FROM CRM_Delivery_Tariff WHERE Weight_ID = :w", {{"w", lightId}}).toInt();
    EXPECT_EQ(DeleteDeliveryRow(db(), TDeliveryTable::Tariff, tariff), "");
    EXPECT_EQ(DeleteDeliveryRow(db(), TDeliveryTable::Weight, lightId), "");
    EXPECT_EQ(count("CRM_Delivery_Weight"), "1");
}

TEST_P(DeliveryTest, FactorsAndTheDiscount)
{
    // Either decimal mark, stored or typed, reads alike.
    for (const char *text : {"12,5", "12.5", " 12,5 "})
        EXPECT_EQ(ParseSettingValue(QString::fromLatin1(text)), std::optional<double>(12.5)) << text;
    for (const char *text : {"", "1,2,3", "abc"})
        EXPECT_FALSE(ParseSettingValue(QString::fromLatin1(text))) << text;
    const struct {
        const char *text;
        double value;
        bool refused;
    } discounts[] = {{"", 0, false}, {"12,5", 12.5, false}, {"12.5", 12.5, false}, {"100", 100, false}, {"100,5", 0, true}};
    for (const auto &d : discounts) {
        const TDiscountInput in = DiscountOf(QString::fromLatin1(d.text));
        EXPECT_DOUBLE_EQ(in.value, d.value) << d.text;
        EXPECT_EQ(in.clear, d.refused) << d.text;
        EXPECT_EQ(in.message.isEmpty(), !d.refused) << d.text;
    }
    EXPECT_EQ(SaveDeliveryFactor(db(), srv::kExpressFactor, " "),
              "Поле \"Значение коэффициента\" не может быть пустым!\r\n Необходимо ввести значение.");

    // A factor that is no number, or missing, stops the calculation naming it.
    db().exec("UPDATE CRM_Delivery_Settings SET vValue = 'два' WHERE vIdent = :i", {{"i", QString::fromLatin1(srv::kExpressFactor)}});
    TDeliveryFactors f = ReadDeliveryFactors(db());
    EXPECT_TRUE(f.refusal.contains(QLatin1String(srv::kExpressFactor))) << f.refusal.toStdString();
    EXPECT_EQ(DeliveryCost(db(), zone, 5, {}, f).refusal, f.refusal);
    db().exec("DELETE FROM CRM_Delivery_Settings WHERE vIdent = :i", {{"i", QString::fromLatin1(srv::kIntraRegionalFactor)}});
    f = ReadDeliveryFactors(db());
    EXPECT_EQ(f.refusal, QStringLiteral("Не задан коэффициент доставки «IntraRegionalFactorDelivery»."));
    // The rows come back with their defaults, the changed one kept.
    EnsureDeliverySettings(db());
    EXPECT_EQ(db().scalar("SELECT vValue FROM CRM_Delivery_Settings WHERE vIdent = :i", {{"i", QString::fromLatin1(srv::kExpressFactor)}})
                  .toString(),
              "два");
    EXPECT_EQ(count("CRM_Delivery_Settings"), "3");
}

TEST(DeliveryText, MassesAsTheFilterListsThem)
{
    EXPECT_EQ(MassFilterText(10), "10.0");
    EXPECT_EQ(MassFilterText(2.5), "2.5");
    EXPECT_EQ(MassFilterText(0.125), "0.125");
}

MAREL_DB_ENGINES(DeliveryTest);

} // namespace
} // namespace crm
