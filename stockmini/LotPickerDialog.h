#pragma once
// "Выберите приход" over TSelPartModel, and "Введите количество и цену".

#include "stockmini/model/LotPicker.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace stockmini {

// The quantity and price of a new line; it has no cancel, as whoever opened
// it reads both after it closed.
class TFInp_KolCena : public QDialog {
    Q_OBJECT

public:
    TFInp_KolCena(const QString &iniPath, QWidget *parent = nullptr);
    // Shows Line's article, name and balance with Price; false only when the
    // window was closed without a value (then Quantity stays 0).
    void Ask(const EntryLine &line, double price);
    double Quantity() const;
    double Price() const;
    QDoubleSpinBox *QuantityBox() const { return m_quantity; }

protected:
    // Enter in a field moves on to the next; on "OK" it closes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_iniPath;
    QLabel *m_article = nullptr, *m_name = nullptr, *m_fact = nullptr;
    QDoubleSpinBox *m_quantity = nullptr, *m_price = nullptr;
    QCheckBox *m_hidePrice = nullptr;
    QWidget *m_priceRow = nullptr;
};

class TFSel_Part : public QDialog {
    Q_OBJECT

public:
    TFSel_Part(TSelPartModel &model, const QString &iniPath, QWidget *parent = nullptr);
    // False when there is nothing to choose (the message was shown).
    bool Activate();
    // "Выбрать" on Row (the current one by default).
    void ChooseRow(int row = -1);
    QTableWidget *Grid() const { return m_grid; }

private:
    void paint();

    TSelPartModel &m_model;
    QString m_iniPath;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_choose = nullptr;
};

} // namespace stockmini
