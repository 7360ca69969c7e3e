#pragma once
// The dialog "Свойства" that shows the property pages of a driver, a
// products list or a register, one tab a page in the order the object
// names them, with OK, "Применить" and Cancel; and the host's own page
// "Динамические параметры" (TDynaDrvProps).
//
//   TEditDriverPropsDlg dlg(nullptr);                       // no applied handler
//   dlg.AddPageByClassID(registry, CLSID_TDynaDrvProps, binding);
//   dlg.AddPagesOfObject(device);
//   dlg.FitAndShowFirst();
//   dlg.exec();

#include "drivers/cashlink/OfflineCashInterface.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;

namespace tvrx {

class TOflClassRegistry;

// {48402C30-7CB2-11D3-8E25-204C4F4F5020}
inline const QUuid CLSID_TDynaDrvProps{0x48402C30, 0x7CB2, 0x11D3, 0x8E, 0x25, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20};

class TEditDriverPropsDlg : public QDialog {
public:
    using TAppliedHandler = std::function<void(TEditDriverPropsDlg &)>;
    explicit TEditDriverPropsDlg(TAppliedHandler applied, QWidget *parent = nullptr);
    ~TEditDriverPropsDlg() override;

    // A page made by the registry's factory of ClassId (bound to Binding).
    void AddPageByClassID(ofl::IOflClassRegistry &registry, const QUuid &classId, const ofl::OflPageBinding &binding);
    // The pages the object names (ISpecifyPropertyPages), in its order;
    // an id the object does not answer is skipped.
    void AddPagesOfObject(const std::shared_ptr<ofl::IOflUnknown> &object);
    void AddPage(const std::shared_ptr<ofl::IOflPropertyPage> &page);
    // Sizes the dialog to the largest page and shows the first.
    void FitAndShowFirst();
    // Applies every page that says it changed.
    void ApplyAll();

    QTabWidget *Tabs() const { return m_tabs; }
    QPushButton *ApplyButton() const { return m_apply; }
    int PageCount() const { return int(m_sites.size()); }
    // OK: applies first when "Применить" is enabled.
    void accept() override;

private:
    class TPageSite;
    void pageModified();
    void applyClicked();

    TAppliedHandler m_applied;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_apply = nullptr;
    std::vector<std::unique_ptr<TPageSite>> m_sites;
};

// Registers the host's page "Динамические параметры" (bit 0 of the hall's
// KTRN_TYPE, "Принимать данные автоматически") into Registry.
void RegisterHostDriverPage(TOflClassRegistry &registry);

// The binding of that page to a hall's KTRN_TYPE: bit 0 shown, the other bits kept.
ofl::OflPageBinding AutoReceiveBinding(int &ktrnType);

} // namespace tvrx
