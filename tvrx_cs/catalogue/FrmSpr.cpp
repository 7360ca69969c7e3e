/*
 * Lets the user enter a filter value with its matching rules, either by typing or by picking from
 * a reference query. EnterValueCondition runs TFrmSpr and returns a code: 0 cancelled, 1 apply, -1
 * remove the filter. The reference button of that dialog calls PickValueFromQuery, which shows the
 * query's rows in a TFrm_spr and returns the first column of the chosen row.
 */
#include "tvrx_cs/catalogue/FrmSpr.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Builds a titled pair of exclusive radio buttons with the first one chosen. The buttons come back
// through the references, so the dialog can read and set them directly; the box owns them.
QGroupBox *frmSprSwitch(QWidget *parent, const QString &title, const char *name, QRadioButton *&first,
                        const QString &firstText, QRadioButton *&second, const QString &secondText)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(box);
    first = new QRadioButton(firstText, box);
    second = new QRadioButton(secondText, box);
    auto *group = new QButtonGroup(box);
    group->addButton(first, 0);
    group->addButton(second, 1);
    first->setChecked(true);
    row->addWidget(first);
    row->addWidget(second);
    return box;
}

} // namespace

TFrmSpr::TFrmSpr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSpr"));
    setWindowTitle(QStringLiteral("Введите значение"));
    setWindowFlag(Qt::Tool);
    auto *layout = new QVBoxLayout(this);
    Ed_value = new QLineEdit(this);
    Ed_value->setObjectName(QStringLiteral("Ed_value"));
    layout->addWidget(Ed_value);
    layout->addWidget(frmSprSwitch(this, QStringLiteral("Совпадение значений"), "RG_accurance", FullButton,
                                   QStringLiteral("полное"), PartButton, QStringLiteral("частичное")));
    layout->addWidget(frmSprSwitch(this, QStringLiteral("Отбор по значению"), "Rg_beside", EqualButton,
                                   QStringLiteral("равному"), ExceptButton, QStringLiteral("исключая")));
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Снять отбор"), this);
    BitBtn4 = new QPushButton(QStringLiteral("Справочник"), this);
    for (QPushButton *b : {BitBtn1, cancel, BitBtn3, BitBtn4})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Blanks alone are refused, but the trimming is for this test only: Condition() returns
        // the text as typed.
        if (Ed_value->text().trimmed().isEmpty()) {
            ShowError(QStringLiteral("Введите значение!"));
            return;
        }
        m_code = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Removing the filter also accepts the dialog, so m_code is what tells it from OK. No value is
    // required here.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        m_code = -1;
        accept();
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        try {
            const QString value = PickValueFromQuery(m_sql);
            // A null string means nothing was picked and leaves the typed text alone. Errors of
            // the reference query are shown here, so that no mrl::Error escapes into the Qt event
            // loop.
            if (!value.isNull())
                Ed_value->setText(value);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
}

// Must run before the dialog is shown: it supplies the SQL for the reference button and clears the
// code. Checking one button of a pair unchecks the other through their group.
void TFrmSpr::Prepare(const QString &referenceSql, const TValueCondition &condition)
{
    m_code = 0;
    m_sql = referenceSql;
    Ed_value->setText(condition.Value);
    (condition.FullMatch ? FullButton : PartButton)->setChecked(true);
    (condition.Exclude ? ExceptButton : EqualButton)->setChecked(true);
}

TValueCondition TFrmSpr::Condition() const
{
    return {Ed_value->text(), FullButton->isChecked(), ExceptButton->isChecked()};
}

int EnterValueCondition(const QString &referenceSql, TValueCondition &condition)
{
    TFrmSpr dialog;
    dialog.Prepare(referenceSql, condition);
    if (ExecModal(dialog) != QDialog::Accepted)
        return 0;
    // Reached for -1 as well as for 1, so the caller's condition is overwritten in both cases;
    // after a cancel it stays as it was.
    condition = dialog.Condition();
    return dialog.ResultCode();
}

TFrm_spr::TFrm_spr(const QString &sql, QWidget *parent)
    : QDialog(parent), m_query(std::make_unique<mrl::data::SqlDataSet>(GetFreeDatabase(), sql))
{
    setObjectName(QStringLiteral("Frm_spr"));
    setWindowTitle(QStringLiteral("Выберите значение из справочника"));
    m_query->setObjectName(QStringLiteral("Query"));
    // The query is opened before any widget is built. An mrl::Error thrown here leaves the
    // constructor, the dialog never appears, and the reference button's handler shows the message.
    m_query->open();
    auto *layout = new QVBoxLayout(this);
    DBGrid = new mrl::ui::DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(m_query.get());
    DBGrid->setReadOnly(true);
    layout->addWidget(DBGrid);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *search = new QPushButton(QStringLiteral("Поиск"), this);
    for (QPushButton *b : {ok, cancel, search})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(search, &QPushButton::clicked, this, [this] { mrl::ui::SearchGrid(*DBGrid); });
    resize(420, 360);
}

TFrm_spr::~TFrm_spr() = default;

QVariant TFrm_spr::CurrentValue() const
{
    if (!m_query->isActive() || m_query->isEmpty())
        return {};
    // The column is taken by position, so the reference SQL has to select the wanted value first;
    // further columns are there for the user to read.
    return m_query->field(0).value();
}

QString PickValueFromQuery(const QString &sql)
{
    TFrm_spr dialog(sql);
    if (ExecModal(dialog) != QDialog::Accepted)
        return {};
    const QVariant value = dialog.CurrentValue();
    // Callers tell "nothing picked" from a picked value by isNull(). A database null counts as
    // nothing picked, while a non-null value whose text is a null string is swapped for a non-null
    // one, so it still reaches the input field.
    return value.isNull() ? QString() : (value.toString().isNull() ? QStringLiteral("") : value.toString());
}

} // namespace tvrx
