/*
 * Builds the readme window in code and drives one HTML viewer from its five buttons. The opener
 * sets the file name, calls FormShow to load the page and then shows the form through
 * ShowReadmeModal. Navigation after that works on the viewer's own history, and the form itself
 * keeps only the readme's path. A replaceable hook decides how the modal display happens.
 */
#include "launcher/ViewReadme.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/HtmlViewer.h"
#include "launcher/LaunchHelpers.h"
#include "platform/win32/MessageBoxTypes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// A local static is built at first use, so a hook can be set during the start-up of another source
// file without depending on initialisation order.
ReadmeShowHook& showHook()
{
    static ReadmeShowHook hook;
    return hook;
}

QFrame* panel(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

} // namespace

// Every widget gets a Qt parent, directly or through its layout, so the form deletes them all and
// `m_viewer` needs no delete of its own.
TShowReadmeForm::TShowReadmeForm(QWidget* owner) : QDialog(owner), m_viewer(nullptr)
{
    setObjectName(QStringLiteral("ShowReadmeForm"));
    setWindowTitle(QStringLiteral("Readme"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    resize(505, 392);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QFrame* main = panel(this, "Panel2");
    layout->addWidget(main, 1);
    QFrame* right = panel(this, "Panel1");
    right->setFixedWidth(3);
    layout->addWidget(right);

    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFrame* top = panel(main, "Panel3");
    top->setFixedHeight(5);
    column->addWidget(top);
    QFrame* framed = panel(main, "Panel5");
    framed->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    framed->setLineWidth(2);
    auto* framedLayout = new QVBoxLayout(framed);
    framedLayout->setContentsMargins(4, 4, 4, 4);
    m_viewer = new HtmlViewer(framed);
    m_viewer->setObjectName(QStringLiteral("HTMLViewer"));
    // The image and history settings are made here, ahead of the first page, which FormShow loads.
    m_viewer->SetViewImages(false);
    m_viewer->SetHistoryMaxCount(50);
    framedLayout->addWidget(m_viewer);
    column->addWidget(framed, 1);
    QFrame* bar = panel(main, "Panel4");
    bar->setFixedHeight(44);
    auto* buttons = new QHBoxLayout(bar);
    column->addWidget(bar);

    const auto add = [&](const char* name, const QString& caption, int width, void (TShowReadmeForm::*handler)()) {
        auto* button = new QPushButton(caption, bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(width, 28);
        buttons->addWidget(button);
        // `handler` is captured by value because the parameters of `add` are gone by the time of a
        // click. Capturing by reference, as `add` itself does, would work only while the
        // constructor runs.
        connect(button, &QPushButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    add("BrowserButton", QStringLiteral("Open in &Browser"), 109, &TShowReadmeForm::BrowserButtonClick);
    add("BackButton", QStringLiteral("&<-"), 33, &TShowReadmeForm::BackButtonClick);
    add("ReadmeRootButton", QStringLiteral("&Home"), 109, &TShowReadmeForm::ReadmeRootButtonClick);
    add("ForwardButton", QStringLiteral("-&>"), 33, &TShowReadmeForm::ForwardButtonClick);
    add("CloseButton", QStringLiteral("&Close"), 109, &TShowReadmeForm::CloseButtonClick);
    // The stretch takes the leftover width, which keeps the buttons together at the left when the
    // window grows.
    buttons->addStretch();
}

void TShowReadmeForm::FormShow()
{
    m_viewer->LoadFromFile(FReadmeFileName);
}

void TShowReadmeForm::ReadmeRootButtonClick()
{
    // Home loads the stored path again, whatever page is current; it does not move through the
    // history index.
    m_viewer->LoadFromFile(FReadmeFileName);
}

void TShowReadmeForm::BackButtonClick()
{
    // Index numbers grow towards older pages: Back from index 0 asks for 1, and Forward from 1
    // asks for 0 again.
    m_viewer->SetHistoryIndex(m_viewer->HistoryIndex() + 1);
}

void TShowReadmeForm::ForwardButtonClick()
{
    m_viewer->SetHistoryIndex(m_viewer->HistoryIndex() - 1);
}

void TShowReadmeForm::BrowserButtonClick()
{
    // The page on view is opened, which after following a link need not be the readme itself.
    const std::string page = m_viewer->CurrentFile().toStdString();
    const win32::HINSTANCE opened =
        RunShellExecute(HandleOf(this), nullptr, page, nullptr, nullptr, win32::SW_SHOWNORMAL);
    // The readme window has no console: a box says why the page did not open.
    if (!ShellOpened(opened))
        win32::MessageBoxA(HandleOf(this),
                           ("Could not open " + page + " in the browser: " + ShellFailureReason(opened)).c_str(),
                           kApplicationTitle, win32::mb::OK);
}

void TShowReadmeForm::CloseButtonClick()
{
    // This ends the modal loop, and exec() then answers QDialog::Accepted to the caller of
    // ShowReadmeModal.
    done(QDialog::Accepted);
}

ReadmeShowHook SetReadmeShowHook(ReadmeShowHook hook)
{
    // The previous hook is handed back so that the caller can restore it later.
    return std::exchange(showHook(), std::move(hook));
}

int ShowReadmeModal(TShowReadmeForm& form)
{
    return showHook() ? showHook()(form) : form.exec();
}
