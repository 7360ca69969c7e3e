/*
 * Takes snapshots of how fields are displayed and puts them back, and keeps the list of window
 * links of a session. Remember walks a form's object tree and stores one TFieldInfo per field;
 * RestoreAll replays them later, finding each field anew. The link functions work on one list in
 * the order of adding, and a link is freed as soon as it is removed from it.
 */
#include "clientui/DefaultFields.h"

#include "client/ClientSession.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QObject>

#include <algorithm>

namespace tvrx {

void TFieldInfo::Capture(mrl::data::Field &field)
{
    m_dataSet = &field.dataSet();
    m_fieldName = field.name();
    m_index = field.index();
    m_displayLabel = field.displayLabel();
    m_displayWidth = field.displayWidth();
    m_visible = field.isVisible();
}

void TFieldInfo::Restore() const
{
    if (!m_dataSet)
        return;
    // Found again by name: the data set may have made its fields anew since,
    // and a freed field's address can belong to another field by now.
    mrl::data::Field *field = m_dataSet->findField(m_fieldName);
    if (!field)
        return;
    field->setDisplayWidth(m_displayWidth);
    // The set may have fewer fields now: a remembered index of 7 in a set of 5 fields becomes 4,
    // the last valid place.
    field->setIndex(std::min(m_index, m_dataSet->fieldCount() - 1));
    field->setDisplayLabel(m_displayLabel);
    field->setVisible(m_visible);
}

void TDefaultFields::Remember(QObject *form)
{
    // Without this a second call would keep the older snapshots beside the new ones.
    Clear();
    CollectFields(form);
}

void TDefaultFields::CollectFields(QObject *component)
{
    if (!component)
        return;
    // children() gives direct children only, hence the recursion, which also goes below the data
    // sets themselves.
    for (QObject *child : component->children()) {
        if (auto *dataSet = qobject_cast<mrl::data::DataSet *>(child)) {
            for (mrl::data::Field *field : dataSet->fields()) {
                TFieldInfo info;
                info.Capture(*field);
                m_items.push_back(std::move(info));
            }
        }
        CollectFields(child);
    }
}

void TDefaultFields::RestoreAll() const
{
    for (const TFieldInfo &item : m_items)
        item.Restore();
}

bool ServerLinkMatches(const TServerLink &link, int key1, int key2)
{
    // Given keys 5 and 0, a link with 5 and 9 matches, since the 0 leaves the second key open; a
    // link with 6 and 9 does not, since 5 and 6 differ.
    const auto disagrees = [](int given, int held) { return given != 0 && held != 0 && given != held; };
    return !disagrees(key1, link.key1) && !disagrees(key2, link.key2);
}

TServerLink *TServerManager::AddLink(QWidget *window, int key1, int key2)
{
    // Each link has its own heap object, so growth of the vector moves only the owning pointers
    // and not the links handed out.
    m_links.push_back(std::make_unique<TServerLink>(TServerLink{window, key1, key2}));
    return m_links.back().get();
}

void TServerManager::RemoveLink(TServerLink *link)
{
    // Frees the link, so pointers to it are dead afterwards. A pointer not in the list removes
    // nothing.
    std::erase_if(m_links, [link](const auto &held) { return held.get() == link; });
}

TServerLink *TServerManager::FindFirstLink(const QWidget *window) const
{
    for (const auto &link : m_links)
        if (link->window == window)
            return link.get();
    return nullptr;
}

TServerLink *TServerManager::FindNextLink(const QWidget *window, const TServerLink *link) const
{
    auto it = std::find_if(m_links.begin(), m_links.end(), [link](const auto &held) { return held.get() == link; });
    if (it == m_links.end())
        return nullptr;
    for (++it; it != m_links.end(); ++it)
        if ((*it)->window == window)
            return it->get();
    return nullptr;
}

void TServerManager::RemoveMatchingLinks(const QWidget *window, int key1, int key2)
{
    TServerLink *link = FindFirstLink(window);
    while (link) {
        // Must be found before the removal: once the link is out of the list, FindNextLink would
        // return null and the walk would stop early.
        TServerLink *next = FindNextLink(window, link);
        if (ServerLinkMatches(*link, key1, key2))
            RemoveLink(link);
        link = next;
    }
}

TServerManager &GetServerManager()
{
    return TClientSession::Current().Part<TServerManager>();
}

} // namespace tvrx
