/*
 * Builds the floating tool window from which a report element is picked, and draws the glyph for
 * each element kind. One static table ties a tag to a button, a hint and a class name, and the tag
 * is also the button's id in the exclusive group. A click therefore goes from tag to class name to
 * the classChosen signal, while GetChoice reads the pressed class later and puts the arrow back.
 * The free functions share a single instance, which CreateToolPalette makes on demand and
 * ReleaseToolPalette deletes; closing the window only hides it.
 */
#include "tvrx_cs/printforms/inspector/ToolPalette.h"

#include "platform/ui/WidgetServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The tag is the key everywhere: group id, lookup in ClassForTag and case in paletteGlyph. A new
// row needs a unique tag and its own case there, or it gets the "?" glyph.
struct PaletteButton {
    const char *name;
    int tag;
    const char *hint;
    // Must not be null, because GetPaletteGlyph reads its first character.
    const char *cls; // empty: no class
};

// Row order is the order on screen, six buttons to a line.
const PaletteButton kPaletteButtons[] = {
    {"NullButton", 1, nullptr, ""},
    {"TableButton", 10, "Таблица", "TTable"},
    {"QueryButton", 11, "SQL таблица", "TQuery"},
    {"DataSourceButton", 12, "Данные таблицы", "TDataSource"},
    {"ImageBtn", 13, "Изображение", "TImage"},
    {"SpeedButton1", 14, "Объединение таблиц", ""},
    {"StoredProcBtn", 15, "Хранимая процедура", "TStoredProc"},
    {"QRBandButton", 100, "Полоса", "TQRBand"},
    {"QRDBCalcButton", 101, "Вычисляемое значение", "TQRDBCalc"},
    {"QRDBTextButton", 102, "Поле таблицы", "TQRDBText"},
    {"QRDetailLinkButton", 103, "Сложная группировка", "TQRDetailLink"},
    {"QRGroupButton", 104, "Группировка по полю", "TQRGroup"},
    {"QRLabelButton", 105, "Текст", "TProgLabel"},
    {"QRMemoButton", 106, "Многострочный текст", "TProgMemo"},
    {"QRShapeButton", 107, "Графический элемент", "TQRShape"},
    {"QRSysDataButton", 108, "Системный текст", "TQRSysData"},
    {"QuickReportButton", 109, "Отчет", "TQuickReport"},
    {"QRScripterButton", 110, "СкриптОтчет", "TQRScripter"},
};

// The hidden union button's class: the union data set is not built.
const char *const kPaletteUnionClass = "TUnionDataSet";

// The QPointer turns null when the palette is destroyed, also when its parent window deletes it,
// so CreateToolPalette then builds a new one instead of using a dangling pointer. It is returned
// by reference so that the caller can assign it.
QPointer<TToolPallete> &paletteInstance()
{
    static QPointer<TToolPallete> palette;
    return palette;
}

// Our own glyphs, 24 by 24, drawn once per tag.
QPixmap paletteGlyph(int tag)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen ink(QColor(40, 40, 40), 1.2);
    p.setPen(ink);
    QFont f = QApplication::font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    const auto grid = [&](QColor head) {
        p.fillRect(QRectF(3, 4, 18, 4), head);
        p.drawRect(QRectF(3, 4, 18, 16));
        for (int y : {12, 16})
            p.drawLine(QPointF(3, y), QPointF(21, y));
        p.drawLine(QPointF(10, 4), QPointF(10, 20));
    };
    // The brush is reset so that outlines drawn after the page are not filled white.
    const auto page = [&] {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2, 14, 20));
        p.setBrush(Qt::NoBrush);
    };
    switch (tag) {
    case 1: { // arrow
        QPainterPath arrow;
        arrow.moveTo(7, 3);
        arrow.lineTo(7, 19);
        arrow.lineTo(11, 15);
        arrow.lineTo(14, 21);
        arrow.lineTo(16, 20);
        arrow.lineTo(13, 14);
        arrow.lineTo(18, 14);
        arrow.closeSubpath();
        p.fillPath(arrow, Qt::white);
        p.drawPath(arrow);
        break;
    }
    case 10:
        grid(QColor(90, 140, 210));
        break;
    case 11:
        grid(QColor(90, 170, 110));
        p.drawText(QRectF(0, 12, 24, 12), Qt::AlignCenter, QStringLiteral("SQL"));
        break;
    case 12: // a data source: a drum with an arrow out of it
        p.drawEllipse(QRectF(3, 3, 12, 5));
        p.drawLine(QPointF(3, 5.5), QPointF(3, 16));
        p.drawLine(QPointF(15, 5.5), QPointF(15, 16));
        // Angles are in sixteenths of a degree: from 180 degrees, a further 180 counter-clockwise,
        // which gives the lower half of the ellipse as the drum's bottom.
        p.drawArc(QRectF(3, 13.5, 12, 5), 180 * 16, 180 * 16);
        p.drawLine(QPointF(13, 19), QPointF(21, 19));
        p.drawLine(QPointF(18, 16), QPointF(21, 19));
        p.drawLine(QPointF(18, 22), QPointF(21, 19));
        break;
    case 13: { // a picture: a frame with a hill and a sun
        p.drawRect(QRectF(2, 4, 20, 16));
        QPainterPath hill;
        hill.moveTo(3, 19);
        hill.lineTo(10, 10);
        hill.lineTo(14, 15);
        hill.lineTo(17, 12);
        hill.lineTo(21, 19);
        hill.closeSubpath();
        p.fillPath(hill, QColor(110, 160, 90));
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(QRectF(15, 6, 4, 4));
        break;
    }
    case 14:
        p.drawRect(QRectF(2, 5, 9, 12));
        p.drawRect(QRectF(13, 7, 9, 12));
        break;
    case 15:
        grid(QColor(200, 130, 60));
        p.drawText(QRectF(0, 12, 24, 12), Qt::AlignCenter, QStringLiteral("SP"));
        break;
    case 100: // a band across a page
        page();
        p.fillRect(QRectF(5, 9, 14, 5), QColor(120, 160, 220));
        break;
    case 101:
        p.drawRect(QRectF(2, 5, 20, 14));
        f.setPixelSize(13);
        // The painter holds its own copy of the font, so a changed size takes effect only after
        // setFont.
        p.setFont(f);
        p.drawText(QRectF(2, 5, 20, 14), Qt::AlignCenter, QString(QChar(0x03A3)));
        break;
    case 102:
        p.drawRect(QRectF(2, 7, 20, 10));
        p.drawText(QRectF(2, 7, 20, 10), Qt::AlignCenter, QStringLiteral("ab|"));
        break;
    case 103: // a tree of groups
        p.drawRect(QRectF(3, 3, 7, 5));
        p.drawRect(QRectF(12, 10, 8, 4));
        p.drawRect(QRectF(12, 17, 8, 4));
        p.drawLine(QPointF(6, 8), QPointF(6, 19));
        p.drawLine(QPointF(6, 12), QPointF(12, 12));
        p.drawLine(QPointF(6, 19), QPointF(12, 19));
        break;
    case 104:
        p.drawRect(QRectF(3, 4, 18, 4));
        p.drawLine(QPointF(6, 8), QPointF(6, 20));
        for (int y : {12, 16, 20})
            p.drawLine(QPointF(6, y), QPointF(20, y));
        break;
    case 105:
        f.setPixelSize(16);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        break;
    case 106:
        page();
        // The last line stops at 13 instead of 17, like the end of a paragraph.
        for (int y : {6, 10, 14, 18})
            p.drawLine(QPointF(7, y), QPointF(y == 18 ? 13 : 17, y));
        break;
    case 107:
        p.drawRect(QRectF(2, 8, 11, 11));
        p.setBrush(QColor(230, 150, 150));
        p.drawEllipse(QRectF(10, 3, 11, 11));
        break;
    case 108: // a clock
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 12), QPointF(12, 6));
        p.drawLine(QPointF(12, 12), QPointF(16, 14));
        break;
    case 109:
        page();
        p.fillRect(QRectF(7, 5, 10, 3), QColor(120, 160, 220));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        p.drawLine(QPointF(7, 16), QPointF(17, 16));
        break;
    case 110:
        page();
        p.drawText(QRectF(5, 2, 14, 20), Qt::AlignCenter, QStringLiteral("{ }"));
        break;
    // GetPaletteGlyph passes tag 0 for an unknown class to land here.
    default: // elements without a button
        p.drawRect(QRectF(3, 3, 18, 18));
        f.setPixelSize(13);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    return pm;
}

} // namespace

TToolPallete::TToolPallete(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ToolPallete"));
    setWindowTitle(QStringLiteral("Выбор элемента отчета"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    int at = 0;
    for (const PaletteButton &b : kPaletteButtons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(paletteGlyph(b.tag));
        button->setIconSize(QSize(24, 24));
        if (b.hint)
            button->setToolTip(QString::fromUtf8(b.hint) + u'\n'
                               + (b.tag == 14 ? QStringLiteral("(%1)").arg(QLatin1String(kPaletteUnionClass))
                                              : QStringLiteral("(%1)").arg(QLatin1String(b.cls))));
        // With the tag as id, checkedId() and button(tag) need no separate mapping.
        m_group->addButton(button, b.tag);
        // the union of tables stays hidden: no such data set is built
        if (b.tag == 14) {
            button->hide();
            // Skipping the increment leaves no gap: tag 15 takes index 5 (row 0, column 5) and tag
            // 100 index 6 (row 1, column 0).
            continue;
        }
        grid->addWidget(button, at / 6, at % 6);
        ++at;
    }
    m_group->button(1)->setChecked(true);
    // idClicked comes from clicks, not from setChecked, so pressArrow never emits classChosen.
    // Buttons with an empty class, such as the arrow, emit nothing either.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int tag) {
        const QString cls = ClassForTag(tag);
        if (!cls.isEmpty())
            emit classChosen(cls);
    });

    m_menu = new QMenuBar(this);
    m_menu->setVisible(false);
    QMenu *generator = m_menu->addMenu(QStringLiteral("Генератор"));
    m_item = generator->addAction(QStringLiteral("Выбор элемента отчета"));
    m_item->setObjectName(QStringLiteral("ToolPaletteItem"));
    m_item->setData(22);
    m_item->setCheckable(true);
    // The click has already flipped the check mark; showEvent and hideEvent then set it to the
    // real visibility. Their setChecked does not emit triggered, so there is no loop.
    connect(m_item, &QAction::triggered, this, [this] { setVisible(!isVisible()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(grid);
    // Must follow the filling of the layout, from which the size hint is computed.
    setFixedSize(sizeHint());
}

TToolPallete::~TToolPallete() = default;

// Gives an empty string for an unknown tag, including the -1 of checkedId() when nothing is
// checked.
QString TToolPallete::ClassForTag(int tag)
{
    for (const PaletteButton &b : kPaletteButtons)
        if (b.tag == tag)
            return QString::fromLatin1(b.cls);
    return {};
}

QString TToolPallete::pressedClass() const { return ClassForTag(m_group->checkedId()); }

QString TToolPallete::GetChoice()
{
    // Read before pressArrow, which would make the answer empty. A choice is thus used up: a
    // second call returns an empty string until another button is pressed.
    const QString cls = pressedClass();
    pressArrow();
    return cls;
}

void TToolPallete::pressArrow() { m_group->button(1)->setChecked(true); }

QAbstractButton *TToolPallete::button(int tag) const { return m_group->button(tag); }

void TToolPallete::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void TToolPallete::showEvent(QShowEvent *event)
{
    m_item->setChecked(true);
    QWidget::showEvent(event);
}

void TToolPallete::hideEvent(QHideEvent *event)
{
    m_item->setChecked(false);
    QWidget::hideEvent(event);
}

TToolPallete *ToolPalette() { return paletteInstance(); }

TToolPallete *CreateToolPalette()
{
    QPointer<TToolPallete> &palette = paletteInstance();
    if (!palette) {
        QMainWindow *main = nullptr;
        // A failed cast sets main back to null, so without a main window the palette gets no
        // parent and lives until ReleaseToolPalette.
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((main = qobject_cast<QMainWindow *>(w)))
                break;
        palette = new TToolPallete(main);
        palette->setAttribute(Qt::WA_DeleteOnClose, false);
        if (main) {
            // the top right of the main window's client area
            const QRect client = main->centralWidget() ? main->centralWidget()->geometry() : main->rect();
            // For a central widget at (0, 50), 1000 wide, right() is 999; a palette 180 wide goes
            // to (819, 50), then mapped to the screen.
            palette->move(main->mapToGlobal(QPoint(client.right() - palette->width(), client.top())));
        }
        // Done only at creation, so showing the palette again does not merge the menu twice.
        mrl::ui::MergeIntoMainMenu(palette->menu());
    }
    palette->show();
    return palette;
}

// Deleting null is harmless, and the QPointer clears itself, so the palette can be created again.
void ReleaseToolPalette() { delete paletteInstance().data(); }

// Also creates and shows the palette if needed; a new one has the arrow pressed and gives an empty
// string.
QString GetPaletteChoice() { return CreateToolPalette()->GetChoice(); }

QPixmap GetPaletteGlyph(const QString &className)
{
    for (const PaletteButton &b : kPaletteButtons)
        if (*b.cls && className.compare(QLatin1String(b.cls), Qt::CaseInsensitive) == 0)
            return paletteGlyph(b.tag);
    return paletteGlyph(0);
}

} // namespace tvrx
