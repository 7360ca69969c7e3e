// The column fill of the entry window (the fill menu on the current column
// and the run over the lines, with the notes written back into the goods
// book in one transaction), the default input template of a page and the
// comparison of the assembly page with a reference document.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/ColumnFill.h"
#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/InputTemplates.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/ReferenceCompare.h"

#include "platform/base/Errors.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

namespace tvrx {

namespace {

// One entry of the fill menu: the action's object name, its caption in UTF-8 and the fill it
// starts.
struct TFillMenuItem {
    const char *name;
    const char *caption;
    TColumnFill kind;
};
// The order here is the order in the menu. TColumnFill::Marked has no entry, since marking rows
// selects it without a menu.
const TFillMenuItem kFillMenu[] = {
    {"NFillRest", "Заполнить колонку текущим значением для нижерасположенных товаров", TColumnFill::Rest},
    {"NFillAll", "Распространить текущее значение на все товары документа", TColumnFill::All},
    {"NFillNum", "Пронумеровать колонку, начиная с текущего значения, для нижерасположенных товаров", TColumnFill::Number},
};

// The line field whose typing handler bindNoteTyping sets; NFillColByCurValue compares with the
// same name to know when that handler must be lifted.
const char kReceiptNote[] = "DOP2_ARTIC";

} // namespace

// Sets or removes the typing handler of the incoming page's note field; without that field it does
// nothing.
void TForm201::bindNoteTyping(bool on)
{
    mrl::data::Field *note = m_entry.doc.lines(PageIncoming).findField(QLatin1String(kReceiptNote));
    if (!note)
        return;
    if (!on) {
        note->setOnSetText({});
        return;
    }
    // The goods book object is made anew for each typed text, so a changed PrimAllSclad setting
    // counts from the next entry on.
    note->setOnSetText([this](mrl::data::Field &field, const QString &text) {
        TGoodsBookNotes book(database(), m_entry.settings.windowInt(QStringLiteral("PrimAllSclad")));
        TypeReceiptNote(field.dataSet(), field.name(), text, book);
        m_entry.doc.state(PageIncoming).Saved = false;
    });
}

void TForm201::NFillColClick()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    mrl::ui::DataGrid *grid = m_pages[std::size_t(page)].grid;
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    const mrl::data::Field *field = grid->selectedField();
    // The fill needs a current line that has a goods name, and both a grid and a column that can
    // be edited.
    if (lines.isEmpty() || lines.fieldByName(QStringLiteral("NAME_PREDM")).isNull() || grid->isReadOnly() || !field
        || field->isReadOnly())
        return;
    // Two marked rows or more go straight to the marked fill; a single one counts as no marking
    // and gets the menu.
    if (grid->selectedRowNumbers().size() >= 2) {
        NFillColByCurValue(int(TColumnFill::Marked));
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuFillCol"));
    for (const TFillMenuItem &item : kFillMenu) {
        QAction *a = menu.addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        a->setData(int(item.kind));
        if (item.kind == TColumnFill::Number)
            a->setEnabled(ColumnNumberingOffered(field->asString()));
    }
    if (QAction *chosen = chooseFrom(menu))
        NFillColByCurValue(chosen->data().toInt());
}

// The kind is a TColumnFill passed as an int, because it travels in the menu action's data. Errors
// of the run go on to the caller.
void TForm201::NFillColByCurValue(int kind)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    mrl::ui::DataGrid *grid = m_pages[std::size_t(page)].grid;
    const mrl::data::Field *field = grid->selectedField();
    if (!field)
        return;
    TGoodsBookNotes book(database(), m_entry.settings.windowInt(QStringLiteral("PrimAllSclad")));
    TColumnFillRequest request;
    request.field = field->name();
    request.kind = TColumnFill(kind);
    request.markedRows = grid->selectedRowNumbers();
    request.book = &book;
    request.nextNumber = [](const QString &value) { return NextPartyNumber(value); };
    const bool noteHandler = page == PageIncoming && field->name() == QLatin1String(kReceiptNote);
    // With the handler lifted, the run's notes reach the goods book through request.book and not a
    // second time through typing.
    if (noteHandler)
        bindNoteTyping(false);
    // A guard and not a plain call at the end, so the handler also returns when the fill throws.
    const auto rebind = qScopeGuard([this, noteHandler] {
        if (noteHandler)
            bindNoteTyping(true);
    });
    const std::optional<int> written = FillLineColumn(m_entry.doc.lines(page), request);
    // Marks go only after a run that returned a count; with an empty result they stay for another
    // try.
    if (request.kind == TColumnFill::Marked && written)
        grid->clearMarks();
    // The grid's reset after the run would leave the first column current.
    grid->setSelectedField(field);
}

void TForm201::ApplyDefaultInputTemplate()
{
    const int page = m_entry.currentPage();
    // A template is applied only to an empty page of a new document: a DocId above 0 means a
    // stored document is being corrected, and its values must stay.
    if (page < 0 || !m_entry.doc.isEmpty(page) || m_entry.doc.state(page).DocId > 0)
        return;
    if (tvrx::ApplyDefaultInputTemplate(m_entry, page, mrl::IniFile(Config().clientFolder + WorkstationIniFileName)))
        showHeader(page);
}

// Keeps the reference lines and their document's id in the entry model for
// CompareWithReferenceDoc. A failed load throws before the id and the button caption change.
bool TForm201::LoadReferenceDocLines(int docId)
{
    m_entry.Reference.Load(database(), docId, m_entry.settings.windowBool(QStringLiteral("CompParty")));
    m_entry.ReferenceDocId = docId;
    // On the assembly page the save button now announces the comparison; CompareWithReferenceDoc
    // puts the usual caption back.
    if (m_entry.currentPage() == PageAssembly)
        m_save->setText(QStringLiteral("Сравн"));
    return true;
}

bool TForm201::CompareWithReferenceDoc()
{
    const int page = PageAssembly;
    TReferenceCompareHooks hooks;
    hooks.addLine = [this, page](const TReferenceRow &row, double quantity) {
        // Added without the quantity dialog, then given what is missing.
        TGoodsRef ref;
        ref.article = row.article;
        ref.idSclad = row.warehouse;
        ref.batch = row.batch;
        // An invalid date is passed as an empty text, meaning no expiry, and not as a formatted
        // date.
        ref.expiry = row.expiry.isValid() ? row.expiry.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        const bool showKolc = m_entry.settings.pageBool(QStringLiteral("Show_Kolc"), page);
        m_entry.settings.setPageValue(QStringLiteral("Show_Kolc"), page, false);
        TAddLineFlags flags;
        flags.silent = true;
        m_lineEngine->lines.AddGoodsLine(flags, ref);
        m_entry.settings.setPageValue(QStringLiteral("Show_Kolc"), page, showKolc);
        mrl::data::DataSet &lines = m_entry.doc.lines(page);
        lines.edit();
        // Relies on the line just added being the current one, since the quantity goes to the
        // current row.
        lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(quantity);
        lines.post();
    };
    hooks.recalcTotals = [this, page] { m_lineEngine->RecalcTotals(page); };
    // Restored before the comparison starts, so the button reads as usual even when the comparison
    // fails.
    m_save->setText(QStringLiteral("Сохрн"));
    bool matched = false;
    try {
        // On an error matched keeps its false, so a comparison that could not be finished counts
        // as a mismatch.
        matched = tvrx::CompareWithReferenceDoc(m_entry.doc.lines(page), m_entry.Reference, database(),
                                                m_entry.ReferenceDocId, m_entry.settings.windowBool(QStringLiteral("CompParty")),
                                                hooks, m_entry.doc.state(page).Saved);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    showHeader(page);
    return matched;
}

} // namespace tvrx
