/*
 * Lists stock, sales per day, prices and days of stock left for the goods under the filter. The
 * button calls BuildReport, for which buildRows checks that dates are set, reads the dollar rate
 * and loads the rows, or supplies a single message row when nothing is found. A label in the panel
 * shows the article of the current row; it is updated both when the row changes and after each
 * build.
 */
#include "tvrx_cs/reports/sales/DailySalesWindow.h"

#include "tvrx_cs/reports/model/DailySales.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tvrx {

TPribylValut::TPribylValut(QWidget *parent) : TFilteredReportWindow(QStringLiteral("OtchPribVal"), parent)
{
    setWindowTitle(QStringLiteral("Расчет прибыли в валюте и анализ запасов"));
    auto *report = new QPushButton(QStringLiteral("Отчет"), this);
    report->setObjectName(QStringLiteral("OKBtn"));
    connect(report, &QPushButton::clicked, this, [this] { BuildReport(); });
    m_article = new QLabel(this);
    m_article->setObjectName(QStringLiteral("DBText1"));
    panel()->insertWidget(0, report);
    // The label goes in just before the panel's last item.
    panel()->insertWidget(panel()->count() - 1, m_article);
    connect(&table(), &mrl::data::DataSet::currentRowChanged, this, [this] { showCurrentArticle(); });
}

TPribylValut::~TPribylValut() = default;

QList<TFilteredReportWindow::Column> TPribylValut::columns() const
{
    using mrl::data::FieldType;
    const auto number = [](const char *name, const char *label, int tag) {
        return Column{{QString::fromLatin1(name), FieldType::Float}, QString::fromUtf8(label), tag, true};
    };
    // The width is the title's length in characters, so the text is decoded before it is counted.
    // "Дней в продаже" gives 14, whereas its UTF-8 bytes would give 26.
    const auto whole = [](const char *name, const char *label) {
        return Column{{QString::fromLatin1(name), FieldType::Integer}, QString::fromUtf8(label), 0, true,
                      int(QString::fromUtf8(label).size())};
    };
    // The 18 columns must stay in step with the values appended in buildRows, which have no names
    // of their own.
    return {
        {{QStringLiteral("Articul"), FieldType::String, 20}, QStringLiteral("Артикул"), 0, true},
        {{QStringLiteral("NameTovar"), FieldType::String, 200}, QStringLiteral("Имя товара"), 0, true, 40},
        {{QStringLiteral("Ed_IZM"), FieldType::String, 10}, QStringLiteral("Един.изм."), 0, true},
        number("Fasov", "Фасовка", 10),
        number("Fact_Ost", "Факт.ост.", 10),
        number("Fact_ostUpak", "Факт.ост.упак.", 10),
        number("svob_ost", "Своб.ост.", 10),
        number("svob_ostupak", "Своб.ост.упак.", 10),
        number("Prod_day", "Продажа в день", 10),
        number("Prod_dayupak", "Продажа в день,упак.", 10),
        number("val_uchet_cena", "Вал.учет.цена", 12),
        number("Otpusk_cena", "Отпуск.цена,руб.", 11),
        number("Otpusk_cenaNew", "Отпускная цена новая,руб.", 0),
        {{QStringLiteral("marga"), FieldType::String, 15}, QStringLiteral("marga"), 0, true},
        whole("dayInProd", "Дней в продаже"),
        whole("DayOtpusk", "Дней отпускался"),
        whole("Na_skolko_ost_day", "На сколько дней осталось"),
        number("KURS_USD", "Сегодн.курс USD", 0),
    };
}

QList<QVariantList> TPribylValut::buildRows()
{
    // Without dates the user gets a beep and a message, and the empty list returned here skips the
    // "no goods" row added further down.
    if (!ReportDateFilterSet()) {
        QApplication::beep();
        ShowInfo(QString::fromUtf8(DailySalesNoDatesText));
        return {};
    }
    const mrl::db::Database db = GetFreeDatabase();
    const double usd = TodayUsdRate(db);
    const TReportFilterSession session(db);
    QList<QVariantList> rows;
    // The empty QVariant holds the place of Otpusk_cenaNew, the 13th column, which the load does
    // not fill. Without it the markup and the values after it would move one column to the left.
    for (const TDailySalesRow &r : LoadDailySales(db, session.inputs, usd))
        rows.append({r.article, r.name, r.unit, r.pack, r.stock, r.stockPacks, r.free, r.freePacks, r.perDay,
                     r.perDayPacks, r.bookedPrice, r.price, QVariant(), r.markup, r.daysOnSale, r.saleDays, r.daysLeft,
                     r.usdRate});
    if (rows.isEmpty()) {
        // Sized from columns(), so the message row still fits when a column is added. The text
        // goes into the first column and the other cells stay empty.
        QVariantList none(columns().size());
        none[0] = QString::fromUtf8(DailySalesNoGoodsText);
        rows.append(none);
    }
    return rows;
}

void TPribylValut::afterBuild()
{
    // New rows can arrive without a change of the current row number, so the label does not rely
    // on the signal here.
    showCurrentArticle();
}

void TPribylValut::showCurrentArticle()
{
    // A negative row, meaning none is current, is read as the first one. With -1 and some rows the
    // label shows row 0; in an empty table 0 < 0 fails below and the label is cleared.
    const int row = std::max(0, table().currentRow());
    m_article->setText(table().isActive() && row < table().rowCount()
                           ? table().rowView(row).value(QStringLiteral("Articul")).toString()
                           : QString());
}

void RegisterDailySalesWindow()
{
    RegisterChildClass(TPribylValut::staticMetaObject, [] { return new TPribylValut; });
}

} // namespace tvrx
