/*
 * Lets a user change the marks of one article and the way marked goods are displayed, and lists
 * the goods that carry a mark. Attention and group changes go to the database as soon as their
 * control is used, while display settings reach the shared settings object only in finish() and
 * the stored configuration only with result 8. Cancelling therefore drops the edited settings but
 * not the marks already written, and changes() reports both kinds to the caller as one number. The
 * list window pairs two queries: scrolling the master reopens the detail for the new row.
 */
#include "tvrx_cs/catalogue/ProductMarksForm.h"

#include "tvrx_cs/catalogue/model/GoodsHandOver.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCursor>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// An invalid date gives an empty string, so a label built from it ends after its fixed text.
QString markDate(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

// Only the two group kinds have a slot in m_groups. Any kind other than Substitutes gives 1, so
// Attention must not be passed here.
int groupIndex(MarkKind kind)
{
    return kind == MarkKind::Substitutes ? 0 : 1;
}

} // namespace

// Created on the first call and shared by all callers until the program ends. The reference allows
// writing, so an assignment through it is at once seen by everyone who reads the settings.
MarkSettings &CurrentMarkSettings()
{
    static MarkSettings settings;
    return settings;
}

// Fills a local copy and assigns it whole at the end, so the shared settings never hold a
// half-read mix. With nothing stored, the two numbers decoded are 0 and 1.
void ReadMarkSettings(const QString &section)
{
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, section);
    MarkSettings s =
        DecodeMarkSettings(cfg.ReadInteger(QStringLiteral("STMarks"), 0), cfg.ReadInteger(QStringLiteral("STMarksCom"), 1));
    // The font entries count only when the decoded numbers ask for a special font; otherwise they
    // are not even read.
    if (s.specialFont) {
        s.fontName = cfg.ReadString(QStringLiteral("STAttFontName"), QString());
        s.fontSize = cfg.ReadInteger(QStringLiteral("STAttFontSize"), 0);
        s.fontColor = cfg.ReadInteger(QStringLiteral("STAttFontColor"), 0);
    }
    CurrentMarkSettings() = s;
}

// Stores the settings passed in, not the shared ones, so a caller must update
// CurrentMarkSettings() itself if both are to agree.
void WriteMarkSettings(const QString &section, const MarkSettings &s)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, section);
    cfg.WriteInteger(QStringLiteral("STMarks"), EncodeMarks(s));
    cfg.WriteInteger(QStringLiteral("STMarksCom"), EncodeMarksCommon(s));
    // Without a special font the earlier font entries stay as they are. ReadMarkSettings skips
    // them as long as the flag is off.
    if (s.specialFont) {
        cfg.WriteString(QStringLiteral("STAttFontName"), s.fontName);
        cfg.WriteInteger(QStringLiteral("STAttFontSize"), s.fontSize);
        cfg.WriteInteger(QStringLiteral("STAttFontColor"), s.fontColor);
    }
}

// Bits 1-3 of a style byte on a font and back.
void ApplyMarkStyle(QFont &font, int style)
{
    // Each attribute is set or cleared, so nothing of the font's former style survives in these
    // three. Style 10 gives bold (10 & 2) and underline (10 & 8) but no italic (10 & 4 is 0). Bit
    // 0 is ignored here.
    font.setBold(style & 2);
    font.setItalic(style & 4);
    font.setUnderline(style & 8);
}

// Inverse of ApplyMarkStyle, plus the highlight flag in bit 0. A highlighted bold and underlined
// font gives 1 | 2 | 8 = 11; without the highlight it is 10.
int MarkStyleOf(const QFont &font, bool highlight)
{
    return (highlight ? 1 : 0) | (font.bold() ? 2 : 0) | (font.italic() ? 4 : 0) | (font.underline() ? 8 : 0);
}

// Builds the controls, fills them from the database and the shared settings, and connects the
// handlers last. The marked goods are kept by reference and may be cleared by the handlers, so
// that object must outlive the dialog.
TFormSTMarks::TFormSTMarks(mrl::db::Database db, const QString &article, GoodsMarks &marked, bool canEdit,
                           const QString &user, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_article(article), m_marked(marked), m_user(user)
{
    InstallHelpKey(this, 10042);
    setObjectName(QStringLiteral("FormSTMarks"));
    setWindowTitle(QStringLiteral("Отметки менеджера. Товар ") + article);
    const MarkSettings &s = CurrentMarkSettings();

    m_attBox = new QGroupBox(QStringLiteral(" Внимание! "), this);
    m_attention = new QCheckBox(QStringLiteral("Текущее состояние данного признака для  товара ") + article, m_attBox);
    m_attention->setObjectName(QStringLiteral("CheckBoxSetAtt"));
    m_attLabel = new QLabel(m_attBox);
    m_addToSales = new QCheckBox(QStringLiteral("Всегда добавлять товары с данным признаком к Справочнику Продаж"), m_attBox);
    m_attHighlight = new QCheckBox(QStringLiteral("Выделять товары с данным признаком шрифтом"), m_attBox);
    m_markGroups = new QCheckBox(QStringLiteral("Выделять соответствующие (под)группы"), m_attBox);
    auto *att = new QVBoxLayout(m_attBox);
    att->addWidget(m_attention);
    att->addWidget(m_attLabel);
    att->addWidget(m_addToSales);
    att->addWidget(m_attHighlight);
    att->addWidget(m_markGroups);
    // No combo is passed, so this button positions the list on the dialog's article.
    addViewButton(att, MarkKind::Attention, nullptr);

    buildGroup(m_groups[0], MarkKind::Substitutes, QStringLiteral(" Товары-заменители "),
               QStringLiteral("Показывать при скрытых заменителях"),
               QStringLiteral("Не показывать товары-заменители в Справочнике Товаров"),
               QStringLiteral("Выделять товары-заменители шрифтом"));
    buildGroup(m_groups[1], MarkKind::SameType, QStringLiteral(" Однотипные товары "),
               QStringLiteral("Показывать при скрытых однотипных"),
               QStringLiteral("Не показывать однотипные товары в Справочнике Товаров"),
               QStringLiteral("Выделять однотипные товары шрифтом"));
    m_clearAfter = new QCheckBox(QStringLiteral("Снимать отметку после изменения для всех отмеченных"), this);
    m_alwaysAll = new QCheckBox(QStringLiteral("Всегда изменять для всех отмеченных при их наличии"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setToolTip(QStringLiteral("Выйти, сохранив установки"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_attBox);
    layout->addWidget(m_groups[0].box);
    layout->addWidget(m_groups[1].box);
    layout->addWidget(m_clearAfter);
    layout->addWidget(m_alwaysAll);
    layout->addLayout(buttons);

    // The state of the article.
    const ArticleMark a = ReadArticleMark(m_db, MarkKind::Attention, article);
    if (a.typeExists) {
        // The stored description replaces the built-in title, and attentionClicked() later passes
        // the box title on to SetAttentionMark.
        if (!a.description.isEmpty())
            m_attBox->setTitle(u' ' + a.description + u' ');
        // A stored row alone does not mean the mark is set: its number must also be above 0.
        m_attention->setChecked(a.present && a.valueInt > 0);
        if (m_attention->isChecked())
            m_attLabel->setText(QStringLiteral("Признак установил ") + a.valueChar + u' ' + markDate(a.valueDate));
    }
    readGroup(m_groups[0], MarkKind::Substitutes);
    readGroup(m_groups[1], MarkKind::SameType);

    m_addToSales->setChecked(s.addAttentionToSales);
    m_attHighlight->setChecked(s.style[0] & 1);
    m_markGroups->setChecked(s.markGroups);
    // Set by hand because the connection that keeps the two boxes in step is made further down and
    // would miss the initial state.
    m_markGroups->setEnabled(m_attHighlight->isChecked());
    m_groups[0].hide->setChecked(s.hideSubstitutes);
    m_groups[1].hide->setChecked(s.hideSameType);
    m_groups[0].highlight->setChecked(s.style[1] & 1);
    m_groups[1].highlight->setChecked(s.style[2] & 1);
    m_clearAfter->setChecked(s.clearAfterChange);
    m_alwaysAll->setChecked(s.alwaysAll);

    // Without the right to edit, only the controls that change marks are locked. The display
    // settings, the view buttons and both closing buttons stay usable.
    if (!canEdit) {
        m_attention->setEnabled(false);
        for (GroupBox &g : m_groups) {
            g.combo->setEnabled(false);
            g.apply->setEnabled(false);
            g.show->setEnabled(false);
        }
    }
    connect(m_attention, &QCheckBox::clicked, this, &TFormSTMarks::attentionClicked);
    connect(m_attHighlight, &QCheckBox::toggled, m_markGroups, &QWidget::setEnabled);
    // The order must match the indexes of MarkSettings::style: 0 attention, 1 substitutes, 2 same
    // type. finish() writes them back by the same indexes.
    QCheckBox *const highlights[] = {m_attHighlight, m_groups[0].highlight, m_groups[1].highlight};
    for (int k = 0; k < 3; ++k) {
        QFont f = highlights[k]->font();
        ApplyMarkStyle(f, s.style[k]);
        highlights[k]->setFont(f);
    }
    // Reacts to clicked and not toggled, so a tick set by code does not open the menu.
    for (QCheckBox *box : highlights)
        connect(box, &QCheckBox::clicked, this, [this, box](bool on) {
            if (on)
                styleMenu(box)->popup(QCursor::pos());
        });
    connect(ok, &QPushButton::clicked, this, [this] { finish(1); });
    connect(save, &QPushButton::clicked, this, [this] { finish(8); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates one group's controls in the given slot. The slot's other pointers are used without a
// null check, so this must run for both slots before readGroup() or finish().
void TFormSTMarks::buildGroup(GroupBox &g, MarkKind kind, const QString &title, const QString &show,
                              const QString &hide, const QString &highlight)
{
    g.box = new QGroupBox(title, this);
    g.combo = new QComboBox(g.box);
    // Editable, so that a group name not yet in the list can be typed.
    g.combo->setEditable(true);
    g.combo->setObjectName(kind == MarkKind::Substitutes ? QStringLiteral("ComboBoxZam") : QStringLiteral("ComboBoxTyp"));
    g.apply = new QPushButton(QStringLiteral("Применить"), g.box);
    g.show = new QCheckBox(show, g.box);
    g.hide = new QCheckBox(hide, g.box);
    g.highlight = new QCheckBox(highlight, g.box);
    g.label = new QLabel(g.box);
    auto *row = new QHBoxLayout;
    row->addWidget(g.combo, 1);
    row->addWidget(g.apply);
    auto *l = new QVBoxLayout(g.box);
    l->addLayout(row);
    l->addWidget(g.show);
    l->addWidget(g.label);
    l->addWidget(g.hide);
    l->addWidget(g.highlight);
    addViewButton(l, kind, g.combo);
    // The kind is captured instead of the slot; applyGroup() finds the slot again through
    // groupIndex().
    connect(g.apply, &QPushButton::clicked, this, [this, kind] { applyGroup(kind); });
}

// A null combo means the list is searched by article, otherwise by group name. The combo text is
// read at the click, so a name just typed is used even if it was not applied.
void TFormSTMarks::addViewButton(QBoxLayout *layout, MarkKind kind, QComboBox *combo)
{
    auto *view = new QPushButton(QStringLiteral("Смотр"), this);
    layout->addWidget(view, 0, Qt::AlignRight);
    connect(view, &QPushButton::clicked, this, [this, kind, combo] {
        // An exception must not leave a Qt slot, so a database error is shown here and the dialog
        // stays open.
        try {
            ShowMarkedList(kind, combo ? combo->currentText().trimmed() : m_article, this);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    });
}

// Loads the article's membership in one kind of group and the names to choose from.
void TFormSTMarks::readGroup(GroupBox &g, MarkKind kind)
{
    const ArticleMark m = ReadArticleMark(m_db, kind, m_article);
    g.combo->addItems(MarkGroupNames(m_db, kind));
    // Must follow addItems: filling an empty combo selects its first entry, which would otherwise
    // show as the article's group.
    g.combo->setEditText(m.valueChar);
    // Remembered so that applyGroup() can restore the name on Cancel and tell whether the article
    // had a group before.
    g.entered = m.valueChar;
    g.show->setChecked(m.valueInt > 0);
    // Hidden before the early return, so a kind that does not exist in the database shows an empty
    // group without a date.
    g.label->setVisible(false);
    if (!m.typeExists)
        return;
    if (!m.description.isEmpty())
        g.box->setTitle(u' ' + m.description + u' ');
    const QString date = markDate(m.valueDate);
    g.label->setText(m.valueInt > 0 && !m.valueChar.isEmpty() ? QStringLiteral("Изменен состав или добавлен ") + date
                     : !m.valueChar.isEmpty()                 ? QStringLiteral("Добавлен ") + date
                                                              : QStringLiteral("Состав изменен ") + date);
    g.label->setVisible(m.present && m.valueChar.isEmpty());
}

// Builds a fresh menu for each opening, with ticks taken from the box's current font. It is shown
// with popup(), which returns at once, so it lives on the heap and deletes itself on closing. A
// caller must not keep the pointer after that.
QMenu *TFormSTMarks::styleMenu(QCheckBox *box)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
        const char *caption;
        int bit;
    } items[] = {{"Полужирный", 2}, {"Курсив", 4}, {"Подчеркнутый", 8}};
    for (const auto &i : items) {
        QAction *a = menu->addAction(QString::fromUtf8(i.caption));
        a->setCheckable(true);
        a->setChecked(MarkStyleOf(box->font(), false) & i.bit);
        // Copied to a local so that the handler, which runs after this loop has ended, holds its
        // own value.
        const int bit = i.bit;
        connect(a, &QAction::triggered, this, [this, box, bit] { toggleStyle(box, bit); });
    }
    // Only the attention mark may have a font of its own; the group boxes offer just the three
    // attributes.
    if (box == m_attHighlight) {
        QAction *other = menu->addAction(QStringLiteral("Другое..."));
        other->setCheckable(true);
        other->setChecked(CurrentMarkSettings().specialFont || m_fontChosen);
        connect(other, &QAction::triggered, this, [this, box] {
            bool ok = false;
            const QFont f = QFontDialog::getFont(&ok, box->font(), this);
            if (!ok)
                return;
            // The box's font serves as the store for the choice: nothing reaches the shared
            // settings until finish() reads it from there.
            box->setFont(f);
            m_fontChosen = true;
            if (m_attention->isChecked())
                m_attention->setFont(f);
        });
    }
    return menu;
}

// Flips one attribute with XOR. From bold and italic (6), bit 4 leaves bold (2); bit 2 then leaves
// 0, which also unticks the box.
void TFormSTMarks::toggleStyle(QCheckBox *box, int bit)
{
    QFont f = box->font();
    ApplyMarkStyle(f, MarkStyleOf(f, false) ^ bit);
    box->setFont(f);
    // An empty style highlights nothing.
    if (MarkStyleOf(f, false) == 0)
        box->setChecked(false);
    if (box == m_attHighlight && m_attention->isChecked())
        m_attention->setFont(f);
}

// Decides which goods a change applies to, asking only when there is a choice. No marked goods
// means the current article without a question, and the "always" box answers for the user. It is
// read live, so it works before OK is pressed.
TFormSTMarks::Scope TFormSTMarks::askApplyToMarked() const
{
    if (m_marked.text().isEmpty())
        return Scope::Current;
    if (m_alwaysAll->isChecked())
        return Scope::All;
    switch (MessageDlg(QStringLiteral("Изменить также для всех отмеченных?"), TMsgKind::Confirmation,
                       QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll)) {
    case QMessageBox::No: return Scope::Current;
    case QMessageBox::YesToAll: return Scope::All;
    // Any answer besides the two above abandons the change.
    default: return Scope::Cancel;
    }
}

// Callers must deal with Scope::Cancel first: here it would count as the current article alone,
// since only All sets the flag.
QStringList TFormSTMarks::workList(Scope scope) const
{
    return MarkWorkList(ParseMarkedArticles(m_marked.text()), m_article, scope == Scope::All);
}

// The box has already changed when this runs, so "on" is the wanted state and !on the one to go
// back to. Undoing with setChecked() does not emit clicked, so the handler does not call itself.
void TFormSTMarks::attentionClicked()
{
    const bool on = m_attention->isChecked();
    const Scope scope = askApplyToMarked();
    if (scope == Scope::Cancel) {
        m_attention->setChecked(!on);
        return;
    }
    MarkChange change;
    try {
        // Every listed article or none: on a failure the marks stay as they were.
        change = SetAttentionMark(m_db, workList(scope), on, m_user, m_attBox->title());
    } catch (const mrl::Error &e) {
        m_attention->setChecked(!on);
        ShowError(e.message());
        return;
    }
    // No row was changed, so the box returns to its earlier state and the change is not reported.
    if (change.rows == 0) {
        m_attention->setChecked(!on);
        return;
    }
    m_attLabel->setText(on ? QStringLiteral("Признак установил ") + m_user + u' ' + markDate(change.when) : QString());
    m_attentionChanged = true;
    // Cleared only after a successful change that covered the marked goods. From then on
    // askApplyToMarked() finds none and no longer asks.
    if (scope == Scope::All && m_clearAfter->isChecked())
        m_marked.clear();
}

// Writes the typed group name for the article or for all marked goods. A failure leaves the typed
// text in the combo for another try, while "entered" still holds the earlier name for a later
// Cancel.
void TFormSTMarks::applyGroup(MarkKind kind)
{
    GroupBox &g = m_groups[groupIndex(kind)];
    const Scope scope = askApplyToMarked();
    if (scope == Scope::Cancel) {
        g.combo->setEditText(g.entered);
        return;
    }
    // Tests the name before the edit, not the new one. If the article had no group and the change
    // covers all marked goods, the box is ticked first, because its state is passed to
    // ApplyMarkGroup below.
    if (scope == Scope::All && g.entered.trimmed().isEmpty())
        g.show->setChecked(true);
    MarkChange change;
    try {
        change = ApplyMarkGroup(m_db, kind, g.combo->currentText(), workList(scope), m_article, g.show->isChecked(),
                                g.box->title());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    g.label->setText(QStringLiteral("Состав изменен ") + markDate(change.when));
    g.label->setVisible(true);
    if (scope == Scope::All && m_clearAfter->isChecked())
        m_marked.clear();
    m_groupsChanged = true;
    // The applied name becomes the one a later Cancel returns to.
    g.entered = g.combo->currentText();
}

// Moves the controls into the shared settings, works out what differs and closes the dialog.
// Cancel does not pass through here, which is why it leaves the settings alone.
void TFormSTMarks::finish(int result)
{
    MarkSettings &s = CurrentMarkSettings();
    // A copy, not a reference: "s" is the shared object and is overwritten next, so the
    // comparisons below need the old values.
    const MarkSettings before = s;
    s.addAttentionToSales = m_addToSales->isChecked();
    s.style[0] = MarkStyleOf(m_attHighlight->font(), m_attHighlight->isChecked());
    s.style[1] = MarkStyleOf(m_groups[0].highlight->font(), m_groups[0].highlight->isChecked());
    s.style[2] = MarkStyleOf(m_groups[1].highlight->font(), m_groups[1].highlight->isChecked());
    s.hideSubstitutes = m_groups[0].hide->isChecked();
    s.hideSameType = m_groups[1].hide->isChecked();
    s.clearAfterChange = m_clearAfter->isChecked();
    s.alwaysAll = m_alwaysAll->isChecked();
    // A disabled box may still be ticked. It counts as off, because groups are marked only while
    // the attention highlight is on.
    s.markGroups = m_markGroups->isEnabled() && m_markGroups->isChecked();
    if (m_fontChosen) {
        // A special font always counts as a style change.
        s.specialFont = true;
        s.fontName = m_attHighlight->font().family();
        s.fontSize = m_attHighlight->font().pointSize();
    }
    m_settingsChanges = 0;
    if (s.addAttentionToSales != before.addAttentionToSales)
        m_settingsChanges |= 1;
    if (s.hideSubstitutes != before.hideSubstitutes || s.hideSameType != before.hideSameType)
        m_settingsChanges |= 2;
    // The tree depends on the attention marks and on whether groups are marked. A group change
    // alone matters only with that setting on.
    if (m_attentionChanged || s.markGroups != before.markGroups || (m_groupsChanged && s.markGroups))
        m_settingsChanges |= 4;
    // The chosen font is tested on its own, so a new family or size counts even if the encoded
    // numbers are equal.
    m_settingsTouched = m_fontChosen || EncodeMarks(s) != EncodeMarks(before)
                        || EncodeMarksCommon(s) != EncodeMarksCommon(before);
    if (result == 8)
        WriteMarkSettings(QStringLiteral("SpravTovar:common"), s);
    // Set before done(), which emits finished(), so a handler of that signal already gets the full
    // result from changes().
    m_finished = true;
    done(result);
}

// Combines marks and settings with OR, so the same bit from both counts once. An attention change
// closed with OK gives 1 | 4 = 5; closed with Cancel it gives 1. A changed style alone gives 0,
// which differs from -1 and tells the caller that something was touched.
int TFormSTMarks::changes() const
{
    int sum = (m_attentionChanged ? 1 : 0) | (m_groupsChanged ? 2 : 0);
    if (m_finished)
        sum |= m_settingsChanges;
    return sum == 0 && !(m_finished && m_settingsTouched) ? -1 : sum;
}

QComboBox *TFormSTMarks::groupCombo(MarkKind kind) const
{
    return m_groups[groupIndex(kind)].combo;
}

QCheckBox *TFormSTMarks::showCheck(MarkKind kind) const
{
    return m_groups[groupIndex(kind)].show;
}

QPushButton *TFormSTMarks::applyButton(MarkKind kind) const
{
    return m_groups[groupIndex(kind)].apply;
}

QLabel *TFormSTMarks::groupLabel(MarkKind kind) const
{
    return m_groups[groupIndex(kind)].label;
}

// Prepares the two queries and their hooks for the kind but opens nothing; start() does that. The
// first column of the master query must be the key, because openDetail() takes it from the first
// field.
TstMarkAttFrm::TstMarkAttFrm(mrl::db::Database db, MarkKind kind, const QList<int> &warehouses, QWidget *parent)
    : TAnySprFrm(parent), m_kind(kind), m_master(db, QString()), m_detail(db, QString())
{
    setWindowTitle(MarkKindName(db, kind));
    SectionName = QStringLiteral("STM%1").arg(int(kind));
    const int code = MarkCode(kind);
    if (kind == MarkKind::Attention) {
        m_master.setSql(QStringLiteral("SELECT COD_ARTIC, ValueChar, ValueDate FROM ArtcPropValues WHERE PropCode = %1"
                                       " ORDER BY COD_ARTIC")
                            .arg(code));
        // The numbers 3 and 7 add " AND a.ID_SCLAD IN (3,7)" to the query; an empty list adds no
        // condition, so all warehouses are shown.
        QStringList ids;
        for (int id : warehouses)
            ids << QString::number(id);
        // Goods of a kind without stock show no stock.
        m_detail.setSql(QStringLiteral("SELECT a.COD_ARTIC, a.NAME_ARTIC,"
                                       " CASE WHEN t.SHOW_OSTATOK = :nostock THEN NULL ELSE a.KON_KOLCH END AS KON_KOLCH,"
                                       " CASE WHEN t.SHOW_OSTATOK = :nostock THEN NULL ELSE a.REZ_KOLCH END AS REZ_KOLCH,"
                                       " a.DOP2_ARTIC, a.EDIN_IZMER, a.VES_EDINIC, a.EDN_V_UPAK, a.ID_SCLAD"
                                       " FROM SCL_ARTC a LEFT JOIN TIP_TOVR t ON t.SIGNIFIC = a.TIP_TOVR"
                                       " WHERE a.COD_ARTIC = :cod_artic")
                        + (ids.isEmpty() ? QString() : QStringLiteral(" AND a.ID_SCLAD IN (%1)").arg(ids.join(u',')))
                        + QStringLiteral(" ORDER BY a.COD_ARTIC, a.ID_SCLAD"));
        // Set once here and kept: openDetail() changes only the key. Goods without a matching
        // TIP_TOVR row keep their stock, because comparing NULL is not true and the ELSE branch
        // applies.
        m_detail.setParam(QStringLiteral("nostock"), false);
    } else {
        // One row per group name with its number of goods and latest date. COALESCE leaves out
        // rows with a NULL name as well as an empty one.
        m_master.setSql(QStringLiteral("SELECT ValueChar AS G, COUNT(*) AS C, MAX(ValueDate) AS D FROM ArtcPropValues"
                                       " WHERE PropCode = %1 AND COALESCE(ValueChar, '') <> '' GROUP BY ValueChar"
                                       " ORDER BY ValueChar")
                            .arg(code));
        m_detail.setSql(QStringLiteral("SELECT COD_ARTIC, ValueInt, ValueDate FROM ArtcPropValues WHERE PropCode = %1"
                                       " AND ValueChar = :g ORDER BY COD_ARTIC")
                            .arg(code));
    }
    SetMasterDataSet(&m_master);
    SetDetailDataSet(&m_detail);
    GroupBox1()->setTitle(kind == MarkKind::Attention ? QStringLiteral(" Наличие на выбранных складах ")
                                                      : QStringLiteral(" Товары группы "));
    for (QPushButton *b : {ButtonAdd(), ButtonDel()})
        b->hide();
    PanelBut()->hide();
    m_master.hooks.afterScroll = [this](mrl::data::DataSet &) { openDetail(); };
    m_master.hooks.afterOpen = [this](mrl::data::DataSet &ds) {
        const char *const attention[][2] = {{"COD_ARTIC", "Арт."}, {"ValueChar", "Установил"}, {"ValueDate", "Дата, время"}};
        const char *const groups[][2] = {{"G", "Группа"}, {"C", "Кол.товаров"}, {"D", "Посл.добавление"}};
        // The conditional works on whole arrays, so both tables must have the same number of rows.
        // With different sizes they would turn into pointers and the loop would not compile.
        for (const auto &l : m_kind == MarkKind::Attention ? attention : groups)
            if (mrl::data::Field *f = ds.findField(QString::fromLatin1(l[0])))
                f->setDisplayLabel(QString::fromUtf8(l[1]));
    };
    m_detail.hooks.afterOpen = [this](mrl::data::DataSet &ds) {
        const char *const stock[][2] = {{"COD_ARTIC", "Артикул"},   {"NAME_ARTIC", "Наименование"}, {"KON_KOLCH", "Остаток"},
                                        {"REZ_KOLCH", "Св.остаток"}, {"DOP2_ARTIC", "Поставщик"},   {"EDIN_IZMER", "Ед.изм."},
                                        {"VES_EDINIC", "Вес"},       {"EDN_V_UPAK", "Фасовка"},     {"ID_SCLAD", "N склада"}};
        const char *const members[][2] = {{"COD_ARTIC", "Артикул"}, {"ValueInt", "Не скрывать"}, {"ValueDate", "Дата,время"}};
        // The two tables differ in length (nine and three rows), so each needs its own loop here.
        if (m_kind == MarkKind::Attention) {
            for (const auto &l : stock)
                if (mrl::data::Field *f = ds.findField(QString::fromLatin1(l[0])))
                    f->setDisplayLabel(QString::fromUtf8(l[1]));
            if (mrl::data::Field *f = ds.findField(QStringLiteral("ID_SCLAD")))
                f->setVisible(false);
        } else {
            for (const auto &l : members)
                if (mrl::data::Field *f = ds.findField(QString::fromLatin1(l[0])))
                    f->setDisplayLabel(QString::fromUtf8(l[1]));
        }
    };
}

// Reloads the detail for the master's current row. It is closed first so that the new parameter
// takes effect on opening. Without a current row the key is empty, so the previous row's key is
// not used again.
void TstMarkAttFrm::openDetail()
{
    m_detail.close();
    const bool any = m_master.isActive() && !m_master.isEmpty();
    const QString key = any ? m_master.fields().first()->asString() : QString();
    m_detail.setParam(m_kind == MarkKind::Attention ? QStringLiteral("cod_artic") : QStringLiteral("g"), key);
    m_detail.open();
}

void TstMarkAttFrm::start(const QString &value)
{
    Setup();
    if (!m_master.isActive())
        m_master.open();
    // Needs the open master. An empty value leaves the cursor on its starting row.
    if (!value.isEmpty())
        m_master.locate(m_kind == MarkKind::Attention ? QStringLiteral("COD_ARTIC") : QStringLiteral("G"), value);
    // Called directly as well as from the scroll hook, so the detail is filled even when locate()
    // does not move the cursor.
    openDetail();
}

void ShowMarkedList(MarkKind kind, const QString &value, QWidget *parent)
{
    QList<int> warehouses;
    // The list stays empty when all warehouses are chosen, which the window takes as no filter.
    if (!Config().allWarehouses)
        for (const QString &id : Config().warehouseIds)
            warehouses << id.toInt();
    TstMarkAttFrm list(GetFreeDatabase(), kind, warehouses, parent);
    list.ModalMode = true;
    // Runs before the window is shown, so an error while opening the data reaches the caller
    // instead of arising inside the modal loop.
    list.start(value);
    ExecModal(list);
}

int ShowProductMarks(const QString &article, GoodsMarks &marked, bool canEdit, const QString &user, QWidget *parent)
{
    TFormSTMarks dialog(mrl::db::Database::find(ReserveDatabaseName()), article, marked, canEdit, user, parent);
    ExecModal(dialog);
    // Read whatever button closed the dialog: marks are written at once, so even Cancel can leave
    // changes the caller must act on.
    return dialog.changes();
}

} // namespace tvrx
