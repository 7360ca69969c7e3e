// The entry window's header options: the role of an organisation chosen in
// the register, the search of a typed organisation, what loading a bill
// does with the invoice's basis, the bill kind's captions and the note's
// default.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/model/BillKind.h"
#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace tvrx {

namespace {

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
    QMenu menu(at);
    menu.setObjectName(QString::fromLatin1(menuName));
    QAction *head = menu.addAction(QString::fromUtf8(heading));
    head->setEnabled(false);
    auto *group = new QActionGroup(&menu);
    for (const TOptionItem &i : items) {
        QAction *a = menu.addAction(QString::fromUtf8(i.caption));
        a->setObjectName(QString::fromLatin1(i.name));
        a->setCheckable(true);
        a->setChecked(i.tag == current);
        a->setVisible(i.visible);
        a->setActionGroup(group);
        QObject::connect(a, &QAction::triggered, &menu, [choose, tag = i.tag] { choose(tag); });
    }
    if (QAction *a = popup(menu))
        a->trigger();
}

} // namespace

void TForm201::attachHeaderOptions()
{
    const auto popup = [this](QMenu &menu) { return chooseFrom(menu); };
    for (int page = 0; page < DocPageCount; ++page) {
        PageWidgets &w = m_pages[std::size_t(page)];
        // Enter in a party field looks the text up as this menu says.
        for (QLineEdit *party : {w.recipient, w.sender}) {
            if (!party)
                continue;
            party->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(party, &QWidget::customContextMenuRequested, this, [this, party, popup] {
                popupOptions(popup, party, "PopupMenuFindOrg", "Поиск организации по",
                             {{"NFindOrgCode", " Сокращению", 1, true},
                              {"NFindOrgRegN", " Рег.номеру", 2, true},
                              {"NFindOrgNone", " Не искать", 3, true}},
                             m_entry.settings.windowInt(QStringLiteral("SearchOrgBy")),
                             [this](int tag) { m_entry.settings.setWindowValue(QStringLiteral("SearchOrgBy"), tag); });
            });
        }
        if (page == PageOutgoing && w.basis) {
            w.basis->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w.basis, &QWidget::customContextMenuRequested, this, [this, edit = w.basis, popup] {
                popupOptions(popup, edit, "PopupMenuOsn", "При загрузке счета основание",
                             {{"NOsnClear", "  Очищать", 0, true},
                              {"NOsnCopy", "  Копировать", 1, false},
                              {"NOsnBill", "  Заполнять номером и датой счета", 2, true}},
                             m_entry.settings.windowInt(QStringLiteral("OsnSchNacl")),
                             [this](int tag) { m_entry.settings.setWindowValue(QStringLiteral("OsnSchNacl"), tag); });
            });
        }
        if (page == PageBill) {
            for (QRadioButton *r : {w.isAccounted, w.notAccounted})
                connect(r, &QRadioButton::clicked, this, [this, page] { billKindChosen(page); });
        }
        if (w.noteButtons) {
            const QList<QPushButton *> buttons = w.noteButtons->findChildren<QPushButton *>();
            if (buttons.size() == 3) {
                buttons[2]->setObjectName(QStringLiteral("BitBtn3"));
                buttons[2]->setToolTip(QStringLiteral("Подставлять это примечание в новые документы"));
            }
        }
    }
}

void TForm201::billKindChosen(int page)
{
    PageWidgets &w = m_pages[std::size_t(page)];
    const TBillKindCaptions c = BillKindCaptions(m_entry, page, m_lineEngine->totals(page).sum);
    if (!c.tab.isEmpty())
        m_tabs->setTabText(page, c.tab);
    if (QLabel *number = w.page->findChild<QLabel *>(QStringLiteral("Label15")); number && !c.numberLabel.isEmpty())
        number->setText(c.numberLabel);
    if (w.accounted) {
        if (!w.accounted->property("ownCaption").isValid())
            w.accounted->setProperty("ownCaption", w.accounted->title());
        w.accounted->setTitle(c.group.isEmpty() ? w.accounted->property("ownCaption").toString() : c.group);
    }
    // A request reserves nothing and is not tested against stock; an
    // accounted bill has its lines' balances read and tested again.
    if (!IsRequestDoc(m_entry, page) && !m_entry.doc.isEmpty(page))
        m_lineEngine->stock.RefreshLineBalances(true);
}

void TForm201::ShowOrgRoleMenu()
{
    const int page = m_entry.currentPage();
    const TPartnerChooserContext &context = PartnerChooserContext();
    const QString code = context.chosenRow.value(QStringLiteral("N_USER")).toString();
    const bool own = database().scalar(QStringLiteral("SELECT MY_ORGANIZ FROM _PARTNER WHERE N_USER = :c"), {{"c", code}})
                         .toString()
                         .trimmed() == QStringLiteral("Я");
    m_entry.header(page).date = m_pages[std::size_t(page)].date ? m_pages[std::size_t(page)].date->text()
                                                                 : m_entry.header(page).date;
    mrl::data::DataSet &lines = m_entry.currentLines();
    const bool hasGoods = lines.isActive() && !lines.isEmpty() &&
                          !lines.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed().isEmpty();
    const auto items = OrgRoleItems(page, own);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuOrg"));
    const char *const names[] = {"NOrgPolc", "NOrgPost"};
    bool any = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QAction *a = menu.addAction(items[i].caption);
        a->setObjectName(QString::fromLatin1(names[i]));
        TOrgChange change;
        change.hasGoods = hasGoods;
        change.ownSide = !OrgRoleIsCounterparty(page, items[i].tag);
        change.page = page;
        a->setVisible(OrgChangeAllowed(change));
        any = any || a->isVisible();
        connect(a, &QAction::triggered, this, [this, page, tag = items[i].tag] {
            m_counterparty->ApplyOrgRole(tag);
            showHeader(page);
        });
    }
    if (!any || !m_counterparty->CopyOrgRequisites(code, context.payerChosen,
                                                   context.chosenPayerRow.value(QStringLiteral("RECNO_PARTPLAT")).toInt()))
        return;
    if (QAction *a = chooseFrom(menu))
        a->trigger();
}

} // namespace tvrx
