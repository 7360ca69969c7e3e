#pragma once
// The emulator's settings, trace and receipt counter, behind its exports.

#include <QString>

namespace fprdrv {

// The trace file: TRACEFILE of section FISCAL in variraze.ini of the client
// folder (MarelDir of section CLIENT in marel.ini of the Windows folder).
// Read once per load of the library.
QString TraceFilePath();
// "next.idx" in the trace file's folder.
QString CounterFilePath();

// Appends one dated line; false when the file cannot be written.
bool TraceLine(const QString &text);

// The largest receipt number: GetSPND answers it plus 100 in 32 bits.
constexpr int kLargestReceipt = 2147483647 - 101;

// The next receipt number from the counter file; 1 for a short file (the
// file kept as it is), 1234 for a missing one.
int NextReceiptNumber(bool &shortFile);

} // namespace fprdrv
