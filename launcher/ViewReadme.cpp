#include "launcher/ViewReadme.h"

#include "launcher/HtmlViewer.h"

#include <QVBoxLayout>

TShowReadmeForm::TShowReadmeForm(QWidget* owner)
    : QDialog(owner)
    , m_viewer(new HtmlViewer(this))
{
    setObjectName(QStringLiteral("ShowReadmeForm"));
    setWindowTitle(QStringLiteral("Readme"));
    resize(505, 392);
    m_viewer->setObjectName(QStringLiteral("HTMLViewer"));
    // The readme is shown as written, without its images.
    m_viewer->SetViewImages(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_viewer);
}
