// The payer panel of the counterparty register offscreen: it follows the
// list, hands the payer row to the caller only when it had the focus, and
// writes and deletes payer rows with their checks and rights.

#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/OrganizPayers.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "OrganizTestSupport.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QFocusEvent>

using namespace tvrx;

namespace {

// Checks the payer panel beside the counterparty list against a real database. SetUp seeds АЛЬФА
// with one payer and БЕТА with none, so moving between the two rows switches the panel between
// filled and empty. Message boxes are recorded and answered Ok, and focus is imitated by events,
// since both the partner choice and the edit menu depend on which grid had it last. The hook, the
// startup steps and the chooser context are global and are reset in TearDown.
class OrganizPayersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        for (const char *code : {"АЛЬФА", "БЕТА"})
            db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER, REALIZ, ADRES_USER) VALUES (:c, 'Т', :c, :r, 'г. Пермь')",
                      {{"c", QString::fromUtf8(code)}, {"r", false}});
        // The one payer row, with unique code 1; later tests collide with that code and count from
        // this row.
        db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, NAMEP_USER, UNIC_CODE) VALUES ('АЛЬФА', 'Склад', 'ООО Альфа', '1')");
        // Ok is the reply to questions as well as to plain notices, so a deletion is confirmed
        // without further set-up.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        PartnerChooserContext() = {};
    }
    void TearDown() override
    {
        SetMessageResponder({});
        SetStartupSteps(nullptr);
        PartnerChooserContext() = {};
        CompanyDbTest::TearDown();
    }
    // Delivers a focus event without moving the real keyboard focus, which an offscreen window may
    // never receive. Code that asks hasFocus() would not notice it; code that handles the event
    // does.
    static void focusIn(QWidget *w)
    {
        QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(w, &event);
    }
    int payers(const char *code)
    {
        return db().scalar("SELECT COUNT(*) FROM _PARTNER_PL WHERE N_USER = :c", {{"c", QString::fromUtf8(code)}}).toInt();
    }
    QStringList messages;
};

TEST_P(OrganizPayersTest, ThePanelFollowsTheListAndHandsThePayerOnlyWhenFocused)
{
    PartnerChooserContext().callerCode = 11; // a document waiting for the choice
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    TOrganizPayers &panel = *form.payers();
    ASSERT_TRUE(panel.isVisible()) << "shown unless Common/GroupBoxPl says otherwise";
    ASSERT_TRUE(form.LocateCode("БЕТА"));
    // An empty panel here rules out rows left over from another counterparty before the move to
    // АЛЬФА fills it.
    EXPECT_TRUE(panel.payers().isEmpty());
    ASSERT_TRUE(form.LocateCode("АЛЬФА"));
    ASSERT_EQ(panel.payers().rowCount(), 1);
    // Refreshing the list keeps its row and reads that row's payers again.
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, NAMEP_USER, UNIC_CODE) VALUES ('АЛЬФА', 'Офис', 'ООО Альфа', '2')");
    // The row was inserted by SQL, behind the form's back, so the panel can learn of it only by
    // reading again.
    form.command("NRefresh")->trigger();
    EXPECT_EQ(form.list().fieldByName("N_USER").asString(), "АЛЬФА");
    EXPECT_EQ(panel.payers().rowCount(), 2);
    // Back to one payer, so the row handed over below can be none but Склад.
    db().exec("DELETE FROM _PARTNER_PL WHERE UNIC_CODE = '2'");
    form.command("NRefresh")->trigger();
    ASSERT_EQ(panel.payers().rowCount(), 1);

    focusIn(panel.grid());
    form.ChoosePartner();
    EXPECT_TRUE(PartnerChooserContext().payerChosen);
    EXPECT_EQ(PartnerChooserContext().chosenPayerRow.value("N_USERPLAT"), "Склад");
    EXPECT_EQ(PartnerChooserContext().chosenRow.value("N_USER"), "АЛЬФА");

    // The context still holds the payer from the first choice. Choosing again from the list must
    // clear both the flag and the row, or the caller would get a stale payer.
    focusIn(form.grid());
    form.ChoosePartner();
    EXPECT_FALSE(PartnerChooserContext().payerChosen);
    EXPECT_TRUE(PartnerChooserContext().chosenPayerRow.isEmpty());
}

TEST_P(OrganizPayersTest, RowsTypedInThePanelAreCheckedAndDeletedWithTheRight)
{
    // With SaveOrgNoFields the name checks would be skipped.
    SetStartupSteps(std::make_unique<test::TDenyingSteps>(QStringList{"SaveOrgNoFields"}));
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    ASSERT_TRUE(form.LocateCode("АЛЬФА"));
    TOrganizPayers &panel = *form.payers();

    // A row typed in the panel: a blank additional name is refused and the row stays.
    auto &rows = panel.payers();
    // The panel's data set is edited directly, as typing in the grid would do; the row stays in
    // Insert state until a save succeeds.
    rows.append();
    rows.fieldByName("NAMEP_USER").setValue("ООО Альфа");
    EXPECT_FALSE(panel.SavePayer());
    EXPECT_EQ(messages.value(0), "Не введено дополнительное имя, сохранение невозможно.");
    EXPECT_EQ(rows.state(), mrl::data::DataSetState::Insert);
    // The unique code of another payer of the same counterparty.
    rows.fieldByName("N_USERPLAT").setValue("Офис");
    // Code 1 already belongs to Склад of the same counterparty. The refused row is then corrected
    // in place, without a new append.
    rows.fieldByName("UNIC_CODE").setValue("1");
    EXPECT_FALSE(panel.SavePayer());
    EXPECT_EQ(messages.value(1), "Такое значение поля <Уникальный код> уже есть.\n\rИзмените его.");
    // The leading blank and the quotes are dropped and the letter is raised on saving, so the
    // stored code is Ю2.
    rows.fieldByName("UNIC_CODE").setValue(" \"ю2\"");
    EXPECT_TRUE(panel.SavePayer());
    EXPECT_EQ(payers("АЛЬФА"), 2);
    EXPECT_EQ(db().scalar("SELECT UNIC_CODE FROM _PARTNER_PL WHERE N_USERPLAT = 'Офис'").toString(), "Ю2");
    // The owner was never typed: the saved row takes it from the counterparty the list stands on.
    EXPECT_EQ(db().scalar("SELECT N_USER FROM _PARTNER_PL WHERE N_USERPLAT = 'Офис'").toString(), "АЛЬФА");
    // This row has no unique code at all and is still saved, so a blank code is not treated as
    // missing or duplicate. The count of 3 is Склад, Офис and Юр.
    rows.append();
    rows.fieldByName("NAMEP_USER").setValue("ООО Альфа");
    rows.fieldByName("N_USERPLAT").setValue("Юр.");
    EXPECT_TRUE(panel.SavePayer());
    EXPECT_EQ(payers("АЛЬФА"), 3);

    // Deleting without Delete_Org deletes nothing, after the question.
    SetStartupSteps(std::make_unique<test::TDenyingSteps>(QStringList{"Delete_Org", "SaveOrgNoFields"}));
    // Emptied so that index 0 is the deletion question. It is asked before the right is checked,
    // so it appears even though the count stays at 3.
    messages.clear();
    panel.DeletePayer();
    EXPECT_TRUE(messages.value(0).startsWith("Вы хотите удалить дополнительные реквизиты \"")) << messages.value(0).toStdString();
    EXPECT_EQ(payers("АЛЬФА"), 3);
    // Without the denying steps the same call goes through, which shows that the right alone had
    // stopped it: 3 rows become 2.
    SetStartupSteps(nullptr);
    panel.DeletePayer();
    EXPECT_EQ(payers("АЛЬФА"), 2);
}

TEST_P(OrganizPayersTest, TheEditMenuOffersWhatTheFocusAndThePanelAllow)
{
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    auto items = [&form] {
        // The menu is brought up to date first, as its items depend on the current focus, row and
        // panel. Disabled items get a suffix, so one list comparison covers presence, order and
        // state.
        form.UpdateEditMenu();
        QStringList shown;
        for (QAction *a : form.editMenu()->actions())
            if (!a->isSeparator())
                shown << a->text() + (a->isEnabled() ? "" : " (off)");
        return shown;
    };
    // With the list focused, both the counterparty and the payer commands are offered. With the
    // panel focused, the counterparty commands go away, and without payer rows just adding stays
    // enabled. Hiding the panel removes the payer commands.
    const struct {
        const char *what;
        const char *code;
        bool panelFocused, panelShown;
        QStringList items;
    } cases[] = {
        {"the list focused, a payer row", "АЛЬФА", false, true,
         {"Новая организация", "Коррекция", "Удаление организации", "Просмотр доп.реквизитов", "Новые доп.реквизиты",
          "Коррекция доп.реквизитов", "Удаление доп.реквизитов", "Адрес"}},
        {"the panel focused, no payer rows", "БЕТА", true, true,
         {"Просмотр доп.реквизитов (off)", "Новые доп.реквизиты", "Коррекция доп.реквизитов (off)",
          "Удаление доп.реквизитов (off)", "Адрес (off)"}},
        {"the panel hidden", "АЛЬФА", false, false, {"Новая организация", "Коррекция", "Удаление организации"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form.ShowPayers(c.panelShown);
        ASSERT_TRUE(form.LocateCode(QString::fromUtf8(c.code)));
        // The focus comes last, after the panel and the row are set, so that neither step can
        // change which grid counts as focused.
        focusIn(c.panelFocused ? form.payers()->grid() : form.grid());
        EXPECT_EQ(items(), c.items);
    }
}

TEST_P(OrganizPayersTest, PassedControlDatesArePaintedWhiteOnRed)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Dates three days back and three days ahead keep the result clear of the time of day. They
    // are written before the form opens, so its first read already has them.
    db().exec("UPDATE _PARTNER SET KNTRS_USER = :d WHERE N_USER = 'АЛЬФА'", {{"d", now.addDays(-3)}});
    db().exec("UPDATE _PARTNER SET KNTRS_USER = :d WHERE N_USER = 'БЕТА'", {{"d", now.addDays(3)}});
    db().exec("UPDATE _PARTNER_PL SET KNTRS_USER = :d", {{"d", now.addDays(-1)}});
    TOrganization form(db());
    form.resize(1000, 600);
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    ASSERT_TRUE(form.LocateCode("АЛЬФА"));
    // The helper below looks the column up among the grid's columns, so the payer field has to be
    // shown first.
    form.payers()->payers().fieldByName("KNTRS_USER").setVisible(true);
    // The colour in a corner of the cell, away from its text.
    auto background = [](mrl::ui::DataGrid *grid, int row) {
        int column = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->fieldAt(c)->name().compare("KNTRS_USER", Qt::CaseInsensitive) == 0)
                column = c;
        // A missing column gives an invalid colour, which equals neither red nor green, so the
        // case fails instead of passing by chance.
        if (column < 0)
            return QColor();
        const QModelIndex index = grid->model()->index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.rect = QRect(0, 0, 80, 20);
        // A selected cell would be drawn in the highlight colour and hide the one being tested.
        option.state &= ~QStyle::State_Selected;
        QImage image(80, 20, QImage::Format_ARGB32);
        // Green marks what the delegate left unpainted: a date to come must leave the corner
        // green, while a passed one covers it with red.
        image.fill(Qt::green);
        QPainter painter(&image);
        grid->itemDelegate()->paint(&painter, option, index);
        painter.end();
        return image.pixelColor(1, 1);
    };
    // Row 0 of the list is АЛЬФА with the passed date and row 1 is БЕТА with the coming one. The
    // payer grid shows the payer of АЛЬФА, where the form was placed above.
    const struct {
        const char *what;
        mrl::ui::DataGrid *grid;
        int row;
        QColor colour;
    } cases[] = {
        {"a passed date of the list", form.grid(), 0, Qt::red},
        {"a date to come", form.grid(), 1, QColor(Qt::green)},
        {"a passed date of a payer", form.payers()->grid(), 0, Qt::red},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(background(c.grid, c.row), c.colour);
    }
}

MAREL_DB_ENGINES(OrganizPayersTest);

} // namespace
