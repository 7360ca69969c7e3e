/*
 * Two report windows over the shared base: the goods report itself and its summary by warehouse.
 * The base asks for columns(), calls buildRows() on each build and then afterBuild(), so both
 * classes collect the caption during the build and put it on the window afterwards. The goods
 * report also keeps its loaded rows, from which the standard form is printed without another
 * query. Header and footer lines for the grid print come from the same helpers in both.
 */
#include "tvrx_cs/reports/GoodsReportWindow.h"

#include "tvrx_cs/reports/GoodsReportPrint.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridPrint.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/DateFilter.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

#include "platform/db/Database.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace tvrx {

namespace {

const QString kGoodsReportSection = QStringLiteral("TovarOtchet");

// The date part of the caption as the main window shows it.
QString goodsReportDateText(const IFilterMenu &menu)
{
    // TDateFilter wants a menu it may change, hence the cast; only the text is asked of it here.
    TDateFilter dates(const_cast<IFilterMenu &>(menu), OtborValues(), {});
    return dates.DateFilterText();
}

QStringList goodsReportHeader()
{
    return {OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

QStringList goodsReportFooter()
{
    return {QStringLiteral("         мат.отв.лицо___           принял бухгалтер___"), QString(), QString(),
            QStringLiteral("         ___.___.___г."), QString(), QString()};
}

QVariant goodsReportFigure(bool shown, double value)
{
    // A null value leaves the grid cell empty, while a row that has figures still shows a real
    // zero.
    return shown ? QVariant(value) : QVariant();
}

} // namespace

// ---- Товарный отчет ---------------------------------------------------------

TForm103::TForm103(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NTovarOtchet"), parent)
{
    setWindowTitle(QStringLiteral("Товарный отчет"));
    m_printMenu = new QMenu(this);
    m_printMenu->setObjectName(QStringLiteral("PopupMenuPrint"));
    QAction *standard = m_printMenu->addAction(QStringLiteral("Печать стандартной формы товарного отчета"));
    standard->setObjectName(QStringLiteral("NSt"));
    connect(standard, &QAction::triggered, this, [this] { RunReporting([this] { PrintStandardForm(); }); });
    QAction *current = m_printMenu->addAction(QStringLiteral("Печать текущей формы товарного отчета"));
    current->setObjectName(QStringLiteral("NTek"));
    connect(current, &QAction::triggered, this, [this] { RunReporting([this] { PrintReport(); }); });
    // "Печать" offers both forms instead of printing the grid at once.
    disconnect(printButton(), &QPushButton::clicked, this, nullptr);
    // Connected after the disconnect above, which drops every link from this button's click to the
    // window and would take this one too.
    connect(printButton(), &QPushButton::clicked, this, [this] {
        // In a window of 1000 by 560 the menu opens at the point (950, 410), turned into screen
        // coordinates.
        m_printMenu->popup(mapToGlobal(QPoint(width() - 50, height() - 150)));
    });

    // The mark is read from the workstation's settings here, written back in closeEvent(), and
    // looked at by buildRows(), so a change takes effect with the next build.
    m_actualSum = settingsMenu()->addAction(QStringLiteral("Показывать вместо розничной суммы фактическую"));
    m_actualSum->setObjectName(QStringLiteral("NFactRozn"));
    m_actualSum->setCheckable(true);
    m_actualSum->setChecked(
        TSaveConfig::Create(DestWorkstation, kGoodsReportSection).ReadBool(QStringLiteral("Nfactrozn"), false));

    auto *label = new QLabel(QStringLiteral("Номер отчета"), this);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("Edit1"));
    m_number->setMaximumWidth(120);
    label->setBuddy(m_number);
    // The base has already placed "Печать" at 0 and "Настройка" at 1, so positions 2 and 3 put the
    // label and the field just before "Выход".
    panel()->insertWidget(2, label);
    panel()->insertWidget(3, m_number);
}

TForm103::~TForm103() = default;

// The order is a contract with buildRows(), which appends 13 values by position; a column added or
// moved here needs the same change there. The first column is hidden but still takes a value.
// Quantities carry tag 10, sums tag 11 and the rest 0.
QList<TFilteredReportWindow::Column> TForm103::columns() const
{
    using mrl::data::FieldType;
    return {
        {{QStringLiteral("Prih_RASH"), FieldType::Integer}, QStringLiteral("Prih_RASH"), 0, false},
        {{QStringLiteral("NN"), FieldType::Integer}, QStringLiteral("N п/п"), 0, true},
        {{QStringLiteral("NomDoc"), FieldType::String, 20}, QStringLiteral("N док."), 0, true, 10},
        {{QStringLiteral("DateDoc"), FieldType::String, 20}, QStringLiteral("Дата док."), 0, true, 10},
        {{QStringLiteral("debet"), FieldType::String, 3}, QStringLiteral("д/т"), 0, true},
        {{QStringLiteral("credit"), FieldType::String, 3}, QStringLiteral("к/т"), 0, true},
        {{QStringLiteral("OrgName"), FieldType::String, 50}, QStringLiteral("Организация"), 0, true, 50},
        {{QStringLiteral("kolichestvo"), FieldType::Float}, QStringLiteral("Количество"), 10, true},
        {{QStringLiteral("SumOpt"), FieldType::Float}, QStringLiteral("Оптовая ст-ть"), 11, true},
        {{QStringLiteral("SumRozn"), FieldType::Float}, QStringLiteral("Розничная ст-ть"), 11, true},
        {{QStringLiteral("KolTara"), FieldType::Float}, QStringLiteral("Кол.тара"), 10, true},
        {{QStringLiteral("SumTara"), FieldType::Float}, QStringLiteral("Ст-ть, тара"), 11, true},
        {{QStringLiteral("Otv_hran"), FieldType::String, 20}, QStringLiteral("Отв.хран."), 0, true, 11},
    };
}

QList<QVariantList> TForm103::buildRows()
{
    // Cleared before anything can raise, so after a failed build the standard form can't be
    // printed from the rows of the build before.
    m_rows.clear();
    const mrl::db::Database db = GetFreeDatabase();
    // Must stay alive until the load is done: its inputs point to a menu that the session may own.
    const TReportFilterSession session(db);
    m_caption = GoodsReportCaption(session.menu(), OtborValues(), goodsReportDateText(session.menu()));
    TDocFilterInputs documents;
    // Documents are filtered by inputs of their own, which add the closed period and the template
    // condition to the rights check.
    FillRegisterFilterSession(documents, db);
    documents.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    documents.closedPeriod = ClosedPeriodDate();
    documents.templateCondition = TemplateFilter().condition;
    TGoodsReportOptions options;
    options.actualSum = m_actualSum->isChecked();
    m_rows = LoadGoodsReport(db, session.inputs, documents, options);
    QList<QVariantList> out;
    for (const TGoodsReportRow &r : m_rows) {
        // Without figures all five numeric cells stay empty, not just those that are zero.
        const bool f = r.hasFigures;
        const TGoodsReportFigures &v = r.figures;
        // A blank row carries only its part mark.
        const QVariant nn = r.kind == TGoodsReportRowKind::Blank ? QVariant() : QVariant(r.nn);
        // The values follow columns() one for one; the empty one at the end holds the place of
        // "Отв.хран.".
        out.append({r.prihRash, nn, r.nomDoc, r.dateDoc, r.debet, r.credit, r.orgName, goodsReportFigure(f, v.qty),
                    goodsReportFigure(f, v.accounting), goodsReportFigure(f, v.retail), goodsReportFigure(f, v.tareQty),
                    goodsReportFigure(f, v.tareSum), QVariant()});
    }
    return out;
}

void TForm103::afterBuild()
{
    // The base calls this after a failed build as well. If the failure came before any caption was
    // made, the title from the constructor stays.
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
}

QStringList TForm103::printHeader() const
{
    QStringList header = goodsReportHeader();
    // The number is optional: " 7 " adds the line "Товарный отчет № 7", and a field of blanks adds
    // nothing.
    if (const QString number = m_number->text().trimmed(); !number.isEmpty())
        header << QStringLiteral("Товарный отчет № ") + number;
    return header;
}

QStringList TForm103::printFooter() const
{
    return goodsReportFooter();
}

// Takes the rows of the last build, while the number and the dates are read at the moment of
// printing.
void TForm103::PrintStandardForm()
{
    PrintGoodsReportStandardForm(m_rows, m_number->text(), OtborValues().DateFrom, OtborValues().DateTo);
}

void TForm103::closeEvent(QCloseEvent *event)
{
    // Written on every close, whether or not automatic saving of the columns is on.
    TSaveConfig::Create(DestWorkstation, kGoodsReportSection).WriteBool(QStringLiteral("Nfactrozn"), m_actualSum->isChecked());
    TFilteredReportWindow::closeEvent(event);
}

// ---- Протокол товарных отчетов складов ---------------------------------------

TTvOtcItog::TTvOtcItog(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NTovarotItog"), parent)
{
    setWindowTitle(QStringLiteral("Протокол товарных отчетов складов"));
}

TTvOtcItog::~TTvOtcItog() = default;

QList<TFilteredReportWindow::Column> TTvOtcItog::columns() const
{
    using mrl::data::FieldType;
    // Retail and accounting sums alternate, in the order in which buildRows() appends them after
    // the warehouse name.
    const std::pair<const char *, const char *> sums[] = {
        {"vhod_ostrozn", "Вход.ост.розн."}, {"vhod_ostopt", "Вход.ост.опт."},  {"debetrozn", "Дебет розн."},
        {"debetopt", "Дебет опт."},         {"creditrozn", "Кредит розн."},    {"creditopt", "Кредит опт."},
        {"ishod_ostrozn", "Исход.ост. розн."}, {"ishod_ostopt", "Исход.ост.опт."},
    };
    QList<Column> out{{{QStringLiteral("Sclad"), FieldType::String, 30}, QStringLiteral("Склад"), 0, true, 30}};
    // The labels are Cyrillic and must be read as UTF-8; the field names are plain ASCII, for
    // which Latin-1 is enough.
    for (const auto &[name, label] : sums)
        out.append({{QString::fromLatin1(name), FieldType::Float}, QString::fromUtf8(label), 11, true});
    return out;
}

QList<QVariantList> TTvOtcItog::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    // Set anew on each build, so the period is added once and disappears when the date filter is
    // taken off.
    m_caption = QStringLiteral("Протокол товарных отчетов складов");
    if (session.menu().IsEnabled(QStringLiteral("N66")))
        m_caption += QStringLiteral(" за ") + goodsReportDateText(session.menu());
    // The loader gets identifier and name together, in the order of the configuration's list.
    QList<QPair<int, QString>> warehouses;
    for (int i = 0; i < Config().WarehouseCount(); ++i) {
        const int id = Config().GetWarehouseId(i);
        warehouses.append({id, Config().GetWarehouseName(id)});
    }
    QList<QVariantList> out;
    for (const TGoodsProtocolRow &r : LoadGoodsReportProtocol(db, session.menu(), OtborValues(), warehouses))
        out.append({r.sclad, r.openRetail, r.openAccounting, r.debitRetail, r.debitAccounting, r.creditRetail,
                    r.creditAccounting, r.closeRetail, r.closeAccounting});
    return out;
}

void TTvOtcItog::afterBuild()
{
    // Empty only if no build has got as far as the caption; the window then keeps its first title.
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
}

QStringList TTvOtcItog::printHeader() const
{
    return goodsReportHeader();
}

QStringList TTvOtcItog::printFooter() const
{
    return goodsReportFooter();
}

} // namespace tvrx
