#pragma once
// The printed VAT books: the built-in templates TSaleBookQR ("Книга
// продаж") and TBuyBookQR ("Книга покупок"), A4 landscape, laid out by the
// band engine over the rows of a finished book. The report's listener does
// what the forms' event handlers did: each detail band gets its row's texts
// and font sizes and adds the printed amounts to the report totals, the
// summary prints those totals, each page its label "стр." with the page
// number plus the book's page offset.
//
//   TSaleBookQR print(book, settings, firm, period);
//   mrl::print::exportPdf(print.report(), "/tmp/book.pdf");
//
// The book is only read: total rows are passed over, and every layout (a
// preview laid out again, a second print from it) counts afresh.

#include "tvrx_cs/reports/vatprint/model/VatBookPrint.h"

#include "platform/print/BandReport.h"

#include <QHash>

#include <memory>

class QTableView;
class QWidget;

namespace mrl::data {
class DataSet;
}
namespace mrl::print {
class TIDesignForm;
}

namespace tvrx {

class TSaveConfig;

class TVatBookQR : private mrl::print::PrintEvents {
public:
    // Book must outlive the print; Digits are the money decimals.
    TVatBookQR(const QString &templateName, const TVatBook &book, const TVatBookSettings &settings,
               const TVatFirm &firm, const TVatBookPeriod &period, int digits = 2);
    ~TVatBookQR() override;

    mrl::print::TIDesignForm &document() { return *m_document; }
    mrl::print::BandReport &report();
    // The totals of the last layout.
    const TVatPrintTotals &totals() const { return m_totals; }

private:
    bool beforeReport() override;
    bool filterRecord() override;
    bool beforeBand(mrl::print::TQRBand &band) override;
    void startPage() override;
    void printText(mrl::print::FormControl &control, QString &text) override;

    mrl::print::FormControl *control(const char *name) const;
    void setText(const char *name, const QString &text);
    void setFontSize(const char *name, int points);
    const TVatBookRow &currentRow() const;
    void fillDetail(const TVatBookRow &row);
    void fillSummary();

    const TVatBook &m_book;
    bool m_purchase;
    bool m_dayByDay;
    int m_digits;
    std::unique_ptr<mrl::print::TIDesignForm> m_document;
    std::unique_ptr<mrl::data::DataSet> m_rows;
    std::unique_ptr<mrl::print::BandReport> m_report;
    mrl::print::TQRBand *m_detail = nullptr;
    mrl::print::TQRBand *m_summary = nullptr;
    mrl::print::FormControl *m_pageLabel = nullptr;
    QHash<QString, mrl::print::FormControl *> m_controls; // by upper-case name
    QHash<const mrl::print::FormControl *, QString> m_texts;
    QHash<const mrl::print::FormControl *, int> m_templateHeights;
    TVatPrintTotals m_totals;
    int m_page = 0;
};

class TSaleBookQR : public TVatBookQR {
public:
    TSaleBookQR(const TVatBook &book, const TVatBookSettings &settings, const TVatFirm &firm,
                const TVatBookPeriod &period, int digits = 2)
        : TVatBookQR(QStringLiteral("TSaleBookQR"), book, settings, firm, period, digits)
    {
    }
};

class TBuyBookQR : public TVatBookQR {
public:
    TBuyBookQR(const TVatBook &book, const TVatBookSettings &settings, const TVatFirm &firm,
               const TVatBookPeriod &period, int digits = 2)
        : TVatBookQR(QStringLiteral("TBuyBookQR"), book, settings, firm, period, digits)
    {
    }
};

// The own firm's name, INN and KPP loaded at start-up.
TVatFirm OwnVatFirm();

// "Печать": the book's print with the program's page settings (the
// template's landscape kept) in the report preview, from which it prints.
void PrintVatBook(const TVatBook &book, const TVatBookSettings &settings, const TVatBookPeriod &period);

// "В Excel": the grid through PrintDBGrid with the book's print key and
// header lines. False without the right "ExpExcel": nothing happens and the
// caller disables its button.
bool ExportVatBook(QTableView *grid, bool purchase, const TVatBookSettings &settings, const TVatBookPeriod &period);

// "Нумерац." through the program's input boxes; a bad number is shown as
// "Недопустимое значение". True when the rows' numbers changed.
bool AskVatBookNumbering(TVatBook &book);

} // namespace tvrx
