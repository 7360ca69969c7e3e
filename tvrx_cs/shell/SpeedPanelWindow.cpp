#include "tvrx_cs/shell/SpeedPanelWindow.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/model/SpeedPanel.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The panel belongs to its main window and goes with it.
class TSpeedPanelHolder : public QObject {
public:
    explicit TSpeedPanelHolder(QObject *form) : QObject(form) { setObjectName(QStringLiteral("SpeedPanelHolder")); }
    ~TSpeedPanelHolder() override { panel.reset(); }
    std::unique_ptr<Thotpanel> panel;
};

std::unique_ptr<Thotpanel> &panelSlot(TForm512 &form)
{
    auto *holder = form.findChild<TSpeedPanelHolder *>(QStringLiteral("SpeedPanelHolder"), Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new TSpeedPanelHolder(&form);
    return holder->panel;
}

TSaveConfig speedSection()
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("SPEEDPANEL"));
}

[[noreturn]] void emptyPanel()
{
    throw mrl::Error(QStringLiteral("Fail is Empty !!!"));
}

// A drawn picture, normal and disabled: the item's first letter.
QIcon speedPicture(const QString &caption, int size)
{
    QPixmap normal(size, size);
    normal.fill(Qt::transparent);
    QPainter p(&normal);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(70, 110, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), 4, 4);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(size / 2);
    p.setFont(f);
    p.drawText(normal.rect(), Qt::AlignCenter, SpeedButtonHint(caption).trimmed().left(1));
    p.end();
    QIcon icon(normal);
    return icon;
}

void addLeafItems(const QList<QAction *> &actions, TSpeedItems &out)
{
    for (QAction *a : actions) {
        if (QMenu *sub = QMenu::menuInAction(a)) {
            addLeafItems(sub->actions(), out);
            continue;
        }
        const QString caption = QString(a->text()).remove(u'&');
        if (a->isSeparator() || caption == QLatin1String("-") || a->objectName().isEmpty())
            continue;
        out << qMakePair(caption, a);
    }
}

void setPanelChecked(TForm512 &form, bool checked)
{
    if (QAction *item = form.menuItem(QStringLiteral("PnlSpeed")))
        item->setChecked(checked);
}

void writeShow(bool show)
{
    speedSection().WriteBool(QStringLiteral("SHOW"), show);
}

// Makes the panel with Make; on failure keeps none and unchecks the item.
bool replacePanel(TForm512 &form, const std::function<std::unique_ptr<Thotpanel>()> &make)
{
    panelSlot(form).reset();
    try {
        panelSlot(form) = make();
        setPanelChecked(form, true);
        return true;
    } catch (const mrl::Error &) {
        setPanelChecked(form, false);
        return false;
    }
}

} // namespace

tmovepanel::tmovepanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("speedpanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
}

void tmovepanel::mousePressEvent(QMouseEvent *event)
{
    m_grab = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void tmovepanel::mouseMoveEvent(QMouseEvent *event)
{
    if (Moveable && (event->buttons() & Qt::LeftButton))
        move(mapToParent(event->position().toPoint() - m_grab));
    QFrame::mouseMoveEvent(event);
}

Thotpanel::Thotpanel(TForm512 &form, TSpeedItems items) : m_form(form), m_items(std::move(items))
{
    if (m_items.isEmpty())
        emptyPanel();
    BuildButtons();
}

Thotpanel::~Thotpanel()
{
    delete m_bar.data();
}

std::unique_ptr<Thotpanel> Thotpanel::Create(TForm512 &form)
{
    QStringList names = LoadSpeedPanelSettings(speedSection(), SpeedLayout());
    if (names.isEmpty())
        names = DefaultSpeedItems();
    TSpeedItems items;
    for (const QString &name : names)
        if (QAction *item = form.menuItem(name))
            items << qMakePair(item->text(), item);
    return CreateFromList(form, items);
}

std::unique_ptr<Thotpanel> Thotpanel::CreateFromList(TForm512 &form, const TSpeedItems &items)
{
    return std::unique_ptr<Thotpanel>(new Thotpanel(form, items));
}

void Thotpanel::BuildButtons()
{
    const TSpeedLayout &l = SpeedLayout();
    // Docked beside the windows' area, never over the windows: the column
    // at the left, the row at the top; the bar may go to the other side.
    m_bar = new QToolBar(QStringLiteral("Панель быстрого доступа"), &m_form);
    m_bar->setObjectName(QStringLiteral("SpeedPanelBar"));
    m_bar->setFloatable(false);
    m_bar->toggleViewAction()->setVisible(false); // "Панель быстрого доступа" of the menu shows and hides it
    m_bar->setAllowedAreas(l.horizontal ? Qt::TopToolBarArea | Qt::BottomToolBarArea
                                        : Qt::LeftToolBarArea | Qt::RightToolBarArea);
    m_panel = new tmovepanel(m_bar);
    m_panel->Moveable = false;
    m_panel->setLineWidth(l.bevelWidth);
    m_panel->setContextMenuPolicy(Qt::CustomContextMenu);
    if (QMenu *popup = m_form.menu(QStringLiteral("PopupMenuSpeed")))
        QObject::connect(m_panel, &QWidget::customContextMenuRequested, popup,
                         [popup, panel = m_panel.data()](const QPoint &at) { popup->popup(panel->mapToGlobal(at)); });
    TForm512 *form = &m_form;
    QList<QToolButton *> buttons;
    QSize cell(l.buttonSize, l.buttonSize);
    for (int i = 0; i < m_items.size(); ++i) {
        const auto &[caption, item] = m_items[i];
        auto *button = new QToolButton(m_panel);
        button->setObjectName(item->objectName());
        button->setEnabled(item->isEnabled());
        QFont font(QStringLiteral("MS SANS SERIF"));
        font.setPointSize(6);
        button->setFont(font);
        if (HasSpeedPicture(item->objectName())) {
            button->setIcon(speedPicture(caption, l.buttonSize));
            button->setIconSize(QSize(l.buttonSize - 12, l.buttonSize - 12));
        }
        button->setToolButtonStyle(l.glyphOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        button->setText(SpeedButtonText(caption, l.glyphOnly));
        button->setToolTip(SpeedButtonHint(caption));
        cell = cell.expandedTo(button->sizeHint());
        buttons << button;
        const QString name = item->objectName();
        QObject::connect(button, &QToolButton::clicked, button, [form, name] {
            // The button's name is the only link to its command.
            if (QAction *target = form->menuItem(name))
                target->trigger();
        });
    }
    // One size for all, so that every caption fits.
    const TSpeedGeometry g = SpeedPanelGeometry(l, int(buttons.size()), cell);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(QRect(g.buttons[i], cell));
    m_panel->setFixedSize(g.width, g.height);
    m_bar->addWidget(m_panel);
    m_form.addToolBar(l.horizontal ? Qt::TopToolBarArea : Qt::LeftToolBarArea, m_bar);
    m_bar->show();
}

void Thotpanel::SaveSettings() const
{
    if (m_items.isEmpty())
        return;
    const TSpeedLayout &l = SpeedLayout();
    QStringList names;
    for (const auto &item : m_items)
        names << item.second->objectName();
    TSaveConfig s = speedSection();
    SaveSpeedPanelSettings(s, names, l);
}

TListspeed::TListspeed(TForm512 &form, const Thotpanel *panel) : QDialog(&form)
{
    setObjectName(QStringLiteral("Listspeed"));
    setWindowTitle(QStringLiteral("Настройка панели  быстрого доступа"));
    TabSet1 = new QTabBar;
    TabSet1->addTab(QStringLiteral("список кнопок"));
    TabSet1->addTab(QStringLiteral("установки"));
    Pages = new QStackedWidget;

    auto *list = new QWidget;
    SrcList = new QListWidget;
    SrcList->setObjectName(QStringLiteral("SrcList"));
    DstList = new QListWidget;
    DstList->setObjectName(QStringLiteral("DstList"));
    for (QListWidget *l : {SrcList, DstList})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IncludeBtn = new QPushButton(QStringLiteral(">"));
    IncAllBtn = new QPushButton(QStringLiteral(">>"));
    ExcludeBtn = new QPushButton(QStringLiteral("<"));
    ExAllBtn = new QPushButton(QStringLiteral("<<"));
    Upbtn = new QPushButton(QStringLiteral("Вверх"));
    DoBtn = new QPushButton(QStringLiteral("Вниз"));
    OKBtn = new QPushButton(QStringLiteral("Ok"));
    CancelBtn = new QPushButton(QStringLiteral("Отмена"));
    BitBtn4 = new QPushButton(QStringLiteral("Поиск"));
    EditSearch = new QLineEdit;
    EditSearch->hide();
    EditSearch->installEventFilter(this);
    auto *grid = new QHBoxLayout(list);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Главное меню")));
    left->addWidget(SrcList);
    left->addWidget(EditSearch);
    auto *middle = new QVBoxLayout;
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn, Upbtn, DoBtn, BitBtn4})
        middle->addWidget(b);
    middle->addStretch();
    middle->addWidget(OKBtn);
    middle->addWidget(CancelBtn);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Список  быстрых кнопок")));
    right->addWidget(DstList);
    grid->addLayout(left);
    grid->addLayout(middle);
    grid->addLayout(right);

    auto *settings = new QWidget;
    auto *place = new QGroupBox(QStringLiteral("Расположение"));
    Horizontal = new QRadioButton(QStringLiteral("панель горизонтальная "));
    Vertical = new QRadioButton(QStringLiteral("панель вертикальная "));
    auto *placeLayout = new QVBoxLayout(place);
    placeLayout->addWidget(Horizontal);
    placeLayout->addWidget(Vertical);
    EditHeight = new QLineEdit;
    EditWidth = new QLineEdit;
    CheckBoxGlyph = new QCheckBox(QStringLiteral("В кнопке только изображение "));
    SpinEditMaxRow = new QSpinBox;
    SpinEditMaxRow->setRange(0, 100);
    BitBtn1 = new QPushButton(QStringLiteral("Ok"));
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"));
    auto *s = new QVBoxLayout(settings);
    s->addWidget(place);
    s->addWidget(new QLabel(QStringLiteral("размер кнопки ")));
    s->addWidget(EditHeight);
    s->addWidget(new QLabel(QStringLiteral("Ширина  края панели")));
    s->addWidget(EditWidth);
    s->addWidget(CheckBoxGlyph);
    s->addWidget(new QLabel(QStringLiteral("Количество кнопок в ряду")));
    s->addWidget(SpinEditMaxRow);
    auto *sb = new QHBoxLayout;
    sb->addStretch();
    sb->addWidget(BitBtn1);
    sb->addWidget(BitBtn2);
    s->addLayout(sb);

    Pages->addWidget(list);
    Pages->addWidget(settings);
    auto *main = new QVBoxLayout(this);
    main->addWidget(TabSet1);
    main->addWidget(Pages);

    const TSpeedLayout &l = SpeedLayout();
    EditWidth->setText(QString::number(l.borderWidth));
    EditHeight->setText(QString::number(l.buttonSize));
    (l.horizontal ? Horizontal : Vertical)->setChecked(true);
    SpinEditMaxRow->setValue(l.perRow < 1 ? 0 : l.perRow);
    CheckBoxGlyph->setChecked(l.glyphOnly);

    TSpeedItems all;
    addLeafItems(form.MainMenu1()->actions(), all);
    if (panel)
        for (const auto &button : panel->Items())
            for (qsizetype i = 0; i < all.size(); ++i)
                if (all[i].second->objectName() == button.second->objectName()) {
                    auto *line = new QListWidgetItem(all[i].first, DstList);
                    line->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(all[i].second)));
                    all.removeAt(i);
                    break;
                }
    for (const auto &item : all) {
        auto *line = new QListWidgetItem(item.first, SrcList);
        line->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(item.second)));
    }
    SetButtons();

    connect(TabSet1, &QTabBar::currentChanged, Pages, &QStackedWidget::setCurrentIndex);
    connect(IncludeBtn, &QPushButton::clicked, this, &TListspeed::IncludeBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TListspeed::ExcludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TListspeed::IncAllBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TListspeed::ExcAllBtnClick);
    connect(Upbtn, &QPushButton::clicked, this, &TListspeed::UpbtnClick);
    connect(DoBtn, &QPushButton::clicked, this, &TListspeed::DoBtnClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TListspeed::BitBtn4Click);
    connect(EditSearch, &QLineEdit::returnPressed, this, &TListspeed::BitBtn4Click);
    connect(EditWidth, &QLineEdit::editingFinished, this, &TListspeed::EditWidthExit);
    connect(EditHeight, &QLineEdit::editingFinished, this, &TListspeed::EditHeightExit);
    connect(OKBtn, &QPushButton::clicked, this, &TListspeed::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { TabSet1->setCurrentIndex(0); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TListspeed::SetItem(QListWidget *list, int index)
{
    list->setFocus();
    if (list->count() == 0)
        return;
    list->clearSelection();
    const int row = std::min(index, list->count() - 1);
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
}

void TListspeed::SetButtons()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    for (QPushButton *b : {ExcludeBtn, ExAllBtn, Upbtn, DoBtn})
        b->setEnabled(DstList->count() > 0);
}

void TListspeed::MoveSelected(QListWidget *from, QListWidget *to)
{
    int first = -1;
    // From the last line to the first, as the old dialog moved them.
    for (int row = from->count() - 1; row >= 0; --row) {
        if (!from->item(row)->isSelected())
            continue;
        first = row;
        to->addItem(from->takeItem(row));
    }
    SetItem(from, first < 0 ? 0 : first);
    SetButtons();
}

void TListspeed::MoveAll(QListWidget *from, QListWidget *to)
{
    while (from->count())
        to->addItem(from->takeItem(0));
    SetItem(from, 0);
    SetButtons();
}

void TListspeed::UpbtnClick()
{
    const int row = DstList->currentRow();
    if (row <= 0 || DstList->selectedItems().size() > 1)
        return;
    DstList->insertItem(row - 1, DstList->takeItem(row));
    SetItem(DstList, row - 1);
}

void TListspeed::DoBtnClick()
{
    const int row = DstList->currentRow();
    if (row < 0 || row >= DstList->count() - 1)
        return;
    DstList->insertItem(row + 1, DstList->takeItem(row));
    SetItem(DstList, row + 1);
}

void TListspeed::BitBtn4Click()
{
    if (!m_search) {
        OKBtn->setEnabled(false);
        CancelBtn->setEnabled(false);
        BitBtn4->setText(QStringLiteral("Искать !"));
        m_search = true;
        EditSearch->show();
        EditSearch->setFocus();
        return;
    }
    QStringList lines;
    for (int i = 0; i < SrcList->count(); ++i)
        lines << SrcList->item(i)->text();
    const int found = FindSpeedLine(lines, EditSearch->text());
    if (found >= 0)
        SetItem(SrcList, found);
    OKBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    BitBtn4->setText(QStringLiteral("Поиск "));
    m_search = false;
    EditSearch->hide();
}

bool TListspeed::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditSearch && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        EditSearch->clear();
        BitBtn4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TListspeed::EditWidthExit()
{
    bool ok = false;
    const int value = CheckBorderWidthText(EditWidth->text(), ok);
    if (!ok)
        ShowError(QStringLiteral("Ошибка задания размера "));
    EditWidth->setText(QString::number(value));
}

void TListspeed::EditHeightExit()
{
    bool ok = false;
    const int value = CheckButtonSizeText(EditHeight->text(), EditWidth->text(), ok);
    if (!ok)
        ShowError(QStringLiteral("Ошибка задания размера "));
    EditHeight->setText(QString::number(value));
}

void TListspeed::OKBtnClick()
{
    TSpeedLayout &l = SpeedLayout();
    bool borderOk = false, sizeOk = false;
    const int border = EditWidth->text().remove(u' ').toInt(&borderOk);
    const int size = EditHeight->text().remove(u' ').toInt(&sizeOk);
    l.borderWidth = borderOk && sizeOk ? border : 2;
    l.buttonSize = borderOk && sizeOk ? size : 30;
    l.horizontal = Horizontal->isChecked();
    l.glyphOnly = CheckBoxGlyph->isChecked();
    if (SpinEditMaxRow->value() > 4)
        l.perRow = SpinEditMaxRow->value();
    accept();
}

TSpeedItems TListspeed::Chosen() const
{
    TSpeedItems items;
    for (int i = 0; i < DstList->count(); ++i)
        if (auto *a = qobject_cast<QAction *>(DstList->item(i)->data(Qt::UserRole).value<QObject *>()))
            items << qMakePair(DstList->item(i)->text(), a);
    return items;
}

Thotpanel *SpeedPanel(TForm512 &form)
{
    return panelSlot(form).get();
}

void ShowSpeedPanelAtStart(TForm512 &form)
{
    if (!speedSection().ReadBool(QStringLiteral("SHOW"), true)) {
        setPanelChecked(form, false);
        return;
    }
    if (!SpeedPanel(form))
        replacePanel(form, [&form] { return Thotpanel::Create(form); });
}

void ToggleSpeedPanel(TForm512 &form)
{
    if (Thotpanel *panel = SpeedPanel(form)) {
        panel->SaveSettings();
        panelSlot(form).reset();
        setPanelChecked(form, false);
        writeShow(false);
        return;
    }
    writeShow(replacePanel(form, [&form] { return Thotpanel::Create(form); }));
}

void SetupSpeedPanel(TForm512 &form)
{
    TListspeed dialog(form, SpeedPanel(form));
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const TSpeedItems chosen = dialog.Chosen();
    replacePanel(form, [&form, &chosen] { return Thotpanel::CreateFromList(form, chosen); });
}

void SaveSpeedPanel(TForm512 &form)
{
    if (Thotpanel *panel = SpeedPanel(form))
        panel->SaveSettings();
}

void UpdateSpeedButton(TForm512 &form, const QString &name, bool enabled)
{
    Thotpanel *panel = SpeedPanel(form);
    if (!panel || !panel->Panel())
        return;
    for (QToolButton *button : panel->Panel()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (button->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            button->setEnabled(enabled);
            button->update();
        }
}

void InstallSpeedPanelCommands()
{
    for (const char *name : {"PnlSpeed", "hidespeed"})
        RegisterMenuOperation(QString::fromLatin1(name), [](const TMenuCall &call) {
            ToggleSpeedPanel(*call.form);
            return QVariant();
        });
    for (const char *name : {"setspeedpnl", "setspeed"})
        RegisterMenuOperation(QString::fromLatin1(name), [](const TMenuCall &call) {
            SetupSpeedPanel(*call.form);
            return QVariant();
        });
}

} // namespace tvrx
