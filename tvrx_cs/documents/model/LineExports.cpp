/*
 * Puts the goods lines of a page into two kinds of file. For the terminal, ExportLinesToTerminal
 * fills a TBarcodeExport with the mode's columns, a lookup that finds a row's bar code through
 * LotBarcode, and the question for a missing code, then leaves the writing to
 * ExportLinesWithBarcodes. For dBASE, ExportLinesToDbf goes through the lines by the list of
 * LineDbfColumns and builds the table in a temporary folder before the target is replaced. The
 * functions share no state but that column list, which is built once.
 */
#include "tvrx_cs/documents/model/LineExports.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/goods/BatchProcedures.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <QFile>
#include <QTemporaryDir>

namespace tvrx {

using mrl::office::DbfField;
using mrl::office::DbfType;

QString LotBarcode(mrl::db::Database &db, const QString &article, const QString &batch, const QDate &expiry,
                   bool useArtBarCod)
{
    // Builds the condition before the query runs, because LotCondition is handed the parameters p
    // that the finished text is executed with. ORDER BY ID makes the choice repeatable: of several
    // codes of one lot, the one with the lowest ID is taken. No row gives an empty text.
    const auto codeOf = [&](const QString &lotBatch, const QDate &lotExpiry) {
        mrl::db::Params p{{"art", article}};
        const QString where = srv::LotCondition(QString(), srv::NormalBatch(lotBatch), lotExpiry, p);
        return db.scalar(QStringLiteral("SELECT BARCODE FROM SCL_CODE WHERE ARTIC = :art AND BAR_KIND = 0 AND ") +
                             where + QStringLiteral(" ORDER BY ID"),
                         p)
            .toString()
            .trimmed();
    };
    QString code = codeOf(batch, expiry);
    // The second search passes an empty batch and an invalid date, which stand for the article's
    // general code. It runs after the lot's own search came back empty, so a lot's own code wins
    // over the general one.
    if (code.isEmpty() && useArtBarCod)
        code = codeOf(QString(), QDate());
    return code;
}

std::function<QString(const mrl::data::DataSet &, int)> LineBarcodeLookup(mrl::db::Database db, bool useArtBarCod)
{
    // The connection is captured by value, so the lookup can outlive this call; mutable is needed
    // because LotBarcode takes it by non-const reference.
    return [db, useArtBarCod](const mrl::data::DataSet &rows, int row) mutable {
        // The first name the table has decides, even when its value is null: a row with an empty
        // SROK_GODN does not fall back to SROK. With none of the names present the value is
        // invalid and reads as an empty text or no date.
        const auto valueOf = [&](std::initializer_list<const char *> names) {
            for (const char *name : names)
                if (const mrl::data::Field *f = rows.findField(QLatin1String(name)))
                    return rows.rowValue(row, f->slot());
            return QVariant();
        };
        const QVariant expiry = valueOf({"SROK_GODN", "SROK"});
        return LotBarcode(db, valueOf({"NAME_PREDM", "COD_ARTIC"}).toString().trimmed(),
                          valueOf({"PARTIA"}).toString(), expiry.isNull() ? QDate() : expiry.toDate(),
                          useArtBarCod);
    };
}

TMissingBarcode AskMissingBarcode(const QString &article)
{
    const int answer =
        AskEntry({QStringLiteral("Арт.") + article + QStringLiteral(": Отсутствует штрих-код. Продолжать экспорт?"),
                  TPromptKind::Warning,
                  {AnswerYes, AnswerCancel, AnswerAll}});
    // Everything but Cancel and All counts as going on with this one article.
    return answer == AnswerCancel ? TMissingBarcode::Cancel
           : answer == AnswerAll  ? TMissingBarcode::All
                                  : TMissingBarcode::Continue;
}

// WithoutBarcode is handed through by reference, so the caller's variable carries the state of the
// export in and out.
bool ExportLinesToTerminal(const QString &fileName, const mrl::data::DataSet &lines, int mode,
                           bool &withoutBarcode, mrl::db::Database db, bool useArtBarCod)
{
    TBarcodeExport how;
    how.columns = TerminalColumns(mode);
    how.separator = QLatin1Char(',');
    how.barcodeWidth = TerminalBarcodeWidth;
    how.barcodeOf = LineBarcodeLookup(std::move(db), useArtBarCod);
    how.askMissing = AskMissingBarcode;
    return ExportLinesWithBarcodes(fileName, how, withoutBarcode, lines);
}

const QList<TLineDbfColumn> &LineDbfColumns()
{
    // Built at the first call and kept to the end of the program, so the returned reference stays
    // valid for callers.
    static const QList<TLineDbfColumn> columns = [] {
        struct Row {
            const char *name;
            char type; // 'C' text, 'N' number, 'D' date
            int length;
            const char *lineField;
        };
        // The order here is the column order of the file. Names keep to the ten characters a dBASE
        // field name can have, hence NALOG1_PC for the line's NALOG1_PROC and DLINA_ART for
        // DLINA_ARTIC; the import looks for the same short names, so a change here needs one in
        // kImportDefs.
        static const Row rows[] = {
            {"NAME_PREDM", 'C', 20, "NAME_PREDM"}, {"KOLC_PREDM", 'N', 0, "KOLC_PREDM"},
            {"CENA_PREDM", 'N', 0, "Cena_PREDM"},  {"CENA_VALUT", 'N', 0, "CENA_VALUT"},
            {"CODVALUT", 'C', 4, "codvalut"},      {"ID_SCLAD", 'N', 0, "ID_SCLAD"},
            {"PARTIA", 'C', 20, "PARTIA"},         {"SROK_GODN", 'D', 0, "SROK_GODN"},
            {"TREB_PREDM", 'N', 0, "TREB_PREDM"},  {"NACENKA", 'N', 0, "Nacenka"},
            {"NALOG1_PC", 'N', 0, "NALOG1_PROC"},  {"NALOG2_PC", 'N', 0, "NALOG2_PROC"},
            {"FASOVKA", 'N', 0, "FASOVKA"},        {"EDIN_IZMER", 'C', 10, "EDIN_IZMER"},
            {"NAL_PROD", 'N', 0, "NAL_PROD"},      {"CENA_ROZN", 'N', 0, "CENA_ROZN"},
            {"DOP2_ARTIC", 'C', 60, "DOP2_ARTIC"}, {"EDIN_RZM", 'C', 5, "EDIN_RZM"},
            {"DLINA_ART", 'N', 0, "DLINA_ARTIC"},  {"SHIRIN_ART", 'N', 0, "SHIRIN_ART"},
            {"VYSOTA_ART", 'N', 0, "VYSOTA_ART"},  {"VES_EDINIC", 'N', 0, "VES_EDINIC"},
            {"OKDP_ARTIC", 'C', 20, "OKDP_ARTIC"}, {"P1", 'N', 0, "P1"},
            {"P2", 'N', 0, "P2"},                  {"PP1", 'N', 0, "PP1"},
            {"PP2", 'N', 0, "PP2"},                {"PP3", 'N', 0, "PP3"},
            {"PP4", 'N', 0, "PP4"},                {"PPRIM", 'C', 254, "PPRIM"},
            {"BALL5", 'N', 0, "BALL5"},            {"BUH_SCHET", 'C', 6, "BUH_SCHET"},
            {"NAMETOVAR", 'C', 200, "nametovar"},  {"N_GTD", 'C', 30, "N_GTD"},
            {"BALLS1", 'N', 0, "BALLS1"},          {"BALLS2", 'N', 0, "BALLS2"},
            {"BALLS3", 'N', 0, "BALLS3"},          {"BALLS4", 'N', 0, "BALLS4"},
            {"DOP3_ARTIC", 'C', 254, "DOP3_ARTIC"}, {"S50P", 'C', 50, "S50P"},
            {"S75P", 'C', 75, "S75P"},             {"S100P", 'C', 100, "S100P"},
            {"OS_OTM", 'C', 32, "OS_OTM"},         {"COUNTRY", 'C', 50, "COUNTRY"},
            {"S200", 'C', 200, "S200"},
        };
        QList<TLineDbfColumn> out;
        for (const Row &r : rows) {
            DbfField f;
            f.name = QString::fromLatin1(r.name);
            f.type = r.type == 'C' ? DbfType::Character : r.type == 'D' ? DbfType::Date : DbfType::Numeric;
            // Floats keep six decimals in twenty places, as much as the
            // lines' quantities and prices ever carry.
            f.length = r.type == 'N' ? 20 : r.length;
            f.decimals = r.type == 'N' ? 6 : 0;
            out << TLineDbfColumn{f, r.lineField};
        }
        return out;
    }();
    return columns;
}

bool ExportLinesToDbf(const QString &fileName, const mrl::data::DataSet &lines)
{
    if (lines.isEmpty())
        return false;
    const QList<TLineDbfColumn> &columns = LineDbfColumns();
    QList<DbfField> fields;
    QList<const mrl::data::Field *> sources;
    // Fields and sources stay parallel to the columns. A line field that this table lacks gives a
    // null source: its column is still written, with no values in it, so the layout of the file
    // does not depend on the line set.
    for (const TLineDbfColumn &c : columns) {
        fields << c.field;
        sources << lines.findField(QLatin1String(c.lineField));
    }
    // Written aside first: a failure half-way leaves the old file whole.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw mrl::Error(QStringLiteral("Не удалось создать временную папку: ") + scratch.errorString());
    const QString staged = scratch.filePath(QStringLiteral("lines.dbf"));
    {
        // The writer lives in a block of its own, so it is closed and gone before the finished
        // file is opened for reading below.
        mrl::office::DbfWriter out(staged, fields);
        for (int row = 0; row < lines.rowCount(); ++row) {
            for (int i = 0; i < columns.size(); ++i) {
                const mrl::data::Field *src = sources.at(i);
                const QVariant v = src ? lines.rowValue(row, src->slot()) : QVariant();
                // An empty value sets nothing in the record, and this also catches a missing
                // source, so src is not null in the switch below.
                if (v.isNull() || !v.isValid())
                    continue;
                switch (columns.at(i).field.type) {
                case DbfType::Numeric:
                    out.setNumber(i, v.toDouble());
                    break;
                case DbfType::Date:
                    out.setDate(i, v.toDate());
                    break;
                default:
                    out.setText(i, src->toString(v));
                }
            }
            out.appendRow();
        }
        out.close();
    }
    QFile staging(staged);
    if (!staging.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(staged, staging.errorString()));
    // The target is touched here for the first time, with the whole content already in memory.
    ReplaceFileWhole(fileName, staging.readAll());
    return true;
}

} // namespace tvrx
