/*
 * Shows and edits kits of goods in modal dialogs: the kit book, a prompt for a number of kits, a
 * chooser of analogues, a technological card and a tree of goods groups. The kit book holds two
 * panes, one shown at a time: the browsing pane lists kits above the contents of the current one,
 * the editing pane lists goods to add to a kit. Reads go from the book object through reread into
 * a name list and a table model that share row numbers, then through showContents into the lower
 * grid. Writes run inside runWrite, which turns errors into messages, and the lists are read again
 * afterwards so that they show what is stored. A flag mutes the grid signals during refills,
 * because the same signals otherwise write to the database.
 */
#include "tvrx_cs/goodscard/KitWindows.h"

#include "tvrx_cs/goodscard/model/KitExport.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/GridSearch.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

using card::TKitComponent;

// Builds a grid that selects single whole rows and allows no editing. The contents grid of the kit
// book gets its edit triggers back later, in showContents, when the user may edit.
QTableWidget *kitTable(const QStringList &captions, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(captions.size()), parent);
    t->setHorizontalHeaderLabels(captions);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->setWordWrap(false);
    return t;
}

// Editing needs two consents, this item flag and the edit triggers of the table. The flag confines
// editing to chosen columns even where the table allows it. The table owns the item once it is
// set.
QTableWidgetItem *cell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The number of decimals is asked for on each call, so a changed setting shows at the next refill.
QString qtyText(double v)
{
    return FormatQty(0, DecimalsSettings().Colc_drb, v);
}

QString sumText(double v)
{
    return FormatSum(0, DecimalsSettings().Znak_drb, v);
}

// "Осталось" without decimals unless the quantity decimals ask for them.
QString countText(double v)
{
    const int digits = DecimalsSettings().Colc_drb;
    // Without decimals an incomplete kit does not count, so 2.7 shows as 2. The small addend keeps
    // a whole number that floating point left just short, such as 2.9999999999, from dropping to
    // 2. With two decimals 2.7 shows as 2.70.
    return digits > 0 ? QString::number(v, 'f', digits) : QString::number(std::floor(v + 1e-9), 'f', 0);
}

// Serves the exports whose caller gave no path of its own; the window title becomes the file name.
QString exportPath(const QString &title)
{
    return ReportFilePath(MakeExportFileName(title + QStringLiteral(".xlsx")));
}

// Indexed by the column number of the kit list model. The length must agree with the 5 in
// columnCount and headerData and with the cases in text.
const char *const kKitCaptions[] = {"Наименование комплекта", "Осталось", "Цена Нал", "Цена б/нал", "Колч.товар"};

} // namespace

// The kit list: thousands of rows, so a model over the names and totals
// rather than an item per cell.
class TKitListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Row i of the list is names[i]. The window keeps the same list in m_names and turns view rows
    // into kits by it, so both must be replaced together.
    QStringList names;
    // Keyed by kit name, not by row; a kit without an entry reads as default totals.
    QHash<QString, card::TKitTotals> totals;
    // False when the totals were not asked for; the columns after the name then give empty text
    // instead of zeros.
    bool calc = false;

    // Swaps the whole content within a model reset. The reset makes the view drop its current row,
    // so the caller has to select a kit again.
    void reset(QStringList n, QHash<QString, card::TKitTotals> t, bool c)
    {
        beginResetModel();
        names = std::move(n);
        totals = std::move(t);
        calc = c;
        endResetModel();
    }
    // A flat table: Qt asks for children of each cell as well, and a valid parent must answer
    // zero.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(names.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
            return QString::fromUtf8(kKitCaptions[section]);
        return {};
    }
    // The one source of cell text, for the view and for kitCell alike. A row outside the list
    // gives an empty string, so callers need no check of their own.
    QString text(int row, int column) const
    {
        if (row < 0 || row >= names.size())
            return {};
        if (column == 0)
            return names[row];
        if (!calc)
            return {};
        const card::TKitTotals t = totals.value(names[row]);
        switch (column) {
        case 1:
            return countText(t.count);
        case 2:
            return sumText(t.cash);
        case 3:
            return sumText(t.cashless);
        case 4:
            return qtyText(t.quantity);
        default:
            return {};
        }
    }
    // Answers three roles: the text, a teal name for special kits, and right alignment for the
    // number columns.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return text(index.row(), index.column());
        if (role == Qt::ForegroundRole && index.column() == 0 && card::IsSpecialKit(names.value(index.row())))
            return QBrush(QColor(0, 128, 128));
        // The combined flags are handed over as a plain int, the form views read this role in.
        if (role == Qt::TextAlignmentRole && index.column() > 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
};

namespace {

// These follow the article, name and warehouse captions of the goods grid, in the order in which
// fillGoods selects the six group columns.
const char *const kGroupCaptions[] = {"Группа", "Подгруппа 1", "Подгруппа 2", "Подгруппа 3", "Подгруппа 4", "Подгруппа 5"};

} // namespace

// --- TComplectTovar ------------------------------------------------------------

TComplectTovar::TComplectTovar(mrl::db::Database db, QList<int> warehouses, std::function<bool(const QString &)> allowed,
                               QWidget *parent)
    : QDialog(parent), m_book(std::move(db), std::move(warehouses), allowed), m_allowed(std::move(allowed))
{
    setObjectName(QStringLiteral("TComplectTovar"));
    setWindowTitle(QStringLiteral("Справочник комплектов  товаров"));
    auto *layout = new QVBoxLayout(this);
    // Both panes must exist before readSettings, which touches the totals box and kit grid of one
    // and the sort box of the other.
    buildBrowsing();
    buildEditing();
    layout->addWidget(m_browse);
    layout->addWidget(m_edit);
    m_edit->hide();
    const bool mayEdit = m_book.mayEdit();
    m_new->setEnabled(mayEdit);
    m_correct->setEnabled(mayEdit);
    m_delete->setEnabled(mayEdit);
    // Comes before the first reread, because the restored check box decides whether that read
    // computes totals.
    readSettings();
    reread();
    resize(1020, 600); // every column of the contents in view
    InstallHelpKey(this, 5040);
}

// The child widgets are still alive here, since Qt deletes them later, in the base class
// destructor. That is why the sort order and grid height can still be read.
TComplectTovar::~TComplectTovar()
{
    writeSettings();
}

void TComplectTovar::readSettings()
{
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    // A stored number outside the three orders is pulled to the nearest one, 7 to 2 and -1 to 0.
    // The change signal starts no query here, as its handler ignores a pane that is not visible.
    m_sort->setCurrentIndex(std::clamp(cfg.ReadInteger(QStringLiteral("ComplectSort"), 0), 0, 2));
    // The list is read once the window is built, not on this change.
    const QSignalBlocker quiet(m_calc);
    m_calc->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxCalc"), true));
    // The saved height comes back as a minimum height with a floor of 60 pixels, so a stored 20
    // gives 60.
    m_kits->setMinimumHeight(std::max(60, cfg.ReadInteger(QStringLiteral("DBGRID1HEIGHT"), 113)));
    m_searchMode = std::clamp(cfg.ReadInteger(QStringLiteral("SearchMode"), 0), 0, 2);
}

// Runs from the destructor, where an escaping exception would end the program; hence the errors of
// the settings store stop here.
void TComplectTovar::writeSettings()
{
    try {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
        cfg.WriteInteger(QStringLiteral("ComplectSort"), m_sort->currentIndex());
        cfg.WriteBool(QStringLiteral("CheckBoxCalc"), m_calc->isChecked());
        cfg.WriteInteger(QStringLiteral("DBGRID1HEIGHT"), m_kits->height());
        cfg.WriteInteger(QStringLiteral("SearchMode"), m_searchMode);
    } catch (const mrl::Error &) {
        // Settings that cannot be written are not worth an error on closing.
    }
}

void TComplectTovar::buildBrowsing()
{
    m_browse = new QWidget(this);
    auto *v = new QVBoxLayout(m_browse);
    v->setContentsMargins(0, 0, 0, 0);

    auto *filters = new QHBoxLayout;
    m_calc = new QCheckBox(QStringLiteral("Показывать остаток, цены и количество комплектов"), m_browse);
    m_calc->setObjectName(QStringLiteral("CheckBoxCalc"));
    filters->addWidget(m_calc);
    m_search = new QLineEdit(m_browse);
    m_search->setPlaceholderText(QStringLiteral("Поиск по наименованию комплекта"));
    m_search->setToolTip(m_search->placeholderText());
    filters->addWidget(m_search);
    v->addLayout(filters);

    auto *byArticle = new QHBoxLayout;
    byArticle->addWidget(new QLabel(QStringLiteral("Отбор комплектов по артикулу товара"), m_browse));
    m_article = new QLineEdit(m_browse);
    byArticle->addWidget(m_article);
    byArticle->addWidget(new QLabel(QStringLiteral("Совпадение"), m_browse));
    m_match = new QComboBox(m_browse);
    m_match->addItems({QStringLiteral("полное"), QStringLiteral("частич")});
    byArticle->addWidget(m_match);
    auto *apply = new QPushButton(QStringLiteral("Отбор"), m_browse);
    apply->setToolTip(QStringLiteral("Для снятия отбора - пустое наименование"));
    byArticle->addWidget(apply);
    auto *byGroup = new QPushButton(QStringLiteral("Отбор по группам товаров"), m_browse);
    byArticle->addWidget(byGroup);
    auto *clear = new QPushButton(QStringLiteral("Снять отбор"), m_browse);
    byArticle->addWidget(clear);
    v->addLayout(byArticle);

    auto *split = new QSplitter(Qt::Vertical, m_browse);
    m_kits = new QTableView(split);
    // The view is the parent of the model, so the model goes away with it.
    m_kitModel = new TKitListModel(m_kits);
    m_kits->setModel(m_kitModel);
    m_kits->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_kits->setSelectionMode(QAbstractItemView::SingleSelection);
    m_kits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_kits->verticalHeader()->hide();
    m_kits->setObjectName(QStringLiteral("DBGrid1"));
    m_kits->setColumnWidth(0, 24 * 10);
    m_rows = kitTable({QStringLiteral("Имя товара"), QStringLiteral("Артикул"), QStringLiteral("Количество"),
                       QStringLiteral("Мин.цена Нал"), QStringLiteral("Мин.цена Б/н"), QStringLiteral("Количество на складах"),
                       QStringLiteral("N склада")},
                      split);
    m_rows->setObjectName(QStringLiteral("DBGrid2"));
    m_rows->setColumnWidth(0, 30 * 8);
    // The stock column's caption is the longest of the row.
    m_rows->setColumnWidth(
        5, m_rows->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Количество на складах")) + 16);
    v->addWidget(split, 1);

    auto *buttons = new QHBoxLayout;
    m_choose = new QPushButton(QStringLiteral("Выбор"), m_browse);
    // The window opens as a reference book with nothing to choose for. enableChoice turns this
    // button on, and the double click handler reads the same state.
    m_choose->setEnabled(false);
    m_new = new QPushButton(QStringLiteral("НовКомпл"), m_browse);
    m_correct = new QPushButton(QStringLiteral("КорКомпл"), m_browse);
    m_delete = new QPushButton(QStringLiteral("Удалить"), m_browse);
    auto *print = new QPushButton(QStringLiteral("Печать"), m_browse);
    auto *exit = new QPushButton(QStringLiteral("Выход"), m_browse);
    for (QPushButton *b : {m_choose, m_new, m_correct, m_delete, print, exit}) {
        // Otherwise Enter in one of the line edits could press one of these buttons, as a dialog
        // does with its auto-default buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);

    connect(m_calc, &QCheckBox::toggled, this, [this](bool on) { setShowTotals(on); });
    // Moves to the first kit whose name starts with the typed text, whatever the case. Without a
    // match the current row stays; cleared text matches the first row, so the list returns to its
    // top.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString t = text.trimmed();
        for (int i = 0; i < m_names.size(); ++i)
            if (m_names[i].startsWith(t, Qt::CaseInsensitive)) {
                m_kits->setCurrentIndex(m_kitModel->index(i, 0));
                return;
            }
    });
    // Builds a new filter from scratch, so selecting by article drops an earlier selection by
    // group, and the other way round.
    connect(apply, &QPushButton::clicked, this, [this] {
        card::TKitFilter f;
        f.article = m_article->text().trimmed();
        f.fullMatch = m_match->currentIndex() == 0;
        setFilter(f);
    });
    connect(byGroup, &QPushButton::clicked, this, [this] {
        QStringList path = PickGoodsGroupPath(mrl::db::Database::find(GetFreeDatabaseName()), this);
        // Cancelling the tree and accepting it on its root node both give an empty path; the
        // present filter stays in either case.
        if (path.isEmpty())
            return;
        // The picker lists the chosen node first and its ancestors after it, while the filter
        // takes the top group first: C, B, A becomes A, B, C.
        std::reverse(path.begin(), path.end());
        card::TKitFilter f;
        f.groupPath = path;
        setFilter(f);
    });
    connect(clear, &QPushButton::clicked, this, [this] { setFilter({}); });
    // Must follow setModel, which gives the view the selection model connected here. During a
    // refill the handler stays quiet, so the contents are not queried for rows passed on the way.
    connect(m_kits->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_filling)
            showContents();
    });
    // Together with the next handler this notes which grid was clicked last. Deleting and
    // searching act on that grid, so Delete removes either a kit or one of its goods.
    connect(m_kits, &QTableView::clicked, this, [this] { m_contentsEntered = false; });
    connect(m_rows, &QTableWidget::cellClicked, this, [this] { m_contentsEntered = true; });
    connect(m_kits, &QTableView::doubleClicked, this, [this] {
        if (m_choose->isEnabled() && mayChooseCurrent())
            accept();
    });
    // This signal also fires when code sets an item, not just after typing. Code that fills the
    // contents grid must therefore raise m_filling first, or it would write its own values back.
    connect(m_rows, &QTableWidget::cellChanged, this, &TComplectTovar::contentsEdited);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        if (mayChooseCurrent())
            accept();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_new, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Создать новый комплект"), this, [this] { newKit(); });
        menu.addAction(QStringLiteral("Создать новый, копируя имеющийся"), this, [this] { copyKit(); });
        menu.exec(mapToGlobal(rect().center()));
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), m_browse), &QShortcut::activated, this,
            &TComplectTovar::searchGrid);
    connect(m_correct, &QPushButton::clicked, this, [this] { correctKit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteCurrent(m_contentsEntered); });
    connect(print, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        // The export is no database change, but it goes through runWrite for the same handling of
        // errors.
        menu.addAction(QStringLiteral("Печать позиции"), this, [this] { runWrite([this] { OpenXlsFile(exportKits(false)); }); });
        menu.addAction(QStringLiteral("Печать реестра"), this, [this] { runWrite([this] { OpenXlsFile(exportKits(true)); }); });
        menu.addAction(QStringLiteral("Технологическая карта комплекта"), this, [this] {
            if (currentKit().isEmpty())
                return;
            Ttechno_card_ card(m_book.db(), currentKit(), this);
            ExecModal(card);
        });
        menu.exec(QCursor::pos());
    });
}

void TComplectTovar::buildEditing()
{
    m_edit = new QWidget(this);
    auto *v = new QVBoxLayout(m_edit);
    v->setContentsMargins(0, 0, 0, 0);
    m_box = new QGroupBox(QStringLiteral("Ввод нового комплекта"), m_edit);
    auto *box = new QHBoxLayout(m_box);
    box->addWidget(new QLabel(QStringLiteral("Наименование комплекта"), m_box));
    m_name = new QLineEdit(m_box);
    // Keeps typed names within the length the book accepts; names set by code are cut separately
    // in addGoods and by fitName.
    m_name->setMaxLength(m_book.nameLength());
    box->addWidget(m_name, 1);
    auto *ok = new QPushButton(QStringLiteral("Ok"), m_box);
    ok->setAutoDefault(false);
    box->addWidget(ok);
    v->addWidget(m_box);

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("Сортировка "), m_edit));
    m_sort = new QComboBox(m_edit);
    m_sort->addItems({QStringLiteral("По артикулу"), QStringLiteral("По наименованию"),
                      QStringLiteral("По группе,подгр., названию")});
    tools->addWidget(m_sort);
    m_goodsSearch = new QLineEdit(m_edit);
    m_goodsSearch->setPlaceholderText(QStringLiteral("Поиск по наименованию товара"));
    tools->addWidget(m_goodsSearch, 1);
    v->addLayout(tools);
    v->addWidget(new QLabel(QStringLiteral("Выберите товар для комплекта - Enter, 2-й щелчок мышью "), m_edit));
    QStringList captions{QStringLiteral("Артикул"), QStringLiteral("Имя товара"), QStringLiteral("N склада")};
    for (const char *c : kGroupCaptions)
        captions << QString::fromUtf8(c);
    m_goods = kitTable(captions, m_edit);
    m_goods->setObjectName(QStringLiteral("DBGrid3"));
    // Widths in characters: the article 10, the name 30, each group 10.
    const int letter = m_goods->fontMetrics().averageCharWidth();
    m_goods->setColumnWidth(0, 10 * letter);
    m_goods->setColumnWidth(1, 30 * letter);
    // Starts at 3, the first group column; the warehouse column keeps its default width.
    for (int c = 3; c < int(captions.size()); ++c)
        m_goods->setColumnWidth(c, 10 * letter);
    v->addWidget(m_goods, 1);

    connect(ok, &QPushButton::clicked, this, [this] { endEditing(); });
    // Qt sends this on Enter and again when the field loses focus, so leaveNameEdit can run
    // repeatedly for one name. It returns at once when the name has not changed.
    connect(m_name, &QLineEdit::editingFinished, this, [this] { leaveNameEdit(); });
    // The check spares a goods query while the pane is hidden, such as when the saved order is
    // restored in the constructor.
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this] {
        if (m_edit->isVisible())
            fillGoods();
    });
    connect(m_goodsSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        for (int i = 0; i < m_goods->rowCount(); ++i)
            if (m_goods->item(i, 1)->text().startsWith(text.trimmed(), Qt::CaseInsensitive)) {
                m_goods->selectRow(i);
                return;
            }
    });
    // Columns 0, 1 and 2 are the article, the name and the warehouse, as set by the captions and
    // the query in fillGoods.
    connect(m_goods, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        addGoods(m_goods->item(row, 0)->text(), m_goods->item(row, 1)->text(), m_goods->item(row, 2)->text().toInt());
    });
}

// Runs a change and reports its failure to the user, but tells the caller nothing. Steps that
// depend on success belong inside the passed function, where an exception skips them; steps after
// the call run in either case.
void TComplectTovar::runWrite(const std::function<void()> &write)
{
    try {
        write();
    } catch (const mrl::Abort &) {
        // Without the right the writes stop without a word.
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Turns the reference book into a chooser: the button, Enter and a double click on a kit can then
// close the window as accepted.
void TComplectTovar::enableChoice()
{
    m_choose->setEnabled(true);
    m_choose->setDefault(true);
}

// Gives an empty string when no row is current, which callers take as no kit. The row is looked up
// in m_names, so it is right only while that list matches the model.
QString TComplectTovar::currentKit() const
{
    const int row = m_kits->currentIndex().row();
    return row >= 0 && row < m_names.size() ? m_names[row] : QString();
}

// Returns the text as displayed, so the total columns are empty while totals are switched off.
QString TComplectTovar::kitCell(int row, int column) const
{
    return m_kitModel->text(row, column);
}

// Looks for the whole name without regard to case. When nothing matches it returns false and
// leaves the current row alone, and the caller picks a fallback.
bool TComplectTovar::selectKit(const QString &name)
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_kits->setCurrentIndex(m_kitModel->index(i, 0));
            return true;
        }
    return false;
}

bool TComplectTovar::mayChooseCurrent()
{
    const QString right = QString::fromLatin1(card::kSpecialKitRight);
    // An ordinary kit, a window without a rights function and a granted right all pass. The order
    // matters: m_allowed is tested before it is called, since calling an empty std::function
    // throws.
    if (!card::IsSpecialKit(currentKit()) || !m_allowed || m_allowed(right))
        return true;
    // The rights' own refusal text.
    CheckFunctionAllowed(right);
    return false;
}

void TComplectTovar::setShowTotals(bool on)
{
    // Without the blocker, setting the box from code would emit toggled and enter this method a
    // second time.
    const QSignalBlocker quiet(m_calc);
    m_calc->setChecked(on);
    reread(currentKit());
}

// The filter and the caption change before the list is read, and they stay changed when the read
// fails.
void TComplectTovar::setFilter(const card::TKitFilter &filter)
{
    m_filter = filter;
    setWindowTitle(card::KitListCaption(filter));
    try {
        reread();
    } catch (const mrl::Error &e) {
        // Names and model are emptied together, so that no visible row points to a kit of the
        // earlier filter.
        m_names.clear();
        m_kitModel->reset({}, {}, false);
        ShowError(e.message());
    }
}

// Reads the list anew and returns to the named kit, or to the current one when no name is given. A
// name that is no longer listed, such as that of a kit just deleted, leads to the first row.
void TComplectTovar::reread(const QString &position)
{
    // Taken before the list is replaced, as the current row says nothing about the old kit
    // afterwards.
    const QString keep = position.isEmpty() ? currentKit() : position;
    const bool calc = m_calc->isChecked();
    card::TKitBook::TKitList list = m_book.kitList(m_filter, calc);
    m_names = std::move(list.names);
    m_totals = std::move(list.totals);
    // The contents are read once, for the kit the list ends on.
    m_filling = true;
    // The reset clears the current row. m_filling is already raised, so the selection changes that
    // follow do not read contents yet.
    m_kitModel->reset(m_names, m_totals, calc);
    for (int c = 1; c <= 4; ++c)
        m_kits->setColumnHidden(c, !calc);
    // The fallback runs only if the kit is not found; an empty list gets no current row at all.
    if (!m_names.isEmpty() && !selectKit(keep))
        m_kits->setCurrentIndex(m_kitModel->index(0, 0));
    m_filling = false;
    // Called directly, since the selection signal was muted above. With an empty list this clears
    // the lower grid.
    showContents();
}

// Fills the lower grid so that row i shows m_contents[i]; contentsEdited and deleteCurrent find
// their component by that number, so the grid must not be sorted on its own.
void TComplectTovar::showContents()
{
    m_contents = currentKit().isEmpty() ? QList<TKitComponent>() : m_book.contents(currentKit());
    // The earlier value is restored at the end rather than set to false, so a caller that has
    // already muted the signals stays muted.
    const bool wasFilling = m_filling;
    m_filling = true;
    m_rows->setRowCount(int(m_contents.size()));
    for (int i = 0; i < m_contents.size(); ++i) {
        const TKitComponent &r = m_contents[i];
        m_rows->setItem(i, 0, cell(r.name));
        m_rows->setItem(i, 1, cell(r.article));
        // The quantity here and the warehouse in column 6 are the two editable cells;
        // contentsEdited handles exactly these column numbers.
        m_rows->setItem(i, 2, cell(qtyText(r.qty), true));
        m_rows->setItem(i, 3, cell(sumText(r.cash)));
        m_rows->setItem(i, 4, cell(sumText(r.cashless)));
        // An unknown stock stays blank, which sets it apart from a stock of zero.
        m_rows->setItem(i, 5, cell(r.stock.isNull() ? QString() : qtyText(r.stock.toDouble())));
        m_rows->setItem(i, 6, cell(QString::number(r.warehouse), true));
    }
    m_rows->setEditTriggers(m_book.mayEdit() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    m_filling = wasFilling;
}

// Writes one edited cell to the database. The grid is not corrected here: a deferred reread
// replaces the typed text with the stored value, also after a refused or failed write.
void TComplectTovar::contentsEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_contents.size())
        return;
    // The copy keeps the old article and warehouse, which name the row to change, while the new
    // value travels as a separate argument.
    const TKitComponent r = m_contents[row];
    const QString text = m_rows->item(row, column)->text();
    runWrite([&] {
        if (column == 2) {
            bool ok = false;
            // A decimal comma is accepted, so 1,5 is read as 1.5. Text that is not a number is
            // stored as 0.
            const double q = QString(text).replace(u',', u'.').toDouble(&ok);
            m_book.setRow(r.kit, r.article, r.warehouse, ok ? QVariant(q) : QVariant(0.0), r.warehouse);
        } else if (column == 6) {
            bool ok = false;
            const int w = text.trimmed().toInt(&ok);
            // The exception leaves through runWrite, so the user sees the message and setRow is
            // not reached.
            if (!ok)
                throw mrl::Error(QStringLiteral("Поле ID_SCLAD должно быть заполнено"));
            m_book.setRow(r.kit, r.article, r.warehouse, r.qty, w);
        }
    });
    // The row shows what the database holds, the kit row its new totals;
    // after the edited item's own signal, which the rebuild would free.
    QTimer::singleShot(0, this, [this, kit = r.kit, article = r.article, column] {
        // Passing the kit name brings the list back to the edited kit; its contents row is then
        // found by article, not by its old number.
        reread(kit);
        for (int i = 0; i < m_contents.size(); ++i)
            if (m_contents[i].article == article)
                m_rows->setCurrentCell(i, column);
    });
}

// isHidden tells whether the pane itself was hidden. isVisible would also be false while the whole
// window is not on screen.
bool TComplectTovar::editing() const
{
    return !m_edit->isHidden();
}

// Loads the goods that can be added, in the order of the sort box, and greys those already in the
// kit. m_kitArticles must be up to date before the call.
void TComplectTovar::fillGoods()
{
    // An ORDER BY list cannot be passed as a parameter, so it is picked from these fixed texts.
    // The index is clamped, which turns the -1 of an empty selection into 0.
    static const char *const orders[] = {"COD_ARTIC", "NAME_ARTIC",
                                         "NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6, NAME_ARTIC"};
    mrl::db::Params params;
    QString sql = QStringLiteral("SELECT DISTINCT COD_ARTIC, NAME_ARTIC, ID_SCLAD, NGROUP_TVR, NGROUP_TV2, NGROUP_TV3,"
                                 " NGROUP_TV4, NGROUP_TV5, NGROUP_TV6 FROM SCL_ARTC WHERE 1 = 1");
    // No chosen warehouses means no condition, thus goods of all warehouses. For warehouses 3 and
    // 7 the text becomes IN (:w0, :w1), with w0 bound to 3 and w1 to 7.
    if (!m_book.warehouses().isEmpty()) {
        QStringList marks;
        for (int i = 0; i < m_book.warehouses().size(); ++i) {
            marks << QStringLiteral(":w%1").arg(i);
            params.insert(QStringLiteral("w%1").arg(i), m_book.warehouses()[i]);
        }
        sql += QStringLiteral(" AND ID_SCLAD IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral(" ORDER BY ") + QLatin1String(orders[std::clamp(m_sort->currentIndex(), 0, 2)]);
    try {
        mrl::db::Query q(m_book.db(), sql);
        q.bindAll(params);
        q.exec();
        // Cleared only after the query has run, so a query that fails leaves the previous rows in
        // place.
        m_goods->setRowCount(0);
        while (q.next()) {
            const int row = m_goods->rowCount();
            m_goods->insertRow(row);
            // Compared by article alone, so the same article is greyed in each warehouse that has
            // it.
            const bool inKit = m_kitArticles.contains(q.value(0).toString());
            // Nine selected columns for nine captions: article, name, warehouse and six groups.
            for (int c = 0; c < 9; ++c) {
                auto *item = cell(q.value(c).toString());
                if (inKit)
                    item->setBackground(Qt::gray);
                m_goods->setItem(row, c, item);
            }
        }
    } catch (const mrl::Error &) {
        // The sort box's errors are not the user's business.
    }
}

// Opens an empty editing pane and writes nothing yet; the first article added through addGoods is
// what reaches the database under the typed name.
void TComplectTovar::newKit()
{
    if (!m_book.mayEdit())
        return;
    // Mode 0 is a new kit, 1 the correction of an existing one, 2 a copy. In mode 0 leaveNameEdit
    // does nothing, since there is no stored name to change.
    m_mode = 0;
    m_box->setTitle(QStringLiteral("Ввод нового комплекта"));
    m_browse->hide();
    m_edit->show();
    m_name->clear();
    m_kitArticles.clear();
    m_loadedFor.clear();
    m_editedKit.clear();
    m_reread = false;
    fillGoods();
    m_name->setFocus();
}

void TComplectTovar::correctKit()
{
    if (!m_book.mayEdit())
        return;
    if (currentKit().isEmpty()) {
        QApplication::beep();
        return;
    }
    // The last argument is false because nothing has changed yet. If that stays so, endEditing
    // returns to the list without reading it again.
    startEditing(1, QStringLiteral("Коррекция комплекта товаров"), currentKit(), false);
}

// Common entry for correcting and copying. It remembers the stored name in m_editedKit, against
// which leaveNameEdit later compares the field.
void TComplectTovar::startEditing(int mode, const QString &title, const QString &kit, bool reread)
{
    m_mode = mode;
    m_editedKit = kit;
    m_box->setTitle(title);
    m_browse->hide();
    m_edit->show();
    m_name->setText(kit);
    // Loaded before fillGoods, which needs the articles for greying.
    m_kitArticles = m_book.kitArticles(kit);
    m_loadedFor = kit;
    // The parameter hides the method of the same name here; it records whether leaving the pane
    // must read the list again.
    m_reread = reread;
    fillGoods();
    m_name->setFocus();
}

void TComplectTovar::copyKit()
{
    if (currentKit().isEmpty())
        return;
    runWrite([this] {
        // The copy is stored first and then opened for editing, so the user works on a real kit
        // from the start. If storing fails, the lines below are skipped and the browsing pane
        // stays.
        const QString name = m_book.copyKit(currentKit());
        reread(name);
        startEditing(2, QStringLiteral("Создание нового комплекта, копируя имеющийся"), name, true);
    });
}

// Adds the chosen article to the kit named in the edit field. With an empty name it only offers
// the goods name as the kit name and then returns, so the article has to be chosen once more.
void TComplectTovar::addGoods(const QString &article, const QString &goodsName, int warehouse)
{
    const QString name = m_name->text();
    if (name.trimmed().isEmpty()) {
        const QString question = QStringLiteral("Отсутствует название комплекта товаров,\nВвести название товара -\"%1\""
                                                " в качестве названия комплекта!")
                                     .arg(goodsName.trimmed());
        if (MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // A name already in use is not taken over; the field is cleared for the user to type
        // another.
        if (m_book.kitNameExists(goodsName.trimmed())) {
            ShowInfo(QStringLiteral("Комплект с таким названием уже есть!"));
            m_name->clear();
        } else {
            m_name->setText(goodsName.trimmed().left(m_book.nameLength()));
        }
        // Setting the text from code does not send editingFinished, so the rename check is called
        // by hand.
        leaveNameEdit();
        return;
    }
    runWrite([&] {
        // False means the article is already in the kit; the list and the reread flag then stay as
        // they were.
        if (!m_book.addGoods(name, article, warehouse)) {
            ShowInfo(QStringLiteral("Такой товар уже есть в комплекте!"));
            return;
        }
        QApplication::beep();
        m_kitArticles << article;
        // The book may shorten a name to fit, so the fitted form is kept as the name of the kit
        // being edited.
        m_editedKit = m_book.fitName(name);
        m_reread = true;
        fillGoods();
    });
}

// Renames the stored kit after the name field was changed. An empty, taken or declined name puts
// the old one back, and a change of letter case alone is ignored.
void TComplectTovar::leaveNameEdit()
{
    if (m_mode == 0 || m_editedKit.isEmpty())
        return;
    QString name = m_name->text();
    // Strips spaces at the start only; the rest is left to fitName.
    while (name.startsWith(u' '))
        name.remove(0, 1);
    const QString old = m_editedKit;
    // Restores the articles along with the text, so that the greying set and the shown name belong
    // to the same kit.
    auto back = [&] {
        m_name->setText(old);
        m_kitArticles = m_book.kitArticles(old);
        m_loadedFor = old;
    };
    if (name.isEmpty()) {
        back();
        return;
    }
    if (name.compare(old, Qt::CaseInsensitive) == 0)
        return;
    const QString fitted = m_book.fitName(name);
    // The fitted name is tested, not the typed one, because two different long names can become
    // equal once shortened.
    if (m_book.kitNameTaken(fitted)) {
        ShowInfo(QStringLiteral("Такое название комплекта товаров \"%1\" уже есть, повторное имя комплекта невозможно!").arg(fitted));
        back();
        return;
    }
    if (MessageDlg(QStringLiteral("Изменить название комплекта товаров \"%1\" на \"%2\"?").arg(old, fitted),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        back();
        m_reread = true;
        return;
    }
    runWrite([&] {
        // The rename comes first: if it throws, m_editedKit still holds the old name, which is the
        // one in the database.
        m_book.renameKit(old, fitted);
        m_editedKit = fitted;
        m_name->setText(fitted);
        m_kitArticles = m_book.kitArticles(fitted);
        m_loadedFor = fitted;
        m_reread = true;
    });
}

// Returns to the browsing pane. A new kit always causes a reread, a corrected or copied one only
// when something was marked as changed.
void TComplectTovar::endEditing()
{
    const QString name = m_book.fitName(m_name->text());
    // Selects the edited kit in the list. If a new kit was named but got no goods and is not
    // listed, the first row becomes current.
    if (m_reread || m_mode == 0)
        reread(name);
    m_edit->hide();
    m_browse->show();
    m_goods->setRowCount(0);
}

void TComplectTovar::searchGrid()
{
    // The cast gives both branches one type, so the search works on either grid through the common
    // base class.
    QAbstractItemView *grid = m_contentsEntered ? static_cast<QAbstractItemView *>(m_rows) : m_kits;
    const QModelIndex at = grid->currentIndex();
    const int column = at.isValid() ? at.column() : 0;
    QString text = at.isValid() ? at.data().toString() : QString();
    QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
    int mode = m_searchMode;
    // The dialog receives the current cell text as a starting value and may alter the text,
    // caption and mode. The mode is kept only after a confirmed search, and is saved when the
    // window closes.
    if (!mrl::ui::InputSearchValue(grid, text, caption, mode))
        return;
    m_searchMode = mode;
    if (!findInGrid(text, mode))
        ShowInfo(QStringLiteral("Не найдено"));
}

// Searches the current column downwards from the row after the current one and does not wrap. From
// row 4 it begins at row 5, so repeating a search steps to the next match. Without a current cell
// it begins at the top of the first column.
bool TComplectTovar::findInGrid(const QString &text, int mode)
{
    QAbstractItemView *grid = m_contentsEntered ? static_cast<QAbstractItemView *>(m_rows) : m_kits;
    const QAbstractItemModel *model = grid->model();
    const QModelIndex at = grid->currentIndex();
    const int column = at.isValid() ? at.column() : 0;
    const QString wanted = text.trimmed().toUpper();
    for (int row = at.isValid() ? at.row() + 1 : 0; row < model->rowCount(); ++row) {
        const QString value = model->index(row, column).data().toString().trimmed().toUpper();
        // A mode other than equals or contains is treated as a match at the start of the text.
        if (mode == mrl::ui::smEquals ? value == wanted
            : mode == mrl::ui::smContains ? value.contains(wanted)
                                          : value.startsWith(wanted)) {
            grid->setCurrentIndex(model->index(row, column));
            return true;
        }
    }
    return false;
}

// Deletes either the whole kit or one article of it, depending on the grid clicked last, and asks
// first in both cases.
void TComplectTovar::deleteCurrent(bool contentsEntered)
{
    const QString kit = currentKit();
    if (kit.isEmpty() || !m_book.mayEdit())
        return;
    if (!contentsEntered) {
        if (MessageDlg(QStringLiteral("Удалить комплект товаров \"%1\"?").arg(kit), TMsgKind::Confirmation,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        runWrite([&] { m_book.removeKit(kit); });
        // After a successful removal the name is not found and the first kit becomes current;
        // after a refused one the kit is still there and stays selected.
        reread(kit);
        return;
    }
    const int row = m_rows->currentRow();
    if (row < 0 || row >= m_contents.size())
        return;
    // Copied before the question, because a reread queued by contentsEdited could replace
    // m_contents while the box is open.
    const TKitComponent r = m_contents[row];
    QApplication::beep();
    if (MessageDlg(QStringLiteral("Удалить товар \"%1\" из комплекта?").arg(r.name), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    runWrite([&] { m_book.removeRow(r.kit, r.article, r.warehouse); });
    reread(kit);
}

// Writes the listed kits, or just the current one, to a workbook and returns its path. Errors pass
// to the caller, which has to show them.
QString TComplectTovar::exportKits(bool all, const QString &path)
{
    QList<card::TKitExportKit> kits;
    // Computed for the export even when the list shows no totals; the check box state goes to the
    // writer as a separate argument.
    const QHash<QString, card::TKitTotals> totals = m_book.kitTotals(m_filter);
    for (const QString &name : all ? m_names : QStringList{currentKit()})
        if (!name.isEmpty())
            kits << card::TKitExportKit{name, totals.value(name), m_book.contents(name)};
    const QString file = path.isEmpty() ? exportPath(windowTitle()) : path;
    card::WriteKitsWorkbook(file, windowTitle(), kits, m_calc->isChecked());
    return file;
}

// --- TFormComplID --------------------------------------------------------------

TFormComplID::TFormComplID(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormComplID"));
    setWindowTitle(QStringLiteral("Ввод комплекта"));
    auto *v = new QVBoxLayout(this);
    m_prompt = new QLabel(QStringLiteral("Введите количество комплектов"), this);
    m_kit = new QLabel(this);
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("EditKolch"));
    // A sign, eight digits and seven decimals.
    m_count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?\\d{0,8}([.,]\\d{0,7})?")),
                                                          m_count));
    m_analogues = new QCheckBox(QStringLiteral("Указать Аналоги"), this);
    m_base = new QCheckBox(QStringLiteral("Только на базовые цены"), this);
    m_base->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{m_prompt, m_kit, m_count, m_analogues, m_base})
        v->addWidget(w);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallHelp(this, help, 0); // no topic of its own: the contents
    // Fixed only after the layout holds its widgets, as the size hint is derived from them.
    setFixedSize(sizeHint());
}

void TFormComplID::setKitName(const QString &name)
{
    m_kit->setText(name);
}

// Reads 12,5 and 12.5 alike. An empty field or a lone sign, which the validator lets through,
// counts as 0.
double TFormComplID::count() const
{
    bool ok = false;
    const double v = m_count->text().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? v : 0;
}

// --- TFrmCompl -----------------------------------------------------------------

TFrmCompl::TFrmCompl(mrl::db::Database db, QList<TKitComponent> &rows, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_rows(rows)
{
    setObjectName(QStringLiteral("TFrmCompl"));
    setWindowTitle(QStringLiteral("Просмтр аналогов"));
    auto *v = new QVBoxLayout(this);
    m_grid = kitTable({QStringLiteral("Имя товара"), QStringLiteral("Артикул"), QStringLiteral("Количество")}, this);
    v->addWidget(m_grid);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *analogues = new QPushButton(QStringLiteral("Аналоги"), this);
    for (QPushButton *b : {ok, cancel, analogues})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(analogues, &QPushButton::clicked, this, [this] { chooseAnalogue(); });
    // Double clicking answers in the article column alone; the button serves the current row
    // whatever its column.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 1)
            chooseAnalogue();
    });
    fill();
    // Makes a row current from the start, without which the analogue button would do nothing.
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, 1);
}

void TFrmCompl::fill()
{
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_grid->setItem(i, 0, cell(m_rows[i].name));
        m_grid->setItem(i, 1, cell(m_rows[i].article));
        m_grid->setItem(i, 2, cell(qtyText(m_rows[i].qty)));
    }
}

// Changes the article and name of the current row and keeps its quantity and warehouse. A blank
// code leaves the row untouched.
void TFrmCompl::replaceCurrent(const QString &code, const QString &name)
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size() || code.trimmed().isEmpty())
        return;
    m_rows[row].article = code.trimmed();
    m_rows[row].name = name;
    fill();
    m_grid->setCurrentCell(row, 1);
}

// Lets the user pick a replacement, through m_picker when one is set, otherwise through a dialog
// built here. The two output strings are written only when true is returned.
bool TFrmCompl::PickAnalogue(const QString &article, int warehouse, QString &code, QString &name)
{
    QString path;
    // Also fills the group path shown in the caption, so it has to run before the caption is made.
    const QList<card::TAnalogue> candidates = card::KitAnalogues(m_db, article, warehouse, &path);
    // Both values go into one arg call, so a percent sign with a digit inside the article is not
    // taken for the second placeholder.
    const QString caption = QStringLiteral("Выберите аналог товара %1 (%2)").arg(article, path);
    card::TAnalogue chosen;
    if (m_picker) {
        if (!m_picker(candidates, caption, chosen))
            return false;
    } else {
        QDialog d(this);
        d.setWindowTitle(caption);
        d.resize(550, 400);
        auto *v = new QVBoxLayout(&d);
        auto *top = new QHBoxLayout;
        auto *pick = new QPushButton(QStringLiteral("Выбор"), &d);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), &d);
        auto *find = new QLineEdit(&d);
        find->setToolTip(QStringLiteral("Поиск артикула товара"));
        top->addWidget(pick);
        top->addWidget(cancel);
        top->addWidget(find, 1);
        v->addLayout(top);
        QTableWidget *grid = kitTable({QStringLiteral("Код товара"), QStringLiteral("Название товара"),
                                       QStringLiteral("Факт.остаток"), QStringLiteral("Свобод.остаток")},
                                      &d);
        grid->setRowCount(int(candidates.size()));
        for (int i = 0; i < candidates.size(); ++i) {
            grid->setItem(i, 0, cell(candidates[i].article));
            grid->setItem(i, 1, cell(candidates[i].name));
            grid->setItem(i, 2, cell(qtyText(candidates[i].fact)));
            grid->setItem(i, 3, cell(qtyText(candidates[i].free)));
        }
        v->addWidget(grid, 1);
        // Capturing the candidates by reference is sound because the dialog runs and ends within
        // this function. Cleared search text selects the first row.
        auto locate = [grid, find, &candidates] {
            for (int i = 0; i < candidates.size(); ++i)
                if (candidates[i].article.startsWith(find->text().trimmed(), Qt::CaseInsensitive)) {
                    grid->selectRow(i);
                    return;
                }
        };
        connect(find, &QLineEdit::textChanged, &d, locate);
        connect(pick, &QPushButton::clicked, &d, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
        connect(grid, &QTableWidget::cellDoubleClicked, &d, &QDialog::accept);
        // Accepting without a current row counts as a cancel; it also guards the index below,
        // which takes the grid row as the candidate number.
        if (ExecModal(d) != QDialog::Accepted || grid->currentRow() < 0)
            return false;
        chosen = candidates[grid->currentRow()];
    }
    code = chosen.article;
    name = chosen.name;
    return true;
}

void TFrmCompl::chooseAnalogue()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    QString code, name;
    // The search uses the article now in the row, so after one replacement the next call lists
    // analogues of the replacement.
    if (PickAnalogue(m_rows[row].article, m_rows[row].warehouse, code, name))
        replaceCurrent(code, name);
}

void ChooseKitAnalogues(mrl::db::Database db, QList<TKitComponent> &rows, QWidget *parent)
{
    // Only this entry sees the replacements: nothing is written to the kit.
    TFrmCompl d(std::move(db), rows, parent);
    ExecModal(d);
}

// --- Ttechno_card_ -------------------------------------------------------------

Ttechno_card_::Ttechno_card_(mrl::db::Database db, const QString &kit, QWidget *parent)
    : QDialog(parent), m_card(std::move(db), kit)
{
    setObjectName(QStringLiteral("Ttechno_card_"));
    setWindowTitle(QStringLiteral("Технологическая карта комплекта") + QStringLiteral("    ") + kit);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Готовое изделие"), this));
    m_products = kitTable({QStringLiteral("Наименование"), QStringLiteral("Артикул"), QStringLiteral("Описание"),
                           QStringLiteral("Цена отп., руб"), QStringLiteral("Всего комплектов"), QStringLiteral("Кол-во")},
                          this);
    v->addWidget(m_products);
    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Комплектующие"), this));
    m_components = kitTable({QStringLiteral("Наименование"), QStringLiteral("Артикул"), QStringLiteral("Кол-во"),
                             QStringLiteral("На складе"), QStringLiteral("Всего, руб.")},
                            this);
    left->addWidget(m_components);
    left->addWidget(new QLabel(QStringLiteral("Заменители"), this));
    m_substitutes = kitTable({QStringLiteral("Наименование"), QStringLiteral("Артикул"), QStringLiteral("Всего")}, this);
    left->addWidget(m_substitutes);
    middle->addLayout(left, 2);
    auto *right = new QVBoxLayout;
    m_stock = kitTable({QStringLiteral("Наименование"), QStringLiteral("Остаток"), QStringLiteral("Склад")}, this);
    m_substituteStock = kitTable({QStringLiteral("Наименование"), QStringLiteral("Остаток"), QStringLiteral("Склад")}, this);
    right->addWidget(m_stock);
    right->addWidget(m_substituteStock);
    middle->addLayout(right, 1);
    v->addLayout(middle, 1);
    auto *buttons = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("Печать"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    v->addLayout(buttons);
    // Room for every column of the components and their stock, the names
    // 30 characters wide.
    for (QTableWidget *t : {m_products, m_components, m_substitutes, m_stock, m_substituteStock})
        t->setColumnWidth(0, 30 * t->fontMetrics().averageCharWidth());
    resize(1100, 650);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, [this] {
        try {
            OpenXlsFile(exportCard());
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });

    const double mini = m_card.minimum();
    const QList<card::TTechnoRow> products = m_card.products();
    m_products->setRowCount(int(products.size()));
    for (int i = 0; i < products.size(); ++i) {
        const card::TTechnoRow &p = products[i];
        m_products->setItem(i, 0, cell(p.name));
        m_products->setItem(i, 1, cell(p.article));
        m_products->setItem(i, 2, cell(p.description));
        m_products->setItem(i, 3, cell(sumText(p.price)));
        // The card's minimum divided by the quantity in this row: with 12 and 3 the cell shows 4.
        // A zero quantity shows 0 instead of dividing by it.
        m_products->setItem(i, 4, cell(qtyText(p.qty != 0 ? mini / p.qty : 0)));
        m_products->setItem(i, 5, cell(qtyText(p.qty)));
    }
    const QList<card::TTechnoRow> components = m_card.components();
    m_components->setRowCount(int(components.size()));
    for (int i = 0; i < components.size(); ++i) {
        const card::TTechnoRow &c = components[i];
        m_components->setItem(i, 0, cell(c.name));
        m_components->setItem(i, 1, cell(c.article));
        m_components->setItem(i, 2, cell(qtyText(c.qty)));
        m_components->setItem(i, 3, cell(qtyText(c.stock)));
        m_components->setItem(i, 4, cell(qtyText(c.total)));
    }
    // Connected before the first cell is made current below; that selection then fills the stock
    // and substitute grids without a separate call.
    connect(m_components, &QTableWidget::currentCellChanged, this, [this](int row) { showComponent(row); });
    connect(m_substitutes, &QTableWidget::currentCellChanged, this, [this](int row) { showSubstitute(row); });
    if (!components.isEmpty())
        m_components->setCurrentCell(0, 0);
}

namespace {

// The article in the code column of Row, or nothing.
QString articleAt(const QTableWidget *grid, int row)
{
    // The components and substitutes grids both keep the article in column 1. Row -1, which Qt
    // reports when nothing is current, gives an empty article.
    return row >= 0 && grid->item(row, 1) ? grid->item(row, 1)->text() : QString();
}

// The stock block of Article: name, balance, warehouse.
void fillStock(QTableWidget *grid, const card::TTechnoCard &card, const QString &article)
{
    // An empty article asks nothing of the card and leaves the grid without rows.
    const QList<card::TTechnoRow> stock = article.isEmpty() ? QList<card::TTechnoRow>() : card.stockOf(article);
    grid->setRowCount(int(stock.size()));
    for (int i = 0; i < stock.size(); ++i) {
        grid->setItem(i, 0, cell(stock[i].name));
        grid->setItem(i, 1, cell(qtyText(stock[i].stock)));
        grid->setItem(i, 2, cell(stock[i].warehouse));
    }
}

} // namespace

// Refreshes what hangs on a component: its stock, its substitutes and then the stock of the first
// substitute.
void Ttechno_card_::showComponent(int row)
{
    const QString article = articleAt(m_components, row);
    fillStock(m_stock, m_card, article);
    const QList<card::TTechnoRow> subs = article.isEmpty() ? QList<card::TTechnoRow>() : m_card.substitutes(article);
    m_substitutes->setRowCount(int(subs.size()));
    for (int i = 0; i < subs.size(); ++i) {
        m_substitutes->setItem(i, 0, cell(subs[i].name));
        m_substitutes->setItem(i, 1, cell(subs[i].article));
        m_substitutes->setItem(i, 2, cell(qtyText(subs[i].total)));
    }
    // Called directly, since refilling the substitutes need not change the current row number, in
    // which case no signal comes although another article now stands there. With no substitutes,
    // -1 empties the last grid.
    showSubstitute(subs.isEmpty() ? -1 : 0);
}

void Ttechno_card_::showSubstitute(int row)
{
    fillStock(m_substituteStock, m_card, articleAt(m_substitutes, row));
}

// Collects each component with its own substitutes, whichever row is selected on screen, and
// returns the path of the workbook written.
QString Ttechno_card_::exportCard(const QString &path)
{
    card::TTechnoExport e;
    e.header = m_card.exportHeader();
    for (const card::TTechnoRow &c : m_card.components())
        e.components.append({c, m_card.substitutes(c.article)});
    const QString file = path.isEmpty() ? exportPath(windowTitle()) : path;
    card::WriteTechnoCardWorkbook(file, windowTitle(), e);
    return file;
}

// --- TFrm_grp ------------------------------------------------------------------

namespace {

// Outlives the dialog, so the group tree opens with the last text searched for in this run of the
// program.
QString LastGroupSearch;
// Each tree node stores its level under UserRole, the group value as read from the database under
// this role, and a loaded mark under the role after it.
constexpr int kValueRole = Qt::UserRole + 1;

} // namespace

TFrm_grp::TFrm_grp(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("TFrm_grp"));
    setWindowTitle(QStringLiteral("Группы товаров"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_edit = new QLineEdit(LastGroupSearch, this);
    auto *find = new QPushButton(QStringLiteral("Поиск"), this);
    // Enter in the search field is meant for the search alone; an auto-default button would be
    // pressed by it as well.
    find->setAutoDefault(false);
    top->addWidget(m_edit, 1);
    top->addWidget(find);
    v->addLayout(top);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    v->addWidget(m_tree, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    auto *root = new QTreeWidgetItem(m_tree, {QStringLiteral("Группы товаров")});
    root->setData(0, Qt::UserRole, 0);
    // The root has no children until it is expanded, and without a forced indicator the user would
    // have no arrow to open it with.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { expand(item); });
    connect(find, &QPushButton::clicked, this, [this] { search(m_edit->text()); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { search(m_edit->text()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(400, 500);
}

// Loads the children of a node the first time it is opened; the mark under UserRole + 2 keeps
// later openings from querying again.
void TFrm_grp::expand(QTreeWidgetItem *item)
{
    const int level = item->data(0, Qt::UserRole).toInt();
    if (item->data(0, Qt::UserRole + 2).toBool())
        return; // loaded already
    item->setData(0, Qt::UserRole + 2, true);
    qDeleteAll(item->takeChildren());
    if (level >= card::kGroupLevels)
        return;
    QList<QVariant> path;
    // Climbs to the root, which has level 0 and is left out, and puts each value in front. For B
    // below A the path is A, B, and the query then reads level 3.
    for (QTreeWidgetItem *i = item; i && i->data(0, Qt::UserRole).toInt() > 0; i = i->parent())
        path.prepend(i->data(0, kValueRole));
    for (const QVariant &value : card::GroupLevelChildren(m_db, level + 1, path, true)) {
        auto *child = new QTreeWidgetItem(item, {value.toString()});
        child->setData(0, Qt::UserRole, level + 1);
        // The original value is kept beside the text because it goes into the path for the next
        // query.
        child->setData(0, kValueRole, value);
        // Nodes of the deepest level get no arrow, as there is nothing to load below them.
        if (level + 1 < card::kGroupLevels)
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

// Selects the first node whose whole text equals the searched one, ignoring case. It covers nodes
// loaded so far: the first level and the branches opened earlier.
bool TFrm_grp::search(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Kept even if nothing is found, so the next dialog offers the same text again.
    LastGroupSearch = t;
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    // Expanding the root makes the tree load the first level, so a search works before the user
    // has opened anything.
    if (!root->isExpanded())
        root->setExpanded(true);
    m_tree->setUpdatesEnabled(false);
    bool found = false;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() > 0 && (*it)->text(0).compare(t, Qt::CaseInsensitive) == 0) {
            m_tree->setCurrentItem(*it);
            found = true;
            break;
        }
    m_tree->setUpdatesEnabled(true);
    return found;
}

// Lists the chosen node first and its ancestors after it, without the root. The root itself, or no
// selection, gives an empty list.
QStringList TFrm_grp::selectedPath() const
{
    QStringList path;
    for (QTreeWidgetItem *i = m_tree->currentItem(); i && i->data(0, Qt::UserRole).toInt() > 0; i = i->parent())
        path << i->text(0);
    return path;
}

QStringList PickGoodsGroupPath(mrl::db::Database db, QWidget *parent)
{
    TFrm_grp d(std::move(db), parent);
    if (ExecModal(d) != QDialog::Accepted)
        return {};
    return d.selectedPath();
}

// --- the menu command ----------------------------------------------------------

namespace {

// An empty list stands for all warehouses; fillGoods then adds no warehouse condition to its
// query.
QList<int> ChosenWarehouses()
{
    QList<int> ids;
    if (!Config().allWarehouses)
        for (const QString &id : Config().warehouseIds)
            ids << id.toInt();
    return ids;
}

} // namespace

void RegisterKitWindows()
{
    RegisterMenuOperation(QStringLiteral("TComplectTovar"), [](const TMenuCall &) {
        // The connection and the warehouses are looked up at each opening, so changes in the
        // configuration take effect the next time. enableChoice is not called, so from the menu
        // the window serves for browsing and editing only.
        TComplectTovar w(mrl::db::Database::find(GetFreeDatabaseName()), ChosenWarehouses(),
                         [](const QString &f) { return IsFunctionAllowed(f); });
        ExecModal(w);
        return QVariant();
    });
}

} // namespace tvrx
