#pragma once
// Comma texts as the settings files and the configuration rows keep lists:
// items in double quotes where they hold a blank, a comma or a quote
// (quotes doubled); unquoted items end at a comma or a blank.

#include <QString>
#include <QStringList>

namespace tvrx {

// The items of Text; a trailing comma ends an empty item.
QStringList SplitCommaText(const QString &text);

// Items joined by commas, quoted as SplitCommaText reads them back.
QString CommaText(const QStringList &items);

} // namespace tvrx
