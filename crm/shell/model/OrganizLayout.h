#pragma once
// The captions the organisations register's layout keeps in the layouts
// file (CRM/Columns.ini, section "qPartner", prefix "QP": "QPf"+i a field,
// "QPd"+i its caption), as the column chooser writes them. The windows that
// name their fields after the register's ("nAssignLabel") read them.
//
//   const auto captions = OrganizLayoutCaptions(mrl::IniFile(path));
//   captions.value("NAME_USER")   // "Наименование", or empty

#include "platform/base/IniFile.h"

#include <QHash>
#include <QString>

namespace crm {

// By the field name in upper case, up to the first entry without a field
// name (at most 101); an entry without a caption gives an empty one.
QHash<QString, QString> OrganizLayoutCaptions(const mrl::IniFile &columns);

} // namespace crm
