// "Печать штриховых кодов" offscreen: the line shown, the next line, a generated EAN-13
// saved on leaving its box, the auto-print switch that needs a printer and
// a file, and the settings OK writes.

#include "tvrx_cs/dialogs/LabelDialogs.h"
#include "tvrx_cs/documents/model/Ean13Codes.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/ProcedureRegistry.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

using namespace tvrx;

namespace {

// The article is in the database, where the generated code is saved, while the label line is a
// data set in memory with a single row. Prompts are answered by a handler that records their
// texts, so no question waits for a user.
class LabelWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        ASSERT_TRUE(dir.isValid());
        Config().clientFolder = dir.path();
        // The prefix is remembered outside the fixture, so it is dropped here and again in
        // TearDown to keep one test's "46" from reaching the next.
        ForgetEan13Prefix();
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            // Yes is chosen where it is offered; a plain message gets its first button.
            return p.buttons.contains(AnswerYes) ? int(AnswerYes) : p.buttons.first();
        });
        w = insertWarehouse("Основной");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('A1', :w, 'Мёд')", {{"w", w}});
        lines.addField("ARTIC", mrl::data::FieldType::String, 20);
        lines.addField("ID_SCLAD", mrl::data::FieldType::Integer);
        lines.addField("NAME", mrl::data::FieldType::String, 50);
        lines.addField("KOLC", mrl::data::FieldType::Float);
        lines.open();
        lines.append();
        lines.fieldByName("ARTIC").setValue("A1");
        lines.fieldByName("ID_SCLAD").setValue(w);
        lines.fieldByName("NAME").setValue("Мёд");
        lines.fieldByName("KOLC").setValue(4);
        lines.post();
        fields.article = "ARTIC";
        fields.warehouse = "ID_SCLAD";
        fields.name = "NAME";
        fields.quantity = "KOLC";
    }
    void TearDown() override
    {
        // The installed handler captures this fixture, so it must be replaced before the fixture
        // is destroyed.
        SetEntryPromptHandler(previous);
        ForgetEan13Prefix();
        CompanyDbTest::TearDown();
    }

    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
    TPromptHandler previous;
    QStringList asked;
    mrl::data::DataSet lines;
    TLabelLineFields fields;
    int w = 0;
};

TEST_P(LabelWindowTest, GeneratedCodeIsSavedAndSettingsWritten)
{
    SetEan13Prefix(db(), "46");
    TGoodsLabels labels(db(), &lines, fields, "ООО Пасека");
    // The line is loaded into the labels before the window is built on them; the checks below find
    // its values already in the boxes.
    labels.ShowCurrentLine();
    TFormPrnTermo form(labels);
    EXPECT_EQ(form.EditArt->text(), "A1");
    EXPECT_EQ(form.EditName->text(), "Мёд");
    EXPECT_EQ(form.EditOrg->text(), "ООО Пасека");
    EXPECT_EQ(form.SpinEdit1->value(), 4);
    EXPECT_TRUE(form.ButtonGen->isEnabled());
    EXPECT_TRUE(form.ButtonNext->isEnabled());
    // The button starts enabled although there is just one line. The end is found by trying to
    // move on, which gives the message and then disables the button.
    form.NextClick();
    EXPECT_FALSE(form.ButtonNext->isEnabled()) << "the only line has no next";
    EXPECT_EQ(asked, QStringList{"Достигнут конец таблицы"});
    asked.clear();
    {
        // With no data set at all the button is disabled from the start, without a message.
        TGoodsLabels none(db(), nullptr, fields, QString());
        const TFormPrnTermo noLines(none);
        EXPECT_FALSE(noLines.ButtonNext->isEnabled());
    }
    form.GenerateClick();
    const QString code = form.MaskEditBARCODE->text();
    // The prefix 46 and ten zeros make the first twelve digits. The EAN-13 check digit is 8: 4*1 +
    // 6*3 = 22, and 8 more makes 30.
    EXPECT_EQ(code, "4600000000008");
    EXPECT_FALSE(form.ButtonGen->isEnabled());
    // The question's own window takes the focus: the box is not left again.
    const auto leave = [&form](Qt::FocusReason reason) {
        // The event is sent straight to the box, so the test does not depend on real focus, which
        // an offscreen run may not give.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(form.MaskEditBARCODE, &out);
    };
    leave(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(asked.isEmpty());
    // This handler leaves the box again while the question is still open, as a real message window
    // would. The single recorded text below proves that the save does not ask a second time from
    // within itself.
    SetEntryPromptHandler([&](const TPrompt &p) {
        asked << p.text;
        leave(Qt::OtherFocusReason);
        return int(AnswerYes);
    });
    leave(Qt::TabFocusReason);
    EXPECT_EQ(asked, QStringList{"Сохранить изменения?"});
    // The code is stored for the article, and exactly once, despite the nested leave.
    EXPECT_EQ(rowsOf("SELECT ARTIC, BARCODE FROM SCL_CODE"), "A1 " + code);

    // Auto-print without a printer is refused and stays off.
    form.PrintCombo->setCurrentIndex(-1);
    // The refusal happens inside this call: the message is given and the box is cleared before
    // setChecked() returns.
    form.CheckBoxAP->setChecked(true);
    EXPECT_FALSE(form.CheckBoxAP->isChecked());
    // Only the last text is compared, because the list still holds the question about saving.
    EXPECT_EQ(asked.last(), "Не задан принтер");

    form.EditFEtic->setText("/labels/label.zpl");
    // The combo's index is stored as the code system itself, so the order of its items has to
    // follow the constants.
    form.ComboBox1->setCurrentIndex(SystemCode39);
    form.SaveSettings();
    const TSaveConfig zebra = TSaveConfig::Create(0, "Zebra");
    // The defaults here and below differ from the expected values, so a key that was not written
    // cannot pass.
    EXPECT_EQ(zebra.ReadString("LabelFile", ""), "/labels/label.zpl");
    EXPECT_EQ(zebra.ReadInteger("System", -1), SystemCode39);
    // The refused switch must also be off in what SaveSettings() leaves behind.
    EXPECT_FALSE(LabelAutoPrint());
}

MAREL_DB_ENGINES(LabelWindowTest);

} // namespace
