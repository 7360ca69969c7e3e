/*
 * Turns the statement text into a workbook through libxlsxwriter. WriteTemplateSource feeds the
 * lines one by one to a Writer, which carries the current sheet, font and pending page breaks from
 * statement to statement, so the order of lines matters. A line without "|" sets up the sheet; one
 * with it writes a cell or a merged range, in a format shared between cells of equal flags and
 * font. The book is built under a temporary name and replaces the target only after it closed
 * without error.
 */
#include "platform/office/TemplateSource.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <xlsxwriter.h>

#include <memory>
#include <vector>

namespace mrl::office {

namespace {

struct Ref {
    int row = -1, column = -1; // 0-based
};

// Reads capital letters as a base 26 number whose digits run from 1 to 26, then the row: "B10"
// gives row 9, column 1, and "AA1" gives 1 * 26 + 1 = 27, so column 26. Letters alone, digits
// alone, or a place beyond the 16384 columns and 1048576 rows of an xlsx sheet are refused.
bool parseRef(const QString &text, Ref &ref)
{
    qsizetype i = 0;
    int c = 0, r = 0;
    while (i < text.size() && text[i] >= u'A' && text[i] <= u'Z')
        c = c * 26 + (text[i++].unicode() - u'A' + 1);
    if (i == 0 || i == text.size() || c > 16384)
        return false;
    const QString digits = text.mid(i);
    bool ok = false;
    r = digits.toInt(&ok);
    if (!ok || r < 1 || r > 1048576)
        return false;
    ref = {r - 1, c - 1};
    return true;
}

// "A:S" or "C" as 0-based columns; "1:40" or "7" as 0-based rows.
bool parseSpan(const QString &text, bool columns, int &first, int &last)
{
    const QStringList parts = text.split(u':');
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    int values[2] = {0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        Ref ref;
        bool ok = false;
        if (columns) {
            // A column is completed to a whole reference: "S" is parsed as "S1" and yields 18.
            ok = parseRef(parts[i] + QStringLiteral("1"), ref);
            values[i] = ref.column;
        } else {
            values[i] = parts[i].toInt(&ok) - 1;
            ok = ok && values[i] >= 0;
        }
        if (!ok)
            return false;
    }
    first = values[0];
    // A single part is a span of one: "7" gives 6 and 6, "1:40" gives 0 and 39. A reversed span
    // such as "40:1" is refused below.
    last = parts.size() == 2 ? values[1] : values[0];
    return last >= first;
}

struct Writer {
    QString path;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 8;
    QHash<QString, lxw_format *> formats;
    std::vector<lxw_row_t> breaks;
    std::vector<std::unique_ptr<std::vector<lxw_row_t>>> keptBreaks; // alive until the book is closed
    int line = 0;
    int sheets = 0;

    [[noreturn]] void fault(const QString &why) const
    {
        throw Error(QStringLiteral("Описание шаблона \"%1\", строка %2: %3").arg(path).arg(line).arg(why));
    }

    // Hands the collected breaks to the sheet in one call, with the 0 that ends the list for the
    // library. It has to run while sheet is still the one they were read for, hence the calls in
    // newSheet() before the switch and after the last line.
    void flushBreaks()
    {
        if (!sheet || breaks.empty())
            return;
        auto kept = std::make_unique<std::vector<lxw_row_t>>(breaks);
        kept->push_back(0);
        worksheet_set_h_pagebreaks(sheet, kept->data());
        keptBreaks.push_back(std::move(kept));
        breaks.clear();
    }

    void newSheet(const QString &name)
    {
        // Named sheets count as well, so an unnamed sheet following one named sheet is called
        // "Лист2".
        if (!name.isEmpty())
            ++sheets;
        flushBreaks();
        const QByteArray utf8 = (name.isEmpty() ? QStringLiteral("Лист%1").arg(++sheets) : name).toUtf8();
        sheet = workbook_add_worksheet(book, utf8.constData());
        if (!sheet)
            fault(QStringLiteral("лист \"%1\" нельзя добавить").arg(name));
        worksheet_set_paper(sheet, 9); // A4
        worksheet_set_margins(sheet, 0.4, 0.4, 0.4, 0.4);
    }

    lxw_format *format(const QStringList &flags)
    {
        // The key keeps the flags in their written order, so "b c" and "c b" make two equal
        // formats. Font and size belong to it because a font statement changes what the same flags
        // produce.
        const QString key = flags.join(u' ') + u'|' + fontName + u'|' + QString::number(fontSize);
        if (lxw_format *f = formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, fontName.toUtf8().constData());
        format_set_font_size(f, fontSize);
        // The defaults come first so that flags can replace them: "top" overrides the vertical
        // centring, "size=" the font size for this format alone. "num" passes without effect here,
        // as statement() acts on it.
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        for (const QString &flag : flags) {
            if (flag == QLatin1String("b"))
                format_set_bold(f);
            else if (flag == QLatin1String("i"))
                format_set_italic(f);
            else if (flag == QLatin1String("c"))
                format_set_align(f, LXW_ALIGN_CENTER);
            else if (flag == QLatin1String("r"))
                format_set_align(f, LXW_ALIGN_RIGHT);
            else if (flag == QLatin1String("wrap"))
                format_set_text_wrap(f);
            else if (flag == QLatin1String("box"))
                format_set_border(f, LXW_BORDER_THIN);
            else if (flag == QLatin1String("under"))
                format_set_bottom(f, LXW_BORDER_THIN);
            else if (flag == QLatin1String("top"))
                format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            else if (flag.startsWith(QLatin1String("size=")))
                format_set_font_size(f, flag.mid(5).toDouble());
            else if (flag != QLatin1String("num"))
                fault(QStringLiteral("неизвестный признак \"%1\"").arg(flag));
        }
        formats.insert(key, f);
        return f;
    }

    void statement(const QString &raw)
    {
        const QString text = raw.trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            return;
        // Only the first bar separates, so the text may contain further ones.
        const qsizetype bar = text.indexOf(u'|');
        const QStringList words = (bar < 0 ? text : text.left(bar)).split(u' ', Qt::SkipEmptyParts);
        const QString &head = words.first();
        if (bar < 0) {
            if (head == QLatin1String("sheet")) {
                newSheet(words.mid(1).join(u' '));
                return;
            }
            // The sheet statement is handled above so that it can name the first sheet; anything
            // else that comes first opens the default one.
            if (!sheet)
                newSheet(QString());
            if (head == QLatin1String("font") && words.size() == 3) {
                fontName = words[1];
                fontSize = words[2].toDouble();
            } else if (head == QLatin1String("width") && words.size() == 3) {
                int a = 0, b = 0;
                if (!parseSpan(words[1], true, a, b))
                    fault(QStringLiteral("столбцы \"%1\"").arg(words[1]));
                worksheet_set_column(sheet, lxw_col_t(a), lxw_col_t(b), words[2].toDouble(), nullptr);
            } else if (head == QLatin1String("height") && words.size() == 3) {
                int a = 0, b = 0;
                if (!parseSpan(words[1], false, a, b))
                    fault(QStringLiteral("строки \"%1\"").arg(words[1]));
                for (int r = a; r <= b; ++r)
                    worksheet_set_row(sheet, lxw_row_t(r), words[2].toDouble(), nullptr);
            } else if (head == QLatin1String("break") && words.size() == 2) {
                bool ok = false;
                const int row = words[1].toInt(&ok);
                if (!ok || row < 2)
                    fault(QStringLiteral("разрыв \"%1\"").arg(words[1]));
                // The library counts the rows above the break: "break 41" is stored as 40, between
                // rows 40 and 41. Row 1 would give 0, which ends the list, hence the lower limit
                // of 2.
                breaks.push_back(lxw_row_t(row - 1));
            } else if (head == QLatin1String("landscape")) {
                worksheet_set_landscape(sheet);
            } else if (head == QLatin1String("fitwidth")) {
                // One page wide, and 0 for as many pages down as the rows need.
                worksheet_fit_to_pages(sheet, 1, 0);
            } else if (head == QLatin1String("scale") && words.size() == 2) {
                const int scale = words[1].toInt();
                if (scale < 10 || scale > 400)
                    fault(QStringLiteral("масштаб \"%1\"").arg(words[1]));
                worksheet_set_print_scale(sheet, uint16_t(scale));
            } else {
                fault(QStringLiteral("непонятная строка"));
            }
            return;
        }
        if (!sheet)
            newSheet(QString());
        const QStringList span = head.split(u':');
        Ref a, b;
        if (span.size() > 2 || !parseRef(span.first(), a) || (span.size() == 2 && !parseRef(span.last(), b)))
            fault(QStringLiteral("ячейка \"%1\"").arg(head));
        const QStringList flags = words.mid(1);
        lxw_format *f = format(flags);
        const QString value = text.mid(bar + 1).trimmed();
        const QByteArray utf8 = value.toUtf8();
        if (span.size() == 2) {
            if (b.row < a.row || b.column < a.column)
                fault(QStringLiteral("диапазон \"%1\"").arg(head));
            // Merging gives the format to the whole range, which borders need, and leaves the top
            // left cell empty; the value is then written over that cell by the same code that
            // serves single cells.
            worksheet_merge_range(sheet, lxw_row_t(a.row), lxw_col_t(a.column), lxw_row_t(b.row), lxw_col_t(b.column),
                                  "", f);
        }
        lxw_error e = LXW_NO_ERROR;
        // The order decides: an empty value still keeps the cell's format, and a leading "=" makes
        // a formula even under num.
        if (value.isEmpty()) {
            e = worksheet_write_blank(sheet, lxw_row_t(a.row), lxw_col_t(a.column), f);
        } else if (value.startsWith(u'=')) {
            e = worksheet_write_formula(sheet, lxw_row_t(a.row), lxw_col_t(a.column), utf8.constData(), f);
        } else if (flags.contains(QStringLiteral("num"))) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok)
                fault(QStringLiteral("не число \"%1\"").arg(value));
            e = worksheet_write_number(sheet, lxw_row_t(a.row), lxw_col_t(a.column), number, f);
        } else {
            e = worksheet_write_string(sheet, lxw_row_t(a.row), lxw_col_t(a.column), utf8.constData(), f);
        }
        if (e != LXW_NO_ERROR)
            fault(QString::fromUtf8(lxw_strerror(e)));
    }
};

} // namespace

void WriteTemplateSource(const QString &source, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temp = path + QStringLiteral(".part");
    Writer w;
    w.path = QFileInfo(path).fileName();
    w.book = workbook_new(QFile::encodeName(temp).constData());
    if (!w.book)
        throw Error(QStringLiteral("Не удалось создать книгу \"%1\"").arg(path));
    try {
        for (const QString &line : source.split(u'\n')) {
            ++w.line;
            w.statement(line);
        }
        // A source of nothing but blank lines and comments still gives one sheet, which a workbook
        // must have.
        if (!w.sheet)
            w.newSheet(QString());
        w.flushBreaks();
    } catch (...) {
        // Closing is what frees the book, and it writes the unfinished file too, so the removal
        // has to follow it.
        workbook_close(w.book);
        QFile::remove(temp);
        throw;
    }
    const lxw_error e = workbook_close(w.book);
    if (e != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw Error(QStringLiteral("Не удалось записать книгу \"%1\": %2").arg(path, QString::fromUtf8(lxw_strerror(e))));
    }
    // QFile::rename() does not replace an existing file, so the old book is removed first; by now
    // the new one is complete under its temporary name.
    QFile::remove(path);
    if (!QFile::rename(temp, path))
        throw Error(QStringLiteral("Не удалось записать книгу \"%1\"").arg(path));
}

} // namespace mrl::office
