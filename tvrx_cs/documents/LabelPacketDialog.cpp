/*
 * Prints a packet for one document: up to three forms, labels for its packages and labels for its
 * goods, each with its own file and printer. ShowLabelPacketDialog collects the document's id,
 * texts and field names once, loads the settings kept for the page and runs the window modally.
 * PrintClick then prints in a fixed order: forms, package labels, goods labels; a label step that
 * fails ends the click and leaves the window open. The settings are stored by the save button, or
 * when the window closes as accepted.
 */
#include "tvrx_cs/documents/LabelPacketDialog.h"

#include "tvrx_cs/dialogs/MarReposit.h"
#include "tvrx_cs/dialogs/PackWeights.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/ScladDocument.h"

#include "client/ProgramSettings.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/raw/RawPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Indexed by page number and used as the last part of the settings key, so the order has to follow
// the pages, and a changed word would lead to a different key.
const char *const kKindNames[] = {"Расх", "Счет", "Прих", "Сборка"};

// The packet's failure: shown with its message, the handler ends.
struct TPacketFailure {
    QString text;
};

// Returns an empty string when the user cancels; the callers test for that and keep the file
// already entered.
QString chooseFile(QWidget *parent, bool label)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Файлы печати"), QString(),
                                        label ? QStringLiteral("Этикетки (*.zpl);;Все (*.*)")
                                              : QStringLiteral("Отчёты (*.rpt);;Все (*.*)"));
}

} // namespace

// Builds and connects the controls but loads no settings: LoadSettings is a separate call, made
// before the window is shown.
TFrmPackTermo::TFrmPackTermo(TDocEntryModel &entry, mrl::db::Database db, int docId, const TPacketLineFields &fields,
                             const TPacketTexts &texts, int kind, QWidget *parent)
    : QDialog(parent), m_entry(entry), m_db(std::move(db)), m_docId(docId), m_fields(fields), m_texts(texts),
      m_kind(kind)
{
    setObjectName(QStringLiteral("FrmPackTermo"));
    setWindowTitle(QStringLiteral("%1 (унк.-%2)").arg(QStringLiteral("Пакетная печать этикеток")).arg(docId));
    auto *root = new QVBoxLayout(this);
    const QStringList formPrinters = mrl::print::installedPrinters();
    const QStringList labelPrinters = mrl::print::RawPrinterNames();

    auto *forms = new QGroupBox(this);
    auto *grid = new QGridLayout(forms);
    const char *const heads[] = {"Документ", "файл", "Принтер", "Кол-во", "Печать"};
    // Grid column 2 belongs to the "..." buttons and has no heading, so headings from the third on
    // move one to the right: "Принтер", c = 2, goes to column 3, and "Печать", c = 4, to column 5.
    for (int c = 0; c < 5; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c])), 0, c == 1 ? 1 : (c > 1 ? c + 1 : 0));
    const char *const rows[] = {"Накладная ", "Счёт-фактура", "Товарно транспортная накладная"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[r])), r + 1, 0);
        Edt_File[r] = new QLineEdit(forms);
        Edt_File[r]->setObjectName(QStringLiteral("Edt_File%1").arg(r));
        auto *choose = new QPushButton(QStringLiteral("..."), forms);
        CB_Printer[r] = new QComboBox(forms);
        CB_Printer[r]->setObjectName(QStringLiteral("CB_Printer%1").arg(r));
        CB_Printer[r]->addItems(formPrinters);
        SpnEd_Kol[r] = new QSpinBox(forms);
        SpnEd_Kol[r]->setObjectName(QStringLiteral("SpnEd_Kol%1").arg(r));
        // 0 is allowed and means that the row is not printed, even when it is checked.
        SpnEd_Kol[r]->setRange(0, 100);
        Chk_PrintOn[r] = new QCheckBox(forms);
        Chk_PrintOn[r]->setObjectName(QStringLiteral("Chk_PrintOn%1").arg(r));
        grid->addWidget(Edt_File[r], r + 1, 1);
        grid->addWidget(choose, r + 1, 2);
        grid->addWidget(CB_Printer[r], r + 1, 3);
        grid->addWidget(SpnEd_Kol[r], r + 1, 4);
        grid->addWidget(Chk_PrintOn[r], r + 1, 5);
        // The handler captures the pointer to this row's box by value; the loop variable no longer
        // exists when the button is clicked.
        QLineEdit *box = Edt_File[r];
        connect(choose, &QPushButton::clicked, this, [this, box] {
            const QString file = chooseFile(this, false);
            if (!file.isEmpty())
                box->setText(file);
        });
    }
    Chck_PreView = new QCheckBox(QStringLiteral("Предварительный просмотр"), forms);
    Chck_PreView->setObjectName(QStringLiteral("Chck_PreView"));
    grid->addWidget(Chck_PreView, 4, 0, 1, 3);
    root->addWidget(forms);

    auto *labels = new QGroupBox(QStringLiteral("Этикетки"), this);
    auto *labelsLayout = new QHBoxLayout(labels);
    // The edit and the button are made without a parent; adding them to the group's grid gives
    // them one. The edit is returned so that each caller can keep it in its own member.
    const auto fileBox = [this](QGridLayout *g, int row, const QString &caption, const char *name) {
        g->addWidget(new QLabel(caption), row, 0);
        auto *edit = new QLineEdit;
        edit->setObjectName(QLatin1String(name));
        auto *choose = new QPushButton(QStringLiteral("..."));
        g->addWidget(edit, row, 1);
        g->addWidget(choose, row, 2);
        connect(choose, &QPushButton::clicked, this, [this, edit] {
            const QString file = chooseFile(this, true);
            if (!file.isEmpty())
                edit->setText(file);
        });
        return edit;
    };
    const auto printerBox = [&labelPrinters](QGridLayout *g, int row, const char *name) {
        g->addWidget(new QLabel(QStringLiteral("Принтер")), row, 0);
        auto *box = new QComboBox;
        box->setObjectName(QLatin1String(name));
        box->addItems(labelPrinters);
        g->addWidget(box, row, 1, 1, 2);
        return box;
    };
    auto *places = new QGroupBox(QStringLiteral("На места (упаковки)"), labels);
    auto *placesGrid = new QGridLayout(places);
    Edt_label_nakl = fileBox(placesGrid, 0, QStringLiteral("Файл этикетки"), "Edt_label_nakl");
    CB_Printer_nakl = printerBox(placesGrid, 1, "CB_Printer_nakl");
    Chk_PrintOnNakl = new QCheckBox(QStringLiteral("Печать"));
    Chk_PrintOnNakl->setObjectName(QStringLiteral("Chk_PrintOnNakl"));
    placesGrid->addWidget(Chk_PrintOnNakl, 2, 0);
    labelsLayout->addWidget(places);
    auto *goods = new QGroupBox(QStringLiteral("На товар"), labels);
    auto *goodsGrid = new QGridLayout(goods);
    Edt_label_move = fileBox(goodsGrid, 0, QStringLiteral("Файл этикетки"), "Edt_label_move");
    Edt_separ_move = fileBox(goodsGrid, 1, QStringLiteral("Файл разделителя"), "Edt_separ_move");
    CB_Printer_move = printerBox(goodsGrid, 2, "CB_Printer_move");
    Chk_PrintOnMove = new QCheckBox(QStringLiteral("Печать"));
    Chk_PrintOnMove->setObjectName(QStringLiteral("Chk_PrintOnMove"));
    goodsGrid->addWidget(Chk_PrintOnMove, 3, 0);
    RG_All = new TRadioGroup(QStringLiteral("Условие печати"), {QStringLiteral("Все"), QStringLiteral("Выборочно")});
    RG_All->setObjectName(QStringLiteral("RG_All"));
    RG_Kolc = new TRadioGroup(QStringLiteral("Количество экземпляров"),
                              {QStringLiteral("Количество"), QStringLiteral("Фасовки")});
    RG_Kolc->setObjectName(QStringLiteral("RG_Kolc"));
    // Counting by packs is the preset; PrintClick compares the index with 1, so the order of the
    // two items matters.
    RG_Kolc->setItemIndex(1);
    goodsGrid->addWidget(RG_All, 4, 0, 1, 3);
    goodsGrid->addWidget(RG_Kolc, 5, 0, 1, 3);
    labelsLayout->addWidget(goods);
    root->addWidget(labels);

    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("Печать"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    // Stays off until UpdatePrintButton finds something complete to print.
    BtnPrint->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    BtnSave = new QPushButton(QStringLiteral("Сохранить"), this);
    BtnSave->setToolTip(QStringLiteral("Сохранить настройки"));
    buttons->addWidget(BtnPrint);
    buttons->addWidget(cancel);
    buttons->addWidget(BtnSave);
    root->addLayout(buttons);

    // These loops have to come after all the layouts are filled: the search goes through the
    // window's children at every depth, and a box not yet placed in a group would be missed. A
    // control added above is connected without further code.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, [this] { UpdatePrintButton(); });
    for (QComboBox *c : findChildren<QComboBox *>())
        connect(c, &QComboBox::currentTextChanged, this, [this] { UpdatePrintButton(); });
    for (QSpinBox *s : findChildren<QSpinBox *>())
        connect(s, &QSpinBox::valueChanged, this, [this] { UpdatePrintButton(); });
    for (QCheckBox *c : findChildren<QCheckBox *>())
        connect(c, &QCheckBox::toggled, this, [this] { UpdatePrintButton(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Stores the settings without printing or closing, under the same key that
    // ShowLabelPacketDialog loads from, as m_kind is the page it passed.
    connect(BtnSave, &QPushButton::clicked, this, [this] {
        SaveSettings(PacketSettingsKey(m_kind));
    });
}

void TFrmPackTermo::LoadSettings(const QString &key)
{
    TMarReposit(key).ProcessControls(false, this);
    // Called explicitly because a control set to the value it already has sends no signal, so the
    // button might otherwise keep a stale state.
    UpdatePrintButton();
}

void TFrmPackTermo::SaveSettings(const QString &key)
{
    TMarReposit(key).ProcessControls(true, this);
}

// One complete group is enough. A form needs its check mark, a file, a printer and a quantity
// above 0; labels need a check mark, a file and a printer, and the separator file is optional. A
// checked but incomplete group does not block the others: with the first form at quantity 0 and
// the package labels complete, the button is on, so PrintClick tests the label groups again.
void TFrmPackTermo::UpdatePrintButton()
{
    bool ready = false;
    for (int r = 0; r < 3; ++r)
        ready = ready || (Chk_PrintOn[r]->isChecked() && !Edt_File[r]->text().trimmed().isEmpty() &&
                          !CB_Printer[r]->currentText().trimmed().isEmpty() && SpnEd_Kol[r]->value() > 0);
    ready = ready || (Chk_PrintOnMove->isChecked() && !Edt_label_move->text().trimmed().isEmpty() &&
                      !CB_Printer_move->currentText().trimmed().isEmpty());
    ready = ready || (Chk_PrintOnNakl->isChecked() && !Edt_label_nakl->text().trimmed().isEmpty() &&
                      !CB_Printer_nakl->currentText().trimmed().isEmpty());
    BtnPrint->setEnabled(ready);
}

// Makes the named printer current for the report printer and answers whether the row may be
// printed. On false the caller skips that row only.
bool TFrmPackTermo::selectPrinter(const QString &name)
{
    // The list is read afresh, since the name may come from stored settings and that printer may
    // be gone by now.
    const QStringList installed = mrl::print::installedPrinters();
    // No printer to choose: the print itself offers a file.
    if (installed.isEmpty())
        return true;
    // With printers installed, a row that names none is passed over without a message.
    if (name.trimmed().isEmpty())
        return false;
    if (installed.contains(name)) {
        mrl::print::reportPrinter().selectPrinter(name);
        return true;
    }
    const QString question = QStringLiteral("Выбранный ранее принтер \"%1\"не найден!\n\nОтпечатать на принтере по умолчанию \"%2\"?")
                                 .arg(name, installed.first());
    // Any answer but Yes refuses, so nothing is sent to a printer the user did not agree to.
    if (AskEntry({question, TPromptKind::Warning, {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    mrl::print::reportPrinter().selectPrinter(installed.first());
    return true;
}

// Fills both documents before printing anything, so a failure in the second leaves no half-printed
// set. Such a failure is shown here and the method returns normally, so PrintClick goes on to the
// labels; errors from the printing itself are passed up to it.
void TFrmPackTermo::printForms()
{
    const int page = m_entry.currentPage();
    mrl::db::Database db = m_db;
    std::unique_ptr<PrintableDocument> invoice, factura;
    // An exception leaves the pointer null, so a thrown error and an empty result end in the same
    // message below.
    try {
        invoice = FillPrintDocFromForm(m_entry, page, db);
    } catch (const mrl::Error &) {
    }
    if (!invoice) {
        ErrorEntry(QStringLiteral("Ошибка заполнения накладной !"));
        return;
    }
    try {
        factura = FillPrintDocFromForm(m_entry, page, db);
    } catch (const mrl::Error &) {
    }
    if (!factura) {
        ErrorEntry(QStringLiteral("Ошибка заполнения счёта фактуры !"));
        return;
    }
    // The goods-document factory and no copies question for these prints;
    // both come back on every way out.
    const mrl::print::DocumentFactoryScope factory(&CreateScladDocument);
    TPrinterSettings &printer = ProgramSettings().printer;
    // Has to be read before the value is set to 0. With Copier at 2, the prints below see 0 and
    // the destructor writes 2 back, also when a print throws.
    const int copies = printer.Copier;
    struct Restore {
        TPrinterSettings &printer;
        int copies;
        ~Restore() { printer.Copier = copies; }
    } restore{printer, copies};
    printer.Copier = 0;
    const int kind = page == 1 ? 2 : 0;
    for (int r = 0; r < 3; ++r) {
        // selectPrinter stands last because it may ask the user and switches the current printer;
        // a row that is unchecked or has quantity 0 never gets that far.
        if (!Chk_PrintOn[r]->isChecked() || SpnEd_Kol[r]->value() <= 0 || !selectPrinter(CB_Printer[r]->currentText()))
            continue;
        // The second row, the factura, prints from a document of its own; the invoice and the
        // transport waybill share the other one.
        PrintableDocument &doc = r == 1 ? *factura : *invoice;
        const CurrentPrintScope scope(&doc.document, doc.lines.get());
        // The quantity is met by repeated prints, so 3 means three calls, each with its own
        // preview when that is checked.
        for (int n = 0; n < SpnEd_Kol[r]->value(); ++n)
            if (!Edt_File[r]->text().trimmed().isEmpty())
                PrintNacladnay(doc.document, kind, -1, Edt_File[r]->text().trimmed(), Chck_PreView->isChecked());
    }
}

// Runs the checked groups one after another. What has been printed is not undone when a later
// group fails, so a second click prints the earlier groups again unless they are unchecked.
void TFrmPackTermo::PrintClick()
{
    const bool anyForm = Chk_PrintOn[0]->isChecked() || Chk_PrintOn[1]->isChecked() || Chk_PrintOn[2]->isChecked();
    if (anyForm) {
        // An aborted print gives no message and the labels still follow, while any other error is
        // reported and ends the click.
        try {
            printForms();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            ErrorEntry(QStringLiteral("Ошибка печати документов %1").arg(e.message()));
            return;
        }
    }
    // With forms only, the window stays open and is not accepted, so the settings are then stored
    // only by the save button.
    if (!Chk_PrintOnMove->isChecked() && !Chk_PrintOnNakl->isChecked())
        return;
    // The trimmed names are written back to the boxes, so the tests below, the printing and the
    // stored settings all use the same text.
    for (QLineEdit *e : {Edt_label_nakl, Edt_label_move, Edt_separ_move})
        e->setText(e->text().trimmed());
    const QString naklPrinter = CB_Printer_nakl->currentText().trimmed();
    const QString movePrinter = CB_Printer_move->currentText().trimmed();
    // Labels need a saved document with an id, the forms do not: by the time this message appears,
    // any checked forms have already been printed.
    if (!m_entry.doc.state(m_entry.currentPage()).Saved || m_docId == 0) {
        ErrorEntry(QStringLiteral("Документ не сохранён! Печать этикеток отменяется!"));
        return;
    }
    mrl::data::DataSet &lines = m_entry.doc.lines(m_entry.currentPage());
    mrl::db::Database db = m_db;
    if (Chk_PrintOnNakl->isChecked()) {
        if (Edt_label_nakl->text().isEmpty() || naklPrinter.isEmpty()) {
            ErrorEntry(QStringLiteral("Не все параметры, необходимые для печати этикеток на места, заполнены!"));
            return;
        }
        try {
            QStringList weights;
            // Asks for the packages and their weights. A refusal is thrown as TPacketFailure to
            // reach the handler below, which leaves the method before any label is printed.
            if (!InputPackWeights(weights, this)) {
                ErrorEntry(QStringLiteral("Не задано количество упаковок!"));
                throw TPacketFailure{QStringLiteral("Отказ от задания количества упаковоки")};
            }
            PrintPackageLabels(db, naklPrinter, Edt_label_nakl->text(), m_texts, lines, m_fields, weights);
        } catch (const TPacketFailure &f) {
            ErrorEntry(QStringLiteral("Ошибка печати этикеток на места %1").arg(f.text));
            return;
        } catch (const mrl::Error &e) {
            ErrorEntry(QStringLiteral("Ошибка печати этикеток на места %1").arg(e.message()));
            return;
        }
    }
    // Only package labels were wanted and they are done, so the window closes as accepted.
    if (!Chk_PrintOnMove->isChecked()) {
        accept();
        return;
    }
    // Tested only now, after the package labels may have been printed. The separator file may stay
    // empty and is passed on as it is.
    if (Edt_label_move->text().isEmpty() || movePrinter.isEmpty()) {
        ErrorEntry(QStringLiteral("Не все параметры, необходимые для печати этикеткок, заполнены  !"));
        return;
    }
    try {
        // The two flags are the second items of their groups: "Выборочно" for the condition and
        // "Фасовки" for the number of labels.
        PrintGoodsLineLabels(db, movePrinter, Edt_label_move->text(), Edt_separ_move->text(), m_texts, lines, m_fields,
                             RG_All->itemIndex() == 1, RG_Kolc->itemIndex() == 1);
    } catch (const mrl::Error &e) {
        ErrorEntry(QStringLiteral("Ошибка печати этикеток  %1").arg(e.message()));
        return;
    }
    accept();
}

// Gives each kind of document its own settings: page 1 leads to "TFrmPackTermo\Счет". A page
// outside 0 to 3 uses the nearest end, so -1 shares the key of page 0.
QString PacketSettingsKey(int page)
{
    return QStringLiteral("TFrmPackTermo\\") + QString::fromUtf8(kKindNames[std::clamp(page, 0, 3)]);
}

// Maps the roles the label printing works with to the column names of the entry's lines, so a
// column renamed there has to be changed here too.
TPacketLineFields EntryPacketFields()
{
    TPacketLineFields fields;
    fields.article = QStringLiteral("NAME_PREDM");
    fields.warehouse = QStringLiteral("ID_SCLAD");
    fields.name = QStringLiteral("nametovar");
    fields.price = QStringLiteral("CENA_ROZN");
    fields.currencyPrice = QStringLiteral("CENA_VALUT");
    fields.currencyCode = QStringLiteral("codvalut");
    fields.weight = QStringLiteral("VES_EDINIC");
    fields.lot = QStringLiteral("PARTIA");
    fields.expiry = QStringLiteral("SROK_GODN");
    fields.note = QStringLiteral("PPRIM");
    fields.quantity = QStringLiteral("KOLC_PREDM");
    fields.packs = QStringLiteral("KOLC_PREDM_FAS");
    fields.special = {QStringLiteral("BALLS1"), QStringLiteral("BALLS2"), QStringLiteral("BALLS3"),
                      QStringLiteral("BALLS4")};
    return fields;
}

// Takes the number, date and recipient from the page's header first, then adds what only the
// filled print document has: the payer, the address and the phone. The document's number replaces
// the one put together from number and suffix.
TPacketTexts EntryPacketTexts(TDocEntryModel &entry, mrl::db::Database db)
{
    const int page = entry.currentPage();
    const TPageHeader &header = entry.header(page);
    TPacketTexts texts;
    texts.number = header.number + header.suffix;
    texts.date = header.date;
    texts.recipient = header.recipient;
    // Texts that cannot be filled are no reason to keep the window from opening, so the error is
    // not shown. The values from the print document are assigned only after it has been filled
    // completely.
    try {
        if (const std::unique_ptr<PrintableDocument> printable = FillPrintDocFromForm(entry, page, db)) {
            texts.counterparty = printable->document.PayerName;
            texts.number = printable->document.DocNumber;
            texts.address = printable->document.ConsigneeAddress;
            texts.phone1 = printable->document.ConsigneePhone;
        }
    } catch (const mrl::Error &) {
        // The header's own texts do.
    }
    return texts;
}

// The id and the texts are taken once, before the window opens; the window is modal, so they
// belong to the page that was current at that moment.
void ShowLabelPacketDialog(TDocEntryModel &entry, mrl::db::Database db, QWidget *parent)
{
    const int page = entry.currentPage();
    TFrmPackTermo dialog(entry, db, GetSavedDocId(entry, page), EntryPacketFields(), EntryPacketTexts(entry, db), page,
                         parent);
    const QString key = PacketSettingsKey(page);
    dialog.LoadSettings(key);
    // PrintClick accepts only after labels were printed without an error, so a cancelled window
    // leaves the stored settings as they were.
    if (ExecModal(dialog) == QDialog::Accepted)
        dialog.SaveSettings(key);
}

} // namespace tvrx
