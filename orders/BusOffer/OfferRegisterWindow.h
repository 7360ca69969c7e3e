#pragma once
// The customer requests register "Заявки покупателя" (form 113): the
// requests with their state, the lines of the current one with where the
// current line stands in the later stages; approving, marking, urgency,
// deleting a request or a line, aggregating the shown requests into
// supplier orders, and opening the editor for a new or the current
// request. With the right to edit the registers the stages' rows are
// corrected by hand (the server asks the right again).

#include "orders/BusOffer/DocumentRegister.h"
#include "orders/BusOffer/model/OfferDistribution.h"
#include "orders/BusOffer/model/OfferDocument.h"
#include "orders/BusOffer/model/OfferRegister.h"
#include "orders/frame/model/OrderSettings.h"

#include <array>

class QTabWidget;

namespace orders {

class TviewBusinesOffers : public TDocumentRegister {
    Q_OBJECT

public:
    // OpenEditor opens form 160 for a request id (0: a new one); Changed
    // sends the requests-changed notice; Messages (when given) brings the
    // other workstations' notices; Otbors the program's filters it follows.
    TviewBusinesOffers(mrl::db::Database db, std::function<void(qint64)> openEditor, std::function<void()> changed,
                       TMessageServer *messages = nullptr, const TRegisterOtbors &otbors = {}, QWidget *parent = nullptr);

    // The shown requests in their order (what the aggregation takes).
    const QList<TOfferRow> &Rows() const { return m_rows; }
    void SelectRequest(qint64 id) { SelectDocument(id); }

    void ToggleAccepted();
    void ToggleMarked();
    void SetRequestUrgency();
    void DeleteRequest();
    void DeleteLine();
    // "Выбор поставщиков для заказов" over the shown requests.
    void AggregateRequests();

    // "Состояние заявки" of the current request.
    QTableWidget *State = nullptr;
    // Beside the lines: "Этап заказа", "Этап подтверждения", "Отправленные"
    // of the current line.
    QTabWidget *Stages = nullptr;
    QTableWidget *StageGrid(TOfferStage stage) const { return m_stages[int(stage)].grid; }
    // With the right: an empty row to fill in, written once every column
    // it needs is; a change of a row's quantity; a row deleted after "Удалить
    // запись ?" (a row not written yet just goes).
    void AddStageRow(TOfferStage stage);
    void DeleteStageRow(TOfferStage stage, int row);

protected:
    QList<qint64> readRows() override;
    void showRows() override;
    void showLines() override;

private:
    struct TStageTab {
        TOfferStage stage;
        QTableWidget *grid = nullptr;
        QList<TStageRow> rows;
        bool adding = false; // the last row is a new one being filled in
    };
    // The document's line shown in the lines grid's current row; -1 for none.
    int currentLine() const;
    qint64 currentProduct() const;
    void makeStageEditable(TStageTab &tab);
    void showStages();
    void showStage(TStageTab &tab, bool keepSort = false);
    void stageCellChanged(TStageTab &tab, int row, int column);

    std::function<void(qint64)> m_openEditor;
    QList<TOfferRow> m_rows;
    TOfferDocument m_lines;
    QList<int> m_lineOrder; // the lines grid's row i shows line m_lineOrder[i]
    std::array<TStageTab, 3> m_stages{
        {{TOfferStage::Ordered}, {TOfferStage::Accepted}, {TOfferStage::Shipped}}};
    bool m_stageEdit = false, m_stagesFilling = false;
};

class TViewBusinessOfferActivator : public TFormActivation {
public:
    explicit TViewBusinessOfferActivator(std::function<TviewBusinesOffers *()> show) : m_show(std::move(show)) {}
    void Activate(int) override { m_show()->Refresh(); }
    int GetFormId() const override { return 113; }

private:
    std::function<TviewBusinesOffers *()> m_show;
};

} // namespace orders
