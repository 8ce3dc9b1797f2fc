#pragma once
#include "platform/ui/Form.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <vector>

class QLabel;
class QMimeData;

namespace ui {
class ImageList;
class ListItem;
class ListView;
class Node;
class TreeView;
} // namespace ui

namespace vb {
class StepRunner;
}

namespace listener {

class MainWindowControls;

// The mapping builder: a received document's elements as a tree beside a working copy of the
// main window's column list. Dropping an element on a row maps it (with Shift held, adds it to
// the row's mapping), unticking a row lets its mapping go, and on closing the rows replace
// the main window's. An element shows picture 2 while a row names it, picture 1 otherwise.
//
// Every comparison of names here is exact, and a mapping names an element only as one of its
// " + "-joined parts. Failures are recorded in "Error.log" and the handler goes on.
//
// Use: construct, set XMLObject, Show() (modeless). showNew() does all three for a window that
// deletes itself once it is unloaded. Without a parent the window belongs to the main window
// when that is a widget, so it never outlives the window it writes back to.
class frmBuildMapping : public ui::Form {
public:
    // Pictures of ImageList1.
    static constexpr int UnmappedPicture = 1;
    static constexpr int MappedPicture = 2;

    explicit frmBuildMapping(MainWindowControls& mainWindow, QWidget* parent = nullptr);
    ~frmBuildMapping() override;

    static frmBuildMapping* showNew(MainWindowControls& mainWindow, const vb::Variant& document,
                                    QWidget* parent = nullptr);

    // The received document (the document object as the main window holds it). Set before the
    // window loads.
    const vb::Variant& XMLObject() const { return m_xmlObject; }
    void setXMLObject(const vb::Variant& document) { m_xmlObject = document; }

    ui::TreeView* tvwSource() const { return m_tvwSource; }
    ui::ListView* lstControl() const { return m_lstControl; }
    QLabel* lblTreeView() const { return m_lblTreeView; }
    QLabel* lblListView() const { return m_lblListView; }
    ui::ImageList* ImageList1() const { return m_imageList1; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;

private:
    void createControls();
    void tvwSource_MouseDown(int button, int shift, double x, double y);
    void lstControl_OLEDragDrop(const QMimeData* data, int& effect, int button, int shift, double x, double y);
    // Whether every value of the dropped element suits the row's column; the values go to
    // `values`.
    bool valuesSuit(vb::StepRunner& proc, const QString& element, const ui::Node& elementNode, const ui::ListItem& row,
                    std::vector<const ui::Node*>& values);
    // Asks before a drop replaces the row's mapping: over the row's default, and for each value
    // too long for a text column; true when the user refuses either.
    bool replacementRefused(vb::StepRunner& proc, const ui::ListItem& row, const std::vector<const ui::Node*>& values);
    void lstControl_ItemCheck(ui::ListItem* item);
    void LoadSourceTree();

    // Gives the element node of every part of `source` the picture, part by part.
    void markElements(vb::StepRunner& proc, const QString& source, int picture);
    // Gives the element node of each part of `source` picture 1 unless another row names it.
    void releaseElements(vb::StepRunner& proc, const QString& source);
    // How many rows of the window's list name the element, counting no further than two.
    int rowsNaming(const QString& element) const;

    MainWindowControls& m_main;
    vb::Variant m_xmlObject = vb::Variant::nothing();

    QLabel* m_lblTreeView = nullptr;
    QLabel* m_lblListView = nullptr;
    ui::TreeView* m_tvwSource = nullptr;
    ui::ListView* m_lstControl = nullptr;
    ui::ImageList* m_imageList1 = nullptr;
};

} // namespace listener
