/*
 * Runs one window with two reports, chosen by a tab bar, over a shared panel of settings. The
 * constructor builds the controls, fills the warehouse boxes and then restores the saved choices,
 * and closeEvent() saves them again. buildRows() and columns() both follow the selected tab, so
 * they agree within a build, while layoutKey() follows the tab that was last built. Each row is a
 * plain list matched to its columns by position, so a change to a column list needs the same
 * change in the row code.
 */
#include "tvrx_cs/reports/sales/SalesStockWindow.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>

#include <algorithm>

namespace tvrx {

namespace {

const QString kSalesStockSection = QStringLiteral("Analizzapas");

// The warehouses by name, each with its id.
void salesStockWarehouses(QComboBox *requests, QComboBox *transit)
{
    const mrl::db::Database db = GetFreeDatabase();
    // The id as second sort key keeps warehouses with equal names in a fixed order.
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD, ID_SCLAD"));
    q.exec();
    while (q.next())
        for (QComboBox *box : {requests, transit})
            box->addItem(q.value(1).toString(), q.value(0).toInt());
}

int salesStockWarehouseId(const QComboBox *box)
{
    // The boxes are editable, so the typed text need not belong to the current item and is looked
    // up again. The match takes the whole name but ignores case: "main" finds "Main", "mai" finds
    // nothing and gives 0. Of several equal names the first in the list wins.
    const int at = box->findText(box->currentText(), Qt::MatchFixedString);
    return at >= 0 ? box->itemData(at).toInt() : 0;
}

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
    // The order of these items is part of the settings: settings() casts the index to
    // TTradingThreshold, and the same index is saved. Moving an item would change the meaning of
    // values already stored.
    m_threshold->addItems({QStringLiteral("одна фасовка"), QStringLiteral("мин.партия товара"),
                           QStringLiteral("мин.кол-во для продажи"), QStringLiteral("одна единица товара"),
                           QStringLiteral("считать все дни")});
    m_threshold->setToolTip(QStringLiteral("При отсутствии значения параметра сравнения для товара используется Мин.кол-во для продажи"));
    thresholdLabel->setBuddy(m_threshold);
    auto *stockLabel = new QLabel(QStringLiteral("Использовать остаток"), this);
    m_stock = new QComboBox(this);
    m_stock->setObjectName(QStringLiteral("RadioGroupOst"));
    // settings() takes index 1 as the actual stock, so these two must keep their order.
    m_stock->addItems({QStringLiteral("Свободный"), QStringLiteral("Фактический")});
    stockLabel->setBuddy(m_stock);
    auto *minimumLabel = new QLabel(QStringLiteral("Мин.кол-во для продажи"), this);
    m_minimum = new QLineEdit(this);
    m_minimum->setObjectName(QStringLiteral("MaskEditMin"));
    m_minimum->setMaxLength(14);
    // Only digits and spaces can be typed, and the edit may also be left empty.
    m_minimum->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,14}")), m_minimum));
    minimumLabel->setBuddy(m_minimum);
    auto *report = new QPushButton(QStringLiteral("Отчет"), this);
    report->setObjectName(QStringLiteral("BitBtnReport"));
    connect(report, &QPushButton::clicked, this, [this] { BuildReport(); });
    int at = 0;
    // The order of this list is the order on the panel, starting at position 0 and so ahead of
    // what the panel already holds.
    for (QWidget *w : std::initializer_list<QWidget *>{m_sunday, m_currency, thresholdLabel, m_threshold, stockLabel,
                                                       m_stock, minimumLabel, m_minimum, report})
        panel()->insertWidget(at++, w);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->addTab(QStringLiteral("Продажи и запасы"));
    m_tabs->addTab(QStringLiteral("Запасы, заявки и поставки"));
    m_helpers = new QGroupBox(QStringLiteral("Вспомогательные склады"), this);
    auto *helpers = new QHBoxLayout(m_helpers);
    // The caption is decoded as UTF-8 because it holds Cyrillic text; the object name is plain
    // ASCII, for which Latin-1 is enough.
    const auto warehouseBox = [this, helpers](const char *name, const char *caption) {
        auto *label = new QLabel(QString::fromUtf8(caption), m_helpers);
        auto *box = new QComboBox(m_helpers);
        box->setObjectName(QLatin1String(name));
        // An editable box can hold a name that is not in its list, so a saved warehouse name still
        // shows when the list could not be read.
        box->setEditable(true);
        box->setMinimumContentsLength(24);
        label->setBuddy(box);
        helpers->addWidget(label);
        helpers->addWidget(box);
        return box;
    };
    m_requests = warehouseBox("ComboBoxZAYV", "Склад заявок");
    m_transit = warehouseBox("ComboBoxputi", "Склад \"Товары в пути\"");
    helpers->addStretch(1);
    m_helpers->setVisible(false);
    // Changing the tab only shows or hides the warehouse boxes. The grid keeps the rows of the
    // earlier tab until the next build.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { m_helpers->setVisible(tab == 1); });
    // With a layout that is not a QBoxLayout the cast gives null and nothing is inserted;
    // otherwise the tabs and the warehouse boxes go on top, in that order.
    if (auto *body = qobject_cast<QBoxLayout *>(widget()->layout())) {
        body->insertWidget(0, m_tabs);
        body->insertWidget(1, m_helpers);
    }
    // A list that cannot be read leaves the boxes empty; the window still opens.
    RunReporting([this] {
        // The handler only adds the beep and throws on, leaving the error itself to
        // RunReporting().
        try {
            salesStockWarehouses(m_requests, m_transit);
        } catch (...) {
            QApplication::beep();
            throw;
        }
    });

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSalesStockSection);
    // This has to follow the filling of the lists, since the first item added to an empty box
    // becomes current and would replace the restored text. With nothing saved the empty string
    // clears the box, so no warehouse is chosen by accident of sorting.
    m_requests->setCurrentText(cfg.ReadString(QStringLiteral("ComboBoxZAYV"), QString()));
    m_transit->setCurrentText(cfg.ReadString(QStringLiteral("ComboBoxputi"), QString()));
    m_sunday->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxSun"), false));
    m_currency->setChecked(cfg.ReadBool(QStringLiteral("CheckBoxValut"), false));
    // A stored number outside the list is pulled to the nearest end, so 7 becomes 4 and -1 becomes
    // 0. The upper bounds here and on the next line are the last item indexes and must grow with
    // the lists.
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
    // Passed on as raw text, which may be empty or contain spaces.
    s.typedMinimum = m_minimum->text();
    return s;
}

TStockRequestsSettings TAnalizZapas::requestSettings() const
{
    TStockRequestsSettings s;
    // The second tab's report uses the panel's settings too, so they affect both reports.
    s.sales = settings();
    s.requestsWarehouse = salesStockWarehouseId(m_requests);
    s.transitWarehouse = salesStockWarehouseId(m_transit);
    return s;
}

QString TAnalizZapas::layoutKey() const
{
    // Uses the built tab instead of the selected one, because after a tab change the grid still
    // has the old columns. If tab 0 was built and tab 1 is then clicked, the key stays
    // "AnalizZapas", and the old columns are not stored as the other report's layout.
    return m_builtTab == 1 ? QStringLiteral("AnalizZayvok") : QStringLiteral("AnalizZapas");
}

void TAnalizZapas::afterBuild()
{
    // From here on layoutKey() names the layout of the report just built.
    m_builtTab = m_tabs->currentIndex();
}

QList<TFilteredReportWindow::Column> TAnalizZapas::columns() const
{
    using mrl::data::FieldType;
    // Makes a visible Float column. Sums and prices take the default tag 11, while the quantities
    // and day counts made with it pass 10.
    const auto money = [](const char *name, const char *label, int tag = 11) {
        return Column{{QString::fromLatin1(name), FieldType::Float}, QString::fromUtf8(label), tag, true};
    };
    if (m_tabs->currentIndex() == 1) {
        const auto day = [](const char *name, const char *label) {
            return Column{{QString::fromLatin1(name), FieldType::Date}, QString::fromUtf8(label), 0, true, 18};
        };
        // These 18 columns match the LoadStockRequests() rows one to one. The warehouse id, second
        // in both, starts hidden, but its value must stay in the row or every later value would
        // shift by one column.
        return {
            {{QStringLiteral("articul"), FieldType::String, 20}, QStringLiteral("Артикул"), 0, true},
            {{QStringLiteral("id_sclad"), FieldType::Integer}, QStringLiteral("Склад"), 0, false},
            {{QStringLiteral("name_artic"), FieldType::String, 200}, QStringLiteral("Имя товара"), 0, true, 30},
            money("srokchran", "Сред.срок хранения", 10),
            money("prodday", "Продаж в день", 10),
            money("REZ_KOLCH", "Свобод.остаток", 10),
            money("KON_KOLCH", "Факт.остаток", 10),
            money("naskolost", "Осталось на дней", 10),
            {{QStringLiteral("departam"), FieldType::Integer}, QStringLiteral("Срок поставки, дней"), 0, true, 18},
            day("datazayvki", "Дата первой заявки"),
            money("Kolzayv", "Кол-во в заявке", 10),
            day("datapostav", "Дата ближ.поставки"),
            money("Kolpostav", "Кол-во в поставке", 10),
            money("MinZapas", "Необход.мин.запас", 10),
            money("UCHSUMMINZAPAS", "Уч.сумма мин.запас"),
            money("UCHSUMFACT", "Уч.сумма факт.запас"),
            money("SREDUCHCENA", "Сред.уч.цена поступлений за период"),
            money("SREDprodCENA", "Сред.продаж.цена за период"),
        };
    }
    // These 16 columns match the LoadSalesStock() rows in the same way; the sixth, filled from
    // saleDays, starts hidden.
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
    const bool stock = m_tabs->currentIndex() == 1;
    setWindowTitle((stock ? QStringLiteral("Анализ запасов, заявок и поставок") : QStringLiteral("Анализ продаж и запасов"))
                   + (s.currency ? QStringLiteral(" в валюте") : QString()));
    // Without a period the user gets a beep and a message, and the empty result skips both the
    // database and the "no goods" row added below.
    if (!ReportDateFilterSet()) {
        QApplication::beep();
        ShowInfo(QString::fromUtf8(SalesStockNoDatesText));
        return {};
    }
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    QList<QVariantList> rows;
    if (stock) {
        // An invalid date becomes a null value, so the cell has no date when a row has no request
        // or delivery.
        const auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
        for (const TStockRequestsRow &r : LoadStockRequests(db, session.inputs, requestSettings()))
            rows.append({r.article, r.warehouse, r.name, r.storageDays, r.perDay, r.free, r.actual, r.daysLeft, r.delivery,
                         date(r.requestDate), r.requestQuantity, date(r.deliveryDate), r.deliveryQuantity, r.minStock,
                         r.minStockValue, r.actualValue, r.receiptPrice, r.salePrice});
    } else {
        for (const TSalesStockRow &r : LoadSalesStock(db, session.inputs, s))
            rows.append({r.article, r.s50, r.name, r.stock, r.tradingDays, r.saleDays, r.price, r.monthQuantity,
                         r.monthsLeft, r.stockValue, r.monthSum, r.monthSumBooked, r.sold, r.booked, r.bookedPrice,
                         r.quantity});
    }
    if (rows.isEmpty()) {
        // A report without goods still gets one row, as wide as the current column list: 18 values
        // on the second tab, 16 on the first. Only the first is set, which works for both because
        // each list starts with a text column; that column holds 20 characters and the message
        // takes 18.
        QVariantList none(columns().size());
        none[0] = QStringLiteral("Отсутствуют товары");
        rows.append(none);
    }
    return rows;
}

void TAnalizZapas::closeEvent(QCloseEvent *event)
{
    // Each key must be the one the constructor reads. The warehouses are saved by name, not by id,
    // and the selected tab is not saved, so a new window starts on the first one.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSalesStockSection);
    cfg.WriteBool(QStringLiteral("CheckBoxSun"), m_sunday->isChecked());
    cfg.WriteBool(QStringLiteral("CheckBoxValut"), m_currency->isChecked());
    cfg.WriteInteger(QStringLiteral("RadioGroupMin"), m_threshold->currentIndex());
    cfg.WriteInteger(QStringLiteral("RadioGroupOst"), m_stock->currentIndex());
    cfg.WriteString(QStringLiteral("MaskEditMin"), m_minimum->text());
    cfg.WriteString(QStringLiteral("ComboBoxZAYV"), m_requests->currentText());
    cfg.WriteString(QStringLiteral("ComboBoxputi"), m_transit->currentText());
    TFilteredReportWindow::closeEvent(event);
}

void RegisterSalesStockWindow()
{
    // RegisterSalesSplitWindows() does not cover this window, so it needs this call of its own.
    RegisterChildClass(TAnalizZapas::staticMetaObject, [] { return new TAnalizZapas; });
}

} // namespace tvrx
