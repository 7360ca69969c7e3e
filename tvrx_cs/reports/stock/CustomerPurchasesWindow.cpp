/*
 * Shows customers' purchases as a filtered report. The base window supplies the filter and the
 * table, while this class gives it the column layout and the rows. The build button starts
 * BuildReport, and the rows come from LoadCustomerPurchases, which receives only the warehouses
 * and the period.
 */
#include "tvrx_cs/reports/stock/CustomerPurchasesWindow.h"

#include "tvrx_cs/reports/model/CustomerPurchases.h"

#include "client/DBPool.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/db/Database.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tvrx {

TRepBuyCountForm::TRepBuyCountForm(QWidget *parent) : TFilteredReportWindow(QString(), parent)
{
    setWindowTitle(QStringLiteral("Отчет по покупкам"));
    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("BuildBtn"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    // Position 0 puts the button ahead of whatever the panel already holds.
    panel()->insertWidget(0, build);
}

TRepBuyCountForm::~TRepBuyCountForm() = default;

QList<TFilteredReportWindow::Column> TRepBuyCountForm::columns() const
{
    using mrl::data::FieldType;
    // Columns take their field names by position, so the list must hold at least twelve names, and
    // a change in its order would put captions over the wrong data.
    const QStringList f = CustomerPurchasesFields();
    return {
        {{f[0], FieldType::String, 20}, QStringLiteral("Орг. кратко"), 0, true},
        {{f[1], FieldType::String, 100}, QStringLiteral("Организация"), 0, true, 36},
        {{f[2], FieldType::Date}, QStringLiteral("Дата первой пок. в тек. году"), 0, true},
        {{f[3], FieldType::Float}, QStringLiteral("Сумма первой пок."), 11, true},
        {{f[4], FieldType::Integer}, QStringLiteral("Кол. пок. в тек. году"), 0, true},
        {{f[5], FieldType::Float}, QStringLiteral("Сумма всех пок. за тек. год"), 11, true},
        {{f[6], FieldType::String, 30}, QStringLiteral("Вид деят."), 0, true},
        {{f[7], FieldType::String, 30}, QStringLiteral("Тип конт."), 0, true},
        {{f[8], FieldType::Date}, QStringLiteral("Дата созд. орг. начиная с 2007"), 0, true},
        {{f[9], FieldType::String, 30}, QStringLiteral("Ист. инф."), 0, true},
        {{f[10], FieldType::String, 30}, QStringLiteral("Продавец"), 0, true},
        {{f[11], FieldType::String, 20}, QStringLiteral("Кол. пок. пред. года"), 0, true},
    };
}

QList<QVariantList> TRepBuyCountForm::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    // Kept for the whole method, as the warehouses and dates below are read through it.
    const TReportFilterSession session(db);
    TCustomerPurchasesInputs in;
    in.allWarehouses = session.inputs.allWarehouses;
    in.warehouseIds = session.inputs.warehouseIds;
    // Tells the loader whether the period counts; the two dates are passed along either way.
    in.dated = ReportDateFilterSet();
    in.from = session.inputs.values->DateFrom;
    in.to = session.inputs.values->DateTo;
    return LoadCustomerPurchases(db, in);
}

void RegisterCustomerPurchasesWindow()
{
    RegisterChildClass(TRepBuyCountForm::staticMetaObject, [] { return new TRepBuyCountForm; });
}

} // namespace tvrx
