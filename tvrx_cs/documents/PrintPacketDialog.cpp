/*
 * Edits the print packets of one document kind in a dialog and rebuilds the print sub-menu from
 * them. The constructor reads the packets into m_packets, and the widgets mirror it by position:
 * list row i is packet i, grid row j is form j of the current packet. showPacket copies the model
 * into the grid and storeRow copies one row back, with m_showing keeping the first from setting
 * off the second. Edits stay in m_packets until Save, which OK also runs, passes them to
 * SavePrintPackets. EditPrintPacket runs the dialog and refills the menu after OK.
 */
#include "tvrx_cs/documents/PrintPacketDialog.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/printforms/PrnSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The order must match the header labels set in the constructor. ColumnCount stands last so that
// it equals the number of columns, here 7.
enum Column { ColChecked, ColDescr, ColFile, ColPrinter, ColPreview, ColNakl, ColCopies, ColumnCount };

// A yes/no cell. The flags leave out Qt::ItemIsEditable, so its text cannot be typed over: the
// user changes the check box, and the itemChanged handler rewrites the text to match.
QTableWidgetItem *flag(bool on, const QString &yes, const QString &no)
{
    auto *item = new QTableWidgetItem(on ? yes : no);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The check state is the value, not the caption beside it. A cell without an item counts as
// unchecked.
bool checked(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

QString text(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// The printer of a form is picked among the installed ones; a name kept
// from elsewhere stays offered.
class PrintPacketPrinterDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PrinterChoice"));
        QStringList printers = InstalledPrinters();
        const QString kept = index.data(Qt::EditRole).toString();
        // With installed printers A and B and a stored name C the list reads C, A, B. Without
        // this, opening the editor on such a row would select A in place of C.
        if (!kept.isEmpty() && !printers.contains(kept))
            printers.prepend(kept);
        box->addItems(printers);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // findText gives -1 for a name that is not listed, such as an empty one; max turns that
        // into 0, the first printer offered.
        box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString chosen = static_cast<QComboBox *>(editor)->currentText();
        // An unchanged choice writes nothing, so closing the editor raises no itemChanged and no
        // question about keeping the value.
        if (chosen != index.data(Qt::EditRole).toString())
            model->setData(index, chosen, Qt::EditRole);
    }
};

} // namespace

QString GetDefaultPrinter()
{
    return DefaultPrinterName();
}

TFrmMultPrn::TFrmMultPrn(const QString &kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("FrmMultPrn"));
    setWindowTitle(QStringLiteral("Настройка мультипакетной печати"));
    // Default name question. Cancelling gives an empty string, which the add menu takes as "do
    // nothing".
    askName = [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("Название пакета печати"),
                                                   QStringLiteral("Введите название-"), QLineEdit::Normal, {}, &ok);
        return ok ? name : QString();
    };
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    LstMain = new QListWidget(this);
    LstMain->setObjectName(QStringLiteral("LstMain"));
    LstMain->setMaximumWidth(200);
    body->addWidget(LstMain);
    auto *right = new QVBoxLayout;
    Grid = new QTableWidget(0, ColumnCount, this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Вып."), QStringLiteral("Название"), QStringLiteral("Файл"),
                                     QStringLiteral("Принтер"), QStringLiteral("Просм."), QStringLiteral("Накл.\\СчтФкт"),
                                     QStringLiteral("ЧислоКоп.")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    // The view does not take ownership of a delegate; giving it Grid as parent is what deletes it
    // with the grid.
    Grid->setItemDelegateForColumn(ColPrinter, new PrintPacketPrinterDelegate(Grid));
    right->addWidget(Grid, 1);
    CheckBoxSert = new QCheckBox(QStringLiteral("Печатать сертификаты"), this);
    CheckBoxSert->setObjectName(QStringLiteral("CheckBoxSert"));
    right->addWidget(CheckBoxSert);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *add = buttons->addButton(QStringLiteral("Добавить"), QDialogButtonBox::ActionRole);
    QPushButton *edit = buttons->addButton(QStringLiteral("Правка"), QDialogButtonBox::ActionRole);
    QPushButton *remove = buttons->addButton(QStringLiteral("Удалить"), QDialogButtonBox::ActionRole);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    StatusBar = new QStatusBar(this);
    layout->addWidget(StatusBar);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmMultPrn::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFrmMultPrn::reject);
    connect(add, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Добавить пакет")), &QAction::triggered, this, [this] {
            const QString name = askName();
            if (!name.isEmpty())
                AddPacket(name);
        });
        connect(menu.addAction(QStringLiteral("Добавить форму")), &QAction::triggered, this, &TFrmMultPrn::AddForm);
        menu.exec(QCursor::pos());
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (Grid->currentItem())
            Grid->editItem(Grid->currentItem());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Удалить пакет")), &QAction::triggered, this, &TFrmMultPrn::RemovePacket);
        connect(menu.addAction(QStringLiteral("Удалить форму")), &QAction::triggered, this, &TFrmMultPrn::RemoveForm);
        menu.exec(QCursor::pos());
    });
    connect(save, &QPushButton::clicked, this, &TFrmMultPrn::Save);

    // The list is filled in the order of m_packets, because current() uses the list row as an
    // index into it.
    m_packets = ReadPrintPackets(kind);
    for (const TPrintPacket &p : m_packets)
        LstMain->addItem(p.name);
    // The row events only after loading.
    connect(LstMain, &QListWidget::currentRowChanged, this, &TFrmMultPrn::showPacket);
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Filling the grid in showPacket raises itemChanged as well. Without this test each cell
        // put in would ask the question below or store a half-filled row over the form.
        if (m_showing)
            return;
        const int column = item->column();
        // The three check box columns are stored at once; a change in a text column is confirmed
        // first.
        if (column == ColChecked || column == ColPreview || column == ColNakl) {
            const bool on = item->checkState() == Qt::Checked;
            // setText raises itemChanged for the same item again, so the flag stops this handler
            // from re-entering itself.
            m_showing = true;
            item->setText(column == ColNakl ? (on ? QStringLiteral("Накл") : QStringLiteral("Сч.Фкт"))
                                                    : (on ? QStringLiteral("Да") : QStringLiteral("Нет")));
            m_showing = false;
        } else if (AskEntry({QStringLiteral("Сохранить ведённое значение?"), TPromptKind::Confirmation,
                             {AnswerYes, AnswerNo}}) != AnswerYes) {
            showPacket(); // the row as it was
            return;
        }
        storeRow(item->row());
    });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != ColFile)
            return;
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Файл отчётов"), text(Grid, row, ColFile),
                                                          QStringLiteral("Отчёты (*.rpt);;Все (*.*)"));
        // Setting the text raises itemChanged, so a file picked here goes through the same
        // confirmation and storeRow as a typed one.
        if (!file.isEmpty())
            Grid->item(row, ColFile)->setText(file);
    });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] {
        if (TPrintPacket *p = current())
            StatusBar->showMessage(p->name);
    });
    connect(CheckBoxSert, &QCheckBox::toggled, this, [this](bool on) {
        if (TPrintPacket *p = current(); p && !m_showing)
            p->needPrnSert = on;
    });
    // Runs after the connections are made, so selecting row 0 calls showPacket and gives the first
    // display.
    if (!m_packets.isEmpty())
        LstMain->setCurrentRow(0);
    resize(820, 420);
}

// Gives a pointer into m_packets, or null when no list row is selected or the row has no packet.
// Adding or removing packets can invalidate it, so fetch it anew after such a change.
TPrintPacket *TFrmMultPrn::current()
{
    const int row = LstMain->currentRow();
    return row >= 0 && row < m_packets.size() ? &m_packets[row] : nullptr;
}

// Rebuilds the grid from the current packet, one row per form in the order of p->forms, which
// storeRow relies on. Without a current packet the grid is left empty and the certificate box
// unchecked. Grid edits not yet stored are lost.
void TFrmMultPrn::showPacket()
{
    m_showing = true;
    Grid->setRowCount(0);
    const TPrintPacket *p = current();
    CheckBoxSert->setChecked(p && p->needPrnSert);
    if (p) {
        for (const TPrintPacketForm &f : p->forms) {
            const int row = Grid->rowCount();
            Grid->insertRow(row);
            Grid->setItem(row, ColChecked, flag(f.allowed, QStringLiteral("Да"), QStringLiteral("Нет")));
            Grid->setItem(row, ColDescr, new QTableWidgetItem(f.description));
            Grid->setItem(row, ColFile, new QTableWidgetItem(f.file));
            Grid->setItem(row, ColPrinter, new QTableWidgetItem(f.printer));
            Grid->setItem(row, ColPreview, flag(f.preview, QStringLiteral("Да"), QStringLiteral("Нет")));
            Grid->setItem(row, ColNakl, flag(f.isDocNakl, QStringLiteral("Накл"), QStringLiteral("Сч.Фкт")));
            Grid->setItem(row, ColCopies, new QTableWidgetItem(QString::number(f.copies)));
        }
        StatusBar->showMessage(p->name);
    }
    m_showing = false;
}

// Copies one grid row into the form with the same index. A row outside the packet's forms is
// ignored.
void TFrmMultPrn::storeRow(int row)
{
    TPrintPacket *p = current();
    if (!p || row < 0 || row >= p->forms.size())
        return;
    TPrintPacketForm &f = p->forms[row];
    f.allowed = checked(Grid, row, ColChecked);
    f.description = text(Grid, row, ColDescr);
    f.file = text(Grid, row, ColFile);
    f.printer = text(Grid, row, ColPrinter);
    f.preview = checked(Grid, row, ColPreview);
    f.isDocNakl = checked(Grid, row, ColNakl);
    bool ok = false;
    const int copies = text(Grid, row, ColCopies).toInt(&ok);
    // Copies that do not parse as a whole number become 1, and negative ones become 0: "3" gives
    // 3, "abc" or an empty cell gives 1, "-2" gives 0.
    f.copies = ok ? std::max(0, copies) : 1;
}

bool TFrmMultPrn::AddPacket(const QString &name)
{
    QStringList names;
    for (const TPrintPacket &p : m_packets)
        names << p.name;
    if (const QString error = PacketNameError(name, names); !error.isEmpty()) {
        WarnEntry(error);
        return false;
    }
    // The packet is added to m_packets before the list row is selected, because setCurrentRow
    // leads to showPacket, which looks the packet up by that row.
    m_packets << TPrintPacket{name.trimmed(), false, {}};
    // A name removed earlier and now used again must not reach SavePrintPackets both as a packet
    // and as a removed one.
    m_removed.removeAll(name.trimmed());
    LstMain->addItem(name.trimmed());
    LstMain->setCurrentRow(LstMain->count() - 1);
    return true;
}

// Appends a form with the default printer to the current packet and puts the cursor on its
// description. The grid is rebuilt first, since the new row does not exist before that.
void TFrmMultPrn::AddForm()
{
    TPrintPacket *p = current();
    if (!p)
        return;
    TPrintPacketForm f;
    f.printer = GetDefaultPrinter();
    p->forms << f;
    showPacket();
    Grid->setCurrentCell(Grid->rowCount() - 1, ColDescr);
}

void TFrmMultPrn::RemovePacket()
{
    const int row = LstMain->currentRow();
    if (row < 0 || row >= m_packets.size())
        return;
    // The name is remembered for the next Save, which passes it on as removed.
    m_removed << m_packets.takeAt(row).name;
    delete LstMain->takeItem(row);
    // Taking the list item can move the selection and call showPacket while list and m_packets
    // differ by one row. This call redraws once both agree again.
    showPacket();
}

void TFrmMultPrn::RemoveForm()
{
    TPrintPacket *p = current();
    const int row = Grid->currentRow();
    if (!p || row < 0 || row >= p->forms.size())
        return;
    p->forms.removeAt(row);
    showPacket();
}

void TFrmMultPrn::Save()
{
    // The current row is stored once more, so the saved packets match what that row shows.
    if (Grid->currentRow() >= 0)
        storeRow(Grid->currentRow());
    SavePrintPackets(m_kind, m_packets, m_removed);
    // Cleared so that a second Save in the same dialog does not report the same removals again.
    m_removed.clear();
}

void TFrmMultPrn::accept()
{
    Save();
    QDialog::accept();
}

void ClearMenuItems(QMenu *menu)
{
    // actions() returns a list of its own, so removing actions from the menu does not disturb the
    // loop.
    for (QAction *a : menu->actions()) {
        menu->removeAction(a);
        // Deleted later rather than at once, because the menu may be refilled while one of these
        // actions is still delivering its signal.
        a->deleteLater();
    }
}

// Rebuilds the sub-menu from the names ReadPacketNames gives for the kind. Two names make
// pmPrintMlt0 and pmPrintMlt1, while the tag is the same on both. With no names the menu is
// disabled together with the line that opens it.
void FillPrintPacketMenu(QMenu *menu, const QString &kind, const std::function<void(const QString &packet)> &handler)
{
    ClearMenuItems(menu);
    const QStringList names = ReadPacketNames(kind);
    for (int i = 0; i < names.size(); ++i) {
        QAction *a = menu->addAction(names[i]);
        a->setObjectName(QStringLiteral("pmPrintMlt%1").arg(i));
        a->setData(kPacketItemTag);
        const QString name = names[i];
        // The handler and the name are captured by value, as both references end with this
        // function while the action stays in the menu.
        QObject::connect(a, &QAction::triggered, menu, [handler, name] { handler(name); });
    }
    menu->setEnabled(!names.isEmpty());
    menu->menuAction()->setEnabled(!names.isEmpty());
}

bool EditPrintPacket(QMenu *menu, const QString &kind, const std::function<void(const QString &packet)> &handler,
                     QWidget *parent)
{
    TFrmMultPrn dialog(kind, parent);
    // accept saves before it closes the dialog, so the names read for the menu afterwards follow
    // the save.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    FillPrintPacketMenu(menu, kind, handler);
    return true;
}

} // namespace tvrx
