// The payment window's commands around its header: templates, the goods
// menu with automatic selection, the registers it opens, the counterparty
// and the own organisation.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/model/PaymentAutoSelect.h"

#include "tvrx_cs/catalogue/GetSclad.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/shell/FrmCbBox.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/DBPool.h"
#include "client/ProgramSettings.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QTimer>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace tvrx {

namespace {

const char *const kZagrMenuName = "PopupMenuZagr";

// The radio groups keep their item index as the template's value.
QRadioButton *radioItem(QWidget *group, int index)
{
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
    // The position follows the order in which Qt lists the group's buttons, so adding or
    // reordering buttons changes what stored template values select. An index outside the list,
    // such as -1, gives null and the caller then checks nothing.
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

// Inverse of radioItem: the position of the checked button in the same child order, or -1 when
// none is checked.
int radioIndex(QWidget *group)
{
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}

// Cuts a tab caption at the first backslash followed by an opening bracket: "Abc\(Def" becomes
// "Abc". A caption without that mark comes back whole, so calling it on a plain tab changes
// nothing.
QString plainCaption(const QString &caption)
{
    const qsizetype at = caption.indexOf(QLatin1String("\\("));
    return at < 0 ? caption : caption.left(at);
}

// The payment page a goods document is paid on: sales are received, purchases paid;
// a document "не наличными" is settled in cash, the others by bank.
int paymentPageOfDocument(mrl::db::Database db, int docId)
{
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, NOT_NAL FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    q.bind(QStringLiteral("u"), docId);
    q.exec();
    // No row for this number: -1 tells the caller that the document no longer exists, and no
    // window is opened for it.
    if (!q.next())
        return -1;
    const QString kind = q.value(0).toString();
    return PaymentPageOf(kind != QStringLiteral("П"), !q.value(1).toBool());
}

// Leads from a goods document to its payment: finds the page, opens a new payment there, then has
// the document loaded into it. Each step depends on the one before, and a failure in the first two
// ends in a warning.
struct PaymentEntryLink final : IPaymentEntryLink {
    void EnterPaymentFor(TDocEntryModel &, int, int docId) override
    {
        // An open payment window lends its own database; otherwise a free one is taken from the
        // pool just to find the page.
        TForm203 *open = PaymentEntryInstance();
        const int page = paymentPageOfDocument(open ? open->database() : GetFreeDatabase(), docId);
        if (page < 0) {
            WarnEntry(QStringLiteral("Документ не найден: он удален или изменен на другом рабочем месте."));
            return;
        }
        OpenNewPaymentEntry(page);
        if (!PaymentEntryInstance()) {
            // The payment window did not open for this login: the document stays saved and unpaid.
            WarnEntry(QStringLiteral("Документ сохранен, ввод платежа Вам запрещен"));
            return;
        }
        // The loading is requested by operation name, with the document number as the second value
        // of the argument list.
        RunMenuOperation(QStringLiteral("LoadGoodsDocIntoPayment"), {nullptr, nullptr, {-1, docId}});
    }
};

} // namespace

// Builds an editable box over a lookup table and hands its inner line edit back through the
// reference. The box owns that edit, so the pointer lives only as long as the box. Box and edit
// get the same object name because headerControl searches by the edit's name but returns the box,
// whose name then goes into the list of locks.
QComboBox *TForm203::lookupCombo(QLineEdit *&edit, int maxLength, const char *name, const char *table)
{
    auto *box = new QComboBox(this);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setObjectName(QString::fromLatin1(name));
    edit = box->lineEdit();
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    try {
        // The table name becomes part of the SQL text, since an identifier cannot be bound as a
        // parameter; it must be a fixed name and not typed text.
        box->addItems(SQLColumnValues(QStringLiteral("SELECT SIGNIFIC FROM %1 ORDER BY SIGNIFIC").arg(QLatin1String(table)), {},
                                      database()));
    } catch (const mrl::Error &) {
        // A book that cannot be read leaves the box to typing.
    }
    // Filling an empty combo box makes Qt select the first item; without this reset every new
    // field would start with the first value of the book.
    box->setCurrentIndex(-1);
    return box;
}

// Needs the counterparty and account edits and the button named BitBtnZagr to exist already: they
// are used here without a null check.
void TForm203::buildCommands(QHBoxLayout *buttons)
{
    auto button = [this, buttons](const char *caption, const char *name, const char *shortcut) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        if (*shortcut)
            b->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        buttons->addWidget(b);
        return b;
    };
    connect(button("Реестр", "BitBtnProv", "F6"), &QPushButton::clicked, this, &TForm203::OpenPaymentRegister);
    // The lambda keeps the default argument 101. Connected directly, the button's checked flag
    // would arrive as returnAction 0, and a chosen organisation would not be taken as the
    // counterparty.
    connect(button("Орг-ии", "BitBtn2", "F9"), &QPushButton::clicked, this, [this] { OpenOrganisations(); });
    // Enter in the payee's text and double clicks on it and on the account box.
    connect(m_counterparty, &QLineEdit::returnPressed, this, [this] { OpenOrganisations(); });
    m_counterparty->installEventFilter(this);
    m_account->installEventFilter(this);
    auto *ownOrg = new QAction(QStringLiteral("&Моя организация"), this);
    ownOrg->setObjectName(QStringLiteral("NMyOrg"));
    ownOrg->setShortcut(QKeySequence(QStringLiteral("Alt+F9")));
    // The action sits in no menu here, so it has to belong to the window for Alt+F9 to reach it.
    addAction(ownOrg);
    connect(ownOrg, &QAction::triggered, this, &TForm203::ChooseOwnOrg);

    m_templateButton = button("Шабл.", "BtnTmpl", "");
    auto *templates = new QMenu(m_templateButton);
    QAction *edit = templates->addAction(QStringLiteral("Правка"));
    edit->setObjectName(QStringLiteral("NTemplAdd"));
    connect(edit, &QAction::triggered, this, &TForm203::EditTemplates);
    m_templateChoose = templates->addMenu(QStringLiteral("Выбрать"));
    m_templateChoose->menuAction()->setObjectName(QStringLiteral("NTemplAct"));
    m_templateButton->setMenu(templates);
    fillTemplateMenu();

    auto *goods = findChild<QPushButton *>(QStringLiteral("BitBtnZagr"));
    auto *menu = new QMenu(goods);
    menu->setObjectName(QString::fromLatin1(kZagrMenuName));
    auto item = [this, menu](const char *caption, const char *name, auto slot) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("Выбрать документ из &реестра", "NZReestr", [this] { ChooseGoodsDocument(0); });
    QAction *fromRegister = item("Выбрать товар из реестра", "NZReestrTovar", [this] { ChooseGoodsDocument(1); });
    QAction *roubleInvoices = item("Автоподбор рублевых накладных", "NZNaklSch1", [this] { AutoSelectGoods(1); });
    // The rouble item is passed as the insertion point, so it must be created before this call.
    buildGoodsCommands(menu, roubleInvoices);
    // Visibility is worked out at each opening because the goods setting and the page's currency
    // mode can change between openings. The header is parked first so that inRoubles matches the
    // radio button on screen.
    connect(menu, &QMenu::aboutToShow, this, [this, fromRegister, roubleInvoices] {
        parkHeader();
        fromRegister->setVisible(m_settings.loadGoods);
        roubleInvoices->setVisible(page().header.inRoubles);
    });
    goods->setMenu(menu);
}

// Turns a template's column name into the widget to fill or lock, ignoring case. The radio groups
// are tested first because the search below covers only line edits. An unknown name gives null,
// which callers must skip.
QWidget *TForm203::headerControl(const QString &name) const
{
    if (name.compare(QLatin1String("RadioGroupUch"), Qt::CaseInsensitive) == 0)
        return m_uchGroup;
    if (name.compare(QLatin1String("RadioGroupRub"), Qt::CaseInsensitive) == 0)
        return m_rubGroup;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!e->objectName().isEmpty() && e->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            // A lookup is locked as a whole box.
            if (auto *box = qobject_cast<QComboBox *>(e->parentWidget()))
                return box;
            return e;
        }
    return nullptr;
}

// Collects what the widgets show now, keyed by object name. Unnamed edits are left out, and a
// radio group is stored as its index in text: "1" for the second button, "-1" when none is
// checked. applyTemplate reads the same form back.
TTemplateValues TForm203::headerValues()
{
    TTemplateValues values;
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!e->objectName().isEmpty())
            values.insert(e->objectName(), e->text());
    values.insert(m_uchGroup->objectName(), QString::number(radioIndex(m_uchGroup)));
    values.insert(m_rubGroup->objectName(), QString::number(radioIndex(m_rubGroup)));
    return values;
}

// Rebuilds the list of templates from the database, so it has to run again after each save or
// delete. An unreadable table hides the whole button, while an empty list hides only the submenu
// and leaves editing available.
void TForm203::fillTemplateMenu()
{
    m_templateChoose->clear();
    QStringList names;
    try {
        names = PaymentTemplateNames(database());
    } catch (const mrl::Error &) {
        // Without the table there are no templates to offer.
        m_templateButton->hide();
        return;
    }
    // The name is captured by value, since the list it comes from is gone when the item is
    // clicked.
    for (const QString &name : names)
        m_templateChoose->addAction(name, this, [this, name] { ApplyTemplate(name); });
    m_templateChoose->menuAction()->setVisible(!names.isEmpty());
}

bool TForm203::SaveTemplate(const QString &name)
{
    parkHeader();
    // The namespace is spelled out because the method of the same name hides the free function
    // that does the storing. On refusal the menus stay as they were.
    if (!tvrx::SaveTemplate(database(), name, page().index(), headerValues()))
        return false;
    fillTemplateMenu();
    // The main window's and the payment register's template menus.
    if (IsMenuOperationRegistered(QStringLiteral("FillPaymentTemplateMenu")))
        RunMenuOperation(QStringLiteral("FillPaymentTemplateMenu"), {});
    return true;
}

void TForm203::EditTemplates()
{
    QString name;
    // Runs while the dialog is still open, on the name currently in its box. After a confirmed
    // delete both the box and the window's menu lose the name, so neither offers a template that
    // is gone.
    const auto onDelete = [this](TFrmCbBox &dialog) {
        const QString chosen = dialog.ComboBox()->currentText().trimmed();
        if (chosen.isEmpty())
            return;
        if (AskEntry({QStringLiteral("Удалить шаблон ") + chosen + QStringLiteral(" ?"), TPromptKind::Information,
                      {AnswerYes, AnswerNo}}) != AnswerYes)
            return;
        const int deleted = DeleteTemplate(database(), chosen);
        // A typed name that is not in the list gives index -1, for which removeItem does nothing.
        dialog.ComboBox()->removeItem(dialog.ComboBox()->findText(chosen));
        fillTemplateMenu();
        InformEntry(QStringLiteral("Удалено %1 записей").arg(deleted));
    };
    if (AskComboValueWithDelete(QStringLiteral("Шаблон полей ввода"), QStringLiteral("Введите название "), name, onDelete,
                                PaymentTemplateNames(database())))
        SaveTemplate(name);
}

// Takes the template off the window: unlocks its controls, restores the tab caption and shows the
// button again. The values it filled in stay in the fields.
void TForm203::clearTemplate()
{
    // The exchange empties the member list while the loop runs over the old names, so no lock is
    // left recorded afterwards.
    for (const QString &name : std::exchange(m_lockedControls, {}))
        if (QWidget *w = headerControl(name))
            w->setEnabled(true);
    if (m_templatePage >= 0)
        m_tabs->setTabText(m_templatePage, plainCaption(m_tabs->tabText(m_templatePage)));
    m_templatePage = -1;
    // ShowMatchingTemplate hides this button. The null check allows a call before buildCommands
    // has made it.
    if (m_templateButton)
        m_templateButton->setVisible(true);
}

bool TForm203::ApplyTemplate(const QString &name)
{
    TPaymentTemplate t;
    // Applying starts only if the read succeeded; false covers both a failed read and a template
    // whose page is out of range.
    return ReadPaymentTemplate(database(), name, t) && applyTemplate(t);
}

bool TForm203::ApplyTemplate(int id)
{
    TPaymentTemplate t;
    return ReadPaymentTemplate(database(), id, t) && applyTemplate(t);
}

bool TForm203::applyTemplate(const TPaymentTemplate &t)
{
    // The page number comes from stored data and is used as a tab index, so it is checked before
    // the window is changed at all.
    if (t.page < 0 || t.page >= PaymentPageCount)
        return false;
    // The old template goes first: its locks would otherwise stay on controls the new one does not
    // name, and on the same tab the new caption would be built on the already extended one.
    clearTemplate();
    // The header widgets are shared by the pages, so the switch has to come before the filling;
    // otherwise the values would land on the page being left.
    SwitchPage(t.page);
    m_templatePage = t.page;
    m_tabs->setTabText(t.page, FormatTemplateCaption(m_tabs->tabText(t.page), t.name));
    // Marks the fill as done by the program rather than by typing. The page takes the result in
    // one go after the loop, through parkHeader, markChanged and RefreshTotals.
    m_showing = true;
    for (auto it = t.values.cbegin(); it != t.values.cend(); ++it) {
        QWidget *control = headerControl(it.key());
        if (!control)
            continue;
        if (control == m_uchGroup || control == m_rubGroup) {
            // "1" checks the second button and "-1" changes none. Text that is not a number
            // converts to 0 and so checks the first.
            if (QRadioButton *b = radioItem(control, it.value().trimmed().toInt()))
                b->setChecked(true);
        } else if (auto *box = qobject_cast<QComboBox *>(control)) {
            box->setEditText(it.value());
        } else if (auto *e = qobject_cast<QLineEdit *>(control)) {
            e->setText(it.value());
        }
        // The control is locked even when the template's value is empty. Its own object name is
        // recorded, so clearTemplate and SetTemplateLocks can find it again.
        control->setEnabled(false);
        m_lockedControls << control->objectName();
    }
    m_showing = false;
    parkHeader();
    page().markChanged();
    RefreshTotals();
    return true;
}

// Marks a payment already on screen as made by a template: caption and locks are set, but no value
// is written, since the match was made on these very values. Without a match, or when the
// templates cannot be read, the window stays as it is.
void TForm203::ShowMatchingTemplate()
{
    QList<TPaymentTemplate> found;
    try {
        found = MatchingTemplates(database(), page().index(), headerValues());
    } catch (const mrl::Error &) {
        return;
    }
    for (const TPaymentTemplate &t : found) {
        m_templateButton->setVisible(false);
        m_templatePage = page().index();
        m_tabs->setTabText(m_templatePage, FormatTemplateCaption(m_tabs->tabText(m_templatePage), t.name));
        for (auto it = t.values.cbegin(); it != t.values.cend(); ++it)
            if (QWidget *control = headerControl(it.key())) {
                control->setEnabled(false);
                // Several matching templates may name the same control; it is recorded once.
                if (!m_lockedControls.contains(control->objectName()))
                    m_lockedControls << control->objectName();
            }
    }
}

void TForm203::SetTemplateLocks()
{
    for (const QString &name : m_lockedControls)
        if (QWidget *w = headerControl(name)) {
            // With a template on page 2, its controls are disabled there and enabled on pages 0, 1
            // and 3. The list is kept when leaving, so returning to page 2 locks them again.
            w->setEnabled(m_pages.currentIndex() != m_templatePage);
            w->update();
        }
}

// Clears the way for a fresh selection of goods. A page that has no lines, or is already saved,
// passes untouched; otherwise only a cancel returns false.
bool TForm203::restartKeepingSums()
{
    TPaymentPage &p = page();
    // Both sums are copied before StartNewPayment, which may reset the header they live in, and
    // are put back after the lines have been closed and reopened.
    if (p.hasLines() && !p.saved) {
        // The payment is offered for saving first; its sums stay for the new one.
        const QString sum = p.header.sum, currencySum = p.header.currencySum;
        if (StartNewPayment(u'C') == AnswerCancel)
            return false;
        p.lines().close();
        p.lines().open();
        p.header.sum = sum;
        p.header.currencySum = currencySum;
    }
    return true;
}

QList<int> TForm203::runWarehouses() const
{
    // A login warehouse of 0 or less gives an empty list, not a list holding 0.
    return saveContext.loginWarehouse > 0 ? QList<int>{saveContext.loginWarehouse} : QList<int>{};
}

void TForm203::AutoSelectGoods(int mode)
{
    parkHeader();
    // A pass by one information source may save what it found and go on with the rest.
    for (bool again = false;; again = true) {
        TAutoSelectContext context;
        int chosen = mode;
        // The order matters: the header check comes first, then the options dialog for mode 0
        // only, and the restart last, so that cancelling the dialog leaves the present lines
        // alone.
        if (!CheckAutoSelectHeader(page()) || (mode == 0 && !chooseAutoSelectOptions(chosen, context, again)) ||
            !restartKeepingSums())
            return;
        context.warehouses = runWarehouses();
        context.bySupplier = m_settings.supplierSelection;
        double rest = 0;
        tvrx::AutoSelectGoods(database(), chain(), loadSettings, chosen, context, &rest);
        showHeader();
        // Without an information source one pass is enough. Otherwise the user is asked about the
        // remaining sum, and agreeing starts a new pass with a fresh context, the original mode
        // and the options dialog again if that mode is 0.
        if (context.source.isEmpty() || !continueWithOtherSource(rest))
            return;
    }
}

void TForm203::ChooseGoodsDocument(int tag)
{
    parkHeader();
    if (tag == 0) {
        RunMenuOperation(QStringLiteral("ShowDocLoadDialog"), {nullptr, nullptr, {true}});
        return;
    }
    // Both flags are set on the current page's chain before the register opens, so that it opens
    // with the chain already in selection mode. Receipts open page 2 and payments page 3.
    chain().goodsSelection = true;
    chain().docLoadMode = true;
    RunMenuOperation(QStringLiteral("OpenRegisterPage"), {nullptr, nullptr, {1, page().isReceipt() ? 2 : 3}});
}

void TForm203::OpenPaymentRegister()
{
    // Indexed by payment page, so it must keep the order of the pages: page 2, the bank receipt,
    // opens register page 4. Number 3 is not used.
    static const int registerPages[PaymentPageCount] = {1, 2, 4, 5};
    RunMenuOperation(QStringLiteral("OpenRegisterPage"), {nullptr, nullptr, {2, registerPages[m_pages.currentIndex()]}});
}

// Opens the organisations list and returns without waiting for a choice. The request is left in
// the shared chooser context and in m_returnAction, and TakeChosenOrganization picks up the answer
// later.
void TForm203::OpenOrganisations(int returnAction)
{
    parkHeader();
    TPartnerChooserContext &context = PartnerChooserContext();
    context.callerCode = int(TPartnerCaller::PaymentEntry);
    context.callerWindow = this;
    // A choice left over from an earlier request would otherwise be taken as the answer to this
    // one.
    context.chosen = false;
    m_returnAction = returnAction;
    TForm512 *main = MainForm();
    auto *partners = main ? qobject_cast<TOrganization *>(main->ShowChildForm(QStringLiteral("TOrganization"))) : nullptr;
    if (returnAction != 101)
        return;
    // A short text may be the organisation's code: found, it is chosen at once.
    const QString text = page().header.counterparty.trimmed();
    // Text longer than 8 characters is treated as a name, not a code, and the list just stays open
    // for choosing by hand.
    if (!partners || text.isEmpty() || text.size() > 8)
        return;
    bool found = partners->LocateCode(text);
    // The wider search is offered only when the list is not already on its first tab; there the
    // same lookup would simply fail again.
    if (!found && partners->currentTab() != 0 &&
        AskEntry({QStringLiteral("Поискать на странице <ВСЕ>?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes &&
        partners->SelectTab(0))
        found = partners->LocateCode(text);
    if (found)
        partners->ChoosePartner();
}

void TForm203::TakeChosenOrganization()
{
    TPartnerChooserContext &context = PartnerChooserContext();
    if (m_returnAction == PaymentOrderPayerCode || m_returnAction == PaymentOrderRecipientCode) {
        // Back from choosing a party of the payment order: its block takes
        // the organisation and the dialog comes again.
        const int code = std::exchange(m_returnAction, 0);
        // With nothing chosen the stored order is left as it was, but the dialog still comes back
        // below, so the user's work on it continues.
        if (context.chosen && context.chosenFor == int(TPartnerCaller::PaymentEntry) && m_pendingOrder) {
            context.chosen = false;
            const QVariantMap &row = context.chosenRow;
            auto v = [&row](const char *name) { return row.value(QString::fromLatin1(name)).toString(); };
            // The payment name is preferred, with the ordinary name standing in when it is blank.
            FillPaymentOrderParty(*m_pendingOrder, code,
                                  {v("NAMEP_USER").trimmed().isEmpty() ? v("NAME_USER") : v("NAMEP_USER"), v("PST_B_USER"),
                                   v("KPP"), v("BANK_USER"), v("TOWNB_USER"), v("COD_B_USER"), v("SCT_B_USER"),
                                   v("SCT_2_USER")});
        }
        // Deferred to the event loop so that the dialog does not open inside the handling of the
        // window's activation.
        QTimer::singleShot(0, this, [this] { ShowPaymentOrder(); });
        return;
    }
    // The pending action is reset even when nothing was chosen, so a later activation does
    // nothing. A choice meant for another caller is left in the context for it.
    if (std::exchange(m_returnAction, 0) != 101 || !context.chosen ||
        context.chosenFor != int(TPartnerCaller::PaymentEntry))
        return;
    context.chosen = false;
    // Edits not yet in the page are stored first; showHeader at the end redraws from the page and
    // would otherwise lose them.
    parkHeader();
    TPaymentPage &p = page();
    const bool fromPayers = context.payerChosen && !context.chosenPayerRow.isEmpty();
    const QVariantMap &row = fromPayers ? context.chosenPayerRow : context.chosenRow;
    auto v = [&row](const char *name) { return row.value(QString::fromLatin1(name)).toString(); };
    p.header.counterparty = fromPayers ? v("N_USERPLAT") : v("NAME_USER");
    // Keeps the last 20 characters: a 25-character code loses its first five.
    if (fromPayers && ProgramSettings().common.SLCTSPRKTK)
        p.tax2Name = v("UNIC_CODE").right(20);
    if (p.isBank())
        p.header.attachment = v("BANK_USER");
    if (p.index() == PageBankPayment) {
        // The order's recipient fields are cut to fixed lengths, so a 130-character name keeps its
        // first 110. KPP is taken whole.
        const std::pair<const char *, QString> requisites[] = {
            {"POLCH_POR", v("NAMEP_USER").left(110)}, {"C_POST_POR", v("PST_B_USER").left(12)},
            {"C_BANK_POR", v("BANK_USER").left(100)}, {"C_TOWN_POR", v("TOWNB_USER").left(28)},
            {"C_COD_POR", v("COD_B_USER").left(20)},  {"C_CR1_POR", v("SCT_B_USER").left(40)},
            {"C_CR2_POR", v("SCT_2_USER").left(40)},  {"KPP_POLC", v("KPP")}};
        for (const auto &[key, value] : requisites)
            p.order.insert(QString::fromLatin1(key), value);
    }
    // The code is the organisation's own, whichever list the choice came from.
    p.orgCode = context.chosenRow.value(QStringLiteral("N_USER")).toString();
    if (p.orgCode.isEmpty())
        p.orgCode = v("N_USER");
    if (m_settings.orgFillsInfoSource)
        p.header.infoSource = context.chosenRow.value(QStringLiteral("CP_2")).toString();
    // A contract belongs to the counterparty it was chosen for, so a new counterparty starts
    // without one.
    p.contract = {};
    p.header.contract.clear();
    p.markChanged();
    showHeader();
}

void TForm203::ChooseOwnOrg()
{
    parkHeader();
    // Works on copies that the dialog may change; page and window take them only after it is
    // confirmed. The code goes into the page header, the name is kept by the window.
    QString code = m_ownOrg->text().trimmed(), name = m_ownOrgName;
    if (!ChoosePayerOrg(!page().isReceipt(), code, name, this))
        return;
    page().header.ownOrg = code;
    m_ownOrgName = name;
    page().markChanged();
    showHeader();
}

// Handles only double clicks. A recognised one is consumed by returning true, so the edit does not
// also select a word; everything else goes to the base class. A widget must have this filter
// installed for its branch to work.
bool TForm203::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_ownOrg || watched == m_counterpartyLabel)
            ChooseOwnOrg();
        else if (watched == m_counterparty)
            OpenOrganisations();
        else if (watched == m_account)
            OpenPaymentRegister();
        else if (watched == m_currency)
            ChooseCurrencyCode();
        else if (watched == m_date)
            DateToToday();
        else if (watched == m_sum || watched == m_currencySum)
            SumFromLines(watched == m_currencySum);
        else if (watched == m_topPanel)
            ToggleFullForm();
        else if (watched == m_purpose) {
            m_purpose->setText(QString::number(GetCurrentNumber()));
            // setText clears the modified flag, so it is set again to make the inserted number
            // count as an edit by the user.
            m_purpose->setModified(true);
        } else
            return TMarelSave::eventFilter(watched, event);
        return true;
    }
    return TMarelSave::eventFilter(watched, event);
}

// Registers the link through which document entry reaches the payment window; a repeated call just
// replaces it with an equal one.
void InstallPaymentEntryLink()
{
    EntryServices().payments = std::make_shared<PaymentEntryLink>();
}

} // namespace tvrx
