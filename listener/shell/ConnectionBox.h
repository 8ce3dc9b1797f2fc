#pragma once
#include <QString>

namespace ui {
class TextBox;
}

namespace listener {

// A settings box for a connection string. Connection strings hold passwords, so the box shows
// them masked and remembers the string it was last filled with: a password still masked in
// the box stands for the password of that string.
class ConnectionBox {
public:
    explicit ConnectionBox(ui::TextBox& box) : m_box(&box) { }

    ui::TextBox* box() const { return m_box; }
    // Shows a connection string masked, from its start, and remembers it.
    void show(const QString& connection);
    // The connection string the box stands for.
    QString connection() const;

private:
    ui::TextBox* m_box;
    QString m_shown;
};

} // namespace listener
