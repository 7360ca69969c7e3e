/*
 * Lets the user view and edit discount scales, each a list of purchase volumes with rates, for the
 * general system, a contract or one customer. Control runs downwards: choosing a system sets
 * m_saler and fills the pair, article and lot lists, focus in one of those lists sets m_target,
 * and its current row decides which scale reloadScale fetches. Edits go to m_store and the
 * affected lists are then read again, so the screen follows the stored rows. Pairs and articles
 * that have no scale row yet live in m_localPairs and m_localArticles. The same window prints the
 * lists and exchanges scales with DBF files.
 */
#include "tvrx_cs/counterparties/SkidkiS.h"

#include "tvrx_cs/counterparties/GoodsGroupChooser.h"

#include "tvrx_cs/catalogue/GetPost.h"
#include "tvrx_cs/counterparties/model/DiscountExchange.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/MemoryProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QVBoxLayout>

namespace tvrx {

using mrl::data::ColumnInfo;
using mrl::data::FieldType;

namespace {

const QString kAllSuppliers = QStringLiteral("<ВСЕ ПОСТАВЩИКИ>");
const QString kAllGroups = QStringLiteral("<ВСЕ ГРУППЫ>");

// Replaces the whole content of a list with in-memory rows. The set has to be closed before it
// takes another provider, and the labels are applied after open(), to the fields of the new
// columns. A current outside the rows is ignored, so callers may pass 0 for an empty list.
void skidkiFillList(mrl::data::DataSet &ds, const QList<ColumnInfo> &columns, const QStringList &labels,
                    const QList<QVariantList> &rows, int current)
{
    ds.close();
    auto table = std::make_shared<mrl::data::MemoryProvider>(columns);
    for (const QVariantList &r : rows)
        table->addRow(r);
    ds.setProvider(table);
    ds.open();
    for (int i = 0; i < labels.size() && i < ds.fieldCount(); ++i)
        ds.field(i).setDisplayLabel(labels[i]);
    if (current >= 0 && current < ds.rowCount())
        ds.setCurrentRow(current);
}

// Accepts a comma or a point as the decimal sign, whatever the system locale: "12,5" gives 12.5. A
// comma is therefore never a thousands separator, and "1,000" reads as 1. Empty text and inner
// spaces do not parse and throw, which stops the caller before it has saved anything.
double skidkiThreshold(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Объем закупки \"%1\" не является числом").arg(text.trimmed()));
    return v;
}

// The button ids equal the positions in texts, and the click handlers turn these ids into stored
// bits, so reordering the texts changes what gets saved. At least one text is needed, because
// button 0 is checked without a test. The group is a child of the box and goes with it.
QGroupBox *skidkiRadioBox(const QString &title, const QStringList &texts, QButtonGroup *&group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *lay = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts[i], box);
        group->addButton(b, i);
        lay->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

// Wraps the work of event handlers, since an exception must not travel through Qt's event loop.
// Abort ends the step silently and Error is shown; other exceptions pass on. The rest of a failed
// step is skipped, including a reload at its end, so after a failed save the screen keeps the rows
// read before.
template <typename F>
void TFormSkidki::guarded(F &&step)
{
    try {
        step();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// The order matters: the widgets must exist before settings are put into them, the sort mode must
// be set before the first fillPairs reads it, and the system must be chosen before a pending pair
// can be added to it. Setting a combo box from code does not emit activated(), so the handlers are
// called here directly.
TFormSkidki::TFormSkidki(mrl::db::Database db, const TDiscountPair &pending, const QString &saler, bool readOnly,
                         QWidget *parent)
    : TMarelSaveDialog(parent), m_store(std::move(db)), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("FormSkidki"));
    setWindowTitle(QStringLiteral("Скидки"));
    buildWidgets();

    // A size of 0 means that nothing was stored and the built-in layout stays. Stored sizes are
    // applied as minimums, so the user can enlarge the parts but not shrink them below the saved
    // value.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("Skidki"));
    const int hGroup = cfg.ReadInteger(QStringLiteral("HGroup"), 0);
    const int wSum = cfg.ReadInteger(QStringLiteral("WSum"), 0);
    const int hPart = cfg.ReadInteger(QStringLiteral("HPart"), 0);
    if (hGroup > 0)
        m_pairsBox->setMinimumHeight(hGroup);
    if (wSum > 0)
        m_scaleBox->setMinimumWidth(wSum);
    if (hPart > 0)
        m_lotsBox->setMinimumHeight(hPart);
    // Limited to the two entries of the box: a stored 7 selects index 1, a stored -1 selects index
    // 0.
    m_sort->setCurrentIndex(std::clamp(cfg.ReadInteger(QStringLiteral("Sort"), 0), 0, 1));
    // Only the sign counts later: ConfirmSave distinguishes zero, positive and negative.
    m_confirm = qint8(cfg.ReadInteger(QStringLiteral("ConfirmInp"), 0));

    // The conditions are shown before their handlers are attached.
    QString contracts;
    const int days = ReadDiscountConditions(m_store.db(), contracts);
    m_days->setChecked(days != kNoDayLimit);
    m_daysEdit->setText(days != kNoDayLimit ? QString::number(days) : QString());
    m_contracts->setText(contracts);
    // editingFinished also comes when the field merely loses focus. Its handler saves only while
    // the field is marked modified, so the values just loaded must not count as typed.
    m_daysEdit->setModified(false);
    m_contracts->setModified(false);
    connect(m_days, &QCheckBox::clicked, this, [this] { guarded([&] { SaveConditions(); }); });

    // RadioGroupSysOnChange empties and refills the customer box, so it has to come before the
    // customer is looked up there. A customer the store does not list is added to the box,
    // otherwise there would be nothing to select.
    if (!saler.isEmpty()) {
        m_sysKind->setCurrentIndex(int(TDiscountSystemKind::Individual));
        RadioGroupSysOnChange(int(TDiscountSystemKind::Individual));
        if (m_salerBox->findText(saler) < 0)
            m_salerBox->addItem(saler);
        m_salerBox->setCurrentIndex(m_salerBox->findText(saler));
        ComboBoxSalerChange(saler);
    } else {
        RadioGroupSysOnChange(int(TDiscountSystemKind::General));
    }
    // ShowOrgDiscounts passes only empty strings, which asks for no pair. NewPair writes nothing
    // to the store, so it runs in a read-only window as well. If the pair already exists, its
    // question appears before this window does.
    if (!pending.isGeneral() || !pending.groups[1].isEmpty())
        NewPair(pending);
    if (m_readOnly)
        setReadOnlyControls();
    Loaded();
}

TFormSkidki::~TFormSkidki() = default;

// Creates the widgets first and connects them at the end, so that filling the boxes here calls no
// handler. The three lists and the scale are bound to data sets that stay closed until the first
// system is shown.
void TFormSkidki::buildWidgets()
{
    auto *root = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Текущая система скидок"), this));
    m_sysKind = new QComboBox(this);
    m_sysKind->setObjectName(QStringLiteral("RadioGroupSys"));
    m_sysKind->addItems({QStringLiteral("Общая"), QStringLiteral("Контракт"), QStringLiteral("Индивид.")});
    top->addWidget(m_sysKind);
    m_salerBox = new QComboBox(this);
    m_salerBox->setObjectName(QStringLiteral("ComboBoxSaler"));
    m_salerBox->setMinimumWidth(140);
    top->addWidget(m_salerBox);
    m_salInfo = new QLabel(this);
    m_salInfo->setObjectName(QStringLiteral("LabelSalInfo"));
    top->addWidget(m_salInfo, 1);
    root->addLayout(top);

    auto *settings = new QHBoxLayout;
    m_buyerBox = skidkiRadioBox(QStringLiteral(" Для данного покупателя "),
                                {QStringLiteral("Индивид. система скидок является приоритетной"),
                                 QStringLiteral("Выбирать макс. скидку (мин.наценку) с учетом общей"),
                                 QStringLiteral("Выбирать мин. скидку (макс.наценку) с учетом общей")},
                                m_buyerLevel, this);
    // Relies on skidkiRadioBox giving its box a QVBoxLayout; with another layout there this cast
    // would be wrong.
    auto *buyerLay = static_cast<QVBoxLayout *>(m_buyerBox->layout());
    m_addByContract = new QCheckBox(QStringLiteral("Добавлять скидку по контракту"), m_buyerBox);
    buyerLay->addWidget(m_addByContract);
    settings->addWidget(m_buyerBox);
    m_conditions = new QGroupBox(QStringLiteral(" Условия предоставления скидки "), this);
    auto *condLay = new QGridLayout(m_conditions);
    m_days = new QCheckBox(QStringLiteral("Число дней с последней оплаты, не более"), m_conditions);
    m_daysEdit = new QLineEdit(m_conditions);
    // Up to four digits, so 0 to 9999; an empty field is accepted too.
    m_daysEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_daysEdit));
    m_daysEdit->setMaximumWidth(60);
    m_contracts = new QLineEdit(m_conditions);
    condLay->addWidget(m_days, 0, 0);
    condLay->addWidget(m_daysEdit, 0, 1);
    condLay->addWidget(new QLabel(QStringLiteral("Только по контрактам"), m_conditions), 1, 0);
    condLay->addWidget(m_contracts, 1, 1);
    settings->addWidget(m_conditions, 1);
    root->addLayout(settings);

    auto *split = new QSplitter(Qt::Vertical, this);
    m_pairsBox = new QGroupBox(QStringLiteral(" Поставщики и (под)группы "), split);
    auto *pairsLay = new QVBoxLayout(m_pairsBox);
    m_pairsGrid = new mrl::ui::DataGrid(m_pairsBox);
    m_pairsGrid->setObjectName(QStringLiteral("DBGridGr"));
    m_pairsGrid->setReadOnly(true);
    m_pairsGrid->setDataSet(&m_pairsData);
    pairsLay->addWidget(m_pairsGrid);

    m_lower = new QWidget(split);
    auto *lowerLay = new QHBoxLayout(m_lower);
    lowerLay->setContentsMargins(0, 0, 0, 0);
    m_scaleBox = new QGroupBox(QStringLiteral(" Объемы и скидки "), m_lower);
    auto *scaleLay = new QVBoxLayout(m_scaleBox);
    auto *vkRow = new QHBoxLayout;
    vkRow->addWidget(new QLabel(QStringLiteral(" Объем ="), m_scaleBox));
    m_volumeKind = new QComboBox(m_scaleBox);
    m_volumeKind->setObjectName(QStringLiteral("ComboBoxVK"));
    // The index in the box is the volume kind itself. It is passed on as such and compared with
    // volumeKind() of a row, so the entries must stay in the order of the kinds.
    for (int k = 0; k < kVolumeKindCount; ++k)
        m_volumeKind->addItem(VolumeKindText(k));
    vkRow->addWidget(m_volumeKind, 1);
    scaleLay->addLayout(vkRow);
    m_scaleGrid = new mrl::ui::DataGrid(m_scaleBox);
    m_scaleGrid->setObjectName(QStringLiteral("DBGridSk"));
    m_scaleGrid->setReadOnly(true);
    m_scaleGrid->setDataSet(&m_scaleData);
    m_scaleGrid->setToolTip(QStringLiteral("Ins - новая строка, Enter - изменить, Del - удалить"));
    scaleLay->addWidget(m_scaleGrid, 1);
    m_maxPostPanel = new QWidget(m_scaleBox);
    auto *maxLay = new QHBoxLayout(m_maxPostPanel);
    maxLay->setContentsMargins(0, 0, 0, 0);
    m_maxPost = new QCheckBox(QStringLiteral("Предельная скидка поставщика"), m_maxPostPanel);
    maxLay->addWidget(m_maxPost);
    scaleLay->addWidget(m_maxPostPanel);
    auto *uchBox = new QGroupBox(QStringLiteral(" Учитывать сумму в "), m_scaleBox);
    auto *uchLay = new QVBoxLayout(uchBox);
    m_uchGroup = new QCheckBox(QStringLiteral("общей по (под)группе"), uchBox);
    m_uchPost = new QCheckBox(QStringLiteral("общей по поставщику"), uchBox);
    m_uchAll = new QCheckBox(QStringLiteral("общей по всем товарам"), uchBox);
    uchLay->addWidget(m_uchGroup);
    uchLay->addWidget(m_uchPost);
    uchLay->addWidget(m_uchAll);
    scaleLay->addWidget(uchBox);
    lowerLay->addWidget(m_scaleBox);

    auto *right = new QVBoxLayout;
    auto *artBox = new QGroupBox(QStringLiteral(" Товары "), m_lower);
    auto *artLay = new QVBoxLayout(artBox);
    m_articlesGrid = new mrl::ui::DataGrid(artBox);
    m_articlesGrid->setObjectName(QStringLiteral("DBGridArt"));
    m_articlesGrid->setReadOnly(true);
    m_articlesGrid->setDataSet(&m_articlesData);
    artLay->addWidget(m_articlesGrid);
    right->addWidget(artBox, 1);
    m_choiceBox = skidkiRadioBox(QStringLiteral(" Для данного товара "),
                                 {QStringLiteral("Текущая система скидок является приоритетной"),
                                  QStringLiteral("Использовать максимальную скидку (миним.наценку)"),
                                  QStringLiteral("Использовать минимальную скидку (макс.наценку)")},
                                 m_choice, m_lower);
    right->addWidget(m_choiceBox);
    m_lotsBox = new QGroupBox(QStringLiteral(" Партии, на которые не распространяются скидки "), m_lower);
    auto *lotsLay = new QVBoxLayout(m_lotsBox);
    m_lotsGrid = new mrl::ui::DataGrid(m_lotsBox);
    m_lotsGrid->setObjectName(QStringLiteral("DBGridPart"));
    m_lotsGrid->setReadOnly(true);
    m_lotsGrid->setDataSet(&m_lotsData);
    lotsLay->addWidget(m_lotsGrid);
    right->addWidget(m_lotsBox, 1);
    lowerLay->addLayout(right, 1);
    root->addWidget(split, 1);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    m_scaleBox->setMinimumWidth(330);
    m_pairsGrid->setMinimumHeight(170);

    auto *bottom = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("Печать"), this);
    auto *printMenu = new QMenu(m_print);
    connect(printMenu->addAction(QStringLiteral("Печать реестра")), &QAction::triggered, this, [this] { printClicked(0); });
    connect(printMenu->addAction(QStringLiteral("Печать скидок")), &QAction::triggered, this, [this] { printClicked(1); });
    m_print->setMenu(printMenu);
    // No caption is given here: UpdateNewButtonCaption sets it from the edit target and the sort
    // mode, and runs whenever either changes.
    m_newPost = new QPushButton(this);
    m_newPost->setObjectName(QStringLiteral("ButtonNewPost"));
    m_delPost = new QPushButton(QStringLiteral("Нов.покуп."), this);
    m_delPost->setObjectName(QStringLiteral("ButtonDelPost"));
    m_sort = new QComboBox(this);
    m_sort->addItems({QStringLiteral("по поставщикам"), QStringLiteral("по группам")});
    m_export = new QPushButton(QStringLiteral("Экспорт"), this);
    m_export->setObjectName(QStringLiteral("ButtonExp"));
    auto *exportMenu = new QMenu(m_export);
    connect(exportMenu->addAction(QStringLiteral("Экспорт в DBF текущей системы")), &QAction::triggered, this,
            [this] { askExport(false); });
    connect(exportMenu->addAction(QStringLiteral("Импорт из DBF")), &QAction::triggered, this, [this] { askImport(); });
    connect(exportMenu->addAction(QStringLiteral("Экспорт в DBF всех систем")), &QAction::triggered, this,
            [this] { askExport(true); });
    m_export->setMenu(exportMenu);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    for (QWidget *w : {static_cast<QWidget *>(m_print), static_cast<QWidget *>(m_newPost),
                       static_cast<QWidget *>(m_delPost), static_cast<QWidget *>(m_sort),
                       static_cast<QWidget *>(m_export)})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(exit);
    root->addLayout(bottom);
    resize(1000, 780);

    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // activated() comes only from the user's choice, unlike currentIndexChanged(), so the
    // setCurrentIndex calls elsewhere do not run these handlers a second time.
    connect(m_sysKind, &QComboBox::activated, this, [this](int kind) { guarded([&] { RadioGroupSysOnChange(kind); }); });
    connect(m_salerBox, &QComboBox::activated, this,
            [this](int i) { guarded([&] { ComboBoxSalerChange(m_salerBox->itemText(i)); }); });
    connect(m_sort, &QComboBox::activated, this, [this] { guarded([&] { ComboBoxSortChange(); }); });
    connect(m_newPost, &QPushButton::clicked, this, [this] { guarded([&] { newPostClicked(); }); });
    connect(m_delPost, &QPushButton::clicked, this, [this] { guarded([&] { newSystemClicked(); }); });
    // Only the list being edited drives the scale, hence the target test in each of these three
    // handlers. m_filling holds them back while a list is being rebuilt, when its rows and the
    // array behind it need not match; whoever rebuilds a list reloads the scale afterwards.
    connect(&m_pairsData, &mrl::data::DataSet::currentRowChanged, this, [this] {
        if (!m_filling && m_target == TDiscountTarget::Pairs)
            guarded([&] { reloadScale(); });
    });
    connect(&m_articlesData, &mrl::data::DataSet::currentRowChanged, this, [this] {
        if (!m_filling && m_target == TDiscountTarget::Articles)
            guarded([&] { reloadScale(); });
    });
    connect(&m_lotsData, &mrl::data::DataSet::currentRowChanged, this, [this] {
        if (!m_filling && m_target == TDiscountTarget::Lots)
            guarded([&] { reloadScale(); });
    });
    // Only a user's click writes; showing a row's state does not.
    auto setting = [this](QAbstractButton *b, TDiscountSetting s) {
        connect(b, &QAbstractButton::clicked, this, [this, b, s] { guarded([&] { ApplySetting(s, b->isChecked()); }); });
    };
    setting(m_uchAll, TDiscountSetting::UchAll);
    setting(m_uchPost, TDiscountSetting::UchPost);
    setting(m_uchGroup, TDiscountSetting::UchGroup);
    setting(m_addByContract, TDiscountSetting::AddByContract);
    // The mode is stored as twice the button number: ids 0, 1 and 2 become 0, 2 and 4. newScaleRow
    // uses the same coding, so the two must change together.
    connect(m_choice, &QButtonGroup::idClicked, this,
            [this](int id) { guarded([&] { ApplySetting(TDiscountSetting::ChoiceMode, id * 2); }); });
    connect(m_buyerLevel, &QButtonGroup::idClicked, this,
            [this](int id) { guarded([&] { ApplySetting(TDiscountSetting::BuyerLevel, BuyerLevelBits(id)); }); });
    connect(m_volumeKind, &QComboBox::activated, this,
            [this](int k) { guarded([&] { ApplySetting(TDiscountSetting::VolumeKind, k); }); });
    // The click has already flipped the box, so a refused or impossible change must call
    // showScaleState to put it back. The limit is written to the current row alone: a copy gets
    // the bit set or cleared, and the untouched m_scale entry goes along as the old row.
    connect(m_maxPost, &QCheckBox::clicked, this, [this](bool on) {
        guarded([&] {
            const int row = m_scaleData.currentRow();
            if (row < 0 || row >= m_scale.size() || !ConfirmSave()) {
                showScaleState();
                return;
            }
            TDiscountRow changed = m_scale[row];
            changed.rubVal = WithRubValBits(changed.rubVal, kSupplierLimitBit, on ? kSupplierLimitBit : 0);
            m_store.saveSkidRow(changed, &m_scale[row]);
            reloadScale();
        });
    });
    // editingFinished fires on Enter and again on loss of focus; the modified mark keeps the
    // second one from saving the same text twice. The mark is dropped even if saving failed, so
    // one error is not repeated at each change of focus.
    connect(m_daysEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_daysEdit->isModified())
            guarded([&] { SaveConditions(); });
        m_daysEdit->setModified(false);
    });
    // setText moves the cursor to the end and drops the modified mark, so both are restored;
    // without the mark the editingFinished handler would not save. setText does not emit
    // textEdited, so the handler does not call itself.
    connect(m_contracts, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int at = m_contracts->cursorPosition();
        m_contracts->setText(t.toUpper());
        m_contracts->setCursorPosition(at);
        m_contracts->setModified(true);
    });
    connect(m_contracts, &QLineEdit::editingFinished, this, [this] {
        if (m_contracts->isModified())
            guarded([&] { SaveConditions(); });
        m_contracts->setModified(false);
    });
    // eventFilter needs the focus and key events of all four grids.
    for (QWidget *g : {static_cast<QWidget *>(m_pairsGrid), static_cast<QWidget *>(m_articlesGrid),
                       static_cast<QWidget *>(m_lotsGrid), static_cast<QWidget *>(m_scaleGrid)})
        g->installEventFilter(this);
    m_pairsBox->installEventFilter(this);
    connect(m_scaleGrid, &QAbstractItemView::doubleClicked, this, [this] { guarded([&] { scaleEditRequested(); }); });
}

// Focus in one of the three lists makes it the edit target, and the keyboard commands build on
// that. Focus in the scale grid changes nothing, so the scale can be edited without losing the
// list row it belongs to. Focus events are passed on; the keys acted upon are consumed.
bool TFormSkidki::eventFilter(QObject *watched, QEvent *event)
{
    // The target is set only when it differs, because SetEditTarget reads the scale from the store
    // again. Read-only windows take this branch too, since browsing the lists needs it.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_pairsGrid && m_target != TDiscountTarget::Pairs)
            guarded([&] { SetEditTarget(TDiscountTarget::Pairs); });
        else if (watched == m_articlesGrid && m_target != TDiscountTarget::Articles)
            guarded([&] { SetEditTarget(TDiscountTarget::Articles); });
        else if (watched == m_lotsGrid && m_target != TDiscountTarget::Lots)
            guarded([&] { SetEditTarget(TDiscountTarget::Lots); });
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_pairsBox && !m_readOnly) {
        askExport(true);
        return true;
    } else if (event->type() == QEvent::KeyPress && !m_readOnly) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool del = key->key() == Qt::Key_Delete;
        if (watched == m_scaleGrid && m_target != TDiscountTarget::Lots) {
            if (key->key() == Qt::Key_Insert) {
                guarded([&] { scaleEditRequested(); });
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                guarded([&] { scaleEditRequested(); });
                return true;
            }
            if (del && m_scaleData.currentRow() >= 0) {
                // Ctrl+Delete skips this question. DeleteScaleRow still calls ConfirmSave, which
                // may ask its own.
                const bool ask = !(key->modifiers() & Qt::ControlModifier);
                if (!ask || MessageDlg(QStringLiteral("Удалить запись?"), TMsgKind::Confirmation,
                                       QMessageBox::Yes | QMessageBox::No)
                                == QMessageBox::Yes)
                    guarded([&] { DeleteScaleRow(m_scaleData.currentRow()); });
                return true;
            }
        } else if (del && (watched == m_articlesGrid || watched == m_lotsGrid)) {
            // Unlike in the scale grid, Ctrl does not skip the question here, and neither
            // DeleteArticle nor DeleteLot asks again.
            if (MessageDlg(QStringLiteral("Удалить запись?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes)
                guarded([&] { watched == m_articlesGrid ? DeleteArticle() : DeleteLot(); });
            return true;
        } else if (key->key() == Qt::Key_Insert && (watched == m_pairsGrid || watched == m_articlesGrid
                                                    || watched == m_lotsGrid)) {
            // newPostClicked goes by m_target. The grid receiving the key has the focus and has
            // therefore already become the target.
            guarded([&] { newPostClicked(); });
            return true;
        }
    }
    return TMarelSaveDialog::eventFilter(watched, event);
}

// Disables the controls that change data; system choice, sorting, printing and the lists stay
// usable. The controls inside m_lower stay off when m_lower is enabled for a system, because Qt
// does not re-enable a child that was disabled explicitly. Methods that recompute the enabled
// state must still test m_readOnly, as showScaleState does.
void TFormSkidki::setReadOnlyControls()
{
    for (QWidget *w : {static_cast<QWidget *>(m_newPost), static_cast<QWidget *>(m_delPost),
                       static_cast<QWidget *>(m_export), static_cast<QWidget *>(m_buyerBox),
                       static_cast<QWidget *>(m_conditions), static_cast<QWidget *>(m_volumeKind),
                       static_cast<QWidget *>(m_maxPost), static_cast<QWidget *>(m_uchGroup),
                       static_cast<QWidget *>(m_uchPost), static_cast<QWidget *>(m_uchAll),
                       static_cast<QWidget *>(m_choiceBox)})
        w->setEnabled(false);
}

// --- systems -------------------------------------------------------------------

void TFormSkidki::RadioGroupSysOnChange(int kind)
{
    // The general system has no code of its own, so it is shown at once through
    // ComboBoxSalerChange with an empty string. For contracts and customers the box is filled but
    // nothing is selected, and m_lower stays disabled until a code is picked. A kind out of range
    // is limited, so 5 becomes 2.
    m_kind = std::clamp(kind, 0, 2);
    m_saler.clear();
    // Pairs and articles without stored rows belong to the system being left. Kept, they would
    // turn up in the lists of the next one.
    m_localPairs.clear();
    m_localArticles.clear();
    m_salerBox->clear();
    m_salerBox->setEnabled(m_kind != int(TDiscountSystemKind::General));
    m_delPost->setEnabled(m_kind != int(TDiscountSystemKind::General) && !m_readOnly);
    m_delPost->setText(m_kind == int(TDiscountSystemKind::Individual) ? QStringLiteral("Нов.покуп.")
                                                                       : QStringLiteral("Нов.контр."));
    m_lower->setEnabled(false);
    m_buyerBox->setEnabled(false);
    m_salInfo->hide();
    if (m_kind == int(TDiscountSystemKind::General)) {
        ComboBoxSalerChange(QString());
        return;
    }
    m_salerBox->addItems(m_store.systemCodes(TDiscountSystemKind(m_kind)));
    m_salerBox->setCurrentIndex(-1);
    fillPairs();
    fillArticles();
    fillLots();
    reloadScale();
}

void TFormSkidki::ComboBoxSalerChange(const QString &code)
{
    // Shows the system with this code; the empty code is the general system. The lists come first:
    // SetEditTarget reads the scale for the current pair, and showSystemState looks at the first
    // entry of m_pairs. The lower part is enabled once everything in it belongs to the new system.
    m_saler = code;
    m_localPairs.clear();
    m_localArticles.clear();
    m_salInfo->hide();
    fillPairs();
    fillArticles();
    fillLots();
    SetEditTarget(TDiscountTarget::Pairs);
    showSystemState();
    m_lower->setEnabled(true);
}

// Shows what holds for a customer's system as a whole: the line with the name and the directory
// discount, the priority choice and the contract box. For other kinds, or before a customer is
// chosen, it only disables the buyer box.
void TFormSkidki::showSystemState()
{
    const bool individual = !m_saler.isEmpty() && m_kind == int(TDiscountSystemKind::Individual);
    m_buyerBox->setEnabled(individual && !m_readOnly);
    if (!individual)
        return;
    if (const auto info = m_store.buyerInfo(m_saler)) {
        QString text = info->first + QStringLiteral(", скидка по справочнику: ") + QString::number(info->second)
                       + QStringLiteral("%");
        // The directory discount is marked as ignored when the customer has a scale of his own for
        // all suppliers and groups. Only the first entry is tested, so this counts on the general
        // pair coming first in m_pairs.
        if (!m_pairs.isEmpty() && m_pairs[0].isGeneral() && !m_store.pairScale(m_saler, m_pairs[0]).isEmpty())
            text += QStringLiteral(" (игнорируется)");
        m_salInfo->setText(text);
        m_salInfo->show();
    }
    // The system-wide bits are repeated on the rows of the system, so the rubVal of a single row
    // is enough to show them. max() yields the value of one actual row, or 0 when there are no
    // rows.
    int bits = 0;
    for (const TDiscountRow &r : m_store.skidRows(&m_saler))
        bits = std::max(bits, r.rubVal);
    m_buyerLevel->button(BuyerLevelIndex(bits))->setChecked(true);
    m_addByContract->setChecked(bits & kAddContractBit);
}

// Adding a system writes nothing: the code is put into the box and shown with whatever lists the
// store has for it. It gets stored rows only when a scale row or a lot is saved under it.
void TFormSkidki::newSystemClicked()
{
    if (m_readOnly || m_kind == int(TDiscountSystemKind::General))
        return;
    const bool contract = m_kind == int(TDiscountSystemKind::Contract);
    mrl::data::SqlDataSet list(m_store.db(), contract
                                                 ? QStringLiteral("SELECT SIGNIFIC, NAME_KONTR FROM _KONTRCT ORDER BY SIGNIFIC")
                                                 : QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY N_USER"));
    list.open();
    list.field(0).setDisplayLabel(QStringLiteral("Кратко"));
    list.field(1).setDisplayLabel(QStringLiteral("Наименование"));
    QString name, code;
    if (!ChooseFromQuery(contract ? QStringLiteral("Выберите контракт") : QStringLiteral("Выберите покупателя"), 0, list,
                         name, code, this)
        || code.isEmpty())
        return;
    // The box holds system codes, so the contract's own code is converted before it is searched
    // for there. A code already present is selected, not added twice.
    if (contract)
        code = ContractSystemCode(code);
    if (m_salerBox->findText(code) < 0)
        m_salerBox->addItem(code);
    m_salerBox->setCurrentIndex(m_salerBox->findText(code));
    ComboBoxSalerChange(code);
}

// --- lists -----------------------------------------------------------------------

TDiscountPair TFormSkidki::currentPair() const
{
    // Row i of the data set is m_pairs[i]. Without a current row the result is an empty pair,
    // which reads the same as the general pair for all suppliers and groups. Callers for whom that
    // matters must test for an empty list first, as reloadScale and AddScaleRow do.
    const int row = m_pairsData.isActive() ? m_pairsData.currentRow() : -1;
    return row >= 0 && row < m_pairs.size() ? m_pairs[row] : TDiscountPair{};
}

QString TFormSkidki::currentArticle() const
{
    // An empty string means that no article is current; DeleteArticle and AddScaleRow rely on
    // this.
    const int row = m_articlesData.isActive() ? m_articlesData.currentRow() : -1;
    return row >= 0 && row < m_articles.size() ? m_articles[row].code : QString();
}

QString TFormSkidki::currentLot() const
{
    const int row = m_lotsData.isActive() ? m_lotsData.currentRow() : -1;
    return row >= 0 && row < m_lots.size() ? m_lots[row] : QString();
}

void TFormSkidki::ComboBoxSortChange()
{
    // The caption depends on the sort mode. The pair is held by value because fillPairs replaces
    // m_pairs, and the scale is reloaded explicitly because row changes are ignored during the
    // fill.
    UpdateNewButtonCaption();
    const TDiscountPair keep = currentPair();
    fillPairs(&keep);
    if (m_target == TDiscountTarget::Pairs)
        reloadScale();
}

// Rebuilds the pair list from the store plus the local pairs and returns to the selected one.
// select must not point into m_pairs: that list is replaced before the comparison. If the pair is
// not found, the first row becomes current.
void TFormSkidki::fillPairs(const TDiscountPair *select)
{
    m_filling = true;
    m_pairs = m_store.pairs(m_saler, m_sort->currentIndex() == 0);
    // Local pairs go after the sorted ones. One that the store already lists is not shown twice.
    for (const TDiscountPair &p : m_localPairs)
        if (!m_pairs.contains(p))
            m_pairs.append(p);
    QList<QVariantList> rows;
    int current = 0;
    for (int i = 0; i < m_pairs.size(); ++i) {
        const TDiscountPair &p = m_pairs[i];
        // The texts for all suppliers and all groups are put only into the grid rows. m_pairs
        // keeps the empty strings, which is the form the store is queried with.
        QVariantList r{p.hasSupplier() ? p.postav : kAllSuppliers, p.hasGroup() ? p.groups[0] : kAllGroups};
        for (int g = 1; g < 6; ++g)
            r << p.groups[g];
        rows << r;
        if (select && p == *select)
            current = i;
    }
    // The column numbers run one ahead of both the labels and the array: NGROUP2 is labelled as
    // subgroup 1 and shows groups[1], and NGROUP6 is subgroup 5 with groups[5].
    QList<ColumnInfo> cols{{"POSTAV", FieldType::String, 50}, {"NGROUP", FieldType::String, 30}};
    QStringList labels{QStringLiteral("Поставщик"), QStringLiteral("Группа")};
    for (int g = 2; g <= 6; ++g) {
        cols.append({QStringLiteral("NGROUP%1").arg(g), FieldType::String, 30});
        labels << QStringLiteral("Подгруппа%1").arg(g - 1);
    }
    skidkiFillList(m_pairsData, cols, labels, rows, current);
    m_pairsData.field(0).setDisplayWidth(26);
    for (int g = 1; g < 7; ++g)
        m_pairsData.field(g).setDisplayWidth(g == 1 ? 20 : 14);
    m_filling = false;
}

void TFormSkidki::fillArticles(const QString &select)
{
    m_filling = true;
    m_articles = m_store.articles(m_saler);
    // Articles without stored rows are added by code alone, so their name column is empty. The
    // comparison is by code, because an article chosen again may be both stored and in
    // m_localArticles.
    for (const QString &code : m_localArticles) {
        const bool known = std::any_of(m_articles.begin(), m_articles.end(), [&](const auto &a) { return a.code == code; });
        if (!known)
            m_articles.append({code, QString()});
    }
    QList<QVariantList> rows;
    int current = 0;
    for (int i = 0; i < m_articles.size(); ++i) {
        rows << QVariantList{m_articles[i].code, m_articles[i].name};
        if (m_articles[i].code == select)
            current = i;
    }
    skidkiFillList(m_articlesData, {{"COD_ARTIC", FieldType::String, 20}, {"NAME_ART", FieldType::String, 60}},
                   {QStringLiteral("Артикул"), QStringLiteral("Наименование")}, rows, current);
    m_articlesData.field(0).setDisplayWidth(12);
    m_articlesData.field(1).setDisplayWidth(40);
    m_filling = false;
}

// There is no local list here: NewLot stores a lot at once, so the store alone gives the full
// list.
void TFormSkidki::fillLots(const QString &select)
{
    m_filling = true;
    m_lots = m_store.lots(m_saler);
    QList<QVariantList> rows;
    int current = 0;
    for (int i = 0; i < m_lots.size(); ++i) {
        rows << QVariantList{m_lots[i]};
        if (m_lots[i] == select)
            current = i;
    }
    skidkiFillList(m_lotsData, {{"PARTIA", FieldType::String, 20}}, {QStringLiteral("Партия")}, rows, current);
    m_filling = false;
}

// Decides whose scale is shown and edited. The active list gets the normal background and the
// others the button colour. For lots the scale grid is greyed as well, because the methods that
// edit scale rows refuse that target. The reload comes last, as it depends on m_target.
void TFormSkidki::SetEditTarget(TDiscountTarget target)
{
    m_target = target;
    const QString window = palette().color(QPalette::Base).name();
    const QString face = palette().color(QPalette::Button).name();
    auto shade = [&](QWidget *grid, bool active) {
        grid->setStyleSheet(QStringLiteral("QTableView { background: %1; }").arg(active ? window : face));
    };
    shade(m_pairsGrid, target == TDiscountTarget::Pairs);
    shade(m_articlesGrid, target == TDiscountTarget::Articles);
    shade(m_lotsGrid, target == TDiscountTarget::Lots);
    shade(m_scaleGrid, target != TDiscountTarget::Lots);
    m_choiceBox->setEnabled(target != TDiscountTarget::Lots && !m_readOnly);
    UpdateNewButtonCaption();
    reloadScale();
}

// The button adds the half of a pair that the list is not sorted by: sorted by supplier it offers
// a new group for the current supplier, sorted by group a new supplier for the current group path.
// newPostClicked makes the same distinction.
void TFormSkidki::UpdateNewButtonCaption()
{
    if (m_target == TDiscountTarget::Articles) {
        m_newPost->setText(QStringLiteral("Нов.товар"));
    } else if (m_target == TDiscountTarget::Lots) {
        m_newPost->setText(QStringLiteral("Нов.партия"));
    } else if (m_sort->currentIndex() == 0) {
        m_newPost->setText(QStringLiteral("Нов.группа"));
    } else {
        // The installation may use another word for the supplier. Only the unchanged word has the
        // short caption; a replaced one is written in full.
        const QString word = ReplaceSupplierWord(m_store.db(), QStringLiteral("поставщик"));
        m_newPost->setText(word == QStringLiteral("поставщик") ? QStringLiteral("Нов.пост-к")
                                                                : QStringLiteral("Нов.") + word);
    }
}

// --- the scale of the edit target ---------------------------------------------------

void TFormSkidki::reloadScale()
{
    // Reads the scale of the current list row into m_scale, whose indexes match the rows of the
    // grid. The row count is tested first, because for an empty pair list currentPair() would give
    // the general pair and its scale would appear for nothing.
    switch (m_target) {
    case TDiscountTarget::Pairs: m_scale = m_pairsData.rowCount() ? m_store.pairScale(m_saler, currentPair()) : QList<TDiscountRow>(); break;
    case TDiscountTarget::Articles:
        m_scale = m_articlesData.rowCount() ? m_store.articleScale(m_saler, currentArticle(), QString()) : QList<TDiscountRow>();
        break;
    case TDiscountTarget::Lots:
        m_scale = m_lotsData.rowCount() ? m_store.articleScale(m_saler, QString(), currentLot()) : QList<TDiscountRow>();
        break;
    }
    // The position is taken before the refill resets it. After the last of three rows is deleted,
    // the old index 2 is limited to 1, the new last row.
    const int keep = m_scaleData.isActive() ? m_scaleData.currentRow() : 0;
    QList<QVariantList> rows;
    for (const TDiscountRow &r : m_scale)
        rows << QVariantList{r.summa, r.skidka};
    skidkiFillList(m_scaleData, {{"SUMMA", FieldType::Float}, {"SKIDKA", FieldType::Float}},
                   {QStringLiteral("Объем закупки"), QStringLiteral("Скидка/Наценка,%%")}, rows,
                   std::clamp(keep, 0, int(m_scale.size()) - 1));
    m_scaleData.field(0).setDisplayWidth(14);
    m_scaleData.field(1).setDisplayWidth(16);
    showScaleState();
}

void TFormSkidki::showScaleState()
{
    // Brings the setting boxes in line with the scale just read. The first row speaks for the
    // whole scale, and newScaleRow copies the boxes onto each added row. An empty scale gives a
    // default row, so the boxes fall back to its values. The calls here do not emit clicked(), so
    // showing writes nothing.
    const TDiscountPair pair = currentPair();
    const bool pairs = m_target == TDiscountTarget::Pairs;
    const int row = m_scaleData.currentRow();
    const TDiscountRow *current = row >= 0 && row < m_scale.size() ? &m_scale[row] : nullptr;
    const TDiscountRow first = m_scale.value(0);
    const bool editable = !m_readOnly;
    // A wider total makes sense only for a narrower pair. The general pair has none of these
    // boxes; a supplier alone or a group alone has just the total over all goods; a pair with both
    // has all three. Articles and lots are not restricted this way.
    m_uchAll->setEnabled(editable && (!pairs || pair.hasSupplier() || pair.hasGroup()));
    m_uchPost->setEnabled(editable && (!pairs || (pair.hasSupplier() && pair.hasGroup())));
    m_uchGroup->setEnabled(m_uchPost->isEnabled());
    m_uchAll->setChecked(first.uchAll);
    m_uchPost->setChecked(first.uchPost);
    m_uchGroup->setChecked(first.uchGroup);
    m_choice->button(ChoiceModeIndex(first.rubVal))->setChecked(true);
    // Without rows the box keeps the kind last chosen (never nothing), so the
    // first row is stored with a real kind.
    if (!m_scale.isEmpty())
        m_volumeKind->setCurrentIndex(first.volumeKind());
    else if (m_volumeKind->currentIndex() < 0)
        m_volumeKind->setCurrentIndex(VolumeSum);
    // The supplier's limit is offered only for a pair that names a supplier and no group.
    const bool limit = pairs && pair.hasSupplier() && !pair.hasGroup();
    m_maxPostPanel->setVisible(limit);
    m_maxPost->setChecked(limit && current && (current->rubVal & kSupplierLimitBit));
    if (pairs && m_kind == int(TDiscountSystemKind::Individual) && !m_saler.isEmpty())
        m_salInfo->setVisible(!m_salInfo->text().isEmpty());
}

// A box without a selection counts as kind 0, so no negative index reaches a stored row.
int TFormSkidki::volumeKindShown() const { return std::max(0, m_volumeKind->currentIndex()); }

TDiscountRow TFormSkidki::newScaleRow(double summa, double skidka) const
{
    // Takes the two numbers from the caller and everything else from the window, so the boxes must
    // already show the scale that the row joins. With the second choice button checked, for
    // example, rubVal starts as 1 * 2 = 2.
    TDiscountRow r;
    r.saler = m_saler;
    r.summa = summa;
    r.skidka = skidka;
    r.uchAll = m_uchAll->isChecked();
    r.uchPost = m_uchPost->isChecked();
    r.uchGroup = m_uchGroup->isChecked();
    r.rubVal = std::max(0, m_choice->checkedId()) * 2;
    // A pair row is told from an article row by which field is filled: pair or artic. Only pair
    // rows take over the system-wide bits from the other rows of the system.
    if (m_target == TDiscountTarget::Pairs) {
        r.pair = currentPair();
        r.srok = VolumeKindToSrok(StoredVolumeKind(volumeKindShown(), r.pair.isGeneral()));
        // The system-wide choices go on every row of the system.
        for (const TDiscountRow &other : m_store.skidRows(&m_saler))
            r.rubVal = WithRubValBits(r.rubVal, kBuyerLevelMask | kAddContractBit, other.rubVal);
    } else {
        r.artic = currentArticle();
        r.srok = VolumeKindToSrok(StoredVolumeKind(volumeKindShown(), false));
    }
    return r;
}

// Zero saves without asking, a positive setting asks with Yes and Cancel, a negative one with OK
// and No. Any answer but the affirmative one, closing the box included, means that the caller must
// not write.
bool TFormSkidki::ConfirmSave()
{
    if (m_confirm == 0)
        return true;
    if (m_confirm > 0)
        return MessageDlg(QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation,
                          QMessageBox::Yes | QMessageBox::Cancel)
               == QMessageBox::Yes;
    return MessageDlg(QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
           == QMessageBox::Ok;
}

// Stores a new row for the current pair or article. Both texts are parsed before the question, so
// a wrong number is reported without asking to save first. Lots have no scale of their own to
// extend and are refused silently.
void TFormSkidki::AddScaleRow(const QString &threshold, const QString &rate)
{
    if (m_readOnly || m_target == TDiscountTarget::Lots)
        return;
    // Needed for pairs because an empty list makes currentPair() return the general pair, and the
    // row would be stored there without the user having chosen it.
    if ((m_target == TDiscountTarget::Pairs && m_pairs.isEmpty())
        || (m_target == TDiscountTarget::Articles && currentArticle().isEmpty()))
        throw mrl::Error(m_target == TDiscountTarget::Pairs ? QStringLiteral("Сначала добавьте поставщика или группу")
                                                              : QStringLiteral("Сначала добавьте товар"));
    const TDiscountRow row = newScaleRow(skidkiThreshold(threshold), RateFromTypedText(rate));
    if (!ConfirmSave()) {
        reloadScale();
        return;
    }
    if (m_target == TDiscountTarget::Pairs) {
        m_store.saveSkidRow(row);
        // The pair now has a stored row and comes from the store, so its local entry is dropped
        // before the list is rebuilt.
        m_localPairs.removeAll(row.pair);
        fillPairs(&row.pair);
    } else {
        m_store.saveSkartRow(row);
        m_localArticles.removeAll(row.artic);
        fillArticles(row.artic);
    }
    reloadScale();
}

// Starts from a copy of the stored row, so the settings and bits not asked for are kept. The old
// row is passed along with the new one because the threshold itself may have changed. The final
// reload also restores the grid after a refusal.
void TFormSkidki::ChangeScaleRow(int row, const QString &threshold, const QString &rate)
{
    if (m_readOnly || m_target == TDiscountTarget::Lots || row < 0 || row >= m_scale.size())
        return;
    TDiscountRow changed = m_scale[row];
    changed.summa = skidkiThreshold(threshold);
    changed.skidka = RateFromTypedText(rate);
    if (ConfirmSave()) {
        if (m_target == TDiscountTarget::Pairs)
            m_store.saveSkidRow(changed, &m_scale[row]);
        else
            m_store.saveSkartRow(changed, &m_scale[row]);
    }
    reloadScale();
}

void TFormSkidki::DeleteScaleRow(int row)
{
    if (m_readOnly || m_target == TDiscountTarget::Lots || row < 0 || row >= m_scale.size())
        return;
    if (ConfirmSave()) {
        const TDiscountRow gone = m_scale[row];
        if (m_target == TDiscountTarget::Pairs) {
            m_store.deleteSkidRow(gone);
            const TDiscountPair keep = currentPair();
            // m_scale has not been read again yet, so it still counts the deleted row: size 1
            // means that the scale is now empty and the store may no longer list the pair.
            if (m_scale.size() == 1)
                m_localPairs.append(keep); // the pair stays in the list until the window closes
            fillPairs(&keep);
        } else {
            m_store.deleteSkartRow(gone);
            // The same applies to articles. An article kept this way loses its name in the list,
            // since only the code is remembered.
            if (m_scale.size() == 1)
                m_localArticles.append(gone.artic);
            fillArticles(gone.artic);
        }
    }
    reloadScale();
}

// Asks for the volume and then the rate, and hands both on as text to ChangeScaleRow or
// AddScaleRow, which do the parsing. Cancelling either question ends the edit before anything is
// written.
void TFormSkidki::scaleEditRequested()
{
    if (m_readOnly || m_target == TDiscountTarget::Lots)
        return;
    const int row = m_scaleData.currentRow();
    const bool change = row >= 0 && row < m_scale.size() && QApplication::keyboardModifiers() != Qt::ShiftModifier
                        && m_scaleGrid->hasFocus() && m_scaleGrid->currentIndex().isValid();
    QString threshold = change ? QString::number(m_scale[row].summa) : QString();
    QString rate = change ? QString::number(m_scale[row].skidka) : QString();
    // A positive rate is offered with its sign, 5 as "+5", while -5 already carries its own.
    // RateFromTypedText gets the text back in this form if the user leaves it alone.
    if (change && m_scale[row].skidka > 0)
        rate.prepend(u'+');
    if (!InputQuery(QStringLiteral("Скидки"), QStringLiteral("Объем закупки"), threshold)
        || !InputQuery(QStringLiteral("Скидки"), QStringLiteral("Скидка/Наценка,%"), rate))
        return;
    if (change)
        ChangeScaleRow(row, threshold, rate);
    else
        AddScaleRow(threshold, rate);
}

// Writes one setting for the current target, without asking ConfirmSave. The value comes in its
// stored form, not as a button number: for ChoiceMode the third button passes 4, which is compared
// with the masked bits of rubVal.
void TFormSkidki::ApplySetting(TDiscountSetting setting, int value)
{
    if (m_readOnly)
        return;
    const TDiscountRow first = m_scale.value(0);
    bool same = false;
    switch (setting) {
    case TDiscountSetting::UchAll: same = first.uchAll == bool(value); break;
    case TDiscountSetting::UchPost: same = first.uchPost == bool(value); break;
    case TDiscountSetting::UchGroup: same = first.uchGroup == bool(value); break;
    case TDiscountSetting::ChoiceMode: same = (first.rubVal & kChoiceModeMask) == value; break;
    case TDiscountSetting::BuyerLevel: same = (first.rubVal & kBuyerLevelMask) == value; break;
    // These two are not compared with the first row, so a click on them always goes to the store.
    case TDiscountSetting::VolumeKind:
    case TDiscountSetting::AddByContract: break;
    }
    // Without rows, first is only a default row, and being equal to it says nothing about what is
    // stored; the store is called in that case too.
    if (!same || m_scale.isEmpty())
        m_store.applySetting(setting, value, m_target, m_saler, currentPair(),
                             m_target == TDiscountTarget::Lots ? currentLot() : currentArticle());
    // These settings belong to the whole system and are shown by showSystemState, which
    // reloadScale does not call.
    if (setting == TDiscountSetting::BuyerLevel || setting == TDiscountSetting::AddByContract)
        showSystemState();
    reloadScale();
}

// --- pairs, articles, lots ---------------------------------------------------------

void TFormSkidki::newPostClicked()
{
    // What gets added depends on the edit target, and for pairs also on the sort mode. Pairs and
    // articles are only put into the lists here, while a lot is stored by NewLot.
    if (m_readOnly)
        return;
    if (m_target == TDiscountTarget::Articles) {
        mrl::data::SqlDataSet query(m_store.db(), QString());
        QString name, code;
        if (ChooseArticleAll(query, name, code, this) && !code.isEmpty())
            NewArticle(code, name);
        return;
    }
    if (m_target == TDiscountTarget::Lots) {
        QString lot;
        if (!InputQuery(QStringLiteral("Партия"), QStringLiteral("Для вызова справочника введите пустое значение"), lot))
            return;
        // An empty entry is the way to the lot directory. The text is tested once more below,
        // because the directory may also give back nothing.
        if (lot.trimmed().isEmpty()) {
            mrl::data::SqlDataSet query(m_store.db(), QString());
            QString name;
            if (!ChooseLot(query, name, lot, this))
                return;
        }
        if (!lot.trimmed().isEmpty())
            NewLot(lot.trimmed());
        return;
    }
    const TDiscountPair current = currentPair();
    TDiscountPair pair;
    if (m_sort->currentIndex() == 1) {
        // A supplier for the current pair's group path.
        QList<QVariantList> rows{{kAllSuppliers}};
        mrl::db::Query q(m_store.db(), QStringLiteral("SELECT DISTINCT DOP2_ARTIC FROM SCL_ARTC WHERE DOP2_ARTIC <> ''"
                                                      " ORDER BY DOP2_ARTIC"));
        q.exec();
        while (q.next())
            rows << QVariantList{q.value(0)};
        mrl::data::DataSet list;
        skidkiFillList(list, {{"POSTAV", FieldType::String, 50}}, {QStringLiteral("Поставщик")}, rows, 0);
        QString name, code;
        if (!ChooseFromQuery(QStringLiteral("Выберите поставщика"), 0, list, name, code, this) || code.isEmpty())
            return;
        // The entry for all suppliers is a display text; a pair expresses it as an empty string.
        // The group path is taken from the current pair, so only the supplier is new.
        pair.postav = code == kAllSuppliers ? QString() : code;
        pair.groups = current.groups;
    } else {
        // A group path for the current pair's supplier.
        TGoodsGroupPath path;
        if (!ChooseGoodsGroupPath(m_store.db(), path))
            return;
        pair.postav = current.postav;
        pair.groups = path;
    }
    NewPair(pair);
}

// Adds a pair to the list or, if it is already there, offers to jump to it. Nothing is stored
// until the pair gets its first scale row.
void TFormSkidki::NewPair(const TDiscountPair &wanted)
{
    TDiscountPair pair = wanted;
    pair.postav = pair.postav.trimmed();
    // A path cannot begin at a subgroup: if the first level is blank, the deeper levels are
    // dropped too, so an empty group with a filled subgroup becomes "all groups".
    if (pair.groups[0].trimmed().isEmpty())
        pair.groups = {};
    // Both places are searched, since a pair without rows is known only to m_localPairs. Answering
    // No leaves the list and the target as they are.
    if (m_store.pairExists(m_saler, pair) || m_localPairs.contains(pair)) {
        if (MessageDlg(ApplySkidZam(m_store.db(), QStringLiteral("Такие поставщик/(под)группа уже существуют. Найти их?"), 0,
                                    false),
                       TMsgKind::Warning, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            fillPairs(&pair);
            SetEditTarget(TDiscountTarget::Pairs);
        }
        return;
    }
    m_localPairs.append(pair);
    fillPairs(&pair);
    SetEditTarget(TDiscountTarget::Pairs);
}

// The article stays local until AddScaleRow saves its first row. It may already be stored;
// fillArticles then shows the stored entry, with its name, and selects it.
void TFormSkidki::NewArticle(const QString &code, const QString &name)
{
    Q_UNUSED(name);
    if (!m_localArticles.contains(code))
        m_localArticles.append(code);
    fillArticles(code);
    SetEditTarget(TDiscountTarget::Articles);
}

// Removes the article both from the store and from the local list; left in the latter, it would
// come back at the next fill.
void TFormSkidki::DeleteArticle()
{
    const QString code = currentArticle();
    if (m_readOnly || code.isEmpty())
        return;
    m_store.deleteArticle(m_saler, code);
    m_localArticles.removeAll(code);
    fillArticles();
    reloadScale();
}

// A lot is just an exclusion without rows to follow, so it is stored here at once, after the usual
// question.
void TFormSkidki::NewLot(const QString &lot)
{
    if (!ConfirmSave())
        return;
    m_store.addLot(m_saler, lot);
    fillLots(lot);
    SetEditTarget(TDiscountTarget::Lots);
}

void TFormSkidki::DeleteLot()
{
    const QString lot = currentLot();
    if (m_readOnly || lot.isEmpty())
        return;
    m_store.deleteLot(m_saler, lot);
    fillLots();
    reloadScale();
}

// --- conditions, printing, exchange -----------------------------------------------------

void TFormSkidki::SaveConditions()
{
    // Day limit and contract list are written together as one text, whichever of the fields
    // changed. No system code is passed: the conditions do not depend on the system shown.
    if (m_readOnly)
        return;
    SaveDiscountConditions(m_store.db(), DiscountConditionsText(m_contracts->text(), m_days->isChecked(), m_daysEdit->text()));
}

void TFormSkidki::printClicked(int what)
{
    // what 0 prints the list of pairs, any other value the scale of the current target. The date
    // is the database server's, not the workstation's.
    QStringList header{QStringLiteral("Дата: ")
                       + m_store.db().scalar(QStringLiteral("SELECT CURRENT_TIMESTAMP")).toDateTime().toString(
                           QStringLiteral("dd.MM.yyyy hh:mm:ss"))};
    if (m_kind == int(TDiscountSystemKind::Contract))
        header << QStringLiteral("Скидки по контракту ") + DiscountSystemDisplayCode(m_saler);
    else if (m_kind == int(TDiscountSystemKind::Individual))
        header << QStringLiteral("Скидки покупателю ") + m_saler;
    else
        header << QStringLiteral("Общие скидки");
    if (what == 0) {
        header << QStringLiteral("Записей: %1").arg(m_pairs.size());
        PrintDBGrid(m_pairsGrid, QStringLiteral("Print:Skid0"), QStringLiteral("Реестр скидок"), header);
        return;
    }
    header << QStringLiteral("Записей: %1").arg(m_scale.size());
    if (m_uchGroup->isChecked())
        header << QStringLiteral("Сумма учитывается в общей по (под)группе");
    if (m_uchPost->isChecked())
        header << QStringLiteral("Сумма учитывается в общей по поставщику");
    if (m_uchAll->isChecked())
        header << QStringLiteral("Сумма учитывается в общей по всем товарам");
    QString title;
    if (m_target == TDiscountTarget::Articles) {
        const int row = m_articlesData.currentRow();
        title = QStringLiteral("Скидки/наценки по товару ") + currentArticle() + QStringLiteral(" (")
                + (row >= 0 && row < m_articles.size() ? m_articles[row].name : QString()) + QStringLiteral(")");
    } else if (m_target == TDiscountTarget::Lots) {
        title = QStringLiteral("Скидки/наценки по партии ") + currentLot();
    } else {
        const TDiscountPair p = currentPair();
        title = QStringLiteral("Скидки");
        if (p.hasSupplier())
            title += QStringLiteral(" по поставщику ") + p.postav;
        if (p.hasGroup()) {
            title += QStringLiteral(" по группе ") + p.groups[0];
            // The path ends at the first empty level: with two levels filled, the title shows them
            // joined by one slash.
            for (int g = 1; g < 6 && !p.groups[g].isEmpty(); ++g)
                title += u'/' + p.groups[g];
        }
        if (p.isGeneral())
            title += QStringLiteral(" общие");
    }
    // Articles and lots share one print key, pairs have their own.
    PrintDBGrid(m_scaleGrid, m_target == TDiscountTarget::Pairs ? QStringLiteral("Print:Skid1") : QStringLiteral("Print:Skid3"),
                title, header);
}

void TFormSkidki::askExport(bool all)
{
    if (m_readOnly)
        return;
    QFileDialog dialog(this, QStringLiteral("Укажите имя файла"), QString(), QStringLiteral("Файлы dbf (*.dbf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dbf"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    guarded([&] { ExportToDbf(all, dialog.selectedFiles().constFirst()); });
}

void TFormSkidki::ExportToDbf(bool all, const QString &path)
{
    mrl::ui::WaitCursor wait;
    // A null pointer means all systems, which is not the same as an empty code: a pointer to an
    // empty m_saler exports the general system alone.
    ExportDiscountsToDbf(m_store.db(), path, all ? nullptr : &m_saler);
}

void TFormSkidki::askImport()
{
    if (m_readOnly)
        return;
    QFileDialog dialog(this, QStringLiteral("Укажите имя файла"), QString(), QStringLiteral("Файлы dbf (*.dbf)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    guarded([&] { ImportFromDbf(dialog.selectedFiles().constFirst()); });
}

void TFormSkidki::ImportFromDbf(const QString &path)
{
    // Reads the file completely, then asks, then imports into the store and rebuilds the lists.
    if (m_readOnly)
        return;
    TDiscountFile file;
    {
        // The wait cursor has its own block here and below, so it is gone while the questions are
        // open.
        mrl::ui::WaitCursor wait;
        file = ReadDiscountDbf(path); // every row checked before anything changes
    }
    bool replace = true;
    if (file.allSystems) {
        if (MessageDlg(QStringLiteral("Произвести полную замену системы скидок?"), TMsgKind::Confirmation,
                       QMessageBox::Ok | QMessageBox::No)
            != QMessageBox::Ok)
            return;
    } else {
        // In a file for one system, No does not cancel the import: the discounts are then added to
        // the existing ones. Only a file of all systems can be refused at this point.
        replace = MessageDlg(QStringLiteral("Заменить текущую систему скидок (при ответе \"Нет\" скидки будут добавлены)?"),
                             TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
                  == QMessageBox::Ok;
    }
    {
        mrl::ui::WaitCursor wait;
        ImportDiscounts(m_store.db(), file, m_saler, replace);
    }
    // The import may have changed pairs, articles and lots alike, so all three lists are read
    // again before the scale.
    const TDiscountPair keep = currentPair();
    fillPairs(&keep);
    fillArticles();
    fillLots();
    reloadScale();
}

// Uses the keys the constructor reads. ConfirmInp is only read by this window, so it is not
// written back.
void TFormSkidki::SaveSettings()
{
    TMarelSaveDialog::SaveSettings();
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("Skidki"));
    cfg.WriteInteger(QStringLiteral("HGroup"), m_pairsBox->height());
    cfg.WriteInteger(QStringLiteral("WSum"), m_scaleBox->width());
    cfg.WriteInteger(QStringLiteral("HPart"), m_lotsBox->height());
    cfg.WriteInteger(QStringLiteral("Sort"), m_sort->currentIndex());
}

// ---------------------------------------------------------------------------------------

void ShowDiscounts(const QString &postav, const QString &ngroup, const QString &ngroup2, const QString &ngroup3,
                   const QString &ngroup4, const QString &ngroup5, const QString &ngroup6, const QString &saler)
{
    // Declared outside the block so that the wait cursor covers the loading but ends before the
    // window runs. An empty saler opens the general system, any other one the customer's own.
    // Without the right CorrSkidki the window opens read-only.
    std::unique_ptr<TFormSkidki> form;
    {
        mrl::ui::WaitCursor wait;
        TDiscountPair pending{postav, {ngroup, ngroup2, ngroup3, ngroup4, ngroup5, ngroup6}};
        form = std::make_unique<TFormSkidki>(mrl::db::Database::find(ReserveDatabaseName()), pending, saler,
                                             !StartupSteps().IsFunctionAllowed(QStringLiteral("CorrSkidki")));
    }
    ExecModal(*form);
    // The group chooser keeps its tree while the window is open, no longer.
    TFormGetGroup::freeInstance();
}

// The right TableSkid decides whether the window opens at all, CorrSkidki whether it can be
// edited. The result is false only when the right is missing; closing the window without changes
// still gives true.
bool ShowOrgDiscounts(const QString &org)
{
    if (!StartupSteps().IsFunctionAllowed(QStringLiteral("TableSkid")))
        return false;
    ShowDiscounts({}, {}, {}, {}, {}, {}, {}, org);
    return true;
}

void RegisterDiscountWindow()
{
    // An argument names the customer whose own scales open (document entry's "Таблица скидок").
    RegisterMenuOperation(QStringLiteral("ShowDiscounts"), [](const TMenuCall &call) {
        // value(0) of an empty argument list is an invalid variant, whose text is empty, so a call
        // without arguments opens the general system.
        ShowDiscounts({}, {}, {}, {}, {}, {}, {}, call.args.value(0).toString());
        return QVariant();
    });
}

} // namespace tvrx
