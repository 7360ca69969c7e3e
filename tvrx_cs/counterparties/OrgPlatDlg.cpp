/*
 * Edits one payer row of a counterparty in a dialog whose editors are built from the column table
 * srv::PayerColumns(). OpenOrgPlat is the way in: it checks the rights, reads or composes the
 * starting row, fills the lists and runs the dialog modally. Editors and labels are kept by column
 * name, and that name is the link between a row, its editors and the saved values. The flag
 * m_modified decides whether Save writes or merely closes and whether Discard asks first. The key
 * of a saved row returns to the caller through m_recno.
 */
#include "tvrx_cs/counterparties/OrgPlatDlg.h"

#include "tvrx_cs/counterparties/model/PayerPanel.h"

#include "tvrx_cs/counterparties/MbBank.h"
#include "server/partners/PayerRows.h"
#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/counterparties/model/OrganizEditRules.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Columns edited through a list with typing, and their limits.
int orgPlatListLimit(const QString &column)
{
    // The result chooses the editor as well as its limit: 0 means a plain line edit, any other
    // number an editable list with that maximum length. GOROD thus gives a list box that takes 40
    // characters.
    if (column == QLatin1String("TOWNB_USER"))
        return 28;
    if (column == QLatin1String("GOROD"))
        return 40;
    if (column == QLatin1String("KONTRAKT"))
        return 30;
    return 0;
}

// The table name is put into the SQL as text, because a table name cannot be bound as a parameter.
// It must therefore be a fixed name from the code, as it is in both calls below.
QStringList orgPlatBookValues(const QString &table)
{
    QStringList values;
    mrl::db::Query q(GetFreeDatabase(), QStringLiteral("SELECT SIGNIFIC FROM %1 ORDER BY SIGNIFIC").arg(table));
    q.exec();
    while (q.next())
        values << q.value(0).toString().trimmed();
    return values;
}

} // namespace

TOrgPlat::TOrgPlat(const QVariantMap &partner, const QVariantMap &row, qint64 recno, bool viewOnly, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_partner(partner), m_row(row),
      m_recno(recno), m_viewOnly(viewOnly)
{
    setObjectName(QStringLiteral("OrgPlat"));
    setWindowTitle(QStringLiteral(" дополнительных реквизитов организации"));
    m_panel = new QWidget(this);
    auto *grid = new QGridLayout(m_panel);
    m_heading = new QLabel(QStringLiteral("%1 (%2)").arg(partner.value(QStringLiteral("NAME_USER")).toString().trimmed(),
                                                         partner.value(QStringLiteral("N_USER")).toString().trimmed()),
                           this);
    m_heading->setObjectName(QStringLiteral("LblHeading"));
    m_heading2 = new QLabel(QStringLiteral("Дополнительные адресные реквизиты"), this);
    int line = 0;
    grid->addWidget(m_heading, line++, 0, 1, 4);
    const auto &columns = srv::PayerColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const srv::TPayerColumn &c = columns[i];
        const QString name = QLatin1String(c.name);
        if (name == QLatin1String("DOST_ADRESS"))
            grid->addWidget(m_heading2, line++, 0, 1, 4);
        auto *label = new QLabel(QString::fromUtf8(c.label), m_panel);
        QWidget *editor = nullptr;
        if (const int limit = orgPlatListLimit(name)) {
            auto *box = new QComboBox(m_panel);
            box->setEditable(true);
            box->lineEdit()->setMaxLength(limit);
            // Fires for texts set by code as well as for typing. Code that fills the editors has
            // to set or restore m_modified afterwards.
            connect(box, &QComboBox::editTextChanged, this, [this] { m_modified = true; });
            editor = box;
        } else {
            auto *edit = new QLineEdit(m_panel);
            if (c.length > 0)
                edit->setMaxLength(c.length);
            // With this mask an untouched editor returns its two dots and not an empty text;
            // values() relies on the date parse failing for it.
            if (name == QLatin1String("KNTRS_USER"))
                edit->setInputMask(QStringLiteral("99.99.9999;_"));
            connect(edit, &QLineEdit::textChanged, this, [this] { m_modified = true; });
            editor = edit;
        }
        editor->setObjectName(name);
        editor->setEnabled(!viewOnly);
        label->setBuddy(editor);
        // The column name is the key for setText, text, values and the compact layout, so each
        // column name must occur once in the table.
        m_editors.insert(name, editor);
        m_labels.insert(name, label);
        // Two columns of editors.
        const int half = int(columns.size() + 1) / 2;
        // The columns are split into two halves, the left one taking the odd one out. With 17
        // columns half is 9: indices 0 to 8 go into the left pair of grid columns, 9 to 16 into
        // the right pair, where index 9 starts again at offset 0.
        const int column = int(i) < half ? 0 : 2;
        const int at = line + (int(i) < half ? int(i) : int(i) - half);
        grid->addWidget(label, at, column);
        grid->addWidget(editor, at, column + 1);
    }
    m_buttons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttons);
    // In view mode this button only leaves the dialog: Save rejects at once when m_viewOnly is
    // set.
    m_save = new QPushButton(viewOnly ? QStringLiteral("Выход") : QStringLiteral("Сохранить"), m_buttons);
    m_save->setObjectName(QStringLiteral("BtnSave"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Не сохранять"), m_buttons);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setVisible(!viewOnly);
    m_bank = new QPushButton(QStringLiteral("Банк"), m_buttons);
    m_bank->setObjectName(QStringLiteral("BtnBank"));
    m_bank->setAutoDefault(false);
    m_bank->setVisible(TSaveConfig::Create(1, QStringLiteral("BANK")).ReadBool(QStringLiteral("visible"), false));
    m_bank->setEnabled(!viewOnly);
    buttons->addWidget(m_bank);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(m_buttons);
    connect(m_save, &QPushButton::clicked, this, &TOrgPlat::Save);
    connect(m_cancel, &QPushButton::clicked, this, &TOrgPlat::Discard);
    connect(m_bank, &QPushButton::clicked, this, &TOrgPlat::ChooseRowBank);
    // Setting the texts raises m_modified through the handlers above, so the flag is computed only
    // after this loop. A new row holding just N_USER has size 1 and counts as untouched; one
    // filled from a card has more columns and can be saved without any typing.
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        setText(it.key(), PartnerFieldText(row.value(it.key())));
    // Filling the editors from the row counts as a change, as when the
    // register fills a new row before showing the dialog.
    m_modified = recno == 0 && !viewOnly && row.size() > 1;
    setFixedSize(sizeHint());
}

void TOrgPlat::setLists(const QStringList &towns, const QStringList &contracts)
{
    // Clearing and filling the boxes raises m_modified although the user changed nothing, so the
    // flag is put back at the end.
    const bool was = m_modified;
    for (const char *column : {"TOWNB_USER", "GOROD", "KONTRAKT"}) {
        // The cast is unchecked. These three columns must be the ones for which orgPlatListLimit
        // returns a limit, since the others have line edits.
        auto *box = static_cast<QComboBox *>(m_editors.value(QLatin1String(column)));
        // clear() also drops the typed text, so the text is kept here and set again after the new
        // items are in.
        const QString current = box->currentText();
        box->clear();
        box->addItems(qstrcmp(column, "KONTRAKT") == 0 ? contracts : towns);
        box->setEditText(current);
    }
    m_modified = was;
}

// Labels of columns the dialog does not have are passed over. Call this before applyCompactLayout,
// which measures the label texts to place the editors.
void TOrgPlat::setColumnLabels(const QHash<QString, QString> &labels)
{
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        if (QLabel *l = m_labels.value(it.key()))
            l->setText(it.value());
}

void TOrgPlat::applyCompactLayout(const QStringList &columns)
{
    m_heading->hide();
    m_heading2->hide();
    // Deleting a layout leaves its widgets alive. It has to go because it would move the widgets
    // again and undo the positions set below.
    delete m_panel->layout();
    for (QLabel *l : std::as_const(m_labels))
        l->hide();
    // The editors are hidden, not removed: values() still reads every one of them, so columns
    // outside the compact list keep their contents when the row is saved.
    for (QWidget *e : std::as_const(m_editors))
        e->hide();
    QList<QLabel *> shown;
    int width = 0;
    // A first pass finds the widest of the shown labels, so that all editors can start at the same
    // left edge.
    for (const QString &c : columns)
        if (QLabel *l = m_labels.value(c)) {
            l->adjustSize();
            width = std::max(width, l->width());
            shown << l;
        }
    const int h = shown.isEmpty() ? 0 : shown.first()->height();
    const int panelWidth = std::max(m_panel->width(), 400);
    int n = 0;
    for (const QString &c : columns) {
        QLabel *l = m_labels.value(c);
        QWidget *e = m_editors.value(c);
        // An unknown column is skipped before n is raised, so it leaves no gap between the rows.
        if (!l || !e)
            continue;
        // Rows are a label height plus 7 apart, starting at 10. With labels 16 high the tops are
        // 10, 33 and 56, and three rows make the panel 89 high.
        const int top = (h + 7) * n + 10;
        l->setGeometry(10, top, width, h);
        e->setGeometry(10 + width + 5, top, panelWidth - width - 20, h + 4);
        l->show();
        e->show();
        ++n;
    }
    m_panel->setFixedHeight((h + 7) * n + 20);
    setFixedSize(std::max(panelWidth + 20, m_buttons->sizeHint().width()), m_buttons->sizeHint().height() + 20 + (h + 7) * n);
}

// A column without an editor yields a null widget, both casts then give null, and the call does
// nothing.
void TOrgPlat::setText(const QString &column, const QString &text)
{
    QWidget *w = m_editors.value(column);
    if (auto *box = qobject_cast<QComboBox *>(w))
        box->setEditText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
}

QString TOrgPlat::text(const QString &column) const
{
    QWidget *w = m_editors.value(column);
    if (auto *box = qobject_cast<QComboBox *>(w))
        return box->currentText().trimmed();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text().trimmed();
    return {};
}

QVariantMap TOrgPlat::values() const
{
    // Starts from the row the dialog was given, so that columns without an editor go through the
    // save unchanged.
    QVariantMap row = m_row;
    row.insert(QStringLiteral("N_USER"), m_partner.value(QStringLiteral("N_USER")));
    for (const srv::TPayerColumn &c : srv::PayerColumns()) {
        const QString name = QLatin1String(c.name);
        const QString t = text(name);
        // An emptied number is stored as null and not as zero.
        if (name == QLatin1String("REG_NUM"))
            row.insert(name, t.isEmpty() ? QVariant() : QVariant(t.toDouble()));
        else if (name == QLatin1String("KNTRS_USER")) {
            // "05.03.2024" becomes midnight of that day. An empty or partly filled mask does not
            // parse, and the column is saved as null.
            const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
            row.insert(name, d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant());
        } else
            row.insert(name, t);
    }
    return row;
}

void TOrgPlat::Save()
{
    // Closing without a change counts as a rejection, so OpenOrgPlat returns false and its caller
    // sees that nothing was saved.
    if (m_viewOnly || !m_modified) {
        reject();
        return;
    }
    try {
        mrl::db::Database db = GetFreeDatabase();
        const QString name = text(QStringLiteral("N_USERPLAT"));
        // A name that is already taken is only a warning, which the user may override with OK. Any
        // other answer returns to the dialog with the entries kept.
        if (srv::PayerNameTaken(db, name, m_recno)
            && MessageDlg(QStringLiteral("Такое значение поля \"%1\" уже есть.\n\rПродолжить сохранение.")
                              .arg(m_labels.value(QStringLiteral("N_USERPLAT"))->text()),
                          TMsgKind::Information, QMessageBox::Ok | QMessageBox::No)
                   != QMessageBox::Ok)
            return;
        QVariantMap row = values();
        // A non-empty text is the reason for refusing the row. This check cannot be overridden,
        // unlike the question about the name.
        if (const QString refused = CheckPayerSave(db, row, m_options); !refused.isEmpty()) {
            QApplication::beep();
            ShowInfo(refused);
            return;
        }
        // The returned key replaces the 0 of a new row, and OpenOrgPlat passes it on to its
        // caller.
        m_recno = srv::PostPayerRow(db, row, m_recno, m_options.innUnique);
        // Announced only after the row is posted, so that a register which reloads on the notice
        // finds the saved data.
        NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
        m_row = row;
        m_modified = false;
        accept();
    } catch (const mrl::Error &e) {
        // The values entered stay in the dialog.
        MessageDlg(e.message(), TMsgKind::Information, QMessageBox::Ok);
    }
}

void TOrgPlat::Discard()
{
    // Asks only when something was changed; an untouched dialog closes at once.
    if (m_modified
        && MessageDlg(QStringLiteral("Вы отказываетесь от изменения дополнительных реквизитов \"%1\" организации %2?")
                          .arg(text(QStringLiteral("N_USERPLAT")), m_partner.value(QStringLiteral("NAME_USER")).toString().trimmed()),
                      TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
               != QMessageBox::Ok)
        return;
    reject();
}

void TOrgPlat::ChooseRowBank()
{
    // The order matches the four texts of TBankValue, so the same index serves for reading the
    // editors and for writing the chosen bank back.
    const char *columns[] = {"COD_B_USER", "BANK_USER", "TOWNB_USER", "SCT_2_USER"};
    TBankValue bank;
    // With neither code nor bank name entered the value stays without texts, and the chooser does
    // not search for a row.
    if (!text(QStringLiteral("COD_B_USER")).isEmpty() || !text(QStringLiteral("BANK_USER")).isEmpty())
        for (const char *c : columns)
            bank << text(QLatin1String(c));
    if (!ChooseBank(bank, this))
        return;
    for (int i = 0; i < 4; ++i)
        setText(QLatin1String(columns[i]), bank.value(i));
    // Set explicitly, because an editor that receives the text it already holds emits no signal.
    m_modified = true;
}

bool OpenOrgPlat(TOrgPlatOpening how, const QVariantMap &partner, qint64 &recno, QWidget *parent, TPayerSaveOptions options,
                 const QList<std::pair<QString, QString>> &compact)
{
    // The right can only switch the option on; an option the caller has already set stays set.
    options.saveNoFields = options.saveNoFields || StartupSteps().IsFunctionAllowed(QStringLiteral("SaveOrgNoFields"));
    const QString code = partner.value(QStringLiteral("N_USER")).toString().trimmed();
    if (code.isEmpty())
        return false;
    // The three ways that create a row need the NEWORG right and start with key 0, which makes the
    // save insert instead of correct.
    const bool adding = how == TOrgPlatOpening::New || how == TOrgPlatOpening::CopyCard || how == TOrgPlatOpening::CopyRow;
    if (adding && !StartupSteps().IsFunctionAllowed(QStringLiteral("NEWORG"))) {
        ShowAccessDenied();
        return false;
    }
    mrl::db::Database db = GetFreeDatabase();
    // A wholly new row holds only the counterparty's code. The dialog's constructor depends on
    // this size of 1 to treat the row as unchanged.
    QVariantMap row{{"N_USER", code}};
    if (how == TOrgPlatOpening::Correct || how == TOrgPlatOpening::View || how == TOrgPlatOpening::CopyRow) {
        // An empty result means that the row cannot be read, for instance because it has been
        // deleted meanwhile, and no dialog is shown.
        row = srv::ReadPayerRow(db, recno);
        if (row.isEmpty())
            return false;
    }
    if (how == TOrgPlatOpening::CopyCard) {
        // The card's columns of the same meaning.
        const char *same[][2] = {{"NAMEP_USER", "NAMEP_USER"}, {"BANK_USER", "BANK_USER"},   {"SCT_B_USER", "SCT_B_USER"},
                                 {"COD_B_USER", "COD_B_USER"}, {"TOWNB_USER", "TOWNB_USER"}, {"PST_B_USER", "PST_B_USER"},
                                 {"SCT_2_USER", "SCT_2_USER"}, {"OKONH_USER", "OKONH_USER"}, {"OKPO_USER", "OKPO_USER"},
                                 {"KPP", "KPP"},               {"UR_ADRESS", "ADRES_USER"},  {"DOST_ADRESS", "DOST_ADRESS"},
                                 {"TELEFON", "TEL1_USER"},     {"MAIL", "EMAIL_USER"},       {"KNTRS_USER", "KNTRS_USER"},
                                 {"IND_DOSTAV", "INDEX_USER"}, {"REG_NUM", "REGIS_USER"}};
        // In each pair the first name is the payer row's column and the second the card's:
        // UR_ADRESS takes its value from ADRES_USER.
        for (const auto &s : same)
            row.insert(QLatin1String(s[0]), partner.value(QLatin1String(s[1])));
    }
    if (how == TOrgPlatOpening::CopyRow) {
        // The copy is a row of its own: it gets its own key and unique code.
        row.remove(QStringLiteral("RECNO_PARTPLAT"));
        row.insert(QStringLiteral("UNIC_CODE"), QString());
    }
    const qint64 key = adding ? 0 : recno;
    TOrgPlat dialog(partner, row, key, how == TOrgPlatOpening::View, parent);
    // Indexed by the value of how, so the order must stay that of TOrgPlatOpening: View is 2 and
    // gives "Просмотр". The window title set by the constructor is appended.
    const char *prefixes[] = {"Ввод новых", "Коррекция ", "Просмотр", "Ввод новых", "Ввод новых"};
    dialog.setWindowTitle(QString::fromUtf8(prefixes[int(how)]) + dialog.windowTitle());
    dialog.setSaveOptions(options);
    dialog.setLists(orgPlatBookValues(QStringLiteral("GOROD")), orgPlatBookValues(QStringLiteral("_KONTRCT")));
    if (!compact.isEmpty()) {
        QHash<QString, QString> labels;
        QStringList columns;
        for (const auto &[column, label] : compact) {
            columns << column;
            labels.insert(column, label);
        }
        // The labels are set first because the compact layout takes its widths from their texts.
        dialog.setColumnLabels(labels);
        dialog.applyCompactLayout(columns);
    }
    // recno is changed only after a save; on any other end the caller keeps the key it passed in.
    if (ExecModal(dialog) != QDialog::Accepted || how == TOrgPlatOpening::View)
        return false;
    recno = dialog.recno();
    return true;
}

} // namespace tvrx
