#pragma once
// "Отбор по организации": the counterparty and own-firm parts of the main
// window's global document filter. One instance at most; the mode is the
// one the main window recorded (OtborSelectors().MyOrgMode) before
// bringing it up.

#include "tvrx_cs/counterparties/model/SelOrgan.h"
#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tvrx {

class TSelOrganDlg : public TMarelChild {
    Q_OBJECT

public:
    explicit TSelOrganDlg(mrl::db::Database db = {}, QWidget *parent = nullptr);
    ~TSelOrganDlg() override;

    // The open instance, if any.
    static TSelOrganDlg *instance();

    // Every activation: the first one presets, later ones take over a
    // choice made in the register.
    void Activated();

    void Apply();      // "Отобрать"
    void ClearFilter(); // "Снять отбор"
    void ShowEarlier(); // "Предыдущ.отбор"
    void OpenRegister(); // "Организации"

    TSelOrganForm form() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mrl::db::Database database();
    void firstActivation();
    void lookUp();
    void setEntry(const QString &code);
    void takeEarlier();
    void hideEarlier();
    void updateGroups();
    bool filterChecked(bool myOrg) const;

    mrl::db::Database m_db;
    bool m_firstPending = true;
    bool m_suspended = false;
    bool m_mayType = true; // right VyborSprav: the short code may be typed, else only chosen in the register
    TSelOrganSnapshot m_snapshot;
    QLineEdit *m_entry = nullptr;
    QGroupBox *m_entryGroup = nullptr;
    QGroupBox *m_nameGroup = nullptr;
    QPlainTextEdit *m_name = nullptr;
    QListWidget *m_earlier = nullptr;
    QGroupBox *m_matchGroup = nullptr;
    QGroupBox *m_partialGroup = nullptr;
    QGroupBox *m_modeGroup = nullptr;
    QButtonGroup *m_match = nullptr;
    QButtonGroup *m_partial = nullptr;
    QButtonGroup *m_mode = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_previous = nullptr;
};

// Registers TSelOrganDlg with the window factory. Once per run.
void RegisterCounterpartyFilterDialog();

} // namespace tvrx
