// "Ввод серийных номеров" as a user works it (offscreen): the lower grid
// shows the numbered lines of the goods chosen above, the whole document
// comes back when the window closes.

#include "tvrx_cs/dialogs/SerialNumbersWindow.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

namespace tvrx::test {
namespace {

class SerialWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetMessageResponder([this](const TMessageRequest &r) {
            asked << r.text;
            return QMessageBox::No;
        });
        doc.open();
        line(QStringLiteral("A"), 1, QString(QChar(0xA0)));
        line(QStringLiteral("B"), 1, QStringLiteral("B-1"));
        line(QStringLiteral("A"), 1, QString(QChar(0xA0)));
        hooks.incoming = true;
        // The batch card gives the current line its number.
        hooks.newLotCard = [this](bool) {
            lines().edit();
            lines().fieldByName(QStringLiteral("PARTIA")).setValue(QStringLiteral("SN-%1").arg(++given));
            lines().post();
            return true;
        };
    }
    void TearDown() override { SetMessageResponder(previous); }
    mrl::data::DataSet &lines() { return doc.lines(PageIncoming); }
    void line(const QString &article, int warehouse, const QString &lot)
    {
        lines().append();
        lines().fieldByName(QStringLiteral("NAME_PREDM")).setValue(article);
        lines().fieldByName(QStringLiteral("ID_SCLAD")).setValue(warehouse);
        lines().fieldByName(QStringLiteral("KOLC_PREDM")).setValue(1.0);
        lines().fieldByName(QStringLiteral("PARTIA")).setValue(lot);
        lines().post();
    }
    QStringList shownLots()
    {
        QStringList out;
        for (int row = 0; row < lines().rowCount(); ++row)
            out << lines().rowView(row).value(QStringLiteral("PARTIA")).toString();
        return out;
    }

    TGoodsDocument doc;
    TSerialEntryHooks hooks;
    int given = 0;
    QStringList asked;
    TMessageResponder previous;
};

TEST_F(SerialWindowTest, TheLinesFollowTheGoodsChosenAbove)
{
    {
        TFormPScan window(lines(), hooks);
        ASSERT_EQ(window.Summary->rowCount(), 2);
        EXPECT_EQ(window.Summary->item(0, 0)->text(), QStringLiteral("A"));
        EXPECT_TRUE(shownLots().isEmpty()) << "A has no numbers yet";
        window.Summary->setCurrentCell(1, 0);
        EXPECT_EQ(shownLots(), QStringList{QStringLiteral("B-1")});
        window.Summary->setCurrentCell(0, 0);
        window.enter(false);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Все номера заданы. Закрыть окно?")});
        EXPECT_EQ(shownLots(), (QStringList{QStringLiteral("SN-1"), QStringLiteral("SN-2")}));
        window.rollback();
        EXPECT_EQ(shownLots(), QStringList{QStringLiteral("SN-1")});
    }
    EXPECT_FALSE(lines().isFiltered());
    EXPECT_EQ(lines().rowCount(), 3);
}

TEST_F(SerialWindowTest, LinesThatCameFilteredStaySo)
{
    lines().setFilter([](const mrl::data::RowView &r) { return r.value(QStringLiteral("NAME_PREDM")).toString() == "A"; });
    lines().setFiltered(true);
    {
        TFormPScan window(lines(), hooks);
        EXPECT_EQ(lines().rowCount(), 2);
        window.enter(false);
        EXPECT_EQ(lines().rowCount(), 2);
    }
    EXPECT_TRUE(lines().isFiltered());
    EXPECT_EQ(shownLots(), (QStringList{QStringLiteral("SN-1"), QStringLiteral("SN-2")}));
}

} // namespace
} // namespace tvrx::test
