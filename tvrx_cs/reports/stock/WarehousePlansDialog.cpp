/*
 * Shows the warehouses of the login's configuration in a modal dialog, switches the planning kind
 * of the current one and runs two report files over the whole list. The constructor defines the
 * list's fields and the grid, then reopen() builds the query and fills the list; it runs again
 * after each change of kind so that the kind column and row colours follow the database. The
 * reports take their warehouses from the rows in the list, not from the configuration, and their
 * period from the global filter. The menu reaches the dialog through the operation registered at
 * the end of the file.
 */
#include "tvrx_cs/reports/stock/WarehousePlansDialog.h"

#include "tvrx_cs/reports/ReportWindow.h"

#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/reports/model/WarehousePlans.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormElements.h"
#include "platform/ui/DataGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

// An empty Allowed is replaced by the login's own check, so m_allowed can be called without
// testing it first.
TFrm_Plan::TFrm_Plan(QWidget *parent, TRightCheck allowed)
    : QDialog(parent), m_allowed(allowed ? std::move(allowed) : TRightCheck([](const QString &f) { return CheckFunctionAllowed(f); })),
      m_list(std::make_unique<mrl::data::DataSet>(this))
{
    setObjectName(QStringLiteral("Frm_Plan"));
    setWindowTitle(QStringLiteral("Список складов"));
    resize(560, 460);
    using mrl::data::FieldType;
    mrl::data::DataSet &list = *m_list;
    list.addField(QStringLiteral("ID_SCLAD"), FieldType::Integer).setVisible(false);
    mrl::data::Field &name = list.addField(QStringLiteral("NAME_SCLAD"), FieldType::String, 60);
    name.setDisplayLabel(QStringLiteral("Название"));
    name.setDisplayWidth(40);
    // Hidden, but still needed in each row: both the visible kind text and the row colours are
    // worked out from it.
    list.addField(QStringLiteral("N_8"), FieldType::Float).setVisible(false);
    list.addCalculatedField(QStringLiteral("sn_8"), FieldType::String, 20).setDisplayLabel(QStringLiteral("Вид"));
    list.hooks.onCalcFields = [](mrl::data::DataSet &d) {
        d.fieldByName(QStringLiteral("sn_8")).setValue(PlanKindColumnText(d.fieldByName(QStringLiteral("N_8")).value()));
    };
    list.setKeyFields({QStringLiteral("ID_SCLAD")});

    auto *box = new QGroupBox(QStringLiteral("Список складов"), this);
    m_grid = new mrl::ui::DataGrid(box);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setDataSet(&list);
    // The colours come from the row being painted, read through rowView(), so painting neither
    // depends on the list's current record nor moves it.
    m_grid->setItemDelegate(new TReportRowDelegate(
        list,
        [this](QStyleOptionViewItem &opt, const QModelIndex &, int row) {
            const TPlanRowColours c = PlanRowColours(IsPlanningKind(m_list->rowView(row).value(QStringLiteral("N_8"))),
                                                     opt.state & QStyle::State_Selected);
            // The selection paints with the highlight roles, the rest with the text roles.
            opt.palette.setColor(QPalette::Text, c.text);
            // Both text roles get the same colour, so a row reads the same whichever of them the
            // style picks for its state.
            opt.palette.setColor(QPalette::HighlightedText, c.text);
            opt.palette.setColor(QPalette::Highlight, c.background);
            opt.backgroundBrush = c.background;
        },
        m_grid));
    (new QVBoxLayout(box))->addWidget(m_grid);

    auto *kind = new QPushButton(QStringLiteral("Планирование"), this);
    kind->setObjectName(QStringLiteral("BitBtn1"));
    connect(kind, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto *note = new QPlainTextEdit(this);
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral(
        "Отчеты строятся по всем выбранным складам: планы - счета складов вида \"Планирование\", факт - расходные "
        "накладные остальных складов, в пределах отбора по дате."));
    note->setStyleSheet(QStringLiteral("background-color: #ffffe1;"));
    note->setMaximumHeight(70);

    auto *report1 = new QPushButton(QStringLiteral("1 Сравнение фактической и плановых продаж за период"), this);
    report1->setObjectName(QStringLiteral("BitBtn3"));
    connect(report1, &QPushButton::clicked, this, [this] { RunReport(1); });
    auto *report2 = new QPushButton(QStringLiteral("2 Сравнение фактической и плановых продаж за разные периоды"), this);
    report2->setObjectName(QStringLiteral("BitBtn4"));
    connect(report2, &QPushButton::clicked, this, [this] { RunReport(2); });
    auto *close = new QPushButton(QStringLiteral("Выход"), this);
    close->setObjectName(QStringLiteral("BitBtn2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addWidget(kind);
    layout->addWidget(note);
    layout->addWidget(report1);
    layout->addWidget(report2);
    layout->addWidget(close);
    // Comes last because the query fills fields, a calculation hook and a grid that must already
    // be set up.
    reopen();
}

TFrm_Plan::~TFrm_Plan() = default;

// Rebuilds the query from the configuration and rereads the list, keeping the current warehouse by
// its ID, not by its row number.
void TFrm_Plan::reopen()
{
    mrl::db::Database db = GetFreeDatabase();
    // On the constructor's call the list is not open yet, so there is no warehouse to return to
    // and the value stays invalid.
    const QVariant current = m_list->isActive() && !m_list->isEmpty() ? m_list->fieldByName(QStringLiteral("ID_SCLAD")).value()
                                                                       : QVariant();
    QVariantMap params;
    // With all warehouses allowed the ID list is passed empty. Otherwise blank parts are dropped:
    // "3,,5" gives the two IDs 3 and 5.
    const QStringList ids = Config().allWarehouses ? QStringList()
                                                   : Config().GetWarehouseIdList().split(u',', Qt::SkipEmptyParts);
    const QString sql = WarehousePlanListSql(db, ids, params);
    m_list->close();
    m_list->setProvider(std::make_shared<mrl::data::SqlProvider>(db, sql));
    // The parameters belong to the statement just built; those of the previous one must not stay
    // beside them.
    m_list->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_list->setParam(it.key(), it.value());
    m_list->open();
    if (current.isValid() && !current.isNull())
        m_list->locate(QStringLiteral("ID_SCLAD"), current);
}

void TFrm_Plan::BitBtn1Click()
{
    // The right is checked before the empty list, so a login without it gets the refusal even when
    // there are no rows.
    if (!m_allowed(QStringLiteral("FormSclad-BtnVid")) || m_list->isEmpty())
        return;
    const int id = m_list->fieldByName(QStringLiteral("ID_SCLAD")).value().toInt();
    const QString name = m_list->fieldByName(QStringLiteral("NAME_SCLAD")).asString();
    // The kind as it is stored now, not as the list last read it.
    mrl::db::Database db = GetFreeDatabase();
    const QVariant n8 = db.scalar(QStringLiteral("SELECT N_8 FROM SCLAD_R WHERE ID_SCLAD = :id"), {{"id", id}});
    // The stored value decides both the question asked and the write below: Cancel takes the
    // planning kind away, any other step sets it.
    const TPlanKindStep step = PlanKindStep(n8);
    if (MessageDlg(PlanKindQuestion(step, name, n8), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        SetWarehousePlanKind(db, id, step != TPlanKindStep::Cancel);
    } catch (const mrl::Error &e) {
        // After a failed write the list is not reread and keeps showing what it last loaded.
        ShowError(e.message());
        return;
    }
    reopen();
}

void TFrm_Plan::RunReport(int number)
{
    const QString path = PlanReportPath(Config().reportFolder, number);
    if (!QFileInfo::exists(path)) {
        ShowError(QStringLiteral("Не найден файл отчета %1 ").arg(QDir::toNativeSeparators(path)));
        return;
    }
    try {
        // The report files read the period and the warehouses of this list
        // from the parameters their statements name.
        QList<int> warehouses;
        // The loop below runs the cursor to the end, so the current warehouse is remembered here
        // and located again afterwards. An empty list leaves the value invalid and nothing is
        // located.
        const QVariant current = m_list->isEmpty() ? QVariant() : m_list->fieldByName(QStringLiteral("ID_SCLAD")).value();
        for (m_list->first(); !m_list->eof(); m_list->next())
            warehouses << m_list->fieldByName(QStringLiteral("ID_SCLAD")).value().toInt();
        if (current.isValid())
            m_list->locate(QStringLiteral("ID_SCLAD"), current);
        const QVariantMap params = PlanReportParams(OtborValues().DateFrom, OtborValues().DateTo, ReportDateFilterSet(), warehouses);
        InstallPrintFormDatabases();
        const std::unique_ptr<mrl::print::TIDesignForm> document = LoadPrintForm(PrintSource::File, path, false);
        // Names are matched without regard to case but stored as the query spells them: a
        // parameter written Abc is looked up as ABC and filled as Abc. Parameters the dialog has
        // no value for are left untouched.
        for (mrl::print::TQuery *query : document->findChildren<mrl::print::TQuery *>())
            for (const QString &name : query->paramNames())
                if (params.contains(name.toUpper()))
                    query->ParamValues.insert(name, params.value(name.toUpper()));
        // The document is owned here and must outlive the printing. An Abort on the way ends the
        // report without a message, while other errors are shown.
        PrintLoadedForm(*document, path, true);
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

TPlanRowColours PlanRowColours(bool planning, bool selected)
{
    // Tested before the selection, so a planning row stays navy when selected too: (true, true)
    // gives the same colours as (true, false).
    if (planning)
        return {Qt::white, QColor(0, 0, 128)};
    if (selected)
        return {Qt::white, Qt::gray};
    return {Qt::black, Qt::white};
}

void ShowWarehousePlans()
{
    TFrm_Plan dialog;
    ExecModal(dialog);
}

void RegisterWarehousePlans()
{
    // The operation ignores its call's arguments and returns an empty value once the dialog is
    // closed.
    RegisterMenuOperation(QStringLiteral("ShowWarehousePlans"), [](const TMenuCall &) {
        ShowWarehousePlans();
        return QVariant();
    });
}

} // namespace tvrx
