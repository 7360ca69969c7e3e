#pragma once
// One supplier payment edited in memory with its links to the supplier's
// proformas. The supplier's sum and currency follow the payment's own
// until the user sets them apart; a save sends the payment and the pending
// links to scm_save_payment, which refuses links above the supplier's sum.
//
//   TdmEditPayment dm(db);
//   dm.NewPayment();
//   dm.SetSum(fx("500"));               // the supplier's sum too
//   dm.AddLink(proforma, full, paid);   // false with "Вся сумма израсходована"
//   dm.Save();

#include "orders/BusOffer/model/DefferedDataModule.h"

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace orders {

struct TPaymentListRow;

struct TPaymentData {
    qint64 id = 0;
    qint64 payer = 0, recipient = 0; // par_id
    QString payerCode;               // a payer without its par_id yet
    QDate date;
    mrl::Fixed4 sum, sum2;
    QString codValut, codValut2, snum;
    qint64 inum = 0;
    bool nal = false;
};

struct TPaymentLink {
    qint64 proforma = 0;
    mrl::Fixed4 sum, saved;
    bool stored = false, deleted = false;
};

// A proforma the payment may cover: the supplier's, in its currency, not paid in full.
struct TPayableProforma {
    qint64 id = 0, dopnomer = 0;
    QString snomer;
    QDate date;
    mrl::Fixed4 fullSum, paid;
};
QList<TPayableProforma> PayableProformas(mrl::db::Database db, qint64 supplier, const QString &currency);

class TdmEditPayment : public TDefferedDataModule {
public:
    explicit TdmEditPayment(mrl::db::Database db);

    // Not cash, dated today, the payer from "USE_MYORG_PLAT" and "MyOrgCons" when set.
    void NewPayment(bool defaultPayer = true);
    void EditPayment(const TPaymentListRow &row);

    TPaymentData &Data() { return m_data; }
    const TPaymentData &Data() const { return m_data; }
    void DataChanged() { SetModified(true); }
    void SetSum(mrl::Fixed4 sum);
    void SetCodValut(const QString &code);

    const QList<TPaymentLink> &Links() const { return m_links; }
    QList<int> VisibleLinks() const;
    mrl::Fixed4 Linked() const;
    // A link proposing the smaller of the supplier's sum not yet linked and
    // the proforma's unpaid rest; refused when the links cover the sum.
    bool AddLink(qint64 proforma, mrl::Fixed4 fullSum, mrl::Fixed4 paid);
    void SetLinkSum(int link, mrl::Fixed4 sum);
    void DeleteLink(int link);

    std::function<void(const QString &)> OnMessage;

protected:
    void FinishEditing() override {}
    void RefreshAfterSave() override {}
    void WriteChanges() override;
    void AfterSave() override;

private:
    TPaymentData m_data;
    QList<TPaymentLink> m_links;
};

} // namespace orders
