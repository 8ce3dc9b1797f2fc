/*
 * Maps source elements to destination columns by drag and drop. Pressing the mouse on the tree
 * selects an element node, the drag carries its text, and the drop handler finds the list row
 * under the pointer, writes the mapping and marks the element's node with another picture.
 * Separately, the button runs the pick dialog and, once the choice is confirmed, writes it to the
 * status bar panel. Nodes, rows and the panel are found by the keys that Form_Load gives them.
 */
#pragma once
#include "fdlgPick.h"

#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// A small window in the system's manner: a source tree of elements, a list of destination
// columns that elements are dropped on, a status bar, and a button that opens a modal pick list.
class frmSample : public ui::Form {
    Q_OBJECT
public:
    frmSample() : ui::Form(QStringLiteral("frmSample"))
    {
        auto* layout = new QVBoxLayout(this);
        auto* panes = new QHBoxLayout;
        panes->addWidget(tvwSource);
        panes->addWidget(lstControl);
        layout->addLayout(panes);
        cmdPick->setObjectName(QStringLiteral("cmdPick"));
        layout->addWidget(cmdPick);
        layout->addWidget(stbStatusBar);

        // The order fixes the picture numbers used below: 1 is grey for an element not yet mapped,
        // 2 is green for a mapped one.
        for (Qt::GlobalColor c : {Qt::gray, Qt::green}) {
            QPixmap p(16, 16);
            p.fill(c);
            ImageList1->add(QString(), QIcon(p));
        }
        tvwSource->setImageList(ImageList1);
        // The dragged text is what the drop handler receives as the element, so this must match
        // the list's setting for dropped text.
        tvwSource->setDragsNodeText(true);
        lstControl->setSmallIcons(ImageList1);
        lstControl->setCheckboxes(true);
        lstControl->setAcceptsDroppedText(true);
        // Column 0 is the row's own text, so the mapped column is SubItems(1) and the default is
        // SubItems(2).
        for (const char* h : {"Columns", "Mapped column", "Default"})
            lstControl->addColumnHeader(QLatin1String(h));

        // The selection is made on the press, before a drag can begin.
        connect(tvwSource, &ui::TreeView::MouseDown, this, [this](int, int, double x, double y) {
            guard(QStringLiteral("frmSample.tvwSource_MouseDown"), [&] { tvwSource_MouseDown(x, y); });
        });
        connect(lstControl, &ui::ListView::OLEDragDrop, this,
                [this](const QMimeData* data, int, int shift, double x, double y) {
                    guard(QStringLiteral("frmSample.lstControl_OLEDragDrop"),
                          [&] { lstControl_OLEDragDrop(data->text(), shift, x, y); });
                });
        connect(cmdPick, &QPushButton::clicked, this,
                [this] { guard(QStringLiteral("frmSample.cmdPick_Click"), [this] { cmdPick_Click(); }); });
    }

    ui::TreeView* tvwSource = new ui::TreeView(QStringLiteral("tvwSource"), this);
    ui::ListView* lstControl = new ui::ListView(QStringLiteral("lstControl"), this);
    ui::StatusBar* stbStatusBar = new ui::StatusBar(QStringLiteral("stbStatusBar"), this);
    QPushButton* cmdPick = new QPushButton(QStringLiteral("Pick"), this);
    ui::ImageList* ImageList1 = new ui::ImageList(QStringLiteral("ImageList1"), this);

protected:
    void Form_Load() override
    {
        stbStatusBar->addPanel(QString(), QStringLiteral("ZuduZuru"));
        stbStatusBar->addPanel(QStringLiteral("monitoring"), QStringLiteral("Idle"));
        const QList<QPair<QString, QString>> elements = {{QStringLiteral("SITE"), QStringLiteral("1 High Street")},
                                                         {QStringLiteral("POSTCODE"), QStringLiteral("ZZ1 1ZZ")}};
        // An element gets two nodes: for SITE, a parent with the key "SITE_P" and below it
        // "SITE_VALUE0" with the value. The drop handler rebuilds the "_P" key from the dragged
        // name, so the node's text and key must stay in step.
        for (const auto& [name, value] : elements) {
            tvwSource->add(QString(), 0, name + QStringLiteral("_P"), name, 1);
            tvwSource->add(name + QStringLiteral("_P"), ui::tvwChild, name + QStringLiteral("_VALUE0"), value);
        }
        for (const char* column : {"ALTREF", "ADDRESS"}) {
            ui::ListItem* row = lstControl->add(QLatin1String(column), QLatin1String(column));
            row->setSubItems(1, QString());
            row->setSubItems(2, QString());
        }
        // Only ADDRESS has a default, so a plain drop asks there and goes straight through on
        // ALTREF.
        lstControl->item(QStringLiteral("ADDRESS"))->setSubItems(2, QStringLiteral("Unknown"));
    }

private:
    // A press on a value node selects its element, so a drag always carries an element name.
    void tvwSource_MouseDown(double x, double y)
    {
        // Null when the press is not on a node; the selection then stays as it was.
        ui::Node* node = tvwSource->HitTest(x, y);
        if (!node)
            return;
        // Elements have a child and values have none. A press on "ZZ1 1ZZ" therefore selects
        // POSTCODE; without this the drop would look for a node "ZZ1 1ZZ_P", which does not exist.
        tvwSource->setSelectedItem(node->Children() ? node : node->Parent());
    }

    void lstControl_OLEDragDrop(const QString& element, int shift, double x, double y)
    {
        ui::ListItem* row = lstControl->HitTest(x, y);
        if (!row)
            return;
        const QString mapped = row->SubItems(1);
        // Shift alone adds to a mapping instead of replacing it: POSTCODE dropped on a row with
        // "SITE" gives "SITE + POSTCODE". An element already in the text is not added again. With
        // an empty mapping, or with other keys held as well, the drop is treated as a plain one.
        // This branch asks no question and leaves the check box alone.
        if (shift == ui::vbShiftMask && !mapped.isEmpty()) {
            if (!mapped.contains(element))
                row->setSubItems(1, mapped + QStringLiteral(" + ") + element);
            tvwSource->node(element + QStringLiteral("_P"))->setImage(2);
            return;
        }
        // The question is asked only when the row has a default. On No the handler returns before
        // anything is written, so row, check box and picture all stay unchanged.
        if (!row->SubItems(2).isEmpty()
            && ui::MsgBox(QStringLiteral(
                              "The current default type specifies a default for this column. Do you want to override?"),
                          ui::vbYesNo + ui::vbSystemModal, QStringLiteral("Override default?"))
                == ui::vbNo)
            return;
        // A plain drop replaces the whole earlier mapping, even a joined one.
        row->setSubItems(1, element);
        row->setChecked(true);
        tvwSource->node(element + QStringLiteral("_P"))->setImage(2);
    }

    void cmdPick_Click()
    {
        // The dialog lives on the stack, so its answer has to be used before this method returns.
        fdlgPick dialog(this);
        dialog.items = {QStringLiteral("Householder"), QStringLiteral("Commercial")};
        // Blocks until the dialog has unloaded; answer is set by then.
        dialog.ShowModal();
        if (dialog.answer == QStringLiteral("Cancel"))
            return;
        // Without a title argument the box uses the program's name. Any reply but Yes leaves the
        // panel as it was.
        if (ui::MsgBox(QStringLiteral("Use ") + dialog.answer + QStringLiteral("?"), ui::vbYesNo + ui::vbQuestion)
            == ui::vbYes)
            stbStatusBar->panel(QStringLiteral("monitoring"))->setText(dialog.answer);
    }
};
