// The goods menu's selections beyond one document: automatic selection
// with its options dialog, settlement with the page's supplier, and the DBF
// import of articles to pay.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/AutoOplForm.h"
#include "tvrx_cs/payments/SupplierPaymentWindows.h"
#include "tvrx_cs/payments/model/PaymentAutoSelect.h"
#include "tvrx_cs/payments/model/PaymentNumbering.h"
#include "tvrx_cs/payments/model/PaymentUnpaidGoods.h"
#include "tvrx_cs/payments/model/SupplierPayment.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ConfigType.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Spaces and commas are dropped as digit grouping and the point is the decimal sign, so "1
// 234,567.50" gives 1234567.5. Empty or unreadable text gives 0, which SettleWithSupplier takes as
// no limit.
double headerAmount(const QString &text)
{
    return QLocale::c().toDouble(QString(text).trimmed().remove(u' ').remove(u','));
}

} // namespace

void TForm203::buildGoodsCommands(QMenu *menu, QAction *before)
{
    // At: the item it goes in front of, none for the end of the menu.
    auto item = [this, menu](const char *caption, const char *name, QAction *at, auto slot) {
        auto *a = new QAction(QString::fromUtf8(caption), menu);
        a->setObjectName(QString::fromLatin1(name));
        menu->insertAction(at, a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("&Автоподбор товаров к оплате  ...", "NZNaklSch", before, [this] { AutoSelectGoods(0); });
    menu->addSeparator();
    QAction *supplier = item("Расчет с поставщиком ...", "NPstv", nullptr, [this] { SettleWithSupplier(); });
    item("Загрузить из DBF-файла", "NDBF", nullptr, [this] { NDBFClick(); });
    // Suppliers are settled with on the payment pages only.
    connect(menu, &QMenu::aboutToShow, this, [this, supplier] { supplier->setVisible(!page().isReceipt()); });
}

// mode and context are filled only when the dialog is accepted; on a cancel they and the
// remembered account keep their values.
bool TForm203::chooseAutoSelectOptions(int &mode, TAutoSelectContext &context, bool sourceChecked)
{
    TPaymentPage &p = page();
    TInpPlatPage &keys = m_settings.pages[std::size_t(p.index())];
    TAutoOplFilters f;
    f.operation = p.header.operationType.trimmed();
    f.byOperation = !f.operation.isEmpty();
    f.source = p.header.infoSource.trimmed();
    f.bySource = sourceChecked;
    f.taxRate = p.tax1Rate;
    // The account remembered for this page wins over the one in the header, and its presence also
    // ticks the filter. With nothing remembered, the header's account is offered but the filter
    // starts unticked.
    f.byAccount = !keys.autoSelectAnswer.trimmed().isEmpty();
    f.account = f.byAccount ? keys.autoSelectAnswer.trimmed() : p.header.account.trimmed();
    TAutoOplForm dialog(database(), p.index(), p.header.inRoubles, f, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    mode = dialog.Tag();
    f = dialog.filters();
    // A text filter that is switched off is passed on as an empty string. The tax rate, being a
    // number, has no such empty form and carries its own byTax flag.
    context.operation = f.byOperation ? f.operation : QString();
    context.source = f.bySource ? f.source : QString();
    context.account = f.byAccount ? f.account : QString();
    context.byTax = f.byTax;
    context.taxRate = f.taxRate;
    // Switching the account filter off does not erase the remembered account; only a filter that
    // is on replaces it.
    if (f.byAccount)
        keys.autoSelectAnswer = f.account;
    if (f.bySource)
        p.header.infoSource = f.source;
    return true;
}

bool TForm203::continueWithOtherSource(double rest)
{
    TPaymentPage &p = page();
    // Amounts are doubles, so a rest this small is treated as nothing left and the question is not
    // asked.
    if (std::abs(rest) < 1e-9)
        return false;
    const int digits = p.header.inRoubles ? p.roubleDecimals : p.currencyDecimals;
    if (AskEntry({QStringLiteral("Подобрать на оставшуюся сумму (") + FormatSum(20, digits, rest).trimmed() +
                      QStringLiteral(") товары по другому источнику информации, сохранив текущий документ?"),
                  TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    // Both rests are taken before FitSumToLines, which overwrites the header sums they come from.
    // With a sum of 1000 and lines worth 700, the current document is saved at 700 and the new one
    // starts at 300.
    const TPaymentTotals totals = ComputePaymentTotals(p, 0, 0);
    const double roubleRest = headerAmount(p.header.sum) - totals.goods;
    const double currencyRest = headerAmount(p.header.currencySum) - totals.currencyGoods;
    FitSumToLines();
    if (!Save())
        return false;
    // The rest is a new payment to the same counterparty on the same terms.
    const TPaymentHeader header = p.header;
    const QString org = p.orgCode;
    const QMap<QString, QString> order = p.order;
    startNewOnPage();
    p.header = header;
    p.orgCode = org;
    p.order = order;
    // The number, basis and attachment belong to the document just saved. The rest of the header
    // carries over, and the sums are replaced below by the two rests.
    p.header.number.clear();
    p.header.basis.clear();
    p.header.attachment.clear();
    p.header.sum = QString::number(roubleRest, 'f', p.roubleDecimals);
    p.header.currencySum = QString::number(currencyRest, 'f', p.currencyDecimals);
    p.markChanged();
    RefreshTotals();
    showHeader();
    return true;
}

void TForm203::FitSumToLines()
{
    const TPaymentTotals t = ComputePaymentTotals(page(), 0, 0);
    page().header.sum = QString::number(t.goods, 'f', page().roubleDecimals);
    page().header.currencySum = QString::number(t.currencyGoods, 'f', page().currencyDecimals);
    page().markChanged();
    showHeader();
}

// Here the sum is fixed and the lines give way, the opposite of FitSumToLines. The sum must be a
// plain number: unlike headerAmount, this conversion rejects inner spaces and commas, and a
// failure stops before any line is touched.
void TForm203::FitLinesToSum()
{
    parkHeader();
    const TPaymentPage &p = page();
    const bool currency = !p.header.inRoubles;
    bool ok = false;
    const double amount = (currency ? p.header.currencySum : p.header.sum).trimmed().toDouble(&ok);
    if (!ok) {
        ErrorEntry(QStringLiteral("Сумма платежа не является числом"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grid->setUpdatesEnabled(false);
    // The amount is in roubles or in currency according to the payment, and the flag tells the
    // chain which. The last argument is the mode chosen in the context menu of the "СумТов"
    // button.
    const bool fitted = chain().fitLinesToSum(amount, currency, m_settings.sumTovProportional);
    m_grid->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    if (fitted)
        page().markChanged();
    RefreshTotals();
}

void TForm203::SettleWithSupplier()
{
    parkHeader();
    TPaymentPage &p = page();
    if (p.isReceipt())
        return;
    // The supplier is the page's own: its register code and the payee's name.
    const QDate date = QDate::fromString(p.header.date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QList<int> warehouses = runWarehouses();
    std::optional<mrl::db::ResultTable> owed;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        owed = CalcSupplierPayment(database(), p.header.counterparty, p.orgCode, date, warehouses,
                                   [&](const QString &full, const QString &code, QStringList &kinds, const QDate &day) {
                                       // Override cursors form a stack, so the callback takes the
                                       // wait cursor off for the dialog and puts it back
                                       // afterwards. That leaves exactly one for the restore after
                                       // the call.
                                       QApplication::restoreOverrideCursor();
                                       const bool agreed =
                                           EditSupplierSaleKinds(database(), full, code, kinds, day, warehouses, this);
                                       QApplication::setOverrideCursor(Qt::WaitCursor);
                                       return agreed;
                                   });
        QApplication::restoreOverrideCursor();
    } catch (const mrl::Error &e) {
        QApplication::restoreOverrideCursor();
        ErrorEntry(e.message());
        return;
    }
    // The page is restarted only once there is a result, so a failed or declined calculation
    // leaves the payment as it was.
    if (!owed || !restartKeepingSums())
        return;
    std::vector<TUnpaidRow> rows;
    for (int i = 0; i < owed->rowCount(); ++i)
        rows.push_back({owed->value(i, QStringLiteral("RECNO")).toInt(), owed->value(i, QStringLiteral("UNICUM_NUM")).toInt(),
                        owed->value(i, QStringLiteral("KOLC_TO_OPLT")).toDouble()});
    const bool inRoubles = p.header.inRoubles;
    const TPaymentTotals totals = ComputePaymentTotals(p, 0, 0);
    // What is left to distribute is the header sum less the lines present after the restart, in
    // the payment's own currency. A sum of 500 with no lines leaves 500.
    double amount = inRoubles ? headerAmount(p.header.sum) - totals.goods : headerAmount(p.header.currencySum) - totals.currencyGoods;
    // With nothing left, or no sum entered, the user has set no limit. A very large amount stands
    // in for it, and the header is then fitted to the lines: lines worth 750 give a sum of 750.
    const bool unlimited = amount <= 0;
    if (unlimited)
        amount = 9999999999.0;
    DistributeOverUnpaidLines(database(), chain(), loadSettings, rows, amount, false);
    if (unlimited)
        FitSumToLines();
    // An empty currency is taken from the current line; a currency already in the header is never
    // replaced.
    if (p.header.currency.trimmed().isEmpty() && p.hasLines())
        p.header.currency = p.lines().fieldByName(QStringLiteral("codvalut")).asString().trimmed();
    RefreshTotals();
    showHeader();
}

void TForm203::NDBFClick()
{
    parkHeader();
    // ImportDbfPayment repeats this test because it can be called with a path directly; here it
    // spares the user choosing a file in vain.
    if (page().orgCode.trimmed().isEmpty()) {
        ErrorEntry(QStringLiteral("Не задана организация!"));
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Загрузить из DBF-файла"), Config().clientFolder, QStringLiteral("DBF files (*.dbf *.DBF)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("dbf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportDbfPayment(dialog.selectedFiles().constFirst());
}

bool TForm203::ImportDbfPayment(const QString &path)
{
    parkHeader();
    TPaymentPage &p = page();
    if (p.orgCode.trimmed().isEmpty()) {
        ErrorEntry(QStringLiteral("Не задана организация!"));
        return false;
    }
    QList<TDbfPaymentRow> rows;
    try {
        // The whole file is read before the first row is applied, so a read error cannot leave a
        // half-imported payment.
        rows = ReadDbfPaymentRows(path);
    } catch (const mrl::Error &e) {
        // A file that cannot be read as a whole adds nothing.
        ErrorEntry(e.message());
        return false;
    }
    TDbfImportHooks hooks;
    hooks.roublePrecision = p.roubleDecimals;
    hooks.warn = [](const QString &text) { WarnEntry(text); };
    hooks.askContinue = [](const QString &text) {
        return AskEntry({text, TPromptKind::Warning, {AnswerYes, AnswerNo, AnswerAll}});
    };
    // Returns how many lines the row produced, 0 when nothing unpaid was found; linePrice is
    // written only in the other case. Going from 3 lines to 5 returns 2, and staying at 3 returns
    // 1, because 0 would report the article as not found.
    hooks.selectUnpaid = [this, &p](const TDbfPaymentRow &row, double *linePrice) {
        const int before = p.hasLines() ? p.lines().recordCount() : 0;
        if (!SelectUnpaidGoods(database(), chain(), loadSettings, {row.article, row.price, row.quantity, runWarehouses()}))
            return 0;
        mrl::data::DataSet &t = p.lines();
        // The price comes from the current line as sum over quantity: 300 for 4 pieces gives 75. A
        // zero quantity gives 0 instead of a division by zero.
        const double quantity = t.fieldByName(QStringLiteral("KOLC_PREDM")).asFloat();
        *linePrice = quantity != 0 ? t.fieldByName(QStringLiteral("SUM_PREDM")).asFloat() / quantity : 0;
        // Lines already in the payment that took more count as one.
        return std::max(1, t.recordCount() - before);
    };
    m_grid->setUpdatesEnabled(false);
    // The qualifier is needed: inside the class the bare name would find this method and not the
    // namespace's import function.
    const bool finished = tvrx::ImportDbfPayment(rows, hooks);
    QApplication::beep();
    m_grid->setUpdatesEnabled(true);
    RefreshTotals();
    showHeader();
    return finished;
}

} // namespace tvrx
