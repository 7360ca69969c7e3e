/*
 * Shows a driver's property pages as tabs of one dialog and has them write their changes back. A
 * page is handed over directly, created by class id or taken from the list an object gives, and
 * each gets a site that passes its change notices to the dialog. A notice enables the Apply
 * button, whose state tells OK whether anything is pending; applying writes the dirty pages and
 * then calls the handler given at construction. The sizes are fitted once all pages are in. The
 * rest defines and registers the host's own page with a single check box.
 */
#include "tvrx_cs/ecr/EditDriverProps.h"

#include "drivers/cashlink/DriverPages.h"
#include "tvrx_cs/ecr/model/OfflineDrivers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <QVBoxLayout>

namespace tvrx {

// One page in its tab: tells the dialog when the page changed.
class TEditDriverPropsDlg::TPageSite final : public ofl::IOflPropertyPageSite {
public:
    TPageSite(TEditDriverPropsDlg &dialog, std::shared_ptr<ofl::IOflPropertyPage> page)
        : m_dialog(dialog), page(std::move(page))
    {
        // Needs this->, because the plain name is the constructor's parameter, already moved from
        // and null.
        this->page->SetPageSite(this);
    }
    ~TPageSite()
    {
        // Deactivated while the site is still set, then detached: the page is shared and may
        // outlive the site, so it must not keep a pointer to it.
        page->Deactivate();
        page->SetPageSite(nullptr);
    }
    void OnStatusChange(int flags) override
    {
        if (flags & Dirty)
            m_dialog.pageModified();
    }
    TEditDriverPropsDlg &m_dialog;
    std::shared_ptr<ofl::IOflPropertyPage> page;
};

TEditDriverPropsDlg::TEditDriverPropsDlg(TAppliedHandler applied, QWidget *parent)
    : QDialog(parent), m_applied(std::move(applied))
{
    setObjectName(QStringLiteral("EditDriverPropsDlg"));
    setWindowTitle(QStringLiteral("Свойства"));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(m_tabs);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_apply = buttons->addButton(QStringLiteral("Применить"), QDialogButtonBox::ApplyRole);
    m_apply->setObjectName(QStringLiteral("ApplyBtn"));
    // The enabled state doubles as the mark of unapplied changes: pageModified() sets it,
    // applyClicked() clears it and accept() reads it.
    m_apply->setEnabled(false);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TEditDriverPropsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] { applyClicked(); });
}

TEditDriverPropsDlg::~TEditDriverPropsDlg()
{
    // The pages' forms live in the tabs: the sites deactivate them first.
    m_sites.clear();
}

void TEditDriverPropsDlg::AddPage(const std::shared_ptr<ofl::IOflPropertyPage> &page)
{
    // A null page is ignored, so a registry's answer can be passed on without a test.
    if (!page)
        return;
    // The site exists before Activate(), so a change reported during activation already reaches
    // the dialog.
    m_sites.push_back(std::make_unique<TPageSite>(*this, page));
    QWidget *holder = new QWidget(m_tabs);
    QWidget *form = page->Activate(holder);
    form->move(8, 8);
    // The extra 8 covers the offset of the form: one of 240 by 60 gives a holder of at least 248
    // by 68, to which FitAndShowFirst() adds another 16 each way, making 264 by 84 before the tab
    // bar.
    holder->setMinimumSize(form->width() + 8, form->height() + 8);
    m_tabs->addTab(holder, page->Title());
}

void TEditDriverPropsDlg::AddPageByClassID(ofl::IOflClassRegistry &registry, const QUuid &classId,
                                           const ofl::OflPageBinding &binding)
{
    AddPage(registry.CreatePage(classId, binding));
}

void TEditDriverPropsDlg::AddPagesOfObject(const std::shared_ptr<ofl::IOflUnknown> &object)
{
    auto pages = ofl::query<ofl::ISpecifyPropertyPages>(object);
    if (!pages)
        return;
    m_tabs->setUpdatesEnabled(false);
    for (const QUuid &id : pages->GetPages()) {
        // The object itself is asked for the page under the page's id. The cast has no run-time
        // check, so the pointer returned for such an id must be an IOflPropertyPage; an id
        // answered with null is skipped.
        std::shared_ptr<void> face = object->queryInterface(id);
        if (face)
            AddPage(std::static_pointer_cast<ofl::IOflPropertyPage>(face));
    }
    m_tabs->setUpdatesEnabled(true);
}

void TEditDriverPropsDlg::FitAndShowFirst()
{
    // The tab control grows so that every page and every tab fits.
    int width = m_tabs->tabBar()->sizeHint().width() + 12;
    int height = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        const QWidget *holder = m_tabs->widget(i);
        width = std::max(width, holder->minimumWidth() + 16);
        height = std::max(height, holder->minimumHeight() + 16);
    }
    // Measures only the tabs present now, so it has to be called after the last page is added.
    m_tabs->setMinimumSize(width, height + m_tabs->tabBar()->sizeHint().height());
    if (m_tabs->count() > 0)
        m_tabs->setCurrentIndex(0);
    adjustSize();
}

void TEditDriverPropsDlg::ApplyAll()
{
    for (const auto &site : m_sites) {
        // Pages without changes are left alone; the others are applied in the order they were
        // added.
        if (site->page->IsPageDirty())
            site->page->Apply();
    }
}

void TEditDriverPropsDlg::pageModified()
{
    m_apply->setEnabled(true);
}

void TEditDriverPropsDlg::applyClicked()
{
    ApplyAll();
    // Disabled before the handler runs, so a page that the handler changes can enable it again.
    m_apply->setEnabled(false);
    if (m_applied)
        m_applied(*this);
}

void TEditDriverPropsDlg::accept()
{
    // With nothing pending, OK closes the dialog without writing a page or calling the handler.
    if (m_apply->isEnabled())
        applyClicked();
    QDialog::accept();
}

namespace {

class TDynaDrvProps final : public cashlink::TDriverPageForm {
public:
    TDynaDrvProps(const ofl::OflPageBinding &binding, QWidget *parent) : TDriverPageForm(binding, parent)
    {
        setObjectName(QStringLiteral("TDynaDrvProps"));
        resize(240, 60);
        AutoRecieve = new QCheckBox(QStringLiteral("Принимать данные автоматически"), this);
        AutoRecieve->setObjectName(QStringLiteral("AutoRecieve"));
        AutoRecieve->setGeometry(8, 8, 225, 17);
        // Uses clicked, which setChecked() does not emit, so loading the value in
        // UpdatePropertyPage() does not mark the page as changed.
        connect(AutoRecieve, &QCheckBox::clicked, this, [this] { modified(); });
    }
    void UpdatePropertyPage() override { AutoRecieve->setChecked(GetValue().toBool()); }
    void UpdateObject() override { SetValue(AutoRecieve->isChecked()); }
    QCheckBox *AutoRecieve = nullptr;
};

std::shared_ptr<ofl::IOflPropertyPage> makeDynaDrvProps(const ofl::OflPageBinding &binding)
{
    return cashlink::MakeFormPage(
        QStringLiteral("Динамические параметры"),
        [](const ofl::OflPageBinding &b, QWidget *p) { return new TDynaDrvProps(b, p); }, binding);
}

} // namespace

void RegisterHostDriverPage(TOflClassRegistry &registry)
{
    auto reg = ofl::query<ofl::IClassFactoryRegistration>(registry.CreateObject(ofl::IID_IClassFactoryRegistration));
    if (!reg)
        return;
    reg->RegisterFactory(QString(), QString(), CLSID_TDynaDrvProps, ofl::OflComClass{nullptr, &makeDynaDrvProps},
                         ofl::OflFactoryClass::PropertyPageFactory);
}

ofl::OflPageBinding AutoReceiveBinding(int &ktrnType)
{
    // Both functions hold a reference, so ktrnType must outlive the binding and every page made
    // from it. Only the lowest bit is touched: 6 becomes 7 when checked, and 7 goes back to 6 when
    // cleared.
    return {[&ktrnType] { return QVariant(bool(ktrnType & 1)); },
            [&ktrnType](const QVariant &v) { ktrnType = (ktrnType & ~1) | (v.toBool() ? 1 : 0); }};
}

} // namespace tvrx
