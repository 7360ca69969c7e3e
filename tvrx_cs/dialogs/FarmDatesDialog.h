#pragma once
// "Ввод дополнительной информации": the shipment, tax-invoice, payment,
// department and warehouse dates of a document with its town, station,
// railway bill, goods kind and tax-invoice number. Document entry edits
// the page's record with it, the register a saved document.
//
//   TFormFarmDates d;
//   d.SetValues(info, invoiceNo, shortName, docDate);
//   if (d.exec() == QDialog::Accepted) info = d.Values();

#include "tvrx_cs/documents/model/DocumentKinds.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimeEdit;

namespace tvrx {

class TFormFarmDates : public QDialog {
    Q_OBJECT
public:
    // The tags of the date edits.
    enum DateTag : int { TagPaid = 1, TagShipped = 2, TagWarehouse = 3, TagDepartment = 4, TagReturned = 5, TagInvoice = 6 };
    // The items of the date edits' popup menu.
    enum PopupItem : int { DateUnknown = 0, DateToday = 1, DateOfDocument = 2, DateNow = 3 };

    explicit TFormFarmDates(QWidget *parent = nullptr);

    // Fills the controls; DocDate ("dd.mm.yyyy") serves the popup and the double-click.
    void SetValues(const TDocAdditionalInfo &info, const QString &invoiceNo, const QString &shortName,
                   const QString &docDate);
    // The record as the controls hold it: dates with their time when it is not 0.
    TDocAdditionalInfo Values() const;
    QString InvoiceNo() const;
    QString ShortName() const;

    // OK is offered only with the right to change the information.
    void SetOkAllowed(bool allowed);
    void SetShortNameReadOnly(bool readOnly);
    // A double-click on the rail bill or the town puts the saved document's
    // id (when above 0) into it; one on the short name puts back ShortName.
    void SetDoubleClickValues(int savedDocId, const QString &shortName);
    // The shipment date, its spin and time: off without the right InpDatOtgr.
    void SetShipmentDateEnabled(bool enabled);
    // The popup item on the edit of Tag, as the menu does it.
    void ApplyPopupItem(int tag, PopupItem item);
    // The spin button of Tag: a day on (Up) or back, the time cleared.
    void StepDate(int tag, bool up);
    // A double-click on the edit of Tag: the document date, the time cleared.
    void PutDocumentDate(int tag);

    QLineEdit *dateEdit(int tag) const;
    QTimeEdit *timePicker(int tag) const; // nullptr for the dates without time
    QLabel *dateLabel(int tag) const;
    QPushButton *okButton() const { return m_ok; }
    QMenu *popupMenu() const { return m_popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The firm's captions and switches of "ini_dopi.ini" in the client
    // folder, at every activation.
    bool event(QEvent *event) override;

private:
    struct DateControls {
        QLineEdit *edit = nullptr;
        QTimeEdit *time = nullptr;
        QLabel *label = nullptr;
        QWidget *spin = nullptr;
    };
    void addDate(int row, int tag, const char *editName, const char *pickerName, const char *caption);
    void setDateText(int tag, const QString &text);
    QString dateText(int tag) const;
    void setTime(int tag, const QTime &time);
    void showTime(int tag);

    std::array<DateControls, 7> m_dates; // by tag
    QLineEdit *m_invoiceNo = nullptr;    // "Edit1"
    QLineEdit *m_railBill = nullptr;     // "Edit4"
    QLineEdit *m_town = nullptr;         // "Edit5"
    QLineEdit *m_station = nullptr;      // "Edit2"
    QComboBox *m_kind = nullptr;         // "ComboBox1"
    QLineEdit *m_shortName = nullptr;    // "EditSokr"
    QPushButton *m_ok = nullptr;
    QMenu *m_popup = nullptr;            // "PopupMenu1"
    int m_popupTag = 0;
    QString m_docDate;
    int m_savedDocId = 0;
    QString m_entryShortName;
};

} // namespace tvrx
