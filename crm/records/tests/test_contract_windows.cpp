// The contract windows offscreen: the registers list a contract or a stage
// per organisation, open the contract and delete after the question;
// the contract window shows the header, the stages and the current stage's
// payments, events and goods, follows the stage chosen, and refuses to
// leave a stage being edited.

#include "crm/records/ContactEditor.h"
#include "crm/records/ContractEditor.h"
#include "crm/records/ContractWindows.h"

#include "client/IniStorage.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "platform/db/Query.h"
#include "platform/ui/XDBEdit.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QFile>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include "crm/shell/model/tests/CrmTestLogin.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

class ContractWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        installLogins();
        const QString admin = addLogin(QStringLiteral("chief"), QStringLiteral("pw-chief"));
        const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
        for (const char *code : {"A1", "B1"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)",
                      {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("Фирма ") + QString::fromUtf8(code)}});
        const srv::DemoCrmUsers users = srv::FillDemoCrmUsers(db(), admin, seller, QDate(2026, 5, 4));
        srv::EnsureCrmDirectories(db());
        dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 1, 10)});
        db().exec("UPDATE CRM_DOGOVORS SET DG_CREATE_US_ID = :u, DG_SUM_RUB = 1500 WHERE DG_ID = :d", {{"u", users.admin}, {"d", dg}});
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) SELECT 'B1' WHERE NOT EXISTS"
                  " (SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'B1')");
        db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) VALUES (:d, 'B1')", {{"d", dg}});
        for (int n = 1; n <= 2; ++n)
            stages << srv::AddCrmStage(db(), dg, n, QStringLiteral("Э%1").arg(n), QStringLiteral("Этап %1").arg(n));
        db().exec("UPDATE CRM_STAGE SET ST_CREATE_US_ID = :u", {{"u", users.admin}});
        const mrl::db::Params s{{"s", stages[0]}, {"t", true}, {"f", false}};
        db().exec("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_DESCR, OP_SUM_RUB, OP_ISOPL, OP_WHOPAYER) VALUES (:s, 'Аванс', 500, :t, 0)", s);
        db().exec("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_DESCR, OP_SUM_RUB, OP_ISOPL, OP_WHOPAYER) VALUES (:s, 'Остаток', 1000, :f, 1)", s);
        db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR, EV_ALERT) VALUES (:s, 'Отгрузка', :t)", s);
        srv::AddCrmGoods(db(), stages[0], srv::EnsureCrmProduct(db(), "А-1", "Гвоздь", 10), 2, 10, true);
        // The session writes through the procedure server, as marel.ini names it.
        mrl::IniFile ini(QStringLiteral("marel.ini"));
        ini.writeString("SERVER", "PROCEDURE SERVER", params().procedureServer);
        tvrx::ResetMainIniStateForTests();
        session = std::make_unique<TCrmSession>(dir.path() + u'/');
        testing::ConnectAs(*session, params(), admin, QStringLiteral("pw-chief"), QStringLiteral("CRM_contracts"));
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            asked << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(previous);
        session.reset();
        CompanyDbTest::TearDown();
    }
    static QString column(mrl::data::DataSet &rows, const char *name)
    {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QString::fromUtf8(name)).displayText();
        return out.join(QStringLiteral(" | "));
    }
    QTemporaryDir dir;
    std::unique_ptr<TCrmSession> session;
    int dg = 0;
    QList<int> stages;
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    tvrx::TMessageResponder previous;
};

TEST_P(ContractWindowsTest, TheContractWindowShowsTheCurrentStagesPaymentsEventsAndGoods)
{
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    EXPECT_EQ(w.windowTitle(), "Этапы договора");
    EXPECT_EQ(w.HeaderText("DG_NUMBER"), "101");
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Этап 1 | Этап 2");
    w.Stages().first();
    EXPECT_EQ(column(w.Page(0), "OP_DESCR"), "Аванс | Остаток");
    EXPECT_EQ(column(w.Page(0), "OP_ISOPL"), "Да | Нет");
    EXPECT_EQ(column(w.Page(0), "OP_WHOPAYER"), "Партнёр | Мы");
    EXPECT_EQ(w.Page(0).fieldByName("OP_SUM_RUB").displayLabel(), "Сумма(руб)");
    EXPECT_FALSE(w.Page(0).fieldByName("OP_EV_ID").isVisible());
    EXPECT_EQ(column(w.Page(1), "EV_DESCR"), "Отгрузка");
    EXPECT_EQ(column(w.Page(2), "PR_NAME") + " / " + column(w.Page(2), "TV_IS_ARRIVAL"), "Гвоздь / Да");
    // The second stage has none of them.
    w.Stages().last();
    EXPECT_EQ(column(w.Page(0), "OP_DESCR") + column(w.Page(1), "EV_DESCR") + column(w.Page(2), "PR_NAME"), "");

    // A stage being edited keeps the window on its contract.
    w.Stages().edit();
    EXPECT_FALSE(w.LoadContract(dg));
    EXPECT_EQ(asked.value(0), "Для перехода необходимо выйти из режима коррекции в окне этапов договора.");
    w.Stages().cancel();

    // Deleting a stage asks first; "Нет" keeps it, "Да" takes its rows along.
    w.Stages().first();
    w.DeleteStage();
    EXPECT_EQ(asked.value(1), "Удалить этап?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_STAGE"), "2");
    answer = QMessageBox::Yes;
    w.Stages().first();
    w.DeleteStage();
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Этап 2");
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_OPLATA), (SELECT COUNT(*) FROM CRM_EVENTS), (SELECT COUNT(*) FROM CRM_TVR)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheRegisterOpensAContractsStagesAndDeletesItWholeAfterTheQuestion)
{
    TfDogovors w(*session);
    EXPECT_EQ(column(w.Register().Rows(), "DL_PL_N_USER"), "A1 | B1");
    EXPECT_EQ(column(w.Register().Rows(), "DG_NAME_ORG"), "Фирма A1 | Фирма B1");
    int shown = 0;
    w.OnShowContract = [&](int id) { shown = id; };
    w.Register().Rows().last();
    w.ShowStages();
    EXPECT_EQ(shown, dg);
    w.DeleteCurrent();
    EXPECT_EQ(asked.value(0), "Удалить договор?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "1");
    answer = QMessageBox::Yes;
    w.DeleteCurrent();
    EXPECT_EQ(w.Register().Rows().recordCount(), 0);
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_DOGOVORS), (SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS), (SELECT COUNT(*) FROM CRM_STAGE)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheStagesRegisterOpensTheContractAndDeletesAStageAfterTheQuestion)
{
    TfStage w(*session);
    EXPECT_EQ(column(w.Register().Rows(), "ST_CODE") + " / " + column(w.Register().Rows(), "N_USER"), "Э1 | Э1 | Э2 | Э2 / A1 | B1 | A1 | B1");
    EXPECT_TRUE(w.windowTitle().startsWith("Этапы")) << w.windowTitle().toStdString();
    int shown = 0;
    w.OnShowContract = [&](int id) { shown = id; };
    w.ShowContract();
    EXPECT_EQ(shown, dg);
    w.Register().Rows().first();
    w.DeleteCurrent();
    EXPECT_EQ(asked.value(0), "Удалить этап?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_STAGE"), "2");
    answer = QMessageBox::Yes;
    w.DeleteCurrent();
    EXPECT_EQ(column(w.Register().Rows(), "ST_CODE"), "Э2 | Э2");
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_OPLATA), (SELECT COUNT(*) FROM CRM_EVENTS), (SELECT COUNT(*) FROM CRM_TVR)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheOrganisationsContractsPageShowsItsContractsWithTheStagesOfTheOneChosen)
{
    const int other = srv::AddCrmContract(db(), {QStringLiteral("B1"), 7, QString(), QDate(2026, 2, 1)});
    TContractsPage page(*session);
    page.SetOrganization(QStringLiteral("B1"));
    EXPECT_EQ(column(page.Contracts(), "DG_NUMBER"), "101 | 7");
    page.Contracts().first();
    EXPECT_EQ(column(page.Stages(), "ST_DESCR"), "Этап 1 | Этап 2");
    page.Contracts().last();
    EXPECT_EQ(column(page.Stages(), "ST_DESCR"), "");
    int shown = 0;
    page.OnShowContract = [&](int id) { shown = id; };
    page.ShowStages();
    EXPECT_EQ(shown, other);
    answer = QMessageBox::Yes;
    page.DeleteCurrent();
    EXPECT_EQ(asked.value(0), "Удалить договор?");
    EXPECT_EQ(column(page.Contracts(), "DG_NUMBER"), "101");
    page.SetOrganization(QStringLiteral("A1"));
    EXPECT_EQ(column(page.Contracts(), "DG_NUMBER"), "101");
}

MAREL_DB_ENGINES(ContractWindowsTest);

// The contract editor on the organisations page's rows: a new contract
// numbered by the user's options, the refusals that keep the dialog open
// with what was typed, an edit in place, and the questions after the save.
class ContractEditorTest : public ContractWindowsTest {
protected:
    void SetUp() override
    {
        ContractWindowsTest::SetUp();
        const QDate today = QDate::currentDate();
        db().exec("UPDATE CRM_DOGOVORS SET DG_DATE = :d", {{"d", today}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('M1', 'Наша фирма', :me)", {{"me", QStringLiteral("Я")}});
        const int own = srv::AddCrmContract(db(), {QStringLiteral("B1"), 5, QStringLiteral("М"), today});
        db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = 'M1' WHERE DG_ID = :d", {{"d", own}});
        page = std::make_unique<TContractsPage>(*session);
        page->SetOrganization(QStringLiteral("A1"));
    }
    void TearDown() override
    {
        SetContractSaveQuestions({});
        page.reset();
        ContractWindowsTest::TearDown();
    }
    // A new row of the page, as "Добавить" leaves it for the editor.
    std::unique_ptr<TfDogovorEdit> startNew()
    {
        PrepareNewContract(*session, page->Contracts());
        page->Contracts().PartnerCode = QStringLiteral("A1");
        page->Contracts().append();
        return std::make_unique<TfDogovorEdit>(*session, page->Contracts());
    }
    static void type(TfDogovorEdit &e, const char *column, const QString &text) { e.Edit(QLatin1String(column))->setText(text); }
    // The contracts Where picks go with their links; the page shows the rest.
    void drop(const char *where)
    {
        const QString w = QString::fromUtf8(where);
        db().exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID IN (SELECT DG_ID FROM CRM_DOGOVORS WHERE %1)").arg(w));
        db().exec(QStringLiteral("DELETE FROM CRM_DOGOVORS WHERE %1").arg(w));
        page->SetOrganization(QStringLiteral("A1"));
    }
    QString contracts() { return rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER, DG_MYORG_N_USER FROM CRM_DOGOVORS ORDER BY DG_ID"); }
    std::unique_ptr<TContractsPage> page;
};

TEST_P(ContractEditorTest, ANewContractIsNumberedByTheUsersOptions)
{
    // The counters are the procedure server's to write.
    if (isPostgres() && params().procedureServer.isEmpty())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    const struct {
        const char *name;
        bool yearly, byOwn;
        const char *ownOrg;
        const char *shown, *stored;
    } cases[] = {
        {"typed", false, false, "", "", "77 "},
        {"yearly", true, false, "", "102", "102 "},
        // Per own organisation wins, and follows the own organisation chosen.
        {"per own organisation", true, true, "M1", "6 М", "6 М M1"},
        {"no own organisation", false, true, "", "1 ", "1 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        drop("DG_NUMBER NOT IN (101, 5)");
        tvrx::TIniStorage options(session->Store(), QStringLiteral("TfOrganiz"));
        options.WriteBool(QStringLiteral("nInsertDogovorGenNumber"), c.yearly);
        options.WriteBool(QStringLiteral("nInsertDogovorGenNumberMyOrg"), c.byOwn);
        auto e = startNew();
        e->cbMyOrg->setCurrentIndex(std::max(0, e->cbMyOrg->findData(QString::fromUtf8(c.ownOrg))));
        QString shown = e->Edit("DG_NUMBER")->text();
        if (c.byOwn)
            shown += u' ' + e->Edit("DG_DOPNUMBER")->text();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        if (shown.isEmpty())
            type(*e, "DG_NUMBER", QStringLiteral("77"));
        ASSERT_TRUE(e->Save()) << asked.join(u'\n').toStdString();
        EXPECT_EQ(e->result(), QDialog::Accepted);
        EXPECT_TRUE(page->Contracts().JustInserted());
        EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER, DG_MYORG_N_USER FROM CRM_DOGOVORS WHERE DG_NUMBER NOT IN (101, 5)").simplified(),
                  QString::fromUtf8(c.stored).trimmed());
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS L JOIN CRM_DOGOVORS D ON D.DG_ID = L.DL_DG_ID"
                         " WHERE L.DL_PL_N_USER = 'A1' AND D.DG_NUMBER NOT IN (101, 5)"),
                  "1");
    }
}

TEST_P(ContractEditorTest, ARefusedSaveKeepsTheDialogAndWhatWasTypedAndWritesNothing)
{
    const srv::ContractTexts texts = srv::CrmContractTexts();
    const struct {
        const char *number, *extra;
        QString message;
    } cases[] = {
        {"101", "", texts.duplicatePair},
        {"12а", "", texts.notInteger.arg(QStringLiteral("12а"))},
    };
    const QString before = contracts();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        asked.clear();
        auto e = startNew();
        type(*e, "DG_NUMBER", QString::fromUtf8(c.number));
        type(*e, "DG_DESCR", QStringLiteral("Поставка"));
        EXPECT_FALSE(e->Save());
        EXPECT_EQ(asked.value(0), c.message);
        EXPECT_NE(e->result(), QDialog::Accepted);
        EXPECT_EQ(e->Edit("DG_DESCR")->text(), "Поставка");
        EXPECT_EQ(contracts(), before);
        // Put right, the same dialog saves it once.
        type(*e, "DG_NUMBER", QStringLiteral("300"));
        ASSERT_TRUE(e->Save());
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS WHERE DG_NUMBER = 300 AND DG_DESCR = 'Поставка'"), "1");
        drop("DG_NUMBER = 300");
    }
}

TEST_P(ContractEditorTest, AnEditIsWrittenInPlaceAndTheMainMarkStaysWithOneContract)
{
    const int second = srv::AddCrmContract(db(), {QStringLiteral("A1"), 102, QString(), QDate::currentDate()});
    db().exec("UPDATE CRM_DOGOVORS SET DG_SPECIAL_MARKS = :m WHERE DG_ID = :d", {{"m", QString::fromUtf8(srv::kMainContractMark)}, {"d", second}});
    db().exec("UPDATE CRM_DOGOVORS SET DG_DATE_BEGIN = NULL WHERE DG_ID = :d", {{"d", dg}});
    page->SetOrganization(QStringLiteral("A1"));
    ASSERT_TRUE(page->Contracts().locate(QStringLiteral("DG_ID"), dg));
    TfDogovorEdit e(*session, page->Contracts());
    EXPECT_EQ(e.Edit("DG_NUMBER")->text(), "101");
    type(e, "DG_SPECIAL_MARKS", QString::fromUtf8(srv::kMainContractMark));
    type(e, "DG_REASON", QStringLiteral("Устав"));
    e.DateEdit("DG_DATE_END")->setDate(QDate(2027, 3, 31));
    ASSERT_TRUE(e.Save());
    EXPECT_FALSE(page->Contracts().JustInserted());
    EXPECT_EQ(rowsOf("SELECT DG_ID, DG_REASON FROM CRM_DOGOVORS WHERE DG_SPECIAL_MARKS = :m",
                     {{"m", QString::fromUtf8(srv::kMainContractMark)}}),
              QStringLiteral("%1 Устав").arg(dg));
    mrl::db::Query end(db(), QStringLiteral("SELECT DG_DATE_END, DG_DATE_BEGIN FROM CRM_DOGOVORS WHERE DG_ID = :d"));
    end.bind(QStringLiteral("d"), dg);
    end.exec();
    ASSERT_TRUE(end.next());
    EXPECT_EQ(end.value(0).toDate(), QDate(2027, 3, 31));
    // A date left empty and not touched stays empty.
    EXPECT_TRUE(end.value(1).isNull());
    // Nothing changed: nothing is written, the dialog closes.
    db().exec("UPDATE CRM_DOGOVORS SET DG_NOTE = 'извне' WHERE DG_ID = :d", {{"d", dg}});
    TfDogovorEdit again(*session, page->Contracts());
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(rowsOf("SELECT DG_NOTE FROM CRM_DOGOVORS WHERE DG_ID = :d", {{"d", dg}}), "извне");
}

TEST_P(ContractEditorTest, AFailingQuestionAfterTheSaveLeavesOneSavedContract)
{
    int askedFor = 0;
    SetContractSaveQuestions([&](TCrmSession &, int id, const QDateTime &, QWidget *) {
        askedFor = id;
        throw mrl::Error(QStringLiteral("Карточка организации занята."));
    });
    auto e = startNew();
    type(*e, "DG_NUMBER", QStringLiteral("400"));
    ASSERT_TRUE(e->Save());
    EXPECT_EQ(asked.value(0), "Карточка организации занята.");
    EXPECT_EQ(askedFor, page->Contracts().fieldByName("DG_ID").asInteger());
    EXPECT_GT(askedFor, 0);
    TfDogovorEdit again(*session, page->Contracts());
    type(again, "DG_DESCR", QStringLiteral("Второй раз"));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(rowsOf("SELECT COUNT(*), MAX(DG_DESCR) FROM CRM_DOGOVORS WHERE DG_NUMBER = 400"), "1 Второй раз");
}

TEST_P(ContractEditorTest, ClosingAsksToSaveAChangeAndDontSaveDiscardsTheNewRow)
{
    const struct {
        const char *name;
        bool close;
        QMessageBox::StandardButton answer;
        const char *saved;
    } cases[] = {
        {"Не сохранять", false, QMessageBox::Yes, "0"},
        {"closed, No", true, QMessageBox::No, "0"},
        {"closed, Yes", true, QMessageBox::Yes, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        answer = c.answer;
        auto e = startNew();
        type(*e, "DG_NUMBER", QStringLiteral("500"));
        e->show();
        if (c.close)
            e->close();
        else
            e->DontSave();
        EXPECT_EQ(asked.value(0), c.close ? "Сохранить изменения?" : "");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS WHERE DG_NUMBER = 500"), c.saved);
        EXPECT_EQ(page->Contracts().state(), mrl::data::DataSetState::Browse);
        drop("DG_NUMBER = 500");
    }
}

TEST_P(ContractEditorTest, ARenamedCaptionIsKeptForTheUserAndAnEmptyOneLastsUntilReopened)
{
    ASSERT_TRUE(page->Contracts().locate(QStringLiteral("DG_ID"), dg));
    const auto caption = [&] { return TfDogovorEdit(*session, page->Contracts()).Label(QStringLiteral("Label1"))->text(); };
    EXPECT_EQ(caption(), "Номер");
    TfDogovorEdit e(*session, page->Contracts());
    e.SetLabelCaption(QStringLiteral("Label1"), QStringLiteral("№ договора"));
    EXPECT_EQ(e.Label(QStringLiteral("Label1"))->text(), "№ договора");
    EXPECT_EQ(caption(), "№ договора");
    e.SetLabelCaption(QStringLiteral("Label1"), QString());
    EXPECT_EQ(e.Label(QStringLiteral("Label1"))->text(), "");
    EXPECT_EQ(caption(), "Номер");
}

TEST_P(ContractEditorTest, TheFirstStageOfANewContractTakesItsDatesSumsAndCurrency)
{
    const struct {
        const char *name;
        bool numbered;
        const char *stages;
    } cases[] = {
        {"unnumbered", false, " 2026-02-01 2026-06-30 1200 RUB"},
        {"numbered", true, "1 2026-02-01 2026-06-30 1200 RUB"},
    };
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('RUB', 'Рубль')");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page->Option = [&](const QString &key) { return key == QLatin1String("nSetStageNum") && c.numbered; };
        db().exec("DELETE FROM CRM_STAGE WHERE ST_DG_ID <> :d", {{"d", dg}});
        drop("DG_NUMBER = 600");
        PrepareNewContract(*session, page->Contracts());
        page->Contracts().PartnerCode = QStringLiteral("A1");
        page->Contracts().append();
        TfDogovorEdit e(*session, page->Contracts());
        type(e, "DG_NUMBER", QStringLiteral("600"));
        type(e, "DG_SUM_RUB", QStringLiteral("1200"));
        type(e, "DG_CODVALUT", QStringLiteral("RUB"));
        e.DateEdit("DG_DATE_BEGIN")->setDate(QDate(2026, 2, 1));
        e.DateEdit("DG_DATE_END")->setDate(QDate(2026, 6, 30));
        ASSERT_TRUE(e.Save()) << asked.join(u'\n').toStdString();
        const int id = page->Contracts().fieldByName("DG_ID").asInteger();
        EXPECT_GT(page->CreateStageForContract(id), 0);
        mrl::db::Query q(db(), QStringLiteral("SELECT ST_NUMBER, ST_DATE_BEGIN, ST_DATE_END, ST_SUM_RUB, ST_CODVALUT FROM CRM_STAGE WHERE ST_DG_ID = :d"));
        q.bind(QStringLiteral("d"), id);
        q.exec();
        QStringList stages;
        while (q.next())
            stages << q.value(0).toString() + u' ' + q.value(1).toDate().toString(Qt::ISODate) + u' '
                          + q.value(2).toDate().toString(Qt::ISODate) + u' ' + QString::number(q.value(3).toDouble()) + u' '
                          + q.value(4).toString();
        EXPECT_EQ(stages.join(u'|'), QString::fromUtf8(c.stages));
    }
}

TEST_P(ContractEditorTest, AttachmentsGoWithTheSaveAlsoWhenNothingElseChangedAndACancelDropsThem)
{
    QFile file(dir.filePath(QStringLiteral("смета.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("итого 100");
    file.close();
    ASSERT_TRUE(page->Contracts().locate(QStringLiteral("DG_ID"), dg));
    const QString files = QStringLiteral("SELECT DF_DESCR, DF_FILENAME FROM CRM_DOGOVOR_FILES WHERE DF_DG_ID = %1 ORDER BY DF_ID").arg(dg);
    {
        TfDogovorEdit e(*session, page->Contracts());
        e.AddAttachment(file.fileName(), QStringLiteral("Смета"));
        e.DontSave();
    }
    EXPECT_EQ(rowsOf(files), "");
    {
        TfDogovorEdit e(*session, page->Contracts());
        e.AddAttachment(file.fileName(), QStringLiteral("Смета"));
        ASSERT_TRUE(e.Save()) << asked.join(u'\n').toStdString();
    }
    EXPECT_EQ(rowsOf(files), "Смета смета.txt");
    // Shown again, then removed.
    TfDogovorEdit e(*session, page->Contracts());
    ASSERT_EQ(e.lvFiles->topLevelItemCount(), 1);
    EXPECT_EQ(e.lvFiles->topLevelItem(0)->text(1), "смета.txt");
    e.lvFiles->setCurrentItem(e.lvFiles->topLevelItem(0));
    e.RemoveAttachment();
    ASSERT_TRUE(e.Save());
    EXPECT_EQ(rowsOf(files), "");
}

TEST_P(ContractEditorTest, TheOrganisationsContractsSortByATitleInTheChosenDirectionAndAFirstStageGetsItsContact)
{
    const int earlier = srv::AddCrmContract(db(), {QStringLiteral("A1"), 102, QString(), QDate::currentDate()});
    db().exec("UPDATE CRM_DOGOVORS SET DG_DATE = :d WHERE DG_ID = :id", {{"d", QDate::currentDate().addDays(-3)}, {"id", earlier}});
    const struct {
        bool reversed;
        const char *sortBy; // a clicked title, or none
        const char *order;
    } sorts[] = {
        {false, "", "102 | 101 Договоры  сортировка по полю <Дата>"},
        {true, "", "101 | 102 Договоры  сортировка по полю <Дата>"},
        {false, "DG_NUMBER", "101 | 102 Договоры  сортировка по полю <Номер>"},
        {true, "DG_NUMBER", "102 | 101 Договоры  сортировка по полю <Номер>"},
        {false, "NO_SUCH", "101 | 102 Договоры  сортировка по полю <Номер>"},
    };
    for (const auto &c : sorts) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.reversed).arg(QLatin1String(c.sortBy)).toStdString());
        page->Option = [&c](const QString &key) { return c.reversed && key == QLatin1String("nSortDetail"); };
        if (*c.sortBy)
            EXPECT_EQ(page->SortBy(QLatin1String(c.sortBy)), QByteArray(c.sortBy) != "NO_SUCH");
        page->SetOrganization(QStringLiteral("A1"));
        EXPECT_EQ(column(page->Contracts(), "DG_NUMBER") + u' ' + page->Status()->text(), QString::fromUtf8(c.order));
    }
    if (isPostgres() && params().procedureServer.isEmpty())
        GTEST_SKIP() << "a plain login writes stages through the procedure server";
    // A new contract's first stage, and with the option a planned contact on it in the editor.
    struct Opened {
        QString caption, organisation;
        int stage = 0;
    };
    QList<Opened> opened;
    int number = 700;
    const int contacts = db().scalar("SELECT COUNT(*) FROM CRM_CONTACTS").toInt();
    const tvrx::TModalRunner before = tvrx::SetModalRunner([&](QDialog &d) {
        if (auto *e = qobject_cast<TfDogovorEdit *>(&d)) {
            type(*e, "DG_NUMBER", QString::number(number));
            e->Save();
        } else if (auto *c = qobject_cast<TfContactsEdit *>(&d)) {
            opened.push_back({d.windowTitle(), c->Rows().fieldByName(QStringLiteral("CN_PL_N_USER")).asString(),
                              c->Rows().fieldByName(QStringLiteral("CN_ST_ID")).asInteger()});
            return int(QDialog::Rejected);
        }
        opened.push_back({d.windowTitle()});
        return d.result();
    });
    for (bool contact : {false, true}) {
        SCOPED_TRACE(contact);
        opened.clear();
        page->Option = [contact](const QString &key) {
            return key == QLatin1String("nInsertDogovor") || (contact && key == QLatin1String("nInsertContactAfterStage"));
        };
        number = 700 + int(contact);
        page->AddContract();
        const int stage = db().scalar("SELECT MAX(ST_ID) FROM CRM_STAGE S JOIN CRM_DOGOVORS D ON D.DG_ID = S.ST_DG_ID"
                                      " WHERE D.DG_NUMBER = :n", {{"n", number}}).toInt();
        ASSERT_GT(stage, 0);
        ASSERT_EQ(opened.size(), contact ? 2 : 1);
        if (contact) {
            EXPECT_EQ(opened[1].caption, QStringLiteral("Редактирование планируемого контакта [A1]"));
            EXPECT_EQ(opened[1].organisation, QStringLiteral("A1"));
            EXPECT_EQ(opened[1].stage, stage);
        }
    }
    // Closed without saving, the contact is not written.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_CONTACTS").toInt(), contacts);
    tvrx::SetModalRunner(before);
}

MAREL_DB_ENGINES(ContractEditorTest);

} // namespace
} // namespace crm
