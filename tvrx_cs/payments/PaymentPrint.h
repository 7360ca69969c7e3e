#pragma once
// How payment entry hands a filled document to the print forms. Tests put
// a hook in its place that renders the form to a file.

#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include <functional>

namespace tvrx {

// Kind, form index (-1: the file Path), preview.
using TPaymentPrintHook = std::function<void(TNacladnay &doc, int kind, int index, const QString &path, bool preview)>;
// Returns the hook it replaces; an empty hook prints through the print forms.
TPaymentPrintHook SetPaymentPrintHook(TPaymentPrintHook hook);

} // namespace tvrx
