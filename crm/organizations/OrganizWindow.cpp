#include "crm/organizations/OrganizWindow.h"

#include "crm/organizations/LevelColorsDialog.h"
#include "crm/organizations/OrganizCard.h"
#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/model/OrganizPages.h"
#include "crm/organizations/model/OrganizPageStorage.h"

#include "crm/shell/model/CrmFilterText.h"
#include "server/partners/PartnerProcedures.h"

#include "client/ChangeRecord.h"
#include "client/CustomerGroups.h"
#include "client/IniStorage.h"
#include "client/PendingChanges.h"
#include "clientui/EditGroups.h"
#include "clientui/ExcelExport.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "clientui/UnLinksOrganiz.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <list>

namespace crm {

namespace {

const QString kSection = QStringLiteral("TfOrganiz");

// The options of the menu "Настройка" the cards read, stored under their keys.
const struct {
    const char *key;
    const char *caption;
} kCardOptions[] = {
    {"nUnLinkOrg", "При прикреплении организации к группе, откреплять ее от старой группы"},
    {"nShowBookmarkMes", "При сохранении организации напоминать о закладке"},
    {"nInsertOrg", "При создании орг. добавлять текущего сотрудника в менеджеры организации (куратором)"},
    {"NOrganizEditMini", "Открывать упрощенную форму редактирования Организации"},
    {"nNameAsMax", "Автоматическая генерация краткого имени как максимального номера"},
    {"nAssignLabel", "Имена полей при вводе в соответствии с настройкой имен в таблице"},
};

// The register's columns shown at first, with their titles; the other
// fields are there for the filters, the pages and the column chooser.
const struct {
    const char *field;
    const char *label;
    int width;
} kShownColumns[] = {
    {"N_USER", "Кратко", 8},        {"NAME_USER", "Имя орг.", 30},      {"TEL1_USER", "Телефон 1", 14},
    {"TEL2_USER", "Телефон 2", 14}, {"FAX_USER", "Факс", 14},           {"KNTRS_USER", "Контр.срок", 12},
    {"KREDIT", "Кредит", 10},       {"DOLG", "Долг", 10},               {"REGIS_USER", "Рег. номер", 10},
    {"PRIMECH", "Примечание", 20},  {"KPP", "КПП", 12},                 {"FOLDERS", "Папки", 20},
    {"INFORM_SHORT", "Доп. информ.", 20}, {"days", "Дней с посл. конт.", 8},
};

// A passed control date white on red (purple in the current cell); the rows
// of an importance 0..3 in its colours while the option is on.
class TOrganizDelegate : public QStyledItemDelegate {
public:
    TOrganizDelegate(mrl::ui::DataGrid *grid, const bool &levelShow, const TLevelColors &colors)
        : QStyledItemDelegate(grid), m_grid(grid), m_levelShow(levelShow), m_colors(colors) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        mrl::data::DataSet *ds = m_grid->dataSet();
        const mrl::data::Field *field = m_grid->fieldAt(index.column());
        if (!ds || !field)
            return;
        const bool current = index == m_grid->currentIndex();
        if (field->name().compare(QLatin1String("KNTRS_USER"), Qt::CaseInsensitive) == 0) {
            const QVariant v = ds->rowValue(index.row(), field->slot());
            if (!v.isNull() && v.toDateTime().isValid() && v.toDateTime() < QDateTime::currentDateTime()) {
                option->backgroundBrush = current ? QColor(128, 0, 128) : QColor(Qt::red);
                option->palette.setColor(QPalette::Text, Qt::white);
                option->palette.setColor(QPalette::HighlightedText, Qt::white);
            }
            return;
        }
        if (!m_levelShow || current)
            return;
        const mrl::data::Field *level = ds->findField(QStringLiteral("PI_LEVEL"));
        const QVariant v = level ? ds->rowValue(index.row(), level->slot()) : QVariant();
        bool ok = false;
        const int n = v.toInt(&ok);
        if (v.isNull() || !ok || n < 0 || n > 3)
            return;
        option->backgroundBrush = m_colors.back[n];
        option->palette.setColor(QPalette::Text, m_colors.font[n]);
    }

private:
    mrl::ui::DataGrid *m_grid;
    const bool &m_levelShow;
    const TLevelColors &m_colors;
};

QTreeWidgetItem *groupItem(const QString &text, int id)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, Qt::UserRole, id);
    return item;
}

} // namespace

TfOrganiz::TfOrganiz(TCrmSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_register(session.Db()), m_rows(m_register.Rows())
{
    setObjectName(QStringLiteral("fOrganiz"));
    setWindowTitle(QStringLiteral("Организации"));
    for (const QString &name : OrganizFilterNames())
        m_filters.Add(session.Otbors().Shared(name.toLatin1().constData()));
    buildWidgets();
    loadOptions();
    if (Option(kAssignLabelOption))
        assignLabels();
    BuildGroupTree();
    m_filterHandler = m_filters.AddChangeHandler([this](int stage, tvrx::TVarList &) {
        if (stage == 1)
            RebuildRegister();
    });
    // A change noticed before the window opened is no reason to rebuild again.
    double low = 0, high = 0;
    quint32 flags = 0;
    tvrx::TakePendingChange(tvrx::kChangeCounterparties, 0, low, high, flags);
    RebuildRegister();
}

TfOrganiz::~TfOrganiz()
{
    m_filters.RemoveChangeHandler(m_filterHandler);
    try {
        saveOptions();
    } catch (const std::exception &) {
        // The options are a convenience; closing goes on.
    }
}

namespace {

struct RegisteredPage {
    QString caption;
    TOrganizPageNo number;
    TfOrganiz::TPageMaker make;
};

std::list<RegisteredPage> &organizPages()
{
    static std::list<RegisteredPage> pages;
    return pages;
}

} // namespace

void TfOrganiz::RegisterPage(const QString &caption, TOrganizPageNo number, TPageMaker make)
{
    organizPages().push_back({caption, number, std::move(make)});
}

void TfOrganiz::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tb1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar);
    // "Правка" and "Настройка" drop down their items.
    const auto dropDown = [&](const QString &caption) {
        auto *menu = new QMenu(caption, this);
        auto *button = new QToolButton(toolbar);
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        toolbar->addWidget(button);
        return menu;
    };
    QMenu *edit = dropDown(QStringLiteral("Правка"));
    QAction *add = edit->addAction(QStringLiteral("Новая организация"), this, [this] { NewOrganiz(); });
    add->setShortcut(Qt::Key_Insert);
    add->setEnabled(m_session.Rights().HasRight(2));
    QAction *correct = edit->addAction(QStringLiteral("Коррекция"), this, [this] { EditCurrent(); });
    correct->setShortcut(Qt::Key_F4);
    edit->addAction(QStringLiteral("Копировать в новую  ..."), this, [this] { CopyCurrent(); })->setEnabled(m_session.Rights().HasRight(2));
    QAction *del = edit->addAction(QStringLiteral("Удаление организации"), this, [this] { DeleteCurrent(); });
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    edit->addAction(QStringLiteral("Изменить краткое имя организации ..."), this, [this] { RenameCurrent(); })
        ->setEnabled(m_session.Rights().HasRight(17));
    edit->addAction(QStringLiteral("Ответственные лица ..."), this, [this] { ShowResponsiblePersons(); });
    addActions(edit->actions());
    QAction *refresh = toolbar->addAction(QStringLiteral("Обновить"), this, [this] { RebuildRegister(); });
    refresh->setShortcut(Qt::Key_F5);
    toolbar->addAction(QStringLiteral("Снять отборы"), this, [this] { ResetFilters(); });
    QAction *excel = toolbar->addAction(QStringLiteral("Передать список организаций в Excel"), this,
                                        [this] { ExportToExcel(); });
    excel->setObjectName(QStringLiteral("ExportToExcel"));
    excel->setEnabled(m_session.Rights().HasRight(43));
    QMenu *setup = dropDown(QStringLiteral("Настройка"));
    QAction *sub = setup->addAction(QStringLiteral("Показывать организации для выбранной группы, включая её подгруппы"));
    sub->setObjectName(QStringLiteral("nShowSubGroups"));
    sub->setCheckable(true);
    connect(sub, &QAction::toggled, this, [this](bool on) { SetShowSubGroups(on); });
    QAction *level = setup->addAction(QStringLiteral("Красить партнёров в зависимости от важности"));
    level->setObjectName(QStringLiteral("nLevelShow"));
    level->setCheckable(true);
    connect(level, &QAction::toggled, this, [this](bool on) {
        m_levelShow = on;
        m_grid->viewport()->update();
    });
    QMenu *schemes = setup->addMenu(QStringLiteral("Схема раскраски"));
    for (const TLevelScheme &scheme : LevelSchemes())
        schemes->addAction(QString::fromUtf8(scheme.name), this, [this, colors = scheme.colors] { SetLevelColors(colors); });
    schemes->addAction(QStringLiteral("Последняя настройка"), this, [this] {
        TLevelColors colors = m_levelColors;
        ReadLevelColors(m_session.Store(), QStringLiteral("ucl"), colors);
        SetLevelColors(colors);
    });
    schemes->addAction(QStringLiteral("Настроить ..."), this, [this] {
        TLevelColors colors = m_levelColors;
        if (SetupLevelColors(colors, m_session.Store(), this))
            SetLevelColors(colors);
    });
    setup->addAction(QStringLiteral("Настройка групп ..."), this, [this] { EditGroups(); })->setObjectName(QStringLiteral("nEditGroups"));
    for (const auto &o : kCardOptions) {
        QAction *a = setup->addAction(QString::fromUtf8(o.caption));
        a->setObjectName(QLatin1String(o.key));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, key = QString::fromLatin1(o.key)](bool on) { SetOption(key, on); });
    }
    toolbar->addAction(QStringLiteral("Выход"), this, [this] {
        // In the document area the frame around the window closes.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tcMain"));
    // The user's own pages follow the standard tabs, as stored when the window opens.
    m_tabList = OrganizWindowTabs(TOrganizPageStorage::Create(OrganizPagesKind(m_session.Store()), m_session.ClientDir(), m_session.Db()));
    for (const TOrganizTab &t : m_tabList)
        m_tabs->addTab(t.caption);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) { SetTab(i); });

    auto *split = new QSplitter(this);
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("tvGroups"));
    m_tree->setHeaderHidden(true);
    m_grid = new mrl::ui::DataGrid(split);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setItemDelegate(new TOrganizDelegate(m_grid, m_levelShow, m_levelColors));
    split->setStretchFactor(1, 4);
    auto *vertical = new QSplitter(Qt::Vertical, this);
    vertical->addWidget(split);
    m_pages = new QTabWidget(vertical);
    m_pages->setObjectName(QStringLiteral("pcDetail"));
    vertical->addWidget(m_pages);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);
    layout->addWidget(vertical, 1);
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { loadCurrentPage(); });
    connect(&m_rows, &mrl::data::DataSet::currentRowChanged, this, [this] { loadCurrentPage(); });
    addPages();
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            SelectGroup(item->data(0, Qt::UserRole).toInt());
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { EditCurrent(); });
    m_grid->viewport()->installEventFilter(this);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->viewport()->installEventFilter(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column); f && !f->isCalculated())
            SortByField(f->name());
    });

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("sb1"));
    bar->setSizeGripEnabled(false);
    for (QLabel *&panel : m_status) {
        panel = new QLabel(bar);
        bar->addWidget(panel, 1);
    }
    layout->addWidget(bar);
}

void TfOrganiz::addPages()
{
    // The window's own pages; the contact persons, history, planned
    // contacts and contracts pages are added the same way by their numbers.
    AddPage(new TOrganizInfoPage(m_session), QStringLiteral("Общие сведения"), TOrganizPageNo::General);
    AddPage(new TOrganizManagersPage(m_session), QStringLiteral("Менеджеры"), TOrganizPageNo::Managers);
    AddPage(new TOrganizPayersPage(m_session), QStringLiteral("Доп.плат.рекв."), TOrganizPageNo::PaymentDetails);
    if (m_session.Settings().GetTechnique())
        AddPage(new TOrganizMachineryPage(m_session), QStringLiteral("Техника"), TOrganizPageNo::Machinery);
    for (const RegisteredPage &p : organizPages())
        AddPage(p.make(m_session), p.caption, p.number);
}

void TfOrganiz::AddPage(TOrganizPage *page, const QString &caption, TOrganizPageNo number)
{
    page->setProperty("pageNo", int(number));
    int at = 0;
    while (at < m_pages->count() && m_pages->widget(at)->property("pageNo").toInt() < int(number))
        ++at;
    const QSignalBlocker quiet(m_pages);
    m_pages->insertTab(at, page, caption);
}

TOrganizPage *TfOrganiz::Page(TOrganizPageNo number) const
{
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->property("pageNo").toInt() == int(number))
            return qobject_cast<TOrganizPage *>(m_pages->widget(i));
    return nullptr;
}

bool TfOrganiz::ShowPage(TOrganizPageNo number)
{
    TOrganizPage *page = Page(number);
    if (!page)
        return false;
    m_pages->setCurrentWidget(page);
    loadCurrentPage();
    return true;
}

void TfOrganiz::loadCurrentPage(bool again)
{
    auto *page = qobject_cast<TOrganizPage *>(m_pages->currentWidget());
    if (!page)
        return;
    const QString code = currentCode();
    try {
        if (again || page->Code() != code || code.isEmpty())
            page->LoadFor(code);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

void TfOrganiz::loadOptions()
{
    const tvrx::TIniStorage ini(m_session.Store(), kSection);
    m_selection.sortField = OrganizSortField(ini.ReadString(QStringLiteral("SortField"), QStringLiteral("N_USER")));
    m_selection.descending = ini.ReadBool(QStringLiteral("bSort"), false);
    m_selection.withSubgroups = ini.ReadBool(QStringLiteral("nShowSubGroups"), false);
    m_levelShow = ini.ReadBool(QStringLiteral("nLevelShow"), false);
    ReadLevelColors(m_session.Store(), QStringLiteral("cl"), m_levelColors);
    for (const auto &o : kCardOptions)
        m_options.insert(QLatin1String(o.key), ini.ReadBool(QLatin1String(o.key), false));
    for (QAction *a : findChildren<QAction *>()) {
        const QSignalBlocker quiet(a);
        if (a->objectName() == QLatin1String("nShowSubGroups"))
            a->setChecked(m_selection.withSubgroups);
        else if (a->objectName() == QLatin1String("nLevelShow"))
            a->setChecked(m_levelShow);
        else if (m_options.contains(a->objectName()))
            a->setChecked(m_options.value(a->objectName()));
    }
    // The detail page shown last, while the window still has it.
    if (const int page = ini.ReadInteger(QStringLiteral("DInd"), 0); page >= 0 && page < m_pages->count()) {
        const QSignalBlocker still(m_pages);
        m_pages->setCurrentIndex(page);
    }
    const int tab = ini.ReadInteger(QStringLiteral("TInd"), 0);
    const QSignalBlocker quiet(m_tabs);
    if (tab >= 0 && tab < m_tabs->count()) {
        m_tabs->setCurrentIndex(tab);
        auto *var = m_session.Otbors().As<TVarStringCompare>("OrgMORG");
        const QSignalBlocker held(this);
        m_filters.BeginUpdate();
        if (tab == 0) {
            var->SetActive(false);
        } else {
            var->SetValue(m_tabList.at(tab).code);
            var->SetCompareKind(0);
            var->SetActive(true);
        }
        m_filters.EndUpdate();
    }
}

void TfOrganiz::saveOptions()
{
    tvrx::TIniStorage ini(m_session.Store(), kSection);
    ini.WriteInteger(QStringLiteral("TInd"), m_tabs->currentIndex());
    ini.WriteInteger(QStringLiteral("DInd"), m_pages->currentIndex());
    ini.WriteString(QStringLiteral("SortField"), m_selection.sortField);
    ini.WriteBool(QStringLiteral("bSort"), m_selection.descending);
    ini.WriteBool(QStringLiteral("nShowSubGroups"), m_selection.withSubgroups);
    ini.WriteBool(QStringLiteral("nLevelShow"), m_levelShow);
    WriteLevelColors(m_session.Store(), QStringLiteral("cl"), m_levelColors);
    for (auto it = m_options.begin(); it != m_options.end(); ++it)
        ini.WriteBool(it.key(), it.value());
}

void TfOrganiz::assignLabels()
{
    if (auto *info = qobject_cast<TOrganizInfoPage *>(Page(TOrganizPageNo::General)))
        info->AssignLabels(OrganizFieldLabels(mrl::IniFile(tvrx::GridColumnsPath(m_session.Store()))));
}

void TfOrganiz::SetLevelColors(const TLevelColors &colors)
{
    m_levelColors = colors;
    m_grid->viewport()->update();
}

void TfOrganiz::SetOption(const QString &key, bool on)
{
    m_options.insert(key, on);
    // Three of them are stored when toggled: the cards and other windows read them.
    if (key == QLatin1String("NOrganizEditMini") || key == QLatin1String("nNameAsMax") || key == kAssignLabelOption)
        tvrx::TIniStorage(m_session.Store(), kSection).WriteBool(key, on);
    // Switched off, the captions stay until the window is opened again.
    if (key == kAssignLabelOption && on)
        assignLabels();
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == key && a->isChecked() != on) {
            const QSignalBlocker quiet(a);
            a->setChecked(on);
        }
}

void TfOrganiz::BuildGroupTree()
{
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    auto *all = groupItem(QStringLiteral("Все организации"), kAllOrganizations);
    auto *without = groupItem(QStringLiteral("Все без групп"), kWithoutGroups);
    auto *in = groupItem(QStringLiteral("Все в группах"), kInAnyGroup);
    m_tree->addTopLevelItems({all, without, in});
    // A group whose parent never turns up, and the groups of a cycle, stay out.
    tvrx::TCustomerGroupTree groups;
    groups.load(m_session.Db(), true);
    const std::function<void(QTreeWidgetItem *, const std::vector<tvrx::TFolder *> &)> place =
        [&](QTreeWidgetItem *under, const std::vector<tvrx::TFolder *> &folders) {
            for (const tvrx::TFolder *f : folders) {
                QTreeWidgetItem *item = groupItem(f->name, f->id);
                under->addChild(item);
                place(item, f->children);
            }
        };
    place(in, groups.topLevel());
    in->setExpanded(true);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == m_selection.group) {
            m_tree->setCurrentItem(*it);
            break;
        }
}

QString TfOrganiz::currentCode() const
{
    if (!m_rows.isActive() || m_rows.isEmpty())
        return {};
    return m_rows.fieldByName(QStringLiteral("N_USER")).asString();
}

void TfOrganiz::RebuildRegister()
{
    m_keepKey = m_keepKey.isEmpty() ? currentCode() : m_keepKey;
    const QString keep = m_keepKey;
    m_keepKey.clear();
    m_register.Open(m_filters, m_selection);
    for (int i = 0; i < m_rows.fieldCount(); ++i)
        m_rows.fields().at(i)->setVisible(false);
    int index = 0;
    for (const auto &c : kShownColumns) {
        if (mrl::data::Field *f = m_rows.findField(QLatin1String(c.field))) {
            f->setDisplayLabel(QString::fromUtf8(c.label));
            f->setDisplayWidth(c.width);
            f->setVisible(true);
            f->setIndex(index++);
        }
    }
    m_grid->setDataSet(&m_rows);
    if (!keep.isEmpty())
        m_rows.locate(QStringLiteral("N_USER"), keep);
    updateCaption();
    m_status[2]->setText(QStringLiteral("Организаций : %1").arg(m_rows.recordCount()));
    QString title = m_selection.sortField;
    if (const mrl::data::Field *f = m_rows.findField(m_selection.sortField))
        title = f->displayLabel();
    m_status[1]->setText((m_selection.descending ? QStringLiteral("Cорт. по убыванию поле <") : QStringLiteral("Cорт. по возрастанию поле <"))
                         + title + u'>');
    if (m_selection.group == kAllOrganizations)
        m_status[0]->setText(QStringLiteral("Все организации"));
    else if (m_selection.group == kWithoutGroups)
        m_status[0]->setText(QStringLiteral("Все группы"));
    else
        m_status[0]->setText(QStringLiteral("Группа : ") + GroupPath(m_session.Db(), m_selection.group));
    if (!m_session.Otbors().Var("OrgMORG")->Active() && m_tabs->currentIndex() != 0) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    // Another workstation may have changed the page's rows too.
    loadCurrentPage(true);
}

void TfOrganiz::SetTab(int index)
{
    auto *var = m_session.Otbors().As<TVarStringCompare>("OrgMORG");
    m_filters.BeginUpdate();
    if (index <= 0 || index >= m_tabList.size()) {
        var->SetActive(false);
    } else {
        var->SetValue(m_tabList.at(index).code);
        var->SetCompareKind(0);
        var->SetActive(true);
    }
    m_filters.EndUpdate();
}

void TfOrganiz::SelectGroup(int group)
{
    m_selection.group = group;
    RebuildRegister();
}

void TfOrganiz::SetShowSubGroups(bool on)
{
    m_selection.withSubgroups = on;
    if (m_selection.group > 0)
        RebuildRegister();
}

void TfOrganiz::SortByField(const QString &field)
{
    const QString sort = OrganizSortField(field);
    m_selection.descending = sort == m_selection.sortField ? !m_selection.descending : false;
    m_selection.sortField = sort;
    RebuildRegister();
}

void TfOrganiz::LocateOrganiz(const QString &code)
{
    if (m_rows.locate(QStringLiteral("N_USER"), code))
        return;
    m_filters.BeginUpdate();
    for (int i = 0; i < m_filters.Count(); ++i) {
        tvrx::TVar *v = m_filters.Items(i);
        if (v != m_session.Otbors().Var("SecMyOrg") && v != m_session.Otbors().Var("OrgInform"))
            v->SetActive(false);
    }
    m_filters.EndUpdate();
    {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    m_selection.group = kAllOrganizations;
    BuildGroupTree();
    m_keepKey = code;
    RebuildRegister();
}

void TfOrganiz::updateCaption()
{
    const QString caption = QStringLiteral("Организации ") + DescribeOrganizFilters(m_session, m_filters);
    setWindowTitle(m_captionMark ? m_captionMark(caption) : caption);
}

void TfOrganiz::SetCaptionMark(TCaptionMark mark)
{
    m_captionMark = std::move(mark);
    updateCaption();
}

void TfOrganiz::ResetFilters()
{
    m_captionMark = {};
    m_rows.setFiltered(false);
    m_filters.BeginUpdate();
    for (int i = 0; i < m_filters.Count(); ++i)
        if (m_filters.Items(i) != m_session.Otbors().Var("SecMyOrg"))
            m_filters.Items(i)->SetActive(false);
    m_filters.EndUpdate();
    m_status[2]->setText(QStringLiteral("Организаций : %1").arg(m_rows.recordCount()));
    updateCaption();
}

void TfOrganiz::notifyChanged()
{
    tvrx::NotifyDataChanged(tvrx::kChangeCounterparties, {}, 0, 0, 0, 0);
}

namespace {

const QString kDragFormat = QStringLiteral("application/x-marel-organization");

QString groupName(QTreeWidget *tree, int group)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == group)
            return (*it)->text(0);
    return {};
}

} // namespace

QStringList TfOrganiz::registerCodes() const
{
    QStringList codes;
    const mrl::data::Field *code = m_rows.findField(QStringLiteral("N_USER"));
    for (int row = 0; code && row < m_rows.recordCount(); ++row)
        codes << m_rows.rowValue(row, code->slot()).toString();
    return codes;
}

void TfOrganiz::DropOnGroup(int target, const QString &dragged)
{
    if (dragged.isEmpty() || target == m_selection.group)
        return;
    const int selected = m_selection.group > 0 ? m_selection.group : 0;
    try {
        if (target > 0)
            linkToGroup(target, dragged, selected);
        else
            unlinkDropped(dragged, selected);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    notifyChanged();
    RebuildRegister();
}

void TfOrganiz::linkToGroup(int target, const QString &dragged, int selected)
{
    tvrx::TfUnLinksOrganiz how(this);
    how.setWindowTitle(QStringLiteral("Прикрепление организации к группе"));
    how.setChoices(QStringLiteral("Прикрепить ..."), {QStringLiteral("Все в текущем отборе"), QStringLiteral("Только выбранную")}, 1);
    if (tvrx::ExecModal(how) != QDialog::Accepted)
        return;
    const QString name = groupName(m_tree, target);
    const int unlinkFrom = Option(QStringLiteral("nUnLinkOrg")) ? selected : 0;
    const auto yes = [](const QString &question) {
        return tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    if (how.choice() == 0) {
        const QStringList codes = registerCodes();
        if (!yes(QStringLiteral("Прикрепить к группе < ") + name + QStringLiteral(" > \n\rОрганизаций : ") + QString::number(codes.size())))
            return;
        QProgressDialog status(this);
        status.setWindowTitle(QStringLiteral("Прикрепление организаций к группе"));
        status.setCancelButtonText(QStringLiteral("Отмена"));
        status.setRange(0, int(codes.size()));
        status.setMinimumDuration(0);
        // One transaction: "Отмена" keeps none of the links.
        LinkOrganizationsToGroup(m_session.Db(), codes, target, unlinkFrom, [&](int done) {
            status.setValue(done);
            status.setLabelText(QStringLiteral("Всего записей : %1").arg(done));
            QCoreApplication::processEvents();
            return !status.wasCanceled();
        });
        return;
    }
    QString full;
    if (m_rows.locate(QStringLiteral("N_USER"), dragged))
        full = m_rows.fieldByName(QStringLiteral("NAME_USER")).asString();
    if (yes(QStringLiteral("Прикрепить к группе < ") + name + QStringLiteral(" > организацию : \n\r Краткое имя : ") + dragged
            + QStringLiteral("\n\r Полное имя : ") + full))
        LinkOrganizationsToGroup(m_session.Db(), {dragged}, target, unlinkFrom);
}

void TfOrganiz::unlinkDropped(const QString &dragged, int selected)
{
    const auto ok = [](const QString &question) {
        return tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
    };
    if (selected > 0 && ok(QStringLiteral("Открепить все организации от группы?"))) {
        UnlinkOrganizations(m_session.Db(), registerCodes(), selected);
        return;
    }
    const int links = GroupLinkCount(m_session.Db(), dragged);
    if (links == 0)
        return;
    if (links == 1) {
        if (ok(QStringLiteral("Вы уверены, что желаете открепить организацию от группы?")))
            UnlinkOrganizations(m_session.Db(), {dragged}, 0);
        return;
    }
    if (selected > 0) {
        tvrx::TfUnLinksOrganiz which(this);
        which.setWindowTitle(QStringLiteral("Открепление организации"));
        if (tvrx::ExecModal(which) == QDialog::Accepted)
            UnlinkOrganizations(m_session.Db(), {dragged}, which.choice() == 1 ? selected : 0);
        return;
    }
    if (ok(QStringLiteral("Открепить организацию от всех групп?")))
        UnlinkOrganizations(m_session.Db(), {dragged}, 0);
}

bool TfOrganiz::eventFilter(QObject *watched, QEvent *event)
{
    // A register row dragged onto the group tree.
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            && (static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()
            && !currentCode().isEmpty()) {
            auto *drag = new QDrag(m_grid);
            auto *data = new QMimeData;
            data->setData(kDragFormat, currentCode().toUtf8());
            drag->setMimeData(data);
            drag->exec(Qt::LinkAction);
            return true;
        }
    } else if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasFormat(kDragFormat)) {
                e->setDropAction(Qt::LinkAction);
                e->accept();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            QTreeWidgetItem *item = m_tree->itemAt(e->position().toPoint());
            if (item && e->mimeData()->hasFormat(kDragFormat)) {
                e->acceptProposedAction();
                const QString code = QString::fromUtf8(e->mimeData()->data(kDragFormat));
                const int target = item->data(0, Qt::UserRole).toInt();
                QTimer::singleShot(0, this, [this, target, code] { DropOnGroup(target, code); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfOrganiz::EditGroups()
{
    tvrx::TfEditGroups editor(m_session.Db(), this);
    editor.LoadGroups();
    if (tvrx::ExecModal(editor) != QDialog::Accepted && !editor.Saved())
        return;
    if (editor.Saved())
        notifyChanged();
    BuildGroupTree();
    // The group shown may be gone.
    if (!m_tree->currentItem()) {
        m_selection.group = kAllOrganizations;
        BuildGroupTree();
    }
    RebuildRegister();
}

void TfOrganiz::ShowResponsiblePersons()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    TfOrganzPeople people(m_session, code, this);
    people.setWindowTitle(QStringLiteral("Ответственные лица для организации ") + m_rows.fieldByName(QStringLiteral("NAME_USER")).asString());
    tvrx::ExecModal(people);
}

bool TfOrganiz::IsCurator() const
{
    return IsOrganizCurator(m_session.Db(), m_session.UserId(), currentCode());
}

void TfOrganiz::runCard(TfOrganizEdit &card)
{
    card.AskPage = Option(QStringLiteral("nShowBookmarkMes"));
    card.NumericCode = Option(QStringLiteral("nNameAsMax"));
    tvrx::ExecModal(card);
    if (card.SavedCode().isEmpty())
        return;
    notifyChanged();
    m_keepKey = card.SavedCode();
    BuildGroupTree();
    RebuildRegister();
}

void TfOrganiz::NewOrganiz()
{
    if (!m_session.Rights().HasRight(2)) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено добавление организации."));
        return;
    }
    TfOrganizEdit card(m_session, Option(QStringLiteral("NOrganizEditMini")), this);
    QVariantMap values;
    if (const int tab = m_tabs->currentIndex(); tab > 0 && tab < m_tabList.size())
        values.insert(QStringLiteral("MY_ORGANIZ"), m_tabList.at(tab).code);
    card.PrepareNew(values);
    QString suffix;
    if (m_selection.group > 0) {
        card.TargetGroup = m_selection.group;
        suffix = QStringLiteral("-Группа ") + GroupPath(m_session.Db(), m_selection.group);
    }
    card.setWindowTitle(QStringLiteral("Добавление организации ") + suffix);
    card.AddCurator = Option(QStringLiteral("nInsertOrg"));
    runCard(card);
}

void TfOrganiz::EditCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (!m_session.Rights().HasRight(3) && !IsCurator()) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено редактирование организации."));
        return;
    }
    TfOrganizEdit card(m_session, Option(QStringLiteral("NOrganizEditMini")), this);
    if (!card.PrepareEdit(code)) {
        RebuildRegister();
        return;
    }
    card.setWindowTitle(QStringLiteral("Коррекция данных об организации"));
    runCard(card);
}

void TfOrganiz::CopyCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (!m_session.Rights().HasRight(2)) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено добавление организации."));
        return;
    }
    // Everything but the code (and the CRM's own data, which stays with the original).
    QVariantMap values = ReadOrganizCard(m_session.Db(), code);
    values.remove(QStringLiteral("N_USER"));
    TfOrganizEdit card(m_session, false, this);
    card.PrepareNew({}, values);
    card.setWindowTitle(QStringLiteral("Копирование в новую "));
    card.AddCurator = Option(QStringLiteral("nInsertOrg"));
    runCard(card);
}

void TfOrganiz::DeleteCurrent(bool ask)
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (!m_session.Rights().HasRight(4) && !IsCurator()) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено удаление организации."));
        return;
    }
    if (ask && tvrx::MessageDlg(QStringLiteral("Удалить организацию?"), tvrx::TMsgKind::Confirmation,
                                QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    if (ask && srv::PartnerHasDocuments(m_session.Db(), code)
        && tvrx::MessageDlg(QStringLiteral("В одном из складов существуют документы по этой организации, удалить организацию?"),
                            tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(m_session.Db(), QStringLiteral("CRM_DELETE_PARTNER"),
                                                             {{"@pN_USER", code}, {"@pHardDelete", 1}});
        if (r.returnValue != 0) {
            tvrx::ShowError(QStringLiteral("Ошибка удаления CRM-части организации."));
            return;
        }
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    notifyChanged();
    RebuildRegister();
}

void TfOrganiz::RenameCurrent(const QString &newCode, bool ask)
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    QString typed = newCode.isEmpty() ? code : newCode;
    if (ask && !tvrx::InputQuery(QStringLiteral("Изменение краткого имени"), QStringLiteral("Введите новое значение"), typed))
        return;
    const QString normal = srv::NormalizePartnerCode(typed);
    if (normal == code)
        return;
    if (normal.isEmpty() || normal.size() > 8) {
        tvrx::ShowInfo(QStringLiteral("Краткое имя должно быть не больше 8 символов."));
        return;
    }
    bool documents = false;
    if (srv::PartnerHasDocuments(m_session.Db(), code))
        documents = !ask
                    || tvrx::MessageDlg(QStringLiteral("В одном из складов существуют документы по этой организации, изменить "
                                                       "краткое имя в документах?"),
                                        tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
                           == QMessageBox::Ok;
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            m_session.Db(), QStringLiteral("CRM_UPDATE_PARTNER_N_USER"),
            {{"@pOldN_USER", code}, {"@pNewN_USER", normal}, {"@pRepointDocs", documents}});
        if (r.returnValue != 0) {
            tvrx::ShowError(QStringLiteral("Ошибка изменения краткого имени организации."));
            return;
        }
        m_keepKey = r.output(QStringLiteral("pNewN_USER")).toString();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    notifyChanged();
    RebuildRegister();
}

QString TfOrganiz::ExportToExcel()
{
    try {
        // The filters in force above the rows.
        const QString filters = DescribeOrganizFilters(m_session, m_filters);
        return tvrx::ExportGridToExcel(m_grid, filters.isEmpty() ? QStringList() : QStringList{filters});
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    return {};
}

void TfOrganiz::RefreshChanges()
{
    double low = 0, high = 0;
    quint32 flags = 0;
    if (tvrx::TakePendingChange(tvrx::kChangeCounterparties, 0, low, high, flags)) {
        BuildGroupTree();
        RebuildRegister();
    }
}

} // namespace crm
