/*
 * Converts rows between TDiscountStore and a dBASE file in both directions. Export pulls the
 * sorted rows from the store and puts them through one writer; reading builds a TDiscountFile in
 * memory, and importing hands its rows back to the store. The field list and the column enum are
 * shared by both directions and must stay in step. Reading takes no database at all, so the whole
 * file is checked before the import's deletes can start.
 */
#include "tvrx_cs/counterparties/model/DiscountExchange.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QFile>

namespace tvrx {

using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

namespace {

// Each value is the position of the field in DiscountDbfFields: the writer uses it directly as a
// field index and the reader uses it to index its column map. The six NGROUP values must stay
// consecutive, because the code reaches them as DbfNgroup + i.
enum DiscountDbfColumn {
    DbfPostav, DbfNgroup, DbfNgroup2, DbfNgroup3, DbfNgroup4, DbfNgroup5, DbfNgroup6, DbfArtic, DbfPartia, DbfSrok,
    DbfIdSclad, DbfSumma, DbfSkidka, DbfSaler, DbfUchGroup, DbfUchPost, DbfUchAll, DbfRubVal, DbfColumnCount
};

const QString kDiscountSrokFormat = QStringLiteral("dd.MM.yyyy");

// Fills the writer's current row; the caller appends it. Without skid the supplier and group
// fields are not set, as an SCL_SKART row has no pair.
void putDiscountRow(DbfWriter &out, const TDiscountRow &r, bool skid)
{
    if (skid) {
        out.setText(DbfPostav, r.pair.postav);
        for (int i = 0; i < 6; ++i)
            out.setText(DbfNgroup + i, r.pair.groups[i]);
    }
    out.setText(DbfArtic, r.artic);
    out.setText(DbfPartia, r.partia);
    // An invalid date leaves the field unset, and discountSrok turns a blank field back into an
    // invalid date, so a missing SROK survives the round trip.
    if (r.srok.isValid())
        out.setText(DbfSrok, r.srok.date().toString(kDiscountSrokFormat));
    if (!r.idSclad.isNull())
        out.setInteger(DbfIdSclad, r.idSclad.toInt());
    out.setNumber(DbfSumma, r.summa);
    out.setNumber(DbfSkidka, r.skidka);
    out.setText(DbfSaler, r.saler);
    out.setLogical(DbfUchGroup, r.uchGroup);
    out.setLogical(DbfUchPost, r.uchPost);
    out.setLogical(DbfUchAll, r.uchAll);
    out.setInteger(DbfRubVal, r.rubVal);
}

// Accepts a logical field or a numeric one, where a value other than 0 means true. A blank counts
// as false in both; other field types are refused.
bool discountFlag(const DbfReader &in, int field)
{
    if (in.fields()[field].type == DbfType::Numeric)
        return in.number(field).value_or(0) != 0;
    if (in.fields()[field].type != DbfType::Logical)
        in.fail(field, QStringLiteral("ожидается логическое поле"));
    return in.logical(field).value_or(false);
}

// A blank gives 0 unless the value is required, in which case the row is refused.
double discountNumber(const DbfReader &in, int field, bool required)
{
    if (in.fields()[field].type != DbfType::Numeric)
        in.fail(field, QStringLiteral("ожидается числовое поле"));
    const std::optional<double> v = in.number(field);
    if (!v && required)
        in.fail(field, QStringLiteral("нет значения"));
    return v.value_or(0);
}

// Takes SROK from a date field or from text such as "03.01.1900 00:00:00", of which the first ten
// characters are parsed. The time is always dropped to midnight, which is enough because the
// volume kind is coded in the day alone. Blank gives an invalid date, unreadable text fails.
QDateTime discountSrok(const DbfReader &in, int field)
{
    if (in.fields()[field].type == DbfType::Date) {
        const QDate d = in.date(field);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    const QString t = in.text(field).trimmed();
    if (t.isEmpty())
        return {};
    // The date may carry a time after it.
    const QDate d = QDate::fromString(t.left(10), kDiscountSrokFormat);
    if (!d.isValid())
        in.fail(field, QStringLiteral("неверная дата \"%1\"").arg(t));
    return QDateTime(d, QTime(0, 0));
}

} // namespace

// The order must match DiscountDbfColumn. The reader looks fields up by these names, so renaming
// one here makes files written earlier unreadable.
QList<DbfField> DiscountDbfFields()
{
    QList<DbfField> f{{"POSTAV", DbfType::Character, 50}};
    for (const char *g : {"NGROUP", "NGROUP2", "NGROUP3", "NGROUP4", "NGROUP5", "NGROUP6"})
        f.append({QLatin1String(g), DbfType::Character, 30});
    f.append({{"ARTIC", DbfType::Character, 20},
              {"PARTIA", DbfType::Character, 20},
              {"SROK", DbfType::Character, 30},
              {"ID_SCLAD", DbfType::Numeric, 10},
              {"SUMMA", DbfType::Numeric, 18, 4},
              {"SKIDKA", DbfType::Numeric, 12, 4},
              {"SALER", DbfType::Character, 11},
              {"UCH_GROUP", DbfType::Logical, 1},
              {"UCH_POST", DbfType::Logical, 1},
              {"UCH_ALL", DbfType::Logical, 1},
              {"RUB_VAL", DbfType::Numeric, 10}});
    return f;
}

TDiscountExportCount ExportDiscountsToDbf(mrl::db::Database db, const QString &path, const QString *saler)
{
    const TDiscountStore store(db);
    const QList<TDiscountRow> skid = store.skidRows(saler);
    const QList<TDiscountRow> skart = store.skartRows(saler);
    try {
        DbfWriter out(path, DiscountDbfFields());
        // The test is on the pointer, not on the text: a pointer to an empty code exports the
        // general system alone, without the marker row.
        if (!saler) {
            out.setText(DbfNgroup2, u"FULL");
            out.appendRow();
        }
        for (const TDiscountRow &r : skid) {
            putDiscountRow(out, r, true);
            out.appendRow();
        }
        for (const TDiscountRow &r : skart) {
            putDiscountRow(out, r, false);
            out.appendRow();
        }
        // Closing stays inside the try so that an error raised while finishing the file also
        // removes it.
        out.close();
    } catch (const mrl::Error &) {
        QFile::remove(path);
        throw;
    }
    return {int(skid.size()), int(skart.size())};
}

TDiscountFile ReadDiscountDbf(const QString &path)
{
    DbfReader in(path);
    const QList<DbfField> expected = DiscountDbfFields();
    // Maps each enum value to the field's real position in this file, so the columns may stand in
    // another order or among extra ones. From here on in must be indexed through col.
    int col[DbfColumnCount];
    for (int i = 0; i < DbfColumnCount; ++i)
        col[i] = in.requireField(expected[i].name);

    TDiscountFile file;
    file.path = path;
    bool first = true;
    bool articles = false;
    while (in.next()) {
        if (first) {
            first = false;
            // The marker counts only as the very first row and only with NGROUP empty; the same
            // text further down is read as an ordinary group name.
            if (in.text(col[DbfNgroup]).isEmpty() && in.text(col[DbfNgroup2]).trimmed() == u"FULL") {
                file.allSystems = true;
                continue;
            }
        }
        TDiscountRow r;
        r.artic = in.text(col[DbfArtic]);
        r.partia = in.text(col[DbfPartia]);
        // From the first article or lot row on, every row is one of SCL_SKART.
        articles = articles || !r.artic.isEmpty() || !r.partia.isEmpty();
        // The flag never goes back, so a later row with neither article nor lot still goes to
        // skart, and its supplier and groups are not read.
        if (!articles) {
            r.pair.postav = in.text(col[DbfPostav]);
            for (int i = 0; i < 6; ++i)
                r.pair.groups[i] = in.text(col[DbfNgroup + i]);
        }
        r.srok = discountSrok(in, col[DbfSrok]);
        // The blank test comes first because the integer is dereferenced without a check; a blank
        // leaves idSclad null.
        if (!in.isBlank(col[DbfIdSclad])) {
            if (in.fields()[col[DbfIdSclad]].type != DbfType::Numeric)
                in.fail(col[DbfIdSclad], QStringLiteral("ожидается числовое поле"));
            r.idSclad = int(*in.integer(col[DbfIdSclad]));
        }
        r.summa = discountNumber(in, col[DbfSumma], true);
        r.skidka = discountNumber(in, col[DbfSkidka], true);
        // Refused here as the window refuses it, before anything is written.
        if (const QString problem = DiscountSummaProblem(r.summa); !problem.isEmpty())
            in.fail(col[DbfSumma], problem);
        if (const QString problem = DiscountRateProblem(r.skidka); !problem.isEmpty())
            in.fail(col[DbfSkidka], problem);
        r.saler = in.text(col[DbfSaler]);
        r.uchGroup = discountFlag(in, col[DbfUchGroup]);
        r.uchPost = discountFlag(in, col[DbfUchPost]);
        r.uchAll = discountFlag(in, col[DbfUchAll]);
        if (!in.isBlank(col[DbfRubVal])) {
            if (in.fields()[col[DbfRubVal]].type != DbfType::Numeric)
                in.fail(col[DbfRubVal], QStringLiteral("ожидается числовое поле"));
            // Kept in 64 bits until the range is checked, so a huge number cannot wrap into 0 to
            // 63 when narrowed to int. The range is the six lowest bits.
            const qint64 v = *in.integer(col[DbfRubVal]);
            if (v < 0 || v > 63)
                in.fail(col[DbfRubVal], QStringLiteral("неизвестные признаки %1").arg(v));
            r.rubVal = int(v);
        }
        if (articles) {
            file.skart.append(r);
            file.skartFileRows.append(in.rowNumber());
        } else {
            file.skid.append(r);
            file.skidFileRows.append(in.rowNumber());
        }
    }
    return file;
}

void ImportDiscounts(mrl::db::Database db, const TDiscountFile &file, const QString &currentSaler, bool replace)
{
    TDiscountStore store(db);
    // The deletes and all inserts run under this transaction, and an exception on the way leaves
    // before the commit at the end.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // A file of all systems clears both tables whatever replace says.
    if (file.allSystems) {
        db.exec(QStringLiteral("DELETE FROM SCL_SKART"));
        db.exec(QStringLiteral("DELETE FROM SCL_SKID"));
    } else if (replace) {
        const mrl::db::Params s{{QStringLiteral("s"), currentSaler}};
        db.exec(QStringLiteral("DELETE FROM SCL_SKART WHERE SALER = :s"), s);
        db.exec(QStringLiteral("DELETE FROM SCL_SKID WHERE SALER = :s"), s);
    }
    // Rows of a one-system file get currentSaler in place of the SALER stored in the file, so a
    // system can be loaded under another code. Rows of a full file keep their own.
    auto insertAll = [&](const QList<TDiscountRow> &rows, const QList<qint64> &numbers, bool skid) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            TDiscountRow r = rows[i];
            if (!file.allSystems)
                r.saler = currentSaler;
            try {
                if (skid)
                    store.saveSkidRow(r);
                else
                    store.saveSkartRow(r);
            } catch (const mrl::Error &e) {
                // The row number comes from the list kept parallel to the rows, since positions in
                // skid and skart differ from positions in the file.
                throw mrl::Error(QStringLiteral("Файл \"%1\", строка %2: %3. Скидки не изменены")
                                     .arg(file.path)
                                     .arg(numbers[i])
                                     .arg(e.message()));
            }
        }
    };
    insertAll(file.skid, file.skidFileRows, true);
    insertAll(file.skart, file.skartFileRows, false);
    tx.commit();
}

} // namespace tvrx
