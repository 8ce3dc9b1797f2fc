#pragma once
#include "platform/ui/KeyIndex.h"

#include <QIcon>
#include <QObject>
#include <QVariant>

#include <deque>

namespace ui {

// An image list: pictures by 1-based index or by key, for list views, tree views and toolbars.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(const QString& name, QObject* parent = nullptr);

    // ListImages.Add: appends a picture; returns its index.
    int add(const QString& key, const QIcon& picture);
    int count() const { return static_cast<int>(m_pictures.size()); }

    // The picture for an index (a number) or a key (a text): 35600 for an index out of range,
    // 35601 for an unknown key. An empty value, or 0, is no picture.
    QIcon picture(const QVariant& indexOrKey) const;

private:
    struct Entry {
        QString key;
        QIcon picture;
    };
    std::deque<Entry> m_pictures; // a deque keeps the entries in place for the key index
    KeyIndex<const Entry> m_keys;
};

} // namespace ui
