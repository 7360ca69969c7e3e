// The entry window's goods lines: the article input, the counterparty typed
// into the "Кому" field or chosen in the register, and the status panels under each page's grid.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/RequisitesDialog.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/FormQLack.h"
#include "tvrx_cs/documents/model/ContractPrices.h"
#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/CreditControl.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/base/Errors.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace tvrx {

// Builds the line engine and the counterparty lookup, then connects the window's fields to them.
// The engine comes first because the callbacks set here and the batch and note typing rely on it.
// The fields' signals are connected last, when both objects exist.
void TForm201::attachLines()
{
    // Turns the question round: the engine and the counterparty lookup both ask whether a function
    // is denied.
    auto denied = [](const QString &code) { return !AskFunctionAllowed(code); };
    m_lineEngine = std::make_unique<TDocLineEngine>(m_entry, database());
    m_lineEngine->setDenied(denied);
    m_lineEngine->totalsChanged = [this](int page) { showTotals(page); };
    m_lineEngine->Bind();
    // Lets the entry model ask for a recount without knowing the engine; the result returns to the
    // window through totalsChanged.
    m_entry.recalcTotals = [this](int page) { m_lineEngine->RecalcTotals(page); };
    bindBatchTyping();
    bindNoteTyping(true);
    m_counterparty = std::make_unique<TCounterparty>(m_entry, database());
    m_counterparty->denied = denied;
    m_counterparty->openRegister = [this](int tag) { FindOrgInEdit(m_entry.currentPage(), tag); };
    attachHeaderOptions();
    SetRateBook(DatabaseRateBook(database()));

    m_article = new QLineEdit(m_buttons);
    m_article->setObjectName(QStringLiteral("EditArticle"));
    m_article->setPlaceholderText(QStringLiteral("Артикул"));
    m_article->setMaxLength(20);
    if (auto *box = qobject_cast<QBoxLayout *>(m_buttons->layout()))
        box->insertWidget(0, m_article);
    // The article is cleared only when it brought a new row; otherwise the text stays for
    // correction.
    connect(m_article, &QLineEdit::returnPressed, this, [this] {
        if (InputArticle(m_article->text()))
            m_article->clear();
    });
    m_lineEngine->stock.askShortage = [this](const QString &text, const QList<int> &choices, int preselected,
                                             bool &forAll) {
        return AskShortageChoice(this, text, choices, preselected, forAll);
    };
    for (int page = 0; page < DocPageCount; ++page) {
        // Pages up to the bill have their counterparty in the recipient field, later ones in the
        // sender field. chooseCounterparty makes the same choice, and the two must agree.
        QLineEdit *edit = page <= PageBill ? m_pages[std::size_t(page)].recipient : m_pages[std::size_t(page)].sender;
        if (edit) {
            connect(edit, &QLineEdit::returnPressed, this, [this, page] { chooseCounterparty(page); });
            // Leaving a typed field (Tab, a click elsewhere) looks it up as
            // Enter does; the register opens only on Enter.
            connect(edit, &QLineEdit::editingFinished, this, [this, page, edit] {
                // Enter emits returnPressed and then editingFinished. The first has already
                // dropped the mark through chooseCounterparty, so the same text is not looked up
                // twice.
                if (m_partyTyped[std::size_t(page)] && m_counterparty->TypedTextLooksUp(edit->text()))
                    chooseCounterparty(page);
            });
            // A typed text is no organisation of the register until it is looked up.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, page] {
                        // textEdited comes from the user's typing only, so a name the program puts
                        // into the field does not set the mark.
                        m_partyTyped[std::size_t(page)] = true;
                        // The number names the party field, 5 for the recipient and 0 for the
                        // sender, as in the lookup itself.
                        m_counterparty->PartyFieldEdited(page <= PageBill ? 5 : 0);
                        if (page <= PageBill && m_credit)
                            m_credit->PartyTyped(page);
                    });
        }
        if (QRadioButton *nonCash = m_pages[std::size_t(page)].nonCash)
            connect(nonCash, &QRadioButton::toggled, this, [this, page](bool on) {
                // While the window fills its own fields, a toggled button is not the user's change
                // and must not reprice the lines.
                if (m_filling)
                    return;
                // The prices of the new form first, then its sales tax.
                m_entry.header(page).cash = !on;
                // The contract's part is optional, but where it exists it must run before the
                // engine's.
                if (m_contract)
                    m_contract->PaymentFormChanged(page);
                m_lineEngine->PaymentFormChanged(page, on);
            });
    }
}

// Rows are counted before and after the input, so true means that a row was added: 3 rows becoming
// 4 give true, 3 staying 3 give false.
bool TForm201::InputArticle(const QString &article)
{
    const int page = m_entry.currentPage();
    if (page < 0 || article.trimmed().isEmpty())
        return false;
    // The date typed in the field is brought into the header first, so that the goods are entered
    // under it.
    m_entry.header(page).date = m_pages[std::size_t(page)].date ? m_pages[std::size_t(page)].date->text() : m_entry.header(page).date;
    const int before = m_entry.doc.lines(page).rowCount();
    try {
        m_lineEngine->InputGoodsByCode(article, 0);
    } catch (const mrl::Error &e) {
        // A bad value stops this line only; the document keeps the others.
        ErrorEntry(e.message());
        return false;
    }
    return m_entry.doc.lines(page).rowCount() > before;
}

void TForm201::chooseCounterparty(int page)
{
    PageWidgets &w = m_pages[std::size_t(page)];
    QLineEdit *edit = page <= PageBill ? w.recipient : w.sender;
    // Dropped before the lookup: a window opened by it can take the focus from the field, and the
    // editingFinished that follows must not start a second lookup.
    m_partyTyped[std::size_t(page)] = false;
    m_counterparty->LookupTypedOrg(edit->text(), page <= PageBill ? 5 : 0);
    showHeader(page);
}

void TForm201::OpenCounterpartyRegister()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    mrl::data::DataSet &lines = m_entry.currentLines();
    TOrgChange change;
    // A current row without a name does not count as goods, so a blank line alone does not report
    // any.
    change.hasGoods = lines.isActive() && !lines.isEmpty() &&
                      !lines.fieldByName(QStringLiteral("NAME_PREDM")).asString().trimmed().isEmpty();
    change.page = page;
    if (!OrgChangeAllowed(change))
        return;
    // The context is shared, so what an earlier visit left in it is cleared before the register
    // opens.
    TPartnerChooserContext &context = PartnerChooserContext();
    context.callerCode = int(TPartnerCaller::DocumentEntry);
    context.callerWindow = this;
    context.chosen = false;
    context.handback = {};
    // Tells TakeRegisterChoice to offer the role menu for the organisation chosen.
    m_entry.ReturnAction = 1;
    if (TForm512 *main = MainForm())
        main->ShowChildForm(QStringLiteral("TOrganization"));
}

void TForm201::TakeRegisterChoice()
{
    // Read and reset at once, so that one visit to the register is answered only once.
    const int action = m_entry.ReturnAction;
    m_entry.ReturnAction = 0;
    // The return to the requisites is handled before the context is examined, since it does not
    // depend on a choice there.
    if (action == TDocEntryModel::kReturnToRequisites) {
        ResumeDocRequisites(m_entry);
        return;
    }
    TPartnerChooserContext &context = PartnerChooserContext();
    // A choice made for another caller is left in the context untouched.
    if (action <= 0 || !context.chosen || context.chosenFor != int(TPartnerCaller::DocumentEntry))
        return;
    context.chosen = false;
    const int page = m_entry.currentPage();
    const QString code = context.chosenRow.value(QStringLiteral("N_USER")).toString();
    if (page < 0 || code.isEmpty())
        return;
    // Action 1 asks for the organisation's role; a greater number goes to TakeFieldChoice.
    if (action == 1)
        ShowOrgRoleMenu();
    else
        TakeFieldChoice(action);
}

void TForm201::showTotals(int page)
{
    const QStringList texts = m_lineEngine->StatusTexts(page);
    PageWidgets &w = m_pages[std::size_t(page)];
    // Stops at the shorter of three panels and the texts supplied. The font is fitted after the
    // text is set, since it depends on it.
    for (int i = 0; i < 3 && i < texts.size(); ++i)
        if (w.status[std::size_t(i)]) {
            w.status[std::size_t(i)]->setText(texts[i]);
            FitStatusPanelFont(w.status[std::size_t(i)]);
        }
}

} // namespace tvrx
