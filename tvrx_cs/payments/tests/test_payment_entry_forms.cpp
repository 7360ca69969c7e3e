// The payment window's own commands offscreen, as a user reaches them: the
// window menu's items, the full and short form, the help button, the cash
// desk as information source, the currency buttons and
// the quote's colour, the typed sums, the totals by rate, the basis
// settings, the lines' layouts and the goods picked from the goods list.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/dialogs/model/PaymentSideDialogs.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "tvrx_cs/payments/tests/PaymentWindowTest.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/LocalTables.h"
#include "client/MarelIni.h"
#include "client/SaveConfig.h"
#include "clientui/LocalTableCheck.h"
#include "clientui/MessageDlg.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "testing/HelpPages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

using namespace tvrx;
using namespace docs_testing;

// Drives a real payment window through its named widgets and actions and checks what the user
// would see against the page's header, lines and settings. Each test opens the window with
// openForm, scripts the replies to message boxes through answers and reads the shown messages from
// prompts. SetUp replaces the process-wide rate book with a fixed one where only USD and GBP have
// a quote, so every expected sum follows from a rate of 90. The rate book, the paintCurs cache
// value, the remembered quote and the input responder outlive a test, so TearDown puts them back
// or clears them.
class PaymentEntryFormsTest : public pay_testing::PaymentWindowTest {
protected:
    void SetUp() override
    {
        PaymentWindowTest::SetUp();
        // A fatal assertion or a skip in the base SetUp only leaves that function, so this check
        // is what stops the rest of the setup from running.
        if (IsSkipped() || HasFatalFailure())
            return;
        // SetRateBook hands back the book it replaces; it is kept for TearDown.
        m_book = SetRateBook([](const QString &code, const QDate &date) {
            // GBP is answered with the USD quote.
            if (code == QLatin1String("GBP"))
                return TBookRate{QStringLiteral("USD"), date, 90};
            // A rate of 0 stands for a code without a quote: asking for XXX yields 0 and the
            // window answers "Не задана котировка!".
            return TBookRate{code, date, code == QLatin1String("USD") ? 90.0 : 0.0};
        });
        m_paintCurs = std::exchange(EntryCaches().paintCurs, 1);
        // A quote remembered by an earlier test in the same process would otherwise reach this
        // one.
        ForgetRememberedQuote();
    }
    void TearDown() override
    {
        PaymentWindowTest::TearDown();
        // The responders and the menu operation set by the tests capture locals of the test body
        // by reference. Those locals are gone by now, so the hooks must not outlive the test.
        SetInputResponder({});
        UnregisterMenuOperation("OpenRegisterPage");
        ForgetRememberedQuote();
        EntryCaches().paintCurs = m_paintCurs;
        SetRateBook(m_book);
    }
    // Finds a menu item by its object name. A missing item is recorded as a failure but the null
    // still reaches the caller, which is why the loop over the menu items asserts on the result
    // before reading it.
    QAction *action(TForm203 &form, const char *name)
    {
        QAction *a = form.findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_TRUE(a) << name;
        return a;
    }
    // A typed text left as the user leaves it.
    void type(QLineEdit *e, const QString &text)
    {
        e->setText(text);
        // setText clears the modified flag and does not emit editingFinished, so both are supplied
        // by hand, the flag after the text. A plain setText elsewhere in these tests fills a box
        // without running the handlers for a finished entry.
        e->setModified(true);
        emit e->editingFinished();
    }
    // A line of the page as the loaders append it: tax 1 at Rate on top.
    void appendLine(TForm203 &form, double price, double rate, const char *code = "")
    {
        mrl::data::DataSet &t = form.page().lines();
        form.chain().beginLinesLoading();
        t.append();
        t.fieldByName("NUM_PREDM").setValue(t.recordCount() + 1);
        t.fieldByName("NAME_PREDM").setValue("A1");
        SetFieldFloatForced(t.fieldByName("TREB_PREDM"), 10);
        form.chain().endLinesLoading();
        t.fieldByName("codvalut").setValue(QString::fromLatin1(code));
        t.fieldByName("NALOG1_PROC").setValue(rate);
        t.fieldByName("CENA_PREDM").setValue(price);
        // The currency price uses the book's USD rate of 90 whatever code is passed: a price of
        // 180 gives 2, a price of 100 gives 1.11 when rounded.
        t.fieldByName("CENA_VALUT").setValue(price / 90);
        t.fieldByName("KOLC_PREDM").setValue(1);
        t.post();
    }

private:
    TRateBook m_book;
    int m_paintCurs = -1;
};

TEST_P(PaymentEntryFormsTest, TheWindowMenuRepeatsTheButtonsUnderTheirKeys)
{
    QList<QVariantList> opened;
    // Stands in for opening the register and keeps the arguments of each call, so the test can
    // compare the entire list: no call, or a second one, fails as well as wrong arguments.
    RegisterMenuOperation("OpenRegisterPage", [&opened](const TMenuCall &call) {
        opened << call.args;
        return QVariant();
    });
    TForm203 &form = openForm();
    const struct {
        const char *name, *text, *key;
    } items[] = {
        {"N1NewDoc", "Ввод &нового платежного документа", "F2"},
        {"NPrhReestr", "&Реестр накладных и счетов", "F4"},
        {"NProv", "Реестр платежных документов", "F6"},
        {"NSprOrg", "Справочник &организаций", "F9"},
        {"NNalog", "Настройка на&логов", "F8"},
        {"NFull", "&Полная/краткая форма ввода", "Ctrl+F7"},
        {"NForm", "Настройка формы", "F7"},
        {"NCodVal", "Справочник кодов &валют", "Shift+F8"},
        {"NCurs", "Ко&тировки валют", "Ctrl+F8"},
        {"NDelTovar", "&Удаление товара", "Ctrl+Del"},
        {"NCorrTovar", "&Коррекция данных о товаре", "Shift+F4"},
        {"NExit", "В&ыход", "F10"},
    };
    for (const auto &i : items) {
        QAction *a = action(form, i.name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), QString::fromUtf8(i.text));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(i.key))) << i.name;
    }

    // "Реестр платежных документов" opens the register on the page's kind.
    form.SwitchPage(PageBankReceipt);
    action(form, "NProv")->trigger();
    EXPECT_EQ(opened, (QList<QVariantList>{{2, 4}}));

    // Both organisation items open the register for this window.
    for (const char *name : {"NSprOrg", "NNalog"}) {
        // Cleared before each item, so the second one cannot pass on the window left by the first.
        PartnerChooserContext().callerWindow = nullptr;
        action(form, name)->trigger();
        EXPECT_EQ(PartnerChooserContext().callerWindow, &form) << name;
        EXPECT_EQ(PartnerChooserContext().callerCode, int(TPartnerCaller::PaymentEntry)) << name;
    }

    // F2 from the menu starts a new payment on the page.
    edit(form, "EditOsnov")->setText("за товар");
    // The setText above does not go through editingFinished, so the header's basis is set by hand
    // to match the box.
    form.page().header.basis = "за товар";
    action(form, "N1NewDoc")->trigger();
    EXPECT_EQ(edit(form, "EditOsnov")->text(), QString());

    // The full and short form: the middle of the header goes and comes back.
    auto *full = form.findChild<QPushButton *>("BitBtnPrhFull");
    QWidget *middle = form.findChild<QWidget *>("PanelMiddle");
    ASSERT_TRUE(full && middle);
    // isVisible is true only when the ancestors are shown too. This first check proves that the
    // window is up, so a later false means that the panel itself was hidden.
    EXPECT_TRUE(middle->isVisible());
    action(form, "NFull")->trigger();
    EXPECT_FALSE(middle->isVisible());
    // The button names the form it would switch to, not the current one: "Полн" while the short
    // form shows, "Кратк" while the full one does.
    EXPECT_EQ(full->text(), "Полн");
    full->click();
    EXPECT_TRUE(middle->isVisible());
    EXPECT_EQ(full->text(), "Кратк");
    // So does a double click on the upper header.
    QWidget *top = form.findChild<QWidget *>("PanelTop");
    ASSERT_TRUE(top);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so one event on the stack can be
    // sent twice.
    QCoreApplication::sendEvent(top, &twice);
    EXPECT_FALSE(middle->isVisible());
    QCoreApplication::sendEvent(top, &twice);
    EXPECT_TRUE(middle->isVisible());

    // "Помощь" opens the program's help at the window's topic.
    marel::testing::THelpPages pages(QStringLiteral("tvrx.hlp"), QStringLiteral("tvrx"), {2080});
    ASSERT_TRUE(pages.written);
    auto *help = form.findChild<QPushButton *>("BitBtnHelp");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->text(), "Помощь");
    help->click();
    EXPECT_EQ(pages.opened, QStringList{"2080"});

    // The line items need a line.
    auto *main = form.findChild<QMenu *>("PopupMenuMain");
    // The items' enabled state is worked out when the menu is about to show. Emitting the signal
    // does that without a popup, and it has to be repeated after the line is added because
    // triggering a disabled action does nothing.
    emit main->aboutToShow();
    EXPECT_FALSE(action(form, "NDelTovar")->isEnabled());
    appendLine(form, 100, 20);
    emit main->aboutToShow();
    EXPECT_TRUE(action(form, "NDelTovar")->isEnabled());
    action(form, "NDelTovar")->trigger();
    EXPECT_EQ(form.page().lines().recordCount(), 0);

    // The payment order's button belongs to the bank payment page.
    auto *order = form.findChild<QPushButton *>("SpeedButtonPlPor");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->toolTip(), "Заполнение и печать платежного поручения");
    for (int page = 0; page < PaymentPageCount; ++page) {
        form.SwitchPage(page);
        // Compares visibility on every page, so the button must be hidden on the others as well as
        // shown on the bank payment page.
        EXPECT_EQ(order->isVisible(), page == PageBankPayment) << page;
    }
}

TEST_P(PaymentEntryFormsTest, ACashDeskWorkstationGivesItsDeskAsTheInformationSource)
{
    // The guard runs even when an ASSERT leaves the body early, so the desk settings do not reach
    // later tests.
    const auto restore = qScopeGuard([] {
        TMarelIni().writeString("CLIENT", "KASSA", QString());
        SetDeskKassaSetting({});
    });
    // newSource is what a fresh payment shows, typedKept what remains of the typed "Газета" after
    // going to another page and back. With KASSA at "1" the desk replaces the typed text; with "0"
    // the desk is ignored and the typed text stays with its page.
    const struct {
        const char *kassa, *desk, *newSource, *typedKept;
    } cases[] = {
        {"1", "Касса у входа", "Касса у входа", "Касса у входа"},
        {"0", "Касса у входа", "", "Газета"},
        {"", "Касса у входа", "", "Газета"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kassa);
        // Both settings are in place before the window opens, and each case opens a window of its
        // own.
        TMarelIni().writeString("CLIENT", "KASSA", QString::fromLatin1(c.kassa));
        SetDeskKassaSetting(QString::fromUtf8(c.desk));
        TForm203 &form = openForm();
        QLineEdit *source = form.findChild<QComboBox *>("DBLookupComboRecl")->lineEdit();
        form.SwitchPage(PageCashReceipt);
        EXPECT_EQ(source->text(), QString::fromUtf8(c.newSource));
        EXPECT_EQ(form.page().header.infoSource, QString::fromUtf8(c.newSource));
        // What is typed gives way to the desk; the page keeps it over a page switch.
        type(source, QStringLiteral("Газета"));
        form.SwitchPage(PageCashPayment);
        EXPECT_EQ(source->text(), QString::fromUtf8(c.newSource)) << "a new payment of the other page";
        form.SwitchPage(PageCashReceipt);
        EXPECT_EQ(source->text(), QString::fromUtf8(c.typedKept));
        // A new payment starts from the desk again.
        answers = {AnswerNo};
        ASSERT_TRUE(form.NewPayment());
        EXPECT_EQ(source->text(), QString::fromUtf8(c.newSource));
        answers = {AnswerNo, AnswerNo, AnswerNo};
        form.close();
        // Deferred deletions normally wait for an event loop, which the test does not run. Sending
        // them here finishes off the closed window before the next case opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PaymentEntryFormsTest, TheRateButtonRecomputesAtTheQuoteAndTheGridShowsAnInexactOne)
{
    TForm203 &form = openForm();
    auto *grid = form.findChild<mrl::ui::DataGrid *>();
    // Taken before any quote is applied, so the later return to normal is compared with the grid's
    // real starting colour instead of a fixed one.
    const QColor normal = grid->palette().color(QPalette::Base);
    edit(form, "EditCodV")->setText("USD");
    edit(form, "MaskEditSumV")->setText("10");
    action(form, "N4CursDoc")->trigger();
    // 10 at the rate of 90 makes 900.00. With no lines on the page the whole sum is also the
    // non-goods remainder in the totals.
    EXPECT_EQ(edit(form, "MaskEditSum")->text(), "900.00");
    EXPECT_DOUBLE_EQ(form.rateState().lastRate, 90);
    EXPECT_FALSE(form.page().saved);
    EXPECT_NE(form.totalsText().indexOf("Нетоварный остаток: 900.00"), -1) << form.totalsText().toStdString();

    // The currency sum back from roubles; a code nobody quotes leaves it.
    type(edit(form, "MaskEditSum"), "1800");
    action(form, "N4CursDocV")->trigger();
    // The reverse way: 1800 / 90 = 20.00.
    EXPECT_EQ(edit(form, "MaskEditSumV")->text(), "20.00");
    edit(form, "EditCodV")->setText("XXX");
    prompts.clear();
    // With the code XXX the book gives a rate of 0, so neither direction computes: each action
    // shows one message and both sums stay at 20.00 and 1800.00.
    action(form, "N4CursDocV")->trigger();
    action(form, "N4CursDoc")->trigger();
    EXPECT_EQ(edit(form, "MaskEditSumV")->text(), "20.00");
    EXPECT_EQ(edit(form, "MaskEditSum")->text(), "1800.00");
    EXPECT_EQ(prompts, (QStringList{"Не задана котировка!", "Не задана котировка!"}));

    // The line items wait for lines.
    auto *rates = form.findChild<QMenu *>("PopupMenuCurs");
    // The click refreshes the items' enabled state and opens the menu without blocking, so the
    // test can go on and hide it.
    form.findChild<QPushButton *>("BitBtnCurs")->click();
    EXPECT_TRUE(action(form, "N4CursDoc")->isEnabled());
    EXPECT_FALSE(action(form, "N5CursTov")->isEnabled());
    EXPECT_FALSE(action(form, "N6CursAllV")->isEnabled());
    rates->hide();

    // GBP answered with the USD quote and taken: the grid goes red until "Новая котировка".
    edit(form, "EditCodV")->setText("GBP");
    action(form, "N4CursDoc")->trigger();
    // The quote counts as inexact because the book answered for USD when GBP was asked.
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(Qt::red));
    action(form, "N43")->trigger();
    EXPECT_EQ(grid->palette().color(QPalette::Base), normal);

    // One line's rouble price from its currency price.
    appendLine(form, 180, 0, "USD");
    form.page().lines().edit();
    form.page().lines().fieldByName("CENA_VALUT").setValue(3);
    form.page().lines().post();
    // The item was last seen disabled, for want of lines. Opening the menu again enables it;
    // without that the trigger below would do nothing.
    form.findChild<QPushButton *>("BitBtnCurs")->click();
    rates->hide();
    action(form, "N5CursTov")->trigger();
    EXPECT_DOUBLE_EQ(form.page().lines().fieldByName("CENA_PREDM").asFloat(), 270);
    EXPECT_DOUBLE_EQ(form.page().lines().fieldByName("SUM_PREDM").asFloat(), 270);
}

TEST_P(PaymentEntryFormsTest, ACurrencyCodeGoesWhereItsMenuSays)
{
    TForm203 &form = openForm();
    appendLine(form, 100, 0, "USD");
    appendLine(form, 100, 0, "USD");
    const struct {
        const char *item;
        const char *header, *lines;
    } cases[] = {
        {"N1CodDoc", "EUR", "USD USD"},
        {"N2CodTov", "", "USD EUR"},
        {"N1CodAll", "EUR", "EUR EUR"},
    };
    for (const auto &c : cases) {
        // Brings both lines back to USD, then empties the header alone, so each case starts from
        // the same state whatever the previous one changed.
        form.SetCurrencyCode(QStringLiteral("USD"), TCurrencyCodeTarget::HeaderAndLines);
        form.SetCurrencyCode(QString(), TCurrencyCodeTarget::Header);
        // The item for a single line acts on the current record. Standing on the last one gives
        // "USD EUR", and the first line keeps its code.
        form.page().lines().last();
        form.rateState().lastCode = "EUR"; // as the chooser leaves it
        action(form, c.item)->trigger();
        QStringList codes;
        mrl::data::DataSet &t = form.page().lines();
        for (t.first(); !t.eof(); t.next())
            codes << t.fieldByName("codvalut").asString();
        EXPECT_EQ(edit(form, "EditCodV")->text(), QString::fromLatin1(c.header)) << c.item;
        EXPECT_EQ(codes.join(u' '), QString::fromLatin1(c.lines)) << c.item;
    }
    EXPECT_EQ(action(form, "NCodCancel")->text(), "Отмена");
}

TEST_P(PaymentEntryFormsTest, TypedSumsTakeTheirFormatAndANonNumberIsNotTaken)
{
    TForm203 &form = openForm();
    // A comma is accepted as the decimal separator and the rouble sum is padded to two places. A
    // typed currency sum loses its trailing zero instead: "12.50" becomes "12.5".
    type(edit(form, "MaskEditSum"), "1234,5");
    EXPECT_EQ(edit(form, "MaskEditSum")->text(), "1234.50");
    EXPECT_EQ(form.page().header.sum, "1234.50");
    type(edit(form, "MaskEditSumV"), "12.50");
    EXPECT_EQ(edit(form, "MaskEditSumV")->text(), "12.5");
    prompts.clear();
    // A text that is not a number is refused with a message, and both the box and the header go
    // back to the last accepted sum.
    type(edit(form, "MaskEditSum"), "сто");
    EXPECT_EQ(prompts, QStringList{"Сумма «сто» не число"});
    EXPECT_EQ(edit(form, "MaskEditSum")->text(), "1234.50") << "the sum it had";
    EXPECT_EQ(form.page().header.sum, "1234.50");
}

TEST_P(PaymentEntryFormsTest, TheTaxPanelSplitsByRatesWhenAsked)
{
    TForm203 &form = openForm();
    appendLine(form, 100, 20);
    appendLine(form, 100, 10);
    QAction *byRates = action(form, "NrNDS");
    EXPECT_EQ(byRates->text(), "Итоговый налог разбивать по ставкам");
    // Adding lines through the table is followed by an explicit refresh here. Switching the item
    // below needs none: the totals text changes with the setting.
    form.RefreshTotals();
    EXPECT_NE(form.totalsText().indexOf("Налоги: 30.00"), -1) << form.totalsText().toStdString();
    byRates->setChecked(true);
    EXPECT_TRUE(form.settings().taxByRates);
    // 20 percent of 100 and 10 percent of 100 make 20 and 10, which the plain form adds up to
    // 30.00. The split form writes its parts with a comma, the single total with a point.
    EXPECT_NE(form.totalsText().indexOf("Налоги: 20,00(20%)+10,00(10%)"), -1) << form.totalsText().toStdString();
    byRates->setChecked(false);
    EXPECT_NE(form.totalsText().indexOf("Налоги: 30.00"), -1);
}

TEST_P(PaymentEntryFormsTest, TheBasisPrefixAndTheTaxInvoiceSeparator)
{
    TForm203 &form = openForm();
    QStringList asked;
    QString answer;
    SetInputResponder([&](const QString &caption, const QString &prompt, QString &value) {
        asked << caption + "/" + prompt + "/" + value;
        // value works both ways: it arrives with the text the dialog offers, which is recorded
        // first, and leaves with the reply. Returning true accepts the dialog.
        value = answer;
        return true;
    });
    answer = "Оплата по";
    action(form, "NSetOsn")->trigger();
    EXPECT_EQ(asked, QStringList{"Настройка основания/Введите префикс основания/Оплата за товар по"});
    EXPECT_EQ(form.settings().basisPrefix, "Оплата по");
    // An accepted setting must reach both the window's settings and loadSettings; the separator
    // below is checked in both places too.
    EXPECT_EQ(form.loadSettings.basisPrefix, "Оплата по");

    // An empty separator changes nothing and says so.
    asked.clear();
    answer.clear();
    prompts.clear();
    action(form, "Nsf2osn")->trigger();
    EXPECT_EQ(asked, QStringList{"Настройка основания/Введите разделитель между номером складского документа и номером "
                                 "счета-фактуры/"});
    EXPECT_EQ(form.settings().taxInvoiceDelimiter, QString());
    EXPECT_EQ(prompts.size(), 1);
    answer = "/";
    action(form, "Nsf2osn")->trigger();
    EXPECT_EQ(form.settings().taxInvoiceDelimiter, "/");
    EXPECT_EQ(form.loadSettings.taxInvoiceDelimiter, "/");
    // With a separator the item offers to stop; No keeps it, Yes clears it.
    prompts.clear();
    // Once a separator is set the same item asks a yes/no question, so the reply comes from
    // answers and not from the input responder.
    answers = {AnswerNo};
    action(form, "Nsf2osn")->trigger();
    EXPECT_EQ(prompts, QStringList{"Отменить добавление номеров счетов-фактур к основанию?"});
    EXPECT_EQ(form.settings().taxInvoiceDelimiter, "/");
    answers = {AnswerYes};
    action(form, "Nsf2osn")->trigger();
    EXPECT_EQ(form.settings().taxInvoiceDelimiter, QString());
}

TEST_P(PaymentEntryFormsTest, TheLinesLayoutsAreSavedChosenAndMadeStandard)
{
    // The layouts live in the client folder's local tables.
    TSaveConfig::Create(DestWorkstation, "tblcfg").WriteBool("usesqltable", false);
    OpenLocalDatabase(dir.path(), ClientLocalAlias);
    const auto sink = SetLocalTableMessageSink([](int, const QString &) {});
    ASSERT_TRUE(CheckLocalTables(ClientLocalAlias, 2));
    // Runs before sink is destroyed, since it is declared after it, so the captured reference is
    // still valid.
    const auto cleanUp = qScopeGuard([&sink] {
        SetLocalTableMessageSink(sink);
        mrl::db::Database::find(ClientLocalAlias).remove();
    });
    TForm203 &form = openForm();
    mrl::data::DataSet &lines = form.page().lines();
    mrl::data::Field &article = lines.fieldByName("NAME_PREDM");
    // The column's starting visibility is read, not assumed, and the checks below are relative to
    // it.
    const bool standard = article.isVisible();
    article.setVisible(!standard);
    action(form, "N_SavForm2")->trigger();
    // Flipped back after saving, so that only restoring form 2 can bring the saved state to the
    // grid. NSetDefault then has a non-standard state to undo.
    article.setVisible(standard);
    action(form, "N_RestForm2")->trigger();
    EXPECT_EQ(article.isVisible(), !standard) << "form 2 as it was saved" << prompts.join("\n").toStdString();
    action(form, "NSetDefault")->trigger();
    EXPECT_EQ(article.isVisible(), standard);
    EXPECT_EQ(form.findChild<mrl::ui::DataGrid *>()->font().family(), "MS Sans Serif");
    EXPECT_EQ(form.findChild<QMenu *>("PopupMenuForm")->findChild<QAction *>("N_SelCol")->text(),
              "Выбор отображаемых &колонок таблицы");
    EXPECT_EQ(action(form, "N36")->text(), "Настройка &шрифта таблицы");
}

TEST_P(PaymentEntryFormsTest, GoodsFromTheGoodsListAreAskedForAndPaid)
{
    // Five pieces of A1 at 100 are shipped on an outgoing document, which leaves something unpaid
    // for the window to find.
    TStagingLine l = goodsLine(1, "A1", 5, sclad[0]);
    l.price = 100;
    l.sum = 500;
    ASSERT_EQ(save(db(), srv::KindOutgoing, {l}, {{"date_p_por", "01.03.2026"}, {"valutroubl", true}}).returnValue, 0);
    TForm203 &form = openForm();
    form.page().orgCode = "ORG1";
    QAction *fromCatalogue = action(form, "NFromST");
    EXPECT_EQ(fromCatalogue->text(), "Выбрать из Справочника Товаров");
    fromCatalogue->trigger();
    EXPECT_EQ(GoodsRequest().GoodsRequestMode, 3);
    // The window registers itself as the taker of goods when the list is opened from it; the test
    // then plays the list's part by calling the taker directly.
    IGoodsTaker *taker = GoodsTaker();
    ASSERT_TRUE(taker);
    QStringList asked;
    SetInputResponder([&asked](const QString &caption, const QString &prompt, QString &value) {
        asked << caption + "/" + prompt;
        value = "3";
        return true;
    });
    // Despite its name this call does the picking: it looks for unpaid goods of the article, asks
    // for the quantity and adds a line. Here 3 of the 5 shipped are taken. It only warns when the
    // article is already in the payment or, as with A9, has nothing unpaid.
    taker->WarnNoUnpaid("A1");
    EXPECT_EQ(asked, QStringList{"Подбор неоплаченного товара/Укажите оплачиваемое количество"});
    ASSERT_EQ(form.page().lines().recordCount(), 1);
    EXPECT_DOUBLE_EQ(form.page().lines().fieldByName("KOLC_PREDM").asFloat(), 3);
    prompts.clear();
    taker->WarnNoUnpaid("A1");
    EXPECT_EQ(prompts, QStringList{"Этот товар уже включен в платеж"});
    prompts.clear();
    taker->WarnNoUnpaid("A9");
    EXPECT_EQ(prompts, QStringList{"Арт.A9: Неоплаченных нет"});
    answers = {AnswerNo};
    form.close();
    // The deletion must be carried out before the next check, which requires the taker to be gone
    // together with its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GoodsTaker(), nullptr) << "a closed window takes no goods";
}

TEST_P(PaymentEntryFormsTest, TheDateAndSumBoxesShortcuts)
{
    TForm203 &form = openForm();
    form.SwitchPage(PageCashReceipt);
    QLineEdit *date = edit(form, "MaskEditDate");
    const QDate today = QDate::currentDate();
    const auto dateIn = [date] { return QDate::fromString(date->text(), "dd.MM.yyyy"); };
    form.findChild<QToolButton *>("SpinButton5Up")->click();
    // One step up gives tomorrow and marks the page unsaved; two steps down from there give
    // yesterday.
    EXPECT_EQ(dateIn(), today.addDays(1));
    EXPECT_FALSE(form.page().saved);
    form.findChild<QToolButton *>("SpinButton5Down")->click();
    form.findChild<QToolButton *>("SpinButton5Down")->click();
    EXPECT_EQ(dateIn(), today.addDays(-1));
    EXPECT_EQ(form.page().header.date, date->text());

    // A later date typed on a cash page is said; on the bank payment page only beyond a month.
    const struct {
        int page, days;
        const char *message;
    } dates[] = {
        {PageCashReceipt, 10, "Введена дата больше сегодняшней!"},
        {PageBankPayment, 10, ""},
        {PageBankPayment, 31, "Введена дата больше сегодняшней!"},
        {PageBankPayment, -366, "Введена дата на год меньше сегодняшней!"},
        {PageCashPayment, -365, ""},
    };
    for (const auto &d : dates) {
        form.SwitchPage(d.page);
        prompts.clear();
        type(date, today.addDays(d.days).toString("dd.MM.yyyy"));
        // value(0) gives an empty string when nothing was shown, so the rows without a message
        // compare correctly instead of reading past the end.
        EXPECT_EQ(prompts.value(0), QString::fromUtf8(d.message)) << d.page << " " << d.days;
    }
    // A double click gives today.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(date, &click);
    EXPECT_EQ(dateIn(), today);

    // The sums' double clicks take the lines' totals, each its own.
    appendLine(form, 100, 20, "USD");
    edit(form, "MaskEditSumV")->setText("7");
    QCoreApplication::sendEvent(edit(form, "MaskEditSum"), &click);
    EXPECT_EQ(edit(form, "MaskEditSum")->text(), "120.00");
    EXPECT_EQ(edit(form, "MaskEditSumV")->text(), "7");
    QCoreApplication::sendEvent(edit(form, "MaskEditSumV"), &click);
    EXPECT_EQ(edit(form, "MaskEditSumV")->text(), "1.33") << "100 / 90 with the tax on top";
}

TEST_P(PaymentEntryFormsTest, ALoginMayBeHeldToTheBooksOfTheLookups)
{
    // A refusal of one of these two codes holds its lookup to the book; every other right is
    // granted. The contract therefore takes a typed value that is not in any book here.
    SetRightsQuestion([](const QString &code) { return code != "TipOpOnlySpr" && code != "ReclOnlySpr"; });
    const auto restore = qScopeGuard([] { SetRightsQuestion({}); });
    db().exec("INSERT INTO VID_OPER (SIGNIFIC) VALUES ('ЧЕК')");
    TForm203 &form = openForm();
    prompts.clear();
    type(edit(form, "DBLookupComboVidOper"), "ЧЕК");
    EXPECT_EQ(form.page().header.operationType, "ЧЕК");
    // "ЧЕК" was put into the book above and is accepted even when typed. "Бартер" is not in it, so
    // the box and the header fall back to the last accepted value.
    type(edit(form, "DBLookupComboVidOper"), "Бартер");
    EXPECT_EQ(prompts, QStringList{"Значение «Бартер» можно только выбрать из справочника"});
    EXPECT_EQ(edit(form, "DBLookupComboVidOper")->text(), "ЧЕК");
    EXPECT_EQ(form.page().header.operationType, "ЧЕК");
    // The contract is free for this login.
    prompts.clear();
    type(edit(form, "DBLookupComboKontr"), "К-1");
    EXPECT_EQ(form.page().header.contract, "К-1");
    EXPECT_TRUE(prompts.isEmpty());
}

// Tests written with TEST_P run only once instantiated; this repeats each of them for the database
// engines.
MAREL_DB_ENGINES(PaymentEntryFormsTest);

} // namespace
