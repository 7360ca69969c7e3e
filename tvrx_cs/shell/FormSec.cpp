/*
 * Builds and runs the dialog that sets which functions are denied to which user groups and which
 * warehouses a user may work with. The constructor creates the widgets, but data appears only
 * after Prepare has created the data module m_dm. A page switch goes through pageChanged, which
 * rereads the lists of that page; the handlers change data through m_dm and then refill what they
 * changed. Grid rows carry no keys: a row number is an index into the matching list (m_groups,
 * m_functions, m_denies and so on), so a list and its grid must be replaced together.
 */
#include "tvrx_cs/shell/FormSec.h"

#include "client/SaveConfig.h"
#include "tvrx_cs/shell/FrmCbBox.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Catalogue.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Marks the root node of the rights trees, which stands for no function. Only the node's UserRole
// data holds this blank; fillTree files the root under an empty key, the one that functions
// without a parent look up.
const QString RootCode = QStringLiteral(" ");

// Every grid of the dialog starts read-only with one whole row selectable, since the handlers work
// from currentRow(). A grid that allows editing has to turn the triggers on again, as
// buildGroupsPage does.
QTableWidget *grid(QWidget *parent, const QStringList &headers)
{
    auto *t = new QTableWidget(parent);
    t->setColumnCount(int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Replaces the rows without letting the table emit currentCellChanged, so nothing that depends on
// the current row is refreshed by itself. The caller has to do it, as fillGroups does by calling
// fillGroupUsers.
void fill(QTableWidget *t, const QList<QStringList> &rows)
{
    const QSignalBlocker block(t);
    const int keep = t->currentRow();
    t->clearContents();
    t->setRowCount(int(rows.size()));
    // Cells past the last column are dropped, and a row shorter than the table leaves its
    // remaining cells without an item. The group grid relies on this: groupRows gives two cells
    // and fillGroups adds the third.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < t->columnCount(); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    // Keeps the selection near its old place. With row 4 current and 3 new rows, qBound(0, 4, 2)
    // gives row 2; with nothing current, -1 becomes row 0. An empty list has no row to select.
    if (!rows.isEmpty())
        t->setCurrentCell(qBound(0, keep, int(rows.size()) - 1), 0);
}

QWidget *boxed(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    l->addWidget(content);
    return box;
}

QPushButton *button(const QString &text, QWidget *parent)
{
    return new QPushButton(text, parent);
}

QIcon imageOf(int image)
{
    QStyle *s = QApplication::style();
    switch (image) {
    case ImageDenied: return s->standardIcon(QStyle::SP_DialogNoButton);
    case ImagePartly: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    default: return s->standardIcon(QStyle::SP_DialogYesButton);
    }
}

bool confirm(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QStringLiteral("Подтверждение"), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

QList<QStringList> groupRows(const QList<TSecGroup> &groups)
{
    QList<QStringList> rows;
    for (const TSecGroup &g : groups)
        rows.append({g.code, g.description});
    return rows;
}

// Gives one row per denial in the order of the list, even when no function or group matches and
// the text stays empty. Skipping such a row would shift those after it, and Save and Delete on the
// functions page would act on another denial than the one selected.
QList<QStringList> denyRows(const QList<TSecDeny> &denies, const QList<TSecGroup> &groups,
                            const QList<TSecFunction> &functions, bool byFunction)
{
    QList<QStringList> rows;
    for (const TSecDeny &d : denies) {
        QString text;
        if (byFunction) {
            for (const TSecFunction &f : functions)
                if (f.code == d.code)
                    text = f.name;
        } else {
            for (const TSecGroup &g : groups)
                if (g.id == d.groupId)
                    text = g.fullName();
        }
        rows.append({text});
    }
    return rows;
}

} // namespace

TFormSec::TFormSec(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("FormSec"));
    setWindowTitle(QStringLiteral("Настройка  доступа к функциям программы"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControlSec"));
    m_fullSec = new QCheckBox(QStringLiteral("Недоступность для всех дочерних пунктов"), this);
    m_fullSec->setObjectName(QStringLiteral("CB_FullSec"));
    m_visible = new QCheckBox(QStringLiteral("Недоступный - невидимый"), this);
    m_visible->setObjectName(QStringLiteral("ChBx_Visible"));
    m_allUsers = new QCheckBox(QStringLiteral("Показывать всех пользователей"), this);
    m_allUsers->setObjectName(QStringLiteral("CheckBox"));
    m_btnSave = button(QStringLiteral("Сохранить настройки в файл"), this);
    m_btnSave->setObjectName(QStringLiteral("BtnSave"));
    m_btnDel1 = button(QStringLiteral("Удалить"), this);
    m_btnDel1->setObjectName(QStringLiteral("BtnDel1"));

    // The call order fixes the tab order, while Prepare and pageChanged address pages by index, so
    // a moved call needs matching page constants. The shared check boxes are created above because
    // buildFunctionsPage already places m_fullSec in its layout.
    buildGroupsPage();
    buildFunctionsPage();
    buildWarehousesPage();
    buildResultPage();
    buildCopyPage();
    buildTreePages();

    auto *ok = button(QStringLiteral("OK"), this);
    auto *cancel = button(QStringLiteral("Отмена"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_allUsers);
    bottom->addWidget(m_visible);
    bottom->addWidget(m_btnSave);
    bottom->addWidget(m_btnDel1);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *help = button(QStringLiteral("Помощь"), this);
    bottom->addWidget(help);
    InstallHelp(this, help, 10150);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(bottom);

    // The order matters: when LoadSecurVisibleMode raises an mrl::Error, guarded shows it and
    // accept() is not reached, so the dialog stays open. The mode is loaded again only when the
    // database MARELMAIN can be found.
    connect(ok, &QPushButton::clicked, this, [this] {
        guarded([this] {
            ModeSecurVisible() = m_visible->isChecked();
            if (!mrl::db::Database::find(QStringLiteral("MARELMAIN")).isNull())
                LoadSecurVisibleMode(true);
            accept();
        });
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_allUsers, &QCheckBox::toggled, this, [this](bool on) {
        if (m_dm)
            m_dm->SetLoginNull(!on);
    });
    connect(m_btnSave, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (const TSecGroup *g = selectedGroup(m_groupGrid))
                ShowRightsMessage(QStringLiteral("Сохранено в файл -") + m_dm->SaveGroupToFile(*g, mrl::folders::programFolder()));
        });
    });
    connect(m_btnDel1, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const int r = m_resultGrid->currentRow();
            if (r < 0 || r >= m_result.size())
                return;
            const TSecResultRow row = m_result.at(r);
            if (QMessageBox::question(this, QStringLiteral("Подтверждение"),
                                      QStringLiteral("Удалить позицию настройки \"%1\"\r\n для всех пользователей группы \"%2\"?")
                                          .arg(row.functionName, row.groupCode),
                                      QMessageBox::Ok | QMessageBox::No)
                != QMessageBox::Ok)
                return;
            m_dm->DeleteResultRow(row);
            fillResult();
        });
    });
    // Connected after the pages are added, so that adding the first tab does not call pageChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFormSec::pageChanged);

    ModeSecurVisible() = ModeSecurVisible();
    m_visible->setChecked(ModeSecurVisible());
    // The destructor writes this setting back, so the choice survives Cancel as well as OK.
    m_fullSec->setChecked(TSaveConfig::Create(DestWorkstation, QStringLiteral("NEW_SECUR")).ReadBool(QStringLiteral("FullChild"), false));
    resize(900, 600);
}

TFormSec::~TFormSec()
{
    // m_fullSec still exists here: child widgets are deleted by the QWidget base destructor, which
    // runs after this body.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("NEW_SECUR")).WriteBool(QStringLiteral("FullChild"), m_fullSec->isChecked());
}

// Returns false only when the data module fails and the table SECURITY or SEC_GROUP is missing,
// that is when the database has no rights to set up; any other failure is passed on to the caller.
// Each call starts with a new data module and at the top function level.
bool TFormSec::Prepare()
{
    m_level.clear();
    m_dm = std::make_unique<TDM_SEC>(m_db);
    try {
        m_dm->Prepare();
    } catch (const mrl::Error &) {
        if (!m_db.catalogue().tableExists(QStringLiteral("SECURITY")) || !m_db.catalogue().tableExists(QStringLiteral("SEC_GROUP")))
            return false;
        throw;
    }
    m_pages->setCurrentIndex(PageGroups);
    // setCurrentIndex emits currentChanged only when the index really changes. The page may be
    // current already, as in a freshly built dialog, so the filling is called directly.
    pageChanged(PageGroups);
    return true;
}

// Runs the work of a slot and reports its errors. An mrl::Abort ends the action silently, an
// mrl::Error is shown to the user, and anything else passes through. The rest of the action is
// skipped in each case, so a refresh that must happen even after a failure belongs outside, as in
// the Copy handler.
void TFormSec::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowRightsError(e.message());
    }
}

// --- pages ----------------------------------------------------------------------

void TFormSec::buildGroupsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheetGrp"));
    m_groupGrid = grid(page, {QStringLiteral("Код группы"), QStringLiteral("Название группы"), QStringLiteral("Администраторы")});
    // Turns editing back on for the descriptions. fillGroups takes the edit flag from the code
    // column, and the administrators column offers only a check box.
    m_groupGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_groupUsers = grid(page, {QStringLiteral("пользователь"), QStringLiteral("входной идентификатор")});
    auto *save = button(QStringLiteral("Сохранить"), page);
    auto *cancel = button(QStringLiteral("Отмена"), page);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(page);
    l->addWidget(boxed(QStringLiteral("Группы пользователей"), m_groupGrid, page));
    l->addLayout(buttons);
    l->addWidget(boxed(QStringLiteral("Пользователи группы  "), m_groupUsers, page));
    m_pages->addTab(page, QStringLiteral("Группы"));

    connect(m_groupGrid, &QTableWidget::currentCellChanged, this, [this] { guarded([this] { fillGroupUsers(); }); });
    // Only the description and the administrators' mark can change: the groups are the database's roles.
    connect(save, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // Only values that differ from m_groups are written, so an unchanged group causes no
            // update. A cell without an item reads as an empty text or as unchecked.
            for (int r = 0; r < m_groups.size() && r < m_groupGrid->rowCount(); ++r) {
                const TSecGroup &g = m_groups[r];
                const QString text = m_groupGrid->item(r, 1) ? m_groupGrid->item(r, 1)->text() : QString();
                const bool admin = m_groupGrid->item(r, 2) && m_groupGrid->item(r, 2)->checkState() == Qt::Checked;
                if (text != g.description)
                    m_dm->SetGroupDescription(g.id, text);
                if (admin != g.admin)
                    m_dm->SetGroupAdmin(g.id, admin);
            }
            fillGroups();
        });
    });
    connect(cancel, &QPushButton::clicked, this, [this] { guarded([this] { fillGroups(); }); });
}

void TFormSec::buildFunctionsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheetSec"));
    m_functionGrid = grid(page, {QString(), QStringLiteral("Описание")});
    m_functionGrid->horizontalHeader()->resizeSection(0, 30);
    m_denyGrid = grid(page, {QStringLiteral("Группа")});
    m_denyCaption = new QLabel(QStringLiteral(" Группы НЕ имеющие доступа к функции "), page);
    m_denyGroup = new QComboBox(page);
    auto *down = button(QStringLiteral("На уровень вниз"), page);
    auto *up = button(QStringLiteral("На уровень вверх"), page);
    auto *home = button(QStringLiteral("К пунктам главного меню"), page);
    auto *cancel = button(QStringLiteral("Отмена"), page);
    auto *save = button(QStringLiteral("Сохранить"), page);
    auto *del = button(QStringLiteral("Удалить"), page);
    auto *add = button(QStringLiteral("Добавить"), page);
    auto *nav = new QHBoxLayout;
    nav->addWidget(down);
    nav->addWidget(up);
    nav->addWidget(home);
    nav->addStretch();
    nav->addWidget(m_fullSec);
    auto *edit = new QHBoxLayout;
    edit->addWidget(m_denyGroup, 1);
    edit->addWidget(cancel);
    edit->addWidget(save);
    edit->addWidget(del);
    edit->addWidget(add);
    auto *l = new QVBoxLayout(page);
    l->addWidget(boxed(QStringLiteral("Функции программы "), m_functionGrid, page));
    l->addLayout(nav);
    l->addWidget(m_denyCaption);
    l->addWidget(m_denyGrid);
    l->addLayout(edit);
    m_pages->addTab(page, QStringLiteral("Доступ к функциям"));

    connect(down, &QPushButton::clicked, this, &TFormSec::LevelDown);
    connect(up, &QPushButton::clicked, this, &TFormSec::LevelUp);
    connect(home, &QPushButton::clicked, this, &TFormSec::LevelHome);
    connect(m_functionGrid, &QTableWidget::cellDoubleClicked, this, [this] { LevelDown(); });
    connect(m_functionGrid, &QTableWidget::currentCellChanged, this, [this] { guarded([this] { fillDenies(); }); });
    // Shows the group of the selected denial in the combo box, as the starting point for Save.
    // Indexes of m_denyGroup and m_groups agree because fillGroups fills the box in list order; a
    // group not in the list leaves the box as it is.
    connect(m_denyGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_denies.size())
            for (int i = 0; i < m_groups.size(); ++i)
                if (m_groups[i].id == m_denies[row].groupId)
                    m_denyGroup->setCurrentIndex(i);
    });
    // -1 stands for no choice. The callers test for > 0, so an id of 0 is not accepted either.
    const auto chosenGroup = [this]() -> int {
        const int i = m_denyGroup->currentIndex();
        return i >= 0 && i < m_groups.size() ? m_groups[i].id : -1;
    };
    connect(add, &QPushButton::clicked, this, [this, chosenGroup] {
        guarded([&] {
            const QString code = selectedFunction();
            if (!code.isEmpty() && chosenGroup() > 0)
                m_dm->AddDeny(code, chosenGroup(), m_fullSec->isChecked());
            fillDenies();
        });
    });
    connect(save, &QPushButton::clicked, this, [this, chosenGroup] {
        guarded([&] {
            const int r = m_denyGrid->currentRow();
            // A denial is replaced only when another group was chosen; choosing the same one
            // writes nothing and just rereads the list.
            if (r >= 0 && r < m_denies.size() && chosenGroup() > 0 && chosenGroup() != m_denies[r].groupId)
                m_dm->ReplaceDenyGroup(m_denies[r].id, chosenGroup(), m_fullSec->isChecked());
            fillDenies();
        });
    });
    connect(cancel, &QPushButton::clicked, this, [this] { guarded([this] { fillDenies(); }); });
    connect(del, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const int r = m_denyGrid->currentRow();
            if (r < 0 || r >= m_denies.size() || !confirm(this, QStringLiteral("Удалить Группу НЕ имеющую доступ ?")))
                return;
            m_dm->DeleteDeny(m_denies[r].id, m_fullSec->isChecked());
            fillDenies();
        });
    });
}

void TFormSec::buildWarehousesPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheetScl"));
    m_userGrid = grid(page, {QStringLiteral("Пользователь"), QStringLiteral("Входное имя")});
    m_offeredGrid = grid(page, {QStringLiteral("Ном "), QStringLiteral("Название склада")});
    m_userWarehouseGrid = grid(page, {QStringLiteral("Название склада"), QStringLiteral("Приоритет")});
    m_warehouseCaption = new QLabel(QStringLiteral("Список складов  и склады доступные пользователю "), page);
    auto *add = button(QStringLiteral("Добавить склад"), page);
    auto *remove = button(QStringLiteral("Убрать склад"), page);
    auto *addAll = button(QStringLiteral(">>"), page);
    addAll->setToolTip(QStringLiteral("Добавить все склады"));
    auto *removeAll = button(QStringLiteral("<<"), page);
    removeAll->setToolTip(QStringLiteral("Убрать все склады"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(addAll);
    buttons->addWidget(removeAll);
    buttons->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_offeredGrid);
    lists->addLayout(buttons);
    lists->addWidget(m_userWarehouseGrid);
    auto *l = new QVBoxLayout(page);
    l->addWidget(boxed(QStringLiteral("Список пользователей"), m_userGrid, page));
    l->addWidget(m_warehouseCaption);
    l->addLayout(lists);
    m_pages->addTab(page, QStringLiteral("Доступ к складам"));

    connect(m_userGrid, &QTableWidget::currentCellChanged, this, [this] { guarded([this] { fillWarehouses(); }); });
    connect(add, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The row number indexes m_dm->OfferedWarehouses(), whose order the grid has followed
            // since the last fillWarehouses. If that list were refreshed in m_dm without refilling
            // the grid, the wrong warehouse could be added.
            const int r = m_offeredGrid->currentRow();
            if (selectedUser() > 0 && r >= 0 && r < m_dm->OfferedWarehouses().size())
                m_dm->AddUserWarehouse(selectedUser(), m_dm->OfferedWarehouses().at(r).warehouseId);
            fillWarehouses();
        });
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const int r = m_userWarehouseGrid->currentRow();
            // Removal goes by the rowId of the user's entry, not by the warehouse id that adding
            // uses.
            if (r >= 0 && r < m_userWarehouses.size())
                m_dm->RemoveUserWarehouse(m_userWarehouses.at(r).rowId);
            fillWarehouses();
        });
    });
    connect(addAll, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (selectedUser() > 0)
                m_dm->AddAllWarehouses(selectedUser());
            fillWarehouses();
        });
    });
    connect(removeAll, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (selectedUser() > 0)
                m_dm->RemoveAllWarehouses(selectedUser());
            fillWarehouses();
        });
    });
}

void TFormSec::buildResultPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheetResult"));
    m_resultGrid = grid(page, {QStringLiteral("Пользователи"), QStringLiteral("Входное имя"), QStringLiteral("НЕ доступные функции склада"),
                               QStringLiteral("Полный путь")});
    m_resultGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *l = new QVBoxLayout(page);
    l->addWidget(m_resultGrid);
    m_pages->addTab(page, QStringLiteral("Просмотр настройки"));

    connect(m_resultGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        QAction *byUser = menu.addAction(QStringLiteral("Пользователь"));
        byUser->setCheckable(true);
        byUser->setChecked(!m_userFilter.isEmpty());
        QAction *byFunction = menu.addAction(QStringLiteral("Настройка"));
        byFunction->setCheckable(true);
        byFunction->setChecked(!m_functionFilter.isEmpty());
        QAction *chosen = menu.exec(m_resultGrid->viewport()->mapToGlobal(at));
        if (!chosen)
            return;
        guarded([&] {
            const bool user = chosen == byUser;
            QString &filter = user ? m_userFilter : m_functionFilter;
            const QString what = user ? QStringLiteral("пользователь") : QStringLiteral("запрет");
            // Both filters are lifted while the values are gathered. Otherwise the list would
            // offer only values that pass the present filter, and the user could not switch
            // straight from one to another.
            m_dm->SetResultFilters(QString(), QString());
            QStringList values;
            for (const TSecResultRow &r : m_dm->Result()) {
                const QString v = user ? r.userName : r.functionName;
                if (!values.contains(v))
                    values << v;
            }
            values.sort();
            QString value = filter;
            bool apply = true;
            // When the question returns false, the filter stays as it was. When it returns true,
            // apply decides between storing the value and removing the filter.
            if (AskComboFilterValue(QStringLiteral("Отбор по полю '%1' ").arg(what), QStringLiteral("Введите значение поля '%1' ").arg(what),
                                    value, apply, values))
                filter = apply ? value : QString();
            // Needed even when the filter did not change, because m_dm still has both filters
            // lifted and fillResult sets them again.
            fillResult();
        });
    });
}

void TFormSec::buildCopyPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheetCopyNastr"));
    m_sourceGroups = grid(page, {QStringLiteral("Код группы источника"), QStringLiteral("Название группы источника")});
    m_sourceDenies = grid(page, {QStringLiteral("Название функции")});
    m_destGroups = grid(page, {QStringLiteral("Код группы приемника"), QStringLiteral("Название группы приемника")});
    m_destDenies = grid(page, {QStringLiteral("Название функции")});
    m_deleteOld = new QCheckBox(QStringLiteral("Удалять у группы приемника ранее  существующие ограничения"), page);
    auto *copy = button(QStringLiteral("Копировать"), page);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(m_sourceGroups);
    left->addWidget(m_sourceDenies);
    auto *right = new QVBoxLayout;
    right->addWidget(m_destGroups);
    right->addWidget(m_destDenies);
    lists->addLayout(left);
    lists->addLayout(right);
    auto *l = new QVBoxLayout(page);
    l->addLayout(lists);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_deleteOld);
    bottom->addStretch();
    bottom->addWidget(copy);
    l->addLayout(bottom);
    m_pages->addTab(page, QStringLiteral("Копирование настроек"));

    // Shared by both group lists and the Copy button. denyRows looks the names up in m_functions,
    // which must hold the list from Functions() here and not one level from FunctionsAt();
    // fillCopyLists loads it when the page opens.
    const auto refreshDenies = [this] {
        guarded([this] {
            const TSecGroup *s = selectedGroup(m_sourceGroups);
            const TSecGroup *d = selectedGroup(m_destGroups);
            fill(m_sourceDenies, s ? denyRows(m_dm->DeniesOfGroup(s->id), m_groups, m_functions, true) : QList<QStringList>());
            fill(m_destDenies, d ? denyRows(m_dm->DeniesOfGroup(d->id), m_groups, m_functions, true) : QList<QStringList>());
        });
    };
    connect(m_sourceGroups, &QTableWidget::currentCellChanged, this, refreshDenies);
    connect(m_destGroups, &QTableWidget::currentCellChanged, this, refreshDenies);
    connect(copy, &QPushButton::clicked, this, [this, refreshDenies] {
        guarded([this] {
            const TSecGroup *s = selectedGroup(m_sourceGroups);
            const TSecGroup *d = selectedGroup(m_destGroups);
            if (s && d)
                m_dm->CopyGroup(s->id, d->id, m_deleteOld->isChecked());
        });
        // Stands outside guarded so that both lists are reread even when the copying failed.
        refreshDenies();
    });
}

void TFormSec::buildTreePages()
{
    const auto treeWidget = [this](QWidget *page, const QString &name) {
        auto *tree = new QTreeWidget(page);
        tree->setObjectName(name);
        tree->setHeaderHidden(true);
        // Sorting is on while fillTree inserts, so a node may land at any position among its
        // siblings. fillTree therefore finds parents by pointer, not by index.
        tree->setSortingEnabled(true);
        tree->sortByColumn(0, Qt::AscendingOrder);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        return tree;
    };
    auto *rolePage = new QWidget(m_pages);
    rolePage->setObjectName(QStringLiteral("TabSheetGroup"));
    m_roleGrid = grid(rolePage, {QStringLiteral("Код группы"), QStringLiteral("Название группы")});
    m_roleUsers = grid(rolePage, {QStringLiteral("Название пользователей")});
    m_roleTree = treeWidget(rolePage, QStringLiteral("TreeViewRasr"));
    auto *roleLeft = new QVBoxLayout;
    roleLeft->addWidget(m_roleGrid);
    roleLeft->addWidget(m_roleUsers);
    auto *roleLayout = new QHBoxLayout(rolePage);
    roleLayout->addLayout(roleLeft, 1);
    roleLayout->addWidget(m_roleTree, 2);
    m_pages->addTab(rolePage, QStringLiteral("Группы"));

    auto *userPage = new QWidget(m_pages);
    userPage->setObjectName(QStringLiteral("TabSheetUser"));
    m_treeUsers = grid(userPage, {QStringLiteral("Имя пользователя")});
    m_treeUserRoles = grid(userPage, {QStringLiteral("Группы")});
    m_userTree = treeWidget(userPage, QStringLiteral("TrViewDostUser"));
    auto *userLeft = new QVBoxLayout;
    userLeft->addWidget(m_treeUsers);
    userLeft->addWidget(m_treeUserRoles);
    auto *userLayout = new QHBoxLayout(userPage);
    userLayout->addLayout(userLeft, 1);
    userLayout->addWidget(m_userTree, 2);
    m_pages->addTab(userPage, QStringLiteral("Пользователи"));

    connect(m_roleGrid, &QTableWidget::currentCellChanged, this, [this] { guarded([this] { RefreshTrees(); }); });
    connect(m_treeUsers, &QTableWidget::currentCellChanged, this, [this] {
        guarded([this] {
            const int r = m_treeUsers->currentRow();
            QList<QStringList> rows;
            if (r >= 0 && r < m_users.size())
                for (const QString &role : m_dm->RolesOfUser(m_users[r].userName))
                    rows.append({role});
            // fill emits nothing, so the handler of m_treeUserRoles does not run for the newly
            // current role; the RefreshTrees call that follows draws that role's rights.
            fill(m_treeUserRoles, rows);
            RefreshTrees();
        });
    });
    connect(m_treeUserRoles, &QTableWidget::currentCellChanged, this, [this] { guarded([this] { RefreshTrees(); }); });

    // Both trees get the same menu, but the user tree only shows rights: changing access is
    // enabled in the role tree alone, because a denial belongs to a group.
    for (QTreeWidget *tree : {m_roleTree, m_userTree})
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &at) {
            QTreeWidgetItem *node = tree->itemAt(at);
            QMenu menu;
            QAction *toggle = menu.addAction(QStringLiteral("Разрешить/Запретить доступ"));
            QAction *refresh = menu.addAction(QStringLiteral("Обновить доступ"));
            QAction *full = menu.addAction(QStringLiteral("Недоступность для всех дочерних пунктов"));
            full->setCheckable(true);
            full->setChecked(m_fullSec->isChecked());
            const bool rootNode = node && node->data(0, Qt::UserRole).toString() == RootCode;
            const bool deniedNode = node && node->data(0, Qt::UserRole + 1).toInt() == ImageDenied;
            // A function under a denied parent cannot be switched on its own; the parent has to be
            // allowed first.
            const bool parentDenied = node && node->parent() && node->parent()->data(0, Qt::UserRole + 1).toInt() == ImageDenied;
            toggle->setEnabled(tree == m_roleTree && node && !parentDenied);
            if (node && !rootNode)
                toggle->setText((deniedNode ? QStringLiteral("Разрешить доступ к \"%1\" ") : QStringLiteral("Запретить доступ к \"%1\" ")).arg(node->text(0)));
            else if (rootNode)
                toggle->setText(deniedNode ? QStringLiteral("Разрешить") : QStringLiteral("Запретить"));
            QAction *chosen = menu.exec(tree->viewport()->mapToGlobal(at));
            if (chosen == full)
                m_fullSec->setChecked(full->isChecked());
            else if (chosen == refresh)
                guarded([this] { RefreshTrees(); });
            else if (chosen == toggle)
                guarded([&] {
                    // Raised only to be shown, since guarded turns it into a message. The root has
                    // no function code that could be allowed or denied.
                    if (rootNode)
                        throw mrl::Error(QStringLiteral("Выберите конкретную функцию!!!"));
                    const TSecGroup *g = selectedGroup(m_roleGrid);
                    if (!g || !confirm(this, QStringLiteral("Вы хотите изменить доступ к функции -%1").arg(node->text(0))))
                        return;
                    const QString code = node->data(0, Qt::UserRole).toString();
                    // The direction is decided by asking m_dm about this group and function, not
                    // by the node's icon, which dates from the last filling of the tree.
                    if (m_dm->IsDenied(code, g->id))
                        m_dm->AllowFunction(code, g->id, m_fullSec->isChecked());
                    else
                        m_dm->AddDeny(code, g->id, m_fullSec->isChecked());
                    // Must stay the last step: it clears the tree, and node is deleted with it.
                    RefreshTrees();
                });
        });
}

// Fills the page being opened, so each visit shows freshly read data; before Prepare it does
// nothing. The pages share their lists, and m_functions changes its meaning: one level on the
// functions page, the full list on the copy and tree pages. Refilling on entry is what makes the
// lists fit the page.
void TFormSec::pageChanged(int index)
{
    if (!m_dm)
        return;
    m_btnSave->setVisible(index == PageGroups);
    m_btnDel1->setVisible(index == PageResult);
    guarded([&] {
        switch (index) {
        case PageGroups: fillGroups(); break;
        // Groups come first: fillFunctions ends in fillDenies, which takes the group names from
        // m_groups.
        case PageFunctions: fillGroups(); fillFunctions(); break;
        case PageWarehouses: fillUsers(); break;
        case PageResult:
            m_userFilter.clear();
            m_functionFilter.clear();
            fillResult();
            break;
        case PageCopy: fillCopyLists(); break;
        default: fillCopyLists(); RefreshTrees(); break;
        }
    });
}

// --- filling ----------------------------------------------------------------------

void TFormSec::fillGroups()
{
    m_dm->Synchronise();
    m_groups = m_dm->Groups();
    fill(m_groupGrid, groupRows(m_groups));
    {
        const QSignalBlocker block(m_groupGrid);
        for (int r = 0; r < m_groups.size(); ++r) {
            // item(r, 0) cannot be null here, because fill has just created the first two cells of
            // every group's row.
            m_groupGrid->item(r, 0)->setFlags(m_groupGrid->item(r, 0)->flags() & ~Qt::ItemIsEditable);
            auto *admin = new QTableWidgetItem;
            admin->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            admin->setCheckState(m_groups[r].admin ? Qt::Checked : Qt::Unchecked);
            m_groupGrid->setItem(r, 2, admin);
        }
    }
    // Rebuilt in the order of m_groups, because the functions page uses the combo index as an
    // index into that list.
    m_denyGroup->clear();
    for (const TSecGroup &g : std::as_const(m_groups))
        m_denyGroup->addItem(g.fullName());
    fillGroupUsers();
}

void TFormSec::fillGroupUsers()
{
    QList<QStringList> rows;
    if (const TSecGroup *g = selectedGroup(m_groupGrid))
        for (const QString &u : m_dm->UsersOfGroup(g->code))
            rows.append({u, u});
    fill(m_groupUsers, rows);
}

// Opens the children of the selected function. The leaf flag marks a function that can be opened,
// the same one that gets a "+" in fillFunctions; without it nothing happens.
void TFormSec::LevelDown()
{
    const QString code = selectedFunction();
    for (const TSecFunction &f : std::as_const(m_functions))
        if (f.code == code && f.leaf) {
            m_level = code;
            guarded([this] { fillFunctions(); });
            // The loop must end here: fillFunctions has replaced m_functions, and f and the loop's
            // iterators refer to the old list.
            return;
        }
}

void TFormSec::LevelUp()
{
    // An empty m_level is the top, with nothing above it. Otherwise the level moves to the parent
    // of the function whose children are shown.
    if (m_level.isEmpty())
        return;
    m_level = m_dm->ParentOf(m_level);
    guarded([this] { fillFunctions(); });
}

void TFormSec::LevelHome()
{
    m_level.clear();
    guarded([this] { fillFunctions(); });
}

void TFormSec::fillFunctions()
{
    m_functions = m_dm->FunctionsAt(m_level);
    QList<QStringList> rows;
    for (const TSecFunction &f : std::as_const(m_functions))
        rows.append({f.leaf ? QStringLiteral("+") : QString(), f.name});
    // Clears the position first, since fill would keep the row number of the previous level:
    // coming from row 5, a long enough new level would open on row 5 too. After the reset fill
    // selects row 0.
    m_functionGrid->setCurrentCell(-1, -1);
    fill(m_functionGrid, rows);
    if (!rows.isEmpty())
        m_functionGrid->setCurrentCell(0, 1);
    fillDenies();
}

QString TFormSec::selectedFunction() const
{
    const int r = m_functionGrid->currentRow();
    return r >= 0 && r < m_functions.size() ? m_functions[r].code : QString();
}

// Shows the groups denied the current function. With no function selected m_dm is not asked: the
// list is emptied and the caption names no function.
void TFormSec::fillDenies()
{
    const QString code = selectedFunction();
    m_denies = code.isEmpty() ? QList<TSecDeny>() : m_dm->DeniesOfFunction(code);
    QString name;
    for (const TSecFunction &f : std::as_const(m_functions))
        if (f.code == code)
            name = f.name;
    m_denyCaption->setText(QStringLiteral(" Группы НЕ имеющие доступа к функции ") + name);
    fill(m_denyGrid, denyRows(m_denies, m_groups, m_functions, false));
}

void TFormSec::fillUsers()
{
    m_users = m_dm->Users();
    QList<QStringList> rows;
    for (const TSecUser &u : std::as_const(m_users))
        rows.append({u.userName, u.loginName});
    fill(m_userGrid, rows);
    fillWarehouses();
}

int TFormSec::selectedUser() const
{
    const int r = m_userGrid->currentRow();
    return r >= 0 && r < m_users.size() ? m_users[r].id : -1;
}

void TFormSec::fillWarehouses()
{
    const int user = selectedUser();
    const int r = m_userGrid->currentRow();
    m_warehouseCaption->setText(QStringLiteral("Список складов  и склады доступные пользователю  -")
                                + (r >= 0 && r < m_users.size() ? m_users[r].userName : QString()));
    // Has to run before OfferedWarehouses() is read, so that the offer belongs to this user. It is
    // called with -1 when nobody is selected; the user's own list is then left empty without being
    // queried.
    m_dm->RefreshUserWarehouses(user, false);
    QList<QStringList> offered;
    for (const TSecWarehouse &w : m_dm->OfferedWarehouses())
        offered.append({QString::number(w.warehouseId), w.name});
    fill(m_offeredGrid, offered);
    m_userWarehouses = user > 0 ? m_dm->UserWarehouses(user) : QList<TSecWarehouse>();
    QList<QStringList> own;
    for (const TSecWarehouse &w : std::as_const(m_userWarehouses))
        own.append({w.name, QString::number(w.priority)});
    fill(m_userWarehouseGrid, own);
}

void TFormSec::fillResult()
{
    m_dm->SetResultFilters(m_userFilter, m_functionFilter);
    m_result = m_dm->Result();
    QList<QStringList> rows;
    for (const TSecResultRow &r : std::as_const(m_result))
        rows.append({r.userName, r.loginName, r.functionName, r.fullPath});
    fill(m_resultGrid, rows);
}

// Serves the copy page and both tree pages, whose grids index the same m_groups and m_users.
// Unlike fillGroups it reads the groups without calling Synchronise.
void TFormSec::fillCopyLists()
{
    m_groups = m_dm->Groups();
    m_functions = m_dm->Functions();
    fill(m_sourceGroups, groupRows(m_groups));
    fill(m_destGroups, groupRows(m_groups));
    fill(m_roleGrid, groupRows(m_groups));
    m_users = m_dm->Users();
    QList<QStringList> users;
    for (const TSecUser &u : std::as_const(m_users))
        users.append({u.userName});
    fill(m_treeUsers, users);
    // m_functions no longer holds a single level, so the functions page starts again from the top
    // at its next opening.
    m_level.clear();
}

// Works for any grid filled from m_groups, as the row number is the index, and gives null when no
// row is selected. The pointer leads into m_groups and becomes invalid when fillGroups or
// fillCopyLists reassigns the list, so it must not be kept across a refill.
const TSecGroup *TFormSec::selectedGroup(QTableWidget *table) const
{
    const int r = table->currentRow();
    return r >= 0 && r < m_groups.size() ? &m_groups[r] : nullptr;
}

// Redraws both trees: the role tree from the selected group, the user tree from the one role
// selected in the user's list. The denials of several roles of a user are not combined.
void TFormSec::RefreshTrees()
{
    const QList<TSecFunction> all = m_dm->Functions();
    const TSecGroup *role = selectedGroup(m_roleGrid);
    QList<QStringList> users;
    if (role)
        for (const QString &u : m_dm->UsersOfGroup(role->code))
            users.append({u});
    fill(m_roleUsers, users);
    // Assigned before the trees are filled, because fillTree reads the functions from the member.
    m_functions = all;
    fillTree(m_roleTree, role ? m_dm->DeniedCodes(role->id) : QStringList());

    QStringList userDenied;
    const int rr = m_treeUserRoles->currentRow();
    // The role is known only by its name in the grid, so the group is found by comparing its code
    // with the cell's text. Without a match userDenied stays empty and the tree is drawn with no
    // denials.
    if (rr >= 0 && m_treeUserRoles->item(rr, 0))
        for (const TSecGroup &g : std::as_const(m_groups))
            if (g.code == m_treeUserRoles->item(rr, 0)->text())
                userDenied = m_dm->DeniedCodes(g.id);
    fillTree(m_userTree, userDenied);
}

// Rebuilds a tree from m_functions and the denied codes, storing in each node the code and image
// number that the context menu reads back. The old nodes are deleted, so no pointer to one may be
// kept across this call.
void TFormSec::fillTree(QTreeWidget *tree, const QStringList &denied)
{
    const QHash<QString, int> images = ComputeRightsImages(m_functions, denied);
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {QStringLiteral("Все права на функции")});
    root->setData(0, Qt::UserRole, RootCode);
    root->setData(0, Qt::UserRole + 1, int(ImageAllowed));
    root->setIcon(0, imageOf(ImageAllowed));
    QHash<QString, QTreeWidgetItem *> nodes;
    // Functions with an empty parent find the root under this key. The other keys are upper-cased
    // codes, so a child finds its parent whatever the letter case.
    nodes.insert(QString(), root);
    // Parents before children, whatever the order of the rows.
    QList<TSecFunction> pending = m_functions;
    // Each pass adds the functions whose parent is already in the tree. With the rows B (parent A)
    // and A (no parent), the first pass skips B and adds A, and the second adds B. A pass that
    // adds nothing ends the loop, so functions whose parent is missing, or that are each other's
    // parents, are left out instead of keeping it running forever.
    for (bool progress = true; progress && !pending.isEmpty();) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            QTreeWidgetItem *parent = nodes.value(it->parent.toUpper());
            if (!parent) {
                ++it;
                continue;
            }
            auto *node = new QTreeWidgetItem(parent, {it->name});
            const int image = images.value(it->code, ImageAllowed);
            node->setData(0, Qt::UserRole, it->code);
            node->setData(0, Qt::UserRole + 1, image);
            node->setIcon(0, imageOf(image));
            nodes.insert(it->code.toUpper(), node);
            // erase returns the element after the removed one, so the iterator is advanced by hand
            // only in the branch that skips.
            it = pending.erase(it);
            progress = true;
        }
    }
    root->setExpanded(true);
}

} // namespace tvrx
