/*
 * Shows debts converted to one base currency at the rates of one day, and opens the document or
 * payment behind a row. The menu command settles the currency and the rates first, stores them
 * with the day in a shared state and only then opens the window, which reads that state for its
 * title and again whenever it builds rows. The filters are not part of that state: the command and
 * each build take them anew from the session. Two hidden columns, the row's type and its key,
 * travel with every row and steer both its font and what opening it does.
 */
#include "tvrx_cs/reports/tax/EmployeeDebtsWindow.h"

#include "tvrx_cs/reports/model/EmployeeDebts.h"
#include "tvrx_cs/reports/tax/CurrencyRecalcCommands.h"

#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAction>

namespace tvrx {

namespace {

struct EmployeeDebtsState {
    TBaseCurrency base;
    QDate day;
};
// The window is made by a factory that takes no arguments, so the currency and the day reach it
// through this one static object. It is created on first use and shared by every window of the
// class; until SetReportState has run it holds defaults.
EmployeeDebtsState &employeeDebtsState()
{
    static EmployeeDebtsState state;
    return state;
}

// The register filters of the session, for documents and payments alike.
struct EmployeeDebtsFilters {
    // Inputs keeps the addresses of its sibling members documents and payments. An object of this
    // type must therefore outlive every use of inputs and must not be copied, since the copy's
    // pointers would still lead into the source object.
    explicit EmployeeDebtsFilters(const mrl::db::Database &db)
    {
        // This must come first: the menu and the values read through documents below are pointers
        // filled here.
        FillRegisterFilterSession(documents, db);
        documents.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
        // Only the session part common to both filter types is assigned, so fields that payments
        // alone have keep their defaults. A change to that common part made in documents after
        // this line would not reach payments.
        static_cast<TRegisterFilterSession &>(payments) = documents;
        const IFilterMenu &menu = *documents.menu;
        const TOtborValues &v = *documents.values;
        inputs.documents = &documents;
        inputs.payments = &payments;
        inputs.orgFilter = menu.IsChecked(QString::fromLatin1(filter_item::Organization));
        inputs.orgCode = v.OrgCode;
        inputs.orgExact = v.OrgExact;
        inputs.orgPrefix = v.OrgPrefix;
        inputs.typeFilter = menu.IsChecked(QString::fromLatin1(filter_item::OrgType));
        inputs.typeLetter = v.OrgType;
    }
    TDocFilterInputs documents;
    TPaymentFilterInputs payments;
    TEmployeeDebtInputs inputs;
};

// A zero amount becomes NULL, so the cell carries no number. The comparison is exact: 0.001 stays
// an amount even if the column rounds it to zero.
QVariant employeeDebtAmount(double v)
{
    return v == 0 ? QVariant() : QVariant(v);
}

// Type and column together decide the font. A row with td 1 has only its Dolg_cur cell bold; with
// td -1 the whole row is bold and Dolg_cur is underlined as well; with td -2 every cell is bold
// and underlined.
void styleEmployeeDebtRow(const mrl::data::DataSet &t, QStyleOptionViewItem &opt, const QModelIndex &index, int row)
{
    const int td = t.rowView(row).value(QStringLiteral("td")).toInt();
    // If the index belongs to another kind of model, the cast gives null, no column counts as the
    // balance, and the type alone decides.
    const auto *model = qobject_cast<const mrl::data::DataSetModel *>(index.model());
    const mrl::data::Field *f = model ? model->fieldAt(index.column()) : nullptr;
    const bool balance = f && f->name().compare(QStringLiteral("Dolg_cur"), Qt::CaseInsensitive) == 0;
    if (td < 0 || balance)
        opt.font.setBold(true);
    if ((td == -2) || (balance && td < 0))
        opt.font.setUnderline(true);
}

void showEmployeeDebts(TForm512 &form)
{
    const mrl::db::Database db = GetFreeDatabase();
    const QDate day = QDate::currentDate();
    const EmployeeDebtsFilters filters(db);
    // The rates are settled before any window exists, because this call may put questions to the
    // user through the two pickers.
    TBaseCurrency base = EnsureTodayCurrencyRates(db, filters.documents, filters.payments, day,
                                                  CurrencyBookCodePicker(), CurrencyBookRatePicker());
    // The card debts' currencies need a rate as well, or they would convert to 0.
    for (const QString &code : EmployeeCardDebtCurrencies(db, filters.inputs))
        if (code != base.code)
            RequireRateOfDay(db, code, day, CurrencyBookRatePicker());
    // Trimming waits until after the loop, which compares codes with the base code as it was
    // returned. A code made only of spaces ends up empty and is refused as not set.
    base.code = base.code.trimmed();
    if (base.code.isEmpty())
        throw mrl::Error(QStringLiteral("Базовая валюта не задана"));
    if (base.rate == 0)
        throw mrl::Error(QStringLiteral("Котировка базовой валюты не задана"));
    // Nothing is stored until all the checks have passed, so a refused run leaves the previous
    // state alone. It has to precede ShowChildForm, because the window's constructor already reads
    // the state.
    TDolgEmplRpt::SetReportState(base, day);
    form.ShowChildForm(QStringLiteral("TDolgEmplRpt"));
}

} // namespace

TDolgEmplRpt::TDolgEmplRpt(QWidget *parent) : TFilteredReportWindow(QStringLiteral("N159"), parent)
{
    const EmployeeDebtsState &s = employeeDebtsState();
    setWindowTitle(QStringLiteral("Долги сотрудников на %1 (Базовая валюта %2)")
                       .arg(s.day.toString(QStringLiteral("dd.MM.yyyy")), s.base.code));
    // The delegate calls back into this window's table for every painted cell; the grid is its
    // parent, so it is deleted together with the grid.
    grid()->setItemDelegate(new TReportRowDelegate(
        table(),
        [this](QStyleOptionViewItem &opt, const QModelIndex &index, int row) { styleEmployeeDebtRow(table(), opt, index, row); },
        grid()));
    auto *edit = new QAction(QStringLiteral("Правка"), grid());
    edit->setShortcut(QKeySequence(Qt::Key_F4));
    // F4 acts only while the focus is in the grid or one of its children, and the action must be
    // added to the grid for the shortcut to work there.
    edit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(edit, &QAction::triggered, this, &TDolgEmplRpt::OpenRowDocument);
    grid()->addAction(edit);
    connect(grid(), &QAbstractItemView::doubleClicked, this, &TDolgEmplRpt::OpenRowDocument);
}

TDolgEmplRpt::~TDolgEmplRpt() = default;

void TDolgEmplRpt::SetReportState(const TBaseCurrency &base, const QDate &day)
{
    employeeDebtsState() = {base, day};
}

QList<TFilteredReportWindow::Column> TDolgEmplRpt::columns() const
{
    using mrl::data::FieldType;
    // The order is a contract with buildRows, which fills these fifteen columns by position: a
    // column added, removed or moved here needs the same change there. The columns marked false
    // are not shown but stay in the table, where td and unicum are read by name for styling and
    // opening.
    return {
        {{QStringLiteral("td"), FieldType::Integer}, QString(), -1, false},
        {{QStringLiteral("unicum"), FieldType::Integer}, QString(), -1, false},
        {{QStringLiteral("date_p_por"), FieldType::DateTime}, QStringLiteral("Дата Док"), 0, true, 15},
        {{QStringLiteral("date_str"), FieldType::String, 100}, QStringLiteral("Дата "), 0, true, 15},
        {{QStringLiteral("sDescrDoc"), FieldType::String, 20}, QStringLiteral("Документ"), 0, true, 35},
        {{QStringLiteral("ORGANIZNKL"), FieldType::String, 100}, QString(), -1, false},
        {{QStringLiteral("NACH_DOLG"), FieldType::Float}, QStringLiteral("Нач.Долг"), 11, true, 15},
        {{QStringLiteral("COD_VALUT"), FieldType::String, 4}, QString(), -1, false},
        {{QStringLiteral("sum_r_nkl"), FieldType::Float}, QStringLiteral("Расх товар"), 11, true, 15},
        {{QStringLiteral("sum_r_plt"), FieldType::Float}, QStringLiteral("Расх деньги"), 11, true, 15},
        {{QStringLiteral("sum_p_nkl"), FieldType::Float}, QStringLiteral("Прих товар"), 11, true, 15},
        {{QStringLiteral("sum_p_plt"), FieldType::Float}, QStringLiteral("Прих деньги"), 11, true, 15},
        {{QStringLiteral("Dolg_cur"), FieldType::Float}, QStringLiteral("Кон.Долг"), 11, true, 15},
        {{QStringLiteral("FAMILY"), FieldType::String, 20}, QStringLiteral("Оператор"), 0, true, 20},
        {{QStringLiteral("OSNOVANIE"), FieldType::String, 100}, QStringLiteral("Комментарии"), 0, true, 30},
    };
}

QList<QVariantList> TDolgEmplRpt::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const EmployeeDebtsState &s = employeeDebtsState();
    const EmployeeDebtsFilters filters(db);
    QList<QVariantList> out;
    for (const TEmployeeDebtRow &r : LoadEmployeeDebts(db, filters.inputs, s.base, s.day)) {
        const auto text = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        // A key of 0, an invalid date and an empty text are stored as NULL. The closing balance is
        // the exception among the sums: with balanceAlways set, a balance of 0 is kept as 0,
        // otherwise it turns blank like the other amounts.
        out.append({r.td, r.unicum ? QVariant(r.unicum) : QVariant(), r.date.isValid() ? QVariant(r.date) : QVariant(),
                    text(r.dateText), text(r.descr), text(r.org), employeeDebtAmount(r.opening), text(r.currency),
                    employeeDebtAmount(r.shipped), employeeDebtAmount(r.paidOut), employeeDebtAmount(r.received),
                    employeeDebtAmount(r.paidIn), r.balanceAlways ? QVariant(r.balance) : employeeDebtAmount(r.balance),
                    text(r.family), text(r.basis)});
    }
    return out;
}

void TDolgEmplRpt::OpenRowDocument()
{
    // An empty table has no current row to read.
    if (table().isEmpty())
        return;
    const mrl::data::RowView row = table().rowView(table().currentRow());
    const int td = row.value(QStringLiteral("td")).toInt();
    const int key = row.value(QStringLiteral("unicum")).toInt();
    // Type 1 is opened as a document and type 2 as a payment, both by the hidden key. Any other
    // type, including the negative ones, is silently ignored.
    if (td == 1) {
        CorrectDocFromRegister(key);
    } else if (td == 2) {
        // The payment editor needs two flags that the report row does not carry, so they are read
        // now by key. If the payment has been deleted since the report was built, the query
        // returns no row and nothing opens.
        mrl::db::Query q(GetFreeDatabase(), QStringLiteral("SELECT TYPE_POR, NOT_NAL FROM SCL_PLAT WHERE UNICUM_PLT = :k"));
        q.bind(QStringLiteral("k"), key);
        q.exec();
        if (q.next())
            OpenPaymentForEdit(key, q.value(0).toBool(), q.value(1).toBool());
    }
}

void RegisterEmployeeDebtsReport()
{
    RegisterChildClass(TDolgEmplRpt::staticMetaObject, [] { return new TDolgEmplRpt; });
    RegisterMenuOperation(QStringLiteral("ShowUnifiedCurrencyPaymentReport"), [](const TMenuCall &call) {
        // Errors thrown while the rates are settled, such as a missing base currency, end here as
        // a message, and Abort stops the command.
        try {
            showEmployeeDebts(*call.form);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            throw mrl::Abort();
        }
        return QVariant();
    });
}

} // namespace tvrx
