// The window binding program actions to add-in modules.

#include "clientui/AddInActionConfig.h"

#include "clientui/MessageDlg.h"
#include "testing/QStringPrinter.h"

#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// kExport is a module type, while kSample and kToOrder are actions, registered below under
// different types.
const QUuid kExport(QStringLiteral("{654D6216-36B4-4A3E-8304-FAF826ED598E}"));
const QUuid kSample(QStringLiteral("{B80015B1-A15F-11D7-8984-00002102A44D}"));
const QUuid kToOrder(QStringLiteral("{666F31C2-A0CF-11D7-8983-00002102A44D}"));

// The store is a byte array in memory. The first run saves one binding into it; the second deletes
// that binding in the window but is rejected, so the bytes must stay as they were.
TEST(AddInActionConfigWindow, BindsTheChosenActionToAModuleOfItsTypeAndStoresOnlyOnSave)
{
    TAddInTypeRegistry types;
    types.Register(kExport, QStringLiteral("Экспорт из CRM в SCM"));
    types.Register(kSimpleAddInType, kSimpleAddInTypeName);
    // One action and one module for each type, so the module list shows a single row whichever
    // action is chosen.
    types.RegisterAction(kExport, kToOrder, QStringLiteral("Передача товаров этапа в Заказ-Поставку"));
    types.RegisterAction(kSimpleAddInType, kSample, QStringLiteral("Пробное действие для простого модуля"));
    TAddInCollection modules(types);
    modules.AddIns = {TAddInCollectionItem::Create({}, kExport, "В Заказ", "libscm.so"),
                      TAddInCollectionItem::Create("s", kSimpleAddInType, "Сводка", "libsummary.so")};
    QStringList messages;
    const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });
    QByteArray stored;
    const TAddInConfigStore store{[&](const QString &) { return stored; },
                                  [&](const QByteArray &text, const QString &) { stored = text; }};

    // Each run loads a fresh collection, so a binding passes from one run to the next only through
    // the stored bytes.
    const auto run = [&](bool save, const std::function<void(TfAddinConfigAction &)> &user) {
        // Stands in for the dialog's event loop: user plays the clicks, and the returned code is
        // the button that closed the window.
        const TModalRunner runner = SetModalRunner([&](QDialog &d) {
            auto &w = static_cast<TfAddinConfigAction &>(d);
            user(w);
            return save ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        TAddInActionCollection configured(types);
        configured.LoadFromConfig(store, QStringLiteral("Настроенные действия программы"));
        const bool saved = ConfigureAddInActions(TAddInActionConfig(types, modules, configured), store,
                                                 QStringLiteral("Настроенные действия программы"), nullptr);
        // Put back before returning, because the runner refers to this call's locals.
        SetModalRunner(runner);
        return saved;
    };

    EXPECT_TRUE(run(true, [&](TfAddinConfigAction &w) {
        EXPECT_EQ(w.windowTitle(), "Регистрация действий программы");
        // A failed ASSERT leaves only this lambda; the run itself still goes on to its save.
        ASSERT_EQ(w.lb1->count(), 2);
        ASSERT_EQ(w.lv1->topLevelItemCount(), 1);
        EXPECT_EQ(w.lv1->topLevelItem(0)->text(0), "В Заказ");
        w.AddClick(); // no module chosen
        w.lb1->setCurrentRow(1);
        ASSERT_EQ(w.lv1->topLevelItemCount(), 1);
        EXPECT_EQ(w.lv1->topLevelItem(0)->text(1), "Простой модуль");
        w.lv1->setCurrentItem(w.lv1->topLevelItem(0));
        w.AddClick();
        w.AddClick(); // the action has its module already
        ASSERT_EQ(w.lv2->topLevelItemCount(), 1);
        EXPECT_EQ(w.lv2->topLevelItem(0)->text(0), "Пробное действие для простого модуля");
        EXPECT_EQ(w.lv2->topLevelItem(0)->text(1), "Сводка");
    }));
    // In click order: the click without a module, then the repeated one. The successful click
    // between them says nothing.
    EXPECT_EQ(messages, QStringList({"Необходимо выбрать действие и модуль расширения.",
                                     "Такое действие уже зарегистрированно."}));
    TAddInActionCollection back(types);
    back.FromText(stored);
    ASSERT_EQ(back.AddIns.size(), 1);
    EXPECT_EQ(back.AddIns[0].action, kSample);

    // "Закрыть" drops what was changed.
    EXPECT_FALSE(run(false, [](TfAddinConfigAction &w) {
        // The row being there shows that the second run loaded what the first one stored.
        ASSERT_EQ(w.lv2->topLevelItemCount(), 1);
        w.lv2->setCurrentItem(w.lv2->topLevelItem(0));
        w.DeleteClick();
        EXPECT_EQ(w.lv2->topLevelItemCount(), 0);
    }));
    // The collection already holds one item, so a size of 1 also shows that FromText replaces the
    // contents instead of adding to them.
    back.FromText(stored);
    EXPECT_EQ(back.AddIns.size(), 1);
    SetMessageResponder(previous);
}

} // namespace
