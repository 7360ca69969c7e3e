/*
 * Runs two modal windows for settling with a supplier. EditSupplierSaleKinds opens the first over
 * the caller's list of sale kinds and writes the edited list back only after the user confirms.
 * From there a check can be opened as often as needed: it queries with the kinds as typed at that
 * moment, copies the result into an in-memory data set and shows it read-only. The first window
 * holds the supplier, date and warehouses only to hand them on to the check.
 */
#include "tvrx_cs/payments/SupplierPaymentWindows.h"

#include "tvrx_cs/payments/model/SupplierPayment.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "clientui/GridPrint.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

TFormAutoPostv::TFormAutoPostv(mrl::db::Database db, const QString &fullName, const QString &shortName,
                               const QStringList &kinds, const QDate &date, const QList<int> &warehouses, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_fullName(fullName), m_shortName(shortName), m_date(date),
      m_warehouses(warehouses)
{
    setObjectName(QStringLiteral("FormAutoPostv"));
    setWindowTitle(QStringLiteral("Расчет с поставщиком"));
    auto *root = new QVBoxLayout(this);
    Cb_Post = new QLabel(QStringLiteral("Поставщик ") + fullName, this);
    Cb_Post->setObjectName(QStringLiteral("Cb_Post"));
    root->addWidget(Cb_Post);
    root->addWidget(new QLabel(QStringLiteral("Типы  операции для продаж (перечислить по одному на строку) :"), this));
    VidDoc = new QPlainTextEdit(this);
    VidDoc->setObjectName(QStringLiteral("VidDoc"));
    VidDoc->setLineWrapMode(QPlainTextEdit::NoWrap);
    VidDoc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    VidDoc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(VidDoc);
    Ln = new QLabel(this);
    Ln->setObjectName(QStringLiteral("Ln"));
    root->addWidget(Ln);
    auto *add = new QHBoxLayout;
    add->addWidget(new QLabel(QStringLiteral("Типы операций "), this));
    Cb_VID_OPER = new QComboBox(this);
    Cb_VID_OPER->setObjectName(QStringLiteral("Cb_VID_OPER"));
    Cb_VID_OPER->setEditable(true);
    Cb_VID_OPER->setInsertPolicy(QComboBox::NoInsert);
    // The override cursor is an application-wide stack, so this push has to be matched by one pop.
    // The restore stands after the try block and therefore runs whether the kinds were read or the
    // read ended in mrl::Error.
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStringList operations = SQLColumnValues(QStringLiteral("SELECT SIGNIFIC FROM VID_OPER ORDER BY SIGNIFIC"), {}, m_db);
        operations.removeDuplicates();
        Cb_VID_OPER->addItems(operations);
    } catch (const mrl::Error &) {
        // Without the book the kinds are typed.
    }
    QApplication::restoreOverrideCursor();
    add->addWidget(Cb_VID_OPER, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("+"));
    SpeedButton1->setToolTip(QStringLiteral("Добавить типы операций "));
    add->addWidget(SpeedButton1);
    root->addLayout(add);
    auto *buttons = new QDialogButtonBox(this);
    BtnCalc = buttons->addButton(QStringLiteral("Рассчитать"), QDialogButtonBox::AcceptRole);
    BtnCalc->setObjectName(QStringLiteral("BitBtn1"));
    BtnCalc->setDefault(true);
    buttons->addButton(QStringLiteral("Выход"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BitBtn2"));
    BtnCheck = buttons->addButton(QStringLiteral("Проверка"), QDialogButtonBox::ActionRole);
    BtnCheck->setObjectName(QStringLiteral("BtnCheck"));
    // accept is virtual, so the button ends up in TFormAutoPostv::accept and its question, not
    // straight in QDialog::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An ActionRole button raises neither accepted nor rejected, so it needs its own connection
    // and leaves the window open.
    connect(BtnCheck, &QPushButton::clicked, this, &TFormAutoPostv::showCheck);
    root->addWidget(buttons);
    // An empty memo has no lines, though its document keeps one empty block.
    auto countLines = [this] {
        const int lines = VidDoc->toPlainText().isEmpty() ? 0 : VidDoc->document()->blockCount();
        Ln->setText(QStringLiteral("Число строк - %1").arg(lines));
    };
    connect(VidDoc, &QPlainTextEdit::textChanged, this, countLines);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        // Whatever stands in the editable combo counts, including a kind that is not in the book.
        const QString kind = Cb_VID_OPER->currentText().trimmed();
        if (kind.isEmpty())
            return;
        // appendPlainText opens a new block, so it serves when the last line holds text. After a
        // trailing newline it would leave a blank line between the two kinds.
        if (!VidDoc->toPlainText().isEmpty() && !VidDoc->toPlainText().endsWith(u'\n'))
            VidDoc->appendPlainText(kind);
        else
            VidDoc->insertPlainText(kind);
    });
    VidDoc->setPlainText(kinds.join(u'\n'));
    // Gives the counter its first text whether or not setPlainText reported a change.
    countLines();
    resize(480, 360);
}

// Both accept and showCheck take the kinds from here, so they see the same trimmed list. Order and
// duplicates stay as typed: the lines " A ", "", "B" give "A" and "B", while the counter under the
// memo shows 3 because it counts blank lines too.
QStringList TFormAutoPostv::kinds() const
{
    QStringList out;
    for (const QString &line : VidDoc->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

void TFormAutoPostv::accept()
{
    // The label text already carries the word before the supplier's name, so the question gets it
    // whole. An answer other than Yes returns without closing, and the typed kinds stay in the
    // memo.
    if (AskEntry({SupplierPaymentQuestion(Cb_Post->text(), kinds()), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) != AnswerYes)
        return;
    QDialog::accept();
}

void TFormAutoPostv::showCheck()
{
    if (kinds().isEmpty())
        return;
    // The check window runs its query in its constructor, so a database error arrives here before
    // anything is shown. It is reported and this window stays open with its input.
    try {
        TFrmOtchPost check(m_db, m_fullName, m_shortName, kinds(), m_date, m_warehouses, this);
        check.exec();
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
}

TFrmOtchPost::TFrmOtchPost(mrl::db::Database db, const QString &fullName, const QString &shortName,
                           const QStringList &kinds, const QDate &date, const QList<int> &warehouses, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOtchPost"));
    setWindowTitle(SupplierCheckCaption(fullName, shortName));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mrl::db::ResultTable rows;
    // The cursor is put back before the exception goes on to the caller, which may show a message
    // of its own.
    try {
        rows = SupplierCheckRows(db, {fullName, shortName, date, kinds, warehouses});
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    m_rows = std::make_unique<mrl::data::DataSet>();
    // The order is a contract with SupplierCheckRows: values are copied by position, so column i
    // here must be column i of its result. Adding or moving an entry means changing the query's
    // column order as well.
    const struct {
        const char *name, *caption;
        mrl::data::FieldType type;
        int width;
    } columns[] = {
        {"ARTIC", " Код Товара", mrl::data::FieldType::String, 14},
        {"PARTIA", " Партия", mrl::data::FieldType::String, 20},
        {"SROK", " Срок", mrl::data::FieldType::Date, 10},
        {"SUM_PRIH_KOLC_OPL", " Приход Кол Оплачен", mrl::data::FieldType::Float, 20},
        {"SUM_RASH_KOLC_OPL", " Расход Кол Оплачен", mrl::data::FieldType::Float, 20},
    };
    for (const auto &c : columns) {
        mrl::data::Field &f = m_rows->addField(QString::fromLatin1(c.name), c.type);
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setDisplayWidth(c.width);
    }
    m_rows->open();
    for (const QVariantList &row : rows.rows) {
        m_rows->append();
        // QVariantList::value gives an empty variant past the end, so a row shorter than the
        // column table leaves the remaining cells empty.
        for (int i = 0; i < int(std::size(columns)); ++i)
            m_rows->fields().at(i)->setValue(row.value(i));
        m_rows->post();
    }
    // Appending leaves the position on the last row; the list should open at its top.
    m_rows->first();
    auto *root = new QVBoxLayout(this);
    DBGrid1 = new mrl::ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(m_rows.get());
    root->addWidget(DBGrid1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    QPushButton *print = buttons->addButton(QStringLiteral("Печать"), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(print, &QPushButton::clicked, this, [this] { PrintDBGrid(DBGrid1, QStringLiteral("Print:q_otch"), windowTitle()); });
    root->addWidget(buttons);
    resize(640, 420);
}

// Defined here because the header only forward-declares DataSet, and unique_ptr needs the complete
// type to delete it.
TFrmOtchPost::~TFrmOtchPost() = default;

bool EditSupplierSaleKinds(mrl::db::Database db, const QString &fullName, const QString &shortName, QStringList &kinds,
                           const QDate &date, const QList<int> &warehouses, QWidget *parent)
{
    TFormAutoPostv window(std::move(db), fullName, shortName, kinds, date, warehouses, parent);
    if (window.exec() != QDialog::Accepted)
        return false;
    // Read after exec while the window still exists. On refusal the function has already returned
    // and the caller's list is unchanged.
    kinds = window.kinds();
    return true;
}

} // namespace tvrx
