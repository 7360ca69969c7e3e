#pragma once
// Texts of documents: the tax operation's text, double quotes in names.

#include <QString>

namespace tvrx {

// ---- texts and messages ------------------------------------------------------------
QString GetTaxOperationText(int code);
QString QuotesToUnderscores(const QString &text, bool &hadQuotes);
QString RemoveDoubleQuotes(const QString &text);

} // namespace tvrx
