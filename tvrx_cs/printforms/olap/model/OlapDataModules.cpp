/*
 * Turns the filter in force into SQL, runs it and returns the rows with calculated fields
 * appended. The base class drives the work: it takes a filter session, lets the derived class
 * build the query tree, converts the columns by field kind and then calls the derived class again
 * for the calculated part. Values travel by position, so a module's select list, field list and
 * column enum must keep one order. Building the payments query also reads and clears a switch in
 * the shared register state, so it is not repeatable at will.
 */
#include "tvrx_cs/printforms/olap/model/OlapDataModules.h"

#include "client/DBPool.h"
#include "client/QueryNodes.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace tvrx {

namespace fi = filter_item;

namespace {

TOlapField olapColumn(const char *name, QMetaType::Type type, const char *label = "")
{
    // The final flag marks a value that comes from the query; Open counts these fields to know how
    // many columns to read.
    return {QString::fromLatin1(name), type, QString::fromUtf8(label), false};
}

TOlapField olapCalc(const char *name, QMetaType::Type type, const char *label = "")
{
    // Marked as calculated: Open reads no column for it, and CalcFields must append its value.
    return {QString::fromLatin1(name), type, QString::fromUtf8(label), true};
}

// A column's value as its field's kind, the same on both engines. A
// missing number counts as 0, a missing flag as false.
QVariant olapValue(const QVariant &v, QMetaType::Type type)
{
    // A missing double becomes 0 so that sums work, but a missing int or date stays a null of its
    // own type. The goods calculation depends on that to tell that a control date is absent. Other
    // kinds are read as text, with null as the empty string.
    switch (type) {
    case QMetaType::Double: return v.isNull() ? 0.0 : v.toDouble();
    case QMetaType::Bool: return v.isNull() ? false : v.toBool();
    case QMetaType::Int: return v.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toInt());
    case QMetaType::QDateTime: return v.isNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(v.toDateTime());
    default: return v.isNull() ? QString() : v.toString();
    }
}

void olapAddCondition(TTableNode *table, const SqlCondition &condition)
{
    // Tested first because the outer call opens a block on the table before the inner one fills
    // it.
    if (!condition.isEmpty())
        table->AddCondition()->AddCondition(condition);
}

bool olapChecked(const TRegisterFilterSession &s, const char *item)
{
    return s.menu->IsChecked(QLatin1String(item));
}

// The chosen warehouses as one condition with their ids bound; none when
// all are chosen.
void olapAddWarehouses(const TRegisterFilterSession &s, TTableNode *table, const QString &column)
{
    // With all warehouses chosen the id list is not looked at.
    if (!s.allWarehouses)
        olapAddCondition(table, SqlCondition::in(column, integerIds(s.warehouseIds), QStringLiteral("ids_sclad")));
}

void olapCheckSession(const TRegisterFilterSession &s)
{
    // Each BuildQuery calls this before it dereferences the two pointers. A session without them
    // is a programming error, hence InternalError and not a message about the user's input.
    if (!s.menu || !s.values)
        throw mrl::InternalError(QStringLiteral("Модулю данных OLAP не задан отбор"));
}

} // namespace

// ---- the module ---------------------------------------------------------------

TOlapDataModule::TOlapDataModule(FilterSource filter, ConnectionSource connection)
    : m_filter(std::move(filter)), m_connection(std::move(connection))
{
}

TOlapDataModule::~TOlapDataModule() = default;

QHash<QString, QString> TOlapDataModule::Captions() const
{
    QHash<QString, QString> captions;
    // Fields without a label are left out, so a caller finds no entry for them instead of an empty
    // caption.
    for (const TOlapField &f : Fields())
        if (!f.label.isEmpty())
            captions.insert(f.name, f.label);
    return captions;
}

std::unique_ptr<TOlapDataModule> CreateOlapDataModule(const QString &className, TOlapDataModule::FilterSource filter,
                                                      TOlapDataModule::ConnectionSource connection)
{
    // Class names are compared without regard to case and carry the leading "T" that Name() lacks.
    // Only the branch taken moves from the two sources, so the second comparison still has them
    // intact.
    if (className.compare(QLatin1String("TdmCubePlat1"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TdmCubePlat1>(std::move(filter), std::move(connection));
    if (className.compare(QLatin1String("TdmMoveRpt"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TdmMoveRpt>(std::move(filter), std::move(connection));
    return nullptr;
}

mrl::db::ResultTable TOlapDataModule::Open()
{
    // Declared first and so destroyed last: the session points at this connection's dialect and
    // the query runs on it.
    mrl::db::Database db = m_connection ? m_connection() : GetFreeDatabase();
    TRegisterFilterSession session = m_filter();
    // The dialect has to be that of the connection just taken, since the conditions built below
    // are written for it.
    session.dialect = &db.dialect();
    const std::unique_ptr<TQueryNodes> tree = BuildQuery(session);
    TSqlCommandBuilder builder(db.dialect());
    tree->BuildCommand(builder);

    const QList<TOlapField> &fields = Fields();
    mrl::db::ResultTable table;
    // The names are filled in before any row is read, so an empty result still describes all its
    // fields.
    for (const TOlapField &f : fields)
        table.fields << f.name;
    // Counts the fields up to the first calculated one: 16 for payments, 9 for goods. A calculated
    // field placed among the columns would end the count early and shift everything after it.
    qsizetype columns = 0;
    while (columns < fields.size() && !fields[columns].calculated)
        ++columns;

    // Taken once for the whole opening, so all rows are judged against the same day even if
    // midnight passes during the read.
    const QDate today = m_today ? m_today() : QDate::currentDate();
    mrl::db::Query query(db, builder.CommandText());
    // Text and parameters come from the same builder and belong together; the values are bound
    // before the query runs.
    query.bindAll(builder.Params());
    query.exec();
    while (query.next()) {
        QVariantList row;
        // Room for the calculated fields too, as CalcFields appends to this same row.
        row.reserve(fields.size());
        for (qsizetype c = 0; c < columns; ++c)
            row << olapValue(query.value(int(c)), fields[c].type);
        // Called only when every column is in place, because the calculation reads them by index.
        CalcFields(row, today);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// ---- payments -----------------------------------------------------------------

namespace {

// Indexes into a row, in the order of the select list and of the uncalculated fields. A column
// added to one of the three has to be added at the same place in the others.
enum PlatColumn {
    PlDate, PlType, PlSum, PlOrg, PlMyOrg, PlContract, PlVidDoc, PlStndUchet, PlNotNal, PlValut, PlSclad,
    PlNoTovarOst, PlNalog, PlSumVal, PlNoTovarVal, PlNalogValut, PlColumnCount
};

} // namespace

const QList<TOlapField> &TdmCubePlat1::Fields() const
{
    using T = QMetaType;
    // Built once and returned by reference, so callers may keep that reference. The calculated
    // entries stand last, in the order in which CalcFields appends them.
    static const QList<TOlapField> fields = {
        olapColumn("DATE_P_POR", T::QDateTime, "Дата"),
        olapColumn("TYPE_POR", T::Bool),
        olapColumn("SUM_POR", T::Double),
        olapColumn("ORG_PREDM", T::QString, "Внешн. орг"),
        olapColumn("MY_ORG", T::QString, "Моя организация"),
        olapColumn("CONTR_POR", T::QString, "Контракт"),
        olapColumn("VID_DOC", T::QString, "Тип операции"),
        olapColumn("STND_UCHET", T::Bool),
        olapColumn("NOT_NAL", T::Bool),
        olapColumn("COD_VALUT", T::QString, "Валюта"),
        olapColumn("ID_SCLAD", T::Int),
        olapColumn("NOTOVAROST", T::Double, "нетоварный ост."),
        olapColumn("NALOG_POR", T::Double, "Налог"),
        olapColumn("SUMVAL_POR", T::Double),
        olapColumn("NOTOVARVAL", T::Double, "Налог руб."),
        olapColumn("NALOGVALUT", T::Double, "Налог вал."),
        olapCalc("TypePor", T::QString, "Тип документа"),
        olapCalc("stnduchet", T::QString, "Учит"),
        olapCalc("notnal", T::QString, "Нал/бнал"),
        olapCalc("sumBank", T::Double, "По банку"),
        olapCalc("sumKass", T::Double, "По кассе"),
        olapCalc("sum_prih", T::Double, "Приход"),
        olapCalc("sum_rash", T::Double, "Расход"),
        olapCalc("nal_prih", T::Double, "Налог в приходе"),
        olapCalc("nal_rash", T::Double, "Налог в расходе"),
        olapCalc("nal_delta", T::Double, "Дельта"),
    };
    return fields;
}

std::unique_ptr<TQueryNodes> TdmCubePlat1::BuildQuery(const TRegisterFilterSession &s) const
{
    // Comes before anything else, as the next line already dereferences the values.
    olapCheckSession(s);
    const TOtborValues &v = *s.values;
    auto q = std::make_unique<TQueryNodes>(
        QStringLiteral("select DATE_P_POR, TYPE_POR, SUM_POR, ORG_PREDM, MY_ORG, CONTR_POR, VID_DOC, STND_UCHET,"
                       " NOT_NAL, COD_VALUT, scl_plat.ID_SCLAD, NOTOVAROST, NALOG_POR, SUMVAL_POR, NOTOVARVAL,"
                       " NALOGVALUT from"),
        QStringLiteral("dmCubePlat1"), QStringLiteral("scl_plat"));
    TTableNode *plat = q->MainTable();

    // Dates; the one-shot switch of a report that wants the openings acts once.
    bool &beforeStart = DocRegisterState().OtborBeforeStart;
    // The DatesOff item being enabled is taken to mean that dates are in force. Four cases follow:
    // dates with the switch ask for what lies before the period, dates alone for the period
    // itself, the switch alone for nothing, and neither adds no condition.
    const bool dateFilter = s.menu->IsEnabled(QLatin1String(fi::DatesOff));
    if (dateFilter && beforeStart)
        AddDateCondition(plat, QStringLiteral("date_p_por"), TDateMode::Before, v.DateFrom, v.DateTo);
    else if (dateFilter)
        AddDateCondition(plat, QStringLiteral("date_p_por"), TDateMode::Between, v.DateFrom, v.DateTo);
    else if (beforeStart)
        plat->AddCondition()->AddText(QStringLiteral("1=2"));
    // beforeStart is a reference, so this clears the shared state itself. It happens while the
    // tree is built: a second build gives the ordinary period, even if the first query was never
    // run or failed.
    beforeStart = false;

    if (olapChecked(s, fi::MyOrganization))
        AddTextCondition(plat, QStringLiteral("MY_ORG"), TTextMode::Equal, v.MyOrgCode);
    if (olapChecked(s, fi::Contract)) {
        // A missing contract is compared as empty text. Under SQL rules the negation of a
        // comparison with NULL is still not true, so without this "all except X" would drop the
        // payments that have no contract.
        const SqlCondition c = TypedMatchCondition(SqlCondition::nullAsEmpty(QStringLiteral("scl_plat.CONTR_POR")),
                                                   v.Contract, v.ContractExact, v.ContractPrefix, QStringLiteral("sl_contr"));
        olapAddCondition(plat, v.ContractExcept ? SqlCondition::negate(c) : c);
    }
    if (olapChecked(s, fi::OpKind)) {
        // Built like the contract condition, with missing values as empty text so that the
        // exclusion keeps them.
        const SqlCondition c = TypedTextCondition(SqlCondition::nullAsEmpty(QStringLiteral("scl_plat.vid_doc")), v.OpKind,
                                                  v.OpKindExact, QStringLiteral("sl_vidoper"));
        olapAddCondition(plat, v.OpKindExcept ? SqlCondition::negate(c) : c);
    }
    // This item has no exclusion form, so the plain column is compared.
    if (olapChecked(s, fi::InfoSource))
        olapAddCondition(plat, TypedTextCondition(QStringLiteral("scl_plat.ist_inf"), v.InfoSource, v.InfoSourceExact,
                                                  QStringLiteral("SL_INF")));
    if (olapChecked(s, fi::Marked) || olapChecked(s, fi::NotMarked)) {
        // Marked alone gives ((OTMETKA = true)); NotMarked alone gives ((OTMETKA = false) or
        // (OTMETKA is NULL)), so a payment whose mark was never set counts as not marked. The
        // outer brackets keep the "or" from spreading to the other conditions.
        TQueryBlockList *c = plat->AddCondition();
        c->AddText(QStringLiteral("((scl_plat.OTMETKA= "));
        c->AddParam(olapChecked(s, fi::Marked), {}, 0, TParamType::Boolean);
        c->AddText(olapChecked(s, fi::NotMarked) ? QStringLiteral(") or (scl_plat.OTMETKA is NULL))")
                                                 : QStringLiteral("))"));
    }
    if (olapChecked(s, fi::Accounted) || olapChecked(s, fi::NotAccounted)) {
        TQueryBlockList *c = plat->AddCondition();
        c->AddText(QStringLiteral("scl_plat.Stnd_Uchet= "));
        // One parameter serves both items: it is true when Accounted is checked and false when
        // only NotAccounted is.
        c->AddParam(olapChecked(s, fi::Accounted), {}, 0, TParamType::Boolean);
    }
    if (olapChecked(s, fi::Cash) || olapChecked(s, fi::NonCash)) {
        // NOT_NAL true is a bank document: "Наличные" selects the others,
        // as the register does and as sumBank and sumKass count them.
        TQueryBlockList *c = plat->AddCondition();
        c->AddText(QStringLiteral(" Not_Nal = "));
        // The parameter is negated: Cash binds false, NonCash alone binds true.
        c->AddParam(!olapChecked(s, fi::Cash), {}, 0, TParamType::Boolean);
    }
    if (olapChecked(s, fi::Roubles) || olapChecked(s, fi::Currency)) {
        TQueryBlockList *c = plat->AddCondition();
        c->AddText(QStringLiteral("scl_plat.valutRoubl= "));
        // Roubles binds true, Currency alone binds false.
        c->AddParam(olapChecked(s, fi::Roubles), {}, 0, TParamType::Boolean);
    }
    if (olapChecked(s, fi::Organization))
        olapAddCondition(plat, OrganisationCondition(v, QStringLiteral("scl_plat.org_predm"),
                                                     QStringLiteral("scl_plat.L_Name_por")));
    olapAddWarehouses(s, plat, QStringLiteral("scl_plat.ID_SCLAD"));
    return q;
}

void TdmCubePlat1::CalcFields(QVariantList &row, const QDate &) const
{
    const bool income = row[PlType].toBool();
    const bool bank = row[PlNotNal].toBool();
    const double sum = row[PlSum].toDouble();
    const double tax = row[PlNalog].toDouble();
    // Bank and cash sums are signed so that a cube can add them into a balance, while the income
    // and expense fields below stay unsigned. A bank expense of 300 with tax 50 gives sumBank
    // -300, sumKass 0, sum_prih 0, sum_rash 300, nal_rash 50 and nal_delta 50.
    const double sign = income ? 1 : -1;
    // The display values of TYPE_POR, STND_UCHET and NOT_NAL, shared by every row.
    static const QString type[] = {QStringLiteral("Расход"), QStringLiteral("Приход")};
    // Indexed by a bool, so the first text stands for false and the second for true; swapping them
    // would turn the meaning round.
    static const QString uchet[] = {QStringLiteral("Неучит"), QStringLiteral("Учит")};
    static const QString nal[] = {QStringLiteral("по кассе"), QStringLiteral("По банку")};
    // Ten values in the order of the calculated fields. The tax difference runs against the
    // payment: income counts its tax as negative, expense as positive.
    row << type[income] << uchet[row[PlStndUchet].toBool()] << nal[bank]
        << (bank ? sign * sum : 0.0) << (bank ? 0.0 : sign * sum)
        << (income ? sum : 0.0) << (income ? 0.0 : sum)
        << (income ? tax : 0.0) << (income ? 0.0 : tax)
        << (income ? -tax : tax);
}

// ---- goods documents ----------------------------------------------------------

namespace {

// Indexes into a goods row, bound to the select list and the field list in the same way as those
// of the payments.
enum MoveColumn { MvCp2, MvTypeOrg, MvOrg, MvControl, MvDate, MvSum, MvKind, MvReturn, MvPaid };

} // namespace

const QList<TOlapField> &TdmMoveRpt::Fields() const
{
    using T = QMetaType;
    // The columns are read by position, so these names need not be the SQL ones. They are what the
    // result table offers to its users.
    static const QList<TOlapField> fields = {
        olapColumn("cp_2", T::QString, "Тип контактов"),
        olapColumn("type_org", T::QString, "Тип организации"),
        olapColumn("ORGANIZNKL", T::QString, "Организация"),
        olapColumn("CONTRLDATE", T::QDateTime, "Контрольный срок оплаты"),
        olapColumn("date_p_por", T::QDateTime, "Дата документа"),
        olapColumn("sum_por", T::Double),
        olapColumn("typdocm_pr", T::QString),
        olapColumn("vozvrat_pr", T::Bool),
        olapColumn("sum_opl", T::Double),
        olapCalc("Income", T::Double, "Приход тов"),
        olapCalc("Outcome", T::Double, "Расход тов"),
        olapCalc("Income_opl", T::Double, "Опл приход"),
        olapCalc("Outcome_opl", T::Double, "Опл расх"),
        olapCalc("Vozv_Prih", T::Double, "Возвр прих"),
        olapCalc("VozvrRash", T::Double),
        olapCalc("DolgPost", T::Double, "Неопл прих"),
        olapCalc("DolgPokup", T::Double, "Неопл расх"),
    };
    return fields;
}

std::unique_ptr<TQueryNodes> TdmMoveRpt::BuildQuery(const TRegisterFilterSession &s) const
{
    olapCheckSession(s);
    const TOtborValues &v = *s.values;
    // The document's amount is grouped by, while the payments of its lines are summed. An invoice
    // of 1000 whose two lines were paid 200 and 300 gives one row with 1000 and 500; summing the
    // amount as well would count it once per line.
    auto q = std::make_unique<TQueryNodes>(
        QStringLiteral("select cp_2, _partner.my_organiz type_org, ORGANIZNKL, CONTRLDATE, date_p_por, sum_por,"
                       " type_doc typdocm_pr, scl_nakl.vozvrat_pr, sum(sum_opl) sum_opl from "),
        QStringLiteral("dmMoveRpt"), QStringLiteral("_partner"));
    TTableNode *partner = q->MainTable();
    // The tables are chained from counterparty to document to line. These are inner joins, so a
    // counterparty without documents, or a document without lines, gives no row.
    TTableNode *nakl = q->AddTable(QStringLiteral("join"), QStringLiteral("scl_nakl"), QString(),
                                   QStringLiteral(" on n_user = BRIEFORG "));
    q->AddTable(QStringLiteral("join"), QStringLiteral("scl_move"), QString(),
                QStringLiteral(" on scl_nakl.unicum_num = scl_move.Unicum_num "));
    // One row a document: two equal invoices of one customer on one day
    // keep their own amounts and payments.
    q->AddTailText(QStringLiteral("group by cp_2, _partner.my_organiz, ORGANIZNKL, CONTRLDATE, date_p_por, sum_por,"
                                  " type_doc, scl_nakl.vozvrat_pr, scl_nakl.UNICUM_NUM"));

    // Dates are applied in Before mode, not Between, and the one-shot switch used by the payments
    // is neither read nor cleared here.
    if (s.menu->IsEnabled(QLatin1String(fi::DatesOff)))
        AddDateCondition(nakl, QStringLiteral("date_p_por"), TDateMode::Before, v.DateFrom, v.DateTo);
    // A counterparty without an activity is compared as having an empty one.
    if (olapChecked(s, fi::Activity))
        olapAddCondition(partner, TypedTextCondition(SqlCondition::nullAsEmpty(QStringLiteral("_partner.cp_1")),
                                                     v.Activity, v.ActivityExact, QStringLiteral("selviddeat")));
    if (olapChecked(s, fi::ContactType))
        olapAddCondition(partner, TypedTextCondition(SqlCondition::nullAsEmpty(QStringLiteral("_partner.cp_2")),
                                                     v.ContactType, v.ContactTypeExact, QStringLiteral("selContact")));
    // Warehouses are matched on the document, not on its lines, so a document is taken whole or
    // not at all.
    olapAddWarehouses(s, nakl, QStringLiteral("scl_nakl.ID_SCLAD"));
    return q;
}

void TdmMoveRpt::CalcFields(QVariantList &row, const QDate &today) const
{
    // Trimmed because the kind is compared exactly below: a code padded with blanks would match
    // neither and the row would count as nothing.
    const QString kind = row[MvKind].toString().trimmed();
    const double sum = row[MvSum].toDouble();
    const double paid = row[MvPaid].toDouble();
    const bool returned = row[MvReturn].toBool();
    // A document without a control date is due on its own date.
    const QDateTime control = row[MvControl].isNull() ? row[MvDate].toDateTime() : row[MvControl].toDateTime();
    // A document due today is not overdue yet; it becomes so the next day. When neither date is
    // known, control is invalid and the document is not overdue at all.
    const bool overdue = control.isValid() && today > control.date();
    // A kind other than these two leaves all eight calculated fields at 0, but the row itself
    // stays in the table.
    const bool in = kind == QStringLiteral("П");
    const bool out = kind == QStringLiteral("Р");
    // Each pair is incoming, then outgoing, in the order of the calculated fields. An outgoing
    // document of 1000 with 400 paid, due yesterday, gives Outcome 1000, Outcome_opl 400 and
    // DolgPokup 600; due today, DolgPokup is 0. A return is counted in its return field and also
    // in Income or Outcome.
    row << (in ? sum : 0.0) << (out ? sum : 0.0) << (in ? paid : 0.0) << (out ? paid : 0.0)
        << (in && returned ? sum : 0.0) << (out && returned ? sum : 0.0)
        << (in && overdue ? sum - paid : 0.0) << (out && overdue ? sum - paid : 0.0);
}

} // namespace tvrx
