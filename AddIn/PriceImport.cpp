/*
 * Imports a supplier's price list: a reader add-in is driven row by row and calls back through C
 * tables into the importer, which collects the rows and at the end writes them to the database. A
 * row begins with AssignProduct, and the setters that follow fill it. When enough rows are held,
 * the finished ones are packed into a temporary table, and Save reads them back before those still
 * in memory. The price data goes in under one transaction, so a failure or an abort there leaves
 * none of it half written. The rest serves the layout to the reader and stores the import
 * settings.
 */
#include "AddIn/PriceImport.h"

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInConfigBlob.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QAtomicInt>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <cstring>

namespace tvrx {

namespace {

QString textOf(const char *value)
{
    // A null pointer from the reader counts as empty text.
    return QString::fromUtf8(value ? value : "");
}

void copyText(const QString &text, char *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    QByteArray bytes = text.toUtf8();
    // Never a cut character: the last whole one that fits.
    int n = std::min<int>(bytes.size(), size - 1);
    // Steps back while the first byte left out is a continuation byte. Two Cyrillic letters take 4
    // bytes; with size 4, n starts at 3, byte 3 continues the second letter, so n becomes 2 and
    // one whole letter is copied before the zero. When all the text fits, n equals the length and
    // the loop is not entered.
    while (n > 0 && n < bytes.size() && (uchar(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, bytes.constData(), size_t(n));
    buffer[n] = 0;
}

// Both faces of the importer, no reference counting of their own: they
// live as long as the importer, which outlives the run.
template <class Iface, class Face>
struct TImporterSlots {
    // The table receives a pointer to the interface part of a face; the cast goes back to the
    // face, whose owner field leads to the importer. This works because the tables using it are
    // installed on those faces by the importer's constructor.
    static TRowImporterSave &owner(Iface *p) { return *static_cast<Face *>(p)->owner; }
    static MRL_HRESULT queryInterface(Iface *p, const MrlGuid *iid, void **out);
    static uint32_t addRef(Iface *) { return 1; }
    static uint32_t release(Iface *) { return 1; }
    // An exception must not unwind through the add-in's code, so whatever the step throws becomes
    // MRL_E_FAIL and its text is lost. A message meant for the user has to travel another way, as
    // SetInteger does with m_failure.
    static MRL_HRESULT guarded(const std::function<void()> &step)
    {
        try {
            step();
            return MRL_S_OK;
        } catch (...) {
            return MRL_E_FAIL;
        }
    }
    static MRL_HRESULT setText(Iface *p, int32_t field, const char *value)
    {
        return guarded([&] { owner(p).SetText(field, textOf(value)); });
    }
    static MRL_HRESULT setInteger(Iface *p, int32_t field, int32_t value)
    {
        return guarded([&] { owner(p).SetInteger(field, value); });
    }
    static MRL_HRESULT setCurrency(Iface *p, int32_t field, int64_t value)
    {
        return guarded([&] { owner(p).SetCurrency(field, mrl::Fixed4::fromUnits(value)); });
    }
    static MRL_HRESULT setFloat(Iface *p, int32_t field, double value)
    {
        // A number that Fixed4 cannot hold is refused here, before the importer is touched, so the
        // field is neither changed nor marked as given.
        const std::optional<mrl::Fixed4> f = mrl::Fixed4::fromDouble(value);
        if (!f)
            return MRL_E_FAIL;
        return guarded([&] { owner(p).SetCurrency(field, *f); });
    }
    static MRL_HRESULT addPrice(Iface *p, const char *kind, int64_t price)
    {
        return guarded([&] { owner(p).AddPrice(textOf(kind), mrl::Fixed4::fromUnits(price)); });
    }
    // These slots answer success and drop their arguments, so a reader that calls them carries on
    // with the row.
    static MRL_HRESULT ignored2(Iface *, int32_t, int32_t) { return MRL_S_OK; }
    static MRL_HRESULT ignored3(Iface *, int32_t, int32_t, int32_t) { return MRL_S_OK; }
    static MRL_HRESULT ignored0(Iface *) { return MRL_S_OK; }
};

template <class Iface, class Face>
MRL_HRESULT TImporterSlots<Iface, Face>::queryInterface(Iface *p, const MrlGuid *iid, void **out)
{
    if (!out || !iid)
        return MRL_E_POINTER;
    const QUuid id = ToQUuid(*iid);
    TRowImporterSave &o = owner(p);
    *out = nullptr;
    // The unknown, base and full interfaces share one pointer, while the by-name interface has a
    // face of its own. Both faces answer through the same code, so a reader can get from either to
    // the other. No reference is added, as none is counted.
    if (id == ToQUuid(MRL_IID_UNKNOWN) || id == ToQUuid(MRL_IID_ROW_IMPORTER_BASE) || id == ToQUuid(MRL_IID_ROW_IMPORTER))
        *out = o.Interface();
    else if (id == ToQUuid(MRL_IID_ROW_IMPORTER_BY_NAME))
        *out = o.ByNameInterface();
    return *out ? MRL_S_OK : MRL_E_NOINTERFACE;
}

using TFaceSlots = TImporterSlots<IMrlRowImporter, TRowImporterSave::TFace>;
using TByNameSlots = TImporterSlots<IMrlRowImporterByName, TRowImporterSave::TByNameFace>;

MRL_HRESULT getPartnerId(IMrlRowImporter *p, const char *, int32_t *id)
{
    TRowImporterSave &o = *static_cast<TRowImporterSave::TFace *>(p)->owner;
    return TFaceSlots::guarded([&] {
        // The throw is caught by guarded, so a null pointer answers MRL_E_FAIL.
        if (!id)
            throw mrl::Abort();
        *id = o.PartnerId();
    });
}

MRL_HRESULT assignProduct(IMrlRowImporter *p, int32_t, const char *article, int64_t price, const char *currency)
{
    TRowImporterSave &o = *static_cast<TRowImporterSave::TFace *>(p)->owner;
    // AssignProduct's false is not passed on: a row left without a product answers MRL_S_OK as
    // well, and the reader goes on with its file.
    return TFaceSlots::guarded([&] { o.AssignProduct(textOf(article), mrl::Fixed4::fromUnits(price), textOf(currency)); });
}

MRL_HRESULT saveAll(IMrlRowImporter *)
{
    // The host saves once the reader is done.
    return MRL_S_OK;
}

MRL_HRESULT assignByName(IMrlRowImporterByName *p, const char *name, const char *article, int64_t price, const char *currency)
{
    TRowImporterSave &o = *static_cast<TRowImporterSave::TByNameFace *>(p)->owner;
    return TByNameSlots::guarded([&] {
        // The name goes first because AssignProduct hands the last text set to the askProduct
        // hook; set afterwards, the hook would get an older text. An empty name leaves the last
        // text as it was.
        if (name && *name)
            o.SetText(MRL_PRICE_NAME, textOf(name));
        o.AssignProduct(textOf(article), mrl::Fixed4::fromUnits(price), textOf(currency));
    });
}

// Filled by position, so the order must be that of IMrlRowImporterVtbl. Neighbouring slots of the
// same signature can be swapped without a compile error.
const IMrlRowImporterVtbl kImporterVtbl{
    &TFaceSlots::queryInterface,
    &TFaceSlots::addRef,
    &TFaceSlots::release,
    &TFaceSlots::setText,
    &TFaceSlots::setInteger,
    &TFaceSlots::setCurrency,
    &TFaceSlots::setFloat,
    &TFaceSlots::addPrice,
    &TFaceSlots::ignored2,
    &TFaceSlots::ignored2,
    &TFaceSlots::ignored3,
    &TFaceSlots::ignored3,
    &TFaceSlots::ignored0,
    &getPartnerId,
    &assignProduct,
    &saveAll,
};

// The setters are a second instantiation, because owner must cast from this interface to its own
// face. The table ends with assignByName where the other one has getPartnerId, assignProduct and
// saveAll.
const IMrlRowImporterByNameVtbl kByNameVtbl{
    &TByNameSlots::queryInterface,
    &TByNameSlots::addRef,
    &TByNameSlots::release,
    &TByNameSlots::setText,
    &TByNameSlots::setInteger,
    &TByNameSlots::setCurrency,
    &TByNameSlots::setFloat,
    &TByNameSlots::addPrice,
    &TByNameSlots::ignored2,
    &TByNameSlots::ignored2,
    &TByNameSlots::ignored3,
    &TByNameSlots::ignored3,
    &TByNameSlots::ignored0,
    &assignByName,
};

// The layout's slots.
TPriceOptions &optionsOf(IMrlPriceOptions *p)
{
    return *static_cast<TPriceOptions::TFace *>(p)->owner;
}
MRL_HRESULT optionsQuery(IMrlPriceOptions *p, const MrlGuid *iid, void **out)
{
    if (!out || !iid)
        return MRL_E_POINTER;
    // Both identifiers answer with the pointer that was asked, since the options have a single
    // face.
    const QUuid id = ToQUuid(*iid);
    *out = id == ToQUuid(MRL_IID_UNKNOWN) || id == ToQUuid(MRL_IID_PRICE_OPTIONS) ? p : nullptr;
    return *out ? MRL_S_OK : MRL_E_NOINTERFACE;
}
uint32_t optionsRef(IMrlPriceOptions *)
{
    // Serves both the add and the release slot: the count is not kept, so a reader's release does
    // not destroy the options.
    return 1;
}
MRL_HRESULT sourceName(IMrlPriceOptions *p, char *buffer, int32_t size)
{
    copyText(optionsOf(p).Price().sourceName, buffer, size);
    return MRL_S_OK;
}
MRL_HRESULT columnCount(IMrlPriceOptions *p, int32_t *count)
{
    if (!count)
        return MRL_E_POINTER;
    *count = int32_t(optionsOf(p).Price().columns.size());
    return MRL_S_OK;
}
MRL_HRESULT columnId(IMrlPriceOptions *p, int32_t index, int32_t *column)
{
    // Indexes run from 0 to the count less one. A column is a pair, its number first and its name
    // second, and columnName reads the same list, so an index means the same column in both.
    const auto &columns = optionsOf(p).Price().columns;
    if (!column || index < 0 || index >= columns.size())
        return MRL_E_FAIL;
    *column = columns[index].first;
    return MRL_S_OK;
}
MRL_HRESULT columnName(IMrlPriceOptions *p, int32_t index, char *buffer, int32_t size)
{
    const auto &columns = optionsOf(p).Price().columns;
    if (index < 0 || index >= columns.size())
        return MRL_E_FAIL;
    copyText(columns[index].second, buffer, size);
    return MRL_S_OK;
}
const IMrlPriceOptionsVtbl kOptionsVtbl{&optionsQuery, &optionsRef, &optionsRef, &sourceName, &columnCount, &columnId, &columnName};

} // namespace

TRowImporterSave::TRowImporterSave(mrl::db::Database db, QString supplierCode, TPriceImportHooks hooks)
    : m_db(std::move(db)), m_supplierCode(std::move(supplierCode)), m_hooks(std::move(hooks))
{
    // Both faces keep a pointer to this very object, so it must stay at its address as long as a
    // reader may call it.
    m_face.vtbl = &kImporterVtbl;
    m_face.owner = this;
    m_byName.vtbl = &kByNameVtbl;
    m_byName.owner = this;
}

TRowImporterSave::~TRowImporterSave()
{
    // The name is set when rows are first moved, so an empty one means that no table was made.
    if (m_rowTable.isEmpty())
        return;
    try {
        m_db.exec(m_db.dialect().dropTempTable(m_rowTable));
    } catch (const std::exception &) {
        // The connection's end drops it anyway.
    }
}

namespace {

// Two importers on one connection keep apart.
QAtomicInt g_importers;

// The prepared rows of one move as one value of the temporary table: the
// numbers and the texts' characters as they are in memory (the table lives
// no longer than the connection, on this machine), a null text apart from
// an empty one. A row: its numbers, the sizes of its texts, their
// characters, then its prices (kind's size, characters, price).
struct TPackedNumbers {
    // Eight fields of one 64-bit type leave no padding, so the 64 bytes copied to the value are
    // all defined. The unpacker reads the same struct, so a change here changes both sides at
    // once.
    qint64 product, price, delivery, minLot, perPack, chain, given, prices;
};
constexpr int kPackedTexts = 3 + 8; // article, currency, name, the extras

class TRowPacker {
public:
    void number(qint64 value) { put(&value, sizeof value); }
    // The layout must match TRowUnpacker::row step by step. The fixed part takes 64 bytes of
    // numbers and 11 sizes of 4 bytes, 108 in all; a row with article A1, currency RUB and no
    // other text or price adds 5 characters of 2 bytes and takes 118.
    void row(const TRecArtcMap &row)
    {
        const TPackedNumbers numbers{row.productId,       row.price.units(), row.deliveryDelay,   row.minLot.units(),
                                     row.perPack.units(), row.chainDelay,    qint64(row.given),   row.prices.size()};
        put(&numbers, sizeof numbers);
        const QString *texts[kPackedTexts] = {&row.article, &row.currency, &row.name};
        for (int i = 0; i < 8; ++i)
            texts[3 + i] = &row.extras[size_t(i)];
        qint32 sizes[kPackedTexts];
        // Sizes count UTF-16 units, not bytes. A null text is written as -1 and an empty one as 0;
        // neither adds characters.
        for (int i = 0; i < kPackedTexts; ++i)
            sizes[i] = texts[i]->isNull() ? -1 : qint32(texts[i]->size());
        put(sizes, sizeof sizes);
        for (const QString *t : texts)
            put(t->constData(), size_t(t->size()) * sizeof(QChar));
        for (const TRecPrice &p : row.prices) {
            const qint64 price[2] = {p.kind.isNull() ? -1 : p.kind.size(), p.price.units()};
            put(price, sizeof price);
            put(p.kind.constData(), size_t(p.kind.size()) * sizeof(QChar));
        }
    }
    QByteArray &bytes() { return m_bytes; }

private:
    void put(const void *data, size_t size) { m_bytes.append(static_cast<const char *>(data), qsizetype(size)); }

    QByteArray m_bytes;
};

class TRowUnpacker {
public:
    explicit TRowUnpacker(const QByteArray &bytes) : m_at(bytes.constData()), m_end(m_at + bytes.size()) {}
    // False once the value ended before what was read.
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_end; }
    qint64 number()
    {
        qint64 value = 0;
        take(&value, sizeof value);
        return value;
    }
    TRecArtcMap row()
    {
        TRecArtcMap row;
        TPackedNumbers numbers{};
        qint32 sizes[kPackedTexts] = {};
        // On a short value the row goes back as it stands and ok() turns false, so the caller has
        // to ask ok() before it uses the row.
        if (!take(&numbers, sizeof numbers) || !take(sizes, sizeof sizes))
            return row;
        row.productId = int(numbers.product);
        row.price = mrl::Fixed4::fromUnits(numbers.price);
        row.deliveryDelay = int(numbers.delivery);
        row.minLot = mrl::Fixed4::fromUnits(numbers.minLot);
        row.perPack = mrl::Fixed4::fromUnits(numbers.perPack);
        row.chainDelay = int(numbers.chain);
        row.given = unsigned(numbers.given);
        QString *texts[kPackedTexts] = {&row.article, &row.currency, &row.name};
        for (int i = 0; i < 8; ++i)
            texts[3 + i] = &row.extras[size_t(i)];
        for (int i = 0; i < kPackedTexts; ++i)
            *texts[i] = text(sizes[i]);
        // The count comes from the stored value, so the loop also watches m_ok: a count larger
        // than the data ends at the first read that fails.
        for (qint64 i = 0; i < numbers.prices && m_ok; ++i) {
            qint64 price[2] = {};
            if (!take(price, sizeof price))
                break;
            TRecPrice &p = row.prices.emplace_back();
            p.kind = text(price[0]);
            p.price = mrl::Fixed4::fromUnits(price[1]);
        }
        return row;
    }

private:
    // Copies nothing unless the whole piece is there. The failure sticks: after one short read the
    // later ones fail too, so a caller may read several pieces and check once.
    bool take(void *data, size_t size)
    {
        if (!m_ok || size_t(m_end - m_at) < size)
            return m_ok = false;
        std::memcpy(data, m_at, size);
        m_at += size;
        return true;
    }
    QString text(qint64 size)
    {
        if (size == -1 || !m_ok)
            return {};
        // Dividing the bytes left avoids an overflow that multiplying a huge size could cause.
        // With 10 bytes left, 5 characters pass and 6 are refused; a negative size other than -1
        // is refused too.
        if (size < 0 || size > (m_end - m_at) / qsizetype(sizeof(QChar))) {
            m_ok = false;
            return {};
        }
        QString text(qsizetype(size), Qt::Uninitialized);
        take(text.data(), size_t(size) * sizeof(QChar));
        return text;
    }

    const char *m_at;
    const char *m_end;
    bool m_ok = true;
};

} // namespace

void TRowImporterSave::moveRows()
{
    if (m_rows.isEmpty())
        return;
    const mrl::db::Dialect &d = m_db.dialect();
    if (m_rowTable.isEmpty()) {
        // The counter gives each importer of this process its own table name. The drop before the
        // create clears a table left under that name on the connection.
        m_rowTable = d.tempTableName(QStringLiteral("#price_rows") + QString::number(g_importers.fetchAndAddRelaxed(1) + 1));
        m_db.exec(d.dropTempTable(m_rowTable));
        m_db.exec(d.createTempTable(m_rowTable, QStringLiteral("seq %1 NOT NULL PRIMARY KEY, packed %2")
                                                    .arg(d.columnType(QStringLiteral("int")), d.columnType(QStringLiteral("varbinary")))));
    }
    TRowPacker packer;
    // The row count leads the value, and movedRows checks the rest against it.
    packer.number(m_rows.size());
    for (const TRecArtcMap &row : std::as_const(m_rows))
        packer.row(row);
    // Only the temporary table is written: no lock on the company's.
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Read);
    mrl::db::Query add(m_db, QStringLiteral("INSERT INTO %1 (seq, packed) VALUES (:s, :p)").arg(m_rowTable));
    // m_moves grows after the commit, so the parts are numbered from 1 without gaps, as Save's
    // loop expects. If the insert raises, neither the count nor m_rows has changed.
    add.bindAll({{"s", m_moves + 1}, {"p", packer.bytes()}});
    add.exec();
    tx.commit();
    ++m_moves;
    m_rows.clear();
}

QList<TRecArtcMap> TRowImporterSave::movedRows(int part)
{
    const QByteArray bytes =
        m_db.scalar(QStringLiteral("SELECT packed FROM %1 WHERE seq = :s").arg(m_rowTable), {{"s", part}}).toByteArray();
    TRowUnpacker in(bytes);
    const qint64 count = in.number();
    QList<TRecArtcMap> out;
    // The reservation is capped at m_rowsInMemory, so a wrong count cannot ask for a huge block
    // before the rows prove it.
    if (in.ok() && count > 0)
        out.reserve(qsizetype(std::min<qint64>(count, m_rowsInMemory)));
    for (qint64 i = 0; i < count && in.ok(); ++i)
        out.append(in.row());
    // The value has to be used up exactly. Bytes left over are as wrong as missing ones, and a
    // count of zero is refused because moveRows does not store an empty move.
    if (!in.ok() || !in.atEnd() || count <= 0)
        throw mrl::InternalError(QStringLiteral("Подготовленные строки прайс-листа прочитаны не все (часть %1)").arg(part));
    return out;
}

int TRowImporterSave::PartnerId()
{
    // Asked once and then remembered, also when the supplier has no row and the answer is 0. Save
    // puts the real number in after it has made the row.
    if (!m_partner)
        m_partner = m_db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", m_supplierCode}}).toInt();
    return *m_partner;
}

bool TRowImporterSave::AssignProduct(const QString &article, mrl::Fixed4 price, const QString &currency)
{
    m_accepted = false;
    std::optional<int> product;
    // The supplier's article map is read on the first row and serves the whole run. It stays empty
    // for a supplier without a row, so every article then goes to the askProduct hook, if there is
    // one. For an article listed twice, the row read last wins.
    if (!m_mapped) {
        m_mapped.emplace();
        if (const int partner = PartnerId()) {
            mrl::db::Query q(m_db, QStringLiteral("SELECT sam_artc, sam_pr_id FROM scm_artcmap WHERE sam_prv_id = :s"));
            q.bind(QStringLiteral("s"), partner);
            q.exec();
            while (q.next())
                m_mapped->insert(q.value(0).toString(), q.value(1).toInt());
        }
    }
    // An article missing from the map gives 0, so a stored product number of 0 counts as not
    // mapped as well.
    if (const int mapped = m_mapped->value(article))
        product = mapped;
    if (!product && m_hooks.askProduct)
        product = m_hooks.askProduct(article, m_lastText, m_stopped);
    if (!product)
        return false;
    // The rows before this one are complete.
    if (m_rows.size() >= m_rowsInMemory)
        moveRows();
    // Counts the moved rows together with those in memory, which m_rows.size() cannot do after a
    // move; Save shows this total to the user.
    ++m_prepared;
    TRecArtcMap &row = m_rows.emplace_back();
    row.productId = *product;
    row.article = article;
    row.price = price;
    row.currency = shared(currency.trimmed());
    m_accepted = true;
    return true;
}

QString TRowImporterSave::shared(const QString &text)
{
    // Currencies and price kinds repeat from row to row: one copy of each.
    return *m_texts.insert(text);
}

void TRowImporterSave::SetText(int field, const QString &text)
{
    // Kept before the row is looked for, so a text that comes ahead of its product still reaches
    // the askProduct hook.
    m_lastText = text;
    TRecArtcMap *row = current();
    if (!row)
        return;
    if (field == MRL_PRICE_NAME)
        row->name = text;
    else if (field >= MRL_PRICE_EXTRA1 && field < MRL_PRICE_EXTRA1 + 8)
        row->extras[size_t(field - MRL_PRICE_EXTRA1)] = text;
    else
        return;
    // The bit says that the file carried this field, and Save writes the optional columns by these
    // bits. The code of the third extra, MRL_PRICE_EXTRA1 + 2, fills extras[2] and ends up in
    // sam_extra3.
    row->given |= 1u << field;
}

void TRowImporterSave::SetInteger(int field, int value)
{
    TRecArtcMap *row = current();
    if (!row)
        return;
    // The delays are kept in two bytes.
    if ((field == MRL_PRICE_DELIVERY_DELAY || field == MRL_PRICE_CHAIN_DELAY) && (value > 32767 || value < -32768)) {
        // The first failure is kept, and RunPriceImport raises it once ReadRow returns. A delay of
        // 40000 is refused, while 32767 still passes; the refused value is neither stored nor
        // marked as given.
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("Строка %1: %2 %3 больше 32767")
                            .arg(m_rowsRead)
                            .arg(field == MRL_PRICE_DELIVERY_DELAY ? QStringLiteral("ЗАДЕРЖКА_ВЫПОЛНЕНИЯ") : QStringLiteral("ВРЕМЯ_В_ПУТИ"))
                            .arg(value);
        if (value < -32768)
            m_failure.replace(QStringLiteral("больше 32767"), QStringLiteral("меньше -32768"));
        return;
    }
    if (field == MRL_PRICE_DELIVERY_DELAY)
        row->deliveryDelay = value;
    else if (field == MRL_PRICE_CHAIN_DELAY)
        row->chainDelay = value;
    else
        return;
    row->given |= 1u << field;
}

void TRowImporterSave::SetCurrency(int field, mrl::Fixed4 value)
{
    TRecArtcMap *row = current();
    if (!row)
        return;
    if (field == MRL_PRICE_MIN_LOT)
        row->minLot = value;
    else if (field == MRL_PRICE_PER_PACK)
        row->perPack = value;
    else
        return;
    // Reached for the two fields above alone; another code returns earlier and leaves the row as
    // it was.
    row->given |= 1u << field;
}

void TRowImporterSave::AddPrice(const QString &kind, mrl::Fixed4 price)
{
    // Prices have no bit in given: a row writes as many as it has. If one kind comes twice, both
    // are written in order and the later price stays.
    if (TRecArtcMap *row = current())
        row->prices.append({shared(kind.trimmed()), price});
}

namespace {

// Money bound as a decimal of four places.
QVariant money(mrl::Fixed4 value)
{
    // Goes as text, so the amount does not pass through a binary floating-point number on its way
    // to the column.
    return value.toString(4);
}

struct TArtcColumn {
    const char *column;
    int field; // the setter's code; 0 for a value every row carries
};
// The index in this table is also the case number in artcValue, so a column put in the middle
// shifts both. Index 10, for example, is sam_extra3 and reads extras[2].
const TArtcColumn kArtcColumns[] = {
    {"SAM_ARTC", 0},        {"SAM_PRICE", 0},          {"SAM_CODVAL", 0},
    {"SAM_DELIVERYDELAY", MRL_PRICE_DELIVERY_DELAY},   {"SAM_MINPARTIA", MRL_PRICE_MIN_LOT},
    {"SAM_PIECEPERPACK", MRL_PRICE_PER_PACK},          {"SAM_CHAINDELAY", MRL_PRICE_CHAIN_DELAY},
    {"SAM_NAME", MRL_PRICE_NAME},
    {"sam_extra1", MRL_PRICE_EXTRA1},     {"sam_extra2", MRL_PRICE_EXTRA1 + 1}, {"sam_extra3", MRL_PRICE_EXTRA1 + 2},
    {"sam_extra4", MRL_PRICE_EXTRA1 + 3}, {"sam_extra5", MRL_PRICE_EXTRA1 + 4}, {"sam_extra6", MRL_PRICE_EXTRA1 + 5},
    {"sam_extra7", MRL_PRICE_EXTRA1 + 6}, {"sam_extra8", MRL_PRICE_EXTRA1 + 7},
};

QVariant artcValue(const TRecArtcMap &row, int index)
{
    switch (index) {
    case 0: return row.article;
    case 1: return money(row.price);
    // A row without a currency stores NULL and not an empty text.
    case 2: return row.currency.isEmpty() ? QVariant() : QVariant(row.currency);
    case 3: return row.deliveryDelay;
    case 4: return money(row.minLot);
    case 5: return money(row.perPack);
    case 6: return row.chainDelay;
    case 7: return row.name;
    default: return row.extras[size_t(index - 8)];
    }
}

} // namespace

bool TRowImporterSave::Save()
{
    // False means that nothing was saved: there were no rows, or the user declined. The check uses
    // m_prepared because m_rows may be empty right after a move.
    if (!m_prepared)
        return false;
    if (m_hooks.confirm
        && !m_hooks.confirm(QStringLiteral("Подготовленно товаров : %1\n\rЖелаете сохранить их в базу?").arg(m_prepared)))
        return false;
    const QString partnerSql = QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c");
    if (!m_db.scalar(partnerSql, {{"c", m_supplierCode}}).toInt()) {
        // The supplier's row first, on its own: an import of the same
        // supplier at the same moment may make it too.
        try {
            mrl::db::Transaction own(m_db, mrl::db::TxMode::Write);
            mrl::db::Query add(m_db, QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES (:c)"));
            add.bind(QStringLiteral("c"), m_supplierCode);
            add.exec();
            own.commit();
        } catch (const mrl::db::SqlError &) {
            // The failed transaction object is gone by the time the handler runs. If the row is
            // there now, another import made it and this one goes on; if not, the error was a
            // different one and is raised again.
            if (!m_db.scalar(partnerSql, {{"c", m_supplierCode}}).toInt())
                throw;
        }
    }
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    // The supplier's row locked before anything is read: two imports of one
    // supplier write one after the other, the second seeing what the first wrote.
    const int partner = m_db.scalar(partnerSql + m_db.dialect().forUpdate(), {{"c", m_supplierCode}}).toInt();
    // What the supplier has already, read once: its products and their prices.
    QSet<int> mappedProducts;
    // This set and mappedProducts choose between INSERT and UPDATE without a query for each row.
    // They also take in what this save writes, so they stay true to the end.
    QSet<std::pair<int, int>> pricedProducts; // kind, product
    {
        mrl::db::Query q(m_db, QStringLiteral("SELECT sam_pr_id FROM scm_artcmap WHERE sam_prv_id = :s"));
        q.bind(QStringLiteral("s"), partner);
        q.exec();
        while (q.next())
            mappedProducts.insert(q.value(0).toInt());
        mrl::db::Query p(m_db, QStringLiteral("SELECT FP_PRN_ID, FP_PR_ID FROM CRM_FOREIGNPRICE WHERE FP_PAR_ID = :s"));
        p.bind(QStringLiteral("s"), partner);
        p.exec();
        while (p.next())
            pricedProducts.insert({p.value(0).toInt(), p.value(1).toInt()});
    }
    // Writes take what the file carried (the rest keeps what is stored, or
    // the column's default); one statement for each such set of values,
    // its values bound by position.
    struct TArtcWrite {
        mrl::db::Query query;
        QList<int> written;         // kArtcColumns' indexes
        QList<qsizetype> positions; // of their values
        qsizetype product, supplier;
    };
    QHash<unsigned, std::shared_ptr<TArtcWrite>> inserts, updates;
    // The statement is built once for each pair of known and given and then reused. If a row
    // carried only the name, the update sets SAM_ARTC = :v0, SAM_PRICE = :v1, SAM_CODVAL = :v2 and
    // SAM_NAME = :v7 and leaves the other columns alone.
    const auto artcWrite = [&](bool known, unsigned given) -> TArtcWrite & {
        std::shared_ptr<TArtcWrite> &write = (known ? updates : inserts)[given];
        if (write)
            return *write;
        QStringList columns, values, sets;
        QList<int> written;
        for (int i = 0; i < int(std::size(kArtcColumns)); ++i) {
            if (kArtcColumns[i].field != 0 && !(given & (1u << kArtcColumns[i].field)))
                continue;
            written << i;
            columns << QLatin1String(kArtcColumns[i].column);
            values << QStringLiteral(":v%1").arg(i);
            sets << columns.last() + QStringLiteral(" = ") + values.last();
        }
        mrl::db::Query q(m_db, known ? QStringLiteral("UPDATE scm_artcmap SET %1 WHERE sam_pr_id = :p AND sam_prv_id = :s").arg(sets.join(QStringLiteral(", ")))
                                     : QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, %1) VALUES (:p, :s, %2)")
                                           .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        // Positions are looked up by name because the statements differ: :p and :s stand last in
        // the UPDATE and first in the INSERT.
        const QStringList order = q.parameterNames();
        QList<qsizetype> positions;
        for (int i : std::as_const(written))
            positions << order.indexOf(QStringLiteral("v%1").arg(i));
        // The hash holds a pointer, so the reference returned stays good when the hash grows and
        // moves its entries.
        write = std::make_shared<TArtcWrite>(TArtcWrite{std::move(q), written, positions, order.indexOf(QStringLiteral("p")),
                                                        order.indexOf(QStringLiteral("s"))});
        return *write;
    };
    mrl::db::Query kind(m_db, QStringLiteral("SELECT PRN_ID FROM SCM_PRICENAME WHERE PRN_NAME = :n"));
    mrl::db::Query addKind(m_db, QStringLiteral("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES (:n)"));
    // Needed for lastInsertId below, which gives the number of a price kind just added.
    addKind.returnId(QStringLiteral("PRN_ID"));
    // The price writes, bound by position: kind, product, supplier, price.
    struct TPriceWrite {
        mrl::db::Query query;
        qsizetype at[4];
    };
    const auto priceWrite = [&](const QString &sql) {
        mrl::db::Query q(m_db, sql);
        const QStringList order = q.parameterNames();
        return TPriceWrite{std::move(q), {order.indexOf(QStringLiteral("k")), order.indexOf(QStringLiteral("p")),
                                          order.indexOf(QStringLiteral("s")), order.indexOf(QStringLiteral("v"))}};
    };
    TPriceWrite addPrice = priceWrite(QStringLiteral("INSERT INTO CRM_FOREIGNPRICE (FP_PRN_ID, FP_PR_ID, FP_PAR_ID, FP_PRICE)"
                                                     " VALUES (:k, :p, :s, :v)"));
    TPriceWrite setPrice = priceWrite(QStringLiteral("UPDATE CRM_FOREIGNPRICE SET FP_PRICE = :v WHERE FP_PRN_ID = :k AND FP_PR_ID = :p"
                                                     " AND FP_PAR_ID = :s"));
    // Kind names already resolved in this save, so a name repeated over the rows is looked up or
    // added once.
    QHash<QString, int> kinds;
    const QVariant supplier(partner);
    int saved = 0;
    const auto writeRow = [&](const TRecArtcMap &row) {
        // The hook is asked before rows 0, 500, 1000 and so on and gets the number of rows already
        // written. Its refusal throws past the commit, so the rows written so far are not kept.
        if (m_hooks.saveProgress && saved++ % 500 == 0 && !m_hooks.saveProgress(saved - 1, m_prepared))
            throw mrl::Abort();
        // Asked before the product is added to the set. If the file has product 7 twice and the
        // supplier did not have it, the first row inserts and the second updates.
        const bool known = mappedProducts.contains(row.productId);
        mappedProducts.insert(row.productId);
        TArtcWrite &write = artcWrite(known, row.given);
        const QVariant product(row.productId);
        write.query.bindAt(write.product, product);
        write.query.bindAt(write.supplier, supplier);
        for (qsizetype i = 0; i < write.written.size(); ++i)
            write.query.bindAt(write.positions[i], artcValue(row, write.written[i]));
        write.query.exec();
        for (const TRecPrice &price : row.prices) {
            auto found = kinds.find(price.kind);
            if (found == kinds.end()) {
                kind.bind(QStringLiteral("n"), price.kind);
                kind.exec();
                int id = kind.next() ? kind.value(0).toInt() : 0;
                if (!id) {
                    addKind.bind(QStringLiteral("n"), price.kind);
                    addKind.exec();
                    id = addKind.lastInsertId().toInt();
                }
                found = kinds.insert(price.kind, id);
            }
            // Works like known above, by kind and product together, so a price repeated in the
            // file updates the row inserted a moment ago.
            const bool priced = pricedProducts.contains({*found, row.productId});
            pricedProducts.insert({*found, row.productId});
            TPriceWrite &w = priced ? setPrice : addPrice;
            w.query.bindAt(w.at[0], *found);
            w.query.bindAt(w.at[1], product);
            w.query.bindAt(w.at[2], supplier);
            w.query.bindAt(w.at[3], money(price.price));
            w.query.exec();
        }
    };
    // In the order of arrival: the moved rows a move at a time, then those in memory.
    for (int part = 1; part <= m_moves; ++part)
        for (const TRecArtcMap &row : movedRows(part))
            writeRow(row);
    // These come after the moved rows because a later row overwrites an earlier one of the same
    // product; the other order would leave older values in place.
    for (const TRecArtcMap &row : std::as_const(m_rows))
        writeRow(row);
    tx.commit();
    // Replaces a 0 that PartnerId may have remembered from before the supplier's row existed.
    m_partner = partner;
    if (m_hooks.inform)
        m_hooks.inform(QStringLiteral("Сохранение законченно."));
    return true;
}

QList<TFPPrice> LoadPriceImports(mrl::db::Database db)
{
    const QByteArray text = LoadConfigBlob(db, kPriceImportsConfigType, QString::fromUtf8(kPriceImportsDescription));
    // The first character that is not Base64 fails the whole decoding, so a damaged setting is
    // reported and not read in part.
    const auto stream = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!stream)
        throw mrl::Error(QStringLiteral("Настройка импорта прайсов повреждена"));
    return ReadPriceImports(*stream);
}

void StorePriceImports(mrl::db::Database db, const QList<TFPPrice> &prices)
{
    // The mirror of LoadPriceImports: the same config type, with Base64 around the same stream, so
    // a change to one needs the other.
    SaveConfigBlob(db, kPriceImportsConfigType, WritePriceImports(prices).toBase64(), QString::fromUtf8(kPriceImportsDescription));
}

TPriceOptions::TPriceOptions(const TFPPrice &price) : m_price(price)
{
    // The reader reaches the options through this face, so they must stay in place while the
    // import runs.
    m_face.vtbl = &kOptionsVtbl;
    m_face.owner = this;
}

void RunPriceImport(IMrlPriceReader *reader, IMrlUnknown *addIn, TRowImporterSave &importer, IMrlPriceOptions *options,
                    IMrlAddInHostInfo *host)
{
    // A null reader stands for an add-in that does not offer this kind of import.
    if (!reader)
        throw mrl::Error(QStringLiteral("Модуль расширения не поддерживает импорт прайсов поставщиков"));
    // Stands before the try block, so a failed Open is not followed by Close.
    CheckAddInCall(reader->vtbl->Open(reader, 0, host, options), addIn);
    bool cancelled = false;
    try {
        int32_t unused = 0;
        // Only the result codes of these two calls matter here; the number they return is not
        // used.
        CheckAddInCall(reader->vtbl->Reserved5(reader, &unused), addIn);
        CheckAddInCall(reader->vtbl->Reserved8(reader, &unused), addIn);
        // Stopped ends the reading but not the import: the rows gathered so far still go to Save.
        // A refusal by the progress hook sets cancelled, and then nothing is saved.
        for (int read = 0; !importer.Stopped();) {
            int32_t eof = 0;
            CheckAddInCall(reader->vtbl->Eof(reader, &eof), addIn);
            if (eof)
                break;
            importer.StartRow();
            CheckAddInCall(reader->vtbl->ReadRow(reader, importer.Interface()), addIn);
            // What the importer refused of the row stops the import.
            if (!importer.Failure().isEmpty())
                throw mrl::Error(importer.Failure());
            if (importer.Hooks().progress && !importer.Hooks().progress(++read)) {
                cancelled = true;
                break;
            }
        }
    } catch (...) {
        // The result is left unchecked on purpose of order: a second error raised here would take
        // the place of the one being passed on.
        reader->vtbl->Close(reader);
        throw;
    }
    // Checked, and done before saving: if the reader fails to close, the error is raised and Save
    // does not run.
    CheckAddInCall(reader->vtbl->Close(reader), addIn);
    if (!cancelled)
        importer.Save();
}

} // namespace tvrx
