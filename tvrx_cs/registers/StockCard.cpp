#include "tvrx_cs/registers/StockCard.h"

#include "client/ConfigType.h"
#include "clientui/GridPrint.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

#include "platform/print/BandReport.h"
#include "platform/print/ReportPrinter.h"

#include <QPainter>

namespace tvrx {

namespace {

constexpr double kCardTitleHeight = 150;
constexpr double kCardHeaderHeight = 52;
constexpr double kCardRowHeight = 20;

QFont cardFont(int pixels, bool bold = false)
{
    QFont f(mrl::print::BandReport::fontFamilyFor(QStringLiteral("Arial")));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Column widths of the detail band as parts of the page's width.
const double kCardDetailParts[] = {0.06, 0.09, 0.11, 0.33, 0.1, 0.1, 0.1, 0.11};

void cardBoxedText(QPainter &p, const QRectF &r, const QString &text, int flags = Qt::AlignCenter)
{
    p.drawRect(r);
    p.drawText(r.adjusted(3, 1, -3, -1), flags | Qt::TextWordWrap, text);
}

} // namespace

TFarmKartUchet::TFarmKartUchet(const TStockCardHead &head, QList<TStockCardRow> rows)
    : m_head(head), m_rows(std::move(rows))
{
    setPageSetup({QPageSize::A4, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)});
}

int TFarmKartUchet::layout(const QSizeF &printable)
{
    m_width = printable.width();
    m_pages.clear();
    int next = 0;
    double room = printable.height() - kCardTitleHeight - kCardHeaderHeight;
    do {
        const int fit = std::max(1, int(room / kCardRowHeight));
        const int count = std::min(fit, int(m_rows.size()) - next);
        m_pages << PageRows{next, std::max(0, count)};
        next += std::max(0, count);
        room = printable.height() - kCardHeaderHeight;
    } while (next < m_rows.size());
    return int(m_pages.size());
}

void TFarmKartUchet::paintPage(QPainter &p, int index) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    p.setPen(QPen(Qt::black, 1));
    double y = 0;
    if (index == 0) {
        p.setFont(cardFont(11));
        p.drawText(QRectF(0, 0, m_width, 16), Qt::AlignLeft, QStringLiteral("Склад ") + m_head.firm);
        p.setFont(cardFont(16, true));
        p.drawText(QRectF(0, 22, m_width, 24), Qt::AlignHCenter, QStringLiteral("КАРТОЧКА СКЛАДСКОГО УЧЕТА ТОВАРОВ"));
        p.setFont(cardFont(10));
        const double parts[] = {0.26, 0.1, 0.1, 0.11, 0.12, 0.15, 0.08, 0.08};
        const QString heads[] = {QStringLiteral("Наименование товара"), QStringLiteral("Артикул"),
                                 QStringLiteral("Единица измерения"), QStringLiteral("Цена учетная"),
                                 QStringLiteral("Цена продажная"), QStringLiteral("Склад"), QStringLiteral("Стеллаж"),
                                 QStringLiteral("Ячейка")};
        const QString values[] = {m_head.name,
                                  m_head.code,
                                  m_head.unit,
                                  FormatSum(20, 128, m_head.accountingPrice).trimmed(),
                                  FormatSum(20, 128, m_head.price).trimmed(),
                                  m_head.warehouse,
                                  QString(),
                                  QString()};
        double x = 0;
        for (int i = 0; i < 8; ++i) {
            const double w = parts[i] * m_width;
            cardBoxedText(p, QRectF(x, 60, w, 36), heads[i]);
            cardBoxedText(p, QRectF(x, 96, w, 36), values[i]);
            x += w;
        }
        y = kCardTitleHeight;
    }
    p.setFont(cardFont(10));
    const QString heads[] = {QStringLiteral("Поряд. номер записи"), QStringLiteral("Дата записи"),
                             QStringLiteral("Номер товарного документа"),
                             QStringLiteral("От кого получено или кому отпущено"), QStringLiteral("Приход"),
                             QStringLiteral("Расход"), QStringLiteral("Остаток"),
                             QStringLiteral("Контроль (подпись и дата)")};
    double x = 0;
    for (int i = 0; i < 8; ++i) {
        const double w = kCardDetailParts[i] * m_width;
        cardBoxedText(p, QRectF(x, y, w, kCardHeaderHeight), heads[i]);
        x += w;
    }
    y += kCardHeaderHeight;
    const PageRows &page = m_pages[index];
    for (int r = page.first; r < page.first + page.count; ++r) {
        const TStockCardRow &row = m_rows[r];
        const QString cells[] = {QString::number(row.number), row.date, row.document, row.organisation,
                                 row.receipt, row.issue, row.balance, QString()};
        x = 0;
        for (int i = 0; i < 8; ++i) {
            const double w = kCardDetailParts[i] * m_width;
            const int align = i >= 4 && i <= 6 ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(QRectF(x + 3, y + 2, w - 6, kCardRowHeight - 4), align | Qt::AlignVCenter, cells[i]);
            x += w;
        }
        y += kCardRowHeight;
        p.drawLine(QLineF(0, y, m_width, y));
    }
}

void ShowStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code)
{
    TStockCardHead head;
    head.firm = OwnFirm().Name_User.left(50);
    head.warehouse = PrintProgramValues().warehouseName;
    if (head.warehouse.isEmpty() && Config().WarehouseCount() > 0)
        head.warehouse = Config().GetWarehouseName(Config().GetWarehouseId(0));
    head.unit = unit;
    head.name = name;
    head.price = price;
    head.accountingPrice = accountingPrice;
    head.code = code;
    TFarmKartUchet card(head, StockCardRows(lines, opening));
    // The program's page settings for a report, when the session gives them.
    if (const auto &apply = GridPrintServices().applyReportPageSettings)
        apply(card.pageSetup());
    mrl::print::reportPrinter().preview(card);
}

void OpenStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code)
{
    ShowStockCard(lines, unit, name, price, accountingPrice, opening, code);
}

} // namespace tvrx
