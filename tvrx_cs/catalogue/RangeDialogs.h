#pragma once
// The range dialogs of the filters: Tselectsum ("Отбор по сумме"), a
// from-to number range, and TSelectDiap, a from-to date range limited to
// the open period. The opener sets RangeDialogKind (the run's
// OtborSelectors().DateRangeKind) first; what each kind edits is its
// target: the main window's filter for sum kind 0 and the date kinds, the
// journal and the lots directory for the others once they register theirs.

#include <QDate>
#include <QDialog>

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tvrx {

// A number range a window keeps for a filter of its own.
struct TSumRangeTarget {
    std::function<bool()> isOn;                         // its item is checked
    std::function<void(double &low, double &high)> read; // the stored range
    std::function<void(double low, double high)> apply;  // stored, item checked, window refreshed
    std::function<void()> switchOff;                     // item unchecked, window refreshed
};
// Sum kinds 1..5 (journal, lots directory): set by their windows.
void SetSumRangeTarget(int kind, TSumRangeTarget target);

// The lots directory's expiry range (LotsExpiryMode).
struct TDateRangeTarget {
    std::function<void(QDate &start, QDate &end)> read;
    std::function<void(const QDate &start, const QDate &end)> apply;
    std::function<void()> switchOff;
};
bool &LotsExpiryMode();
void SetLotsExpiryTarget(TDateRangeTarget target);

class Tselectsum : public QDialog {
    Q_OBJECT

public:
    // Kind 0..5 and what it edits.
    Tselectsum(int kind, TSumRangeTarget target, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QPushButton *BitBtnOk = nullptr, *BitBtnClear = nullptr;

private:
    void okClick();

    int m_kind;
    TSumRangeTarget m_target;
    bool m_changed = false;
};

class TSelectDiap : public QDialog {
    Q_OBJECT

public:
    // Kind of the global filter (0, 20, 30..33, 50, 55), or the lots
    // directory's expiry range when LotsExpiryMode is on.
    explicit TSelectDiap(int kind, QWidget *parent = nullptr);

    bool EmptyDate = false, StartChanged = false, EndChanged = false;
    QDate Start() const;
    QDate End() const;

    QDateEdit *DateStart = nullptr, *DateEnd = nullptr;
    QPushButton *BitBtnOk = nullptr, *BitBtnCancel = nullptr, *BtnEmpty = nullptr;

private:
    void okClick();
    void cancelClick();
    bool applyRange(const QDate &start, const QDate &end);

    int m_kind;
    bool m_lots;
};

// Kind 0 (the global filter's period): the range chosen, false when
// cancelled or left as it was.
bool ChooseFilterPeriod(QDate &from, QDate &to);

// Installs the dialogs into the filter menu's services. Once per run.
void RegisterRangeDialogs();

} // namespace tvrx
