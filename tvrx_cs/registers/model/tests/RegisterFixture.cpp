/*
 * Fills a test database with documents that each probe one edge of the register's filters,
 * together with their live lines and two archived ones. SetUp passes the table through
 * insertDocument, which derives further columns from the id and calls insertLine for each listed
 * warehouse. The contract links are built only when a test calls createContractLinks, and copy
 * their data from documents already stored.
 */
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "platform/db/Db.h"

namespace tvrx::testing {

// The year is fixed at 2026, so cases give only month, day and time.
QDateTime at(int month, int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(2026, month, day), QTime(h, m, s, ms));
}

namespace {

// Every code other than AAA and BBB gets the last name. The text is UTF-8 and has to be decoded as
// such.
const char *orgName(const QString &code)
{
    if (code == QLatin1String("AAA"))
        return "ООО Ромашка";
    if (code == QLatin1String("BBB"))
        return "Альфа";
    return "Ромашка-Трейд";
}

// The documents of the filter cases, dated in December unless said.
const TDocRow Documents[] = {
    {1, 1, "", at(12, 1), "Р", "AAA", 1, true, false, false, false, "X100", {1}},
    {2, 2, "", at(12, 10, 23, 59, 59, 999), "П", "BBB", 1, true, false, true, false, "Y1", {1}},
    {3, 3, "", at(12, 11, 0, 0), "П", "BBB", 1, true, false, false, false, "Y1", {1}},
    {4, 15, "", at(12, 5), "С", "AAA", 2, true, false, false, false, "Y1", {2}},
    {5, 15, "А", at(12, 5), "Р", "CCC", 1, true, false, false, true, "Y1", {1}},
    {6, 150, "", at(12, 6), "Р", "BBB", 1, true, false, false, false, "X10", {1}},
    {7, 5, "'%", at(12, 6), "Р", "BBB", 1, true, false, false, false, "Y1", {1}},
    {8, 8, "", at(12, 7), "Р", "AAA", QVariant(), true, false, false, false, "Y1", {1, 2}},
    {9, 9, "", at(12, 7), "Р", "AAA", QVariant(), true, false, false, false, "Y1", {1, 3}},
    {10, 10, "", at(12, 7), "Р", "AAA", QVariant(), true, false, false, false, "Y1", {3}},
    {11, 11, "", at(12, 7), "Р", "AAA", 3, true, false, false, false, "Y1", {3}},
    {12, 12, "", at(12, 8), "Б", "BBB", 2, true, false, false, false, "Y1", {2}},
    {13, 13, "", at(12, 8), "Р", "BBB", 1, false, false, false, false, "Y1", {1}},
    {14, 14, "", at(12, 8), "Р", "CCC", 1, true, true, false, false, "Y1", {1}},
    {15, 16, "", at(11, 15), "С", "AAA", 1, true, false, false, false, "Y1", {1}},
    {16, 17, "", at(11, 20), "Р", "AAA", 1, true, false, false, false, "Y1", {1}},
    {17, 18, "", at(12, 9), "Р", "CCC", 1, true, false, false, false, "Y1", {1}},
    {18, 19, "", at(12, 9), "П", "AAA", 1, true, false, false, false, "Y1", {1}},
    {19, 0, "", at(12, 9), "Р", "AAA", 1, true, false, false, false, "Y1", {1}},
    {20, 20, "", at(12, 3), "С", "BBB", -1, true, false, false, false, "", {}},
    {21, 21, "", at(12, 4), "С", "BBB", 3, true, false, false, false, "Y1", {3}},
};

} // namespace

// CCC gets no partner row, although documents 5, 14 and 17 carry that code.
void RegisterDbTest::SetUp()
{
    CompanyDbTest::SetUp();
    if (IsSkipped())
        return;
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('AAA', 'ООО Ромашка', 'К')"));
    db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('BBB', 'Альфа', 'П')"));
    // Documents 2 and 3 lie one millisecond apart, on either side of midnight after the 10th.
    // Documents 8, 9 and 10 have no warehouse of their own, so only their lines place them: in 1
    // and 2, in 1 and 3, and in 3. Document 20 has no lines at all.
    for (const TDocRow &row : Documents)
        insertDocument(row);
    // Archived lines: document 8 moved out of the chosen warehouses, 9 into them.
    insertLine(QStringLiteral("SCL_ARCM"), 8, 1, QStringLiteral("Y1"), 3, QStringLiteral("Р"));
    // With warehouses 1 and 2 chosen, the live lines of 8 are all inside and its archived one is
    // outside; the live lines of 9 are mixed and its archived one is inside. Reading the wrong
    // table therefore changes the result.
    insertLine(QStringLiteral("SCL_ARCM"), 9, 1, QStringLiteral("Y1"), 1, QStringLiteral("Р"));
}

void RegisterDbTest::insertDocument(const TDocRow &r)
{
    const QString org = QLatin1String(r.org);
    // Sum and family name follow from the id, so a row is recognisable in a result: document 3 has
    // 300 and user3. It is created a minute before its own date, at 23:59 on the 10th, which puts
    // the two dates on different days.
    db().exec(QStringLiteral(
                  "INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL,"
                  " ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, SUM_POR,"
                  " FAMILY, CREATEDATE) VALUES (:id, :num, :dop, :date, :kind, :org, :name, :sclad, :uch, :f, :f, :opl,"
                  " :chast, :f, :otm, :sum, :family, :created)"),
              {{"id", r.id},
               {"num", r.number},
               {"dop", QString::fromUtf8(r.dop)},
               {"date", r.date},
               {"kind", QString::fromUtf8(r.kind)},
               {"org", org},
               {"name", QString::fromUtf8(orgName(org))},
               {"sclad", r.warehouse},
               {"uch", r.accounted},
               {"f", false},
               {"opl", r.paid},
               {"chast", r.partlyPaid},
               {"otm", r.marked},
               {"sum", 100.0 * r.id},
               {"family", QStringLiteral("user%1").arg(r.id)},
               {"created", r.date.addSecs(-60)}});
    // Lines are numbered from 1 within each document; an empty warehouse list inserts none.
    int n = 0;
    for (int w : r.lineWarehouses)
        insertLine(QStringLiteral("SCL_MOVE"), r.id, ++n, QString::fromUtf8(r.article), w, QString::fromUtf8(r.kind));
}

// The keys of figures are column names placed straight into the statement, while their values are
// bound. A key must not repeat one of the base columns.
void RegisterDbTest::insertLine(const QString &table, int doc, int lineNo, const QString &article, int warehouse,
                                const QString &kind, const QVariantMap &figures)
{
    QString columns = QStringLiteral("UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, STND_UCHET, NOT_NAL,"
                                     " VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA");
    QString values = QStringLiteral(":doc, :no, :art, :sclad, :kind, :t, :f, :f, :f, :f, :f");
    QVariantMap params{{"doc", doc}, {"no", lineNo}, {"art", article}, {"sclad", warehouse},
                       {"kind", kind}, {"t", true}, {"f", false}};
    if (table != QLatin1String("SCL_MOVE")) { // the archive keeps the numbers of the live lines
        columns += QStringLiteral(", RECNO");
        values += QStringLiteral(", :recno");
        params.insert(QStringLiteral("recno"), doc * 100 + lineNo);
    }
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        columns += QStringLiteral(", ") + it.key();
        // The prefix keeps these placeholders apart from the fixed ones such as :doc and :no.
        values += QStringLiteral(", :v_") + it.key();
        params.insert(QStringLiteral("v_") + it.key(), it.value());
    }
    db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values), params);
}

// The ids are the literal warehouse numbers used in the document table. Only pointers to menu and
// values are kept, so both must outlive the result.
TDocFilterInputs RegisterDbTest::warehouseFilter(const IFilterMenu &menu, const TOtborValues &values)
{
    TDocFilterInputs in;
    in.dialect = &db().dialect();
    in.menu = &menu;
    in.values = &values;
    in.warehouseIds = {QStringLiteral("1"), QStringLiteral("2")};
    return in;
}

// Needs the documents in place, so it is called after SetUp. An existing table is dropped first,
// which lets the call be repeated.
void RegisterDbTest::createContractLinks()
{
    db().exec("DROP TABLE IF EXISTS CRM_DOGOVOR_SCLDOC");
    db().exec(QStringLiteral("CREATE TABLE CRM_DOGOVOR_SCLDOC (DS_ID int, DS_TYPE int, DS_CREATEDATE timestamp,"
                             " DS_FAMILY varchar(20), DS_DG_NUMBER int, DS_DG_DOPNUMBER varchar(10))"));
    // Number 7 is linked to 17 with a suffix and to 18 with a null one; number 8 is linked to 18
    // and 2 with empty text, under different types.
    const struct {
        int id, type, doc, number;
        QVariant dop;
    } links[] = {{1, 1, 17, 7, QStringLiteral("Б")}, {2, 1, 18, 7, QVariant()}, {3, 2, 18, 8, QStringLiteral("")},
                 {4, 1, 2, 8, QStringLiteral("")}};
    // Creation time and family name are copied from the document, so the link matches it by those
    // two values; the table has no document id. A document that does not exist adds no row. The
    // casts give the parameters a type, which a select list does not supply.
    for (const auto &l : links)
        db().exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC SELECT CAST(:id AS int), CAST(:type AS int), CREATEDATE, FAMILY,"
                                 " CAST(:num AS int), CAST(:dop AS varchar(10))"
                                 " FROM SCL_NAKL WHERE UNICUM_NUM = :doc"),
                  {{"id", l.id}, {"type", l.type}, {"num", l.number}, {"dop", l.dop}, {"doc", l.doc}});
}

} // namespace tvrx::testing
