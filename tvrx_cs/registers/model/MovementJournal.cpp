/*
 * Builds the SQL for the movement journal from one field table and works out the figures around
 * its rows: calculated columns, payment and quantity totals, the stock card and the cell colours.
 * The visible columns decide what is read: JournalFetchedFields widens them with the inputs of
 * calculated columns, BuildJournalLinesSQL turns the result into a SELECT, and CalcJournalLine
 * then fills the calculated columns of a row. Payment totals come from a grouped query or, when
 * the statement's givesTotals is set, can be summed over the loaded rows. The movement queries
 * take their conditions from BuildJournalFilterSQL, so rows and totals follow the same filter. The
 * field table is constant and no state is kept between calls.
 */
#include "tvrx_cs/registers/model/MovementJournal.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/data/DataSet.h"
#include "platform/db/Db.h"

#include <cmath>

namespace tvrx {

using mrl::data::FieldType;

namespace {

using S = TJournalSource;
constexpr FieldType Txt = FieldType::String, Int = FieldType::Integer, Flt = FieldType::Float, Dt = FieldType::DateTime,
                    Bln = FieldType::Bool;

// The order of the rows here is the order of the columns in the SELECT. A null fifth-position
// value means that the database column has the field's own name. A new S::Calculated row reads
// nothing by itself: its inputs have to be added in JournalFetchedFields and its value set in
// CalcJournalLine.
const std::vector<TJournalFieldDef> journalFieldTable = {
    {"DATE_PREDM", "Дата", Dt, S::Line, nullptr, false},
    {"TYPDOCM_PR", "Д", Txt, S::Line, nullptr, false},
    {"NUMDOCM_PR", "N Докум", Int, S::Line, nullptr, false},
    {"NUMDCM_DOP", "доп N", Txt, S::Line, nullptr, true},
    {"NGROUP_TVR", "Группа товара", Txt, S::Goods, nullptr, true},
    {"NAME_ARTIC", "Наименование товара", Txt, S::Goods, nullptr, false},
    {"COD_ARTIC", "COD_ARTIC", Txt, S::Goods, nullptr, true},
    {"NAME_PREDM", "Артикул", Txt, S::Line, nullptr, false},
    {"ORGANIZNKL", "От кого/ Кому", Txt, S::Document, nullptr, true},
    {"OPLATA_SCH", "О", Bln, S::Line, nullptr, false},
    {"VOZVRAT_PR", "В", Bln, S::Line, nullptr, false},
    {"KOLCH", "Колич.", Txt, S::Calculated, nullptr, false},
    {"KOLCH_PRIH", "Приход", Flt, S::Calculated, nullptr, true, 10},
    {"KOLCH_RASH", "Расход", Flt, S::Calculated, nullptr, true, 10},
    {"CENA_PREDM", "Цена, руб", Flt, S::Line, nullptr, false, 11},
    {"SUM_PREDM", "Сумма, руб", Flt, S::Line, nullptr, false, 11},
    {"COD_VALUT", "Валют", Txt, S::Line, nullptr, true},
    {"VALUT_CENA", "Цена, вал", Flt, S::Line, nullptr, true, 12},
    {"SUM_VALUT", "Сумма, вал", Flt, S::Line, nullptr, true, 12},
    {"ORG_PREDM", "Организ", Txt, S::Line, nullptr, false},
    {"CONTRACT_N", "Контракт", Txt, S::Line, nullptr, false},
    {"UNICUM_NUM", "УникНкл", Int, S::Line, nullptr, false},
    {"NUM_PREDMT", "Nпр", Int, S::Line, nullptr, true},
    {"KOLTREB_PR", "Кол-во треб", Flt, S::Line, nullptr, true, 10},
    {"STND_UCHET", "Уч", Bln, S::Line, nullptr, true},
    {"NOT_NAL", "Нал", Bln, S::Line, nullptr, true},
    {"NACENKA", "Нац%", Flt, S::Line, nullptr, true},
    {"VALUTROUBL", "Р/В", Bln, S::Line, nullptr, true},
    {"NALOGMONEY", "Налог, руб.", Flt, S::Line, nullptr, true, 11},
    {"NALOGVALUT", "Налог, вал", Flt, S::Line, nullptr, true, 12},
    {"SUM_UCHET", "Уч.сум, руб.", Flt, S::Line, nullptr, true, 11},
    {"SUM_UCVAL", "Уч.сум, вал", Flt, S::Line, nullptr, true, 12},
    {"KOLC_PREDM", "Количество", Flt, S::Line, nullptr, true, 10},
    {"L_CP1_PLAT", "Источник информации", Txt, S::Document, nullptr, true},
    {"KOLC_OPL", "Колич.опл.", Flt, S::Line, nullptr, false, 10},
    {"SUM_OPL", "Сумма,опл.", Flt, S::Line, nullptr, false, 11},
    {"SUMVAL_OPL", "Сумма,вал.опл.", Flt, S::Line, nullptr, false, 12},
    {"NADBAVKA", "Надбавка", Flt, S::Calculated, nullptr, false, 11},
    {"SUM_ROZN", "Сумма розн.", Flt, S::Line, nullptr, true, 11},
    {"OTMETKA", "Отм", Bln, S::Line, nullptr, true},
    {"VID_DOC", "Тип операции", Txt, S::Line, nullptr, true},
    {"RECNO", "RECNO", Int, S::Line, nullptr, true},
    {"DOP2_ARTIC", "Поставщик", Txt, S::Goods, nullptr, true},
    {"PARTIA", "Партия товара", Txt, S::Line, nullptr, true},
    {"SROK", "Срок годн.", Dt, S::Line, nullptr, true},
    {"FIX_UCHSUM", "Мои накл.расходы(фикс.уч.сумма)", Flt, S::Calculated, nullptr, true, 11},
    {"ID_SCLAD", "N склада", Int, S::Line, nullptr, false},
    {"SCLADNAME", "Имя склада", Txt, S::Calculated, nullptr, false},
    {"NAL_PR_RUB", "Налог с продаж", Flt, S::Line, nullptr, false, 11},
    {"NAL_PR_VAL", "Налог с продаж,вал.", Flt, S::Line, nullptr, false, 12},
    {"SCHET_ART", "Бух.счет", Txt, S::Goods, nullptr, true},
    {"NGTD", "№груз.тамож.декл.", Txt, S::Customs, nullptr, true},
    {"CONTRLDATE", "Контрольная дата", Dt, S::Document, nullptr, false},
    {"EDN_V_UPAK", "EDN_V_UPAK", Flt, S::Goods, nullptr, true},
    {"FASOVKA", "Фасовок", Flt, S::Calculated, nullptr, true, 10},
    {"DOP1_ARTIC", "Примечание", Txt, S::Goods, nullptr, true},
    {"DOP3_ARTIC", "Описание", Txt, S::Goods, nullptr, true},
    {"BALL1", "Балл 1", Flt, S::Goods, nullptr, true},
    {"BALL2", "Балл 2", Flt, S::Goods, nullptr, true},
    {"BALL3", "Балл 3", Flt, S::Goods, nullptr, true},
    {"BALL4", "Балл 4", Flt, S::Goods, nullptr, true},
    {"BALL5", "Балл 5", Flt, S::Goods, nullptr, true},
    {"KOLBALL5", "Колич/Балл5", Flt, S::Calculated, nullptr, true},
    {"OS_OTM", "Особые отметки", Txt, S::Line, nullptr, true},
    {"MOVE_BALL1", "Сумма Баллов 1", Flt, S::Line, "BALL1", true},
    {"MOVE_BALL2", "Сумма Баллов 2", Flt, S::Line, "BALL2", true},
    {"MOVE_BALL3", "Сумма Баллов 3", Flt, S::Line, "BALL3", true},
    {"MOVE_BALL4", "Сумма Баллов 4", Flt, S::Line, "BALL4", true},
    {"MOVE_BALL5", "Сумма Баллов 5", Flt, S::Line, "BALL5", true},
    {"S50P", "Доп. поле 1", Txt, S::Lot, nullptr, true},
    {"S75P", "Доп. поле 2", Txt, S::Lot, nullptr, true},
    {"S100P", "Доп. поле 3 ", Txt, S::Lot, nullptr, true},
    {"CHERZ_KOGO", "Через кого", Txt, S::Document, nullptr, true},
};

// Changes no letter case: the result is upper case only because the literals passed in are. The
// field sets compare case-sensitively, so a lower-case name in the table would never be found in
// them.
QString upperName(const char *name)
{
    return QString::fromLatin1(name);
}

// Cuts off the binary residue that repeated adding and subtracting leaves: 0.1 + 0.2 - 0.3 gives
// about 5.6e-17 and becomes 0 here, so a card that balances does not end slightly above or below
// zero.
double round10(double v)
{
    return std::round(v * 1e10) / 1e10;
}

// The statement's FROM with the filter's joins, and the lots when asked.
QString journalFrom(const TJournalFilter &f, bool lots)
{
    QString from = QStringLiteral(" FROM SCL_MOVE scl_move") + f.sql.joinText();
    // A left join keeps movement lines that have no lot. An empty and a null PARTIA count as
    // equal, and SROK needs its own null test because NULL = NULL is not true in SQL; without it,
    // lines without an expiry date would never find their lot.
    if (lots)
        from += QStringLiteral(" LEFT JOIN SCL_SROK scl_srok ON scl_move.NAME_PREDM = scl_srok.ARTICUL"
                               " AND COALESCE(scl_move.PARTIA, '') = COALESCE(scl_srok.PARTIA, '')"
                               " AND (scl_move.SROK = scl_srok.SROK OR (scl_move.SROK IS NULL AND scl_srok.SROK IS NULL))"
                               " AND scl_move.ID_SCLAD = scl_srok.ID_SCLAD");
    return from;
}

// The statements built with these options group the lines by kind and never append the filter's
// orderClause, since sorting by single-line columns does not fit a GROUP BY.
TJournalFilterOptions totalsOptions(int tab, TAccountedQuick quick)
{
    TJournalFilterOptions o;
    o.docKind = tab;
    o.order = 255;
    o.accounted = quick;
    return o;
}

// A kind's sums into the totals: sales and bills out, receipts in.
void addKindTotals(TJournalTotals &t, const QString &kind, double sum, double paid)
{
    // Adds to what is there, so sales and bills may arrive in separate calls. Paid and unpaid
    // together make the sum: a "Р" sum of 100 with 30 paid adds 30 to paidOut and 70 to unpaidOut;
    // 120 paid would add -20 to unpaidOut. Other kinds change nothing.
    if (kind == QStringLiteral("Р") || kind == QStringLiteral("С")) {
        t.paidOut += paid;
        t.unpaidOut += sum - paid;
    } else if (kind == QStringLiteral("П")) {
        t.paidIn += paid;
        t.unpaidIn += sum - paid;
    }
}

// Quantities by kind of the filter's lines, opening or the period's.
QHash<QString, double> cardPass(const mrl::db::Database &db, const TJournalFilterInputs &in, int tab, TAccountedQuick quick,
                                bool before)
{
    TJournalFilterOptions o = totalsOptions(tab, quick);
    // The opening pass and the period pass differ in this flag only; every other condition has to
    // stay the same, or the opening and closing balances of the card would cover different lines.
    o.beforePeriod = before;
    const TJournalFilter f = BuildJournalFilterSQL(in, o);
    // whereClause puts its bound values into p while it writes the text, so the statement must be
    // complete before bindAll.
    mrl::db::Params p;
    const QString sql = QStringLiteral("SELECT scl_move.TYPDOCM_PR, SUM(scl_move.KOLC_PREDM)") + journalFrom(f, false)
        + f.sql.whereClause(db.dialect(), p) + QStringLiteral(" GROUP BY scl_move.TYPDOCM_PR");
    mrl::db::Query q(db, sql);
    q.bindAll(p);
    q.exec();
    QHash<QString, double> out;
    // A kind without lines gets no entry, and the caller's value() then reads it as 0.
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toDouble());
    return out;
}

} // namespace

const std::vector<TJournalFieldDef> &JournalFieldDefs()
{
    return journalFieldTable;
}

// Compares without regard to case and returns null for an unknown name. The pointer leads into the
// constant table, so it stays valid while the program runs and must not be deleted.
const TJournalFieldDef *FindJournalField(const QString &name)
{
    for (const TJournalFieldDef &d : journalFieldTable)
        if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QStringList JournalStandardOrder()
{
    // Built once, at the first call. It leaves out some fields of the table, such as RECNO,
    // SCLADNAME and the MOVE_BALL columns, so it cannot stand in for a list of all fields.
    static const QStringList order = [] {
        QStringList o;
        for (const char *n :
             {"DATE_PREDM", "TYPDOCM_PR", "NUMDOCM_PR", "NUMDCM_DOP", "NGROUP_TVR", "NAME_ARTIC", "COD_ARTIC", "NAME_PREDM",
              "ORGANIZNKL", "OPLATA_SCH", "VOZVRAT_PR", "KOLCH", "KOLCH_PRIH", "KOLCH_RASH", "CENA_PREDM", "SUM_PREDM",
              "COD_VALUT", "VALUT_CENA", "SUM_VALUT", "ORG_PREDM", "CONTRACT_N", "UNICUM_NUM", "NUM_PREDMT", "KOLTREB_PR",
              "STND_UCHET", "NOT_NAL", "NACENKA", "VALUTROUBL", "NALOGMONEY", "NALOGVALUT", "SUM_UCHET", "SUM_UCVAL",
              "KOLC_PREDM", "L_CP1_PLAT", "KOLC_OPL", "SUM_OPL", "SUMVAL_OPL", "NADBAVKA", "SUM_ROZN", "OTMETKA", "VID_DOC",
              "DOP2_ARTIC", "PARTIA", "SROK", "FIX_UCHSUM", "ID_SCLAD", "NAL_PR_RUB", "NAL_PR_VAL", "SCHET_ART", "NGTD",
              "CONTRLDATE", "EDN_V_UPAK", "FASOVKA", "DOP1_ARTIC", "DOP3_ARTIC", "BALL1", "BALL2", "BALL3", "BALL4", "BALL5"})
            o << upperName(n);
        return o;
    }();
    return order;
}

// The stock card, tab 6, splits quantities into KOLCH_PRIH and KOLCH_RASH, while every other tab
// shows the single KOLCH text.
QSet<QString> JournalStandardVisible(int tab)
{
    static const QSet<QString> card{"DATE_PREDM", "TYPDOCM_PR", "NUMDOCM_PR", "ORGANIZNKL", "OPLATA_SCH",
                                    "VOZVRAT_PR", "KOLCH_PRIH", "KOLCH_RASH", "SUM_PREDM", "NADBAVKA"};
    static const QSet<QString> lines{"DATE_PREDM", "TYPDOCM_PR", "NUMDOCM_PR", "NAME_ARTIC", "NAME_PREDM",
                                     "OPLATA_SCH", "VOZVRAT_PR", "KOLCH",      "SUM_PREDM", "ORG_PREDM",
                                     "CONTRACT_N", "KOLC_OPL",   "SUM_OPL",    "SUMVAL_OPL", "NADBAVKA"};
    return tab == 6 ? card : lines;
}

QSet<QString> JournalFetchedFields(const QSet<QString> &visibleIn)
{
    // Callers may pass names in any case; the lookups below are case-sensitive and work on this
    // upper-case copy.
    QSet<QString> visible;
    for (const QString &v : visibleIn)
        visible.insert(v.toUpper());
    // These four are read whatever is visible, so the set is never empty. CalcJournalLine needs
    // TYPDOCM_PR to tell receipts from the rest, and JournalTotalsOfLines sorts its sums by it.
    QSet<QString> f{QStringLiteral("RECNO"), QStringLiteral("UNICUM_NUM"), QStringLiteral("OTMETKA"),
                    QStringLiteral("TYPDOCM_PR")};
    auto on = [&visible](const char *n) { return visible.contains(QLatin1String(n)); };
    // From here on each visible calculated column brings in the stored fields it is computed from.
    // With only KOLCH and NADBAVKA visible, the result is the four fields above plus KOLC_PREDM,
    // SUM_PREDM and SUM_UCHET.
    if (on("KOLCH") || on("KOLCH_PRIH") || on("KOLCH_RASH"))
        f << QStringLiteral("KOLC_PREDM");
    if (on("NADBAVKA"))
        f << QStringLiteral("SUM_PREDM") << QStringLiteral("SUM_UCHET");
    if (on("SCLADNAME"))
        f << QStringLiteral("ID_SCLAD");
    if (on("FASOVKA"))
        f << QStringLiteral("KOLC_PREDM") << QStringLiteral("EDN_V_UPAK");
    if (on("KOLBALL5"))
        f << QStringLiteral("KOLC_PREDM") << QStringLiteral("BALL5");
    // Going through the table rather than the visible set drops unknown names, so none can get
    // into the SQL text, and keeps out calculated fields, which have no column to select.
    for (const TJournalFieldDef &d : journalFieldTable)
        if (d.source != S::Calculated && on(d.name))
            f << upperName(d.name);
    return f;
}

// Goes from the visible columns to the fetched ones, lets the filter choose its joins for them,
// and then walks the field table to write the select list. The parameters of the select list and
// of the conditions end up together in st.params.
TJournalStatement BuildJournalLinesSQL(const TJournalFilterInputs &inputs, int tab, int order, TAccountedQuick quick,
                                       const QSet<QString> &visible)
{
    TJournalStatement st;
    st.fetched = JournalFetchedFields(visible);
    TJournalFilterInputs in = inputs;
    // The fetched goods and document columns ask for their joins.
    in.visibleColumns = st.fetched;
    TJournalFilterOptions o;
    o.docKind = tab;
    o.order = order;
    o.accounted = quick;
    const TJournalFilter f = BuildJournalFilterSQL(in, o);
    // The pointer is followed without a test, so inputs must carry a dialect.
    const mrl::db::Dialect &dialect = *inputs.dialect;
    QStringList select;
    bool lots = false;
    for (const TJournalFieldDef &d : journalFieldTable) {
        const QString name = upperName(d.name);
        if (!st.fetched.contains(name))
            continue;
        // The alias keeps apart columns of the same name from two tables: BALL1 is read as
        // scl_artc.BALL1, while MOVE_BALL1 has the column BALL1 and is read as scl_move.BALL1
        // under its own alias.
        const QString column = d.column ? QString::fromLatin1(d.column) : name;
        switch (d.source) {
        case S::Line: select << QStringLiteral("scl_move.%1 AS %2").arg(column, dialect.quoteIdentifier(name)); break;
        case S::Goods: select << QStringLiteral("scl_artc.%1 AS %2").arg(column, dialect.quoteIdentifier(name)); break;
        case S::Document: select << QStringLiteral("scl_nakl.%1 AS %2").arg(column, dialect.quoteIdentifier(name)); break;
        case S::Lot:
            // The lot table is joined only when one of its columns is selected; both this case and
            // the customs one must set the flag, or the select list would name a table that is not
            // in FROM.
            lots = true;
            select << QStringLiteral("scl_srok.%1 AS %2").arg(column, dialect.quoteIdentifier(name));
            break;
        case S::Customs: {
            // The customs declaration: the lot's note after its non-breaking space.
            lots = true;
            // With the mark at position 3 of the note, the substring starts at 4, so the mark
            // itself is not part of the number.
            const QString at = dialect.position(QStringLiteral(":ngtd_mark"), QStringLiteral("scl_srok.PPRIM"));
            select << QStringLiteral("%1 AS %2")
                          .arg(dialect.substring(QStringLiteral("scl_srok.PPRIM"), at + QStringLiteral(" + 1"),
                                                 QStringLiteral("255")),
                               dialect.quoteIdentifier(name));
            // The name must match the placeholder used in the position expression above.
            st.params.insert(QStringLiteral("ngtd_mark"), QString(QChar(0x00A0)));
            break;
        }
        // JournalFetchedFields lets no calculated field through; the case only completes the
        // switch.
        case S::Calculated: break;
        }
    }
    // The select list cannot be empty, thanks to the fields that are always fetched. whereClause
    // adds to st.params, which may already hold ngtd_mark.
    st.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + journalFrom(f, lots)
        + f.sql.whereClause(dialect, st.params) + f.sql.orderClause();
    // Nothing in the lot join holds a movement line to one lot row: a line of 100 matching two
    // lots would appear twice and count as 200. Rows read with that join are therefore not offered
    // for summing, nor are rows that lack either sum.
    st.givesTotals = !lots && st.fetched.contains(QStringLiteral("SUM_PREDM")) && st.fetched.contains(QStringLiteral("SUM_OPL"));
    return st;
}

void CalcJournalLine(mrl::data::DataSet &lines, const std::function<QString(int)> &warehouseName)
{
    auto field = [&lines](const char *n) { return lines.findField(QLatin1String(n)); };
    // A field that was not fetched reads as an empty variant, that is 0 as a number and an empty
    // text, so no caller below has to test for it.
    auto value = [&](const char *n) {
        mrl::data::Field *f = field(n);
        return f ? f->value() : QVariant();
    };
    // Writes to calculated fields only and passes over missing ones, so a stored column can never
    // be overwritten from here.
    auto set = [&](const char *n, const QVariant &v) {
        if (mrl::data::Field *f = field(n); f && f->isCalculated())
            f->setValue(v);
    };
    const double qty = value("KOLC_PREDM").toDouble();
    // The inputs are fetched because the column is visible, so a hidden one is not computed. For
    // 12 units with 6 in a pack the value is 2; with a pack size of 0 or none it stays null, as
    // there is nothing to divide by.
    if (mrl::data::Field *f = field("FASOVKA"); f && f->isVisible()) {
        const double pack = value("EDN_V_UPAK").toDouble();
        set("FASOVKA", pack > 0 ? QVariant(qty / pack) : pack < 0 ? QVariant(-qty * pack) : QVariant());
    }
    // A BALL5 of zero or null gives 0 instead of a division by zero.
    if (mrl::data::Field *f = field("KOLBALL5"); f && f->isVisible()) {
        const double ball = value("BALL5").toDouble();
        set("KOLBALL5", ball != 0 ? qty / ball : 0.0);
    }
    // Only "П" counts as incoming and gets the plus sign; every other kind, bills included, goes
    // to KOLCH_RASH. Just one of the two quantity columns is set for a row. NADBAVKA is the sum
    // less the accounting sum: 150 against 120 gives 30.
    const bool incoming = value("TYPDOCM_PR").toString() == QStringLiteral("П");
    set("KOLCH", (incoming ? QStringLiteral("+") : QString()) + FormatQty(0, 255, qty));
    set(incoming ? "KOLCH_PRIH" : "KOLCH_RASH", qty);
    set("NADBAVKA", value("SUM_PREDM").toDouble() - value("SUM_UCHET").toDouble());
    // The caller may pass no name function, and a row may have no warehouse; in both cases the
    // name is left unset.
    if (mrl::data::Field *f = field("SCLADNAME"); f && f->isVisible() && !value("ID_SCLAD").isNull() && warehouseName)
        set("SCLADNAME", warehouseName(value("ID_SCLAD").toInt()));
}

// The database returns one row of sums per document kind, and addKindTotals shares them out. A sum
// over nothing but nulls comes back null and reads as 0.
TJournalTotals QueryJournalTotals(const mrl::db::Database &db, const TJournalFilterInputs &in, int tab,
                                  TAccountedQuick quick)
{
    const TJournalFilter f = BuildJournalFilterSQL(in, totalsOptions(tab, quick));
    mrl::db::Params p;
    mrl::db::Query q(db, QStringLiteral("SELECT scl_move.TYPDOCM_PR, SUM(scl_move.SUM_PREDM), SUM(scl_move.SUM_OPL)")
                             + journalFrom(f, false) + f.sql.whereClause(db.dialect(), p)
                             + QStringLiteral(" GROUP BY scl_move.TYPDOCM_PR"));
    q.bindAll(p);
    q.exec();
    TJournalTotals t;
    while (q.next())
        addKindTotals(t, q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble());
    return t;
}

// Reaches the figures of QueryJournalTotals without a second query. The rows must be the complete
// result of a statement whose givesTotals is set: that guarantees the two sum fields and one row
// per movement line.
TJournalTotals JournalTotalsOfLines(const mrl::data::DataSet &lines)
{
    const mrl::data::Field &kindField = lines.fieldByName(QStringLiteral("TYPDOCM_PR"));
    // The slots are looked up once, before the loop, so that no field is searched by name for
    // every row.
    const int kindSlot = kindField.slot(), sumSlot = lines.fieldByName(QStringLiteral("SUM_PREDM")).slot(),
              paidSlot = lines.fieldByName(QStringLiteral("SUM_OPL")).slot();
    // The kinds the totals take, in the engine's order of its groups.
    static const QString kinds[] = {QStringLiteral("П"), QStringLiteral("Р"), QStringLiteral("С")};
    double sums[3] = {}, paid[3] = {};
    const int rows = lines.rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int k = 0; k < 3; ++k) {
            // A row matches one kind at most, hence the break below; rows of other kinds match
            // none and stay out, just as addKindTotals would ignore them.
            if (!lines.rowTextEquals(row, kindSlot, kinds[k]))
                continue;
            // A null adds nothing, as SUM passes it over (a sum of nulls is no sum, read as 0).
            sums[k] += lines.rowNumber(row, sumSlot);
            paid[k] += lines.rowNumber(row, paidSlot);
            break;
        }
    }
    TJournalTotals t;
    for (int k = 0; k < 3; ++k)
        addKindTotals(t, kinds[k], sums[k], paid[k]);
    return t;
}

QString QueryJournalQuantities(const mrl::db::Database &db, const TJournalFilterInputs &in, int tab, TAccountedQuick quick)
{
    TJournalFilterOptions o = totalsOptions(tab, quick);
    // The pack sum reads scl_artc.EDN_V_UPAK, so the goods table has to be joined even when no
    // condition of the filter needs it.
    o.goodsJoined = true;
    const TJournalFilter f = BuildJournalFilterSQL(in, o);
    mrl::db::Params p;
    // Packs are worked out line by line before summing, because pack sizes differ between goods:
    // 24 units at 6 per pack and 10 at 5 add 4 + 2 = 6 packs. The test for a positive size also
    // keeps the division away from zero.
    mrl::db::Query q(db, QStringLiteral("SELECT scl_move.TYPDOCM_PR, SUM(scl_move.KOLC_PREDM),"
                                        " SUM(CASE WHEN scl_artc.EDN_V_UPAK > 0 THEN scl_move.KOLC_PREDM / scl_artc.EDN_V_UPAK"
                                        " ELSE scl_move.KOLC_PREDM * scl_artc.EDN_V_UPAK END)")
                             + journalFrom(f, false) + f.sql.whereClause(db.dialect(), p)
                             + QStringLiteral(" GROUP BY scl_move.TYPDOCM_PR ORDER BY scl_move.TYPDOCM_PR"));
    q.bindAll(p);
    q.exec();
    QString text;
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const double qty = q.value(1).toDouble(), packs = q.value(2).toDouble();
        // A kind is left out only when both figures are zero.
        if (qty == 0 && packs == 0)
            continue;
        // A kind other than these three gets an empty heading and adds nothing to the text.
        const QString head = kind == QStringLiteral("П")   ? QStringLiteral(" Приход кол-во:")
            : kind == QStringLiteral("Р")                  ? QStringLiteral(" Расход кол-во:")
            : kind == QStringLiteral("С")                  ? QStringLiteral(" Счета кол-во:")
                                                           : QString();
        if (!head.isEmpty())
            text += head + FormatQty(0, 255, qty) + QStringLiteral(" фасовки:") + FormatQty(0, 255, packs);
    }
    return text;
}

// Both forms return four entries, the last one empty in the second form, so the same four places
// can be filled either way.
QStringList JournalTotalsLabels(const TJournalTotals &t, bool byPayment)
{
    auto sum = [](double v) { return FormatSum(0, 0, v); };
    if (byPayment)
        return {QStringLiteral("Реализовано ") + sum(t.paidOut), QStringLiteral("Ожидается ") + sum(t.unpaidOut),
                QStringLiteral("Затр:Факт. ") + sum(t.paidIn), QStringLiteral("Предпол. ") + sum(t.unpaidIn)};
    return {QStringLiteral("Расход.накл.") + sum(t.paidOut), QStringLiteral("Счета ") + sum(t.unpaidOut),
            QStringLiteral("Приход.накл.") + sum(t.paidIn), QString()};
}

// Works in steps that depend on each other: the opening from the catalogue, replaced by the lots'
// opening if a lot is selected, carried forward over the movements before the period, then the
// period itself. Returns false, leaving t as it was, when the chosen warehouses have no catalogue
// entry for the article. in.values and in.menu must be set.
bool GetCardTotals(const mrl::db::Database &db, const TJournalFilterInputs &in, int tab, TAccountedQuick quick,
                   TCardTotals &t)
{
    const TOtborValues &v = *in.values;
    const QString article = v.Article.trimmed();
    mrl::db::Params p{{QStringLiteral("article"), article}};
    // The clause is appended straight after the article condition and puts its own bound values
    // into p.
    const QString warehouses = warehouseClause(QStringLiteral("ID_SCLAD"), in.allWarehouses, in.warehouseIds, db.dialect(), p);
    // A row per catalogue entry of the chosen warehouses: the opening is
    // their sum whatever each is named there.
    mrl::db::Query cat(db, QStringLiteral("SELECT COUNT(*), MIN(NAME_ARTIC), SUM(NACH_KOLCH), MIN(EDIN_IZMER), AVG(UCHET_CENA)"
                                          " FROM SCL_ARTC WHERE COD_ARTIC = :article")
                               + warehouses);
    cat.bindAll(p);
    cat.exec();
    // An aggregate without GROUP BY returns a row even when nothing matches, so a missing article
    // shows as a count of 0 and not as a missing row.
    if (!cat.next() || cat.value(0).toInt() == 0)
        return false;
    t = TCardTotals();
    t.name = cat.value(1).toString();
    t.opening = cat.value(2).toDouble();
    t.unit = cat.value(3).toString().trimmed();
    // A plain average over the catalogue entries, not weighted by stock: prices of 10 and 14 in
    // two warehouses give 12.
    t.accountingPrice = cat.value(4).toDouble();
    if (in.menu->IsChecked(QStringLiteral("NSelPartia"))) {
        // The lots the lines' own lot condition takes.
        const QString lot = v.Lot.trimmed();
        // With the lot item checked, an empty lot text means goods without a lot, stored as null
        // or as an empty text; it does not mean all lots.
        const SqlCondition lots = lot.isEmpty() ? SqlCondition::text(QStringLiteral("COALESCE(PARTIA, '') = ''"))
                                                : TypedTextCondition(QStringLiteral("PARTIA"), lot, v.LotExact,
                                                                     QStringLiteral("lot"));
        // The second statement needs its own parameter set, since the lot and warehouse conditions
        // add values for this text alone.
        mrl::db::Params lp{{QStringLiteral("article"), article}};
        const QString lotWarehouses =
            warehouseClause(QStringLiteral("ID_SCLAD"), in.allWarehouses, in.warehouseIds, db.dialect(), lp);
        mrl::db::Query q(db, QStringLiteral("SELECT SUM(OSTATOK_NEWPERIOD) FROM SCL_SROK WHERE ARTICUL = :article")
                                 + lots.andClause(db.dialect(), lp) + lotWarehouses);
        q.bindAll(lp);
        q.exec();
        // Replaces the catalogue opening even when no lot matches: the sum is then null and the
        // opening becomes 0.
        t.opening = q.next() ? q.value(0).toDouble() : 0;
    }
    // The closing balance is used as a running one. From an opening of 10, earlier receipts of 5
    // and issues of 3 make the opening 12; receipts of 4 and issues of 6 in the period then give a
    // closing balance of 10.
    t.closing = t.opening;
    auto apply = [&t](const QHash<QString, double> &kinds) {
        // Rounded after each step so that residues do not pile up. Only "П" and "Р" move the
        // balance; bills, "С", are in the query's result but leave the stock alone.
        t.closing = round10(t.closing + kinds.value(QStringLiteral("П")));
        t.closing = round10(t.closing - kinds.value(QStringLiteral("Р")));
    };
    if (in.menu->IsEnabled(QStringLiteral("N66"))) {
        apply(cardPass(db, in, tab, quick, true));
        // Must come before the period is applied, or the opening would already contain the
        // period's movements.
        t.opening = t.closing;
    }
    const QHash<QString, double> period = cardPass(db, in, tab, quick, false);
    apply(period);
    // Only the period's quantities go here, so that opening plus incoming less outgoing equals
    // closing.
    t.incoming = period.value(QStringLiteral("П"));
    t.outgoing = period.value(QStringLiteral("Р"));
    return true;
}

QString CardStatusText(const TCardTotals &t, bool showAccountingPrices)
{
    auto qty = [](double v) { return FormatQty(0, 255, v); };
    const QString &u = t.unit;
    QString text = QStringLiteral("Начало:") + qty(t.opening) + QLatin1Char(' ') + u + QStringLiteral(" ,Конец:")
        + qty(t.closing) + QLatin1Char(' ') + u + QStringLiteral(",Приход:") + qty(t.incoming) + QLatin1Char(' ') + u
        + QStringLiteral(",Расход:") + qty(t.outgoing) + QLatin1Char(' ') + u;
    if (showAccountingPrices)
        text += QStringLiteral(" ,Уч.цена ") + FormatSum(0, 255, t.accountingPrice);
    return text;
}

QString CardCaption(const QString &article, const QString &name)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside an article is not taken
    // for a placeholder.
    return QStringLiteral("Карточка учета: артикул \"%1\" товар \"%2\"").arg(article, name);
}

QString CardMissingCaption(const QString &article)
{
    QString a = article;
    // An underscore in the article is shown as a double quote: A_5 appears as A"5.
    a.replace(QLatin1Char('_'), QLatin1Char('"'));
    return QStringLiteral("Карточка учета: артикул ") + a;
}

QStringList JournalTabCaptions()
{
    // The position in the list is the tab number that the functions here switch on, so the order
    // must not change on its own: 0 is "Все", 6 the stock card, 7 and 8 the two reports.
    return {QStringLiteral("Все"),     QStringLiteral("Расход"),    QStringLiteral("Приход"),
            QStringLiteral("Счета"),   QStringLiteral("Расх+Сч"),   QStringLiteral("Прих+Расх"),
            QStringLiteral("КартУчет"), QStringLiteral("ОрганизОтчет"), QStringLiteral("ТоварОтчет")};
}

QString JournalTabRight(int tab, bool miniReport)
{
    // Tabs 6 to 8 have a right of their own whatever miniReport says; the flag matters only for
    // the journal tabs.
    switch (tab) {
    case 6: return QStringLiteral("N26");
    case 7: return QStringLiteral("N35");
    case 8: return QStringLiteral("N34");
    default: return miniReport ? QStringLiteral("N25") : QStringLiteral("N113");
    }
}

QString JournalViewCaption(int tab, int accountedQuick, bool quickShown)
{
    static const char *const names[] = {"", "Расход", "Приход", "Счета", "Расход+Счета", "Расход+Приход"};
    QString caption = QStringLiteral("Журнал движения товаров");
    // The range test keeps the index inside names and leaves tab 0 and the report tabs without a
    // kind. Tab 2 with accountedQuick 1 shown gives: Журнал движения товаров: "Приход",
    // учитываемые.
    if (tab >= 1 && tab <= 5)
        caption += QStringLiteral(": \"%1\"").arg(QString::fromUtf8(names[tab]));
    if (quickShown && accountedQuick == 1)
        caption += QStringLiteral(", учитываемые");
    else if (quickShown && accountedQuick == 2)
        caption += QStringLiteral(", неучитываемые");
    return caption;
}

bool JournalTabTakesChange(int tab, quint32 flags)
{
    // Bits 20 to 23 report changed receipts, issues, bills and assemblies; several may be set at
    // once. With bit 22 alone, tabs 3 and 4 answer true and tabs 1, 2, 5 and 6 false.
    const bool in = flags & (1u << 20), out = flags & (1u << 21), bill = flags & (1u << 22), assembly = flags & (1u << 23);
    switch (tab) {
    case 1: return out || assembly;
    case 2: return in;
    case 3: return bill || assembly;
    case 4: return out || bill || assembly;
    case 5:
    case 6: return in || out || assembly;
    // Tab 0 and the reports are not tied to one kind, so any change concerns them, even with none
    // of the four bits set.
    default: return true;
    }
}

QStringList JournalOrderEntries()
{
    return {QStringLiteral("По дате и товару"), QStringLiteral("По товару и дате"), QStringLiteral("По контракту и дате"),
            QStringLiteral("По организации и дате"), QStringLiteral("По номеру документа")};
}

} // namespace tvrx

namespace tvrx {

TJournalCellLook JournalCellLook(const TJournalCellState &c)
{
    TJournalCellLook look;
    // A negative closing balance outranks document kind and mark. The early return also skips the
    // blanking below, so look.blank keeps its default in such cells.
    if (c.negativeClosing) {
        look.text = JournalWhite;
        look.background = c.focused ? JournalPurple : JournalRed;
        return look;
    }
    // Navy covers everything that is neither a receipt nor an issue, including bills and rows with
    // an empty kind.
    const quint32 kind = c.kind == QStringLiteral("П") ? JournalMaroon : c.kind == QStringLiteral("Р") ? JournalBlack : JournalNavy;
    const bool markedColour = c.marked && c.pokazotmet;
    // The focused cell swaps the colours: the kind's colour moves from the text to the background.
    // A mark must move the other way, into the text, since the background is already taken.
    if (c.focused) {
        look.background = kind;
        look.text = markedColour ? JournalAqua : JournalWhite;
    } else {
        look.text = kind;
        look.background = !c.miniReport && markedColour ? JournalAqua : JournalWhite;
    }
    // Zeros are hidden only outside the lines view.
    look.blank = c.zeroFloat && !c.linesView;
    return look;
}

} // namespace tvrx
