#include "tvrx_cs/reports/sales/SalesStockWindow.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"

#include "platform/db/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace tvrx {

namespace {

const QString kSalesStockSection = QStringLiteral("Analizzapas");

} // namespace

TAnalizZapas::TAnalizZapas(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NANZAP"), parent)
{
    setWindowTitle(QStringLiteral("Анализ продаж и запасов"));
    m_sunday = new QCheckBox(QStringLiteral("Воскресенье - день торговли"), this);
    m_sunday->setObjectName(QStringLiteral("CheckBoxSun"));
    m_currency = new QCheckBox(QStringLiteral("Рассчитывать в валюте"), this);
    m_currency->setObjectName(QStringLiteral("CheckBoxValut"));
    auto *thresholdLabel = new QLabel(QStringLiteral("Считать днем торговли, если товара не меньше чем"), this);
    m_threshold = new QComboBox(this);
    m_threshold->setObjectName(QStringLiteral("RadioGroupMin"));
    m_threshold->addItems({QStringLiteral("одна фасовка"), QStringLiteral("мин.партия товара"),
                           QStringLiteral("мин.кол-во для продажи"), QStringLiteral("одна единица товара"),
                           QStringLiteral("считать все дни")});
    m_threshold->setToolTip(QStringLiteral("При отсутствии значения параметра сравнения для товара используется Мин.кол-во для продажи"));
    thresholdLabel->setBuddy(m_threshold);
    auto *stockLabel = new QLabel(QStringLiteral("Использовать остаток"), this);
    m_stock = new QComboBox(this);
    m_stock->setObjectName(QStringLiteral("RadioGroupOst"));
    m_stock->addItems({QStringLiteral("Свободный"), QStringLiteral("Фактический")});
    stockLabel->setBuddy(m_stock);
    auto *minimumLabel = new QLabel(QStringLiteral("Мин.кол-во для продажи"), this);
    m_minimum = new QLineEdit(this);
    m_minimum->setObjectName(QStringLiteral("MaskEditMin"));
    m_minimum->setMaxLength(14);
    m_minimum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,14}")), m_minimum));
    minimumLabel->setBuddy(m_minimum);
    auto *report = new QPushButton(QStringLiteral("Отчет"), this);
    report->setObjectName(QStringLiteral("BitBtnReport"));
    connect(report, &QPushButton::clicked, this, [this] { BuildReport(); });
    int at = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{m_sunday, m_currency, thresholdLabel, m_threshold, stockLabel,
                                                       m_stock, minimumLabel, m_minimum, report})
        panel()->insertWidget(at++, w);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSalesStockSection);
    m_sunday->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxSun"), false));
    m_currency->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxValut"), false));
    m_threshold->setCurrentIndex(std::clamp(cfg.ReadInteger(QStringLiteral("RadioGroupMin"), 0), 0, 4));
    m_stock->setCurrentIndex(std::clamp(cfg.ReadInteger(QStringLiteral("RadioGroupOst"), 0), 0, 1));
    m_minimum->setText(cfg.ReadString(QStringLiteral("MaskEditMin"), QStringLiteral("0")));
}

TAnalizZapas::~TAnalizZapas() = default;

TSalesStockSettings TAnalizZapas::settings() const
{
    TSalesStockSettings s;
    s.currency = m_currency->isChecked();
    s.sundayTrading = m_sunday->isChecked();
    s.mode = TTradingThreshold(m_threshold->currentIndex());
    s.actualStock = m_stock->currentIndex() == 1;
    s.typedMinimum = m_minimum->text();
    return s;
}

QList<TFilteredReportWindow::Column> TAnalizZapas::columns() const
{
    using mrl::data::FieldType;
    const auto money = [](const char *name, const char *label, int tag = 11) {
        return Column{{QString::fromLatin1(name), FieldType::Float}, QString::fromUtf8(label), tag, true};
    };
    return {
        {{QStringLiteral("Articul"), FieldType::String, 20}, QStringLiteral("Артикул"), 0, true},
        {{QStringLiteral("s50"), FieldType::String, 50}, QStringLiteral("Артикул фирмы (Общие данные 50)"), 0, true},
        {{QStringLiteral("name_artic"), FieldType::String, 200}, QStringLiteral("Наименование"), 0, true, 30},
        money("Svob_ost", "Остаток", 10),
        {{QStringLiteral("Dney_torgovli"), FieldType::Integer}, QStringLiteral("Дней  торговли"), 0, true},
        {{QStringLiteral("Dney_Otpuskalsya"), FieldType::Integer}, QStringLiteral("Дней отпускался"), 0, false},
        money("Uch_cena", "Уч.цена"),
        money("Prod_mesayc", "Нормир.продажи в месяц (кол-во)", 10),
        money("Na_scolko_mesayc_ostalos", "На сколько мес.осталось"),
        money("Ost_Uch_cen", "Остаток в уч.ценах"),
        money("Sum_prod_Val", "Нормир.сумма продаж к месяцу"),
        money("Sum_prod_mesayc_UCHCEN", "Сумма прод.в месяц по уч.ценам"),
        money("Sum_prod_mes", "Сумма продаж за период"),
        money("UCH_SUM_PERIOD", "Учетная сумма за период"),
        money("SREDN_UCH_CEN_PERIOD", "Средн.учетная цена за период"),
        money("Pod_kolc", "Кол-во продаж", 10),
    };
}

QList<QVariantList> TAnalizZapas::buildRows()
{
    const TSalesStockSettings s = settings();
    setWindowTitle(QStringLiteral("Анализ продаж и запасов") + (s.currency ? QStringLiteral(" в валюте") : QString()));
    if (!ReportDateFilterSet()) {
        ShowInfo(QString::fromUtf8(SalesStockNoDatesText));
        return {};
    }
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    QList<QVariantList> rows;
    for (const TSalesStockRow &r : LoadSalesStock(db, session.inputs, s))
        rows.append({r.article, r.s50, r.name, r.stock, r.tradingDays, r.saleDays, r.price, r.monthQuantity, r.monthsLeft,
                     r.stockValue, r.monthSum, r.monthSumBooked, r.sold, r.booked, r.bookedPrice, r.quantity});
    return rows;
}

void TAnalizZapas::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSalesStockSection);
    cfg.WriteBool(QStringLiteral("CheckBoxSun"), m_sunday->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxValut"), m_currency->isChecked());
    cfg.WriteInteger(QStringLiteral("RadioGroupMin"), m_threshold->currentIndex());
    cfg.WriteInteger(QStringLiteral("RadioGroupOst"), m_stock->currentIndex());
    cfg.WriteString(QStringLiteral("MaskEditMin"), m_minimum->text());
    TFilteredReportWindow::closeEvent(event);
}

void RegisterSalesStockWindow()
{
    RegisterChildClass(TAnalizZapas::staticMetaObject, [] { return new TAnalizZapas; });
}

} // namespace tvrx
