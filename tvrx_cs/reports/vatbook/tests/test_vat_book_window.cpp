// The VAT book window and its settings dialog, offscreen.

#include "tvrx_cs/reports/vatbook/VatBookWindow.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace tvrx;

// Feeds a hand-built one-row book to the window and reads the result back through its grid's data
// set, then drives the settings dialog both directly and through EditBookSettings. The fixture
// points the shared client configuration at a temporary folder, so the settings keys are written
// and read there. Message boxes and modal dialogs are answered by installed callbacks, so nothing
// waits for a user. Configuration and callbacks are process-wide state, which is why SetUp and
// TearDown must stay a pair.
class VatBookWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = Config().clientFolder;
        Config().clientFolder = m_dir.path() + QLatin1Char('/');
        // Neither test expects a message, so one that appears fails the test with its text and is
        // answered with Ok.
        SetMessageResponder([](const TMessageRequest &r) {
            ADD_FAILURE() << r.text.toStdString();
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // Cleared here rather than in the test that installs it, so that a fatal assertion there
        // can't leave the runner behind for later tests.
        SetModalRunner({});
        SetMessageResponder({});
        Config().clientFolder = m_saved;
    }

    // One ordinary row followed by what AppendVatBookTotalRows adds; the grid test relies on this
    // order when it steps from the first record to the total.
    static TVatBook book(TVatBookKind kind)
    {
        TVatBook b;
        b.kind = kind;
        TVatBookRow r;
        r.invoiceDate = QDate(2026, 1, 10);
        r.invoiceNumber = QStringLiteral("101");
        // An ordinary name that begins with the total row's word, differing only in case.
        r.organisation = QStringLiteral("Всего-Сервис");
        // The sum equals its rate columns: 100 net + 20 VAT = 120. The other columns stay zero,
        // which the blank-zero check needs.
        r.sum = 120;
        r.amounts[VbBez20] = 100;
        r.amounts[VbNds20] = 20;
        r.sys1 = 1;
        b.rows << r;
        b.totals.sum = 120;
        AppendVatBookTotalRows(b, false);
        return b;
    }

    QTemporaryDir m_dir;
    QString m_saved;
};

TEST_F(VatBookWindowTest, TheGridShowsTheBookWithBlankZeros)
{
    for (const bool purchase : {false, true}) {
        SCOPED_TRACE(purchase);
        for (const bool advances : {false, true}) {
            TVatBookSettings s;
            s.AvansTotal = advances;
            TFNalBooks window(book(purchase ? TVatBookKind::Purchase : TVatBookKind::SalesByShipment), s);
            EXPECT_EQ(window.windowTitle(), purchase ? QStringLiteral("Книга покупок") : QStringLiteral("Книга продаж"));
            mrl::data::DataSet &t = *window.grid()->dataSet();
            EXPECT_EQ(t.fieldByName(QStringLiteral("ORGANIZNKL")).displayLabel(),
                      purchase ? QStringLiteral("Наименование поставщика") : QStringLiteral("Наименование покупателя"));
            EXPECT_FALSE(t.fieldByName(QStringLiteral("NN")).isVisible());
            // The setting governs only the column's visibility: the text of the field is checked
            // below with the column hidden as well as shown.
            EXPECT_EQ(t.fieldByName(QStringLiteral("SYS1")).isVisible(), advances);
            t.first();
            EXPECT_EQ(t.fieldByName(QStringLiteral("SYS1")).displayText(), QStringLiteral("Аванс"));
            EXPECT_EQ(t.fieldByName(QStringLiteral("NDS20")).displayText(), QStringLiteral("20.00"));
            EXPECT_EQ(t.fieldByName(QStringLiteral("NDS10")).displayText(), QString()) << "zero shows blank";
            t.next();
            EXPECT_EQ(t.fieldByName(QStringLiteral("ORGANIZNKL")).displayText(), QStringLiteral("ВСЕГО"));
            auto *numbering = window.findChild<QPushButton *>(QStringLiteral("BitBtn5"));
            ASSERT_TRUE(numbering);
            // The window is never shown here, so isVisible would be false for both books;
            // isVisibleTo tells whether the button would appear along with its window.
            EXPECT_EQ(numbering->isVisibleTo(&window), purchase);
        }
    }
}

TEST_F(VatBookWindowTest, TheSettingsDialogFollowsTheBookAndWritesItsKeys)
{
    const struct {
        TVatBookKind kind;
        const char *caption, *platBN, *NfromNakl;
    } kinds[] = {
        {TVatBookKind::Purchase, "Установки книги покупок", "Включать нетоварные остатки", "Только накладные"},
        {TVatBookKind::SalesByPayment, "Установки книги продаж по оплате",
         "Включать пл. документы без номера счета-фактуры", "Реквизиты счета-фактуры брать из тов. документа"},
        {TVatBookKind::SalesByShipment, "Установки книги продаж по отгрузке",
         "Включать пл. документы без номера счета-фактуры", "Реквизиты счета-фактуры брать из тов. документа"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.caption);
        TFUstBooks dialog(k.kind, TVatBookSettings{});
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(k.caption));
        const QList<QCheckBox *> boxes = dialog.findChildren<QCheckBox *>();
        // The boxes are addressed by their position in the dialog, so a box added or moved shifts
        // the indexes below; the fatal check also keeps them in range.
        ASSERT_EQ(boxes.size(), 5);
        EXPECT_EQ(boxes[1]->text(), QString::fromUtf8(k.platBN));
        EXPECT_EQ(boxes[2]->text(), QString::fromUtf8(k.NfromNakl));
        // Ticked before the enabled states are read, since the tick is what disables the other two
        // in the purchase book.
        boxes[2]->setChecked(true);
        const bool purchase = k.kind == TVatBookKind::Purchase;
        // "Только накладные" leaves no choice about the other two.
        EXPECT_EQ(boxes[0]->isEnabled(), !purchase);
        EXPECT_EQ(boxes[1]->isEnabled(), !purchase);
        QGroupBox *method = nullptr;
        for (QGroupBox *g : dialog.findChildren<QGroupBox *>())
            if (g->title() == QStringLiteral("Способ расчета"))
                method = g;
        ASSERT_TRUE(method);
        EXPECT_EQ(method->isEnabled(), purchase);
    }

    // OK writes the keys; Cancel writes nothing.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        TSaveConfig::Create(DestWorkstation, QStringLiteral("OtgrB")).EraseSection();
        SetModalRunner([ok](QDialog &d) {
            d.findChildren<QCheckBox *>().at(3)->setChecked(true);
            // The rate is typed with a minus, and after OK nalProd is expected as 4.76, without
            // the sign.
            d.findChild<QComboBox *>()->setEditText(QStringLiteral("-4.76"));
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
        TVatBookSettings s;
        EXPECT_EQ(EditBookSettings(TVatBookKind::SalesByShipment, s), ok);
        // Read back through a new section object, so the check sees what was stored and not only
        // what the dialog put in s.
        const TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("OtgrB"));
        EXPECT_EQ(section.ReadString(QStringLiteral("stornoV"), QStringLiteral("<none>")),
                  ok ? QStringLiteral("1") : QStringLiteral("<none>"));
        if (ok) {
            EXPECT_DOUBLE_EQ(s.nalProd, 4.76);
        }
    }
}

} // namespace
