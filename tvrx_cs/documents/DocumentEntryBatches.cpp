// The entry window's lot menu ("Партии") and prices menu ("ЗмЦен")
// commands over the current page: lots picked, merged and set up; the
// prices of all lines changed at once.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/dialogs/LotDialogs.h"
#include "tvrx_cs/catalogue/CertificatesForm.h"
#include "tvrx_cs/catalogue/GetPost.h"
#include "tvrx_cs/dialogs/ReminderComment.h"
#include "tvrx_cs/dialogs/model/LotPicking.h"
#include "tvrx_cs/documents/model/BatchMenu.h"
#include "tvrx_cs/dialogs/SerialNumbersWindow.h"
#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/LineImport.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"

#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/data/Field.h"

#include <QCursor>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace tvrx {

namespace {

// Indexed directly by page number, so the order must follow the page constants.
const char *const kPageSuffix[DocPageCount] = {"R", "S", "P", "B"};

// The access code is the right, an underscore and the page's suffix: "SET_NAC_ALL" at index 1
// becomes "SET_NAC_ALL_S". The static hash keeps one access record per code between calls. The
// page indexes an array, so callers must rule out a negative page first.
bool deniedOnPage(const char *right, int page)
{
    static QHash<QString, TCanAccess> records;
    const QString code = QString::fromLatin1(right) + QLatin1Char('_') + QLatin1String(kPageSuffix[page]);
    return DeniedWithMessage(records[code], code);
}

} // namespace

// Gathers the settings, header values and callbacks that a lot pick needs, so the picker does not
// have to know the window. Several callbacks capture this form, so the context must not outlive
// it.
TLotPickContext TForm201::lotContext(int page)
{
    const TInpDocSettings &set = m_entry.settings;
    TLotPickContext c;
    c.page = page;
    c.serialMode = set.windowBool(QStringLiteral("PScan"));
    c.returnMode = IsReturnReceipt(m_entry, page);
    // A document counts as new until it has a positive DocId.
    c.newDocument = m_entry.doc.state(page).DocId <= 0;
    c.methodParty = set.windowInt(QStringLiteral("MethodParty"));
    c.podbor8 = set.windowText(QStringLiteral("Podbor8"));
    c.operationKind = m_entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind);
    c.docDate = m_entry.header(page).date.trimmed();
    c.counterparty = m_entry.doc.values(page).OrgCode;
    c.contract = m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract);
    // The settings are numbered from 1 and the array from 0: ContrPar1 goes to index 0 and
    // ContrPar4 to index 3.
    for (int i = 0; i < 4; ++i)
        c.contractOfPrice[std::size_t(i)] = set.windowText(QStringLiteral("ContrPar%1").arg(i + 1));
    c.defContr = set.windowBool(QStringLiteral("DefContr"));
    c.ucParty = set.windowBool(QStringLiteral("UCParty"));
    c.billByOrder = page == PageBill && set.windowBool(QStringLiteral("PodbSchOrg"));
    c.priceDigits = m_entry.RubDigits();
    mrl::db::Database db = database();
    // Copied so that the row query holds its own value and does not refer to the local context
    // being returned.
    const QString counterparty = c.counterparty;
    c.rows = [db, counterparty](const TLotPickParams &p) { return QueryLotRows(db, p, counterparty); };
    // The balance callback is set only with RzvParty on; otherwise it keeps its default.
    if (set.windowBool(QStringLiteral("RzvParty")))
        c.lotBalance = [db](const mrl::data::DataSet &lines) {
            TLotLine l;
            l.article = LineFieldText(lines, "NAME_PREDM");
            l.idSclad = int(LineFieldNumber(lines, "ID_SCLAD"));
            l.batch = LineFieldText(lines, "PARTIA");
            const mrl::data::Field *srok = lines.findField(QStringLiteral("SROK_GODN"));
            // A missing or null expiry field becomes an invalid QDate, so a lot without an expiry
            // still gets a balance query.
            l.expiry = srok && !srok->isNull() ? srok->asDate() : QDate();
            l.factBalance = LineFieldNumber(lines, "FactOstatok");
            l.freeBalance = LineFieldNumber(lines, "SvobOstatok");
            return QueryLotBalance(db, l, true);
        };
    if (SpecialsText(QStringLiteral("OnNePodbor")).trimmed() == QLatin1String("1"))
        c.continueShort = [](const QString &article) {
            return AskEntry({QStringLiteral("Арт.") + article + QStringLiteral(": не хватает товара для подбора! Продолжить?"),
                             TPromptKind::Warning, {AnswerYes, AnswerCancel}}) == AnswerYes;
        };
    // The document date is read from the header when a lot is generated, whereas c.docDate keeps
    // the date as it was when the context was built.
    c.generate = [db, page, this](const QString &article, int idSclad) {
        return GenPartyByProc(db, article, idSclad, m_entry.header(page).date.trimmed());
    };
    c.saveSerialCode = [db](const QString &article, int idSclad, const QString &lot, const QDate &expiry) {
        SaveSerialLotCode(db, article, idSclad, lot, expiry);
    };
    // The serial split's own keys.
    const TSaveConfig inpDoc = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"));
    c.serialField = inpDoc.ReadString(QStringLiteral("razmnSerField"), {}).trimmed();
    c.serialSpecNote = inpDoc.ReadString(QStringLiteral("razmnSerSpec"), {}).trimmed() == QLatin1String("1");
    const QString serialPage = inpDoc.ReadString(QStringLiteral("razmnSerPage"), {}).trimmed();
    // An empty optional means the user cancelled. That is distinct from an accepted empty text,
    // which is returned as a value.
    c.askSerialValue = [this, serialPage](const QString &label, const QString &current) -> std::optional<QString> {
        // With a page of the organisations register the value is an organisation's code.
        if (!serialPage.isEmpty()) {
            QString name, code;
            return ChooseOwnOrg(serialPage, name, code, this) ? std::optional<QString>(code) : std::nullopt;
        }
        bool ok = false;
        const QString value = QInputDialog::getText(this, QStringLiteral("Ввод значения для всех строк"), label,
                                                    QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(value) : std::nullopt;
    };
    // Choosing no file and failing to read it both end in an empty optional; the read error is
    // shown here first, so the caller needs no message of its own.
    c.serialFile = [this]() -> std::optional<QStringList> {
        const QString path = ImportDocLinesFromText(LineImportTabText, nullptr, QStringLiteral("*"));
        if (path.isEmpty())
            return std::nullopt;
        try {
            return ReadImportTextLines(path);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
            return std::nullopt;
        }
    };
    return c;
}

// Reads the rights and settings anew on each call. The field handlers call it at every entry, so a
// changed setting counts from the next text typed.
TBatchTyping TForm201::batchTyping(int page)
{
    TBatchTyping typing;
    typing.page = page;
    typing.enableNeg = m_entry.settings.windowBool(QStringLiteral("EnableNegParty"));
    typing.chngPartDenied = EntryFunctionDenied(QStringLiteral("ChngPart"));
    typing.checkPartUniq = m_entry.settings.windowInt(QStringLiteral("CheckPartUniq"));
    typing.db = database();
    return typing;
}

// Connects the document's datasets and line engine to this window. The hooks capture the form
// itself, so they must not be called once it is gone.
void TForm201::bindBatchTyping()
{
    // Cut-up goods added on the assembly page are cut in "Нарезка".
    m_lineEngine->lines.hooks.cutPieces = [this](const QString &article, const QString &name, double length) {
        QList<std::pair<int, double>> pieces;
        for (const TSlicePiece &p : SliceGoods(article, name, length, this))
            pieces << std::pair{p.count, p.length};
        return pieces;
    };
    m_lineEngine->lines.hooks.showReminders = [this](const QString &org, const QString &article, int warehouse) {
        ShowArticleReminders(database(), org, article, warehouse, this);
    };
    // PageBill is not in this list, so this method puts no typing handler on its lot and expiry
    // fields.
    for (int page : {PageOutgoing, PageIncoming, PageAssembly}) {
        mrl::data::DataSet &lines = m_entry.doc.lines(page);
        for (const char *name : {"PARTIA", "SROK_GODN"}) {
            // Pages may lack one of the two columns; such a field is skipped rather than treated
            // as an error.
            mrl::data::Field *f = lines.findField(QLatin1String(name));
            if (!f)
                continue;
            // The typed text goes to TypeBatchText instead of being written here. The page is
            // marked unsaved only when that call reports a change.
            f->setOnSetText([this, page](mrl::data::Field &field, const QString &text) {
                if (TypeBatchText(field.dataSet(), field.name(), text, batchTyping(page)))
                    m_entry.doc.state(page).Saved = false;
            });
        }
    }
}

// The common frame of the lot commands: it checks the page and its lines, runs the given step with
// totals and controls off, then renumbers, marks the page unsaved and recalculates. Returns false
// at once when there is no page or no line.
bool TForm201::runLotPick(const std::function<bool(TLotPicking &, mrl::data::DataSet &)> &run)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return false;
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    if (IsTableEmpty(lines))
        return false;
    TLotPicking pick(lotContext(page));
    bool changed = false;
    {
        // Totals stay off only within this block. It has to close before RecalcTotals below, which
        // needs the flag back at its former value.
        TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
        lines.disableControls();
        try {
            changed = run(pick, lines);
        } catch (const mrl::Abort &) {
            // An abort ends the step but not the command. Some lines may already have been
            // altered, so it counts as a change, and renumbering and totals still follow.
            changed = true;
        } catch (...) {
            // Each disableControls needs its enableControls, otherwise the grid would stay frozen
            // after an error. The error then goes on to the caller, past the renumbering and the
            // totals.
            lines.enableControls();
            throw;
        }
        lines.enableControls();
        TLineEntry::RenumberLines(lines);
    }
    if (changed)
        m_entry.doc.state(page).Saved = false;
    // Runs even when nothing changed, because totals were held off during the step.
    m_lineEngine->RecalcTotals(page);
    return changed;
}

bool TForm201::NPodborPartyClick()
{
    // Only this command splits a line by the lots of a file (Barty).
    return runLotPick([this](TLotPicking &, mrl::data::DataSet &lines) {
        // The picker handed over by runLotPick was built from a context without fromFile, so it is
        // left unused and a second one is made from the adjusted context.
        TLotPickContext c = lotContext(m_entry.currentPage());
        c.fromFile = m_entry.settings.windowBool(QStringLiteral("Barty"));
        return TLotPicking(c).PickLotsCore(lines, true);
    });
}

// Tag 1 assigns warehouses and tag 0 assigns lots. Depending on the settings, tag 0 may first run
// a pass that gives warehouses to unpicked lines.
void TForm201::NPodborAllClick(int tag)
{
    const int page = m_entry.currentPage();
    const TInpDocSettings &set = m_entry.settings;
    const bool novok = set.windowBool(QStringLiteral("PodborNovok")), nakl = set.windowBool(QStringLiteral("PodborNakl"));
    int mode = PickByLots;
    // PodborNovok wins over PodborNakl: both on gives PickByWarehouses, PodborNakl alone gives
    // PickWarehousesForUnpicked, and neither gives PickByWarehouses again.
    if (tag == 1)
        mode = novok ? PickByWarehouses : nakl ? PickWarehousesForUnpicked : PickByWarehouses;
    // The extra warehouse pass is for new documents only, and not for an outgoing one made from a
    // bill. With PodborNakl alone, DocId 0 and no source bill there are two passes; with DocId 15
    // there is just the lot pass below.
    if (tag == 0 && nakl && !novok && m_entry.doc.state(page).DocId <= 0 &&
        !(page == PageOutgoing && m_entry.doc.state(page).SourceBillId > 0))
        runLotPick([this, page](TLotPicking &, mrl::data::DataSet &lines) {
            TLotPickContext c = lotContext(page);
            c.mode = PickWarehousesForUnpicked;
            return TLotPicking(c).AssignLotsToAllLines(lines);
        });
    // The main pass does not depend on the result of the first one. An abort there is absorbed by
    // runLotPick, so this pass still runs.
    runLotPick([this, page, mode](TLotPicking &, mrl::data::DataSet &lines) {
        TLotPickContext c = lotContext(page);
        c.mode = mode;
        return TLotPicking(c).AssignLotsToAllLines(lines);
    });
    // Moves on only a state that is already positive: 1 becomes 2, while 0 stays 0.
    if (m_entry.doc.state(page).ArcLoadState > 0)
        ++m_entry.doc.state(page).ArcLoadState;
    // Mode stays PickByLots for tag 0, so these two flags are raised by the warehouse command
    // alone.
    if (mode != PickByLots)
        m_entry.doc.state(page).TestFact = m_entry.doc.state(page).TestFree = true;
}

bool TForm201::mergeLots(bool allLines)
{
    const int page = m_entry.currentPage();
    // Taken before the merge, because runLotPick clears the flag as soon as something changes.
    const bool saved = m_entry.doc.state(page).Saved;
    const bool inCurrency = !m_entry.header(page).inRoubles;
    const bool merged = runLotPick([inCurrency, allLines](TLotPicking &pick, mrl::data::DataSet &lines) {
        return allLines ? pick.MergeAllLines(lines, inCurrency) : pick.MergeLotsOfLine(lines, inCurrency);
    });
    // When the SaveWithoutParty right is denied, the flag goes back to its earlier value, so a
    // merge by itself does not turn a saved page into an unsaved one.
    if (EntryFunctionDenied(QStringLiteral("SaveWithoutParty")))
        m_entry.doc.state(page).Saved = saved;
    return merged;
}

bool TForm201::NSoedPartyClick()
{
    return mergeLots(false);
}

bool TForm201::NSoedAllClick()
{
    return mergeLots(true);
}

void TForm201::NUstnPartyClick()
{
    if (EntryFunctionDenied(QStringLiteral("UstnParty")))
        return;
    const mrl::data::DataSet &lines = m_entry.currentLines();
    QStringList names;
    // A price without a field in the current dataset is named by its field name, so the list has
    // five entries in any case and the swap below stays within range.
    for (const char *name : {"PP1", "PP2", "PP3", "P1", "PP4"}) {
        const mrl::data::Field *f = lines.findField(QLatin1String(name));
        names << (f ? f->displayLabel() : QString::fromLatin1(name));
    }
    // The fourth extra price is the retail one (PP4): the dialog names it fourth.
    names.swapItemsAt(3, 4);
    // The object type P marks a stored procedure in SQL Server, so the flag is true only when
    // UsersPartiaMethod is present as a procedure.
    EditLotAccountingSettings(m_entry.settings, names, GetSysObjectType(QStringLiteral("UsersPartiaMethod"), database()) == QLatin1String("P"),
                              this);
}

// Opens the lot card on the current line, either to edit its lot in place or, in split mode, to
// move part of it to another lot. The moved quantity may come from the caller, as from
// NNewSerialLotClick; otherwise it may be asked here.
bool TForm201::editLineLot(bool splitMode, std::optional<double> moved)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return false;
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    if (IsTableEmpty(lines))
        return false;
    TLotCardContext c;
    c.lots = lotContext(page);
    c.enableNeg = m_entry.settings.windowBool(QStringLiteral("EnableNegParty"));
    c.checkOkdp = m_entry.settings.windowInt(QStringLiteral("CheckOKDP"));
    const TBatchTyping typing = batchTyping(page);
    // The typing rules are captured by value, so the check works with the rights and settings as
    // they were when the card was opened.
    c.checkLotIsNew = [typing](mrl::data::DataSet &l) { CheckBatchRepeated(l, typing); };
    mrl::db::Database db = database();
    c.otherRetailPrice = [db](const QString &article, double price) { return OtherLotRetailPrice(db, article, price); };
    c.fieldChoices = [db](int maxLength) { return LotFieldChoices(db, maxLength); };
    // The text must be in day, month, year form: "05.03.2024" gives 5 March, while "2024-03-05"
    // gives an invalid date.
    c.documentDate = QDate::fromString(m_entry.header(page).date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    c.autoPick = m_entry.settings.pageBool(QStringLiteral("AutoSP"), page);
    // The choice is written back under the same page it was read for, so each page keeps its own
    // automatic picking setting.
    c.storeAutoPick = [this, page](bool on) { m_entry.settings.setPageValue(QStringLiteral("AutoSP"), page, on); };
    c.showCertificates = [this, &lines] { CollectCertLines(lines, false, this); };
    QStringList names;
    for (const char *name : TLotCardForm::kPriceFields) {
        const mrl::data::Field *f = lines.findField(QLatin1String(name));
        names << (f ? f->displayLabel() : QString::fromLatin1(name));
    }
    // With NPBalls a quantity for the other lot is asked first.
    if (splitMode && !moved && m_entry.settings.windowBool(QStringLiteral("NPBalls"))) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Новая партия"), QStringLiteral("Укажите количество"),
                                                   QLineEdit::Normal, QStringLiteral("0"), &ok);
        if (!ok)
            return false;
        // Cancelling or typing something that is no quantity leaves before the card opens, with
        // the line still untouched.
        const std::optional<int> q = ParseNewLotQuantity(text);
        if (!q)
            return false;
        moved = *q;
    }
    bool changed = false;
    {
        TScopedFlag noTotals(m_entry.doc.TotalsEnabled, false);
        changed = EditLineLot(lines, std::move(c), splitMode, names, this, moved);
        // Only a split can add a line, so an edit in place keeps the numbering as it is.
        if (changed && splitMode)
            TLineEntry::RenumberLines(lines);
    }
    if (changed)
        m_entry.doc.state(page).Saved = false;
    // The card was shown with totals off, so they are brought up to date even after a cancel.
    m_lineEngine->RecalcTotals(page);
    return changed;
}

bool TForm201::NInpPartyClick()
{
    return editLineLot(false);
}

bool TForm201::NNewPartyClick()
{
    return editLineLot(true);
}

// The serial number window calls this to get a lot for one unit, or for a whole pack whose size
// the user confirms. True means that the line then really has a lot, not merely that the card was
// accepted.
bool TForm201::NNewSerialLotClick(bool pack)
{
    const int page = m_entry.currentPage();
    if (page < 0 || IsTableEmpty(m_entry.doc.lines(page)))
        return false;
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    double units = 1;
    if (pack) {
        const double packSize = LineFieldNumber(lines, "FASOVKA");
        bool ok = false;
        // The pack size is offered as the default, with 1 as the floor: 12 is offered as 12, and
        // an empty or zero FASOVKA as 1.
        const QString text = QInputDialog::getText(this, QStringLiteral("Новая партия"), QStringLiteral("Укажите количество"),
                                                   QLineEdit::Normal, QString::number(packSize >= 1 ? packSize : 1), &ok);
        if (!ok)
            return false;
        const std::optional<int> q = ParseNewLotQuantity(text);
        if (!q || *q <= 0)
            return false;
        // The count decides between edit and split below. With 10 asked and 10 on the line the
        // card edits the line in place; with 12 on the line it splits off 10. The 1e-11 absorbs
        // rounding in the stored quantity.
        units = *q;
    }
    // A split would leave a line of no units behind.
    const bool changed = LineFieldNumber(lines, "KOLC_PREDM") <= units + 1e-11 ? editLineLot(false)
                                                                              : editLineLot(true, units);
    // The card can change other things and still leave the line without a lot, so the lot is
    // checked on the current line afterwards.
    return changed && !LineHasNoBatch(LineFieldText(lines, "PARTIA"));
}

// Tag 0 fills the lots of all lines; any other tag asks for a text and appends it to them. Totals
// are not recalculated here, unlike after a pick.
bool TForm201::NFillPartyClick(int tag)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return false;
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    if (IsTableEmpty(lines))
        return false;
    bool changed = false;
    if (tag == 0) {
        changed = FillAllBatches(lines);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Добавление строки к партии"),
                                                   QStringLiteral("Укажите добавляемую строку"), QLineEdit::Normal,
                                                   QString(), &ok);
        // An empty text is treated like a cancel, as there would be nothing to append.
        if (!ok || text.isEmpty())
            return false;
        changed = AppendToAllBatches(lines, text, m_entry.settings.windowBool(QStringLiteral("PodbSchOrg")));
    }
    if (changed)
        m_entry.doc.state(page).Saved = false;
    return changed;
}

// Collects what the generation of one lot number needs. NGenAllClick builds it again for each
// line, so the time in it is fresh for every number.
TBatchGeneration TForm201::batchGeneration(int page)
{
    const TInpDocSettings &set = m_entry.settings;
    const TPageHeader &h = m_entry.header(page);
    TBatchGeneration g;
    g.page = page;
    g.serialMode = set.windowBool(QStringLiteral("PScan"));
    g.genMps = set.windowBool(QStringLiteral("GenMPS"));
    g.vaGenPart = set.windowBool(QStringLiteral("VA_GenPart"));
    g.genPartSrv = set.windowInt(QStringLiteral("GenPartSrv"));
    g.cutupTypes = SpecialsText(QStringLiteral("CutupTypes")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Blanks around the commas are allowed: "A, B,,C" gives A, B and C.
    for (QString &t : g.cutupTypes)
        t = t.trimmed();
    g.docDate = QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    g.railwayBill = m_entry.doc.values(page).AdditionalInfo.N_ZD_NAKL;
    g.number1 = h.number;
    g.number2 = h.suffix;
    g.orgCode = m_entry.doc.values(page).OrgCode;
    g.advertising = m_entry.doc.comboText(page, TGoodsDocument::ComboText::WhereLearned);
    g.userName = Config().userName;
    g.now = QDateTime::currentDateTime();
    // A pointer to the form's own member, not a copy, so a separator changed during one generation
    // is what the next line starts with.
    g.separator = &m_batchSeparator;
    mrl::db::Database db = database();
    g.takenWithOtherPrices = [db](const QString &article, const QDate &expiry, const QString &candidate, double n3,
                                  double n10) {
        return BatchTakenWithOtherPrices(db, article, expiry, candidate, n3, n10);
    };
    // The date text is copied into the callback below, so that it does not depend on the local
    // header reference.
    const QString date = h.date.trimmed();
    g.genParty = [db, date](const QString &article, int idSclad) { return GenPartyByProc(db, article, idSclad, date); };
    return g;
}

bool TForm201::NGenPartyClick()
{
    const int page = m_entry.currentPage();
    if (page < 0 || IsTableEmpty(m_entry.doc.lines(page)))
        return false;
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    const bool generated = GenerateLineBatch(lines, batchGeneration(page));
    // Posted whether or not a lot was generated, so the line is not left in edit state.
    PostIfEditing(lines);
    if (generated)
        m_entry.doc.state(page).Saved = false;
    return generated;
}

// Walks all lines of the page. Tag 0 regenerates lots from a reset separator, tag 1 generates them
// with the separator as it stands, tag 2 copies the current line's N_GTD to the others, and tag 3
// looks up the last one for lines that have none.
void TForm201::NGenAllClick(int tag)
{
    const int page = m_entry.currentPage();
    if (page < 0 || IsTableEmpty(m_entry.doc.lines(page)))
        return;
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    // Closes an edit in progress before the walk moves away from the current row.
    PostIfEditing(lines);
    // Must be read before the loop, which changes the current row.
    const QString currentGtd = LineFieldText(lines, "N_GTD");
    const bool onlyWithGtd = m_entry.settings.windowBool(QStringLiteral("AGonlyGTD"));
    const QString defCountry = ProgramSettings().common.DefCountry;
    const mrl::data::Bookmark here = lines.bookmark();
    lines.disableControls();
    try {
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            // Outside receipts a line without a positive quantity is passed over, whatever the
            // tag.
            if (page != PageIncoming && !(LineFieldNumber(lines, "KOLC_PREDM") > 0))
                continue;
            const QString gtd = LineFieldText(lines, "N_GTD").trimmed();
            if (tag == 2) {
                // Lines that already have an N_GTD are overwritten too, and an empty value on the
                // starting line clears it on the rest.
                lines.edit();
                WriteLineField(lines, "N_GTD", currentGtd);
            } else if (tag == 3) {
                // Skipping before edit() means there is nothing to post for this row.
                if (!gtd.isEmpty())
                    continue;
                const mrl::db::ProcResult r = mrl::db::callProcedure(
                    database(), QStringLiteral("I_LAST_GTD"),
                    {{"@articul", LineFieldText(lines, "NAME_PREDM")},
                     {"@id_sclad", int(LineFieldNumber(lines, "ID_SCLAD"))},
                     {"@date_doc", m_entry.header(page).date.trimmed()}});
                // No result set and an empty one both give an empty text, which leads to the
                // default from the settings below.
                const QString text = r.resultSets.empty() || r.resultSet().rowCount() == 0
                                         ? QString()
                                         : r.resultSet().rows[0].value(0).toString();
                // The answer holds two values around the mark. With A, the mark and B, A goes to
                // PPRIM and B to N_GTD. A leading mark leaves PPRIM alone; a missing mark, or one
                // with nothing after it, leads to the default.
                const qsizetype mark = text.indexOf(kNoBatchMark);
                lines.edit();
                if (mark >= 0 && mark < text.size() - 1) {
                    if (mark > 0)
                        WriteLineField(lines, "PPRIM", text.left(mark));
                    WriteLineField(lines, "N_GTD", text.mid(mark + 1));
                } else {
                    // The default depends on the line's PPRIM: DefCGTD when it equals the
                    // configured default country, NoDefCGTD otherwise.
                    WriteLineField(lines, "N_GTD",
                                   m_entry.settings.windowText(LineFieldText(lines, "PPRIM").trimmed() == defCountry
                                                                   ? QStringLiteral("DefCGTD")
                                                                   : QStringLiteral("NoDefCGTD")));
                }
            } else {
                if (onlyWithGtd && gtd.isEmpty())
                    continue;
                // Reset for each line, since the generation gets a pointer to this member and
                // could have moved it on at the previous line.
                if (tag == 0)
                    m_batchSeparator = QLatin1Char('\\');
                GenerateLineBatch(lines, batchGeneration(page));
            }
            // Each row is posted before the loop moves to the next one.
            PostIfEditing(lines);
        }
    } catch (...) {
        // Gives the grid back before the error goes on. Rows already walked keep their new values.
        lines.enableControls();
        throw;
    }
    lines.enableControls();
    if (!here.isNull())
        lines.gotoBookmark(here);
    // The page is marked unsaved after any completed walk, without checking whether a line really
    // changed.
    m_entry.doc.state(page).Saved = false;
}

// Describes the current line, lets BatchMenuItems decide captions and visibility from it, and ties
// the items to commands by name.
void TForm201::PopupMenuParty()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    const mrl::data::DataSet &lines = m_entry.currentLines();
    TBatchMenuLine line;
    line.lineCount = lines.rowCount();
    // On an empty page there is no current record to read, so the quantity and the flags keep
    // their defaults.
    if (line.lineCount > 0) {
        line.quantity = LineFieldNumber(lines, "KOLC_PREDM");
        line.hasBatch = !LineHasNoBatch(LineFieldText(lines, "PARTIA"));
        const mrl::data::Field *srok = lines.findField(QStringLiteral("SROK_GODN"));
        line.hasExpiry = srok && !srok->isNull();
        line.hasGtd = !LineFieldText(lines, "N_GTD").trimmed().isEmpty();
    }
    line.returnReceipt = IsReturnReceipt(m_entry, page);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuParty"));
    // The keys must equal the item names given by BatchMenuItems; an item with no key here is
    // shown disabled.
    const std::map<QString, std::function<void()>> actions = {
        {QStringLiteral("NInpParty"), [this] { NInpPartyClick(); }},
        {QStringLiteral("NNewParty"), [this] { NNewPartyClick(); }},
        {QStringLiteral("NPScan"), [this, page] {
             TSerialEntryHooks h;
             h.incoming = page == PageIncoming;
             h.db = database();
             h.checkOkdp = m_entry.settings.windowInt(QStringLiteral("CheckOKDP"));
             h.documentDate = QDate::fromString(m_entry.header(page).date.trimmed(), QStringLiteral("dd.MM.yyyy"));
             // The serial number window reaches the lot commands only through these hooks; they
             // act on the current line of the current page.
             h.newLotCard = [this](bool pack) { return NNewSerialLotClick(pack); };
             h.splitPack = [this] { return NPodborPartyClick(); };
             h.kind = page;
             h.layouts = true;
             h.upperHeight = m_entry.settings.pageInt(QStringLiteral("PScanSplit"), page);
             h.storeUpperHeight = [this, page](int height) {
                 m_entry.settings.setPageValue(QStringLiteral("PScanSplit"), page, height);
             };
             h.reloadLines = [this] {
                 ImportDocLinesFromText(LineImportTabText, nullptr,
                                        QDir(Config().clientFolder).filePath(QString::fromLatin1(kSerialReloadFile)));
             };
             EditSerialNumbers(m_entry.doc.lines(page), h, this);
             // Set after the window closes regardless of how it was closed, as its result is not
             // looked at.
             m_entry.doc.state(page).Saved = false;
         }},
        {QStringLiteral("NPodborParty"), [this] { NPodborPartyClick(); }},
        {QStringLiteral("NFillParty"), [this] { NFillPartyClick(0); }},
        {QStringLiteral("NAddStrPart"), [this] { NFillPartyClick(1); }},
        {QStringLiteral("NPodborAll"), [this] { NPodborAllClick(0); }},
        {QStringLiteral("NPodbScl"), [this] { NPodborAllClick(1); }},
        {QStringLiteral("NSoedParty"), [this] { NSoedPartyClick(); }},
        {QStringLiteral("NSoedAll"), [this] { NSoedAllClick(); }},
        {QStringLiteral("NUstnParty"), [this] { NUstnPartyClick(); }},
        {QStringLiteral("NGenParty"), [this] { NGenPartyClick(); }},
        {QStringLiteral("NGenAll"), [this] { NGenAllClick(1); }},
        {QStringLiteral("NRegenAll"), [this] { NGenAllClick(0); }},
        {QStringLiteral("NAllGTD"), [this] { NGenAllClick(2); }},
        {QStringLiteral("NLastGTD"), [this] { NGenAllClick(3); }},
        // "Отмена" only closes the menu.
        {QStringLiteral("N47"), [] {}},
    };
    for (const TBatchMenuItem &item : BatchMenuItems(m_entry, page, line, EntryFunctionDenied(QStringLiteral("ChngPart")))) {
        QAction *a = menu.addAction(item.caption);
        a->setObjectName(QString::fromLatin1(item.name));
        a->setVisible(item.visible);
        const auto it = actions.find(a->objectName());
        // Enabled takes both the menu rules and a known handler, so no item can be clicked without
        // effect by mistake.
        a->setEnabled(item.enabled && it != actions.end());
        if (it != actions.end())
            connect(a, &QAction::triggered, this, it->second);
    }
    // exec blocks until the menu closes, which keeps the local menu and the action map alive while
    // a chosen command starts.
    menu.exec(QCursor::pos() + QPoint(-20, -10));
}

// The common path of the price commands: a fresh walk goes over the lines in the given mode. Only
// the overall markup passes a real percentage; the other callers in these commands pass 0.
void TForm201::ApplyMarkupToAllLines(int mode, long double percent)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    TMarkupWalk walk(m_entry, m_lineEngine->pricing, database());
    // a receipt loaded for a mark-down marks down the retail prices too
    walk.MarkdownSourceId = m_entry.doc.state(page).MarkdownSourceId;
    walk.hooks.recalcTotals = [this](int p) { m_lineEngine->RecalcTotals(p); };
    walk.ApplyMarkupToAllLines(page, mode, percent);
    // Cleared after every walk, whether or not a price moved.
    m_entry.doc.state(page).Saved = false;
}

void TForm201::NUchAllClick()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    // The shown price columns are set before the walk here, while NSprPriceClick sets them after
    // it and with the opposite flag.
    SetPricesShown(m_entry.doc.lines(page), m_pricesShown[std::size_t(page)], false, CanShowUchPrices());
    ApplyMarkupToAllLines(MarkupAccountingPrices, 0);
}

void TForm201::NNacenAllClick()
{
    const int page = m_entry.currentPage();
    // The page test must come first, because deniedOnPage uses the page as an array index.
    if (page < 0 || deniedOnPage("SET_NAC_ALL", page))
        return;
    const mrl::data::DataSet &lines = m_entry.currentLines();
    bool ok = false;
    // The box starts with the current line's markup at seven decimals, so 12.5 appears as
    // 12.5000000, but the value entered is applied to all lines.
    const QString text = QInputDialog::getText(this, QStringLiteral("Ввод наценки"),
                                               QStringLiteral("Введите общую наценку (скидку)\nв процентах"),
                                               QLineEdit::Normal,
                                               QString::number(LineFieldNumber(lines, "Nacenka"), 'f', 7), &ok);
    if (!ok)
        return;
    // Text that does not parse as a percentage ends the command with the prices unchanged.
    if (const auto percent = TMarkupWalk::ParseMarkupText(text))
        ApplyMarkupToAllLines(MarkupOverall, *percent);
}

// Tag 1 works the markup into the base price and tag 2 takes the taxes out. Each has its own
// right, and other tags do nothing.
void TForm201::NNac2PrClick(int tag)
{
    const int page = m_entry.currentPage();
    if (page < 0 || (tag != 1 && tag != 2))
        return;
    if (deniedOnPage(tag == 1 ? "INC_NAC_BAS_PR" : "DecPriceByNDS", page))
        return;
    if (AskEntry({QStringLiteral("Пересчитать цены?"), TPromptKind::Confirmation, {AnswerOk, AnswerCancel}}) != AnswerOk)
        return;
    // Automatic conversion is held off for this page during the whole walk, until the method
    // returns.
    TScopedFlag noConversion(m_lineEngine->pricing.autoCurs(page), false);
    ApplyMarkupToAllLines(tag == 1 ? MarkupIntoBasePrice : MarkupTaxesOut, 0);
}

void TForm201::NSprPriceClick()
{
    const int page = m_entry.currentPage();
    if (page < 0 || deniedOnPage("GetPriceFromSpr", page))
        return;
    ApplyMarkupToAllLines(MarkupBookPrices, 0);
    SetPricesShown(m_entry.doc.lines(page), m_pricesShown[std::size_t(page)], true, CanShowUchPrices());
}

// Available on receipts only. It writes prices to the goods book rather than through
// ApplyMarkupToAllLines, so the page's Saved flag is not touched here.
bool TForm201::NUCSprClick()
{
    const int page = m_entry.currentPage();
    if (page != PageIncoming || deniedOnPage("WriteUPriceToSpr", page))
        return false;
    TMarkupWalk walk(m_entry, m_lineEngine->pricing, database());
    return walk.WritePricesToGoodsBook(page);
}

} // namespace tvrx
