/*
 * Shows the organisations of one type per tab, with a second grid holding the full database record
 * of the current row. Refresh runs the tab's query and keeps the returned rows in m_rows and their
 * column names in m_fields. The commands look up the current row's code there through
 * currentValue, so both must always come from the same query as the grid. Adding, editing and
 * deleting end in a new Refresh. Tab, column setup and visibility of the second grid come from the
 * ini file at construction and go back to it on closing.
 */
#include "stockmini/OrganisationsWindow.h"

#include "stockmini/ColumnsDialog.h"
#include "stockmini/GridFill.h"
#include "stockmini/OrganisationCard.h"
#include "stockmini/StockminiMessages.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Catalogue.h"
#include "platform/db/SqlError.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

namespace {

const QString OrgSection = QStringLiteral("SprOrg");

// The default column setup, handed to ReadGridColumns together with the ini section. The field
// names must match those in the columns of OrganisationsQuery, since currentValue looks for N_USER
// and NAME_USER by the same spelling.
const QList<GridColumn> &orgColumns()
{
    static const QList<GridColumn> columns{
        {"N_USER", true, "Код орг."},    {"NAME_USER", true, "Наименование организации"}, {"ADRES_USER", true, "Адрес"},
        {"TEL1_USER", true, "Телефон1"}, {"TEL2_USER", true, "Телефон2"},                  {"FAX_USER", true, "Факс"},
        {"PST_B_USER", true, "ИНН"},     {"KPP", true, "KPP"},                             {"MY_ORGANIZ", true, "Тип"},
    };
    return columns;
}

} // namespace

TFSprOrg::TFSprOrg(StockminiState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("FSprOrg"));
    setWindowTitle(QStringLiteral("Справочник организаций"));
    m_columns = ReadGridColumns(m_state.iniPath, QStringLiteral("SprOrg_G1"), OrgSection, QStringLiteral("Hidden"),
                                orgColumns());
    const mrl::IniFile ini(m_state.iniPath);
    m_tabs = new QTabBar(this);
    for (const OrgTab &t : OrgTabs())
        m_tabs->addTab(t.caption);
    m_list = ReadOnlyGrid(this, "DBGrid1");
    m_requisites = ReadOnlyGrid(this, "DBGrid2");
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_list);
    split->addWidget(m_requisites);
    split->setStretchFactor(0, 3);
    m_requisites->setVisible(ini.readBool(OrgSection, QStringLiteral("showdoprekv"), true));

    auto *add = new QPushButton(QStringLiteral("     Добавить"), this);
    auto *edit = new QPushButton(QStringLiteral("  Редактировать      "), this);
    auto *remove = new QPushButton(QStringLiteral("     Удалить"), this);
    m_ownFirm = new QPushButton(QStringLiteral("Установить текущей"), this);
    m_choose = new QPushButton(QStringLiteral("Выбрать"), this);
    auto *settings = new QPushButton(QStringLiteral("Настройки"), this);
    auto *menu = new QMenu(settings);
    QAction *showRequisites = menu->addAction(QStringLiteral(" Показывать доп. реквизиты"));
    showRequisites->setCheckable(true);
    showRequisites->setChecked(m_requisites->isVisible());
    connect(showRequisites, &QAction::toggled, m_requisites, &QWidget::setVisible);
    // The edited rows replace m_columns before Refresh, because FillGrid takes its layout from
    // that member. The trailing brackets run the guarded call at once. The new setup reaches the
    // ini file only in closeEvent.
    connect(menu->addAction(QStringLiteral(" Настройка видимых колонок")), &QAction::triggered, this, [this] {
        TF_NastrCol dialog(this);
        dialog.Edit(m_columns, [this](const QList<GridColumn> &rows) {
            m_columns = rows;
            Guarded([this] { Refresh(); })();
        });
    });
    settings->setMenu(menu);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, edit, remove, m_ownFirm})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {m_choose, settings, exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_tabs);
    layout->addWidget(split, 1);

    connect(m_tabs, &QTabBar::currentChanged, this, Guarded([this] { Refresh(); }));
    connect(m_list, &QTableWidget::currentCellChanged, this, Guarded([this] { readRequisites(); }));
    connect(m_list, &QTableWidget::cellDoubleClicked, this, Guarded([this] { ChooseCurrent(); }));
    connect(remove, &QPushButton::clicked, this, Guarded([this] { DeleteCurrent(); }));
    connect(add, &QPushButton::clicked, this, Guarded([this] { AddOrganisation(); }));
    connect(edit, &QPushButton::clicked, this, Guarded([this] { EditCurrent(); }));
    connect(m_ownFirm, &QPushButton::clicked, this, Guarded([this] { SetCurrentOwnFirm(); }));
    connect(m_choose, &QPushButton::clicked, this, Guarded([this] { ChooseCurrent(); }));
    connect(exit, &QPushButton::clicked, this, [this] { CloseInFrame(this); });
    // The tab signal is already connected, so restoring the stored tab would start a Refresh of
    // its own. Blocking it leaves the single explicit call below, which also serves tab 0, where
    // no change would be signalled. The clamp turns a stored -3 into 0 and a 99 into the last tab.
    m_tabs->blockSignals(true);
    m_tabs->setCurrentIndex(std::clamp(ini.readInteger(OrgSection, QStringLiteral("zakl"), 0), 0, int(OrgTabs().size()) - 1));
    m_tabs->blockSignals(false);
    Refresh();
}

void TFSprOrg::Refresh()
{
    const int tab = m_tabs->currentIndex();
    m_ownFirm->setVisible(tab == int(OrgTabs().size()) - 1);
    // filterPick and onPicked are set by the opener after construction, so the constructor's own
    // call leaves the button disabled. It becomes enabled at the first Refresh after either is
    // set.
    m_choose->setEnabled(filterPick || bool(onPicked));
    const GoodsQuery q = OrganisationsQuery(tab);
    // Filling the grid can move the current cell, and readRequisites would then look up a row in
    // m_rows, which is assigned only once FillGrid has returned. The signals stay blocked until
    // both agree.
    m_list->blockSignals(true);
    m_fields = q.columns;
    m_rows = FillGrid(m_state.db, m_list, q, m_columns);
    m_list->blockSignals(false);
    if (m_list->rowCount() > 0)
        m_list->setCurrentCell(0, 0);
    // Called directly as well, because an empty list makes no cell current and a cell that was
    // already current sends no signal.
    readRequisites();
}

// Looks the field up in the query's columns and not in the grid, so a column the user has hidden
// still gives its value. With no current row or an unknown field the result is an empty string,
// which the commands take as nothing selected. Grid rows and m_rows must keep the same order.
QString TFSprOrg::currentValue(const QString &field) const
{
    const int row = m_list->currentRow();
    const qsizetype c = m_fields.indexOf(field);
    return row < 0 || row >= m_rows.size() || c < 0 ? QString() : m_rows[row].value(c).toString();
}

void TFSprOrg::readRequisites()
{
    const QString code = currentValue(QStringLiteral("N_USER"));
    GoodsQuery shown;
    QList<GridColumn> columns;
    // The columns come from the database catalogue, so a column added to the table appears here
    // without a change in the code. The upper-case name serves as field and caption alike.
    for (const mrl::db::ColumnInfo &c : mrl::db::Catalogue(m_state.db).columns(QStringLiteral("_PARTNER_PL"))) {
        shown.columns << c.name.toUpper();
        columns.push_back({c.name.toUpper(), true, c.name.toUpper()});
    }
    // Only column names from the catalogue are put into the text; the organisation's code is bound
    // as :n.
    shown.sql = QStringLiteral("SELECT %1 FROM _PARTNER_PL WHERE N_USER = :n").arg(shown.columns.join(QStringLiteral(", ")));
    shown.params = {{"n", code}};
    FillGrid(m_state.db, m_requisites, shown, columns);
}

void TFSprOrg::AddOrganisation()
{
    TFInpOrg card(m_state, this);
    // Tabs 1..5 preset their type; "Все" presets "Отсутствует".
    const int tab = m_tabs->currentIndex();
    // The type is the tab index less one, so tab 3 gives type 2, while tab 0 gives the last type,
    // 5 of 0..5.
    card.StartNew(tab == 0 ? int(OrgCardTypes().size()) - 1 : tab - 1);
    tvrx::ExecModal(card);
    // Read again whatever way the dialog ended, because the card can store an organisation and
    // stay open, and cancelling it afterwards does not undo that.
    Refresh();
}

void TFSprOrg::EditCurrent()
{
    // The card is filled from a fresh read by code and not from the grid's values. When no record
    // comes back, no card opens.
    const std::optional<OrgCard> current = ReadOrganisation(m_state.db, currentValue(QStringLiteral("N_USER")));
    if (!current)
        return;
    TFInpOrg card(m_state, this);
    card.StartEdit(*current);
    tvrx::ExecModal(card);
    Refresh();
}

void TFSprOrg::DeleteCurrent()
{
    const QString code = currentValue(QStringLiteral("N_USER"));
    if (code.isEmpty() ||
        !AskYesNo(QStringLiteral("Удалить организацию ") + currentValue(QStringLiteral("NAME_USER")) + QStringLiteral(" ?")))
        return;
    // A database error passes on to the caller, so its handler has to stand before the one for
    // mrl::Error. Any other mrl::Error is shown as a message, and the list keeps its current row
    // because Refresh is skipped.
    try {
        DeleteOrganisation(m_state.db, code);
    } catch (const mrl::db::SqlError &) {
        throw;
    } catch (const mrl::Error &e) {
        Inform(e.message());
        return;
    }
    Refresh();
}

void TFSprOrg::SetCurrentOwnFirm()
{
    const QString code = currentValue(QStringLiteral("N_USER"));
    if (!code.isEmpty())
        SetOwnFirm(m_state.db, code);
}

// Serves three uses in a fixed order: a waiting onPicked wins over filterPick, and with neither
// set the call opens the card. An empty code ends it before any of them.
void TFSprOrg::ChooseCurrent()
{
    const QString code = currentValue(QStringLiteral("N_USER"));
    if (code.isEmpty())
        return;
    if (onPicked) {
        // The callback is moved out and the member cleared before the call, so a choice is
        // delivered once, and the function being run stays alive even if the callback sets
        // onPicked anew. The explicit nullptr is needed because a moved-from std::function is not
        // certain to be empty.
        const auto picked = std::move(onPicked);
        onPicked = nullptr;
        picked(code, currentValue(QStringLiteral("NAME_USER")));
        CloseInFrame(this);
        return;
    }
    if (!filterPick) {
        EditCurrent(); // browsing: the card
        return;
    }
    // The filter is stored before onFilterChosen runs, so the callback already finds the new
    // organisation in the shared state.
    m_state.filter.organisation = code;
    filterPick = false;
    if (onFilterChosen)
        onFilterChosen();
    CloseInFrame(this);
}

void TFSprOrg::closeEvent(QCloseEvent *event)
{
    Guarded([this] {
        mrl::IniFile ini(m_state.iniPath);
        ini.writeInteger(OrgSection, QStringLiteral("zakl"), m_tabs->currentIndex());
        // Writes back the value just read, which keeps an existing setting and creates the key
        // with n_user when it is absent.
        ini.writeString(OrgSection, QStringLiteral("sortorg"), ini.readString(OrgSection, QStringLiteral("sortorg"), QStringLiteral("n_user")));
        // isHidden tells whether the grid itself was hidden, whatever the state of the window
        // around it.
        ini.writeBool(OrgSection, QStringLiteral("showdoprekv"), !m_requisites->isHidden());
        WriteGridColumns(m_state.iniPath, QStringLiteral("SprOrg_G1"), OrgSection, QStringLiteral("Hidden"), m_columns);
    })();
    QWidget::closeEvent(event);
}

} // namespace stockmini
