/*
 * Adds to the register's menu the commands that lead from the current row to something linked with
 * it: a bill's invoices, the shipment date, the supply chain view and the items of the register's
 * place. One TRegisterLinks object, a child of the form, keeps the state between them: the bill to
 * return to and the open chain window. The jump to a bill's invoices hands the bill to the model
 * just before the invoices tab opens, and a queued tab signal later brings the user back to that
 * bill.
 */
#include "tvrx_cs/registers/DocRegisterLinks.h"

#include "tvrx_cs/printforms/catalogue/StoredReports.h"

#include "tvrx_cs/catalogue/ViewSchetDetails.h"
#include "tvrx_cs/registers/DocRegisterCommands.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/RegisterEntryItems.h"
#include "tvrx_cs/registers/RegisterRowUpdate.h"
#include "tvrx_cs/registers/ShipDateDialog.h"

#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

namespace tvrx {

namespace {

constexpr int kInvoicesPage = 1;
constexpr int kBillsPage = 2;

// The window's state of its linked views.
struct TRegisterLinks : QObject {
    explicit TRegisterLinks(TForm100 &f) : QObject(&f), form(f) {}
    TForm100 &form;
    // The bill to come back to on the bills tab.
    int returnBill = 0;
    bool returnArchive = false;
    // The window deletes itself on closing, which turns this pointer null and lets F6 open a new
    // one.
    QPointer<TViewSchetDetails> chain;

    void showBillInvoices();
    void backToAllInvoices();
    void billsTabShown();
    void shipDate();
    void showChain();
    void followChain();
};

// The bill is put into the model first, because both ways to the invoices tab, the direct reopen
// and the tab change, read the list before they return; the reset at the end can therefore follow
// at once.
void TRegisterLinks::showBillInvoices()
{
    const TRegisterListRow *row = form.currentRow();
    if (!row || row->kind != QStringLiteral("С")) {
        BeepAlarm();
        return;
    }
    std::optional<TLinkedBillView> view = LinkedBillView(form.database(), row->id, form.archiveMode());
    if (!view) {
        BeepAlarm();
        return;
    }
    returnBill = view->docId;
    returnArchive = view->archive;
    form.model().linkedBill = *view;
    if (form.archiveMode()) {
        // The invoices are live ones; the bills tab gives the archive back.
        QCheckBox *archive = form.archiveBox();
        // With signals on, toggleArchive would reopen the bills tab here, a wasted read before the
        // jump.
        archive->blockSignals(true);
        archive->setChecked(false);
        archive->blockSignals(false);
    }
    // The blocked signal also skips the part of toggleArchive that enables the correction items,
    // so they are enabled by hand.
    for (const char *name : {"N30", "N13", "N1", "N35"})
        if (QAction *a = form.menuItem(QLatin1String(name)))
            a->setEnabled(true);
    if (form.currentPage() == kInvoicesPage)
        form.ReopenRegister(kInvoicesPage);
    else
        form.tabs()->setCurrentIndex(kInvoicesPage);
    // A tab the login may not see leaves nothing waiting for a later reopen.
    form.model().linkedBill.reset();
}

// The linked bill was already dropped from the model, so a plain reopen lists the invoices without
// it.
void TRegisterLinks::backToAllInvoices()
{
    if (form.currentPage() != kInvoicesPage || form.archiveMode()) {
        BeepAlarm();
        return;
    }
    form.ReopenRegister(kInvoicesPage);
}

void TRegisterLinks::billsTabShown()
{
    if (returnBill == 0 || form.currentPage() != kBillsPage)
        return;
    const int bill = returnBill;
    // Cleared first, so the return happens once; ticking the archive box below reopens the list at
    // once, and locate then searches the archived rows.
    returnBill = 0;
    if (returnArchive && !form.archiveMode())
        form.archiveBox()->setChecked(true);
    form.listData().locate(QStringLiteral("UNICUM_NUM"), bill);
}

// The closed-day check comes before the two rights, and both rights are needed. The list row is
// changed in place after a write, without a reopen; a cleared date is stored there as null.
void TRegisterLinks::shipDate()
{
    if (form.listData().rowCount() == 0) {
        BeepAlarm();
        return;
    }
    const TRegisterDocRow doc = RegisterCurrentDoc(form);
    if (ShowRegisterRefusal(DeniedNotLastDay(RegisterCheckEnv(form), doc)))
        return;
    for (const char *right : {"CORR_OTGR", "InpDatOtgr"})
        if (!form.allowed(QLatin1String(right))) {
            ShowRegisterRefusal(TRegisterRefusal::ofFunction(QLatin1String(right)));
            // The refusal holds for the rest of the window's life.
            if (auto *button = form.findChild<QPushButton *>(QStringLiteral("ButOtgr")))
                button->setEnabled(false);
            return;
        }
    try {
        const std::optional<TShipDateDoc> loaded = LoadShipDateDoc(form.database(), doc.id, doc.archive);
        if (!loaded) {
            BeepAlarm();
            return;
        }
        TDatOtgr dialog(form.database(), *loaded, [this](const QString &r) { return form.allowed(r); }, &form);
        ExecModal(dialog);
        if (dialog.Written())
            SetRegisterFieldValues(form.listData(), {{QStringLiteral("OTGRDATE"),
                                                      dialog.Value().isValid() ? QVariant(dialog.Value()) : QVariant()}});
    } catch (const mrl::Error &e) {
        BeepAlarm();
        ShowError(e.message());
    }
}

void TRegisterLinks::showChain()
{
    if (chain)
        return;
    try {
        chain = new TViewSchetDetails(&form);
        chain->setAttribute(Qt::WA_DeleteOnClose);
        followChain();
        chain->show();
    } catch (const mrl::Error &e) {
        // Deleting the half-opened window nulls the pointer, so the next attempt is not taken for
        // an open window.
        delete chain;
        ShowError(e.message());
    }
}

// Accounted documents and the archive have no chain to show.
void TRegisterLinks::followChain()
{
    if (!chain)
        return;
    const TRegisterListRow *row = form.currentRow();
    // Stays -1 with no row, in the archive, for an accounted document or after a failed query; the
    // window is then told to show no document.
    qint64 id = -1;
    if (row && !form.archiveMode()) {
        try {
            mrl::db::Query q(form.database(), QStringLiteral("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
            q.bind(QStringLiteral("u"), row->id);
            q.exec();
            if (q.next() && !q.value(0).toBool())
                id = row->id;
        } catch (const mrl::Error &) {
        }
    }
    chain->ShowDetails(id);
}

// 10 + tab, 15 + tab in the reserve register.
std::function<int()> docRegisterReportPlace(TForm100 &form)
{
    // Tab 2 gives place 12, or 17 with the archive box ticked; a page outside 0 to 4 gives 0.
    return [&form] {
        const int page = form.currentPage();
        return page >= 0 && page <= 4 ? (form.archiveMode() ? 15 : 10) + page : 0;
    };
}

std::function<TParamArray()> docRegisterReportParams(TForm100 &form)
{
    return [&form] {
        const TRegisterListRow *row = form.currentRow();
        const int id = row ? row->id : 0;
        return MakeReportParams({"РеестрУник", id, "УникНакл", id, "РеестрЗакл", form.currentPage(), "РеестрАрхив",
                                 form.archiveMode()});
    };
}

} // namespace

void AddDocRegisterReportItems(TForm100 &form, QMenu *printMenu)
{
    AddPlaceReportItems(printMenu, docRegisterReportPlace(form), docRegisterReportParams(form));
}

void InstallDocRegisterLinks(TForm100 &form, QMenu *menu)
{
    // Owned by the form and used as the receiver of the connections, so they end together with the
    // window.
    auto *links = new TRegisterLinks(form);
    auto add = [menu, links](const char *name, const char *caption, const QKeySequence &keys, void (TRegisterLinks::*run)()) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        QObject::connect(a, &QAction::triggered, links, run);
        return a;
    };
    add("NNAKLSCHET", "Накладные по текущему счету", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F11),
        &TRegisterLinks::showBillInvoices);
    // Starts hidden; ReopenRegister shows it once the list has been narrowed to a bill.
    add("NSchVseNakl", "Перейти ко всем накладным", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F10),
        &TRegisterLinks::backToAllInvoices)
        ->setVisible(false);
    add("N53", "Отгрузка по документу", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F9), &TRegisterLinks::shipDate);
    QAction *chain = add("N60", "Состояние счета в цепочке", QKeySequence(Qt::Key_F6), &TRegisterLinks::showChain);
    try {
        chain->setVisible(form.database().catalogue().tableExists(QStringLiteral("scm_business_offer")));
    } catch (const mrl::Error &) {
        chain->setVisible(false);
    }
    // The stored reports of the register's place; the submenu shows when
    // the place has reports.
    AddPlaceReportSubmenu(menu, docRegisterReportPlace(form), docRegisterReportParams(form));
    // The export of invoices comes with its own module; until then it stays out of sight.
    QAction *exportItem = menu->addAction(QStringLiteral("Экспорт накладных"));
    exportItem->setObjectName(QStringLiteral("NExport"));
    exportItem->setVisible(false);
    exportItem->setEnabled(false);
    QAction *one = menu->addAction(QStringLiteral("Передать бух.операции для документа"));
    one->setObjectName(QStringLiteral("nbuh"));
    QAction *all = menu->addAction(QStringLiteral("Передать бух.операции для всех документов"));
    all->setObjectName(QStringLiteral("nallbuh"));
    // The functions read the form when an item runs, so they follow the row, tab and archive mode
    // of that moment.
    ConnectRegisterEntryItems(one, all, &form,
                              {.database = [&form] { return form.database(); },
                               .currentId = [&form] {
                                   const TRegisterListRow *row = form.currentRow();
                                   return row ? row->id : 0;
                               },
                               .page = [&form] { return form.currentPage(); },
                               .archive = [&form] { return form.archiveMode(); }});
    // Queued: the register reopens the tab first.
    QObject::connect(form.tabs(), &QTabBar::currentChanged, links, [links] { links->billsTabShown(); },
                     Qt::QueuedConnection);
    // Runs on each row change, but followChain returns at once while no chain window is open, so
    // ordinary scrolling costs no query.
    QObject::connect(&form.listData(), &mrl::data::DataSet::currentRowChanged, links, [links] { links->followChain(); });
}

// The button is made before the register's menu exists, so "N53" is looked up at the click. Its
// object name is what shipDate searches for when a refusal has to disable it.
QPushButton *CreateShipDateButton(TForm100 &form)
{
    auto *button = new QPushButton(QStringLiteral("Отгрузка"));
    button->setObjectName(QStringLiteral("ButOtgr"));
    button->setToolTip(QStringLiteral("Ввод и коррекция даты отгрузки по документу"));
    QObject::connect(button, &QPushButton::clicked, &form, [&form] {
        if (QAction *a = form.menuItem(QStringLiteral("N53")))
            a->trigger();
    });
    return button;
}

} // namespace tvrx
