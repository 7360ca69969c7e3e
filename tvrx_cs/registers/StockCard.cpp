/*
 * Prints a stock card by filling a form template that the band engine lays out. The constructor
 * loads the template, binds the movement lines to its data source and stores the head's texts in a
 * table keyed by control. During layout the engine calls back: beforeReport rebuilds the rows,
 * beforeBand puts the next row's texts into the same table, and printText takes each control's
 * text from there. ShowStockCard gathers the head and runs the card through the preview.
 */
#include "tvrx_cs/registers/StockCard.h"

#include "client/ConfigType.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"

namespace tvrx {

namespace {

// Throws when the control is absent or is no FormControl, since the cast gives null in both cases;
// callers need no null check of the result.
mrl::print::FormControl *stockCardControl(mrl::print::TIDesignForm &document, const char *name)
{
    auto *control = qobject_cast<mrl::print::FormControl *>(document.findElement(QLatin1String(name)));
    if (!control)
        throw mrl::Error(QStringLiteral("В шаблоне карточки нет элемента %1").arg(QLatin1String(name)));
    return control;
}

} // namespace

TFarmKartUchet::TFarmKartUchet(const TStockCardHead &head, mrl::data::DataSet &lines, double opening)
    : m_lines(lines), m_opening(opening)
{
    bool binary = false;
    const QByteArray bytes = mrl::print::ReadTemplateResource(QStringLiteral("KARTUCHET"), &binary);
    m_document = mrl::print::LoadRunDocument(bytes, binary, QStringLiteral("KARTUCHET"));
    auto *source = qobject_cast<mrl::print::TDataSource *>(m_document->findElement(QStringLiteral("DataSource1")));
    if (!source)
        throw mrl::Error(QStringLiteral("В шаблоне карточки нет элемента DataSource1"));
    source->bindRows(&m_lines);
    m_detail = qobject_cast<mrl::print::TQRBand *>(m_document->findElement(QStringLiteral("QRBand3")));
    if (!m_detail)
        throw mrl::Error(QStringLiteral("В шаблоне карточки нет элемента QRBand3"));
    // A missing QRLabel3 throws, but one of another control type just keeps the template's
    // caption.
    auto *title = qobject_cast<mrl::print::TProgLabel *>(stockCardControl(*m_document, "QRLabel3"));
    if (title)
        title->Caption = QStringLiteral("Склад");
    const std::pair<const char *, QString> values[] = {
        {"QRLabel18", head.firm},
        {"QRLabel4", head.warehouse},
        {"QRLabel14", head.unit},
        {"QRLabel39", head.name},
        {"QRLabel40", head.code},
        {"QRLabel15", FormatSum(20, 128, head.accountingPrice).trimmed()},
        {"QRLabel16", FormatSum(20, 128, head.price).trimmed()},
    };
    for (const auto &[name, text] : values)
        m_texts.insert(stockCardControl(*m_document, name), text);
}

// Defaulted here because the header only forward-declares TIDesignForm, and unique_ptr needs the
// full type to delete it. Members go in reverse order, so the report is destroyed before the
// document it was built on.
TFarmKartUchet::~TFarmKartUchet() = default;

mrl::print::BandReport &TFarmKartUchet::report()
{
    // Built once and reused. The report is given this card as its event handler, so the card must
    // outlive its use.
    if (!m_report) {
        m_report = std::make_unique<mrl::print::BandReport>(*m_document);
        m_report->setEvents(this);
    }
    return *m_report;
}

bool TFarmKartUchet::beforeReport()
{
    // Every layout (a preview laid out again, each copy) starts the
    // numbers and the balance afresh.
    m_rows = StockCardRows(m_lines, m_opening);
    m_next = 0;
    return true;
}

bool TFarmKartUchet::beforeBand(mrl::print::TQRBand &band)
{
    // The cursor hands out rows in turn: the first detail band prints m_rows[0], the second
    // m_rows[1]. The bound keeps a further band from reading past the end.
    if (&band != m_detail || m_next >= m_rows.size())
        return true;
    const TStockCardRow &row = m_rows[m_next++];
    const std::pair<const char *, QString> cells[] = {
        {"QRLabel33", QString::number(row.number)}, {"QRLabel34", row.date},   {"QRLabel35", row.document},
        {"QRLabel38", row.receipt},                 {"QRLabel37", row.issue},  {"QRLabel36", row.balance},
    };
    for (const auto &[name, text] : cells)
        m_texts.insert(stockCardControl(*m_document, name), text);
    return true;
}

void TFarmKartUchet::printText(mrl::print::FormControl &control, QString &text)
{
    // Controls without an entry keep the text the engine passed in.
    const auto it = m_texts.constFind(&control);
    if (it != m_texts.constEnd())
        text = *it;
}

void ShowStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code)
{
    TStockCardHead head;
    head.firm = OwnFirm().Name_User.left(50);
    head.warehouse = PrintProgramValues().warehouseName;
    // The count is tested first because index 0 needs at least one configured warehouse.
    if (head.warehouse.isEmpty() && Config().WarehouseCount() > 0)
        head.warehouse = Config().GetWarehouseName(Config().GetWarehouseId(0));
    head.unit = unit;
    head.name = name;
    head.price = price;
    head.accountingPrice = accountingPrice;
    head.code = code;
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    TFarmKartUchet card(head, lines, opening);
    ApplyReportPageSettings(card.document(), printer.printer());
    printer.preview(card.report());
}

void OpenStockCard(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                   double accountingPrice, double opening, const QString &code)
{
    ShowStockCard(lines, unit, name, price, accountingPrice, opening, code);
}

} // namespace tvrx
