/*
 * Runs the organisations window: a group tree, a register of organisations, and detail pages or a
 * compact card following the register's current row. Tabs, shared filters, the group and the sort
 * order settle what the register holds; a change to them leads to RebuildRegister, which reopens
 * the rows and returns to the row that was current. Pages load lazily, when shown or when the row
 * under a shown page moves. Edits go through modal cards or database procedures, then announce the
 * change and rebuild. Construction has a fixed order: widgets first, then stored options, then the
 * filter handler, then the first rebuild. The closing picker wraps this window in a dialog that
 * hands back one code and name.
 */
#include "crm/organizations/OrganizWindow.h"
#include "crm/activities/MailWindows.h"
#include "clientui/HelpTopics.h"
#include "crm/printing/PrintFormWindows.h"
#include "crm/printing/model/PrintQueries.h"
#include "crm/records/ContractWindows.h"
#include "crm/records/ScladDocWindow.h"

#include "crm/organizations/LevelColorsDialog.h"
#include "crm/organizations/OrganizCompactCard.h"
#include "crm/organizations/OrganizCard.h"
#include "crm/organizations/OrganizPages.h"
#include "crm/organizations/model/OrganizCard.h"
#include "crm/organizations/model/OrganizCompactCard.h"
#include "crm/organizations/model/OrganizPages.h"
#include "crm/organizations/model/OrganizPageStorage.h"

#include "crm/shell/model/CrmFilterText.h"
#include "crm/shell/model/CrmPickers.h"
#include "server/partners/PartnerProcedures.h"

#include "client/ChangeRecord.h"
#include "client/CustomerGroups.h"
#include "client/IniStorage.h"
#include "client/PendingChanges.h"
#include "clientui/EditGroups.h"
#include "clientui/ExcelExport.h"
#include "clientui/FieldSearch.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "clientui/ToolbarLook.h"
#include "clientui/UnLinksOrganiz.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QDateTime>
#include <QHeaderView>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

#include <algorithm>
#include <functional>
#include <list>

namespace crm {

namespace {

// Section of the store for nearly everything this window remembers. The options in kOptions are
// read from the same section by others, so a new name here would cut them off from the stored
// values.
const QString kSection = QStringLiteral("TfOrganiz");

// The options of the menu "Настройка" other windows and the cards read,
// stored under their keys; the shared ones also when toggled.
const struct {
    // One key does three jobs: the name in the store, the index in m_options and the objectName of
    // the menu action. loadOptions and SetOption find the action by comparing that name, so the
    // three have to stay equal.
    const char *key;
    const char *caption;
    // With false the value sits in m_options until saveOptions writes it as the window closes;
    // with true SetOption writes it at once, so a reader of the store sees it while this window is
    // still open.
    bool storedWhenToggled;
} kOptions[] = {
    {"nInsertDogovor", "При добавлении договора создавать Этап", false},
    {"nSetStageNum", "При создании этапа устанавливать номер этапа", false},
    {"nInsertContactAfterStage", "При добавлении этапа создавать Контакт", true},
    {"nInsertContactAfterHistory", "При переводе в Историю создавать Планируемый контакт, если контакт не финальный", true},
    {"nCopyFieldCN_Descr", "Копировать поле \"Описание\" при переводе контакта в историю с созданием нового", true},
    {"nUpdateStageVip", "При переводе финального контакта в историю менять Этап на Выполненный", true},
    {"nInsertDogovorGenNumber", "При добавлении договора генерировать номер автоматически", true},
    {"nInsertDogovorGenNumberMyOrg", "Генерировать номер договора по моей организации", true},
    {"nInsertOrg", "При создании орг. добавлять текущего сотрудника в менеджеры организации (куратором)", false},
    {"nAssignLabel", "Имена полей при вводе в соответствии с настройкой имен в таблице", true},
    {"nSortDetail", "Сортировать аналитику в обратном порядке", false},
    {"nShowBookmarkMes", "При сохранении организации напоминать о закладке", false},
    {"nUnLinkOrg", "При прикреплении организации к группе, откреплять ее от старой группы", false},
    {"NOrganizEditMini", "Открывать упрощенную форму редактирования Организации", true},
    {"nNameAsMax", "Автоматическая генерация краткого имени как максимального номера", true},
};

// Section and prefix of the register's saved column layout in the grid columns file. This is a
// separate place from the window's own options, which go to kSection.
const QString kLayoutSection = QStringLiteral("qPartner");
const QString kLayoutPrefix = QStringLiteral("QP");
// Start of the width keys, completed by the position of the column: the first shown column is
// "g1CW0", the next "g1CW1". The widths therefore belong to positions and not to fields.
const QString kWidthKey = QStringLiteral("g1CW");

// The mail menu's options, stored as soon as they are toggled (the mailing
// reads "AddSendToHist" itself).
const struct {
    const char *key;
    const char *caption;
} kMailOptions[] = {
    {"ManyMail", "При рассылке посылать в разных письмах"},
    {"SendNow", "Отправлять сразу, без открытия окна"},
    {"AddSendToHist", "При рассылке добавлять запись в историю"},
    {"MsOutlook", "Использовать для рассылки программу Microsoft Outlook"},
};

// The pages' mail buttons: the page, the caption, the refusal without a record.
const struct {
    // MailFromPage looks its row up by this value and uses it without a check, so a new value of
    // TPageMail needs a row here before it can be passed.
    TfOrganiz::TPageMail which;
    // AddPage compares this with the number of the page being added and puts one button on it for
    // each matching row. ContactPersons stands in two rows and so gets two buttons.
    TOrganizPageNo page;
    const char *caption;
    const char *refusal;
} kPageMail[] = {
    {TfOrganiz::TPageMail::OrganizByPerson, TOrganizPageNo::ContactPersons, "Отправить письмо текущей организации по контактному лицу",
     "Нет организации или контактного лица."},
    {TfOrganiz::TPageMail::Person, TOrganizPageNo::ContactPersons, "Отправить письмо контактному лицу", "Нет контактного лица."},
    {TfOrganiz::TPageMail::History, TOrganizPageNo::History, "Отправить письмо текущей организации по выбранной истории",
     "Нет организации или записи в истории."},
    {TfOrganiz::TPageMail::Planned, TOrganizPageNo::Planned, "Отправить письмо текущей организации по выбранному контакту",
     "Нет организации или записи в контактах."},
    {TfOrganiz::TPageMail::Contract, TOrganizPageNo::Contracts, "Отправить письмо текущей организации по выбранному договору",
     "Нет организации или записи в договорах."},
};

// The register's columns shown at first, with their titles; the other
// fields are there for the filters, the pages and the column chooser.
const struct {
    // The order of the rows is the order of the columns on screen, as layoutColumns hands out
    // indexes while it walks this table. A field the register lacks is passed over without leaving
    // a gap. A label from the grid columns file wins over the one given here.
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
    // The flag and the colours are held by reference to the window's members. A change of either
    // needs no new delegate, only a repaint of the viewport, and both must stay alive as long as
    // the grid paints.
    TOrganizDelegate(mrl::ui::DataGrid *grid, const bool &levelShow, const TLevelColors &colors)
        : QStyledItemDelegate(grid), m_grid(grid), m_levelShow(levelShow), m_colors(colors) {}

protected:
    // Adjusts the look of one cell after the base class has filled in the text and the usual
    // style. The control date is decided first and leaves the method whatever its value, so that
    // column doesn't take the importance colours.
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
            // The comparison is with the present moment. A value without a time of day counts as
            // midnight, so a control date of 10 May is already passed at 09:00 on 10 May, while 11
            // May is not.
            if (!v.isNull() && v.toDateTime().isValid() && v.toDateTime() < QDateTime::currentDateTime()) {
                option->backgroundBrush = current ? QColor(128, 0, 128) : QColor(Qt::red);
                option->palette.setColor(QPalette::Text, Qt::white);
                option->palette.setColor(QPalette::HighlightedText, Qt::white);
            }
            return;
        }
        // The current cell keeps its selection colours, or it could not be told apart in a
        // coloured row. The other cells of the same row are still coloured.
        if (!m_levelShow || current)
            return;
        const mrl::data::Field *level = ds->findField(QStringLiteral("PI_LEVEL"));
        const QVariant v = level ? ds->rowValue(index.row(), level->slot()) : QVariant();
        bool ok = false;
        const int n = v.toInt(&ok);
        // The value indexes the two colour arrays directly, so everything outside 0..3 has to stop
        // here. A null, a text that is no number and a register without PI_LEVEL end here too and
        // leave the row plain.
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

// Makes a tree node that carries its group id in Qt::UserRole. Selection, drag and drop and the
// search for the current group all read the id from there. Ids above 0 are treated as real groups;
// the fixed nodes carry the special constants instead.
QTreeWidgetItem *groupItem(const QString &text, int id)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, Qt::UserRole, id);
    return item;
}

} // namespace

// The filters are collected first because loadOptions already sets one of them. The stored options
// need the finished actions, tabs and pages, so they come after buildWidgets. The change handler
// is added last but for the first rebuild: set earlier, restoring the tab filter would open the
// register before the sort and group are known to be complete.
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
    // The filters are the session's shared ones, so a change made elsewhere arrives here as well
    // as one made in this window. Setting a filter is therefore enough to refresh the register,
    // and code such as SetTab doesn't call RebuildRegister itself.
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

// The handler captures this window and hangs on shared filters, so it goes first. The child
// widgets still exist at this point, as Qt deletes them in the base class destructor, and both
// saves can read the tabs, pages and grid. An exception leaving a destructor would end the
// program, hence the catch.
TfOrganiz::~TfOrganiz()
{
    m_filters.RemoveChangeHandler(m_filterHandler);
    try {
        saveOptions();
        saveLayout();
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

// The list is a local static, built at the first call. RegisterPage can thus be called while other
// source files initialise their own statics, without depending on the order in which that happens.
std::list<RegisteredPage> &organizPages()
{
    static std::list<RegisteredPage> pages;
    return pages;
}

} // namespace

// Keeps a maker and not a page, since every window needs pages of its own. A window reads the list
// once while it is being built, so a page registered later appears in windows opened after that.
void TfOrganiz::RegisterPage(const QString &caption, TOrganizPageNo number, TPageMaker make)
{
    organizPages().push_back({caption, number, std::move(make)});
}

// Builds the widgets from top to bottom and wires them up, without opening the register. The
// objectNames matter beyond looks: loadOptions, SetOption and SetShowAll find actions by name, and
// loadOptions finds the splitters the same way.
void TfOrganiz::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar(this);
    m_toolbar = toolbar;
    toolbar->setObjectName(QStringLiteral("tb1"));
    layout->addWidget(toolbar);
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    // "Правка", "Найти" and "Настройка" drop down their items.
    const auto dropDown = [&](const QString &caption, QStyle::StandardPixmap picture) {
        auto *menu = new QMenu(caption, this);
        QAction *a = toolbar->addAction(icon(picture), caption);
        a->setMenu(menu);
        if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(a)))
            button->setPopupMode(QToolButton::InstantPopup);
        return menu;
    };
    QMenu *edit = dropDown(QStringLiteral("Правка"), QStyle::SP_FileDialogDetailedView);
    QAction *add = edit->addAction(QStringLiteral("Новая организация"), this, [this] { NewOrganiz(); });
    add->setShortcut(Qt::Key_Insert);
    // The right is asked once, while the menu is built. newOrganiz asks for it again, because
    // OrganizCreateBell reaches the same code without going through this item.
    add->setEnabled(m_session.Rights().HasRight(2));
    QAction *correct = edit->addAction(QStringLiteral("Коррекция"), this, [this] { EditCurrent(); });
    correct->setShortcut(Qt::Key_F4);
    edit->addAction(QStringLiteral("Копировать в новую  ..."), this, [this] { CopyCurrent(); })->setEnabled(m_session.Rights().HasRight(2));
    QAction *del = edit->addAction(QStringLiteral("Удаление организации"), this, [this] { DeleteCurrent(); });
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    edit->addAction(QStringLiteral("Изменить краткое имя организации ..."), this, [this] { RenameCurrent(); })
        ->setEnabled(m_session.Rights().HasRight(17));
    edit->addAction(QStringLiteral("Ответственные лица ..."), this, [this] { ShowResponsiblePersons(); });
    edit->addSeparator();
    for (auto [caption, page] : {std::pair{"Добавить контактное лицо ...", TOrganizPageNo::ContactPersons},
                                 {"Добавить историю ...", TOrganizPageNo::History},
                                 {"Добавить контакт ...", TOrganizPageNo::Planned},
                                 {"Добавить договор ...", TOrganizPageNo::Contracts}})
        edit->addAction(QString::fromUtf8(caption), this, [this, page] { AddOnPage(page); });
    edit->addSeparator();
    m_setCurrent = edit->addAction(QStringLiteral("Установить организацию как текущую"), this, [this] { SetCurrentOrganiz(); });
    m_setCurrent->setObjectName(QStringLiteral("SetCurrentOrganiz"));
    m_setCurrent->setEnabled(false);
    // The window gets the menu's actions too, so that Insert, F4 and Ctrl+Del work with the menu
    // closed. This has to follow the last addAction on the menu, as a later one would not be in
    // the list taken here.
    addActions(edit->actions());
    QAction *card = toolbar->addAction(icon(QStyle::SP_FileDialogListView), QStringLiteral("Карточка организации"), this,
                                       [this] { ShowCallerCardOf(currentCode()); });
    card->setObjectName(QStringLiteral("bCard"));
    card->setEnabled(m_session.Rights().HasRight(54) && CallerCardAvailable());
    QAction *refresh = toolbar->addAction(icon(QStyle::SP_BrowserReload), QStringLiteral("Обновить"), this, [this] { RebuildRegister(); });
    refresh->setShortcut(Qt::Key_F5);
    m_choose = toolbar->addAction(icon(QStyle::SP_DialogApplyButton), QStringLiteral("Выбрать"), this, [this] { Choose(); });
    m_choose->setObjectName(QStringLiteral("bRun"));
    m_choose->setVisible(false);
    m_detail = toolbar->addAction(icon(QStyle::SP_FileDialogInfoView), QStringLiteral("Подробно"));
    m_detail->setObjectName(QStringLiteral("bDetail"));
    m_detail->setCheckable(true);
    // Connected to triggered, which comes from the user, and not to toggled. ToggleCompactCard and
    // SetShowAll set the check mark in code, and with toggled they would call the handler again.
    connect(m_detail, &QAction::triggered, this, [this] { ToggleCompactCard(); });
    QMenu *find = dropDown(QStringLiteral("Найти"), QStyle::SP_FileDialogContentsView);
    find->setObjectName(QStringLiteral("pmFind"));
    // The menu is filled afresh at each opening, since the columns and their captions can change
    // while the window is open.
    connect(find, &QMenu::aboutToShow, this, [this, find] {
        find->clear();
        tvrx::FillFieldSearchPopup(*find, m_rows, [this](mrl::data::Field &f) { tvrx::ShowFieldSearch(m_session.Store(), f, m_rows, true); });
    });
    toolbar->addAction(icon(QStyle::SP_DialogResetButton), QStringLiteral("Снять отборы"), this, [this] { ResetFilters(); });
    QAction *excel = toolbar->addAction(icon(QStyle::SP_DialogSaveButton), QStringLiteral("Передать список организаций в Excel"), this,
                                        [this] { ExportToExcel(); });
    excel->setObjectName(QStringLiteral("ExportToExcel"));
    excel->setEnabled(m_session.Rights().HasRight(43));
    QMenu *setup = dropDown(QStringLiteral("Настройка"), QStyle::SP_ComputerIcon);
    // The stored number picks the toolbar's look, 3 when nothing is stored, and saveOptions writes
    // the present one back. The items are named from 1, so looks[0] becomes CheckMenuItem1.
    const QList<QAction *> looks =
        tvrx::AddToolbarLookItems(setup, toolbar, tvrx::TIniStorage(m_session.Store(), kSection).ReadInteger(QStringLiteral("CheckMenuItem"), 3));
    for (int i = 0; i < looks.size(); ++i)
        looks[i]->setObjectName(QStringLiteral("CheckMenuItem%1").arg(i + 1));
    setup->addSeparator();
    QAction *all = setup->addAction(QStringLiteral("Показывать всю информацию  по организации"));
    all->setObjectName(QStringLiteral("nShowAll"));
    all->setCheckable(true);
    connect(all, &QAction::toggled, this, [this](bool on) { SetShowAll(on); });
    QAction *sub = setup->addAction(QStringLiteral("Показывать организации для выбранной группы, включая её подгруппы"));
    sub->setObjectName(QStringLiteral("nShowSubGroups"));
    sub->setCheckable(true);
    connect(sub, &QAction::toggled, this, [this](bool on) { SetShowSubGroups(on); });
    for (const auto &o : kOptions) {
        QAction *a = setup->addAction(QString::fromUtf8(o.caption));
        a->setObjectName(QLatin1String(o.key));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, key = QString::fromLatin1(o.key)](bool on) { SetOption(key, on); });
    }
    QAction *inn = setup->addAction(QStringLiteral("Проверять уникальность ИНН"));
    inn->setObjectName(QStringLiteral("InnUnic"));
    inn->setCheckable(true);
    // Checked before the signal is connected, so showing the present setting doesn't write it
    // back. This option belongs to the session's settings and not to m_options, which is why
    // loadOptions passes it by.
    inn->setChecked(m_session.Settings().GetInnUnic());
    connect(inn, &QAction::toggled, this, [this](bool on) { m_session.Settings().SetInnUnic(on); });
    QAction *level = setup->addAction(QStringLiteral("Красить партнёров в зависимости от важности"));
    level->setObjectName(QStringLiteral("nLevelShow"));
    level->setCheckable(true);
    // A repaint is enough here: the delegate reads m_levelShow by reference, and the rows
    // themselves are the same.
    connect(level, &QAction::toggled, this, [this](bool on) {
        m_levelShow = on;
        m_grid->viewport()->update();
    });
    QMenu *schemes = setup->addMenu(QStringLiteral("Схема раскраски"));
    for (const TLevelScheme &scheme : LevelSchemes())
        schemes->addAction(QString::fromUtf8(scheme.name), this, [this, colors = scheme.colors] { SetLevelColors(colors); });
    // The colours in force are kept under "cl" by saveOptions; this item reads the separate set
    // under "ucl". It starts from a copy, so the window's own colours change in one step, through
    // SetLevelColors.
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
    QMenu *columns = setup->addMenu(QStringLiteral("Настройка видимых колонок"));
    columns->setObjectName(QStringLiteral("pmColumns"));
    // The register, then the grids of the detail pages the window has.
    connect(columns, &QMenu::aboutToShow, this, [this, columns] {
        columns->clear();
        columns->addAction(QStringLiteral("Организации ..."), this, [this] { ChooseColumns(); })->setObjectName(QStringLiteral("ChooseColumns"));
        for (const auto &[number, caption] : {std::pair{TOrganizPageNo::ContactPersons, "Контактные лица ..."},
                                              std::pair{TOrganizPageNo::History, "История ..."},
                                              std::pair{TOrganizPageNo::Planned, "Планируемые контакты ..."},
                                              std::pair{TOrganizPageNo::Contracts, "Договоры ..."},
                                              std::pair{TOrganizPageNo::Machinery, "Техника ..."}}) {
            TOrganizPage *page = Page(number);
            // The first grid found below the page is taken. Pages this window doesn't have, such
            // as machinery with its setting off, give null and get no item.
            auto *grid = page ? page->findChild<mrl::ui::DataGrid *>() : nullptr;
            if (!grid)
                continue;
            columns->addAction(QString::fromUtf8(caption), this, [this, grid] {
                mrl::data::DataSet *rows = grid->dataSet();
                if (!rows)
                    return;
                // Widths dragged with the mouse are put into the fields before the dialog opens.
                // Giving the grid its data set again afterwards builds the columns from the
                // fields, and without this step the dragged widths would be lost.
                grid->storeColumnWidths();
                mrl::ui::TDualListDlg dialog(this);
                dialog.SetColumnMode(*rows);
                if (tvrx::ExecModal(dialog) == QDialog::Accepted)
                    grid->setDataSet(rows);
            });
        }
    });
    QMenu *mail = dropDown(QStringLiteral("Почта"), QStyle::SP_DirHomeIcon);
    mail->addAction(QStringLiteral("Отправить письмо текущей"), this, [this] { MailRegister(true); });
    mail->addAction(QStringLiteral("Отправить всем в текущем отборе"), this, [this] { MailRegister(false); });
    mail->addAction(QStringLiteral("Отправить контактным лицам выбранных организаций(одной группе)"), this, [this] { MailGroup(); });
    mail->addSeparator();
    for (const auto &o : kMailOptions) {
        QAction *a = mail->addAction(QString::fromUtf8(o.caption));
        a->setObjectName(QLatin1String(o.key));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, key = QString::fromLatin1(o.key)](bool on) { SetOption(key, on); });
    }
    QMenu *print = dropDown(QStringLiteral("Печатать"), QStyle::SP_FileIcon);
    for (const auto &[caption, kind] : {std::pair{"Карточку организаций", TPrintFormKind::Organization},
                                        {"Контактное лицо", TPrintFormKind::ContactPerson},
                                        {"Историю", TPrintFormKind::History},
                                        {"Планируемый контакт", TPrintFormKind::Contact},
                                        {"Договор", TPrintFormKind::Contract}})
        print->addAction(QString::fromUtf8(caption), this, [this, kind] { PrintCurrent(int(kind)); });
    tvrx::AddHelpAction(toolbar, this, 4010, icon(QStyle::SP_DialogHelpButton));
    toolbar->addAction(icon(QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), this, [this] {
        // In the document area the frame around the window closes; opened
        // to choose, the dialog it sits in closes without a choice.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            window()->close();
    });

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tcMain"));
    // The user's own pages follow the standard tabs, as stored when the window opens.
    // The tabs the login's tab access leaves.
    m_tabList = AllowedOrganizTabs(
        OrganizWindowTabs(TOrganizPageStorage::Create(OrganizPagesKind(m_session.Store()), m_session.ClientDir(), m_session.Db())),
        m_session.Rights());
    // Tab i of the bar is entry i of m_tabList, and SetTab, newOrganiz and RebuildRegister all
    // index the list with the bar's number. Position 0 means no limit to an own organisation, so
    // the first entry has to stay the general one.
    for (const TOrganizTab &t : m_tabList)
        m_tabs->addTab(t.caption);
    layout->addWidget(m_tabs);
    // Connected after the tabs are in place: a QTabBar reports its first tab as a change of the
    // current one, and SetTab would then run in the middle of building.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) { SetTab(i); });
    auto *quick = new QHBoxLayout;
    quick->setContentsMargins(4, 0, 4, 0);
    quick->addWidget(new QLabel(QStringLiteral("Искать в поле"), this));
    m_searchField = new QComboBox(this);
    m_searchField->setObjectName(QStringLiteral("cbSearchField"));
    m_searchField->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    quick->addWidget(m_searchField);
    auto *searchText = new QLineEdit(this);
    searchText->setObjectName(QStringLiteral("edSearch"));
    quick->addWidget(searchText, 1);
    m_searchAnswer = new QLabel(this);
    m_searchAnswer->setMinimumWidth(90);
    quick->addWidget(m_searchAnswer);
    layout->addLayout(quick);
    connect(searchText, &QLineEdit::textChanged, this, [this](const QString &text) { QuickSearch(text); });

    auto *split = new QSplitter(this);
    split->setObjectName(QStringLiteral("splGroups"));
    // The sizes the user leaves are kept ("GW", "DH").
    connect(split, &QSplitter::splitterMoved, this, [this, split] { setProperty("GW", split->sizes().value(0)); });
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName(QStringLiteral("tvGroups"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_tree->addAction(new QAction(QStringLiteral("Открыть все группы"), m_tree));
    connect(m_tree->actions().constLast(), &QAction::triggered, m_tree, &QTreeWidget::expandAll);
    m_tree->addAction(new QAction(QStringLiteral("Закрыть все группы"), m_tree));
    connect(m_tree->actions().constLast(), &QAction::triggered, m_tree, &QTreeWidget::collapseAll);
    m_grid = new mrl::ui::DataGrid(split);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_rows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setItemDelegate(new TOrganizDelegate(m_grid, m_levelShow, m_levelColors));
    m_grid->addContextMenuHook([this](mrl::ui::DataGrid &, QMenu &menu) { gridMenu(menu); });
    auto *byNumber = new QAction(QStringLiteral("Поиск организации по номеру договора"), this);
    byNumber->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(byNumber, &QAction::triggered, this, [this] { FindByContract(QStringLiteral("DG_NUMBER")); });
    addAction(byNumber);
    split->setStretchFactor(1, 4);
    // A panel is never dragged away to nothing.
    split->setChildrenCollapsible(false);
    auto *vertical = new QSplitter(Qt::Vertical, this);
    vertical->setObjectName(QStringLiteral("splDetail"));
    // splitterMoved comes when the user drags the handle. The size is parked in a dynamic
    // property, from which saveOptions writes it; value(1) is the lower panel, the one with the
    // detail pages.
    connect(vertical, &QSplitter::splitterMoved, this, [this, vertical] { setProperty("DH", vertical->sizes().value(1)); });
    vertical->addWidget(split);
    m_pages = new QTabWidget(vertical);
    m_pages->setObjectName(QStringLiteral("pcDetail"));
    vertical->addWidget(m_pages);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);
    vertical->setChildrenCollapsible(false);
    layout->addWidget(vertical, 1);
    m_card = new TOrganizCompactCard(this);
    m_card->hide();
    layout->addWidget(m_card);
    // Turning to a page is what loads it. A page that has not been turned to costs no query while
    // the user walks through the register.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { loadCurrentPage(); });
    // Moving through the register refreshes the shown page and the compact card. Code that walks
    // over the rows switches the controls off first, or each step would load a page.
    connect(&m_rows, &mrl::data::DataSet::currentRowChanged, this, [this] {
        loadCurrentPage();
        fillCard();
    });
    addPages();
    // The item is null when the tree loses its current node, and then the group stays as it was.
    // BuildGroupTree blocks this signal while it refills the tree.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            SelectGroup(item->data(0, Qt::UserRole).toInt());
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_selectionMode)
            Choose();
        else
            EditCurrent();
    });
    m_grid->installEventFilter(this);
    // Both objects are needed: keys arrive at the grid, while a scroll area's mouse and drag
    // events arrive at its viewport. The tree needs only its viewport watched, for the drops.
    m_grid->viewport()->installEventFilter(this);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->viewport()->installEventFilter(this);
    // Calculated fields are left out, as they are in the grid's own menu item for sorting.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const mrl::data::Field *f = m_grid->fieldAt(column); f && !f->isCalculated())
            SortByField(f->name());
    });

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("sb1"));
    bar->setSizeGripEnabled(false);
    // The loop variable is a reference to the pointer, so the member array itself is filled.
    // RebuildRegister writes the group into panel 0, the sort order into panel 1 and the number of
    // organisations into panel 2.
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

// Inserts the page by its number, whatever the order of the calls. With tabs numbered 1, 4 and 7,
// a page numbered 5 passes 1 and 4, stops at 7 and goes in at index 2. A page with a number
// already present lands before the older one, and Page then finds the newer. The tab widget
// becomes the page's parent and owner.
void TfOrganiz::AddPage(TOrganizPage *page, const QString &caption, TOrganizPageNo number)
{
    page->setProperty("pageNo", int(number));
    for (const auto &m : kPageMail)
        if (m.page == number)
            page->AddTool(QString::fromUtf8(m.caption), [this, which = m.which] { MailFromPage(which); });
    int at = 0;
    while (at < m_pages->count() && m_pages->widget(at)->property("pageNo").toInt() < int(number))
        ++at;
    // The first page inserted becomes the current one, which would load it at once through
    // currentChanged. With the signal blocked nothing loads until the register has been opened.
    const QSignalBlocker quiet(m_pages);
    m_pages->insertTab(at, page, caption);
}

// Returns null when the window has no page of that number, which is normal for the machinery page
// and for registered pages. Callers have to check.
TOrganizPage *TfOrganiz::Page(TOrganizPageNo number) const
{
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->property("pageNo").toInt() == int(number))
            return qobject_cast<TOrganizPage *>(m_pages->widget(i));
    return nullptr;
}

// setCurrentWidget gives no signal when the page is already in front, so the load is called here
// as well. When the signal did come, the second call finds the same code on the page and reads
// nothing, unless the register is empty.
bool TfOrganiz::ShowPage(TOrganizPageNo number)
{
    TOrganizPage *page = Page(number);
    if (!page)
        return false;
    m_pages->setCurrentWidget(page);
    loadCurrentPage();
    return true;
}

// Refused while the detail pages are hidden, as the new record would be added out of the user's
// sight. The page exists once ShowPage has returned true, so the second lookup needs no check.
bool TfOrganiz::AddOnPage(TOrganizPageNo number)
{
    if (!m_showAll) {
        tvrx::ShowInfo(QStringLiteral("Для добавления необходимо нажать в этом окне\n\rНастройка -> Показывать всю информацию  по организации"));
        return false;
    }
    return ShowPage(number) && Page(number)->AddRecord();
}

// Covers the register itself and the four pages that other windows jump to. GoToRecord asks it
// before moving, since a move would take the edited row away from the user.
bool TfOrganiz::IsEditing() const
{
    if (m_rows.state() == mrl::data::DataSetState::Edit || m_rows.state() == mrl::data::DataSetState::Insert)
        return true;
    for (TOrganizPageNo number :
         {TOrganizPageNo::ContactPersons, TOrganizPageNo::History, TOrganizPageNo::Planned, TOrganizPageNo::Contracts})
        if (const TOrganizPage *page = Page(number); page && page->IsEditing())
            return true;
    return false;
}

// Brings the window to one record of one organisation, for a jump from elsewhere. The order
// matters: the pages are shown, then the organisation is found, then the page is loaded for it,
// and only then can the record be looked up in the page's rows. False means that an edit is open;
// a page the window lacks still gives true, with the organisation located.
bool TfOrganiz::GoToRecord(const QString &code, TOrganizPageNo page, int recordId)
{
    if (IsEditing()) {
        tvrx::ShowInfo(QStringLiteral("Для перехода необходимо выйти из режима коррекции в окне организаций."));
        return false;
    }
    if (!m_showAll)
        SetShowAll(true);
    LocateOrganiz(code);
    if (ShowPage(page))
        Page(page)->LocateRecord(recordId);
    return true;
}

void TfOrganiz::SetSelectionMode(bool on)
{
    m_selectionMode = on;
    m_choose->setVisible(on);
}

// The button, Enter and a double click all end here. Outside selection mode it does nothing. The
// flag is set before the signal, because the picker's dialog is closed by the signal and the flag
// is read afterwards.
void TfOrganiz::Choose()
{
    if (!m_selectionMode)
        return;
    m_chosen = true;
    emit Chosen();
}

// Loads the page in front for the current organisation if it shows another one. Example: a page
// loaded for "A1" and shown again on "A1" reads nothing, but on "B2" it reloads. With Again set,
// or with no current organisation, the page is loaded in any case. LoadFor lets the page settle
// its pending changes before the code is replaced.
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
    for (const auto &o : kOptions)
        m_options.insert(QLatin1String(o.key), ini.ReadBool(QLatin1String(o.key), false));
    for (const auto &o : kMailOptions)
        m_options.insert(QLatin1String(o.key), ini.ReadBool(QLatin1String(o.key), false));
    // The signals are blocked for each action, or restoring a check mark would run the same
    // handler as a click: options would be written back to the store and the register rebuilt.
    for (QAction *a : findChildren<QAction *>()) {
        const QSignalBlocker quiet(a);
        if (a->objectName() == QLatin1String("nShowSubGroups"))
            a->setChecked(m_selection.withSubgroups);
        else if (a->objectName() == QLatin1String("nLevelShow"))
            a->setChecked(m_levelShow);
        else if (m_options.contains(a->objectName()))
            a->setChecked(m_options.value(a->objectName()));
    }
    // Runs before the register is first opened. SetShowAll tests for that and leaves the page
    // unloaded until then.
    SetShowAll(ini.ReadBool(QStringLiteral("nShowAll"), true));
    // The search box is still empty, as its entries come from the grid's columns. The stored index
    // waits in a property until fillSearchFields has entries to apply it to.
    m_searchField->setProperty("stored", ini.ReadInteger(QStringLiteral("SearchField"), 0));
    // The group panel's width and the detail panel's height as left.
    const auto size = [&](const char *splitter, const char *key) {
        auto *split = findChild<QSplitter *>(QLatin1String(splitter));
        const int stored = ini.ReadInteger(QLatin1String(key), 0);
        if (!split || stored <= 0 || stored > 5000)
            return;
        QList<int> sizes = split->sizes();
        // Before the first layout both sizes may be 0, so at least 100 is set aside for the other
        // panel. A stored width of 200 with sizes 0 and 0 gives 200 and 100; with 300 and 900 the
        // whole is 1200 and the result 200 and 1000. QSplitter then scales these to the room it
        // has.
        const int whole = std::max(sizes.value(0) + sizes.value(1), stored + 100);
        split->setSizes(split->orientation() == Qt::Horizontal ? QList<int>{stored, whole - stored} : QList<int>{whole - stored, stored});
        // setSizes doesn't report a move, so the restored size is noted here. saveOptions then
        // writes it again even when the user touches no splitter.
        setProperty(key, stored);
    };
    size("splGroups", "GW");
    size("splDetail", "DH");
    // The detail page shown last, while the window still has it.
    if (const int page = ini.ReadInteger(QStringLiteral("DInd"), 0); page >= 0 && page < m_pages->count()) {
        // Only the page's position is restored here. Its rows are loaded by the first
        // RebuildRegister, when there is an organisation to load them for.
        const QSignalBlocker still(m_pages);
        m_pages->setCurrentIndex(page);
    }
    const int tab = ini.ReadInteger(QStringLiteral("TInd"), 0);
    const QSignalBlocker quiet(m_tabs);
    if (tab >= 0 && tab < m_tabs->count()) {
        m_tabs->setCurrentIndex(tab);
        // The tab is restored with its signal blocked, so its filter is set here the way SetTab
        // does it. Tab 0 switches the filter off explicitly: the variable is shared by the session
        // and may still be active from another window.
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

// Writes the window's state when it closes. For options not stored on toggling this is the one
// moment they reach the store, and the sort, tab, page and sizes are written nowhere else in this
// window.
void TfOrganiz::saveOptions()
{
    tvrx::TIniStorage ini(m_session.Store(), kSection);
    ini.WriteInteger(QStringLiteral("TInd"), m_tabs->currentIndex());
    ini.WriteInteger(QStringLiteral("DInd"), m_pages->currentIndex());
    ini.WriteString(QStringLiteral("SortField"), m_selection.sortField);
    ini.WriteBool(QStringLiteral("bSort"), m_selection.descending);
    ini.WriteBool(QStringLiteral("nShowSubGroups"), m_selection.withSubgroups);
    ini.WriteBool(QStringLiteral("nLevelShow"), m_levelShow);
    ini.WriteBool(QStringLiteral("nShowAll"), m_showAll);
    ini.WriteInteger(QStringLiteral("SearchField"), m_searchField->currentIndex());
    // A size that was neither restored nor dragged reads as 0 from the absent property and is not
    // written, so the store keeps what it had.
    for (const char *key : {"GW", "DH"})
        if (const int size = property(key).toInt(); size > 0)
            ini.WriteInteger(QLatin1String(key), size);
    ini.WriteInteger(QStringLiteral("CheckMenuItem"), tvrx::ToolbarLookNumber(m_toolbar));
    WriteLevelColors(m_session.Store(), QStringLiteral("cl"), m_levelColors);
    for (auto it = m_options.begin(); it != m_options.end(); ++it)
        ini.WriteBool(it.key(), it.value());
}

// Hands the same set of captions to the general page and to the compact card, so both name a field
// alike. The page may be absent; the card is created with the window.
void TfOrganiz::assignLabels()
{
    const QHash<QString, QString> labels = FieldLabels();
    if (auto *info = qobject_cast<TOrganizInfoPage *>(Page(TOrganizPageNo::General)))
        info->AssignLabels(labels);
    m_card->AssignCaptions(CompactCardCaptions(labels));
}

void TfOrganiz::SetLevelColors(const TLevelColors &colors)
{
    m_levelColors = colors;
    m_grid->viewport()->update();
}

// Sets one option, keeps dependent ones in step and corrects the menu. Reached from a menu click
// as well as from itself, so the value finally stored can differ from the one clicked.
void TfOrganiz::SetOption(const QString &key, bool on)
{
    // The description is copied only into the follow-up of a move into the history.
    const QString copyDescr = QStringLiteral("nCopyFieldCN_Descr");
    const QString followUp = QStringLiteral("nInsertContactAfterHistory");
    // Refused without the option it depends on: the value falls back to false, and the loop at the
    // end takes the new check mark off again.
    if (key == copyDescr && on && !Option(followUp))
        on = false;
    // Switching the follow-up off takes the copying along. The nested call has another key and
    // switches off, so it meets neither of these two conditions and the recursion ends after one
    // level.
    if (key == followUp && !on && Option(copyDescr))
        SetOption(copyDescr, false);
    m_options.insert(key, on);
    // Some are stored when toggled: the cards and other windows read them.
    for (const auto &o : kOptions)
        if (o.storedWhenToggled && key == QLatin1String(o.key))
            tvrx::TIniStorage(m_session.Store(), kSection).WriteBool(key, on);
    // Switched off, the captions stay until the window is opened again.
    if (key == kAssignLabelOption && on)
        assignLabels();
    for (const auto &o : kMailOptions)
        if (key == QLatin1String(o.key))
            tvrx::TIniStorage(m_session.Store(), kSection).WriteBool(key, on);
    // Brings the check mark into line with the value kept. Without the blocker, setChecked would
    // emit toggled and come back into SetOption.
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == key && a->isChecked() != on) {
            const QSignalBlocker quiet(a);
            a->setChecked(on);
        }
}

// Refills the tree from the database and marks the selected group again. If that group is gone,
// the tree is left without a current item; EditGroups relies on this to notice it. The signal
// stays blocked because clearing and marking would otherwise call SelectGroup and rebuild the
// register.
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
    // Places the folders under their parent and then calls itself for their children, so the depth
    // is not limited here. It is a std::function because a plain lambda held in auto could not
    // name itself.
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

// Prints the organisation or the current record of a detail page. The organisation's row is opened
// for every kind but the contract, which has its own printing function; a detail row is added
// where the kind has one.
bool TfOrganiz::PrintCurrent(int which)
{
    const auto kind = TPrintFormKind(which);
    const QString code = currentCode();
    // The page whose current record the kind prints, and that it is the one shown.
    TOrganizPageNo pageNo = TOrganizPageNo::General;
    switch (kind) {
    case TPrintFormKind::ContactPerson: pageNo = TOrganizPageNo::ContactPersons; break;
    case TPrintFormKind::History: pageNo = TOrganizPageNo::History; break;
    case TPrintFormKind::Contact: pageNo = TOrganizPageNo::Planned; break;
    case TPrintFormKind::Contract: pageNo = TOrganizPageNo::Contracts; break;
    default: break;
    }
    TOrganizPage *page = kind == TPrintFormKind::Organization ? nullptr : Page(pageNo);
    // A record counts only when its page is the one in front, so nothing is printed from a page
    // the user doesn't see. 0 stands for no record, and every kind except the organisation is then
    // refused.
    const int record = page && m_pages->currentWidget() == page ? page->CurrentRecordId() : 0;
    if (code.isEmpty() || (kind != TPrintFormKind::Organization && record == 0)) {
        tvrx::ShowInfo(QStringLiteral("Нечего печатать."));
        return false;
    }
    if (kind == TPrintFormKind::Contract)
        return PrintContractRecord(m_session, record, this);
    try {
        mrl::db::Database db = m_session.Db();
        const QString id = QString::number(record);
        std::unique_ptr<mrl::data::SqlDataSet> detail;
        switch (kind) {
        case TPrintFormKind::ContactPerson: detail = OpenContactPersonQuery(db, id); break;
        case TPrintFormKind::History:
        case TPrintFormKind::Contact: detail = OpenHistoryContactQuery(db, id); break;
        default: break;
        }
        auto organization = OpenOrganizPrintQuery(m_session, code);
        // The list holds bare pointers, organisation first and detail second. The two unique_ptrs
        // keep the data sets alive until PrintCrmRecord has returned.
        TDsArray ds{organization.get()};
        if (detail)
            ds << detail.get();
        return PrintCrmRecord(m_session, kind, ds, this);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

// Mails the register's current row or all its rows. The data set is handed over itself, so the
// mailing moves its cursor; the code noted beforehand leads back to the row the user was on.
bool TfOrganiz::MailRegister(bool onlyCurrent)
{
    if (!m_rows.isActive() || m_rows.isEmpty())
        return false;
    TMailRequest request;
    request.source = &m_rows;
    request.keyField = QStringLiteral("N_USER");
    request.addressField = QStringLiteral("EMAIL_USER");
    request.onlyCurrent = onlyCurrent;
    request.sendNow = Option(QStringLiteral("SendNow"));
    request.manyLetters = Option(QStringLiteral("ManyMail"));
    // The walk over every row reloads no detail page on the way.
    const QString keep = currentCode();
    m_rows.disableControls();
    bool sent = false;
    try {
        sent = MailFromCrm(m_session, request, this);
    } catch (...) {
        // The controls have to be switched on again on this way out too, or the grid would stay
        // cut off from its data. The exception itself goes on to the caller.
        m_rows.enableControls();
        throw;
    }
    m_rows.enableControls();
    LocateOrganiz(keep);
    return sent;
}

// Prepares a letter from the current record of one page. Three of the kinds fill their
// placeholders from the detail record but take the address from the organisation, and so does the
// contract; a letter to the person takes both from the person's row and needs no current
// organisation.
bool TfOrganiz::MailFromPage(TPageMail which)
{
    const auto *m = std::find_if(std::begin(kPageMail), std::end(kPageMail), [which](const auto &e) { return e.which == which; });
    TOrganizPage *page = Page(m->page);
    const int record = page ? page->CurrentRecordId() : 0;
    const bool toPerson = which == TPageMail::Person;
    if (record == 0 || (!toPerson && currentCode().isEmpty())) {
        tvrx::ShowInfo(QString::fromUtf8(m->refusal));
        return false;
    }
    try {
        mrl::db::Database db = m_session.Db();
        const QString id = QString::number(record);
        std::unique_ptr<mrl::data::SqlDataSet> detail;
        switch (which) {
        case TPageMail::History:
        case TPageMail::Planned: detail = OpenHistoryContactQuery(db, id); break;
        case TPageMail::Contract: detail = OpenContractQuery(db, id); break;
        default: detail = OpenContactPersonQuery(db, id); break;
        }
        TMailRequest request;
        // The branches are pointers to different classes, so one is cast to the common base to
        // give the expression a type. The key and address fields below follow the same choice, as
        // CP_ names exist in the person's row and the others in the register.
        request.source = toPerson ? static_cast<mrl::data::DataSet *>(detail.get()) : &m_rows;
        request.keyField = QLatin1String(toPerson ? "CP_PL_N_USER" : "N_USER");
        request.addressField = QLatin1String(toPerson ? "CP_EMAIL" : "EMAIL_USER");
        request.onlyCurrent = true;
        request.sendNow = Option(QStringLiteral("SendNow"));
        request.manyLetters = Option(QStringLiteral("ManyMail"));
        request.datasets = {detail.get()};
        if (which != TPageMail::Contract)
            return MailFromCrm(m_session, request, this);
        // The contract's own firm answers the own-firm placeholders meanwhile.
        const QString ownOrg = detail->isEmpty() ? QString() : detail->fieldByName(QStringLiteral("DG_MYORG_N_USER")).asString();
        bool sent = false;
        // The own organisation is replaced just for the duration of the call inside, so the
        // mailing has to happen within the lambda. Its result comes out through the captured
        // variable.
        WithCurrentOrganization(m_session, ownOrg, [&] { sent = MailFromCrm(m_session, request, this); });
        return sent;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

// Mails the contact persons of one mail group who belong to the organisations now in the register.
// The register's filters therefore narrow the recipients, and the set removes a code that occurs
// twice.
bool TfOrganiz::MailGroup()
{
    if (!m_rows.isActive() || m_rows.isEmpty())
        return false;
    QString group;
    if (!SelectMailGroup(m_session, group, this))
        return false;
    try {
        QSet<QString> codes;
        const QString keep = currentCode();
        // The walk visits each row, and every step would otherwise load a detail page. The cursor
        // ends past the last row, so the noted code is located again afterwards.
        m_rows.disableControls();
        for (m_rows.first(); !m_rows.eof(); m_rows.next())
            codes.insert(m_rows.fieldByName(QStringLiteral("N_USER")).asString());
        m_rows.enableControls();
        LocateOrganiz(keep);
        const std::unique_ptr<mrl::data::SqlDataSet> people = OpenMailGroupPeople(m_session.Db(), group, codes);
        TMailRequest request;
        request.source = people.get();
        request.keyField = QStringLiteral("CP_PL_N_USER");
        request.addressField = QStringLiteral("CP_EMAIL");
        request.sendNow = Option(QStringLiteral("SendNow"));
        request.manyLetters = Option(QStringLiteral("ManyMail"));
        // Each letter takes the person's own row.
        request.datasets = {people.get()};
        if (people->isEmpty()) {
            tvrx::ShowInfo(QStringLiteral("Нет контактных лиц для рассылки."));
            return false;
        }
        return MailFromCrm(m_session, request, this);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

// The one test for whether there is an organisation to work on: an empty string stands for a
// closed or empty register. Most commands of the window check it before they touch a field.
QString TfOrganiz::currentCode() const
{
    if (!m_rows.isActive() || m_rows.isEmpty())
        return {};
    return m_rows.fieldByName(QStringLiteral("N_USER")).asString();
}

// Opens the register again with the filters and selection in force and brings the rest of the
// window into line. A code left in m_keepKey wins over the current row. After renaming "ABC" to
// "XYZ" the old row still says "ABC", which the new rows no longer hold, while the kept "XYZ" is
// found.
void TfOrganiz::RebuildRegister()
{
    m_keepKey = m_keepKey.isEmpty() ? currentCode() : m_keepKey;
    const QString keep = m_keepKey;
    // Taken out before the register opens, so the wish holds for one rebuild and the next one goes
    // by the current row again.
    m_keepKey.clear();
    m_register.Open(m_filters, m_selection);
    layoutColumns();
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
    // The filter can be switched off away from the tab bar, for instance by ResetFilters or by
    // another window sharing it. The bar then goes back to the first tab, silently, as SetTab
    // would set the filter once more.
    if (!m_session.Otbors().Var("OrgMORG")->Active() && m_tabs->currentIndex() != 0) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    // Another workstation may have changed the page's rows too.
    loadCurrentPage(true);
    fillCard();
    fillSearchFields();
    const int tab = m_tabs->currentIndex();
    // Open just on the tab whose code is "Я". Tab 0 is excluded first, and the size is compared
    // before the list is indexed.
    m_setCurrent->setEnabled(tab > 0 && tab < m_tabList.size() && m_tabList.at(tab).code == QStringLiteral("Я"));
}

// Lists the grid's columns in the search box. The box is rebuilt with its signals blocked, and the
// entry chosen before is found again by field name, not by position, so reordered columns don't
// change it.
void TfOrganiz::fillSearchFields()
{
    // The shown columns in their order; the one chosen stays (the stored one at first).
    const QString chosen = m_searchField->currentData().toString();
    const QSignalBlocker quiet(m_searchField);
    m_searchField->clear();
    for (int c = 0; m_grid->model() && c < m_grid->model()->columnCount(); ++c)
        if (const mrl::data::Field *f = m_grid->fieldAt(c))
            m_searchField->addItem(f->displayLabel(), f->name());
    // The stored position counts while nothing has been chosen yet. Stored 3 with 12 columns
    // selects entry 3; a chosen field that has since been hidden gives -1 from findData and falls
    // back to entry 0.
    int at = chosen.isEmpty() ? m_searchField->property("stored").toInt() : m_searchField->findData(chosen);
    m_searchField->setCurrentIndex(at >= 0 && at < m_searchField->count() ? at : 0);
}

// Runs at each change of the typed text and looks from the first row on. With the register closed
// or no field in the box the answer is left blank.
void TfOrganiz::QuickSearch(const QString &text)
{
    QString answer;
    if (const mrl::data::Field *f = m_rows.findField(m_searchField->currentData().toString()); f && m_rows.isActive())
        mrl::ui::SearchDataSet(text, *f, m_rows, answer, mrl::ui::sdFirst);
    m_searchAnswer->setText(answer);
}

QString TfOrganiz::QuickSearchAnswer() const { return m_searchAnswer->text(); }

// Checks the action as well as the code, since the method can be called without the menu. An
// organisation from any other tab is thereby kept out of the setting, which lies in the common
// section and not in the window's own.
void TfOrganiz::SetCurrentOrganiz()
{
    const QString code = currentCode();
    if (!code.isEmpty() && m_setCurrent->isEnabled())
        tvrx::TIniStorage(m_session.Store(), QStringLiteral("Common")).WriteString(QStringLiteral("CurOrgName"), code);
}

// Adds the window's items to the grid's context menu for the column selected at that moment. The
// menu is put together anew each time, so the captions and enabled states need no upkeep.
void TfOrganiz::gridMenu(QMenu &menu)
{
    mrl::data::Field *f = m_grid->selectedField();
    QAction *find = menu.addAction(f ? QStringLiteral("Найти в поле '") + f->displayLabel() + u'\'' : QStringLiteral("Найти в поле"));
    find->setEnabled(f != nullptr);
    // The field pointer is used without a check in this handler and in the sorting one. Both rely
    // on their action being disabled when no field is selected.
    connect(find, &QAction::triggered, this, [this, f] { tvrx::ShowFieldSearch(m_session.Store(), *f, m_rows, true); });
    QAction *sort = menu.addAction(QStringLiteral("Упорядочить по полю"));
    sort->setCheckable(true);
    sort->setEnabled(f && !f->isCalculated());
    sort->setChecked(f && f->name().compare(m_selection.sortField, Qt::CaseInsensitive) == 0);
    connect(sort, &QAction::triggered, this, [this, f] { SortByField(f->name()); });
    const bool any = !currentCode().isEmpty();
    menu.addAction(QStringLiteral("Копировать карточку в доп. реквизиты ..."), this, [this] { CopyCardToPaymentDetails(); })->setEnabled(any);
    menu.addAction(QStringLiteral("Создать договор на основании карточки ..."), this, [this] { CreateContractFromCard(); })
        ->setEnabled(any && Page(TOrganizPageNo::Contracts));
    QAction *copy = menu.addAction(f ? QStringLiteral("Копировать значение поля '") + f->displayLabel() + QStringLiteral("' в буфер")
                                     : QStringLiteral("Копировать значение поля в буфер"),
                                   this, [this] { CopyFieldValue(); });
    copy->setEnabled(f && any);
    menu.addAction(QStringLiteral("Просмотр складских документов"), this, [this] { ShowWarehouseDocs(); })->setEnabled(any);
    QMenu *byContract = menu.addMenu(QStringLiteral("Поиск организации по договору"));
    // The fields of the contracts' statement, read once.
    try {
        if (!contracts().isActive())
            contracts().open();
        // The handlers take the field's name and not its pointer, because FindByContract closes
        // and opens this data set before it searches. A failure to open it costs just this
        // submenu; the rest of the menu still works.
        for (const mrl::data::Field *c : contracts().fields())
            byContract->addAction(c->displayLabel(), this, [this, name = c->name()] { FindByContract(name); });
    } catch (const mrl::Error &) {
        byContract->setEnabled(false);
    }
}

// Made at the first use and kept for the window's life, as the search goes on using it. The join
// gives one row per link: a contract tied to two organisations appears twice, once with each
// organisation's code, and a contract without a link doesn't appear.
mrl::data::SqlDataSet &TfOrganiz::contracts()
{
    if (!m_contracts)
        m_contracts = std::make_unique<mrl::data::SqlDataSet>(
            m_session.Db(), QStringLiteral("SELECT * FROM CRM_DOGOVORS JOIN CRM_DOGOVOR_LINKS ON DG_ID = DL_DG_ID"));
    return *m_contracts;
}

// Searches the contracts by one field and moves the register to the organisation of the contract
// found. An unknown field name ends the search without a message.
void TfOrganiz::FindByContract(const QString &field)
{
    try {
        // The contracts as they are now.
        contracts().close();
        contracts().open();
        mrl::data::Field *f = contracts().findField(field);
        if (!f)
            return;
        if (field.compare(QLatin1String("DG_NUMBER"), Qt::CaseInsensitive) == 0)
            f->setDisplayLabel(QStringLiteral("Номер договора"));
        // The callback reads the organisation's code from the row the search has reached.
        // LocateOrganiz then drops filters if that organisation is not among the rows shown.
        tvrx::ShowFieldSearch(m_session.Store(), *f, contracts(), true,
                              [this] { LocateOrganiz(contracts().fieldByName(QStringLiteral("DL_PL_N_USER")).asString()); });
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

// Lays out the columns in layers, later ones over earlier: all hidden with the file's captions,
// then the designed set, then the layout the user saved, and last the stored widths. Changing the
// order would let a default cover the user's choice.
void TfOrganiz::layoutColumns()
{
    // The fields come back from a reopen as they were, the user's choice of columns with them.
    const mrl::data::Field *code = m_rows.findField(QStringLiteral("N_USER"));
    // The address of one field serves as the mark of the whole set of fields. While it is the
    // same, the layout was already applied and is left alone; new field objects bring a new
    // address and a new layout.
    if (!code || code == m_laidOut)
        return;
    m_laidOut = code;
    const mrl::IniFile file(tvrx::GridColumnsPath(m_session.Store()));
    const QHash<QString, QString> labels = OrganizFieldLabels(file);
    for (mrl::data::Field *f : m_rows.fields()) {
        f->setVisible(false);
        if (const QString label = labels.value(f->name().toUpper()); !label.isEmpty())
            f->setDisplayLabel(label);
    }
    int index = 0;
    for (const auto &c : kShownColumns) {
        if (mrl::data::Field *f = m_rows.findField(QLatin1String(c.field))) {
            if (!labels.contains(f->name().toUpper()))
                f->setDisplayLabel(QString::fromUtf8(c.label));
            f->setDisplayWidth(c.width);
            f->setVisible(true);
            f->setIndex(index++);
        }
    }
    // The opening debts in roubles and in currency with their kopecks.
    for (const char *debt : {"DOLG", "DOLGVALUT"})
        if (mrl::data::Field *f = m_rows.findField(QLatin1String(debt)))
            f->setDisplayFormat(QStringLiteral("0.00"));
    // A layout the window saved (the captions alone are the labels' source only).
    if (!file.readString(kLayoutSection, kLayoutPrefix + QStringLiteral("v0"), QString()).isEmpty())
        tvrx::LoadQueryFieldsLayout(file, m_rows, kLayoutSection, kLayoutPrefix, false);
    m_grid->setDataSet(&m_rows);
    const tvrx::TIniStorage ini(m_session.Store(), kSection);
    // The widths are stored by position, so they can be read just after the grid has taken the
    // final order of columns. A column without a stored width keeps the one its field has.
    for (int c = 0; c < m_grid->model()->columnCount(); ++c)
        if (mrl::data::Field *f = m_grid->fieldAt(c)) {
            const int width = ini.ReadInteger(kWidthKey + QString::number(c), f->displayWidth());
            if (width > 0 && width <= 1000) // a hand-edited width keeps the designed one
                f->setDisplayWidth(width);
        }
}

// The widths are written at every close, the full layout only when the setting for saving grid
// columns is on. storeColumnWidths comes first, as the loop reads the widths from the fields and
// not from the grid.
void TfOrganiz::saveLayout()
{
    if (!m_grid->model() || !m_rows.findField(QStringLiteral("N_USER")))
        return;
    m_grid->storeColumnWidths();
    tvrx::TIniStorage ini(m_session.Store(), kSection);
    for (int c = 0; c < m_grid->model()->columnCount(); ++c)
        if (const mrl::data::Field *f = m_grid->fieldAt(c))
            ini.WriteInteger(kWidthKey + QString::number(c), f->displayWidth());
    if (!m_session.Settings().GetSaveDBGridColumn())
        return;
    mrl::IniFile file(tvrx::GridColumnsPath(m_session.Store()));
    tvrx::SaveQueryFieldsLayout(file, m_rows, kLayoutSection, kLayoutPrefix, true);
    // The detail pages' grids as the user left them.
    for (int i = 0; i < m_pages->count(); ++i)
        if (auto *page = qobject_cast<TOrganizPage *>(m_pages->widget(i)))
            page->SaveGridLayouts(file);
}

// Starts from the captions in the grid columns file and lays over them those changed in this
// window. A field the file doesn't name is not added, and a label equal to the field's own name
// counts as no caption.
QHash<QString, QString> TfOrganiz::FieldLabels() const
{
    QHash<QString, QString> labels = OrganizFieldLabels(mrl::IniFile(tvrx::GridColumnsPath(m_session.Store())));
    // The captions chosen in this window since it opened.
    for (const mrl::data::Field *f : m_rows.fields())
        if (f->displayLabel() != f->name() && labels.contains(f->name().toUpper()))
            labels.insert(f->name().toUpper(), f->displayLabel());
    return labels;
}

// Lets the user pick the register's columns. What follows from the columns is refreshed after an
// acceptance: the grid, the captions on the page and card if they follow the table, and the list
// of search fields. On cancel the grid is not given its data set again.
void TfOrganiz::ChooseColumns()
{
    m_grid->storeColumnWidths();
    mrl::ui::TDualListDlg dialog(this);
    dialog.SetRegisterColumnMode(m_rows);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return;
    m_grid->setDataSet(&m_rows);
    if (Option(kAssignLabelOption))
        assignLabels();
    fillSearchFields();
}

// Switches between the detail pages and the room for the compact card, which are not shown
// together. The page is loaded again on showing it, provided the register is open; when the
// options are restored it is not open yet.
void TfOrganiz::SetShowAll(bool on)
{
    m_showAll = on;
    m_pages->setVisible(on);
    if (on) {
        m_card->hide();
        m_detail->setChecked(false);
        if (m_rows.isActive())
            loadCurrentPage(true);
    }
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == QLatin1String("nShowAll") && a->isChecked() != on) {
            const QSignalBlocker quiet(a);
            a->setChecked(on);
        }
}

// The click has already turned the check mark over by the time this runs, so the refusal has to
// take it off again.
void TfOrganiz::ToggleCompactCard()
{
    if (m_showAll) {
        m_detail->setChecked(false);
        m_card->hide();
        tvrx::ShowInfo(QStringLiteral("Для подробного просмотра необходимо снять галочку\n\rНастройка -> Показывать всю информацию  по организации."));
        return;
    }
    // isVisibleTo asks whether the card would be visible if this window were. isVisible would say
    // no whenever the window itself is hidden, and the card would then be taken for closed.
    const bool show = !m_card->isVisibleTo(this);
    m_card->setVisible(show);
    m_detail->setChecked(show);
    fillCard();
}

// A hidden card is not filled. ToggleCompactCard calls this after showing it, so the card catches
// up with the current row then.
void TfOrganiz::fillCard()
{
    if (m_card && m_card->isVisibleTo(this))
        m_card->Fill(m_rows);
}

// Turns the tab into the filter on the own organisation. Called by the tab bar, the bar is already
// right; called from code, the bar is moved first with its signal blocked. Tab 0 and numbers
// outside the list switch the filter off. The register follows through the filter handler.
void TfOrganiz::SetTab(int index)
{
    if (m_tabs->currentIndex() != index && index >= 0 && index < m_tabs->count()) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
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

// The group is part of the selection and not one of the filters, so no handler reacts to it and
// the rebuild is called here.
void TfOrganiz::SelectGroup(int group)
{
    m_selection.group = group;
    RebuildRegister();
}

// The fixed nodes of the tree have no subgroups to add, so the register is read again only for a
// real group. The choice is kept for the next group selected.
void TfOrganiz::SetShowSubGroups(bool on)
{
    m_selection.withSubgroups = on;
    if (m_selection.group > 0)
        RebuildRegister();
}

// The same field again turns the direction, another field starts ascending. Sorted by N_USER
// ascending, a click on N_USER gives descending, and one on NAME_USER after that gives ascending,
// as long as OrganizSortField returns those names. The comparison uses its result, since that is
// what the selection holds.
void TfOrganiz::SortByField(const QString &field)
{
    const QString sort = OrganizSortField(field);
    m_selection.descending = sort == m_selection.sortField ? !m_selection.descending : false;
    m_selection.sortField = sort;
    RebuildRegister();
}

// Moves to an organisation even if the present filters hide it. If it is among the rows nothing
// else changes. Otherwise the filters except two, the tab and the group are dropped and the
// register is opened anew. SecMyOrg and OrgInform stay as they are, so the code may still not be
// found.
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
    // Set after EndUpdate on purpose. The filter change can itself start a rebuild, which would
    // use up the kept code while the old group was still selected.
    m_keepKey = code;
    RebuildRegister();
}

void TfOrganiz::updateCaption()
{
    const QString caption = QStringLiteral("Организации ") + DescribeOrganizFilters(m_session, m_filters);
    setWindowTitle(m_captionMark ? m_captionMark(caption) : caption);
}

// The mark is a function applied to the finished caption, so it is kept and used again whenever
// the filters change the caption. ResetFilters removes it.
void TfOrganiz::SetCaptionMark(TCaptionMark mark)
{
    m_captionMark = std::move(mark);
    updateCaption();
}

void TfOrganiz::ResetFilters()
{
    // Removed before the filters change, because the rebuild they start writes the caption and
    // would still apply the mark.
    m_captionMark = {};
    // This is the filter on the rows already read, apart from the shared filters that shape the
    // statement. If none of those was active no rebuild follows, which is why the count and the
    // caption are refreshed at the end here too.
    m_rows.setFiltered(false);
    m_filters.BeginUpdate();
    for (int i = 0; i < m_filters.Count(); ++i)
        if (m_filters.Items(i) != m_session.Otbors().Var("SecMyOrg"))
            m_filters.Items(i)->SetActive(false);
    m_filters.EndUpdate();
    m_status[2]->setText(QStringLiteral("Организаций : %1").arg(m_rows.recordCount()));
    updateCaption();
}

// Announces a change of organisations without naming a row. RefreshChanges is the receiving side
// for the same kind of change.
void TfOrganiz::notifyChanged()
{
    tvrx::NotifyDataChanged(tvrx::kChangeCounterparties, {}, 0, 0, 0, 0);
}

namespace {

// A format of the program's own marks the drag. The tree takes no other, so text or files dragged
// over it are not accepted here.
const QString kDragFormat = QStringLiteral("application/x-marel-organization");

// Reads a group's name from the tree, without a query. A group that is not in the tree gives an
// empty name.
QString groupName(QTreeWidget *tree, int group)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == group)
            return (*it)->text(0);
    return {};
}

} // namespace

// Collects the codes by row number, leaving the current row where it is. The detail pages thus
// stay put, which a walk with next() would not allow without switching the controls off.
QStringList TfOrganiz::registerCodes() const
{
    QStringList codes;
    const mrl::data::Field *code = m_rows.findField(QStringLiteral("N_USER"));
    for (int row = 0; code && row < m_rows.recordCount(); ++row)
        codes << m_rows.rowValue(row, code->slot()).toString();
    return codes;
}

// A drop on a real group links, a drop on one of the fixed nodes unlinks. A drop on the group
// already shown does nothing. Selected is 0 when no real group is shown, and the helpers take 0 to
// mean that there is no group to detach from in particular.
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

// Asks first whether all rows or the dragged one are meant, then for a confirmation naming the
// group. Choice 0 takes every organisation in the register, so the filters in force decide how
// many are linked.
void TfOrganiz::linkToGroup(int target, const QString &dragged, int selected)
{
    tvrx::TfUnLinksOrganiz how(this);
    how.setWindowTitle(QStringLiteral("Прикрепление организации к группе"));
    how.setChoices(QStringLiteral("Прикрепить ..."), {QStringLiteral("Все в текущем отборе"), QStringLiteral("Только выбранную")}, 1);
    if (tvrx::ExecModal(how) != QDialog::Accepted)
        return;
    const QString name = groupName(m_tree, target);
    // With the option on, the group now shown is the one the organisations leave. 0 leaves their
    // old links alone, and that is also the result when one of the fixed nodes is selected.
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
            // Without this the dialog would neither repaint nor see the click on its button while
            // the links are written. The value returned tells the loop whether to go on.
            QCoreApplication::processEvents();
            return !status.wasCanceled();
        });
        return;
    }
    // The full name serves the question alone. If the row is no longer in the register the
    // question shows it empty, and the link is still made by the dragged code.
    QString full;
    if (m_rows.locate(QStringLiteral("N_USER"), dragged))
        full = m_rows.fieldByName(QStringLiteral("NAME_USER")).asString();
    if (yes(QStringLiteral("Прикрепить к группе < ") + name + QStringLiteral(" > организацию : \n\r Краткое имя : ") + dragged
            + QStringLiteral("\n\r Полное имя : ") + full))
        LinkOrganizationsToGroup(m_session.Db(), {dragged}, target, unlinkFrom);
}

// Narrows down what to detach by asking from the widest case to the smallest. Example: group 12 is
// shown and the organisation is in three groups. After No to the first question the count is 3, so
// the dialog asks; choice 1 detaches it from 12, the other choice passes 0 and detaches it from
// all three.
void TfOrganiz::unlinkDropped(const QString &dragged, int selected)
{
    const auto ok = [](const QString &question) {
        return tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
    };
    // This question concerns every row of the register, not just the dragged one. Any answer but
    // Ok goes on to the dragged organisation alone.
    if (selected > 0 && ok(QStringLiteral("Открепить все организации от группы?"))) {
        UnlinkOrganizations(m_session.Db(), registerCodes(), selected);
        return;
    }
    const int links = GroupLinkCount(m_session.Db(), dragged);
    if (links == 0)
        return;
    // With a single link there is nothing to choose between, so 0 for all groups means exactly
    // that one.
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

// Handles three things: Enter in selection mode, the start of a drag from the register and the
// drop on the tree. An event it uses up returns true; the rest goes on to the base class.
bool TfOrganiz::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the register chooses, when the window was opened to choose.
    if (watched == m_grid && m_selectionMode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
    }
    // A register row dragged onto the group tree.
    if (watched == m_grid->viewport()) {
        // The press is noted and not consumed, so the grid still selects the row. currentCode then
        // names the row under the mouse when the drag starts.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A drag begins after the distance Qt sets for the desktop, counted as the sum of both
        // directions. With a distance of 10, a press at (100, 50) and a move to (106, 55) makes 6
        // + 5 = 11 and starts it. A shorter tremble stays an ordinary click.
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            && (static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()
            && !currentCode().isEmpty()) {
            auto *drag = new QDrag(m_grid);
            auto *data = new QMimeData;
            data->setData(kDragFormat, currentCode().toUtf8());
            drag->setMimeData(data);
            // exec runs until the mouse is released, and Qt deletes the drag object later by
            // itself. The mime data belongs to the drag.
            drag->exec(Qt::LinkAction);
            return true;
        }
    } else if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The enter and move events both derive from QDropEvent, so one cast serves the two.
            // They have to be accepted here, or Qt would not deliver the drop.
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
                // Put off until the event loop is back, because DropOnGroup opens dialogs and
                // rebuilds the tree while the drag's exec is still running. The id and code are
                // copied for the same reason: the tree item may be gone by then.
                QTimer::singleShot(0, this, [this, target, code] { DropOnGroup(target, code); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The editor can save and then be closed without accepting, so Saved counts beside the dialog's
// result. Others are told only when something was saved.
void TfOrganiz::EditGroups()
{
    tvrx::TfEditGroups editor(m_session.Db(), this);
    editor.SetCrmLook();
    editor.LoadGroups();
    if (tvrx::ExecModal(editor) != QDialog::Accepted && !editor.Saved())
        return;
    if (editor.Saved())
        notifyChanged();
    BuildGroupTree();
    // The group shown may be gone.
    if (!m_tree->currentItem()) {
        // The selection falls back to all organisations, and the tree is built a second time just
        // to mark that node. The register is rebuilt after this, so it doesn't open for a group
        // that no longer exists.
        m_selection.group = kAllOrganizations;
        BuildGroupTree();
    }
    RebuildRegister();
}

// Shows the payment details page first, which loads it for the current organisation, and then
// opens a new row there filled from the card. The names are put in upper case as the map's keys;
// calculated fields have nothing to copy and are left out.
void TfOrganiz::CopyCardToPaymentDetails()
{
    if (currentCode().isEmpty() || !ShowPage(TOrganizPageNo::PaymentDetails))
        return;
    QVariantMap card;
    for (const mrl::data::Field *f : m_rows.fields())
        if (!f->isCalculated())
            card.insert(f->name().toUpper(), f->value());
    if (auto *payers = qobject_cast<TOrganizPayersPage *>(Page(TOrganizPageNo::PaymentDetails)))
        payers->AddRow(PayerRowFromCard(card));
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

void TfOrganiz::CreateContractFromCard()
{
    if (currentCode().isEmpty() || !ShowPage(TOrganizPageNo::Contracts))
        return;
    // The contracts grid lies inside the page and is searched for among its children. A page
    // without one ends the command quietly.
    auto *contracts = Page(TOrganizPageNo::Contracts)->findChild<TContractsPage *>();
    if (!contracts)
        return;
    const auto value = [this](const char *column) {
        // A column the register doesn't have gives an empty value, so the new contract simply
        // starts without it.
        const mrl::data::Field *f = m_rows.findField(QLatin1String(column));
        return f ? f->value() : QVariant();
    };
    contracts->AddContractFromCard({value("REGIS_USER"), value("DOPRG_USER").toString(), value("KNTRS_USER").toDate(), value("NAME_USER").toString()});
}

// Copies the text as the grid shows it, with the field's display format, and not the stored value.
void TfOrganiz::CopyFieldValue()
{
    if (const mrl::data::Field *f = m_grid->selectedField(); f && !currentCode().isEmpty())
        QApplication::clipboard()->setText(f->displayText());
}

void TfOrganiz::ShowWarehouseDocs()
{
    const QString code = currentCode();
    if (!code.isEmpty())
        ShowScladDocs(m_session, code, m_rows.fieldByName(QStringLiteral("NAME_USER")).asString(), {}, this);
}

// A curator may edit and delete the organisation without the general rights, so EditCurrent and
// DeleteCurrent ask this when the right is denied.
bool TfOrganiz::IsCurator() const
{
    return IsOrganizCurator(m_session.Db(), m_session.UserId(), currentCode());
}

// The common end of adding, editing and copying. SavedCode decides whether anything happened, not
// the dialog's result. The saved code is kept for the rebuild, which puts the cursor on a new
// organisation that was not in the old rows.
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
    newOrganiz({});
}

// A new card started from a telephone call: the number goes into the first telephone field, and
// the rest is the same as for a new organisation.
void TfOrganiz::OrganizCreateBell(const QString &phone)
{
    newOrganiz({{QStringLiteral("TEL1_USER"), phone}});
}

// Prepares a new card from where the user stands. On a tab beyond the first, the own organisation
// is taken from that tab and replaces one passed in; with a real group selected, the new
// organisation is to be put into it and the title names its path.
void TfOrganiz::newOrganiz(QVariantMap values)
{
    if (!m_session.Rights().HasRight(2)) {
        tvrx::ShowInfo(QStringLiteral("Вам запрещено добавление организации."));
        return;
    }
    TfOrganizEdit card(m_session, Option(QStringLiteral("NOrganizEditMini")), this);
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
    // False means the card could not be prepared for this code, so no dialog is shown and the
    // register is read again instead.
    if (!card.PrepareEdit(code)) {
        RebuildRegister();
        return;
    }
    card.setWindowTitle(QStringLiteral("Коррекция данных об организации"));
    runCard(card);
}

// Reads the card from the database, not from the register's row, and asks for the right to add,
// since a new organisation results.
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
    // The full card is used whatever the option for the simplified one says, so all the copied
    // values can be seen before saving.
    TfOrganizEdit card(m_session, false, this);
    card.PrepareNew({}, values);
    card.setWindowTitle(QStringLiteral("Копирование в новую "));
    card.AddCurator = Option(QStringLiteral("nInsertOrg"));
    runCard(card);
}

// Ask set to false skips both questions but not the check of rights. The second question comes
// just when warehouse documents exist. Afterwards the deleted code is not found again by the
// rebuild, and the cursor stays where the reopening put it.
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
        // The procedure reports a refusal through its return value, apart from errors that come as
        // exceptions. Either way the method ends before anyone is told of a change.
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

// Changes the code that identifies the organisation. The order is deliberate: the new code is
// normalised and tested, the pages settle their edits, the documents are asked about, and then one
// procedure does the change. Each refusal before that call leaves the code as it was.
void TfOrganiz::RenameCurrent(const QString &newCode, bool ask)
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    QString typed = newCode.isEmpty() ? code : newCode;
    if (ask && !tvrx::InputQuery(QStringLiteral("Изменение краткого имени"), QStringLiteral("Введите новое значение"), typed))
        return;
    // Compared after normalising, so typing the same code in another form counts as no change. The
    // limit of 8 characters below applies to the normalised code too.
    const QString normal = srv::NormalizePartnerCode(typed);
    if (normal == code)
        return;
    if (normal.isEmpty() || normal.size() > 8) {
        tvrx::ShowInfo(QStringLiteral("Краткое имя должно быть не больше 8 символов."));
        return;
    }
    // What the pages hold unsaved is saved or dropped first; a refused save keeps it, and the old code.
    for (TOrganizPageNo number : {TOrganizPageNo::General, TOrganizPageNo::ContactPersons, TOrganizPageNo::History,
                                  TOrganizPageNo::Planned, TOrganizPageNo::Contracts})
        if (TOrganizPage *page = Page(number); page && !page->SettleEdits())
            return;
    // Stays false when there are no documents. When there are, the user decides; called without
    // questions, the documents take the new code as well. Refusing does not stop the renaming.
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
        // The code the procedure hands back is kept, not the one sent, so the register returns to
        // the row under the code the database now holds.
        m_keepKey = r.output(QStringLiteral("pNewN_USER")).toString();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    notifyChanged();
    RebuildRegister();
}

// Exports the grid as it stands, with a line describing the filters when there are any. An empty
// result stands for a failure already shown to the user.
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

TOrganizPicker::TOrganizPicker(TCrmSession &session) : m_session(session) {}

TOrganizPicker::~TOrganizPicker() = default;

// Lets the user choose one organisation. The dialog is built at the first call and kept, so its
// filters, group and sort are still there the next time. Code and name are written only on
// success; on false they keep what the caller put in.
bool TOrganizPicker::Execute(QString &code, QString &name)
{
    if (!m_dialog) {
        m_dialog = std::make_unique<QDialog>();
        m_dialog->setObjectName(QStringLiteral("OrganizChooser"));
        auto *layout = new QVBoxLayout(m_dialog.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_window = new TfOrganiz(m_session, m_dialog.get());
        m_window->SetSelectionMode(true);
        layout->addWidget(m_window);
        m_dialog->setWindowTitle(m_window->windowTitle());
        QObject::connect(m_window, &QWidget::windowTitleChanged, m_dialog.get(), &QWidget::setWindowTitle);
        QObject::connect(m_window, &TfOrganiz::Chosen, m_dialog.get(), &QDialog::accept);
        m_dialog->resize(1100, 750);
    } else {
        // Organisations changed meanwhile here or elsewhere.
        m_window->RebuildRegister();
    }
    // The window outlives the call, so the last choice has to be cleared, or closing the dialog
    // now could pass for choosing again. Both the dialog's result and the window's flag must then
    // agree.
    m_window->ClearChosen();
    m_dialog->setResult(QDialog::Rejected);
    if (tvrx::ExecModal(*m_dialog) != QDialog::Accepted || !m_window->OrganizChosen())
        return false;
    mrl::data::SqlDataSet &rows = m_window->Partners();
    if (!rows.isActive() || rows.isEmpty())
        return false;
    code = rows.fieldByName(QStringLiteral("N_USER")).asString();
    name = rows.fieldByName(QStringLiteral("NAME_USER")).asString();
    return true;
}

// Picks up a change of organisations announced meanwhile and refreshes the tree and the register.
// Taking the change also clears it, so a second call without news does nothing. The range and
// flags are not looked at, as both are read in full anyway.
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
