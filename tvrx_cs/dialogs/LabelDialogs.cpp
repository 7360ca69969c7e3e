/*
 * Lets the user print goods labels and set up the report printer, and registers both windows with
 * the rest of the program. The label window holds little logic: it copies its boxes into the edits
 * and settings of a TGoodsLabels, calls an operation there and shows the line that results. That
 * copy must come before each operation, because the redraw afterwards overwrites the boxes. The
 * printer window works directly on the program settings and writes them to the workstation's
 * configuration on OK.
 */
#include "tvrx_cs/dialogs/LabelDialogs.h"

#include "tvrx_cs/documents/model/Ean13Codes.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "clientui/MessageDlg.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/raw/RawPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Calls the handler when the watched box loses the focus.
class TLeaveWatcher : public QObject {
public:
    // The parent owns the watcher. The handlers capture the window, so the window itself is passed
    // as parent and the two end together.
    TLeaveWatcher(QObject *parent, std::function<void()> left) : QObject(parent), m_left(std::move(left)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Another window taking the focus (the question the leaving asks, a
        // menu) is no leaving of the box.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_left();
        }
        // The base filter returns false, so the box still handles its own focus event, after the
        // handler has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_left;
};

// Gives a plain label a click, which QLabel has no signal for. It reacts to the release of
// whichever mouse button was pressed.
class TClickWatcher : public QObject {
public:
    TClickWatcher(QObject *parent, std::function<void()> clicked) : QObject(parent), m_clicked(std::move(clicked)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_clicked();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_clicked;
};

QLineEdit *labelEdit(QFormLayout *form, const QString &caption, const char *name, int maxLength = 0)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    // With 0 the box keeps the default length limit of QLineEdit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    form->addRow(caption, edit);
    return edit;
}

// The file boxes' "...": an existing template file.
void chooseTemplate(QWidget *parent, QLineEdit *box, const QString &title, const QString &dir)
{
    const QString file = QFileDialog::getOpenFileName(
        parent, title, dir, QStringLiteral("Файлы этикетки (*.cmd;*.zpl);;Все файлы (*.*)"));
    // A cancelled dialog returns an empty name, and then the box keeps its text.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        box->setText(file);
}

} // namespace

// Keeps a reference to labels, which must outlive the window. The boxes are filled first and the
// signals connected afterwards, so that filling them does not count as the user's changes.
TFormPrnTermo::TFormPrnTermo(TGoodsLabels &labels, QWidget *parent) : QDialog(parent), m_labels(labels)
{
    setObjectName(QStringLiteral("FormPrnTermo"));
    setWindowTitle(QStringLiteral("Печать штриховых кодов"));
    auto *root = new QVBoxLayout(this);

    auto *goods = new QGroupBox(QStringLiteral(" Данные о товаре "));
    auto *goodsForm = new QFormLayout(goods);
    EditOrg = labelEdit(goodsForm, QStringLiteral("Организ."), "EditOrg", 254);
    EditArt = labelEdit(goodsForm, QStringLiteral("Артикул"), "EditArt");
    EditName = labelEdit(goodsForm, QStringLiteral("Наимен."), "EditName");
    EditPr = labelEdit(goodsForm, QStringLiteral("Цена"), "EditPr");
    EditVPr = labelEdit(goodsForm, QStringLiteral("Цена вал."), "EditVPr");
    EditCodV = labelEdit(goodsForm, QString(), "EditCodV");
    EditCodV->setText(QStringLiteral("USD"));
    EditWeight = labelEdit(goodsForm, QStringLiteral("Вес"), "EditWeight");
    // Built by hand instead of through labelEdit because the caption is kept in LabelParty, to be
    // greyed out when the settings switch the lot off.
    EditParty = new QLineEdit;
    EditParty->setObjectName(QStringLiteral("EditParty"));
    EditParty->setMaxLength(20);
    LabelParty = new QLabel(QStringLiteral("Партия"));
    goodsForm->addRow(LabelParty, EditParty);
    EditSrok = labelEdit(goodsForm, QString(), "EditSrok");
    EditPrim = labelEdit(goodsForm, QStringLiteral("Прим."), "EditPrim");
    MaskEditBARCODE = labelEdit(goodsForm, QStringLiteral("Штрих.код"), "MaskEditBARCODE", 20);
    auto *systemRow = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("Система"));
    Label3->setObjectName(QStringLiteral("Label3"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The list index is stored as the system number and compared with SystemEan13 and SystemOther,
    // so the order of these items must match those constants.
    ComboBox1->addItems({QStringLiteral("EAN-13"), QStringLiteral("Code 39"), QStringLiteral("Другая")});
    ButtonGen = new QPushButton(QStringLiteral("Генерировать"));
    ButtonGen->setObjectName(QStringLiteral("ButtonGen"));
    systemRow->addWidget(Label3);
    systemRow->addWidget(ComboBox1);
    systemRow->addWidget(ButtonGen);
    goodsForm->addRow(systemRow);
    MaskEditCode = labelEdit(goodsForm, QStringLiteral("Касс.код"), "MaskEditCode", 7);
    MaskEditCode->setToolTip(QStringLiteral("Необязательный код для программы Катран"));
    root->addWidget(goods);

    auto *print = new QGroupBox(QStringLiteral(" Настройка печати "));
    auto *printForm = new QFormLayout(print);
    const auto fileRow = [&](const QString &caption, const char *name, const QString &hint) {
        auto *row = new QHBoxLayout;
        auto *edit = new QLineEdit;
        edit->setObjectName(QLatin1String(name));
        auto *choose = new QPushButton(QStringLiteral("..."));
        choose->setToolTip(hint);
        row->addWidget(edit);
        row->addWidget(choose);
        printForm->addRow(caption, row);
        // The handler copies edit and hint, since the locals of this helper are gone when the
        // button is clicked. The start folder is read from the settings at the click, not now.
        connect(choose, &QPushButton::clicked, this,
                [this, edit, hint] { chooseTemplate(this, edit, hint, m_labels.settings.dir); });
        return edit;
    };
    EditFHead = fileRow(QStringLiteral("Файл заголовка"), "EditFHead", QStringLiteral("Выбор файла заголовка"));
    EditFEtic = fileRow(QStringLiteral("Файл этикетки"), "EditFEtic", QStringLiteral("Выбор файла этикетки"));
    auto *copiesRow = new QHBoxLayout;
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 100000);
    ComboBoxEd = new QComboBox;
    ComboBoxEd->setObjectName(QStringLiteral("ComboBoxEd"));
    ComboBoxEd->addItems(m_labels.copiesSources());
    copiesRow->addWidget(SpinEdit1);
    copiesRow->addWidget(ComboBoxEd);
    printForm->addRow(QStringLiteral("Количество экземпляров"), copiesRow);
    auto *printerRow = new QHBoxLayout;
    PrintCombo = new QComboBox;
    PrintCombo->setObjectName(QStringLiteral("PrintCombo"));
    PrintCombo->addItems(mrl::print::RawPrinterNames());
    ButtonProba = new QPushButton(QStringLiteral("Проба"));
    ButtonProba->setToolTip(QStringLiteral("Печать пробной этикетки"));
    printerRow->addWidget(PrintCombo);
    printerRow->addWidget(ButtonProba);
    printForm->addRow(QStringLiteral("Имя принтера"), printerRow);
    root->addWidget(print);

    auto *through = new QGroupBox(QStringLiteral(" Настройка сквозной печати "));
    auto *throughLayout = new QVBoxLayout(through);
    CheckBoxAP = new QCheckBox(QStringLiteral("Печатать этикетки при сохранении приходной накладной"));
    CheckBoxAP->setObjectName(QStringLiteral("CheckBoxAP"));
    auto *noCode = new QGroupBox(QStringLiteral("Товары без штрих-кода"));
    noCode->setObjectName(QStringLiteral("RadioGroupAP"));
    auto *noCodeLayout = new QHBoxLayout(noCode);
    RadioSkip = new QRadioButton(QStringLiteral("Пропускать"));
    RadioGenerate = new QRadioButton(QStringLiteral("Генерировать штрих-код"));
    noCodeLayout->addWidget(RadioSkip);
    noCodeLayout->addWidget(RadioGenerate);
    throughLayout->addWidget(CheckBoxAP);
    throughLayout->addWidget(noCode);
    root->addWidget(through);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    ButtonNext = new QPushButton(QStringLiteral("Следующий"));
    ButtonNext->setToolTip(QStringLiteral("Выбор следующего товара"));
    ButtonPrint = new QPushButton(QStringLiteral("Печать"));
    // The flags given to the handlers: false for PrintOneClick means a real label and not a trial;
    // for PrintBatchClick false takes the remaining lines and true all of them.
    auto *menu = new QMenu(ButtonPrint);
    connect(menu->addAction(QStringLiteral("Печать этикетки для товара")), &QAction::triggered, this,
            [this] { PrintOneClick(false); });
    connect(menu->addAction(QStringLiteral("Печать этикеток для оставшихся товаров")), &QAction::triggered, this,
            [this] { PrintBatchClick(false); });
    connect(menu->addAction(QStringLiteral("Печать этикеток для всех товаров")), &QAction::triggered, this,
            [this] { PrintBatchClick(true); });
    ButtonPrint->setMenu(menu);
    for (QPushButton *b : {ok, cancel, ButtonNext, ButtonPrint})
        buttons->addWidget(b);
    root->addLayout(buttons);

    // The settings and the first line.
    const TZebraSettings &s = m_labels.settings;
    ComboBox1->setCurrentIndex(s.system);
    EditFHead->setText(s.headFile);
    EditFEtic->setText(s.labelFile);
    // A stored printer that is no longer in the list gives -1, which leaves the box without a
    // choice instead of silently picking another printer.
    const int printer = PrintCombo->findText(s.printer);
    PrintCombo->setCurrentIndex(printer);
    // Keeps a stored index inside the list: with three sources a stored 7 becomes 2 and a stored
    // -1 becomes 0.
    ComboBoxEd->setCurrentIndex(std::clamp(s.fasov, 0, ComboBoxEd->count() - 1));
    (s.noCod == 1 ? RadioGenerate : RadioSkip)->setChecked(true);
    CheckBoxAP->setChecked(LabelAutoPrint());
    LabelParty->setEnabled(!s.noParty);
    // A single article (the goods card's) has no next line.
    ButtonNext->setEnabled(m_labels.lines() != nullptr);
    EditOrg->setText(m_labels.edits.organisation);
    ShowCurrentLine();
    // Called by hand because the combo box is connected below, after its index was set.
    SystemChanged();

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { SystemChanged(); });
    // textEdited comes from the user's typing and not from setText, so showing another line or a
    // corrected barcode does not mark the barcode as modified.
    connect(MaskEditBARCODE, &QLineEdit::textEdited, this, [this] {
        m_labels.barcodeModified = true;
        ButtonGen->setEnabled(MaskEditBARCODE->text().trimmed().isEmpty() && ComboBox1->currentIndex() != SystemOther);
    });
    connect(MaskEditCode, &QLineEdit::textEdited, this, [this] { m_cashModified = true; });
    MaskEditBARCODE->installEventFilter(new TLeaveWatcher(this, [this] { BarcodeLeft(true); }));
    MaskEditCode->installEventFilter(new TLeaveWatcher(this, [this] { BarcodeLeft(false); }));
    Label3->installEventFilter(new TClickWatcher(this, [this] { PrefixClick(); }));
    connect(ButtonGen, &QPushButton::clicked, this, [this] { GenerateClick(); });
    connect(ButtonProba, &QPushButton::clicked, this, [this] { PrintOneClick(true); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { NextClick(); });
    // Choosing a source replaces the number of copies, including one typed by hand.
    connect(ComboBoxEd, &QComboBox::currentIndexChanged, this,
            [this](int source) { SpinEdit1->setValue(m_labels.copiesOf(source)); });
    connect(CheckBoxAP, &QCheckBox::toggled, this, [this](bool on) { AutoPrintToggled(on); });
    // Only OK stores the settings. After Cancel the TGoodsLabels object still holds what the last
    // TakeEdits copied into it, although nothing of that was written by this window.
    connect(ok, &QPushButton::clicked, this, [this] {
        SaveSettings();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs one label operation, shows an mrl::Error and stays quiet on mrl::Abort. The current line is
// redrawn in each of these cases, so the boxes match the object even after a failure; callers
// therefore run TakeEdits first, or typed text would be lost.
void TFormPrnTermo::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    ShowCurrentLine();
}

// Copies the current line from the object into the boxes, the reverse of TakeEdits for the goods
// data. It also clears m_cashModified, since the cash code box now equals the object's value.
void TFormPrnTermo::ShowCurrentLine()
{
    const TGoodsLabels::TEdits &e = m_labels.edits;
    EditArt->setText(e.article);
    EditName->setText(e.name);
    EditPr->setText(e.price);
    EditVPr->setText(e.currencyPrice);
    EditCodV->setText(e.currencyCode);
    EditWeight->setText(e.weight);
    EditParty->setText(e.lot);
    EditSrok->setText(e.expiry);
    EditPrim->setText(e.note);
    MaskEditBARCODE->setText(e.barcode);
    QPalette palette = MaskEditBARCODE->palette();
    // Red marks a barcode flagged as being of another kind. The normal colour is taken from
    // WindowText, because the box's own Text colour may still be red from the line shown before.
    palette.setColor(QPalette::Text, m_labels.barcodeOfOtherKind ? Qt::red : palette.color(QPalette::WindowText));
    MaskEditBARCODE->setPalette(palette);
    MaskEditCode->setText(e.cashCode);
    SpinEdit1->setValue(e.copies);
    m_cashModified = false;
    ButtonGen->setEnabled(m_labels.canGenerate());
}

// Copies every goods box and the print settings into the object without checking them. The
// automatic printing box is left out; SaveSettings stores it separately.
void TFormPrnTermo::TakeEdits()
{
    TGoodsLabels::TEdits &e = m_labels.edits;
    e.organisation = EditOrg->text();
    e.article = EditArt->text();
    e.name = EditName->text();
    e.price = EditPr->text();
    e.currencyPrice = EditVPr->text();
    e.currencyCode = EditCodV->text();
    e.weight = EditWeight->text();
    e.lot = EditParty->text();
    e.expiry = EditSrok->text();
    e.note = EditPrim->text();
    e.barcode = MaskEditBARCODE->text();
    e.cashCode = MaskEditCode->text();
    e.copies = SpinEdit1->value();
    TZebraSettings &s = m_labels.settings;
    s.system = ComboBox1->currentIndex();
    s.printer = PrintCombo->currentText();
    s.headFile = EditFHead->text();
    s.labelFile = EditFEtic->text();
    s.fasov = ComboBoxEd->currentIndex();
    // 1 stands for generating a barcode and 0 for skipping the line, the same coding the
    // constructor reads back.
    s.noCod = RadioGenerate->isChecked() ? 1 : 0;
}

// For SystemOther the generate button, the choice for goods without a barcode and the underline of
// the caption are switched off. The system goes into the settings at once, so the object's checks
// already use the new one.
void TFormPrnTermo::SystemChanged()
{
    m_labels.settings.system = ComboBox1->currentIndex();
    const bool coded = ComboBox1->currentIndex() != SystemOther;
    ButtonGen->setEnabled(coded && MaskEditBARCODE->text().trimmed().isEmpty());
    // The parent of the radio button is the group box around both choices, so the whole group is
    // enabled or disabled.
    RadioSkip->parentWidget()->setEnabled(coded);
    QFont font = Label3->font();
    font.setUnderline(coded);
    Label3->setFont(font);
}

// Runs when the barcode box (true) or the cash code box (false) loses the focus: takes the boxes
// over, checks a typed barcode and offers to save the change.
void TFormPrnTermo::BarcodeLeft(bool barcodeBox)
{
    if (m_leaving)
        return;
    // The messages shown below can move the focus and bring the handler here again. The flag stops
    // that nested call, and the scope guard clears it on every way out.
    m_leaving = true;
    const auto done = qScopeGuard([this] { m_leaving = false; });
    TakeEdits();
    // The check applies only to a barcode the user changed and only on leaving its own box. When
    // it is refused, the box shows the barcode the object now holds and nothing is saved.
    if (barcodeBox && m_labels.barcodeModified && !m_labels.CheckTypedBarcode()) {
        MaskEditBARCODE->setText(m_labels.edits.barcode);
        return;
    }
    MaskEditBARCODE->setText(m_labels.edits.barcode);
    // There is nothing to offer without a change. A changed cash code next to an empty barcode is
    // not offered either, as saving needs a barcode.
    if (!(m_labels.barcodeModified || m_cashModified) || m_labels.edits.barcode.trimmed().isEmpty())
        return;
    // Answering No leaves m_cashModified as it was, so after a cash code change the question
    // returns the next time either box is left.
    if (AskEntry({QStringLiteral("Сохранить изменения?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return;
    guarded([this] {
        if (m_labels.SaveBarcode())
            m_cashModified = false;
    });
}

void TFormPrnTermo::GenerateClick()
{
    TakeEdits();
    guarded([this] { m_labels.Generate(); });
    MaskEditBARCODE->setText(m_labels.edits.barcode);
    // With the focus in the box, leaving it later runs BarcodeLeft on the generated code.
    if (MaskEditBARCODE->isVisible())
        MaskEditBARCODE->setFocus();
}

// Prints for the current line; the trial button passes true. Because TakeEdits runs first, the
// label uses what is in the boxes now, saved or not.
void TFormPrnTermo::PrintOneClick(bool trial)
{
    TakeEdits();
    guarded([this, trial] { m_labels.PrintOne(trial); });
}

void TFormPrnTermo::PrintBatchClick(bool allLines)
{
    TakeEdits();
    guarded([this, allLines] { m_labels.PrintBatch(allLines); });
}

void TFormPrnTermo::NextClick()
{
    TakeEdits();
    // The redraw at the end of guarded shows the new line. When Next returns false the button is
    // switched off, and ShowCurrentLine does not switch it on again.
    guarded([this] {
        if (!m_labels.Next())
            ButtonNext->setEnabled(false);
    });
}

// Checks the conditions at the moment the box is ticked: a printer and at least one of the two
// files. Unticking the box from here raises the signal again with false, which returns at once.
void TFormPrnTermo::AutoPrintToggled(bool on)
{
    if (!on)
        return;
    if (PrintCombo->currentIndex() < 0 || PrintCombo->currentText().isEmpty()) {
        WarnEntry(QStringLiteral("Не задан принтер"));
        CheckBoxAP->setChecked(false);
    } else if (EditFHead->text().trimmed().isEmpty() && EditFEtic->text().trimmed().isEmpty()) {
        WarnEntry(QStringLiteral("Не задан файл"));
        CheckBoxAP->setChecked(false);
    }
}

// Stores the automatic printing flag on its own and the other settings under the kind of data set
// the labels come from.
void TFormPrnTermo::SaveSettings()
{
    TakeEdits();
    SetLabelAutoPrint(CheckBoxAP->isChecked());
    SaveZebraSettings(m_labels.settings, m_labels.datasetKind());
}

// Reacts only while EAN-13 is the chosen system. The box starts with the stored prefix; cancelling
// or entering an invalid one stores nothing.
void TFormPrnTermo::PrefixClick()
{
    if (ComboBox1->currentIndex() != SystemEan13)
        return;
    mrl::db::Database db = GetFreeDatabase();
    bool ok = false;
    const QString prefix = QInputDialog::getText(this, QStringLiteral("Префикс штрих-кода"),
                                                 QStringLiteral("Укажите префикс"), QLineEdit::Normal,
                                                 LoadEan13Prefix(db), &ok);
    if (!ok)
        return;
    if (!IsValidEan13Prefix(prefix)) {
        ErrorEntry(QString::fromUtf8(kBadEan13PrefixText));
        return;
    }
    SetEan13Prefix(db, prefix);
}

// The window is modal and borrows labels only while it runs. Its result can be ignored, because
// the edits are already in that object.
void ShowGoodsLabelsWindow(TGoodsLabels &labels)
{
    TFormPrnTermo form(labels);
    ExecModal(form);
}

TfrmSetupPrinter::TfrmSetupPrinter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetupPrinter"));
    setWindowTitle(QStringLiteral("Настройка печати"));
    auto *form = new QFormLayout(this);
    Printer = new QComboBox;
    Printer->setObjectName(QStringLiteral("Printer"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    Printer->addItems(printers);
    // The system's default is selected, a stored index inside the list
    // wins; the report printer itself changes only on OK.
    Printer->setCurrentIndex(printers.indexOf(QPrinterInfo::defaultPrinterName()));
    const int stored = TSaveConfig::Create(DestWorkstation, QStringLiteral("Mar_DefPriner"))
                           .ReadInteger(QStringLiteral("DefPrinterIndex"), -1);
    // The index counts only if it is inside the current list: with two printers a stored 2 is
    // ignored and the system's default stays selected.
    if (stored >= 0 && stored < printers.size())
        Printer->setCurrentIndex(stored);
    form->addRow(QStringLiteral("Принтер"), Printer);
    auto *orientation = new QHBoxLayout;
    Portrait = new QRadioButton(QStringLiteral("Книжная"));
    Landscape = new QRadioButton(QStringLiteral("Альбомная"));
    orientation->addWidget(Portrait);
    orientation->addWidget(Landscape);
    form->addRow(QStringLiteral("Ориентация листа"), orientation);
    PaperSize = new QComboBox;
    // The position in this list is what Printer_SIZE stores, so a new size belongs at the end, and
    // the upper limit of the clamp below must grow with it.
    PaperSize->addItems({QStringLiteral("Настройка Windows"), QStringLiteral("DL Letter(8.5x11\")"),
                         QStringLiteral("Legal (8.5x14\")"), QStringLiteral("A3"), QStringLiteral("A4"),
                         QStringLiteral("A5")});
    form->addRow(QStringLiteral("Размер листа"), PaperSize);
    const auto margin = [&](const QString &caption) {
        auto *spin = new QSpinBox;
        // The spin box limits values set by code too: a stored margin of 200 appears as 150, and
        // OK then saves 150.
        spin->setRange(0, 150);
        form->addRow(QStringLiteral("Отступ от края, мм: ") + caption, spin);
        return spin;
    };
    LeftMargin = margin(QStringLiteral("Слева"));
    RightMargin = margin(QStringLiteral("Справа"));
    TopMargin = margin(QStringLiteral("Сверху"));
    BottomMargin = margin(QStringLiteral("Снизу"));
    Copies = new QSpinBox;
    Copies->setRange(0, 50);
    Copies->setToolTip(QStringLiteral("Если указано 0, то предлагается последнее выбранное значение"));
    form->addRow(QStringLiteral("Число экземпляров кроме печати накладных и счетов"), Copies);
    const TProgramSettings &settings = ProgramSettings();
    (settings.printer.Printer_Portret ? Portrait : Landscape)->setChecked(true);
    // Limits the stored value to the six entries: a stored 9 selects index 5, A5.
    PaperSize->setCurrentIndex(std::clamp(settings.printer.Printer_SIZE, 0, 5));
    LeftMargin->setValue(settings.common.LeftMargin);
    RightMargin->setValue(settings.common.RightMargin);
    TopMargin->setValue(settings.common.TopMargin);
    BottomMargin->setValue(settings.common.BottomMargin);
    Copies->setValue(settings.printer.Copier);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        OkClick();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Changes the settings in memory first, so the running program sees them at once, and then writes
// them to the workstation's configuration. The printer part is saved as a whole, of the common
// part only the four margins.
void TfrmSetupPrinter::OkClick()
{
    TProgramSettings &settings = ProgramSettings();
    settings.printer.Printer_Portret = Portrait->isChecked();
    settings.printer.Printer_SIZE = PaperSize->currentIndex();
    settings.printer.Copier = Copies->value();
    settings.common.LeftMargin = LeftMargin->value();
    settings.common.RightMargin = RightMargin->value();
    settings.common.TopMargin = TopMargin->value();
    settings.common.BottomMargin = BottomMargin->value();
    TSaveConfig printer = TSaveConfig::Create(DestWorkstation, QStringLiteral("Printer"));
    SavePrinterSettings(printer, settings.printer);
    TSaveConfig common = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    // The keys pair each margin box with its name in the Common section; a box put beside the
    // wrong key would store its value as another margin.
    for (const auto &[key, value] : {std::pair{"LeftMargin", LeftMargin}, std::pair{"RightMargin", RightMargin},
                                     std::pair{"TopMargin", TopMargin}, std::pair{"BottomMargin", BottomMargin}})
        common.WriteInteger(QString::fromLatin1(key), value->value());
    // Without a selected printer, for example when the system has none, the report printer and the
    // stored index stay as they are.
    if (Printer->count() > 0 && Printer->currentIndex() >= 0) {
        mrl::print::reportPrinter().selectPrinter(Printer->currentText());
        TSaveConfig index = TSaveConfig::Create(DestWorkstation, QStringLiteral("Mar_DefPriner"));
        index.WriteInteger(QStringLiteral("DefPrinterIndex"), Printer->currentIndex());
    }
}

// Makes both windows reachable: the label window through a function handed to the goods label
// code, the printer setup as a menu operation under its name. Until this has run, neither is
// connected.
void RegisterLabelDialogs()
{
    SetGoodsLabelsWindow(&ShowGoodsLabelsWindow);
    // Labels of a workstation without a label printer land in files.
    const QString folder = mrl::folders::appDataFolder() + QStringLiteral("marel-labels");
    // The file printer is registered only when its folder exists or could be created, so that it
    // is not offered with nowhere to write.
    if (mrl::folders::ensureFolder(folder))
        mrl::print::RegisterFolderPrinter(QStringLiteral("Этикетки (файл)"), folder);
    RegisterMenuOperation(QStringLiteral("TfrmSetupPrinter"), [](const TMenuCall &call) {
        TfrmSetupPrinter dialog(call.form);
        // The menu caller receives true when the user confirmed with OK and false after Cancel.
        return QVariant(ExecModal(dialog) == QDialog::Accepted);
    });
}

} // namespace tvrx
