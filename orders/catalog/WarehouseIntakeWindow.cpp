/*
 * Lets the user pick warehouses and switches, then imports their goods into the catalogue.
 * ImportCatalogFromSclArtc runs the dialog first and calls RunImport only after it was accepted,
 * while the closed dialog still holds the selection and the check boxes. RunImport passes these to
 * TWarehouseIntake, prepares the rows, asks for confirmation and runs the import with the status
 * window following it. The switches are read from the store on construction and written back on
 * destruction.
 */
#include "orders/catalog/WarehouseIntakeWindow.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "clientui/StatusMessage.h"
#include "platform/base/Errors.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace orders {

namespace {

const QString kIntakeCaption = QStringLiteral("Импорт из справочника товаров склада в наш каталог товаров ");

// The whole name as the hint of a warehouse wider than the list.
class TIntakeWarehouseList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Tooltip events reach the viewport in its own coordinates, which is what itemAt expects.
    // Returning true ends the event here, so the base class shows no hint of its own; other events
    // go on to it.
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QListWidgetItem *item = itemAt(help->pos());
            if (item && fontMetrics().horizontalAdvance(item->text()) > viewport()->width())
                QToolTip::showText(help->globalPos(), item->text(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QListWidget::viewportEvent(event);
    }
};

} // namespace

TfImportFromSCLARTC::TfImportFromSCLARTC(mrl::db::Database db, tvrx::TValueStore &store, QWidget *parent)
    : QDialog(parent), m_db(db), m_store(store), m_list(new TIntakeWarehouseList(this)),
      m_manuf(new QCheckBox(QStringLiteral("Брать производителя из поля\nпримечание (DOP1_ARTIC)"), this)),
      m_priceList(new QCheckBox(QStringLiteral("Отбирать товары с признаком\nвключения в прайс-лист"), this)),
      m_supplier(new QCheckBox(QStringLiteral("Добавлять поставщика \nк поставщикам данного товара\nбрать его из поля (DOP2_ARTIC)"), this)),
      m_transaction(new QCheckBox(QStringLiteral("При ошибке переданные до неё  товары не сохранять"), this)),
      m_status(std::make_unique<tvrx::TStatusMessage>(this))
{
    tvrx::InstallHelpKey(this, 5020);
    setObjectName(QStringLiteral("fImportFromSCLARTC"));
    setWindowTitle(kIntakeCaption);
    m_status->SetCaption(kIntakeCaption);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const TIntakeWarehouse &w : IntakeWarehouses(db)) {
        auto *item = new QListWidgetItem(w.name, m_list);
        // The id travels with the item, so the selection can be read back without relying on
        // names, which may repeat.
        item->setData(Qt::UserRole, w.id);
    }
    const TIntakeSwitches s = LoadIntakeSwitches(store);
    m_manuf->setChecked(s.isManuf);
    m_priceList->setChecked(s.PL);
    m_supplier->setChecked(s.AP);
    m_transaction->setChecked(s.TR);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *start = buttons->addButton(QStringLiteral("Начать"), QDialogButtonBox::AcceptRole);
    start->setDefault(true);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    // Start is bound to the click, and the box's accepted signal is left unconnected. Otherwise
    // the dialog would close even with no warehouse chosen.
    connect(start, &QPushButton::clicked, this, &TfImportFromSCLARTC::Start);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Выберите склад(ы):"), this));
    layout->addWidget(m_list);
    for (QCheckBox *box : {m_manuf, m_priceList, m_supplier, m_transaction})
        layout->addWidget(box);
    layout->addWidget(buttons);
    resize(420, 420);
}

// Runs after "Закрыть" as well as after an import, so changed switches are kept either way. The
// check boxes are still alive here, as QWidget deletes its children later; the store must outlive
// the dialog.
TfImportFromSCLARTC::~TfImportFromSCLARTC()
{
    SaveIntakeSwitches(m_store, Switches());
}

QList<int> TfImportFromSCLARTC::ChosenWarehouses(bool *all) const
{
    QList<int> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            ids << m_list->item(i)->data(Qt::UserRole).toInt();
    // With three warehouses listed, three selected give true and two give false. An empty list
    // gives false, so "all" never stands for no choice.
    if (all)
        *all = !ids.isEmpty() && ids.size() == m_list->count();
    return ids;
}

TIntakeSwitches TfImportFromSCLARTC::Switches() const
{
    return {m_manuf->isChecked(), m_priceList->isChecked(), m_supplier->isChecked(), m_transaction->isChecked()};
}

void TfImportFromSCLARTC::Start()
{
    if (ChosenWarehouses().isEmpty()) {
        tvrx::ShowInfo(NoWarehouseChosenText());
        return;
    }
    accept();
}

void TfImportFromSCLARTC::RunImport()
{
    bool all = false;
    const QList<int> chosen = ChosenWarehouses(&all);
    TWarehouseIntake intake(m_db, chosen, all, Switches());
    m_status->SetStatus(QStringLiteral("Открытие справочника товаров в складе ..."));
    m_status->SetMax(100);
    // Prepare reports no progress, so the bar stands at 1 of 100 until the number of rows is
    // known.
    m_status->SetPosition(1);
    m_status->Show();
    int rows = 0;
    try {
        rows = intake.Prepare();
    } catch (const mrl::Error &e) {
        // Duplicate articles are an expected outcome and get a warning; other errors go on to the
        // caller. They are told apart by the text alone, so Prepare must throw exactly what
        // DuplicateArticlesText returns.
        if (e.message() != DuplicateArticlesText())
            throw;
        tvrx::MessageDlg(e.message(), tvrx::TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    // Prepare has only read so far, so any answer but Yes leaves the catalogue unchanged.
    if (tvrx::MessageDlg(IntakeQuestionText(rows), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_status->SetMax(rows);
    m_status->SetStatus(QStringLiteral("Импортируются товары"));
    // The callback gets the rows done so far and the total. With the one-transaction switch it
    // comes once, at the end, and the bar jumps straight to full.
    const TIntakeResult r = intake.Run([this](int done, int of) {
        m_status->SetPosition(done);
        m_status->SetStatus1(QStringLiteral("%1 из %2").arg(done).arg(of));
    });
    tvrx::ShowInfo(IntakeResultText(r.rows, r.added, r.updated));
}

void ImportCatalogFromSclArtc(mrl::db::Database db, tvrx::TValueStore &store, QWidget *parent)
{
    TfImportFromSCLARTC dialog(std::move(db), store, parent);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return;
    try {
        dialog.RunImport();
    } catch (const std::exception &e) {
        tvrx::ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace orders
