// The contract windows offscreen: the registers list a contract or a stage
// per organisation, open the contract and delete after the question;
// the contract window shows the header, the stages and the current stage's
// payments, events and goods, follows the stage chosen, and refuses to
// leave a stage being edited.

#include "crm/records/ContactEditor.h"
#include "crm/records/ContractEditor.h"
#include "crm/records/ContractGoods.h"
#include "crm/records/ContractWindows.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/StageEditors.h"

#include "client/IniStorage.h"
#include "client/MarelIni.h"
#include "client/CatalogPick.h"
#include "clientui/FieldQuickSearch.h"
#include "clientui/MessageDlg.h"
#include "crm/printing/model/DemoPrintForms.h"
#include "crm/shell/model/CrmPickers.h"
#include "platform/base/IniFile.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "platform/db/Query.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/PickListDelegate.h"
#include "platform/ui/XDBEdit.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QLabel>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QTreeWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QRegularExpression>

#include "crm/shell/tests/CrmWindowTest.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <tuple>

namespace crm {
namespace {

class ContractWindowsTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        srv::installProcedures();
        for (const char *code : {"A1", "B1"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)",
                      {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("Фирма ") + QString::fromUtf8(code)}});
        addCrmUsers();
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
        useProcedureServer();
        openSession("CRM_contracts");
        answer = QMessageBox::No;
        catchMessages();
    }
    static QString column(mrl::data::DataSet &rows, const char *name)
    {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QString::fromUtf8(name)).displayText();
        return out.join(QStringLiteral(" | "));
    }
    int dg = 0;
    QList<int> stages;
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
    EXPECT_EQ(told.value(0), "Для перехода необходимо выйти из режима коррекции в окне этапов договора.");
    w.Stages().cancel();

    // Deleting a stage asks first; "Нет" keeps it, "Да" takes its rows along.
    w.Stages().first();
    w.DeleteStage();
    EXPECT_EQ(told.value(1), "Удалить этап?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_STAGE"), "2");
    answer = QMessageBox::Yes;
    w.Stages().first();
    w.DeleteStage();
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Этап 2");
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_OPLATA), (SELECT COUNT(*) FROM CRM_EVENTS), (SELECT COUNT(*) FROM CRM_TVR)"),
              "0 0 0");
}

// The window's own tool bar as the user reads it: each button, and the
// items of its menu after a colon (a ticked one marked "*").
QStringList toolBarTexts(QWidget &w)
{
    QToolBar *tools = w.findChild<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList out;
    if (!tools)
        return out;
    for (QAction *a : tools->actions()) {
        if (a->isSeparator())
            continue;
        auto *button = qobject_cast<QToolButton *>(tools->widgetForAction(a));
        QString text = a->text().isEmpty() && button ? button->text() : a->text();
        if (QMenu *menu = button && button->menu() ? button->menu() : a->menu()) {
            QStringList items;
            for (QAction *i : menu->actions())
                if (!i->isSeparator())
                    items << i->text() + (i->isChecked() ? "*" : "");
            if (!items.isEmpty())
                text += ": " + items.join(" / ");
        }
        out << text;
    }
    return out;
}

// The fields of the grid's shown columns, left to right.
QStringList shownColumns(mrl::ui::DataGrid &grid)
{
    QStringList out;
    QHeaderView *header = grid.horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        const int logical = header->logicalIndex(i);
        if (header->isSectionHidden(logical))
            continue;
        if (const mrl::data::Field *f = grid.fieldAt(logical))
            out << f->name().toUpper();
    }
    return out;
}

TEST_P(ContractWindowsTest, TheStageWindowsShowTheirOwnColumnOrderAndToolBars)
{
    TfStage reg(*session);
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    QList<mrl::ui::DataGrid *> grids = w.findChildren<mrl::ui::DataGrid *>(QStringLiteral("gStage"));
    ASSERT_EQ(grids.size(), 1);
    const struct {
        const char *window;
        QStringList shown, expected;
    } cases[] = {
        {"Этапы: columns", shownColumns(*reg.Grid()),
         {"ST_NUMBER", "ST_SD_VALUE", "ST_DATE_BEGIN", "ST_DATE_END", "ST_CODE", "ST_DESCR", "NAME_USER", "N_USER", "DG_NUMBER",
          "DG_DOPNUMBER", "ST_COND", "ST_NOTE", "ST_SUM_RUB", "ST_SUM_VALUT", "ST_CODVALUT", "ST_CREATE_USER", "ST_CORR_USER",
          "ST_DATE_CORR", "ST_DATE_CREATE"}},
        {"Этапы: tool bar", toolBarTexts(reg),
         {"Правка: Коррекция  / Удаление", "К организации", "К договору", "Найти", "Обновить",
          "Настройка: Только текст / Только рисунок / Текст и рисунок* / Настройка видимых колонок ...",
          "Печатать: Этап / Передать список этапов в Excel", "Помощь", "Выход"}},
        {"Этапы договора: columns", shownColumns(*grids[0]),
         {"ST_NUMBER", "ST_SD_VALUE", "ST_DATE_BEGIN", "ST_DATE_END", "ST_CODE", "ST_DESCR", "ST_COND", "ST_NOTE", "ST_SUM_RUB",
          "ST_SUM_VALUT", "ST_CODVALUT", "ST_CREATE_USER", "ST_CORR_USER", "ST_DATE_CORR", "ST_DATE_CREATE", "NAME_USER", "N_USER",
          "ST_ID", "DG_NUMBER", "DG_DOPNUMBER"}},
        {"Этапы договора: tool bar", toolBarTexts(w),
         {"Правка: Добавить этап ... / Коррекция этапа ... / Удаление этапа ... / Добавить оплату ... / Добавить событие ... / "
          "Изменить сумму этапа на сумму счетов",
          "Печатать: Этап(ы) / Оплату(ы) / Событие(я) / Товар(ы) / Передать список этапов в Excel", "Найти",
          "Настройка: Только текст / Только рисунок* / Текст и рисунок / Настройка видимых колонок ...", "Выход"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(c.shown, c.expected);
    }

    // "Найти" of the contract window searches the stages.
    QToolButton *find = nullptr;
    for (auto *b : w.findChildren<QToolButton *>())
        if (b->text() == "Найти")
            find = b;
    ASSERT_NE(find, nullptr);
    emit find->menu()->aboutToShow();
    QStringList fields;
    for (QAction *a : find->menu()->actions())
        fields << a->text();
    EXPECT_TRUE(fields.contains("< Описание >")) << fields.join(", ").toStdString();

    // The register's look is kept in its section.
    QToolButton *setup = nullptr;
    for (auto *b : reg.findChildren<QToolButton *>())
        if (b->text() == "Настройка")
            setup = b;
    ASSERT_NE(setup, nullptr);
    setup->menu()->actions().at(0)->trigger();
    EXPECT_EQ(reg.findChild<QToolBar *>()->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_P(ContractWindowsTest, TheStagesRegistersIdIsHiddenAtFirstAndKeptShownByTheUsersLayout)
{
    {
        TfStage reg(*session);
        EXPECT_FALSE(shownColumns(*reg.Grid()).contains("ST_ID"));
        reg.Register().Rows().fieldByName("ST_ID").setVisible(true);
        // A rebuild keeps what the user chose.
        reg.Register().Rebuild();
        EXPECT_TRUE(shownColumns(*reg.Grid()).contains("ST_ID"));
    }
    // Closed, the register kept his layout; opened again, it shows the id.
    TfStage again(*session);
    EXPECT_TRUE(shownColumns(*again.Grid()).contains("ST_ID"));
}

TEST_P(ContractWindowsTest, ThePaymentsGridShowsWhetherPaidAsAWord)
{
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    ASSERT_TRUE(w.Stages().locate(QStringLiteral("ST_ID"), stages[0]));
    QAbstractItemModel *model = w.PageGrid(0)->model();
    ASSERT_NE(model, nullptr);
    int paid = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (const mrl::data::Field *f = w.PageGrid(0)->fieldAt(c); f && f->name().compare("OP_ISOPL", Qt::CaseInsensitive) == 0)
            paid = c;
    ASSERT_GE(paid, 0);
    const struct {
        int row;
        const char *text;
    } rows[] = {{0, "Да"}, {1, "Нет"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        const QModelIndex cell = model->index(r.row, paid);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(r.text));
        EXPECT_FALSE(cell.data(Qt::CheckStateRole).isValid());
    }
    // Typed in place, the word is stored as the flag.
    ASSERT_TRUE(model->flags(model->index(1, paid)) & Qt::ItemIsEditable);
    ASSERT_TRUE(model->setData(model->index(1, paid), QStringLiteral("Да"), Qt::EditRole));
    if (w.Payments().state() != mrl::data::DataSetState::Browse)
        w.Payments().post();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_OPLATA WHERE OP_DESCR = 'Остаток' AND OP_ISOPL <> "
                     + QString(isPostgres() ? "false" : "0")),
              "1");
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
    EXPECT_EQ(told.value(0), "Удалить договор?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "1");
    answer = QMessageBox::Yes;
    w.DeleteCurrent();
    EXPECT_EQ(w.Register().Rows().recordCount(), 0);
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_DOGOVORS), (SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS), (SELECT COUNT(*) FROM CRM_STAGE)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheContractsRegisterPrintsTheContractAndCorrectsAtADoubleClick)
{
    FillDemoPrintForms(db());
    db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = 'B1'");
    tvrx::TIniStorage(session->Store(), QStringLiteral("Common")).WriteString(QStringLiteral("CurOrgName"), QStringLiteral("МЫ"));
    TfDogovors w(*session);
    EXPECT_EQ(toolBarTexts(w),
              QStringList({"Этапы", "Правка: Коррекция  / Удаление", "К организации", "Найти", "Обновить",
                           "Настройка: Только текст / Только рисунок / Текст и рисунок* / Настройка видимых колонок ...",
                           "Печатать: Договор / Передать список договоров в Excel", "Помощь", "Выход"}));
    EXPECT_EQ(shownColumns(*w.Grid()),
              QStringList({"DG_NAME_ORG", "DG_NUMBER", "DG_DOPNUMBER", "DG_TD_VALUE", "DG_SD_VALUE", "DG_DATE", "DG_CODE_KONTRACT",
                           "DG_DATE_BEGIN", "DG_DATE_END", "DG_DESCR", "DG_NOTE", "DG_SPECIAL_MARKS", "DG_REASON_PARTNER", "DG_REASON",
                           "DG_SUM_RUB", "DG_SUM_VALUT", "DG_CODVALUT", "DG_MYORG", "DG_PLAT", "DG_CREATE_USER", "DG_CORR_USER",
                           "DG_DATE_CREATE", "DG_DATE_CORR", "DL_PL_N_USER"}));

    // "Договор" chooses among the contract forms (none of their files is
    // there, so the message names the one taken) and puts the user's own
    // firm back.
    catchDialogs();
    onModal = [](QDialog &) { return int(QDialog::Accepted); };
    QAction *printItem = nullptr;
    for (auto *b : w.findChildren<QToolButton *>())
        if (b->text() == "Печатать" && b->menu())
            printItem = b->menu()->actions().value(0);
    ASSERT_NE(printItem, nullptr);
    told.clear();
    printItem->trigger();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("contract.docx")) << told[0].toStdString();
    EXPECT_EQ(tvrx::TIniStorage(session->Store(), QStringLiteral("Common")).ReadString(QStringLiteral("CurOrgName"), QString()), "МЫ");

    // A double click corrects the row's record in the register's editor,
    // and opens no contract window.
    TfStage stages(*session);
    const struct {
        const char *window;
        TfContractRegisterBase *reg;
        const char *editor;
    } clicks[] = {{"Договоры", &w, "Редактирование договора"}, {"Этапы", &stages, "Редактирование этапа договора"}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.window);
        int shown = 0;
        c.reg->OnShowContract = [&](int id) { shown = id; };
        dialogs.clear();
        onModal = {};
        emit c.reg->Grid()->doubleClicked(c.reg->Grid()->model()->index(0, 1));
        EXPECT_EQ(dialogs, QStringList{QString::fromUtf8(c.editor)});
        EXPECT_EQ(shown, 0);
    }

    // The grid's pop-up of each register.
    const struct {
        const char *window;
        TfContractRegisterBase *reg;
        QStringList items;
    } popups[] = {{"Договоры", &w, {"Упорядочить по полю", "Поиск по колонке", "Коррекция ", "Удаление"}},
                  {"Этапы", &stages, {"Упорядочить по полю", "Коррекция ", "Удаление"}}};
    for (const auto &p : popups) {
        SCOPED_TRACE(p.window);
        std::unique_ptr<QMenu> popup(p.reg->Grid()->buildContextMenu());
        QStringList items;
        for (QAction *a : popup->actions())
            if (!a->isSeparator())
                items << a->text();
        EXPECT_EQ(items, p.items);
    }

    // An empty register has nothing to print.
    db().exec("DELETE FROM CRM_DOGOVOR_LINKS");
    w.Register().Rebuild();
    told.clear();
    EXPECT_FALSE(w.PrintCurrent());
    EXPECT_EQ(told, QStringList{"Нечего печатать."});
}

TEST_P(ContractWindowsTest, TheStagesRegisterOpensTheContractAndDeletesAStageAtOnceTheContractWindowAfterTheQuestion)
{
    TfStage w(*session);
    EXPECT_EQ(column(w.Register().Rows(), "ST_CODE") + " / " + column(w.Register().Rows(), "N_USER"), "Э1 | Э1 | Э2 | Э2 / A1 | B1 | A1 | B1");
    EXPECT_TRUE(w.windowTitle().startsWith("Этапы")) << w.windowTitle().toStdString();
    int shown = 0;
    w.OnShowContract = [&](int id) { shown = id; };
    w.ShowContract();
    EXPECT_EQ(shown, dg);

    // The register asks nothing; the contract window asks, and No keeps the stage.
    TfDogovorDetail detail(*session);
    const auto detailDelete = [&] {
        ASSERT_TRUE(detail.LoadContract(dg));
        detail.DeleteStage();
    };
    const struct {
        const char *window;
        std::function<void()> remove;
        QMessageBox::StandardButton answer;
        QStringList asked;
        const char *left, *stages;
    } deletes[] = {
        {"Этапы, No", [&] { w.Register().Rows().first(); w.DeleteCurrent(); }, QMessageBox::No, {}, "Э2 | Э2", "1"},
        {"Этапы договора, No", detailDelete, QMessageBox::No, {"Удалить этап?"}, "Э2 | Э2", "1"},
        {"Этапы договора, Yes", detailDelete, QMessageBox::Yes, {"Удалить этап?"}, "", "0"},
    };
    for (const auto &d : deletes) {
        SCOPED_TRACE(d.window);
        told.clear();
        answer = d.answer;
        d.remove();
        EXPECT_EQ(told, d.asked);
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_STAGE"), d.stages);
        w.Register().Rebuild();
        EXPECT_EQ(column(w.Register().Rows(), "ST_CODE"), d.left);
    }
    // The stage went with its payments, events and goods.
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_OPLATA), (SELECT COUNT(*) FROM CRM_EVENTS), (SELECT COUNT(*) FROM CRM_TVR)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheContractsRegisterCorrectsItsCellsInPlaceAndAsksOnLeavingTheRow)
{
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    db().exec("INSERT INTO _KONTRCT (SIGNIFIC) VALUES ('К-2')");
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT) VALUES ('A1', 'Счёт-2')");
    TfDogovors w(*session);
    TQueryDogovors &rows = w.Register().Rows();
    ASSERT_NE(w.Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QWidget elsewhere;
    enum How { Leave, Close };
    const struct {
        const char *column, *value;
        How how;
        QMessageBox::StandardButton answer;
        const char *stored, *storedIn; // the column read back, "-" for NULL
        QStringList told;
    } edits[] = {
        {"DG_SD_VALUE", "Закрыт", Leave, QMessageBox::Yes, "Закрыт", "DG_SD_VALUE", {"Сохранить изменения?"}},
        {"DG_TD_VALUE", "Услуги", Close, QMessageBox::Yes, "Услуги", "DG_TD_VALUE", {"Сохранить изменения?"}},
        {"DG_CODE_KONTRACT", "К-2", Leave, QMessageBox::Yes, "К-2", "DG_CODE_KONTRACT", {"Сохранить изменения?"}},
        {"DG_CODVALUT", "USD", Close, QMessageBox::Yes, "USD", "DG_CODVALUT", {"Сохранить изменения?"}},
        {"DG_NOTE", "Срочно", Leave, QMessageBox::Yes, "Срочно", "DG_NOTE", {"Сохранить изменения?"}},
        {"DG_PLAT", "Счёт-2", Leave, QMessageBox::Yes, "Счёт-2", "DG_N_USERPLAT", {"Сохранить изменения?"}},
        // No gives the change up, leaving or closing.
        {"DG_NOTE", "Черновик", Leave, QMessageBox::No, "Срочно", "DG_NOTE", {"Сохранить изменения?"}},
        {"DG_SD_VALUE", "Действует", Close, QMessageBox::No, "Закрыт", "DG_SD_VALUE", {"Сохранить изменения?"}},
        // A value the directory lacks is refused by the contract's save.
        {"DG_SD_VALUE", "Нет такого", Leave, QMessageBox::Yes, "Закрыт", "DG_SD_VALUE",
         {"Сохранить изменения?", "Поле < Статус договора > должно содержать значение существующее в справочнике."}},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(std::string(e.column) + " " + e.value);
        ASSERT_TRUE(rows.locate(QStringLiteral("DL_PL_N_USER"), QStringLiteral("A1")));
        const QModelIndex cell =
            w.Grid()->model()->index(rows.currentRow(), w.Grid()->dataModel()->columnOf(&rows.fieldByName(QLatin1String(e.column))));
        ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
        emit w.Grid()->clicked(cell);
        ASSERT_TRUE(w.Grid()->model()->setData(cell, QString::fromUtf8(e.value), Qt::EditRole));
        told.clear();
        answer = e.answer;
        if (e.how == Leave)
            emit qApp->focusChanged(w.Grid(), &elsewhere);
        else
            w.close();
        EXPECT_EQ(told, e.told);
        EXPECT_EQ(rows.state(), mrl::data::DataSetState::Browse);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COALESCE(%1, '-') FROM CRM_DOGOVORS WHERE DG_ID = %2").arg(QLatin1String(e.storedIn)).arg(dg)),
                  QString::fromUtf8(e.stored));
        // Read back as the register shows it again, on both of its rows.
        w.Register().Rebuild();
        EXPECT_EQ(column(rows, e.column), QString::fromUtf8(e.stored) + " | " + QString::fromUtf8(e.stored));
    }
    // A stage typed in its register's grid waits for the question too.
    TfStage st(*session);
    TQueryStage &stageRows = st.Register().Rows();
    for (const auto &[typed, answered, stored] : {std::tuple{"Черновик", QMessageBox::No, "-"}, {"Срочно", QMessageBox::Yes, "Срочно"}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(stageRows.locate(QStringLiteral("ST_ID"), stages[0]));
        const QModelIndex cell =
            st.Grid()->model()->index(stageRows.currentRow(), st.Grid()->dataModel()->columnOf(&stageRows.fieldByName("ST_NOTE")));
        ASSERT_TRUE(st.Grid()->model()->setData(cell, QString::fromUtf8(typed), Qt::EditRole));
        told.clear();
        answer = answered;
        emit qApp->focusChanged(st.Grid(), &elsewhere);
        EXPECT_EQ(told, QStringList{"Сохранить изменения?"});
        EXPECT_EQ(rowsOf("SELECT COALESCE(ST_NOTE, '-') FROM CRM_STAGE WHERE ST_ID = " + QString::number(stages[0])), QString::fromUtf8(stored));
    }

    // The rows are not added to here, and who wrote it is not corrected.
    const QModelIndex creator = w.Grid()->model()->index(0, w.Grid()->dataModel()->columnOf(&rows.fieldByName("DG_CREATE_USER")));
    EXPECT_FALSE(creator.flags() & Qt::ItemIsEditable);
    EXPECT_THROW(rows.append(), mrl::Abort);
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "1");
}

TEST_P(ContractWindowsTest, TheRegistersPickListsHoldTheirDirectoriesAndTheClickedContractsPaymentDetails)
{
    for (const char *code : {"USD", "EUR"})
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, 'Валюта')", {{"c", QString::fromUtf8(code)}});
    for (const char *code : {"К-2", "К-1"})
        db().exec("INSERT INTO _KONTRCT (SIGNIFIC) VALUES (:c)", {{"c", QString::fromUtf8(code)}});
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE, SD_ORDER) VALUES ('Архив', 3)");
    for (const auto &[org, name] : {std::pair{"A1", "Счёт-2"}, {"A1", "Счёт-1"}, {"B1", "Касса"}})
        db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT) VALUES (:o, :n)", {{"o", QString::fromUtf8(org)}, {"n", QString::fromUtf8(name)}});
    const auto items = [](TfContractRegisterBase &w, const char *field) {
        return mrl::ui::FieldPickListDelegate::Of(w.Grid())->Items(QString::fromUtf8(field));
    };
    const struct {
        bool byOrder;
        const char *field;
        QStringList items;
    } lists[] = {
        {false, "DG_CODVALUT", {"", "EUR", "USD"}},
        {false, "DG_CODE_KONTRACT", {"", "К-1", "К-2"}},
        {false, "DG_SD_VALUE", {"Архив", "Действует", "Закрыт"}},
        {true, "DG_SD_VALUE", {"Действует", "Закрыт", "Архив"}}, // "bSortByOrder": the directory's own order
        {false, "DG_TD_VALUE", {"Поставка", "Услуги"}},
        {false, "ST_CODVALUT", {"", "EUR", "USD"}},
        {true, "ST_SD_VALUE", {"Действует", "Закрыт", "Архив"}},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(std::string(l.field) + (l.byOrder ? " by order" : ""));
        tvrx::TIniStorage(session->Store(), QStringLiteral("Common")).WriteBool(QStringLiteral("bSortByOrder"), l.byOrder);
        std::unique_ptr<TfContractRegisterBase> w;
        if (QString::fromUtf8(l.field).startsWith("DG_"))
            w = std::make_unique<TfDogovors>(*session);
        else
            w = std::make_unique<TfStage>(*session);
        EXPECT_EQ(items(*w, l.field), l.items);
    }

    // A click offers the payment details of the clicked contract's first
    // organisation, on each of its rows.
    srv::AddCrmContract(db(), {QStringLiteral("B1"), 103, QString(), QDate(2026, 2, 1)});
    TfDogovors w(*session);
    TQueryDogovors &rows = w.Register().Rows();
    EXPECT_EQ(column(rows, "DL_PL_N_USER"), "A1 | B1 | B1");
    const struct {
        int row;
        const char *partner;
        QStringList details;
    } clicks[] = {{1, "A1", {"", "Счёт-1", "Счёт-2"}}, {2, "B1", {"", "Касса"}}, {0, "A1", {"", "Счёт-1", "Счёт-2"}}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.row);
        rows.setCurrentRow(c.row);
        emit w.Grid()->clicked(w.Grid()->model()->index(c.row, 1));
        EXPECT_EQ(rows.PartnerCode, QString::fromUtf8(c.partner));
        EXPECT_EQ(items(w, "DG_PLAT"), c.details);
    }
}

TEST_P(ContractWindowsTest, TheContractsRegisterTakesTheOwnOrganisationAndThePaymentDetailOnlyFromTheirLists)
{
    for (const auto &[code, name] : {std::pair{"M1", "Наша фирма"}, {"M2", "Вторая фирма"}})
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, :me)",
                  {{"c", QString::fromUtf8(code)}, {"n", QString::fromUtf8(name)}, {"me", QStringLiteral("Я")}});
    for (const auto &[org, name] : {std::pair{"A1", "Счёт-1"}, {"B1", "Касса"}})
        db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT) VALUES (:o, :n)", {{"o", QString::fromUtf8(org)}, {"n", QString::fromUtf8(name)}});
    srv::AddCrmContract(db(), {QStringLiteral("B1"), 103, QString(), QDate(2026, 2, 1)});
    TfDogovors w(*session);
    TQueryDogovors &rows = w.Register().Rows();
    const auto items = [&](const char *field) { return mrl::ui::FieldPickListDelegate::Of(w.Grid())->Items(QString::fromUtf8(field)); };
    ASSERT_EQ(column(rows, "DL_PL_N_USER"), "A1 | B1 | B1");
    // Offered at once, and for the row reached by the keys, without a click.
    rows.first();
    EXPECT_EQ(items("DG_MYORG"), QStringList({"", "Вторая фирма", "Наша фирма"}));
    EXPECT_EQ(items("DG_PLAT"), QStringList({"", "Счёт-1"}));
    rows.setCurrentRow(2);
    EXPECT_EQ(items("DG_PLAT"), QStringList({"", "Касса"}));

    QWidget elsewhere;
    const QString notListed = QStringLiteral("Значения «%1» нет в списке поля «%2».");
    const struct {
        const char *column, *typed;
        const char *myOrg, *plat; // stored afterwards, "-" for NULL
        QStringList told;
    } edits[] = {
        {"DG_MYORG", "Наша фирма", "M1", "-", {"Сохранить изменения?"}},
        {"DG_MYORG", "Вторая фирма", "M2", "-", {"Сохранить изменения?"}},
        // An outside organisation is not an own one; the row, put into
        // editing by the cell, still asks.
        {"DG_MYORG", "Фирма B1", "M2", "-", {notListed.arg("Фирма B1", "Моя организация"), "Сохранить изменения?"}},
        {"DG_MYORG", "", "-", "-", {"Сохранить изменения?"}},
        {"DG_PLAT", "Счёт-1", "-", "Счёт-1", {"Сохранить изменения?"}},
        // Another organisation's payment detail is not this contract's.
        {"DG_PLAT", "Касса", "-", "Счёт-1", {notListed.arg("Касса", "Доп.плат.реквизит"), "Сохранить изменения?"}},
        {"DG_PLAT", "", "-", "-", {"Сохранить изменения?"}},
    };
    answer = QMessageBox::Yes;
    for (const auto &e : edits) {
        SCOPED_TRACE(std::string(e.column) + " " + e.typed);
        ASSERT_TRUE(rows.locate(QStringLiteral("DG_ID"), dg));
        const QModelIndex cell =
            w.Grid()->model()->index(rows.currentRow(), w.Grid()->dataModel()->columnOf(&rows.fieldByName(QLatin1String(e.column))));
        ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
        told.clear();
        w.Grid()->model()->setData(cell, QString::fromUtf8(e.typed), Qt::EditRole);
        emit qApp->focusChanged(w.Grid(), &elsewhere);
        EXPECT_EQ(told, e.told);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COALESCE(DG_MYORG_N_USER, '-'), COALESCE(DG_N_USERPLAT, '-') FROM CRM_DOGOVORS WHERE DG_ID = %1")
                             .arg(dg)),
                  QString::fromUtf8(e.myOrg) + u' ' + QString::fromUtf8(e.plat));
    }
}

TEST_P(ContractWindowsTest, ARowBeingEditedKeepsItsPickListsOpenWithoutTheQuestionWhichComesOnceOnLeaving)
{
    TfDogovors w(*session);
    TQueryDogovors &rows = w.Register().Rows();
    QWidget elsewhere;
    // A cell's pick list drops down in a pop-up window of the grid's editor.
    auto *editor = new QWidget(w.Grid()->viewport());
    auto *dropDown = new QWidget(editor, Qt::Popup);
    // A refused cell's message box over the window.
    QWidget box;
    box.setWindowModality(Qt::ApplicationModal);
    const struct {
        const char *name;
        QWidget *to;
        bool boxTakesFocus; // the question's box takes the focus from the grid again
        QStringList told;
        const char *note, *stored;
    } moves[] = {
        {"to its drop-down", dropDown, false, {}, "Срочно", "-"},
        {"to a message box", &box, false, {}, "Срочно", "-"},
        {"out of the grid", &elsewhere, true, {"Сохранить изменения?"}, "", "Срочно"},
    };
    ASSERT_TRUE(rows.locate(QStringLiteral("DG_ID"), dg));
    const QModelIndex cell = w.Grid()->model()->index(rows.currentRow(), w.Grid()->dataModel()->columnOf(&rows.fieldByName("DG_NOTE")));
    ASSERT_TRUE(w.Grid()->model()->setData(cell, QStringLiteral("Срочно"), Qt::EditRole));
    for (const auto &m : moves) {
        SCOPED_TRACE(m.name);
        told.clear();
        answerFor = [&](const tvrx::TMessageRequest &) {
            if (m.boxTakesFocus)
                emit qApp->focusChanged(editor, &elsewhere);
            return QMessageBox::Yes;
        };
        emit qApp->focusChanged(editor, m.to);
        EXPECT_EQ(told, m.told);
        EXPECT_EQ(rows.state() == mrl::data::DataSetState::Edit ? rows.fieldByName("DG_NOTE").asString() : QString(), QString::fromUtf8(m.note));
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COALESCE(DG_NOTE, '-') FROM CRM_DOGOVORS WHERE DG_ID = %1").arg(dg)), QString::fromUtf8(m.stored));
    }
    answerFor = {};
}

TEST_P(ContractWindowsTest, AContractMovedInTheRegistersGridIsNumberedByTheServerInItsNewScope)
{
    // The counters are the procedure server's to write.
    if (isPostgres() && params().procedureServer.isEmpty())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    for (const auto &[code, name] : {std::pair{"M1", "Наша фирма"}, {"M2", "Вторая фирма"}})
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, :me)",
                  {{"c", QString::fromUtf8(code)}, {"n", QString::fromUtf8(name)}, {"me", QStringLiteral("Я")}});
    const int later = srv::AddCrmContract(db(), {QStringLiteral("B1"), 7, QStringLiteral("X"), QDate(2027, 1, 5)});
    db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = 'M1'");
    db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_DG_NUMBER, DS_DG_DOPNUMBER) VALUES (1, 101, '')");
    TfDogovors w(*session);
    TQueryDogovors &rows = w.Register().Rows();
    QWidget elsewhere;
    const struct {
        const char *name;
        bool byOwn;
        const char *column;
        QVariant typed;
        bool takenMeanwhile; // another workstation saves 8 X before the post
        const char *shown, *stored;
    } cases[] = {
        {"another year", true, "DG_DATE", QDate(2027, 3, 1), false, "8/X", "8 X"},
        {"another year, its number taken meanwhile", true, "DG_DATE", QDate(2027, 3, 1), true, "8/X", "9 X"},
        {"the same year", true, "DG_DATE", QDate(2026, 12, 31), false, "101/", "101"},
        {"another own organisation", true, "DG_MYORG", QStringLiteral("Вторая фирма"), false, "1/", "1"},
        {"numbering off", false, "DG_DATE", QDate(2027, 3, 1), false, "101/", "101"},
    };
    answer = QMessageBox::Yes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("UPDATE CRM_DOGOVORS SET DG_NUMBER = 101, DG_DOPNUMBER = '', DG_DATE = :d, DG_MYORG_N_USER = 'M1' WHERE DG_ID = :id",
                  {{"d", QDate(2026, 1, 10)}, {"id", dg}});
        db().exec("DELETE FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID NOT IN (:a, :b)", {{"a", dg}, {"b", later}});
        db().exec("DELETE FROM CRM_DOGOVORS WHERE DG_ID NOT IN (:a, :b)", {{"a", dg}, {"b", later}});
        db().exec("UPDATE CRM_DOGOVOR_SCLDOC SET DS_DG_NUMBER = 101, DS_DG_DOPNUMBER = ''");
        db().exec("DELETE FROM MRL_COUNTERS");
        // The option is read as the edit begins, the window staying open.
        tvrx::TIniStorage(session->Store(), QStringLiteral("TfOrganiz")).WriteBool(QStringLiteral("nInsertDogovorGenNumberMyOrg"), c.byOwn);
        w.Register().Rebuild();
        ASSERT_TRUE(rows.locate(QStringLiteral("DG_ID"), dg));
        const QModelIndex cell =
            w.Grid()->model()->index(rows.currentRow(), w.Grid()->dataModel()->columnOf(&rows.fieldByName(QLatin1String(c.column))));
        told.clear();
        ASSERT_TRUE(w.Grid()->model()->setData(cell, c.typed, Qt::EditRole)) << told.join(u'\n').toStdString();
        EXPECT_EQ(rows.fieldByName("DG_NUMBER").asString() + u'/' + rows.fieldByName("DG_DOPNUMBER").asString(), QString::fromUtf8(c.shown));
        if (c.takenMeanwhile)
            db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = 'M1' WHERE DG_ID = :id",
                      {{"id", srv::AddCrmContract(db(), {QStringLiteral("B1"), 8, QStringLiteral("X"), QDate(2027, 2, 1)})}});
        emit qApp->focusChanged(w.Grid(), &elsewhere);
        EXPECT_EQ(told, QStringList{"Сохранить изменения?"});
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS WHERE DG_ID = %1").arg(dg)).trimmed(),
                  QString::fromUtf8(c.stored));
        // The warehouse documents follow the contract's new pair.
        EXPECT_EQ(rowsOf("SELECT DS_DG_NUMBER, DS_DG_DOPNUMBER FROM CRM_DOGOVOR_SCLDOC").trimmed(), QString::fromUtf8(c.stored));
    }
}

TEST_P(ContractWindowsTest, TheRegistersAreCaptionedWithTheirBlanksBeforeTheFilters)
{
    TfStage stages(*session);
    TfDogovors contracts(*session);
    const struct {
        QWidget *window;
        const char *title;
    } cases[] = {{&stages, "Этапы  "}, {&contracts, "Договоры "}};
    for (const auto &c : cases)
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.title));
}

TEST_P(ContractWindowsTest, TheStageGridsOfAContractAndOfAllContractsTitleTheNumberAndTheStatusShort)
{
    const auto titles = [](mrl::data::DataSet &rows) {
        return rows.fieldByName(QStringLiteral("ST_NUMBER")).displayLabel() + " / "
            + rows.fieldByName(QStringLiteral("ST_SD_VALUE")).displayLabel();
    };
    TfStage reg(*session);
    EXPECT_EQ(titles(reg.Register().Rows()), "Номер / Статус");
    // Reopened, they keep them.
    reg.Register().Rebuild();
    EXPECT_EQ(titles(reg.Register().Rows()), "Номер / Статус");
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    EXPECT_EQ(titles(w.Stages()), "Номер / Статус");
}

TEST_P(ContractWindowsTest, TheStagesRegisterSortsByTheChosenColumnAndCorrectsAStageInItsGrid)
{
    TfStage w(*session);
    TQueryStage &rows = w.Register().Rows();
    const auto menuItem = [&](const char *column, const QString &caption) {
        w.Grid()->setSelectedField(&rows.fieldByName(QLatin1String(column)));
        std::unique_ptr<QMenu> menu(w.Grid()->buildContextMenu());
        for (QAction *a : menu->actions())
            if (a->text() == caption) {
                const QString state = a->isEnabled() ? (a->isChecked() ? "checked" : "on") : "off";
                a->trigger();
                return state;
            }
        return QStringLiteral("missing");
    };
    const struct {
        const char *column, *state, *descr;
        bool desc;
    } sorts[] = {
        {"ST_DESCR", "on", "Этап 1 | Этап 1 | Этап 2 | Этап 2", false},
        {"ST_DESCR", "checked", "Этап 2 | Этап 2 | Этап 1 | Этап 1", true}, // the same column turns the order round
        {"ST_CODE", "on", "Этап 1 | Этап 1 | Этап 2 | Этап 2", false},
    };
    for (const auto &t : sorts) {
        SCOPED_TRACE(t.column);
        EXPECT_EQ(menuItem(t.column, QStringLiteral("Упорядочить по полю")), QString::fromUtf8(t.state));
        EXPECT_EQ(column(rows, "ST_DESCR"), QString::fromUtf8(t.descr));
        EXPECT_EQ(w.Register().Descending(), t.desc);
    }

    // Only the stage's own columns are corrected; leaving with a change asks.
    EXPECT_TRUE(rows.fieldByName("DG_NUMBER").isReadOnly());
    EXPECT_TRUE(rows.fieldByName("ST_CREATE_USER").isReadOnly());
    EXPECT_FALSE(rows.fieldByName("ST_NOTE").isReadOnly());
    const struct {
        QMessageBox::StandardButton answer;
        const char *note, *stored;
    } edits[] = {
        {QMessageBox::No, "Черновик", "-"},
        {QMessageBox::Yes, "Срочно", "Срочно"},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.note);
        ASSERT_TRUE(rows.locate(QStringLiteral("ST_ID"), stages[0]));
        rows.edit();
        rows.fieldByName("ST_NOTE").setValue(QString::fromUtf8(e.note));
        told.clear();
        answer = e.answer;
        w.close();
        EXPECT_EQ(told, QStringList{"Сохранить изменения?"});
        EXPECT_EQ(rows.state(), mrl::data::DataSetState::Browse);
        EXPECT_EQ(rowsOf("SELECT COALESCE(ST_NOTE, '-') FROM CRM_STAGE WHERE ST_ID = " + QString::number(stages[0])), QString::fromUtf8(e.stored));
    }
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
    EXPECT_EQ(told.value(0), "Удалить договор?");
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
        ASSERT_TRUE(e->Save()) << told.join(u'\n').toStdString();
        EXPECT_EQ(e->result(), QDialog::Accepted);
        EXPECT_TRUE(page->Contracts().JustInserted());
        EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER, DG_MYORG_N_USER FROM CRM_DOGOVORS WHERE DG_NUMBER NOT IN (101, 5)").simplified(),
                  QString::fromUtf8(c.stored).trimmed());
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS L JOIN CRM_DOGOVORS D ON D.DG_ID = L.DL_DG_ID"
                         " WHERE L.DL_PL_N_USER = 'A1' AND D.DG_NUMBER NOT IN (101, 5)"),
                  "1");
    }
}

TEST_P(ContractEditorTest, AStoredContractMovedInTheEditorFollowsTheNumberingOptionOfTheMomentInEitherWindow)
{
    if (isPostgres() && params().procedureServer.isEmpty())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    TfDogovors reg(*session);
    const struct {
        const char *name;
        bool byOwn;
        TQueryDogovors *rows;
        const char *shown, *stored;
    } cases[] = {
        {"organisations page", true, &page->Contracts(), "6/М", "6 М M1"},
        {"register", true, &reg.Register().Rows(), "6/М", "6 М M1"},
        {"register, numbering off", false, &reg.Register().Rows(), "101/", "101 M1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("UPDATE CRM_DOGOVORS SET DG_NUMBER = 101, DG_DOPNUMBER = '', DG_MYORG_N_USER = NULL WHERE DG_ID = :id", {{"id", dg}});
        db().exec("DELETE FROM MRL_COUNTERS");
        tvrx::TIniStorage(session->Store(), QStringLiteral("TfOrganiz")).WriteBool(QStringLiteral("nInsertDogovorGenNumberMyOrg"), c.byOwn);
        page->SetOrganization(QStringLiteral("A1"));
        reg.Register().Rebuild();
        ASSERT_TRUE(c.rows->locate(QStringLiteral("DG_ID"), dg));
        TfDogovorEdit e(*session, *c.rows);
        e.cbMyOrg->setCurrentIndex(e.cbMyOrg->findData(QStringLiteral("M1")));
        EXPECT_EQ(e.Edit("DG_NUMBER")->text() + u'/' + e.Edit("DG_DOPNUMBER")->text(), QString::fromUtf8(c.shown));
        ASSERT_TRUE(e.Save()) << told.join(u'\n').toStdString();
        EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER, DG_MYORG_N_USER FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", dg}}).simplified(),
                  QString::fromUtf8(c.stored));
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
        told.clear();
        auto e = startNew();
        type(*e, "DG_NUMBER", QString::fromUtf8(c.number));
        type(*e, "DG_DESCR", QStringLiteral("Поставка"));
        EXPECT_FALSE(e->Save());
        EXPECT_EQ(told.value(0), c.message);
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
    EXPECT_EQ(told.value(0), "Карточка организации занята.");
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
        told.clear();
        answer = c.answer;
        auto e = startNew();
        type(*e, "DG_NUMBER", QStringLiteral("500"));
        e->show();
        if (c.close)
            e->close();
        else
            e->DontSave();
        EXPECT_EQ(told.value(0), c.close ? "Сохранить изменения?" : "");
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
        ASSERT_TRUE(e.Save()) << told.join(u'\n').toStdString();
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
        ASSERT_TRUE(e.Save()) << told.join(u'\n').toStdString();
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

TEST_P(ContractEditorTest, TheMachineryIsWrittenWithTheContractOnlyWhenShownAndOnlyWhenItSaves)
{
    srv::FillDemoCrmMachinery(db());
    const QString links = QStringLiteral("SELECT ID_TEH FROM TOVR_PROP_LINK WHERE TableLink = 'DOGOVORS' AND ID_V = '%1' ORDER BY TPL_ID").arg(dg);
    const auto technique = [&](bool on) {
        tvrx::TIniStorage(session->Store(), QStringLiteral("INTERFACE")).WriteBool(QStringLiteral("Technique"), on);
    };
    ASSERT_TRUE(page->Contracts().locate(QStringLiteral("DG_ID"), dg));
    technique(true);
    {
        // Given up after a refused post, the machinery is not written by the next save either.
        TfDogovorEdit e(*session, page->Contracts());
        e.AddTechnique(QStringLiteral("ТРАКТОР-?-ТР-002"));
        type(e, "DG_NUMBER", QStringLiteral("5"));
        type(e, "DG_DOPNUMBER", QStringLiteral("М"));
        EXPECT_FALSE(e.Save());
        e.DontSave();
    }
    {
        TfDogovorEdit e(*session, page->Contracts());
        type(e, "DG_DESCR", QStringLiteral("без техники"));
        ASSERT_TRUE(e.Save()) << told.join(u'\n').toStdString();
    }
    EXPECT_EQ(rowsOf(links), "");
    {
        TfDogovorEdit e(*session, page->Contracts());
        EXPECT_FALSE(e.pTechnique->isHidden());
        e.AddTechnique(QStringLiteral("ТРАКТОР-?-ТР-002"));
        e.AddTechnique(QStringLiteral("ПОГРУЗЧИК-?-ПГ-001"));
        EXPECT_EQ(e.lvTechnique->topLevelItem(0)->text(1), "ПГ-001") << "the newest at the top";
        // A refused post writes no machinery either.
        type(e, "DG_NUMBER", QStringLiteral("5"));
        type(e, "DG_DOPNUMBER", QStringLiteral("М"));
        EXPECT_FALSE(e.Save());
        EXPECT_EQ(rowsOf(links), "");
        type(e, "DG_NUMBER", QStringLiteral("101"));
        type(e, "DG_DOPNUMBER", QString());
        ASSERT_TRUE(e.Save()) << told.join(u'\n').toStdString();
    }
    EXPECT_EQ(rowsOf(links), "ПОГРУЗЧИК | ТРАКТОР");
    {
        TfDogovorEdit e(*session, page->Contracts());
        // Read back, each one goes to the top again.
        ASSERT_EQ(e.lvTechnique->topLevelItemCount(), 2);
        EXPECT_EQ(e.lvTechnique->topLevelItem(0)->text(0), "ТРАКТОР");
        e.lvTechnique->setCurrentItem(e.lvTechnique->topLevelItem(0));
        e.RemoveTechnique();
        ASSERT_TRUE(e.Save());
    }
    EXPECT_EQ(rowsOf(links), "ПОГРУЗЧИК");
    // Hidden, the machinery stays as it is.
    technique(false);
    {
        TfDogovorEdit e(*session, page->Contracts());
        EXPECT_TRUE(e.pTechnique->isHidden());
        type(e, "DG_DESCR", QStringLiteral("без техники"));
        ASSERT_TRUE(e.Save());
    }
    EXPECT_EQ(rowsOf(links), "ПОГРУЗЧИК");
}

TEST_P(ContractEditorTest, AStoredFileIsSavedToDiskAndANewOneIsNotYet)
{
    QFile file(dir.filePath(QStringLiteral("смета.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("итого 100");
    file.close();
    ASSERT_TRUE(page->Contracts().locate(QStringLiteral("DG_ID"), dg));
    {
        TfDogovorEdit e(*session, page->Contracts());
        e.AddAttachment(file.fileName(), QStringLiteral("Смета"));
        e.lvFiles->setCurrentItem(e.lvFiles->topLevelItem(0));
        told.clear();
        e.SaveFileToDisk();
        EXPECT_EQ(told, QStringList{"Файл ещё не был сохранён в базе."});
        ASSERT_TRUE(e.Save());
    }
    TfDogovorEdit e(*session, page->Contracts());
    e.lvFiles->setCurrentItem(e.lvFiles->topLevelItem(0));
    const QString target = dir.filePath(QStringLiteral("копия.txt"));
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
        if (auto *chooser = qobject_cast<QFileDialog *>(&d)) {
            chooser->selectFile(target);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    told.clear();
    e.SaveFileToDisk();
    tvrx::SetModalRunner(runner);
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << told.join(u'\n').toStdString();
    EXPECT_EQ(copy.readAll(), "итого 100");
}

TEST_P(ContractEditorTest, TheFirstStageOfANewContractGetsItsPlannedContactWhenTheOptionIsOn)
{
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('RUB', 'Рубль')");
    QStringList opened;
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
        opened << d.windowTitle();
        if (auto *editor = qobject_cast<TfDogovorEdit *>(&d)) {
            type(*editor, "DG_NUMBER", QStringLiteral("700"));
            return editor->Save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    });
    for (const bool contact : {false, true}) {
        SCOPED_TRACE(contact);
        const char *stages = "(SELECT S.ST_ID FROM CRM_STAGE S JOIN CRM_DOGOVORS D ON D.DG_ID = S.ST_DG_ID WHERE D.DG_NUMBER = 700)";
        db().exec(QStringLiteral("DELETE FROM CRM_CONTACTS WHERE CN_ST_ID IN %1").arg(QLatin1String(stages)));
        db().exec(QStringLiteral("DELETE FROM CRM_STAGE WHERE ST_ID IN %1").arg(QLatin1String(stages)));
        drop("DG_NUMBER = 700");
        page->Option = [&](const QString &key) {
            return key == QLatin1String("nInsertDogovor") || (contact && key == QLatin1String("nInsertContactAfterStage"));
        };
        opened.clear();
        page->AddContract();
        const QString stage = rowsOf("SELECT S.ST_ID FROM CRM_STAGE S JOIN CRM_DOGOVORS D ON D.DG_ID = S.ST_DG_ID WHERE D.DG_NUMBER = 700");
        ASSERT_FALSE(stage.isEmpty());
        EXPECT_EQ(opened, contact ? QStringList({"Редактирование договора", "Редактирование планируемого контакта [A1]"})
                                  : QStringList({"Редактирование договора"}));
    }
    tvrx::SetModalRunner(runner);
}

TEST_P(ContractEditorTest, AContractFromTheCardTakesItsNumbersControlDateAndName)
{
    QList<QStringList> shown;
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
        if (auto *editor = qobject_cast<TfDogovorEdit *>(&d)) {
            shown << QStringList{editor->Edit("DG_NUMBER")->text(), editor->Edit("DG_DOPNUMBER")->text(), editor->Edit("DG_DESCR")->text(),
                                 editor->DateEdit("DG_DATE_END")->date().toString(Qt::ISODate)};
            editor->DontSave();
        }
        return int(QDialog::Rejected);
    });
    page->AddContractFromCard({12.6, QStringLiteral("К"), QDate(2026, 9, 30), QStringLiteral("Фирма A1")});
    page->AddContractFromCard({QVariant(), QString(), QDate(), QStringLiteral("Фирма A1")});
    tvrx::SetModalRunner(runner);
    const QString yearEnd = QDate(QDate::currentDate().year(), 12, 31).toString(Qt::ISODate);
    EXPECT_EQ(shown, (QList<QStringList>{{"13", "К", "Фирма A1", "2026-09-30"}, {"", "", "Фирма A1", yearEnd}}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "2") << "nothing saved";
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

// The stage, payment and event editors from the contract window, the
// jumps between payments and events and to a stage of another contract,
// and the stage sum from the warehouse documents.
class StageEditorsTest : public ContractWindowsTest {
protected:
    void SetUp() override
    {
        ContractWindowsTest::SetUp();
        event = db().scalar("SELECT EV_ID FROM CRM_EVENTS").toInt();
        db().exec("UPDATE CRM_OPLATA SET OP_DATE = :d", {{"d", QDate(2026, 1, 10)}});
        previousRunner = tvrx::SetModalRunner([this](QDialog &d) {
            dialogs << d.objectName();
            if (d.objectName() == "TfEventGetForOplata")
                return pickEvent ? int(QDialog::Accepted) : int(QDialog::Rejected);
            if (fill)
                fill(d);
            return d.result();
        });
    }
    void TearDown() override
    {
        tvrx::SetModalRunner(previousRunner);
        ContractWindowsTest::TearDown();
    }
    template <class T>
    static T *control(QDialog &d, const char *column)
    {
        return qobject_cast<T *>(static_cast<TRowEditDialog &>(d).Control(QLatin1String(column)));
    }
    QString payments()
    {
        return rowsOf("SELECT OP_DESCR, CAST(OP_SUM_RUB AS INTEGER), CASE WHEN OP_ISOPL THEN 1 ELSE 0 END, OP_WHOPAYER, COALESCE(OP_EV_ID, 0)"
                      " FROM CRM_OPLATA ORDER BY OP_ID");
    }
    int event = 0;
    bool pickEvent = true;
    std::function<void(QDialog &)> fill;
    QStringList dialogs;
    tvrx::TModalRunner previousRunner;
};

TEST_P(StageEditorsTest, APaymentIsEnteredTiedToAnEventAndUntiedThroughItsEditor)
{
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    w.Stages().first();
    fill = [&](QDialog &d) {
        auto &e = static_cast<TfOplataEdit &>(d);
        EXPECT_EQ(e.windowTitle(), "Редактирование оплаты");
        control<QLineEdit>(d, "OP_DESCR")->setText(QStringLiteral("Доплата"));
        control<QLineEdit>(d, "OP_SUM_RUB")->setText(QStringLiteral("250"));
        control<QComboBox>(d, "OP_ISOPL")->setCurrentText(QStringLiteral("Да"));
        for (QRadioButton *r : control<QGroupBox>(d, "OP_WHOPAYER")->findChildren<QRadioButton *>())
            r->setChecked(r->text() == "Мы");
        e.LinkEvent();
        EXPECT_EQ(e.EventText->text(), "Отгрузка");
        EXPECT_TRUE(e.Save()) << told.join(u'\n').toStdString();
    };
    w.AddRow(0);
    EXPECT_EQ(dialogs, QStringList({"TfOplataEdit", "TfEventGetForOplata"})) << told.join(u'\n').toStdString();
    EXPECT_EQ(payments(), QStringLiteral("Аванс 500 1 0 0 | Остаток 1000 0 1 0 | Доплата 250 1 1 %1").arg(event));
    EXPECT_EQ(column(w.Payments(), "OP_DESCR"), "Аванс | Остаток | Доплата");
    EXPECT_EQ(rowsOf("SELECT OP_CREATE_US_ID FROM CRM_OPLATA WHERE OP_DESCR = 'Доплата'"), QString::number(session->UserId()));

    // Untied, the payment stores no event.
    ASSERT_TRUE(w.Payments().locate(QStringLiteral("OP_DESCR"), QStringLiteral("Доплата")));
    fill = [&](QDialog &d) {
        auto &e = static_cast<TfOplataEdit &>(d);
        EXPECT_EQ(e.EventText->text(), "Отгрузка");
        e.UnlinkEvent();
        EXPECT_TRUE(e.Save());
    };
    w.EditRow(0);
    EXPECT_EQ(payments(), "Аванс 500 1 0 0 | Остаток 1000 0 1 0 | Доплата 250 1 1 0");

    // A stage without events says so and ties nothing.
    w.Stages().last();
    fill = [&](QDialog &d) {
        static_cast<TfOplataEdit &>(d).LinkEvent();
        static_cast<TfOplataEdit &>(d).DontSave();
    };
    w.AddRow(0);
    EXPECT_TRUE(told.contains("У текущего этапа нет событий"));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_OPLATA"), "3");

    // Closing the editor with a change asks; "Нет" drops the new row.
    w.Stages().first();
    fill = [&](QDialog &d) {
        control<QLineEdit>(d, "OP_DESCR")->setText(QStringLiteral("Черновик"));
        d.close();
    };
    answer = QMessageBox::No;
    told.clear();
    w.AddRow(0);
    EXPECT_EQ(told, QStringList{"Сохранить изменения?"});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_OPLATA"), "3");
    EXPECT_EQ(w.Payments().state(), mrl::data::DataSetState::Browse);
}

TEST_P(StageEditorsTest, PaymentsAndEventsJumpToEachOtherAndAnEventDeletedLeavesItsPayment)
{
    db().exec("UPDATE CRM_OPLATA SET OP_EV_ID = :e WHERE OP_DESCR = 'Остаток'", {{"e", event}});
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    w.Stages().first();
    w.Payments().first();
    EXPECT_FALSE(w.GoToPaymentEvent()); // "Аванс" belongs to no event
    EXPECT_EQ(w.Pages()->currentIndex(), 0);
    w.Payments().last();
    EXPECT_TRUE(w.GoToPaymentEvent());
    EXPECT_EQ(w.Pages()->currentIndex(), 1);
    EXPECT_EQ(w.Events().fieldByName("EV_ID").asInteger(), event);
    EXPECT_TRUE(w.GoToEventPayment());
    EXPECT_EQ(w.Pages()->currentIndex(), 0);
    EXPECT_EQ(w.Payments().fieldByName("OP_DESCR").asString(), "Остаток");

    // A title click orders the page by its column.
    db().exec("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_DESCR, OP_SUM_RUB, OP_DATE) VALUES (:s, 'Залог', 5000, :d)",
              {{"s", stages[0]}, {"d", QDate(2026, 1, 5)}});
    w.LoadContract(dg);
    EXPECT_EQ(w.StatusText(), "Оплаты сортировка по полю <Дата>");
    EXPECT_EQ(column(w.Payments(), "OP_DESCR"), "Залог | Аванс | Остаток");
    int sumColumn = 0;
    while (w.PageGrid(0)->fieldAt(sumColumn)->name().compare("OP_SUM_RUB", Qt::CaseInsensitive) != 0)
        ++sumColumn;
    emit w.PageGrid(0)->horizontalHeader()->sectionClicked(sumColumn);
    EXPECT_EQ(column(w.Payments(), "OP_DESCR"), "Аванс | Остаток | Залог");
    EXPECT_EQ(w.StatusText(), "Оплаты сортировка по полю <Сумма(руб)>");
    db().exec("DELETE FROM CRM_OPLATA WHERE OP_DESCR = 'Залог'");
    w.LoadContract(dg);

    answer = QMessageBox::Yes;
    w.Payments().last();
    w.DeleteRow(1);
    EXPECT_EQ(told.value(0), "Удалить событие?");
    EXPECT_EQ(column(w.Events(), "EV_DESCR"), "");
    EXPECT_EQ(payments(), "Аванс 500 1 0 0 | Остаток 1000 0 1 0");
    w.Payments().last();
    EXPECT_FALSE(w.GoToPaymentEvent());
}

TEST_P(StageEditorsTest, AJumpIsRefusedWhileAPaymentIsEditedAndThenShowsTheOtherContractsStage)
{
    const int other = srv::AddCrmContract(db(), {QStringLiteral("B1"), 7, QString(), QDate(2026, 2, 1)});
    const int stage = srv::AddCrmStage(db(), other, 1, QStringLiteral("Ж1"), QStringLiteral("Чужой этап"));
    db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR) VALUES (:s, 'Первое')", {{"s", stage}});
    db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR) VALUES (:s, 'Второе')", {{"s", stage}});
    const int second = db().scalar("SELECT EV_ID FROM CRM_EVENTS WHERE EV_DESCR = 'Второе'").toInt();
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    w.Stages().first();
    w.Payments().first();
    w.Payments().edit();
    w.Payments().fieldByName("OP_DESCR").setValue(QStringLiteral("Правка"));
    EXPECT_FALSE(w.GoToStage({other, stage, 1, second}));
    EXPECT_EQ(told.value(0), "Для перехода необходимо выйти из режима коррекции в окне этапов договора.");
    EXPECT_EQ(w.HeaderText("DG_NUMBER"), "101");
    EXPECT_EQ(w.Payments().fieldByName("OP_DESCR").asString(), "Правка");
    w.Payments().cancel();

    EXPECT_TRUE(w.GoToStage({other, stage, 1, second}));
    EXPECT_EQ(w.HeaderText("DG_NUMBER"), "7");
    EXPECT_EQ(w.Stages().fieldByName("ST_ID").asInteger(), stage);
    EXPECT_EQ(w.Pages()->currentIndex(), 1);
    EXPECT_EQ(w.Events().fieldByName("EV_ID").asInteger(), second);
    // Page -1 selects the stage only.
    EXPECT_FALSE(w.GoToStage({dg, stages[1], -1, 0}));
    EXPECT_EQ(w.Stages().fieldByName("ST_ID").asInteger(), stages[1]);

    // The stages register jumps through the session.
    TContractStageRef jumped;
    session->GoToContractStageProc = [&](const TContractStageRef &ref) { jumped = ref; };
    TfStage reg(*session);
    ASSERT_TRUE(reg.Register().Rows().locate(QStringLiteral("ST_ID"), stage));
    reg.GoToContract();
    EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(jumped.contractId).arg(jumped.stageId).arg(jumped.page),
              QStringLiteral("%1 %2 -1").arg(other).arg(stage));
    session->GoToContractStageProc = {};
}

TEST_P(StageEditorsTest, TheStageEditorAddsAStageAndSavesAttachmentsAloneButNotOneRemovedAgain)
{
    QTemporaryDir files;
    QFile plan(files.path() + QStringLiteral("/план.txt"));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("plan");
    plan.close();
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    // With the option on, the new stage's first planned contact is offered.
    tvrx::TIniStorage(session->Store(), QStringLiteral("TfOrganiz")).WriteBool(QStringLiteral("nInsertContactAfterStage"), true);
    QString planned;
    const QString contactsBefore = rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS");
    fill = [&](QDialog &d) {
        if (auto *contact = qobject_cast<TfContactsEdit *>(&d)) {
            planned = contact->Rows().fieldByName("CN_PL_N_USER").asString() + " " + contact->Rows().fieldByName("CN_ST_ID").asString();
            return;
        }
        EXPECT_EQ(d.windowTitle(), "Редактирование этапа договора");
        control<QLineEdit>(d, "ST_DESCR")->setText(QStringLiteral("Монтаж"));
        control<QComboBox>(d, "ST_CODE")->setCurrentText(QStringLiteral("Э3"));
        EXPECT_TRUE(static_cast<TfStageEdit &>(d).Save()) << told.join(u'\n').toStdString();
    };
    w.AddStage();
    const int added = db().scalar("SELECT MAX(ST_ID) FROM CRM_STAGE").toInt();
    EXPECT_EQ(dialogs, QStringList({"TfStageEdit", "TfContactsEdit"}));
    EXPECT_EQ(planned, QStringLiteral("A1 %1").arg(added));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACTS"), contactsBefore); // closed unsaved
    // An edit of a stored stage offers none.
    EXPECT_EQ(rowsOf("SELECT ST_DG_ID, ST_CODE, ST_DESCR FROM CRM_STAGE ORDER BY ST_ID DESC").section(" | ", 0, 0),
              QStringLiteral("%1 Э3 Монтаж").arg(dg));
    // Ordered by the first column, the number: the new stage has none yet.
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Монтаж | Этап 1 | Этап 2");
    const QString stageFiles = QStringLiteral("SELECT SF_DESCR, SF_FILENAME FROM CRM_STAGE_FILES ORDER BY SF_ID");
    const QString stageRow = QStringLiteral("SELECT ST_DESCR, ST_CODE FROM CRM_STAGE WHERE ST_ID = %1").arg(stages[0]);
    ASSERT_TRUE(w.Stages().locate(QStringLiteral("ST_ID"), stages[0]));
    fill = [&](QDialog &d) {
        auto &e = static_cast<TfStageEdit &>(d);
        e.AddAttachment(plan.fileName(), QStringLiteral("План"));
        EXPECT_TRUE(e.Save());
    };
    w.EditStage();
    EXPECT_EQ(rowsOf(stageFiles), "План план.txt");
    EXPECT_EQ(rowsOf(stageRow), "Этап 1 Э1");
    EXPECT_EQ(dialogs.count("TfContactsEdit"), 1);
    // Added and removed in one dialog: nothing more is stored.
    fill = [&](QDialog &d) {
        auto &e = static_cast<TfStageEdit &>(d);
        e.AddAttachment(plan.fileName(), QStringLiteral("Копия"));
        e.lvFiles->setCurrentItem(e.lvFiles->topLevelItem(1));
        e.RemoveAttachment();
        EXPECT_TRUE(e.Save());
    };
    w.EditStage();
    EXPECT_EQ(rowsOf(stageFiles), "План план.txt");

    // A stage the user may not correct keeps its attachments as they are.
    TfStageEdit viewer(*session, w.Stages(), false);
    viewer.AddAttachment(plan.fileName(), QStringLiteral("Чужое"));
    EXPECT_EQ(viewer.lvFiles->topLevelItemCount(), 1);
    EXPECT_TRUE(told.contains("Вам запрещена коррекция записей других пользователей."));
    viewer.DontSave();
}

TEST_P(StageEditorsTest, MovingAColumnToTheFrontOrdersTheStagesByIt)
{
    db().exec("UPDATE CRM_STAGE SET ST_DESCR = 'Я' WHERE ST_ID = :s", {{"s", stages[0]}});
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Я | Этап 2");
    mrl::ui::DataGrid *grid = w.findChild<mrl::ui::DataGrid *>(QStringLiteral("gStage"));
    ASSERT_TRUE(grid);
    int descr = 0;
    while (grid->fieldAt(descr)->name().compare("ST_DESCR", Qt::CaseInsensitive) != 0)
        ++descr;
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(descr), 0);
    EXPECT_EQ(w.StageOrder(), "ST_DESCR");
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Этап 2 | Я");
}

TEST_P(StageEditorsTest, TheStageSumFromBillsNeedsALinkedDocument)
{
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    w.Stages().first();
    const QString sums = QStringLiteral("SELECT COALESCE(CAST(ST_SUM_RUB AS INTEGER), -1) FROM CRM_STAGE WHERE ST_ID = %1").arg(stages[0]);
    const QString before = rowsOf(sums);
    w.StageSumFromBills(); // answered "Нет"
    EXPECT_EQ(told, QStringList{"Изменить суммы этапа на рублевую и валютную сумму документов этого этапа из склада?"});
    answer = QMessageBox::Yes;
    w.StageSumFromBills();
    EXPECT_EQ(told.value(2), "Нет счетов по этом этапу. Действие не выполнено");
    EXPECT_EQ(rowsOf(sums), before);
    const QDateTime made(QDate(2026, 3, 1), QTime(10, 0));
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, CREATEDATE, FAMILY, SUM_POR, SUM_VALUT, VOZVRAT_PR)"
              " VALUES (901, 'С', :c, 'tester', 700, 7, :f)",
              {{"c", made}, {"f", false}});
    db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER, DS_ST_ID) VALUES (1, :c, 'tester', 101, :s)",
              {{"c", made}, {"s", stages[0]}});
    w.StageSumFromBills();
    EXPECT_EQ(rowsOf(sums), "700");
    EXPECT_EQ(w.Stages().fieldByName("ST_ID").asInteger(), stages[0]);

    // The contract's sum becomes that of its stages, an empty one counting nothing.
    db().exec("UPDATE CRM_STAGE SET ST_SUM_RUB = NULL, ST_SUM_VALUT = 3 WHERE ST_ID = :s", {{"s", stages[1]}});
    ASSERT_TRUE(w.LoadContract(dg));
    w.ContractSumFromStages();
    EXPECT_EQ(rowsOf("SELECT CAST(DG_SUM_RUB AS INTEGER), CAST(DG_SUM_VALUT AS INTEGER) FROM CRM_DOGOVORS WHERE DG_ID = :d", {{"d", dg}}),
              "700 10");
    EXPECT_EQ(w.HeaderText("DG_SUM_RUB").remove(QRegularExpression(QStringLiteral("[^0-9]"))).left(3), "700");
}

TEST_P(StageEditorsTest, AnOverdueEndIsPaintedInTheContractsRegisters)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        QVariant end;
        bool overdue;
    } cases[] = {
        {QVariant(), false}, {QDateTime(), false}, {now.addDays(-1), true}, {now.addSecs(3600), false}, {QDate(2020, 1, 1), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsContractOverdue(c.end, now), c.overdue) << c.end.toString().toStdString();

    db().exec("UPDATE CRM_DOGOVORS SET DG_DATE_END = :d", {{"d", QDate(2020, 1, 1)}});
    TfDogovors reg(*session);
    const auto styleOf = [&](const char *name, bool selected) {
        int col = 0;
        while (col < reg.Grid()->model()->columnCount() && reg.Grid()->fieldAt(col)->name().compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            ++col;
        return reg.Grid()->cellStyle(reg.Grid()->model()->index(0, col), selected);
    };
    ASSERT_TRUE(styleOf("DG_DATE_END", false).has_value());
    EXPECT_EQ(styleOf("DG_DATE_END", false)->background, QColor(Qt::red));
    EXPECT_EQ(styleOf("DG_DATE_END", true)->background, QColor(Qt::darkMagenta));
    EXPECT_FALSE(styleOf("DG_NUMBER", false).has_value());
    db().exec("UPDATE CRM_DOGOVORS SET DG_DATE_END = :d", {{"d", now.date().addYears(1)}});
    reg.Register().Rebuild();
    EXPECT_FALSE(styleOf("DG_DATE_END", false).has_value());
}

TEST_P(StageEditorsTest, TheStagePickerHandsAStageToTheOpenContactEditorOfItsOrganisationOnly)
{
    db().exec("UPDATE CRM_DOGOVORS SET DG_DOPNUMBER = 'А', DG_DATE = :d WHERE DG_ID = :g", {{"d", QDate(2026, 1, 10)}, {"g", dg}});
    db().exec("UPDATE CRM_STAGE SET ST_DATE_BEGIN = :b, ST_DATE_END = :e, ST_SD_VALUE = 'Открыт'", {{"b", QDate(2026, 2, 1)}, {"e", QDate(2026, 3, 31)}});
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DESCR, CN_HISTORY) VALUES ('A1', 'Звонок', :f)", {{"f", false}});
    const int contact = db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS").toInt();
    TQueryContacts rows(db(), session->Rights(), TContactDefaults::Load(db(), session->Store()), SingleContactSql(contact));
    rows.open();
    {
        TfContactsEdit editor(*session, rows, true);
        TfmStageUtil *picker = ShowStagePicker(*session, QStringLiteral("A1"), &editor);
        EXPECT_EQ(picker->windowTitle(), "Выбор этапа договора");
        EXPECT_EQ(column(picker->Contracts(), "DG_NUMBER"), "101");
        picker->Stages().last();
        // The number runs into the additional number without a blank.
        EXPECT_EQ(picker->StageLine(), "Статус №2 Дата начала:01.02.2026 Дата окончания:31.03.2026 Статус этапа - Открыт Договора № 101А от 10.01.2026");
        EXPECT_TRUE(picker->Choose());
        EXPECT_EQ(rows.fieldByName("CN_ST_ID").asInteger(), stages[1]);
        EXPECT_EQ(TfmStageUtil::Instance(), nullptr);
        // The same contract seen from its other organisation: this editor takes nothing.
        picker = ShowStagePicker(*session, QStringLiteral("B1"), &editor);
        picker->Stages().first();
        EXPECT_FALSE(picker->Choose());
        EXPECT_EQ(rows.fieldByName("CN_ST_ID").asInteger(), stages[1]);
    }
    // No editor open: the choice goes nowhere.
    TfmStageUtil *picker = ShowStagePicker(*session, QStringLiteral("A1"));
    EXPECT_FALSE(picker->Choose());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(StageEditorsTest, TheGoodsEditorCorrectsARowWithItsSumsAndTheSearchFindsARowByItsField)
{
    srv::AddCrmGoods(db(), stages[0], srv::EnsureCrmProduct(db(), "Б-2", "Шуруп", 4), 5, 4, false);
    SetCrmPicker(TCrmPick::Currency, [](TCrmSession &, QString &value, QWidget *) {
        value = QStringLiteral("USD");
        return true;
    });
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    w.Stages().first();
    ASSERT_TRUE(w.Goods().locate(QStringLiteral("PR_ARTICUL"), QStringLiteral("А-1")));
    fill = [&](QDialog &d) {
        auto &e = static_cast<TfTovarEdit &>(d);
        EXPECT_EQ(e.windowTitle(), "Редактирование товара");
        EXPECT_EQ(control<QLabel>(d, "PR_NAME")->text() + "/" + control<QLabel>(d, "TV_IS_ARRIVAL")->text(), "Гвоздь/Да");
        // Leaving the quantity shows the sum of the discounted price (9.5).
        auto *quantity = control<QLineEdit>(d, "TV_KOLVO");
        quantity->setText(QStringLiteral("4"));
        emit quantity->editingFinished();
        EXPECT_EQ(control<QLineEdit>(d, "TV_SUM_RUB")->text(), "38");
        e.PickCurrency();
        EXPECT_EQ(control<QLineEdit>(d, "TV_CODVALUT")->text(), "USD");
        control<QLineEdit>(d, "TV_DESCR")->setText(QStringLiteral("Оцинкованный"));
        EXPECT_TRUE(e.Save()) << told.join(u'\n').toStdString();
    };
    w.EditGoods();
    SetCrmPicker(TCrmPick::Currency, {});
    EXPECT_EQ(dialogs, QStringList{"TfTovarEdit"});
    EXPECT_EQ(rowsOf("SELECT P.PR_ARTICUL, CAST(T.TV_KOLVO AS INTEGER), CAST(T.TV_SUM_RUB AS INTEGER), T.TV_CODVALUT, T.TV_DESCR, T.TV_CORR_US_ID"
                     " FROM CRM_TVR T JOIN CRM_PRODUCT P ON P.PR_ID = T.TV_PR_ID WHERE P.PR_ARTICUL = 'А-1'"),
              QStringLiteral("А-1 4 38 USD Оцинкованный %1").arg(session->UserId()));
    EXPECT_EQ(w.Goods().fieldByName("PR_ARTICUL").asString(), "А-1") << "the row corrected stays current";

    // Closed with a change and "Нет": nothing stored, the row not left open.
    fill = [&](QDialog &d) {
        control<QLineEdit>(d, "TV_KOLVO")->setText(QStringLiteral("99"));
        d.close();
    };
    told.clear();
    answer = QMessageBox::No;
    w.EditGoods();
    EXPECT_EQ(told, QStringList{"Сохранить изменения?"});
    EXPECT_EQ(rowsOf("SELECT CAST(MAX(TV_KOLVO) AS INTEGER) FROM CRM_TVR"), "5");
    EXPECT_EQ(w.Goods().state(), mrl::data::DataSetState::Browse);

    // "Искать в поле": the first visible field, then the one chosen.
    tvrx::TFieldQuickSearch *find = w.GoodsSearch();
    EXPECT_EQ(find->Field()->currentText(), "Артикул");
    const struct {
        const char *field, *text, *answer, *current;
    } searches[] = {
        {"Артикул", "Б", "Найдено", "Шуруп"},
        {"Название", "ГВ", "Найдено", "Гвоздь"},
        {"Название", "ЯБ", "Не найдено", "Гвоздь"},
        {"Название", "", "", "Гвоздь"},
    };
    for (const auto &q : searches) {
        SCOPED_TRACE(q.text);
        find->Field()->setCurrentText(QString::fromUtf8(q.field));
        find->Text()->setText(QString::fromUtf8(q.text));
        EXPECT_EQ(find->Answer()->text(), QString::fromUtf8(q.answer));
        EXPECT_EQ(w.Goods().fieldByName("PR_NAME").asString(), QString::fromUtf8(q.current));
    }
}

TEST_P(StageEditorsTest, OurCatalogueIntakeShowsTheCatalogueGreysWhatTheStageHoldsAndTakesItsPicks)
{
    int shown = 0;
    tvrx::SetCatalogWindowShower([&] { ++shown; });
    const int nail = db().scalar("SELECT PR_ID FROM CRM_PRODUCT WHERE PR_ARTICUL = 'А-1'").toInt();
    const int saw = srv::EnsureCrmProduct(db(), "П-3", "Пила", 700);
    {
        TfDogovorDetail w(*session);
        ASSERT_TRUE(w.LoadContract(dg));
        w.Stages().first();
        TContractGoodsTools &tools = *w.GoodsTools();
        tools.StartOurCatalog();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(tools.OurPanel()->text(), "ПРИЁМ ИЗ НАШЕГО КАТАЛОГА ТОВАРОВ");
        EXPECT_TRUE(tvrx::CatalogPickMarked(nail));
        EXPECT_FALSE(tvrx::CatalogPickMarked(saw));
        tvrx::GetDataRegistration().Notify(std::make_unique<tvrx::TOurTvrExchange>(saw, QStringLiteral("П-3"), QStringLiteral("Пила"),
                                                                                   mrl::Fixed4::fromUnits(7000000), false, QString(),
                                                                                   mrl::Fixed4(), 0, 0));
        EXPECT_EQ(column(w.Goods(), "PR_NAME"), "Гвоздь | Пила");
        EXPECT_TRUE(tvrx::CatalogPickMarked(saw)) << "the product just taken is greyed";
        tools.StopOurCatalog();
        EXPECT_FALSE(tvrx::HasCatalogPickHandler());
        EXPECT_EQ(tools.OurPanel()->text(), "");
        tools.StartOurCatalog();
        EXPECT_TRUE(tvrx::HasCatalogPickHandler());
    }
    // Closing the window ends the intake.
    EXPECT_FALSE(tvrx::HasCatalogPickHandler());
    tvrx::GetDataRegistration().Notify(std::make_unique<tvrx::TOurTvrExchange>(nail, QStringLiteral("А-1"), QStringLiteral("Гвоздь"),
                                                                               mrl::Fixed4(), false, QString(), mrl::Fixed4(), 0, 0));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TVR"), "2");
    tvrx::SetCatalogWindowShower({});
}

TEST_P(StageEditorsTest, TheSuppliersCatalogueIntakeShowsWhereTheProgramHasThatCatalogueAndTakesItsPicksAsArrivals)
{
    const auto items = [](TContractGoodsTools &tools) {
        QStringList shown;
        for (QAction *a : tools.findChildren<QAction *>())
            if (a->text().contains(QStringLiteral("каталога товаров поставщиков")) && a->isVisible())
                shown << a->text();
        shown.sort();
        return shown.join(u'|');
    };
    {
        TfDogovorDetail w(*session);
        ASSERT_TRUE(w.LoadContract(dg));
        EXPECT_EQ(items(*w.GoodsTools()), QString()) << "no suppliers' catalogue in this program";
    }
    int shown = 0;
    tvrx::SetSupplierCatalogWindowShower([&] { ++shown; });
    const auto restore = qScopeGuard([] { tvrx::SetSupplierCatalogWindowShower({}); });
    const int saw = srv::EnsureCrmProduct(db(), "П-3", "Пила", 700);
    const auto pick = [&] {
        tvrx::GetDataRegistration().Notify(
            std::make_unique<tvrx::TFTovarSelection>(QStringLiteral("П-3"), QString(), mrl::Fixed4::fromUnits(6500000), saw, QStringLiteral("Пила")));
    };
    {
        TfDogovorDetail w(*session);
        ASSERT_TRUE(w.LoadContract(dg));
        w.Stages().first();
        TContractGoodsTools &tools = *w.GoodsTools();
        EXPECT_EQ(items(tools), QStringLiteral("Закончить приём из каталога товаров поставщиков|Начать приём из каталога товаров поставщиков"));
        tools.StartSupplierCatalog();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(tools.SupplierPanel()->text(), "ПРИЁМ ИЗ КАТАЛОГА ТОВАРОВ ПОСТАВЩИКОВ");
        EXPECT_EQ(tools.OurPanel()->text(), "");
        pick();
        EXPECT_EQ(column(w.Goods(), "PR_NAME"), "Гвоздь | Пила");
        const auto taken = [&](const char *column) {
            return db().scalar(QStringLiteral("SELECT %1 FROM CRM_TVR WHERE TV_PR_ID = :p").arg(QLatin1String(column)), {{"p", saw}});
        };
        EXPECT_TRUE(taken("TV_IS_ARRIVAL").toBool()) << "an arrival";
        EXPECT_EQ(taken("TV_KOLVO").toDouble(), 1.0);
        EXPECT_EQ(taken("TV_PRICE_RUB").toDouble(), 650.0) << "the supplier's price";
        tools.StopSupplierCatalog();
        EXPECT_EQ(tools.SupplierPanel()->text(), "");
        pick();
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TVR WHERE TV_PR_ID = :p", {{"p", saw}}), "1") << "ended: nothing taken";
        tools.StartSupplierCatalog();
    }
    // Closing the window ends the intake.
    pick();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TVR WHERE TV_PR_ID = :p", {{"p", saw}}), "1");
}

TEST_P(StageEditorsTest, ThePrintItemsTakeTheirPagesRowWithItsFormsAndPutTheUsersOwnFirmBack)
{
    FillDemoPrintForms(db());
    db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = 'B1'");
    tvrx::TIniStorage(session->Store(), QStringLiteral("Common")).WriteString(QStringLiteral("CurOrgName"), QStringLiteral("МЫ"));
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    w.Stages().first();
    TfStage stages(*session);
    // No template is there: the message names the form the item chose.
    const struct {
        TContractPrint item;
        int page;
        const char *said; // the file of the form, or the words shown
    } prints[] = {
        {TContractPrint::Stage, 0, "stage.docx"},
        {TContractPrint::Payment, 0, "payment.docx"},
        {TContractPrint::Payment, 1, "Нечего печатать."}, // the events page is shown
        {TContractPrint::Event, 1, "payment.docx"},       // events print with the payments' forms
        {TContractPrint::Goods, 2, "goods.docx"},
        {TContractPrint::Goods, 0, "Нечего печатать."},
    };
    for (const auto &p : prints) {
        SCOPED_TRACE(p.said);
        w.Pages()->setCurrentIndex(p.page);
        told.clear();
        EXPECT_FALSE(w.Print(p.item));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(p.said))) << told[0].toStdString();
        EXPECT_EQ(tvrx::TIniStorage(session->Store(), QStringLiteral("Common")).ReadString(QStringLiteral("CurOrgName"), QString()), "МЫ");
    }
    // The stages register prints its current stage the same way.
    told.clear();
    EXPECT_FALSE(stages.PrintCurrent());
    EXPECT_TRUE(told.value(0).contains("stage.docx")) << told.value(0).toStdString();
    // A contract without stages has nothing to print.
    const int empty = srv::AddCrmContract(db(), {QStringLiteral("A1"), 102, QString(), QDate(2026, 1, 11)});
    ASSERT_TRUE(w.LoadContract(empty));
    told.clear();
    EXPECT_FALSE(w.Print(TContractPrint::Stage));
    EXPECT_EQ(told, QStringList{"Нечего печатать."});
}

MAREL_DB_ENGINES(StageEditorsTest);

} // namespace
} // namespace crm
