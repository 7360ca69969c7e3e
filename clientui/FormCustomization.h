#pragma once
// A firm's own captions and switches for a window, kept in a Windows ini
// file beside the program's settings: section "2" renames labels and
// radio groups, "4" enables or disables and "Vis" shows or hides labels,
// radio groups and edit fields, and "Items" renames the items of a radio
// group (comma text: items split at commas and unquoted blanks, quoted
// items may hold both). The keys are the widgets' object names; a key that
// is absent leaves the widget as it is, and a malformed line is passed over.
// Radio groups are group boxes of radio buttons; their items are the
// buttons in order, and items are only renamed, never added or removed.

#include <QString>
#include <QStringList>

class QWidget;

namespace tvrx {

// Applies Path to Form and every widget inside it, in creation order.
// Callers check that the file exists; a missing one changes nothing.
void ApplyFormCustomization(QWidget *form, const QString &path);

} // namespace tvrx
