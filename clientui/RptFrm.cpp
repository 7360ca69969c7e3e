#include "clientui/RptFrm.h"

#include "client/DBPool.h"
#include "client/LogRecorder.h"
#include "client/PendingChanges.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

constexpr quint8 kReportChangeKind = 19;

bool rptTextContains(const QString &value, const QString &text)
{
    return value.toLower().contains(text.toLower());
}

} // namespace

TRptFrm::TRptFrm(QWidget *parent, DbNameProc proc)
    : TRptFrmBase(parent), m_proc(proc ? std::move(proc) : DbNameProc([] { return GetFreeDatabaseName(); })),
      FQueryList(std::make_unique<TQueryList>(m_proc)), m_query(std::make_unique<mrl::data::SqlDataSet>())
{
    auto *body = new QWidget(this);
    m_toolBar = new QToolBar(body);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    const auto button = [this](const char *name, const QString &text, const QString &iconName) {
        auto *b = new QToolButton(m_toolBar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(QIcon::fromTheme(iconName));
        m_toolBar->addWidget(b);
        return b;
    };
    QToolButton *refresh = button("tb_refr", QStringLiteral("Обновить"), QStringLiteral("view-refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { RunReporting([this] { QRefresh(); }); });
    Tb_find = button("Tb_find", QStringLiteral("Поиск"), QStringLiteral("edit-find"));
    connect(Tb_find, &QToolButton::clicked, this, [this] { mrl::ui::SearchGrid(*m_grid); });

    m_grid = new mrl::ui::DataGrid(body);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    // A report is read only: the cells take no edits.
    m_grid->setReadOnly(true);
    m_query->setReadOnly(true);

    const auto printGrid = [this] {
        RunReporting([this] {
            PrintDBGrid(m_grid, QStringLiteral("print:") + FSectionName, windowTitle(), {window()->windowTitle(), FTitle});
        });
    };
    auto *printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("PopupMenuPrn"));
    printMenu->addAction(QStringLiteral("Печать &документа"), this, printGrid)->setObjectName(QStringLiteral("NPrint"));
    printMenu->addAction(QStringLiteral("Экспорт в MS Excel"), this, [this] {
                 RunReporting([this] { ExportDataSetDialog(*m_query, windowTitle(), {window()->windowTitle(), FTitle}); });
             })->setObjectName(QStringLiteral("MSExcel1"));
    printMenu->addAction(QStringLiteral("&Отмена"))->setObjectName(QStringLiteral("N39"));
    QToolButton *print = button("tb_print", QStringLiteral("Печать"), QStringLiteral("document-print"));
    print->setMenu(printMenu);
    print->setPopupMode(QToolButton::MenuButtonPopup);

    auto *confMenu = new QMenu(this);
    confMenu->setObjectName(QStringLiteral("PopupMenu"));
    const char *styleNames[] = {"M1", "M2", "M3"};
    const QString styleTexts[] = {QStringLiteral("Только текст"), QStringLiteral("Только рисунок "),
                                  QStringLiteral("Текст и рисунок ")};
    for (int i = 0; i < 3; ++i) {
        m_styles[i] = confMenu->addAction(styleTexts[i], this, [this, i] { SetToolbarMode(i); });
        m_styles[i]->setObjectName(QLatin1String(styleNames[i]));
        m_styles[i]->setCheckable(true);
    }
    confMenu->addSeparator();
    const auto chooseColumns = [this] {
        RunReporting([this] {
            if (ChooseDataSetColumns(*m_query, this) == 1) {
                SaveLayout();
                QRefresh();
            }
        });
    };
    confMenu->addAction(QStringLiteral("Настройка колонок"), this, chooseColumns)->setObjectName(QStringLiteral("NSetColumn"));
    QAction *hide = confMenu->addAction(QStringLiteral("Колонка не видимая"), this, [this] { HideColumn(); });
    hide->setObjectName(QStringLiteral("NColVisi"));
    hide->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    confMenu->addAction(QStringLiteral("Восстановить название колонок"), this, [this] {
                RunReporting([this] { RestoreColumnTitles(); });
            })->setObjectName(QStringLiteral("N3"));
    m_autoRefresh = confMenu->addAction(QStringLiteral("Автоматическое обновление"));
    m_autoRefresh->setObjectName(QStringLiteral("NAvtoRefr"));
    m_autoRefresh->setCheckable(true);
    QToolButton *conf = button("tb_conf", QStringLiteral("Настройки"), QStringLiteral("preferences-system"));
    conf->setMenu(confMenu);
    conf->setPopupMode(QToolButton::InstantPopup);

    Label1 = new QLabel(QStringLiteral("    Поиск        "), m_toolBar);
    Label1->setObjectName(QStringLiteral("Label1"));
    m_toolBar->addWidget(Label1);
    m_edit = new QLineEdit(QStringLiteral(" "), m_toolBar);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMaximumWidth(200);
    m_toolBar->addWidget(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, [this] { FSearchChanged = true; });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { QuickSearch(m_edit->text().trimmed()); });
    SpeedButton1 = button("SpeedButton1", QString(), QStringLiteral("go-next"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { QuickSearch(m_edit->text().trimmed()); });

    // The grid's own menu.
    auto *gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_orderBy = gridMenu->addAction(QStringLiteral("Упорядочить"), this, [this] {
        const QString name = selectedField();
        if (!name.isEmpty())
            RunReporting([this, name] { OrderByField(name); });
    });
    m_orderBy->setObjectName(QStringLiteral("NORDERBY"));
    m_orderBy->setVisible(false);
    m_select = gridMenu->addAction(QStringLiteral("Отобрать"));
    m_select->setObjectName(QStringLiteral("NOTBOR"));
    m_select->setVisible(false);
    gridMenu->addSeparator();
    QAction *find = gridMenu->addAction(QStringLiteral("Поиск"), this, [this] { mrl::ui::SearchGrid(*m_grid); });
    find->setObjectName(QStringLiteral("N4"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    gridMenu->addAction(QStringLiteral("Настройка колонок"), this, chooseColumns)->setObjectName(QStringLiteral("N5"));
    gridMenu->addAction(QStringLiteral("Колонка не видимая"), this, [this] { HideColumn(); })->setObjectName(QStringLiteral("N6"));
    gridMenu->addSeparator();
    QAction *refreshItem = gridMenu->addAction(QStringLiteral("Обновить"), this, [this] { RunReporting([this] { QRefresh(); }); });
    refreshItem->setObjectName(QStringLiteral("N7"));
    refreshItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F10));
    gridMenu->addAction(QStringLiteral("Печать"), this, printGrid)->setObjectName(QStringLiteral("N8"));
    for (QAction *a : gridMenu->actions())
        if (!a->shortcut().isEmpty())
            addAction(a);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, gridMenu](const QPoint &at) {
        PopupMenu1Popup();
        gridMenu->popup(m_grid->viewport()->mapToGlobal(at));
    });

    auto *statusBar = new QWidget(body);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new QLabel(statusBar);
        m_status[i]->setMinimumWidth(i == 0 ? 400 : 50);
        statusLayout->addWidget(m_status[i], i);
    }
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar);
    setWidget(body);
    resize(900, 500);
}

TRptFrm::~TRptFrm()
{
    // No dialog while the window goes: a layout that cannot be kept is lost.
    try {
        SaveLayout();
    } catch (const std::exception &) {
    }
    m_grid->setDataSet(nullptr);
    FQueryList.reset();
}

void TRptFrm::Init()
{
    FSectionName = WindowClassName(this);
    setWindowTitle(FTitle);
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, FSectionName);
    FToolbarStyle = cfg.ReadInteger(QStringLiteral("MENUTAG"), 1);
    SetToolbarMode(FToolbarStyle);
    m_query->setDatabase(mrl::db::Database::find(m_proc()));
    set_param();
    m_grid->setDataSet(m_query.get());
}

void TRptFrm::set_param()
{
    setWindowTitle(FTitle);
}

void TRptFrm::SetToolbarMode(int style)
{
    if (style < 0 || style > 2)
        style = 2;
    FToolbarStyle = style;
    for (int i = 0; i < 3; ++i)
        m_styles[i]->setChecked(i == style);
    const Qt::ToolButtonStyle look[] = {Qt::ToolButtonTextOnly, Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon};
    m_toolBar->setToolButtonStyle(look[style]);
    for (QToolButton *b : m_toolBar->findChildren<QToolButton *>())
        b->setToolButtonStyle(look[style]);
}

void TRptFrm::DoQueryBeforeOpen(mrl::data::SqlDataSet &query)
{
    // Without a held connection each open may take another pooled one.
    query.setDatabase(FUseListConnection ? FQueryList->HeldDatabase() : mrl::db::Database::find(m_proc()));
}

void TRptFrm::DoQueryAfterOpen(mrl::data::SqlDataSet &query)
{
    m_resultFields.clear();
    for (const mrl::data::Field *f : query.fields())
        m_resultFields.insert(f->name().toUpper());
    if (!FSkipLayoutRestore)
        RestoreGridLayout(&query, FSectionName);
    FSkipLayoutRestore = false;
}

void TRptFrm::DoQueryBeforeClose(mrl::data::SqlDataSet &query)
{
    SaveGridLayout(&query, FSectionName);
}

void TRptFrm::openQuery()
{
    DoQueryBeforeOpen(*m_query);
    m_query->open();
    DoQueryAfterOpen(*m_query);
}

void TRptFrm::closeQuery()
{
    if (!m_query->isActive())
        return;
    DoQueryBeforeClose(*m_query);
    m_query->close();
}

void TRptFrm::QRefresh()
{
    closeQuery();
    openQuery();
}

void TRptFrm::RefreshChanges()
{
    double low = 0, high = 0;
    quint32 flags = 0;
    if (m_autoRefresh->isChecked() && TakePendingChange(kReportChangeKind, 0, low, high, flags))
        RunReporting([this] { QRefresh(); });
}

void TRptFrm::ExecSQL(const QString &sql, const QVariantMap &params)
{
    mrl::db::Database db = FUseListConnection ? FQueryList->HeldDatabase() : m_query->database();
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
}

void TRptFrm::UseListConnection()
{
    FQueryList->SetHoldConnection(true);
    FUseListConnection = true;
    m_query->setDatabase(FQueryList->HeldDatabase());
}

void TRptFrm::RestoreLayout()
{
    if (m_grid->dataSet() && !FSectionName.isEmpty())
        RestoreGridLayout(m_grid->dataSet(), FSectionName);
}

void TRptFrm::SaveLayout()
{
    if (m_grid->dataSet() && m_grid->dataSet()->isActive() && !FSectionName.isEmpty())
        SaveGridLayout(m_grid->dataSet(), FSectionName);
}

QString TRptFrm::OrderClause(const QString &defaultOrder) const
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (FOrderField.isEmpty() || !name.match(FOrderField).hasMatch() || !m_resultFields.contains(FOrderField.toUpper()))
        return defaultOrder;
    return QStringLiteral(" order by ") + FOrderField + QStringLiteral("\r\n") + FOrderDescText;
}

void TRptFrm::OrderByField(const QString &fieldName)
{
    if (fieldName.compare(FOrderField, Qt::CaseInsensitive) == 0)
        FOrderDesc = !FOrderDesc;
    else
        FOrderField = fieldName;
    FOrderDescText = FOrderDesc ? QStringLiteral(" desc ") : QString();
    QRefresh();
}

QString TRptFrm::selectedField() const
{
    const mrl::data::DataSet *ds = m_grid->dataSet();
    if (!ds || !ds->isActive())
        return {};
    const mrl::data::Field *f = m_grid->selectedField();
    return f ? f->name() : QString();
}

void TRptFrm::PopupMenu1Popup()
{
    const mrl::data::Field *f = m_query->isActive() ? m_grid->selectedField() : nullptr;
    m_orderBy->setVisible(f && !f->isCalculated() && IsFieldOrderBy(f->name()));
    if (!m_orderBy->isVisible())
        return;
    m_orderBy->setText(QStringLiteral("Упорядочить по ") + f->displayLabel());
    m_select->setVisible(IsFieldOtbor(f->name()));
    m_select->setText(QStringLiteral("Отобрать по ") + f->displayLabel());
}

void TRptFrm::HideColumn()
{
    if (mrl::data::Field *f = m_query->isActive() ? m_grid->selectedField() : nullptr)
        f->setVisible(false);
}

void TRptFrm::RestoreColumnTitles()
{
    FSkipLayoutRestore = true;
    QRefresh();
}

void TRptFrm::setStatus(const QString &text)
{
    m_status[1]->setText(text);
}

QString TRptFrm::statusText() const
{
    return m_status[1]->text();
}

void TRptFrm::QuickSearch(const QString &text)
{
    if (text.isEmpty())
        return;
    mrl::data::DataSet *ds = m_grid->dataSet();
    if (!ds || !ds->isActive() || ds->fieldCount() == 0)
        return;
    ds->disableControls();
    struct Enable {
        mrl::data::DataSet *ds;
        ~Enable() { ds->enableControls(); }
    } enable{ds};
    const auto valueAt = [ds](int column) { return ds->field(column).asString(); };
    if (FSearchChanged) {
        FSearchColumn = 0;
        ds->first();
    } else if (FSearchColumn < ds->fieldCount() && rptTextContains(valueAt(FSearchColumn), text)) {
        ds->next();
    }
    FSearchChanged = false;
    if (FSearchColumn >= ds->fieldCount() - 1)
        FSearchColumn = 0;
    for (int column = FSearchColumn; column < ds->fieldCount(); ++column) {
        const mrl::data::Field &f = ds->field(column);
        if (!f.isVisible())
            continue;
        for (; !ds->eof(); ds->next()) {
            setStatus(QStringLiteral("кол- %1, знач- %2").arg(f.displayLabel(), f.asString()));
            if (rptTextContains(f.asString(), text)) {
                FSearchColumn = column;
                setStatus(QStringLiteral("кол- %1, знач- %2").arg(f.displayLabel(), f.asString()));
                return;
            }
        }
        ds->first();
    }
    setStatus(QStringLiteral("кол= %1, знач -НЕ НАЙДЕНО ").arg(ds->field(FSearchColumn).displayLabel()));
    ds->first();
}

void TRptFrm::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, FSectionName);
    cfg.WriteInteger(QStringLiteral("MENUTAG"), FToolbarStyle);
    SaveLayout();
    TRptFrmBase::closeEvent(event);
}

} // namespace tvrx
