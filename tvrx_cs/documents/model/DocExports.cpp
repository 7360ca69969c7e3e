/*
 * Turns the document open on an entry page into exported text, and names the file for it.
 * BuildDocInfoText makes the header lines from the page's controls and from the parameters the
 * save would send. walkExportLines fills a print document from the form and hands its goods lines
 * cell by cell to callbacks. The spreadsheet and tab-text exports share both, so they carry the
 * same header and columns and differ only in how they write them. TextExportPath builds the text
 * export's path separately; neither export calls it.
 */
#include "tvrx_cs/documents/model/DocExports.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/office/TabText.h"
#include "platform/office/XlsxBook.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>

namespace tvrx {

namespace {

// One label printed twice, once with the supplier's column and once with the recipient's, so the
// two blocks keep the same order of requisites.
struct RequisiteLabel {
    const char *label;
    const char *supplier; // the own firm of an outgoing document: the paid side
    const char *recipient;
};
// The column names follow no single pattern (C_TEL1_POR beside L_TEL1_PLA), so each pair is
// spelled out. A name the header parameters lack gives a label with an empty value, not an error.
const RequisiteLabel kRequisiteLabels[] = {
    {"Адрес: ", "C_ADRESS_P", "L_ADRESS_P"}, {"Банк: ", "C_BANK_POR", "L_BANK_POR"},
    {"Город: ", "C_TOWN_POR", "L_TOWN_POR"}, {"Код: ", "C_COD_POR", "L_COD_POR"},
    {"Расч.счет: ", "C_CR1_POR", "L_DEB_POR"}, {"Корр.счет: ", "C_CR2_POR", "L_DEB2_POR"},
    {"Телефон1: ", "C_TEL1_POR", "L_TEL1_PLA"}, {"Телефон2: ", "C_TEL2_POR", "L_TEL2_PLA"},
    {"Факс: ", "C_FAX_POR", "L_FAX_PLAT"}, {"ИНН: ", "C_INN_POR", "L_INN_POR"},
    {"ОКОНХ: ", "C_OKONH", "L_OKONH"}, {"ОКПО: ", "C_OKPO_POR", "L_OKPO_POR"},
    {"КПП: ", "C_KPP", "L_KPP"},
};

// Any page other than the three named gets the assembly title.
const char *exportTitleOf(int page)
{
    switch (page) {
    case PageOutgoing:
        return "Расходная накладная N ";
    case PageBill:
        return "Счет N ";
    case PageIncoming:
        return "Приходная накладная N ";
    default:
        return "Накладная сборки N ";
    }
}

} // namespace

// A label is written even when its value is empty, so the lines before the note keep the same
// order on every page; only the note's length varies.
QStringList BuildDocInfoText(TDocEntryModel &entry, int page)
{
    const TPageHeader &h = entry.header(page);
    const TDocValues &v = entry.doc.values(page);
    // The requisites as the save sends them: the same names the saved document has.
    const mrl::db::Params p = DocumentHeaderParams(entry, page);
    // Columns are compared without regard to case, and the first match wins. A missing column
    // reads as an empty string.
    const auto r = [&p](const char *column) {
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return it.value().toString().trimmed();
        return QString();
    };
    using Combo = TGoodsDocument::ComboText;
    QStringList out;
    // The cut to 40 characters takes from the end, so the date is shortened before the number.
    out << (QString::fromUtf8(exportTitleOf(page)) + h.number.trimmed() + h.suffix.trimmed() + QStringLiteral(" от ") + h.date)
               .left(40);
    out << QStringLiteral("Кому: ") + h.recipient << QStringLiteral("От кого: ") + h.sender
        << QStringLiteral("Через: ") + h.throughWhom << QStringLiteral("Основание: ") + h.basis
        << QStringLiteral("Контр.срок: ") + h.controlTerm << QStringLiteral("Бух.счет: ") + h.account
        << QStringLiteral("Инф.: ") + h.info << QStringLiteral("Контракт: ") + entry.doc.comboText(page, Combo::Contract)
        << QStringLiteral("Откуда узнал: ") + entry.doc.comboText(page, Combo::WhereLearned)
        << QStringLiteral("Вид операции: ") + entry.doc.comboText(page, Combo::OperationKind)
        << QStringLiteral("Налог1: ") + v.Tax1Name << QStringLiteral("Налог2: ") + v.Tax2Name;
    // the panels right, middle, left; a line each, shown or not
    const QStringList panels = entry.statusPanels ? entry.statusPanels(page) : QStringList();
    // value(i) gives an empty string past the list's end, so three lines come out even without a
    // statusPanels callback.
    for (int i = 2; i >= 0; --i)
        out << panels.value(i);
    out << QStringLiteral("Счет-фактура N ") + h.byBill;
    out << QStringLiteral("Поставщик: ") + r("POLCH_POR");
    for (const RequisiteLabel &l : kRequisiteLabels)
        out << QString::fromUtf8(l.label) + r(l.supplier);
    out << QStringLiteral("Получатель: ") + r("PLATEL_POR");
    for (const RequisiteLabel &l : kRequisiteLabels)
        out << QString::fromUtf8(l.label) + r(l.recipient);
    out << QStringLiteral("Грузоотправитель: ") + r("G_OTPR_POR") << QStringLiteral("Грузополучатель: ") + r("G_POL_POR");
    out << QStringLiteral("Пл.-расч.док.N ") + v.PayDocNo + QStringLiteral(" от ") +
               (v.PayDocDate.isValid() ? v.PayDocDate.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    // The heading is written even for an empty note.
    out << QStringLiteral("Примечание");
    if (!h.note.isEmpty())
        out << h.note.split(QLatin1Char('\n'));
    return out;
}

namespace {

// The flag decides both how the value is read from the field and how each export writes it.
struct ExportColumn {
    const char *field, *caption;
    bool number;
};
// The lines as the print forms have them: the goods' names and units, prices without the taxes.
const ExportColumn kExportColumns[] = {
    {"NUM_PREDMT", "N", true},          {"NAME_PREDM", "Артикул", false},         {"NAME_ARTIC", "Наименование", false},
    {"EDIN_IZMER", "Ед.изм.", false},   {"KOLC_PREDM", "Количество", true},       {"CENA_PREDM", "Цена", true},
    {"SUM_PREDM", "Сумма без налогов", true}, {"NALOGMONEY", "Налоги", true}, {"SUM_ALL", "Сумма", true},
};

// Calls Cell(column, value, number) for each value of each printed line,
// Row before each line.
void walkExportLines(TDocEntryModel &entry, int page, mrl::db::Database db, const std::function<void()> &row,
                     const std::function<void(int, const QVariant &, bool)> &cell)
{
    // The printable document owns the data set walked below, so it has to stay alive until the
    // loop ends.
    const auto printable = FillPrintDocFromForm(entry, page, db);
    mrl::data::DataSet &lines = *printable->lines;
    for (lines.first(); !lines.eof(); lines.next()) {
        // The row callback runs before the line's cells; the spreadsheet moves down a row on it
        // and the text export writes out the line before.
        row();
        int c = 0;
        // Cells are numbered in the order of kExportColumns, the same order the captions are
        // written in, so a column added to the table appears under its own caption in both
        // exports.
        for (const ExportColumn &col : kExportColumns) {
            const mrl::data::Field &f = lines.fieldByName(QLatin1String(col.field));
            cell(c++, col.number ? QVariant(f.asFloat()) : QVariant(f.asString().trimmed()), col.number);
        }
    }
}

} // namespace

void ExportDocToXlsx(TDocEntryModel &entry, int page, mrl::db::Database db, const QString &path)
{
    // The header is built before the book is created, so an error in building it comes before any
    // output.
    const QStringList header = BuildDocInfoText(entry, page);
    mrl::office::XlsxBook book(path);
    const int bold = book.style({true});
    int row = 0;
    for (const QString &line : header)
        book.writeText(row++, 0, line);
    // Leaves one blank row between header and table: with 40 header lines in rows 0 to 39, the
    // captions go to row 41 and the first goods line to row 42, as the row callback steps down
    // before writing.
    ++row;
    int c = 0;
    for (const ExportColumn &col : kExportColumns)
        book.writeText(row, c++, QString::fromUtf8(col.caption), bold);
    walkExportLines(entry, page, db, [&row] { ++row; }, [&](int column, const QVariant &v, bool number) {
        if (number)
            book.writeNumber(row, column, v.toDouble());
        else
            book.writeText(row, column, v.toString());
    });
    // Column 2 is "Наименование", the goods' name; it must follow if kExportColumns is reordered.
    book.setColumnWidth(2, 40);
    book.close();
}

void ExportDocToTabText(TDocEntryModel &entry, int page, mrl::db::Database db, const QString &path)
{
    const QStringList header = BuildDocInfoText(entry, page);
    mrl::office::OemTextFile file(path, mrl::office::OemTextFile::Create);
    for (const QString &line : header)
        file.writeLine(line);
    QStringList fields;
    for (const ExportColumn &col : kExportColumns)
        fields << QString::fromUtf8(col.caption);
    file.writeFields(fields);
    fields.clear();
    // Writes the line collected so far. The first call finds nothing, since the captions were
    // already written and cleared, and the last line needs the extra call after the walk.
    const auto flush = [&] {
        if (!fields.isEmpty())
            file.writeFields(fields);
        fields.clear();
    };
    walkExportLines(entry, page, db, flush, [&fields](int, const QVariant &v, bool number) {
        // Up to 15 significant digits without padding zeros, with a decimal point: 12.5 stays
        // "12.5".
        fields << (number ? QString::number(v.toDouble(), 'g', 15) : v.toString());
    });
    flush();
    file.close();
}

QString TextExportPath(TDocEntryModel &entry, int page)
{
    const QString folder = entry.settings.windowText(QStringLiteral("Dir5F")).trimmed();
    if (folder.isEmpty())
        throw mrl::Error(QStringLiteral("Не задана папка выгрузки в текстовый файл (Dir5F)"));
    const TPageHeader &h = entry.header(page);
    static const char *const letters[] = {"R", "S", "P", "B"};
    // The mask keeps the index within the four letters. Number "12" with suffix "/05" on page 0
    // gives "12/05R", which the replacement below turns into "12_05R".
    QString name = h.number.trimmed() + h.suffix.trimmed() + QLatin1String(letters[page & 3]);
    // Nothing of the number's text may lead out of the folder.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("_"));
    // A leading dot is replaced as well. The folder is joined only afterwards, so its own
    // separators stay as they are.
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('_'));
    return QDir(folder).filePath(name + QStringLiteral(".txt"));
}

} // namespace tvrx
