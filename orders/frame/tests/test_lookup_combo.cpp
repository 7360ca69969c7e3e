// The lookup box as the user drops it down: the grid drop-down with
// "Поиск по" over the list's visible fields, Enter taking the current row's
// key into the field and Esc leaving it, keys typed into the closed box, and
// the contract drop-down appending the chosen contract and stage.

#include "orders/frame/LookupCombo.h"

#include "server/crm/DemoCrm.h"

#include "client/ClientSession.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::data::ColumnInfo;
using mrl::data::FieldType;

// Builds a provider holding the given rows; the values of a row stand in the order of the columns.
std::shared_ptr<mrl::data::MemoryProvider> memory(const QList<ColumnInfo> &columns, const QList<QVariantList> &rows)
{
    auto p = std::make_shared<mrl::data::MemoryProvider>(columns);
    for (const QVariantList &r : rows)
        p->addRow(r);
    return p;
}

// Keys with Cyrillic text, as a keyboard sends them.
void typeText(QWidget *widget, const QString &text)
{
    // One press per character, sent synchronously, so a search that reacts to typing has run for
    // the whole text when this returns. The key code is unknown and the character travels in the
    // event's text, which is what the receiver has to go by.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// An edited record in head and a list in parties, joined by the box: PERSON holds a par_id. The
// session is declared before the scope that makes it current, so it also outlives that scope. The
// database is needed for the contract form alone and may be left empty otherwise.
struct Editor {
    tvrx::TClientSession session;
    tvrx::TCurrentSessionScope current{session};
    QWidget window;
    TDBLookupComboBoxEx *box = new TDBLookupComboBoxEx(&window);
    // PERSON starts as 20, the key of "Бета", which is therefore the text the box shows first.
    std::shared_ptr<mrl::data::MemoryProvider> headRows =
        memory({{"ID", FieldType::Integer, 0, "H", "ID", true}, {"PERSON", FieldType::Integer}}, {{1, 20}});
    std::shared_ptr<mrl::data::MemoryProvider> partyRows =
        memory({{"par_id", FieldType::Integer, 0, "P", "par_id", true}, {"name_user", FieldType::String, 50},
                {"n_user", FieldType::String, 8}},
               {{10, "Альфа", "АЛЬФ"}, {20, "Бета", "БЕТА"}, {30, "Гамма", "ГАММ"}});
    mrl::data::DataSet head, parties;
    Editor(mrl::db::Database db = {})
    {
        // The forms have to be registered before the first DropDown, which looks for one of them.
        RegisterOrderDropDownForms(db);
        head.setProvider(headRows);
        // The provider also takes the posts, so a chosen key can be written back. The list gets no
        // post strategy and is read-only.
        head.setPostStrategy(headRows);
        head.open();
        parties.setProvider(partyRows);
        parties.setReadOnly(true);
        parties.open();
        // The hidden key drops out of the "Поиск по" choice, which leaves the two name fields.
        parties.fieldByName("par_id").setVisible(false);
        parties.fieldByName("name_user").setDisplayLabel("Наименование");
        parties.fieldByName("n_user").setDisplayLabel("Кр. имя");
        box->SetDataField(&head, "PERSON");
        // First the key field, then the shown fields parted by semicolons; the box displays the
        // first of these.
        box->SetListSource(&parties, "par_id", "name_user;n_user");
        (new QVBoxLayout(&window))->addWidget(box);
        window.show();
    }
    // Null before the box has made a form, and also when the form is of another kind.
    TSampleDownForm *form() { return qobject_cast<TSampleDownForm *>(box->DropDownForm()); }
};

TEST(LookupCombo, TheGridDropDownSearchesTheVisibleFieldsAndEnterTakesTheRow)
{
    Editor e;
    EXPECT_EQ(e.box->Text(), "Бета");
    e.box->DropDown();
    TSampleDownForm *form = e.form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(e.box->Dropped());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "ADropDownGrid");
    QStringList offered;
    for (int i = 0; i < form->SearchField()->count(); ++i)
        offered << form->SearchField()->itemText(i);
    EXPECT_EQ(offered, QStringList({"Наименование", "Кр. имя"}));
    EXPECT_EQ(e.parties.fieldByName("par_id").asInteger(), 20) << "the list stands on the field's key";
    EXPECT_TRUE(form->InsertButton()->isHidden()) << "a read-only list offers no insert";

    form->SearchField()->setCurrentIndex(1);
    // The search goes over "Кр. имя", chosen just above. It finds "ГАММ" although the typed
    // letters are lower case and stand in the middle of the word.
    typeText(form->SearchText(), "амм");
    EXPECT_EQ(e.parties.fieldByName("name_user").asString(), "Гамма");
    // Enter in the grid closes the form and writes the current row's key, 30, into PERSON.
    QTest::keyClick(form->Grid(), Qt::Key_Return);
    EXPECT_FALSE(e.box->Dropped());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(e.head.fieldByName("PERSON").asInteger(), 30);
    EXPECT_EQ(e.box->Text(), "Гамма");

    // Esc: the field keeps its key.
    e.box->DropDown();
    // Moves the list to key 10, away from the field's 30; if Esc took the row, PERSON would
    // change.
    e.parties.first();
    QTest::keyClick(form->Grid(), Qt::Key_Escape);
    EXPECT_FALSE(e.box->Dropped());
    EXPECT_EQ(e.head.fieldByName("PERSON").asInteger(), 30);
    // A search that finds nothing leaves the row.
    e.box->DropDown();
    typeText(form->SearchText(), "%");
    EXPECT_EQ(e.parties.fieldByName("par_id").asInteger(), 30);
    form->CloseUp(false);
}

TEST(LookupCombo, KeysTypedIntoTheClosedBoxChooseByTheShownText)
{
    Editor e;
    e.box->setFocus();
    // The box is closed and stands on 20. "ал" fits "Альфа" without regard to case, so the field
    // becomes 10.
    typeText(e.box, "ал");
    EXPECT_EQ(e.head.fieldByName("PERSON").asInteger(), 10);
    // The arrows step through the list in its own order: 10 to 20, then 30, where a further Down
    // changes nothing; Up returns to 20.
    QTest::keyClick(e.box, Qt::Key_Down);
    EXPECT_EQ(e.head.fieldByName("PERSON").asInteger(), 20);
    QTest::keyClick(e.box, Qt::Key_Down);
    QTest::keyClick(e.box, Qt::Key_Down);
    EXPECT_EQ(e.head.fieldByName("PERSON").asInteger(), 30) << "the last row stays the last";
    QTest::keyClick(e.box, Qt::Key_Up);
    EXPECT_EQ(e.box->Text(), "Бета");
    // Alt+Down drops the list, Enter in the box closes it taking the row.
    QTest::keyClick(e.box, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(e.box->Dropped());
    // The list moves to 30 while the field still holds 20, so the 30 seen below comes from Enter
    // taking the row.
    e.parties.last();
    QTest::keyClick(e.box, Qt::Key_Return);
    EXPECT_EQ(e.head.fieldByName("PERSON").asInteger(), 30);
}

TEST(LookupCombo, AKindWithoutAFormDropsNothing)
{
    Editor e;
    // DropDownRows chooses the kind of form as well: left alone it gives the grid, 24 gives the
    // contract form, and 3 has none. DropDown must then leave the box closed and without a form.
    e.box->DropDownRows = 3;
    e.box->DropDown();
    EXPECT_FALSE(e.box->Dropped());
    EXPECT_EQ(e.box->DropDownForm(), nullptr);
}

class DropDownDogovorTest : public marel::testing::CompanyDbTest {};

TEST_P(DropDownDogovorTest, ChoosingAContractAppendsItsKeyAndTheBoxTakesIt)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОКУП', 'Покупатель', 'К')");
    db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('ПОКУП')");
    // The database assigns par_id, so it is read back by the partner's short name and not assumed.
    const int party = db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'ПОКУП'").toInt();
    // One contract with a stage and one without: the form must list two contracts and one stage.
    const int staged = srv::AddCrmContract(db(), {"ПОКУП", 101, "А", QDate(2026, 1, 10)});
    const int stage = srv::AddCrmStage(db(), staged, 1, "Э1");
    const int plain = srv::AddCrmContract(db(), {"ПОКУП", 102, "", QDate(2026, 2, 1)});

    Editor e(db());
    // The list begins with a single row that has the partner but no key or description. A chosen
    // contract is added after it, so the new row is found at index 1 and must carry the same
    // par_id.
    auto chosen = memory({{"dg_idst_id", FieldType::String, 20, "C", "dg_idst_id", true},
                          {"DG_descr", FieldType::String, 40},
                          {"par_id", FieldType::Integer}},
                         {{QVariant(), QVariant(), party}});
    mrl::data::DataSet pairs;
    pairs.setProvider(chosen);
    pairs.setPostStrategy(chosen);
    pairs.open();
    auto contractRows = memory({{"ID", FieldType::Integer, 0, "H", "ID", true}, {"DOG", FieldType::String, 20}}, {{1, QVariant()}});
    // Hides nothing of e.head: it is a separate record whose DOG is text, since a contract key has
    // two parts.
    mrl::data::DataSet head;
    head.setProvider(contractRows);
    head.setPostStrategy(contractRows);
    head.open();
    e.box->DropDownRows = 24;
    // Binds the box anew, from PERSON and the parties to DOG and the contract pairs.
    e.box->SetDataField(&head, "DOG");
    e.box->SetListSource(&pairs, "dg_idst_id", "DG_descr");
    e.box->DropDown();
    auto *form = qobject_cast<TfDropDownDogovor *>(e.box->DropDownForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Lists().Contracts().recordCount(), 2);
    EXPECT_EQ(form->Lists().Stages().recordCount(), 1);
    ASSERT_TRUE(form->Lists().LocateKey(DogovorKey(plain, 0)));
    form->Choose();

    // The key is the contract's id and the stage's id parted by a semicolon, with 0 where no stage
    // is meant.
    const QString key = QString("%1;0").arg(plain);
    EXPECT_FALSE(e.box->Dropped());
    EXPECT_EQ(head.fieldByName("DOG").asString(), key);
    // The shown text is number, slash and suffix; contract 102 has an empty suffix, so the slash
    // ends it.
    EXPECT_EQ(e.box->Text(), "102/");
    ASSERT_EQ(chosen->rowCount(), 2);
    EXPECT_EQ(chosen->value(1, "dg_idst_id").toString(), key);
    EXPECT_EQ(chosen->value(1, "par_id").toInt(), party);

    // Dropped again on that key, the form stands on it; a stage is chosen.
    e.box->DropDown();
    EXPECT_EQ(form->Lists().KeyValue(), key);
    ASSERT_TRUE(form->Lists().LocateKey(DogovorKey(staged, stage)));
    form->Choose();
    // The stage is part of the stored key, but the text shown stays that of its contract, "101/А".
    EXPECT_EQ(head.fieldByName("DOG").asString(), DogovorKey(staged, stage));
    EXPECT_EQ(e.box->Text(), "101/А");
}

MAREL_DB_ENGINES(DropDownDogovorTest);

} // namespace
} // namespace orders
