#include "tvrx_cs/reports/sales/ClientRatingWindow.h"

#include "tvrx_cs/reports/model/ClientRating.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/OwnFirm.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace tvrx {

namespace {

const QString kRatingSection = QStringLiteral("VTROTCHET");

QButtonGroup *ratingChoice(QWidget *owner, const QString &name, const QString &title, const QStringList &items,
                           QHBoxLayout *into)
{
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(name);
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    into->addWidget(box);
    return group;
}

} // namespace

TVTROTCHET::TVTROTCHET(QWidget *parent) : TFilteredReportWindow(QStringLiteral("VTROTCHETREITING"), parent)
{
    setWindowTitle(QStringLiteral("Сравнительный анализ закупок по клиентам"));
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 0);
    m_money = ratingChoice(this, QStringLiteral("RadioGroup1"), QStringLiteral("Отчет в"),
                           {QStringLiteral("рублях"), QStringLiteral("валюте")}, topLayout);
    m_basis = ratingChoice(this, QStringLiteral("RadioGroupopl"), QStringLiteral("По суммам "),
                           {QStringLiteral("оплаты"), QStringLiteral("отгрузки"), QStringLiteral("дооплат")}, topLayout);
    topLayout->addWidget(new QLabel(QStringLiteral("Коэффициент пересчета в валюту текущего года (пред.год/коэфф.)"), top));
    m_coefficient = new QLineEdit(top);
    m_coefficient->setObjectName(QStringLiteral("MaskEdit1"));
    topLayout->addWidget(m_coefficient);
    topLayout->addStretch(1);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->addTab(QStringLiteral("Рейтинг клиентов по обороту"));
    if (auto *body = qobject_cast<QBoxLayout *>(widget()->layout())) {
        body->insertWidget(0, top);
        body->insertWidget(1, m_tabs);
    }
    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("OKBtn"));
    connect(build, &QPushButton::clicked, this, [this] { UpdateCaption(); });
    panel()->insertWidget(0, build);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kRatingSection);
    m_money->button(cfg.ReadBool(QStringLiteral("ROUBLVALUT"), true) ? 0 : 1)->setChecked(true);
    m_basis->button(cfg.ReadBool(QStringLiteral("opl_otgr"), true) ? 0 : 1)->setChecked(true);
    m_coefficient->setText(cfg.ReadString(QStringLiteral("MaskEdit1"), QStringLiteral("0.0")));
    connect(m_money, &QButtonGroup::idClicked, this, [this] { UpdateCaption(); });
    connect(m_basis, &QButtonGroup::idClicked, this, [this] { UpdateCaption(); });

    // The closing rows of the turnover in bold.
    grid()->setItemDelegate(new TReportRowDelegate(
        table(),
        [this](QStyleOptionViewItem &opt, const QModelIndex &, int row) {
            if (table().rowView(row).value(QStringLiteral("NameOrg")).toString().toUpper().contains(QStringLiteral("ОБОРОТ")))
                opt.font.setBold(true);
        },
        grid()));
}

TVTROTCHET::~TVTROTCHET() = default;

void TVTROTCHET::UpdateCaption()
{
    // Extra payments are a basis of the comparison by clients only.
    if (m_basis->checkedId() == 2)
        m_basis->button(0)->setChecked(true);
    QString caption = QStringLiteral("Сравнительный анализ закупок по клиентам");
    caption += m_basis->checkedId() == 1 ? QStringLiteral(" по отгрузке") : QStringLiteral(" по оплате");
    if (m_money->checkedId() == 1)
        caption += QStringLiteral(" в валюте");
    setWindowTitle(caption);
    BuildReport();
}

QList<TFilteredReportWindow::Column> TVTROTCHET::columns() const
{
    using mrl::data::FieldType;
    return {{{QStringLiteral("Mesto"), FieldType::String, 4}, QStringLiteral("Место"), 0, true, 6},
            {{QStringLiteral("Brieforg"), FieldType::String, 8}, QStringLiteral("Код покупателя"), 0, true, 10},
            {{QStringLiteral("NameOrg"), FieldType::String, 50}, QStringLiteral("Имя покупателя"), 0, true, 40},
            {{QStringLiteral("DateLastOborot"), FieldType::Date}, QStringLiteral("Дата послед.оборота")},
            {{QStringLiteral("Sum_Oborot"), FieldType::Float},
             QStringLiteral("Сумма оборота"),
             m_money->checkedId() == 1 ? mrl::data::FieldTag::CurrencySum : mrl::data::FieldTag::RoubleSum},
            {{QStringLiteral("dolaotbor"), FieldType::Float}, QStringLiteral("% оборота среди отобранных")},
            {{QStringLiteral("dolaall"), FieldType::Float}, QStringLiteral("% общего оборота")}};
}

void TVTROTCHET::afterBuild()
{
    for (const char *name : {"dolaotbor", "dolaall"})
        table().fieldByName(QLatin1String(name)).setDisplayFormat(QStringLiteral("0.00 %"));
}

QList<QVariantList> TVTROTCHET::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    const TClientRatingOptions options{.currency = m_money->checkedId() == 1, .payments = m_basis->checkedId() != 1};
    QList<QVariantList> out;
    for (const TClientRatingRow &r : LoadClientRating(db, session.inputs, options))
        out.append({r.place, r.org, r.name, r.lastDate, r.sum, r.shareSelected, r.shareTotal});
    return out;
}

QStringList TVTROTCHET::printHeader() const
{
    return {OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

void TVTROTCHET::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kRatingSection);
    cfg.WriteBool(QStringLiteral("ROUBLVALUT"), m_money->checkedId() != 1);
    cfg.WriteBool(QStringLiteral("opl_otgr"), m_basis->checkedId() != 1);
    cfg.WriteString(QStringLiteral("MaskEdit1"), m_coefficient->text());
    TFilteredReportWindow::closeEvent(event);
}

} // namespace tvrx
