/*
 * Builds the entry window with its four document pages and moves data between their widgets and
 * the model that holds the documents. User actions follow one path: pullHeader copies the typed
 * fields into the model, the model changes, and pushPage or fillGrid redraws from it. Skipping the
 * pull before a push would overwrite fresh typing with older values. m_filling and signal blockers
 * keep such redraws from being taken for edits, while m_modified records real ones for the
 * question asked on closing. Pickers and message boxes go through replaceable callbacks, and
 * column layouts, titles and the close-on-save flags live in the ini file.
 */
#include "stockmini/DocumentEntryWindow.h"

#include "stockmini/ColumnsDialog.h"
#include "stockmini/GridFill.h"
#include "stockmini/LotPickerDialog.h"
#include "stockmini/StockminiMessages.h"
#include "stockmini/model/GridColumnsSetup.h"
#include "stockmini/model/PrintedForms.h"

#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "stockmini/model/StorageCharge.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Procedure.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockmini {

namespace {

const QString kSection = QStringLiteral("InpDoc");

// "Производитель" of the acceptance's goods: typed or picked from the
// producers the lots know, read each time the editor opens.
class ProducerDelegate : public QStyledItemDelegate {
public:
    ProducerDelegate(mrl::db::Database db, QObject *parent) : QStyledItemDelegate(parent), m_db(std::move(db)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("ProducerPick"));
        box->setEditable(true);
        box->addItems(ProducerChoices(m_db));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Setting the text instead of selecting an item also shows a producer that is not in the
        // list.
        static_cast<QComboBox *>(editor)->setEditText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing to the table's item emits cellChanged, and from there cellTyped carries the
        // producer into the model's line.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    mrl::db::Database m_db;
};

// The section of a grid's column titles ("InpDoc_G1" for DBGrid1 ...), empty
// for the grids whose titles are not kept.
QString titleSection(int gridNumber)
{
    // Grids 5, 6 and 8 are left out, as is 0, the number of a grid that does not exist. An empty
    // result also makes restoreLayouts and saveLayouts skip the grid, so this list decides about
    // widths and places as well as titles.
    return QList<int>{1, 2, 3, 4, 7, 9, 10}.contains(gridNumber) ? QStringLiteral("InpDoc_G%1").arg(gridNumber) : QString();
}

int gridNumber(int page, LineGroup group)
{
    // Rows are pages and columns are LineGroup values; 0 marks a group the page has no grid for.
    // numbers[1][1] is 4, so that grid is named DBGrid4 and its titles are kept in InpDoc_G4.
    // These numbers are part of the ini keys, so changing one loses the stored settings of its
    // grid.
    static const int numbers[4][3] = {{1, 2, 5}, {3, 4, 6}, {0, 7, 8}, {0, 10, 9}};
    return numbers[page][int(group)];
}

QString closeKey(int page)
{
    // The suffix is the page index itself: page 0 has none and page 2 gives Close_save2. The
    // widgets' object names count differently, using the index plus one.
    return page == 0 ? QStringLiteral("Close_save") : QStringLiteral("Close_save%1").arg(page);
}

// The line tabs of a page in their order, the note last.
QList<std::pair<QString, LineGroup>> lineTabs(int page)
{
    // buildPage creates the tabs in this order and ColumnSetupGrid maps a tab index back through
    // the same list, so both rely on the order given here.
    const QString goods = QStringLiteral("Товары"), services = QStringLiteral("Разовые услуги"),
                  storage = QStringLiteral("Ответственное хранение");
    switch (page) {
    case AcceptPage:
    case ReturnPage:
        return {{goods, LineGroup::Goods}, {services, LineGroup::Services}, {storage, LineGroup::Storage}};
    case WorksPage:
        return {{services, LineGroup::Services}, {storage, LineGroup::Storage}};
    default:
        return {{storage, LineGroup::Storage}, {services, LineGroup::Services}};
    }
}

// The add action's context of a tab (empty: no goods directory).
QString addContext(int page, LineGroup group)
{
    // The result steers addLine: an empty context ends it without a chooser, and СР goes straight
    // to the lot picker without asking for an article.
    if (group == LineGroup::Goods)
        return page == AcceptPage ? QStringLiteral("ПТ") : QStringLiteral("РТ");
    if (group == LineGroup::Services)
        return page == AcceptPage ? QStringLiteral("ПУ") : page == ReturnPage ? QStringLiteral("РУ") : QStringLiteral("СУ");
    return page == WorksPage ? QStringLiteral("СР") : QString();
}

QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

QString numberText(const QVariant &v, const QString &field)
{
    // Zero is shown as an empty cell. A value of 12.5 becomes 12.500 in kolc_predm or a field
    // starting with balls, and 12.50 in other fields.
    const double d = v.toDouble();
    if (d == 0)
        return QString();
    const bool quantity = field == QLatin1String("kolc_predm") || field.startsWith(QLatin1String("balls"));
    return QString::number(d, 'f', quantity ? 3 : 2);
}

} // namespace

TFInpDoc::TFInpDoc(StockminiState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_model(state.db, state.warehouse, state.login.user)
{
    setObjectName(QStringLiteral("FInpDoc"));
    setWindowTitle(QStringLiteral("Ввод документов"));
    // The model's pages have to be set up before pushPage reads them at the end of the
    // constructor.
    m_model.Create();
    m_kinds = new QTabWidget(this);
    m_kinds->setObjectName(QStringLiteral("TInpDoc"));
    for (int page = 0; page < 4; ++page)
        m_kinds->addTab(buildPage(page), EntryPages()[page].caption);
    restoreLayouts();

    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("BSave"));
    auto *print = new QPushButton(QStringLiteral("Печать"), this);
    print->setObjectName(QStringLiteral("BPrint"));
    auto *printMenu = new QMenu(print);
    printMenu->setObjectName(QStringLiteral("PM_Print"));
    // Rebuilt whole for the page shown each time it opens.
    connect(printMenu, &QMenu::aboutToShow, this, [this, printMenu] {
        printMenu->clear();
        for (const PrintMenuItem &item : PrintMenu(current())) {
            QAction *a = printMenu->addAction(item.caption);
            a->setObjectName(item.name);
            // The Canc entry needs no slot, since choosing it simply closes the menu. The others
            // capture their name by value because the list being looped over is gone when the
            // action fires.
            if (item.name != QLatin1String("Canc"))
                connect(a, &QAction::triggered, this, Guarded([this, name = item.name] { Print(name); }));
        }
    });
    print->setMenu(printMenu);
    auto *settings = new QPushButton(QStringLiteral("Настройки"), this);
    auto *settingsMenu = new QMenu(settings);
    m_closeOnSave = settingsMenu->addAction(QStringLiteral("Закрывать при сохранении"));
    m_closeOnSave->setCheckable(true);
    connect(settingsMenu->addAction(QStringLiteral("Настройка видимых колонок")), &QAction::triggered, this,
            Guarded([this] { SetupColumns(); }));
    settingsMenu->addAction(QStringLiteral("Отмена"));
    settings->setMenu(settingsMenu);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {save, print, settings})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_kinds, 1);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, Guarded([this] { Save(); }));
    connect(exit, &QPushButton::clicked, this, [this] { CloseInFrame(this); });
    // The flag belongs to the page shown, so toggling it writes under that page's key and leaves
    // the other pages' flags as they are.
    connect(m_closeOnSave, &QAction::toggled, this, [this](bool on) {
        Guarded([this, on] { mrl::IniFile(m_state.iniPath).writeBool(kSection, closeKey(current()), on); })();
    });
    connect(m_kinds, &QTabWidget::currentChanged, this, [this](int page) {
        Guarded([this, page] {
            // Without the blocker, setChecked would emit toggled and write the value just read
            // back to the ini file.
            const QSignalBlocker block(m_closeOnSave);
            m_closeOnSave->setChecked(mrl::IniFile(m_state.iniPath).readBool(kSection, closeKey(page), false));
        })();
    });
    for (int page = 0; page < 4; ++page)
        pushPage(page);
    {
        // The first page became current while the tabs were being added, before currentChanged was
        // connected, so its flag has to be read here.
        const QSignalBlocker block(m_closeOnSave);
        m_closeOnSave->setChecked(mrl::IniFile(m_state.iniPath).readBool(kSection, closeKey(current()), false));
    }
    // Filling the pages is not an edit, so closing an untouched window asks nothing.
    m_modified = false;
}

QWidget *TFInpDoc::buildPage(int page)
{
    // Fields that belong to certain pages are created only there. pullHeader and pushPage test
    // waybill, through and consignee for null to learn which set a page has, so a new field of
    // such a set must be created together with the tested one.
    PageWidgets &w = m_pages[size_t(page)];
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString &label, QWidget *field, QWidget *button = nullptr) {
        grid->addWidget(new QLabel(label, tab), row, 0);
        grid->addWidget(field, row, 1);
        if (button)
            grid->addWidget(button, row, 2);
        ++row;
    };
    const auto dots = [tab] {
        auto *b = new QPushButton(QStringLiteral("..."), tab);
        b->setFixedWidth(28);
        return b;
    };
    w.depositor = readOnlyEdit(tab);
    // Page 0 gives Plat and page 1 gives Plat2; the other numbered object names on the pages
    // follow the same pattern.
    w.depositor->setObjectName(QStringLiteral("Plat%1").arg(page ? QString::number(page + 1) : QString()));
    w.depositorButton = dots();
    addRow(page == ReturnPage ? QStringLiteral("Плательщик:") : QStringLiteral("Поклажедатель:"), w.depositor, w.depositorButton);
    w.keeper = readOnlyEdit(tab);
    QPushButton *keeperButton = dots();
    addRow(QStringLiteral("Хранитель:"), w.keeper, keeperButton);
    auto *numberRow = new QHBoxLayout;
    w.number = new QLineEdit(tab);
    w.number->setObjectName(QStringLiteral("n_plat_por%1").arg(page ? QString::number(page + 1) : QString()));
    // Digits only, nine at most, and an empty number is accepted by the field.
    w.number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), w.number));
    w.suffix = new QLineEdit(tab);
    w.suffix->setMaxLength(5);
    w.suffix->setFixedWidth(60);
    w.date = new QDateEdit(tab);
    w.date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    w.date->setCalendarPopup(true);
    numberRow->addWidget(w.number);
    numberRow->addWidget(w.suffix);
    numberRow->addWidget(new QLabel(QStringLiteral("от"), tab));
    numberRow->addWidget(w.date);
    numberRow->addStretch();
    auto *numberBox = new QWidget(tab);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberBox->setLayout(numberRow);
    addRow(page == ActPage ? QStringLiteral("Акт №") : QStringLiteral("Документ №"), numberBox);
    if (page == AcceptPage) {
        w.waybill = new QLineEdit(tab);
        w.waybillDate = new QDateEdit(tab);
        w.waybillDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The special text is displayed in place of the minimum date, so 01.01.1900 looks blank
        // and stands for no waybill date. pullHeader turns it into a null date and pushPage turns
        // a null date back into it.
        w.waybillDate->setSpecialValueText(QStringLiteral(" "));
        w.waybillDate->setMinimumDate(QDate(1900, 1, 1));
        auto *box = new QWidget(tab);
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w.waybill);
        l->addWidget(new QLabel(QStringLiteral("от"), box));
        l->addWidget(w.waybillDate);
        addRow(QStringLiteral("Накладная №"), box);
    }
    if (page == AcceptPage || page == ReturnPage) {
        w.through = new QLineEdit(tab);
        QPushButton *throughButton = dots();
        addRow(QStringLiteral("Через кого:"), w.through, throughButton);
        w.passport = new QLineEdit(tab);
        addRow(QStringLiteral("Документ:"), w.passport);
        w.basis = new QLineEdit(tab);
        addRow(QStringLiteral("Основание:"), w.basis);
        w.responsible = new QLineEdit(tab);
        QPushButton *responsibleButton = dots();
        addRow(QStringLiteral("Мат. ответств."), w.responsible, responsibleButton);
        connect(throughButton, &QPushButton::clicked, this, Guarded([this, page] { choosePerson(page, true); }));
        connect(responsibleButton, &QPushButton::clicked, this, Guarded([this, page] { choosePerson(page, false); }));
    }
    if (page == ReturnPage) {
        w.consignee = readOnlyEdit(tab);
        QPushButton *b = dots();
        addRow(QStringLiteral("Грузополучатель"), w.consignee, b);
        connect(b, &QPushButton::clicked, this, Guarded([this] {
            chooseParty(ReturnPage, [this](const QString &code, const QString &name) {
                m_model.Page(ReturnPage).header.consigneeCode = code;
                m_model.Page(ReturnPage).header.consigneeName = name;
            });
        }));
        w.driver = readOnlyEdit(tab);
        QPushButton *driver = dots();
        driver->setObjectName(QStringLiteral("PVodit"));
        addRow(QStringLiteral("Водитель"), w.driver, driver);
        w.direction = readOnlyEdit(tab);
        QPushButton *direction = dots();
        direction->setObjectName(QStringLiteral("PNapr"));
        addRow(QStringLiteral("Направление"), w.direction, direction);
        // Shared by the driver and the direction, which differ in the picker and in the two header
        // members given as member pointers. The slots below capture this lambda by value, because
        // the local one ends with buildPage.
        const auto choose = [this](const std::function<std::optional<BookRow>()> &pick, QString EntryHeader::*id,
                                   QString EntryHeader::*name) {
            // The callback is looked at when the button is clicked, not when the page is built, so
            // the owner can set it after constructing the window. While it is unset the button
            // does nothing.
            if (!pick)
                return;
            const std::optional<BookRow> row = pick();
            if (!row || row->key.isEmpty())
                return;
            // The other fields are saved to the model first; otherwise the pushPage below would
            // put back their older contents.
            pullHeader(ReturnPage);
            m_model.Page(ReturnPage).header.*id = row->key;
            m_model.Page(ReturnPage).header.*name = row->values.value(0);
            m_modified = true;
            pushPage(ReturnPage);
        };
        connect(driver, &QPushButton::clicked, this, Guarded([this, choose] {
                    choose(pickDriver, &EntryHeader::driverId, &EntryHeader::driverName);
                }));
        connect(direction, &QPushButton::clicked, this, Guarded([this, choose] {
                    choose(pickDirection, &EntryHeader::directionId, &EntryHeader::directionName);
                }));
    }
    w.contractNumber = readOnlyEdit(tab);
    w.contractDate = readOnlyEdit(tab);
    auto *contract = new QWidget(tab);
    auto *cl = new QHBoxLayout(contract);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(w.contractNumber);
    cl->addWidget(new QLabel(QStringLiteral("от"), contract));
    cl->addWidget(w.contractDate);
    QPushButton *contractButton = dots();
    contractButton->setObjectName(QStringLiteral("PDog%1").arg(page ? QString::number(page + 1) : QString()));
    addRow(QStringLiteral("Договор №"), contract, contractButton);
    connect(contractButton, &QPushButton::clicked, this, Guarded([this, page] { ChooseContract(page); }));
    // These fields are read-only and have no double-click signal, so eventFilter watches them to
    // open the contract chooser.
    for (QLineEdit *e : {w.contractNumber, w.contractDate})
        e->installEventFilter(this);

    w.tabs = new QTabWidget(tab);
    for (const auto &[caption, group] : lineTabs(page)) {
        auto *lines = new QWidget(w.tabs);
        auto *ll = new QVBoxLayout(lines);
        auto *tools = new QHBoxLayout;
        // On these two pages the storage lines are made by lineTabChanged when the tab is opened,
        // so the manual buttons are shown but disabled.
        const bool automatic = group == LineGroup::Storage && (page == AcceptPage || page == ReturnPage);
        // The act is filled by calculation: its storage tab has just the load button and its
        // services tab has no buttons.
        if (page == ActPage) {
            if (group == LineGroup::Storage) {
                auto *load = new QPushButton(QStringLiteral("   Загрузить      "), lines);
                load->setObjectName(QStringLiteral("Zagruzka"));
                tools->addWidget(load);
                connect(load, &QPushButton::clicked, this, Guarded([this] { LoadActLines(); }));
            }
        } else {
            for (const char *caption : {"Добавить", "Заменить", "Удалить"}) {
                auto *b = new QPushButton(QString::fromUtf8(caption), lines);
                b->setEnabled(!automatic);
                tools->addWidget(b);
                const QString which = QString::fromUtf8(caption);
                connect(b, &QPushButton::clicked, this, Guarded([this, page, group = group, which] {
                            // The caption doubles as the command, so a changed caption must be
                            // changed in the list above and in these comparisons too. Otherwise
                            // the click falls through to deleteLine.
                            if (which == QStringLiteral("Добавить"))
                                addLine(page, group);
                            else if (which == QStringLiteral("Заменить"))
                                replaceLine(page, group);
                            else
                                deleteLine(page, group);
                        }));
            }
        }
        tools->addStretch();
        ll->addLayout(tools);
        QTableWidget *g = buildGrid(page, group, lines);
        ll->addWidget(g, 1);
        if (group == LineGroup::Services && page != ActPage) {
            g->setContextMenuPolicy(Qt::ActionsContextMenu);
            auto *multiply = new QAction(QStringLiteral("Умножить кол-во на коэф. брутто"), g);
            g->addAction(multiply);
            connect(multiply, &QAction::triggered, this, Guarded([this, page] { MultiplyServicesByGross(page); }));
        }
        w.grids[size_t(group)] = g;
        // Remembered so that lineTabChanged can recognise the storage tab by its widget instead of
        // by an index that differs between pages.
        w.tabOf[size_t(group)] = lines;
        w.tabs->addTab(lines, caption);
    }
    w.note = new QPlainTextEdit(w.tabs);
    w.note->setObjectName(QStringLiteral("MPrimech%1").arg(page ? QString::number(page + 1) : QString()));
    w.tabs->addTab(w.note, QStringLiteral("Примечание"));

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(w.tabs, 1);

    connect(w.depositorButton, &QPushButton::clicked, this, Guarded([this, page] {
                chooseParty(page, [this, page](const QString &code, const QString &name) { m_model.ChooseDepositor(page, code, name); });
            }));
    connect(keeperButton, &QPushButton::clicked, this, Guarded([this, page] {
                chooseParty(page, [this, page](const QString &code, const QString &name) { m_model.ChooseKeeper(page, code, name); });
            }));
    connect(w.tabs, &QTabWidget::currentChanged, this, [this, page](int t) { Guarded([this, page, t] { lineTabChanged(page, t); })(); });
    // textEdited fires for the user's typing and not for setText, so no m_filling test is needed
    // here, unlike the note and the date below, whose signals also fire on changes made by code.
    // Fields the page lacks are null and skipped.
    for (QLineEdit *e : {w.number, w.suffix, w.waybill, w.through, w.passport, w.basis, w.responsible})
        if (e)
            connect(e, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    connect(w.note, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            m_modified = true;
    });
    connect(w.date, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            m_modified = true;
    });
    return tab;
}

QTableWidget *TFInpDoc::buildGrid(int page, LineGroup group, QWidget *tab)
{
    const int number = gridNumber(page, group);
    QTableWidget *g = ReadOnlyGrid(tab, QStringLiteral("DBGrid%1").arg(number).toLatin1().constData());
    const QList<EntryColumn> columns = EntryColumns(page, group);
    g->setColumnCount(int(columns.size()));
    // The titles the user gave, by column position from 1.
    const QString section = titleSection(number);
    const mrl::IniFile ini(m_state.iniPath);
    QStringList captions;
    // Keys count from 1, so column 0 is read from key 1, as closeEvent writes it. A missing key
    // falls back to the built-in caption.
    for (int c = 0; c < columns.size(); ++c)
        captions << (section.isEmpty() ? columns[c].caption : ini.readString(section, QString::number(c + 1), columns[c].caption));
    g->setHorizontalHeaderLabels(captions);
    g->setColumnWidth(0, 36);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing is opened for the whole grid here; fillGrid then takes the editable flag from the
    // cells that must not be typed into.
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    if (page == AcceptPage && group == LineGroup::Goods)
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == QLatin1String("s50p"))
                g->setItemDelegateForColumn(c, new ProducerDelegate(m_state.db, g));
    // cellChanged also fires when code replaces an item, which is why fillGrid blocks the grid's
    // signals while it redraws.
    connect(g, &QTableWidget::cellChanged, this, [this, page, group](int row, int column) {
        Guarded([=, this] { cellTyped(page, group, row, column); })();
    });
    // Insert is the tab's "Добавить" on the goods and services of the
    // acceptance and the return; lines come only from the choosers.
    if ((page == AcceptPage || page == ReturnPage) && group != LineGroup::Storage) {
        // A widget shortcut works only while this grid itself has the focus, so the Insert keys of
        // the several grids do not compete with each other.
        auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), g, nullptr, nullptr, Qt::WidgetShortcut);
        connect(insert, &QShortcut::activated, this, Guarded([this, page, group] { addLine(page, group); }));
    }
    return g;
}

QTableWidget *TFInpDoc::Grid(int page, LineGroup group) const
{
    return m_pages[size_t(page)].grids[size_t(group)];
}

int TFInpDoc::current() const
{
    return m_kinds->currentIndex();
}

bool TFInpDoc::askUser(const QString &text)
{
    // A callback set by the owner takes the place of the message box, which lets the window run
    // without a modal question.
    return ask ? ask(text) : AskYesNo(text);
}

void TFInpDoc::tell(const QString &text)
{
    if (inform)
        inform(text);
    else
        Inform(text);
}

// Reads just the fields a user can type into. Parties, driver, direction and contract are shown in
// read-only fields and are written to the model by their choosers, so reading them back here is
// not needed.
void TFInpDoc::pullHeader(int page)
{
    const PageWidgets &w = m_pages[size_t(page)];
    EntryHeader &h = m_model.Page(page).header;
    h.number = w.number->text().trimmed();
    h.suffix = w.suffix->text().trimmed();
    h.date = w.date->date();
    if (w.waybill) {
        h.waybillNumber = w.waybill->text().trimmed();
        h.waybillDate = w.waybillDate->date() == w.waybillDate->minimumDate() ? QDate() : w.waybillDate->date();
    }
    if (w.through) {
        h.through = w.through->text().trimmed();
        h.passport = w.passport->text().trimmed();
        h.basis = w.basis->text().trimmed();
        h.responsible = w.responsible->text().trimmed();
    }
    h.note = w.note->toPlainText();
}

void TFInpDoc::pushPage(int page)
{
    const QSignalBlocker blockNote(m_pages[size_t(page)].note);
    // Marks the changes below as the window's own: cellTyped, lineTabChanged and the note and date
    // slots ignore signals while it is set. It is cleared at the end of the method, so an early
    // return added in between would leave later edits unnoticed.
    m_filling = true;
    PageWidgets &w = m_pages[size_t(page)];
    const EntryPage &p = m_model.Page(page);
    const EntryHeader &h = p.header;
    w.depositor->setText(h.depositorName);
    w.keeper->setText(h.keeperName);
    w.number->setText(h.number);
    w.suffix->setText(h.suffix);
    w.date->setDate(h.date);
    if (w.waybill) {
        w.waybill->setText(h.waybillNumber);
        w.waybillDate->setDate(h.waybillDate.isValid() ? h.waybillDate : w.waybillDate->minimumDate());
    }
    if (w.through) {
        w.through->setText(h.through);
        w.passport->setText(h.passport);
        w.basis->setText(h.basis);
        w.responsible->setText(h.responsible);
    }
    if (w.consignee) {
        w.consignee->setText(h.consigneeName);
        w.driver->setText(h.driverName);
        w.direction->setText(h.directionName);
    }
    w.contractNumber->setText(h.contractNumber);
    w.contractDate->setText(h.contractDate);
    w.note->setPlainText(h.note);
    // A loaded acceptance or return keeps its depositor.
    w.depositorButton->setEnabled(!(p.editing && (page == AcceptPage || page == ReturnPage)));
    // A locked acceptance keeps its number, date and goods lines as loaded, while its services can
    // still be edited.
    if (page == AcceptPage) {
        w.number->setEnabled(!p.goodsLocked);
        w.date->setEnabled(!p.goodsLocked);
        w.grids[size_t(LineGroup::Goods)]->setEnabled(!p.goodsLocked);
    }
    for (LineGroup g : {LineGroup::Goods, LineGroup::Services, LineGroup::Storage})
        if (w.grids[size_t(g)])
            fillGrid(page, g);
    m_filling = false;
}

// Redraws the grid from the model's lines, which are the master copy; the cells only display them.
// Row r always shows line r, and cellTyped, deleteLine and replaceLine depend on that when they
// pass a row to the model. A group without a grid on this page is skipped, so callers may loop
// over all three groups.
void TFInpDoc::fillGrid(int page, LineGroup group)
{
    QTableWidget *g = Grid(page, group);
    if (!g)
        return;
    const QSignalBlocker block(g);
    const QList<EntryColumn> columns = EntryColumns(page, group);
    const QVector<EntryLine> &lines = m_model.Page(page).lines(group);
    g->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const EntryColumn &col = columns[c];
            QString text;
            // The line number is counted from the row, not read from the line, so it closes up by
            // itself after a deletion: the third row always shows 3.
            if (col.field == QLatin1String("num_predm"))
                text = QString::number(r + 1);
            else {
                const QVariant v = LineValue(lines[r], col.field);
                text = v.typeId() == QMetaType::Double ? numberText(v, col.field) : v.toString();
            }
            auto *item = new QTableWidgetItem(text);
            // The act's cells are read-only even in columns marked editable, as its lines come
            // from the calculation.
            if (!col.editable || page == ActPage)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (col.field == QLatin1String("num_predm"))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    }
}

// Takes one typed cell into its line, has the model recalculate the line, and redraws the whole
// grid so that dependent cells follow. The redraw also replaces rejected typing with the value the
// line kept. A warning is shown last, when the grid already displays the result.
void TFInpDoc::cellTyped(int page, LineGroup group, int row, int column)
{
    if (m_filling)
        return;
    QVector<EntryLine> &lines = m_model.Page(page).lines(group);
    const QList<EntryColumn> columns = EntryColumns(page, group);
    // Guards the two lookups by index below, since the grid and the model's lines are separate
    // lists.
    if (row < 0 || row >= lines.size() || column < 0 || column >= columns.size())
        return;
    const QString typed = Grid(page, group)->item(row, column)->text();
    // Letters typed into a number are dropped: the line keeps its value.
    SetLineValue(lines[row], columns[column].field, typed);
    const QString warning = m_model.Recalculate(page, group, row);
    m_modified = true;
    fillGrid(page, group);
    if (!warning.isEmpty())
        tell(warning);
}

void TFInpDoc::OpenNew(const QString &opening)
{
    // Shows the page whose opening text matches and puts the focus on its depositor; with no match
    // the current page stays.
    for (int page = 0; page < EntryPages().size(); ++page)
        if (EntryPages()[page].opening == opening) {
            m_kinds->setCurrentIndex(page);
            m_pages[size_t(page)].depositor->setFocus();
        }
}

void TFInpDoc::LoadDocument(int unicum)
{
    int page = 0;
    // The model decides which page the document belongs to and returns it through the pointer, so
    // the page can be shown only after loading.
    const QStringList warnings = m_model.Load(unicum, &page);
    m_kinds->setCurrentIndex(page);
    pushPage(page);
    // A freshly loaded document has nothing unsaved. The flag is cleared before the warnings,
    // which come last so that the user reads them with the document on screen.
    m_modified = false;
    for (const QString &w : warnings)
        tell(w);
}

bool TFInpDoc::Save()
{
    const int page = current();
    // The model stores its own copy of the header, so text typed since the last pull would be
    // missing without this.
    pullHeader(page);
    const TSaveOutcome o = m_model.Save(page, [this](const QString &q) { return askUser(q); });
    // Shows whatever the model changed while saving. The edit flag is cleared only for a
    // successful store, so after a refused one closing the window still asks about unsaved work.
    pushPage(page);
    if (o.saved)
        m_modified = false;
    if (!o.message.isEmpty()) {
        if (inform)
            inform(o.message);
        else
            InformPlain(o.message);
    }
    if (m_closeOnSave->isChecked())
        CloseInFrame(this);
    return o.saved;
}

QString TFInpDoc::Print(const QString &form)
{
    const int page = current();
    // The form is made from the page in memory, so unsaved typing is printed too. Printing does
    // not store the document and leaves the edit flag alone.
    pullHeader(page);
    const PrintSettings settings =
        ReadPrintSettings(m_state.iniPath, QCoreApplication::applicationDirPath(), m_state.warehouse, m_state.warehouseName);
    const QString written = PrintDocumentForm(form, m_model.Page(page), m_state.db, settings);
    tvrx::OpenDocumentOrComplain(written);
    return written;
}

void TFInpDoc::LoadActLines()
{
    pullHeader(ActPage);
    const EntryHeader &h = m_model.Page(ActPage).header;
    // Checked before the confirmation, so the user is not asked about a calculation that cannot
    // start.
    const QString refusal = StorageChargeRefusal(h.depositorName, h.date);
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    if (!askUser(QStringLiteral("Прозвести расчет оказанных услуг?")))
        return;
    QProgressDialog progress(QStringLiteral("Расчет оказанных услуг..."), QStringLiteral("Отмена"), 0, 100, this);
    // The callback below processes events in the middle of the calculation; window modality keeps
    // the user from editing this page or starting a second run meanwhile.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    const StorageCharge bill = ComputeStorageCharge(m_state.db, {h.depositorCode, m_model.warehouse(), h.date},
                                                    [&progress](qsizetype done, qsizetype total) {
                                                        // A progress range of 0 to 0 would show a busy
                                                        // indicator, so a total of 0 is raised to 1; with a
                                                        // total of 40 and 10 done the bar stands at a
                                                        // quarter.
                                                        progress.setMaximum(int(std::max<qsizetype>(total, 1)));
                                                        progress.setValue(int(done));
                                                        // Lets the click on the cancel button be delivered;
                                                        // without it wasCanceled would not notice the user's
                                                        // wish. Returning false then tells the calculation
                                                        // to stop.
                                                        QCoreApplication::processEvents();
                                                        return !progress.wasCanceled();
                                                    });
    progress.reset();
    // A cancelled calculation leaves the act's earlier lines untouched, because they are replaced
    // only after this point.
    if (bill.cancelled)
        return;
    m_model.ReplaceActLines(bill);
    m_modified = true;
    pushPage(ActPage);
    if (!bill.warnings.isEmpty())
        tell(bill.warnings.join(QLatin1Char('\n')));
}

void TFInpDoc::chooseParty(int page, const std::function<void(const QString &, const QString &)> &set)
{
    if (!pickOrganisation)
        return;
    // The choice comes back through a callback, so the setter is captured by value. The header is
    // pulled inside the callback, right before the push, to keep anything typed up to the moment
    // of choosing.
    pickOrganisation([this, page, set](const QString &code, const QString &name) {
        pullHeader(page);
        set(code, name);
        m_modified = true;
        pushPage(page);
    });
}

// Finds the grid whose columns may be set up, or null. The note tab lies past the end of the line
// tabs: with three of them its index is 3 and fails the range check. Storage grids are excluded
// except on the act, the same set titleSection leaves without a section.
QTableWidget *TFInpDoc::ColumnSetupGrid() const
{
    const int page = m_kinds->currentIndex();
    if (page < 0 || page >= int(m_pages.size()))
        return nullptr;
    const QList<std::pair<QString, LineGroup>> tabs = lineTabs(page);
    const int inner = m_pages[size_t(page)].tabs->currentIndex();
    if (inner < 0 || inner >= tabs.size())
        return nullptr;
    const LineGroup group = tabs[inner].second;
    if (group == LineGroup::Storage && page != ActPage)
        return nullptr;
    return m_pages[size_t(page)].grids[size_t(group)];
}

void TFInpDoc::SetupColumns()
{
    QTableWidget *grid = ColumnSetupGrid();
    if (!grid)
        return;
    QList<GridColumn> columns;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        // The field carries the column's logical index as text, such as 4 for the fifth column. It
        // comes back unchanged with the row, so the right column is found even after the user has
        // dragged columns to other places.
        columns << GridColumn{QString::number(c), !grid->isColumnHidden(c), h ? h->text() : QString()};
    }
    TF_NastrCol dialog(this);
    // Runs at each apply while the dialog is still open, possibly several times. It changes just
    // the grid; the titles and visibility reach the ini file in closeEvent.
    dialog.Edit(columns, [grid](const QList<GridColumn> &rows) {
        for (const GridColumn &r : rows) {
            const int c = r.field.toInt();
            grid->setColumnHidden(c, !r.visible);
            grid->setHorizontalHeaderItem(c, new QTableWidgetItem(r.title));
        }
    });
}

bool TFInpDoc::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on a page's contract number or date chooses the contract.
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int page = 0; page < int(m_pages.size()); ++page)
            if (watched == m_pages[size_t(page)].contractNumber || watched == m_pages[size_t(page)].contractDate) {
                Guarded([this, page] { ChooseContract(page); })();
                // Consumes the double-click, so the line edit does not also select a word.
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void TFInpDoc::ChooseContract(int page)
{
    pullHeader(page);
    // The contract is looked up among the depositor's, so the same precondition applies as for
    // choosing the person the goods go through.
    const QString refusal = m_model.ThroughRefusal(page);
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    if (!pickContact)
        return;
    // Indexed by page, one mode for each of the four, so the order has to follow the page numbers.
    static const char *const modes[] = {"ДгП", "ДгР", "ДгС", "ДгА"};
    const EntryHeader &h = m_model.Page(page).header;
    pickContact(QString::fromUtf8(modes[page]), h.depositorCode, h.depositorName, [this, page](const OrgCardChoice &c) {
        pullHeader(page);
        m_model.ChooseContract(page, c);
        m_modified = true;
        pushPage(page);
    });
}

void TFInpDoc::MultiplyServicesByGross(int page)
{
    // Needed because pushPage below rewrites the header fields as well as the grids.
    pullHeader(page);
    m_model.MultiplyServicesByGross(page);
    m_modified = true;
    pushPage(page);
}

// Serves two choosers: with through set it looks among the depositor's people, otherwise among the
// keeper's. On the return page, for instance, through false gives the mode МОР with the keeper's
// code and name. The callback repeats the choice of setter with the same flag, so the person lands
// in the matching header fields.
void TFInpDoc::choosePerson(int page, bool through)
{
    pullHeader(page);
    const QString refusal = through ? m_model.ThroughRefusal(page) : m_model.ResponsibleRefusal(page);
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    if (!pickContact)
        return;
    const EntryHeader &h = m_model.Page(page).header;
    const QString mode = through ? (page == AcceptPage ? QStringLiteral("ЧКП") : QStringLiteral("ЧКР"))
                                 : (page == AcceptPage ? QStringLiteral("МОП") : QStringLiteral("МОР"));
    pickContact(mode, through ? h.depositorCode : h.keeperCode, through ? h.depositorName : h.keeperName,
                [this, page, through](const OrgCardChoice &person) {
                    pullHeader(page);
                    if (through)
                        m_model.ChooseThrough(page, person);
                    else
                        m_model.ChooseResponsible(page, person);
                    m_modified = true;
                    pushPage(page);
                });
}

void TFInpDoc::lineTabChanged(int page, int tab)
{
    if (page == ActPage || m_filling)
        return;
    PageWidgets &w = m_pages[size_t(page)];
    // The note may be opened without a depositor, so this test comes before the depositor check.
    if (w.tabs->widget(tab) == w.note) {
        w.note->setFocus();
        return;
    }
    if (m_model.Page(page).header.depositorName.isEmpty()) {
        // Without a depositor only the first tab may stay open. The blocker keeps the jump back to
        // it from calling this method again.
        if (tab != 0) {
            const QSignalBlocker block(w.tabs);
            w.tabs->setCurrentIndex(0);
            tell(page == AcceptPage ? QStringLiteral("Необходимо заполнить наименование поклажедателя, дату приема!")
                                    : QStringLiteral("Необходимо заполнить наименование поклажедателя, дату и время приема!"));
        }
        return;
    }
    if ((page == AcceptPage || page == ReturnPage) && w.tabs->widget(tab) == w.tabOf[size_t(LineGroup::Storage)]) {
        // The storage lines are added when the tab is opened, from the model's page, so the header
        // typed so far has to be there first. The grid is redrawn after a refusal too, which keeps
        // it equal to the model's lines.
        pullHeader(page);
        const QString refusal = m_model.AddStorageUnitLines(page);
        if (!refusal.isEmpty())
            tell(refusal);
        fillGrid(page, LineGroup::Storage);
    }
}

// Starts the choosers for a new line. The depositor is required first because the article choice
// is made with the depositor's code. What follows depends on the context: a fixed article with a
// lot, an article added directly as a goods line, or an article followed by its lot.
void TFInpDoc::addLine(int page, LineGroup group)
{
    pullHeader(page);
    if (m_model.Page(page).header.depositorName.isEmpty()) {
        tell(QStringLiteral("Необходимо заполнить наименование поклажедателя, дату и время приема!"));
        return;
    }
    const QString context = addContext(page, group);
    if (context == QStringLiteral("СР")) {
        // Storage on this page always concerns the one storage unit article, so the article
        // chooser is skipped.
        pickLot(page, context, StorageUnitArticle());
        return;
    }
    if (!pickArticle || context.isEmpty())
        return;
    pickArticle(context, m_model.Page(page).header.depositorCode, [this, page, group, context](const QString &article) {
        if (page == AcceptPage && group == LineGroup::Goods)
            pickGoodsLine(article);
        else
            pickLot(page, context, article);
    });
}

void TFInpDoc::pickGoodsLine(const QString &article)
{
    // Picked a second time: the article's lines leave the acceptance.
    if (m_model.RemoveGoodsLines(AcceptPage, article)) {
        m_modified = true;
        fillGrid(AcceptPage, LineGroup::Goods);
        return;
    }
    const EntryHeader &h = m_model.Page(AcceptPage).header;
    const mrl::db::ResultTable t = mrl::db::callProcedure(
        m_state.db, QStringLiteral("PMX_I_GET_FROM_ARTC_TO_NAKL"),
        {{"cod_artic", article}, {"id_sclad", m_model.warehouse()}, {"org", h.depositorCode},
         {"date", h.date.toString(QStringLiteral("dd.MM.yyyy"))}}).resultSet();
    // No row means there is nothing to build a line from, so the acceptance stays as it was.
    if (t.rowCount() == 0)
        return;
    EntryLine l;
    l.name_predm = t.value(0, QStringLiteral("cod_artic")).toString().trimmed();
    l.nametovar = t.value(0, QStringLiteral("name_artic")).toString().trimmed();
    l.edin_izmer = t.value(0, QStringLiteral("edin_izmer")).toString().trimmed();
    l.FactOstatok = t.value(0, QStringLiteral("KON_KOLCH")).toDouble();
    l.ves_edinic = t.value(0, QStringLiteral("ves_edinic")).toDouble();
    // The date is kept in the line as text; an invalid date formats to an empty string.
    l.srok_godn = ValueDate(t.value(0, QStringLiteral("srok"))).toString(QStringLiteral("dd.MM.yyyy"));
    TFInp_KolCena dialog(m_state.iniPath, this);
    // The dialog starts from the half-built line and the price from the query; the quantity and
    // price it ends with go into the line below.
    dialog.Ask(l, t.value(0, QStringLiteral("UCHET_CENA")).toDouble());
    tvrx::ExecModal(dialog);
    l.kolc_predm = dialog.Quantity();
    l.cena_predm = dialog.Price();
    QVector<EntryLine> &goods = m_model.Page(AcceptPage).goods;
    goods.push_back(l);
    // Recalculate works on a line already in the list, so the line is appended first and addressed
    // by the last index: with three lines before, the new one is at 3.
    m_model.Recalculate(AcceptPage, LineGroup::Goods, int(goods.size()) - 1);
    m_modified = true;
    fillGrid(AcceptPage, LineGroup::Goods);
}

void TFInpDoc::pickLot(int page, const QString &context, const QString &article)
{
    TSelPartModel model(m_state.db, m_model, page, context, article);
    // Both objects live on the stack and refer to each other, so the model is declared first and
    // outlives the dialog.
    TFSel_Part picker(model, m_state.iniPath, this);
    picker.setWindowTitle(PicksTariffTypes(context) ? QStringLiteral("Выберите тип тарифа для: ") + article
                                                    : QStringLiteral("Выберите дату приема товара: ") + article);
    // Activate decides whether there is anything to show; when it returns false the modal loop is
    // skipped and the method goes on to the redraw.
    if (picker.Activate())
        tvrx::ExecModal(picker);
    m_modified = true;
    // The picker works on the same document model and is not tied to one group here, so all three
    // are redrawn; fillGrid skips those without a grid.
    for (LineGroup g : {LineGroup::Goods, LineGroup::Services, LineGroup::Storage})
        fillGrid(page, g);
}

void TFInpDoc::replaceLine(int page, LineGroup group)
{
    QTableWidget *g = Grid(page, group);
    // The row is read before the redraw, since the deletion changes which line it stands for. A
    // grid that is absent or has no current cell gives -1.
    m_model.DeleteLine(page, group, g ? g->currentRow() : -1);
    fillGrid(page, group);
    addLine(page, group);
}

void TFInpDoc::deleteLine(int page, LineGroup group)
{
    QTableWidget *g = Grid(page, group);
    // A refusal returns before the edit flag is set, so an attempt that changed nothing does not
    // lead to a question on closing.
    const QString refusal = m_model.DeleteLine(page, group, g ? g->currentRow() : -1);
    if (!refusal.isEmpty()) {
        tell(refusal);
        return;
    }
    m_modified = true;
    fillGrid(page, group);
}

// The seven grids' column widths, places and visibility, kept in "InpDoc".
void TFInpDoc::restoreLayouts()
{
    for (int page = 0; page < 4; ++page)
        for (LineGroup group : {LineGroup::Goods, LineGroup::Services, LineGroup::Storage}) {
            QTableWidget *g = Grid(page, group);
            // Covers the grids that have a title section: goods and services of the first two
            // pages, services of the third and both grids of the fourth.
            if (!g || titleSection(gridNumber(page, group)).isEmpty())
                continue;
            const QList<ColumnLayout> layout = ReadColumnLayout(m_state.iniPath, kSection, g->objectName(), g->columnCount());
            // Sizes and visibility use logical column numbers, while moveSection takes visual
            // places. If three columns are to stand as 2, 0, 1, column 2 moves from place 2 to 0;
            // columns 0 and 1 are then already at places 1 and 2, so their moves change nothing.
            QHeaderView *header = g->horizontalHeader();
            for (int c = 0; c < layout.size(); ++c) {
                // A negative width means none was stored, and the column keeps the width it was
                // built with.
                if (layout[c].width >= 0)
                    g->setColumnWidth(c, layout[c].width);
                g->setColumnHidden(c, !layout[c].visible);
            }
            // Places in their order, so each move leaves the earlier ones where they are.
            for (int place = 0; place < layout.size(); ++place)
                for (int c = 0; c < layout.size(); ++c)
                    if (layout[c].index == place)
                        header->moveSection(header->visualIndex(c), place);
        }
}

void TFInpDoc::saveLayouts() const
{
    for (int page = 0; page < 4; ++page)
        for (LineGroup group : {LineGroup::Goods, LineGroup::Services, LineGroup::Storage}) {
            const QTableWidget *g = Grid(page, group);
            if (!g || titleSection(gridNumber(page, group)).isEmpty())
                continue;
            QList<ColumnLayout> layout;
            // Entries are listed by logical column and carry the visual place beside the width,
            // which is the form restoreLayouts expects back.
            for (int c = 0; c < g->columnCount(); ++c)
                layout.push_back({g->columnWidth(c), g->horizontalHeader()->visualIndex(c), !g->isColumnHidden(c)});
            WriteColumnLayout(m_state.iniPath, kSection, g->objectName(), layout);
        }
}

void TFInpDoc::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open with its contents. Nothing has been written to the
    // ini file by then, so layouts are saved only by a close that goes through.
    if (m_modified && !askUser(QStringLiteral("Выйти без сохранения?"))) {
        event->ignore();
        return;
    }
    Guarded([this] {
        mrl::IniFile ini(m_state.iniPath);
        // When the window sits inside a frame, the frame is what gets maximized, so its state is
        // recorded; a window without a parent records its own.
        const QWidget *frame = parentWidget() ? parentWidget() : this;
        ini.writeString(QStringLiteral("Sch"), QStringLiteral("WindowState"),
                        frame->isMaximized() ? QStringLiteral("wsmaximized") : QStringLiteral("wsnormal"));
        saveLayouts();
        for (int page = 0; page < 4; ++page)
            for (LineGroup group : {LineGroup::Goods, LineGroup::Services, LineGroup::Storage}) {
                const QString section = titleSection(gridNumber(page, group));
                const QTableWidget *g = Grid(page, group);
                if (section.isEmpty() || !g)
                    continue;
                // buildGrid labelled the columns and SetupColumns replaces header items without
                // removing any, so there is an item to read. The title of column 0 goes to key 1,
                // where buildGrid looks for it next time.
                for (int c = 0; c < g->columnCount(); ++c)
                    ini.writeString(section, QString::number(c + 1), g->horizontalHeaderItem(c)->text());
            }
    })();
    QWidget::closeEvent(event);
}

} // namespace stockmini
