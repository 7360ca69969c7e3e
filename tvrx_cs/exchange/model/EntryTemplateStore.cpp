/*
 * Keeps the accounting entry templates of SCL_BUH1: lists them, checks them and writes them back.
 * One column table drives the work: it sets the cells of a listed template, the defaults of a new
 * one and the statement text of a post, so a column added there reaches all three. A row travels
 * as values keyed by column name, and the presence of ID_BUH among them decides between insert and
 * update. Database errors on a post or delete come back as text, while errors on a read go on to
 * the caller.
 */
#include "tvrx_cs/exchange/model/EntryTemplateStore.h"

#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "platform/db/SqlError.h"

namespace tvrx::exchange {

namespace {

using mrl::db::Query;

// Runs the statement and gathers its first column as text. A NULL becomes an empty string, and a
// statement without rows gives an empty list.
QStringList column0(mrl::db::Database db, const QString &sql, const mrl::db::Params &params = {})
{
    Query q(db);
    q.exec(sql, params);
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Hands TemplateColumnTitle to the error wording as a lookup, so a refusal can name a column by
// its grid title instead of its database name.
QString refusalText(const mrl::db::SqlError &e)
{
    return mrl::db::ServerErrorText(mrl::db::ClassifyServerError(e), &TemplateColumnTitle);
}

} // namespace

// Built once, on the first call, and shared by reference from then on. The order matters: List
// fills its cells in it, so a cell's index is the column's index here. Post puts the names into
// its SQL, so each must be a real column of SCL_BUH1.
const std::vector<TTemplateColumn> &TemplateColumns()
{
    using C = TTemplateColumn;
    static const std::vector<C> columns = [] {
        std::vector<C> c = {
            {"ID_BUH", "№ Опер.", C::Number, 0},
            {"NAME_ARTIC", "Имя операции", C::Text, 100},
            {"NGROUP_TVR", "Раздел", C::Text, 60},
            {"NGROUP_TV1", "Подраздел", C::Text, 60},
            {"DEB_SCHET", "Счет дебета", C::Text, 50},
            {"CRED_SCHET", "Счет кредита", C::Text, 50},
            {"SUM_STND", "Сумма проводки", C::Number, 0},
            {"VID_OPER", "Вид операции", C::Text, 30},
            {"NAL", "Нал/Бнал", C::Number, 0},
            {"NUMSCLAD", "Номер склада", C::Number, 0},
            {"AVTO", "Автоматически", C::Number, 0},
            {"GROUPTRANS", "Группа для передачи", C::Text, 50},
            {"PRIH_NAKL", "Прих.накл.", C::Flag, 0},
            {"PRIH_NAKL_VOZVR", "Прих.накл.с возвратом", C::Flag, 0},
            {"NAKL_SBOR", "Накл.сборки", C::Flag, 0},
            {"RASH_NAKL", "Расх.накл.", C::Flag, 0},
            {"RASH_NAKL_PEREM", "Сумма по организации", C::Flag, 0},
            {"SCHET", "Счет", C::Flag, 0},
            {"PRIH_ORDER", "Прих.ордер", C::Flag, 0},
            {"RASH_ORDER", "Расх.ордер", C::Flag, 0},
            {"PRIH_BANK", "Прих.банк", C::Flag, 0},
            {"RASH_BANK", "Расх.банк", C::Flag, 0},
            {"OPLATA", "Оплата", C::Flag, 0},
            {"FORMUL_STN", "Формула", C::Text, 150},
            {"SUM_PO_DOK", "Суммирование по документам", C::Flag, 0},
            {"OPLATA_PRIH", "Оплата прихода", C::Flag, 0},
            {"OPLATA_RASH", "Оплата расхода", C::Flag, 0},
            {"OPLATA_SBOR", "Оплата сборки", C::Flag, 0},
            {"PO_TOVAR", "По товарам", C::Flag, 0},
        };
        // A column entry keeps bare char pointers, so its name and title must be literals; text
        // assembled at run time would be gone once this lambda returns.
        static const char *const debit[] = {"AN_DEBET1", "AN_DEBET2", "AN_DEBET3", "AN_DEBET4", "AN_DEBET5"};
        static const char *const credit[] = {"AN_KREDIT1", "AN_KREDIT2", "AN_KREDIT3", "AN_KREDIT4", "AN_KREDIT5"};
        static const char *const debitTitles[] = {"Аналитика дебета 1", "Аналитика дебета 2", "Аналитика дебета 3",
                                                  "Аналитика дебета 4", "Аналитика дебета 5"};
        static const char *const creditTitles[] = {"Аналитика кредита 1", "Аналитика кредита 2", "Аналитика кредита 3",
                                                   "Аналитика кредита 4", "Аналитика кредита 5"};
        // The 29 columns above take indexes 0 to 28, so the debit analytics land at 29 to 33 and
        // the credit analytics at 34 to 38.
        for (int i = 0; i < 5; ++i)
            c.push_back({debit[i], debitTitles[i], C::Text, 50});
        for (int i = 0; i < 5; ++i)
            c.push_back({credit[i], creditTitles[i], C::Text, 50});
        return c;
    }();
    return columns;
}

// Searches without regard to case, so a name as the server spells it is found too. An unknown
// column gives an empty title.
QString TemplateColumnTitle(const QString &column)
{
    for (const TTemplateColumn &c : TemplateColumns())
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.title);
    return QString();
}

// Number columns other than NAL and AVTO get no entry, so SUM_STND and NUMSCLAD read as null and
// Post stores NULL for them. ID_BUH is missing too, which makes Post insert the row.
TTemplateRow TTemplateRow::Fresh()
{
    TTemplateRow row;
    for (const TTemplateColumn &c : TemplateColumns()) {
        if (c.kind == TTemplateColumn::Flag)
            row.values.insert(QLatin1String(c.name), false);
        else if (c.kind == TTemplateColumn::Text)
            row.values.insert(QLatin1String(c.name), QString());
    }
    row.values.insert(QStringLiteral("NAL"), 0);
    row.values.insert(QStringLiteral("AVTO"), 0);
    return row;
}

// Column must be one of the three names in upper case: the value keys and the comparison below are
// both case-sensitive. Switching one off leaves the other two as they are, so all three may be
// clear at once.
void TTemplateRow::SetSummation(const char *column, bool on)
{
    values.insert(QLatin1String(column), on);
    if (!on)
        return;
    // Compares the characters and not the pointers, as the caller's literal may have another
    // address than the one in this list.
    for (const char *other : {"SUM_PO_DOK", "PO_TOVAR", "RASH_NAKL_PEREM"})
        if (qstrcmp(other, column) != 0)
            values.insert(QLatin1String(other), false);
}

TTemplateRow TTemplateRow::Copy() const
{
    // With the number gone id() is null, and that is what sends the copy through the insert branch
    // of Post.
    TTemplateRow copy = *this;
    copy.values.remove(QStringLiteral("ID_BUH"));
    return copy;
}

// Depends on the mode the user came from, not on the mode being shown. Section "A" with subsection
// "B" gives "разд.A подразд.B".
QString TemplateSelectionText(const TTemplateFilter &f)
{
    switch (f.from) {
    case ListSections:
        return QStringLiteral("раздела ") + f.section;
    case ListSubsections:
        return QStringLiteral("разд.") + f.section + QStringLiteral(" подразд.") + f.subsection;
    case ListKinds:
        return QStringLiteral("вида ") + f.kind;
    case ListGroups:
        return QStringLiteral("группы передачи ") + f.group;
    case ListTemplates:
        break;
    }
    return QString();
}

QString TemplateListCaption(TTemplateListMode mode, const TTemplateFilter &f)
{
    switch (mode) {
    case ListSections:
        return QStringLiteral("Разделы бухгалтерских операций");
    case ListSubsections:
        return QStringLiteral("Подразделы раздела ") + f.section;
    case ListKinds:
        return QStringLiteral("Виды бухгалтерских операций");
    case ListGroups:
        return QStringLiteral("Группы для передачи бухгалтерских операций");
    case ListTemplates:
        // The template list has no fixed caption; it is put together below from the filter, for
        // example "Операции вида " followed by the kind.
        break;
    }
    return QStringLiteral("Операции ") + TemplateSelectionText(f);
}

// Built once and kept in this order. Texts that take arguments stop before the closing bracket,
// and an empty description means there is nothing to explain.
const std::vector<TFormulaFunction> &FormulaFunctions()
{
    static const std::vector<TFormulaFunction> functions = [] {
        std::vector<TFormulaFunction> f = {
            {QStringLiteral("SUM_PLAT"), QStringLiteral("Общая сумма по документу.")},
            {QStringLiteral("SUM_NAL"), QStringLiteral("Сумма налога по документу, может иметь отрицательное значение.")},
            {QStringLiteral("SUM_VLUT"), QStringLiteral("Валютная сумма по документу.")},
            {QStringLiteral("PERCENT_PL"), QStringLiteral("Процент налога.")},
        };
        // One of these names contains Cyrillic letters, so they have to be read as UTF-8; Latin-1
        // would garble it.
        for (const char *name : {"TRG_NACEN(1", "TRG_NACEN(2", "TRGNACTIME(", "TRGNACTIME(Код валюты", "BEFORE_SUM_PLAT",
                                 "SUM_OPL", "SUM_NOPL", "UCH_NOPL", "UCH_OPL", "UCH_VOZVR", "NALOG_PROD_RSH",
                                 "NALOG_PROD_PRH"})
            f.push_back({QString::fromUtf8(name), QString()});
        f.push_back({QStringLiteral("SUM_SCH(Счёт или субсчёт"),
                     QStringLiteral("Выдаётся сумма реализации товаров по данному счёту(субсчёту). Субсчёт надо "
                                    "заключать в кавычки, например, sum_sch('41-01') вычисляет сумму реализации по тем "
                                    "товарам из накладной, для которых в Справочнике товаров указан нестандартный "
                                    "счёт 41-01.")});
        f.push_back({QStringLiteral("UCH_DOC(Счёт или субсчёт"), QString()});
        for (const char *name :
             {"SUM_NAL20", "SUM_NAL18", "SUM_NAL10", "SUM_OTGR_NAL20", "SUM_OTGR_NAL18", "SUM_OTGR_NAL10",
              "SUM_OTGR_NAL0", "SUM_OTGRUCH_NAL20", "SUM_OTGRUCH_NAL18", "SUM_OTGRUCH_NAL10", "SUM_OTGRUCH_NAL0",
              "NETOVAR_OST", "SUM_PREDOPL", "NAL_PREDOPL", "SUM_AKCIZ", "AFTER_SUM_PLAT", "AFTER_SUM_PLAT0",
              "AFTER_SUM_PLAT10", "AFTER_SUM_PLAT18", "AFTER_SUM_PLAT20", "AFTER_SUM_NAL", "AFTER_SUM_NAL10",
              "AFTER_SUM_NAL18", "AFTER_SUM_NAL20", "AFTER_SUM_NSP", "AFTER_SUM_NSP0", "AFTER_SUM_NSP10",
              "AFTER_SUM_NSP18", "AFTER_SUM_NSP20", "SUM_OTGR_PREDPLAT", "SUM_OTGR_PREDPLAT0", "SUM_OTGR_PREDPLAT10",
              "SUM_OTGR_PREDPLAT18", "SUM_OTGR_PREDPLAT20", "SUM_OTGR_PREDNAL", "SUM_OTGR_PREDNAL10",
              "SUM_OTGR_PREDNAL18", "SUM_OTGR_PREDNAL20", "SUM_OTGR_PREDNSP", "SUM_OTGR_PREDNSP0",
              "SUM_OTGR_PREDNSP10", "SUM_OTGR_PREDNSP18", "SUM_OTGR_PREDNSP20"})
            f.push_back({QString::fromUtf8(name), QString()});
        return f;
    }();
    return functions;
}

// Puts Type into the formula as a quoted argument, replacing what stood from the first (' onwards.
// "SUM_AKCIZ('A')" with type "B" has the bracket at index 9, keeps the nine characters before it
// and becomes "SUM_AKCIZ('B')". Without an argument the text is kept whole and the new one
// appended. Another formula comes back unchanged together with the error.
TExciseFormula ExciseFormula(const QString &formula, const QString &type)
{
    const QString text = formula.trimmed();
    if (text.left(9).compare(QLatin1String("SUM_AKCIZ"), Qt::CaseInsensitive) != 0)
        return {formula, QStringLiteral("Выбор типа товаров толко для расчёта акцизов (SUM_AKCIZ)")};
    const qsizetype open = text.indexOf(QLatin1String("('"));
    return {(open < 0 ? text : text.left(open)) + QStringLiteral("('") + type + QStringLiteral("')"), QString()};
}

TEntryTemplateStore::TEntryTemplateStore(mrl::db::Database db) : m_db(db) {}

// Mode says what to list, and the filter's from says which earlier choice narrows the templates;
// from is read in template mode only. The other four modes give one-cell rows without a template,
// so a caller must check row before using it.
std::vector<TTemplateListRow> TEntryTemplateStore::List(TTemplateListMode mode, const TTemplateFilter &f) const
{
    std::vector<TTemplateListRow> rows;
    auto texts = [&rows](const QStringList &values) {
        for (const QString &v : values)
            rows.push_back({{v}, std::nullopt});
    };
    switch (mode) {
    case ListSections:
        texts(Sections());
        return rows;
    case ListSubsections:
        texts(Subsections(f.section));
        return rows;
    case ListKinds:
        texts(Kinds());
        return rows;
    case ListGroups:
        texts(Groups());
        return rows;
    case ListTemplates:
        break;
    }
    QString where;
    mrl::db::Params params;
    switch (f.from) {
    case ListSections:
        where = QStringLiteral(" WHERE NGROUP_TVR = :ngroup_tvr");
        params.insert(QStringLiteral("ngroup_tvr"), f.section);
        break;
    case ListSubsections:
        // A template kept without a subsection (NULL, as older rows are) is
        // under the blank one the list shows, as one saved with it empty.
        where = QStringLiteral(" WHERE NGROUP_TVR = :ngroup_tvr AND COALESCE(NGROUP_TV1, '') = :ngroup_tv1");
        // The subsection is bound even when it is empty, because an empty one is a real choice
        // here: it selects the templates that have none.
        params.insert(QStringLiteral("ngroup_tvr"), f.section);
        params.insert(QStringLiteral("ngroup_tv1"), f.subsection);
        break;
    case ListKinds:
        where = QStringLiteral(" WHERE VID_OPER = :signific");
        params.insert(QStringLiteral("signific"), f.kind);
        break;
    case ListGroups:
        where = QStringLiteral(" WHERE GROUPTRANS = :grouptrans");
        params.insert(QStringLiteral("grouptrans"), f.group);
        break;
    // No choice was made before, so the condition stays empty and the whole table is read.
    case ListTemplates:
        break;
    }
    Query q(m_db);
    // ID_BUH comes last to settle ties, so templates with the same name keep their order from one
    // reading to the next.
    q.exec(QStringLiteral("SELECT * FROM SCL_BUH1") + where + QStringLiteral(" ORDER BY AVTO, NAME_ARTIC, ID_BUH"),
           params);
    while (q.next()) {
        TTemplateListRow r;
        TTemplateRow t;
        for (const TTemplateColumn &c : TemplateColumns()) {
            // A database NULL is kept as a null variant, so posting the row again writes NULL back
            // and not an empty string or a zero. Flags are the exception: a NULL flag turns into
            // false.
            const QVariant v = q.isNull(QLatin1String(c.name)) ? QVariant() : q.value(QLatin1String(c.name));
            t.values.insert(QLatin1String(c.name), c.kind == TTemplateColumn::Flag ? QVariant(v.toBool()) : v);
            // A set flag is shown as "+" and a clear one as an empty cell; the true value is found
            // in the row's template.
            r.cells << (c.kind == TTemplateColumn::Flag ? (v.toBool() ? QStringLiteral("+") : QString()) : v.toString());
        }
        r.row = t;
        rows.push_back(std::move(r));
    }
    return rows;
}

QStringList TEntryTemplateStore::Sections() const
{
    return column0(m_db, QStringLiteral("SELECT DISTINCT NGROUP_TVR FROM SCL_BUH1 ORDER BY NGROUP_TVR"));
}

// COALESCE works before DISTINCT, so NULL and empty subsections merge into a single blank entry,
// the one List's filter matches. The sort is by position because the selected value is an
// expression.
QStringList TEntryTemplateStore::Subsections(const QString &section) const
{
    return column0(m_db,
                   QStringLiteral("SELECT DISTINCT COALESCE(NGROUP_TV1, '') FROM SCL_BUH1 WHERE NGROUP_TVR = :s ORDER BY 1"),
                   {{QStringLiteral("s"), section}});
}

// Comes from the book and not from the templates, so a kind that no template uses is listed as
// well.
QStringList TEntryTemplateStore::Kinds() const
{
    return column0(m_db, QStringLiteral("SELECT SIGNIFIC FROM VID_OPER ORDER BY SIGNIFIC"));
}

QStringList TEntryTemplateStore::Groups() const
{
    // The comparison also drops NULL groups, since NULL <> '' is not true in SQL.
    return column0(m_db, QStringLiteral("SELECT DISTINCT GROUPTRANS FROM SCL_BUH1 WHERE GROUPTRANS <> ''"
                                        " ORDER BY GROUPTRANS"));
}

QStringList TEntryTemplateStore::GoodsTypes() const
{
    return column0(m_db, QStringLiteral("SELECT SIGNIFIC FROM TIP_TOVR ORDER BY SIGNIFIC"));
}

// Post does not call this, so the caller has to do it first. Text made of spaces counts as
// missing, and when several fields are empty the name is reported before the accounts.
QString TEntryTemplateStore::Validate(const TTemplateRow &row)
{
    if (row.text("NAME_ARTIC").trimmed().isEmpty())
        return QStringLiteral("Не введено имя операции!");
    if (row.text("DEB_SCHET").trimmed().isEmpty() || row.text("CRED_SCHET").trimmed().isEmpty())
        return QStringLiteral("Не введен дебет или кредит счета!");
    return QString();
}

// Goes through the column table once to collect the names, placeholders, assignments and bound
// values, then uses the part that fits an insert or an update. The template and a new kind of
// operation share one transaction, so a refused kind also holds back the template.
QString TEntryTemplateStore::Post(TTemplateRow &row)
{
    QStringList columns, values, sets;
    mrl::db::Params params;
    for (const TTemplateColumn &c : TemplateColumns()) {
        const QString name = QLatin1String(c.name);
        // The number is no ordinary column: an insert gets it from the database, and an update
        // uses it to find the row.
        if (name == QLatin1String("ID_BUH"))
            continue;
        QVariant v = row.values.value(name);
        // Text is cut to the column's width before it is bound: a name of 120 characters is stored
        // as its first 100. The caller's row keeps the long text until it is read again. Null is
        // left alone so that it does not turn into an empty string.
        if (c.kind == TTemplateColumn::Text && !v.isNull())
            v = v.toString().left(c.width);
        // A flag missing from the row is written as false, not as NULL.
        if (c.kind == TTemplateColumn::Flag)
            v = v.toBool();
        columns << name;
        values << QLatin1Char(':') + name.toLower();
        sets << name + QStringLiteral(" = :") + name.toLower();
        params.insert(name.toLower(), v);
    }
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        if (row.id().isNull()) {
            Query q(m_db, QStringLiteral("INSERT INTO SCL_BUH1 (%1) VALUES (%2)")
                              .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
            q.returnId(QStringLiteral("ID_BUH"));
            q.bindAll(params);
            q.exec();
            // The number is put into the row before the commit, which is why the handler below may
            // have to take it out again.
            row.values.insert(QStringLiteral("ID_BUH"), q.lastInsertId());
        } else {
            // This entry also tells the error handler that the post was an update.
            params.insert(QStringLiteral("old_id"), row.id());
            // Sets every column but the number, so the row must be complete: a value missing from
            // it overwrites the stored one with NULL, or with false for a flag.
            m_db.exec(QStringLiteral("UPDATE SCL_BUH1 SET %1 WHERE ID_BUH = :old_id").arg(sets.join(QStringLiteral(", "))),
                      params);
        }
        // A new kind of operation joins the book once, whatever its case.
        const QString kind = row.text("VID_OPER").trimmed();
        if (!kind.isEmpty()) {
            bool known = false;
            // Compared here and not in SQL, so Cyrillic case is folded whatever the database's
            // collation does: "Оплата" matches "ОПЛАТА" in the book.
            for (const QString &k : Kinds())
                known = known || k.compare(kind, Qt::CaseInsensitive) == 0;
            if (!known)
                m_db.exec(QStringLiteral("INSERT INTO VID_OPER (SIGNIFIC) VALUES (:s)"), {{QStringLiteral("s"), kind}});
        }
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        // A valid number without old_id means that a failed insert had already received one. It is
        // removed so that the next Post inserts again instead of updating a row that was not
        // stored.
        if (row.id().isValid() && !params.contains(QStringLiteral("old_id")))
            row.values.remove(QStringLiteral("ID_BUH"));
        return refusalText(e);
    }
    return QString();
}

// Succeeds with an empty text even when nothing matched, as with a row that has no number: a
// comparison with NULL finds no row. The template's kind stays in VID_OPER.
QString TEntryTemplateStore::Delete(const TTemplateRow &row)
{
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        m_db.exec(QStringLiteral("DELETE FROM SCL_BUH1 WHERE ID_BUH = :id"), {{QStringLiteral("id"), row.id()}});
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        return refusalText(e);
    }
    return QString();
}

} // namespace tvrx::exchange
