// The viewer as a user drives it: an address typed and run, a packet table
// shown and edited, a server query saved as DBF, a table picked from the
// server objects, and the question on closing.

#include "tvrx_cs/exchange/FileViewer.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/office/DbfTable.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace tvrx::test {
namespace {

using mrl::office::DbfType;

// Drives a TFrmView on a packet folder holding a four-row DBF table and on a database with two
// warehouses. An address put into Urls and run by Execute picks the source; the outcome is read
// from the panels, the Model and the files, reopened with DbfReader. Dialogs and messages go to a
// replaced modal runner and responder, so m_modal and m_answer must be set before the action that
// needs them.
class FileViewerWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp comes back here as a normal return, so it is checked before the
        // database is used.
        if (IsSkipped())
            return;
        InitDatabasePool(2, db());
        Config().clientFolder = m_client.path();
        insertWarehouse(QStringLiteral("Основной склад"));
        insertWarehouse(QStringLiteral("Склад №2"));
        // The closing slash matters: file names are appended to this path as they are.
        m_packet = m_dir.path() + QStringLiteral("/packet/");
        QDir().mkpath(m_packet);
        // The order of these fields gives the column numbers used below and in the tests: 0 is the
        // code, 1 the name, 2 the price, 3 the stock and 4 the date.
        mrl::office::DbfWriter goods(m_packet + "EXP_ARTC.dbf", {{"COD_ARTIC", DbfType::Character, 20},
                                                                 {"NAME_ARTIC", DbfType::Character, 60},
                                                                 {"CENA_ARTIC", DbfType::Numeric, 12, 2},
                                                                 {"KON_KOLCH", DbfType::Numeric, 12, 3},
                                                                 {"DATE1", DbfType::Date, 8}});
        const struct {
            const char *code, *name;
            double price, stock;
        } rows[] = {{"00101", "Гвозди строительные 100 мм", 120.5, 40},
                    {"00102", "Шурупы по дереву 4x40", 85, 125.5},
                    {"00103", "Саморезы кровельные", 230.75, 12},
                    {"00104", "Дюбель-гвоздь 6x60", 95.2, 300}};
        for (const auto &r : rows) {
            goods.setText(0, QString::fromUtf8(r.code));
            goods.setText(1, QString::fromUtf8(r.name));
            goods.setNumber(2, r.price);
            goods.setNumber(3, r.stock);
            goods.setDate(4, QDate(2026, 12, 18));
            goods.appendRow();
        }
        goods.close();
        // With no m_modal set, a dialog is answered as cancelled, so an unexpected one does not
        // block the run.
        m_previousModal = SetModalRunner([this](QDialog &d) { return m_modal ? m_modal(d) : int(QDialog::Rejected); });
        // The answer is looked up when the question comes, so a test can change m_answer between
        // two questions. Messages of other kinds get Ok.
        m_previousMessage = SetMessageResponder([this](const TMessageRequest &r) {
            m_messages << r.text;
            return r.kind == TMsgKind::Confirmation ? m_answer : QMessageBox::Ok;
        });
        RegisterFileViewer();
    }
    void TearDown() override
    {
        // The window goes first, while the pool and the replaced responder are still in place.
        // Deleting it directly does not go through close(), so no question is asked; if a test has
        // already closed it, the pointer is null and delete does nothing.
        delete m_view.data();
        SetModalRunner(m_previousModal);
        SetMessageResponder(m_previousMessage);
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    // Opens the window on first use, and opens another if the last one was deleted. A test that
    // checks whether the window still exists must therefore look at m_view, not call this.
    TFrmView &view()
    {
        if (!m_view)
            m_view = ShowFileViewer(m_packet);
        return *m_view;
    }
    void run(const QString &address)
    {
        view().Urls->setEditText(address);
        view().Execute();
    }
    // Trimmed because DBF character fields are padded with blanks to their full width.
    QString cell(int row, int column) { return view().Model->index(row, column).data().toString().trimmed(); }

    QTemporaryDir m_dir, m_client;
    QString m_packet;
    QPointer<TFrmView> m_view;
    std::function<int(QDialog &)> m_modal;
    TModalRunner m_previousModal;
    TMessageResponder m_previousMessage;
    QStringList m_messages;
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
};

TEST_P(FileViewerWindowTest, APacketTableOpensEditsAndAnswersQueries)
{
    run(m_packet + "EXP_ARTC.dbf");
    EXPECT_EQ(view().Panel0->text(), "таблица парадокс");
    EXPECT_TRUE(view().Panel1->text().endsWith("Модиф.")) << view().Panel1->text().toStdString();
    EXPECT_EQ(view().Model->rowCount(), 4);
    EXPECT_EQ(cell(0, 4), "18.12.2026 00:00:00.000");
    EXPECT_FALSE(view().action("сохранить")->isEnabled());
    // The tests run once per engine; limiting the picture to SQLite keeps the other runs from
    // writing the same file.
    if (const char *shots = std::getenv("MAREL_SHOT_DIR"); shots && GetParam() == mrl::db::Engine::SQLite) {
        view().resize(900, 360);
        view().Grid->selectRow(1);
        view().grab().save(QString::fromLocal8Bit(shots) + "/file-viewer.png");
    }

    EXPECT_TRUE(view().Model->setData(view().Model->index(1, 2), "90.00", Qt::EditRole));
    // The file is read while the viewer still has the table open, so the edit must have been
    // written at once. Two next() calls bring the reader to the second record, which is the
    // model's row 1.
    mrl::office::DbfReader back(m_packet + "EXP_ARTC.dbf");
    back.next();
    back.next();
    EXPECT_EQ(back.number(2), 90.0);

    run("pdx.select cod_artic, cena_artic from exp_artc where cena_artic > 100");
    EXPECT_EQ(view().Panel0->text(), "sql парадокс");
    EXPECT_TRUE(view().Panel1->text().endsWith("НЕ модиф."));
    // Of the prices 120.5, 90 (just changed from 85), 230.75 and 95.2, two are above 100.
    EXPECT_EQ(view().Model->rowCount(), 2);
    EXPECT_FALSE(view().Model->flags(view().Model->index(0, 0)) & Qt::ItemIsEditable);
}

// "Текстовое поле" follows the grid's current cell; its edit reaches the
// file when the cell changes, and a server result's cell stays read-only.
TEST_P(FileViewerWindowTest, TheTextFieldEditsTheCurrentCell)
{
    run(m_packet + "EXP_ARTC.dbf");
    view().Grid->setCurrentIndex(view().Model->index(1, 1));
    view().ToggleTextField();
    QPlainTextEdit *text = view().textField();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText().trimmed(), "Шурупы по дереву 4x40");
    EXPECT_FALSE(text->isReadOnly());
    text->setPlainText("Шурупы по металлу");
    // Moving to another cell posts the text typed for row 1 and then loads row 2 into the field.
    view().Grid->setCurrentIndex(view().Model->index(2, 1));
    EXPECT_EQ(text->toPlainText().trimmed(), "Саморезы кровельные");
    EXPECT_EQ(cell(1, 1), "Шурупы по металлу");
    text->setPlainText("Саморезы по металлу");
    view().ToggleTextField(); // closing keeps the edit too
    EXPECT_FALSE(view().textField());
    mrl::office::DbfReader back(m_packet + "EXP_ARTC.dbf");
    QStringList names;
    while (back.next())
        names << back.text(1).trimmed();
    EXPECT_EQ(names, QStringList({"Гвозди строительные 100 мм", "Шурупы по металлу", "Саморезы по металлу", "Дюбель-гвоздь 6x60"}));

    run("sql.select NAME_SCLAD from SCLAD_R order by NAME_SCLAD");
    view().Grid->setCurrentIndex(view().Model->index(0, 0));
    view().ToggleTextField();
    EXPECT_TRUE(view().textField()->isReadOnly());
    EXPECT_EQ(view().textField()->toPlainText(), "Основной склад");
    // Its own close button closes it as the second press does.
    view().textField()->window()->close();
    EXPECT_FALSE(view().textField());
    view().ToggleTextField();
    EXPECT_TRUE(view().textField());
}

TEST_P(FileViewerWindowTest, AServerQueryIsSavedAndAServerTableIsPicked)
{
    run("sql.select NAME_SCLAD from SCLAD_R order by NAME_SCLAD");
    EXPECT_EQ(view().Panel0->text(), "sql сервер");
    EXPECT_EQ(cell(1, 0), "Склад №2");
    ASSERT_TRUE(view().action("сохранить")->isEnabled());
    const QString saved = m_dir.path() + "/sclad.dbf";
    // Stands in for the user in the save dialog: the cast relies on that dialog being a
    // QFileDialog, and Accepted acts as the press of its button.
    m_modal = [&](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(saved);
        return int(QDialog::Accepted);
    };
    view().action("сохранить")->trigger();
    mrl::office::DbfReader back(saved);
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.text(0).trimmed(), "Основной склад");

    m_modal = [](QDialog &d) {
        // A cast to a reference throws if some other dialog is opened, so a wrong dialog cannot
        // pass unnoticed.
        auto &schema = dynamic_cast<TFrmSchema &>(d);
        QTreeWidgetItem *root = schema.Tree->topLevelItem(0);
        schema.Tree->expandItem(root);
        schema.Tree->setCurrentItem(root);
        schema.choose(); // the root chooses nothing
        // Rejected is also the result a QDialog starts with, so this shows that choose() did not
        // accept the dialog.
        EXPECT_EQ(schema.result(), QDialog::Rejected);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).compare("SCLAD_R", Qt::CaseInsensitive) == 0) {
                schema.Tree->expandItem(root->child(i));
                schema.Tree->setCurrentItem(root->child(i)->child(0)); // a column: its table
                EXPECT_TRUE(schema.Status->text().startsWith("колонка ")) << schema.Status->text().toStdString();
            }
        schema.choose();
        // The dialog is not really executed here, so its own result is handed back as the runner's
        // answer.
        return schema.result();
    };
    view().action("объекты сервера")->trigger();
    // Compared in upper case, as the table was looked up without regard to case: the engines may
    // report its name differently.
    EXPECT_EQ(view().Urls->currentText().toUpper(), ".SCLAD_R");
    EXPECT_EQ(view().Panel0->text(), "таблица сервера");
    EXPECT_EQ(view().Model->rowCount(), 2);
}

TEST_P(FileViewerWindowTest, BadAddressesAreShownAndClosingAsks)
{
    // A deletion, a missing table and a missing file: each must give exactly one message, and the
    // two warehouses must survive the first.
    for (const char *address : {"sql.delete from SCLAD_R", "dbo.NO_SUCH", "/nowhere/x.dbf"}) {
        view().Urls->setEditText(QString::fromUtf8(address));
        emit view().Urls->lineEdit()->returnPressed(); // Enter in the address line
    }
    EXPECT_EQ(m_messages.size(), 3) << m_messages.join(" | ").toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), 2);

    m_answer = QMessageBox::No;
    view().close();
    // Answering No must leave the window alive; view() would hide a failure here by opening a new
    // one.
    ASSERT_TRUE(m_view);
    EXPECT_EQ(m_messages.last(), "Закрыть окно?");
    m_answer = QMessageBox::Yes;
    view().close();
    // No event loop runs in the test, so the deferred deletion of the closed window is carried out
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_view);
    // The addresses run are kept for the next time.
    EXPECT_TRUE(LoadViewerHistory().urls.contains("dbo.NO_SUCH"));
    EXPECT_EQ(LoadViewerHistory().initialDir, m_packet);
}

TEST_P(FileViewerWindowTest, TheMenuCommandOpensTheViewer)
{
    RunMenuOperation("ShowFileViewer", {nullptr, nullptr, {m_packet}});
    // The command opens the window without view(), so m_view stays null and TearDown would not
    // delete it; it has to be found among the top-level widgets. The windows are collected first
    // because deleting one changes that set.
    QList<QPointer<TFrmView>> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TFrmView *>(w))
            shown << v;
    EXPECT_EQ(shown.size(), 1);
    for (const QPointer<TFrmView> &v : shown)
        delete v.data(); // its own top-level children (the address list's popup) go with it
}

MAREL_DB_ENGINES(FileViewerWindowTest);

} // namespace
} // namespace tvrx::test
