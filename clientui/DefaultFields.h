#pragma once
// Two small helpers of the child windows.
//
// TDefaultFields remembers how the fields of a window's data sets are shown
// (label, width, position, visibility) once the window's settings have been
// restored, so that a register can later put its columns back to that
// state. TServerManager is the session's list of links between a child
// window and two integer keys; a window's links go when the window does.

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

// One remembered field.
class TFieldInfo {
public:
    void Capture(mrl::data::Field &field);
    // Writes back width, position, label and visibility, in that order, to
    // the field of that name. Nothing happens when the data set is gone or
    // has no such field any more.
    void Restore() const;

    const QString &FieldName() const { return m_fieldName; }
    const QString &DisplayLabel() const { return m_displayLabel; }
    int DisplayWidth() const { return m_displayWidth; }
    int Index() const { return m_index; }
    bool Visible() const { return m_visible; }

private:
    QPointer<mrl::data::DataSet> m_dataSet;
    QString m_fieldName;
    QString m_displayLabel;
    int m_displayWidth = 0;
    int m_index = 0;
    bool m_visible = true;
};

class TDefaultFields {
public:
    // Clear, then CollectFields(Form).
    void Remember(QObject *form);
    // Captures the fields of every data set owned by Component, at any depth
    // (data sets of data modules or frames owned by the form included), in
    // ownership order.
    void CollectFields(QObject *component);
    void Clear() { m_items.clear(); }
    // Restores every item in capture order.
    void RestoreAll() const;

    int Count() const { return int(m_items.size()); }
    const TFieldInfo &Item(int index) const { return m_items.at(size_t(index)); }

private:
    std::vector<TFieldInfo> m_items;
};

// A link of a child window with two keys.
struct TServerLink {
    QWidget *window = nullptr; // not owned
    int key1 = 0;
    int key2 = 0;
};

// True unless a key disagrees: both non-zero and different. 0 on either side
// matches any value.
bool ServerLinkMatches(const TServerLink &link, int key1, int key2);

class TServerManager {
public:
    // Appends a link; the returned pointer stays valid until it is removed.
    TServerLink *AddLink(QWidget *window, int key1, int key2);
    void RemoveLink(TServerLink *link);
    TServerLink *FindFirstLink(const QWidget *window) const;
    // The next link of Window after Link; null when Link is not in the list
    // or none follows.
    TServerLink *FindNextLink(const QWidget *window, const TServerLink *link) const;
    void RemoveMatchingLinks(const QWidget *window, int key1, int key2);
    void RemoveFormLinks(const QWidget *window) { RemoveMatchingLinks(window, 0, 0); }
    int Count() const { return int(m_links.size()); }

private:
    std::vector<std::unique_ptr<TServerLink>> m_links;
};

// The manager of the current session (client/ClientSession.h).
TServerManager &GetServerManager();

} // namespace tvrx
