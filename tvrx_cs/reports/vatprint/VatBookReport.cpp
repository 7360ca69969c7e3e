/*
 * Prints a VAT book through the band engine and serves the export and numbering buttons.
 * TVatBookQR loads a form template, gives the engine a data set of row indexes and answers its
 * callbacks: filterRecord picks the rows, beforeBand fills the text map and the totals, and
 * printText hands each control its text from that map. The indexes are fixed at construction, so
 * the book's rows must not be added, removed or reordered while the print exists. The free
 * functions choose the print by kind of book, check the export right and run the numbering
 * questions.
 */
#include "tvrx_cs/reports/vatprint/VatBookReport.h"

#include "clientui/GridColumns.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/printforms/PrintForms.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"

namespace tvrx {

namespace {

// The detail's and the summary's amount labels, by column.
constexpr const char *VatPrintAmountNames[VpAmountCount] = {"Sum",   "Bez20", "Nds20", "Bez10", "Nds10",
                                                             "Bez18", "Nds18", "NoNds", "Nds0"};

// Builds a control name from the band's prefix and the column: "Det" with column 2 gives
// "DetNds20", "Tot" gives "TotNds20". The name table must keep the order of TVatPrintAmount, as
// the same index picks the amount.
QByteArray vatPrintLabel(const char *prefix, int column)
{
    return QByteArray(prefix) + VatPrintAmountNames[column];
}

} // namespace

TVatBookQR::TVatBookQR(const QString &templateName, const TVatBook &book, const TVatBookSettings &settings,
                       const TVatFirm &firm, const TVatBookPeriod &period, int digits)
    : m_book(book), m_purchase(book.isPurchase()), m_dayByDay(settings.DayByDay), m_digits(digits)
{
    bool binary = false;
    const QByteArray bytes = mrl::print::ReadTemplateResource(templateName, &binary);
    m_document = mrl::print::LoadRunDocument(bytes, binary, templateName);
    // qobject_cast passes null through, so a missing element and one of the wrong class both end
    // in the check below.
    auto *source = qobject_cast<mrl::print::TDataSource *>(m_document->findElement(QStringLiteral("DataSource1")));
    m_detail = qobject_cast<mrl::print::TQRBand *>(m_document->findElement(QStringLiteral("QRBand3")));
    m_summary = qobject_cast<mrl::print::TQRBand *>(m_document->findElement(QStringLiteral("QRBand5")));
    if (!source || !m_detail || !m_summary)
        throw mrl::Error(QStringLiteral("Шаблон %1 поврежден").arg(templateName));
    // Looked up once: a book of a year prints every label of a row per row.
    for (mrl::print::FormElement *e : m_document->allElements())
        if (auto *c = qobject_cast<mrl::print::FormControl *>(e)) {
            // Keys are upper case because control() looks names up that way. The font heights are
            // saved before any row changes them, so setFontSize can bring the template's size
            // back.
            m_controls.insert(c->objectName().toUpper(), c);
            m_templateHeights.insert(c, c->font()->Height);
        }
    m_pageLabel = control("PageNumber");
    // The engine walks the row numbers; the rows themselves stay the book's.
    m_rows = std::make_unique<mrl::data::DataSet>();
    // The only field is the index into book.rows; currentRow uses it to reach the real row.
    m_rows->addField(QStringLiteral("ROW"), mrl::data::FieldType::Integer);
    m_rows->open();
    for (int i = 0; i < book.rows.size(); ++i) {
        m_rows->append();
        m_rows->fieldByName(QStringLiteral("ROW")).setValue(i);
        m_rows->post();
    }
    source->bindRows(m_rows.get());
    // These texts are set once and stay in the map for every layout, while the detail and summary
    // texts are overwritten as their bands come. Only the organisation and INN/KPP texts have
    // their placeholders expanded. The control map must be filled before this point.
    setText("OrgName", ExpandFirmPlaceholders(settings.orgName, firm));
    setText("InnKpp", ExpandFirmPlaceholders(settings.INN_KPP, firm));
    setText("PeriodStart", period.start);
    setText("PeriodEnd", period.end);
    setText("NameBuh", settings.nameBuh);
    setText("NameIP", settings.nameIP);
    setText("RekvSv", settings.rekvSv);
}

// Defined here because the header only forward-declares the data set and the form, and unique_ptr
// needs the complete types to delete them.
TVatBookQR::~TVatBookQR() = default;

mrl::print::BandReport &TVatBookQR::report()
{
    // Built on first use and then reused. PrintEvents is a private base, so the listener can be
    // set only from inside the class.
    if (!m_report) {
        m_report = std::make_unique<mrl::print::BandReport>(*m_document);
        m_report->setEvents(this);
    }
    return *m_report;
}

mrl::print::FormControl *TVatBookQR::control(const char *name) const
{
    // A label missing from the template stops the print with an error instead of leaving a blank
    // on paper.
    mrl::print::FormControl *c = m_controls.value(QString::fromLatin1(name).toUpper());
    if (!c)
        throw mrl::Error(QStringLiteral("В шаблоне книги нет элемента %1").arg(QLatin1String(name)));
    return c;
}

void TVatBookQR::setText(const char *name, const QString &text)
{
    m_texts.insert(control(name), text);
}

void TVatBookQR::setFontSize(const char *name, int points)
{
    mrl::print::FormControl *c = control(name);
    // A size set for one row stays on the control, so callers set it again for each row. Zero
    // means the template's own height, which is how TotSum returns to normal after a long total.
    if (points > 0)
        c->font()->setSize(points);
    else
        c->font()->Height = m_templateHeights.value(c, c->font()->Height);
}

const TVatBookRow &TVatBookQR::currentRow() const
{
    return m_book.rows.at(m_rows->fieldByName(QStringLiteral("ROW")).asInteger());
}

bool TVatBookQR::beforeReport()
{
    // Each layout counts afresh; without this a second preview would add to the totals and page
    // number of the first.
    m_totals = {};
    m_page = 0;
    return true;
}

bool TVatBookQR::filterRecord()
{
    return VatBookRowPrints(currentRow(), m_purchase, m_dayByDay);
}

void TVatBookQR::startPage()
{
    // Pages count from 1. The totals are cleared at the first page as well, so anything added
    // before it starts is dropped.
    if (++m_page == 1)
        m_totals = {};
}

bool TVatBookQR::beforeBand(mrl::print::TQRBand &band)
{
    if (&band == m_detail)
        fillDetail(currentRow());
    else if (&band == m_summary)
        fillSummary();
    return true;
}

void TVatBookQR::fillDetail(const TVatBookRow &row)
{
    const TVatBookPrintLine line = VatBookPrintLine(row, m_purchase);
    setText("DetDate", line.date);
    setText("DetNumber", line.number);
    setFontSize("DetNumber", line.numberFontSize);
    setText("DetOrg", row.organisation);
    setText("DetInn", row.inn);
    setText("DetKpp", row.kpp);
    setText("DetPayDate", line.paymentDate);
    // The two templates carry different labels, and control() throws on an unknown name, so each
    // branch touches only what its own book has. A row number of 0 means none and prints blank.
    if (m_purchase) {
        setText("DetNnpp", row.nnpp != 0 ? QString::number(row.nnpp) : QString());
        setText("DetPosted", line.postedDate);
        setText("DetCustoms", row.customs);
    } else {
        setFontSize("DetSum", line.sumFontSize);
    }
    for (int i = 0; i < VpAmountCount; ++i)
        m_texts.insert(control(vatPrintLabel("Det", i).constData()), line.amounts[i]);
    // A daily total prints as a line of the book but is no part of its totals.
    if (!row.isTotal())
        m_totals.add(row, m_digits);
}

void TVatBookQR::fillSummary()
{
    // Prints what fillDetail has gathered so far, so it relies on the detail bands having been
    // filled first.
    for (int i = 0; i < VpAmountCount; ++i)
        m_texts.insert(control(vatPrintLabel("Tot", i).constData()), m_totals.text(i));
    setFontSize("TotSum", m_totals.sumFontSize());
}

void TVatBookQR::printText(mrl::print::FormControl &control, QString &text)
{
    if (&control == m_pageLabel) {
        // With firstPage 5 the first sheet prints "стр. 5" and the third 3 + 5 - 1 = 7.
        text = QStringLiteral("стр. %1").arg(m_page + m_book.firstPage - 1);
        return;
    }
    // A control without an entry, such as a fixed caption, keeps the text the engine passed in.
    const auto it = m_texts.constFind(&control);
    if (it != m_texts.constEnd())
        text = *it;
}

TVatFirm OwnVatFirm()
{
    const TOwnFirm &firm = OwnFirm();
    // Filled by position, so the order must stay name, INN, KPP as in TVatFirm.
    return {firm.Name_User, firm.PST_B_USER, firm.KPP};
}

void PrintVatBook(const TVatBook &book, const TVatBookSettings &settings, const TVatBookPeriod &period)
{
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    std::unique_ptr<TVatBookQR> print;
    if (book.isPurchase())
        print = std::make_unique<TBuyBookQR>(book, settings, OwnVatFirm(), period, DecimalsSettings().Znak_drb);
    else
        print = std::make_unique<TSaleBookQR>(book, settings, OwnVatFirm(), period, DecimalsSettings().Znak_drb);
    // Page settings go into the document before report() first builds the band report over it.
    ApplyReportPageSettings(print->document(), printer.printer());
    printer.preview(print->report());
}

bool ExportVatBook(QTableView *grid, bool purchase, const TVatBookSettings &settings, const TVatBookPeriod &period)
{
    if (!IsFunctionAllowedHere(QStringLiteral("ExpExcel")))
        return false;
    PrintDBGrid(grid, VatBookPrintKey(purchase),
                purchase ? QStringLiteral("Книга покупок") : QStringLiteral("Книга продаж"),
                VatBookExportHeader(purchase, settings, OwnVatFirm(), period));
    return true;
}

bool AskVatBookNumbering(TVatBook &book)
{
    // Numbering changes the rows in place, so the old numbers are copied to tell afterwards
    // whether any differ.
    QList<int> before;
    for (const TVatBookRow &row : std::as_const(book.rows))
        before << row.nnpp;
    try {
        NumberVatBook(book, [](const QString &title, const QString &prompt, const QString &offered) {
            QString value = offered;
            return InputQuery(title, prompt, value) ? std::optional<QString>(value) : std::nullopt;
        });
    } catch (const mrl::Error &e) {
        // A bad answer to the second question comes after the new first page is already stored.
        // The comparison below runs all the same.
        ShowError(e.message());
    }
    // Both lists match by index, since numbering never adds or removes rows. A sales book always
    // yields false, as its rows are not numbered.
    for (int i = 0; i < book.rows.size(); ++i)
        if (book.rows[i].nnpp != before[i])
            return true;
    return false;
}

} // namespace tvrx
