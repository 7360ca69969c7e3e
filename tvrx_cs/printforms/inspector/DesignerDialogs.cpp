/*
 * Modal editors of the print form designer for string lists, data set parameters, pictures, table
 * links and report settings, plus a small widget that previews a frame. Each Edit function fills a
 * dialog from the component, runs it with ExecModal and writes the result back only when the
 * dialog was accepted; its bool result tells whether that happened. Until then the changes live in
 * the dialog's own members or widgets, so Cancel needs no undo of the edited properties. File and
 * parameter actions started inside a dialog go through designerTry, which reports the error and
 * leaves the dialog open. Errors thrown while a dialog is being prepared or its result applied
 * pass on to the caller of the Edit function.
 */
#include "tvrx_cs/printforms/inspector/DesignerDialogs.h"

#include "tvrx_cs/printforms/inspector/FormParams.h"
#include "tvrx_cs/printforms/inspector/model/InspectorPages.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/FormElements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtEndian>

namespace tvrx {

namespace {

// Connects only Cancel. Each dialog connects accepted itself, because TParamsDlg has to check its
// data before it may close while the others accept at once. The dialog is the parent of the box
// and deletes it.
QDialogButtonBox *designerOkCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Runs Step; an error is shown and the step's widget keeps its state.
template <class F>
bool designerTry(F &&step)
{
    // The steps run from Qt slots, and Qt does not support exceptions that leave a slot, so both
    // expected kinds end here. The bool result lets the caller hold back what follows, as the OK
    // handler of TParamsDlg does with accept().
    try {
        step();
        return true;
    } catch (const mrl::Abort &) {
        // An abort ends the step without a message; the caller sees only false.
        return false;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
}

} // namespace

// ---- frame preview ---------------------------------------------------------------

TGraficFrame::TGraficFrame(QWidget *parent) : QWidget(parent) { setFixedSize(65, 65); }

// Copies the values needed for painting, so the frame need not outlive the call; a later change to
// it shows only after another SetFrame. A width of 0 or less is drawn as 1, which keeps the pen
// arithmetic in paintEvent valid.
void TGraficFrame::SetFrame(const mrl::print::TQRFrame &frame)
{
    drawTop = frame.DrawTop;
    drawBottom = frame.DrawBottom;
    drawLeft = frame.DrawLeft;
    drawRight = frame.DrawRight;
    penWidth = qMax(1, frame.Width);
    update();
}

void TGraficFrame::setBrush(const QBrush &brush)
{
    m_brush = brush;
    update();
}

// Draws just the sides that are switched on, over the background brush. A thick line is centred on
// its coordinates, so each side is moved inwards by about half the pen width to stay inside the
// widget. With the fixed size of 65, width 1 gives h = 0 and right = 64, the last pixel column;
// width 5 gives h = 2 and right = 61.
void TGraficFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_brush);
    const int w = penWidth;
    const int h = w / 2;
    // The second argument of qMin matters for width 1, where the first would give 65, one pixel
    // outside the widget.
    const int right = qMin(width() - w + 1, width() - 1);
    const int bottom = qMin(height() - w + 1, height() - 1);
    p.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::FlatCap));
    if (drawTop)
        p.drawLine(h, h, right + 1, h);
    if (drawBottom)
        p.drawLine(h, bottom, right + 1, bottom);
    if (drawLeft)
        p.drawLine(h, h, h, bottom + 1);
    if (drawRight)
        p.drawLine(right, h, right, bottom + 1);
}

// ---- string list -------------------------------------------------------------------

TEditStrings::TEditStrings(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Редактирование"));
    m_memo = new QPlainTextEdit(this);
    // Without wrapping, one row on screen is one string of the list.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setPlainText(lines.join(u'\n'));
    auto *open = new QPushButton(QStringLiteral("Открыть..."), this);
    auto *save = new QPushButton(QStringLiteral("Сохранить..."), this);
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Открыть файл"), {}, QStringLiteral("Все файлы (*.*)"));
        if (!path.isEmpty())
            designerTry([&] { loadFile(path); });
    });
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в файл"));
        if (!path.isEmpty())
            designerTry([&] { saveFile(path); });
    });
    QDialogButtonBox *buttons = designerOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(open);
    row->addWidget(save);
    row->addStretch();
    row->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(row);
    resize(520, 380);
}

// Turns the memo text back into the list, both for the caller and for saveFile. "a\nb" and
// "a\nb\n" both give two strings.
QStringList TEditStrings::lines() const
{
    QString text = m_memo->toPlainText();
    // a last line end starts no line of its own, as in the files the lines come from
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Splitting an empty text would give a list with one empty string, so an empty memo is
    // answered with an empty list. A memo holding a single line end is empty after the chop and
    // gives the same.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Replaces the whole memo with the file, read as UTF-8. The memo is touched only after the file
// has been opened, so a failed open keeps the text being edited.
void TEditStrings::loadFile(const QString &path)
{
    QFile f(path);
    // The form of arg with two strings fills both markers in one pass, so a path that itself
    // contains "%2" is not altered by the error text.
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, f.errorString()));
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_memo->setPlainText(text);
}

// Writes UTF-8 with a line end after every string, the counterpart of lines(), which drops the
// last one. The strings "a" and "b" become the four bytes "a\nb\n"; an empty list becomes an empty
// file, not a file with one blank line.
void TEditStrings::saveFile(const QString &path) const
{
    QSaveFile f(path);
    const QStringList all = lines();
    const QByteArray bytes = all.isEmpty() ? QByteArray() : (all.join(u'\n') + u'\n').toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
    // writing or committing fails, the evaluation stops there and an existing file keeps its old
    // content.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, f.errorString()));
}

// Lines is both input and result; it is assigned only after OK, so on false the caller still has
// its old list.
bool EditStringList(QStringList &lines)
{
    TEditStrings dialog(lines);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    lines = dialog.lines();
    return true;
}

bool EditStringList(mrl::print::TStrings &strings) { return EditStringList(strings.Strings); }

// ---- parameters -----------------------------------------------------------------------

TParamsDlg::TParamsDlg(const QString &componentName, const TFormParams &params, bool procedure, QWidget *parent)
    : QDialog(parent), m_params(params)
{
    setWindowTitle(componentName + u' ' + (procedure ? QStringLiteral("Хранимая процедура") : QStringLiteral("Параметры")));
    m_list = new QListWidget(this);
    m_type = new QComboBox(this);
    m_type->addItems(FieldTypeCaptions());
    m_value = new QLineEdit(this);
    auto *clear = new QPushButton(QStringLiteral("Очистить"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Тип данных"), m_type);
    // The kind box exists only for a stored procedure. For a query m_kind stays null, which is why
    // ShowParam tests it before each use.
    if (procedure) {
        m_kind = new QComboBox(this);
        m_kind->addItems(ParamKindCaptions());
        form->addRow(QStringLiteral("Тип параметра"), m_kind);
        connect(m_kind, &QComboBox::activated, this, &TParamsDlg::setKind);
    }
    form->addRow(QStringLiteral("Значение"), m_value);
    form->addRow(QString(), clear);
    // ShowParam sets the current row itself, which sends this signal again; m_showing keeps that
    // from starting a nested ShowParam.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing)
            ShowParam(row);
    });
    // The activated signal comes only from a choice by the user. ShowParam also sets the index of
    // this box, and with currentIndexChanged that would call typeChosen while a parameter is
    // merely being shown.
    connect(m_type, &QComboBox::activated, this, &TParamsDlg::typeChosen);
    // The signal comes on Enter and when the field loses focus. A click into the list moves the
    // focus first, so the text is stored into the old parameter before ShowParam changes
    // m_current.
    connect(m_value, &QLineEdit::editingFinished, this, [this] { designerTry([this] { StoreValue(); }); });
    connect(clear, &QPushButton::clicked, this, &TParamsDlg::clearValue);
    QDialogButtonBox *buttons = designerOkCancel(this);
    // The dialog closes only when CheckAndStore ran without an error; otherwise the message is
    // shown and editing goes on.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (designerTry([this] { CheckAndStore(); }))
            accept();
    });
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_list);
    top->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // LoadParams: the names, the first one shown
    for (const TFormParam &p : m_params)
        m_list->addItem(p.name);
    ShowParam(m_params.isEmpty() ? -1 : 0);
}

// Makes a parameter current and fills the widgets from m_params. An index outside the list,
// including the -1 of an empty list, becomes -1: nothing is selected, the fields are emptied and
// disabled, and the handlers that test m_current do nothing.
void TParamsDlg::ShowParam(int index)
{
    m_showing = true;
    m_current = index >= 0 && index < m_params.size() ? index : -1;
    m_list->setCurrentRow(m_current);
    const bool any = m_current >= 0;
    m_type->setEnabled(any);
    m_value->setEnabled(any);
    if (m_kind)
        m_kind->setEnabled(any);
    if (any) {
        const TFormParam &p = m_params[m_current];
        m_type->setCurrentIndex(FieldTypeIndex(p.dataType));
        m_value->setText(ParamValueText(p));
        if (m_kind)
            m_kind->setCurrentIndex(ParamTypeIndex(p.kind));
    } else {
        m_type->setCurrentIndex(-1);
        m_value->clear();
    }
    m_showing = false;
}

// Moves the text of the field into the current parameter. It runs on editingFinished and once more
// from CheckAndStore.
void TParamsDlg::StoreValue()
{
    if (m_current < 0)
        return;
    TFormParam &p = m_params[m_current];
    try {
        StoreParamValue(p, m_value->text());
    } catch (const mrl::Error &) {
        // The refused text is replaced by the value the parameter holds, so it is not offered
        // again the next time the field loses focus. The error is then passed on for designerTry
        // to show.
        m_value->setText(ParamValueText(p));
        throw;
    }
}

void TParamsDlg::checkType() const
{
    if (m_current >= 0)
        CheckParamType(m_params[m_current]);
}

void TParamsDlg::typeChosen(int index)
{
    if (m_current < 0)
        return;
    m_params[m_current].dataType = FieldTypeFromIndex(index);
    // The value text is made from the whole parameter, type included, so it is built again after a
    // change of type.
    ShowParam(m_current);
}

void TParamsDlg::setKind(int index)
{
    if (m_current >= 0)
        m_params[m_current].kind = ParamTypeFromIndex(index);
}

void TParamsDlg::clearValue()
{
    if (m_current < 0)
        return;
    // An invalid QVariant stands for no value, which differs from storing an empty text through
    // StoreValue.
    m_params[m_current].value = QVariant();
    ShowParam(m_current);
}

// Runs on OK over all parameters, not just the one on screen, since any of them may lack a type
// known to the type box.
void TParamsDlg::CheckAndStore()
{
    for (int i = 0; i < m_params.size(); ++i)
        if (FieldTypeIndex(m_params[i].dataType) < 0) {
            // The parameter is selected before CheckParamType is called, so an error thrown there
            // appears with the parameter it concerns on screen, and StoreValue and accept() are
            // not reached.
            ShowParam(i);
            CheckParamType(m_params[i]);
        }
    StoreValue();
}

// Puts new parameters into a data set and brings it back to the state it was in. The open state
// has to be read before Active is cleared, and the old rows are unbound before the write because
// they were fetched with the old parameters.
void ApplyDataSetParams(mrl::print::FormDataSet &dataSet, const TFormParams &params)
{
    const bool wasOpen = dataSet.Active;
    dataSet.Active = false;
    dataSet.bindRows(nullptr);
    WriteFormParams(dataSet, params);
    if (wasOpen) {
        // Active is set only after openRows returns; if that throws, this function leaves Active
        // false and the new parameters written. A data set that was closed is not opened.
        dataSet.openRows();
        dataSet.Active = true;
    }
}

namespace {

// Shared by queries and stored procedures; the flag decides only the title and whether the kind of
// a parameter can be edited. The dialog works on its own copy of the parameters, so the data set
// is closed and reopened only after OK.
bool editDataSetParams(mrl::print::FormDataSet &dataSet, bool procedure)
{
    TParamsDlg dialog(dataSet.objectName(), ReadFormParams(dataSet), procedure);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    ApplyDataSetParams(dataSet, dialog.params());
    return true;
}

} // namespace

bool EditQueryParams(mrl::print::TQuery &query) { return editDataSetParams(query, false); }
bool EditProcParams(mrl::print::TStoredProc &proc) { return editDataSetParams(proc, true); }

// ---- picture ---------------------------------------------------------------------------

QByteArray BitmapPictureData(const QByteArray &bmpFile)
{
    QByteArray data;
    data.append(char(7));
    data.append("TBitmap");
    char size[4];
    qToLittleEndian<quint32>(quint32(bmpFile.size()), size);
    data.append(size, 4);
    data.append(bmpFile);
    return data;
}

TLoadImageDlg::TLoadImageDlg(const QByteArray &pictureData, QWidget *parent) : QDialog(parent), m_data(pictureData)
{
    setWindowTitle(QStringLiteral("Загрузка изображения"));
    m_view = new QLabel(this);
    m_view->setMinimumSize(200, 160);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setFrameShape(QFrame::Box);
    auto *load = new QPushButton(QStringLiteral("Загрузить"), this);
    auto *clearButton = new QPushButton(QStringLiteral("Очистить"), this);
    connect(load, &QPushButton::clicked, this, [this] {
        // the caption's spelling is the form's own
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открытие файла изоьражения"), {},
                                                          QStringLiteral("Windows bitmap (*.bmp)"));
        if (!path.isEmpty())
            designerTry([&] { loadFile(path); });
    });
    connect(clearButton, &QPushButton::clicked, this, &TLoadImageDlg::clear);
    QDialogButtonBox *buttons = designerOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(load);
    row->addWidget(clearButton);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(row);
    layout->addWidget(buttons);
    showPicture();
}

// Decodes m_data through a temporary TImage, so the preview uses the same reading of picture data
// as the form element. Data that yields no image gives an empty view.
void TLoadImageDlg::showPicture()
{
    mrl::print::TImage probe;
    probe.picture()->Data = m_data;
    const QImage image = probe.image();
    // The picture is scaled to fit 200 by 160 with its proportions kept: 400 by 100 becomes 200 by
    // 50. Smaller pictures are enlarged in the same way.
    m_view->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image).scaled(200, 160, Qt::KeepAspectRatio));
}

// Checks the file completely before m_data changes, so any error leaves the previous picture and
// its preview in place.
void TLoadImageDlg::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        throw mrl::Error(QStringLiteral("Файл \"%1\" не найден").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // The first two bytes alone do not prove a bitmap, so the file must also decode as BMP. The
    // file filter of the dialog is no substitute, since it looks only at the name.
    if (!bytes.startsWith("BM") || QImage::fromData(bytes, "BMP").isNull())
        throw mrl::Error(QStringLiteral("Файл \"%1\" не является рисунком Windows bitmap (BMP)")
                             .arg(QFileInfo(path).fileName()));
    m_data = BitmapPictureData(bytes);
    showPicture();
}

void TLoadImageDlg::clear()
{
    // Empty data is a valid result: after OK, EditPicture stores it and the element has no
    // picture.
    m_data.clear();
    showPicture();
}

bool EditPicture(mrl::print::TImage &image)
{
    TLoadImageDlg dialog(image.picture()->Data);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    image.picture()->Data = dialog.pictureData();
    return true;
}

// ---- table link ------------------------------------------------------------------------

QStringList DataSourceFieldNames(QObject *dataSource)
{
    auto *source = qobject_cast<mrl::print::TDataSource *>(dataSource);
    if (!source)
        return {};
    mrl::data::DataSet *rows = source->rows();
    if (!rows) {
        auto *set = qobject_cast<mrl::print::FormDataSet *>(source->DataSet.data());
        if (!set)
            return {};
        set->openRows();
        rows = set->rows();
    }
    QStringList names;
    if (rows)
        for (const mrl::data::Field *f : rows->fields())
            names << f->name();
    return names;
}

// Collects what the link dialog needs and throws, before any dialog appears, when the table has no
// master to link to. The indexes come from the designer's schema by table name, the master fields
// from the data source.
TTableLinkModel TableLinkModelFor(mrl::print::TTable &table)
{
    auto *master = qobject_cast<mrl::print::TDataSource *>(table.MasterSource.data());
    if (!master)
        throw mrl::Error(QStringLiteral("Для таблицы \"%1\" не указан источник данных ведущей таблицы (MasterSource)")
                             .arg(table.objectName()));
    // Either one is enough, since DataSourceFieldNames can take the names from bound rows or from
    // a data set it opens.
    if (!master->DataSet && !master->rows())
        throw mrl::Error(QStringLiteral("У источника данных \"%1\" нет ведущей таблицы").arg(master->objectName()));
    return TTableLinkModel(DesignerTableIndexes(DesignerSchema(), table.TableName), DataSourceFieldNames(master),
                           table.IndexFieldNames, table.IndexName, table.MasterFields);
}

// The model holds the chosen index and the links, and the lists only display it. Every handler
// that changes the model calls refresh() afterwards, and the caller reads the outcome from the
// model, not from the widgets.
TLinkFieldsDlg::TLinkFieldsDlg(TTableLinkModel model, QWidget *parent) : QDialog(parent), m_model(std::move(model))
{
    setWindowTitle(QStringLiteral("Связывание таблиц по индексу"));
    m_indexes = new QListWidget(this);
    m_detail = new QListWidget(this);
    m_master = new QListWidget(this);
    m_links = new QListWidget(this);
    m_link = new QPushButton(QStringLiteral("Связь"), this);
    m_remove = new QPushButton(QStringLiteral("Удалить"), this);
    m_clear = new QPushButton(QStringLiteral("Очист."), this);
    for (const TTableIndex &i : m_model.indexes())
        m_indexes->addItem(i.name);
    // Set before the signal is connected, so showing the index the model already has does not
    // choose it anew.
    m_indexes->setCurrentRow(m_model.currentIndex());
    connect(m_indexes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != m_model.currentIndex()) {
            m_model.chooseIndex(row);
            refresh();
        }
    });
    // The button depends on both lists, so both run the same check. A list without a selection
    // passes row -1 to canLink.
    const auto enable = [this] {
        m_link->setEnabled(m_model.canLink(m_detail->currentRow(), m_master->currentRow()));
    };
    connect(m_detail, &QListWidget::currentRowChanged, this, enable);
    connect(m_master, &QListWidget::currentRowChanged, this, enable);
    connect(m_link, &QPushButton::clicked, this, [this] {
        m_model.link(m_detail->currentRow(), m_master->currentRow());
        refresh();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_model.remove(m_links->currentRow());
        refresh();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_model.clear();
        refresh();
    });
    QDialogButtonBox *buttons = designerOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The box has no parent when it is made; lists->addLayout takes ownership of it.
    const auto column = [this](const QString &caption, QWidget *w) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, this));
        box->addWidget(w);
        return box;
    };
    auto *lists = new QHBoxLayout;
    lists->addLayout(column(QStringLiteral("Доступные индексы"), m_indexes));
    lists->addLayout(column(QStringLiteral("Поля индекса"), m_detail));
    lists->addWidget(m_link);
    lists->addLayout(column(QStringLiteral("Поля вед. таблицы"), m_master));
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(m_links);
    auto *linkButtons = new QVBoxLayout;
    linkButtons->addWidget(m_remove);
    linkButtons->addWidget(m_clear);
    linkButtons->addStretch();
    linkRow->addLayout(linkButtons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(linkRow);
    layout->addWidget(buttons);
    refresh();
}

// Rebuilds the three lists from the model. This drops their selections, so the link button is
// switched off last, after signals from the clearing have run, and comes back when a detail and a
// master field that fit are selected.
void TLinkFieldsDlg::refresh()
{
    m_detail->clear();
    m_detail->addItems(m_model.detailFields());
    m_master->clear();
    m_master->addItems(m_model.masterFields());
    m_links->clear();
    m_links->addItems(m_model.linkTexts());
    m_link->setEnabled(false);
    m_remove->setEnabled(!m_model.links().isEmpty());
    m_clear->setEnabled(!m_model.links().isEmpty());
}

bool EditTableLink(mrl::print::TTable &table)
{
    TLinkFieldsDlg dialog(TableLinkModelFor(table));
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    table.IndexFieldNames = dialog.model().indexFieldNames();
    table.MasterFields = dialog.model().masterFieldsText();
    return true;
}

// ---- extra report parameters ------------------------------------------------------------

namespace {

// The position in this list is the index in the paper box of TQReportExtra. A new size has to be
// added at the same place in both, or store() writes the wrong name.
const QStringList kExtraPaperIdents{"Default", "Letter", "Legal", "A3", "A4", "A5"};
// The order matches the captions in the dialog's constructor: left, right, top, bottom.
const char *const kExtraOffsets[] = {"LeftOffsetMM", "RightOffsetMM", "TopOffsetMM", "BottomOffsetMM"};

// A value of the report's record the element class does not hold (kept
// as read, written back in its place).
const mrl::print::FormProperty *extraStored(const mrl::print::FormElement &e, const QByteArray &name)
{
    // Names are compared without regard to case. The pointer leads into the element's own list and
    // is good only until that list changes.
    for (const mrl::print::FormProperty &p : e.stored.properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Overwrites the value at its existing position, keeping the spelling of the name and the order of
// the record; a name not found is appended at the end.
void extraStore(mrl::print::FormElement &e, const QByteArray &name, const mrl::print::FormValue &value)
{
    for (mrl::print::FormProperty &p : e.stored.properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    e.stored.properties.append({name, value});
}

} // namespace

TQReportExtra::TQReportExtra(mrl::print::TQuickReport &report, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Дополнительные параметры отчета"));
    m_orient = new QComboBox(this);
    m_orient->addItems({QStringLiteral("Книжная"), QStringLiteral("Альбомная")});
    // Any value other than poLandscape is shown as portrait, and store() then writes poPortrait.
    m_orient->setCurrentIndex(report.Orientation.compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0 ? 1 : 0);
    m_paper = new QComboBox(this);
    m_paper->addItems({QStringLiteral("По умолчанию"), QStringLiteral("Letter (8.5x11'')"),
                       QStringLiteral("Legal (8.5x14'')"), QStringLiteral("A3"), QStringLiteral("A4 (210x297 мм)"),
                       QStringLiteral("A5")});
    // A size that is not in the list leaves -1, which shows an empty box. store() takes -1 as
    // untouched and keeps the report's value, while "a4" is found at index 4 and written back as
    // "A4".
    int paper = -1;
    for (qsizetype i = 0; i < kExtraPaperIdents.size(); ++i)
        if (report.PaperSize.toString().compare(kExtraPaperIdents[i], Qt::CaseInsensitive) == 0)
            paper = int(i);
    m_paper->setCurrentIndex(paper);
    m_title = new QLineEdit(report.ReportTitle, this);
    m_title->setToolTip(QStringLiteral("Заголовок отчета показывается в диспетчере печати"));
    m_offsetGroup = new QGroupBox(QStringLiteral("Отступ от грациц листа, мм"), this);
    auto *offsets = new QFormLayout(m_offsetGroup);
    const QString sides[] = {QStringLiteral("Слева"), QStringLiteral("Справа"), QStringLiteral("Сверху"),
                             QStringLiteral("Снизу")};
    bool hasOffsets = true;
    for (int i = 0; i < 4; ++i) {
        m_offset[i] = new QSpinBox(m_offsetGroup);
        m_offset[i]->setRange(0, 99);
        // One missing property among the four is enough to hide the whole group and to make
        // store() skip the offsets.
        hasOffsets = hasOffsets && HasInspectorProperty(&report, kExtraOffsets[i]);
        // The box holds whole millimetres from 0 to 99, so the value is rounded and then limited
        // to that range.
        m_offset[i]->setValue(qRound(ReadInspectorProperty(&report, kExtraOffsets[i]).toDouble()));
        offsets->addRow(sides[i], m_offset[i]);
    }
    m_hasOffsets = hasOffsets;
    m_offsetGroup->setVisible(hasOffsets);
    m_sql = new QCheckBox(QStringLiteral("SQLCompatible"), this);
    if (const mrl::print::FormProperty *p = extraStored(report, "SQLCompatible"))
        m_sql->setChecked(p->value.type == mrl::print::FormValueType::True);
    m_duplex = new QComboBox(this);
    m_duplex->addItems({QStringLiteral("По умолчанию"), QStringLiteral("Нет"), QStringLiteral("По горизонтали"),
                        QStringLiteral("По вертикали")});
    const mrl::print::FormProperty *duplex = extraStored(report, "Duplex");
    m_duplex->setCurrentIndex(duplex && duplex->value.isInteger() ? int(duplex->value.integer) : 0);
    m_order = new QComboBox(this);
    m_order->setEnabled(false);
    QDialogButtonBox *buttons = designerOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Ориентация"), m_orient);
    form->addRow(QStringLiteral("Размер листа"), m_paper);
    form->addRow(QStringLiteral("Заголовок"), m_title);
    form->addRow(m_offsetGroup);
    form->addRow(m_sql);
    form->addRow(QStringLiteral("Дуплексная печать"), m_duplex);
    form->addRow(QStringLiteral("Порядок печати"), m_order);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Writes the widgets into the report, called after OK. Settings the report does not already carry
// are added only when they differ from the default, so opening the dialog and accepting it does
// not fill the record with new properties.
void TQReportExtra::store(mrl::print::TQuickReport &report) const
{
    report.Orientation = m_orient->currentIndex() == 1 ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait");
    if (m_paper->currentIndex() >= 0)
        report.PaperSize = kExtraPaperIdents[m_paper->currentIndex()];
    report.ReportTitle = m_title->text();
    if (m_hasOffsets)
        for (int i = 0; i < 4; ++i)
            if (ReadInspectorProperty(&report, kExtraOffsets[i]).toDouble() != m_offset[i]->value())
                WriteInspectorProperty(&report, kExtraOffsets[i], double(m_offset[i]->value()));
    const mrl::print::FormProperty *sql = extraStored(report, "SQLCompatible");
    // A property already in the record is written even when the box is unchecked, or an old True
    // would remain. If it is absent and unchecked, nothing is added.
    if (sql || m_sql->isChecked())
        extraStore(report, "SQLCompatible", mrl::print::FormValue::ofBool(m_sql->isChecked()));
    // Looked up only now, because storing SQLCompatible may append to the same list and so
    // invalidate a pointer taken earlier.
    const mrl::print::FormProperty *duplex = extraStored(report, "Duplex");
    // Same rule as for SQLCompatible: index 0 is written only over an existing value, while index
    // 2 is stored as the integer 2 in either case.
    if (duplex || m_duplex->currentIndex() > 0)
        extraStore(report, "Duplex", mrl::print::FormValue::ofInteger(m_duplex->currentIndex()));
}

bool EditReportExtra(mrl::print::TQuickReport &report)
{
    TQReportExtra dialog(report);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    dialog.store(report);
    return true;
}

} // namespace tvrx
