/*
 * Builds a three-tab dialog over a filter set that the caller owns, and moves values both ways
 * between its controls and that set. The page builders run once, from the constructor, and record
 * each group of controls with the id of its filter. Fill and Apply then walk those records: Fill
 * copies filters to controls at the start and whenever the set reports a stage 1 change, Apply
 * copies controls to filters. The set must outlive the window. The choice lists are read
 * beforehand by a separate function, so the dialog itself runs no query.
 */
#include "orders/otbor/FilterWindow.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orders {

namespace {

// Positions in this list are the state numbers kept in the filter: Fill uses DocState as a combo
// index and Apply stores the index back. Reordering the names would change the meaning of stored
// values.
const QStringList kDocStates{QStringLiteral("Выполнено"), QStringLiteral("В работе"),
                             QStringLiteral("Выполнено по реестру")};
// Must stay a leading part of kDocStates, because both lists share one numbering.
const QStringList kRouteStates{QStringLiteral("Выполнено"), QStringLiteral("В работе")};
// Index 0 stands for true and index 1 for false in Fill and Apply.
const QStringList kMarks{QStringLiteral("Отмеченные"), QStringLiteral("Неотмеченные")};
const QString kActivate = QStringLiteral("Активизировать");

// Returns the first and last column of each row, trimmed. An mrl::Error ends the reading but is
// not passed on, so the caller gets the rows read up to then, or none.
QList<QPair<QString, QString>> readPairs(const mrl::db::Database &db, const QString &sql)
{
    QList<QPair<QString, QString>> out;
    try {
        mrl::db::Query q(db, sql);
        q.exec();
        // With two columns this gives code and name; with one column fieldCount() - 1 is 0, so
        // both halves hold the same text.
        while (q.next())
            out.append({q.value(0).toString().trimmed(), q.value(q.fieldCount() - 1).toString().trimmed()});
    } catch (const mrl::Error &) {
        // A database without the table offers no choice.
    }
    return out;
}

} // namespace

TOtborChoices ReadOtborChoices(const mrl::db::Database &db)
{
    TOtborChoices c;
    c.partners = readPairs(db, QStringLiteral("SELECT p.par_nuser, u.NAME_USER FROM scm_partner p"
                                              " JOIN _PARTNER u ON p.par_nuser = u.N_USER ORDER BY p.par_nuser"));
    // A one-column query yields equal halves, so only the first is kept.
    for (const auto &[name, same] : readPairs(db, QStringLiteral("SELECT Name FROM SCM_Library_Urgency ORDER BY Name")))
        c.urgencies << name;
    return c;
}

// The choices are moved into the member before the body runs, since the page builders read
// m_choices. The pages in turn must exist before Fill, which walks the groups they record.
TfViewOtbors::TfViewOtbors(TGlobalOtbors &set, bool managerForced, TOtborChoices choices, QString filePath,
                           QWidget *parent)
    : QDialog(parent), m_set(set), m_managerForced(managerForced), m_choices(std::move(choices)),
      m_path(std::move(filePath))
{
    setObjectName(QStringLiteral("fViewOtbors"));
    setWindowTitle(QStringLiteral("Настройка отборов"));
    auto *tabs = new QTabWidget(this);
    tabs->addTab(datesPage(), QStringLiteral("По датам"));
    tabs->addTab(partiesPage(), QStringLiteral("По партнерам"));
    tabs->addTab(statesPage(), QStringLiteral("Состояние документа"));

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &caption, auto slot) {
        auto *b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Выключить все"), [this] { SwitchAllOff(); });
    button(QStringLiteral("Сохранить"), [this] { Save(); });
    buttons->addStretch();
    button(QStringLiteral("Применить"), [this] { Apply(); });
    // Accepts only after Apply has returned, so an exception from Apply leaves the dialog open.
    button(QStringLiteral("Ok"), [this] {
        Apply();
        accept();
    })->setDefault(true);
    // Closes without touching the set; whatever was applied or switched off earlier stays in
    // force.
    button(QStringLiteral("Отмена"), [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // Keeps the controls in step when the filters change elsewhere while the window is open. The
    // lambda holds this, so the registration must not outlive the window; m_handler is kept for
    // the destructor.
    m_handler = m_set.AddChangeHandler([this](int stage, TVarList &) {
        if (stage == 1)
            Fill();
    });
    Fill();
}

TfViewOtbors::~TfViewOtbors()
{
    m_set.RemoveChangeHandler(m_handler);
}

// Ties a check box to its combo so that unticking clears the choice and choosing ticks the box.
// With firstOnCheck, ticking also selects the first item if none is selected. Both signals used,
// clicked and activated, come from user actions only, so the setChecked and setCurrentIndex calls
// in Fill do not set off these rules.
void TfViewOtbors::pair(QCheckBox *box, QComboBox *choice, bool firstOnCheck)
{
    choice->setCurrentIndex(-1);
    connect(box, &QCheckBox::clicked, choice, [box, choice, firstOnCheck](bool on) {
        if (!on)
            choice->setCurrentIndex(-1);
        else if (firstOnCheck && choice->currentIndex() < 0 && choice->count() > 0)
            choice->setCurrentIndex(0);
    });
    connect(choice, &QComboBox::activated, box, [box] { box->setChecked(true); });
}

QWidget *TfViewOtbors::datesPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Each row links a filter id to its caption. The id must belong to a TVarDate in the set,
    // because Fill and Apply use the lookup result without a null check.
    const struct {
        QUuid id;
        const char *caption;
    } rows[] = {{otbor::OfferDate, "По дате заявки"},       {otbor::OrderDate, "По дате заказа"},
                {otbor::WayBillDate, "По дате посылки/инвойса"}, {otbor::RouteDate, "По дате транспорта"},
                {otbor::PlanDate, "По дате плана"},          {otbor::PFPlatDate, "По дате счета, платежа"}};
    int n = 0;
    for (const auto &r : rows) {
        auto *group = new QGroupBox(QString::fromUtf8(r.caption), page);
        auto *form = new QHBoxLayout(group);
        DateGroup g{r.id, new QDateEdit(group), new QDateEdit(group), new QComboBox(group), new QCheckBox(kActivate, group)};
        for (QDateEdit *e : {g.from, g.to}) {
            e->setCalendarPopup(true);
            e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        }
        // The combo index is stored as the interval type with no mapping in between, so the order
        // of these items must match the interval type numbers.
        g.kind->addItems({QStringLiteral("Интервал"), QStringLiteral("До"), QStringLiteral("После")});
        form->addWidget(new QLabel(QStringLiteral("От"), group));
        form->addWidget(g.from);
        form->addWidget(new QLabel(QStringLiteral("До"), group));
        form->addWidget(g.to);
        form->addWidget(new QLabel(QStringLiteral("Интервал"), group));
        form->addWidget(g.kind);
        form->addWidget(g.active);
        // Two groups to a row: the fourth one, n = 3, lands in row 1, column 1.
        grid->addWidget(group, n / 2, n % 2);
        ++n;
        m_dates.append(g);
    }
    return page;
}

QWidget *TfViewOtbors::partiesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    const struct {
        QUuid id;
        const char *caption;
    } rows[] = {{otbor::OfferID, "По заказчикам"}, {otbor::SupplierID, "По поставщикам"},
                {otbor::TransporterID, "По перевозчикам"}};
    for (const auto &r : rows) {
        auto *group = new QGroupBox(QString::fromUtf8(r.caption), page);
        auto *row = new QHBoxLayout(group);
        PartyGroup g{r.id, new QCheckBox(kActivate, group), new QComboBox(group)};
        // The visible text joins code and name, while the bare code goes in as item data; Fill
        // searches by that data and Apply stores it.
        for (const auto &[code, name] : std::as_const(m_choices.partners))
            g.party->addItem(code + QStringLiteral("  ") + name, code);
        g.party->setMinimumContentsLength(40);
        // Ticking does not preselect a party here, so the user has to pick one; Apply keeps the
        // filter off until that is done.
        pair(g.active, g.party, false);
        row->addWidget(g.active);
        row->addWidget(g.party, 1);
        layout->addWidget(group);
        m_parties.append(g);
    }
    auto *managerBox = new QGroupBox(QStringLiteral("По менеджеру"), page);
    auto *managerRow = new QHBoxLayout(managerBox);
    m_manager = new QComboBox(managerBox);
    m_manager->addItems({QStringLiteral("Нет"), QStringLiteral("Показывать тоько записи своего отдела"),
                         QStringLiteral("Показывать тоько свои записи")});
    // When the user's rights dictate the rows, the choice has no effect, so the combo is locked;
    // Fill leaves it blank and Apply skips it.
    m_manager->setEnabled(!m_managerForced);
    managerRow->addWidget(m_manager, 1);
    layout->addWidget(managerBox);
    layout->addStretch();
    return page;
}

QWidget *TfViewOtbors::statesPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The kind decides which class Fill and Apply cast the filter to, so it must agree with the
    // type the set creates for that id. The items are held by pointer because the urgency names
    // are known only at run time; the pointers are used only within this function.
    const struct {
        QUuid id;
        ChoiceKind kind;
        const char *caption;
        const QStringList *items;
    } rows[] = {
        {otbor::OfferState, ChoiceKind::State, "Состояние заявки", &kDocStates},
        {otbor::OrderState, ChoiceKind::State, "Состояние заказа", &kDocStates},
        {otbor::AcceptedState, ChoiceKind::State, "Состояние под.заказа", &kDocStates},
        {otbor::WayBillState, ChoiceKind::State, "Состояние посылки", &kRouteStates},
        {otbor::RouteState, ChoiceKind::State, "Состояние транспорта", &kRouteStates},
        {otbor::MarkedOffers, ChoiceKind::Mark, "Реестр заявок", &kMarks},
        {otbor::MarkedOrders, ChoiceKind::Mark, "Реестр заказов", &kMarks},
        {otbor::Urgency, ChoiceKind::Urgency, "Срочность", &m_choices.urgencies},
    };
    int n = 0;
    for (const auto &r : rows) {
        auto *group = new QGroupBox(QString::fromUtf8(r.caption), page);
        auto *row = new QHBoxLayout(group);
        ChoiceGroup g{r.id, r.kind, new QCheckBox(kActivate, group), new QComboBox(group)};
        g.choice->addItems(*r.items);
        // Ticking selects the first item, so an active filter does not start without a value. For
        // a mark this matters: an empty choice would be stored as false, the same as the second
        // item.
        pair(g.active, g.choice, true);
        row->addWidget(g.choice, 1);
        row->addWidget(g.active);
        grid->addWidget(group, n / 2, n % 2);
        ++n;
        m_states.append(g);
    }
    return page;
}

// Copies every filter into its controls, overwriting edits not yet applied. Inactive party and
// choice groups are shown blank even though their filters may still hold a value.
void TfViewOtbors::Fill()
{
    for (const DateGroup &g : std::as_const(m_dates)) {
        const auto *v = m_set.As<TVarDate>(g.id);
        g.from->setDate(v->DateStart().date());
        g.to->setDate(v->DateEnd().date());
        g.kind->setCurrentIndex(v->GetIntervalType());
        g.active->setChecked(v->Active());
    }
    for (const PartyGroup &g : std::as_const(m_parties)) {
        const auto *v = m_set.As<TPartnerOtbor>(g.id);
        g.active->setChecked(v->Active());
        // Gives -1, a blank combo, when the filter is off or its code is not among the items.
        g.party->setCurrentIndex(v->Active() ? g.party->findData(v->CompareString()) : -1);
    }
    const auto *manager = m_set.As<TManagerOtbor>(otbor::Manager);
    // The combo order differs from the stored numbers: index 1 is AllowedRows 1, the department,
    // and index 2 is AllowedRows 0, the user's own rows. Index 0 means the filter is off.
    if (m_managerForced)
        m_manager->setCurrentIndex(-1);
    else if (!manager->Active())
        m_manager->setCurrentIndex(0);
    else if (manager->AllowedRows() == 1)
        m_manager->setCurrentIndex(1);
    else if (manager->AllowedRows() == 0)
        m_manager->setCurrentIndex(2);
    for (const ChoiceGroup &g : std::as_const(m_states)) {
        const tvrx::TVar *v = m_set.FindByID(g.id);
        int index = -1;
        if (g.kind == ChoiceKind::State)
            index = static_cast<const TDocStateOtbor *>(v)->DocState();
        else if (g.kind == ChoiceKind::Mark)
            index = static_cast<const TVarBool *>(v)->Value() ? 0 : 1;
        else
            index = g.choice->findText(static_cast<const TUrgencyOtbor *>(v)->CompareString());
        g.active->setChecked(v->Active());
        // The upper bound catches state numbers the combo has no item for. The cleared value 255
        // becomes -1, and so does state 2 in a two-item route list, since 2 < 2 is false.
        g.choice->setCurrentIndex(v->Active() && index < g.choice->count() ? index : -1);
    }
}

// Writes all controls into the set within one update. The grouping matters to this window too: its
// own change handler runs Fill, which would overwrite controls not read yet if it ran between two
// setters.
void TfViewOtbors::Apply()
{
    m_set.BeginUpdate();
    try {
        for (const DateGroup &g : std::as_const(m_dates)) {
            auto *v = m_set.As<TVarDate>(g.id);
            // Only the calendar day counts: Fill and the date condition both take date() from the
            // stored value, so the time is fixed at midnight.
            v->SetDateStart(QDateTime(g.from->date(), QTime(0, 0)));
            v->SetDateEnd(QDateTime(g.to->date(), QTime(0, 0)));
            v->SetIntervalType(g.kind->currentIndex());
            v->SetActive(g.active->isChecked());
        }
        for (const PartyGroup &g : std::as_const(m_parties)) {
            auto *v = m_set.As<TPartnerOtbor>(g.id);
            // The window offers whole parties only, so the comparison is set to 0, equality.
            v->SetCompareType(0);
            v->SetCompareText(g.party->currentData().toString());
            // With no party selected the code is empty, so a ticked box alone does not activate
            // the filter.
            v->SetActive(g.active->isChecked() && g.party->currentIndex() >= 0);
        }
        if (!m_managerForced) {
            auto *m = m_set.As<TManagerOtbor>(otbor::Manager);
            const int i = m_manager->currentIndex();
            // Index 0 only switches the filter off and leaves its last AllowedRows in place.
            if (i == 1 || i == 2)
                m->SetAllowedRows(i == 1 ? 1 : 0);
            m->SetActive(i == 1 || i == 2);
        }
        for (const ChoiceGroup &g : std::as_const(m_states)) {
            tvrx::TVar *v = m_set.FindByID(g.id);
            const int i = g.choice->currentIndex();
            // A blank state is stored as 255, which Fill turns back into a blank combo.
            if (g.kind == ChoiceKind::State)
                static_cast<TDocStateOtbor *>(v)->SetDocState(i < 0 ? 255 : i);
            else if (g.kind == ChoiceKind::Mark)
                static_cast<TVarBool *>(v)->SetValue(i == 0);
            else
                static_cast<TUrgencyOtbor *>(v)->SetCompareText(g.choice->currentText());
            v->SetActive(g.active->isChecked());
        }
    } catch (...) {
        // The update must be closed on failure as well, or the set would remain in it; the
        // exception then goes on to the caller.
        m_set.EndUpdate();
        throw;
    }
    m_set.EndUpdate();
}

// Acts on the set at once, without waiting for Apply, and covers every filter in it, not just
// those with controls here. A manager restriction dictated by rights survives, because
// GetEffective checks the rights before the active flag.
void TfViewOtbors::SwitchAllOff()
{
    for (int i = 0; i < m_set.Count(); ++i)
        m_set.Items(i)->SetActive(false);
    Fill();
}

void TfViewOtbors::Save()
{
    Apply();
    // A failed write leaves the filters applied and the window open, so the user can try again.
    try {
        m_set.Save(m_path);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

} // namespace orders
