#pragma once
// "Состояние счета в цепочке поставок": for the current document of the
// goods-document register, when it is a bill not accounted, the state of
// its lines in the supply chain and of the supplier orders behind it. The
// register keeps one such window (stay-on-top) and calls ShowDetails when
// its current row changes.

#include <QDialog>

#include <memory>

class QStackedWidget;
class QTabWidget;
class QPushButton;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TViewSchetDetails : public QDialog {
    Q_OBJECT

public:
    explicit TViewSchetDetails(QWidget *parent = nullptr);
    ~TViewSchetDetails() override;

    // A negative id (or a document that is no bill in waiting) shows the note.
    void ShowDetails(qint64 documentId);
    bool ShowsTabs() const;

    mrl::data::SqlDataSet &BillQuery() const { return *m_bill; }
    mrl::data::SqlDataSet &OrderQuery() const { return *m_order; }
    QTabWidget *TabControl = nullptr;
    QPushButton *BtnForm = nullptr, *BtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reopen(mrl::data::SqlDataSet &query, qint64 id);

    std::unique_ptr<mrl::data::SqlDataSet> m_bill, m_order;
    QStackedWidget *m_stack = nullptr;
    mrl::ui::DataGrid *m_billGrid = nullptr, *m_orderGrid = nullptr;
};

} // namespace tvrx
