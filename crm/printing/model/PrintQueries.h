#pragma once
// The data of a printed CRM record: each function opens a fresh read-only
// data set on the connection with its key bound and hands it over open at
// its first row; the caller owns it. A key that is no whole number gives no
// row. Database errors go on to the caller.
//
//   auto org = OpenOrganizPrintQuery(db, pages, "ГАСБАЛ");
//   auto contact = OpenHistoryContactQuery(db, "17");
//   PrintWordTemplate(path, {org.get(), contact.get()}, PrintSourcesOf(session));

#include "crm/organizations/model/OrganizPageStorage.h"
#include "crm/printing/model/PrintBookmarks.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>

namespace crm {

class TCrmSession;

// The rows of _PARTNER_TYPES: the six fixed types ("Отсутствует" for the
// empty letter) and each of the user's own tab pages.
QList<std::pair<QString, QString>> PrintPartnerTypeRows(const TOrganizPageStorage &pages);

// _PARTNER with its CRM links, information and type name; refills
// _PARTNER_TYPES first (one transaction).
std::unique_ptr<mrl::data::SqlDataSet> OpenOrganizPrintQuery(mrl::db::Database db, const TOrganizPageStorage &pages,
                                                             const QString &nUser);
// The user's pages from where his settings keep them.
std::unique_ptr<mrl::data::SqlDataSet> OpenOrganizPrintQuery(TCrmSession &session, const QString &nUser);
// CP_NAME is the full name (surname, name, patronymic).
std::unique_ptr<mrl::data::SqlDataSet> OpenContactPersonQuery(mrl::db::Database db, const QString &cpId);
// The contact persons of mailing group Group (empty: none set) of the
// organisations of Codes, each with its organisation's _PARTNER columns.
std::unique_ptr<mrl::data::SqlDataSet> OpenMailGroupPeople(mrl::db::Database db, const QString &group, const QSet<QString> &codes);
std::unique_ptr<mrl::data::SqlDataSet> OpenContractQuery(mrl::db::Database db, const QString &dgId);
// One row per person linked to the contact (one with an empty CP_NAME when
// none), with CN_DATECALC (the date of CN_DATE) and CN_TIMECALC (its time).
std::unique_ptr<mrl::data::SqlDataSet> OpenHistoryContactQuery(mrl::db::Database db, const QString &cnId);
std::unique_ptr<mrl::data::SqlDataSet> OpenStageQuery(mrl::db::Database db, const QString &stId);
// The organisation of a contract's first link; empty when it has none.
QString GetContractPartner(mrl::db::Database db, const QString &dgId);

// A responsible person's name or position from CRM_PARTNER_PEOPLE, the
// values bound as written; empty when none.
QString ResponsiblePerson(mrl::db::Database db, const QString &org, const QString &code, const QString &gramCase,
                          const QString &kind);

// What a printing of the session reads: the own organisation of the user's
// "CurOrgName" (section "Common"), the responsible persons.
TPrintSources PrintSourcesOf(TCrmSession &session);

// Runs Work with "CurOrgName" set to OwnOrg (a contract's own organisation)
// and puts the previous value back afterwards, also when Work fails.
void WithCurrentOrganization(TCrmSession &session, const QString &ownOrg, const std::function<void()> &work);

} // namespace crm
