#pragma once
// TFormPrs (" Печать ПРАЙС-ЛИСТА"): sets up the price list or the price tags
// of the first chosen warehouse's goods in the run's price-list object, has
// the prices recalculated from currency prices first when asked, and prints.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tvrx {

class TFormPrs : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrs(QWidget *parent = nullptr);

    // "Создать": false when the recalculation refused (nothing printed).
    bool BtnCreateClick();
    // The date arrows: a day forward (+1) or back (-1).
    void MoveDate(int days);

    QComboBox *Content = nullptr;       // " Выберите параметры, выдаваемые в отчете"
    QRadioButton *Order[3] = {};        // "  ПОРЯДОК ПЕЧАТИ ТОВАРОВ:"
    QLineEdit *Date = nullptr;          // "Дата"
    QCheckBox *PriceListOnly = nullptr; // "Товары, в которых указано включение в прайс-лист"
    QCheckBox *Recalc = nullptr;        // " Пересчет из валютной цены по дате прайс-листа"
    QRadioButton *Selection[4] = {};    // " ОТБОР ТОВАРОВ:"
    QPlainTextEdit *Header = nullptr;   // "Текст заголовка прайс-листа"
    QPlainTextEdit *Footer = nullptr;   // "Примечание прайс-листа"
};

} // namespace tvrx
