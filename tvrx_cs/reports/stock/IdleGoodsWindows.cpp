/*
 * Runs two stock reports on the base report form, with the SQL built outside and put into the
 * form's query just before it opens. Both windows set the title in set_param, bind a statement
 * made from the session's document filter in DoQueryBeforeOpen, and set up the displayed fields in
 * DoQueryAfterOpen. The slow-moving report shows the rows as the query gave them; the poultry farm
 * report reads them into memory, adds group totals and writes the result back into the same data
 * set. The show functions go through the main window, so they return null when there is none.
 */
#include "tvrx_cs/reports/stock/IdleGoodsWindows.h"

#include "tvrx_cs/core/model/FieldSetup.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/reports/model/IdleGoods.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "clientui/WindowFactory.h"
#include "platform/data/DataProvider.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace tvrx {

namespace {

// The old parameters go before the new text is set, because the statement is rebuilt for each
// opening and its parameters come as a set with it.
void idleGoodsBind(mrl::data::SqlDataSet &query, const TReportSql &sql)
{
    query.clearParams();
    query.setSql(sql.sql);
    for (auto it = sql.params.cbegin(); it != sql.params.cend(); ++it)
        query.setParam(it.key(), it.value());
}

// ShowChildForm gets the class name without its namespace: "tvrx::TNexodaRpt" split at ':' ends in
// "TNexodaRpt". The result is null without a main window or when the child is of another class.
template<class T>
T *idleGoodsShow()
{
    TForm512 *main = MainForm();
    if (!main)
        return nullptr;
    auto *w = qobject_cast<T *>(main->ShowChildForm(QString::fromLatin1(T::staticMetaObject.className()).section(u':', -1)));
    if (w)
        w->QRefresh();
    return w;
}

} // namespace

// Init is called from this constructor's body because virtual calls made from the base constructor
// would not reach the overrides below.
TNexodaRpt::TNexodaRpt(QWidget *parent) : TRptFrm(parent)
{
    Init();
}

void TNexodaRpt::set_param()
{
    FTitle = QStringLiteral("Неходовые товары");
    TRptFrm::set_param();
    // The search has no use here; a toolbar hides its widgets by their actions.
    const QSet<QWidget *> search{Tb_find, Label1, Edit1(), SpeedButton1};
    for (QToolBar *bar : findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (search.contains(bar->widgetForAction(a)))
                a->setVisible(false);
}

void TNexodaRpt::DoQueryBeforeOpen(mrl::data::SqlDataSet &query)
{
    TRptFrm::DoQueryBeforeOpen(query);
    // The base has run first, so this statement is the one left in the query. The sort is part of
    // the SQL: the order field goes in with a flag that is true when FOrderDescText is not empty.
    idleGoodsBind(query, BuildSlowMovingSql(SessionDocFilterInputs(query.database()), {OrderField(), !FOrderDescText.isEmpty()}));
}

void TNexodaRpt::DoQueryAfterOpen(mrl::data::SqlDataSet &query)
{
    QList<TFldInfo> infos;
    for (const TReportColumn &c : SlowMovingColumns())
        infos << TFldInfo{QString::fromUtf8(c.label), QLatin1String(c.field), c.width};
    ShowOnlyFields(query, infos);
    SetBooleanDisplayValues(query);
    TRptFrm::DoQueryAfterOpen(query);
}

TPTIZ_Rpt::TPTIZ_Rpt(QWidget *parent) : TRptFrm(parent)
{
    Init();
}

void TPTIZ_Rpt::set_param()
{
    FTitle = QStringLiteral("Птицефабрика, господа");
    TRptFrm::set_param();
}

void TPTIZ_Rpt::DoQueryBeforeOpen(mrl::data::SqlDataSet &query)
{
    TRptFrm::DoQueryBeforeOpen(query);
    const TReportSql sql = BuildPoultryFarmSql(SessionDocFilterInputs(query.database()));
    // The statement goes to the main window's debug log when there is one; the report itself does
    // not depend on it.
    if (TForm512 *main = MainForm())
        main->LogDebug(sql.sql);
    idleGoodsBind(query, sql);
}

void TPTIZ_Rpt::DoQueryAfterOpen(mrl::data::SqlDataSet &query)
{
    // The rows with their totals replace what the statement gave; the
    // data set keeps them, nothing goes to the database.
    QList<TPoultryRow> rows;
    for (query.first(); !query.eof(); query.next()) {
        const auto num = [&](const char *name) { return query.fieldByName(QLatin1String(name)).value().toDouble(); };
        rows << MakePoultryRow(query.fieldByName(QStringLiteral("ID_SCLAD")).value(),
                               query.fieldByName(QStringLiteral("COD_ARTIC")).value().toString(),
                               query.fieldByName(QStringLiteral("NGROUP_TVR")).value().toString(),
                               query.fieldByName(QStringLiteral("NGROUP_TV2")).value().toString(), num("EDN_V_UPAK"),
                               num("UCHET_CENA"), num("N_KOLC"), num("P_KOLC"), num("R_KOLC"), num("V_KOLC"));
    }
    AddPoultryGroupTotals(rows);
    // The strategy and the lifted read-only flag must be in place before the first deletion, and
    // the flag is set again once the rows are in.
    query.setPostStrategy(std::make_shared<mrl::data::PostHooks>());
    query.setReadOnly(false);
    while (!query.isEmpty()) {
        query.first();
        query.deleteRecord();
    }
    // The column list drives the writing, so a field named in PoultryColumns must also exist in
    // the statement's result.
    for (const TPoultryRow &r : rows) {
        query.append();
        for (const TPoultryColumn &c : PoultryColumns())
            query.fieldByName(QLatin1String(c.field)).setValue(PoultryValue(r, QLatin1String(c.field)));
        query.post();
    }
    query.setReadOnly(true);
    query.first();

    QStringList qty, money;
    QList<TFldInfo> infos;
    for (const TPoultryColumn &c : PoultryColumns()) {
        infos << TFldInfo{QString::fromUtf8(c.label), QLatin1String(c.field), c.width};
        // An underscore in the field name selects a column for number formatting, and its money
        // flag then picks the rouble or the quantity tag. A name without one gets neither. The
        // tags must be set before SetFloatDisplayFormats, which works from them.
        if (QByteArray(c.field).contains('_'))
            (c.money ? money : qty) << QLatin1String(c.field);
    }
    SetFieldsTag(query, int(mrl::data::FieldTag::Quantity), qty);
    SetFieldsTag(query, int(mrl::data::FieldTag::RoubleSum), money);
    ApplyFieldInfos(query, infos);
    SetFloatDisplayFormats(query);
    TRptFrm::DoQueryAfterOpen(query);
    // The count is taken from the list after the totals step, not from the query's own result.
    setStatus(QStringLiteral("Количество записей- %1").arg(rows.size()));
    query.first();
}

TNexodaRpt *ShowSlowMovingReport()
{
    return idleGoodsShow<TNexodaRpt>();
}

TPTIZ_Rpt *ShowPoultryFarmReport()
{
    return idleGoodsShow<TPTIZ_Rpt>();
}

void RegisterIdleGoodsWindows()
{
    RegisterChildClass(TNexodaRpt::staticMetaObject, [] { return new TNexodaRpt; });
    RegisterChildClass(TPTIZ_Rpt::staticMetaObject, [] { return new TPTIZ_Rpt; });
    RegisterMenuOperation(QStringLiteral("ShowSlowMovingReport"), [](const TMenuCall &) {
        ShowSlowMovingReport();
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("ShowPoultryFarmReport"), [](const TMenuCall &) {
        ShowPoultryFarmReport();
        return QVariant();
    });
}

} // namespace tvrx
