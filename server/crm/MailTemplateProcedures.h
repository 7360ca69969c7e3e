#pragma once
// MarelCRM's mail templates as procedures, each one transaction. A private
// template belongs to the login's own CRM user (never to one the caller
// names); another user's private template is neither changed nor deleted.
// Both ask for the login's CRM item 21, "Настройка шаблонов писем".
//
// CRM_MAIL_TEMPLATE_SAVE  @MT_ID (0 for a new template), @MT_GROUP,
//   @MT_DESCR, @MT_SUBJ, @MT_BODY, @MT_PRIVATE (true: the caller's own);
//   its files in the same transaction (RemovedAttachIds, AddedAttachRows).
//   Output @MT_ID.
// CRM_MAIL_TEMPLATE_DELETE  @MT_ID: its files, then the template.

namespace srv {

class ProcedureRegistry;

void RegisterCrmMailTemplateProcedures(ProcedureRegistry &registry);

} // namespace srv
