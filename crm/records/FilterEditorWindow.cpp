/*
 * Builds one group box per entry of OtborGroups(), spread over tabs, and moves values between
 * those controls and the TOtborEditor. LoadControls goes from editor to screen and storeControls
 * goes back; Apply runs storeControls and then has the editor store the result. Typing and the
 * "..." button write straight into the editor's values and let it decide whether the filter is on.
 * All of this depends on m_groups, OtborGroups() and Values() sharing one index. The
 * days-since-contact box stands outside that scheme and is handed over separately in Apply.
 */
#include "crm/records/FilterEditorWindow.h"

#include "crm/shell/model/CrmPickers.h"
#include "clientui/HelpTopics.h"
#include "crm/shell/model/OrganizLayout.h"

#include "client/IniStorage.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "clientui/StaffWindow.h"
#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

// The controls of one filter box. Pointers that its kind does not use stay null, and LoadControls
// and storeControls choose what to copy by testing them. The widgets belong to their Qt parents,
// not to this struct.
struct TfOtborView::Group {
    QTreeWidget *machines = nullptr;
    QCheckBox *on = nullptr;
    // Present for String, Partial, Number and User; read-only for User.
    QLineEdit *edit = nullptr;
    QRadioButton *full = nullptr, *partial = nullptr;
    // Created together, so testing from alone is enough for both.
    QDateEdit *from = nullptr, *to = nullptr;
    QRadioButton *yes = nullptr, *no = nullptr;
};

// The session is kept by reference and used by later clicks and tab changes, so it must outlive
// this widget.
TfOtborView::TfOtborView(TCrmSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_editor(std::make_unique<TOtborEditor>(session.Otbors()))
{
    setObjectName(QStringLiteral("TfOtborView"));
    setWindowTitle(QStringLiteral("Окно настройки отборов"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    // What gets closed is the parent window that hosts this view; without a parent nothing closes.
    // When Apply returns false the window stays open, so the input can be corrected.
    tools->addAction(QStringLiteral("Применить"), this, [this] {
        if (Apply())
            if (auto *p = parentWidget())
                p->close();
    })->setToolTip(QStringLiteral("Применить отбор и закрыть окно"));
    tools->addAction(QStringLiteral("Отобрать"), this, [this] { Apply(); })->setToolTip(QStringLiteral("Применить отбор без закрытия окна"));
    tools->addAction(QStringLiteral("Восстановить"), this, &TfOtborView::LoadControls);
    tvrx::AddHelpAction(tools, this, 7000)->setObjectName(QStringLiteral("bHelp"));
    tools->addAction(QStringLiteral("Закрыть"), this, [this] {
        if (auto *p = parentWidget())
            p->close();
    });
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs, 1);
    // Tabs appear in the order in which their names first occur in OtborGroups(); counts holds how
    // many boxes each tab already has.
    QHash<QString, QGridLayout *> pages;
    QHash<QString, int> counts;
    // The organisation groups named as the register's fields, with the option on.
    QHash<QString, QString> captions;
    if (tvrx::TIniStorage(session.Store(), QStringLiteral("TfOrganiz")).ReadBool(QStringLiteral("nAssignLabel"), false))
        captions = OtborGroupCaptions(OrganizLayoutCaptions(mrl::IniFile(tvrx::GridColumnsPath(session.Store()))));
    for (const TOtborGroup &g : OtborGroups()) {
        const QString tab = QString::fromUtf8(g.tab);
        if (!pages.contains(tab)) {
            auto *scroll = new QScrollArea(tabs);
            auto *page = new QWidget(scroll);
            pages[tab] = new QGridLayout(page);
            scroll->setWidget(page);
            scroll->setWidgetResizable(true);
            tabs->addTab(scroll, tab);
        }
        QGridLayout *grid = pages[tab];
        auto *box = new QGroupBox(QStringLiteral("  ") + QString::fromUtf8(g.caption) + QStringLiteral("  "));
        box->setObjectName(QLatin1String(g.var));
        // A group without an entry in captions keeps its built-in caption.
        if (const auto caption = captions.constFind(QLatin1String(g.var)); caption != captions.cend())
            box->setTitle(*caption);
        auto *row = new QHBoxLayout(box);
        auto group = std::make_shared<Group>();
        group->on = new QCheckBox(QStringLiteral("Включён"), box);
        row->addWidget(group->on);
        // Taken before the group is appended, so it equals the group's final place in m_groups and
        // its index in Values(). Skipping a group in this loop would shift all that follow.
        const int index = int(m_groups.size());
        switch (g.kind) {
        case TOtborKind::String:
        case TOtborKind::Partial:
        case TOtborKind::Number:
        case TOtborKind::User:
            group->edit = new QLineEdit(box);
            // A user filter holds an id beside the text, and typing could change only the text, so
            // the value comes from the picker alone.
            group->edit->setReadOnly(g.kind == TOtborKind::User);
            row->addWidget(group->edit, 1);
            // textEdited fires for typing but not for setText, so filling the edit from code does
            // not come through here. The check box is set after Edited, from the active flag as
            // the editor then has it.
            connect(group->edit, &QLineEdit::textEdited, this, [this, index, group](const QString &text) {
                if (m_loading)
                    return;
                m_editor->Values()[index].text = text;
                m_editor->Edited(index);
                group->on->setChecked(m_editor->Values()[index].active);
            });
            if (g.pick != TCrmPick::None || g.kind == TOtborKind::User) {
                auto *pick = new QToolButton(box);
                pick->setText(QStringLiteral("..."));
                row->addWidget(pick);
                connect(pick, &QToolButton::clicked, this, [this, index] { PickInto(index); });
            }
            if (g.kind == TOtborKind::String) {
                group->full = new QRadioButton(QStringLiteral("Полное"), box);
                group->partial = new QRadioButton(QStringLiteral("Частичное"), box);
                row->addWidget(group->full);
                row->addWidget(group->partial);
            }
            break;
        case TOtborKind::Date:
            group->from = new QDateEdit(box);
            group->to = new QDateEdit(box);
            for (QDateEdit *d : {group->from, group->to}) {
                d->setCalendarPopup(true);
                d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
                row->addWidget(d);
            }
            break;
        case TOtborKind::Machinery: {
            auto *column = new QVBoxLayout;
            column->addWidget(new QLabel(QStringLiteral("  Отборы по технике влияют на журналы Контактов, Истории, Договоров"), box));
            group->machines = new QTreeWidget(box);
            group->machines->setHeaderLabels({QStringLiteral("Вид товара"), QStringLiteral("ID техники")});
            group->machines->setRootIsDecorated(false);
            column->addWidget(group->machines);
            auto *buttons = new QHBoxLayout;
            auto *add = new QToolButton(box);
            add->setText(QStringLiteral("+"));
            add->setToolTip(QStringLiteral("Добавить из справочника"));
            auto *remove = new QToolButton(box);
            remove->setText(QStringLiteral("−"));
            buttons->addWidget(add);
            buttons->addWidget(remove);
            buttons->addStretch();
            column->addLayout(buttons);
            row->addLayout(column, 1);
            connect(add, &QToolButton::clicked, this, [this, group] { AddMachine(group->machines); });
            connect(remove, &QToolButton::clicked, this, [group] {
                // Deleting an item takes it out of the tree; with no current item the delete does
                // nothing. Removing the last machine also switches the filter off.
                delete group->machines->currentItem();
                if (group->machines->topLevelItemCount() == 0)
                    group->on->setChecked(false);
            });
            // On only with machines listed.
            connect(group->on, &QCheckBox::toggled, this, [group](bool on) {
                // Unchecking here raises toggled again, this time with false, which ends the
                // exchange.
                if (on && group->machines->topLevelItemCount() == 0)
                    group->on->setChecked(false);
            });
            break;
        }
        case TOtborKind::Boolean:
            group->yes = new QRadioButton(QStringLiteral("Выполненна"), box);
            group->no = new QRadioButton(QStringLiteral("Не выполненна"), box);
            row->addWidget(group->yes);
            row->addWidget(group->no);
            break;
        }
        // Boxes fill two columns row by row: the first goes to row 0, column 0, the second to row
        // 0, column 1, the third (n = 2) to row 1, column 0.
        const int n = counts[tab]++;
        grid->addWidget(box, n / 2, n % 2);
        m_groups << group;
    }
    {
        // Not a variable: applied to the open organisations window alone.
        QGridLayout *grid = pages.value(QStringLiteral("Организации / Общие сведения"));
        auto *box = new QGroupBox(QStringLiteral("  Дней с последнего контакта  "));
        auto *row = new QHBoxLayout(box);
        Edit1 = new QLineEdit(box);
        Edit2 = new QLineEdit(box);
        CheckBox1 = new QCheckBox(QStringLiteral("Включен"), box);
        // The pattern also accepts an empty edit, so a bound may be left blank and reaches
        // ApplyDaysSinceContact as an empty string.
        for (QLineEdit *e : {Edit1, Edit2})
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        row->addWidget(Edit1);
        row->addWidget(new QLabel(QStringLiteral(" <  Дней  <"), box));
        row->addWidget(Edit2);
        row->addWidget(CheckBox1);
        if (grid) {
            // Continues the tab's own count, so this box takes the next free cell: after three
            // groups n is 3, giving row 1, column 1.
            const int n = counts[QStringLiteral("Организации / Общие сведения")]++;
            grid->addWidget(box, n / 2, n % 2);
        }
    }
    // The tab is hidden rather than left out, so its groups keep their places in m_groups and the
    // remembered tab index keeps its meaning.
    if (!session.Settings().GetTechnique())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Техника"))
                tabs->setTabVisible(i, false);
    m_editor->OnReloaded = [this] { LoadControls(); };
    LoadControls();
    // The stored index may not fit the present tabs, so it is clamped: 9 with five tabs becomes 4.
    // The connection below is made only afterwards; made earlier, adding the first tab would
    // already overwrite the stored index.
    const int tab = tvrx::TIniStorage(session.Store(), QStringLiteral("Otbors")).ReadInteger(QStringLiteral("pi"), 0);
    tabs->setCurrentIndex(qBound(0, tab, tabs->count() - 1));
    connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
        tvrx::TIniStorage(m_session.Store(), QStringLiteral("Otbors")).WriteInteger(QStringLiteral("pi"), i);
    });
}

TfOtborView::~TfOtborView() = default;

// Refills every group's controls from freshly loaded values, so changes not yet applied are lost.
// The days-since-contact box is not touched.
void TfOtborView::LoadControls()
{
    m_editor->Load();
    m_loading = true;
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const Group &g = *m_groups[i];
        const TOtborValues &v = m_editor->Values()[i];
        g.on->setChecked(v.active);
        if (g.edit)
            g.edit->setText(v.text);
        // Kind 0 is the full comparison, any other value the partial one. The two buttons share a
        // parent, so checking one unchecks the other.
        if (g.full)
            (v.compareKind == 0 ? g.full : g.partial)->setChecked(true);
        if (g.from) {
            g.from->setDate(v.from);
            g.to->setDate(v.to);
        }
        if (g.yes)
            (v.flag ? g.yes : g.no)->setChecked(true);
        if (g.machines) {
            g.machines->clear();
            for (const TOtborMachine &m : v.machines)
                g.machines->addTopLevelItem(new QTreeWidgetItem({m.kind, m.id}));
            // On an empty list topLevelItem(0) is null, which leaves no current item.
            g.machines->setCurrentItem(g.machines->topLevelItem(0));
            // Set a second time because the toggled handler unchecks the box while the list is
            // empty. On the first load an active filter with two machines is checked above,
            // unchecked at once by the handler, and checked for good here.
            g.on->setChecked(v.active && !v.machines.isEmpty());
        }
    }
    m_loading = false;
}

// Copies the controls into the editor's values in memory; nothing is stored until Apply calls
// Store.
void TfOtborView::storeControls()
{
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const Group &g = *m_groups[i];
        TOtborValues &v = m_editor->Values()[i];
        v.active = g.on->isChecked();
        // A read-only edit shows a user whose id and login PickInto has already written to the
        // values, so its text is not read back.
        if (g.edit && !g.edit->isReadOnly())
            v.text = g.edit->text();
        if (g.full)
            v.compareKind = g.partial->isChecked() ? 1 : 0;
        if (g.from) {
            v.from = g.from->date();
            v.to = g.to->date();
        }
        if (g.yes)
            v.flag = !g.no->isChecked();
        // The list is rebuilt from the rows top down, column 0 as the kind and column 1 as the id,
        // matching how LoadControls fills them.
        if (g.machines) {
            v.machines.clear();
            for (int m = 0; m < g.machines->topLevelItemCount(); ++m)
                v.machines << TOtborMachine{g.machines->topLevelItem(m)->text(0), g.machines->topLevelItem(m)->text(1)};
        }
    }
}

// Changes only the list on screen; the values follow in storeControls. A cancelled or empty choice
// leaves the list as it was.
void TfOtborView::AddMachine(QTreeWidget *list)
{
    QString chosen;
    if (!PickFromBook(TCrmPick::Machinery, m_session, chosen, this) || chosen.isEmpty())
        return;
    // The choice is split at the first "-?-": "Трактор-?-15" has it at 7, giving kind "Трактор"
    // and, from position 10, id "15". Without the separator the whole text becomes the kind and
    // the id stays empty.
    const qsizetype at = chosen.indexOf(QStringLiteral("-?-"));
    list->insertTopLevelItem(0, new QTreeWidgetItem({at < 0 ? chosen : chosen.left(at), at < 0 ? QString() : chosen.mid(at + 3)}));
    list->setCurrentItem(list->topLevelItem(0));
}

// Index must be valid for a group that has an edit, since controls.edit is used unchecked. The
// choice goes into the editor's value first and from there to the screen; cancelling returns
// before either changes.
void TfOtborView::PickInto(int index)
{
    const TOtborGroup &g = OtborGroups()[index];
    Group &controls = *m_groups[index];
    TOtborValues &v = m_editor->Values()[index];
    try {
        if (g.kind == TOtborKind::User && g.pick == TCrmPick::None) {
            int id = 0;
            QString login;
            if (!tvrx::SelectUserLogin(m_session.Db(), m_session.Rights(), m_session.Store(), id, login))
                return;
            // The id and the login are set together, so the text shown belongs to the id kept.
            v.user = id;
            v.text = login;
        } else {
            QString chosen;
            if (!PickFromBook(g.pick, m_session, chosen, this) || chosen.isEmpty())
                return;
            if (g.pick == TCrmPick::OrgInitiator) {
                // The code chosen, its name shown.
                v.user = chosen.toInt();
                v.text = m_session.Db()
                             .scalar(QStringLiteral("SELECT IO_VALUE FROM CRM_SPR_INITIATOR_ORG WHERE IO_COD = :c"), {{"c", chosen}})
                             .toString();
            } else if (g.kind == TOtborKind::Partial && !controls.edit->text().isEmpty()) {
                // With "Ремонт" in the edit, choosing "Покупка" gives "Ремонт,Покупка"; an empty
                // edit takes the choice alone, without a leading comma.
                v.text = controls.edit->text() + u',' + chosen; // "Цели": one more
            } else {
                v.text = chosen;
            }
        }
        // setText does not raise textEdited, so Edited has to be called here. It comes before the
        // check box is set, because it may change v.active.
        controls.edit->setText(v.text);
        m_editor->Edited(index);
        controls.on->setChecked(v.active);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

// The controls are copied first, since Store works on the editor's values. An error in Store skips
// the days filter, shows the message and returns false, which keeps the window open.
bool TfOtborView::Apply()
{
    storeControls();
    try {
        m_editor->Store();
        ApplyDaysSinceContact(Edit1->text(), Edit2->text(), CheckBox1->isChecked());
        return true;
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return false;
    }
}

} // namespace crm
