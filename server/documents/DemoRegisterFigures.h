#pragma once
// What the goods-document register's figure columns show in the demo
// company: a bill that was corrected upwards and back, keeping its larger
// old versions in the archive (one of them deleted there), points on the
// lines of an outgoing invoice, and a lot of a sold line with a tax
// accounting sum.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the documents and their lots.
void FillDemoRegisterFigures(mrl::db::Database &db);

} // namespace srv
