#pragma once
#include "platform/vb/Error.h"

#include <QHash>
#include <QString>

namespace ui {

// Error numbers of the common controls' collections.
inline constexpr int errIndexOutOfBounds = 35600;
inline constexpr int errElementNotFound = 35601;
inline constexpr int errKeyNotUnique = 35602;

// The keys of a control's collection (list items, nodes, panels, buttons, images). Keys are
// compared without regard to case, as a VB collection's are; an empty key is no key.
template <typename T>
class KeyIndex {
public:
    // Raises 35602 when another element has the key.
    void insert(const QString& key, T* element)
    {
        if (key.isEmpty())
            return;
        const QString folded = fold(key);
        auto it = m_elements.constFind(folded);
        if (it != m_elements.cend() && *it != element)
            throw vb::Error(errKeyNotUnique);
        m_elements.insert(folded, element);
    }

    void erase(const QString& key, const T* element)
    {
        if (key.isEmpty())
            return;
        auto it = m_elements.find(fold(key));
        if (it != m_elements.end() && *it == element)
            m_elements.erase(it);
    }

    T* find(const QString& key) const { return key.isEmpty() ? nullptr : m_elements.value(fold(key), nullptr); }

    // Raises 35601 when no element has the key.
    T* get(const QString& key) const
    {
        T* element = find(key);
        if (!element)
            throw vb::Error(errElementNotFound);
        return element;
    }

    void clear() { m_elements.clear(); }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }

    QHash<QString, T*> m_elements;
};

} // namespace ui
