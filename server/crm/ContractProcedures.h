#pragma once
// MarelCRM's contract and stage writes as procedures, each one transaction
// around the contract writer (callProcedure). The user they write as and
// check is the login's own CRM user, never one the caller names: another
// user's contract or stage is changed only with the login's CRM item 7 and
// deleted only with item 8 (OwnRecordRefusal). A login with every right
// that is no CRM user (the owner, a superuser) writes as @US_ID; any other
// login that is no active CRM user is refused.
//
// CRM_DOGOVOR_SAVE  @DG_ID (0 for a new contract), @PARTNER_CODE (the
//   organisation a new one is linked to), @NUMBERING (0 as typed, 1 per
//   year, 2 per year and own organisation; a new contract only), one
//   parameter per contract column written (ContractColumns: @DG_NUMBER,
//   @DG_DATE, ...; a column without a parameter keeps its value). Outputs
//   @DG_ID, @DG_NUMBER, @DG_DOPNUMBER, @JUST_INSERTED. Its attachments as
//   CRM_STAGE_SAVE's, in the same transaction; with @TECHNIQUE_SET its
//   machinery (TOVR_PROP_LINK 'DOGOVORS') replaced by @TECHNIQUE, the vins
//   one a line, in the same transaction.
// CRM_DOGOVOR_DELETE  @DG_ID: the contract with everything hung on it.
// CRM_STAGE_SAVE  @ST_ID (0 for a new stage), @ST_DG_ID, one parameter per
//   stage column written (StageColumns); its attachments in the same
//   transaction: @REMOVED_FILES (the ids that go, "3,7"), @FILE_COUNT and
//   per new file @FILE1_DESCR, @FILE1_NAME, @FILE1_CONTENT, ... Output @ST_ID.
// CRM_STAGE_DELETE  @ST_ID: the stage with its files, events, goods and
//   payments.
// CRM_OPLATA_SAVE  @OP_ID (0 for a new payment), @OP_ST_ID, one parameter
//   per payment column written (PaymentColumns). Output @OP_ID.
// CRM_OPLATA_DELETE  @OP_ID.
// CRM_EVENT_SAVE  @EV_ID (0 for a new event), @EV_ST_ID, the event columns
//   (EventColumns). Output @EV_ID.
// CRM_EVENT_DELETE  @EV_ID: the event; its payments stay, tied to none.
// Payments and events are changed and deleted with the rights of stages.
// CRM_TVR_ADD  @TV_ST_ID, one parameter per goods column (StageGoodsColumns);
//   with @ARTICUL and @ID_SCLAD the warehouse article's catalogue product
//   (TakeWarehouseArticle) instead of @TV_PR_ID. Outputs @TV_ID, @TV_PR_ID.
// CRM_TVR_SAVE  @TV_ID, one parameter per corrected goods column
//   (StageGoodsEditColumns); a column without a parameter keeps its value.
// CRM_TVR_DELETE  @TV_ID: the goods row (one gone is no error).
// CRM_ATTACH_SAVE  @TABLE (CRM_CONTACT_FILES or CRM_DOGOVOR_FILES), @MASTER_ID
//   and the attachment parameters of CRM_STAGE_SAVE: the record's files
//   alone ("Прикреплённые файлы"), with the rights of changing the record
//   (a contact's as a contract's), its corrected date set to the server's;
//   a record gone: "Запись уже удалена".

namespace srv {

class ProcedureRegistry;

void RegisterCrmContractProcedures(ProcedureRegistry &registry);

} // namespace srv
