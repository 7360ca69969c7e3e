#pragma once
// The parsers of outside input, each behind one entry that takes any bytes:
// schema files, schema libraries and scripts, ini files, change records,
// relay frames, the local-table definitions, form streams, the applied
// schema files kept in a database, backup files, the expressions of
// print-form texts, the dBASE tables of remote-warehouse packets and the
// sales files of offline registers.
// Refusing bad input with mrl::Error is their job; anything
// else escaping (a crash, mrl::InternalError, another exception, a broken
// round trip, which raises FuzzFinding) is a fault.
//
// scripts/fuzz.sh builds each entry into a libFuzzer program with the
// sanitizers; the inputs kept in testing/fuzz/<name>/ (seeds and every
// input that ever failed) replay through the same entries as ordinary tests.

#include <QByteArrayView>

#include <stdexcept>

namespace marel::fuzz {

class FuzzFinding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct FuzzTarget {
    const char *name; // also the folder of its inputs
    void (*run)(QByteArrayView data);
};

void FuzzSchemaFile(QByteArrayView data);
void FuzzIniFile(QByteArrayView data);
void FuzzChangeRecord(QByteArrayView data);
void FuzzRelayFrames(QByteArrayView data);
void FuzzLocalTable(QByteArrayView data);
void FuzzFormStream(QByteArrayView data);
void FuzzExpression(QByteArrayView data);
void FuzzSchemaLibrary(QByteArrayView data);
void FuzzSchemaScript(QByteArrayView data);
void FuzzAppliedSchema(QByteArrayView data);
void FuzzBackupFile(QByteArrayView data);
void FuzzPacketTable(QByteArrayView data);
void FuzzRegisterSales(QByteArrayView data);

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"schema_file", FuzzSchemaFile},   {"ini_file", FuzzIniFile},       {"change_record", FuzzChangeRecord},
    {"relay_frames", FuzzRelayFrames}, {"local_table", FuzzLocalTable},  {"form_stream", FuzzFormStream},
    {"expression", FuzzExpression},    {"schema_library", FuzzSchemaLibrary}, {"schema_script", FuzzSchemaScript},
    {"applied_schema", FuzzAppliedSchema}, {"backup_file", FuzzBackupFile}, {"packet_table", FuzzPacketTable},
    {"register_sales", FuzzRegisterSales},
};

} // namespace marel::fuzz
