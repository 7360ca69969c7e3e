#pragma once
// Stock tests of a line's quantity: against the fact and the free balance
// of the warehouse and against what other workstations are writing out,
// with the shortage question and the answer that may be kept for the
// whole document. The check against other workstations and the
// registration of this workstation's amount are one call of the
// reservation service, so two workstations never both pass on the last
// units; the amount is registered again after the quantity has settled.

#include "tvrx_cs/printforms/model/SaveMessageTexts.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "client/ModuleServices.h"

#include "platform/db/Database.h"

#include <functional>
#include <optional>

namespace tvrx {

// Actions of the shortage question. Cancel refuses the entered quantity:
// the line gets back the quantity it had before.
enum TShortageAction : int {
    ShortZero = 2, ShortCancel = 3, ShortFact = 4, ShortFree = 5, ShortKeep = 6, ShortZeroAll = 7, ShortKeepAll = 8,
};


struct TStockOptions {
    bool allowMinus = false;      // AllowMinus in force (setting and right)
    bool allowSchetMinus = false; // AllowSchetMinus in force
};

class TStockTests {
public:
    explicit TStockTests(TDocEntryModel &entry, mrl::db::Database db = {}) : m_entry(entry), m_db(std::move(db)) {}

    TStockOptions options;
    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    // The reservation service; null: none.
    std::function<IGetTvrOstatok *()> reservations = [] { return HasReservationService() ? &ReservationService() : nullptr; };
    // The shortage dialog: Text, the choices offered (1 keep, 2 fact, 3
    // free, 4 zero), the choice preselected and the "for all goods" box
    // (in/out); the choice made, or 0 for Cancel.
    std::function<int(const QString &text, const QList<int> &choices, int preselected, bool &forAll)> askShortage;
    // Writes a quantity through the quantity handling.
    std::function<void(mrl::data::DataSet &lines, double quantity)> writeQuantity;
    // The quantity of the line before the one being tested was typed; none:
    // the line had none (it is new).
    std::optional<double> QuantityBefore;

    // True when the test replaced the quantity.
    bool TestLineStock(mrl::data::DataSet &lines);
    int ShowShortageDialog(const QString &text, const QList<int> &buttons, mrl::data::DataSet &lines);
    void SetNewLineQty(mrl::data::DataSet &lines, double q);
    // "Изменение количества запрещено!" when refused and ShowMessage.
    bool QtyChangeAllowed(bool showMessage) const;
    // The reservation of a line being deleted goes.
    void ReleaseLine(int page, mrl::data::DataSet &lines);
    bool IsRequestDoc(int page) const;

    // The balances of the current line (I_GET_TOVAR_OSTATKI); false when
    // the procedure refused.
    struct TLineBalances {
        double fact = 0, minStock = 0, free = 0, lot = 0;
    };
    bool QueryLineBalances(const mrl::data::DataSet &lines, TLineBalances &balances);
    // Re-reads the balances of every line of the current page; with TestAll
    // every line is tested, else the lines whose free balance fell on an
    // unsaved page.
    void RefreshLineBalances(bool testAll);

    int PendingShortageAnswer = 0;

private:
    // The quantity the line had goes back, untested: it was taken before.
    void restoreQuantity(mrl::data::DataSet &lines);

    QList<int> shortageButtons(bool flag) const;
    bool shortage(mrl::data::DataSet &lines, int kind, double limit, double q, const QList<int> &buttons,
                  bool factAndFree, double factQty, double freeQty, bool pendingOnFact, bool &result);
    void registerLine(mrl::data::DataSet &lines);
    double reservedAmount(const mrl::data::DataSet &lines) const;

    TDocEntryModel &m_entry;
    mrl::db::Database m_db;
    bool m_restoring = false;
};

} // namespace tvrx
