/*
 * Builds the print document over the register's two queries and sends it to the preview or the
 * printer. The source set last lives in one shared object that the document's constructor reads,
 * so SetCellNaklSource has to run before a running document is created. PrintCellNaklForm opens
 * the form file with CreateCellNaklDocument as the factory and then passes the finished document
 * to the shared report printer.
 */
#include "tvrx_cs/printforms/CellNaklDocument.h"

#include "tvrx_cs/printforms/PrintForms.h"

#include "platform/data/DataSet.h"
#include "platform/print/BandReport.h"
#include "platform/print/ReportPrinter.h"
#include "platform/db/ReportData.h"
#include "platform/print/FormElements.h"

namespace tvrx {

namespace {

// The template name the two queries read through.
const QString kCellDatabase = QStringLiteral("REGISTERCELLS");

TCellNaklSource &cellSource()
{
    static TCellNaklSource source;
    return source;
}

} // namespace

void SetCellNaklSource(const TCellNaklSource &source)
{
    // The source is kept as a copy; a document already built keeps the SQL and values it took,
    // while the next one sees the new source.
    cellSource() = source;
    mrl::db::ReportData::mapDatabaseName(kCellDatabase, source.connection);
}

TCellNaklDocument::TCellNaklDocument(bool running, QObject *parent) : mrl::print::TIDesignForm(parent)
{
    setClassName("TCellNaklDocument");
    // In design mode the four pointers stay null, so code using them has to expect that.
    if (!running)
        return;
    const TCellNaklSource &source = cellSource();
    const auto query = [this](const char *name, const QString &sql) {
        auto *q = new mrl::print::TQuery(this);
        q->setObjectName(QLatin1String(name));
        q->setClassName("TQuery");
        q->DatabaseName = kCellDatabase;
        q->sql()->Strings = QStringList{sql};
        return q;
    };
    const auto dataSource = [this](const char *name, mrl::print::TQuery *q) {
        auto *d = new mrl::print::TDummDataSource(this);
        d->setObjectName(QLatin1String(name));
        d->setClassName("TDataSource");
        d->DataSet = q;
        return d;
    };
    QueryNakl = query("QueryNakl", source.headerSql);
    QueryNakl->ParamValues = source.params;
    QueryMove = query("QueryMove", source.linesSql);
    QueryMove->ParamValues.insert(QStringLiteral("unicum_num"), source.current);
    NaklDataSource = dataSource("NaklDataSource", QueryNakl);
    MoveDataSource = dataSource("MoveDataSource", QueryMove);
    // The lines query is tied to the header, then the header is opened and moved to the current
    // document before the lines open, so they start from the right position.
    QueryMove->DataSource = NaklDataSource;
    QueryNakl->openRows();
    if (mrl::data::DataSet *rows = QueryNakl->rows())
        rows->locate(QStringLiteral("UNICUM_NUM"), source.current);
    QueryMove->openRows();
}

QList<mrl::print::FormElement *> TCellNaklDocument::GetDesignComponents() const
{
    QList<mrl::print::FormElement *> list = TIDesignForm::GetDesignComponents();
    // These four belong to the document itself, so they are taken out of the list of components.
    // In design mode the pointers are null and there is nothing of theirs to remove.
    for (mrl::print::FormElement *own : std::initializer_list<mrl::print::FormElement *>{NaklDataSource, MoveDataSource, QueryNakl, QueryMove})
        list.removeAll(own);
    return list;
}

std::unique_ptr<mrl::print::TIDesignForm> CreateCellNaklDocument(int mode)
{
    if (mode != 0 && mode != 1)
        return nullptr;
    auto doc = std::make_unique<TCellNaklDocument>(mode == 1);
    if (mode == 0)
        doc->CreateWithDesigner();
    return doc;
}

void PrintCellNaklForm(const QString &file, bool preview, int copies)
{
    InstallPrintFormDatabases();
    std::unique_ptr<mrl::print::TIDesignForm> document;
    {
        // The factory is in force just while the file is opened; the braces end it before printing
        // starts.
        mrl::print::DocumentFactoryScope factory(CreateCellNaklDocument);
        document = mrl::print::OpenRunDocumentFile(file);
    }
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    ApplyReportPageSettings(*document, printer.printer());
    mrl::print::BandReport report(*document);
    if (preview) {
        printer.preview(report);
        return;
    }
    const int kept = printer.copies();
    // The loop does the counting, so the printer's own setting must be 1. With a setting of 2,
    // asking for 3 copies would give 6. The former setting is put back afterwards.
    printer.setCopies(1);
    for (int c = 0; c < copies; ++c)
        printer.print(report);
    printer.setCopies(kept);
}

} // namespace tvrx
