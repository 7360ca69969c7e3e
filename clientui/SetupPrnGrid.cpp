/*
 * Edits print settings on copies: LoadFrom takes fonts, lines, margin and page word from a preview
 * form, the user changes them here, and StoreTo writes them back. Nothing reaches the form before
 * StoreTo, so a caller that skips it after a cancel leaves the form unchanged. The save, preview
 * and print buttons all accept the dialog and differ only in the tag they leave for the caller.
 */
#include "clientui/SetupPrnGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

QSpinBox *marginEdit(QWidget *parent)
{
    auto *edit = new QSpinBox(parent);
    // QSpinBox clamps to this range, so a form margin of 60 is shown as 50, and StoreTo would then
    // write 50 back.
    edit->setRange(0, 50);
    return edit;
}

} // namespace

TSetupPrnGrid::TSetupPrnGrid(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Настройка печати таблицы"));
    setObjectName(QStringLiteral("SetupPrnGrid"));

    FontKind = new QComboBox(this);
    FontKind->addItems({QStringLiteral("Общий заголовок"), QStringLiteral("Заголовок страницы"),
                        QStringLiteral("Поля"), QStringLiteral("Текст")});
    FontKind->setCurrentIndex(GlobalFontIndex);
    FontButton = new QPushButton(QStringLiteral("Выбор шрифта"), this);
    VertLine = new QCheckBox(QStringLiteral("Вертикальные линии"), this);
    HorLine = new QCheckBox(QStringLiteral("Горизонтальные линии"), this);

    auto *margins = new QGroupBox(QStringLiteral(" Отступ, мм "), this);
    LeftEdit = marginEdit(margins);
    TopEdit = marginEdit(margins);
    auto *marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("Слева"), LeftEdit);
    marginForm->addRow(QStringLiteral("Сверху"), TopEdit);

    PageWordEdit = new QLineEdit(QStringLiteral("Стр"), this);

    SaveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    PreviewButton = new QPushButton(QStringLiteral("Просмотр"), this);
    PreviewButton->setToolTip(QStringLiteral("Предварительный просмотр"));
    PreviewButton->setDefault(true);
    PrintButton = new QPushButton(QStringLiteral("Печать"), this);
    PrintButton->setToolTip(QStringLiteral("Печать таблицы"));
    HelpButton = new QPushButton(QStringLiteral("Справка"), this);
    HelpButton->setEnabled(false);

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(FontKind, 1);
    fontRow->addWidget(FontButton);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {SaveButton, CancelButton, PreviewButton, PrintButton, HelpButton})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fontRow);
    layout->addWidget(VertLine);
    layout->addWidget(HorLine);
    layout->addWidget(margins);
    layout->addWidget(new QLabel(QStringLiteral("Разделитель страниц"), this));
    layout->addWidget(PageWordEdit);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(FontButton, &QPushButton::clicked, this, &TSetupPrnGrid::ChooseFont);
    // Choosing a kind opens the font dialog at once. The connection comes after the combo box is
    // filled, since adding the first items changes the index and would open the font dialog during
    // construction.
    connect(FontKind, &QComboBox::currentIndexChanged, this, &TSetupPrnGrid::ChooseFont);
    connect(SaveButton, &QPushButton::clicked, this, [this] { choose(SaveTag); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { choose(PreviewTag); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { choose(PrintTag); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetupPrnGrid::choose(int tag)
{
    // Set before accept(), so the tag is already there when the modal call returns to the caller.
    // Cancelling goes through reject() and leaves the tag at 0.
    m_chosen = tag;
    accept();
}

void TSetupPrnGrid::ChooseFont()
{
    // The combo box index is used directly as the index into Fonts, so both must keep the order of
    // the font enumerators. The clamp turns -1, a combo box without a selection, into 0, the
    // global font.
    TReportFont &font = Fonts[std::size_t(std::clamp(FontKind->currentIndex(), 0, 3))];
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font.toFont(), this);
    // A QFont carries no character set, so the old one is handed over to survive the change; a
    // cancelled font dialog leaves the entry alone.
    if (ok)
        font = TReportFont::fromFont(chosen, font.charset);
}

void TSetupPrnGrid::LoadFrom(const TPreviewForm &form)
{
    // The order here must match the enumerators that StoreTo indexes with; swapping two entries
    // would exchange the fonts of two report parts.
    Fonts = {form.GlobalFont(), form.PageHeaderFont(), form.ColumnHeaderFont(), form.DetailFont()};
    PageWordEdit->setText(form.PageWord());
    VertLine->setChecked(form.VerticalLines());
    HorLine->setChecked(form.HorizontalLines());
    LeftEdit->setValue(form.LeftMargin());
    TopEdit->setValue(0);
}

void TSetupPrnGrid::StoreTo(TPreviewForm &form) const
{
    form.SetGlobalFont(Fonts[GlobalFontIndex]);
    form.SetColumnHeaderFont(Fonts[ColumnHeaderFontIndex]);
    form.SetPageHeaderFont(Fonts[PageHeaderFontIndex]);
    form.SetDetailFont(Fonts[DetailFontIndex]);
    form.SetPageWord(PageWordEdit->text());
    form.SetVerticalLines(VertLine->isChecked());
    form.SetHorizontalLines(HorLine->isChecked());
    form.SetLeftMargin(LeftEdit->value());
}

} // namespace tvrx
