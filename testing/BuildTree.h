#pragma once

#include <QString>

namespace marel::testing {

// A file of the build tree (a program, a plug-in) or, through "../", of the
// source tree beside it, named relative to the build's root folder. Test
// sources get such relative names rather than absolute ones, so that a build
// in another folder compiles them to the same objects and hits the cache.
QString BuildTreePath(const QString &relative);

} // namespace marel::testing
