/*
 * Implements IFiscalRegistr without a device: the receipt calls become texts in calls, which a
 * test can compare with the sequence it expects. The public members set what the printer answers
 * and at which call it fails. Methods with an empty body or a plain return leave no trace in the
 * list.
 */
#pragma once
// A fiscal printer for tests of the receipt: every call written down, the
// call named by Failing raising as a driver error would.

#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "platform/base/Errors.h"

#include <QStringList>

namespace tvrx::testing {

class TRecordingFiscal : public IFiscalRegistr {
public:
    QStringList calls;
    // Compared with the start of the recorded text, so a method name fails that method whatever
    // its arguments, and a longer text such as "BeginCheck 1" narrows it to some of them. Empty
    // means nothing fails.
    QString failing;
    bool shift = true;
    int cashierFrom = 1;
    bool acceptCashier = true;
    TFiscalReceiptOptions options;

    void call(const QString &text)
    {
        // Written down before the throw, so the failing call itself is in the list too.
        calls << text;
        if (!failing.isEmpty() && text.startsWith(failing))
            throw mrl::Error(QStringLiteral("ФР: ") + failing);
    }
    bool ShiftOpen() override { return shift; }
    int QuitAction() override { return 0; }
    // The shift opens only after call returns; when the opening is made to fail, shift keeps its
    // value.
    void OpenNewShift() override { call("OpenNewShift"); shift = true; }
    void ContinueShift() override {}
    void CloseShift() override {}
    void XReport() override {}
    void CancelCheck() override { call("CancelCheck"); }
    void OpenMoneyBox() override {}
    void PutMoney(double) override {}
    void GetMoney(double) override {}
    double GetMoneyInBox() override { return 0; }
    int BeginCheck(int place, int docType, const QString &add, const QString &invoice) override
    {
        // The two texts go into one arg call, which fills both places in a single pass, so a
        // percent sign in add is not taken for a place.
        call(QStringLiteral("BeginCheck %1 %2 %3 %4").arg(place).arg(docType).arg(add, invoice));
        // The same number for each receipt, so a test can look for it in the results.
        return 1134;
    }
    void AddGoodToCheck(const QString &section, const QString &article, const QString &name, const QString &unit,
                        double price, double quantity, double nds10, double ndsStandard, double salesTax,
                        const QString &add) override
    {
        call(QStringLiteral("AddGoodToCheck %1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                 .arg(section, article, name, unit)
                 .arg(price)
                 .arg(quantity)
                 .arg(nds10)
                 .arg(ndsStandard)
                 .arg(salesTax)
                 .arg(add));
    }
    void CloseCheck(int payType, const QString &add, double cash) override
    {
        call(QStringLiteral("CloseCheck %1 %2 %3").arg(payType).arg(add).arg(cash));
    }
    const TFiscalReceiptOptions &ReceiptOptions() const override { return options; }
    int CashierFrom() const override { return cashierFrom; }
    bool ChangeCashier(const QString &oldName, const QString &newName) override
    {
        call(QStringLiteral("ChangeCashier %1 %2").arg(oldName, newName));
        // A refused change is recorded just like an accepted one.
        return acceptCashier;
    }
};

} // namespace tvrx::testing
