/*
 * Shows one article in a tabbed dialog for viewing, correcting, creating or deleting it. The
 * values, the mode and the rules live in the card object m_card; the widgets are only a view of
 * it, kept in maps by column name. A finished input goes through fieldLeft into the card, and
 * refresh then rewrites the controls from the card, so the pages must be built before the first
 * refresh. Saving and deleting are done by the card, which asks its questions through a small
 * adapter over message boxes. ShowGoodsCard runs the dialog and reports the result, and
 * RegisterGoodsCard connects it to the goods list.
 */
#include "tvrx_cs/goodscard/GoodsCardWindow.h"

#include "tvrx_cs/goodscard/CardBarcodesPage.h"
#include "tvrx_cs/goodscard/CardDialogs.h"
#include "tvrx_cs/goodscard/KitWindows.h"
#include "tvrx_cs/goodscard/model/CardLookups.h"
#include "tvrx_cs/goodscard/model/CardText.h"
#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/catalogue/GetSclad.h"
#include "tvrx_cs/catalogue/GoodsGroupPanel.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/catalogue/model/GoodsFilter.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tvrx {

using card::CardMode;

namespace {

// Index i holds group level i + 2, since level 1 is NGROUP_TVR: SubGroups[0] is level 2 and
// SubGroups[4] level 6. The loops over the groups below depend on this order.
const char *const SubGroups[] = {"NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};

// A combo box that fills its list from Source when it drops down.
class LookupCombo : public QComboBox {
public:
    // An empty source is allowed; the popup then shows whatever items the box already has.
    LookupCombo(std::function<QStringList()> source, QWidget *parent) : QComboBox(parent), m_source(std::move(source))
    {
        // An editable box owns a line edit. The form installs its event filter on it and sets it
        // read-only without testing for null.
        setEditable(true);
    }
    void showPopup() override
    {
        // QComboBox has no read-only state of its own, so the state of its line edit decides
        // whether the list may open.
        if (lineEdit() && lineEdit()->isReadOnly())
            return; // view mode: the value stays
        if (m_source) {
            // clear() and addItems() both change the edit text, so the value is put back
            // afterwards. A value outside the list survives: with "кг" in the field and a list of
            // "м" and "шт", "кг" stays.
            const QString current = currentText();
            clear();
            try {
                addItems(m_source());
            } catch (const mrl::Error &e) {
                // After a failed query the popup still opens with an empty list, and the field
                // keeps its value.
                ShowError(e.message());
            }
            setCurrentText(current);
        }
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_source;
};

// Lets the card ask, warn and move the focus without knowing about widgets. It serves one save or
// one deletion and lives on the stack of the click handler.
class WindowUi : public card::CardUi {
public:
    // The map of controls is kept by reference, so it must outlive this object; a temporary must
    // not be passed.
    explicit WindowUi(QWidget *window, const QHash<QString, QWidget *> &controls) : m_window(window), m_controls(controls) {}
    // Translates the card's set of buttons into message box buttons and the pressed button back
    // into an answer.
    card::Answer ask(const QString &text, card::Buttons buttons) override
    {
        QMessageBox::StandardButtons b;
        switch (buttons) {
        case card::Buttons::YesNo:
            b = QMessageBox::Yes | QMessageBox::No;
            break;
        case card::Buttons::NoOk:
            b = QMessageBox::No | QMessageBox::Ok;
            break;
        case card::Buttons::OkCancel:
            b = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case card::Buttons::NoOkCancel:
            b = QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel;
            break;
        }
        switch (MessageDlg(text, TMsgKind::Confirmation, b)) {
        case QMessageBox::Yes:
            return card::Answer::Yes;
        case QMessageBox::Ok:
            return card::Answer::Ok;
        case QMessageBox::No:
            return card::Answer::No;
        default:
            // Reached for Cancel or any other result. A yes/no question has no Cancel answer, so
            // No is returned there; the other sets return Cancel, including the one that offers
            // just No and Ok.
            return buttons == card::Buttons::YesNo ? card::Answer::No : card::Answer::Cancel;
        }
    }
    void warn(const QString &text) override { MessageDlg(text, TMsgKind::Warning, QMessageBox::Ok); }
    void error(const QString &text) override { ShowError(text); }
    // False opens the warehouse list for choosing and not merely for viewing, as in
    // warehouseClicked.
    int chooseWarehouse(int current) override { return ChooseSclad(current, false, m_window); }
    void focus(const QString &column) override
    {
        // A column without a control yields null and the focus stays put. That is what happens
        // during deletion, where the map is empty.
        if (QWidget *w = m_controls.value(column))
            w->setFocus();
    }

private:
    QWidget *m_window;
    const QHash<QString, QWidget *> &m_controls;
};

// Gathers the card's settings from the workstation's goods section, its "Specials" section and the
// program settings into one plain structure that the card receives.
card::GoodsCardSettings readCardSettings()
{
    card::GoodsCardSettings s;
    // Adapts the workstation settings to the interface ReadGoodsCardSettings expects. It is needed
    // for this one call, hence the local type.
    struct Store : GoodsSettingsStore {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, GoodsSettingsSection);
        QString readText(const QString &key, const QString &def) const override { return cfg.ReadString(key, def); }
        void writeText(const QString &key, const QString &value) override { cfg.WriteString(key, value); }
    } store;
    // Runs before the assignments below, so for the fields they set, their values win over
    // whatever this call stored.
    card::ReadGoodsCardSettings(store, s);
    // Used as a set of digits: the event filter looks for "1" to offer a list for DOP1_ARTIC and
    // for "3" to offer one for DOP3_ARTIC, so "13" turns on both.
    s.enSprAllVal = TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials")).ReadString(QStringLiteral("EnSprAllVal"), QString());
    const TDecimalsSettings d = DecimalsSettings();
    s.roubleDecimals = d.Znak_drb;
    s.currencyDecimals = d.Valt_drb;
    s.qtyDecimals = d.Colc_drb;
    s.defCountry = ProgramSettings().common.DefCountry;
    s.changeAuto = ProgramSettings().common.Change_Auto;
    s.bEventSpr = ProgramSettings().common.bEventSpr;
    s.changeVozvrat = ProgramSettings().common.Change_vozvrat;
    return s;
}

} // namespace

// ------------------------------------------------------ other databases

QStringList ServerCodeDatabases::names()
{
    // The engine of the main connection decides what counts as a database: an entry on the
    // PostgreSQL server or a file in the same folder. The main database is not filtered out of the
    // result.
    const mrl::db::ConnectionParams &p = m_main.params();
    QStringList names;
    if (p.engine == mrl::db::Engine::PostgreSQL) {
        // Template databases are left out, as they hold no company data.
        mrl::db::Query q(m_main, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate"));
        q.exec();
        while (q.next())
            names << q.value(0).toString();
    } else {
        // The company files beside this one.
        const QFileInfo file(p.path);
        // Only the last suffix is cut off, so "firm.2.db" becomes "firm.2" and open() gets back to
        // the same file by appending ".db".
        for (const QFileInfo &f : file.dir().entryInfoList({QStringLiteral("*.db")}, QDir::Files))
            names << f.completeBaseName();
    }
    return names;
}

// Returns a connection to the named database, reusing one that is already open under the same
// alias.
mrl::db::Database ServerCodeDatabases::open(const QString &name)
{
    // The name becomes a database name or part of a file path below, so only a name from the
    // current list is accepted; any other one throws.
    if (!names().contains(name))
        throw mrl::Error(QStringLiteral("База данных \"%1\" не найдена на сервере").arg(name));
    // A copy of the main parameters, so that the other connection settings carry over and only the
    // target changes. A missing database must not be created, and SCL_ARTC is named as the table
    // it has to contain.
    mrl::db::ConnectionParams p = m_main.params();
    p.createIfMissing = false;
    p.requiredTable = QStringLiteral("SCL_ARTC");
    if (p.engine == mrl::db::Engine::PostgreSQL)
        p.database = name;
    else
        p.path = QFileInfo(p.path).dir().filePath(name + QStringLiteral(".db"));
    // One alias for each database name: a second request for "firm" finds "UpdArtBase_firm" and
    // opens nothing new.
    const QString alias = QStringLiteral("UpdArtBase_") + name;
    mrl::db::Database existing = mrl::db::Database::find(alias);
    return existing.isNull() ? mrl::db::Database::open(p, alias) : existing;
}

// ------------------------------------------------------------ the card

TFormViewTovar::TFormViewTovar(mrl::db::Database db, const card::GoodsCardSettings &settings, CardMode mode,
                               const QString &code, int warehouseId, card::DeniedFn denied,
                               const QHash<QString, QString> &labels, QWidget *parent)
    : QDialog(parent), m_db(db), m_card(db, settings, std::move(denied), mode), m_labels(labels)
{
    setObjectName(QStringLiteral("FormViewTovar"));
    resize(640, 520);
    // The card is filled before the pages are built, because they read its settings while they are
    // being made. A load error is not shown here; it waits for showEvent.
    if (mode == CardMode::New)
        m_card.startNew(warehouseId);
    else
        m_card.load(code, warehouseId);
    // refresh looks controls up by column name and uses many of them without a null test, so each
    // page has to exist by then.
    buildPages();
    refresh();
}

TFormViewTovar::~TFormViewTovar() = default;

// An empty caption counts as none. The keys are upper-case column names, as ShowGoodsCard stores
// them.
QString TFormViewTovar::label(const QString &column, const QString &fallback) const
{
    const QString l = m_labels.value(column);
    return l.isEmpty() ? fallback : l;
}

// Creates the field of one column and enters it in m_edits, from where refresh fills it and the
// event filter recognises it. A column may be used once: a second field would replace the first in
// the map.
QLineEdit *TFormViewTovar::edit(const QString &column, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("Edit") + column);
    e->installEventFilter(this);
    connect(e, &QLineEdit::editingFinished, this, [this, e, column] {
        // editingFinished also comes when the user merely passes through. isModified is true after
        // typing but not after setText, so an untouched field does not write its formatted text
        // back into the card.
        if (!e->isReadOnly() && e->isModified()) {
            // Reset before the call, because Enter followed by the loss of focus fires the signal
            // twice, and the second time must do nothing.
            e->setModified(false);
            fieldLeft(column, e->text());
        }
    });
    m_edits.insert(column, e);
    return e;
}

// The counterpart of edit() for columns with a list. There is no test for modification here:
// leaving the box hands its text to the card even when nothing was typed.
QComboBox *TFormViewTovar::combo(const QString &column, QWidget *parent, std::function<QStringList()> source)
{
    auto *c = new LookupCombo(std::move(source), parent);
    c->setObjectName(QStringLiteral("ComboBox") + column);
    // Mouse events reach the inner line edit and not the box, so the filter is installed there;
    // eventFilter compares with the same object.
    c->lineEdit()->installEventFilter(this);
    connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c, column] {
        if (!c->lineEdit()->isReadOnly())
            fieldLeft(column, c->currentText());
    });
    // A pick from the list takes effect at once; editingFinished alone would report it only when
    // the focus leaves.
    connect(c, &QComboBox::activated, this, [this, c, column] {
        if (!c->lineEdit()->isReadOnly())
            fieldLeft(column, c->currentText());
    });
    m_combos.insert(column, c);
    return c;
}

QCheckBox *TFormViewTovar::check(const QString &column, const QString &caption, QWidget *parent)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QStringLiteral("CheckBox") + column);
    // clicked is emitted for the user's action only, while toggled would also answer the
    // setChecked calls in refresh and write the card again.
    connect(b, &QCheckBox::clicked, this, [this, b, column](bool on) {
        if (m_card.readOnly(column)) {
            b->setChecked(m_card.flag(column)); // view mode: the click is undone
            return;
        }
        m_card.setFlag(column, on);
        // A flag can change other controls: NAL1_ART_FREE, for instance, disables the NAL1_ART
        // field.
        refresh();
    });
    m_checks.insert(column, b);
    return b;
}

// Handles double clicks and focus changes of the card's fields. The tests run from the special to
// the general: the name field, then the writable edits, then the two counterparty boxes.
bool TFormViewTovar::eventFilter(QObject *watched, QEvent *event)
{
    // Comes before the general branch, which would otherwise swallow the click on the name. Both
    // tables must exist, as the group and attribute choice is offered only with them.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_edits.value(QStringLiteral("NAME_ARTIC")) &&
        m_db.catalogue().tableExists(QStringLiteral("msc_grouptvr")) &&
        m_db.catalogue().tableExists(QStringLiteral("ART_ATTRLIST"))) {
        nameDoubleClicked();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && m_card.editing()) {
        for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
            // Read-only fields fall through to the default handling, so a double click there still
            // selects a word.
            if (it.value() != watched || it.value()->isReadOnly())
                continue;
            const QString col = it.key();
            const QString spr = m_card.settings().enSprAllVal;
            if (col == QLatin1String("DATE1") || col == QLatin1String("DATE2")) {
                // Today's date goes through fieldLeft, exactly as if the user had typed it and
                // left the field.
                fieldLeft(col, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
            } else if ((col == QLatin1String("DOP1_ARTIC") && spr.contains(QLatin1Char('1'))) ||
                       (col == QLatin1String("DOP3_ARTIC") && spr.contains(QLatin1Char('3')))) {
                bool ok = false;
                // The list is not editable, so only an existing value can be picked. Cancelling or
                // an empty value leaves the field as it was.
                const QString v = QInputDialog::getItem(
                    this, QStringLiteral("Выберите значение"), QString(),
                    card::CardListValues(m_db, col == QLatin1String("DOP1_ARTIC") ? card::CardList::Notes
                                                                                  : card::CardList::Descriptions),
                    0, false, &ok);
                if (ok && !v.isEmpty())
                    fieldLeft(col, v);
            }
            // In edit mode the click is consumed for each writable field, also for those without a
            // special action.
            return true;
        }
    }
    // The two boxes list counterparties by a letter, which can be changed here even in view mode.
    for (const bool s255 : {false, true}) {
        QComboBox *c = m_combos.value(s255 ? QStringLiteral("S255") : QStringLiteral("S250"));
        if (event->type() != QEvent::MouseButtonDblClick || !c || watched != c->lineEdit())
            continue;
        QString letter = s255 ? m_card.settings().letter255 : m_card.settings().letter250;
        if (InputQuery(QStringLiteral("Подключение справочника"), QStringLiteral("Укажите букву, соответствующую виду орг-ции"),
                       letter)) {
            // The letter goes to the card for this window and to the workstation settings for
            // later ones. The boxes read it on each drop-down, so no rebuild is needed.
            m_card.setCounterpartyLetter(s255, letter.trimmed());
            TSaveConfig::Create(DestWorkstation, GoodsSettingsSection)
                .WriteString(s255 ? QStringLiteral("letter255") : QStringLiteral("letter250"), letter.trimmed());
        }
        return true;
    }
    // The card is told which column is being entered. The event is not consumed, since the field
    // needs it to take the focus.
    if (event->type() == QEvent::FocusIn)
        for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
            if (it.value() == watched)
                m_card.enterField(it.key());
    return QDialog::eventFilter(watched, event);
}

// The one way from a finished text input into the card. It stores the text, lets the card process
// the exit from the field and shows the result everywhere.
void TFormViewTovar::fieldLeft(const QString &column, const QString &text)
{
    // refresh changes text, read-only state and visibility, and a control losing focus that way
    // can fire editingFinished. Without this test the card would be written from a half-updated
    // form, and refresh would start again inside itself.
    if (m_refreshing)
        return;
    // The text is stored first, so that leaveField works with the new value.
    m_card.setText(column, text);
    m_card.leaveField(column);
    if (column == QLatin1String("TIP_TOVR")) {
        try {
            // The purpose of the goods decides whether stock is kept; refresh then enables or
            // disables the stock group. If the lookup fails, the previous state stays.
            m_card.setStockKept(card::PurposeShowsStock(m_db, text));
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    }
    refresh();
}

// Builds the controls once. Name, code and top group sit above the tabs, so they stay in view on
// every page.
void TFormViewTovar::buildPages()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    QLineEdit *name = edit(QStringLiteral("NAME_ARTIC"), this);
    name->setMaxLength(200);
    name->setObjectName(QStringLiteral("EditNAME_ARTIC"));
    top->addRow(QStringLiteral("Наименование"), name);
    QLineEdit *code = edit(QStringLiteral("COD_ARTIC"), this);
    code->setMaxLength(20);
    top->addRow(QStringLiteral("Артикул"), code);
    // Level 1 has no groups above it, hence the empty path.
    top->addRow(label(QStringLiteral("NGROUP_TVR"), QStringLiteral("Группа")),
                combo(QStringLiteral("NGROUP_TVR"), this,
                      [this] { return card::GroupLevelValues(m_db, 1, {}); }));
    layout->addLayout(top);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabSet1"));
    // The order of the pages is fixed by other code: index 1 means prices in the tab handler,
    // refresh and warehouseClicked, and the help topic is computed from the index.
    m_tabs->addTab(goodsPage(), QStringLiteral("Товар"));
    m_tabs->addTab(pricesPage(), QStringLiteral("Цены"));
    m_tabs->addTab(extraPage(), QStringLiteral("Дополнительно"));
    m_tabs->addTab(accountingPage(), QStringLiteral("Для бухгалтерии"));
    m_tabs->addTab(commonPage(), QStringLiteral("Общие данные"));
    // Made without a parent; the tab widget takes ownership in addTab. The page works on the same
    // card object as the rest of the form.
    auto *codes = new TCardBarcodesPage(m_db, m_card);
    codes->setObjectName(QStringLiteral("TabBarcodes"));
    m_tabs->addTab(codes, QStringLiteral("Штрих-коды"));
    // Called each time the page becomes current, not just the first time; nothing here remembers
    // an earlier visit.
    connect(m_tabs, &QTabWidget::currentChanged, codes, [this, codes](int) {
        if (m_tabs->currentWidget() == codes)
            codes->FirstVisit();
    });
    const QString propsCaption = m_card.settings().tabArtcPropsCaption;
    // The properties tab exists only when the settings give it a caption. It starts empty and is
    // filled when first opened.
    if (!propsCaption.isEmpty()) {
        m_propsPage = new QWidget;
        new QVBoxLayout(m_propsPage);
        m_tabs->addTab(m_propsPage, propsCaption);
    }
    // Connected after the pages were added, because adding the first page already emits
    // currentChanged, at a time when m_warehouses has not been created yet.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        const bool prices = m_tabs->currentIndex() == 1;
        m_warehouses->setText(prices ? QStringLiteral("Валюта") : QStringLiteral("Склады"));
        // On the prices page the button picks a currency and needs edit mode; elsewhere it lists
        // warehouses and needs more than one of them.
        m_warehouses->setEnabled(prices ? m_card.editing() : Config().WarehouseCount() > 1);
        // The property list is created once and needs an article that was loaded with a code. For
        // a new card the tab stays empty.
        if (m_propsPage && m_tabs->currentWidget() == m_propsPage && !m_embeddedProps && m_card.loaded() &&
            !m_card.loadedCode().isEmpty() && m_card.mode() != CardMode::New) {
            m_embeddedProps = CreateArticlePropList(m_propsPage, m_db, m_card.loadedCode(), m_card.loadedWarehouse());
            m_embeddedProps->embed();
            m_propsPage->layout()->addWidget(m_embeddedProps);
        }
        refresh();
    });
    layout->addWidget(m_tabs, 1);

    auto *bar = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    m_edit = new QPushButton(QStringLiteral("Коррекция"), this);
    m_edit->setObjectName(QStringLiteral("ButtonEdit"));
    m_delete = new QPushButton(QStringLiteral("Удаление"), this);
    m_delete->setObjectName(QStringLiteral("Button2"));
    m_warehouses = new QPushButton(QStringLiteral("Склады"), this);
    m_warehouses->setObjectName(QStringLiteral("Button3"));
    auto *help = new QPushButton(QStringLiteral("Справка"), this);
    for (QPushButton *b : {m_ok, m_edit, m_delete, m_warehouses, help})
        bar->addWidget(b);
    connect(m_ok, &QPushButton::clicked, this, &TFormViewTovar::okClicked);
    connect(m_edit, &QPushButton::clicked, this, &TFormViewTovar::editClicked);
    connect(m_delete, &QPushButton::clicked, this, &TFormViewTovar::deleteClicked);
    connect(m_warehouses, &QPushButton::clicked, this, &TFormViewTovar::warehouseClicked);
    help->setObjectName(QStringLiteral("HelpBtn"));
    // The topic is computed when help is requested: 10075 on the first page, 10076 on the prices
    // page.
    InstallHelp(this, help, [this] { return 10075 + m_tabs->currentIndex(); });
    // The tab handler has not run for the first page, so its rule for the warehouse button is
    // applied here once.
    m_warehouses->setEnabled(Config().WarehouseCount() > 1);
    layout->addLayout(bar);
}

// Returns a page without a parent, like the other page builders; addTab takes it over.
QWidget *TFormViewTovar::goodsPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(label(QStringLiteral("EDIN_IZMER"), QStringLiteral("Ед.изм.")),
                 combo(QStringLiteral("EDIN_IZMER"), page, [this] { return card::CardListValues(m_db, card::CardList::Units); }));
    form->addRow(label(QStringLiteral("EDN_V_UPAK"), QStringLiteral("Фасовка")), edit(QStringLiteral("EDN_V_UPAK"), page));
    for (int i = 0; i < 5; ++i) {
        const QString col = QLatin1String(SubGroups[i]);
        const int level = i + 2;
        form->addRow(label(col, QStringLiteral("Подгруппа%1").arg(i + 1)), combo(col, page, [this, level] {
                         // Collects the groups above the requested one when the list drops down,
                         // so the current choices count. For level 3 (NGROUP_TV3), higher[0] is
                         // NGROUP_TVR and higher[1] is NGROUP_TV2; the remaining entries stay
                         // empty.
                         std::array<QString, 6> higher;
                         higher[0] = m_card.text(QStringLiteral("NGROUP_TVR"));
                         for (int k = 1; k < level - 1; ++k)
                             higher[std::size_t(k)] = m_card.text(QLatin1String(SubGroups[k - 1]));
                         return card::GroupLevelValues(m_db, level, higher);
                     }));
    }
    form->addRow(label(QStringLiteral("DOP1_ARTIC"), QStringLiteral("Примечание")), edit(QStringLiteral("DOP1_ARTIC"), page));
    form->addRow(label(QStringLiteral("DOP2_ARTIC"), QStringLiteral("Поставщик")),
                 combo(QStringLiteral("DOP2_ARTIC"), page, [this] { return card::CardListValues(m_db, card::CardList::Suppliers); }));
    form->addRow(label(QStringLiteral("DOP3_ARTIC"), QStringLiteral("Описание")), edit(QStringLiteral("DOP3_ARTIC"), page));
    form->addRow(QStringLiteral("Назн. товара"), combo(QStringLiteral("TIP_TOVR"), page, [this] { return card::PurposeList(m_db); }));
    form->addRow(check(QStringLiteral("PRICE_LIST"), QStringLiteral("Включить товар в прайс-лист"), page));
    auto *stock = new QGroupBox(QStringLiteral("Остатки"), page);
    auto *grid = new QFormLayout(stock);
    // refresh finds the group box through the parent of this NACH_KOLCH field to disable all stock
    // fields, so the field must stay a direct child of the box.
    grid->addRow(QStringLiteral("На начало учета"), edit(QStringLiteral("NACH_KOLCH"), stock));
    grid->addRow(QStringLiteral("Фактический"), edit(QStringLiteral("KON_KOLCH"), stock));
    grid->addRow(QStringLiteral("Свободный"), edit(QStringLiteral("REZ_KOLCH"), stock));
    grid->addRow(QStringLiteral("Резерв"), edit(QStringLiteral("RESERVE"), stock));
    m_packs = new QLabel(stock);
    grid->addRow(m_packs);
    form->addRow(stock);
    return page;
}

// Lays out the currency switch and markup, the grid of the four main prices and the table of extra
// prices with its buttons.
QWidget *TFormViewTovar::pricesPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *head = new QGridLayout;
    head->addWidget(check(QStringLiteral("PRIZN_VALT"), QStringLiteral("Расчет по валютной цене"), page), 0, 0, 1, 2);
    head->addWidget(new QLabel(QStringLiteral("Код валюты"), page), 0, 2);
    QLineEdit *currency = edit(QStringLiteral("COD_VALT"), page);
    currency->setMaxLength(4);
    head->addWidget(currency, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("Коэфф.Безнал/Нал:"), page), 1, 0);
    head->addWidget(edit(QStringLiteral("COEF_BZNAL"), page), 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Наценка"), page), 1, 2);
    head->addWidget(edit(QStringLiteral("NDS_ARTIC"), page), 1, 3);
    head->addWidget(new QLabel(QStringLiteral("%"), page), 1, 4);
    head->addWidget(check(QStringLiteral("FIX_NACEN"), QStringLiteral("Зафиксировать наценку"), page), 2, 0, 1, 2);
    m_markup = new QLabel(page);
    m_markup->setObjectName(QStringLiteral("LabelNV"));
    // Stays hidden until refresh has a text for it, which needs the svn setting and this page
    // being current.
    m_markup->setVisible(false);
    head->addWidget(m_markup, 2, 2, 1, 2);
    v->addLayout(head);

    auto *prices = new QGridLayout;
    const QStringList captions = {QStringLiteral("Уч.цена на начало"), QStringLiteral("Учетная цена"),
                                  QStringLiteral("Отпускные цены: Наличная"), QStringLiteral("Безналичная")};
    // Column 0 is kept for the row names, so caption c stands in column c + 1. The two lists below
    // use the same order: index 2 puts CENA_VALT above CENA_ARTIC in the column of the cash price.
    for (int c = 0; c < captions.size(); ++c)
        prices->addWidget(new QLabel(captions[c], page), 0, c + 1);
    const QStringList currencyRow = {QStringLiteral("UCHET_0_VL"), QStringLiteral("UCHET_VALT"), QStringLiteral("CENA_VALT"),
                                     QStringLiteral("CENA_V_BZN")};
    const QStringList roubleRow = {QStringLiteral("UCHET_0_C"), QStringLiteral("UCHET_CENA"), QStringLiteral("CENA_ARTIC"),
                                   QStringLiteral("CENA_BZNAL")};
    prices->addWidget(new QLabel(QStringLiteral("В валюте"), page), 1, 0);
    prices->addWidget(new QLabel(QStringLiteral("В рублях"), page), 2, 0);
    for (int c = 0; c < 4; ++c) {
        prices->addWidget(edit(currencyRow[c], page), 1, c + 1);
        prices->addWidget(edit(roubleRow[c], page), 2, c + 1);
    }
    v->addLayout(prices);

    auto *buttons = new QHBoxLayout;
    // Positive tags go to editExtraPrice (1 new, 2 copy, 3 correct), 0 deletes and -1 opens help.
    const struct {
        const char *caption;
        int tag;
    } items[] = {{"Новая", 1}, {"Корр", 3}, {"Удал", 0}, {"Помощь", -1}, {"Копия", 2}};
    for (const auto &item : items) {
        auto *b = new QPushButton(QString::fromUtf8(item.caption), page);
        // Copied for the lambda, since the array is local and gone by the time a button is
        // clicked.
        const int tag = item.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] {
            if (tag > 0)
                editExtraPrice(tag);
            else if (tag == 0)
                deleteExtraPrice();
            else
                ShowHelpContext(5080);
        });
        buttons->addWidget(b);
        // refreshExtraPrices recognises these buttons by caption, so a changed caption must be
        // changed there as well.
        m_extraButtons << b;
    }
    buttons->addStretch(1);
    m_copyPrices = new QCheckBox(QStringLiteral("Копировать"), page);
    // toggled also fires when refresh sets the box; it then merely hands back the value just read
    // from the card.
    connect(m_copyPrices, &QCheckBox::toggled, this, [this](bool on) { m_card.setCopyExtraPrices(on); });
    buttons->addWidget(m_copyPrices);
    v->addLayout(buttons);
    v->addWidget(new QLabel(QStringLiteral("Дополнительные цены"), page));
    // Display only: changes go through the dialog. The rows keep the order of the card's list,
    // because the current row number serves as the index into it; sorting the table would break
    // that.
    m_extra = new QTableWidget(0, 7, page);
    m_extra->setObjectName(QStringLiteral("DBGridPrice"));
    m_extra->setHorizontalHeaderLabels({QStringLiteral("Вид цены"), QStringLiteral("Орг-ция"), QStringLiteral("Контракт"),
                                        QStringLiteral("Коэфф."), QStringLiteral("Цена, руб."), QStringLiteral("Цена вал."),
                                        QStringLiteral("Дата")});
    m_extra->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_extra->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_extra->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_extra, 1);
    return page;
}

// Weight, sizes, stock limits and the five BALL columns; the unit in the caption of the stock
// limits depends on a setting.
QWidget *TFormViewTovar::extraPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(label(QStringLiteral("VES_EDINIC"), QStringLiteral("Вес единицы")), edit(QStringLiteral("VES_EDINIC"), page));
    form->addRow(QStringLiteral("Мин.партия"), edit(QStringLiteral("MIN_PARTIA"), page));
    form->addRow(QStringLiteral("Отдел"), edit(QStringLiteral("DEPARTAM"), page));
    form->addRow(label(QStringLiteral("DLINA_ART"), QStringLiteral("Длина")), edit(QStringLiteral("DLINA_ART"), page));
    form->addRow(label(QStringLiteral("SHIRIN_ART"), QStringLiteral("Ширина")), edit(QStringLiteral("SHIRIN_ART"), page));
    form->addRow(label(QStringLiteral("VYSOTA_ART"), QStringLiteral("Высота")), edit(QStringLiteral("VYSOTA_ART"), page));
    form->addRow(label(QStringLiteral("RAZM_IZMER"), QStringLiteral("Единицы размера")),
                 combo(QStringLiteral("RAZM_IZMER"), page, [this] { return card::CardListValues(m_db, card::CardList::SizeUnits); }));
    auto *stock = new QGroupBox(m_card.settings().tvrZapFas ? QStringLiteral("Тов.запас, фас.") : QStringLiteral("Товарный запас"), page);
    auto *s = new QFormLayout(stock);
    s->addRow(QStringLiteral("Минимум"), edit(QStringLiteral("MIN_TVRZAP"), stock));
    s->addRow(QStringLiteral("Максимум"), edit(QStringLiteral("MAX_TVRZAP"), stock));
    form->addRow(stock);
    auto *special = new QGroupBox(QStringLiteral(" Спец.информация "), page);
    auto *b = new QFormLayout(special);
    for (int i = 1; i <= 5; ++i)
        b->addRow(label(QStringLiteral("BALL%1").arg(i), QStringLiteral("Балл%1").arg(i)), edit(QStringLiteral("BALL%1").arg(i), special));
    form->addRow(special);
    m_props = new QPushButton(QStringLiteral("Доп.свойства"), page);
    connect(m_props, &QPushButton::clicked, this,
            [this] { ShowArticlePropList(m_db, m_card.loadedCode(), m_card.loadedWarehouse(), this); });
    form->addRow(m_props);
    return page;
}

QWidget *TFormViewTovar::accountingPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Счет"), edit(QStringLiteral("SCHET_ART"), page));
    form->addRow(label(QStringLiteral("OKDP_ARTIC"), QStringLiteral("Код по ОКДП")), edit(QStringLiteral("OKDP_ARTIC"), page));
    auto *taxes = new QGroupBox(QStringLiteral(" Нестандартные налоги "), page);
    auto *t = new QGridLayout(taxes);
    // Each tax has a value column and a flag whose name adds "_FREE": NAL1_ART and NAL1_ART_FREE.
    // refresh builds the same names to disable the value of an exempt tax.
    for (int tax = 1; tax <= 2; ++tax) {
        const QString col = QStringLiteral("NAL%1_ART").arg(tax);
        t->addWidget(new QLabel(QStringLiteral("Налог %1").arg(tax), taxes), tax - 1, 0);
        t->addWidget(edit(col, taxes), tax - 1, 1);
        t->addWidget(check(col + QStringLiteral("_FREE"), QStringLiteral("Не облагается"), taxes), tax - 1, 2);
    }
    t->addWidget(new QLabel(QStringLiteral("Налог с продаж"), taxes), 2, 0);
    t->addWidget(edit(QStringLiteral("NAL_PROD"), taxes), 2, 1);
    t->addWidget(check(QStringLiteral("NDS_TORGN"), QStringLiteral("Налоги только с торговой наценки"), taxes), 3, 0, 1, 3);
    form->addRow(taxes);
    return page;
}

// Data shared by all warehouses. Most captions fall back to the bare column name when the goods
// list supplies none.
QWidget *TFormViewTovar::commonPage()
{
    auto *page = new QWidget;
    auto *box = new QGroupBox(QStringLiteral(" Общие данные для всех складов "), page);
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(box);
    auto *form = new QFormLayout(box);
    form->addRow(label(QStringLiteral("S25"), QStringLiteral("S25")), edit(QStringLiteral("S25"), box));
    form->addRow(label(QStringLiteral("S50"), QStringLiteral("S50")),
                 combo(QStringLiteral("S50"), box, [this] { return card::CardListValues(m_db, card::CardList::S50); }));
    form->addRow(label(QStringLiteral("S100"), QStringLiteral("S100")), edit(QStringLiteral("S100"), box));
    form->addRow(label(QStringLiteral("S200"), QStringLiteral("S200")), edit(QStringLiteral("S200"), box));
    form->addRow(QStringLiteral("Страна"),
                 combo(QStringLiteral("COUNTRY"), box, [this] { return card::CardListValues(m_db, card::CardList::Countries); }));
    form->addRow(label(QStringLiteral("S250"), QStringLiteral("S250")),
                 combo(QStringLiteral("S250"), box,
                       [this] { return card::CounterpartiesOfKind(m_db, m_card.settings().letter250); }));
    form->addRow(label(QStringLiteral("S255"), QStringLiteral("S255")),
                 combo(QStringLiteral("S255"), box,
                       [this] { return card::CounterpartiesOfKind(m_db, m_card.settings().letter255); }));
    form->addRow(label(QStringLiteral("DATE1"), QStringLiteral("DATE1")), edit(QStringLiteral("DATE1"), box));
    form->addRow(label(QStringLiteral("DATE2"), QStringLiteral("DATE2")), edit(QStringLiteral("DATE2"), box));
    m_text = new QPushButton(QStringLiteral("Текст"), box);
    connect(m_text, &QPushButton::clicked, this, [this] {
        ShowArticleText(m_db, m_card.loadedWarehouse(), m_card.loadedCode(), m_card.text(QStringLiteral("NAME_ARTIC")), this);
    });
    // The text command is offered only when the database has the SCL_AMEM table.
    m_text->setVisible(m_db.catalogue().tableExists(QStringLiteral("SCL_AMEM")));
    form->addRow(m_text);
    return page;
}

// Brings all controls in line with the card. It runs after every change of value, mode or tab, and
// reads from the card without storing user input.
void TFormViewTovar::refresh()
{
    // Makes fieldLeft ignore signals caused by the updates below. A return added before the end
    // would have to clear the flag, or later input would be dropped.
    m_refreshing = true;
    setWindowTitle(m_card.caption());
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        // A focused field that already shows the right text is left alone, since setText would
        // move the cursor to the end and drop the selection.
        if (!it.value()->hasFocus() || it.value()->text() != m_card.text(it.key()))
            it.value()->setText(m_card.text(it.key()));
        it.value()->setReadOnly(m_card.readOnly(it.key()));
    }
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it) {
        it.value()->setCurrentText(m_card.text(it.key()));
        it.value()->lineEdit()->setReadOnly(m_card.readOnly(it.key()));
    }
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it)
        it.value()->setChecked(m_card.flag(it.key()));
    for (int i = 0; i < 5; ++i) {
        QComboBox *c = m_combos.value(QLatin1String(SubGroups[i]));
        // With three visible levels, i = 0 and i = 1 (levels 2 and 3) are shown and the other
        // three boxes are hidden together with their labels.
        const bool shown = i + 2 <= m_card.visibleGroupLevels();
        c->setVisible(shown);
        if (auto *form = qobject_cast<QFormLayout *>(c->parentWidget()->layout()))
            if (QWidget *l = form->labelForField(c))
                l->setVisible(shown);
    }
    for (int tax = 1; tax <= 2; ++tax) {
        const QString col = QStringLiteral("NAL%1_ART").arg(tax);
        m_edits.value(col)->setEnabled(!m_card.flag(col + QStringLiteral("_FREE")));
    }
    const QString hint = m_card.accountingPriceHint();
    m_edits.value(QStringLiteral("UCHET_CENA"))->setToolTip(hint);
    m_edits.value(QStringLiteral("UCHET_VALT"))->setToolTip(hint);
    const bool editing = m_card.editing();
    // One button serves two purposes: it starts the correction, and in edit mode it cancels.
    // Cancelling stays possible whatever canCorrect says.
    m_edit->setText(editing ? QStringLiteral("Отмена") : QStringLiteral("Коррекция"));
    m_edit->setEnabled(editing || m_card.canCorrect());
    m_delete->setEnabled(m_card.mode() != CardMode::New && m_card.canDelete() && m_card.loaded());
    const bool isNew = m_card.mode() == CardMode::New;
    // Properties and text belong to a stored article, so both buttons are off for a new card or a
    // failed load.
    m_props->setEnabled(!isNew && m_card.loaded());
    m_text->setEnabled(!isNew && m_card.loaded());
    // Only a card made as a copy offers to take over the extra prices of its source.
    m_copyPrices->setVisible(m_card.createdAsCopy());
    m_copyPrices->setChecked(m_card.copyExtraPrices());
    // Worked out only while the prices page is current, as it may need a rate from the database.
    // The tab handler calls refresh, so the text appears on switching to the page.
    if (m_card.settings().svn && m_tabs->currentIndex() == 1) {
        // The rate is passed as a function, so the card decides whether to look it up; 0 stands
        // for no USD rate today.
        m_markup->setText(m_card.currencyMarkup([this] {
            double rate = 0;
            return RateExistsOnDate(m_db, QStringLiteral("USD"), rate, QDate::currentDate()) ? rate : 0.0;
        }));
        m_markup->setVisible(true);
    }
    if (const auto packs = m_card.packs())
        m_packs->setText(QStringLiteral("%1: %2  %3: %4 / %5 / %6 / %7")
                             .arg(packs->packWeightCaption, packs->weight, packs->packCountCaption, packs->opening,
                                  packs->actual, packs->free, packs->reserve));
    else
        m_packs->clear();
    m_edits.value(QStringLiteral("NACH_KOLCH"))->parentWidget()->setEnabled(m_card.stockKept());
    refreshExtraPrices();
    m_refreshing = false;
}

// Rebuilds the table of extra prices from the card's list and sets which of its buttons are
// usable.
void TFormViewTovar::refreshExtraPrices()
{
    card::ExtraPriceList &list = m_card.extraPrices();
    // A copy shows no rows of its own; the check box beside the buttons decides about its extra
    // prices.
    m_extra->setVisible(!m_card.createdAsCopy());
    m_extra->setRowCount(list.count());
    const int rd = m_card.settings().roubleDecimals;
    const int vd = m_card.settings().currencyDecimals;
    for (int r = 0; r < list.count(); ++r) {
        const card::ExtraPrice &p = list.row(r);
        // The order must match the column headers set in pricesPage.
        const QStringList cells = {p.kind,
                                   p.user,
                                   p.contract,
                                   card::BlankZerosText(p.coef, 6),
                                   card::FixedText(p.rub, rd),
                                   card::FixedText(p.valt, vd),
                                   p.date.toString(QStringLiteral("dd.MM.yyyy"))};
        for (int c = 0; c < cells.size(); ++c)
            m_extra->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Extra prices can be changed only in correction mode, not while a new card is being entered.
    const bool editable = list.isOpen() && list.editable() && m_card.mode() == CardMode::Correct;
    const bool rows = editable && list.count() > 0;
    for (int i = 0; i < m_extraButtons.size(); ++i) {
        const QString caption = m_extraButtons[i]->text();
        // Help is never disabled, a new price needs an editable list, and correcting, deleting or
        // copying also needs at least one row.
        m_extraButtons[i]->setEnabled(caption == QStringLiteral("Помощь") || (caption == QStringLiteral("Новая") ? editable : rows));
    }
}

void TFormViewTovar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can repeat, for example after the window was minimised, so the flag keeps the
    // message to one appearance.
    if (!m_errorShown && !m_card.loadError().isEmpty()) {
        m_errorShown = true;
        const QString error = m_card.loadError();
        // Deferred until control is back in the event loop, so that the card window appears before
        // the message on top of it. The text is captured by value.
        QTimer::singleShot(0, this, [error] { ShowError(error); });
    }
}

// Saves in edit mode and merely closes in view mode. The window closes as accepted only when the
// card reports Closed; after any other outcome it stays open with refreshed values.
void TFormViewTovar::okClicked()
{
    if (QWidget *f = focusWidget())
        f->clearFocus(); // a pending exit handler runs first
    if (!m_card.editing()) {
        // Closing a card that was only viewed counts as rejected, so ShowGoodsCard reports no
        // change.
        reject();
        return;
    }
    // Declared before the adapter, which keeps a reference to it. Check boxes are not entered, so
    // a request to focus one of their columns has no effect.
    QHash<QString, QWidget *> controls;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        controls.insert(it.key(), it.value());
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it)
        controls.insert(it.key(), it.value());
    WindowUi ui(this, controls);
    ServerCodeDatabases others(m_db);
    const card::SaveOutcome r = m_card.save(ui, &others);
    if (m_card.createdAsCopy()) {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, GoodsSettingsSection);
        // The choice about copying extra prices is stored for the next copy whatever the outcome
        // of the save was. The store holds text, hence "1" and "0".
        cfg.WriteString(QStringLiteral("CopyDopPr"), m_card.settings().copyDopPr ? QStringLiteral("1") : QStringLiteral("0"));
    }
    refresh();
    if (r == card::SaveOutcome::Closed)
        accept();
}

// Starts the correction or, in edit mode, cancels it. Cancelling closes the window and does not
// return it to view mode; pending changes of the extra prices are discarded first.
void TFormViewTovar::editClicked()
{
    if (m_card.editing()) {
        m_card.extraPrices().discard();
        reject();
        return;
    }
    m_card.startCorrection();
    refresh();
}

void TFormViewTovar::deleteClicked()
{
    // Deletion has no field to point at, so the adapter gets an empty map and ignores focus
    // requests.
    QHash<QString, QWidget *> none;
    WindowUi ui(this, none);
    if (m_card.remove(ui)) {
        // The dialog ends as rejected, so this flag is what tells ShowGoodsCard that the data did
        // change.
        m_deleted = true;
        reject();
    }
}

void TFormViewTovar::warehouseClicked()
{
    if (m_tabs->currentIndex() == 1) {
        // The button works as a currency picker here, and only when the currency column may be
        // written.
        if (!m_card.editing() || m_card.readOnly(QStringLiteral("COD_VALT")))
            return;
        QString code = m_card.text(QStringLiteral("COD_VALT"));
        QString name;
        if (PickCurrencyCode(code, name))
            m_card.chooseCurrency(code);
        refresh();
        return;
    }
    // The warehouse can be chosen for a new card only; otherwise the list opens for viewing and
    // its result is not used. An id of 0 or less changes nothing.
    const bool viewOnly = m_card.mode() != CardMode::New;
    const int id = ChooseSclad(m_card.warehouseId(), viewOnly, this);
    if (!viewOnly && id > 0)
        m_card.setWarehouseId(id);
}

// Lets the user pick the whole group path and a name built from attributes in one dialog. In view
// mode it does nothing, although the event filter has consumed the click.
void TFormViewTovar::nameDoubleClicked()
{
    if (!m_card.editing())
        return;
    card::GroupPath path;
    // path[0] is the top group and path[1] to path[5] are the subgroups, so the index is the level
    // less one.
    path[0] = m_card.text(QStringLiteral("NGROUP_TVR"));
    for (int i = 0; i < 5; ++i)
        path[std::size_t(i + 1)] = m_card.text(QLatin1String(SubGroups[i]));
    QString name;
    if (!SelectGroupAndAttributes(m_db, path, name, this))
        return;
    // Written only after confirmation, directly into the card and without leaveField, so one
    // refresh at the end is enough.
    m_card.setText(QStringLiteral("NGROUP_TVR"), path[0]);
    for (int i = 0; i < 5; ++i)
        m_card.setText(QLatin1String(SubGroups[i]), path[std::size_t(i + 1)]);
    if (!name.isEmpty())
        m_card.setText(QStringLiteral("NAME_ARTIC"), name + QLatin1Char(' ') + m_card.text(QStringLiteral("DOP3_ARTIC")));
    refresh();
}

void TFormViewTovar::editExtraPrice(int tag)
{
    card::ExtraPriceList &list = m_card.extraPrices();
    const int current = m_extra->currentRow();
    // Copying and correcting need a selected row; currentRow is -1 when there is none. A new price
    // needs no row.
    if (tag != 1 && (current < 0 || current >= list.count()))
        return;
    // The dialog works on a copy of the row, so cancelling leaves the list untouched.
    const card::ExtraPrice row = tag == 1 ? list.newRow() : tag == 2 ? list.copyOf(current) : list.row(current);
    TFormPriznPrice dialog(m_db, list, row, m_card.currencyMode(), this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    try {
        // Only a correction passes the index of the row it replaces; new and copied prices pass -1
        // to be added.
        list.post(tag == 3 ? current : -1, dialog.row());
    } catch (const mrl::Error &e) {
        ShowError(e.message()); // the list keeps its pending edits
    }
    refresh();
}

// Removes the selected extra price after a confirmation; without a selected row it returns
// silently.
void TFormViewTovar::deleteExtraPrice()
{
    const int current = m_extra->currentRow();
    if (current < 0 || current >= m_card.extraPrices().count())
        return;
    if (MessageDlg(QStringLiteral("Вы действительно хотите удалить цену?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    m_card.extraPrices().remove(current);
    refresh();
}

// Runs the card modally. code and warehouse are both input and output: they change only after a
// save, so a cancel or a deletion leaves the caller's values as they were.
bool ShowGoodsCard(CardMode mode, QString &code, int &warehouse, QWidget *parent)
{
    // The mode is written through a reference to shared state and is not put back when the window
    // closes.
    card::CurrentCardMode() = mode;
    // With a single warehouse a new card gets it at once; with several it starts from 0 and the
    // user can choose with the button.
    const int newWarehouse = Config().WarehouseCount() == 1 ? Config().GetWarehouseId(0) : 0;
    // The card names the fields as the goods list's columns do.
    QHash<QString, QString> labels;
    // Without an open goods list the map stays empty and the card falls back to its built-in
    // captions. Names are upper-cased, because label() looks them up in that form.
    if (TForm202 *list = GoodsListInstance())
        for (const mrl::data::Field *f : list->table().dataSet().fields())
            labels.insert(f->name().toUpper(), f->displayLabel());
    TFormViewTovar window(mrl::db::Database::find(GetFreeDatabaseName()), readCardSettings(), mode, code,
                          mode == CardMode::New ? newWarehouse : warehouse,
                          [](const QString &f) { return !IsFunctionAllowed(f); }, labels, parent);
    const bool saved = ExecModal(window) == QDialog::Accepted;
    if (saved) {
        // The user may have changed the code or chosen a warehouse, so the caller gets the values
        // the card has now.
        code = window.card().text(QStringLiteral("COD_ARTIC")).trimmed();
        warehouse = window.card().warehouseId();
    }
    // True means that the data changed, by a save or by a deletion.
    return saved || window.deleted();
}

// Hooks the card into the goods list through callbacks; it has to run before the list tries to
// open a card.
void RegisterGoodsCard()
{
    RegisterKitWindows();
    // The goods list passes the mode as a plain int, so its numbers must agree with the values of
    // CardMode.
    SetGoodsCardOpener([](int mode, QString &code, int &warehouse, QWidget *parent) {
        return ShowGoodsCard(CardMode(mode), code, warehouse, parent);
    });
    // The group command of the goods list edits its price in the same dialog;
    // the prices a coefficient derives are the server's, per article.
    SetGroupExtraPriceDialog([](GroupExtraPrice &price, const QString &caption, const QString &groupLabel,
                                QWidget *parent) {
        // An empty list and a fresh row stand in for an article's prices. The result goes back to
        // the caller and is not posted to the list here.
        card::ExtraPriceList list;
        card::ExtraPrice row;
        // Only the coefficient is preset; the other fields of the caller's price are not shown in
        // the dialog.
        row.coef = price.coef;
        TFormPriznPrice d(mrl::db::Database::find(GetFreeDatabaseName()), list, row, false, parent);
        d.setWindowTitle(caption);
        d.setToolTip(groupLabel);
        // On cancel the caller's price stays untouched, since the fields are copied back only
        // after acceptance.
        if (ExecModal(d) != QDialog::Accepted)
            return false;
        const card::ExtraPrice r = d.row();
        price.kind = r.kind;
        price.user = r.user;
        price.contract = r.contract;
        price.coef = r.coef;
        price.rub = r.rub;
        price.valt = r.valt;
        return true;
    });
}

} // namespace tvrx
