/*
 * Reads goods lines from a dBASE table, a text file or a data set and puts them on the current
 * page. ImportFile and ImportDataSet first read the source whole and check it, so a bad source
 * stops before a line is touched; then an ImportScope switches options and totals for the run, and
 * importTable or importText goes row by row. Both place a line with placeLine, add the quantity to
 * what it holds, post it, and ask through goOnAfterFailure when a row fails. The settings of a run
 * travel in Run, while m_bad collects the dBASE rows not fully transferred, which saveBadRows can
 * write to a file afterwards.
 */
#include "tvrx_cs/documents/model/LineImport.h"

#include "tvrx_cs/catalogue/model/BarcodeExport.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/office/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

namespace tvrx {

using mrl::data::DataSet;
using mrl::office::DbfField;
using mrl::office::DbfType;

namespace {

// Positions run from 0 to 45, and the code below addresses them by number, so a column cannot be
// moved in kImportDefs without changing those numbers too.
constexpr int kImportColumns = 46;
constexpr int kNameColumn = 32; // positional sources only: the goods name

// The source column of each position, and the line field it is copied to
// (empty: not copied, or handled apart). The second name is the one a
// dBASE table can hold (ten characters), as the line export writes it.
struct ImportColumnDef {
    const char *source;
    const char *dbfName;
    const char *lineField;
    bool incomingOnly;
};
// Positions 0 to 7 and 45 have no line field because importTable handles them itself: article,
// quantity, prices, currency, warehouse, batch, expiry and line sum. Position 32 has no source
// name either, so it is found by place alone. A second name is given where the first is longer
// than ten characters.
constexpr ImportColumnDef kImportDefs[kImportColumns] = {
    {"NAME_PREDM", "", "", false},         {"KOLC_PREDM", "", "", false},
    {"CENA_PREDM", "", "", false},         {"CENA_VALUT", "", "", false},
    {"CODVALUT", "", "", false},           {"ID_SCLAD", "", "", false},
    {"PARTIA", "", "", false},             {"SROK_GODN", "", "", false},
    {"TREB_PREDM", "", "TREB_PREDM", false}, {"NACENKA", "", "Nacenka", false},
    {"NALOG1_PROC", "NALOG1_PC", "NALOG1_PROC", false}, {"NALOG2_PROC", "NALOG2_PC", "NALOG2_PROC", false},
    {"FASOVKA", "", "FASOVKA", false},     {"EDIN_IZMER", "", "EDIN_IZMER", false},
    {"NAL_PROD", "", "NAL_PROD", false},   {"CENA_ROZN", "", "CENA_ROZN", true},
    {"DOP2_ARTIC", "", "DOP2_ARTIC", false}, {"EDIN_RZM", "", "EDIN_RZM", false},
    {"DLINA_ARTIC", "DLINA_ART", "DLINA_ARTIC", false}, {"SHIRIN_ART", "", "SHIRIN_ART", false},
    {"VYSOTA_ART", "", "VYSOTA_ART", false}, {"VES_EDINIC", "", "VES_EDINIC", false},
    {"OKDP_ARTIC", "", "OKDP_ARTIC", false}, {"P1", "", "P1", false},
    {"P2", "", "P2", false},               {"PP1", "", "PP1", false},
    {"PP2", "", "PP2", false},             {"PP3", "", "PP3", false},
    {"PP4", "", "PP4", false},             {"PPRIM", "", "PPRIM", false},
    {"BALL5", "", "BALL5", false},         {"BUH_SCHET", "", "BUH_SCHET", false},
    {"", "", "", false},                   {"N_GTD", "", "N_GTD", false},
    {"BALLS1", "", "BALLS1", false},       {"BALLS2", "", "BALLS2", false},
    {"BALLS3", "", "BALLS3", false},       {"BALLS4", "", "BALLS4", false},
    {"DOP3_ARTIC", "", "DOP3_ARTIC", false}, {"S50P", "", "S50P", false},
    {"S75P", "", "S75P", false},           {"S100P", "", "S100P", false},
    {"OS_OTM", "", "OS_OTM", false},       {"UCH_CENA", "", "UCH_CENA", true},
    {"UCH_VALT", "", "UCH_VALT", true},    {"sum_no_tax", "", "", false},
};

// Brings an expiry to the "dd.MM.yyyy" text that TGoodsRef carries. A date or date-time value is
// formatted; a text is taken as it stands, trimmed, without a check that it is a date.
QString importExpiryText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return v.toString().trimmed();
}

// An empty text, or one in another form, gives an invalid date; placeLine compares that with the
// line's own expiry.
QDate importExpiryDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// A quantity of a text file: a decimal number with a point.
std::optional<double> textQuantity(const QString &text)
{
    bool ok = false;
    const double q = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(q) ? std::optional<double>(q) : std::nullopt;
}

// A quantity read from a file as a line may take it; mrl::Error naming it
// otherwise (the row fails, the user says whether to go on).
double lineQuantity(double q)
{
    // The checked value is returned rather than q itself, so the caller goes on with the number
    // the check passed.
    const mrl::db::CheckedNumber c = mrl::db::OutsideQuantity(q);
    if (!c)
        throw mrl::Error(QStringLiteral("количество «%1» %2").arg(QString::number(q, 'g', 15), c.why()));
    return c.value;
}

// The three options of new lines saved and switched for the import, and
// the totals switched off; all put back however the import ends.
class ImportScope {
public:
    // Show_Kolc is switched off in every import. Min_Part and DefKolc1 stay as they are when
    // keepStartQuantities is set, which the callers do for a source of one column: it has no
    // quantity beside the article, so the start quantity of a new line has to come from these
    // options.
    ImportScope(TDocEntryModel &entry, TDocLineEngine &engine, bool keepStartQuantities)
        : m_entry(entry), m_engine(engine), m_page(entry.currentPage())
    {
        // All three values are saved before the first is changed, since the destructor puts all
        // three back.
        for (int i = 0; i < 3; ++i)
            m_saved[i] = entry.settings.pageBool(QLatin1String(kKeys[i]), m_page);
        entry.settings.setPageValue(QLatin1String(kKeys[0]), m_page, false);
        if (!keepStartQuantities)
            for (int i = 1; i < 3; ++i)
                entry.settings.setPageValue(QLatin1String(kKeys[i]), m_page, false);
        entry.doc.TotalsEnabled = false;
    }
    // Works on the page remembered at the start, not on the one current at the end. Totals are
    // enabled before they are recalculated, and no exception of the recalculation may leave:
    // during the unwinding from another one it would end the program.
    ~ImportScope()
    {
        for (int i = 0; i < 3; ++i)
            m_entry.settings.setPageValue(QLatin1String(kKeys[i]), m_page, m_saved[i]);
        m_entry.doc.TotalsEnabled = true;
        try {
            m_engine.RecalcTotals(m_page);
        } catch (...) { // the totals are made again by the next change
        }
    }
    ImportScope(const ImportScope &) = delete;
    ImportScope &operator=(const ImportScope &) = delete;

private:
    static constexpr const char *kKeys[3] = {"Show_Kolc", "Min_Part", "DefKolc1"};
    TDocEntryModel &m_entry;
    TDocLineEngine &m_engine;
    int m_page;
    bool m_saved[3] = {};
};

// The questions and warnings of a row name its number in the source.
QString atRow(int row, const QString &text)
{
    return QStringLiteral("Строка %1: ").arg(row) + text;
}

// The import positions read as numbers: the quantity, the two prices, the
// warehouse and the line sum.
constexpr int kNumberColumns[] = {1, 2, 3, 5, 45};

// A number of a text column: the point or the comma as the separator.
std::optional<double> numberText(const QString &text)
{
    // "12,5" becomes 12.5. A text with both signs, such as "1,234.5", turns into "1.234.5" and is
    // refused instead of being guessed at.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double q = t.toDouble(&ok);
    return ok && std::isfinite(q) ? std::optional<double>(q) : std::nullopt;
}

void setIfAccepted(DataSet &lines, const char *field, const QVariant &value)
{
    // A field the line set lacks is passed over like a refused value, so one odd column does not
    // fail its row.
    mrl::data::Field *f = lines.findField(QLatin1String(field));
    if (!f)
        return;
    try {
        f->setValue(value);
    } catch (const mrl::Error &) { // a value the field refuses is left out
    }
}

} // namespace

// Splits a scanned line into code and quantity, either after a fixed code length or at the first
// separator. With a fixed length of 4, "12345" becomes "1234 5", giving code 1234 and quantity 5.
// When no quantity can be read, the result keeps its default quantity.
TScannedLine SplitScannedLine(const QString &raw, const TLineImportSettings &s)
{
    QString line = raw;
    const QString ignore = s.barIgnoreLast;
    // "1" drops the last character of any line; an empty setting or "0" drops none; another value
    // drops it if the line ends with the setting's last character. This comes before trimming, so
    // a trailing blank counts as that character.
    if (!line.isEmpty() && (ignore == QLatin1String("1") ||
                            (!ignore.isEmpty() && ignore != QLatin1String("0") && line.endsWith(ignore.right(1)))))
        line.chop(1);
    int at = -1;
    int delimLength = 1;
    if (s.fixBarLen > 0) {
        line = line.trimmed();
        // A line no longer than the fixed length holds a code alone: at stays -1 and the whole
        // line is returned as the code.
        if (line.size() > s.fixBarLen) {
            line.insert(s.fixBarLen, QLatin1Char(' '));
            at = s.fixBarLen;
        }
    } else {
        line = line.trimmed();
        const QString delim = s.barDelim.isEmpty() ? QStringLiteral(" ") : s.barDelim;
        at = line.indexOf(delim);
        delimLength = int(delim.size());
    }
    TScannedLine r;
    if (at < 0) {
        r.code = line;
        return r;
    }
    // At most 20 characters after the separator are looked at, and blanks around the number do no
    // harm.
    const std::optional<double> q = textQuantity(line.mid(at + delimLength, 20));
    if (!q) {
        // If the tail is no number, the separator is taken to belong to the code: "AB CD" stays
        // one code, cut to 199 characters.
        r.code = line.left(199);
        return r;
    }
    r.code = line.left(at).trimmed();
    r.quantity = *q;
    return r;
}

// The source read whole: field names (upper-cased) and values by row.
struct TDocLineImport::Table {
    QString file;          // empty for a data set
    QList<DbfField> fields; // a dBASE source's own fields
    mrl::office::DbfCodePage codePage = mrl::office::DbfCodePage::Cp1251;
    QStringList names;
    QList<QVariantList> rows;
    // True when the source has a NAME_PREDM column: columns are then found by name, otherwise by
    // their place.
    bool named = false;
    QList<int> at; // the source index of each import position, -1 absent

    // Fills the index list that value and checkNumbers read, so it has to run after the names are
    // set and before either of them. Columns KOLC_PREDM, NAME_PREDM give at[0] = 1 and at[1] = 0.
    // Three columns without NAME_PREDM among them are taken as positions 0, 1 and 2, and the rest
    // are -1.
    void locate()
    {
        named = names.contains(QStringLiteral("NAME_PREDM"));
        at.clear();
        for (int n = 0; n < kImportColumns; ++n) {
            int index = -1;
            if (!named)
                index = n < names.size() ? n : -1;
            else if (*kImportDefs[n].source) {
                // The long name is tried first and the dBASE name after it. The source name is
                // upper-cased because names are, which matters for sum_no_tax.
                index = int(names.indexOf(QString::fromLatin1(kImportDefs[n].source).toUpper()));
                if (index < 0 && *kImportDefs[n].dbfName)
                    index = int(names.indexOf(QString::fromLatin1(kImportDefs[n].dbfName)));
            }
            at << index;
        }
    }
    // Present: the column exists and is not NULL in the row.
    QVariant value(const QVariantList &row, int n) const
    {
        // An absent column or a short row reads as an invalid value, which present treats the same
        // as an empty cell.
        const int i = at.at(n);
        return i >= 0 && i < row.size() ? row.at(i) : QVariant();
    }
    static bool present(const QVariant &v) { return v.isValid() && !v.isNull(); }

    // The columns used as numbers hold numbers in every row: a text column
    // is read with the point or the comma, and anything else stops the
    // import before the page is touched (mrl::Error naming row and field).
    void checkNumbers()
    {
        for (int r = 0; r < rows.size(); ++r)
            for (int n : kNumberColumns) {
                const int i = at.at(n);
                if (i < 0 || i >= rows[r].size())
                    continue;
                QVariant &v = rows[r][i];
                if (!present(v))
                    continue;
                // Throws on each call, so the code after a refusal is not reached; the dereference
                // of q below relies on that.
                const auto refuse = [&](const QString &why) {
                    const QString where = QStringLiteral("строка %1, поле %2: %3").arg(r + 1).arg(names.value(i), why);
                    throw mrl::Error(file.isEmpty() ? where : QStringLiteral("Файл %1, ").arg(file) + where);
                };
                if (v.typeId() == QMetaType::QString) {
                    if (v.toString().trimmed().isEmpty()) {
                        v = QVariant();
                        continue;
                    }
                    const std::optional<double> q = numberText(v.toString());
                    if (!q)
                        refuse(QStringLiteral("не число «%1»").arg(mrl::db::ShownValue(v.toString().trimmed())));
                    v = *q;
                }
                // The warehouse is an id; the others a quantity, prices and a sum.
                if (n == 5)
                    continue;
                // Quantities and amounts have separate limits, so the position decides which check
                // applies. Position 1 is the quantity; 2, 3 and 45 are amounts.
                const mrl::db::CheckedNumber c =
                    n == 1 ? mrl::db::OutsideQuantity(v.toDouble()) : mrl::db::OutsideMoney(v.toDouble());
                if (!c)
                    refuse(QStringLiteral("«%1» %2").arg(QString::number(v.toDouble(), 'g', 15), c.why()));
            }
    }
};

// What one import must remember from row to row, so that an answer given once holds for the rows
// that follow.
struct TDocLineImport::Run {
    int mode = LineImportDbf;
    bool subtract = false;
    bool askQuantity = true;
    bool stopped = false; // the user ended the import
    int stopRow = -1;     // the row it ended at (0-based)
    // Undecided until a row settles it. Keep uses the warehouse of each row, Substitute puts the
    // one chosen warehouse into all the remaining rows.
    enum class Warehouse { Undecided, Keep, Substitute } warehouse = Warehouse::Undecided;
};

TDocLineImport::TDocLineImport(TDocEntryModel &entry, TDocLineEngine &engine, mrl::db::Database db)
    : m_entry(entry), m_engine(engine), m_db(std::move(db))
{
}

namespace {

// Reads a whole dBASE table; raises mrl::Error for a file that is none.
// Russian letters in the text fields of a table read in its fallback code page.
qsizetype russianLetters(mrl::office::DbfReader &in)
{
    // Reads the table to its end, so a reader passed here is used up; readDbf opens a new one for
    // the data. The ranges are А to я, with Ё and ё apart because they lie outside that block.
    qsizetype n = 0;
    while (in.next())
        for (int i = 0; i < in.fields().size(); ++i)
            if (in.fields().at(i).type == DbfType::Character)
                for (QChar c : in.text(i))
                    if ((c >= QChar(0x0410) && c <= QChar(0x044F)) || c == QChar(0x0401) || c == QChar(0x0451))
                        ++n;
    return n;
}

// A table without a code-page mark (LibreOffice writes none) is read in the
// DOS or the Windows code page, whichever makes more Russian letters of it;
// a tie reads Windows-1251.
mrl::office::DbfCodePage unmarkedCodePage(const QString &file)
{
    // The code page given here is a fallback. A table that carries a mark keeps it and needs no
    // counting; Cp866Fox is turned into Cp866, so readDbf has a single value to test for the DOS
    // page.
    mrl::office::DbfReader windows(file, mrl::office::DbfCodePage::Cp1251);
    if (windows.codePage() != mrl::office::DbfCodePage::Unset)
        return windows.codePage() == mrl::office::DbfCodePage::Cp866Fox ? mrl::office::DbfCodePage::Cp866
                                                                        : windows.codePage();
    mrl::office::DbfReader dos(file, mrl::office::DbfCodePage::Cp866);
    // The comparison is strict, so a table without Russian letters, 0 against 0, is read as
    // Windows-1251.
    return russianLetters(dos) > russianLetters(windows) ? mrl::office::DbfCodePage::Cp866
                                                        : mrl::office::DbfCodePage::Cp1251;
}

void readDbf(const QString &file, QList<DbfField> &fields, QStringList &names, QList<QVariantList> &rows,
             mrl::office::DbfCodePage &codePage)
{
    // Settles the code page first, then reads the records into memory. Rows keep the order and
    // number of the table's fields, which writeBadRows needs to write them back field by field.
    const mrl::office::DbfCodePage read = unmarkedCodePage(file);
    mrl::office::DbfReader in(file, read);
    fields = in.fields();
    // The rows not transferred are written back in the source's code page.
    codePage = read == mrl::office::DbfCodePage::Cp866 ? read : mrl::office::DbfCodePage::Cp1251;
    // Upper-cased because locate compares names exactly.
    for (const DbfField &f : fields)
        names << f.name.toUpper();
    while (in.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i) {
            // Blank cells are sorted out before the switch, since number and logical are
            // dereferenced there without a test.
            if (in.isBlank(i)) {
                row << QVariant();
                continue;
            }
            switch (fields.at(i).type) {
            case DbfType::Numeric:
                row << QVariant(*in.number(i));
                break;
            case DbfType::Date:
                row << QVariant(in.date(i));
                break;
            case DbfType::Logical:
                row << QVariant(*in.logical(i));
                break;
            default:
                row << QVariant(in.text(i));
            }
        }
        rows << row;
    }
}

} // namespace

QStringList ReadImportTextLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(file, f.errorString()));
    QByteArray bytes = f.readAll();
    // The row in the message is the number of line feeds before the zero byte plus one: a byte
    // that follows two line feeds is reported in row 3.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        throw mrl::Error(QStringLiteral("Файл %1 не является текстовым: нулевой байт в строке %2")
                             .arg(file)
                             .arg(bytes.left(nul).count('\n') + 1));
    QString text;
    // A UTF-8 mark is binding: wrong bytes behind it raise an error instead of trying another code
    // page.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes.mid(3));
        if (utf8.hasError())
            throw mrl::Error(QStringLiteral("Файл %1: текст с меткой UTF-8 содержит неверные байты").arg(file));
    } else {
        // Without a mark UTF-8 is tried first, because Windows-1251 text with Russian letters is
        // rarely valid UTF-8, while almost any bytes can be decoded as Windows-1251. Stateless
        // makes a sequence cut off at the end count as an error too.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            QStringDecoder cp1251("windows-1251");
            text = cp1251.decode(bytes);
        }
    }
    // Splitting at the line feed and dropping a carriage return takes both Windows and Unix line
    // ends. Blank lines inside the text are kept, so that the row numbers in messages match the
    // file.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The line end of the last line makes no line of its own.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QString BadRowsFileName(const QString &source)
{
    // "goods.dbf" gives "goods_непереданные.dbf" in the same folder, and "goods" without a suffix
    // gets ".DBF". Only the last suffix is split off: "a.b.dbf" keeps "a.b" as its base.
    const QFileInfo info(source);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("DBF") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_непереданные.") + suffix);
}

namespace {

// Qty: the source index of the quantity column (-1: none).
void writeBadRows(const QString &target, const QList<DbfField> &fields, int qty, const QList<QVariantList> &rows,
                  const QList<TBadImportRow> &bad, mrl::office::DbfCodePage codePage)
{
    // The target may be the very file the rows came from. That works because the rows are held in
    // memory and the new table is finished aside before the target is replaced.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw mrl::Error(QStringLiteral("Не удалось создать временную папку: ") + scratch.errorString());
    const QString staged = scratch.filePath(QStringLiteral("bad.dbf"));
    {
        mrl::office::DbfWriter out(staged, fields, codePage);
        for (const TBadImportRow &b : bad) {
            // Positions count from 1, as in the messages; the list counts from 0.
            const QVariantList &row = rows.at(b.position - 1);
            for (int i = 0; i < fields.size(); ++i) {
                // A row transferred in part is written with the quantity still missing: if 3 of
                // its 10 pieces found no place, the quantity column gets 3. A row that failed
                // altogether has no such quantity and keeps its own.
                QVariant v = row.value(i);
                if (i == qty && b.quantity.isValid() && !b.quantity.isNull() && b.quantity.toDouble() != 0)
                    v = b.quantity;
                if (v.isNull() || !v.isValid())
                    continue;
                switch (fields.at(i).type) {
                case DbfType::Numeric:
                    out.setNumber(i, v.toDouble());
                    break;
                case DbfType::Date:
                    out.setDate(i, v.toDate());
                    break;
                case DbfType::Logical:
                    out.setLogical(i, v.toBool());
                    break;
                default:
                    out.setText(i, v.toString());
                }
            }
            out.appendRow();
        }
        out.close();
    }
    QFile staging(staged);
    if (!staging.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(staged, staging.errorString()));
    ReplaceFileWhole(target, staging.readAll());
}

} // namespace

// Returns the file name once the rows have been gone through, even if the user stopped early or
// some of them failed. An empty result means that nothing was imported: the source was unreadable
// or empty, or a text import lacked its single warehouse.
QString TDocLineImport::ImportFile(int mode, const QString &fileName, bool subtract)
{
    m_bad.clear();
    Run run;
    // A mode other than the dBASE and the TAB text one is read as bar codes. Subtracting is
    // dropped for dBASE, where quantities are added in any case.
    run.mode = mode == LineImportDbf ? LineImportDbf : mode == LineImportTabText ? LineImportTabText : LineImportBarcodes;
    run.subtract = subtract && run.mode != LineImportDbf;
    Table table;
    QStringList text;
    try {
        if (run.mode == LineImportDbf) {
            readDbf(fileName, table.fields, table.names, table.rows, table.codePage);
            table.file = fileName;
            table.locate();
            table.checkNumbers();
        } else
            text = ReadImportTextLines(fileName);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return QString();
    }
    // Text rows name no warehouse, so exactly one must be chosen; importText takes the first of
    // the list without looking further.
    if (run.mode != LineImportDbf && m_engine.lines.hooks.chosenWarehouses().size() != 1) {
        WarnEntry(QStringLiteral("Для загрузки из файла выберите при входе один склад"));
        return QString();
    }
    const bool empty = run.mode == LineImportDbf ? table.rows.isEmpty() || table.names.isEmpty() : text.isEmpty();
    if (empty) {
        WarnEntry(QStringLiteral("Файл пуст!"));
        return QString();
    }
    if (run.mode == LineImportDbf && hooks.loadTemplate) {
        // The header saved beside the export comes first.
        const QFileInfo info(fileName);
        const QString header = info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
        if (QFileInfo(header).isFile())
            hooks.loadTemplate(header);
    }
    {
        // The block ends the scope, and with it restores options and totals, before the bad rows
        // are dealt with and a file is asked for. A table of one column keeps the start
        // quantities.
        ImportScope scope(m_entry, m_engine, run.mode == LineImportDbf && table.names.size() <= 1);
        if (run.mode == LineImportDbf)
            importTable(table, run);
        else
            importText(text, run);
    }
    if (run.mode == LineImportDbf) {
        // Adds the rows an ended import did not reach. If it stopped at row 5 of 8 after a
        // failure, row 5 is already the last entry and 6 to 8 are added; if it stopped at the
        // quantity question, row 5 is added too. Without a stop the loop does not run.
        for (int row = run.stopped ? run.stopRow : int(table.rows.size()); row < table.rows.size(); ++row)
            if (m_bad.isEmpty() || m_bad.last().position != row + 1)
                m_bad << TBadImportRow{row + 1, QVariant()};
        if (!m_bad.isEmpty() && hooks.chooseBadRowsFile)
            saveBadRows(table);
    }
    return fileName;
}

void TDocLineImport::saveBadRows(const Table &table)
{
    const QString target = hooks.chooseBadRowsFile(BadRowsFileName(table.file));
    if (target.isEmpty())
        return;
    const QFileInfo to(target), from(table.file);
    // Canonical paths show that it is the same file even when it is reached by another spelling or
    // a link. A missing file has an empty canonical path, hence the test for existence.
    const bool source = to.exists() && to.canonicalFilePath() == from.canonicalFilePath();
    if (source && AskEntry({QStringLiteral("Оставить в файле %1 только непереданные строки? Остальные строки "
                                           "будут из него удалены.")
                                .arg(table.file),
                            TPromptKind::Confirmation,
                            {AnswerYes, AnswerNo}}) != AnswerYes)
        return;
    try {
        // Position 1 is the quantity, so the index passed is the source's own quantity column, or
        // -1 when it has none.
        writeBadRows(target, table.fields, table.at.value(1, -1), table.rows, m_bad, table.codePage);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
}

void TDocLineImport::ImportDataSet(const DataSet &source)
{
    m_bad.clear();
    if (!source.isActive())
        return;
    Table table;
    for (const mrl::data::Field *f : source.fields())
        table.names << f->name().toUpper();
    // The rows are copied out before the page is changed, after which the import no longer reads
    // the source data set.
    for (int row = 0; row < source.rowCount(); ++row) {
        QVariantList values;
        for (int i = 0; i < source.fieldCount(); ++i)
            values << source.rowValue(row, source.field(i).slot());
        table.rows << values;
    }
    if (table.rows.isEmpty() || table.names.isEmpty()) {
        WarnEntry(QStringLiteral("Файл пуст!"));
        return;
    }
    // With this mode no row goes into m_bad: there is no source file to write rows back to.
    Run run;
    run.mode = LineImportDataSet;
    table.locate();
    try {
        table.checkNumbers();
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return;
    }
    ImportScope scope(m_entry, m_engine, table.names.size() <= 1);
    importTable(table, run);
}

namespace {

// A type apart from mrl::Error, so that the row loops can tell goods not found from a failure
// while a line was being filled. It is thrown and caught within this file.
struct NotFound {};

} // namespace

// Adds the goods and checks that the current line really is the wanted one. A second try follows
// after loadCatalogues, if that hook is set. The result of AddGoodsLine is not used, because it
// tells of an extra price or goods already present, not of success.
bool TDocLineImport::placeLine(const TGoodsRef &ref, const std::function<bool(bool added)> &accept)
{
    DataSet &lines = m_entry.currentLines();
    // The current line must be the row's own goods, lot and warehouse.
    const auto placed = [&] {
        // Batches are compared through BlankBatchAsEmpty, so the "no batch" marker and an empty
        // batch are the same lot. Without this test the values of a row whose goods were not added
        // would go into whatever line happened to be current.
        return !lines.isEmpty() && lines.currentRow() >= 0 && LineFieldText(lines, "NAME_PREDM") == ref.article &&
               BlankBatchAsEmpty(LineFieldText(lines, "PARTIA")) == BlankBatchAsEmpty(ref.batch) &&
               lines.fieldByName(QStringLiteral("SROK_GODN")).asDate() == importExpiryDate(ref.expiry) &&
               lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger() == ref.idSclad;
    };
    TAddLineFlags flags;
    flags.silent = true;
    flags.noNotFoundMsg = true;
    // A larger count afterwards means that the row made a new line. Accept is told so, because a
    // refused name may delete a new line but not one that was there before.
    const int before = lines.rowCount();
    m_engine.lines.AddGoodsLine(flags, ref);
    if (placed() && (!accept || accept(lines.rowCount() > before)))
        return true;
    if (!hooks.loadCatalogues)
        return false;
    hooks.loadCatalogues();
    // The second try shows its dialogs unless askDbf is set; the message about missing goods stays
    // off in both.
    flags.silent = settings.askDbf;
    m_engine.lines.AddGoodsLine(flags, ref);
    return placed();
}

bool TDocLineImport::goOnAfterFailure(int row, bool notFound, const QString &code)
{
    DataSet &lines = m_entry.currentLines();
    // A line left in edit state holds half of the failed row; its changes are dropped before the
    // next row moves to another line.
    if (lines.isEditing())
        lines.cancel();
    const QString text = notFound ? QStringLiteral("Товар ") + code + QStringLiteral(" не найден в Справочнике товаров")
                                  : QStringLiteral("Сбой при чтении товара ") + code;
    // askDbf passes over missing goods without a question. Other failures are still asked about.
    if (notFound && settings.askDbf)
        return true;
    return AskEntry({atRow(row, text + QStringLiteral("! Продолжить?")), TPromptKind::Warning, {AnswerYes, AnswerNo}}) ==
           AnswerYes;
}

// For each row: find the warehouse, place the line, copy the fields, add the quantity, round to
// packs, post. The quantity comes after the prices and other fields, so it is set on a line that
// already has the row's values.
void TDocLineImport::importTable(Table &table, Run &run)
{
    DataSet &lines = m_entry.currentLines();
    const int page = m_entry.currentPage();
    const QStringList chosen = m_engine.lines.hooks.chosenWarehouses();
    const bool oneChosen = chosen.size() == 1;
    const int chosenId = oneChosen ? chosen.first().toInt() : 0;
    for (int r = 0; r < table.rows.size() && !run.stopped; ++r) {
        const QVariantList &row = table.rows.at(r);
        auto col = [&](int n) { return table.value(row, n); };
        TGoodsRef g;
        // Trimmed, upper-cased and cut to 20 characters before it is used, since placeLine
        // compares it exactly with the line's NAME_PREDM.
        g.article = col(0).toString().trimmed().toUpper().left(20);
        g.batch = Table::present(col(6)) ? col(6).toString() : QString();
        g.expiry = importExpiryText(col(7));
        bool warehouseKnown = true;
        // With warehouse 3 chosen, the first row of warehouse 5 brings the question. Yes puts 3
        // into this row and all later ones, even those that name another; No keeps each row's own.
        // Rows of warehouse 3 before that leave it undecided. When one warehouse is not what was
        // chosen at login, the rows keep theirs without a question.
        if (run.warehouse != Run::Warehouse::Substitute && Table::present(col(5))) {
            g.idSclad = col(5).toInt();
            if (run.warehouse == Run::Warehouse::Undecided && oneChosen && g.idSclad != chosenId) {
                const int answer = AskEntry({atRow(r + 1, QStringLiteral("Товар из другого склада! Подставить текущий склад?")),
                                             TPromptKind::Confirmation,
                                             {AnswerYes, AnswerNo}});
                run.warehouse = answer == AnswerYes ? Run::Warehouse::Substitute : Run::Warehouse::Keep;
            } else if (run.warehouse == Run::Warehouse::Undecided && !oneChosen)
                run.warehouse = Run::Warehouse::Keep;
            if (run.warehouse == Run::Warehouse::Substitute)
                g.idSclad = chosenId;
        } else if (oneChosen)
            g.idSclad = chosenId;
        else
            warehouseKnown = false;

        bool failed = false, notFound = false;
        try {
            const QVariant fileName = col(kNameColumn);
            // Compares names for positional sources that carry one, and catches an article code
            // that stands for other goods here. A named source, or a row without a name, is
            // accepted at once.
            const auto sameName = [&](bool added) {
                if (table.named || !Table::present(fileName))
                    return true;
                const QString name = LineFieldText(lines, "nametovar").trimmed();
                if (fileName.toString().trimmed() == name ||
                    AskEntry({atRow(r + 1, QStringLiteral("Не совпадают названия: ") + name + QStringLiteral(" <> ") +
                                               fileName.toString().trimmed() + QStringLiteral(". Включать товар?")),
                              TPromptKind::Confirmation,
                              {AnswerYes, AnswerNo}}) == AnswerYes)
                    return true;
                // Only a line this row made goes; a line that was there keeps its goods.
                if (added) {
                    // Numbers are made anew, as the removed line would leave a gap.
                    lines.deleteRecord();
                    TLineEntry::RenumberLines(lines);
                }
                return false;
            };
            // A row with no warehouse of its own and no single chosen one counts as not found,
            // without trying to add it.
            if (!warehouseKnown || !placeLine(g, sameName))
                throw NotFound{};
            if (!lines.isEditing())
                lines.edit();
            // Remembered for the end of the row: the line sum is taken when the file gave no
            // price, so that the two do not compete.
            const bool prices = Table::present(col(2));
            if (prices)
                setIfAccepted(lines, "Cena_PREDM", col(2));
            if (Table::present(col(3)))
                setIfAccepted(lines, "CENA_VALUT", col(3));
            if (Table::present(col(4)))
                setIfAccepted(lines, "codvalut", col(4).toString().trimmed());
            // Position 45 is left to the end. Position 32 falls out by its empty line field, and
            // the columns marked incomingOnly are copied on the incoming page alone. Empty cells
            // are skipped and leave the line's value as it is.
            for (int n = 8; n <= 44; ++n) {
                const ImportColumnDef &d = kImportDefs[n];
                if (!*d.lineField || (d.incomingOnly && page != PageIncoming) || !Table::present(col(n)))
                    continue;
                const QVariant v = col(n);
                setIfAccepted(lines, d.lineField, v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
            }
            if (Table::present(col(1))) {
                const double old = LineFieldNumber(lines, "KOLC_PREDM");
                // The quantity already on the line shows that the goods were there. All ends the
                // question for the rest of the run, Yes answers for this row, and No ends the
                // whole import.
                if (!settings.askDbf && run.askQuantity && old != 0) {
                    const int answer =
                        AskEntry({atRow(r + 1, QStringLiteral("Товар ") + g.article +
                                                   QStringLiteral(" уже включен в документ. Изменить количество товара?")),
                                  TPromptKind::Confirmation,
                                  {AnswerYes, AnswerNo, AnswerAll}});
                    if (answer == AnswerNo) {
                        // Drops the fields of this row copied above. The row is not posted, and
                        // its number is kept so that it counts among the rows not transferred.
                        lines.cancel();
                        run.stopped = true;
                        run.stopRow = r;
                        break;
                    }
                    if (answer == AnswerAll)
                        run.askQuantity = false;
                }
                const double sum = old + col(1).toDouble();
                // Added to what is held: a line with 4 and a row with 6 are set to 10. The edit
                // state is tested again afterwards, because the steps below write to the line and
                // post it.
                lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(sum);
                if (!lines.isEditing())
                    lines.edit();
                // Read back because the line may hold less than it was given. If 10 was set and 7
                // is held, a shortfall of 3 is noted and later written as the quantity of that
                // row. The tolerance keeps rounding in the last digits from counting as a
                // shortfall.
                const double held = LineFieldNumber(lines, "KOLC_PREDM");
                if (run.mode == LineImportDbf && std::abs(held - sum) > 1e-9)
                    m_bad << TBadImportRow{r + 1, sum - held};
            }
            if (!prices && Table::present(col(45)))
                setIfAccepted(lines, "sum_no_tax", col(45));
            if (run.mode == LineImportDbf && settings.wholePacks) {
                // Rounds to the nearest whole pack, halves upwards: with packs of 12, a quantity
                // of 30 is 2.5 packs and becomes 36, while 29 becomes 24. Less than half a pack
                // gives 0. The tiny addend helps a half that the division left just below .5. This
                // follows the shortfall test, so rounding is not noted as a shortfall.
                const double pack = m_engine.pricing.GetFasovka(lines);
                if (pack > 0) {
                    const double q = LineFieldNumber(lines, "KOLC_PREDM");
                    lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(std::floor(q / pack + 1e-12 + 0.5) * pack);
                    if (!lines.isEditing())
                        lines.edit();
                }
            }
            // Posted inside the try, so a line refused at this point is treated as a failed row
            // like the others.
            lines.post();
        } catch (const NotFound &) {
            failed = notFound = true;
        } catch (const mrl::Error &) {
            failed = true;
        }
        if (!failed)
            continue;
        // An empty quantity marks the row as failed altogether, so it is written back with its own
        // quantity.
        if (run.mode == LineImportDbf)
            m_bad << TBadImportRow{r + 1, QVariant()};
        if (!goOnAfterFailure(r + 1, notFound, g.article)) {
            run.stopped = true;
            run.stopRow = r;
        }
    }
    // The signal tells of a dBASE import with nothing left over; one bad row is enough to keep it
    // silent.
    if (hooks.beep && m_bad.isEmpty() && run.mode == LineImportDbf)
        hooks.beep();
}

// Each text row becomes an article and a quantity, by TAB columns or by a bar code lookup, and
// then goes through placeLine. The caller has made sure that one warehouse is chosen, so first has
// something to return.
void TDocLineImport::importText(const QStringList &text, Run &run)
{
    DataSet &lines = m_entry.currentLines();
    const int warehouse = m_engine.lines.hooks.chosenWarehouses().first().toInt();
    for (int row = 1; row <= text.size() && !run.stopped; ++row) {
        const QString &raw = text.at(row - 1);
        TGoodsRef g;
        g.idSclad = warehouse;
        double quantity = 1;
        bool failed = false, notFound = false;
        try {
            if (run.mode == LineImportTabText) {
                // The first column is ignored, the second is the article and the third the
                // quantity. The quantity is read when a third TAB follows it; a row of exactly
                // three parts counts as 1.
                const QStringList parts = raw.split(QLatin1Char('\t'));
                if (parts.size() < 3) {
                    ErrorEntry(atRow(row, QStringLiteral("В файле отсутствует символ TAB")));
                    g.article = parts.value(1).left(20);
                    throw NotFound{};
                }
                g.article = parts.at(1).left(20);
                if (parts.size() > 3) {
                    const std::optional<double> q = textQuantity(parts.at(2));
                    if (!q)
                        throw mrl::Error(QStringLiteral("Количество не число: ") + parts.at(2));
                    quantity = lineQuantity(*q);
                }
            } else {
                const TScannedLine scanned = SplitScannedLine(raw, settings);
                quantity = scanned.quantity;
                // The parameters passed empty are those whose outputs are read below. A return
                // value other than 0, or no article, means that the code is unknown.
                const mrl::db::ProcResult r = mrl::db::callProcedure(
                    m_db, QStringLiteral("I_GET_ART_BY_CODE"),
                    {{"barcode", scanned.code.trimmed()}, {"code", QVariant()}, {"cod_artic", QVariant()},
                     {"partia", QVariant()}, {"srok", QVariant()}, {"kolc", QVariant()}});
                const QVariant article = r.output(QStringLiteral("cod_artic"));
                if (r.returnValue != 0 || article.isNull() || !article.isValid()) {
                    WarnEntry(atRow(row, QStringLiteral("Код не найден: ") + scanned.code));
                    g.article = scanned.code;
                    throw NotFound{};
                }
                g.article = article.toString().trimmed().left(20);
                g.batch = r.output(QStringLiteral("partia")).toString();
                g.expiry = importExpiryText(r.output(QStringLiteral("srok")));
                const QVariant kolc = r.output(QStringLiteral("kolc"));
                // The code's own quantity multiplies the scanned one: 2 scans of a code for 6
                // pieces make 12. No quantity counts as 1. The product is checked, since it can
                // leave the range even when both factors are small enough.
                quantity = lineQuantity(quantity * (kolc.isNull() ? 1.0 : kolc.toDouble()));
            }
            // No accept function is given, as a text row has no name to compare.
            if (!placeLine(g, {}))
                throw NotFound{};
            if (!lines.isEditing())
                lines.edit();
            const double old = LineFieldNumber(lines, "KOLC_PREDM");
            lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(run.subtract ? old - quantity : old + quantity);
            if (!lines.isEditing())
                lines.edit();
            // WriteLineField is used because it writes a field even when it is read-only. The
            // amount added equals the row's quantity, so both fields rise together; when
            // subtracting, this one is left alone.
            if (settings.fromTerminal && !run.subtract)
                WriteLineField(lines, "SvobOstatok", LineFieldNumber(lines, "SvobOstatok") + quantity);
            lines.post();
        } catch (const NotFound &) {
            failed = notFound = true;
        } catch (const mrl::Error &) {
            failed = true;
        }
        if (!failed)
            continue;
        // stopRow is not set here, as it is read for dBASE files alone.
        if (!goOnAfterFailure(row, notFound, g.article))
            run.stopped = true;
    }
    // Unlike the table import, this signals the end even after failed rows.
    if (hooks.beep)
        hooks.beep();
}

} // namespace tvrx
