// The main window's template items: "Добавить пункты ввода новых докум"
// puts the new-document items after "Накладная сборки" and fills
// "Шаблоны документов"; a filter item sets the template filter and the
// filter text; "Снять все отборы кроме даты" clears it.

#include "tvrx_cs/documents/DocTemplatesWindow.h"
#include "tvrx_cs/documents/model/DocTemplateMenus.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/tests/TemplateRows.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/TvrxSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

using namespace tvrx;
using tvrx::testing::AddDocTemplate;

namespace {

// Every test starts from an existing main window with both command sets installed and three
// templates in the database, but with the template items not yet built; the tests trigger
// "NTmpUse" for that.
class DocTemplateMenusWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // TearDown runs for a skipped test too; form is still empty then and its reset does
        // nothing.
        if (IsSkipped())
            return;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InitDatabasePool(1, db());
        Config().warehouseIds = {"1"};
        RegisterDocTemplatesWindow();
        // Stands in for the real entry operation: the first argument is recorded and no entry
        // window opens.
        RegisterMenuOperation("ShowDocEntry", [this](const TMenuCall &call) {
            entered << call.args.value(0).toInt();
            return QVariant();
        });
        form = std::make_unique<TForm512>();
        InstallMainMenuCommands(*form);
        InstallFilterCommands(*form);
        // The codes begin with А, Б and В, so their order by tm_code is also the order of
        // insertion. Only the ids of the two visible templates are kept, since the hidden one must
        // turn up in no list.
        retail = add("А розница", 0, true);
        bill = add("Б предоплата", 1, true);
        add("В скрытый", 2, false);
    }
    void TearDown() override
    {
        // The window goes first, while the operation and the pool that SetUp gave it still exist.
        form.reset();
        UnregisterMenuOperation("ShowDocEntry");
        FreeDatabasePool();
        // The responder holds this fixture's pointer, so it must not outlive the test.
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    int add(const char *code, int kind, bool visible)
    {
        return AddDocTemplate(db(), kind, {{"tm_AllSclads", true}, {"tm_Visible", visible}}, QString::fromUtf8(code));
    }
    QAction *item(const QString &name) const { return form->menuItem(name); }
    // Name=tag of every item of Menu.
    static QStringList itemsOf(const QMenu *menu)
    {
        QStringList out;
        for (const QAction *a : menu->actions())
            out << a->objectName() + "=" + a->data().toString();
        return out;
    }
    // Fixed and built items come back in one list in menu order, hidden ones included, so a
    // comparison covers their places as well as their tags.
    QStringList entryItems() const { return itemsOf(form->menu("N4")); }
    QStringList filterItems() const { return itemsOf(form->menu("NDocOtbor")); }
    // A list and not one name, so that a tick left on an earlier item shows up.
    QStringList checkedFilterItems() const
    {
        QStringList out;
        for (const QAction *a : form->menu("NDocOtbor")->actions())
            if (a->isChecked())
                out << a->objectName();
        return out;
    }
    // Expected tags go through TemplateKindTag, so no test relies on the tag being the plain
    // template id.
    static QString tag(int tmId) { return QString::number(TemplateKindTag(tmId)); }

    TTvrxSession session;
    // The scope refers to session and has to be declared after it: members are destroyed in
    // reverse order, so form goes first, then the scope, then the session.
    TTvrxSessionScope scope{session};
    std::unique_ptr<TForm512> form;
    QStringList messages;
    QList<int> entered;
    int retail = 0, bill = 0;
};

TEST_P(DocTemplateMenusWindowTest, TheCommandBuildsTheItemsAndARebuildKeepsTheFixedOnes)
{
    item("NTmpUse")->trigger();
    EXPECT_FALSE(messages.contains(FunctionNotAvailableText())) << messages.join(" | ").toStdString();
    // The fixed items are split where the built ones go in, between N120 and N11. With two visible
    // templates the menu reads 5 + 2 + 4 = 11 items.
    const QStringList fixedBefore{"N7=0", "N8=1", "NZapros=4", "N9=2", "N120=3"};
    const QStringList fixedAfter{"N11=0", "N12=1", "N102=2", "N115=3"};
    EXPECT_EQ(entryItems(), fixedBefore + QStringList({NewDocItemName(retail) + "=" + tag(retail),
                                                       NewDocItemName(bill) + "=" + tag(bill)}) + fixedAfter);
    // The filter menu gets the same templates in the same order, closed by "nNewdocOtbor" with the
    // tag -1.
    EXPECT_EQ(filterItems(), (QStringList{FilterItemName(retail) + "=" + tag(retail),
                                          FilterItemName(bill) + "=" + tag(bill), "nNewdocOtbor=-1"}));
    EXPECT_TRUE(item("NDocOtbor")->isVisible());
    EXPECT_EQ(item(NewDocItemName(bill))->text(), "Б предоплата");

    // The new-document item asks entry for its tag.
    item(NewDocItemName(bill))->trigger();
    // One trigger must give exactly one call, carrying the tag and not the template id.
    EXPECT_EQ(entered, QList<int>{TemplateKindTag(bill)});

    // Rebuilt: a new template in tm_code order, the old items gone, bills
    // left out once their entry item is hidden.
    const int first = add("0 первый", 3, true);
    // N8 stays in the expected list below because actions() returns hidden items too; what
    // disappears is the template of kind 1, from both menus.
    item("N8")->setVisible(false);
    item("NTmpUse")->trigger();
    EXPECT_EQ(entryItems(), fixedBefore + QStringList({NewDocItemName(first) + "=" + tag(first),
                                                       NewDocItemName(retail) + "=" + tag(retail)}) + fixedAfter);
    EXPECT_EQ(filterItems(), (QStringList{FilterItemName(first) + "=" + tag(first),
                                          FilterItemName(retail) + "=" + tag(retail), "nNewdocOtbor=-1"}));

    // No visible template: no items, the filter menu hidden without "Все".
    db().exec("UPDATE Inn_Templ SET tm_Visible = :no", {{"no", false}});
    item("NTmpUse")->trigger();
    EXPECT_EQ(entryItems(), fixedBefore + fixedAfter);
    EXPECT_TRUE(filterItems().isEmpty());
    EXPECT_FALSE(item("NDocOtbor")->isVisible());
}

TEST_P(DocTemplateMenusWindowTest, AFilterItemSetsTheFilterAndClearingAllButDatesEndsIt)
{
    // The filter items exist only once the command has built them.
    item("NTmpUse")->trigger();
    item(FilterItemName(retail))->trigger();
    EXPECT_TRUE(IsTemplateFilterSet());
    // The caption is the quoted code, the short kind name in brackets and a trailing space: kind 0
    // gives "Расх.", kind 1 "Счёт.".
    EXPECT_EQ(GetTemplateFilterCaption(), "'А розница'(Расх.) ");
    EXPECT_TRUE(form->windowTitle().contains("'А розница'(Расх.) ")) << form->windowTitle().toStdString();
    EXPECT_EQ(checkedFilterItems(), QStringList{FilterItemName(retail)});

    // Another template: the first is unchecked, checking it twice keeps it.
    item(FilterItemName(bill))->trigger();
    // A checkable QAction flips its tick on each trigger, so without special care the second one
    // would leave the active filter unticked.
    item(FilterItemName(bill))->trigger();
    EXPECT_EQ(GetTemplateFilterCaption(), "'Б предоплата'(Счёт.) ");
    EXPECT_EQ(checkedFilterItems(), QStringList{FilterItemName(bill)});

    // This way of clearing leaves no item ticked, not even "nNewdocOtbor", which ticks itself when
    // it is the one chosen.
    item("N57")->trigger();
    EXPECT_FALSE(IsTemplateFilterSet());
    EXPECT_TRUE(checkedFilterItems().isEmpty());
    EXPECT_FALSE(form->windowTitle().contains("предоплата")) << form->windowTitle().toStdString();

    // A filter is set again first, or "nNewdocOtbor" would have nothing to clear.
    item(FilterItemName(retail))->trigger();
    item("nNewdocOtbor")->trigger();
    EXPECT_FALSE(IsTemplateFilterSet()) << "\"Все\" clears the filter";
    EXPECT_EQ(checkedFilterItems(), QStringList{"nNewdocOtbor"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

MAREL_DB_ENGINES(DocTemplateMenusWindowTest);

} // namespace
