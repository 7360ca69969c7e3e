/*
 * Turns the checked items of a popup menu into a report over the movement journal and shows it in
 * the journal's grid or in a multi-level grid. The checked items are the main state: choice()
 * collects them, while saved and special reports set them through applyItemNames and then take the
 * same path. That path leads from compose, which checks the N62 view and reopens the journal, to
 * the function registered for N62, which calls build. There the statement is made and opened, and
 * the new report takes the place of the old one. The session's specialMiniReport, m_name and
 * m_savedRun describe the coming run, so they are set before the journal reopens.
 */
#include "tvrx_cs/registers/MiniReportView.h"
#include "tvrx_cs/registers/MiniReportList.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/model/SavedMiniReports.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "clientui/GroupingGrid.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/catalogue/model/BooksVidTovr.h"
#include "tvrx_cs/catalogue/RangeDialogs.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

namespace tvrx {

namespace {

// Value items of "Показывать значения", in menu order.
const std::pair<const char *, const char *> miniValueItems[] = {
    {"NItogSum", "Итоговые суммы"},
    {"N14", "Показ количества"},
    {"NFasov", "Показ фасовок"},
    {"Nves_edinic", "Показ веса"},
    {"NfactSum", "Показ фактической суммы"},
    {"NuchetSum", "Показ учетной суммы"},
    {"N52", "Показ валютной суммы"},
    {"NuchetSumVal", "Показ учетной валютной суммы"},
    {"NsumOpl", "Показ суммы оплаченных"},
    {"NsumOplVal", "Показ валют.суммы оплаченных "},
    {"N15", "Показ торговой надбавки"},
    {"NNadbVal", "Показ валют.торг.надбавки"},
    {"N16", "Показ % торг.надбавки"},
    {"NValPrcntTorgnadb", "Показ % торг.надбавки,вал"},
    {"NNALPROD", "Показ налога с продаж"},
    {"NNALPRODVAL", "Показ налога с продаж,вал."},
    {"NShowNDS", "Показ сумм НДС"},
    {"NShowRozn", "Показ розничной суммы"},
    {"Nfullorg", "Показ полного имени организации"},
    {"Nsmallorg", "Показ краткого имени организации"},
    {"Nball", "Спецштуки (Баллы)"},
    {"NSP_KOL", "Показ спецштук в формате количеств"},
    {"NballNadb", "Показ надбавки по баллам (балл4-балл3)"},
    {"nkolball5", "Показ колич/балл5 вместо фасовок"},
};
// These items are visible only while N47 is checked; the menu's aboutToShow handler walks this
// table to show or hide them.
const std::pair<const char *, const char *> miniGoodsDetailItems[] = {
    {"NShowTip", "Тип товара"},    {"NShowOKDP", "Код по ОКДП"}, {"NShowDepart", "Отдел"},
    {"NShowKonK", "Фактический остаток"}, {"NShowS25", "Доп. информация"}, {"NShowEdnUp", "Фасовка"},
    {"NShowNal1", "Процент налога"}};
// At most one of these is checked at a time. The toggle handler walks this table, so an item added
// here joins the rule by itself.
const std::pair<const char *, const char *> miniDateItems[] = {
    {"Nday", "По дням"},         {"Nmesac", "По месяцам"},         {"Nkvartal", "По кварталам"},
    {"Ngod", "По годам"},        {"Ndaynedel", "По дням недели"},  {"Nnedel", "По неделям года"}};
// The order is that of the menu and also of the names in a saved report. Npostav must stay in the
// list, because the subgroups menu is inserted in front of it. The captions of Ns50p, NS75P and
// NS100P are replaced whenever the menu is about to show.
const std::pair<const char *, const char *> miniGroupingItems[] = {
    {"N45", "По организациям"},
    {"NAddressOrg", "По адресам орг-й из документов"},
    {"NAdressDost", "По адресам доставки"},
    {"NVidDeatOrg", "По виду деятельности организации"},
    {"NCreditOrg", "По сумме кредита организации"},
    {"Ncp_2", "По типу контактов"},
    {"N46", "По контрактам"},
    {"Nprodavec", "По продавцам"},
    {"N57", "По источникам информации"},
    {"nDopInfMini", "По дополнительной информации"},
    {"Ns50p", "По Доп. поле 1"},
    {"NS75P", "По Доп. поле 2"},
    {"NS100P", "По Доп. поле 3"},
    {"N47", "По товарам"},
    {"N56", "По группам товаров"},
    {"Npostav", "По поставщикам"},
    {"NNameTvr", "По видам товаров"},
    {"NIZGOTOV", "По странам-изготовителям"},
    {"NRepOKDP", "По ОКДП"},
    {"NRepS25", "По доп. информации"},
    {"NRepS50", "По доп. информации 2"},
    {"NGRUZDECL", "По № груз.тамож.деклараций"},
    {"N4", "По партиям товаров"},
    {"NPartPost", "По партиям поставщика"},
    {"N3", "По срокам годности"},
    {"N9", "По ценам"},
    {"N13", "По валютным ценам"},
    {"NVId_Doc", "По типу операции"},
    {"N12", "По складам"},
    {"N37", "По признаку оплаты"},
    {"N53", "По признаку возврата"},
    {"N50", "По наличным-безналичным"},
};
// The lot fields the journal names itself, in the order of their items.
const char *const miniLotFieldItems[][2] = {{"Ns50p", "S50P"}, {"NS75P", "S75P"}, {"NS100P", "S100P"}};
// Items whose toggle reopens the menu inside "Показывать значения".
const char *const restrictedItems[] = {"NuchetSum", "NuchetSumVal", "N15", "NNadbVal", "N16", "NValPrcntTorgnadb"};

// The footer of the multi-level grid: the sums under their columns.
class GroupedFooterBar : public QWidget {
public:
    // Painting reads the column positions from the grid's header, so a resized or moved column and
    // a reset model each ask for a repaint.
    explicit GroupedFooterBar(TdxDBGridEx &grid) : m_grid(&grid)
    {
        setObjectName(QStringLiteral("GroupedGridFooter"));
        setFixedHeight(fontMetrics().height() + 8);
        QHeaderView *h = grid.header();
        connect(h, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(h, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(grid.groupingModel(), &QAbstractItemModel::modelReset, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().text().color());
        if (!m_grid)
            return;
        const GridGroupingModel *model = m_grid->groupingModel();
        const QHeaderView *h = m_grid->header();
        // The grid's viewport and this bar may begin at different places in the window. With the
        // viewport at x = 30 and the bar at x = 10 the shift is 20, and a column at viewport
        // position 0 is drawn from 20.
        const int shift = m_grid->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
        for (int c = 0; c < model->columns().size(); ++c) {
            const QString text = model->footerText(c);
            if (text.isEmpty() || h->isSectionHidden(c))
                continue;
            // The section position is asked by logical index, so a sum stays under its column
            // after the columns are rearranged. The 4 pixels leave a gap at the right edge.
            const QRect cell(shift + h->sectionViewportPosition(c), 0, h->sectionSize(c) - 4, height());
            p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    // Becomes null when the grid is destroyed, and paintEvent then draws only the empty bar.
    QPointer<TdxDBGridEx> m_grid;
};

} // namespace

// ---- the menu that stays open ----------------------------------------------------------

void TStayOpenMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // A checkable item is triggered here and the event goes no further, because QMenu's own
    // handling would close the popup. Commands, submenus and disabled items keep the usual
    // behaviour.
    QAction *a = actionAt(event->position().toPoint());
    if (a && a->isCheckable() && a->isEnabled() && !a->menu()) {
        a->trigger();
        return;
    }
    QMenu::mouseReleaseEvent(event);
}

void TStayOpenMenu::keyPressEvent(QKeyEvent *event)
{
    // The keyboard counterpart of the mouse handler: Enter, Return and Space toggle the active
    // checkable item with the menu left open.
    QAction *a = activeAction();
    if (a && a->isCheckable() && a->isEnabled() && !a->menu()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        a->trigger();
        return;
    }
    QMenu::keyPressEvent(event);
}

// ---- the view ------------------------------------------------------------------------------

TMiniReportView &TMiniReportView::of(TForm102 &journal)
{
    // One view belongs to one journal and is found by the object name its constructor sets, so
    // repeated calls give the same object.
    if (auto *v = journal.findChild<TMiniReportView *>(QStringLiteral("MiniReportView"), Qt::FindDirectChildrenOnly))
        return *v;
    // The journal is the parent of the view and deletes it, so nobody else has to keep the
    // pointer.
    return *new TMiniReportView(journal);
}

// The event filter on the journal brings its Show and Close events to eventFilter, which ends the
// opening phase and stores the layout.
TMiniReportView::TMiniReportView(TForm102 &journal) : QObject(&journal), m_journal(journal)
{
    setObjectName(QStringLiteral("MiniReportView"));
    buildMenu();
    buildReportMenu();
    journal.installEventFilter(this);
}

QAction *TMiniReportView::add(QMenu *menu, const char *name, const char *caption, bool checkable)
{
    QAction *a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    // The key is the lower-cased name, so lookups ignore case: "NSubGroup" and "nsubgroup" find
    // the same action. Two items whose names differ only in case would replace each other here.
    m_items.insert(a->objectName().toLower(), a);
    if (checkable) {
        // Only checkable items enter m_order, in creation order and with their own spelling. Items
        // of both this menu and the report submenu pass through here, so a saved list covers the
        // currency choice too.
        m_order << a->objectName();
        // Kept in [Journal:common] with the journal's own items.
        if (!m_journal.menuItem(a->objectName()))
            m_journal.addMenuItem(a);
    }
    return a;
}

// Gives null for an unknown name. Several callers use the result without a check, so renaming an
// item in the tables above means changing the literals that look it up.
QAction *TMiniReportView::item(const QString &name) const
{
    return m_items.value(name.toLower());
}

void TMiniReportView::buildMenu()
{
    m_menu = new TStayOpenMenu(&m_journal);
    m_menu->setObjectName(QStringLiteral("PopupMenuMiniOtchet"));
    QAction *composeItem = add(m_menu, "N48", "СОСТАВИТЬ МИНИ-ОТЧЕТ", false);
    connect(composeItem, &QAction::triggered, this, [this] { compose(); });
    m_menu->addSeparator();
    QAction *save = add(m_menu, "NSaveMini", "Сохранить форму Мини-Отчёта", false);
    connect(save, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(&m_journal, QStringLiteral("Сохранение мини-отчёта"),
                                                   QStringLiteral("Введите название"), QLineEdit::Normal, QString(), &ok);
        if (ok)
            saveAs(name);
    });
    m_loadMenu = m_menu->addMenu(QStringLiteral("Выбрать форму  Мини-Отчёта"));
    m_loadMenu->menuAction()->setObjectName(QStringLiteral("NLoadMini"));
    QAction *edit = add(m_menu, "nEditMini", "Правка списка форм Мини-Отчётов", false);
    connect(edit, &QAction::triggered, this, [this] {
        // The list works on the database of the report shown, or on that of the journal lines when
        // there is no report yet.
        ShowMiniReportList(m_report ? m_report->database() : m_journal.lines()->database(), &m_journal);
        // Names may have been changed or deleted in the dialog, so both menus of saved reports are
        // filled again.
        fillSavedMenus();
    });
    m_menu->addSeparator();

    QMenu *values = m_menu->addMenu(QStringLiteral("Показывать значения"));
    values->menuAction()->setObjectName(QStringLiteral("N17"));
    for (const auto &[name, caption] : miniValueItems)
        add(values, name, caption);
    // The separator is kept in a variable so that it can be hidden together with the goods details
    // below it.
    QAction *detailSep = values->addSeparator();
    detailSep->setObjectName(QStringLiteral("NGoodsDetailSep"));
    for (const auto &[name, caption] : miniGoodsDetailItems)
        add(values, name, caption);
    add(m_menu, "NDevExpress", "Многоуровневый показ значений");

    QMenu *sort = m_menu->addMenu(QStringLiteral("Сортировать"));
    sort->menuAction()->setObjectName(QStringLiteral("nsortt"));
    // One of the three orders at a time. NSORTDesc stays outside the group because it combines
    // with each of them.
    auto *orders = new QActionGroup(this);
    orders->setExclusive(true);
    for (const auto &[name, caption] : {std::pair{"nSORTStandPor", "В стандартном порядке"},
                                        std::pair{"NSORTCOLUMNS", "В соответствии с порядком колонок"},
                                        std::pair{"NSORTCOLICHSUM", "По количествам и суммам"}})
        orders->addAction(add(sort, name, caption));
    sort->addSeparator();
    add(sort, "NSORTDesc", "По убыванию");

    QMenu *ranges = m_menu->addMenu(QStringLiteral("Отбирать дополнительно"));
    ranges->menuAction()->setObjectName(QStringLiteral("N18"));
    const char *const rangeItems[][2] = {{"N58", "Отбор по сумме"}, {"N59", "Отбор по количеству"}, {"N60", "Отбор по валютной сумме"}};
    for (int k = 0; k < 3; ++k) {
        QAction *r = add(ranges, rangeItems[k][0], rangeItems[k][1]);
        connect(r, &QAction::triggered, this, [this, r, k] {
            // Qt has already flipped the check when triggered arrives, so it is flipped back to
            // the state before the click. An unchecked item thus stays unchecked if the dialog is
            // left without applying, and chooseRange's callbacks set the final state.
            r->setChecked(!r->isChecked()); // the dialog decides
            chooseRange(k + 1);
        });
    }
    add(ranges, "Ndatoplat", "Отбор по датам оплат вместо отгрузки (только по платежным документам)");

    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Формировать отчет :"))->setEnabled(false);
    QMenu *dates = m_menu->addMenu(QStringLiteral("По дате"));
    dates->menuAction()->setObjectName(QStringLiteral("NDate"));
    for (const auto &[name, caption] : miniDateItems) {
        QAction *d = add(dates, name, caption);
        // One date grouping at a time.
        connect(d, &QAction::toggled, this, [this, d](bool on) {
            if (!on)
                return;
            // Unchecking another item fires its own toggled(false), which returns at once, so the
            // handlers do not chase each other. The checked item can also be switched off, which
            // leaves no date grouping.
            for (const auto &[other, unused] : miniDateItems)
                if (QAction *o = item(QLatin1String(other)); o != d)
                    o->setChecked(false);
        });
    }
    for (const auto &[name, caption] : miniGroupingItems)
        add(m_menu, name, caption);
    // "Подгруппы товаров": the sub-groups and at most one level to stop at.
    auto *subgroups = new QMenu(QStringLiteral("Подгруппы товаров"), m_menu);
    subgroups->menuAction()->setObjectName(QStringLiteral("Podgruppp"));
    // This check is only an indicator that follows NSubGroup. The submenu's action is not in
    // m_items, so it never enters a choice or a saved list.
    subgroups->menuAction()->setCheckable(true);
    // Npostav has to exist by now, so this comes after the groupings are added. The submenu lands
    // between the goods groups and the suppliers.
    m_menu->insertMenu(item(QStringLiteral("Npostav")), subgroups);
    QAction *bySubgroups = add(subgroups, "NSubGroup", "По подгруппам товаров");
    connect(bySubgroups, &QAction::toggled, subgroups->menuAction(), &QAction::setChecked);
    subgroups->addSeparator();
    for (int level = 1; level <= 4; ++level) {
        const QByteArray name = "Nsubgr" + QByteArray::number(level);
        const QByteArray caption = "Подгруппа " + QByteArray::number(level);
        QAction *a = add(subgroups, name.constData(), caption.constData());
        // Checking level 3 unchecks 1, 2 and 4, while unchecking it leaves no level chosen.
        connect(a, &QAction::toggled, this, [this, level](bool on) {
            if (!on)
                return;
            for (int other = 1; other <= 4; ++other)
                if (other != level)
                    item(QStringLiteral("Nsubgr%1").arg(other))->setChecked(false);
        });
    }
    m_menu->addSeparator();
    add(m_menu, "NotTypeDoc", "Независимо от типа документа");

    // Whatever depends on other items, on the journal's fields, on the database or on rights is
    // refreshed here, each time the menu is about to show.
    connect(m_menu, &QMenu::aboutToShow, this, [this, detailSep] {
        const bool goods = item(QStringLiteral("N47"))->isChecked();
        detailSep->setVisible(goods);
        for (const auto &[name, unused] : miniGoodsDetailItems)
            item(QLatin1String(name))->setVisible(goods);
        const QStringList lotCaptions = lotFieldCaptions();
        for (int i = 0; i < 3; ++i)
            item(QLatin1String(miniLotFieldItems[i][0]))->setText(QStringLiteral("По ") + lotCaptions[i]);
        fillSavedMenus();
        disableRestricted();
    });
}

// Needs the journal's N62 item to exist already. Its check still marks the mini-report view,
// although clicking it now opens a submenu.
void TMiniReportView::buildReportMenu()
{
    // "Мини-отчеты" of the report menu becomes the submenu of the mini-reports.
    QAction *n62 = m_journal.menuItem(QStringLiteral("N62"));
    auto *sub = new QMenu(&m_journal);
    sub->setObjectName(QStringLiteral("MenuN62"));
    QAction *standard = add(sub, "N20", "Стандартные мини-отчеты", false);
    connect(standard, &QAction::triggered, this, [this] { popupMenu(); });
    for (const TSpecialMiniReport &s : SpecialMiniReports()) {
        QAction *a = add(sub, s.item, s.caption, false);
        // The number is copied because the slot runs long after the loop's reference is gone.
        const int number = s.number;
        connect(a, &QAction::triggered, this, [this, number] { runSpecial(number); });
    }
    QMenu *see = sub->addMenu(QStringLiteral("Настройка специальных мини-отчетов"));
    // An action group is exclusive by default, so one of the three currency displays is checked at
    // a time.
    auto *seeGroup = new QActionGroup(this);
    for (const auto &[name, caption] : {std::pair{"Nseeroubl", "Показывать в рублях"}, std::pair{"Nseevalut", "Показывать в валюте"},
                                        std::pair{"Nseeroublvalut", "Показывать в рублях и валюте"}})
        seeGroup->addAction(add(see, name, caption));
    n62->setMenu(sub);
    // A journal without this menu gets no m_execMenu, which is why fillSavedMenus tests each menu
    // before using it.
    if (QMenu *report = m_journal.findChild<QMenu *>(QStringLiteral("PopupMenuOtchet"))) {
        m_execMenu = report->addMenu(QStringLiteral("Выполнить сохранённый  Мини-Отчёта"));
        m_execMenu->menuAction()->setObjectName(QStringLiteral("NExecMini"));
        connect(report, &QMenu::aboutToShow, this, [this] { fillSavedMenus(); });
    }
}

// Rebuilds both menus of saved reports from the database. A failed read gives an empty list, which
// hides the two menus and the item for editing the list.
void TMiniReportView::fillSavedMenus()
{
    QStringList names;
    try {
        names = GetMiniReportNames(m_journal.lines()->database());
    } catch (const std::exception &) {
        // Without the table the saved mini-reports stay hidden.
    }
    for (QMenu *menu : {m_loadMenu, m_execMenu}) {
        if (!menu)
            continue;
        menu->clear();
        for (int i = 0; i < names.size(); ++i) {
            QAction *a = menu->addAction(names[i]);
            // Named by position, so the first report is nNewdoc0 in either menu. These actions are
            // added without add(), so they stay out of m_items and of saved lists.
            a->setObjectName(QStringLiteral("nNewdoc%1").arg(i));
            const QString name = names[i];
            // The two menus differ in what a click does: loading sets the items and returns to the
            // popup for changes, executing runs the report at once.
            if (menu == m_loadMenu)
                connect(a, &QAction::triggered, this, [this, name] {
                    applyItemNames(SplitMiniReportItems(GetMiniReportItems(m_journal.lines()->database(), name)));
                    // Queued because the menu the name was picked from is still handling the
                    // click. The popup comes up again once control is back in the event loop.
                    QMetaObject::invokeMethod(this, [this] { popupMenu(); }, Qt::QueuedConnection);
                });
            else
                connect(a, &QAction::triggered, this, [this, name] { runSaved(name); });
        }
        menu->menuAction()->setVisible(!names.isEmpty());
    }
    item(QStringLiteral("nEditMini"))->setVisible(!names.isEmpty());
}

// Captions of the three extra lot fields: the field's display label where the journal lines have
// the field, otherwise "Доп. поле 1" to "Доп. поле 3". The list always has three entries, and its
// callers index it without a check.
QStringList TMiniReportView::lotFieldCaptions() const
{
    QStringList out;
    for (int i = 0; i < 3; ++i) {
        const mrl::data::Field *f = m_journal.lines() ? m_journal.lines()->findField(QLatin1String(miniLotFieldItems[i][1])) : nullptr;
        out << (f ? f->displayLabel() : QStringLiteral("Доп. поле %1").arg(i + 1));
    }
    return out;
}

bool TMiniReportView::canSeePrices() const
{
    // A function set in the journal's services takes precedence over the program's own right.
    return m_journal.services().showUchPrices ? m_journal.services().showUchPrices() : CanShowUchPrices();
}

// Without the price right the items are unchecked as well as disabled, because applyItemNames can
// check a disabled item. When the right comes back they are enabled again but stay unchecked.
void TMiniReportView::disableRestricted()
{
    const bool prices = canSeePrices();
    for (const char *name : restrictedItems) {
        QAction *a = item(QLatin1String(name));
        a->setEnabled(prices);
        if (!prices)
            a->setChecked(false);
    }
}

// Takes a snapshot of the menu, the ranges and the session for one report. The result is a copy,
// so later clicks in the menu do not change a report being built.
TMiniReportChoice TMiniReportView::choice() const
{
    TMiniReportChoice c;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (it.value()->isCheckable() && it.value()->isChecked())
            c.checked.insert(it.key());
    // Three pairs of low and high, in the layout that chooseRange writes: 0 and 1 for N58, 2 and 3
    // for N59, 4 and 5 for N60.
    for (int i = 0; i < 6; ++i)
        c.ranges[i] = m_journal.settings().ranges[i];
    c.name = m_name;
    c.special = TTvrxSession::Current().specialMiniReport;
    c.showBalls = [](int n) { return CanShowBalls(n); };
    // Restricted values are taken out here too, since runSpecial calls choice() without calling
    // disableRestricted first.
    if (!canSeePrices())
        for (const char *name : restrictedItems)
            c.set(name, false);
    const QStringList lotCaptions = lotFieldCaptions();
    for (int i = 0; i < 3; ++i)
        c.extraCaptions[i] = lotCaptions[i];
    return c;
}

// The names follow m_order and not the hash, so the same checks give the same list each time.
QStringList TMiniReportView::checkedItemNames() const
{
    QStringList out;
    for (const QString &name : m_order)
        if (QAction *a = item(name); a && a->isChecked())
            out << name;
    return out;
}

void TMiniReportView::applyItemNames(const QStringList &names)
{
    // Items no longer in the menu are passed over; those not named end unchecked.
    QSet<QString> on;
    for (const QString &n : names)
        on.insert(n.toLower());
    // The exclusive handlers run during this loop. If a list names both Nday and Ngod, Nday is
    // checked first and then unchecked by Ngod, so the later one in the menu wins.
    for (const QString &name : m_order)
        item(name)->setChecked(on.contains(name.toLower()));
}

void TMiniReportView::saveAs(const QString &name)
{
    try {
        // A false result leaves the menus as they are; they are read again only after a report was
        // stored.
        if (!StoreMiniReport(m_journal.lines()->database(), checkedItemNames(), name))
            return;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    fillSavedMenus();
}

// The checks in the menu are replaced by those of the saved report, so the popup shows the same
// selection afterwards.
void TMiniReportView::runSaved(const QString &name)
{
    m_name = name;
    applyItemNames(SplitMiniReportItems(GetMiniReportItems(m_journal.lines()->database(), name)));
    // Tells restoreLayout to remember the name, so that the layout of this run is later stored
    // under it.
    m_savedRun = true;
    TTvrxSession::Current().specialMiniReport = 0;
    // True although this is no special report: with false, compose would clear m_savedRun again.
    compose(true);
}

void TMiniReportView::popupMenu()
{
    // The geometry is in the parent's coordinates, so the point is mapped through the parent. A
    // journal at 100, 50 that is 800 wide and 600 high puts the popup at 850, 450 within its
    // parent.
    const QRect g = m_journal.geometry();
    QWidget *parent = m_journal.parentWidget() ? m_journal.parentWidget() : &m_journal;
    m_menu->popup(parent->mapToGlobal(QPoint(g.left() + g.width() - 50, g.top() + g.height() - 200)));
}

// The kind runs from 1 to 3 and selects both the item and its pair in settings().ranges: kind 2 is
// N59 with indexes 2 and 3. The dialog knows neither and works only through the four callbacks.
void TMiniReportView::chooseRange(int kind)
{
    QAction *a = item(QLatin1String(kind == 1 ? "N58" : kind == 2 ? "N59" : "N60"));
    TSumRangeTarget target;
    target.isOn = [a] { return a->isChecked(); };
    target.read = [this, kind](double &low, double &high) {
        low = m_journal.settings().ranges[(kind - 1) * 2];
        high = m_journal.settings().ranges[(kind - 1) * 2 + 1];
    };
    target.apply = [this, a, kind](double low, double high) {
        m_journal.editSettings().ranges[(kind - 1) * 2] = low;
        m_journal.editSettings().ranges[(kind - 1) * 2 + 1] = high;
        // A range is in force only while its item is checked, so applying the bounds checks it.
        // Switching off leaves the bounds stored for the next time.
        a->setChecked(true);
    };
    target.switchOff = [a] { a->setChecked(false); };
    Tselectsum dialog(kind, target, &m_journal);
    dialog.exec();
}

// Makes the mini-report the journal's view and reopens the journal. With special set, the
// session's number and m_savedRun are kept, since the caller has just prepared them; otherwise
// both are reset for a plain report.
void TMiniReportView::compose(bool special)
{
    // A report asked for by the user is opened even with noOpenMini, which concerns only the one
    // restored when the journal opens.
    m_opening = false;
    if (!special)
        TTvrxSession::Current().specialMiniReport = 0;
    if (!special)
        m_savedRun = false;
    // The other views are unchecked first, so that N62 is the one marked when the journal reopens.
    for (const char *v : {"N49", "NorgOtchet", "N64", "NKart"})
        m_journal.menuItem(QLatin1String(v))->setChecked(false);
    m_journal.menuItem(QStringLiteral("N62"))->setChecked(true);
    // Build refuses tabs above 5, so from such a tab the journal moves to tab 0 first.
    if (m_journal.currentTab() <= 5) {
        m_journal.ReopenJournal(255);
    } else {
        m_journal.switchTab(0);
        // Set once more after the switch, so that the reopen finds N62 checked whatever the switch
        // did to the views.
        for (const char *v : {"N49", "NorgOtchet", "N64", "NKart"})
            m_journal.menuItem(QLatin1String(v))->setChecked(false);
        m_journal.menuItem(QStringLiteral("N62"))->setChecked(true);
        m_journal.ReopenJournal(0);
    }
}

// Starts from the current choice and lets ApplySpecialMiniReport adjust it. The result goes back
// into the menu, because build reads the menu again and does not receive this copy.
void TMiniReportView::runSpecial(int number)
{
    TMiniReportChoice c = choice();
    ApplySpecialMiniReport(c, number);
    applyItemNames(QStringList(c.checked.cbegin(), c.checked.cend()));
    TTvrxSession::Current().specialMiniReport = number;
    // Without a name restoreLayout takes only the layout of the section, not that of a saved
    // report run earlier.
    m_name.clear();
    for (const TSpecialMiniReport &s : SpecialMiniReports())
        if (s.number == number && m_journal.currentTab() != s.tab) {
            // N62 is checked before the switch, so that changing the tab already brings up the
            // report. The session's number is set by then as well.
            m_journal.menuItem(QStringLiteral("N62"))->setChecked(true);
            for (const char *v : {"N49", "NorgOtchet", "N64", "NKart"})
                m_journal.menuItem(QLatin1String(v))->setChecked(false);
            m_journal.switchTab(s.tab);
            // If the switch left another view checked, the report is composed explicitly.
            // Otherwise a second reopen is spared.
            if (!m_journal.menuItem(QStringLiteral("N62"))->isChecked())
                compose(true);
            return;
        }
    compose(true);
}

// Makes, opens and shows the report for a tab; false means that no report was put up. Up to the
// point where m_report is replaced the old report stays in place, so a failed statement or open
// does not empty the window.
bool TMiniReportView::build(int tab)
{
    if (tab > 5)
        return false;
    // Has to come before choice(), since a saved list may have checked items the user has no right
    // to.
    disableRestricted();
    TMiniReportChoice c = choice();
    const TJournalFilterInputs in = m_journal.currentFilterInputs();
    mrl::db::Database db = m_journal.lines()->database();
    // The digit belongs to a single warehouse, so with all or several of them chosen it is left at
    // its default.
    if (!in.allWarehouses && in.warehouseIds.size() == 1) {
        int digit = -1;
        try {
            if (GetWarehouseN2Digit(db, in.warehouseIds.first().toInt(), digit))
                c.warehouseDigit = digit;
        } catch (const std::exception &) {
            // No digit: the mark-up without tax reads 0.
        }
    }
    // The database and the inputs are captured by value, so the callback does not refer to the
    // locals of this call.
    c.subgroupHasValues = [db, in](const QString &column) { return HasSubgroupValues(db, in, column); };
    // A mini-report restored at the journal's opening with "NoOpenMini" is built, not opened.
    const bool noOpen = m_opening && m_journal.settings().noOpenMini;
    // The flag is used up by this build: only the first one after the journal opens can stay
    // unopened.
    m_opening = false;
    TMiniReportStatement st;
    try {
        st = BuildMiniReport(in, tab, c, m_journal.currentAccountedQuick());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // Nothing has been replaced yet, so the previous report and its layout remain as they were.
    if (st.noGrouping) {
        QApplication::beep();
        ShowInfo(MiniReportNoGroupingText());
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out from here, including the early return
    // after a failed open.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    // Must precede the next line: the layout of the old report is stored under the old m_section,
    // which is then overwritten.
    storeLayout(); // the report now shown closes
    m_section = m_journal.GetSetupSectionName(tab);
    auto ds = std::make_unique<mrl::data::SqlDataSet>(db, st.sql);
    ds->setObjectName(QStringLiteral("QueryMiniOtchet"));
    // Rows appended to it stay in the window.
    ds->setPostStrategy(std::make_shared<mrl::data::PostHooks>());
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        ds->setParam(it.key(), it.value());
    for (const TMiniReportField &f : st.fields)
        if (f.calculated)
            ds->addCalculatedField(f.name, f.isFloat ? mrl::data::FieldType::Float : mrl::data::FieldType::String);
    // Copied into flags because the calculation runs with the data set, long after this choice is
    // gone.
    const bool percent = c.has("N16"), percentVal = c.has("NValPrcntTorgnadb");
    ds->hooks.onCalcFields = [percent, percentVal](mrl::data::DataSet &set) {
        // A field that is missing or null reads as 0, so the tests for zero below cover those
        // cases along with the division.
        auto value = [&set](const char *n) {
            const mrl::data::Field *f = set.findField(QLatin1String(n));
            return f ? f->value().toDouble() : 0.0;
        };
        auto put = [&set](const char *n, const QVariant &v) {
            if (mrl::data::Field *f = set.findField(QLatin1String(n)))
                f->setValue(v);
        };
        // The mark-up in percent of COLUMN12: with 120 in COLUMN11 and 100 in COLUMN12 it is (120
        // - 100) / 100 * 100 = 20. With a zero base the field is left unset.
        if (percent && value("COLUMN12") != 0)
            put("NADBAVKAPRCNT", (value("COLUMN11") - value("COLUMN12")) / value("COLUMN12") * 100);
        // The same for currency: 150 against a SUM_UCVAL of 120 gives 25.
        if (percentVal && value("SUM_UCVAL") != 0)
            put("VALPRCNTTORGNADB", (value("COLUMN13") - value("SUM_UCVAL")) / value("SUM_UCVAL") * 100);
        if (const mrl::data::Field *w = set.findField(QStringLiteral("ID_SCLAD")); w && !w->value().isNull())
            put("SCLADNAME", Config().GetWarehouseName(w->value().toInt()));
    };
    // The query is fully prepared but not run. True is returned all the same, because the view has
    // taken its place in the window.
    if (noOpen) {
        showClosed(std::move(ds), st.caption);
        return true;
    }
    try {
        ds->open();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // The shown columns in the report's order; the others fetched but hidden.
    for (mrl::data::Field *f : ds->fields())
        f->setVisible(false);
    // The index grows only for fields that were found, so places stay without gaps: if the second
    // of three is missing, the others get 0 and 1.
    int index = 0;
    for (const TMiniReportField &rf : st.fields)
        if (mrl::data::Field *f = ds->findField(rf.name)) {
            f->setVisible(true);
            f->setDisplayLabel(rf.caption);
            f->setIndex(index++);
        }
    restoreLayout(*ds, st);
    // Follows restoreLayout on purpose, since its last loop makes every field of the statement
    // visible again.
    if (!canSeePrices())
        HideMiniReportIncomingSums(*ds, tab);
    if (mrl::data::Field *kind = ds->findField(QStringLiteral("NAME_TVR")); kind && HasVidTovrPr(db))
        kind->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
            return v.isNull() ? QString() : VidTovrWithProps(v.toString());
        });
    // The signs read as words; cash is the other way round on payment lines.
    const bool fromPayments = c.has("Ndatoplat");
    // The first text stands for the value 1 and the second for any other; null shows as empty. In
    // COLUMN9 a 1 reads "налич", but "безнал" when the report is selected by payment dates.
    const struct {
        const char *field, *one, *other;
    } signTexts[] = {{"COLUMN6", "+", "-"},
                     {"COLUMN8", "возвр", "невоз"},
                     {"COLUMN9", fromPayments ? "безнал" : "налич", fromPayments ? "налич" : "безнал"}};
    for (const auto &t : signTexts)
        if (mrl::data::Field *f = ds->findField(QLatin1String(t.field))) {
            // The texts are copied into strings the handler can keep, as the fields outlive this
            // table.
            const QString one = QString::fromUtf8(t.one), other = QString::fromUtf8(t.other);
            f->setOnGetText([one, other](const mrl::data::Field &, const QVariant &v, bool) {
                return v.isNull() ? QString() : v.toInt() == 1 ? one : other;
            });
        }
    // "Показ спецштук в формате количеств": the special pieces in the quantity format.
    for (const char *ball : {"BALL1", "BALL2", "BALL3", "BALL4"})
        if (mrl::data::Field *f = ds->findField(QLatin1String(ball)))
            f->setTag(c.has("NSP_KOL") ? 10 : 0);
    // Comes after the tags above, which mark the fields to be shown as quantities.
    SetFloatDisplayFormats(*ds);
    // The grids let go of the previous report before it goes.
    std::unique_ptr<mrl::data::SqlDataSet> previous = std::move(m_report);
    // The old report is held in previous until the end of the method, after the new one has been
    // handed over for display.
    m_report = std::move(ds);

    const bool status = m_journal.menuItem(QStringLiteral("N30"))->isChecked();
    const bool itog = c.has("NItogSum");
    const bool grouped = c.has("NDevExpress");
    // Calculated before total lines are appended, so those lines are not counted into the totals
    // themselves.
    m_totals = CalcMiniReportTotals(*m_report, tab, c, status);
    // The flat grid gets its totals as extra rows. The multi-level grid shows them in footers, so
    // nothing is appended for it.
    if (itog && !grouped)
        AppendMiniReportTotals(*m_report, m_totals);
    m_journal.setWindowTitle(st.caption);
    if (status) {
        TJournalTotals t{m_totals.unpaidIn, m_totals.paidIn, m_totals.unpaidOut, m_totals.paidOut};
        const QStringList texts = JournalTotalsLabels(t, c.has("N37"));
        for (int i = 0; i < 4; ++i) {
            m_journal.totalsLabel(i)->setText(texts[i]);
            m_journal.totalsLabel(i)->show();
        }
        // Averages show only in the flat grid and only when accounting sums or quantities are
        // among the chosen values.
        showAverages(m_totals.averages && !grouped && (c.has("NuchetSum") || c.has("N14")),
                     MiniReportAverageTexts(m_totals, c));
    } else {
        // Six empty texts clear the labels of a panel that already exists; without one the call
        // does nothing.
        showAverages(false, QStringList(6));
    }
    if (grouped) {
        // Names of the float fields in upper case. showGrouped uses them to decide what to sum and
        // what can serve as a grouping column.
        QSet<QString> floats;
        for (const TMiniReportField &f : st.fields)
            if (f.isFloat)
                floats.insert(f.name.toUpper());
        showGrouped(itog, floats);
    } else {
        hideGrouped();
        m_journal.grid()->setDataSet(m_report.get());
        m_journal.grid()->show();
    }
    previous.reset();
    return true;
}

// Puts the report into the multi-level grid. The grid is created on first use and serves later
// reports until hideGrouped deletes it, so the settings of the previous report are reset each
// time.
void TMiniReportView::showGrouped(bool itogSum, const QSet<QString> &floats)
{
    mrl::ui::DataGrid *flat = m_journal.grid();
    if (!m_grouped) {
        m_grouped = new TdxDBGridEx;
        m_grouped->setObjectName(QStringLiteral("GroupedGrid"));
        // The new grid takes the place of the flat one, which is pushed down and hidden. With the
        // flat grid at index 2 the new one goes to 2, the flat one moves to 3, and the footer,
        // inserted at 3, ends up between them.
        if (auto *box = qobject_cast<QBoxLayout *>(flat->parentWidget()->layout()))
            box->insertWidget(box->indexOf(flat), m_grouped, 1);
        // Grouping by a column from its header's context menu.
        m_grouped->header()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grouped->header(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
            // Beside the columns this is -1, and the menu then offers only the removal of the
            // grouping.
            const int column = m_grouped->header()->logicalIndexAt(at);
            GridGroupingModel *model = m_grouped->groupingModel();
            // The present levels are read on each click, and the chosen column is added as the
            // innermost one: grouped by A and B, a click on C gives A, B, C.
            QStringList groups;
            for (int l = 0; l < model->groupCount(); ++l)
                groups << model->groupColumn(l).field->name();
            QMenu menu;
            if (column >= 0 && column < model->columns().size()) {
                const QString field = model->columns().at(column).field->name();
                menu.addAction(QStringLiteral("Группировать по колонке"), [model, groups, field] {
                    model->setGroupFields(groups + QStringList{field});
                });
            }
            if (!groups.isEmpty())
                menu.addAction(QStringLiteral("Убрать группировку"), [model] { model->setGroupFields({}); });
            menu.exec(m_grouped->header()->mapToGlobal(at));
        });
        auto *footer = new GroupedFooterBar(*m_grouped);
        if (auto *box = qobject_cast<QBoxLayout *>(flat->parentWidget()->layout()))
            box->insertWidget(box->indexOf(flat), footer);
        m_footer = footer;
        // Back on the lines the flat grid shows again and this one goes.
        flat->installEventFilter(this);
    }
    flat->hide();
    m_grouped->setSource(ExportSource(*m_report));
    GridGroupingModel *model = m_grouped->groupingModel();
    // The grid may still be grouped by a column of the previous report, so the levels are cleared
    // before new ones are set.
    model->setGroupFields({});
    model->setShowGroupFooters(itogSum);
    model->setShowFooter(itogSum);
    // Each visible float column is summed in the group footers and in the bar below. EDN_V_UPAK
    // and NAL1_ART are left out even when they are floats.
    if (itogSum)
        for (const mrl::data::Field *f : m_report->fields())
            if (f->isVisible() && floats.contains(f->name().toUpper()) && f->name().compare(QLatin1String("EDN_V_UPAK"), Qt::CaseInsensitive) != 0
                && f->name().compare(QLatin1String("NAL1_ART"), Qt::CaseInsensitive) != 0) {
                model->addGroupSummary({f->name(), SummaryKind::Sum, {}});
                model->setFooterSummary(f->name(), SummaryKind::Sum);
            }
    // The first grouping column groups at once.
    for (const mrl::data::Field *f : m_report->fields())
        if (f->isVisible() && f->name().compare(QLatin1String("TYPDOCM_PR"), Qt::CaseInsensitive) != 0 && !floats.contains(f->name().toUpper())) {
            // TYPDOCM_PR and the float columns are passed over. If TYPDOCM_PR, a text column and a
            // sum are shown in that order, the text column is taken; with sums alone nothing is
            // grouped.
            model->setGroupFields({f->name()});
            break;
        }
    m_grouped->show();
    m_grouped->expandAll();
    if (m_footer)
        m_footer->setVisible(itogSum);
}

// Can be called with no multi-level grid present, since deleting null does nothing.
void TMiniReportView::hideGrouped()
{
    // At once: the grid reads the report, which may go right after.
    delete m_footer.data();
    delete m_grouped.data();
    m_grouped = nullptr;
    m_footer = nullptr;
}

void TMiniReportView::showClosed(std::unique_ptr<mrl::data::SqlDataSet> report, const QString &caption)
{
    // Both grids are detached before m_report is assigned, because the assignment frees the old
    // report at once.
    hideGrouped();
    m_journal.grid()->setDataSet(nullptr);
    m_report = std::move(report);
    m_totals = {};
    m_journal.setWindowTitle(caption);
    // An unopened report has no figures, so the four total labels show zeros rather than those of
    // the report before.
    const QStringList zero = JournalTotalsLabels(TJournalTotals{0, 0, 0, 0}, false);
    for (int i = 0; i < 4; ++i)
        m_journal.totalsLabel(i)->setText(zero[i]);
    showAverages(false, QStringList(6));
    m_journal.grid()->show();
}

// The panel is created the first time averages have to be shown, and a request to hide it before
// that returns at once. Later calls only change the texts and the visibility.
void TMiniReportView::showAverages(bool shown, const QStringList &texts)
{
    if (!m_averages) {
        if (!shown)
            return;
        // "PanelSrednMINI": each average under its own caption, below the grid.
        m_averages = new QWidget;
        m_averages->setObjectName(QStringLiteral("PanelSrednMINI"));
        auto *row = new QHBoxLayout(m_averages);
        row->setContentsMargins(0, 0, 0, 0);
        static const char *const labels[][2] = {{"LabelSumpr", "Ср.уч.сум.прихода"}, {"LabelSumR", "Ср.уч.сум.расхода"},
                                                {"LabelSumS", "Ср.уч.сум.по счетам"}, {"LabelKolPr", "Ср.кол-во прихода"},
                                                {"LabelKolR", "Ср.кол-во расхода"},   {"LabelKolS", "Ср.кол-во по счетам"}};
        for (const auto &l : labels) {
            row->addWidget(new QLabel(QString::fromUtf8(l[1])));
            auto *value = new QLabel;
            value->setObjectName(QLatin1String(l[0]));
            value->setMinimumWidth(70);
            value->setFrameShape(QFrame::Panel);
            value->setFrameShadow(QFrame::Sunken);
            row->addWidget(value);
        }
        row->addStretch(1);
        mrl::ui::DataGrid *flat = m_journal.grid();
        if (auto *box = qobject_cast<QBoxLayout *>(flat->parentWidget()->layout()))
            box->insertWidget(box->indexOf(flat) + 1, m_averages);
    }
    // The texts are matched to the labels by position, three sums and then three quantities. A
    // list that is too short leaves the remaining labels empty.
    static const char *const order[] = {"LabelSumpr", "LabelSumR", "LabelSumS", "LabelKolPr", "LabelKolR", "LabelKolS"};
    for (int i = 0; i < 6; ++i)
        if (auto *value = m_averages->findChild<QLabel *>(QLatin1String(order[i])))
            value->setText(texts.value(i));
    m_averages->setVisible(shown);
}

// The layout of the section is applied first and that of the named report over it, so the named
// one wins where both set a column.
void TMiniReportView::restoreLayout(mrl::data::SqlDataSet &report, const TMiniReportStatement &st)
{
    // Widths and places come from the stored layouts; which columns show is the menu's.
    try {
        RestoreGridLayout(&report, m_section);
        // m_name can outlast its run: a plain report composed afterwards still takes its widths,
        // but only a saved run stores its own layout under that name.
        if (m_savedRun)
            m_layoutName = m_name;
        if (!m_name.trimmed().isEmpty()) {
            if (TForm512 *main = MainForm())
                main->LogDebug(QStringLiteral("Восстанавливаем настройку %1").arg(m_name));
            RestoreGridLayout(&report, m_name);
        }
    } catch (const std::exception &) {
        // A layout store that cannot be read leaves the report's own order.
    }
    // A stored layout may hide or show columns of another selection, so visibility is set again
    // from the fields of this statement.
    QSet<QString> shown;
    for (const TMiniReportField &rf : st.fields)
        shown.insert(rf.name.toUpper());
    for (mrl::data::Field *f : report.fields())
        f->setVisible(shown.contains(f->name().toUpper()));
}

// Stores the layout of the report that is about to go. Without a report, or with one left unopened
// by showClosed, there is nothing to store.
void TMiniReportView::storeLayout()
{
    if (!m_report || !m_report->isActive())
        return;
    // A saved run keeps its layout under its name; any other under the view's section.
    const QString name = !m_layoutName.isEmpty() ? m_layoutName : m_section;
    if (!m_layoutName.isEmpty())
        if (TForm512 *main = MainForm())
            main->LogDebug(QStringLiteral("Сохраняем настройку %1").arg(m_layoutName));
    // Used up here so that the next report does not write under this name unless it is a saved run
    // itself.
    m_layoutName.clear();
    if (name.isEmpty())
        return;
    try {
        // Saved through the flat grid when that shows the report. For the multi-level grid the
        // data set itself is passed.
        if (m_journal.grid()->dataSet() == m_report.get())
            SaveGridLayout(*m_journal.grid(), name);
        else
            SaveGridLayout(m_report.get(), name);
    } catch (const std::exception &) {
        // The report closes all the same; the layout stays as it was stored.
    }
}

// Watches the journal window and, once a multi-level grid was made, the flat grid. Events are only
// observed and then passed on to the base class.
bool TMiniReportView::eventFilter(QObject *watched, QEvent *event)
{
    // The flat grid showing again means that the journal went back to it, so the multi-level grid
    // is removed.
    if (watched == m_journal.grid() && event->type() == QEvent::Show && m_grouped)
        hideGrouped();
    // Queued so that the flag still holds for a build made while the window is being shown. It is
    // cleared afterwards even if no mini-report was built, so that a later one is opened normally.
    if (watched == &m_journal && event->type() == QEvent::Show && m_opening)
        QMetaObject::invokeMethod(this, [this] { m_opening = false; }, Qt::QueuedConnection);
    // Closing the window replaces no report, so build does not store the layout and it is done
    // here.
    if (watched == &m_journal && event->type() == QEvent::Close)
        storeLayout();
    return QObject::eventFilter(watched, event);
}

// ---- registration ------------------------------------------------------------------------

namespace {
// The switch shared by registering and unregistering. The journal set-up callback reads it for
// each journal.
bool &miniReportsRegistered()
{
    static bool on = false;
    return on;
}
} // namespace

// The set-up callback itself stays registered and is turned off through the flag; only the view is
// taken out.
void UnregisterMiniReports()
{
    miniReportsRegistered() = false;
    UnregisterJournalView(QStringLiteral("N62"));
}

void RegisterMiniReports()
{
    // The set-up callback is added once for the whole run, so registering again after
    // UnregisterMiniReports does not create it twice.
    static bool setUp = false;
    if (!setUp) {
        setUp = true;
        RegisterJournalSetUp([](TForm102 &journal) {
            if (miniReportsRegistered())
                TMiniReportView::of(journal);
        });
    }
    miniReportsRegistered() = true;
    RegisterJournalView(QStringLiteral("N62"), [](TForm102 &journal, int tab) {
        TMiniReportView &view = TMiniReportView::of(journal);
        // False, for a tab above 5 or a report that could not be made, goes back to the journal
        // unchanged.
        return view.build(tab);
    });
    // The main window's "3.Мини-отчеты" and the eleven analysis views.
    auto open = [](int number) {
        return [number](const TMenuCall &) {
            // Set before the journal is opened, because choice() reads it when the restored view
            // is built.
            TTvrxSession::Current().specialMiniReport = number;
            TForm102 *journal = JournalWindow();
            if (!journal) {
                // With no journal open, its stored settings are changed beforehand so that it
                // comes up in the mini-report view with the other views off.
                TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, JournalSettingsSection);
                cfg.WriteBool(QStringLiteral("N62"), true);
                for (const char *key : {"N64", "N49", "NKart", "NOrgOtchet"})
                    cfg.WriteBool(QString::fromLatin1(key), false);
                // The starting tab: 0 for the standard reports, 2 for numbers 2 and 3, and 1 for
                // the remaining ones.
                cfg.WriteInteger(QStringLiteral("Page"), number == 0 ? 0 : number == 2 || number == 3 ? 2 : 1);
                ShowStdChildForm(3);
                // Asked for again after the opening; if there is still no journal window, the
                // command ends without a report.
                journal = JournalWindow();
                if (!journal)
                    return QVariant();
                TMiniReportView &view = TMiniReportView::of(*journal);
                // The journal just opened shows its restored report; unopened, the menu comes up.
                if (number == 0) {
                    if (journal->settings().noOpenMini)
                        view.popupMenu();
                } else {
                    view.runSpecial(number);
                }
            } else {
                TMiniReportView &view = TMiniReportView::of(*journal);
                if (number == 0)
                    view.popupMenu();
                else
                    view.runSpecial(number);
            }
            if (QAction *a = journal->menuItem(QStringLiteral("NITOGKOLFAS")))
                a->setEnabled(false);
            return QVariant();
        };
    };
    // Number 0 stands for the standard mini-reports, which lead to the menu. The special ones
    // below carry their own number and run at once.
    RegisterMenuOperation(QStringLiteral("N25"), open(0));
    for (const TSpecialMiniReport &s : SpecialMiniReports())
        RegisterMenuOperation(QString::fromLatin1(s.mainItem), open(s.number));
}

} // namespace tvrx
