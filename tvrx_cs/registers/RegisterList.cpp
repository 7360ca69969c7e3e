/*
 * Keeps the document register's rows in a read-only data set for the grid and draws them in their
 * colours. One table, Columns, describes every field; the constructor builds the fields from it,
 * and loading, cell texts, visibility and labels read it again. Load hands the rows to the
 * provider and reopens the data set, which stores the plain values at once, while the costly
 * figures are computed in blocks when a cell first needs them. The delegate goes back from a grid
 * row to the model's row through RowAt, so both must keep the same order.
 */
#include "tvrx_cs/registers/RegisterList.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataProvider.h"
#include "platform/ui/DataGrid.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tvrx {

using mrl::data::FieldType;

namespace {

// Where a column's value comes from: a member of the row itself, the row's list of extra values
// (filled just for the columns asked for), or the figures computed later in blocks.
enum class Source { Row, Optional, Figure };

// One entry of the column table. A Row column must have fromRow and a Figure column must have
// figure, as both are called without a null check; Optional columns need neither, their value
// being found by name. The name is the field's name in the data set and the key of saved choices,
// so entries are matched by it, not by position.
struct ListColumn {
    const char *name;
    const char *label;
    FieldType type;
    bool visible;
    Source source;
    // Stores the row's value in its slot; a value it does not store stays null.
    void (*fromRow)(const TRegisterListRow &, mrl::data::RowLoader &, int) = nullptr;
    QVariant (*figure)(const TRowFigures &) = nullptr;
    // Read for Figure columns only; the default on other entries has no effect.
    TFigureGroup group = FigTaxes;
    bool money = false; // hidden from users without accounting prices
};

using mrl::data::RowLoader;

// The row's values go straight into the list's store in its own types: the
// list is read whole at every open, and a QVariant per cell doubled that.
void plus(RowLoader &l, int slot, bool on)
{
    // An unset flag is stored as empty text, not as null, unlike a missing date or sum.
    l.putText(slot, on ? QStringView(u"+") : QStringView(u""));
}

void dateOrNull(RowLoader &l, int slot, const QDateTime &d)
{
    // A missing date leaves the slot null, and cellText then shows an empty cell.
    if (!d.isNull())
        l.putDateTime(slot, QDateTime(d));
}

// The list's columns in their first order; the kind column is set first
// by ResetTypeColumn.
const ListColumn Columns[] = {
    {"TYPE_DOC", "Д", FieldType::String, true, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putText(s, r.kind); }},
    {"OPLTPLUS", "O", FieldType::String, true, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putText(s, OpltPlus(r.paid, r.partlyPaid)); }},
    {"N_PLAT_POR", "Номер", FieldType::Integer, true, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putInteger(s, r.number); }},
    {"DOPN_SCHET", "Доп.N", FieldType::String, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putText(s, r.dop); }},
    {"DATE_P_POR", "Дата", FieldType::DateTime, true, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { dateOrNull(l, s, r.date); }},
    {"ORGANIZNKL", "Организация", FieldType::String, true, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putText(s, r.org); }},
    {"SUM_POR", "Сумма, руб.", FieldType::Float, true, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) {
         // A row without a sum keeps null here, so the cell is blank rather than showing a zero
         // amount.
         if (!r.noSum)
             l.putReal(s, r.sum);
     }, nullptr, FigTaxes, true},
    {"UNICUM_NUM", "УникНакл", FieldType::Integer, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putInteger(s, r.id); }},
    {"CONTRLDATE", "Контр.дата", FieldType::DateTime, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { dateOrNull(l, s, r.controlDate); }},
    {"OPLATA_SCH", "ПолнОпл", FieldType::String, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { plus(l, s, r.paid); }},
    {"VOZVRAT_PR", "В", FieldType::String, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { plus(l, s, r.returned); }},
    {"OTMETKA", "Отм", FieldType::String, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { plus(l, s, r.marked); }},
    {"VID_DOC", "Тип операции", FieldType::String, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putText(s, r.opKind); }},
    {"L_CP2_PLAT", "Доп.информация", FieldType::String, false, Source::Row,
     [](const TRegisterListRow &r, RowLoader &l, int s) { l.putText(s, r.extraInfo); }},
    {"MY_ORGANIZ", "Моя организация", FieldType::String, false, Source::Optional},
    {"SUM_VALUT", "Сумма,вал.", FieldType::Float, false, Source::Optional, nullptr, nullptr, FigTaxes, true},
    {"COD_VALUT", "валюта", FieldType::String, false, Source::Optional},
    {"L_CP1_PLAT", "Источн.Информ.", FieldType::String, false, Source::Optional},
    {"STND_UCHET", "Уч/Неучит", FieldType::String, false, Source::Optional},
    {"NALOG_POR", "Название налога", FieldType::String, false, Source::Optional},
    {"PRCNT_POR", "Налог,%", FieldType::Float, false, Source::Optional},
    {"CHERZ_KOGO", "Через кого", FieldType::String, false, Source::Optional},
    {"OSNOVANIE", "Основание", FieldType::String, false, Source::Optional},
    {"NUMSCHETPL", "По счету", FieldType::String, false, Source::Optional},
    {"BUHSCHETPL", "БухСчет", FieldType::String, false, Source::Optional},
    {"PRIMECH_NC", "Примечание", FieldType::String, false, Source::Optional},
    {"CONTR_POR", "Контракт", FieldType::String, false, Source::Optional},
    {"NOT_NAL", "Нал", FieldType::String, false, Source::Optional},
    {"VALUTROUBL", "Вал/Руб", FieldType::String, false, Source::Optional},
    {"NALG2_POR", "Название налога 2", FieldType::String, false, Source::Optional},
    {"PRCN2_POR", "Налог2,%", FieldType::Float, false, Source::Optional},
    {"FAMILY", "Продавец", FieldType::String, false, Source::Optional},
    {"N_ZD_NAKL", "NждНакл", FieldType::String, false, Source::Optional},
    {"TOWN_OTPR", "Город Отпр", FieldType::String, false, Source::Optional},
    {"STATION_OTPR", "Станция Отпр", FieldType::String, false, Source::Optional},
    {"NAME_TVR", "Вид товара", FieldType::String, false, Source::Optional},
    {"SUM_ROZN", "Сумма розн.", FieldType::Float, false, Source::Optional},
    {"OTGRDATE", "Дата отгруз", FieldType::DateTime, false, Source::Optional},
    {"OPLTDATE", "Дата оплаты", FieldType::DateTime, false, Source::Optional},
    {"SCH_DATE", "Дата счета", FieldType::DateTime, false, Source::Optional},
    {"OTDELDATE", "Передано в отдел", FieldType::DateTime, false, Source::Optional},
    {"VOZVRDATE", "Возврат из отдела", FieldType::DateTime, false, Source::Optional},
    {"SCLADDATE", "Передано на склад", FieldType::DateTime, false, Source::Optional},
    {"BRIEFORG", "Имя орг.", FieldType::String, false, Source::Optional},
    {"ID_SCLAD", "Склад", FieldType::Integer, false, Source::Optional},
    {"CREATEDATE", "Дата создания", FieldType::DateTime, false, Source::Optional},
    {"WHO_CORR", "Корректировал", FieldType::String, false, Source::Optional},
    {"CORRDATE", "Дата коррекции", FieldType::DateTime, false, Source::Optional},
    {"NLG_REG", "Код налогового условия", FieldType::Integer, false, Source::Optional},
    {"DS_DG_NUMBER", "Дог.Ном.", FieldType::Integer, false, Source::Optional},
    {"DS_DG_DOPNUMBER", "Дог.ДопНом.", FieldType::String, false, Source::Optional},
    {"INDEX_USER", "Индекс адреса", FieldType::String, false, Source::Optional},
    {"StatDescr", "Состояние операции", FieldType::String, false, Source::Optional},
    {"nds_20", "НДС 20%", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.nds20; }, FigTaxes, true},
    {"nds_10", "НДС 10%", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.nds10; }, FigTaxes, true},
    {"nds_18", "НДС 18%", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.nds18; }, FigTaxes, true},
    {"UCH_SUM", "Уч.сумма док.", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.uchSum; },
     FigAccounting},
    {"TorgNadb", "Торг.надб.", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.torgNadb; },
     FigAccounting},
    {"avg_nacenka", "Общий % наценки", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.avgNacenka; },
     FigMarkup},
    {"inn_nacenka", "Сумма без скидки", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.innNacenka; },
     FigMarkup, true},
    {"all_skidka", "Общая сумма скидки", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.allSkidka; },
     FigMarkup},
    {"Fasovok", "Фасовок", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.fasovok; }, FigPacks},
    {"SumBall1", "Сумма баллов 1", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.ball[0]; },
     FigPoints},
    {"SumBall2", "Сумма баллов 2", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.ball[1]; },
     FigPoints},
    {"SumBall3", "Сумма баллов 3", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.ball[2]; },
     FigPoints},
    {"SumBall4", "Сумма баллов 4", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.ball[3]; },
     FigPoints},
    {"SumBall5", "Сумма баллов 5", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.ball[4]; },
     FigPoints},
    {"NachStoimSCH", "Нач.стоим.счета", FieldType::Float, false, Source::Figure, nullptr,
     [](const TRowFigures &f) { return f.nachStoim; }, FigBillStart, true},
    {"NKolichMarok", "Колич.марок", FieldType::Float, false, Source::Figure, nullptr,
     [](const TRowFigures &f) { return f.kolichMarok; }, FigStamps},
    {"STRNLGREG", "Условие налогового учета", FieldType::String, false, Source::Figure, nullptr,
     [](const TRowFigures &f) { return f.strNlgReg; }, FigTaxCond},
    {"NAMEP_USER", "Имя для платежей", FieldType::String, false, Source::Figure, nullptr,
     [](const TRowFigures &f) { return f.nameP; }, FigPayName},
    {"srok_n9", "Налог. учёт. сумма", FieldType::Float, false, Source::Figure, nullptr,
     [](const TRowFigures &f) { return f.srokN9; }, FigLotTax},
    {"NE_OPLACHENO", "Не оплачено", FieldType::Float, false, Source::Figure, nullptr, [](const TRowFigures &f) { return f.neOplacheno; },
     FigPoints, true},
};

// A column a load stores, with its slot.
struct FilledColumn {
    const ListColumn *column;
    int slot;
    qsizetype shownIndex; // of an optional column in the row's shown values; -1 for the row's own
};

// Ignores case, so names from stored layouts match however they are written. Null for an unknown
// name; IsCalculated and ColumnLabel each give that case a meaning of their own.
const ListColumn *findColumn(const QString &name)
{
    for (const ListColumn &c : Columns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Characters of a column as the window first shows it.
int firstWidth(const ListColumn &c)
{
    static const std::pair<const char *, int> widths[] = {{"TYPE_DOC", 2},   {"OPLTPLUS", 2},    {"N_PLAT_POR", 7},
                                                          {"DOPN_SCHET", 5}, {"ORGANIZNKL", 30}, {"OTMETKA", 3},
                                                          {"OPLATA_SCH", 3}, {"VOZVRAT_PR", 3}};
    // Named widths win over those by type: N_PLAT_POR gets 7, although an integer column would get
    // 8.
    for (const auto &[name, width] : widths)
        if (QLatin1String(name) == QLatin1String(c.name))
            return width;
    switch (c.type) {
    // Ten characters hold a date such as 31.12.2024.
    case FieldType::DateTime: return 10;
    case FieldType::Float: return 12;
    case FieldType::Integer: return 8;
    default: return 16;
    }
}

// Empty for a null value, so missing sums and dates show nothing.
QString cellText(const ListColumn &c, const QVariant &v)
{
    if (v.isNull())
        return {};
    const QString name = QLatin1String(c.name);
    switch (c.type) {
    case FieldType::Float:
        return FormatSum(0, 128, v.toDouble());
    case FieldType::DateTime: {
        // Creation and correction times show milliseconds, the shipping and hand-over times
        // seconds, and the remaining dates just the day, although the stored value may carry a
        // time.
        const QDateTime d = v.toDateTime();
        if (name == QLatin1String("CREATEDATE") || name == QLatin1String("CORRDATE"))
            return d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
        if (name == QLatin1String("OTGRDATE") || name == QLatin1String("SCLADDATE")
            || name == QLatin1String("OTDELDATE") || name == QLatin1String("VOZVRDATE"))
            return d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    }
    default:
        break;
    }
    // These three are text fields that hold a flag: a value of 0 in STND_UCHET reads "Неуч", 1
    // reads "Уч". Null has already returned an empty text above, so an unknown flag is not shown
    // as the negative one.
    if (name == QLatin1String("STND_UCHET"))
        return v.toBool() ? QStringLiteral("Уч") : QStringLiteral("Неуч");
    if (name == QLatin1String("NOT_NAL"))
        return v.toBool() ? QStringLiteral("Нал") : QStringLiteral("Бнал");
    if (name == QLatin1String("VALUTROUBL"))
        return v.toBool() ? QStringLiteral("Вал") : QStringLiteral("Руб");
    return v.toString();
}

} // namespace

// Rows whose figures one request computes: a screen and more, within one
// statement's list of numbers.
constexpr qsizetype FigureBlock = 200;

class TRegisterList::Provider : public mrl::data::DataProvider {
public:
    const QList<TRegisterListRow> *rows = nullptr;
    QStringList shown;
    FigureSource figureSource;
    // The figures' keys of the rows as loaded, the rows whose money is
    // hidden, each row's place, and the figures of the blocks computed.
    QList<TRegisterRow> keys;
    QSet<int> moneyHidden;
    // From a document's id to its index in keys, which is also its row number in the list;
    // fillFigures derives the block from it.
    QHash<int, qsizetype> place;
    std::map<int, TRowFigures> figures;
    // Numbers of blocks, not of rows; cleared by Load together with the figures.
    QSet<qsizetype> blocksDone;
    std::vector<std::pair<std::size_t, mrl::data::Field *>> figureFields; // by the place in Columns

    // Runs at each open of the data set. It works out once which columns get values and where
    // from, then walks the rows through that short list, so a hidden optional column costs nothing
    // per row.
    void load(const QVariantMap &, mrl::data::RowLoader &loader) override
    {
        QList<mrl::data::ColumnInfo> infos;
        std::vector<const ListColumn *> stored;
        // Figure columns are calculated fields of the data set and are left out: the provider has
        // no stored value for them.
        for (const ListColumn &c : Columns)
            if (c.source != Source::Figure) {
                infos << mrl::data::ColumnInfo{QLatin1String(c.name), c.type};
                stored.push_back(&c);
            }
        // Parallel to stored: slotOf[i] belongs to stored[i], and a negative slot means the column
        // takes no value. Binding comes before the check for rows, so an open before the first
        // Load still binds its columns and yields an empty list.
        const std::vector<int> &slotOf = loader.bind(infos);
        if (!rows)
            return;
        // The columns that take values, found once: most optional ones are not shown.
        std::vector<FilledColumn> filled;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const ListColumn *c = stored[i];
            if (slotOf[i] < 0)
                continue;
            if (c->source == Source::Row)
                filled.push_back({c, slotOf[i], -1});
            else if (const qsizetype at = shown.indexOf(QLatin1String(c->name)); at >= 0)
                filled.push_back({c, slotOf[i], at});
        }
        loader.reserve(rows->size());
        for (const TRegisterListRow &r : *rows) {
            // Every row is added, even if some of its cells are then skipped. That keeps row n of
            // the data set equal to element n of rows, which RowAt relies on.
            loader.addRow();
            // The emptiness test spares the lookup per row for users from whom nothing is hidden.
            const bool hideMoney = !moneyHidden.isEmpty() && moneyHidden.contains(r.id);
            for (const FilledColumn &f : filled) {
                if (f.column->money && hideMoney)
                    continue;
                // A row with fewer extra values than columns asked for leaves the rest null
                // instead of reading past its end.
                if (f.shownIndex < 0)
                    f.column->fromRow(r, loader, f.slot);
                else if (f.shownIndex < r.shown.size())
                    loader.set(f.slot, r.shown.at(f.shownIndex));
            }
        }
    }

    // The figures of the row being read, its block computed first if need be.
    void fillFigures(const mrl::data::DataSet &ds)
    {
        // The row is recognised by its id field, so UNICUM_NUM must be loaded even while its
        // column is hidden.
        const int id = ds.fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt();
        const auto at = place.constFind(id);
        if (at == place.cend())
            return;
        // The row at index 450 falls in block 2, so keys 400 to 599 are requested together; mid
        // cuts the last block short at the end of the list.
        const qsizetype block = at.value() / FigureBlock;
        if (figureSource && !blocksDone.contains(block)) {
            // Noted before the request, so a block is asked for once per Load, even when the
            // request fails or gives no figures for some rows.
            blocksDone.insert(block);
            // merge moves the new entries over and keeps a figure already held for the same id.
            figures.merge(figureSource(keys.mid(block * FigureBlock, FigureBlock)));
        }
        const auto it = figures.find(id);
        // A document the source returned nothing for gets default figures, so its fields are still
        // set and not looked for again in the source.
        const TRowFigures none;
        const TRowFigures &f = it == figures.end() ? none : it->second;
        const bool hideMoney = moneyHidden.contains(id);
        for (const auto &[column, field] : figureFields)
            if (const ListColumn &c = Columns[column]; !(c.money && hideMoney))
                field->setValue(c.figure(f));
    }
};

// Makes one field per entry of Columns, in the table's order. Figures become lazy calculated
// fields, so opening a long register computes none of them until one is read; the hook then fills
// all figure fields of that row in one go.
TRegisterList::TRegisterList() : m_provider(std::make_shared<Provider>())
{
    for (const ListColumn &c : Columns) {
        const bool figure = c.source == Source::Figure;
        mrl::data::Field &f = figure ? m_dataSet.addCalculatedField(QLatin1String(c.name), c.type)
                                     : m_dataSet.addField(QLatin1String(c.name), c.type);
        if (figure) {
            f.setLazy(true);
            // The distance from the table's start is the entry's index, by which fillFigures finds
            // the column again.
            m_provider->figureFields.emplace_back(std::size_t(&c - Columns), &f);
        }
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setVisible(c.visible);
        f.setDisplayWidth(firstWidth(c));
        // The captured reference is to an element of the static table, not to the loop variable's
        // scope, so it stays valid for the field's whole life.
        f.setOnGetText([&c](const mrl::data::Field &, const QVariant &v, bool) { return cellText(c, v); });
    }
    // Holds a plain pointer; the list keeps the provider alive through m_provider.
    m_dataSet.hooks.onLazyCalcFields = [p = m_provider.get()](mrl::data::DataSet &ds) { p->fillFigures(ds); };
    m_dataSet.setProvider(m_provider);
    m_dataSet.setReadOnly(true);
}

TRegisterList::~TRegisterList() = default;

// Replaces everything the provider knows, then reopens the data set. The rows are not copied: the
// list passed in must outlive its use here and stay unchanged until the next Load, since RowAt and
// the delegate go on reading it. A temporary list must not be passed.
void TRegisterList::Load(const QList<TRegisterListRow> &rows, const QStringList &shownColumns, FigureSource figures,
                         QSet<int> deliveryMarked, bool canSeePrices)
{
    Provider &p = *m_provider;
    p.rows = &rows;
    p.shown = shownColumns;
    p.figureSource = std::move(figures);
    p.keys.clear();
    p.keys.reserve(rows.size());
    p.moneyHidden.clear();
    p.place.clear();
    p.place.reserve(rows.size());
    p.figures.clear();
    p.blocksDone.clear();
    for (const TRegisterListRow &r : rows) {
        // The size before the append is the index the key is about to get. If an id came twice,
        // the later row's place would be kept.
        p.place.insert(r.id, p.keys.size());
        p.keys << TRegisterRow{r.id, r.kind, r.sum};
        // Without the right to see prices, the shared rule for money texts decides row by row: an
        // empty text means that all money columns of this document are hidden, figures included.
        if (!canSeePrices && MoneyCellText(r, 0, false).isEmpty())
            p.moneyHidden.insert(r.id);
    }
    m_deliveryMarked = std::move(deliveryMarked);
    // Must stay last: open makes the provider load, and it needs the new rows, columns and hidden
    // ids in place. Closing first makes the open read again.
    m_dataSet.close();
    m_dataSet.open();
}

// Gives the names in table order and spelled as load looks them up, ready to be passed as
// shownColumns. A column made visible after a Load that did not name it stays empty until the next
// one that does.
QStringList TRegisterList::VisibleOptionalColumns() const
{
    QStringList out;
    for (const ListColumn &c : Columns)
        if (c.source == Source::Optional && m_dataSet.fieldByName(QLatin1String(c.name)).isVisible())
            out << QLatin1String(c.name);
    return out;
}

// The groups act as bits: with UCH_SUM and Fasovok visible the result is FigAccounting | FigPacks,
// and a second visible column of a group changes nothing. 0 means that no figures are shown.
unsigned TRegisterList::VisibleFigureGroups() const
{
    unsigned groups = 0;
    for (const ListColumn &c : Columns)
        if (c.source == Source::Figure && m_dataSet.fieldByName(QLatin1String(c.name)).isVisible())
            groups |= c.group;
    return groups;
}

void TRegisterList::SetFigureGroupVisible(TFigureGroup group, bool visible)
{
    // The menu shows the group's main columns; the others come through the column chooser.
    static const char *const main[] = {"nds_20", "nds_10", "nds_18", "UCH_SUM", "TorgNadb", "avg_nacenka", "Fasovok"};
    for (const ListColumn &c : Columns) {
        if (c.source != Source::Figure || c.group != group)
            continue;
        const bool isMain = std::find_if(std::begin(main), std::end(main), [&c](const char *m) {
                                return QLatin1String(m) == QLatin1String(c.name);
                            }) != std::end(main);
        // Showing and hiding are not symmetrical. Showing FigMarkup brings up avg_nacenka alone,
        // while hiding it also hides inn_nacenka and all_skidka if the user had chosen them.
        // Showing a group with no main column, such as FigPoints, changes nothing.
        if (isMain || !visible)
            m_dataSet.fieldByName(QLatin1String(c.name)).setVisible(visible);
    }
}

// With defaults, first puts order, visibility, labels and widths back to the table's. In both
// cases the kind column then goes to the front and is shown on page 0 only, so this has to follow
// the restoring of a layout, which could move it.
void TRegisterList::ResetTypeColumn(int page, bool defaults)
{
    if (defaults) {
        int index = 0;
        for (const ListColumn &c : Columns) {
            mrl::data::Field &f = m_dataSet.fieldByName(QLatin1String(c.name));
            f.setIndex(index++);
            f.setVisible(c.visible);
            f.setDisplayLabel(QString::fromUtf8(c.label));
            f.setDisplayWidth(firstWidth(c));
        }
    }
    mrl::data::Field &kind = m_dataSet.fieldByName(QStringLiteral("TYPE_DOC"));
    kind.setIndex(0);
    kind.setVisible(page == 0);
}

// Gives the model's row behind a grid row, or null before the first Load and for a row outside
// either list. The pointer leads into the list given to Load and is good only as long as that list
// is.
const TRegisterListRow *TRegisterList::RowAt(int row) const
{
    if (!m_provider->rows || row < 0 || row >= m_dataSet.rowCount())
        return nullptr;
    // The rows keep the model's order: the data set is never sorted or filtered.
    return row < m_provider->rows->size() ? &m_provider->rows->at(row) : nullptr;
}

// An unknown name counts as calculated, so callers get true for anything that is not a stored
// column. OPLTPLUS counts too although it is stored: its text is made from the two payment flags
// and is no value of the document.
bool TRegisterList::IsCalculated(const QString &name)
{
    const ListColumn *c = findColumn(name);
    return !c || c->source == Source::Figure || name.compare(QLatin1String("OPLTPLUS"), Qt::CaseInsensitive) == 0;
}

// Empty for unknown names and for figures; OPLTPLUS does have a label, although IsCalculated holds
// for it.
QString TRegisterList::ColumnLabel(const QString &name)
{
    const ListColumn *c = findColumn(name);
    return c && c->source != Source::Figure ? QString::fromUtf8(c->label) : QString();
}

// Puts the new delegate in front of the grid's present one, which must be fetched before the
// replacement. The grid is the new delegate's parent and deletes it; the list is only pointed to
// and must live as long as the grid paints.
TRegisterRowDelegate *TRegisterRowDelegate::Install(mrl::ui::DataGrid *grid, TRegisterList *list)
{
    auto *d = new TRegisterRowDelegate(grid, list, grid->itemDelegate());
    grid->setItemDelegate(d);
    return d;
}

TRegisterRowDelegate::TRegisterRowDelegate(mrl::ui::DataGrid *grid, TRegisterList *list, QAbstractItemDelegate *inner)
    : QStyledItemDelegate(grid), m_grid(grid), m_list(list), m_inner(inner)
{
}

void TRegisterRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TRegisterListRow *row = m_list->RowAt(index.row());
    const mrl::data::Field *field = m_grid->fieldAt(index.column());
    // A row beyond the loaded list or a column without a field has no document to take colours
    // from, so the inner delegate draws it alone.
    if (!row || !field) {
        m_inner->paint(painter, option, index);
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const TCellColours c =
        RegisterCellColours(*row, field->name(), selected, highlight, QDateTime::currentDateTime(),
                            m_list->DeliveryMarked(row->id));
    QFont font = option.font;
    QColor text = QColor::fromRgb(c.font), back = QColor::fromRgb(c.background);
    // The user's rules come after the register's own colours and start from them, so a rule that
    // changes only the font keeps the row's background.
    if (rules && rules->Apply(index.row(), field->name(), selected, font, text, back)) {
        PaintCellStyled(painter, option, index, m_inner, font, text, back);
        return;
    }
    PaintCellInColours(painter, option, index, m_inner, c);
}

// The variant for colours alone: the font stays the option's, and both values are read as RRGGBB.
void PaintCellInColours(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                        const QAbstractItemDelegate *inner, const TCellColours &c)
{
    PaintCellStyled(painter, option, index, inner, option.font, QColor::fromRgb(c.font), QColor::fromRgb(c.background));
}

// Colours do not change a cell's size, so the inner delegate's answer stands.
QSize TRegisterRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

} // namespace tvrx
