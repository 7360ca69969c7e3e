#include "clientui/DataSetRoutines.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

namespace tvrx {

bool EditDataSet(mrl::data::DataSet *dataSet)
{
    if (!dataSet)
        return false;
    const bool active = dataSet->isActive();
    dataSet->edit();
    return active;
}

bool PostDataSet(mrl::data::DataSet *dataSet)
{
    if (!dataSet)
        return false;
    const bool active = dataSet->isActive();
    try {
        dataSet->post();
    } catch (const mrl::Abort &) {
        throw;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        throw;
    }
    return active;
}

bool ExecStoredProc(const mrl::db::Database &db, const QString &name, const mrl::db::Params &params,
                    mrl::db::ProcResult *result)
{
    mrl::db::ProcResult r = mrl::db::callProcedure(db, name, params);
    if (result)
        *result = std::move(r);
    return true;
}

} // namespace tvrx
