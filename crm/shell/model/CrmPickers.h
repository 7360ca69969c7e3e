#pragma once
// The reference books' choices offered by windows below the shell ("...",
// "Добавить из справочника"); the shell, which owns the books, installs
// them at start. Without one installed nothing is chosen.
//
//   SetCrmPicker(TCrmPick::Machinery, &SelectMachinery);      // the shell
//   QString value; if (PickFromBook(TCrmPick::Machinery, session, value, this)) ...

#include <QString>

#include <functional>

class QWidget;

namespace crm {

class TCrmSession;

enum class TCrmPick {
    Machinery,      // "VIN-?-ID_TEH"
    MachineryByVin, // a VIN attached to no organisation
};

using TCrmPicker = std::function<bool(TCrmSession &, QString &value, QWidget *parent)>;
void SetCrmPicker(TCrmPick which, TCrmPicker picker);
bool PickFromBook(TCrmPick which, TCrmSession &session, QString &value, QWidget *parent);

} // namespace crm
