/*
 * Turns rows of outside goods lists into inserts and updates of SCL_ARTC and ALL_ARTC. A CSV line
 * is split, checked field by field and only then written, by an insert that gives way to an update
 * when the article is already there. The two import procedures get column maps instead, look the
 * row up with the dialect's locking clause and choose insert or update from the answer. A fault in
 * a CSV line comes back as a reason row, while the import procedures throw. Visible warehouses,
 * the correction right and INSERT texts are transaction values that later calls reuse.
 */
#include "server/goods/CatalogueLines.h"

#include "server/goods/ArticleAudit.h"
#include "server/goods/GoodsProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QLocale>

#include <optional>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// Each round starts with i at the beginning of a field and leaves it on the ';' after that field
// or at the end. Quoted text is kept as it stands, blanks included, while an unquoted field is
// trimmed. On false, fields holds what was read before the fault. An empty line gives one empty
// field.
bool SplitCatalogueLine(const QString &line, QStringList &fields, QString &error)
{
    fields.clear();
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString field;
        // Blanks before an opening quote are the spreadsheet's padding.
        qsizetype j = i;
        while (j < n && line[j] == QLatin1Char(' '))
            ++j;
        if (j < n && line[j] == QLatin1Char('"')) {
            i = j + 1;
            bool closed = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    // A doubled quote is one quote of the text, so "5"" pipe" reads as 5" pipe; a
                    // single one ends the field.
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (!closed) {
                error = QStringLiteral("Не закрыты кавычки в поле %1").arg(fields.size() + 1);
                return false;
            }
            while (i < n && line[i] == QLatin1Char(' '))
                ++i;
            if (i < n && line[i] != QLatin1Char(';')) {
                error = QStringLiteral("Текст после закрывающей кавычки в поле %1").arg(fields.size() + 1);
                return false;
            }
        } else {
            // Here a quote further on is an ordinary character, and only ';' ends the field.
            const qsizetype end = line.indexOf(QLatin1Char(';'), i);
            field = line.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end;
        }
        fields << field;
        // Tested before the ';' is stepped over, so a closing ';' still yields a last empty field:
        // A1; gives two fields, A1 gives one.
        if (i >= n)
            return true;
        ++i; // the ';'
    }
}

namespace {

// The text fields of a line: their column and the longest value it takes.
struct CatalogueTextField {
    // Position in the split line, counted from 0.
    int index;
    const char *column;
    // In QString characters; a longer value rejects the line instead of being cut.
    int length;
    const char *caption;
};
const CatalogueTextField CatalogueTextFields[] = {
    {1, "NAME_ARTIC", 200, "Наименование"},
    {2, "EDIN_IZMER", 10, "Единица измерения"},
    {5, "NGROUP_TVR", 30, "Группа"},
    {6, "OKDP_ARTIC", 20, "Код ОКДП"},
};
struct CatalogueNumberField {
    int index;
    const char *column;
    const char *caption;
};
const CatalogueNumberField CatalogueNumberFields[] = {
    {3, "CENA_ARTIC", "Цена"},
    {4, "NDS_ARTIC", "НДС"},
};
constexpr int CatalogueCodeLength = 20;

// A spreadsheet number: "," or "." before the fraction, blanks (also the
// no-break ones) between the thousands.
std::optional<double> catalogueNumber(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // The C locale keeps the result independent of the machine's regional settings: "1 234,50" has
    // become "1234.50" and reads as 1234.5, while "1.234,50" has become "1.234.50" and is refused.
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The warehouses the login sees, asked once per transaction: a file of
// lines is one transaction, and its calls would ask again at every line.
QList<int> catalogueWarehouses(Database &db)
{
    const QString key = QStringLiteral("srv.catalogue.warehouses");
    const QVariant kept = db.transactionValue(key);
    // An empty list is still a valid value, so a login without warehouses is not looked up again
    // either.
    if (kept.isValid())
        return kept.value<QList<int>>();
    Params p;
    QString sql = QStringLiteral("SELECT R.ID_SCLAD FROM SCLAD_R R");
    const QString condition = LoginWarehouseCondition(db, QStringLiteral("R.ID_SCLAD"), p);
    // An empty condition leaves the SELECT unfiltered, and the login then gets every warehouse of
    // SCLAD_R.
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    mrl::db::Query q(db, sql);
    q.bindAll(p);
    q.exec();
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    db.setTransactionValue(key, QVariant::fromValue(ids));
    return ids;
}

// Whether the login may correct goods ("CorrTovar", as the goods card asks),
// once per transaction.
bool catalogueMayCorrect(Database &db)
{
    const QString key = QStringLiteral("srv.catalogue.correct");
    const QVariant kept = db.transactionValue(key);
    // Validity is tested, not truth, so a refusal is remembered as well as a grant.
    if (kept.isValid())
        return kept.toBool();
    const bool allowed = ConnectionLoginAllows(db, QStringLiteral("CorrTovar"));
    db.setTransactionValue(key, allowed);
    return allowed;
}

// The warehouses of Visible holding Code: only the code is put to the goods
// table, since with the warehouse beside it a planner that has no
// statistics yet (a table filled in this very transaction) takes the
// warehouse's index, which holds every row of the warehouse.
QList<int> catalogueRows(Database &db, const QList<int> &visible, const QString &code)
{
    mrl::db::Query q(db);
    q.prepareForTransaction(QStringLiteral("SELECT A.ID_SCLAD FROM SCL_ARTC A WHERE A.COD_ARTIC = :code ORDER BY A.ID_SCLAD"));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    QList<int> ids;
    // The login's warehouses are sifted in memory, and the ORDER BY makes the caller's updates run
    // in ascending warehouse order.
    while (q.next())
        if (visible.contains(q.value(0).toInt()))
            ids << q.value(0).toInt();
    return ids;
}

// dbo.Imt_APP_ARTC
ProcResult imtAppArtc(ProcContext &c)
{
    // The checks of the line all come before the first write, so a returned reason leaves the
    // catalogue as it was.
    Database &db = c.db();
    const int sclad = c.param(QStringLiteral("sclad")).toInt();
    QStringList fields;
    QString error;
    if (!SplitCatalogueLine(c.param(QStringLiteral("s")).toString(), fields, error))
        return ReasonResult(error);
    // The code below indexes fields 0 to 6 without a bound check and relies on this test.
    if (fields.size() != CatalogueLineFields)
        return ReasonResult(QStringLiteral("Полей в строке %1, а нужно %2 (артикул;наименование;ед.изм.;цена;НДС;группа;код ОКДП)")
                              .arg(fields.size())
                              .arg(CatalogueLineFields));
    const QString code = fields[0];
    if (code.isEmpty())
        return ReasonResult(QStringLiteral("Не указан артикул"));
    if (code.size() > CatalogueCodeLength)
        return ReasonResult(QStringLiteral("Артикул длиннее %1 знаков").arg(CatalogueCodeLength));

    // Column = value of every field the line fills.
    QStringList columns;
    Params values;
    int filled = 0; // a bit per field index the line fills
    for (const CatalogueTextField &f : CatalogueTextFields) {
        const QString &v = fields[f.index];
        // An empty field stays out of the statement, so a blank cell keeps the stored value
        // instead of clearing it.
        if (v.isEmpty())
            continue;
        if (v.size() > f.length)
            return ReasonResult(QStringLiteral("%1 длиннее %2 знаков").arg(QString::fromUtf8(f.caption)).arg(f.length));
        columns << QLatin1String(f.column);
        values.insert(QLatin1String(f.column), v);
        filled |= 1 << f.index;
    }
    for (const CatalogueNumberField &f : CatalogueNumberFields) {
        const QString &v = fields[f.index];
        if (v.isEmpty())
            continue;
        const std::optional<double> number = catalogueNumber(v);
        if (!number)
            return ReasonResult(QStringLiteral("%1 «%2» — не число").arg(QString::fromUtf8(f.caption), v.left(40)));
        if (*number < 0)
            return ReasonResult(QStringLiteral("%1 меньше нуля").arg(QString::fromUtf8(f.caption)));
        columns << QLatin1String(f.column);
        values.insert(QLatin1String(f.column), *number);
        filled |= 1 << f.index;
    }

    const QList<int> visible = catalogueWarehouses(db);
    // This throws where a fault in the line returns a reason, because the warehouse is wrong for
    // the call and not just for this line.
    if (sclad != 0 && !visible.contains(sclad))
        throw mrl::Error(QStringLiteral("Склад %1 недоступен").arg(sclad));
    values.insert(QStringLiteral("COD_ARTIC"), code);
    // A line with a name adds the article where it is missing; otherwise
    // (and for the rows there already) the fields are set.
    if (sclad != 0 && values.contains(QStringLiteral("NAME_ARTIC"))) {
        // The lines of a file mostly fill the same fields: their statement
        // is made once per transaction.
        const QString key = QStringLiteral("srv.catalogue.insert:") + QString::number(filled);
        QString insert = db.transactionValue(key).toString();
        if (insert.isEmpty()) {
            const QString joined = columns.join(QStringLiteral(", "));
            QStringList binds;
            for (const QString &col : columns)
                binds << QLatin1Char(':') + col;
            // The conflict clause makes the insert double as the existence test: an article
            // already in the warehouse gives 0 affected rows instead of a key error, and control
            // goes on to the update below.
            insert = QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, %1) VALUES (:COD_ARTIC, :ID_SCLAD, %2)"
                                    " ON CONFLICT (COD_ARTIC, ID_SCLAD) DO NOTHING")
                         .arg(joined, binds.join(QStringLiteral(", ")));
            db.setTransactionValue(key, insert);
        }
        values.insert(QStringLiteral("ID_SCLAD"), sclad);
        // One affected row means the article was new and has all its fields, so neither the update
        // nor the correction right is needed.
        if (db.execForTransaction(insert, values) == 1) {
            NoteArticleSaved(db, code, sclad, true);
            return ReasonResult(QString());
        }
    }
    // The rows to set; when the line sets nothing, those that hold the code.
    QList<int> rows{sclad};
    // Two cases need the lookup: several warehouses, and a line that has only the code, for which
    // no UPDATE runs that could count rows.
    if (sclad == 0 || columns.isEmpty())
        rows = catalogueRows(db, sclad != 0 ? QList<int>{sclad} : visible, code);
    QStringList sets;
    for (const QString &col : columns)
        sets << col + QStringLiteral(" = :") + col;
    // "+ 0" keeps the warehouse's index out, as above.
    const QString update = QStringLiteral("UPDATE SCL_ARTC SET %1 WHERE COD_ARTIC = :COD_ARTIC AND ID_SCLAD + 0 = :key_sclad")
                               .arg(sets.join(QStringLiteral(", ")));
    // Asked once for all rows and before the first UPDATE, so a refusal cannot leave some
    // warehouses changed and others not.
    if (!rows.isEmpty() && !columns.isEmpty() && !catalogueMayCorrect(db))
        return ReasonResult(QStringLiteral("Коррекция запрещена"));
    int changed = 0;
    for (int id : rows) {
        values.insert(QStringLiteral("key_sclad"), id);
        // A line such as A1;;;;;; sets nothing, so each row found counts as 1 and the line is
        // accepted if the article exists. With fields to set, n is the UPDATE's row count, 0 where
        // the article is absent.
        const int n = columns.isEmpty() ? 1 : db.execForTransaction(update, values);
        if (n > 0 && !columns.isEmpty())
            NoteArticleSaved(db, code, id, false);
        changed += n;
    }
    if (changed > 0)
        return ReasonResult(QString());
    // With sclad 0 even a line with a name ends here when no row was found, because the insert
    // above runs only for a single warehouse.
    if (sclad == 0)
        return ReasonResult(QStringLiteral("Товара нет на складах, а новый вводится только при одном выбранном складе"));
    // A line with a name would have been inserted or have met an existing row, so what is left is
    // an unknown article without a name.
    return ReasonResult(QStringLiteral("Не указано наименование нового товара"));
}

// Any of these among @values makes importGoodsRow ask for the right CorrPriceSpr.
const char *const kPriceColumns[] = {"CENA_ARTIC", "CENA_BZNAL", "CENA_VALT", "CENA_V_BZN"};

// The columns and values of @values, each of the list Allowed.
Params importedValues(const ProcContext &c, bool (*allowed)(const QString &), QStringList &columns)
{
    Params values;
    const QVariantMap given = c.param(QStringLiteral("values")).toMap();
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        // The price check in importGoodsRow compares with upper-case names, so a key such as
        // cena_artic has to be raised here to be recognised as a price.
        const QString column = it.key().toUpper();
        // Column names are joined into the SQL text and cannot be bound like values, so a name
        // must pass this check before it gets into the list.
        if (!allowed(column))
            throw mrl::Error(QStringLiteral("Поле %1 не принимается в справочник товаров").arg(column.left(32)));
        columns << column;
        values.insert(column, it.value());
    }
    return values;
}

QString importedCode(const ProcContext &c)
{
    // Trimmed before the checks, so blanks alone count as a missing code and padding does not use
    // up the allowed length.
    const QString code = c.param(QStringLiteral("cod_artic")).toString().trimmed();
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Не указан артикул"));
    if (code.size() > CatalogueCodeLength)
        throw mrl::Error(QStringLiteral("Артикул длиннее %1 знаков").arg(CatalogueCodeLength));
    return code;
}

// Gives "A = :A, B = :B" for the columns A and B. The bind name equals the column name, so the
// Params filled by importedValues fit without renaming.
QString assignments(const QStringList &columns)
{
    QStringList sets;
    for (const QString &col : columns)
        sets << col + QStringLiteral(" = :") + col;
    return sets.join(QStringLiteral(", "));
}

// dbo.I_IMPORT_GOODS_ROW
ProcResult importGoodsRow(ProcContext &c)
{
    Database &db = c.db();
    const QString code = importedCode(c);
    bool ok = false;
    const int sclad = c.param(QStringLiteral("id_sclad")).toInt(&ok);
    // Text that is no number reads as 0, hence the separate test of ok. The message shows what the
    // caller sent, cut to 20 characters.
    if (!ok || !catalogueWarehouses(db).contains(sclad))
        throw mrl::Error(QStringLiteral("Склад %1 недоступен").arg(c.param(QStringLiteral("id_sclad")).toString().left(20)));
    // Checked before the row is looked for, so a bad quantity refuses the call even when the row
    // exists and the opening would not be used.
    const mrl::db::CheckedNumber opening = mrl::db::OutsideQuantity(c.param(QStringLiteral("opening")));
    if (!opening)
        throw mrl::Error(QStringLiteral("Начальное количество товара «%1» %2").arg(code, opening.why()));
    QStringList columns;
    Params values = importedValues(c, &ImportableGoodsColumn, columns);
    // This comes before the lookup, so the price right is needed for a new row as well as for an
    // existing one.
    for (const char *price : kPriceColumns)
        if (columns.contains(QLatin1String(price)) && !ConnectionLoginAllows(db, QStringLiteral("CorrPriceSpr")))
            throw mrl::Error(QStringLiteral("Изменение цен Вам запрещено"));
    values.insert(QStringLiteral("COD_ARTIC"), code);
    values.insert(QStringLiteral("ID_SCLAD"), sclad);
    // The locking clause is there to keep a found row from being changed or removed by others
    // between this test and the UPDATE.
    const bool exists =
        db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :COD_ARTIC AND ID_SCLAD = :ID_SCLAD")
                      + db.dialect().forUpdate(),
                  values)
            .isValid();
    ProcResult out;
    out.setOutput(QStringLiteral("added"), !exists);
    if (exists) {
        // Nothing to set is no change, so the call succeeds without asking for the correction
        // right.
        if (columns.isEmpty())
            return out;
        if (!catalogueMayCorrect(db))
            throw mrl::Error(QStringLiteral("Коррекция запрещена"));
        db.exec(QStringLiteral("UPDATE SCL_ARTC SET %1 WHERE COD_ARTIC = :COD_ARTIC AND ID_SCLAD = :ID_SCLAD")
                    .arg(assignments(columns)),
                values);
        if (c.param(QStringLiteral("note")).toBool())
            NoteArticleSaved(db, code, sclad, false);
        return out;
    }
    // One bound value fills three quantities: an opening of 5 puts 5 into NACH_KOLCH, KON_KOLCH
    // and REZ_KOLCH. An existing row has returned above, so @opening does not touch its stock.
    values.insert(QStringLiteral("OPENING"), opening.value);
    QStringList binds;
    for (const QString &col : columns)
        binds << QLatin1Char(':') + col;
    // Both optional lists bring their own leading comma, so a row without @values still makes a
    // valid statement.
    db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH%1)"
                           " VALUES (:COD_ARTIC, :ID_SCLAD, :OPENING, :OPENING, :OPENING%2)")
                .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", ")),
                     binds.isEmpty() ? QString() : QStringLiteral(", ") + binds.join(QStringLiteral(", "))),
            values);
    return out;
}

// dbo.I_IMPORT_GOODS_COMMON
ProcResult importGoodsCommon(ProcContext &c)
{
    Database &db = c.db();
    const QString code = importedCode(c);
    QStringList columns;
    Params values = importedValues(c, &GoodsCommonColumn, columns);
    // Besides leaving nothing to store, an empty list would break the syntax of both statements
    // below.
    if (columns.isEmpty())
        return {};
    values.insert(QStringLiteral("COD_ARTIC"), code);
    if (db.scalar(QStringLiteral("SELECT 1 FROM ALL_ARTC WHERE COD_ARTIC = :COD_ARTIC") + db.dialect().forUpdate(), values)
            .isValid()) {
        // Only a code that is already there needs the right; a missing one goes to the insert
        // without it.
        if (!catalogueMayCorrect(db))
            throw mrl::Error(QStringLiteral("Коррекция запрещена"));
        db.exec(QStringLiteral("UPDATE ALL_ARTC SET %1 WHERE COD_ARTIC = :COD_ARTIC").arg(assignments(columns)), values);
    } else {
        QStringList binds;
        for (const QString &col : columns)
            binds << QLatin1Char(':') + col;
        db.exec(QStringLiteral("INSERT INTO ALL_ARTC (COD_ARTIC, %1) VALUES (:COD_ARTIC, %2)")
                    .arg(columns.join(QStringLiteral(", ")), binds.join(QStringLiteral(", "))),
                values);
    }
    return {};
}

} // namespace

// Success and rejection have the same shape, one row with one field, so a caller reads ERR_TEXT
// either way and exceptions remain for calls that fail as a whole.
ProcResult ReasonResult(const QString &reason)
{
    ProcResult r;
    mrl::db::ResultTable t;
    t.fields << QStringLiteral("ERR_TEXT");
    t.rows.push_back({reason});
    r.resultSets.push_back(std::move(t));
    return r;
}

// The handlers are local to this unit, so callers reach them only by the names registered here.
void RegisterCatalogueLineProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("Imt_APP_ARTC"), &imtAppArtc);
    registry.registerProcedure(QStringLiteral("I_IMPORT_GOODS_ROW"), &importGoodsRow);
    registry.registerProcedure(QStringLiteral("I_IMPORT_GOODS_COMMON"), &importGoodsCommon);
}

} // namespace srv
