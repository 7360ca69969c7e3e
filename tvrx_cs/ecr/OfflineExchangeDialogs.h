#pragma once
// The questions of the offline cash exchange asked of the user: a refused
// product during "Передача", and the list "Отсутствуют в справочнике " of
// goods a batch holds that the catalogue lacks.
//
//   TOfflineExchangeDialogs ui;
//   TOfflineExchange ex{db, &ProgramDriverRegistry(), &ui};
//   ImportHallSales(ex, hall, device);

#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include <QDialog>

class QTableWidget;

namespace tvrx {

// The missing goods of a batch; Accepted for "Продолжить, пропустив".
class TFormFromKatr : public QDialog {
    Q_OBJECT
public:
    explicit TFormFromKatr(const mrl::db::ResultTable &missing, QWidget *parent = nullptr);
    QTableWidget *grid() const { return m_grid; }

private:
    QTableWidget *m_grid = nullptr;
};

class TOfflineExchangeDialogs final : public IOfflineExchangeUi {
public:
    bool ContinueExport(const QString &question) override;
    bool SkipMissingGoods(const mrl::db::ResultTable &missing) override;
    void ShowError(const QString &text) override;
    void ShowInformation(const QString &text) override;
};

} // namespace tvrx
