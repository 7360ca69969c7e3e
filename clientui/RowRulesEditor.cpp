#include "clientui/RowRulesEditor.h"

#include "client/ConfigType.h"
#include "client/Evaluator.h"
#include "client/RightsModel.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvrx {

using mrl::data::Field;

namespace {

const QStringList &rrSigns()
{
    static const QStringList signs = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),
                                      QStringLiteral("<"), QStringLiteral(">="), QStringLiteral("<=")};
    return signs;
}

QVariant rrColourParam(qint64 colour, bool use)
{
    return use && colour != clDefault ? QVariant(colour) : QVariant();
}

} // namespace

TFormDrawDC::TFormDrawDC(mrl::ui::DataGrid *grid, const QString &gridName, mrl::db::Database db, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_gridName(gridName), m_db(std::move(db))
{
    setWindowTitle(QStringLiteral("Раскраска ") + gridName);
    build();
    fillFields();
    m_rules = LoadGridRules(m_db, m_gridName);
    for (const auto &r : m_rules)
        m_list->addItem(r->descr);
    if (!m_rules.empty())
        ShowRule(0);
    updateEnabling();
}

void TFormDrawDC::build()
{
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_list = new QListWidget(this);
    left->addWidget(m_list);
    auto *newButton = new QPushButton(QStringLiteral("Новая"), this);
    m_delete = new QPushButton(QStringLiteral("Удалить"), this);
    auto *exitButton = new QPushButton(QStringLiteral("Выход"), this);
    left->addWidget(newButton);
    left->addWidget(m_delete);
    left->addWidget(exitButton);
    top->addLayout(left);

    m_panel = new QWidget(this);
    auto *panel = new QVBoxLayout(m_panel);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Название  "), m_panel));
    m_name = new QLineEdit(m_panel);
    nameRow->addWidget(m_name);
    panel->addLayout(nameRow);

    auto *which = new QGroupBox(QStringLiteral(" Выделять "), m_panel);
    auto *whichLayout = new QHBoxLayout(which);
    m_row = new QRadioButton(QStringLiteral("всю строку"), which);
    m_cell = new QRadioButton(QStringLiteral("только клетку в колонке"), which);
    m_field = new QComboBox(which);
    whichLayout->addWidget(m_row);
    whichLayout->addWidget(m_cell);
    whichLayout->addWidget(m_field);
    panel->addWidget(which);

    auto *cond = new QGroupBox(QStringLiteral(" При условии "), m_panel);
    auto *condLayout = new QGridLayout(cond);
    m_condField = new QComboBox(cond);
    m_sign = new QComboBox(cond);
    m_sign->addItems(rrSigns());
    m_value = new QLineEdit(cond);
    condLayout->addWidget(m_condField, 0, 0);
    condLayout->addWidget(m_sign, 0, 1);
    condLayout->addWidget(m_value, 0, 2);
    condLayout->addWidget(new QLabel(QStringLiteral("Сложное условие "), cond), 1, 0);
    m_condition = new QLineEdit(cond);
    condLayout->addWidget(m_condition, 1, 1, 1, 2);
    panel->addWidget(cond);

    auto *how = new QGroupBox(QStringLiteral(" Способ выделения "), m_panel);
    auto *howLayout = new QGridLayout(how);
    m_useFont = new QCheckBox(QStringLiteral("Цветом шрифта"), how);
    m_fontCol = new QPushButton(QStringLiteral("Цвет"), how);
    m_fontSelCol = new QPushButton(QStringLiteral("Под курсором"), how);
    m_useBack = new QCheckBox(QStringLiteral("Цветом фона"), how);
    m_backCol = new QPushButton(QStringLiteral("Цвет"), how);
    m_backSelCol = new QPushButton(QStringLiteral("Под курсором"), how);
    m_bold = new QCheckBox(QStringLiteral("Полужирным шрифтом"), how);
    m_italic = new QCheckBox(QStringLiteral("Курсивом"), how);
    m_underline = new QCheckBox(QStringLiteral("Подчеркиванием"), how);
    m_strike = new QCheckBox(QStringLiteral("Зачеркиванием"), how);
    m_useSize = new QCheckBox(QStringLiteral("Размером шрифта"), how);
    m_size = new QSpinBox(how);
    m_size->setRange(1, 72);
    m_useName = new QCheckBox(QStringLiteral("Другим шрифтом"), how);
    m_fontName = new QFontComboBox(how);
    howLayout->addWidget(m_useFont, 0, 0);
    howLayout->addWidget(m_fontCol, 0, 1);
    howLayout->addWidget(m_fontSelCol, 0, 2);
    howLayout->addWidget(m_useBack, 1, 0);
    howLayout->addWidget(m_backCol, 1, 1);
    howLayout->addWidget(m_backSelCol, 1, 2);
    howLayout->addWidget(m_bold, 2, 0);
    howLayout->addWidget(m_italic, 2, 1);
    howLayout->addWidget(m_underline, 3, 0);
    howLayout->addWidget(m_strike, 3, 1);
    howLayout->addWidget(m_useSize, 4, 0);
    howLayout->addWidget(m_size, 4, 1);
    howLayout->addWidget(m_useName, 5, 0);
    howLayout->addWidget(m_fontName, 5, 1, 1, 2);
    panel->addWidget(how);

    m_preview = new QLabel(QStringLiteral("Это будет выглядеть так"), m_panel);
    m_previewSel = new QLabel(QStringLiteral("Так будет выглядеть под курсором"), m_panel);
    for (QLabel *l : {m_preview, m_previewSel}) {
        l->setAutoFillBackground(true);
        panel->addWidget(l);
    }
    m_save = new QPushButton(QStringLiteral("Сохранить"), m_panel);
    panel->addWidget(m_save);
    top->addWidget(m_panel, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing && row >= 0) {
            if (m_save->isEnabled() && MessageDlg(QStringLiteral("Сохранить изменения?"), TMsgKind::Confirmation,
                                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                SaveRule();
            ShowRule(row);
        }
    });
    connect(newButton, &QPushButton::clicked, this, [this] {
        QString name;
        if (InputQuery(QStringLiteral("Новая раскраска"), QStringLiteral("Введите название"), name))
            NewRule(name);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteRule(); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_save, &QPushButton::clicked, this, [this] { SaveRule(); });
    for (QCheckBox *b : {m_useFont, m_useBack, m_bold, m_italic, m_underline, m_strike, m_useSize, m_useName})
        connect(b, &QCheckBox::toggled, this, &TFormDrawDC::onEdited);
    connect(m_row, &QRadioButton::toggled, this, &TFormDrawDC::onEdited);
    connect(m_field, &QComboBox::currentIndexChanged, this, &TFormDrawDC::onEdited);
    connect(m_size, &QSpinBox::valueChanged, this, &TFormDrawDC::onEdited);
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, &TFormDrawDC::onEdited);
    connect(m_name, &QLineEdit::textEdited, this, &TFormDrawDC::onEdited);
    connect(m_condition, &QLineEdit::textEdited, this, &TFormDrawDC::onEdited);
    connect(m_condition, &QLineEdit::editingFinished, this, [this] { CheckCondition(); });
    connect(m_value, &QLineEdit::editingFinished, this, [this] {
        fromSimpleCondition();
        CheckCondition();
    });
    auto simpleChanged = [this] {
        if (m_showing)
            return;
        const Field *f = m_grid && m_grid->dataSet() ? m_grid->dataSet()->findField(m_condField->currentData().toString())
                                                     : nullptr;
        if (f && !f->isVisible())
            ShowInfo(QStringLiteral("Для корректного отображения колонка должна быть видимой"));
        fromSimpleCondition();
        CheckCondition();
    };
    connect(m_condField, &QComboBox::activated, this, simpleChanged);
    connect(m_sign, &QComboBox::activated, this, simpleChanged);
    connect(m_fontCol, &QPushButton::clicked, this, [this] { pickColour(false, false); });
    connect(m_fontSelCol, &QPushButton::clicked, this, [this] { pickColour(false, true); });
    connect(m_backCol, &QPushButton::clicked, this, [this] { pickColour(true, false); });
    connect(m_backSelCol, &QPushButton::clicked, this, [this] { pickColour(true, true); });
}

void TFormDrawDC::fillFields()
{
    if (!m_grid || !m_grid->dataSet())
        return;
    for (const Field *f : m_grid->dataSet()->fields()) {
        if (f->tag() < 0)
            continue;
        m_field->addItem(f->displayLabel(), f->name());
        m_condField->addItem(f->displayLabel(), f->name());
    }
}

TGridDrawingCond *TFormDrawDC::current() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_rules.size()) ? m_rules[std::size_t(row)].get() : nullptr;
}

void TFormDrawDC::ShowRule(int index)
{
    m_showing = true;
    m_list->setCurrentRow(index);
    const TGridDrawingCond *r = current();
    if (r) {
        const QPalette pal = m_grid ? m_grid->palette() : palette();
        m_shownName = r->descr;
        m_name->setText(r->descr);
        (r->field.isEmpty() ? m_row : m_cell)->setChecked(true);
        m_field->setCurrentIndex(std::max(0, m_field->findData(r->field)));
        m_condition->setText(r->condition);
        m_condition->setStyleSheet(QString());
        // The simple condition when the text is "field sign value".
        const QString text = r->condition;
        qsizetype at = -1;
        for (qsizetype i = text.size() - 1; i > 0 && at < 0; --i)
            if (text[i] == u'<' || text[i] == u'>' || text[i] == u'=')
                at = i;
        if (at > 0) {
            qsizetype begin = at;
            if (text[at - 1] == u'<' || text[at - 1] == u'>' || text[at - 1] == u'=')
                begin = at - 1;
            const QString sign = text.mid(begin, at - begin + 1);
            const QString name = text.left(begin).trimmed();
            QString value = text.mid(at + 1).trimmed();
            const int fieldIndex = m_condField->findData(name, Qt::UserRole, Qt::MatchFixedString);
            if (fieldIndex >= 0 && rrSigns().contains(sign)) {
                m_condField->setCurrentIndex(fieldIndex);
                m_sign->setCurrentIndex(int(rrSigns().indexOf(sign)));
                if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                    value = value.mid(1, value.size() - 2);
                m_value->setText(value);
            }
        }
        m_useFont->setChecked(r->fontColour != clDefault || r->selectedFont != clDefault);
        m_useBack->setChecked(r->background != clDefault || r->selectedBackground != clDefault);
        m_colours[0] = WindowsColour(r->fontColour, pal).value_or(pal.color(QPalette::Text));
        m_colours[1] = WindowsColour(r->selectedFont, pal).value_or(pal.color(QPalette::HighlightedText));
        m_colours[2] = WindowsColour(r->background, pal).value_or(pal.color(QPalette::Base));
        m_colours[3] = WindowsColour(r->selectedBackground, pal).value_or(pal.color(QPalette::Highlight));
        m_bold->setChecked(r->style & fsBold);
        m_italic->setChecked(r->style & fsItalic);
        m_underline->setChecked(r->style & fsUnderline);
        m_strike->setChecked(r->style & fsStrikeOut);
        m_useSize->setChecked(r->fontSize > 0);
        m_size->setValue(r->fontSize > 0 ? r->fontSize : font().pointSize());
        m_useName->setChecked(!r->fontName.isEmpty());
        if (!r->fontName.isEmpty())
            m_fontName->setCurrentFont(QFont(r->fontName));
        m_panel->setEnabled(!r->CommonRule);
    }
    m_delete->setEnabled(r && m_panel->isEnabled());
    m_save->setEnabled(false);
    m_showing = false;
    updateEnabling();
    updatePreviews();
}

bool TFormDrawDC::NewRule(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    auto rule = std::make_shared<TGridDrawingCond>();
    rule->descr = name.trimmed();
    m_rules.push_back(rule);
    m_showing = true;
    m_list->addItem(rule->descr);
    m_showing = false;
    ShowRule(int(m_rules.size()) - 1);
    m_shownName = rule->descr;
    m_save->setEnabled(true);
    return true;
}

TGridDrawingCond TFormDrawDC::ruleFromControls() const
{
    TGridDrawingCond r;
    r.descr = m_name->text().trimmed();
    r.field = m_cell->isChecked() ? m_field->currentData().toString() : QString();
    r.nn = m_cell->isChecked() ? 1 : 0;
    r.condition = m_condition->text();
    if (m_useFont->isChecked()) {
        r.fontColour = WindowsColourValue(m_colours[0]);
        r.selectedFont = WindowsColourValue(m_colours[1]);
    }
    if (m_useBack->isChecked()) {
        r.background = WindowsColourValue(m_colours[2]);
        r.selectedBackground = WindowsColourValue(m_colours[3]);
    }
    r.style = (m_bold->isChecked() ? fsBold : 0) | (m_italic->isChecked() ? fsItalic : 0)
        | (m_underline->isChecked() ? fsUnderline : 0) | (m_strike->isChecked() ? fsStrikeOut : 0);
    r.fontSize = m_useSize->isChecked() ? m_size->value() : 0;
    r.fontName = m_useName->isChecked() ? m_fontName->currentFont().family() : QString();
    return r;
}

bool TFormDrawDC::SaveRule()
{
    TGridDrawingCond *shown = current();
    if (!shown || shown->CommonRule)
        return false;
    TGridDrawingCond r = ruleFromControls();
    if (r.descr.isEmpty())
        return false;
    const mrl::db::Params p = {
        {QStringLiteral("grid"), m_gridName},
        {QStringLiteral("usr"), Config().userName},
        {QStringLiteral("old"), m_shownName},
        {QStringLiteral("descr"), r.descr},
        {QStringLiteral("field"), r.field},
        {QStringLiteral("nn"), r.nn},
        {QStringLiteral("back"), rrColourParam(r.background, true)},
        {QStringLiteral("sback"), rrColourParam(r.selectedBackground, true)},
        {QStringLiteral("fcol"), rrColourParam(r.fontColour, true)},
        {QStringLiteral("scol"), rrColourParam(r.selectedFont, true)},
        {QStringLiteral("size"), r.fontSize > 0 ? QVariant(r.fontSize) : QVariant()},
        {QStringLiteral("fname"), r.fontName},
        {QStringLiteral("style"), r.style},
        {QStringLiteral("cond"), r.condition},
    };
    try {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        mrl::db::Query q(m_db);
        q.exec(QStringLiteral("UPDATE SCL_DRAW SET D_FIELD = :field, NN = :nn, BACKG_COL = :back, SBACKG_COL = :sback, "
                              "F_COL = :fcol, S_COL = :scol, F_SIZE = :size, F_NAME = :fname, F_STYLE = :style, "
                              "C_COND = :cond, DESCR = :descr WHERE T_NAME = :grid AND T_USER = :usr AND DESCR = :old"),
               p);
        if (q.numRowsAffected() <= 0)
            q.exec(QStringLiteral("INSERT INTO SCL_DRAW (T_NAME, T_USER, NN, DESCR, D_FIELD, C_COND, F_NAME, F_SIZE, "
                                  "F_COL, F_STYLE, BACKG_COL, S_COL, SBACKG_COL, ACT) VALUES (:grid, :usr, :nn, "
                                  ":descr, :field, :cond, :fname, :size, :fcol, :style, :back, :scol, :sback, 1)"),
                   p);
        tx.commit();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    r.RuleOn = true;
    r.CommonRule = false;
    *shown = r;
    m_list->currentItem()->setText(r.descr);
    m_shownName = r.descr;
    m_save->setEnabled(false);
    m_changed = true;
    return true;
}

bool TFormDrawDC::DeleteRule()
{
    const TGridDrawingCond *shown = current();
    if (!shown || shown->CommonRule)
        return false;
    try {
        mrl::db::Query q(m_db);
        q.exec(QStringLiteral("DELETE FROM SCL_DRAW WHERE T_NAME = :grid AND T_USER = :usr AND DESCR = :d"),
               {{QStringLiteral("grid"), m_gridName}, {QStringLiteral("usr"), Config().userName},
                {QStringLiteral("d"), m_shownName}});
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    const int row = m_list->currentRow();
    m_rules.erase(m_rules.begin() + row);
    m_showing = true;
    delete m_list->takeItem(row);
    m_showing = false;
    m_changed = true;
    if (!m_rules.empty())
        ShowRule(0);
    else
        updateEnabling();
    return true;
}

bool TFormDrawDC::CheckCondition()
{
    if (m_condition->text().trimmed().isEmpty() || !m_grid || !m_grid->dataSet())
        return true;
    TGridDrawingCond probe;
    probe.condition = m_condition->text();
    bool ok = true;
    try {
        const mrl::data::DataSet &ds = *m_grid->dataSet();
        const int row = ds.currentRow();
        mrl::eval::EvaluateExpression(probe.condition, [&](const QString &name, mrl::eval::TEvalValue &out) {
            return row >= 0 && RowFieldValue(ds, row, name, out);
        });
    } catch (const mrl::Error &e) {
        ok = false;
        ShowError(e.message());
    }
    m_condition->setStyleSheet(ok ? QStringLiteral("color: black") : QStringLiteral("color: red"));
    return ok;
}

void TFormDrawDC::fromSimpleCondition()
{
    const QString value = m_value->text();
    if (m_condField->currentIndex() < 0 || value.isEmpty())
        return;
    const QString name = m_condField->currentData().toString();
    const Field *f = m_grid && m_grid->dataSet() ? m_grid->dataSet()->findField(name) : nullptr;
    const bool text = f && !mrl::data::isNumericType(f->type()) && f->type() != mrl::data::FieldType::Bool;
    m_condition->setText(name + m_sign->currentText() + (text ? QLatin1Char('"') + value + QLatin1Char('"') : value));
    onEdited();
}

void TFormDrawDC::setBackground(const QColor &colour, bool selected)
{
    m_colours[selected ? 3 : 2] = colour;
    m_useBack->setChecked(true);
    onEdited();
}

void TFormDrawDC::pickColour(bool background, bool selected)
{
    QColor &c = m_colours[(background ? 2 : 0) + (selected ? 1 : 0)];
    const QColor chosen = QColorDialog::getColor(c, this);
    if (!chosen.isValid())
        return;
    c = chosen;
    (background ? m_useBack : m_useFont)->setChecked(true);
    onEdited();
}

void TFormDrawDC::onEdited()
{
    if (m_showing)
        return;
    if (current() && !current()->CommonRule)
        m_save->setEnabled(true);
    updateEnabling();
    updatePreviews();
}

void TFormDrawDC::updateEnabling()
{
    const bool named = !m_name->text().trimmed().isEmpty();
    m_row->parentWidget()->setEnabled(named);
    m_field->setEnabled(named && m_cell->isChecked());
    m_condition->parentWidget()->setEnabled(named && (m_row->isChecked() || m_cell->isChecked()));
    m_bold->parentWidget()->setEnabled(!m_condition->text().trimmed().isEmpty());
}

void TFormDrawDC::updatePreviews()
{
    const QPalette pal = m_grid ? m_grid->palette() : palette();
    const TGridDrawingCond r = ruleFromControls();
    for (bool selected : {false, true}) {
        QFont f = m_grid ? m_grid->font() : font();
        QColor text = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QColor back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
        ApplyRuleStyle(r, selected, pal, f, text, back);
        QLabel *l = selected ? m_previewSel : m_preview;
        l->setFont(f);
        QPalette lp = l->palette();
        lp.setColor(QPalette::Window, back);
        lp.setColor(QPalette::WindowText, text);
        l->setPalette(lp);
    }
}

void EditRowRules(mrl::ui::DataGrid *grid, const QString &gridName, mrl::db::Database db)
{
    if (!TRightsModel(db).IsFunctionAllowed(QStringLiteral("MngDraw")))
        return;
    TFormDrawDC form(grid, gridName, db, grid ? grid->window() : nullptr);
    if (form.list()->count() == 0) {
        QString name;
        if (!InputQuery(QStringLiteral("Новая раскраска"), QStringLiteral("Введите название"), name)
            || !form.NewRule(name))
            return;
    }
    ExecModal(form);
    ReplaceGridRules(gridName, form.rules());
    if (grid && form.changed())
        grid->viewport()->update();
}

} // namespace tvrx
