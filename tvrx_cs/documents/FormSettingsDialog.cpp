/*
 * Lets the user set how the documents of one entry page are saved, entered, sorted, split and
 * printed. FormSettingsClick opens TFormUstn_ID for the current page; that dialog works on its own
 * copy, m_settings, which settings() merges with the controls and accept() hands to the model. The
 * report and sort choosers change only this copy, so Cancel drops their result. Columns, layouts
 * and font act at once and stay after Cancel. TFormUstSave, opened from the same window, reads and
 * applies its own group of settings, independently of how the outer dialog is closed.
 */
#include "tvrx_cs/documents/FormSettingsDialog.h"

#include "tvrx_cs/ecr/CashOptionDialogs.h"

#include "tvrx_cs/printforms/ScladDocument.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Builds the OK and Cancel row shared by both dialogs; the box is a child of D, which deletes it.
QDialogButtonBox *settingsButtons(QDialog *d)
{
    auto *buttons = new QDialogButtonBox(d);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setToolTip(QStringLiteral("Выход с новыми установками"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("О&тмена"), QDialogButtonBox::RejectRole)
        ->setToolTip(QStringLiteral("Выход с отменой изменений"));
    // QDialog::accept is virtual, so OK runs the accept() override of the dialog passed in, and
    // that is where the settings are applied. Cancel goes straight to reject() and applies
    // nothing.
    QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return buttons;
}

// "Форма &1" to "Форма &5" under Caption, each calling Chosen with its number.
void addTemplateItems(QMenu &menu, const QString &caption, QObject *context, const std::function<void(int)> &chosen)
{
    QMenu *templates = menu.addMenu(caption);
    // The menu is shown after this function has returned, so each handler holds its own copy of
    // Chosen and of the number: "Форма &3" calls chosen(3) even though the loop has long ended.
    for (int n = 1; n <= 5; ++n)
        QObject::connect(templates->addAction(QStringLiteral("Форма &%1").arg(n)), &QAction::triggered, context,
                         [chosen, n] { chosen(n); });
}

// The name a grid layout is stored under: page 1 with template 3 gives "InpDoc13". Number 0 stands
// for the page's current layout and 1 to 5 for the templates. Saving and loading must both build
// the name here, or a saved template would not be found again.
QString layoutName(int page, int number)
{
    return QStringLiteral("InpDoc%1%2").arg(page).arg(number);
}

} // namespace

// Fills the lists first and sets the stored values last, since a combo box can only select an
// index it already has. The second list depends on the page: on the bill page it offers the
// choices for the outgoing invoice, elsewhere the payment steps, yet both are kept in the same
// member, payment.
TFormUstSave::TFormUstSave(TDocEntryModel &entry, int page, QWidget *parent)
    : QDialog(parent), m_entry(entry), m_page(page)
{
    setObjectName(QStringLiteral("FormUstSave"));
    setWindowTitle(QStringLiteral("Настройка сохранения"));
    auto *layout = new QVBoxLayout(this);
    auto *mode = new QGroupBox(QStringLiteral(" Режим сохранения "), this);
    ComboBoxSMD = new QComboBox(mode);
    ComboBoxSMD->setObjectName(QStringLiteral("ComboBoxSMD"));
    // The items depend on the page and on the RazbNUSch setting, so modePosition is a position in
    // this particular list and has to be read together with them.
    ComboBoxSMD->addItems(SaveModeList(page, entry.settings.windowBool(QStringLiteral("RazbNUSch"))));
    (new QVBoxLayout(mode))->addWidget(ComboBoxSMD);
    layout->addWidget(mode);
    const bool bill = page == PageBill;
    auto *payment = new QGroupBox(bill ? QStringLiteral(" Расходная накладная по счету ") : QStringLiteral(" Оплата "), this);
    ComboBoxOpl = new QComboBox(payment);
    ComboBoxOpl->setObjectName(QStringLiteral("ComboBoxOpl"));
    ComboBoxOpl->addItems(bill ? BillInvoiceList() : PaymentStepList());
    (new QVBoxLayout(payment))->addWidget(ComboBoxOpl);
    layout->addWidget(payment);
    auto *confirm = new QGroupBox(QStringLiteral(" Подтверждения "), this);
    auto *c = new QVBoxLayout(confirm);
    CheckBoxCBS = new QCheckBox(QStringLiteral("Перед сохранением документа"), confirm);
    CheckBoxCAS = new QCheckBox(QStringLiteral("После сохранения документа"), confirm);
    CheckBoxCMPC = new QCheckBox(QStringLiteral("Проверка остатков при загрузке для просмотра"), confirm);
    for (QCheckBox *b : {CheckBoxCBS, CheckBoxCAS, CheckBoxCMPC})
        c->addWidget(b);
    layout->addWidget(confirm);
    layout->addWidget(settingsButtons(this));
    const TSaveBehaviour b = ReadSaveBehaviour(entry, page);
    ComboBoxSMD->setCurrentIndex(b.modePosition);
    // A stored value beyond the list shows its last item: with 3 items, 7 selects index 2, and a
    // negative value selects index 0.
    ComboBoxOpl->setCurrentIndex(std::clamp(b.payment, 0, int(ComboBoxOpl->count()) - 1));
    CheckBoxCBS->setChecked(b.confirmBefore);
    CheckBoxCAS->setChecked(b.confirmAfter);
    CheckBoxCMPC->setChecked(b.checkStockOnView);
}

// Collects the controls into a fresh TSaveBehaviour and applies it before closing, so the caller
// need not look at the result of exec().
void TFormUstSave::accept()
{
    TSaveBehaviour b;
    // A combo box with nothing selected answers -1; it is stored as 0, the first item.
    b.modePosition = std::max(0, ComboBoxSMD->currentIndex());
    b.payment = std::max(0, ComboBoxOpl->currentIndex());
    b.confirmBefore = CheckBoxCBS->isChecked();
    b.confirmAfter = CheckBoxCAS->isChecked();
    b.checkStockOnView = CheckBoxCMPC->isChecked();
    ApplySaveBehaviour(m_entry, m_page, b);
    QDialog::accept();
}

// Creates the controls, connects them, and only then sets the values from m_settings, which was
// read before the body runs. Db has been moved into m_db, so the code below has to use the member.
TFormUstn_ID::TFormUstn_ID(TDocEntryModel &entry, int page, mrl::ui::DataGrid *grid, bool onlyPrint,
                           mrl::db::Database db, QWidget *parent)
    : QDialog(parent), m_entry(entry), m_page(page), m_grid(grid), m_db(std::move(db)), m_onlyPrint(onlyPrint),
      m_settings(ReadFormSettings(entry, page))
{
    setObjectName(QStringLiteral("FormUstn_ID"));
    setWindowTitle(FormSettingsCaption(page));
    chooseSort = [this](QString &orderBy, QString &name) {
        mrl::data::DataSet &lines = m_entry.doc.lines(m_page);
        return ChooseSortOrder(lines, orderBy, name, true, this) == 1;
    };
    auto *layout = new QVBoxLayout(this);
    CheckBoxArt = new QCheckBox(QStringLiteral("Запрашивать артикул и склад при вводе товара"), this);
    CheckBoxKolc = new QCheckBox(QStringLiteral("Запрашивать количество и цену при вводе товара "), this);
    layout->addWidget(CheckBoxArt);
    layout->addWidget(CheckBoxKolc);

    auto *print = new QGroupBox(QStringLiteral("Форма печати документа"), this);
    auto *p = new QGridLayout(print);
    RadioBuiltIn = new QRadioButton(QStringLiteral("Встроенная"), print);
    RadioOutside = new QRadioButton(QStringLiteral("Внешняя (Генератор)"), print);
    ComboBoxForm = new QComboBox(print);
    ComboBoxForm->setObjectName(QStringLiteral("ComboBoxForm"));
    ComboBoxForm->addItems(BuiltInFormList(page));
    ComboBoxReport = new QComboBox(print);
    ComboBoxReport->setObjectName(QStringLiteral("ComboBoxReport"));
    ComboBoxReport->setEditable(true);
    // A failure to read the outside forms is shown but does not stop the dialog: m_reports stays
    // empty and the rest of the settings can still be changed.
    try {
        m_reports = ReadOutsideForms(PageReportType(page));
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    for (const TOutsideForm &f : m_reports)
        ComboBoxReport->addItem(f.description);
    // The box is editable, so a stored report name is shown even when the list does not contain
    // it; a plain combo box would ignore such a text.
    ComboBoxReport->setCurrentText(m_settings.reportName);
    // activated comes from the user's choice and not from setCurrentText, so filling the box above
    // cannot raise the "not found" warning.
    connect(ComboBoxReport, &QComboBox::activated, this, &TFormUstn_ID::ReportChosen);
    p->addWidget(RadioBuiltIn, 0, 0);
    p->addWidget(ComboBoxForm, 0, 1);
    p->addWidget(RadioOutside, 1, 0);
    p->addWidget(ComboBoxReport, 1, 1);
    SpinCopies = new QSpinBox(print);
    // Stored values outside this range are brought to its nearest end by the spin box: 5000 would
    // show as 1000.
    SpinCopies->setRange(0, 1000);
    CheckBoxPreview = new QCheckBox(QStringLiteral("Предварительный просмотр"), print);
    p->addWidget(new QLabel(QStringLiteral("Число копий"), print), 2, 0);
    p->addWidget(SpinCopies, 2, 1);
    p->addWidget(CheckBoxPreview, 3, 0, 1, 2);
    layout->addWidget(print);

    auto *order = new QGroupBox(QStringLiteral("Порядок сортировки товаров при вводе"), this);
    auto *o = new QVBoxLayout(order);
    // The button's index is the value of order. The fourth caption is the name of the user's own
    // sort once there is one, and UserSortChosen changes it when another is picked.
    const QString orders[] = {QStringLiteral("Не нужен"), QStringLiteral("По артикулам"), QStringLiteral("По наименованиям"),
                              m_settings.sortName.isEmpty() ? QStringLiteral("Пользовательская") : m_settings.sortName};
    for (int i = 0; i < 4; ++i) {
        RadioOrder[std::size_t(i)] = new QRadioButton(orders[i], order);
        o->addWidget(RadioOrder[std::size_t(i)]);
    }
    // clicked is used rather than toggled: it also comes when the button is already checked, so
    // the user can reopen the chooser, and it does not come from setChecked, so showing a stored
    // order 3 opens nothing.
    connect(RadioOrder[3], &QRadioButton::clicked, this, &TFormUstn_ID::UserSortChosen);
    layout->addWidget(order);

    CheckBoxMinPart = new QCheckBox(QStringLiteral("Подставлять минимальную партию в количество при вводе"), this);
    CheckBoxDefKolc1 = new QCheckBox(QStringLiteral("Подставлять 1(единицу) в количество при вводе"), this);
    CheckBoxAutoCurs = new QCheckBox(QStringLiteral("Поддерживать соотношение рублевых и валютных цен"), this);
    for (QCheckBox *b : {CheckBoxMinPart, CheckBoxDefKolc1, CheckBoxAutoCurs})
        layout->addWidget(b);
    auto *split = new QGroupBox(QStringLiteral(" Разбивать документы при сохранении и печати "), this);
    auto *s = new QHBoxLayout(split);
    const char *breaks[] = {"не надо", "многоскладские", "с разными НДС"};
    for (int i = 0; i < 3; ++i) {
        RadioBreak[std::size_t(i)] = new QRadioButton(QString::fromUtf8(breaks[i]), split);
        s->addWidget(RadioBreak[std::size_t(i)]);
    }
    CheckBoxMultiSchool = new QCheckBox(QStringLiteral("с возможностью коррекции реквизитов"), split);
    s->addWidget(CheckBoxMultiSchool);
    // Correcting the requisites makes sense only when documents are split, so the box follows the
    // first button. Disabling it keeps its check mark, and settings() still reads that mark.
    for (QRadioButton *r : RadioBreak)
        connect(r, &QRadioButton::toggled, this, [this] { CheckBoxMultiSchool->setEnabled(!RadioBreak[0]->isChecked()); });
    layout->addWidget(split);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *name, const char *caption, const char *hint) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        if (hint)
            b->setToolTip(QString::fromUtf8(hint));
        buttons->addWidget(b);
        return b;
    };
    BitBtnColumns = button("BitBtnColumns", "&Колонки", "Выбор отображаемых колонок документа");
    BitBtnSave = button("BitBtnSave", "&Сохранить", nullptr);
    BitBtnLoad = button("BitBtnLoad", "&Загрузить", nullptr);
    BitBtnFont = button("BitBtnFont", "&Шрифт", nullptr);
    BitBtnQueries = button("BitBtnQueries", "Запросы", "Настройка запросов при сохранении");
    BitBtnDesigner = button("BitBtnDesigner", "Редактор форм", nullptr);
    layout->addLayout(buttons);
    layout->addWidget(settingsButtons(this));

    // the designer previews its forms with the page's document as it prints:
    // its header's values and its lines
    connect(BitBtnDesigner, &QPushButton::clicked, this, [this] {
        std::shared_ptr<PrintableDocument> printable;
        try {
            // The document is filled anew at each click, from the page as it stands then. If that
            // fails, the designer is not opened and this window stays.
            printable = FillPrintDocFromForm(m_entry, m_page, m_db);
        } catch (const mrl::Error &e) {
            ErrorEntry(e.message());
            return;
        }
        // the context keeps the document alive while forms are designed
        SetDesignerPrintContext(&printable->document, printable->lines.get(), CreateScladDocument, printable);
        // When the designer becomes active, this window closes through accept(), so the settings
        // changed so far are applied and not lost. Otherwise it stays open.
        if (SetDesignerActive(true))
            accept();
    });
    connect(BitBtnColumns, &QPushButton::clicked, this, [this] {
        mrl::data::DataSet &lines = m_entry.doc.lines(m_page);
        if (ChooseDataSetColumns(lines, this) == 1)
            TLineEntry::RenumberLines(lines);
    });
    connect(BitBtnSave, &QPushButton::clicked, this, [this] {
        // The menu lives on the stack: exec() blocks until a choice is made, so the handlers run
        // while it still exists. The same holds for the load menu.
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Сохранить &текущую форму таблицы")), &QAction::triggered, this,
                [this] { saveLayout(0); });
        addTemplateItems(menu, QStringLiteral("Сохранить текущую форму как &шаблон"), this,
                         [this](int n) { saveLayout(n); });
        if (m_page == PageOutgoing) {
            QMenu *cash = menu.addMenu(QStringLiteral("Сохранить установки для импорта из касс"));
            connect(cash->addAction(QStringLiteral("Для всех касс по умолчанию")), &QAction::triggered, this,
                    [this] { SaveCashTemplate(false); });
            connect(cash->addAction(QStringLiteral("Для касс с заданным кодом")), &QAction::triggered, this,
                    [this] { SaveCashTemplate(true); });
        }
        menu.addAction(QStringLiteral("&Отмена"));
        // The menu opens a little above and to the left of the cursor: a cursor at (300, 200) puts
        // its corner at (280, 190). Its "Отмена" item has no handler and merely closes the menu.
        menu.exec(QCursor::pos() - QPoint(20, 10));
    });
    connect(BitBtnLoad, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Перейти к &стандартной форме таблицы")), &QAction::triggered, this,
                [this] { loadLayout(0); });
        addTemplateItems(menu, QStringLiteral("Выбрать &шаблон сохраненной формы"), this,
                         [this](int n) { loadLayout(n); });
        menu.addAction(QStringLiteral("&Отмена"));
        menu.exec(QCursor::pos() - QPoint(20, 10));
    });
    connect(BitBtnFont, &QPushButton::clicked, this, [this] {
        // The whole spec is read first and only its font replaced, so the stored colour survives.
        // The chooser starts from the grid's real font when there is a grid, and from the stored
        // one otherwise.
        TFontSpec spec = m_entry.settings.gridFont(m_page);
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, m_grid ? m_grid->font() : spec.font, this);
        if (!ok)
            return;
        spec.font = font;
        m_entry.settings.setGridFont(m_page, spec);
        if (m_grid)
            m_grid->setFont(font);
    });
    connect(BitBtnQueries, &QPushButton::clicked, this, [this] {
        TFormUstSave dialog(m_entry, m_page, this);
        dialog.exec();
    });
    // The save settings are closed to a user who may only print and to one denied the SaveUstn
    // function.
    BitBtnQueries->setEnabled(!onlyPrint && !EntryFunctionDenied(QStringLiteral("SaveUstn")));

    const TFormSettings &v = m_settings;
    CheckBoxArt->setChecked(v.showArt);
    CheckBoxKolc->setChecked(v.showKolc);
    (v.outsideForm ? RadioOutside : RadioBuiltIn)->setChecked(true);
    // builtInForm counts from 1 and the combo box from 0: form 3 is index 2, and settings() adds
    // the 1 back. A stored 0 gives -1, is raised to index 0, and is saved as form 1 on OK.
    ComboBoxForm->setCurrentIndex(std::clamp(v.builtInForm - 1, 0, int(ComboBoxForm->count()) - 1));
    SpinCopies->setValue(v.copies);
    CheckBoxPreview->setChecked(v.preview);
    RadioOrder[std::size_t(std::clamp(v.order, 0, 3))]->setChecked(true);
    CheckBoxMinPart->setChecked(v.minPart);
    CheckBoxDefKolc1->setChecked(v.defKolc1);
    CheckBoxAutoCurs->setChecked(v.autoCurs);
    RadioBreak[std::size_t(std::clamp(v.multiBreak, 0, 2))]->setChecked(true);
    CheckBoxMultiSchool->setChecked(v.multiSchool);
    CheckBoxMultiSchool->setEnabled(v.multiBreak != 0);
}

// The path of a report has no control of its own, so it is kept in m_settings. It is found by the
// description shown; with equal descriptions the first entry wins. When none matches, the user is
// warned and the path is left alone.
void TFormUstn_ID::ReportChosen()
{
    for (const TOutsideForm &f : m_reports)
        if (f.description == ComboBoxReport->currentText()) {
            m_settings.reportPath = f.path;
            return;
        }
    WarnEntry(QString::fromUtf8(kReportNotFoundText));
}

void TFormUstn_ID::UserSortChosen()
{
    // The chooser works on copies, so a cancelled choice or a rejected order leaves the previous
    // sort in place.
    QString orderBy = m_settings.sortSql, name = m_settings.sortName;
    if (chooseSort(orderBy, name)) {
        QString bad;
        // An order naming a field the page's lines do not have is refused, and the message names
        // that field. An empty order skips this check and is taken over, which the test below then
        // catches.
        if (!orderBy.trimmed().isEmpty() && !CheckedSortOrder(orderBy, m_entry.doc.lines(m_page), &bad)) {
            WarnEntry(QString::fromUtf8(kSortFieldText).arg(bad));
        } else {
            m_settings.sortSql = orderBy;
            m_settings.sortName = name;
            RadioOrder[3]->setText(name);
        }
    }
    // Reached after Cancel too: without any sort the fourth button would stand for nothing, so the
    // mark goes back to the order stored in the model. A stored 1 marks "По артикулам"; a stored 3
    // or a negative value falls back to "Не нужен".
    if (m_settings.sortSql.trimmed().isEmpty()) {
        WarnEntry(QString::fromUtf8(kSortNotSetText));
        const int stored = m_entry.settings.pageInt(QStringLiteral("Order"), m_page);
        RadioOrder[std::size_t(stored >= 0 && stored < 3 ? stored : 0)]->setChecked(true);
    }
}

TFormSettings TFormUstn_ID::settings() const
{
    // Starting from m_settings carries along what no control holds: the report path and the text
    // of the user's sort. The radio loops below likewise keep the old value if no button is
    // checked.
    TFormSettings s = m_settings;
    s.showArt = CheckBoxArt->isChecked();
    s.showKolc = CheckBoxKolc->isChecked();
    s.outsideForm = RadioOutside->isChecked();
    s.builtInForm = ComboBoxForm->currentIndex() + 1;
    s.reportName = ComboBoxReport->currentText();
    s.copies = SpinCopies->value();
    s.preview = CheckBoxPreview->isChecked();
    for (int i = 0; i < 4; ++i)
        if (RadioOrder[std::size_t(i)]->isChecked())
            s.order = i;
    s.minPart = CheckBoxMinPart->isChecked();
    s.defKolc1 = CheckBoxDefKolc1->isChecked();
    s.autoCurs = CheckBoxAutoCurs->isChecked();
    for (int i = 0; i < 3; ++i)
        if (RadioBreak[std::size_t(i)]->isChecked())
            s.multiBreak = i;
    s.multiSchool = CheckBoxMultiSchool->isChecked();
    return s;
}

// Applies the merged settings before closing. Both the OK button and a successful start of the
// designer come through here.
void TFormUstn_ID::accept()
{
    ApplyFormSettings(m_entry, m_page, settings(), m_onlyPrint);
    QDialog::accept();
}

void TFormUstn_ID::SaveCashTemplate(bool forRegister)
{
    // For the default template nothing is asked and the answer keeps its initial values; only a
    // template for given registers needs the user's input.
    TKatranCashSettings answer;
    // Cancel still answers the texts typed: nothing is stored then.
    if (forRegister && !AskKatranCashSettings(answer.code, answer.variable, answer.markPaid, this))
        return;
    SaveCashImportTemplate(m_entry, answer, forRegister);
}

void TFormUstn_ID::saveLayout(int number)
{
    // With a grid, the layout is taken from the grid itself; without one, from the page's data
    // set.
    if (m_grid)
        SaveGridLayout(*m_grid, layoutName(m_page, number));
    else
        SaveGridLayout(&m_entry.doc.lines(m_page), layoutName(m_page, number));
}

// Number 0 never reads a stored layout: it rebuilds the standard form and returns early. Numbers 1
// to 5 restore the template saveLayout wrote under the same name.
void TFormUstn_ID::loadLayout(int number)
{
    mrl::data::DataSet &lines = m_entry.doc.lines(m_page);
    if (number == 0) {
        // The standard form: the default columns, navy "MS Sans Serif".
        const QStringList shown = DefaultLineColumns();
        // Every field is set, not just the default ones, so columns the user had added disappear
        // as well. Names are compared without regard to case.
        for (int i = 0; i < lines.fieldCount(); ++i) {
            mrl::data::Field &f = lines.field(i);
            f.setVisible(shown.contains(f.name(), Qt::CaseInsensitive));
        }
        // Only the family, bold, italic and colour are reset; the size remains that of the page's
        // present font.
        TFontSpec spec = m_entry.settings.gridFont(m_page);
        spec.font.setFamily(QStringLiteral("MS Sans Serif"));
        spec.font.setBold(false);
        spec.font.setItalic(false);
        spec.color = Qt::darkBlue;
        m_entry.settings.setGridFont(m_page, spec);
        if (m_grid)
            m_grid->setFont(spec.font);
        return;
    }
    RestoreGridLayout(&lines, layoutName(m_page, number));
    // Has to follow the restore, so that a saved template does not have the last word on these two
    // price columns. A page without such a field is skipped.
    for (const char *name : {"UCH_CENA", "UCH_VALT"})
        if (mrl::data::Field *f = lines.findField(QLatin1String(name)))
            HideUchPriceField(*f);
    TLineEntry::RenumberLines(lines);
}

void TForm201::FormSettingsClick()
{
    // A negative page means that none is current, and there is nothing to set. Otherwise the
    // dialog keeps this page number, and every change it makes goes to that page.
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    const bool onlyPrint = EntryFunctionDenied(QStringLiteral("FrmVvodOnlyPrn"));
    TFormUstn_ID dialog(m_entry, page, m_pages[std::size_t(page)].grid, onlyPrint, database(), this);
    // The result is not needed, because accept() has already applied the settings by the time
    // exec() returns.
    dialog.exec();
}

} // namespace tvrx
