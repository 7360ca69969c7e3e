#pragma once
// The two small dialogs of the currency data: the new currency
// (TFormCorCodValut) and the rate of one day (TFormEditCotir), and the
// prompts of the rate routines that show them.

#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvrx {

class TFormCorCodValut : public QDialog {
    Q_OBJECT

public:
    // Convertible: the codes offered as related currencies.
    TFormCorCodValut(const QStringList &convertible, QWidget *parent = nullptr);

    // A new currency: Code given (then fixed) or blank.
    void Prepare(const QString &caption, const QString &code);
    // The outputs after OK.
    TNewCurrency Result() const { return m_result; }
    bool FreelyConvertible() const { return m_result.Related.isEmpty(); }

    // Whether the code exists (VALUTCOD_CHECK); set by the opener.
    std::function<bool(const QString &code)> FindCodValut;

    QLineEdit *EditCod = nullptr;
    QLineEdit *EditName = nullptr;
    QCheckBox *CheckBoxHard = nullptr;
    QComboBox *cmb_relcod = nullptr;
    QLabel *LabelRelCod = nullptr;
    QPushButton *BitBtn1 = nullptr;

private:
    void BitBtn1Click();
    void CheckBoxHardClick();

    TNewCurrency m_result;
};

class TFormEditCotir : public QDialog {
    Q_OBJECT

public:
    explicit TFormEditCotir(QWidget *parent = nullptr);

    void Prepare(const QString &code, const QDate &date, bool dateChangeable, double rate);
    QDate Date() const { return m_date; }
    double Rate() const { return m_rate; }

    QGroupBox *GroupBoxInput = nullptr;
    QLineEdit *MaskEditCotir = nullptr;
    QLineEdit *MaskEditDateCotir = nullptr;
    QPushButton *BitBtn1 = nullptr;

private:
    bool readRate();
    bool readDate();
    void BitBtn1Click();

    QDate m_date;
    double m_rate = 0;
};

// Fills CurrencyPrompts() with these dialogs and the user's rights.
void InstallCurrencyPrompts();

} // namespace tvrx
