#pragma once
// The names print-form texts may use between << and >> besides the
// components of the form: the document variables of the printable
// document, the multi-line lists, the element-structure values, and the
// registers Reserv0..Reserv29 and PRINTIT that carry values from one element
// and one print to the next.
//
//   TEvalValue v;
//   ResolveDocVariable(document, "НОМЕР", v);   // the document's number
//
// Names compare without regard to case.

#include "client/Evaluator.h"

#include <QStringList>

#include <optional>

namespace tvrx {

struct TNacladnay;

// The 144 document variables in order ("НОМЕР" first); clears List first.
void FillDocVariableList(QStringList &list);
const QStringList &DocVariableNames();
const QStringList &MultiLineNames(); // ПРИМ, НАЗН_ПЛАТ, ПРАЙС_ЗАГ, ПРАЙС_НИЗ, ДОЛГ_СТР
// Position of Name in List without regard to case, -1 when absent.
int FindNameInList(const QString &name, const QStringList &list);

// Values of the program the variables read that need no document.
struct TPrintProgramValues {
    QString warehouseName;      // ИМЯ_СКЛАДА (no part fills it yet)
    double goodsRegisterId = 0; // UNICNAKL: the goods-document register's current row
    double paymentRegisterId = 0; // UNICPLAT: the payment register's current row
    // The lines of ПРАЙС_ЗАГ, ПРАЙС_НИЗ (the price-list filter's header and
    // footer) and ДОЛГ_СТР (the last debt text); none until their windows set them.
    std::optional<QStringList> priceHeader, priceFooter, debtLines;
};
TPrintProgramValues &PrintProgramValues();

// The document variable Name of Document (null: only the names that need
// none). False when the name is not one, or needs a document there is not.
bool ResolveDocVariable(const TNacladnay *document, const QString &name, mrl::eval::TEvalValue &value);

// The ten element-structure values, program-wide (0 and empty text).
bool ResolveElementCode(const QString &name, mrl::eval::TEvalValue &value);

// Whether Name (any case) may be one of the program's own print names: a
// document variable, a multi-line name or an element code. False says none
// of the three resolvers above knows it, without asking each.
bool MayBeProgramPrintName(const QString &name);

// ---- registers

constexpr int PrintRegisterCount = 31; // Reserv0..Reserv29, PRINTIT
struct TPrintRegister {
    QString name;
    long double number = 0;
    bool flag = false;
};
// Kept for the life of the program.
TPrintRegister &PrintRegister(int index);
TPrintRegister &PrintItRegister();
void InitPrintRegisters();
// The registers as local variables of a new evaluation, and back after it.
void LoadPrintRegisters(mrl::eval::CLocalVars &vars);
void StorePrintRegisters(mrl::eval::CLocalVars &vars);

// ---- bar codes of documents

QString PadLeftZeros(const QString &text, int length);
QString CharCode3(QChar character);
// The check digit weighing from the first character (1 at even places, 3
// at odd ones); the first character that is not a digit when there is one.
struct CheckDigitResult {
    QString text;  // with the digit appended, or unchanged
    QChar badChar; // null when all were digits
};
CheckDigitResult WithCheckDigit(const QString &digits);
// DOC_BAR1 (Kind 0) and DOC_BAR2 (Kind 1) of Document before the check
// digit; DocumentSum is the kept SUM_PLAT.
QString DocBarcodeDigits(const TNacladnay &document, int kind, long double documentSum);

} // namespace tvrx
