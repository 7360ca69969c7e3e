#pragma once
// What windows below the shell reach through it: the reference books'
// choices ("...", "Добавить из справочника") and the jump to an
// organisation's record ("К организации"). The shell installs them at
// start; without one nothing is chosen and nothing opens.
//
//   SetCrmPicker(TCrmPick::Machinery, &SelectMachinery);      // the shell
//   QString value; if (PickFromBook(TCrmPick::Machinery, session, value, this)) ...
//   GoToOrganiz(code, 2, contactId);                          // page 2, that history row

#include <QString>

#include <functional>

class QWidget;

namespace crm {

class TCrmSession;

enum class TCrmPick {
    None,
    Machinery,      // "VIN-?-ID_TEH"
    MachineryByVin, // a VIN attached to no organisation
    City,
    OrgContactType,
    ActivityKind,
    Perspective,
    PartnerType,
    OrgInitiator, // its IO_COD
    Region,
    ContactPurpose,
    Initiator,
    ContactKind,
    Priority,
    ContractType,
    ContractStatus,
    ContractCode,
    Currency,
    TaskType,
    StageDescr,
    // One level of the two-level books below.
    InfoSourceGroup,
    InfoSourceSubgroup,
    SphereGroup,
    SphereSubgroup,
};

using TCrmPicker = std::function<bool(TCrmSession &, QString &value, QWidget *parent)>;
void SetCrmPicker(TCrmPick which, TCrmPicker picker);
bool PickFromBook(TCrmPick which, TCrmSession &session, QString &value, QWidget *parent);

// The two-level books "Источник" (stem SOURCE_INFO) and "Отрасль" (SPHERE):
// a group and its subgroup, which may be empty; false when cancelled or no
// group was chosen.
using TCrmTwoLevelPicker =
    std::function<bool(TCrmSession &, const QString &stem, QString &group, QString &subgroup, QWidget *parent)>;
void SetTwoLevelPicker(TCrmTwoLevelPicker picker);
bool SelectInfoSource(TCrmSession &session, QString &group, QString &subgroup, QWidget *parent);
bool SelectSphere(TCrmSession &session, QString &group, QString &subgroup, QWidget *parent);

// The organisations window on organisation Code, its page Page (the
// numbers of the window's detail pages) and the record RecordId there.
using TGoToOrganiz = std::function<void(const QString &code, int page, int recordId)>;
void SetGoToOrganizProc(TGoToOrganiz proc);
void GoToOrganiz(const QString &code, int page, int recordId);

// The call-centre card of organisation Code ("Карточка организации");
// CallerCardAvailable: whether a card is installed.
using TShowCallerCard = std::function<void(const QString &code)>;
void SetCallerCardProc(TShowCallerCard proc);
bool CallerCardAvailable();
void ShowCallerCardOf(const QString &code);

// The organisations window opened to choose ("Выбрать"): true with the
// chosen organisation's code (_PARTNER.N_USER) and its name; false when
// cancelled or when no window is installed.
using TOrganizChooser = std::function<bool(TCrmSession &, QString &code, QString &name, QWidget *parent)>;
void SetOrganizChooser(TOrganizChooser chooser);
bool OrganizChosen(TCrmSession &session, QString &code, QString &name, QWidget *parent);

// "Дней с последнего контакта" of the filter editor on the open
// organisations window (none open: nothing); On switches it on.
using TDaysSinceContact = std::function<void(const QString &lower, const QString &upper, bool on)>;
void SetDaysSinceContactProc(TDaysSinceContact proc);
void ApplyDaysSinceContact(const QString &lower, const QString &upper, bool on);

} // namespace crm
