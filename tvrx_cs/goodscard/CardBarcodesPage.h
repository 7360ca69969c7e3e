#pragma once
// The goods card's page "Штрих-коды": the article's bar codes of the four
// packaging levels, the units a bar code stands for, and its labels.

#include "tvrx_cs/goodscard/model/CardBarcodes.h"
#include "tvrx_cs/goodscard/model/GoodsCard.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;

namespace tvrx {

class TCardBarcodesPage : public QWidget {
    Q_OBJECT

public:
    TCardBarcodesPage(mrl::db::Database db, card::GoodsCard &card, QWidget *parent = nullptr);

    QTableWidget *StringGridBC = nullptr;
    QPushButton *ButtonBCkol = nullptr;
    QPushButton *ButtonPrnTermo = nullptr;

    // The first visit: headings, the codes and the buttons by the right.
    void FirstVisit();
    bool visited() const { return m_visited; }
    void LoadCardBarcodes();
    void ButtonBCkolClick();
    void ButtonPrnTermoClick();
    // How the units of a bar code are asked (the input box; tests answer).
    std::function<std::optional<QString>(const QString &current)> askQuantityText;

private:
    // The quantity question for a row; false on Cancel.
    bool askQuantity(int row);
    mrl::db::Database m_db;
    card::GoodsCard &m_card;
    bool m_visited = false;
};

} // namespace tvrx
