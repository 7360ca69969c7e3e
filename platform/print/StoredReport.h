#pragma once
// The stream of a report kept in the database (FR_REPORTS.REPDATA): a
// header, the magic "MRLREP", a 16-bit version and the CRC-32 of what
// follows, then the component stream of the report's document
// (FormStream.h). Reports of version 1, written without the check sum, are
// still read.
//
//   QByteArray blob = writeStoredReport(formFromText(text));
//   FormObject root = readStoredReport(blob, "Остатки по группам");
//
// A reader refuses, naming the report, an empty blob, the XML of the
// foreign report designer (".fr3"), a blob of another version, one whose
// check sum does not match and a damaged one.

#include "platform/print/FormStream.h"

#include <QString>

namespace mrl::print {

constexpr int StoredReportVersion = 2;

QByteArray writeStoredReport(const FormObject &root);
FormObject readStoredReport(const QByteArray &blob, const QString &reportName);

} // namespace mrl::print
