/*
 * Shows the entry templates and the lists above them (sections, subsections, kinds, transfer
 * groups) and edits one template at a time. The store's rows go into m_rows and, in the same
 * order, into the data set behind the grid, so the grid's current row is also the index into
 * m_rows. The template being edited sits in m_edited: fillEdit puts it into the controls, readEdit
 * lays the controls back over it, and PostTemplate validates and stores the result. m_mode says
 * which list is shown and m_editMode whether a template is being entered or corrected; the
 * buttons, captions and page changes follow these two.
 */
#include "tvrx_cs/exchange/EntryTemplateEditor.h"

#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/shell/FrmCbBox.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include "platform/db/Query.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

using namespace tvrx::exchange;

const char *const kListPageCaption = "Стандартные операции";
const char *const kEditPageCaption = "Ввод новой и коррекция";

// The list is built at the first call and shared by the ten analytics combos. The combos are
// editable, so these are suggestions and other text can be typed.
const QStringList &analyticsChoices()
{
    static const QStringList choices{QStringLiteral("<<Склад>>"),     QStringLiteral("<<Группа товара>>"),
                                     QStringLiteral("<<Подгруппа товара>>"), QStringLiteral("<<Артикул>>"),
                                     QStringLiteral("<<Контракт>>"),  QStringLiteral("<<Организация>>"),
                                     QStringLiteral("<<ИНН>>"),       QStringLiteral("<<Вид операции>>")};
    return choices;
}

QComboBox *editableCombo(const QStringList &items = {})
{
    auto *c = new QComboBox;
    c->setEditable(true);
    c->addItems(items);
    // Adding items to an empty combo selects the first one. Clearing the text makes a new combo
    // start blank instead of showing a value nobody chose.
    c->setCurrentText(QString());
    return c;
}

// Replaces the suggestions without losing what the user typed: clear() also empties the edit
// field, so the text is saved first and put back afterwards, even if the new items don't contain
// it.
void refill(QComboBox *combo, const QStringList &items)
{
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentText(text);
}

// "Стандартные функции": the functions with their descriptions below.
bool askFunction(QWidget *parent, QString &chosen)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Стандартные функции"));
    auto *list = new QListWidget;
    auto *description = new QLabel;
    description->setWordWrap(true);
    description->setMinimumHeight(60);
    for (const TFormulaFunction &f : FormulaFunctions())
        list->addItem(f.text);
    // The list is filled in the order of FormulaFunctions(), so the row number finds the
    // description directly. Sorting the list would break this. Row -1 means no current row and
    // blanks the text.
    QObject::connect(list, &QListWidget::currentRowChanged, description, [description](int row) {
        description->setText(row >= 0 ? FormulaFunctions()[size_t(row)].description : QString());
    });
    // Comes after the connect, so that selecting the first row already fills in its description.
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(description);
    layout->addWidget(buttons);
    // An empty list has no current item even when OK is pressed, so that counts as a cancel. In
    // both cases chosen keeps the caller's value.
    if (ExecModal(dialog) != QDialog::Accepted || !list->currentItem())
        return false;
    chosen = list->currentItem()->text();
    return true;
}

} // namespace

// The index follows the order in which buildEditPage adds the tabs: 0 for the operation, 1 for the
// documents, 2 for the analytics.
int TEntryTemplatePages::editSubPage() const
{
    return m_editTabs->currentIndex();
}

TEntryTemplatePages::TEntryTemplatePages(mrl::db::Database db, QWidget *parent) : QWidget(parent), m_store(db)
{
    m_tabs = new QTabWidget;
    buildListPage();
    buildEditPage();
    m_tabs->addTab(m_listPage, QString::fromUtf8(kListPageCaption));
    m_tabs->addTab(m_editPage, QString::fromUtf8(kEditPageCaption));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    // Connected after both tabs are in, because adding the first tab makes it current and emits
    // currentChanged. pageChanged would then reload the list before the combos and the first list
    // are set up.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TEntryTemplatePages::pageChanged);
    refillCombos();
    ShowTemplateList(ListSections);
    // Comes last because it touches the buttons, the tab text and the window caption, which the
    // two build methods must have created or placed by now.
    setEditMode(EditNone);
}

void TEntryTemplatePages::buildListPage()
{
    m_listPage = new QWidget;
    m_listPage->setObjectName(QStringLiteral("TabStandOper"));
    auto *modes = new QHBoxLayout;
    // The captions stand beside their modes so that one loop can make the buttons. The templates'
    // own button is made separately, since it goes through ShowRowTemplates to take the current
    // row along as a filter.
    const struct {
        const char *caption;
        TTemplateListMode mode;
    } buttons[] = {{"Разделы", ListSections}, {"Подразд", ListSubsections}, {"ВидОпер", ListKinds},
                   {"ГрупБух", ListGroups}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption));
        connect(button, &QPushButton::clicked, this, [this, mode = b.mode] { ShowTemplateList(mode); });
        modes->addWidget(button);
    }
    auto *templates = new QPushButton(QStringLiteral("Операц"));
    connect(templates, &QPushButton::clicked, this, &TEntryTemplatePages::ShowRowTemplates);
    modes->addWidget(templates);
    modes->addStretch();

    m_listData = new mrl::data::DataSet(this);
    m_list = new mrl::ui::DataGrid;
    m_list->setReadOnly(true);
    m_list->setDataSet(m_listData);
    auto *newItem = new QAction(QStringLiteral("Новая операция"), m_list);
    connect(newItem, &QAction::triggered, this, [this] {
        // If the page is in m_tabs, this switch runs EnterEditPage at once. From the template list
        // that loads the current row for correction, and NewTemplate then replaces it with a fresh
        // one. From the other lists EnterEditPage has already started a new template, and the
        // second call returns without doing anything.
        showPage(m_editPage);
        NewTemplate();
    });
    m_search = new QAction(QStringLiteral("Поиск"), m_list);
    m_search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Ctrl+F works while the focus is in the grid or one of its children, so it doesn't take the
    // key from the edit page. For this the action must also be added to the grid itself, not just
    // to the context menu.
    m_search->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_search, &QAction::triggered, this, [this] { mrl::ui::SearchGrid(*m_list); });
    m_list->addAction(m_search);
    m_list->addContextMenuHook([newItem, this](mrl::ui::DataGrid &, QMenu &menu) {
        menu.addAction(newItem);
        menu.addAction(m_search);
    });
    // A double click goes one step deeper: a section opens its subsections, a subsection, kind or
    // group opens its templates, and a template opens on the edit page.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_mode == ListSections)
            ShowTemplateList(ListSubsections);
        else if (m_mode == ListTemplates)
            showPage(m_editPage);
        else
            ShowRowTemplates();
    });
    m_listBox = new QGroupBox;
    auto *boxLayout = new QVBoxLayout(m_listBox);
    boxLayout->addWidget(m_list);

    auto *actions = new QHBoxLayout;
    m_new = new QPushButton(QStringLiteral("Новая"));
    m_copy = new QPushButton(QStringLiteral("Копировать"));
    m_delete = new QPushButton(QStringLiteral("Удалить"));
    m_form = new QPushButton(QStringLiteral("Форма"));
    connect(m_form, &QPushButton::clicked, this, &TEntryTemplatePages::showFormMenu);
    connect(m_new, &QPushButton::clicked, this, [this] {
        showPage(m_editPage);
        NewTemplate();
    });
    connect(m_copy, &QPushButton::clicked, this, [this] {
        // The current row of the list doesn't change with the page, so CopyTemplate still finds
        // the template the user had selected.
        showPage(m_editPage);
        CopyTemplate();
    });
    connect(m_delete, &QPushButton::clicked, this, &TEntryTemplatePages::DeleteTemplate);
    for (QPushButton *b : {m_new, m_copy, m_delete, m_form})
        actions->addWidget(b);
    actions->addStretch();

    auto *layout = new QVBoxLayout(m_listPage);
    layout->addLayout(modes);
    layout->addWidget(m_listBox, 1);
    layout->addLayout(actions);
}

void TEntryTemplatePages::buildEditPage()
{
    m_editPage = new QWidget;
    m_editPage->setObjectName(QStringLiteral("TabNewOper"));
    m_editCaption = new QLabel;
    m_number = new QLabel(QStringLiteral("№"));
    m_number->setMinimumWidth(70);
    m_name = new QLineEdit;
    m_name->setMaxLength(100);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Имя операции")));
    head->addWidget(m_name, 1);
    head->addWidget(m_number);

    // "Параметры операции"
    auto *operation = new QWidget;
    m_section = editableCombo();
    m_subsection = editableCombo();
    m_group = editableCombo();
    m_debit = new QLineEdit;
    m_credit = new QLineEdit;
    m_formula = new QLineEdit;
    for (QLineEdit *e : {m_debit, m_credit})
        e->setMaxLength(50);
    m_formula->setMaxLength(150);
    auto *function = new QPushButton(QStringLiteral("Выбор функции"));
    auto *goodsType = new QPushButton(QStringLiteral("Тип товара"));
    connect(function, &QPushButton::clicked, this, &TEntryTemplatePages::ChooseFunction);
    connect(goodsType, &QPushButton::clicked, this, &TEntryTemplatePages::ChooseGoodsType);
    auto *formulaRow = new QHBoxLayout;
    formulaRow->addWidget(m_formula, 1);
    formulaRow->addWidget(function);
    formulaRow->addWidget(goodsType);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Раздел"), m_section);
    form->addRow(QStringLiteral("Подраздел"), m_subsection);
    form->addRow(QStringLiteral("Группа передаваемых операций"), m_group);
    form->addRow(QStringLiteral("Бухгалтерский счет по Дебету "), m_debit);
    form->addRow(QStringLiteral("по Кредиту"), m_credit);
    form->addRow(QStringLiteral("Формула"), formulaRow);
    auto *sums = new QGroupBox;
    auto *sumsLayout = new QVBoxLayout(sums);
    const struct {
        const char *column, *caption;
    } summations[] = {{"SUM_PO_DOK", "Суммирование по всем документам"},
                      {"PO_TOVAR", "По каждому товару отдельно"},
                      {"RASH_NAKL_PEREM", "Суммирование по каждой организации отдельно"}};
    for (const auto &s : summations) {
        auto *box = new QCheckBox(QString::fromUtf8(s.caption));
        // The map ties a column name to its check box. fillEdit, readEdit and control() go through
        // it, so a new flag needs just an entry in one of these tables.
        m_flags[QLatin1String(s.column)] = box;
        sumsLayout->addWidget(box);
        // One summation at a time.
        connect(box, &QCheckBox::toggled, this, [this, column = s.column](bool on) {
            // Switching a box off changes nothing else, so all three may be off. It also ends the
            // chain: the setChecked(false) calls below emit toggled(false), which returns here.
            if (!on)
                return;
            // The captured column points to a string literal, so it stays valid after the local
            // table is gone. The comparison is by content and skips the box that was just switched
            // on.
            for (const char *other : {"SUM_PO_DOK", "PO_TOVAR", "RASH_NAKL_PEREM"})
                if (qstrcmp(other, column) != 0)
                    m_flags[QLatin1String(other)]->setChecked(false);
        });
    }
    auto *moment = new QGroupBox(QStringLiteral("Момент передачи операции"));
    auto *momentLayout = new QVBoxLayout(moment);
    m_avto = new QButtonGroup(this);
    int id = 0;
    for (const char *caption : {"Не передавать", "Автоматически", "С группой опер."}) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption));
        // The button ids are the values stored in AVTO: 0 for "Не передавать", 1 for
        // "Автоматически", 2 for "С группой опер.". Reordering the captions would change the
        // meaning of stored rows.
        m_avto->addButton(radio, id++);
        momentLayout->addWidget(radio);
    }
    auto *switches = new QHBoxLayout;
    switches->addWidget(sums);
    switches->addWidget(moment);
    auto *operationLayout = new QVBoxLayout(operation);
    operationLayout->addLayout(form);
    operationLayout->addLayout(switches);
    operationLayout->addStretch();

    // "Параметры документов"
    auto *documents = new QWidget;
    m_kind = editableCombo();
    // Unlike the combos around it this one is not editable: each entry carries its ID_SCLAD as
    // data, and typed text would have none.
    m_warehouse = new QComboBox;
    auto *nal = new QGroupBox(QStringLiteral("Наличный или безналичный расчет"));
    auto *nalLayout = new QHBoxLayout(nal);
    m_nal = new QButtonGroup(this);
    // Counting starts again, since these ids are the values of NAL: 0 for "Независимо", 1 for
    // cash, 2 for cashless.
    id = 0;
    for (const char *caption : {"Независимо", "По наличным", "По безналичным"}) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption));
        m_nal->addButton(radio, id++);
        nalLayout->addWidget(radio);
    }
    auto *docForm = new QFormLayout;
    docForm->addRow(QStringLiteral("Тип операции"), m_kind);
    docForm->addRow(QStringLiteral("Склад"), m_warehouse);
    const struct {
        const char *box;
        std::vector<std::pair<const char *, const char *>> flags;
    } groups[] = {
        {"Складской документ",
         {{"PRIH_NAKL", "Приходная накладная без возврата"},
          {"PRIH_NAKL_VOZVR", "Приходная накладная с возвратом"},
          {"NAKL_SBOR", "Накладная сборки"},
          {"RASH_NAKL", "Расходная накладная"},
          {"SCHET", "Счет"}}},
        {"Платежный документ",
         {{"PRIH_ORDER", "Приходный ордер"},
          {"RASH_ORDER", "Расходный ордер"},
          {"PRIH_BANK", "Приход по банку"},
          {"RASH_BANK", "Расход по банку"}}},
        {"Оплата складских документов без выписки платежного документа",
         {{"OPLATA", "Оплата счета"},
          {"OPLATA_PRIH", "Оплата прих.накладной"},
          {"OPLATA_RASH", "Оплата расх.накладной"},
          {"OPLATA_SBOR", "Оплата накладной сборки"}}},
    };
    // The two document boxes side by side, the payments' box with its long
    // title below them in two columns: the page fits a small main window.
    auto *boxes = new QGridLayout;
    for (int g = 0; g < 3; ++g) {
        const bool below = g == 2;
        auto *box = new QGroupBox(QString::fromUtf8(groups[g].box));
        auto *l = new QGridLayout(box);
        const int rows = below ? 2 : int(groups[g].flags.size());
        int i = 0;
        for (const auto &[column, caption] : groups[g].flags) {
            auto *check = new QCheckBox(QString::fromUtf8(caption));
            m_flags[QLatin1String(column)] = check;
            // Fills column by column. In the payments' box rows is 2, so its four flags land at
            // (0,0), (1,0), (0,1) and (1,1). In the other boxes rows equals the number of flags, i
            // / rows stays 0 and there is a single column.
            l->addWidget(check, i % rows, i / rows);
            ++i;
        }
        // The empty row after the last flag takes the spare height, so the check boxes stay
        // together at the top when a neighbouring box is taller.
        l->setRowStretch(rows, 1);
        if (below)
            boxes->addWidget(box, 1, 0, 1, 2);
        else
            boxes->addWidget(box, 0, g);
    }
    auto *documentsLayout = new QVBoxLayout(documents);
    documentsLayout->addLayout(docForm);
    documentsLayout->addWidget(nal);
    documentsLayout->addLayout(boxes);
    documentsLayout->addStretch();

    // "Аналитика операции"
    auto *analytics = new QWidget;
    auto *analyticsLayout = new QHBoxLayout(analytics);
    for (int side = 0; side < 2; ++side) {
        auto *box = new QGroupBox(side == 0 ? QStringLiteral("Уровни аналитики дебета")
                                            : QStringLiteral("Уровни аналитики кредита"));
        auto *l = new QFormLayout(box);
        for (int i = 0; i < 5; ++i) {
            QComboBox *c = editableCombo(analyticsChoices());
            // The ten combos lie in one array, debit at 0 to 4 and credit at 5 to 9. Level 3 of
            // the credit side is 1 * 5 + 2 = 7, which fillEdit and readEdit turn back into
            // AN_KREDIT3.
            m_analytics[size_t(side * 5 + i)] = c;
            l->addRow(QString::number(i + 1), c);
        }
        analyticsLayout->addWidget(box);
    }

    auto *pages = m_editTabs = new QTabWidget;
    pages->addTab(operation, QStringLiteral("Параметры операции"));
    pages->addTab(documents, QStringLiteral("Параметры документов"));
    pages->addTab(analytics, QStringLiteral("Аналитика операции"));

    m_post = new QPushButton(QStringLiteral("Ввести"));
    m_cancel = new QPushButton(QStringLiteral("Не вводить"));
    connect(m_post, &QPushButton::clicked, this, &TEntryTemplatePages::PostTemplate);
    connect(m_cancel, &QPushButton::clicked, this, &TEntryTemplatePages::CancelEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_post);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(m_editPage);
    layout->addWidget(m_editCaption);
    layout->addLayout(head);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
}

// Finds the widget that edits a column, or returns null. The subsection, the transfer group, the
// warehouse, the two radio groups and the analytics levels have no entry here, so a caller must
// expect null for those columns.
QWidget *TEntryTemplatePages::control(const QString &column) const
{
    // The map is static and shared by all instances, so it holds pointers to members. Widget
    // pointers would keep referring to the first instance.
    static const std::map<QString, QLineEdit *TEntryTemplatePages::*> edits = {
        {QStringLiteral("NAME_ARTIC"), &TEntryTemplatePages::m_name},
        {QStringLiteral("DEB_SCHET"), &TEntryTemplatePages::m_debit},
        {QStringLiteral("CRED_SCHET"), &TEntryTemplatePages::m_credit},
        {QStringLiteral("FORMUL_STN"), &TEntryTemplatePages::m_formula}};
    if (auto it = edits.find(column); it != edits.end())
        return this->*(it->second);
    if (column == QLatin1String("NGROUP_TVR"))
        return m_section;
    if (column == QLatin1String("VID_OPER"))
        return m_kind;
    if (auto it = m_flags.find(column); it != m_flags.end())
        return it->second;
    return nullptr;
}

void TEntryTemplatePages::refillCombos()
{
    refill(m_section, m_store.Sections());
    refill(m_group, m_store.Groups());
    refill(m_kind, m_store.Kinds());
    // Must follow the refill of the sections, which keeps the section's text: the subsections are
    // read for whatever section stands there now.
    refill(m_subsection, m_store.Subsections(m_section->currentText()));
    // The warehouses are read once. The first entry makes the count non-zero, so later calls, such
    // as the one after a post, skip the query and keep the current choice.
    if (m_warehouse->count() == 0) {
        // "Все Скл." carries an invalid variant, so readEdit writes a null NUMSCLAD for it.
        // fillEdit relies on it being at index 0.
        m_warehouse->addItem(QStringLiteral("Все Скл."), QVariant());
        mrl::db::Query q(m_store.database(), QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            m_warehouse->addItem(q.value(1).toString(), q.value(0));
    }
}

void TEntryTemplatePages::ShowTemplateList(TTemplateListMode mode)
{
    // The section of the current row opens its subsections.
    if (mode == ListSubsections && m_mode == ListSections && currentListRow() >= 0)
        m_filter.section = m_rows[size_t(currentListRow())].cells.value(0);
    // ListTemplates in from means that the templates were not opened from a row of another list.
    // ShowRowTemplates sets the real origin right before it asks for the templates, and this
    // condition leaves it alone.
    if (mode != ListTemplates)
        m_filter.from = ListTemplates;
    // Changes after the section was taken from the current row, because that step needs the old
    // mode and the old m_rows. It must be set before fillList, which reads it to decide about the
    // stored layout.
    m_mode = mode;
    m_rows = m_store.List(mode, m_filter);
    QStringList names, titles;
    if (mode == ListTemplates) {
        for (const TTemplateColumn &c : TemplateColumns()) {
            names << QString::fromLatin1(c.name);
            titles << QString::fromUtf8(c.title);
        }
    } else {
        // These four lists have a single column, with the field name and the title that belong to
        // the mode.
        const struct {
            TTemplateListMode mode;
            const char *name, *title;
        } single[] = {{ListSections, "NGROUP_TVR", "Раздел"},
                      {ListSubsections, "NGROUP_TV1", "Подраздел"},
                      {ListKinds, "SIGNIFIC", "Вид операции"},
                      {ListGroups, "GROUPTRANS", "Группа для передачи"}};
        for (const auto &c : single)
            if (c.mode == mode) {
                names << QString::fromLatin1(c.name);
                titles << QString::fromUtf8(c.title);
            }
    }
    fillList(names, titles);
    m_listBox->setTitle(TemplateListCaption(mode, m_filter));
    // Deleting and the column layout apply to templates; the rows of the other lists are just
    // values found in them.
    m_delete->setEnabled(mode == ListTemplates);
    m_form->setEnabled(mode == ListTemplates);
}

// Shows m_rows in the grid under the given columns. All fields are strings, and a row with fewer
// cells than columns gets empty values for the rest.
void TEntryTemplatePages::fillList(const QStringList &names, const QStringList &titles)
{
    QList<mrl::data::ColumnInfo> columns;
    for (const QString &name : names)
        columns.append({name, mrl::data::FieldType::String});
    auto table = std::make_shared<mrl::data::MemoryProvider>(columns);
    for (const TTemplateListRow &r : m_rows) {
        QVariantList values;
        for (int c = 0; c < names.size(); ++c)
            values << r.cells.value(c);
        table->addRow(values);
    }
    // The lists have different columns, so the old fields are dropped before the new provider
    // comes in. The display labels are set after open(), when the fields of the new list exist.
    m_listData->close();
    m_listData->clearFields();
    m_listData->setProvider(table);
    m_listData->open();
    for (int i = 0; i < titles.size() && i < m_listData->fieldCount(); ++i)
        m_listData->field(i).setDisplayLabel(titles[i]);
    // The template list is the one with a stored layout. The name must be the same as in
    // SaveListLayout, or a saved layout would not be found again.
    if (m_mode == ListTemplates)
        RestoreStoredLayout(*m_listData, QStringLiteral("ExpBuh"));
    if (!m_rows.empty())
        m_listData->setCurrentRow(0);
    m_list->resizeColumnsToContents();
}

// Reloads the current list and looks for the template with this id. If it is gone or id is null,
// the row with the largest id becomes current. With ids 4, 9, 7 and a wanted id 5, found stays -1,
// largest ends at 1 and the row with id 9 is chosen. Other lists stay on their first row, where
// fillList puts them.
void TEntryTemplatePages::ReopenKeepingPosition(const QVariant &id)
{
    // Passing the mode already shown keeps the section filter, which is replaced just on the way
    // from sections to subsections.
    ShowTemplateList(m_mode);
    if (m_mode != ListTemplates || m_rows.empty())
        return;
    int found = -1, largest = -1;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const std::optional<TTemplateRow> &row = m_rows[size_t(r)].row;
        if (!row)
            continue;
        if (!id.isNull() && row->id().toLongLong() == id.toLongLong())
            found = r;
        // largest is set to rows that hold a template, so its optional can be read here without
        // another test. The ids are compared as numbers, not as text.
        if (largest < 0 || row->id().toLongLong() > m_rows[size_t(largest)].row->id().toLongLong())
            largest = r;
    }
    setCurrentListRow(found >= 0 ? found : largest >= 0 ? largest : 0);
}

void TEntryTemplatePages::showFormMenu()
{
    if (m_mode != ListTemplates)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Настройка видимых колонок"), this, [this] { ChooseDataSetColumns(*m_listData, this); });
    menu.addAction(QStringLiteral("Сохранение текущей формы показа"), this, &TEntryTemplatePages::SaveListLayout);
    // Near the lower right corner of the window.
    QWidget *w = window();
    // Moves the menu up and left by its own size, so that its lower right corner meets the corner
    // of the window instead of running past it.
    menu.exec(w->mapToGlobal(QPoint(w->width() - menu.sizeHint().width(), w->height() - menu.sizeHint().height())));
}

void TEntryTemplatePages::SaveListLayout()
{
    if (m_mode != ListTemplates)
        return;
    // An error while saving is shown to the user and ends here; the list stays open as it was.
    try {
        SaveGridLayout(*m_list, QStringLiteral("ExpBuh"));
    } catch (const mrl::Error &e) {
        MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
    }
}

// Opens the templates that belong to the current row of the shown list. The row's first cell goes
// into the filter field for that list, and from records which list it was. On a kind, for
// instance, kind takes the cell's text and from becomes ListKinds.
void TEntryTemplatePages::ShowRowTemplates()
{
    const int r = currentListRow();
    // In the template list the first cell is a column of a template and not a filter value, so
    // nothing is taken from it. An empty list also gives an empty value.
    const QString value = r >= 0 && m_mode != ListTemplates ? m_rows[size_t(r)].cells.value(0) : QString();
    // Starts from the present filter, so a section chosen earlier is still there when the
    // templates of one of its subsections are opened.
    TTemplateFilter f = m_filter;
    f.from = m_mode;
    switch (m_mode) {
    case ListSections:
        f.section = value;
        break;
    case ListSubsections:
        f.subsection = value;
        break;
    case ListKinds:
        f.kind = value;
        break;
    case ListGroups:
        f.group = value;
        break;
    case ListTemplates:
        f.from = ListTemplates;
        break;
    }
    m_filter = f;
    ShowTemplateList(ListTemplates);
}

QString TEntryTemplatePages::listCaption() const
{
    return m_listBox->title();
}

int TEntryTemplatePages::listRowCount() const
{
    return int(m_rows.size());
}

// A row outside the list is ignored and the current row stays.
void TEntryTemplatePages::setCurrentListRow(int row)
{
    if (row >= 0 && row < m_listData->rowCount())
        m_listData->setCurrentRow(row);
}

// Returns -1 for a closed or empty list. Callers must test for that before they use the result as
// an index into m_rows.
int TEntryTemplatePages::currentListRow() const
{
    return m_listData->isActive() && m_listData->rowCount() > 0 ? m_listData->currentRow() : -1;
}

// Entering the edit page picks what to edit. Any other page ends the edit mode and reloads the
// list, placed on the template that was last opened for correction or posted.
void TEntryTemplatePages::pageChanged(int index)
{
    if (m_tabs->widget(index) == m_editPage) {
        EnterEditPage();
        return;
    }
    setEditMode(EditNone);
    ReopenKeepingPosition(m_keepId);
}

// A template being newly entered is left as it is. Otherwise the current row of the template list
// is loaded for correction, and if there is none and nothing is being edited, a new template is
// started.
void TEntryTemplatePages::EnterEditPage()
{
    const int r = currentListRow();
    if (m_editMode != EditNew && m_mode == ListTemplates && r >= 0 && m_rows[size_t(r)].row) {
        m_edited = *m_rows[size_t(r)].row;
        // Remembered for the way back, so that the list returns to this row after the reload.
        // NewTemplate leaves it alone, so giving up a new template leads back to the earlier one.
        m_keepId = m_edited.id();
        fillEdit(m_edited);
        setEditMode(EditCorrection);
    } else if (m_editMode == EditNone) {
        NewTemplate();
    }
}

void TEntryTemplatePages::NewTemplate()
{
    // A second request while a new template is being entered must not wipe what has been typed.
    if (m_editMode == EditNew)
        return;
    m_edited = TTemplateRow::Fresh();
    fillEdit(m_edited);
    setEditMode(EditNew);
}

// Takes the current row if the template list is shown, otherwise what stands in the controls. The
// result is edited as a new template and is not stored until PostTemplate.
void TEntryTemplatePages::CopyTemplate()
{
    const int r = currentListRow();
    const TTemplateRow source = m_mode == ListTemplates && r >= 0 && m_rows[size_t(r)].row ? *m_rows[size_t(r)].row
                                                                                           : readEdit();
    m_edited = source.Copy();
    fillEdit(m_edited);
    setEditMode(EditNew);
}

void TEntryTemplatePages::DeleteTemplate()
{
    const int r = currentListRow();
    if (m_mode != ListTemplates || r < 0 || !m_rows[size_t(r)].row) {
        BeepAlarm();
        return;
    }
    if (MessageDlg(QStringLiteral("Удалить запись ?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The store answers with a text if it refuses and with an empty string on success. After a
    // refusal the list is not reloaded and the current row stays.
    if (const QString refusal = m_store.Delete(*m_rows[size_t(r)].row); !refusal.isEmpty()) {
        MessageDlg(refusal, TMsgKind::Error, QMessageBox::Ok);
        return;
    }
    // Reloads with the same filter, so the user stays in the same selection; the first row becomes
    // current.
    ShowTemplateList(ListTemplates);
}

// Validates, asks, then stores, and returns true just when the template was stored. Each way out
// before that leaves the controls and the edit mode untouched, so the user can correct the input
// and try again.
bool TEntryTemplatePages::PostTemplate()
{
    if (m_editMode == EditNone)
        return false;
    TTemplateRow row = readEdit();
    if (const QString invalid = TEntryTemplateStore::Validate(row); !invalid.isEmpty()) {
        MessageDlg(invalid, TMsgKind::Warning, QMessageBox::Ok);
        return false;
    }
    if (MessageDlg(QStringLiteral("Сохранить новое значение"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    if (const QString refusal = m_store.Post(row); !refusal.isEmpty()) {
        MessageDlg(refusal, TMsgKind::Error, QMessageBox::Ok);
        return false;
    }
    // The stored row becomes the base of the next readEdit, so another "Ввести" works on this
    // template. It must come before m_shown is taken, because readEdit starts from m_edited.
    m_edited = row;
    m_keepId = row.id();
    m_number->setText(QStringLiteral("№ ") + row.id().toString());
    m_shown = readEdit().values;
    // A section, group or kind typed for the first time can now be offered in the lists. The
    // refill keeps the texts, so the page still counts as unmodified.
    refillCombos();
    setEditMode(EditCorrection);
    return true;
}

void TEntryTemplatePages::CancelEdit()
{
    // The mode is dropped before the page change, so whoever handles that change finds no edit in
    // progress.
    setEditMode(EditNone);
    showPage(m_listPage);
}

// The pages can be taken out of m_tabs and shown elsewhere. indexOf is then -1, and the signal
// leaves the change to whoever holds the page.
void TEntryTemplatePages::showPage(QWidget *page)
{
    if (m_tabs->indexOf(page) >= 0)
        m_tabs->setCurrentWidget(page);
    else
        emit pageWanted(page);
}

void TEntryTemplatePages::ChooseFunction()
{
    QString chosen;
    // The chosen function replaces the whole formula; it is not inserted at the cursor.
    if (askFunction(this, chosen))
        m_formula->setText(chosen);
}

void TEntryTemplatePages::ChooseGoodsType()
{
    // A trial run with an empty type, to find out whether the formula can take a goods type at
    // all. The user sees the error before being asked for a type that could not be used.
    TExciseFormula probe = ExciseFormula(m_formula->text(), QString());
    if (!probe.error.isEmpty()) {
        MessageDlg(probe.error, TMsgKind::Error, QMessageBox::Ok);
        return;
    }
    QString type = m_lastGoodsType;
    if (!AskComboValue(QStringLiteral("Тип товара"), QStringLiteral("Выберите тип товара"), type, m_store.GoodsTypes()))
        return;
    // Kept as the preset for the next question, and just after a confirmed choice.
    m_lastGoodsType = type;
    m_formula->setText(ExciseFormula(m_formula->text(), type).formula);
}

// Puts a row into the controls and takes the result as the unmodified state. PostTemplate does the
// same for m_shown after storing.
void TEntryTemplatePages::fillEdit(const TTemplateRow &row)
{
    m_name->setText(row.text("NAME_ARTIC"));
    m_section->setCurrentText(row.text("NGROUP_TVR"));
    m_subsection->setCurrentText(row.text("NGROUP_TV1"));
    m_group->setCurrentText(row.text("GROUPTRANS"));
    m_debit->setText(row.text("DEB_SCHET"));
    m_credit->setText(row.text("CRED_SCHET"));
    m_formula->setText(row.text("FORMUL_STN"));
    m_kind->setCurrentText(row.text("VID_OPER"));
    const int warehouse = m_warehouse->findData(row.values.value(QStringLiteral("NUMSCLAD")));
    // Index 0 is "Все Скл.". It is shown for a null warehouse and also for one that is not in the
    // list, where findData gives -1.
    m_warehouse->setCurrentIndex(row.values.value(QStringLiteral("NUMSCLAD")).isNull() || warehouse < 0 ? 0 : warehouse);
    // A null or missing value reads as 0, which is the first button of the group.
    if (QAbstractButton *b = m_nal->button(row.values.value(QStringLiteral("NAL")).toInt()))
        b->setChecked(true);
    if (QAbstractButton *b = m_avto->button(row.values.value(QStringLiteral("AVTO")).toInt()))
        b->setChecked(true);
    for (const auto &[column, box] : m_flags) {
        // Without the blocker the rule of one summation at a time would switch boxes while the row
        // is being loaded. The flags are to appear as stored.
        const QSignalBlocker quiet(box);
        box->setChecked(row.values.value(column).toBool());
    }
    // Index 0 to 4 gives AN_DEBET1 to AN_DEBET5 and 5 to 9 gives AN_KREDIT1 to AN_KREDIT5; for i =
    // 7 the level is 7 % 5 + 1 = 3.
    for (int i = 0; i < 10; ++i)
        m_analytics[size_t(i)]->setCurrentText(
            row.values.value((i < 5 ? QStringLiteral("AN_DEBET%1") : QStringLiteral("AN_KREDIT%1")).arg(i % 5 + 1))
                .toString());
    m_number->setText(row.id().isValid() ? QStringLiteral("№ ") + row.id().toString() : QStringLiteral("№"));
    // Read back from the controls, not taken from row: the controls may cut a long text or turn
    // null into an empty string, and such differences must not count as changes by the user.
    m_shown = readEdit().values;
}

// Compares values, not keystrokes: a text that was changed and then typed back as it was counts as
// unmodified.
bool TEntryTemplatePages::IsModified() const
{
    return readEdit().values != m_shown;
}

TTemplateRow TEntryTemplatePages::readEdit() const
{
    // Starting from m_edited keeps the columns that have no control on the page; a row built from
    // the controls alone would lose them.
    TTemplateRow row = m_edited;
    row.values.insert(QStringLiteral("NAME_ARTIC"), m_name->text());
    row.values.insert(QStringLiteral("NGROUP_TVR"), m_section->currentText());
    row.values.insert(QStringLiteral("NGROUP_TV1"), m_subsection->currentText());
    row.values.insert(QStringLiteral("GROUPTRANS"), m_group->currentText());
    row.values.insert(QStringLiteral("DEB_SCHET"), m_debit->text());
    row.values.insert(QStringLiteral("CRED_SCHET"), m_credit->text());
    row.values.insert(QStringLiteral("FORMUL_STN"), m_formula->text());
    row.values.insert(QStringLiteral("VID_OPER"), m_kind->currentText());
    row.values.insert(QStringLiteral("NUMSCLAD"), m_warehouse->currentData());
    // checkedId() is -1 while no button is checked; max turns that into 0, the first choice, so -1
    // is not stored.
    row.values.insert(QStringLiteral("NAL"), std::max(0, m_nal->checkedId()));
    row.values.insert(QStringLiteral("AVTO"), std::max(0, m_avto->checkedId()));
    for (const auto &[column, box] : m_flags)
        row.values.insert(column, box->isChecked());
    for (int i = 0; i < 10; ++i)
        row.values.insert((i < 5 ? QStringLiteral("AN_DEBET%1") : QStringLiteral("AN_KREDIT%1")).arg(i % 5 + 1),
                          m_analytics[size_t(i)]->currentText());
    return row;
}

// The one place where m_editMode changes, so that buttons, captions and window title agree with
// it. "Новая" and "Копировать" are off during an edit, "Ввести" and "Не вводить" outside one.
void TEntryTemplatePages::setEditMode(EditMode mode)
{
    m_editMode = mode;
    const bool editing = mode != EditNone;
    m_post->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_new->setEnabled(!editing);
    m_copy->setEnabled(!editing);
    m_editCaption->setText(mode == EditCorrection ? QStringLiteral("Коррекция операции")
                           : mode == EditNew      ? QStringLiteral("Ввод новой операции")
                                                  : QString());
    const QString pageCaption = mode == EditCorrection ? QStringLiteral("Коррекция операции")
                                : mode == EditNew      ? QStringLiteral("Ввод новой операции")
                                                       : QString::fromUtf8(kEditPageCaption);
    m_tabs->setTabText(m_tabs->indexOf(m_editPage), pageCaption);
    // If the edit page is not in m_tabs, setTabText gets index -1 and does nothing. The signal
    // carries the same text to whoever shows the page.
    emit editPageCaptionChanged(pageCaption);
    updateCaption();
}

// "(встав.)" while a template is inserted, "(корр.)" while one is corrected.
void TEntryTemplatePages::updateCaption()
{
    QWidget *top = m_captionWindow ? m_captionWindow : window();
    if (!top)
        return;
    // The old mark is cut off before a new one is added, so marks don't pile up: a title ending in
    // "(встав.)" loses it and then gets "(корр.)" after a post. With no edit running the plain
    // title remains.
    QString caption = top->windowTitle();
    for (const QString &suffix : {QStringLiteral("(встав.)"), QStringLiteral("(корр.)")})
        if (caption.endsWith(suffix))
            caption.chop(suffix.size());
    if (m_editMode == EditNew)
        caption += QStringLiteral("(встав.)");
    else if (m_editMode == EditCorrection)
        caption += QStringLiteral("(корр.)");
    top->setWindowTitle(caption);
}

} // namespace tvrx
