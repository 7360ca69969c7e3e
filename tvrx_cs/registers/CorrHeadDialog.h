#pragma once
// "Коррекция заголовка документа": a saved document's header texts and
// flags corrected from the register without reopening the document.
//
//   TDocHeaderCorrectionCall c{db, &list, id, archive};
//   CorrectDocHeader(c);   // refusals, I_CORR_HEAD, the row updated

#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/registers/model/HeaderCorrection.h"

#include "platform/db/Database.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TFormCorrHead : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorrHead(QWidget *parent = nullptr);

    // Fills the controls from the header row (I_ZAGRUZ_NAKL's columns).
    void Fill(const std::function<QVariant(const char *)> &column);
    // The values as the controls hold them (DocId, Archive and Bill as filled).
    TCorrHeadValues Values() const;
    // Restricted mode: only the ground and the buttons stay enabled.
    void Restrict();

    QLineEdit *myOrg, *invoiceNo, *throughWhom, *ground, *info, *account, *controlDate;
    QComboBox *operation, *source, *contract;
    QRadioButton *cash, *roubles, *accounted;
    QPushButton *ok;
    QPushButton *more, *note; // "Дополнительно", "Примечание"

private:
    TCorrHeadValues m_loaded;
};

struct TDocHeaderCorrectionCall {
    mrl::db::Database db;
    mrl::data::DataSet *list = nullptr; // the register's list, on the document's row
    int docId = 0;
    bool archive = false;
    bool groundOnlyAllowed = false;
    bool specialMode = false; // SLCTSPRKTK
    // The login's rights as the client knows them (the server tests its own).
    std::function<bool(const QString &right)> allowed = [](const QString &) { return true; };
    QWidget *parent = nullptr;
    // Shows the dialog; true for OK. Tests answer in its place.
    std::function<bool(TFormCorrHead &dialog)> exec;
    // Whether the login's closed period refuses the document; empty: the
    // login's closing dates of the chosen warehouses.
    std::function<bool(const QDate &date, bool unpaidBill, bool accounted)> closedPeriod;
    // The operation kind leaves the kinds with accounting prices: the question, true goes on.
    std::function<bool(const QString &from, const QString &to)> confirmOperKind = [](const QString &from,
                                                                                     const QString &to) {
        return ConfirmOperKindChange(from, to, true);
    };
};

// Saved, not saved (refused, cancelled or a question answered No), or the
// document is to be loaded for correction.
TCorrHeadOutcome CorrectDocHeader(const TDocHeaderCorrectionCall &call);

} // namespace tvrx
