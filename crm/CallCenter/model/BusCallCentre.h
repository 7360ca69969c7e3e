#pragma once
// The call-centre suite's stand-in (tools/CallCentreEmulator.cpp) on the
// session bus, service "ru.marel.CallCentre", object "/CallCentre":
//
// interface ru.marel.CallCentre.Suite (what MarelCRM calls)
//   ConnectionExists() -> b, CreateConnection(i code) -> b, OpenConnection()
//   AgentSession() -> s            the open session's id, "" when none
//   CreateCampaign(s name) -> s    the campaign's id
//   CampaignDefaults() -> as
//   AddCampaignElement(s campaign, s element)
//   AddCampaignNumber(s campaign, s number)
//   SubmitCampaign(s campaign)
//   signal PhoneSessionOpened(s session)
//   signal SessionClosed(s session, i reason, s description)
//   signal PhoneCallAdded(s session, s call)   call: a JSON object with at
//          least "requestAddress" (text) and "call_type" (number)
//
// interface ru.marel.CallCentre.Control (tests, the demo run)
//   SetConfigured(b), SetDefaults(as), OpenSession() -> s,
//   CloseSession(s session), AddCall(s session, s call),
//   Campaigns() -> s  (JSON array of {name, elements, numbers, submitted})
//
// Calls wait at most 5 s; no answer, an error reply or a stand-in that is
// gone raise mrl::Error "Ошибка связи с программой колл-центра: ...".

#include "crm/CallCenter/model/CallCentre.h"

namespace crm {

inline constexpr const char *kCallCentreService = "ru.marel.CallCentre";
inline constexpr const char *kCallCentrePath = "/CallCentre";
inline constexpr const char *kCallCentreSuite = "ru.marel.CallCentre.Suite";
inline constexpr const char *kCallCentreControl = "ru.marel.CallCentre.Control";

// The call of a PhoneCallAdded message; false with Why when a field is
// missing or of the wrong type (the message is dropped).
bool ParsePhoneCall(const QString &json, TPhoneCall &call, QString &why);

std::unique_ptr<ICallCentre> MakeBusCallCentre();

} // namespace crm
