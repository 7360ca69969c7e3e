#include "platform/print/StoredReportDocument.h"

#include "platform/base/Errors.h"
#include "platform/print/FormElements.h"
#include "platform/print/FormStream.h"
#include "platform/print/StoredReport.h"

namespace mrl::print {

std::unique_ptr<TIDesignForm> LoadStoredReportDocument(const QByteArray &data, bool hasData, const QString &name)
{
    // The print elements a report is made of; a program adds its own classes.
    static const bool registered = [] {
        if (!IsFormClassRegistered("TQuickReport"))
            RegisterElementClasses();
        return true;
    }();
    (void)registered;
    auto document = std::make_unique<TIDesignForm>();
    if (!hasData) {
        auto *report = new TQuickReport(document.get());
        report->setClassName("TQuickReport");
        report->setObjectName(QStringLiteral("QuickReport1"));
        report->ReportTitle = name;
        document->Caption = name;
        return document;
    }
    // The record read from the stream keeps each value's kind, as a binary
    // template's does, so it loads as it is.
    const FormObject root = readStoredReport(data, name);
    try {
        document->load(root);
    } catch (const mrl::Error &e) {
        throw mrl::Error(QStringLiteral("Отчет \"%1\" поврежден: %2").arg(name, e.message()));
    }
    return document;
}

QByteArray ReadStoredReportFile(const QByteArray &file, const QString &fileName)
{
    LoadStoredReportDocument(file, true, fileName);
    return file;
}

QByteArray WriteStoredReportFile(const QByteArray &data, bool hasData, const QString &name)
{
    if (hasData)
        return data;
    return writeStoredReport(
        readFormResource(LoadStoredReportDocument({}, false, name)->save(true, QByteArrayLiteral("STORED"))));
}

} // namespace mrl::print
