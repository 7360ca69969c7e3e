#pragma once
// The names a CRM print form or mail text uses for record fields, and their
// values from the data sets the printing window hands over:
//
//   TDsArray ds{&organization, &contract};       // searched in this order
//   QString v;
//   if (GetBookmarkValue("ОРГ_ПОЛНОЕ2", ds, sources, v)) ...
//
// A name is looked up without regard to case (Cyrillic too) after its
// trailing digits are cut, so a template carries one field in several
// places. "МОЯОРГ_" names read the firm's own organisation, which the
// sources open.

#include "platform/data/DataSet.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace crm {

// The data sets of one printing, in the order their columns answer; the
// caller owns them.
using TDsArray = QList<mrl::data::DataSet *>;

// What a printing reads beyond its data sets.
struct TPrintSources {
    // The organisation query of the firm's own organisation (the user's
    // "CurOrgName"); null when none is set.
    std::function<std::unique_ptr<mrl::data::DataSet>()> ownOrganization;
    // The name ("И") or position ("Д") of an organisation's responsible
    // person of Code in the grammatical case Case; empty when none.
    std::function<QString(const QString &org, const QString &code, const QString &gramCase, const QString &kind)>
        responsiblePerson;
    // The organisation query of Code (a letter's recipient); null without one.
    std::function<std::unique_ptr<mrl::data::DataSet>(const QString &code)> openOrganization;
};

// The column of a bookmark of the record groups (ОРГ_, ДОГ_, КНТ_, ИСТ_,
// ЭТАП_, ОПЛ_, ТВР_, КТЛ_), the name taken whole; empty when unknown.
QString BookmarkColumn(const QString &name);
// The column of an own-organisation name ("МОЯОРГ_..."); empty when unknown.
QString OwnOrganizationColumn(const QString &name);
// The first data set of DS holding Column; null when none does.
mrl::data::DataSet *DataSetWithColumn(const TDsArray &ds, const QString &column);

// The value of a bookmark or placeholder name; false when the name is
// unknown or nothing holds its column (a data set without rows holds it
// and gives empty text). "КНТ_ЛИЦО" and "ИСТ_ЛИЦО" join every row's person
// with ",".
bool GetBookmarkValue(const QString &name, const TDsArray &ds, const TPrintSources &sources, QString &value);

} // namespace crm
