/*
 * Turns a report's parameters and the shared filters into one SQL statement and runs it through a
 * read-only dataset. The constructor sets up the lists, boxes and filters of the kind, Load fills
 * in stored values, and Build asks Statement for the text, binds the parameters collected on the
 * way and opens the rows. The SQL builders nest selects: sources with their measures, a select per
 * row level, a UNION of the levels and an ORDER BY. List values are plain positions, so the items
 * made in the constructor and the arrays and switches that read them have to change together. A
 * change of a followed filter closes the rows first and rebuilds them afterwards.
 */
#include "crm/reports/model/CrmReports.h"

#include "crm/shell/model/CrmFilterText.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

#include <QDebug>

namespace crm {
namespace {

using K = TCrmReport::Kind;

// Position 1 is descending; directionOf tests for exactly that index.
const QStringList kDirections = {QStringLiteral("Возрастанию"), QStringLiteral("Убыванию")};
// Position 1 makes the builders read the currency columns and split rows by currency; position 0
// reads the rouble columns.
const QStringList kCurrencies = {QStringLiteral("Рублях"), QStringLiteral("Валюте")};
// Positions are read by the switches in salesSql and planFactSql: 0 gives organisation and
// contract rows, 1 organisations, 2 contracts.
const QStringList kOrgContractGroupings = {QStringLiteral("Предприятию и договору"), QStringLiteral("Предприятию"),
                                           QStringLiteral("Договору")};
// goodsSql translates these positions into bit sets through its kinds array. Position 4, goods and
// organisation, becomes 5, which is 1 + 4. The first three group by a single key, and
// adjustOrdering relies on that with its test g < 3.
const QStringList kGoodsGroupings = {QStringLiteral("Товару"),           QStringLiteral("Контракту"),
                                     QStringLiteral("Организации"),      QStringLiteral("Товару,Контракту"),
                                     QStringLiteral("Товару,Организации"), QStringLiteral("Контракту,Организации"),
                                     QStringLiteral("Товару,Контракту,Организации")};

// Names and stored places of a report. section keeps the list and box values, layoutSection and
// layoutPrefix the grid's field layout. The table below is indexed by the numeric value of Kind,
// so its rows must stand in the order of that enum.
struct ReportLook {
    const char *windowClass, *title, *menu;
    int help;
    const char *section, *layoutSection, *layoutPrefix;
};
// The menu captions are the main menu's own.
const ReportLook kLooks[] = {
    {"TfRepAnalizBaseParamProdaj", "Анализ основных экономических показателей продаж ",
     "Анализ основных экономических показателей продаж", 8010, "Rep:ABPP", "qRepAnalBasePAramProdaj", "QRABPP"},
    {"TfRepTovarReservSalesPay", "Товары заказанные, отгруженные, оплаченные ", "Товары Заказанные, Отгруженные, Оплаченные", 8020,
     "Rep:TRSP", "qRepTovarReservSalesPay", "QRTRSP"},
    {"TfRepOplataOtgruzkaPlanFakt", "Оплата и отгрузка планируемая и фактическая ", "Оплата и отгрузка планируемая и фактическая",
     8030, "Rep:OOPF", "qRepOplataOtgruzkaPlanFakt", "QROOPF"},
    {"TfRepNacenVagoda", "Наценки и выгоды ", "Наценки и выгоды", 8040, "Rep:NV", "qRepNacenVagoda", "QRNV"},
    {"TfRepManagerContacts", "Менеджеры и их контакты ", "Менеджеры и их контакты", 8040, "Rep:MC", "qRepManagerContacts", "QRMC"},
    {"TfRepKolContacts", "Количество контактов сотрудников ", "Количество контактов сотрудников ", 8040, "Rep:KC", "qRepKolContacts",
     "QRMC"},
};

// Filters followed by the four sales and goods reports. Being in the list does two things: the
// filter's condition enters the statement, and its change rebuilds the rows.
const std::initializer_list<const char *> kSalesFilters = {
    "SecUser", "SecMyOrg", "DogD",  "DogN",   "DogTD",   "DogSD",   "DogSM",  "DogCK",   "DogDT",  "DogDTE", "DogUCR",
    "DogUCOR", "DogMYOrg", "DogNum", "DogDopNum", "ManUS", "OrgNU", "OrgAU",  "OrgIU",   "OrgDRNU", "OrgV",   "OrgPSTB",
    "OrgTB",   "OrgCP2",   "OrgCP1", "OrgKS",  "OrgMORG", "OrgSR",   "OrgSR2", "OrgSP",   "OrgSP2", "OrgP",   "OrgRD",
    "OrgPT",   "OrgPLEV",  "OrgPINIT", "OrgREGION", "OrgTOWN"};
// The contacts report follows contact filters beside the organisation ones.
const std::initializer_list<const char *> kManagerFilters = {
    "SecUser", "SecMyOrg", "CntD",   "CntN",   "CntP",   "CntSM",  "CntIN",  "CntCV",   "CntPR",  "CntDT",   "CntUCR",
    "CntUCOR", "CntRes",   "DogNumCont", "StNumCont", "CntPs", "OrgNU", "OrgAU", "OrgIU", "OrgDRNU", "OrgV", "OrgPSTB",
    "OrgTB",   "OrgCP2",   "OrgCP1", "OrgKS",  "OrgMORG", "OrgSR",  "OrgSR2", "OrgSP",  "OrgSP2", "OrgP",   "OrgRD",
    "OrgPT",   "OrgPLEV",  "OrgPINIT", "OrgREGION", "OrgTOWN", "ManUS"};
// The counts follow just these four, so changes of other filters leave that window alone.
const std::initializer_list<const char *> kCountFilters = {"CntDT", "CntUCR", "CntCV", "OrgNU"};

// Tables the filter code may take as present. For the sales and goods reports these are the four
// that each of their sources joins itself; a new source has to join them too, or a filter
// condition could name a table outside its FROM.
TOtborTables declaredTables(K kind)
{
    if (kind == K::ManagerContacts || kind == K::ContactCounts)
        return TablesOf({CrmTable::Partner, CrmTable::PartnerLinks, CrmTable::Contacts, CrmTable::Dogovors, CrmTable::Stage,
                         CrmTable::Users, CrmTable::Managers});
    return TablesOf({CrmTable::Partner, CrmTable::PartnerLinks, CrmTable::DogovorLinks, CrmTable::Dogovors});
}

// One place of the filter condition in the text: the tables it adds and
// its condition, with parameters of its own.
struct FilterPlace {
    // Appended straight behind the FROM text without a separator, so it has to bring its own.
    QString tables;
    // Already trimmed; empty when no filter gives a condition.
    QString condition;
    // Own conditions joined with the filter's; "1=1" for neither.
    QString where(const QString &own = {}) const
    {
        // Own "a = 1" with condition "b = 2" gives "a = 1 AND b = 2". The "1=1" lets callers write
        // WHERE without asking whether a filter is active. The condition is not put in brackets,
        // so it must be able to follow an AND as it stands.
        if (own.isEmpty())
            return condition.isEmpty() ? QStringLiteral("1=1") : condition;
        return condition.isEmpty() ? own : own + QStringLiteral(" AND ") + condition;
    }
};

// The next place of the filter condition: its parameters join Params.
FilterPlace nextPlace(const tvrx::TVarList &vars, TOtborTables declared, TOtborParams &params, const mrl::db::Dialect &dialect)
{
    // To be called once for each spot in the text where the condition is inserted, as the builders
    // do through lambdas. Reusing one result in two selects would make them share parameters.
    // declared is a copy, so each place starts from the same set of tables.
    FilterPlace f;
    GetOtborWhere(vars, declared, f.condition, params, dialect);
    f.condition = f.condition.trimmed();
    f.tables = GetOtborTables(declared);
    return f;
}

// The separator is a UTF-8 literal, by default the comma of a column list.
QString join(const QStringList &parts, const char *sep = ", ")
{
    return parts.join(QString::fromUtf8(sep));
}

} // namespace

// The dataset starts with an empty statement and nothing is read here; rows appear after the first
// Build. Lists and boxes must be complete before their value arrays are sized, and these before
// adjustOrdering looks up the grouping.
TCrmReport::TCrmReport(Kind kind, TCrmOtbors &otbors, mrl::db::Database db)
    : m_kind(kind), m_db(std::move(db)), m_vars(std::make_unique<tvrx::TVarList>()),
      m_rows(std::make_unique<mrl::data::SqlDataSet>(m_db, QString()))
{
    // Each kind adds this box before its others, because RefreshCaption takes the first box.
    const auto refreshBox = [&] {
        m_boxes << TReportBox{QStringLiteral("cbRef"), QStringLiteral("bRef"),
                              kind == K::Sales ? QStringLiteral("Обновлять немедленно при изменении параметров отчёта")
                                               : QStringLiteral("Обновлять сразу при изменении параметров отчёта")};
    };
    // A box is given as control name, storage key and caption. The name is what Box and SetBox
    // search for, the key what Load and Save use.
    const TReportBox taxes{QStringLiteral("cbNal"), QStringLiteral("bNal"), QStringLiteral("Включать налоги")};
    const TReportBox bills{QStringLiteral("cbZakaz"), QStringLiteral("bZakaz"), QStringLiteral("Включать счета в \"Заказано\"")};
    const TReportList direction{QStringLiteral("rOrderDesc"), QStringLiteral("rOD"), kDirections};
    const TReportList currency{QStringLiteral("rValuta"), QStringLiteral("rV"), kCurrencies};
    switch (kind) {
    case K::Sales:
        // The ordering items match the columns array in salesSql position by position: item 2
        // sorts by Cost, item 5 by RentabVal.
        m_lists << TReportList{QStringLiteral("rGroupBy"), QStringLiteral("rD"), kOrgContractGroupings} << currency
                << TReportList{QStringLiteral("rOrderBy"), QStringLiteral("rOB"),
                               {QStringLiteral("Предприятие/Договор"), QStringLiteral("Выручка от реализации"), QStringLiteral("Себестоимость"),
                                QStringLiteral("Уровень затрат, %"), QStringLiteral("Выловая прибыль"), QStringLiteral("Рентабельность, %")}}
                << direction;
        refreshBox();
        m_boxes << taxes;
        break;
    case K::GoodsPaid:
    case K::MarkUps:
        m_lists << TReportList{QStringLiteral("rGroupBy"), QStringLiteral("rGB"), kGoodsGroupings} << currency;
        // Both variants put "all columns" at 0 and the measures of goodsSql behind it. The blank
        // fifth item of the paid report has position 4, past its three measures, and goodsSql then
        // writes no ORDER BY.
        if (kind == K::GoodsPaid)
            m_lists << TReportList{QStringLiteral("rOrderBy"), QStringLiteral("rOB"),
                                   {QStringLiteral("Всем колонкам"), QStringLiteral("Заказано"), QStringLiteral("Отгружено"),
                                    QStringLiteral("Оплачено"), QString()}};
        else
            m_lists << TReportList{QStringLiteral("rOrderBy"), QStringLiteral("rOB"),
                                   {QStringLiteral("Всем колонкам"), QStringLiteral("Заказано"), QStringLiteral("Отгружено"),
                                    QStringLiteral("Себестоимость"), QStringLiteral("Маржа"), QStringLiteral("Наценка"),
                                    QStringLiteral("Скидка"), QStringLiteral("Сумма без наценок и скидок"),
                                    QStringLiteral("Выгода от наценок"), QStringLiteral("Потери от скидок")}};
        m_lists << direction;
        refreshBox();
        m_boxes << bills << taxes;
        break;
    case K::PlanFact:
        // The grouping is stored under "rD" here and in the Sales report, but under "rGB" in the
        // other kinds. A changed key would lose the users' saved choice.
        m_lists << TReportList{QStringLiteral("rGroupBy"), QStringLiteral("rD"), kOrgContractGroupings} << currency
                << TReportList{QStringLiteral("rOrderBy"), QStringLiteral("rOB"),
                               {QStringLiteral("Предприятие/Договор"), QStringLiteral("Заказанно"), QStringLiteral("Отгруженно"),
                                QStringLiteral("Уровень отгрузки, %"), QStringLiteral("Оплачено в складе"),
                                QStringLiteral("План. оплата в CRM"), QStringLiteral("Факт. оплата в CRM"),
                                QStringLiteral("Факт оплата Итого"), QStringLiteral("Уровень оплаты, %")}}
                << direction;
        refreshBox();
        m_boxes << bills << taxes
                << TReportBox{QStringLiteral("cbSclad"), QStringLiteral("bScl"), QStringLiteral("Прибавлять оплату в Tavrixе в ИТОГО")};
        break;
    case K::ManagerContacts:
        // Grouping 0 puts manager headings above the contacts, 1 organisations, 2 both. rTypeCont
        // is read by managersSql: 0 takes all contacts, 1 those not in history, 2 those in
        // history.
        m_lists << TReportList{QStringLiteral("rGroupBy"), QStringLiteral("rGB"),
                               {QStringLiteral("Менеджеру"), QStringLiteral("Организации"), QStringLiteral("Менеджеру и Организации")}}
                << TReportList{QStringLiteral("rOrderBy"), QStringLiteral("rOB"),
                               {QStringLiteral("Всем колонкам"), QStringLiteral("Контакту"), QStringLiteral("Планируемому"),
                                QStringLiteral("Дате контакта"), QStringLiteral("Приоритету"), QStringLiteral("Инициатору"),
                                QStringLiteral("Цели контакта"), QStringLiteral("Описанию"), QStringLiteral("Примечанию"),
                                QStringLiteral("Особым отметкам"), QStringLiteral("Результату")}}
                << direction
                << TReportList{QStringLiteral("rTypeCont"), QStringLiteral("rTC"),
                               {QStringLiteral("Все"), QStringLiteral("Планируемые контакты"), QStringLiteral("Историю контаков")}};
        refreshBox();
        break;
    case K::ContactCounts:
        // The six items are the six orders of three keys and match the levels array in countsSql
        // row by row. This kind has no rOrderBy list, so adjustOrdering must not ask at() for it.
        m_lists << TReportList{QStringLiteral("rGroupBy"), QStringLiteral("rGB"),
                               {QStringLiteral("Сотрудник  Организация  Вид контакта"), QStringLiteral("Сотрудник  Вид контакта  Организация"),
                                QStringLiteral("Организация  Сотрудник  Вид контакта"), QStringLiteral("Организация  Вид контакта  Сотрудник"),
                                QStringLiteral("Вид контакта  Сотрудник  Организация"), QStringLiteral("Вид контакта  Организация  Сотрудник")}};
        refreshBox();
        break;
    }
    // m_listValues and m_boxValues run parallel to m_lists and m_boxes by index. The later loops
    // over the lists and boxes count on equal lengths.
    for (int i = 0; i < m_lists.size(); ++i)
        m_listValues << 0;
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxValues << false;
    adjustOrdering(true);

    // Copying an initializer_list copies no elements; the arrays behind the three constants live
    // as long as the program, so the copy stays valid. A name for which Shared returns nothing is
    // left out.
    const auto filters = kind == K::ManagerContacts ? kManagerFilters : kind == K::ContactCounts ? kCountFilters : kSalesFilters;
    for (const char *name : filters)
        if (auto v = otbors.Shared(name))
            m_vars->Add(v);
    // Stage 0 comes before the filters change, the others after it. The report acts before it
    // tells the listener, so the window already finds the rows closed or freshly opened. The
    // refresh box is not consulted on this path.
    m_handler = m_vars->AddChangeHandler([this](int stage, tvrx::TVarList &) {
        if (stage == 0) {
            Close();
        } else {
            Build();
        }
        if (OnFilterChange)
            OnFilterChange(stage != 0);
    });
    m_rows->setReadOnly(true);
}

TCrmReport::~TCrmReport()
{
    // The handler captures this, so it is taken off before the members go; a later filter change
    // must not call Build on a destroyed report.
    m_vars->RemoveChangeHandler(m_handler);
}

// This and the five getters below index kLooks with the kind's number and do no range check.
QString TCrmReport::WindowClass() const { return QString::fromUtf8(kLooks[int(m_kind)].windowClass); }
QString TCrmReport::Title() const { return QString::fromUtf8(kLooks[int(m_kind)].title); }
QString TCrmReport::MenuCaption() const { return QString::fromUtf8(kLooks[int(m_kind)].menu); }
int TCrmReport::HelpContext() const { return kLooks[int(m_kind)].help; }
QString TCrmReport::LayoutSection() const { return QString::fromUtf8(kLooks[int(m_kind)].layoutSection); }
QString TCrmReport::LayoutPrefix() const { return QString::fromUtf8(kLooks[int(m_kind)].layoutPrefix); }
// Relies on the refresh box being the first one in each kind.
QString TCrmReport::RefreshCaption() const { return m_boxes.first().caption; }

// Writable access to a list's value. Unlike List, which answers 0 for an unknown name, it throws,
// so a mistyped name in SetList or adjustOrdering does not pass unnoticed.
int &TCrmReport::at(const QString &name)
{
    for (int i = 0; i < m_lists.size(); ++i)
        if (m_lists.at(i).name == name)
            return m_listValues[i];
    throw mrl::InternalError(QStringLiteral("report list ") + name);
}

// A list the kind lacks reads as 0, the first choice. Code shared by the kinds may therefore ask
// for a list without checking for it.
int TCrmReport::List(const QString &name) const
{
    for (int i = 0; i < m_lists.size(); ++i)
        if (m_lists.at(i).name == name)
            return m_listValues.at(i);
    return 0;
}

// An unknown box reads as unticked.
bool TCrmReport::Box(const QString &name) const
{
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes.at(i).name == name)
            return m_boxValues.at(i);
    return false;
}

// Stores the flag and nothing else; an unknown name is ignored. The statement picks the flag up at
// the next Build.
void TCrmReport::SetBox(const QString &name, bool on)
{
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes.at(i).name == name)
            m_boxValues[i] = on;
}

// Returns true when it has refreshed the rows itself, false when the new value just waits for the
// next refresh. An unknown list name throws before anything is changed.
bool TCrmReport::SetList(const QString &name, int index)
{
    int &value = at(name);
    // A position outside the list falls back to the first item: 7 in the two-item currency list
    // becomes 0. The builders index arrays with these values unchecked and depend on this.
    for (const TReportList &l : m_lists)
        if (l.name == name && (index < 0 || index >= l.items.size()))
            index = 0;
    value = index;
    // Done before the refresh below, so that the statement is built with the ordering the new
    // grouping permits.
    if (name == QLatin1String("rGroupBy"))
        adjustOrdering(false);
    if (!Box(QStringLiteral("cbRef")))
        return false;
    Refresh();
    return true;
}

// Decides whether the ordering list may be used with the present grouping, and puts it back to 0
// where it may not. opening is true from the constructor and Load, false after a user's choice of
// grouping.
void TCrmReport::adjustOrdering(bool opening)
{
    const int g = List(QStringLiteral("rGroupBy"));
    switch (m_kind) {
    case K::Sales:
    case K::PlanFact:
        // With organisations and contracts together, contracts belong under their organisation.
        // Ordering 0 sorts by names and does that; sorting by a figure would scatter them.
        m_orderEnabled = g != 0;
        if (!m_orderEnabled)
            at(QStringLiteral("rOrderBy")) = 0;
        break;
    case K::GoodsPaid:
    case K::MarkUps:
        // On opening, just the grouping by all three keys locks the list, and a stored ordering is
        // kept. After a user's choice each combined grouping locks it: position 4 loaded from the
        // store leaves the ordering enabled, the same position chosen by hand disables it and sets
        // it to 0.
        if (opening) {
            m_orderEnabled = g != 6;
        } else {
            m_orderEnabled = g < 3;
            if (!m_orderEnabled)
                at(QStringLiteral("rOrderBy")) = 0;
        }
        break;
    default: m_orderEnabled = true;
    }
}

// Fills in the values without building; the caller refreshes afterwards.
void TCrmReport::Load(tvrx::TValueStore &store)
{
    const tvrx::TIniStorage ini(store, QString::fromUtf8(kLooks[int(m_kind)].section));
    for (int i = 0; i < m_lists.size(); ++i) {
        const int v = ini.ReadInteger(m_lists.at(i).key, 0);
        // The store may hold a position from a longer list, or a negative one. Those become 0, so
        // a stored 9 in a list of three items opens with the first.
        m_listValues[i] = v >= 0 && v < m_lists.at(i).items.size() ? v : 0;
    }
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxValues[i] = ini.ReadBool(m_boxes.at(i).key, false);
    // The ordering depends on the grouping, so it is settled after both have been read.
    adjustOrdering(true);
}

// Mirrors Load: same section, same keys, positions rather than item texts. Reordering the items
// therefore changes what a stored number means.
void TCrmReport::Save(tvrx::TValueStore &store) const
{
    tvrx::TIniStorage ini(store, QString::fromUtf8(kLooks[int(m_kind)].section));
    for (int i = 0; i < m_lists.size(); ++i)
        ini.WriteInteger(m_lists.at(i).key, m_listValues.at(i));
    for (int i = 0; i < m_boxes.size(); ++i)
        ini.WriteBool(m_boxes.at(i).key, m_boxValues.at(i));
}

void TCrmReport::Close()
{
    // Used at stage 0 of a filter change; the statement text stays in m_sql.
    m_rows->close();
}

// Closes, composes, binds and opens, in that order. An error while composing or opening leaves
// this method with the old rows already closed, so stale figures are not shown under new
// parameters.
void TCrmReport::Build()
{
    m_rows->close();
    TOtborParams params;
    // Statement fills params while it writes the text, so the two belong together and are made
    // anew for each build.
    m_sql = Statement(params);
    m_rows->setSql(m_sql);
    // The previous statement can have had other parameters, as their number follows the active
    // filters and the grouping. They are dropped before the new ones are set.
    m_rows->clearParams();
    for (auto it = params.values.cbegin(); it != params.values.cend(); ++it)
        m_rows->setParam(it.key(), it.value());
    m_rows->open();
}

QString TCrmReport::Caption() const
{
    // The titles in kLooks end with a blank, which separates them from the filter description.
    // Callers trim the result for the case of no description.
    return Title() + DescribeActiveOtbors(*m_vars);
}

// params is an output: the builders add the values of each filter place to it. Pass an empty one
// for a new statement.
QString TCrmReport::Statement(TOtborParams &params) const
{
    switch (m_kind) {
    case K::Sales: return salesSql(params);
    case K::GoodsPaid:
    case K::MarkUps: return goodsSql(params);
    case K::PlanFact: return planFactSql(params);
    case K::ManagerContacts: return managersSql(params);
    case K::ContactCounts: return countsSql(params);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Pieces shared by the sales windows.

namespace {

// SQL fragments that depend on the currency and tax choices. d is a reference to the dialect, so
// an object must stay within the builder that made it. The fragments name tables such as scl_move
// and scl_nakl directly, and the FROM around them has to provide these.
struct SalesParts {
    const mrl::db::Dialect &d;
    bool currency;
    bool taxes;

    // "Договор № 12-А от 10.01.2026"; "б/н" for a contract without a number.
    QString contractLabel() const
    {
        // The missing number and additional number are replaced because a NULL piece can turn a
        // whole concatenation into NULL. The number is cast to text so that both CASE branches
        // have one type.
        return d.concat({QStringLiteral("'Договор № '"),
                         QStringLiteral("CASE WHEN dg_number IS NULL THEN 'б/н' ELSE CAST(dg_number AS VARCHAR(20)) END"),
                         QStringLiteral("'-'"), QStringLiteral("COALESCE(dg_dopnumber, '')"), QStringLiteral("' от '"),
                         d.dateTextDmy(QStringLiteral("dg_date"))});
    }
    QString currencyOf(const QString &column) const
    {
        // In roubles the label is a constant, which is why groupCurrency and extraGroup are empty
        // then: amounts of all currencies fall into one row. In currency mode the column joins the
        // GROUP BY, and a row without a currency shows 'Нет'.
        return currency ? QStringLiteral("COALESCE(%1, 'Нет')").arg(column) : QStringLiteral("'руб.'");
    }
    // The currency in front of a grouping, when amounts are in currency.
    QString groupCurrency(const QString &column) const { return currency ? column + QStringLiteral(", ") : QString(); }
    // The currency after a grouping.
    QString extraGroup(const QString &column) const { return currency ? QStringLiteral(", ") + column : QString(); }
    // A goods line's warehouse sum of Table (scl_move, scl_pmov).
    QString lineSum(const QString &table) const
    {
        // With taxes off this is the plain sum column. With it on, the absolute values of two tax
        // columns come off: 120 with taxes 20 and -5 gives 120 - 20 - 5 = 95. A NULL tax counts as
        // 0; without COALESCE it would make the whole line NULL, and SUM would skip it.
        const QString sum = table + (currency ? QStringLiteral(".sum_valut") : QStringLiteral(".sum_predm"));
        if (!taxes)
            return sum;
        return QStringLiteral("(%1 - ABS(COALESCE(%2.%3, 0)) - ABS(COALESCE(%2.%4, 0)))")
            .arg(sum, table, currency ? QStringLiteral("nalogvalut") : QStringLiteral("nalogmoney"),
                 currency ? QStringLiteral("nal_pr_val") : QStringLiteral("nal_pr_rub"));
    }
    // The cost has no tax variant; just the currency choice matters.
    QString lineCost() const { return currency ? QStringLiteral("scl_move.sum_ucval") : QStringLiteral("scl_move.sum_uchet"); }
    QString paymentSum() const
    {
        // Same scheme as lineSum, but a payment has one tax column to take off.
        const QString sum = currency ? QStringLiteral("scl_plat.sumval_por") : QStringLiteral("scl_plat.sum_por");
        if (!taxes)
            return sum;
        return QStringLiteral("(%1 - ABS(COALESCE(scl_plat.%2, 0)))").arg(sum, currency ? QStringLiteral("nalogvalut") : QStringLiteral("nalog_por"));
    }
    // Shipped lines count as they are, customer returns ('П' with
    // VOZVRAT_PR) against them; other arrivals are no shipments.
    QString shippedDocs(bool withReturns) const
    {
        // This goes into the ON clause of the join with scl_nakl. The bracket around the OR is
        // needed, since further conditions may stand beside it.
        if (!withReturns)
            return QStringLiteral("type_doc = 'Р'");
        return QStringLiteral("(type_doc = 'Р' OR (type_doc = 'П' AND scl_nakl.vozvrat_pr = %1))").arg(d.boolLiteral(true));
    }
    // To be used with shippedDocs(true), where a 'П' document that gets through is a return. 10
    // shipped and 3 returned then sum to 10 - 3 = 7.
    static QString shippedSign() { return QStringLiteral("(CASE WHEN type_doc = 'П' THEN -1 ELSE 1 END)"); }
    // From a warehouse goods line to its contract (registration kind 1). An
    // empty additional number is kept as NULL or '' alike.
    static QString lineToContract()
    {
        // Expects scl_move and scl_nakl to be joined already. A contract has to match twice:
        // through the links of the line's organisation, and by the number registered for the
        // document. The joins are inner, so lines of documents without a registered contract drop
        // out.
        return QStringLiteral(" JOIN _partner ON n_user = scl_move.org_predm"
                              " JOIN crm_partner_links ON n_user = pl_n_user"
                              " JOIN crm_dogovor_links ON n_user = dl_pl_n_user"
                              " JOIN crm_dogovor_scldoc ON ds_createdate = scl_nakl.createdate AND ds_family = scl_nakl.family AND ds_type = 1"
                              " JOIN crm_dogovors ON dg_id = dl_dg_id AND ds_dg_number = dg_number AND COALESCE(ds_dg_dopnumber, '') = COALESCE(dg_dopnumber, '')");
    }
    // contractLabel is made of exactly these three columns. Grouping by them allows the label in
    // the select list; a column added to the label must be added here too.
    static QString contractKeys() { return QStringLiteral("dg_number, dg_dopnumber, dg_date"); }
};

// The totals of several currencies, and rows equal in the chosen figure,
// keep one order on every engine.
const QString kLastOrder = QStringLiteral(", Valuta");

QString directionOf(int index)
{
    // DESC applies to one sort term, so callers append the result to each column they want
    // reversed.
    return index == 1 ? QStringLiteral(" DESC") : QString();
}

} // namespace

// Composes up to three kinds of rows over the same source: contracts, organisations and the total.
// level_1 and level_2 exist for sorting and are hidden in the grid, as titlesOf does not list
// them.
QString TCrmReport::salesSql(TOtborParams &params) const
{
    const SalesParts p{m_db.dialect(), List(QStringLiteral("rValuta")) == 1, Box(QStringLiteral("cbNal"))};
    const QString R = p.lineSum(QStringLiteral("scl_move"));
    const QString C = p.lineCost();
    const QString sumR = QStringLiteral("COALESCE(SUM(%1), 0.0)").arg(R);
    const QString sumC = QStringLiteral("COALESCE(SUM(%1), 0.0)").arg(C);
    // Divisor for the percentages: a revenue of 0 becomes 1, which avoids a division by zero, and
    // the outer WHERE removes that row anyway.
    const QString divR = QStringLiteral("(CASE WHEN %1 = 0 THEN 1 ELSE %1 END)").arg(sumR);
    // Revenue 200 and cost 150 give Level_Cost 150 * 100 / 200 = 75, Marga 50 and RentabVal 50 *
    // 100 / 200 = 25. The order of the columns must be the same in all row kinds, because UNION
    // matches them by position.
    const QString measures = join({p.currencyOf(QStringLiteral("scl_move.cod_valut")) + QStringLiteral(" AS Valuta"),
                                   sumR + QStringLiteral(" AS Dohod"), sumC + QStringLiteral(" AS Cost"),
                                   QStringLiteral("%1 * 100 / %2 AS Level_Cost").arg(sumC, divR),
                                   QStringLiteral("%1 - %2 AS Marga").arg(sumR, sumC),
                                   QStringLiteral("(%1 - %2) * 100 / %3 AS RentabVal").arg(sumR, sumC, divR)});
    const TOtborTables declared = declaredTables(m_kind);
    // Run once for each row kind, so grouping 0 places the filter three times, each with its own
    // parameters.
    const auto source = [&] {
        const FilterPlace f = nextPlace(*m_vars, declared, params, m_db.dialect());
        return QStringLiteral(" FROM crm_dogovors, _partner, crm_partner_links, crm_dogovor_links, scl_move, crm_dogovor_scldoc, scl_nakl")
            + f.tables
            + QStringLiteral(" WHERE ")
            + f.where(QStringLiteral("dg_id = dl_dg_id AND pl_n_user = dl_pl_n_user AND n_user = pl_n_user AND org_predm = n_user"
                                     " AND scl_nakl.unicum_num = scl_move.unicum_num AND ds_createdate = createdate AND ds_family = family"
                                     " AND ds_dg_number = dg_number AND COALESCE(ds_dg_dopnumber, '') = COALESCE(dg_dopnumber, '') AND type_doc = 'Р' AND ds_type = 1"));
    };
    const QString cur = p.groupCurrency(QStringLiteral("scl_move.cod_valut"));
    // level_1 is 0 here and 1 for contracts, so the heading with "в том числе" stands above the
    // contracts of the same organisation.
    const auto orgRows = [&] {
        return QStringLiteral("SELECT %1 AS Dogovor, %2, name_user AS Organization, 0 AS level_1, 1 AS level_2")
                   .arg(m_db.dialect().concat({QStringLiteral("name_user"), QStringLiteral("', в том числе:'")}), measures)
            + source() + QStringLiteral(" GROUP BY ") + cur + QStringLiteral("name_user");
    };
    // The grouping is by contract, not by organisation, so the name has to go through MAX. A
    // contract linked to several organisations gives one row, listed under the greatest name.
    const auto contractRows = [&] {
        return QStringLiteral("SELECT %1 AS Dogovor, %2, MAX(name_user) AS Organization, 1 AS level_1, 1 AS level_2")
                   .arg(p.contractLabel(), measures)
            + source() + QStringLiteral(" GROUP BY ") + cur + SalesParts::contractKeys();
    };
    // level_2 is 2 here and 1 elsewhere, which keeps the total last. Without GROUP BY the select
    // returns a row even when nothing matched; COALESCE makes its sums 0, and the outer WHERE
    // drops it.
    const auto totalRow = [&] {
        QString s = QStringLiteral("SELECT 'Всего:' AS Dogovor, %1, NULL AS Organization, 0 AS level_1, 2 AS level_2").arg(measures) + source();
        if (p.currency)
            s += QStringLiteral(" GROUP BY scl_move.cod_valut");
        return s;
    };
    QStringList kinds;
    switch (List(QStringLiteral("rGroupBy"))) {
    case 0: kinds << contractRows() << orgRows(); break;
    case 1: kinds << orgRows(); break;
    default: kinds << contractRows(); break;
    }
    kinds << totalRow();
    const QString d = directionOf(List(QStringLiteral("rOrderDesc")));
    // The empty first entry keeps list position and array index equal; position 0 is handled
    // apart.
    static const char *const columns[] = {"", "Dohod", "Cost", "Level_Cost", "Marga", "RentabVal"};
    const int order = List(QStringLiteral("rOrderBy"));
    // The level columns never get the direction. Descending by name gives level_2, Organization
    // DESC, level_1, Dogovor DESC: organisations run backwards, yet each heading stays above its
    // contracts and the total stays at the bottom.
    const QString orderBy = order == 0 ? QStringLiteral(" ORDER BY level_2, Organization%1, level_1, Dogovor%1").arg(d)
                                       : QStringLiteral(" ORDER BY level_2, %1%2").arg(QLatin1String(columns[order]), d);
    // The wrapping select lets WHERE and ORDER BY use the aliases of the figures. A row with a 0
    // in one of the five figures is left out, for instance one where revenue equals cost and Marga
    // is 0.
    return QStringLiteral("SELECT Dogovor, Valuta, Dohod, Cost, Level_Cost, Marga, RentabVal, Organization, level_1, level_2 FROM (")
        + join(kinds, "\r\nUNION\r\n")
        + QStringLiteral(") t1 WHERE Dohod <> 0 AND Cost <> 0 AND Level_Cost <> 0 AND Marga <> 0 AND RentabVal <> 0") + orderBy
        + kLastOrder;
}

// Serves two reports that differ in their measures: GoodsPaid adds payments, MarkUps adds cost,
// markup and discount. Shipped, planned and, on request, billed lines are stacked into one base,
// and each requested row level sums that base again.
QString TCrmReport::goodsSql(TOtborParams &params) const
{
    const bool paid = m_kind == K::GoodsPaid;
    const mrl::db::Dialect &dialect = m_db.dialect();
    const SalesParts p{dialect, List(QStringLiteral("rValuta")) == 1, Box(QStringLiteral("cbNal"))};
    const bool bills = Box(QStringLiteral("cbZakaz"));
    const TOtborTables declared = declaredTables(m_kind);
    // Gives each source its own filter place. The row kinds call base() separately, so a grouping
    // by all three keys with bills places the filter 4 * 3 = 12 times.
    const auto place = [&] { return nextPlace(*m_vars, declared, params, dialect); };
    const QString R = p.lineSum(QStringLiteral("scl_move"));
    const QString label = p.contractLabel();
    const QString cur = p.groupCurrency(QStringLiteral("scl_move.cod_valut"));
    // Shipped goods per organisation, contract, goods and currency.
    const auto shipped = [&] {
        const FilterPlace f = place();
        // Returns take part just in the paid report, by sign here and by shippedDocs(paid) in the
        // join below. The two must go together, or returns would be added to the shipments.
        const QString sign = paid ? SalesParts::shippedSign() + QStringLiteral(" * ") : QString();
        QStringList cols{QStringLiteral("name_user AS Partner"), label + QStringLiteral(" AS Dogovor"),
                         p.currencyOf(QStringLiteral("scl_move.cod_valut")) + QStringLiteral(" AS Valuta"),
                         QStringLiteral("scl_move.name_predm AS ArticT"), QStringLiteral("name_artic AS NameT"),
                         QStringLiteral("COALESCE(SUM(%1scl_move.kolc_predm), 0.0) AS Sales_kolc").arg(sign),
                         QStringLiteral("COALESCE(SUM(%1%2), 0.0) AS Sales").arg(sign, R)};
        QString pay;
        if (paid) {
            cols << QStringLiteral("COALESCE(SUM(%1tp.Pay_kolc), 0.0) AS Pay_kolc").arg(sign)
                 << QStringLiteral("COALESCE(SUM(%1tp.Pay), 0.0) AS Pay").arg(sign);
            // Payments are summed per document and goods before the join. LEFT OUTER keeps shipped
            // goods without a payment, and COALESCE shows their payment as 0.
            pay = QStringLiteral(" LEFT OUTER JOIN (SELECT unicum_num, cod_valut, name_predm, COALESCE(SUM(kolc_predm), 0.0) AS Pay_kolc,"
                                 " COALESCE(SUM(%1), 0.0) AS Pay FROM scl_pmov GROUP BY unicum_num, cod_valut, name_predm) tp"
                                 " ON scl_move.unicum_num = tp.unicum_num AND tp.name_predm = scl_move.name_predm")
                      .arg(p.lineSum(QStringLiteral("scl_pmov")));
        } else {
            // Average markup of the lines that have one: 10, 20 and NULL give 30 / 2 = 15, because
            // COUNT skips NULL. With no markup at all the divisor is 1 and the result 0.
            cols << QStringLiteral("COALESCE(SUM(%1), 0.0) AS Cost").arg(p.lineCost())
                 << QStringLiteral("COALESCE(SUM(scl_move.nacenka), 0) / (CASE WHEN COUNT(scl_move.nacenka) = 0 THEN 1"
                                   " ELSE COUNT(scl_move.nacenka) END) AS Nacenka_R");
        }
        return QStringLiteral("SELECT ") + join(cols)
            + QStringLiteral(" FROM scl_move JOIN scl_artc ON scl_move.name_predm = cod_artic AND scl_move.id_sclad = scl_artc.id_sclad"
                             " JOIN scl_nakl ON scl_nakl.unicum_num = scl_move.unicum_num AND ")
            + p.shippedDocs(paid) + SalesParts::lineToContract() + pay + f.tables + QStringLiteral(" WHERE ") + f.where()
            + QStringLiteral(" GROUP BY name_user, ") + SalesParts::contractKeys() + QStringLiteral(", ") + cur
            + QStringLiteral("scl_move.name_predm, name_artic");
    };
    // Goods of the contracts' stages.
    const auto planned = [&] {
        const FilterPlace f = place();
        // Stage goods keep rouble and currency sums in separate columns; currencyOf and
        // groupCurrency below have to follow the same choice.
        const QString T = p.currency ? QStringLiteral("tv_sum_val") : QStringLiteral("tv_sum_rub");
        return QStringLiteral("SELECT name_user AS Partner, %1 AS Dogovor, %2 AS Valuta, pr_articul AS ArticT, pr_name AS NameT,"
                              " COALESCE(SUM(tv_kolvo), 0.0) AS Reserv_kolc, COALESCE(SUM(%3), 0.0) AS Reserv"
                              " FROM crm_tvr JOIN crm_product ON pr_id = tv_pr_id JOIN crm_stage ON st_id = tv_st_id"
                              " JOIN crm_dogovors ON dg_id = st_dg_id JOIN crm_dogovor_links ON dg_id = dl_dg_id"
                              " JOIN crm_partner_links ON pl_n_user = dl_pl_n_user JOIN _partner ON n_user = pl_n_user")
                   .arg(label, p.currencyOf(QStringLiteral("tv_codvalut")), T)
            + f.tables + QStringLiteral(" WHERE ") + f.where() + QStringLiteral(" GROUP BY name_user, ") + SalesParts::contractKeys()
            + QStringLiteral(", ") + p.groupCurrency(QStringLiteral("tv_codvalut")) + QStringLiteral("pr_articul, pr_name");
    };
    // The warehouse bills of the contracts.
    const auto billed = [&] {
        // Same columns as planned(), so the two can be stacked in base(). Documents of type 'С'
        // carry no sign, since returns are not among them.
        const FilterPlace f = place();
        return QStringLiteral("SELECT name_user AS Partner, %1 AS Dogovor, %2 AS Valuta, scl_move.name_predm AS ArticT, name_artic AS NameT,"
                              " COALESCE(SUM(scl_move.kolc_predm), 0.0) AS Reserv_kolc, COALESCE(SUM(%3), 0.0) AS Reserv"
                              " FROM scl_move JOIN scl_artc ON scl_move.name_predm = cod_artic AND scl_move.id_sclad = scl_artc.id_sclad"
                              " JOIN scl_nakl ON scl_nakl.unicum_num = scl_move.unicum_num AND type_doc = 'С'")
                   .arg(label, p.currencyOf(QStringLiteral("scl_move.cod_valut")), R)
            + SalesParts::lineToContract() + f.tables + QStringLiteral(" WHERE ") + f.where() + QStringLiteral(" GROUP BY name_user, ")
            + SalesParts::contractKeys() + QStringLiteral(", ") + cur + QStringLiteral("scl_move.name_predm, name_artic");
    };
    // Every line of either side under its keys; a goods row takes the
    // shipped name, or the ordered one where nothing was shipped.
    const QString shippedTail = paid ? QStringLiteral("Sales_kolc, Sales, Pay_kolc, Pay")
                                     : QStringLiteral("Sales_kolc, Sales, Cost, CASE WHEN Nacenka_R >= 0 THEN Nacenka_R ELSE 0.0 END AS N,"
                                                      " CASE WHEN Nacenka_R < 0 THEN Nacenka_R ELSE 0.0 END AS S");
    // Zeros for the shipped figures, so that ordered lines have as many columns as the shipped
    // ones: four for the paid report, five for markups. N and S split the average markup by sign:
    // 15 becomes N 15 and S 0, while -5 becomes N 0 and S -5.
    const QString orderedTail = paid ? QStringLiteral("0.0 AS Sales_kolc, 0.0 AS Sales, 0.0 AS Pay_kolc, 0.0 AS Pay")
                                     : QStringLiteral("0.0 AS Sales_kolc, 0.0 AS Sales, 0.0 AS Cost, 0.0 AS N, 0.0 AS S");
    const auto base = [&] {
        // The first select names the columns of the union; the later ones match by position.
        // Shipped lines put their goods name in NameS, ordered ones in NameO. UNION ALL is needed
        // because two equal lines are still two amounts, and a plain UNION would keep one.
        QString s = QStringLiteral("SELECT Partner, Dogovor, Valuta, ArticT, NameT AS NameS, NULL AS NameO, 0.0 AS Reserv_kolc, 0.0 AS Reserv, ")
            + shippedTail + QStringLiteral(" FROM (") + shipped() + QStringLiteral(") t1")
            + QStringLiteral(" UNION ALL SELECT Partner, Dogovor, Valuta, ArticT, NULL, NameT, Reserv_kolc, Reserv, ") + orderedTail
            + QStringLiteral(" FROM (") + planned() + QStringLiteral(") t3");
        // Billed quantities enter the same two columns as the planned goods and are added to them
        // as ordered.
        if (bills)
            s += QStringLiteral(" UNION ALL SELECT Partner, Dogovor, Valuta, ArticT, NULL, NameT, Reserv_kolc, Reserv, ") + orderedTail
                + QStringLiteral(" FROM (") + billed() + QStringLiteral(") t4");
        return QStringLiteral("(") + s + QStringLiteral(") u");
    };
    // Summed again at each row level, so a total comes from the lines and not from other rows of
    // the report. With Sales 200, N 10 and S 0, Sales_R is 200 * 90 / 100 = 180 and Take_Marga 200
    // * 10 / 100 = 20.
    const QString figures = paid
        ? QStringLiteral("SUM(Reserv_kolc) AS Reserv_kolc, SUM(Reserv) AS Reserv, SUM(Sales_kolc) AS Sales_kolc, SUM(Sales) AS Sales,"
                         " SUM(Pay_kolc) AS Pay_kolc, SUM(Pay) AS Pay")
        : QStringLiteral("SUM(Reserv_kolc) AS Reserv_kolc, SUM(Reserv) AS Reserv, SUM(Sales_kolc) AS Sales_kolc, SUM(Sales) AS Sales,"
                         " SUM(Cost) AS Cost, SUM(Sales) - SUM(Cost) AS Marga, SUM(N) AS Nacenka, SUM(S) AS Skidka,"
                         " SUM(Sales) * (100 - SUM(N) + SUM(S)) / 100 AS Sales_R, SUM(Sales) * SUM(N) / 100 AS Take_Marga,"
                         " SUM(Sales) * SUM(S) / 100 AS NotTake_Marga");
    // MAX skips NULL, so NameS wins when a shipped line exists and NameO is used otherwise. The
    // name is not a grouping key; otherwise goods spelled differently in the two sources would
    // split into two rows.
    const auto goodsRows = [&] {
        return QStringLiteral("SELECT Partner AS Partner_Name, Dogovor, Valuta, ArticT AS Tovar_Artic, COALESCE(MAX(NameS), MAX(NameO)) AS Tovar_Name, ")
            + figures + QStringLiteral(", 0 AS level_1 FROM ") + base() + QStringLiteral(" GROUP BY Partner, Valuta, ArticT, Dogovor");
    };
    // Empty strings stand in for the goods columns, as the selects of a UNION need equal column
    // lists.
    const auto contractRows = [&] {
        return QStringLiteral("SELECT Partner AS Partner_Name, Dogovor, Valuta, '' AS Tovar_Artic, '' AS Tovar_Name, ") + figures
            + QStringLiteral(", 0 AS level_1 FROM ") + base() + QStringLiteral(" GROUP BY Partner, Valuta, Dogovor");
    };
    const auto orgRows = [&] {
        return QStringLiteral("SELECT Partner AS Partner_Name, '' AS Dogovor, Valuta, '' AS Tovar_Artic, '' AS Tovar_Name, ") + figures
            + QStringLiteral(", 0 AS level_1 FROM ") + base() + QStringLiteral(" GROUP BY Valuta, Partner");
    };
    // level_1 is 1 here and 0 in the other selects, and the ORDER BY starts with it, so totals
    // come last. In currency mode there is a total for each currency.
    const auto totalRow = [&] {
        return QStringLiteral("SELECT 'Всего:' AS Partner_Name, '' AS Dogovor, Valuta, '' AS Tovar_Artic, '' AS Tovar_Name, ") + figures
            + QStringLiteral(", 1 AS level_1 FROM ") + base() + QStringLiteral(" GROUP BY Valuta");
    };
    // The groupings as bits: goods 1, contract 2, organisation 4.
    static const int kinds[] = {1, 2, 4, 3, 5, 6, 7};
    // Position 5, contract and organisation, gives 6: the tests below find bits 2 and 4 set and
    // bit 1 clear. The array needs an entry for each item of kGoodsGroupings.
    const int chosen = kinds[List(QStringLiteral("rGroupBy"))];
    QStringList parts;
    if (chosen & 1)
        parts << goodsRows();
    if (chosen & 2)
        parts << contractRows();
    if (chosen & 4)
        parts << orgRows();
    parts << totalRow();
    const QString d = directionOf(List(QStringLiteral("rOrderDesc")));
    const QStringList keys{QStringLiteral("Partner_Name"), QStringLiteral("Dogovor"), QStringLiteral("Valuta"),
                           QStringLiteral("Tovar_Artic"), QStringLiteral("Tovar_Name")};
    // Same order as the items of rOrderBy after "all columns", so position 3 sorts the paid report
    // by Pay and the markup report by Cost.
    const QStringList measures = paid ? QStringList{QStringLiteral("Reserv"), QStringLiteral("Sales"), QStringLiteral("Pay")}
                                      : QStringList{QStringLiteral("Reserv"), QStringLiteral("Sales"), QStringLiteral("Cost"),
                                                    QStringLiteral("Marga"), QStringLiteral("Nacenka"), QStringLiteral("Skidka"),
                                                    QStringLiteral("Sales_R"), QStringLiteral("Take_Marga"), QStringLiteral("NotTake_Marga")};
    const int order = List(QStringLiteral("rOrderBy"));
    QString orderBy;
    // Sorts by the keys and then the measures, each in the chosen direction. level_1 stays
    // ascending, so the total remains at the end when the rest is reversed.
    if (order == 0) {
        QStringList cols{QStringLiteral("level_1")};
        for (const QString &c : keys + measures)
            cols << c + d;
        orderBy = QStringLiteral(" ORDER BY ") + join(cols);
    } else if (order <= measures.size()) {
        orderBy = QStringLiteral(" ORDER BY level_1, ") + measures.at(order - 1) + d;
    }
    // No tie-breaker without an ORDER BY: it begins with a comma and would be a syntax error on
    // its own.
    if (!orderBy.isEmpty())
        orderBy += kLastOrder;
    const QString columns = paid ? QStringLiteral("Partner_Name, Dogovor, Valuta, Tovar_Artic, Tovar_Name, Reserv_kolc, Reserv, Sales_kolc,"
                                                  " Sales, Pay_kolc, Pay, level_1")
                                 : QStringLiteral("Partner_Name, Dogovor, Valuta, Tovar_Artic, Tovar_Name, Reserv_kolc, Reserv, Sales_kolc,"
                                                  " Sales, Cost, Marga, Nacenka, Skidka, Sales_R, Take_Marga, NotTake_Marga, level_1");
    // Rows without an ordered, shipped or, in the paid report, paid sum are left out. Quantities
    // are not looked at, so goods with a quantity but no sum disappear too.
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (") + join(parts, "\r\nUNION\r\n") + QStringLiteral(") tabl WHERE ")
        + (paid ? QStringLiteral("Reserv <> 0 OR Sales <> 0 OR Pay <> 0") : QStringLiteral("Reserv <> 0 OR Sales <> 0")) + orderBy;
}

// Sets planned goods and payments of the contracts against what the warehouse shipped and got
// paid. Each source fills its own figure columns and puts 0.0 in the rest, so summing over
// contract and currency brings them together in one row.
QString TCrmReport::planFactSql(TOtborParams &params) const
{
    const mrl::db::Dialect &dialect = m_db.dialect();
    const SalesParts p{dialect, List(QStringLiteral("rValuta")) == 1, Box(QStringLiteral("cbNal"))};
    const bool bills = Box(QStringLiteral("cbZakaz"));
    const bool sclad = Box(QStringLiteral("cbSclad"));
    const TOtborTables declared = declaredTables(m_kind);
    const auto place = [&] { return nextPlace(*m_vars, declared, params, dialect); };
    const QString label = p.contractLabel();
    const QString R = p.lineSum(QStringLiteral("scl_move"));
    // Opens the select list of each source; groupKeys has to group by what stands here, the name
    // and the three parts of the label.
    const QString keys = QStringLiteral("name_user AS Partner, %1 AS Dogovor, ").arg(label);
    const QString groupKeys = QStringLiteral(" GROUP BY name_user, ") + SalesParts::contractKeys();
    const QString contractChain = QStringLiteral(" JOIN crm_partner_links ON n_user = pl_n_user JOIN crm_dogovor_links ON n_user = dl_pl_n_user");
    // The warehouse lines of the contracts: shipped (with returns against them) or billed.
    const auto lines = [&](bool billsOnly) {
        // One lambda for two sources: lines(false) fills Sales_Sklad with returns taken off,
        // lines(true) fills Reserv_CRM with the bills.
        const FilterPlace f = place();
        const QString sum = billsOnly ? QStringLiteral("COALESCE(SUM(%1), 0.0)").arg(R)
                                      : QStringLiteral("COALESCE(SUM(%1 * %2), 0.0)").arg(SalesParts::shippedSign(), R);
        return QStringLiteral("SELECT ") + keys + p.currencyOf(QStringLiteral("scl_move.cod_valut"))
            + (billsOnly ? QStringLiteral(" AS Valuta, 0.0 AS Sales_Sklad, 0.0 AS Pay_Sklad, %1 AS Reserv_CRM, 0.0 AS Pay_CRM_fact, 0.0 AS Pay_CRM_plan")
                         : QStringLiteral(" AS Valuta, %1 AS Sales_Sklad, 0.0 AS Pay_Sklad, 0.0 AS Reserv_CRM, 0.0 AS Pay_CRM_fact, 0.0 AS Pay_CRM_plan"))
                  .arg(sum)
            + QStringLiteral(" FROM scl_move JOIN scl_artc ON scl_move.name_predm = cod_artic AND scl_move.id_sclad = scl_artc.id_sclad"
                             " JOIN scl_nakl ON scl_nakl.unicum_num = scl_move.unicum_num AND ")
            + (billsOnly ? QStringLiteral("type_doc = 'С'") : p.shippedDocs(true)) + SalesParts::lineToContract() + f.tables
            + QStringLiteral(" WHERE ") + f.where() + groupKeys + p.extraGroup(QStringLiteral("scl_move.cod_valut"));
    };
    // The warehouse payments registered for the contracts (kind 3).
    const auto payments = [&] {
        // Figures without aliases, matched by position to lines(false): the second of the five is
        // Pay_Sklad. A column moved there must be moved here and in the stage sources.
        const FilterPlace f = place();
        return QStringLiteral("SELECT ") + keys + p.currencyOf(QStringLiteral("scl_plat.cod_valut"))
            + QStringLiteral(" AS Valuta, 0.0, COALESCE(SUM(%1), 0.0), 0.0, 0.0, 0.0").arg(p.paymentSum())
            + QStringLiteral(" FROM scl_plat JOIN _partner ON n_user = scl_plat.org_predm") + contractChain
            + QStringLiteral(" JOIN crm_dogovor_scldoc ON ds_createdate = scl_plat.createdate AND ds_family = scl_plat.family AND ds_type = 3"
                             " JOIN crm_dogovors ON dg_id = dl_dg_id AND ds_dg_number = dg_number AND COALESCE(ds_dg_dopnumber, '') = COALESCE(dg_dopnumber, '')")
            + f.tables + QStringLiteral(" WHERE ") + f.where() + groupKeys + p.extraGroup(QStringLiteral("scl_plat.cod_valut"));
    };
    // Stage goods and stage payments are read by separate selects. Joined in one, a stage with 2
    // goods and 3 payments would give 6 rows and count each amount several times.
    const QString toStages = QStringLiteral(" FROM _partner") + contractChain
        + QStringLiteral(" JOIN crm_dogovors ON dg_id = dl_dg_id JOIN crm_stage ON dg_id = st_dg_id");
    // The goods the stages plan, each sum under its own currency.
    const auto stageGoods = [&] {
        // Fills the third figure, Reserv_CRM.
        const FilterPlace f = place();
        return QStringLiteral("SELECT ") + keys + p.currencyOf(QStringLiteral("tv_codvalut"))
            + QStringLiteral(" AS Valuta, 0.0, 0.0, COALESCE(SUM(%1), 0.0), 0.0, 0.0").arg(p.currency ? QStringLiteral("tv_sum_val") : QStringLiteral("tv_sum_rub"))
            + toStages + QStringLiteral(" JOIN crm_tvr ON tv_st_id = st_id") + f.tables + QStringLiteral(" WHERE ") + f.where() + groupKeys
            + p.extraGroup(QStringLiteral("tv_codvalut"));
    };
    // The stage payments, made (OP_ISOPL) and planned.
    const auto stagePayments = [&] {
        // Fills the fourth figure with payments made and the fifth with those still planned. A
        // payment whose op_isopl is NULL meets neither CASE and counts in neither.
        const FilterPlace f = place();
        const QString sum = p.currency ? QStringLiteral("op_sum_valut") : QStringLiteral("op_sum_rub");
        return QStringLiteral("SELECT ") + keys + p.currencyOf(QStringLiteral("op_codvalut"))
            + QStringLiteral(" AS Valuta, 0.0, 0.0, 0.0, COALESCE(SUM(CASE WHEN op_isopl = %2 THEN %1 ELSE 0.0 END), 0.0),"
                             " COALESCE(SUM(CASE WHEN op_isopl = %3 THEN %1 ELSE 0.0 END), 0.0)")
                  .arg(sum, dialect.boolLiteral(true), dialect.boolLiteral(false))
            + toStages + QStringLiteral(" JOIN crm_oplata ON op_st_id = st_id") + f.tables + QStringLiteral(" WHERE ") + f.where() + groupKeys
            + p.extraGroup(QStringLiteral("op_codvalut"));
    };
    const auto base = [&] {
        // lines(false) must stay first, because the first select of the union gives the column
        // names that the outer SUMs use.
        QStringList parts{lines(false), payments(), stageGoods(), stagePayments()};
        if (bills)
            parts << lines(true);
        // HAVING removes contracts whose five sums are all 0, so they produce no empty rows at any
        // level.
        return QStringLiteral("(SELECT Partner, Valuta, Dogovor, SUM(Sales_Sklad) AS Sales_Sklad, SUM(Pay_Sklad) AS Pay_Sklad,"
                              " SUM(Reserv_CRM) AS Reserv_CRM, SUM(Pay_CRM_fact) AS Pay_CRM_fact, SUM(Pay_CRM_plan) AS Pay_CRM_plan FROM (")
            + join(parts, " UNION ALL ")
            + QStringLiteral(") x GROUP BY Partner, Valuta, Dogovor HAVING SUM(Sales_Sklad) <> 0 OR SUM(Pay_Sklad) <> 0 OR SUM(Reserv_CRM) <> 0"
                             " OR SUM(Pay_CRM_fact) <> 0 OR SUM(Pay_CRM_plan) <> 0) b");
    };
    // Warehouse payments count towards the overall payment just when cbSclad is ticked; their own
    // column is shown either way.
    const QString itog = sclad ? QStringLiteral("(SUM(Pay_Sklad) + SUM(Pay_CRM_fact))") : QStringLiteral("SUM(Pay_CRM_fact)");
    // Ordered 400, shipped 200, paid 100 in the warehouse and 50 in the stages: Level_Sales is 200
    // * 100 / 400 = 50. With cbSclad the overall payment is 150 and Level_Pay 75, without it 50
    // and 25. A divisor of 0 is replaced by 1.
    const QString figures =
        QStringLiteral("SUM(Reserv_CRM) AS Reserv, SUM(Sales_Sklad) AS Sales,"
                       " SUM(Sales_Sklad) * 100 / (CASE WHEN SUM(Reserv_CRM) = 0 THEN 1 ELSE SUM(Reserv_CRM) END) AS Level_Sales,"
                       " SUM(Pay_Sklad) AS Pay_Sklad, SUM(Pay_CRM_plan) AS Pay_CRM_plan, SUM(Pay_CRM_fact) AS Pay_CRM_fact, %1 AS Pay_Itog_fact,"
                       " %1 * 100 / (CASE WHEN SUM(Sales_Sklad) = 0 THEN 1 ELSE SUM(Sales_Sklad) END) AS Level_Pay")
            .arg(itog);
    const auto orgRows = [&] {
        return QStringLiteral("SELECT Partner AS Partner_Name, '' AS Dogovor, Valuta, ") + figures + QStringLiteral(", 0 AS level_1 FROM ")
            + base() + QStringLiteral(" GROUP BY Partner, Valuta");
    };
    const auto contractRows = [&] {
        return QStringLiteral("SELECT Partner AS Partner_Name, Dogovor, Valuta, ") + figures + QStringLiteral(", 0 AS level_1 FROM ")
            + base() + QStringLiteral(" GROUP BY Partner, Dogovor, Valuta");
    };
    const auto totalRow = [&] {
        return QStringLiteral("SELECT 'Всего:' AS Partner_Name, '' AS Dogovor, Valuta, ") + figures + QStringLiteral(", 1 AS level_1 FROM ")
            + base() + QStringLiteral(" GROUP BY Valuta");
    };
    QStringList kinds;
    // The order of the selects does not matter for the display; the ORDER BY below places the
    // rows.
    switch (List(QStringLiteral("rGroupBy"))) {
    case 0: kinds << orgRows() << contractRows(); break;
    case 1: kinds << orgRows(); break;
    default: kinds << contractRows(); break;
    }
    kinds << totalRow();
    const QString d = directionOf(List(QStringLiteral("rOrderDesc")));
    // Position 0 is a placeholder; positions 1 to 8 follow the constructor's ordering list.
    static const char *const columns[] = {"",          "Reserv",       "Sales",        "Level_Sales",  "Pay_Sklad",
                                          "Pay_CRM_plan", "Pay_CRM_fact", "Pay_Itog_fact", "Level_Pay"};
    const int order = List(QStringLiteral("rOrderBy"));
    QString orderBy;
    // Name and contract come first. An organisation's own row has an empty Dogovor, so in
    // ascending order it stands above its contracts.
    if (order == 0) {
        QStringList cols{QStringLiteral("level_1")};
        for (const char *c : {"Partner_Name", "Dogovor", "Valuta", "Reserv", "Sales", "Level_Sales", "Pay_Sklad", "Pay_CRM_plan",
                              "Pay_CRM_fact", "Pay_Itog_fact", "Level_Pay"})
            cols << QLatin1String(c) + d;
        orderBy = QStringLiteral(" ORDER BY ") + join(cols);
    } else {
        orderBy = QStringLiteral(" ORDER BY level_1, ") + QLatin1String(columns[order]) + d;
    }
    orderBy += kLastOrder;
    return QStringLiteral("SELECT Partner_Name, Dogovor, Valuta, Reserv, Sales, Level_Sales, Pay_Sklad, Pay_CRM_plan, Pay_CRM_fact,"
                          " Pay_Itog_fact, Level_Pay, level_1 FROM (")
        + join(kinds, "\r\nUNION\r\n") + QStringLiteral(") t") + orderBy;
}

// Lists contacts with heading rows for managers and organisations. RECTYPE tells the rows apart,
// M, O or C, and the window's style hook reads it. Manager, Organization and Contact serve the
// sorting and are not shown.
QString TCrmReport::managersSql(TOtborParams &params) const
{
    const mrl::db::Dialect &d = m_db.dialect();
    const int grouping = List(QStringLiteral("rGroupBy"));
    const int type = List(QStringLiteral("rTypeCont"));
    // Name and position joined by a dash, or the name alone. The CASE keeps a missing position
    // from leaving a dangling dash or a NULL label.
    const QString M = d.concat({QStringLiteral("us_name"), QStringLiteral("CASE WHEN us_position IS NULL THEN '' ELSE %1 END")
                                                              .arg(d.concat({QStringLiteral("' - '"), QStringLiteral("us_position")}))});
    const TOtborTables declared = declaredTables(m_kind);
    const auto source = [&] {
        const FilterPlace f = nextPlace(*m_vars, declared, params, d);
        // Types 1 and 2 pick contacts outside and inside the history. Type 0 adds no condition, so
        // where() alone is used.
        const QString own = type == 1   ? QStringLiteral("CN_HISTORY = %1").arg(d.boolLiteral(false))
                            : type == 2 ? QStringLiteral("CN_HISTORY = %1").arg(d.boolLiteral(true))
                                        : QString();
        QString where = f.where();
        if (!own.isEmpty())
            where = own + QStringLiteral(" AND ") + where;
        return QStringLiteral(" FROM crm_users JOIN crm_managers ON us_id = mn_us_id JOIN crm_partner_links ON pl_n_user = mn_pl_n_user"
                              " JOIN _partner ON n_user = pl_n_user LEFT OUTER JOIN crm_contacts ON pl_n_user = cn_pl_n_user"
                              " LEFT OUTER JOIN CRM_STAGE ON ST_ID = CN_ST_ID LEFT OUTER JOIN CRM_DOGOVORS ON DG_ID = ST_DG_ID"
                              " JOIN crm_contact_users ON cu_cn_id = cn_id AND cu_us_id = us_id")
            + f.tables + QStringLiteral(" WHERE ") + where;
    };
    // Fills the ten contact columns of the heading rows, in the order contactRows lists them.
    // ST_NUMBER is a typed NULL, because an empty string would clash with the integer column in
    // the UNION.
    const QString blanks = QStringLiteral("'' AS Planir, '' AS DataKon, '' AS Purpose, '' AS Descr, '' AS Result, '' AS Note,"
                                          " '' AS Marks, '' AS Inisiator, '' AS Prioret, CAST(NULL AS INTEGER) AS ST_NUMBER");
    // The same for cn_date: the cast gives the NULL the column type of the dialect, so the selects
    // of the UNION agree.
    const QString nullDate = QStringLiteral("CAST(NULL AS %1)").arg(d.columnType(QStringLiteral("datetime")));
    const auto managerRows = [&] {
        return QStringLiteral("SELECT %1 AS Main, %2, 'M' AS RECTYPE, %1 AS Manager, '' AS Organization, '' AS Contact, %3 AS cn_date")
                   .arg(M, blanks, nullDate)
            + source() + QStringLiteral(" GROUP BY us_name, us_position");
    };
    // With grouping 1 there is one heading per organisation and no manager. With grouping 2 the
    // select has no GROUP BY and yields a heading for each contact; the plain UNION at the end
    // merges the equal ones, so UNION ALL would repeat the headings.
    const auto orgRows = [&] {
        return QStringLiteral("SELECT name_user AS Main, %1, 'O' AS RECTYPE, %2 AS Manager, name_user AS Organization, '' AS Contact,"
                              " %3 AS cn_date")
                   .arg(blanks, grouping == 1 ? QStringLiteral("''") : M, nullDate)
            + source() + (grouping == 1 ? QStringLiteral(" GROUP BY name_user") : QString());
    };
    // cn_date goes along beside its text form because the text would sort by day: "02.01.2026"
    // comes before "10.12.2025". Contact is a blank here and empty in the headings, which gives
    // the ORDER BY a mark to tell them apart. A '+' in Planir means the contact is not in the
    // history.
    const auto contactRows = [&] {
        return QStringLiteral("SELECT COALESCE(cn_cv_value, '') AS Main, CASE WHEN cn_history = %1 THEN '+' ELSE '' END AS Planir,"
                              " %2 AS DataKon, COALESCE(cn_purpose, '') AS Purpose, COALESCE(cn_descr, '') AS Descr,"
                              " COALESCE(cn_result, '') AS Result, COALESCE(cn_note, '') AS Note, COALESCE(cn_special_marks, '') AS Marks,"
                              " COALESCE(cn_in_value, '') AS Inisiator, COALESCE(cn_pr_value, '') AS Prioret, ST_NUMBER, 'C' AS RECTYPE,"
                              " %3 AS Manager, name_user AS Organization, ' ' AS Contact, cn_date")
                   .arg(d.boolLiteral(false), d.dateTextDmy(QStringLiteral("cn_date")), M)
            + source();
    };
    QStringList kinds;
    // Grouping 0 adds manager headings, 1 organisation headings and 2 both; the contacts
    // themselves are always present.
    if (grouping != 1)
        kinds << managerRows();
    if (grouping != 0)
        kinds << orgRows();
    kinds << contactRows();
    const QString dir = directionOf(List(QStringLiteral("rOrderDesc")));
    // Indexed by the grouping, so the sort keys match the headings added above. The direction
    // appended next applies to the last key alone, as DESC covers one term.
    static const char *const heads[] = {" ORDER BY Manager, Contact", " ORDER BY Organization, Contact",
                                        " ORDER BY Manager, Organization, Contact"};
    QString orderBy = QLatin1String(heads[grouping]) + dir;
    const int order = List(QStringLiteral("rOrderBy"));
    // Positions follow the constructor's ordering list, not the order of the grid's columns: 3 is
    // cn_date, 4 Prioret, 10 Result.
    static const char *const columns[] = {"",      "Main",  "Planir", "cn_date", "Prioret", "Inisiator",
                                          "Purpose", "Descr", "Note",   "Marks",   "Result"};
    if (order == 0) {
        for (const char *c : {"Planir", "cn_date", "Prioret", "Inisiator", "Purpose", "Descr", "Result", "Note", "Marks"})
            orderBy += QStringLiteral(", ") + QLatin1String(c) + dir;
    } else {
        orderBy += QStringLiteral(", ") + QLatin1String(columns[order]) + dir;
    }
    // Rows the chosen order leaves equal keep one order on every engine.
    orderBy += QStringLiteral(", Main, Manager, Organization");
    return QStringLiteral("SELECT Main, Planir, DataKon, Purpose, Descr, Result, Note, Marks, Inisiator, Prioret, ST_NUMBER, RECTYPE,"
                          " Manager, Organization, Contact, cn_date FROM (")
        + join(kinds, "\r\nUNION\r\n") + QStringLiteral(") t") + orderBy;
}

// Counts finished contacts over three keys with subtotals. The chosen order of the keys decides
// which key is the outer level, and the rollup delivers the members, two levels of subtotals and
// the grand total from a single source.
QString TCrmReport::countsSql(TOtborParams &params) const
{
    const mrl::db::Dialect &d = m_db.dialect();
    // Row g is the key order of list item g. The names are the aliases of the source select below
    // and have to stay equal to them.
    static const char *const levels[6][3] = {{"EMP", "ORG", "KIND"}, {"EMP", "KIND", "ORG"}, {"ORG", "EMP", "KIND"},
                                             {"ORG", "KIND", "EMP"}, {"KIND", "EMP", "ORG"}, {"KIND", "ORG", "EMP"}};
    const int g = List(QStringLiteral("rGroupBy"));
    QStringList keys;
    for (const char *level : levels[g])
        keys << QLatin1String(level);
    // The source stands once in the text, so a single filter place is enough here, unlike in the
    // other builders.
    const FilterPlace f = nextPlace(*m_vars, declaredTables(m_kind), params, d);
    // Only contacts done count, each under the employee who made it.
    const QString source =
        QStringLiteral("SELECT CRM_USERS.US_NAME AS EMP, _PARTNER.NAME_USER AS ORG, CRM_CONTACTS.CN_CV_VALUE AS KIND FROM CRM_CONTACTS"
                       " JOIN CRM_USERS ON (CRM_USERS.US_ID = CRM_CONTACTS.CN_CREATE_US_ID AND CRM_CONTACTS.CN_HISTORY = %1)"
                       " JOIN _PARTNER ON (_PARTNER.N_USER = CRM_CONTACTS.CN_PL_N_USER)")
            .arg(d.boolLiteral(true))
        + f.tables + QStringLiteral(" WHERE ") + f.where();
    // Shows the deepest key a row has, indented further at each level, so one column reads as a
    // tree. With K1 and K2 filled and K3 NULL the second branch fails, the third applies and K2 is
    // shown. The branches are tried in order, so a NULL K1 wins over the rest.
    const QString label = QStringLiteral("CASE WHEN K1 IS NULL THEN 'Всего ' WHEN K2 IS NULL AND K3 IS NULL THEN %1"
                                         " WHEN K2 IS NOT NULL AND K3 IS NULL THEN %2 WHEN K3 IS NOT NULL THEN %3 END")
                              .arg(d.concat({QStringLiteral("'    '"), QStringLiteral("K1")}),
                                   d.concat({QStringLiteral("'          '"), QStringLiteral("K2")}),
                                   d.concat({QStringLiteral("'                  '"), QStringLiteral("K3")}));
    // Each key ranked before its value: 0 where the row sums over it, 1 where
    // it has no value, 2 where it has one. So every subtotal precedes its
    // members and the grand total comes first, wherever an engine puts NULL.
    QStringList order;
    // ROLLED is compared as the number of keys summed over: 0 for a member, 3 for the grand total.
    // A subtotal of K1 has 2, so the ranks are 2 (as 2 > 2 fails and K1 has a value), 0 (2 > 1)
    // and 0 (2 > 0). It therefore sorts before rows of the same K1 whose second rank is 1 or 2.
    for (int k = 1; k <= 3; ++k)
        order << QStringLiteral("CASE WHEN ROLLED > %1 THEN 0 WHEN K%2 IS NULL THEN 1 ELSE 2 END, K%2").arg(3 - k).arg(k);
    // ROLLED and the keys stay inside the subquery and serve the label and the sorting; the result
    // has just the two fields that the window's titles know.
    return QStringLiteral("SELECT ") + d.substring(label, QStringLiteral("1"), QStringLiteral("62")) + QStringLiteral(" AS NameS, NKont FROM (")
        + d.groupByRollup(source, keys, {QStringLiteral("COUNT(1) AS NKont")}, QStringLiteral("ROLLED")) + QStringLiteral(") r ORDER BY ")
        + order.join(QStringLiteral(", "));
}

} // namespace crm
