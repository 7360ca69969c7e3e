#pragma once
// Every local date-time the program builds asks the C library for the time
// zone. With TZ unset, glibc looks at /etc/localtime again on every call
// (a stat per value), which dominates loading a large result set. Naming
// the system zone once keeps the same zone and reads it only once. A TZ the
// user has set is left alone.

namespace mrl {

void FixTimeZoneLookup();

} // namespace mrl
