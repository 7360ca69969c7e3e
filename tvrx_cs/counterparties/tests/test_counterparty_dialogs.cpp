// The small windows of the counterparty register offscreen: the query
// chooser, the bank chooser, the address editor with its choosers, the
// payer row dialog and the edit card's own rules.

#include "tvrx_cs/counterparties/EditAdr.h"
#include "tvrx_cs/counterparties/MbBank.h"
#include "tvrx_cs/counterparties/OrgPlatDlg.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/OrganizEdit.h"
#include "tvrx_cs/counterparties/OrganizPayers.h"
#include "tvrx_cs/counterparties/SelectMini.h"
#include "server/partners/PayerRows.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/counterparties/model/PartnerTypes.h"
#include "client/PendingChanges.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "server/ProcedureRegistry.h"
#include "tvrx_cs/counterparties/model/ClassifierFiles.h"

#include "platform/data/Field.h"
#include "platform/db/Db.h"
#include "platform/ui/CheckGroup.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

using namespace tvrx;

namespace {

// Runs the dialogs without a user. Message boxes are answered from a field and modal dialogs are
// handed to the handler a test registered under their name, while both are recorded for the
// checks. A test therefore sets its handler before the call that opens the window, and may replace
// it between two calls.
class CounterpartyDialogsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // EditAddress, ChooseBank and SelectFromQuery get no database argument, so the pool has to
        // stand before a test calls them.
        InitDatabasePool(2, db());
        srv::installProcedures();
        // The tests count on these rows: the countries 112, 276 and 398, and the addresses around
        // Подольск with their codes and postcodes.
        srv::FillDemoClassifier(db());
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, REALIZ, COD_B_USER, BANK_USER, TOWNB_USER, SCT_2_USER)"
                  " VALUES ('АЛЬФА', 'ООО Альфа', 'К', :f, '044525225', 'ПАО Сбербанк', 'Москва', '30101810400000000225')",
                  {{"f", false}});
        // БЕТА is stored without a town, which is why its bank reads back with an empty third
        // value.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, REALIZ, COD_B_USER, BANK_USER, SCT_2_USER)"
                  " VALUES ('БЕТА', 'ООО Бета', 'Т', :f, '044030653', 'Северо-Западный банк', '30101810500000000653')",
                  {{"f", false}});
        // The document names a bank on the payer's side alone. Its blank recipient side still
        // counts as a row when the bank chooser lists documents.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD) VALUES (1, 'Р', 1)");
        db().exec("INSERT INTO SCL_ADDN (UNICUM_NUM, L_COD_POR, L_BANK_POR, L_TOWN_POR, L_DEB2_POR)"
                  " VALUES (1, '049205603', 'Банк Татарстан', 'Казань', '30101810000000000603')");
        // The call returns the responder that was active before, and TearDown puts it back. The
        // lambda holds this fixture, so it must not stay installed after the test.
        m_messages = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // The field is read when the message arrives, so a test can change the answer between
            // two steps.
            return answer;
        });
        m_runner = SetModalRunner([this](QDialog &d) {
            // Dialogs without a name go by their class.
            const QString key = d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()).section(u':', -1)
                                                         : d.objectName();
            // The name is noted before the handler is looked up, so a dialog without a handler
            // shows up in the list as well.
            shown << key;
            auto it = onDialog.find(key);
            // A dialog nobody prepared for counts as cancelled, so an unexpected window cannot
            // block the run.
            return it == onDialog.end() ? int(QDialog::Rejected) : it->second(d);
        });
    }
    void TearDown() override
    {
        // A skipped SetUp returned before the hooks and the pool were set, so there is nothing to
        // take back. Otherwise they go first, while the base fixture still holds the database.
        if (!IsSkipped()) {
            SetModalRunner(m_runner);
            SetMessageResponder(m_messages);
            FreeDatabasePool();
        }
        CompanyDbTest::TearDown();
    }
    // Works for choosers that have a DBGrid1 with a data set attached; neither pointer is checked.
    static mrl::data::DataSet &gridRows(QDialog &d)
    {
        return *d.findChild<mrl::ui::DataGrid *>(QStringLiteral("DBGrid1"))->dataSet();
    }
    // Accepts a grid chooser on the row whose column Field is Value.
    std::function<int(QDialog &)> pick(const QString &field, const QString &value)
    {
        // Field and value are captured by copy, because the handler runs long after pick has
        // returned. If no row matches, the dialog is cancelled and the caller's own check reports
        // it.
        return [field, value](QDialog &d) {
            mrl::data::DataSet &ds = gridRows(d);
            if (!ds.locate(field, value))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        };
    }

    // Handlers by dialog name. Assigning to a name again replaces the earlier handler, which is
    // how a test goes from one scene to the next.
    std::map<QString, std::function<int(QDialog &)>> onDialog;
    QStringList shown;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

private:
    TModalRunner m_runner;
    TMessageResponder m_messages;
};

TEST_P(CounterpartyDialogsTest, QueryChooserStartsOnTheValueAndHandsBackTheRow)
{
    // The order by code fixes the row numbers used below: 112 is row 0, 276 row 1 and 398 row 2.
    const QString sql = QStringLiteral("SELECT DIGIT3, ALPHA2, NMCOUNTRY FROM OKSM_COUNTRY ORDER BY DIGIT3");
    int stoodOn = -1;
    QStringList labels;
    onDialog["SelectMiniForm"] = [&](QDialog &d) {
        mrl::data::DataSet &ds = gridRows(d);
        stoodOn = ds.currentRow();
        labels.clear();
        for (int i = 0; i < ds.fieldCount(); ++i)
            labels << (i == 0 ? ds.field(i).displayLabel() : ds.field(i).displayLabel().toUpper());
        // Moving to row 1 before accepting shows that the result comes from the row chosen, not
        // from the one the dialog started on.
        ds.setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    QString value = QStringLiteral("398");
    QStringList list;
    EXPECT_TRUE(SelectFromQuery(QStringLiteral("Выбор страны"), sql, QStringLiteral("DIGIT3"), {QStringLiteral("Код")}, {3},
                                value, &list));
    EXPECT_EQ(stoodOn, 2) << "112, 276, 398...";
    EXPECT_EQ(labels, (QStringList{"Код", "ALPHA2", "NMCOUNTRY"})) << "further columns keep their own names";
    EXPECT_EQ(value, QStringLiteral("276"));
    EXPECT_EQ(list, (QStringList{"276", "DE", "Федеративная Республика Германия"}));
    // A value no row has starts on the first row; Cancel leaves everything.
    onDialog["SelectMiniForm"] = [&](QDialog &d) {
        stoodOn = gridRows(d).currentRow();
        return int(QDialog::Rejected);
    };
    value = QStringLiteral("999");
    EXPECT_FALSE(SelectFromQuery(QStringLiteral("Выбор страны"), sql, QStringLiteral("DIGIT3"), {}, {}, value, &list));
    EXPECT_EQ(stoodOn, 0);
    EXPECT_EQ(value, QStringLiteral("999"));
    // The three values are still those of the earlier accepted call, since a cancelled one does
    // not clear the list.
    EXPECT_EQ(list.size(), 3);
    // No rows: the message, and no window.
    shown.clear();
    QString name = QStringLiteral("Гвозди");
    EXPECT_FALSE(ChooseGoodsName(QStringLiteral("TIP_TOVR = 'ДОПРАСХ'"), name));
    EXPECT_EQ(messages, QStringList{"Данные отсутствуют"});
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(name, QStringLiteral("Гвозди"));
}

TEST_P(CounterpartyDialogsTest, BankChooserSourcesSortingAndChoice)
{
    // Written before the form is built, because the form already stands on its source when the
    // first check looks at it.
    TSaveConfig::Create(1, QStringLiteral("bank_recv")).WriteInteger(QStringLiteral("NDoc"), 1);
    TFrmBank form;
    EXPECT_EQ(form.source(), TBankSource::Partners);
    EXPECT_FALSE(form.documentsButton()->isVisibleTo(&form)) << "source 1 hides the documents";
    EXPECT_EQ(form.query().rowCount(), 2);
    // Triggering the action reloads the query: the two partners' banks are joined by two rows from
    // the single document.
    form.sourceAction(TBankSource::PartnersAndDocuments)->trigger();
    EXPECT_TRUE(form.documentsButton()->isVisibleTo(&form));
    EXPECT_EQ(form.query().rowCount(), 4) << "the document's payer bank and its empty recipient side";
    // The same column twice: the other way round.
    form.grid()->setSelectedField(&form.query().field(1));
    form.sortBySelectedColumn();
    const QString first = form.query().rowView(0).value(1).toString();
    form.sortBySelectedColumn();
    EXPECT_NE(form.query().rowView(0).value(1).toString(), first);
    // Name and town are given in small letters here, so the search must ignore case.
    EXPECT_TRUE(form.locateBank({"044525225", "пао сбербанк", "москва", "30101810400000000225"}));
    EXPECT_EQ(form.currentBank().at(1), QStringLiteral("ПАО Сбербанк"));
}

TEST_P(CounterpartyDialogsTest, BankChooserRemembersItsSourceAndChoosesTheCurrentBank)
{
    {
        TFrmBank form;
        form.setSource(TBankSource::Documents);
    }
    {
        TFrmBank form;
        EXPECT_EQ(form.source(), TBankSource::Documents) << "the source of the last closing";
        EXPECT_TRUE(form.sourceAction(TBankSource::Documents)->isChecked());
        // Puts the partners back as the kept source, so the chooser opened below lists the bank of
        // БЕТА.
        form.setSource(TBankSource::Partners);
    }
    // The handler accepts without moving, so the value that comes back equals the one given only
    // if the form found that bank by itself.
    onDialog["FrmBank"] = [](QDialog &d) {
        auto &bank = static_cast<TFrmBank &>(d);
        EXPECT_EQ(bank.currentBank().at(0), QStringLiteral("044030653")) << "starts on the given bank";
        return int(QDialog::Accepted);
    };
    TBankValue value{"044030653", "Северо-Западный банк", "", "30101810500000000653"};
    EXPECT_TRUE(ChooseBank(value));
    EXPECT_EQ(value, (TBankValue{"044030653", "Северо-Западный банк", "", "30101810500000000653"}));
    onDialog["FrmBank"] = [](QDialog &) { return int(QDialog::Rejected); };
    value = {};
    EXPECT_FALSE(ChooseBank(value));
    EXPECT_TRUE(value.isEmpty());
}

TEST_P(CounterpartyDialogsTest, AddressEditorChoosesCompletesAndSaves)
{
    // A value other than zero is stored first, so the 0 expected at the end must have been written
    // by the editor.
    TSaveConfig::Create(1, QStringLiteral("KLADR.Options")).WriteInteger(QStringLiteral("UseAddressFields"), 4 | 16);
    // Cancel on an owner without a row writes nothing.
    QString line = QStringLiteral("старая строка");
    // No handler is registered for the editor yet, so the runner cancels it.
    EXPECT_FALSE(EditAddress(QLatin1String(kAddressOfPartner), QStringLiteral("АЛЬФА"), line));
    EXPECT_EQ(line, QStringLiteral("старая строка"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _ADDRESS").toInt(), 0);

    QStringList captions;
    QStringList stoodOn;
    // Serves three openings in turn: the city is chosen first, the street second, and the third is
    // cancelled once its starting row is noted. The third column of the grid holds the classifier
    // code, so it is used both to read the position and to find the wanted row.
    onDialog["SelAddrForm"] = [&](QDialog &d) {
        captions << d.windowTitle();
        stoodOn << gridRows(d).field(2).asString();
        if (captions.size() > 2)
            return int(QDialog::Rejected);
        const QString want = captions.size() == 1 ? QStringLiteral("5000001800000") : QStringLiteral("50000018000001000");
        if (!gridRows(d).locate(gridRows(d).field(2).name(), want))
            return int(QDialog::Rejected);
        auto &sel = static_cast<TSelAddrForm &>(d);
        // Refreshes the button and the code label for the row just found, and the two checks below
        // depend on it.
        sel.updateCurrent();
        EXPECT_TRUE(sel.okButton()->isEnabled());
        EXPECT_EQ(sel.codeLabel()->text(), QStringLiteral("Код ") + want);
        return int(QDialog::Accepted);
    };
    onDialog["EditAddrForm"] = [&](QDialog &d) {
        auto &form = static_cast<TEditAddrForm &>(d);
        // A street needs a level above it.
        form.choose(TAddressRow::Street);
        EXPECT_EQ(messages.value(0), QStringLiteral("Выберите регион, район, город или населенный пункт"));
        // One choice fills several levels: picking the city also brings its region and a postcode.
        form.choose(TAddressRow::City);
        EXPECT_EQ(form.nameEdit(TAddressRow::Region)->text(), QStringLiteral("Московская обл"));
        EXPECT_EQ(form.postIndexEdit()->text(), QStringLiteral("142100"));
        form.choose(TAddressRow::Street);
        EXPECT_EQ(form.postIndexEdit()->text(), QStringLiteral("142110")) << "the street's postcode replaces the city's";
        // A choice again starts on the chosen street.
        form.choose(TAddressRow::Street);
        EXPECT_EQ(stoodOn.value(2), QStringLiteral("50000018000001000"));
        form.findChild<QLineEdit *>(QStringLiteral("EdHouse"))->setText(QStringLiteral("5"));
        form.findChild<QLineEdit *>(QStringLiteral("EdFlat"))->setText(QStringLiteral("7"));
        form.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        return d.result();
    };
    ASSERT_TRUE(EditAddress(QLatin1String(kAddressOfPartner), QStringLiteral("АЛЬФА"), line));
    EXPECT_EQ(captions, (QStringList{"Выбор города", "Выбор улицы", "Выбор улицы"}));
    // The line joins the parts from the region down to the flat with commas. The postcode is saved
    // with the address, but with these settings it is not part of the line.
    EXPECT_EQ(line, QStringLiteral("Московская обл,Подольск г,Ленина ул,д.5,кв.7"));
    std::optional<TAddressRow> saved = ReadAddress(db(), QLatin1String(kAddressOfPartner), QStringLiteral("АЛЬФА"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->code(TAddressRow::Street), QStringLiteral("50000018000001000"));
    EXPECT_EQ(saved->postIndex, QStringLiteral("142110"));

    // The register's command stores the line in ADRES_USER; the checks of
    // "Использовать в адресе" go back into the settings.
    onDialog["EditAddrForm"] = [](QDialog &d) {
        auto &form = static_cast<TEditAddrForm &>(d);
        // Clears the checks, which is what the stored setting of 0 below comes from.
        form.useFields()->SetItemIndex(0);
        // Clearing the region also empties the coded levels under it. The house and flat were
        // typed by hand and stay, so the line shrinks to "д.5,кв.7".
        form.clearPart(TAddressRow::Region);
        EXPECT_TRUE(form.nameEdit(TAddressRow::City)->text().isEmpty()) << "the city had a code";
        return int(QDialog::Accepted);
    };
    TOrganization reg(db());
    reg.show();
    // The command works on the current row of the register, so the row has to be found before the
    // command is triggered.
    ASSERT_TRUE(reg.LocateCode(QStringLiteral("АЛЬФА")));
    reg.command(QStringLiteral("NAddress"))->trigger();
    EXPECT_EQ(db().scalar("SELECT ADRES_USER FROM _PARTNER WHERE N_USER = 'АЛЬФА'").toString(), QStringLiteral("д.5,кв.7"));
    // The default of -1 tells a stored 0 from a setting that is absent.
    EXPECT_EQ(TSaveConfig::Create(1, QStringLiteral("KLADR.Options")).ReadInteger(QStringLiteral("UseAddressFields"), -1), 0);
}

TEST_P(CounterpartyDialogsTest, TheRegisterLoadsClassifierFilesUntilABadOne)
{
    auto write = [](const QString &name, srv::ClassifierKind kind, bool windows) {
        const QString path = QDir::current().filePath(name);
        WriteClassifierExtractFile(kind, path);
        if (windows) { // the code page mark of Windows-1251
            QFile f(path);
            // The file is opened for reading and writing because WriteOnly alone would truncate it
            // and lose the table just written.
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(29);
            f.write("\xC9", 1);
        }
        return path;
    };
    // With the table emptied, the five countries counted at the end can only have come from
    // OKSM.DBF.
    db().exec("DELETE FROM OKSM_COUNTRY");
    QFile empty(QDir::current().filePath("KLADR.DBF"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The order matters: a good file, then the refused one, then an empty one. Loading stops at
    // the second, so the third brings no message of its own and the summary names just the first.
    const QStringList paths = {write("OKSM.DBF", srv::ClassifierKind::Countries, false),
                               write("STREET.DBF", srv::ClassifierKind::Streets, true), empty.fileName()};
    TOrganization reg(db());
    reg.show();
    EXPECT_TRUE(reg.command(QStringLiteral("NLoadKladr"))->isVisible());
    reg.LoadClassifierFiles(paths);
    // Stops the test here if the number differs, since the lines below index into the list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(0).contains(QStringLiteral("STREET.DBF"))) << messages.at(0).toStdString();
    EXPECT_EQ(messages.at(1), QStringLiteral("Загружено записей классификатора\nOKSM.DBF: 5"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM OKSM_COUNTRY").toInt(), 5);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM KLADR_STREET").toInt(), 13) << "the refused file changed nothing";
}

TEST_P(CounterpartyDialogsTest, PayerDialogSavesViewsAndTakesABank)
{
    const QVariantMap partner{{"N_USER", "АЛЬФА"}, {"NAME_USER", "ООО Альфа"}, {"ADRES_USER", "г. Москва"}, {"TEL1_USER", "123"}};
    // Starts at zero and is filled by the call with the number of the new row, which the later
    // scenes use to open the same row.
    qint64 recno = 0;
    onDialog["OrgPlat"] = [](QDialog &d) {
        auto &dlg = static_cast<TOrgPlat &>(d);
        EXPECT_EQ(dlg.heading()->text(), QStringLiteral("ООО Альфа (АЛЬФА)"));
        EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("Ввод новых")));
        static_cast<QLineEdit *>(dlg.editor("N_USERPLAT"))->setText(QStringLiteral("Склад"));
        static_cast<QLineEdit *>(dlg.editor("NAMEP_USER"))->setText(QStringLiteral("ООО Альфа-Склад"));
        dlg.Save();
        return d.result();
    };
    ASSERT_TRUE(OpenOrgPlat(TOrgPlatOpening::New, partner, recno));
    EXPECT_GT(recno, 0);
    // The test types no unique code, so the dialog must have made one itself, ending in the code
    // of the counterparty.
    EXPECT_TRUE(db().scalar("SELECT UNIC_CODE FROM _PARTNER_PL WHERE RECNO_PARTPLAT = :r", {{"r", recno}})
                    .toString()
                    .endsWith(QStringLiteral("АЛЬФА")));

    // The card copied into a new row: the same additional name asks; No keeps the dialog.
    answer = QMessageBox::No;
    onDialog["OrgPlat"] = [](QDialog &d) {
        auto &dlg = static_cast<TOrgPlat &>(d);
        // Copying the card carries the partner's address into the legal address and the first
        // phone into the phone of the new row.
        EXPECT_EQ(static_cast<QLineEdit *>(dlg.editor("UR_ADRESS"))->text(), QStringLiteral("г. Москва"));
        EXPECT_EQ(static_cast<QLineEdit *>(dlg.editor("TELEFON"))->text(), QStringLiteral("123"));
        static_cast<QLineEdit *>(dlg.editor("N_USERPLAT"))->setText(QStringLiteral("Склад"));
        static_cast<QLineEdit *>(dlg.editor("NAMEP_USER"))->setText(QStringLiteral("ООО Альфа"));
        dlg.Save();
        // Rejected is also the result of a dialog that has not been closed, so this shows that
        // Save did not accept it after the answer No.
        EXPECT_EQ(d.result(), int(QDialog::Rejected)) << "still open";
        return d.result();
    };
    // A copy of the number is passed, because the call may write to it and recno must go on naming
    // the saved row.
    qint64 copy = recno;
    EXPECT_FALSE(OpenOrgPlat(TOrgPlatOpening::CopyCard, partner, copy));
    EXPECT_EQ(messages.value(0), QStringLiteral("Такое значение поля \"Доп.имя плат.реквизитов\" уже есть.\n\rПродолжить сохранение."));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER_PL").toInt(), 1);

    // Viewing: the editors are closed and "Выход" writes nothing.
    onDialog["OrgPlat"] = [](QDialog &d) {
        auto &dlg = static_cast<TOrgPlat &>(d);
        EXPECT_EQ(dlg.saveButton()->text(), QStringLiteral("Выход"));
        EXPECT_FALSE(dlg.cancelButton()->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.editor("N_USERPLAT")->isEnabled());
        // In viewing mode Save closes the dialog without accepting it, so the opening call returns
        // false.
        dlg.Save();
        return d.result();
    };
    EXPECT_FALSE(OpenOrgPlat(TOrgPlatOpening::View, partner, recno));

    // A bank chosen while correcting fills the four bank fields.
    onDialog["FrmBank"] = pick(QStringLiteral("COD_B_USER"), QStringLiteral("044030653"));
    onDialog["OrgPlat"] = [](QDialog &d) {
        auto &dlg = static_cast<TOrgPlat &>(d);
        EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("Коррекция ")));
        dlg.ChooseRowBank();
        EXPECT_TRUE(dlg.isModified());
        dlg.Save();
        return d.result();
    };
    // The answer is still No, so a question about the additional name would have kept the dialog
    // open. A row saved again under its own name is therefore not asked about.
    ASSERT_TRUE(OpenOrgPlat(TOrgPlatOpening::Correct, partner, recno));
    EXPECT_EQ(db().scalar("SELECT BANK_USER FROM _PARTNER_PL WHERE RECNO_PARTPLAT = :r", {{"r", recno}}).toString(),
              QStringLiteral("Северо-Западный банк"));
}

TEST_P(CounterpartyDialogsTest, ThePayerPanelOpensTheDialogAndShowsTheSavedRow)
{
    TOrganization reg(db());
    reg.show();
    ASSERT_TRUE(reg.LocateCode(QStringLiteral("БЕТА")));
    ASSERT_NE(reg.payers(), nullptr);
    reg.payers()->Reload(QStringLiteral("БЕТА"), true);
    onDialog["OrgPlat"] = [](QDialog &d) {
        auto &dlg = static_cast<TOrgPlat &>(d);
        static_cast<QLineEdit *>(dlg.editor("N_USERPLAT"))->setText(QStringLiteral("Склад на Литейном"));
        static_cast<QLineEdit *>(dlg.editor("NAMEP_USER"))->setText(QStringLiteral("ООО Бета"));
        dlg.Save();
        return d.result();
    };
    reg.payers()->OpenEditor(int(TOrgPlatOpening::New));
    // The reference is kept for the rest of the test, through later edits and reloads of the
    // panel.
    mrl::data::SqlDataSet &rows = reg.payers()->payers();
    // Nothing reloads the panel by hand after the editor closes, so the new row is there because
    // OpenEditor refreshed the list and stood on it.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("N_USERPLAT")).asString(), QStringLiteral("Склад на Литейном"));
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("UNIC_CODE")).asString().trimmed().endsWith(QStringLiteral("БЕТА")));
    // The row's address goes into its legal address.
    onDialog["EditAddrForm"] = [](QDialog &d) {
        auto &form = static_cast<TEditAddrForm &>(d);
        form.findChild<QLineEdit *>(QStringLiteral("EdHouse"))->setText(QStringLiteral("12"));
        form.findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        return d.result();
    };
    reg.payers()->EditPayerAddressLine();
    // Only the house was typed, so the line consists of that one part.
    EXPECT_EQ(reg.payers()->payers().fieldByName(QStringLiteral("UR_ADRESS")).asString(), QStringLiteral("д.12"));

    // With "only the visible fields" the editor shows the panel's columns, labelled as there.
    for (mrl::data::Field *f : rows.fields())
        f->setVisible(false);
    rows.fieldByName(QStringLiteral("TELEFON")).setVisible(true);
    rows.fieldByName(QStringLiteral("N_USERPLAT")).setVisible(true);
    rows.fieldByName(QStringLiteral("N_USERPLAT")).setDisplayLabel(QStringLiteral("Склад"));
    // Turns on the option before the editor opens, since the layout is settled by the time the
    // handler sees the dialog.
    reg.command(QStringLiteral("NKorrDopPlat"))->trigger();
    QStringList shownEditors;
    QString label;
    onDialog["OrgPlat"] = [&](QDialog &d) {
        auto &dlg = static_cast<TOrgPlat &>(d);
        for (const srv::TPayerColumn &c : srv::PayerColumns())
            if (dlg.editor(QLatin1String(c.name))->isVisibleTo(&dlg))
                shownEditors << QLatin1String(c.name);
        label = dlg.label(QStringLiteral("N_USERPLAT"))->text();
        return int(QDialog::Rejected);
    };
    reg.payers()->OpenEditor(int(TOrgPlatOpening::Correct));
    // The order in the dialog is not the subject here, so the names are sorted before they are
    // compared.
    shownEditors.sort();
    EXPECT_EQ(shownEditors, (QStringList{"N_USERPLAT", "TELEFON"}));
    EXPECT_EQ(label, QStringLiteral("Склад"));
}

TEST_P(CounterpartyDialogsTest, PayerDialogCompactLayoutShowsOnlyTheGivenColumns)
{
    TOrgPlat dlg({{"N_USER", "АЛЬФА"}, {"NAME_USER", "ООО Альфа"}}, {{"N_USER", "АЛЬФА"}}, 0, false);
    // Taken before the compact layout, because the check below needs the height of the full
    // dialog.
    const int fullHeight = dlg.height();
    // The columns are given in the order wanted on screen, and the positions below have to follow
    // it from top to bottom: GOROD, N_USERPLAT, TELEFON.
    dlg.applyCompactLayout({QStringLiteral("GOROD"), QStringLiteral("N_USERPLAT"), QStringLiteral("TELEFON")});
    int shownEditors = 0;
    for (const srv::TPayerColumn &c : srv::PayerColumns())
        shownEditors += dlg.editor(QLatin1String(c.name))->isVisibleTo(&dlg) ? 1 : 0;
    EXPECT_EQ(shownEditors, 3);
    EXPECT_LT(dlg.height(), fullHeight);
    EXPECT_LT(dlg.editor("GOROD")->y(), dlg.editor("N_USERPLAT")->y()) << "in the register's column order";
    EXPECT_LT(dlg.editor("N_USERPLAT")->y(), dlg.editor("TELEFON")->y());
}

TEST_P(CounterpartyDialogsTest, EditCardCreditInvoiceNamesAndGroup)
{
    mrl::db::Query g(db(), "INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, 'Опт')");
    // The key is asked for before the statement runs, so that lastInsertId can give the number the
    // database assigned.
    g.returnId("GR_ID");
    g.exec();
    const int groupId = g.lastInsertId().toInt();
    ASSERT_GT(groupId, 0);
    TOrganization reg(db());
    reg.show();
    // This confirmation has no object name, so it is known by its class. It is accepted for both
    // saves in this test.
    onDialog["TCorrectDlg"] = [](QDialog &) { return int(QDialog::Accepted); };
    reg.command(QStringLiteral("NNew"))->trigger();
    TfOrganiz_Edit *card = reg.editForm();
    ASSERT_NE(card, nullptr);
    // The group is handed to the card before saving, and the save then writes the link that is
    // counted further down.
    card->setNewGroup(groupId);
    // The credit switch off and on again leaves 0.
    card->entry("KREDIT")->setText("5000");
    card->ToggleCredit(false);
    EXPECT_TRUE(card->entry("KREDIT")->text().isEmpty());
    card->ToggleCredit(true);
    EXPECT_EQ(card->entry("KREDIT")->text(), QStringLiteral("0"));
    // The invoice names only for the own firm.
    EXPECT_FALSE(card->invoiceNamesButton()->isVisibleTo(card));
    card->typeChoice()->setCurrentIndex(card->typeChoice()->findData(QStringLiteral("Я")));
    EXPECT_TRUE(card->invoiceNamesButton()->isVisibleTo(card));
    card->informEdit()->setPlainText(QStringLiteral("звонить до 17"));
    onDialog["OrgNamesForm"] = [](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("EdShort"))->setText(QStringLiteral("Гамма"));
        d.findChild<QPlainTextEdit *>(QStringLiteral("EdFull"))->setPlainText(QStringLiteral("ООО «Гамма»"));
        return int(QDialog::Accepted);
    };
    card->EditNamesForInvoices();
    // The names travel inside the free text: the short one in angle brackets, then the full one in
    // braces, both after what the user wrote.
    EXPECT_EQ(card->informEdit()->toPlainText(), QStringLiteral("звонить до 17<Гамма>{ООО «Гамма»}"));
    card->entry("N_USER")->setText(QStringLiteral("ГАММА"));
    card->entry("NAME_USER")->setText(QStringLiteral("ООО Гамма"));
    card->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    // A successful save closes the card, so the old pointer must not be used after this. If the
    // card stayed open, the collected messages say why.
    EXPECT_EQ(reg.editForm(), nullptr) << messages.join(u'|').toStdString();
    EXPECT_EQ(db().scalar("SELECT INFORM_PAR FROM _PARTNER WHERE N_USER = 'ГАММА'").toString(),
              QStringLiteral("звонить до 17<Гамма>{ООО «Гамма»}"));
    EXPECT_EQ(db().scalar("SELECT KREDIT FROM _PARTNER WHERE N_USER = 'ГАММА'").toDouble(), 0.0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = 'ГАММА' AND GL_GR_ID = :g", {{"g", groupId}})
                  .toInt(),
              1);

    // Only the additional information changed: the confirmation, then it alone is written.
    ASSERT_TRUE(reg.LocateCode(QStringLiteral("ГАММА")));
    reg.command(QStringLiteral("NCorr"))->trigger();
    // The card is a new object after the correction command, so the pointer is fetched again.
    card = reg.editForm();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->informEdit()->toPlainText(), QStringLiteral("звонить до 17<Гамма>{ООО «Гамма»}"));
    // The new text drops the names, and the next call puts them back through the handler
    // registered earlier, this time behind the new words.
    card->informEdit()->setPlainText(QStringLiteral("звонить после 10"));
    card->EditNamesForInvoices();
    // The names dialog has just been recorded. Without clearing the list, the next check could not
    // show that saving opens the confirmation and nothing else.
    shown.clear();
    card->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    EXPECT_EQ(shown, QStringList{"TCorrectDlg"});
    EXPECT_EQ(reg.editForm(), nullptr);
    EXPECT_EQ(db().scalar("SELECT INFORM_PAR FROM _PARTNER WHERE N_USER = 'ГАММА'").toString(),
              QStringLiteral("звонить после 10<Гамма>{ООО «Гамма»}"));
}

MAREL_DB_ENGINES(CounterpartyDialogsTest);

} // namespace
