/*
 * Keeps pictures in a deque and finds them by position or through a key index that points at the
 * deque's entries.
 */
#include "platform/ui/ImageList.h"

namespace ui {

ImageList::ImageList(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

int ImageList::add(const QString& key, const QIcon& picture)
{
    // Tested before the push, so a duplicate key leaves the list unchanged; an empty key is never
    // found and may repeat.
    if (m_keys.find(key))
        throw vb::Error(errKeyNotUnique);
    m_pictures.push_back({key, picture});
    m_keys.insert(key, &m_pictures.back());
    return count();
}

QIcon ImageList::picture(const QVariant& indexOrKey) const
{
    if (!indexOrKey.isValid() || indexOrKey.isNull())
        return {};
    // Text is always a key: "2" looks for that key, not the second picture.
    if (indexOrKey.typeId() == QMetaType::QString)
        return m_keys.get(indexOrKey.toString())->picture;
    bool isNumber = false;
    const int index = indexOrKey.toInt(&isNumber);
    if (!isNumber)
        throw vb::Error(13);
    if (index == 0)
        return {};
    if (index < 1 || index > count())
        throw vb::Error(errIndexOutOfBounds);
    return m_pictures[static_cast<std::size_t>(index - 1)].picture;
}

} // namespace ui
