/*
 * Builds and owns the tables behind the document pages: lines and a side table per page, one
 * shared row of combo texts, and a scratch table with the same fields as the lines. The
 * constructor only defines fields and hooks; open() has to run before rows are used. Changes to
 * the lines pass through the hooks, which clear the page's Saved state and call the handlers set
 * in events.
 */
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "platform/base/Errors.h"

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::FieldType;

namespace {

// The first index is the page, the second the ComboText value, which also picks the width below.
// Reordering the enum or a row here makes texts land in the wrong field.
constexpr const char *kComboFields[DocPageCount][3] = {
    {"RV", "RC", "RI"}, {"SV", "SC", "SI"}, {"PV", "PC", "PI"}, {"BV", "BC", "BI"}};
constexpr int kComboWidths[3] = {20, 10, 30};

} // namespace

void DefineLineFields(DataSet &table)
{
    for (const TLineFieldDef &def : LineFields()) {
        mrl::data::Field &f = table.addField(QString::fromLatin1(def.name), def.type, def.size);
        if (*def.caption)
            f.setDisplayLabel(QString::fromUtf8(def.caption));
        f.setOrigin(QStringLiteral("t"), QString::fromLatin1(def.goodsColumn));
    }
    for (const QString &name : {QStringLiteral("PRE_OO"), QStringLiteral("SKID_TXT"), QStringLiteral("TIP_TOVR")})
        table.fieldByName(name).setReadOnly(true);
    // Every added line looks for a line of the same goods first.
    table.fieldByName(QStringLiteral("NAME_PREDM")).setIndexed(true);
}

TGoodsDocument::TGoodsDocument()
{
    for (int page = 0; page < DocPageCount; ++page) {
        const TDocPageInfo &info = DocPageInfo(page);
        m_lines[std::size_t(page)] = std::make_unique<DataSet>();
        m_lines[std::size_t(page)]->setObjectName(QString::fromLatin1(info.lineTable));
        DefineLineFields(*m_lines[std::size_t(page)]);
        wireEvents(page);
        m_sides[std::size_t(page)] = std::make_unique<DataSet>();
        m_sides[std::size_t(page)]->setObjectName(QString::fromLatin1(info.sideTable));
        m_sides[std::size_t(page)]->addField(QStringLiteral("SAVE_NAC"), FieldType::Float);
    }
    m_combos = std::make_unique<DataSet>();
    m_combos->setObjectName(QStringLiteral("l.db"));
    for (const auto &names : kComboFields)
        for (int i = 0; i < 3; ++i)
            m_combos->addField(QString::fromLatin1(names[i]), FieldType::String, kComboWidths[i]);
    m_scratch = std::make_unique<DataSet>();
    m_scratch->setObjectName(QStringLiteral("ms0.db"));
    DefineLineFields(*m_scratch);
}

TGoodsDocument::~TGoodsDocument() = default;

int TGoodsDocument::checked(int page)
{
    if (page < 0 || page >= DocPageCount)
        throw mrl::InternalError(QStringLiteral("Нет страницы документа %1").arg(page));
    return page;
}

// The hooks look up the handlers in events when they run, so handlers may be set after
// construction. They capture this, so the document must stay at its address while its tables live.
// The scratch table gets no hooks, and edits there leave Saved alone.
void TGoodsDocument::wireEvents(int page)
{
    DataSet &table = *m_lines[std::size_t(page)];
    auto changed = [this, page](DataSet &) { m_states[std::size_t(page)].Saved = false; };
    table.hooks.afterPost = changed;
    table.hooks.afterDelete = changed;
    table.hooks.afterInsert = [this, page](DataSet &ds) {
        if (events.newLine)
            events.newLine(page, ds);
    };
    // UpdatingLine silences only this event; the post still clears Saved.
    table.hooks.beforePost = [this, page](DataSet &ds) {
        if (!UpdatingLine && events.userFields)
            events.userFields(page, ds);
    };
    if (page == PageOutgoing || page == PageBill) {
        table.hooks.beforeDelete = [this, page](DataSet &ds) {
            if (events.beforeDelete)
                events.beforeDelete(page, ds);
        };
        // Opening an outgoing invoice or bill table starts without this
        // workstation's reservations of that kind.
        table.hooks.beforeOpen = [this, page](DataSet &) {
            if (events.dropReservations)
                events.dropReservations(page == PageOutgoing ? 1 : 2);
        };
    }
}

void TGoodsDocument::open()
{
    for (int page : {2, 0, 1, 3})
        if (!m_lines[std::size_t(page)]->isActive())
            m_lines[std::size_t(page)]->open();
    if (!m_combos->isActive()) {
        m_combos->open();
        // The combo texts live in a single row, added just once, when the table is first opened.
        // It stays in insert mode, so setComboText can write without calling edit().
        m_combos->append();
    }
    if (!m_scratch->isActive())
        m_scratch->open();
}

DataSet &TGoodsDocument::lines(int page) const
{
    return *m_lines.at(std::size_t(checked(page)));
}

DataSet &TGoodsDocument::sideTable(int page) const
{
    return *m_sides.at(std::size_t(checked(page)));
}

void TGoodsDocument::setScratchWarehouse(int warehouseId)
{
    if (warehouseId > 0) {
        m_scratch->setFilter([warehouseId](const mrl::data::RowView &row) {
            return row.value(QStringLiteral("ID_SCLAD")).toInt() == warehouseId;
        });
        m_scratch->setFiltered(true);
    } else {
        // For an id of 0 or less the scratch table shows all rows; the old filter function stays
        // set but is switched off.
        m_scratch->setFiltered(false);
    }
}

void TGoodsDocument::resetLines(int page)
{
    DataSet &table = lines(page);
    mrl::data::DisabledControls frozen(table);
    // RestoreLines appends its rows right after this call and relies on the table coming back
    // empty. For the outgoing and bill pages the reopening also fires dropReservations.
    table.close();
    table.setFiltered(false);
    table.setFilter({});
    table.open();
    state(page).SplitKey = -1;
    state(page).Costs = {};
}

bool TGoodsDocument::isEmpty(int page) const
{
    const DataSet &table = lines(page);
    return !table.isActive() || table.recordCount() == 0;
}

QString TGoodsDocument::comboText(int page, ComboText which) const
{
    // Before open() the texts read as empty, while setComboText needs the table open.
    if (!m_combos->isActive())
        return {};
    return m_combos->fieldByName(QLatin1String(kComboFields[checked(page)][int(which)])).asString();
}

void TGoodsDocument::setComboText(int page, ComboText which, const QString &text)
{
    if (!m_combos->isEditing())
        m_combos->edit();
    const int i = int(which);
    // Longer text is cut to the field's width: 20, 10 or 30 characters.
    m_combos->fieldByName(QString::fromLatin1(kComboFields[checked(page)][i])).setValue(text.left(kComboWidths[i]));
}

} // namespace tvrx
