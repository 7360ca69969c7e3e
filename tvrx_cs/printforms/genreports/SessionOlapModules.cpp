/*
 * Creates an OLAP data module by class name, with a callback that fills a new filter session at
 * every call.
 */
#include "tvrx_cs/printforms/genreports/SessionOlapModules.h"

#include "tvrx_cs/shell/RegisterFilterSession.h"

namespace tvrx {

std::unique_ptr<TOlapDataModule> CreateSessionOlapDataModule(const QString &className)
{
    return CreateOlapDataModule(className, [] {
        TRegisterFilterSession session;
        FillRegisterFilterSession(session);
        return session;
    });
}

} // namespace tvrx
