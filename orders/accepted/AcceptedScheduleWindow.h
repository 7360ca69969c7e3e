#pragma once
// "Подтверждение заказа %d": the confirmed lines of one supplier order by
// shipping date above, the current line's request links below, both edited
// in memory (TdmAccShed) and saved whole by "Сохранить".

#include "orders/accepted/model/AcceptedSchedule.h"

#include <QWidget>

#include <functional>

class QTableWidget;
class QToolButton;

namespace orders {

class TAcceptedShedule : public QWidget {
    Q_OBJECT

public:
    // Saved: the refresh notice is sent.
    TAcceptedShedule(mrl::db::Database db, std::function<void()> saved, QWidget *parent = nullptr);
    void LoadOrder(qint64 orderId);
    TdmAccShed &Module() { return m_dm; }
    QTableWidget *LinesGrid() const { return m_lines; }
    QTableWidget *LinksGrid() const { return m_links; }
    // "Сохранить" as the button runs it.
    void SaveSchedule();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showLines();
    void showLinks();
    void lineEdited(int row, int column);
    void linkEdited(int row, int column);
    void pickDate(int row);
    void deleteCurrent();
    int lineAt(int gridRow) const;

    TdmAccShed m_dm;
    std::function<void()> m_saved;
    QTableWidget *m_lines, *m_links;
    QList<int> m_shown; // the module's line of each grid row
    bool m_filling = false;
};

} // namespace orders
