// The counterparty register's ways of looking at its rows: the detailed
// view, the search menu and the quick search, and the options menu.

#include "tvrx_cs/counterparties/Organiz.h"

#include "tvrx_cs/counterparties/OrganizPayers.h"
#include "tvrx_cs/counterparties/model/OrganizEditRules.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/counterparties/model/PayerPanel.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/Label.h"
#include "platform/ui/WidgetServices.h"
#include "tvrx_cs/dialogs/Searching.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tvrx {

using mrl::data::Field;

namespace {

// The detailed view's values: caption and column.
const struct {
    const char *caption;
    // Also the key of the value's label in m_detailValues and of its caption in m_captions. The
    // order of the entries is the order on screen, seven to a column.
    const char *column;
} kDetailValues[] = {
    {"Долг нач.", "DOLG"},
    {"Контакты", "CP_2"},
    {"Вид деят.", "CP_1"},
    {"Рег.Номер", "REGIS_USER"},
    {"Доп. рег ном.", "DOPRG_USER"},
    {"Срок", "KNTRS_USER"},
    {"Имя", "NAMEP_USER"},
    {"БИК", "COD_B_USER"},
    {"Банк", "BANK_USER"},
    {"Расч.счет:", "SCT_B_USER"},
    {"К/с:", "SCT_2_USER"},
    {"Город банка", "TOWNB_USER"},
    {"ИНН", "PST_B_USER"},
    {"КПП", "KPP"},
    {"Скидка,%", "SKIDKAPRCNT"},
    {"Валюта", "VALUTA"},
    {"Долг нач. в валюте", "DOLGVALUT"},
    {"Код по ОКВЭД", "OKONH_USER"},
    {"Код по ОКПО", "OKPO_USER"},
    {"Максимальный кредит, руб.", "KREDIT"},
    {"Примечание", "PRIMECH"},
};

// The options menu's checks kept in section Common; those without a caption
// are commands made before the menu.
const struct {
    const char *name;
    const char *caption;
    // Null together with the caption. For such an entry buildOptionsMenu must find the command
    // already made, because its toggled handler would write through this pointer.
    bool TOrganizationOptions::*option;
} kOptionChecks[] = {
    {"NTipCont", "Обязателен ввод типа контактов", &TOrganizationOptions::NTIPCONT},
    {"NShowPl", nullptr, nullptr},
    {"NCloseIfSelect", "Закрывать справочник при выборе организации", &TOrganizationOptions::miCloseIfSelect},
    {"NNameAsMax", "Автоматическая генерация краткого имени как максимального номера", &TOrganizationOptions::nNameAsMax},
    {"NKorrDopPlat", "При коррекции доп. реквизитов показывать только видимые поля", &TOrganizationOptions::nKorrDopPlat},
    {"NDrgKtr", "Для поля ДопРегНомер использовать справочник контрактов", &TOrganizationOptions::DRGKTR},
    {"NFocusFind", "Фокус в поле поиска", &TOrganizationOptions::FocusFind},
    {"NAssignLabel", "Имена полей при вводе в соответствии с настройкой имен в таблице", &TOrganizationOptions::nassignlabel},
    {"NShowFolder", nullptr, nullptr},
    {"NShowSubFolder", nullptr, nullptr},
    {"NUnLinkOrg", nullptr, nullptr},
};

// "Настройка поиска": two choices of two; a true value starts a group.
const struct {
    const char *name;
    const char *caption;
    bool TOrganizationOptions::*option;
    // Within a pair the entry with true has to come first: it creates the action group that the
    // entry with false then joins.
    bool value;
} kSearchModes[] = {
    {"NFindStart", "По началу строки", &TOrganizationOptions::FStart, true},
    {"NFindContains", "По вхождению", &TOrganizationOptions::FStart, false},
    {"NFindByButton", "По нажатию кнопки", &TOrganizationOptions::FByButton, true},
    {"NFindTyping", "По мере ввода символов", &TOrganizationOptions::FByButton, false},
};

// The search menu's fixed items: caption, the field named on the item, the
// kind of the search dialog.
const struct {
    const char *name;
    const char *caption;
    // Read by ApplyFieldLabels to find the label that can replace the caption.
    const char *column;
    int kind;
} kSearchItems[] = {
    {"NFindName", "Поиск по имени", "NAME_USER", tvrx::skName},
    {"NFindCode", "Поиск по сокращению", "N_USER", tvrx::skShortName},
    {"NFindRegNum", "Поиск по регистрационному номеру", "REGIS_USER", tvrx::skNumber},
    {"NFindAddress", "Поиск по адресу", "ADRES_USER", tvrx::skAddress},
    {"NFindInn", "Поиск по ИНН", "PST_B_USER", tvrx::skInn},
    {"NFindAccount", "Поиск по расчетному счету", "SCT_B_USER", tvrx::skAccount},
    {"NFindPhone", "Поиск по № телефона", "TEL1_USER", tvrx::skPhone},
};

// Whether a row's value of Field matches the typed text: numbers by value
// (a registration number is typed without its format), texts as the grid
// search compares them.
bool cellMatches(const mrl::data::DataSet &ds, const Field &field, int row, const QString &upperText, int mode)
{
    const QVariant value = ds.rowValue(row, field.slot());
    // Numbers ignore the search mode and must be equal. A comma counts as a decimal point, so
    // "12,5" finds 12.5. Text that is no number finds nothing, and a null value does not match
    // even "0".
    if (field.type() == mrl::data::FieldType::Float || field.type() == mrl::data::FieldType::Integer) {
        bool ok = false;
        const double wanted = QString(upperText).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && !value.isNull() && value.toDouble() == wanted;
    }
    // Compared as displayed and in upper case, so the caller has to pass its text already in upper
    // case. A mode other than start or contains means equality of the whole text.
    const QString text = field.formatValue(value).toUpper();
    return mode == mrl::ui::smStart ? text.startsWith(upperText)
           : mode == mrl::ui::smContains ? text.contains(upperText)
                                         : text == upperText;
}

int FindRowAfterCurrent(const mrl::data::DataSet &ds, const QList<Field *> &fields, const QString &text, int mode)
{
    const QString upper = text.trimmed().toUpper();
    const int count = ds.rowCount();
    // Blank text is refused here, because an empty string starts and is contained in every value
    // and would match any text cell.
    if (upper.isEmpty() || count == 0)
        return -1;
    // From the row after the current one round to the current one: asked
    // again, the search goes on to the next match.
    const int start = ds.currentRow() + 1;
    // With 5 rows and the current row 3 the order is 4, 0, 1, 2, 3, so the current row is tried
    // last and is found again when it is the only match. A current row of -1 starts the round at
    // row 0.
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        for (const Field *f : fields)
            if (cellMatches(ds, *f, row, upper, mode))
                return row;
    }
    return -1;
}

// SearchByPayers puts the column name into its SQL text, since a name cannot be bound as a
// parameter. Only names listed by PayerPanelColumns pass, in any letter case.
bool isPayerColumn(const QString &name)
{
    for (const TPartnerColumn &c : PayerPanelColumns())
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Relies on the window's main layout being vertical and its last item being the row of buttons;
// the casts are not checked. New parts are inserted before that last item, which keeps the row of
// buttons at the bottom. Must run before applyViewOptions, which uses the commands and the search
// field made here.
void TOrganization::buildViewCommands()
{
    auto *body = static_cast<QVBoxLayout *>(widget()->layout());
    auto *buttons = static_cast<QBoxLayout *>(body->itemAt(body->count() - 1)->layout());

    // Short view under the list: the row's code, name, phones and address.
    auto *shortView = new QWidget(widget());
    shortView->setObjectName(QStringLiteral("PanelShort"));
    auto *shortRows = new QVBoxLayout(shortView);
    shortRows->setContentsMargins(0, 0, 0, 0);
    const struct {
        int line;
        const char *caption;
        const char *columns[2];
        int stretch;
    } shortValues[] = {
        {0, "Кратко", {"N_USER", nullptr}, 1},       {0, "Имя", {"NAME_USER", nullptr}, 4},
        {1, "Тел.", {"TEL1_USER", "TEL2_USER"}, 1},  {1, "Факс", {"FAX_USER", nullptr}, 1},
        {1, "Эл.почта", {"EMAIL_USER", nullptr}, 2}, {2, "Доп. Индекс", {"INDEX_USER", nullptr}, 1},
        {2, "Инд., Адрес", {"ADRES_USER", nullptr}, 4},
    };
    // One horizontal layout for each value of line in the table above; a fourth line there needs a
    // larger array here.
    QHBoxLayout *lines[3] = {};
    for (QHBoxLayout *&line : lines)
        shortRows->addLayout(line = new QHBoxLayout);
    for (const auto &v : shortValues) {
        auto *caption = new mrl::ui::Label(QString::fromUtf8(v.caption), shortView);
        caption->setObjectName(QStringLiteral("ShortCaption_") + QLatin1String(v.columns[0]));
        // The built-in text is kept on the label, because applyCaptionLabels may replace it with
        // the field's label and must be able to go back.
        caption->setProperty("ownText", caption->text());
        // A caption follows the first of its columns, so "Тел." takes its label from TEL1_USER
        // although TEL2_USER is shown beside it.
        m_captions.append({QLatin1String(v.columns[0]), caption});
        lines[v.line]->addWidget(caption);
        for (const char *column : v.columns)
            if (column) {
                auto *value = new mrl::ui::Label(shortView);
                value->setObjectName(QStringLiteral("Short_") + QLatin1String(column));
                value->setFrameShape(QFrame::StyledPanel);
                mrl::ui::SelectableWhenPointed(value);
                lines[v.line]->addWidget(value, v.stretch);
                m_shortValues.insert(QLatin1String(column), value);
            }
    }
    body->insertWidget(body->count() - 1, shortView);
    m_shortView = shortView;

    // The detailed view is built when it is first asked for (buildDetails).

    // Quick search: the column, the text and "Искать".
    auto *find = new QHBoxLayout;
    find->addWidget(new mrl::ui::Label(QStringLiteral("Поиск по полю"), widget()));
    m_findColumn = new QComboBox(widget());
    m_findColumn->setObjectName(QStringLiteral("cbFindII"));
    find->addWidget(m_findColumn);
    m_findEdit = new QLineEdit(widget());
    m_findEdit->setObjectName(QStringLiteral("EditFind"));
    find->addWidget(m_findEdit, 1);
    auto *findButton = new QPushButton(QStringLiteral("Искать"), widget());
    findButton->setObjectName(QStringLiteral("BtnFind"));
    find->addWidget(findButton);
    body->insertLayout(body->count() - 1, find);
    connect(m_findEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Searches on each change while the search by button is off. Clearing the field leaves the
        // list where it is.
        if (!m_options.FByButton && !text.isEmpty())
            QuickSearch();
    });
    connect(findButton, &QPushButton::clicked, this, [this] {
        // In the typing mode a click does nothing, as the text was already searched for while it
        // was typed.
        if (m_options.FByButton && !m_findEdit->text().isEmpty())
            QuickSearch();
    });

    m_sortBox = new QComboBox(widget());
    m_sortBox->setObjectName(QStringLiteral("cbSort"));
    m_sortBox->setToolTip(QStringLiteral("Настройка сортировки списка организаций"));
    buttons->addWidget(m_sortBox);
    // activated comes only from a choice by the user, so setting the index in code does not reopen
    // the list. The item's data is the column name, its text the label.
    connect(m_sortBox, &QComboBox::activated, this, [this](int index) { SortBy(m_sortBox->itemData(index).toString()); });

    // Commands with their keys and buttons.
    const struct {
        const char *name;
        const char *caption;
        const char *shortcut;
        const char *button;
        const char *hint;
    } commands[] = {
        {"NView", "Показ с подробным просмотром", "F3", "Смотр", "Подробный просмотр данных об организации"},
        {"NSearch", "Поиск организации", "F7", "Поиск", "Поиск организации по имени, номеру и др.параметрам"},
        {"NForm", "Настройка формы показа", "F8", "Форма", "Настройка формы  показа организаций "},
    };
    for (const auto &c : commands) {
        auto *action = new QAction(QString::fromUtf8(c.caption), this);
        action->setObjectName(QLatin1String(c.name));
        action->setShortcut(QKeySequence(QLatin1String(c.shortcut)));
        // The keys work while the focus is inside this window. For that the action must also
        // belong to the window, hence the addAction below.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        auto *b = new QPushButton(QString::fromUtf8(c.button), widget());
        b->setObjectName(QStringLiteral("Btn") + action->objectName());
        b->setToolTip(QString::fromUtf8(c.hint));
        // The button triggers the action, so a click and the key take the same path, including the
        // check mark of NView.
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        // Each button goes to the far left, so the row reads in reverse order of the table:
        // "Форма", "Поиск", "Смотр".
        buttons->insertWidget(0, b);
    }
    command(QStringLiteral("NView"))->setCheckable(true);
    // toggled also fires on setChecked, so restoring the saved state in applyViewOptions opens the
    // detailed view too.
    connect(command(QStringLiteral("NView")), &QAction::toggled, this, [this](bool on) { ShowDetails(on); });

    connect(command(QStringLiteral("NSearch")), &QAction::triggered, this, [this] {
        if (m_list.isActive())
            searchMenu()->popup(QCursor::pos());
    });

    // Must come before the connections below, since it makes the NAssignLabel command they look
    // up.
    buildOptionsMenu();
    connect(command(QStringLiteral("NAssignLabel")), &QAction::triggered, this, [this] { ApplyFieldLabels(); });
    connect(command(QStringLiteral("NForm")), &QAction::triggered, this,
            [this] { optionsMenu()->popup(QCursor::pos()); });
}

// The menus are made when first asked for: most openings never show them.
QMenu *TOrganization::searchMenu()
{
    if (m_searchMenu)
        return m_searchMenu;
    m_searchMenu = new QMenu(this);
    m_searchMenu->setObjectName(QStringLiteral("PopupMenuSearch"));
    for (const auto &item : kSearchItems) {
        QAction *a = m_searchMenu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        // Keeps the built-in text beside the one that may be set next.
        a->setProperty("ownText", a->text());
        // m_searchTexts runs parallel to kSearchItems, so the item's position in the table is its
        // index. It is empty until ApplyFieldLabels has run, and the built-in caption then stays.
        if (const auto i = std::size_t(&item - kSearchItems); i < m_searchTexts.size())
            a->setText(m_searchTexts[i]);
        a->setProperty("column", QLatin1String(item.column));
        const int kind = item.kind;
        // kind was copied to a local, so the handler does not depend on the loop's item.
        connect(a, &QAction::triggered, this, [this, kind] { SearchByDialog(kind); });
    }
    auto *allFields = m_searchMenu->addMenu(QStringLiteral("Поиск по всем полям"));
    allFields->setObjectName(QStringLiteral("MenuFindAllFields"));
    auto *payerFields = m_searchMenu->addMenu(QStringLiteral("Поиск по дополнительным реквизитам"));
    payerFields->setObjectName(QStringLiteral("MenuFindPayerFields"));
    auto *byPayers = m_searchMenu->addMenu(QStringLiteral("Поиск организации по доп. реквизитам"));
    byPayers->setObjectName(QStringLiteral("MenuFindByPayers"));
    // The field submenus follow the columns shown when the menu opens.
    connect(m_searchMenu, &QMenu::aboutToShow, this, [this, allFields, payerFields, byPayers] {
        // clear() deletes the actions these submenus own, and with them their connections, so
        // nothing piles up from one opening to the next.
        allFields->clear();
        payerFields->clear();
        byPayers->clear();
        // The handlers made here keep the field's name, not its pointer, and the field is looked
        // up again when the item is chosen.
        for (Field *f : m_list.fields())
            if (f->isVisible())
                connect(allFields->addAction(f->displayLabel()), &QAction::triggered, this,
                        [this, name = f->name()] { SearchList(m_list, {name}, mrl::ui::SearchModeMemory()); });
        // The payer panel must exist by the time the menu opens; with no fields yet, its two
        // submenus stay empty.
        mrl::data::DataSet &payers = m_payers->payers();
        for (Field *f : payers.fields())
            if (f->isVisible()) {
                connect(payerFields->addAction(f->displayLabel()), &QAction::triggered, this,
                        [this, name = f->name()] { SearchList(m_payers->payers(), {name}, mrl::ui::SearchModeMemory()); });
                connect(byPayers->addAction(f->displayLabel()), &QAction::triggered, this,
                        [this, name = f->name()] { SearchByPayers(name); });
            }
    });
    return m_searchMenu;
}

void TOrganization::buildOptionsMenu()
{
    // The options' commands are made with the window (their states are read
    // and saved with it); the menu that lists them when first asked for.
    for (const auto &c : kOptionChecks) {
        // A command that exists keeps its own state and handlers. The entries without a caption
        // must end here.
        if (command(QLatin1String(c.name)))
            continue;
        auto *action = new QAction(QString::fromUtf8(c.caption), this);
        action->setObjectName(QLatin1String(c.name));
        action->setCheckable(true);
        const auto option = c.option;
        // The check mark and the option change together, whether the user or applyViewOptions sets
        // the mark.
        connect(action, &QAction::toggled, this, [this, option](bool on) { m_options.*option = on; });
    }
    QActionGroup *group = nullptr;
    for (const auto &m : kSearchModes) {
        if (m.value)
            group = new QActionGroup(this);
        auto *action = new QAction(QString::fromUtf8(m.caption), this);
        action->setObjectName(QLatin1String(m.name));
        action->setCheckable(true);
        group->addAction(action);
        const auto option = m.option;
        const bool value = m.value;
        // The group is exclusive, so choosing "По вхождению" unchecks "По началу строки" and two
        // signals arrive. Only the action switched on writes, here FStart = false; the one
        // switched off is ignored.
        connect(action, &QAction::toggled, this, [this, option, value](bool on) {
            if (on)
                m_options.*option = value;
        });
    }
    auto *pageCrm = new QAction(QStringLiteral("Показать закладки из CRM"), this);
    pageCrm->setObjectName(QStringLiteral("NPageCrm"));
    pageCrm->setCheckable(true);
    pageCrm->setChecked(m_pageCrm);
    // The tabs are built with the window; the choice counts from the next opening.
    connect(pageCrm, &QAction::triggered, this,
            [] { ShowInfo(QStringLiteral("Для отображения закладок CRM переоткройте справочник организаций")); });
}

QMenu *TOrganization::optionsMenu()
{
    if (m_optionsMenu)
        return m_optionsMenu;
    m_optionsMenu = new QMenu(this);
    m_optionsMenu->setObjectName(QStringLiteral("PopupMenuForm"));
    QAction *save = m_optionsMenu->addAction(QStringLiteral("Сохранение текущей формы показа"));
    save->setObjectName(QStringLiteral("NSaveForm"));
    // A failed save is shown here, so that the exception does not leave the handler and run into
    // Qt's event loop.
    connect(save, &QAction::triggered, this, [this] {
        try {
            SaveForm();
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
    // Lists the commands made by buildOptionsMenu and those made before it, so all the names in
    // the table must resolve by now.
    for (const auto &c : kOptionChecks)
        m_optionsMenu->addAction(command(QLatin1String(c.name)));
    auto *searchSetup = m_optionsMenu->addMenu(QStringLiteral("Настройка поиска"));
    for (const auto &m : kSearchModes)
        searchSetup->addAction(command(QLatin1String(m.name)));
    auto *columns = m_optionsMenu->addMenu(QStringLiteral("Настройка видимых колонок"));
    QAction *listColumns = columns->addAction(QStringLiteral("Организаций"));
    listColumns->setObjectName(QStringLiteral("NColumns"));
    connect(listColumns, &QAction::triggered, this, [this] {
        // Any result other than 1 leaves the list as it is and spares the reopening.
        if (m_list.isActive() && ChooseDataSetColumns(m_list, this) == 1) {
            ReopenList(true); // a computed column just shown needs its values
            // The sort box lists the visible columns, so it is filled again after the choice.
            fillSortItems();
        }
    });
    QAction *payerColumns = columns->addAction(QStringLiteral("Доп.платежных реквизитов"));
    payerColumns->setObjectName(QStringLiteral("NPayerColumns"));
    connect(payerColumns, &QAction::triggered, this, [this] { m_payers->ChooseColumns(); });
    m_optionsMenu->addAction(command(QStringLiteral("NPageCrm")));
    return m_optionsMenu;
}

// Reads the view settings of this workstation and brings the commands into line with them.
// NTIPCONT and nNameAsMax are not read here: their marks show the values m_options already holds.
void TOrganization::applyViewOptions()
{
    const TSaveConfig common = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    m_options.miCloseIfSelect = common.ReadBool(QStringLiteral("miCloseIfSelect"), false);
    m_options.FocusFind = common.ReadBool(QStringLiteral("FocusFind"), false);
    m_options.nKorrDopPlat = common.ReadBool(QStringLiteral("nKorrDopPlat"), false);
    m_options.DRGKTR = common.ReadBool(QStringLiteral("DRGKTR"), false);
    m_options.nassignlabel = common.ReadBool(QStringLiteral("nassignlabel"), false);
    m_options.FStart = common.ReadBool(QStringLiteral("FStart"), true);
    m_options.FByButton = common.ReadBool(QStringLiteral("FByButton"), false);
    // The states are copied before the first setChecked. The toggled handlers write to m_options,
    // and the copies keep the later entries independent of that.
    const struct {
        const char *name;
        bool on;
    } checks[] = {
        {"NTipCont", m_options.NTIPCONT},
        {"NCloseIfSelect", m_options.miCloseIfSelect},
        {"NNameAsMax", m_options.nNameAsMax},
        {"NFocusFind", m_options.FocusFind},
        {"NKorrDopPlat", m_options.nKorrDopPlat},
        {"NDrgKtr", m_options.DRGKTR},
        {"NAssignLabel", m_options.nassignlabel},
        {"NFindStart", m_options.FStart},
        {"NFindContains", !m_options.FStart},
        {"NFindByButton", m_options.FByButton},
        {"NFindTyping", !m_options.FByButton},
    };
    for (const auto &c : checks)
        command(QLatin1String(c.name))->setChecked(c.on);
    // Only kept for now: fillFindColumns uses it when the box is filled for the first time.
    m_findRow = common.ReadInteger(QStringLiteral("OrgcbFindII"), 0);
    m_sortColumn = common.ReadString(QStringLiteral("fsOrder"), QStringLiteral("N_USER"));
    // Nothing is done for false, so the detailed view is not even built then. For true the toggled
    // signal leads to ShowDetails.
    if (common.ReadBool(QStringLiteral("OrgViewAll"), false))
        command(QStringLiteral("NView"))->setChecked(true);
    if (m_options.FocusFind)
        m_findEdit->setFocus();
}

// Writes under the same keys that applyViewOptions reads, and a key renamed on one side only would
// fall back to its default at the next opening. The caller supplies the section.
void TOrganization::saveViewOptions(TSaveConfig &common)
{
    common.WriteBool(QStringLiteral("NTIPCONT"), m_options.NTIPCONT);
    common.WriteBool(QStringLiteral("nNameAsMax"), m_options.nNameAsMax);
    common.WriteBool(QStringLiteral("miCloseIfSelect"), m_options.miCloseIfSelect);
    common.WriteBool(QStringLiteral("FocusFind"), m_options.FocusFind);
    common.WriteBool(QStringLiteral("nKorrDopPlat"), m_options.nKorrDopPlat);
    common.WriteBool(QStringLiteral("DRGKTR"), m_options.DRGKTR);
    common.WriteBool(QStringLiteral("nassignlabel"), m_options.nassignlabel);
    common.WriteBool(QStringLiteral("FStart"), m_options.FStart);
    common.WriteBool(QStringLiteral("FByButton"), m_options.FByButton);
    // Taken from the panel itself, not from the check mark of NView.
    common.WriteBool(QStringLiteral("OrgViewAll"), detailsShown());
    // An empty box has the index -1, which is stored as 0.
    common.WriteInteger(QStringLiteral("OrgcbFindII"), qMax(0, m_findColumn->currentIndex()));
    common.WriteString(QStringLiteral("fsOrder"), m_sortColumn);
}

// The detailed view under the short one, hidden: nobody sees it before it
// is asked for, so the window is built without it.
void TOrganization::buildDetails()
{
    auto *body = static_cast<QVBoxLayout *>(widget()->layout());
    m_details = new QGroupBox(widget());
    m_details->setObjectName(QStringLiteral("PanelDetails"));
    auto *grid = new QGridLayout(m_details);
    grid->setContentsMargins(4, 2, 4, 2);
    m_memo = new QPlainTextEdit(m_details);
    m_memo->setObjectName(QStringLiteral("DBMemoInform"));
    m_memo->setReadOnly(true);
    m_memo->setToolTip(QStringLiteral("Дополнительная информация"));
    grid->addWidget(new QLabel(QStringLiteral("Дополнительная информация"), m_details), 0, 0, 1, 2);
    // The memo takes rows 1 to 6 of the first two columns, below its heading in row 0.
    grid->addWidget(m_memo, 1, 0, 6, 2);
    int at = 0;
    for (const auto &v : kDetailValues) {
        // Fills downwards, seven rows to a column pair, with the caption left of its value. KPP is
        // number 13 counted from 0, so it gets row 6 and column 4, its value column 5. The 21
        // values use up columns 2 to 7; a 22nd would start a pair at column 8, for which no
        // stretch is set.
        const int row = at % 7;
        const int column = 2 + 2 * (at / 7);
        auto *caption = new QLabel(QString::fromUtf8(v.caption), m_details);
        caption->setObjectName(QStringLiteral("Caption_") + QLatin1String(v.column));
        caption->setProperty("ownText", caption->text());
        // Joins the captions of the short view, so applyCaptionLabels treats both alike.
        m_captions.append({QLatin1String(v.column), caption});
        grid->addWidget(caption, row, column);
        auto *value = new QLabel(m_details);
        value->setObjectName(QStringLiteral("Detail_") + QLatin1String(v.column));
        mrl::ui::SelectableWhenPointed(value);
        value->setFrameShape(QFrame::StyledPanel);
        grid->addWidget(value, row, column + 1);
        m_detailValues.insert(QLatin1String(v.column), value);
        ++at;
    }
    m_typeLabel = new QLabel(m_details);
    m_typeLabel->setObjectName(QStringLiteral("LabelType"));
    m_creditLabel = new QLabel(m_details);
    m_creditLabel->setObjectName(QStringLiteral("LabelCredit"));
    grid->addWidget(m_typeLabel, 7, 0);
    grid->addWidget(m_creditLabel, 7, 1, 1, 3);
    // The value columns share the width; the memo keeps a column of its own.
    for (const auto &[column, stretch] : {std::pair{1, 2}, {3, 3}, {5, 3}, {7, 2}})
        grid->setColumnStretch(column, stretch);
    m_details->setVisible(false);
    // Goes by the place of the short view rather than a fixed index, so other rows of the layout
    // may change.
    body->insertWidget(body->indexOf(m_shortView) + 1, m_details);
    // In the keys' order where it stands, before the quick search.
    QWidget::setTabOrder(m_findColumn->previousInFocusChain(), m_memo);
    // The captions made here missed any earlier relabelling, so it is repeated for them.
    applyCaptionLabels();
}

void TOrganization::fillFindColumns()
{
    // On the first filling the saved position counts, later the current one. What is kept is a
    // position, not a column, so after a change of visible columns it may stand on another field.
    const int keep = m_findColumn->count() > 0 ? m_findColumn->currentIndex() : m_findRow;
    const QSignalBlocker block(m_findColumn);
    m_findColumn->clear();
    // The quick search compares text, so only visible stored string columns are offered.
    for (Field *f : m_list.fields())
        if (f->isVisible() && !f->isCalculated() && f->type() == mrl::data::FieldType::String)
            m_findColumn->addItem(f->displayLabel(), f->name());
    // A position beyond the new list falls back to the first item.
    m_findColumn->setCurrentIndex(keep >= 0 && keep < m_findColumn->count() ? keep : 0);
}

// Gives the labels that PartnerListCaption uses in the window title. An empty list means the
// option is off or the list is closed.
QStringList TOrganization::criteriaLabels() const
{
    QStringList labels;
    if (!m_options.nassignlabel || !m_list.isActive())
        return labels;
    // Runs one step past the criteria: the last turn, i == Count, adds KNTRS_USER. A missing
    // column still adds an empty string, so that each label stays at the index of its criterion.
    for (int i = 0; i <= TPartnerCriteria::Count; ++i) {
        const Field *f = m_list.findField(i < TPartnerCriteria::Count ? QLatin1String(TPartnerCriteria::columnOf(i))
                                                                      : QStringLiteral("KNTRS_USER"));
        labels << (f ? f->displayLabel() : QString());
    }
    return labels;
}

// Works on whatever captions exist so far; the detailed view adds its own when it is built and
// calls this again. An empty label never blanks a caption, because the built-in text is used
// instead.
void TOrganization::applyCaptionLabels()
{
    const bool on = m_options.nassignlabel && m_list.isActive();
    for (const auto &[column, caption] : m_captions) {
        const Field *f = m_list.findField(column);
        const QString label = f ? f->displayLabel() : QString();
        caption->setText(on && !label.isEmpty() ? label : caption->property("ownText").toString());
    }
}

// Brings the captions, the search menu's texts and the window title into line with the option, in
// both directions: with the option off the built-in texts come back.
void TOrganization::ApplyFieldLabels()
{
    const bool on = m_options.nassignlabel && m_list.isActive();
    auto labelOf = [this](const QString &column) {
        const Field *f = m_list.findField(column);
        return f ? f->displayLabel() : QString();
    };
    applyCaptionLabels();
    // The six single-column searches; the phones stay as they are. Kept for
    // a search menu not made yet.
    m_searchTexts.clear();
    // One text is added per table entry, own or replaced, because searchMenu and the loop below
    // find it by the entry's index.
    for (const auto &item : kSearchItems) {
        const QString column = QLatin1String(item.column);
        const bool own = !on || column.isEmpty() || QLatin1String(item.name) == QLatin1String("NFindPhone");
        m_searchTexts.push_back(own ? QString::fromUtf8(item.caption) : QStringLiteral("Поиск по \"%1\"").arg(labelOf(column)));
    }
    // Items are matched by object name, so the three submenus, which are not in the table, keep
    // their titles.
    if (m_searchMenu)
        for (QAction *a : m_searchMenu->actions())
            if (const auto *item = std::find_if(std::begin(kSearchItems), std::end(kSearchItems),
                                                [a](const auto &i) { return a->objectName() == QLatin1String(i.name); });
                item != std::end(kSearchItems))
                a->setText(m_searchTexts[std::size_t(item - kSearchItems)]);
    setWindowTitle(PartnerListCaption(m_criteria, criteriaLabels()));
}

void TOrganization::fillSortItems()
{
    // No signal leaves the box while it is emptied and filled.
    const QSignalBlocker block(m_sortBox);
    m_sortBox->clear();
    for (Field *f : m_list.fields())
        if (f->isVisible() && !f->isCalculated())
            m_sortBox->addItem(f->displayLabel(), f->name().toUpper()); // the engines differ in the case of names
    int at = -1;
    // Names are compared without regard to case, because the saved name may be in another case
    // than the upper-case item data.
    for (int i = 0; i < m_sortBox->count() && at < 0; ++i)
        if (m_sortBox->itemData(i).toString().compare(m_sortColumn, Qt::CaseInsensitive) == 0)
            at = i;
    // A column no longer shown gives way to the first one shown.
    if (at < 0 && m_sortBox->count() > 0) {
        at = 0;
        m_sortColumn = m_sortBox->itemData(0).toString();
    }
    // With no column to show, at is still -1, which leaves the box without a choice and
    // m_sortColumn as it was.
    m_sortBox->setCurrentIndex(at);
}

void TOrganization::SortBy(const QString &column)
{
    // Choosing the current column again would only cost a new query.
    if (column.isEmpty() || column.compare(m_sortColumn, Qt::CaseInsensitive) == 0)
        return;
    // Has to be read before ReopenList, while the current row is still the one the user stood on.
    if (m_list.isActive() && !m_list.isEmpty())
        PartnerChooserContext().rememberedCode = m_list.fieldByName(QStringLiteral("N_USER")).asString();
    m_sortColumn = column;
    ReopenList(false);
}

void TOrganization::QuickSearch()
{
    if (!m_list.isActive() || m_list.isEmpty())
        return;
    const Field *field = m_list.findField(m_findColumn->currentData().toString());
    if (!field)
        return;
    const QString text = m_findEdit->text().toUpper();
    // In this mode a text without a match leaves the current row where it is.
    if (m_options.FStart) {
        const int row = mrl::ui::FindGridRow(m_list, *field, text, mrl::ui::smStart, 0);
        if (row >= 0)
            m_list.setCurrentRow(row);
        return;
    }
    // Anywhere in the text; when no row has it the list ends on its last row.
    const int row = mrl::ui::FindGridRow(m_list, *field, text, mrl::ui::smContains, 0);
    // The list was checked not to be empty, so the last row has an index of at least 0.
    m_list.setCurrentRow(row >= 0 ? row : m_list.rowCount() - 1);
}

bool TOrganization::askSearchText(mrl::data::DataSet &ds, const QString &fieldName, QString &text, int &mode)
{
    mrl::ui::TI_SearchFrm form(this);
    const Field *f = ds.findField(fieldName);
    // The current value is offered as the first text; with no such field or no current row the
    // question starts empty.
    form.PrepareQuestion(&ds, f && ds.currentRow() >= 0 ? f->displayText() : QString(), fieldName, mode);
    if (ExecModal(form) != QDialog::Accepted)
        return false;
    QString name;
    // text and mode go back to the caller. The name is read only because the call returns it; the
    // search stays on the caller's field.
    form.ReadAnswer(text, name, mode);
    // Blank text counts as a refusal even after Accepted.
    return !text.trimmed().isEmpty();
}

// Asks for a text and moves to the next row in which one of the fields matches. The question is
// about the first field alone, while the search looks at all of them.
bool TOrganization::SearchList(mrl::data::DataSet &ds, const QStringList &fieldNames, int mode)
{
    if (!ds.isActive() || ds.isEmpty() || fieldNames.isEmpty())
        return false;
    QList<Field *> fields;
    for (const QString &name : fieldNames)
        fields << &ds.fieldByName(name);
    QString text;
    if (!askSearchText(ds, fieldNames.first(), text, mode))
        return false;
    // Remembered even when nothing is found, but not when the question was cancelled.
    mrl::ui::SearchModeMemory() = mode;
    const int row = FindRowAfterCurrent(ds, fields, text, mode);
    if (row < 0) {
        ShowInfo(QStringLiteral("Не найдено"));
        return false;
    }
    ds.setCurrentRow(row);
    return true;
}

void TOrganization::SearchByDialog(int kind)
{
    // The details follow the list only once the dialog found a record.
    auto held = std::make_shared<mrl::data::DataSet::Hook>();
    tvrx::TSearchSource source;
    source.data = &m_list;
    // Called with false, takes the scroll hook out of the list; with true, puts it back. The
    // exchange empties the held copy, so a second true changes nothing.
    source.handlers = [this, held](bool on) {
        if (!on)
            *held = std::exchange(m_list.hooks.afterScroll, {});
        else if (*held)
            m_list.hooks.afterScroll = std::exchange(*held, {});
    };
    // While the hook is held, moving to the found record did not run it, so it is called once by
    // hand. After it has been put back the held copy is empty and nothing runs twice.
    source.onFound = [this, held] {
        if (*held)
            (*held)(m_list);
    };
    tvrx::ShowSearchDialog(std::move(source), tvrx::stOrgRegister, kind, this);
}

bool TOrganization::SearchByPayers(const QString &column)
{
    // The column comes from the panel's own list, never from outside.
    if (!isPayerColumn(column) || !m_list.isActive())
        return false;
    // A dataset of its own over the payers of all counterparties; the panel holds only those of
    // the current one and is left untouched.
    mrl::data::SqlDataSet all;
    all.setDatabase(database());
    all.setSql(QStringLiteral("SELECT N_USER, %1 FROM _PARTNER_PL ORDER BY N_USER").arg(column));
    try {
        all.open();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    // Gives the question the label the user knows from the panel instead of the bare column name.
    if (const Field *shown = m_payers->payers().findField(column))
        all.fieldByName(column).setDisplayLabel(shown->displayLabel());
    QString text;
    int mode = mrl::ui::SearchModeMemory();
    if (!askSearchText(all, column, text, mode))
        return false;
    mrl::ui::SearchModeMemory() = mode;
    // The first matching payer whose counterparty is in the list.
    const Field &field = all.fieldByName(column);
    const QString upper = text.trimmed().toUpper();
    // LocateCode runs only for a matching row. When it fails, as for a counterparty outside the
    // list, the loop goes on to the next match. Each search starts from row 0, so the same text
    // leads to the same payer again, unlike in SearchList.
    for (int row = 0; row < all.rowCount(); ++row)
        if (cellMatches(all, field, row, upper, mode) && LocateCode(all.rowValue(row, all.fieldByName(QStringLiteral("N_USER")).slot()).toString().trimmed()))
            return true;
    ShowInfo(QStringLiteral("Не найдено"));
    return false;
}

void TOrganization::ShowDetails(bool on)
{
    // Switching off a view that was never built builds nothing.
    if (on && !m_details)
        buildDetails();
    if (m_details)
        m_details->setVisible(on);
    {
        // Setting the mark would otherwise emit toggled and call this method again.
        const QSignalBlocker block(command(QStringLiteral("NView")));
        command(QStringLiteral("NView"))->setChecked(on);
    }
    // Last, because fillDetails skips the detailed part while the panel is hidden.
    if (on)
        fillDetails();
}

bool TOrganization::detailsShown() const
{
    // Asks for visibility relative to this window, so the answer holds even while the window
    // itself is not on screen, for instance when the options are saved.
    return m_details && m_details->isVisibleTo(this);
}

void TOrganization::fillDetails()
{
    const QVariantMap row = currentRow();
    // The short view is filled on every call. An empty row blanks the labels, so no value of an
    // earlier counterparty stays behind.
    for (auto it = m_shortValues.cbegin(); it != m_shortValues.cend(); ++it) {
        const Field *f = m_list.findField(it.key());
        mrl::ui::SetPointedLabelText(it.value(), f && !row.isEmpty() ? f->displayText() : QString());
    }
    // Ends here while the detailed view is hidden, which also spares the database read of the
    // additional information below.
    if (!m_details || !m_details->isVisibleTo(this))
        return;
    for (auto it = m_detailValues.cbegin(); it != m_detailValues.cend(); ++it) {
        const Field *f = m_list.findField(it.key());
        mrl::ui::SetPointedLabelText(it.value(), f && !row.isEmpty() ? f->displayText() : QString());
    }
    const QString code = row.value(QStringLiteral("N_USER")).toString().trimmed();
    QString inform;
    if (!code.isEmpty()) {
        try {
            inform = ReadPartnerInform(database(), code);
        } catch (const mrl::Error &) {
            // The view only shows it; the card reports a failing read.
        }
    }
    m_memo->setPlainText(inform);
    m_typeLabel->setText(m_types.typeName(row.value(QStringLiteral("MY_ORGANIZ")).toString()));
    // What counts is whether KREDIT has a value at all: a stored 0 still gives the first text, and
    // only null or no row gives the second.
    m_creditLabel->setText(!row.isEmpty() && !row.value(QStringLiteral("KREDIT")).isNull()
                               ? QStringLiteral("Проверять кредит при отпуске")
                               : QStringLiteral("Не п") + QStringLiteral("роверять кредит при отпуске"));
}

} // namespace tvrx
