/*
 * Shows the stock lots in a grid where the user can filter, sort, total, annotate, print, clean up
 * or pick them. TLotsView does the work: queryInput() gathers the menu ticks, the shared
 * LotFilter() values and the view's own price and extra-field values, and RefreshLots() turns them
 * into the list's SQL, so a changed condition takes effect at the next refresh. The movement sums
 * must be read before the list opens, because calcRow() looks them up for the rows being
 * calculated. TPartiaform hosts the view as an MDI window and PickLotFromWindow() hosts it in a
 * modal dialog; both work on the same shared filter values and register themselves as the window
 * the filter dialogs act on. RegisterLotsWindow() connects them to the menu and the pickers.
 */
#include "tvrx_cs/goodscard/LotsWindow.h"

#include "tvrx_cs/catalogue/RangeDialogs.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/dialogs/model/GoodsLabels.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/FrmCbBox.h"
#include "tvrx_cs/shell/FrmProp.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "client/UserCalcFields.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "clientui/RowRules.h"
#include "clientui/RowRulesEditor.h"
#include "clientui/WindowFactory.h"
#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FrontDelegate.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tvrx {

using mrl::data::FieldType;
namespace FieldTag = mrl::data::FieldTag;

namespace {

// The settings section shared by readSettings() and writeSettings(); a different name here would
// lose the stored filters.
const char *const kLotsSection = "PARTIA";
// The name the column layout is saved and restored under, from the form menu, the constructor and
// the warehouse change alike.
const char *const kLotsLayout = "tablepart";
// The register of the colouring rules.
const char *const kLotsRuleGrid = "Справочника партий";

// One row of the field table; defineFields() turns it into a data set field with this caption,
// visibility and tag.
struct LotColumn {
    const char *name;
    const char *caption;
    FieldType type;
    // The length of a string field; the numeric and date rows carry 0.
    int size;
    bool visible;
    int tag;
    // True for a column created as a calculated field, which calcRow() fills instead of the query.
    // Rows that leave it out, such as ARTICUL, get false.
    bool calculated = false;
};
// The list's fields in their order; tag -1 keeps a field out of the column chooser.
const LotColumn kLotColumns[] = {
    {"ARTICUL", "Артикул", FieldType::String, 20, true, 0},
    {"Name_artic", "Наименование товара", FieldType::String, 200, true, 0},
    {"PARTIA", "Партия", FieldType::String, 20, true, 0},
    {"SROK", "Срок годн.", FieldType::DateTime, 0, true, 0},
    {"OSTATOK", "Факт.Остат.", FieldType::Float, 0, true, FieldTag::Quantity},
    {"FASOVKA", "Остат.Фасов.", FieldType::Float, 0, true, FieldTag::Quantity, true},
    {"EDN_V_UPAK", "EDN_V_UPAK", FieldType::Float, 0, false, FieldTag::Hidden},
    {"id_sclad", "N склада", FieldType::Integer, 0, true, 0},
    {"scladname", "Имя склада", FieldType::String, 60, true, 0, true},
    {"n3", "Учетная цена, руб.", FieldType::Float, 0, false, FieldTag::RoubleSum},
    {"n4", "Учетная цена, вал.", FieldType::Float, 0, false, FieldTag::CurrencySum},
    {"n9", "Дополнительная цена 3", FieldType::Float, 0, false, FieldTag::RoubleSum},
    {"n10", "Цена рознич./Доп.4", FieldType::Float, 0, false, FieldTag::RoubleSum},
    {"PPRIM", "Сертификат", FieldType::String, 254, false, FieldTag::Hidden},
    {"n1", "Цена пост1", FieldType::Float, 0, false, FieldTag::RoubleSum},
    {"n2", "Цена пост2", FieldType::Float, 0, false, FieldTag::RoubleSum},
    {"n7", "Дополнительная цена 1", FieldType::Float, 0, false, FieldTag::RoubleSum},
    {"n8", "Дополнительная цена 2", FieldType::Float, 0, false, FieldTag::RoubleSum},
    {"OSTATOK_NEWPERIOD", "Нач.остаток", FieldType::Float, 0, true, FieldTag::Quantity},
    {"sumRozn", "Розн.сумма", FieldType::Float, 0, true, FieldTag::RoubleSum, true},
    {"barcode", "Штрихкод", FieldType::String, 40, false, 0},
    {"code", "Код для кассы", FieldType::Integer, 0, false, 0},
    {"n5", "Начальная учетная цена", FieldType::Float, 0, true, FieldTag::RoubleSum},
    {"n6", "Начальная валют.учетная цена", FieldType::Float, 0, true, FieldTag::CurrencySum},
    // Both hold the whole PPRIM; they show and take their part of it.
    {"Sertif", "Прим.партии", FieldType::String, 254, true, 0},
    {"TamogDecl", "N грузовой тамож.декл.", FieldType::String, 254, true, 0},
    {"ball1", "Ост.спец.шт 1", FieldType::Float, 0, false, FieldTag::Quantity, true},
    {"ball2", "Ост.спец.шт 2", FieldType::Float, 0, false, FieldTag::Quantity, true},
    {"ball3", "Ост.спец.шт 3", FieldType::Float, 0, false, FieldTag::Quantity, true},
    {"ball4", "Ост.спец.шт 4", FieldType::Float, 0, false, FieldTag::Quantity, true},
    {"OplPostavKol", "ОплачПоставКол", FieldType::Float, 0, false, FieldTag::Quantity, true},
    {"OplPostav", "ОплачПостав", FieldType::Float, 0, false, FieldTag::RoubleSum, true},
    {"ProdanoKol", "ПроданоКол", FieldType::Float, 0, false, FieldTag::Quantity, true},
    {"Prodano", "Продано", FieldType::Float, 0, false, FieldTag::RoubleSum, true},
    {"OplProdannoeKol", "НеОплачПроданноеКол", FieldType::Float, 0, false, FieldTag::Quantity, true},
    {"OplProdannoe", "НеОплачПроданное", FieldType::Float, 0, false, FieldTag::RoubleSum, true},
    {"cena_valt", "Отпускная цена, вал. ", FieldType::Float, 0, false, 0},
    {"REZERV", "Резерв", FieldType::Float, 0, false, 0, true},
    {"OPLREZERV", "Опл.Резерв", FieldType::Float, 0, false, 0, true},
    {"s50p", "Доп.поле 1", FieldType::String, 50, false, 0},
    {"s75p", "Доп.поле 2", FieldType::String, 75, false, 0},
    {"s100p", "Доп.поле 3", FieldType::String, 100, false, 0},
    {"OplPostavVal", "Вал.опл.постав.", FieldType::Float, 0, false, FieldTag::CurrencySum, true},
    {"ProdanoVal", "Вал.продано", FieldType::Float, 0, false, FieldTag::CurrencySum, true},
    {"OplProdannoeVal", "Вал.НеОплачПроданное", FieldType::Float, 0, false, FieldTag::CurrencySum, true},
    {"RAZM_IZMER", "Ед.разм.", FieldType::String, 5, false, 0},
    {"EDIN_IZMER", "Ед.измер.", FieldType::String, 10, true, 0},
    {"COUNTRY", "Страна-изг.", FieldType::String, 50, false, FieldTag::Hidden, true},
    {"ARTC_COUNTRY", "ARTC_COUNTRY", FieldType::String, 50, false, FieldTag::Hidden},
};
// One entry of the filter menu. The name serves as the action's object name, as its key in m_items
// and as the argument by which openFilter() picks the branch to run.
struct FilterItem {
    const char *name;
    const char *caption;
    const char *setting; // "" when not kept
};
// The setting key can differ from the item's name: the tick of NSelPrice is read from SelPrice,
// and NSelOstatok from NselOstatok. The three entries with an unfinished caption get the rest of
// it from the column's label each time the menu opens.
const FilterItem kLotFilterItems[] = {
    {"NselArticul", "Отбор по артикулу", "NselArticul"},
    {"nSelSrok", "Отбор по сроку годности ", ""},
    {"NSelOstatok", "Отбор по остатку", "NselOstatok"},
    {"NPostt", "Отбор по поставщику", "NPostt"},
    {"NNPartPost", "Отбор по партии поставщика", "NNPartPost"},
    {"NPartt", "Отбор по партии", ""},
    {"NGROTBOR", "Снять отбор по группам товара", ""},
    {"NTip_tovr", "Отбор по типу товара", "NTip_tovr"},
    {"ns50p", "Отбор по ", ""},
    {"nS75P", "Отбор по ", ""},
    {"nS100P", "Отбор по ", ""},
    {"NSelPrice", "Отбор по цене", "SelPrice"},
};
// Runs parallel to kLotExtraFields: index k ties a menu item to its column, to m_extraValues[k]
// and to the extra entries of the query input. Reordering one array alone would filter on the
// wrong column.
const char *const kLotExtraItems[3] = {"ns50p", "nS75P", "nS100P"};
const char *const kLotExtraFields[3] = {"s50p", "s75p", "s100p"};

// The values proposed by the extra-field filters, kept for the run.
std::array<QString, 3> &lastExtraValues()
{
    // One set of values for the whole process, shared by all views. It merely supplies the
    // dialog's proposal; the value in force is the view's own m_extraValues.
    static std::array<QString, 3> values;
    return values;
}

// Decides whether a cell is a warning. It reads the row by number through the field slots, so
// painting never moves the current record.
bool isWarningCell(mrl::data::DataSet &rows, int row, const QString &field, bool stockShown)
{
    const auto value = [&](const char *name) {
        const mrl::data::Field *f = rows.findField(QString::fromLatin1(name));
        // A field that is not in the data set reads as null, just like an empty value.
        return f ? rows.rowValue(row, f->slot()) : QVariant();
    };
    // The prefix also matches OplProdannoeKol and OplProdannoeVal, so one test covers the
    // quantity, the rouble sum and the currency sum.
    if (field.startsWith(QLatin1String("OplProdannoe"), Qt::CaseInsensitive)) {
        const QVariant v = value(field.toLatin1().constData());
        // The threshold ignores rounding noise: -0.0005 is not a warning, -0.01 is. A null, as
        // left by calcRow() when the movement sums were not read, is not one either.
        return !v.isNull() && v.toDouble() < -0.001;
    }
    // The expiry date is marked only while the stock column is visible, because the warning
    // depends on the stock as well as on the date.
    if (field.compare(QLatin1String("SROK"), Qt::CaseInsensitive) == 0 && stockShown)
        return LotExpiredWithStock(value("OSTATOK"), value("SROK"), QDateTime::currentDateTime());
    return false;
}

// Warning cells in red (white on maroon when focused), then the user's
// colouring rules; editors as the grid makes them.
class LotCellDelegate : public mrl::ui::FrontDelegate {
public:
    // Wraps the delegate the grid has at this moment and falls back on it for plain cells, so it
    // must be constructed before it is set on the grid itself.
    LotCellDelegate(mrl::ui::DataGrid *grid, TGridRowRules *rules)
        : FrontDelegate(grid, grid->itemDelegate()), m_grid(grid), m_rules(rules)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        mrl::data::DataSet *rows = m_grid->dataSet();
        const mrl::data::Field *field = m_grid->fieldAt(index.column());
        // The view can ask for a cell that has no field or no row behind it, for example while the
        // list is closed; such a cell is painted plainly instead of being looked up.
        if (!rows || !field || index.row() >= rows->rowCount()) {
            inner()->paint(painter, option, index);
            return;
        }
        const mrl::data::Field *stock = rows->findField(QStringLiteral("OSTATOK"));
        const bool selected = option.state & QStyle::State_Selected;
        // The rules start from a font without bold, italic, underline or strikeout, so what a
        // styled cell shows of these comes from a rule and not from the option. Cells that end up
        // unstyled do not use this font.
        QFont font = option.font;
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QColor back = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        bool styled = false;
        if (isWarningCell(*rows, index.row(), field->name(), stock && stock->isVisible())) {
            text = selected ? QColor(Qt::white) : QColor(Qt::red);
            back = selected ? QColor(0x80, 0, 0) : option.palette.base().color();
            styled = true;
        }
        // Applied after the warning colours and on the same variables, so a user's rule can
        // override the red.
        if (m_rules && m_rules->Apply(index.row(), field->name(), selected, font, text, back))
            styled = true;
        // A cell with neither a warning nor a matching rule goes to the wrapped delegate with its
        // option untouched.
        if (!styled)
            inner()->paint(painter, option, index);
        else
            PaintCellStyled(painter, option, index, inner(), font, text, back);
    }

private:
    mrl::ui::DataGrid *m_grid;
    TGridRowRules *m_rules;
};

// The warehouses chosen at login, in the order the configuration holds them; empty when none are
// configured.
QList<int> loginWarehouses()
{
    QList<int> ids;
    const TConfigType &config = Config();
    for (int i = 0; i < config.WarehouseCount(); ++i)
        ids << config.GetWarehouseId(i);
    return ids;
}

} // namespace

// A null database means the view runs inside the program's session: it then takes pooled
// connections, settings, rights and login warehouses. With a database passed in, it uses that one
// and skips all of these. The flag is read from m_db because db has already been moved from, which
// relies on m_db being declared before m_session.
TLotsView::TLotsView(mrl::db::Database db, TLotsUseMode mode, QWidget *parent)
    : QWidget(parent), m_db(std::move(db)), m_mode(mode), m_session(m_db.isNull())
{
    setObjectName(QStringLiteral("Partiaform"));
    if (m_session)
        m_db = GetFreeDatabase();
    auto *layout = new QVBoxLayout(this);
    Rows = new mrl::data::SqlDataSet(m_db, QString(), this);
    Rows->setObjectName(QStringLiteral("Tablepart"));
    // The fields must exist before the note editing looks them up by name and before the grid is
    // given the data set.
    defineFields();
    defineNoteEditing();
    Grid = new mrl::ui::DataGrid;
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->verticalHeader()->hide();
    Grid->setDataSet(Rows);
    m_rules = new TGridRowRules(Grid, QString::fromUtf8(kLotsRuleGrid), m_db);
    Grid->setItemDelegate(new LotCellDelegate(Grid, m_rules));
    connect(Grid, &mrl::ui::DataGrid::editFailed, this, [](const QString &message) { ShowError(message); });
    layout->addWidget(Grid, 1);

    for (QLabel **panel : {&PanelNaim, &PanelSumValut, &Panel3}) {
        *panel = new QLabel;
        (*panel)->hide();
        layout->addWidget(*panel);
    }
    PanelNaim->setObjectName(QStringLiteral("PanelNaim"));
    PanelSumValut->setObjectName(QStringLiteral("PanelSumValut"));
    Panel3->setObjectName(QStringLiteral("Panel3"));

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Артикул")));
    Article = new QLineEdit;
    Article->setObjectName(QStringLiteral("Edit1"));
    Article->setMaxLength(20);
    search->addWidget(Article);
    search->addWidget(new QLabel(QStringLiteral("Розничная цена")));
    Price = new QLineEdit;
    Price->setObjectName(QStringLiteral("MaskEdit1"));
    search->addWidget(Price);
    Search = AddBarButton(search, "BitBtnPoisk", "Поиск");
    Sort = new QComboBox;
    Sort->setObjectName(QStringLiteral("ComboBox1"));
    Sort->addItems(LotSortEntries());
    search->addWidget(Sort);
    layout->addLayout(search);

    auto *bar = new QHBoxLayout;
    Choose = AddBarButton(bar, "BitBtn1", "Выбор");
    Exit = AddBarButton(bar, "BitBtnExit", "Выход");
    Select = AddBarButton(bar, "BitBtnOtbor", "Отбор");
    Print = AddBarButton(bar, "BitBtnPrint", "Печать");
    Form = AddBarButton(bar, "BitBtnForm", "Форма");
    Journal = AddBarButton(bar, "BitBtnJournal", "Журнал");
    Functions = AddBarButton(bar, "BitBtnFunc", "Функции");
    layout->addLayout(bar);
    // Choosing makes sense in the pickers alone. The double-click handler tests this same enabled
    // state, so disabling the button also turns off choosing by double click.
    Choose->setEnabled(mode != TLotsUseMode::Window);

    buildMenus();
    // buildMenus() creates the item hidden; it appears only when the database has what the
    // colouring rules need.
    RowRulesItem->setVisible(ScladDrawExists(m_db));
    connect(Choose, &QPushButton::clicked, this, &TLotsView::chosen);
    connect(Exit, &QPushButton::clicked, this, &TLotsView::exitRequested);
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const mrl::data::Field *field = Grid->fieldAt(index.column());
        if (field && !field->isReadOnly())
            return; // the grid edits the note
        if (Choose->isEnabled())
            emit chosen();
    });
    connect(Journal, &QPushButton::clicked, this, &TLotsView::showJournal);
    connect(Search, &QPushButton::clicked, this, &TLotsView::searchPrice);
    connect(Price, &QLineEdit::textChanged, this, [this] { Search->setText(QStringLiteral("Поиск")); });
    connect(Article, &QLineEdit::textEdited, this, &TLotsView::findArticle);
    connect(Sort, &QComboBox::currentIndexChanged, this, [this] { RefreshLots(); });

    // Must be in place before the first open, since the calculated columns get their values
    // through this hook.
    Rows->hooks.onCalcFields = [this](mrl::data::DataSet &set) { calcRow(set); };
    if (m_session && UserCalcTableExists(m_db))
        AttachUserCalcFields(m_db, calccode::Lots, *Rows, [] { return QStringLiteral("SCL_SROK"); });
    // Every new view starts without a group filter, although the groups live in the shared filter
    // values. A caller that wants groups has to set them after constructing the view, as
    // ShowLotsReference() does.
    for (auto &g : LotFilter().groups)
        g.clear();
    if (!m_session || ProgramSettings().common.DefCountry != QLatin1String("Россия"))
        Rows->fieldByName(QStringLiteral("COUNTRY")).setTag(0);
    SetFloatDisplayFormats(*Rows);
    if (m_session)
        RestoreGridLayout(Rows, QString::fromLatin1(kLotsLayout));
    // Comes after the layout is restored so that the hiding has the last word over a stored layout
    // that shows the accounting prices. AfterChangedSclad() repeats the same order.
    if (!allowed(QStringLiteral("ShowUchPrices")))
        for (const char *name : {"n3", "n4", "n5", "n6"})
            HideUchPriceField(Rows->fieldByName(QString::fromLatin1(name)));
    // Restoring the saved sort index would otherwise trigger a refresh from inside the
    // constructor, as the signal is already connected. The block lasts until the constructor ends.
    const QSignalBlocker quiet(Sort);
    if (m_session)
        readSettings();
    // This mode lists the lots of one article given by the caller, so filters, stock totals and
    // sorting are locked. Done after reading the settings, which change the same controls.
    if (mode == TLotsUseMode::BatchPicker) {
        Select->setEnabled(false);
        StockTotals->setEnabled(false);
        Sort->setEnabled(false);
    }
}

TLotsView::~TLotsView()
{
    LotsFilterDialogActive() = false;
    // The article filter and the sort order of the batch picker are set by code for one choice;
    // writing them would replace what the user last chose in the lots window.
    if (m_session && m_mode != TLotsUseMode::BatchPicker)
        writeSettings();
    // Keeps the shared pointer to the current lots window from outliving this view.
    ForgetLotsWindow(this);
}

// Creates the fields in table order, then sets the widths. Calculated and query fields share one
// loop, so their relative order stays that of kLotColumns.
void TLotsView::defineFields()
{
    for (const LotColumn &c : kLotColumns) {
        const QString name = QString::fromLatin1(c.name);
        mrl::data::Field &f = c.calculated ? Rows->addCalculatedField(name, c.type, c.size) : Rows->addField(name, c.type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setVisible(c.visible);
        f.setTag(c.tag);
    }
    Rows->fieldByName(QStringLiteral("ARTICUL")).setDisplayWidth(12);
    Rows->fieldByName(QStringLiteral("Name_artic")).setDisplayWidth(30);
    Rows->fieldByName(QStringLiteral("Sertif")).setDisplayWidth(20);
    Rows->fieldByName(QStringLiteral("TamogDecl")).setDisplayWidth(30);
    Rows->fieldByName(QStringLiteral("COUNTRY")).setDisplayWidth(20);
    Rows->fieldByName(QStringLiteral("scladname")).setDisplayWidth(20);
}

// Sertif and TamogDecl both carry the whole PPRIM text. The getters cut out the part to show, the
// setters merge the typed part back through takeNoteText(), the post hook asks for confirmation,
// and the post strategy writes the result to the database.
void TLotsView::defineNoteEditing()
{
    // Only the note and the declaration number change, and only with the
    // right to correct incoming invoices; a change goes to SCL_SROK alone.
    const bool mayEdit = !m_session || !DocCorrDenied(QStringLiteral("П"));
    // PPRIM stays writable because takeNoteText() assigns it along with the two visible columns;
    // it is also the value that gets posted.
    for (mrl::data::Field *f : Rows->fields())
        f->setReadOnly(f->name() != QLatin1String("PPRIM")); // hidden, written with the note
    for (const bool declaration : {false, true}) {
        mrl::data::Field &f = Rows->fieldByName(declaration ? QStringLiteral("TamogDecl") : QStringLiteral("Sertif"));
        // Opened again for these two fields alone, after the loop above has locked them with the
        // rest.
        f.setReadOnly(!mayEdit);
        // Affects only the text shown; the stored value remains the whole PPRIM, which a caller
        // reading value() gets.
        f.setOnGetText([declaration](const mrl::data::Field &, const QVariant &value, bool) {
            return declaration ? LotDeclarationOf(value.toString()) : LotNoteOf(value.toString());
        });
        f.setOnSetText([this, declaration](mrl::data::Field &, const QString &text) { takeNoteText(text, declaration); });
    }
    Rows->hooks.beforePost = [this](mrl::data::DataSet &set) {
        // Set by the answer "yes to all" and kept for the life of this view, so the question comes
        // back in a newly opened one.
        if (m_saveNotesWithoutAsking)
            return;
        const auto answer = MessageDlg(QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
        if (answer == QMessageBox::YesToAll)
            m_saveNotesWithoutAsking = true;
        else if (answer != QMessageBox::Yes) {
            // A refusal drops the edit first and then aborts the post, so the row returns to its
            // former text. The Abort carries no message; pasteIntoCell() swallows it for the same
            // reason.
            set.cancel();
            throw mrl::Abort();
        }
    };
    auto poster = std::make_shared<mrl::data::PostHooks>();
    // Only modification gets a handler, as this list changes notes of existing lots.
    poster->onModify = [this](mrl::data::RowUpdate &u) {
        // The lot is found by the values it was read with: article, warehouse, lot text and expiry
        // date together. Using all four matters because one article can have several lots in
        // several warehouses.
        const TLotKey key{u.oldValue(QStringLiteral("ARTICUL")).toString(), u.oldValue(QStringLiteral("id_sclad")).toInt(),
                          u.oldValue(QStringLiteral("PARTIA")), u.oldValue(QStringLiteral("SROK"))};
        SaveLotNote(shortDb(), key, u.newValue(QStringLiteral("PPRIM")).toString());
    };
    Rows->setPostStrategy(poster);
}

// Merges the typed part into the lot's full text. With declaration set, the typed text replaces
// the declaration number and the note is kept; otherwise the other way round.
void TLotsView::takeNoteText(const QString &typed, bool declaration)
{
    const QString pprim = Rows->fieldByName(QStringLiteral("PPRIM")).asString();
    // Empty when the two parts together do not fit; nothing has been assigned at that point.
    const std::optional<QString> whole = LotNoteWith(pprim, typed, declaration);
    if (!whole) {
        const QString refusal = LotNoteTooLongText(Rows->fieldByName(QStringLiteral("Sertif")).displayLabel(),
                                                   Rows->fieldByName(QStringLiteral("TamogDecl")).displayLabel());
        // The edit is dropped before the error is thrown, otherwise the row would stay in edit
        // state behind the message.
        Rows->cancel();
        throw mrl::Error(refusal);
    }
    // All three fields get the same full text. If one were left behind, the two columns would show
    // parts of different versions until the next refresh.
    for (const char *name : {"PPRIM", "Sertif", "TamogDecl"})
        Rows->fieldByName(QString::fromLatin1(name)).setValue(*whole);
}

// Tells whether any movement column is on screen. RefreshLots() uses it to skip the extra query
// for the movement sums when nobody would see them.
bool TLotsView::movementShown() const
{
    for (const QString &name : LotMovementFields())
        if (Rows->fieldByName(name).isVisible())
            return true;
    return false;
}

// Fills the calculated columns of one row. It depends on RefreshLots() having set m_sumsRead and
// m_sums for the list being opened.
void TLotsView::calcRow(mrl::data::DataSet &set)
{
    // Every listed lot comes here: the names go as Latin-1 views, found by
    // the data set's slots without a QString made of each.
    const auto get = [&set](const char *name) { return set.fieldByName(QLatin1StringView(name)).value(); };
    const auto put = [&set](const char *name, const QVariant &v) { set.fieldByName(QLatin1StringView(name)).setValue(v); };
    const QVariant stock = get("OSTATOK");
    put("FASOVKA", PackRemainder(stock, get("EDN_V_UPAK")));
    // Retail price times stock: 12.50 and 4 give 50. A null in either converts to 0 and so gives
    // 0.
    put("sumRozn", get("n10").toDouble() * stock.toDouble());
    // Warehouse names come from the session's configuration; without a session the column stays
    // empty.
    if (m_session)
        put("scladname", Config().GetWarehouseName(get("id_sclad").toInt()));
    // Worked out only while the column is visible. A blank or all-space country is replaced by the
    // default one from the program settings.
    if (set.fieldByName(QLatin1StringView("COUNTRY")).isVisible()) {
        const QString country = get("ARTC_COUNTRY").toString().trimmed();
        put("COUNTRY", country.isEmpty() ? ProgramSettings().common.DefCountry : country);
    }
    // Leaves the movement columns null rather than zero when their sums were not read. Showing
    // such a column later therefore needs a refresh, which the column chooser does.
    if (!m_sumsRead)
        return;
    // The key is built from the same four parts that identify a lot when its note is saved. A lot
    // without an entry in the sums gets a default-constructed movement.
    const TLotMovement m = m_sums.value(LotKeyText(get("ARTICUL").toString(), get("id_sclad").toInt(), get("PARTIA"), get("SROK")));
    put("ball1", m.balls[0]);
    put("ball2", m.balls[1]);
    put("ball3", m.balls[2]);
    put("ball4", m.balls[3]);
    put("OplPostavKol", m.paidIncomingQty);
    put("OplPostav", m.paidIncoming);
    put("ProdanoKol", m.soldQty);
    put("Prodano", m.sold);
    put("OplProdannoeKol", m.unpaidSoldQty());
    put("OplProdannoe", m.unpaidSold());
    put("REZERV", m.reserve);
    put("OPLREZERV", m.paidReserve);
    put("OplPostavVal", m.paidIncomingCur);
    put("ProdanoVal", m.soldCur);
    put("OplProdannoeVal", m.unpaidSoldCur());
}

// The connection for brief statements. In a session each call asks the pool for a free one, so a
// result should be kept in a variable when several steps have to share it, as removeZeroLots()
// does.
mrl::db::Database TLotsView::shortDb() const
{
    return m_session ? GetFreeDatabase() : m_db;
}

// Without a session there is no user to check, so every function counts as allowed.
bool TLotsView::allowed(const QString &function) const
{
    return !m_session || IsFunctionAllowed(function);
}

// Null for a name that is not in the filter menu. IsFilterChecked(), SetFilterChecked() and
// openFilter() test for this; callers that use the result directly must pass a name from
// kLotFilterItems.
QAction *TLotsView::item(const QString &name) const
{
    return m_items.value(name);
}

// Builds the filter, print, form and function menus and the grid's own actions. Needs the grid,
// the buttons and the data set to exist already.
void TLotsView::buildMenus()
{
    FilterMenu = new QMenu(this);
    FilterMenu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const FilterItem &f : kLotFilterItems) {
        QAction *a = FilterMenu->addAction(QString::fromUtf8(f.caption));
        a->setObjectName(QString::fromLatin1(f.name));
        // Removing the group filter is a command, not a condition that can be on or off, so it
        // gets no tick.
        a->setCheckable(QString::fromLatin1(f.name) != QLatin1String("NGROTBOR"));
        m_items.insert(QString::fromLatin1(f.name), a);
        const QString name = QString::fromLatin1(f.name);
        connect(a, &QAction::triggered, this, [this, name] { openFilter(name); });
    }
    connect(FilterMenu, &QMenu::aboutToShow, this, [this] {
        // The labels are read at each opening, so the menu follows the captions the columns have
        // at that moment.
        for (int k = 0; k < 3; ++k)
            item(QString::fromLatin1(kLotExtraItems[k]))
                ->setText(QStringLiteral("Отбор по ") + Rows->fieldByName(QString::fromLatin1(kLotExtraFields[k])).displayLabel());
    });
    connect(Select, &QPushButton::clicked, this, [this] {
        FilterMenu->popup(mapToGlobal(QPoint(width() - 100, height() - 50)));
    });

    auto *printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("PopupMenu4"));
    connect(printMenu->addAction(QStringLiteral("Печать партий")), &QAction::triggered, this, [this] {
        QStringList header;
        if (TForm512 *form = MainForm())
            header << form->windowTitle();
        // Runs the totals query for the current filter and puts its text into the print header,
        // whether or not the totals panels are switched on.
        header << NAIMENSUM();
        PrintDBGrid(Grid, QStringLiteral("Print:Partia"), m_caption, header);
    });
    connect(printMenu->addAction(QStringLiteral("Печать этикеток для партий")), &QAction::triggered, this,
            &TLotsView::printLotLabels);
    connect(Print, &QPushButton::clicked, this, [this, printMenu] { printMenu->popup(Print->mapToGlobal(QPoint(0, 0))); });

    FormMenu = new QMenu(this);
    FormMenu->setObjectName(QStringLiteral("PopupMenu2"));
    connect(FormMenu->addAction(QStringLiteral("Настройка колонок таблицы")), &QAction::triggered, this, [this] {
        // A result of 1 means the choice was confirmed. The refresh is needed because a newly
        // shown movement or country column changes what has to be read, not just what is drawn.
        if (ChooseDataSetColumns(*Rows, this) == 1) {
            if (IsAutoSaveOn())
                SaveGridLayout(*Grid, QString::fromLatin1(kLotsLayout));
            RefreshLots();
        }
    });
    connect(FormMenu->addAction(QStringLiteral("Сохранение настройки")), &QAction::triggered, this,
            [this] { SaveGridLayout(*Grid, QString::fromLatin1(kLotsLayout)); });
    StockTotals = FormMenu->addAction(QStringLiteral("Показывать итоговые остатки"));
    SumTotals = FormMenu->addAction(QStringLiteral("Показывать итоговые суммы"));
    CurrencyTotals = FormMenu->addAction(QStringLiteral("Показывать итоговые суммы в валюте"));
    for (QAction *a : {StockTotals, SumTotals, CurrencyTotals})
        a->setCheckable(true);
    // Switching this on needs a full refresh, since the stock total is summed while RefreshLots()
    // walks the list. The signal comes from the user's click and not from setChecked(), so
    // restoring the settings does not start a refresh.
    connect(StockTotals, &QAction::triggered, this, [this](bool on) {
        if (on)
            RefreshLots();
        else
            Panel3->hide();
    });
    // The sums come from a query of their own, so the list need not be read again. The call fills
    // each panel whose item is ticked.
    connect(SumTotals, &QAction::triggered, this, [this](bool on) {
        if (on)
            NAIMENSUM();
        else
            PanelNaim->hide();
    });
    connect(CurrencyTotals, &QAction::triggered, this, [this](bool on) {
        if (on)
            NAIMENSUM();
        else
            PanelSumValut->hide();
    });
    connect(Form, &QPushButton::clicked, this, [this] { FormMenu->popup(Form->mapToGlobal(QPoint(0, 0))); });

    auto *functions = new QMenu(this);
    functions->setObjectName(QStringLiteral("PopupMenu3"));
    QMenu *zero = functions->addMenu(QStringLiteral("Удаление партий по которым 0 остатки и не предполагается возвратов"));
    // The argument tells which lots to remove: false for those that never moved, true for those
    // that did. Each has its own right.
    connect(zero->addAction(QStringLiteral("Удаление 0-х партий по которым не было движения товаров")), &QAction::triggered,
            this, [this] { removeZeroLots(false); });
    connect(zero->addAction(QStringLiteral("Удаление 0-х партий по которым было движение товаров")), &QAction::triggered,
            this, [this] { removeZeroLots(true); });
    connect(functions->addAction(QStringLiteral("Восстановление розничных цен партий  из приходных накладных")),
            &QAction::triggered, this, &TLotsView::restoreRetailPrices);
    connect(Functions, &QPushButton::clicked, this, [this, functions] { functions->popup(Functions->mapToGlobal(QPoint(0, 0))); });

    // Adds a shortcut that works only while the grid itself has the focus. This leaves Ctrl+C and
    // Ctrl+V in the article and price boxes to the boxes.
    const auto gridAction = [this](const char *caption, const QKeySequence &keys, auto slot) {
        auto *a = new QAction(QString::fromUtf8(caption), Grid);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        Grid->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    gridAction("Копировать", QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        const QModelIndex at = Grid->currentIndex();
        if (at.isValid())
            QApplication::clipboard()->setText(at.data(Qt::DisplayRole).toString());
    });
    gridAction("Вставить", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { pasteIntoCell(QApplication::clipboard()->text()); });
    gridAction("Поиск", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { mrl::ui::SearchGrid(*Grid); });
    // Unlike the same command in the form menu, this one does not save the layout.
    gridAction("Настройка колонок", QKeySequence(), [this] {
        if (ChooseDataSetColumns(*Rows, this) == 1)
            RefreshLots();
    });
    gridAction("Информация о записи", QKeySequence(), [this] { ShowDataSetProperties(*Rows); });
    gridAction("Обновить", QKeySequence(Qt::ALT | Qt::Key_F10), [this] { RefreshLots(); });
    RowRulesItem = gridAction("Настройка подсветки", QKeySequence(),
                              [this] { EditRowRules(Grid, QString::fromUtf8(kLotsRuleGrid), m_db); });
    // Hidden until the constructor has checked the database for the colouring rules.
    RowRulesItem->setVisible(false);
}

// Puts text into the selected cell. An Abort, raised when the user declines to save, is swallowed
// without a message; other errors are shown after the edit is undone.
void TLotsView::pasteIntoCell(const QString &text)
{
    const mrl::data::Field *field = Grid->selectedField();
    if (!field || !Rows->isActive() || Rows->recordCount() == 0)
        return;
    try {
        if (!field->isReadOnly()) {
            // The note columns post through their own path, with its question.
            typeIntoCell(field->name(), text);
            return;
        }
        Rows->edit();
        Rows->fieldByName(field->name()).setText(text);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        // An error can come after edit() has begun, so the row must be taken out of edit state
        // before the message appears.
        if (Rows->isEditing())
            Rows->cancel();
        ShowError(QStringLiteral("Ошибка вставки -") + e.message());
    }
}

// Loads the stored conditions into the shared LotFilter(), replacing what another view may have
// set there, and restores the ticks, the sort order and the price range. It relies on the
// constructor blocking the sort box's signals.
void TLotsView::readSettings()
{
    TLotFilterValues &f = LotFilter();
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QString::fromLatin1(kLotsSection));
    // The default is a string of 20 blanks, the full width of the ARTICUL field.
    f.article = cfg.ReadString(QStringLiteral("SlPartia_Tovar"), QString(20, u' '));
    f.articleExact = cfg.ReadBool(QStringLiteral("acc_SlPartia_Tovar"), true);
    f.supplier = cfg.ReadString(QStringLiteral("SlPartia_post"), QString());
    f.supplierExact = cfg.ReadBool(QStringLiteral("Accur_SlPartia_post"), false);
    f.lot = cfg.ReadString(QStringLiteral("SlPartia_part"), QString());
    f.lotExact = cfg.ReadBool(QStringLiteral("Accur_SlPartia_part"), false);
    f.supplierLot = cfg.ReadString(QStringLiteral("SlPartia_PostPart"), QString());
    f.supplierLotExact = cfg.ReadBool(QStringLiteral("Accur_SlPartia_PostPart"), false);
    f.goodsType = cfg.ReadString(QStringLiteral("Sl_nazn"), QString()).left(30);
    f.goodsTypeExact = cfg.ReadBool(QStringLiteral("AccuranceSel_nazn"), false);
    f.goodsTypeExcept = cfg.ReadBool(QStringLiteral("BesideSel_nazn"), false);
    f.stockFrom = cfg.ReadFloat(QStringLiteral("SlPartia_Ost1"), 0);
    // The default upper bound is so large that the range is in effect open; the price range below
    // works the same way.
    f.stockTo = cfg.ReadFloat(QStringLiteral("SlPartia_Ost2"), 999999999999999.0);
    // Items with an empty setting are skipped and so start unticked in each new view, for example
    // the expiry date and the three extra fields.
    for (const FilterItem &i : kLotFilterItems)
        if (*i.setting)
            item(QString::fromLatin1(i.name))->setChecked(cfg.ReadBool(QString::fromLatin1(i.setting), false));
    StockTotals->setChecked(cfg.ReadBool(QStringLiteral("NITOGLook"), false));
    SumTotals->setChecked(cfg.ReadBool(QStringLiteral("NITOGSum"), false));
    CurrencyTotals->setChecked(cfg.ReadBool(QStringLiteral("NITOGSumValut"), false));
    int sort = cfg.ReadInteger(QStringLiteral("ComboBox1"), 0);
    // The stored number may not fit the present list: with five entries, -1 or 7 falls back to 0.
    if (sort < 0 || sort >= Sort->count())
        sort = 0;
    Sort->setCurrentIndex(sort);
    m_priceFrom = cfg.ReadFloat(QStringLiteral("SelPriceStart"), 0);
    m_priceTo = cfg.ReadFloat(QStringLiteral("SelPriceEnd"), 999999999999999.0);
}

void TLotsView::writeSettings()
{
    const TLotFilterValues &f = LotFilter();
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QString::fromLatin1(kLotsSection));
    cfg.WriteInteger(QStringLiteral("ComboBox1"), Sort->currentIndex());
    cfg.WriteString(QStringLiteral("SlPartia_Ost1"), FormatSum(0, 255, f.stockFrom));
    cfg.WriteString(QStringLiteral("SlPartia_Ost2"), FormatSum(0, 255, f.stockTo));
    cfg.WriteString(QStringLiteral("SlPartia_Tovar"), f.article);
    cfg.WriteBool(QStringLiteral("acc_SlPartia_Tovar"), f.articleExact);
    cfg.WriteString(QStringLiteral("SlPartia_post"), f.supplier);
    cfg.WriteBool(QStringLiteral("Accur_SlPartia_post"), f.supplierExact);
    cfg.WriteString(QStringLiteral("SlPartia_PostPart"), f.supplierLot);
    cfg.WriteBool(QStringLiteral("Accur_SlPartia_PostPart"), f.supplierLotExact);
    cfg.WriteString(QStringLiteral("SlPartia_part"), f.lot);
    cfg.WriteBool(QStringLiteral("Accur_SlPartia_part"), f.lotExact);
    cfg.WriteString(QStringLiteral("Sl_nazn"), f.goodsType);
    cfg.WriteBool(QStringLiteral("AccuranceSel_nazn"), f.goodsTypeExact);
    cfg.WriteBool(QStringLiteral("BesideSel_nazn"), f.goodsTypeExcept);
    for (const char *name : {"NselArticul", "NPostt", "NNPartPost"})
        cfg.WriteBool(QString::fromLatin1(name), item(QString::fromLatin1(name))->isChecked());
    // The item and its setting are spelled differently, with a capital S in the item alone. The
    // key must match the one in kLotFilterItems, or the tick is not found at the next start.
    cfg.WriteBool(QStringLiteral("NselOstatok"), item(QStringLiteral("NSelOstatok"))->isChecked());
    cfg.WriteBool(QStringLiteral("SelPrice"), item(QStringLiteral("NSelPrice"))->isChecked());
    cfg.WriteBool(QStringLiteral("NITOGLook"), StockTotals->isChecked());
    cfg.WriteBool(QStringLiteral("NITOGSum"), SumTotals->isChecked());
    cfg.WriteBool(QStringLiteral("NITOGSumValut"), CurrencyTotals->isChecked());
    cfg.WriteFloat(QStringLiteral("SelPriceStart"), m_priceFrom);
    cfg.WriteFloat(QStringLiteral("SelPriceEnd"), m_priceTo);
}

// A name that is not in the menu counts as unchecked.
bool TLotsView::IsFilterChecked(const QString &name) const
{
    const QAction *a = item(name);
    return a && a->isChecked();
}

// Changes the tick without opening the filter's dialog or refreshing, because setChecked() does
// not emit triggered. The caller refreshes when it is ready.
void TLotsView::SetFilterChecked(const QString &name, bool checked)
{
    if (QAction *a = item(name))
        a->setChecked(checked);
}

// Stores the bounds only; the price condition applies once its menu item is ticked and the list is
// refreshed.
void TLotsView::SetPriceRange(double from, double to)
{
    m_priceFrom = from;
    m_priceTo = to;
}

// Takes a snapshot of all conditions. The list, the movement sums, the totals and the removal of
// zero lots all start from it, so they agree on which lots are meant as long as nothing changes in
// between.
TLotsQueryInput TLotsView::queryInput() const
{
    TLotsQueryInput in;
    in.filter = LotFilter();
    // Without a session no warehouses were chosen, so the list covers them all.
    in.allWarehouses = !m_session || Config().allWarehouses;
    if (m_session)
        in.warehouses = loginWarehouses();
    in.articleOn = IsFilterChecked(QStringLiteral("NselArticul"));
    in.supplierOn = IsFilterChecked(QStringLiteral("NPostt"));
    in.lotOn = IsFilterChecked(QStringLiteral("NPartt"));
    in.supplierLotOn = IsFilterChecked(QStringLiteral("NNPartPost"));
    in.goodsTypeOn = IsFilterChecked(QStringLiteral("NTip_tovr"));
    in.expiryOn = IsFilterChecked(QStringLiteral("nSelSrok"));
    in.stockOn = IsFilterChecked(QStringLiteral("NSelOstatok"));
    in.priceOn = IsFilterChecked(QStringLiteral("NSelPrice"));
    for (int k = 0; k < 3; ++k) {
        in.extraOn[k] = IsFilterChecked(QString::fromLatin1(kLotExtraItems[k]));
        in.extraValues[k] = m_extraValues[k];
        // The column's current label goes along with the value, so the extra filters can be named
        // by what the user sees on screen.
        in.extraCaptions[k] = Rows->fieldByName(QString::fromLatin1(kLotExtraFields[k])).displayLabel();
    }
    in.priceFrom = m_priceFrom;
    in.priceTo = m_priceTo;
    in.openedForGroup = m_openedForGroup;
    in.sortIndex = Sort->currentIndex();
    in.countryOn = Rows->fieldByName(QStringLiteral("COUNTRY")).isVisible();
    return in;
}

// Rebuilds the list from the current conditions. Errors leave as exceptions; the true at the end
// is the only result returned.
bool TLotsView::RefreshLots()
{
    const TLotsQueryInput in = queryInput();
    bool anyGroup = false;
    for (const QString &g : in.filter.groups)
        anyGroup = anyGroup || !g.trimmed().isEmpty();
    // The command to drop the group filter is offered only while at least one group is set; groups
    // made of blanks do not count.
    item(QStringLiteral("NGROTBOR"))->setVisible(anyGroup);
    m_caption = LotsCaption(in);
    emit captionChanged(m_caption);
    mrl::ui::WaitCursor busy;
    // The data set has to be closed before its connection and SQL are replaced.
    Rows->close();
    // The open list keeps a connection of its own, away from the short statements.
    const QString reserved = m_session ? ReserveDatabaseName() : QString();
    // Falls back to the view's own connection when there is no reserved name or no connection
    // registered under it.
    Rows->setDatabase(reserved.isEmpty() || !mrl::db::Database::contains(reserved) ? m_db : mrl::db::Database::find(reserved));
    mrl::db::Params params;
    // The text depends on the dialect of the connection just set, and the call also fills the
    // parameters, so it has to come between the two.
    Rows->setSql(LotsListSql(Rows->database().dialect(), in, params));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        Rows->setParam(it.key(), it.value());
    // Must precede the open: calcRow() consults the flag and the sums. When no movement column is
    // visible the old sums are cleared, so they cannot show up in the new list.
    m_sumsRead = movementShown();
    m_sums = m_sumsRead ? LotMovementSums(shortDb(), in) : QHash<QString, TLotMovement>{};
    Rows->open();
    if (StockTotals->isChecked()) {
        double stock = 0, packs = 0;
        {
            // Keeps the grid from following the cursor while every row is visited; its scope ends
            // before the panel text is set.
            mrl::data::DisabledControls quiet(*Rows);
            for (Rows->first(); !Rows->eof(); Rows->next()) {
                stock += Rows->fieldByName(QStringLiteral("OSTATOK")).value().toDouble();
                packs += Rows->fieldByName(QStringLiteral("FASOVKA")).value().toDouble();
            }
            // With stock totals on, the refreshed list is left at its last row.
            Rows->last();
        }
        Panel3->setText(QStringLiteral("Остаток всех товаров - ") + FormatQty(0, 255, stock) + QStringLiteral(", в фасовках - ")
                        + FormatQty(0, 255, packs));
        Panel3->show();
    } else {
        Panel3->hide();
    }
    // One call serves both panels, since NAIMENSUM() fills the currency panel as well; calling it
    // for each would run the same query twice.
    if (SumTotals->isChecked() || CurrencyTotals->isChecked())
        PanelNaim->setText(NAIMENSUM());
    PanelNaim->setVisible(SumTotals->isChecked());
    PanelSumValut->setVisible(CurrencyTotals->isChecked());
    return true;
}

// Computes the totals with a separate query over the same conditions as the list. It fills and
// shows the ticked panels and returns the main text in any case, which printing relies on.
QString TLotsView::NAIMENSUM()
{
    const TLotTotals t = LotTotals(shortDb(), queryInput());
    const QString text = LotTotalsText(t);
    if (SumTotals->isChecked()) {
        PanelNaim->setText(text);
        PanelNaim->show();
    }
    if (CurrencyTotals->isChecked()) {
        PanelSumValut->setText(LotCurrencyTotalsText(t));
        PanelSumValut->show();
    }
    return text;
}

// Runs the dialog or command behind one filter item. Most branches leave the tick and the refresh
// to callbacks or to the dialog, so cancelling changes nothing.
void TLotsView::openFilter(const QString &name)
{
    TLotFilterValues &f = LotFilter();
    // The menu ticked its item; the dialogs decide whether it stays ticked.
    if (QAction *a = item(name); a && a->isCheckable())
        a->setChecked(!a->isChecked());
    // The filter dialogs reach the list through this shared pointer, so it must name this view
    // before any of them opens.
    SetCurrentLotsWindow(this);
    LotsFilterDialogActive() = true;
    // Clears the flag on every way out, including an exception from a dialog or a refresh.
    const auto done = qScopeGuard([] { LotsFilterDialogActive() = false; });
    // Runs the shared value dialog for the given kind. False when no runner is installed or when
    // the runner itself returns false.
    const auto contrInform = [](int kind) {
        OtborSelectors().ContrInformKind = quint8(kind);
        return FilterValueDialogRunner() && FilterValueDialogRunner()(kind);
    };
    // The dialog is looked up by name; when nothing is registered under it, the command does
    // nothing.
    if (name == QLatin1String("NselArticul")) {
        if (const auto dialog = FilterServices().dialogs.value(QStringLiteral("TSelTovarDlgLots")))
            dialog();
    } else if (name == QLatin1String("nSelSrok")) {
        LotsExpiryMode() = true;
        const auto off = qScopeGuard([] { LotsExpiryMode() = false; });
        // The target has three callbacks: supply the starting dates, take the confirmed ones, and
        // switch the filter off. Capturing f by reference works because it is the shared filter
        // object, not a local copy.
        SetLotsExpiryTarget({[&f](QDate &s, QDate &e) {
                                 // An end of the range that was never set is proposed as today.
                                 s = f.expiryFrom.isValid() ? f.expiryFrom : QDate::currentDate();
                                 e = f.expiryTo.isValid() ? f.expiryTo : QDate::currentDate();
                             },
                             [this, &f](const QDate &s, const QDate &e) {
                                 f.expiryFrom = s;
                                 f.expiryTo = e;
                                 ApplyLotFilterItem(*this, QStringLiteral("nSelSrok"), true);
                             },
                             [this] { ApplyLotFilterItem(*this, QStringLiteral("nSelSrok"), false); }});
        TSelectDiap dialog(20, this);
        ExecModal(dialog);
    } else if (name == QLatin1String("NSelOstatok") || name == QLatin1String("NSelPrice")) {
        const bool stock = name == QLatin1String("NSelOstatok");
        // One target serves two ranges: the stock bounds live in the shared filter, while the
        // price bounds belong to this view. The branches must stay paired, or the dialog would
        // show one range and store the other.
        TSumRangeTarget target{[this, name] { return IsFilterChecked(name); },
                               [this, stock, &f](double &low, double &high) {
                                   low = stock ? f.stockFrom : m_priceFrom;
                                   high = stock ? f.stockTo : m_priceTo;
                               },
                               [this, stock, name, &f](double low, double high) {
                                   if (stock) {
                                       f.stockFrom = low;
                                       f.stockTo = high;
                                   } else {
                                       SetPriceRange(low, high);
                                   }
                                   ApplyLotFilterItem(*this, name, true);
                               },
                               [this, name] { ApplyLotFilterItem(*this, name, false); }};
        Tselectsum dialog(stock ? 4 : 5, target, this);
        ExecModal(dialog);
    } else if (name == QLatin1String("NPostt") || name == QLatin1String("NNPartPost") || name == QLatin1String("NPartt")) {
        // Proposes the lot of the current row, so filtering by the lot under the cursor needs no
        // typing.
        if (name == QLatin1String("NPartt") && Rows->isActive() && Rows->recordCount() > 0)
            f.lot = Rows->fieldByName(QStringLiteral("PARTIA")).value().toString();
        contrInform(name == QLatin1String("NPostt") ? 18 : name == QLatin1String("NPartt") ? 23 : 122);
    } else if (name == QLatin1String("NGROTBOR")) {
        // Empties all the shared groups; the refresh then also hides this menu item.
        for (auto &g : f.groups)
            g.clear();
        RefreshLots();
    } else if (name == QLatin1String("NTip_tovr")) {
        // The tick follows the dialog's result, so a false result unticks the item and the refresh
        // lifts the condition.
        item(name)->setChecked(contrInform(30));
        RefreshLots();
    } else {
        for (int k = 0; k < 3; ++k)
            if (name == QLatin1String(kLotExtraItems[k]))
                chooseExtraFilter(k);
    }
}

// Asks for the value of one extra field and applies it. The index must be one valid for
// kLotExtraItems, 0 to 2.
void TLotsView::chooseExtraFilter(int index)
{
    const QString caption = Rows->fieldByName(QString::fromLatin1(kLotExtraFields[index])).displayLabel();
    const TLotsQueryInput in = queryInput();
    // The proposals come from the warehouses in view, not from the lots left by the other filters.
    const QStringList values = LotExtraFieldValues(shortDb(), index, in.allWarehouses, in.warehouses);
    QString value = lastExtraValues()[index];
    bool apply = true;
    // A cancelled dialog returns before anything is assigned, so tick, value and list stay as they
    // were.
    if (!AskComboFilterValue(QStringLiteral("Отбор по полю '%1' ").arg(caption),
                             QStringLiteral("Введите значение поля '%1' ").arg(caption), value, apply, values))
        return;
    QAction *a = item(QString::fromLatin1(kLotExtraItems[index]));
    a->setChecked(apply);
    // Switching the filter off clears the active value, while the last one applied is still
    // remembered and proposed the next time.
    m_extraValues[index] = apply ? value : QString();
    if (apply)
        lastExtraValues()[index] = value;
    RefreshLots();
}

// Deletes lots with zero stock, after a check of the right and two questions. The current filter
// limits what is deleted, because the lots come from queryInput().
void TLotsView::removeZeroLots(bool withMovement)
{
    if (!allowed(withMovement ? QStringLiteral("DELMOVEPART") : QStringLiteral("DELNOMOVEPART"))) {
        ShowAccessDenied();
        return;
    }
    BeepAlarm();
    const QString first = QStringLiteral(
        "При удалении 0-х партий нежелательны возвраты по этим партиям,т.к. будут потеряны данные о розничных ценах и "
        "сертификатах!Вы хотите удалить партии с 0-ми остатками в данном отборе справочника партий?");
    const QString second = QStringLiteral(
        "Если,несмотря на предупреждение,Вы хотите удалить партии с 0-ми фактическими и начальными остатками в данном "
        "отборе справочника партий,то подтвердите это нажав Ok, в ином случае нажмите Нет.");
    // Both questions must be answered with yes; the first other answer ends the command with
    // nothing deleted.
    for (const QString &text : {first, second})
        if (MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    {
        mrl::ui::WaitCursor busy;
        // The lots are looked up and removed on the same connection.
        mrl::db::Database db = shortDb();
        // The last argument is the inverse of the parameter: the command for lots without movement
        // passes true.
        RemoveZeroLots(db, ShownZeroLots(db, queryInput()), !withMovement);
    }
    RefreshLots();
}

// Writes through the grid's model with the edit role, so the text takes the same way as typing
// into the cell, including the note's merge and its question. False when the list is closed or
// empty or the field has no column in the grid.
bool TLotsView::typeIntoCell(const QString &field, const QString &text)
{
    if (!Rows->isActive() || Rows->recordCount() == 0)
        return false;
    const mrl::data::Field &f = Rows->fieldByName(field);
    const int column = Grid->dataModel()->columnOf(&f);
    if (column < 0)
        return false;
    return Grid->model()->setData(Grid->model()->index(Rows->currentRow(), column), text, Qt::EditRole);
}

void TLotsView::searchPrice()
{
    if (!Rows->isActive() || Rows->recordCount() == 0)
        return;
    bool ok = false;
    // Either decimal mark is accepted: "12,50" and "12.50" both give 12.5. Text that is not a
    // number, including an empty box, ends the search quietly.
    const double typed = Price->text().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return;
    // The prices are compared with the number of decimals set for the program, so digits beyond it
    // need not be typed.
    const int digits = DecimalsSettings().Znak_drb;
    const int start = Rows->recNo();
    const bool again = Search->text() != QLatin1String("Поиск");
    for (int no = again ? start + 1 : 1; no <= Rows->recordCount(); ++no) {
        Rows->setRecNo(no);
        if (LotPriceMatches(Rows->fieldByName(QStringLiteral("n10")).value().toDouble(), typed, digits)) {
            Search->setText(QStringLiteral("СледПоиск"));
            return;
        }
    }
    BeepAlarm();
    // The loop moves the current record as it looks, so a search without a match has to return to
    // the row it began from.
    Rows->setRecNo(start);
}

// Follows the typing: the first row in list order whose article begins with the text, ignoring
// case, becomes current. Without a match the position does not change.
void TLotsView::findArticle(const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || !Rows->isActive())
        return;
    for (int row = 0; row < Rows->rowCount(); ++row)
        if (Rows->rowValue(row, Rows->fieldByName(QStringLiteral("ARTICUL")).slot())
                .toString()
                .startsWith(wanted, Qt::CaseInsensitive)) {
            // Rows count from 0 and record numbers from 1, so a match in row 4 is record 5.
            Rows->setRecNo(row + 1);
            return;
        }
}

// Prints labels for the listed lots. The label values of the document are shared with other label
// printing, so they are replaced for this run only.
void TLotsView::printLotLabels()
{
    if (!Rows->isActive() || Rows->recordCount() == 0)
        return;
    // The supplier of a lot's label comes from the lot text.
    TLabelDocumentValues &doc = LabelDocumentValues();
    const TLabelDocumentValues kept = doc;
    // Puts the shared values back on every way out, also when the printing fails.
    const auto restore = qScopeGuard([&doc, kept] { doc = kept; });
    doc = {QString(), QString(), QString::fromLatin1(kSupplierByLot), QString(), QString()};
    TLabelLineFields fields;
    fields.article = QStringLiteral("ARTICUL");
    fields.warehouse = QStringLiteral("id_sclad");
    fields.name = QStringLiteral("Name_artic");
    fields.price = QStringLiteral("n10");
    fields.lot = QStringLiteral("PARTIA");
    fields.expiry = QStringLiteral("SROK");
    fields.note = QStringLiteral("PPRIM");
    fields.quantity = QStringLiteral("OSTATOK");
    fields.packs = QStringLiteral("FASOVKA");
    fields.special = {QStringLiteral("ball1"), QStringLiteral("ball2"), QStringLiteral("ball3"), QStringLiteral("ball4")};
    const int at = Rows->recNo();
    try {
        PrintGoodsLabels(shortDb(), 0, Rows, fields, m_session ? OtborValues().MyOrgName.left(50) : QString(), 0);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // The position is restored only if the list is still open and still has that many rows.
    if (Rows->isActive() && at >= 1 && at <= Rows->recordCount())
        Rows->setRecNo(at);
}

// Opens the movement journal for the current lot, identified by article, lot text and expiry day.
// Does nothing without a row or without the main window.
void TLotsView::showJournal()
{
    if (!Rows->isActive() || Rows->recordCount() == 0)
        return;
    if (TForm512 *form = MainForm())
        ShowLotMovementJournal(*form, Rows->fieldByName(QStringLiteral("ARTICUL")).value().toString(),
                               Rows->fieldByName(QStringLiteral("PARTIA")).value().toString(),
                               LotDay(Rows->fieldByName(QStringLiteral("SROK")).value()));
}

void TLotsView::restoreRetailPrices()
{
    // The list is read again only when the call reports success; otherwise the prices shown are
    // left alone.
    if (TDataModuleMain *dm = DataModuleMain())
        if (dm->RestoreRetailPrices(Config().GetWarehouseIdList()))
            RefreshLots();
}

// ---- TPartiaform ------------------------------------------------------------

namespace {
// The lots window created last, or null. The window is not owned through this pointer.
TPartiaform *g_lotsForm = nullptr;
}

// Gives out the rows of the open lots window, or null when there is no window, the list is closed
// or it is empty. The data set belongs to the window, so the pointer must not be kept past its
// closing.
const mrl::data::DataSet *OpenLotsWindowRows()
{
    if (!g_lotsForm)
        return nullptr;
    const mrl::data::DataSet *rows = g_lotsForm->view()->Rows;
    return rows && rows->isActive() && !rows->isEmpty() ? rows : nullptr;
}

TPartiaform::TPartiaform(QWidget *parent) : TMarelSave(parent)
{
    setWindowTitle(QStringLiteral("Справочник партий товаров"));
    // The null database puts the view into session mode.
    m_view = new TLotsView(mrl::db::Database(), TLotsUseMode::Window, this);
    setWidget(m_view);
    resize(900, 560);
    connect(m_view, &TLotsView::exitRequested, this, &QWidget::close);
    connect(m_view, &TLotsView::captionChanged, this, &QWidget::setWindowTitle);
    // Closing destroys the window and with it the view, whose destructor stores the settings.
    setAttribute(Qt::WA_DeleteOnClose);
    SetCurrentLotsWindow(m_view);
    g_lotsForm = this;
}

TPartiaform::~TPartiaform()
{
    // A newer window may have taken the pointer over; closing the older one must not clear it.
    if (g_lotsForm == this)
        g_lotsForm = nullptr;
}

// Loads the list at the first showing, which gives the creator time to set groups and other
// conditions first. Later show events leave the list as it is.
void TPartiaform::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    if (m_shown)
        return;
    // Set before the refresh, so a list that failed to load does not raise the same error at every
    // later showing.
    m_shown = true;
    try {
        m_view->RefreshLots();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Together with AfterChangedSclad() it brackets a change of warehouse: the layout is saved here
// and restored there.
void TPartiaform::BeforeChangedSclad()
{
    SaveGridLayout(*m_view->Grid, QString::fromLatin1(kLotsLayout));
}

// The layout comes first, then the accounting prices are hidden again for users without the right,
// since the layout may show them. The refresh then reads the lots of the new warehouses.
void TPartiaform::AfterChangedSclad()
{
    RestoreGridLayout(m_view->Rows, QString::fromLatin1(kLotsLayout));
    if (!IsFunctionAllowed(QStringLiteral("ShowUchPrices")))
        for (const char *name : {"n3", "n4", "n5", "n6"})
            HideUchPriceField(m_view->Rows->fieldByName(QString::fromLatin1(name)));
    m_view->RefreshLots();
}

// Runs the view as a modal picker and returns all fields of the chosen row. In batch mode the list
// is narrowed to the given article; otherwise the article argument is not used.
std::optional<QVariantMap> PickLotFromWindow(bool batch, const QString &article, QWidget *parent)
{
    ILotsWindow *before = CurrentLotsWindow();
    const TLotFilterValues kept = LotFilter();
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Справочник партий товаров"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new TLotsView(mrl::db::Database(), batch ? TLotsUseMode::BatchPicker : TLotsUseMode::FilterPicker, &dialog);
    layout->addWidget(view);
    dialog.resize(900, 520);
    QObject::connect(view, &TLotsView::chosen, &dialog, &QDialog::accept);
    QObject::connect(view, &TLotsView::exitRequested, &dialog, &QDialog::reject);
    QObject::connect(view, &TLotsView::captionChanged, &dialog, &QWidget::setWindowTitle);
    // The MDI window stays the one the filters reach once the picker is gone.
    const auto restore = qScopeGuard([before, batch, kept] {
        // Only the batch picker forces an article, so only then is the earlier article condition
        // put back. The guard is declared after the dialog and so runs before the dialog destroys
        // the view.
        if (batch) {
            LotFilter().article = kept.article;
            LotFilter().articleExact = kept.articleExact;
        }
        SetCurrentLotsWindow(before);
    });
    // Must follow the view's construction, which loads the stored settings and would overwrite the
    // article set here.
    if (batch) {
        LotFilter().article = article;
        LotFilter().articleExact = true;
        view->SetFilterChecked(QStringLiteral("NselArticul"), true);
        view->StockTotals->setChecked(false);
        // The sort signal is live again by now, so this may already refresh the list; the article
        // condition is therefore set beforehand.
        view->Sort->setCurrentIndex(1);
    }
    SetCurrentLotsWindow(view);
    view->RefreshLots();
    // Nothing is returned when the dialog is cancelled, and also when it is accepted with no lot
    // to take.
    if (ExecModal(dialog) != QDialog::Accepted || !view->Rows->isActive() || view->Rows->recordCount() == 0)
        return std::nullopt;
    QVariantMap row;
    // Takes the raw values, not the shown texts, so Sertif and TamogDecl both come out as the
    // whole PPRIM.
    for (mrl::data::Field *f : view->Rows->fields())
        row.insert(f->name(), f->value());
    return row;
}

// Opens the lots of one goods group path in a new window, replacing any lots window already open.
// Does nothing without the main window.
void ShowLotsReference(const std::array<QString, 6> &groups)
{
    TForm512 *form = MainForm();
    if (!form)
        return;
    // Runs before the new window is made: destroying an old one stores its settings, which the new
    // one then reads. Deleting inside the loop is possible because subWindowList() returns a list
    // of its own.
    if (QMdiArea *area = form->findChild<QMdiArea *>())
        for (QMdiSubWindow *w : area->subWindowList())
            if (qobject_cast<TPartiaform *>(w))
                delete w;
    auto *window = new TPartiaform;
    // Assigned after construction, which empties the groups, and before show(), which runs the
    // first refresh.
    LotFilter().groups = groups;
    window->view()->setOpenedForGroup(true);
    window->Loaded();
    form->mdiArea()->addSubWindow(window);
    window->show();
}

void RegisterLotsWindow()
{
    RegisterChildClass(TPartiaform::staticMetaObject, [] { return new TPartiaform; });
    // The goods list's group tree opens the lots of a group path this way.
    RegisterMenuOperation(QStringLiteral("ShowLotsReference"), [](const TMenuCall &call) {
        std::array<QString, 6> groups;
        // A missing argument becomes an empty string, which RefreshLots() does not count as a
        // group.
        for (int i = 0; i < 6; ++i)
            groups[std::size_t(i)] = call.args.value(i).toString();
        ShowLotsReference(groups);
        return QVariant();
    });
    // Returns the whole row for the given article, unlike the filter's picker below, which lists
    // by the stored conditions and hands back the lot text alone.
    LotCardPicker() = [](const QString &article) {
        return PickLotFromWindow(true, article, QApplication::activeWindow());
    };
    // No value means the choice was cancelled or there was no row; an empty string can still be
    // the text of a chosen lot, so callers must tell the two apart.
    LotPickerForFilter() = []() -> std::optional<QString> {
        const std::optional<QVariantMap> row = PickLotFromWindow(false, QString(), QApplication::activeWindow());
        if (!row)
            return std::nullopt;
        return row->value(QStringLiteral("PARTIA")).toString();
    };
}

} // namespace tvrx
