/*
 * Turns a bar code's text into page items: filled rectangles for the bars and text items for the
 * readable line. A type name picks a table row, which gives the libzint symbology and the rules
 * for the text. layItems checks the text, lets libzint encode it into a vector picture, converts
 * that to modules, redraws wide elements where the type asks for it and places everything with one
 * quarter-turn transform. A text that is refused raises mrl::Error before the item list is
 * touched. TQRDBBarCode takes its text from a data field and remembers the last one.
 */
#include "plugins/barplug/BarCode.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QFontMetricsF>
#include <QTransform>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace barplug {

namespace pr = mrl::print;

namespace {

// The kit's types and the libzint symbology each is drawn with; the digits
// an EAN or UPC type takes (0: any); two-width symbologies have their wide
// elements drawn at Ratio; the check character an option_2 of 1 adds.
struct BarplugType {
    const char *typ;
    int symbology;
    int minDigits, maxDigits;
    bool twoWidth;
    bool optionalCheck;
};

// Several types share BARCODE_EANX, where libzint picks the variant by the number of digits. The
// digit limits are therefore what keeps bcCodeEAN8 from coming out as an EAN-13.
const BarplugType BarplugTypes[] = {
    {"bcCode_2_5_interleaved", BARCODE_C25INTER, 0, 0, true, true},
    {"bcCode_2_5_industrial", BARCODE_C25IND, 0, 0, true, true},
    {"bcCode_2_5_matrix", BARCODE_C25STANDARD, 0, 0, true, true},
    {"bcCode39", BARCODE_CODE39, 0, 0, true, true},
    {"bcCode39Extended", BARCODE_EXCODE39, 0, 0, true, true},
    {"bcCode128A", BARCODE_CODE128, 0, 0, false, false},
    {"bcCode128B", BARCODE_CODE128B, 0, 0, false, false},
    {"bcCode128C", BARCODE_CODE128, 0, 0, false, false},
    {"bcCode93", BARCODE_CODE93, 0, 0, false, false},
    {"bcCode93Extended", BARCODE_CODE93, 0, 0, false, false},
    {"bcCodeMSI", BARCODE_MSI_PLESSEY, 0, 0, false, true},
    {"bcCodePostNet", BARCODE_POSTNET, 0, 0, false, false},
    {"bcCodeCodabar", BARCODE_CODABAR, 0, 0, true, true},
    {"bcCodeEAN8", BARCODE_EANX, 7, 8, false, false},
    {"bcCodeEAN13", BARCODE_EANX, 12, 13, false, false},
    {"bcCodeUPC_A", BARCODE_UPCA, 11, 12, false, false},
    {"bcCodeUPC_E0", BARCODE_UPCE, 6, 8, false, false},
    {"bcCodeUPC_E1", BARCODE_UPCE, 6, 8, false, false},
    {"bcCodeUPC_Supp2", BARCODE_EANX, 2, 2, false, false},
    {"bcCodeUPC_Supp5", BARCODE_EANX, 5, 5, false, false},
    {"bcCodeEAN128A", BARCODE_GS1_128, 0, 0, false, false},
    {"bcCodeEAN128B", BARCODE_GS1_128, 0, 0, false, false},
    {"bcCodeEAN128C", BARCODE_GS1_128, 0, 0, false, false},
};

// Ignores case and returns a pointer into the static table, or nullptr for an unknown name.
const BarplugType *barplugType(const QString &typ)
{
    for (const BarplugType &t : BarplugTypes)
        if (typ.compare(QLatin1String(t.typ), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Lets unique_ptr release the symbol together with its vector picture, also when a refusal throws
// halfway.
struct BarplugSymbolFree {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// One bar or one text in the bar code's own frame: x along the code in
// modules, y down in the symbol's units.
struct BarplugBar {
    double x, y, width, height;
};

// Wide elements (bars and the spaces between them) of a two-width
// symbology redrawn at Ratio narrow modules; x positions follow.
double barplugApplyRatio(std::vector<BarplugBar> &bars, double totalWidth, double ratio)
{
    // The walk below measures each gap from the end of the bar before, so the bars have to be in
    // order along the code.
    std::sort(bars.begin(), bars.end(), [](const BarplugBar &a, const BarplugBar &b) { return a.x < b.x; });
    // Widths are in modules, so anything above 1.5 is a wide element. At ratio 3, bars 1 and 2
    // wide with a gap of 1 between them become 1 and 3 wide, and the second still starts at 2.
    const auto scaled = [ratio](double modules) { return modules > 1.5 ? ratio : std::max(modules, 0.0); };
    // One is the end of the last bar in the old positions, the other in the new ones. They drift
    // apart as elements are widened.
    double from = 0, to = 0;
    for (BarplugBar &b : bars) {
        const double gap = std::round(b.x - from);
        to += gap <= 0 ? 0 : (gap > 1.5 && gap < 4 ? scaled(gap) : gap); // quiet zones stay as they are
        from = b.x + b.width;
        b.x = to;
        b.width = scaled(std::round(b.width));
        to += b.width;
    }
    // The blank after the last bar is carried over unchanged, so the result is the new length of
    // the whole symbol.
    return to + std::max(0.0, totalWidth - from);
}

} // namespace

// Gives 0 for a name that is not in the table.
int BarSymbology(const QString &typ)
{
    const BarplugType *t = barplugType(typ);
    return t ? t->symbology : 0;
}

void TQRCustomBarCode::layItems(QList<pr::PageItem> &items, const QRectF &rect, qreal pixel)
{
    const QString text = codedText();
    // Always throws, so the code after a call may rely on the condition it checked, such as type
    // not being null.
    const auto refuse = [&](const QString &why) {
        throw mrl::Error(QStringLiteral("Штрих-код \"%1\": текст \"%2\" нельзя закодировать: %3")
                             .arg(objectName(), text, why));
    };
    const BarplugType *type = barplugType(Typ);
    if (!type)
        refuse(QStringLiteral("неизвестный тип штрих-кода %1").arg(Typ));
    if (type->maxDigits) {
        bool digits = !text.isEmpty();
        // isDigit() also accepts the digits of other scripts, hence the second test for plain
        // ASCII.
        for (QChar c : text)
            digits = digits && c.isDigit() && c.unicode() < 128;
        if (!digits || text.size() < type->minDigits || text.size() > type->maxDigits)
            refuse(type->minDigits == type->maxDigits
                       ? QStringLiteral("нужно %1 цифр").arg(type->minDigits)
                       : QStringLiteral("нужно %1 или %2 цифр").arg(type->minDigits).arg(type->maxDigits));
    }
    std::unique_ptr<zint_symbol, BarplugSymbolFree> symbol(ZBarcode_Create());
    symbol->symbology = type->symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = ShowText ? 1 : 0;
    // The Checksum setting has no effect on types whose table row does not offer an optional check
    // character.
    if (Checksum && type->optionalCheck)
        symbol->option_2 = 1;
    const QByteArray data = text.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    // Results below ZINT_ERROR are warnings, and the symbol is drawn all the same.
    if (result >= ZINT_ERROR || !symbol->vector)
        refuse(QString::fromLatin1(symbol->errtxt));

    // Belongs to the symbol, which must therefore live until the texts have been read at the end.
    const zint_vector &v = *symbol->vector;
    std::vector<BarplugBar> bars;
    double narrow = 0;
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next) {
        bars.push_back({r->x, r->y, r->width, r->height});
        // The narrowest bar is taken as one module. If it is 2 units wide, a bar at 10 with a
        // width of 4 becomes one at 5 with a width of 2.
        narrow = narrow == 0 ? r->width : std::min<double>(narrow, r->width);
    }
    if (bars.empty() || narrow <= 0)
        refuse(QStringLiteral("нет штрихов"));
    // the symbol's units as modules along the code
    for (BarplugBar &b : bars)
        b.x /= narrow, b.width /= narrow;
    double total = v.width / narrow;
    const double before = total;
    if (type->twoWidth && Ratio > 1)
        total = barplugApplyRatio(bars, total, Ratio);

    // a quarter turn at a time
    const int quarter = ((int(std::lround(Angle / 90.0)) % 4) + 4) % 4;
    const bool across = quarter % 2 == 1;
    const qreal module = std::max(1, Modul) * pixel;
    // The length follows from the module width alone, while across the code the symbol is
    // stretched to fill the rectangle. 95 modules of 2 pixels are 190 pixels long.
    const qreal length = total * module;
    const qreal height = across ? rect.width() : rect.height();
    const qreal sy = v.height > 0 ? height / v.height : 1;
    QTransform place;
    place.translate(rect.left(), rect.top());
    // Each shift brings the turned code back to the rectangle's corner. In case 1 a point x, y
    // lands at y, length - x, so the code runs upwards; in case 3 it runs downwards.
    switch (quarter) {
    case 1:
        place.translate(0, length).rotate(-90);
        break;
    case 2:
        place.translate(length, height).rotate(180);
        break;
    case 3:
        place.translate(height, 0).rotate(90);
        break;
    default:
        break;
    }

    const QColor ink = pr::FormColorOf(ColorBar, Qt::black);
    if (Color.isValid() && !Transparent) {
        pr::PageItem ground;
        ground.kind = pr::PageItem::Rect;
        ground.rect = rect;
        ground.fill = pr::FormColorOf(Color, Qt::white);
        ground.penWidth = 0;
        items.append(ground);
    }
    for (const BarplugBar &b : bars) {
        pr::PageItem bar;
        bar.kind = pr::PageItem::Rect;
        // Under quarter turns a rectangle stays upright, so mapRect() gives the exact bar and not
        // just its bounds.
        bar.rect = place.mapRect(QRectF(b.x * module, b.y * sy, b.width * module, b.height * sy));
        bar.fill = ink;
        bar.penWidth = 0;
        items.append(bar);
    }
    for (const zint_vector_string *s = v.strings; s; s = s->next) {
        pr::PageItem label;
        label.kind = pr::PageItem::Text;
        label.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        label.font.setPixelSize(std::max(1, int(std::lround(s->fsize * sy))));
        label.color = ink;
        const QFontMetricsF fm(label.font);
        const qreal w = std::max<qreal>(fm.horizontalAdvance(label.text), s->width * module / narrow);
        // Moves the text along with the widened bars in proportion: if 100 modules have become
        // 120, a text at 50 goes to 60.
        const qreal x = s->x / narrow * (total / before) * module;
        const qreal baseline = s->y * sy;
        QRectF box(0, baseline - fm.ascent(), w, fm.height());
        // libzint's alignment says which part of the text stands at x: 1 its left edge, 2 its
        // right edge, otherwise its middle.
        if (s->halign == 1)
            box.moveLeft(x);
        else if (s->halign == 2)
            box.moveRight(x);
        else
            box.moveLeft(x - w / 2);
        label.flags = Qt::AlignHCenter | Qt::AlignTop;
        // the box keeps its size and turns about its centre
        label.rect = QRectF(QPointF(0, 0), box.size());
        label.rect.moveCenter(place.map(box.center()));
        label.rotation = quarter * 90;
        items.append(label);
    }
}

QString TQRDBBarCode::codedText()
{
    auto *source = qobject_cast<pr::TDataSource *>(DataSource.data());
    mrl::data::DataSet *rows = source ? source->rows() : nullptr;
    // The field is looked up only in an active set with rows; a missing source, an empty set and
    // an unknown field all end as nullptr.
    const mrl::data::Field *field = rows && rows->isActive() && !rows->isEmpty() ? rows->findField(DataField) : nullptr;
    if (!field)
        return m_last; // the last text drawn stays
    const QVariant value = field->value();
    // A null value, unlike a missing field, clears the remembered text.
    if (value.isNull()) {
        m_last.clear();
    } else if (mrl::data::isNumericType(field->type())) {
        // the digits, never the display's thousands separator
        const double d = value.toDouble();
        // Whole numbers below 1e18 fit qint64 and print without an exponent, so 4600000000000
        // keeps all its digits. Others get up to 15 significant digits, 2.5 giving "2.5".
        m_last = d == std::floor(d) && std::fabs(d) < 1e18 ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    } else {
        m_last = field->displayText();
    }
    return m_last;
}

} // namespace barplug
