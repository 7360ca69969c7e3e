/*
 * Lays out the retail goods report on a built-in print template by feeding texts to the band
 * engine's events. The constructor loads the template, binds a data set with one record per report
 * row, and queues the title texts. While the engine runs, beforeReport() resets the counters,
 * beforeBand() queues the texts of the next row, and printText() hands each control its queued
 * text. All three share m_texts, keyed by control, and m_next, the position in the rows. The free
 * function at the end fills the head from the session and shows the preview.
 */
#include "tvrx_cs/reports/GoodsReportPrint.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/printforms/PrintForms.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"

namespace tvrx {

namespace {

const char *const kTorg29 = "TORG29";

// Raises on a missing control, so a template that doesn't match this code stops with the element's
// name instead of printing a form with gaps.
mrl::print::FormControl *torg29Control(mrl::print::TIDesignForm &document, const char *name)
{
    auto *control = qobject_cast<mrl::print::FormControl *>(document.findElement(QLatin1String(name)));
    if (!control)
        throw mrl::Error(QStringLiteral("В шаблоне товарного отчета нет элемента %1").arg(QLatin1String(name)));
    return control;
}

// Zero gives an empty cell, not "0", so rows without an amount stay blank on paper.
QString torg29Sum(double value)
{
    return value == 0 ? QString() : FormatSum(0, 128, value);
}

} // namespace

TPrintTvrOtc::TPrintTvrOtc(const TGoodsReportHead &head, const QList<TGoodsReportRow> &rows)
    : m_rows(rows), m_data(std::make_unique<mrl::data::DataSet>())
{
    bool binary = false;
    const QByteArray bytes = mrl::print::ReadTemplateResource(QLatin1String(kTorg29), &binary);
    m_document = mrl::print::LoadRunDocument(bytes, binary, QLatin1String(kTorg29));
    // The bands walk one data row per report row; the texts come from the rows.
    const QList<mrl::data::ColumnInfo> columns{{QStringLiteral("NN"), mrl::data::FieldType::Integer}};
    // The only field is the row number: the records serve to repeat the detail band as many times
    // as there are rows in m_rows, and beforeBand() takes the content from m_rows by position.
    auto provider = std::make_shared<mrl::data::MemoryProvider>(columns);
    for (const TGoodsReportRow &r : m_rows)
        provider->addRow({r.nn});
    m_data->addField(QStringLiteral("NN"), mrl::data::FieldType::Integer);
    m_data->setProvider(provider);
    m_data->open();
    auto *source = qobject_cast<mrl::print::TDataSource *>(m_document->findElement(QStringLiteral("DataSource1")));
    if (!source)
        throw mrl::Error(QStringLiteral("В шаблоне товарного отчета нет элемента DataSource1"));
    source->bindRows(m_data.get());
    // beforeBand() compares bands by this pointer, so without it no row would ever be filled in;
    // hence the error.
    m_detail = qobject_cast<mrl::print::TQRBand *>(m_document->findElement(QStringLiteral("QRBand3")));
    if (!m_detail)
        throw mrl::Error(QStringLiteral("В шаблоне товарного отчета нет элемента QRBand3"));

    const QString from = head.from.toString(QStringLiteral("dd.MM.yyyy"));
    const QString to = head.to.toString(QStringLiteral("dd.MM.yyyy"));
    setText("QRLabel18", head.firm);
    setText("QRLabel48", head.okonh);
    setText("QRLabel47", head.okpo);
    setText("QRLabel24", from);
    setText("QRLabel32", to);
    setText("QRLabel23", to);
    setText("QRLabel2", head.number);
    auto *keepers = torg29Control(*m_document, "QRLabel35");
    auto *person = qobject_cast<mrl::print::TProgLabel *>(torg29Control(*m_document, "QRLabel6"));
    // With keepers known their names are shown; otherwise the blank for the stock limit is
    // appended to the caption of QRLabel6, if that is a TProgLabel.
    if (!head.keepers.isEmpty()) {
        keepers->Visible = true;
        setText("QRLabel35", head.keepers);
    } else if (person) {
        person->Caption += QStringLiteral("     Лимит остатка товаров _____________");
    }
}

// Defined here because the header only forward-declares the data set and form types. Members go in
// reverse order of declaration: the report first, then its document, then the data set.
TPrintTvrOtc::~TPrintTvrOtc() = default;

void TPrintTvrOtc::setText(const char *name, const QString &text)
{
    // A second text for the same control replaces the first, which is how one set of detail
    // controls serves row after row.
    m_texts.insert(torg29Control(*m_document, name), text);
}

mrl::print::BandReport &TPrintTvrOtc::report()
{
    // Created on first use and then reused. It sends its events to this object, so the form must
    // outlive any layout of the report.
    if (!m_report) {
        m_report = std::make_unique<mrl::print::BandReport>(*m_document);
        m_report->setEvents(this);
    }
    return *m_report;
}

bool TPrintTvrOtc::beforeReport()
{
    // Every layout (the preview laid out again, each copy) counts afresh.
    m_next = 0;
    m_documents = 0;
    // Only rows with a document number count: the numbers "15", "" and "16" give "2 документов".
    for (const TGoodsReportRow &r : m_rows)
        if (!r.nomDoc.isEmpty())
            ++m_documents;
    setText("QRLabelNDocs", QString::number(m_documents) + QStringLiteral(" документов"));
    return true;
}

bool TPrintTvrOtc::beforeBand(mrl::print::TQRBand &band)
{
    // Other bands pass through without moving m_next; a detail band past the last row does too,
    // which keeps the index in range.
    if (&band != m_detail || m_next >= m_rows.size())
        return true;
    const TGoodsReportRow &r = m_rows[m_next++];
    setText("DNN", r.nn > 0 ? QString::number(r.nn) : QString());
    setText("DOrgName", r.orgName);
    setText("DDateDoc", r.dateDoc);
    setText("DNomDoc", r.nomDoc);
    setText("DSumOpt", torg29Sum(r.figures.accounting));
    setText("DSumTara", torg29Sum(r.figures.tareSum));
    return true;
}

void TPrintTvrOtc::printText(mrl::print::FormControl &control, QString &text)
{
    const auto it = m_texts.constFind(&control);
    if (it != m_texts.constEnd())
        text = *it;
}

void PrintGoodsReportStandardForm(const QList<TGoodsReportRow> &rows, const QString &number, const QDate &from,
                                  const QDate &to)
{
    const mrl::db::Database db = GetFreeDatabase();
    // Must come before the OwnFirm() reads below, which take what it has loaded.
    EnsureOwnFirmLoaded(db, Config().allWarehouses, Config().GetWarehouseIdList());
    TGoodsReportHead head;
    head.firm = OwnFirm().Name_User;
    head.okpo = OwnFirm().OKPO_User;
    head.okonh = OwnFirm().OKONH_User;
    head.keepers = GetWarehouseKeepers(db, Config().warehouseIds);
    head.number = number;
    head.from = from;
    head.to = to;
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    TPrintTvrOtc form(head, rows);
    ApplyReportPageSettings(form.document(), printer.printer());
    printer.preview(form.report());
}

} // namespace tvrx
