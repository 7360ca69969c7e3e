// The payment window's own commands around its grid and header: the lines'
// layouts and font, the basis settings, the full and short form, the menu
// of window commands and the goods picked from the goods list.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/model/PaymentUnpaidGoods.h"

#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineColumns.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCursor>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace tvrx {

namespace {

// A layout store that cannot be read or written says why; the grid stays as it is.
void withLayoutStore(const std::function<void()> &command)
{
    // Only mrl::Error is turned into a message; any other exception passes on to the caller. The
    // commands of the form menu that read or write layouts run through here, while savePageLayouts
    // has its own silent handling.
    try {
        command();
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
}

} // namespace

// The goods list hands its article to the page waiting for goods.
class TPaymentGoodsTaker final : public IGoodsTaker {
public:
    // The taker keeps a plain reference to the window, which holds it in m_goodsTaker. The goods
    // list gets only a raw pointer, so releaseGoodsTaker has to withdraw it before the window
    // goes.
    explicit TPaymentGoodsTaker(TForm203 &form) : m_form(form) {}
    void AddContentsByNumber(const mrl::data::DataSet &) override {}
    // This is where the pick is made, whatever the name says: the article goes to
    // TakeUnpaidArticle, and the warning follows only when that returns false. After a database
    // error it returns true, so the user does not get a second message that nothing is unpaid.
    void WarnNoUnpaid(const QString &article) override
    {
        if (!m_form.TakeUnpaidArticle(article))
            WarnEntry(QStringLiteral("Арт.") + article + QStringLiteral(": Неоплаченных нет"));
    }
    void BringForward() override { m_form.show(); }

private:
    TForm203 &m_form;
};

// The key joins the page index and the tag: page 2 with tag 0 gives InpPlat20, and page 2 with tag
// 3 gives InpPlat23. Tag 0 is the working layout, restored and saved for each page; tags 1 to 3
// are the templates of the form menu. Changing the pattern would orphan layouts already stored.
QString TForm203::linesLayoutName(int page, int tag)
{
    return QStringLiteral("InpPlat%1%2").arg(page).arg(tag);
}

void TForm203::restorePageLayouts()
{
    for (int i = 0; i < PaymentPageCount; ++i)
        RestoreStoredLayout(m_pages.page(i).lines(), linesLayoutName(i, 0));
}

void TForm203::savePageLayouts()
{
    for (int i = 0; i < PaymentPageCount; ++i) {
        // The try stands inside the loop, so a page that fails to save does not keep the following
        // pages from being saved.
        try {
            // The grid is bound to the current page's lines only, so that page is saved from the
            // grid and the others from their own data sets.
            if (i == m_pages.currentIndex())
                SaveGridLayout(*m_grid, linesLayoutName(i, 0));
            else
                SaveGridLayout(&m_pages.page(i).lines(), linesLayoutName(i, 0));
        } catch (const mrl::Error &) {
            // A store that cannot be written keeps the layout it had; the window closes all the same.
        }
    }
}

void TForm203::buildFormCommands()
{
    m_formMenu->addSeparator();
    // The object names matter beyond labelling: this window looks up several of its buttons and
    // actions with findChild by name.
    auto item = [this](QMenu *menu, const char *name, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction *byRates = item(m_formMenu, "NrNDS", QStringLiteral("Итоговый налог разбивать по ставкам"));
    byRates->setCheckable(true);
    // toggled also fires when the tick is set from code, unlike triggered. That is why the menu's
    // aboutToShow handler blocks the signal while it sets the tick; otherwise opening the menu
    // would recompute the totals.
    connect(byRates, &QAction::toggled, this, [this](bool on) {
        m_settings.taxByRates = on;
        RefreshTotals();
    });
    QMenu *basis = m_formMenu->addMenu(QStringLiteral("Текст основания"));
    basis->menuAction()->setObjectName(QStringLiteral("NOsnov"));
    connect(item(basis, "NSetOsn", QStringLiteral("Префикс основания")), &QAction::triggered, this,
            [this] { EditBasisPrefix(); });
    QAction *invoiceNumbers = item(basis, "Nsf2osn", QStringLiteral("Добавлять номер счета-фактуры"));
    invoiceNumbers->setCheckable(true);
    connect(invoiceNumbers, &QAction::triggered, this, [this] { EditBasisInvoiceSeparator(); });
    // Qt flips a checkable item before its handler runs, so a cancelled separator question leaves
    // a tick that does not match the setting. Setting the tick from the delimiter whenever the
    // menu opens puts it right.
    connect(basis, &QMenu::aboutToShow, this, [this, invoiceNumbers] {
        const QSignalBlocker quiet(invoiceNumbers);
        invoiceNumbers->setChecked(!m_settings.taxInvoiceDelimiter.isEmpty());
    });
    connect(m_formMenu, &QMenu::aboutToShow, this, [this, byRates] {
        const QSignalBlocker quiet(byRates);
        byRates->setChecked(m_settings.taxByRates);
    });

    m_formMenu->addSeparator();
    connect(item(m_formMenu, "N_SelCol", QStringLiteral("Выбор отображаемых &колонок таблицы")), &QAction::triggered,
            this, [this] {
                withLayoutStore([this] {
                    // The columns are changed in the data set, and the grid is then given the same
                    // data set again to take them up. A result other than 1 leaves the grid alone.
                    if (ChooseDataSetColumns(page().lines(), this) == 1)
                        m_grid->setDataSet(&page().lines());
                });
            });
    connect(item(m_formMenu, "N36", QStringLiteral("Настройка &шрифта таблицы")), &QAction::triggered, this, [this] {
        bool ok = false;
        // getFont returns a font even when the dialog is cancelled, so ok decides whether it is
        // applied.
        const QFont font = QFontDialog::getFont(&ok, m_grid->font(), this);
        if (ok)
            m_grid->setFont(font);
    });
    connect(item(m_formMenu, "N_SavTek", QStringLiteral("&Сохранить текущую форму таблицы")), &QAction::triggered, this,
            [this] { withLayoutStore([this] { SaveGridLayout(*m_grid, linesLayoutName(m_pages.currentIndex(), 0)); }); });
    QMenu *save = m_formMenu->addMenu(QStringLiteral("Сохранить текущую форму как шаблон"));
    save->menuAction()->setObjectName(QStringLiteral("N_SavForm"));
    QMenu *choose = m_formMenu->addMenu(QStringLiteral("Выбрать шаблон со&храненной формы"));
    choose->menuAction()->setObjectName(QStringLiteral("N_RestForm"));
    for (int tag = 1; tag <= 3; ++tag) {
        const QString text = QStringLiteral("Форма &%1").arg(tag);
        QAction *s = save->addAction(text);
        s->setObjectName(QStringLiteral("N_SavForm%1").arg(tag));
        // The tag is captured by value because the loop variable is gone when the item is clicked.
        // The page index is read at the click instead, so each page has its own three templates:
        // form 2 saved on page 1 is InpPlat12 and cannot be chosen from page 0.
        connect(s, &QAction::triggered, this, [this, tag] {
            withLayoutStore([this, tag] { SaveGridLayout(*m_grid, linesLayoutName(m_pages.currentIndex(), tag)); });
        });
        QAction *r = choose->addAction(text);
        r->setObjectName(QStringLiteral("N_RestForm%1").arg(tag));
        connect(r, &QAction::triggered, this, [this, tag] {
            withLayoutStore([this, tag] {
                // The template is restored into the data set, not the grid, so the grid has to be
                // bound again afterwards to show it.
                RestoreGridLayout(&page().lines(), linesLayoutName(m_pages.currentIndex(), tag));
                m_grid->setDataSet(&page().lines());
            });
        });
    }
    connect(item(m_formMenu, "NSetDefault", QStringLiteral("Перейти к стан&дартной форме таблицы")), &QAction::triggered,
            this, [this] { SetDefaultForm(); });
}

// The column arrangement is reset for the current page only, but the font and text colour belong
// to the one grid that all pages share. Nothing is written to the layout store here; the templates
// under tags 1 to 3 stay as they were.
void TForm203::SetDefaultForm()
{
    ArrangeLineFields(page().lines(), true, false);
    m_grid->setDataSet(&page().lines());
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(false);
    font.setItalic(false);
    m_grid->setFont(font);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Text, Qt::black);
    m_grid->setPalette(palette);
}

void TForm203::EditBasisPrefix()
{
    // The dialog edits a copy, so cancelling changes nothing. An empty prefix is accepted and
    // means that none is set.
    QString prefix = m_settings.basisPrefix;
    if (!InputQuery(QStringLiteral("Настройка основания"), QStringLiteral("Введите префикс основания"), prefix))
        return;
    m_settings.basisPrefix = prefix;
    // The prefix is kept in two places, m_settings and loadSettings, and both must be changed
    // together. The goods selections in this window are passed loadSettings.
    loadSettings.basisPrefix = prefix;
}

// The delimiter itself is the on and off switch: empty means invoice numbers are not added. With
// an empty delimiter the command asks for one, otherwise it asks whether to clear it. Cancelling
// the input, or entering nothing, leaves the feature off.
void TForm203::EditBasisInvoiceSeparator()
{
    if (m_settings.taxInvoiceDelimiter.isEmpty()) {
        QString separator;
        if (!InputQuery(QStringLiteral("Настройка основания"),
                        QStringLiteral("Введите разделитель между номером складского документа и номером счета-фактуры"),
                        separator))
            return;
        if (separator.isEmpty()) {
            // An empty separator would add the numbers without one: it changes nothing.
            WarnEntry(QStringLiteral("Не задан разделитель: номера счетов-фактур к основанию не добавляются"));
            return;
        }
        m_settings.taxInvoiceDelimiter = separator;
    } else if (AskEntry({QStringLiteral("Отменить добавление номеров счетов-фактур к основанию?"),
                         TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes) {
        m_settings.taxInvoiceDelimiter.clear();
    }
    // Setting, clearing and declining to clear all arrive here, so loadSettings ends up equal to
    // m_settings in each case.
    loadSettings.taxInvoiceDelimiter = m_settings.taxInvoiceDelimiter;
}

void TForm203::ToggleFullForm()
{
    // isVisibleTo asks whether the panel would show if the window did. isVisible would answer
    // false for a window not yet shown, and the toggle would then go the wrong way.
    const bool wasShown = m_middlePanel->isVisibleTo(this);
    m_middlePanel->setVisible(!wasShown);
    // The caption names what the next click does: once the panel is hidden it offers the full
    // form, once it is shown the short one.
    if (auto *full = findChild<QPushButton *>(QStringLiteral("BitBtnPrhFull")))
        full->setText(wasShown ? QStringLiteral("Полн") : QStringLiteral("Кратк"));
}

// attachLineDialogs has to run first, because it creates m_mainMenu and the NCorrTovar action used
// here. The goods menu named PopupMenuZagr must exist by then too, as an item is inserted into it
// at the end.
void TForm203::buildWindowCommands(QHBoxLayout *buttons)
{
    auto *full = new QPushButton(QStringLiteral("Полная"), this);
    full->setObjectName(QStringLiteral("BitBtnPrhFull"));
    buttons->addWidget(full);
    connect(full, &QPushButton::clicked, this, &TForm203::ToggleFullForm);
    m_orderButton = new QPushButton(QStringLiteral("ПлПор"), this);
    m_orderButton->setObjectName(QStringLiteral("SpeedButtonPlPor"));
    m_orderButton->setToolTip(QStringLiteral("Заполнение и печать платежного поручения"));
    buttons->addWidget(m_orderButton);
    // The header is parked and the pending order dropped before the order is shown, so it starts
    // from the page as it stands now.
    connect(m_orderButton, &QPushButton::clicked, this, [this] {
        parkHeader();
        m_pendingOrder.reset();
        ShowPaymentOrder();
    });

    // The window's menu repeats the buttons and the window's own commands
    // under their keys; a key nothing else answers is the window's through
    // its item (two would make it ambiguous, and neither would run).
    const auto keyed = [this](QAction *a, const char *key) {
        const QKeySequence sequence{QString::fromLatin1(key)};
        a->setShortcut(sequence);
        // The narrow context is set first, so that an early return below leaves the key printed
        // beside the menu item without it acting across the window. Only a key that no button and
        // no other window action holds is widened to WindowShortcut. The check sees only buttons
        // and actions that exist at this moment, so a button given the same key later would clash.
        a->setShortcutContext(Qt::WidgetShortcut);
        for (const QPushButton *b : findChildren<QPushButton *>())
            if (b->shortcut() == sequence)
                return;
        // The action itself is skipped, since it may already belong to the window and would
        // otherwise count as its own rival.
        for (const QAction *own : actions())
            if (own != a && own->shortcuts().contains(sequence))
                return;
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    };
    // The items are inserted before the action that is first now, so they appear in the order of
    // the calls below and ahead of the correction item. With an empty menu value(0) is null, and
    // insertAction then appends.
    QAction *first = m_mainMenu->actions().value(0);
    auto item = [this, first, keyed](const char *name, const QString &text, const char *key, auto slot) {
        auto *a = new QAction(text, m_mainMenu);
        a->setObjectName(QLatin1String(name));
        if (*key)
            keyed(a, key);
        m_mainMenu->insertAction(first, a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The button is looked up at the moment the item is chosen, so it may be created after this
    // menu. If there is none the item does nothing, and a disabled button ignores the click. The
    // name is kept as a bare pointer, so only string literals may be passed.
    auto click = [this](const char *button) {
        return [this, button] {
            if (auto *b = findChild<QPushButton *>(QLatin1String(button)))
                b->click();
        };
    };
    item("N1NewDoc", QStringLiteral("Ввод &нового платежного документа"), "F2", [this] { NewPayment(); });
    item("NPrhReestr", QStringLiteral("&Реестр накладных и счетов"), "F4", [this] { PopupGoodsMenu(); });
    item("NProv", QStringLiteral("Реестр платежных документов"), "F6", [this] { OpenPaymentRegister(); });
    item("NSprOrg", QStringLiteral("Справочник &организаций"), "F9", [this] { OpenOrganisations(); });
    // The organisation chosen brings its account's tax name with it.
    item("NNalog", QStringLiteral("Настройка на&логов"), "F8", [this] { OpenOrganisations(); });
    item("NMyOrgMenu", QStringLiteral("&Моя организация"), "Alt+F9", [this] { ChooseOwnOrg(); });
    item("NFull", QStringLiteral("&Полная/краткая форма ввода"), "Ctrl+F7", [this] { ToggleFullForm(); });
    item("NForm", QStringLiteral("Настройка формы"), "F7", [this] {
        m_formMenu->popup(mapToGlobal(QPoint(100, 100)));
    });
    item("NCodVal", QStringLiteral("Справочник кодов &валют"), "Shift+F8", click("BitBtnCodVal"));
    item("NCurs", QStringLiteral("Ко&тировки валют"), "Ctrl+F8", click("BitBtnCurs"));
    m_mainMenu->insertSeparator(first);
    // attachLineDialogs creates this action without a key; it gets one here, under the same test
    // for rivals as the others.
    if (QAction *correct = findChild<QAction *>(QStringLiteral("NCorrTovar")))
        keyed(correct, "Shift+F4");
    auto *remove = new QAction(QStringLiteral("&Удаление товара"), m_mainMenu);
    remove->setObjectName(QStringLiteral("NDelTovar"));
    keyed(remove, "Ctrl+Del");
    m_mainMenu->addAction(remove);
    // The deletion goes through the line chain and not straight to the data set.
    connect(remove, &QAction::triggered, this, [this] { chain().deleteCurrentLine(); });
    QAction *exit = new QAction(QStringLiteral("В&ыход"), m_mainMenu);
    exit->setObjectName(QStringLiteral("NExit"));
    keyed(exit, "F10");
    m_mainMenu->addSeparator();
    m_mainMenu->addAction(exit);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(m_mainMenu, &QMenu::aboutToShow, this, [this, remove] {
        // The line items follow "Корр" and "Удал": they need a line.
        const bool lines = page().hasLines();
        remove->setEnabled(lines);
        if (QAction *correct = findChild<QAction *>(QStringLiteral("NCorrTovar")))
            correct->setEnabled(lines);
    });

    restrictLookups();
    for (QWidget *w : std::initializer_list<QWidget *>{m_date, m_sum, m_currencySum, m_purpose, m_counterpartyLabel})
        w->installEventFilter(this);

    QMenu *goods = findChild<QMenu *>(QStringLiteral("PopupMenuZagr"));
    auto *fromCatalogue = new QAction(QStringLiteral("Выбрать из Справочника Товаров"), goods);
    fromCatalogue->setObjectName(QStringLiteral("NFromST"));
    // Index 2 is the third item, so the new one lands between the second and third. In a menu with
    // fewer than three items value(2) is null and the item goes to the end, which makes the place
    // depend on what was added to the menu before this call.
    goods->insertAction(goods->actions().value(2), fromCatalogue);
    connect(fromCatalogue, &QAction::triggered, this, &TForm203::ChooseFromGoodsCatalogue);
}

QHBoxLayout *TForm203::dateWithSpin()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_date);
    const struct {
        const char *name, *text;
        int days;
    } spins[] = {{"SpinButton5Up", "+", 1}, {"SpinButton5Down", "-", -1}};
    for (const auto &spin : spins) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(spin.name));
        b->setText(QLatin1String(spin.text));
        row->addWidget(b);
        // days is copied into the handler, because the spins array is local and gone by the time a
        // button is clicked.
        connect(b, &QToolButton::clicked, this, [this, days = spin.days] { ShiftDate(days); });
    }
    return row;
}

// Text that is not a full dd.MM.yyyy date is left untouched. QDate does the carrying, so one day
// added to the last of a month gives the first of the next.
void TForm203::ShiftDate(int days)
{
    const QDate date = QDate::fromString(m_date->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        return;
    // QLineEdit::setText clears the modified flag, which is why the flag is set again below.
    m_date->setText(date.addDays(days).toString(QStringLiteral("dd.MM.yyyy")));
    ColorDateEdit(m_date);
    // Leaving the box checks the date; the page is changed already.
    m_date->setModified(true);
    parkHeader();
    page().markChanged();
}

// Unlike ShiftDate this works from an empty or invalid box, as it never reads the old text. The
// modified flag is restored before headerEdited is told of the edit.
void TForm203::DateToToday()
{
    m_date->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    m_date->setModified(true);
    headerEdited(m_date);
}

// Replaces one of the two sums with the total of the lines, and leaves the other as typed.
// FitSumToLines, by contrast, overwrites both.
void TForm203::SumFromLines(bool currency)
{
    // Parking comes before the new sum is written and showHeader after it. The other way round,
    // the box's old text could replace the computed figure.
    parkHeader();
    const TPaymentTotals t = ComputePaymentTotals(page(), 0, 0);
    if (currency)
        page().header.currencySum = FormatSum(14, page().currencyDecimals, t.currencyGoods).trimmed();
    else
        page().header.sum = FormatSum(21, page().roubleDecimals, t.goods).trimmed();
    page().markChanged();
    showHeader();
}

// A refused right restricts its box to values from the list. For the operation type and the
// contract either of two refused rights is enough; the second is asked only when the first is
// granted.
void TForm203::restrictLookups()
{
    const auto denied = [](const char *right) { return !AskFunctionAllowed(QLatin1String(right)); };
    if (denied("TipOpOnlySpr") || denied("PlTipOpOnlySpr"))
        m_listOnly << m_operationType;
    if (denied("ContrOnlySpr") || denied("PlContrOnlySpr"))
        m_listOnly << m_contract;
    if (denied("ReclOnlySpr"))
        m_listOnly << m_infoSource;
}

// Unrestricted boxes and empty text pass, and so does a box that does not sit in a combo box.
// MatchFixedString compares the whole text without regard to case, so "abc" is accepted for a
// listed "ABC" but "ab" is not.
bool TForm203::lookupValueAllowed(QLineEdit *edit)
{
    if (!m_listOnly.contains(edit) || edit->text().trimmed().isEmpty())
        return true;
    auto *box = qobject_cast<QComboBox *>(edit->parentWidget());
    if (!box || box->findText(edit->text().trimmed(), Qt::MatchFixedString) >= 0)
        return true;
    WarnEntry(QStringLiteral("Значение «%1» можно только выбрать из справочника").arg(edit->text().trimmed()));
    const TPaymentHeader &h = page().header;
    // A refused value gives way to the one in the page's header, so the header must not have taken
    // the typed text yet. The last branch stands for the information source, which holds because
    // restrictLookups puts only these three boxes in the list; a fourth would need its own branch.
    edit->setText(edit == m_operationType ? h.operationType : edit == m_contract ? h.contract : h.infoSource);
    edit->setModified(false);
    return false;
}

void TForm203::PopupGoodsMenu()
{
    if (QMenu *goods = findChild<QMenu *>(QStringLiteral("PopupMenuZagr")))
        goods->popup(QCursor::pos());
}

// The goods list reads its request and its taker from shared places, so both are set before the
// list is opened. The taker is created on first use and kept for later picks. Without a main
// window the request is left in place and no list opens.
void TForm203::ChooseFromGoodsCatalogue()
{
    parkHeader();
    if (!m_goodsTaker)
        m_goodsTaker = std::make_shared<TPaymentGoodsTaker>(*this);
    GoodsRequest().GoodsRequestMode = 3;
    GoodsRequest().SinglePickRequest = 0;
    SetGoodsTaker(m_goodsTaker.get());
    if (MainForm())
        ShowStdChildForm(6);
}

// False means only that nothing unpaid was found. An error is reported here and returns true,
// which keeps the caller from adding its own warning.
bool TForm203::TakeUnpaidArticle(const QString &article)
{
    parkHeader();
    // In the DBF import the second and third values are the row's price and quantity. A pick from
    // the goods list brings neither, so fixed values go in and a callback lets the selection ask
    // the user for the quantity; it returns false when the user cancels.
    TUnpaidArticleRequest request{article, -1, 0, runWarehouses(), [](QString &typed) {
                                      return InputQuery(QStringLiteral("Подбор неоплаченного товара"),
                                                        QStringLiteral("Укажите оплачиваемое количество"), typed);
                                  }};
    bool found = false;
    // Painting is held back while the selection changes the lines. It is switched on again in both
    // branches, and in the failing one before the message, so the grid is not frozen behind it.
    m_grid->setUpdatesEnabled(false);
    try {
        found = SelectUnpaidGoods(database(), chain(), loadSettings, request);
    } catch (const mrl::Error &e) {
        m_grid->setUpdatesEnabled(true);
        ErrorEntry(e.message());
        return true;
    }
    m_grid->setUpdatesEnabled(true);
    if (found)
        QApplication::beep();
    RefreshTotals();
    showHeader();
    return found;
}

// The taker is shared by whoever opens the goods list, so it is cleared only if it is still this
// window's own. Clearing it regardless would cut off another window that has registered since.
void TForm203::releaseGoodsTaker()
{
    if (m_goodsTaker && GoodsTaker() == m_goodsTaker.get())
        SetGoodsTaker(nullptr);
}

} // namespace tvrx
