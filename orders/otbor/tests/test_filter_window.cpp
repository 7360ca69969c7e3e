// "Настройка отборов" as the user meets it: what its controls write into the
// program-wide filters, how often the registers hear of it, and what a
// login without the rights to other rows may choose.

#include "orders/otbor/FilterWindow.h"

#include "platform/base/Folders.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Stands in for a register window: registerList watches three of the set's filters by sharing
// them. Stage 0 adds 0 and stage 1 adds 1, so rereads counts finished passes, that is, how often a
// register would read its rows again.
struct Fixture {
    TGlobalOtbors set{TOtborUser{7, QStringLiteral("Закупщик"), QStringLiteral("Закупки")}, {}};
    TOtborChoices choices{{{"АГРО", "ООО «Агропром»"}, {"ВЕКТ", "ЗАО «Вектор»"}}, {"Обычная", "Срочно"}};
    TVarList registerList;
    int rereads = 0;
    Fixture()
    {
        for (const QUuid &id : {otbor::OfferDate, otbor::SupplierID, otbor::OfferState})
            registerList.Add(set.Shared(id));
        registerList.AddChangeHandler([this](int stage, TVarList &) { rereads += stage; });
    }
};

// Controls are found by the captions the user sees, through all levels of children, so changing a
// caption in the window means changing it here. A miss is recorded as a test failure.
QGroupBox *group(QWidget &w, const char *caption)
{
    for (QGroupBox *g : w.findChildren<QGroupBox *>())
        if (g->title() == QString::fromUtf8(caption))
            return g;
    ADD_FAILURE() << "no group " << caption;
    return nullptr;
}

QPushButton *button(QWidget &w, const char *caption)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QString::fromUtf8(caption))
            return b;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

TEST(FilterWindow, ApplyWritesEveryControlInOnePassAndTheWindowFollowsTheSet)
{
    Fixture f;
    TfViewOtbors w(f.set, false, f.choices, mrl::folders::tempFolder() + "otbor-window.xml");

    QGroupBox *offer = group(w, "По дате заявки");
    // The two date edits come in the order they were created: 0 is the start, 1 is the end.
    offer->findChildren<QDateEdit *>().at(0)->setDate(QDate(2026, 12, 1));
    offer->findChildren<QDateEdit *>().at(1)->setDate(QDate(2026, 12, 31));
    offer->findChild<QCheckBox *>()->setChecked(true);
    QComboBox *supplier = group(w, "По поставщикам")->findChild<QComboBox *>();
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand. No check box is touched for the supplier: choosing one must be enough to
    // switch that filter on.
    supplier->setCurrentIndex(1);
    emit supplier->activated(1);
    QGroupBox *state = group(w, "Состояние заявки");
    state->findChild<QCheckBox *>()->click(); // no item chosen: the first one
    EXPECT_EQ(state->findChild<QComboBox *>()->currentText(), "Выполнено");

    // Three of the watched filters change at once here, and the register may hear of them only
    // once.
    button(w, "Применить")->click();
    EXPECT_EQ(f.rereads, 1);
    EXPECT_EQ(f.registerList.GetText().trimmed(),
              "Дата заявки с 01.12.26 по 31.12.26 Поставщик = \"\" Выполнено");
    // The words above show only empty quotes for the supplier, so the chosen code is checked on
    // the filter itself.
    EXPECT_EQ(f.set.As<TPartnerOtbor>(otbor::SupplierID)->CompareString(), "ВЕКТ");

    // Unchecking a state clears its choice, which is stored as no state.
    state->findChild<QCheckBox *>()->click();
    EXPECT_EQ(state->findChild<QComboBox *>()->currentIndex(), -1);
    button(w, "Применить")->click();
    EXPECT_EQ(f.set.As<TDocStateOtbor>(otbor::OfferState)->DocState(), 255);
    EXPECT_FALSE(f.set.FindByID(otbor::OfferState)->Active());

    // This button needs no "Применить" after it: the filters go off at once, and the controls
    // follow them back to unchecked boxes, today's date and no supplier.
    button(w, "Выключить все")->click();
    for (int i = 0; i < f.set.Count(); ++i)
        EXPECT_FALSE(f.set.Items(i)->Active()) << i;
    EXPECT_FALSE(offer->findChild<QCheckBox *>()->isChecked());
    EXPECT_EQ(offer->findChildren<QDateEdit *>().at(0)->date(), QDate::currentDate());
    EXPECT_EQ(supplier->currentIndex(), -1);
}

TEST(FilterWindow, TheManagerChoiceIsTheUsersUnlessHisRightsForceIt)
{
    // Both runs start from the same active manager filter with allowed rows 1. Without forcing,
    // entry 1 is shown and choosing entry 2 stores 0. When forced, the box is disabled and shows
    // no entry.
    for (const bool forced : {false, true}) {
        Fixture f;
        f.set.As<TManagerOtbor>(otbor::Manager)->SetAllowedRows(1);
        f.set.FindByID(otbor::Manager)->SetActive(true);
        TfViewOtbors w(f.set, forced, f.choices, mrl::folders::tempFolder() + "otbor-window.xml");
        QComboBox *manager = group(w, "По менеджеру")->findChild<QComboBox *>();
        EXPECT_EQ(manager->isEnabled(), !forced);
        EXPECT_EQ(manager->currentIndex(), forced ? -1 : 1);
        if (!forced)
            manager->setCurrentIndex(2);
        // In the forced run the box stands at -1. Applying must not write that into the filter:
        // the allowed rows stay 1 and the filter stays active.
        button(w, "Применить")->click();
        EXPECT_EQ(f.set.As<TManagerOtbor>(otbor::Manager)->AllowedRows(), forced ? 1 : 0);
        EXPECT_TRUE(f.set.FindByID(otbor::Manager)->Active());
    }
}

TEST(FilterWindow, SaveWritesTheFileAndCancelWritesNothing)
{
    const QString path = mrl::folders::tempFolder() + "otbor-window.xml";
    // The tests in this file share the path, so a leftover from an earlier run would make the
    // check for a missing file meaningless.
    QFile::remove(path);
    Fixture f;
    {
        TfViewOtbors w(f.set, false, f.choices, path);
        group(w, "Срочность")->findChild<QCheckBox *>()->click();
        button(w, "Отмена")->click();
    }
    EXPECT_FALSE(f.set.FindByID(otbor::Urgency)->Active());
    EXPECT_FALSE(QFile::exists(path));
    {
        TfViewOtbors w(f.set, false, f.choices, path);
        group(w, "Срочность")->findChild<QCheckBox *>()->click();
        button(w, "Сохранить")->click();
    }
    // A second set that never saw the window: what it holds after Load can only have come from the
    // file. An empty result from Load means no error, and "Обычная" is the first urgency, picked
    // by clicking the box with nothing chosen.
    Fixture g;
    EXPECT_EQ(g.set.Load(path), "");
    EXPECT_TRUE(g.set.FindByID(otbor::Urgency)->Active());
    EXPECT_EQ(g.set.As<TUrgencyOtbor>(otbor::Urgency)->CompareString(), "Обычная");
}

} // namespace
} // namespace orders
