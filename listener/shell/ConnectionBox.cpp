#include "listener/shell/ConnectionBox.h"

#include "listener/shell/ShownConnectionString.h"

#include "platform/ui/TextBox.h"

#include <QLineEdit>

namespace listener {

void ConnectionBox::show(const QString& connection)
{
    m_shown = connection;
    m_box->setText(shownConnectionString(connection));
    // A long string shows from its start, where its provider and file stand.
    if (auto* line = qobject_cast<QLineEdit*>(&m_box->editor()))
        line->setCursorPosition(0);
}

QString ConnectionBox::connection() const
{
    return connectionStringFromBox(m_box->Text(), m_shown);
}

} // namespace listener
