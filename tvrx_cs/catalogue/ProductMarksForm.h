#pragma once
// The marks dialog "Отметки менеджера" (TFormSTMarks) of the goods list's
// current article: the attention mark, the substitute and same-type
// groups, and the display settings of the marks, kept for the run and
// stored on "Сохранить" in the goods list's section.

#include "tvrx_cs/catalogue/AnySpr.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"

#include "platform/data/SqlDataSet.h"

#include "platform/db/Database.h"

#include <QDialog>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QFont;
class QLabel;
class QMenu;
class QPushButton;

namespace tvrx {

class GoodsMarks;

// The mark settings of the run; ReadMarkSettings loads them from the
// section ("SpravTovar:common").
MarkSettings &CurrentMarkSettings();
void ReadMarkSettings(const QString &section);
void WriteMarkSettings(const QString &section, const MarkSettings &s);
// Bits 1-3 of a style byte (bold, italic, underline) on a font, and the
// byte of a font (bit 0: Highlight).
void ApplyMarkStyle(QFont &font, int style);
int MarkStyleOf(const QFont &font, bool highlight);

class TFormSTMarks : public QDialog {
    Q_OBJECT

public:
    // CanEdit: the login has the right SetSTMarks; User: its name.
    TFormSTMarks(mrl::db::Database db, const QString &article, GoodsMarks &marked, bool canEdit, const QString &user,
                 QWidget *parent = nullptr);

    // The sum the goods list acts on: 1 attention changed, 2 groups, 4 the
    // tree; -1 nothing changed.
    int changes() const;

    QCheckBox *attention() const { return m_attention; }
    QComboBox *groupCombo(MarkKind kind) const;
    QCheckBox *showCheck(MarkKind kind) const;
    QPushButton *applyButton(MarkKind kind) const;
    QLabel *groupLabel(MarkKind kind) const;
    QLabel *attentionLabel() const { return m_attLabel; }
    // Runs the handlers as the controls do (tests call them directly).
    void attentionClicked();
    void applyGroup(MarkKind kind);
    QCheckBox *attentionHighlight() const { return m_attHighlight; }
    // The style menu of a highlight box, shown when it is ticked.
    QMenu *openStyleMenu(QCheckBox *box) { return styleMenu(box); }
    // "OK" (1) or "Сохранить" (8).
    void finish(int result);

private:
    struct GroupBox {
        QGroupBox *box = nullptr;
        QComboBox *combo = nullptr;
        QPushButton *apply = nullptr;
        QCheckBox *show = nullptr, *hide = nullptr, *highlight = nullptr;
        QLabel *label = nullptr;
        QString entered; // the combo text when it was entered
    };
    enum class Scope { Cancel, Current, All };
    Scope askApplyToMarked() const;
    QStringList workList(Scope scope) const;
    void buildGroup(GroupBox &g, MarkKind kind, const QString &title, const QString &show, const QString &hide,
                    const QString &highlight);
    void readGroup(GroupBox &g, MarkKind kind);
    void addViewButton(QBoxLayout *layout, MarkKind kind, QComboBox *combo);
    QMenu *styleMenu(QCheckBox *box);
    void toggleStyle(QCheckBox *box, int bit);

    mrl::db::Database m_db;
    QString m_article;
    GoodsMarks &m_marked;
    QString m_user;
    QGroupBox *m_attBox = nullptr;
    QCheckBox *m_attention = nullptr;
    QLabel *m_attLabel = nullptr;
    QCheckBox *m_addToSales = nullptr, *m_attHighlight = nullptr, *m_markGroups = nullptr;
    GroupBox m_groups[2];
    QCheckBox *m_clearAfter = nullptr, *m_alwaysAll = nullptr;
    bool m_attentionChanged = false;
    bool m_groupsChanged = false;
    int m_settingsChanges = 0;
    bool m_settingsTouched = false;
    bool m_fontChosen = false;
    bool m_finished = false;
};

// The list of marked goods (kind 0: the attention marks with the article's
// stock per warehouse) or of the groups of a kind with their goods.
class TstMarkAttFrm : public TAnySprFrm {
    Q_OBJECT

public:
    // Warehouses: the chosen ones, empty for all.
    TstMarkAttFrm(mrl::db::Database db, MarkKind kind, const QList<int> &warehouses, QWidget *parent = nullptr);
    mrl::data::SqlDataSet &master() { return m_master; }
    mrl::data::SqlDataSet &detail() { return m_detail; }
    // Opens both lists, the master on Value (an article or a group name).
    void start(const QString &value);

private:
    void openDetail();

    MarkKind m_kind;
    mrl::data::SqlDataSet m_master;
    mrl::data::SqlDataSet m_detail;
};

// "Смотр": the list of Kind, positioned on Value.
void ShowMarkedList(MarkKind kind, const QString &value, QWidget *parent = nullptr);

// Runs the dialog for the article; the value of TFormSTMarks::changes().
int ShowProductMarks(const QString &article, GoodsMarks &marked, bool canEdit, const QString &user,
                     QWidget *parent = nullptr);

} // namespace tvrx
