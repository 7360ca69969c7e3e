/*
 * Drives document entry over several pages that share one model. Create reads the settings and
 * marks each page as needing a document; SelectPage then makes a page current and lets NewDocument
 * fill it on its first visit. The current page works on live digit and cost fields, which
 * SelectPage stores in per-page arrays on leaving. ConfirmSaveChanges, SaveCurrent and NewDocument
 * act on the current page, so CloseQuery selects each page before asking about it. The functions
 * at the end build the number suffix and turn a note form file plus the user's entries into note
 * text.
 */
#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "tvrx_cs/documents/model/DocAdditionalInfo.h"
#include "tvrx_cs/documents/model/DocRequisites.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/RegularFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tvrx {

namespace {

// True means the login is refused the function, so callers negate it to enable something and use
// it directly to impose a restriction.
bool denied(const char *code)
{
    return EntryFunctionDenied(QString::fromLatin1(code));
}

double textToFloat(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

TDocEntryModel::TDocEntryModel() = default;

int TDocEntryModel::PageForKind(int kind)
{
    if (kind == 4)
        return PageBill;
    return NormalizePage(kind);
}

// RequestedKind and env have to be set beforehand, as both are read here. After a false result the
// pages are neither prepared nor opened.
bool TDocEntryModel::Create(TSectionIni &section, const TEntrySettingsContext &context)
{
    if (!settings.Read(section, RequestedKind, context)) {
        InformEntry(QString::fromUtf8(kDocsNotAllowedText));
        return false;
    }
    for (int page = 0; page < DocPageCount; ++page) {
        // Saved together with NeedsNewDoc marks a page nobody has visited: there is nothing to ask
        // about, and SelectPage will create its document.
        doc.state(page).Saved = true;
        doc.state(page).DocId = -1;
        doc.state(page).NeedsNewDoc = true;
        m_pageRub[std::size_t(page)] = settings.pageInt(QStringLiteral("RubZnaks"), page);
        m_pageVal[std::size_t(page)] = settings.pageInt(QStringLiteral("ValZnaks"), page);
    }
    // Runs after settings.Read so that these values replace the ones just read.
    if (!env.pricesOn) {
        for (int page = 0; page < DocPageCount; ++page)
            settings.setPageValue(QStringLiteral("OplD"), page, 1);
        settings.setWindowValue(QStringLiteral("CheckSebest"), 0);
        settings.setWindowValue(QStringLiteral("AskUch4Perem"), 0);
    }
    doc.open();
    // Remembered because NewDocument may switch the box off for one bill and has to restore it for
    // the next.
    m_billAccountedEnabled = header(PageBill).accountedEnabled;
    LoadSignatories(section, 2);
    return true;
}

// Which selects the names: 0 the director, 1 the accountant, 2 both. In special mode the director
// is left as it stands.
void TDocEntryModel::LoadSignatories(const TSectionIni &section, int which)
{
    TPageHeader &h = header(PageBill);
    const TSignatories s = ReadSignatories(section);
    if (which != 1 && !env.specialMode)
        h.director = s.director;
    if (which > 0)
        h.accountant = s.accountant;
}

QString TDocEntryModel::OperationKindFilterText(int page) const
{
    // Kinds with an empty CHAR10 fit every page, the others just the page whose letter they carry.
    // Refusing ZaprVidOper also hides kinds with INT1 = 1.
    QString text = QStringLiteral("(CHAR10=NULL OR CHAR10='' OR CHAR10='%1')").arg(PageLetter(NormalizePage(page)));
    if (denied("ZaprVidOper"))
        text += QStringLiteral(" AND (INT1=NULL OR INT1<>1)");
    return text;
}

// The document values are updated for any page, but the model's copy goes to the live fields when
// the page is current. Its stored slot would be overwritten with the live fields as soon as
// SelectPage leaves the page.
void TDocEntryModel::SetDigits(int page, int rub, int val)
{
    TDocValues &values = doc.values(page);
    values.RubDigits = rub;
    values.ValDigits = val;
    (page == m_current ? m_rubDigits : m_pageRub[std::size_t(page)]) = rub;
    (page == m_current ? m_valDigits : m_pageVal[std::size_t(page)]) = val;
}

TPageControls TDocEntryModel::SelectPage(int page)
{
    page = NormalizePage(page);
    // Live values are stored before m_current changes, otherwise they would land in the new page's
    // slots. Before the first selection there is nothing to store.
    if (m_current >= 0) {
        m_pageRub[std::size_t(m_current)] = m_rubDigits;
        m_pageVal[std::size_t(m_current)] = m_valDigits;
        m_pageCosts[std::size_t(m_current)] = m_extraCosts;
    }
    m_current = page;
    m_rubDigits = m_pageRub[std::size_t(page)];
    m_valDigits = m_pageVal[std::size_t(page)];
    m_extraCosts = m_pageCosts[std::size_t(page)];

    TPageControls c;
    c.batchesEnabled = page != PageBill || settings.windowBool(QStringLiteral("SchParty"));
    const bool maxFas = settings.windowBool(QStringLiteral("MaxFas"));
    c.operationKindListOnly = maxFas || denied("TipOpOnlySpr");
    c.contractListOnly = maxFas || denied("ContrOnlySpr");
    c.whereLearnedListOnly = denied("ReclOnlySpr") || (page == PageOutgoing && denied("ReclOnlySpr_R"));
    c.calculationEnabled = !denied("InpRubVal");
    c.whereLearnedEnabled = !denied("IstInfVvod");
    c.controlDaysVisible = settings.windowInt(QStringLiteral("SrokDay")) > 0;
    TPageState &state = doc.state(page);
    // NewDocument works on m_current and sets the live digits, so it has to follow the switch
    // above. The line buttons are decided afterwards because it also resets the lines.
    if (state.NeedsNewDoc) {
        NewDocument();
        state.NeedsNewDoc = false;
    }
    c.lineButtonsEnabled = !doc.isEmpty(page);
    c.newDocCaption = NewDocCaption(*this, page);
    if (page == PageAssembly && Reference.isLoaded())
        c.saveCaption = QStringLiteral("Сравн");
    return c;
}

// A page template below 0 means none is chosen; a missing pageTemplate callback counts the same.
bool TDocEntryModel::InvoiceTemplateMissing(int page) const
{
    return page == PageOutgoing && env.invoicesFromTemplatesOnly && env.invoicesFromTemplatesOnly() &&
           (!env.pageTemplate || env.pageTemplate(page) < 0);
}

// Checks whether the page may be opened but does not switch to it. A stored invoice (DocId above
// 0) opens without a template, and an open note editor blocks the change without a message.
bool TDocEntryModel::ChangePage(int page)
{
    if (!CanOpenDocKind(page)) {
        InformEntry(QString::fromUtf8(kDocsNotAllowedText));
        return false;
    }
    if (InvoiceTemplateMissing(page) && doc.state(page).DocId <= 0) {
        WarnEntry(QStringLiteral("Не выбран шаблон!"));
        return false;
    }
    return !noteEditorOpen;
}

QString TDocEntryModel::SaveQuestionText(QChar reason, bool compare)
{
    const QString head = compare ? QStringLiteral("Сравнить ") : QStringLiteral("Сохранить  ");
    if (reason == QLatin1Char('E'))
        return head + QStringLiteral("перед выходом заполненный документ?");
    if (reason == QLatin1Char('N'))
        return head + QStringLiteral("заполненный документ перед вводом нового?");
    return head + QStringLiteral("перед загрузкой заполненный ранее документ?");
}

// AnswerCancel means the caller must stop. AnswerYes covers both a successful save and a saved
// document that needed no question; AnswerNo also stands for an empty page or no page at all.
int TDocEntryModel::ConfirmSaveChanges(QChar reason)
{
    if (m_current < 0)
        return AnswerNo;
    const int page = m_current;
    mrl::data::DataSet &lines = doc.lines(page);
    // A filtered multi-part document is asked about even when saved. Reason N is left out because
    // NewDocument calls back here with it, and the same question would come up again.
    const bool multi = settings.pageInt(QStringLiteral("MultiBreak"), page) > 0 &&
                       settings.pageBool(QStringLiteral("MultiSchool"), page) && lines.isFiltered() &&
                       reason != QLatin1Char('N');
    if (doc.isEmpty(page))
        return AnswerNo;
    int result = AnswerYes;
    if (!doc.state(page).Saved || multi) {
        const int answer =
            AskEntry({SaveQuestionText(reason, false), TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
        if (answer == AnswerYes) {
            // When the visible part is already saved, NewDocument moves on to the next one instead
            // of saving again.
            if (multi && doc.state(page).Saved)
                NewDocument();
            else
                SaveCurrent();
            // A failed save, or lines still filtered after a part was handled, turns the Yes into
            // a cancel so that unsaved work is not left behind.
            if (!doc.state(page).Saved || (multi && lines.isFiltered()))
                result = AnswerCancel;
        } else if (answer == AnswerNo) {
            result = AnswerNo;
            // Discarding shows all lines again before leaving or loading; for a new document the
            // filter stays, as NewDocument may still step to the next part.
            if (reason != QLatin1Char('N'))
                lines.setFiltered(false);
            if ((page == PageOutgoing || page == PageBill) && doc.events.dropReservations)
                doc.events.dropReservations(page == PageOutgoing ? 1 : 2);
        } else {
            result = AnswerCancel;
        }
    }
    // On cancel the document stays open and keeps its extra costs.
    if (result != AnswerCancel)
        m_extraCosts.clear();
    return result;
}

bool TDocEntryModel::SaveCurrent()
{
    if (m_current < 0)
        return false;
    // A comparison is not a save: Saved stays as it was and the result is false, so
    // ConfirmSaveChanges treats an unsaved assembly as cancelled.
    if (m_current == PageAssembly && Reference.isLoaded() && compareReference) {
        compareReference(m_current);
        return false;
    }
    if (!EntryServices().saver->SaveDocument(*this, m_current))
        return false;
    doc.state(m_current).Saved = true;
    return true;
}

bool TDocEntryModel::CloseQuery(const std::function<void(int page)> &showPage)
{
    if (m_current < 0)
        return true;
    const int start = m_current;
    if (ConfirmSaveChanges(QLatin1Char('E')) == AnswerCancel)
        return false;
    // Visits the other pages in a ring: from page 1 it goes on to 2, wraps after the last to 0 and
    // stops on reaching 1 again.
    for (int page = (start + 1) % DocPageCount; page != start; page = (page + 1) % DocPageCount) {
        const TPageState &state = doc.state(page);
        // NeedsNewDoc pages are skipped, since selecting one would create a document just to close
        // it.
        if (state.Saved || state.NeedsNewDoc)
            continue;
        if (showPage)
            showPage(page);
        // ConfirmSaveChanges looks at m_current, so the page has to be selected first; after a
        // cancel the user remains on it.
        SelectPage(page);
        if (ConfirmSaveChanges(QLatin1Char('E')) == AnswerCancel)
            return false;
    }
    return true;
}

// Once saving is settled, the steps run from header defaults through taxes and lines to templates
// and the default note. Later steps rely on or override earlier ones, so their order matters.
// False means that no page is selected or the user cancelled.
bool TDocEntryModel::NewDocument()
{
    const int page = m_current;
    if (page < 0)
        return false;
    if (ConfirmSaveChanges(QLatin1Char('N')) == AnswerCancel)
        return false;
    // A split page moves on to its next part instead ("Сл.Док").
    if (SplitCurrentKey(*this, page) >= 0) {
        // A part that was found still has to be saved. The header keeps its contents, because the
        // return skips the blank-document steps below.
        if (SplitNextPart(*this, page, SplitCurrentKey(*this, page)) >= 0)
            doc.state(page).Saved = false;
        return true;
    }
    TPageHeader &h = header(page);
    TPageState &state = doc.state(page);
    TDocValues &values = doc.values(page);
    const QDate today = env.workstationDate();

    // Number, suffix and the texts a new document starts without.
    h.number.clear();
    h.suffix = NewDocSuffix(settings, page, today);
    if (page != PageBill) {
        h.throughWhom.clear();
        h.basis.clear();
        h.basisEditable = true;
    }
    h.byBill.clear();
    values.CrmLink = {};
    state.FullForm = settings.pageBool(QStringLiteral("FormOnNewDoc"), page);
    h.info.clear();
    using CT = TGoodsDocument::ComboText;
    doc.setComboText(page, CT::Contract, {});
    doc.setComboText(page, CT::WhereLearned, {});
    doc.setComboText(page, CT::OperationKind, settings.pageText(QStringLiteral("DefVidOper"), page));

    // A login without the right to other dates gets the server's date, so the workstation clock
    // does not decide it.
    const bool serverDate = denied("InpOldDate") || (page == PageBill && denied("OtherDayS"));
    h.date = (serverDate ? env.serverDate() : today).toString(QStringLiteral("dd.MM.yyyy"));
    h.controlTerm = QStringLiteral("00.00.0000");
    h.controlDays.clear();
    h.recipient.clear();

    // NotUchet starts the document as not accounted unless a request bill has its own caption; the
    // bill branch below can still override the result.
    const bool templateCaption = RequestBillMode && !env.billCaption.isEmpty();
    if (settings.pageInt(QStringLiteral("NotUchet"), page) > 0 && !templateCaption)
        h.accounted = false;
    else
        h.accounted = true;
    h.inRoubles = !env.roublesOff;
    values.requisites.clear();
    const TChosenOrg currentOrg = CurrentOrgRequisites();
    ResetDocRequisites(values, page, &currentOrg, today);

    if (page == PageBill) {
        // Restores the state remembered in Create before the test below possibly disables it
        // again.
        h.accountedEnabled = m_billAccountedEnabled;
        if (RequestBillMode || denied("CreNUSch")) {
            h.accounted = false;
            h.accountedEnabled = false;
        }
        h.recipient = env.ownFirmName;
        LoadSignatories(TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")), 2);
        if (env.tmpInterface == -3)
            doc.setComboText(page, CT::OperationKind, QStringLiteral("БЗ"));
        // Has to come before the sales tax step further down, which looks at h.cash.
        if (settings.windowBool(QStringLiteral("SchNotNal")))
            h.cash = false;
        const QString contract = settings.windowText(QStringLiteral("ContrSch"));
        h.contractEnabled = contract.isEmpty();
        if (!contract.isEmpty())
            doc.setComboText(page, CT::Contract, contract);
    } else {
        h.sender = env.ownFirmName;
    }

    values.Tax1Name = settings.pageText(QStringLiteral("Nalog1Name"), page);
    values.Tax2Name = settings.pageText(QStringLiteral("Nalog2Name"), page);
    values.Tax1Rate = textToFloat(settings.pageText(QStringLiteral("Nalog1Proc"), page));
    values.Tax2Rate = textToFloat(settings.pageText(QStringLiteral("Nalog2Proc"), page));
    values.TaxRegime = 0;
    // The own firm was put into sender above. An incoming document moves it to recipient and
    // leaves the sender blank; an assembly keeps it on both sides.
    if (page == PageIncoming || page == PageAssembly) {
        h.recipient = h.sender;
        if (page == PageIncoming)
            h.sender.clear();
    }
    if ((page == PageOutgoing || page == PageBill) && h.cash)
        values.SalesTaxOn = settings.pageBool(QStringLiteral("NalProdDef"), page);
    values.TradeVatMode = settings.pageInt(QStringLiteral("NDS_TNDef"), page);

    if (page == PageAssembly) {
        values.OrgCode = env.ownFirmCode;
        doc.setComboText(page, CT::OperationKind, QStringLiteral("СБОРКА"));
    } else {
        values.OrgCode.clear();
    }
    state.Saved = true;
    // 0 stands for a new document, while Create's -1 marks a page that has not had one; ChangePage
    // treats both as not stored.
    state.DocId = 0;
    state.TestFact = state.TestFree = state.AskShortage = true;

    doc.sideTable(page).close();
    doc.resetLines(page);
    // The page is the current one, so the live fields are set along with the document values,
    // replacing digits changed in the previous document.
    m_rubDigits = values.RubDigits = settings.pageInt(QStringLiteral("RubZnaks"), page);
    m_valDigits = values.ValDigits = settings.pageInt(QStringLiteral("ValZnaks"), page);
    values.CreditSet = false;
    values.CreditLeft = 0;
    values.GkNumber = -9999;
    // A new document never keeps the dates of the one before.
    ResetAdditionalInfo(values.AdditionalInfo, h.date, settings.pageBool(QStringLiteral("ClrDO"), page),
                        settings.windowBool(QStringLiteral("MaxFas")) || settings.windowBool(QStringLiteral("FR")),
                        page == PageBill && env.specialMode);
    // Both template steps follow the defaults so that they can replace them.
    if (newDocTemplate)
        newDocTemplate(page);
    EntryServices().sideDialogs->ApplyDocumentTemplate(*this, page);
    if (InvoiceTemplateMissing(page))
        WarnEntry(QStringLiteral("Выберите шаблон!"));

    // Reset after the templates, so a markup, discount or source document set by them does not
    // carry over.
    values.Markup = values.Discount = 0;
    state.LineMarkup = state.CounterpartyDiscount = 0;
    state.SourceDocId = 0;
    state.ShipmentSourceId = 0;
    state.LoadedAsNew = false;
    state.LoadedDocIds.clear();
    // Separates a note that could not be loaded, which is reported, from one that simply does not
    // exist.
    QString problem;
    if (const auto note = LoadPageNote(page, &problem))
        h.note = *note;
    else if (!problem.isEmpty())
        WarnEntry(problem);
    return true;
}

bool TDocEntryModel::ToggleFullForm()
{
    TPageState &state = doc.state(m_current);
    state.FullForm = !state.FullForm;
    // Toggling on an empty page also changes the default that NewDocument reads; with lines
    // present the change concerns this document alone.
    if (doc.isEmpty(m_current))
        settings.setPageValue(QStringLiteral("FormOnNewDoc"), m_current, state.FullForm);
    return state.FullForm;
}

void TDocEntryModel::SaveNoteAsDefault()
{
    SavePageNote(m_current, header(m_current).note);
}

// For 7 March, NumMes 2 gives "0703", any other value from 1 up gives "/3", and values below 1
// give no suffix.
QString NewDocSuffix(const TInpDocSettings &settings, int page, const QDate &today)
{
    const int numMes = settings.pageInt(QStringLiteral("NumMes"), page);
    return numMes < 1 ? QString() : numMes == 2 ? today.toString(QStringLiteral("ddMM"))
                                                : QLatin1Char('/') + QString::number(today.month());
}

QList<TNoteFormItem> ReadNoteForm(int page)
{
    QList<TNoteFormItem> items;
    const QString folder = Config().clientFolder + QLatin1Char('/');
    const QString path = folder + QString::fromLatin1(DocPageInfo(page).noteFormFile);
    if (!QFileInfo::exists(path))
        return items;
    auto lines = [](const QString &file) {
        const QByteArray bytes = mrl::readRegularFile(file, 256 * 1024, QStringLiteral("Форма примечания"));
        return mrl::codepage::fromCp1251(bytes).split(QRegularExpression(QStringLiteral("\r?\n")));
    };
    // Splits a line ending in brackets: "Доставка [ways.txt]" gives the caption "Доставка ", its
    // space kept, and the list name "ways.txt".
    static const QRegularExpression choice(QStringLiteral("^(.*)\\[([^\\]\\[]+)\\]\\s*$"));
    for (const QString &line : lines(path)) {
        const QRegularExpressionMatch m = choice.match(line);
        // A list file is a bare name in the user folder, never a path.
        const QString listName = m.hasMatch() ? m.captured(2).trimmed() : QString();
        if (!listName.isEmpty() && QFileInfo(listName).fileName() == listName &&
            listName != QLatin1String("..") && QFileInfo::exists(folder + listName)) {
            QStringList choices = lines(folder + listName);
            // Blank lines of a list file, including the piece after a final line break, are not
            // offered as choices.
            choices.removeAll(QString());
            items << TNoteFormItem{m.captured(1), choices, {}};
        } else {
            // A line without a usable list stays plain text, brackets included.
            items << TNoteFormItem{{}, {}, line};
        }
    }
    // Drops empty lines at the end, such as the one a final line break produces; those between
    // items remain.
    while (!items.isEmpty() && items.last().caption.isEmpty() && items.last().text.isEmpty())
        items.removeLast();
    return items;
}

// Values match items by index. The caption "Доставка " with "Почта" followed by a plain "Спасибо"
// gives "Доставка Почта", a line break and "Спасибо".
QString NoteFromForm(const QList<TNoteFormItem> &items, const QStringList &values, int tmpInterface, QString *missing)
{
    QStringList note;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TNoteFormItem &item = items.at(i);
        if (item.caption.isEmpty() && item.choices.isEmpty()) {
            // A plain line falls back to its form text when values is too short; an entry that is
            // present replaces it, even an empty one.
            note << values.value(i, item.text);
            continue;
        }
        const QString value = values.value(i);
        if (!value.isEmpty()) {
            note << item.caption + value;
        } else if (tmpInterface == -3) {
            // Here an unanswered caption voids the whole note, while elsewhere its line is just
            // left out. Missing is written in this case alone, so the caller should clear it first
            // to tell a refusal from an empty note.
            if (missing)
                *missing = item.caption;
            return {};
        }
    }
    return note.join(QLatin1Char('\n'));
}

} // namespace tvrx
