#pragma once
// The group panel above a grouping grid: the columns that group the grid,
// in their order, as buttons, or the hint "Перетащите заголовок столбца
// сюда, чтобы сгруппировать по этому столбцу." when none does. A column
// header dragged out of the grid's header onto the panel groups by that
// column at the place it is dropped; a button dragged back onto the header
// ungroups it. The owner regroups the grid on groupsChanged.
//
//   auto *panel = new TGridGroupPanel(grid, parent);
//   panel->setRefused({"Sum_Prodag"});            // summaries never group
//   connect(panel, &TGridGroupPanel::groupsChanged, ...);

#include <QFrame>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QMimeData;

namespace tvrx {

class TdxDBGridEx;

class TGridGroupPanel : public QFrame {
    Q_OBJECT

public:
    // The drag's data: the field name of a column, as UTF-8.
    static const char *const MimeType;
    static QMimeData *columnMime(const QString &field);

    TGridGroupPanel(TdxDBGridEx *grid, QWidget *parent = nullptr);

    // Fields that may not group (without regard to case).
    void setRefused(const QStringList &fields) { m_refused = fields; }
    // Shows Fields as the grouping columns; emits nothing.
    void setGroups(const QStringList &fields);
    QStringList groups() const { return m_groups; }
    // Groups by Field at Position (−1: after the others); a refused field,
    // or one the grid's data set lacks, changes nothing. True when changed.
    bool addGroup(const QString &field, int position = -1);
    bool removeGroup(const QString &field);

signals:
    void groupsChanged(const QStringList &fields);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showGroups();
    QString caption(const QString &field) const;
    int dropPosition(const QPoint &at) const;
    void startDrag(const QString &field);

    TdxDBGridEx *m_grid;
    QHBoxLayout *m_layout;
    QLabel *m_hint;
    QStringList m_groups;
    QStringList m_refused;
    QList<QWidget *> m_buttons;
    QPoint m_pressAt;
    int m_pressSection = -1;
};

} // namespace tvrx
