#pragma once
// The additional information of a saved document corrected from the
// register: read with I_GET_DOP_FARM, edited in TFormFarmDates, written
// with I_CORR_DOP_FARM and shown in the register's row.
//
//   TDocInfoCorrectionCall c{db, &list, id, archive, packing, allowed};
//   CorrectDocAdditionalInfo(c);

#include "platform/db/Database.h"

#include <functional>

class QWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TFormFarmDates;

struct TDocInfoCorrectionCall {
    mrl::db::Database db;
    mrl::data::DataSet *list = nullptr; // the register's list, on the document's row
    int docId = 0;
    bool archive = false;
    bool packing = false; // GetFasMode above 0
    // The login's rights as the client knows them (the server tests its own).
    std::function<bool(const QString &right)> allowed = [](const QString &) { return true; };
    QWidget *parent = nullptr;
    // Shows the dialog; true for OK. Tests answer in its place.
    std::function<bool(TFormFarmDates &dialog)> exec;
};

// True when the correction was written (and the row updated). A document
// not found: the error and "Документ не найден"; a paid one without
// CorrOplDoc: "Коррекция запрещена"; the server's refusals as it gives them.
bool CorrectDocAdditionalInfo(const TDocInfoCorrectionCall &call);

} // namespace tvrx
