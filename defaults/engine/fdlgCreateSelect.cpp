/*
 * Fills a sorted pick list from literal items or from a query's first column, and turns the user's
 * click into the engine's PromptAnswer. Control starts in setRowSource, which stores caption, mode
 * and source before the first item it adds loads the window; Form_Load then reads that caption and
 * starts the timer. OK and Cancel store an answer first and unload second, because unloading
 * clears the list. A failure while filling ends as the stored error plus the answer "Error".
 */
#include "defaults/engine/fdlgCreateSelect.h"

#include "defaults/engine/RowSource.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/ListBox.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"

#include <QListWidget>
#include <QPushButton>

namespace defaults {

namespace {

constexpr int ReTopMilliseconds = 10000;

} // namespace

fdlgCreateSelect::fdlgCreateSelect()
    : ui::Form(QStringLiteral("fdlgCreateSelect")),
      m_list(new QListWidget(this)),
      m_cmdOK(new QPushButton(QStringLiteral("&OK"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_timer(new ui::Timer(QStringLiteral("ctlTimer"), this))
{
    // Fixed dialog border without a control box: only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWidth(3510);
    setHeight(5505);
    // Freezes the size just set, so it has to follow setWidth and setHeight.
    setFixedSize(size());

    m_list->setObjectName(QStringLiteral("lstSelectMe"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    ui::place(*m_list, 60, 60, 3255, 4740);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setAutoDefault(false);
    // The list ends at 60 + 4740 = 4800, which leaves a gap of 60 above the buttons. Cancel's
    // right edge, 2100 + 1215 = 3315, lines up with the list's, 60 + 3255.
    ui::place(*m_cmdOK, 60, 4860, 1215, 375);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    ui::place(*m_cmdCancel, 2100, 4860, 1215, 375);
    setDefaultButton(m_cmdOK); // Enter chooses; Cancel is not the cancel button, so Esc does nothing

    // The timer runs only while the window is loaded.
    m_timer->setEnabled(false);
    m_timer->setInterval(ReTopMilliseconds);

    connect(m_cmdOK, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("fdlgCreateSelect.cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        // A double-click ignores its own failures.
        try {
            cmdOK_Click();
        } catch (...) {
        }
    });
    connect(m_cmdCancel, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("fdlgCreateSelect.cmdCancel_Click"), [this] { cmdCancel_Click(); }); });
    connect(m_timer, &ui::Timer::Tick, this, [this] { ctlTimer_Timer(); });
}

fdlgCreateSelect::~fdlgCreateSelect() = default;

QListWidget& fdlgCreateSelect::lstSelectMe()
{
    Load();
    return *m_list;
}

void fdlgCreateSelect::Form_Load()
{
    // Runs on the first touch of the list, so m_caption must already hold the new caption by then.
    setCaption(m_caption);
    m_timer->setEnabled(true);
    update();
}

void fdlgCreateSelect::Form_Unload(int&)
{
    m_timer->setEnabled(false);
    m_list->clear();
}

QString fdlgCreateSelect::RowSource() const
{
    // The mode is written as a word, not as the digit of the configured text: caption Region,
    // query mode off and source North|South give "Region|FalseNorth|South".
    return m_caption + QLatin1Char('|') + (m_queryMode ? QStringLiteral("True") : QStringLiteral("False"))
        + m_listSource;
}

void fdlgCreateSelect::setRowSource(const QString& text)
{
    m_rowSourceError.reset();
    try {
        const RowSourceParse parse = ParseRowSource(text);
        // A part the parser did not find keeps its value from the previous text.
        if (parse.caption)
            m_caption = *parse.caption;
        if (parse.list) {
            m_queryMode = parse.list->queryMode;
            m_listSource = parse.list->source;
        }
        // Thrown after caption and source are stored, so RowSource() still answers what could be
        // read, but before any item is added. The handler below catches it.
        if (parse.failure)
            throw vb::Error(5, *parse.failure, QStringLiteral("fdlgCreateSelect.RowSource"));
        if (m_queryMode) {
            fillFromQuery();
        } else {
            for (const QString& item : parse.items)
                ui::addSorted(lstSelectMe(), item);
        }
        // Without items or rows nothing above touches the list, so the window may still be
        // unloaded here.
        if (isLoaded())
            m_list->update();
    } catch (const std::exception& failure) {
        m_rowSourceError = vb::toError(failure);
        basMain::CurrentObject()->setPromptAnswer(QStringLiteral("Error"));
    }
}

void fdlgCreateSelect::fillFromQuery()
{
    if (m_listSource.trimmed().isEmpty())
        throw vb::Error(5, QStringLiteral("The pick list's query is empty"),
                        QStringLiteral("fdlgCreateSelect.RowSource"));
    // On the client's own connection: during a creation it carries the creation's transaction.
    auto rows = basMain::CurrentObject()->DBConnection()->Execute(m_listSource);
    for (; !rows->Eof(); rows->MoveNext()) {
        const vb::Variant value = rows->Fields(0).Value();
        // Rows are added as they are read: with North, Null, South, North is already in the list
        // when the error is raised and South is never reached.
        if (value.isNull())
            throw vb::Error(94, QStringLiteral("The pick list's query returned an empty (Null) item"),
                            QStringLiteral("fdlgCreateSelect.RowSource"));
        ui::addSorted(lstSelectMe(), vb::CStr(value));
    }
}

void fdlgCreateSelect::cmdOK_Click()
{
    auto engine = basMain::CurrentObject();
    for (int i = 0; i < m_list->count(); ++i) {
        // Single selection means at most one item matches; with none, the engine's answer stays as
        // it was.
        if (m_list->item(i)->isSelected())
            engine->setPromptAnswer(m_list->item(i)->text());
    }
    // Tests the engine's answer rather than the selection, so an "Error" left by setRowSource also
    // lets OK close the window.
    if (!engine->PromptAnswer().isEmpty()) {
        Unload();
        return;
    }
    ui::MsgBox(QString::fromLatin1(MustSelectMessage), ui::vbInformation, clsCreateNewRecord::ComponentTitle());
}

void fdlgCreateSelect::cmdCancel_Click()
{
    basMain::CurrentObject()->setPromptAnswer(QStringLiteral("Cancel"));
    Unload();
}

void fdlgCreateSelect::ctlTimer_Timer()
{
    basMain::SetTopMost(hwnd(), true);
}

} // namespace defaults
