/*
 * Lays out two kinds of sheet by moving a single zero-based row counter down the page, with styles
 * created once per book and reused for each cell. The kit sheet repeats a block of captions, kit
 * row, component captions and component rows; the technology card prints its header lines and then
 * a block per component with its substitutes. Both functions only format what they are given, and
 * finish by setting column widths and closing the book.
 */
#include "tvrx_cs/goodscard/model/KitExport.h"

#include "platform/base/Errors.h"
#include "platform/office/XlsxBook.h"

namespace tvrx::card {

using mrl::office::CellStyle;
using mrl::office::XlsxBook;

void WriteKitsWorkbook(const QString &path, const QString &title, const QList<TKitExportKit> &kits, bool withTotals)
{
    // Checked before the book is constructed, so an empty list does not start a workbook.
    if (kits.isEmpty())
        throw mrl::Error(QStringLiteral("Печатать нечего!"));
    XlsxBook book(path, true);
    book.setTitle(title);
    const int bold = book.style({.bold = true});
    const int kitStyle = book.style({.bold = true, .border = true, .grey = true});
    const int cell = book.style({.border = true});
    const int caption = book.style({.bold = true, .border = true});
    int row = 0;
    book.writeText(row++, 0, title, bold);
    const char *kitCaptions[] = {"Наименование комплекта", "Осталось", "Цена Нал", "Цена б/нал", "Колч.товар"};
    const char *rowCaptions[] = {"Имя товара", "Артикул", "Количество", "Мин.цена Нал", "Мин.цена Б/н",
                                 "Количество на складах", "N склада"};
    for (const TKitExportKit &kit : kits) {
        // In this function row stands on the last row written, so each step moves first and writes
        // after. The title is in row 0, the first kit's captions in row 2, its values in 3, the
        // component captions in 4 and the components from 5.
        ++row;
        // Without totals only the name caption is written, matching the single kit cell below.
        const int kitColumns = withTotals ? 5 : 1;
        for (int c = 0; c < kitColumns; ++c)
            book.writeText(row, c, kitCaptions[c], caption);
        ++row;
        book.writeText(row, 0, kit.name, kitStyle);
        if (withTotals) {
            book.writeNumber(row, 1, kit.totals.count, kitStyle);
            book.writeNumber(row, 2, kit.totals.cash, kitStyle);
            book.writeNumber(row, 3, kit.totals.cashless, kitStyle);
            book.writeNumber(row, 4, kit.totals.quantity, kitStyle);
        }
        ++row;
        for (int c = 0; c < 7; ++c)
            book.writeText(row, c, rowCaptions[c], caption);
        // Name and warehouse are printed here, so the rows should come from TKitBook::contents;
        // kitComponents leaves both unset.
        for (const TKitComponent &r : kit.rows) {
            ++row;
            book.writeText(row, 0, r.name, cell);
            book.writeText(row, 1, r.article, cell);
            book.writeNumber(row, 2, r.qty, cell);
            book.writeNumber(row, 3, r.cash, cell);
            book.writeNumber(row, 4, r.cashless, cell);
            // A null stock means the balance is hidden or unknown; a bordered blank keeps it
            // distinct from a real zero.
            if (r.stock.isNull())
                book.writeBlank(row, 5, cell);
            else
                book.writeNumber(row, 5, r.stock.toDouble(), cell);
            book.writeNumber(row, 6, r.warehouse, cell);
        }
        // Leaves one empty row between kits: with a single component in row 5, the next captions
        // land in row 7.
        ++row;
    }
    book.setColumnWidth(0, 40);
    book.setColumnWidth(1, 14);
    book.close();
}

void WriteTechnoCardWorkbook(const QString &path, const QString &title, const TTechnoExport &card)
{
    XlsxBook book(path, true);
    book.setTitle(title);
    const int bold = book.style({.bold = true});
    const int grey = book.style({.bold = true, .border = true, .grey = true});
    const int cell = book.style({.border = true});
    int row = 0;
    book.writeText(row++, 0, title, bold);
    for (const QString &line : card.header)
        book.writeText(row++, 0, line);
    ++row;
    // Here row is the next free row, unlike in the kit sheet. With two header lines the first
    // captions are in row 4, the component in 5 and its substitutes from 6.
    for (const auto &[component, substitutes] : card.components) {
        const char *captions[] = {"Наименование", "Артикул", "Кол-во", "На складе", "Всего, руб."};
        for (int c = 0; c < 5; ++c)
            book.writeText(row, c, captions[c], bold);
        ++row;
        book.writeText(row, 0, component.name, grey);
        book.writeText(row, 1, component.article, grey);
        book.writeNumber(row, 2, component.qty, grey);
        book.writeNumber(row, 3, component.stock, grey);
        book.writeNumber(row, 4, component.total, grey);
        ++row;
        // Columns 2 and 3 stay unwritten, since TTechnoCard::substitutes fills only the article,
        // name and total.
        for (const TTechnoRow &s : substitutes) {
            book.writeText(row, 0, s.name, cell);
            book.writeText(row, 1, s.article, cell);
            book.writeNumber(row, 4, s.total, cell);
            ++row;
        }
        ++row;
    }
    book.setColumnWidth(0, 40);
    book.close();
}

} // namespace tvrx::card
