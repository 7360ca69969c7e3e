// "Нарезка", "Установки учета партий" and the batch card as a user works
// them (offscreen).

#include "tvrx_cs/dialogs/LotDialogs.h"
#include "tvrx_cs/core/model/LotFilter.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace tvrx::test {
namespace {

// Each prompt raised during a test lands in asked and is answered with its first button, so no
// case stops for a real message box. asked starts empty for each test, because gtest builds a new
// fixture object per test.
class LotDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds this, so the handler must not outlive the fixture; TearDown puts back
        // the one returned here. The first button is taken unconditionally, which requires every
        // prompt to offer at least one.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
    }
    void TearDown() override { SetEntryPromptHandler(previous); }
    // Enters text as an edit of the cell would: setText on the item makes the grid report the
    // change at once, so the dialog's totals and buttons can be checked on the next line. A cell
    // never filled has no item, and item() returns null for it, hence the creation first.
    void type(QTableWidget *grid, int row, int column, const QString &text)
    {
        if (!grid->item(row, column))
            grid->setItem(row, column, new QTableWidgetItem);
        grid->item(row, column)->setText(text);
    }
    QStringList asked;
    TPromptHandler previous;
};

TEST_F(LotDialogsTest, TheCutAddsUpToTheLength)
{
    TInpSliceForm dialog("A1", "Труба", 10);
    EXPECT_EQ(dialog.Title->text(), QStringLiteral("Артикул: A1\nТовар: Труба\nДлина: 10"));
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    EXPECT_FALSE(dialog.ActionDelete->isEnabled()) << "nothing to delete";
    dialog.AddRow();
    // Column 0 is the number of pieces and column 1 the length of one, so this row takes 2 x 3 = 6
    // of the 10 and leaves 4. OK is allowed with a rest still left over.
    type(dialog.Grid, 0, 0, "2");
    type(dialog.Grid, 0, 1, "3");
    EXPECT_EQ(dialog.Status->text(), QStringLiteral("Введено: 6, Остаток: 4"));
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    dialog.AddRow();
    type(dialog.Grid, 1, 0, "2");
    type(dialog.Grid, 1, 1, "-1"); // refused, the cell is cleared
    // asked holds exactly one text, which also proves that the valid entries before it raised no
    // prompt.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Требуется положительное значение")});
    type(dialog.Grid, 1, 1, "4");
    EXPECT_FALSE(dialog.OkButton->isEnabled()); // 14 is over the length
    // DeleteRow is given no row number, so the second row is made current first. Without it 2 x 3
    // remains and the rest is 4 again.
    dialog.Grid->setCurrentCell(1, 0);
    dialog.DeleteRow();
    EXPECT_TRUE(dialog.ActionRest->isEnabled());
    // The rest comes in as a row of its own, one piece of length 4, which is the {1, 4} in the
    // result below. With the rest at 0 the action goes off.
    dialog.AddRest();
    EXPECT_EQ(dialog.Status->text(), QStringLiteral("Введено: 10, Остаток: 0"));
    EXPECT_FALSE(dialog.ActionRest->isEnabled()) << "no rest left";
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.form.result(), (QList<TSlicePiece>{{2, 3}, {1, 4}}));
}

TEST_F(LotDialogsTest, AHalfFilledRowKeepsTheCutOpen)
{
    TInpSliceForm dialog("A1", "Труба", 10);
    dialog.AddRow();
    type(dialog.Grid, 0, 0, "2");
    type(dialog.Grid, 0, 1, "3");
    dialog.AddRow();
    type(dialog.Grid, 1, 0, "1");
    // Drops anything asked while typing, so the next check sees only what accept() itself raises.
    asked.clear();
    dialog.accept();
    // The second row has a count of 1 but no length. accept() names the missing value and returns
    // without closing, so result() does not become Accepted.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Не указана длина")});
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
}

TEST_F(LotDialogsTest, LotSettingsFollowTheMethod)
{
    TLotSettings s;
    s.method = 0;
    s.autoChoice = s.autoGenerate = s.onlyWithGtd = true;
    TFormID_UstnParty dialog(s, false, {"Опт", "Мелкий опт", "Дилер", "Розница"});
    // The label takes its ending from the last of the four price names passed in.
    EXPECT_EQ(dialog.DefContr->text(), QStringLiteral("Розничная цена партий - Розница"));
    EXPECT_TRUE(dialog.AutoChoice->isChecked());
    EXPECT_FALSE(dialog.Contracts->isEnabled());
    // Switching to kNoLots disables both automatic boxes, and Result() then reports them as false
    // although the settings came in with both true.
    dialog.Method->setCurrentIndex(TLotSettingsForm::kNoLots);
    EXPECT_FALSE(dialog.AutoChoice->isEnabled());
    EXPECT_FALSE(dialog.AutoGenerate->isEnabled());
    // Contracts is disabled here, since the dialog was opened with false, but setText from code
    // still works on a disabled edit and Result() picks the text up.
    dialog.ContractEdits[1]->setText("К-2");
    const TLotSettings r = dialog.Result();
    EXPECT_EQ(r.method, TLotSettingsForm::kNoLots);
    EXPECT_FALSE(r.autoChoice);
    EXPECT_FALSE(r.autoGenerate);
    EXPECT_EQ(r.contracts[1], QStringLiteral("К-2"));
    dialog.Method->setCurrentIndex(0);
    dialog.AutoChoice->setChecked(true);
    // AutoChoice and DefContr exclude each other: ticking the second while the first is on raises
    // the clash prompt, and after the answer AutoChoice is off. The single entry in asked shows
    // that changing the method raised nothing.
    dialog.DefContr->setChecked(true);
    EXPECT_EQ(asked, QStringList{QString::fromUtf8(kLotSettingsClash)});
    EXPECT_FALSE(dialog.AutoChoice->isChecked());
}

TEST_F(LotDialogsTest, TheBatchCardDateButtonsChoicesAndOk)
{
    TGoodsDocument doc;
    doc.open();
    mrl::data::DataSet &t = doc.lines(PageIncoming);
    t.append();
    t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
    t.fieldByName("KOLC_PREDM").setValue(2);
    t.fieldByName("PARTIA").setValue(QStringLiteral("L1"));
    t.fieldByName("SROK_GODN").setValue(QDate(2027, 3, 1));
    // The line is posted before the card opens on it; the card reads the dataset's current record
    // and accept() writes back to the same one.
    t.post();
    TLotCardContext context;
    context.lots.page = PageIncoming;
    context.documentDate = QDate(2026, 12, 31);
    int filled = 0;
    // filled counts how often the card asks for choices, and the returned text carries the length
    // it passed, so "v75" proves that S75P asked with 75.
    context.fieldChoices = [&filled](int maxLength) {
        ++filled;
        return QStringList{QStringLiteral("v%1").arg(maxLength)};
    };
    TFormIDParty card(t, context, false, {});
    EXPECT_EQ(card.Lot->text(), QStringLiteral("L1"));
    // The steps build on one another, so their order matters: 01.03.2027 goes to 02.03, two days
    // back give 28.02 as 2027 is no leap year, and the double-click replaces that with
    // documentDate.
    const struct {
        const char *what;
        std::function<void()> act;
        const char *date;
    } steps[] = {
        {"a day on", [&] { card.DateUp->click(); }, "02.03.2027"},
        {"a day back twice", [&] { card.DateDown->click(); card.DateDown->click(); }, "28.02.2027"},
        {"a double-click: the document date", [&] { QTest::mouseDClick(card.Date, Qt::LeftButton); }, "31.12.2026"},
    };
    for (const auto &s : steps) {
        s.act();
        EXPECT_EQ(card.Date->text(), QString::fromLatin1(s.date)) << s.what;
    }
    // The list is opened twice but filled only on the first opening: filled stays at 1 and the
    // single item is not doubled.
    card.S75P->showPopup();
    card.S75P->hidePopup();
    card.S75P->showPopup();
    card.S75P->hidePopup();
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(card.S75P->count(), 1);
    EXPECT_EQ(card.S75P->itemText(0), QStringLiteral("v75"));
    card.S75P->setEditText(QStringLiteral("v75"));
    card.Lot->setText(QStringLiteral("L2"));
    card.accept();
    EXPECT_EQ(card.result(), QDialog::Accepted);
    // The record changes through accept(): the typed lot, the date left by the last step and the
    // chosen text are all read back from the dataset, not from the card.
    EXPECT_EQ(t.fieldByName("PARTIA").asString(), QStringLiteral("L2"));
    EXPECT_EQ(t.fieldByName("SROK_GODN").asDate(), QDate(2026, 12, 31));
    EXPECT_EQ(t.fieldByName("S75P").asString(), QStringLiteral("v75"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
}

// The box that calls the lots window by itself: it is the page's setting as
// the card opens, brings the lots window up as the card shows, and only OK
// keeps a change; "Сертификаты" asks for the line's certificates.
TEST_F(LotDialogsTest, TheBatchCardCallsTheLotsWindowByItsBox)
{
    TGoodsDocument doc;
    doc.open();
    mrl::data::DataSet &t = doc.lines(PageIncoming);
    t.append();
    t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
    t.fieldByName("KOLC_PREDM").setValue(1);
    t.post();
    QStringList picked;
    // LotCardPicker() gives access to a picker shared by the whole program. The lambda below
    // refers to the local picked, so the earlier picker has to be put back before this test ends;
    // only EXPECT checks stand between, and a failed one does not leave the function early.
    const auto previousPicker = LotCardPicker();
    LotCardPicker() = [&picked](const QString &article) -> std::optional<QVariantMap> {
        picked << article;
        return std::nullopt;
    };
    // stored tells three outcomes apart: true or false was handed to storeAutoPick, or nullopt,
    // meaning it was not called. The third case ticks the box and cancels, so it expects nullopt.
    const struct {
        bool initially, ticked, ok;
        int pickedOnShow;
        std::optional<bool> stored;
    } cases[] = {
        {true, false, true, 1, false},
        {false, true, true, 0, true},
        {false, true, false, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        picked.clear();
        TLotCardContext context;
        context.lots.page = PageIncoming;
        context.autoPick = c.initially;
        std::optional<bool> stored;
        context.storeAutoPick = [&stored](bool on) { stored = on; };
        int certificates = 0;
        context.showCertificates = [&certificates] { ++certificates; };
        TFormIDParty card(t, context, false, {});
        EXPECT_EQ(card.AutoPick->isChecked(), c.initially);
        card.show();
        // Runs whatever the card queued while showing before the picker calls are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(picked.size(), c.pickedOnShow) << c.initially;
        card.CertificatesButton->click();
        EXPECT_EQ(certificates, 1);
        card.AutoPick->setChecked(c.ticked);
        if (c.ok)
            card.accept();
        else
            card.reject();
        EXPECT_EQ(stored, c.stored) << c.initially << c.ticked << c.ok;
    }
    LotCardPicker() = previousPicker;
    // With no showCertificates given the card hides the button. isHidden() tests the explicit
    // hiding, so it works on a card that was not shown, where isVisible() would be false for every
    // child.
    TLotCardContext bare;
    TFormIDParty card(t, bare, false, {});
    EXPECT_TRUE(card.CertificatesButton->isHidden());
}

} // namespace
} // namespace tvrx::test
