/*
 * Runs the modal dialogs through which a document line gets an added quantity, a new quantity and
 * price, a mark-down or one of its article's extra prices, and the dialog for the document's
 * taxes. The free functions are the way in: they run a dialog and then post, cancel or restore the
 * line according to how it was closed. The added-quantity and tax dialogs work on copies that
 * their function stores after OK, while the quantity-and-price and mark-down dialogs write into
 * the line set as a box is left and then refill their boxes from it. The latter two therefore need
 * the same line to stay current while they are open. The extra prices go through a list in memory,
 * which is written to the database once its dialog has closed.
 */
#include "tvrx_cs/documents/LineDialogs.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/LinePricing.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/goodscard/CardDialogs.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tvrx {

namespace {

using mrl::data::DataSet;

// The parent owns the edit, so no caller deletes it. The object name makes the edit reachable
// through findChild and style sheets.
QLineEdit *lineDialogEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel *lineDialogValue(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// OK and Cancel only end the dialog with a result code. What becomes of the typed values is
// decided by the function that ran the dialog, so nothing is stored or undone from here.
QDialogButtonBox *lineDialogButtons(QDialog *dialog)
{
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    QObject::connect(b, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    InstallHelp(dialog, b->button(QDialogButtonBox::Help), 0); // no topics of their own: the contents
    return b;
}

// Trimmed so that no padding stands in an edit where the user goes on typing.
QString addKolQtyText(double v, int decimals)
{
    return FormatQty(12, decimals, v).trimmed();
}

// Packs keep five decimals whatever the quantity setting is, because a quantity need not be a
// whole number of packs.
QString addKolPacksText(double v)
{
    return FloatToStrBlankZeros(12, 5, v).trimmed();
}

// The pick mode of document entry held at 0 while a dialog writes a line.
class TInputModeZero {
public:
    // The old mode is restored by the destructor, so it comes back even when writing a field
    // throws. Nested guards work too: the inner one restores 0 and the outer one the mode that was
    // there at first.
    TInputModeZero() : m_old(GoodsInputValues().GoodsPickMode) { GoodsInputValues().GoodsPickMode = 0; }
    ~TInputModeZero() { GoodsInputValues().GoodsPickMode = m_old; }
    // A copy would restore the mode a second time, at a moment when it may already have been
    // changed again.
    TInputModeZero(const TInputModeZero &) = delete;
    TInputModeZero &operator=(const TInputModeZero &) = delete;

private:
    int m_old;
};

// Opens an edit only when none is open. Several boxes can thus write into one edit, and a single
// post or cancel at the end covers them together.
void editDialogLine(DataSet &lines)
{
    if (!lines.isEditing())
        lines.edit();
}

// Points 1 to 5 choose one of the BALLS fields, any other value the ordinary packs: 3 gives
// "BALLS3", while 0 and 6 both give "KOLC_PREDM_FAS".
QString addKolPacksField(int points)
{
    return points >= 1 && points <= 5 ? QStringLiteral("BALLS%1").arg(points) : QStringLiteral("KOLC_PREDM_FAS");
}

} // namespace

// ---- the added quantity ---------------------------------------------------------

TFormAddKol::TFormAddKol(DataSet &lines, const TAddQtySettings &s, QWidget *parent)
    : QDialog(parent), m_qtyDecimals(s.qtyDecimals)
{
    setObjectName(QStringLiteral("FormAddKol"));
    setWindowTitle(QStringLiteral("Ввод добавочного количества"));
    // The second pair of boxes counts either packs or points. The range test inside
    // addKolPacksField and the one that sets m_line.points below must stay the same, or the dialog
    // would read one field while treating it as the other kind.
    const QString packsName = addKolPacksField(s.points);
    const double fasovka = LineFieldNumber(lines, "FASOVKA");
    // The line's numbers are copied once into m_line. From here on typing changes only m_boxes,
    // and the line set stays untouched until EditLineQuantity writes the outcome.
    m_line.quantity = LineFieldNumber(lines, "KOLC_PREDM");
    m_line.packs = LineFieldNumber(lines, packsName.toLatin1().constData());
    m_line.factor = double(PackFactor(fasovka));
    m_line.points = s.points >= 1 && s.points <= 5;
    m_boxes = StartAddQty(m_line);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(LineFieldText(lines, "NAME_PREDM") + QStringLiteral("  ") + LineFieldText(lines, "nametovar"), this);
    title->setObjectName(QStringLiteral("LabelTitle"));
    layout->addWidget(title);
    auto *info = new QFormLayout;
    const std::pair<const char *, const char *> shown[] = {
        {"Цена,руб.", "CENA_NACEN"}, {"Цена в валюте", "CENA_NACEN_VALT"}, {"Код валюты", "codvalut"},
        {"Фасовка", "FASOVKA"},      {"Сейчас в накладной", "KOLC_PREDM"}, {"Факт.ост.", "FactOstatok"},
        {"Св.ост.", "SvobOstatok"}};
    for (const auto &[caption, field] : shown) {
        // A line set without one of these fields still gets its row, with an empty value.
        const mrl::data::Field *f = lines.findField(QLatin1String(field));
        info->addRow(QString::fromUtf8(caption), lineDialogValue(this, f ? f->asString() : QString()));
    }
    layout->addLayout(info);

    const QString mask = AddQtyEditMask(s.qtyDecimals);
    auto *grid = new QGridLayout;
    EditAdd = lineDialogEdit(this, "EditAdd");
    EditTotal = lineDialogEdit(this, "EditTotal");
    EditAddPacks = lineDialogEdit(this, "EditAddPacks");
    EditTotalPacks = lineDialogEdit(this, "EditTotalPacks");
    // This is a dynamic property and not QLineEdit's own inputMask, so setting it does not by
    // itself restrict what can be typed.
    EditAdd->setProperty("mask", mask);
    EditTotal->setProperty("mask", mask);
    LabelPacks = new QLabel(QStringLiteral("Фасовок"), this);
    if (m_line.points)
        if (const mrl::data::Field *f = lines.findField(packsName))
            LabelPacks->setText(f->displayLabel());
    grid->addWidget(new QLabel(QStringLiteral("Добавить"), this), 0, 0);
    grid->addWidget(EditAdd, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Итого"), this), 1, 0);
    grid->addWidget(EditTotal, 1, 1);
    grid->addWidget(LabelPacks, 0, 2);
    grid->addWidget(EditAddPacks, 0, 3);
    grid->addWidget(EditTotalPacks, 1, 3);
    layout->addLayout(grid);
    // Without packing and without points the pack widgets are hidden but still exist, so typed and
    // showBoxes can use all four edits without asking.
    const bool packsShown = fasovka != 0 || m_line.points;
    for (QWidget *w : {static_cast<QWidget *>(LabelPacks), static_cast<QWidget *>(EditAddPacks),
                       static_cast<QWidget *>(EditTotalPacks)})
        w->setVisible(packsShown);
    layout->addWidget(lineDialogButtons(this));

    // Fills the three other boxes from the starting state. The added quantity is left out because
    // it gets its explicit zero on the next line.
    showBoxes(TAddQtyBox::Add);
    EditAdd->setText(addKolQtyText(0, m_qtyDecimals));
    const std::pair<QLineEdit *, TAddQtyBox> boxes[] = {{EditAdd, TAddQtyBox::Add},
                                                        {EditAddPacks, TAddQtyBox::AddPacks},
                                                        {EditTotal, TAddQtyBox::Total},
                                                        {EditTotalPacks, TAddQtyBox::TotalPacks}};
    // The signal has to be textEdited, which only the user's typing raises. showBoxes fills the
    // other edits with setText, and with textChanged each of those would call typed again and the
    // boxes would chase one another.
    for (const auto &[edit, box] : boxes)
        connect(edit, &QLineEdit::textEdited, this, [this, box] { typed(box); });
    connect(EditAdd, &QLineEdit::returnPressed, this, &QDialog::accept);
    // The wish to start in the packs is followed only when that box is visible, since a hidden
    // edit could not take the typing.
    if (s.packsFirst && packsShown)
        EditAddPacks->setFocus();
    else
        EditAdd->setFocus();
}

// Takes the number of the box just typed in, lets FollowAddQty bring the other three into line
// with it, and shows them. The box is passed along because the same four numbers can be solved
// from any of them, and the typed one has to lead.
void TFormAddKol::typed(TAddQtyBox box)
{
    switch (box) {
    case TAddQtyBox::Add:
        m_boxes.add = TypedNumberOrZero(EditAdd->text());
        break;
    case TAddQtyBox::AddPacks:
        m_boxes.addPacks = TypedNumberOrZero(EditAddPacks->text());
        break;
    case TAddQtyBox::Total:
        m_boxes.total = TypedNumberOrZero(EditTotal->text());
        break;
    case TAddQtyBox::TotalPacks:
        m_boxes.totalPacks = TypedNumberOrZero(EditTotalPacks->text());
        break;
    }
    m_boxes = FollowAddQty(m_line, m_boxes, box);
    showBoxes(box);
}

// The box being typed in is left alone. Rewriting it at each keystroke would reformat a half-typed
// number and move the cursor.
void TFormAddKol::showBoxes(TAddQtyBox except)
{
    if (except != TAddQtyBox::Add)
        EditAdd->setText(addKolQtyText(m_boxes.add, m_qtyDecimals));
    if (except != TAddQtyBox::Total)
        EditTotal->setText(addKolQtyText(m_boxes.total, m_qtyDecimals));
    if (except != TAddQtyBox::AddPacks)
        EditAddPacks->setText(addKolPacksText(m_boxes.addPacks));
    if (except != TAddQtyBox::TotalPacks)
        EditTotalPacks->setText(addKolPacksText(m_boxes.totalPacks));
}

// Raises the current line's quantity, at once when QuickAddQuantity yields an amount and through
// the question and TFormAddKol otherwise. True means that the line was written; false means that
// it kept its quantity, because the user said no, cancelled, or the write was refused.
bool EditLineQuantity(DataSet &lines, const TAddQtySettings &s, bool skipQuestion, QWidget *parent)
{
    TGoodsInputValues &input = GoodsInputValues();
    // The pending quantity is used up by this call. It goes back to 1 before any of the returns,
    // so a cancelled dialog does not hand it on to the next line.
    const double pending = input.DefaultLineQty;
    input.DefaultLineQty = 1;
    const double quick = QuickAddQuantity(s.minPart, LineFieldNumber(lines, "MIN_PARTIA"), s.defaultOne, pending);
    // Zero means that there is nothing to add without asking. Otherwise a line of 5 with a quick
    // quantity of 2 becomes 7 with no dialog at all, and the beep is the only sign the user gets.
    if (quick != 0) {
        {
            // The inner block ends the guard before PostIfEditing, so the pick mode is 0 for the
            // field writes but has its old value again when the line is posted.
            TInputModeZero zero;
            editDialogLine(lines);
            WriteLineField(lines, "KOLC_PREDM", LineNumber(lines, "KOLC_PREDM") + quick);
        }
        PostIfEditing(lines);
        QApplication::beep();
        return true;
    }
    // With skipQuestion set the question is not even shown. Any answer other than Yes leaves the
    // line as it is.
    if (!skipQuestion &&
        AskEntry({QStringLiteral("Товар  уже включен в документ. Изменить количество товара?"), TPromptKind::Confirmation,
                  {AnswerYes, AnswerNo}}) != AnswerYes)
        return false;
    TFormAddKol dialog(lines, s, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The quantity is read from the line again here, while the boxes come from the dialog. Refusal
    // is tested before the line is put into edit, so a refused entry leaves no open edit behind.
    const TAddQtyWrite w = WriteAddQty(LineNumber(lines, "KOLC_PREDM"), LineFieldNumber(lines, "TREB_PREDM"),
                                       dialog.boxes(), s.receiptPage);
    if (w.refused)
        return false;
    {
        TInputModeZero zero;
        editDialogLine(lines);
        WriteLineField(lines, "KOLC_PREDM", w.quantity);
        WriteLineFieldIfAny(lines, "TREB_PREDM", w.requested);
        // A points total has a BALLS field of its own and is written to it. For ordinary packs
        // only the quantity is written here, and the packs box has done its work once the total
        // followed it.
        if (dialog.line().points)
            WriteLineFieldIfAny(lines, addKolPacksField(s.points).toLatin1().constData(), dialog.boxes().totalPacks);
    }
    PostIfEditing(lines);
    return true;
}

// ---- the quantity and price of a line ----------------------------------------------

TFormInpKol_ID::TFormInpKol_ID(DataSet &lines, const TInpKolSetup &setup, QWidget *parent)
    : QDialog(parent), m_lines(lines), m_setup(setup)
{
    setObjectName(QStringLiteral("FormInpKol_ID"));
    setWindowTitle(QStringLiteral("Введите количество и цену"));
    auto *layout = new QVBoxLayout(this);
    auto *goods = new QHBoxLayout;
    // Makes a read-only label and enters it in m_shown with its field name as a property; refresh
    // needs nothing else to fill it. A field may be shown more than once, as EDIN_IZMER is, and
    // each of its labels is then updated.
    auto shownLabel = [this](const char *field) {
        auto *l = lineDialogValue(this, QString());
        l->setObjectName(QStringLiteral("Label_") + QLatin1String(field));
        l->setProperty("field", QLatin1String(field));
        m_shown << l;
        return l;
    };
    goods->addWidget(shownLabel("NAME_PREDM"));
    goods->addWidget(shownLabel("nametovar"), 1);
    goods->addWidget(new QLabel(QStringLiteral("Фасовка"), this));
    EditFasovka = lineDialogEdit(this, "EditFasovka");
    goods->addWidget(EditFasovka);
    layout->addLayout(goods);

    // The goods' minimum batch stands in the caption.
    const mrl::data::Field *minBatch = lines.findField(QStringLiteral("MIN_PARTIA"));
    auto *qty = new QGroupBox(minBatch && minBatch->asFloat() != 0
                                  ? QStringLiteral("Количество (мин.партия ") + minBatch->asString() + QLatin1Char(')')
                                  : QStringLiteral("Количество"),
                              this);
    auto *qg = new QGridLayout(qty);
    EditQty = lineDialogEdit(qty, "EditQty");
    EditPacks = lineDialogEdit(qty, "EditPacks");
    EditNewBalance = lineDialogEdit(qty, "EditNewBalance");
    EditNewBalancePacks = lineDialogEdit(qty, "EditNewBalancePacks");
    const QString mask = MakeQtyEditMask(14);
    EditNewBalance->setProperty("mask", mask);
    EditNewBalancePacks->setProperty("mask", mask);
    qg->addWidget(EditQty, 0, 0);
    qg->addWidget(shownLabel("EDIN_IZMER"), 0, 1);
    qg->addWidget(new QLabel(QStringLiteral("Фасовок"), qty), 0, 2);
    qg->addWidget(EditPacks, 0, 3);
    // A paid line reads "Неоплаченный" / "остаток" over its unpaid quantity, the free stock hidden.
    LabelFree = new QLabel(m_setup.payment        ? QStringLiteral("Неоплаченный")
                           : m_setup.packBalances ? QStringLiteral("Своб.фас.")
                                                  : QStringLiteral("Св.остаток"),
                           qty);
    qg->addWidget(LabelFree, 1, 0);
    // Created for a payment line too and only hidden further down, so the label list is the same
    // in both cases.
    QLabel *free = shownLabel("SvobOstatok");
    qg->addWidget(free, 1, 1);
    LabelFact = new QLabel(m_setup.payment        ? QStringLiteral("остаток")
                           : m_setup.packBalances ? QStringLiteral("Факт.фас.")
                                                  : QStringLiteral("Факт.остаток"),
                           qty);
    qg->addWidget(LabelFact, 2, 0);
    qg->addWidget(shownLabel(m_setup.payment ? "TREB_PREDM" : "FactOstatok"), 2, 1);
    qg->addWidget(new QLabel(QStringLiteral("Новый остат."), qty), 3, 0);
    qg->addWidget(EditNewBalance, 3, 1);
    qg->addWidget(EditNewBalancePacks, 3, 3);
    free->setVisible(!m_setup.payment);
    if (m_setup.payment) {
        // The unpaid quantity in packs beside it, blank without packing.
        const double fasovka = LineFieldNumber(lines, "FASOVKA");
        // The test for a positive packing also guards the division: 30 unpaid units packed by 12
        // show as 2.5, and a packing of 0 shows nothing. The label is worked out once and is not
        // in m_shown, so refresh leaves it alone.
        auto *packs = new QLabel(fasovka > 0 ? FormatQty(14, 255, LineFieldNumber(lines, "TREB_PREDM") / fasovka).trimmed()
                                             : QString(),
                                 qty);
        packs->setObjectName(QStringLiteral("LabelUnpaidPacks"));
        qg->addWidget(packs, 2, 3);
    }
    layout->addWidget(qty);

    auto *rub = new QGroupBox(QStringLiteral("В рублях"), this);
    auto *rf = new QFormLayout(rub);
    EditPrice = lineDialogEdit(rub, "EditPrice");
    rf->addRow(QStringLiteral("Цена"), EditPrice);
    rf->addRow(QStringLiteral("Цена+наценка"), shownLabel("CENA_NACEN"));
    rf->addRow(QStringLiteral("Сумма с нацен"), shownLabel("sum_no_tax"));
    rf->addRow(QStringLiteral("Налоги"), shownLabel("nalogMONEY"));
    rf->addRow(QStringLiteral("Сум+нлг+нацен"), shownLabel("Sum_PREDM"));
    layout->addWidget(rub);

    auto *markup = new QGroupBox(QStringLiteral("Наценка"), this);
    auto *mf = new QFormLayout(markup);
    EditMarkup = lineDialogEdit(markup, "EditMarkup");
    EditMarkup->installEventFilter(this);
    mf->addRow(QStringLiteral("Наценка"), EditMarkup);
    mf->addRow(QStringLiteral("Налог1,%"), shownLabel("NALOG1_PROC"));
    mf->addRow(QStringLiteral("Налог2,%"), shownLabel("NALOG2_PROC"));
    mf->addRow(QStringLiteral("ЕдИзм"), shownLabel("EDIN_IZMER"));
    QLabel *code = shownLabel("codvalut");
    // Labels have no double-click signal, so this one is watched through eventFilter, where a
    // double click stands for the currency button.
    code->installEventFilter(this);
    mf->addRow(QStringLiteral("КодВал"), code);
    layout->addWidget(markup);

    auto *val = new QGroupBox(QStringLiteral("В валюте"), this);
    auto *vf = new QFormLayout(val);
    EditValPrice = lineDialogEdit(val, "EditValPrice");
    vf->addRow(QStringLiteral("Цена"), EditValPrice);
    vf->addRow(QStringLiteral("Цена+наценка"), shownLabel("CENA_NACEN_VALT"));
    vf->addRow(QStringLiteral("Сумма с нацен"), shownLabel("sumval_no_tax"));
    vf->addRow(QStringLiteral("Налоги"), shownLabel("NALOGVALUT"));
    vf->addRow(QStringLiteral("Сум+нлг+нацен"), shownLabel("sumvaltovar"));
    layout->addWidget(val);

    auto *row = new QHBoxLayout;
    BtnCodVal = new QPushButton(QStringLiteral("Код валюты"), this);
    BtnCurs = new QPushButton(QStringLiteral("Расч по вал"), this);
    BtnPrices = new QPushButton(QStringLiteral("Цены"), this);
    BtnCodVal->setObjectName(QStringLiteral("BtnCodVal"));
    BtnCurs->setObjectName(QStringLiteral("BtnCurs"));
    BtnPrices->setObjectName(QStringLiteral("BtnPrices"));
    for (QPushButton *b : {BtnCodVal, BtnCurs, BtnPrices}) {
        // Without this, Enter in an edit could press one of these buttons, because push buttons in
        // a QDialog are auto-default unless told otherwise.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    BtnPrices->setEnabled(m_setup.pricesEnabled);
    BtnPrices->setVisible(!m_setup.payment);
    // On a payment line the currency buttons do nothing.
    if (!m_setup.payment) {
        // The callback is optional. The refresh follows in any case and shows whatever the
        // callback changed in the line.
        connect(BtnCodVal, &QPushButton::clicked, this, [this] {
            if (m_setup.currencyCode)
                m_setup.currencyCode();
            refresh();
        });
        connect(BtnCurs, &QPushButton::clicked, this, [this] {
            if (m_setup.recalcByRate)
                m_setup.recalcByRate();
            refresh();
        });
    }
    connect(BtnPrices, &QPushButton::clicked, this, [this] {
        if (m_setup.prices)
            m_setup.prices();
        refresh();
    });
    row->addStretch();
    row->addWidget(lineDialogButtons(this));
    layout->addLayout(row);

    for (const auto &[edit, field] : boundEdits()) {
        // The mark-up edit got this filter already. Qt keeps one entry per filter object and only
        // moves it, so the edit's events still arrive here once.
        edit->installEventFilter(this);
        // editingFinished also comes when focus merely passes through an edit. fieldLeft therefore
        // compares the text with the one noted on entry before it writes anything.
        connect(edit, &QLineEdit::editingFinished, this, [this, e = edit, f = field] { fieldLeft(e, f); });
    }
    // The new balances are not fields of the line, so they stay out of boundEdits and have a
    // handler that turns a balance back into a quantity.
    for (auto [edit, packs] : {std::pair{EditNewBalance, false}, {EditNewBalancePacks, true}}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [this, e = edit, p = packs] { balanceLeft(e, p); });
    }
    // The price edits only where the user may see the prices.
    for (auto [edit, field] : {std::pair{EditPrice, "Cena_PREDM"}, {EditValPrice, "CENA_VALUT"}})
        if (const mrl::data::Field *f = m_lines.findField(QLatin1String(field)))
            edit->setVisible(f->isVisible());
    refresh();
}

// The one table that ties edits to fields. The constructor connects from it and refresh fills from
// it, so an edit added here is both written and shown without further code.
std::array<std::pair<QLineEdit *, const char *>, 6> TFormInpKol_ID::boundEdits() const
{
    return {{{EditQty, "KOLC_PREDM"},
             {EditPacks, "KOLC_PREDM_FAS"},
             {EditFasovka, "FASOVKA"},
             {EditPrice, "Cena_PREDM"},
             {EditValPrice, "CENA_VALUT"},
             {EditMarkup, "Nacenka"}}};
}

// Built anew at each call and not kept, because a write may change the packing, and the factor has
// to match the line as it stands now.
TQtyBalanceContext TFormInpKol_ID::context() const
{
    TQtyBalanceContext c;
    c.page = m_setup.page;
    c.payment = m_setup.payment;
    c.fact = LineFieldNumber(m_lines, "FactOstatok");
    c.free = LineFieldNumber(m_lines, "SvobOstatok");
    c.requested = LineFieldNumber(m_lines, "TREB_PREDM");
    c.factor = double(PackFactor(LineFieldNumber(m_lines, "FASOVKA")));
    return c;
}

// Reads every box back from the line set, including those the user did not touch, so that values
// the set derives after a write become visible. setText raises neither textEdited nor
// editingFinished, so this cannot start another write.
void TFormInpKol_ID::refresh()
{
    const TQtyBalanceContext balances = context();
    for (QLabel *l : std::as_const(m_shown)) {
        const QString field = l->property("field").toString();
        const mrl::data::Field *f = m_lines.findField(field);
        // With OstFasov the balances stand in packs, as the labels say.
        if (f && m_setup.packBalances && !m_setup.payment &&
            (field == QLatin1String("SvobOstatok") || field == QLatin1String("FactOstatok")))
            l->setText(FloatToStrBlankZeros(14, quint8(m_setup.qtyDecimals),
                                            BalanceShown(balances, f->asFloat(), true)).trimmed());
        else
            l->setText(f ? f->asString() : QString());
    }
    for (const auto &[edit, field] : boundEdits()) {
        const mrl::data::Field *f = m_lines.findField(QLatin1String(field));
        edit->setText(f ? f->asString() : QString());
    }
    const TQtyBalanceContext &c = balances;
    const int d = m_setup.qtyDecimals;
    // The remaining balance is computed from the quantity, and in the next box from the packs,
    // with the same context. balanceLeft goes the opposite way.
    EditNewBalance->setText(
        FloatToStrBlankZeros(14, quint8(d), NewBalance(c, LineFieldNumber(m_lines, "KOLC_PREDM"))).trimmed());
    EditNewBalancePacks->setText(
        FloatToStrBlankZeros(14, quint8(d), NewBalance(c, LineFieldNumber(m_lines, "KOLC_PREDM_FAS"), true)).trimmed());
}

bool TFormInpKol_ID::eventFilter(QObject *watched, QEvent *event)
{
    // Notes how the text read when the edit was entered. The cut to 14 characters must be the same
    // as in leftChanged, or a longer text would look changed each time it is left.
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            m_textOnEnter = edit->text().left(14);
    // A handled double click is swallowed by returning true, so the edit does not also select a
    // word. Everything else goes on to the base class, and the edits keep their normal behaviour.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == EditMarkup) {
            editDialogLine(m_lines);
            WriteLineField(m_lines, "Nacenka", 0.0);
            refresh();
            return true;
        }
        // The currency code is the only label that has this filter, so being a QLabel is enough to
        // know it. Clicking the button instead of calling the callback keeps one path, with its
        // refresh.
        if (!m_setup.payment && watched != EditMarkup && qobject_cast<QLabel *>(watched)) {
            BtnCodVal->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Tells whether the text differs from the one noted on entry and, if so, puts the line into edit
// so that the caller can write at once. Entering at "10" and leaving at "10" does nothing; leaving
// at "12" opens the edit. Merely tabbing through the dialog thus never makes the line dirty.
bool TFormInpKol_ID::leftChanged(QLineEdit *edit)
{
    if (edit->text().left(14) == m_textOnEnter)
        return false;
    // The new text becomes the reference, so a second editingFinished with the same text, first
    // from Enter and then from the loss of focus, writes nothing.
    m_textOnEnter = edit->text().left(14);
    editDialogLine(m_lines);
    return true;
}

// Writes one bound edit into its field. The packs box is the exception: 2.5 packs with a factor of
// 12 are stored as a quantity of 30, rounded to the quantity's decimals, and nothing is written to
// the packs field here.
void TFormInpKol_ID::fieldLeft(QLineEdit *edit, const char *field)
{
    if (!leftChanged(edit))
        return;
    const double v = TypedNumberOrZero(edit->text());
    // Packs typed stand for their units: the quantity's own handlers follow.
    if (qstrcmp(field, "KOLC_PREDM_FAS") == 0)
        WriteLineField(m_lines, "KOLC_PREDM", double(RoundDecimals(m_setup.qtyDecimals, v * context().factor)));
    else
        WriteLineField(m_lines, field, v);
    refresh();
}

void TFormInpKol_ID::balanceLeft(QLineEdit *edit, bool packs)
{
    if (!leftChanged(edit))
        return;
    // The context is taken before the write, so the quantity is solved from the balances that the
    // user saw when typing.
    const TQtyBalanceContext c = context();
    // Finds the quantity that would leave the typed balance. For the packs box the answer is in
    // packs, and as only KOLC_PREDM is written, it is multiplied by the factor: 3 packs of 12
    // become 36.
    const double q = QuantityForBalance(c, TypedNumberOrZero(edit->text()), m_setup.qtyDecimals, packs);
    WriteLineField(m_lines, "KOLC_PREDM",
                   packs ? double(RoundDecimals(m_setup.qtyDecimals, q * c.factor)) : q);
    refresh();
}

// Runs the dialog on the line itself. An edit that was open before is posted first; the cancel
// further down then drops only what was entered in the dialog.
bool EditLineQtyAndPrice(DataSet &lines, const TInpKolSetup &setup, QWidget *parent)
{
    PostIfEditing(lines);
    TFormInpKol_ID dialog(lines, setup, parent);
    const bool ok = ExecModal(dialog) == QDialog::Accepted;
    if (ok)
        PostIfEditing(lines);
    else if (lines.isEditing())
        lines.cancel();
    return ok;
}

// ---- the mark-down --------------------------------------------------------------

TFormUcenka::TFormUcenka(DataSet &lines, int priceDecimals, QWidget *parent)
    : QDialog(parent), m_lines(lines), m_decimals(priceDecimals)
{
    setObjectName(QStringLiteral("FormUcenka"));
    setWindowTitle(QStringLiteral("Уценка товара"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Артикул"), lineDialogValue(this, LineFieldText(lines, "NAME_PREDM")));
    top->addRow(QStringLiteral("Наименов."), lineDialogValue(this, LineFieldText(lines, "nametovar")));
    layout->addLayout(top);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Оптовая"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Розничная"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Исходные цены"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Процент наценки"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Новые цены"), this), 3, 0);
    EditPrice = lineDialogEdit(this, "EditPrice");
    LabelRetailInit = lineDialogValue(this, QString());
    LabelRetailInit->setObjectName(QStringLiteral("LabelRetailInit"));
    EditMarkup = lineDialogEdit(this, "EditMarkup");
    EditRetailMarkup = lineDialogEdit(this, "EditRetailMarkup");
    LabelNewPrice = lineDialogValue(this, QString());
    LabelNewPrice->setObjectName(QStringLiteral("LabelNewPrice"));
    EditRetail = lineDialogEdit(this, "EditRetail");
    grid->addWidget(EditPrice, 1, 1);
    grid->addWidget(LabelRetailInit, 1, 2);
    grid->addWidget(EditMarkup, 2, 1);
    grid->addWidget(EditRetailMarkup, 2, 2);
    grid->addWidget(LabelNewPrice, 3, 1);
    grid->addWidget(EditRetail, 3, 2);
    layout->addLayout(grid);
    CheckAll = new QCheckBox(QStringLiteral("Применить наценки ко всем товарам документа"), this);
    CheckAll->setObjectName(QStringLiteral("CheckAll"));
    layout->addWidget(CheckAll);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The retail mark-up is not a field of the line. It is derived from the initial retail price
    // in VYSOTA_ART and the new one in PP4, and kept in the dialog. It must be known before
    // showLine, which prints it.
    m_retailMarkup = RetailMarkupFromPrice(LineFieldNumber(lines, "VYSOTA_ART"), LineFieldNumber(lines, "PP4"), m_decimals);
    connect(EditPrice, &QLineEdit::editingFinished, this, [this] {
        editDialogLine(m_lines);
        WriteLineField(m_lines, "Cena_PREDM", TypedNumberOrZero(EditPrice->text()));
        showLine();
    });
    connect(EditMarkup, &QLineEdit::editingFinished, this, [this] {
        editDialogLine(m_lines);
        WriteLineField(m_lines, "Nacenka", TypedNumberOrZero(EditMarkup->text()));
        showLine();
    });
    // The flag is raised by typing only. Without it, passing through the box would compute the
    // retail price again from the mark-up as displayed, and could change a price that nobody
    // touched.
    connect(EditRetailMarkup, &QLineEdit::textEdited, this, [this] { EditRetailMarkup->setProperty("changed", true); });
    connect(EditRetailMarkup, &QLineEdit::editingFinished, this, [this] {
        if (!EditRetailMarkup->property("changed").toBool())
            return;
        EditRetailMarkup->setProperty("changed", false);
        m_retailMarkup = TypedNumberOrZero(EditRetailMarkup->text());
        editDialogLine(m_lines);
        // Here the mark-up leads and the price follows: PP4 is computed from the initial price in
        // VYSOTA_ART. The handler of EditRetail works in the other direction.
        WriteLineField(m_lines, "PP4", RetailPriceFromMarkup(LineFieldNumber(m_lines, "VYSOTA_ART"), m_retailMarkup, m_decimals));
        showLine();
    });
    connect(EditRetail, &QLineEdit::textEdited, this, [this] { EditRetail->setProperty("changed", true); });
    connect(EditRetail, &QLineEdit::editingFinished, this, [this] {
        if (!EditRetail->property("changed").toBool())
            return;
        EditRetail->setProperty("changed", false);
        editDialogLine(m_lines);
        WriteLineField(m_lines, "PP4", TypedNumberOrZero(EditRetail->text()));
        // The typed price leads, and the mark-up is worked out from PP4 as the line now holds it.
        // Both boxes agree again when showLine refills them.
        m_retailMarkup = RetailMarkupFromPrice(LineFieldNumber(m_lines, "VYSOTA_ART"), LineFieldNumber(m_lines, "PP4"), m_decimals);
        showLine();
    });
    showLine();
}

// Refills the boxes after each write, since a change in one price or mark-up shows in others. Five
// values come from the line and the retail mark-up from m_retailMarkup. The "changed" flags stay
// down, because setText does not raise textEdited.
void TFormUcenka::showLine()
{
    const auto price = [this](const char *field) { return FormatSum(0, m_decimals, LineFieldNumber(m_lines, field)); };
    EditPrice->setText(price("Cena_PREDM"));
    LabelRetailInit->setText(price("VYSOTA_ART"));
    EditMarkup->setText(FloatToStrBlankZeros(12, 4, LineFieldNumber(m_lines, "Nacenka")).trimmed());
    EditRetailMarkup->setText(QString::number(m_retailMarkup, 'g', 12));
    LabelNewPrice->setText(price("CENA_NACEN"));
    EditRetail->setText(price("PP4"));
}

// Marks down the current line and, on request, carries its two mark-ups over to the whole
// document. An empty document is left before the dialog, which needs a current line.
void MarkDownGoods(DataSet &lines, int priceDecimals, QWidget *parent)
{
    PostIfEditing(lines);
    if (lines.isEmpty())
        return;
    // Both values are saved before the line goes into edit, because the dialog writes into the
    // line directly and Cancel has to put them back.
    const double markup = LineNumber(lines, "Nacenka"), retail = LineFieldNumber(lines, "PP4");
    editDialogLine(lines);
    TFormUcenka dialog(lines, priceDecimals, parent);
    if (ExecModal(dialog) != QDialog::Accepted) {
        // A price typed in the dialog stays; the mark-ups go back.
        editDialogLine(lines);
        WriteLineField(lines, "Nacenka", markup);
        WriteLineFieldIfAny(lines, "PP4", retail);
        lines.post();
        return;
    }
    // The mark-up is taken from the line and the retail mark-up from the dialog, the only place
    // that has it. Both are read before the loop below moves to other lines.
    const double w = LineNumber(lines, "Nacenka");
    const double r = dialog.retailMarkup();
    PostIfEditing(lines);
    if (!dialog.CheckAll->isChecked())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Keeps attached views from following the loop through each row. It must be paired with
    // enableControls on both ways out, the normal one and the exception.
    lines.disableControls();
    try {
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            lines.edit();
            WriteLineField(lines, "Nacenka", w);
            // What the lines share is the mark-up and not the price: each new retail price is
            // computed from that line's own VYSOTA_ART.
            WriteLineFieldIfAny(lines, "PP4", RetailPriceFromMarkup(LineFieldNumber(lines, "VYSOTA_ART"), r, priceDecimals));
            lines.post();
        }
    } catch (...) {
        // Only the line in hand is cancelled; those posted before the error keep their new
        // mark-ups. The controls and the cursor are restored before the error goes on to the
        // caller.
        if (lines.isEditing())
            lines.cancel();
        lines.enableControls();
        QApplication::restoreOverrideCursor();
        throw;
    }
    lines.enableControls();
    QApplication::restoreOverrideCursor();
}

// ---- the taxes of a document ------------------------------------------------------

TFormNalogInpDoc::TFormNalogInpDoc(const TDocTaxes &t, QWidget *parent) : QDialog(parent), m_in(t)
{
    setObjectName(QStringLiteral("FormNalogInpDoc"));
    setWindowTitle(QStringLiteral("Налоги"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Название"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Процент"), this), 0, 2);
    EditName1 = lineDialogEdit(this, "EditName1");
    EditName2 = lineDialogEdit(this, "EditName2");
    EditPercent1 = lineDialogEdit(this, "EditPercent1");
    EditPercent2 = lineDialogEdit(this, "EditPercent2");
    for (QLineEdit *e : {EditName1, EditName2})
        e->setMaxLength(30);
    for (QLineEdit *e : {EditPercent1, EditPercent2})
        e->setProperty("mask", QStringLiteral("####.####;1; "));
    grid->addWidget(new QLabel(QStringLiteral("Налог 1"), this), 1, 0);
    grid->addWidget(EditName1, 1, 1);
    grid->addWidget(EditPercent1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Налог 2"), this), 2, 0);
    grid->addWidget(EditName2, 2, 1);
    grid->addWidget(EditPercent2, 2, 2);
    layout->addLayout(grid);
    CheckNonStandard = new QCheckBox(t.forGoods ? QStringLiteral("Изменять нестандартные налоги")
                                                : QStringLiteral("Налоги только для нетоварного остатка"),
                                     this);
    CheckNonStandard->setObjectName(QStringLiteral("CheckNonStandard"));
    layout->addWidget(CheckNonStandard);
    auto *sales = new QGroupBox(QStringLiteral(" Учитывать налог с продаж "), this);
    auto *sl = new QVBoxLayout(sales);
    CheckSalesTax = new QCheckBox(QStringLiteral("Для текущего документа"), sales);
    CheckSalesTaxDefault = new QCheckBox(QStringLiteral("По умолчанию для наличных"), sales);
    CheckSalesTaxDefault->setToolTip(QStringLiteral("Учитывать налог с продаж для новых наличных документов этого типа"));
    sl->addWidget(CheckSalesTax);
    sl->addWidget(CheckSalesTaxDefault);
    // Hidden and not left out: the box is still filled below and read by result, so the setting
    // comes back as it was passed in.
    CheckSalesTaxDefault->setVisible(t.forGoods);
    layout->addWidget(sales);
    auto *margin = new QGroupBox(QStringLiteral(" Налоги только с торговой наценки "), this);
    auto *ml = new QVBoxLayout(margin);
    CheckMargin = new QCheckBox(QStringLiteral("Для текущего документа"), margin);
    CheckMarginDefault = new QCheckBox(QStringLiteral("По умолчанию"), margin);
    CheckMarginDefault->setToolTip(QStringLiteral("Рассчитывать налоги только с торговой наценки для документов этого типа"));
    ml->addWidget(CheckMargin);
    ml->addWidget(CheckMarginDefault);
    layout->addWidget(margin);

    GroupCondition = new QGroupBox(QStringLiteral(" Условие поступления/выбытия (для налогового учета)"), this);
    auto *cl = new QFormLayout(GroupCondition);
    ComboCondition = new QComboBox(GroupCondition);
    ComboCondition->setObjectName(QStringLiteral("ComboCondition"));
    ComboReturn = new QComboBox(GroupCondition);
    ComboReturn->setObjectName(QStringLiteral("ComboReturn"));
    LabelReturn = new QLabel(QStringLiteral("Для возврата"), GroupCondition);
    CheckRemind = new QCheckBox(QStringLiteral("Напоминать при сохранении, если не заполнено"), GroupCondition);
    cl->addRow(ComboCondition);
    cl->addRow(LabelReturn, ComboReturn);
    cl->addRow(CheckRemind);
    layout->addWidget(GroupCondition);
    layout->addWidget(lineDialogButtons(this));

    EditName1->setText(t.name1);
    EditName2->setText(t.name2);
    EditPercent1->setText(FloatToStrBlankZeros(9, 4, t.percent1).trimmed());
    EditPercent2->setText(FloatToStrBlankZeros(9, 4, t.percent2).trimmed());
    CheckSalesTax->setChecked(t.salesTax);
    CheckSalesTaxDefault->setChecked(t.salesTaxDefault);
    CheckMargin->setChecked(t.marginOnly);
    CheckMarginDefault->setChecked(t.marginOnlyDefault);
    CheckRemind->setChecked(t.remindIfEmpty);
    // A negative list number means that the document has no tax condition. The combos stay empty,
    // and result returns the condition code it was given. The return ends the constructor early,
    // so code meant for all documents has to stand above it.
    if (t.conditionList < 0) {
        GroupCondition->hide();
        return;
    }
    // These two fixed entries take indexes 0 and 1, and the list's own texts start at 2.
    // TaxConditionEntries and TaxConditionCode work with these combo indexes, so the order here
    // must not change on its own.
    ComboCondition->addItems({QStringLiteral("Не задано"), QStringLiteral("Не нужно")});
    ComboCondition->addItems(TaxConditionTexts(t.conditionList));
    // List numbers below 1000 also offer a condition for returns. From 1000 up the second combo is
    // hidden and gets no entries, so its index stays -1.
    const bool goods = t.conditionList < 1000;
    LabelReturn->setVisible(goods);
    ComboReturn->setVisible(goods);
    // The return combo takes the texts of the opposite list: for list 0 those of 100, for list 100
    // those of 0.
    if (goods)
        ComboReturn->addItems(TaxConditionTexts(t.conditionList == 0 ? 100 : 0));
    const TTaxConditionChoice c = TaxConditionEntries(t.conditionList, t.conditionCode);
    ComboCondition->setCurrentIndex(c.first);
    ComboReturn->setCurrentIndex(c.second);
    // One condition at a time: a choice in one combo clears the other.
    for (auto [combo, other] : {std::pair{ComboCondition, ComboReturn}, {ComboReturn, ComboCondition}}) {
        combo->setToolTip(combo->currentText());
        // activated is raised by the user's choice and not by setCurrentIndex. Clearing the other
        // combo therefore does not run that combo's handler, which would clear this one in turn.
        connect(combo, &QComboBox::activated, this, [combo, other] {
            if (other->currentIndex() >= 0) {
                other->setCurrentIndex(-1);
                other->setToolTip(QString());
            }
            combo->setToolTip(combo->currentText());
        });
    }
}

// Starts from the values the dialog was opened with, so members that have no box here keep what
// the caller passed.
TDocTaxes TFormNalogInpDoc::result() const
{
    TDocTaxes r = m_in;
    r.name1 = EditName1->text();
    r.name2 = EditName2->text();
    r.percent1 = TypedNumberOrZero(EditPercent1->text());
    r.percent2 = TypedNumberOrZero(EditPercent2->text());
    r.forGoods = CheckNonStandard->isChecked();
    // isModified is true only after typing, as setText in the constructor resets it. A percentage
    // typed again with the same value counts as changed, and the check box marks both taxes as
    // changed even when neither was touched.
    r.changed1 = EditPercent1->isModified() || r.forGoods;
    r.changed2 = EditPercent2->isModified() || r.forGoods;
    r.salesTax = CheckSalesTax->isChecked();
    r.salesTaxDefault = CheckSalesTaxDefault->isChecked();
    r.marginOnly = CheckMargin->isChecked();
    r.marginOnlyDefault = CheckMarginDefault->isChecked();
    r.remindIfEmpty = CheckRemind->isChecked();
    if (m_in.conditionList >= 0)
        r.conditionCode = TaxConditionCode(m_in.conditionList, {ComboCondition->currentIndex(), ComboReturn->currentIndex()});
    return r;
}

// The answer is not simply OK or Cancel: it is true only when a percentage, the sales tax or the
// margin rule changed. After OK with only a name or the tax condition edited, taxes holds the new
// values although the function returns false.
bool EditDocTaxes(TDocTaxes &taxes, QWidget *parent)
{
    TFormNalogInpDoc dialog(taxes, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    const TDocTaxes r = dialog.result();
    // Compared before the assignment below, which overwrites the old values.
    const bool changed = r.changed1 || r.changed2 || r.salesTax != taxes.salesTax || r.marginOnly != taxes.marginOnly;
    taxes = r;
    return changed;
}

// ---- the extra prices of the line's article ---------------------------------------

TFormDopPriceID::TFormDopPriceID(mrl::db::Database db, card::ExtraPriceList &list, const QString &article,
                                 const QString &name, bool currency, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_list(list), m_currency(currency)
{
    // The dialog works on the caller's list, so the list must outlive it. Edits are collected
    // there and reach the database only when EditLineExtraPrices calls apply.
    setObjectName(QStringLiteral("FormDopPriceID"));
    setWindowTitle(QStringLiteral("Цены артикула ") + article);
    setProperty("goodsName", name);
    auto *layout = new QVBoxLayout(this);
    Grid = new QTableWidget(0, 7, this);
    Grid->setObjectName(QStringLiteral("GridPrices"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Вид цены"), QStringLiteral("Орг-ция"), QStringLiteral("Контракт"),
                                     QStringLiteral("Коэфф."), QStringLiteral("Цена, руб."), QStringLiteral("Цена вал."),
                                     QStringLiteral("Дата")});
    // Cells are not typed in directly. Changes go through TFormPriznPrice, which hands back a
    // whole row.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With this policy the grid's context menu consists of the actions added to it further down.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(Grid);
    auto *row = new QHBoxLayout;
    const auto button = [this, row](const char *caption, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    BtnNew = button("Новая", "BtnNew");
    BtnCopy = button("Копия", "BtnCopy");
    BtnCorr = button("Корр", "BtnCorr");
    BtnDelete = button("Удал", "BtnDelete");
    BtnChoose = button("Выбрать", "BtnChoose");
    BtnExit = button("Выход", "BtnExit");
    BtnHelp = button("Помощь", "BtnHelp");
    BtnHelp->setEnabled(false);
    layout->addLayout(row);
    // The number tells EditPrice where its row comes from: 1 a new one, 2 a copy of the current
    // one, 3 the current one itself.
    connect(BtnNew, &QPushButton::clicked, this, [this] { EditPrice(1); });
    connect(BtnCopy, &QPushButton::clicked, this, [this] { EditPrice(2); });
    connect(BtnCorr, &QPushButton::clicked, this, [this] { EditPrice(3); });
    connect(BtnDelete, &QPushButton::clicked, this, &TFormDopPriceID::DeletePrice);
    connect(BtnChoose, &QPushButton::clicked, this, &TFormDopPriceID::Choose);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    const struct {
        const char *caption, *key;
        QPushButton *twin;
        std::function<void()> run;
    } items[] = {
        {"Ввод &новой цены", "F2", BtnNew, [this] { EditPrice(1); }},
        {"&Копирование существующей цены в новую", "F3", BtnNew, [this] { EditPrice(1); }},
        {"Ко&ррекция цены", "F4", BtnCorr, [this] { EditPrice(3); }},
        {"&Удаление цены", "F8", BtnDelete, [this] { DeletePrice(); }},
        {"Вы&бор цены для подстановки в документ", "F9", BtnChoose, [this] { Choose(); }},
        {"В&ыход без выбора цены", "F10", BtnExit, [this] { reject(); }},
    };
    for (const auto &item : items) {
        auto *a = new QAction(QString::fromUtf8(item.caption), this);
        a->setShortcut(QKeySequence(QLatin1String(item.key)));
        a->setShortcutContext(Qt::WindowShortcut);
        QPushButton *twin = item.twin;
        // The action itself stays enabled all the time. The button carries the state that showRows
        // sets, so asking it keeps the key and the menu item from doing what the button refuses at
        // that moment.
        connect(a, &QAction::triggered, this, [twin, run = item.run] {
            if (twin->isEnabled())
                run();
        });
        // Added twice for two purposes: on the dialog the shortcut works wherever the focus is
        // within the window, and on the grid the action appears in the context menu.
        addAction(a);
        Grid->addAction(a);
    }
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_list.count() > 0)
            Choose();
    });
    showRows();
}

bool TFormDopPriceID::event(QEvent *e)
{
    // The coefficient prices follow the article's current base price.
    if (e->type() == QEvent::WindowActivate) {
        // Activation comes at the first showing and again when a child dialog closes. The prices
        // are recalculated before the rows are drawn, or the grid would show the old amounts.
        m_list.RecalcCoefPrices();
        showRows();
    }
    return QDialog::event(e);
}

void TFormDopPriceID::showRows()
{
    const int rd = DecimalsSettings().Znak_drb, vd = DecimalsSettings().Valt_drb;
    // Remembered before the row count changes, because shrinking the table can move the current
    // cell.
    const int current = Grid->currentRow();
    Grid->setRowCount(m_list.count());
    for (int r = 0; r < m_list.count(); ++r) {
        const card::ExtraPrice &p = m_list.row(r);
        const QStringList cells = {p.kind,
                                   p.user,
                                   p.contract,
                                   FloatToStrBlankZeros(12, 6, p.coef).trimmed(),
                                   FormatSum(0, rd, p.rub),
                                   FormatSum(0, vd, p.valt),
                                   p.date.toString(QStringLiteral("dd.MM.yyyy"))};
        // The table owns its items and deletes the one that is replaced, so filling the rows again
        // does not leak.
        for (int c = 0; c < cells.size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (m_list.count() > 0)
        Grid->setCurrentCell(qBound(0, current, m_list.count() - 1), 0);
    const bool editable = m_list.editable();
    const bool rows = m_list.count() > 0;
    BtnNew->setEnabled(editable);
    for (QPushButton *b : {BtnCopy, BtnCorr, BtnDelete})
        b->setEnabled(editable && rows);
    // Choosing needs only a row, not the right to edit, so a user who may not change prices can
    // still take one into the document.
    BtnChoose->setEnabled(rows);
}

void TFormDopPriceID::EditPrice(int tag)
{
    const int current = Grid->currentRow();
    // A new price needs no current row and works on an empty list; copying and correcting need one
    // that exists. The check is repeated here and not left to the state of the buttons.
    if (!m_list.editable() || (tag != 1 && (current < 0 || current >= m_list.count())))
        return;
    // The row is a copy, edited in the child dialog. The list changes only at post below, so
    // Cancel needs no undoing.
    const card::ExtraPrice row = tag == 1 ? m_list.newRow() : tag == 2 ? m_list.copyOf(current) : m_list.row(current);
    TFormPriznPrice dialog(m_db, m_list, row, m_currency, this);
    if (ExecModal(dialog) == QDialog::Accepted) {
        try {
            // Index -1 stands for an added row, used for new and copied prices alike; a correction
            // replaces the row at its own index.
            m_list.post(tag == 3 ? current : -1, dialog.row());
        } catch (const mrl::Error &) {
            // A row that cannot be posted is dropped, as a cancelled edit.
        }
    }
    showRows();
}

void TFormDopPriceID::DeletePrice()
{
    const int current = Grid->currentRow();
    if (!m_list.editable() || current < 0 || current >= m_list.count())
        return;
    if (MessageDlg(QStringLiteral("Вы действительно хотите удалить цену?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Only the list in memory loses the price here. The database follows when the list is applied
    // after the dialog.
    m_list.remove(current);
    showRows();
}

void TFormDopPriceID::Choose()
{
    const int current = Grid->currentRow();
    if (current < 0 || current >= m_list.count())
        return;
    // Set before accept, because EditLineExtraPrices looks for an accepted dialog together with an
    // index of at least 0.
    m_chosen = current;
    accept();
}

// Lets the user edit the article's extra prices and take one into the current line. The steps are
// reading the article's base price, running the dialog on the list, writing the list back, and
// then writing the line. True means that the line received a price and was posted; edits of the
// list alone give false.
bool EditLineExtraPrices(mrl::db::Database db, DataSet &lines, const TExtraPriceLine &how, QWidget *parent)
{
    PostIfEditing(lines);
    if (lines.isEmpty())
        return false;
    const QString article = LineFieldText(lines, "NAME_PREDM");
    const int warehouse = lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    card::ExtraPriceList::Basis basis;
    try {
        const std::unique_ptr<mrl::db::Query> q =
            OpenSQLQuery(QStringLiteral("SELECT PRIZN_VALT, CENA_ARTIC, CENA_VALT, COD_VALT FROM SCL_ARTC"
                                        " WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                         {{"a", article}, {"s", warehouse}}, db);
        // The base price belongs to an article in a warehouse. Without such a row there is nothing
        // to base coefficient prices on, and the function ends without a message.
        if (!q->next())
            return false;
        basis.currency = q->value(QStringLiteral("PRIZN_VALT")).toBool();
        basis.rub = q->value(QStringLiteral("CENA_ARTIC")).toDouble();
        basis.valt = q->value(QStringLiteral("CENA_VALT")).toDouble();
        basis.rubDecimals = how.rubDecimals;
        basis.valtDecimals = how.valDecimals;
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return false;
    }
    card::ExtraPriceList list;
    const QString failure = list.open(db, article, warehouse);
    if (!failure.isEmpty()) {
        ErrorEntry(failure);
        return false;
    }
    // The basis has to be set before the dialog runs, as the dialog recalculates the coefficient
    // prices as soon as its window is activated.
    list.setBasis(basis);
    // Both rights are needed: one denial is enough to make the list read-only.
    list.setEditable(!EntryFunctionDenied(QStringLiteral("CorrPriceSpr")) && !EntryFunctionDenied(QStringLiteral("CorrDopPr")));
    TFormDopPriceID dialog(db, list, article, LineFieldText(lines, "nametovar"), basis.currency, parent);
    const bool chosen = ExecModal(dialog) == QDialog::Accepted && dialog.chosen() >= 0;
    // The price is copied out before apply, so what goes into the line does not depend on what
    // apply does with the rows.
    const card::ExtraPrice price = chosen ? list.row(dialog.chosen()) : card::ExtraPrice();
    // The list's edits are kept whether a price was chosen or not; the
    // procedure writes them all or none.
    try {
        list.apply(db);
    } catch (const mrl::Error &e) {
        // A failed write is reported and does not end the function: a price that was chosen is
        // still offered to the line below.
        ErrorEntry(e.message());
    }
    if (!chosen)
        return false;
    TChosenPriceInput in;
    in.priceSum = how.priceSum;
    in.rub = price.rub;
    in.valt = price.valt;
    // The currency is read from a different field in each mode, EDIN_RZM with priceSum and
    // codvalut without it.
    in.lineCurrency = LineFieldText(lines, how.priceSum ? "EDIN_RZM" : "codvalut");
    in.autoCurs = how.autoCurs;
    // Calling an empty std::function throws, so a caller without rates gets a stand-by function
    // that answers 0 for any currency.
    const TChosenPriceResult r = ChosenPriceForLine(in, how.rate ? how.rate : [](const QString &) { return 0.0; });
    // Checked before the line is put into edit, so a missing rate leaves the line as it was.
    if (r.noRate) {
        WarnEntry(QString::fromUtf8(kNoRateText));
        return false;
    }
    editDialogLine(lines);
    if (how.priceSum) {
        QString mark = price.kind;
        const QString pre = how.usePreOO;
        // The prefix is kept only if the line's mark already contains it: with a prefix of "A", a
        // mark holding "A" and a price kind "B", the new mark is "AB", otherwise just "B". The
        // test for an empty prefix comes first because every string contains the empty one.
        if (!pre.isEmpty() && LineFieldText(lines, "OS_OTM").contains(pre))
            mark = pre + mark;
        WriteLineFieldIfAny(lines, "OS_OTM", mark);
        // In this mode the line takes the price's mark, its currency and the currency amount; the
        // ruble price is not written here.
        WriteLineField(lines, "codvalut", r.currency);
        WriteLineField(lines, "CENA_VALUT", r.valt);
    } else {
        // Both amounts are written, the ruble one last, so it is the value that stays should
        // writing the currency price set off a recalculation.
        WriteLineField(lines, "CENA_VALUT", r.valt);
        WriteLineField(lines, "Cena_PREDM", r.rub);
    }
    lines.post();
    return true;
}

} // namespace tvrx
