#include "clientui/ReportForm.h"

#include "clientui/ReportDialogs.h"
#include "clientui/ReportScript.h"
#include "client/report/ReportSql.h"

#include "client/Evaluator.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/StoredReport.h"
#include "platform/print/StoredReportDocument.h"

namespace tvrx {

namespace pr = mrl::print;
using namespace mrl::eval;

namespace {

void reportFormRegisterClasses()
{
    static const bool done = [] {
        if (!pr::IsFormClassRegistered("TQuickReport"))
            pr::RegisterElementClasses();
        RegisterReportDialogClasses();
        return true;
    }();
    (void)done;
}

} // namespace

TFReportForm::TFReportForm(const TReportFormSetup &setup) : m_values(NewNamedParam()), m_functions(setup.functions)
{
    reportFormRegisterClasses();
    if (setup.startValues)
        setup.startValues(*m_values);
}

TFReportForm::~TFReportForm()
{
    m_report.reset();
    m_script.reset();
}

void TFReportForm::Load(const TStoredReportRow &row)
{
    m_name = row.name;
    m_report.reset();
    m_document.reset();
    m_document = pr::LoadStoredReportDocument(row.data, row.hasData, row.name);
}

int TFReportForm::ReportPageCount() const
{
    int n = 0;
    for (pr::FormElement *e : m_document->allElements())
        if (qobject_cast<pr::TQuickReport *>(e))
            ++n;
    return n;
}

QList<TfrxDialogPage *> TFReportForm::DialogPages() const
{
    QList<TfrxDialogPage *> pages;
    for (pr::FormElement *e : m_document->allElements())
        if (auto *page = qobject_cast<TfrxDialogPage *>(e))
            pages.append(page);
    return pages;
}

int TFReportForm::DialogPageCount() const { return int(DialogPages().size()); }

void TFReportForm::OpenDataSet(pr::FormDataSet &set)
{
    auto *query = qobject_cast<pr::TQuery *>(&set);
    if (!query) {
        set.openRows();
        return;
    }
    // the master's current row (a grid of a dialog stands on it)
    mrl::data::DataSet *master = nullptr;
    if (auto *source = qobject_cast<pr::TDataSource *>(query->DataSource.data()))
        master = source->rows();
    const ReportValueLookup lookup = [this, master](const QString &name) -> std::optional<QVariant> {
        if (master && master->isActive() && !master->isEmpty())
            if (const mrl::data::Field *field = master->findField(name))
                return field->isNull() ? QVariant() : field->value();
        if (pr::FormElement *e = m_document->findElement(name))
            if (auto *control = qobject_cast<TfrxDialogControl *>(e))
                return control->value();
        if (m_values->IndexOfName(name) >= 0)
            return m_values->GetParam(name);
        return std::nullopt;
    };
    const QStringList original = query->sql()->Strings;
    TReportSql bound;
    try {
        bound = BindReportSql(original.join(u'\n'), lookup);
    } catch (const mrl::Error &e) {
        throw mrl::Error(QStringLiteral("Элемент \"%1\": %2").arg(query->objectName(), e.message()));
    }
    query->sql()->Strings = QStringList{bound.sql};
    query->ParamValues = bound.params;
    try {
        query->openRows();
    } catch (...) {
        query->sql()->Strings = original;
        throw;
    }
    query->sql()->Strings = original;
}

bool TFReportForm::Prepare()
{
    m_report.reset();
    m_script.reset();
    WithReportHooks([this] { m_script = TStoredReportScript::Create(*this, m_scriptTimeout); });
    const auto open = [this](pr::FormDataSet &set) { OpenDataSet(set); };
    DialogControlEvent event;
    if (m_script)
        event = [this](TfrxDialogControl &control, const char *name) {
            WithReportHooks([&] { m_script->fire(control, name); });
        };
    for (TfrxDialogPage *page : DialogPages())
        if (!RunDialogPage(*page, open, event))
            return false;
    // what the dialogs did not open, in the order of the stream (masters first)
    for (pr::FormElement *e : m_document->allElements())
        if (auto *set = qobject_cast<pr::FormDataSet *>(e); set && !set->DatabaseName.isEmpty()) {
            auto *query = qobject_cast<pr::TQuery *>(set);
            const bool dialogOpened = set->rows() && (!query || !query->DataSource);
            if (!dialogOpened)
                OpenDataSet(*set);
        }
    if (ReportPageCount() > 0) {
        m_report = std::make_unique<pr::BandReport>(*m_document);
        m_report->setEvents(m_script.get());
    }
    return true;
}

pr::BandReport &TFReportForm::Report()
{
    if (!m_report)
        throw mrl::InternalError(QStringLiteral("report not prepared"));
    return *m_report;
}

void TFReportForm::WithReportHooks(const std::function<void()> &work)
{
    EvalHooks hooks = ProgramEvalHooks();
    hooks.functionResolver = m_functions.Resolver(*m_values, hooks.functionResolver);
    const EvalVarsHook previous = hooks.varsCreated;
    hooks.varsCreated = [this, previous](CLocalVars &vars) {
        if (previous)
            previous(vars);
        vars.AddSupplier([this](const QString &name, TEvalValue &value) {
            for (const auto &[itemName, itemValue] : m_values->Items())
                if (EvalName(itemName) == name || itemName.compare(name, Qt::CaseInsensitive) == 0) {
                    value = ReportEvalValue(itemValue);
                    return true;
                }
            for (TfrxDialogPage *page : DialogPages())
                for (pr::FormElement *e : page->elements())
                    if (auto *control = qobject_cast<TfrxDialogControl *>(e);
                        control && control->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                        value = ReportEvalValue(control->value());
                        return true;
                    }
            return false;
        });
    };
    EvalHookScope scope(hooks);
    work();
}

void TFReportForm::ShowPreview()
{
    WithReportHooks([this] { pr::reportPrinter().preview(Report()); });
}

void TFReportForm::Print()
{
    WithReportHooks([this] { pr::reportPrinter().print(Report()); });
}

QStringList TFReportForm::Export(TReportExport kind, const QString &path)
{
    QStringList files;
    WithReportHooks([&] { files = ExportReport(Report(), kind, path); });
    return files;
}

} // namespace tvrx
