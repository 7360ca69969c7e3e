// Program actions bound to add-in modules, and the read-only named values
// handed to a module.

#include "AddIn/AddInActionConfig.h"
#include "AddIn/NamedParams.h"

#include "client/AddInTypes.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace tvrx;

namespace {

// Checks how program actions are written to text and read back, how a configuration ties a module
// to each action, and how a read-only list of named values answers through its C function table.
// The first two tests build everything from the registry and module list made by the helpers
// below, and both mix in an action whose type is not registered, to show that such a row survives
// storage and editing while staying hidden. The last test uses none of that and drives a list
// backed by a map.
const QUuid kExport(QStringLiteral("{654D6216-36B4-4A3E-8304-FAF826ED598E}"));
const QUuid kForeignType(QStringLiteral("{5A1E0001-0000-4000-8000-000000000002}"));
const QUuid kToOrder(QStringLiteral("{666F31C2-A0CF-11D7-8983-00002102A44D}"));
const QUuid kSample(QStringLiteral("{B80015B1-A15F-11D7-8984-00002102A44D}"));
const QUuid kForeignAction(QStringLiteral("{5A1E0001-0000-4000-8000-000000000003}"));

// Each action is registered under one type, and that type decides which modules can serve it: the
// export action takes export modules, the sample action takes simple ones.
TAddInTypeRegistry actionTypes()
{
    TAddInTypeRegistry r;
    r.Register(kExport, QStringLiteral("Экспорт из CRM в SCM"));
    r.Register(kSimpleAddInType, kSimpleAddInTypeName);
    r.RegisterAction(kExport, kToOrder, QStringLiteral("Передача товаров этапа в Заказ-Поставку"));
    r.RegisterAction(kSimpleAddInType, kSample, QStringLiteral("Пробное действие для простого модуля"));
    return r;
}

// The export module stands between the two simple ones on purpose of position: "Отчёт" is at index
// 2 here but at index 1 in the list filtered for the sample action, so the two kinds of index
// cannot be confused unnoticed.
TAddInCollection offered(const TAddInTypeRegistry &types)
{
    TAddInCollection c(types);
    c.AddIns = {TAddInCollectionItem::Create("s", kSimpleAddInType, "Сводка", "libsummary.so"),
                TAddInCollectionItem::Create({}, kExport, "В Заказ", "libscm.so"),
                TAddInCollectionItem::Create("t", kSimpleAddInType, "Отчёт", "libreport.so")};
    return c;
}

// Another program's action, of a type this one does not know.
TAddInCollectionItem foreignAction()
{
    return TAddInCollectionItem::ForAction(kForeignAction,
                                           TAddInCollectionItem::Create("f", kForeignType, "Чужое", "libforeign.so"));
}

} // namespace

TEST(AddInActionCollectionTest, TextAddsTheActionAndKeepsWhatThisProgramDoesNotKnow)
{
    const TAddInTypeRegistry types = actionTypes();
    TAddInActionCollection c(types);
    // One row has a registered action and type, the other has neither, so the round trip covers
    // both.
    c.AddIns = {TAddInCollectionItem::ForAction(kSample, offered(types).AddIns[0]), foreignAction()};
    const QByteArray text = c.ToText();
    EXPECT_TRUE(text.startsWith("object TAddInActionCollection\r\n"));
    // The GUID is written as its bytes lie in memory, with the first three groups reversed:
    // B80015B1-A15F-11D7 becomes B11500B8 5FA1 D711, while 8984 keeps its order.
    EXPECT_TRUE(text.contains("      descr = 'Сводка'\r\n      typeAction = {B11500B85FA1D7118984"));

    TAddInActionCollection back(types);
    back.FromText(text);
    ASSERT_EQ(back.AddIns.size(), 2);
    EXPECT_EQ(back.AddIns[0].action, kSample);
    EXPECT_EQ(back.AddIns[0].initData, "s");
    EXPECT_EQ(back.AddIns[1].action, kForeignAction);
    EXPECT_EQ(back.Find(kForeignAction), nullptr); // its type is not registered here
    // Writing the collection again must give the same bytes, the unknown row included; otherwise a
    // mere load and save would damage another program's settings.
    EXPECT_EQ(back.ToText(), text);

    // The two kinds of row do not read each other.
    TAddInCollection modules(types);
    EXPECT_THROW(modules.FromText(text), mrl::Error);
    EXPECT_THROW(back.FromText(offered(types).ToText()), mrl::Error);
    // Both rows read earlier are still there after the refused text, so a failed read does not
    // empty the collection.
    EXPECT_EQ(back.AddIns.size(), 2);
}

TEST(AddInActionConfigTest, OneModulePerActionAndForeignActionsStayUnseen)
{
    const TAddInTypeRegistry types = actionTypes();
    TAddInActionCollection stored(types);
    stored.AddIns = {foreignAction()};
    TAddInActionConfig config(types, offered(types), stored);

    EXPECT_EQ(config.ActionNames(), QStringList({"Передача товаров этапа в Заказ-Поставку",
                                                 "Пробное действие для простого модуля"}));
    // A new configuration starts on the first action, so Modules() already answers for the export
    // type, which has one module.
    EXPECT_EQ(config.CurrentAction(), 0);
    ASSERT_EQ(config.Modules().size(), 1);
    EXPECT_EQ(config.Modules()[0].module, "В Заказ");
    // The stored collection has a row, yet none is shown, because its action is not registered.
    EXPECT_TRUE(config.Configured().isEmpty());

    config.SelectAction(1);
    ASSERT_EQ(config.Modules().size(), 2);
    EXPECT_EQ(config.Modules()[1].module, "Отчёт");
    EXPECT_EQ(config.Modules()[1].type, kSimpleAddInTypeName);

    const QString choose = QStringLiteral("Необходимо выбрать действие и модуль расширения.");
    // Add takes an index into Modules() for the current action and returns the message to show, or
    // an empty string on success. With two modules only 0 and 1 are valid.
    EXPECT_EQ(config.Add(-1), choose);
    EXPECT_EQ(config.Add(2), choose);
    EXPECT_EQ(config.Add(1), QString());
    // Index 0 is a different module from the one just added, but the action already has its row,
    // so the check goes by action and not by the pair.
    EXPECT_EQ(config.Add(0), QStringLiteral("Такое действие уже зарегистрированно."));
    ASSERT_EQ(config.Configured().size(), 1);
    EXPECT_EQ(config.Configured()[0].action, "Пробное действие для простого модуля");
    EXPECT_EQ(config.Configured()[0].module, "Отчёт");
    EXPECT_EQ(config.Actions().AddIns.size(), 2);

    // Removing the only row shown leaves the foreign action in the collection.
    config.Remove(0);
    // Nothing is shown any more, so index 0 must match nothing. Taken as a place in the underlying
    // collection it would delete the foreign action, which now sits there at 0.
    config.Remove(0);
    EXPECT_TRUE(config.Configured().isEmpty());
    ASSERT_EQ(config.Actions().AddIns.size(), 1);
    EXPECT_EQ(config.Actions().AddIns[0].action, kForeignAction);

    // No module in the folder: nothing to add.
    TAddInActionConfig bare(types, TAddInCollection(types), TAddInActionCollection(types));
    EXPECT_TRUE(bare.Modules().isEmpty());
    EXPECT_EQ(bare.Add(0), choose);
}

namespace {

// A list over a map that counts what its source is asked.
class MapParams : public TNamedParams_RO {
public:
    QMap<QString, QString> source;
    int asked = 0;

protected:
    // Returning false means the name is unknown and leaves the value untouched. The counter rises
    // on failures too, which lets the test tell a cached answer from a fresh question.
    bool LookupSource(const QString &name, QString &value) override
    {
        ++asked;
        if (!source.contains(name))
            return false;
        value = source.value(name);
        return true;
    }
};

} // namespace

TEST(NamedParamsROTest, NamesAreAskedOnceAndNothingIsChanged)
{
    auto *params = new MapParams;
    // The holder keeps the object for the whole test, while the plain pointer gives access to the
    // source and the counter.
    const TNamedParamsROPtr hold(params);
    params->source = {{"Склад", "Основной"}};
    IMrlNamedParams *i = params->Interface();

    char buffer[64];
    ASSERT_EQ(i->vtbl->GetParam(i, "Склад", buffer, sizeof buffer), MRL_S_OK);
    EXPECT_STREQ(buffer, "Основной");
    params->source["Склад"] = "Другой"; // the first answer is kept
    MrlParamValue v{};
    // GetValue shares its cache with GetParam: the changed source is not seen and the counter
    // stays at 1.
    ASSERT_EQ(i->vtbl->GetValue(i, "Склад", &v), MRL_S_OK);
    EXPECT_EQ(v.kind, MRL_PARAM_STRING);
    EXPECT_STREQ(v.value.text, "Основной");
    EXPECT_EQ(params->asked, 1);

    // Another case of a name asked is the same parameter, from the cache.
    ASSERT_EQ(i->vtbl->GetParam(i, "СКЛАД", buffer, sizeof buffer), MRL_S_OK);
    EXPECT_STREQ(buffer, "Основной");
    EXPECT_EQ(params->asked, 1);
    EXPECT_EQ(i->vtbl->GetParam(i, "Нет", buffer, sizeof buffer), MRL_E_FAIL);
    // On failure the caller's buffer receives the message in place of a value.
    EXPECT_STREQ(buffer, "Параметр Нет не настроен");
    EXPECT_EQ(i->vtbl->GetValue(i, "Нет", &v), MRL_E_FAIL);
    // The variable held a string from the earlier call, so this shows that a failure resets the
    // kind.
    EXPECT_EQ(v.kind, MRL_PARAM_EMPTY);
    // One question for "Склад" and one for each of the two calls with "Нет" make three: only found
    // names are cached.
    EXPECT_EQ(params->asked, 3); // an unknown name is asked again

    EXPECT_EQ(i->vtbl->SetParam(i, "Склад", "Третий"), MRL_E_FAIL);
    const MrlParamValue text{MRL_PARAM_STRING, {}};
    EXPECT_EQ(i->vtbl->SetValue(i, "Склад", &text), MRL_E_FAIL);
    EXPECT_EQ(params->GetNamedParamValue("Склад"), "Основной");
    // A C++ caller gets an exception where the C interface returns a code, and the catch is needed
    // to compare its text.
    try {
        params->SetNamedParamValue("Склад", "Третий");
        ADD_FAILURE() << "a set was taken";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Изменение параметров не поддерживается");
    }

    // The plain list knows no name.
    const TNamedParamsROPtr plain(new TNamedParams_RO);
    EXPECT_THROW(plain->GetNamedParamValue("Склад"), mrl::Error);
}
