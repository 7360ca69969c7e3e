/*
 * Holds the program's settings dialogs and the functions that run two of them. Each dialog fills
 * its controls in the constructor from the values it is given or reads, and hands the result back
 * through getters or its own Save(). Storing is split accordingly: EditProgramSettings() saves
 * what TSetupDialog returns, TNetIntervalDlg only reports its values, and TfrmParams writes
 * through m_params and stays open if that fails. An mrl::Error from saving is shown to the user
 * and goes no further.
 */
#include "orders/frame/FrameDialogs.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orders {

namespace {

// The buttons belong to the dialog and are already wired to accept() and reject(); the caller only
// places them in a layout.
QDialogButtonBox *okCancel(QDialog *d)
{
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    b->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

// The range is set before the value: a new spin box ends at 99, so a period of 300 would be cut to
// 99 the other way round. A value outside min and max is moved to the nearer one.
QSpinBox *counter(QWidget *parent, int min, int max, int value)
{
    auto *s = new QSpinBox(parent);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

} // namespace

// Keeps a copy of the current settings beside the controls, for Settings() to start from.
TSetupDialog::TSetupDialog(const TScmSettings &current, QWidget *parent) : QDialog(parent), m_current(current)
{
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(QStringLiteral("Настройка"));
    auto *digits = new QGroupBox(QStringLiteral("Количество знаков после запятой"), this);
    auto *form = new QFormLayout(digits);
    form->addRow(QStringLiteral("В количествах"), m_quantity = counter(digits, 0, MaxScmDecimals, current.QuantityDecimals));
    form->addRow(QStringLiteral("В рублевых ценах и суммах"),
                 m_rub = counter(digits, 0, MaxScmDecimals, current.currencyDecimals));
    form->addRow(QStringLiteral("В валютных ценах и суммах"),
                 m_currency = counter(digits, 0, MaxScmDecimals, current.CurrencyAmountDecimals));
    m_paint = new QCheckBox(QStringLiteral("Подсвечивать в реестре заказов несоответсвие сумм и количеств"), this);
    m_paint->setChecked(current.PaintOrdersInColor);
    m_sardal = new QCheckBox(QStringLiteral("Новый артикул - макс. значение(для проц разбора прайс-листов)"), this);
    m_sardal->setChecked(current.SardalImportArtc);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(digits);
    layout->addWidget(m_paint);
    layout->addWidget(m_sardal);
    layout->addWidget(okCancel(this));
}

// Starts from the copy, so fields without a control here come back unchanged.
TScmSettings TSetupDialog::Settings() const
{
    TScmSettings s = m_current;
    s.QuantityDecimals = m_quantity->value();
    s.currencyDecimals = m_rub->value();
    s.CurrencyAmountDecimals = m_currency->value();
    s.PaintOrdersInColor = m_paint->isChecked();
    s.SardalImportArtc = m_sardal->isChecked();
    return s;
}

// True only when the settings were saved and differ from before. A cancel, a failed save and an
// "Ok" without changes all give false, and the caller's settings are replaced only after a
// successful save.
bool EditProgramSettings(TScmSettings &settings, QWidget *parent)
{
    TSetupDialog d(settings, parent);
    if (d.exec() != QDialog::Accepted)
        return false;
    const TScmSettings chosen = d.Settings();
    try {
        SaveProgramSettings(chosen);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    // Compared before the assignment below makes the two equal.
    const bool changed = !(chosen == settings);
    settings = chosen;
    return changed;
}

// Offers the refresh mode and its period; the caller reads both after the dialog and does the
// storing.
TNetIntervalDlg::TNetIntervalDlg(int refreshMode, int periodSeconds, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NetIntervalDlg"));
    setWindowTitle(QStringLiteral("Настройка обновлений"));
    auto *what = new QGroupBox(QStringLiteral("Что делается при обновлении"), this);
    auto *whatLayout = new QVBoxLayout(what);
    m_mode = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("Выводить сообщение об изменениях"), QStringLiteral("Обновлять окна")};
    // The button's id is the mode itself, so the order of the captions fixes what 0 and 1 mean.
    for (int mode = 0; mode < 2; ++mode) {
        auto *r = new QRadioButton(captions[mode], what);
        m_mode->addButton(r, mode);
        whatLayout->addWidget(r);
    }
    // A mode other than 0 or 1 has no button and leaves both unticked.
    if (QAbstractButton *b = m_mode->button(refreshMode))
        b->setChecked(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Период обновления, с"), m_period = counter(this, 0, 10000, periodSeconds));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

// With nothing ticked checkedId() is -1, which is returned as mode 0.
int TNetIntervalDlg::RefreshMode() const
{
    return std::max(m_mode->checkedId(), 0);
}

int TNetIntervalDlg::PeriodSeconds() const
{
    return m_period->value();
}

// Builds one control per parameter definition: a tick box for a flag, otherwise a combo box of the
// parameter's choices. The controls are kept by d.inside, the key under which Save() writes them
// back.
TfrmParams::TfrmParams(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_params(db)
{
    setObjectName(QStringLiteral("frmParams"));
    setWindowTitle(QStringLiteral("Параметры"));
    auto *form = new QFormLayout;
    for (const TOrderParameterDef &d : OrderParameterDefs()) {
        QWidget *control = nullptr;
        const QString value = m_params.Value(d.inside);
        if (d.flag) {
            auto *box = new QCheckBox(d.caption);
            // Letter case is ignored: "true" ticks the box too, while other text, an empty one
            // included, leaves it clear.
            box->setChecked(value.compare(u"True", Qt::CaseInsensitive) == 0);
            m_checks.insert(d.inside, box);
            form->addRow(box);
            control = box;
        } else {
            auto *combo = new QComboBox;
            for (const TParamChoice &c : m_params.Choices(d.inside))
                combo->addItem(c.text, c.key);
            // A value that is not among the choices gives index -1, so the combo box shows none of
            // them and Save() passes it over.
            combo->setCurrentIndex(combo->findData(value));
            m_combos.insert(d.inside, combo);
            form->addRow(d.caption, combo);
            control = combo;
        }
        // The row stays visible but locked, with the reason in its tooltip; Save() skips it by the
        // same test.
        if (!m_params.IsConfigured(d.inside)) {
            control->setEnabled(false);
            control->setToolTip(QStringLiteral("Параметр %1 не настроен").arg(d.inside));
        }
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("Сохранить"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Closes only after a successful save, so a failure leaves the entries on screen for another
    // try.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Hands the values over first and writes them with one m_params.Save() at the end. Returns false
// once the error has been shown.
bool TfrmParams::Save()
{
    try {
        for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
            if (m_params.IsConfigured(it.key()))
                m_params.SetValue(it.key(), it.value()->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        // An index of -1 means nothing was chosen; writing it would replace the stored value with
        // an empty one.
        for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
            if (m_params.IsConfigured(it.key()) && it.value()->currentIndex() >= 0)
                m_params.SetValue(it.key(), it.value()->currentData().toString());
        m_params.Save();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    return true;
}

// The try covers the constructor as well, which reads the parameters: an mrl::Error there is shown
// and no dialog opens.
void ShowProgramParameters(mrl::db::Database db, QWidget *parent)
{
    try {
        TfrmParams dialog(db, parent);
        dialog.exec();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

} // namespace orders
