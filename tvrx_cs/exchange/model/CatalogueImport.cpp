/*
 * Takes dBASE files from an exchange folder into the database. ImportGeneralCatalogues walks the
 * list of books and handles each on its own: one file, one write transaction, log lines for what
 * went wrong, then the next book. ImportGoodsCatalogue first reads the goods file, asks about
 * differences and builds a plan, and only then sends goods rows and common data as one batch of
 * procedure calls. Both use the same helpers to map file fields to table columns, convert values
 * and refuse those that do not fit. The column set functions at the end turn the visible fields
 * and labels of two data sets into options for the goods import.
 */
#include "tvrx_cs/exchange/model/CatalogueImport.h"

#include "tvrx_cs/exchange/model/DbfValues.h"

#include "server/goods/GoodsProcedures.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QScopeGuard>

namespace tvrx {

namespace {

// Balances come from the ledger only.
const QStringList kCatalogueStockColumns{QStringLiteral("KON_KOLCH"), QStringLiteral("REZ_KOLCH"),
                                         QStringLiteral("NACH_KOLCH"), QStringLiteral("ID_SCLAD")};

// Gives an empty path when the folder has no such file. The callers test for that: the general
// import logs it and goes on, the goods import raises an error.
QString catalogueFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &f : dir.entryList({name + QStringLiteral(".dbf")}, QDir::Files))
        return dir.filePath(f);
    const QStringList any = dir.entryList(QDir::Files);
    for (const QString &f : any)
        if (f.compare(name + QStringLiteral(".dbf"), Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

// Incoming field index -> the target column it fills ("" when none).
QStringList catalogueMapping(const mrl::office::DbfReader &in, const QList<mrl::db::ColumnInfo> &columns, bool shortNames)
{
    // The map has exactly one entry per file field, in file order, so a field's index serves for
    // the map, the lengths and the reader alike.
    QStringList map;
    for (const mrl::office::DbfField &f : in.fields()) {
        QString target;
        for (const mrl::db::ColumnInfo &c : columns)
            if (c.name.compare(f.name, Qt::CaseInsensitive) == 0)
                target = c.name;
        // dBASE field names are at most ten characters long, so a longer column name arrives cut.
        // With shortNames the first column that begins with the field's name takes it: a field
        // DESCRIPTIO would fill a column DESCRIPTION. An exact match goes first.
        if (target.isEmpty() && shortNames)
            for (const mrl::db::ColumnInfo &c : columns)
                if (c.name.startsWith(f.name, Qt::CaseInsensitive)) {
                    target = c.name;
                    break;
                }
        // ID_SCLAD stays in the map although it is in the list, and the importers skip it by name
        // when they collect values. The other three are cleared, so no later step can write a
        // balance from the file.
        if (kCatalogueStockColumns.contains(target.toUpper()) && target.compare(u"ID_SCLAD", Qt::CaseInsensitive) != 0)
            target.clear();
        map << target;
    }
    return map;
}

bool catalogueHasColumn(const QList<mrl::db::ColumnInfo> &columns, const QString &name)
{
    for (const mrl::db::ColumnInfo &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The row id the table numbers itself (a lone integer primary key that is
// none of the book's keys): the sender's value of it is no id here, so it is
// neither written nor replaced, and the table's own counter stays ahead.
QString catalogueOwnId(const QList<mrl::db::ColumnInfo> &columns, const QStringList &keyNames)
{
    QString id;
    for (const mrl::db::ColumnInfo &c : columns) {
        if (!c.primaryKey)
            continue;
        // A second primary key column means a compound key, and such a table has no id of its own.
        if (!id.isEmpty())
            return {};
        id = c.name;
    }
    for (const mrl::db::ColumnInfo &c : columns)
        if (c.name == id && c.type != QMetaType::Int && c.type != QMetaType::LongLong)
            return {};
    // When the book finds its rows by this very column, the sender's value is needed and must be
    // written like any other.
    for (const QString &k : keyNames)
        if (k.compare(id, Qt::CaseInsensitive) == 0)
            return {};
    return id;
}

// A value as the company tables take it: dates at midnight, texts trimmed.
QVariant catalogueValue(const mrl::office::DbfReader &in, int field)
{
    QVariant v = DbfValueOf(in, field);
    // The column gets a date with time, so a bare date is turned into the start of its day before
    // it is compared in SQL or stored.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    return v;
}

// Per incoming field, the length of the text column it fills (-1: none or
// unlimited).
QList<int> catalogueLengths(const QStringList &map, const QList<mrl::db::ColumnInfo> &columns)
{
    // Runs parallel to the map: lengths[f] belongs to field f.
    QList<int> lengths;
    for (const QString &target : map) {
        int length = -1;
        for (const mrl::db::ColumnInfo &c : columns)
            if (!target.isEmpty() && c.name.compare(target, Qt::CaseInsensitive) == 0)
                length = c.length;
        lengths << length;
    }
    return lengths;
}

// Refuses a value no column keeps the same on both engines: a text longer
// than its column, a number that is no sum. The reader's fail names file,
// row and field.
void catalogueCheck(const mrl::office::DbfReader &in, int field, const QVariant &v, int length)
{
    // A length of -1 or 0 switches the check off. The size is counted in characters of the
    // converted text, not in bytes of the file.
    if (v.typeId() == QMetaType::QString && length > 0 && v.toString().size() > length)
        in.fail(field, QStringLiteral("текст в %1 знаков не помещается в %2").arg(v.toString().size()).arg(length));
    // Only values that arrive as doubles are held against the money limits; other types pass this
    // function without a range check.
    if (v.typeId() == QMetaType::Double)
        if (const mrl::db::CheckedNumber c = mrl::db::OutsideMoney(v.toDouble()); !c)
            in.fail(field, QStringLiteral("«%1» %2").arg(QString::number(v.toDouble(), 'g', 15), c.why()));
}

// The fields of the file that fill no column of Table, named in the log:
// their values are not taken.
void catalogueLogUnmatched(const mrl::office::DbfReader &in, const QStringList &map, const QString &table, QStringList &log)
{
    for (int f = 0; f < map.size(); ++f)
        if (map[f].isEmpty() && !kCatalogueStockColumns.contains(in.fields()[f].name.toUpper()))
            log << QStringLiteral("таблица %1 поле %2 не принято: такого столбца в таблице нет").arg(table, in.fields()[f].name);
}

// A stored and an incoming value as the file's field types them: a
// logical as true or false, a number at the field's decimals, a date as a
// date, a text trimmed. Blanks count as false, 0 and the empty text.
struct CatalogueTyped {
    QString text;   // what the question shows
    QVariant value; // what is compared
};

// Both sides of a comparison must go through here with the same field, or equal values of
// different types would count as different.
CatalogueTyped catalogueTyped(const mrl::office::DbfField &field, const QVariant &v)
{
    using mrl::office::DbfType;
    switch (field.type) {
    case DbfType::Logical: {
        bool b = false;
        // The stored column may be a text, where "T", "Y", "TRUE" and "1" in either case mean true
        // and everything else means false.
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed().toUpper();
            b = t == u"T" || t == u"Y" || t == u"TRUE" || t == u"1";
        } else {
            b = v.toBool();
        }
        return {b ? QStringLiteral("Да") : QStringLiteral("Нет"), b};
    }
    case DbfType::Numeric:
    case DbfType::Float:
    case DbfType::Double:
    case DbfType::Currency:
    case DbfType::Integer: {
        const int decimals = field.type == DbfType::Integer ? 0 : field.decimals;
        // Numbers are compared as text rounded to the field's decimals. With two decimals a stored
        // 12.499999 and an incoming 12.5 both become "12.50" and raise no question; a NULL becomes
        // "0.00".
        const QString t = QString::number(v.isNull() ? 0.0 : v.toDouble(), 'f', decimals);
        return {t, t};
    }
    case DbfType::Date: {
        // A NULL or blank gives an invalid date, which is shown as an empty text and equals
        // another invalid date.
        const QDate d = v.toDate();
        return {d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(), d};
    }
    case DbfType::DateTime: {
        const QDateTime d = v.toDateTime();
        return {d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString(), d};
    }
    default: {
        const QString t = v.toString().trimmed();
        return {t, t};
    }
    }
}

bool catalogueInSet(const std::optional<QStringList> &set, const QString &column)
{
    // No set at all means every column, while a set that is present but empty means none.
    return !set || set->contains(column, Qt::CaseInsensitive);
}

// The incoming field that fills Column; -1 when none.
int catalogueFieldOf(const QStringList &map, const QString &column)
{
    for (int i = 0; i < map.size(); ++i)
        if (map[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// The import follows the order of this list. Both key lists are split at ";", and a file that
// lacks one of the named fields is left out as a whole, so a name added to either list also shuts
// out files made without it.
const QList<TCatalogueBook> &CatalogueBooks()
{
    static const QList<TCatalogueBook> books{
        {"EXP_PART", "_PARTNER", "N_User", "N_User", 0.45},
        {"EXP_KONT", "_KONTRCT", "Signific", "Signific", 0.05},
        {"EXP_IZM", "EDIN_IZM", "Signific", "Signific", 0.05},
        {"EXP_RZM", "EDIN_RZM", "Signific", "Signific", 0.05},
        {"EXP_RECL", "_RECLAMA", "Signific", "Signific", 0.05},
        {"EXPCOTIR", "COTIRVAL", "CODVALUT;DATECOTIR", "CODVALUT;DATECOTIR", 0.1},
        {"EXPPRIZ_", "PRIZ_PRC", "Signific", "Signific", 0.05},
        {"EXPSCL_", "SCL_BUH1", "Name_artic", "Name_artic", 0.05},
        {"EXPTIP_", "TIP_ORG", "Signific", "Signific", 0.05},
        {"EXPVALUT", "VALUTCOD", "CODVALUT", "CODVALUT", 0.05},
        {"EXPVID_D", "VID_DEAT", "Signific", "Signific", 0.02},
        {"EXP_OPER", "VID_OPER", "Signific", "Signific", 0.015},
        {"EXP_TOVR", "vid_tovr", "Signific", "Signific", 0.01},
        {"EXP_INF", "DOP_INF", "Signific", "Signific", 0.005},
        {"EXP_PRIC", "SCL_PRIC", "COD_ARTIC;NAME_PRICE", "COD_ARTIC;NAME_PRICE", 0.005},
        {"EXP_CODE", "SCL_CODE", "ARTIC;BARCODE", "ARTIC;BARCODE", 0.005},
        {"EXP_PART_PL", "_PARTNER_PL", "N_User;N_UserPlat", "N_User", 0.005},
        {"EXP_SERT", "SCL_SERT", "cod_artic;partia;srok;n_sert;n_blank", "cod_artic;n_sert;n_blank", 0.005},
    };
    return books;
}

TCatalogueResult ImportGeneralCatalogues(mrl::db::Database db, const QString &folder, const TCatalogueOptions &options,
                                         const std::function<void(double)> &progress)
{
    TCatalogueResult result;
    // Column lists are taken from the database itself, so the names put into the SQL below are the
    // table's own and not texts from the file.
    const mrl::db::Catalogue catalogue = db.catalogue();
    double done = 0;
    for (const TCatalogueBook &book : CatalogueBooks()) {
        const QString file = QString::fromLatin1(book.file);
        const QString table = QString::fromLatin1(book.table);
        const QString path = catalogueFile(folder, file);
        done += book.share;
        // Runs however this pass ends, by "continue" too, so a book without a file still moves the
        // progress: 0.45 after the first book, 0.5 after the second.
        const auto advance = qScopeGuard([&] {
            if (progress)
                progress(done);
        });
        if (path.isEmpty()) {
            result.log << QStringLiteral("таблица %1 ошибка %2").arg(file, QStringLiteral("файл не найден"));
            continue;
        }
        const QList<mrl::db::ColumnInfo> columns = catalogue.columns(table);
        // An empty column list is how a table that the database does not have shows itself.
        if (columns.isEmpty()) {
            result.log << QStringLiteral("таблица %1 ошибка %2").arg(table, QStringLiteral("нет в базе данных"));
            continue;
        }
        // An error that reaches the end of this block gives up the current book only; the loop
        // goes on with the next one.
        try {
            mrl::office::DbfReader in(path);
            const QStringList map = catalogueMapping(in, columns, options.shortNames);
            // In a table with ID_SCLAD rows are found and written under options.warehouse,
            // whatever warehouse the file names.
            const bool perWarehouse = catalogueHasColumn(columns, QStringLiteral("ID_SCLAD"));
            QList<int> keys, required;
            // Key columns find the stored row, while required columns only decide whether a row is
            // usable. In _PARTNER_PL, for example, the two lists differ.
            for (const QString &k : QString::fromLatin1(book.keys).split(QLatin1Char(';')))
                keys << catalogueFieldOf(map, k);
            for (const QString &k : QString::fromLatin1(book.required).split(QLatin1Char(';')))
                required << catalogueFieldOf(map, k);
            if (keys.contains(-1) || required.contains(-1)) {
                result.log << QStringLiteral("таблица %1 ошибка %2").arg(file, QStringLiteral("нет ключевых полей"));
                continue;
            }
            QStringList keyNames;
            // The names are taken from the map in the table's spelling, so catalogueOwnId can tell
            // whether the lone primary key is also a key of the book.
            for (int k : keys)
                keyNames << map[k];
            const QString ownId = catalogueOwnId(columns, keyNames);
            const QList<int> lengths = catalogueLengths(map, columns);
            result.log << QStringLiteral("начало передачи таблицы  %1").arg(table);
            catalogueLogUnmatched(in, map, table, result.log);
            // Opened after the checks above, so a book that is passed over starts no transaction.
            // One transaction covers all rows of the table.
            mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
            int savepoint = 0;
            int blankKeys = 0;
            while (in.next()) {
                bool blank = false;
                // One blank required field is enough to skip the row. Such rows are counted and
                // reported in one line after the commit.
                for (int r : required)
                    blank = blank || in.text(r).trimmed().isEmpty();
                if (blank) {
                    ++blankKeys;
                    continue;
                }
                mrl::db::Params keyValues;
                // "(1=1)" lets each key be added with the same " AND ". With two keys and no
                // ID_SCLAD the condition reads "(1=1) AND COD_ARTIC = :k0 AND NAME_PRICE = :k1".
                QString where = perWarehouse ? QStringLiteral("ID_SCLAD = :w") : QStringLiteral("(1=1)");
                if (perWarehouse)
                    keyValues.insert(QStringLiteral("w"), options.warehouse);
                for (int i = 0; i < keys.size(); ++i) {
                    where += QStringLiteral(" AND %1 = :k%2").arg(map[keys[i]]).arg(i);
                    // This conversion is outside the inner try below, so a key value that cannot
                    // be read stops the whole table, not just the field.
                    keyValues.insert(QStringLiteral("k%1").arg(i), catalogueValue(in, keys[i]));
                }
                // Rows written earlier in this run are found too. When the file repeats a key, the
                // later row updates the earlier one, or is skipped without replaceExisting.
                const bool exists = db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where), keyValues).isValid();
                if (exists && !options.replaceExisting)
                    continue;
                mrl::db::Params values;
                QStringList names, markers, sets;
                for (int f = 0; f < map.size(); ++f) {
                    // names.contains covers two fields that map to the same column, which short
                    // names make possible: the first field wins, and the statement never names a
                    // column twice.
                    if (map[f].isEmpty() || map[f].compare(u"ID_SCLAD", Qt::CaseInsensitive) == 0 || names.contains(map[f])
                        || (!ownId.isEmpty() && map[f].compare(ownId, Qt::CaseInsensitive) == 0))
                        continue;
                    QVariant v;
                    // A field that cannot be read is logged and left out while the rest of the row
                    // goes in. An update then keeps the stored value of that column.
                    try {
                        v = catalogueValue(in, f);
                    } catch (const mrl::Error &e) {
                        result.log << QStringLiteral("поле %1 ошибка %2").arg(in.fields()[f].name, e.message());
                        continue;
                    }
                    // Stops the table: nothing of it goes in.
                    catalogueCheck(in, f, v, lengths[f]);
                    // Markers are numbered by field and begin with "v", so they cannot clash with
                    // "w" and "k0", "k1" when all are merged into one parameter list below.
                    const QString marker = QStringLiteral("v%1").arg(f);
                    names << map[f];
                    markers << u':' + marker;
                    sets << QStringLiteral("%1 = :%2").arg(map[f], marker);
                    values.insert(marker, v);
                }
                // These two lists serve the INSERT only. The UPDATE uses sets, where ID_SCLAD is
                // absent because the condition already fixes it.
                if (perWarehouse) {
                    names << QStringLiteral("ID_SCLAD");
                    markers << QStringLiteral(":w");
                }
                // The condition of the UPDATE still needs its key values and the warehouse, and
                // the INSERT needs ":w".
                for (auto it = keyValues.cbegin(); it != keyValues.cend(); ++it)
                    values.insert(it.key(), it.value());
                try {
                    // The savepoint confines a refused row to itself: its error is logged and the
                    // rows before and after it stay in the transaction. Some engines, such as
                    // PostgreSQL, accept no further statement after an error without one.
                    mrl::db::inSavepoint(db, QStringLiteral("catalogue_row_%1").arg(++savepoint), [&] {
                        if (exists)
                            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where), values);
                        else
                            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(table, names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
                                    values);
                    });
                    ++result.posted;
                } catch (const mrl::Error &e) {
                    result.log << QStringLiteral("таблица %1 ошибка %2").arg(table, e.message());
                }
            }
            // Reached only when every row has been read; a failed check above leaves the block
            // before it.
            tx.commit();
            if (blankKeys > 0)
                result.log << QStringLiteral("таблица %1 пропущено строк с пустыми ключевыми полями: %2").arg(table).arg(blankKeys);
        } catch (const mrl::Error &e) {
            result.log << QStringLiteral("таблица %1 ошибка %2").arg(file, e.message());
        }
    }
    return result;
}

// Unlike the general import, this one catches no error. A value that cannot be read or does not
// fit ends the run while the plan is still being built, before any procedure is called.
TGoodsImportResult ImportGoodsCatalogue(mrl::db::Database db, const QString &folder, const TGoodsImportOptions &options)
{
    const QString path = catalogueFile(folder, QStringLiteral("EXP_ARTC"));
    if (path.isEmpty())
        throw mrl::Error(QStringLiteral("Не найден или имеет неправильную структуру файл Exp_Artc.dbf - справочник товаров!"));
    mrl::office::DbfReader in(path);
    const QList<mrl::db::ColumnInfo> columns = db.catalogue().columns(QStringLiteral("SCL_ARTC"));
    QStringList map = catalogueMapping(in, columns, false);
    // Only the columns the import procedure takes are filled from the file.
    for (QString &target : map)
        if (!target.isEmpty() && target.compare(u"ID_SCLAD", Qt::CaseInsensitive) != 0 && !srv::ImportableGoodsColumn(target))
            target.clear();
    // A field without a column of its name fills the column it is the label of.
    for (int f = 0; f < map.size(); ++f) {
        // The article field is left alone here because it is settled separately below.
        if (!map[f].isEmpty() || in.fieldIndex(u"COD_ARTIC") == f)
            continue;
        for (auto it = options.labels.cbegin(); it != options.labels.cend(); ++it)
            if (it.value().compare(in.fields()[f].name, Qt::CaseInsensitive) == 0 && srv::ImportableGoodsColumn(it.key())
                && catalogueHasColumn(columns, it.key()))
                map[f] = it.key().toUpper();
    }
    // catalogueMapping clears NACH_KOLCH from the map, so the opening balance is found here by
    // itself and travels as a separate parameter.
    const int opening = in.fieldIndex(u"NACH_KOLCH");
    QString articleLabel = options.articleLabel;
    for (auto it = options.labels.cbegin(); it != options.labels.cend(); ++it)
        if (it.key().compare(u"COD_ARTIC", Qt::CaseInsensitive) == 0 && it.value().compare(it.key(), Qt::CaseInsensitive) != 0)
            articleLabel = it.value();
    // A field named COD_ARTIC goes before one named by the label. The label from options.labels,
    // when it differs from the column's name, replaces options.articleLabel.
    int article = in.fieldIndex(u"COD_ARTIC");
    if (article < 0 && !articleLabel.isEmpty())
        article = in.fieldIndex(articleLabel);
    if (article < 0)
        throw mrl::Error(QStringLiteral("В передаваемом справочнике товаров отсутствует поле артикула товара: COD_ARTIC или %1")
                             .arg(articleLabel));
    map[article] = QStringLiteral("COD_ARTIC");
    const QList<int> lengths = catalogueLengths(map, columns);

    // One article in one warehouse, as it will be sent. exists tells whether the row was stored
    // when the plan was made, and columns lists the names whose values are in values.
    struct Planned {
        QString code;
        int warehouse;
        bool exists;
        double opening;
        mrl::db::Params values;
        QStringList columns;
    };
    QList<Planned> plan;
    TGoodsImportResult result;
    // The articles stored in any warehouse before the run. They are read once, ahead of all
    // writing, and later decide whether an article's common data is new or a replacement.
    QSet<QString> knownBefore;
    {
        mrl::db::Query q(db, QStringLiteral("select distinct cod_artic from scl_artc order by cod_artic"));
        q.exec();
        while (q.next())
            knownBefore.insert(q.value(0).toString().trimmed().toUpper());
    }
    // Articles whose common data may follow. This is wider than the plan, as an article with an
    // unchanged goods row belongs here too.
    QSet<QString> takenCodes;
    // The questions first: nothing is written while the user answers.
    const double records = double(std::max<qint64>(in.rowCount(), 1));
    qint64 read = 0;
    bool cancelled = false;
    while (!cancelled && in.next()) {
        if (options.progress)
            options.progress(double(++read) / records);
        // Codes are trimmed and upper-cased here, in knownBefore and in the second pass. The sets
        // match only while all three do the same.
        const QString code = in.text(article).trimmed().toUpper();
        if (code.isEmpty())
            continue;
        bool articleCancelled = false;
        for (int w : options.warehouses) {
            if (articleCancelled)
                break;
            // Every warehouse gets the same opening balance from the row, and 0 when the file has
            // no NACH_KOLCH field. Sign::Any lets a negative balance through the check.
            Planned p{code, w, false,
                      opening >= 0 ? mrl::db::CheckedField(in, opening, mrl::db::OutsideQuantity, mrl::db::Sign::Any) : 0,
                      {}, {}};
            mrl::db::Query stored(db, QStringLiteral("SELECT * FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w"));
            stored.bindAll({{"c", code}, {"w", w}});
            stored.exec();
            p.exists = stored.next();
            // Leaves before takenCodes is filled, so an article missing from all chosen warehouses
            // gets no common data either.
            if (!p.exists && !options.addMissing)
                continue;
            // A new row counts as changed from the start, since it has nothing stored to differ
            // from.
            bool take = true, changes = !p.exists;
            for (int f = 0; f < map.size() && take; ++f) {
                if (map[f].isEmpty() || f == article || map[f].compare(u"ID_SCLAD", Qt::CaseInsensitive) == 0)
                    continue;
                const QVariant v = catalogueValue(in, f);
                catalogueCheck(in, f, v, lengths[f]);
                const mrl::office::DbfField &field = in.fields().at(f);
                const CatalogueTyped before = p.exists ? catalogueTyped(field, stored.value(map[f])) : CatalogueTyped{};
                const CatalogueTyped after = catalogueTyped(field, v);
                // False for a new row, so questions are asked about stored rows only.
                const bool differs = p.exists && before.value != after.value;
                if (differs && options.compare && catalogueInSet(options.compared, map[f])) {
                    // Without a callback each difference is accepted as if the answer were Ok.
                    const TGoodsAnswer answer =
                        options.mismatch ? options.mismatch(code, map[f], before.text, after.text) : TGoodsAnswer::Ok;
                    // Cancel drops this article for the remaining warehouses. It ends the reading
                    // of the file only when a single warehouse was chosen; with several, the next
                    // article follows. Rows already planned stay in the plan and are still sent.
                    if (answer == TGoodsAnswer::Cancel) {
                        articleCancelled = true;
                        result.cancelled = true;
                        cancelled = options.warehouses.size() == 1;
                    }
                    // Any answer but Ok leaves out the whole row for this warehouse, not just the
                    // column asked about, and ends the loop over its fields.
                    take = answer == TGoodsAnswer::Ok;
                }
                // Stands after the question and before changes is set. A column may thus be
                // compared without being replaced, and a row that differs only in such columns is
                // not sent. A new row takes all its mapped columns.
                if (p.exists && !catalogueInSet(options.replaced, map[f]))
                    continue;
                changes = changes || differs;
                p.columns << map[f];
                p.values.insert(map[f], v);
            }
            if (!take)
                continue;
            // Placed before the test for unchanged rows, so that an article whose goods row is
            // already the same can still have its common data replaced.
            takenCodes.insert(code);
            // A row the file holds as it is stored is not replaced.
            if (p.exists && (!options.replace || !changes))
                continue;
            plan << p;
        }
    }
    // The goods rows and the common data go in one batch: all or nothing.
    QList<mrl::db::ProcCall> calls;
    QList<int> rowCalls; // the plan's rows by their call
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const Planned &p = plan[i];
        if (p.exists && p.columns.isEmpty())
            continue;
        calls << mrl::db::ProcCall{QStringLiteral("I_IMPORT_GOODS_ROW"),
                                   {{"cod_artic", p.code},
                                    {"id_sclad", p.warehouse},
                                    {"opening", p.opening},
                                    {"values", p.values},
                                    {"note", options.warehouses.size() == 1}}};
        // Goods rows come first in the batch, so rowCalls[i] belongs to the i-th result. A call
        // put ahead of them would shift the results read below.
        rowCalls << int(i);
    }
    // Common data, one row per article.
    const QList<mrl::db::ColumnInfo> common = db.catalogue().columns(QStringLiteral("ALL_ARTC"));
    // Only fields named exactly like a column of ALL_ARTC count here; the labels used for the
    // goods columns play no part.
    const QStringList commonMap = catalogueMapping(in, common, false);
    const QList<int> commonLengths = catalogueLengths(commonMap, common);
    // The first reader has moved through the file already, so a second one starts from the top. It
    // is the same file, and the field index in article holds for both.
    mrl::office::DbfReader rows(path);
    while (rows.next()) {
        const QString code = rows.text(article).trimmed().toUpper();
        if (code.isEmpty() || !takenCodes.contains(code))
            continue;
        // A known article takes only the columns in options.replaced, and none at all without
        // options.replace. A new one takes every column the file has.
        const bool known = knownBefore.contains(code);
        if (known && !options.replace)
            continue;
        QVariantMap values;
        for (int f = 0; f < commonMap.size(); ++f) {
            if (commonMap[f].isEmpty() || f == article || commonMap[f].compare(u"COD_ARTIC", Qt::CaseInsensitive) == 0)
                continue;
            if (known && !catalogueInSet(options.replaced, commonMap[f]))
                continue;
            const QVariant value = catalogueValue(rows, f);
            // Still ahead of the batch, so a value refused here also stops the goods rows.
            catalogueCheck(rows, f, value, commonLengths[f]);
            values.insert(commonMap[f], value);
        }
        // For a new article no column is held back by the set, so an empty list means that the
        // file has no such column and no later row can bring one.
        if (values.isEmpty()) {
            if (known)
                continue; // none of its replaced columns is in the file
            break;        // nothing of ALL_ARTC in the file
        }
        calls << mrl::db::ProcCall{QStringLiteral("I_IMPORT_GOODS_COMMON"), {{"cod_artic", code}, {"values", values}}};
    }
    const std::vector<mrl::db::ProcResult> done = mrl::db::callProcedures(db, calls);
    QSet<QString> added, replaced;
    for (qsizetype i = 0; i < rowCalls.size(); ++i) {
        const QString &code = plan[rowCalls[i]].code;
        // The count follows what the procedure reports, not the exists flag of the plan.
        if (done[size_t(i)].output(QStringLiteral("added")).toBool())
            added.insert(code);
        else
            replaced.insert(code);
    }
    // Articles, whatever the number of warehouses they went into.
    result.added = int(added.size());
    // An article added in one warehouse and replaced in another counts as added only. If A is
    // added in the first and replaced in the second, and B is replaced in both, the result is 1
    // added and 1 replaced.
    result.replaced = int((replaced - added).size());
    if (result.added > 0)
        result.protocol << QStringLiteral("Принят весь справочник товаров с остатками -%1 товаров").arg(result.added);
    if (result.replaced > 0)
        result.protocol << QStringLiteral("Заменены данные о %1 товарах из справочника").arg(result.replaced);
    return result;
}

namespace {

// Kept in upper case because goodsColumnNames returns upper case and the lookup in
// GoodsReplaceColumns is case-sensitive.
const QStringList kGoodsCommonColumns{QStringLiteral("COUNTRY"), QStringLiteral("S25"),   QStringLiteral("S50"),
                                      QStringLiteral("S100"),    QStringLiteral("S200"),  QStringLiteral("S250"),
                                      QStringLiteral("S255"),    QStringLiteral("DATE1"), QStringLiteral("DATE2")};

QStringList goodsColumnNames(mrl::db::Database db, const QString &table)
{
    QStringList names;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
        names << c.name.toUpper();
    return names;
}

} // namespace

// Lists all columns of SCL_ARTC, also those the import does not fill from a file; choosing one of
// these raises no question.
QStringList GoodsCompareColumns(mrl::db::Database db)
{
    return goodsColumnNames(db, QStringLiteral("SCL_ARTC"));
}

QStringList GoodsReplaceColumns(mrl::db::Database db)
{
    QStringList names;
    for (const QString &c : goodsColumnNames(db, QStringLiteral("SCL_ARTC")))
        if (srv::ImportableGoodsColumn(c))
            names << c;
    const QStringList common = goodsColumnNames(db, QStringLiteral("ALL_ARTC"));
    // A name found in both tables is listed once. The import tests options.replaced for goods and
    // common columns alike, so that one name selects the column in both.
    for (const QString &c : kGoodsCommonColumns)
        if (common.contains(c) && !names.contains(c))
            names << c;
    return names;
}

// The data set serves as a list of columns: its fields carry visibility and labels, and no rows
// are put in. It is closed before the provider is changed and reopened to build the fields from
// the new one.
void OpenGoodsColumnSet(mrl::data::DataSet &dataSet, const QStringList &columns)
{
    QList<mrl::data::ColumnInfo> infos;
    for (const QString &c : columns)
        infos << mrl::data::ColumnInfo{c};
    dataSet.close();
    dataSet.setProvider(std::make_shared<mrl::data::MemoryProvider>(infos));
    dataSet.open();
}

QStringList GoodsSetColumns(const mrl::data::DataSet &dataSet)
{
    QStringList names;
    // A hidden field is a column that was not chosen.
    for (const mrl::data::Field *f : dataSet.fields())
        if (f->isVisible())
            names << f->name();
    return names;
}

void TakeGoodsColumnSets(const mrl::data::DataSet &compare, const mrl::data::DataSet &replace, TGoodsImportOptions &options)
{
    // Both sets are present from here on, so a data set with every field hidden means no column,
    // not all of them.
    options.compared = GoodsSetColumns(compare);
    options.replaced = GoodsSetColumns(replace);
    options.labels.clear();
    // Labels come from the compare set alone. One that merely repeats the column's name is left
    // out, as the import matches such a field by name anyway.
    for (const mrl::data::Field *f : compare.fields())
        if (f->displayLabel().compare(f->name(), Qt::CaseInsensitive) != 0)
            options.labels.insert(f->name(), f->displayLabel().trimmed());
}

} // namespace tvrx
