#pragma once
// The stored report's form as tvrx_cs runs it: its named values start with
// the main window's global filter (or Filter) and the window parameters'
// defaults; it offers the program's ten report functions.
//
//   TFReportForm form(SessionReportSetup());

#include "clientui/ReportForm.h"

namespace tvrx {

struct TRegisterFilterSession;

TReportFormSetup SessionReportSetup();
TReportFormSetup SessionReportSetup(const TRegisterFilterSession &filter);

} // namespace tvrx
