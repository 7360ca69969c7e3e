#pragma once
// The folder-choice dialog of the administrator and the driver packages:
// file-system folders only, owned by the active window.

#include <QString>

namespace mrl::ui {

// Shows the folder dialog titled Title starting at InitialDir (a trailing
// "/" dropped). On OK stores the chosen folder, ending in "/", in Dir and
// answers true; Cancel answers false and leaves Dir as it was.
bool BrowseForFolder(const QString &initialDir, QString &dir, const QString &title);

// The folder as the dialog hands it back: with one trailing "/".
QString FolderWithSlash(const QString &folder);

} // namespace mrl::ui
