// The entry window's line commands: the line panel, the context menu and
// the prices menu built from their tables, credit control, the table
// discounts with the cumulative-discount panel, and the contract repricing.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/DocLoadDialog.h"
#include "tvrx_cs/catalogue/GetSclad.h"
#include "tvrx_cs/counterparties/model/Discounts.h"
#include "tvrx_cs/dialogs/OrgDebtDialog.h"
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "tvrx_cs/dialogs/ScladDistribution.h"
#include "tvrx_cs/documents/model/ContractPrices.h"
#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/CreditControl.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryDiscounts.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/documents/model/SpecialOperations.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "platform/db/Query.h"
#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include <climits>

namespace tvrx {

namespace {

// Turns the answer of AskFunctionAllowed round, so true means refused. In that shape one function
// serves as the denied callback of both the discounts and the contract repricing set up in
// attachCommands.
bool deniedCode(const QString &code)
{
    return !AskFunctionAllowed(code);
}

// Reads one user setting as text. An mrl::Error becomes an empty string, so the caller cannot tell
// a failed read from an empty row; the credit control gets its "Credit" row this way.
QString configRow(mrl::db::Database db, const QString &name)
{
    try {
        return ReadUserConfig(db, name);
    } catch (const mrl::Error &) {
        // No row, or one that cannot be read: the settings are unset.
        return QString();
    }
}

// The general scale: steps of SCL_SKID without customer, supplier or group.
QList<std::pair<double, double>> generalScale(mrl::db::Database db, int &firstKind)
{
    QList<std::pair<double, double>> steps;
    mrl::db::Query q(db);
    // COALESCE treats NULL and an empty string alike, so a step naming a customer, a supplier or
    // one of the six group columns is left out. The order by SUMMA matters twice: the steps go out
    // ascending, and the first row decides firstKind.
    q.prepare(QStringLiteral("SELECT SUMMA, SKIDKA, SROK FROM SCL_SKID WHERE COALESCE(SALER, '') = ''"
                             " AND COALESCE(POSTAV, '') = '' AND COALESCE(NGROUP, '') = '' AND COALESCE(NGROUP2, '') = ''"
                             " AND COALESCE(NGROUP3, '') = '' AND COALESCE(NGROUP4, '') = ''"
                             " AND COALESCE(NGROUP5, '') = '' AND COALESCE(NGROUP6, '') = '' ORDER BY SUMMA"));
    q.exec();
    firstKind = 0;
    while (q.next()) {
        // Only the lowest step sets firstKind, and without rows it stays 0. Rows (1000, 3, 6) and
        // (5000, 5, 2) give the kind 6 and the steps (1000, 3) and (5000, 5).
        if (steps.isEmpty())
            firstKind = int(std::lround(q.value(2).toDouble()));
        steps << std::pair{q.value(0).toDouble(), q.value(1).toDouble()};
    }
    return steps;
}

} // namespace

// Each button is kept under its command name in m_lineButtonWidgets, where applyStates finds it.
// It carries that name and not a handler: RunLineCommand looks the command up at the click, so
// handlers may be set after the buttons are built, as attachCommands does.
void TForm201::buildLineButtons(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("PanelLine"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const TLineCommandDef &d : LineButtonDefs()) {
        const QString name = QString::fromLatin1(d.name);
        auto *b = new QPushButton(QString::fromUtf8(d.caption), row);
        b->setObjectName(name);
        b->setToolTip(QString::fromUtf8(d.hint));
        // Disabled until EnableLineButtons has looked at a page.
        b->setEnabled(false);
        // The name is copied into the lambda, because the loop variable is gone by the time of a
        // click.
        connect(b, &QPushButton::clicked, this, [this, name] { RunLineCommand(name); });
        layout->addWidget(b);
        m_lineButtonWidgets.insert(name, b);
    }
    layout->addStretch(1);
    // Inserting at the index of m_buttons puts the new row just before it. This needs a box layout
    // on the parent; with another kind the row is not placed here.
    if (auto *box = qobject_cast<QBoxLayout *>(m_buttons->parentWidget()->layout()))
        box->insertWidget(box->indexOf(m_buttons), row);
}

// Makes a menu from a table and enters each action in m_actions under its command name. Both menus
// share that map, so a name standing in both tables would leave only the later menu's action
// within reach of applyStates.
QMenu *TForm201::buildMenu(std::span<const TLineCommandDef> defs, const char *name)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    for (const TLineCommandDef &d : defs) {
        if (d.separatorBefore)
            menu->addSeparator();
        const QString item = QString::fromLatin1(d.name);
        QAction *a = menu->addAction(QString::fromUtf8(d.caption));
        a->setObjectName(item);
        a->setCheckable(d.checkable);
        // A menu that only pops up answers no key: the window holds the item's.
        if (*d.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
            addAction(a);
        }
        // The signal is triggered and not toggled on purpose: setChecked in applyStates emits
        // toggled but not triggered, so refreshing a tick does not run the command.
        connect(a, &QAction::triggered, this, [this, item] { RunLineCommand(item); });
        m_actions.insert(item, a);
    }
    return menu;
}

// Carries computed states over to the widgets by name. A name may have an action, a button, both
// or neither; the maps give null for an absent one, which is skipped. Widgets not named in the
// states stay as they were.
void TForm201::applyStates(const TCommandStates &states)
{
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        if (QAction *a = m_actions.value(it.key())) {
            a->setVisible(it->visible);
            a->setEnabled(it->enabled);
            if (a->isCheckable())
                a->setChecked(it->checked);
        }
        if (QPushButton *b = m_lineButtonWidgets.value(it.key())) {
            b->setVisible(it->visible);
            b->setEnabled(it->enabled);
        }
    }
}

// Returns the action the caller still has to trigger, or null when nothing is left to do. Only
// popupChooser, when it is set, can give one; the real menu gives null after a choice and after a
// dismissal alike.
QAction *TForm201::chooseFrom(QMenu &menu)
{
    if (popupChooser)
        return popupChooser(menu);
    // At the mouse, a little to the left and above the pointer. The menu has
    // run the chosen item already: the caller must not run it a second time.
    menu.exec(QCursor::pos() - QPoint(20, 10));
    return nullptr;
}

// The common way in for buttons, menu items and commands that call one another. An mrl::Error from
// a handler is shown here and reported as true, so it does not escape into Qt's event loop; other
// exceptions pass through.
bool TForm201::RunLineCommand(const QString &name)
{
    try {
        return m_lineCommands.run(name);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return true;
    }
}

// Gathers the rights and the document id of the current page and leaves the decision to the free
// function of the same name. The callers here pass enable as "the page has lines". With no current
// page the buttons stay untouched.
void TForm201::EnableLineButtons(bool enable)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    TPriceContext pc = PagePriceContext(m_entry, page);
    TLineButtonsInput in;
    in.enable = enable;
    in.priceCorrectionAllowed = PriceCorrectionAllowed(pc);
    in.zmCenAllowed = !PageRightDenied(TPageRight::ZmCen, page);
    in.corrHeadDenied = EntryFunctionDenied(QStringLiteral("CorrHeadNkl"));
    in.docId = m_entry.doc.state(page).DocId;
    // The tvrx:: prefix is needed, since the member function would otherwise hide the free one.
    TCommandStates states = tvrx::EnableLineButtons(in, m_lineCommands);
    // "Партии" is there once the batches dialog has registered itself.
    states[QStringLiteral("BitBtnParty")].visible = m_lineCommands.has(QStringLiteral("NParty"));
    states[QStringLiteral("BitBtnParty")].enabled = enable || m_lineCommands.has(QStringLiteral("NParty"));
    applyStates(states);
}

void TForm201::PopupMenu2Popup()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    TContextMenuInput in;
    // The context menu starts from what the buttons show now, so EnableLineButtons must have run
    // for this page. isVisible is the actual visibility: a button inside a hidden parent counts as
    // hidden.
    for (auto it = m_lineButtonWidgets.cbegin(); it != m_lineButtonWidgets.cend(); ++it)
        in.buttons.insert(it.key(), TItemState{(*it)->isVisible(), (*it)->isEnabled(), false});
    in.lineCount = m_entry.doc.lines(page).rowCount();
    // CanShowUchPrices is asked only for pages after PageBill; up to it the prices count as shown.
    in.accountingPricesShown = page <= PageBill || CanShowUchPrices();
    in.containers = m_entry.settings.windowBool(QStringLiteral("ComplTara"));
    applyStates(tvrx::PopupMenu2Popup(in, m_lineCommands));
    // Non-null only when popupChooser is set. trigger() then runs the command through the same
    // signal as a click in the menu.
    if (QAction *chosen = chooseFrom(*m_contextMenu))
        chosen->trigger();
}

// Gathers everything afresh at each opening, so the items follow the current page, its document
// and the rights of the login.
void TForm201::PopupMenuPricesPopup()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    TPriceContext pc = PagePriceContext(m_entry, page);
    TPricesMenuInput in;
    in.page = page;
    in.markdownSource = m_entry.doc.state(page).MarkdownSourceId > 0;
    in.markupCorrectionAllowed = MarkupCorrectionAllowed(pc);
    // The same test guards NDelDopRash, so the menu and the command agree on whether there are
    // costs to take back.
    in.extraCostsHeld = !m_entry.doc.state(page).Costs.savedMarkups.isEmpty();
    in.substUcDenied = EntryFunctionDenied(QStringLiteral("SubstUC"));
    in.calcSkidRDenied = EntryFunctionDenied(QStringLiteral("CalcSkidR"));
    in.calcSkidSDenied = EntryFunctionDenied(QStringLiteral("CalcSkidS"));
    in.tableSkidDenied = EntryFunctionDenied(QStringLiteral("TableSkid"));
    in.nacValObr = m_entry.settings.windowBool(QStringLiteral("NacValObr"));
    in.discountsUpToDate = !m_entry.doc.state(page).LoadedAsNew;
    in.autoDiscounts = m_discounts->autoDiscounts();
    in.showSkid = page <= PageBill ? m_entry.settings.pageInt(QStringLiteral("ShowSkid"), page) : 0;
    // The panel is made on first use, so the pointer is tested before its visibility.
    in.discountPanelShown = discountPanel(page) && discountPanel(page)->isVisible();
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    // isEmpty comes first so that no field is read from an empty set; the value is that of the
    // line the cursor stands on.
    in.assemblyLinePositive = !lines.isEmpty() && lines.fieldByName(QStringLiteral("KOLC_PREDM")).asFloat() > 0;
    applyStates(tvrx::PopupMenuPricesPopup(in, m_lineCommands));
    if (QAction *chosen = chooseFrom(*m_pricesMenu))
        chosen->trigger();
}

// Wires the models, their callbacks and the commands to the window. The widgets, m_lineEngine and
// m_counterparty must exist already, since they are dereferenced here. The lambdas hold only this
// and fetch m_credit, m_discounts and m_contract when called, so none of them may run before those
// are made.
void TForm201::attachCommands()
{
    buildLineButtons(m_buttons->parentWidget());
    m_contextMenu = buildMenu(ContextMenuDefs(), "PopupMenu2");
    m_pricesMenu = buildMenu(PricesMenuDefs(), "PopupMenuPrices");
    for (PageWidgets &w : m_pages) {
        w.grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w.grid, &QWidget::customContextMenuRequested, this, [this] { PopupMenu2Popup(); });
    }

    // Credit.
    TCreditServices cs;
    cs.creditRow = [this] { return configRow(database(), QStringLiteral("Credit")); };
    cs.debtAt = [this](const QString &org, const QDate &date) {
        TOrgDebtQuery q;
        q.orgCode = org;
        // Without a valid date the debt is taken for today by the workstation clock, whereas
        // unpaidOlderThan below counts from the server date.
        q.date = date.isValid() ? date : QDate::currentDate();
        const TConfigType &config = Config();
        q.allWarehouses = config.allWarehouses;
        // Empty parts are dropped and blanks trimmed: "3, 7," gives warehouses 3 and 7.
        for (const QString &id : config.GetWarehouseIdList().split(u',', Qt::SkipEmptyParts))
            q.warehouses << id.trimmed().toInt();
        const TOrgDebt2 d = GetOrgDebt(database(), q);
        return TOrgDebt{d.rub, d.val};
    };
    cs.billsSum = [this](const QString &org, bool cur, bool all) { return SumOrgBills(database(), org, cur, all); };
    cs.unpaidOlderThan = [this](const QString &org, int days) {
        return HasUnpaidInvoiceBefore(database(), org, days, m_entry.env.serverDate());
    };
    cs.overCreditDenied = [](bool bill) { return RshOverCredDenied(bill); };
    cs.debtDialogDenied = [] {
        static TCanAccess rec;
        return DeniedWithMessage(rec, QStringLiteral("ShowDolgOrg"));
    };
    // The structure d goes both ways: it fills the dialog's arguments, and the credit mark and the
    // credit left are copied back into it once the dialog is closed.
    cs.showOrgDebt = [this](TCreditServices::DebtDialog &d) {
        TOrgDebtArgs a;
        a.name = d.name;
        a.orgCode = d.orgCode;
        a.dateText = d.dateText;
        a.marksEditable = d.editable;
        a.creditMarked = d.credit;
        a.showRoubles = d.inRoubles;
        a.showOverdue = m_entry.settings.windowBool(QStringLiteral("ShowPros"));
        a.overdueCurrency = m_entry.settings.windowText(QStringLiteral("ValPros"));
        TOrgDebtServices s;
        // The dialog asks again for each date or scope. Its own wish for all warehouses can only
        // widen the configured scope; the id list is read when neither asks for all.
        s.debt = [this, org = d.orgCode](const QDate &date, bool all) {
            TOrgDebtQuery q;
            q.orgCode = org;
            q.date = date;
            q.allWarehouses = all || Config().allWarehouses;
            if (!q.allWarehouses)
                for (const QString &id : Config().GetWarehouseIdList().split(u',', Qt::SkipEmptyParts))
                    q.warehouses << id.trimmed().toInt();
            return GetOrgDebt(database(), q);
        };
        s.orderForms = m_entry.env.tmpInterface == -3;
        s.sumDigits = ProgramSettings().common.Znak_drb;
        ShowOrgDebt(a, s, this);
        d.credit = a.creditMarked;
        d.creditLeft = a.credit;
    };
    m_credit = std::make_unique<TCreditControl>(m_entry, *m_lineEngine, cs);
    m_entry.creditCheck = [this](int) { return m_credit->CheckCredit(); };
    // An outgoing document is always subject to the credit check, a bill only if the credit
    // settings say so, and the other pages not at all.
    m_entry.creditAsked = [this](int page) {
        return page == PageOutgoing || (page == PageBill && CredInSchOn(m_credit->settings(), true));
    };
    m_entry.creditLoaded = [this](int page, const QVariant &credit, const QVariant &credVal, const QString &primech) {
        m_credit->LoadedDocument(page, credit, credVal, primech);
    };

    // Discounts.
    TEntryDiscountServices ds;
    ds.denied = deniedCode;
    ds.specials = m_lineEngine->pricing.specials;
    // Conditions that cannot be read count as none: the contract list is emptied, because it may
    // be half filled, and no day limit applies.
    ds.conditions = [this](QString &contracts) {
        try {
            return ReadDiscountConditions(database(), contracts);
        } catch (const mrl::Error &) {
            contracts.clear();
            return kNoDayLimit;
        }
    };
    ds.lastPayment = [this](const QString &org) { return LastPaymentDate(database(), org); };
    // If the replacement fails the text is returned as it came, so the discount walk can still go
    // on with the plain word.
    ds.supplierWord = [this](const QString &text, int grammaticalCase) {
        try {
            return ApplySkidZam(database(), text, grammaticalCase, false);
        } catch (const mrl::Error &) {
            return text;
        }
    };
    ds.serverDiscounts = [this](int page) { return ServerDiscountRows(database(), m_entry, page); };
    // word copies ds.supplierWord at this point, so that callback has to be assigned first; copied
    // earlier it would be an empty function, which throws when called. The copy also outlives the
    // local ds.
    ds.windowDiscounts = [this, word = ds.supplierWord](int page) { WindowDiscountWalk(database(), m_entry, page, word); };
    ds.chooseSclad = [this] { return ChooseScladOrAll(this); };
    ds.turnoverDiscount = [this](const QString &org, int idSclad) { return PaidTurnoverDiscount(database(), org, idSclad); };
    ds.clearForExtraPrice = [this](int) { ApplyMarkupToAllLines(MarkupClearForExtraPrice, 0); };
    m_discounts = std::make_unique<TEntryDiscounts>(m_entry, *m_lineEngine, ds);
    m_discounts->Bind();
    m_entry.discountsBeforeSave = [this](int page) { return m_discounts->BeforeSave(page); };

    // Contract prices.
    m_contract = std::make_unique<TContractRepricing>(m_entry, *m_lineEngine);
    m_contract->denied = deniedCode;
    m_contract->contractMissing = [this] { return m_counterparty->ContractMissing(); };
    // Goes by name to the NSkidRS handler, which is set further down. The lookup happens at the
    // call, and an mrl::Error is shown by RunLineCommand.
    m_contract->calcDiscounts = [this] { RunLineCommand(QStringLiteral("NSkidRS")); };
    m_contract->refreshDiscountPanel = [this] {
        // Mode C makes the panel check the discount conditions again although the organisation is
        // the same.
        if (discountPanel(m_entry.currentPage()) && discountPanel(m_entry.currentPage())->isVisible())
            ShowCumulativeDiscount(u'C');
    };
    m_entry.contractCheck = [this](int page) { return m_contract->CheckContractPrices(page); };
    for (int page = 0; page < DocPageCount; ++page) {
        QComboBox *combo = m_pages[std::size_t(page)].contract;
        // The property keeps, for each combo, the text last dealt with, so the next change can be
        // compared with it.
        combo->setProperty("textOnEnter", combo->currentText());
        auto left = [this, page, combo] {
            if (m_filling)
                return;
            m_contract->ComboTextOnEnter = combo->property("textOnEnter").toString();
            m_entry.doc.setComboText(page, TGoodsDocument::ComboText::Contract, combo->currentText());
            // Renewed before ContractChanged runs. A choice may arrive through both activated and
            // editingFinished, and the second pass then finds the old and the new text equal.
            combo->setProperty("textOnEnter", combo->currentText());
            m_contract->ContractChanged(page);
        };
        connect(combo, &QComboBox::activated, this, left);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, left);
    }

    // A special operation chosen: its settings on the document and the lines.
    for (int page = 0; page < DocPageCount; ++page) {
        QComboBox *combo = m_pages[std::size_t(page)].operationKind;
        combo->setProperty("textOnEnter", combo->currentText());
        auto left = [this, page, combo] {
            const QString before = combo->property("textOnEnter").toString();
            // Skips texts the program fills in itself, and the second of two signals for the same
            // choice.
            if (m_filling || combo->currentText() == before)
                return;
            if (!ConfirmOperKindChange(before, combo->currentText(), !m_entry.doc.isEmpty(page))) {
                // Refused: the old text goes back. setCurrentText emits neither activated nor
                // editingFinished, so this does not start the handler again.
                combo->setCurrentText(before);
                return;
            }
            combo->setProperty("textOnEnter", combo->currentText());
            // The document takes the new kind before IsSpecialOperation is asked, because that
            // function gets the entry and the page but not the combo. The page is marked unsaved
            // even if the special settings are then declined.
            m_entry.doc.setComboText(page, TGoodsDocument::ComboText::OperationKind, combo->currentText());
            m_entry.doc.state(page).Saved = false;
            if (!IsSpecialOperation(m_entry, page))
                return;
            // Only a page with lines gets the question. An empty one takes the settings at once,
            // there being no entered prices to change.
            if (!m_entry.doc.isEmpty(page) &&
                AskEntry({QStringLiteral("Применить установки особой операции?"), TPromptKind::Warning,
                          {AnswerOk, AnswerNo}}) != AnswerOk)
                return;
            ApplySpecialOperationSettings(m_entry, page, m_lineEngine->pricing);
            m_lineEngine->RecalcTotals(page);
        };
        connect(combo, &QComboBox::activated, this, left);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, left);
    }

    // After a counterparty, after the totals.
    m_counterparty->afterChoice = [this](int page) {
        const TChosenOrg &o = m_counterparty->ChosenOrg;
        // The page that shows turnovers shows the counterparty's, and keeps the dialog's choice.
        if (m_entry.settings.pageBool(QStringLiteral("ShowObr"), page)) {
            // show goes in as true and comes back as the dialog's choice, which decides whether
            // the turnover appears for the next counterparty on this page.
            bool show = true;
            ShowOrgTurnover(database(), o.N_USER, show, this);
            m_entry.settings.setPageValue(QStringLiteral("ShowObr"), page, show);
        }
        // The credit terms of the new counterparty are handed over first, so that the totals set
        // off by the discount recalculation below are checked against them and not against the
        // previous ones.
        m_credit->CounterpartyChosen(o.KreditSet, o.KREDIT, o.PRIMECH);
        if (discountPanel(page) && discountPanel(page)->isVisible())
            ShowCumulativeDiscount(u'O');
        m_discounts->AutoRecalcDiscounts();
    };
    // Runs after each recalculation of totals. Another page only gets its totals shown; the
    // buttons, the credit check and the discount panel belong to the current page.
    m_lineEngine->totalsChanged = [this](int page) {
        showTotals(page);
        if (page != m_entry.currentPage())
            return;
        EnableLineButtons(!m_entry.doc.isEmpty(page));
        // Stale discounts recalculated first: their totals come back here.
        if (m_discounts->AutoRecalcDiscounts())
            return;
        m_credit->CheckCredit();
        if (discountPanel(page) && discountPanel(page)->isVisible())
            refreshDiscountPanel(page, u'T');
    };

    // The commands this window runs; others register theirs by name.
    TLineCommandHandlers &h = m_lineCommands;
    const auto pricesMenu = [this] { PopupMenuPricesPopup(); };
    h.set(QStringLiteral("BitBtnPrice"), pricesMenu);
    h.set(QStringLiteral("N34"), pricesMenu);
    // Passes through the name NParty, so the button runs whatever handler stands under it, the
    // same name EnableLineButtons looks for when it shows the button.
    h.set(QStringLiteral("BitBtnParty"), [this] { RunLineCommand(QStringLiteral("NParty")); });
    // The lot menu and the price walks over all lines (DocumentEntryBatches.cpp).
    h.set(QStringLiteral("NParty"), [this] { PopupMenuParty(); });
    // The distribution table is read-only for a login denied CorrStCoef (the server refuses its changes too).
    h.set(QStringLiteral("NFillCol"), [this] { NFillColClick(); });
    m_entry.compareReference = [this](int) { CompareWithReferenceDoc(); };
    h.set(QStringLiteral("NSclCoef"), [this] {
        bool replenish = false;
        ShowScladDistribution(database(), EntryFunctionDenied(QStringLiteral("CorrStCoef")), false, replenish, this);
    });
    h.set(QStringLiteral("NNacenAll"), [this] { NNacenAllClick(); });
    h.set(QStringLiteral("NUchAll"), [this] { NUchAllClick(); });
    h.set(QStringLiteral("NNac2Pr"), [this] { NNac2PrClick(1); });
    h.set(QStringLiteral("NSubNDS"), [this] { NNac2PrClick(2); });
    h.set(QStringLiteral("NSprPrice"), [this] { NSprPriceClick(); });
    h.set(QStringLiteral("NUCSpr"), [this] { NUCSprClick(); });
    // The totals follow the removal, and then the buttons are set again, because the removed line
    // may have been the last one.
    const auto remove = [this] {
        m_lineEngine->lines.DeleteTovar(RemoveCurrent);
        m_lineEngine->RecalcTotals(m_entry.currentPage());
        EnableLineButtons(!m_entry.doc.isEmpty(m_entry.currentPage()));
    };
    h.set(QStringLiteral("BitBtnDelete"), remove);
    h.set(QStringLiteral("NDelTovar"), remove);
    // One handler for each removal mode of the table; mode is copied, so each command keeps its
    // own.
    for (const auto &[name, mode] : RemovalCommands())
        h.set(name, [this, mode] {
            m_lineEngine->lines.DeleteTovar(mode);
            m_lineEngine->RecalcTotals(m_entry.currentPage());
            EnableLineButtons(!m_entry.doc.isEmpty(m_entry.currentPage()));
        });
    // Saving goes through the button itself, so a disabled save button also blocks the menu
    // command.
    h.set(QStringLiteral("N7"), [this] { m_save->click(); });
    h.set(QStringLiteral("N8"), [] { ShowDocLoadDialog(false); });
    h.set(QStringLiteral("NNewDoc"), [this] { NewDocument(); });
    h.set(QStringLiteral("N9"), [this] { PrintEntryPage(m_entry, *m_lineEngine, m_entry.currentPage(), true); });
    h.set(QStringLiteral("NShortForm"), [this] { ToggleFullForm(); });
    h.set(QStringLiteral("NPrim"), [this] { OpenNoteEditor(); });
    h.set(QStringLiteral("NSprOrg"), [this] { OpenCounterpartyRegister(); });
    h.set(QStringLiteral("NExit"), [this] { close(); });
    h.set(QStringLiteral("N40"), [this] { m_credit->N40Click(); });
    h.set(QStringLiteral("NSbrSum0"), [this] { m_lineEngine->PriceAtComponentCost(m_entry.currentPage()); });
    h.set(QStringLiteral("NAutoSk"), [this] {
        const int page = m_entry.currentPage();
        // Each function code has its own access record. The outgoing page asks for AutoSkidR, the
        // bill for AutoSkidS, and the other pages toggle the setting without a question.
        static TCanAccess recR, recS;
        if ((page == PageOutgoing && DeniedWithMessage(recR, QStringLiteral("AutoSkidR"))) ||
            (page == PageBill && DeniedWithMessage(recS, QStringLiteral("AutoSkidS"))))
            return;
        m_entry.settings.setWindowValue(QStringLiteral("NAutoSk"), !m_discounts->autoDiscounts());
    });
    h.set(QStringLiteral("NSkidRS"), [this] { m_discounts->NSkidRSClick(); });
    // Tested once, here: ShowDiscounts has to be registered before attachCommands runs, or NSetSk
    // gets no handler.
    if (IsMenuOperationRegistered(QStringLiteral("ShowDiscounts")))
        h.set(QStringLiteral("NSetSk"), [this] {
            RunMenuOperation(QStringLiteral("ShowDiscounts"),
                             {nullptr, nullptr, {m_entry.doc.values(m_entry.currentPage()).OrgCode}});
        });
    h.set(QStringLiteral("NShowSkid"), [this] {
        QWidget *panel = discountPanel(m_entry.currentPage());
        if (panel && panel->isVisible())
            panel->hide();
        else
            ShowCumulativeDiscount(u'A');
    });
}

// Shows the panel of the current outgoing or bill page, building it on first use, and then fills
// it. After hiding, the same widgets come back with their ticks and the figures last read.
void TForm201::ShowCumulativeDiscount(QChar mode)
{
    const int page = m_entry.currentPage();
    if (page != PageOutgoing && page != PageBill)
        return;
    DiscountPanel &p = m_discountPanels[std::size_t(page)];
    if (!p.panel) {
        PageWidgets &w = m_pages[std::size_t(page)];
        p.panel = new QWidget(w.page);
        p.panel->setObjectName(QStringLiteral("PanelSkid") + QString::number(page));
        p.panel->setFixedHeight(64);
        p.panel->setStyleSheet(QStringLiteral("color: gray"));
        auto *grid = new QGridLayout(p.panel);
        grid->setContentsMargins(8, 2, 8, 2);
        // ShowSkid is a sum of bits that match the box calls below. 22 = 2 + 4 + 16 ticks the
        // current discount, the last payment and the sum to the next step.
        const int bits = m_entry.settings.pageInt(QStringLiteral("ShowSkid"), page);
        auto box = [&](const char *caption, int bit, int row, int column) {
            auto *b = new QCheckBox(QString::fromUtf8(caption), p.panel);
            // Set before toggled is connected, so the initial ticks do not start a refresh while
            // the other boxes are still missing.
            b->setChecked(bits & bit);
            grid->addWidget(b, row, column);
            if (bit != 1)
                connect(b, &QCheckBox::toggled, this, [this, page](bool on) {
                    if (on) {
                        // A no-break space stands for an organisation that cannot match the real
                        // one, which makes refreshDiscountPanel read the payment and turnover
                        // again. Clearing a box changes nothing by itself.
                        m_discountPanels[std::size_t(page)].org = QString(QChar(0xA0));
                        ShowCumulativeDiscount(u'M');
                    }
                });
            return b;
        };
        p.current = box("Текущая общая скидка: ", 2, 0, 0);
        p.lastPayment = box("Последняя оплата: ", 4, 0, 1);
        p.turnover = box("Опл.оборот: ", 8, 1, 0);
        p.nextStep = box("Сумма до следующей скидки: ", 16, 2, 0);
        p.automatic = box("Показывать автоматически", 1, 2, 1);
        p.days = new QSpinBox(p.panel);
        p.days->setObjectName(QStringLiteral("SpinEditSkidDays") + QString::number(page));
        // The range goes below zero because a payment may be dated after the document.
        p.days->setRange(-999999, 999999);
        p.days->setFixedWidth(50);
        p.days->hide();
        grid->addWidget(p.days, 0, 2);
        if (auto *v = qobject_cast<QVBoxLayout *>(w.page->layout()))
            v->insertWidget(v->indexOf(w.grid) + 1, p.panel);
    }
    p.panel->show();
    refreshDiscountPanel(page, mode);
}

// Needs a panel already built, as it uses the boxes without a test. Figures from the database are
// read when the organisation changes, and the texts are rebuilt when the sums do. Of the modes
// only C has an effect here.
void TForm201::refreshDiscountPanel(int page, QChar mode)
{
    DiscountPanel &p = m_discountPanels[std::size_t(page)];
    const TDocValues &v = m_entry.doc.values(page);
    // Without a code the first eight characters of the recipient, in capitals, stand in for it.
    const QString org = !v.OrgCode.isEmpty() ? v.OrgCode : m_entry.header(page).recipient.left(8).toUpper();
    const double retail = m_lineEngine->totals(page).retailSum;
    if (org != p.org || mode == u'C') {
        // With neither of these boxes ticked nothing is read and p.org stays as it was, so the
        // next call tries again.
        if (!p.current->isChecked() && !p.nextStep->isChecked())
            return;
        p.verdict = m_discounts->CheckDiscountConditions();
        if (org != p.org) {
            p.org = org;
            p.lastPayment->setText(QStringLiteral("Последняя оплата: "));
            p.turnover->setText(QStringLiteral("Опл.оборот: "));
            p.days->hide();
            // Another organisation's turnover is none of this one's.
            p.turnoverSum = 0;
            try {
                if (p.lastPayment->isChecked())
                    if (const std::optional<QDate> last = LastPaymentDate(database(), org)) {
                        p.lastPayment->setText(QStringLiteral("Последняя оплата: ") +
                                               last->toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", дней:"));
                        const QLineEdit *dateEdit = m_pages[std::size_t(page)].date;
                        const QDate docDate = QDate::fromString(
                            (dateEdit ? dateEdit->text() : m_entry.header(page).date).trimmed(), QStringLiteral("dd.MM.yyyy"));
                        if (docDate.isValid()) {
                            // Days from the last payment to the document date: paid on 10.03 and
                            // dated 25.03 gives 15.
                            p.days->setValue(int(last->daysTo(docDate)));
                            p.days->show();
                        }
                    }
                int kind = 0;
                generalScale(database(), kind);
                // Kind 6 on the lowest step of the general scale makes the turnover count in the
                // sums even when its box is not ticked; only the text then stays unfilled.
                if (p.turnover->isChecked() || kind == 6) {
                    mrl::db::Database db = database();
                    const double paid =
                        db.scalar(QStringLiteral("SELECT SUM(SUM_OPL) FROM SCL_MOVE WHERE TYPDOCM_PR IN (:r, :s)"
                                                 " AND ORG_PREDM = :org AND KOLC_OPL > 0 AND VOZVRAT_PR = :no"),
                                  {{"r", QStringLiteral("Р")}, {"s", QStringLiteral("С")}, {"org", org}, {"no", false}})
                            .toDouble();
                    const double returns =
                        db.scalar(QStringLiteral("SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE TYPDOCM_PR = :p"
                                                 " AND ORG_PREDM = :org AND VOZVRAT_PR = :yes"),
                                  {{"p", QStringLiteral("П")}, {"org", org}, {"yes", true}})
                            .toDouble();
                    // Payments of 12000 and returns of 2000 give a turnover of 10000. An SQL SUM
                    // over no rows is NULL and counts as 0.
                    p.turnoverSum = paid - returns;
                    if (p.turnover->isChecked())
                        p.turnover->setText(QStringLiteral("Опл.оборот: %1, Возврат: %2")
                                                .arg(FormatSum(16, 255, paid).trimmed(), FormatSum(16, 255, returns).trimmed()));
                }
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
            }
        }
        // One more than the real sum, so the comparison below fails and the texts are rebuilt.
        // Retail 1000 and turnover 500 give a basis of 1501 against 1500.
        p.basis = retail + p.turnoverSum + 1;
    }
    // Nothing to redo: no verdict stands and the sum is the one the texts were made from. This
    // spares a read of the scale at each change of totals.
    if (p.verdict == 0 && retail + p.turnoverSum == p.basis)
        return;
    TDiscountPanelInput in;
    in.retailSum = retail;
    in.turnover = p.turnoverSum;
    in.counterpartyDiscount = double(m_entry.doc.state(page).CounterpartyDiscount);
    in.verdict = p.verdict;
    in.rubDigits = v.RubDigits;
    int kind = 0;
    try {
        in.scale = generalScale(database(), kind);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    const TDiscountPanelText t = DiscountPanelTexts(in);
    // A non-zero verdict is shown even if the box is not ticked.
    if (p.current->isChecked() || in.verdict != 0)
        p.current->setText(t.current);
    if (p.nextStep->isChecked())
        p.nextStep->setText(t.nextStep);
    p.nextStep->setEnabled(!t.nextStepGrey);
    // Remembers the sum only when neither a verdict nor a counterparty discount is in play. With
    // either of them the basis is left alone, so the early return does not rest on this sum.
    if (in.verdict == 0 && in.counterpartyDiscount == 0)
        p.basis = retail + p.turnoverSum;
}

} // namespace tvrx
