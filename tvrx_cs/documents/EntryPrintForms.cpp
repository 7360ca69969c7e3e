#include "tvrx_cs/documents/EntryPrintForms.h"

#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/printforms/PrintForms.h"

namespace tvrx {

std::shared_ptr<TEntryPrinting> MakeEntryPrinting(std::function<mrl::db::Database()> database)
{
    auto printing = std::make_shared<TEntryPrinting>(std::move(database));
    printing->hooks.print = [](PrintableDocument &printable, const TPrintRequest &request) {
        PrintNacladnay(printable.document, request.kind, request.index, request.path, request.preview);
    };
    printing->hooks.reportDocPath = [](int kind) {
        QString cache = kUnsetText; // read anew: the user may have changed the path
        return ReadIniStrCached(QStringLiteral("ReportDoc"), QStringLiteral("Path%1").arg(kind), QString(), cache);
    };
    return printing;
}

} // namespace tvrx
