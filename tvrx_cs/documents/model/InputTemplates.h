#pragma once
// Input templates: named sets of header values of a page kept in the
// workstation's settings file (section "InputDoc:<page>\tmpl:<name>", keys
// the names of the header controls), and the default template of each page
// (section "InputDoc\tmpl:Select", key the page index).

#include <QString>

namespace mrl {
class IniFile;
}

namespace tvrx {

class TDocEntryModel;

// ApplyInputTemplate: every template control of the page gets its key's
// text (keys absent from the section clear their controls).
void ApplyInputTemplate(TDocEntryModel &entry, int page, const mrl::IniFile &ini, const QString &name);
// The default template's name of the page; false when none is named.
bool GetDefaultTemplateName(const mrl::IniFile &ini, int page, QString &name);
// ApplyDefaultInputTemplate: a named default whose section is missing
// (deleted or mistyped) changes nothing rather than clearing the header.
bool ApplyDefaultInputTemplate(TDocEntryModel &entry, int page, const mrl::IniFile &ini);

} // namespace tvrx
