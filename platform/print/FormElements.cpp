/*
 * Turns the loaded properties of print-form elements into values that can be used: fonts in
 * points, data sets filled with rows, images and colours. Elements form a QObject tree, and
 * several methods depend on it, climbing parents to reach the document or an inherited font, or
 * listing children to find fields. Data flows from readRows, which each kind of data set answers
 * in its own way, through openRows into an in-memory read-only set. TDataSource then hands on
 * those rows unless it has been given rows directly.
 */
#include "platform/print/FormElements.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/ReportData.h"
#include "platform/print/FormDocument.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

namespace mrl::print {

// The resolution comes from the nearest document above the font, with 96 for a font outside any
// document or a document without a positive value. The sign of Height is dropped: -13 at 96 gives
// 9.75, rounded to 10 points.
int TFont::size() const
{
    const TIDesignForm *doc = nullptr;
    for (QObject *o = parent(); o && !doc; o = o->parent())
        doc = qobject_cast<TIDesignForm *>(o);
    const int ppi = doc && doc->PixelsPerInch > 0 ? doc->PixelsPerInch : 96;
    return int(std::lround(std::abs(Height) * 72.0 / ppi));
}

void TFont::setSize(int points)
{
    // Stored negative and in pixels at 96 per inch: 10 points give 13.33, so Height becomes -13.
    Height = -int(std::lround(points * 96.0 / 72.0));
}

namespace {
// The paths are mostly the very ones the class's plan keeps: the same bytes.
bool samePath(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
} // namespace

// Paths are compared byte for byte, so the caller passes them in upper case already. A repeated
// path replaces its value in place, which keeps the positions that find takes as hints.
void FormLoadedValues::insert(const QByteArray &upper, QVariant value)
{
    for (auto &[path, was] : m_values)
        if (samePath(path, upper)) {
            was = std::move(value);
            return;
        }
    if (m_values.isEmpty())
        m_values.reserve(8);
    m_values.emplaceBack(upper, std::move(value));
}

// The hint is only a guess at the position: it is checked against the path, and a wrong or
// negative one falls back to the full scan. The pointer leads into the list, so do not keep it
// across an insert, which may move the entries.
const QVariant *FormLoadedValues::find(const QByteArray &upper, qsizetype hint) const
{
    if (hint >= 0 && hint < m_values.size() && samePath(m_values[hint].first, upper))
        return &m_values[hint].second;
    for (const auto &[path, value] : m_values)
        if (samePath(path, upper))
            return &value;
    return nullptr;
}

// An absent path and a stored invalid value look the same here; use find to tell them apart.
QVariant FormLoadedValues::value(const QByteArray &upper) const
{
    const QVariant *v = find(upper);
    return v ? *v : QVariant();
}

// Direct children only, in child order; deeper levels need a walk of their own.
QList<FormElement *> FormElement::elements() const
{
    QList<FormElement *> out;
    for (QObject *child : children())
        if (auto *e = qobject_cast<FormElement *>(child))
            out.append(e);
    return out;
}

TIDesignForm *FormElement::document() const
{
    // Starts at the element itself, so a document returns itself.
    for (QObject *o = const_cast<FormElement *>(this); o; o = o->parent())
        if (auto *doc = qobject_cast<TIDesignForm *>(o))
            return doc;
    return nullptr;
}

// The font is a child of the control, and through this parent link TFont::size reaches the
// document.
FormControl::FormControl(QObject *parent) : FormElement(parent), m_font(new TFont(this)) {}

// Climbs while ParentFont is set and stops at the first control with its own font. If the chain
// ends at a parent that is no FormControl, the topmost control reached supplies the font, so the
// result is never taken from outside the controls.
const TFont *FormControl::effectiveFont() const
{
    const FormControl *c = this;
    while (c->ParentFont) {
        const FormControl *up = qobject_cast<const FormControl *>(c->parent());
        if (!up)
            break;
        c = up;
    }
    return c->font();
}

mrl::data::DataSet *TDataSource::rows() const
{
    // Rows bound directly win over the DataSet reference.
    if (m_rows)
        return m_rows;
    if (auto *set = qobject_cast<FormDataSet *>(DataSet.data()))
        return set->rows();
    return nullptr;
}

void FormDataSet::openRows()
{
    mrl::db::ResultTable table;
    try {
        table = readRows();
    } catch (const InternalError &) {
        throw;
    } catch (const Error &e) {
        throw Error(QStringLiteral("Элемент \"%1\": %2").arg(objectName(), e.message()));
    }
    // column types from the first value that is not null
    QList<mrl::data::ColumnInfo> columns;
    for (int c = 0; c < table.fields.size(); ++c) {
        // String stays for a column with no rows or only nulls, and for value types not listed
        // below. A row shorter than the field list counts as null here.
        mrl::data::FieldType type = mrl::data::FieldType::String;
        for (const QVariantList &row : table.rows) {
            const QVariant &v = row.value(c);
            if (v.isNull())
                continue;
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                type = mrl::data::FieldType::Int64;
                break;
            case QMetaType::Double:
                type = mrl::data::FieldType::Float;
                break;
            case QMetaType::QDate:
                type = mrl::data::FieldType::Date;
                break;
            case QMetaType::QDateTime:
                type = mrl::data::FieldType::DateTime;
                break;
            default:
                break;
            }
            // Ends the scan of rows, not just the switch: for null, 5, 2.5 the column becomes
            // Int64 from the 5.
            break;
        }
        columns.append({table.fields[c], type, type == mrl::data::FieldType::String ? 4000 : 0});
    }
    auto provider = std::make_shared<mrl::data::MemoryProvider>(columns);
    for (const QVariantList &row : table.rows)
        provider->addRow(row);
    m_own = std::make_unique<mrl::data::DataSet>();
    m_own->setProvider(provider);
    m_own->setReadOnly(true);
    m_own->open();
    // the data set's own fields say how their values show
    for (FormElement *e : elements())
        if (auto *field = qobject_cast<TField *>(e); field && !field->DisplayFormat.isEmpty())
            if (mrl::data::Field *f = m_own->findField(field->FieldName))
                f->setDisplayFormat(field->DisplayFormat);
    // Comes last, so the rows are bound once the set is open and its display formats are in place.
    bindRows(m_own.get());
}

mrl::db::ResultTable TTable::readRows() const { return mrl::db::ReportData::openTable(DatabaseName, TableName); }

mrl::db::ResultTable TQuery::readRows() const
{
    // Only names found in the SQL text are passed on; other entries of ParamValues are left out.
    // TStoredProc passes them all.
    mrl::db::Params params;
    for (const QString &name : paramNames())
        params.insert(name, ParamValues.value(name));
    return mrl::db::ReportData::openQuery(DatabaseName, m_sql->Strings.join(u'\n'), params);
}

mrl::db::ResultTable TStoredProc::readRows() const
{
    return mrl::db::ReportData::openProcedure(DatabaseName, StoredProcName, ParamValues);
}

TQuery::TQuery(QObject *parent) : FormDataSet(parent), m_sql(new TStrings(this)) {}

QStringList TQuery::paramNames() const
{
    // Markers outside quoted literals; "::" is a cast, not a marker.
    QStringList names;
    const QString sqlText = m_sql->Strings.join(QLatin1Char('\n'));
    bool quoted = false;
    for (qsizetype i = 0; i < sqlText.size(); ++i) {
        const QChar c = sqlText[i];
        if (c == u'\'') {
            // A doubled quote inside a literal flips this twice, so the scan is still inside the
            // literal after it.
            quoted = !quoted;
            continue;
        }
        if (quoted || c != u':')
            continue;
        if (i + 1 < sqlText.size() && sqlText[i + 1] == u':') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sqlText.size() && (sqlText[j].isLetterOrNumber() || sqlText[j] == u'_'))
            ++j;
        if (j > i + 1) {
            const QString name = sqlText.mid(i + 1, j - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
        // The loop's own step then lands on the character right after the name, so a quote or
        // colon standing there is still seen. In "x::int=:id" the pair is skipped and only "id" is
        // returned.
        i = j - 1;
    }
    return names;
}

TQuickReport::TQuickReport(QObject *parent) : FormControl(parent), m_pageFrame(new TQRFrame(this)) {}

TQRScripter::TQRScripter(QObject *parent) : TQuickReport(parent), m_lines(new TStrings(this)) {}

TQRBand::TQRBand(QObject *parent) : FormControl(parent), m_frame(new TQRFrame(this)) {}

TQRShape::TQRShape(QObject *parent) : FormControl(parent), m_pen(new TPen(this)), m_brush(new TBrush(this)) {}

mrl::print::PrintEvent FormProgElement::printEvent() const
{
    // The index is cast straight to PrintEvent, so the order here must match that enum. Case is
    // ignored, and an unknown or empty name counts as BeforePrint.
    static const char *const names[] = {"peBeforeReport", "peBeforeBand", "peBeforePrint", "peAfterBand"};
    for (int i = 0; i < 4; ++i)
        if (PrintEvent.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return mrl::print::PrintEvent(i);
    return mrl::print::PrintEvent::BeforePrint;
}

TProgMemo::TProgMemo(QObject *parent) : FormProgElement(parent), m_lines(new TStrings(this)) {}

TImage::TImage(QObject *parent) : FormControl(parent), m_picture(new TPicture(this)) {}

QImage TImage::image() const
{
    // The stored picture: its class name as a short string, then the data
    // of that graphic class.
    const QByteArray &data = m_picture->Data;
    if (data.isEmpty())
        return {};
    // Read as unsigned so that a length above 127 does not turn negative. For "TBitmap" the byte
    // is 7 and the data starts at offset 8.
    const int n = std::uint8_t(data[0]);
    if (data.size() < 1 + n)
        return {};
    const QByteArray cls = data.mid(1, n);
    QByteArray body = data.mid(1 + n);
    if (cls.compare("TBitmap", Qt::CaseInsensitive) == 0) {
        // a 32-bit length in front of the BMP file
        if (body.size() >= 4 && !body.startsWith("BM"))
            body = body.mid(4);
        return QImage::fromData(body, "BMP");
    }
    if (cls.compare("TJPEGImage", Qt::CaseInsensitive) == 0) {
        if (body.size() >= 4 && !body.startsWith("\xFF\xD8"))
            body = body.mid(4);
        return QImage::fromData(body, "JPEG");
    }
    return {};
}

QColor FormColorOf(const QVariant &color, const QColor &fallback)
{
    // These are in red-green-blue order, unlike the numeric colours below, which keep red in the
    // lowest byte.
    static const std::pair<const char *, QRgb> names[] = {
        {"clBlack", 0x000000}, {"clWhite", 0xFFFFFF}, {"clRed", 0xFF0000},   {"clGreen", 0x008000},
        {"clBlue", 0x0000FF},  {"clGray", 0x808080},  {"clSilver", 0xC0C0C0}, {"clNavy", 0x000080},
        {"clMaroon", 0x800000}, {"clYellow", 0xFFFF00}, {"clAqua", 0x00FFFF}, {"clLime", 0x00FF00},
    };
    if (!color.isValid() || color.isNull())
        return fallback;
    if (color.metaType().id() == QMetaType::QString) {
        for (const auto &[name, rgb] : names)
            if (color.toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return QColor::fromRgb(rgb);
        return fallback; // a system colour: the default of the place
    }
    const qlonglong bgr = color.toLongLong();
    if (bgr < 0)
        return fallback;
    // 255 gives pure red and 16711680 (0xFF0000) pure blue; bits above the third byte are ignored.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse of the numeric branch of FormColorOf: red goes to the lowest byte, and alpha is not
// kept.
QVariant FormColorValue(const QColor &color)
{
    return qlonglong(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace mrl::print
