#pragma once
// Mailing from MarelCRM's windows: the template chosen in "Выбор шаблона
// письма для отправки", the settings of the workstation, the questions,
// progress with "Отмена" between letters, history rows when asked.
//
//   MailFromCrm(session, request, this);   // request: the rows and fields to mail

#include "crm/activities/model/MailSender.h"
#include "crm/shell/model/CrmSession.h"

class QWidget;

namespace crm {

// "Выбор шаблона письма для отправки": the groups of Templates on the left,
// a group's templates on the right. "Послать письмо" gives the current
// template, "Послать группу" every template of the group in order (and
// WholeGroup set); cancelled or an empty group, none.
QList<TMailTemplate> ChooseMailTemplates(const QList<TMailTemplate> &templates, QWidget *parent = nullptr,
                                         bool *wholeGroup = nullptr);

// "Выбор группы для рассылки": the chosen or typed mailing group (maybe
// empty), remembered for the next time; false when closed.
bool SelectMailGroup(TCrmSession &session, QString &group, QWidget *parent = nullptr);

// Reads "AddSendToHist" and "MsOutlook" of section "TfOrganiz" afresh; the
// addresses are counted before the template is chosen. False when nothing
// was sent (told why).
bool MailFromCrm(TCrmSession &session, const TMailRequest &request, QWidget *parent = nullptr);

} // namespace crm
