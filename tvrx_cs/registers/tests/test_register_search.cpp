// The journal's "Поиск": the main window's search items find its lines.

#include "tvrx_cs/dialogs/Searching.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/RegisterSearch.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "client/ConfigType.h"
#include "client/ModuleServices.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/SqlDataSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace tvrx;

// Checks the journal's search from end to end: the search button, the main window's popup menu and
// the operations that move the journal's current line. The fixture sets up process-wide state
// (message and dialog hooks, module services, the client folder) and undoes it after the test.
// open() builds a journal window over the test database whose callbacks read the fixture's own
// menu and values, so the window must not outlive the fixture. One test drives the search dialog
// without a user, the other checks which items the menu shows.
class JournalSearchTest : public tvrx::testing::JournalDbTest {
protected:
    void SetUp() override
    {
        JournalDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // rest of the setup would still run.
        if (IsSkipped())
            return;
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // The configuration is shared by the whole process, so the old folder is kept for TearDown
        // and the test works in a temporary one.
        m_folder = Config().clientFolder;
        Config().clientFolder = m_dir.path();
        InstallModuleServices({});
        RegisterRegisterSearches();
        RegisterSearchCommands();
    }
    void TearDown() override
    {
        // The responder captures the fixture and the modal runner captures a test's locals by
        // reference; both are dropped here before those objects can be called after their end.
        SetMessageResponder({});
        SetModalRunner({});
        ReleaseModuleServices();
        Config().clientFolder = m_folder;
        JournalDbTest::TearDown();
    }

    std::unique_ptr<TForm102> open()
    {
        TForm102::Services s;
        s.db = db();
        s.inputs = [this] { return journalInputs(); };
        s.filterMenu = [this]() -> IFilterMenu & { return menu; };
        s.filterValues = [this]() -> TOtborValues & { return values; };
        s.allowed = [](const QString &) { return true; };
        s.showUchPrices = [] { return true; };
        s.showBalls = [](int) { return true; };
        s.chooseArticle = [] {};
        auto form = std::make_unique<TForm102>(s);
        form->show();
        QApplication::processEvents();
        return form;
    }

    QStringList messages;
    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_P(JournalSearchTest, TheSearchItemsWalkTheJournalsLines)
{
    auto form = open();
    mrl::data::SqlDataSet *lines = form->lines();
    ASSERT_GT(lines->rowCount(), 2);

    // "Поиск" leaves the journal as the target of the main window's items.
    SearchTarget() = stDocRegister;
    form->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    // The target held another value before the click, so a button that did nothing would fail
    // here.
    EXPECT_EQ(SearchTarget(), int(stJournal));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const struct {
        const char *item, *typed;
        bool found;
    } cases[] = {
        {"MenuItem3", "y1", true},
        {"MenuItem3", "нет такого", false},
        {"MenuItem2", "4", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // Starting each case on row 0 makes the "not found" check meaningful: a failed search has
        // to leave the current row at 0.
        lines->setCurrentRow(0);
        QString outcome;
        // Plays the user's part: types the text, presses OK, reads the result from the box title
        // and closes the dialog. If some other dialog comes up, outcome stays empty and the
        // comparison below fails.
        SetModalRunner([&](QDialog &dialog) {
            auto *search = qobject_cast<TSearching *>(&dialog);
            if (!search)
                return int(QDialog::Rejected);
            search->edit()->setText(QString::fromUtf8(c.typed));
            search->OKBtnClick();
            outcome = search->foundBox()->title();
            return int(QDialog::Rejected);
        });
        RunMenuOperation(QString::fromLatin1(c.item), {});
        EXPECT_EQ(outcome, c.found ? QStringLiteral("Найдено") : QStringLiteral("Не найдено"));
        if (!c.found) {
            EXPECT_EQ(lines->currentRow(), 0);
            continue;
        }
        // The item is a char pointer, so it is wrapped in QByteArray to compare the text and not
        // the address.
        const QString field = QString::fromLatin1(QByteArray(c.item) == "MenuItem3" ? "NAME_PREDM" : "NUMDOCM_PR");
        const QString wanted = QString::fromUtf8(c.typed).toUpper();
        // Search is by prefix: "y1" becomes "Y1" and is compared with the first two characters of
        // the field.
        EXPECT_EQ(lines->fieldByName(field).asString().left(wanted.size()), wanted);
        // The first such line: none before it matches.
        for (int r = 0; r < lines->currentRow(); ++r)
            EXPECT_NE(lines->rowView(r).value(field).toString().toUpper().left(wanted.size()), wanted);
    }
}

TEST_P(JournalSearchTest, TheRegistersPopUpTheMainSearchMenuWithoutTheArticleItem)
{
    TForm512 main;
    QMenu *menu = main.menu(QStringLiteral("PopupMenuSearch"));
    QAction *article = main.menuItem(QStringLiteral("MenuItem3"));
    // Both pointers are used below, so a missing menu or item ends the test here.
    ASSERT_TRUE(menu && article);
    for (int target : {int(stDocRegister), int(stPayRegister)}) {
        SCOPED_TRACE(target);
        PopupSearchMenu(target, QPoint(10, 10), false);
        EXPECT_EQ(SearchTarget(), target);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_FALSE(article->isVisible());
        menu->hide();
        // Hiding the item lasts for one popup; were it to stay hidden, the journal's check further
        // down would fail too.
        EXPECT_TRUE(article->isVisible()) << "back once the menu is closed";
    }
    // The journal searches articles too.
    auto form = open();
    form->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(SearchTarget(), int(stJournal));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(article->isVisible());
    menu->hide();
}

MAREL_DB_ENGINES(JournalSearchTest);

} // namespace
