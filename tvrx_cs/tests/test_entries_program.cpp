// Accounting entries from the registers of the whole program, on the demo
// company and its accounting plan: the items are there, ask, and say how
// many entries they made.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include <QAction>
#include <QRegularExpression>

namespace tvrx::test {
namespace {

class EntriesProgramTest : public ProgramSessionTest {
protected:

    // The count of "Подготовлено бухгалтерских операций для передачи: N".
    int prepared() const
    {
        static const QRegularExpression said(QStringLiteral("^Подготовлено бухгалтерских операций для передачи: (\\d+)$"));
        for (const QString &m : messages)
            if (const QRegularExpressionMatch match = said.match(m); match.hasMatch())
                return match.captured(1).toInt();
        return -1;
    }
};

TEST_P(EntriesProgramTest, BothRegistersMakeEntries)
{
    auto *documents = qobject_cast<TForm100 *>(m_form->ShowChildForm(QStringLiteral("TForm100")));
    ASSERT_NE(documents, nullptr);
    QAction *all = documents->findChild<QAction *>(QStringLiteral("nallbuh"));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isVisible());
    messages.clear();
    answer = QMessageBox::Yes;
    all->trigger();
    EXPECT_TRUE(messages.value(0).startsWith("Вы хотите передать бухгалтерские операции для\r       отобранных складских"))
        << messages.join(" | ").toStdString();
    const int made = prepared();
    EXPECT_GT(made, 0) << messages.join(" | ").toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), made);

    auto *payments = qobject_cast<TForm101 *>(m_form->ShowChildForm(QStringLiteral("TForm101")));
    ASSERT_NE(payments, nullptr);
    QAction *one = payments->findChild<QAction *>(QStringLiteral("nbuh"));
    ASSERT_NE(one, nullptr);
    messages.clear();
    one->trigger();
    EXPECT_EQ(prepared(), 1) << messages.join(" | ").toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), made + 1);
}

MAREL_DB_ENGINES(EntriesProgramTest);

} // namespace
} // namespace tvrx::test
