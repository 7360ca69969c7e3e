/*
 * Shows, for the current paid-goods line of a payment, the goods document it belongs to and that
 * document's lines, in two read-only grids one above the other. Reopen drives it: it closes both
 * data sets, reads the document number from the paid-goods list, builds the two statements, opens
 * them with that number and puts the columns back. The payments list is consulted only to decide
 * whether sums are blanked. Close takes the column settings before closing, and the following
 * Reopen gives them back, so both share the kept columns.
 */
#include "tvrx_cs/registers/PaidDocumentsPanes.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DataGrid.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// One table serves both panes: each query has just some of these names, and a field not listed
// keeps the label it had. SUM_POR is the document's sum and SUM_PREDM a line's, so the same
// caption never appears twice in one grid.
const std::pair<const char *, const char *> PaidDocLabels[] = {
    {"N_PLAT_POR", "Номер"},     {"DOPN_SCHET", "Доп."},       {"TYPE_DOC", "Вид"},
    {"DATE_P_POR", "Дата"},      {"ORGANIZNKL", "Организация"}, {"SUM_POR", "Сумма"},
    {"O", "O"},                  {"NUM_PREDMT", "N"},          {"NAME_PREDM", "Артикул"},
    {"NAME_ARTIC", "Наименование"}, {"KOLC_PREDM", "Количество"}, {"CENA_PREDM", "Цена"},
    {"SUM_PREDM", "Сумма"},      {"KOLC_OPL", "Оплачено"},     {"SUM_OPL", "Сумма оплаты"},
};
// Shown with the program's rouble decimals.
const char *const PaidDocSums[] = {"SUM_POR", "CENA_PREDM", "SUM_PREDM", "SUM_OPL"};
// Ids the panes need but do not show.
const char *const PaidDocHidden[] = {"UNICUM_NUM", "ID_SCLAD", "OPLATA_SCH", "CHAST_OPLT"};

mrl::ui::DataGrid *paidDocGrid(const char *name, mrl::data::DataSet *rows)
{
    // Made without a parent; the constructor's layout hands it to its group box, which then owns
    // it.
    auto *g = new mrl::ui::DataGrid;
    g->setObjectName(QLatin1String(name));
    g->setReadOnly(true);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setDataSet(rows);
    return g;
}

// Reopen runs this after each open and before the layout is put back, so these settings are the
// starting point and the layout is applied over them.
void labelPaidDocFields(mrl::data::DataSet &rows)
{
    for (mrl::data::Field *f : rows.fields()) {
        for (const auto &[name, label] : PaidDocLabels)
            if (f->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                f->setDisplayLabel(QString::fromUtf8(label));
        for (const char *name : PaidDocHidden)
            if (f->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                f->setVisible(false);
        for (const char *name : PaidDocSums)
            if (f->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                f->setTag(mrl::data::FieldTag::RoubleSum);
        // Keeps text columns between 1 and 40: a size of 0 gives 1, 25 stays 25, and 200 gives 40.
        if (f->type() == mrl::data::FieldType::String)
            f->setDisplayWidth(std::clamp(f->size(), 1, 40));
    }
    SetFloatDisplayFormats(rows);
}

// A layout that cannot be read or written leaves the grid as it is.
void restorePaidDocLayout(mrl::data::DataSet &rows, const QString &name)
{
    try {
        RestoreGridLayout(&rows, name);
    } catch (const std::exception &) {
    }
}

} // namespace

QString PaidDocumentLayoutName(const QString &digit)
{
    // Digit "0" gives "ReestrPlatNakl0", the current layout; "2" gives template "ReestrPlatNakl2".
    return QStringLiteral("ReestrPlatNakl") + digit;
}

QString PaidDocumentLinesLayoutName(const QString &digit)
{
    return QStringLiteral("ReestrPlatNaklMove") + digit;
}

// The two lists are borrowed, not owned, and must outlive the panes. Nothing is opened here; the
// panes stay empty until the first Reopen.
TPaidDocumentsPanes::TPaidDocumentsPanes(mrl::db::Database db, mrl::data::DataSet *payments,
                                         mrl::data::DataSet *paidGoods, QWidget *parent)
    : QWidget(parent), m_db(db), m_payments(payments), m_paidGoods(paidGoods)
{
    setObjectName(QStringLiteral("PanelNakl"));
    m_doc = new mrl::data::SqlDataSet(db, documentSql(false), this);
    m_doc->setReadOnly(true);
    m_lines = new mrl::data::SqlDataSet(db, linesSql(false), this);
    m_lines->setReadOnly(true);

    auto *docBox = new QGroupBox(QStringLiteral("Накладная"));
    docBox->setObjectName(QStringLiteral("GroupBox1"));
    m_docGrid = paidDocGrid("DBGrid4", m_doc);
    (new QVBoxLayout(docBox))->addWidget(m_docGrid);
    auto *linesBox = new QGroupBox(QStringLiteral("Товары из накладной оплаченной по документу"));
    linesBox->setObjectName(QStringLiteral("GroupBox2"));
    m_linesGrid = paidDocGrid("DBGrid2", m_lines);
    (new QVBoxLayout(linesBox))->addWidget(m_linesGrid);
    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("Splitter3"));
    split->addWidget(docBox);
    split->addWidget(linesBox);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
}

QString TPaidDocumentsPanes::documentSql(bool hideSums) const
{
    // The dialect supplies the literal for true, since databases write it differently. The
    // whole-payment test comes first in the CASE, so a document with both marks set shows "+".
    const QString yes = m_db.dialect().boolLiteral(true);
    // "O": "+" paid whole, "Ч" paid in part.
    return QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, TYPE_DOC, DATE_P_POR, ORGANIZNKL, %2 AS SUM_POR,"
                          " CASE WHEN OPLATA_SCH = %1 THEN '+' WHEN CHAST_OPLT = %1 THEN 'Ч' ELSE '' END AS O,"
                          " UNICUM_NUM, ID_SCLAD, OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :UNICUM_NUM")
        .arg(yes, hideSums ? QStringLiteral("CAST(NULL AS float)") : QStringLiteral("SUM_POR"));
}

QString TPaidDocumentsPanes::linesSql(bool hideSums) const
{
    QStringList sums;
    // Hidden sums stay in the result as empty columns under their own names, so labels and layouts
    // find the same fields either way. CENA_PREDM becomes "l.CENA_PREDM" or "CAST(NULL AS float)
    // AS CENA_PREDM"; quantities are never blanked.
    for (const char *c : {"CENA_PREDM", "SUM_PREDM", "SUM_OPL"})
        sums << (hideSums ? QStringLiteral("CAST(NULL AS float) AS %1") : QStringLiteral("l.%1")).arg(QLatin1String(c));
    // The left join keeps a line whose article is not found, with an empty name. Articles are
    // matched by ID_SCLAD as well as by code, and RECNO settles the order of lines with equal
    // numbers.
    return QStringLiteral("SELECT l.NUM_PREDMT, l.NAME_PREDM, a.NAME_ARTIC, l.KOLC_PREDM, %1, l.KOLC_OPL, l.UNICUM_NUM,"
                          " l.ID_SCLAD FROM SCL_MOVE l LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = l.NAME_PREDM"
                          " AND a.ID_SCLAD = l.ID_SCLAD WHERE l.UNICUM_NUM = :UNICUM_NUM ORDER BY l.NUM_PREDMT, l.RECNO")
        .arg(sums.join(QStringLiteral(", ")));
}

void TPaidDocumentsPanes::Close()
{
    m_keptDoc.Take(*m_doc);
    m_keptLines.Take(*m_lines);
    m_doc->close();
    m_lines->close();
}

void TPaidDocumentsPanes::Reopen()
{
    // Closing first means that each early return below leaves both panes empty instead of showing
    // the previous document.
    Close();
    if (!m_paidGoods->isActive() || m_paidGoods->currentRow() < 0)
        return;
    const mrl::data::Field *doc = m_paidGoods->findField(QStringLiteral("UNICUM_NUM"));
    if (!doc || doc->value().isNull())
        return;
    const mrl::data::Field *receipt = m_payments->findField(QStringLiteral("TYPE_POR"));
    // Without the price right, sums show only when TYPE_POR is true, that is, for a receipt. If
    // the field is missing they are hidden too.
    const bool hideSums = !canSeePrices && (!receipt || !receipt->value().toBool());
    // Both statements are rebuilt each time because the next payment may be of the other kind. The
    // text is set before the parameter it contains.
    m_doc->setSql(documentSql(hideSums));
    m_lines->setSql(linesSql(hideSums));
    try {
        for (mrl::data::SqlDataSet *rows : {m_doc, m_lines}) {
            rows->setParam(QStringLiteral("UNICUM_NUM"), doc->value().toInt());
            rows->open();
            labelPaidDocFields(*rows);
        }
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    // The stored layout the first time, then the columns as the user left them.
    if (m_keptDoc.isEmpty())
        restorePaidDocLayout(*m_doc, PaidDocumentLayoutName(QStringLiteral("0")));
    else
        m_keptDoc.GiveBack(*m_doc);
    if (m_keptLines.isEmpty())
        restorePaidDocLayout(*m_lines, PaidDocumentLinesLayoutName(QStringLiteral("0")));
    else
        m_keptLines.GiveBack(*m_lines);
}

void TPaidDocumentsPanes::SaveLayouts(const QString &digit) const
{
    // With no document open there are no columns worth keeping, so the stored layouts are left
    // untouched.
    if (!m_doc->isActive())
        return;
    try {
        SaveGridLayout(*m_docGrid, PaidDocumentLayoutName(digit));
        SaveGridLayout(*m_linesGrid, PaidDocumentLinesLayoutName(digit));
    } catch (const std::exception &) {
    }
}

void TPaidDocumentsPanes::RestoreLayouts(const QString &digit)
{
    restorePaidDocLayout(*m_doc, PaidDocumentLayoutName(digit));
    restorePaidDocLayout(*m_lines, PaidDocumentLinesLayoutName(digit));
}

// Gives 0 when the pane is closed, the document was not found or no row is current. The number is
// read from the data set, where it remains although its column is hidden.
int TPaidDocumentsPanes::currentDocument() const
{
    if (!m_doc->isActive() || m_doc->rowCount() == 0 || m_doc->currentRow() < 0)
        return 0;
    return m_doc->fieldByName(QStringLiteral("UNICUM_NUM")).value().toInt();
}

} // namespace tvrx
