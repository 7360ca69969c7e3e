// Our planning add-in for MarelOrder's "Заказ товаров" and "Дозаказ
// товаров": the plan of a CSV file (";" or ",", UTF-8 or Windows-1251) or
// of the first sheet of an .xlsx workbook, one proposed order line a row
// under a header row naming the columns:
//
//   Артикул;Поставщик;Валюта;Количество;Цена;Цена в валюте;Рекомендовано;Аналоги;Описание
//
// "Артикул" (the catalogue's article), "Поставщик" (the supplier's code or
// name), "Количество" and "Цена" (roubles) are required; "Валюта" empty is
// roubles, "Цена в валюте" defaults to "Цена", "Рекомендовано" to the
// product's quantities summed, "Аналоги" (a number shared by analogs) to
// none; "Свободно" and "Посл.цена" (the last purchase price) are the
// product's own, its minimum price the lowest of its lines. The file is the add-in's init data or, without it, the company's
// parameter "plan_file". A row it cannot take fails the whole plan, naming
// file, row and column.

#include "AddIn/MarelAddIn.h"
#include "AddIn/example/AddInSupport.h"
#include "AddIn/pricereader/CsvFields.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/office/SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <atomic>
#include <map>
#include <vector>

namespace {

using mrl::Fixed4;

// Turns a plan file into product and order line records and hands them to the host's callback.
// initialize stores the file name, planningPrepare picks it or the host's parameter, and prepare
// does the work: it reads all rows as text, groups them by article, and asks the host's database
// for product and supplier ids. The callback is first called after the last row has been accepted,
// so a bad row leaves the host with no part of the plan. Failures travel as exceptions up to
// planningPrepare, which turns them into a result code and the text in lastError.
struct PlanningAddIn;
template <class I>
using Face = AddInFace<PlanningAddIn, I>;

// The interfaces are faces of one object with a single reference count. Each face carries a
// pointer back to the object, which ownerOf uses, so the object must stay at the address it was
// built at.
struct PlanningAddIn {
    Face<IMrlAddInLibrary> library;
    Face<IMrlOrderPlanningAddIn> planning;
    Face<IMrlAddInError> error;
    std::atomic<int> refs{1};
    std::string lastError;
    QString file; // from the init data

    PlanningAddIn();
    void *face(const MrlGuid *iid)
    {
        if (sameGuid(iid, MRL_IID_UNKNOWN) || sameGuid(iid, MRL_IID_ADDIN_LIBRARY))
            return &library;
        if (sameGuid(iid, MRL_IID_ORDER_PLANNING_ADDIN))
            return &planning;
        if (sameGuid(iid, MRL_IID_ADDIN_ERROR))
            return &error;
        return nullptr;
    }
};

// --- reading the file -----------------------------------------------------------

using Rows = std::vector<QStringList>;

// The price reader's splitting, on the line as UTF-8.
QStringList splitCsvLine(const QString &line, char separator)
{
    QStringList fields;
    // Splitting byte by byte works on UTF-8 because every byte of a multi-byte character is 0x80
    // or above and cannot be taken for a quote or a separator.
    for (const std::string &f : mrl::addin::SplitCsvFields(line.toStdString(), separator))
        fields << QString::fromStdString(f);
    return fields;
}

Rows readCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл плана %1").arg(path));
    QByteArray bytes = f.readAll();
    // If the text below falls back to Windows-1251, a mark left in place would be decoded as three
    // characters in front of the first column's name, and that column would not be found.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The type has to be QString, not auto: decode returns a lazy object, and the conversion that
    // sets the error state happens when it is assigned to a string. hasError means nothing before
    // that.
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Windows-1251 Cyrillic rarely passes as UTF-8. "Цена" is D6 E5 ED E0 there: D6 opens a
        // two-byte character, but E5 is no continuation byte, so the first decoding reports an
        // error.
        QStringDecoder cp1251("windows-1251");
        text = cp1251.decode(bytes);
    }
    const QStringList lines = text.split(u'\n');
    // The header line alone decides for the whole file, so a decimal comma in a later row, such as
    // 1,5, has no say in it.
    const char separator = lines.value(0).contains(u';') ? ';' : ',';
    Rows rows;
    // A blank line stays as an empty row so that a row's index keeps matching its line in the
    // file, which the error messages rely on. A record is exactly one line here.
    for (const QString &line : lines)
        rows.push_back(line.trimmed().isEmpty() ? QStringList() : splitCsvLine(line, separator));
    // A file of nothing but blank lines thereby becomes an empty list, which prepare reports as an
    // empty plan.
    while (!rows.empty() && rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

Rows readSheet(const QString &path)
{
    const mrl::office::SheetTable t = mrl::office::XlsxReader::readFirstSheet(path);
    Rows rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        // Rows may differ in width. prepare reads cells with value(), which gives an empty string
        // past the end, so short rows need no padding.
        for (int c = 0; c < int(t.rows[size_t(r)].size()); ++c)
            cells << t.text(r, c);
        rows.push_back(cells);
    }
    return rows;
}

// --- the host's side ------------------------------------------------------------

QString queryValue(IMrlAddInHostInfo *host, const char *sql, const char *name, const QString &value)
{
    // Kept in a named variable because values holds a bare pointer into it; a temporary would be
    // gone before QueryValue runs.
    const QByteArray v = value.toUtf8();
    const char *names[] = {name};
    const char *values[] = {v.constData()};
    char buffer[1024] = {};
    // One buffer takes either the answer or the text of the failure. It starts zeroed, so it reads
    // as an empty string if nothing is written. Callers take an empty answer as "no such record".
    if (MRL_FAILED(host->vtbl->QueryValue(host, sql, 1, names, values, buffer, int32_t(sizeof buffer))))
        throw mrl::Error(QString::fromUtf8(buffer));
    return QString::fromUtf8(buffer);
}

QString param(IMrlNamedParams *params, const char *name)
{
    char buffer[1024] = {};
    if (!params || MRL_FAILED(params->vtbl->GetParam(params, name, buffer, int32_t(sizeof buffer))))
        throw mrl::Error(QString::fromUtf8(buffer));
    return QString::fromUtf8(buffer);
}

MRL_HRESULT copyText(const QByteArray &text, char *buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return MRL_E_POINTER;
    qsizetype n = std::min<qsizetype>(text.size(), size - 1);
    // Steps back while the first byte left out is a continuation byte. "Цена" has 8 bytes; with
    // size 6, n starts at 5, byte 5 is the second half of "н", so n drops to 4 and "Це" is copied.
    // When the whole text fits, n equals its size and there is no next byte to look at.
    while (n > 0 && n < text.size() && (uchar(text[n]) & 0xC0) == 0x80)
        --n; // a whole character
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = 0;
    return MRL_S_OK;
}

// A record has the one interface it was handed over as, and the out pointer is nulled so that a
// caller ignoring the result does not use an old value.
template <class I>
MRL_HRESULT recordQuery(I *, const MrlGuid *, void **out)
{
    if (out)
        *out = nullptr;
    return MRL_E_NOINTERFACE;
}
// Serves as both addRef and release. Records are not counted: they belong to prepare's local map
// and die with it, so a reference taken by the callback does not keep one alive after prepare
// ends.
template <class I>
uint32_t recordRef(I *)
{
    return 1;
}

// The records live on the add-in's stack for the call they are handed to.
struct Product {
    // Must stay the first member: of() casts the interface's address straight to the record, with
    // no back pointer like the one the faces carry.
    IMrlPlannedProduct iface;
    QByteArray name, article;
    int32_t id = 0, group = 0, analog = 0;
    // Amounts are in Fixed4 units, Fixed4::Scale of them to one whole. A minPrice of 0 means that
    // no price has been seen yet.
    int64_t suggestion = 0, minPrice = 0, lastPrice = 0, available = 0;
};
Product *of(IMrlPlannedProduct *p)
{
    return reinterpret_cast<Product *>(p);
}

// The slots go by position, and several have the same signature, so swapping two would compile and
// give the host wrong figures. Each getter uses the comma operator to store the value and then
// return MRL_S_OK. The slots that write 0 are for figures the plan does not carry.
const IMrlPlannedProductVtbl kProductVtbl = {
    &recordQuery<IMrlPlannedProduct>, &recordRef<IMrlPlannedProduct>, &recordRef<IMrlPlannedProduct>,
    [](IMrlPlannedProduct *p, char *b, int32_t s) { return copyText(of(p)->name, b, s); },
    [](IMrlPlannedProduct *p, char *b, int32_t s) { return copyText(of(p)->article, b, s); },
    [](IMrlPlannedProduct *p, int32_t *v) { return *v = of(p)->id, MRL_S_OK; },
    [](IMrlPlannedProduct *p, int64_t *v) { return *v = of(p)->minPrice, MRL_S_OK; },
    [](IMrlPlannedProduct *p, int64_t *v) { return *v = of(p)->available, MRL_S_OK; },
    [](IMrlPlannedProduct *p, int64_t *v) { return *v = of(p)->suggestion, MRL_S_OK; },
    [](IMrlPlannedProduct *p, int32_t *v) { return *v = of(p)->group, MRL_S_OK; },
    [](IMrlPlannedProduct *p, int32_t *v) { return *v = of(p)->analog, MRL_S_OK; },
    [](IMrlPlannedProduct *, int64_t *v) { return *v = 0, MRL_S_OK; },
    [](IMrlPlannedProduct *, int64_t *v) { return *v = 0, MRL_S_OK; },
    [](IMrlPlannedProduct *p, int64_t *v) { return *v = of(p)->lastPrice, MRL_S_OK; },
    [](IMrlPlannedProduct *, int32_t *v) { return *v = 0, MRL_S_OK; },
    [](IMrlPlannedProduct *, double *v) { return *v = 0, MRL_S_OK; },
};

struct Line {
    IMrlPlannedOrderLine iface;
    int32_t supplier = 0, product = 0;
    QByteArray currency, description;
    int64_t quantity = 0, price = 0, currencyPrice = 0;
};
// The cast asks the same of Line as of Product: iface stays first.
Line *of(IMrlPlannedOrderLine *p)
{
    return reinterpret_cast<Line *>(p);
}

// copyText({}, ...) still writes a terminator, so the host gets a proper empty string for the
// texts a plan line does not have.
const IMrlPlannedOrderLineVtbl kLineVtbl = {
    &recordQuery<IMrlPlannedOrderLine>, &recordRef<IMrlPlannedOrderLine>, &recordRef<IMrlPlannedOrderLine>,
    [](IMrlPlannedOrderLine *, double *v) { return *v = 0, MRL_S_OK; }, // today
    [](IMrlPlannedOrderLine *p, int32_t *v) { return *v = of(p)->supplier, MRL_S_OK; },
    [](IMrlPlannedOrderLine *, char *b, int32_t s) { return copyText({}, b, s); },
    [](IMrlPlannedOrderLine *p, char *b, int32_t s) { return copyText(of(p)->description, b, s); },
    [](IMrlPlannedOrderLine *p, char *b, int32_t s) { return copyText(of(p)->currency, b, s); },
    [](IMrlPlannedOrderLine *p, int32_t *v) { return *v = of(p)->product, MRL_S_OK; },
    [](IMrlPlannedOrderLine *, char *b, int32_t s) { return copyText({}, b, s); },
    [](IMrlPlannedOrderLine *p, int64_t *v) { return *v = of(p)->quantity, MRL_S_OK; },
    [](IMrlPlannedOrderLine *p, int64_t *v) { return *v = of(p)->price, MRL_S_OK; },
    [](IMrlPlannedOrderLine *p, int64_t *v) { return *v = of(p)->currencyPrice, MRL_S_OK; },
};

// --- the plan -------------------------------------------------------------------

void check(MRL_HRESULT result, IMrlOrderPlanningCallback *)
{
    // The host keeps the text of a record it refused and raises it itself.
    if (MRL_FAILED(result))
        throw mrl::Abort();
}

void prepare(const QString &path, IMrlAddInHostInfo *host, IMrlOrderPlanningCallback *callback)
{
    if (!QFileInfo::exists(path))
        throw mrl::Error(QStringLiteral("Файл плана %1 не найден").arg(path));
    // Only the name decides, in any letter case; a file with any other ending is read as CSV.
    const bool sheet = path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    const Rows rows = sheet ? readSheet(path) : readCsv(path);
    if (rows.empty())
        throw mrl::Error(QStringLiteral("Файл плана %1 пуст").arg(path));
    const QStringList header = rows.front();
    // Compares whole names, so "Цена" does not match "Цена в валюте", and takes the leftmost of
    // duplicates. An absent optional column gives -1, which text and number below treat as an
    // empty cell. The calls run in the order written, so the first missing required column is the
    // one named.
    const auto column = [&](const char *name, bool required) {
        for (int i = 0; i < header.size(); ++i)
            if (header[i].trimmed().compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
                return i;
        if (required)
            throw mrl::Error(QStringLiteral("Файл плана %1: нет столбца «%2»").arg(path, QString::fromUtf8(name)));
        return -1;
    };
    const int cArticle = column("Артикул", true), cSupplier = column("Поставщик", true), cCurrency = column("Валюта", false),
              cQuantity = column("Количество", true), cPrice = column("Цена", true),
              cCurrencyPrice = column("Цена в валюте", false), cSuggestion = column("Рекомендовано", false),
              cAnalog = column("Аналоги", false), cDescription = column("Описание", false),
              cAvailable = column("Свободно", false), cLastPrice = column("Посл.цена", false);

    struct Planned {
        Product product;
        std::vector<Line> lines;
        // Set once a row has given a recommendation; from then on quantities are no longer added
        // to the product's suggestion.
        bool suggested = false;
    };
    // The map orders by article, hence the separate list for the file's order. Its entries do not
    // move when others are added, so references to them stay valid.
    std::map<QString, Planned> byArticle;
    std::vector<QString> articles; // in the file's order
    // Keyed by the text in the file, so each spelling is looked up once; a supplier given by code
    // in one row and by name in another has two entries.
    std::map<QString, int32_t> suppliers;
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        if (row.isEmpty())
            continue;
        const auto where = [&](int c) {
            return QStringLiteral("Файл плана %1, строка %2, столбец «%3»").arg(path).arg(r + 1).arg(header.value(c).trimmed());
        };
        const auto text = [&](int c) { return c < 0 ? QString() : row.value(c).trimmed(); };
        // An absent column or an empty cell gives no value, which lets each caller choose its own
        // default or refuse. Text that does not parse and negative numbers throw; zero passes.
        const auto number = [&](int c) -> std::optional<Fixed4> {
            if (c < 0 || text(c).isEmpty())
                return std::nullopt;
            const std::optional<Fixed4> v = Fixed4::parse(text(c));
            if (!v || *v < Fixed4())
                throw mrl::Error(QStringLiteral("%1: «%2» не число").arg(where(c), text(c)));
            return v;
        };
        const QString article = text(cArticle);
        if (article.isEmpty())
            throw mrl::Error(QStringLiteral("%1: пустой артикул").arg(where(cArticle)));
        // Creates the entry on the article's first row and finds it on later ones. The product
        // queries therefore run once an article, however many lines it has.
        auto [it, added] = byArticle.try_emplace(article);
        Planned &p = it->second;
        if (added) {
            const QString id = queryValue(host, "SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a", "a", article);
            if (id.isEmpty())
                throw mrl::Error(QStringLiteral("%1: нет товара с артикулом «%2»").arg(where(cArticle), article));
            p.product.iface.vtbl = &kProductVtbl;
            p.product.id = id.toInt();
            p.product.article = article.toUtf8();
            p.product.name = queryValue(host, "SELECT pr_name FROM CRM_PRODUCT WHERE pr_id = :id", "id", id).toUtf8();
            p.product.group = queryValue(host, "SELECT PR_GROUPID FROM CRM_PRODUCT WHERE pr_id = :id", "id", id).toInt();
            articles.push_back(article);
        }
        const QString supplier = text(cSupplier);
        auto s = suppliers.find(supplier);
        if (s == suppliers.end()) {
            // The text may match a code or a name. If several partners match, the ordering puts
            // the lowest par_id first.
            const QString id = queryValue(host,
                                          "SELECT s.par_id FROM scm_partner s JOIN _PARTNER p ON p.N_USER = s.par_nuser"
                                          " WHERE p.N_USER = :s OR p.NAME_USER = :s ORDER BY s.par_id",
                                          "s", supplier);
            if (id.isEmpty())
                throw mrl::Error(QStringLiteral("%1: нет поставщика «%2»").arg(where(cSupplier), supplier));
            s = suppliers.emplace(supplier, id.toInt()).first;
        }
        const std::optional<Fixed4> quantity = number(cQuantity), price = number(cPrice);
        if (!quantity)
            throw mrl::Error(QStringLiteral("%1: не задано").arg(where(cQuantity)));
        if (!price)
            throw mrl::Error(QStringLiteral("%1: не задано").arg(where(cPrice)));
        Line line;
        line.iface.vtbl = &kLineVtbl;
        line.supplier = s->second;
        line.product = p.product.id;
        line.currency = text(cCurrency).toUtf8();
        line.description = text(cDescription).toUtf8();
        line.quantity = quantity->units();
        line.price = price->units();
        // Without a price in the currency the rouble price is used, whatever the currency column
        // says.
        line.currencyPrice = number(cCurrencyPrice).value_or(*price).units();
        // Adding lines may move the earlier ones in the vector. That does no harm because their
        // addresses are not taken until all rows have been read.
        p.lines.push_back(line);
        // A recommendation replaces the sum so far, and the last one given wins. Quantities 3 and
        // 5 with none give 8; if the second row recommends 10, the result is 10, and a third row
        // with quantity 2 and no recommendation leaves it so.
        if (const std::optional<Fixed4> suggestion = number(cSuggestion)) {
            p.product.suggestion = suggestion->units();
            p.suggested = true;
        } else if (!p.suggested) {
            p.product.suggestion += quantity->units();
        }
        // Whole division drops a fraction, so 7.5 becomes group 7. An empty cell keeps the number
        // from an earlier row.
        if (const std::optional<Fixed4> analog = number(cAnalog))
            p.product.analog = int32_t(analog->units() / Fixed4::Scale);
        // Prices 120, 100 and 110 leave 100.
        if (p.product.minPrice == 0 || price->units() < p.product.minPrice)
            p.product.minPrice = price->units();
        // This and the free quantity below describe the product, not the line: the last row with a
        // value decides.
        if (const std::optional<Fixed4> last = number(cLastPrice))
            p.product.lastPrice = last->units();
        if (const std::optional<Fixed4> available = number(cAvailable))
            p.product.available = available->units();
    }
    // A product goes ahead of its lines, so the host has seen it before a line names its id. The
    // first refusal ends the loop, with the earlier records already handed over.
    for (const QString &article : articles) {
        Planned &p = byArticle.at(article);
        check(callback->vtbl->AddProduct(callback, &p.product.iface), callback);
        for (Line &l : p.lines)
            check(callback->vtbl->AddOrderLine(callback, &l.iface), callback);
    }
}

// The boundary between the exceptions used inside and the result codes of the interface. Each
// handler falls through to the common failure return at the end.
MRL_HRESULT planningPrepare(IMrlOrderPlanningAddIn *p, intptr_t, IMrlAddInHostInfo *host, IMrlOrderPlanningCallback *callback,
                            IMrlNamedParams *params)
{
    PlanningAddIn *o = ownerOf<PlanningAddIn>(p);
    if (!host || !callback)
        return MRL_E_POINTER;
    try {
        // The file from the init data comes first; the parameter is asked for only when there is
        // none, so it may be missing otherwise.
        prepare(o->file.isEmpty() ? param(params, "plan_file") : o->file, host, callback);
        return MRL_S_OK;
    } catch (const mrl::Abort &) {
        // The host has its own text for a record it refused. Clearing ours keeps a message from an
        // earlier call from being taken for this failure.
        o->lastError.clear();
    } catch (const mrl::Error &e) {
        o->lastError = e.message().toStdString();
    } catch (const std::exception &e) {
        o->lastError = e.what();
    }
    return MRL_E_FAIL;
}

MRL_HRESULT enumerate(IMrlAddInLibrary *, IMrlAddInHostInfo *host)
{
    if (!host)
        return MRL_E_POINTER;
    // Announced without init data, so unless the host passes some to initialize, the plan comes
    // from the parameter.
    host->vtbl->Announce(host, "План заказов из файла", 0, &MRL_TYPE_ORDER_PLANNING, nullptr, 0);
    return MRL_S_OK;
}

// The data comes with a length and need not be terminated, so the length is passed on to the
// conversion. A repeated call replaces the file, and blank data clears it.
MRL_HRESULT initialize(IMrlAddInLibrary *p, IMrlAddInHostInfo *, const void *data, int32_t size)
{
    ownerOf<PlanningAddIn>(p)->file =
        data && size > 0 ? QString::fromUtf8(static_cast<const char *>(data), size).trimmed() : QString();
    return MRL_S_OK;
}

const IMrlAddInLibraryVtbl kLibraryVtbl = {&queryInterface<PlanningAddIn, IMrlAddInLibrary>,
                                           &addRef<PlanningAddIn, IMrlAddInLibrary>,
                                           &release<PlanningAddIn, IMrlAddInLibrary>, &enumerate, &initialize};
const IMrlOrderPlanningAddInVtbl kPlanningVtbl = {&queryInterface<PlanningAddIn, IMrlOrderPlanningAddIn>,
                                                  &addRef<PlanningAddIn, IMrlOrderPlanningAddIn>,
                                                  &release<PlanningAddIn, IMrlOrderPlanningAddIn>, &planningPrepare};
const IMrlAddInErrorVtbl kErrorVtbl = errorVtbl<PlanningAddIn>();

// Stands below the tables because it takes their addresses, and they in turn need the functions
// above.
PlanningAddIn::PlanningAddIn() : library{{&kLibraryVtbl}, this}, planning{{&kPlanningVtbl}, this}, error{{&kErrorVtbl}, this}
{
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) MRL_HRESULT DllGetClassObject(const MrlGuid *clsid, const MrlGuid *iid, void **out)
{
    return newLibraryObject<PlanningAddIn>(clsid, iid, out);
}
}
