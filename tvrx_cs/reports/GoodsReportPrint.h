#pragma once
// The printed retail goods report, unified form ТОРГ-29: the built-in
// template TORG29 (title block once, column headings on every page, one
// detail band per report row, the summary with the document count and the
// page number at the foot) laid out by the band engine over the report's
// rows; the title takes the firm, its codes, the keepers and the period.
//
//   TPrintTvrOtc form(head, rows);
//   mrl::print::exportPdf(form.report(), "/tmp/torg29.pdf");

#include "tvrx_cs/reports/model/GoodsReport.h"

#include "platform/print/BandReport.h"

#include <QDate>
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

struct TGoodsReportHead {
    QString firm, okpo, okonh, keepers, number;
    QDate from, to;
};

class TPrintTvrOtc : private mrl::print::PrintEvents {
public:
    TPrintTvrOtc(const TGoodsReportHead &head, const QList<TGoodsReportRow> &rows);
    ~TPrintTvrOtc() override;

    mrl::print::TIDesignForm &document() { return *m_document; }
    mrl::print::BandReport &report();

private:
    bool beforeReport() override;
    bool beforeBand(mrl::print::TQRBand &band) override;
    void printText(mrl::print::FormControl &control, QString &text) override;
    void setText(const char *name, const QString &text);

    QList<TGoodsReportRow> m_rows;
    std::unique_ptr<mrl::data::DataSet> m_data;
    std::unique_ptr<mrl::print::TIDesignForm> m_document;
    std::unique_ptr<mrl::print::BandReport> m_report;
    mrl::print::TQRBand *m_detail = nullptr;
    QHash<const mrl::print::FormControl *, QString> m_texts;
    int m_next = 0, m_documents = 0;
};

// "Печать стандартной формы товарного отчета": the form in the report
// preview with the program's page settings; the head's firm, codes and
// keepers come from the session.
void PrintGoodsReportStandardForm(const QList<TGoodsReportRow> &rows, const QString &number, const QDate &from,
                                  const QDate &to);

} // namespace tvrx
