#pragma once

#include <QString>

namespace marel::testing {

// A file of the build tree (a program, a plug-in) or, through "../", of the
// source tree beside it, named relative to the build's root folder. Test
// sources get such relative names rather than absolute ones, so that a build
// in another folder compiles them to the same objects and hits the cache.
QString BuildTreePath(const QString &relative);

// Puts the build-tree file Relative at Target (its folder made when
// missing) unless a file of the same size, not older, is there. Tests of one program
// running at once may all call it: the copy gets a name of its own and
// replaces Target in one step, so no test sees half a file. False when it
// could not be copied.
bool InstallBuiltFile(const QString &relative, const QString &target);

} // namespace marel::testing
