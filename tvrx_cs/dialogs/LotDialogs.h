#pragma once
// Side dialogs of document entry about lots: "Нарезка" (a length cut into
// pieces), "Установки учета партий" (how lots are chosen and created) and
// the batch card of a line, thin over their forms (LotDialogForms.h,
// LotCard.h).

#include "tvrx_cs/dialogs/model/LotCard.h"
#include "tvrx_cs/dialogs/model/LotDialogForms.h"

#include "clientui/MarelChild.h"

#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tvrx {

class TInpDocSettings;

class TInpSliceForm : public TMarelSaveDialog {
    Q_OBJECT

public:
    TInpSliceForm(const QString &article, const QString &name, double wholeLength, QWidget *parent = nullptr);

    TSliceForm form;
    QLabel *Title = nullptr, *Status = nullptr;
    QTableWidget *Grid = nullptr;
    QPushButton *OkButton = nullptr;
    QAction *ActionDelete = nullptr, *ActionRest = nullptr;

    // "Добавить", "Удалить", "Добавить остаток".
    void AddRow();
    void DeleteRow();
    void AddRest();
    // The grid's rows read into the form. Strict: a row without its count
    // or length is refused with its message (else left out while typed).
    bool ReadRows(bool strict = true);
    void done(int result) override;

private:
    void showState();
    void cellChanged(int row, int column);
    bool m_filling = false;
};

// The pieces of the cut (count 0: the uncut rest); empty when cancelled.
QList<TSlicePiece> SliceGoods(const QString &article, const QString &name, double wholeLength, QWidget *parent = nullptr);

class TFormID_UstnParty : public TMarelSaveDialog {
    Q_OBJECT

public:
    TFormID_UstnParty(const TLotSettings &settings, bool specialMethod, const QStringList &priceNames,
                      QWidget *parent = nullptr);

    TLotSettingsForm form;
    QComboBox *Method = nullptr;
    QCheckBox *AutoChoice = nullptr, *ShowChosen = nullptr, *EnableNeg = nullptr, *AutoGenerate = nullptr,
              *OnlyWithGtd = nullptr, *UcParty = nullptr, *DefContr = nullptr;
    QGroupBox *Contracts = nullptr;
    std::array<QLineEdit *, 4> ContractEdits{};
    TLotSettings Result() const;

private:
    void showForm();
    bool m_showing = false;
};

// The lot settings of document entry; true when OK stored new values.
bool EditLotAccountingSettings(TInpDocSettings &settings, const QStringList &priceNames, bool specialMethod,
                               QWidget *parent = nullptr);

// "Введите данные партии": the batch card of the current line; in split
// mode each OK adds a line for another lot.
class TFormIDParty : public TMarelSaveDialog {
    Q_OBJECT

public:
    TFormIDParty(mrl::data::DataSet &lines, TLotCardContext context, bool splitMode, const QStringList &priceNames,
                 QWidget *parent = nullptr);

    TLotCardForm form;
    QLineEdit *Lot = nullptr, *Date = nullptr, *Note = nullptr, *Gtd = nullptr, *Markup = nullptr;
    // Filled from the lots register when first dropped down.
    QComboBox *S50P = nullptr, *S75P = nullptr, *S100P = nullptr;
    // A day back and on (the spin buttons of the date).
    QPushButton *DateDown = nullptr, *DateUp = nullptr;
    std::array<QLineEdit *, 6> Prices{};
    QLabel *Intermediate = nullptr, *SalesTax = nullptr;
    QPushButton *NextButton = nullptr, *PartyButton = nullptr, *CertificatesButton = nullptr;
    QCheckBox *AutoPick = nullptr;
    // "Следующий": the card confirmed and the next line shown.
    void Next();
    // "Партии": a lot of the line's article from the lots window.
    void ChooseFromDirectory();
    void done(int result) override;

protected:
    // With the box ticked the lots window comes up as the card is shown.
    void showEvent(QShowEvent *event) override;
    // A double-click on the date puts the document date and today in turn.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showForm();
    void readForm();
    bool m_showing = false;
    bool m_autoPicked = false;
};

// The batch card over the current line; true when a line was changed. In
// split mode NewLotQuantity moves from the line to the new one.
bool EditLineLot(mrl::data::DataSet &lines, TLotCardContext context, bool splitMode, const QStringList &priceNames,
                 QWidget *parent = nullptr, std::optional<double> newLotQuantity = std::nullopt);

} // namespace tvrx
