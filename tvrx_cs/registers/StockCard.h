#pragma once
// The printed stock card "КАРТОЧКА СКЛАДСКОГО УЧЕТА ТОВАРОВ": the built-in
// template KARTUCHET (a title band with the firm, the goods and its
// prices, a column header band on every page and one detail band per
// movement line) laid out by the band engine; the card fills the head's
// labels and, before each detail band, the row's number, date, document,
// receipt or issue and the running balance.
//
//   TFarmKartUchet card(head, journal.lines(), opening);
//   mrl::print::exportPdf(card.report(), "/tmp/card.pdf");

#include "tvrx_cs/registers/model/JournalCommands.h"

#include "platform/print/BandReport.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace mrl::data {
class DataSet;
}
namespace mrl::print {
class TIDesignForm;
}

namespace tvrx {

// The title band's values.
struct TStockCardHead {
    QString firm;      // the own firm
    QString warehouse; // the current warehouse
    QString name, code, unit;
    double accountingPrice = 0, price = 0;
};

class TFarmKartUchet : private mrl::print::PrintEvents {
public:
    // Lines (DATE_PREDM, NUMDOCM_PR, NUMDCM_DOP, KOLC_PREDM, TYPDOCM_PR,
    // ORGANIZNKL) must outlive the card.
    TFarmKartUchet(const TStockCardHead &head, mrl::data::DataSet &lines, double opening);
    ~TFarmKartUchet() override;

    // The document's report takes its paper and offsets when report() is
    // first asked for.
    mrl::print::TIDesignForm &document() { return *m_document; }
    mrl::print::BandReport &report();

private:
    bool beforeReport() override;
    bool beforeBand(mrl::print::TQRBand &band) override;
    void printText(mrl::print::FormControl &control, QString &text) override;

    mrl::data::DataSet &m_lines;
    double m_opening = 0;
    std::unique_ptr<mrl::print::TIDesignForm> m_document;
    std::unique_ptr<mrl::print::BandReport> m_report;
    mrl::print::TQRBand *m_detail = nullptr;
    // What each value label prints: the head's once, the detail's per row.
    QHash<const mrl::print::FormControl *, QString> m_texts;
    QList<TStockCardRow> m_rows;
    int m_next = 0;
};

// The card over Lines from Opening, shown in the report preview with the
// program's page settings; the head takes the own firm and the current
// warehouse from the session and Code (the goods filter's article, or
// under the lot filter its lot).
void ShowStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code);
void OpenStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code);

} // namespace tvrx
