// The line dialogs of the entry window wired to their commands: "Корр",
// "Цены", "Уценка", the page's "Налоги", the added quantity of goods
// entered again and the distribution table on the actual balance.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/EntrySmallPrompts.h"
#include "tvrx_cs/goodscard/KitWindows.h"
#include "tvrx_cs/dialogs/ScladDistribution.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/LineDialogs.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QBoxLayout>
#include <QInputDialog>

#include <tuple>
#include <QLineEdit>
#include <QPushButton>

namespace tvrx {

namespace {

// The page's condition list of tax accounting: disposal on the invoice
// page, receipt on the receipt page, none on the others.
int taxConditionListOf(int page)
{
    // The bill page gets -1 like the rest; EditPageTaxes hands the result to the tax dialog as its
    // condition list.
    return page == PageOutgoing ? 100 : page == PageIncoming ? 0 : -1;
}

} // namespace

// Registers the handlers by command name and fills the line engine's question hooks. Each handler
// asks for the current page when it runs, so one handler serves all pages. The engine must exist
// before this is called, since its hooks are set here at once, and so must the pages' grids, since
// a signal of each is connected at the end.
void TForm201::attachLineDialogs()
{
    TLineCommandHandlers &h = m_lineCommands;
    const auto correct = [this] {
        const int page = m_entry.currentPage();
        // The page is tested first because it is the index for the emptiness check; a negative one
        // must not reach it.
        if (page < 0 || m_entry.doc.isEmpty(page))
            return;
        mrl::data::DataSet &lines = m_entry.currentLines();
        // When this function is denied, the user gets the short path: a bare quantity box instead
        // of the full dialog, with no access to prices.
        if (EntryFunctionDenied(QStringLiteral("OtmSchOnly"))) {
            // Only the quantity, and never above the one requested.
            TFormComplID box(this);
            // The component dialog is reused as a plain number box: its title and prompt are
            // replaced, the kit name is emptied and the analogues box is hidden.
            box.setWindowTitle(QStringLiteral("Коррекция количества"));
            box.promptLabel()->setText(QStringLiteral("Введите новое количество"));
            box.setKitName(QString());
            box.analoguesBox()->hide();
            box.countEdit()->setText(lines.fieldByName(QStringLiteral("KOLC_PREDM")).asString());
            if (box.exec() != QDialog::Accepted)
                return;
            const double typed = box.count();
            // The comparison is strict, so the requested quantity itself is accepted. With 10
            // requested, 10 is written, while 12 closes the box without a message and leaves the
            // line as it was.
            if (typed > lines.fieldByName(QStringLiteral("TREB_PREDM")).asFloat())
                return;
            // The row is posted before the totals are counted, so that RecalcTotals works on a
            // finished row and not on one still being edited.
            lines.edit();
            lines.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(typed);
            lines.post();
            m_entry.doc.state(page).Saved = false;
            m_lineEngine->RecalcTotals(page);
            return;
        }
        TInpKolSetup setup;
        setup.page = page;
        setup.packBalances = m_entry.settings.windowBool(QStringLiteral("OstFasov"));
        // The digits hook is optional; when nobody has set it, quantities get 3 decimals.
        setup.qtyDecimals = m_lineEngine->qtyDigits ? m_lineEngine->qtyDigits() : 3;
        QPushButton *prices = lineButton(QStringLiteral("BitBtnDopPr"));
        // The dialog's access to prices follows the panel button: if the button is missing or
        // disabled, prices are closed in the dialog too.
        setup.pricesEnabled = prices && prices->isEnabled();
        // The dialog's own buttons go back through RunLineCommand by name, so they run the same
        // handlers as the line panel. These can open a further dialog while this one is still on
        // the screen.
        setup.prices = [this] { RunLineCommand(QStringLiteral("BitBtnDopPr")); };
        setup.currencyCode = [this] { RunLineCommand(QStringLiteral("BitBtnCodVal")); };
        setup.recalcByRate = [this] { RunLineCommand(QStringLiteral("BitBtnCurs")); };
        try {
            // Only an accepted dialog marks the document as unsaved.
            if (EditLineQtyAndPrice(m_entry.currentLines(), setup, this))
                m_entry.doc.state(page).Saved = false;
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
        // Reached after acceptance, cancelling and an error alike, so the totals shown are fresh
        // whatever happened in the dialog.
        m_lineEngine->RecalcTotals(page);
    };
    // Both names share one handler, so a change to it reaches both commands.
    h.set(QStringLiteral("BitBtnCorr"), correct);
    h.set(QStringLiteral("N19"), correct);

    const auto extraPrices = [this] {
        const int page = m_entry.currentPage();
        if (page < 0 || m_entry.doc.isEmpty(page))
            return;
        TExtraPriceLine how;
        const QLineEdit *dateEdit = m_pages[std::size_t(page)].date;
        // The text in the date field goes before the header's date, which serves only for a page
        // without such a field.
        how.date = (dateEdit ? dateEdit->text() : m_entry.header(page).date).trimmed();
        // Outside the bill page this stays false even when the window's setting is on.
        how.priceSum = page == PageBill && m_entry.settings.windowBool(QStringLiteral("PriceSum"));
        how.usePreOO = m_entry.settings.windowText(QStringLiteral("UsePreOO"));
        how.autoCurs = m_lineEngine->pricing.autoCurs(page);
        how.rubDecimals = m_entry.RubDigits();
        how.valDecimals = m_entry.ValDigits();
        // The date is copied into the function, so every rate the dialog asks for is of that one
        // date.
        how.rate = [this, date = how.date](const QString &code) { return m_lineEngine->pricing.rate(code, date); };
        try {
            // A false result leaves at once, with the saved mark and the totals untouched. An
            // error is shown and then goes on to both steps below.
            if (!EditLineExtraPrices(database(), m_entry.currentLines(), how, this))
                return;
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
        m_entry.doc.state(page).Saved = false;
        m_lineEngine->RecalcTotals(page);
    };
    h.set(QStringLiteral("BitBtnDopPr"), extraPrices);
    h.set(QStringLiteral("N23"), extraPrices);

    h.set(QStringLiteral("NUcen"), [this] {
        const int page = m_entry.currentPage();
        if (page < 0 || m_entry.doc.isEmpty(page))
            return;
        try {
            MarkDownGoods(m_entry.currentLines(), m_entry.RubDigits(), this);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
        m_entry.doc.state(page).Saved = false;
        m_lineEngine->RecalcTotals(page);
    });

    // Goods entered again: the quantity to add.
    m_lineEngine->lines.hooks.editLineQuantity = [this](mrl::data::DataSet &lines) {
        // The page is read when the hook is called, not when it is set, so the settings are those
        // of the page being filled.
        const int page = m_entry.currentPage();
        TAddQtySettings s;
        s.minPart = m_entry.settings.pageBool(QStringLiteral("Min_Part"), page);
        s.defaultOne = m_entry.settings.pageBool(QStringLiteral("DefKolc1"), page);
        s.points = m_entry.settings.windowInt(QStringLiteral("InpBalls"));
        s.packsFirst = m_entry.settings.windowBool(QStringLiteral("InpFasovka"));
        s.qtyDecimals = m_lineEngine->qtyDigits ? m_lineEngine->qtyDigits() : 3;
        s.receiptPage = page == PageIncoming;
        // Goods whose added quantity was not confirmed leave the saved mark and the totals alone.
        if (EditLineQuantity(lines, s, false, this)) {
            m_entry.doc.state(page).Saved = false;
            m_lineEngine->RecalcTotals(page);
        }
    };

    // A stale date of the article renewed before its goods are added.
    m_lineEngine->lines.hooks.askDate = [this](const QString &caption, const QString &message, const QDate &date) {
        return AskDate(caption, message, date, this);
    };
    // A value the goods' type requires of the line.
    m_lineEngine->lines.hooks.askText = [this](const QString &title, const QString &prompt,
                                               const QString &value) -> std::optional<QString> {
        // An empty text has two meanings that only this flag tells apart: accepted as empty, which
        // is returned as an empty string, or cancelled, which gives no value at all.
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };

    // The page's taxes.
    QWidget *panel = findChild<QWidget *>(QStringLiteral("PanelLine"));
    // Without the panel the button becomes a child of the window itself and is put in no layout.
    auto *taxes = new QPushButton(QStringLiteral("Налог"), panel ? panel : this);
    // EditPageTaxes finds the button by this name to disable it, so the two must be changed
    // together.
    taxes->setObjectName(QStringLiteral("BitBtnNalog"));
    taxes->setToolTip(QStringLiteral("Настройка налогов"));
    // The button goes in before the layout's last item: with 8 items it takes index 7 and the
    // former last one stays at the end.
    if (panel)
        if (auto *box = qobject_cast<QBoxLayout *>(panel->layout()))
            box->insertWidget(box->count() - 1, taxes);
    connect(taxes, &QPushButton::clicked, this, [this] { EditPageTaxes(); });
    m_lineCommands.set(QStringLiteral("N10"), [this] { EditPageTaxes(); });

    // A double click on the actual balance shows the distribution table.
    for (int page = 0; page < DocPageCount; ++page) {
        mrl::ui::DataGrid *grid = m_pages[std::size_t(page)].grid;
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid](const QModelIndex &index) {
            // The column is recognised by its field name, in any letter case, so its place in the
            // grid does not matter.
            const mrl::data::Field *field = grid->fieldAt(index.column());
            if (field && field->name().compare(QLatin1String("FactOstatok"), Qt::CaseInsensitive) == 0)
                RunLineCommand(QStringLiteral("NSclCoef"));
        });
    }
}

// Carries the page's taxes into the dialog's structure, takes them back into the document and the
// page settings, then rewrites the lines and the totals. False means no page, a denied function or
// no change reported by the dialog; true is also returned for a changed page without lines.
bool TForm201::EditPageTaxes()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return false;
    // The right is checked on use, so the button looks enabled until the first refused attempt
    // disables it.
    if (EntryFunctionDenied(QStringLiteral("BtnNalogSD"))) {
        if (QPushButton *b = findChild<QPushButton *>(QStringLiteral("BitBtnNalog")))
            b->setEnabled(false);
        return false;
    }
    // A reference: what is written to it below goes straight into the document.
    TDocValues &v = m_entry.doc.values(page);
    TInpDocSettings &settings = m_entry.settings;
    TDocTaxes t;
    t.percent1 = double(v.Tax1Rate);
    t.percent2 = double(v.Tax2Rate);
    t.name1 = v.Tax1Name;
    t.name2 = v.Tax2Name;
    t.forGoods = true;
    t.salesTax = v.SalesTaxOn;
    t.marginOnly = v.TradeVatMode == 1;
    // The two defaults belong to the page's settings and travel apart from the document's own
    // flags above.
    t.salesTaxDefault = settings.pageBool(QStringLiteral("NalProdDef"), page);
    t.marginOnlyDefault = settings.pageInt(QStringLiteral("NDS_TNDef"), page) == 1;
    t.conditionList = taxConditionListOf(page);
    t.conditionCode = v.TaxRegime;
    t.remindIfEmpty = settings.pageBool(QStringLiteral("CheckNlgReg"), page);
    // Kept before the dialog, which works on the same structure, so that a switched flag can be
    // noticed afterwards.
    const bool oldSalesTax = v.SalesTaxOn, oldMargin = t.marginOnly;
    const bool changed = EditDocTaxes(t, this);
    // Taken back also after Cancel, when they are what they were.
    v.Tax1Name = t.name1.left(30);
    // Both names are cut to 30 characters before they reach the settings as well, so document and
    // settings hold the same text.
    v.Tax2Name = t.name2.left(30);
    v.Tax1Rate = t.percent1;
    v.Tax2Rate = t.percent2;
    v.SalesTaxOn = t.salesTax;
    v.TradeVatMode = t.marginOnly ? 1 : 0;
    v.TaxRegime = t.conditionCode;
    settings.setPageValue(QStringLiteral("Nalog1Name"), page, v.Tax1Name);
    settings.setPageValue(QStringLiteral("Nalog2Name"), page, v.Tax2Name);
    // Fifteen significant digits keep a rate such as 18.12345 whole; the usual six would store
    // 18.1235.
    settings.setPageValue(QStringLiteral("Nalog1Proc"), page, QString::number(t.percent1, 'g', 15));
    settings.setPageValue(QStringLiteral("Nalog2Proc"), page, QString::number(t.percent2, 'g', 15));
    settings.setPageValue(QStringLiteral("NalProdDef"), page, t.salesTaxDefault);
    settings.setPageValue(QStringLiteral("NDS_TNDef"), page, t.marginOnlyDefault ? 1 : 0);
    settings.setPageValue(QStringLiteral("CheckNlgReg"), page, t.remindIfEmpty);
    if (!changed || m_entry.doc.isEmpty(page))
        return changed;
    m_entry.doc.state(page).Saved = false;
    // Standard rates follow the document's; others only with "Изменять нестандартные налоги".
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    // A row still being edited is finished first, because the loop below moves the current row.
    PostIfEditing(lines);
    const int current = lines.currentRow();
    {
        // Holds the totals back while the rows are rewritten one by one. The flag's life ends with
        // this block, so the single RecalcTotals after it works again.
        TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
        // Taken after the new values were stored above, so that the lines are recounted with them.
        const TTaxContext c = m_lineEngine->taxContext(page);
        // Switching either flag recounts every line, even one whose rates stay the same.
        const bool recompute = t.salesTax != oldSalesTax || t.marginOnly != oldMargin;
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            lines.edit();
            bool rewritten = false;
            // Each tax is handled on its own. If only the first was changed, to 20, a line gets 20
            // when the change is for all goods or its primary mark is set; otherwise it keeps its
            // own rate, and the second rate is untouched in both cases.
            for (const auto &[edited, primary, field, rate] :
                 {std::tuple{t.changed1, "primaryNal1", "NALOG1_PROC", t.percent1},
                  std::tuple{t.changed2, "primaryNal2", "NALOG2_PROC", t.percent2}})
                if (edited && (t.forGoods || lines.fieldByName(QLatin1String(primary)).asBoolean())) {
                    WriteLineField(lines, field, rate);
                    rewritten = true;
                }
            if (rewritten || recompute)
                RecalcLineSums(c, lines);
            lines.post();
        }
    }
    // Puts the user back on the row left before the loop.
    if (current >= 0 && current < lines.rowCount())
        lines.setCurrentRow(current);
    m_lineEngine->RecalcTotals(page);
    return true;
}

// Connects the saving code with the entry window. The functions look the window up when they are
// called and do not hold it, so they outlive any one window.
void RegisterEntrySaveDialogs()
{
    SetPaymentQuestionHandler([](int mode) { return AskPayment(mode, DocEntryInstance()); });
    // The hooks go to the saver present at this moment, so it must be in place before this call.
    // With a saver of another kind only the payment question is registered.
    auto saver = std::dynamic_pointer_cast<TServerDocumentSaver>(EntryServices().saver);
    if (!saver)
        return;
    saver->hooks.confirmDistribution = [](bool &replenish) {
        TForm201 *form = DocEntryInstance();
        // With no entry window open the distribution counts as not confirmed.
        return form && ShowScladDistribution(form->database(), EntryFunctionDenied(QStringLiteral("CorrStCoef")), true,
                                             replenish, form);
    };
    // The argument is not used: the taxes edited are those of the window's current page.
    saver->hooks.openTaxes = [](int) {
        if (TForm201 *form = DocEntryInstance())
            form->EditPageTaxes();
    };
    saver->hooks.openAdditionalCosts = [](int) {
        if (TForm201 *form = DocEntryInstance())
            form->RunLineCommand(QStringLiteral("NTamoj"));
    };
    saver->hooks.generateLot = [](mrl::data::DataSet &) {
        if (TForm201 *form = DocEntryInstance())
            form->NGenPartyClick();
    };
    saver->hooks.askBillReserve = [] { return AskBillReserveRelease(DocEntryInstance()); };
}

} // namespace tvrx
