// "Реестр накладных " of the counterparty register over the demo company:
// the global filter names the current counterparty by its exact code and the
// goods-document register shows its documents on the first page, opened
// anew or reloaded when it was open already.

#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QApplication>
#include <QSet>

namespace tvrx::test {
namespace {

class CounterpartyDocumentsTest : public ProgramSessionTest {
protected:
    TForm100 *documentRegister() const
    {
        TForm100 *found = nullptr;
        int count = 0;
        for (TMarelChild *child : form().childWindows())
            if (auto *window = qobject_cast<TForm100 *>(child)) {
                found = window;
                ++count;
            }
        EXPECT_LE(count, 1);
        return found;
    }

    static QSet<int> listed(TForm100 &window)
    {
        QSet<int> ids;
        mrl::data::DataSet &rows = window.listData();
        for (rows.first(); !rows.eof(); rows.next())
            ids.insert(rows.fieldByName(QStringLiteral("UNICUM_NUM")).asInteger());
        return ids;
    }

    QSet<int> documentsOf(const QString &code)
    {
        QSet<int> ids;
        mrl::db::Query q(db());
        q.exec(QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE BRIEFORG = :c"), {{QStringLiteral("c"), code}});
        while (q.next())
            ids.insert(q.value(0).toInt());
        return ids;
    }
};

// From the register's current counterparty, with the document register
// closed, open on the first page over an unfiltered list, and open on
// another page.
TEST_P(CounterpartyDocumentsTest, TheRegisterShowsTheCurrentCounterpartysDocuments)
{
    // The counterparty with the most documents, though not all of them.
    const QString code =
        db().scalar(QStringLiteral("SELECT BRIEFORG FROM SCL_NAKL GROUP BY BRIEFORG ORDER BY COUNT(*) DESC, BRIEFORG"))
            .toString()
            .trimmed();
    ASSERT_FALSE(code.isEmpty());
    const QSet<int> expected = documentsOf(code);
    const int all = db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL")).toInt();
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_LT(expected.size(), all);

    const struct {
        const char *name;
        int openOnPage; // -1: closed
    } cases[] = {{"register closed", -1}, {"register open on the first page", 0}, {"register open on another page", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A filter of the user's that is off and matches otherwise.
        TFormFilterMenu(form()).SetChecked(QStringLiteral("N38"), false);
        TOtborValues &values = OtborValues();
        values.OrgCode = QStringLiteral("НИКТО");
        values.OrgExact = false;
        values.OrgFullOnly = true;
        values.OrgShortName = false;
        if (c.openOnPage >= 0) {
            OpenRegisterPage(1, c.openOnPage);
            QApplication::processEvents();
            TForm100 *open = documentRegister();
            ASSERT_NE(open, nullptr);
            ASSERT_EQ(open->currentPage(), c.openOnPage);
            if (c.openOnPage == 0) {
                ASSERT_EQ(open->listData().rowCount(), all) << "unfiltered before the command";
            }
        }

        auto *partners = qobject_cast<TOrganization *>(form().ShowChildForm(QStringLiteral("TOrganization")));
        ASSERT_NE(partners, nullptr);
        ASSERT_TRUE(partners->list().locate(QStringLiteral("N_USER"), code, mrl::data::LocateOption::CaseInsensitive));
        QAction *command = partners->command(QStringLiteral("NDocs"));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), QStringLiteral("Реестр накладных организации -%1").arg(code));
        messages.clear();
        command->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(messages.contains(FunctionNotAvailableText())) << messages.join(" | ").toStdString();

        EXPECT_TRUE(TFormFilterMenu(form()).IsChecked(QStringLiteral("N38")));
        EXPECT_TRUE(values.OrgExact);
        EXPECT_EQ(values.OrgCode, code);
        EXPECT_FALSE(values.OrgFullOnly);
        EXPECT_TRUE(values.OrgShortName);

        TForm100 *documents = documentRegister();
        ASSERT_NE(documents, nullptr);
        EXPECT_EQ(documents->currentPage(), 0);
        EXPECT_EQ(listed(*documents), expected);

        answer = QMessageBox::Yes;
        CloseAllChildWindows(form());
        answer = QMessageBox::No;
        ASSERT_TRUE(form().childWindows().isEmpty());
    }
}

MAREL_DB_ENGINES(CounterpartyDocumentsTest);

} // namespace
} // namespace tvrx::test
