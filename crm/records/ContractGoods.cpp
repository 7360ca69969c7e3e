/*
 * Builds a tool bar that puts goods rows into a contract stage, deletes them and exports them. The
 * bar keeps no stage of its own: its commands ask the callbacks of the context for the stage,
 * organisation or row current at the click. New rows go through one intake object, whose OnAdded
 * has the owner reload and then renews the greying in the catalogue. Starting an intake turns its
 * mode on, rewrites the blue labels and opens the catalogue window; stopping it turns the mode off
 * and clears the label. The test handed to the catalogue captures this bar, so it has to be
 * withdrawn before the bar dies.
 */
#include "crm/records/ContractGoods.h"

#include "crm/records/RegisterTools.h"
#include "crm/records/ScladDocWindow.h"
#include "crm/shell/model/CrmAddIns.h"

#include "clientui/MessageDlg.h"
#include "platform/db/Procedure.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace crm {

namespace {

// Hands the new menu back through the reference, for the caller to fill. The bar owns the button
// and the button owns the menu, so nothing here is deleted by hand. With InstantPopup a click only
// opens the menu.
QToolButton *dropDown(QToolBar *bar, const QString &caption, QMenu *&menu)
{
    auto *button = new QToolButton(bar);
    button->setText(caption);
    button->setPopupMode(QToolButton::InstantPopup);
    menu = new QMenu(button);
    button->setMenu(menu);
    bar->addWidget(button);
    return button;
}

// The label starts without text, which stands for "mode off"; showModes alone writes to it
// afterwards.
QLabel *modePanel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

} // namespace

TContractGoodsTools::TContractGoodsTools(TCrmSession &session, TContext context, QWidget *parent)
    : QToolBar(parent), m_session(session), m_context(std::move(context))
{
    setObjectName(QStringLiteral("tbGoods"));
    // The intake gets the stage callback rather than a number, so it can ask for the stage at each
    // pick. The parameter has been moved from by now, hence m_context.
    m_intake = std::make_unique<TGoodsIntake>(session.Db(), session.UserId(), m_context.stageId, tvrx::GetDataRegistration());
    m_intake->OnAdded = [this](int) {
        // The reload comes first: holdsProduct may look through the owner's rows, and the product
        // just taken is among them only once they are read again.
        if (m_context.reload)
            m_context.reload();
        // The catalogue greys the product just taken.
        if (m_intake->OurCatalogActive())
            markHeld();
    };
    m_intake->OnRefused = [](const QString &message) { tvrx::ShowInfo(message); };

    QMenu *start = nullptr, *stop = nullptr;
    dropDown(this, QStringLiteral("Начать приём товаров из каталога"), start);
    start->addAction(QStringLiteral("Начать приём из нашего каталога товаров"), this, &TContractGoodsTools::StartOurCatalog);
    // The suppliers' catalogue intake only where the program has that catalogue.
    const bool suppliers = tvrx::HasSupplierCatalogWindow();
    start->addAction(QStringLiteral("Начать приём из каталога товаров поставщиков"), this, &TContractGoodsTools::StartSupplierCatalog)
        ->setVisible(suppliers);
    start->addAction(QStringLiteral("Выбор товаров из договоров этой организации ..."), this, &TContractGoodsTools::FromContracts);
    start->addAction(QStringLiteral("Выбор товаров из складских документов ..."), this, &TContractGoodsTools::FromScladDocs);
    dropDown(this, QStringLiteral("Закончить приём товаров из каталога"), stop);
    stop->addAction(QStringLiteral("Закончить приём из нашего каталога товаров"), this, &TContractGoodsTools::StopOurCatalog);
    stop->addAction(QStringLiteral("Закончить приём из каталога товаров поставщиков"), this, &TContractGoodsTools::StopSupplierCatalog)
        ->setVisible(suppliers);
    addAction(QStringLiteral("Правка"), this, [this] {
        if (m_context.editCurrent)
            m_context.editCurrent();
    });
    addAction(QStringLiteral("Удалить"), this, &TContractGoodsTools::DeleteCurrent);

    QMenu *exports = nullptr;
    QToolButton *exportButton = dropDown(this, QStringLiteral("Экспорт"), exports);
    // Overrides the mode set by dropDown: the body of the button now emits clicked, which runs
    // Export, and only the arrow opens the list of add-ins.
    exportButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(exportButton, &QToolButton::clicked, this, &TContractGoodsTools::Export);
    guarded([&] {
        tvrx::TAddInTypeRegistry registry;
        RegisterCrmAddInKinds(registry);
        for (const tvrx::TAddInCollectionItem &item : ConfiguredCrmAddIns(session.Db(), registry, kCrmToScmExportAddInType))
            exports->addAction(item.description, this, [this, item] {
                // The stage is asked for at the click, not when the menu is built. A missing
                // callback or no current stage gives 0, and the add-in is not run.
                const int stage = m_context.stageId ? m_context.stageId() : 0;
                if (stage > 0)
                    guarded([&] { RunCrmAction(m_session, item, intptr_t(window()->winId()), {stage}, [](const QString &t) { tvrx::ShowInfo(t); }); });
            });
    });
    m_ourPanel = modePanel(this);
    m_supplierPanel = modePanel(this);
    addWidget(m_ourPanel);
    addWidget(m_supplierPanel);
}

// Closing the window ends both intakes with the subscriptions.
TContractGoodsTools::~TContractGoodsTools()
{
    // The handler holds a lambda over this bar; left in place, the catalogue would call it after
    // the bar is gone.
    tvrx::ClearCatalogPickHandler(this);
}

void TContractGoodsTools::StartOurCatalog()
{
    // A refused start leaves the labels, the pick handler and the catalogue window as they were.
    if (!m_intake->StartOurCatalog())
        return;
    showModes();
    // While it lasts a double click in the catalogue picks, and what the
    // stage already holds is greyed there.
    markHeld();
    guarded([] { tvrx::ShowCatalogWindow(); });
}

void TContractGoodsTools::StartSupplierCatalog()
{
    if (!m_intake->StartSupplierCatalog())
        return;
    showModes();
    guarded([] { tvrx::ShowSupplierCatalogWindow(); });
}

void TContractGoodsTools::StopSupplierCatalog()
{
    m_intake->StopSupplierCatalog();
    showModes();
}

void TContractGoodsTools::markHeld()
{
    // The test runs later, whenever the catalogue asks about a product, so it reads the rows of
    // that moment. Without a holdsProduct callback no product counts as held.
    tvrx::SetCatalogPickHandler([this](int product) { return m_context.holdsProduct && m_context.holdsProduct(product); }, this);
}

void TContractGoodsTools::StopOurCatalog()
{
    m_intake->StopOurCatalog();
    tvrx::ClearCatalogPickHandler(this);
    showModes();
}

void TContractGoodsTools::showModes()
{
    // Both texts come from the intake's own state, not from the command just run, so one call
    // serves the starts and stops of either catalogue.
    m_ourPanel->setText(m_intake->OurCatalogActive() ? QStringLiteral("ПРИЁМ ИЗ НАШЕГО КАТАЛОГА ТОВАРОВ") : QString());
    m_supplierPanel->setText(m_intake->SupplierCatalogActive() ? QStringLiteral("ПРИЁМ ИЗ КАТАЛОГА ТОВАРОВ ПОСТАВЩИКОВ") : QString());
}

QString TContractGoodsTools::orgName(const QString &code) const
{
    return m_session.Db().scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).toString();
}

void TContractGoodsTools::FromContracts()
{
    // The stage is only checked here, to keep the window shut when there is none; the chosen rows
    // find their stage through the intake. The owner has to supply orgCode as well, since it is
    // called without a test.
    if (!m_context.stageId || m_context.stageId() <= 0)
        return;
    const QString code = m_context.orgCode();
    SelectGoodsFromContracts(m_session, code, orgName(code), [this](const TDogovorTvrExchange &row) { m_intake->AddGoodsFromContract(row); },
                             this);
}

void TContractGoodsTools::FromScladDocs()
{
    if (!m_context.stageId || m_context.stageId() <= 0)
        return;
    const QString code = m_context.orgCode();
    ShowScladDocs(m_session, code, orgName(code), [this](const TScladTvrExchange &line) { m_intake->AddGoodsFromScladDoc(line); }, this);
}

void TContractGoodsTools::DeleteCurrent()
{
    // The row's id is taken before the question, so the row asked about is the one deleted.
    const int id = m_context.currentGoodsId ? m_context.currentGoodsId() : 0;
    if (id <= 0)
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить товар?"), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    guarded([&] { mrl::db::callProcedure(m_session.Db(), QStringLiteral("CRM_TVR_DELETE"), {{"@TV_ID", id}, {"@US_ID", m_session.UserId()}}); });
    if (m_context.reload)
        m_context.reload();
}

void TContractGoodsTools::Export()
{
    const int stage = m_context.stageId ? m_context.stageId() : 0;
    if (stage > 0)
        guarded([&] {
            RunProgramAction(m_session, kStageGoodsToSupplyOrderAction, intptr_t(window()->winId()), {stage},
                             [](const QString &t) { tvrx::ShowInfo(t); });
        });
}

} // namespace crm
