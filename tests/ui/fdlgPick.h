/*
 * Shows a list of strings and hands the chosen one back in a public field. The caller fills items,
 * shows the form modally and reads answer afterwards; loading copies the items into the list, and
 * both buttons set the answer before they unload the form.
 */
#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/WindowFunctions.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// A small modal pick list like the system's own: OK without a choice asks again, Cancel
// answers "Cancel", and a timer keeps the window on top.
class fdlgPick : public ui::Form {
    Q_OBJECT
public:
    explicit fdlgPick(QWidget* parent = nullptr) : ui::Form(QStringLiteral("fdlgPick"), parent)
    {
        auto* layout = new QVBoxLayout(this);
        lstSelectMe->setObjectName(QStringLiteral("lstSelectMe"));
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
        layout->addWidget(lstSelectMe);
        layout->addWidget(cmdOK);
        layout->addWidget(cmdCancel);
        setDefaultButton(cmdOK);
        ctlTimer->setInterval(10000);
        connect(cmdOK, &QPushButton::clicked, this,
                [this] { guard(QStringLiteral("fdlgPick.cmdOK_Click"), [this] { cmdOK_Click(); }); });
        connect(cmdCancel, &QPushButton::clicked, this, [this] {
            guard(QStringLiteral("fdlgPick.cmdCancel_Click"), [this] {
                // The answer is a plain word in the same field as a choice, so callers compare
                // with "Cancel" to tell the two apart.
                answer = QStringLiteral("Cancel");
                Unload();
            });
        });
        connect(ctlTimer, &ui::Timer::Tick, this, [this] {
            ++reTopped;
            ui::setTopmost(*this);
        });
    }

    // Must be filled before the form is shown, since Form_Load copies it once.
    QStringList items;
    QString answer;
    int reTopped = 0;

protected:
    void Form_Load() override
    {
        lstSelectMe->clear();
        lstSelectMe->addItems(items);
    }

private:
    void cmdOK_Click()
    {
        // A list can have a current row that is not selected, so both are checked before the text
        // counts as a choice.
        if (QListWidgetItem* chosen = lstSelectMe->currentItem(); chosen && chosen->isSelected())
            answer = chosen->text();
        if (answer.isEmpty()) {
            ui::MsgBox(QStringLiteral("You MUST select an item to continue"), ui::vbInformation,
                       QStringLiteral("Defaults"));
            // Returning without Unload keeps the dialog open for another try.
            return;
        }
        Unload();
    }

    // Created before the constructor's body runs, which can therefore lay them out; the form owns
    // them as their parent.
    QListWidget* lstSelectMe = new QListWidget(this);
    QPushButton* cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    QPushButton* cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ui::Timer* ctlTimer = new ui::Timer(QStringLiteral("ctlTimer"), this);
};
