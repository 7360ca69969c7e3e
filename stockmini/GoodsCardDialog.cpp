/*
 * Two modal cards work together here: one edits an article, the other edits one dated price or
 * tariff of that article. Activate loads the article card for its mode, changed() follows the
 * user's edits, and Save then closes, updates or inserts according to m_newCard, m_changed and the
 * button's caption. The window title and that caption are compared as state, so their texts cannot
 * be altered in one place alone. The tariff card must be prepared with StartNew or StartEdit
 * before exec(); it stores through a database procedure, and the article card rereads its list
 * once the card is accepted.
 */
#include "stockmini/GoodsCardDialog.h"

#include "stockmini/StockminiMessages.h"

#include "server/goods/StorageTariffs.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QValidator>
#include <QVBoxLayout>

namespace stockmini {

namespace {

// A number field takes only what still reads as a number.
class NumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    // There is no Intermediate answer: a keystroke or paste that NumberTextAccepted refuses is
    // undone at once by the line edit. Every half-typed state a user must pass through therefore
    // has to be accepted by that function.
    State validate(QString &input, int &) const override
    {
        return NumberTextAccepted(input) ? Acceptable : Invalid;
    }
};

QLineEdit *numberEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The edit is the validator's parent, so both are freed together.
    e->setValidator(new NumberValidator(e));
    return e;
}

// A null value gives an empty field, which keeps "no price" apart from a price of 0. Fifteen
// significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3, and 12.50 as 12.5.
QString numberText(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

// The reverse of numberText: a blank field becomes a null QVariant, not 0. Anything else is passed
// on as the trimmed string, so no precision is lost here through a double.
QVariant typedNumber(const QLineEdit *e)
{
    return e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text().trimmed());
}

// Also a key: the article card compares its window title with this text to keep the tariffs tab
// shut until the article is stored.
const QString NewCaption = QStringLiteral("Ввод новой позиции");
// Taking this title in place of NewCaption is what opens the tariffs tab after an insert.
const QString ViewCaption = QStringLiteral("Просмотр данных");
const QString NewTariffCaption = QStringLiteral("Ввод нового тарифа");

} // namespace

// --- the tariff card ---------------------------------------------------------

TFNewCena::TFNewCena(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(QStringLiteral("Ввод новой цены"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QFormLayout;
    m_article = new QLabel(this);
    head->addRow(QStringLiteral("Наименование :"), m_article);
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    head->addRow(QStringLiteral("Дата:"), m_date);
    m_organisation = new QLineEdit(this);
    // The code gets here from the list below or from the edited row, not by typing. The event
    // filter makes a double click on the field open that list.
    m_organisation->setReadOnly(true);
    m_organisation->installEventFilter(this);
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setObjectName(QStringLiteral("SpeedButton1"));
    pick->setFixedWidth(28);
    // Raised in the button face; lit in the inactive-caption shade while the
    // mouse is over it, sunk while it is held down.
    pick->setStyleSheet(QStringLiteral("QPushButton#SpeedButton1 { background: palette(button); border: 2px outset palette(button); }"
                                       "QPushButton#SpeedButton1:hover { background: palette(mid); }"
                                       "QPushButton#SpeedButton1:pressed { border-style: inset; }"));
    auto *orgRow = new QHBoxLayout;
    orgRow->addWidget(m_organisation);
    orgRow->addWidget(pick);
    head->addRow(QStringLiteral("Организация:"), orgRow);
    m_order = new QLabel(this);
    head->addRow(QStringLiteral("Приказ:"), m_order);
    layout->addLayout(head);

    // This group and m_storage stand for the same tariff row; activate() shows one of them and
    // hides the other, depending on the article code.
    m_prices = new QGroupBox(this);
    auto *prices = new QFormLayout(m_prices);
    m_day = numberEdit(this, "EDayPrice");
    m_evening = numberEdit(this, "EEveningPrice");
    prices->addRow(QStringLiteral("С 10-00 до 19-00\r\n    в раб. дни"), m_day);
    prices->addRow(QStringLiteral("С 19-00 до 10-00 в раб. дни,\r\n  вых. и праздничные дни"), m_evening);
    layout->addWidget(m_prices);

    m_storage = new QGroupBox(this);
    auto *storage = new QFormLayout(m_storage);
    m_unit = new QComboBox(this);
    // Editable, so a stored unit outside these two choices can still be shown and typed.
    m_unit->setEditable(true);
    m_unit->addItems({QStringLiteral("тн"), QStringLiteral("паллет")});
    storage->addRow(QStringLiteral("Ед. тарификации:"), m_unit);
    m_price1 = numberEdit(this, "EPrice1");
    m_price2 = numberEdit(this, "EPrice2");
    auto priceRow = [this](QLineEdit *e) {
        auto *row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("руб."), this));
        return row;
    };
    storage->addRow(QStringLiteral("1."), priceRow(m_price1));
    storage->addRow(QStringLiteral("2."), priceRow(m_price2));
    m_minimum = numberEdit(this, "EMinimum");
    storage->addRow(QStringLiteral("Мин.ед. тарификации:"), m_minimum);
    m_coefficient = numberEdit(this, "ECoefficient");
    storage->addRow(QStringLiteral("Коэффициент нетто/брутто:"), m_coefficient);
    layout->addWidget(m_storage);

    // The list of organisations lives inside the card, hidden until showOrganisations() fills it.
    m_organisations = new QTableWidget(0, 2, this);
    m_organisations->setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Наименование")});
    m_organisations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_organisations->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_organisations->horizontalHeader()->setStretchLastSection(true);
    m_organisations->hide();
    layout->addWidget(m_organisations);

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    // Both groups show one row: what is stored comes from the day and evening prices.
    connect(m_price1, &QLineEdit::textChanged, m_day, &QLineEdit::setText);
    // The links run one way only. Typing 120 in "1." and 0.5 in the minimum puts 120 into m_day
    // and 0.5 into m_evening, which Save reads. The opposite direction, from a loaded row to the
    // storage fields, is done by activate().
    connect(m_minimum, &QLineEdit::textChanged, m_evening, &QLineEdit::setText);
    connect(pick, &QPushButton::clicked, this, Guarded([this] { showOrganisations(); }));
    connect(m_organisations, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // Column 0 is the organisation's code; the code, not the name, is what Save sends as
        // @n_user.
        m_organisation->setText(m_organisations->item(row, 0)->text());
        m_organisations->hide();
    });
    connect(save, &QPushButton::clicked, this, Guarded([this] {
                // A refused save returns false and leaves the card open with the typed values.
                if (Save())
                    accept();
            }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// The last step of StartNew and StartEdit. It must run after they have set m_day and m_evening,
// because for the storage unit it copies those two into the visible fields.
void TFNewCena::activate(const QString &code)
{
    m_code = code;
    m_article->setText(code);
    const bool storageUnit = code == QStringLiteral("ЕДИНХРАНЕНИЯ");
    m_prices->setVisible(!storageUnit);
    m_storage->setVisible(storageUnit);
    if (storageUnit) {
        // Setting m_price1 writes the same text back into m_day through the textChanged link;
        // nothing leads from m_day to m_price1, so it ends there.
        m_price1->setText(m_day->text());
        m_minimum->setText(m_evening->text());
    } else {
        // Only the storage unit has a tariff unit. This drops whatever StartEdit put there, so
        // other articles are saved with an empty @contract.
        m_unit->setCurrentText(QString());
    }
    m_organisations->hide();
}

// One card object serves every tariff, so each field is emptied here or the previous tariff's
// values would show up in the new one.
void TFNewCena::StartNew(const QString &code)
{
    setWindowTitle(NewTariffCaption);
    // Zero marks a tariff that has no row yet; Save replaces it with the id the procedure returns.
    m_tariffId = 0;
    for (QLineEdit *e : {m_organisation, m_day, m_evening, m_price1, m_price2, m_minimum, m_coefficient})
        e->clear();
    m_order->clear();
    m_unit->setCurrentText(QString());
    m_date->setDate(QDate::currentDate());
    activate(code);
}

// Fills the card from a row of the article card's list. The order is only displayed: it sits in a
// label and is not among the values Save sends.
void TFNewCena::StartEdit(const QString &code, const TariffRow &row)
{
    setWindowTitle(QStringLiteral("Редактирование тарифа"));
    m_tariffId = row.id;
    m_organisation->setText(row.organisation);
    m_order->setText(row.order);
    m_day->setText(numberText(row.price));
    m_evening->setText(numberText(row.second));
    m_price2->setText(numberText(row.price2));
    m_coefficient->setText(numberText(row.coefficient));
    m_unit->setCurrentText(row.unit);
    // A row without a valid date opens with today's date, which is then stored if the card is
    // saved.
    m_date->setDate(row.date.isValid() ? row.date : QDate::currentDate());
    activate(code);
}

// Checks the values first and calls the procedure only when StorageTariffRefusal returns an empty
// text. The number fields of the hidden group are read too, so an edited row keeps a second price
// or coefficient that is not on screen.
bool TFNewCena::Save()
{
    const srv::TariffValues values{typedNumber(m_day), typedNumber(m_evening), typedNumber(m_price2),
                                   typedNumber(m_coefficient)};
    const QString refusal = srv::StorageTariffRefusal(m_code, values);
    if (!refusal.isEmpty()) {
        ShowFailure(refusal);
        return false;
    }
    // The parameter names do not tell the contents: @rub_price carries the day price or "1.",
    // @valt_price the evening price or the minimum, and @contract the tariff unit. For the storage
    // unit with 120 and 0.5 typed, they are "120" and "0.5".
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        m_state.db, QStringLiteral("PMX_SAVE_STORAGE_TARIFF"),
        {{"@id", m_tariffId},          {"@cod_artic", m_code},         {"@id_sclad", m_state.warehouse},
         {"@date_price", m_date->date()}, {"@n_user", m_organisation->text()}, {"@rub_price", values.price},
         {"@valt_price", values.second}, {"@rub_price2", values.price2}, {"@coef_price", values.coefficient},
         {"@contract", m_unit->currentText()}});
    // Keeping the returned id makes a further Save on this card address the same row instead of
    // passing 0 again.
    m_tariffId = r.output(QStringLiteral("id")).toInt();
    return true;
}

void TFNewCena::showOrganisations()
{
    mrl::db::Query q(m_state.db, QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER ORDER BY NAME_USER"));
    q.exec();
    // The rows are read anew at each opening; without this reset they would be appended to the
    // earlier ones.
    m_organisations->setRowCount(0);
    while (q.next()) {
        const int row = m_organisations->rowCount();
        m_organisations->insertRow(row);
        m_organisations->setItem(row, 0, new QTableWidgetItem(q.value(0).toString()));
        m_organisations->setItem(row, 1, new QTableWidgetItem(q.value(1).toString()));
    }
    m_organisations->show();
}

// A double click arrives as a press first and the double click after it, so the list is hidden and
// then shown again. A single press just hides it and goes on to the field.
bool TFNewCena::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_organisation) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // Guarded returns a callable, run here at once, so this path gets the same wrapper as
            // the "..." button.
            Guarded([this] { showOrganisations(); })();
            // Swallowing the event keeps the line edit from selecting a word under the mouse.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress)
            m_organisations->hide();
    }
    return QDialog::eventFilter(watched, event);
}

// --- the article card ----------------------------------------------------------

TFInpTov::TFInpTov(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    auto *main = new QWidget(m_tabs);
    auto *form = new QFormLayout(main);
    m_name = new QLineEdit(main);
    form->addRow(QStringLiteral("Наименование:"), m_name);
    m_code = new QLineEdit(main);
    m_code->setMaxLength(20);
    m_code->setPlaceholderText(QStringLiteral("(можно не вводить)"));
    form->addRow(QStringLiteral("Код:"), m_code);
    m_group = new QLineEdit(main);
    m_group->setReadOnly(true);
    form->addRow(QStringLiteral("Группа:"), m_group);
    auto *kinds = new QHBoxLayout;
    m_kind = new QButtonGroup(this);
    const char *kindTexts[] = {" -  Товар", " -  Услуга", " -  Служебный"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(kindTexts[i]), main);
        // The ids 0, 1 and 2 are the contract with typed(), setKind() and the idClicked handler; a
        // change of order must be made in all of them.
        m_kind->addButton(b, i);
        kinds->addWidget(b);
    }
    form->addRow(QStringLiteral("Вид:"), kinds);
    m_unit = new QComboBox(main);
    m_unit->setEditable(true);
    form->addRow(QStringLiteral("Ед.изм."), m_unit);
    m_weight = numberEdit(main, "EVes");
    form->addRow(QStringLiteral("Вес:"), m_weight);
    for (int i = 0; i < SubgroupCount; ++i) {
        m_subgroups[size_t(i)] = new QComboBox(main);
        m_subgroups[size_t(i)]->setEditable(true);
        form->addRow(QStringLiteral("Подгруппа %1").arg(i + 1), m_subgroups[size_t(i)]);
    }
    m_account = new QLineEdit(main);
    form->addRow(QStringLiteral("Бух.счет"), m_account);
    m_cargo = new QComboBox(main);
    m_cargo->setEditable(true);
    form->addRow(QStringLiteral("Вид груза"), m_cargo);
    m_description = new QLineEdit(main);
    form->addRow(QStringLiteral("Описание"), m_description);
    m_tabs->addTab(main, QStringLiteral("Товар"));

    auto *prices = new QWidget(m_tabs);
    auto *pricesLayout = new QVBoxLayout(prices);
    auto *bar = new QToolBar(prices);
    QAction *add = bar->addAction(QStringLiteral("Добавить"));
    QAction *edit = bar->addAction(QStringLiteral("Редактировать"));
    QAction *remove = bar->addAction(QStringLiteral("Удалить"));
    pricesLayout->addWidget(bar);
    m_tariffs = new QTableWidget(0, 5, prices);
    m_tariffs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tariffs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table's context menu is built from its own actions, so it offers the same three as the
    // toolbar.
    m_tariffs->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_tariffs->addActions({add, edit, remove});
    pricesLayout->addWidget(m_tariffs);
    m_tabs->addTab(prices, QStringLiteral("Цены / Тарифы"));

    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Сохранить"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    // Created once and reused for every tariff of this card.
    m_tariffCard = new TFNewCena(m_state, this);

    // textEdited fires for the user's typing only, so setText in Activate does not count as a
    // change. The combo boxes below have only editTextChanged, which also fires from code;
    // m_filling covers that.
    for (QLineEdit *e : {m_name, m_code, m_weight, m_account, m_description})
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
    for (QComboBox *c : {m_unit, m_cargo})
        connect(c, &QComboBox::editTextChanged, this, [this] { changed(); });
    for (QComboBox *c : m_subgroups)
        connect(c, &QComboBox::editTextChanged, this, [this] { changed(); });
    // idClicked comes from the user's click, not from setChecked, so loading a card keeps its
    // stored group, while choosing another kind replaces the group with that kind's own.
    connect(m_kind, &QButtonGroup::idClicked, this, [this](int id) {
        changed();
        m_group->setText(GroupOfKind(id == 1 ? QStringLiteral("УСЛУГА") : id == 2 ? QStringLiteral("ХРАНЕНИЕ")
                                                                              : QStringLiteral("ТОВАР")));
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && windowTitle() == NewCaption) {
            // Going back emits currentChanged again with index 0, which fails the test above, so
            // the handler does not loop.
            m_tabs->setCurrentIndex(0);
            InformPlain(QStringLiteral("Ввод цен и тарифов возможно только после сохранения!"));
        }
    });
    connect(add, &QAction::triggered, this, Guarded([this] { AddTariff(); }));
    connect(edit, &QAction::triggered, this, Guarded([this] { EditTariff(); }));
    connect(m_tariffs, &QTableWidget::cellDoubleClicked, this, Guarded([this] { EditTariff(); }));
    connect(remove, &QAction::triggered, this, Guarded([this] { DeleteTariff(); }));
    connect(m_save, &QPushButton::clicked, this, Guarded([this] { Save(); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

QRadioButton *TFInpTov::Kind(int i) const
{
    return qobject_cast<QRadioButton *>(m_kind->button(i));
}

// Collects the fields for InsertArticle and UpdateArticle. Only the code is trimmed, and with no
// button checked the kind falls to "ТОВАР".
ArticleCard TFInpTov::typed() const
{
    ArticleCard c;
    c.code = m_code->text().trimmed();
    c.name = m_name->text();
    c.group = m_group->text();
    const int kind = m_kind->checkedId();
    c.kind = kind == 1 ? QStringLiteral("УСЛУГА") : kind == 2 ? QStringLiteral("ХРАНЕНИЕ") : QStringLiteral("ТОВАР");
    c.unit = m_unit->currentText();
    c.weight = m_weight->text();
    c.account = m_account->text();
    c.cargo = m_cargo->currentText();
    c.description = m_description->text();
    for (int i = 0; i < SubgroupCount; ++i)
        c.subgroups[size_t(i)] = m_subgroups[size_t(i)]->currentText();
    return c;
}

void TFInpTov::setKind(const QString &kind)
{
    const int id = kind == QStringLiteral("ТОВАР") ? 0 : kind == QStringLiteral("УСЛУГА") ? 1
                   : kind == QStringLiteral("ХРАНЕНИЕ")                                   ? 2
                                                                                          : -1;
    // An unknown kind leaves the buttons as they were; for id -1 the group would return a null
    // button.
    if (id >= 0)
        m_kind->button(id)->setChecked(true);
}

// Runs on every user edit: marks a stored card as changed, brings the subgroups into order and
// decides whether Save is available.
void TFInpTov::changed()
{
    if (m_filling)
        return;
    // A new card is left with m_changed false, since Save recognises it by m_newCard.
    if (!m_newCard) {
        m_save->setText(QStringLiteral("Сохранить"));
        m_changed = true;
    }
    std::array<QString, SubgroupCount> subs;
    for (int i = 0; i < SubgroupCount; ++i)
        subs[size_t(i)] = m_subgroups[size_t(i)]->currentText();
    KeepSubgroupChain(subs);
    const std::array<bool, SubgroupCount> on = SubgroupsEnabled(subs);
    // setEditText below emits editTextChanged, which would call this method again from inside its
    // own loop.
    m_filling = true;
    for (int i = 0; i < SubgroupCount; ++i) {
        // Only differing texts are written, because setEditText would move the cursor in the box
        // being typed in.
        if (m_subgroups[size_t(i)]->currentText() != subs[size_t(i)])
            m_subgroups[size_t(i)]->setEditText(subs[size_t(i)]);
        m_subgroups[size_t(i)]->setEnabled(on[size_t(i)]);
    }
    m_filling = false;
    // An empty name blocks saving in every mode, including a card that was opened just for viewing
    // and then edited.
    m_save->setEnabled(!m_name->text().isEmpty());
}

// Prepares the card for one showing; the caption selects the mode. m_filling stays set while the
// fields are loaded, so filling is not taken for editing.
void TFInpTov::Activate(const QString &caption, const QString &code)
{
    m_filling = true;
    setWindowTitle(caption);
    m_tabs->setCurrentIndex(0);
    m_changed = false;
    m_stored = false;
    const CardMode mode = CardModeOfCaption(caption);
    m_unit->clear();
    m_unit->addItems(UnitChoices(m_state.db));
    // Index 0 is the cargo kind and 1 to SubgroupCount are the subgroups, the numbering
    // ColumnChoices is called with. Refilling a box changes its text, so the text is put back
    // afterwards.
    for (int i = 0; i <= SubgroupCount; ++i) {
        QComboBox *box = i == 0 ? m_cargo : m_subgroups[size_t(i - 1)];
        const QString keep = box->currentText();
        box->clear();
        box->addItems(ColumnChoices(m_state.db, m_state.warehouse, i));
        box->setEditText(keep);
    }
    if (mode != CardMode::New) {
        m_newCard = false;
        if (const std::optional<ArticleCard> c = ReadArticleCard(m_state.db, m_state.warehouse, code)) {
            m_code->setText(c->code);
            m_name->setText(c->name);
            m_unit->setEditText(c->unit);
            m_weight->setText(c->weight);
            setKind(c->kind);
            m_description->setText(c->description);
            m_cargo->setEditText(c->cargo);
            m_account->setText(c->account);
            m_group->setText(c->group);
            for (int i = 0; i < SubgroupCount; ++i)
                m_subgroups[size_t(i)]->setEditText(c->subgroups[size_t(i)]);
        }
        // A copy takes all fields but the code and is treated as new. Save stays disabled until
        // the first edit, when changed() enables it.
        if (mode == CardMode::CopyOfCurrent) {
            m_code->clear();
            m_save->setText(QStringLiteral("Сохранить"));
            m_save->setEnabled(false);
            m_newCard = true;
        } else {
            m_save->setText(QStringLiteral("ОК"));
            m_save->setEnabled(true);
            setWindowTitle(ViewCaption);
        }
    } else {
        // The code, name and cargo kind are cleared, while the subgroups, weight, account and
        // description keep what the card last showed.
        m_newCard = true;
        m_code->clear();
        m_name->clear();
        m_group->setText(QStringLiteral("Товары"));
        m_kind->button(0)->setChecked(true);
        m_cargo->setEditText(QString());
        m_save->setText(QStringLiteral("Сохранить"));
        m_save->setEnabled(false);
        m_name->setFocus();
    }
    // The code as loaded. The user may retype the code field, and UpdateArticle needs the old one
    // to be given along with the new.
    m_oldCode = m_code->text();
    // Computed here as well, because changed() returned early during the filling.
    const std::array<bool, SubgroupCount> on = SubgroupsEnabled([this] {
        std::array<QString, SubgroupCount> s;
        for (int i = 0; i < SubgroupCount; ++i)
            s[size_t(i)] = m_subgroups[size_t(i)]->currentText();
        return s;
    }());
    for (int i = 0; i < SubgroupCount; ++i)
        m_subgroups[size_t(i)]->setEnabled(on[size_t(i)]);
    m_filling = false;
    readTariffs();
    m_code->setEnabled(!IsFixedServiceCode(m_code->text()));
}

// Returns whether the article was stored during this showing, not how the dialog was closed. After
// an insert the card stays open, and leaving it with "Выход" still gives true; "ОК" on an unedited
// card gives false.
bool TFInpTov::Open(const QString &caption, const QString &code)
{
    Activate(caption, code);
    exec();
    return m_stored;
}

// Fills m_rows and the table in the same order, since EditTariff and DeleteTariff use the table's
// row as an index into m_rows. A blank code gives an empty list without a query.
void TFInpTov::readTariffs()
{
    const QString code = m_code->text().trimmed();
    m_rows = code.isEmpty() ? QList<TariffRow>() : ReadTariffs(m_state.db, m_state.warehouse, code);
    // The third heading depends on the article code, as the second value is an evening price for
    // some articles and a minimum for the storage unit.
    m_tariffs->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Цена"), SecondValueTitle(code),
                                          QStringLiteral("Организация"), QStringLiteral("Приказ")});
    m_tariffs->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const TariffRow &t = m_rows[row];
        const QString cells[] = {t.date.toString(QStringLiteral("dd.MM.yyyy")), numberText(t.price), numberText(t.second),
                                 t.organisation, t.order};
        for (int col = 0; col < 5; ++col)
            m_tariffs->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
}

// Turns a just inserted card into a viewed one without closing it, so tariffs can be added. The
// code field must already hold the stored code, because m_oldCode and the tariff list are taken
// from it.
void TFInpTov::afterInsert()
{
    m_newCard = false;
    m_changed = false;
    m_save->setText(QStringLiteral("ОК"));
    m_oldCode = m_code->text();
    readTariffs();
    setWindowTitle(ViewCaption);
    m_code->setEnabled(!IsFixedServiceCode(m_code->text()));
}

void TFInpTov::Save()
{
    // "ОК" means nothing is waiting to be stored: the button just closes the card. changed() turns
    // the caption into "Сохранить", and the press then goes on to the update.
    if ((!m_newCard || !m_changed) && m_save->text() == QStringLiteral("ОК")) {
        accept();
        return;
    }
    if (m_state.warehouse == 0) {
        Inform(QStringLiteral("Выберите склад!"));
        return;
    }
    if (m_changed && !m_newCard) {
        const CardSave s = UpdateArticle(m_state.db, m_state.warehouse, m_oldCode, typed());
        if (!s.stored) {
            ShowFailure(s.message);
            return;
        }
        m_stored = true;
        accept();
        return;
    }
    if (!m_newCard)
        return;
    // The question is handed over as a callback, so InsertArticle decides whether it is asked at
    // all.
    const CardSave s = InsertArticle(m_state.db, m_state.warehouse, typed(), [] {
        return AskYesNo(QStringLiteral("Позиция с таким названием уже существует! Продолжить сохранение?"));
    });
    // A refused insert keeps the card new with what was typed.
    if (!s.stored) {
        // An empty message means there is nothing to tell, and the card simply stays open.
        if (!s.message.isEmpty())
            ShowFailure(s.message);
        return;
    }
    m_stored = true;
    // The code may be left blank on the card, so the field takes the one InsertArticle reports
    // before afterInsert() reads it.
    m_code->setText(s.code);
    afterInsert();
}

void TFInpTov::AddTariff()
{
    // Marks a stored article as changed, even if the tariff card is then cancelled, so the next
    // Save runs UpdateArticle.
    changed();
    m_tariffCard->StartNew(m_code->text().trimmed());
    if (m_tariffCard->exec() == QDialog::Accepted)
        readTariffs();
}

void TFInpTov::EditTariff()
{
    const int row = m_tariffs->currentRow();
    // currentRow() is -1 when no row is current, for example in an empty table.
    if (row < 0 || row >= m_rows.size())
        return;
    changed();
    m_tariffCard->StartEdit(m_code->text().trimmed(), m_rows[row]);
    if (m_tariffCard->exec() == QDialog::Accepted)
        readTariffs();
}

void TFInpTov::DeleteTariff()
{
    const int row = m_tariffs->currentRow();
    // The row is tested first, so without a selected tariff no question appears.
    if (row < 0 || row >= m_rows.size() || !AskYesNo(QStringLiteral("Удалить тариф ?")))
        return;
    // The qualified name is needed: inside the class, plain DeleteTariff finds this method, which
    // takes no arguments.
    stockmini::DeleteTariff(m_state.db, m_rows[row].id);
    readTariffs();
}

} // namespace stockmini
