#pragma once
// The entry window without its widgets: the pages' documents and header
// texts, the current page and what is bound to it, page activation, the
// new document, the unsaved-changes question and the closing order. The
// window TForm201 shows this state and passes the user's actions in.

#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"
#include "tvrx_cs/documents/model/ReferenceCompare.h"
#include "tvrx_cs/documents/model/ShipmentReceipt.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace tvrx {

class TSectionIni;

// The texts and choices of a page's header controls.
struct TPageHeader {
    QString number, suffix, date, byBill, recipient, sender, throughWhom, basis, info;
    QString controlTerm = QStringLiteral("00.00.0000"), controlDays, account, note;
    QString director, accountant; // the bill page
    bool cash = true;             // "Форма оплаты": "наличная "
    bool accounted = true;        // "Документ": "учитыв"
    bool inRoubles = true;        // " Расчет в ": "рублях "
    bool accountedEnabled = true, contractEnabled = true, basisEditable = true;
};

// What page activation sets on the page's controls.
struct TPageControls {
    bool operationKindListOnly = false, contractListOnly = false, whereLearnedListOnly = false;
    bool calculationEnabled = true;  // " Расчет в "
    bool whereLearnedEnabled = true;
    bool batchesEnabled = true;      // "Партии"
    bool controlDaysVisible = false;
    bool lineButtonsEnabled = false;
    QString saveCaption = QStringLiteral("Сохрн");
    QString newDocCaption = QStringLiteral("НовДок");
};

// What the entry needs of the session besides settings and rights.
struct TEntryEnvironment {
    QString ownFirmName, ownFirmCode;
    std::function<QDate()> serverDate = [] { return QDate::currentDate(); };
    std::function<QDate()> workstationDate = [] { return QDate::currentDate(); };
    bool specialMode = false; // the SLCTSPRKTK mode
    bool pricesOn = true;     // the common setting PricesOn
    bool roublesOff = false;  // the common setting OplArc: new documents in currency
    int tmpInterface = 0;     // GetTmpInterface
    QString billCaption;      // the caption kept for non-accounted bills
    QString saveModePerem;    // the Specials key SaveModePerem
    QString fillBeforeSave;   // the Specials key FillBeforeSave
    QString sohrSprUC;        // the Specials key SohrSprUC ("DO": a shipped correction restores its accounting sums)
    QString barCodFromField;  // the Specials key BarCodFromField: a receipt line's field holding its bar code
    // The department's batch prefix of the order interface: a bill's lots begin with it.
    QString departmentLotPrefix;
    // The closed date of the login's warehouses (invalid: none).
    std::function<QDate()> closedPeriodDate;
    // Whether a document of that date is no longer of the last date (the
    // register's date lock); empty: never.
    std::function<bool(const QDate &)> notLastDocDate;
    // Whether outgoing invoices are entered only from document templates
    // (the main menu's invoice item is a separator), and the template the
    // page remembers (-1: none); empty: neither.
    std::function<bool()> invoicesFromTemplatesOnly;
    std::function<int(int page)> pageTemplate;
};

class TDocEntryModel {
public:
    TDocEntryModel();

    TGoodsDocument doc;
    TInpDocSettings settings;
    TEntryEnvironment env;

    int RequestedKind = -1; // the kind asked by the last opening, -1 consumed
    bool RequestBillMode = false;
    // What the window does with the register's choice when it is active
    // again: 1 the role menu, 2 and 7 the field of that Tag + 2,
    // kReturnToRequisites the requisites dialog shown again.
    int ReturnAction = 0;
    static constexpr int kReturnToRequisites = 100;
    QList<int> SavedIds;
    // The corrected documents the last save replaced.
    QList<int> ReplacedIds;
    // The sources of the lines of the last receipt filled from a shipment.
    QList<TLinfSCMFields> ShipmentLinks;
    // The reference document the assembly page is compared with; while it
    // is loaded "Сравн" runs compareReference instead of saving.
    TReferenceDoc Reference;
    int ReferenceDocId = 0;
    std::function<void(int page)> compareReference;
    bool noteEditorOpen = false;
    // The page's totals from the lines shown (the line engine's).
    std::function<void(int page)> recalcTotals;
    // After a paid non-accounted bill is loaded to become accounted: its
    // lots chosen and the lines without free stock removed.
    std::function<void(int page)> paidBillLoaded;
    // After an unpaid bill is drawn into an invoice whose prices are to be
    // looked up again: the contract's exit handling, as if it had just been
    // entered.
    std::function<void(int page)> contractReentered;
    // The texts of the page's three status panels, left to right.
    std::function<QStringList(int page)> statusPanels;
    // A new document's header template, before its document template.
    std::function<void(int page)> newDocTemplate;
    // The overdue-debt hold before saving: true holds the page's document.
    std::function<bool(int page)> debtCheck;
    // The credit test of the page (the warnings shown): true when the
    // document is above the credit left or the counterparty past its depth.
    std::function<bool(int page)> creditCheck;
    // Before saving: the packaging quantities checked and, when asked,
    // added again (false stops), stale discounts calculated or refused
    // (false stops), then the contract-price check (true stops).
    std::function<bool(int page)> packagingBeforeSave;
    std::function<bool(int page)> discountsBeforeSave;
    std::function<bool(int page)> contractCheck;
    // Loading: whether the page asks for the credit left, and what the
    // header answered (null: no limit), the document itself left out.
    std::function<bool(int page)> creditAsked;
    std::function<void(int page, const QVariant &credit, const QVariant &credVal, const QString &primech)> creditLoaded;

    // FormCreate without widgets: settings read, tables opened, PricesOn
    // applied. False when no page may be opened ("Эти документы Вам
    // недоступны" has been shown: the window closes).
    bool Create(TSectionIni &section, const TEntrySettingsContext &context);
    // The page a requested kind opens: 5 and more the receipt page, 4 the bill page.
    static int PageForKind(int kind);

    int currentPage() const { return m_current; }
    TPageHeader &header(int page) { return m_headers.at(std::size_t(page)); }
    const TPageHeader &header(int page) const { return m_headers.at(std::size_t(page)); }
    mrl::data::DataSet &currentLines() const { return doc.lines(m_current < 0 ? 0 : m_current); }
    int RubDigits() const { return m_rubDigits; }
    int ValDigits() const { return m_valDigits; }
    // Page's decimals of rouble and currency amounts (a document template may set them).
    void SetDigits(int page, int rub, int val);
    QString ExtraCosts() const { return m_extraCosts; }
    void setExtraCosts(const QString &text) { m_extraCosts = text; }

    // SelectPage: the page becomes current (above 3: the receipt page); its
    // first visit starts a new document.
    TPageControls SelectPage(int page);
    // The page change of the notebook: refused (false) when the page's
    // documents are not allowed ("Эти документы Вам недоступны"), for a new
    // invoice without its template ("Не выбран шаблон!") or, silently,
    // while the note editor is open.
    bool ChangePage(int page);
    // Outgoing invoices are entered only from document templates and Page
    // (the outgoing-invoice page) has none.
    bool InvoiceTemplateMissing(int page) const;
    // The filter of the operation kinds (VID_OPER) offered on Page: those of
    // every page and of its letter; with ZaprVidOper denied not those whose
    // INT1 is 1 (FilterText.h).
    QString OperationKindFilterText(int page) const;

    // "НовДок" on the current page; false when the question was cancelled.
    bool NewDocument();
    // The bill's director (Which other than 1) and chief accountant (Which
    // above 0) from their keys; the SLCTSPRKTK mode keeps the director.
    void LoadSignatories(const TSectionIni &section, int which);
    // The unsaved-changes question: 6 saved, 7 discarded, 2 stop.
    int ConfirmSaveChanges(QChar reason);
    // The question's text for Reason ('E' exit, 'N' new, other: loading).
    static QString SaveQuestionText(QChar reason, bool compare);
    // The close query: asks for the current page, then for every other
    // unsaved page shown (ShowPage switches the notebook to it). False keeps
    // the window open.
    bool CloseQuery(const std::function<void(int page)> &showPage);
    // Pressing "Сохрн" on the current page.
    bool SaveCurrent();

    // Whether the bill page's "Документ" could be changed when the window was made.
    bool BillAccountedEnabledAtCreation() const { return m_billAccountedEnabled; }

    // "Полная": the middle header panel; the state is kept as the page's
    // FormOnNewDoc while the page has no lines.
    bool ToggleFullForm();
    // The note editor's "Со&хранить": the note as the page's default.
    void SaveNoteAsDefault();

private:
    std::array<TPageHeader, DocPageCount> m_headers;
    std::array<int, DocPageCount> m_pageRub{}, m_pageVal{};
    std::array<QString, DocPageCount> m_pageCosts;
    int m_current = -1;
    int m_rubDigits = 2, m_valDigits = 2;
    QString m_extraCosts;
    bool m_billAccountedEnabled = true;
};

// The number suffix a new document of Page starts with (NumMes: below 1
// none, 2 the day as "ddmm", otherwise "/" and the month).
QString NewDocSuffix(const TInpDocSettings &settings, int page, const QDate &today);

// The note form of a page (r_prim.sbl ...): a line "Caption [list]" whose
// list file exists becomes a caption with a choice of the list's lines;
// other lines are text.
struct TNoteFormItem {
    QString caption;    // empty for a text line
    QStringList choices;
    QString text;
};
QList<TNoteFormItem> ReadNoteForm(int page);
// The note made of the form: each choice as caption + value, each text line
// (as edited, when Values has it).
// An empty choice in interface variant -3 stops with the caption in Missing.
QString NoteFromForm(const QList<TNoteFormItem> &items, const QStringList &values, int tmpInterface,
                     QString *missing);

} // namespace tvrx
