/*
 * Keeps the lists of articles that counterparties use and the links from those articles to our own
 * goods, as five stored-procedure handlers. Saving and importing both pass their cells through one
 * checker, which yields a typed row whose values fit the placeholders of the shared INSERT and
 * UPDATE texts. One column table drives the checks, the SQL and the binding, so these stay in
 * step. The handlers that change a list test the login's right before anything else; linking and
 * unlinking do not. Checks made by query come first for a readable message, and where a write can
 * still hit a key, the database error is turned into that same message.
 */
#include "server/goods/ChainArticles.h"

#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>
#include <QHash>

#include <array>
#include <cmath>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// The columns of a chain article a file or a form fills, in the file's
// column order A to L, and their widths.
const struct {
    const char *column;
    // Width 0 marks a number column (price and pack); any other value is the longest text allowed,
    // in characters. The checker branches on this, so a text column must never be given 0 here.
    int width;
} kChainColumns[] = {{"EXT_ART", 50},  {"EXT_NAME", 200}, {"EXT_PRICE", 0},  {"EXT_FAS", 0},
                     {"EXT_CODE", 200}, {"EXT_ADD1", 200}, {"EXT_ADD2", 200}, {"EXT_ADD3", 200},
                     {"EXT_ADD4", 200}, {"EXT_ADD5", 200}, {"EXT_ADD6", 200}, {"EXT_ADD7", 255}};
constexpr int kChainColumnCount = int(std::size(kChainColumns));

QString chainQuoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Throws instead of returning a flag, so a handler that calls it first stops before it reads
// parameters or touches a table.
void requireChainRight(Database &db)
{
    if (!ConnectionLoginAllows(db, QStringLiteral("ExtArtEditCorr")))
        throw mrl::Error(QStringLiteral("У Вас отсутствуют права на коррекцию справочника товаров торговых сетей"));
}

// Callers send the text columns as texts (a file's numbers in their
// shortest form already).
QString chainCellText(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// One chain article checked and typed: the bound values of its columns.
struct ChainRow {
    std::array<QVariant, kChainColumnCount> values; // in kChainColumns' order
    QString article;

    // Binds the twelve chain columns and nothing more. The caller still has to bind now and who,
    // and then N_USER for an insert or ID_EXT for an update.
    void bindTo(mrl::db::Query &q) const
    {
        for (int i = 0; i < kChainColumnCount; ++i)
            q.bind(QLatin1String(kChainColumns[i].column), values[std::size_t(i)]);
    }
    // The same values as a parameter map, for the single-row save; the import uses bindTo on a
    // prepared query instead.
    Params params() const
    {
        Params p;
        for (int i = 0; i < kChainColumnCount; ++i)
            p.insert(QString::fromLatin1(kChainColumns[i].column), values[std::size_t(i)]);
        return p;
    }
};

// Prefix: "" for a form, "Строка 7: " for a file. Raises the first fault.
ChainRow checkedChainRow(const QVariantList &cells, int first, const QString &prefix, bool numbersRequired)
{
    ChainRow row;
    for (int i = 0; i < kChainColumnCount; ++i) {
        // The offset is 0 for a form and 1 for a file, whose cell 0 is the row number. A list that
        // ends early counts as having empty cells: a file row of number, article and name gives a
        // null price, which is later stored as 0.
        const QVariant cell = first + i < cells.size() ? cells.at(first + i) : QVariant();
        if (kChainColumns[i].width == 0) {
            const bool empty = cell.isNull() || !cell.isValid() || chainCellText(cell).trimmed().isEmpty();
            // A form must give both numbers, while a file may leave them blank. Blank means null,
            // invalid or nothing but spaces; a typed 0 is not blank and passes.
            if (empty && numbersRequired)
                throw mrl::Error(prefix + QStringLiteral("Для товара %1 не указана %2")
                                              .arg(chainQuoted(row.article), i == 2 ? QStringLiteral("цена") : QStringLiteral("фасовка")));
            double value = 0;
            // The parser takes a blank as 0, so blanks let through above do not fail here. Index 2
            // is the price and index 3 the pack, which is how the messages choose their word.
            if (!ChainArticleNumber(cell, value))
                throw mrl::Error(prefix + QStringLiteral("%1 товара %2 не число: %3")
                                              .arg(i == 2 ? QStringLiteral("цена") : QStringLiteral("фасовка"),
                                                   chainQuoted(row.article), chainQuoted(chainCellText(cell))));
            row.values[std::size_t(i)] = value;
            continue;
        }
        QString text = chainCellText(cell);
        // Article and name lose their outer spaces before the empty and width tests. The other
        // texts are kept as sent, so their spaces count towards the width.
        if (i <= 1)
            text = text.trimmed();
        // Column 0 is handled first, so the messages for all later columns can name the article.
        // Moving EXT_ART from the head of the table would leave that name empty.
        if (i == 0)
            row.article = text;
        if (i == 0 && text.isEmpty())
            throw mrl::Error(prefix + QStringLiteral("Не указан артикул товара"));
        if (i == 1 && text.isEmpty())
            throw mrl::Error(prefix + QStringLiteral("Для товара %1 не указано наименование").arg(chainQuoted(row.article)));
        // The message gives the column by its letter in the file: index 4, EXT_CODE, is shown as
        // column E. A text exactly as long as the width passes.
        if (text.size() > kChainColumns[i].width)
            throw mrl::Error(prefix + QStringLiteral("Для товара %1 текст колонки %2 длиннее %3 знаков")
                                          .arg(chainQuoted(row.article), QString(QChar(u'A' + i)))
                                          .arg(kChainColumns[i].width));
        // Empty optional texts are stored as NULL. Article and name cannot be empty at this point,
        // and they are always bound as texts.
        row.values[std::size_t(i)] = text.isEmpty() && i > 1 ? QVariant() : QVariant(text);
    }
    return row;
}

// Column names and placeholders are built in the same loop, so their order cannot drift apart. The
// creation and edit stamps share :now and :who, so a new row starts with both pairs equal.
QString chainInsertSql()
{
    QStringList columns, values;
    for (const auto &c : kChainColumns) {
        columns << QString::fromLatin1(c.column);
        values << QLatin1Char(':') + QString::fromLatin1(c.column);
    }
    return QStringLiteral("INSERT INTO SCL_EXT_ARTIC (N_USER, %1, DT_CREATE, US_CREATE, DT_EDIT, US_EDIT)"
                          " VALUES (:N_USER, %2, :now, :who, :now, :who)")
        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Each column gives a pair such as EXT_ART = :EXT_ART, both markers being filled by the one
// argument. N_USER and the creation stamps are not in the SET list, so a correction leaves them as
// they were.
QString chainUpdateSql()
{
    QStringList sets;
    for (const auto &c : kChainColumns)
        sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c.column));
    return QStringLiteral("UPDATE SCL_EXT_ARTIC SET %1, DT_EDIT = :now, US_EDIT = :who WHERE ID_EXT = :ID_EXT")
        .arg(sets.join(QStringLiteral(", ")));
}

// The user name is cut to 20 characters before it goes into US_CREATE and US_EDIT.
QString chainStampUser(Database &db)
{
    return mrl::db::LoginCatalogue(db).currentUser().left(20);
}

QString chainArticleTaken(const QString &article)
{
    return QStringLiteral("Товар с артикулом %1 уже есть").arg(chainQuoted(article));
}

// An empty code is refused without a query; otherwise the code must exist in _PARTNER. Callers
// pass it already trimmed.
void requireChainCounterparty(Database &db, const QString &code)
{
    if (code.isEmpty() || !db.scalar(QStringLiteral("SELECT 1 FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).isValid())
        throw mrl::Error(QStringLiteral("Организация %1 не найдена").arg(chainQuoted(code)));
}

ProcResult extArtSave(ProcContext &c)
{
    Database &db = c.db();
    requireChainRight(db);
    // A null parameter converts to 0, so null, 0 and negative ids all take the path of a new row.
    const qint64 id = c.param(QStringLiteral("id_ext")).toLongLong();
    QString code = c.param(QStringLiteral("n_user")).toString().trimmed();
    QVariantList cells;
    for (const auto &col : kChainColumns)
        cells << c.param(QString::fromLatin1(col.column));
    const ChainRow row = checkedChainRow(cells, 0, QString(), true);
    if (id > 0) {
        // For an existing row the counterparty is read from the row and replaces whatever @n_user
        // held. A save therefore cannot move an article to another list, and the search for a
        // repeat below looks in the right one. A null result means the row is gone.
        code = db.scalar(QStringLiteral("SELECT N_USER FROM SCL_EXT_ARTIC WHERE ID_EXT = :id"), {{"id", id}}).toString();
        if (code.isNull())
            throw mrl::Error(QStringLiteral("Товар с артикулом %1 уже удален другим пользователем").arg(chainQuoted(row.article)));
    } else {
        requireChainCounterparty(db, code);
    }
    // SQLite names no key in its message: the repeat is looked for first.
    if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_EXT_ARTIC WHERE N_USER = :c AND EXT_ART = :a AND ID_EXT <> :id"),
                  {{"c", code}, {"a", row.article}, {"id", id}})
            .isValid())
        throw mrl::Error(chainArticleTaken(row.article));
    Params p = row.params();
    p.insert(QStringLiteral("now"), QDateTime::currentDateTime());
    p.insert(QStringLiteral("who"), chainStampUser(db));
    ProcResult r;
    // The search above and this write are separate steps, so another workstation may add the same
    // article in between. The unique key then stops the write, and the user gets the same message
    // as from the search.
    try {
        if (id > 0) {
            p.insert(QStringLiteral("ID_EXT"), id);
            db.exec(chainUpdateSql(), p);
            r.setOutput(QStringLiteral("id_ext"), id);
        } else {
            p.insert(QStringLiteral("N_USER"), code);
            mrl::db::Query ins(db, chainInsertSql());
            ins.returnId(QStringLiteral("ID_EXT"));
            ins.bindAll(p);
            ins.exec();
            r.setOutput(QStringLiteral("id_ext"), ins.lastInsertId().toLongLong());
        }
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(chainArticleTaken(row.article));
        // Other database errors go on unchanged, so a different failure is not reported as a
        // repeated article.
        throw;
    }
    return r;
}

ProcResult extArtDelete(ProcContext &c)
{
    Database &db = c.db();
    requireChainRight(db);
    const qint64 id = c.param(QStringLiteral("id_ext")).toLongLong();
    // Read before the delete because the refusal has to name the article. An id without a row
    // gives an empty article here and then a DELETE that matches nothing, which is not reported as
    // an error.
    const QString article =
        db.scalar(QStringLiteral("SELECT EXT_ART FROM SCL_EXT_ARTIC WHERE ID_EXT = :id"), {{"id", id}}).toString().trimmed();
    const QString linked =
        QStringLiteral("Товар с артикулом %1 связан с нашим товаром (товарами). Удаление невозможно").arg(chainQuoted(article));
    if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_EXTART2ARTIC WHERE ID_EXT = :id ") + db.dialect().limit(1),
                  {{"id", id}})
            .isValid())
        throw mrl::Error(linked);
    // A link added after the check above is caught by the foreign key and reported with the same
    // text.
    try {
        db.exec(QStringLiteral("DELETE FROM SCL_EXT_ARTIC WHERE ID_EXT = :id"), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            throw mrl::Error(linked);
        throw;
    }
    return {};
}

// Works in three passes: check the rows of the file, load the articles the list already has, then
// write. The outputs added, replaced and kept sum to the number of rows in the file.
ProcResult extArtImport(ProcContext &c)
{
    Database &db = c.db();
    requireChainRight(db);
    const QString code = c.param(QStringLiteral("n_user")).toString().trimmed();
    requireChainCounterparty(db, code);
    const bool replace = c.param(QStringLiteral("replace")).toBool();
    const QVariantList rows = c.param(QStringLiteral("rows")).toList();

    // The whole file is checked before the first write.
    std::vector<ChainRow> checked;
    checked.reserve(std::size_t(rows.size()));
    // Maps each article to the file row where it first stood, so a repeat can name both rows. The
    // comparison uses the trimmed article and is exact, so texts that differ in letter case count
    // as two articles.
    QHash<QString, int> fileRowOf;
    for (const QVariant &v : rows) {
        const QVariantList cells = v.toList();
        const int fileRow = cells.value(0).toInt();
        const QString prefix = QStringLiteral("Строка %1: ").arg(fileRow);
        ChainRow row = checkedChainRow(cells, 1, prefix, false);
        if (const auto it = fileRowOf.constFind(row.article); it != fileRowOf.cend())
            throw mrl::Error(prefix + QStringLiteral("артикул %1 уже был в строке %2").arg(chainQuoted(row.article)).arg(*it));
        fileRowOf.insert(row.article, fileRow);
        // The row is moved away last, since its article is still needed above for the repeat check
        // and the map.
        checked.push_back(std::move(row));
    }

    // The counterparty's articles with their keys are read once, which spares a query for each
    // file row. The key found here later selects the row to update.
    QHash<QString, qint64> existing;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT EXT_ART, ID_EXT FROM SCL_EXT_ARTIC WHERE N_USER = :c"));
        q.bind(QStringLiteral("c"), code);
        q.exec();
        while (q.next())
            existing.insert(q.value(0).toString(), q.value(1).toLongLong());
    }
    // Time and user are taken once, so all rows written from one file carry the same stamp.
    const QDateTime now = QDateTime::currentDateTime();
    const QString who = chainStampUser(db);
    // Both statements are prepared once and bound again for each row. They use the same texts as
    // the single save, so the two ways of writing stay alike.
    mrl::db::Query insert(db), update(db);
    insert.prepareForTransaction(chainInsertSql());
    update.prepareForTransaction(chainUpdateSql());
    int added = 0, replaced = 0, kept = 0;
    for (const ChainRow &row : checked) {
        const auto it = existing.constFind(row.article);
        // Without replace, an article the list has is counted and left untouched. With five rows,
        // two of them known, the result is added 3, replaced 0, kept 2.
        if (it != existing.cend() && !replace) {
            ++kept;
            continue;
        }
        mrl::db::Query &q = it == existing.cend() ? insert : update;
        row.bindTo(q);
        q.bind(QStringLiteral("now"), now);
        q.bind(QStringLiteral("who"), who);
        // The insert has an :N_USER placeholder and the update an :ID_EXT one, so the last binding
        // follows the statement chosen above.
        if (it == existing.cend())
            q.bind(QStringLiteral("N_USER"), code);
        else
            q.bind(QStringLiteral("ID_EXT"), *it);
        q.exec();
        ++(it == existing.cend() ? added : replaced);
    }
    ProcResult r;
    r.setOutput(QStringLiteral("added"), added);
    r.setOutput(QStringLiteral("replaced"), replaced);
    r.setOutput(QStringLiteral("kept"), kept);
    return r;
}

// Linking and unlinking share this map, so both address a link by the same three values, with the
// article trimmed the same way.
Params chainLinkParams(const ProcContext &c)
{
    return {{"a", c.param(QStringLiteral("cod_artic")).toString().trimmed()},
            {"s", c.param(QStringLiteral("id_sclad")).toInt()},
            {"e", c.param(QStringLiteral("id_ext")).toLongLong()}};
}

ProcResult extArtLink(ProcContext &c)
{
    Database &db = c.db();
    const Params p = chainLinkParams(c);
    const QString linked = QStringLiteral("Товар уже связан с выбранным товаром торговой сети");
    if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_EXTART2ARTIC WHERE COD_ARTIC = :a AND ID_SCLAD = :s AND ID_EXT = :e"), p)
            .isValid())
        throw mrl::Error(linked);
    // Two workstations may make the same link at once; the unique key error then reads like the
    // check above.
    try {
        db.exec(QStringLiteral("INSERT INTO SCL_EXTART2ARTIC (COD_ARTIC, ID_SCLAD, ID_EXT) VALUES (:a, :s, :e)"), p);
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(linked);
        throw;
    }
    return {};
}

// Removing a link that does not exist deletes nothing and raises no error, so the call can be
// repeated.
ProcResult extArtUnlink(ProcContext &c)
{
    c.db().exec(QStringLiteral("DELETE FROM SCL_EXTART2ARTIC WHERE COD_ARTIC = :a AND ID_SCLAD = :s AND ID_EXT = :e"),
                chainLinkParams(c));
    return {};
}

} // namespace

// The value is set to 0 at once, so the empty cases can return true straight away. On false, the
// value must not be used.
bool ChainArticleNumber(const QVariant &cell, double &value)
{
    value = 0;
    if (cell.isNull() || !cell.isValid())
        return true;
    // These three number types skip the text route; any other type is read through its text form.
    // An infinite or not-a-number double is refused.
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Int || cell.typeId() == QMetaType::LongLong) {
        value = cell.toDouble();
        return std::isfinite(value);
    }
    QString text = cell.toString().trimmed();
    if (text.isEmpty())
        return true;
    // Plain and no-break spaces are dropped and a comma becomes a point: "1 234,50" turns into
    // "1234.50" and gives 1234.5. A text with both signs, such as "1,234.50", becomes "1.234.50"
    // and is refused.
    text.remove(QChar(u' ')).remove(QChar(0xA0)).replace(u',', u'.');
    bool ok = false;
    value = text.toDouble(&ok);
    // The conversion accepts words such as "inf" and "nan", so success alone is not enough.
    return ok && std::isfinite(value);
}

void RegisterChainArticleProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("EXT_ART_SAVE"), &extArtSave);
    registry.registerProcedure(QStringLiteral("EXT_ART_DELETE"), &extArtDelete);
    registry.registerProcedure(QStringLiteral("EXT_ART_IMPORT"), &extArtImport);
    registry.registerProcedure(QStringLiteral("EXT_ART_LINK"), &extArtLink);
    registry.registerProcedure(QStringLiteral("EXT_ART_UNLINK"), &extArtUnlink);
}

} // namespace srv
