/*
 * Reads and writes the scale rows of SCL_SKID, keyed by system, supplier and group path, and of
 * SCL_SKART, keyed by system, article and lot. Reads run a query and turn its rows into
 * TDiscountRow through one shared converter. Saves go through common helpers that check the
 * numbers, bind the values and translate a key conflict into a message. The SQL texts and the bind
 * helpers agree on parameter names such as :s, :p and :g1 to :g6, so a name changed in one place
 * must be changed in the others.
 */
#include "tvrx_cs/counterparties/model/DiscountStore.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

namespace tvrx {

using mrl::db::Params;
using mrl::db::Query;
using mrl::db::Transaction;
using mrl::db::TxMode;

namespace {

// The position in this array is the index in TDiscountPair::groups; the WHERE text, the binding
// and the row reader all rely on that.
const char *const kDiscountGroupColumns[6] = {"NGROUP", "NGROUP2", "NGROUP3", "NGROUP4", "NGROUP5", "NGROUP6"};

// Builds "SALER = :s AND POSTAV = :p AND NGROUP = :g1 ... AND NGROUP6 = :g6". All six levels are
// compared, including the unused ones, so a pair for a short path does not also match the rows of
// the deeper paths below it.
QString discountPairWhere()
{
    QString w = QStringLiteral("SALER = :s AND POSTAV = :p");
    for (int i = 0; i < 6; ++i)
        w += QStringLiteral(" AND %1 = :g%2").arg(QLatin1String(kDiscountGroupColumns[i])).arg(i + 1);
    return w;
}

// Supplies all eight parameters that discountPairWhere names; the INSERT into SCL_SKID uses the
// same names and is bound here too.
void bindDiscountPair(Query &q, const QString &saler, const TDiscountPair &pair)
{
    q.bind(QStringLiteral("s"), saler);
    q.bind(QStringLiteral("p"), pair.postav);
    for (int i = 0; i < 6; ++i)
        q.bind(QStringLiteral("g%1").arg(i + 1), pair.groups[i]);
}

// Converts the current row of a SELECT * from either table. The article column is named
// differently in the two, and for SCL_SKART the pair keeps its defaults. RUB_VAL that is null
// becomes 0.
TDiscountRow discountRowFrom(const Query &q, bool skid)
{
    TDiscountRow r;
    if (skid) {
        r.pair.postav = q.value(QStringLiteral("POSTAV")).toString();
        for (int i = 0; i < 6; ++i)
            r.pair.groups[i] = q.value(QLatin1String(kDiscountGroupColumns[i])).toString();
        r.artic = q.value(QStringLiteral("ARTIC")).toString();
    } else {
        r.artic = q.value(QStringLiteral("COD_ARTIC")).toString();
    }
    r.partia = q.value(QStringLiteral("PARTIA")).toString();
    r.srok = q.value(QStringLiteral("SROK")).toDateTime();
    r.idSclad = q.value(QStringLiteral("ID_SCLAD"));
    r.summa = q.value(QStringLiteral("SUMMA")).toDouble();
    r.skidka = q.value(QStringLiteral("SKIDKA")).toDouble();
    r.saler = q.value(QStringLiteral("SALER")).toString();
    r.uchGroup = q.value(QStringLiteral("UCH_GROUP")).toBool();
    r.uchPost = q.value(QStringLiteral("UCH_POST")).toBool();
    r.uchAll = q.value(QStringLiteral("UCH_ALL")).toBool();
    r.rubVal = q.value(QStringLiteral("RUB_VAL")).toInt();
    return r;
}

// Expects a query that is prepared and bound but not yet run.
QList<TDiscountRow> discountRowsOf(Query &q, bool skid)
{
    q.exec();
    QList<TDiscountRow> rows;
    while (q.next())
        rows.append(discountRowFrom(q, skid));
    return rows;
}

// The row's values, for the parameters the statement has.
void bindDiscountValues(Query &q, const TDiscountRow &r)
{
    // Both numbers are checked before anything is bound, so inserts and updates from the window
    // and from a file meet the same limits, and an out-of-range value never reaches the database.
    for (const QString &problem : {DiscountSummaProblem(r.summa), DiscountRateProblem(r.skidka)})
        if (!problem.isEmpty())
            throw mrl::Error(problem);
    // One table serves four statements: hasParameter skips what a statement lacks, for example
    // :partia and :sclad in the SCL_SKID update. A name misspelled here or in the SQL is therefore
    // skipped without an error at this point.
    const std::pair<const char *, QVariant> values[] = {
        {"partia", r.partia},
        {"srok", r.srok},
        {"sclad", r.idSclad.isNull() ? QVariant() : QVariant(r.idSclad.toInt())},
        {"summa", r.summa},
        {"skidka", r.skidka},
        {"ug", r.uchGroup},
        {"up", r.uchPost},
        {"ua", r.uchAll},
        {"rub", r.rubVal},
    };
    for (const auto &[name, value] : values)
        if (q.hasParameter(QLatin1String(name)))
            q.bind(QLatin1String(name), value);
}

// A repeated threshold is the user's fault, not the database's.
template <typename F>
void discountWrite(F &&write)
{
    // Only a unique key conflict is reworded; other SQL errors pass on unchanged with their own
    // details.
    try {
        write();
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(QStringLiteral("Такой объем закупки уже есть в этой шкале"));
        throw;
    }
}

} // namespace

// Looks for systems in SCL_SKID alone, so one that has only SCL_SKART rows is not listed.
QStringList TDiscountStore::systemCodes(TDiscountSystemKind kind) const
{
    Query q(m_db, QStringLiteral("SELECT DISTINCT SALER FROM SCL_SKID WHERE SALER <> '' ORDER BY SALER"));
    q.exec();
    QStringList codes;
    while (q.next()) {
        const QString code = q.value(0).toString();
        // Compares "is a contract" on both sides, so asking for General gives the same list as
        // asking for Individual.
        if ((DiscountSystemKindOf(code) == TDiscountSystemKind::Contract) == (kind == TDiscountSystemKind::Contract))
            codes.append(code);
    }
    return codes;
}

// Counts SCL_SKID rows only; articles and lots of the system do not make it true.
bool TDiscountStore::systemHasRows(const QString &saler) const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_SKID WHERE SALER = :s"), {{QStringLiteral("s"), saler}})
               .toInt()
           > 0;
}

std::optional<std::pair<QString, double>> TDiscountStore::buyerInfo(const QString &code) const
{
    Query q(m_db, QStringLiteral("SELECT NAME_USER, SKIDKAPRCNT FROM _PARTNER WHERE N_USER = :c"));
    q.bind(QStringLiteral("c"), code);
    q.exec();
    // A buyer whose name is null is treated like an unknown code.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return std::make_pair(q.value(0).toString(), q.value(1).toDouble());
}

// Each pair appears once however many thresholds its scale has. bySupplier changes only the sort
// order; the selected columns stay in place, which the reading by position below depends on.
QList<TDiscountPair> TDiscountStore::pairs(const QString &saler, bool bySupplier) const
{
    const QString groups = QStringLiteral("NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6");
    Query q(m_db, QStringLiteral("SELECT DISTINCT POSTAV, %1 FROM SCL_SKID WHERE SALER = :s ORDER BY %2")
                      .arg(groups, bySupplier ? QStringLiteral("POSTAV, ") + groups : groups + QStringLiteral(", POSTAV")));
    q.bind(QStringLiteral("s"), saler);
    q.exec();
    QList<TDiscountPair> list;
    while (q.next()) {
        TDiscountPair p;
        p.postav = q.value(0).toString();
        for (int i = 0; i < 6; ++i)
            p.groups[i] = q.value(i + 1).toString();
        list.append(p);
    }
    return list;
}

bool TDiscountStore::pairExists(const QString &saler, const TDiscountPair &pair) const
{
    Query q(m_db, QStringLiteral("SELECT 1 FROM SCL_SKID WHERE ") + discountPairWhere());
    bindDiscountPair(q, saler, pair);
    q.exec();
    return q.next();
}

// Gives the thresholds in rising order.
QList<TDiscountRow> TDiscountStore::pairScale(const QString &saler, const TDiscountPair &pair) const
{
    Query q(m_db, QStringLiteral("SELECT * FROM SCL_SKID WHERE ") + discountPairWhere() + QStringLiteral(" ORDER BY SUMMA"));
    bindDiscountPair(q, saler, pair);
    return discountRowsOf(q, true);
}

// The inner query reduces the scale rows to one per article. MAX picks a single name when SCL_ARTC
// holds several rows for a code, and an article not found there still appears, with an empty name.
QList<TDiscountArticle> TDiscountStore::articles(const QString &saler) const
{
    Query q(m_db, QStringLiteral("SELECT K.COD_ARTIC, (SELECT MAX(A.NAME_ARTIC) FROM SCL_ARTC A WHERE A.COD_ARTIC = K.COD_ARTIC)"
                                 " FROM (SELECT DISTINCT COD_ARTIC FROM SCL_SKART WHERE SALER = :s AND COD_ARTIC <> '') K"
                                 " ORDER BY K.COD_ARTIC"));
    q.bind(QStringLiteral("s"), saler);
    q.exec();
    QList<TDiscountArticle> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString()});
    return list;
}

// An empty article together with a lot reads that lot's exclusion row.
QList<TDiscountRow> TDiscountStore::articleScale(const QString &saler, const QString &article, const QString &lot) const
{
    Query q(m_db, QStringLiteral("SELECT * FROM SCL_SKART WHERE SALER = :s AND COD_ARTIC = :a AND PARTIA = :l ORDER BY SUMMA"));
    q.bind(QStringLiteral("s"), saler);
    q.bind(QStringLiteral("a"), article);
    q.bind(QStringLiteral("l"), lot);
    return discountRowsOf(q, false);
}

// An empty COD_ARTIC is what marks a row as a lot exclusion; lots attached to an article are left
// out.
QStringList TDiscountStore::lots(const QString &saler) const
{
    Query q(m_db, QStringLiteral("SELECT DISTINCT PARTIA FROM SCL_SKART WHERE SALER = :s AND COD_ARTIC = '' ORDER BY PARTIA"));
    q.bind(QStringLiteral("s"), saler);
    q.exec();
    QStringList list;
    while (q.next())
        list.append(q.value(0).toString());
    return list;
}

void TDiscountStore::saveSkidRow(const TDiscountRow &row, const TDiscountRow *old)
{
    discountWrite([&] {
        Transaction tx(m_db, TxMode::Write);
        // An update keeps the row in its system and pair: only the threshold, rate, flags, RUB_VAL
        // and SROK are written. The old threshold is part of the key, so changing 1000 to 2000
        // searches for 1000 and sets 2000, which is why it has its own parameter.
        if (old) {
            Query q(m_db, QStringLiteral("UPDATE SCL_SKID SET SUMMA = :summa, SKIDKA = :skidka, UCH_ALL = :ua, UCH_POST = :up,"
                                         " UCH_GROUP = :ug, RUB_VAL = :rub, SROK = :srok WHERE ")
                              + discountPairWhere() + QStringLiteral(" AND SUMMA = :oldsumma"));
            bindDiscountPair(q, old->saler, old->pair);
            q.bind(QStringLiteral("oldsumma"), old->summa);
            bindDiscountValues(q, row);
            q.exec();
            // No row under the old key means it was changed or deleted since it was read. The
            // error is thrown before the commit.
            if (q.numRowsAffected() == 0)
                throw mrl::Error(QStringLiteral("Строка скидки изменена или удалена другим пользователем"));
        } else {
            Query q(m_db, QStringLiteral("INSERT INTO SCL_SKID (POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6,"
                                         " ARTIC, PARTIA, SROK, ID_SCLAD, SUMMA, SKIDKA, SALER, UCH_GROUP, UCH_POST, UCH_ALL,"
                                         " RUB_VAL) VALUES (:p, :g1, :g2, :g3, :g4, :g5, :g6, :artic, :partia, :srok, :sclad,"
                                         " :summa, :skidka, :s, :ug, :up, :ua, :rub)"));
            bindDiscountPair(q, row.saler, row.pair);
            // An empty article is stored in SCL_SKID as null, not as an empty string.
            q.bind(QStringLiteral("artic"), row.artic.isEmpty() ? QVariant() : QVariant(row.artic));
            bindDiscountValues(q, row);
            // Has to follow bindDiscountValues, which binds the plain string to the same
            // parameter; in the other order the null would be overwritten.
            if (row.partia.isEmpty())
                q.bind(QStringLiteral("partia"), QVariant());
            q.exec();
        }
        tx.commit();
    });
}

// The threshold completes the key, so one step of the scale goes and the others stay. A row
// already gone raises no error.
void TDiscountStore::deleteSkidRow(const TDiscountRow &row)
{
    Query q(m_db, QStringLiteral("DELETE FROM SCL_SKID WHERE ") + discountPairWhere() + QStringLiteral(" AND SUMMA = :summa"));
    bindDiscountPair(q, row.saler, row.pair);
    q.bind(QStringLiteral("summa"), row.summa);
    q.exec();
}

// Differs from saveSkidRow in that an update may also change the article and the lot; the system
// stays that of the old row. Empty article and lot are stored as empty strings, which the searches
// for '' in this class rely on.
void TDiscountStore::saveSkartRow(const TDiscountRow &row, const TDiscountRow *old)
{
    discountWrite([&] {
        Transaction tx(m_db, TxMode::Write);
        Query q(m_db);
        if (old) {
            q.prepare(QStringLiteral("UPDATE SCL_SKART SET COD_ARTIC = :a, PARTIA = :partia, SROK = :srok, ID_SCLAD = :sclad,"
                                     " SUMMA = :summa, SKIDKA = :skidka, UCH_GROUP = :ug, UCH_POST = :up, UCH_ALL = :ua,"
                                     " RUB_VAL = :rub WHERE COD_ARTIC = :olda AND SUMMA = :oldsumma AND SALER = :olds"
                                     " AND PARTIA = :oldl"));
            // The old key has parameters of its own because article, lot and threshold occur twice
            // in the statement, as new values and as search values.
            q.bind(QStringLiteral("olda"), old->artic);
            q.bind(QStringLiteral("oldsumma"), old->summa);
            q.bind(QStringLiteral("olds"), old->saler);
            q.bind(QStringLiteral("oldl"), old->partia);
        } else {
            q.prepare(QStringLiteral("INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SROK, ID_SCLAD, SUMMA, SKIDKA, UCH_GROUP, UCH_POST,"
                                     " UCH_ALL, RUB_VAL, SALER) VALUES (:a, :partia, :srok, :sclad, :summa, :skidka, :ug, :up,"
                                     " :ua, :rub, :s)"));
            // Only the INSERT has :s; the UPDATE finds the system through :olds.
            q.bind(QStringLiteral("s"), row.saler);
        }
        q.bind(QStringLiteral("a"), row.artic);
        bindDiscountValues(q, row);
        q.exec();
        if (old && q.numRowsAffected() == 0)
            throw mrl::Error(QStringLiteral("Строка скидки изменена или удалена другим пользователем"));
        tx.commit();
    });
}

// Needs all four key values as they were read; other thresholds of the article or lot remain.
void TDiscountStore::deleteSkartRow(const TDiscountRow &row)
{
    m_db.exec(QStringLiteral("DELETE FROM SCL_SKART WHERE COD_ARTIC = :a AND SUMMA = :summa AND SALER = :s AND PARTIA = :l"),
              {{QStringLiteral("a"), row.artic},
               {QStringLiteral("summa"), row.summa},
               {QStringLiteral("s"), row.saler},
               {QStringLiteral("l"), row.partia}});
}

// Builds one UPDATE from three parts: the rows to touch, the column expression and the value :v.
// pair matters only for the target Pairs and articleOrLot only for the other two.
int TDiscountStore::applySetting(TDiscountSetting setting, int value, TDiscountTarget target, const QString &saler,
                                 const TDiscountPair &pair, const QString &articleOrLot)
{
    // The system-wide bits go to every SCL_SKID row of the system.
    const bool systemWide = setting == TDiscountSetting::BuyerLevel || setting == TDiscountSetting::AddByContract;
    // A system-wide setting goes to SCL_SKID even when the window's target is an article or a lot.
    const bool skid = systemWide || target == TDiscountTarget::Pairs;
    QString where;
    Params params{{QStringLiteral("s"), saler}};
    if (systemWide) {
        where = QStringLiteral("SALER = :s");
    } else if (skid) {
        where = discountPairWhere();
        params.insert(QStringLiteral("p"), pair.postav);
        for (int i = 0; i < 6; ++i)
            params.insert(QStringLiteral("g%1").arg(i + 1), pair.groups[i]);
    } else {
        where = target == TDiscountTarget::Articles ? QStringLiteral("SALER = :s AND COD_ARTIC = :a AND PARTIA = ''")
                                                    : QStringLiteral("SALER = :s AND COD_ARTIC = '' AND PARTIA = :a");
        // The same parameter carries the article or the lot, whichever column the condition chosen
        // above compares with it.
        params.insert(QStringLiteral("a"), articleOrLot);
    }
    // Only the named bits of RUB_VAL change; a null counts as 0.
    auto bits = [](int mask) {
        // Subtracting the bits that are set clears them, then the new ones are added. With RUB_VAL
        // 13, mask 24 and value 16: 13 & 24 is 8, 13 - 8 is 5, 5 + 16 is 21. The sum is right only
        // if :v has no bits outside the mask, which the second switch ensures.
        return QStringLiteral("RUB_VAL = (COALESCE(RUB_VAL, 0) - (COALESCE(RUB_VAL, 0) & %1)) + :v").arg(mask);
    };
    QString set;
    // This switch picks the expression and the next one the value; a new setting needs a case in
    // both.
    switch (setting) {
    case TDiscountSetting::UchAll: set = QStringLiteral("UCH_ALL = :v"); break;
    case TDiscountSetting::UchPost: set = QStringLiteral("UCH_POST = :v"); break;
    case TDiscountSetting::UchGroup: set = QStringLiteral("UCH_GROUP = :v"); break;
    case TDiscountSetting::ChoiceMode: set = bits(kChoiceModeMask); break;
    case TDiscountSetting::BuyerLevel: set = bits(kBuyerLevelMask); break;
    case TDiscountSetting::AddByContract: set = bits(kAddContractBit); break;
    case TDiscountSetting::VolumeKind: set = QStringLiteral("SROK = :v"); break;
    }
    QVariant v = value;
    // Brings the control's number into the form the column takes: a boolean for the flags, masked
    // bits for RUB_VAL, a coded date for SROK.
    switch (setting) {
    case TDiscountSetting::UchAll:
    case TDiscountSetting::UchPost:
    case TDiscountSetting::UchGroup: v = value != 0; break;
    case TDiscountSetting::ChoiceMode: v = value & kChoiceModeMask; break;
    case TDiscountSetting::BuyerLevel: v = value & kBuyerLevelMask; break;
    // The value acts as yes or no here, so 1 sets the bit whatever its position.
    case TDiscountSetting::AddByContract: v = value ? kAddContractBit : 0; break;
    case TDiscountSetting::VolumeKind:
        // StoredVolumeKind lets paid turnover through only for the general pair; for articles,
        // lots and other pairs it falls back to the sum.
        v = VolumeKindToSrok(StoredVolumeKind(value, target == TDiscountTarget::Pairs && pair.isGeneral()));
        break;
    }
    params.insert(QStringLiteral("v"), v);
    return m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                         .arg(skid ? QStringLiteral("SCL_SKID") : QStringLiteral("SCL_SKART"), set, where),
                     params);
}

// The lot is not in the condition, so rows of the article that are tied to a lot go as well.
// Returns how many rows were deleted.
int TDiscountStore::deleteArticle(const QString &saler, const QString &article)
{
    Transaction tx(m_db, TxMode::Write);
    const int n = m_db.exec(QStringLiteral("DELETE FROM SCL_SKART WHERE SALER = :s AND COD_ARTIC = :a"),
                            {{QStringLiteral("s"), saler}, {QStringLiteral("a"), article}});
    tx.commit();
    return n;
}

void TDiscountStore::addLot(const QString &saler, const QString &lot)
{
    Transaction tx(m_db, TxMode::Write);
    // Done inside the transaction, since the threshold set below is new each time and the table's
    // key would not catch a lot added twice.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_SKART WHERE SALER = :s AND COD_ARTIC = '' AND PARTIA = :l"),
                    {{QStringLiteral("s"), saler}, {QStringLiteral("l"), lot}})
            .toInt()
        > 0)
        throw mrl::Error(QStringLiteral("Партия %1 уже есть в списке").arg(lot));
    // Not limited to the system: with 0.03 as the largest threshold among all lot exclusions the
    // new row gets 0.04, and the first one ever gets 0.01. The threshold serves to keep these rows
    // distinct.
    const QVariant top = m_db.scalar(QStringLiteral("SELECT MAX(SUMMA) FROM SCL_SKART WHERE COD_ARTIC = ''"));
    TDiscountRow row;
    row.partia = lot;
    row.saler = saler;
    row.summa = (top.isNull() ? 0.0 : top.toDouble()) + 0.01;
    row.srok = VolumeKindToSrok(VolumeSum);
    // The rate and flags stay at their defaults of 0 and false. saveSkartRow opens a transaction
    // of its own within this one, and the commit here comes after it.
    saveSkartRow(row);
    tx.commit();
}

// The test for an empty article protects scale rows of articles that carry the same lot.
int TDiscountStore::deleteLot(const QString &saler, const QString &lot)
{
    return m_db.exec(QStringLiteral("DELETE FROM SCL_SKART WHERE SALER = :s AND COD_ARTIC = '' AND PARTIA = :l"),
                     {{QStringLiteral("s"), saler}, {QStringLiteral("l"), lot}});
}

// A null pointer means all systems, while a pointer to an empty string selects the general one.
// The sort keeps the steps of each scale together in rising order, and the export writes them as
// they come.
QList<TDiscountRow> TDiscountStore::skidRows(const QString *saler) const
{
    Query q(m_db, saler ? QStringLiteral("SELECT * FROM SCL_SKID WHERE SALER = :s ORDER BY SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA") : QStringLiteral("SELECT * FROM SCL_SKID ORDER BY SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA"));
    if (saler)
        q.bind(QStringLiteral("s"), *saler);
    return discountRowsOf(q, true);
}

// Takes the pointer the same way as skidRows; the rows of an article and lot come together by
// rising threshold.
QList<TDiscountRow> TDiscountStore::skartRows(const QString *saler) const
{
    Query q(m_db, saler ? QStringLiteral("SELECT * FROM SCL_SKART WHERE SALER = :s ORDER BY SALER, COD_ARTIC, PARTIA, SUMMA") : QStringLiteral("SELECT * FROM SCL_SKART ORDER BY SALER, COD_ARTIC, PARTIA, SUMMA"));
    if (saler)
        q.bind(QStringLiteral("s"), *saler);
    return discountRowsOf(q, false);
}

} // namespace tvrx
