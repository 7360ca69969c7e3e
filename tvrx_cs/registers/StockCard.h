#pragma once
// The printed stock card "КАРТОЧКА СКЛАДСКОГО УЧЕТА ТОВАРОВ": a title band
// with the firm, the goods and its prices, a column header band on every
// page and one detail band per movement line with the running balance.
//
//   OpenStockCard(journal.lines(), unit, name, price, uchPrice, opening);

#include "tvrx_cs/registers/model/JournalCommands.h"

#include "platform/print/Report.h"

#include <QList>
#include <QString>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// The title band's values.
struct TStockCardHead {
    QString firm;      // the own firm
    QString warehouse; // the current warehouse
    QString name, code, unit;
    double accountingPrice = 0, price = 0;
};

class TFarmKartUchet : public mrl::print::Report {
public:
    TFarmKartUchet(const TStockCardHead &head, QList<TStockCardRow> rows);

    int layout(const QSizeF &printable) override;
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(QPainter &painter, int index) const override;

private:
    struct PageRows {
        int first = 0, count = 0;
    };
    TStockCardHead m_head;
    QList<TStockCardRow> m_rows;
    QList<PageRows> m_pages;
    double m_width = 0;
};

// The card over Lines from Opening, shown in the report preview; the head
// takes the own firm and the current warehouse from the session and Code
// (the goods filter's article, or under the lot filter its lot).
void ShowStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code);
void OpenStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code);

} // namespace tvrx
