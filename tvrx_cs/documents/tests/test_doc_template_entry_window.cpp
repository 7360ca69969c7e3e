// Document templates in the entry window: a template's item opens its page
// with the presets locked, its captions, its name on the tab and its
// decimals; a new document starts from it again, a plain kind drops it; a
// saved document made from it shows it again when loaded.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/tests/TemplateRows.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/IniFile.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace tvrx;

namespace {

// Drives the real entry window against a seeded database and compares the outgoing page in two
// states, made from a template or plain. SetUp seeds one warehouse, article, partner and template;
// show() opens the window through the menu operation and fills form, which the other helpers need,
// so each test calls it first. expectRetail() is the shared check of both states, and
// saveInvoice() produces stored documents to load back.
class DocTemplateEntryWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        // When this returns false nothing is seeded, and warehouse and retail stay 0.
        if (!startEntry(QStringLiteral("t"), QMessageBox::No))
            return;
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        // The article row and the configuration below need this id, so it is read back right after
        // the insert.
        warehouse = db().scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
        // A stock of 50 covers the tests' sales: at most two invoices of 2 pieces each.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                  " NAL1_ART, NAL2_ART) VALUES ('A1', :w, 'Чай', 50, 50, 120, :yes, 0, 0)",
                  {{"w", warehouse}, {"yes", true}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT) VALUES ('ORG1', 'Альфа',"
                  " 'ООО Альфа', 0)");
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        // Ids and names are parallel lists: the entry at one index describes the same warehouse in
        // both.
        Config().warehouseIds = {QString::number(warehouse)};
        Config().warehouseNames = {"Основной"};
        Config().allWarehouses = false;
        // Cash, accounted, roubles preset; the basis and its caption, the buyer's caption, no kopecks.
        retail = tvrx::testing::AddDocTemplate(db(), PageOutgoing,
                                               {{"tm_AllSclads", true},
                                                {"tm_Osnov", "Розничная продажа"},
                                                {"tm_Oplat", 1},
                                                {"tm_Recl", "газета"},
                                                {"tm_Lblkomy", "Покупатель"},
                                                {"tm_lblOsnov", "Продажа"},
                                                {"tm_Znak_Drb", 0}},
                                               "Розница");
    }
    // kind is either a page number, which opens the plain page, or a TemplateKindTag() of a
    // template id. A failed ASSERT here leaves only this helper; the test that called it carries
    // on.
    void show(int kind)
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {kind}});
        form = DocEntryInstance();
        ASSERT_NE(form, nullptr);
        form->entry().settings.setPageValue("SMD", PageOutgoing, 0);
        form->entry().settings.setPageValue("OplD", PageOutgoing, 1);
    }
    // Finds a child at any depth by object name and type. The default QWidget suits checks such as
    // isEnabled(), where the concrete class does not matter. ASSERT macros need a void function,
    // hence EXPECT.
    template <class T = QWidget>
    T *control(const char *name) const
    {
        auto *w = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void enter(QLineEdit *edit, const QString &text)
    {
        // setText() alone emits neither returnPressed nor editingFinished, so the Return key is
        // what commits the value.
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Enters only buyer, article and quantity, so any basis on the stored invoice came from the
    // page itself. Leaves the page on a new document.
    int saveInvoice()
    {
        enter(control<QLineEdit>("EditRshKOmy"), "ORG1");
        enter(form->articleInput(), "A1");
        form->lineEngine().TypeQuantity("2");
        control<QPushButton>("BitBtnSave")->click();
        // MAX over an empty table is NULL, which toInt() turns into 0, so a first save that wrote
        // nothing fails the check below and prints the collected messages.
        const int id = db().scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
        EXPECT_GT(id, 0) << messages.join("\n").toStdString();
        form->NewDocument();
        return id;
    }
    // The outgoing page as a template leaves it, or as it is without one.
    void expectRetail(bool made)
    {
        SCOPED_TRACE(made ? "made from the template" : "plain");
        EXPECT_EQ(form->notebook()->tabText(PageOutgoing), made ? "Розница" : "Расх.Накл.");
        EXPECT_EQ(control<QWidget>("EditRshOsnov")->isEnabled(), !made);
        EXPECT_EQ(control<QWidget>("RadioGroupRshOplat")->isEnabled(), !made);
        EXPECT_EQ(control<QWidget>("DBLookupComboRshRecl")->isEnabled(), !made);
        EXPECT_EQ(control<QLabel>("LabelRshKomy")->text(), made ? "Покупатель" : "Кому");
        EXPECT_EQ(control<QLabel>("LabelRshOsnov")->text(), made ? "Продажа" : "Основание");
        EXPECT_TRUE(control<QLabel>("LabelRshKomy")->isEnabled());
        // What the template leaves free stays free.
        EXPECT_TRUE(control<QWidget>("EditRshKOmy")->isEnabled());
        EXPECT_TRUE(control<QWidget>("RadioGroupRshUch")->isEnabled());
        // Values are compared only for the template; the plain state is judged by tab, captions
        // and enabled controls.
        if (made) {
            EXPECT_EQ(control<QLineEdit>("EditRshOsnov")->text(), "Розничная продажа");
            EXPECT_EQ(form->entry().header(PageOutgoing).basis, "Розничная продажа");
            EXPECT_FALSE(form->entry().header(PageOutgoing).cash);
            // Button 1 is the second one, matching the preset tm_Oplat = 1, and goes with cash
            // being false in the header.
            EXPECT_TRUE(control<QGroupBox>("RadioGroupRshOplat")->findChildren<QRadioButton *>().at(1)->isChecked());
            EXPECT_EQ(control<QComboBox>("DBLookupComboRshRecl")->currentText(), "газета");
        }
    }

    // Set by show(), null before it.
    TForm201 *form = nullptr;
    int warehouse = 0;
    // Id of the seeded template, turned into a menu kind by TemplateKindTag().
    int retail = 0;
};

TEST_P(DocTemplateEntryWindowTest, ATemplateOpensItsPageLockedUntilAPlainKindIsAsked)
{
    show(TemplateKindTag(retail));
    ASSERT_EQ(form->entry().currentPage(), PageOutgoing);
    expectRetail(true);
    // The template's tm_Znak_Drb = 0 must reach both the window and the document's own values.
    EXPECT_EQ(form->entry().RubDigits(), 0);
    EXPECT_EQ(form->entry().doc.values(PageOutgoing).RubDigits, 0);
    // The other pages keep their own.
    EXPECT_TRUE(control<QWidget>("EditPrhOsnov")->isEnabled());
    EXPECT_EQ(form->notebook()->tabText(PageIncoming), "Прих.Накл.");

    // A new document of the page starts from the template again.
    form->entry().header(PageOutgoing).basis = "другое";
    // The basis was overwritten just above, so finding the preset again proves it was reapplied
    // and not merely left over.
    form->NewDocument();
    expectRetail(true);

    show(PageOutgoing);
    expectRetail(false);
    // Checked a second time because a new document could bring back a template that was only
    // hidden.
    form->NewDocument();
    expectRetail(false);
    EXPECT_EQ(form->entry().RubDigits(), form->entry().settings.pageInt("RubZnaks", PageOutgoing));
    // Were the page's own setting 0, the comparison above would pass even with the template's
    // digits still in force.
    EXPECT_NE(form->entry().RubDigits(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_P(DocTemplateEntryWindowTest, ASavedDocumentShowsTheTemplateItWasMadeFrom)
{
    show(TemplateKindTag(retail));
    const int made = saveInvoice();
    // Nobody typed this basis: it went from the preset through the save into the table.
    ASSERT_EQ(db().scalar("SELECT OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", made}}).toString(),
              "Розничная продажа");
    // The plain kind drops the template; its next document has none of its values.
    show(PageOutgoing);
    form->NewDocument();
    const int plain = saveInvoice();
    expectRetail(false);

    // A correction has DocId equal to the loaded id, a copy has 0. Each pass loads the template's
    // document and then the plain one, so the template must both appear and go away; the second
    // pass starts from a plain page.
    for (const bool correction : {true, false}) {
        SCOPED_TRACE(correction ? "correction" : "copy");
        form->entry().doc.state(PageOutgoing).DocId = correction ? made : 0;
        ASSERT_TRUE(form->LoadDocument(made, false, false)) << messages.join("\n").toStdString();
        expectRetail(true);
        // A document of no template opens plain.
        form->entry().doc.state(PageOutgoing).DocId = correction ? plain : 0;
        ASSERT_TRUE(form->LoadDocument(plain, false, false));
        expectRetail(false);
    }
    // After a correction the page's new documents are plain.
    form->entry().doc.state(PageOutgoing).DocId = made;
    ASSERT_TRUE(form->LoadDocument(made, false, false));
    // Marks the page as saved without pressing the save button. Unlike a template opened from the
    // menu, one that came with a loaded document does not carry over to the next.
    form->entry().doc.state(PageOutgoing).Saved = true;
    form->NewDocument();
    expectRetail(false);
}

TEST_P(DocTemplateEntryWindowTest, ACodeNamingNoTemplateFallsBackToTheOutgoingInvoice)
{
    // An id ten above the seeded template's names no template.
    show(TemplateKindTag(retail + 10));
    // Comparing the whole list also requires that the message appears exactly once and alone.
    EXPECT_EQ(messages, QStringList{"Документ не найден"});
    EXPECT_EQ(form->entry().currentPage(), PageOutgoing);
    expectRetail(false);
}

// TEST_P bodies run only once their suite is instantiated with parameters.
MAREL_DB_ENGINES(DocTemplateEntryWindowTest);

} // namespace
