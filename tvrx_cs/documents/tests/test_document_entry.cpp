/*
 * Drives the document entry window the way a user does: it is opened through the "ShowDocEntry"
 * operation, typed into, switched between pages, saved and closed. DocEntryInstance() gives the
 * one open window or null, and through it the tests compare the widgets with the entry model
 * behind them. Message texts gather in messages, the replies come from answers, rights are refused
 * through denied, and saving goes to a saver that only counts. A closed window disappears only
 * when its deferred delete is delivered, so tests that open it again send the posted events first.
 * Settings and default notes are files in a directory of the test and have to be written before
 * the window that reads them opens.
 */
#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MarelChild.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"

#include "platform/base/IniFile.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tvrx;

namespace {

// Reports success without writing anything or touching the model, so a test sees only whether and
// how often a save was asked for.
struct CountingSaver final : IDocumentSaver {
    int saves = 0;
    bool SaveDocument(TDocEntryModel &, int) override
    {
        ++saves;
        return true;
    }
};

class DocumentEntryWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        // When the start fails nothing below has run, and previousSaver is still empty.
        if (!startEntry(QStringLiteral("w"), QMessageBox::Ok))
            return;
        // CHAR10 ties an operation kind to a page: "Р" to the outgoing one, "П" to the incoming
        // one, and an empty value offers it on every page.
        db().exec("INSERT INTO VID_OPER (SIGNIFIC, CHAR10, INT1) VALUES ('ПРОДАЖА', :r, 0), ('ЗАКУПКА', :p, 0),"
                  " ('ОПТ', '', 0), ('СПИСАНИЕ', :r, 1)",
                  {{"r", "Р"}, {"p", "П"}});
        db().exec("INSERT INTO _KONTRCT (SIGNIFIC) VALUES ('К-1'), ('К-2')");
        // denied is looked up at each question, so a test can withdraw a right while the window is
        // open.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        previousSaver = std::exchange(EntryServices().saver, saver);
    }
    void TearDown() override
    {
        EntryWindowTest::TearDown();
        // Without this check a SetUp that returned early would have the saver in place overwritten
        // with an empty pointer.
        if (previousSaver)
            EntryServices().saver = previousSaver;
    }
    // Typing, as a user types: one key event per character.
    static void type(QWidget *widget, const QString &text)
    {
        // QLineEdit inserts the text of a key event, whatever the key code, and reports it as a
        // user's edit; setText would not emit textEdited. sendEvent delivers at once, so the text
        // is there on return.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(widget, &press);
        }
    }
    static void open(int kind) { RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {kind}}); }
    // Asked anew on each call, so after a close it turns null instead of leaving a stale pointer.
    TForm201 *form() const { return DocEntryInstance(); }
    // This is the page the notebook shows; entry().currentPage() is the model's own idea of it,
    // and the tests check that the two agree.
    int page() const { return form()->notebook()->currentIndex(); }
    // Writes into the data set of page p, whichever page is shown.
    void addLine(int p)
    {
        auto &lines = form()->entry().doc.lines(p);
        lines.append();
        lines.fieldByName("NAME_PREDM").setValue("A1");
        lines.fieldByName("nametovar").setValue("Сахар");
        lines.post();
    }
    template <class W>
    W *control(const QString &name) const
    {
        // findChild gives null when the name or the type does not match.
        return form()->findChild<W *>(name);
    }

    QSet<QString> denied;
    std::shared_ptr<CountingSaver> saver = std::make_shared<CountingSaver>();
    std::shared_ptr<IDocumentSaver> previousSaver;
};

TEST_P(DocumentEntryWindowTest, TheMenuItemsOpenTheOneWindowOnTheirPages)
{
    // 255 (the window itself) keeps the page the open window is on.
    const std::pair<int, int> kinds[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {255, 1}};
    TForm201 *first = nullptr;
    for (const auto &[kind, expected] : kinds) {
        SCOPED_TRACE(kind);
        open(kind);
        ASSERT_NE(form(), nullptr);
        if (!first)
            first = form();
        EXPECT_EQ(form(), first) << "one window for every kind";
        EXPECT_EQ(page(), expected);
        EXPECT_EQ(form()->entry().currentPage(), expected);
        EXPECT_EQ(form()->entry().RequestBillMode, kind == 4);
        EXPECT_EQ(form()->entry().doc.state(expected).DocId, 0) << "a new document on the first visit";
    }
    EXPECT_EQ(form()->windowTitle(), "Ввод накладных и счетов");
    EXPECT_EQ(form()->notebook()->tabText(0), "Расх.Накл.");
    EXPECT_EQ(form()->notebook()->tabText(3), "Сборка");
    // The outgoing page offers its own operation kinds and those of every page.
    auto *kindsBox = control<QComboBox>("DBLookupComboRshVidOper");
    ASSERT_NE(kindsBox, nullptr);
    open(0);
    QStringList offered;
    for (int i = 0; i < kindsBox->count(); ++i)
        offered << kindsBox->itemText(i);
    // "ЗАКУПКА" belongs to the incoming page and is missing, "ОПТ" has no page letter and is
    // offered. The names come sorted, not in the order they were inserted.
    EXPECT_EQ(offered, (QStringList{"ОПТ", "ПРОДАЖА", "СПИСАНИЕ"}));
    EXPECT_EQ(control<QLineEdit>("EditRshOtkogo")->text(), "ООО \"Ромашка\"");
    EXPECT_EQ(control<QLineEdit>("EditSbrKomy")->text(), "ООО \"Ромашка\"");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The interface variants caption the window their way: the order interface
// draws orders on the bill page, the delivery variant dates the receipt's lines.
TEST_P(DocumentEntryWindowTest, TheInterfaceVariantsCaptionTheirPages)
{
    // An empty receiptTerm does not mean an empty caption, only one that is not "Дата поставки".
    const struct {
        int variant;
        const char *billTab;
        QStringList billLabels;
        const char *receiptTerm;
    } cases[] = {
        {-3, "Заказ", {"Бланк заказа", "Заказчик", "Поставщик", "Конт.лицо", "Конт.лицо (з)", "Срок действ"}, ""},
        {-2, "Счет", {"Счет N", "Плательщик", "Получатель", "Директор", "Гл.бухгалтер", "КонтрСрок"}, "Дата поставки"},
        {0, "Счет", {"Счет N", "Плательщик", "Получатель", "Директор", "Гл.бухгалтер", "КонтрСрок"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variant);
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "TmpInterface", QString::number(c.variant));
        // The variant has just changed in the file; dropping the caches makes the next window read
        // it instead of keeping the previous case's.
        ResetDocumentCaches();
        open(1);
        ASSERT_NE(form(), nullptr);
        EXPECT_EQ(form()->notebook()->tabText(PageBill), QString::fromUtf8(c.billTab));
        QStringList labels;
        for (const QLabel *l : form()->notebook()->widget(PageBill)->findChildren<QLabel *>())
            labels << l->text();
        for (const QString &label : c.billLabels)
            EXPECT_TRUE(labels.contains(label)) << label.toStdString();
        const QString term = form()->entry().doc.lines(PageIncoming).fieldByName("SROK_GODN").displayLabel();
        // Checked both ways: for -2 the first character of receiptTerm is not zero and the caption
        // must match, for -3 and 0 it is the terminator and the caption must differ.
        EXPECT_EQ(term == "Дата поставки", *c.receiptTerm != 0) << term.toStdString();
        form()->close();
        // Closing only posts the deletion. Sending the DeferredDelete events carries it out now,
        // so the next case gets a new window with its own captions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(form(), nullptr);
    }
}

// Outgoing invoices entered only from document templates: the page refuses
// to be shown without one ("Не выбран шаблон!"), and a new document on it
// asks for one.
TEST_P(DocumentEntryWindowTest, InvoicesFromTemplatesOnlyNeedTheirTemplate)
{
    // The test starts on the bill page, because the outgoing page is the one to be refused.
    open(1);
    ASSERT_NE(form(), nullptr);
    // The condition is replaced in this window's own environment, so it ends with the window.
    form()->entry().env.invoicesFromTemplatesOnly = [] { return true; };
    messages.clear();
    form()->notebook()->setCurrentIndex(PageOutgoing);
    EXPECT_EQ(messages, QStringList{"Не выбран шаблон!"});
    EXPECT_EQ(page(), PageBill);
    // The model has to stay on the bill page together with the notebook, or the two would speak of
    // different documents.
    EXPECT_EQ(form()->entry().currentPage(), PageBill);
    // Other pages are not concerned.
    messages.clear();
    form()->notebook()->setCurrentIndex(PageIncoming);
    EXPECT_EQ(page(), PageIncoming);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // With a template the page is shown; a new document without one is told to choose it.
    form()->setPageTemplate(PageOutgoing, 7);
    form()->notebook()->setCurrentIndex(PageOutgoing);
    ASSERT_EQ(page(), PageOutgoing);
    // Taking the template away leaves the page on show; it is the new document that asks for one.
    form()->setPageTemplate(PageOutgoing, -1);
    messages.clear();
    form()->NewDocument();
    EXPECT_EQ(messages, QStringList{"Выберите шаблон!"});
}

TEST_P(DocumentEntryWindowTest, PagesKeepTheirLinesAndHeadersWhileSwitching)
{
    open(0);
    addLine(0);
    // The same widget is read again after the switches, so its text must survive the visit to page
    // 2.
    auto *recipient = control<QLineEdit>("EditRshKOmy");
    type(recipient, "ИП Смирнов");
    form()->notebook()->setCurrentIndex(2);
    EXPECT_EQ(form()->entry().currentPage(), 2);
    addLine(2);
    addLine(2);
    type(control<QLineEdit>("EditPrhOtKogo"), "ООО Зерно");
    form()->notebook()->setCurrentIndex(0);
    EXPECT_EQ(form()->entry().doc.lines(0).recordCount(), 1);
    EXPECT_EQ(form()->entry().doc.lines(2).recordCount(), 2);
    EXPECT_EQ(recipient->text(), "ИП Смирнов");
    EXPECT_FALSE(form()->entry().doc.state(0).Saved);
    // Page 0 is shown by now, so this value comes from the model: leaving page 2 stored what was
    // typed there.
    EXPECT_EQ(form()->entry().header(2).sender, "ООО Зерно");
    // A typed header alone is no unsaved document.
    form()->notebook()->setCurrentIndex(3);
    // Page 3 has a typed name but no lines and still counts as saved, whereas page 0 above became
    // unsaved with its one line.
    type(control<QLineEdit>("EditSbrCherzKogo"), "Петров");
    EXPECT_TRUE(form()->entry().doc.state(3).Saved);

    // A page the user may not open is refused and the notebook stays.
    denied = {"N8"};
    Config().userName += "+";
    form()->notebook()->setCurrentIndex(1);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(messages, QStringList{"Эти документы Вам недоступны"});
}

TEST_P(DocumentEntryWindowTest, TheGoodsListReadsTheDocumentsQuantitiesAndOrganisation)
{
    open(0);
    auto &lines = form()->entry().doc.lines(0);
    const struct {
        const char *article;
        int warehouse;
        double quantity;
    } rows[] = {{"A1", 1, 2}, {"B2", 1, 5}, {"A1", 1, 3}, {"A1", 2, 7}};
    for (const auto &r : rows) {
        lines.append();
        lines.fieldByName("NAME_PREDM").setValue(r.article);
        lines.fieldByName("ID_SCLAD").setValue(r.warehouse);
        lines.fieldByName("KOLC_PREDM").setValue(r.quantity);
        lines.post();
    }
    // Puts the current line in the middle, so that a search through the lines which did not return
    // to it would be noticed.
    lines.setCurrentRow(1);
    // Two lines of one article and warehouse count together; another
    // warehouse or an absent article are apart.
    EXPECT_EQ(form()->QuantityInDocument("A1", 1), std::optional<double>(5));
    EXPECT_EQ(form()->QuantityInDocument("A1", 2), std::optional<double>(7));
    // An article not in the document gives no value at all, which is different from a quantity of
    // 0.
    EXPECT_EQ(form()->QuantityInDocument("C3", 1), std::nullopt);
    EXPECT_EQ(lines.currentRow(), 1) << "the document's current line stays";

    EXPECT_TRUE(form()->SalesOrganisation().isEmpty());
    form()->entry().doc.values(0).OrgCode = "ГАСТРОНМ";
    EXPECT_EQ(form()->SalesOrganisation(), "ГАСТРОНМ");
}

TEST_P(DocumentEntryWindowTest, TheUnsavedChangesQuestionEachWay)
{
    open(2);
    auto *newDoc = control<QPushButton>("BitBtnNewDoc");
    ASSERT_NE(newDoc, nullptr);
    const QString question = "Сохранить  заполненный документ перед вводом нового?";

    addLine(2);
    // One reply is laid out for the one question each click is expected to ask.
    answers = {QMessageBox::Cancel};
    newDoc->click();
    EXPECT_EQ(form()->entry().doc.lines(2).recordCount(), 1) << "Cancel keeps the document";

    answers = {QMessageBox::No};
    newDoc->click();
    EXPECT_EQ(form()->entry().doc.lines(2).recordCount(), 0) << "No discards it";

    addLine(2);
    answers = {QMessageBox::Yes};
    newDoc->click();
    // The count runs over the whole test, so 1 also shows that neither Cancel nor No saved
    // anything.
    EXPECT_EQ(saver->saves, 1) << "Yes saves first";
    EXPECT_EQ(form()->entry().doc.lines(2).recordCount(), 0);
    EXPECT_EQ(messages, (QStringList{question, question, question}));
    EXPECT_EQ(form()->entry().doc.state(2).DocId, 0);
}

TEST_P(DocumentEntryWindowTest, ClosingAsksForEveryUnsavedPage)
{
    open(0);
    addLine(0);
    form()->notebook()->setCurrentIndex(2);
    addLine(2);
    form()->notebook()->setCurrentIndex(0);
    const QString question = "Сохранить  перед выходом заполненный документ?";

    // The page on show is asked about first: No for page 0, then Cancel for page 2, which stops
    // the closing and leaves page 2 in front.
    answers = {QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(form()->close());
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(page(), 2) << "the window stays on the page asked about";
    EXPECT_EQ(messages, (QStringList{question, question}));

    messages.clear();
    // Both pages are asked about again, so the No given for page 0 in the stopped closing had not
    // discarded its document.
    answers = {QMessageBox::No, QMessageBox::No};
    EXPECT_TRUE(form()->close());
    EXPECT_EQ(messages.size(), 2) << "page 2, then page 0; the pages never shown are not asked";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form(), nullptr);
}

TEST_P(DocumentEntryWindowTest, TheNoteEditorWithItsDefaults)
{
    // The default note of the outgoing page is read from this file, which therefore has to exist
    // before the window opens.
    QFile prm(dir.path() + "/rashod.prm");
    ASSERT_TRUE(prm.open(QIODevice::WriteOnly));
    prm.write("Доставка до 18:00");
    prm.close();
    open(0);
    auto *memo = control<QPlainTextEdit>("MemoRsh");
    auto *grid = control<mrl::ui::DataGrid>("DBGridRsh");
    EXPECT_EQ(form()->entry().header(0).note, "Доставка до 18:00");
    form()->OpenNoteEditor();
    // isVisibleTo leaves the state of the window itself out of account. The memo and the grid take
    // turns in the same role: one is hidden while the other is shown.
    EXPECT_TRUE(memo->isVisibleTo(form()));
    EXPECT_FALSE(grid->isVisibleTo(form()));
    memo->setPlainText("Самовывоз");
    // Saved as the default while the editor is still open; NoteOk then puts the same text into the
    // header.
    form()->NoteSaveDefault();
    form()->NoteOk();
    EXPECT_FALSE(memo->isVisibleTo(form()));
    EXPECT_TRUE(grid->isVisibleTo(form()));
    EXPECT_EQ(form()->entry().header(0).note, "Самовывоз");
    answers = {QMessageBox::No};
    // No question comes up here, as the message list at the end shows: a changed note without
    // lines does not make an unsaved document.
    form()->NewDocument();
    EXPECT_EQ(form()->entry().header(0).note, "Самовывоз") << "the saved note is the new default";
    answers = {QMessageBox::Yes};
    form()->NoteClear();
    EXPECT_EQ(form()->entry().header(0).note, "");
    EXPECT_EQ(messages, QStringList{"Стереть текст примечания?"});
}

TEST_P(DocumentEntryWindowTest, BadSettingsAndFilesStillOpenTheWindow)
{
    mrl::IniFile ini(dir.path() + WorkstationIniFileName);
    // Each value is wrong in its own way: a word where a number belongs, a font that does not
    // exist, a page that is no number, a negative width.
    ini.writeString("InpDoc", "FormaPrint2", "много");
    ini.writeString("InpDoc", "FName2", "Шрифт, которого нет");
    ini.writeString("InpDoc", "PageInput", "девять");
    ini.writeString("InpDoc", "VidOperWidth", "50");
    ini.writeString("InpDoc", "VidOperWidthS", "-1");
    QFile prm(dir.path() + "/prihod.prm");
    ASSERT_TRUE(prm.open(QIODevice::WriteOnly));
    // The length is given because the data begins with a zero byte; taken as a C string it would
    // be empty.
    prm.write(QByteArray("\x00\x01\x02PK", 5));
    prm.close();
    // A rights row of a function code the program no longer has changes nothing.
    denied = {"NO_LONGER_A_CODE"};
    open(255);
    ASSERT_NE(form(), nullptr);
    // An unreadable last page gives page 2, and an unreadable FormaPrint2 gives 1.
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(form()->entry().settings.pageInt("FormaPrint", 2), 1);
    EXPECT_NE(control<mrl::ui::DataGrid>("DBGridPrh")->font().family(), "Шрифт, которого нет");
    // Exactly one message: the bad settings are passed over in silence and only the note file is
    // reported, its page starting with an empty note.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("prihod.prm")) << messages[0].toStdString();
    EXPECT_EQ(form()->entry().header(2).note, "");
    // The operation-kind boxes follow their width percent; a negative one leaves the box.
    EXPECT_EQ(control<QComboBox>("DBLookupComboPrhVidOper")->width(), 110);
    // QWIDGETSIZE_MAX is Qt's own default, so the negative percent has set no limit on the box.
    EXPECT_EQ(control<QComboBox>("DBLookupComboSchVidOper")->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_P(DocumentEntryWindowTest, TheWindowWithoutAKindOpensOnThePageLastUsed)
{
    mrl::IniFile ini(dir.path() + WorkstationIniFileName);
    ini.writeString("InpDoc", "PageInput", "3");
    SetAutoSaveOn(true); // a closing window saves its settings
    open(255);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(form()->entry().currentPage(), 3);
    // The page left at closing is the one the next opening shows.
    open(0);
    form()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form(), nullptr);
    EXPECT_EQ(mrl::IniFile(dir.path() + WorkstationIniFileName).readString("InpDoc", "PageInput"), "0");
    open(255);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(page(), 0);
    // A last page the user may no longer open gives way to the first one allowed.
    form()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Written after the window is gone, since with automatic saving on the closing itself writes
    // PageInput and would replace this value.
    ini.writeString("InpDoc", "PageInput", "0");
    denied = {"N7"};
    open(255);
    ASSERT_NE(form(), nullptr);
    // Page 0 is remembered but "N7" refuses it, so the window goes on to page 1.
    EXPECT_EQ(page(), 1);
    // Reopened with the desktop of the last run: no kind asked, the page of
    // the settings activated with its new document once the window shows.
    form()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    denied.clear();
    ini.writeString("InpDoc", "PageInput", "3");
    // Built directly and not through the operation, so no kind reaches it. The delete-on-close
    // attribute is set by hand for the same reason.
    auto *restored = new TForm201(db());
    restored->setAttribute(Qt::WA_DeleteOnClose);
    restored->show();
    // The page is activated only when the events that follow show() are handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(form()->entry().currentPage(), 3);
    EXPECT_EQ(form()->entry().doc.state(3).DocId, 0) << "a new document on the first visit";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    SetAutoSaveOn(false);
}

// The save menu drops down from "Сохрн", or rises above it where the screen
// has no room below.
TEST_P(DocumentEntryWindowTest, TheSaveMenuPopsUpAtTheSaveButton)
{
    open(0);
    ASSERT_NE(form(), nullptr);
    auto *save = control<QPushButton>("BitBtnSave");
    ASSERT_NE(save, nullptr);
    TSaveMenuState state;
    // With all items visible and enabled the menu has its full height, which is what decides
    // between below and above.
    state.visible.fill(true);
    state.enabled.fill(true);
    const QRect screen = save->screen()->availableGeometry();
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low ? "window at the screen's bottom" : "window at the screen's top");
        const QPoint inForm = save->mapTo(form(), QPoint(0, 0));
        // The window is placed by where its button lands, not by its own corner: about 20 pixels
        // under the top of the screen, or with its lower edge about 5 above the bottom, too little
        // for a menu.
        form()->move(screen.left() + 10 - inForm.x(),
                     low ? screen.bottom() - inForm.y() - save->height() - 5 : screen.top() - inForm.y() + 20);
        QCoreApplication::processEvents();
        QRect shown;
        // PopupSaveMenu returns only once the menu is closed, so the timer is queued beforehand;
        // it fires while the menu is up, notes its place and closes it.
        QTimer::singleShot(0, form(), [&shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = menu->geometry();
                menu->close();
            }
        });
        EXPECT_EQ(form()->PopupSaveMenu(state), 0) << "closed without a choice";
        const QRect button(save->mapToGlobal(QPoint(0, 0)), save->size());
        // Still null if no popup was found, in which case the comparisons below would mean
        // nothing.
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.left(), button.left());
        // QRect::bottom() is top + height - 1, so the menu touches the button without covering it:
        // a button from 100 with height 30 has its bottom at 129, and a menu below it starts at
        // 130.
        if (low)
            EXPECT_EQ(shown.bottom(), button.top() - 1);
        else
            EXPECT_EQ(shown.top(), button.bottom() + 1);
    }
}

TEST_P(DocumentEntryWindowTest, RefusedKindsOpenNothing)
{
    denied = {"N7"};
    open(0);
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(messages, QStringList{"Эти документы Вам недоступны"});
    // "Nvvod" covers more than one page's right: kind 2 is refused although only this code is
    // denied.
    denied = {"Nvvod"};
    Config().userName += "+";
    open(2);
    EXPECT_EQ(form(), nullptr);
}

// TEST_P bodies do not run until their suite is instantiated with parameters, and this is the line
// that names the fixture for it.
MAREL_DB_ENGINES(DocumentEntryWindowTest);

} // namespace
