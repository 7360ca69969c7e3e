/*
 * Holds a goods bill in memory, computes its lines and exchanges it with the database. Load fills
 * the header and lines from the current or archive tables, and the setters recalculate a line
 * whenever its price or quantity changes. Save stages the lines, then passes the header with both
 * parties' requisites to INSERT_NAKL2 in the same batch and reads back the number and version the
 * next Save needs. In memory a line with a positive rate has a net price, while the database keeps
 * it with tax; BillLineGrossPrice and StoredBillLine convert between the two. The remaining
 * functions serve the goods catalogue, delivery, settings, deletion and accounting.
 */
#include "crm/activities/model/Bill.h"

#include "client/Rounding.h"
#include "client/SaveResultTexts.h"
#include "server/DemoRequisites.h"
#include "server/crm/DemoBills.h"
#include "server/documents/DeleteProcedures.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <cmath>

namespace crm {

namespace {

double rounded(int digits, double x) { return double(tvrx::RoundDecimals(digits, x)); }

// The parties' requisites of SCL_ADDN: the customer's (by code) and the seller's (by name).
const std::pair<const char *, const char *> kBuyerRequisites[] = {
    {"L_ADRESS_P", "ADRES_USER"}, {"L_BANK_POR", "BANK_USER"},  {"L_TOWN_POR", "TOWNB_USER"},
    {"L_COD_POR", "COD_B_USER"},  {"L_DEB_POR", "SCT_B_USER"},  {"L_DEB2_POR", "SCT_2_USER"},
    {"L_TEL1_PLA", "TEL1_USER"},  {"L_TEL2_PLA", "TEL2_USER"},  {"L_FAX_PLAT", "FAX_USER"},
    {"PLATEL_POR", "NAMEP_USER"}, {"L_INN_POR", "PST_B_USER"},  {"L_OKONH", "OKONH_USER"},
    {"L_OKPO_POR", "OKPO_USER"},  {"L_KPP", "KPP"},
};
// The left name is a parameter of INSERT_NAKL2, the right one a column of _PARTNER. The columns
// are the same as the buyer's, only the parameter names differ.
const std::pair<const char *, const char *> kSellerRequisites[] = {
    {"POLCH_POR", "NAMEP_USER"},  {"C_ADRESS_P", "ADRES_USER"}, {"C_BANK_POR", "BANK_USER"},
    {"C_TOWN_POR", "TOWNB_USER"}, {"C_COD_POR", "COD_B_USER"},  {"C_CR1_POR", "SCT_B_USER"},
    {"C_CR2_POR", "SCT_2_USER"},  {"C_TEL1_POR", "TEL1_USER"},  {"C_TEL2_POR", "TEL2_USER"},
    {"C_FAX_POR", "FAX_USER"},    {"C_INN_POR", "PST_B_USER"},  {"C_OKONH", "OKONH_USER"},
    {"C_OKPO_POR", "OKPO_USER"},  {"C_KPP", "KPP"},
};

// Reads one _PARTNER row and adds its values to the procedure's parameters. Only the column names
// are put into the SQL text, and they come from the constant maps; the key itself is bound.
template <std::size_t N>
void addRequisites(mrl::db::Database db, mrl::db::Params &p, const std::pair<const char *, const char *> (&map)[N],
                   const QString &keyColumn, const QString &key)
{
    QStringList columns;
    for (const auto &[param, column] : map)
        columns << QString::fromLatin1(column);
    // The columns are selected in map order, so value(i) belongs to map[i].first. Names may repeat
    // in _PARTNER, and the ordering then settles on the row with the lowest code.
    mrl::db::Query q(db, QStringLiteral("SELECT %1 FROM _PARTNER WHERE %2 = :k ORDER BY N_USER")
                             .arg(columns.join(QStringLiteral(", ")), keyColumn));
    q.bind("k", key);
    q.exec();
    const bool found = q.next();
    // Without a matching row the parameters are still added, as nulls, so the call has the same
    // set of parameters in either case.
    for (std::size_t i = 0; i < N; ++i)
        p.insert(QString::fromLatin1(map[i].first), found ? q.value(int(i)) : QVariant());
    q.finish();
}

QString partnerName(mrl::db::Database db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).toString();
}

} // namespace

// Derives tax and sum from price, quantity and rate; the sign of the rate tells whether the tax is
// added to the price or contained in it. A line with quantity 0 has neither tax nor sum.
void RecalcBillLine(TBillLine &line, int digits)
{
    if (line.quantity == 0) {
        line.tax = 0;
        line.sum = 0;
        return;
    }
    // The price is rounded before the multiplication and the product after it, so the sum agrees
    // with the price as shown at that number of digits.
    const double base = rounded(digits, line.quantity * rounded(digits, line.price));
    if (line.rate > 0) {
        // Tax on top: 2 pieces at 100 with rate 20 give base 200, tax 40 and sum 240.
        line.tax = rounded(digits, base * line.rate / 100);
        line.sum = rounded(digits, base * (line.rate / 100 + 1));
    } else {
        line.sum = base;
        // Tax inside the price: 2 pieces at 120 with rate -20 give sum 240 and tax -(240 * 20 /
        // 120) = -40. The minus sign is kept in the line, and StoredBillLine needs it to recover
        // the kind of rate.
        line.tax = -rounded(digits, base * -line.rate / (100 - line.rate));
    }
}

double BillLineGrossPrice(const TBillLine &line, int digits)
{
    // Spreads the tax over the pieces: net price 100, tax 40 and quantity 2 give 120. The result
    // is not rounded. A zero or negative rate needs no addition, because such a price already is
    // what the customer pays.
    if (line.quantity != 0 && line.rate > 0)
        return line.price + rounded(digits, line.tax) / line.quantity;
    return line.price;
}

// Rebuilds a line from its stored values, the reverse of BillLineGrossPrice. The tax and sum are
// taken as stored and not recalculated, so loading a bill does not change its amounts.
TBillLine StoredBillLine(int number, const QString &article, const QString &name, double quantity, double storedPrice,
                         double tax, double sum)
{
    TBillLine l;
    l.number = number;
    l.article = article;
    l.name = name;
    l.quantity = quantity;
    l.tax = tax;
    l.sum = sum;
    // Only a positive tax was added to the stored price: 120 - 40 / 2 gives back 100. With a
    // negative tax the price is kept whole.
    l.price = quantity != 0 && tax > 0 ? storedPrice - tax / quantity : storedPrice;
    const double net = sum - std::fabs(tax);
    // The rate is not read from the line but worked out as a whole percent. Sum 240 with tax 40
    // gives net 200 and rate 20; with tax -40 the net is again 200 and the rate -20. A net of 0
    // gives rate 0 and avoids the division.
    l.rate = net == 0 ? 0 : std::round(tax / net * 100);
    return l;
}

// Bit 1 says that the digits are stored, and the bits from 2 upwards hold them: 2 digits give 10,
// 3 digits give 14. BillRoundingDigits reads four bits back, so the range is 0 to 15.
int BillRoundingFlags(int digits) { return digits * 4 + 2; }

int BillRoundingDigits(const QVariant &isNalprod)
{
    const int v = isNalprod.toInt();
    // 14 has bit 1 set and 14 >> 2 is 3, so 3 digits. Without that bit, as with a null value, the
    // bill is rounded to 2 digits.
    return (v & 2) ? (v >> 2) & 15 : 2;
}

void TBill::Reset() { *this = TBill(); }

void TBill::Load(mrl::db::Database db, int number, bool archive)
{
    // Starting from an empty bill means that a number not found leaves nothing of the previous
    // document behind.
    Reset();
    const QString head = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    const QString move = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    // The archive query puts a constant 0 in place of ROW_VERSION, so the values keep their
    // positions and an archived bill gets version 0.
    mrl::db::Query h(db, QStringLiteral("SELECT CONTRLDATE, ID_SCLAD, N_PLAT_POR, DATE_P_POR, BRIEFORG, PRIMECH_NC,"
                                        " IS_NALPROD, MY_ORGANIZ, NOT_NAL, %1 FROM %2 WHERE UNICUM_NUM = :u")
                             .arg(archive ? QStringLiteral("0") : QStringLiteral("ROW_VERSION"), head));
    h.bind("u", number);
    h.exec();
    if (!h.next())
        throw mrl::Error(QStringLiteral("Счет %1 не найден").arg(number));
    m_controlDate = h.value(0).toDateTime();
    m_warehouse = h.value(1).toInt();
    m_docNumber = h.value(2).toString();
    m_date = h.value(3).toDate();
    m_customer = h.value(4).toString().trimmed();
    m_note = h.value(5).toString();
    m_digits = BillRoundingDigits(h.value(6));
    m_myOrganization = h.value(7).toString().trimmed();
    m_cash = h.value(8).toBool();
    m_version = h.value(9).toInt();
    h.finish();
    m_number = number;
    // The left join keeps a line whose article is no longer in the catalogue, with an empty name.
    // The warehouse belongs to the join because an article code can occur in several warehouses.
    mrl::db::Query q(db, QStringLiteral("SELECT M.NUM_PREDMT, M.NAME_PREDM, A.NAME_ARTIC, M.KOLC_PREDM, M.CENA_PREDM,"
                                        " M.NALOGMONEY, M.SUM_PREDM, M.ID_SCLAD FROM %1 M LEFT JOIN SCL_ARTC A ON"
                                        " A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD WHERE M.UNICUM_NUM = :u"
                                        " ORDER BY M.NUM_PREDMT")
                             .arg(move));
    q.bind("u", number);
    q.exec();
    while (q.next()) {
        // A bill has one warehouse for all its lines, and Save writes that one to each of them. A
        // line from another warehouse therefore refuses the document, and Reset removes the lines
        // read so far.
        if (q.value(7).toInt() != m_warehouse) {
            Reset();
            throw mrl::Error(QStringLiteral("Многоскладской счет"));
        }
        m_lines << StoredBillLine(q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                                  q.value(6).toDouble());
    }
    m_modified = false;
}

// Uses a stored bill as the pattern for a new one: customer, lines, prices and note stay, while
// the number, version and document number are cleared and the date becomes today.
void TBill::LoadAsNew(mrl::db::Database db, int number, bool archive)
{
    Load(db, number, archive);
    m_number = 0;
    m_version = 0;
    m_docNumber.clear();
    m_date = QDate::currentDate();
    m_modified = true;
}

double TBill::Total() const
{
    double total = 0;
    for (const TBillLine &l : m_lines)
        total += l.sum;
    // The lines are already rounded; this rounding removes the residue of adding binary fractions.
    return rounded(m_digits, total);
}

// On a stored bill the warehouse, the customer and the own organisation are fixed. Setting the
// value it already has is accepted, so a form may hand back unchanged fields.
void TBill::SetWarehouse(int id)
{
    if (Stored() && id != m_warehouse)
        throw mrl::Error(QStringLiteral("Нельзя менять склад при сохраненном документе"));
    m_warehouse = id;
}

void TBill::SetCustomer(const QString &code)
{
    if (Stored() && code != m_customer)
        throw mrl::Error(QStringLiteral("Нельзя менять организацию при сохраненном документе"));
    m_customer = code;
    touched();
}

void TBill::SetMyOrganization(const QString &name)
{
    if (Stored() && name != m_myOrganization)
        throw mrl::Error(QStringLiteral("Нельзя менять организацию при сохраненном документе"));
    m_myOrganization = name;
    touched();
}

void TBill::SetCashPayment(mrl::db::Database db, bool cash)
{
    // Must come before the loop: the repricing below replaces prices entered through SetPrice, and
    // choosing the same payment again should not lose them.
    if (cash == m_cash)
        return;
    for (TBillLine &l : m_lines) {
        // The two kinds of payment have separate catalogue prices, CENA_ARTIC for cash and
        // CENA_BZNAL otherwise. BillLineOf makes the same choice for a new line, and both have to
        // stay in step.
        l.price = db.scalar(QStringLiteral("SELECT %1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s")
                                .arg(cash ? QStringLiteral("CENA_ARTIC") : QStringLiteral("CENA_BZNAL")),
                            {{"a", l.article}, {"s", m_warehouse}})
                      .toDouble();
        RecalcBillLine(l, m_digits);
    }
    m_cash = cash;
    touched();
}

void TBill::SetControlDate(const QDateTime &when)
{
    m_controlDate = when;
    touched();
}

void TBill::SetNote(const QString &note)
{
    m_note = note;
    touched();
}

int TBill::IndexOfArticle(const QString &article) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].article == article)
            return i;
    return -1;
}

// The line is taken by value, and its number, tax and sum are set here whatever the caller left in
// them. An article may occur only once, so more of the same goods means a larger quantity on the
// existing line.
void TBill::AddLine(TBillLine line)
{
    if (IndexOfArticle(line.article) >= 0)
        throw mrl::Error(kDuplicateGoodsText);
    line.number = int(m_lines.size()) + 1;
    RecalcBillLine(line, m_digits);
    m_lines << line;
    touched();
}

// The index must be that of an existing line; it is used as given, here and in SetPrice and
// RemoveLine.
void TBill::SetQuantity(int index, double quantity)
{
    m_lines[index].quantity = quantity;
    RecalcBillLine(m_lines[index], m_digits);
    touched();
}

// With a positive rate the price given here is net, and RecalcBillLine adds the tax on top.
void TBill::SetPrice(int index, double price)
{
    m_lines[index].price = price;
    RecalcBillLine(m_lines[index], m_digits);
    touched();
}

void TBill::RemoveLine(int index)
{
    m_lines.removeAt(index);
    // Numbers run from 1 without gaps, and AddLine relies on this when it takes the line count
    // plus one as the next number.
    for (int i = 0; i < m_lines.size(); ++i)
        m_lines[i].number = i + 1;
    touched();
}

void TBill::RemoveAllLines()
{
    m_lines.clear();
    touched();
}

// Writes the bill in one batch of procedure calls. The bill's own number, version and modified
// flag change only after the batch has succeeded and the header has been read back, so a refused
// save leaves it as the user edited it.
void TBill::Save(mrl::db::Database db)
{
    // Checked before the modified flag, so a stored bill emptied of its goods is refused as well.
    // The staging index computed below also counts on at least one line.
    if (m_lines.isEmpty())
        throw mrl::Error(QStringLiteral("нет товаров"));
    if (Stored() && !m_modified)
        return;
    QList<srv::TStagingLine> staged;
    for (const TBillLine &l : m_lines) {
        srv::TStagingLine s;
        s.kind = srv::KindBill;
        s.number = l.number;
        s.article = l.article;
        s.quantity = l.quantity;
        s.requested = l.quantity;
        // Staged with the tax included for a positive rate, the form in which StoredBillLine
        // expects to find it.
        s.price = BillLineGrossPrice(l, m_digits);
        s.sum = l.sum;
        s.tax = l.tax;
        s.warehouse = m_warehouse;
        s.testFact = true;
        s.testFree = true;
        staged << s;
    }
    QList<mrl::db::ProcCall> calls = srv::StagingCalls(staged);
    // A staging call that returns anything but zero stops the calls after it, so the header is not
    // written over incomplete lines.
    for (mrl::db::ProcCall &c : calls)
        c.stopUnlessZero = true;
    // The staging number is not known yet: INSERT_NAKL2 takes it from the output of the last
    // staging call. The index has to be computed before that procedure is itself appended to the
    // list.
    mrl::db::Params p{{"unicum_tmp", mrl::db::EarlierOutput(int(calls.size()) - 1, QStringLiteral("unicum_num"))},
                      {"type_doc", srv::KindBill},
                      {"stnd_uchet", false},
                      {"n_plat_por", QVariant()},
                      {"date_p_por", m_date.toString(QStringLiteral("dd.MM.yyyy"))},
                      {"sclad", m_warehouse},
                      {"brieforg", m_customer.left(8)},
                      {"organiznkl", partnerName(db, m_customer).left(50)},
                      {"my_organiz", m_myOrganization.left(50)},
                      {"sum_por", Total()},
                      {"not_nal", m_cash},
                      {"valutroubl", true},
                      {"primech_nc", m_note.left(75)},
                      {"is_nalprod", QString::number(BillRoundingFlags(m_digits))},
                      {"contrldate", m_controlDate.isValid() ? QVariant(m_controlDate.date()) : QVariant()}};
    // These parameters make the call a correction of the existing document. The version is the one
    // read by Load or by the last Save.
    if (Stored()) {
        p.insert(QStringLiteral("corr_unicum"), m_number);
        p.insert(QStringLiteral("corr_version"), m_version);
        p.insert(QStringLiteral("corr_unaccounted"), true);
        p.insert(QStringLiteral("need_arc"), 0);
    }
    addRequisites(db, p, kBuyerRequisites, QStringLiteral("N_USER"), m_customer);
    // The seller is looked up by the full name, although my_organiz above carries at most 50
    // characters of it.
    addRequisites(db, p, kSellerRequisites, QStringLiteral("NAME_USER"), m_myOrganization);
    calls << mrl::db::ProcCall{QStringLiteral("INSERT_NAKL2"), p, true, {}};
    const std::vector<mrl::db::ProcResult> results = mrl::db::callProcedures(db, calls);
    // Calls skipped after a refusal carry NotRunReturn and are passed over, so the user sees the
    // text of the call that refused.
    for (const mrl::db::ProcResult &r : results)
        if (r.returnValue != 0 && r.returnValue != mrl::db::NotRunReturn)
            throw mrl::Error(BillSaveRefusalText(r));
    // The header call was appended last, so its result is the last one.
    const int id = results.back().output(QStringLiteral("unicum_num")).toInt();
    // The document number was sent as null and is taken from the saved row. The new version must
    // be read too, because the next Save sends it as corr_version.
    mrl::db::Query q(db, QStringLiteral("SELECT N_PLAT_POR, ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    q.bind("u", id);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Счет не сохранен"));
    m_docNumber = q.value(0).toString();
    m_version = q.value(1).toInt();
    q.finish();
    m_number = id;
    m_modified = false;
}

// One row for each article of the warehouse bound as :sclad. The left join keeps articles that
// have no row in ALL_ARTC, with S25 null.
QString BillCatalogueSql()
{
    return QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, A.CENA_ARTIC, A.REZ_KOLCH, A.EDIN_IZMER, A.DOP1_ARTIC, L.S25,"
                          " A.NGROUP_TVR, A.NGROUP_TV2, A.NGROUP_TV3, A.NGROUP_TV4, A.NGROUP_TV5, A.NGROUP_TV6, A.NDS_ARTIC,"
                          " A.NACH_KOLCH, A.KON_KOLCH, A.DOP2_ARTIC, A.DOP3_ARTIC, A.CENA_VALT, A.COD_VALT, A.VES_EDINIC,"
                          " A.EDN_V_UPAK, A.MIN_PARTIA, A.DLINA_ART, A.SHIRIN_ART, A.VYSOTA_ART, A.RAZM_IZMER, A.NAL1_ART,"
                          " A.NAL2_ART, A.CENA_BZNAL, A.CENA_V_BZN, A.COEF_BZNAL, A.OKDP_ARTIC"
                          " FROM SCL_ARTC A LEFT JOIN ALL_ARTC L ON L.COD_ARTIC = A.COD_ARTIC"
                          " WHERE A.ID_SCLAD = :sclad ORDER BY A.COD_ARTIC");
}

// The columns shown out of those BillCatalogueSql selects, so a name changed there must be changed
// here. The list is built once, on the first call.
const QList<TCatalogueColumn> &BillCatalogueColumns()
{
    static const QList<TCatalogueColumn> columns = [] {
        QList<TCatalogueColumn> l;
        const struct {
            const char *name, *label;
            int width;
        } shown[] = {{"COD_ARTIC", "Артикул", 12},      {"NAME_ARTIC", "Название", 30}, {"CENA_ARTIC", "Цена", 10},
                     {"REZ_KOLCH", "Свободный остаток", 16}, {"EDIN_IZMER", "Ед изм", 6}, {"DOP1_ARTIC", "Примечание", 20},
                     {"S25", "Бонус", 8},               {"NGROUP_TVR", "Группа", 15}};
        for (const auto &c : shown)
            l.append({QString::fromLatin1(c.name), QString::fromUtf8(c.label), c.width});
        // The label runs one behind the column: NGROUP_TV2 is "Подгруппа 1" and NGROUP_TV6 is
        // "Подгруппа 5".
        for (int level = 2; level <= 6; ++level)
            l.append({QStringLiteral("NGROUP_TV%1").arg(level), QStringLiteral("Подгруппа %1").arg(level - 1), 15});
        return l;
    }();
    return columns;
}

QList<QStringList> BillGoodsGroups(mrl::db::Database db, int warehouse)
{
    QStringList columns{QStringLiteral("NGROUP_TVR")};
    for (int level = 2; level <= 6; ++level)
        columns << QStringLiteral("NGROUP_TV%1").arg(level);
    QStringList read;
    // A null group is read as an empty text, so DISTINCT does not return the same path twice, once
    // with null and once with an empty group.
    for (const QString &c : columns)
        read << QStringLiteral("coalesce(%1, '')").arg(c);
    // Ordered by the texts as read, so a missing group sorts with an empty one.
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM SCL_ARTC WHERE ID_SCLAD = :sclad ORDER BY 1, 2, 3, 4, 5, 6")
                             .arg(read.join(QStringLiteral(", "))));
    q.bind("sclad", warehouse);
    q.exec();
    QList<QStringList> paths;
    while (q.next()) {
        QStringList path;
        // A path has six texts even when the lower groups are empty, so the position gives the
        // level.
        for (int i = 0; i < 6; ++i)
            path << q.value(i).toString();
        paths << path;
    }
    return paths;
}

// Prepares a line of quantity 1 from the catalogue, its rate being the sum of both tax columns.
// Tax and sum are left to AddLine. An unknown article gives a line with just the code and the
// quantity.
TBillLine BillLineOf(mrl::db::Database db, int warehouse, const QString &article, bool cash)
{
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_ARTIC, COALESCE(NAL1_ART, 0) + COALESCE(NAL2_ART, 0), %1 FROM"
                                        " SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s")
                             .arg(cash ? QStringLiteral("CENA_ARTIC") : QStringLiteral("CENA_BZNAL")));
    q.bind("a", article);
    q.bind("s", warehouse);
    q.exec();
    TBillLine l;
    l.article = article;
    l.quantity = 1;
    if (q.next()) {
        l.name = q.value(0).toString();
        l.rate = q.value(1).toDouble();
        l.price = q.value(2).toDouble();
    }
    return l;
}

TDeliveryPlan PlanDeliveryLine(mrl::db::Database db, const TBill &bill, const QString &deliveryArticle)
{
    const QString stop = QStringLiteral("\nРасчет стоимости доставки отменен.");
    TDeliveryPlan plan;
    if (deliveryArticle.trimmed().isEmpty()) {
        plan.refusal = QStringLiteral("Внимание!\nНе задан артикул доставки для текущего склада.") + stop;
        return plan;
    }
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                   {{"a", deliveryArticle}, {"s", bill.Warehouse()}})
             .isValid()) {
        plan.refusal = QStringLiteral("Внимание!\nАртикул товара доставки не найден в справочнике товаров.") + stop;
        return plan;
    }
    plan.line = BillLineOf(db, bill.Warehouse(), deliveryArticle, bill.CashPayment());
    // The catalogue price is dropped: this function supplies the weight, and the cost of delivery
    // is not computed here.
    plan.line.price = 0;
    double total = 0;
    for (const TBillLine &l : bill.Lines()) {
        // The weight is looked up by article alone, without the bill's warehouse, in the order of
        // warehouse numbers. A missing article or weight comes out as 0 and stops the calculation
        // below.
        const double unit = rounded(4, db.scalar(QStringLiteral("SELECT COALESCE(VES_EDINIC, 0) FROM SCL_ARTC WHERE"
                                                                " COD_ARTIC = :a ORDER BY ID_SCLAD"),
                                                 {{"a", l.article}})
                                           .toDouble());
        if (unit <= 0) {
            plan.refusal = QStringLiteral("Внимание!\nДля товара с артикулом <") + l.article +
                           QStringLiteral("> не задан вес.") + stop;
            return plan;
        }
        // 2 pieces of 1.5 and 3 pieces of 0.25 give 3 + 0.75 = 3.75, in the unit of VES_EDINIC.
        total += rounded(4, l.quantity) * unit;
    }
    plan.weight = rounded(4, total);
    return plan;
}

// Gives a row for each warehouse in the database, also for one without settings, whose seller and
// delivery article are then empty. The keys are "S" and "D" with the warehouse number, so
// warehouse 3 has S3 and D3.
QList<TBillWarehouseSettings> ReadBillSettings(mrl::db::Database db, tvrx::TIniStorage &ini)
{
    QList<TBillWarehouseSettings> rows;
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD"));
    q.exec();
    while (q.next()) {
        TBillWarehouseSettings r;
        r.warehouse = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.seller = ini.ReadString(QStringLiteral("S%1").arg(r.warehouse), {});
        r.deliveryArticle = ini.ReadString(QStringLiteral("D%1").arg(r.warehouse), {});
        rows << r;
    }
    return rows;
}

bool WriteBillSettings(tvrx::TIniStorage &ini, const QString &controlDays, const QList<TBillWarehouseSettings> &rows)
{
    bool ok = false;
    const int days = controlDays.trimmed().toInt(&ok);
    // The days are parsed before anything is written, so an empty or non-numeric text returns
    // false and leaves all settings as they were.
    if (!ok)
        return false;
    ini.WriteInteger(QStringLiteral("ContrlDatePlus"), days);
    for (const TBillWarehouseSettings &r : rows) {
        ini.WriteString(QStringLiteral("S%1").arg(r.warehouse), r.seller);
        ini.WriteString(QStringLiteral("D%1").arg(r.warehouse), r.deliveryArticle);
    }
    return true;
}

void WriteDemoBillSettings(mrl::db::Database db, tvrx::TIniStorage &ini)
{
    // Read only for the list of warehouses; the seller and delivery article of each row are then
    // overwritten.
    QList<TBillWarehouseSettings> rows = ReadBillSettings(db, ini);
    for (TBillWarehouseSettings &r : rows) {
        r.seller = srv::DemoOwnFirm();
        r.deliveryArticle = srv::DemoDeliveryArticle(db, r.warehouse);
    }
    WriteBillSettings(ini, QStringLiteral("7"), rows);
}

QString BillSaveRefusalText(const mrl::db::ProcResult &result) { return tvrx::SaveResultText(result); }

void DeleteUnaccountedBill(mrl::db::Database db, int number)
{
    const std::vector<mrl::db::ProcResult> r = mrl::db::callProcedures(
        db, {{QStringLiteral("I_DELETE_NAKL"), {{"unicum_num", number}, {"need_arc", 0}, {"unaccounted_only", true}}, true, {}}});
    // The bill can have been deleted elsewhere since the list was read, and the user is told so.
    if (r.front().returnValue == srv::DeleteMissing)
        throw mrl::Error(QStringLiteral("Счет уже удален"));
}

// Returns the first value of the procedure's answer as trimmed text, or an empty string when it
// gives no row.
QString MakeBillAccounted(mrl::db::Database db, int number)
{
    const mrl::db::ProcResult answer = mrl::db::callProcedure(db, QStringLiteral("I_RZV_NEUCH"), {{"unicum_num", number}});
    // The checks go from the outside in, since each next one needs the previous: a result set, a
    // row in it, a value in that row.
    if (answer.resultSets.empty() || answer.resultSet().rowCount() == 0 || answer.resultSet().rows[0].isEmpty())
        return {};
    return answer.resultSet().rows[0].first().toString().trimmed();
}

} // namespace crm
