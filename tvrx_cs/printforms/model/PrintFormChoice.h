#pragma once
// The printable document and the choice of its built-in form: a window fills
// a TNacladnay with the header of a goods or payment document and the data
// set of its lines, then prints it by document kind and form number.

#include "client/ProgramSettings.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// The printable document: header values read by the document variables of
// the forms, and the lines (owned by the caller).
struct TNacladnay {
    QStringList Notes;
    QString DocNumber;
    QDateTime DocDate;
    QString Recipient, Sender;
    bool RoubleDocument = true;
    mrl::data::DataSet *LinesDataSet = nullptr;
    QString Tax1Text, Tax2Text, ItemCountInWords, InnOrAmount, InvoiceRef, AccountRef, Via, Contract, Basis,
        Advert, Info, Tax1Name, Tax2Name, Director, Accountant, PayeeName, PayerName, PayerAddress, PayerBank,
        PayerBankCity, PayerBankCode, PayerAccount, PayerAccount2, PayeeAddress, PayeeBank, PayeeBankCity,
        PayeeBankCode, PayeeAccount, PayeeAccount2, PayerInn, PayerOkonh, PayerOkpo, Phone, OperationType,
        ShipDate, Consignee, OperationKind, StockDate, City, Station, RailwayBill, ControlDate, InvoiceDate;
    bool CashPayment = false;
    QString CashierName, DirectorName, ChiefAccountantName, HeadPosition;
    long double UniqueId = 0, UniqueIdFrom = 0;
    QString OrgShortName, PayerKpp, PayeeKpp;
    QString BudgetClassCode, OkatoCode, TaxPaymentBasis, TaxPeriod, TaxDocNumber, TaxDocDate, TaxPaymentType,
        PayerStatus;
    QString ConsigneeName, ConsigneeAddress, ConsigneeBank, ConsigneeAccount1, ConsigneeAccount2, ConsigneeCity,
        ConsigneeBankCode, ConsigneePhone, ConsigneeFax, ConsigneeInn, ConsigneeOkpo, ConsigneeOkonh, ConsigneeKpp;
    QString ConsignorName, ConsignorAddress, ConsignorBank, ConsignorAccount1, ConsignorAccount2, ConsignorCity,
        ConsignorBankCode, ConsignorPhone, ConsignorFax, ConsignorInn, ConsignorOkpo, ConsignorOkonh, ConsignorKpp;
    QString PayeeOkonh, PayeeOkpo, Shipper, ContractNumber, ContractAddNumber, ContractStage;

    void AssignValues(const QStringList &lines) { Notes = lines; }
};

// Document kinds of TNacladnay::Print.
enum class PrintKind { Goods = 0, Payment = 1, Bill = 2 };

// The form tables (resource names, looked up without regard to case).
struct PrintFormTables {
    static const QStringList &GoodsRouble();
    static const QStringList &GoodsCurrency();
    static const QStringList &CashPayment();
    static const QStringList &BillsRouble();
    static const QStringList &BillsCurrency();
};

// What a print of Kind and Index prints: a resource, the file template
// (Index -1), or nothing with a message naming kind and form number.
struct PrintFormChoice {
    enum Source { Resource, File, None };
    Source source = None;
    QString name;    // resource name or path
    QString message; // when None
};
PrintFormChoice ChoosePrintForm(int kind, int index, bool roubleDocument, const QString &path);

// The workstation's page settings as they go onto a report.
struct ReportPageSettings {
    bool keepPaper = true; // Printer_SIZE outside 0..5: the template's paper
    int paperIndex = 0;    // 0 the printer's default, 1 Letter, 2 Legal, 3 A3, 4 A4, 5 A5
    bool landscape = false;
    int leftMm = 0, topMm = 0, rightMm = 0, bottomMm = 0;
};
// A portrait template takes the orientation of the settings; a landscape one
// stays landscape.
ReportPageSettings PageSettingsFor(const TPrinterSettings &printer, const TCommonSettings &common,
                                   bool templateLandscape);

} // namespace tvrx
