/*
 * Turns a kind code into the definition of a short reference book and runs that book on a database
 * connection. SpravKindFor fills a SpravKindDef; TSpravBook builds its SELECT from it, and open()
 * binds the parameters and dresses the fields. Typed values pass through NormalizeSpravValue as
 * they change, and posted rows reach writeInsert, writeUpdate or writeDelete through the data
 * set's post hooks. The column list of the SELECT also serves the INSERT and UPDATE, so the
 * statements stay in step. Lists gathered from other tables, and books held to one fixed row, are
 * read-only and get no hooks.
 */
#include "client/BooksSprav.h"

#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"
#include "platform/db/SqlError.h"

#include <algorithm>

namespace tvrx {

namespace {

// Sets what the kinds have in common; SpravKindFor then overrides single fields. The shown width
// starts equal to the value width, and valueColumn stays SIGNIFIC unless a kind changes it.
// Captions are read as UTF-8 because they are Cyrillic, table names as Latin-1.
SpravKindDef spravBase(int kind, const char *table, const char *caption, int help, int width)
{
    SpravKindDef d;
    d.kind = kind;
    d.table = QString::fromLatin1(table);
    d.caption = QString::fromUtf8(caption);
    d.helpContext = help;
    d.valueWidth = width;
    d.valueDisplayWidth = width;
    return d;
}

// Width 0 leaves the width to the data set's own field, see open().
SpravColumn spravColumn(const char *column, const char *caption, int width = 0, bool flag = false)
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption), width, flag};
}

// "%text%" for LIKE with the text's own wildcards matching only themselves.
QString spravContainsPattern(const QString &text)
{
    // The escaping works only together with the likeEscape() clause that selectSql() puts after
    // the LIKE, so the two must change together.
    return u'%' + mrl::db::SqlCondition::escapeLike(text) + u'%';
}

} // namespace

// Codes that share a case, such as 5 and 22, get the same book but keep their own code in the
// definition. The options only adjust a kind, they never choose one. Kinds that set no titles keep
// the default valueCaption.
std::optional<SpravKindDef> SpravKindFor(int kind, const SpravOptions &options)
{
    SpravKindDef d;
    switch (kind) {
    case 0:
        d = spravBase(0, "_KONTRCT", "Контракты", 10086, 10);
        d.columns = {spravColumn("NAME_KONTR", "Название контракта", 40), spravColumn("ORGANIZ_KT", "Организация", 50)};
        d.titles = true;
        d.rowFilter = options.contractFilter;
        break;
    case 1:
        d = spravBase(1, "_RECLAMA", "Реклама", 10089, 30);
        break;
    case 2:
        d = spravBase(2, "EDIN_IZM", "Единицы измерения", 10091, 10);
        // FULLNAME goes into the SELECT only when the caller has found it in the table, since
        // naming an absent column would make the whole statement fail.
        if (options.unitsHaveFullName) {
            d.valueCaption = QStringLiteral("Кр. наим.");
            d.columns = {spravColumn("FULLNAME", "Наименование", 50), spravColumn("CODE", "Код", 3)};
            d.titles = true;
        }
        break;
    case 3:
        d = spravBase(3, "EDIN_RZM", "Единицы размера", 10090, 10);
        break;
    case 5:
    case 22:
        d = spravBase(kind, "VID_DEAT", "Виды деятельности", 10088, 30);
        break;
    case 6:
    case 21:
        d = spravBase(kind, "TIP_ORG", "Типы партнерских контактов", 10087, 30);
        d.valueCaption = QStringLiteral("Тип контактов");
        d.columns = {spravColumn("INT1", "Покупатель/Поставщик"), spravColumn("PLANIR", "План/% Реализации")};
        d.titles = true;
        // A user with a fixed contact type sees that single row, and the constructor of TSpravBook
        // makes such a book read-only.
        if (!options.ownContactType.isEmpty()) {
            d.fixedRow = true;
            d.fixedValue = options.ownContactType;
        }
        break;
    case 7:
        d = spravBase(7, "VID_OPER", "Типы операций", 10084, 30);
        // The value may be 30 wide but is shown 20 wide, in line with maxTyped below, which cuts
        // typed text to 20 characters.
        d.valueDisplayWidth = 20;
        d.valueCaption = QStringLiteral("Тип операции");
        d.columns = {spravColumn("CHAR10", "Тип документа", 10), spravColumn("INT1", "Признак запрета")};
        d.titles = true;
        d.maxTyped = 20;
        d.operationsButton = true;
        break;
    case 9:
        d = spravBase(9, "VID_TOVR", "Виды товаров", 10085, 20);
        d.propsButton = options.hasVidTovrPr;
        break;
    case 25:
        d = spravBase(25, "DOP_INF", "Дополнительная информация", 10084, 30);
        d.valueCaption = QStringLiteral("Доп.информация");
        d.columns = {spravColumn("ORGANIZ_KT", "Описание", 100)};
        d.titles = true;
        // Comes after the columns are filled, because it renames the first of them. Rows are then
        // ordered by ORGANIZ_KT, and changes find their row by ORGANIZ_KT as well as SIGNIFIC.
        if (options.vistex) {
            d.caption = d.valueCaption = QStringLiteral("Тип оборудования");
            d.columns[0].caption = QStringLiteral("Ресторан");
            d.orderByOrganiz = d.matchOldOrganiz = true;
        }
        break;
    case 27:
        d = spravBase(27, "GOROD", "Справочник городов", 10084, 30);
        d.keepCase = true;
        break;
    case 30:
        d = spravBase(30, "TIP_TOVR", "Назначение товаров", 10084, 10);
        d.valueCaption = QStringLiteral("Код типа товара");
        d.columns = {spravColumn("TIP_TOVAR", "Тип товара", 50), spravColumn("CHECK_SAVE", "Проверка на остаток", 0, true),
                     spravColumn("SHOW_OSTATOK", "Показ остатков", 0, true)};
        d.titles = true;
        // Relies on CHECK_SAVE and SHOW_OSTATOK being among the columns above: the new-record hook
        // sets both fields by name.
        d.newRowFlagsOn = true;
        // The only kind with references. A value named in a usedBy column can be neither renamed
        // nor deleted, while the ownedBy rows follow their value in both cases.
        d.usedBy = {{QStringLiteral("CRM_PRODUCT"), QStringLiteral("PR_TIP_TOVR")},
                    {QStringLiteral("SCL_ARTC"), QStringLiteral("TIP_TOVR")}};
        d.ownedBy = {{QStringLiteral("CS_VALUES"), QStringLiteral("CS_TIP_TOVR")}};
        break;
    // The kinds from here on have no table of their own. Their source makes isEditable() false,
    // and valueColumn must match the column alias that selectSql() gives the list.
    case 4:
        d = spravBase(4, "", "Группы товаров", 10067, 30);
        d.source = SpravSource::GoodsGroups;
        d.valueColumn = QStringLiteral("NGROUP_TVR");
        break;
    case 14:
        d = spravBase(14, "", "Продавцы", 10069, 20);
        d.source = SpravSource::Sellers;
        d.valueColumn = QStringLiteral("NGROUP_TVR");
        break;
    case 8:
    case 18:
        d = spravBase(kind, "", "Поставщики", 10068, 50);
        d.source = SpravSource::Suppliers;
        d.valueColumn = QStringLiteral("DOP2_ARTIC");
        break;
    default:
        return std::nullopt;
    }
    return d;
}

QString SpravNoTableText(int kind)
{
    return QStringLiteral("для справочника %1 таблица не определена!").arg(kind);
}

// The order matters: quotes go before the cut, so they do not use up the limit, and the cut comes
// last, because upper-casing can lengthen a text. With maxTyped 20, a text of 20 letters inside
// two quotes keeps all its letters. Normalizing a result again changes nothing, which the change
// handler in open() relies on.
QString NormalizeSpravValue(const SpravKindDef &def, const QString &typed)
{
    QString v = typed;
    v.remove(u'"');
    if (!def.keepCase)
        v = v.toUpper();
    if (def.maxTyped > 0)
        v.truncate(def.maxTyped);
    return v;
}

QString SpravDuplicateText(const QString &value)
{
    return QStringLiteral("Уже существует такое имя:") + value + QStringLiteral(" в справочнике, измените имя!");
}

QString SpravDependentRowsText()
{
    return QStringLiteral("Значение удалить нельзя! Есть зависимые записи!");
}

// The data set is made from m_db, not from the parameter, which has been moved from by then. This
// needs m_db declared before m_ds; selectSql() in the body likewise needs m_def and m_warehouses
// already set.
TSpravBook::TSpravBook(mrl::db::Database db, SpravKindDef def, QVariantList warehouseIds)
    : m_db(std::move(db)), m_def(std::move(def)), m_warehouses(std::move(warehouseIds)),
      m_ds(std::make_unique<mrl::data::SqlDataSet>(m_db, QString()))
{
    m_ds->setObjectName(QStringLiteral("querySprav"));
    m_ds->setSql(selectSql());
    // Leaves before the key field and the post hooks are set, so a read-only book has no path to
    // the write methods.
    if (!m_def.isEditable() || m_def.fixedRow) {
        m_ds->setReadOnly(true);
        return;
    }
    m_ds->setKeyFields({m_def.valueColumn});
    auto post = std::make_shared<mrl::data::PostHooks>();
    const QStringList written = writtenColumns();
    // Collects the new or the old values of a row, keyed by column name. The column list is
    // captured by value because the hooks run long after the constructor has returned.
    auto valuesOf = [written](const mrl::data::RowUpdate &u, bool old) {
        QVariantMap m;
        for (const QString &c : written)
            m.insert(c, old ? u.oldValue(c) : u.newValue(c));
        return m;
    };
    // The hooks hold this. That works because the book owns the data set and can be neither copied
    // nor moved. An insert has only new values, a delete only old ones, and an update needs both
    // to find the row by its former key.
    post->onInsert = [this, valuesOf](mrl::data::RowUpdate &u) { writeInsert(valuesOf(u, false)); };
    post->onModify = [this, valuesOf](mrl::data::RowUpdate &u) { writeUpdate(valuesOf(u, false), valuesOf(u, true)); };
    post->onDelete = [this, valuesOf](mrl::data::RowUpdate &u) { writeDelete(valuesOf(u, true)); };
    m_ds->setPostStrategy(post);
    if (m_def.newRowFlagsOn)
        m_ds->hooks.onNewRecord = [](mrl::data::DataSet &ds) {
            ds.fieldByName(QStringLiteral("CHECK_SAVE")).setValue(true);
            ds.fieldByName(QStringLiteral("SHOW_OSTATOK")).setValue(true);
        };
}

// Defined here because the header only forward-declares SqlDataSet, and unique_ptr needs the
// complete type to delete it.
TSpravBook::~TSpravBook() = default;

// The value column comes first, then the kind's own: for kind 0 SIGNIFIC, NAME_KONTR, ORGANIZ_KT.
// A column added to a kind is thereby read, inserted and updated without further change.
QStringList TSpravBook::writtenColumns() const
{
    QStringList c{m_def.valueColumn};
    for (const SpravColumn &col : m_def.columns)
        c << col.column;
    return c;
}

// Only writes the text; open() binds the values under the same names and must follow the same
// branches. Two warehouses give "ID_SCLAD IN (:w0,:w1)". With none chosen the condition is "1=0",
// which gives an empty list where "IN ()" would not be portable SQL.
QString TSpravBook::selectSql() const
{
    QStringList warehouseParams;
    for (int i = 0; i < m_warehouses.size(); ++i)
        warehouseParams << QStringLiteral(":w%1").arg(i);
    const QString inWarehouses = warehouseParams.isEmpty()
                                     ? QStringLiteral("1=0")
                                     : QStringLiteral("ID_SCLAD IN (") + warehouseParams.join(u',') + u')';
    switch (m_def.source) {
    case SpravSource::GoodsGroups:
        return QStringLiteral("SELECT DISTINCT NGROUP_TVR FROM SCL_ARTC WHERE ") + inWarehouses
               + QStringLiteral(" ORDER BY NGROUP_TVR");
    case SpravSource::Sellers:
        // FAMILY is renamed to NGROUP_TVR, the valueColumn of this kind, so that the rest of the
        // class can look the field up by that name.
        return QStringLiteral("SELECT DISTINCT FAMILY AS NGROUP_TVR FROM SCL_NAKL WHERE ") + inWarehouses
               + QStringLiteral(" AND FAMILY <> '' ORDER BY NGROUP_TVR");
    case SpravSource::Suppliers:
        return QStringLiteral("SELECT NAME_USER AS DOP2_ARTIC FROM _PARTNER WHERE MY_ORGANIZ = :supplier"
                              " ORDER BY NAME_USER");
    case SpravSource::Table:
        break;
    }
    QString sql = QStringLiteral("SELECT ") + writtenColumns().join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + m_def.table;
    // The fixed row wins over the filter, so at most one of :fixed and :flt appears in the
    // statement. open() tests them in the same order.
    if (m_def.fixedRow)
        sql += QStringLiteral(" WHERE SIGNIFIC = :fixed");
    else if (!m_def.rowFilter.isEmpty())
        sql += QStringLiteral(" WHERE SIGNIFIC LIKE :flt") + mrl::db::SqlCondition::likeEscape();
    sql += m_def.orderByOrganiz ? QStringLiteral(" ORDER BY ORGANIZ_KT, SIGNIFIC") : QStringLiteral(" ORDER BY SIGNIFIC");
    return sql;
}

// Can be called again to reread the book: it closes the data set and drops the old parameters
// before binding. The fields are dressed after opening, when they can be looked up by name.
void TSpravBook::open()
{
    m_ds->close();
    m_ds->clearParams();
    for (int i = 0; i < m_warehouses.size(); ++i)
        m_ds->setParam(QStringLiteral("w%1").arg(i), m_warehouses.at(i));
    if (m_def.source == SpravSource::Suppliers)
        m_ds->setParam(QStringLiteral("supplier"), QStringLiteral("Т"));
    if (m_def.fixedRow)
        m_ds->setParam(QStringLiteral("fixed"), m_def.fixedValue);
    else if (!m_def.rowFilter.isEmpty())
        m_ds->setParam(QStringLiteral("flt"), spravContainsPattern(m_def.rowFilter));
    m_ds->open();

    mrl::data::Field &value = m_ds->fieldByName(m_def.valueColumn);
    // The caption counts towards the width only when titles are shown. Kind 30 has width 10 and
    // the 15 characters of "Код типа товара", so its value column becomes 15 wide.
    value.setDisplayLabel(m_def.valueCaption);
    // A column is never narrower than its caption.
    value.setDisplayWidth(std::max<int>(m_def.valueDisplayWidth, m_def.titles ? m_def.valueCaption.size() : 0));
    for (const SpravColumn &c : m_def.columns) {
        mrl::data::Field &f = m_ds->fieldByName(c.column);
        f.setDisplayLabel(c.caption);
        // A given width of 10 under "Тип документа", which has 13 characters, becomes 13. Without
        // a given width the field's own is the starting point.
        f.setDisplayWidth(std::max<int>(c.width > 0 ? c.width : f.displayWidth(), c.caption.size()));
        if (c.flag)
            f.setDisplayFormat(QStringLiteral("да;нет"));
    }
    // The handler carries its own copy of the definition. It writes back only when normalizing
    // changed something; a value already normalized is left alone, so setting the field from its
    // own handler cannot go on forever.
    if (m_def.isEditable())
        value.setOnChange([def = m_def](mrl::data::Field &f) {
            const QString typed = f.asString();
            const QString kept = NormalizeSpravValue(def, typed);
            if (kept != typed)
                f.setValue(kept);
        });
}

bool TSpravBook::locateValue(const QString &value)
{
    return m_ds->locate(m_def.valueColumn, value, mrl::data::LocateOption::CaseInsensitive);
}

// Reads the rows by index without moving the cursor, so a search without a match leaves the user
// where he was. It starts at the first row each time, so the same text finds the same row again.
// For "шт", a value "УПАК ШТ" is a hit only with Everywhere.
bool TSpravBook::search(const QString &text, bool everywhere)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !m_ds->isActive())
        return false;
    const int slot = m_ds->fieldByName(m_def.valueColumn).slot();
    for (int row = 0; row < m_ds->rowCount(); ++row) {
        const QString v = m_ds->rowValue(row, slot).toString();
        const bool hit = everywhere ? v.contains(t, Qt::CaseInsensitive) : v.startsWith(t, Qt::CaseInsensitive);
        if (hit) {
            m_ds->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

// Upper-cases even for kinds that keep the case: the city "Москва" comes back as "МОСКВА".
// locateValue() ignores case and still finds it. A closed or empty book gives an empty string.
QString TSpravBook::currentValue() const
{
    if (!m_ds->isActive() || m_ds->isEmpty())
        return {};
    return m_ds->fieldByName(m_def.valueColumn).asString().trimmed().toUpper();
}

namespace {

// Runs a change of the book, a repeated value reported as such.
void spravWrite(mrl::db::Database &db, const QString &sql, const QVariantMap &params, const QString &value)
{
    try {
        db.exec(sql, params);
    } catch (const mrl::db::SqlError &e) {
        // Only a broken unique key becomes SpravDuplicateError, which callers can tell from other
        // failures. Every other error goes on unchanged.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw SpravDuplicateError(SpravDuplicateText(value));
        throw;
    }
}

// The references whose table the database has (fixed names of the kind table).
QList<SpravValueRef> spravExistingRefs(mrl::db::Database &db, const QList<SpravValueRef> &refs)
{
    QList<SpravValueRef> out;
    // Most kinds have no references, and this spares them the look into the database catalogue.
    if (refs.isEmpty())
        return out;
    const mrl::db::Catalogue catalogue = db.catalogue();
    for (const SpravValueRef &r : refs)
        if (catalogue.columnExists(r.table, r.column))
            out << r;
    return out;
}

} // namespace

// Placeholders are named after the columns, which are also the keys of the values map. A book with
// the value alone gives "INSERT INTO GOROD (SIGNIFIC) VALUES (:SIGNIFIC)".
void TSpravBook::writeInsert(const QVariantMap &values)
{
    const QStringList cols = writtenColumns();
    QStringList params;
    for (const QString &c : cols)
        params << u':' + c;
    spravWrite(m_db,
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(m_def.table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
               values, values.value(m_def.valueColumn).toString());
}

void TSpravBook::writeUpdate(const QVariantMap &values, const QVariantMap &old)
{
    QStringList sets;
    for (const QString &c : writtenColumns())
        sets << c + QStringLiteral(" = :") + c;
    // The statement may change SIGNIFIC itself, so the row is found by the former value under a
    // parameter name of its own; :SIGNIFIC already carries the new one.
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE SIGNIFIC = :OLD_SIGNIFIC").arg(m_def.table, sets.join(QStringLiteral(", ")));
    QVariantMap params = values;
    params.insert(QStringLiteral("OLD_SIGNIFIC"), old.value(QStringLiteral("SIGNIFIC")));
    // Narrows the change to the row with the former ORGANIZ_KT as well, so another row with the
    // same SIGNIFIC is not touched. COALESCE lets a NULL column take part in the comparison.
    if (m_def.matchOldOrganiz) {
        sql += QStringLiteral(" AND COALESCE(ORGANIZ_KT, '') = :OLD_ORGANIZ_KT");
        params.insert(QStringLiteral("OLD_ORGANIZ_KT"), old.value(QStringLiteral("ORGANIZ_KT")).toString());
    }
    const QString oldValue = old.value(m_def.valueColumn).toString();
    const QString newValue = values.value(m_def.valueColumn).toString();
    // With the value unchanged, or no references to look after, a single statement is enough and
    // no explicit transaction is opened.
    if (oldValue == newValue || (m_def.usedBy.isEmpty() && m_def.ownedBy.isEmpty())) {
        spravWrite(m_db, sql, params, newValue);
        return;
    }
    // The check, the rename and the change of the owned rows belong together: commit is reached
    // only when all of them succeeded. The check uses the old value, since that is what other rows
    // still name.
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    refuseWhileUsed(oldValue);
    spravWrite(m_db, sql, params, newValue);
    for (const SpravValueRef &r : spravExistingRefs(m_db, m_def.ownedBy))
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE %2 = :old").arg(r.table, r.column), {{"v", newValue}, {"old", oldValue}});
    tx.commit();
}

// Throws when a usedBy column holds the value; a query that finds no row gives an invalid result.
// Both callers run it inside their write transaction, before changing anything.
void TSpravBook::refuseWhileUsed(const QString &value)
{
    for (const SpravValueRef &r : spravExistingRefs(m_db, m_def.usedBy))
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(r.table, r.column), {{"v", value}}).isValid())
            throw mrl::Error(SpravDependentRowsText());
}

void TSpravBook::writeDelete(const QVariantMap &old)
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE SIGNIFIC = :OLD_SIGNIFIC").arg(m_def.table);
    QVariantMap params{{QStringLiteral("OLD_SIGNIFIC"), old.value(QStringLiteral("SIGNIFIC"))}};
    if (m_def.matchOldOrganiz) {
        sql += QStringLiteral(" AND COALESCE(ORGANIZ_KT, '') = :OLD_ORGANIZ_KT");
        params.insert(QStringLiteral("OLD_ORGANIZ_KT"), old.value(QStringLiteral("ORGANIZ_KT")).toString());
    }
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    const QString value = old.value(QStringLiteral("SIGNIFIC")).toString();
    // Looked up first: SQLite names no constraint, and the owned rows would
    // otherwise hide a reference behind their own.
    refuseWhileUsed(value);
    // Owned rows go before the book's row, so that a foreign key from them cannot block its
    // deletion.
    for (const SpravValueRef &r : spravExistingRefs(m_db, m_def.ownedBy))
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :v").arg(r.table, r.column), {{"v", value}});
    try {
        m_db.exec(sql, params);
    } catch (const mrl::db::SqlError &) {
        // A reference that usedBy does not list but the database enforces surfaces here and gets
        // the same message as one found by the lookup.
        throw mrl::Error(SpravDependentRowsText());
    }
    tx.commit();
}

} // namespace tvrx
