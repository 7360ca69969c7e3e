// The entry window's header options: the role of an organisation chosen in
// the register, the search of a typed organisation and a double click on a
// party field, what loading a bill does with the invoice's basis, the info
// field's dictionary, the bill kind's captions and the note's default.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/catalogue/Spravoch.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/model/BillKind.h"
#include "tvrx_cs/documents/model/ContractPrices.h"
#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QEvent>
#include <QActionGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <utility>

namespace tvrx {

namespace {

// The dictionary behind the info fields.
constexpr int kInfoDictionary = 26;

// One row of an options menu built by popupOptions: name becomes the action's object name through
// fromLatin1, so it must stay Latin-1, while caption is read as UTF-8. The tag is the number that
// gets stored as the setting.
struct TOptionItem {
    const char *name;
    const char *caption;
    int tag;
    bool visible;
};

// A menu of a heading and radio items by Tag, the item of Current checked;
// a chosen item hands its Tag to Choose.
void popupOptions(const std::function<QAction *(QMenu &)> &popup, QWidget *at, const char *menuName, const char *heading,
                  std::initializer_list<TOptionItem> items, int current, const std::function<void(int tag)> &choose)
{
    // The menu lives on the stack, so popup has to run it to its end and hand back the chosen
    // action before this function returns.
    QMenu menu(at);
    menu.setObjectName(QString::fromLatin1(menuName));
    QAction *head = menu.addAction(QString::fromUtf8(heading));
    // The heading is disabled so that it cannot be picked, and it stays outside the radio group.
    head->setEnabled(false);
    auto *group = new QActionGroup(&menu);
    for (const TOptionItem &i : items) {
        QAction *a = menu.addAction(QString::fromUtf8(i.caption));
        a->setObjectName(QString::fromLatin1(i.name));
        a->setCheckable(true);
        // A current value that matches no tag leaves every item unticked: a stored 0 against the
        // tags 1 to 3 of the search menu ticks nothing.
        a->setChecked(i.tag == current);
        a->setVisible(i.visible);
        a->setActionGroup(group);
        // Tag and callback are copied into the slot, and the connection ends with the menu.
        QObject::connect(a, &QAction::triggered, &menu, [choose, tag = i.tag] { choose(tag); });
    }
    // A null action counts as a menu closed without a choice, and the setting stays as it was.
    if (QAction *a = popup(menu))
        a->trigger();
}

// A double click on a watched edit runs its handler.
class TDoubleClickFilter : public QObject {
public:
    // The watched edit is passed as parent, so the filter is deleted together with it and needs no
    // owner elsewhere.
    TDoubleClickFilter(QObject *parent, std::function<void()> handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true stops the event here, so the edit does not also select the word under the
        // mouse. Other events go on to the edit unchanged.
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_handler();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

// The organisation may be changed freely while the current line has no goods.
bool hasGoodsLine(mrl::data::DataSet &lines)
{
    // The tests run left to right, so the field is read only from an open set that has a row. A
    // name of spaces alone counts as no goods.
    return lines.isActive() && !lines.isEmpty() &&
           !lines.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed().isEmpty();
}

// The open register on an organisation code (and a payer row's column value).
bool locateInRegister(const QString &code, const QString &payerColumn = {}, const QVariant &payerValue = {})
{
    // If the register's command is not registered the answer is false, the same as for a code that
    // was not found, so callers simply go on to their next attempt.
    return IsMenuOperationRegistered(QStringLiteral("LocateCounterparty")) &&
           RunMenuOperation(QStringLiteral("LocateCounterparty"), {nullptr, nullptr, {code, payerColumn, payerValue}}).toBool();
}

} // namespace

// Wires the header edits of each page to their menus, double clicks and buttons. It needs m_pages
// and m_counterparty to be there already, and it is meant to run once per window, since a second
// run would connect each menu again.
void TForm201::attachHeaderOptions()
{
    // The lambda is copied into the slots below, because this local is gone by the time a menu is
    // asked for.
    const auto popup = [this](QMenu &menu) { return chooseFrom(menu); };
    // A new counterparty re-prices the lines as a contract change does, in its own mode.
    if (SpecialsText(QStringLiteral("UseOrgPrices")).trimmed() != QLatin1String("0"))
        m_counterparty->repriceLines = [this](int page) {
            // The contract object is looked at when prices are asked for, not when the hook is
            // set, so it may be made later than this call.
            if (!m_contract)
                return;
            m_contract->ComboTextOnEnter = kContractPartyMarker;
            m_contract->ContractChanged(page);
        };
    // The two switches differ on an empty text: UseOrgPrices is on for anything but "0", while
    // this one is on only for "1". An empty text therefore turns the first on and leaves the
    // second off.
    m_counterparty->signatoriesFromCrm = SpecialsText(QStringLiteral("DirBuhFromCRM")).trimmed() == QLatin1String("1");
    for (int page = 0; page < DocPageCount; ++page) {
        PageWidgets &w = m_pages[std::size_t(page)];
        // Enter in a party field looks the text up as this menu says.
        for (QLineEdit *party : {w.recipient, w.sender}) {
            // A page may lack either party edit; its pointer is then null and is passed over here
            // and below.
            if (!party)
                continue;
            party->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(party, &QWidget::customContextMenuRequested, this, [this, party, popup] {
                // The menu is built anew at each request, so its tick follows the stored value.
                // SearchOrgBy is one window setting: a choice made in one party field holds for
                // both sides on all pages.
                popupOptions(popup, party, "PopupMenuFindOrg", "Поиск организации по",
                             {{"NFindOrgCode", " Сокращению", 1, true},
                              {"NFindOrgRegN", " Рег.номеру", 2, true},
                              {"NFindOrgNone", " Не искать", 3, true}},
                             m_entry.settings.windowInt(QStringLiteral("SearchOrgBy")),
                             [this](int tag) { m_entry.settings.setWindowValue(QStringLiteral("SearchOrgBy"), tag); });
            });
        }
        // The tag tells FindOrgInEdit which side was clicked: 5 is the recipient, and it takes any
        // other value as the sender.
        const std::pair<QLineEdit *, int> parties[] = {{w.recipient, 5}, {w.sender, 0}};
        for (const auto &[party, tag] : parties)
            if (party)
                party->installEventFilter(new TDoubleClickFilter(party, [this, page, tag = tag] { FindOrgInEdit(page, tag); }));
        // The info field takes a value of its dictionary.
        if (QLineEdit *info = w.info)
            info->installEventFilter(new TDoubleClickFilter(info, [this, page, info] {
                // A cancelled or empty choice changes nothing. Otherwise the value goes both into
                // the document's header and into the edit, so that the two agree.
                QString value;
                if (LookSpravochnik(kInfoDictionary, value, true) && !value.isEmpty()) {
                    m_entry.header(page).info = value;
                    info->setText(value);
                }
            }));
        if (page == PageOutgoing && w.basis) {
            w.basis->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w.basis, &QWidget::customContextMenuRequested, this, [this, edit = w.basis, popup] {
                // The item with tag 1 is hidden but still belongs to the group, so a stored
                // OsnSchNacl of 1 shows a menu with no visible tick until 0 or 2 is chosen.
                popupOptions(popup, edit, "PopupMenuOsn", "При загрузке счета основание",
                             {{"NOsnClear", "  Очищать", 0, true},
                              {"NOsnCopy", "  Копировать", 1, false},
                              {"NOsnBill", "  Заполнять номером и датой счета", 2, true}},
                             m_entry.settings.windowInt(QStringLiteral("OsnSchNacl")),
                             [this](int tag) { m_entry.settings.setWindowValue(QStringLiteral("OsnSchNacl"), tag); });
            });
        }
        // The signal clicked comes from the user's press and not from setChecked, so filling the
        // buttons from a loaded bill does not run billKindChosen.
        if (page == PageBill) {
            for (QRadioButton *r : {w.isAccounted, w.notAccounted})
                connect(r, &QRadioButton::clicked, this, [this, page] { billKindChosen(page); });
        }
        if (w.noteButtons) {
            const QList<QPushButton *> buttons = w.noteButtons->findChildren<QPushButton *>();
            // The note's default button is known only by its place as the third one, so a row with
            // any other number of buttons is left untouched.
            if (buttons.size() == 3) {
                buttons[2]->setObjectName(QStringLiteral("BitBtn3"));
                buttons[2]->setToolTip(QStringLiteral("Подставлять это примечание в новые документы"));
            }
        }
    }
}

// Puts the captions of the bill's kind on the tab, the number label and the group box, then has
// the line balances read again if the kind calls for it. The page's total is handed to
// BillKindCaptions, so the captions can depend on the sum.
void TForm201::billKindChosen(int page)
{
    PageWidgets &w = m_pages[std::size_t(page)];
    const TBillKindCaptions c = BillKindCaptions(m_entry, page, m_lineEngine->totals(page).sum);
    // An empty caption means no change for the tab and the number label, which keep the text they
    // show. The group box below goes back to its own title instead.
    if (!c.tab.isEmpty())
        m_tabs->setTabText(page, c.tab);
    if (QLabel *number = w.page->findChild<QLabel *>(QStringLiteral("Label15")); number && !c.numberLabel.isEmpty())
        number->setText(c.numberLabel);
    if (w.accounted) {
        // The title is saved as a property on the first run, before it is overwritten, and later
        // runs do not touch it. Without this, a kind with no group caption would keep the title of
        // the kind chosen before it.
        if (!w.accounted->property("ownCaption").isValid())
            w.accounted->setProperty("ownCaption", w.accounted->title());
        w.accounted->setTitle(c.group.isEmpty() ? w.accounted->property("ownCaption").toString() : c.group);
    }
    // A request reserves nothing and is not tested against stock; an
    // accounted bill has its lines' balances read and tested again.
    if (!IsRequestDoc(m_entry, page) && !m_entry.doc.isEmpty(page))
        m_lineEngine->stock.RefreshLineBalances(true);
}

// Offers the roles that the organisation chosen in the register may take in the current document,
// and applies the one picked. A page must be current, since its number indexes m_pages without a
// test.
void TForm201::ShowOrgRoleMenu()
{
    const int page = m_entry.currentPage();
    const TPartnerChooserContext &context = PartnerChooserContext();
    const QString code = context.chosenRow.value(QStringLiteral("N_USER")).toString();
    // The mark is compared after trimming, so padding blanks in the column do not matter. The
    // result decides which items OrgRoleItems gives.
    const bool own = database().scalar(QStringLiteral("SELECT MY_ORGANIZ FROM _PARTNER WHERE N_USER = :c"), {{"c", code}})
                         .toString()
                         .trimmed() == QStringLiteral("Я");
    // The date as typed is taken into the header before a role is applied and the header is shown
    // again. A page without a date edit keeps the header's own date.
    m_entry.header(page).date = m_pages[std::size_t(page)].date ? m_pages[std::size_t(page)].date->text()
                                                                 : m_entry.header(page).date;
    const bool hasGoods = hasGoodsLine(m_entry.currentLines());
    const auto items = OrgRoleItems(page, own);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuOrg"));
    // The names go with the items by index, so OrgRoleItems must not return more than these two.
    const char *const names[] = {"NOrgPolc", "NOrgPost"};
    bool any = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction *a = menu.addAction(items[i].caption);
        a->setObjectName(QString::fromLatin1(names[i]));
        TOrgChange change;
        change.hasGoods = hasGoods;
        // Each role is judged by itself: with goods on the current line one side may still be open
        // to change while the other is not, and the item that is not allowed is hidden.
        change.ownSide = !OrgRoleIsCounterparty(page, items[i].tag);
        change.page = page;
        a->setVisible(OrgChangeAllowed(change));
        any = any || a->isVisible();
        connect(a, &QAction::triggered, this, [this, page, tag = items[i].tag] {
            m_counterparty->ApplyOrgRole(tag);
            showHeader(page);
        });
    }
    // ApplyOrgRole receives only a tag, so the organisation's requisites have to be copied before
    // the menu can run it. With no role allowed, the test stops at its first part and nothing is
    // copied; a failed copy ends the method before the menu opens.
    if (!any || !m_counterparty->CopyOrgRequisites(code, context.payerChosen,
                                                   context.chosenPayerRow.value(QStringLiteral("RECNO_PARTPLAT")).toInt()))
        return;
    if (QAction *a = chooseFrom(menu))
        a->trigger();
}

// Opens the counterparty register for one party field and tries to place it on what the field
// holds: first as a code, which also chooses the row, then as a name, which only moves the
// register and leaves the choice to the user.
void TForm201::FindOrgInEdit(int page, int tag)
{
    PageWidgets &w = m_pages[std::size_t(page)];
    QLineEdit *edit = tag == 5 ? w.recipient : w.sender;
    if (!edit)
        return;
    TOrgChange change;
    change.hasGoods = hasGoodsLine(m_entry.doc.lines(page));
    // Up to PageBill the sender is the own side, on later pages the recipient is. Tag 5 therefore
    // gives false on PageBill and true on the page after it.
    change.ownSide = page <= PageBill ? tag != 5 : tag == 5;
    change.page = page;
    if (!OrgChangeAllowed(change))
        return;
    // Cleared at each start, so that a search left without a choice cannot make a later
    // hand-picked organisation open the debt.
    m_showDebtAfterChoice = false;
    TPartnerChooserContext &context = PartnerChooserContext();
    // The caller and the emptied result are set before the register is shown, so it does not open
    // with the answer of an earlier choice.
    context.callerCode = int(TPartnerCaller::DocumentEntry);
    context.callerWindow = this;
    context.chosen = false;
    context.handback = {};
    // The recipient gives 7 and the sender 2.
    m_entry.ReturnAction = tag + 2;
    if (TForm512 *main = MainForm())
        main->ShowChildForm(QStringLiteral("TOrganization"));
    const QString typed = edit->text().trimmed();
    // The flag is raised before the command runs, so it already stands if the choice reaches
    // TakeFieldChoice during the call.
    const auto choose = [this] {
        m_showDebtAfterChoice = true;
        RunMenuOperation(QStringLiteral("ChooseInCounterpartyRegister"), {});
    };
    // Only a text of 1 to 8 characters is tried as a code; one of 9 goes straight to the lookup by
    // name below.
    if (!typed.isEmpty() && typed.size() <= 8) {
        if (locateInRegister(typed)) {
            choose();
            return;
        }
        // The command without arguments reports a number, and the question is asked only when it
        // is above 0. A refusal, a missing command or a second failure all lead on to the lookup
        // by name.
        if (IsMenuOperationRegistered(QStringLiteral("CounterpartyRegisterTab")) &&
            RunMenuOperation(QStringLiteral("CounterpartyRegisterTab"), {}).toInt() > 0 &&
            AskEntry({QStringLiteral("Поискать на странице <ВСЕ>?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) ==
                AnswerYes) {
            RunMenuOperation(QStringLiteral("CounterpartyRegisterTab"), {nullptr, nullptr, {0}});
            if (locateInRegister(typed)) {
                choose();
                return;
            }
        }
    }
    // The register stands on the organisation or payer of that name.
    try {
        if (tag == 5) {
            const QVariantMap row = [&] {
                // The left join keeps organisations that have no payer rows. When several rows
                // match, the first by organisation code and then by payer is taken.
                mrl::db::Query q(database(), QStringLiteral("SELECT P.N_USER, L.N_USERPLAT, P.NAME_USER FROM _PARTNER P"
                                                            " LEFT JOIN _PARTNER_PL L ON L.N_USER = P.N_USER"
                                                            " WHERE P.NAME_USER = :t OR L.N_USERPLAT = :t"
                                                            " ORDER BY P.N_USER, L.N_USERPLAT"));
                q.bind(QStringLiteral("t"), edit->text().left(200));
                q.exec();
                QVariantMap r;
                if (q.next())
                    r = {{QStringLiteral("N_USER"), q.value(0)}, {QStringLiteral("N_USERPLAT"), q.value(1)},
                         {QStringLiteral("NAME_USER"), q.value(2)}};
                return r;
            }();
            if (!row.isEmpty()) {
                // A row whose name differs from the text was found through its payer, so the payer
                // column is used to place the register as well. The text is cut to 200 characters
                // here just as in the bound value, or a longer name would be mistaken for a payer.
                const bool byPayer = row.value(QStringLiteral("NAME_USER")).toString() != edit->text().left(200);
                locateInRegister(row.value(QStringLiteral("N_USER")).toString(), byPayer ? QStringLiteral("N_USERPLAT") : QString(),
                                 row.value(QStringLiteral("N_USERPLAT")));
            }
        } else {
            // The sender's side needs no query: the document already holds the organisation code,
            // and the edit's text picks the payer row.
            locateInRegister(m_entry.doc.values(page).OrgCode, QStringLiteral("N_USERPLAT"), edit->text());
        }
    } catch (const mrl::Error &) {
        // the register stays where it opened
    }
}

// Takes the organisation chosen in the register into the party field it was asked for: copies its
// requisites, applies them to the field and shows the header. This is the second half of what
// FindOrgInEdit starts.
void TForm201::TakeFieldChoice(int field)
{
    const int page = m_entry.currentPage();
    const TPartnerChooserContext &context = PartnerChooserContext();
    const QString code = context.chosenRow.value(QStringLiteral("N_USER")).toString();
    m_entry.header(page).date = m_pages[std::size_t(page)].date ? m_pages[std::size_t(page)].date->text()
                                                                 : m_entry.header(page).date;
    // The flag is read and lowered in one step ahead of the early return, so a failed copy does
    // not leave it up for the next choice.
    const bool showDebt = std::exchange(m_showDebtAfterChoice, false);
    if (!m_counterparty->CopyOrgRequisites(code, context.payerChosen,
                                           context.chosenPayerRow.value(QStringLiteral("RECNO_PARTPLAT")).toInt()))
        return;
    m_counterparty->ApplyOrgChoice(field);
    showHeader(page);
    // The debt command runs last, when the header already shows the new party, and only if the
    // search itself chose the row.
    if (showDebt)
        RunLineCommand(QStringLiteral("N40"));
}

} // namespace tvrx
