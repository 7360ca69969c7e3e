// The CRM contract row of the entry window's pages: the document's contract
// and stage, attached from the counterparty's contracts and detached again;
// read with a loaded document and written after its save.

#include "tvrx_cs/documents/DocumentEntry.h"

#include "tvrx_cs/dialogs/GetDogovorFromCRM.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/documents/CrmDocLinks.h"

#include "platform/base/Errors.h"

#include <QLayout>
#include <QPushButton>


namespace tvrx {

// Returns null and leaves w.crm null when Create gives no row; the other methods test that pointer
// before they touch the row. The database goes in as a function, so it is asked for at the moment
// of use.
QWidget *TForm201::buildCrmContractRow(PageWidgets &w)
{
    w.crm = TCrmContractRow::Create([this] { return database(); }, w.page);
    if (!w.crm)
        return nullptr;
    w.crm->setObjectName(QStringLiteral("PanelDogovor"));
    w.crm->setFlat(true);
    connect(w.crm, &TCrmContractRow::attachClicked, this, &TForm201::AttachCrmContract);
    connect(w.crm, &TCrmContractRow::detachClicked, this, &TForm201::DetachCrmContract);
    // The goods of the contract's movements come into the page from here too.
    static const char *const takeNames[] = {"btnGetTovarFromCRM1", "btnGetTovarFromCRM2", "BitBtn4", "BitBtn5"};
    auto *take = new QPushButton(QStringLiteral("Принять из CRM"), w.crm);
    // The page index comes from the position of w inside m_pages, so w must be an element of that
    // array and not a copy. The third element gives 2 and the name "BitBtn4"; an index above 3 has
    // no name here.
    take->setObjectName(QLatin1String(takeNames[std::size_t(&w - m_pages.data())]));
    connect(take, &QPushButton::clicked, this, [this] {
        try {
            TakeGoodsFromCrm();
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
        }
        EnableLineButtons(!m_entry.doc.isEmpty(m_entry.currentPage()));
    });
    if (w.crm->layout())
        w.crm->layout()->addWidget(take);
    return w.crm;
}

void TForm201::showCrmLink(int page)
{
    PageWidgets &w = m_pages[std::size_t(page)];
    if (!w.crm)
        return;
    const TDocValues::TCrmLink &link = m_entry.doc.values(page).CrmLink;
    w.crm->Show(link.number, link.extraNumber, link.stageNumber);
}

// The link is cleared before the read, so a failed read or a database without CRM contracts shows
// an empty row and not the previous document's contract.
void TForm201::readCrmLink(int page, int id, bool archive)
{
    TDocValues::TCrmLink &link = m_entry.doc.values(page).CrmLink;
    link = {};
    try {
        if (HasCrmContracts(database(), false)) {
            const srv::CrmDocLink stored = srv::ReadDocCrmLink(database(), archive ? srv::CrmLinkArchived : srv::CrmLinkDocument, id);
            // Both flags start false: what was just read needs no writing until the user attaches
            // or detaches.
            link = {stored.number, stored.extraNumber, stored.stageNumber, stored.stageId, false, false};
        }
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    showCrmLink(page);
}

void TForm201::AttachCrmContract()
{
    const int page = m_entry.currentPage();
    if (page < 0 || !m_pages[std::size_t(page)].crm || !HasCrmContracts(database(), false))
        return;
    TCrmChoice choice;
    if (!SelectCrmContract(database(), m_entry.doc.values(page).OrgCode, choice, this))
        return;
    // The whole link is replaced, which also drops a pending detach: detach, then attach, ends as
    // attached only, and StoreCrmLink saves the new contract.
    m_entry.doc.values(page).CrmLink = {choice.number, choice.extraNumber, choice.stageNumber, choice.stageId, true, false};
    m_entry.doc.state(page).Saved = false;
    showCrmLink(page);
}

void TForm201::DetachCrmContract()
{
    const int page = m_entry.currentPage();
    if (page < 0 || !m_pages[std::size_t(page)].crm || !HasCrmContracts(database(), false))
        return;
    if (AskEntry({QStringLiteral("Открепить договор от документа?"), TPromptKind::Confirmation, {AnswerNo, AnswerOk}}) != AnswerOk)
        return;
    TDocValues::TCrmLink &link = m_entry.doc.values(page).CrmLink;
    // Clearing first drops a pending attach too, so attach followed by detach leaves only the
    // deletion to be done at the save.
    link = {};
    link.detached = true;
    m_entry.doc.state(page).Saved = false;
    showCrmLink(page);
}

// Carries out the change noted by the attach and detach commands, which touch only the page's
// values. It needs the id of the saved document, so it runs after the save.
void TForm201::StoreCrmLink(mrl::db::Database &db, int page, int id)
{
    TDocValues::TCrmLink &link = m_entry.doc.values(page).CrmLink;
    if (HasCrmContracts(db, false)) {
        if (link.attached)
            srv::SaveDocCrmLink(db, srv::CrmLinkDocument, id, {link.number, link.extraNumber, link.stageId, {}}, false);
        else if (link.detached)
            srv::DeleteDocCrmLink(db, srv::CrmLinkDocument, id);
    }
    // Once written, the change must not be repeated by the next save. An exception above skips
    // this line, so the change stays pending.
    link.attached = link.detached = false;
}

} // namespace tvrx
