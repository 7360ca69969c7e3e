#include "tvrx_cs/shell/NumberingSettings.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProcedureRows.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/MarelChild.h"
#include "tvrx_cs/shell/model/AccountingCode.h"
#include "tvrx_cs/shell/model/NumberingFlags.h"

#include "platform/db/Procedure.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvrx {

using mrl::data::FieldType;

namespace {

const QString kOrderSection = QStringLiteral("Uchet");
const QString kOrderKey = QStringLiteral("Order");

// The kind letters handed to the counter procedure, in the kind list's order.
const QString kKindLetters[4] = {QStringLiteral("Р"), QStringLiteral("С"), QStringLiteral("П"), QStringLiteral("Б")};

QString flagText(bool on, const char *yes, const char *no)
{
    return QString::fromUtf8(on ? yes : no);
}

} // namespace

// ---- the list ------------------------------------------------------------------

TFormAllUchet::TFormAllUchet(int mode, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_list(std::make_unique<mrl::data::DataSet>())
{
    setObjectName(QStringLiteral("FormAllUchet"));
    setWindowTitle(mode == 1 ? QStringLiteral("Установки нумерации складских документов")
                             : QStringLiteral("Установки расчета учетных цен"));
    resize(640, 420);
    mrl::data::DataSet &list = *m_list;
    list.setObjectName(QStringLiteral("sp_uchet"));
    const auto shown = [mode](int inMode) { return inMode < 0 || inMode == mode; };
    list.addField(QStringLiteral("ID_SCLAD"), FieldType::Integer).setVisible(false);
    mrl::data::Field &name = list.addField(QStringLiteral("NAME_SCLAD"), FieldType::String, 60);
    name.setDisplayLabel(QStringLiteral("Название склада"));
    name.setDisplayWidth(20);
    list.addField(QStringLiteral("N_4"), FieldType::Float).setDisplayLabel(QStringLiteral("Учетная группа"));
    const struct {
        const char *name, *label;
        int size, mode;
    } calculated[] = {
        {"METHOD", "Метод", 14, 0}, {"PERIOD", "Период", 7, 0}, {"UCH_NAL", "Налоги", 1, 0},
        {"NEUCH", "Нумер.неучит", 4, 1}, {"RAZD_ORG", "По орг.", 1, 1}, {"BY_COUNT", "Счетчик", 1, 1},
    };
    for (const auto &c : calculated) {
        mrl::data::Field &f = list.addCalculatedField(QString::fromLatin1(c.name), FieldType::String, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setVisible(shown(c.mode));
    }
    list.addField(QStringLiteral("N_2"), FieldType::Float).setVisible(false);
    list.addField(QStringLiteral("N_5"), FieldType::Float).setVisible(false);
    list.addField(QStringLiteral("N_5_ALL"), FieldType::Integer).setVisible(false);
    list.setProvider(std::make_shared<TProcedureRows>(
        QStringLiteral("I_GET_UCHET"),
        QList<mrl::data::ColumnInfo>{{QStringLiteral("ID_SCLAD"), FieldType::Integer},
                                     {QStringLiteral("NAME_SCLAD"), FieldType::String, 60},
                                     {QStringLiteral("N_4"), FieldType::Float},
                                     {QStringLiteral("N_2"), FieldType::Float},
                                     {QStringLiteral("N_5"), FieldType::Float},
                                     {QStringLiteral("N_5_ALL"), FieldType::Integer}}));
    list.hooks.onCalcFields = [](mrl::data::DataSet &ds) {
        const TAccountingCode code = DecodeAccountingCode(ds.fieldByName(QStringLiteral("N_2")).value());
        const int n5 = ds.fieldByName(QStringLiteral("N_5")).value().toInt();
        ds.fieldByName(QStringLiteral("METHOD")).setValue(code.method);
        ds.fieldByName(QStringLiteral("PERIOD")).setValue(code.period);
        ds.fieldByName(QStringLiteral("UCH_NAL")).setValue(flagText(code.taxes, "+", "-"));
        ds.fieldByName(QStringLiteral("NEUCH")).setValue(NonAccountedLetters(n5));
        ds.fieldByName(QStringLiteral("RAZD_ORG")).setValue(flagText(SeparateByOrganisation(n5), "+", "-"));
        ds.fieldByName(QStringLiteral("BY_COUNT")).setValue(flagText(NumbersByCounter(n5), "!", " "));
    };

    Grid = new mrl::ui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setDataSet(m_list.get());
    Grid->setMultiSelect(mode == 1);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Order = new QComboBox(this);
    Order->setObjectName(QStringLiteral("ComboBox1"));
    Order->addItems({QStringLiteral("по складам"), QStringLiteral("по группам")});
    BtnRecalc = new QPushButton(QStringLiteral("Расчет"), this);
    BtnChange = new QPushButton(QStringLiteral("Изменить"), this);
    BtnExit = new QPushButton(QStringLiteral("Выход"), this);
    BtnRecalc->setVisible(mode == 0);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Order);
    buttons->addStretch();
    auto *help = new QPushButton(QStringLiteral("Помощь"), this);
    InstallHelp(this, help, mode == 1 ? 5078 : 4070);
    for (QPushButton *b : {BtnRecalc, BtnChange, BtnExit, help})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);

    const int stored = TSaveConfig::Create(DestWorkstation, kOrderSection).ReadInteger(kOrderKey, 0);
    m_order = stored == 1 ? 1 : 0;
    Order->setCurrentIndex(m_order);
    connect(Order, &QComboBox::currentIndexChanged, this, [this](int order) {
        if (order != m_order)
            Reload(currentWarehouse(), order);
    });
    connect(BtnRecalc, &QPushButton::clicked, this, [this] { BtnRecalcClick(true); });
    const auto change = [this] {
        if (m_mode == 0)
            BtnRecalcClick(false);
        else if (ChangeNumbering())
            accept();
    };
    connect(BtnChange, &QPushButton::clicked, this, change);
    connect(Grid, &QAbstractItemView::doubleClicked, this, change);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    Reload(Config().GetWarehouseId(0), m_order);
}

TFormAllUchet::~TFormAllUchet() = default;

int TFormAllUchet::currentWarehouse() const
{
    const mrl::data::Field &id = m_list->fieldByName(QStringLiteral("ID_SCLAD"));
    return m_list->isActive() && !m_list->isEmpty() && !id.isNull() ? id.asInteger() : -1;
}

void TFormAllUchet::Reload(int warehouseId, int order)
{
    mrl::ui::WaitCursor busy;
    const mrl::data::DisabledControls off(*m_list);
    m_list->close();
    if (order >= 0)
        m_order = order;
    static_cast<TProcedureRows *>(m_list->provider())->params = {{"order", m_order}};
    m_list->open();
    if (warehouseId < 0 || !m_list->locate(QStringLiteral("ID_SCLAD"), warehouseId))
        m_list->first();
}

void TFormAllUchet::MarkRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows)
        selection.select(Grid->model()->index(row, 0), Grid->model()->index(row, Grid->model()->columnCount() - 1));
    Grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFormAllUchet::BtnRecalcClick(bool immediately)
{
    if (m_list->isEmpty())
        return;
    const TAccountingCode code = DecodeAccountingCode(m_list->fieldByName(QStringLiteral("N_2")).value());
    const QVariant group = m_list->fieldByName(QStringLiteral("N_4")).value();
    // The recalculation of the period closing takes the current row's settings.
    const QVariantList args{immediately,
                            QString(code.code.at(3)).toInt(),
                            QString(code.code.at(2)).toInt(),
                            code.taxes,
                            group.isNull() ? -1 : group.toInt(),
                            currentWarehouse(),
                            code.sliding};
    if (RunMenuOperation(QStringLiteral("ShowAccountingPriceRecalc"), {nullptr, nullptr, args}).toBool())
        Reload(currentWarehouse(), m_order);
}

bool TFormAllUchet::ChangeNumbering()
{
    if (m_list->isEmpty())
        return false;
    const int current = m_list->fieldByName(QStringLiteral("N_5")).value().toInt();
    const QList<int> marked = Grid->selectedRowNumbers();
    if (marked.isEmpty() && !(current & NumberingCommon))
        return false;
    const int warehouse = currentWarehouse();
    int value = 0;
    if (!EditNumberingFlags(current, warehouse, value))
        return false;
    QVariantList listed, chosen;
    const int idSlot = m_list->fieldByName(QStringLiteral("ID_SCLAD")).slot();
    for (int row = 0; row < m_list->rowCount(); ++row) {
        listed << m_list->rowValue(row, idSlot).toInt();
        if (marked.contains(row))
            chosen << m_list->rowValue(row, idSlot).toInt();
    }
    {
        mrl::ui::WaitCursor busy;
        const mrl::data::DisabledControls off(*m_list);
        // All rows or none, from the flags as stored: a half-written
        // numbering would give two warehouses one series.
        mrl::db::callProcedure(GetFreeDatabase(), QStringLiteral("I_SET_NUMBERING"),
                               {{"sclads", listed}, {"marked", chosen}, {"n5", value}});
    }
    if (value & NumberingCommon)
        return true;
    Reload(warehouse, m_order);
    return false;
}

void TFormAllUchet::done(int result)
{
    if (IsAutoSaveOn())
        TSaveConfig::Create(DestWorkstation, kOrderSection).WriteInteger(kOrderKey, m_order);
    QDialog::done(result);
}

// ---- the numbering dialog --------------------------------------------------------

TFormSetNum::TFormSetNum(int flags, int warehouseId, QWidget *parent) : QDialog(parent), m_warehouse(warehouseId)
{
    setObjectName(QStringLiteral("FormSetNum"));
    setWindowTitle(QStringLiteral("Нумерация документов"));
    auto *group = new QGroupBox(QStringLiteral("Отдельная нумерация неучитываемых"), this);
    Incoming = new QCheckBox(QStringLiteral("Приходных накл."), group);
    Outgoing = new QCheckBox(QStringLiteral("Расходных накл."), group);
    Bills = new QCheckBox(QStringLiteral("Счетов"), group);
    Assembly = new QCheckBox(QStringLiteral("Накладных сборки"), group);
    auto *groupLayout = new QVBoxLayout(group);
    for (QCheckBox *b : {Incoming, Outgoing, Bills, Assembly})
        groupLayout->addWidget(b);
    ByOrganisation = new QCheckBox(QStringLiteral("Раздельная нумерация по организациям"), this);
    Common = new QCheckBox(QStringLiteral("Общая нумерация по всем складам"), this);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отказ"), this);
    BtnCounter = new QPushButton(QStringLiteral("Счетчик"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnOk, cancel, BtnCounter})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ByOrganisation);
    layout->addWidget(Common);
    layout->addLayout(buttons);

    const TNumberingFlags f = DecodeNumberingFlags(flags);
    Incoming->setChecked(f.incoming);
    Outgoing->setChecked(f.outgoing);
    Bills->setChecked(f.bills);
    Assembly->setChecked(f.assembly);
    ByOrganisation->setChecked(f.byOrganisation);
    Common->setChecked(f.common);
    // Counters go with the flags as stored: a changed box closes that way.
    for (QCheckBox *b : {Incoming, Outgoing, Bills, Assembly, ByOrganisation, Common})
        connect(b, &QCheckBox::clicked, this, [this] { BtnCounter->setEnabled(false); });
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCounter, &QPushButton::clicked, this, &TFormSetNum::BtnCounterClick);
}

int TFormSetNum::Flags() const
{
    TNumberingFlags f;
    f.incoming = Incoming->isChecked();
    f.outgoing = Outgoing->isChecked();
    f.bills = Bills->isChecked();
    f.assembly = Assembly->isChecked();
    f.byOrganisation = ByOrganisation->isChecked();
    f.common = Common->isChecked();
    return EncodeNumberingFlags(f);
}

void TFormSetNum::BtnCounterClick()
{
    const bool separate[4] = {Outgoing->isChecked(), Bills->isChecked(), Incoming->isChecked(), Assembly->isChecked()};
    TFormNumCounter counter(Common->isChecked() ? 0 : m_warehouse, ByOrganisation->isChecked(), separate, this);
    ExecModal(counter);
    reject();
}

// ---- the counter dialog ----------------------------------------------------------

TFormNumCounter::TFormNumCounter(int warehouseId, bool byOrganisation, const bool separate[4], QWidget *parent)
    : QDialog(parent), m_warehouse(warehouseId)
{
    InstallHelpKey(this, 2090);
    std::copy(separate, separate + 4, m_separate);
    setObjectName(QStringLiteral("FormNumCounter"));
    setWindowTitle(QStringLiteral("Установка счетчика нумерации"));
    Kind = new QComboBox(this);
    Kind->addItems({QStringLiteral("Расходная накладная"), QStringLiteral("Счет"), QStringLiteral("Приходная накладная"),
                    QStringLiteral("Накладная сборки")});
    Kind->setCurrentIndex(-1);
    Series = new QComboBox(this);
    Series->addItems({QStringLiteral("Учитываемый"), QStringLiteral("Неучитываемый")});
    Series->setCurrentIndex(-1);
    Series->setEnabled(false);
    MyOrg = new QComboBox(this);
    MyOrg->setEditable(true);
    MyOrg->setEnabled(byOrganisation);
    MyOrg->lineEdit()->setMaxLength(50);
    Number = new QSpinBox(this);
    Number->setRange(0, 2147483647);
    BtnSet = new QPushButton(QStringLiteral("Установ"), this);
    BtnSet->setToolTip(QStringLiteral("Установить нумерацию по счетчику с заданного номера"));
    BtnCancelCounter = new QPushButton(QStringLiteral("Снять"), this);
    BtnCancelCounter->setToolTip(QStringLiteral("Отменить нумерацию по счетчику"));
    BtnCurrent = new QPushButton(QStringLiteral("Тек.знач."), this);
    BtnCurrent->setToolTip(QStringLiteral("Показать текущее значение счетчика"));
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Тип документа"), Kind);
    form->addRow(QStringLiteral(" Документ "), Series);
    form->addRow(QStringLiteral(" Моя организация "), MyOrg);
    form->addRow(QStringLiteral("Вести нумерацию с номера"), Number);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnSet, BtnCancelCounter, BtnCurrent, exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Установка счетчика отменяет нумерацию по максимальному номеру"), this));

    connect(Kind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        Series->setEnabled(kind >= 0 && m_separate[kind]);
        Series->setCurrentIndex(-1);
    });
    connect(BtnSet, &QPushButton::clicked, this, [this] { Run(1); });
    connect(BtnCancelCounter, &QPushButton::clicked, this, [this] { Run(2); });
    connect(BtnCurrent, &QPushButton::clicked, this, [this] { Run(0); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    if (byOrganisation)
        FillOrganisations();
}

void TFormNumCounter::FillOrganisations()
{
    if (m_orgsFilled)
        return;
    m_orgsFilled = true;
    mrl::db::Query q(GetFreeDatabase(), QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = :mine ORDER BY NAME_USER"));
    q.bind(QStringLiteral("mine"), QStringLiteral("Я"));
    q.exec();
    while (q.next())
        MyOrg->addItem(q.value(0).toString());
}

void TFormNumCounter::Run(int mode)
{
    const int kind = Kind->currentIndex();
    if (kind < 0 || (Series->isEnabled() && Series->currentIndex() < 0))
        return;
    if (mode == 1 && Number->value() <= 0)
        return;
    const QString series = !Series->isEnabled() ? QStringLiteral(" ")
        : Series->currentIndex() == 0           ? QStringLiteral("U")
                                                : QStringLiteral("N");
    mrl::ui::WaitCursor busy;
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        GetFreeDatabase(), QStringLiteral("I_SET_LAST_NUMBER"),
        {{"type_doc", kKindLetters[kind]}, {"neuch", series}, {"my_org", MyOrg->isEnabled() ? MyOrg->currentText() : QString()},
         {"number", Number->value()}, {"id_sclad", m_warehouse}, {"mode", mode}});
    if (mode == 0)
        Number->setValue(r.resultSet().rowCount() ? r.resultSet().rows.front().value(0).toInt() : 0);
}

// ---- the calls -------------------------------------------------------------------

bool EditNumberingFlags(int flags, int warehouseId, int &newFlags)
{
    TFormSetNum dialog(flags, warehouseId);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    newFlags = dialog.Flags();
    return true;
}

void ShowAllUchet(int mode)
{
    std::unique_ptr<TFormAllUchet> form;
    {
        mrl::ui::WaitCursor busy;
        form = std::make_unique<TFormAllUchet>(mode);
    }
    // Opened on a warehouse numbered in common: straight to the dialog.
    if (mode == 1 && !form->List().isEmpty()
        && (form->List().fieldByName(QStringLiteral("N_5")).value().toInt() & NumberingCommon)) {
        if (form->ChangeNumbering() || (form->List().fieldByName(QStringLiteral("N_5")).value().toInt() & NumberingCommon))
            return;
    }
    ExecModal(*form);
}

} // namespace tvrx
