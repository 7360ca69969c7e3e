#pragma once
// The design document of a report kept in the report catalogue: the stored
// stream read whole (so what is stored will run), or a new empty report.

#include "platform/print/FormDocument.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace mrl::print {

// HasData false: an empty report titled Name. A stream that does not read
// raises mrl::Error ("Отчет \"<name>\" поврежден: ..." for a damaged form,
// or one naming a class no one registered). Registers the print element
// classes when they are not yet.
std::unique_ptr<TIDesignForm> LoadStoredReportDocument(const QByteArray &data, bool hasData, const QString &name);

// The stored stream of a report file's bytes, checked by reading it whole.
QByteArray ReadStoredReportFile(const QByteArray &file, const QString &fileName);
// The file bytes of a report: its stream, or an empty report named Name.
QByteArray WriteStoredReportFile(const QByteArray &data, bool hasData, const QString &name);

} // namespace mrl::print
