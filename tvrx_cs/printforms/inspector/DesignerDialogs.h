#pragma once
// The print-form designer's dialogs for values the inspector's fields do
// not hold: a string list, the parameters of a query or stored procedure, a
// picture, the master-detail link of a table, the extra page parameters of
// a report; and the small frame preview of the inspector. Every dialog
// works on a copy and writes back only on OK; each Edit... function answers
// true when OK changed the element.
//
//   if (EditQueryParams(*query)) designer->setModified();

#include "tvrx_cs/printforms/inspector/model/DesignerParams.h"
#include "tvrx_cs/printforms/inspector/model/TableLink.h"

#include <QBrush>
#include <QDialog>
#include <QImage>
#include <QPen>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QLabel;

namespace mrl::print {
class FormDataSet;
class TImage;
class TQRFrame;
class TQuickReport;
class TStoredProc;
class TQuery;
class TStrings;
class TTable;
} // namespace mrl::print

namespace tvrx {

// ---- frame preview ---------------------------------------------------------------
class TGraficFrame : public QWidget {
    Q_OBJECT
public:
    explicit TGraficFrame(QWidget *parent = nullptr);
    // Copies the four side switches (and the width) and repaints.
    void SetFrame(const mrl::print::TQRFrame &frame);
    void setBrush(const QBrush &brush);
    bool drawTop = false, drawBottom = false, drawLeft = false, drawRight = false;
    int penWidth = 1;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QBrush m_brush{Qt::white};
};

// ---- the string-list editor --------------------------------------------------------
class TEditStrings : public QDialog {
    Q_OBJECT
public:
    explicit TEditStrings(const QStringList &lines, QWidget *parent = nullptr);
    QStringList lines() const;
    // "Открыть..." and "Сохранить..." after the file was chosen; a file that
    // cannot be read or written raises mrl::Error and changes nothing.
    void loadFile(const QString &path);
    void saveFile(const QString &path) const;
    QPlainTextEdit *memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo;
};
bool EditStringList(QStringList &lines);
bool EditStringList(mrl::print::TStrings &strings);

// ---- parameters -----------------------------------------------------------------------
class TParamsDlg : public QDialog {
    Q_OBJECT
public:
    // Own: the stored-procedure dialog, which also shows the kind.
    TParamsDlg(const QString &componentName, const TFormParams &params, bool procedure, QWidget *parent = nullptr);
    const TFormParams &params() const { return m_params; }
    int current() const { return m_current; }
    QListWidget *paramList() const { return m_list; }
    QComboBox *typeCombo() const { return m_type; }
    QComboBox *kindCombo() const { return m_kind; }
    QLineEdit *valueEdit() const { return m_value; }

    void ShowParam(int index);
    // Leaving the value edit; a text that does not convert raises
    // mrl::Error and keeps the old value.
    void StoreValue();
    // Leaving the type list; with no type chosen, mrl::Error.
    void checkType() const;
    void setKind(int index);
    void clearValue();
    // OK: every parameter needs a type of the list (mrl::Error, the dialog
    // stays open), then the value is stored.
    void CheckAndStore();

private:
    void typeChosen(int index);

    TFormParams m_params;
    int m_current = -1;
    bool m_showing = false;
    QListWidget *m_list;
    QComboBox *m_type;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_value;
};
bool EditQueryParams(mrl::print::TQuery &query);
bool EditProcParams(mrl::print::TStoredProc &proc);
// The OK step: the data set closed while its parameters change and opened
// again when it was open.
void ApplyDataSetParams(mrl::print::FormDataSet &dataSet, const TFormParams &params);

// ---- picture ---------------------------------------------------------------------------
class TLoadImageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLoadImageDlg(const QByteArray &pictureData, QWidget *parent = nullptr);
    // "Загрузить" after the file was chosen: only a Windows bitmap; any
    // other file raises mrl::Error and keeps the picture.
    void loadFile(const QString &path);
    void clear();
    const QByteArray &pictureData() const { return m_data; }

private:
    void showPicture();
    QByteArray m_data;
    QLabel *m_view;
};
bool EditPicture(mrl::print::TImage &image);
// The stored form of a bitmap: class name, then its length and the file.
QByteArray BitmapPictureData(const QByteArray &bmpFile);

// ---- table link ------------------------------------------------------------------------
class TLinkFieldsDlg : public QDialog {
    Q_OBJECT
public:
    TLinkFieldsDlg(TTableLinkModel model, QWidget *parent = nullptr);
    TTableLinkModel &model() { return m_model; }
    QListWidget *indexList() const { return m_indexes; }
    QListWidget *detailList() const { return m_detail; }
    QListWidget *masterList() const { return m_master; }
    QListWidget *linkGrid() const { return m_links; }
    QPushButton *linkButton() const { return m_link; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *clearButton() const { return m_clear; }
    void refresh();

private:
    TTableLinkModel m_model;
    QListWidget *m_indexes, *m_detail, *m_master, *m_links;
    QPushButton *m_link, *m_remove, *m_clear;
};
// Raises mrl::Error before any dialog when the table has no master source
// or the source no data set. MasterFieldNames gives the master data set's
// fields (through the read-only gate).
bool EditTableLink(mrl::print::TTable &table);
TTableLinkModel TableLinkModelFor(mrl::print::TTable &table);

// ---- extra report parameters ------------------------------------------------------------
class TQReportExtra : public QDialog {
    Q_OBJECT
public:
    explicit TQReportExtra(mrl::print::TQuickReport &report, QWidget *parent = nullptr);
    // What OK writes back.
    void store(mrl::print::TQuickReport &report) const;
    QComboBox *orientation() const { return m_orient; }
    QComboBox *paperSize() const { return m_paper; }
    QComboBox *duplex() const { return m_duplex; }
    QLineEdit *title() const { return m_title; }
    QGroupBox *offsets() const { return m_offsetGroup; }
    QSpinBox *offset(int side) const { return m_offset[side]; } // left, right, top, bottom
    QCheckBox *sqlCompatible() const { return m_sql; }

private:
    QComboBox *m_orient, *m_paper, *m_duplex, *m_order;
    QLineEdit *m_title;
    QGroupBox *m_offsetGroup;
    QSpinBox *m_offset[4];
    QCheckBox *m_sql;
    bool m_hasOffsets = false;
};
bool EditReportExtra(mrl::print::TQuickReport &report);

// The field names of the data set behind a data source, read through the
// read-only gate (a closed data set is opened for it). Raises mrl::Error.
QStringList DataSourceFieldNames(QObject *dataSource);

} // namespace tvrx
