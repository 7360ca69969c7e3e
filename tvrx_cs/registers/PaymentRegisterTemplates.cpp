/*
 * Filters the payment register by payment templates, offered both as a checkable menu and as a row
 * of quick tabs. Both lead to Choose, which rebuilds the model's filter, moves to the page of the
 * template's kind if needed and has the list read again. The chosen tag is the shared state from
 * which the checks and the current tab are set. Changes made to the tabs by code are kept silent,
 * so they do not count as a choice by the user.
 */
#include "tvrx_cs/registers/PaymentRegisterTemplates.h"

#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/registers/model/PaymentTemplates.h"

#include <QAction>
#include <QBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>

namespace tvrx {

TPaymentRegisterTemplates::TPaymentRegisterTemplates(TForm101 &form, QBoxLayout *layout, int index)
    : QObject(&form), m_form(form)
{
    QMenu *settings = form.settingsMenu();
    m_menu = settings->addMenu(QStringLiteral("Отбор по шаблонам"));
    m_menu->setObjectName(QStringLiteral("NPlatOtbor"));
    m_menu->menuAction()->setObjectName(QStringLiteral("NPlatOtbor"));
    QAction *show = settings->addAction(QStringLiteral("Быстрый отбор по шаблонам платежей"));
    show->setObjectName(QStringLiteral("NTemplShow"));
    show->setCheckable(true);

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabSetTempl"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->hide();
    layout->insertWidget(index, m_tabs);

    // Switching the tabs off also removes the chosen filter, but only if there is one, which
    // spares a needless reopening.
    connect(show, &QAction::toggled, this, [this](bool on) {
        m_tabs->setVisible(on);
        if (on) {
            fillTabs();
        } else if (m_chosen != -1) {
            Choose(-1);
        }
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            Choose(m_tabs->tabData(index).toInt());
    });
    // The page changed: its own tabs.
    connect(&form, &TForm101::registerOpened, this, [this] {
        if (m_tabs->isVisible() && m_tabsPage != m_form.currentPage())
            fillTabs();
    });
    // The templates are read again at each activation, so edits made in another window show up on
    // return.
    connect(&form, &QMdiSubWindow::aboutToActivate, this, &TPaymentRegisterTemplates::Refill);
    Refill();
}

void TPaymentRegisterTemplates::Refill()
{
    // Clearing deletes the actions that the menu owns, and their connections go with them, so
    // repeated refills do not connect an item twice.
    m_menu->clear();
    for (const TPaymentTemplateRow &t : PaymentTemplateRows(m_form.model().database())) {
        QAction *a = m_menu->addAction(PaymentKindAbbrev(t.kind) + QStringLiteral("\\(") + t.name + QLatin1Char(')'));
        a->setObjectName(QStringLiteral("nNewdocOtbor%1").arg(t.id));
        a->setData(t.id);
    }
    // Taken before "Все" is added, otherwise the menu would never count as empty.
    const bool any = !m_menu->isEmpty();
    m_menu->menuAction()->setVisible(any);
    if (any) {
        QAction *all = m_menu->addAction(QStringLiteral("Все"));
        all->setObjectName(QStringLiteral("nNewdocOtbor"));
        all->setData(kPaymentTemplatesAll);
    }
    for (QAction *a : m_menu->actions()) {
        a->setCheckable(true);
        const int tag = a->data().toInt();
        connect(a, &QAction::triggered, this, [this, tag] { Choose(tag); });
    }
    markChosen();
    if (m_tabs->isVisible())
        fillTabs();
}

void TPaymentRegisterTemplates::fillTabs()
{
    // Adding and removing tabs moves the current index, and without the block each move would look
    // like a choice.
    const QSignalBlocker quiet(m_tabs);
    const QScopedValueRollback<bool> filling(m_filling, true);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabsPage = m_form.currentPage();
    for (const TPaymentTemplateTab &t : PaymentTemplateTabs(m_form.model().database(), m_tabsPage))
        m_tabs->setTabData(m_tabs->addTab(t.caption), t.tag);
    markChosen();
}

void TPaymentRegisterTemplates::markChosen()
{
    // The item "Все" stays unchecked, so a check mark means that a filter is active.
    for (QAction *a : m_menu->actions())
        a->setChecked(m_chosen != kPaymentTemplatesAll && a->data().toInt() == m_chosen);
    const QSignalBlocker quiet(m_tabs);
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).toInt() == m_chosen)
            m_tabs->setCurrentIndex(i);
}

void TPaymentRegisterTemplates::Choose(int tag)
{
    TPaymentTemplateFilter &filter = m_form.model().templates;
    // Reset first, so an unknown or deleted template ends as no filter, not as the previous one.
    filter = {};
    m_chosen = kPaymentTemplatesAll;
    int page = m_form.currentPage();
    if (tag == kPaymentWithTemplate || tag == kPaymentWithoutTemplate) {
        filter.mode = tag;
        filter.matchesTemplate = PaymentTemplateCondition(m_form.model().database());
        m_chosen = tag;
    } else if (tag > 0 && DescribePaymentTemplate(m_form.model().database(), tag, filter)) {
        m_chosen = tag;
        page = PaymentRegisterPageOfKind(filter.kind);
    }
    markChosen();
    // The page of the template's kind shows it; the page change reopens the list.
    if (page >= 0 && page != m_form.currentPage()) {
        m_form.tabs()->setCurrentIndex(page);
        // The page change has already reopened the list. If the page did not change after all, the
        // reopening below does it.
        if (m_form.currentPage() == page)
            return;
    }
    m_form.ReopenRegister();
}

} // namespace tvrx
