// The DBF exchange window as a user works it: pages and captions by kind,
// the folder asked for, a payment table taken in from the documents page
// with its protocol kept beside it, Paradox refused.

#include "tvrx_cs/exchange/TransferDbf.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/ConfigType.h"
#include "client/ClientSession.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/office/DbfTable.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

using mrl::office::DbfType;

// Builds the exchange window directly, sets its controls as a user would and calls Run, then
// checks the protocol memo, the database, the files in a temporary folder and the messages shown.
// SetUp prepares one warehouse, partners 00001 and 00007 and a message responder that agrees to
// confirmations. The write helpers put small DBF tables into m_dir for the imports. Session-wide
// state such as the configuration, the rights question and the filter is changed by some tests, so
// it has to be set before the step that reads it.
class TransferDbfWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        InitDatabasePool(2, db());
        Config().clientFolder = m_client.path();
        const int warehouse = insertWarehouse(QStringLiteral("Основной склад"));
        Config().allWarehouses = false;
        Config().warehouseIds = {QString::number(warehouse)};
        Config().warehouseNames = {QStringLiteral("Основной склад")};
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('00001', 'Моя фирма', 'Я'),"
                  " ('00007', 'Покупатель', 'К')");
        // Confirmations get Yes, so an import goes on past its opening question, and everything
        // else gets Ok. Each text is recorded in the order shown, which the tests rely on when
        // they look at the first or the last message.
        m_previous = SetMessageResponder([this](const TMessageRequest &r) {
            m_messages << r.text;
            return r.kind == TMsgKind::Confirmation ? QMessageBox::Yes : QMessageBox::Ok;
        });
        RegisterTransferDbf();
    }
    void TearDown() override
    {
        SetMessageResponder(m_previous);
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    // EXP_ARTC of one article, n7 "Новинка".
    void writeNewArticle()
    {
        // The file has only a code and a name and no stock column, so the stock of an article
        // taken in from it comes out as 0.
        mrl::office::DbfWriter goods(m_dir.path() + "/EXP_ARTC.dbf",
                                     {{"COD_ARTIC", DbfType::Character, 20}, {"NAME_ARTIC", DbfType::Character, 60}});
        goods.setText(0, u"n7");
        goods.setText(1, u"Новинка");
        goods.appendRow();
        goods.close();
    }
    // Writes one payment row. PAYER 7 and RCV 1 correspond to partners 00007 and 00001 from SetUp,
    // without the leading zeros because the columns are numeric. Column 6, OSN, is left unset. The
    // folder has to be m_dir, since the test gives that path to the window.
    void writePayments()
    {
        mrl::office::DbfWriter out(m_dir.path() + "/plat_doc.dbf",
                                   {{"KIND", DbfType::Numeric, 1}, {"PAYER", DbfType::Numeric, 5}, {"RCV", DbfType::Numeric, 5},
                                    {"TYPE", DbfType::Character, 3}, {"SUMMA", DbfType::Numeric, 12, 2},
                                    {"NAZN", DbfType::Character, 60}, {"OSN", DbfType::Character, 60},
                                    {"NUM", DbfType::Numeric, 8}, {"DT", DbfType::Date}, {"NSP", DbfType::Numeric, 10, 2}});
        out.setInteger(0, 0);
        out.setInteger(1, 7);
        out.setInteger(2, 1);
        out.setText(3, u"ПКО");
        out.setNumber(4, 250);
        out.setText(5, u"Оплата");
        out.setInteger(7, 41);
        out.setDate(8, QDate(2026, 12, 18));
        out.setNumber(9, 0);
        out.appendRow();
        out.close();
    }

    QTemporaryDir m_dir, m_client;
    QStringList m_messages;
    TMessageResponder m_previous;
};

TEST_P(TransferDbfWindowTest, PagesAndKindsSetTheButtonAndTheLayout)
{
    // The constructor argument true opens the window on page 2, the bank kinds, with the sending
    // kind chosen. Choosing index 1 there turns the same button from "Передать" to "Принять".
    Ttransferdbf bank(true);
    EXPECT_EQ(bank.Pages->currentIndex(), 2);
    EXPECT_EQ(bank.RunButton->text(), "Передать");
    bank.BankKinds->setCurrentIndex(1);
    EXPECT_EQ(bank.RunButton->text(), "Принять");
    EXPECT_EQ(bank.CurrentKind(), TDbfExchangeKind::BankImport);

    Ttransferdbf window;
    EXPECT_EQ(window.Pages->currentIndex(), 0);
    // CurrentKind is an optional value: the reference-book page has no single kind, so it is empty
    // there.
    EXPECT_FALSE(window.CurrentKind());
    // Index 1 is Paradox. The window shows its message and puts the choice back to 0, which is why
    // the index is read again straight after being set.
    window.Format->setCurrentIndex(1);
    EXPECT_EQ(window.Format->currentIndex(), 0);
    window.TakeBooks->setChecked(false);
    // With an empty folder Run stops at its message. That makes it the second text recorded, after
    // the one about Paradox.
    window.Folder->clear();
    window.Run();
    EXPECT_EQ(m_messages, QStringList({"Таблицы Paradox программа не читает: выбран формат Dbase",
                                       "Отсутствует имя каталога импортируемых данных!\r\nНажмите клавишу КАТАЛОГ и введите имя"}));
}

// On a page of kinds the field layout of the chosen kind takes the room the
// reference-book page needs; back there, that page has it again.
TEST_P(TransferDbfWindowTest, TheFieldLayoutHasTheRoomOfTheKindsPages)
{
    Ttransferdbf window(true);
    window.resize(1100, 620);
    // Sizes are known only once the window is shown and its pending layout events are handled.
    // Measuring before processEvents would read heights from before the layout.
    window.show();
    QApplication::processEvents();
    EXPECT_GT(window.Layout->height(), window.Pages->height());
    // Room for at least eight rows at the default row height: with rows of 24 pixels, for
    // instance, the viewport must be 192 or more.
    EXPECT_GE(window.Layout->viewport()->height(), 8 * window.Layout->verticalHeader()->defaultSectionSize());
    window.Pages->setCurrentIndex(0);
    QApplication::processEvents();
    // A page squeezed too low would cut its check boxes, so each one is held to its own minimum
    // height. The events are processed again first because the page change alters the layout.
    for (QCheckBox *box : window.Pages->widget(0)->findChildren<QCheckBox *>())
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->text().toStdString();
}

TEST_P(TransferDbfWindowTest, APaymentTableIsTakenInFromTheDocumentsPage)
{
    writePayments();
    Ttransferdbf window;
    window.Pages->setCurrentIndex(1);
    window.DocumentKinds->setCurrentIndex(2);
    EXPECT_EQ(window.CurrentKind(), TDbfExchangeKind::Payments);
    window.Folder->setText(m_dir.path());
    // A picture is saved only when MAREL_SHOT_DIR is set, and for SQLite alone, so the runs on
    // other engines do not write over the same file. Both branches call Run exactly once.
    if (const char *shots = std::getenv("MAREL_SHOT_DIR"); shots && GetParam() == mrl::db::Engine::SQLite) {
        window.Run();
        window.grab().save(QString::fromLocal8Bit(shots) + "/transfer-dbf.png");
    } else {
        window.Run();
    }
    // value(0) gives an empty string when no message came, so a missing question fails this check
    // instead of indexing past the end of the list.
    EXPECT_TRUE(m_messages.value(0).startsWith("Выполняем Импорт плат.  документов?")) << m_messages.join('|').toStdString();
    EXPECT_TRUE(window.Memo->toPlainText().contains("  приходных кассовых ордеров -       1 (      1 позиций)"))
        << window.Memo->toPlainText().toStdString();
    // Document 41 is the NUM of the written row and 250 its SUMMA, so this follows both columns
    // through to the payments table.
    EXPECT_EQ(db().scalar("SELECT SUM_POR FROM SCL_PLAT WHERE N_PLAT_POR = 41").toDouble(), 250);
    // The protocol takes the name of the table with the extension exp. ASSERT stops the test here
    // if the file cannot be opened, as its text could not be checked then.
    QFile info(m_dir.path() + "/plat_doc.exp");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(info.readAll()).contains("Успешно импортировано:"));
}

TEST_P(TransferDbfWindowTest, SettingsNeedTheirRightAndTheGoodsCatalogueOneWarehouse)
{
    // Refuses the single right CorrTransSpr and grants the others. It must be in place before the
    // window is built, because the controls are examined straight after construction.
    SetRightsQuestion([](const QString &code) { return code != "CorrTransSpr"; });
    {
        Ttransferdbf locked;
        for (QWidget *w : std::initializer_list<QWidget *>{locked.Compare, locked.Replace, locked.TakeGoods, locked.TakeBooks,
                                                           locked.Format, locked.SaveButton})
            EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
        // The right covers the settings only: running an exchange stays possible without it.
        EXPECT_TRUE(locked.RunButton->isEnabled());
    }
    // The replaced question is session-wide, so it is cleared before the second window, whose
    // goods box must be refused because of the warehouses and not the right.
    SetRightsQuestion({});

    // A second warehouse is added to the identifiers and the names alike, keeping the two lists
    // the same length.
    Config().warehouseIds << QStringLiteral("999");
    Config().warehouseNames << QStringLiteral("Второй");
    Ttransferdbf window;
    window.TakeGoods->setChecked(true);
    // The tick is undone by the window itself, with exactly one message explaining why.
    EXPECT_FALSE(window.TakeGoods->isChecked());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith("Перед приемом справочника товаров необходимо выбрать только один склад"));
}

// The invoice export of the window takes the lines of the session's filter:
// here its period, which leaves out the invoice of the 20th.
TEST_P(TransferDbfWindowTest, TheInvoiceExportTakesTheSessionsFilter)
{
    const int warehouse = Config().GetWarehouseId(0);
    // Two invoices alike but for number and day: 12 on 15 March and 13 on 20 March. With the
    // period from 1 to 16 March only number 12 may reach the file.
    for (const auto &[id, number, day] : {std::tuple{1, 12, 15}, std::tuple{2, 13, 20}}) {
        const QDateTime date(QDate(2026, 3, day), QTime(10, 0));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, BRIEFORG)"
                  " VALUES (:id, :n, :d, 'Р', :w, '00007')",
                  {{"id", id}, {"n", number}, {"d", date}, {"w", warehouse}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, KOLC_PREDM, SUM_PREDM, DATE_PREDM, ID_SCLAD, TYPDOCM_PR,"
                  " STND_UCHET) VALUES (:id, 'A1', 1, 10, :d, :w, 'Р', :yes)",
                  {{"id", id}, {"d", date}, {"w", warehouse}, {"yes", true}});
    }
    const TOtborValues before = OtborValues();
    OtborValues().DateFrom = QDate(2026, 3, 1);
    OtborValues().DateTo = QDate(2026, 3, 16);
    // The filter is shared by the whole process or session, not owned by the window. The guard
    // puts the copy back on every way out, including the early return of a failed ASSERT below.
    const auto restore = qScopeGuard([&] { OtborValues() = before; });
    Ttransferdbf window;
    window.Pages->setCurrentIndex(1);
    window.DocumentKinds->setCurrentIndex(1);
    ASSERT_EQ(window.CurrentKind(), TDbfExchangeKind::OutgoingInvoices);
    window.Folder->setText(m_dir.path());
    window.Run();
    // The count in the protocol and the rows in the file are checked separately: one invoice with
    // one line here, then a single record in ras_nakl.dbf.
    EXPECT_TRUE(window.Memo->toPlainText().contains("  расходных накладных   -       1 (      1 позиций)"))
        << window.Memo->toPlainText().toStdString();
    mrl::office::DbfReader out(m_dir.path() + "/ras_nakl.dbf");
    ASSERT_TRUE(out.next());
    // The text is trimmed because DBF fields have a fixed width and short values are padded.
    EXPECT_EQ(out.text(1).trimmed(), "12");
    EXPECT_FALSE(out.next());
}

// A catalogue run under its status window: the article taken in, the
// controls given back, the closing question asked.
TEST_P(TransferDbfWindowTest, TheGoodsCatalogueIsTakenInFromTheCataloguePage)
{
    writeNewArticle();
    Ttransferdbf window;
    window.TakeGoods->setChecked(true);
    window.AddMissing->setChecked(true);
    window.TakeBooks->setChecked(false);
    window.Folder->setText(m_dir.path());
    window.Run();
    // The file says n7 and the catalogue holds N7: the code is brought to upper case on the way
    // in.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NAME_ARTIC, KON_KOLCH FROM SCL_ARTC"), "N7 Новинка 0");
    EXPECT_TRUE(window.Memo->toPlainText().contains("Принят весь справочник товаров с остатками -1 товаров"));
    // Run disables the controls while it works, so both must be enabled again once it has
    // returned.
    EXPECT_TRUE(window.RunButton->isEnabled() && window.Pages->isEnabled());
    EXPECT_TRUE(m_messages.last().startsWith("Операция приема справочников закончилась успешно!")) << m_messages.join('|').toStdString();
}

// Cancel at a comparison question: the window says the import was cancelled.
TEST_P(TransferDbfWindowTest, ACancelledGoodsImportSaysSo)
{
    // The stored code N7 matches the file's n7 after the change of case, while the names differ,
    // "Старое" against "Новинка". That difference is what brings up the comparison question.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('N7', :w, 'Старое')",
              {{"w", Config().GetWarehouseId(0)}});
    writeNewArticle();
    // Only the mismatch question gets Cancel. The others get Yes, otherwise the import would stop
    // before it compared anything.
    const TMessageResponder answering = SetMessageResponder([this](const TMessageRequest &r) {
        m_messages << r.text;
        return r.text.startsWith("Обнаружено несоответствие") ? QMessageBox::Cancel : QMessageBox::Yes;
    });
    Ttransferdbf window;
    window.TakeGoods->setChecked(true);
    window.Compare->setChecked(true);
    window.Replace->setChecked(true);
    window.TakeBooks->setChecked(false);
    window.Folder->setText(m_dir.path());
    window.Run();
    SetMessageResponder(answering);
    // The old name is still there although Replace was ticked: Cancel wins over the replacement.
    EXPECT_EQ(rowsOf("SELECT NAME_ARTIC FROM SCL_ARTC"), "Старое");
    EXPECT_TRUE(m_messages.last().startsWith("Операция приема справочников прервана пользователем!"))
        << m_messages.join('|').toStdString();
}

// The replacement set never offers a stock column; what the user chose is
// kept as its layout and shown by the next window.
TEST_P(TransferDbfWindowTest, GoodsColumnSetsAreKeptAsLayouts)
{
    // A session of its own: where layouts live is decided once per session.
    const TConfigType config = Config();
    // Declared before the scope that makes it current, so it is destroyed after that scope has
    // given the earlier session back.
    TClientSession session;
    TCurrentSessionScope current(session);
    // The new session starts with its own configuration. The copy taken before the switch brings
    // over the client folder and the warehouse the window needs.
    Config() = config;
    // Has to be written before the first window is built; once the session has settled where
    // layouts live, a change would come too late.
    TSaveConfig::Create(DestWorkstation, "tblcfg").WriteBool("usesqltable", true);
    const auto items = [](const QListWidget *list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    {
        Ttransferdbf window;
        const QStringList offered = items(window.ReplaceList);
        EXPECT_TRUE(offered.contains("CENA_ARTIC") && offered.contains("COUNTRY")) << offered.join(' ').toStdString();
        EXPECT_FALSE(offered.contains("KON_KOLCH") || offered.contains("REZ_KOLCH") || offered.contains("NACH_KOLCH"));
        EXPECT_TRUE(items(window.CompareList).contains("NAME_ARTIC"));
        // Leaves CENA_ARTIC as the one visible field. Visibility is how a set remembers the
        // choice, and hidden fields drop out of the list the next window shows.
        for (mrl::data::Field *f : window.ReplaceSet->fields())
            f->setVisible(f->name() == "CENA_ARTIC");
        for (mrl::data::Field *f : window.CompareSet->fields())
            if (f->name() == "COD_ARTIC")
                f->setDisplayLabel("ART");
        // Saved inside the block, while the window and its sets still exist. The names are the
        // keys under which the next window finds each layout again.
        SaveGridLayout(window.ReplaceSet, "QueryZamen");
        SaveGridLayout(window.CompareSet, "QuerySravn");
    }
    Ttransferdbf again;
    if (const char *shots = std::getenv("MAREL_SHOT_DIR"); shots && GetParam() == mrl::db::Engine::SQLite)
        again.grab().save(QString::fromLocal8Bit(shots) + "/transfer-dbf-goods.png");
    // The replacement set comes back with one column. The comparison set keeps its fields, and the
    // renamed one is listed as name and label, "COD_ARTIC (ART)".
    EXPECT_EQ(items(again.ReplaceList), QStringList{"CENA_ARTIC"});
    EXPECT_TRUE(items(again.CompareList).contains("COD_ARTIC (ART)"));
}

// A TEST_P body runs only through an instantiation. This one supplies the database engines that
// GetParam returns above.
MAREL_DB_ENGINES(TransferDbfWindowTest);

} // namespace
} // namespace tvrx::test
