/*
 * Ranks goods or organisations into ABC groups, with one database load serving four tabs. The
 * report button and QRefresh reach buildRows through BuildReport, which loads the items, has
 * DistributeAbc split them and keeps the outcome in m_result. A tab click takes the same path, but
 * showTab first sets m_fromResult, so the rows come from m_result without a query. A changed radio
 * button or bound therefore alters the split at the next full rebuild, not at once. ShowAbcReport
 * opens either window by class name, so RegisterAbcAnalysisWindow has to run before it.
 */
#include "tvrx_cs/reports/sales/AbcAnalysisWindow.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

// The box must already have its layout, since the button is added to it here. Qt makes radio
// buttons with the same parent exclusive, so no button group is needed.
QRadioButton *abcRadio(QGroupBox *box, const QString &name, const QString &text)
{
    auto *b = new QRadioButton(text, box);
    b->setObjectName(name);
    box->layout()->addWidget(b);
    return b;
}

QSpinBox *abcSpin(QGroupBox *box, const QString &name, const QString &label, int value)
{
    auto *l = new QLabel(label, box);
    auto *spin = new QSpinBox(box);
    spin->setObjectName(name);
    // Each bound is a percentage by itself; how the two fit together is checked in checkBounds.
    spin->setRange(0, 100);
    spin->setValue(value);
    l->setBuddy(spin);
    box->layout()->addWidget(l);
    box->layout()->addWidget(spin);
    return spin;
}

// Indexed by the kind passed to ShowAbcReport, and each name must match the class registered
// below.
const char *const kAbcClasses[] = {"TFrmRptAbcTovar", "TFrmRptAbcUser"};

} // namespace

TFrmRptAbc::TFrmRptAbc(TAbcKind kind, QWidget *parent)
    : TFilteredReportWindow(kind == TAbcKind::Goods ? QStringLiteral("N_ABC") : QStringLiteral("NABC_User"), parent),
      m_kind(kind)
{
    setWindowTitle(QStringLiteral("ABC Анализ")
                   + (kind == TAbcKind::Goods ? QStringLiteral("(по товарам)") : QStringLiteral("(по органицациям)")));
    auto *valRub = new QGroupBox(this);
    valRub->setObjectName(QStringLiteral("RG_ValRub"));
    valRub->setLayout(new QVBoxLayout);
    // The rouble button needs no member: the two exclude each other, so an unchecked m_currency
    // means roubles.
    abcRadio(valRub, QStringLiteral("RB_Rub"), QStringLiteral("Рубли"))->setChecked(true);
    m_currency = abcRadio(valRub, QStringLiteral("RB_Val"), QStringLiteral("Валюта"));
    auto *sumIn = new QGroupBox(QStringLiteral("суммы продаж"), this);
    sumIn->setObjectName(QStringLiteral("RG_SumIn"));
    sumIn->setLayout(new QVBoxLayout);
    // The array order must follow TAbcMeasure, because settings() turns the index into the enum
    // and measureButton() turns the enum back into an index.
    m_measures[0] = abcRadio(sumIn, QStringLiteral("RB_Uchet"), QStringLiteral("Оборот в учетных"));
    m_measures[1] = abcRadio(sumIn, QStringLiteral("RB_Fact"), QStringLiteral("Оборот в фактических"));
    m_measures[2] = abcRadio(sumIn, QStringLiteral("RB_Nadb"), QStringLiteral("Торговая надбавка"));
    m_measures[1]->setChecked(true);
    auto *bounds = new QGroupBox(QStringLiteral("Границы групп"), this);
    bounds->setLayout(new QHBoxLayout);
    m_a = abcSpin(bounds, QStringLiteral("SpinEdit_A"), QStringLiteral("Группы А:"), 80);
    m_b = abcSpin(bounds, QStringLiteral("SpinEdit_B"), QStringLiteral("Группы В:"), 15);
    // Connected once both spin boxes exist and hold their defaults, because checkBounds reads the
    // two of them.
    connect(m_a, &QSpinBox::valueChanged, this, [this] { checkBounds(); });
    connect(m_b, &QSpinBox::valueChanged, this, [this] { checkBounds(); });
    auto *report = new QPushButton(QStringLiteral("Отчёт"), this);
    report->setObjectName(QStringLiteral("BitBtnReport"));
    connect(report, &QPushButton::clicked, this, [this] { QRefresh(); });
    panel()->insertWidget(0, valRub);
    panel()->insertWidget(1, sumIn);
    panel()->insertWidget(2, bounds);
    panel()->insertWidget(3, report);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl"));
    // The first tab's letter is Cyrillic, as the window always had it.
    for (const char *t : {"Группы А", "Группы B", "Группы C", "Все"})
        m_tabs->addTab(QString::fromUtf8(t));
    // Connected after the tabs are added: the first addTab on an empty bar changes the current
    // index, which would otherwise start a build inside the constructor.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    // With the tabs at 0, the item that was first in the body moves to 1, and the status line goes
    // below it at 2.
    if (auto *body = qobject_cast<QVBoxLayout *>(widget()->layout())) {
        body->insertWidget(0, m_tabs);
        body->insertWidget(2, m_status);
    }
    resize(854, 540);
}

TFrmRptAbc::~TFrmRptAbc() = default;

TAbcSettings TFrmRptAbc::settings() const
{
    TAbcSettings s;
    s.kind = m_kind;
    s.currency = m_currency->isChecked();
    // At most one button of the exclusive set is checked, and its index is the measure's enum
    // value.
    for (int i = 0; i < 3; ++i)
        if (m_measures[i]->isChecked())
            s.measure = TAbcMeasure(i);
    s.a = m_a->value();
    s.b = m_b->value();
    return s;
}

QString TFrmRptAbc::statusText() const
{
    return m_status->text();
}

// Group A's bound wins: when the pair does not fit, B is replaced with the value ClampAbcBounds
// leaves in b, and A stays as entered.
void TFrmRptAbc::checkBounds()
{
    int b = m_b->value();
    if (!ClampAbcBounds(m_a->value(), b))
        return;
    {
        // Without the blocker setValue would fire valueChanged and enter checkBounds again. The
        // inner scope ends the blocking before the message is shown.
        const QSignalBlocker block(m_b);
        m_b->setValue(b);
    }
    ShowError(QStringLiteral("Обший процент равен 100!"));
}

void TFrmRptAbc::showTab(int index)
{
    // QTabBar reports -1 when no tab is current.
    if (index < 0)
        return;
    // Has to be set before BuildReport, as buildRows reads the flag to choose between the kept
    // result and a new load.
    m_fromResult = true;
    BuildReport();
}

QList<TFilteredReportWindow::Column> TFrmRptAbc::columns() const
{
    using mrl::data::FieldType;
    const bool goods = m_kind == TAbcKind::Goods;
    const bool markup = settings().measure == TAbcMeasure::Markup;
    // The order must match the values appended in buildRows. There r.markup lands in Prcnt_sum and
    // r.share in NadbavkaPrcnt, so go by position and title rather than by field name.
    return {
        {{QStringLiteral("recno"), FieldType::Integer}, QStringLiteral("№"), 0, true, 10},
        {{QStringLiteral("name_predm"), FieldType::String, 20}, goods ? QStringLiteral("Артик") : QStringLiteral("Кратко"),
         0, true, 35},
        {{QStringLiteral("name_tovar"), FieldType::String, 200}, QStringLiteral("Название"), 0, true, 45},
        {{QStringLiteral("Summ"), FieldType::Float}, QStringLiteral("Сумма"), 11, true, 15},
        {{QStringLiteral("Prcnt_sum"), FieldType::Float}, QStringLiteral("Надбавка%"), 11, markup, 15},
        {{QStringLiteral("NadbavkaPrcnt"), FieldType::Float}, QStringLiteral("%"), 11, true},
    };
}

QList<QVariantList> TFrmRptAbc::buildRows()
{
    if (!m_fromResult) {
        // Emptied before the load, so that if the load throws, a later tab click finds no groups
        // from an earlier build.
        m_result = {};
        m_status->clear();
        {
            // A rebuild returns to the first tab. Unblocked, that change would call showTab and
            // start a second build inside this one.
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(0);
        }
        const mrl::db::Database db = GetFreeDatabase();
        const TReportFilterSession session(db);
        const TAbcSettings s = settings();
        const TAbcItems items = LoadAbcItemsAndUniverse(db, session.inputs, s);
        m_result = DistributeAbc(items.items, s, items.universe);
        m_status->setText(m_result.status);
    }
    // The flag serves a single build; left set, the next click on the report button would show the
    // old result again.
    m_fromResult = false;
    const int tab = m_tabs->currentIndex();
    // Tabs 0 to 2 pick a group; tab 3, and an index of -1, show the whole list.
    const QList<TAbcRow> &rows = tab >= 0 && tab < 3 ? m_result.groups[tab] : m_result.all;
    QList<QVariantList> out;
    for (const TAbcRow &r : rows)
        out.append({r.recno, r.code, r.name, r.sum, r.markup, r.share});
    return out;
}

QString TFrmRptAbc::layoutKey() const
{
    // The goods and organisations windows differ in class, so each gets its own key.
    return WindowClassName(this);
}

QString TFrmRptAbc::printKey() const
{
    return QStringLiteral("print:") + WindowClassName(this);
}

QStringList TFrmRptAbc::printHeader() const
{
    static const char *const letters[] = {"A", "B", "C", ""};
    // Tab 1 prints "B анализ", while tab 3 has an empty letter and prints just " анализ". The
    // clamp keeps an index of -1 inside the array.
    const int tab = std::clamp(m_tabs->currentIndex(), 0, 3);
    return {TFilteredReportWindow::printHeader().value(0), QString::fromLatin1(letters[tab]) + QStringLiteral(" анализ")};
}

TFrmRptAbc *ShowAbcReport(int kind)
{
    TForm512 *main = MainForm();
    if (!main)
        return nullptr;
    // Any kind other than 1 opens the goods window.
    const QString className = QString::fromLatin1(kAbcClasses[kind == 1 ? 1 : 0]);
    bool wasOpen = false;
    // Has to be found out before ShowChildForm, after which the window is there whether it was
    // just created or not.
    for (QMdiSubWindow *w : main->mdiArea()->subWindowList())
        wasOpen = wasOpen || WindowClassName(w) == className;
    auto *w = qobject_cast<TFrmRptAbc *>(main->ShowChildForm(className));
    if (!w)
        return nullptr;
    // A new window builds when it is first shown.
    if (wasOpen)
        w->QRefresh();
    return w;
}

void RegisterAbcAnalysisWindow()
{
    // The creation functions take no arguments, which is why each kind has its own subclass fixing
    // it in the constructor.
    RegisterChildClass(TFrmRptAbcTovar::staticMetaObject, [] { return new TFrmRptAbcTovar; });
    RegisterChildClass(TFrmRptAbcUser::staticMetaObject, [] { return new TFrmRptAbcUser; });
    RegisterMenuOperation(QStringLiteral("ShowAbcReport"), [](const TMenuCall &call) {
        // A missing or non-numeric argument becomes 0 and so opens the goods window.
        ShowAbcReport(call.args.value(0).toInt());
        return QVariant();
    });
}

} // namespace tvrx
