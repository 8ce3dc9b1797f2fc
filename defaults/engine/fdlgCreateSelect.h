#pragma once
#include "platform/ui/Predeclared.h"

#include "platform/ui/Form.h"
#include "platform/vb/Error.h"

#include <QString>

#include <optional>

class QListWidget;
class QPushButton;

namespace ui {
class Timer;
}

namespace defaults {

// The modal pick list of a kind-6 default. RowSource takes the configured text
// ("Caption|0North|South" or "Caption|1SELECT ..."), sets the caption and fills the sorted list;
// the answer goes to the engine's current object (PromptAnswer): the chosen item, "Cancel", or
// "Error" when the text or its query could not be read. Enter presses OK, Esc does nothing, and
// every 10 seconds the window puts itself on top again.
class fdlgCreateSelect : public ui::Form, public ui::Predeclared<fdlgCreateSelect> {
    Q_OBJECT
public:
    fdlgCreateSelect();
    ~fdlgCreateSelect() override;

    // Parses the text and fills the list; never fails. A text or query that cannot be read
    // leaves "Error" as the answer and the failure in RowSourceError().
    void setRowSource(const QString& text);
    // The caption, "|", "True" or "False" for the query mode, and the list source.
    QString RowSource() const;

    // Why the last RowSource gave no complete list; nothing when it did. The answer "Error" is
    // the dialog's signal, this is the failure itself, for the engine to report.
    const std::optional<vb::Error>& RowSourceError() const { return m_rowSourceError; }

    // The list of items, sorted. Touching it loads the window.
    QListWidget& lstSelectMe();

    static constexpr const char* MustSelectMessage = "You MUST select an item to continue";

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    void fillFromQuery();
    void cmdOK_Click();
    void cmdCancel_Click();
    void ctlTimer_Timer();

    // Members set by RowSource; they outlive the window, its items do not.
    QString m_caption;
    bool m_queryMode = false;
    QString m_listSource;
    std::optional<vb::Error> m_rowSourceError;

    QListWidget* m_list;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    ui::Timer* m_timer;
};

} // namespace defaults
