/*
 * Shows the delivery tariff tables in a five-page window, edits their rows through small modal
 * dialogs and prices one delivery in a separate dialog. Refresh reloads all the grids from the
 * database; Add, Change and DeleteCurrent act on a page's current row and call Refresh again after
 * a successful change. The editors share one base that turns a list of field descriptions into
 * widgets and hands the typed values to a saver, which answers with a refusal text or an empty
 * string for success. The cost dialog stands apart: its caller sets the weight and payment kind
 * first, and it accepts only after a calculation succeeded.
 */
#include "crm/activities/DeliveryWindows.h"

#include "crm/records/RegisterTools.h"

#include "clientui/MessageDlg.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

namespace {

using tvrx::MessageDlg;
using tvrx::TMsgKind;

// Returns void on purpose of use: void methods below write "return tell(...)" to show a message
// and leave in one statement.
void tell(const QString &text)
{
    MessageDlg(text, TMsgKind::Information, QMessageBox::Ok);
}

// Russian format with two decimals, so 1234.5 comes out as 1 234,50. For display only; edit()
// reads tariff prices from the table again rather than parsing this text.
QString money(double v)
{
    return QLocale(QLocale::Russian).toString(v, 'f', 2);
}

// Rounds to one decimal, so a bound of 2.125 shows as 2,1. The rounded text must not be fed back
// into an editor, which is why edit() reads the masses from the database.
QString massShown(double v)
{
    return QLocale(QLocale::Russian).toString(v, 'f', 1);
}

// Digits and at most one decimal mark, "," or ".".
QValidator *numberValidator(QObject *parent)
{
    // The pattern also matches an empty text and a lone mark, so the validator limits the
    // characters typed but does not prove there is a number. That decision is left to whoever
    // receives the text.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]*)?")), parent);
}

// A flat table made from a tree widget. In-place editing is off because a double click opens the
// row's editor dialog instead.
QTreeWidget *grid(const QStringList &columns)
{
    auto *g = new QTreeWidget;
    g->setRootIsDecorated(false);
    g->setHeaderLabels(columns);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// The row id lives in the user data of column 0, where currentId() finds it, and an optional extra
// value in that of column 1. The extra is the lower mass bound for tariffs and the settings key
// for factors.
void addRow(QTreeWidget *g, int id, const QStringList &texts, const QVariant &extra = {})
{
    auto *item = new QTreeWidgetItem(g, texts);
    item->setData(0, Qt::UserRole, id);
    item->setData(1, Qt::UserRole, extra);
    // The first row added becomes current, so a filled grid has a selection for Change and Delete.
    // In the zone list of the subjects page this also fires currentItemChanged, which fills the
    // subjects.
    if (!g->currentItem())
        g->setCurrentItem(item);
}

// The query must yield the id in its first column and the shown text in its second. An empty
// result gives an empty list and so an empty combo box.
QList<std::pair<int, QString>> choices(mrl::db::Database db, const QString &sql)
{
    QList<std::pair<int, QString>> list;
    mrl::db::Query q(db, sql);
    q.exec();
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

QList<std::pair<int, QString>> zoneChoices(mrl::db::Database db)
{
    return choices(db, QStringLiteral("SELECT ID, Name FROM CRM_Delivery_Zone ORDER BY Name"));
}

// Shows a range as its two bounds, "from - to", with MassFilterText doing the formatting, not the
// one-decimal massShown, so that close ranges are not blurred by that rounding.
QList<std::pair<int, QString>> weightChoices(mrl::db::Database db)
{
    QList<std::pair<int, QString>> list;
    mrl::db::Query q(db, QStringLiteral("SELECT ID, mFrom, mTo FROM CRM_Delivery_Weight ORDER BY mFrom, mTo"));
    q.exec();
    while (q.next())
        list.append({q.value(0).toInt(), MassFilterText(q.value(1).toDouble()) + QStringLiteral(" - ") +
                                             MassFilterText(q.value(2).toDouble())});
    return list;
}

// Describes a line edit. With number set, the dialog attaches the numeric validator; the value
// stays text all the way to the saver.
TDeliveryEditF::Field typed(const QString &caption, const QString &text, bool number = false)
{
    TDeliveryEditF::Field f;
    f.caption = caption;
    f.text = text;
    f.number = number;
    return f;
}

// Describes a combo box of id and text pairs. An id that is not in the list, such as 0 for a new
// record, leaves the box blank.
TDeliveryEditF::Field chosen(const QString &caption, QList<std::pair<int, QString>> list, int id)
{
    TDeliveryEditF::Field f;
    f.caption = caption;
    f.choices = std::move(list);
    f.chosen = id;
    f.choice = true;
    return f;
}

} // namespace

// ---- the tariffs window -------------------------------------------------------

TDeliveryF::TDeliveryF(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("DeliveryF"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Checks for one table as a sign that the delivery tables exist. Without it the constructor
    // returns before building any page.
    m_usable = mrl::db::Catalogue(m_session.Db()).tableExists(QStringLiteral("CRM_Delivery_Tariff"));
    if (!m_usable) {
        tell(QStringLiteral("Таблицы, необходимые для работы модуля, отсутствуют.\r\nВыполните прилагаемый скрипт."));
        // The zero timer closes the window once control is back in the event loop. A close()
        // called right here would come before the caller has had a chance to show the window.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Runs before the first Refresh, which reads the settings table for the factors page.
    EnsureDeliverySettings(m_session.Db());

    m_pages = new QTabWidget;
    // Wraps a body in a tab with its buttons. The grid m_grids[p] must exist before the call,
    // because its double click is connected here. Tabs must be added in the order of Page, since
    // keyPressEvent turns the tab index straight into a Page.
    const auto page = [this](Page p, const QString &caption, QWidget *body, bool addAndDelete = true) {
        auto *w = new QWidget;
        auto *layout = new QVBoxLayout(w);
        layout->addWidget(body, 1);
        auto *buttons = new QHBoxLayout;
        if (addAndDelete) {
            auto *add = new QPushButton(QStringLiteral("Добавить"));
            connect(add, &QPushButton::clicked, this, [this, p] { guarded([&] { Add(p); }); });
            buttons->addWidget(add);
        }
        auto *change = new QPushButton(QStringLiteral("Изменить"));
        connect(change, &QPushButton::clicked, this, [this, p] { guarded([&] { Change(p); }); });
        buttons->addWidget(change);
        if (addAndDelete) {
            auto *remove = new QPushButton(QStringLiteral("Удалить"));
            connect(remove, &QPushButton::clicked, this, [this, p] { guarded([&] { DeleteCurrent(p); }); });
            buttons->addWidget(remove);
        }
        buttons->addStretch(1);
        layout->addLayout(buttons);
        m_pages->addTab(w, caption);
        // Connected to the grid rather than to the body, because on some pages the body is a
        // container around the grid.
        connect(m_grids[p], &QTreeWidget::itemDoubleClicked, this, [this, p] { guarded([&] { Change(p); }); });
    };

    m_grids[TariffsPage] = grid({QStringLiteral("Название зоны"), QStringLiteral("Масса ОТ, кг"), QStringLiteral("Масса ДО, кг"),
                                 QStringLiteral("База, RUR"), QStringLiteral("За кг свыше, RUR")});
    auto *overview = new QWidget;
    {
        auto *layout = new QVBoxLayout(overview);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QHBoxLayout;
        m_filterOn = new QCheckBox(QStringLiteral("Включить фильтр"));
        m_filterZone = new QComboBox;
        m_filterMass = new QComboBox;
        bar->addWidget(m_filterOn);
        bar->addWidget(m_filterZone, 1);
        bar->addWidget(m_filterMass, 1);
        layout->addLayout(bar);
        layout->addWidget(m_grids[TariffsPage], 1);
        // The signals clicked and activated come from the user's actions alone. When Refresh
        // refills the filter lists in code nothing fires, so it calls ApplyFilter itself.
        connect(m_filterOn, &QCheckBox::clicked, this, [this] { ApplyFilter(); });
        connect(m_filterZone, &QComboBox::activated, this, [this] { ApplyFilter(); });
        connect(m_filterMass, &QComboBox::activated, this, [this] { ApplyFilter(); });
    }
    page(TariffsPage, QStringLiteral("Сводная таблица тарифов"), overview);

    m_grids[ZonesPage] = grid({QStringLiteral("№"), QStringLiteral("Название зоны")});
    page(ZonesPage, QStringLiteral("Зоны"), m_grids[ZonesPage]);

    m_subjectZones = grid({QStringLiteral("Название зоны")});
    m_grids[SubjectsPage] = grid({QStringLiteral("Областной центр"), QStringLiteral("Субъект")});
    auto *split = new QSplitter;
    split->addWidget(m_subjectZones);
    split->addWidget(m_grids[SubjectsPage]);
    split->setStretchFactor(1, 2);
    // Moving through the zones on the left reloads the subjects on the right. Connected before the
    // first Refresh, so that filling the zone list already triggers it.
    connect(m_subjectZones, &QTreeWidget::currentItemChanged, this, [this] { guarded([this] { fillSubjects(); }); });
    page(SubjectsPage, QStringLiteral("Субъекты"), split);

    m_grids[WeightsPage] = grid({QStringLiteral("Масса ОТ, кг"), QStringLiteral("Масса ДО, кг")});
    auto *weights = new QWidget;
    {
        auto *layout = new QVBoxLayout(weights);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_grids[WeightsPage], 1);
        layout->addWidget(new QLabel(QStringLiteral("Диапазон, в который попадает масса груза, выбирается из условия")));
        layout->addWidget(new QLabel(QStringLiteral("Масса ОТ  <  Масса груза  <=  Масса ДО")));
    }
    page(WeightsPage, QStringLiteral("Диапазоны масс"), weights);

    m_grids[FactorsPage] = grid({QStringLiteral("Название коэффициента"), QStringLiteral("Значение")});
    // The factors can be changed but not added or deleted here, so this page gets the change
    // button alone. Add and DeleteCurrent repeat the rule for the keyboard, which bypasses the
    // buttons.
    page(FactorsPage, QStringLiteral("Коэффициенты"), m_grids[FactorsPage], false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { updateCaption(); });
    resize(720, 460);
    // Has to come after all pages and filter boxes are built, because Refresh touches each of
    // them.
    Refresh();
    // The tabs were added before currentChanged was connected, so the first caption is set by
    // hand.
    updateCaption();
}

QTreeWidget *TDeliveryF::Grid(Page page) const
{
    return m_grids[page];
}

void TDeliveryF::updateCaption()
{
    setWindowTitle(QStringLiteral("Параметры тарифов доставки < ") + m_pages->tabText(m_pages->currentIndex()) +
                   QStringLiteral(" >"));
}

// Returns 0 when no row is current; Refresh treats 0 as nothing to restore.
int TDeliveryF::currentId(Page page) const
{
    const QTreeWidgetItem *item = m_grids[page]->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Reloads every grid and puts the selection back by id. The ids are taken before the grids are
// cleared, as clearing loses the current rows.
void TDeliveryF::Refresh()
{
    mrl::db::Database db = m_session.Db();
    const auto keep = [this](Page p) { return currentId(p); };
    // Indexed by page number in the loop below, so this order must match Page, as must the tab
    // order and the table list in DeleteCurrent.
    const int was[5] = {keep(TariffsPage), keep(ZonesPage), keep(SubjectsPage), keep(WeightsPage), keep(FactorsPage)};
    for (QTreeWidget *g : m_grids)
        g->clear();
    {
        // The left joins keep a tariff in the list even when its zone or mass range no longer
        // exists; an inner join would hide such a row and leave no way to select it.
        mrl::db::Query q(db, QStringLiteral("SELECT T.ID, Z.Name, W.mFrom, W.mTo, T.BasePrice, T.PriceForKgFromAbove"
                                            " FROM CRM_Delivery_Tariff T"
                                            " LEFT JOIN CRM_Delivery_Weight W ON W.ID = T.Weight_ID"
                                            " LEFT JOIN CRM_Delivery_Zone Z ON Z.ID = T.Zone_ID"
                                            " ORDER BY Z.Name, W.mFrom, W.mTo"));
        q.exec();
        while (q.next())
            addRow(m_grids[TariffsPage], q.value(0).toInt(),
                   {q.value(1).toString(), massShown(q.value(2).toDouble()), massShown(q.value(3).toDouble()),
                    money(q.value(4).toDouble()), money(q.value(5).toDouble())},
                   MassFilterText(q.value(2).toDouble()));
    }
    {
        mrl::db::Query q(db, QStringLiteral("SELECT ID, N, Name FROM CRM_Delivery_Zone ORDER BY N"));
        q.exec();
        // This list is not one of m_grids, so the loop above did not clear it.
        m_subjectZones->clear();
        while (q.next()) {
            addRow(m_grids[ZonesPage], q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
            // The first zone added becomes current and fills the subjects grid through the signal,
            // so that grid has rows by the time the selections are restored.
            addRow(m_subjectZones, q.value(0).toInt(), {q.value(2).toString()});
        }
    }
    {
        mrl::db::Query q(db, QStringLiteral("SELECT ID, mFrom, mTo FROM CRM_Delivery_Weight ORDER BY mFrom, mTo"));
        q.exec();
        while (q.next())
            addRow(m_grids[WeightsPage], q.value(0).toInt(), {massShown(q.value(1).toDouble()), massShown(q.value(2).toDouble())});
    }
    {
        mrl::db::Query q(db, QStringLiteral("SELECT vIdent, vName, vValue FROM CRM_Delivery_Settings WHERE vSection = :s ORDER BY vIdent"));
        q.bind(QStringLiteral("s"), QString::fromLatin1(kDeliverySection));
        q.exec();
        // Factors are keyed by text, so a running number from 1 stands in as the row id and the
        // real key travels as the extra value. The selection on this page is therefore restored by
        // position.
        int row = 0;
        while (q.next())
            addRow(m_grids[FactorsPage], ++row, {q.value(1).toString(), q.value(2).toString()}, q.value(0));
    }
    // Selects the row with the remembered id. If it is gone, or nothing was selected before, the
    // first row picked by addRow stays current.
    for (int p = 0; p < 5; ++p)
        for (int i = 0; i < m_grids[p]->topLevelItemCount(); ++i)
            if (m_grids[p]->topLevelItem(i)->data(0, Qt::UserRole).toInt() == was[p] && was[p] != 0)
                m_grids[p]->setCurrentItem(m_grids[p]->topLevelItem(i));
    // Does not undo the selection restored just above: fillSubjects notes the current subject and
    // selects it again.
    fillSubjects();
    fillFilterLists();
    // The tariff rows are new items and start out visible, so a filter that is switched on must be
    // applied again.
    ApplyFilter();
    for (QTreeWidget *g : m_grids)
        g->header()->resizeSections(QHeaderView::ResizeToContents);
}

// Loads the subjects of the zone current on the left, keeping the current subject if it belongs to
// that zone. With no zone selected the grid stays empty.
void TDeliveryF::fillSubjects()
{
    const int was = currentId(SubjectsPage);
    m_grids[SubjectsPage]->clear();
    const QTreeWidgetItem *zone = m_subjectZones->currentItem();
    if (!zone)
        return;
    mrl::db::Query q(m_session.Db(), QStringLiteral("SELECT ID, CenterCity, Subject FROM CRM_Delivery_Subject WHERE Zone_ID = :id"
                                                    " ORDER BY CenterCity, Subject"));
    q.bind(QStringLiteral("id"), zone->data(0, Qt::UserRole).toInt());
    q.exec();
    while (q.next()) {
        addRow(m_grids[SubjectsPage], q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
        // The row just appended is the last one, hence count minus one. Without a match the first
        // row remains current.
        if (q.value(0).toInt() == was)
            m_grids[SubjectsPage]->setCurrentItem(
                m_grids[SubjectsPage]->topLevelItem(m_grids[SubjectsPage]->topLevelItemCount() - 1));
    }
}

// Rebuilds both filter lists while keeping the chosen texts. The chosen values are read before
// clear() and looked up again afterwards.
void TDeliveryF::fillFilterLists()
{
    const QString zone = m_filterZone->currentText(), mass = m_filterMass->currentText();
    m_filterZone->clear();
    m_filterMass->clear();
    // The blank first entry means no restriction; ApplyFilter tests for the empty text.
    m_filterZone->addItem(QString());
    m_filterMass->addItem(QString());
    mrl::db::Query z(m_session.Db(), QStringLiteral("SELECT Name FROM CRM_Delivery_Zone ORDER BY N"));
    z.exec();
    while (z.next())
        m_filterZone->addItem(z.value(0).toString());
    mrl::db::Query w(m_session.Db(), QStringLiteral("SELECT mFrom FROM CRM_Delivery_Weight ORDER BY mFrom, mTo"));
    w.exec();
    while (w.next())
        m_filterMass->addItem(MassFilterText(w.value(0).toDouble()));
    // findText gives -1 when the entry has vanished, for example after a zone was renamed. The max
    // turns that into 0, the blank entry, so the filter opens up instead of hiding everything.
    m_filterZone->setCurrentIndex(std::max(0, m_filterZone->findText(zone)));
    m_filterMass->setCurrentIndex(std::max(0, m_filterMass->findText(mass)));
}

// Hides rows instead of reloading them. Both conditions must hold, and a blank one is ignored: a
// blank zone with a chosen mass shows the tariffs of all zones that start at that mass.
void TDeliveryF::ApplyFilter()
{
    const bool on = m_filterOn->isChecked();
    const QString zone = m_filterZone->currentText(), mass = m_filterMass->currentText();
    QTreeWidget *g = m_grids[TariffsPage];
    for (int i = 0; i < g->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = g->topLevelItem(i);
        // The mass is compared with the extra value, not the visible cell. Both it and the combo
        // entry come from MassFilterText, so equal bounds give equal texts, while the cell uses
        // another format.
        const bool shown = !on || ((zone.isEmpty() || item->text(0) == zone) &&
                                   (mass.isEmpty() || item->data(1, Qt::UserRole).toString() == mass));
        item->setHidden(!shown);
    }
}

void TDeliveryF::Add(Page page)
{
    // The Insert and F7 keys arrive here on the factors page too, although it has no add button.
    if (page != FactorsPage)
        edit(page, true);
}

void TDeliveryF::Change(Page page)
{
    if (m_grids[page]->currentItem())
        edit(page, false);
}

// Opens the editor for the page, for a new row or for the current one. Id 0 means a new record,
// and the editors choose their window title by it.
void TDeliveryF::edit(Page page, bool adding)
{
    mrl::db::Database db = m_session.Db();
    QTreeWidgetItem *item = m_grids[page]->currentItem();
    const int id = adding || !item ? 0 : item->data(0, Qt::UserRole).toInt();
    std::unique_ptr<TDeliveryEditF> editor;
    switch (page) {
    case ZonesPage:
        editor = std::make_unique<TZoneNewEditF>(db, TDeliveryZone{id, item && !adding ? item->text(0) : QString(),
                                                                   item && !adding ? item->text(1) : QString()}, this);
        break;
    case SubjectsPage: {
        // A subject belongs to a zone, so with no zones there would be nothing to choose in the
        // editor.
        if (m_subjectZones->topLevelItemCount() == 0)
            return tell(QStringLiteral("Для создания или редактирования субъекта необходимо создать зону."));
        // The subjects grid lists just the rows of the current zone, so this is the zone of an
        // edited subject as well as the preset for a new one.
        const int zone = m_subjectZones->currentItem() ? m_subjectZones->currentItem()->data(0, Qt::UserRole).toInt() : 0;
        editor = std::make_unique<TSubjectNewEditF>(
            db, TDeliverySubject{id, zone, item && !adding ? item->text(0) : QString(), item && !adding ? item->text(1) : QString()},
            this);
        break;
    }
    case WeightsPage: {
        TDeliveryWeight w{id, {}, {}};
        // Reads the exact bounds again, because the grid shows them rounded to one decimal and
        // saving the shown text would change the stored values.
        if (id) {
            mrl::db::Query q(db, QStringLiteral("SELECT mFrom, mTo FROM CRM_Delivery_Weight WHERE ID = :id"));
            q.bind(QStringLiteral("id"), id);
            q.exec();
            if (q.next())
                w = {id, MassFilterText(q.value(0).toDouble()), MassFilterText(q.value(1).toDouble())};
        }
        editor = std::make_unique<TWeightNewEditF>(db, w, this);
        break;
    }
    case FactorsPage:
        // The item cannot be null here: Add turns this page away and Change requires a current
        // row. The settings key comes from the extra value, the other two from the visible cells.
        editor = std::make_unique<TSettingsNewEditF>(db, item->data(1, Qt::UserRole).toString(), item->text(0), item->text(1), this);
        break;
    case TariffsPage: {
        TDeliveryTariff t{id, 0, 0, {}, {}};
        // The grid holds the zone name and mass bounds but not their ids, which the combo boxes
        // need, so the row is read from the table.
        if (id) {
            mrl::db::Query q(db, QStringLiteral("SELECT Zone_ID, Weight_ID, BasePrice, PriceForKgFromAbove FROM CRM_Delivery_Tariff"
                                                " WHERE ID = :id"));
            q.bind(QStringLiteral("id"), id);
            q.exec();
            if (q.next())
                t = {id, q.value(0).toInt(), q.value(1).toInt(), MassFilterText(q.value(2).toDouble()),
                     MassFilterText(q.value(3).toDouble())};
        }
        editor = std::make_unique<TTariffNewEditF>(db, t, this);
        break;
    }
    }
    // The editor is accepted only once its saver has succeeded, so a cancelled dialog needs no
    // reload.
    if (tvrx::ExecModal(*editor) == QDialog::Accepted)
        Refresh();
}

void TDeliveryF::DeleteCurrent(Page page)
{
    // Indexed by page, in the order of Page. The factors page has no entry, so the check below
    // must come before the lookup.
    static const TDeliveryTable tables[] = {TDeliveryTable::Tariff, TDeliveryTable::Zone, TDeliveryTable::Subject,
                                            TDeliveryTable::Weight};
    if (page == FactorsPage || !m_grids[page]->currentItem())
        return;
    if (MessageDlg(QStringLiteral("Удалить запись?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
        return;
    // An empty answer means the row was deleted. Otherwise the text says why not, and the grids
    // are left as they were.
    const QString refusal = DeleteDeliveryRow(m_session.Db(), tables[page], currentId(page));
    if (!refusal.isEmpty())
        return tell(refusal);
    Refresh();
}

void TDeliveryF::keyPressEvent(QKeyEvent *event)
{
    // Relies on the tabs standing in the order of Page. Keys reach this handler when the focused
    // child has not used them itself.
    const Page page = Page(m_pages->currentIndex());
    switch (event->key()) {
    case Qt::Key_Insert:
    case Qt::Key_F7:
        guarded([&] { Add(page); });
        return;
    case Qt::Key_Delete:
    case Qt::Key_F8:
        guarded([&] { DeleteCurrent(page); });
        return;
    case Qt::Key_F4:
        guarded([&] { Change(page); });
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---- the editors -----------------------------------------------------------------

TDeliveryEditF::TDeliveryEditF(const QString &caption, QList<Field> fields, Saver save, QWidget *parent)
    : QDialog(parent), m_fields(std::move(fields)), m_save(std::move(save))
{
    // Builds one widget per field, in the order of the list. Edit(), Choice(), current() and the
    // savers all address fields by that index, so inserting a field shifts the indexes after it.
    setWindowTitle(caption);
    // The title bar comes without a close button; the dialog is left by saving, by the cancel
    // button or by Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *form = new QFormLayout;
    for (const Field &f : m_fields) {
        QWidget *w = nullptr;
        if (f.choice) {
            auto *box = new QComboBox;
            for (const auto &[id, text] : f.choices)
                box->addItem(text, id);
            // Adding the first item makes a combo box select it. Setting the index explicitly
            // overrides that: an unknown id gives -1 and a blank box, so no value is suggested by
            // accident.
            box->setCurrentIndex(box->findData(f.chosen));
            w = box;
        } else {
            auto *edit = new QLineEdit(f.text);
            edit->setReadOnly(f.readOnly);
            if (f.number)
                edit->setValidator(numberValidator(edit));
            // Enter moves on to the next field and saves from the last one. The position is looked
            // up when the key is pressed, since the widget joins m_widgets only after this
            // connection is made.
            connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
                const int i = m_widgets.indexOf(edit);
                if (i + 1 < m_widgets.size())
                    m_widgets[i + 1]->setFocus();
                else
                    Save();
            });
            w = edit;
        }
        m_widgets << w;
        form->addRow(f.caption, w);
    }
    auto *saveButton = new QPushButton(QStringLiteral("Сохранить"));
    auto *cancel = new QPushButton(QStringLiteral("Отменить"));
    // A push button in a dialog is auto-default, so Enter in a field would also press it and cut
    // short the walk through the fields.
    saveButton->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QLineEdit *TDeliveryEditF::Edit(int field) const
{
    // Null for a combo box field and for an index out of range; current() uses this to tell the
    // two kinds apart.
    return qobject_cast<QLineEdit *>(m_widgets.value(field));
}

QComboBox *TDeliveryEditF::Choice(int field) const
{
    return qobject_cast<QComboBox *>(m_widgets.value(field));
}

// Returns a copy of the descriptions with the widgets' present contents, leaving m_fields as first
// given. A blank combo box yields 0, the same value as no id at all.
QList<TDeliveryEditF::Field> TDeliveryEditF::current() const
{
    QList<Field> now = m_fields;
    for (int i = 0; i < now.size(); ++i) {
        if (auto *e = Edit(i))
            now[i].text = e->text();
        else if (auto *c = Choice(i))
            now[i].chosen = c->currentIndex() < 0 ? 0 : c->currentData().toInt();
    }
    return now;
}

// Passes the values to the saver and closes on an empty answer. On a refusal the dialog stays open
// with the input intact, so the user can correct it and save again.
bool TDeliveryEditF::Save()
{
    const QString refusal = m_save(current());
    if (!refusal.isEmpty()) {
        tell(refusal);
        // The focus goes to the field the message names.
        for (int i = 0; i < m_fields.size(); ++i)
            if (refusal.contains(QLatin1Char('"') + m_fields[i].caption.section(u',', 0, 0) + QLatin1Char('"'))) {
                // The caption is cut at its first comma and put in quotes: "Диапазон масс, кг" is
                // searched for as "Диапазон масс" with the quotes included. Captions and refusal
                // texts must therefore agree, or the focus simply stays where it was.
                m_widgets[i]->setFocus();
                break;
            }
        return false;
    }
    accept();
    return true;
}

// The saver keeps its own copy of the zone and overwrites the typed parts on each attempt, while
// the id goes along unchanged. The other record editors below work the same way.
TZoneNewEditF::TZoneNewEditF(mrl::db::Database db, TDeliveryZone zone, QWidget *parent)
    : TDeliveryEditF(zone.id ? QStringLiteral("Редактирование зоны") : QStringLiteral("Создание новой зоны"),
                     {typed(QStringLiteral("№"), zone.number), typed(QStringLiteral("Название зоны"), zone.name)},
                     [db, zone](const QList<Field> &f) mutable {
                         zone.number = f[0].text;
                         zone.name = f[1].text;
                         return SaveDeliveryZone(db, zone);
                     },
                     parent)
{
    // Up to nine digits with an optional minus keeps the number within 32 bits, as 999999999 is
    // below 2147483647. Set here because the base constructor has to create the widget first.
    Edit(0)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), Edit(0)));
}

// The zone list is queried while the base class arguments are built, so it is fixed for the life
// of the dialog.
TSubjectNewEditF::TSubjectNewEditF(mrl::db::Database db, TDeliverySubject subject, QWidget *parent)
    : TDeliveryEditF(subject.id ? QStringLiteral("Редактирование субъекта") : QStringLiteral("Добавление субъекта"),
                     {typed(QStringLiteral("Областной центр"), subject.centerCity), typed(QStringLiteral("Субъект"), subject.subject),
                      chosen(QStringLiteral("Название зоны"), zoneChoices(db), subject.zoneId)},
                     [db, subject](const QList<Field> &f) mutable {
                         subject.centerCity = f[0].text;
                         subject.subject = f[1].text;
                         subject.zoneId = f[2].chosen;
                         return SaveDeliverySubject(db, subject);
                     },
                     parent)
{
}

// Both bounds travel as text and are limited to numeric characters by the number flag; comparing
// them is not done here.
TWeightNewEditF::TWeightNewEditF(mrl::db::Database db, TDeliveryWeight weight, QWidget *parent)
    : TDeliveryEditF(weight.id ? QStringLiteral("Редактирование диапазона масс") : QStringLiteral("Создание нового диапазона масс"),
                     {typed(QStringLiteral("Масса ОТ"), weight.from, true), typed(QStringLiteral("Масса ДО"), weight.to, true)},
                     [db, weight](const QList<Field> &f) mutable {
                         weight.from = f[0].text;
                         weight.to = f[1].text;
                         return SaveDeliveryWeight(db, weight);
                     },
                     parent)
{
}

TSettingsNewEditF::TSettingsNewEditF(mrl::db::Database db, const QString &ident, const QString &name, const QString &value,
                                     QWidget *parent)
    : TDeliveryEditF(QStringLiteral("Редактирование коэффициента"),
                     {[&] {
                          // The name is shown for orientation only. typed() has no read-only
                          // option, so the field is adjusted in a lambda called on the spot, and
                          // the saver below uses just the key and f[1].
                          Field f = typed(QStringLiteral("Название коэффициента"), name);
                          f.readOnly = true;
                          return f;
                      }(),
                      typed(QStringLiteral("Значение коэффициента"), value, true)},
                     [db, ident](const QList<Field> &f) { return SaveDeliveryFactor(db, ident, f[1].text); }, parent)
{
}

TTariffNewEditF::TTariffNewEditF(mrl::db::Database db, TDeliveryTariff tariff, QWidget *parent)
    : TDeliveryEditF(tariff.id ? QStringLiteral("Редактирование записи тарифа доставки")
                               : QStringLiteral("Создание запаси тарифа доставки"),
                     {chosen(QStringLiteral("Название зоны"), zoneChoices(db), tariff.zoneId),
                      chosen(QStringLiteral("Диапазон масс, кг"), weightChoices(db), tariff.weightId),
                      typed(QStringLiteral("Базовая стоимость, RUR"), tariff.basePrice, true),
                      typed(QStringLiteral("Стоимость за каждый кг свыше, RUR"), tariff.pricePerKg, true)},
                     [db, tariff](const QList<Field> &f) mutable {
                         // The combo boxes deliver row ids and the price fields plain text; a box
                         // left blank arrives as 0.
                         tariff.zoneId = f[0].chosen;
                         tariff.weightId = f[1].chosen;
                         tariff.basePrice = f[2].text;
                         tariff.pricePerKg = f[3].text;
                         return SaveDeliveryTariff(db, tariff);
                     },
                     parent)
{
    // A new tariff starts with both lists blank, so zone and range have to be picked deliberately.
    // An existing one keeps the entries the base constructor selected.
    for (int i : {0, 1})
        Choice(i)->setCurrentIndex(tariff.id ? Choice(i)->currentIndex() : -1);
}

// ---- the cost dialog ---------------------------------------------------------------

TDeliveryCostF::TDeliveryCostF(TCrmSession &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("DeliveryCostF"));
    setWindowTitle(QStringLiteral("Расчет стоимости доставки"));
    mrl::db::Database db = m_session.Db();
    m_subjects = new QComboBox;
    mrl::db::Query q(db, QStringLiteral("SELECT Subject, Zone_ID FROM CRM_Delivery_Subject ORDER BY Subject"));
    q.exec();
    // Each entry carries its zone id as data, which is what Calculate needs to find the tariff.
    while (q.next())
        m_subjects->addItem(q.value(0).toString(), q.value(1));
    // Undoes the automatic choice of the first entry, so that Calculate can insist on a subject
    // being picked.
    m_subjects->setCurrentIndex(-1);
    m_center = new QLabel;
    // Read once when the dialog opens; the labels and every calculation in it use this same set.
    m_factors = ReadDeliveryFactors(db);
    const auto factorText = [](double v) { return QStringLiteral("( ") + QLocale(QLocale::Russian).toString(v) + QStringLiteral(" )"); };
    m_intra = new QCheckBox(QStringLiteral("Внутрирегиональная поставка"));
    m_express = new QCheckBox(QStringLiteral("Экспресс поставка"));
    m_discount = new QLineEdit;
    m_discount->setMaxLength(5);
    m_discount->setValidator(numberValidator(m_discount));
    // Set by hand, because textChanged is not connected yet and the text put in below would not
    // update it.
    m_discountValue = m_factors.discount;
    m_discount->setText(QLocale(QLocale::Russian).toString(m_factors.discount));
    m_weightField = new QLineEdit;
    m_weightField->setReadOnly(true);
    m_cost = new QLineEdit;
    m_cost->setReadOnly(true);
    m_calc = new QPushButton(QStringLiteral("Расcчитать"));
    m_apply = new QPushButton(QStringLiteral("Расcчитать и применить"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    for (QPushButton *b : {m_calc, m_apply, cancel})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Субъект назначения"), m_subjects);
    form->addRow(QStringLiteral("Областной центр"), m_center);
    auto *intraRow = new QHBoxLayout;
    intraRow->addWidget(m_intra);
    intraRow->addWidget(new QLabel(factorText(m_factors.intraRegional)));
    intraRow->addStretch(1);
    form->addRow(intraRow);
    auto *expressRow = new QHBoxLayout;
    expressRow->addWidget(m_express);
    expressRow->addWidget(new QLabel(factorText(m_factors.express)));
    expressRow->addStretch(1);
    form->addRow(expressRow);
    form->addRow(QStringLiteral("Скидка, %"), m_discount);
    form->addRow(QStringLiteral("Вес поставки"), m_weightField);
    form->addRow(QStringLiteral("Стоимость доставки"), m_cost);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_calc);
    buttons->addWidget(m_apply);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_subjects, &QComboBox::currentIndexChanged, this, [this] { subjectChanged(); });
    // Runs on every change of the text. On a message the field is cleared, which fires this
    // handler again with an empty text, so the value kept in the end is the one for an empty field
    // and not the rejected one.
    connect(m_discount, &QLineEdit::textChanged, this, [this](const QString &text) {
        const TDiscountInput d = DiscountOf(text);
        m_discountValue = d.value;
        if (!d.message.isEmpty()) {
            tell(d.message);
            m_discount->clear();
        }
    });
    connect(m_calc, &QPushButton::clicked, this, [this] { Calculate(); });
    // Closes only after a successful calculation, so an accepted dialog has a fresh Cost for the
    // caller to read.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (Calculate())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        CanClose = true;
        reject();
    });
    // Enter walks the fields down to "Расcчитать".
    const QList<QWidget *> chain{m_subjects, m_intra, m_express, m_discount, m_calc};
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

// To be called before Calculate, which uses m_weight; the field is read-only and merely shows the
// value.
void TDeliveryCostF::SetWeight(double weight)
{
    m_weight = weight;
    m_weightField->setText(QLocale(QLocale::Russian).toString(weight));
}

void TDeliveryCostF::subjectChanged()
{
    m_center->clear();
    if (m_subjects->currentIndex() < 0)
        return;
    // The entry's data holds just the zone, so the centre is looked up by the subject's name.
    const QVariant center = m_session.Db().scalar(QStringLiteral("SELECT CenterCity FROM CRM_Delivery_Subject WHERE Subject = :s"),
                                                  {{"s", m_subjects->currentText()}});
    m_center->setText(center.toString());
}

// Clears the shown cost and blocks closing first, so a refused calculation cannot leave an old
// figure on screen. Cost itself changes only on success.
bool TDeliveryCostF::Calculate()
{
    m_cost->clear();
    CanClose = false;
    if (m_subjects->currentIndex() < 0) {
        tell(QStringLiteral("Не выбран \"Субъект назначения\"."));
        return false;
    }
    // The zone id comes from the chosen subject, the discount from the parsed field and
    // CashPayment from the caller. A quote carries either a refusal text or a cost.
    const TDeliveryQuote quote =
        DeliveryCost(m_session.Db(), m_subjects->currentData().toInt(), m_weight,
                     {m_intra->isChecked(), m_express->isChecked(), m_discountValue, CashPayment}, m_factors);
    if (!quote.refusal.isEmpty()) {
        tell(quote.refusal);
        return false;
    }
    Cost = quote.cost;
    // Fifteen significant digits instead of the default six, which would show 12345.67 as 12
    // 345,7.
    m_cost->setText(QLocale(QLocale::Russian).toString(Cost, 'g', 15));
    CanClose = true;
    return true;
}

// accept(), reject() and Escape all end up here, so one check covers them. Rejecting is always
// allowed; accepting is ignored until Calculate has set CanClose, and the dialog then stays open.
void TDeliveryCostF::done(int result)
{
    if (result == QDialog::Rejected)
        CanClose = true;
    if (CanClose)
        QDialog::done(result);
}

} // namespace crm
