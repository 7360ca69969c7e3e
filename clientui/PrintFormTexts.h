#pragma once
// The "<<...>>" markers of report texts that every program understands:
// the evaluator's own functions and the form's components
// ("DataSource1@RUB_CEN" a field of the data set's current row, "QRLabel3"
// a label's caption, a calculation's value). A program with names of its
// own (tvrx_cs's document variables) installs its hooks over these.
//
//   InstallComponentTextHooks();   // once at start
//
// A marker's error shows "Элемент <name>" with the message, then stops the
// print silently (mrl::Abort).

#include "client/Evaluator.h"

#include <QString>

#include <utility>

namespace mrl::print {
class FormElement;
class FormProgElement;
class TIDesignForm;
}

namespace tvrx {

// "Source@FIELD" -> {"Source", "FIELD"}; each at most 32 letters.
std::pair<QString, QString> SplitComponentName(const QString &name);
// The component of Form by its name (any case).
mrl::print::FormElement *FindFormComponent(mrl::print::TIDesignForm &form, const QString &name);
// A component's value: a label's caption, a calculation's value, the field
// Member of a data source's (or data set's) current row. False for no such
// component; a missing field says "Поле - MEMBER не найдено !".
bool GetComponentValue(mrl::print::FormElement *component, const QString &member, mrl::eval::TEvalValue &value);
// Name as a component (with its member) of Form.
bool ResolveComponentName(mrl::print::TIDesignForm &form, const QString &name, mrl::eval::TEvalValue &value);

// Every marker of Text of Element through Resolver; OnMarker runs before
// each. A marker's syntax error is said naming the element, then
// mrl::Abort.
void ExpandElementMarkers(const mrl::print::FormProgElement *element, QString &text,
                          const mrl::eval::EvalVariableResolver &resolver, const std::function<void()> &onMarker = {});

// The report engine's text callbacks for a program without names of its
// own: the components of the element's form.
void InstallComponentTextHooks();

} // namespace tvrx
